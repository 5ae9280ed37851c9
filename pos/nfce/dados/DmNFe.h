#pragma once
// The NF-e data module: the NF-e/NFC-e engine with its web services, the printers of its
// documents (receipt roll in the tag language, and the report layouts), its mail sender, the
// engine's configuration from the database settings, and the card-brand deductions the NFC-e
// builders use. Created once by each program (global `dmNFe`); it lives for the whole run and
// works on the user-interface thread. A worker thread never uses this module's engine: it reads
// the settings on its own connection (TParametrosNFe::Ler) and applies them to an engine of its
// own (AplicarParametrosNFe).
#include "common/base/Currency.h"
#include "common/base/Servico.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "fiscal/print/FiscDANFeReport.h"
#include "fiscal/print/FiscNFeDANFCeFortes.h"
#include "fiscal/print/FiscNFeDANFCeFortesA4.h"
#include "fiscal/print/FiscNFeDANFeESCPOS.h"
#include "fiscal/print/FiscNFeDANFeRL.h"
#include "devices/impressora/PosPrinter.h"
#include "pos/nfce/dados/ParametrosNFe.h"
#include "pos/nfce/dados/RegistroDmNFe.h"
#include "pos/nfe_mail/FiscMailSMTP.h"

#include <QEventLoop>
#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// How the NF-e module lets the window paint while the engine works (its status changes and the
// mail's progress). The default processes the pending events on the user-interface thread (none
// elsewhere); tests install one that records the flags (`TServico<TProcessamentoEventos>`).
class TProcessamentoEventos
{
public:
    virtual ~TProcessamentoEventos() = default;
    virtual void Processar(QEventLoop::ProcessEventsFlags flags);
    static std::unique_ptr<TProcessamentoEventos> Padrao() { return std::make_unique<TProcessamentoEventos>(); }
};

class TConjuntoDados;
class TDados;
class TEspera;

// What happened to an open NF-e that was to be deleted.
enum class TExclusaoNotaAberta { enExcluida, enInutilizada, enMantidaAberta };

// What the authority answered about a stored document (an event or a consultation), as the
// engine reads it; nothing of it is stored yet.
struct TRespostaSefazNFe
{
    int cStat = 0;
    QString motivo;
    QString chave;     // the document's (or the event's) access key
    QString protocolo; // the event's protocol, or the document's authorisation protocol
    QString xml;       // the document as the engine keeps it after the answer
};
class TFiscTEFResp;
class TpagCollectionItem;

class TdmNFe : public QObject
{
    Q_OBJECT
public:
    // `dados`: the program's data module (the global one when none is given).
    explicit TdmNFe(QObject* owner = nullptr, TDados* dados = nullptr);
    ~TdmNFe() override;

    // ---- components (declared in the order they must be destroyed last-first) ----
    TFiscPosPrinter FiscPosPrinter1;
    TFiscNFeServicos FiscNFe;
    TFiscNFeDANFeRL FiscNFeDANFeRL1;
    TFiscNFeDANFeESCPOS FiscNFeDANFeESCPOS1;
    TFiscNFeDANFCeFortesA4 FiscNFeDANFCeFortesA41;
    TFiscNFeDANFCeFortes DANFCeFortesBobina;
    TFiscMailSMTP FiscMail1;

    // ---- configuration ----
    // Reads the settings of the working company and of this computer (bound parameters) and
    // applies them to the module's engine for `Tipo` ("NFe"/"NFCe") and `Evento`. Raises
    // EConfiguraNFe ("Configure os parâmetros para emissão do NFe/NFCe!", or an undecipherable
    // protected column by name); database and engine errors pass unchanged.
    void ConfiguraNFe(const QString& Tipo, const QString& Evento = QString());
    // Reads the settings on the module's connection (what ConfiguraNFe applies).
    TParametrosNFe LerParametros(bool comSegredos = true) const;
    // The settings the last configuration or printer choice read; its terminal row is what
    // callers consult after ConfiguraNFe (CONTINGENCIA, PORTA, MODELO, NVIAS, IMPRIME, USAGAVETA).
    const TParametrosNFe& Parametros() const { return m_parametros; }

    // ---- printers (the `Tipo` argument is not used) ----
    void ImpressoraBobina(const QString& Tipo = QString());
    void ImpressoraA4NFe(const QString& Tipo = QString());
    void ImpressoraA4NFCe(const QString& Tipo = QString());
    void ImpressoraGraficoNFCe(const QString& Tipo = QString());
    // The code page named by the text (pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252),
    // ignoring case; `ok` false (and pc860) when it names none.
    static TPosPaginaCodigo StrToPaginaCodigo(const QString& AValor, bool* ok = nullptr);
    // Printer model of a terminal's MODELO text, compared exactly; anything else ppTexto.
    static TPosPrinterModelo ModeloDaImpressora(const QString& modelo);

    // ---- status of the engine ----
    // The engine's status-change handler: shows the status text in the wait window of the
    // dialog service (closed at stIdle) and lets the window paint, without processing user
    // input, so no click re-enters the engine while a web-service call runs.
    void FiscNFeStatusChange();
    void FiscMail1MailProcess();
    // Text shown for a status; empty for stIdle (the dialog hides) and for statuses without one.
    static QString TextoStatus(TStatusFiscNFe status);

    // ---- e-mail ----
    // Fills the mail sender from the stored SMTP settings and links it to the engine.
    void ConfigurarEmail();

    // ---- document operations (the document as its stored XML; `Tipo` "NFe" or "NFCe", exact) ----
    // One UPDATE of the NFE_MASTER (NFCE_MASTER) row `codigo`, committed.
    void AtualizaNFe(const QString& chave, const QString& protocolo, const QString& xml, const QString& xmlCancelamento,
                     const QString& situacao, const QString& flag, int codigo);
    void AtualizaNFCe(const QString& chave, const QString& protocolo, const QString& xml,
                      const QString& xmlCancelamento, const QString& situacao, const QString& flag, int codigo);
    // Consults the stored document at the authority and stores an authorisation (100, or 150
    // authorised late) as the processed document; any other status raises "Status:\r<cStat>-<reason>".
    // False, after the consultation, for a type other than "NFe"/"NFCe".
    [[nodiscard]] bool RecuperaNFe(int Codigo, const QString& xml, Currency TRIB_FED, Currency TRIB_EST,
                                   Currency TRIB_MUN, const QString& Tipo);
    // Consults the stored document at the authority by its key and answers the status, the reason,
    // the key, the authorisation protocol and the document as the engine keeps it; nothing is
    // stored. A transport failure without any answer raises.
    TRespostaSefazNFe ConsultarDocumento(const QString& xml, const QString& Tipo);
    // After ConsultarDocumento answered 100 or 150: the row `Codigo` stored as authorised
    // ("2"/"T") with the processed document, its XML file and its DANFE PDF (best effort).
    // False without a document or for a type other than "NFe"/"NFCe".
    [[nodiscard]] bool GravarDocumentoRecuperado(int Codigo, Currency TRIB_FED, Currency TRIB_EST, Currency TRIB_MUN,
                                                 const QString& Tipo);
    // Prints the stored document on the printer its type and the terminal choose; the PDF is also
    // written for an authorised document when the chosen printer writes PDFs (never the roll).
    void ImprimirNFe(const QString& xml, const QString& Situacao, const QString& Tipo, Currency TRIBF, Currency TRIBM,
                     Currency TRIBE);
    // The state register's answer for a CPF/CNPJ; with a person row in edit, its tax regime and
    // state registration are filled. Errors are swallowed (the result reached so far stays).
    QString ConsultaIE(const QString& aDocumento, const QString& uf, TConjuntoDados* pessoa = nullptr);
    // Cancels an authorised document (justification of at least 15 characters, trimmed). 135/155
    // store `Situacao` with the event's key and protocol; the row keeps the note's XML in
    // XML_CANCELAMENTO and the event's procEventoNFe goes to the events folder. Every failure
    // raises "Falha técnica no Cancelamento: " + its message.
    [[nodiscard]] bool CancelaNFe(const QString& xml, const QString& Justificativa, int Codigo, const QString& Tipo,
                                  const QString& Situacao);
    // The cancellation event alone: sent with the justification (trimmed, at least 15
    // characters, else raised) and the authority's answer returned (135/155 registered, with
    // the event's key and protocol and the processed note in `xml`); nothing is stored or
    // printed. A document that cannot be loaded, or no answer at all, raises.
    TRespostaSefazNFe EnviarCancelamento(const QString& xml, const QString& Justificativa, const QString& Tipo);
    // Sends a correction letter (a company of type "FÍSICA" sends its CPF as "000" + 11 digits)
    // and prints it; failures raise "Erro:" + line break + the event service's reason.
    [[nodiscard]] bool CartaCorrecao(const QString& Chave, const QString& CNPJ, int Sequencia, const QString& Texto,
                                     const QString& Tipo);
    // Voids numbers: True for 102, and for 256/563 (already voided or requested); another answer
    // raises "<code>|<reason>".
    [[nodiscard]] bool Inutilizar(const QString& Justificativa, const QString& CNPJ, const QString& Ano,
                                  const QString& Modelo, const QString& Serie, int nInicial, int nFinal,
                                  const QString& Tipo);
    // Deletes an open NF-e, giving its number back when it is still the last of its series;
    // otherwise offers to void the number at the authority.
    TExclusaoNotaAberta ExcluirNotaAberta(int aCodigo, int aEmpresa, const QString& aSerie, int aNumero,
                                          const QDate& aDataEmissao);
    // Mails the document's XML and DANFE PDF from the company's account (nothing when the company
    // has no e-mail); an NF-e's DANFE is the A4 one, whatever printer was chosen before.
    void EnviarEmal(const QString& email, const QString& Numero, const QString& xml, const QString& Cliente);

    // ---- card brand and acquirer ----
    static TpcnBandeiraCartao DeduzirBandeiraNFCe(const QString& sBandeira);
    // With a payment method code above 0, its FORMA_PAGAMENTO.BANDEIRA_PADRAO (a valid tBand
    // code wins); otherwise, or without one, the brand deduced from the name. Database errors
    // raise.
    TpcnBandeiraCartao BandeiraNFCeResolvida(int AIdForma, const QString& ANome) const;
    // The same on a given data module (for modules that keep no TdmNFe of their own).
    static TpcnBandeiraCartao BandeiraNFCeResolvida(TDados& dados, int AIdForma, const QString& ANome);
    static QString DeduzirCNPJPorBandeiraNFCe(const QString& sBandeira);
    // The acquirer of an NFC-e card payment from the TEF response: integrated with the CNPJ
    // (letters and digits) when one is known, else not integrated and its CNPJ left alone.
    static void DeduzirCredenciadoraNFCe(TpagCollectionItem& APag, const TFiscTEFResp& ATEFResp);
    // The SAT acquirer code (cAdmC) of a TEF response.
    static int DeduzirCredenciadoraSAT(const TFiscTEFResp& ATEFResp);

    TDados& Dados() const { return *m_dados; }

private:
    void rodape(TFiscDFeReport& r) const;
    // Prints the engine's event through its printer; a failure is logged, never raised.
    void imprimirEvento(const char* passo);
    TRespostaSefazNFe enviarCancelamento(const QString& xml, const QString& justificativa);
    void logo(TFiscDFeReport& r) const;
    void impressoraRelatorio(TFiscNFeDANFCEClass& danfe);
    void atualizar(const char* tabela, const QString& chave, const QString& protocolo, const QString& xml,
                   const QString& xmlCancelamento, const QString& situacao, const QString& flag, int codigo);
    [[nodiscard]] bool carregar(const QString& xml);

    TDados* m_dados;
    TParametrosNFe m_parametros;
    std::unique_ptr<TEspera> m_espera; // the wait window while the engine works
};

// The program's NF-e data module (set while one exists).
extern TdmNFe* dmNFe;
