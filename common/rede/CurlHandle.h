#pragma once
// One libcurl connection with the system's TLS and proxy policy, shared by the HTTPS transport
// of the fiscal engine and by SMTP: the server certificate is always verified (chain, host name,
// validity) against the system bundle plus the caller's roots, a client certificate travels as
// PKCS#12 bytes in memory only, only the configured proxy is used (never the environment's), and
// the handle frees everything it holds when it goes. The trust store of a set of roots is built
// once per process and shared by every handle while its files stay unchanged, and a client
// certificate is parsed once per certificate and password (kept by their digest): a handshake
// reads and parses nothing again.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

typedef void CURL; // libcurl's easy handle, as <curl/curl.h> declares it
struct curl_slist;

namespace fisc {

enum class VersaoTls { Padrao, Tls1_0, Tls1_1, Tls1_2, Tls1_3 };

// Internal error codes (the socket numbering the SOAP base and the error advice expect); any
// other transport failure (TLS handshake, certificate checks, proxy, protocol) gives
// kErroInternoBaseCurl + libcurl's code.
inline constexpr int kErroInternoAbortado = 10053;
inline constexpr int kErroInternoConexaoRedefinida = 10054;
inline constexpr int kErroInternoTimeOut = 10060;
inline constexpr int kErroInternoConexaoRecusada = 10061;
inline constexpr int kErroInternoRedeInacessivel = 10051;
inline constexpr int kErroInternoHostInacessivel = 10065;
inline constexpr int kErroInternoHostNaoEncontrado = 11001;
inline constexpr int kErroInternoBaseCurl = 20000;

struct CurlPolitica
{
    // Trusted roots in addition to the system bundle: files (PEM with one or more
    // certificates, or DER) or folders (every *.pem, *.crt, *.cer in them).
    QStringList raizes;
    // The only proxy; an empty host means a direct connection.
    QString proxyHost, proxyPort, proxyUser, proxyPass;
    // Client certificate and key (PKCS#12), handed to the TLS layer in memory; empty: none.
    QByteArray pfx;
    QByteArray senhaPfx;
    VersaoTls versaoMin = VersaoTls::Padrao;
    VersaoTls versaoMax = VersaoTls::Padrao;
    // Whole transfer and connection; <= 0: no limit.
    int timeOutMs = 0;
    // The connection alone; <= 0: the whole limit above.
    int conexaoMs = 0;
};

class CurlHandle
{
public:
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    // Null when libcurl could not make a handle.
    CURL* get() const;
    explicit operator bool() const { return get() != nullptr; }

    // Every option back to libcurl's default and this handle's safe ones, for the next transfer of
    // a kept handle: its open connection (and the TLS session shared by its key) stays for reuse.
    void reiniciar();
    // Sets the policy on the handle. Verification cannot be turned off through it.
    void aplicar(const CurlPolitica& politica);
    // A libcurl list (headers, recipients) that lives as long as the handle.
    curl_slist* lista(const QList<QByteArray>& linhas);
    // Runs the transfer; libcurl's result code (0 is success).
    int executar();
    // The cause of a failed result: libcurl's detailed text, else its text for the code.
    QString descricaoErro(int codigo) const;
    // The operating system's error number of the last connection attempt.
    long errnoDoSistema() const;

    // The internal code of a libcurl result (see above), refining a failed connection by the
    // operating system's error number.
    static int codigoInterno(int codigo, long errnoSistema);

private:
    void opcoesSeguras();
    struct Dados;
    std::unique_ptr<Dados> d;
};

// The certificates (DER bytes) of root files and folders as in CurlPolitica::raizes;
// unreadable entries are skipped.
QList<QByteArray> lerRaizesDer(const QStringList& caminhos);

} // namespace fisc
