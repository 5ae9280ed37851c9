/*
 * Checks the OpenSSL wrapper's answers, where possible, against a second source: Qt's hashes, or
 * the openssl command line tool run as a child process, which has to be found on the PATH.
 * Certificates come in as PEM through cert() or as PFX through lerPfx(), which fills a ConteudoPfx
 * whose key and certificate then feed the signature checks. TestPki::get() supplies the shared key
 * material, and tests that need an unusual subject, serial or extension build a certificate from a
 * PkiCertSpec.
 */
#include "common/cripto/FiscOpenSSL.h"
#include "simulacao/TestPki.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/err.h>

#include <gtest/gtest.h>

using namespace fisc::openssl;
using testsupport::TestPki;

namespace {

// Parses the PEM again on each call and gives the result to the caller, so in cert(x).get() the
// pointer dies with the full expression; keep the X509Ptr in a variable to use it longer.
X509Ptr cert(const testsupport::PkiPar& p)
{
    return lerCertificadoPem(p.certPem);
}

// Runs the openssl command line tool with the given arguments and stdin.
QByteArray opensslCli(const QStringList& args, const QByteArray& in = {})
{
    // Only standard output is returned. A tool that does not start or that fails may give an empty
    // array, so callers must check the text they get back.
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    p.waitForStarted();
    p.write(in);
    // Gives the tool its end of input; a command that reads to the end would otherwise wait until
    // the ten-second limit below expires.
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

} // namespace

TEST(FiscOpenSSLPfx, ModernAndLegacyFilesOpenWithThePassword)
{
    const TestPki& pki = TestPki::get();
    for (const QByteArray* bytes : {&pki.clientePfx, &pki.clientePfxLegado}) {
        ConteudoPfx c;
        ASSERT_EQ(lerPfx(*bytes, pki.senha, c), ResultadoPfx::Ok) << ultimoErro().toStdString();
        ASSERT_TRUE(c.chave);
        ASSERT_TRUE(c.certificado);
        EXPECT_EQ(subjectName(c.certificado.get()), subjectName(cert(pki.cliente).get()));
        // Returns 1 only when the private key belongs to the certificate's public key, so a
        // mismatched pair taken from the file would fail here.
        EXPECT_EQ(X509_check_private_key(c.certificado.get(), c.chave.get()), 1);
    }
    EXPECT_TRUE(legadoDisponivel());
}

TEST(FiscOpenSSLPfx, LegacyFileReallyNeedsTheLegacyProvider)
{
    // The openssl tool without -legacy cannot open the old file, with it can: so the
    // library really loads the legacy provider when the test above passes.
    const TestPki& pki = TestPki::get();
    // The exit code means something only after a normal exit, so a crash of the tool counts as not
    // opened.
    auto abre = [&](bool legacy) {
        QStringList args{"pkcs12", "-noout", "-in", pki.clientePfxLegadoFile, "-passin", "pass:1234"};
        if (legacy) args << "-legacy";
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        p.waitForFinished(10000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    EXPECT_FALSE(abre(false));
    EXPECT_TRUE(abre(true));
}

TEST(FiscOpenSSLPfx, WrongPasswordAndGarbage)
{
    const TestPki& pki = TestPki::get();
    ConteudoPfx c;
    // After a refused password both pointers must be empty, so a caller cannot go on with half a
    // result, and the reason stays readable through ultimoErro().
    EXPECT_EQ(lerPfx(pki.clientePfx, "errada", c), ResultadoPfx::SenhaOuConteudoInvalido);
    EXPECT_FALSE(c.chave);
    EXPECT_FALSE(c.certificado);
    EXPECT_FALSE(ultimoErro().isEmpty());
    EXPECT_EQ(lerPfx(pki.clientePfxLegado, "errada", c), ResultadoPfx::SenhaOuConteudoInvalido);
    // Input that is no PFX gets its own result even with the right password, which lets a caller
    // tell a bad file from a bad password. Empty input falls in the same class.
    EXPECT_EQ(lerPfx("isto nao e um pfx", pki.senha, c), ResultadoPfx::NaoEPfx);
    EXPECT_EQ(lerPfx({}, pki.senha, c), ResultadoPfx::NaoEPfx);
    // OpenSSL keeps its error queue per thread and beyond the call, so the failures provoked here
    // are dropped before another test reads ultimoErro().
    limparErros();
}

TEST(FiscOpenSSLCertificado, DataInTheEngineForms)
{
    const TestPki& pki = TestPki::get();
    X509Ptr c = cert(pki.cliente);
    const InfoCertificado i = lerInfo(c.get());

    // The state is written S, where OpenSSL's own short name is ST, and both OU entries stay, in
    // order.
    EXPECT_EQ(i.subjectName, QStringLiteral("C=BR, O=ICP-Brasil, S=SP, L=SAO PAULO, "
                                            "OU=Secretaria da Receita Federal do Brasil - RFB, OU=RFB e-CNPJ A1, "
                                            "CN=EMPRESA TESTE FISC LTDA:11222333000181"));
    EXPECT_EQ(i.issuerName, QStringLiteral("C=BR, O=ICP-Brasil, OU=Teste, CN=AC Teste Fisc RFB v5"));
    EXPECT_EQ(i.taxIdExtensoes, pki.cnpj);

    // Thumbprint and DER agree with an independent computation.
    const QByteArray der = pki.cliente.certDer();
    EXPECT_EQ(i.derBase64, QString::fromLatin1(der.toBase64()));
    EXPECT_EQ(i.thumbPrint,
              QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper()));

    // Serial as the openssl tool prints it (upper-case hex, most significant first).
    const QByteArray serialCli = opensslCli({"x509", "-noout", "-serial"}, pki.cliente.certPem).trimmed();
    ASSERT_TRUE(serialCli.startsWith("serial="));
    // Skips the seven characters of "serial=".
    EXPECT_EQ(i.numeroSerie, QString::fromLatin1(serialCli.mid(7)));
    EXPECT_EQ(i.numeroSerie, i.numeroSerie.toUpper());

    // Validity in local time, matching the certificate's UTC instants.
    EXPECT_EQ(i.fimValidade.timeSpec(), Qt::LocalTime);
    // Compares instants, not clock texts. The 600 seconds allow for the time since the certificate
    // was made, yet a one-hour zone mistake (3600 seconds) would still fail.
    EXPECT_NEAR(double(i.fimValidade.toSecsSinceEpoch()),
                double(QDateTime::currentDateTimeUtc().addDays(365).toSecsSinceEpoch()), 600.0);
    EXPECT_LT(i.inicioValidade, QDateTime::currentDateTime());
}

TEST(FiscOpenSSLCertificado, SerialKeepsTheLeadingZeroOctetOfTheEncoding)
{
    // A serial whose first byte has the high bit set is encoded with a leading 00: Windows
    // shows that octet, and so do we.
    testsupport::PkiCertSpec s;
    s.rsa = false;
    s.subject = {{"CN", "serie"}};
    // 8A is 10001010 in binary. DER integers are signed, so a 00 octet keeps the value positive
    // and the text becomes 008A0102.
    s.serial = QByteArray::fromHex("8A0102");
    const X509Ptr c = lerCertificadoPem(testsupport::makeCertificate(s).certPem);
    EXPECT_EQ(numeroSerie(c.get()), QStringLiteral("008A0102"));
    // The high bit of 0F is clear, so no octet is added, but the zero digit stays: 0F, not F.
    s.serial = QByteArray::fromHex("0F");
    EXPECT_EQ(numeroSerie(lerCertificadoPem(testsupport::makeCertificate(s).certPem).get()), QStringLiteral("0F"));
}

TEST(FiscOpenSSLCertificado, TaxIdFromTheIcpBrasilAlternativeNames)
{
    const TestPki& pki = TestPki::get();
    EXPECT_EQ(taxIdDasExtensoes(cert(pki.clienteSoSan).get()), pki.cnpj);
    EXPECT_EQ(taxIdDasExtensoes(cert(pki.clienteCpf).get()), QStringLiteral("12345678909"));
    EXPECT_EQ(taxIdDasExtensoes(cert(pki.servidor).get()), QString()); // SAN without ICP entries
    EXPECT_EQ(taxIdDasExtensoes(cert(pki.ca).get()), QString());       // no SAN at all

    // The entity entry wins over the person entry; blanks around it are trimmed, only 14 kept.
    testsupport::PkiCertSpec s;
    s.rsa = false;
    s.subject = {{"CN", "ambos"}};
    s.icpPessoaFisica = "01011980"
                        "12345678909";
    // Trimming has to come before the cut: the first 14 characters of the raw text are two blanks
    // and 112223330001, two digits short.
    s.icpCnpj = "  11222333000181XYZ";
    EXPECT_EQ(taxIdDasExtensoes(lerCertificadoPem(testsupport::makeCertificate(s).certPem).get()),
              QStringLiteral("11222333000181"));
}

TEST(FiscOpenSSLCertificado, SpecialCharactersAreQuotedAsWindowsDoes)
{
    testsupport::PkiCertSpec s;
    s.rsa = false;
    s.subject = {{"C", "BR"}, {"emailAddress", "a@b.com"}, {"CN", "FOO, BAR \"X\" LTDA:11222333000181"}};
    const X509Ptr c = lerCertificadoPem(testsupport::makeCertificate(s).certPem);
    // The comma and the quotes force quoting of the CN, with inner quotes doubled; C and E need
    // none. emailAddress is shown as E.
    EXPECT_EQ(subjectName(c.get()), QStringLiteral("C=BR, E=a@b.com, CN=\"FOO, BAR \"\"X\"\" LTDA:11222333000181\""));
}

TEST(FiscOpenSSLDigest, DigestsAgreeWithIndependentImplementations)
{
    const QByteArray dados = QByteArray(100000, 'x') + "fim"; // spans several blocks of a file
    struct Caso
    {
        const char* nome;
        QCryptographicHash::Algorithm alg;
    };
    // In OpenSSL 3 md4 lives in the legacy provider, so its row also needs that provider loaded.
    const Caso casos[] = {{"md5", QCryptographicHash::Md5},
                          {"sha1", QCryptographicHash::Sha1},
                          {"sha256", QCryptographicHash::Sha256},
                          {"sha512", QCryptographicHash::Sha512},
                          {"md4", QCryptographicHash::Md4}};
    for (const Caso& c : casos) {
        MdPtr md = buscarDigest(QString::fromLatin1(c.nome));
        ASSERT_TRUE(md) << c.nome;
        QBuffer buf;
        buf.setData(dados);
        buf.open(QIODevice::ReadOnly);
        buf.seek(500); // read from the start whatever the position
        EXPECT_EQ(calcular(buf, md.get()).toHex(), QCryptographicHash::hash(dados, c.alg).toHex()) << c.nome;
        QTemporaryFile arquivo;
        ASSERT_TRUE(arquivo.open());
        arquivo.write(dados);
        // The write left the position at the end of the file, so the right digest again depends on
        // reading from the start.
        EXPECT_EQ(calcular(arquivo, md.get()).toHex(), QCryptographicHash::hash(dados, c.alg).toHex()) << c.nome;
    }
    EXPECT_TRUE(buscarDigest(QStringLiteral("rmd160")));
    // A digest that cannot be had gives an empty pointer, which callers must test before use.
    EXPECT_FALSE(buscarDigest(QStringLiteral("md2")));
    EXPECT_FALSE(buscarDigest(QStringLiteral("nada")));
    limparErros();
}

TEST(FiscOpenSSLDigest, RsaSignatureVerifiesHereAndWithTheOpensslTool)
{
    const TestPki& pki = TestPki::get();
    ConteudoPfx c;
    ASSERT_EQ(lerPfx(pki.clientePfx, pki.senha, c), ResultadoPfx::Ok);
    const QByteArray dados = "<infNFe Id=\"NFe1\">conteudo</infNFe>";
    for (const char* nome : {"sha1", "sha256", "sha512"}) {
        MdPtr md = buscarDigest(QString::fromLatin1(nome));
        QBuffer buf;
        buf.setData(dados);
        const QByteArray ass = calcular(buf, md.get(), c.chave.get());
        // With a key, calcular returns a signature instead of the digest. An RSA signature is as
        // long as the modulus, so 256 bytes mean a 2048-bit key whichever digest is used.
        ASSERT_EQ(ass.size(), 256) << nome;

        // X509_get_pubkey hands over a reference of its own, which PKeyPtr has to release.
        PKeyPtr pub(X509_get_pubkey(c.certificado.get()));
        // buf was already consumed by the signing call and goes in again without a rewind by the
        // test.
        EXPECT_TRUE(verificarAssinatura(buf, md.get(), pub.get(), ass)) << nome;
        QByteArray ruim = ass;
        // Flips the lowest bit of one byte; the length stays 256, so the refusal must come from
        // the verification itself.
        ruim[10] = char(ruim[10] ^ 1);
        EXPECT_FALSE(verificarAssinatura(buf, md.get(), pub.get(), ruim)) << nome;
        QBuffer outro;
        outro.setData(dados + " ");
        EXPECT_FALSE(verificarAssinatura(outro, md.get(), pub.get(), ass)) << nome;

        // The openssl tool, given the public key, accepts the signature (PKCS#1 v1.5).
        QTemporaryDir dir;
        const QString sigFile = dir.filePath("sig.bin"), keyFile = dir.filePath("pub.pem"),
                      dataFile = dir.filePath("d");
        QFile f1(sigFile);
        f1.open(QIODevice::WriteOnly);
        f1.write(ass);
        // Closing flushes the buffered bytes to disk before the separate openssl process reads the
        // file.
        f1.close();
        QFile f3(dataFile);
        f3.open(QIODevice::WriteOnly);
        f3.write(dados);
        f3.close();
        const QByteArray pubPem = opensslCli({"x509", "-noout", "-pubkey"}, pki.cliente.certPem);
        QFile f2(keyFile);
        f2.open(QIODevice::WriteOnly);
        f2.write(pubPem);
        f2.close();
        const QByteArray out =
            opensslCli({"dgst", QStringLiteral("-%1").arg(nome), "-verify", keyFile, "-signature", sigFile, dataFile});
        // If the tool did not run, the output is empty and this fails, so a missing tool cannot
        // pass as a verified signature.
        EXPECT_TRUE(out.contains("Verified OK")) << nome << " " << out.toStdString();
    }
}

TEST(FiscOpenSSLVersao, VersionTexts)
{
    EXPECT_TRUE(versaoTexto().startsWith(QStringLiteral("OpenSSL 3.")));
    EXPECT_TRUE(versaoNumeros().startsWith(QStringLiteral("3.")));
    // Ties the two texts together, so they cannot report different versions.
    EXPECT_TRUE(versaoTexto().contains(versaoNumeros()));
}
