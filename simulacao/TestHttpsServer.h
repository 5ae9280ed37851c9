#pragma once
#include <QString>

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTPS server on 127.0.0.1 (random port) for the transport tests, run on its own
// thread. Register handlers on srv() before start(). With a client CA file it demands
// a client certificate issued by that CA.
namespace testsupport {

class TestHttpsServer
{
public:
    struct Requisicao
    {
        std::string method;
        std::string path;
        std::string body;
        std::multimap<std::string, std::string, httplib::detail::ci> headers;
        std::string clienteSubject; // subject of the client certificate ("" when none)
        std::string versaoTls;      // "TLSv1.2", "TLSv1.3"
        bool sessaoRetomada = false; // the TLS session was resumed (no full handshake)
        int portaCliente = 0;        // the client's port: one per connection
        size_t count(const std::string& name) const { return headers.count(name); }
        std::string header(const std::string& name) const
        {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };

    TestHttpsServer(const QString& certFile, const QString& keyFile, const QString& clientCaFile = {});
    // The usual server: TestPki's server certificate, client certificates of TestPki's CA.
    TestHttpsServer();
    ~TestHttpsServer();

    httplib::SSLServer& srv() { return *m_srv; }
    // Before start(): a server that, asking for a client certificate, answers a resumed TLS
    // session with an alert (OpenSSL without a session context) instead of a full handshake.
    void recusarSessoesRetomadas();
    // Before start(): a connection serves up to `requisicoes` requests (the last answer says
    // "Connection: close"), and is closed by the server, without a word, once it has been idle
    // for `segundosOcioso` seconds (0: about 10 ms). By default every answer closes its connection.
    void permitirConexoesPersistentes(int requisicoes, int segundosOcioso = 5);
    // Adds handlers that record the request and answer with `resposta` (status 200, given type).
    void responderSempre(const std::string& resposta,
                         const std::string& contentType = "application/soap+xml; charset=utf-8");
    // Adds handlers that block until liberar() (or the end of the server): a stalled server.
    void travarSempre();
    void liberar();

    // On `porta` (0: a free one); raises when it cannot listen.
    void start(int porta = 0);
    int port() const { return m_port; }
    QString url(const QString& path = QStringLiteral("/ws"), const QString& host = QStringLiteral("127.0.0.1")) const;

    std::vector<Requisicao> requisicoes() const;
    void registrar(const httplib::Request& req);

private:
    std::unique_ptr<httplib::SSLServer> m_srv;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_liberado = false;
    std::vector<Requisicao> m_reqs;
};

} // namespace testsupport
