/*
 * Turns each operation of the NF-e engine into one result record: it calls the engine, catches
 * what that throws, reads status and protocol from the service objects and lets the shared
 * dispatch choose the action. A send goes through the checks, the request, the reading of the
 * answer and the search for proof of authorisation in the raw response. When the dispatch asks for
 * it, the note's own key is then consulted and that answer replaces the send's. Notes, XML and the
 * latest answers live in the engine, so a result has to be read before the next call changes them.
 */
#include "pos/nfce/dados/TransmissorNFCe.h"

#include "common/base/Falhas.h"
#include "fiscal/nfe/rules/ChaveAcessoTexto.h"
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"
#include "fiscal/nfe/rules/ProvaAutorizacaoNFCe.h"
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeWebServices.h"

namespace {

// Runs once cStat and xMotivo have their final values; a later change of either leaves Mensagem
// describing the old answer, so callers translate last.
void traduzir(TResultadoTransmissaoNFCe& r)
{
    r.Mensagem = uTradutorRetornoSEFAZ::TraduzirCStat(r.cStat, r.xMotivo);
}

namespace desp = uDespachoRetornoNFCe;

// The send's answer as the shared outcome dispatch reads it.
desp::TRetornoEnvioNFCe retornoEnvio(const TResultadoTransmissaoNFCe& r, bool envioOk, bool levantou,
                                     const QString& erro)
{
    desp::TRetornoEnvioNFCe e;
    // An exception outweighs a true return, so a send that raised is not passed on as a success
    // whatever status it left behind.
    e.Sucesso = envioOk && !levantou;
    e.Excecao = levantou;
    e.cStatEnvio = r.cStat;
    e.xMotivoEnvio = r.xMotivo;
    e.TextoErro = erro;
    // The transport and HTTP codes reach this layer only inside the exception's text, so they are
    // searched for there.
    e.CodigoTransporte = desp::CodigoTransporteNoTexto(erro);
    e.CodigoHttp = desp::CodigoHttpNoTexto(erro);
    return e;
}

} // namespace

TTransmissorNFCe::TTransmissorNFCe(TFiscNFeServicos* AFiscNFe) : FFiscNFe(AFiscNFe) {}

QChar TTransmissorNFCe::DecidirDuplicidadePadrao(int cStatConsulta, bool comprovada)
{
    // The dispatch gets a blank send record, so the letter depends on the two arguments alone.
    // Status 0 stands for no answer and is passed as Respondeu = false.
    desp::TRetornoConsultaNFCe c;
    c.Respondeu = cStatConsulta != 0;
    c.cStat = cStatConsulta;
    c.Comprovada = comprovada;
    const QString letra = desp::DespacharConsultaDuplicidade(desp::TRetornoEnvioNFCe(), c).Situacao;
    return letra.isEmpty() ? QLatin1Char('D') : letra.at(0);
}

desp::TRetornoConsultaNFCe TTransmissorNFCe::ComoConsulta(const TResultadoTransmissaoNFCe& c)
{
    desp::TRetornoConsultaNFCe consulta;
    consulta.Respondeu = c.cStat != 0;
    consulta.cStat = c.cStat;
    consulta.xMotivo = c.xMotivo;
    consulta.Protocolo = c.Protocolo;
    consulta.Comprovada = c.Comprovada;
    return consulta;
}

QChar TTransmissorNFCe::SituacaoDoEnvio(int cStat, bool envioOk)
{
    // The listed statuses decide whatever envioOk says: 100 gives "T" even when the engine raised.
    // Only an unlisted status falls back on the flag, so 999 gives "R" after a failed send and "T"
    // after a good one.
    switch (cStat) {
    case 100:
    case 150:
        return QLatin1Char('T');
    case 101:
    case 135:
    case 151:
    case 155:
    case 218:
        return QLatin1Char('C');
    case 102:
    case 563:
        return QLatin1Char('D');
    case 110:
    case 301:
    case 302:
    case 303:
        return QLatin1Char('X');
    default:
        return envioOk ? QLatin1Char('T') : QLatin1Char('R');
    }
}

// The infNFe ID is the key behind a three-letter prefix: of 47 characters, the first 3 are dropped
// and 44 remain. No engine, an index out of range or an exception gives an empty string, which
// callers read as "no key".
QString TTransmissorNFCe::ChaveDaNota(int indice) const
{
    try {
        if (!FFiscNFe || indice < 0 || indice >= FFiscNFe->NotasFiscais().Count()) return QString();
        return FFiscNFe->NotasFiscais().Items(indice).NFe().infNFe.ID.trimmed().mid(3, 44);
    } catch (...) {
        return QString();
    }
}

QString TTransmissorNFCe::xmlDaPrimeiraNota() const
{
    try {
        if (!FFiscNFe || FFiscNFe->NotasFiscais().Count() == 0) return QString();
        NotaFiscal& n = FFiscNFe->NotasFiscais().Items(0);
        // Once authorised the note holds the processed document (NFe + protNFe).
        if (n.XMLOriginal().contains(QLatin1String("<nfeProc"))) return n.XMLOriginal();
        return n.XMLAssinado();
    } catch (...) {
        return QString();
    }
}

// Unlike xmlDaPrimeiraNota, this gives the signed document even when the note already holds a
// processed one, because provar joins it with the protocol itself.
QString TTransmissorNFCe::documentoDaPrimeiraNota() const
{
    try {
        if (!FFiscNFe || FFiscNFe->NotasFiscais().Count() == 0) return QString();
        return FFiscNFe->NotasFiscais().Items(0).XMLAssinado();
    } catch (...) {
        return QString();
    }
}

bool TTransmissorNFCe::provar(TResultadoTransmissaoNFCe& r, const uProvaAutorizacaoNFCe::TRespostaLida& resposta) const
{
    // An empty document is how missing proof shows. The record is then left untouched, so a caller
    // can go on to try another answer. On success XMLAssinado is overwritten, so whoever fills it
    // from the note must do so before calling provar.
    const QString proc = uProvaAutorizacaoNFCe::MontarNfeProc(documentoDaPrimeiraNota(), resposta);
    if (proc.isEmpty()) return false;
    r.Comprovada = true;
    r.XMLAssinado = proc;
    return true;
}

QString TTransmissorNFCe::ExtrairChaveDeTexto(const QString& ATexto)
{
    return uChaveAcessoTexto::ExtrairChaveAcesso(ATexto);
}

QString TTransmissorNFCe::ExtrairChave() const
{
    // A 44-character key of the held note wins over keys quoted in reasons, which may belong to
    // another document. The reasons are a fallback for when no note is held, and the result can
    // still be empty.
    QString chave = ChaveDaNota(0);
    if (chave.size() == 44 || !FFiscNFe) return chave;
    chave = ExtrairChaveDeTexto(FFiscNFe->WebServices().Consulta().XMotivo());
    if (chave.size() == 44) return chave;
    return ExtrairChaveDeTexto(FFiscNFe->WebServices().Enviar().xMotivo());
}

void TTransmissorNFCe::consultarDuplicidade(TResultadoTransmissaoNFCe& r,
                                            const uDespachoRetornoNFCe::TRetornoEnvioNFCe& envio)
{
    // Note 0's key, or an empty one, makes Consultar work on the held notes, so the collection is
    // not emptied and the XML can still be read from it below.
    const QString propria = ChaveDaNota(0);
    r.ConsultouDuplicidade = true;
    // The send's status and reason are set aside here because the consultation's take their place
    // a few lines further down.
    r.cStatEnvio = r.cStat;
    r.xMotivoEnvio = r.xMotivo;
    const TResultadoTransmissaoNFCe c = Consultar(propria);
    const desp::TRetornoConsultaNFCe consulta = ComoConsulta(c);
    const desp::TDesfechoNFCe d = desp::DespacharConsultaDuplicidade(envio, consulta);
    // The dispatch's quoted key comes first, then one found in the send's reason. It is recorded
    // only when it differs from the document's own, so an ordinary duplicate of the same note
    // leaves ChaveCitada empty.
    QString citada = d.ChaveCitada.isEmpty() ? ExtrairChaveDeTexto(envio.xMotivoEnvio) : d.ChaveCitada;
    if (!citada.isEmpty() && citada != propria) r.ChaveCitada = citada;
    r.cStat = c.cStat;
    r.xMotivo = c.xMotivo;
    r.Protocolo = d.Protocolo.isEmpty() ? c.Protocolo : d.Protocolo;
    r.Mensagem = c.Mensagem;
    r.SituacaoSugerida = d.Situacao.isEmpty() ? QLatin1Char('D') : d.Situacao.at(0);
    r.Acao = d.Acao;
    r.Sucesso = c.cStat == 100 && c.Comprovada;
    r.Comprovada = c.Comprovada;
    // Has to come after the default "D" above: a consultation that failed to get through says
    // nothing about the document, and "D" would pass for a known outcome.
    if (d.Acao == desp::TAcaoNFCe::FalhaComunicacao) r.SituacaoSugerida = QLatin1Char('N');
    // The key and the XML are always the document's own.
    if (!propria.isEmpty()) r.Chave = propria;
    r.XMLAssinado = c.Comprovada ? c.XMLAssinado : xmlDaPrimeiraNota();
}

TResultadoTransmissaoNFCe TTransmissorNFCe::Enviar(const QString& ANumeroLote, bool AImprimir, bool ASincrono)
{
    VerificarEnvio();
    return EnviarVerificado(ANumeroLote, AImprimir, ASincrono);
}

// Stores a failure instead of raising it, so that EnviarVerificado can report it through its
// normal result. The flag is separate from the text because an exception of unknown type leaves
// the text empty.
void TTransmissorNFCe::VerificarEnvio()
{
    FVerificado = true;
    FVerificacaoFalhou = false;
    FErroVerificacao.clear();
    if (!FFiscNFe) return;
    try {
        FFiscNFe->VerificarEnvio();
    } catch (const std::exception& e) {
        FVerificacaoFalhou = true;
        FErroVerificacao = QString::fromUtf8(e.what());
    } catch (...) {
        FVerificacaoFalhou = true;
    }
}

TResultadoTransmissaoNFCe TTransmissorNFCe::EnviarVerificado(const QString& ANumeroLote, bool AImprimir, bool ASincrono)
{
    TResultadoTransmissaoNFCe r;
    if (!FFiscNFe) return r;
    if (!FVerificado) VerificarEnvio();
    // A check serves one send. Clearing the flag makes the next EnviarVerificado check again
    // unless VerificarEnvio is called first.
    FVerificado = false;
    bool ok = false;
    qint64 lote = ANumeroLote.trimmed().toLongLong(&ok);
    // " 12 " is sent as batch 12; "A1" or an empty text becomes batch 1.
    if (!ok) lote = 1;
    TWebServices& ws = FFiscNFe->WebServices();
    bool envioOk = false;
    // A failed check enters as if the request had raised: the request is skipped, and the rest of
    // the method builds the answer along the same path.
    bool levantou = FVerificacaoFalhou;
    QString erro = FErroVerificacao;
    if (!levantou) {
        try {
            envioOk = FFiscNFe->EnviarVerificado(QString::number(lote), AImprimir, ASincrono, false);
        } catch (const std::exception& e) {
            levantou = true;
            erro = QString::fromUtf8(e.what());
        } catch (...) {
            levantou = true;
        }
    }
    // The answer: of the synchronous send, or of the batch result that followed it.
    r.cStat = ws.Enviar().cStat();
    r.xMotivo = ws.Enviar().xMotivo();
    r.Protocolo = ws.Enviar().Protocolo();
    // The batch result replaces the send's answer after an asynchronous send, or after a
    // synchronous one that was only received (103). Without a status in Retorno the send's answer
    // stays.
    if ((!ASincrono || r.cStat == 103) && ws.Retorno().cStat() != 0) {
        r.cStat = ws.Retorno().cStat();
        r.xMotivo = ws.Retorno().xMotivo();
        r.Protocolo = ws.Retorno().Protocolo();
        try {
            if (FFiscNFe->NotasFiscais().Count() > 0) {
                const NotaFiscal& n = FFiscNFe->NotasFiscais().Items(0);
                // The note's own status is more exact than the batch's: with 103 from the send,
                // 104 from the batch and 100 on the note, the result is 100. The batch protocol is
                // kept if the note has none.
                if (n.cStat() != 0) {
                    r.cStat = n.cStat();
                    r.xMotivo = n.Msg();
                    if (!n.NFe().procNFe.nProt.isEmpty()) r.Protocolo = n.NFe().procNFe.nProt;
                }
            }
        } catch (...) {
            // The answer of the service stays the result.
            IgnorarFalha(QStringLiteral("NFCe"), QStringLiteral("situação da nota após o envio"));
        }
    }
    traduzir(r);
    r.Chave = ExtrairChave();
    r.XMLAssinado = xmlDaPrimeiraNota();
    r.TextoErro = erro;
    // Copies status and reason out of the record, so it must follow the choice between send, batch
    // and note above.
    desp::TRetornoEnvioNFCe envio = retornoEnvio(r, envioOk, levantou, erro);
    // Each answer read once, for whether it is the authority's and for the proof.
    const uProvaAutorizacaoNFCe::TRespostaLida lidaEnvio = uProvaAutorizacaoNFCe::LerResposta(ws.Enviar().RetWS());
    const uProvaAutorizacaoNFCe::TRespostaLida lidaRetorno = uProvaAutorizacaoNFCe::LerResposta(ws.Retorno().RetWS());
    // An empty body counts as no answer, not as an unreadable one; only text that is not the
    // authority's message makes the answer unreadable.
    auto ilegivel = [](const TDFeWebService& w, const uProvaAutorizacaoNFCe::TRespostaLida& lida) {
        return !w.RetornoWS().trimmed().isEmpty() && !lida.DaAutoridade;
    };
    envio.RespostaIlegivel = ilegivel(ws.Enviar(), lidaEnvio) || ilegivel(ws.Retorno(), lidaRetorno);
    // The batch result is searched only when the send's answer held no proof.
    envio.Comprovada = provar(r, lidaEnvio) || provar(r, lidaRetorno);
    const desp::TDesfechoNFCe desfecho = desp::DespacharEnvio(envio);
    r.Acao = desfecho.Acao;
    // A duplicate is never taken on its own word: the shared dispatch asks for the consultation
    // of the document's own key.
    if (desfecho.Acao == desp::TAcaoNFCe::Consultar) {
        consultarDuplicidade(r, envio);
        return r;
    }
    // Stands before the choice by status because SituacaoDoEnvio would turn a 100 or 150 without
    // proof into "T".
    if (envio.RespostaIlegivel ||
        (desfecho.Acao == desp::TAcaoNFCe::FalhaComunicacao && (r.cStat == 100 || r.cStat == 150))) {
        // An answer that proves nothing: the document's fate is unknown until its key is consulted.
        r.SituacaoSugerida = QLatin1Char('N');
        r.Sucesso = false;
        return r;
    }
    // A raise that left a status goes on to the letter below. RejeitadaLocal is kept, since it
    // tells a local refusal from a communication failure.
    if (levantou && r.cStat == 0) {
        // No answer of the authority: nothing is known about the document.
        if (r.Acao != desp::TAcaoNFCe::RejeitadaLocal) r.Acao = desp::TAcaoNFCe::FalhaComunicacao;
        r.SituacaoSugerida = QLatin1Char('N');
        r.Sucesso = false;
        return r;
    }
    // The engine raises for rejections and denials too; their status still decides the letter.
    r.SituacaoSugerida = SituacaoDoEnvio(r.cStat, envioOk && !levantou);
    // Stricter than the letter: 150 suggests "T", yet Sucesso asks for 100 with proof and a send
    // that did not raise.
    r.Sucesso = envioOk && !levantou && r.cStat == 100 && r.Comprovada;
    return r;
}

TResultadoTransmissaoNFCe TTransmissorNFCe::Consultar(const QString& AChave)
{
    TResultadoTransmissaoNFCe r;
    if (!FFiscNFe) return r;
    TNFeConsulta& c = FFiscNFe->WebServices().Consulta();
    try {
        const QString chave = AChave.trimmed();
        // An empty key stands for the held notes; otherwise any held note with this key, not only
        // the first, selects the consultation in place.
        bool daNota = chave.isEmpty();
        for (int i = 0; !daNota && i < FFiscNFe->NotasFiscais().Count(); ++i) daNota = ChaveDaNota(i) == chave;
        // A held note is consulted in place, so the protocol reaches it; a key alone empties the
        // engine's collection first.
        FFiscNFe->Consultar(daNota ? QString() : chave);
        r.cStat = c.cStat();
        r.xMotivo = c.XMotivo();
        r.Protocolo = c.Protocolo();
        traduzir(r);
        r.Chave = ExtrairChave();
        if (r.Chave.isEmpty()) r.Chave = chave;
        r.XMLAssinado = xmlDaPrimeiraNota();
        // Only a protocol of the held document proves its authorisation; a key consulted alone
        // proves nothing.
        if (daNota) provar(r, uProvaAutorizacaoNFCe::LerResposta(c.RetWS()));
        r.Sucesso = r.cStat == 100 && r.Comprovada;
        // An authorised status without proof leaves the letter null, so the caller gets no
        // suggestion to store.
        if ((r.cStat == 100 || r.cStat == 150) && r.Comprovada)
            r.SituacaoSugerida = QLatin1Char('T');
        else if (r.cStat == 101)
            r.SituacaoSugerida = QLatin1Char('C');
    } catch (...) {
        // Whatever was filled in before the exception is dropped, and only the service's status
        // and reason are read again; key, XML and letter stay blank.
        r = TResultadoTransmissaoNFCe();
        r.cStat = c.cStat();
        r.xMotivo = c.XMotivo();
        traduzir(r);
    }
    return r;
}

TResultadoTransmissaoNFCe TTransmissorNFCe::EnviarEvento()
{
    TResultadoTransmissaoNFCe r;
    if (!FFiscNFe) return r;
    bool levantou = false;
    try {
        FFiscNFe->EnviarEvento(1);
    } catch (...) {
        levantou = true;
    }
    const TNFeEnvEvento& envio = FFiscNFe->WebServices().EnvEvento();
    r.cStat = envio.cStat();
    r.xMotivo = envio.xMotivo();
    try {
        const TInfEventoCollection& eventos = FFiscNFe->EventoNFe().Evento();
        // The batch status tells only that the events were processed. The first event's own status
        // replaces it, so a batch at 128 with its event at 135 is reported as 135.
        if (eventos.Count() > 0 && eventos.Items(0).RetInfEvento.cStat != 0) {
            const TRetInfEvento& e = eventos.Items(0).RetInfEvento;
            r.cStat = e.cStat;
            r.xMotivo = e.xMotivo;
            r.Protocolo = e.nProt;
            r.Chave = e.chNFe;
        }
    } catch (...) {
        // The answer of the service stays the result.
        IgnorarFalha(QStringLiteral("NFCe"), QStringLiteral("retorno do evento"));
    }
    traduzir(r);
    // An exception rules out success, but status, message and letter still describe whatever
    // answer was left in the engine.
    r.Sucesso = !levantou && (r.cStat == 128 || r.cStat == 135 || r.cStat == 136 || r.cStat == 155);
    if (r.cStat == 135 || r.cStat == 155) r.SituacaoSugerida = QLatin1Char('C');
    return r;
}
