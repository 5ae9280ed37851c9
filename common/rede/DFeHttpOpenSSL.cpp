#include "common/rede/DFeHttpOpenSSL.h"

#include "common/base/FiscException.h"
#include "common/cripto/FiscOpenSSL.h"

using namespace fisc;

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSLHttpFachada* ADFeSSL) : TDFeSSLHttpClass(ADFeSSL) {}

TDFeHttpOpenSSL::~TDFeHttpOpenSSL() = default;

void TDFeHttpOpenSSL::DoException(const QString& msg)
{
    FLastErrorMsg = msg;
    throw EFiscDFeException(msg);
}

void TDFeHttpOpenSSL::CheckSSLType()
{
    switch (FpDFeSSL->SSLType()) {
    case LT_SSLv2:
    case LT_SSLv3:
        DoException(QStringLiteral("%1, não suporta %2").arg(openssl::versaoTexto(), SSLTypeNome(FpDFeSSL->SSLType())));
    case LT_TLSv1:
        FConfig.versaoMin = FConfig.versaoMax = VersaoTls::Tls1_0;
        break;
    case LT_TLSv1_1:
        FConfig.versaoMin = FConfig.versaoMax = VersaoTls::Tls1_1;
        break;
    case LT_TLSv1_2:
        FConfig.versaoMin = FConfig.versaoMax = VersaoTls::Tls1_2;
        break;
    case LT_TLSv1_3:
        FConfig.versaoMin = FConfig.versaoMax = VersaoTls::Tls1_3;
        break;
    case LT_all:
    case LT_SSHv2:
        FConfig.versaoMin = FConfig.versaoMax = VersaoTls::Padrao;
        break;
    }
}

void TDFeHttpOpenSSL::ConfigConnection()
{
    TDFeSSLHttpClass::ConfigConnection();
    FLastErrorMsg.clear();
    FErroSocket.clear();
    FConfig = HttpCurlConfig{};
    FConfig.proxyHost = FpDFeSSL->ProxyHost();
    FConfig.proxyPort = FpDFeSSL->ProxyPort();
    FConfig.proxyUser = FpDFeSSL->ProxyUser();
    FConfig.proxyPass = FpDFeSSL->ProxyPass();
    FConfig.userAgent = QString::fromLatin1(kUserAgent);
    CheckSSLType();
    if (FpDFeSSL->UseCertificateHTTP() && FpDFeSSL->SSLCryptClass()) {
        TDFeSSLCryptClass* crypt = FpDFeSSL->SSLCryptClass();
        // HTTPGet, HTTPPost and HTTPMethod may come before anything loaded the configured
        // certificate (Enviar loads it first). When its bytes are not at hand yet (a file, an
        // address) it is loaded now: without this the request would go out without it.
        const bool outraFonte =
            !FpDFeSSL->URLPFX().isEmpty() || !FpDFeSSL->ArquivoPFX().isEmpty() || !FpDFeSSL->NumeroSerie().isEmpty();
        if (FpDFeSSL->DadosPFX().isEmpty() && outraFonte) crypt->CarregarCertificadoSeNecessario();
        FConfig.pfx = crypt->GetCertPFXData();
        if (!FConfig.pfx.isEmpty()) FConfig.senhaPfx = FpDFeSSL->Senha();
    }
    FConfig.timeOutMs = FpDFeSSL->TimeOut();
    FConfig.manterConexao = FpDFeSSL->ManterConexao();
    FConfig.tamanhoMaximoResposta = kTamanhoMaximoResposta;
    FConfig.raizesAdicionais = raizesConfiaveis();
}

void TDFeHttpOpenSSL::Execute()
{
    TDFeSSLHttpClass::Execute();

    HttpCurlRequisicao req;
    req.method = FMethod.isEmpty() ? QStringLiteral("GET") : FMethod;
    req.url = FURL;
    req.mimeType = FMimeType;
    req.soapAction = FSoapAction;
    req.headers = FHeaderReq;
    req.body = FDataReq;
    HttpCurlResposta r = FHTTP.executar(FConfig, req);
    FConfig.senhaPfx.clear();
    FConfig.pfx.clear();

    FpHTTPResultCode = r.status;
    FpInternalErrorCode = r.erroInterno;
    FDataResp = r.body;
    if (!r.ok) {
        FErroSocket = r.erroDescricao;
        const QString crlf = QStringLiteral("\r\n");
        DoException(QStringLiteral("Erro Interno: %1").arg(FpInternalErrorCode) + crlf +
                    QStringLiteral("Erro HTTP: %1").arg(FpHTTPResultCode) + crlf + QStringLiteral("URL: %1").arg(FURL) +
                    crlf + GetLastErrorDesc());
    }
    FHeaderResp = r.headers;
}

QString TDFeHttpOpenSSL::GetLastErrorDesc()
{
    return FErroSocket.isEmpty() ? FLastErrorMsg : FErroSocket;
}

void TDFeHttpOpenSSL::Abortar()
{
    FHTTP.abortar();
}
