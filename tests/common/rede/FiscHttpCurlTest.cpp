/*
 * Exercises HttpCurl directly, without a facade: a configuration and a request go in, and an
 * HttpCurlResposta comes out whose fields carry failures as well as answers. configCliente and
 * post build the usual pair and each test alters its copy. The local server logs requests in order
 * of arrival, so indexes into that log match the order of the calls, and the client port in an
 * entry tells which connection carried it. Several tests reuse one HttpCurl on purpose, to see
 * what it keeps between requests and what it must drop.
 */
#include "common/rede/FiscHttpCurl.h"
#include "simulacao/TestHttpsServer.h"
#include "tests/support/TestPaths.h"
#include "simulacao/TestPki.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace fisc;
using testsupport::TestHttpsServer;
using testsupport::TestPki;

namespace {

// Returned by value, so a test can change its configuration without affecting another. The
// password is the same whichever bundle is passed.
HttpCurlConfig configCliente(const QByteArray& pfx = TestPki::get().clientePfx)
{
    HttpCurlConfig cfg;
    cfg.userAgent = QStringLiteral("Synapse OpenSSL Fisc/1.0");
    cfg.timeOutMs = 5000;
    cfg.pfx = pfx;
    cfg.senhaPfx = TestPki::get().senha;
    // Makes the test CA trusted. Tests about trust replace this list rather than append to it;
    // appending would leave the CA in force.
    cfg.raizesAdicionais = {TestPki::get().caFile};
    return cfg;
}

// Leaves soapAction and the extra headers empty, so a test that finds either on the server without
// setting it has found a leftover.
HttpCurlRequisicao post(const QString& url, const QByteArray& body = "<soap/>")
{
    HttpCurlRequisicao r;
    r.method = QStringLiteral("POST");
    r.url = url;
    r.mimeType = QStringLiteral("application/soap+xml; charset=utf-8");
    r.body = body;
    return r;
}

// Waits (briefly polling) until the server has received `n` requests.
bool esperarRequisicoes(const TestHttpsServer& srv, size_t n)
{
    // A thousand rounds of 5 ms allow about five seconds before giving up with false. The log is
    // read before each sleep, so a request already there costs no wait, and more than n also
    // counts.
    for (int i = 0; i < 1000; ++i) {
        if (srv.requisicoes().size() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A port of 127.0.0.1 on which nobody listens.
quint16 portaSemServidor()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port is 0 and bind lets the system pick a free one. listen is never
    // called on the socket.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Read and written by getsockname: it must hold the buffer size before the call.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The port is in network byte order. Port 8080 is stored as bytes 1F 90, which a little-endian
    // machine would read as 36895 without ntohs.
    return ntohs(a.sin_port);
}

} // namespace

TEST(FiscHttpCurl, MutualTlsWithModernAndLegacyPfx)
{
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv;
    srv.responderSempre("<resposta>ok</resposta>");
    srv.start();

    // Both bundles use the same password and must both open. A new HttpCurl per round ensures that
    // the second is parsed on its own and not helped by the first.
    for (const QByteArray* pfx : {&pki.clientePfx, &pki.clientePfxLegado}) {
        HttpCurl http;
        const HttpCurlResposta r = http.executar(configCliente(*pfx), post(srv.url()));
        ASSERT_TRUE(r.ok) << r.erroDescricao.toStdString();
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.erroInterno, 0);
        EXPECT_EQ(r.body, QByteArray("<resposta>ok</resposta>"));
        // headers is a string list, so contains wants one whole element equal to this text, not a
        // part of it.
        EXPECT_TRUE(r.headers.contains(QStringLiteral("Content-Type: application/soap+xml; charset=utf-8")))
            << r.headers.join('|').toStdString();
    }
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 2u);
    for (const auto& q : reqs)
        EXPECT_NE(q.clienteSubject.find("11222333000181"), std::string::npos) << q.clienteSubject;

    // "localhost" is a name of the certificate too.
    HttpCurl http;
    // The same server is reached under another host name, so the certificate check has to accept
    // that one as well as the address.
    EXPECT_TRUE(http.executar(configCliente(), post(srv.url("/ws", "localhost"))).ok);
}

TEST(FiscHttpCurl, ServerSeesExactlyTheEngineHeaders)
{
    TestHttpsServer srv;
    srv.responderSempre("ok");
    srv.start();

    // A large body: libcurl would otherwise announce "Expect: 100-continue".
    const QByteArray corpo = "<env>" + QByteArray(200000, 'a') + "</env>";
    // The body is 200011 bytes: 5 for the opening tag, 200000 letters and 6 for the closing tag.
    // The Content-Length check below expects that number.
    HttpCurlRequisicao req = post(srv.url("/ws/NFeStatusServico4.asmx"), corpo);
    req.soapAction = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    // The second header collides with the request's MIME type, in other letter case. The checks
    // below want a single Content-Type with the MIME type's value, so the extra one has to be
    // dropped whatever its case.
    req.headers = {QStringLiteral("Authorization: Bearer abc"), QStringLiteral("content-type: text/plain")};
    HttpCurl http;
    const HttpCurlResposta r = http.executar(configCliente(), req);
    ASSERT_TRUE(r.ok) << r.erroDescricao.toStdString();

    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    const auto& q = reqs[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.path, "/ws/NFeStatusServico4.asmx");
    EXPECT_EQ(q.body, corpo.toStdString());
    EXPECT_EQ(q.count("Content-Type"), 1u);
    EXPECT_EQ(q.header("Content-Type"), "application/soap+xml; charset=utf-8");
    EXPECT_EQ(q.header("SOAPAction"), "\"" + req.soapAction.toStdString() + "\"");
    EXPECT_EQ(q.header("Authorization"), "Bearer abc");
    EXPECT_EQ(q.header("User-Agent"), "Synapse OpenSSL Fisc/1.0");
    EXPECT_EQ(q.header("Host"), "127.0.0.1"); // no port
    EXPECT_EQ(q.count("Host"), 1u);
    EXPECT_EQ(q.header("Content-Length"), std::to_string(corpo.size()));
    EXPECT_EQ(q.count("Expect"), 0u);
    // libcurl adds an Accept header by default, so its absence has to be arranged by the
    // transport.
    EXPECT_EQ(q.count("Accept"), 0u);
    EXPECT_EQ(q.count("SOAPAction"), 1u);

    // A GET without MIME type carries no Content-Type and no body.
    HttpCurlRequisicao get;
    // Only the URL is set. The method is left at its default, which the server must see as GET,
    // and the object is the one that has just posted the large body.
    get.url = srv.url("/cert.pfx");
    EXPECT_TRUE(http.executar(configCliente(), get).ok);
    const auto q2 = srv.requisicoes().at(1);
    EXPECT_EQ(q2.method, "GET");
    EXPECT_EQ(q2.count("Content-Type"), 0u);
    EXPECT_EQ(q2.count("SOAPAction"), 0u);
}

// With manterConexao one object sends its next request on the connection of the one before,
// carrying nothing of that request; another certificate, or a request without keeping, opens a
// connection of its own (and the latter closes the kept one).
TEST(FiscHttpCurl, KeptConnectionCarriesNothingOfThePreviousRequest)
{
    TestHttpsServer srv;
    // Up to a hundred requests may share a connection, so any change of port below is the client's
    // doing and not the server's limit.
    srv.permitirConexoesPersistentes(100);
    srv.responderSempre("ok");
    srv.start();

    HttpCurlConfig cfg = configCliente();
    cfg.manterConexao = true;
    HttpCurl http;
    HttpCurlRequisicao primeiro = post(srv.url("/a"), "<primeiro/>");
    primeiro.soapAction = QStringLiteral("acao");
    primeiro.headers = {QStringLiteral("Authorization: Bearer abc")};
    HttpCurlRequisicao get;
    get.url = srv.url("/b");
    // The sequence is chosen to expose leftovers: a POST with action and authorization, a bare
    // GET, then a POST without either. The GET must lose body and headers, and the last POST must
    // not regain them.
    ASSERT_TRUE(http.executar(cfg, primeiro).ok);
    ASSERT_TRUE(http.executar(cfg, get).ok);
    ASSERT_TRUE(http.executar(cfg, post(srv.url("/c"), "<terceiro/>")).ok);

    auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].count("Authorization"), 1u);
    EXPECT_EQ(reqs[1].method, "GET");
    EXPECT_EQ(reqs[1].body, "");
    EXPECT_EQ(reqs[1].count("Content-Type"), 0u);
    EXPECT_EQ(reqs[1].count("SOAPAction"), 0u);
    EXPECT_EQ(reqs[1].count("Authorization"), 0u);
    EXPECT_EQ(reqs[2].method, "POST");
    EXPECT_EQ(reqs[2].body, "<terceiro/>");
    EXPECT_EQ(reqs[2].count("SOAPAction"), 0u);
    // An equal client port means the same TCP connection, since a new one would get its own port.
    EXPECT_EQ(reqs[0].portaCliente, reqs[1].portaCliente) << "a new connection for the same settings";
    EXPECT_EQ(reqs[1].portaCliente, reqs[2].portaCliente);

    // Another client certificate never travels on the connection the first one opened.
    HttpCurlConfig outro = configCliente(TestPki::get().clienteCpfPfx);
    outro.manterConexao = true;
    // From here the log indexes are 3 for the other certificate, 4 for the request that does not
    // keep its connection, and 5 for the first configuration again.
    ASSERT_TRUE(http.executar(outro, get).ok);
    // A request that does not keep its connection has one of its own, and the next kept one a new one.
    ASSERT_TRUE(http.executar(configCliente(), get).ok);
    ASSERT_TRUE(http.executar(cfg, get).ok);
    reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 6u);
    EXPECT_NE(reqs[3].portaCliente, reqs[2].portaCliente);
    // The port alone would only show a new connection; the subject shows that the other
    // certificate was really presented on it.
    EXPECT_NE(reqs[3].clienteSubject, reqs[2].clienteSubject);
    EXPECT_NE(reqs[4].portaCliente, reqs[3].portaCliente);
    EXPECT_NE(reqs[5].portaCliente, reqs[4].portaCliente);
    // Index 5 must not come back to the connection of index 3 either, which the request between
    // them had to close.
    EXPECT_NE(reqs[5].portaCliente, reqs[3].portaCliente);

    // Without keeping, every request opens its own connection.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(http.executar(configCliente(), get).ok);
    reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 8u);
    EXPECT_NE(reqs[6].portaCliente, reqs[7].portaCliente);
}

// A kept connection the server ends (closed while idle, its last request announced, an answer cut
// short) never fails the request after it: that one goes out on a new connection. The cut answer
// fails its own request, and nothing of that connection is used again.
TEST(FiscHttpCurl, KeptConnectionEndedByTheServerGivesAFreshOne)
{
    // One row describes the server's limits, the pause between requests and whether the second
    // answer is cut. The last two fields steer the client side, the first two the server.
    struct Caso
    {
        const char* nome;
        int requisicoesPorConexao;
        int segundosOcioso;
        int esperaMs; // between the requests
        bool cortarSegunda;
    };
    // In the first row the idle limit is 0 s and the pause 400 ms, so the server has closed before
    // each next request. In the second the limit of two requests ends the connection after the
    // second. In the third neither limit is reached; the cut answer ends it.
    for (const Caso& c : {Caso{"closed while idle", 100, 0, 400, false},
                          Caso{"last request of the connection", 2, 5, 0, false},
                          Caso{"answer cut mid-body", 100, 5, 0, true}}) {
        SCOPED_TRACE(c.nome);
        TestHttpsServer srv;
        srv.permitirConexoesPersistentes(c.requisicoesPorConexao, c.segundosOcioso);
        // Added ahead of responderSempre, because httplib tries handlers in the order they were
        // registered.
        srv.srv().Post("/corta", [&srv](const httplib::Request& req, httplib::Response& res) {
            // Logged by hand, so that the cut request counts among the three expected below.
            srv.registrar(req);
            // Promises 1000 bytes. The first call, at offset 0, writes 5; the next comes with
            // offset 5 and returns false, which ends the answer. The client is left with 5 of 1000
            // bytes.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                sink.write("parte", 5);
                return true;
            });
        });
        srv.responderSempre("ok");
        srv.start();
        HttpCurlConfig cfg = configCliente();
        cfg.manterConexao = true;
        HttpCurl http;
        const HttpCurlResposta r1 = http.executar(cfg, post(srv.url("/um")));
        ASSERT_TRUE(r1.ok) << r1.erroDescricao.toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(c.esperaMs));
        const HttpCurlResposta r2 = http.executar(cfg, post(srv.url(c.cortarSegunda ? "/corta" : "/dois")));
        // Only the cut answer may fail. In the other rows the client has to get through although
        // the connection may already be gone.
        EXPECT_EQ(r2.ok, !c.cortarSegunda) << r2.erroDescricao.toStdString();
        if (!c.cortarSegunda) EXPECT_EQ(r2.body, "ok");
        std::this_thread::sleep_for(std::chrono::milliseconds(c.esperaMs));
        const HttpCurlResposta r3 = http.executar(cfg, post(srv.url("/tres")));
        EXPECT_TRUE(r3.ok) << r3.erroDescricao.toStdString();
        EXPECT_EQ(r3.body, "ok");
        const auto reqs = srv.requisicoes();
        // Exactly three: a fourth entry would mean a request was sent again after the server had
        // already received it, which matters for a POST.
        ASSERT_EQ(reqs.size(), 3u) << "each request reached the server once";
        // Only the idle row has a limit of 0. There the second request must already be on a new
        // connection.
        if (c.segundosOcioso == 0) EXPECT_NE(reqs[1].portaCliente, reqs[0].portaCliente);
        // With two requests per connection, the first two share a port and the third has another.
        if (c.requisicoesPorConexao == 2) {
            EXPECT_EQ(reqs[1].portaCliente, reqs[0].portaCliente);
            EXPECT_NE(reqs[2].portaCliente, reqs[1].portaCliente);
        }
        // The cut answer travelled on the kept connection, so its port equals the first; the
        // request after it must not use that connection again.
        if (c.cortarSegunda) {
            EXPECT_EQ(reqs[1].portaCliente, reqs[0].portaCliente);
            EXPECT_NE(reqs[2].portaCliente, reqs[1].portaCliente);
        }
    }
}

TEST(FiscHttpCurl, CertificateProblemsFailTheRequest)
{
    const TestPki& pki = TestPki::get();
    // Here the bundle itself is the variable: an empty one means no client certificate, and
    // another CA's bundle means one that the server does not accept.
    struct Caso
    {
        const char* nome;
        QString cert, key;
        QByteArray pfx;
        const char* causa; // part of libcurl's description
    };
    const Caso casos[] = {
        {"sem certificado do cliente", pki.servidorCertFile, pki.servidorKeyFile, QByteArray(), ""},
        {"cliente de outra AC", pki.servidorCertFile, pki.servidorKeyFile, pki.clienteOutraCaPfx, ""},
        {"servidor nao confiavel", pki.servidorNaoConfiavelCertFile, pki.servidorNaoConfiavelKeyFile, pki.clientePfx,
         "certificate"},
        {"nome errado", pki.servidorOutroNomeCertFile, pki.servidorOutroNomeKeyFile, pki.clientePfx, "127.0.0.1"},
        {"servidor expirado", pki.servidorExpiradoCertFile, pki.servidorExpiradoKeyFile, pki.clientePfx, "expired"},
    };
    for (const Caso& c : casos) {
        TestHttpsServer srv(c.cert, c.key, pki.caFile);
        srv.responderSempre("nao deveria");
        srv.start();
        HttpCurl http;
        const HttpCurlResposta r = http.executar(configCliente(c.pfx), post(srv.url()));
        EXPECT_FALSE(r.ok) << c.nome;
        // No HTTP answer was received, so status stays 0 and the reason is found in erroInterno
        // and erroDescricao.
        EXPECT_EQ(r.status, 0) << c.nome;
        EXPECT_NE(r.erroInterno, 0) << c.nome;
        // A certificate problem has to be reported as such at once, not end as a stalled
        // connection that runs into the time limit.
        EXPECT_NE(r.erroInterno, kErroInternoTimeOut) << c.nome;
        EXPECT_TRUE(r.body.isEmpty()) << c.nome;
        EXPECT_TRUE(r.erroDescricao.contains(QString::fromLatin1(c.causa)))
            << c.nome << ": " << r.erroDescricao.toStdString();
        EXPECT_FALSE(r.erroDescricao.isEmpty()) << c.nome;
        EXPECT_TRUE(srv.requisicoes().empty()) << c.nome;
    }
}

TEST(FiscHttpCurl, UntrustedWithoutTheConfiguredRoots)
{
    // The test CA is trusted only because it is configured: without it the same server fails.
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv;
    srv.responderSempre("ok");
    srv.start();
    HttpCurlConfig cfg = configCliente();
    // Replaces the list, so the server's issuer is no longer among the configured roots while
    // everything else stays as in the passing tests.
    cfg.raizesAdicionais = {pki.outraCaFile};
    HttpCurl http;
    EXPECT_FALSE(http.executar(cfg, post(srv.url())).ok);
    // A folder of roots works as well as a file.
    cfg.raizesAdicionais = {pki.dir};
    // The same HttpCurl has just failed with the other list, so this passes only if the changed
    // roots are taken into account.
    EXPECT_TRUE(http.executar(cfg, post(srv.url())).ok);
}

TEST(FiscHttpCurl, RootsAndClientCertificateKeptOnlyWhileTheyStayTheSame)
{
    // The trust store and the parsed client certificate are kept between requests: a root added
    // to the configured folder, or taken out of it, counts from the next request on, and a
    // client certificate that does not open under its password never reaches the server, while
    // the same bytes under the right password do.
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv;
    srv.responderSempre("ok");
    srv.start();
    QTemporaryDir pasta;
    // The folder starts with a foreign CA only, so the first request fails although the folder is
    // not empty.
    ASSERT_TRUE(QFile::copy(pki.outraCaFile, pasta.filePath(QStringLiteral("outra.pem"))));
    HttpCurlConfig cfg = configCliente();
    cfg.raizesAdicionais = {pasta.path()};
    HttpCurl http;
    // Refused before the server logs anything; the successes below are therefore the first
    // entries.
    EXPECT_FALSE(http.executar(cfg, post(srv.url())).ok);
    ASSERT_TRUE(QFile::copy(pki.caFile, pasta.filePath(QStringLiteral("teste.pem"))));
    const HttpCurlResposta r = http.executar(cfg, post(srv.url()));
    EXPECT_TRUE(r.ok) << r.erroDescricao.toStdString();
    // Nothing changed since the request before, so this one covers the path where kept material is
    // used again.
    EXPECT_TRUE(http.executar(cfg, post(srv.url())).ok);
    ASSERT_TRUE(QFile::remove(pasta.filePath(QStringLiteral("teste.pem"))));
    // The path in the configuration is still the same; only the folder's contents differ. Kept
    // roots must not outlive the file that was removed.
    EXPECT_FALSE(http.executar(cfg, post(srv.url())).ok);
    // The two successes are the only entries: the requests before the copy and after the removal
    // add none.
    ASSERT_TRUE(esperarRequisicoes(srv, 2));

    HttpCurlConfig errada = configCliente();
    // Only the password differs from the bundle that has just worked. Certificate material kept
    // under the bytes alone would wrongly let this request through.
    errada.senhaPfx = "senha errada";
    const HttpCurlResposta e = http.executar(errada, post(srv.url()));
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.status, 0);
    // libcurl's own codes are shifted by a fixed base, so its code 58 appears as base plus 58.
    EXPECT_EQ(e.erroInterno, kErroInternoBaseCurl + 58); // CURLE_SSL_CERTPROBLEM
    EXPECT_TRUE(e.erroDescricao.contains(QStringLiteral("PKCS12"))) << e.erroDescricao.toStdString();
    EXPECT_TRUE(http.executar(configCliente(), post(srv.url())).ok);
    // Two from the folder part and one under the right password; the failed requests add nothing.
    EXPECT_EQ(srv.requisicoes().size(), 3u);
}

TEST(FiscHttpCurl, StalledServerGivesTheTimeOutCode)
{
    TestHttpsServer srv;
    srv.travarSempre();
    srv.start();
    HttpCurlConfig cfg = configCliente();
    cfg.timeOutMs = 300;
    QElapsedTimer t;
    // Started before the HttpCurl is built, so the measured time covers creating the object as
    // well as the request.
    t.start();
    HttpCurl http;
    const HttpCurlResposta r = http.executar(cfg, post(srv.url()));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erroInterno, kErroInternoTimeOut);
    // Pins the number besides the constant, since DFeHttpOpenSSLTest.cpp expects it literally in
    // the text shown to callers.
    EXPECT_EQ(r.erroInterno, 10060);
    EXPECT_TRUE(r.erroDescricao.contains(QStringLiteral("timed out"))) << r.erroDescricao.toStdString();
    EXPECT_LT(t.elapsed(), 3000);
    // The lower bound, a little under the configured 300 ms, shows that the request really waited
    // and did not fail early for another reason.
    EXPECT_GE(t.elapsed(), 250);
}

TEST(FiscHttpCurl, AbortFromAnotherThreadEndsTheRequestAtOnce)
{
    TestHttpsServer srv;
    srv.travarSempre();
    srv.start();
    HttpCurlConfig cfg = configCliente();
    // Much longer than the waits below, so an early end can only come from the abort and not from
    // the time limit.
    cfg.timeOutMs = 20000;
    HttpCurl http;
    // The lambda holds references to http, cfg and srv, so cfg is left alone until the result is
    // fetched. fut is declared after them and destroyed first, and the destructor of a future from
    // std::async waits for the thread.
    auto fut = std::async(std::launch::async, [&] { return http.executar(cfg, post(srv.url())); });
    // Makes sure that the request is already at the server. Without this wait the abort could come
    // before executar starts, which is the separate case at the end of the test.
    ASSERT_TRUE(esperarRequisicoes(srv, 1));
    QElapsedTimer t;
    t.start();
    http.abortar();
    // Fatal, because get() below would otherwise block for the rest of the 20 seconds.
    ASSERT_EQ(fut.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LT(t.elapsed(), 1000);
    const HttpCurlResposta r = fut.get();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erroInterno, kErroInternoAbortado);

    // The abort was consumed: the object serves the next request.
    srv.liberar();
    cfg.timeOutMs = 5000;
    EXPECT_TRUE(http.executar(cfg, post(srv.url())).ok);

    // An abort that arrives before the request starts cancels it.
    http.abortar();
    // The abort stays pending until the next executar and cancels that one. In the case above it
    // was spent on the running request, so the following one succeeded.
    const HttpCurlResposta r2 = http.executar(cfg, post(srv.url()));
    EXPECT_EQ(r2.erroInterno, kErroInternoAbortado);
}

TEST(FiscHttpCurl, TlsVersionBounds)
{
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv;
    srv.responderSempre("ok");
    srv.start();
    HttpCurl http;
    HttpCurlConfig cfg = configCliente();
    // Setting both ends to one version leaves nothing to negotiate, so the version in the server's
    // log is determined.
    cfg.versaoMin = cfg.versaoMax = VersaoTls::Tls1_2;
    ASSERT_TRUE(http.executar(cfg, post(srv.url())).ok);
    // The same object goes from 1.2 to 1.3, so the bounds have to be applied again for each
    // request.
    cfg.versaoMin = cfg.versaoMax = VersaoTls::Tls1_3;
    ASSERT_TRUE(http.executar(cfg, post(srv.url())).ok);
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].versaoTls, "TLSv1.2");
    EXPECT_EQ(reqs[1].versaoTls, "TLSv1.3");

    // A server that speaks only TLS 1.3 refuses a client held to TLS 1.2.
    TestHttpsServer so13(pki.servidorCertFile, pki.servidorKeyFile, pki.caFile);
    // Set before start(), so that it is in force for the first handshake. Only the lower bound is
    // raised.
    SSL_CTX_set_min_proto_version(so13.srv().ssl_context(), TLS1_3_VERSION);
    so13.responderSempre("ok");
    so13.start();
    cfg.versaoMin = cfg.versaoMax = VersaoTls::Tls1_2;
    const HttpCurlResposta r = http.executar(cfg, post(so13.url()));
    EXPECT_FALSE(r.ok);
    // The two sides share no version, so the handshake fails and no HTTP request gets as far as
    // the log.
    EXPECT_TRUE(so13.requisicoes().empty());
}

TEST(FiscHttpCurl, ProxyIsTheConfiguredOneOnly)
{
    TestHttpsServer srv;
    srv.responderSempre("ok");
    srv.start();

    // A port with nobody listening.
    const QString portaMorta = QString::number(portaSemServidor());

    // The environment's proxy is ignored...
    const QByteArray antes = qgetenv("https_proxy");
    // The port has no listener, so a client that obeyed the variable would fail. Success therefore
    // means it was not consulted.
    qputenv("https_proxy", QByteArray("http://127.0.0.1:") + portaMorta.toLatin1());
    HttpCurl http;
    // Not fatal on purpose: an ASSERT would leave the test before the variable is restored, and
    // later tests in this process would inherit it.
    EXPECT_TRUE(http.executar(configCliente(), post(srv.url())).ok);
    // An empty earlier value is treated as unset, so the variable is removed instead of being put
    // back empty.
    if (antes.isEmpty())
        qunsetenv("https_proxy");
    else
        qputenv("https_proxy", antes);

    // ...and the configured one is used (here it refuses the connection).
    HttpCurlConfig cfg = configCliente();
    // Same dead port as before, this time through the configuration. The refusal comes from the
    // proxy address, while the server itself is still up.
    cfg.proxyHost = QStringLiteral("127.0.0.1");
    cfg.proxyPort = portaMorta;
    const HttpCurlResposta r = http.executar(cfg, post(srv.url()));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erroInterno, kErroInternoConexaoRecusada);
    // Only the first request arrived; the second did not fall back to a direct connection when the
    // proxy refused it.
    EXPECT_EQ(srv.requisicoes().size(), 1u);
}

TEST(FiscHttpCurl, RefusedConnectionAndUnsupportedScheme)
{
    const quint16 porta = portaSemServidor();
    HttpCurl http;
    const HttpCurlResposta r =
        http.executar(configCliente(), post(QStringLiteral("https://127.0.0.1:%1/ws").arg(porta)));
    // The literal is checked because DFeHttpOpenSSLTest.cpp expects the same number in the
    // composed text.
    EXPECT_EQ(r.erroInterno, 10061);

    HttpCurlRequisicao arq;
    // libcurl can read local files through this scheme when it is allowed, so an empty body
    // matters as much as the failure: no file content may be returned.
    arq.url = QStringLiteral("file:///etc/passwd");
    const HttpCurlResposta r2 = http.executar(configCliente(), arq);
    EXPECT_FALSE(r2.ok);
    EXPECT_TRUE(r2.body.isEmpty());
}

TEST(FiscHttpCurl, OfficialIcpBrasilRootsAreRead)
{
    const auto raizes = lerRaizes({testsupport::refDataDir() + QStringLiteral("/icp-brasil")});
    // A lower bound, so adding roots to the folder does not break the test. The loop after it
    // looks for one particular root by its subject name, wherever it stands in the list.
    ASSERT_GE(raizes.size(), 7u);
    bool v10 = false;
    for (const auto& c : raizes)
        if (openssl::subjectName(c.get()).contains(QStringLiteral("Autoridade Certificadora Raiz Brasileira v10")))
            v10 = true;
    EXPECT_TRUE(v10);
    // The default finds them too (beside the program or in the build's reference data).
    EXPECT_FALSE(raizesConfiaveisPadrao().isEmpty());
}
