/*
 * Holds one purchase in memory, as a header map and a list of line maps keyed by upper-case column
 * names, and lets an editor show and change them as text. Abrir loads both through Recarregar.
 * Once the purchase has a record, a write goes to TCompra and is followed by a reload, so the
 * editor shows what the database holds and not what was typed. With key 0 the purchase lives only
 * in m_cab until GarantirCompra creates its record. Row numbers are positions in m_linhas and hold
 * only until the next reload.
 */
#include "backoffice/compras/LinhasCompra.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The position in this table is the column index that Texto, Editavel and AlterarCelula receive.
// The field name is the key into the line's map, and it also picks the format in Texto and the
// branch in AlterarCelula, so renaming one means changing those tests too.
const QVector<TColunaLinhaCompra> kColunas = {
    {"ITEM", "Item", true, true},           {"FK_PRODUTO", "Código", true, true},
    {"REFERENCIA", "Referência", true, false}, {"DESCRICAO", "Produto", true, false},
    {"CFOP", "CFOP", false, false},         {"CST_ICM", "CST", false, false},
    {"QTD", "Qtd.Compra", true, true},      {"VL_UNITARIO", "Preço", true, true},
    {"VL_ITEM", "Total", true, true},       {"BASE_ICMS", "Base ICMS", false, true},
    {"ALIQ_ICMS", "Aliq.ICMS%", false, true}, {"VL_ICMS", "VL.ICMS", false, true},
    {"BASE_ST", "Base ST.", false, true},   {"VL_ST", "VL.ST", false, true},
    {"ALIQ_IPI", "IPI%", false, true},      {"PR_VENDA", "Pr.Venda", true, true},
};

Currency Num(const QVariantMap& m, const char* c)
{
    return Currency::fromVariant(m.value(QString::fromLatin1(c)));
}

// A missing column and a null one both give an empty text, so callers can compare the result
// without checking first.
QString Txt(const QVariantMap& m, const char* c)
{
    return m.value(QString::fromLatin1(c)).toString().trimmed();
}

// Names are upper-cased because every lookup uses upper-case keys. When two columns share a name
// the later one wins.
QVariantMap Registro(QSqlQuery& q)
{
    QVariantMap r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i).toUpper(), q.value(i));
    return r;
}

} // namespace

// Works on the text of the rounded value: -1234.5678 loses its sign, splits into "1234" and
// "5678", is grouped to "1.234" and comes back as "-1.234,5678". The sign must be off before
// grouping, or "-123" would count as four characters and become "-.123".
QString Valor4(Currency v)
{
    QString t = v.roundTo(4).toString(4);
    const bool neg = t.startsWith(QLatin1Char('-'));
    if (neg) t.remove(0, 1);
    const int ponto = int(t.indexOf(QLatin1Char('.')));
    QString inteiro = t.left(ponto);
    const QString frac = t.mid(ponto + 1);
    // Runs from right to left so that an inserted point doesn't shift the positions still to come:
    // "1234567" gets one at 4, then one at 1.
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (neg ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + frac;
}

// Unlike the numbers typed into a cell, an unreadable margin raises nothing and counts as 0, which
// lets Previa run on half-typed text.
Currency LerMargem(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return {};
    return LerMoedaDigitada(texto.trimmed()).value_or(Currency());
}

TModeloLinhasCompra::TModeloLinhasCompra(TDados& dados) : m_dados(dados) {}

const QVector<TColunaLinhaCompra>& TModeloLinhasCompra::Colunas()
{
    return kColunas;
}

// The comparison is exact, case included. The -1 of an unknown field is refused by Texto and
// Editavel, so it can be passed on to them.
int TModeloLinhasCompra::ColunaDe(const QString& campo)
{
    for (int i = 0; i < kColunas.size(); ++i)
        if (campo == QLatin1String(kColunas[i].campo)) return i;
    return -1;
}

void TModeloLinhasCompra::Abrir(int compra)
{
    m_compra = compra;
    Recarregar();
}

void TModeloLinhasCompra::Recarregar()
{
    m_cab.clear();
    m_linhas.clear();
    // No record yet: these defaults stand in for one. STATUS "N" and LEUXML "N" are what make
    // Editavel open the manual columns.
    if (m_compra <= 0) {
        m_cab.insert(QStringLiteral("STATUS"), QStringLiteral("N"));
        m_cab.insert(QStringLiteral("GERA_ES"), QStringLiteral("S"));
        m_cab.insert(QStringLiteral("GERA_CP"), QStringLiteral("S"));
        m_cab.insert(QStringLiteral("AJUSTA_PV"), QStringLiteral("N"));
        m_cab.insert(QStringLiteral("LEUXML"), QStringLiteral("N"));
        const QDate hoje = TAmbiente::Atual().Agora().date();
        m_cab.insert(QStringLiteral("DTEMISSAO"), hoje);
        m_cab.insert(QStringLiteral("DTENTRADA"), hoje);
        return;
    }
    QSqlQuery c = m_dados.Executa(QStringLiteral("SELECT * FROM COMPRA WHERE ID = ?"), {m_compra});
    if (!c.next()) {
        // The key has no row, so the model drops it. With 0 here the next write creates a new
        // purchase instead of addressing a missing one.
        m_compra = 0;
        return;
    }
    // The :: is needed: inside the class the plain name finds the member Registro(int), not the
    // query helper.
    m_cab = ::Registro(c);
    // The LEFT JOIN keeps a line whose product is no longer registered; only its reference and
    // description are then empty.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT I.*, P.REFERENCIA, P.DESCRICAO FROM COMPRA_ITENS I "
                                                 "LEFT JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO WHERE I.FK_COMPRA = ? "
                                                 "ORDER BY I.ITEM, I.ID"),
                                  {m_compra});
    while (q.next()) m_linhas << ::Registro(q);
}

// Does nothing when the purchase already has a key, so any write may call it first.
int TModeloLinhasCompra::GarantirCompra()
{
    if (m_compra > 0) return m_compra;
    TCompra c(m_dados);
    m_compra = c.Nova();
    QVariantMap cab;
    // Only these columns pass from memory to the new record. The reload below replaces m_cab, so a
    // header column that must survive from before the first write has to be in this list.
    for (const char* k : {"FORNECEDOR", "NR_NOTA", "MODELO", "SERIE", "DTEMISSAO", "DTENTRADA", "GERA_ES", "GERA_CP", "AJUSTA_PV"})
        if (m_cab.contains(QString::fromLatin1(k))) cab.insert(QString::fromLatin1(k), m_cab.value(QString::fromLatin1(k)));
    if (!cab.isEmpty()) c.AlterarCabecalho(m_compra, cab);
    Recarregar();
    return m_compra;
}

QString TModeloLinhasCompra::Campo(const char* coluna) const
{
    return Txt(m_cab, coluna);
}

bool TModeloLinhasCompra::Importada() const
{
    return Campo("LEUXML") == QLatin1String("S");
}

QString TModeloLinhasCompra::Situacao() const
{
    const QString s = Campo("STATUS");
    if (s == QLatin1String("F")) return QStringLiteral("FECHADA");
    if (s == QLatin1String("C")) return QStringLiteral("CANCELADA");
    if (s == QLatin1String("N")) return QStringLiteral("NOVO");
    if (s == QLatin1String("A")) return QStringLiteral("ALTERANDO");
    return {};
}

unsigned TModeloLinhasCompra::CorSituacao() const
{
    const QString s = Campo("STATUS");
    if (s == QLatin1String("F")) return 0x10893E;
    if (s == QLatin1String("C")) return 0xC42B1C;
    if (s == QLatin1String("N")) return 0x0078D7;
    return 0xF0A014;
}

// An index out of range gives an empty text, which also covers the blank row at Quantas() where a
// new line is typed.
QString TModeloLinhasCompra::Texto(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size() || coluna < 0 || coluna >= kColunas.size()) return {};
    const QVariantMap& l = m_linhas[linha];
    const QString campo = QString::fromLatin1(kColunas[coluna].campo);
    // Drops the trailing zeros, and the comma when nothing is left after it: "12,5000" becomes
    // "12,5" and "10,0000" becomes "10". The zeros of "10" itself stay, because the match must
    // reach the end of the text.
    if (campo == QLatin1String("QTD")) return Valor4(Num(l, "QTD")).replace(QRegularExpression(QStringLiteral(",?0+$")), QString());
    // Must come before the "VL_" prefix test below, which would send the unit price to the money
    // format instead of four places.
    if (campo == QLatin1String("VL_UNITARIO")) return Valor4(Num(l, "VL_UNITARIO"));
    if (campo == QLatin1String("VL_ITEM") || campo == QLatin1String("PR_VENDA") || campo.startsWith(QLatin1String("BASE_")) ||
        campo.startsWith(QLatin1String("VL_")) || campo.startsWith(QLatin1String("ALIQ_")))
        return MoedaBr(Currency::fromVariant(l.value(campo)));
    return l.value(campo).toString().trimmed();
}

// The status is tested before the origin, so a closed or cancelled purchase refuses even the sale
// price of an imported one. REFERENCIA is refused because it belongs to the product, not to the
// line.
bool TModeloLinhasCompra::Editavel(int coluna) const
{
    if (coluna < 0 || coluna >= kColunas.size()) return false;
    const QString campo = QString::fromLatin1(kColunas[coluna].campo);
    if (Campo("STATUS") == QLatin1String("C") || Campo("STATUS") == QLatin1String("F")) return false;
    if (Importada()) return campo == QLatin1String("PR_VENDA");
    return campo != QLatin1String("ITEM") && campo != QLatin1String("REFERENCIA");
}

// Copies the whole line, because AlterarCelula and AplicarMargem post the full record back after
// changing one field. A field left out here would be posted with its default value.
TLinhaCompra TModeloLinhasCompra::Registro(int linha) const
{
    TLinhaCompra r;
    if (linha < 0 || linha >= m_linhas.size()) return r;
    const QVariantMap& l = m_linhas[linha];
    r.Id = l.value(QStringLiteral("ID")).toInt();
    r.Produto = l.value(QStringLiteral("FK_PRODUTO")).toInt();
    r.Grade = l.value(QStringLiteral("FK_GRADE_PRODUTO")).toInt();
    r.Qtd = Num(l, "QTD");
    r.VlUnitario = Num(l, "VL_UNITARIO");
    r.Desconto = Num(l, "DESCONTO");
    r.Frete = Num(l, "FRETE1");
    r.Seguro = Num(l, "SEGURO");
    r.Despesa = Num(l, "DESPESA");
    r.AliqIcms = Num(l, "ALIQ_ICMS");
    r.AliqSt = Num(l, "ALIQ_ST");
    r.AliqPis = Num(l, "ALIQ_PIS");
    r.AliqCof = Num(l, "ALIQ_COF");
    r.AliqIpi = Num(l, "ALIQ_IPI");
    r.VlIpi = Num(l, "VL_IPI");
    r.VlSt = Num(l, "VL_ST");
    r.Cfop = Txt(l, "CFOP");
    r.CstIcm = Txt(l, "CST_ICM");
    r.CstPis = Txt(l, "CST_PIS");
    r.CstCof = Txt(l, "CST_COF");
    r.CstIpi = Txt(l, "CST_IPI");
    r.PrVenda = Num(l, "PR_VENDA");
    r.PrecoCusto = Num(l, "PRECO_CUSTO");
    return r;
}

// Works in three steps: load the line's record or start an empty one, change the field of the
// typed column, then write and reload. The checks made here all come before GarantirCompra, so a
// refused text doesn't create a purchase.
void TModeloLinhasCompra::AlterarCelula(int linha, int coluna, const QString& texto)
{
    if (!Editavel(coluna)) return;
    const bool nova = linha >= m_linhas.size();
    TLinhaCompra r = nova ? TLinhaCompra{} : Registro(linha);
    const QString campo = QString::fromLatin1(kColunas[coluna].campo);
    const QString t = texto.trimmed();
    auto numero = [&]() {
        const auto v = LerMoedaDigitada(t);
        if (!v) throw EFiscException(QStringLiteral("'%1' não é um valor válido").arg(t));
        return *v;
    };
    // Shared by the code and description columns. Only a new line takes the product's cost and
    // sale price; changing the product of an existing line keeps the prices already on it.
    auto produto = [&](int codigo) {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, PR_CUSTO, PR_VENDA FROM PRODUTO WHERE CODIGO = ?"), {codigo});
        if (!q.next()) throw EFiscException(QStringLiteral("Produto não encontrado!"));
        r.Produto = codigo;
        if (nova) {
            r.VlUnitario = Currency::fromVariant(q.value(1));
            r.PrVenda = Currency::fromVariant(q.value(2));
        }
    };
    if (campo == QLatin1String("FK_PRODUTO")) {
        bool ok = false;
        const int codigo = t.toInt(&ok);
        if (!ok) throw EFiscException(QStringLiteral("Produto não encontrado!"));
        produto(codigo);
    } else if (campo == QLatin1String("DESCRICAO")) {
        // Finds by the start of the name, ignoring case, and takes the first in alphabetical
        // order: "arr" picks the first product whose name starts with "ARR".
        const QVariant codigo = m_dados.Valor(
            QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE UPPER(DESCRICAO) STARTING WITH ? ORDER BY DESCRICAO"), {t.toUpper()});
        if (!codigo.isValid()) throw EFiscException(QStringLiteral("Produto não encontrado!"));
        produto(codigo.toInt());
    } else if (nova) {
        // A new line has to begin with its product, so the branches below can rely on an existing
        // record.
        throw EFiscException(QStringLiteral("Informe o produto do item."));
    } else if (campo == QLatin1String("QTD")) {
        r.Qtd = numero();
    } else if (campo == QLatin1String("VL_UNITARIO")) {
        r.VlUnitario = numero();
    } else if (campo == QLatin1String("VL_ITEM")) {
        // The line total typed from the invoice: the unit price follows (4 places).
        if (r.Qtd <= Currency()) throw EFiscException(QStringLiteral("Quantidade Inválida!"));
        // A total of 10 over a quantity of 3 gives a unit price of 3.3333. The check above keeps
        // the divisor above zero.
        r.VlUnitario = (numero() / r.Qtd).roundTo(4);
    } else if (campo == QLatin1String("PR_VENDA")) {
        r.PrVenda = numero().roundTo(2);
    } else if (campo == QLatin1String("CFOP")) {
        r.Cfop = t;
    } else if (campo == QLatin1String("CST_ICM")) {
        r.CstIcm = t;
    } else if (campo == QLatin1String("ALIQ_ICMS")) {
        r.AliqIcms = numero();
    } else if (campo == QLatin1String("ALIQ_IPI")) {
        r.AliqIpi = numero();
    } else {
        return;
    }
    const int compra = GarantirCompra();
    TCompra(m_dados).PostarLinha(compra, r);
    Recarregar();
}

void TModeloLinhasCompra::ExcluirLinha(int linha)
{
    // An imported purchase keeps the lines it came with.
    if (linha < 0 || linha >= m_linhas.size() || Importada()) return;
    TCompra(m_dados).ExcluirLinha(m_linhas[linha].value(QStringLiteral("ID")).toInt());
    Recarregar();
}

void TModeloLinhasCompra::AlterarCabecalho(const QVariantMap& colunas)
{
    // Before the first write the changes only gather in m_cab. A supplier or an invoice number is
    // what makes the purchase worth a record, and GarantirCompra then carries over what was
    // gathered.
    if (m_compra <= 0) {
        for (auto it = colunas.begin(); it != colunas.end(); ++it) m_cab.insert(it.key(), it.value());
        if (colunas.contains(QStringLiteral("FORNECEDOR")) || colunas.contains(QStringLiteral("NR_NOTA"))) GarantirCompra();
        return;
    }
    TCompra(m_dados).AlterarCabecalho(m_compra, colunas);
    Recarregar();
}

void TModeloLinhasCompra::DefinirChave(const QString& chave)
{
    // The access key needs a record to be stored on, so this may create the purchase.
    TCompra(m_dados).DefinirChave(GarantirCompra(), chave);
    Recarregar();
}

// Uses the header as last read, without a query: a subtotal of 100, freight of 10, IPI of 5 and a
// discount of 3 give 112.
Currency TModeloLinhasCompra::CalculaTotal() const
{
    return Num(m_cab, "SUBTOTAL") + Num(m_cab, "FRETE") + Num(m_cab, "SEGURO") + Num(m_cab, "DESPESAS") + Num(m_cab, "TOTAL_IPI") -
           Num(m_cab, "DESCONTO");
}

// Writes nothing and keeps four places, while AplicarMargem rounds to two: a cost of 2.5050 with a
// margin of 50 shows 1,2525 and 3,7575 here and is stored as 3.76. Without a valid row the zeros
// of the struct are returned.
TPreviaMargem TModeloLinhasCompra::Previa(int linha, const QString& margem) const
{
    TPreviaMargem p;
    if (linha < 0 || linha >= m_linhas.size()) return p;
    const Currency custo = Num(m_linhas[linha], "VL_UNITARIO");
    const Currency valor = custo * LerMargem(margem) / Currency::fromInt(100);
    p.Compra = Valor4(custo);
    p.Margem = Valor4(valor);
    p.Venda = Valor4(custo + valor);
    return p;
}

int TModeloLinhasCompra::AplicarMargem(TAplicarMargem como, int linha, const QString& margem)
{
    if (como == TAplicarMargem::Nenhum) {
        TDialogo::Avisar(QStringLiteral("Margem em lote"), QStringLiteral("Escolha como deseja aplicar a margem."));
        return 0;
    }
    if (m_linhas.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Esta compra não tem itens."));
        return 0;
    }
    // With ItemSelecionado and no valid row this stays empty, so nothing is posted and the result
    // is 0.
    QVector<int> alvo;
    if (como == TAplicarMargem::Todos)
        for (int i = 0; i < m_linhas.size(); ++i) alvo << i;
    else if (linha >= 0 && linha < m_linhas.size())
        alvo << linha;
    const Currency m = LerMargem(margem);
    // All new prices are worked out from the loaded lines before the first one is posted.
    QVector<TLinhaCompra> registros;
    for (int i : alvo) {
        TLinhaCompra r = Registro(i);
        r.PrVenda = (r.VlUnitario + r.VlUnitario * m / Currency::fromInt(100)).roundTo(2);
        registros << r;
    }
    TCompra c(m_dados);
    for (const TLinhaCompra& r : registros) c.PostarLinha(m_compra, r);
    Recarregar();
    return int(registros.size());
}

TResultadoFinalizacao TModeloLinhasCompra::Finalizar(IParcelamentoCompra* parcelamento)
{
    // A purchase still without a record is created first, since finalising works on a key.
    const int compra = GarantirCompra();
    const TResultadoFinalizacao r = TCompra(m_dados).Finalizar(compra, parcelamento);
    Recarregar();
    return r;
}

QVector<QPair<int, QString>> TModeloLinhasCompra::Fornecedores() const
{
    QVector<QPair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, RAZAO, FANTASIA FROM PESSOA WHERE FORN = 'S' ORDER BY RAZAO"));
    while (q.next())
        r << qMakePair(q.value(0).toInt(), q.value(1).toString().trimmed() + QStringLiteral(" | ") + q.value(2).toString().trimmed());
    return r;
}
