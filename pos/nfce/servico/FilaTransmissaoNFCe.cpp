#include "pos/nfce/servico/FilaTransmissaoNFCe.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/FbCliente.h"
#include "common/db/Firebird.h"
#include "common/db/TransacaoDados.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace {

thread_local TRodadaFila* g_rodada = nullptr;

const QString kModulo = QStringLiteral("FilaNFCe");

// A failure of the queue's own statements, reported in its "TICK_FIM" row.
class EFilaBanco : public ErroBanco
{
public:
    explicit EFilaBanco(const QSqlError& e) : ErroBanco(e) {}
};

struct Pendente
{
    int codigo = 0;
    int venda = 0;
    int tentativas = 0;
    bool semTentativa = true; // ULTIMA_TENTATIVA is null
    qint64 minutos = 0;       // whole minutes since the last attempt, by the database's clock
};

QSqlDatabase abrirClone(const QString& modelo, const QString& nome)
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(modelo, nome);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    db.open();
    return db;
}

} // namespace

void TRodadaFila::Adiar(TConclusao concluir)
{
    if (m_pendente) (void)Concluir(); // its own rows only: a step of the caller's goes with the new one
    m_pendente = std::move(concluir);
}

bool TRodadaFila::Concluir(const TPassoTransacao& passo)
{
    if (!m_pendente) return false;
    const TConclusao concluir = std::move(m_pendente);
    m_pendente = nullptr;
    return concluir(passo);
}

void TRodadaFila::Liberar()
{
    (void)Concluir(); // nothing of a receipt is left unwritten when the pass ends
    m_objetos.clear();
    while (!m_ordem.empty()) m_ordem.pop_back();
}

TFilaTransmissaoNFCe::TFilaTransmissaoNFCe(const QSqlDatabase& AConexao, TCallbackRetransmissao ACallback,
                                           QObject* parent)
    : QObject(parent), m_modelo(AConexao.connectionName()), FCallback(std::move(ACallback))
{
    FTimer = new QTimer(this);
    FTimer->setSingleShot(false);
    connect(FTimer, &QTimer::timeout, this, &TFilaTransmissaoNFCe::TimerTick);
}

TFilaTransmissaoNFCe::~TFilaTransmissaoNFCe()
{
    FTimer->stop();
    m_interromper = true;
    if (m_trabalhador.joinable()) m_trabalhador.join();
    if (!m_nomeLog.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nomeLog, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_nomeLog);
    }
}

void TFilaTransmissaoNFCe::DefinirTrabalhadores(int ATrabalhadores)
{
    m_trabalhadores = std::clamp(ATrabalhadores, 1, kMaxTrabalhadores);
}

void TFilaTransmissaoNFCe::DefinirCallback(TCallbackRetransmissao c)
{
    std::lock_guard lk(m_mutex);
    FCallback = std::move(c);
}

int TFilaTransmissaoNFCe::MinutosEspera(int ATentativas)
{
    switch (ATentativas) {
    case 0:
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 5;
    case 4:
        return 15;
    case 5:
        return 30;
    case 6:
        return 60;
    case 7:
        return 120;
    case 8:
        return 240;
    default:
        return 1440;
    }
}

TRodadaFila* TFilaTransmissaoNFCe::RodadaAtual()
{
    return g_rodada;
}

QString TFilaTransmissaoNFCe::NomeClasse(const std::exception& e)
{
    const char* bruto = typeid(e).name();
    int status = 0;
    char* legivel = abi::__cxa_demangle(bruto, nullptr, nullptr, &status);
    QString nome = QString::fromLatin1(status == 0 && legivel ? legivel : bruto);
    std::free(legivel);
    return nome;
}

void TFilaTransmissaoNFCe::InserirLog(const QSqlDatabase& db, unsigned int transacao, const QString& evento,
                                      const QString& mensagem, int venda, int nfce)
{
    TComandoNaTransacao(db, transacao)
        .Executar(
            QStringLiteral("INSERT INTO LOG_NFCE (CODIGO, FK_NFCE_MASTER, FK_VENDA, DATAHORA, EVENTO, MENSAGEM, "
                           "ID_TERMINAL) VALUES (GEN_ID(GEN_LOG_NFCE, 1), ?, ?, CURRENT_TIMESTAMP, ?, ?, 'FILA')"),
            {nfce >= 1 ? QVariant(nfce) : QVariant(QMetaType(QMetaType::Int)),
             venda >= 1 ? QVariant(venda) : QVariant(QMetaType(QMetaType::Int)), evento.left(20), mensagem.left(3990)});
}

void TFilaTransmissaoNFCe::GravarLog(QSqlDatabase& db, const QString& evento, const QString& mensagem, int venda,
                                     int nfce)
{
    try {
        if (!db.isOpen()) return;
        // A transaction of the row's own on the connection's attachment (the connection is the
        // queue's own), through the connection's prepared statement.
        FbConexao anexo;
        if (anexo.Adotar(db)) {
            try {
                FbTransacao t(anexo, FbTransacao::Opcoes{false, true, firebird::EsperaTrava()});
                t.Iniciar();
                InserirLog(db, *t.HandlePtr(), evento, mensagem, venda, nfce);
                t.Commit();
                return;
            } catch (const std::exception& e) {
                TLog::Aviso(kModulo, QStringLiteral("log da fila"), QString::fromUtf8(e.what()));
            }
        }
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "INSERT INTO LOG_NFCE (CODIGO, FK_NFCE_MASTER, FK_VENDA, DATAHORA, EVENTO, MENSAGEM, ID_TERMINAL) "
            "VALUES (GEN_ID(GEN_LOG_NFCE, 1), ?, ?, CURRENT_TIMESTAMP, ?, ?, 'FILA')"));
        q.addBindValue(nfce >= 1 ? QVariant(nfce) : QVariant(QMetaType(QMetaType::Int)));
        q.addBindValue(venda >= 1 ? QVariant(venda) : QVariant(QMetaType(QMetaType::Int)));
        q.addBindValue(evento.left(20));
        q.addBindValue(mensagem.left(3990));
        // The connection is the queue's own: the statement commits on its own.
        if (!q.exec()) TLog::Aviso(kModulo, QStringLiteral("log da fila"), q.lastError().text());
    } catch (...) {
        // The queue goes on without this row.
        IgnorarFalha(kModulo, QStringLiteral("log da fila: ") + evento);
    }
}

void TFilaTransmissaoNFCe::GravarLogUI(const QString& evento, const QString& mensagem)
{
    if (m_nomeLog.isEmpty()) m_nomeLog = QStringLiteral("FilaNFCe_log_") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db = QSqlDatabase::database(m_nomeLog, false);
    if (!db.isValid())
        db = abrirClone(m_modelo, m_nomeLog);
    else if (!db.isOpen())
        db.open();
    GravarLog(db, evento, mensagem);
}

void TFilaTransmissaoNFCe::Iniciar(int AIntervaloMinutos, bool ARegistrarDepois)
{
    FIntervaloMinutos = AIntervaloMinutos < 1 ? 1 : AIntervaloMinutos;
    const int primeira = qEnvironmentVariableIntValue("FISC_FILA_PRIMEIRA_MS");
    m_primeiraAntecipada = primeira > 0;
    FTimer->setInterval(m_primeiraAntecipada ? primeira : FIntervaloMinutos * 60000);
    FTimer->start();
    m_inicioPendente = true;
    if (!ARegistrarDepois) RegistrarInicio();
}

void TFilaTransmissaoNFCe::RegistrarInicio()
{
    if (!m_inicioPendente) return;
    m_inicioPendente = false;
    GravarLogUI(QStringLiteral("FILA_ON"), QStringLiteral("Timer iniciado, intervalo=%1 min").arg(FIntervaloMinutos));
}

void TFilaTransmissaoNFCe::Parar()
{
    RegistrarInicio();
    FTimer->stop();
    if (m_trabalhador.joinable()) {
        m_interromper = true;
        m_trabalhador.join();
        m_interromper = false;
    }
    GravarLogUI(QStringLiteral("FILA_OFF"), QStringLiteral("Timer parado"));
}

void TFilaTransmissaoNFCe::TimerTick()
{
    if (m_primeiraAntecipada) {
        m_primeiraAntecipada = false;
        FTimer->setInterval(FIntervaloMinutos * 60000);
    }
    ProcessarAgora();
}

void TFilaTransmissaoNFCe::ProcessarAgora()
{
    RegistrarInicio(); // the start's row before the first pass's
    GravarLogUI(QStringLiteral("TICK_INI"), QStringLiteral("Inicio da varredura da fila"));
    if (m_processando.exchange(true)) {
        GravarLogUI(QStringLiteral("TICK_SKIP"), QStringLiteral("Ja existe rodada em andamento"));
        return;
    }
    bool temCallback = false;
    {
        std::lock_guard lk(m_mutex);
        temCallback = static_cast<bool>(FCallback);
    }
    if (!temCallback) {
        m_processando = false;
        GravarLogUI(QStringLiteral("TICK_SKIP"), QStringLiteral("Callback de retransmissao nao registrado"));
        return;
    }
    // The previous worker cleared the flag as its last step: joining it returns at once.
    if (m_trabalhador.joinable()) m_trabalhador.join();
    m_trabalhador = std::thread([this] { Trabalhador(); });
}

bool TFilaTransmissaoNFCe::AguardarRodada(int ms)
{
    QElapsedTimer t;
    t.start();
    while (m_processando.load()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    if (m_trabalhador.joinable()) m_trabalhador.join();
    QCoreApplication::processEvents();
    return true;
}

TResumoRodadaFila TFilaTransmissaoNFCe::UltimaRodada() const
{
    std::lock_guard lk(m_mutex);
    return m_ultima;
}

void TFilaTransmissaoNFCe::Trabalhador()
{
    const QString nome = QStringLiteral("FilaNFCe_") + QUuid::createUuid().toString(QUuid::Id128);
    TResumoRodadaFila resumo;
    {
        QSqlDatabase db = abrirClone(m_modelo, nome);
        if (!db.isOpen()) {
            TLog::Erro(kModulo, QStringLiteral("conexao da fila"), db.lastError().text());
        } else {
            {
                TRodadaFila rodada(db);
                g_rodada = &rodada;
                resumo = ExecutarRodada(db);
                rodada.Liberar();
                g_rodada = nullptr;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    {
        std::lock_guard lk(m_mutex);
        m_ultima = resumo;
    }
    if (resumo.executada) {
        QMetaObject::invokeMethod(
            this, [this, resumo] { emit RodadaConcluida(resumo.candidatos, resumo.despachados, resumo.aguardando); },
            Qt::QueuedConnection);
    }
    m_processando = false;
}

bool TFilaTransmissaoNFCe::FilaLigada(QSqlDatabase& db)
{
    // On when CONFIG has no row or cannot be read; a null value counts as "S".
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT AUTO_RETRY_NFCE FROM CONFIG")) || !q.next()) return true;
    const QVariant v = q.value(0);
    if (v.isNull()) return true;
    return v.toString().trimmed().toUpper() == QLatin1String("S");
}

int TFilaTransmissaoNFCe::TrabalhadoresConfigurados(const QSqlDatabase& db, int padrao)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT NFCE_FILA_TRABALHADORES FROM CONFIG")) || !q.next()) return padrao;
    const QVariant v = q.value(0);
    if (v.isNull()) return padrao;
    return std::clamp(v.toInt(), 1, kMaxTrabalhadores);
}

TResumoRodadaFila TFilaTransmissaoNFCe::ExecutarRodada(QSqlDatabase& db)
{
    TResumoRodadaFila r;
    if (!FilaLigada(db)) {
        GravarLog(db, QStringLiteral("TICK_SKIP"), QStringLiteral("CONFIG.AUTO_RETRY_NFCE=N"));
        return r;
    }
    r.executada = true;
    TCallbackRetransmissao callback;
    {
        std::lock_guard lk(m_mutex);
        callback = FCallback;
    }
    try {
        std::vector<Pendente> pendentes;
        {
            // The minutes since the last attempt come from the database's own clock, the one
            // that wrote ULTIMA_TENTATIVA. A receipt still "O" that was never tried and has no
            // document yet is one a counter is issuing right now (the counter stores the document
            // with its claim): claiming it here would find nothing to send, record an attempt and
            // keep that counter from sending it for a minute, leaving it without its document.
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT CODIGO, FK_VENDA, COALESCE(TENTATIVAS_TRANSMISSAO, 0), "
                                       "DATEDIFF(SECOND FROM ULTIMA_TENTATIVA TO CURRENT_TIMESTAMP) / 60 "
                                       "FROM NFCE_MASTER "
                                       "WHERE SITUACAO IN ('G', 'R', 'O') AND COALESCE(ABERTO, 'S') <> 'N' "
                                       "AND NOT (SITUACAO = 'O' AND XML IS NULL AND ULTIMA_TENTATIVA IS NULL) "
                                       "ORDER BY DATA_EMISSAO, NUMERO")))
                throw EFilaBanco(q.lastError());
            while (q.next()) {
                Pendente p;
                p.codigo = q.value(0).toInt();
                p.venda = q.value(1).toInt();
                p.tentativas = q.value(2).toInt();
                p.semTentativa = q.value(3).isNull();
                p.minutos = q.value(3).toLongLong();
                pendentes.push_back(p);
            }
            if (q.lastError().isValid()) throw EFilaBanco(q.lastError());
        }
        // Each worker takes the next receipt of the list; the first works on this thread.
        std::atomic<size_t> proximo{0};
        std::atomic<int> candidatos{0}, despachados{0}, aguardando{0};
        std::atomic<bool> parada{false};
        const auto trabalhar = [&](QSqlDatabase& conexao) {
            for (;;) {
                if (m_interromper.load()) {
                    if (!parada.exchange(true))
                        GravarLog(conexao, QStringLiteral("TICK_PARADA"),
                                  QStringLiteral("Fila parada durante a varredura"));
                    return;
                }
                const size_t i = proximo++;
                if (i >= pendentes.size()) return;
                const Pendente& p = pendentes[i];
                ++candidatos;
                if (!p.semTentativa && p.minutos < MinutosEspera(p.tentativas)) {
                    ++aguardando;
                    continue;
                }
                ++despachados;
                const QString tentativa = QString::number(p.tentativas + 1);
                bool ok = false;
                std::vector<std::pair<QString, QString>> linhas; // this receipt's rows: event, message
                try {
                    ok = callback(p.venda, p.codigo);
                } catch (const std::exception& e) {
                    linhas.emplace_back(QStringLiteral("RETRY_FAIL"), QStringLiteral("Excecao no callback: ") +
                                                                          NomeClasse(e) + QStringLiteral(": ") +
                                                                          QString::fromUtf8(e.what()));
                    ok = false;
                } catch (...) {
                    linhas.emplace_back(QStringLiteral("RETRY_FAIL"),
                                        QStringLiteral("Excecao no callback: (desconhecida)"));
                    ok = false;
                }
                if (ok)
                    linhas.emplace_back(QStringLiteral("RETRY_OK"),
                                        QStringLiteral("Callback retornou True (tentativa=%1)").arg(tentativa));
                else
                    linhas.emplace_back(QStringLiteral("RETRY_FAIL"),
                                        QStringLiteral("Callback retornou False (tentativa=%1)").arg(tentativa));
                // With the receipt's outcome when the service left it open, else on their own.
                TRodadaFila* rodada = RodadaAtual();
                const bool juntas = rodada && rodada->Concluir([&](unsigned int transacao) {
                    for (const auto& l : linhas) InserirLog(conexao, transacao, l.first, l.second, p.venda, p.codigo);
                });
                if (!juntas)
                    for (const auto& l : linhas) GravarLog(conexao, l.first, l.second, p.venda, p.codigo);
            }
        };
        const int definidos = m_trabalhadores.load();
        r.trabalhadores = definidos > 0 ? definidos : TrabalhadoresConfigurados(db);
        const size_t extras = std::min<size_t>(size_t(r.trabalhadores - 1), pendentes.size() > 0 ? pendentes.size() - 1 : 0);
        std::vector<std::thread> outros;
        for (size_t k = 0; k < extras; ++k)
            outros.emplace_back([&] {
                // A worker of its own: its connection and its pass, as this thread's.
                const QString nome = QStringLiteral("FilaNFCe_") + QUuid::createUuid().toString(QUuid::Id128);
                {
                    QSqlDatabase conexao = abrirClone(m_modelo, nome);
                    if (!conexao.isOpen()) {
                        TLog::Erro(kModulo, QStringLiteral("conexao da fila"), conexao.lastError().text());
                    } else {
                        TRodadaFila rodada(conexao);
                        g_rodada = &rodada;
                        try {
                            trabalhar(conexao);
                        } catch (...) {
                            IgnorarFalha(kModulo, QStringLiteral("trabalhador da fila"));
                        }
                        rodada.Liberar();
                        g_rodada = nullptr;
                    }
                    conexao.close();
                }
                QSqlDatabase::removeDatabase(nome);
            });
        trabalhar(db);
        for (std::thread& t : outros) t.join();
        r.candidatos = candidatos.load();
        r.despachados = despachados.load();
        r.aguardando = aguardando.load();
        GravarLog(db, QStringLiteral("TICK_FIM"),
                  QStringLiteral("cand=%1 disp=%2 aguard=%3").arg(r.candidatos).arg(r.despachados).arg(r.aguardando));
    } catch (const std::exception& e) {
        GravarLog(db, QStringLiteral("TICK_FIM"),
                  QStringLiteral("Excecao na consulta: ") + NomeClasse(e) + QStringLiteral(": ") +
                      QString::fromUtf8(e.what()));
    }
    return r;
}
