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
// terminal's commit (at most kTempoTravaSeg), so the next attempt goes at once. Each such wait
// lasts one short transaction of the other terminal, and a terminal that lost once wins the next
// race about as often as not; a pause only lets the others take more numbers meanwhile. A terminal
// that keeps losing to others asking in step with it (kImediatas conflicts one after the other)
// leaves that step with a short random pause (1 to kPausaMaximaMs); it gives up once its retries
// took as long as one lock wait (kTempoTravaSeg), since a failed call here stops a sale.
// kTentativasProximo only bounds a clock that never moves.
constexpr int kTentativasProximo = 1000;
constexpr int kImediatas = 12;
constexpr int kPausaMaximaMs = 4;
constexpr int kTentativasDevolver = 3;
constexpr int kTempoTravaSeg = 10;

void esperaAleatoria()
{
    TAmbiente::Atual().Aguardar(0);
}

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
                tentativa <= kImediatas
                    ? 0
                    : int(QRandomGenerator::global()->bounded(1, std::min(tentativa - kImediatas, kPausaMaximaMs) + 1)));
        }
    }
}

bool TDados::DevolverNumeroFiscal(const QString& aModelo, int aEmpresa, const QString& aSerie, int aNumero,
                                  int aCodigoNota)
{
    if (aModelo != QLatin1String("55"))
        throw EDados("DevolverNumeroFiscal: implementado apenas para NF-e (modelo 55).");
    const QString empresa = QString::number(aEmpresa);
    const QString numero = QString::number(aNumero);
    const QString nota = QString::number(aCodigoNota);
    auto registrar = [&](const QString& motivo) {
        GravaLog(QStringLiteral("DevolverNumeroFiscal"), QStringLiteral("numero ") + numero +
                                                             QStringLiteral(" serie ") + aSerie + QStringLiteral(": ") +
                                                             motivo);
    };

    for (int tentativa = 1;; ++tentativa) {
        try {
            // The counter's own attachment, in one short transaction of its own (read committed,
            // waiting a bounded time for a terminal holding the rows), as the next number is taken.
            TContadorConexao& c = contadorDe(*this, m_contador);
            FbTransacao t(c.conexao, FbTransacao::Opcoes{false, true, kTempoTravaSeg});
            t.Iniciar();
            // Only the open NF-e that holds this very number, and that never went to the tax authority.
            const QList<QStringList> n = t.Consultar(
                QStringLiteral("SELECT SITUACAO, PROTOCOLO, NUMERO, FKEMPRESA, SERIE FROM NFE_MASTER WHERE CODIGO = ?"),
                {nota}, 1);
            if (n.isEmpty()) return false;
            const QStringList& linha = n.first();
            const QString situacao = linha.value(0).trimmed();
            const bool nuncaEnviada =
                (situacao.isEmpty() || situacao == QLatin1String("1")) && linha.value(1).trimmed().isEmpty();
            const bool mesmaNota = linha.value(2).trimmed() == numero && linha.value(3).trimmed() == empresa &&
                                   linha.value(4).trimmed() == aSerie.trimmed();
            if (!nuncaEnviada || !mesmaNota) return false;
            const QString outras = t.ConsultarValor(
                QStringLiteral(
                    "SELECT COUNT(*) FROM NFE_MASTER WHERE SERIE = ? AND FKEMPRESA = ? AND NUMERO = ? AND CODIGO <> ?"),
                {aSerie, empresa, numero, nota});
            if (outras.toInt() > 0) return false;

            FbComando devolve(
                c.conexao,
                QStringLiteral("UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = ULTIMO_NUMERO - 1 WHERE FKEMPRESA "
                               "= ? AND MODELO = ? AND SERIE = ? AND ULTIMO_NUMERO = ? RETURNING FKEMPRESA"));
            const QStringList d = devolve.Executar(t, {empresa, aModelo, aSerie, numero});
            if (d.isEmpty() || d.first().isNull()) return false; // a later number was handed out

            t.Executar(QStringLiteral("DELETE FROM NFE_DETALHE WHERE FKNFE = ?"), {nota});
            t.Executar(QStringLiteral("DELETE FROM NFE_FATURA WHERE FKNFE = ?"), {nota});
            t.Executar(QStringLiteral("DELETE FROM NFE_REFERENCIA WHERE FK_NFE = ?"), {nota});
            FbComando apaga(c.conexao, QStringLiteral("DELETE FROM NFE_MASTER WHERE CODIGO = ? RETURNING CODIGO"));
            const QStringList a = apaga.Executar(t, {nota});
            if (a.isEmpty() || a.first().isNull()) return false;
            t.Commit();
            return true;
        } catch (const FbErro& e) {
            // Another terminal held the rows past the wait: tried again, then given up (nothing changed).
            if (e.EhConflitoDeTrava() && tentativa < kTentativasDevolver) {
                esperaAleatoria();
                continue;
            }
            registrar(e.Texto());
            return false;
        } catch (const std::exception& e) {
            registrar(QString::fromUtf8(e.what()));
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
