#pragma once
// Retransmission of one pending consumer receipt at a time, safe when several back offices work
// on the same database: the row is claimed for one minute by a conditional update in a
// transaction that never waits on a locked row (a lock means another instance holds it, and the
// call ends without sending); the stored document is then consulted (unsigned, with a key) or
// sent again, and the answer is applied to the row. A duplicate answer is settled by consulting
// the document's own key within the same claim. Send and consultation together stay inside a
// deadline shorter than the claim, so no other instance can take the row while an answer may
// still come. Every step leaves a trace row ("SVC_DBG") in LOG_NFCE, written on the service's own
// connection.
//
// The receipt's writes after the answer are one transaction: the outcome (with the fiscal stock of
// an authorisation), the attempt the caller then records for the same receipt (RegistrarTentativa)
// and the receipt's log rows not yet written. Outside a pass of the queue it is committed as the
// call returns, before the attempt, which commits on its own; on a pass of the queue (the service
// on the pass's connection) it is left open for the queue's own rows of the receipt and committed
// when the queue is done with the receipt (before this service claims another) and before the pass
// ends. The
// claim stays a transaction of its own, committed before anything is sent: it must stand while the
// request is out (a connection lost mid-send rolls back what it had open, and another program
// would then claim and send the receipt at the same time), and the row's other writes before the
// send (the adoption of an abandoned key, the local check's rejection) would wait on it. The rows
// so far are written, in a transaction of their own, before each request to the authority.
//
// In steps (PrepararRetransmissao below) a queue worker keeps two services, each with its engine,
// and overlaps them: one receipt's request out while the other service concludes the receipt
// before it and prepares the next; each service holds one receipt at a time.
//
// A receipt that abandoned a number after a send without a usable answer (NFCE_NUMERO_ABANDONADO)
// has that key consulted first, within the same claim: found authorised with proof, it becomes the
// receipt again (its number, key, protocol and processed document) and the replacement, never sent,
// goes to voiding; found absent, its number goes to voiding and the replacement is sent; without
// an answer nothing is sent and the next pass consults again. Numbers to void of the receipt are
// then voided at the authority.
//
// Also the monitoring panel's queries, a status-service check and a key consultation.
#include "pos/nfce/dados/ContingenciaNFCe.h"
#include "pos/nfce/dados/TransmissorNFCe.h"
#include "pos/nfce/log/LogNFCe.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>

class FbComando;
class FbConexao;
class TLeituraPreparada;
class TRodadaFila;
class TDados;
class TFiscNFeServicos;

struct TFiltroPainelNFCe
{
    QDate DataInicial;
    QDate DataFinal;
    bool IncluiPendente = false;
    bool IncluiRejeitada = false;
    bool IncluiAutorizada = false;
    bool IncluiCancelada = false;
    bool IncluiDenegada = false; // status "X"
    bool IncluiContingencia = false;
    bool IncluiInutilizada = false; // status "I"
    int Serie = 0;                  // 0: any
    int Numero = 0;                 // 0: any
    QString BuscaTexto;
};

class TServiceNFCe
{
public:
    // How long a claim keeps other instances away, and the time the send and the consultation
    // of one receipt may take together (shorter than the claim).
    static constexpr int kJanelaReservaSeg = 60;
    static constexpr int kPrazoEnvioMs = 45000;

    // `AConexao` and `AFiscNFe` are not owned; `ADados`: the program's data module (the
    // global one when none is given), for the log's own connection and the signed-in user.
    TServiceNFCe(const QSqlDatabase& AConexao, TFiscNFeServicos* AFiscNFe, TDados* ADados = nullptr);
    ~TServiceNFCe();
    TServiceNFCe(const TServiceNFCe&) = delete;
    TServiceNFCe& operator=(const TServiceNFCe&) = delete;

    TLogNFCe& Log() const { return *FLog; }
    TContingenciaNFCe& Contingencia() const { return *FContingencia; }
    TTransmissorNFCe& Transmissor() const { return *FTransmissor; }

    // Panel queries: the caller's query (on any connection) gets the statement and is opened;
    // database errors raise ErroBanco.
    void CarregarPainel(QSqlQuery& ADataSet, const TFiltroPainelNFCe& AFiltro);
    void CarregarLog(QSqlQuery& ADataSet, int AFkNfceMaster);
    void ContarResumo(int& APendentes, int& AContingencia, int& ARejeitadas, int& AAutorizadasHoje);
    [[nodiscard]] bool ConsultarStatusServico(int& ACStat, QString& AxMotivo);
    TResultadoTransmissaoNFCe ConsultarChave(const QString& AChave);
    int CodigoMasterPorVenda(int AFkVenda);
    void RegistrarTentativa(int AFkNfceMaster, int ACStat, const QString& AxMotivo);
    TResultadoTransmissaoNFCe RetransmitirContingencia(int AFkNfceMaster);

    // RetransmitirContingencia in the steps a queue worker overlaps with its other receipts (it is
    // the steps in a row). PrepararRetransmissao does everything before the request to the
    // authority (the claim, the document, the numbers it abandoned, the checks): true when the
    // request is ready (the receipt's rows so far written), false when the receipt was settled
    // without one. For a ready one follow IniciarEnvio (right before the request: rows since) and
    // EnviarPreparada (the request and its answer: it touches the engine only, and may run on
    // another thread while nothing else uses this service or its engine), or LiberarPreparada
    // instead of both when the request is not to go out (the claim undone). ConcluirRetransmissao,
    // on the preparing thread, gives RetransmitirContingencia's result and leaves the receipt's
    // writes as it does. A request the preparation needs of its own (an abandoned key, a voiding,
    // the consultation of an unsigned document) first waits for the pass's request still out
    // (TRodadaFila::AguardarRequisicao).
    [[nodiscard]] bool PrepararRetransmissao(int AFkNfceMaster);
    void IniciarEnvio();
    void EnviarPreparada();
    TResultadoTransmissaoNFCe ConcluirRetransmissao();
    void LiberarPreparada();

    // The claim alone: true when this instance now holds the row; `conflito` when another
    // transaction had it locked. Raises FbErro for other database failures.
    [[nodiscard]] bool Reservar(int AFkNfceMaster, bool* conflito = nullptr);

    // The consultation of the keys the receipt abandoned, as above. `r` gets the outcome when the
    // receipt is settled (authorised) or must wait (an abandoned key still without answer).
    enum class TAbandonados { Livre, Adotada, Pendente };
    TAbandonados ResolverAbandonados(int AFkNfceMaster, int AFkVenda, TResultadoTransmissaoNFCe& r);
    // Voids at the authority the numbers waiting for it (at most 20 a call) of the receipt and of
    // receipts no longer pending, whose voiding got no answer when they were settled (all receipts
    // when 0); the count voided.
    int InutilizarAbandonados(int AFkNfceMaster = 0);

    // The receipt's items leave fiscal stock (when its company keeps one) on `db`, inside the
    // caller's open transaction; what an authorisation does besides storing "T".
    static void BaixarEstoqueFiscal(QSqlDatabase db, int AFkNfceMaster);

private:
    struct TUnidadeRecibo;
    struct TEmCurso;
    // The claim; with `documento`, the claim's statement also gives back the stored NUMERO, CHAVE,
    // FK_VENDA and XML of a claimed row (read in the claim's transaction).
    bool Reservar(int AFkNfceMaster, bool* conflito, QVariantList* documento);
    // The steps of the receipt in hand: the preparation (true: the request is ready), the request,
    // what follows its answer.
    bool Preparar(TEmCurso& c);
    void Enviar(TEmCurso& c);
    void ConcluirEnvio(TEmCurso& c);
    // The claim of a receipt prepared and never sent undone.
    void DesfazerReserva(TEmCurso& c);
    // A request of the preparation's own: after the pass's request still out has its answer.
    void AntesDeRequisicao();
    // The receipt's unit as the call ends: with the rest of the batch's rows, left open in the
    // queue's pass or written now.
    void FecharUnidade(TLogNFCe::Lote& lote) noexcept;
    // Writes the open unit (the queue's `passo` inside it): true when the step's rows went with it.
    bool EscreverUnidade(const std::function<void(unsigned int)>& passo) noexcept;
    // The unit of an earlier receipt, if still open, written now.
    void ConcluirUnidade() noexcept;
    void AplicarResultado(int AFkNfceMaster, const TResultadoTransmissaoNFCe& R);
    int TentativasAtuais(int AFkNfceMaster);
    void Trace(int AFkNfceMaster, const QString& evento, const QString& mensagem);
    [[nodiscard]] bool Atualizar(const QString& sql, const QVariantList& params, int* linhas = nullptr,
                                 QString* erro = nullptr);
    // Runs `unidade` (its rows changed), again after a short wait while another transaction holds
    // what it writes (ErroBanco of a lock conflict), each time anew.
    [[nodiscard]] bool RepetirAposBloqueio(const std::function<int()>& unidade, int* linhas, QString* erro);

    QSqlDatabase FConexao;
    TFiscNFeServicos* FFiscNFe;
    TDados* FDados;
    std::unique_ptr<TLogNFCe> FLog;
    std::unique_ptr<TContingenciaNFCe> FContingencia;
    std::unique_ptr<TTransmissorNFCe> FTransmissor;
    std::unique_ptr<FbConexao> FReserva; // the claim's client connection (FConexao's attachment), made on first use
    std::unique_ptr<FbComando> FReivindicacao; // the claim's statement, prepared once on FReserva
    std::unique_ptr<TUnidadeRecibo> FUnidade;  // the receipt's writes after the answer, not written yet
    std::unique_ptr<TEmCurso> FEmCurso;        // the receipt between its steps
    TLogNFCe::Lote* FLote = nullptr;           // the batch of the receipt in hand
    TLeituraPreparada* FLeitura = nullptr;     // the receipt's reads before the send, one transaction
    TRodadaFila* FRodadaUnidade = nullptr;     // the pass the unit is left open in
};
