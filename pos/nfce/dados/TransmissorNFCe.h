#pragma once
// The thin layer between the receipt services and the NF-e engine: send the notes the engine
// holds, or consult a key, and answer one uniform record with status, key, protocol, XML, the
// plain-language message and the receipt status letter it suggests. It never raises.
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"

#include <QChar>
#include <QString>

#include <functional>

class TFiscNFeServicos;
namespace uProvaAutorizacaoNFCe {
struct TRespostaLida;
}

struct TResultadoTransmissaoNFCe
{
    bool Sucesso = false; // authorised (100), consulted as authorised, event registered
    // Another program holds the receipt (its claim within the minute, or the row locked): nothing
    // was tried here, so no attempt is to be recorded (that program records its own outcome).
    bool EmOutraInstancia = false;
    int cStat = 0;        // the authority's status (0: none)
    QString xMotivo;
    QString Chave; // 44 characters when known: always the document's own when the engine holds it
    QString Protocolo;
    // The XML to store: the processed document (NFe + protNFe) once authorised, else the
    // signed document of the first note the engine holds.
    QString XMLAssinado;
    TMensagemSEFAZ Mensagem; // translation of cStat and xMotivo
    // Suggested NFCE_MASTER.SITUACAO; a null QChar when the operation has no opinion. "N"
    // means "no answer: nothing is known" and is never a status to store.
    QChar SituacaoSugerida;

    // When a duplicate answer (204, 539) was followed by the consultation of the document's own
    // key: the send's status and reason; cStat/xMotivo/Protocolo are then the consultation's.
    bool ConsultouDuplicidade = false;
    int cStatEnvio = 0;
    QString xMotivoEnvio;
    // A key the authority named in its reason that is not the document's (539): for the log
    // only, never stored.
    QString ChaveCitada;
    // The answer proved the authorisation of the held document (uProvaAutorizacaoNFCe): its
    // protocol, for its key, with its digest, in the authority's namespace. XMLAssinado is then
    // the processed document built from that proof. An authorised status without it is no
    // authorisation.
    bool Comprovada = false;
    // The text of the engine's exception when the send raised (empty otherwise).
    QString TextoErro;
    // What the shared outcome dispatch made of the send (after the consultation of a duplicate):
    // the document kinds map it to their own status letters.
    uDespachoRetornoNFCe::TAcaoNFCe Acao = uDespachoRetornoNFCe::TAcaoNFCe::FalhaComunicacao;
};

class TTransmissorNFCe
{
public:
    // The engine is not owned.
    explicit TTransmissorNFCe(TFiscNFeServicos* AFiscNFe);

    // Sends every note the engine holds as one batch (`ANumeroLote` read as an integer, 1 when
    // it is not one). A duplicate (204, 539, as the shared outcome dispatch tells it) is settled
    // at once by consulting the document's own key. An answer that came but is not the
    // authority's readable message, or an authorisation without proof, suggests "N": nothing
    // is known.
    TResultadoTransmissaoNFCe Enviar(const QString& ANumeroLote, bool AImprimir, bool ASincrono);
    // Enviar in two steps: the engine's checks of the batch before the request (VerificarEnvio),
    // then the request and the reading of its answer (EnviarVerificado), which touches the engine
    // only. A check that failed is answered by EnviarVerificado as Enviar answers it, and nothing
    // goes out.
    void VerificarEnvio();
    TResultadoTransmissaoNFCe EnviarVerificado(const QString& ANumeroLote, bool AImprimir, bool ASincrono);
    // Consults `AChave` (a note held with that key keeps its place and receives the protocol);
    // an empty key consults each note the engine holds.
    TResultadoTransmissaoNFCe Consultar(const QString& AChave);

    // Sends the events already prepared in the engine's event batch as batch 1: Sucesso for
    // 128, 135, 136 and 155 (the first event's answer when it has one), letter "C" for 135/155.
    TResultadoTransmissaoNFCe EnviarEvento();

    // The key of the current operation: the first note's, else one named in the consultation's
    // reason, else one named in the send's reason.
    QString ExtrairChave() const;
    // The first access key in a text (alphanumeric registration numbers accepted); empty when none.
    static QString ExtrairChaveDeTexto(const QString& ATexto);

    // The receipt status letter after a duplicate, from the status of the consultation of the
    // document's own key and whether it proved the authorisation, as the shared outcome dispatch
    // decides it (uDespachoRetornoNFCe): 100/150 with proof "T", without "O" (unknown),
    // 101/151/155 "C", anything else "D".
    static QChar DecidirDuplicidadePadrao(int cStatConsulta, bool comprovada);

    // A consultation's result as the shared outcome dispatch reads it.
    static uDespachoRetornoNFCe::TRetornoConsultaNFCe ComoConsulta(const TResultadoTransmissaoNFCe& c);

    // The suggested letter of a send answered without an exception of the engine.
    static QChar SituacaoDoEnvio(int cStat, bool envioOk);

private:
    QString ChaveDaNota(int indice) const;
    QString xmlDaPrimeiraNota() const;
    QString documentoDaPrimeiraNota() const;
    // Proof of the first note's authorisation in the answer (read once, LerResposta): sets
    // Comprovada, XMLAssinado.
    bool provar(TResultadoTransmissaoNFCe& r, const uProvaAutorizacaoNFCe::TRespostaLida& resposta) const;
    void consultarDuplicidade(TResultadoTransmissaoNFCe& r, const uDespachoRetornoNFCe::TRetornoEnvioNFCe& envio);

    TFiscNFeServicos* FFiscNFe;
    // VerificarEnvio's outcome for the next EnviarVerificado: checked, and the check's failure.
    bool FVerificado = false;
    bool FVerificacaoFalhou = false;
    QString FErroVerificacao;
};
