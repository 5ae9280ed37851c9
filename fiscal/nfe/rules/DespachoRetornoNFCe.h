#pragma once
// What a consumer receipt's send, consultation or stored key means for its row: one pure
// decision shared by the checkout, the transmitter and the retransmission service, so that the
// three never disagree on a status letter.
//
// The send's answer goes through DespacharEnvio. A duplicate (204, 539 or "duplicidade" in the
// text) is never taken as authorised on its own word: the outcome asks for a consultation of
// the document's own key, whose answer goes through DespacharConsultaDuplicidade. A row that
// already holds a key from an earlier attempt is consulted first (DespacharChaveGravada).
//
// A failure without an answer from the authority (time-out, refused or reset connection,
// unknown host, HTTP error or SOAP fault without a status code) is a communication failure; a
// TLS or certificate failure is not: it will not heal by itself and is a rejection with its text.
//
// Authorised means proven: a protocol of the authority for the document's own key with the digest
// of the document sent (`Comprovada`, see uProvaAutorizacaoNFCe). An authorised status without that
// proof, and an answer that came but cannot be read as the authority's (cut short, over the size
// limit, not XML, another namespace: `RespostaIlegivel`), leave the outcome unknown: the same
// action as no answer at all (FalhaComunicacao), never a rejection. An unknown outcome is settled
// by consulting the key before any replacement of the document goes out.
#include <QString>

namespace uDespachoRetornoNFCe {

// What the caller does next.
enum class TAcaoNFCe {
    Autorizada,       // "T": store key, protocol, authorised XML; finish the sale
    Cancelada,        // "C"
    Denegada,         // "X"
    Duplicidade,      // "D": number used by another document, not authorised for this one
    Inutilizada,      // "D": number inutilised at the authority
    Rejeitada,        // "R": refused by the authority (cStat in Codigo)
    RejeitadaLocal,   // "R": refused before reaching the authority (validation, TLS, certificate)
    FalhaComunicacao, // no usable answer, the outcome is unknown: the key is consulted; unless
                      // found authorised the number is abandoned and a new one issued offline
    Consultar,        // consult the document's own key, then DespacharConsultaDuplicidade
    Reenviar,         // the stored key is unknown to the authority and the rebuilt document
                      // has that same key: send it
};

// The answer of one send as the engine left it.
struct TRetornoEnvioNFCe
{
    bool Sucesso = false; // the engine's send returned success (authorised)
    bool Excecao = false; // the engine's send raised
    int cStatEnvio = 0;   // status of the send (the document's protocol when there is one)
    QString xMotivoEnvio;
    int cStatRetorno = 0; // status of the processing return (asynchronous answer)
    QString xMotivoRetorno;
    int CodigoTransporte = 0; // the transport's internal code (10060 ...; 20000 + libcurl's)
    int CodigoHttp = 0;       // HTTP status, 0 when none
    QString TextoErro;        // the exception's text
    // An answer came but is not the authority's readable message (cut short, over the size
    // limit, not XML, another namespace): whatever its codes say, the outcome is unknown.
    bool RespostaIlegivel = false;
    // The answer holds the authority's protocol for this key with the sent document's digest.
    bool Comprovada = false;
};

// The answer of one consultation by key.
struct TRetornoConsultaNFCe
{
    bool Respondeu = false; // the authority answered (false: transport failure)
    int cStat = 0;
    QString xMotivo;
    QString Protocolo;
    // The answer holds the authority's protocol for the consulted key with its document's digest.
    bool Comprovada = false;
};

struct TDesfechoNFCe
{
    TAcaoNFCe Acao = TAcaoNFCe::FalhaComunicacao;
    QString Situacao;   // status letter for NFCE_MASTER.SITUACAO; empty: the row keeps its own
    bool Fecha = false; // FLAG and ABERTO "N": a final outcome
    int cStat = 0;      // the code the outcome rests on (0: none)
    QString xMotivo;
    QString Protocolo; // a consultation's protocol (duplicate authorised, stored key)
    // A key the authority named in its reason (539): for ULTIMO_XMOTIVO and the log only, never
    // for CHAVE.
    QString ChaveCitada;
    bool TLS = false; // the failure was of TLS or certificates
};

// Texts of the transport that mean "no answer": the keywords of the operator's connection
// (Windows internet and socket codes, time-out, socket, connection, gateway, server name),
// matched upper-cased anywhere in the text. "SSL" and "HOST" are not among them: a TLS failure
// names SSL, a certificate refusal may name the host.
bool EhFalhaComunicacao(const QString& texto);
// A transport code that means no answer: 10053, 10054, 10060, 10061, 11001, 10051, 10065 and
// libcurl's closed, reset or timed-out transfers.
bool CodigoEhFalhaComunicacao(int codigoTransporte);
// A failure of TLS or of a certificate (handshake alert, verification, client certificate).
bool EhFalhaTLS(int codigoTransporte, const QString& texto);
// The first run of at least 44 digits, its first 44; empty when none.
QString ChaveNoTexto(const QString& texto);
// The "Erro Interno: N" and "Erro HTTP: N" lines of the engine's transport message; 0 when absent.
int CodigoTransporteNoTexto(const QString& texto);
int CodigoHttpNoTexto(const QString& texto);

TDesfechoNFCe DespacharEnvio(const TRetornoEnvioNFCe& envio);
// After Consultar: 100/150 with proof authorised (with the consultation's protocol), 100/150
// without proof unknown (FalhaComunicacao), 101/151/155 cancelled, anything else (no answer
// included) a duplicate not authorised for this document.
TDesfechoNFCe DespacharConsultaDuplicidade(const TRetornoEnvioNFCe& envio, const TRetornoConsultaNFCe& consulta);
// A row that already holds a key, or a key whose send had no usable answer: 100/150 with proof
// authorised, 101/151/155 cancelled, 110/301/302/303 denied, 217 sent again when `mesmaChave`
// (the rebuilt document has the stored key), otherwise and for no answer, an authorisation without
// proof or any other code the failed-send path (the number is abandoned; ChaveAusente tells a key
// the authority does not hold, whose number is then voided, from one still to be consulted).
TDesfechoNFCe DespacharChaveGravada(const TRetornoConsultaNFCe& consulta, bool mesmaChave);
// The consultation answered that the authority holds no document of the key (217).
bool ChaveAusente(const TRetornoConsultaNFCe& consulta);

// The status letter of an action ("" for Consultar and Reenviar; "O" for a communication failure).
QString LetraDaAcao(TAcaoNFCe acao);
// The NF-e's NFE_MASTER.SITUACAO of a final action: "2" authorised, "3" cancelled, "4" duplicate,
// "5" number voided, "6" denied; empty for the rest (the row keeps "1").
QString LetraNFeDaAcao(TAcaoNFCe acao);
QString NomeDaAcao(TAcaoNFCe acao);

} // namespace uDespachoRetornoNFCe
