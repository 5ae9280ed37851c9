#include "fiscal/engine/DFeHttpOpenSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/cripto/FiscOpenSSL.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/TestHttpsServer.h"
#include "tests/support/TestPki.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using testsupport::fachadaOpenSSL;
using testsupport::mensagemDe;
using testsupport::RaizesDeTeste;
using testsupport::TestHttpsServer;
using testsupport::TestPki;

namespace {


std::unique_ptr<TDFeSSL> facade(TSSLHttpLib http = httpOpenSSL, const QByteArray& pfx = TestPki::get().clientePfx)
{
    auto s = fachadaOpenSSL(pfx);
    s->SetSSLHttpLib(http);
    s->SetTimeOut(5000);
    return s;
}

const QString kEnvelope = QStringLiteral("<soap12:Envelope><soap12:Body><nfeDadosMsg>ção</nfeDadosMsg></soap12:Body></soap12:Envelope>");
const QString kAcao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");

} // namespace

TEST(DFeHttpOpenSSL, EveryTransportChoiceSendsWithTheClientCertificate)
{
    RaizesDeTeste raizes;
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv;
    srv.responderSempre("<retConsStatServ><cStat>107</cStat></retConsStatServ>");
    srv.start();

    for (TSSLHttpLib lib : {httpOpenSSL, httpWinHttp, httpWinINet, httpIndy}) {
        auto s = facade(lib);
        ASSERT_EQ(s->SSLHttpClass()->ClassName(), QStringLiteral("TDFeHttpOpenSSL"));
        const QString r = s->Enviar(kEnvelope, srv.url(), kAcao);
        EXPECT_EQ(r, QStringLiteral("<retConsStatServ><cStat>107</cStat></retConsStatServ>"));
        EXPECT_EQ(s->HTTPResultCode(), 200);
        EXPECT_EQ(s->InternalErrorCode(), 0);
    }
    // The legacy file works the same.
    auto s = facade(httpOpenSSL, pki.clientePfxLegado);
    EXPECT_NO_THROW(s->Enviar(kEnvelope, srv.url(), kAcao));
    for (const auto& q : srv.requisicoes()) EXPECT_NE(q.clienteSubject.find(pki.cnpj.toStdString()), std::string::npos);
}

TEST(DFeHttpOpenSSL, TheServerSeesTheEngineHeaders)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.responderSempre("<ok/>");
    srv.start();
    auto s = facade();
    s->Enviar(kEnvelope, srv.url("/ws/NFeStatusServico4.asmx"), kAcao, {}, QStringLiteral("Bearer t0k3n"));
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    const auto& q = reqs[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.body, kEnvelope.toUtf8().toStdString());
    EXPECT_EQ(q.count("Content-Type"), 1u);
    EXPECT_EQ(q.header("Content-Type"), "application/soap+xml; charset=utf-8");
    EXPECT_EQ(q.header("SOAPAction"), "\"" + kAcao.toStdString() + "\"");
    EXPECT_EQ(q.header("Authorization"), "Bearer t0k3n");
    EXPECT_EQ(q.header("User-Agent"), "Synapse OpenSSL Fisc/1.0");
    EXPECT_EQ(q.header("Host"), "127.0.0.1");
    EXPECT_EQ(q.count("Expect"), 0u);

    // HTTPGet: a GET with no body and no Content-Type; the response headers come back.
    s->SetUseCertificateHTTP(true);
    const QByteArray corpo = s->HTTPGet(srv.url("/cert"));
    EXPECT_EQ(corpo, QByteArray("<ok/>"));
    EXPECT_EQ(srv.requisicoes().at(1).method, "GET");
    EXPECT_EQ(srv.requisicoes().at(1).count("Content-Type"), 0u);
    EXPECT_TRUE(s->SSLHttpClass()->HeaderResp().contains(QStringLiteral("Content-Length: 5")));
}

// HTTPPost and HTTPGet before anything loaded the certificate: the configured file is loaded and
// presented, as Enviar does.
TEST(DFeHttpOpenSSL, PlainRequestsLoadTheConfiguredCertificate)
{
    RaizesDeTeste raizes;
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv;
    srv.responderSempre("<ok/>");
    srv.start();
    TDFeSSL s;
    s.SetSSLCryptLib(cryOpenSSL);
    s.SetSSLHttpLib(httpOpenSSL);
    s.SetArquivoPFX(pki.clientePfxFile);
    s.SetSenha(pki.senha);
    ASSERT_FALSE(s.CertificadoLido());
    EXPECT_EQ(s.HTTPPost("<a/>", srv.url("/boleto")), QByteArray("<ok/>"));
    EXPECT_TRUE(s.CertificadoLido());
    s.DescarregarCertificado();
    EXPECT_EQ(s.HTTPGet(srv.url("/consulta")), QByteArray("<ok/>"));
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 2u);
    for (const auto& q : reqs) EXPECT_NE(q.clienteSubject.find(pki.cnpj.toStdString()), std::string::npos);

    // Without a configured certificate a plain request still goes out (and this server refuses it).
    TDFeSSL semCert;
    semCert.SetSSLCryptLib(cryOpenSSL);
    semCert.SetSSLHttpLib(httpOpenSSL);
    EXPECT_TRUE(mensagemDe([&] { semCert.HTTPGet(srv.url("/consulta")); }).startsWith(QStringLiteral("Erro Interno: ")));
    EXPECT_EQ(srv.requisicoes().size(), 2u);
}

TEST(DFeHttpOpenSSL, RefusedConnectionsGiveTheCompositeText)
{
    RaizesDeTeste raizes;
    const TestPki& pki = TestPki::get();
    struct Caso
    {
        const char* nome;
        QString cert, key;
        bool comCertificado;
        const char* causa;
    };
    const Caso casos[] = {
        {"sem certificado do cliente", pki.servidorCertFile, pki.servidorKeyFile, false, ""},
        {"servidor nao confiavel", pki.servidorNaoConfiavelCertFile, pki.servidorNaoConfiavelKeyFile, true,
         "SSL certificate problem: unable to get local issuer certificate"},
        {"nome errado", pki.servidorOutroNomeCertFile, pki.servidorOutroNomeKeyFile, true, "127.0.0.1"},
        {"servidor expirado", pki.servidorExpiradoCertFile, pki.servidorExpiradoKeyFile, true,
         "SSL certificate problem: certificate has expired"},
    };
    for (const Caso& c : casos) {
        TestHttpsServer srv(c.cert, c.key, pki.caFile);
        srv.responderSempre("nao deveria");
        srv.start();
        auto s = facade();
        s->SetUseCertificateHTTP(c.comCertificado);
        const QString msg = mensagemDe([&] { s->Enviar(kEnvelope, srv.url(), kAcao); });
        const QStringList linhas = msg.split(QStringLiteral("\r\n"));
        ASSERT_EQ(linhas.size(), 5) << c.nome << ": " << msg.toStdString();
        EXPECT_EQ(linhas[0], QStringLiteral("Erro Interno: %1").arg(s->InternalErrorCode())) << c.nome;
        EXPECT_NE(s->InternalErrorCode(), 0) << c.nome;
        EXPECT_EQ(linhas[1], QStringLiteral("Erro HTTP: 0")) << c.nome;
        EXPECT_EQ(linhas[2], QStringLiteral("URL: ") + srv.url()) << c.nome;
        EXPECT_FALSE(linhas[3].isEmpty()) << c.nome;
        EXPECT_TRUE(linhas[3].contains(QString::fromLatin1(c.causa))) << c.nome << ": " << linhas[3].toStdString();
        EXPECT_EQ(linhas[4], QString()) << c.nome; // no body
        EXPECT_TRUE(srv.requisicoes().empty()) << c.nome;
        EXPECT_TRUE(s->CertificadoLido() || !c.comCertificado) << c.nome; // the certificate stays loaded
    }
}

TEST(DFeHttpOpenSSL, AnErrorStatusKeepsTheBodyInTheText)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.srv().Post(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<soap:Fault>falhou</soap:Fault>", "text/xml");
    });
    srv.start();
    auto s = facade();
    const QString msg = mensagemDe([&] { s->Enviar(kEnvelope, srv.url(), kAcao); });
    EXPECT_EQ(msg, QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: %1\r\n\r\n<soap:Fault>falhou</soap:Fault>").arg(srv.url()));
    // Without the status check the body is the answer.
    EXPECT_EQ(s->Enviar(kEnvelope, srv.url(), kAcao, {}, {}, false), QStringLiteral("<soap:Fault>falhou</soap:Fault>"));
}

TEST(DFeHttpOpenSSL, StalledServerGivesTheTimeOutCode)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.travarSempre();
    srv.start();
    auto s = facade();
    s->SetTimeOut(300);
    QElapsedTimer t;
    t.start();
    const QString msg = mensagemDe([&] { s->Enviar(kEnvelope, srv.url(), kAcao); });
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(s->InternalErrorCode(), 10060);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 10060\r\nErro HTTP: 0\r\nURL: "))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("timed out"))) << msg.toStdString();
}

TEST(DFeHttpOpenSSL, ThreadModeTimeOutAbortsTheRequest)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.travarSempre();
    srv.start();
    auto s = facade();
    s->SetTimeOut(400);
    s->SetTimeOutPorThread(true);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(mensagemDe([&] { s->Enviar(kEnvelope, srv.url(), kAcao); }),
              QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(s->InternalErrorCode(), 10060);

    // The lock is free at once: the next request (to a live server) goes through.
    TestHttpsServer vivo;
    vivo.responderSempre("<ok/>");
    vivo.start();
    s->SetTimeOut(5000);
    EXPECT_EQ(s->Enviar(kEnvelope, vivo.url(), kAcao), QStringLiteral("<ok/>"));
}

TEST(DFeHttpOpenSSL, SslVersionsThatDoNotExistAreRefused)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.responderSempre("<ok/>");
    srv.start();
    for (TSSLType t : {LT_SSLv2, LT_SSLv3}) {
        auto s = facade();
        s->SetSSLType(t);
        const QString msg = mensagemDe([&] { s->Enviar(kEnvelope, srv.url(), kAcao); });
        const QString esperado = QStringLiteral("%1, não suporta %2").arg(fisc::openssl::versaoTexto(), SSLTypeNome(t));
        EXPECT_EQ(msg, QStringLiteral("Erro Interno: 0\r\nErro HTTP: 0\r\nURL: %1\r\n%2\r\n").arg(srv.url(), esperado));
    }
    EXPECT_TRUE(srv.requisicoes().empty());
    for (TSSLType t : {LT_all, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2}) {
        auto s = facade();
        s->SetSSLType(t);
        EXPECT_NO_THROW(s->Enviar(kEnvelope, srv.url(), kAcao)) << SSLTypeNome(t).toStdString();
    }
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(reqs[1].versaoTls, "TLSv1.2");
    EXPECT_EQ(reqs[2].versaoTls, "TLSv1.3");
}

TEST(DFeHttpOpenSSL, ProxySettingsAreUsed)
{
    RaizesDeTeste raizes;
    auto s = facade();
    s->SetProxyHost(QStringLiteral("127.0.0.1"));
    s->SetProxyPort(QStringLiteral("1")); // nobody listens on port 1
    s->SetProxyUser(QStringLiteral("usuario"));
    s->SetProxyPass(QStringLiteral("senha"));
    const QString msg = mensagemDe([&] { s->Enviar(kEnvelope, QStringLiteral("https://127.0.0.1:9/ws"), kAcao); });
    EXPECT_EQ(s->InternalErrorCode(), 10061);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 10061\r\n"))) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("senha"))); // the proxy password never shows
}
