#include "fiscal/engine/DFeSSL.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A schema with what a validation context keeps state for: a content model, facets, an identity
// constraint (a unique key over the children, as the NF-e's item numbers) and an attribute.
const char* const kSchema =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:t\" targetNamespace=\"urn:t\" "
    "elementFormDefault=\"qualified\">"
    "<xs:element name=\"r\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"nome\"><xs:simpleType><xs:restriction base=\"xs:string\">"
    "<xs:pattern value=\"[!-ÿ]{1}[ -ÿ]*[!-ÿ]{1}|[!-ÿ]{1}\"/></xs:restriction></xs:simpleType></xs:element>"
    "<xs:element name=\"item\" maxOccurs=\"5\"><xs:complexType><xs:simpleContent><xs:extension base=\"xs:decimal\">"
    "<xs:attribute name=\"n\" type=\"xs:int\" use=\"required\"/></xs:extension></xs:simpleContent></xs:complexType>"
    "</xs:element></xs:sequence></xs:complexType>"
    "<xs:unique name=\"pk_n\"><xs:selector xpath=\"./*\"/><xs:field xpath=\"@n\"/></xs:unique>"
    "</xs:element></xs:schema>";

struct Resultado
{
    bool valido = false;
    QString msg;
    bool operator==(const Resultado&) const = default;
};

Resultado validar(const QString& xml, const QString& xsd)
{
    TDFeSSL s;
    s.SetSSLXmlSignLib(xsLibXml2);
    Resultado r;
    r.valido = s.Validar(xml, xsd, r.msg);
    return r;
}

// Validar in a thread of its own: a validation context that never saw another document.
Resultado validarSozinho(const QString& xml, const QString& xsd)
{
    Resultado r;
    std::thread t([&] { r = validar(xml, xsd); });
    t.join();
    return r;
}

// Documents validated one after another in one thread (which keeps its validation context) give
// what each gives alone: after errors of every kind, after an unfinished run, and across a switch of
// schema and back.
TEST(XmlSchema, DocumentAfterDocumentEachAsIfAlone)
{
    QTemporaryDir dir;
    const QString xsd = dir.path() + QStringLiteral("/t.xsd");
    {
        QFile f(xsd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSchema);
    }
    const QString outro = testsupport::schemasDir() + QStringLiteral("/nfe/consStatServ_v4.00.xsd");
    auto doc = [](const QString& nome, const QString& itens) {
        return QStringLiteral("<r xmlns=\"urn:t\">\n<nome>%1</nome>\n%2\n</r>").arg(nome, itens);
    };
    const QString valido =
        doc(QStringLiteral("Ana Maria"), QStringLiteral("<item n=\"1\">1.5</item><item n=\"2\">2</item>"));
    struct Caso
    {
        QString xml, xsd;
        bool valido;
    } casos[] = {
        {valido, xsd, true},
        {doc(QStringLiteral("Ana "), QStringLiteral("<item n=\"1\">1</item>")), xsd, false}, // pattern
        {doc(QStringLiteral("Ana"), QStringLiteral("<item n=\"1\">1</item><item n=\"1\">2</item>")), xsd,
         false},                                                                                    // duplicate key
        {doc(QStringLiteral("Ana"), QStringLiteral("<item n=\"x\">y</item><extra/>")), xsd, false}, // types, structure
        {doc(QStringLiteral("Ana"),
             QStringLiteral("<item n=\"1\">1</item><item n=\"2\">2</item><item n=\"3\">3</item>"
                            "<item n=\"4\">4</item><item n=\"5\">5</item><item n=\"6\">6</item>")),
         xsd, false},                                                                              // too many
        {QStringLiteral("<r xmlns=\"urn:t\"><nome>Ana</nome><item n=\"1\">1</item>"), xsd, false}, // not parsed
        {QStringLiteral("<r xmlns=\"urn:t\"><nome>Ana</nome><item>1</item><item n=\"1\">2</item></r>"), xsd,
         false}, // no key
        {valido, xsd, true},
        {QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                        "<tpAmb>9</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"),
         outro, false},
        {doc(QStringLiteral("Ana"), QStringLiteral("<item n=\"7\">1</item><item n=\"7\">1</item>")), xsd, false},
        {valido, xsd, true},
    };
    std::vector<Resultado> sozinhos;
    for (const Caso& c : casos) {
        sozinhos.push_back(validarSozinho(c.xml, c.xsd));
        ASSERT_EQ(sozinhos.back().valido, c.valido) << c.xml.toStdString() << "\n" << sozinhos.back().msg.toStdString();
    }
    for (int volta = 0; volta < 2; ++volta)
        for (size_t i = 0; i < std::size(casos); ++i) {
            SCOPED_TRACE(casos[i].xml.toStdString());
            const Resultado r = validar(casos[i].xml, casos[i].xsd);
            EXPECT_EQ(r.valido, sozinhos[i].valido);
            EXPECT_EQ(r.msg, sozinhos[i].msg);
        }
}

} // namespace
