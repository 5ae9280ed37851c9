/*
 * Asks a state's registry about one taxpayer and reads the entries it returns. The service holds a
 * state and at most one non-empty identifier, DefinirDadosMsg hands them to TConsCad for the
 * request text, and LerResposta gives the raw answer to TRetConsCad, whose fields and InfCad list
 * are what the caller reads afterwards. DefinirURL has to run before the service name and the
 * message are built, as it empties the old names and fills in a missing state and the version.
 * Mato Grosso under version 4.00 gets a different envelope, decided by ehMT.
 */
#include "fiscal/nfe/services/NFeConsultaCadastro.h"

#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/services/NFeLeituraRespostas.h"

using namespace NFeLeituraRespostas;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString elemento(const QString& tag, const QString& valor)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + FiscCodificacao::EscaparXml(valor) + QStringLiteral("</") + tag +
           QLatin1Char('>');
}

// Pads on the left to n characters: 123 with n = 5 gives 00123. An empty text stays empty, so an
// absent CNPJ does not turn into fourteen zeros, and a text already long enough is returned uncut.
QString zeros(const QString& v, int n)
{
    return v.isEmpty() || v.size() >= n ? v : v.rightJustified(n, QLatin1Char('0'));
}

} // namespace

// ==================================================================== request

QString TConsCad::GerarXML() const
{
    QString x = QStringLiteral("<ConsCad xmlns=\"") + kNs + QStringLiteral("\" versao=\"") +
                FiscCodificacao::EscaparXml(Versao) + QStringLiteral("\"><infCons><xServ>CONS-CAD</xServ>") +
                elemento(QStringLiteral("UF"), UF);
    // One identifier is sent, chosen in the order IE, CNPJ, CPF. When all three are empty, an
    // empty CPF element goes out.
    if (!IE.isEmpty())
        x += elemento(QStringLiteral("IE"), IE);
    else if (!CNPJ.isEmpty())
        x += elemento(QStringLiteral("CNPJ"), CNPJ);
    else
        x += elemento(QStringLiteral("CPF"), CPF);
    return x + QStringLiteral("</infCons></ConsCad>");
}

// ==================================================================== answer

bool TRetConsCad::LerXML()
{
    if (XmlRetorno.isEmpty()) return false;
    try {
        auto doc = Analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        if (!raiz) return true;
        TFiscXmlNode* inf = Filho(raiz, QStringLiteral("infCons"));
        LerRetornoComum(raiz, inf, TLeituraRetorno());
        // An answer without infCons still counts as read; the registry fields and the list below
        // then keep what they held.
        if (!inf) return true;
        CNPJ = zeros(Texto(inf, QStringLiteral("CNPJ")), 14);
        CPF = zeros(Texto(inf, QStringLiteral("CPF")), 11);
        UF = Texto(inf, QStringLiteral("UF"));
        IE = Texto(inf, QStringLiteral("IE"));
        dhCons = DataHora(inf, QStringLiteral("dhCons"));

        // Cleared so that reading again replaces the entries. If a later value fails to convert,
        // the entries read up to then remain while the result is false.
        InfCad.Clear();
        for (TFiscXmlNode* c : inf->Childrens().FindAllAnyNs(QStringLiteral("infCad"))) {
            TInfCadCollectionItem& e = InfCad.New();
            e.CNPJ = zeros(Texto(c, QStringLiteral("CNPJ")), 14);
            e.CPF = zeros(Texto(c, QStringLiteral("CPF")), 11);
            e.IE = Texto(c, QStringLiteral("IE"));
            e.UF = Texto(c, QStringLiteral("UF"));
            e.cSit = Inteiro(c, QStringLiteral("cSit"));
            e.indCredNFe = Inteiro(c, QStringLiteral("indCredNFe"));
            e.indCredCTe = Inteiro(c, QStringLiteral("indCredCTe"));
            e.xNome = Texto(c, QStringLiteral("xNome"));
            e.xFant = Texto(c, QStringLiteral("xFant"));
            e.xRegApur = Texto(c, QStringLiteral("xRegApur"));
            e.CNAE = Inteiro(c, QStringLiteral("CNAE"));
            e.dIniAtiv = Data(c, QStringLiteral("dIniAtiv"));
            e.dUltSit = Data(c, QStringLiteral("dUltSit"));
            e.dBaixa = Data(c, QStringLiteral("dBaixa"));
            e.IEUnica = Texto(c, QStringLiteral("IEUnica"));
            e.IEAtual = Texto(c, QStringLiteral("IEAtual"));
            // The address group is optional; without it the address fields of the entry keep their
            // defaults.
            if (TFiscXmlNode* end = Filho(c, QStringLiteral("ender"))) {
                e.xLgr = Texto(end, QStringLiteral("xLgr"));
                e.nro = Texto(end, QStringLiteral("nro"));
                e.xCpl = Texto(end, QStringLiteral("xCpl"));
                e.xBairro = Texto(end, QStringLiteral("xBairro"));
                e.cMun = Inteiro(end, QStringLiteral("cMun"));
                e.xMun = Texto(end, QStringLiteral("xMun"));
                e.CEP = Texto(end, QStringLiteral("CEP"));
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ==================================================================== service

TNFeConsultaCadastro::TNFeConsultaCadastro(TFiscNFe* AOwner)
    : TNFeWebService(AOwner), FRetConsCad(std::make_unique<TRetConsCad>())
{
    Clear();
}

TNFeConsultaCadastro::~TNFeConsultaCadastro() = default;

void TNFeConsultaCadastro::Clear()
{
    // The state and the three identifiers are not reset here, so they survive a Clear and serve
    // the next query until a setter changes them.
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stNFeCadastro;
    FPLayout = TLayOut::LayNfeCadastro;
    FPArqEnv = QStringLiteral("ped-cad");
    FPArqResp = QStringLiteral("cad");
    FDhCons = QDateTime();
    FRetConsCad = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::SetCNPJ(const QString& v)
{
    // Setting an empty text leaves the other two alone: after SetCPF with a number, SetCNPJ with
    // an empty text keeps that CPF as the identifier to send.
    if (!v.isEmpty()) {
        FIE.clear();
        FCPF.clear();
    }
    FCNPJ = v;
}

void TNFeConsultaCadastro::SetCPF(const QString& v)
{
    if (!v.isEmpty()) {
        FIE.clear();
        FCNPJ.clear();
    }
    FCPF = v;
}

void TNFeConsultaCadastro::SetIE(const QString& v)
{
    if (!v.isEmpty()) {
        FCNPJ.clear();
        FCPF.clear();
    }
    FIE = v;
}

bool TNFeConsultaCadastro::ehMT() const
{
    // Worked out from FUF at each call, in either letter case. An empty FUF gives false, even if
    // the configured state that DefinirURL would put there is MT.
    return ConfNFe().Geral().VersaoDF() == TpcnVersaoDF::ve400 && FUF.toUpper() == QLatin1String("MT");
}

void TNFeConsultaCadastro::InicializarServico()
{
    TNFeWebService::InicializarServico();
    // Saved because the change below would otherwise outlast this call; FinalizarServico puts the
    // old name back.
    OldBodyElement = FPBodyElement;
    if (ehMT()) FPBodyElement = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::FinalizarServico()
{
    TNFeWebService::FinalizarServico();
    FPBodyElement = OldBodyElement;
}

void TNFeConsultaCadastro::DefinirURL()
{
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    double versao = pcnConversaoNFe::VersaoDFToDbl(ConfNFe().Geral().VersaoDF());
    // The configured state is written into FUF itself, so the message, GerarUFSoap and ehMT all
    // see it, and it stays there for later queries.
    if (FUF.isEmpty()) FUF = ConfNFe().WebServices().UF();
    FPOwnerNFe->TFiscDFe::LerServicoDeParams(FPOwnerNFe->GetNomeModeloDFe(), FUF, ConfNFe().WebServices().Ambiente(),
                                             pcnConversaoNFe::LayOutToServico(FPLayout), versao, FPURL);
    // Formatted from versao after the lookup, with two decimals: 4 becomes 4.00. DefinirDadosMsg
    // writes this text into the request.
    FPVersaoServico = QString::number(versao, 'f', 2);
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    const QString wsdl = GetUrlWsd();
    if (ConfNFe().Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        // From 4.00 on, a name that is already set is kept and only an empty one is filled. This
        // relies on DefinirURL having cleared both, or the names of an earlier call would be used
        // again. Older versions overwrite both and use the service name as the action.
        if (FPServico.isEmpty()) FPServico = wsdl + QStringLiteral("CadConsultaCadastro4");
        if (FPSoapAction.isEmpty()) FPSoapAction = FPServico + QStringLiteral("/consultaCadastro");
    } else {
        FPServico = wsdl + QStringLiteral("CadConsultaCadastro2");
        FPSoapAction = FPServico;
    }
}

void TNFeConsultaCadastro::DefinirDadosIntegrador()
{
    TNFeWebService::DefinirDadosIntegrador();
    if (TFiscIntegrador* i = FPOwnerNFe->Integrador())
        i->SetParametro(QStringLiteral("versaoDados"),
                        QString::number(pcnConversaoNFe::VersaoDFToDbl(ConfNFe().Geral().VersaoDF()), 'f', 2));
    SetNomeMetodoIntegrador(QStringLiteral("CadConsultaCadastro2Soap12"));
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad c;
    c.UF = FUF;
    c.IE = FIE;
    c.CNPJ = FCNPJ;
    c.CPF = FCPF;
    c.Versao = FPVersaoServico;
    FPDadosMsg = c.GerarXML();
    // Goes together with the body element that InicializarServico changes: both follow ehMT, and
    // for MT the message needs this extra wrapper inside that element.
    if (ehMT()) FPDadosMsg = QStringLiteral("<nfeDadosMsg>") + FPDadosMsg + QStringLiteral("</nfeDadosMsg>");
}

QString TNFeConsultaCadastro::GerarUFSoap()
{
    // Upper-cased because SetUF stores the text as given, so mt and MT lead to the same code.
    return QStringLiteral("<cUF>") + QString::number(pcnConversao::UFtoCUF(FUF.toUpper())) + QStringLiteral("</cUF>");
}

QStringList TNFeConsultaCadastro::NomesResultado() const
{
    return {QStringLiteral("consultaCadastroResult"), QStringLiteral("consultaCadastro2Result"),
            QStringLiteral("nfeResultMsg"), QStringLiteral("consultaCadastro4Result")};
}

const TRetornoComum* TNFeConsultaCadastro::LerResposta()
{
    FRetConsCad->XmlRetorno = FPRetWS;
    // Not examined: the header is read whole or not at all, so an answer that cannot be read
    // leaves the status 0, which no status check here accepts.
    (void)FRetConsCad->LerXML();
    return FRetConsCad.get();
}

bool TNFeConsultaCadastro::ConcluirResposta()
{
    // Copied before the status is judged, so the log shows the query time of a refused answer too.
    // Only 111 and 112 are a success.
    FDhCons = FRetConsCad->dhCons;
    return cStat() == 111 || cStat() == 112;
}

QString TNFeConsultaCadastro::GerarMsgLog()
{
    return QStringLiteral(
               "Versão Layout: %1 \r\nVersão Aplicativo: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n"
               "UF: %5 \r\nConsulta: %6 \r\n")
        .arg(versao(), verAplic(), QString::number(cStat()), xMotivo(), pcnConversao::CUFtoUF(cUF()),
             FDhCons.isValid() ? FDhCons.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
}
