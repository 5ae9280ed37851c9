/*
 * Runs a timer-driven queue that sends pending receipts again, one pass at a time, on a background
 * thread. A tick or a forced call goes through ProcessarAgora, which starts Trabalhador; that
 * opens a cloned connection and lets ExecutarRodada read the pending receipts and share them among
 * workers through an atomic index. A worker overlaps its receipts: while one request is out on its
 * Remetente, the next receipt is prepared or the answered one concluded. TRodadaFila holds a
 * worker's deferred writes, so that the queue's log rows can join the receipt's own transaction.
 */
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
#include <condition_variable>
#include <cxxabi.h>
#include <exception>
#include <utility>
#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace {

// One pointer per thread: each worker finds its own pass through RodadaAtual, and any thread
// outside a pass gets null.
thread_local TRodadaFila* g_rodada = nullptr;

const QString kModulo = QStringLiteral("FilaNFCe");

// A failure of the queue's own statements, reported in its "TICK_FIM" row.
class EFilaBanco : public ErroBanco
{
public:
    explicit EFilaBanco(const QSqlError& e) : ErroBanco(e) {}
};

// One row of the pass's list, read once before the workers start; they only read it afterwards, so
// it needs no lock.
struct Pendente
{
    int codigo = 0;
    int venda = 0;
    int tentativas = 0;
    // Kept apart from `minutos`, because a null time reads as 0 minutes and would look like an
    // attempt made just now.
    bool semTentativa = true; // ULTIMA_TENTATIVA is null
    qint64 minutos = 0;       // whole minutes since the last attempt, by the database's clock
};

// A callback in one piece: the receipt is settled when prepared.
class ReciboDoCallback : public IReciboDaFila
{
public:
    explicit ReciboDoCallback(bool ok) : m_ok(ok) {}
    bool TemEnvio() const override { return false; }
    void IniciarEnvio() override {}
    void Enviar() override {}
    bool Concluir() override { return m_ok; }
    void Liberar() override {}

private:
    bool m_ok;
};

TPreparoRetransmissao emEtapas(TCallbackRetransmissao callback)
{
    // An empty callback must stay an empty preparer: wrapped in the lambda it would pass
    // ProcessarAgora's test for a registered callback.
    if (!callback) return {};
    return [callback = std::move(callback)](int venda, int nfce) -> std::unique_ptr<IReciboDaFila> {
        // The callback does its whole work here, during preparation, so such receipts are never
        // overlapped with a request.
        return std::make_unique<ReciboDoCallback>(callback(venda, nfce));
    };
}

// The thread a worker's requests go out on, one at a time: Enviar hands it a receipt whose
// request it sends, Aguardar waits for the answer. The receipt is the worker's again once
// Aguardar returns (the lock orders what either thread did to it).
class Remetente
{
public:
    Remetente() = default;
    Remetente(const Remetente&) = delete;
    Remetente& operator=(const Remetente&) = delete;
    ~Remetente()
    {
        (void)Aguardar();
        {
            std::lock_guard lk(m_mutex);
            m_fim = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    // Call it only when no request is out, that is after Aguardar: there is one slot, and a second
    // call would overwrite it. The receipt must live until Aguardar returns.
    void Enviar(IReciboDaFila& recibo)
    {
        std::lock_guard lk(m_mutex);
        // The thread is made at the first request, so a worker with nothing to send creates none.
        // It waits for the lock held here before it looks at the slot.
        if (!m_thread.joinable()) m_thread = std::thread([this] { Laco(); });
        m_recibo = &recibo;
        m_erro = nullptr;
        // Set here and not by the thread, so that an Aguardar called at once cannot return before
        // the thread has even woken.
        m_ocupado = true;
        m_cv.notify_all();
    }
    // Waits until no request is out; what the last one raised, if anything.
    std::exception_ptr Aguardar()
    {
        std::unique_lock lk(m_mutex);
        m_cv.wait(lk, [this] { return !m_ocupado; });
        // Takes the error out, so the same failure is not reported again for a later receipt.
        return std::exchange(m_erro, nullptr);
    }

private:
    void Laco()
    {
        std::unique_lock lk(m_mutex);
        for (;;) {
            m_cv.wait(lk, [this] { return m_fim || m_recibo; });
            // Woken without a receipt means the end was asked for; a receipt still in the slot is
            // sent first.
            if (!m_recibo) return;
            IReciboDaFila* recibo = std::exchange(m_recibo, nullptr);
            // The lock is not held during the request, which may take long; the owner waits on the
            // condition meanwhile.
            lk.unlock();
            std::exception_ptr erro;
            try {
                recibo->Enviar();
            } catch (...) {
                // An exception leaving a std::thread would end the program, so it is carried to
                // the worker through Aguardar.
                erro = std::current_exception();
            }
            lk.lock();
            m_erro = erro;
            m_ocupado = false;
            m_cv.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    IReciboDaFila* m_recibo = nullptr;
    std::exception_ptr m_erro;
    bool m_ocupado = false;
    bool m_fim = false;
    std::thread m_thread;
};

// Clones by connection name, because a Qt connection may be used only by the thread that made it.
// The result of the opening is not returned: callers look at isOpen.
QSqlDatabase abrirClone(const QString& modelo, const QString& nome)
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(modelo, nome);
    // Numeric columns come as text instead of passing through a double, which could round them.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    db.open();
    return db;
}

} // namespace

// Keeps the last step of a receipt's writes open, so that the queue can add its log rows to the
// same transaction. At most one conclusion is pending: an earlier one is written before the new
// one takes its place.
void TRodadaFila::Adiar(TConclusao concluir)
{
    if (m_pendente) (void)Concluir(); // its own rows only: a step of the caller's goes with the new one
    m_pendente = std::move(concluir);
}

// Runs the pending conclusion with the caller's extra step. False means that nothing was pending
// or that the conclusion itself answered false; the caller must then write its rows another way.
bool TRodadaFila::Concluir(const TPassoTransacao& passo)
{
    if (!m_pendente) return false;
    const TConclusao concluir = std::move(m_pendente);
    // Cleared before the call, so that a conclusion that comes back to this object does not find
    // itself pending and run twice.
    m_pendente = nullptr;
    return concluir(passo);
}

void TRodadaFila::Liberar()
{
    (void)Concluir(); // nothing of a receipt is left unwritten when the pass ends
    // The pending writes above may still need these objects, so they are dropped only now; the
    // entries of m_ordem then go one by one, the last added first.
    m_objetos.clear();
    while (!m_ordem.empty()) m_ordem.pop_back();
}

TFilaTransmissaoNFCe::TFilaTransmissaoNFCe(const QSqlDatabase& AConexao, TCallbackRetransmissao ACallback,
                                           QObject* parent)
    : TFilaTransmissaoNFCe(AConexao, emEtapas(std::move(ACallback)), parent)
{}

TFilaTransmissaoNFCe::TFilaTransmissaoNFCe(const QSqlDatabase& AConexao, TPreparoRetransmissao APreparo,
                                           QObject* parent)
    : QObject(parent), m_modelo(AConexao.connectionName()), FPreparo(std::move(APreparo))
{
    // The timer belongs to this object's thread, so ticks and the log connection of GravarLogUI
    // stay on it.
    FTimer = new QTimer(this);
    FTimer->setSingleShot(false);
    connect(FTimer, &QTimer::timeout, this, &TFilaTransmissaoNFCe::TimerTick);
}

// The timer stops first so that no new pass begins; then the running one is asked to stop and
// joined, because its threads use this object's members.
TFilaTransmissaoNFCe::~TFilaTransmissaoNFCe()
{
    FTimer->stop();
    m_interromper = true;
    if (m_trabalhador.joinable()) m_trabalhador.join();
    if (!m_nomeLog.isEmpty()) {
        {
            // The handle must be gone before removeDatabase, hence the inner block: Qt warns about
            // a connection still in use.
            QSqlDatabase db = QSqlDatabase::database(m_nomeLog, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_nomeLog);
    }
}

void TFilaTransmissaoNFCe::DefinirTrabalhadores(int ATrabalhadores)
{
    // A number set here wins over CONFIG, which is read only while m_trabalhadores is not
    // positive. A 0 becomes 1, so it does not bring CONFIG back.
    m_trabalhadores = std::clamp(ATrabalhadores, 1, kMaxTrabalhadores);
}

void TFilaTransmissaoNFCe::DefinirCallback(TCallbackRetransmissao c)
{
    DefinirCallback(emEtapas(std::move(c)));
}

void TFilaTransmissaoNFCe::DefinirCallback(TPreparoRetransmissao p)
{
    // A running pass works on its own copy of the preparer, so the new one counts from the next
    // pass on.
    std::lock_guard lk(m_mutex);
    FPreparo = std::move(p);
}

// Minutes a receipt waits after its last attempt, by the attempts already recorded. With 3
// attempts it waits 5 minutes; from 9 on, one day (1440).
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
    // Turns the compiler's name into the readable one, for example "std::runtime_error". The
    // buffer comes from malloc, so it is freed with std::free, which accepts null; on failure the
    // raw name is used.
    char* legivel = abi::__cxa_demangle(bruto, nullptr, nullptr, &status);
    QString nome = QString::fromLatin1(status == 0 && legivel ? legivel : bruto);
    std::free(legivel);
    return nome;
}

// Inserts one log row in the transaction given and leaves the commit to its owner. Ids below 1 are
// stored as null, and the texts are cut to 20 and 3990 characters.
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

// Writes one row that is committed by itself. It tries a transaction of its own on the
// connection's attachment and falls back to a plain Qt statement when the attachment cannot be
// adopted or the first way raises. No exception leaves it, so a lost log row never stops a pass.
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
                // Only noted: control goes on to the Qt statement below, which tries the row
                // again.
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
    // The log connection is made at the first row and kept under a unique name, so that two queues
    // in one program do not share it.
    if (m_nomeLog.isEmpty()) m_nomeLog = QStringLiteral("FilaNFCe_log_") + QUuid::createUuid().toString(QUuid::Id128);
    // The false keeps Qt from opening the connection here; the cases of a missing and of a closed
    // one are told apart below.
    QSqlDatabase db = QSqlDatabase::database(m_nomeLog, false);
    if (!db.isValid())
        db = abrirClone(m_modelo, m_nomeLog);
    else if (!db.isOpen())
        db.open();
    GravarLog(db, evento, mensagem);
}

void TFilaTransmissaoNFCe::Iniciar(int AIntervaloMinutos, bool ARegistrarDepois)
{
    // An interval below 1 becomes 1 minute, since a zero interval would make the timer fire
    // without pause.
    FIntervaloMinutos = AIntervaloMinutos < 1 ? 1 : AIntervaloMinutos;
    // Unset or not a number gives 0, which means no early first tick. With 500, the first tick
    // comes after half a second and TimerTick then sets the normal interval.
    const int primeira = qEnvironmentVariableIntValue("FISC_FILA_PRIMEIRA_MS");
    m_primeiraAntecipada = primeira > 0;
    FTimer->setInterval(m_primeiraAntecipada ? primeira : FIntervaloMinutos * 60000);
    FTimer->start();
    m_inicioPendente = true;
    if (!ARegistrarDepois) RegistrarInicio();
}

void TFilaTransmissaoNFCe::RegistrarInicio()
{
    // Makes the call repeatable: each start gets one row, whichever of the window, the first pass
    // or the stop comes first.
    if (!m_inicioPendente) return;
    m_inicioPendente = false;
    GravarLogUI(QStringLiteral("FILA_ON"), QStringLiteral("Timer iniciado, intervalo=%1 min").arg(FIntervaloMinutos));
}

void TFilaTransmissaoNFCe::Parar()
{
    // A start still unrecorded is written first, so that the log never shows FILA_OFF without its
    // FILA_ON.
    RegistrarInicio();
    FTimer->stop();
    if (m_trabalhador.joinable()) {
        // Workers look at this flag between receipts, so the call blocks until requests already
        // out are answered and concluded.
        m_interromper = true;
        m_trabalhador.join();
        // Lowered again after the join; left raised, it would stop every pass of a later start at
        // its first receipt.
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
    // Tests and takes the flag in one operation. From here on each path must clear it: the worker
    // as its last step, or the return below when no worker is started.
    if (m_processando.exchange(true)) {
        GravarLogUI(QStringLiteral("TICK_SKIP"), QStringLiteral("Ja existe rodada em andamento"));
        return;
    }
    bool temCallback = false;
    {
        std::lock_guard lk(m_mutex);
        temCallback = static_cast<bool>(FPreparo);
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

// Waits while handling events, so the owner's thread stays responsive. False means the pass was
// still running after `ms` milliseconds; it is not stopped.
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
    // Delivers RodadaConcluida, which the worker queued before it cleared the flag.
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
        // The block lets the connection's handles go before removeDatabase, and the pass releases
        // its objects before the connection closes.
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
        // The signal is queued to the object's thread, so its receivers there do not run on the
        // worker.
        QMetaObject::invokeMethod(
            this, [this, resumo] { emit RodadaConcluida(resumo.candidatos, resumo.despachados, resumo.aguardando); },
            Qt::QueuedConnection);
    }
    // Must stay last: once it is false, AguardarRodada and ProcessarAgora take the summary as
    // stored and join this thread.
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
    // Keeps the stored number in range; 0, or a text that is no number, counts as 1.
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
    TPreparoRetransmissao preparo;
    {
        std::lock_guard lk(m_mutex);
        // Copied under the lock, so that DefinirCallback may replace the preparer while the
        // workers use this one.
        preparo = FPreparo;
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
            // Seconds divided by 60 drop the rest: 299 seconds are 4 minutes, and a receipt that
            // must wait 5 is not due yet. The oldest receipts come first.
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
            // next() also answers false on an error, so without this test a broken read would pass
            // for a shorter list.
            if (q.lastError().isValid()) throw EFilaBanco(q.lastError());
        }
        // Each worker takes the next receipt of the list; the first works on this thread.
        std::atomic<size_t> proximo{0};
        std::atomic<int> candidatos{0}, despachados{0}, aguardando{0};
        std::atomic<bool> parada{false};
        const auto pararAgora = [&](QSqlDatabase& conexao) {
            // Whichever worker sees the stop first writes the row; the others find the flag
            // already set.
            if (!parada.exchange(true))
                GravarLog(conexao, QStringLiteral("TICK_PARADA"), QStringLiteral("Fila parada durante a varredura"));
        };
        // A receipt in this worker's hands, between its steps.
        struct EmMaos
        {
            const Pendente* p = nullptr;
            int vaga = 0;
            std::unique_ptr<IReciboDaFila> recibo;
            std::vector<std::pair<QString, QString>> linhas; // the queue's rows of it: event, message
            bool falhou = false;                             // a step raised: no further step
        };
        // Turns a raised step into a log row and marks the receipt, so that `concluir` skips its
        // Concluir and counts it as failed.
        const auto excecao = [](EmMaos& e, const std::exception_ptr& x) {
            e.falhou = true;
            try {
                std::rethrow_exception(x);
            } catch (const std::exception& ex) {
                e.linhas.emplace_back(QStringLiteral("RETRY_FAIL"), QStringLiteral("Excecao no callback: ") +
                                                                        NomeClasse(ex) + QStringLiteral(": ") +
                                                                        QString::fromUtf8(ex.what()));
            } catch (...) {
                e.linhas.emplace_back(QStringLiteral("RETRY_FAIL"),
                                      QStringLiteral("Excecao no callback: (desconhecida)"));
            }
        };
        const auto trabalhar = [&](QSqlDatabase& conexao) {
            TRodadaFila& rodada = *RodadaAtual();
            // The receipt whose request went out (declared before the sending thread, which is done
            // with it before it goes), and whether its answer is still to come.
            std::unique_ptr<EmMaos> emVoo;
            bool enviando = false;
            std::exception_ptr erroEnvio;
            Remetente remetente;
            // May be called twice for one request: through the pass's hook during a preparation,
            // and again by the main loop. The second call returns at once, so the error kept by
            // the first is not lost.
            const auto aguardarResposta = [&] {
                if (!enviando) return;
                erroEnvio = remetente.Aguardar();
                enviando = false;
            };
            rodada.m_aguardarRequisicao = aguardarResposta;
            // Clears the hook even when an exception leaves the worker; it refers to locals that
            // end with this scope.
            struct Restaura
            {
                TRodadaFila& r;
                ~Restaura()
                {
                    r.m_aguardarRequisicao = nullptr;
                    r.m_vaga = 0;
                }
            } restaura{rodada};
            const auto concluir = [&](EmMaos& e) {
                bool ok = false;
                if (!e.falhou && e.recibo) {
                    // The slot must be the receipt's own again, because the preparation of another
                    // receipt may have changed it since.
                    rodada.m_vaga = e.vaga;
                    try {
                        ok = e.recibo->Concluir();
                    } catch (...) {
                        excecao(e, std::current_exception());
                        ok = false;
                    }
                }
                // Done with it: a receipt dropped after a failed step leaves its writes pending now,
                // so that they join the queue's rows below.
                e.recibo.reset();
                const QString tentativa = QString::number(e.p->tentativas + 1);
                if (ok)
                    e.linhas.emplace_back(QStringLiteral("RETRY_OK"),
                                          QStringLiteral("Callback retornou True (tentativa=%1)").arg(tentativa));
                else
                    e.linhas.emplace_back(QStringLiteral("RETRY_FAIL"),
                                          QStringLiteral("Callback retornou False (tentativa=%1)").arg(tentativa));
                // With the receipt's outcome when the service left it open, else on their own.
                const bool juntas = rodada.Concluir([&](unsigned int transacao) {
                    for (const auto& l : e.linhas)
                        InserirLog(conexao, transacao, l.first, l.second, e.p->venda, e.p->codigo);
                });
                if (!juntas)
                    for (const auto& l : e.linhas) GravarLog(conexao, l.first, l.second, e.p->venda, e.p->codigo);
            };
            bool fim = false;
            for (;;) {
                // The next receipt prepared while the request out waits for its answer; one
                // settled without a request is concluded at once.
                std::unique_ptr<EmMaos> pronta;
                while (!pronta && !fim) {
                    if (m_interromper.load()) {
                        pararAgora(conexao);
                        fim = true;
                        break;
                    }
                    // Atomic, so no two workers get the same receipt. A worker held up by a slow
                    // answer simply takes fewer.
                    const size_t i = proximo++;
                    if (i >= pendentes.size()) {
                        fim = true;
                        break;
                    }
                    const Pendente& p = pendentes[i];
                    ++candidatos;
                    // After 4 attempts the wait is 15 minutes: at 14 the receipt is left for a
                    // later pass, at 15 it goes. One never tried does not wait.
                    if (!p.semTentativa && p.minutos < MinutosEspera(p.tentativas)) {
                        ++aguardando;
                        continue;
                    }
                    ++despachados;
                    auto e = std::make_unique<EmMaos>();
                    e->p = &p;
                    // Two slots are enough, as at most one request is out while another receipt is
                    // prepared. With slot 0 in flight the next takes 1, and the one after it takes
                    // 0 again.
                    e->vaga = emVoo ? 1 - emVoo->vaga : 0;
                    rodada.m_vaga = e->vaga;
                    try {
                        e->recibo = preparo(p.venda, p.codigo);
                    } catch (...) {
                        excecao(*e, std::current_exception());
                    }
                    // A null receipt from the preparer also goes to `concluir`, where it is
                    // recorded as a failed attempt.
                    if (!e->falhou && e->recibo && e->recibo->TemEnvio())
                        pronta = std::move(e);
                    else
                        concluir(*e);
                }
                // The answer of the request out.
                std::unique_ptr<EmMaos> respondida;
                if (emVoo) {
                    aguardarResposta();
                    if (erroEnvio) excecao(*emVoo, std::exchange(erroEnvio, nullptr));
                    // Moved out, so that the next request can leave before this answer is stored.
                    respondida = std::move(emVoo);
                }
                // The next request, unless the queue was stopped meanwhile: the receipt prepared is
                // then released, as if the pass had not come to it (the stop's row follows the
                // answered receipt's).
                bool parou = false;
                if (pronta) {
                    rodada.m_vaga = pronta->vaga;
                    if (m_interromper.load()) {
                        try {
                            pronta->recibo->Liberar();
                        } catch (...) {
                            IgnorarFalha(kModulo, QStringLiteral("recibo preparado e liberado"));
                        }
                        (void)rodada.Concluir();
                        // The released receipt leaves the totals as if it had never been taken;
                        // the next pass reads it again.
                        --candidatos;
                        --despachados;
                        parou = true;
                        fim = true;
                    } else {
                        bool iniciado = true;
                        try {
                            // Runs on this thread, right before the request is handed over; if it
                            // raises, nothing is sent and the receipt is concluded as failed.
                            pronta->recibo->IniciarEnvio();
                        } catch (...) {
                            excecao(*pronta, std::current_exception());
                            iniciado = false;
                        }
                        if (iniciado) {
                            emVoo = std::move(pronta);
                            remetente.Enviar(*emVoo->recibo);
                            enviando = true;
                        } else {
                            concluir(*pronta);
                        }
                    }
                }
                // The receipt answered concluded while the next one's request is out.
                if (respondida) concluir(*respondida);
                if (parou) pararAgora(conexao);
                // The last request needs one more turn: nothing new is prepared then, and only its
                // answer is awaited and concluded.
                if (fim && !emVoo) break;
            }
        };
        const int definidos = m_trabalhadores.load();
        r.trabalhadores = definidos > 0 ? definidos : TrabalhadoresConfigurados(db);
        // No more threads than receipts, this one included: 4 workers with 2 receipts give 1
        // extra. The test for an empty list keeps the unsigned subtraction from wrapping.
        const size_t extras = std::min<size_t>(size_t(r.trabalhadores - 1), pendentes.size() > 0 ? pendentes.size() - 1 : 0);
        std::vector<std::thread> outros;
        for (size_t k = 0; k < extras; ++k)
            outros.emplace_back([&] {
                // A worker of its own: its connection and its pass, as this thread's.
                const QString nome = QStringLiteral("FilaNFCe_") + QUuid::createUuid().toString(QUuid::Id128);
                {
                    QSqlDatabase conexao = abrirClone(m_modelo, nome);
                    if (!conexao.isOpen()) {
                        // This worker just ends; the others take the whole list, since no receipt
                        // was reserved for it.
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
        // Joined before the totals are read and before the shared locals the threads refer to go
        // away.
        for (std::thread& t : outros) t.join();
        r.candidatos = candidatos.load();
        r.despachados = despachados.load();
        r.aguardando = aguardando.load();
        GravarLog(db, QStringLiteral("TICK_FIM"),
                  QStringLiteral("cand=%1 disp=%2 aguard=%3").arg(r.candidatos).arg(r.despachados).arg(r.aguardando));
    } catch (const std::exception& e) {
        // A failure closes the pass with the same event, its message carrying the error instead of
        // the totals.
        GravarLog(db, QStringLiteral("TICK_FIM"),
                  QStringLiteral("Excecao na consulta: ") + NomeClasse(e) + QStringLiteral(": ") +
                      QString::fromUtf8(e.what()));
    }
    return r;
}
