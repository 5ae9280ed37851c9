#pragma once
// The retransmission of consumer receipts issued offline, as the back office's main window uses
// it. The program installs the maker (TServico<IRetransmissaoNFCe>); without one the main window
// runs no queue.
#include "common/base/Servico.h"

#include <QString>

#include <functional>
#include <memory>

// Outcome of one retransmission of a receipt issued offline.
struct TResultadoRetransmissao
{
    bool sucesso = false;
    int cStat = 0;
    QString motivo;
    // Another program holds the receipt: nothing was tried, no attempt is recorded.
    bool emOutraInstancia = false;
};

// One receipt's retransmission in the steps a queue worker overlaps with its other receipts: made
// (prepared) on the worker's thread, everything up to the request to the authority done; then, when
// TemEnvio, IniciarEnvio on the worker's thread right before the request, Enviar (the request and
// its answer; it may run on another thread, and touches only what is this receipt's own: never a
// database connection or the objects of the worker's pass) and Concluir on the worker's thread
// again; or Liberar instead of the three when the worker stops before the request. Without
// TemEnvio the receipt is settled and only Concluir follows. `T` is what Concluir gives.
template <typename T>
class IEtapasDoRecibo
{
public:
    virtual ~IEtapasDoRecibo() = default;
    virtual bool TemEnvio() const = 0;
    virtual void IniciarEnvio() = 0;
    virtual void Enviar() = 0;
    virtual T Concluir() = 0;
    // The receipt left as if it had not been taken: its claim undone, no attempt recorded.
    virtual void Liberar() = 0;
};

// The service's steps of one receipt (Concluir: RetransmitirContingencia's result); the queue's
// (Concluir: true when the receipt is now authorised).
using IRetransmissaoEmEtapas = IEtapasDoRecibo<TResultadoRetransmissao>;
using IReciboDaFila = IEtapasDoRecibo<bool>;

// The engine set-up for NFC-e, the retransmission of one receipt, its attempt and exception
// records, the status texts.
class IServicoNFCe
{
public:
    virtual ~IServicoNFCe();
    virtual void ConfiguraNFCe() = 0; // raises on failure
    virtual TResultadoRetransmissao RetransmitirContingencia(int codigoNFCe) = 0;
    // RetransmitirContingencia in steps (raises as it does). By default the whole retransmission
    // is done here, and the steps give its result.
    virtual std::unique_ptr<IRetransmissaoEmEtapas> PrepararRetransmissao(int codigoNFCe);
    virtual void RegistrarTentativa(int codigoNFCe, int status, const QString& texto) = 0;
    virtual void RegistrarExcecao(int codigoNFCe, int codigoVenda, const QString& texto) = 0;
    // Title and suggested action of a status code (empty when unknown).
    virtual QString TraduzirCStat(int cStat, const QString& motivo) = 0;
};

// The timer-driven retransmission queue; it calls back for each receipt that is due.
class IFilaNFCe
{
public:
    virtual ~IFilaNFCe();
    virtual void Iniciar(int minutos) = 0;
    // Iniciar whose log row waits for RegistrarInicio (or the stop, or the first pass): the main
    // window starts the queue as it is built and has the row written once it is on screen.
    virtual void IniciarRegistroDepois(int minutos) { Iniciar(minutos); }
    virtual void RegistrarInicio() {}
    virtual void Parar() = 0;
    virtual void ProcessarAgora() = 0;
    // A pass is running on the queue's worker.
    virtual bool EmAndamento() const { return false; }
};

// What the program's screens ask of the main window that runs the queue (the NFC-e screen's forced
// pass and dashboard refresh). The main window installs it while it lives; none: no queue runs.
class IVarreduraFilaNFCe
{
public:
    virtual ~IVarreduraFilaNFCe();
    // False when the main window runs no queue.
    virtual bool TemFila() = 0;
    // Starts one pass of the queue on its worker (TfrmPrincipal::ForcarVarreduraFila).
    virtual void ForcarVarreduraFila() = 0;
    // The pass started is still running.
    virtual bool VarreduraEmAndamento() = 0;
    // The main window's dashboard.
    virtual void CarregaPainel() = 0;
};

// Makes the service and the queue of this program (either may answer null: nothing to run).
class IRetransmissaoNFCe
{
public:
    // Called back by the queue with (sale, receipt) for each receipt due, on the queue's worker:
    // the receipt prepared, its steps for the worker (Concluir true when it went).
    using TRetransmitir = std::function<std::unique_ptr<IReciboDaFila>(int codigoVenda, int codigoNFCe)>;

    virtual ~IRetransmissaoNFCe();
    virtual std::unique_ptr<IServicoNFCe> CriarServico() = 0;
    virtual std::unique_ptr<IFilaNFCe> CriarFila(TRetransmitir retransmitir) = 0;

    // The installed maker, or null.
    static IRetransmissaoNFCe* Instalada() { return TServico<IRetransmissaoNFCe>::Buscar(); }
};
