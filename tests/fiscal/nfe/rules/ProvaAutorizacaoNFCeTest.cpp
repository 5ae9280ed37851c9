/*
 * Checks when an answer of the tax authority proves that a signed document was authorised, and
 * what processed document is built from the two. Small builders make the protocol, the answer
 * around it and the signed document, and each case bends one part. The proof needs a protocol in
 * the authority's namespace with the document's own key and digest, an authorising code and a
 * protocol number. MontarNfeProc must return empty without that proof, and its output is also
 * compared with a separate, slower construction written in the test.
 */
#include "fiscal/nfe/rules/ProvaAutorizacaoNFCe.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

using namespace uProvaAutorizacaoNFCe;

namespace {

// This key is the one in documento(). kOutraChave stands for another document of the same issuer,
// with a different number.
const QString kChave = QStringLiteral("35260112345678000195650010000001231000001234");
const QString kOutraChave = QStringLiteral("35260112345678000195650010000001241000005678");
// documento() and the proving protocol both carry this value, so they match by construction; the
// cases that must fail put another text in the protocol.
const QString kDigest = QStringLiteral("q1w2e3r4t5y6u7i8o9p0AsDfGhJ=");

// protNFe declares no namespace of its own and takes the one of the element around it, so changing
// the namespace in retEnvi() makes the protocol foreign as well. An empty nProt leaves the element
// in place without a value.
QString protocolo(const QString& chave, const QString& digest, int cStat = 100,
                  const QString& nProt = QStringLiteral("135260000000001"))
{
    return QStringLiteral(
               "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_LOCAL</verAplic><chNFe>%1</chNFe>"
               "<dhRecbto>2026-12-18T10:00:00-03:00</dhRecbto><nProt>%4</nProt><digVal>%2</digVal><cStat>%3</cStat>"
               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        .arg(chave, digest)
        .arg(cStat)
        .arg(nProt);
}

// The 104 here is the status of the batch. It is kept apart from the protocol's cStat so that a
// reader confusing the two would fail. Both texts are filled in by a single arg call, so nothing
// inside corpo is taken for a placeholder.
QString retEnvi(const QString& corpo, const QString& ns = kNamespaceNFe)
{
    return QStringLiteral(
               "<retEnviNFe versao=\"4.00\" xmlns=\"%1\"><tpAmb>2</tpAmb><cStat>104</cStat><xMotivo>Lote processado</xMotivo>%2"
               "</retEnviNFe>")
        .arg(ns, corpo);
}

// The signed document starts with an XML declaration, which must not reappear inside the processed
// one. The key stands in the Id after the "NFe" prefix and again in the signature's reference.
QString documento()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" "
               "versao=\"4.00\"><ide><nNF>123</nNF></ide></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
               "<SignedInfo><Reference URI=\"#NFe%1\"><DigestValue>%2</DigestValue></Reference></SignedInfo>"
               "<SignatureValue>abc</SignatureValue></Signature></NFe>")
        .arg(kChave, kDigest);
}

} // namespace

// What each answer proves about the document of kChave signed with kDigest.
TEST(NFCeProvaAutorizacao, SoProtocoloDaChaveEDoDigestNoNamespaceDaAutoridade)
{
    const QString certo = retEnvi(protocolo(kChave, kDigest));
    const QString completo = certo;
    // The three flags build on each other: only a readable answer can be the authority's, and only
    // the authority's can prove anything.
    struct Caso
    {
        const char* nome;
        QString resposta;
        bool legivel;
        bool daAutoridade;
        bool comprova;
    };
    // Several rows are readable and from the authority but still prove nothing: another key or
    // digest, a bare 100 without a protocol, a denial, a missing number, or a protocol in a
    // foreign namespace inside a genuine root. The prefixed row must pass, because the namespace
    // counts and not the way the tags are written. The answer cut at 60% contains no closing root
    // tag, so it is unreadable whatever came before the cut.
    const Caso casos[] = {
        {"protocolo desta chave e digest", certo, true, true, true},
        {"com prefixo do namespace da autoridade",
         QStringLiteral(
             "<n:retEnviNFe xmlns:n=\"%1\" versao=\"4.00\"><n:cStat>104</n:cStat><n:protNFe versao=\"4.00\"><n:infProt>"
             "<n:chNFe>%2</n:chNFe><n:nProt>135260000000001</n:nProt><n:digVal>%3</n:digVal><n:cStat>100</n:cStat>"
             "</n:infProt></n:protNFe></n:retEnviNFe>")
             .arg(kNamespaceNFe, kChave, kDigest),
         true, true, true},
        {"150 fora de prazo", retEnvi(protocolo(kChave, kDigest, 150)), true, true, true},
        {"protocolo de outra chave", retEnvi(protocolo(kOutraChave, kDigest)), true, true, false},
        {"outro digest", retEnvi(protocolo(kChave, QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="))), true, true, false},
        {"100 sem protocolo",
         QStringLiteral(
             "<retEnviNFe versao=\"4.00\" xmlns=\"%1\"><cStat>100</cStat><xMotivo>Autorizado</xMotivo></retEnviNFe>")
             .arg(kNamespaceNFe),
         true, true, false},
        {"namespace estrangeiro",
         retEnvi(protocolo(kChave, kDigest), QStringLiteral("http://www.portalfiscal.inf.br/nfe/falso")), true, false,
         false},
        {"protocolo estrangeiro dentro da resposta",
         retEnvi(
             protocolo(kChave, kDigest)
                 .replace(QStringLiteral("<protNFe versao"), QStringLiteral("<protNFe xmlns=\"urn:outro\" versao"))),
         true, true, false},
        {"denegada", retEnvi(protocolo(kChave, kDigest, 302)), true, true, false},
        {"sem numero de protocolo", retEnvi(protocolo(kChave, kDigest, 100, QString())), true, true, false},
        {"cortada em 60%", completo.left(completo.size() * 6 / 10), false, false, false},
        {"texto qualquer", QStringLiteral("Service Unavailable"), false, false, false},
        {"vazia", QString(), false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TRespostaLida r = LerResposta(c.resposta);
        EXPECT_EQ(r.Legivel, c.legivel);
        EXPECT_EQ(r.DaAutoridade, c.daAutoridade);
        EXPECT_EQ(AutorizacaoComprovada(c.resposta, kChave, kDigest), c.comprova);
        // The processed document exists exactly when the answer proves the authorisation.
        EXPECT_EQ(!MontarNfeProc(documento(), c.resposta).isEmpty(), c.comprova);
    }
}

TEST(NFCeProvaAutorizacao, DocumentoProcessadoLevaODocumentoAssinadoIntactoEOProtocolo)
{
    // The other key's protocol comes first, so taking the first one of the batch would give the
    // wrong document.
    const QString resposta = retEnvi(protocolo(kOutraChave, QStringLiteral("x")) + protocolo(kChave, kDigest));
    const QString proc = MontarNfeProc(documento(), resposta);
    ASSERT_FALSE(proc.isEmpty());
    const QString doc = documento();
    // The signed element must be found character by character, since rewriting it could break the
    // signature. The comparison starts at "<NFe" to leave out the XML declaration, which may stand
    // only at the start of a file.
    EXPECT_TRUE(proc.contains(doc.mid(doc.indexOf(QLatin1String("<NFe")))));
    // The protocol of this key (not the other one of the batch), readable again as the authority's.
    const TRespostaLida lida = LerResposta(proc);
    ASSERT_TRUE(lida.DaAutoridade);
    EXPECT_EQ(lida.Raiz, QStringLiteral("nfeProc"));
    // Fatal on a wrong size, because the checks below index the first protocol.
    ASSERT_EQ(lida.Protocolos.size(), 1u);
    EXPECT_EQ(lida.Protocolos[0].Chave, kChave);
    EXPECT_EQ(lida.Protocolos[0].Protocolo, QStringLiteral("135260000000001"));
    EXPECT_EQ(ChaveDoDocumento(proc), kChave);
    EXPECT_EQ(DigestDoDocumento(proc), kDigest);
}

namespace {

// The processed document as a second, separate pass over the answer writes it: the first protNFe
// of the authority under the root that names the key in a chNFe, written again without prefixes
// (elements of other namespaces in their own, attributes without a namespace, every text).
QString nfeProcDeDuasLeituras(const QString& xmlAssinado, const QString& resposta)
{
    // Key and digest come from the signed document itself, never from the answer. Without proof
    // the function stops here, so the loop below only has to find the protocol and does not judge
    // it again.
    const QString chave = ChaveDoDocumento(xmlAssinado);
    if (!AutorizacaoComprovada(resposta, chave, DigestDoDocumento(xmlAssinado))) return {};
    QXmlStreamReader x(resposta);
    // Counts open elements: the root is 1, so a protNFe that counts must open at 2. One nested
    // deeper is passed over.
    int profundidade = 0;
    QString protocolo;
    while (!x.atEnd() && protocolo.isEmpty()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::EndElement) --profundidade;
        if (t != QXmlStreamReader::StartElement) continue;
        // The increment stands first in the condition so that it runs for each start tag,
        // including those skipped by the name or namespace test; the end tags above would
        // otherwise unbalance the count.
        if (++profundidade != 2 || x.name() != QLatin1String("protNFe") || x.namespaceUri() != kNamespaceNFe) continue;
        QString saida;
        QXmlStreamWriter w(&saida);
        bool daChave = false;
        QString campo;
        int nivel = 0;
        // The first round handles the protNFe start tag on which the reader already stands,
        // without reading on. Later rounds read the next token until nivel is back at 0, which
        // happens at the closing tag of protNFe.
        for (bool primeiro = true; primeiro || (nivel > 0 && !x.atEnd()); primeiro = false) {
            const QXmlStreamReader::TokenType k = primeiro ? QXmlStreamReader::StartElement : x.readNext();
            if (k == QXmlStreamReader::StartElement) {
                ++nivel;
                // An element of the authority is written bare and falls under the default
                // namespace of nfeProc. For any other namespace the writer adds a declaration, so
                // the element keeps its meaning.
                if (x.namespaceUri() == kNamespaceNFe)
                    w.writeStartElement(x.name().toString());
                else
                    w.writeStartElement(x.namespaceUri().toString(), x.name().toString());
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.namespaceUri().isEmpty()) w.writeAttribute(a.name().toString(), a.value().toString());
                campo = x.name().toString();
            } else if (k == QXmlStreamReader::Characters) {
                // campo is the element opened last and is cleared at each end tag, so blanks
                // between elements are not compared with the key.
                if (campo == QLatin1String("chNFe") && x.text().trimmed() == chave) daChave = true;
                // The writer escapes the text again, so a CDATA section holding a<b comes out as
                // ordinary escaped text. Comments match no branch and are dropped.
                w.writeCharacters(x.text().toString());
            } else if (k == QXmlStreamReader::EndElement) {
                --nivel;
                w.writeEndElement();
                campo.clear();
            }
        }
        // The inner loop has consumed the closing tag of protNFe, so the outer count never sees
        // it. Without this step the second protNFe of a batch would open at 3 instead of 2 and be
        // missed.
        --profundidade;
        // If the key did not match, protocolo stays empty and the outer loop goes on to the next
        // protNFe.
        if (daChave) protocolo = saida;
    }
    // The signed document is cut out as text and not parsed and written again, which keeps it byte
    // for byte. The 6 added to b below is the length of the closing tag "</NFe>".
    const qsizetype a = xmlAssinado.indexOf(QLatin1String("<NFe"));
    const qsizetype b = xmlAssinado.indexOf(QLatin1String("</NFe>"), a);
    if (protocolo.isEmpty()) return {};
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"") + kNamespaceNFe +
           QStringLiteral("\">") + xmlAssinado.mid(a, b + 6 - a) + protocolo + QStringLiteral("</nfeProc>");
}

} // namespace

// The answer is read once for the proof and the protocol the processed document carries: the
// document built is the one a separate pass over the answer gives, byte for byte, whatever shape
// the authority's protocol comes in.
TEST(NFCeProvaAutorizacao, DocumentoProcessadoDeUmaLeituraIgualAoDeDuasLeituras)
{
    const QString certo = protocolo(kChave, kDigest);
    struct Caso
    {
        const char* nome;
        QString resposta;
        QString trecho; // what the protocol written again must hold
    };
    // Each row changes the form of the protocol and not what it proves: blanks, prefixes, foreign
    // elements and attributes, entities, CDATA, a comment, an empty element, and the key in second
    // place. trecho is a piece that must survive the rewriting, so that two outputs sharing the
    // same loss would not pass.
    const Caso casos[] = {
        {"simples", retEnvi(certo), QStringLiteral("<chNFe>") + kChave + QStringLiteral("</chNFe>")},
        {"com Id e espacos",
         retEnvi(QString(certo).replace(QStringLiteral("<infProt>"), QStringLiteral("\n  <infProt Id=\"ID135\">\n  "))),
         QStringLiteral("<infProt Id=\"ID135\">")},
        {"prefixado",
         QStringLiteral(
             "<n:retEnviNFe xmlns:n=\"%1\" versao=\"4.00\"><n:cStat>104</n:cStat><n:protNFe versao=\"4.00\"><n:infProt>"
             "<n:chNFe>%2</n:chNFe><n:nProt>135260000000001</n:nProt><n:digVal>%3</n:digVal><n:cStat>100</n:cStat>"
             "</n:infProt></n:protNFe></n:retEnviNFe>")
             .arg(kNamespaceNFe, kChave, kDigest),
         QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>")},
        {"elemento e atributo de outro namespace",
         retEnvi(QString(certo)
                     .replace(QStringLiteral("<protNFe versao=\"4.00\">"),
                              QStringLiteral("<protNFe xmlns:o=\"urn:o\" o:extra=\"1\" versao=\"4.00\">"))
                     .replace(QStringLiteral("</infProt>"), QStringLiteral("<o:nota>x &amp; y</o:nota></infProt>"))),
         QStringLiteral("x &amp; y")},
        {"texto com entidades e CDATA",
         retEnvi(QString(certo).replace(QStringLiteral("Autorizado o uso da NF-e"),
                                        QStringLiteral("Uso &lt;autorizado&gt; <![CDATA[a<b]]> \"ok\""))),
         QStringLiteral("&lt;autorizado&gt;")},
        {"comentario e vazio",
         retEnvi(QString(certo).replace(QStringLiteral("<tpAmb>2</tpAmb>"),
                                        QStringLiteral("<!-- c --><tpAmb>2</tpAmb><cMsg/>"))),
         QStringLiteral("<cMsg/>")},
        {"lote: a chave no segundo", retEnvi(protocolo(kOutraChave, kDigest) + certo), kChave},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString esperado = nfeProcDeDuasLeituras(documento(), c.resposta);
        // Two empty strings would compare equal below, so a case that proves nothing has to stop
        // here.
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_EQ(MontarNfeProc(documento(), c.resposta), esperado);
        // The overload for an answer already read must give the same bytes as the one that reads
        // the text itself.
        EXPECT_EQ(MontarNfeProc(documento(), LerResposta(c.resposta)), esperado);
        EXPECT_TRUE(esperado.contains(c.trecho)) << qPrintable(esperado);
    }
    // A protocol of the key with another digest before the one that proves it: the document
    // carries the protocol that proves it.
    const QString proc = MontarNfeProc(
        documento(), retEnvi(protocolo(kChave, QStringLiteral("errado="), 100, QStringLiteral("1")) + certo));
    // Kept outside the table because nfeProcDeDuasLeituras takes the first protocol that names the
    // key, which here is the one with the wrong digest. MontarNfeProc has to match key and digest
    // together on the same protocol.
    EXPECT_TRUE(proc.contains(QStringLiteral("<digVal>") + kDigest + QStringLiteral("</digVal>"))) << qPrintable(proc);
    EXPECT_FALSE(proc.contains(QStringLiteral("errado=")));
    EXPECT_EQ(LerResposta(proc).Protocolos.size(), 1u);
    // An answer that proves nothing builds nothing, read once or not.
    const QString outra = retEnvi(protocolo(kOutraChave, kDigest));
    EXPECT_TRUE(MontarNfeProc(documento(), LerResposta(outra)).isEmpty());
    // A default-made result, from no answer at all, must behave like an answer without proof.
    EXPECT_TRUE(MontarNfeProc(documento(), TRespostaLida()).isEmpty());
}
