/*
 * Builds the admCscNFCe request, runs it through the steps of TNFeWebService and turns the answer
 * into a list of CSC codes. DefinirDadosMsg copies the service's fields into a TAdmCSCNFCe,
 * EnviarDados posts the text, LerResposta has TRetAdmCSCNFCe parse the raw answer, and
 * FinalizarServico masks the texts that are kept. Parsing has to come before masking the answer,
 * since masking overwrites the codes with asterisks. The send, read and finish steps share
 * MascararCodigos for that.
 */
#include "fiscal/nfe/services/NFeAdmCSC.h"

#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/services/NFeLeituraRespostas.h"

#include <QRegularExpression>

using namespace NFeLeituraRespostas;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

} // namespace

// ==================================================================== request

QString TAdmCSCNFCe::GerarXML() const
{
    QString x = QStringLiteral("<admCscNFCe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") +
                FiscCodificacao::EscaparXml(Versao) + QStringLiteral("\"><tpAmb>") + pcnConversao::TpAmbToStr(tpAmb) +
                QStringLiteral("</tpAmb><indOp>") + pcnConversaoNFe::IndOperacaoToStr(indOP) +
                QStringLiteral("</indOp><raizCNPJ>") + FiscCodificacao::EscaparXml(raizCNPJ) +
                QStringLiteral("</raizCNPJ>");
    // Only a revocation names a code; the other operations send no dadosCsc. The id is padded to
    // six digits, so 7 goes out as 000007, and a longer number is not cut.
    if (indOP == TpcnIndOperacao::ioRevogaCSC)
        x += QStringLiteral("<dadosCsc><idCsc>") + QString::number(idCsc).rightJustified(6, QLatin1Char('0')) +
             QStringLiteral("</idCsc><codigoCsc>") + FiscCodificacao::EscaparXml(codigoCsc) +
             QStringLiteral("</codigoCsc></dadosCsc>");
    return x + QStringLiteral("</admCscNFCe>");
}

QString TAdmCSCNFCe::ObterNomeArquivo() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-ped-csc.xml");
}

// ==================================================================== answer

bool TRetAdmCSCNFCe::LerXml()
{
    if (XmlRetorno.isEmpty()) return false;
    try {
        auto doc = Analisar(XmlRetorno);
        TFiscXmlNode* raiz = doc->Root();
        if (!raiz) return true;
        LerRetornoComum(raiz, raiz, TLeituraRetorno());
        bool ok = false;
        const QString op = Texto(raiz, QStringLiteral("indOp"));
        const TpcnIndOperacao lido = pcnConversaoNFe::StrToIndOperacao(ok, op);
        // A missing or unknown indOp falls back to the query value, so indOP holds a defined
        // operation even when the text is refused.
        indOP = ok ? lido : TpcnIndOperacao::ioConsultaCSC;
        // Emptied before filling, otherwise a second LerXml on the same object would append to the
        // codes of the first.
        dadosCsc.Clear();
        for (TFiscXmlNode* d : raiz->Childrens().FindAllAnyNs(QStringLiteral("dadosCsc"))) {
            TRetdadosCscCollectionItem& i = dadosCsc.New();
            i.idCsc = Inteiro(d, QStringLiteral("idCsc"));
            i.codigoCsc = Texto(d, QStringLiteral("codigoCsc"));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ==================================================================== service

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TFiscNFe* AOwner)
    : TNFeWebService(AOwner), FretAdmCSCNFCe(std::make_unique<TRetAdmCSCNFCe>())
{
    Clear();
}

TAdministrarCSCNFCe::~TAdministrarCSCNFCe() = default;

void TAdministrarCSCNFCe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stAdmCSCNFCe;
    FPLayout = TLayOut::LayAdministrarCSCNFCe;
    // No request or answer files: both carry security codes.
    FPArqEnv.clear();
    FPArqResp.clear();
    FretAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

// Two patterns are needed because a code can stand in plain XML or in XML escaped as text, with lt
// and gt entities. Both keep the opening and closing tags, prefixed or not, and put six asterisks
// between them whatever the code's length, even for an empty one. The lazy match in the second
// keeps two codes in one text apart. Masking a masked text changes nothing, so several steps can
// repeat it.
QString TAdministrarCSCNFCe::MascararCodigos(const QString& ATexto)
{
    static const QRegularExpression reXml(
        QStringLiteral("(<(?:[A-Za-z0-9_]+:)?codigoCsc(?:\\s[^>]*)?>)[^<]*(</(?:[A-Za-z0-9_]+:)?codigoCsc\\s*>)"));
    static const QRegularExpression reEscapado(
        QStringLiteral("(&lt;(?:[A-Za-z0-9_]+:)?codigoCsc&gt;).*?(&lt;/(?:[A-Za-z0-9_]+:)?codigoCsc&gt;)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString t = ATexto;
    t.replace(reXml, QStringLiteral("\\1******\\2"));
    t.replace(reEscapado, QStringLiteral("\\1******\\2"));
    return t;
}

void TAdministrarCSCNFCe::InicializarServico()
{
    TNFeWebService::InicializarServico();
    // This service always sends the header, whatever the layout version.
    FPHeaderElement = QStringLiteral("nfeCabecMsg");
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    FPServico = GetUrlWsd() + QStringLiteral("CscNFCe");
    FPSoapAction = FPServico + QStringLiteral("/admCscNFCe");
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe a;
    a.tpAmb = ConfNFe().WebServices().Ambiente();
    a.raizCNPJ = FRaizCNPJ;
    a.indOP = FindOP;
    a.idCsc = FidCsc;
    a.codigoCsc = FcodigoCsc;
    a.Versao = FPVersaoServico;
    FPDadosMsg = a.GerarXML();
}

void TAdministrarCSCNFCe::EnviarDados()
{
    // The codes go straight to the authority: a linked fiscal integrator exchanges its
    // commands through files, so it never carries this call.
    TFiscIntegrador* integrador = FPOwnerNFe->Integrador();
    // Detached only for the length of the call: the normal end and each catch branch below run
    // restaurar, which puts back both the integrator and the hook.
    FPOwnerNFe->SetIntegrador(nullptr);
    // The program's error hook sees the envelope with the code masked.
    const TFiscDFeOnTransmitError original = FPOwnerNFe->OnTransmitError;
    auto restaurar = [&] {
        FPOwnerNFe->OnTransmitError = original;
        FPOwnerNFe->SetIntegrador(integrador);
    };
    // With no hook set there is nothing to wrap. The wrapper holds a copy of the original, so it
    // does not call itself through the member it replaces.
    if (original)
        FPOwnerNFe->OnTransmitError = [original](int http, int interno, const QString& url, const QString& dados,
                                                 const QString& acao, bool& retentar, bool& tratado) {
            original(http, interno, url, MascararCodigos(dados), acao, retentar, tratado);
        };
    // A failed call's text may carry the answer's body: its codes are masked too.
    try {
        TNFeWebService::EnviarDados();
    } catch (const EFiscDFeExceptionTimeOut& e) {
        // The timeout type is caught ahead of the general one and thrown again as itself, so
        // callers can still tell a timeout from other failures.
        restaurar();
        throw EFiscDFeExceptionTimeOut(MascararCodigos(e.Message()));
    } catch (const EFiscDFeException& e) {
        restaurar();
        throw EFiscDFeException(MascararCodigos(e.Message()));
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}

void TAdministrarCSCNFCe::VerificarSemResposta()
{
    // The answer may hold codes: it never goes into the message.
    if (FPRetWS.isEmpty()) throw EFiscDFeException(QStringLiteral("Erro ao obter resposta do webservice."));
}

QStringList TAdministrarCSCNFCe::NomesResultado() const
{
    return {QStringLiteral("admCscNFCeResult")};
}

const TRetornoComum* TAdministrarCSCNFCe::LerResposta()
{
    // What was sent is kept (and handed to OnTransmitted after this step) without its code.
    FPDadosMsg = MascararCodigos(FPDadosMsg);
    FPEnvelopeSoap = MascararCodigos(FPEnvelopeSoap);
    // The parser gets the unmasked answer, because dadosCsc is filled from it.
    FretAdmCSCNFCe->XmlRetorno = FPRetWS;
    // Not examined: the header is read whole or not at all, so an answer that cannot be read
    // leaves the status 0, which no status check here accepts.
    (void)FretAdmCSCNFCe->LerXml();
    return FretAdmCSCNFCe.get();
}

bool TAdministrarCSCNFCe::ConcluirResposta()
{
    // Statuses 150 to 153 inclusive count as success; anything else, the initial 0 included, does
    // not.
    return cStat() >= 150 && cStat() <= 153;
}

void TAdministrarCSCNFCe::FinalizarServico()
{
    TNFeWebService::FinalizarServico();
    // The codes stay only in retAdmCSCNFCe.
    FPDadosMsg = MascararCodigos(FPDadosMsg);
    FPEnvelopeSoap = MascararCodigos(FPEnvelopeSoap);
    FPRetWS = MascararCodigos(FPRetWS);
    FPRetornoWS = MascararCodigos(FPRetornoWS);
    // After this, another LerXml would read asterisks into dadosCsc; the items already parsed keep
    // the real codes.
    FretAdmCSCNFCe->XmlRetorno = MascararCodigos(FretAdmCSCNFCe->XmlRetorno);
}

QString TAdministrarCSCNFCe::GerarMsgLog()
{
    const TRetAdmCSCNFCe& r = *FretAdmCSCNFCe;
    // One arg call replaces the four markers in a single pass, so a percent sign and digit inside
    // xMotivo stay as they are.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n")
        .arg(r.versao, pcnConversao::TpAmbToStr(r.tpAmb), QString::number(r.cStat), r.xMotivo);
}

QString TAdministrarCSCNFCe::GerarMsgErro(const std::exception&)
{
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}
