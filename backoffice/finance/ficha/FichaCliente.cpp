/*
 * Reads, checks and writes customer ledger rows and keeps the cash-book row of each payment in
 * step with them. A TFiltroFicha goes into Filtrar, which builds one bound query for the rows and
 * another for the balance before the period. The save methods normalise and check the entry, then
 * open a transaction, test the stored row through RecusaAlterar when it already exists, write, and
 * confirm last. They return an empty text on success and a message for the user on refusal, while
 * database errors are left to the caller. Column numbers tie the sort, the search and the titles
 * together.
 */
#include "backoffice/finance/ficha/FichaCliente.h"

#include "backoffice/finance/caixa/LivroCaixa.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {
// Indexed by TFiltroFicha::Coluna, so the order must match that enum and TitulosSimples. These
// names are pasted into the SQL text, which is why they come from this fixed list while typed
// values are bound.
const char* const kCampos[] = {"F.CODIGO", "F.DATA_EMISSAO", "P.RAZAO", "F.HISTORICO", "F.ENTRADA", "F.SAIDA"};

QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}
// Turns 0 or a negative code into a typed SQL NULL, so an optional reference is stored as absent
// instead of pointing at code 0.
QVariant inteiroOuNulo(int v)
{
    return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}
// Expects the query to select the code first and the description second, as both are read by
// position.
std::vector<TItemLookup> lista(TDados& dados, const QString& sql)
{
    std::vector<TItemLookup> r;
    QSqlQuery q = dados.Executa(sql);
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}
} // namespace

TFichaCliente::TFichaCliente(TDados& dados) : m_dados(dados) {}

QStringList TFichaCliente::TitulosSimples()
{
    return {QStringLiteral("Código"),    QStringLiteral("Emissão"), QStringLiteral("Cliente"),
            QStringLiteral("Histórico"), QStringLiteral("Entrada"), QStringLiteral("Saída")};
}

QStringList TFichaCliente::Titulos(const TFiltroFicha& f)
{
    QStringList t = TitulosSimples();
    // Marks the sort column, so Cliente becomes ">>Cliente". A column outside the list leaves the
    // titles unmarked.
    if (f.coluna >= 0 && f.coluna < t.size()) t[f.coluna] = QStringLiteral(">>") + t[f.coluna];
    return t;
}

QString TFichaCliente::RotuloPesquisa(const TFiltroFicha& f)
{
    // For column 2 this gives "Localizar <<Cliente>>". value() yields an empty title instead of
    // failing when the column is out of range.
    return QStringLiteral("Localizar <<") + TitulosSimples().value(f.coluna) + QStringLiteral(">>");
}

QString TFichaCliente::Parametro(const TFiltroFicha& f)
{
    const QString texto = f.pesquisa.trimmed();
    // mid(2) drops the two-character ">>" that Titulos puts before the sort column. Searching ANA
    // by customer gives " FILTRO:ANA | ORDENADO: Cliente". Changing the marker's length means
    // changing this number.
    return (texto.isEmpty() ? QString() : QStringLiteral(" FILTRO:") + texto) + QStringLiteral(" | ORDENADO: ") +
           Titulos(f).value(f.coluna).mid(2);
}

// Guards typing only: digits for the code, digits and the decimal comma for amounts, and anything
// for the other columns. Filtrar still has to cope with text that arrives by other means, such as
// pasting.
bool TFichaCliente::AceitaCaractere(int coluna, QChar c)
{
    if (coluna == TFiltroFicha::Codigo) return c.isDigit();
    if (coluna == TFiltroFicha::Entrada || coluna == TFiltroFicha::Saida) return c.isDigit() || c == QLatin1Char(',');
    return true;
}

TFiltroFicha TFichaCliente::FiltroInicial() const
{
    TFiltroFicha f;
    // The clock is read once, so both ends of the period come from the same day even around
    // midnight. Opened on the 17th, the period runs from the 1st to the 17th of that month.
    const QDate d = hoje();
    f.inicio = QDate(d.year(), d.month(), 1).toString(QStringLiteral("dd/MM/yyyy"));
    f.fim = d.toString(QStringLiteral("dd/MM/yyyy"));
    return f;
}

// The customer and company limit both queries, but the search text narrows only the listed rows
// and their totals, not saldoAnterior.
TListaFicha TFichaCliente::Filtrar(const TFiltroFicha& f) const
{
    TListaFicha r;
    const QDate inicio = TLivroCaixa::LerData(f.inicio);
    const QDate fim = TLivroCaixa::LerData(f.fim);
    // The columns are read by position below, and Ler repeats the same order, so a new column must
    // be added in both. The LEFT JOIN keeps rows whose customer record is not found, with an empty
    // name. BETWEEN includes both end dates.
    QString sql = QStringLiteral(
        "SELECT F.CODIGO, F.FKPESSOA, P.RAZAO, F.DATA_EMISSAO, F.HISTORICO, F.ENTRADA, F.SAIDA, F.DOCUMENTO, F.FKVENDA, "
        "F.FKEMPRESA, F.FKPLANO, F.FK_CONTA, F.FK_FPG, F.BLOQUEADO FROM PESSOA_CONTA F "
        "LEFT JOIN PESSOA P ON P.CODIGO = F.FKPESSOA WHERE F.FKEMPRESA = ? AND F.DATA_EMISSAO BETWEEN ? AND ?");
    // Values must be appended in the order in which their question marks enter the SQL, so each
    // condition below adds its text and its value together.
    QVariantList p{m_dados.idEmpresa, inicio, fim};
    if (f.cliente > 0) {
        sql += QStringLiteral(" AND F.FKPESSOA = ?");
        p << f.cliente;
    }
    const QString texto = f.pesquisa.trimmed();
    bool nada = false;
    if (!texto.isEmpty()) {
        switch (f.coluna) {
        case TFiltroFicha::Codigo: {
            bool ok = false;
            const qlonglong n = texto.toLongLong(&ok);
            // Parsed as 64 bits and then range-checked, so that 4000000000 is reported as no match
            // instead of being cut down to some other row's code. The -1 only fills the parameter,
            // since the query is not run when nada is set.
            nada = !ok || n < 0 || n > INT_MAX;
            sql += QStringLiteral(" AND F.CODIGO = ?");
            p << int(nada ? -1 : n);
            break;
        }
        case TFiltroFicha::Cliente:
        case TFiltroFicha::Historico: {
            // With the company setting at "S", ANA is searched as %ANA% and matches anywhere;
            // otherwise as ANA%, matching only the start. The ESCAPE character must agree with the
            // one EscapaLike writes into the pattern.
            const bool porParte =
                m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed() == QLatin1String("S");
            sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(kCampos[f.coluna]));
            p << (porParte ? QStringLiteral("%") : QString()) + TDados::EscapaLike(texto.toUpper()) + QStringLiteral("%");
            break;
        }
        case TFiltroFicha::Entrada:
        case TFiltroFicha::Saida: {
            // A typed amount is a minimum, not an exact match: 100 lists rows of 100,00 and above.
            // Text that is not an amount gives an empty list.
            const std::optional<Currency> v = LerMoedaBr(texto);
            nada = !v;
            sql += QStringLiteral(" AND %1 >= ?").arg(QLatin1String(kCampos[f.coluna]));
            p << v.value_or(Currency()).toVariant();
            break;
        }
        // The issue date has no text condition of its own, because the period already limits it.
        default:
            break;
        }
    }
    // The clamp keeps the array index valid for any column number. The code as second key gives
    // rows with equal values, such as those of one customer, a stable order.
    sql += QStringLiteral(" ORDER BY %1, F.CODIGO").arg(QLatin1String(kCampos[std::clamp(f.coluna, 0, 5)]));
    // The strict "before" meets the inclusive start of the list, so a row on the first day is
    // counted once. The inner COALESCE treats a missing amount as zero, and the outer one turns
    // the NULL sum of no rows into zero.
    QString anterior = QStringLiteral("SELECT COALESCE(SUM(COALESCE(ENTRADA, 0) - COALESCE(SAIDA, 0)), 0) FROM "
                                      "PESSOA_CONTA WHERE FKEMPRESA = ? AND DATA_EMISSAO < ?");
    QVariantList pa{m_dados.idEmpresa, inicio};
    if (f.cliente > 0) {
        anterior += QStringLiteral(" AND FKPESSOA = ?");
        pa << f.cliente;
    }
    r.saldoAnterior = Currency::fromVariant(m_dados.Valor(anterior, pa));
    // Left only after the previous balance is read, so an impossible search shows an empty list
    // with its opening balance still filled in.
    if (nada) return r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        TLancamentoFicha l;
        l.codigo = q.value(0).toInt();
        l.cliente = q.value(1).toInt();
        l.razao = q.value(2).toString().trimmed();
        l.emissao = q.value(3).toDate();
        l.historico = q.value(4).toString().trimmed();
        l.entrada = Currency::fromVariant(q.value(5));
        l.saida = Currency::fromVariant(q.value(6));
        l.documento = q.value(7).toString().trimmed();
        l.venda = q.value(8).toInt();
        l.empresa = q.value(9).toInt();
        l.plano = q.value(10).toInt();
        l.conta = q.value(11).toInt();
        l.forma = q.value(12).toInt();
        // Only S counts as blocked; NULL or any other value reads as not blocked.
        l.bloqueado = q.value(13).toString().trimmed() == QLatin1String("S");
        // Summed from the same rows that are listed, so totals and grid agree. With 100,00 before
        // the period, 50,00 in and 30,00 out, Saldo() gives 120,00.
        r.entrada += l.entrada;
        r.saida += l.saida;
        r.linhas.push_back(std::move(l));
    }
    return r;
}

std::vector<TItemLookup> TFichaCliente::Clientes() const
{
    return lista(m_dados, QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE CLI = 'S' ORDER BY RAZAO"));
}

std::vector<TItemLookup> TFichaCliente::Planos() const
{
    return lista(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM PLANO WHERE DC = 'C' ORDER BY DESCRICAO"));
}

std::vector<TItemLookup> TFichaCliente::Contas() const
{
    // Without COALESCE a NULL TIPO would make the comparison unknown and drop the account from the
    // list. Formas needs it for the same reason.
    return lista(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE COALESCE(TIPO, '') <> 'S' "
                                         "ORDER BY DESCRICAO"));
}

std::vector<TItemLookup> TFichaCliente::Formas() const
{
    return lista(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM FORMA_PAGAMENTO "
                                         "WHERE COALESCE(TIPO, '') NOT IN ('F', 'N') ORDER BY DESCRICAO"));
}

// The code stays 0, which is what makes the save methods insert instead of update. Without a
// configured plan the field is 0: a debit then stores NULL, while a payment is refused until a
// plan is chosen.
TLancamentoFicha TFichaCliente::Novo() const
{
    TLancamentoFicha l;
    l.emissao = hoje();
    l.empresa = m_dados.idEmpresa;
    l.plano = m_dados.Empresa(QStringLiteral("ID_PLA_CONTA_FICHA_CLI")).toInt();
    return l;
}

std::optional<TLancamentoFicha> TFichaCliente::Ler(int codigo) const
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT F.CODIGO, F.FKPESSOA, P.RAZAO, F.DATA_EMISSAO, F.HISTORICO, F.ENTRADA, F.SAIDA, "
                       "F.DOCUMENTO, F.FKVENDA, F.FKEMPRESA, F.FKPLANO, F.FK_CONTA, F.FK_FPG, F.BLOQUEADO "
                       "FROM PESSOA_CONTA F LEFT JOIN PESSOA P ON P.CODIGO = F.FKPESSOA WHERE F.CODIGO = ?"),
        {codigo});
    if (!q.next()) return std::nullopt;
    TLancamentoFicha l;
    l.codigo = q.value(0).toInt();
    l.cliente = q.value(1).toInt();
    l.razao = q.value(2).toString().trimmed();
    l.emissao = q.value(3).toDate();
    l.historico = q.value(4).toString().trimmed();
    l.entrada = Currency::fromVariant(q.value(5));
    l.saida = Currency::fromVariant(q.value(6));
    l.documento = q.value(7).toString().trimmed();
    l.venda = q.value(8).toInt();
    l.empresa = q.value(9).toInt();
    l.plano = q.value(10).toInt();
    l.conta = q.value(11).toInt();
    l.forma = q.value(12).toInt();
    l.bloqueado = q.value(13).toString().trimmed() == QLatin1String("S");
    return l;
}

// Reads the stored row again instead of trusting the caller's copy. The blocked test comes first,
// so a blocked row that also belongs to a sale gets the automatic-entry message.
QString TFichaCliente::RecusaAlterar(int codigo) const
{
    const std::optional<TLancamentoFicha> l = Ler(codigo);
    if (!l) return QStringLiteral("Lançamento não encontrado!");
    if (l->bloqueado) return QStringLiteral("Não é possivel alterar lançamento automático!");
    if (l->venda >= 1)
        return QStringLiteral("Lançamento gerado pela VENDA Nº%1\rNão pode ser alterado por esta tela!\r"
                              "É necessário alterar a Venda!")
            .arg(l->venda);
    return {};
}

QString TFichaCliente::RecusaExcluir(int codigo) const
{
    const std::optional<TLancamentoFicha> l = Ler(codigo);
    if (!l) return QStringLiteral("Lançamento não encontrado!");
    if (l->venda >= 1 || l->bloqueado)
        return QStringLiteral("Lançamento gerado pela VENDA Nº%1\rNão pode ser excluida por esta tela!\r"
                              "É necessário Cancelar a Venda!")
            .arg(l->venda);
    return {};
}

// The entry is changed in place: text and amounts are normalised, and a new row receives its code
// and company.
QString TFichaCliente::GravarDebito(TLancamentoFicha& l)
{
    // Trimmed before the empty test, so a description made of spaces is refused. The cut at 50
    // equals the limit of the dialog's field.
    l.historico = l.historico.trimmed().toUpper().left(50);
    if (l.cliente <= 0) return QStringLiteral("Selecione o Cliente!");
    if (l.historico.isEmpty()) return QStringLiteral("Informe o Histórico!");
    // Rounded before the tests, so 0,004 becomes 0,00 and is refused instead of being stored as a
    // zero amount.
    l.saida = l.saida.roundCents();
    l.entrada = l.entrada.roundCents();
    if (l.saida <= Currency() && l.entrada <= Currency()) return QStringLiteral("Digite o Valor!");
    // Catches the mixed case that passes the line above, such as 10,00 out with -5,00 in: at least
    // one side must be positive and neither may be negative.
    if (l.saida < Currency() || l.entrada < Currency()) return QStringLiteral("Digite o Valor!");
    if (!l.emissao.isValid()) l.emissao = hoje();
    TransacaoDados t(m_dados.Conexao());
    if (l.codigo > 0) {
        // Checked inside the transaction, as the row may have changed since the dialog opened. A
        // refusal returns before Confirma.
        const QString recusa = RecusaAlterar(l.codigo);
        if (!recusa.isEmpty()) return recusa;
        m_dados.Executa(QStringLiteral("UPDATE PESSOA_CONTA SET FKPESSOA = ?, DATA_EMISSAO = ?, HISTORICO = ?, SAIDA = ?, "
                                       "ENTRADA = ? WHERE CODIGO = ?"),
                        {l.cliente, l.emissao, l.historico, l.saida.toVariant(), l.entrada.toVariant(), l.codigo});
    } else {
        l.codigo = ChaveNova(m_dados, QStringLiteral("PESSOA_CONTA"));
        l.empresa = m_dados.idEmpresa;
        m_dados.Executa(QStringLiteral("INSERT INTO PESSOA_CONTA (CODIGO, FKPESSOA, DATA_EMISSAO, HISTORICO, ENTRADA, "
                                       "SAIDA, FKEMPRESA, FKPLANO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {l.codigo, l.cliente, l.emissao, l.historico, l.entrada.toVariant(), l.saida.toVariant(),
                         l.empresa, inteiroOuNulo(l.plano)});
    }
    t.Confirma();
    return {};
}

// Stricter than GravarDebito because the plan, account and payment method also go into the cash
// book. On an update the issue date is not written, so the payment keeps its original day.
QString TFichaCliente::GravarPagamento(TLancamentoFicha& l)
{
    l.historico = l.historico.trimmed().toUpper().left(50);
    if (l.cliente <= 0) return QStringLiteral("Selecione o Cliente!");
    if (l.plano <= 0) return QStringLiteral("Selecione o Plano de Contas!");
    if (l.conta <= 0) return QStringLiteral("Selecione a Conta de Destino!");
    if (l.forma <= 0) return QStringLiteral("Selecione a Forma de Pagamento!");
    if (l.historico.isEmpty()) return QStringLiteral("Informe o Histórico!");
    l.entrada = l.entrada.roundCents();
    if (l.entrada <= Currency()) return QStringLiteral("Digite o Valor!");
    if (!l.emissao.isValid()) l.emissao = hoje();
    TransacaoDados t(m_dados.Conexao());
    // Must be taken before ChaveNova fills in the code, since LancarCaixa needs to know afterwards
    // whether the payment was new.
    const bool novo = l.codigo <= 0;
    if (!novo) {
        const QString recusa = RecusaAlterar(l.codigo);
        if (!recusa.isEmpty()) return recusa;
        m_dados.Executa(QStringLiteral("UPDATE PESSOA_CONTA SET FKPESSOA = ?, HISTORICO = ?, ENTRADA = ?, SAIDA = 0, "
                                       "DOCUMENTO = ?, FKPLANO = ?, FK_CONTA = ?, FK_FPG = ? WHERE CODIGO = ?"),
                        {l.cliente, l.historico, l.entrada.toVariant(), l.documento.left(10), l.plano, l.conta, l.forma,
                         l.codigo});
    } else {
        l.codigo = ChaveNova(m_dados, QStringLiteral("PESSOA_CONTA"));
        l.empresa = m_dados.idEmpresa;
        m_dados.Executa(QStringLiteral("INSERT INTO PESSOA_CONTA (CODIGO, FKPESSOA, DATA_EMISSAO, HISTORICO, ENTRADA, "
                                       "SAIDA, DOCUMENTO, FKEMPRESA, FKPLANO, FK_CONTA, FK_FPG) "
                                       "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                        {l.codigo, l.cliente, l.emissao, l.historico, l.entrada.toVariant(), l.documento.left(10),
                         l.empresa, l.plano, l.conta, l.forma});
    }
    // Runs after the ledger row has its code, which the cash-book row carries, and before
    // Confirma, so that both are confirmed together.
    LancarCaixa(l, novo);
    t.Confirma();
    return {};
}

void TFichaCliente::LancarCaixa(const TLancamentoFicha& l, bool novo)
{
    const QString historico =
        (QStringLiteral("NOTA Nº%1 ").arg(l.codigo) + m_dados.PegaNomePessoa(l.cliente)).left(50);
    // A new payment cannot have a cash-book row yet, so the lookup is skipped. An older payment
    // for which none is found falls through and gets one now.
    const QVariant existente =
        novo ? QVariant() : m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM CAIXA WHERE FK_FICHA_CLI = ?"), {l.codigo});
    if (existente.isValid()) {
        // The amount and the accounts follow the payment; the row keeps the day it was written.
        m_dados.Executa(QStringLiteral("UPDATE CAIXA SET HISTORICO = ?, ENTRADA = ?, SAIDA = 0, FKCONTA = ?, FKPLANO = ?, "
                                       "FPG = ? WHERE CODIGO = ?"),
                        {historico, l.entrada.toVariant(), l.conta, l.plano, l.forma, existente.toInt()});
        return;
    }
    TLancamentoCaixa c;
    c.empresa = m_dados.idEmpresa;
    // A new cash-book row takes the current day and time, not the issue date of the payment.
    c.emissao = hoje();
    c.hora = TAmbiente::Atual().Agora().time();
    c.doc = QStringLiteral("NT.%1").arg(l.codigo);
    c.historico = historico;
    c.entrada = l.entrada;
    c.conta = l.conta;
    c.plano = l.plano;
    c.fpg = l.forma;
    // This link is how a later edit and Excluir find the row; the NT. text in doc is not used for
    // the search.
    c.fkFichaCli = l.codigo;
    c.tipoMovimento = QStringLiteral("RE");
    c.usuario = m_dados.idUsuario;
    TServicoCaixa(m_dados).Lancar(c);
}

QString TFichaCliente::Excluir(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    // Tested again here because time passes between the screen's own check and the user's
    // confirmation.
    const QString recusa = RecusaExcluir(codigo);
    if (!recusa.isEmpty()) return recusa;
    // The cash-book row refers to the ledger row, so it goes first. For a debit this normally
    // matches nothing and changes nothing.
    m_dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE FK_FICHA_CLI = ?"), {codigo});
    m_dados.Executa(QStringLiteral("DELETE FROM PESSOA_CONTA WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    return {};
}
