#include "simulacao/TestHttpsServer.h"
#include "common/base/FiscException.h"
#include "simulacao/TestPki.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace testsupport {

TestHttpsServer::TestHttpsServer(const QString& certFile, const QString& keyFile, const QString& clientCaFile)
{
    const std::string cert = certFile.toStdString();
    const std::string key = keyFile.toStdString();
    const std::string ca = clientCaFile.toStdString();
    m_srv = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str(), ca.empty() ? nullptr : ca.c_str());
    if (!m_srv->is_valid()) throw EFiscException("TestHttpsServer: invalid certificate or key");
    m_srv->set_keep_alive_max_count(1);
    // Answers go out at once, as a real server's do: with Nagle's rule a reply written in two
    // pieces waits for the client's delayed acknowledgement (tens of milliseconds each).
    m_srv->set_tcp_nodelay(true);
    // Resumed TLS sessions are accepted, client certificate or not, as a well-set server's are
    // (without a session context OpenSSL refuses a resumed session when it asks for a certificate).
    static const unsigned char contexto[] = "fisc-teste";
    SSL_CTX_set_session_id_context(m_srv->ssl_context(), contexto, sizeof contexto - 1);
}

void TestHttpsServer::permitirConexoesPersistentes(int requisicoes, int segundosOcioso)
{
    m_srv->set_keep_alive_max_count(size_t(std::max(requisicoes, 1)));
    m_srv->set_keep_alive_timeout(std::max(segundosOcioso, 0));
}

void TestHttpsServer::recusarSessoesRetomadas()
{
    SSL_CTX_set_session_id_context(m_srv->ssl_context(), nullptr, 0);
}

TestHttpsServer::TestHttpsServer()
    : TestHttpsServer(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile, TestPki::get().caFile)
{}

TestHttpsServer::~TestHttpsServer()
{
    liberar();
    if (m_srv) m_srv->stop();
    if (m_thread.joinable()) m_thread.join();
}

void TestHttpsServer::registrar(const httplib::Request& req)
{
    Requisicao r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    r.portaCliente = req.remote_port;
    for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
    if (req.ssl) {
        r.versaoTls = SSL_get_version(req.ssl);
        r.sessaoRetomada = SSL_session_reused(req.ssl) == 1;
        if (X509* peer = SSL_get_peer_certificate(req.ssl)) {
            char buf[512] = {};
            X509_NAME_oneline(X509_get_subject_name(peer), buf, sizeof buf);
            r.clienteSubject = buf;
            X509_free(peer);
        }
    }
    std::lock_guard lk(m_mutex);
    m_reqs.push_back(std::move(r));
}

void TestHttpsServer::responderSempre(const std::string& resposta, const std::string& contentType)
{
    auto h = [this, resposta, contentType](const httplib::Request& req, httplib::Response& res) {
        registrar(req);
        res.set_content(resposta, contentType.c_str());
    };
    m_srv->Post(".*", h);
    m_srv->Get(".*", h);
}

void TestHttpsServer::travarSempre()
{
    auto h = [this](const httplib::Request& req, httplib::Response& res) {
        registrar(req);
        std::unique_lock lk(m_mutex);
        m_cv.wait(lk, [this] { return m_liberado; });
        res.set_content("tarde demais", "text/plain");
    };
    m_srv->Post(".*", h);
    m_srv->Get(".*", h);
}

void TestHttpsServer::liberar()
{
    {
        std::lock_guard lk(m_mutex);
        m_liberado = true;
    }
    m_cv.notify_all();
}

void TestHttpsServer::start(int porta)
{
    if (porta > 0)
        m_port = m_srv->bind_to_port("127.0.0.1", porta) ? porta : -1;
    else
        m_port = m_srv->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw EFiscException("TestHttpsServer: bind failed" +
                             (porta > 0 ? " (porta " + std::to_string(porta) + " em uso?)" : std::string()));
    m_thread = std::thread([this] { m_srv->listen_after_bind(); });
    // A server stopped before its loop runs would never leave it: return once the loop is up.
    for (int i = 0; i < 1000 && !m_srv->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

QString TestHttpsServer::url(const QString& path, const QString& host) const
{
    return QStringLiteral("https://%1:%2%3").arg(host).arg(m_port).arg(path);
}

std::vector<TestHttpsServer::Requisicao> TestHttpsServer::requisicoes() const
{
    std::lock_guard lk(m_mutex);
    return m_reqs;
}

} // namespace testsupport
