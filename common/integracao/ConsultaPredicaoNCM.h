#pragma once
// The NCM prediction exchange: the one client of the outside NCM classifier, for every screen that
// asks it for the NCM of a product text (the product form's resolver, TNCMResolverService in
// backoffice/produtos; the NFC-e management screen's look-up of items whose NCM the IBPT table does not
// know). Each caller keeps its own messages: TChamadorPredicaoNCM picks them, and how the event
// stream is read.
//
// The exchange, two requests over verified HTTPS, each on a fresh connection:
//   1. POST <base>/gradio_api/call/PredictNCM with the UTF-8 JSON body {"data":["<text>"]} (characters
//      outside ASCII written as \u escapes), "Content-Type" and "Accept" "application/json". The answer
//      is a JSON object; its "event_id" names the prediction.
//   2. GET <base>/gradio_api/call/PredictNCM/<event_id> (the id percent-encoded) with "Accept"
//      "text/event-stream". The answer is an event stream read whole, e.g.
//          event: complete
//          data: [{"label": "22030000", "confidences": [...]}]
//      Its first "data:" line is parsed as a JSON array whose first element is an object; that
//      object's "label", trimmed, is the prediction. TChamadorPredicaoNCM::Produto reads the first
//      "data:" line after "event: complete" (no such event: SemCompletude); ::NFCe the first "data:"
//      line of the stream whatever its event.
// Only a label of exactly 8 ASCII digits is a prediction (`ok`, `ncm`). Any other label is the failure
// LabelInvalido, with the label kept in `label` so the caller can name it. Whether IBPT knows the code
// is the caller's to check.
//
// Base address: scheme and host (and an optional path) of the service, from the setting
// CONFIG.URL_PREDICAO_NCM (LerConfigPredicaoNCM, common/dados/PredicaoNCM.h). https only. Empty: no
// request, the failure SemEndereco, whose text names the setting; not https: EnderecoInvalido.
// TLS: the server certificate is always verified (chain, host name, validity) by fisc::CurlHandle
// through fisc::HttpCurl, against the system bundle plus `raizes` (tests: their CA); no proxy from the
// environment; redirects are not followed. Time-outs, for each of the two requests: `conexaoMs` to
// connect (15 s), then `respostaMs` for the answer (30 s); tests shorten them. Answers above
// `tamanhoMaximo` bytes are a failure of that request.
//
// Threads: Consultar blocks for the two round trips. Call it off the screen thread (a worker or a
// QThreadPool task) and hand the result back to the screen thread. Abortar, from any thread, ends a
// running Consultar at once (the failure Post or Get, "Requisição abortada"); call it before the
// screen that waits for the answer goes away. One object serves one Consultar at a time.
// Consultar never throws for network or format faults: each becomes a TFalhaPredicaoNCM with the
// caller's text in `erro`.
#include <QString>
#include <QStringList>

#include <memory>

namespace integracao {

enum class TChamadorPredicaoNCM {
    Produto, // the product form (TNCMResolverService): texts "... API NCM ..."
    NFCe,    // the NFC-e management screen: texts of its error dialog
};

struct TConfigPredicaoNCM
{
    QString base;           // CONFIG.URL_PREDICAO_NCM; empty: no request
    int conexaoMs = 15000;  // connection, each request
    int respostaMs = 30000; // the answer once connected, each request
    QStringList raizes;     // trusted roots beyond the system bundle (files or folders)
    qint64 tamanhoMaximo = 1024 * 1024;
};

enum class TFalhaPredicaoNCM {
    Nenhuma,
    TextoVazio,       // blank text: no request
    SemEndereco,      // CONFIG.URL_PREDICAO_NCM empty: no request
    EnderecoInvalido, // not an https address: no request
    Post,             // the first request failed (transport, TLS, time-out, HTTP status >= 400)
    JsonInvalido,     // its answer is no JSON object
    SemEventId,       // ... without a non-blank "event_id"
    Get,              // the second request failed
    SemCompletude,    // Produto: no "event: complete" in the stream
    SemData,          // no "data:" line (Produto: after "event: complete")
    RetornoInvalido,  // the data line is no JSON array
    ArrayVazio,       // ... an empty array
    ObjetoInvalido,   // ... whose first element is no object
    LabelVazio,       // ... whose "label" is missing or blank
    LabelInvalido,    // ... whose "label" is not 8 digits (kept in `label`)
};

struct TRespostaPredicaoNCM
{
    bool ok = false;
    QString ncm; // the 8 digits, when ok
    TFalhaPredicaoNCM falha = TFalhaPredicaoNCM::Nenhuma;
    QString erro;  // the caller's text of the failure; empty when ok
    QString label; // the label as received, trimmed (also with LabelInvalido)
};

class TConsultaPredicaoNCM
{
public:
    explicit TConsultaPredicaoNCM(TConfigPredicaoNCM config,
                                  TChamadorPredicaoNCM chamador = TChamadorPredicaoNCM::Produto);
    ~TConsultaPredicaoNCM();
    TConsultaPredicaoNCM(const TConsultaPredicaoNCM&) = delete;
    TConsultaPredicaoNCM& operator=(const TConsultaPredicaoNCM&) = delete;

    // The two requests for `texto`, sent as given (the NFC-e caller normalises it first with
    // NormalizarTexto). A blank text makes no request.
    TRespostaPredicaoNCM Consultar(const QString& texto);
    // Ends a running Consultar (and one that starts afterwards) at once; any thread.
    void Abortar();

    // The text of a failure for a caller; `detalhe`: the transport's cause (Post, Get), the first
    // characters of the answer (JsonInvalido, SemEventId) or the label (LabelInvalido).
    static QString Mensagem(TFalhaPredicaoNCM falha, TChamadorPredicaoNCM chamador, const QString& detalhe = {});
    // The description as the NFC-e caller sends it: trimmed, accented letters made plain.
    static QString NormalizarTexto(const QString& texto);
    // True for exactly 8 ASCII digits.
    static bool NCMValido(const QString& ncm);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

} // namespace integracao
