/*
 * Builds the payables list as one SQL statement from the filter fields, and writes the ticks of a
 * batch payment. The chosen column drives the search condition, the date column of the period and
 * the ORDER BY, so kOrdem, TitulosSimples() and the Coluna enum must keep the same order. Filtrar
 * reads the rows and adds up the totals in one pass, then NomesDosCredores fills in the creditors'
 * names when the query did not join them. The methods that write ticks open their own transaction
 * and confirm it themselves.
 */
#include "backoffice/finance/pagar/ConsultaPagar.h"

#include "backoffice/finance/caixa/LivroCaixa.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QHash>
#include <QSqlQuery>

namespace {
// Today by the clock of TAmbiente, which the list screen also uses to colour late rows, so the
// "Atrasadas" tab and the colours agree.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// The column each sort orders by.
const char* const kOrdem[] = {"P.CODIGO", "P.CODIGO", "P.DATA", "P.HISTORICO", "P.DOC", "F.RAZAO", "P.DTVENCIMENTO",
                              "P.VALOR", "P.DESCONTO", "P.JUROS", "P.VLPAGO", "P.DATA_PAGAMENTO", "P.VL_RESTANTE"};

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Currency's raw value counts ten-thousandths, so cents are multiplied by 100: 1234 cents become
// raw 123400, which is 12.34.
Currency centavos(const QVariant& v)
{
    return Currency::fromRaw(v.toLongLong() * 100);
}

// An untouched date mask counts as empty: "__/__/____" loses its slashes and underscores and
// nothing is left. A half-typed "01/__/____" leaves "01", so it is not empty and goes on to the
// date parser.
bool vazia(const QString& data)
{
    QString s = data;
    s.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    return s.isEmpty();
}
} // namespace

TConsultaPagar::TConsultaPagar(TDados& dados) : m_dados(dados)
{
    const QDate d = hoje();
    dataInicio = QDate(d.year(), d.month(), 1).toString(QStringLiteral("dd/MM/yyyy"));
    dataFim = d.toString(QStringLiteral("dd/MM/yyyy"));
}

void TConsultaPagar::AplicarPermissoes()
{
    direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnContasPagar"), QStringLiteral("frmConsPagar"));
}

QStringList TConsultaPagar::TitulosSimples()
{
    return {QStringLiteral("..."),        QStringLiteral("Número"),   QStringLiteral("Emissão"),
            QStringLiteral("Produto"),    QStringLiteral("Doc"),      QStringLiteral("Fornecedor"),
            QStringLiteral("Vencimento"), QStringLiteral("Valor"),    QStringLiteral("Desconto"),
            QStringLiteral("Juros"),      QStringLiteral("Vl.Pago"),  QStringLiteral("Pago Em"),
            QStringLiteral("Saldo")};
}

QStringList TConsultaPagar::Abas()
{
    return {QStringLiteral("Todos"), QStringLiteral("À Pagar"), QStringLiteral("Atrasadas"), QStringLiteral("Pagas")};
}

void TConsultaPagar::ClicarTitulo(int coluna)
{
    // m_coluna indexes kOrdem and the titles without further checks, so a column outside the enum
    // must stop here.
    if (coluna < Selecao || coluna > Saldo) return;
    // Compares with the old column, so it has to run before m_coluna changes. From "Número"
    // ascending, a click on "Número" gives descending, another gives ascending again, and a click
    // on "Valor" starts ascending.
    m_ascendente = !(coluna == m_coluna && m_ascendente);
    m_coluna = coluna;
}

QStringList TConsultaPagar::Titulos() const
{
    QStringList t = TitulosSimples();
    t[m_coluna] = QStringLiteral(">>") + t[m_coluna];
    return t;
}

QString TConsultaPagar::RotuloPesquisa() const
{
    return QStringLiteral("Localizar <<") + TitulosSimples().at(m_coluna) + QStringLiteral(">>");
}

// Must agree with what Filtrar can search: a letter under "Número" or an unreadable amount would
// empty the list. Text columns take any character, and so do the date columns, where Filtrar
// ignores the text.
bool TConsultaPagar::AceitaCaractere(QChar c) const
{
    switch (m_coluna) {
    case Selecao:
    case Numero:
        return c.isDigit();
    case Valor:
    case Desconto:
    case Juros:
    case VlPago:
    case Saldo:
        return c.isDigit() || c == QLatin1Char(',');
    default:
        return true;
    }
}

QString TConsultaPagar::Parametro() const
{
    return QStringLiteral(" SITUAÇÃO:") + Abas().at(aba) + QStringLiteral(" | ORDENADO: ") + TitulosSimples().at(m_coluna);
}

// Conditions and values grow side by side: a "?" added to `sql` needs its value added to `p` at
// the same point, because they are bound by position. Column names come from kOrdem or literals
// and never from typed text.
TListaPagar TConsultaPagar::Filtrar() const
{
    // The creditor's name joins in only when the list searches or sorts by it; otherwise the names of
    // the creditors listed are read once each afterwards (a join per row costs the long lists most).
    const bool comNome = m_coluna == Fornecedor;
    // Without the join a typed NULL stands in for the name, so the column positions read below are
    // the same in both forms. The amounts leave the database multiplied by 100 as integers, for
    // centavos() to turn back.
    QString sql = QStringLiteral(
        "SELECT P.CODIGO, P.FLAG, P.DATA, P.HISTORICO, P.DOC, %1, P.DTVENCIMENTO, "
        "CAST(COALESCE(P.VALOR, 0) * 100 AS BIGINT), CAST(COALESCE(P.DESCONTO, 0) * 100 AS BIGINT), "
        "CAST(COALESCE(P.JUROS, 0) * 100 AS BIGINT), CAST(COALESCE(P.VLPAGO, 0) * 100 AS BIGINT), P.DATA_PAGAMENTO, "
        "CAST(COALESCE(P.VL_RESTANTE, 0) * 100 AS BIGINT), P.SITUACAO, COALESCE(P.FKFORNECE, 0), "
        "COALESCE(P.FK_COMPRA, 0), COALESCE(P.FK_OS, 0), COALESCE(P.FK_USUARIO, 0), COALESCE(P.FKEMPRESA, 0) "
        "FROM CPAGAR P %2 WHERE P.CODIGO > 0 AND P.FKEMPRESA = ?")
                      .arg(comNome ? QStringLiteral("F.RAZAO") : QStringLiteral("CAST(NULL AS VARCHAR(1))"),
                           comNome ? QStringLiteral("LEFT JOIN PESSOA F ON F.CODIGO = P.FKFORNECE") : QString());
    QVariantList p{m_dados.idEmpresa};
    TListaPagar r;
    if (fornecedor != 0) {
        sql += QStringLiteral(" AND P.FKFORNECE = ?");
        p << fornecedor;
    }
    const QString t = pesquisa.trimmed();
    if (!t.isEmpty()) {
        switch (m_coluna) {
        case Selecao:
        case Numero: {
            // Pasted text does not pass through the key filter, so letters can still arrive here;
            // they answer an empty list with zero totals and no query.
            for (QChar c : t)
                if (!c.isDigit()) return r;
            // Matches the beginning of the code: "12" finds 12, 120 and 1234.
            sql += QStringLiteral(" AND CAST(P.CODIGO AS VARCHAR(12)) LIKE ? ESCAPE '\\'");
            p << TDados::EscapaLike(t) + QStringLiteral("%");
            break;
        }
        case Produto:
        case Doc:
        case Fornecedor: {
            // With this company setting at 'S' the text may stand anywhere in the column;
            // otherwise the column must start with it.
            const bool porParte =
                m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed() == QLatin1String("S");
            sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(kOrdem[m_coluna]));
            p << (porParte ? QStringLiteral("%") : QString()) + TDados::EscapaLike(t) + QStringLiteral("%");
            break;
        }
        case Valor:
        case Desconto:
        case Juros:
        case VlPago:
        case Saldo: {
            // An amount lists the rows of at least that value: "100,00" shows 100.00 and above.
            // Text that is no amount answers an empty list.
            const std::optional<Currency> v = LerMoedaBr(t);
            if (!v) return r;
            sql += QStringLiteral(" AND %1 >= ?").arg(QLatin1String(kOrdem[m_coluna]));
            p << v->toVariant();
            break;
        }
        default:
            break;
        }
    }
    // One blank date is enough to leave the period out altogether.
    if (informarPeriodo && !vazia(dataInicio) && !vazia(dataFim)) {
        const QDate inicio = TLivroCaixa::LerData(dataInicio);
        const QDate fim = TLivroCaixa::LerData(dataFim);
        // Under "Pago Em" the period also drops the payables without a payment date, since a NULL
        // never falls in a BETWEEN.
        const char* coluna = m_coluna == Vencimento ? "P.DTVENCIMENTO" : m_coluna == PagoEm ? "P.DATA_PAGAMENTO" : "P.DATA";
        sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(QLatin1String(coluna));
        p << inicio << fim;
    }
    switch (aba) {
    case APagar:
        // A NULL SITUACAO counts as open. Without the COALESCE the comparison would be unknown and
        // the row would be missing from this tab.
        sql += QStringLiteral(" AND COALESCE(P.SITUACAO, 'A') <> 'T'");
        break;
    case Atrasadas:
        // Strictly before today: a payable due today is not late yet.
        sql += QStringLiteral(" AND P.DTVENCIMENTO < ? AND COALESCE(P.SITUACAO, 'A') <> 'T'");
        p << hoje();
        break;
    case Pagas:
        sql += QStringLiteral(" AND P.SITUACAO = 'T'");
        break;
    case Todos:
        break;
    }
    sql += QStringLiteral(" ORDER BY %1%2")
               .arg(QLatin1String(kOrdem[m_coluna]), m_ascendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    // Many rows can share a date; the code settles their order so that they do not change places
    // between two readings.
    if (m_coluna == Emissao || m_coluna == Vencimento) sql += QStringLiteral(", P.CODIGO ASC");

    QSqlQuery q(m_dados.Conexao());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (int i = 0; i < p.size(); ++i) q.bindValue(i, p.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError());
    while (q.next()) {
        TContaPagar c;
        c.codigo = q.value(0).toInt();
        c.marcada = texto(q.value(1)) == QLatin1String("S");
        c.data = q.value(2).toDate();
        c.historico = texto(q.value(3));
        c.doc = texto(q.value(4));
        c.razao = texto(q.value(5));
        c.vencimento = q.value(6).toDate();
        // Money as whole cents (the columns hold two places): exact, without reading decimal text.
        c.valor = centavos(q.value(7));
        c.desconto = centavos(q.value(8));
        c.juros = centavos(q.value(9));
        c.vlpago = centavos(q.value(10));
        c.dataPagamento = q.value(11).toDate();
        c.restante = centavos(q.value(12));
        c.situacao = texto(q.value(13));
        // The same default as the COALESCE of the tabs, so a row without a status is shown as open
        // as well.
        if (c.situacao.isEmpty()) c.situacao = QStringLiteral("A");
        c.fornecedor = q.value(14).toInt();
        c.fkCompra = q.value(15).toInt();
        c.fkOs = q.value(16).toInt();
        c.usuario = q.value(17).toInt();
        c.empresa = q.value(18).toInt();
        r.total += c.valor;
        r.juros += c.juros;
        r.desconto += c.desconto;
        r.pago += c.vlpago;
        r.saldo += c.restante;
        r.linhas.push_back(std::move(c));
    }
    // The list's cursor is closed before the name queries run on the same connection.
    q.finish();
    if (!comNome) NomesDosCredores(r.linhas);
    return r;
}

// The keys of the hash are the distinct creditors, so each is asked for once however many payables
// it has. A code not found in PESSOA keeps the empty name it was inserted with.
void TConsultaPagar::NomesDosCredores(std::vector<TContaPagar>& linhas) const
{
    QHash<int, QString> nomes;
    for (const TContaPagar& c : linhas) nomes.insert(c.fornecedor, QString());
    QList<int> codigos = nomes.keys();
    // Limits the placeholders of one IN list: 1200 creditors are read in three queries of 500, 500
    // and 200.
    constexpr int kLote = 500;
    for (qsizetype i = 0; i < codigos.size(); i += kLote) {
        const QList<int> parte = codigos.mid(i, kLote);
        QStringList marcas;
        QVariantList p;
        for (int c : parte) {
            marcas << QStringLiteral("?");
            p << c;
        }
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE CODIGO IN (%1)").arg(marcas.join(QLatin1Char(','))), p);
        while (q.next()) nomes[q.value(0).toInt()] = texto(q.value(1));
    }
    for (TContaPagar& c : linhas) c.razao = nomes.value(c.fornecedor);
}

std::vector<TItemLookup> TConsultaPagar::Fornecedores() const
{
    std::vector<TItemLookup> r{{0, QStringLiteral("<todas os fornecedores>")}};
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, TRIM(COALESCE(RAZAO, '')) || ' | ' || TRIM(COALESCE(CNPJ, '')) AS NOME "
                       "FROM PESSOA WHERE FORN = 'S' AND CODIGO >= 0 ORDER BY 2"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

void TConsultaPagar::EscolherFornecedor(int codigo)
{
    fornecedor = codigo;
    // The filter is already set at this point; "all suppliers" leaves the ticks as they are.
    if (codigo <= 0) return;
    TransacaoDados t(m_dados.Conexao());
    // The user condition keeps the ticks other users have on the same supplier's payables.
    m_dados.Executa(QStringLiteral("UPDATE CPAGAR SET FLAG = 'N' WHERE FKFORNECE = ? AND FLAG = 'S' AND FK_USUARIO = ?"),
                    {codigo, m_dados.idUsuario});
    t.Confirma();
}

bool TConsultaPagar::Marcar(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    // The row is locked before its tick is read, so two terminals clicking together cannot both
    // toggle from the same old state.
    const std::optional<TContaPagar> c = LerContaPagar(m_dados, codigo, true);
    // A missing or settled payable answers false, which the caller shows as not ticked; nothing
    // has been written.
    if (!c || c->restante <= Currency()) return false;
    // A row another user ticked is his: a click here takes it over.
    const bool marcar = !(c->marcada && c->usuario == m_dados.idUsuario);
    if (marcar)
        m_dados.Executa(QStringLiteral("UPDATE CPAGAR SET FLAG = 'S', FK_USUARIO = ? WHERE CODIGO = ?"),
                        {m_dados.idUsuario, codigo});
    else
        m_dados.Executa(QStringLiteral("UPDATE CPAGAR SET FLAG = 'N', FK_USUARIO = NULL WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    return marcar;
}

void TConsultaPagar::MarcarTodos(const std::vector<int>& codigos, bool marcar)
{
    TransacaoDados t(m_dados.Conexao());
    // All rows go in one transaction. When ticking, the balance is tested in the UPDATE itself, so
    // a payable settled since it was listed is skipped.
    for (int c : codigos) {
        if (marcar)
            m_dados.Executa(QStringLiteral("UPDATE CPAGAR SET FLAG = 'S', FK_USUARIO = ? WHERE CODIGO = ? AND "
                                           "COALESCE(VL_RESTANTE, 0) > 0"),
                            {m_dados.idUsuario, c});
        else
            m_dados.Executa(QStringLiteral("UPDATE CPAGAR SET FLAG = 'N', FK_USUARIO = NULL WHERE CODIGO = ? AND "
                                           "FLAG = 'S'"),
                            {c});
    }
    t.Confirma();
}

std::vector<TLinhaPagamentoPagar> TConsultaPagar::Pagamentos(int titulo) const
{
    std::vector<TLinhaPagamentoPagar> r;
    // A payment without a cheque comes as 0, which the screen shows as blank.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DATA, VALOR_PARCELA, JUROS, DESCONTO, VALOR_RECEBIDO, "
                                                 "COALESCE(NUMERO_CHEQUE, 0) FROM CPPAGAMENTO WHERE FKPAGAR = ? "
                                                 "ORDER BY CODIGO"),
                                  {titulo});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toDate(), Currency::fromVariant(q.value(2)),
                     Currency::fromVariant(q.value(3)), Currency::fromVariant(q.value(4)),
                     Currency::fromVariant(q.value(5)), q.value(6).toInt()});
    return r;
}
