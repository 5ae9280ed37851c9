/*
 * Talks to the Brazilian tax authority's NF-e and NFC-e web services: service status, batch
 * authorisation, batch result and protocol query, plus the component calls that start them. Each
 * service fills in the steps of TDFeWebService: prepare, find the endpoint, name the SOAP action,
 * build the message, read the answer, judge it, restore. The steps lean on one another through
 * shared FP fields, so the endpoint step, which may change FPLayout, has to come before the action
 * step. Protocols that come back are matched to the loaded documents by access key and written
 * into their procNFe, and authorised ones also become the stored XML. A batch flows from Enviar
 * through VerificarEnvio and Envia to the send and, when a receipt comes back, to the polling
 * query.
 */
#include "fiscal/nfe/services/NFeWebServices.h"

#include "fiscal/nfe/services/NFeAdmCSC.h"
#include "fiscal/nfe/services/NFeConsultaCadastro.h"
#include "fiscal/nfe/services/NFeDistribuicao.h"
#include "fiscal/nfe/services/NFeEnvioWebService.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/engine/FiscServicosSoap.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/model/pcnProcNFe.h"
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeInutilizacao.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace {

// Serves two purposes: the default namespace of the request messages, and the stem from which
// service names below 4.00 are built by adding /wsdl/ and the old name.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Two decimals whatever the value, with a point in any locale: 4 gives "4.00" and 3.1 gives
// "3.10", the form used in the versao attribute and in versaoDados.
QString versaoTexto(double v)
{
    return QString::number(v, 'f', 2);
}

double versaoNumero(TpcnVersaoDF v)
{
    switch (v) {
    case TpcnVersaoDF::ve200:
        return 2.0;
    case TpcnVersaoDF::ve300:
        return 3.0;
    case TpcnVersaoDF::ve310:
        return 3.1;
    // ve400 lands here together with any value that has no case of its own, so a new version added
    // to the enum would be sent as 4.00 until it gets a case.
    default:
        return 4.0;
    }
}

TpcnVersaoDF versaoDeNumero(double v)
{
    if (v < 3) return TpcnVersaoDF::ve200;
    if (v < 3.1) return TpcnVersaoDF::ve300;
    if (v < 4) return TpcnVersaoDF::ve310;
    return TpcnVersaoDF::ve400;
}

// The codes the layout uses for tpAmb: "2" for homologation, "1" for anything else.
QString ambienteTexto(TFiscTipoAmbiente a)
{
    return a == TFiscTipoAmbiente::taHomologacao ? "2" : "1";
}

// An invalid date gives an empty text, so a log line keeps its label with nothing after it.
QString dataLog(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// The result is placed inside another element by ProcessarNFe, and XML allows a declaration only
// at the very start of a document; leaving it in would make the joined text malformed.
QString semDeclaracao(const QString& xml)
{
    QString t = xml.trimmed();
    if (t.startsWith(QLatin1String("<?xml"))) t = t.mid(t.indexOf(QLatin1String("?>")) + 2);
    return t;
}

// The key without a literal prefix: from its first two consecutive digits on.
QString semLiteral(const QString& chave)
{
    return FiscDFeUtil::RemoverLiteralChave(chave);
}

} // namespace

// ==================================================================== base

TNFeWebService::TNFeWebService(TFiscNFe* AOwner) : TDFeWebService(AOwner), FPOwnerNFe(AOwner)
{
    // A starting value only; the derived services of this file set their own layout in Clear, and
    // the batch services change it again when the endpoint is chosen.
    FPLayout = TLayOut::LayNfeStatusServico;
}

// Derived services call this first and then set their own status, layout and file names. The order
// matters because this sets FPStatus to idle and would undo a status set earlier.
void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stIdle;
    if (FPOwnerNFe) {
        // Turned on again at every Clear, so a service that needs another setting has to make it
        // after this call.
        FPOwnerNFe->SSL().SetUseCertificateHTTP(true);
        // Until an answer says otherwise: the configured environment and state.
        FPRetornoComum.tpAmb = ConfNFe().WebServices().Ambiente();
        FPRetornoComum.cUF = ConfNFe().WebServices().UFCodigo();
    }
}

// Reads the model from the key itself. The state (2 digits), year and month (4) and CNPJ (14) come
// before it, so it sits at index 20: "55" is an NF-e, "65" an NFC-e. A key that is empty, too
// short or of another model falls back to the configured model.
TpcnModeloDF TNFeWebService::ModeloDFe(const QString& AChave) const
{
    const QString chave = semLiteral(AChave.trimmed());
    const QString mod = chave.mid(20, 2);
    if (mod == QLatin1String("55")) return TpcnModeloDF::moNFe;
    if (mod == QLatin1String("65")) return TpcnModeloDF::moNFCe;
    return ConfNFe().Geral().ModeloDF();
}

// Saves the two settings a call may change, so that FinalizarServico can put them back. Overrides
// that need FOldHeaderElement, as AplicarRegraCabecalho does, must run after this.
void TNFeWebService::InicializarServico()
{
    TDFeWebService::InicializarServico();
    FOldSSLType = FPOwnerNFe->SSL().SSLType();
    // Has to be saved before the next line may empty it, or FinalizarServico would restore an
    // empty header name and later calls below 4.00 would go without their header.
    FOldHeaderElement = FPHeaderElement;
    if (ConfNFe().Geral().VersaoDF() > TpcnVersaoDF::ve310) FPHeaderElement.clear();
    FPOwnerNFe->SetStatus(FPStatus);
}

// Endpoint by configuration alone, for services that carry no document. The four fields are
// emptied first, so that nothing of an earlier lookup remains if this one finds less. The version
// text comes from v, which starts at 0 and is filled by the lookup.
void TNFeWebService::DefinirURL()
{
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    double v = 0;
    FPOwnerNFe->LerServicoDeParams(FPLayout, v, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = versaoTexto(v);
}

// Passes no old service name, so below 4.00 the result would be the bare /wsdl/ stem; services
// that exist in those versions override this with their name.
void TNFeWebService::DefinirServicoEAction()
{
    DefinirServicoEActionPorVersao(ConfNFe().Geral().VersaoDF(), QString(), false);
}

// Two naming schemes. From 4.00 on, the values read with the endpoint win and the built-in table
// fills only the gaps. Below 4.00 both fields are overwritten by name: AServicoAntigo
// "NfeStatusServico2" gives kNs + "/wsdl/NfeStatusServico2", and the action is the same text
// unless AAcaoAntigaComOperacao asks for the operation to be added.
void TNFeWebService::DefinirServicoEActionPorVersao(TpcnVersaoDF AVersao, const QString& AServicoAntigo,
                                                    bool AAcaoAntigaComOperacao, const QString& AOperacaoAntiga)
{
    if (AVersao >= TpcnVersaoDF::ve400) {
        QString servico, acao;
        if (FiscServicosSoap::Procurar(kNs, pcnConversaoNFe::LayOutToServico(FPLayout), servico, acao)) {
            if (FPServico.isEmpty()) FPServico = servico;
            // Keeps only the operation part of the table's action and hangs it on the service in
            // use, which may have come from the endpoint lookup. With table service "S" and action
            // "S/op", a service "T" gets the action "T/op", so the two fields stay consistent.
            if (FPSoapAction.isEmpty()) FPSoapAction = FPServico + acao.mid(servico.size());
        }
        // Leaves even when the table has no entry; the fields then keep what the endpoint lookup
        // gave, and the old naming below is not applied to a 4.00 service.
        return;
    }
    FPServico = kNs + QStringLiteral("/wsdl/") + AServicoAntigo;
    FPSoapAction = AAcaoAntigaComOperacao ? FPServico + AOperacaoAntiga : FPServico;
}

// InicializarServico decides about the header by the configured version; this decides again by the
// version of the documents. With 4.00 configured and a 3.10 batch, the header emptied there comes
// back from FOldHeaderElement.
void TNFeWebService::AplicarRegraCabecalho(TpcnVersaoDF AVersao)
{
    FPHeaderElement = AVersao < TpcnVersaoDF::ve400 ? FOldHeaderElement : QString();
}

// Overrides call this first and then add their own parameters and method name. Without a linked
// integrator nothing is set.
void TNFeWebService::DefinirDadosIntegrador()
{
    TDFeWebService::DefinirDadosIntegrador();
    if (TFiscIntegrador* i = FPOwnerNFe->Integrador())
        i->SetNomeComponente(ConfNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe ? QStringLiteral("NFCE")
                                                                                  : QStringLiteral("NFE"));
}

// The second argument tells the integrator whether this is homologation, environment code 2.
void TNFeWebService::SetNomeMetodoIntegrador(const QString& ANome)
{
    if (TFiscIntegrador* i = FPOwnerNFe->Integrador())
        i->SetNomeMetodo(ANome, ConfNFe().WebServices().AmbienteCodigo() == 2);
}

void TNFeWebService::EnviarDados()
{
    // Only the NFC-e goes through a linked integrator; an NF-e goes straight to the endpoint.
    TFiscIntegrador* integ = FPOwnerNFe->Integrador();
    if (integ && ConfNFe().Geral().ModeloDF() == TpcnModeloDF::moNFe) {
        // The integrator is unlinked just for this call, so the inherited sending takes the direct
        // path. It must be linked again on both ways out, normal and by exception, or the next
        // NFC-e would no longer go through it.
        FPOwnerNFe->SetIntegrador(nullptr);
        try {
            TDFeWebService::EnviarDados();
        } catch (...) {
            FPOwnerNFe->SetIntegrador(integ);
            throw;
        }
        FPOwnerNFe->SetIntegrador(integ);
        return;
    }
    TDFeWebService::EnviarDados();
}

// Counterpart of InicializarServico: gives back the SSL type and the header name saved there, so
// what one call changed does not carry over to the next.
void TNFeWebService::FinalizarServico()
{
    FPOwnerNFe->SSL().SetSSLType(FOldSSLType);
    FPHeaderElement = FOldHeaderElement;
    // TNFeRetRecepcao::Executar turns the flag off while it polls; otherwise the status would flip
    // to idle between two queries of the same operation.
    if (FPAnunciarFim) FPOwnerNFe->SetStatus(TStatusFiscNFe::stIdle);
}

// The version is normally known from the endpoint step; it is looked up here only if still empty.
QString TNFeWebService::GerarVersaoDadosSoap()
{
    if (FPVersaoServico.isEmpty()) FPVersaoServico = FPOwnerNFe->LerVersaoDeParams(FPLayout);
    return QStringLiteral("<versaoDados>") + FPVersaoServico + QStringLiteral("</versaoDados>");
}

// Endpoint for calls about a batch. Model, state and environment come from the first document,
// which stands for the whole batch; without documents the configuration decides. It also settles
// FPLayout, which DefinirServicoEAction of the batch services reads afterwards.
void TNFeWebService::DefinirURLPorDocumento(TNotasFiscais* ANotas, TpcnVersaoDF AVersao, TLayOut AAutorizacao,
                                            TLayOut AAntiga)
{
    TpcnModeloDF modelo = ConfNFe().Geral().ModeloDF();
    int cUF = ConfNFe().WebServices().UFCodigo();
    if (ANotas && ANotas->Count() > 0) {
        const TNFe& nfe = ANotas->Items(0).NFe();
        modelo = nfe.Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        cUF = nfe.Ide.cUF;
        // Stops before anything is looked up or sent: a document made for one environment must not
        // reach the endpoint of the other.
        if (nfe.Ide.tpAmb != ConfNFe().WebServices().Ambiente())
            throw EFiscNFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                                   "(Configuracoes.WebServices.Ambiente)"));
    }
    double versao = versaoNumero(AVersao);
    FPVersaoServico.clear();
    FPURL.clear();
    // The newer authorisation service or the older reception service, by version, model and state.
    // The callers pass the pair that fits their step: sending or fetching the result.
    FPLayout = TFiscNFe::EhAutorizacao(AVersao, modelo, cUF) ? AAutorizacao : AAntiga;
    const TFiscTipoEmissao forma = ConfNFe().Geral().FormaEmissao();
    // In SVC contingency the batch goes to the national or the Rio Grande do Sul virtual
    // authoriser, so the endpoint is looked up under that name instead of the state's.
    const QString parte = forma == TFiscTipoEmissao::teSVCAN   ? QStringLiteral("SVC-AN")
                          : forma == TFiscTipoEmissao::teSVCRS ? QStringLiteral("SVC-RS")
                                                               : pcnConversao::CUFtoUF(cUF);
    // Calls the TFiscDFe form directly, because model, state and version here come from the
    // documents and may differ from the configured ones.
    FPOwnerNFe->TFiscDFe::LerServicoDeParams(
        modelo == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"), parte,
        ConfNFe().WebServices().Ambiente(), pcnConversaoNFe::LayOutToServico(FPLayout), versao, FPURL, FPServico,
        FPSoapAction);
    FPVersaoServico = versaoTexto(versao);
}

// Compares bare digits, so a key with a literal prefix still matches. Returns the first match, or
// null for a null list, an empty key or no match. The pointer is into ANotas, which keeps
// ownership.
NotaFiscal* TNFeWebService::DocumentoDaChave(TNotasFiscais* ANotas, const QString& AChave) const
{
    if (!ANotas) return nullptr;
    const QString chave = semLiteral(AChave);
    if (chave.isEmpty()) return nullptr;
    for (int i = 0; i < ANotas->Count(); ++i)
        if (ANotas->Items(i).NumID() == chave) return &ANotas->Items(i);
    return nullptr;
}

// Joins the signed document and its protocol into the processed form and returns the text without
// changing ANota. The document text goes in as it stands, without being rebuilt, so its signature
// still covers it. Callers keep the old XML when the result is empty.
QString TNFeWebService::ProcessarNFe(NotaFiscal& ANota, const QString& AProtocolo, const QString& AVersao)
{
    TProcNFe proc;
    proc.XML_NFe = semDeclaracao(ANota.XMLOriginal());
    proc.XML_prot = AProtocolo;
    proc.Versao = AVersao;
    AjustarOpcoes(proc.Gerador().Opcoes);
    proc.GerarXML();
    return proc.Gerador().ArquivoFormatoXML;
}

// Writes the current XMLOriginal, so callers must set the new text first. Nothing is written when
// saving is off, or when only processed documents are wanted and this one is not; callers that
// pass false skip that second rule.
void TNFeWebService::SalvarDocumento(NotaFiscal& ANota, bool ARegraSalvarApenasProcessadas)
{
    TArquivosConfNFe& arq = ConfNFe().Arquivos();
    if (!arq.Salvar()) return;
    if (ARegraSalvarApenasProcessadas && arq.SalvarApenasNFeProcessadas() && !ANota.Processada()) return;
    const QString nome = ANota.NomeArq();
    // Two independent writes: a file already at the document's known name is refreshed in place,
    // and a document with no name, or one whose name differs from the computed path, is also
    // written by GravarXML. A file loaded from another folder therefore gets both.
    if (!nome.isEmpty() && QFileInfo::exists(nome)) FPOwnerNFe->Gravar(nome, ANota.XMLOriginal());
    if (nome.isEmpty() || nome != ANota.CalcularNomeArquivoCompleto()) ANota.GravarXML();
}

// Returns false only when no loaded document has the protocol's key. The batch send and the batch
// result both end here, so a protocol is recorded the same way whichever brought it.
bool TNFeWebService::AnexarProtocolo(TNotasFiscais* ANotas, const ProtocoloLido& p, bool ARegraSalvarApenasProcessadas,
                                     bool ADigestSemCaixa)
{
    NotaFiscal* nota = DocumentoDaChave(ANotas, p.chNFe);
    if (!nota) return false;
    TNFe& nfe = nota->NFe();
    // Compared only when the option is on and both sides have a digest. A difference means the
    // protocol was given for other content than the loaded document; the exception comes before
    // any field is written, so the document stays as it was.
    if (ConfNFe().Geral().ValidarDigest() && !p.digVal.isEmpty() && !nfe.signature.DigestValue.isEmpty()) {
        const bool iguais = ADigestSemCaixa ? p.digVal.compare(nfe.signature.DigestValue, Qt::CaseInsensitive) == 0
                                            : p.digVal == nfe.signature.DigestValue;
        if (!iguais)
            throw EFiscNFeException(QStringLiteral("DigestValue do documento ") + nota->NumID() +
                                    QStringLiteral(" não confere."));
    }
    TProcNFe& r = nfe.procNFe;
    r.tpAmb = p.tpAmb;
    r.verAplic = p.verAplic;
    r.chNFe = p.chNFe;
    r.dhRecbto = p.dhRecbto;
    r.nProt = p.nProt;
    r.digVal = p.digVal;
    r.cStat = p.cStat;
    r.xMotivo = p.xMotivo;
    r.cMsg = p.cMsg;
    r.xMsg = p.xMsg;
    r.XML_prot = p.XMLprot;
    // Only an authorised protocol turns the document into its processed form; a denial or
    // rejection leaves the signed document as it was, with the status recorded.
    if (TFiscNFe::CstatProcessado(p.cStat)) {
        r.Versao = FPVersaoServico;
        const QString proc = ProcessarNFe(*nota, p.XMLprot, FPVersaoServico);
        // The new text must be in place before SalvarDocumento, which writes XMLOriginal; the
        // other way round the file would lack the protocol.
        if (!proc.isEmpty()) nota->SetXMLOriginal(proc);
        SalvarDocumento(*nota, ARegraSalvarApenasProcessadas);
    }
    return true;
}

// ==================================================================== status

QString TNFeStatusServico::HostSVRS = QStringLiteral("svrs.rs.gov.br");

TNFeStatusServico::TNFeStatusServico(TFiscNFe* AOwner) : TNFeWebService(AOwner)
{
    Clear();
}

// The remembered 107 is left alone here: clearing the service for a new call says nothing about
// whether the authority is still in operation. Executar and EmOperacao are the ones that drop it.
void TNFeStatusServico::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stNFeStatusServico;
    FPLayout = TLayOut::LayNfeStatusServico;
    FPArqEnv = QStringLiteral("ped-sta");
    FPArqResp = QStringLiteral("sta");
    FTMed = 0;
    FdhRetorno = QDateTime();
    FxObs.clear();
}

// Bahia (state code 29) has its own service and operation names for NF-e 3.10 in normal emission;
// every other combination uses "NfeStatusServico2". From 4.00 on the old names passed here are
// ignored.
void TNFeStatusServico::DefinirServicoEAction()
{
    const TpcnVersaoDF v = ConfNFe().Geral().VersaoDF();
    if (v < TpcnVersaoDF::ve400 && ConfNFe().WebServices().UFCodigo() == 29 &&
        ConfNFe().Geral().ModeloDF() == TpcnModeloDF::moNFe && v == TpcnVersaoDF::ve310 &&
        ConfNFe().Geral().FormaEmissao() == TFiscTipoEmissao::teNormal)
        DefinirServicoEActionPorVersao(v, QStringLiteral("NfeStatusServico"), true,
                                       QStringLiteral("/NfeStatusServicoNF"));
    else
        DefinirServicoEActionPorVersao(v, QStringLiteral("NfeStatusServico2"), false);
}

void TNFeStatusServico::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    if (TFiscIntegrador* i = FPOwnerNFe->Integrador())
        i->SetParametro(QStringLiteral("versaoDados"), versaoTexto(versaoNumero(ConfNFe().Geral().VersaoDF())));
    SetNomeMetodoIntegrador(QStringLiteral("NfeStatusServico2Soap12"));
}

void TNFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ c(FPVersaoServico, QStringLiteral("xmlns=\"") + kNs + QLatin1Char('"'), QString(), true);
    c.tpAmb = ConfNFe().WebServices().Ambiente();
    c.cUF = ConfNFe().WebServices().UFCodigo();
    FPDadosMsg = c.GerarXML();
}

// Result element names of the older operations together with nfeResultMsg, so the same reading
// serves the different versions of the service.
QStringList TNFeStatusServico::NomesResultado() const
{
    return {QStringLiteral("nfeStatusServicoNF2Result"), QStringLiteral("NfeStatusServicoNFResult"),
            QStringLiteral("nfeResultMsg")};
}

const TRetornoComum* TNFeStatusServico::LerResposta()
{
    // Starts from an empty answer, so fields missing from this one cannot show values of the one
    // before.
    FRetorno = TRetConsStatServ();
    FRetorno.XmlRetorno = FPRetWS;
    // Not examined: the header is read whole or not at all, so an answer that cannot be read
    // leaves the status 0, which no status check here accepts.
    (void)FRetorno.LerXml();
    return &FRetorno;
}

// True only for 107, service in operation. The times and the observation are taken over for any
// other status too, so the caller can show them.
bool TNFeStatusServico::ConcluirResposta()
{
    const TRetConsStatServ& r = FRetorno;
    // The virtual authoriser of Rio Grande do Sul answers an hour ahead outside daylight saving.
    if (FPURL.contains(HostSVRS, Qt::CaseInsensitive) && r.dhRecbto.isValid()) {
        const QDateTime agora = FPOwnerNFe->Relogio().Agora();
        const QTimeZone zona = FiscUF::zonaDoCodigoUF(r.cUF);
        const bool verao = zona.isValid() && zona.isDaylightTime(agora);
        // The difference is in whole minutes: a receipt time 3600 seconds ahead gives 60, above
        // 50, and loses an hour; one 3059 seconds ahead gives 50 and stays. The margin leaves room
        // for clocks that differ by some minutes. Only the common answer is corrected; FRetorno
        // keeps the time as received.
        if (std::abs(agora.secsTo(r.dhRecbto)) / 60 > 50 && !verao) FPRetornoComum.dhRecbto = r.dhRecbto.addSecs(-3600);
    }
    FTMed = r.tMed;
    FdhRetorno = r.dhRetorno;
    FxObs = r.xObs;
    FPMsg = xMotivo() + QStringLiteral("\r\n") + FxObs;
    // The mean time is in seconds and the wait in milliseconds: 2 becomes 2000. A negative value
    // counts as 0, since the cast to unsigned would turn it into a huge wait.
    // TNFeRetRecepcao::Executar sleeps this long before its first query.
    if (ConfNFe().WebServices().AjustaAguardaConsultaRet())
        ConfNFe().WebServices().SetAguardarConsultaRet(unsigned(std::max(0, FTMed)) * 1000u);
    return cStat() == 107;
}

bool TNFeStatusServico::Executar()
{
    // Whatever comes now replaces what was remembered: only a "107" is remembered again.
    FLembrado107 = false;
    const bool ok = TNFeWebService::Executar();
    if (ok && cStat() == 107) {
        FLembrado107 = true;
        // Timed after the answer has arrived, so a slow call does not use up part of the period
        // for which the 107 is remembered.
        FLembrado107Em = AgoraMs();
        FLembrado107De = AutoridadeConfigurada();
    }
    return ok;
}

// Spares a query per document: a 107 younger than kLembrar107Ms, obtained under the same
// configuration, is taken as still true. Otherwise the service is asked again, and an exception
// from that query reaches the caller.
bool TNFeStatusServico::EmOperacao()
{
    if (FLembrado107) {
        const qint64 desde = AgoraMs() - FLembrado107Em;
        // A negative age can occur when RelogioMs is replaced or goes back; it counts as expired,
        // since such a 107 might otherwise be believed for far too long.
        if (desde >= 0 && desde < kLembrar107Ms && FLembrado107De == AutoridadeConfigurada()) return true;
        FLembrado107 = false;
    }
    return Executar() && cStat() == 107;
}

// Milliseconds for measuring ages only, not a time of day. RelogioMs replaces the source when set;
// otherwise a counter started at the first call is used, which changes to the system clock do not
// affect.
qint64 TNFeStatusServico::AgoraMs() const
{
    if (RelogioMs) return RelogioMs();
    static const QElapsedTimer inicio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return inicio.elapsed();
}

// State, environment, model and version joined into one text. If any of them changes after a 107
// was remembered, the text differs and EmOperacao asks again instead of trusting an answer about
// another endpoint.
QString TNFeStatusServico::AutoridadeConfigurada() const
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(ConfNFe().WebServices().UFCodigo())
        .arg(int(ConfNFe().WebServices().Ambiente()))
        .arg(int(ConfNFe().Geral().ModeloDF()))
        .arg(int(ConfNFe().Geral().VersaoDF()));
}

QString TNFeStatusServico::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
                          "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
                          "Observação: %10\r\n")
        .arg(versao(), ambienteTexto(tpAmb()), verAplic(), QString::number(cStat()), xMotivo(),
             pcnConversao::CUFtoUF(cUF()), dataLog(dhRecbto()), QString::number(FTMed), dataLog(FdhRetorno))
        .arg(FxObs);
}

// The same text whatever the exception was, so the cause itself does not appear in this message.
QString TNFeStatusServico::GerarMsgErro(const std::exception&)
{
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}

// ==================================================================== batch authorisation

TNFeRecepcao::TNFeRecepcao(TFiscNFe* AOwner, TNotasFiscais* ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
    Clear();
}

// Lot number, synchronous and compressed flags are not reset here; TWebServices::Envia sets all
// three after this call. Both answer objects are made anew, so no receipt or protocol of an
// earlier batch can be read by mistake.
void TNFeRecepcao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stNFeRecepcao;
    FPLayout = TLayOut::LayNfeRecepcao;
    FPArqEnv = QStringLiteral("env-lot");
    FPArqResp = QStringLiteral("rec");
    FTMed = 0;
    FRecibo.clear();
    FProtocolo.clear();
    FNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>(FPVersaoServico);
    FNFeRetorno = std::make_unique<TretEnvDFe>();
}

// Checks the size limits before the inherited preparation, so a batch that is too large fails
// before any setting is changed or saved.
void TNFeRecepcao::InicializarServico()
{
    const int n = FNotasFiscais ? FNotasFiscais->Count() : 0;
    if (ConfNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        // An NFC-e is sent synchronously whatever SetSincrono asked for, and therefore alone.
        FSincrono = true;
        if (n > 1)
            GerarException(
                QStringLiteral(
                    "ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: ") +
                QString::number(n));
    } else if (n > 50) {
        GerarException(
            QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ") +
            QString::number(n));
    }
    // The documents decide the version, not the configuration: a 3.10 batch is sent as 3.10 even
    // with 4.00 configured. An empty list falls back to the configured version.
    FVersaoDF = n > 0 ? versaoDeNumero(FNotasFiscais->Items(0).NFe().infNFe.Versao) : ConfNFe().Geral().VersaoDF();
    TNFeWebService::InicializarServico();
    AplicarRegraCabecalho(FVersaoDF);
}

void TNFeRecepcao::DefinirURL()
{
    DefinirURLPorDocumento(FNotasFiscais, FVersaoDF, TLayOut::LayNfeAutorizacao, TLayOut::LayNfeRecepcao);
    FPRetornoComum.tpAmb = ConfNFe().WebServices().Ambiente();
}

// Relies on DefinirURL having chosen FPLayout. Compression changes both the action name and the
// name of the body element.
void TNFeRecepcao::DefinirServicoEAction()
{
    const bool autorizacao = FPLayout == TLayOut::LayNfeAutorizacao;
    // Must be read before the next call, which fills an empty action from the table; afterwards it
    // could no longer be told where the action came from, and the compressed branch below depends
    // on that.
    const bool diretorioDeuAcao = !FPSoapAction.isEmpty();
    DefinirServicoEActionPorVersao(
        FVersaoDF, autorizacao ? QStringLiteral("NfeAutorizacao") : QStringLiteral("NfeRecepcao2"), false);
    if (FZipado) {
        // Below 4.00 the action equals the service name, so "NfeAutorizacao" becomes
        // "NfeAutorizacaoLoteZip". From 4.00 on, an action given by the lookup already names the
        // operation and needs only "Zip".
        if (FVersaoDF < TpcnVersaoDF::ve400) {
            FPSoapAction += QStringLiteral("LoteZip");
        } else if (diretorioDeuAcao) {
            FPSoapAction += QStringLiteral("Zip");
        } else {
            // The compressed operation as the official WSDL names it.
            QString servico, acao;
            if (FiscServicosSoap::Procurar(kNs, pcnConversaoNFe::LayOutToServico(FPLayout), servico, acao, true))
                FPSoapAction = FPServico + acao.mid(servico.size());
        }
        FPBodyElement = QStringLiteral("nfeDadosMsgZip");
    } else {
        // Set explicitly, since the same object serves later sends and would otherwise keep the
        // compressed element name.
        FPBodyElement = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    TFiscIntegrador* i = FPOwnerNFe->Integrador();
    // The integrator gets its data from the first document; an NFC-e batch holds at most one, so
    // that is the whole batch.
    if (i && FNotasFiscais && FNotasFiscais->Count() > 0) {
        const TNFe& nfe = FNotasFiscais->Items(0).NFe();
        i->SetParametro(QStringLiteral("versaoDados"), versaoTexto(nfe.infNFe.Versao));
        i->SetParametro(QStringLiteral("NumeroNFCe"), semLiteral(nfe.infNFe.ID));
        i->SetParametro(QStringLiteral("DataHoraNFCeGerado"), nfe.Ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
        i->SetParametro(QStringLiteral("ValorNFCe"), nfe.Total.ICMSTot.vNF.toString(2));
    }
    SetNomeMetodoIntegrador(QStringLiteral("NfeAutorizacaoLote12"));
}

// Builds the batch by joining text rather than through an XML writer, because the signed documents
// must go in unchanged.
void TNFeRecepcao::DefinirDadosMsg()
{
    QString indSinc;
    // indSinc is written for the authorisation service, for an NFC-e and from 3.10 on; an NF-e of
    // an older version sent to the old reception service goes without it.
    if (FPLayout == TLayOut::LayNfeAutorizacao || ConfNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe ||
        FVersaoDF >= TpcnVersaoDF::ve310)
        indSinc = QStringLiteral("<indSinc>") + (FSincrono ? QStringLiteral("1") : QStringLiteral("0")) +
                  QStringLiteral("</indSinc>");
    QString documentos;
    for (int i = 0; i < (FNotasFiscais ? FNotasFiscais->Count() : 0); ++i) {
        const QString x = FNotasFiscais->Items(i).XMLAssinado();
        const qsizetype a = x.indexOf(QLatin1String("<NFe"));
        const qsizetype b = a < 0 ? -1 : x.indexOf(QLatin1String("</NFe>"), a);
        // Takes from the opening NFe tag to its closing tag, so a declaration or an outer nfeProc
        // is dropped while the signature, which lies inside, stays. The 6 is the length of the
        // closing tag, which would otherwise be cut off. The search respects case, so nfeProc is
        // not mistaken for NFe.
        if (a >= 0 && b >= 0) documentos += x.mid(a, b + 6 - a);
    }
    FPDadosMsg = QStringLiteral("<enviNFe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + FPVersaoServico +
                 QStringLiteral("\"><idLote>") + FLote + QStringLiteral("</idLote>") + indSinc + documentos +
                 QStringLiteral("</enviNFe>");
    // The service takes the compressed batch as text: UTF-8 with declaration, then gzip, then
    // Base64. Base64 is plain ASCII, so fromLatin1 loses nothing.
    if (FZipado)
        FPDadosMsg = QString::fromLatin1(
            FiscCodificacao::CompactarGZip(
                (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + FPDadosMsg).toUtf8())
                .toBase64());
    // Measured on the text that will be sent, so a compressed batch is judged by its compressed
    // size. The size in the message is in whole units of 1024 characters.
    if (FPDadosMsg.size() > kTamanhoMaximoDados)
        GerarException(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
                       QString::number(FPDadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    // A receipt of an earlier send must not survive into this one: the result query and the file
    // names are taken from FRecibo.
    FRecibo.clear();
}

QStringList TNFeRecepcao::NomesResultado() const
{
    return {QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
            QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
            QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")};
}

// The answer has two forms, and FAssincrono records which one was read so that ConcluirResposta
// looks at the same object. An NF-e below 3.10 counts as asynchronous even if the caller asked
// otherwise, since its request has no synchronous mode.
const TRetornoComum* TNFeRecepcao::LerResposta()
{
    FAssincrono =
        (ConfNFe().Geral().ModeloDF() == TpcnModeloDF::moNFe && FVersaoDF < TpcnVersaoDF::ve310) || !FSincrono;
    if (FAssincrono) {
        FNFeRetorno->XmlRetorno = FPRetWS;
        // Not examined: the header is read whole or not at all, so an answer that cannot be read
        // leaves the status 0, which no status check here accepts.
        (void)FNFeRetorno->LerXml();
        return FNFeRetorno.get();
    }
    // A synchronous answer carries the protocol directly, so it is read by the protocol query's
    // reader, which expects the root retConsSitNFe. The root is renamed in a copy; FPRetWS stays
    // as received, because the receipt case in ConcluirResposta reads it again with the batch
    // reader.
    QString texto = FPRetWS;
    if (texto.contains(QLatin1String("retEnviNFe")))
        texto.replace(QStringLiteral("retEnviNFe"), QStringLiteral("retConsSitNFe"), Qt::CaseInsensitive);
    else if (texto.contains(QLatin1String("retConsReciNFe")))
        texto.replace(QStringLiteral("retConsReciNFe"), QStringLiteral("retConsSitNFe"));
    TRetConsSitNFe& r = *FNFeRetornoSincrono;
    r.XmlRetorno = texto;
    // Not examined: the header is read whole or not at all, so an answer that cannot be read
    // leaves the status 0, which no status check here accepts.
    (void)r.LerXml();
    return &r;
}

// True means the batch went through this step, not that it is finished: an asynchronous one ends
// with a receipt (103) and a synchronous one with a processed protocol, or again a receipt.
bool TNFeRecepcao::ConcluirResposta()
{
    if (FAssincrono) {
        FPRetornoComum.dhRecbto = FNFeRetorno->infRec.dhRecbto;
        FTMed = FNFeRetorno->infRec.tMed;
        FPMsg = xMotivo();
        FRecibo = FNFeRetorno->infRec.nRec;
        return cStat() == 103;
    }

    TRetConsSitNFe& r = *FNFeRetornoSincrono;
    FRecibo = r.nRec;
    // The document's own status replaces the batch's in the common answer: batch 104 with protocol
    // 100 makes cStat() return 100. The tests below read r.cStat, which still holds the batch
    // status.
    if (r.protNFe->cStat > 0) FPRetornoComum.cStat = r.protNFe->cStat;
    if (!r.protNFe->xMotivo.isEmpty()) FPRetornoComum.xMotivo = r.protNFe->xMotivo;
    FPMsg = xMotivo();
    // The authority may take a synchronous batch and answer with a receipt (103): the batch
    // was received and the result query follows.
    if (r.cStat == 103) {
        FNFeRetorno->XmlRetorno = FPRetWS;
        // Not examined: a receipt that cannot be read stays empty, which the check below refuses.
        (void)FNFeRetorno->LerXml();
        // The receipt may have been read already by the first reader; the batch reader fills it in
        // only when that one left it empty.
        if (FRecibo.isEmpty()) FRecibo = FNFeRetorno->infRec.nRec;
        FTMed = FNFeRetorno->infRec.tMed;
        return !FRecibo.isEmpty();
    }
    // Both levels must agree: 104 says only that the batch was processed, and the document in it
    // may still have been rejected. A rejection returns false, with its reason already in FPMsg.
    const bool resultado = r.cStat == 104 && TFiscNFe::CstatProcessado(r.protNFe->cStat);
    if (resultado) {
        FProtocolo = r.protNFe->nProt;
        ProtocoloLido p;
        p.tpAmb = r.tpAmb;
        p.verAplic = r.verAplic;
        p.chNFe = r.protNFe->chDFe;
        p.dhRecbto = r.protNFe->dhRecbto;
        p.nProt = r.protNFe->nProt;
        p.digVal = r.protNFe->digVal;
        p.cStat = r.protNFe->cStat;
        p.xMotivo = r.protNFe->xMotivo;
        p.cMsg = r.protNFe->cMsg;
        p.xMsg = r.protNFe->xMsg;
        p.XMLprot = r.XMLprotNFe;
        // The result is ignored: a protocol whose key matches no loaded document changes none of
        // them, and the authority's answer still counts. A digest mismatch does end the call by
        // exception.
        AnexarProtocolo(FNotasFiscais, p, true);
    }
    return resultado;
}

QString TNFeRecepcao::GerarMsgLog()
{
    // The synchronous log shows the status of the document's protocol, the asynchronous one that
    // of the batch with its receipt.
    if (FSincrono) {
        const TRetConsSitNFe& r = *FNFeRetornoSincrono;
        return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                              "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
            .arg(r.versao, ambienteTexto(r.tpAmb), r.verAplic, QString::number(r.protNFe->cStat), r.protNFe->xMotivo,
                 pcnConversao::CUFtoUF(r.cUF), r.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), r.chNfe);
    }
    const TretEnvDFe& r = *FNFeRetorno;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n")
        .arg(r.versao, ambienteTexto(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
             pcnConversao::CUFtoUF(r.cUF), r.infRec.nRec, dataLog(r.infRec.dhRecbto), QString::number(r.infRec.tMed));
}

// Besides giving the prefix, this changes the suffix of the answer file for synchronous sends:
// "pro-rec" named by the receipt, or "pro-lot" named by the lot once an answer exists. While
// FPRetWS is empty the suffix stays as Clear set it.
QString TNFeRecepcao::GerarPrefixoArquivo()
{
    if (!FSincrono) return FLote.trimmed();
    if (!FRecibo.trimmed().isEmpty()) {
        FPArqResp = QStringLiteral("pro-rec");
        return FRecibo.trimmed();
    }
    if (!FPRetWS.isEmpty()) FPArqResp = QStringLiteral("pro-lot");
    return FLote.trimmed();
}

// ==================================================================== batch result

TNFeRetRecepcao::TNFeRetRecepcao(TFiscNFe* AOwner, TNotasFiscais* ANotasFiscais, bool AAplicarProtocolos)
    : TNFeWebService(AOwner), FAplicar(AAplicarProtocolos), FNotasFiscais(ANotasFiscais)
{
    // Clear reads FAplicar and FNotasFiscais, so both have to be set in the initialiser list.
    // FNFeRetorno is still null on this first call, which Clear checks before using it.
    Clear();
}

// The receipt number is kept; Envia sets it after clearing. The status depends on FAplicar: the
// same class serves both the query that updates documents and the one that only reads a receipt.
void TNFeRetRecepcao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = FAplicar ? TStatusFiscNFe::stNFeRetRecepcao : TStatusFiscNFe::stNFeRecibo;
    FPLayout = TLayOut::LayNfeRetRecepcao;
    FPArqEnv = QStringLiteral("ped-rec");
    FPArqResp = QStringLiteral("pro-rec");
    FxMsg.clear();
    FcMsg = 0;
    // The protocol values a previous answer gave the documents go with it.
    if (FAplicar && FNFeRetorno && FNotasFiscais) {
        // Has to run before FNFeRetorno is replaced below, since the keys of the previous answer
        // are what tells which documents to reset. Documents that answer did not mention keep
        // their values.
        for (const TProtDFeCollectionItem& p : FNFeRetorno->ProtDFe)
            if (NotaFiscal* nota = DocumentoDaChave(FNotasFiscais, p.chDFe)) {
                TProcNFe& r = nota->NFe().procNFe;
                r.verAplic.clear();
                r.chNFe.clear();
                r.dhRecbto = QDateTime();
                r.nProt.clear();
                r.digVal.clear();
                r.cStat = 0;
                r.xMotivo.clear();
                r.cMsg = 0;
                r.xMsg.clear();
            }
    }
    FNFeRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeRetRecepcao::InicializarServico()
{
    // Same rule as in the sending, so the result is asked in the version in which the batch was
    // sent.
    FVersaoDF = FNotasFiscais && FNotasFiscais->Count() > 0
                    ? versaoDeNumero(FNotasFiscais->Items(0).NFe().infNFe.Versao)
                    : ConfNFe().Geral().VersaoDF();
    TNFeWebService::InicializarServico();
    AplicarRegraCabecalho(FVersaoDF);
}

void TNFeRetRecepcao::DefinirURL()
{
    DefinirURLPorDocumento(FNotasFiscais, FVersaoDF, TLayOut::LayNfeRetAutorizacao, TLayOut::LayNfeRetRecepcao);
    FPRetornoComum.tpAmb = ConfNFe().WebServices().Ambiente();
}

void TNFeRetRecepcao::DefinirServicoEAction()
{
    // The layout was chosen by DefinirURL, so a batch sent to the older reception service is also
    // queried at the older result service.
    DefinirServicoEActionPorVersao(FVersaoDF,
                                   FPLayout == TLayOut::LayNfeRetAutorizacao ? QStringLiteral("NfeRetAutorizacao")
                                                                             : QStringLiteral("NfeRetRecepcao2"),
                                   false);
}

void TNFeRetRecepcao::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    if (TFiscIntegrador* i = FPOwnerNFe->Integrador())
        i->SetParametro(QStringLiteral("versaoDados"), versaoTexto(versaoNumero(ConfNFe().Geral().VersaoDF())));
    SetNomeMetodoIntegrador(QStringLiteral("NfeRetAutorizacaoLote12"));
}

void TNFeRetRecepcao::DefinirDadosMsg()
{
    TConsReciDFe c(FPVersaoServico, QStringLiteral("xmlns=\"") + kNs + QLatin1Char('"'), QStringLiteral("NFe"));
    c.tpAmb = tpAmb();
    c.nRec = FRecibo;
    c.GerarXML();
    FPDadosMsg = c.Xml();
}

QStringList TNFeRetRecepcao::NomesResultado() const
{
    return {QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
            QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")};
}

const TRetornoComum* TNFeRetRecepcao::LerResposta()
{
    FNFeRetorno->XmlRetorno = FPRetWS;
    // Not examined: the header is read whole or not at all, so an answer that cannot be read
    // leaves the status 0, which no status check here accepts.
    (void)FNFeRetorno->LerXML();
    return FNFeRetorno.get();
}

// True has two meanings. When protocols are applied it says "still processing" (105) and keeps the
// loop in Executar going; for a plain receipt query it says "processed" (104).
bool TNFeRetRecepcao::ConcluirResposta()
{
    FcMsg = FNFeRetorno->cMsg;
    FxMsg = FNFeRetorno->xMsg;
    return FAplicar ? cStat() == 105 : cStat() == 104;
}

// With FAplicar, waits for the batch and queries until the answer is no longer 105 or the attempts
// run out. Without it, a single query is made and no document is touched.
bool TNFeRetRecepcao::Executar()
{
    if (!FAplicar) return TNFeWebService::Executar();
    TFiscRelogio& relogio = FPOwnerNFe->Relogio();
    FPOwnerNFe->SetStatus(TStatusFiscNFe::stNFeRetRecepcao);
    // Keeps FinalizarServico from announcing idle after each query; both ways out below turn the
    // flag on again and announce idle once.
    FPAnunciarFim = false;
    try {
        relogio.Aguardar(int(ConfNFe().WebServices().AguardarConsultaRet()));
        // At least one second between queries, even if the configuration says 0, so the authority
        // is not flooded.
        const int intervalo = std::max<int>(int(ConfNFe().WebServices().IntervaloTentativas()), 1000);
        const int tentativas = ConfNFe().WebServices().Tentativas();
        int repeticoes = 0;
        bool processando = TNFeWebService::Executar();
        // The first query above is not counted as a repetition: with Tentativas at 5 there are at
        // most six queries. With 0, one is made.
        while (processando && repeticoes < tentativas) {
            ++repeticoes;
            relogio.Aguardar(intervalo);
            processando = TNFeWebService::Executar();
        }
    } catch (...) {
        FPAnunciarFim = true;
        FPOwnerNFe->SetStatus(TStatusFiscNFe::stIdle);
        throw;
    }
    FPAnunciarFim = true;
    FPOwnerNFe->SetStatus(TStatusFiscNFe::stIdle);
    // Only a processed batch has protocols to hand out. A batch still at 105 when the attempts run
    // out gives false, and its documents are left alone.
    return cStat() == 104 ? TratarRespostaFinal() : false;
}

// Applies the protocols first and then judges the documents, since Confirmada is asked after
// AnexarProtocolo has recorded the new status. Returns true if at least one document is confirmed,
// even when others were refused.
bool TNFeRetRecepcao::TratarRespostaFinal()
{
    const TProtDFeCollection& prots = FNFeRetorno->ProtDFe;
    if (!prots.empty()) {
        FPMsg = prots.front().xMotivo;
        FPRetornoComum.xMotivo = FPMsg;
    }
    // Each protocol goes to the document of its key, whatever the order of the answer.
    for (const TProtDFeCollectionItem& it : prots) {
        ProtocoloLido p;
        p.tpAmb = it.tpAmb;
        p.verAplic = it.verAplic;
        p.chNFe = it.chDFe;
        p.dhRecbto = it.dhRecbto;
        p.nProt = it.nProt;
        p.digVal = it.digVal;
        p.cStat = it.cStat;
        p.xMotivo = it.xMotivo;
        p.cMsg = it.cMsg;
        p.xMsg = it.xMsg;
        p.XMLprot = it.XMLprotDFe;
        AnexarProtocolo(FNotasFiscais, p, true);
    }
    bool algumaConfirmada = false;
    bool algumaNao = false;
    for (int i = 0; i < (FNotasFiscais ? FNotasFiscais->Count() : 0); ++i) {
        if (FNotasFiscais->Items(i).Confirmada())
            algumaConfirmada = true;
        else
            algumaNao = true;
    }
    // Lists each unconfirmed document as number->status-message. In a batch of three with one
    // refusal, the return value is true and FPMsg names the refused one, so callers who care about
    // every document must look beyond the return value.
    if (algumaNao) {
        FPMsg = QStringLiteral("Nota(s) não confirmadas:\r\n");
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            NotaFiscal& n = FNotasFiscais->Items(i);
            if (!n.Confirmada())
                FPMsg += QString::number(n.NFe().Ide.nNF) + QStringLiteral("->") + QString::number(n.cStat()) +
                         QStringLiteral("-") + n.Msg() + QStringLiteral("\r\n");
        }
    }
    // The common status now becomes that of the first protocol instead of the batch's 104. That is
    // why Executar tests for 104 before calling this and not after.
    if (!prots.empty()) {
        FChaveNFe = prots.front().chDFe;
        FProtocolo = prots.front().nProt;
        FPRetornoComum.cStat = prots.front().cStat;
    }
    return algumaConfirmada;
}

QString TNFeRetRecepcao::GerarMsgLog()
{
    const TRetConsReciDFe& r = *FNFeRetorno;
    QString s = QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\n"
                               "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\n")
                    .arg(r.versao, ambienteTexto(r.tpAmb), r.verAplic, r.nRec, QString::number(r.cStat), r.xMotivo,
                         pcnConversao::CUFtoUF(r.cUF));
    if (FAplicar) s += QStringLiteral("cMsg: %1 \r\nxMsg: %2 \r\n").arg(r.cMsg).arg(r.xMsg);
    return s;
}

QString TNFeRetRecepcao::GerarPrefixoArquivo()
{
    // A query tied to a send names its files by the receipt; the plain receipt query keeps the
    // inherited naming.
    return FAplicar ? FRecibo.trimmed() : TNFeWebService::GerarPrefixoArquivo();
}

// ==================================================================== protocol query

TNFeConsulta::TNFeConsulta(TFiscNFe* AOwner, TNotasFiscais* ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
    Clear();
}

// The key is not cleared; it belongs to the request and is set by SetNFeChave. What goes is what
// an earlier answer left behind: protocol, cancellation, events and the joined XML.
void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stNFeConsulta;
    FPLayout = TLayOut::LayNfeConsulta;
    FPArqEnv = QStringLiteral("ped-sit");
    FPArqResp = QStringLiteral("sit");
    FProtocolo.clear();
    FDhRecbto = QDateTime();
    FRetNFeDFe.clear();
    FprotNFe = std::make_unique<TProcDFe>(FPVersaoServico, QStringLiteral("xmlns=\"") + kNs + QLatin1Char('"'),
                                          QStringLiteral("nfeProc"), QStringLiteral("NFe"));
    FretCancNFe = TRetCancNFe();
    FprocEventoNFe.Clear();
}

// Stores the bare digits, so a key given with its literal prefix is accepted. A key that fails
// validation raises an exception and leaves the previous one in place.
void TNFeConsulta::SetNFeChave(const QString& Value)
{
    if (Value == FNFeChave) return;
    const QString chave = semLiteral(Value);
    if (!FiscDFeUtil::ValidarChave(chave))
        throw EFiscNFeException(QStringLiteral("Chave \"") + Value + QStringLiteral("\" inválida."));
    FNFeChave = chave;
}

// The key decides where to ask: its first two digits are the state and its model digits choose
// NF-e or NFC-e. A key starting with 35 goes to São Paulo even if another state is configured. The
// environment comes from the first loaded document, else from the configuration.
void TNFeConsulta::DefinirURL()
{
    FPVersaoServico.clear();
    FPURL.clear();
    const TpcnModeloDF modelo = ModeloDFe(FNFeChave);
    bool ok = false;
    FPRetornoComum.cUF = FNFeChave.left(2).toInt(&ok);
    if (!ok) FPRetornoComum.cUF = 0;
    double versao = versaoNumero(ConfNFe().Geral().VersaoDF());
    FPRetornoComum.tpAmb = FNotasFiscais && FNotasFiscais->Count() > 0 ? FNotasFiscais->Items(0).NFe().Ide.tpAmb
                                                                       : ConfNFe().WebServices().Ambiente();
    const TFiscTipoEmissao forma = ConfNFe().Geral().FormaEmissao();
    // SVC contingency takes precedence over the state of the key, as it does for the batch
    // services.
    const QString parte = forma == TFiscTipoEmissao::teSVCAN   ? QStringLiteral("SVC-AN")
                          : forma == TFiscTipoEmissao::teSVCRS ? QStringLiteral("SVC-RS")
                                                               : pcnConversao::CUFtoUF(cUF());
    FPOwnerNFe->TFiscDFe::LerServicoDeParams(
        modelo == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"), parte, tpAmb(),
        pcnConversaoNFe::LayOutToServico(FPLayout), versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = versaoTexto(versao);
}

void TNFeConsulta::DefinirServicoEAction()
{
    const TpcnVersaoDF v = ConfNFe().Geral().VersaoDF();
    const bool bahia = ConfNFe().WebServices().UFCodigo() == 29 &&
                       ConfNFe().Geral().ModeloDF() == TpcnModeloDF::moNFe && v == TpcnVersaoDF::ve310 &&
                       ConfNFe().Geral().FormaEmissao() == TFiscTipoEmissao::teNormal;
    DefinirServicoEActionPorVersao(v, bahia ? QStringLiteral("NfeConsulta") : QStringLiteral("NfeConsulta2"), false);
}

void TNFeConsulta::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    if (TFiscIntegrador* i = FPOwnerNFe->Integrador())
        i->SetParametro(QStringLiteral("versaoDados"), versaoTexto(versaoNumero(ConfNFe().Geral().VersaoDF())));
    SetNomeMetodoIntegrador(QStringLiteral("NfeConsulta2Soap12"));
}

void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe c;
    c.tpAmb = tpAmb();
    c.chNFe = FNFeChave;
    c.Versao = FPVersaoServico;
    FPDadosMsg = c.GerarXML();
}

QString TNFeConsulta::GerarUFSoap()
{
    // The state found in the key, which may differ from the configured one.
    return QStringLiteral("<cUF>") + QString::number(cUF()) + QStringLiteral("</cUF>");
}

QString TNFeConsulta::GerarPrefixoArquivo()
{
    return FNFeChave.trimmed();
}

QStringList TNFeConsulta::NomesResultado() const
{
    return {QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"),
            QStringLiteral("nfeResultMsg")};
}

const TRetornoComum* TNFeConsulta::LerResposta()
{
    // A new reader for each query: TFiscNFeServicos::Consultar reuses this object for several
    // documents, and events or protocols of one must not show up in the next.
    FRetorno = std::make_unique<TRetConsSitNFe>(FPVersaoServico);
    FRetorno->XmlRetorno = FPRetWS;
    // Not examined: the header is read whole or not at all, so an answer that cannot be read
    // leaves the status 0, which no status check here accepts.
    (void)FRetorno->LerXml();
    return FRetorno.get();
}

// Works in three stages: choose the protocol to report, return false unless the status is
// authorised or cancelled, then update and save the loaded document or, with none loaded, the
// events alone.
bool TNFeConsulta::ConcluirResposta()
{
    TRetConsSitNFe& r = *FRetorno;
    // A cancellation outranks the authorisation. Once one is found, in retCancNFe or among the
    // events, the authorisation protocol no longer replaces the protocol, date and message
    // reported.
    bool deCancelamento = false;
    if (r.retCancNFe.cStat > 0) {
        FretCancNFe = r.retCancNFe;
        deCancelamento = true;
        FProtocolo = r.retCancNFe.nProt;
        FDhRecbto = r.retCancNFe.dhRecbto;
        FPMsg = r.xMotivo;
    }
    FprotNFe->Assign(*r.protNFe);
    FprocEventoNFe = r.procEventoNFe;
    for (int i = 0; i < FprocEventoNFe.Count(); ++i) {
        const TRetEventoNFe& ev = FprocEventoNFe.Items(i).RetEventoNFe;
        const TRetInfEvento* ret = ev.retEvento.Count() > 0 ? &ev.retEvento.Items(0).RetInfEvento : nullptr;
        TFiscTipoEvento tipo = ev.InfEvento.tpEvento;
        // Some answers give the event type only in the returned part, so that is used when the
        // request part has none that is known.
        if (tipo == TFiscTipoEvento::teNaoMapeado && ret) tipo = ret->tpEvento;
        // Both plain cancellation and cancellation by substitution count. If there are several
        // such events, the last one in the answer wins.
        if (tipo == TFiscTipoEvento::teCancelamento || tipo == TFiscTipoEvento::teCancSubst) {
            deCancelamento = true;
            FProtocolo = ret ? ret->nProt : QString();
            FDhRecbto = ret ? ret->dhRegEvento : QDateTime();
            FPMsg = ret ? ret->xMotivo : QString();
        }
    }
    // Reached without a cancellation: the authorisation protocol is reported, and an answer
    // without a protocol number leaves the three values as they were.
    if (!deCancelamento && !FprotNFe->nProt.isEmpty()) {
        FProtocolo = FprotNFe->nProt;
        FDhRecbto = FprotNFe->dhRecbto;
        FPMsg = FprotNFe->xMotivo;
    }

    const bool resultado = TFiscNFe::CstatProcessado(cStat()) || TFiscNFe::CstatCancelada(cStat());
    if (!resultado) return false;

    QString bloco, versaoEventos;
    const qsizetype ini = FPRetWS.indexOf(QLatin1String("<procEventoNFe"));
    if (ini >= 0) {
        const qsizetype fim = FPRetWS.indexOf(QLatin1String("</retConsSitNFe"), ini);
        // Cuts from the first event to the end of the answer's root element, keeping the events as
        // received. If the closing tag is not found, the -1 makes mid take everything to the end.
        bloco = FPRetWS.mid(ini, fim < 0 ? -1 : fim - ini);
        const QRegularExpression reV(QStringLiteral("versao=\"([^\"]*)\""));
        versaoEventos = reV.match(bloco).captured(1);
    }

    NotaFiscal* nota =
        FNotasFiscais && FNotasFiscais->Count() > 0 ? DocumentoDaChave(FNotasFiscais, FNFeChave) : nullptr;
    if (nota) {
        // The three steps build on each other and the last one wins. For a cancelled document with
        // AtualizarXMLCancelado off and an authorised protocol in the answer, the flag goes true,
        // false, true: the document is updated, but with the authorisation protocol, through the
        // else branch below.
        bool atualizar = !r.XMLprotNFe.isEmpty();
        if (TFiscNFe::CstatCancelada(cStat()) && !FPOwnerNFe->AtualizarXMLCancelado()) atualizar = false;
        if (TFiscNFe::CstatProcessado(FprotNFe->cStat)) atualizar = true;
        TNFe& nfe = nota->NFe();
        // Compared without regard to case, and before the document is changed, so a mismatch
        // leaves it as it was.
        if (ConfNFe().Geral().ValidarDigest() && !FprotNFe->digVal.isEmpty() && !nfe.signature.DigestValue.isEmpty() &&
            FprotNFe->digVal.toUpper() != nfe.signature.DigestValue.toUpper())
            throw EFiscNFeException(QStringLiteral("DigestValue do documento ") + nota->NumID() +
                                    QStringLiteral(" não confere."));
        nfe.procNFe.cStat = cStat();
        if (atualizar) {
            TProcNFe& rec = nfe.procNFe;
            // The cancelled form: the status comes from the answer itself and the protocol from
            // the cancellation, and the document writes its XML anew from these fields. The other
            // branch keeps the signed text and only attaches the protocol received.
            if (TFiscNFe::CstatCancelada(cStat()) && FPOwnerNFe->AtualizarXMLCancelado()) {
                rec.tpAmb = tpAmb();
                rec.verAplic = verAplic();
                rec.chNFe = r.chNfe;
                rec.dhRecbto = FDhRecbto;
                rec.nProt = FProtocolo;
                rec.digVal = FprotNFe->digVal;
                rec.cStat = cStat();
                rec.xMotivo = xMotivo();
                rec.Versao = versao();
                nota->GerarXML();
            } else {
                rec.tpAmb = FprotNFe->tpAmb;
                rec.verAplic = FprotNFe->verAplic;
                rec.chNFe = FprotNFe->chDFe;
                rec.dhRecbto = FprotNFe->dhRecbto;
                rec.nProt = FprotNFe->nProt;
                rec.digVal = FprotNFe->digVal;
                rec.cStat = FprotNFe->cStat;
                rec.xMotivo = FprotNFe->xMotivo;
                rec.cMsg = FprotNFe->cMsg;
                rec.xMsg = FprotNFe->xMsg;
                rec.Versao = versao();
                QString prot = r.XMLprotNFe;
                // The protocol is copied as text into the document, whose attributes use double
                // quotes; an answer may come with single ones.
                prot.replace(QLatin1Char('\''), QLatin1Char('"'));
                const QString proc = ProcessarNFe(*nota, prot, versao().isEmpty() ? FPVersaoServico : versao());
                if (!proc.isEmpty()) nota->SetXMLOriginal(proc);
            }
        }
        // Joins document and events into one NFeDFe text. It reads XMLOriginal after the update
        // above, so the new protocol is included.
        if (!bloco.isEmpty()) {
            const QString xml = nota->XMLOriginal();
            const qsizetype a = xml.indexOf(QLatin1String("<nfeProc"));
            const qsizetype a2 = a < 0 ? -1 : xml.indexOf(QLatin1Char('>'), a);
            const qsizetype b = xml.lastIndexOf(QLatin1String("</nfeProc>"));
            // The inside of nfeProc, without its own tags: from just after the end of the opening
            // tag to the start of the last closing tag. A document not yet in processed form gives
            // an empty content.
            const QString conteudo = a2 >= 0 && b > a2 ? xml.mid(a2 + 1, b - a2 - 1) : QString();
            FRetNFeDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"") +
                         versao() + QStringLiteral("\">") + conteudo + QStringLiteral("</procNFe>") + bloco +
                         QStringLiteral("</NFeDFe>");
        }
        if (ConfNFe().Arquivos().Salvar() && atualizar) {
            const TNFe& n = nota->NFe();
            const QString pasta = ConfNFe().Arquivos().GetPathNFe(
                ConfNFe().Arquivos().EmissaoPathNFe() ? n.Ide.dEmi : QDateTime::currentDateTime(), n.Emit.CNPJCPF,
                n.Emit.IE, n.Ide.modelo);
            if (!FRetNFeDFe.isEmpty()) FPOwnerNFe->Gravar(FNFeChave + QStringLiteral("-NFeDFe.xml"), FRetNFeDFe, pasta);
            // Passing false saves the document even if it is not counted as processed, since here
            // the authority has already answered for it.
            SalvarDocumento(*nota, false);
            if (FExtrairEventos && !bloco.isEmpty()) SalvarEventos(bloco, versaoEventos);
        }
    } else if ((!FNotasFiscais || FNotasFiscais->Count() == 0) && FExtrairEventos &&
               ConfNFe().Arquivos().SalvarEvento() && !bloco.isEmpty()) {
        // Without loaded documents the events are all there is to save. When documents are loaded
        // but none has the queried key, nothing is written.
        SalvarEventos(bloco, versaoEventos);
    }
    return true;
}

// Takes the block by value and uses it up event by event, writing each one to its own file. An
// event without its closing tag ends the loop.
void TNFeConsulta::SalvarEventos(QString ABloco, const QString& AVersao)
{
    const QString fimTag = QStringLiteral("</procEventoNFe>");
    while (!ABloco.isEmpty()) {
        const qsizetype a = ABloco.indexOf(QLatin1String("<procEventoNFe"));
        const qsizetype b = a < 0 ? -1 : ABloco.indexOf(fimTag, a);
        if (a < 0 || b < 0) break;
        const QString evento = ABloco.mid(a, b + fimTag.size() - a);
        ABloco = ABloco.mid(b + fimTag.size());
        const qsizetype abre = evento.indexOf(QLatin1Char('>'));
        // The content between the tags. For an event with the single character X inside a bare
        // opening tag, the size is 32, the closing tag 16 and abre 14, so the length is 32 - 16 -
        // 14 - 1 = 1.
        const QString conteudo = evento.mid(abre + 1, evento.size() - fimTag.size() - abre - 1);
        // The opening tag is written anew with version and namespace, because an event cut out of
        // the answer may have inherited them from the elements around it and would not stand
        // alone.
        const QString xml = QStringLiteral("<procEventoNFe versao=\"") + AVersao + QStringLiteral("\" xmlns=\"") + kNs +
                            QStringLiteral("\">") + conteudo + fimTag;
        // The file is named by the event identifier only when that is plain digits (a name
        // taken from an answer never carries a path or other characters).
        QString nome;
        const qsizetype id = evento.indexOf(QLatin1String("Id="));
        // Skips six characters, the attribute name, equals sign, quote and the letters ID, and
        // takes the 52 digits that follow: event type (6), access key (44) and sequence (2).
        if (id >= 0) nome = evento.mid(id + 6, 52);
        static const QRegularExpression digitos(QStringLiteral("^\\d{52}$"));
        if (!digitos.match(nome).hasMatch())
            nome = FPOwnerNFe->Relogio().Agora().toString(QStringLiteral("yyyyMMddHHmmss"));
        const QRegularExpression reTipo(QStringLiteral("<tpEvento>([^<]*)</tpEvento>"));
        const QString tipoTexto = reTipo.match(evento).captured(1);
        bool ok = false;
        const TFiscTipoEvento tipo = pcnConversaoNFe::StrToTpEventoNFe(ok, tipoTexto);
        const QRegularExpression reData(QStringLiteral("<dhEvento>(\\d{4}-\\d\\d-\\d\\d)"));
        // Only the day of the event is kept; together with type and holder it helps choose the
        // folder.
        const QDateTime data(QDate::fromString(reData.match(evento).captured(1), QStringLiteral("yyyy-MM-dd")),
                             QTime());
        QString doc = QRegularExpression(QStringLiteral("<CNPJ>([^<]*)</CNPJ>")).match(evento).captured(1);
        // The event carries either a CNPJ or a CPF, so the second is looked for only when the
        // first is missing.
        if (doc.isEmpty()) doc = QRegularExpression(QStringLiteral("<CPF>([^<]*)</CPF>")).match(evento).captured(1);
        if (ConfNFe().Arquivos().SalvarEvento())
            FPOwnerNFe->Gravar(nome + QStringLiteral("-procEventoNFe.xml"), xml,
                               ConfNFe().Arquivos().GetPathEvento(tipo, doc, QString(), data));
    }
}

QString TNFeConsulta::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\n"
                          "Recebimento: %9 \r\n")
               .arg(versao(), FNFeChave, ambienteTexto(tpAmb()), verAplic(), QString::number(cStat()), xMotivo(),
                    pcnConversao::CUFtoUF(cUF()), FNFeChave,
                    FDhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))) +
           QStringLiteral("Protocolo: %1 \r\nDigest Value: %2 \r\n").arg(FProtocolo, FprotNFe->digVal);
}

// ==================================================================== the set

TWebServices::TWebServices(TFiscNFe& AOwner, TEventoNFe* AEvento) : FFiscNFe(&AOwner)
{
    TNotasFiscais* notas = &AOwner.NotasFiscais();
    FStatusServico = std::make_unique<TNFeStatusServico>(&AOwner);
    FEnviar = std::make_unique<TNFeRecepcao>(&AOwner, notas);
    FRetorno = std::make_unique<TNFeRetRecepcao>(&AOwner, notas);
    FRecibo = std::make_unique<TNFeRecibo>(&AOwner, notas);
    FConsulta = std::make_unique<TNFeConsulta>(&AOwner, notas);
    FConsultaCadastro = std::make_unique<TNFeConsultaCadastro>(&AOwner);
    FAdministrarCSCNFCe = std::make_unique<TAdministrarCSCNFCe>(&AOwner);
    FDistribuicaoDFe = std::make_unique<TDistribuicaoDFe>(&AOwner);
    FEnvioWebService = std::make_unique<TNFeEnvioWebService>(&AOwner);
    // A TEventoNFe passed in stays with the caller and must outlive this object; without one, a
    // private one is made. Either way it must exist before TNFeEnvEvento is built on it.
    if (!AEvento) {
        FEventoProprio = std::make_unique<TEventoNFe>();
        AEvento = FEventoProprio.get();
    }
    FEnvEvento = std::make_unique<TNFeEnvEvento>(&AOwner, *AEvento);
    FInutilizacao = std::make_unique<TNFeInutilizacao>(&AOwner);
}

// Defined here because unique_ptr needs the complete service types to destroy them, and this file
// includes their headers.
TWebServices::~TWebServices() = default;

bool TWebServices::Envia(qint64 ALote, bool ASincrono, bool AZipado)
{
    return Envia(QString::number(ALote), ASincrono, AZipado);
}

// Sends the batch and, where needed, fetches its result. A step that fails raises an exception
// carrying that service's message, so a normal return is true.
bool TWebServices::Envia(const QString& ALote, bool ASincrono, bool AZipado)
{
    // Both are cleared before anything is sent. Clearing the result service also resets the
    // protocol fields that its previous answer gave the loaded documents. The lot and flags are
    // set afterwards.
    FEnviar->Clear();
    FRetorno->Clear();
    FEnviar->SetLote(ALote);
    FEnviar->SetSincrono(ASincrono);
    FEnviar->SetZipado(AZipado);
    if (!FEnviar->Executar()) FFiscNFe->GerarException(FEnviar->Msg());
    // A synchronous send is finished here unless the authority answered with a receipt, status 103
    // and a number; then the result is polled as for an asynchronous batch.
    if (ASincrono && (FEnviar->Recibo().isEmpty() || FEnviar->cStat() != 103)) return true;
    FRetorno->SetRecibo(FEnviar->Recibo());
    if (!FRetorno->Executar()) FFiscNFe->GerarException(FRetorno->Msg());
    return true;
}

// ==================================================================== component

TFiscNFeServicos::TFiscNFeServicos()
    : FCartaCorrecao(std::make_unique<TCartaCorrecao>()), FEventoNFe(std::make_unique<TEventoNFe>()),
      FInutNFe(std::make_unique<TinutNFe>()), FWebServices(std::make_unique<TWebServices>(*this, FEventoNFe.get()))
{}

TFiscNFeServicos::~TFiscNFeServicos() = default;

bool TFiscNFeServicos::Enviar(qint64 ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    return Enviar(QString::number(ALote), Imprimir, Sincrono, Zipado);
}

// Split in two so that a caller can run the local checks and signing apart from the transmission;
// VerificarEnvio has to come first.
bool TFiscNFeServicos::Enviar(const QString& ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    VerificarEnvio();
    return EnviarVerificado(ALote, Imprimir, Sincrono, Zipado);
}

// Everything that can fail locally happens here, before any transmission. Validation comes after
// signing, so it sees the documents as they will be sent.
void TFiscNFeServicos::VerificarEnvio()
{
    FWebServices->Enviar().Clear();
    FWebServices->Retorno().Clear();
    const int n = NotasFiscais().Count();
    if (n <= 0) GerarException(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    if (n > 50)
        GerarException(
            QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ") +
            QString::number(n));
    // A document whose stored signature is still its own (a receipt sent again as it was stored)
    // goes as it is: signing it again would give the same text, and save its file once more.
    for (int i = 0; i < n; ++i)
        if (!NotasFiscais().Items(i).AssinaturaAtual()) NotasFiscais().Items(i).Assinar();
    NotasFiscais().Validar();
}

bool TFiscNFeServicos::EnviarVerificado(const QString& ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    bool resultado = false;
    try {
        resultado = FWebServices->Envia(ALote, Sincrono, Zipado);
    } catch (...) {
        // A send the authority did not answer: its remembered status is asked again before the
        // next document.
        const int cStatEnvio = FWebServices->Enviar().cStat();
        // Status 0 means that no readable answer to the send arrived; 103 with a result status of
        // 0 means that a receipt came but the query for it went unanswered. A refusal has a status
        // of its own and keeps the remembered 107, since the authority did answer.
        if (cStatEnvio == 0 || (cStatEnvio == 103 && FWebServices->Retorno().cStat() == 0))
            FWebServices->StatusServico().EsquecerEmOperacao();
        throw;
    }
    // Printing needs a DANFE object and covers only confirmed documents, so a partly accepted
    // batch prints just its accepted ones.
    if (Imprimir && DANFE())
        for (int i = 0; i < NotasFiscais().Count(); ++i)
            if (NotasFiscais().Items(i).Confirmada()) NotasFiscais().Items(i).Imprimir();
    return resultado;
}

// Returns true once the queries have run, whatever the authority said; the outcome has to be read
// from Consulta() or from the documents. After several documents Consulta() holds the answer for
// the last one.
bool TFiscNFeServicos::Consultar(const QString& AChave, bool AExtrairEventos)
{
    if (NotasFiscais().Count() == 0 && AChave.isEmpty())
        GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    TNFeConsulta& c = FWebServices->Consulta();
    if (!AChave.isEmpty()) {
        // A query by key drops the loaded documents, so the answer updates none and any events are
        // saved by themselves. To update loaded documents, call with an empty key.
        NotasFiscais().Clear();
        c.SetNFeChave(AChave);
        c.SetExtrairEventos(AExtrairEventos);
        c.Executar();
    } else {
        for (int i = 0; i < NotasFiscais().Count(); ++i) {
            c.SetNFeChave(NotasFiscais().Items(i).NumID());
            c.SetExtrairEventos(AExtrairEventos);
            c.Executar();
        }
    }
    return true;
}

bool TFiscNFeServicos::AdministrarCSC(const QString& ARaizCNPJ, TpcnIndOperacao AIndOP, int AIdCSC,
                                      const QString& ACodigoCSC)
{
    TAdministrarCSCNFCe& a = FWebServices->AdministrarCSCNFCe();
    a.SetRaizCNPJ(ARaizCNPJ);
    a.SetindOP(AIndOP);
    a.SetidCsc(AIdCSC);
    a.SetcodigoCsc(ACodigoCSC);
    const bool ok = a.Executar();
    if (!ok) GerarException(a.Msg());
    return ok;
}

// Sets all five inputs on every call, the empty ones included, so that a search value left from an
// earlier query cannot mix with this one. The variants below leave the criteria they do not use
// empty.
bool TFiscNFeServicos::Distribuicao(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                                    const QString& AchNFe)
{
    TDistribuicaoDFe& d = FWebServices->DistribuicaoDFe();
    d.SetcUFAutor(AcUFAutor);
    d.SetCNPJCPF(ACNPJCPF);
    d.SetultNSU(AultNSU);
    d.SetNSU(ANSU);
    d.SetchNFe(AchNFe);
    const bool ok = d.Executar();
    if (!ok) GerarException(d.Msg());
    return ok;
}

bool TFiscNFeServicos::DistribuicaoDFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU,
                                       const QString& ANSU, const QString& AchNFe)
{
    return Distribuicao(AcUFAutor, ACNPJCPF, AultNSU, ANSU, AchNFe);
}

bool TFiscNFeServicos::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU)
{
    return Distribuicao(AcUFAutor, ACNPJCPF, AultNSU, QString(), QString());
}

bool TFiscNFeServicos::DistribuicaoDFePorNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& ANSU)
{
    return Distribuicao(AcUFAutor, ACNPJCPF, QString(), ANSU, QString());
}

bool TFiscNFeServicos::DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AchNFe)
{
    return Distribuicao(AcUFAutor, ACNPJCPF, QString(), QString(), AchNFe);
}
