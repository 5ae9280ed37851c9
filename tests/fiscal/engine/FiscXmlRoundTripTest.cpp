/*
 * Writes an order as XML, validates the file with xmllint against the schemas embedded here, and
 * reads it back to compare it with the source record. TPedidoWriter and TPedidoReader are the two
 * halves, built on the shared writer and reader bases, and they must agree with kXsd on names,
 * order and formats. The writer needs its Pedido to stay alive and collects problems as alerts
 * while it still builds the document. The reader needs CarregarArquivo before LerXml. Separate
 * tests cover a broken order, and the decoding of legacy files and streams.
 */
#include "common/base/Currency.h"
#include "fiscal/engine/FiscXmlReader.h"
#include "fiscal/engine/FiscXmlWriter.h"
#include "simulacao/Xmlsec.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A small document kind written and read with the bases, checked against a schema of its own.
namespace {

using T = TFiscTipoCampo;
// Must equal the targetNamespace in kXsd; with another value the schema would not recognise the
// root element.
const QString kNs = QStringLiteral("urn:fisc:teste:pedido");

struct Item
{
    int nItem = 0;
    QString xProd;
    Currency qCom;
    double vUnit = 0;
    bool brinde = false;
};

struct Pedido
{
    QString cnpjcpf;
    QString xNome;
    QDateTime dhEmi;
    QDate dVenc;
    QString obs;
    std::vector<Item> itens;
    TSignature assinatura;
};

// Adds one switch to the common options. CreateOptions of the writer must return this type,
// because the typed Opcoes() casts to it without a check.
class TPedidoWriterOptions : public TFiscXmlWriterOptions
{
public:
    bool GerarObs = true;
};

class TPedidoWriter : public TFiscXmlWriter
{
public:
    // Keeps a reference and no copy: the Pedido must outlive the writer, and changes made to it
    // before GerarXml are seen.
    explicit TPedidoWriter(const Pedido& p) : m_p(p) {}
    TPedidoWriterOptions& Opcoes() { return static_cast<TPedidoWriterOptions&>(TFiscXmlWriter::Opcoes()); }

    // Builds the tree in the order of the schema's sequences; moving a call would make the file
    // invalid even though the same elements are present. The result tells whether the run was free
    // of alerts, not whether a document exists.
    bool GerarXml() override
    {
        // The list belongs to the writer and grows with each alert, so without this a second run
        // would report the problems of the first and return false.
        ListaDeAlertas.clear();
        auto root = CreateElement(QStringLiteral("pedido"), kNs);
        root->SetAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
        TFiscXmlNode* ide = root->AddChild(QStringLiteral("ide"));
        // Two field ids are passed because the helper itself chooses between a CNPJ and a CPF
        // element; the schema has the same choice at this place.
        ide->AppendChild(AddNodeCNPJCPF(QStringLiteral("P02"), QStringLiteral("P03"), m_p.cnpjcpf));
        ide->AppendChild(AddNode(T::tcStr, QStringLiteral("P04"), QStringLiteral("xNome"), 2, 60, 1, m_p.xNome,
                                 QStringLiteral("Nome")));
        // 19 is the length of a date and time without offset, as in 2024-05-01T10:20:30, which is
        // the one form the schema pattern takes.
        ide->AppendChild(AddNode(T::tcDatHor, QStringLiteral("P05"), QStringLiteral("dhEmi"), 19, 19, 1, m_p.dhEmi));
        // The 0 before the value makes the field optional, matching minOccurs="0" in the schema.
        // Fields written with 1 raise an alert when they are empty.
        ide->AppendChild(AddNode(T::tcDat, QStringLiteral("P06"), QStringLiteral("dVenc"), 10, 10, 0, m_p.dVenc));
        for (const Item& it : m_p.itens) {
            // The item is built detached and given to the root at the end of the loop body. The
            // move hands over ownership, so det must not be used after it.
            auto det = CreateElement(QStringLiteral("det"));
            det->SetAttribute(QStringLiteral("nItem"), QString::number(it.nItem));
            det->AppendChild(AddNode(T::tcStr, QStringLiteral("I02"), QStringLiteral("xProd"), 1, 120, 1, it.xProd));
            // Currency is not a built-in QVariant type, so it has to be wrapped. tcDe4 writes four
            // decimals, 1.5 as 1.5000, because the schema takes either no decimals or exactly
            // four.
            det->AppendChild(AddNode(T::tcDe4, QStringLiteral("I03"), QStringLiteral("qCom"), 1, 15, 1,
                                     QVariant::fromValue(it.qCom)));
            det->AppendChild(AddNode(T::tcDe10, QStringLiteral("I04"), QStringLiteral("vUnit"), 1, 21, 1, it.vUnit));
            det->AppendChild(AddNode(T::tcBool, QStringLiteral("I05"), QStringLiteral("brinde"), 4, 5, 1, it.brinde));
            root->AppendChild(std::move(det));
        }
        if (Opcoes().GerarObs)
            root->AppendChild(AddNode(T::tcStr, QStringLiteral("P07"), QStringLiteral("obs"), 1, 500, 0, m_p.obs));
        // An empty URI stands for an unsigned order. The signature has to come after obs, as it is
        // the last element of the sequence.
        if (!m_p.assinatura.URI.isEmpty()) root->AppendChild(GerarSignature(m_p.assinatura));
        // The document takes the tree even when there are alerts; the broken-document test depends
        // on this to save the file and have it rejected by the schema.
        Document().SetRoot(std::move(root));
        return ListaDeAlertas.isEmpty();
    }

protected:
    std::unique_ptr<TFiscXmlWriterOptions> CreateOptions() override { return std::make_unique<TPedidoWriterOptions>(); }

private:
    const Pedido& m_p;
};

// Mirror of TPedidoWriter. LerXml appends to p.itens without clearing it, so use one reader object
// per order.
class TPedidoReader : public TFiscXmlReader
{
public:
    Pedido p;

    bool LerXml() override
    {
        CarregarDocumento();
        const TFiscXmlNode* root = Document().Root();
        const TFiscXmlNode* ide = root->Childrens().Find(QStringLiteral("ide"));
        p.cnpjcpf = ObterCNPJCPF(ide);
        // Find returns null for an absent element and ObterConteudo accepts null, giving the
        // default of the field type, so optional fields need no test here.
        p.xNome = ObterConteudo(ide->Childrens().Find(QStringLiteral("xNome")), T::tcStr).toString();
        p.dhEmi = ObterConteudo(ide->Childrens().Find(QStringLiteral("dhEmi")), T::tcDatHor).toDateTime();
        p.dVenc = ObterConteudo(ide->Childrens().Find(QStringLiteral("dVenc")), T::tcDat).toDateTime().date();
        for (const TFiscXmlNode* det : root->Childrens().FindAll(QStringLiteral("det"))) {
            Item it;
            it.nItem = FiscXmlBase::ObterConteudoTag(det->Attributes()[QStringLiteral("nItem")]).toInt();
            it.xProd = ObterConteudo(det->Childrens().Find(QStringLiteral("xProd")), T::tcStr).toString();
            // Read as a double and turned back into Currency; the test compares the result with
            // the original quantity for equality.
            it.qCom =
                Currency::fromDouble(ObterConteudo(det->Childrens().Find(QStringLiteral("qCom")), T::tcDe4).toDouble());
            it.vUnit = ObterConteudo(det->Childrens().Find(QStringLiteral("vUnit")), T::tcDe10).toDouble();
            it.brinde = ObterConteudo(det->Childrens().Find(QStringLiteral("brinde")), T::tcBool).toBool();
            p.itens.push_back(it);
        }
        p.obs = ObterConteudo(root->Childrens().Find(QStringLiteral("obs")), T::tcStr).toString();
        // Searched by local name, so the signature is found with or without a namespace prefix.
        FiscXmlBase::LerSignature(root->Childrens().FindAnyNs(QStringLiteral("Signature")), p.assinatura);
        return true;
    }
};

const char* kXsd = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="urn:fisc:teste:pedido"
           xmlns:ds="http://www.w3.org/2000/09/xmldsig#"
           targetNamespace="urn:fisc:teste:pedido" elementFormDefault="qualified">
  <xs:import namespace="http://www.w3.org/2000/09/xmldsig#" schemaLocation="sig.xsd"/>
  <xs:simpleType name="TDec_1104"><xs:restriction base="xs:string">
    <xs:pattern value="0|0\.[0-9]{4}|[1-9]{1}[0-9]{0,10}(\.[0-9]{4})?"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="TDec_1110"><xs:restriction base="xs:string">
    <xs:pattern value="0|0\.[0-9]{10}|[1-9]{1}[0-9]{0,10}(\.[0-9]{10})?"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="TDateTimeUTC"><xs:restriction base="xs:string">
    <xs:pattern value="\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="TString"><xs:restriction base="xs:string">
    <xs:pattern value="[!-ÿ]{1}[ -ÿ]{0,}[!-ÿ]{1}|[!-ÿ]{1}"/></xs:restriction></xs:simpleType>
  <xs:element name="pedido">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="ide">
          <xs:complexType><xs:sequence>
            <xs:choice>
              <xs:element name="CNPJ"><xs:simpleType><xs:restriction base="xs:string">
                <xs:pattern value="[0-9A-Z]{12}[0-9]{2}"/></xs:restriction></xs:simpleType></xs:element>
              <xs:element name="CPF"><xs:simpleType><xs:restriction base="xs:string">
                <xs:pattern value="[0-9]{11}"/></xs:restriction></xs:simpleType></xs:element>
            </xs:choice>
            <xs:element name="xNome"><xs:simpleType><xs:restriction base="TString">
              <xs:minLength value="2"/><xs:maxLength value="60"/></xs:restriction></xs:simpleType></xs:element>
            <xs:element name="dhEmi" type="TDateTimeUTC"/>
            <xs:element name="dVenc" type="xs:date" minOccurs="0"/>
          </xs:sequence></xs:complexType>
        </xs:element>
        <xs:element name="det" maxOccurs="990">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="xProd" type="TString"/>
              <xs:element name="qCom" type="TDec_1104"/>
              <xs:element name="vUnit" type="TDec_1110"/>
              <xs:element name="brinde" type="xs:boolean"/>
            </xs:sequence>
            <xs:attribute name="nItem" type="xs:positiveInteger" use="required"/>
          </xs:complexType>
        </xs:element>
        <xs:element name="obs" type="TString" minOccurs="0"/>
        <xs:element ref="ds:Signature" minOccurs="0"/>
      </xs:sequence>
      <xs:attribute name="versao" type="xs:string" use="required" fixed="1.00"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Just enough of the XML-DSig structure for the written Signature element.
const char* kSigXsd = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="http://www.w3.org/2000/09/xmldsig#"
           targetNamespace="http://www.w3.org/2000/09/xmldsig#" elementFormDefault="qualified">
  <xs:complexType name="Alg"><xs:attribute name="Algorithm" type="xs:anyURI" use="required"/></xs:complexType>
  <xs:element name="Signature"><xs:complexType><xs:sequence>
    <xs:element name="SignedInfo"><xs:complexType><xs:sequence>
      <xs:element name="CanonicalizationMethod" type="Alg"/>
      <xs:element name="SignatureMethod" type="Alg"/>
      <xs:element name="Reference"><xs:complexType><xs:sequence>
        <xs:element name="Transforms"><xs:complexType><xs:sequence>
          <xs:element name="Transform" type="Alg" maxOccurs="2"/></xs:sequence></xs:complexType></xs:element>
        <xs:element name="DigestMethod" type="Alg"/>
        <xs:element name="DigestValue" type="xs:base64Binary"/>
      </xs:sequence><xs:attribute name="URI" type="xs:anyURI"/></xs:complexType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="SignatureValue" type="xs:base64Binary"/>
    <xs:element name="KeyInfo"><xs:complexType><xs:sequence>
      <xs:element name="X509Data"><xs:complexType><xs:sequence>
        <xs:element name="X509Certificate" type="xs:base64Binary"/></xs:sequence></xs:complexType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>
)";

// Returns void because ASSERT_TRUE needs that; a failed open leaves this helper but not the
// calling test. The QFile destructor flushes and closes, so the file is complete on return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Values picked to be changed by writing: a punctuated CNPJ, accents, a double space, a line
// break, and the characters & and < that need escaping. The signature fields only have to look
// like base64, since no signature is computed in these tests.
Pedido exemplo()
{
    Pedido p;
    p.cnpjcpf = QStringLiteral("11.222.333/0001-81");
    p.xNome = QStringLiteral("Padaria São João  Ltda");
    p.dhEmi = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30));
    p.dVenc = QDate(2024, 6, 1);
    p.obs = QStringLiteral("Entregar pela manhã\r\nportão lateral");
    p.itens.push_back(
        {1, QStringLiteral("Pão francês & cia <kg>"), Currency::parse("1.5").value(), 12.3456789012, false});
    // Covers the opposite case of the first item: a price of zero, which is mandatory and so still
    // written, and a true flag.
    p.itens.push_back({2, QStringLiteral("Brinde"), Currency::fromInt(1), 0.0, true});
    p.assinatura.URI = QStringLiteral("#PED1");
    p.assinatura.DigestValue = QStringLiteral("ZGlnZXN0ZQ==");
    p.assinatura.SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
    p.assinatura.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    return p;
}

} // namespace

TEST(FiscXmlRoundTrip, WrittenDocumentPassesSchemaAndReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString xsd = dir.filePath(QStringLiteral("pedido.xsd"));
    writeFile(xsd, kXsd);
    // Needed even though only pedido.xsd is passed to xmllint: that schema imports this file by
    // its relative name.
    writeFile(dir.filePath(QStringLiteral("sig.xsd")), kSigXsd);

    const Pedido p = exemplo();
    TPedidoWriter w(p);
    EXPECT_TRUE(w.GerarXml()) << w.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QString xmlPath = dir.filePath(QStringLiteral("pedido.xml"));
    w.Document().SaveToFile(xmlPath);
    const QByteArray xml = w.Document().Xml();
    // A document built through SetRoot serialises without the XML declaration, unlike one that was
    // loaded from text.
    EXPECT_FALSE(xml.startsWith("<?xml"));
    EXPECT_TRUE(xml.contains("<xNome>Padaria Sao Joao Ltda</xNome>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<obs>Entregar pela manha;portao lateral</obs>"));
    EXPECT_TRUE(xml.contains("<qCom>1.5000</qCom><vUnit>12.3456789012</vUnit>"));
    // The helper returns an empty text for a valid file; otherwise the failed comparison shows
    // what it returned.
    EXPECT_EQ(testsupport::xmllint(xsd, xmlPath), QString());

    TPedidoReader r;
    ASSERT_TRUE(r.CarregarArquivo(xmlPath));
    // Loading from a path ends the last line with CR LF. The stream case in the last test shows
    // that this is not done there.
    EXPECT_TRUE(r.Arquivo.endsWith(QStringLiteral("</pedido>\r\n")));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.p.cnpjcpf, QStringLiteral("11222333000181"));
    // Compared with literals and not with p, because the accents and the second space were lost in
    // writing and can't come back. The same holds for obs, whose line break became a semicolon.
    EXPECT_EQ(r.p.xNome, QStringLiteral("Padaria Sao Joao Ltda"));
    EXPECT_EQ(r.p.dhEmi, p.dhEmi);
    EXPECT_EQ(r.p.dVenc, p.dVenc);
    EXPECT_EQ(r.p.obs, QStringLiteral("Entregar pela manha;portao lateral"));
    // An ASSERT, because the checks below index the first two items.
    ASSERT_EQ(r.p.itens.size(), 2u);
    EXPECT_EQ(r.p.itens[0].nItem, 1);
    EXPECT_EQ(r.p.itens[0].xProd, QStringLiteral("Pao frances & cia <kg>"));
    EXPECT_EQ(r.p.itens[0].qCom, p.itens[0].qCom);
    EXPECT_DOUBLE_EQ(r.p.itens[0].vUnit, p.itens[0].vUnit);
    EXPECT_FALSE(r.p.itens[0].brinde);
    EXPECT_TRUE(r.p.itens[1].brinde);
    EXPECT_EQ(r.p.assinatura.URI, p.assinatura.URI);
    EXPECT_EQ(r.p.assinatura.SignatureValue, p.assinatura.SignatureValue);
}

TEST(FiscXmlRoundTrip, AlertsAndSchemaAgreeOnABrokenDocument)
{
    QTemporaryDir dir;
    const QString xsd = dir.filePath(QStringLiteral("pedido.xsd"));
    writeFile(xsd, kXsd);
    writeFile(dir.filePath(QStringLiteral("sig.xsd")), kSigXsd);

    // Two mandatory fields are emptied before the writer is built. All the rest stays valid, so
    // exactly two alerts are expected.
    Pedido p = exemplo();
    p.xNome.clear();
    p.dhEmi = QDateTime();
    TPedidoWriter w(p);
    w.Opcoes().GerarObs = false;
    EXPECT_FALSE(w.GerarXml());
    // Alerts come in the order the fields are written. dhEmi was given no description, which
    // leaves the empty parentheses.
    EXPECT_EQ(w.ListaDeAlertas, QStringList({QStringLiteral("TAG:<xNome> ID:P04/xNome(Nome) - Nenhum valor informado."),
                                             QStringLiteral("TAG:<dhEmi> ID:P05/dhEmi() - Nenhum valor informado.")}));
    EXPECT_FALSE(w.Document().Xml().contains("<obs>"));
    const QString xmlPath = dir.filePath(QStringLiteral("pedido.xml"));
    w.Document().SaveToFile(xmlPath);
    // The schema refuses the same fields: an empty xNome is shorter than its minimum of 2, and an
    // empty dhEmi doesn't match the date pattern.
    EXPECT_NE(testsupport::xmllint(xsd, xmlPath), QString());
}

TEST(FiscXmlRoundTrip, ReaderDecodesStreamsAndLegacyFiles)
{
    QTemporaryDir dir;
    // a Windows-1252 file declared as such, with CR LF and lone LF line ends
    const QString path = dir.filePath(QStringLiteral("legado.xml"));
    // In windows-1252 the byte E9 is é and 80 is the euro sign, so reading the name correctly
    // proves that the declared encoding was used.
    writeFile(path,
              QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<pedido xmlns=\"urn:fisc:teste:pedido\">"
                         "<ide><CPF>12345678909</CPF><xNome>Jos\xE9 \x80</xNome></ide>\n</pedido>"));
    struct R : TFiscXmlReader
    {
        bool LerXml() override
        {
            CarregarDocumento();
            return true;
        }
    } r;
    r.CarregarArquivo(path);
    // Three line ends: the CR LF after the declaration, the lone LF before the closing tag turned
    // into CR LF, and the one added at the end.
    EXPECT_EQ(r.Arquivo.count(QStringLiteral("\r\n")), 3); // the last line gets one too
    EXPECT_FALSE(r.Arquivo.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    r.LerXml();
    const TFiscXmlNode* ide = r.Document().Root()->Childrens().Find(QStringLiteral("ide"));
    EXPECT_EQ(r.ObterCNPJCPF(ide), QStringLiteral("12345678909"));
    EXPECT_EQ(r.ObterConteudo(ide->Childrens().Find(QStringLiteral("xNome")), T::tcStr).toString(),
              QStringLiteral("José €"));
    // A missing element read as an integer gives 0 and no error, which lets readers pass the
    // result of Find straight on.
    EXPECT_EQ(r.ObterConteudo(nullptr, T::tcInt), QVariant(0));

    // a UTF-8 stream read from its current position
    QBuffer buf;
    buf.setData(QByteArray("lixo<r>Ação</r>"));
    buf.open(QIODevice::ReadOnly);
    // Skips the four bytes of "lixo". If loading started at the beginning of the buffer, the text
    // would not be XML.
    buf.seek(4);
    // The reader is reused: a second load must replace the text and the document of the first.
    r.CarregarArquivo(buf);
    EXPECT_EQ(r.Arquivo, QStringLiteral("<r>Ação</r>"));
    r.LerXml();
    EXPECT_EQ(r.Document().Root()->Content(), QStringLiteral("Ação"));

    EXPECT_THROW(r.CarregarArquivo(dir.filePath(QStringLiteral("nao-existe.xml"))), EFiscException);
}
