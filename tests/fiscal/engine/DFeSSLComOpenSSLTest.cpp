#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/cripto/DFeOpenSSL.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

// The facade with its OpenSSL strategies: what it adds to them (the source settings that unload,
// the output forms, the refused choices, the transport choices, the send thread).

using testsupport::fachadaOpenSSL;
using testsupport::mensagemDe;
using testsupport::RaizesDeTeste;
using testsupport::TestHttpsServer;
using testsupport::TestPki;

namespace {

std::unique_ptr<TDFeSSL> facade(const QByteArray& pfx = TestPki::get().clientePfx)
{
    return fachadaOpenSSL(pfx);
}

std::unique_ptr<TDFeSSL> facade(TSSLHttpLib http, const QByteArray& pfx = TestPki::get().clientePfx)
{
    auto s = fachadaOpenSSL(pfx);
    s->SetSSLHttpLib(http);
    s->SetTimeOut(5000);
    return s;
}

const QString kEnvelope =
    QStringLiteral("<soap12:Envelope><soap12:Body><nfeDadosMsg>ção</nfeDadosMsg></soap12:Body></soap12:Envelope>");
const QString kAcao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");

} // namespace

TEST(DFeSSLComOpenSSL, FromAFileAndUnloadOnSourceChange)
{
    const TestPki& pki = TestPki::get();
    TDFeSSL s;
    s.SetSSLCryptLib(cryOpenSSL);
    s.SetArquivoPFX(pki.clientePfxLegadoFile);
    s.SetSenha(pki.senha);
    EXPECT_EQ(s.CertCNPJ(), pki.cnpj);
    EXPECT_TRUE(s.CertificadoLido());
    auto* crypt = static_cast<TDFeOpenSSL*>(s.SSLCryptClass());
    EXPECT_NE(crypt->ChavePrivada(), nullptr);
    s.SetSenha("outra");
    EXPECT_FALSE(s.CertificadoLido());
    EXPECT_EQ(crypt->ChavePrivada(), nullptr);
    EXPECT_EQ(crypt->Certificado(), nullptr);
}

TEST(DFeSSLComOpenSSL, SignAndVerifyThroughTheFacade)
{
    auto s = facade();
    const QByteArray dados = "<infNFe Id=\"NFe35\"><det>1</det></infNFe>";
    for (TSSLDgst d : {dgstSHA1, dgstSHA256, dgstSHA512}) {
        // The signature loads the certificate on demand.
        const QByteArray ass = s->CalcHash(dados, d, outBinary, true);
        ASSERT_EQ(ass.size(), 256) << SSLDgstNome(d).toStdString();
        EXPECT_TRUE(s->ValidarHash(dados, d, ass, true));
        QByteArray ruim = ass;
        ruim[0] = char(ruim[0] ^ 0x40);
        EXPECT_FALSE(s->ValidarHash(dados, d, ruim, true));
        EXPECT_FALSE(s->ValidarHash(dados + "x", d, ass, true));
        // Base64 form decodes to the same signature (PKCS#1 v1.5 is deterministic).
        EXPECT_EQ(QByteArray::fromBase64(s->CalcHash(dados, d, outBase64, true)), ass);
    }
    // A digest in the hexadecimal form.
    EXPECT_EQ(s->CalcHash(QByteArray("conteudo"), dgstSHA1, outHexa),
              QCryptographicHash::hash("conteudo", QCryptographicHash::Sha1).toHex().toUpper());

    // The public certificate alone verifies too (the private key is not needed).
    const QString der64 = s->DadosCertificado().DERBase64();
    const QByteArray ass = s->CalcHash(dados, dgstSHA256, outBinary, true);
    auto* crypt = static_cast<TDFeOpenSSL*>(s->SSLCryptClass());
    ASSERT_TRUE(crypt->CarregarCertificadoPublico(der64));
    EXPECT_EQ(crypt->ChavePrivada(), nullptr);
    EXPECT_EQ(crypt->DadosCertificado().CNPJ(), TestPki::get().cnpj);
    QBuffer buf;
    buf.setData(dados);
    EXPECT_TRUE(crypt->ValidarHash(buf, dgstSHA256, ass, true));
    EXPECT_FALSE(crypt->CarregarCertificadoPublico(QStringLiteral("bm90IGEgY2VydA==")));
}

TEST(DFeSSLComOpenSSL, WindowsStoresAreRefusedAndThePreviousChoiceStays)
{
    const TestPki& pki = TestPki::get();
    auto s = facade();
    s->CarregarCertificado();
    for (TSSLCryptLib v : {cryWinCrypt, cryCNGCrypt}) {
        EXPECT_THROW(s->SetSSLCryptLib(v), EFiscDFeException);
        EXPECT_EQ(s->SSLCryptLib(), cryOpenSSL);
        EXPECT_EQ(s->SSLCryptClass()->ClassName(), QStringLiteral("TDFeOpenSSL"));
        EXPECT_TRUE(s->CertificadoLido()); // the loaded certificate survives the refusal
    }
    EXPECT_EQ(s->CertCNPJ(), pki.cnpj);
}

TEST(DFeSSLComOpenSSL, EveryTransportChoiceSendsWithTheClientCertificate)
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

TEST(DFeSSLComOpenSSL, ThreadModeTimeOutAbortsTheRequest)
{
    RaizesDeTeste raizes;
    TestHttpsServer srv;
    srv.travarSempre();
    srv.start();
    auto s = facade(httpOpenSSL);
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
