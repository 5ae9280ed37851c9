#pragma once
#include "common/rede/DFeSSLHttp.h"
#include "common/rede/FiscHttpCurl.h"

// HTTP strategy on libcurl with OpenSSL (the facade's SSLHttpLib = httpOpenSSL). There is no WinHTTP, WinINet or
// runtime SOAP object here: httpWinHttp, httpWinINet and httpIndy use this same transport.
// The client certificate is the crypto strategy's PKCS#12 data with the facade's password,
// handed over in memory; the server is always verified against the system roots plus the
// configured ICP-Brasil roots (fisc::raizesConfiaveis).
class TDFeHttpOpenSSL : public TDFeSSLHttpClass
{
public:
    explicit TDFeHttpOpenSSL(TDFeSSLHttpFachada* ADFeSSL);
    ~TDFeHttpOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeHttpOpenSSL"); }

    void ConfigConnection() override;
    QString GetLastErrorDesc() override;
    void Execute() override;
    // Safe to call from another thread while Execute runs.
    void Abortar() override;

    // Fails with "<OpenSSL version>, não suporta <SSLType>" for the SSL 2/3 choices.
    void CheckSSLType();

    static constexpr const char* kUserAgent = "Synapse OpenSSL Fisc/1.0";
    // The largest answer of a tax authority's service taken in (far above any real one): a longer
    // answer is a transport failure, never read.
    static constexpr qint64 kTamanhoMaximoResposta = 8 * 1024 * 1024;

private:
    [[noreturn]] void DoException(const QString& msg);

    fisc::HttpCurl FHTTP;
    fisc::HttpCurlConfig FConfig;
    QString FLastErrorMsg;
    QString FErroSocket;
};
