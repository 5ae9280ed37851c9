#include "fiscal/engine/DFeOpenSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/TestPki.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using testsupport::mensagemDe;
using testsupport::TestPki;

namespace {


std::unique_ptr<TDFeSSL> facade(const QByteArray& pfx = TestPki::get().clientePfx)
{
    return testsupport::fachadaOpenSSL(pfx);
}

} // namespace

TEST(DFeOpenSSL, LoadsModernAndLegacyFilesWithTheirData)
{
    const TestPki& pki = TestPki::get();
    for (const QByteArray* pfx : {&pki.clientePfx, &pki.clientePfxLegado}) {
        auto s = facade(*pfx);
        ASSERT_EQ(s->SSLCryptClass()->ClassName(), QStringLiteral("TDFeOpenSSL"));
        s->CarregarCertificado();
        EXPECT_TRUE(s->CertificadoLido());
        EXPECT_EQ(s->CertCNPJ(), pki.cnpj);
        EXPECT_EQ(s->CertRazaoSocial(), pki.razaoSocial);
        EXPECT_EQ(s->CertTipo(), tpcA1);
        EXPECT_EQ(s->CertCertificadora(), QStringLiteral("AC Teste Fisc"));
        EXPECT_TRUE(s->CertSubjectName().endsWith(QStringLiteral("CN=EMPRESA TESTE FISC LTDA:11222333000181")));
        EXPECT_EQ(s->CertIssuerName(), QStringLiteral("C=BR, O=ICP-Brasil, OU=Teste, CN=AC Teste Fisc RFB v5"));
        const TDadosCertificado& d = s->DadosCertificado();
        const QByteArray der = pki.cliente.certDer();
        EXPECT_EQ(d.DERBase64(), QString::fromLatin1(der.toBase64()));
        EXPECT_EQ(d.ThumbPrint(), QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper()));
        EXPECT_FALSE(d.NumeroSerie().isEmpty());
        EXPECT_GT(s->CertDataVenc(), QDateTime::currentDateTime().addDays(360));
        EXPECT_LT(d.DataInicioValidade(), QDateTime::currentDateTime());
    }
}

TEST(DFeOpenSSL, TaxNumberFromTheAlternativeNamesWhenTheNameHasNone)
{
    const TestPki& pki = TestPki::get();
    auto s = facade(pki.clienteSoSanPfx);
    EXPECT_EQ(s->CertCNPJ(), pki.cnpj);
    EXPECT_EQ(s->CertRazaoSocial(), pki.razaoSocial);
    auto cpf = facade(pki.clienteCpfPfx);
    EXPECT_EQ(cpf->CertCNPJ(), QStringLiteral("12345678909"));
}

TEST(DFeOpenSSL, LoadingFailures)
{
    const TestPki& pki = TestPki::get();
    // Wrong password: two fixed lines and OpenSSL's error as the third.
    auto s = facade();
    s->SetSenha("errada");
    const QStringList linhas = mensagemDe([&] { s->CarregarCertificado(); }).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], QStringLiteral("Erro ao ler informações do Certificado."));
    EXPECT_EQ(linhas[1], QStringLiteral("Provavelmente a senha está errada"));
    EXPECT_FALSE(linhas[2].isEmpty());
    EXPECT_FALSE(s->CertificadoLido());

    // Not PKCS#12 at all.
    auto lixo = facade("lixo");
    EXPECT_TRUE(mensagemDe([&] { lixo->CarregarCertificado(); }).startsWith(QStringLiteral("Erro ao ler informações do Certificado.")));

    // A serial number (Windows store) is not a source here.
    TDFeSSL n;
    n.SetSSLCryptLib(cryOpenSSL);
    n.SetNumeroSerie(QStringLiteral("0a 1b"));
    EXPECT_EQ(mensagemDe([&] { n.CarregarCertificado(); }),
              QStringLiteral("\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeOpenSSL"));
    EXPECT_EQ(mensagemDe([&] { n.SelecionarCertificado(); }), QStringLiteral("\"SelecionarCertificado\" não suportado em: TDFeOpenSSL"));
    EXPECT_EQ(mensagemDe([&] { n.LerCertificadosStore(); }), QStringLiteral("\"LerCertificadosStore\" não suportado em: TDFeOpenSSL"));
    (void)pki;
}

TEST(DFeOpenSSL, FromAFileAndUnloadOnSourceChange)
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

TEST(DFeOpenSSL, SignAndVerifyThroughTheFacade)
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

// A signature works on a context prepared for the loaded key and digest: it gives the bytes
// a plain signature with the key gives, and after the certificate changes (to an EC key here)
// signatures come from the new key; back on the first key they are the same bytes again.
TEST(DFeOpenSSL, SignaturesFollowTheLoadedKey)
{
    const TestPki& pki = TestPki::get();
    auto s = facade();
    const QByteArray dados = "<infNFe Id=\"NFe35\"><det>1</det></infNFe>";
    const QByteArray rsa1 = s->CalcHash(dados, dgstSHA1, outBinary, true);
    const QByteArray rsa256 = s->CalcHash(dados, dgstSHA256, outBinary, true);
    EXPECT_EQ(s->CalcHash(dados, dgstSHA1, outBinary, true), rsa1);
    auto* crypt = static_cast<TDFeOpenSSL*>(s->SSLCryptClass());
    for (auto [d, esperado] : {std::pair{dgstSHA1, rsa1}, std::pair{dgstSHA256, rsa256}}) {
        QBuffer buf;
        buf.setData(dados);
        EXPECT_EQ(fisc::openssl::calcular(buf, fisc::openssl::buscarDigest(TDFeOpenSSL::NomeDigest(d)).get(),
                                          crypt->ChavePrivada()),
                  esperado);
    }

    s->SetDadosPFX(testsupport::makePfx(pki.servidor, pki.senha, false, {pki.ca}));
    for (TSSLDgst d : {dgstSHA1, dgstSHA256}) {
        const QByteArray ec = s->CalcHash(dados, d, outBinary, true);
        EXPECT_NE(ec.size(), 256);
        EXPECT_TRUE(s->ValidarHash(dados, d, ec, true)) << SSLDgstNome(d).toStdString();
    }

    s->SetDadosPFX(pki.clientePfx);
    EXPECT_EQ(s->CalcHash(dados, dgstSHA1, outBinary, true), rsa1);
    EXPECT_EQ(s->CalcHash(dados, dgstSHA256, outBinary, true), rsa256);
    EXPECT_TRUE(s->ValidarHash(dados, dgstSHA256, rsa256, true));
}

TEST(DFeOpenSSL, DigestComparisonIsEquality)
{
    auto s = facade();
    const QByteArray dados = "conteudo";
    const QByteArray sha1 = QCryptographicHash::hash(dados, QCryptographicHash::Sha1);
    EXPECT_EQ(s->CalcHash(dados, dgstSHA1, outHexa), sha1.toHex().toUpper());
    EXPECT_EQ(s->CalcHash(dados, dgstSHA1, outBinary), sha1);
    EXPECT_TRUE(s->ValidarHash(dados, dgstSHA1, sha1));
    // A digest merely contained in the expected bytes is not a match.
    EXPECT_FALSE(s->ValidarHash(dados, dgstSHA1, "xx" + sha1 + "yy"));
    EXPECT_FALSE(s->ValidarHash(dados, dgstSHA1, sha1.left(19)));
    EXPECT_FALSE(s->ValidarHash(dados, dgstSHA256, sha1));
    EXPECT_FALSE(s->CertificadoLido()); // a plain digest needs no certificate
}

TEST(DFeOpenSSL, DigestNamesAsOpenSSLKnowsThem)
{
    auto s = facade();
    const QByteArray dados = "abc";
    EXPECT_EQ(s->CalcHash(dados, dgstMD5, outHexa), QByteArray("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(s->CalcHash(dados, dgstMD4, outHexa), QByteArray("A448017AAF21D8525FC10AE87AA6729D"));
    EXPECT_EQ(s->CalcHash(dados, dgstRMD160, outHexa), QByteArray("8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"));
    // MD2 and the old "sha" (SHA-0) are gone from OpenSSL 3.
    for (TSSLDgst d : {dgstMD2, dgstSHA}) {
        const QString msg = mensagemDe([&] { s->CalcHash(dados, d, outHexa); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro ao carregar Digest: ") + TDFeOpenSSL::NomeDigest(d) + QStringLiteral("\r\n")))
            << msg.toStdString();
    }
}

TEST(DFeOpenSSL, VersionText)
{
    TDFeSSL s;
    s.SetSSLCryptLib(cryOpenSSL);
    auto* crypt = static_cast<TDFeOpenSSL*>(s.SSLCryptClass());
    EXPECT_TRUE(crypt->Versao().startsWith(QStringLiteral("OpenSSL 3.")));
    EXPECT_FALSE(crypt->OpenSSLOldVersion());
}

TEST(DFeOpenSSL, WindowsStoresAreRefusedAndThePreviousChoiceStays)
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
