#pragma once
#include "common/cripto/DFeSSLCrypt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// HTTPS requests behind a security facade: the HTTP strategy prepares one request and turns its
// failures into one error text; the facade owns the settings, read through TDFeSSLHttpFachada.

// TLS version choice of the HTTP transports.
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };

// Name of the value as it appears in messages ("LT_TLSv1_2", ...).
QString SSLTypeNome(TSSLType v);

// What an HTTP strategy reads of the facade that owns it: the TLS version, the proxy, the
// time-out and the client certificate (the crypto strategy and its source).
class TDFeSSLHttpFachada : public TDFeSSLCryptFachada
{
public:
    virtual TSSLType SSLType() const = 0;
    virtual QString ProxyHost() const = 0;
    virtual QString ProxyPort() const = 0;
    virtual QString ProxyUser() const = 0;
    virtual QString ProxyPass() const = 0;
    // Milliseconds.
    virtual int TimeOut() const = 0;
    // The transport keeps its connection from one request to the next (none kept by default).
    virtual bool ManterConexao() const { return false; }
    virtual TDFeSSLCryptClass* SSLCryptClass() const = 0;
};

// Base HTTP strategy: prepares one request (method, URL, MIME type, SOAP action, extra headers,
// body) and turns failures into the engine's composite error text. A transport overrides
// ConfigConnection/Execute/GetLastErrorDesc/Abortar. Abortar may be called from another thread
// while Execute runs (the send thread's time-out): it must be safe to call concurrently.
class TDFeSSLHttpClass
{
public:
    explicit TDFeSSLHttpClass(TDFeSSLHttpFachada* ADFeSSL);
    virtual ~TDFeSSLHttpClass();
    TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
    TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLHttpClass"); }

    // Base: empties the response body and zeroes both codes.
    virtual void ConfigConnection();
    virtual QString GetLastErrorDesc();
    // Base: ConfigConnection only. A transport runs the request after it and raises on failure.
    virtual void Execute();
    virtual void Abortar();

    // One request: a non-empty body is POSTed, an empty one is a GET. Returns the response body.
    QByteArray Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                      const QString& AMimeType, const QString& AAuthorizationHeader, bool AValidateReturnCode);
    void HTTPMethod(const QString& AMethod, const QString& AURL);
    void Clear();

    QByteArray& DataReq() { return FDataReq; }
    QByteArray& DataResp() { return FDataResp; }
    // One header per line, "Name: value".
    QStringList& HeaderReq() { return FHeaderReq; }
    QStringList& HeaderResp() { return FHeaderResp; }
    QString URL() const { return FURL; }
    QString Method() const { return FMethod; }
    QString MimeType() const { return FMimeType; }
    QString SoapAction() const { return FSoapAction; }
    int HTTPResultCode() const { return FpHTTPResultCode; }
    int InternalErrorCode() const { return FpInternalErrorCode; }
    void SetResultCodes(int httpResultCode, int internalErrorCode)
    {
        FpHTTPResultCode = httpResultCode;
        FpInternalErrorCode = internalErrorCode;
    }
    TDFeSSLHttpFachada* DFeSSL() const { return FpDFeSSL; }

protected:
    QByteArray FDataReq, FDataResp;
    QStringList FHeaderReq, FHeaderResp;
    QString FURL, FMethod, FMimeType, FSoapAction;
    TDFeSSLHttpFachada* FpDFeSSL;
    int FpHTTPResultCode = 0;
    int FpInternalErrorCode = 0;
};
