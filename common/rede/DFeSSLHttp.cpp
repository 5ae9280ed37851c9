/*
 * Carries one request through shared members: Enviar fills in body, headers, SOAP action and MIME
 * type, HTTPMethod stores method and URL, and the virtual Execute works from those members. The
 * answer returns the same way, in FDataResp and the two codes, which Enviar checks before
 * returning the body or raising EFiscDFeException.
 */
#include "common/rede/DFeSSLHttp.h"

#include "common/base/FiscException.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

} // namespace

QString SSLTypeNome(TSSLType v)
{
    static const char* const n[] = {"LT_all",     "LT_SSLv2",   "LT_SSLv3",   "LT_TLSv1",
                                    "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
    // Indexed by the enum's number, so the table must keep the order and length of TSSLType:
    // LT_TLSv1_2 is 5 and picks the sixth name.
    return QString::fromLatin1(n[int(v)]);
}

// ---------------------------------------------------------------------------------------------
// TDFeSSLHttpClass

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSLHttpFachada* ADFeSSL) : FpDFeSSL(ADFeSSL) {}

TDFeSSLHttpClass::~TDFeSSLHttpClass() = default;

void TDFeSSLHttpClass::ConfigConnection()
{
    FDataResp.clear();
    FpHTTPResultCode = 0;
    FpInternalErrorCode = 0;
}

QString TDFeSSLHttpClass::GetLastErrorDesc()
{
    return {};
}

void TDFeSSLHttpClass::Execute()
{
    ConfigConnection();
}

void TDFeSSLHttpClass::Abortar() {}

void TDFeSSLHttpClass::HTTPMethod(const QString& AMethod, const QString& AURL)
{
    // Stored before Execute, which takes no parameters and finds them in the members.
    FMethod = AMethod;
    FURL = AURL;
    Execute();
}

void TDFeSSLHttpClass::Clear()
{
    FDataReq.clear();
    FDataResp.clear();
    FHeaderReq.clear();
    FHeaderResp.clear();
    FpHTTPResultCode = 0;
    FpInternalErrorCode = 0;
    FURL.clear();
    FMethod.clear();
    FSoapAction.clear();
    FMimeType.clear();
}

QByteArray TDFeSSLHttpClass::Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                                    const QString& AMimeType, const QString& AAuthorizationHeader,
                                    bool AValidateReturnCode)
{
    FDataReq.clear();
    QString metodo;
    if (!ConteudoXML.isEmpty()) {
        metodo = QStringLiteral("POST");
        FDataReq = ConteudoXML;
    } else {
        metodo = QStringLiteral("GET");
    }
    FHeaderReq.clear();
    if (!AAuthorizationHeader.isEmpty()) FHeaderReq.append(QStringLiteral("Authorization: ") + AAuthorizationHeader);
    FSoapAction = ASoapAction;
    FMimeType = AMimeType;

    bool ok = true;
    try {
        HTTPMethod(metodo, AURL);
        // With validation on, 200, 201 and 202 pass; 204, or a code still at 0, fails. With it
        // off, any status returns its body.
        if (AValidateReturnCode && (FpHTTPResultCode < 200 || FpHTTPResultCode > 202)) ok = false;
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        // The caught exception's own text is not used: the message is built from the codes,
        // GetLastErrorDesc and the body received.
        const QString msg = QStringLiteral("Erro Interno: %1").arg(FpInternalErrorCode) + kCRLF +
                            QStringLiteral("Erro HTTP: %1").arg(FpHTTPResultCode) + kCRLF +
                            QStringLiteral("URL: %1").arg(AURL) + kCRLF + GetLastErrorDesc() + kCRLF +
                            QString::fromUtf8(FDataResp);
        throw EFiscDFeException(msg, 0);
    }
    return FDataResp;
}
