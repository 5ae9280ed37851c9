// Fiscal number counters: one CONTADOR_FISCAL row per company, model and series.
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "common/db/FbCliente.h"
#include "common/db/TransacaoDados.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <memory>

namespace {
// A lock conflict between terminals is retried: the engine already waited for the other
// terminal's commit (at most kTempoTravaSeg). A terminal that keeps losing to others asking in
// step with it (one conflict after the other) leaves that step with a short random pause; it gives
// up once its retries took as long as one lock wait (kTempoTravaSeg), since a failed call here
// stops a sale. kTentativasProximo only bounds a clock that never moves.
constexpr int kTentativasProximo = 1000;
constexpr int kTentativasDevolver = 3;
constexpr int kTempoTravaSeg = 10;

void esperaAleatoria()
{
    TAmbiente::Atual().Aguardar(0);
}

QSqlQuery prepara(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError());
    return q;
}

QVariant valor(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = prepara(db, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

// The counter's own connection, to the database the module is connected to now. A connection
// made before the module connected to another database is closed and made anew: numbers must
// never come from the counters of the previous database.
QSqlDatabase conexaoDoContador(TDados& d, QString& nome)
{
    const QSqlDatabase principal = d.Conexao();
    if (!nome.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (db.isValid() && db.databaseName() == principal.databaseName() && db.userName() == principal.userName() &&
            db.password() == principal.password() && db.connectOptions() == principal.connectOptions())
            return db;
        if (db.isValid()) db.close();
        nome.clear();
    }
    nome = d.NovaConexao(QStringLiteral("contador fiscal")).connectionName();
    return QSqlDatabase::database(nome, false);
}

// Transaction of one attempt on the counter connection; rolled back unless committed.
struct TransacaoContador
{
    QSqlDatabase& db;
    bool ativa = false;
    explicit TransacaoContador(QSqlDatabase& d) : db(d)
    {
        if (!db.transaction()) throw ErroBanco(db.lastError(), QStringLiteral("transação do contador"));
        ativa = true;
    }
    void commit()
    {
        if (!db.commit()) throw ErroBanco(db.lastError(), QStringLiteral("commit do contador"));
        ativa = false;
    }
    ~TransacaoContador()
    {
        if (ativa) db.rollback();
    }
};
} // namespace

// The counter's own attachment through the client layer, with the increment prepared once: a
// sale asks for a number on every receipt. It follows the database the module is connected to
// now (made anew when the module moved to another database).
struct TContadorConexao
{
    FbConexao conexao;
    std::unique_ptr<FbComando> incremento; // declared after the connection: dropped before it
};

namespace {

TContadorConexao& contadorDe(TDados& d, std::shared_ptr<TContadorConexao>& c)
{
    // TDados::Conectar drops the attachment when the module moves to another database.
    if (c && c->conexao.Aberta()) return *c;
    c.reset();
    const QSqlDatabase principal = d.Conexao();
    auto novo = std::make_shared<TContadorConexao>();
    try {
        novo->conexao.Abrir(FbParametros::De(principal));
    } catch (const FbErro& e) {
        throw EDados(QStringLiteral("ProximoNumeroFiscal: ") + e.Texto());
    }
    novo->incremento = std::make_unique<FbComando>(
        novo->conexao, QStringLiteral("UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = ULTIMO_NUMERO + 1 "
                                      "WHERE FKEMPRESA = ? AND MODELO = ? AND SERIE = ? RETURNING ULTIMO_NUMERO"));
    c = std::move(novo);
    return *c;
}

// Highest number held by a document of the series, 0 when none; models without a document
// table give -1.
int maiorNumeroEmitido(FbTransacao& t, const QString& modelo, int empresa, const QString& serie)
{
    QString tabela;
    if (modelo == QLatin1String("55"))
        tabela = QStringLiteral("NFE_MASTER");
    else if (modelo == QLatin1String("65"))
        tabela = QStringLiteral("NFCE_MASTER"); // every receipt row of the series counts
    else
        return -1;
    const QString v =
        t.ConsultarValor(QStringLiteral("SELECT MAX(NUMERO) FROM %1 WHERE FKEMPRESA = ? AND SERIE = ?").arg(tabela),
                         {QString::number(empresa), serie});
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

int TDados::ProximoNumeroFiscal(const QString& aModelo, int aEmpresa, const QString& aSerie, int aNumeroInicial,
                                bool aForcarReinicio)
{
    TContadorConexao& c = contadorDe(*this, m_contador);
    const QString empresa = QString::number(aEmpresa);

    QElapsedTimer desde;
    desde.start();
    for (int tentativa = 1;; ++tentativa) {
        try {
            // Read committed, waiting a bounded time for a terminal holding the row.
            FbTransacao t(c.conexao, FbTransacao::Opcoes{false, true, kTempoTravaSeg});
            t.Iniciar();
            if (aForcarReinicio) {
                const int n = aNumeroInicial < 1 ? 1 : aNumeroInicial;
                // A restart at or below a number that a document of the series already holds would
                // hand that number out a second time.
                const int emitido = maiorNumeroEmitido(t, aModelo, aEmpresa, aSerie);
                if (emitido >= n)
                    throw EDados(QStringLiteral("ProximoNumeroFiscal: reinicio em %1 recusado p/ modelo %2 serie %3: "
                                                "o numero %4 ja foi usado por documento emitido.")
                                     .arg(n)
                                     .arg(aModelo, aSerie)
                                     .arg(emitido));
                FbComando reinicio(
                    c.conexao, QStringLiteral("UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = ?, NUMERO_INICIAL = ? "
                                              "WHERE FKEMPRESA = ? AND MODELO = ? AND SERIE = ? RETURNING FKEMPRESA"));
                const QStringList r =
                    reinicio.Executar(t, {QString::number(n), QString::number(n), empresa, aModelo, aSerie});
                if (r.isEmpty() || r.first().isNull())
                    t.Executar(
                        QStringLiteral(
                            "INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO, NUMERO_INICIAL) "
                            "VALUES (?, ?, ?, ?, ?)"),
                        {empresa, aModelo, aSerie, QString::number(n), QString::number(n)});
                t.Commit();
                return n;
            }

            const QStringList r = c.incremento->Executar(t, {empresa, aModelo, aSerie});
            int numero = 0;
            if (!r.isEmpty() && !r.first().isNull()) {
                numero = r.first().toInt();
            } else {
                // No row yet: seed it from the documents already issued in the series.
                const int emitido = maiorNumeroEmitido(t, aModelo, aEmpresa, aSerie);
                if (emitido < 0)
                    throw EDados(
                        QStringLiteral("ProximoNumeroFiscal: modelo %1 nao suportado (apenas 55 e 65).").arg(aModelo));
                numero = emitido < 1 ? 1 : emitido + 1;
                t.Executar(QStringLiteral(
                               "INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO, NUMERO_INICIAL) "
                               "VALUES (?, ?, ?, ?, NULL)"),
                           {empresa, aModelo, aSerie, QString::number(numero)});
            }
            if (numero < 1)
                throw EDados(QStringLiteral("ProximoNumeroFiscal: numero invalido (<=0) gerado p/ modelo ") + aModelo +
                             QStringLiteral(" serie ") + aSerie + QLatin1Char('.'));
            t.Commit();
            return numero;
        } catch (const FbErro& e) {
            // Another terminal changed the row (or seeded it) first: try again at once; the wait
            // for its commit happened inside the engine.
            const bool chaveDuplicada = e.Texto().contains(QLatin1String("violation of PRIMARY"), Qt::CaseInsensitive);
            if ((!e.EhConflitoDeTrava() && !chaveDuplicada) || tentativa >= kTentativasProximo ||
                desde.elapsed() >= qint64(kTempoTravaSeg) * 1000)
                throw EDados(QStringLiteral("ProximoNumeroFiscal: ") + e.Texto());
            TAmbiente::Atual().Aguardar(
                tentativa <= 3 ? 0 : int(QRandomGenerator::global()->bounded(1, std::min(tentativa, 20) + 1)));
        }
    }
}

bool TDados::DevolverNumeroFiscal(const QString& aModelo, int aEmpresa, const QString& aSerie, int aNumero,
                                  int aCodigoNota)
{
    if (aModelo != QLatin1String("55"))
        throw EDados("DevolverNumeroFiscal: implementado apenas para NF-e (modelo 55).");
    QSqlDatabase db = conexaoDoContador(*this, m_conexaoContador);

    for (int tentativa = 1;; ++tentativa) {
        try {
            if (!db.isOpen() && !db.open()) throw ErroBanco(db.lastError());
            TransacaoContador t(db);
            // Only the open NF-e that holds this very number, and that never went to the tax authority.
            QSqlQuery n = prepara(
                db,
                QStringLiteral("SELECT SITUACAO, PROTOCOLO, NUMERO, FKEMPRESA, SERIE FROM NFE_MASTER WHERE CODIGO = ?"),
                {aCodigoNota});
            if (!n.next()) return false;
            const QString situacao = n.value(0).toString().trimmed();
            const bool nuncaEnviada =
                (situacao.isEmpty() || situacao == QLatin1String("1")) && n.value(1).toString().trimmed().isEmpty();
            const bool mesmaNota = n.value(2).toInt() == aNumero && n.value(3).toInt() == aEmpresa &&
                                   n.value(4).toString().trimmed() == aSerie.trimmed();
            n.finish();
            if (!nuncaEnviada || !mesmaNota) return false;

            const int outras =
                valor(db,
                      QStringLiteral("SELECT COUNT(*) FROM NFE_MASTER WHERE SERIE = ? AND FKEMPRESA = ? AND NUMERO = ? "
                                     "AND CODIGO <> ?"),
                      {aSerie, aEmpresa, aNumero, aCodigoNota})
                    .toInt();
            if (outras > 0) return false;

            QSqlQuery u =
                prepara(db,
                        QStringLiteral("UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = ULTIMO_NUMERO - 1 "
                                       "WHERE FKEMPRESA = ? AND MODELO = ? AND SERIE = ? AND ULTIMO_NUMERO = ?"),
                        {aEmpresa, aModelo, aSerie, aNumero});
            if (u.numRowsAffected() != 1) return false;

            prepara(db, QStringLiteral("DELETE FROM NFE_DETALHE WHERE FKNFE = ?"), {aCodigoNota});
            prepara(db, QStringLiteral("DELETE FROM NFE_FATURA WHERE FKNFE = ?"), {aCodigoNota});
            prepara(db, QStringLiteral("DELETE FROM NFE_REFERENCIA WHERE FK_NFE = ?"), {aCodigoNota});
            QSqlQuery d = prepara(db, QStringLiteral("DELETE FROM NFE_MASTER WHERE CODIGO = ?"), {aCodigoNota});
            if (d.numRowsAffected() != 1) return false;
            t.commit();
            return true;
        } catch (const std::exception& e) {
            const auto* eb = dynamic_cast<const ErroBanco*>(&e);
            if (eb && eb->tipo() != TipoErroBanco::Outro && tentativa < kTentativasDevolver) {
                esperaAleatoria();
                continue;
            }
            GravaLog(QStringLiteral("DevolverNumeroFiscal"), QStringLiteral("numero ") + QString::number(aNumero) +
                                                                 QStringLiteral(" serie ") + aSerie +
                                                                 QStringLiteral(": ") + QString::fromUtf8(e.what()));
            return false;
        }
    }
}

int TDados::GeraNumeroNFe(int idEmpresa, int idserie)
{
    const QVariant v = Valor(QStringLiteral("SELECT MAX(NUMERO) FROM NFE_MASTER WHERE SERIE = ? AND FKEMPRESA = ?"),
                             {QString::number(idserie), idEmpresa});
    return v.isNull() ? 0 : v.toInt();
}
