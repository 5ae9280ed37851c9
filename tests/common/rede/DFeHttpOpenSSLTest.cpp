/*
 * Drives TDFeHttpOpenSSL against a local HTTPS server through Fachada, a plain-field facade that
 * both strategies read their settings from. A test sets the fields, sends a request through the
 * facade, then compares what came back with what the server logged. Failures come back as one text
 * of CRLF-separated parts: internal code, HTTP status, URL, cause, body. Set fields before the
 * request they are meant for, and give the server its behaviour before start().
 */
#include "common/base/FiscException.h"
#include "common/cripto/DFeOpenSSL.h"
#include "common/cripto/FiscOpenSSL.h"
#include "common/rede/DFeHttpOpenSSL.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/RaizesDeTeste.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using testsupport::TestHttpsServer;
using testsupport::TestPki;

namespace {

using testsupport::mensagemDe;
using testsupport::RaizesDeTeste;

const QString kMime = QStringLiteral("application/soap+xml; charset=utf-8");

// A facade as the HTTP strategy sees it, in plain fields: the client certificate (by default the
// test client's PKCS#12 bytes) and its password, the TLS choice, the proxy and the time-out; with
// the OpenSSL strategies over it and the requests the document facade makes with them.
class Fachada : public TDFeSSLHttpFachada
{
public:
    // The default is the test client's bundle; passing an empty QByteArray gives a facade without
    // certificate bytes, which two cases below rely on. The password is filled in either way.
    explicit Fachada(const QByteArray& pfx = TestPki::get().clientePfx) : dados(pfx), senha(TestPki::get().senha) {}

    QString arquivo;
    QByteArray dados, senha;
    bool usarCertificado = true;
    TSSLType tipo = LT_TLSv1_2;
    QString proxyHost, proxyPort, proxyUser, proxyPass;
    int timeOut = 5000;
    // Both strategies receive this, so they stand after the plain fields, which are then already
    // initialised. Members are destroyed in reverse order, so http goes first while crypt still
    // exists.
    std::unique_ptr<TDFeOpenSSL> crypt = std::make_unique<TDFeOpenSSL>(this);
    std::unique_ptr<TDFeHttpOpenSSL> http = std::make_unique<TDFeHttpOpenSSL>(this);

    QString ArquivoPFX() const override { return arquivo; }
    void SetArquivoPFX(const QString& v) override { arquivo = v; }
    QByteArray DadosPFX() const override { return dados; }
    void SetDadosPFX(const QByteArray& v) override { dados = v; }
    // No certificate URL is modelled: the getter is always empty and the setter drops its value.
    QString URLPFX() const override { return {}; }
    void SetURLPFX(const QString&) override {}
    QString NumeroSerie() const override { return {}; }
    QByteArray Senha() const override { return senha; }
    bool UseCertificateHTTP() const override { return usarCertificado; }
    void SetUseCertificateHTTP(bool v) override { usarCertificado = v; }
    TSSLType SSLType() const override { return tipo; }
    QString ProxyHost() const override { return proxyHost; }
    QString ProxyPort() const override { return proxyPort; }
    QString ProxyUser() const override { return proxyUser; }
    QString ProxyPass() const override { return proxyPass; }
    int TimeOut() const override { return timeOut; }
    // Lends the pointer; crypt keeps ownership, so it must not be deleted by the caller or used
    // after the facade is gone.
    TDFeSSLCryptClass* SSLCryptClass() const override { return crypt.get(); }

    QByteArray HTTPGet(const QString& AURL) override
    {
        // The http object is shared by all requests of this facade, so each plain request starts
        // from Clear.
        http->Clear();
        http->HTTPMethod(QStringLiteral("GET"), AURL);
        return http->DataResp();
    }
    QByteArray HTTPPost(const QByteArray& corpo, const QString& AURL)
    {
        // HTTPMethod takes no body argument, so the body goes into DataReq first, and that in turn
        // after Clear.
        http->Clear();
        http->DataReq() = corpo;
        http->HTTPMethod(QStringLiteral("POST"), AURL);
        return http->DataResp();
    }
    int HTTPResultCode() const override { return http->HTTPResultCode(); }
    int InternalErrorCode() const { return http->InternalErrorCode(); }

    // A SOAP request.
    QString Enviar(const QString& xml, const QString& url, const QString& acao, const QString& autorizacao = {},
                   bool validarStatus = true)
    {
        // Text crosses this boundary as UTF-8 in both directions. The "ção" of kEnvelope is three
        // characters but five bytes, so a conversion through another charset would change what the
        // server logs.
        return QString::fromUtf8(http->Enviar(xml.toUtf8(), url, acao, kMime, autorizacao, validarStatus));
    }
};

const QString kEnvelope =
    QStringLiteral("<soap12:Envelope><soap12:Body><nfeDadosMsg>ção</nfeDadosMsg></soap12:Body></soap12:Envelope>");
const QString kAcao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");

} // namespace

TEST(DFeHttpOpenSSL, TheServerSeesTheEngineHeaders)
{
    // A named local lives until the test ends; an unnamed temporary would be gone after its own
    // statement. Fachada itself has no field for trusted roots.
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.responderSempre("<ok/>");
    srv.start();
    Fachada s;
    s.Enviar(kEnvelope, srv.url("/ws/NFeStatusServico4.asmx"), kAcao, QStringLiteral("Bearer t0k3n"));
    const auto reqs = srv.requisicoes();
    // Fatal on purpose: reqs[0] below would be out of range if nothing had arrived.
    ASSERT_EQ(reqs.size(), 1u);
    const auto& q = reqs[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.body, kEnvelope.toUtf8().toStdString());
    EXPECT_EQ(q.count("Content-Type"), 1u);
    EXPECT_EQ(q.header("Content-Type"), "application/soap+xml; charset=utf-8");
    // The action is passed bare and must arrive between double quotes, so the transport adds them.
    EXPECT_EQ(q.header("SOAPAction"), "\"" + kAcao.toStdString() + "\"");
    EXPECT_EQ(q.header("Authorization"), "Bearer t0k3n");
    EXPECT_EQ(q.header("User-Agent"), "Synapse OpenSSL Fisc/1.0");
    EXPECT_EQ(q.header("Host"), "127.0.0.1");
    EXPECT_EQ(q.count("Expect"), 0u);

    // HTTPGet: a GET with no body and no Content-Type; the response headers come back.
    s.usarCertificado = true;
    // Runs on the http object that has just sent the SOAP request, so the missing Content-Type
    // also shows that the POST left nothing behind. The five in the length below is the size of
    // "<ok/>".
    const QByteArray corpo = s.HTTPGet(srv.url("/cert"));
    EXPECT_EQ(corpo, QByteArray("<ok/>"));
    EXPECT_EQ(srv.requisicoes().at(1).method, "GET");
    EXPECT_EQ(srv.requisicoes().at(1).count("Content-Type"), 0u);
    EXPECT_TRUE(s.http->HeaderResp().contains(QStringLiteral("Content-Length: 5")));
}

// Requests made before anything loaded the certificate: the transport loads the configured file
// and presents it.
TEST(DFeHttpOpenSSL, PlainRequestsLoadTheConfiguredCertificate)
{
    RaizesDeTeste raizes;
    const TestPki& pki = TestPki::get();
    TestHttpsServer srv;
    srv.responderSempre("<ok/>");
    srv.start();
    Fachada s{QByteArray()};
    s.arquivo = pki.clientePfxFile;
    s.senha = pki.senha;
    // Guards the premise: if something had loaded the certificate already, the check after the
    // POST would prove nothing about the transport.
    ASSERT_FALSE(s.crypt->CertificadoLido());
    EXPECT_EQ(s.HTTPPost("<a/>", srv.url("/boleto")), QByteArray("<ok/>"));
    EXPECT_TRUE(s.crypt->CertificadoLido());
    // Unloading makes the GET load the file a second time instead of using what the POST left in
    // memory. The subject check below covers both requests.
    s.crypt->DescarregarCertificado();
    EXPECT_EQ(s.HTTPGet(srv.url("/consulta")), QByteArray("<ok/>"));
    const auto reqs = srv.requisicoes();
    ASSERT_EQ(reqs.size(), 2u);
    for (const auto& q : reqs) EXPECT_NE(q.clienteSubject.find(pki.cnpj.toStdString()), std::string::npos);

    // Without a configured certificate a plain request still goes out (and this server refuses it).
    Fachada semCert{QByteArray()};
    // Neither file nor bytes are set here, and the failure is still expected in the composite
    // text. The unchanged count of two shows that this request never reached the server's log.
    EXPECT_TRUE(
        mensagemDe([&] { semCert.HTTPGet(srv.url("/consulta")); }).startsWith(QStringLiteral("Erro Interno: ")));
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
    // Each row changes one thing: the client certificate is withheld, or the server shows a
    // certificate with an untrusted issuer, another name or a past expiry date.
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
        Fachada s;
        s.usarCertificado = c.comCertificado;
        // Loaded explicitly before sending, so that the last check of the loop can tell whether a
        // failed connection unloads it.
        if (c.comCertificado) s.crypt->CarregarCertificado();
        const QString msg = mensagemDe([&] { s.Enviar(kEnvelope, srv.url(), kAcao); });
        const QStringList linhas = msg.split(QStringLiteral("\r\n"));
        // Four CRLFs give five parts. With no body the text ends in CRLF, and split keeps the
        // empty piece after it as linhas[4].
        ASSERT_EQ(linhas.size(), 5) << c.nome << ": " << msg.toStdString();
        // The number is compared with the strategy's own code rather than a literal, since it
        // differs by cause; the next check only demands that it is not zero.
        EXPECT_EQ(linhas[0], QStringLiteral("Erro Interno: %1").arg(s.InternalErrorCode())) << c.nome;
        EXPECT_NE(s.InternalErrorCode(), 0) << c.nome;
        EXPECT_EQ(linhas[1], QStringLiteral("Erro HTTP: 0")) << c.nome;
        EXPECT_EQ(linhas[2], QStringLiteral("URL: ") + srv.url()) << c.nome;
        EXPECT_FALSE(linhas[3].isEmpty()) << c.nome;
        EXPECT_TRUE(linhas[3].contains(QString::fromLatin1(c.causa))) << c.nome << ": " << linhas[3].toStdString();
        EXPECT_EQ(linhas[4], QString()) << c.nome; // no body
        // The connection fails before any HTTP request is read, so even the server's log stays
        // empty.
        EXPECT_TRUE(srv.requisicoes().empty()) << c.nome;
        EXPECT_TRUE(s.crypt->CertificadoLido() || !c.comCertificado) << c.nome; // the certificate stays loaded
    }
}

TEST(DFeHttpOpenSSL, AnErrorStatusKeepsTheBodyInTheText)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    // A handler of its own, because the test needs status 500 together with a body; the pattern
    // takes any path.
    srv.srv().Post(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<soap:Fault>falhou</soap:Fault>", "text/xml");
    });
    srv.start();
    Fachada s;
    const QString msg = mensagemDe([&] { s.Enviar(kEnvelope, srv.url(), kAcao); });
    // The transport itself succeeded, so the internal code is 0 and the cause line is empty. That
    // gives two CRLFs in a row between URL and body.
    EXPECT_EQ(msg, QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: %1\r\n\r\n<soap:Fault>falhou</soap:Fault>")
                       .arg(srv.url()));
    // Without the status check the body is the answer.
    EXPECT_EQ(s.Enviar(kEnvelope, srv.url(), kAcao, {}, false), QStringLiteral("<soap:Fault>falhou</soap:Fault>"));
}

TEST(DFeHttpOpenSSL, StalledServerGivesTheTimeOutCode)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.travarSempre();
    srv.start();
    Fachada s;
    // Far below the facade's default of 5000 ms. The 3000 ms limit lies between the two, so a
    // transport that ignored this field would fail the check.
    s.timeOut = 300;
    QElapsedTimer t;
    t.start();
    const QString msg = mensagemDe([&] { s.Enviar(kEnvelope, srv.url(), kAcao); });
    EXPECT_LT(t.elapsed(), 3000);
    // The same number is expected from HttpCurl for a time-out in FiscHttpCurlTest.cpp; callers
    // see it here in the text.
    EXPECT_EQ(s.InternalErrorCode(), 10060);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 10060\r\nErro HTTP: 0\r\nURL: "))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("timed out"))) << msg.toStdString();
}

TEST(DFeHttpOpenSSL, SslVersionsThatDoNotExistAreRefused)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.responderSempre("<ok/>");
    srv.start();
    for (TSSLType t : {LT_SSLv2, LT_SSLv3}) {
        Fachada s;
        s.tipo = t;
        // Both codes are 0 in the expected text because the type is refused without a connection:
        // only the cause line, naming the library version and the type, is filled.
        const QString msg = mensagemDe([&] { s.Enviar(kEnvelope, srv.url(), kAcao); });
        const QString esperado = QStringLiteral("%1, não suporta %2").arg(fisc::openssl::versaoTexto(), SSLTypeNome(t));
        EXPECT_EQ(msg, QStringLiteral("Erro Interno: 0\r\nErro HTTP: 0\r\nURL: %1\r\n%2\r\n").arg(srv.url(), esperado));
    }
    EXPECT_TRUE(srv.requisicoes().empty());
    // The order matters: index 1 is the TLS 1.2 request and index 2 the TLS 1.3 one. The first and
    // last types only have to get through; their negotiated version is not checked.
    for (TSSLType t : {LT_all, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2}) {
        Fachada s;
        s.tipo = t;
        EXPECT_NO_THROW(s.Enviar(kEnvelope, srv.url(), kAcao)) << SSLTypeNome(t).toStdString();
    }
    const auto reqs = srv.requisicoes();
    // All four requests must be logged, or the fixed indexes below would point at the wrong one.
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(reqs[1].versaoTls, "TLSv1.2");
    EXPECT_EQ(reqs[2].versaoTls, "TLSv1.3");
}

TEST(DFeHttpOpenSSL, ProxySettingsAreUsed)
{
    RaizesDeTeste raizes;
    Fachada s;
    s.proxyHost = QStringLiteral("127.0.0.1");
    s.proxyPort = QStringLiteral("1"); // nobody listens on port 1
    s.proxyUser = QStringLiteral("usuario");
    s.proxyPass = QStringLiteral("senha");
    const QString msg = mensagemDe([&] { s.Enviar(kEnvelope, QStringLiteral("https://127.0.0.1:9/ws"), kAcao); });
    // The code for a refused connection, which FiscHttpCurlTest.cpp also expects when a port has
    // no listener.
    EXPECT_EQ(s.InternalErrorCode(), 10061);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 10061\r\n"))) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("senha"))); // the proxy password never shows
}
