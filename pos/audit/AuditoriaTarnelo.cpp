/*
 * Writes audit headers for sale events and sets the connection variables used when sale items are
 * deleted. RegistrarEstornoFinanceiro and RegistrarSangria prepare their values and hand them to
 * NovoEvento, which takes a code from the sequence and inserts the row. Database errors are caught
 * inside each recording method and become 0 or a logged failure. AuditoriaTarnelo() keeps one
 * shared instance tied to the current data module, and InstalarAuditoriaTarnelo connects it to the
 * financial-undo service.
 */
#include "pos/audit/AuditoriaTarnelo.h"

#include "common/base/Falhas.h"
#include "common/dados/AuditoriaEstorno.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace {
// The null keeps its integer type, so the column receives NULL instead of a 0 that would point to
// no record.
QVariant codigoOuNulo(int v)
{
    return v < 1 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v);
}

QVariant textoOuNulo(const QString& s, int limite)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.left(limite));
}

QVariant dinheiro(Currency v)
{
    return v.roundCents().toVariant();
}

// Binds by position, so params must follow the order of the question marks. The query comes back
// executed but not yet on a row: the caller needs next() before reading. Errors are thrown as
// ErroBanco, and the callers in this class catch them.
QSqlQuery prepara(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    // Makes the driver deliver numerics as text where it supports this, so money sums do not lose
    // digits in a double. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError(), sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError(), sql);
    return q;
}
} // namespace

TAuditoriaTarnelo::TAuditoriaTarnelo(QSqlDatabase conexao, TDados* dados) : m_db(std::move(conexao)), m_dados(dados) {}

int TAuditoriaTarnelo::ProximoCodigo(const char* sequencia)
{
    try {
        // The sequence name is put into the SQL because an identifier cannot be a bound parameter;
        // pass only fixed names. Firebird does not roll sequences back, so an insert that fails
        // later leaves a gap in the codes.
        QSqlQuery q = prepara(
            m_db, QStringLiteral("SELECT GEN_ID(%1, 1) AS PROX FROM RDB$DATABASE").arg(QLatin1String(sequencia)), {});
        return q.next() ? q.value(0).toInt() : 0;
    } catch (...) {
        return 0;
    }
}

int TAuditoriaTarnelo::NovoEvento(const QString& evento, int venda, int operador, int supervisor, int lote,
                                  int qtdItens, Currency subtotal, Currency desconto, Currency total,
                                  Currency valorCaixa, Currency valorGaveta, const QString& motivo,
                                  const QString& formaPagto, const QString& obs)
{
    try {
        if (!m_db.isOpen()) return 0;
        // Opened before the code is drawn, so the sequence query and the insert run in the same
        // unit of work. Confirma is reached only when the insert succeeded.
        TransacaoDados t(m_db);
        const int codigo = ProximoCodigo("GEN_AUDITORIA_TARNELO");
        if (codigo <= 0) return 0;
        const int empresa = m_dados ? m_dados->idEmpresa : 0;
        prepara(
            m_db,
            QStringLiteral(
                "INSERT INTO AUDITORIA_TARNELO (CODIGO, FKEMPRESA, FK_VENDA, EVENTO, ID_OPERADOR, ID_SUPERVISOR, "
                "TERMINAL, MOTIVO, QTD_ITENS, VLR_SUBTOTAL, VLR_DESCONTO, VLR_TOTAL, VLR_CAIXA, VLR_GAVETA, "
                "FK_LOTE, FORMA_PAGTO, ORIGEM, OBS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'APP', ?)"),
            {codigo, codigoOuNulo(empresa), codigoOuNulo(venda), evento.left(20), codigoOuNulo(operador),
             codigoOuNulo(supervisor), textoOuNulo(TDados::Getcomputer(), 60), textoOuNulo(motivo, 255), qtdItens,
             dinheiro(subtotal), dinheiro(desconto), dinheiro(total), dinheiro(valorCaixa), dinheiro(valorGaveta),
             codigoOuNulo(lote), textoOuNulo(formaPagto, 120), textoOuNulo(obs, 255)});
        t.Confirma();
        return codigo;
    } catch (...) {
        return 0;
    }
}

void TAuditoriaTarnelo::definirContexto(const QVariantList& valores)
{
    try {
        if (!m_db.isOpen()) return;
        // The values are set when the row is fetched.
        QSqlQuery q = prepara(
            m_db,
            QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'AUD_FKHDR', CAST(? AS VARCHAR(20))), "
                           "RDB$SET_CONTEXT('USER_SESSION', 'AUD_OPER', CAST(? AS VARCHAR(20))), "
                           "RDB$SET_CONTEXT('USER_SESSION', 'AUD_SUP', CAST(? AS VARCHAR(20))), "
                           "RDB$SET_CONTEXT('USER_SESSION', 'AUD_EVENTO', CAST(? AS VARCHAR(20))), "
                           "RDB$SET_CONTEXT('USER_SESSION', 'AUD_MOTIVO', CAST(? AS VARCHAR(255))) FROM RDB$DATABASE"),
            valores);
        q.next();
        q.finish();
    } catch (...) {
        // The audit never stops the step it records.
        IgnorarFalha(QStringLiteral("Auditoria"), QStringLiteral("contexto da captura"));
    }
}

// The variables belong to the connection's session, not to a transaction, so they outlast a commit
// and stay set until DesativarCapturaItens runs. The texts are cut to the CAST lengths, because
// Firebird raises an error when a longer text is cast.
void TAuditoriaTarnelo::AtivarCapturaItens(int cabecalho, int operador, int supervisor, const QString& evento,
                                           const QString& motivo)
{
    definirContexto({QString::number(cabecalho), QString::number(operador), QString::number(supervisor),
                     evento.left(20), motivo.left(255)});
}

void TAuditoriaTarnelo::DesativarCapturaItens()
{
    // Setting a context variable to NULL removes it in Firebird, so five nulls undo
    // AtivarCapturaItens.
    const QVariant nulo(QMetaType(QMetaType::QString));
    definirContexto({nulo, nulo, nulo, nulo, nulo});
}

// Has to run while the sale's rows are still in CAIXA and CONTAS_MOVIMENTO; once they are gone
// both sums are zero and nothing is recorded. Each net value is money in minus money out: 50.00 in
// and 12.50 out gives 37.50.
int TAuditoriaTarnelo::RegistrarEstornoFinanceiro(int venda, int operador, const QString& formaPagto)
{
    try {
        if (!m_db.isOpen()) return 0;
        QSqlQuery c = prepara(
            m_db,
            QStringLiteral("SELECT COALESCE(SUM(COALESCE(ENTRADA, 0)), 0) - COALESCE(SUM(COALESCE(SAIDA, 0)), 0) "
                           "FROM CAIXA WHERE FKVENDA = ?"),
            {venda});
        const Currency caixa = c.next() ? Currency::fromVariant(c.value(0)) : Currency{};
        c.finish();
        QSqlQuery g = prepara(
            m_db,
            QStringLiteral("SELECT COALESCE(SUM(COALESCE(ENTRADA, 0)), 0) - COALESCE(SUM(COALESCE(SAIDA, 0)), 0), "
                           "MIN(LOTE) FROM CONTAS_MOVIMENTO WHERE FKVENDA = ?"),
            {venda});
        Currency gaveta;
        int lote = 0;
        if (g.next()) {
            gaveta = Currency::fromVariant(g.value(0));
            // MIN(LOTE) is null when the sale has no drawer rows; toInt makes it 0, which
            // NovoEvento stores as null again.
            lote = g.value(1).toInt();
        }
        g.finish();
        const Currency limite = *Currency::parse(QStringLiteral("0.005"));
        // Half a cent is the limit below which a value counts as nil. Both must be nil to skip the
        // event: 25.90 in the cash book and 0.00 in the drawer is still recorded.
        if (caixa.abs() < limite && gaveta.abs() < limite) return 0;
        return NovoEvento(QStringLiteral("ESTORNO_FINANC"), venda, operador, 0, lote, 0, {}, {}, {}, caixa, gaveta, {},
                          formaPagto, {});
    } catch (...) {
        return 0;
    }
}

int TAuditoriaTarnelo::RegistrarSangria(int operador, int supervisor, int lote, Currency valor, const QString& motivo)
{
    return NovoEvento(QStringLiteral("SANGRIA"), 0, operador, supervisor, lote, 0, valor, {}, valor, {}, valor, motivo,
                      {}, {});
}

namespace {
struct Instancia
{
    TDados* dados = nullptr;
    QString conexao;
    std::unique_ptr<TAuditoriaTarnelo> aud;
};
Instancia& instancia()
{
    static Instancia i;
    return i;
}
} // namespace

// The instance is rebuilt when the data module's pointer or its connection name differs from the
// remembered one, so callers should not keep the reference. Without a data module it holds an
// invalid connection, which is never open, and the recording methods then write nothing.
TAuditoriaTarnelo& AuditoriaTarnelo()
{
    Instancia& i = instancia();
    const QSqlDatabase db = Dados ? Dados->Conexao() : QSqlDatabase();
    if (!i.aud || i.dados != Dados || i.conexao != db.connectionName()) {
        i.aud = std::make_unique<TAuditoriaTarnelo>(db, Dados);
        i.dados = Dados;
        i.conexao = db.connectionName();
    }
    return *i.aud;
}

void EncerrarAuditoriaTarnelo()
{
    Instancia& i = instancia();
    // Destroying the instance releases its copy of the connection, which Qt wants gone before a
    // connection is removed. The next AuditoriaTarnelo() call builds a new one.
    i.aud.reset();
    i.dados = nullptr;
    i.conexao.clear();
}

namespace {
// The financial undo recorded in the program's audit trail.
class TAuditoriaEstornoTarnelo : public TAuditoriaEstorno
{
public:
    void EstornoFinanceiro(int venda, int operador) override
    {
        AuditoriaTarnelo().RegistrarEstornoFinanceiro(venda, operador, QString());
    }
};
} // namespace

void InstalarAuditoriaTarnelo()
{
    TServico<TAuditoriaEstorno>::Instalar(std::make_unique<TAuditoriaEstornoTarnelo>());
}
