/*
 * Passes a ready-made message through the sending steps of the base class without building,
 * signing or parsing it as XML. The caller's address, action and text must be set before sending,
 * since the overrides copy them into the base fields. Clear keeps those three and drops only the
 * version found.
 */
#include "fiscal/nfe/services/NFeEnvioWebService.h"

#include <QRegularExpression>

TNFeEnvioWebService::TNFeEnvioWebService(TFiscNFe* AOwner) : TNFeWebService(AOwner)
{
    Clear();
}

void TNFeEnvioWebService::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusFiscNFe::stEnvioWebService;
    FPArqEnv.clear();
    FPArqResp.clear();
    FVersao.clear();
}

void TNFeEnvioWebService::DefinirURL()
{
    FPURL = FURLEnvio;
}

void TNFeEnvioWebService::DefinirServicoEAction()
{
    FPSoapAction = FSoapActionEnvio;
    // The action given by the caller also serves as the service name, which GerarMsgErro then
    // shows.
    FPServico = FPSoapAction;
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    // The first versao attribute: the text between the first pair of quotes after its name.
    FVersao.clear();
    const qsizetype i = FXMLEnvio.indexOf(QLatin1String("versao"));
    if (i >= 0) {
        const QString resto = FXMLEnvio.mid(i + 6);
        const qsizetype d = resto.indexOf(QLatin1Char('"'));
        const qsizetype s = resto.indexOf(QLatin1Char('\''));
        qsizetype a = -1;
        // Whichever quote comes first opens the value, and the same character must close it. From
        // ="4.00" the quotes lie at 1 and 6, giving 4.00.
        if (d >= 0 && (s < 0 || d < s))
            a = d;
        else if (s >= 0)
            a = s;
        if (a >= 0) {
            const qsizetype b = resto.indexOf(resto.at(a), a + 1);
            if (b > a) FVersao = resto.mid(a + 1, b - a - 1);
        }
    }
    FPDadosMsg = FXMLEnvio;
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap()
{
    return QStringLiteral("<versaoDados>") + FVersao + QStringLiteral("</versaoDados>");
}

bool TNFeEnvioWebService::TratarResposta()
{
    FPRetWS.clear();
    static const QRegularExpression abre(QStringLiteral("<soap:Body(?:\\s[^>]*)?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = abre.match(FPRetornoWS);
    if (m.hasMatch()) {
        // Without a complete body FPRetWS stays empty when VerificarSemResposta runs.
        const qsizetype f = FPRetornoWS.indexOf(QLatin1String("</soap:Body>"), m.capturedEnd(), Qt::CaseInsensitive);
        if (f >= 0) FPRetWS = FPRetornoWS.mid(m.capturedEnd(), f - m.capturedEnd()).trimmed();
    }
    VerificarSemResposta();
    return true;
}

QString TNFeEnvioWebService::GerarMsgErro(const std::exception&)
{
    return QStringLiteral("WebService: ") + FPServico + QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
}
