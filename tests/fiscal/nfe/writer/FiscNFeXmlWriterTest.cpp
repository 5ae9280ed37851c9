/*
 * Runs the writer over the fixtures and judges the result from outside it: the signed XML has to
 * pass the shared XSD files and a separate signature check by testsupport::xmlsecVerifica. Data
 * goes from fixture to TNFeXmlWriter::GerarXml, then as text or as a tree to Assinar, and the
 * signed text to Validar. The processed-document test adds a loop: it cuts values out of the
 * signed text, puts them back in the model and writes again. The expected CSRT digest is computed
 * here with OpenSSL, so an error in the engine's own hashing cannot hide.
 */
#include "fiscal/engine/DFeSSL.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/TestPaths.h"
#include "simulacao/Xmlsec.h"
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <utility>

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString schemaNFe()
{
    // The path is joined by literal concatenation, so FISC_SHARED_DATA_DIR has to be a string
    // literal at compile time.
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/nfe_v4.00.xsd");
}

} // namespace

TEST(TNFeXmlWriter, FixturesAssinadasValidamNoSchema)
{
    nfeescrita::FusoDasUFs fuso;
    auto ssl = testsupport::fachadaOpenSSL();
    ssl->SetSSLXmlSignLib(xsLibXml2);
    for (const auto& f : nfefixtures::Todas()) {
        SCOPED_TRACE(f.nome);
        auto nfe = nfefixtures::Criar(f.preencher);
        TNFeXmlWriter w(*nfe);
        w.GerarXml();
        EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
        // The text route gives the reference that the tree routes are compared with. Full equality
        // works because signing the same content again must give the same text.
        const QString assinado = ssl->Assinar(w.Xml(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        // Passed as an lvalue, so the writer keeps its tree. This call has to come before the
        // moves below.
        EXPECT_EQ(ssl->Assinar(w.Document(), QStringLiteral("NFe"), QStringLiteral("infNFe")), assinado);
        // the tree handed over to the signer instead of copied, then built again and handed over again
        EXPECT_EQ(ssl->Assinar(std::move(w.Document()), QStringLiteral("NFe"), QStringLiteral("infNFe")), assinado);
        // A second run on the same writer must start afresh, with nothing left over from the first
        // or from the tree given away; otherwise the signed text would differ from the reference.
        w.GerarXml();
        EXPECT_EQ(ssl->Assinar(std::move(w.Document()), QStringLiteral("NFe"), QStringLiteral("infNFe")), assinado);
        QString erro;
        EXPECT_TRUE(ssl->Validar(assinado, schemaNFe(), erro)) << erro.toStdString() << "\n" << assinado.toStdString();
        const auto x = testsupport::xmlsecVerifica(assinado, kNs + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
    }
}

namespace {

// Text between the first <tag> and the closing tag after it, or a null string when either is
// absent. An opening tag with attributes is not matched. For "<a>xy</a>" and "a": a = 0, b = 5,
// the opening tag takes 3 characters, so mid(3, 2) gives "xy".
QString entre(const QString& texto, const QString& tag)
{
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype a = texto.indexOf(abre);
    const qsizetype b = texto.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), a);
    return a < 0 || b < 0 ? QString() : texto.mid(a + abre.size(), b - a - abre.size());
}

// Base64(SHA-1(text)) through OpenSSL, apart from the engine's helper.
QString sha1Base64(const QByteArray& dados)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()), digest);
    // The 20 digest bytes become 28 Base64 characters, and EVP_EncodeBlock adds a terminating NUL
    // that its return value leaves out, so n is 28 and 64 bytes are enough.
    unsigned char b64[64] = {};
    const int n = EVP_EncodeBlock(b64, digest, SHA_DIGEST_LENGTH);
    return QString::fromLatin1(reinterpret_cast<const char*>(b64), n);
}

const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");

} // namespace

// The technical contact's digest: Base64(SHA-1(CSRT + access key)); the token itself is in
// neither the document nor an alert, whatever else goes wrong.
TEST(TNFeXmlWriter, ResponsavelTecnicoComHashDoCSRT)
{
    nfeescrita::FusoDasUFs fuso;
    auto ssl = testsupport::fachadaOpenSSL();
    ssl->SetSSLXmlSignLib(xsLibXml2);
    for (const auto& f : nfefixtures::Todas()) {
        SCOPED_TRACE(f.nome);
        auto nfe = nfefixtures::Criar(f.preencher);
        TNFeXmlWriter w(*nfe);
        // Both fields have to be set before GerarXml, which writes idCSRT and hashCSRT from them.
        w.IdCSRT = 1;
        w.CSRT = kCSRT;
        w.GerarXml();
        const QString xml = w.Xml();
        // The ID is "NFe" followed by the 44-digit access key. The digest covers the bare key, so
        // the three letters are dropped.
        const QString chave = nfe->infNFe.ID.mid(3);
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(nfeescrita::elemento(xml, QStringLiteral("idCSRT")), "<idCSRT>01</idCSRT>");
        EXPECT_EQ(entre(xml, QStringLiteral("hashCSRT")), sha1Base64((kCSRT + chave).toLatin1()));
        EXPECT_FALSE(xml.contains(kCSRT));
        const QString assinado = ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        QString erro;
        EXPECT_TRUE(ssl->Validar(assinado, schemaNFe(), erro)) << erro.toStdString();
    }

    // Alerts of the group quote values, never the token.
    auto nfe = nfefixtures::Criar(nfefixtures::NFeExportacao);
    // Three bad values meet in one group: a two-digit telephone, a CNPJ of repeated digits (its
    // first check digit would be 8, not 1) and, below, a three-digit identifier. One value may
    // raise several alerts, hence the lower bound of 3.
    nfe->infRespTec.fone = QStringLiteral("12");
    nfe->infRespTec.CNPJ = QStringLiteral("11111111111111");
    TNFeXmlWriter w(*nfe);
    w.IdCSRT = 123;
    w.CSRT = kCSRT;
    w.GerarXml();
    EXPECT_GE(w.ListaDeAlertas.size(), 3) << w.ListaDeAlertas.join('\n').toStdString();
    for (const QString& a : w.ListaDeAlertas) EXPECT_FALSE(a.contains(kCSRT)) << a.toStdString();
    EXPECT_FALSE(w.Xml().contains(kCSRT));

    // No identifier or no token: neither element.
    for (int id : {0, 1}) {
        auto n = nfefixtures::Criar(nfefixtures::NFeExportacao);
        TNFeXmlWriter sem(*n);
        sem.IdCSRT = id;
        // Id 0 comes with a token and id 1 without one. Searching for "CSRT" catches idCSRT and
        // hashCSRT alike.
        sem.CSRT = id == 0 ? kCSRT : QString();
        sem.GerarXml();
        EXPECT_FALSE(sem.Xml().contains(QLatin1String("CSRT"))) << id;
    }
}

// A signed document joined with its protocol, by the writer and by the processed-document
// builder of the model: one protNFe, valid against procNFe_v4.00.xsd, signature intact.
TEST(TNFeXmlWriter, DocumentoProcessadoValidoNosDoisCaminhos)
{
    nfeescrita::FusoDasUFs fuso;
    auto ssl = testsupport::fachadaOpenSSL();
    ssl->SetSSLXmlSignLib(xsLibXml2);
    const QString schemaProc = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/procNFe_v4.00.xsd");
    for (const auto& f : nfefixtures::Todas()) {
        SCOPED_TRACE(f.nome);
        auto nfe = nfefixtures::Criar(f.preencher);
        QString assinado;
        {
            // This pass runs before the test fills in signature and protocol, so it yields the
            // document to be signed.
            TNFeXmlWriter w(*nfe);
            w.GerarXml();
            assinado = ssl->Assinar(w.Xml(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        }
        // The second writer rebuilds the Signature element from these three values. The digest
        // still matches only if infNFe comes out exactly as in the first pass.
        nfe->signature.DigestValue = entre(assinado, QStringLiteral("DigestValue"));
        nfe->signature.SignatureValue = entre(assinado, QStringLiteral("SignatureValue"));
        nfe->signature.X509Certificate = entre(assinado, QStringLiteral("X509Certificate"));
        TProcNFe& pr = nfe->procNFe;
        pr.tpAmb = TFiscTipoAmbiente::taHomologacao;
        pr.verAplic = QStringLiteral("SP_NFE_PL009_V4");
        pr.chNFe = nfe->infNFe.ID.mid(3);
        pr.dhRecbto = nfefixtures::DataEmissao().addSecs(5);
        pr.nProt = QStringLiteral("135260000012345");
        // The protocol repeats the digest of the signed document, just as chNFe repeats its key.
        pr.digVal = nfe->signature.DigestValue;
        pr.cStat = 100;
        pr.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        pr.xMsg = QStringLiteral("Mensagem da SEFAZ");
        pr.cMsg = 200;

        TNFeXmlWriter w(*nfe);
        w.GerarXml();
        const QString proc = w.Xml();
        QString erro;
        EXPECT_TRUE(ssl->Validar(proc, schemaProc, erro)) << erro.toStdString() << "\n" << proc.toStdString();
        const auto x = testsupport::xmlsecVerifica(proc, kNs + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();

        // The model's builder, from the signed file and the same protocol.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile arq(dir.filePath(QStringLiteral("nfe.xml")));
        ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
        arq.write(assinado.toUtf8());
        // Closed before GerarXML reads the path, so that no buffered bytes are missing from the
        // file.
        arq.close();
        // A copy, because pr refers to the protocol inside nfe and the version and path set below
        // belong to the builder's run alone.
        TProcNFe p(pr);
        p.Versao = QStringLiteral("4.00");
        p.PathNFe = arq.fileName();
        ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.join('\n').toStdString();
        // Just protNFe is compared as text; the builder's document as a whole is held to the
        // schema instead.
        EXPECT_EQ(nfeescrita::elemento(p.XML_prot, QStringLiteral("protNFe")),
                  nfeescrita::elemento(proc, QStringLiteral("protNFe")));
        EXPECT_TRUE(ssl->Validar(p.Gerador().ArquivoFormatoXML, schemaProc, erro)) << erro.toStdString();
    }
}
