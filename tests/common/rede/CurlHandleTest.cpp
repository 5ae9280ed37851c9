#include "common/rede/CurlDinamica.h"
#include "common/rede/CurlHandle.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace fisc;
using testsupport::TestHttpsServer;
using testsupport::TestPki;

namespace {

// Sets environment variables for the life of the guard and puts the old values back.
class AmbienteTemporario
{
public:
    void definir(const char* nome, const std::string& valor)
    {
        const char* antes = std::getenv(nome);
        m_antes.push_back({nome, antes ? std::optional<std::string>(antes) : std::nullopt});
        ::setenv(nome, valor.c_str(), 1);
    }
    ~AmbienteTemporario()
    {
        for (auto it = m_antes.rbegin(); it != m_antes.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_antes;
};

// A port of 127.0.0.1 on which nobody listens.
int portaSemServidor()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

size_t descartar(char*, size_t size, size_t n, void*)
{
    return size * n;
}

// A GET through a handle with the policy; the internal code (0 when it worked).
int obter(const QString& url, const CurlPolitica& politica)
{
    CurlHandle h;
    EXPECT_TRUE(h);
    h.aplicar(politica);
    const QByteArray u = url.toUtf8();
    fisc::curl::easy_setopt(h.get(), CURLOPT_URL, u.constData());
    fisc::curl::easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, descartar);
    const int rc = h.executar();
    if (rc != 0) {
        EXPECT_FALSE(h.descricaoErro(rc).isEmpty());
    }
    return CurlHandle::codigoInterno(rc, h.errnoDoSistema());
}

} // namespace

TEST(CurlHandle, InternalCodeOfEachResult)
{
    struct Caso
    {
        CURLcode rc;
        long err;
        int codigo;
    };
    const Caso casos[] = {
        {CURLE_OK, 0, 0},
        {CURLE_OPERATION_TIMEDOUT, 0, kErroInternoTimeOut},
        {CURLE_COULDNT_RESOLVE_HOST, 0, kErroInternoHostNaoEncontrado},
        {CURLE_COULDNT_RESOLVE_PROXY, 0, kErroInternoHostNaoEncontrado},
        {CURLE_ABORTED_BY_CALLBACK, 0, kErroInternoAbortado},
        {CURLE_COULDNT_CONNECT, ECONNREFUSED, kErroInternoConexaoRecusada},
        {CURLE_COULDNT_CONNECT, ETIMEDOUT, kErroInternoTimeOut},
        {CURLE_COULDNT_CONNECT, ENETUNREACH, kErroInternoRedeInacessivel},
        {CURLE_COULDNT_CONNECT, EHOSTUNREACH, kErroInternoHostInacessivel},
        {CURLE_SEND_ERROR, 0, kErroInternoConexaoRedefinida},
        {CURLE_RECV_ERROR, 0, kErroInternoConexaoRedefinida},
        {CURLE_GOT_NOTHING, 0, kErroInternoConexaoRedefinida},
        {CURLE_PEER_FAILED_VERIFICATION, 0, kErroInternoBaseCurl + 60},
        {CURLE_SSL_CONNECT_ERROR, 0, kErroInternoBaseCurl + 35},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CurlHandle::codigoInterno(int(c.rc), c.err), c.codigo) << int(c.rc) << " errno " << c.err;
}

// The server is trusted through the caller's roots only (beside the system bundle, which does
// not know the test CA); the environment's proxy is never used, the configured one always.
TEST(CurlHandle, TrustedRootsAndOnlyTheConfiguredProxy)
{
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv(pki.servidorCertFile, pki.servidorKeyFile);
    srv.responderSempre("ok", "text/plain");
    srv.start();

    CurlPolitica semRaizes;
    semRaizes.timeOutMs = 5000;
    EXPECT_EQ(obter(srv.url(), semRaizes), kErroInternoBaseCurl + int(CURLE_PEER_FAILED_VERIFICATION));

    CurlPolitica comRaizes = semRaizes;
    comRaizes.raizes = {pki.caFile};
    CurlPolitica outraRaiz = semRaizes;
    outraRaiz.raizes = {pki.outraCaFile};
    EXPECT_EQ(obter(srv.url(), outraRaiz), kErroInternoBaseCurl + int(CURLE_PEER_FAILED_VERIFICATION));

    const std::string proxyMorto = "http://127.0.0.1:" + std::to_string(portaSemServidor());
    {
        AmbienteTemporario amb;
        for (const char* v : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"})
            amb.definir(v, proxyMorto);
        EXPECT_EQ(obter(srv.url(), comRaizes), 0);
    }
    CurlPolitica comProxy = comRaizes;
    comProxy.proxyHost = QStringLiteral("127.0.0.1");
    comProxy.proxyPort = QString::number(portaSemServidor());
    EXPECT_EQ(obter(srv.url(), comProxy), kErroInternoConexaoRecusada);
    EXPECT_EQ(srv.requisicoes().size(), 1u);
}

TEST(CurlHandle, RootsFromFilesAndFolders)
{
    const TestPki& pki = TestPki::get();
    const QList<QByteArray> ca = lerRaizesDer({pki.caFile});
    const QList<QByteArray> outra = lerRaizesDer({pki.outraCaFile});
    ASSERT_EQ(ca.size(), 1);
    ASSERT_EQ(outra.size(), 1);

    QTemporaryDir dir;
    const auto gravar = [&](const QString& nome, const QByteArray& dados) {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    };
    QFile pemCa(pki.caFile), pemOutra(pki.outraCaFile);
    ASSERT_TRUE(pemCa.open(QIODevice::ReadOnly) && pemOutra.open(QIODevice::ReadOnly));
    gravar(QStringLiteral("a-pacote.pem"), pemCa.readAll() + pemOutra.readAll()); // two in one file
    gravar(QStringLiteral("b.cer"), outra.first());                               // DER
    gravar(QStringLiteral("c-lixo.crt"), "not a certificate");                    // skipped
    gravar(QStringLiteral("d.txt"), ca.first());                                  // not a root file name

    EXPECT_EQ(lerRaizesDer({dir.path()}), (QList<QByteArray>{ca.first(), outra.first(), outra.first()}));
    EXPECT_EQ(lerRaizesDer({dir.filePath(QStringLiteral("d.txt")), dir.filePath(QStringLiteral("nada.pem"))}), ca);
}

// A new connection to a server met before resumes the TLS session of the handles with the same
// roots and client certificate; another certificate makes its own full handshake and is the one
// the server sees. Every handle opens its own connection: only the session is shared.
TEST(CurlHandle, TlsSessionResumedOnlyForTheSameCertificate)
{
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv; // demands a client certificate of the test CA
    srv.responderSempre("ok", "text/plain");
    srv.start();

    CurlPolitica base;
    base.timeOutMs = 5000;
    base.raizes = {pki.caFile};
    base.senhaPfx = pki.senha;
    CurlPolitica cliente = base;
    cliente.pfx = pki.clientePfx;
    CurlPolitica outro = base;
    outro.pfx = pki.clienteCpfPfx;

    struct Passo
    {
        const char* nome;
        const CurlPolitica* politica;
        bool retomada;
    };
    const Passo passos[] = {
        {"primeira do certificado", &cliente, false},
        {"segunda do certificado", &cliente, true},
        {"outro certificado", &outro, false},
        {"outro certificado de novo", &outro, true},
        {"primeiro certificado de novo", &cliente, true},
    };
    for (const Passo& p : passos) ASSERT_EQ(obter(srv.url(), *p.politica), 0) << p.nome;

    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), std::size(passos));
    for (size_t i = 0; i < reqs.size(); ++i) {
        EXPECT_EQ(reqs[i].sessaoRetomada, passos[i].retomada) << passos[i].nome;
        EXPECT_EQ(reqs[i].clienteSubject, reqs[passos[i].politica == &cliente ? 0 : 2].clienteSubject)
            << passos[i].nome;
    }
    EXPECT_NE(reqs[0].clienteSubject, reqs[2].clienteSubject);
    EXPECT_FALSE(reqs[0].clienteSubject.empty());
}

// One handle used for request after request presents the certificate of each request's policy:
// the same bytes again, other bytes (also the same buffer changed in place), and a password that
// does not open them sends nothing.
TEST(CurlHandle, UmHandleApresentaOCertificadoDeCadaPedido)
{
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv; // demands a client certificate of the test CA
    srv.responderSempre("ok", "text/plain");
    srv.start();

    CurlPolitica politica;
    politica.timeOutMs = 5000;
    politica.raizes = {pki.caFile};
    politica.senhaPfx = pki.senha;
    CurlHandle h;
    ASSERT_TRUE(h);
    const QByteArray u = srv.url().toUtf8();
    const auto pedir = [&] {
        h.aplicar(politica);
        fisc::curl::easy_setopt(h.get(), CURLOPT_URL, u.constData());
        fisc::curl::easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, descartar);
        return h.executar();
    };
    struct Passo
    {
        const char* nome;
        std::function<void()> preparar;
        bool vai; // the request goes out
        int certificado; // 0: clientePfx, 1: clienteCpfPfx
    };
    const std::vector<Passo> passos = {
        {"primeiro", [&] { politica.pfx = pki.clientePfx; }, true, 0},
        {"o mesmo", [] {}, true, 0},
        {"outro", [&] { politica.pfx = pki.clienteCpfPfx; }, true, 1},
        {"o primeiro no mesmo buffer", [&] { politica.pfx.replace(0, politica.pfx.size(), pki.clientePfx); }, true, 0},
        {"senha errada", [&] { politica.senhaPfx = "nao e esta"; }, false, 0},
        {"senha certa de novo", [&] { politica.senhaPfx = pki.senha; }, true, 0},
    };
    std::vector<int> foram;
    for (const Passo& p : passos) {
        p.preparar();
        const int rc = pedir();
        EXPECT_EQ(rc == 0, p.vai) << p.nome << " rc=" << rc;
        if (p.vai) foram.push_back(p.certificado);
    }
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), foram.size());
    for (size_t i = 0; i < reqs.size(); ++i)
        EXPECT_EQ(reqs[i].clienteSubject, reqs[foram[i] == 0 ? 0 : 2].clienteSubject) << i;
    EXPECT_NE(reqs[0].clienteSubject, reqs[2].clienteSubject);
}

// A resumed session never stands in for verifying another server: the same roots and certificate
// against a server on another port whose certificate is not for the host name still fail.
TEST(CurlHandle, TlsSessionResumptionKeepsServerVerification)
{
    const TestPki& pki = TestPki::get();
    TestHttpsServer bom(pki.servidorCertFile, pki.servidorKeyFile);
    bom.responderSempre("ok", "text/plain");
    bom.start();
    TestHttpsServer outroNome(pki.servidorOutroNomeCertFile, pki.servidorOutroNomeKeyFile);
    outroNome.responderSempre("ok", "text/plain");
    outroNome.start();

    CurlPolitica p;
    p.timeOutMs = 5000;
    p.raizes = {pki.caFile};
    ASSERT_EQ(obter(bom.url(), p), 0);
    ASSERT_EQ(obter(bom.url(), p), 0);
    ASSERT_EQ(bom.requisicoes().size(), 2u);
    EXPECT_TRUE(bom.requisicoes()[1].sessaoRetomada);
    EXPECT_EQ(obter(outroNome.url(), p), kErroInternoBaseCurl + int(CURLE_PEER_FAILED_VERIFICATION));
    EXPECT_TRUE(outroNome.requisicoes().empty());
}

// A server that answers a resumed session with an alert instead of a full handshake: the request
// still goes through (once, with a full handshake) and the next ones no longer try to resume.
TEST(CurlHandle, ServerRefusingResumedSessionsStillAnswered)
{
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv;
    srv.recusarSessoesRetomadas();
    srv.responderSempre("ok", "text/plain");
    srv.start();

    CurlPolitica p;
    p.timeOutMs = 5000;
    p.raizes = {pki.caFile};
    p.pfx = pki.clientePfxLegado; // a key of its own: no session of the other tests
    p.senhaPfx = pki.senha;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(obter(srv.url(), p), 0) << i;
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 3u);
    for (const auto& r : reqs) EXPECT_FALSE(r.sessaoRetomada);
}
