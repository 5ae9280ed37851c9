/*
 * Exercises the OpenSSL strategy behind the certificate facade with certificates from a test PKI.
 * Each test sets a source and a password on the facade and then works on the strategy, which loads
 * the certificate when an operation needs it. The tests cover loading from bytes and from a file,
 * the data read from the certificate, signing and verifying, plain digests and the errors raised.
 * Signatures must follow the facade: a new source there changes the key used by the next one.
 * Plain digests work without any certificate.
 */
#include "common/cripto/DFeOpenSSL.h"
#include "tests/common/cripto/FachadaTeste.h"
#include "simulacao/TestPki.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using testes::FachadaTeste;
using testes::mensagemDe;
using testsupport::TestPki;

namespace {

// The strategy over a facade holding the PFX (by default the test client's) and its password.
struct ComOpenSSL
{
    // Only stores the source and password. Nothing is loaded yet, so a test can still change
    // either before the first use.
    explicit ComOpenSSL(const QByteArray& pfx = TestPki::get().clientePfx)
    {
        f.SetDadosPFX(pfx);
        f.SetSenha(TestPki::get().senha);
    }
    FachadaTeste f;
    // Obtained from `f`, which must therefore be declared first. Member initialisers run before
    // the constructor body, so the strategy is in place when the PFX is set.
    TDFeOpenSSL& crypt = f.Usar<TDFeOpenSSL>();
};

// With `assinado` false the bytes in `hash` are compared with the digest; with true they are
// verified as a signature with the loaded certificate.
bool validar(TDFeOpenSSL& crypt, const QByteArray& dados, TSSLDgst d, const QByteArray& hash, bool assinado = false)
{
    QBuffer b;
    // QBuffer ignores setData once it is open, so the data goes in first.
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    return crypt.ValidarHash(b, d, hash, assinado);
}

} // namespace

TEST(DFeOpenSSL, LoadsModernAndLegacyFilesWithTheirData)
{
    const TestPki& pki = TestPki::get();
    struct Fonte
    {
        const QByteArray* pfx;
        QString arquivo;
    } fontes[] = {{&pki.clientePfx, {}}, {&pki.clientePfxLegado, {}}, {nullptr, pki.clientePfxLegadoFile}};
    for (const Fonte& fonte : fontes) {
        // Empty bytes replace the default PFX in the file case, so that the file is the source
        // being tested.
        ComOpenSSL s(fonte.pfx ? *fonte.pfx : QByteArray());
        if (!fonte.arquivo.isEmpty()) s.f.SetArquivoPFX(fonte.arquivo);
        TDFeOpenSSL& c = s.crypt;
        ASSERT_EQ(c.ClassName(), QStringLiteral("TDFeOpenSSL"));
        c.CarregarCertificado();
        EXPECT_TRUE(c.CertificadoLido());
        EXPECT_EQ(c.GetCertCNPJ(), pki.cnpj);
        EXPECT_EQ(c.GetCertRazaoSocial(), pki.razaoSocial);
        EXPECT_EQ(c.GetCertTipo(), tpcA1);
        // The issuer's CN is "AC Teste Fisc RFB v5"; the name is cut where " RFB" begins.
        EXPECT_EQ(c.GetCertCertificadora(), QStringLiteral("AC Teste Fisc"));
        EXPECT_TRUE(c.GetCertSubjectName().endsWith(QStringLiteral("CN=EMPRESA TESTE FISC LTDA:11222333000181")));
        EXPECT_EQ(c.GetCertIssuerName(), QStringLiteral("C=BR, O=ICP-Brasil, OU=Teste, CN=AC Teste Fisc RFB v5"));
        const TDadosCertificado& d = c.DadosCertificado();
        const QByteArray der = pki.cliente.certDer();
        EXPECT_EQ(d.DERBase64(), QString::fromLatin1(der.toBase64()));
        // The thumbprint is the SHA-1 of the whole DER certificate in upper-case hex.
        EXPECT_EQ(d.ThumbPrint(),
                  QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper()));
        EXPECT_FALSE(d.NumeroSerie().isEmpty());
        EXPECT_GT(c.GetCertDataVenc(), QDateTime::currentDateTime().addDays(360));
        EXPECT_LT(d.DataInicioValidade(), QDateTime::currentDateTime());
        EXPECT_NE(c.ChavePrivada(), nullptr);
        // Unloading lets the key and the certificate go.
        c.DescarregarCertificado();
        EXPECT_FALSE(c.CertificadoLido());
        EXPECT_EQ(c.ChavePrivada(), nullptr);
        EXPECT_EQ(c.Certificado(), nullptr);
    }
}

TEST(DFeOpenSSL, TaxNumberFromTheAlternativeNamesWhenTheNameHasNone)
{
    const TestPki& pki = TestPki::get();
    // The subject of this certificate carries no tax number, so it has to come from the subject
    // alternative names. The company name still comes out the same.
    ComOpenSSL s(pki.clienteSoSanPfx);
    EXPECT_EQ(s.crypt.GetCertCNPJ(), pki.cnpj);
    EXPECT_EQ(s.crypt.GetCertRazaoSocial(), pki.razaoSocial);
    ComOpenSSL cpf(pki.clienteCpfPfx);
    // The same fallback yields an 11-digit CPF for a person's certificate.
    EXPECT_EQ(cpf.crypt.GetCertCNPJ(), QStringLiteral("12345678909"));
}

TEST(DFeOpenSSL, LoadingFailures)
{
    // Wrong password: two fixed lines and OpenSSL's error as the third.
    ComOpenSSL s;
    // Changing the password after the constructor works because nothing has been loaded so far.
    s.f.SetSenha("errada");
    const QStringList linhas = mensagemDe([&] { s.crypt.CarregarCertificado(); }).split(QStringLiteral("\r\n"));
    // Fatal, since the next lines index the list.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], QStringLiteral("Erro ao ler informações do Certificado."));
    EXPECT_EQ(linhas[1], QStringLiteral("Provavelmente a senha está errada"));
    EXPECT_FALSE(linhas[2].isEmpty());
    EXPECT_FALSE(s.crypt.CertificadoLido());

    // Not PKCS#12 at all.
    ComOpenSSL lixo("lixo");
    // Only the start is compared, because the rest of the message depends on OpenSSL.
    EXPECT_TRUE(mensagemDe([&] {
                    lixo.crypt.CarregarCertificado();
                }).startsWith(QStringLiteral("Erro ao ler informações do Certificado.")));

    // A serial number (Windows store) is not a source here.
    FachadaTeste n;
    TDFeOpenSSL& c = n.Usar<TDFeOpenSSL>();
    // The serial number is the only source set, so loading goes to the by-number method, which
    // this strategy does not offer; the error names that method.
    n.SetNumeroSerie(QStringLiteral("0A1B"));
    EXPECT_EQ(mensagemDe([&] { c.CarregarCertificado(); }),
              QStringLiteral("\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeOpenSSL"));
    EXPECT_EQ(mensagemDe([&] { c.SelecionarCertificado(); }),
              QStringLiteral("\"SelecionarCertificado\" não suportado em: TDFeOpenSSL"));
    EXPECT_EQ(mensagemDe([&] { c.LerCertificadosStore(); }),
              QStringLiteral("\"LerCertificadosStore\" não suportado em: TDFeOpenSSL"));
}

TEST(DFeOpenSSL, SignAndVerify)
{
    ComOpenSSL s;
    const QByteArray dados = "<infNFe Id=\"NFe35\"><det>1</det></infNFe>";
    for (TSSLDgst d : {dgstSHA1, dgstSHA256, dgstSHA512}) {
        // The signature loads the certificate on demand.
        const QByteArray ass = s.crypt.CalcHashBytes(dados, d, true);
        // An RSA signature is as long as the modulus: 256 bytes for a 2048-bit key.
        ASSERT_EQ(ass.size(), 256) << SSLDgstNome(d).toStdString();
        EXPECT_TRUE(validar(s.crypt, dados, d, ass, true));
        QByteArray ruim = ass;
        // XOR with 0x40 flips one bit, so the byte is sure to differ whatever its value was.
        ruim[0] = char(ruim[0] ^ 0x40);
        EXPECT_FALSE(validar(s.crypt, dados, d, ruim, true));
        EXPECT_FALSE(validar(s.crypt, dados + "x", d, ass, true));
        // PKCS#1 v1.5 is deterministic, and a device gives what the bytes give.
        QBuffer b;
        b.setData(dados);
        b.open(QIODevice::ReadOnly);
        EXPECT_EQ(s.crypt.CalcHash(b, d, true), ass);
    }

    // The public certificate alone verifies too (the private key is not needed).
    const QString der64 = s.crypt.DadosCertificado().DERBase64();
    const QByteArray ass = s.crypt.CalcHashBytes(dados, dgstSHA256, true);
    ASSERT_TRUE(s.crypt.CarregarCertificadoPublico(der64));
    // Loading a public certificate must also drop the earlier private key, or signing would go on
    // with a key that does not belong to what is loaded.
    EXPECT_EQ(s.crypt.ChavePrivada(), nullptr);
    EXPECT_EQ(s.crypt.DadosCertificado().CNPJ(), TestPki::get().cnpj);
    EXPECT_TRUE(validar(s.crypt, dados, dgstSHA256, ass, true));
    // Base64 text that holds no certificate is reported by the return value, not by an exception.
    EXPECT_FALSE(s.crypt.CarregarCertificadoPublico(QStringLiteral("bm90IGEgY2VydA==")));
}

// A signature works on a context prepared for the loaded key and digest: it gives the bytes
// a plain signature with the key gives, and after the certificate changes (to an EC key here)
// signatures come from the new key; back on the first key they are the same bytes again.
TEST(DFeOpenSSL, SignaturesFollowTheLoadedKey)
{
    const TestPki& pki = TestPki::get();
    ComOpenSSL s;
    TDFeOpenSSL& crypt = s.crypt;
    const QByteArray dados = "<infNFe Id=\"NFe35\"><det>1</det></infNFe>";
    const QByteArray rsa1 = crypt.CalcHashBytes(dados, dgstSHA1, true);
    const QByteArray rsa256 = crypt.CalcHashBytes(dados, dgstSHA256, true);
    // Signing with SHA-1 again after SHA-256 shows that a context prepared for one digest is not
    // reused for the other.
    EXPECT_EQ(crypt.CalcHashBytes(dados, dgstSHA1, true), rsa1);
    for (auto [d, esperado] : {std::pair{dgstSHA1, rsa1}, std::pair{dgstSHA256, rsa256}}) {
        QBuffer buf;
        buf.setData(dados);
        // The digest owner returned by buscarDigest is a temporary. It lives until the end of the
        // full expression, so the raw pointer is good for this call only.
        EXPECT_EQ(fisc::openssl::calcular(buf, fisc::openssl::buscarDigest(TDFeOpenSSL::NomeDigest(d)).get(),
                                          crypt.ChavePrivada()),
                  esperado);
    }

    // No load or unload is called here: setting a new source on the facade must be enough for the
    // next signature to use the new key.
    s.f.SetDadosPFX(testsupport::makePfx(pki.servidor, pki.senha, false, {pki.ca}));
    for (TSSLDgst d : {dgstSHA1, dgstSHA256}) {
        const QByteArray ec = crypt.CalcHashBytes(dados, d, true);
        // An EC signature has another length, and ECDSA may give different bytes on each run, so
        // it is verified rather than compared with a stored value.
        EXPECT_NE(ec.size(), 256);
        EXPECT_TRUE(validar(crypt, dados, d, ec, true)) << SSLDgstNome(d).toStdString();
    }

    // Back to the RSA key: contexts left from the EC key would show up as different bytes.
    s.f.SetDadosPFX(pki.clientePfx);
    EXPECT_EQ(crypt.CalcHashBytes(dados, dgstSHA1, true), rsa1);
    EXPECT_EQ(crypt.CalcHashBytes(dados, dgstSHA256, true), rsa256);
    EXPECT_TRUE(validar(crypt, dados, dgstSHA256, rsa256, true));
}

TEST(DFeOpenSSL, DigestComparisonIsEquality)
{
    ComOpenSSL s;
    const QByteArray dados = "conteudo";
    const QByteArray sha1 = QCryptographicHash::hash(dados, QCryptographicHash::Sha1);
    EXPECT_EQ(s.crypt.CalcHashBytes(dados, dgstSHA1, false), sha1);
    EXPECT_TRUE(validar(s.crypt, dados, dgstSHA1, sha1));
    // A digest merely contained in the expected bytes is not a match.
    EXPECT_FALSE(validar(s.crypt, dados, dgstSHA1, "xx" + sha1 + "yy"));
    // One byte short of the 20 of a SHA-1 digest: a matching beginning is not enough.
    EXPECT_FALSE(validar(s.crypt, dados, dgstSHA1, sha1.left(19)));
    // The right SHA-1 value under another algorithm must fail, so the digest asked for decides,
    // not the length of the value given.
    EXPECT_FALSE(validar(s.crypt, dados, dgstSHA256, sha1));
    EXPECT_FALSE(s.crypt.CertificadoLido()); // a plain digest needs no certificate
}

TEST(DFeOpenSSL, DigestNamesAsOpenSSLKnowsThem)
{
    ComOpenSSL s;
    const QByteArray dados = "abc";
    auto hexa = [&](TSSLDgst d) { return s.crypt.CalcHashBytes(dados, d, false).toHex().toUpper(); };
    EXPECT_EQ(hexa(dgstMD5), QByteArray("900150983CD24FB0D6963F7D28E17F72"));
    // MD4 sits in the legacy provider of OpenSSL 3, so this line also depends on that provider
    // being available.
    EXPECT_EQ(hexa(dgstMD4), QByteArray("A448017AAF21D8525FC10AE87AA6729D"));
    EXPECT_EQ(hexa(dgstRMD160), QByteArray("8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"));
    // MD2 and the old "sha" (SHA-0) are gone from OpenSSL 3.
    for (TSSLDgst d : {dgstMD2, dgstSHA}) {
        // mensagemDe returns the text of the exception the lambda throws. The digest name is part
        // of that text, followed by a second line.
        const QString msg = mensagemDe([&] { hexa(d); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro ao carregar Digest: ") + TDFeOpenSSL::NomeDigest(d) +
                                   QStringLiteral("\r\n")))
            << msg.toStdString();
    }
}

TEST(DFeOpenSSL, VersionText)
{
    // No certificate source is set, as the version must be readable without one.
    FachadaTeste f;
    TDFeOpenSSL& crypt = f.Usar<TDFeOpenSSL>();
    EXPECT_TRUE(crypt.Versao().startsWith(QStringLiteral("OpenSSL 3.")));
    EXPECT_FALSE(crypt.OpenSSLOldVersion());
}
