#pragma once
// The WhatsApp hand-off. The system never talks to WhatsApp itself: a document or a text for a
// customer is written as one sealed row of the MENSAGEM_ZAP queue (TDados::InsereMensagemZap),
// which the messaging program Talvane reads and sends. Here: the number rules, the question for
// the number and the one between printing and sending, the detection and start of Talvane, and
// the texts of each outcome. Every window goes through TJanelasWhatsApp (the Qt windows are
// installed by common/ui; without them the dialog service asks), so tests script the answers.
#include "common/base/Servico.h"

#include <QString>

#include <memory>
#include <optional>

class TDados;

// Outcome of TWhatsApp::Enviar; the first two are success.
enum class TWhatsResultado { wrEnfileirada, wrEnfileiradaSemServidor, wrNumeroInvalido, wrErro };

// Answer of TWhatsApp::PerguntarDestino.
enum class TDestinoDocumento { ddImprimir, ddWhatsApp, ddCancelar };

// The windows of the hand-off. The default asks through the dialog service (ServicoDialogo);
// common/ui installs the number dialog TFormNumeroZap and the command-link question.
class TJanelasWhatsApp
{
public:
    virtual ~TJanelasWhatsApp() = default;
    // The digits typed for the customer's number; nullopt when cancelled. `sugestao` is already
    // reduced to the digits without the country code.
    virtual std::optional<QString> PedirNumero(const QString& titulo, const QString& sugestao, const QString& contexto);
    // Print, send by WhatsApp, or neither (closing the question is ddCancelar).
    virtual TDestinoDocumento PerguntarDestino(const QString& titulo, const QString& pergunta);

    static TJanelasWhatsApp& Atual() { return TServico<TJanelasWhatsApp>::Atual(); }
    static std::unique_ptr<TJanelasWhatsApp> Padrao() { return std::make_unique<TJanelasWhatsApp>(); }
};

class TWhatsApp
{
public:
    // The characters 0-9 of the text, in order.
    static QString SoDigitos(const QString& texto);
    // The WhatsApp id ("55" + area code + number + "@c.us"): 10 or 11 digits get "55" in front;
    // 12 or 13 digits starting with 55 are taken as they are; anything else is refused (empty).
    static QString NormalizarFone(const QString& aFone);
    static bool FoneValido(const QString& aFone);
    // The queue form of a WhatsApp id (area code + number).
    static QString FoneDaFila(const QString& idWhatsApp);

    // Talvane holds a named lock while it runs (a lock file "Talvane.lock" in the user's runtime
    // folder, released by the system also when it crashes); `DefinirTrava` points elsewhere (tests).
    static QString CaminhoTrava();
    static void DefinirTrava(const QString& caminho);
    static bool ServidorAtivo();
    // The messaging program: the setting "Caminho" of section [Talvane] in "Banco.ini" beside the
    // program (relative to the program's folder), else "Talvane/Talvane.exe" ("Talvane/Talvane"
    // outside Windows) in the program's folder. `DefinirCaminhoServidor` overrides it (empty: the
    // setting again).
    static QString CaminhoServidor();
    static void DefinirCaminhoServidor(const QString& caminho);
    // Starts the program by its path, no arguments, in its own folder (never through a shell);
    // answers whether the file exists.
    static bool IniciarServidor();
    // Running: true. Installed: started, true. Missing: a warning with the expected path, false
    // (the message is queued anyway).
    static bool GarantirServidor();

    // Queues one message (TDados::InsereMensagemZap, empty standard message).
    static TWhatsResultado Enviar(TDados& dados, const QString& aFone, const QString& aMensagem, const QString& aAnexo,
                                  const QString& aOrigem, const QString& aNomeCliente, const QString& aEmpresa);
    // The reason of the last failed Enviar ("<class>: <message>"), empty after a success.
    static QString UltimoErro();
    static QString DescreverResultado(TWhatsResultado aResultado);

    // The suggestion as the number dialog shows it: its digits, without a leading "55".
    static QString SugestaoDoDialogo(const QString& aSugestao);
    // The digits typed in the number dialog; empty when cancelled.
    static QString PedirNumero(const QString& aTitulo, const QString& aSugestao, const QString& aContexto);
    // Asks the number (the customer's name as context), makes sure Talvane runs and queues the
    // message. A cancelled question gives false silently; any other failure is shown in a warning
    // captioned `aTitulo`. True when queued.
    static bool PerguntarEEnviar(TDados& dados, const QString& aTitulo, const QString& aSugestaoFone,
                                 const QString& aMensagem, const QString& aAnexo, const QString& aOrigem,
                                 const QString& aNomeCliente, const QString& aEmpresa);
    static TDestinoDocumento PerguntarDestino(const QString& aTitulo, const QString& aPergunta);

    // The public click-to-chat page for the number with the message, in the operator's browser;
    // false when the number is not acceptable or the page could not be opened.
    static bool AbrirNoWhatsAppDoOperador(const QString& aFone, const QString& aMensagem);
    // Its address.
    static QString EnderecoClickToChat(const QString& idWhatsApp, const QString& aMensagem);
};
