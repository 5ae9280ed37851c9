#pragma once
// The consumer receipt issued at the checkout, for one concluded sale: the consumer document
// question, the engine's configuration, the fiscal stock check, the receipt rows, the card
// binding, the NFC-e built and sent, and every answer of the authority turned into a stored
// status and a finished sale.
//
// The send runs off the screen thread behind a modal wait, its time-out under the one-minute
// claim of the row. A send without a usable answer is followed by the consultation of its key (at
// most 10 s, still within the claim): found authorised with proof, that is the outcome; otherwise
// the number is abandoned (kept for the queue's consultation or voiding) and the receipt issued
// offline. A receipt whose earlier number still waits for that consultation is not sent here. The outcome (status, key, protocol, XML, counters) and the finish of the sale
// (GravarFechamentoVenda("S"), fiscal stock) commit together; the log, the reconciliation event,
// the drawer and the printing follow, each on its own and never undoing the outcome.
//
// Outside steps (receipt rows, claim, printing, WhatsApp, reconciliation, card binding, fiscal
// stock dialog, SAT path) are members of TServicosEmissaoNFCe; their stand-ins record the calls.
// The reconciliation event left empty is the program's ECONF module (TDmECONF).
#include "common/base/Currency.h"
#include "pos/nfce/emissao/MontarNFCe.h"
#include "pos/sale/Venda.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class TDados;
class TFiscNFeServicos;
struct TProntidaoNFCe;
namespace uDespachoRetornoNFCe {
struct TDesfechoNFCe;
struct TRetornoEnvioNFCe;
} // namespace uDespachoRetornoNFCe
class TLogNFCe;
class TRegistroNFCe;
class TRepositorioVenda;
class QWidget;

// What the DANFCe printing gets.
enum class TImpressaoNFCe { Autorizada, Contingencia };
// The operator's choice for an authorised receipt when the terminal asks (IMPRIME "S").
enum class TDestinoCupom { Imprimir, WhatsApp, Cancelar };

// What the CF-e path gets from the issue: the sale as the issue read it, its receipt row (made
// or refreshed, lines rebuilt) and the wait that runs device calls off the screen thread.
struct TPedidoCFe
{
    const TVenda& venda;
    int cupom = 0;
    std::function<void(const QString& texto, const std::function<void()>& trabalho)> aguardar;
};

struct TServicosEmissaoNFCe
{
    // The engine configured for the NFC-e and the DANFCe printer chosen by the terminal's
    // printer type (1 A4, 3 graphic roll, anything else the ESC/POS roll).
    std::function<void(int tipoImpressora)> ConfigurarNFCe;
    // The receipt rows of the sale as the issue read it (created or refreshed, lines rebuilt): the
    // receipt's CODIGO.
    std::function<int(const TVenda& venda)> CriarNFCeMaster;
    // The insufficient fiscal stock dialog: true when the operator changed items.
    std::function<bool(int venda)> EstoqueFiscal;
    // The card binding dialog, before the document is built.
    std::function<void(int venda)> VincularPagamentosCartao;
    // The SAT engine configured for this terminal (companies issuing model 59), before the
    // receipt rows are made.
    std::function<void()> ConfigurarCFe;
    // The SAT CF-e path: sends the receipt to the device and, accepted, stores it and finishes the
    // sale; raises with the text the operator sees after "Erro ao transmitir venda: ".
    std::function<void(const TPedidoCFe& pedido)> EmitirCFe;
    // The claim of the row: CHAVE, XML and ULTIMA_TENTATIVA stored only when no program tried it
    // in the last minute; false: another program holds it.
    std::function<bool(int cupom, const QString& chave, const QString& xml)> Reivindicar;
    // Printing and the rest of what follows an outcome.
    std::function<void(int cupom, TImpressaoNFCe)> ImprimirDANFCe;
    std::function<void()> AbrirGaveta;
    std::function<void(int venda)> ImprimirDAV;
    // The reconciliation event (ECONF) of the sale's card lines, after an authorised receipt of a
    // company bound to report them; its result and errors do not change the outcome.
    std::function<void(int venda)> EnviarECONF;
    std::function<TDestinoCupom()> PerguntarDestino;
    std::function<void(int cupom)> EnviarWhatsApp;
    // Runs the work off the screen thread while a modal wait with the text is shown.
    std::function<void(const QString& texto, const std::function<void()>& trabalho)> Aguardar;

    // Stand-ins: the printing ones do nothing, the wait runs the work on a thread of its own.
    // Left empty, the receipt rows and the claim are the receipt record's (TRegistroNFCe) and the
    // reconciliation event is the ECONF module's.
    static TServicosEmissaoNFCe Padrao();
};

// What the issue came to, for the checkout and for the TEF confirmation that follows it.
struct TResultadoEmissaoNFCe
{
    // The issue ran to its end and the sale is finished ("F", FLAG_NFCE "S"): TEF is confirmed.
    bool emitida = false;
    // The issue failed (an error, or a step that stopped it): TEF is undone.
    bool falhou = false;
    QString situacao; // the receipt's status letter afterwards
    int cupom = 0;
    QString chave;
    QString protocolo;
    int cStat = 0;
    QString mensagem; // the text shown for a failure
};

class TEmissaoNFCe
{
public:
    // `repositorio`: where the sale is read (null: the program's database).
    TEmissaoNFCe(TDados& dados, TFiscNFeServicos& motor, TLogNFCe* log, TServicosEmissaoNFCe servicos,
                 TRepositorioVenda* repositorio = nullptr);
    ~TEmissaoNFCe();

    // "F4 | NFCe Online": the whole issue for the sale, read once here and handed to every step
    // (receipt rows, each build of the document, the sale's finish); read again only after a step
    // that changes it (the fiscal stock dialog that changed items: the sale; the card binding: its
    // payment lines). Failures are shown and then raised again (EMontarNFCe's family is not used
    // here: any std::exception).
    TResultadoEmissaoNFCe cxTransmitirClick(int venda);
    // The same for a sale its caller has just read.
    TResultadoEmissaoNFCe cxTransmitirClick(const TVenda& venda);

    // Pieces, public for the tests.
    // An item whose product's fiscal balance is below its quantity.
    bool TemItemSemEstoqueFiscal(const TVenda& venda);
    void EnviarNFCe();
    static bool EhFalhaComunicacao(const QString& texto);
    // The local checks (the CFOP of every item, then the authority's business rules, the 725
    // lines a state exception covers tolerated), run before the receipt is sent (nothing goes
    // out and the sale stays open when they fail) and before a failed or rejected receipt
    // finishes the sale; false shows "Erros encontrados" with the faults.
    bool ValidarAntesDeEnviar();
    static QString MontarMensagemRetorno(const QString& texto, const uDespachoRetornoNFCe::TRetornoEnvioNFCe& envio);

    TMontarNFCe& Montador() { return *m_montar; }
    TServicosEmissaoNFCe& Servicos() { return m_servicos; }

    bool vFinalizou = false;
    bool vImprime = false; // the terminal asks before printing (IMPRIME "S")
    // Time-out of one send or consultation, under the claim's minute.
    int TempoLimiteMs = 45000;
    // Prints made, for the tests and the screen (what the stand-ins recorded is theirs).
    TResultadoEmissaoNFCe Resultado;

private:
    struct Estado;
    void Emitir();
    // The company columns and the NFC-e version the settings check reads.
    TProntidaoNFCe ProntidaoDaEmpresa(const QVariant& versaoNFCe);
    // Shows "Erro ao transmitir venda: " + the cause and raises it.
    [[noreturn]] void Falhar(const QString& causa);
    void Finalizar(const std::function<void()>& gravarDesfecho, bool autorizada);
    void AplicarDesfecho(const uDespachoRetornoNFCe::TDesfechoNFCe& desfecho,
                         const uDespachoRetornoNFCe::TRetornoEnvioNFCe& envio, bool construidaOffline);
    void Imprimir(TImpressaoNFCe tipo);
    void Log(const QString& evento, int cStat, const QString& xMotivo, const QString& mensagem,
             const QString& tipoEmissao, const QString& chave);
    void Mensagem(const QString& titulo, const QStringList& linhas);

    TDados& m_dados;
    TFiscNFeServicos& m_motor;
    TLogNFCe* m_log;
    TServicosEmissaoNFCe m_servicos;
    TRepositorioVenda& m_repositorio;
    std::unique_ptr<TMontarNFCe> m_montar;
    std::unique_ptr<TRegistroNFCe> m_registro;
    std::unique_ptr<Estado> m_estado;
};
