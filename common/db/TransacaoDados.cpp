#include "common/db/TransacaoDados.h"

#include "common/db/ComandosPreparados.h"
#include "common/db/Firebird.h"

#include "common/base/Falhas.h"

#include <QSqlQuery>
#include <atomic>

namespace {
std::atomic<int> g_savepoints{0};

void executa(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) throw ErroBanco(q.lastError(), sql);
}
} // namespace

TransacaoDados::TransacaoDados(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.isOpen())
        throw ErroBanco(
            QSqlError(QStringLiteral("conexão com o banco de dados fechada"), {}, QSqlError::ConnectionError));
    if (m_db.transaction()) {
        m_propria = true;
        // The driver's new transaction: the one started last on this thread for this attachment.
        const firebird::TTransacaoIniciada t = firebird::UltimaTransacaoIniciada();
        if (t.anexo != 0 && t.anexo == AnexoDoCliente(m_db)) m_cliente = t.transacao;
    } else {
        // The driver refuses a second transaction: the caller's one is open.
        m_savepoint = QStringLiteral("SP_TRANSACAO_%1").arg(++g_savepoints);
        executa(m_db, QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    m_ativa = true;
}

TransacaoDados::~TransacaoDados()
{
    if (m_ativa) {
        try {
            Desfaz();
        } catch (...) {
            // A destructor cannot raise: the unit is left unconfirmed, mostly by a failure already on its way.
            IgnorarFalha(QStringLiteral("Banco"), QStringLiteral("desfazer a unidade de trabalho ") + m_savepoint);
        }
    }
}

void TransacaoDados::Confirma()
{
    if (!m_ativa) return;
    if (m_propria) {
        if (!m_db.commit()) throw ErroBanco(m_db.lastError(), QStringLiteral("commit"));
    } else {
        executa(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
    m_ativa = false;
}

void TransacaoDados::Desfaz()
{
    if (!m_ativa) return;
    m_ativa = false;
    if (m_propria)
        m_db.rollback();
    else
        executa(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
}

// -------------------------------------------------------------------------------------------

TipoErroBanco ErroBanco::Classifica(const QSqlError& e)
{
    // Firebird: update conflicts / deadlock (SQLCODE -913), lock conflict on no-wait (-901 with the
    // lock text), duplicate key (-803).
    const QString codigo = e.nativeErrorCode();
    const QString texto = (e.databaseText() + QLatin1Char(' ') + e.driverText()).toLower();
    if (codigo == QLatin1String("-803") || texto.contains(QLatin1String("violation of primary or unique key")) ||
        texto.contains(QLatin1String("attempt to store duplicate value")))
        return TipoErroBanco::ChaveDuplicada;
    if (codigo == QLatin1String("-913") || texto.contains(QLatin1String("deadlock")) ||
        texto.contains(QLatin1String("update conflicts with concurrent update")) ||
        texto.contains(QLatin1String("lock conflict")) || texto.contains(QLatin1String("concurrent transaction")) ||
        texto.contains(QLatin1String("lock time-out")))
        return TipoErroBanco::Bloqueio;
    return TipoErroBanco::Outro;
}

namespace {
// A row another connection changed, or kept past the transactions' lock time-out (the engine
// reports both as an update conflict), is said so before the engine's text.
QString TextoErroBanco(const QSqlError& e)
{
    const QString texto = e.text();
    const QString motor = (e.databaseText() + QLatin1Char(' ') + e.driverText()).toLower();
    if (!motor.contains(QLatin1String("update conflicts with concurrent update")) &&
        !motor.contains(QLatin1String("lock time-out")))
        return texto;
    return QStringLiteral(
               "Outro terminal está usando ou alterou estes dados (espera máxima de %1 s); tente novamente. ")
               .arg(firebird::EsperaTrava()) +
           texto;
}
} // namespace

ErroBanco::ErroBanco(const QSqlError& e, const QString& contexto)
    : EFiscException(TextoErroBanco(e) +
                     (contexto.isEmpty() ? QString() : QStringLiteral(" [") + contexto + QLatin1Char(']'))),
      m_tipo(Classifica(e))
{}

ErroBanco::ErroBanco(const QString& texto, const QSqlError& e) : EFiscException(texto), m_tipo(Classifica(e)) {}
