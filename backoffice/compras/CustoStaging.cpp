/*
 * Holds an imported invoice in memory while the operator links its lines to products and sets
 * costs and prices, then writes it back to XML_MASTER and XML_DETAIL. Abrir loads the rows;
 * Definir changes a column in memory and marks it; Gravar sends only the marked columns.
 * RecalcularLinha derives cost, margin and sale price through Definir, so it must be followed by
 * Gravar to be stored. ApurarBonificacao groups lines into lots and has to run before the
 * recalculation, which lets a lot's cost replace the line's own. Grid edits pass through
 * AlterarCelula and SairCelula, which choose the kind of recalculation.
 */
#include "backoffice/compras/CustoStaging.h"

#include "backoffice/compras/ComandosPreparados.h"
#include "backoffice/compras/FatorEmbalagem.h"
#include "backoffice/compras/LinhaEntrada.h"
#include "backoffice/compras/TextosCompras.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

const QString kModulo = QStringLiteral("Compras");

// Columns of a staged row that hold numbers (what ValorCampo answers and a typed cell parses).
const QSet<QString>& Numericas()
{
    // Definir turns values of these columns into Currency, and AlterarCelula parses their typed
    // text as a number. A numeric column left out of this list would be stored as upper-case text.
    static const QSet<QString> s = {
        "ALIQ_COFINS", "ALIQ_ICMS", "ALIQ_IPI", "ALIQ_PIS", "ALIQ_ST", "BASE_COFINS", "BASE_ICMS", "BASE_IPI",
        "BASE_PIS", "BASE_ST", "DESCONTO", "DESPESAS", "FRETE", "SEGURO", "PRECO_CUSTO", "PRECO_C_DESCONTO",
        "PRECO_E", "PRECO_S", "PR_ANTERIOR", "PR_MARGEM", "PR_SUGESTAO", "PR_VENDA", "PR_VENDA_ANTERIOR",
        "QTD_TOTAL", "QUANT_E", "QUANT_S", "EMBALAGEM", "VFCP", "VL_COFINS", "VL_ICMS", "VL_IPI", "VL_ITEM",
        "VL_PIS", "VL_ST", "PST_RET", "VICMS_SUBSTITUTO", "VBCSTRET", "VICMSSTRET"};
    return s;
}

// Columns a row may be given (the allow-list of the UPDATE).
const QSet<QString>& Gravaveis()
{
    // Gravar joins column names into the SQL text, so a new editable column must be added here
    // before Definir accepts it. The number columns are taken over whole; the rest are codes,
    // texts and flags.
    static const QSet<QString> s = [] {
        QSet<QString> c = Numericas();
        c.unite(QSet<QString>{"ID_PRODUTO_LOC", "DESCRICAO_LOCAL", "UND_S", "FK_GRUPO", "FK_GRADE_PRODUTO", "CFOP",
                              "CHECAR", "FLAG", "CSOSN", "CST_ICMS"});
        return c;
    }();
    return s;
}

const QSet<QString>& ColunasCabecalho()
{
    // DefinirCabecalho ignores any other header column without an error, unlike Definir, which
    // throws.
    static const QSet<QString> s = {"CFOP", "DATA_ENTRADA"};
    return s;
}

Currency Zero()
{
    return Currency();
}

// Marks "no value yet" or "no lot cost". Zero cannot serve for that, because zero is a real cost
// for goods received free.
Currency Menos1()
{
    return Currency::fromInt(-1);
}

// The column names of a result, read once (the driver fetches them anew at every record() call).
QStringList Nomes(const QSqlQuery& q)
{
    QStringList n;
    const QSqlRecord r = q.record();
    for (int c = 0; c < r.count(); ++c) n << r.fieldName(c).toUpper();
    return n;
}

// The keys are the upper-case names from Nomes, which is why the readers below convert the asked
// column to upper case before looking it up.
QVariantMap LerRegistro(const QSqlQuery& q, const QStringList& nomes)
{
    QVariantMap m;
    for (int c = 0; c < nomes.size(); ++c) m.insert(nomes[c], q.value(c));
    return m;
}

} // namespace

TCustoStaging::TCustoStaging(TDados& dados, ILeitorBonificacao* leitor)
    : m_dados(dados), m_cmd(std::make_unique<TComandosPreparados>(dados)), m_leitor(leitor)
{
}

// Defined here rather than in the class because unique_ptr needs the complete TComandosPreparados
// to delete it, and this file includes its header.
TCustoStaging::~TCustoStaging() = default;

// Everything that belonged to the previous invoice's rows, including the margins kept per product,
// is dropped before the load. A master of 0 or less leaves the object empty, which the other
// methods treat as no lines.
void TCustoStaging::Abrir(int master)
{
    m_master = master;
    m_cab.clear();
    m_linhas.clear();
    m_alteradas.clear();
    m_margens.clear();
    m_somasValidas = false;
    if (master <= 0) return;
    QSqlQuery c = m_dados.Executa(
        QStringLiteral("SELECT M.*, P.CNPJ AS VIRTUAL_CNPJ, P.UF AS VITUAL_UF, P.RAZAO AS VIRTUAL_FORNECEDOR "
                       "FROM XML_MASTER M LEFT JOIN PESSOA P ON P.CODIGO = M.ID_FORNECEDOR WHERE M.CODIGO = ?"),
        {master});
    if (c.next()) m_cab = LerRegistro(c, Nomes(c));
    // The VIRTUAL_ columns come from the joins and exist only in memory, to be shown and compared.
    // LEFT JOIN keeps lines that have no product, group or unit yet.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.*, P.DESCRICAO AS VIRTUAL_DESCRICAO, P.CODBARRA AS VIRTUAL_BARRA, "
                       "G.DESCRICAO AS VIRTUAL_GRUPO, U.DESCRICAO AS VIRTUAL_UN FROM XML_DETAIL D "
                       "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO_LOC LEFT JOIN GRUPO G ON G.CODIGO = D.FK_GRUPO "
                       "LEFT JOIN UNIDADE U ON U.CODIGO = D.UND_S WHERE D.FK_XML_MASTER = ? ORDER BY D.CODIGO"),
        {master});
    const QStringList nomes = Nomes(q);
    while (q.next()) m_linhas << LerRegistro(q, nomes);
    // Runs parallel to m_linhas: entry i holds the columns of line i that are changed but not yet
    // written.
    m_alteradas.resize(m_linhas.size());
}

Currency TCustoStaging::ValorCabecalho(const QString& coluna) const
{
    return Currency::fromVariant(m_cab.value(coluna.toUpper()));
}

QString TCustoStaging::TextoCabecalho(const QString& coluna) const
{
    return m_cab.value(coluna.toUpper()).toString().trimmed();
}

// An index out of range answers an invalid value instead of failing, so Texto gives an empty text
// and Valor gives zero for it.
QVariant TCustoStaging::Campo(int i, const QString& coluna) const
{
    if (i < 0 || i >= m_linhas.size()) return {};
    return m_linhas[i].value(coluna.toUpper());
}

QString TCustoStaging::Texto(int i, const QString& coluna) const
{
    return Campo(i, coluna).toString().trimmed();
}

Currency TCustoStaging::Valor(int i, const QString& coluna) const
{
    const QVariant v = Campo(i, coluna);
    return v.isNull() ? Currency() : Currency::fromVariant(v);
}

int TCustoStaging::SemVinculo() const
{
    int n = 0;
    for (int i = 0; i < m_linhas.size(); ++i)
        if (Produto(i) < 1) ++n;
    return n;
}

// Sets one column and whatever follows directly from it. QUANT_S or EMBALAGEM sets QTD_TOTAL,
// which in turn sets PRECO_S: 2 packs of 12 give 24, and a VL_ITEM of 120 then gives 5 each.
// PRECO_S triggers nothing further, so the recursion ends there. The column is marked even when
// the value is the same as before.
void TCustoStaging::Definir(int i, const QString& coluna, const QVariant& valor)
{
    if (i < 0 || i >= m_linhas.size()) return;
    const QString c = coluna.toUpper();
    if (!Gravaveis().contains(c)) throw EFiscException(QStringLiteral("Coluna não editável: ") + c);
    QVariant v = valor;
    if (Numericas().contains(c) && !v.isNull()) v = Currency::fromVariant(v).toVariant();
    m_linhas[i].insert(c, v);
    m_alteradas[i].insert(c);
    // SomarRateio adds up exactly these five columns, so its stored sums no longer hold. A further
    // column used there has to be listed here too.
    if (c == QLatin1String("FRETE") || c == QLatin1String("SEGURO") || c == QLatin1String("DESPESAS") ||
        c == QLatin1String("DESCONTO") || c == QLatin1String("VL_ITEM"))
        m_somasValidas = false;
    if (c == QLatin1String("QUANT_S") || c == QLatin1String("EMBALAGEM"))
        Definir(i, QStringLiteral("QTD_TOTAL"), (Valor(i, "EMBALAGEM") * Valor(i, "QUANT_S")).toVariant());
    if (c == QLatin1String("QTD_TOTAL")) {
        const Currency qtd = Valor(i, "QTD_TOTAL");
        // Without a positive quantity there is nothing to divide by, and PRECO_S keeps its last
        // value.
        if (qtd > Zero())
            Definir(i, QStringLiteral("PRECO_S"), TCustoEntrada::Fracao(Valor(i, "VL_ITEM").raw(), qtd.raw(), 2).toVariant());
    }
    // The name shown beside the code came from the join in Abrir and would stay that of the old
    // group. It is inserted directly, without a mark, because XML_DETAIL has no such column to
    // update.
    if (c == QLatin1String("FK_GRUPO")) {
        const QVariant g = m_cmd->Valor(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE CODIGO = ?"), {v});
        m_linhas[i].insert(QStringLiteral("VIRTUAL_GRUPO"), g);
    }
    if (c == QLatin1String("UND_S")) {
        const QVariant u = m_cmd->Valor(QStringLiteral("SELECT DESCRICAO FROM UNIDADE WHERE CODIGO = ?"), {v});
        m_linhas[i].insert(QStringLiteral("VIRTUAL_UN"), u);
    }
    if (c == QLatin1String("ID_PRODUTO_LOC")) {
        QSqlQuery& q = m_cmd->Executa(QStringLiteral("SELECT DESCRICAO, CODBARRA FROM PRODUTO WHERE CODIGO = ?"), {v});
        const bool achou = q.next();
        // A code that matches no product blanks both texts, so Gravar cannot compare the line with
        // the product it was linked to before.
        m_linhas[i].insert(QStringLiteral("VIRTUAL_DESCRICAO"), achou ? q.value(0) : QVariant());
        m_linhas[i].insert(QStringLiteral("VIRTUAL_BARRA"), achou ? q.value(1) : QVariant());
        q.finish();
    }
}

// Writes the marked columns of one line, and nothing when there are none. Passing false for
// confirmar lets a loop over all lines commit once at its end.
void TCustoStaging::Gravar(int i, bool confirmar)
{
    if (i < 0 || i >= m_linhas.size()) return;
    // CHECAR: "N" when the description or the barcode is the linked product's (two empty texts are
    // no match), else "S".
    const auto igual = [&](const char* a, const char* b) {
        const QString x = Texto(i, a);
        return !x.isEmpty() && x == Texto(i, b);
    };
    const QString checar = igual("DESCRICAO_LOCAL", "VIRTUAL_DESCRICAO") || igual("CODBARRA", "VIRTUAL_BARRA") ? "N" : "S";
    if (Texto(i, "CHECAR") != checar) {
        m_linhas[i].insert(QStringLiteral("CHECAR"), checar);
        m_alteradas[i].insert(QStringLiteral("CHECAR"));
    }
    if (m_alteradas[i].isEmpty()) return;
    QStringList sets;
    QVariantList valores;
    QStringList colunas = m_alteradas[i].values();
    // A QSet has no fixed order. Sorting makes the same set of changes produce the same SQL text
    // each time, so the prepared commands do not see needless variants.
    colunas.sort();
    for (const QString& c : std::as_const(colunas)) {
        sets << c + QStringLiteral(" = ?");
        valores << m_linhas[i].value(c);
    }
    valores << m_linhas[i].value(QStringLiteral("CODIGO"));
    m_cmd->Executa(QStringLiteral("UPDATE XML_DETAIL SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE CODIGO = ?"),
                    valores);
    // Cleared only after the UPDATE; if that throws, the marks remain and the next Gravar tries
    // the same columns again.
    m_alteradas[i].clear();
    const int grupo = Campo(i, "FK_GRUPO").toInt();
    // Leaves the group of the last line written in the data module, as state shared with the rest
    // of the program.
    m_dados.vCodGrupo = grupo;
    if (confirmar) m_dados.Commit();
}

// Writes and commits at once, without marks, and changes the copy in memory last, so an exception
// leaves the old value there.
void TCustoStaging::DefinirCabecalho(const QString& coluna, const QVariant& valor)
{
    const QString c = coluna.toUpper();
    if (!ColunasCabecalho().contains(c) || m_master <= 0) return;
    m_dados.Executa(QStringLiteral("UPDATE XML_MASTER SET ") + c + QStringLiteral(" = ? WHERE CODIGO = ?"), {valor, m_master});
    m_dados.Commit();
    m_cab.insert(c, valor);
}

// --- Costing -------------------------------------------------------------------------------

void TCustoStaging::SomarRateio() const
{
    if (m_somasValidas) return;
    m_somaFrete = m_somaSeguro = m_somaDespesas = m_somaDesconto = m_baseRateio = Currency();
    for (int i = 0; i < m_linhas.size(); ++i) {
        const Currency f = Valor(i, "FRETE"), s = Valor(i, "SEGURO"), d = Valor(i, "DESPESAS");
        m_somaFrete += f;
        m_somaSeguro += s;
        m_somaDespesas += d;
        m_somaDesconto += Valor(i, "DESCONTO");
        if (f.isZero() && s.isZero() && d.isZero()) m_baseRateio += Valor(i, "VL_ITEM");
    }
    // When every line has charges of its own the base is empty, and the header's SUB_TOTAL takes
    // its place.
    if (m_baseRateio <= Zero()) m_baseRateio = ValorCabecalho("SUB_TOTAL");
    m_somasValidas = true;
}

// Builds the input for the cost functions from a line, adding its share of header charges that no
// line accounts for. The shares go only into the returned item; the line's own columns are not
// changed.
TItemEntrada TCustoStaging::MontarItemEntrada(int i) const
{
    TItemEntrada it;
    it.ValorProdutos = Valor(i, "VL_ITEM");
    it.ValorDesconto = Valor(i, "DESCONTO");
    it.ValorIPI = Valor(i, "VL_IPI");
    it.ValorST = Valor(i, "VL_ST");
    it.ValorFrete = Valor(i, "FRETE");
    it.ValorSeguro = Valor(i, "SEGURO");
    it.ValorDespesas = Valor(i, "DESPESAS");
    it.ValorICMS = Valor(i, "VL_ICMS");
    it.ValorPIS = Valor(i, "VL_PIS");
    it.ValorCOFINS = Valor(i, "VL_COFINS");
    it.QuantidadeVenda = Valor(i, "QTD_TOTAL");
    // Before a sale quantity is known, the cost is spread over the quantity on the invoice.
    if (it.QuantidadeVenda <= Zero()) it.QuantidadeVenda = Valor(i, "QUANT_E");

    SomarRateio();
    if (m_baseRateio <= Zero()) return it;
    const Currency centavo = Currency::fromRaw(100);
    // A line's own amount is kept as it is. For the others, with a header freight of 20 and 5
    // already on the lines, 15 is left, and a line of 300 over a base of 400 takes 300/400 of it.
    // A remainder below one cent, or negative, counts as none, so rounding differences are not
    // spread.
    const auto ratear = [&](Currency& proprio, Currency mestre, Currency somaLinhas) {
        if (!proprio.isZero()) return;
        Currency resto = mestre - somaLinhas;
        if (resto < centavo) resto = Currency();
        proprio = TCustoEntrada::Ratear(it.ValorProdutos, m_baseRateio, resto);
    };
    ratear(it.ValorFrete, ValorCabecalho("FRETE"), m_somaFrete);
    ratear(it.ValorSeguro, ValorCabecalho("SEGURO"), m_somaSeguro);
    ratear(it.ValorDespesas, ValorCabecalho("OUTRAS_DESPESAS"), m_somaDespesas);
    ratear(it.ValorDesconto, ValorCabecalho("DESCONTO"), m_somaDesconto);
    return it;
}

// The linked product's own margin when it is positive, otherwise the company's LUCRO_PADRAO. The
// product's margin is read once per opened invoice; a missing or null one is kept as zero, so it
// is not queried again.
Currency TCustoStaging::MargemPadrao(int produto)
{
    Currency m = Currency::fromVariant(m_dados.Empresa(QStringLiteral("LUCRO_PADRAO")));
    if (produto > 0) {
        auto it = m_margens.find(produto);
        if (it == m_margens.end()) {
            const QVariant v = m_cmd->Valor(QStringLiteral("SELECT MARGEM FROM PRODUTO WHERE CODIGO = ?"), {produto});
            it = m_margens.insert(produto, v.isValid() && !v.isNull() ? Currency::fromVariant(v) : Currency());
        }
        if (it.value() > Zero()) m = it.value();
    }
    return m;
}

// Works out, in order, the goods cost a, the charges percentage b with the final cost c, and then
// the margin m with the sale price p. The mode decides which of the last two is kept and which is
// derived from the other. The four results go to memory only.
void TCustoStaging::RecalcularLinha(int i, TModoRecalculo modo)
{
    if (i < 0 || i >= m_linhas.size()) return;
    const TItemEntrada item = MontarItemEntrada(i);
    Currency a = TCustoEntrada::CustoUnitarioMercadoria(item);
    if (a <= Zero()) a = Valor(i, "PRECO_S");
    Currency b, c;
    // A positive PR_MARGEM takes precedence over the charges on the invoice. As b is stored back
    // into that column at the end, a later call starts from the stored percentage until it is set
    // to zero.
    if (Valor(i, "PR_MARGEM") > Zero()) {
        b = Valor(i, "PR_MARGEM");
        c = TCustoEntrada::PrecoPorMargem(a, b);
    } else {
        // The company's setting decides whether the charges become part of the cost. When they do
        // not, cost and goods cost are equal.
        const bool comEncargos = m_dados.Empresa(QStringLiteral("NT_COMPRA_IMP_CUSTO")).toString().trimmed() == QLatin1String("S");
        c = comEncargos ? TCustoEntrada::CustoUnitarioEfetivo(item, TCustoEntrada::OpcoesPadrao()) : a;
        b = TCustoEntrada::VariacaoPercentual(a, c);
    }
    if (c <= Zero()) c = a;
    const Currency d = CustoDoLote(i);
    // The cost from the bonus calculation replaces whatever was found above, zero included, and
    // the percentage is worked out again so that PR_MARGEM still explains the step from a to c.
    if (d >= Zero()) {
        c = d;
        b = TCustoEntrada::VariacaoPercentual(a, d);
    }
    Currency m, p;
    // In a lot with no paid quantity the line gets neither margin nor sale price, whatever the
    // mode or the typed value.
    if (LoteSoBrinde(i)) {
        m = Currency();
        p = Currency();
    } else {
        p = Valor(i, "PR_VENDA");
        m = Valor(i, "PR_SUGESTAO");
        // A typed price stays and the margin follows it. A price cleared to zero falls through to
        // the last branch, where it is built again from the margin.
        if (modo == TModoRecalculo::PrecoDigitado && p > Zero()) {
            m = TCustoEntrada::MargemSobreCusto(c, p);
        } else if (modo == TModoRecalculo::Leitura) {
            // On loading, an existing sale price is respected and only its margin is measured. A
            // price is calculated only for a line that has none.
            if (p > Zero()) {
                m = TCustoEntrada::MargemSobreCusto(c, p);
            } else {
                if (m <= Zero()) m = MargemPadrao(Produto(i));
                if (m > Zero()) p = TCustoEntrada::PrecoPorMargem(c, m);
            }
        } else {
            // More than one unit per pack means the goods are sold loose, so the sale unit becomes
            // UN. The price in this branch always follows the margin; with no margin anywhere, a
            // positive price is kept.
            if (modo == TModoRecalculo::UnidadesDigitadas && Valor(i, "QUANT_S") > Currency::fromInt(1)) GarantirUnidadeUN(i);
            if (m <= Zero()) m = MargemPadrao(Produto(i));
            if (m > Zero())
                p = TCustoEntrada::PrecoPorMargem(c, m);
            else if (p <= Zero())
                p = Currency();
        }
    }
    Definir(i, QStringLiteral("PR_MARGEM"), b.toVariant());
    Definir(i, QStringLiteral("PRECO_CUSTO"), c.toVariant());
    Definir(i, QStringLiteral("PR_SUGESTAO"), m.toVariant());
    Definir(i, QStringLiteral("PR_VENDA"), p.toVariant());
}

// Creates the unit when the table lacks it. A failure there is logged and rolled back, and the
// line still receives UN. The check, the commit and the rollback are skipped when the line already
// has that unit.
void TCustoStaging::GarantirUnidadeUN(int i)
{
    if (Texto(i, "UND_S") == QLatin1String("UN")) return;
    try {
        if (!m_dados.Valor(QStringLiteral("SELECT 1 FROM UNIDADE WHERE CODIGO = 'UN'")).isValid()) {
            m_dados.Executa(QStringLiteral("INSERT INTO UNIDADE (CODIGO, DESCRICAO, FK_USUARIO) VALUES ('UN', 'UNIDADE', ?)"),
                            {m_dados.idUsuario});
            m_dados.Commit();
        }
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TLog::Aviso(kModulo, QStringLiteral("Unidade UN nao pode ser cadastrada"), QString::fromUtf8(e.what()));
    }
    Definir(i, QStringLiteral("UND_S"), QStringLiteral("UN"));
}

// Brings the linked product's data into the line. Previous cost, previous price and, when filled,
// the description and margin are overwritten; unit, group and sale price are filled only where the
// line has no choice of its own yet.
void TCustoStaging::CarregarDadosProduto(int i, int produto)
{
    if (produto <= 0) return;
    QSqlQuery& q = m_cmd->Executa(
        QStringLiteral("SELECT DESCRICAO, UNIDADE, GRUPO, PR_CUSTO, PR_CUSTO2, PR_VENDA, MARGEM FROM PRODUTO WHERE CODIGO = ?"),
        {produto});
    if (!q.next()) return;
    // The values are copied before finish because q refers to a query owned by m_cmd, and the
    // Definir calls below run other commands through the same object.
    const QVariantList c = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)};
    q.finish();
    // PR_CUSTO2 is preferred as the previous cost, with PR_CUSTO only when the former is zero.
    Currency anterior = Currency::fromVariant(c[4]);
    if (anterior.isZero()) anterior = Currency::fromVariant(c[3]);
    Definir(i, QStringLiteral("PR_ANTERIOR"), anterior.toVariant());
    const Currency venda = Currency::fromVariant(c[5]);
    Definir(i, QStringLiteral("PR_VENDA_ANTERIOR"), venda.toVariant());
    const QString unidade = c[1].toString().trimmed();
    // A sale unit still equal to the invoice's unit counts as not chosen. One that already differs
    // is left alone.
    if (!unidade.isEmpty() && Texto(i, "UND_S") == Texto(i, "UND_E")) Definir(i, QStringLiteral("UND_S"), unidade);
    const int grupo = c[2].toInt();
    if (grupo > 0 && Campo(i, "FK_GRUPO").toInt() == 0) Definir(i, QStringLiteral("FK_GRUPO"), grupo);
    const QString descricao = c[0].toString().trimmed();
    if (!descricao.isEmpty()) Definir(i, QStringLiteral("DESCRICAO_LOCAL"), descricao);
    const Currency margem = Currency::fromVariant(c[6]);
    if (margem > Zero()) Definir(i, QStringLiteral("PR_SUGESTAO"), margem.toVariant());
    if (Valor(i, "PR_VENDA").isZero() && venda > Zero()) Definir(i, QStringLiteral("PR_VENDA"), venda.toVariant());
}

// The first pass over an opened invoice. Lots come first because each recalculation consults them,
// and the product's data come before the recalculation because it needs their margin and price.
// All lines are committed together.
void TCustoStaging::PrepararItensVinculados()
{
    if (m_linhas.isEmpty()) return;
    ApurarBonificacao();
    for (int i = 0; i < m_linhas.size(); ++i) {
        if (Produto(i) > 0) CarregarDadosProduto(i, Produto(i));
        RecalcularLinha(i, TModoRecalculo::Leitura);
        Gravar(i, false);
    }
    m_dados.Commit();
}

// Lines with the same supplier code, or the same barcode where that code is missing, form one lot;
// this is how a bonus line meets the paid line of the same goods. Without either the line belongs
// to no lot.
QString TCustoStaging::ChaveLote(int i) const
{
    const QString codigo = Texto(i, "ID_PRODUTO_FOR");
    return codigo.isEmpty() ? Texto(i, "CODBARRA") : codigo;
}

bool TCustoStaging::LinhaEhBonificacao(int i)
{
    const QString cfop = Texto(i, "CFOP");
    // The CFOP set on the line decides; the one in CFOP_E is used only while CFOP is empty.
    return uBonificacao::CFOPNaoOneroso(m_leitor, cfop.isEmpty() ? Texto(i, "CFOP_E") : cfop);
}

// Gathers paid and bonus lines by lot and asks for each lot's unit cost under the company's
// costing mode. It also resets the list of created products, the description answers and the
// stored median, so it marks a fresh start for the invoice.
void TCustoStaging::ApurarBonificacao()
{
    m_custoLote.clear();
    m_loteSoBrinde.clear();
    m_produtosCriados.clear();
    DescricaoRecusada = DescricaoAceita = false;
    m_mediana = Menos1();
    m_bonifItens = 0;
    m_bonifValor = Currency();
    const QVariant empresa = m_dados.Empresa(QStringLiteral("CODIGO"));
    m_modo = uBonificacao::ModoCusteioBonificacao(m_leitor, empresa.isValid() ? empresa.toInt() : m_dados.idEmpresa);

    QHash<QString, TLoteBonificacao> lotes;
    // Remembers the order in which lots first appear, since a QHash has none of its own.
    QStringList ordem;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QString chave = ChaveLote(i);
        if (chave.isEmpty()) continue;
        const TItemEntrada it = MontarItemEntrada(i);
        // Includes the shares of header charges that MontarItemEntrada added, so a lot's cost also
        // covers them.
        const Currency despesas = it.ValorIPI + it.ValorST + it.ValorFrete + it.ValorSeguro + it.ValorDespesas;
        const bool bonus = LinhaEhBonificacao(i);
        if (!lotes.contains(chave)) ordem << chave;
        uBonificacao::AdicionarLinha(lotes[chave], bonus, it.QuantidadeVenda, it.ValorProdutos, it.ValorDesconto, despesas);
        if (bonus) {
            const Currency liquido = it.ValorProdutos - it.ValorDesconto;
            ++m_bonifItens;
            // The bonus counts net of its discount: 50 with a discount of 10 gives 40. A discount
            // of 60 would give -10, and then the full 50 is counted.
            m_bonifValor += liquido < Currency() ? it.ValorProdutos : liquido;
        }
    }
    for (const QString& chave : std::as_const(ordem)) {
        const TLoteBonificacao& lote = lotes[chave];
        const Currency custo = uBonificacao::CustoUnitarioBonificado(lote, m_modo);
        // A negative answer means the lot keeps the ordinary cost of its lines. Such lots are left
        // out of the map, and CustoDoLote returns -1 for them.
        if (custo >= Zero()) m_custoLote.insert(chave, custo);
        if (uBonificacao::SemQuantidadePaga(lote)) m_loteSoBrinde.insert(chave);
    }
    if (m_bonifItens > 0)
        TLog::Info(kModulo, QStringLiteral("Bonificacao na nota"),
                   QStringLiteral("%1 item(ns), R$ %2 | custeio=%3 | lotes recalculados=%4")
                       .arg(m_bonifItens)
                       .arg(m_bonifValor.toString(2), uBonificacao::DescricaoModoCusteio(m_modo))
                       .arg(m_custoLote.size()));
}

Currency TCustoStaging::CustoDoLote(int i) const
{
    const QString chave = ChaveLote(i);
    if (chave.isEmpty()) return Menos1();
    return m_custoLote.value(chave, Menos1());
}

bool TCustoStaging::LoteSoBrinde(int i) const
{
    const QString chave = ChaveLote(i);
    return !chave.isEmpty() && m_loteSoBrinde.contains(chave);
}

// Calculated on first use and kept until ApurarBonificacao resets it. Lines without a price are
// ignored, and an even count takes the upper of the two middle prices: 2, 3, 5, 9 gives 5. An
// invoice with no prices gives zero, which is kept as well.
Currency TCustoStaging::MedianaDaNota()
{
    if (m_mediana >= Zero()) return m_mediana;
    m_mediana = Currency();
    QVector<Currency> precos;
    for (int i = 0; i < m_linhas.size(); ++i)
        if (Valor(i, "PRECO_E") > Zero()) precos << Valor(i, "PRECO_E");
    if (!precos.isEmpty()) {
        std::sort(precos.begin(), precos.end());
        m_mediana = precos[precos.size() / 2];
    }
    return m_mediana;
}

// Collects what the three questions below judge a line by. It is built anew for each question, so
// the answers follow the latest edits; the invoice's median lets a line's price be compared with
// the others.
TLinhaEntrada TCustoStaging::MontarLinhaEntrada(int i)
{
    TLinhaEntrada l;
    l.UnidadeEntrada = Texto(i, "UND_E");
    l.UnidadeVenda = Texto(i, "UND_S");
    l.QtdEntrada = Valor(i, "QUANT_E").toDouble();
    l.QtdVenda = Valor(i, "QUANT_S").toDouble();
    l.DescricaoLocal = Texto(i, "DESCRICAO_LOCAL");
    l.DescricaoFornecedor = Texto(i, "DESCRICAO_FORNECEDOR");
    l.ValorUnitario = Valor(i, "PRECO_E");
    l.MedianaDaNota = MedianaDaNota();
    return l;
}

bool TCustoStaging::LinhaEntraComoEmbalagem(int i)
{
    return i >= 0 && i < m_linhas.size() && MontarLinhaEntrada(i).EntraComoEmbalagem();
}

bool TCustoStaging::LinhaVendeSolto(int i)
{
    return i >= 0 && i < m_linhas.size() && MontarLinhaEntrada(i).VendeSoltoNaoAEmbalagem();
}

bool TCustoStaging::LinhaTemNomeCru(int i)
{
    return i >= 0 && i < m_linhas.size() && MontarLinhaEntrada(i).TemNomeCruDoFornecedor();
}

// Gives the typed percentage to every line and recalculates each as if it had been typed there, so
// sale prices are rebuilt from the margin. Lines are saved one by one but committed once.
void TCustoStaging::AplicarValorATodos(const QString& coluna, Currency valor)
{
    for (int i = 0; i < m_linhas.size(); ++i) {
        Definir(i, coluna, valor.toVariant());
        RecalcularLinha(i, TModoRecalculo::PercentualDigitado);
        Gravar(i, false);
    }
    m_dados.Commit();
}

bool TCustoStaging::ColunaNumerica(const QString& coluna)
{
    return Numericas().contains(coluna.toUpper());
}

Currency TCustoStaging::ValorCampo(int i, const QString& coluna) const
{
    // Text columns answer zero. SairCelula therefore sees no change in them and starts no
    // recalculation.
    if (coluna.isEmpty() || i < 0 || i >= m_linhas.size() || !ColunaNumerica(coluna)) return Currency();
    return Valor(i, coluna);
}

void TCustoStaging::RegistrarProdutoCriado(int produto)
{
    // A product is listed once even if several lines were created for it. The list lasts until the
    // next ApurarBonificacao.
    if (produto > 0 && !m_produtosCriados.contains(produto)) m_produtosCriados << produto;
}

bool TCustoStaging::ProdutoCriadoNaNota(int i) const
{
    return Produto(i) > 0 && m_produtosCriados.contains(Produto(i));
}

// --- Grid editing ------------------------------------------------------------------------

void TCustoStaging::EntrarCelula(int i, const QString& coluna)
{
    m_campoAoEntrar = coluna.toUpper();
    m_valorAoEntrar = ValorCampo(i, m_campoAoEntrar);
}

// Runs a whole edit: remember the old value, set the new one, save it, then let SairCelula
// recalculate. EntrarCelula must come before Definir, or old and new value would be equal. An
// unreadable number throws before the line is touched, and an empty numeric cell counts as 0.
void TCustoStaging::AlterarCelula(int i, const QString& coluna, const QString& texto)
{
    if (i < 0 || i >= m_linhas.size()) return;
    EntrarCelula(i, coluna);
    const QString c = coluna.toUpper();
    if (ColunaNumerica(c)) {
        const std::optional<double> v = LerNumeroDigitado(texto.trimmed().isEmpty() ? QStringLiteral("0") : texto);
        if (!v) throw EFiscException(QStringLiteral("Valor inválido: ") + texto);
        Definir(i, c, Currency::fromDouble(*v).toVariant());
    } else {
        Definir(i, c, texto.trimmed().toUpper());
    }
    Gravar(i);
    SairCelula(i, c);
}

// Does nothing unless the column is the one entered and its value moved by more than 0.0001. The
// remembered column is cleared first, so leaving the same cell twice recalculates once.
void TCustoStaging::SairCelula(int i, const QString& coluna)
{
    const QString c = coluna.toUpper();
    const bool mudou = c == m_campoAoEntrar && (ValorCampo(i, c) - m_valorAoEntrar).abs() > Currency::fromRaw(1);
    m_campoAoEntrar.clear();
    if (!mudou) return;
    if (c == QLatin1String("PR_VENDA")) {
        RecalcularLinha(i, TModoRecalculo::PrecoDigitado);
    } else if (c == QLatin1String("PR_SUGESTAO") || c == QLatin1String("PR_MARGEM")) {
        // Read before the recalculation, which may overwrite the column, for instance when a lot's
        // cost sets PR_MARGEM. The question and AplicarValorATodos must use the number that was
        // typed.
        const Currency v = ValorCampo(i, c);
        RecalcularLinha(i, TModoRecalculo::PercentualDigitado);
        Gravar(i);
        // Spreading is offered only for a positive percentage and when there is another line to
        // receive it. The edited line is already saved by then, so refusing the offer loses
        // nothing.
        if (v > Zero() && m_linhas.size() > 1) {
            const QString rotulo = c == QLatin1String("PR_SUGESTAO") ? QStringLiteral("margem de lucro")
                                                                     : QStringLiteral("percentual de encargos");
            const bool todos =
                TDialogo::Confirmar(uTextosCompras::TituloAplicarATodos(),
                                    uTextosCompras::PerguntaAplicarATodos(rotulo, int(m_linhas.size()), v), {},
                                    uTextosCompras::DicaAplicarSoNaLinha(), QStringLiteral("Aplicar a todos"),
                                    QStringLiteral("Só nesta linha"));
            if (todos) AplicarValorATodos(c, v);
        }
        return;
    } else if (c == QLatin1String("PRECO_S")) {
        const Currency preco = Valor(i, "PRECO_S"), qtd = Valor(i, "QTD_TOTAL");
        // The line's total follows the typed price, because the cost is calculated from VL_ITEM:
        // 5.25 for 24 units gives 126.00.
        if (preco > Zero() && qtd > Zero()) Definir(i, QStringLiteral("VL_ITEM"), (preco * qtd).roundCents().toVariant());
        RecalcularLinha(i, TModoRecalculo::Leitura);
    } else if (c == QLatin1String("QUANT_S")) {
        // Definir has already renewed QTD_TOTAL and PRECO_S by the time this runs, so the cost
        // uses the new number of units.
        RecalcularLinha(i, TModoRecalculo::UnidadesDigitadas);
    } else {
        return;
    }
    Gravar(i);
}

namespace {
// Runs a query whose first two columns are code and description, and returns them trimmed as pairs
// for a selection list.
QVector<QPair<QString, QString>> Opcoes(TDados& dados, const QString& sql)
{
    QVector<QPair<QString, QString>> r;
    QSqlQuery q = dados.Executa(sql);
    while (q.next()) r.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return r;
}
} // namespace

QVector<QPair<QString, QString>> TCustoStaging::Grupos()
{
    return Opcoes(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM GRUPO ORDER BY DESCRICAO, CODIGO"));
}

QVector<QPair<QString, QString>> TCustoStaging::Unidades()
{
    // A unit without description shows its code in that place, so no entry appears blank.
    return Opcoes(m_dados, QStringLiteral("SELECT CODIGO, COALESCE(DESCRICAO, CODIGO) FROM UNIDADE ORDER BY CODIGO"));
}

// Picks the text and background colours of a grid row. An index out of range gets the defaults.
TCoresLinhaStaging TCustoStaging::Cores(int i)
{
    TCoresLinhaStaging r;
    if (i < 0 || i >= m_linhas.size()) return r;
    if (Texto(i, "CHECAR") != QLatin1String("S")) r.Fonte = kCorFonteConferir;
    // Set after the CHECAR test on purpose: being linked to a product outranks it. For the
    // background the order is package first, then a lot cost (zero included), then the "F" flag.
    if (Produto(i) > 0) r.Fonte = kCorFonteVinculada;
    if (LinhaEntraComoEmbalagem(i))
        r.Fundo = kCorFundoEmbalagem;
    else if (CustoDoLote(i) >= Zero())
        r.Fundo = kCorFundoLote;
    else if (Texto(i, "FLAG") == QLatin1String("F"))
        r.Fundo = kCorFundoSugerido;
    return r;
}
