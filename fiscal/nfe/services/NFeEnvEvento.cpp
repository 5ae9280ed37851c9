/*
 * Turns the caller's events into one signed, schema-checked message and carries the authority's
 * answers back into those same events. DefinirURL takes layout, address and version from the first
 * event, and DefinirDadosMsg relies on that layout and version when it builds, signs and
 * validates. The signed pieces it keeps in FEventosAssinados are matched by position in
 * ConcluirResposta, so the event list must not be reordered or changed between the two.
 * LerResposta fills FEventoRetorno, which ConcluirResposta and GerarMsgLog then read. The helpers
 * at the top cut XML as plain text, so signed parts move without being parsed and written again.
 */
#include "fiscal/nfe/services/NFeEnvEvento.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/FiscServicosSoap.h"
#include "fiscal/engine/pcnConversao.h"

#include <QRegularExpression>

namespace {

using T = TFiscTipoEvento;
using S = TSchemaNFe;

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

QString semLiteral(const QString& chave)
{
    return FiscDFeUtil::RemoverLiteralChave(chave);
}

// The pieces of a run of "evento" elements, each up to and including its end tag.
QStringList cortarEventos(const QString& texto)
{
    // An end tag found at position 40 closes a piece at 48, since the tag has 9 characters, and
    // the next piece starts at 49. Text after the last end tag is dropped, and text without an end
    // tag gives an empty list.
    QStringList pecas;
    const QString fim = QStringLiteral("</evento>");
    qsizetype de = 0;
    while (de < texto.size()) {
        const qsizetype f = texto.indexOf(fim, de);
        if (f < 0) break;
        pecas << texto.mid(de, f + fim.size() - de);
        de = f + fim.size();
    }
    return pecas;
}

// The whole first element `nome` of the text (start tag with any attributes to its end tag).
QString elementoInteiro(const QString& xml, const QString& nome)
{
    // The optional group accepts a namespace prefix, and the lookahead demands that the name ends
    // there, so a search for Signature does not stop at SignatureValue.
    const QRegularExpression abre(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?%1(?=[\\s>/])").arg(nome));
    const auto m = abre.match(xml);
    if (!m.hasMatch()) return QString();
    const QRegularExpression fecha(QStringLiteral("</(?:[A-Za-z_][\\w.-]*:)?%1>").arg(nome));
    // The search takes the first end tag after the start, without counting depth, so it suits only
    // elements that do not contain another of the same name. A missing start or end tag gives an
    // empty string.
    const auto f = fecha.match(xml, m.capturedEnd());
    if (!f.hasMatch()) return QString();
    return xml.mid(m.capturedStart(), f.capturedEnd() - m.capturedStart());
}

// What stands between the start tag and the end tag of the first element `nome`.
QString conteudoDe(const QString& xml, const QString& nome)
{
    const QString el = elementoInteiro(xml, nome);
    if (el.isEmpty()) return QString();
    // The first closing bracket ends the start tag and the last end-tag opener begins the end tag.
    // With these at positions 8 and 10, the one character at position 9 is returned. An element
    // with nothing inside gives an empty string, the same result as an absent one.
    const qsizetype a = el.indexOf(QLatin1Char('>'));
    const qsizetype b = el.lastIndexOf(QStringLiteral("</"));
    return a >= 0 && b > a ? el.mid(a + 1, b - a - 1) : QString();
}

// Decides in ConcluirResposta which answers get a processed record; an event with another status
// still receives its status and reason.
bool registrado(int cStat)
{
    return cStat == 135 || cStat == 136 || cStat == 155;
}

QString dataLog(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

} // namespace

// AEvento is kept as a pointer and not owned: it must outlive this object, because results are
// written into it after the answer arrives.
TNFeEnvEvento::TNFeEnvEvento(TFiscNFe* AOwner, TEventoNFe& AEvento) : TNFeWebService(AOwner), FEvento(&AEvento)
{
    Clear();
}

TNFeEnvEvento::~TNFeEnvEvento() = default;

// Also run by the constructor, which is what guarantees that FEventoRetorno is never null for
// EventoRetorno() and GerarMsgLog. Replacing the object invalidates references taken earlier from
// EventoRetorno(). The batch number and the caller's events are left as they are.
void TNFeEnvEvento::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stNFeEvento;
    FPLayout = TLayOut::LayNFeEvento;
    FPArqEnv = QStringLiteral("ped-eve");
    FPArqResp = QStringLiteral("eve");
    FCNPJ.clear();
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
    FEventosAssinados.clear();
}

// An empty batch falls back to teNaoMapeado instead of reading item 0.
QString TNFeEnvEvento::GerarPathEvento(const QString& ACNPJ, const QString& AIE)
{
    const TFiscTipoEvento tipo =
        FEvento->Evento().Count() > 0 ? FEvento->Evento().Items(0).InfEvento.tpEvento : T::teNaoMapeado;
    return ConfNFe().Arquivos().GetPathEvento(tipo, ACNPJ, AIE);
}

// DefinirDadosMsg treats schErro as "no detail": it blanks that event's detail and refuses a batch
// in which no event has a schema. A new event type therefore needs a case here before its detail
// can be sent.
TSchemaNFe TNFeEnvEvento::SchemaDoEvento(TFiscTipoEvento t)
{
    switch (t) {
    case T::teCCe:
        return S::schEnvCCe;
    case T::teCancelamento:
        return S::schcancNFe;
    case T::teManifDestConfirmacao:
        return S::schManifDestConfirmacao;
    case T::teManifDestCiencia:
        return S::schManifDestCiencia;
    case T::teManifDestDesconhecimento:
        return S::schManifDestDesconhecimento;
    case T::teManifDestOperNaoRealizada:
        return S::schManifDestOperNaoRealizada;
    case T::teEPECNFe:
        return S::schEnvEPEC;
    case T::tePedProrrog1:
        return S::schPedProrrog1;
    case T::tePedProrrog2:
        return S::schPedProrrog2;
    case T::teCanPedProrrog1:
        return S::schCanPedProrrog1;
    case T::teCanPedProrrog2:
        return S::schCanPedProrrog2;
    case T::teCancSubst:
        return S::schCancSubst;
    case T::teComprEntregaNFe:
        return S::schCompEntrega;
    case T::teCancComprEntregaNFe:
        return S::schCancCompEntrega;
    case T::teAtorInteressadoNFe:
        return S::schAtorInteressadoNFe;
    case T::teInsucessoEntregaNFe:
        return S::schInsucessoEntregaNFe;
    case T::teCancInsucessoEntregaNFe:
        return S::schCancInsucessoEntregaNFe;
    case T::teConcFinanceira:
        return S::schConcFinanceira;
    case T::teCancConcFinanceira:
        return S::schCancConcFinanceira;
    case T::teCancGenerico:
        return S::schCancGenerico;
    case T::tePagIntegLibCredPresAdq:
        return S::schPagIntegLibCredPresAdq;
    case T::teImporALCZFM:
        return S::schImporALCZFM;
    case T::tePerecPerdaRouboFurtoTranspContratFornec:
        return S::schPerecPerdaRouboFurtoTranspContratFornec;
    case T::teFornecNaoRealizPagAntec:
        return S::schFornecNaoRealizPagAntec;
    case T::teSolicApropCredPres:
        return S::schSolicApropCredPres;
    case T::teDestItemConsPessoal:
        return S::schDestItemConsPessoal;
    case T::tePerecPerdaRouboFurtoTranspContratAqu:
        return S::schPerecPerdaRouboFurtoTranspContratAqu;
    case T::teAceiteDebitoApuracaoNotaCredito:
        return S::schAceiteDebitoApuracaoNotaCredito;
    case T::teImobilizacaoItem:
        return S::schImobilizacaoItem;
    case T::teSolicApropCredCombustivel:
        return S::schSolicApropCredCombustivel;
    case T::teSolicApropCredBensServicos:
        return S::schSolicApropCredBensServicos;
    case T::teManifPedTransfCredIBSSucessao:
        return S::schManifPedTransfCredIBSSucessao;
    case T::teManifPedTransfCredCBSSucessao:
        return S::schManifPedTransfCredCBSSucessao;
    case T::teAtualizacaoDataPrevisaoEntrega:
        return S::schAtualizacaoDataPrevisaoEntrega;
    default:
        return S::schErro;
    }
}

// Only the first event is looked at, so its type, environment and key choose the destination of
// the whole batch. The choice is made in layers: contingency or the state of the key first, then
// the event type, which may override it. For a key from RS in normal emission, teCCe keeps RS,
// while teManifDestCiencia ends at AN.
void TNFeEnvEvento::DefinirURL()
{
    if (FEvento->Evento().Count() == 0) throw EFiscNFeException(QStringLiteral("Nenhum Evento adicionado ao Lote"));
    const TInfEvento& e = FEvento->Evento().Items(0).InfEvento;
    FPLayout = TLayOut::LayNFeEvento;
    double versao = pcnConversaoNFe::VersaoDFToDbl(ConfNFe().Geral().VersaoDF());
    FCNPJ = e.CNPJ;
    FPRetornoComum.tpAmb = e.tpAmb;
    FIE = e.detEvento.IE;
    // Model and state come from the key of the note concerned, not from the configuration, so an
    // event goes to the services of the note's own model and state.
    const TpcnModeloDF modeloChave = ModeloDFe(e.chNFe);
    const QString nomeModelo = modeloChave == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    const QString ufChave = pcnConversao::CUFtoUF(FiscDFeUtil::ExtrairUFChaveAcesso(semLiteral(e.chNFe)));
    QString parte;
    switch (ConfNFe().Geral().FormaEmissao()) {
    case TFiscTipoEmissao::teSVCAN:
        parte = QStringLiteral("SVC-AN");
        break;
    case TFiscTipoEmissao::teSVCRS:
        parte = QStringLiteral("SVC-RS");
        break;
    default:
        parte = ufChave;
        break;
    }
    const TpcnModeloDF modeloConf = ConfNFe().Geral().ModeloDF();
    // This one combination gets its own layout and skips the type rules below, which would
    // otherwise send teEPECNFe to AN.
    if (e.tpEvento == T::teEPECNFe && ConfNFe().WebServices().UFCodigo() == 35 && modeloConf == TpcnModeloDF::moNFCe) {
        FPLayout = TLayOut::LayNFCeEPEC;
    } else {
        // The listed types stay with the state or contingency service chosen above. Every other
        // type is first moved to AN, even in contingency, and the next block may move it again.
        switch (e.tpEvento) {
        case T::teCCe:
        case T::teCancelamento:
        case T::tePedProrrog1:
        case T::tePedProrrog2:
        case T::teCanPedProrrog1:
        case T::teCanPedProrrog2:
        case T::teCancSubst:
            break;
        default:
            FPLayout = TLayOut::LayNFeEventoAN;
            parte = QStringLiteral("AN");
            break;
        }
        // The range test compares enumerator values, so it depends on the declaration order of
        // TFiscTipoEvento. A type inserted between teCancGenerico and
        // teAtualizacaoDataPrevisaoEntrega is routed to SVRS without any change here.
        const auto ordem = [](T t) { return int(t); };
        if (e.tpEvento == T::teInsucessoEntregaNFe || e.tpEvento == T::teCancInsucessoEntregaNFe ||
            (ordem(e.tpEvento) >= ordem(T::teCancGenerico) &&
             ordem(e.tpEvento) <= ordem(T::teAtualizacaoDataPrevisaoEntrega))) {
            FPLayout = TLayOut::LayNFeEvento;
            parte = QStringLiteral("SVRS");
        } else if (e.tpEvento == T::teConcFinanceira || e.tpEvento == T::teCancConcFinanceira) {
            FPLayout = TLayOut::LayNFeEvento;
            // With the configured model moNFe these two types go to SVRS; with another model they
            // return to the key's state, undoing the AN set above.
            parte = modeloConf == TpcnModeloDF::moNFe ? QStringLiteral("SVRS") : ufChave;
        }
    }
    // Emptied first because DefinirServicoEAction fills only what is still empty; values left from
    // an earlier send would otherwise pass for configured ones.
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    FPOwnerNFe->TFiscDFe::LerServicoDeParams(nomeModelo, parte, tpAmb(), pcnConversaoNFe::LayOutToServico(FPLayout),
                                             versao, FPURL, FPServico, FPSoapAction);
    // Two fixed decimals, so 1 becomes 1.00. The same text later serves as the version of the
    // envelope and of each detail, so this must run before DefinirDadosMsg.
    FPVersaoServico = QString::number(versao, 'f', 2);
}

// From ve400 on, what DefinirURL found in the parameters wins and the table only fills gaps. Older
// versions overwrite both values with one address.
void TNFeEnvEvento::DefinirServicoEAction()
{
    if (ConfNFe().Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        QString servico, acao;
        if (FiscServicosSoap::Procurar(kNs, QStringLiteral("RecepcaoEvento"), servico, acao)) {
            if (FPServico.isEmpty()) FPServico = servico;
            // Appends only the part of the table's action that follows the table's service name.
            // With service A, action A/op and a configured service B, the result is B/op, so the
            // action stays in step with the service in use.
            if (FPSoapAction.isEmpty()) FPSoapAction = FPServico + acao.mid(servico.size());
        }
        return;
    }
    FPServico = kNs + QStringLiteral("/wsdl/RecepcaoEvento");
    FPSoapAction = FPServico;
}

void TNFeEnvEvento::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    TFiscIntegrador* i = FPOwnerNFe->Integrador();
    TNotasFiscais& notas = FPOwnerNFe->NotasFiscais();
    // The note's data is passed only for a cancellation, and only when a note is loaded; the first
    // loaded note is the one described. The method name below is set in every case.
    if (i && FEvento->Evento().Count() > 0 && FEvento->Evento().Items(0).InfEvento.tpEvento == T::teCancelamento &&
        notas.Count() > 0) {
        const TNFe& nfe = notas.Items(0).NFe();
        i->SetParametro(QStringLiteral("versaoDados"), QString::number(nfe.infNFe.Versao, 'f', 2));
        i->SetParametro(QStringLiteral("NumeroNFCe"), semLiteral(nfe.infNFe.ID));
        i->SetParametro(QStringLiteral("DataHoraNFCeGerado"), nfe.Ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
        i->SetParametro(QStringLiteral("ValorNFCe"), nfe.Total.ICMSTot.vNF.toString(2));
    }
    SetNomeMetodoIntegrador(QStringLiteral("RecepcaoEvento"));
}

// Builds a working copy, generates its XML, cuts it into events, signs each one, and puts the
// envelope back around them. The envelope is validated first and then each detail. Either failure
// throws, with the validator's text in FPMsg.
void TNFeEnvEvento::DefinirDadosMsg()
{
    // Environment, issuing body and blanked details are changed on this copy, so the caller's
    // events keep what they held; only the ids are copied back at the end.
    TEventoNFe w;
    w.idLote = FidLote;
    TSchemaNFe schema = S::schErro;
    for (int i = 0; i < FEvento->Evento().Count(); ++i) {
        const TInfEvento& origem = FEvento->Evento().Items(i).InfEvento;
        TInfEvento& e = w.Evento().New().InfEvento;
        e = origem;
        e.tpAmb = tpAmb();
        e.cOrgao = origem.getcOrgao();
        const TSchemaNFe s = SchemaDoEvento(origem.tpEvento);
        // One variable serves the whole batch: the last event whose type has a schema decides the
        // one used for every detail below.
        if (s != S::schErro)
            schema = s;
        else
            e.detEvento = TDetEvento(); // a type without a detail copies none
    }
    w.Versao = FPVersaoServico;
    AjustarOpcoes(w.Opcoes());
    w.GerarXml();
    const QString enviado = w.XmlEnvio();

    // The envelope is split here: cabeca is everything before the first event, and its end tag is
    // left out of eventos. The end tag is written again once the signed pieces are joined.
    const qsizetype primeiro = enviado.indexOf(QLatin1String("<evento "));
    const QString cabeca = primeiro < 0 ? enviado : enviado.left(primeiro);
    const qsizetype fim = enviado.lastIndexOf(QLatin1String("</envEvento>"));
    const QString eventos =
        primeiro < 0 ? QString() : enviado.mid(primeiro, (fim < 0 ? enviado.size() : fim) - primeiro);

    FEventosAssinados.clear();
    QString assinados;
    // AssinarXML leaves its result in FPDadosMsg, so each pass must save it before the next one
    // replaces it. Pieces are stored in batch order, which ConcluirResposta uses to find them by
    // index.
    for (const QString& peca : cortarEventos(eventos)) {
        AssinarXML(peca, QStringLiteral("evento"), QStringLiteral("infEvento"),
                   QStringLiteral("Falha ao assinar o Envio de Evento "));
        FEventosAssinados << FPDadosMsg;
        assinados += FPDadosMsg;
    }
    // An XML declaration is valid only at the very start, so when the signed text opens with one
    // the envelope head goes after it, not before.
    const qsizetype decl = assinados.indexOf(QLatin1String("?>"));
    if (decl >= 0)
        FPDadosMsg = assinados.left(decl + 2) + cabeca + assinados.mid(decl + 2) + QStringLiteral("</envEvento>");
    else
        FPDadosMsg = cabeca + assinados + QStringLiteral("</envEvento>");

    const double versao = FPVersaoServico.toDouble();
    FPMsg.clear();
    QString erro;
    const bool valido = FPOwnerNFe->SSL().Validar(FPDadosMsg, FPOwnerNFe->GerarNomeArqSchema(FPLayout, versao), erro);
    FPMsg = erro;
    // A batch without any detail schema is refused even if the envelope is valid; the fixed text
    // is used only when the validator reported nothing.
    if (!valido || schema == S::schErro) {
        if (schema == S::schErro && FPMsg.isEmpty()) FPMsg = QStringLiteral("Schema do Evento não foi definido");
        throw EFiscNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + FPMsg);
    }
    for (const QString& peca : cortarEventos(eventos)) {
        // The detail is validated as a document by itself, so its start tag is rebuilt with the
        // version and the namespace it would otherwise inherit from the elements around it.
        const QString det = QStringLiteral("<detEvento versao=\"") + FPVersaoServico + QStringLiteral("\" xmlns=\"") +
                            kNs + QStringLiteral("\">") + conteudoDe(peca, QStringLiteral("detEvento")) +
                            QStringLiteral("</detEvento>");
        erro.clear();
        if (!FPOwnerNFe->SSL().Validar(det, FPOwnerNFe->GerarNomeArqSchemaEvento(schema, versao), erro)) {
            FPMsg = erro;
            throw EFiscNFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + FPMsg);
        }
    }
    // The ids were generated on the copy; the caller's events need them because ConcluirResposta
    // names the saved files after them.
    for (int i = 0; i < w.Evento().Count() && i < FEvento->Evento().Count(); ++i)
        FEvento->Evento().Items(i).InfEvento.id = w.Evento().Items(i).InfEvento.id;
}

// Copies infEvento whole, because the signature covers it and a rewritten one could stop matching
// its digest. For the signature only the content is taken, and it is wrapped again with its
// namespace. ARetInfEvento is inserted as it is, so it must already be well-formed XML.
QString TNFeEnvEvento::MontarProcEvento(const QString& AVersao, const QString& AEventoAssinado,
                                        const QString& ARetInfEvento)
{
    return QStringLiteral("<procEventoNFe versao=\"") + AVersao + QStringLiteral("\" xmlns=\"") + kNs +
           QStringLiteral("\"><evento versao=\"") + AVersao + QStringLiteral("\">") +
           elementoInteiro(AEventoAssinado, QStringLiteral("infEvento")) +
           QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") +
           conteudoDe(AEventoAssinado, QStringLiteral("Signature")) + QStringLiteral("</Signature></evento>") +
           QStringLiteral("<retEvento versao=\"") + AVersao + QStringLiteral("\">") + ARetInfEvento +
           QStringLiteral("</retEvento></procEventoNFe>");
}

bool TNFeEnvEvento::TratarResposta()
{
    FEvento->idLote = FidLote;
    return TNFeWebService::TratarResposta();
}

QStringList TNFeEnvEvento::NomesResultado() const
{
    return {QStringLiteral("nfeRecepcaoEventoResult"), QStringLiteral("nfeRecepcaoEventoNFResult"),
            QStringLiteral("nfeResultMsg")};
}

const TRetornoComum* TNFeEnvEvento::LerResposta()
{
    FEventoRetorno->XmlRetorno = FPRetWS;
    // Not examined: the header is read whole or not at all, so an answer that cannot be read
    // leaves the status 0, which no status check here accepts.
    (void)FEventoRetorno->LerXml();
    return FEventoRetorno.get();
}

// True means that the batch was processed, not that the events were accepted: a rejected event
// does not change the result, so callers must look at each event's RetInfEvento. Any batch status
// other than 128 returns before an event is touched.
bool TNFeEnvEvento::ConcluirResposta()
{
    if (cStat() != 128) return false;

    TRetInfEventoCollection& respostas = FEventoRetorno->retEvento;
    std::vector<bool> usada(size_t(respostas.Count()), false);
    // The answer of an event: the unused item of its key, type and sequence; an item that does
    // not name its type and sequence answers the first event of its key still without one.
    auto procurar = [&](const TInfEvento& e) -> int {
        // Both sides are compared without the literal, so a prefixed key matches a bare one.
        const QString chave = semLiteral(e.chNFe);
        int semTipo = -1;
        for (int k = 0; k < respostas.Count(); ++k) {
            const TRetInfEvento& r = respostas.Items(k).RetInfEvento;
            if (usada[size_t(k)] || semLiteral(r.chNFe) != chave) continue;
            // An exact match returns at once, while an untyped item is only remembered. If events
            // with sequences 1 and 2 on one key are answered in reverse order, the first event
            // takes item 1 and the second takes item 0.
            if (r.tpEvento == e.tpEvento && r.nSeqEvento == e.nSeqEvento) return k;
            if (semTipo < 0 && r.tpEvento == T::teNaoMapeado && r.nSeqEvento == 0) semTipo = k;
        }
        return semTipo;
    };

    QString versaoProc;
    for (int i = 0; i < FEvento->Evento().Count(); ++i) {
        TInfEventoCollectionItem& item = FEvento->Evento().Items(i);
        const int k = procurar(item.InfEvento);
        if (k < 0) continue;
        usada[size_t(k)] = true;
        TRetInfEvento& resposta = respostas.Items(k).RetInfEvento;
        TRetInfEvento& ret = item.RetInfEvento;
        ret.tpAmb = resposta.tpAmb;
        ret.nProt = resposta.nProt;
        ret.dhRegEvento = resposta.dhRegEvento;
        ret.cStat = resposta.cStat;
        ret.xMotivo = resposta.xMotivo;
        if (!registrado(resposta.cStat)) continue;
        // Looked up at most once while it yields a value, and only after some event has been
        // registered.
        if (versaoProc.isEmpty()) versaoProc = FPOwnerNFe->LerVersaoDeParams(TLayOut::LayNFeEvento);
        const QString assinado = i < FEventosAssinados.size() ? FEventosAssinados.at(i) : QString();
        // resposta.XML still holds the answer's own content here. It is replaced by the full
        // record further down, so the record must be built first.
        const QString proc = MontarProcEvento(versaoProc, assinado, resposta.XML);
        if (ConfNFe().Arquivos().SalvarEvento()) {
            QString pasta = GerarPathEvento(item.InfEvento.CNPJ, item.InfEvento.detEvento.IE);
            if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
            const QString nome = semLiteral(item.InfEvento.id) + QStringLiteral("-procEventoNFe.xml");
            FPOwnerNFe->Gravar(nome, proc, pasta);
            resposta.NomeArquivo = pasta + nome;
            ret.NomeArquivo = resposta.NomeArquivo;
        }
        // Gravar received the record without a declaration; the copies kept in memory get one in
        // front.
        const QString xml = proc.isEmpty() ? QString() : kDeclaracao + proc;
        resposta.XML = xml;
        ret.XML = xml;
    }
    return true;
}

// The arguments are passed in one arg call, so a percent marker inside the authority's text is not
// expanded again. The receipt time is that of the first answer item and is left blank when its
// date is invalid.
QString TNFeEnvEvento::GerarMsgLog()
{
    const TRetEventoNFe& r = *FEventoRetorno;
    QString log =
        QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                       "Status Descrição: %5 \r\n")
            .arg(r.versao, pcnConversao::TpAmbToStr(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo);
    if (r.retEvento.Count() > 0)
        log += QStringLiteral("Recebimento: %1 \r\n").arg(dataLog(r.retEvento.Items(0).RetInfEvento.dhRegEvento));
    return log;
}

QString TNFeEnvEvento::GerarPrefixoArquivo()
{
    return QString::number(FidLote);
}
