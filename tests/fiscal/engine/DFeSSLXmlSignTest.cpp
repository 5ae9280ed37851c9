/*
 * Signs fiscal XML through the TDFeSSL facade and checks the result against the xmlsec1 tool,
 * against the facade's own verification and against exact texts. Most tests take a document from
 * nfe() or envEvento(), sign it with a facade from novoAssinador(), then verify it, alter it and
 * verify again. Failures are compared by message, so the Portuguese texts are part of the contract
 * under test. Other tests sign a document held as a tree, by reference or handed over, and expect
 * the text that signing its serialised form gives. The schema tests use the same facade for
 * validation and need no certificate.
 */
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/DFeSSLXmlSignLibXml2.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/xml/FiscXmlDocument.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPaths.h"
#include "simulacao/TestPki.h"
#include "simulacao/Xmlsec.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace {

using testsupport::mensagemDe;
using testsupport::TestPki;

// Must stay equal to the namespace written literally in nfe() and envEvento(): tests pass it to
// xmlsec1 joined to an element name, as in kNs + ":infNFe", and an element in another namespace
// would not match.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
// Identifies the sample document. The Id attribute is "NFe" followed by this key, so a signature
// made over nfe() refers to "#NFe" plus the same digits.
const QString kChave = QStringLiteral("35240511222333000181550010000000011000000019");

// Builds a small unsigned invoice. The extra content lands inside infNFe after emit, so it belongs
// to the signed element and changes the digest. The sample deliberately holds an escaped ampersand
// and the empty tag <IE/>, which signing writes back as <IE></IE>.
QString nfe(const QString& extraInf = QString())
{
    // The two-argument form of arg() fills %1 and %2 in one pass, so a percent sequence inside
    // extraInf is not taken for another placeholder.
    return QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\">"
                          "<ide><cUF>35</cUF><natOp>VENDA DE MERCADORIA</natOp></ide>"
                          "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA &amp; CIA</xNome><IE/></emit>%2"
                          "</infNFe></NFe>")
        .arg(kChave, extraInf);
}

// A cancellation event whose namespace is declared on the batch element, above the signed
// element's parent; an unused prefix too, which inclusive canonicalisation must carry along.
QString envEvento()
{
    // The placeholder CHAVE occurs twice and one replace fills both: the Id becomes "ID110111" +
    // key + "01", and chNFe holds the key alone. The match is case-sensitive, so the chNFe tag
    // itself is untouched.
    return QStringLiteral(
               "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" versao=\"1.00\">"
               "<idLote>1</idLote><evento versao=\"1.00\"><infEvento Id=\"ID110111CHAVE01\">"
               "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>CHAVE</chNFe>"
               "<dhEvento>2024-05-01T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
               "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
               "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt>"
               "<xJust>Cancelamento por erro na digitacao dos itens</xJust></detEvento>"
               "</infEvento></evento></envEvento>")
        .replace(QStringLiteral("CHAVE"), kChave);
}

// Gives the caller a facade of its own, ready to sign with the test certificate, using libxml2 for
// the XML work. Digest and canonicalisation steer signing; a verifying facade made with the
// defaults also accepts SHA-256 and exclusive signatures, because the check reads the algorithms
// from the document.
std::unique_ptr<TDFeSSL> novoAssinador(TSSLDgst dgst = dgstSHA1, TSSLC14NMode modo = cmC14N_1_0)
{
    auto s = testsupport::fachadaOpenSSL();
    s->SetSSLXmlSignLib(xsLibXml2);
    s->SetSSLDgst(dgst);
    s->SetSSLC14NMode(modo);
    return s;
}

using testsupport::rodarXmlsec;
using testsupport::Xmlsec;
using testsupport::xmlsecVerifica;

// Signatures are counted by passing "<Signature " with its trailing space. Without the space,
// <SignatureMethod and <SignatureValue would be counted as well, and a document with one signature
// would appear to hold several.
int contar(const QString& texto, const QString& sub)
{
    return texto.count(sub);
}

} // namespace

// Pins the signature template character by character, since the signer fills in its empty
// DigestValue, SignatureValue and X509Certificate later. A changed space or attribute order here
// would alter the signed bytes.
TEST(SignatureElement, TemplateText)
{
    // The identifier is passed bare and the template adds the "#": "NFe1" becomes URI="#NFe1".
    EXPECT_EQ(
        SignatureElement(QStringLiteral("NFe1"), true, QString(), dgstSHA1, QString(), cmC14N_1_0),
        QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                       "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
                       "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
                       "<Reference URI=\"#NFe1\"><Transforms>"
                       "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
                       "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
                       "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
                       "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
                       "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>"));
    // An empty identifier gives URI="", the reference to the whole document. The two extra
    // attributes are pasted in as given, so the caller supplies their leading space.
    const QString t = SignatureElement(QString(), true, QStringLiteral(" Id=\"sig1\""), dgstSHA256,
                                       QStringLiteral(" Id=\"val1\""), cmC14N_EXCLUSIVE);
    EXPECT_TRUE(t.startsWith(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"sig1\">")));
    EXPECT_TRUE(t.contains(QStringLiteral("<Reference URI=\"\">")));
    EXPECT_TRUE(t.contains(QStringLiteral("Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"")));
    EXPECT_TRUE(t.contains(QStringLiteral("Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"")));
    // The canonicalisation algorithm is named twice, once as CanonicalizationMethod for SignedInfo
    // and once as the second Transform of the reference. Both must follow the chosen mode.
    EXPECT_EQ(contar(t, QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#")), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("<SignatureValue Id=\"val1\"></SignatureValue>")));
    EXPECT_TRUE(SignatureElement(QString(), true, QString(), dgstSHA512, QString(), cmC14N_1_0)
                    .contains(QStringLiteral("xmldsig-more#rsa-sha512")));
    // Any other digest names SHA-1.
    EXPECT_TRUE(SignatureElement(QString(), true, QString(), dgstMD5, QString(), cmC14N_1_0)
                    .contains(QStringLiteral("xmldsig#rsa-sha1")));
}

// Covers the search for the identifier that goes into the reference: where the search starts,
// which attribute it looks for and what happens when the value is not properly quoted.
TEST(SignatureElement, EncontrarURI)
{
    struct Caso
    {
        // An empty doc searches from the start of the text and an empty attr means "Id". With doc
        // "c", the Id "x" of the earlier element b is skipped and "y" is found. A document without
        // the attribute yields an empty string, not an error.
        QString xml, doc, attr, esperado;
    } casos[] = {
        {nfe(), QStringLiteral("NFe"), QString(), QStringLiteral("NFe") + kChave},
        {nfe(), QString(), QString(), QStringLiteral("NFe") + kChave},
        {QStringLiteral("<a><b ID=\"x\"/><c Id=\"y\"/></a>"), QStringLiteral("a"), QStringLiteral("ID"),
         QStringLiteral("x")},
        {QStringLiteral("<a><b Id=\"x\"/><c Id=\"y\"/></a>"), QStringLiteral("c"), QString(), QStringLiteral("y")},
        {QStringLiteral("<a><b/></a>"), QStringLiteral("a"), QString(), QString()},
    };
    for (const Caso& c : casos) EXPECT_EQ(EncontrarURI(c.xml, c.doc, c.attr), c.esperado) << c.xml.toStdString();
    // Quoting errors are raised rather than returned. Id=x has no opening quote at all, while
    // Id="x/> opens one that is never closed, and each case has its own text.
    EXPECT_EQ(mensagemDe([] { EncontrarURI(QStringLiteral("<a Id=x/>")); }),
              QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    EXPECT_EQ(mensagemDe([] { EncontrarURI(QStringLiteral("<a Id=\"x/>")); }),
              QStringLiteral("Não encontrei inicio do URI: aspas final"));
}

// Reads the digest back from a SignatureMethod element, the reverse of what the template writes.
TEST(SignatureElement, GetSignDigestAlgorithm)
{
    EXPECT_EQ(TDFeSSLXmlSignClass::GetSignDigestAlgorithm(
                  QStringLiteral("<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />")),
              dgstSHA1);
    // The upper-case RSA-SHA256 must be recognised too, so the comparison ignores case.
    EXPECT_EQ(TDFeSSLXmlSignClass::GetSignDigestAlgorithm(
                  QStringLiteral("<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#RSA-SHA256\"/>")),
              dgstSHA256);
    // A text naming no signature method and a text naming an unsupported one are told apart: the
    // first says that nothing could be read, the second quotes the algorithm it found.
    EXPECT_EQ(mensagemDe([] { TDFeSSLXmlSignClass::GetSignDigestAlgorithm(QStringLiteral("<a/>")); }),
              QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    EXPECT_EQ(mensagemDe([] {
                  TDFeSSLXmlSignClass::GetSignDigestAlgorithm(
                      QStringLiteral("<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#dsa-sha1\"/>"));
              }),
              QStringLiteral("Digest Algorithm, \"dsa-sha1\" não suportado"));
}

// Our signatures, checked by xmlsec1 and by ourselves, for each digest and canonicalisation.
TEST(XmlSign, SignedNFeVerifiesWithXmlsecAndOurselves)
{
    // One combination of digest and canonicalisation to sign with. The list holds a sample of the
    // combinations, not the full product.
    struct Caso
    {
        TSSLDgst dgst;
        TSSLC14NMode modo;
    } casos[] = {{dgstSHA1, cmC14N_1_0},
                 {dgstSHA256, cmC14N_1_0},
                 {dgstSHA256, cmC14N_EXCLUSIVE},
                 {dgstSHA512, cmC14N_1_0},
                 // The template names SHA-1 for any other setting: the digests follow the template.
                 {dgstMD5, cmC14N_1_0}};
    for (const Caso& c : casos) {
        // A new facade for each case, so no setting or signed document from the previous case can
        // influence this one.
        auto s = novoAssinador(c.dgst, c.modo);
        // The second argument names the element that receives the signature as its last child, the
        // third the element whose content is digested. Here the signature goes into NFe, next to
        // infNFe and not inside it.
        const QString assinado = s->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        SCOPED_TRACE(assinado.toStdString());
        EXPECT_FALSE(assinado.contains(QLatin1Char('\n')));
        EXPECT_EQ(contar(assinado, QStringLiteral("<Signature ")), 1);
        EXPECT_TRUE(assinado.endsWith(QStringLiteral("</Signature></NFe>")));
        EXPECT_TRUE(assinado.contains(QStringLiteral("<IE></IE>"))); // empty elements as start and end tag
        EXPECT_TRUE(assinado.startsWith(QStringLiteral("<NFe ")));   // no declaration in, none out

        // Without a DTD, xmlsec1 does not know that Id is an identifier. It is told the namespace
        // and name of the element carrying it, otherwise the "#NFe..." reference would resolve to
        // nothing.
        const Xmlsec x = xmlsecVerifica(assinado, kNs + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();

        QString msg;
        TDadosCertificado signatario;
        // The empty arguments keep the defaults and are there to reach the last one, which
        // receives the data of the certificate found in the signature.
        EXPECT_TRUE(s->VerificarAssinatura(assinado, msg, QStringLiteral("infNFe"), {}, {}, {}, {}, &signatario))
            << msg.toStdString();
        // Success is reported with an empty message as well as with true.
        EXPECT_TRUE(msg.isEmpty());
        EXPECT_EQ(signatario.CNPJ(), TestPki::get().cnpj);
        EXPECT_TRUE(s->CertificadoLido()); // the check leaves the signing certificate loaded
    }
}

// Covers the opposite direction: xmlsec1 produces the signature and the facade has to accept it,
// so that a mistake shared by our signing and our checking cannot hide.
TEST(XmlSign, DocumentSignedByXmlsecVerifiesWithOurs)
{
    const TestPki& pki = TestPki::get();
    QTemporaryDir dir;
    // xmlsec1 takes the key and the certificate from files, so both are written as PEM and their
    // paths are joined by a comma in the command below.
    const QString chave = pki.escrever(QStringLiteral("xmlsec-chave.pem"), pki.cliente.keyPem);
    const QString cert = pki.escrever(QStringLiteral("xmlsec-cert.pem"), pki.cliente.certPem);
    for (TSSLDgst dgst : {dgstSHA1, dgstSHA256}) {
        // Template with the signature after infNFe, filled in by xmlsec1.
        QString modelo = nfe();
        // The template is inserted as a sibling after infNFe. The digest covers infNFe alone, so
        // filling in the signature does not change the content being digested.
        modelo.replace(QStringLiteral("</infNFe></NFe>"), QStringLiteral("</infNFe>") +
                                                              SignatureElement(QStringLiteral("NFe") + kChave, true,
                                                                               QString(), dgst, QString(), cmC14N_1_0) +
                                                              QStringLiteral("</NFe>"));
        const QString entrada = dir.path() + QStringLiteral("/modelo.xml");
        const QString saida = dir.path() + QStringLiteral("/assinado.xml");
        QFile f(entrada);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(modelo.toUtf8());
        // Closing flushes the template to disk. xmlsec1 runs as another process and would
        // otherwise risk reading an incomplete file.
        f.close();
        // The certificate is given along with the private key so that xmlsec1 can fill the
        // X509Certificate element, from which the facade later reads the signer.
        const Xmlsec x = rodarXmlsec({QStringLiteral("--sign"), QStringLiteral("--privkey-pem"),
                                      chave + QLatin1Char(',') + cert, QStringLiteral("--id-attr:Id"),
                                      kNs + QStringLiteral(":infNFe"), QStringLiteral("--output"), saida, entrada});
        // A fatal assertion, because without the output file the remaining steps would fail for
        // reasons unrelated to our verification.
        ASSERT_TRUE(x.ok) << x.saida.toStdString();
        QFile g(saida);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        const QString assinadoXmlsec = QString::fromUtf8(g.readAll());

        // This facade is set to SHA-1 in both rounds, yet in the second it must accept a SHA-256
        // signature. The algorithm comes from the document and not from the facade's setting.
        auto s = novoAssinador();
        QString msg;
        TDadosCertificado signatario;
        EXPECT_TRUE(s->VerificarAssinatura(assinadoXmlsec, msg, QStringLiteral("infNFe"), {}, {}, {}, {}, &signatario))
            << msg.toStdString() << "\n"
            << assinadoXmlsec.toStdString();
        // A filled serial number shows that the signer's certificate was read out of a signature
        // which the facade did not write itself.
        EXPECT_EQ(signatario.NumeroSerie().isEmpty(), false);

        // One changed byte of the signed content.
        QString alterado = assinadoXmlsec;
        // The replacement has the same length and still parses, so what gives it away is the
        // digest. The message names the altered element.
        alterado.replace(QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("VENDA DE MERCADORIB"));
        EXPECT_FALSE(s->VerificarAssinatura(alterado, msg, QStringLiteral("infNFe")));
        EXPECT_EQ(msg, QStringLiteral("DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"));
    }
}

// Goes through the ways a signed document can fail, from altered content to a text that is not
// XML. Each returns false with a message that tells the cause, and none is raised as an exception.
TEST(XmlSign, AlteredContentOrSignatureFails)
{
    auto s = novoAssinador();
    const QString assinado = s->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    QString msg;

    QString alterado = assinado;
    // Changing the content of infNFe makes its digest differ from the stored DigestValue, which is
    // reported ahead of any problem with the RSA value.
    alterado.replace(QStringLiteral("<cUF>35</cUF>"), QStringLiteral("<cUF>36</cUF>"));
    EXPECT_FALSE(s->VerificarAssinatura(alterado, msg, QStringLiteral("infNFe")));
    EXPECT_EQ(msg, QStringLiteral("DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"));

    // The digest still matches but SignedInfo was changed, or the RSA value itself: the
    // signature fails, with its text, with or without the signed element named.
    const QString rsaFalha = QStringLiteral("SignatureValue não confere. Assinatura de \"infNFe\" inválida");
    alterado = assinado;
    // Adding an attribute to Reference changes the canonical bytes of SignedInfo, which the RSA
    // value covers, while infNFe stays as it was. The digest therefore matches and the signature
    // does not.
    alterado.replace(QStringLiteral("<Reference URI="), QStringLiteral("<Reference Id=\"r\" URI="));
    EXPECT_FALSE(s->VerificarAssinatura(alterado, msg, QStringLiteral("infNFe")));
    EXPECT_EQ(msg, rsaFalha);
    {
        // 16 is the length of "<SignatureValue>", so a points at the first Base64 character.
        const int a = assinado.indexOf(QStringLiteral("<SignatureValue>")) + 16;
        alterado = assinado;
        // Swaps one character for another letter of the Base64 alphabet. Choosing B when the
        // character is already A guarantees a real change, and the value keeps its length.
        alterado[a + 10] = alterado[a + 10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        EXPECT_FALSE(s->VerificarAssinatura(alterado, msg));
        EXPECT_EQ(msg, rsaFalha);
        alterado = assinado;
        // An empty SignatureValue has to end in the ordinary mismatch message, not in a decoding
        // error.
        alterado.replace(a, assinado.indexOf(QStringLiteral("</SignatureValue>")) - a, QString());
        EXPECT_FALSE(s->VerificarAssinatura(alterado, msg, QStringLiteral("infNFe")));
        EXPECT_EQ(msg, rsaFalha);
    }
    alterado = assinado;
    // The pattern stops at the next "<", so the closing tag stays and the XML remains well formed.
    // With a certificate that cannot be read there is no key to check against, which has its own
    // message.
    alterado.replace(QRegularExpression(QStringLiteral("<X509Certificate>[^<]*")),
                     QStringLiteral("<X509Certificate>bm8="));
    EXPECT_FALSE(s->VerificarAssinatura(alterado, msg, QStringLiteral("infNFe")));
    EXPECT_EQ(msg, QStringLiteral("Erro: Certificado da Assinatura inválido"));

    // A reference naming no element of the document, or a signed element that is not there:
    // false with a text, nothing raised.
    alterado = assinado;
    // Only the reference is renamed, so "#Nada" plus the key matches no Id. No element is named in
    // the call, and the message quotes the reference as it stands.
    alterado.replace(QStringLiteral("URI=\"#NFe"), QStringLiteral("URI=\"#Nada"));
    EXPECT_FALSE(s->VerificarAssinatura(alterado, msg));
    EXPECT_EQ(
        msg,
        QStringLiteral("Erro: Nenhum elemento do XML corresponde à referência \"#Nada%1\" da Assinatura").arg(kChave));
    // The document here is intact. The failure comes from asking for an element that it does not
    // contain.
    EXPECT_FALSE(s->VerificarAssinatura(assinado, msg, QStringLiteral("infXYZ")));
    EXPECT_EQ(msg, QStringLiteral("Erro: Elemento \"infXYZ\" não encontrado no XML"));

    // A signature pointing at another element than the one checked.
    alterado = assinado;
    // Now the element's Id is renamed and the reference keeps the old one. infNFe exists and a
    // signature exists, but they no longer belong together. The exact text is left open and must
    // just not be empty.
    alterado.replace(QStringLiteral("Id=\"NFe"), QStringLiteral("Id=\"XNFe"));
    EXPECT_FALSE(s->VerificarAssinatura(alterado, msg, QStringLiteral("infNFe")));
    EXPECT_FALSE(msg.isEmpty());

    // An unsigned document fails for lack of a signature, and a text that does not parse fails
    // with the parser's message appended after the arrow.
    EXPECT_FALSE(s->VerificarAssinatura(nfe(), msg, QStringLiteral("infNFe")));
    EXPECT_EQ(msg, QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
    EXPECT_FALSE(s->VerificarAssinatura(QStringLiteral("<a>"), msg, QStringLiteral("infNFe")));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> ")))
        << msg.toStdString();
}

// Signing a document that already carries a signature must replace it. A second Signature beside
// the first would leave it unclear which one applies.
TEST(XmlSign, SigningTwiceLeavesOneSignature)
{
    auto s = novoAssinador();
    const QString uma = s->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString duas = s->Assinar(uma, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_EQ(contar(duas, QStringLiteral("<Signature ")), 1);
    EXPECT_TRUE(duas.endsWith(QStringLiteral("</Signature></NFe>")));
    QString msg;
    EXPECT_TRUE(s->VerificarAssinatura(duas, msg, QStringLiteral("infNFe"))) << msg.toStdString();
    // The outside check matters here, because leftovers of the removed signature could disturb the
    // document in a way our own check might overlook.
    EXPECT_TRUE(xmlsecVerifica(duas, kNs + QStringLiteral(":infNFe")).ok);
}

namespace {

// Base64 broken into lines of 64 characters, as other signers write it.
QString quebrarLinhas(QString assinado, const QString& tag)
{
    // Matches the start tag without attributes, and expects the element to be present in the text.
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const int a = assinado.indexOf(abre) + abre.size();
    const int b = assinado.indexOf(QStringLiteral("</") + tag, a);
    QString valor = assinado.mid(a, b - a), quebrado;
    // Each piece is preceded by a line break and a last one is added after the loop. A value of
    // 130 characters gives pieces of 64, 64 and 2, hence four line breaks.
    for (int i = 0; i < valor.size(); i += 64) quebrado += QLatin1Char('\n') + valor.mid(i, 64);
    return assinado.replace(a, b - a, quebrado + QLatin1Char('\n'));
}

} // namespace

// Signing refuses content with line breaks, but breaks inside an old signature must not trigger
// that refusal, because the old signature is dropped and replaced.
TEST(XmlSign, ResigningOverLineWrappedBase64)
{
    auto s = novoAssinador();
    QString antigo = s->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // SignatureValue and X509Certificate both lie outside SignedInfo and infNFe, so wrapping them
    // changes nothing that is digested or signed, and the wrapped document still verifies.
    antigo = quebrarLinhas(quebrarLinhas(antigo, QStringLiteral("SignatureValue")), QStringLiteral("X509Certificate"));
    ASSERT_TRUE(antigo.contains(QLatin1Char('\n')));
    QString msg;
    EXPECT_TRUE(s->VerificarAssinatura(antigo, msg, QStringLiteral("infNFe"))) << msg.toStdString();

    const QString novo = s->Assinar(antigo, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_FALSE(novo.contains(QLatin1Char('\n')));
    EXPECT_EQ(contar(novo, QStringLiteral("<Signature ")), 1);
    EXPECT_TRUE(s->VerificarAssinatura(novo, msg, QStringLiteral("infNFe"))) << msg.toStdString();
    EXPECT_TRUE(xmlsecVerifica(novo, kNs + QStringLiteral(":infNFe")).ok);
}

// An authorised document: the NFe with its signature, then the protocol signed by the authority.
TEST(XmlSign, ProcessedDocumentWithDefaults)
{
    // Three facades take separate roles, issuer, authority and verifier, so the verifier has no
    // earlier signing of this document to draw on.
    auto emitente = novoAssinador();
    const QString assinada = emitente->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString proc =
        QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") + assinada +
        QStringLiteral(
            "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000001\"><tpAmb>2</tpAmb>"
            "<chNFe>%1</chNFe><nProt>135240000000001</nProt><cStat>100</cStat></infProt></protNFe></nfeProc>")
            .arg(kChave);
    auto autoridade = novoAssinador();
    // A different certificate for the protocol makes it possible to tell from the signer's data
    // which of the two signatures was checked.
    autoridade->SetDadosPFX(TestPki::get().clienteCpfPfx);
    // Signing the protocol must leave the signature already present inside NFe alone. Only a
    // former signature of the same parent element is replaced, hence the count of two.
    const QString comProtocolo = autoridade->Assinar(proc, QStringLiteral("protNFe"), QStringLiteral("infProt"));
    ASSERT_EQ(contar(comProtocolo, QStringLiteral("<Signature ")), 2);

    auto verificador = novoAssinador();
    QString msg;
    TDadosCertificado signatario;
    // With no element named, the check settles on the invoice's signature even though the document
    // holds two.
    EXPECT_TRUE(verificador->VerificarAssinatura(comProtocolo, msg, {}, {}, {}, {}, {}, &signatario))
        << msg.toStdString();
    EXPECT_EQ(signatario.CNPJ(), TestPki::get().cnpj); // the issuer's signature, not the protocol's
    EXPECT_TRUE(verificador->VerificarAssinatura(comProtocolo, msg, QStringLiteral("infNFe"))) << msg.toStdString();
    EXPECT_TRUE(verificador->VerificarAssinatura(comProtocolo, msg, QStringLiteral("infProt"))) << msg.toStdString();

    QString alterado = comProtocolo;
    // The altered text lies in infNFe, outside infProt. The invoice's check fails and the
    // protocol's still succeeds, since each digest covers its own element.
    alterado.replace(QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("VENDA DE SERVICO"));
    EXPECT_FALSE(verificador->VerificarAssinatura(alterado, msg));
    EXPECT_EQ(msg, QStringLiteral("DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"));
    EXPECT_TRUE(verificador->VerificarAssinatura(alterado, msg, QStringLiteral("infProt"))) << msg.toStdString();
}

// Checking someone else's signature leaves the facade's own certificate and key in place: the
// next signature needs no new read of the PFX.
TEST(XmlSign, VerifyingKeepsTheSigningKey)
{
    const TestPki& pki = TestPki::get();
    QTemporaryDir dir;
    const QString arquivo = dir.path() + QStringLiteral("/empresa.pfx");
    {
        // The inner scope closes the file, so the content is complete on disk before the facade
        // opens it by path.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pki.clientePfx);
    }
    // Set up by hand rather than through novoAssinador(), because the test depends on the
    // certificate coming from a file that can be deleted.
    TDFeSSL s;
    s.SetSSLCryptLib(cryOpenSSL);
    s.SetSSLXmlSignLib(xsLibXml2);
    s.SetArquivoPFX(arquivo);
    s.SetSenha(pki.senha);
    const QString minha = s.Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString serie = s.CertNumeroSerie();
    // From here on, a second read of the PFX would fail. The later signing can succeed only with
    // the key that is already loaded.
    ASSERT_TRUE(QFile::remove(arquivo));

    auto outro = novoAssinador();
    outro->SetDadosPFX(pki.clienteCpfPfx);
    const QString alheia = outro->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    QString msg;
    TDadosCertificado signatario;
    EXPECT_TRUE(s.VerificarAssinatura(alheia, msg, QStringLiteral("infNFe"), {}, {}, {}, {}, &signatario))
        << msg.toStdString();
    // The signer reported is the other party, while the two checks that follow show that the
    // facade still describes its own certificate.
    EXPECT_NE(signatario.NumeroSerie(), serie);
    EXPECT_TRUE(s.CertificadoLido());
    EXPECT_EQ(s.CertNumeroSerie(), serie);
    // The RSA signature used here is deterministic: the same key over the same document gives the
    // same value. Equal text therefore shows that the same key signed.
    EXPECT_EQ(s.Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe")), minha);
}

// One facade checking documents of two signers in turn: each check reads the certificate of its
// own document (the one read last is kept for the next check, never for another certificate), and
// a document carrying the other signer's certificate fails.
TEST(XmlSign, ChecksInTurnUseEachDocumentsOwnCertificate)
{
    const TestPki& pki = TestPki::get();
    auto a = novoAssinador();
    // Another shop: a key of its own under the same root.
    testsupport::PkiCertSpec outra;
    outra.subject = {{"C", "BR"}, {"O", "ICP-Brasil"}, {"CN", "OUTRA LOJA LTDA:99888777000166"}};
    outra.icpCnpj = "99888777000166";
    auto b = novoAssinador();
    // The bundle is protected with pki.senha because only the PFX bytes are exchanged on the
    // facade, whose password stays as it was.
    b->SetDadosPFX(testsupport::makePfx(testsupport::makeCertificate(outra, &pki.ca), pki.senha, false, {pki.ca}));
    const QString deA = a->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString deB = b->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    auto certificadoDe = [](const QString& xml) {
        // 17 is the length of "<X509Certificate>", so the slice holds the Base64 text between the
        // tags.
        const int i = xml.indexOf(QStringLiteral("<X509Certificate>")) + 17;
        return xml.mid(i, xml.indexOf(QStringLiteral("</X509Certificate>")) - i);
    };
    // Preconditions of the test: with equal certificates or serial numbers, the comparisons below
    // would pass without proving anything.
    ASSERT_NE(certificadoDe(deA), certificadoDe(deB));
    ASSERT_NE(a->CertNumeroSerie(), b->CertNumeroSerie());
    QString trocado = deA;
    // A's document now carries B's certificate. The digest still matches, as the certificate is
    // not part of what is signed, but the RSA value was made with A's key and fails under B's.
    trocado.replace(certificadoDe(deA), certificadoDe(deB));

    auto verificador = novoAssinador();
    // The sequence per round is A, B, A and then the mixed document, which carries B's
    // certificate. The certificate changes at each step, also from one round to the next, so a
    // kept certificate used for the wrong document would show up.
    for (int volta = 0; volta < 2; ++volta) {
        for (const QString* doc : {&deA, &deB, &deA}) {
            QString msg;
            TDadosCertificado signatario;
            EXPECT_TRUE(verificador->VerificarAssinatura(*doc, msg, QStringLiteral("infNFe"), {}, {}, {}, {},
                                                         &signatario))
                << msg.toStdString();
            // The pointer tells which document is being checked, and with it the facade whose
            // serial number is expected.
            EXPECT_EQ(signatario.NumeroSerie(), (doc == &deB ? b : a)->CertNumeroSerie()) << volta;
        }
        QString msg;
        EXPECT_FALSE(verificador->VerificarAssinatura(trocado, msg, QStringLiteral("infNFe")));
        EXPECT_TRUE(msg.startsWith(QStringLiteral("SignatureValue não confere"))) << msg.toStdString();
    }
}

// A document built in memory signs as its text does, without the text being read back; what the
// facade signed last is not mistaken for another text.
TEST(XmlSign, DocumentInMemorySignsAsItsText)
{
    // Has no Id anywhere, so it is signed as a whole with both element names left empty.
    const QString semNs = QStringLiteral("<Lote xmlns=\"urn:lote\"><item>1</item><vazio/></Lote>");
    for (TSSLC14NMode modo : {cmC14N_1_0, cmC14N_EXCLUSIVE}) {
        auto s = novoAssinador(dgstSHA256, modo);
        auto verificador = novoAssinador();
        struct Caso
        {
            // doc is the element that receives the signature and inf the one that is signed.
            QString xml, doc, inf;
        } casos[] = {{nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe")},
                     {envEvento(), QStringLiteral("evento"), QStringLiteral("infEvento")},
                     {semNs, QString(), QString()}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.xml.toStdString());
            // Runs with the compact options a writer uses and with the defaults, which add a
            // declaration and indentation. The options matter because they decide what text the
            // document stands for.
            for (int opcoes :
                 {FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags, TFiscXmlDocument::DefaultSaveOptions}) {
                TFiscXmlDocument d;
                d.LoadFromXml(c.xml.toUtf8());
                d.SetSaveOptions(opcoes);
                // Passing the document by reference leaves it intact, which the next line relies
                // on when it serialises the same document for comparison.
                const QString pelaArvore = s->Assinar(d, c.doc, c.inf);
                EXPECT_EQ(pelaArvore, s->Assinar(QString::fromUtf8(d.Xml()), c.doc, c.inf));
                QString msg;
                // Checked by the second facade, which has not signed anything, so the outcome
                // rests on the text.
                EXPECT_TRUE(verificador->VerificarAssinatura(pelaArvore, msg, c.inf)) << msg.toStdString();
            }
        }
        // Built element by element.
        TFiscXmlDocument d(QStringLiteral("NFe"), kNs);
        d.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
        TFiscXmlNode* inf = d.Root()->AddChild(QStringLiteral("infNFe"));
        inf->SetAttribute(QStringLiteral("Id"), QStringLiteral("NFe") + kChave);
        inf->SetAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
        // SetContent takes plain text. The ampersand and the angle brackets are escaped on writing
        // and must not be escaped by the caller.
        inf->AddChild(QStringLiteral("xNome"))->SetContent(QStringLiteral("EMPRESA & CIA <LTDA>"));
        inf->AddChild(QStringLiteral("IE"));
        const QString assinado = s->Assinar(d, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        EXPECT_EQ(assinado, s->Assinar(QString::fromUtf8(d.Xml()), QStringLiteral("NFe"), QStringLiteral("infNFe")));
        EXPECT_TRUE(xmlsecVerifica(assinado, kNs + QStringLiteral(":infNFe")).ok) << assinado.toStdString();

        // The same facade checks and validates another text than the one it just signed.
        QString msg;
        QString alterado = assinado;
        alterado.replace(QStringLiteral("EMPRESA"), QStringLiteral("EMPRESB"));
        // The altered text comes first, right after signing. If the facade answered from the tree
        // of the last signing without comparing texts, this check would wrongly succeed.
        EXPECT_FALSE(s->VerificarAssinatura(alterado, msg, QStringLiteral("infNFe")));
        EXPECT_TRUE(s->VerificarAssinatura(assinado, msg, QStringLiteral("infNFe"))) << msg.toStdString();
    }
}

namespace {

// The NF-e of nfe(), built element by element as a writer builds it (the root declares the
// namespace, the elements below have none of their own).
void montarNFe(TFiscXmlDocument& d)
{
    // SetRoot makes the function usable on a new document and equally on one whose tree was handed
    // over, which is how the tests below call it twice on the same object.
    d.SetRoot(d.CreateElement(QStringLiteral("NFe"), kNs));
    TFiscXmlNode* inf = d.Root()->AddChild(QStringLiteral("infNFe"));
    // versao goes before Id as in nfe(). Later tests compare the signed texts character by
    // character, so the order of attributes and children has to match that string.
    inf->SetAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    inf->SetAttribute(QStringLiteral("Id"), QStringLiteral("NFe") + kChave);
    TFiscXmlNode* ide = inf->AddChild(QStringLiteral("ide"));
    ide->AddChild(QStringLiteral("cUF"))->SetContent(QStringLiteral("35"));
    ide->AddChild(QStringLiteral("natOp"))->SetContent(QStringLiteral("VENDA DE MERCADORIA"));
    TFiscXmlNode* emitente = inf->AddChild(QStringLiteral("emit"));
    emitente->AddChild(QStringLiteral("CNPJ"))->SetContent(QStringLiteral("11222333000181"));
    emitente->AddChild(QStringLiteral("xNome"))->SetContent(QStringLiteral("EMPRESA & CIA"));
    // Left without content on purpose, to stand for the <IE/> of the text form.
    emitente->AddChild(QStringLiteral("IE"));
}

} // namespace

// A document handed over to the signer signs as the same document signed from a copy and from
// its text. It is left without root, with its save options, and a writer builds the next
// document in it; the tree the facade keeps for checking the signed text is apart from that.
TEST(XmlSign, DocumentHandedOverSignsAsTheCopy)
{
    const int opcoesEscritor = FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags;
    for (TSSLC14NMode modo : {cmC14N_1_0, cmC14N_EXCLUSIVE}) {
        SCOPED_TRACE(int(modo));
        auto s = novoAssinador(dgstSHA256, modo);
        // signed before, its Base64 wrapped in lines: the old signature goes, its breaks with it
        const QString assinadoAntes = quebrarLinhas(s->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe")),
                                                    QStringLiteral("SignatureValue"));
        // Parsed documents, in the tree path and (declaration, indentation) in the text path.
        struct Caso
        {
            // Same meaning as in the previous test: the signature's parent and the signed element.
            QString xml, doc, inf;
        } casos[] = {{nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe")},
                     {assinadoAntes, QStringLiteral("NFe"), QStringLiteral("infNFe")},
                     {envEvento(), QStringLiteral("evento"), QStringLiteral("infEvento")},
                     {QStringLiteral("<Lote xmlns=\"urn:lote\"><item>1</item><vazio/></Lote>"), QString(), QString()}};
        for (const Caso& c : casos)
            for (int opcoes : {opcoesEscritor, TFiscXmlDocument::DefaultSaveOptions}) {
                SCOPED_TRACE(c.xml.toStdString() + " / " + std::to_string(opcoes));
                TFiscXmlDocument d;
                d.LoadFromXml(c.xml.toUtf8());
                d.SetSaveOptions(opcoes);
                // Signed by reference first, because after the move the document has no content
                // left to compare with.
                const QString esperado = s->Assinar(d, c.doc, c.inf);
                EXPECT_EQ(contar(esperado, QStringLiteral("<Signature ")), 1);
                EXPECT_EQ(s->Assinar(std::move(d), c.doc, c.inf), esperado);
                // The state after a hand-over is defined: no root, options unchanged. The object
                // may be used again, which the writer's sequence further down depends on.
                EXPECT_EQ(d.Root(), nullptr);
                EXPECT_EQ(d.SaveOptions(), opcoes);
            }

        // The writer's way: built, handed over, built again in the same document, handed over again.
        TFiscXmlDocument d;
        d.SetSaveOptions(opcoesEscritor);
        montarNFe(d);
        const QString pelaCopia = s->Assinar(d, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        // Serialising d here also shows that signing by reference did not put a signature into the
        // caller's document.
        EXPECT_EQ(pelaCopia, s->Assinar(QString::fromUtf8(d.Xml()), QStringLiteral("NFe"), QStringLiteral("infNFe")));
        // a detached node still held when the tree goes is emptied, not left pointing into it
        std::unique_ptr<TFiscXmlNode> solto = d.CreateElement(QStringLiteral("solto"));
        solto->AddChild(QStringLiteral("filho"));
        const QString cedido = s->Assinar(std::move(d), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        EXPECT_EQ(cedido, pelaCopia);
        EXPECT_EQ(d.Root(), nullptr);
        EXPECT_EQ(d.SaveOptions(), opcoesEscritor);
        // Released after the tree it was created from has gone. In this order, a node still
        // pointing into that tree would touch freed memory.
        solto.reset();
        const Xmlsec x = xmlsecVerifica(cedido, kNs + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();

        montarNFe(d);
        // the facade checks the text it signed last on the tree it kept, untouched by the new build
        d.Root()->AddChild(QStringLiteral("depois"));
        QString msg;
        EXPECT_TRUE(s->VerificarAssinatura(cedido, msg, QStringLiteral("infNFe"))) << msg.toStdString();
        // Takes the extra element out again, so the rebuilt document equals the first and must
        // give the same signed text.
        d.Root()->Childrens().Remove(d.Root()->Childrens().Find(QStringLiteral("depois")));
        EXPECT_EQ(s->Assinar(std::move(d), QStringLiteral("NFe"), QStringLiteral("infNFe")), pelaCopia);
        EXPECT_EQ(d.Root(), nullptr);
    }
}

// A hand-over that fails leaves the document without root all the same, and the facade signs
// the next document; with a handler the document's text goes to it.
TEST(XmlSign, DocumentHandedOverWhenSigningFails)
{
    // One facade serves the whole test, since part of the claim is that a failed signing does not
    // disturb the next one.
    auto s = novoAssinador();
    const QString quebra = QStringLiteral("Conteúdo do XML com quebra de linha (CR/LF) não pode ser assinado");
    struct Caso
    {
        // An empty xml stands for a document without root. inf and erro are the element asked for
        // and the message expected.
        QString xml, inf, erro;
    } casos[] = {{QString(), QStringLiteral("infNFe"), QStringLiteral("Erro: Falha ao localizar o nó Raiz")},
                 {nfe(), QStringLiteral("infXYZ"), QStringLiteral("Erro: Falha ao localizar o nó de Assinatura")},
                 {nfe(QStringLiteral("<infCpl>linha 1&#10;linha 2</infCpl>")), QStringLiteral("infNFe"), quebra}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.erro.toStdString());
        TFiscXmlDocument d;
        d.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
        if (!c.xml.isEmpty()) d.LoadFromXml(c.xml.toUtf8());
        // The error surfaces as an exception, and the document has nevertheless lost its tree. A
        // caller that wants to retry must build the document again.
        EXPECT_EQ(mensagemDe([&] { s->Assinar(std::move(d), QStringLiteral("NFe"), c.inf); }), c.erro);
        EXPECT_EQ(d.Root(), nullptr);
        montarNFe(d);
        const QString assinado = s->Assinar(std::move(d), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        // Compared with signing the text form, which proves that neither the facade nor the reused
        // document kept anything from the failure.
        EXPECT_EQ(assinado, s->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe")));
    }

    QString recebido;
    // The handler receives the text by reference and what it leaves there becomes the result. No
    // signature is added by the facade, as the exact comparison below shows. The remaining
    // arguments are not needed here.
    s->AntesDeAssinar = [&](QString& xml, const QString&, const QString&, const QString&, const QString&,
                            const QString&) {
        recebido = xml;
        xml = QStringLiteral("<assinado/>");
    };
    TFiscXmlDocument d;
    d.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
    montarNFe(d);
    EXPECT_EQ(s->Assinar(std::move(d), QStringLiteral("NFe"), QStringLiteral("infNFe")), QStringLiteral("<assinado/>"));
    // The handler sees the document as its save options write it, with <IE></IE> in place of
    // <IE/>. Trimming removes white space around the text, such as a final line break.
    EXPECT_EQ(recebido.trimmed(), nfe().replace(QStringLiteral("<IE/>"), QStringLiteral("<IE></IE>")));
    EXPECT_EQ(d.Root(), nullptr);
}

// Canonical forms that need care: attributes out of order with characters to escape, text with
// &, < and >, CDATA, comments, prefixed and redeclared namespaces, a default namespace taken back
// (xmlns=""), a prefix declared above the signed element. Checked by xmlsec1 and by ourselves,
// in both canonicalisations.
TEST(XmlSign, CanonicalFormsOfHarderContent)
{
    // Canonical order puts attributes without namespace first, sorted by name. Id, z, b, a become
    // Id, a, b, z, and x:q="1" r="2" becomes r before x:q. The prefix nao is unused: the inclusive
    // form carries it into the signed element, the exclusive form leaves it out.
    const QString xml =
        QStringLiteral("<lote xmlns=\"urn:lote\" xmlns:x=\"urn:x\" xmlns:nao=\"urn:nao-usado\"><doc>"
                       "<inf Id=\"A1\" z=\"&quot;a&amp;b&lt;c&gt;\" b=\"t&#9;u\" a=\"1\">"
                       "<t>x &amp; y &lt; z &gt; w</t><![CDATA[<cdata & mais>]]><!-- comentario -->"
                       "<x:p x:q=\"1\" r=\"2\">prefixado</x:p><x:p xmlns:x=\"urn:x\">redeclarado</x:p>"
                       "<outro xmlns=\"urn:outro\"><interno/></outro><semNs xmlns=\"\"><filho>v</filho></semNs>"
                       "<vazio></vazio><acentos>São João ç</acentos></inf></doc></lote>");
    QString semAtributoPrefixado = xml;
    // The second variant has no prefixed attribute, so the document is tried with and without an
    // attribute whose namespace takes part in the sorting.
    semAtributoPrefixado.replace(QStringLiteral(" x:q=\"1\""), QString());
    for (const QString& entrada : {xml, semAtributoPrefixado})
        for (TSSLC14NMode modo : {cmC14N_1_0, cmC14N_EXCLUSIVE}) {
            auto s = novoAssinador(dgstSHA256, modo);
            const QString assinado = s->Assinar(entrada, QStringLiteral("doc"), QStringLiteral("inf"));
            // inf has no declaration of its own and inherits urn:lote from the root, so that is
            // the namespace xmlsec1 has to be given.
            const Xmlsec x = xmlsecVerifica(assinado, QStringLiteral("urn:lote:inf"));
            EXPECT_TRUE(x.ok) << x.saida.toStdString() << "\n" << assinado.toStdString();
            QString msg;
            // A fresh facade with the default settings, so neither the signer's settings nor
            // anything it kept can help the check along.
            EXPECT_TRUE(novoAssinador()->VerificarAssinatura(assinado, msg, QStringLiteral("inf")))
                << msg.toStdString();
            QString alterado = assinado;
            // A tab given as &#9; survives attribute normalisation and is written as a character
            // reference in the canonical form. A plain space is another value, so the digest must
            // differ.
            alterado.replace(QStringLiteral("b=\"t&#9;u\""), QStringLiteral("b=\"t u\""));
            EXPECT_FALSE(novoAssinador()->VerificarAssinatura(alterado, msg, QStringLiteral("inf")));
        }
}

// One construct at a time inside the signed element, each of which the canonical form writes
// otherwise than the document's text (or alike): the signature holds for xmlsec1 and for us,
// whether the document is signed from its text or handed over as a tree.
TEST(XmlSign, EachConstructAloneInTheSignedElement)
{
    // Some of the differences at stake: z, b, m is sorted to b, m, z; a CDATA section becomes
    // escaped text; ">" stays bare in an attribute but is &gt; in text; <vazio/> becomes a start
    // and an end tag. A single construct per document makes a failure point to its cause.
    const QStringList conteudos = {
        QStringLiteral("<a z=\"1\" b=\"2\" m=\"3\">atributos fora de ordem</a>"),
        QStringLiteral("<a b=\"1\" z=\"2\">atributos em ordem</a>"),
        QStringLiteral("<a v=\"x&gt;y\">maior que em atributo</a>"),
        QStringLiteral("<a v=\"x&#9;y\">tabulação em atributo</a>"),
        QStringLiteral("<a v=\"&amp;&lt;&quot;'\">escapes em atributo</a>"),
        QStringLiteral("<a>x &amp; y &lt; z &gt; w \"'</a>"),
        QStringLiteral("<a>São João € 😀</a>"),
        QStringLiteral("<a v=\"São\">atributo além do ASCII</a>"),
        QStringLiteral("<a><![CDATA[<cdata & mais>]]></a>"),
        QStringLiteral("<outro xmlns=\"urn:outro\"><b>outro namespace</b></outro>"),
        QStringLiteral("<x:p xmlns:x=\"urn:x\">prefixado</x:p>"),
        QStringLiteral("<vazio></vazio><vazio/>"),
        QStringLiteral("<a>\t tab e espaços </a>"),
    };
    for (TSSLC14NMode modo : {cmC14N_1_0, cmC14N_EXCLUSIVE}) {
        // The same facade signs the whole list in turn, so state left from one document would show
        // in the next.
        auto s = novoAssinador(dgstSHA256, modo);
        for (const QString& conteudo : conteudos) {
            SCOPED_TRACE(conteudo.toStdString() + " / " + std::to_string(int(modo)));
            const QString xml = nfe(conteudo);
            const QString assinado = s->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
            const Xmlsec x = xmlsecVerifica(assinado, kNs + QStringLiteral(":infNFe"));
            EXPECT_TRUE(x.ok) << x.saida.toStdString() << "\n" << assinado.toStdString();
            QString msg;
            EXPECT_TRUE(novoAssinador()->VerificarAssinatura(assinado, msg, QStringLiteral("infNFe")))
                << msg.toStdString();
            TFiscXmlDocument d;
            d.LoadFromXml(xml.toUtf8());
            d.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
            // Equality with the text signed above lets the hand-over share the xmlsec1 check
            // already made, without running the tool again.
            EXPECT_EQ(s->Assinar(std::move(d), QStringLiteral("NFe"), QStringLiteral("infNFe")), assinado);
        }
    }
}

// The signed text is what libxml2's writer gives for the signed tree, byte for byte, whatever
// the content: escapes in text and attributes, CDATA (empty too), prefixes, a default namespace
// taken back, text beyond ASCII, and the content the direct writer leaves to libxml2 (comments,
// attribute values beyond ASCII, a CDATA section split around "]]>").
TEST(XmlSign, SignedTextIsTheTreeAsLibxml2WritesIt)
{
    // The placeholder sits at the end of inf, so each extra is part of the signed content. It is
    // filled before the result goes into the outer text, which has a %1 of its own.
    const QString corpo =
        QStringLiteral("<inf Id=\"A1\" z=\"&quot;a&amp;b&lt;c&gt;'\" b=\"t&#9;u\" a=\"\">"
                       "<t>x &amp; y &lt; z &gt; w \"aspas\" 'apóstrofo'</t><![CDATA[<cdata & mais>]]><![CDATA[]]>"
                       "<x:p x:q=\"1\" r=\"2\">prefixado</x:p><x:p xmlns:x=\"urn:x\">redeclarado</x:p>"
                       "<outro xmlns=\"urn:outro\"><interno/></outro><semNs xmlns=\"\"><filho>v</filho></semNs>"
                       "<vazio></vazio><acentos>São João ç € 😀</acentos>%1</inf>");
    // The namespace name contains an escaped ampersand, which has to be escaped again when the
    // declaration is written. It also differs from the urn:x redeclared inside the body, so the
    // same prefix stands for two namespaces.
    const QString xml = QStringLiteral("<lote xmlns=\"urn:lote\" xmlns:x=\"urn:x?a=1&amp;b=2\"><doc>%1</doc></lote>");
    // The last entry is two CDATA sections, the first holding a]] and the second >b. Together they
    // read a]]>b, which cannot stand inside a single section.
    const QStringList extras = {QString(), QStringLiteral("<!-- comentario -->"), QStringLiteral("<e n=\"São\"/>"),
                                QStringLiteral("<![CDATA[a]]]]><![CDATA[>b]]>")};
    auto s = novoAssinador();
    for (const QString& extra : extras) {
        SCOPED_TRACE(extra.toStdString());
        const QString assinado = s->Assinar(xml.arg(corpo.arg(extra)), QStringLiteral("doc"), QStringLiteral("inf"));
        TFiscXmlDocument d;
        d.LoadFromXml(assinado.toUtf8());
        d.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
        QByteArray esperado = d.Xml();
        // The writer adds line breaks that the signed text does not have. Signing refuses content
        // with line breaks, so removing them here drops nothing that belongs to the document.
        esperado.removeIf([](char c) { return c == '\n'; });
        EXPECT_EQ(assinado, QString::fromUtf8(esperado));
    }
    // and the writer's own kind of tree, built element by element
    TFiscXmlDocument d(QStringLiteral("NFe"), kNs);
    d.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
    TFiscXmlNode* inf = d.Root()->AddChild(QStringLiteral("infNFe"));
    inf->SetAttribute(QStringLiteral("Id"), QStringLiteral("NFe") + kChave);
    inf->AddChild(QStringLiteral("xNome"))->SetContent(QStringLiteral("EMPRESA & CIA <LTDA> \"Ação\""));
    // Content given in the form of a CDATA section must come out as that section, with its
    // ampersand bare, and not as escaped text.
    inf->AddChild(QStringLiteral("qrCode"))->SetContent(QStringLiteral("<![CDATA[https://x?p=1&q=2]]>"));
    inf->AddChild(QStringLiteral("IE"));
    const QString assinado = s->Assinar(d, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    TFiscXmlDocument lido;
    lido.LoadFromXml(assinado.toUtf8());
    lido.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
    QByteArray esperado = lido.Xml();
    esperado.removeIf([](char c) { return c == '\n'; });
    EXPECT_EQ(assinado, QString::fromUtf8(esperado));
    EXPECT_TRUE(assinado.contains(QStringLiteral("<qrCode><![CDATA[https://x?p=1&q=2]]></qrCode>")));
}

// One facade signing document after document: each signature names its own element, whether
// the identifier is plain or holds other characters.
TEST(XmlSign, EachDocumentSignedInTurnNamesItsOwnElement)
{
    auto s = novoAssinador();
    const QString outraChave = QStringLiteral("35240511222333000181550010000000021000000024");
    QString doc = nfe();
    // The order inside the braces counts. Initialisers are evaluated from left to right, so the
    // first entry copies doc with the original key before replace() changes it in place and yields
    // the second.
    const QString xmls[] = {doc, doc.replace(kChave, outraChave),
                            QStringLiteral("<lote xmlns=\"urn:lote\"><inf Id=\"Ação 1\"><a>1</a></inf></lote>"), nfe()};
    const QString uris[] = {QStringLiteral("#NFe") + kChave, QStringLiteral("#NFe") + outraChave,
                            QStringLiteral("#Ação 1"), QStringLiteral("#NFe") + kChave};
    // The last document repeats the first after two others, so a reference kept from an earlier
    // signing would be noticed in either direction.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool lote = i == 2;
        const QString assinado = s->Assinar(xmls[i], lote ? QStringLiteral("lote") : QStringLiteral("NFe"),
                                            lote ? QStringLiteral("inf") : QStringLiteral("infNFe"));
        // The closing quote is part of the pattern, so the reference must end exactly there and
        // not merely begin with the expected text.
        EXPECT_TRUE(assinado.contains(QStringLiteral("<Reference URI=\"") + uris[i] + QLatin1Char('"')))
            << assinado.toStdString();
        QString msg;
        EXPECT_TRUE(novoAssinador()->VerificarAssinatura(assinado, msg,
                                                         lote ? QStringLiteral("inf") : QStringLiteral("infNFe")))
            << msg.toStdString();
        if (!lote) {
            // Run for the invoices alone, because the namespace and element name passed here do
            // not fit the lote document.
            EXPECT_TRUE(xmlsecVerifica(assinado, kNs + QStringLiteral(":infNFe")).ok) << assinado.toStdString();
        }
    }
}

// The signed element inherits its namespace from envEvento, two levels up. The digest has to
// include that inherited declaration even though infEvento does not show it.
TEST(XmlSign, EventWithNamespaceOnAnAncestor)
{
    for (TSSLC14NMode modo : {cmC14N_1_0, cmC14N_EXCLUSIVE}) {
        auto s = novoAssinador(dgstSHA1, modo);
        const QString assinado = s->Assinar(envEvento(), QStringLiteral("evento"), QStringLiteral("infEvento"));
        // The signature must follow infEvento directly and stay inside evento, not at the end of
        // the batch.
        EXPECT_TRUE(assinado.contains(QStringLiteral("</infEvento><Signature ")));
        EXPECT_TRUE(assinado.endsWith(QStringLiteral("</Signature></evento></envEvento>")));
        QString msg;
        EXPECT_TRUE(s->VerificarAssinatura(assinado, msg, QStringLiteral("infEvento"))) << msg.toStdString();
        const Xmlsec x = xmlsecVerifica(assinado, kNs + QStringLiteral(":infEvento"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();

        // The signed batch is valid for the official event schema.
        if (modo == cmC14N_1_0) {
            // Done for inclusive canonicalisation alone. The whole batch is validated, signature
            // included, so its position and structure are checked along with the event.
            EXPECT_TRUE(
                s->Validar(assinado, testsupport::schemasDir() + QStringLiteral("/nfe/envEvento_v1.00.xsd"), msg))
                << msg.toStdString();
        }
    }
}

// With no element to refer to, the reference is empty and the digest covers the document from its
// root, less the signature itself, which the enveloped-signature transform takes out.
TEST(XmlSign, WithoutIdTheWholeDocumentIsSigned)
{
    auto s = novoAssinador();
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Lote xmlns=\"urn:lote\"><item>1</item></Lote>");
    const QString assinado = s->Assinar(xml, QString(), QString());
    EXPECT_TRUE(assinado.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Lote")));
    EXPECT_TRUE(assinado.contains(QStringLiteral("<Reference URI=\"\">")));
    EXPECT_TRUE(assinado.endsWith(QStringLiteral("</Signature></Lote>")));
    QString msg;
    EXPECT_TRUE(s->VerificarAssinatura(assinado, msg)) << msg.toStdString();
    // No identifier attribute has to be announced, since an empty reference needs none to be
    // resolved.
    const Xmlsec x = xmlsecVerifica(assinado, QString());
    EXPECT_TRUE(x.ok) << x.saida.toStdString();
    QString alterado = assinado;
    alterado.replace(QStringLiteral("<item>1</item>"), QStringLiteral("<item>2</item>"));
    EXPECT_FALSE(s->VerificarAssinatura(alterado, msg));
}

TEST(XmlSign, DeclarationsAreKept)
{
    auto s = novoAssinador();
    // The lower-case spelling must come back as it was written. A declaration generated anew could
    // change its case and with it the text the caller supplied.
    const QString minusculo = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    EXPECT_TRUE(s->Assinar(minusculo + nfe(), QStringLiteral("NFe"), QStringLiteral("infNFe"))
                    .startsWith(minusculo + QStringLiteral("<NFe")));
    // Another declared encoding: the text was already decoded, so it goes out without declaration.
    const QString latin = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    const QString r = s->Assinar(latin + nfe(QStringLiteral("<infAdic>São Paulo</infAdic>")), QStringLiteral("NFe"),
                                 QStringLiteral("infNFe"));
    EXPECT_TRUE(r.startsWith(QStringLiteral("<NFe "))) << r.left(80).toStdString();
    // The accented text must survive, which shows that the characters were taken from the decoded
    // string and not read again as ISO-8859-1.
    EXPECT_TRUE(r.contains(QStringLiteral("São Paulo")));
    QString msg;
    EXPECT_TRUE(s->VerificarAssinatura(r, msg, QStringLiteral("infNFe"))) << msg.toStdString();
}

TEST(XmlSign, LineBreaks)
{
    auto s = novoAssinador();
    // Formatting between tags goes away before the digest: the result verifies.
    QString formatado = nfe();
    // Every place where one tag follows another gets a break and an indent. Texts with content,
    // such as natOp, are not touched, so the breaks are pure formatting.
    formatado.replace(QStringLiteral("><"), QStringLiteral(">\r\n  <"));
    const QString assinado = s->Assinar(formatado, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_FALSE(assinado.contains(QLatin1Char('\n')));
    QString msg;
    EXPECT_TRUE(s->VerificarAssinatura(assinado, msg, QStringLiteral("infNFe"))) << msg.toStdString();
    EXPECT_TRUE(xmlsecVerifica(assinado, kNs + QStringLiteral(":infNFe")).ok);

    // A line break inside content would be stripped after the digest: refused.
    const QString esperado = QStringLiteral("Conteúdo do XML com quebra de linha (CR/LF) não pode ser assinado");
    // Covers a literal break in text, the same break as a character reference, and a carriage
    // return in an attribute. The references count because they become real line breaks once
    // parsed.
    for (const QString& extra :
         {QStringLiteral("<infCpl>linha 1\nlinha 2</infCpl>"), QStringLiteral("<infCpl>linha 1&#10;linha 2</infCpl>"),
          QStringLiteral("<infCpl a=\"x&#13;y\">z</infCpl>")}) {
        EXPECT_EQ(mensagemDe([&] { s->Assinar(nfe(extra), QStringLiteral("NFe"), QStringLiteral("infNFe")); }),
                  esperado)
            << extra.toStdString();
    }
}

// Unlike verification, which returns false, signing raises its errors, so the messages are caught
// here.
TEST(XmlSign, SigningErrors)
{
    auto s = novoAssinador();
    EXPECT_TRUE(mensagemDe([&] {
                    s->Assinar(QStringLiteral("<NFe><infNFe Id=\"a\">"), QStringLiteral("NFe"),
                               QStringLiteral("infNFe"));
                }).startsWith(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> ")));
    // The two missing names have different messages: an unknown element to be signed is reported
    // by the signer, an unknown parent by the search for the element.
    EXPECT_EQ(mensagemDe([&] { s->Assinar(nfe(), QStringLiteral("NFe"), QStringLiteral("infXYZ")); }),
              QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
    EXPECT_EQ(mensagemDe([&] { s->Assinar(nfe(), QStringLiteral("nada"), QStringLiteral("infNFe")); }),
              QStringLiteral("Nenhum elemento encontrado"));
    // Outside XML with a DOCTYPE is not parsed at all.
    const QString comDoctype = QStringLiteral("<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") +
                               nfe(QStringLiteral("<a>&x;</a>"));
    const QString m = mensagemDe([&] { s->Assinar(comDoctype, QStringLiteral("NFe"), QStringLiteral("infNFe")); });
    EXPECT_TRUE(m.contains(QStringLiteral("DOCTYPE"))) << m.toStdString();
    QString msg;
    EXPECT_FALSE(s->VerificarAssinatura(comDoctype, msg, QStringLiteral("infNFe")));
    // "root:" is text that the referenced file would contribute. Its absence shows that the
    // message carries nothing of the file.
    EXPECT_FALSE(msg.contains(QStringLiteral("root:")));
}

// --- schema validation -----------------------------------------------------------------------

TEST(XmlSchema, ValidarWithTheOfficialSchemas)
{
    // No crypto library and no certificate are set, as validation needs the XML library alone.
    TDFeSSL s;
    s.SetSSLXmlSignLib(xsLibXml2);
    const QString xsd = testsupport::schemasDir() + QStringLiteral("/nfe/consStatServ_v4.00.xsd");
    const QString valido = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                          "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    // Starts with leftover text to show that a successful validation clears the message.
    QString msg = QStringLiteral("lixo");
    EXPECT_TRUE(s.Validar(valido, xsd, msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());

    QString invalido = valido;
    invalido.replace(QStringLiteral("<cUF>35</cUF>"), QStringLiteral("<cUF>35</cUF><extra/>"));
    // The message gives the line, the path of the element, the libxml2 error code and then its
    // text, so the offending element can be located.
    EXPECT_FALSE(s.Validar(invalido, xsd, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Linha 1, elemento /consStatServ/extra: 1871 - Element "
                                              "'{http://www.portalfiscal.inf.br/nfe}extra'")))
        << msg.toStdString();

    // Every error of the run, one line each with its line and element.
    const QString tresErros =
        QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">\n"
                       "<tpAmb>9</tpAmb>\n<cUF>AB</cUF>\n<xServ>PARAR</xServ>\n</consStatServ>");
    EXPECT_FALSE(s.Validar(tresErros, xsd, msg));
    const QStringList linhas = msg.split(QStringLiteral("\r\n"));
    // Stops here if the number of lines differs, since the list is then indexed.
    ASSERT_EQ(linhas.size(), 3) << msg.toStdString();
    // Just the first digits of the error code are compared. The position and the element are what
    // this part is about.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Linha 2, elemento /consStatServ/tpAmb: 18"))) << msg.toStdString();
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Linha 3, elemento /consStatServ/cUF: 18"))) << msg.toStdString();
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("Linha 4, elemento /consStatServ/xServ: 18"))) << msg.toStdString();
    EXPECT_TRUE(linhas[2].contains(QStringLiteral("PARAR"))) << msg.toStdString();

    // XML that does not parse is a result of the validation: false with a message and no
    // exception.
    EXPECT_FALSE(s.Validar(QStringLiteral("<consStatServ"), xsd, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> ")))
        << msg.toStdString();

    // A schema file that does not exist is treated differently and raises an exception with the
    // path in its text. The result is discarded because the call is not expected to return.
    EXPECT_EQ(mensagemDe([&] {
                  (void)s.Validar(valido, testsupport::schemasDir() + QStringLiteral("/nfe/naoexiste_v9.99.xsd"), msg);
              }),
              QStringLiteral("Arquivo \r\n") + testsupport::schemasDir() +
                  QStringLiteral("/nfe/naoexiste_v9.99.xsd\r\nNão encontrado"));
}

TEST(XmlSchema, BrokenSchemaAndConcurrentUse)
{
    QTemporaryDir dir;
    const QString ruim = dir.path() + QStringLiteral("/ruim.xsd");
    {
        QFile f(ruim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The schema is well-formed XML but refers to a type that is not defined, so loading
        // succeeds and compiling fails. That yields false with a message, in contrast to the
        // missing file.
        f.write(
            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\" type=\"naoExiste\"/></xs:schema>");
    }
    TDFeSSL s;
    s.SetSSLXmlSignLib(xsLibXml2);
    QString msg;
    EXPECT_FALSE(s.Validar(QStringLiteral("<a/>"), ruim, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro: Schema inválido --> "))) << msg.toStdString();

    // The compiled schema is shared by threads validating at once.
    const QString xsd = testsupport::schemasDir() + QStringLiteral("/nfe/consStatServ_v4.00.xsd");
    // Atomic because three threads may count a mismatch at the same time. It also lets the
    // assertion be made once, after they have finished.
    std::atomic<int> erros{0};
    // Every thread has its own facade and its own message, leaving the compiled schema as what
    // they share. The argument says which outcome the thread expects from its twenty validations.
    auto trabalho = [&](bool valido) {
        TDFeSSL t;
        t.SetSSLXmlSignLib(xsLibXml2);
        for (int i = 0; i < 20; ++i) {
            QString m;
            const QString xml =
                QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                               "<tpAmb>%1</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>")
                    .arg(valido ? 1 : 7);
            // tpAmb 1 is accepted by the schema and 7 is not. A mismatch means that a thread got a
            // result belonging to another document, or that the shared schema was disturbed.
            if (t.Validar(xml, xsd, m) != valido) ++erros;
        }
    };
    // Two threads with valid documents and one with invalid ones make 60 validations that overlap
    // with opposite outcomes.
    std::thread a(trabalho, true), b(trabalho, false), c(trabalho, true);
    // The threads hold references to xsd and erros, so they must be joined before the counter is
    // read and before the locals go out of scope.
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(erros.load(), 0);
}
