#pragma once
// The back office's retransmission queue of consumer receipts. A user-interface timer starts
// each pass; the pass itself runs on a worker thread with a database connection of its own, so
// the window stays responsive while a receipt waits on the tax authority, and every statement
// of the pass commits on that connection only (never the window's pending work).
//
// A pass re-reads NFCE_MASTER: pending receipts ("G", "R", "O", not paused by ABERTO "N")
// whose last attempt is older than the wait their attempt count asks for are handed one by one
// to the callback, which retransmits them (by one worker, or by several at once when so set). The
// wait is computed by the database against its own CURRENT_TIMESTAMP, the same clock that wrote
// ULTIMA_TENTATIVA. Every step leaves a LOG_NFCE row with terminal "FILA", written on the pass's
// own connection; the row of a receipt's retry goes in the same transaction as that receipt's
// outcome when the service left it open (TRodadaFila::Adiar).
//
// A callback in steps (TPreparoRetransmissao, IReciboDaFila) lets each worker keep one receipt's
// request out to the authority while it concludes the receipt before it and prepares the one
// after: the worker prepares a receipt (claim, document, checks) on its thread, hands the request
// to a sending thread of its own, and meanwhile concludes the receipt whose answer came and
// prepares the next. A worker's next request goes out only once the answer of its last one is in;
// a request a preparation needs of its own waits for it too (TRodadaFila::AguardarRequisicao).
// The two receipts a worker holds at once each have objects of their own: the callback keys
// them by TRodadaFila::Vaga(). Once the queue is stopped no request goes out; a receipt prepared
// and not sent is released (Liberar) and not counted in the pass.
#include "pos/nfce/retransmissao/RetransmissaoNFCe.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QTimer;

// Called once per due receipt (sale code, receipt code), on the queue's worker thread; true when
// the receipt is now authorised.
using TCallbackRetransmissao = std::function<bool(int AFkVenda, int AFkNfceMaster)>;
// Called once per due receipt on the worker thread, in steps: the receipt prepared, its steps.
using TPreparoRetransmissao = std::function<std::unique_ptr<IReciboDaFila>(int AFkVenda, int AFkNfceMaster)>;

// The pass running on the calling thread: its connection and the objects the callback keeps for
// the rest of the pass (an engine, a service on this connection). Those objects are released
// when the pass ends, newest first, before the connection is closed.
class TRodadaFila
{
public:
    explicit TRodadaFila(const QSqlDatabase& conexao) : m_conexao(conexao) {}
    ~TRodadaFila() { Liberar(); }
    TRodadaFila(const TRodadaFila&) = delete;
    TRodadaFila& operator=(const TRodadaFila&) = delete;

    QSqlDatabase Conexao() const { return m_conexao; }
    // The object kept under `nome`, made by `criar` on first use (a failing `criar` keeps nothing).
    template <typename T>
    T& Objeto(const char* nome, const std::function<std::unique_ptr<T>()>& criar)
    {
        auto it = m_objetos.find(nome);
        if (it == m_objetos.end()) {
            std::unique_ptr<T> novo = criar();
            std::shared_ptr<T> s(std::move(novo));
            m_ordem.push_back(s);
            it = m_objetos.emplace(nome, s).first;
        }
        return *static_cast<T*>(it->second.get());
    }
    bool Tem(const char* nome) const { return m_objetos.count(nome) > 0; }
    // Concludes the pending outcome (below), then releases the objects.
    void Liberar();

    // The writes of the receipt in hand, left open by the one who made them (the service, after
    // the answer) so that the queue's own rows of that receipt join them in one transaction on this
    // connection. A step gets the client's handle of that transaction and raises ErroBanco.
    using TPassoTransacao = std::function<void(unsigned int transacao)>;
    // `concluir` writes the pending work with the step (if any) and commits; true when the step's
    // rows went in with it. A pending conclusion not concluded yet is concluded first.
    using TConclusao = std::function<bool(const TPassoTransacao& passo)>;
    void Adiar(TConclusao concluir);
    // Writes the pending work now, `passo` inside its transaction: false when nothing was pending
    // or the step's rows could not go with it (the caller writes them itself). The queue concludes
    // each receipt as it is done with it (with a callback in one piece, before the next claim; in
    // steps, while the next receipt's request is out), and always before the pass ends.
    bool Concluir(const TPassoTransacao& passo = {});
    bool TemPendente() const { return static_cast<bool>(m_pendente); }

    // The worker's request still out to the authority, if any, answered: a receipt being prepared
    // calls it before a request of its own, so that its worker has one request out at a time.
    void AguardarRequisicao()
    {
        if (m_aguardarRequisicao) m_aguardarRequisicao();
    }
    // 0 or 1: the place of the receipt the worker is working on now among the two it may hold
    // (one whose request is out, one it prepares or concludes). Objects a receipt keeps while its
    // request is out are the place's own.
    int Vaga() const { return m_vaga; }

private:
    friend class TFilaTransmissaoNFCe;
    TConclusao m_pendente;
    std::function<void()> m_aguardarRequisicao;
    int m_vaga = 0;
    QSqlDatabase m_conexao;
    std::map<std::string, std::shared_ptr<void>> m_objetos;
    std::vector<std::shared_ptr<void>> m_ordem;
};

// Counters of one pass.
struct TResumoRodadaFila
{
    int candidatos = 0;
    int despachados = 0;
    int aguardando = 0;
    int trabalhadores = 0;  // workers the pass ran with
    bool executada = false; // false: the pass was skipped (switch off, no connection)
};

class TFilaTransmissaoNFCe : public QObject
{
    Q_OBJECT
public:
    // `AConexao`: a connection of this (user-interface) thread; the queue clones its settings
    // for the worker's connection and for its own log rows, and never writes through it.
    TFilaTransmissaoNFCe(const QSqlDatabase& AConexao, TCallbackRetransmissao ACallback, QObject* parent = nullptr);
    // The callback in steps (see above).
    TFilaTransmissaoNFCe(const QSqlDatabase& AConexao, TPreparoRetransmissao APreparo, QObject* parent = nullptr);
    // Stops the timer and waits for a running pass.
    ~TFilaTransmissaoNFCe() override;

    // Starts the timer (at least 1 minute); the first pass comes one interval later, or after
    // FISC_FILA_PRIMEIRA_MS milliseconds when that test-only environment value is set. The start
    // is logged ("FILA_ON") at once, or with `ARegistrarDepois` when RegistrarInicio is called
    // (or at Parar, whichever comes first): a program's start-up then opens the log's connection
    // only after its first window is on screen.
    void Iniciar(int AIntervaloMinutos, bool ARegistrarDepois = false);
    // Writes the pending "FILA_ON" row of an Iniciar(..., true); nothing when none is pending.
    void RegistrarInicio();
    // Stops the timer. A running pass dispatches no further receipt; the one in the hands of the
    // callback finishes, and Parar returns once the pass has ended.
    void Parar();
    // One pass now, on the worker thread (returns at once). Skipped with "TICK_SKIP" while a
    // pass runs or when no callback is set.
    void ProcessarAgora();

    bool Processando() const { return m_processando.load(); }
    // Receipts of a pass sent at the same time (1 by default, at most kMaxTrabalhadores): each
    // further worker is a thread with a connection and a pass (TRodadaFila) of its own, taking
    // the next due receipt of the pass; the claim keeps any receipt to one of them. Each pass
    // reads the shop's setting CONFIG.NFCE_FILA_TRABALHADORES (null, no row or no such column:
    // 1); a number given here instead takes the setting's place for this queue. Takes effect at
    // the next pass.
    static constexpr int kMaxTrabalhadores = 8;
    void DefinirTrabalhadores(int ATrabalhadores);
    // The setting as a pass reads it: `padrao` when it is null, missing or unreadable, else
    // clamped to 1..kMaxTrabalhadores.
    static int TrabalhadoresConfigurados(const QSqlDatabase& db, int padrao = 1);
    int Trabalhadores() const { return m_trabalhadores.load(); }
    int IntervaloMinutos() const { return FIntervaloMinutos; }
    QTimer* Timer() const { return FTimer; }
    void DefinirCallback(TCallbackRetransmissao c);
    void DefinirCallback(TPreparoRetransmissao p);
    // Waits (processing this thread's events) until no pass runs; false when `ms` ran out.
    [[nodiscard]] bool AguardarRodada(int ms);
    // Counters of the last pass that ended.
    TResumoRodadaFila UltimaRodada() const;

    // Minutes a receipt with so many attempts waits after its last attempt.
    static int MinutosEspera(int ATentativas);
    // The pass running on the calling thread (null outside a pass of a queue worker).
    static TRodadaFila* RodadaAtual();
    // The class name of an exception, as the log rows show it.
    static QString NomeClasse(const std::exception& e);

signals:
    // A pass ended (delivered on this object's thread).
    void RodadaConcluida(int candidatos, int despachados, int aguardando);

private:
    void TimerTick();
    void Trabalhador();
    TResumoRodadaFila ExecutarRodada(QSqlDatabase& db);
    bool FilaLigada(QSqlDatabase& db);
    void GravarLogUI(const QString& evento, const QString& mensagem);
    static void GravarLog(QSqlDatabase& db, const QString& evento, const QString& mensagem, int venda = 0,
                          int nfce = 0);
    // The queue's row inside the transaction `transacao` (client's handle) of `db`'s attachment,
    // through a statement prepared once per connection. Raises ErroBanco.
    static void InserirLog(const QSqlDatabase& db, unsigned int transacao, const QString& evento,
                           const QString& mensagem, int venda, int nfce);

    QString m_modelo;  // connection whose settings are cloned
    QString m_nomeLog; // this thread's log connection (opened on first use)
    TPreparoRetransmissao FPreparo;
    mutable std::mutex m_mutex; // FPreparo, m_ultima
    QTimer* FTimer = nullptr;
    int FIntervaloMinutos = 5;
    bool m_primeiraAntecipada = false;
    bool m_inicioPendente = false; // "FILA_ON" not written yet
    std::atomic<bool> m_processando{false};
    std::atomic<int> m_trabalhadores{0}; // 0: the setting's
    std::atomic<bool> m_interromper{false};
    std::thread m_trabalhador;
    TResumoRodadaFila m_ultima;
};
