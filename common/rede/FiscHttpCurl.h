#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "common/rede/CurlHandle.h"
#include "common/cripto/FiscOpenSSL.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// The engine's one HTTP client, on the shared libcurl handle (common/rede/CurlHandle.h) and its
// policy: the server certificate is always verified (chain, host name, validity) against the
// system bundle plus the configured ICP-Brasil roots; the client certificate travels as PKCS#12
// bytes in memory; only the configured proxy is used. The internal error codes are the handle's.
namespace fisc {

// Extra trusted roots for server certificates, in addition to the system bundle: files
// (PEM, one or more certificates, or DER) or folders (every *.pem, *.crt, *.cer in them).
// Process-wide. The default is the folder named by the environment variable
// FISC_ICP_BRASIL_ROOTS, else "icp-brasil" beside the program, else the reference-data
// folder of the build, whichever exists first.
QStringList raizesConfiaveis();
void definirRaizesConfiaveis(const QStringList& caminhos);
QStringList raizesConfiaveisPadrao();
// Certificates of root files and folders as above (unreadable entries are skipped).
std::vector<openssl::X509Ptr> lerRaizes(const QStringList& caminhos);

struct HttpCurlConfig
{
    QString proxyHost, proxyPort, proxyUser, proxyPass;
    QString userAgent;
    int timeOutMs = 5000; // whole request and connection; <= 0: no limit
    int conexaoMs = 0;    // the connection alone, when above 0 (and a whole limit is set)
    VersaoTls versaoMin = VersaoTls::Padrao;
    VersaoTls versaoMax = VersaoTls::Padrao;
    QByteArray pfx; // client certificate and key (PKCS#12); empty: none
    QByteArray senhaPfx;
    QStringList raizesAdicionais; // trusted roots beyond the system bundle
    // Bytes of answer body accepted; a longer answer ends the request as a failure (the body
    // kept so far is dropped) with kErroInternoBaseCurl + CURLE_WRITE_ERROR. <= 0: no limit.
    qint64 tamanhoMaximoResposta = 0;
    // The connection stays open after the request for the next one of this client under the same
    // proxy, roots, client certificate and TLS versions (HTTP/1.1 keep-alive); a request without
    // it, or under other settings, closes it. A connection the server has closed meanwhile is
    // replaced by a new one, and a failed request leaves none behind.
    bool manterConexao = false;
};

struct HttpCurlRequisicao
{
    QString method = QStringLiteral("GET");
    QString url;
    QString mimeType;    // Content-Type, when not empty
    QString soapAction;  // sent as SOAPAction: "<action>", when not empty
    QStringList headers; // extra lines "Name: value"
    QByteArray body;
};

struct HttpCurlResposta
{
    bool ok = false;       // the exchange completed (whatever the status)
    int status = 0;        // HTTP status, 0 when none was received
    int erroInterno = 0;   // see the codes above; 0 when ok
    QString erroDescricao; // cause of the failure, empty when ok
    QByteArray body;
    QStringList headers; // response headers, "Name: value"
    QString razao;       // reason phrase of the status line ("Created"), may be empty
};

class HttpCurl
{
public:
    HttpCurl();
    ~HttpCurl();
    HttpCurl(const HttpCurl&) = delete;
    HttpCurl& operator=(const HttpCurl&) = delete;

    // Runs one request; never throws for transport failures (see HttpCurlResposta). With
    // HttpCurlConfig::manterConexao the connection is kept for the next request (one kept
    // connection per object; a request arriving while another runs on it gets one of its own).
    HttpCurlResposta executar(const HttpCurlConfig& cfg, const HttpCurlRequisicao& req);

    // Cuts the running request short (callable from another thread): it ends at once with
    // kErroInternoAbortado. An abort that arrives before the request starts cancels it.
    void abortar();

    // The headers as they go on the wire (without Content-Length), for a request.
    static QStringList montarCabecalhos(const HttpCurlRequisicao& req);

private:
    static int abrirSocket(void* self, int purpose, void* addr);
    static int fecharSocket(void* self, int fd);
    static int progresso(void* self, long long, long long, long long, long long);

    // The kept handle (and with it its connection) and the settings it was made for.
    std::unique_ptr<CurlHandle> m_mantido;
    QByteArray m_chaveMantido;
    std::mutex m_execucao; // held by the request using the kept handle

    std::atomic<bool> m_abortar{false};
    std::mutex m_mutex;
    std::set<int> m_sockets;
};

} // namespace fisc
