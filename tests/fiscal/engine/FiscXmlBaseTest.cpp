/*
 * Exercises the FiscXmlBase helpers that turn XML nodes into typed values, write and read
 * signatures, and clean up text. The larger tests are tables run in a loop, with SCOPED_TRACE
 * naming the failing row. Typed reads put the text into the root of a fresh TFiscXmlDocument for
 * each row, so no content or flag carries over to the next. The signature test makes a round trip:
 * GerarXML produces the text, the document parses it and LerSignature fills a second object for
 * comparison.
 */
#include "fiscal/engine/FiscXmlBase.h"

#include <gtest/gtest.h>

using namespace FiscXmlBase;
using T = TFiscTipoCampo;

namespace {

// One typed read: esperado fixes the QVariant's type as well as its value, and floatIsInt is left
// out by rows that don't need it.
struct ConteudoCase
{
    T tipo;
    const char* texto;
    QVariant esperado;
    bool floatIsInt = false;
};

// Builds a local date and time with no offset; the defaults give midnight, which is what date-only
// fields are expected to return.
QDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

} // namespace

TEST(FiscXmlBase, ObterConteudoTagByFieldType)
{
    // Numbers accept either separator style: "1.234,56" and "1,234.56" both give 1234.56. With
    // floatIsInt the digits are scaled by the decimals of the type, so "12345" as tcDe2 is 12345 /
    // 100 = 123.45. Unreadable numbers give zero instead of raising. Empty and all-zero dates give
    // 1899-12-30, the zero day of Delphi's TDateTime. Offsets are dropped without conversion:
    // 10:20:30-03:00 stays 10:20:30. A missing day becomes 1, as in "05/2024". For booleans only
    // the word true counts, so "1" is false.
    const ConteudoCase cases[] = {
        {T::tcStr, "  abc  ", QStringLiteral("abc")},
        {T::tcEsp, " 0123 ", QStringLiteral("0123")},
        {T::tcNumStr, "007", QStringLiteral("007")},
        {T::tcInt, "", 0},
        {T::tcInt, " 42 ", 42},
        {T::tcInt, "-1.234", 1234},   // only the digits count: the sign is lost
        {T::tcInt, "99999999999", 0}, // overflow
        {T::tcInt, "abc", 0},
        {T::tcInt64, "99999999999", qint64(99999999999LL)},
        {T::tcDe2, "", 0.0},
        {T::tcDe2, "12.5", 12.5},
        {T::tcDe2, "1.234,56", 1234.56},
        {T::tcDe2, "1,234.56", 1234.56},
        {T::tcDe4, "-0,0001", -0.0001},
        {T::tcDe2, "abc", 0.0},
        {T::tcDe2, "1e5", 0.0},
        {T::tcDe2, "12345", 123.45, true},
        {T::tcDe10, "12345678901", 1.2345678901, true},
        {T::tcDe2, "x1", 0.0, true},
        {T::tcDat, "", dt(1899, 12, 30)},
        {T::tcDat, "2024-05-01", dt(2024, 5, 1)},
        {T::tcDat, "2024/05/01", dt(2024, 5, 1)},
        {T::tcDat, "0000-00-00", dt(1899, 12, 30)},
        {T::tcDatVcto, "", dt(1899, 12, 30)},
        {T::tcDatHor, "2024-05-01T10:20:30-03:00", dt(2024, 5, 1, 10, 20, 30)},
        {T::tcDatHor, "2024-05-01T23:20:30+05:30", dt(2024, 5, 1, 23, 20, 30)},
        {T::tcDatHor, "2024-05-01T10:20:30Z", dt(2024, 5, 1, 10, 20, 30)},
        {T::tcDatHor, "2024-05-01T10:20:30.250-0300", dt(2024, 5, 1, 10, 20, 30, 250)},
        {T::tcDatHor, "2024-05-01 10:20", dt(2024, 5, 1, 10, 20)},
        {T::tcDatCFe, "20240501", dt(2024, 5, 1)},
        {T::tcDatHorCFe, "20240501102030", dt(2024, 5, 1, 10, 20, 30)},
        {T::tcDat, "202405", dt(2024, 5, 1)},
        {T::tcDat, "05/2024", dt(2024, 5, 1)},
        {T::tcDat, "2024-mai-03", dt(2024, 5, 3)},
        {T::tcDat, "dez/2023", dt(2023, 12, 1)},
        {T::tcDatVcto, "01/05/2024", dt(2024, 5, 1)},
        {T::tcDatUSA, "05/01/2024", dt(2024, 5, 1)},
        {T::tcDatBol, "01052024", dt(2024, 5, 1)},
        {T::tcHor, "", QTime(0, 0)},
        {T::tcHor, "10:20:30", QTime(10, 20, 30)},
        {T::tcHor, "10:20", QTime(10, 20)},
        {T::tcHorCFe, "102030", QTime(10, 20, 30)},
        {T::tcBool, "", false},
        {T::tcBool, "1", false},
        {T::tcBool, "TRUE", true},
        {T::tcBoolStr, "true", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("tipo ") + std::to_string(int(c.tipo)) + " texto '" + c.texto + "'");
        TFiscXmlDocument doc(QStringLiteral("v"));
        doc.Root()->SetContent(QString::fromUtf8(c.texto));
        // The flag belongs to the node, so it must be set before the read; ObterConteudoTag
        // receives only the node and the type.
        doc.Root()->SetFloatIsIntString(c.floatIsInt);
        const QVariant got = ObterConteudoTag(doc.Root(), c.tipo);
        // The types are compared separately because QVariant equality converts between numeric
        // types, so an int 0 would pass for a double 0.0.
        EXPECT_EQ(got.metaType(), c.esperado.metaType()) << got.typeName();
        // Decimal fractions such as 123.45 have no exact binary form, hence a tolerance for
        // doubles and plain equality for the rest.
        if (c.esperado.typeId() == QMetaType::Double)
            EXPECT_NEAR(got.toDouble(), c.esperado.toDouble(), 1e-12);
        else
            EXPECT_EQ(got, c.esperado) << got.toString().toStdString();
    }
}

TEST(FiscXmlBase, ObterConteudoTagRaisesForMalformedDatesAndHours)
{
    // Unlike numbers, bad dates and hours raise. The accepted layout depends on the type:
    // "31/12/2024" fails as tcDat although tcDatVcto reads day-first dates, and "2024-05-01" fails
    // as tcDatVcto although tcDat reads it. Well-formed but impossible values, such as 30 February
    // or hour 25, raise too.
    const std::pair<T, const char*> cases[] = {
        {T::tcDat, "ontem"},       {T::tcDat, "2024-02-30"},     {T::tcDatHor, "2024-05-01T25:00:00"},
        {T::tcDat, "31/12/2024"},  {T::tcHor, "ab:cd"},          {T::tcHorCFe, "1x2030"},
        {T::tcDatBol, "0105202x"}, {T::tcDatVcto, "2024-05-01"},
    };
    for (const auto& [tipo, texto] : cases) {
        SCOPED_TRACE(texto);
        TFiscXmlDocument doc(QStringLiteral("v"));
        doc.Root()->SetContent(QString::fromUtf8(texto));
        EXPECT_THROW(ObterConteudoTag(doc.Root(), tipo), EConvertError);
    }
}

TEST(FiscXmlBase, AbsentNodesGiveTheEmptyValueOfTheType)
{
    // A null node reads like an empty one, so callers can pass the result of a failed search
    // directly and still get a value of the requested type.
    EXPECT_EQ(ObterConteudoTag(nullptr, T::tcStr), QVariant(QString()));
    EXPECT_EQ(ObterConteudoTag(nullptr, T::tcInt), QVariant(0));
    EXPECT_EQ(ObterConteudoTag(nullptr, T::tcDe2), QVariant(0.0));
    EXPECT_EQ(ObterConteudoTag(nullptr, T::tcDatHor), QVariant(dt(1899, 12, 30)));
    EXPECT_EQ(ObterConteudoTag(nullptr, T::tcBool), QVariant(false));
    // The cast selects the attribute overload, since a bare nullptr doesn't say which pointer type
    // is meant.
    EXPECT_EQ(ObterConteudoTag(static_cast<const TFiscXmlAttribute*>(nullptr)), QString());
    EXPECT_EQ(ObterConteudoTagCNPJCPF(nullptr), QString());
}

TEST(FiscXmlBase, AttributeAndCnpjCpfReads)
{
    TFiscXmlDocument doc;
    // In the first group the CNPJ holds only a blank, which counts as empty, so the CPF is
    // returned. In the second both are filled and the CNPJ wins.
    doc.LoadFromXml(
        "<r><a x=\" 1 \"><CNPJ> </CNPJ><CPF>12345678909</CPF></a><b><CNPJ>11222333000181</CNPJ><CPF>1</CPF></b></r>");
    const auto& k = doc.Root()->Childrens();
    EXPECT_EQ(ObterConteudoTag(k[0]->Attributes()[QStringLiteral("x")]), QStringLiteral("1"));
    EXPECT_EQ(ObterConteudoTagCNPJCPF(k[0]), QStringLiteral("12345678909"));
    EXPECT_EQ(ObterConteudoTagCNPJCPF(k[1]), QStringLiteral("11222333000181"));
}

TEST(FiscXmlBase, SignatureTextAndReadingBack)
{
    TSignature s;
    s.URI = QStringLiteral("#NFe35");
    s.DigestValue = QStringLiteral("ZGlnZXN0");
    s.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    s.X509Certificate = QStringLiteral("Y2VydA==");
    // The Id fields hold the whole attribute text with its leading space, because GerarXML places
    // them directly after the tag name or the preceding attribute.
    s.IdSignature = QStringLiteral(" Id=\"Assinatura1\"");
    s.IdSignatureValue = QStringLiteral(" Id=\"ValorAssinatura1\"");
    const QString xml = s.GerarXML();
    EXPECT_EQ(xml,
              QStringLiteral(
                  "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Assinatura1\"><SignedInfo>"
                  "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
                  "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
                  "<Reference URI=\"#NFe35\"><Transforms>"
                  "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
                  "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
                  "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
                  "<DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo>"
                  "<SignatureValue Id=\"ValorAssinatura1\">c2lnbmF0dXJl</SignatureValue>"
                  "<KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature>"));

    // read back, also with a prefix and with line breaks inside the base64 text
    QString prefixed = xml;
    // The first replacement also hits closing tags, turning "</KeyInfo>" into "<ds:/KeyInfo>"; the
    // second repairs that to "</ds:KeyInfo>", so the order matters.
    prefixed.replace(QStringLiteral("<"), QStringLiteral("<ds:"))
        .replace(QStringLiteral("<ds:/"), QStringLiteral("</ds:"));
    // The ds prefix needs its own declaration, otherwise the renamed elements would use an unbound
    // prefix.
    prefixed.replace(QStringLiteral("xmlns="), QStringLiteral("xmlns:ds="));
    prefixed.replace(QStringLiteral("c2lnbmF0dXJl"), QStringLiteral("\n  c2lnbmF0dXJl\n"));
    for (const QString& text : {xml, prefixed}) {
        TFiscXmlDocument doc;
        doc.LoadFromXml(text.toUtf8());
        TSignature back;
        // A marker value shows that LerSignature leaves this field untouched instead of clearing
        // it.
        back.IdSignature = QStringLiteral("mantido");
        LerSignature(doc.Root(), back);
        EXPECT_EQ(back.URI, s.URI);
        EXPECT_EQ(back.DigestValue, s.DigestValue);
        EXPECT_EQ(back.SignatureValue, s.SignatureValue);
        EXPECT_EQ(back.X509Certificate, s.X509Certificate);
        EXPECT_EQ(back.IdSignature, QStringLiteral("mantido")); // not read
    }

    // Missing child elements must leave their fields empty without stopping the fields that are
    // present from being read.
    TSignature partial;
    TFiscXmlDocument doc;
    doc.LoadFromXml("<Signature><SignatureValue>abc</SignatureValue></Signature>");
    LerSignature(doc.Root(), partial);
    EXPECT_EQ(partial.SignatureValue, QStringLiteral("abc"));
    EXPECT_TRUE(partial.URI.isEmpty());
    LerSignature(nullptr, partial); // nothing happens

    TSignature copy;
    copy.Assign(s);
    // Comparing the generated text covers both Id fields as well, which a read through
    // LerSignature would not restore.
    EXPECT_EQ(copy.GerarXML(), xml);
    copy.Clear();
    EXPECT_TRUE(copy.URI.isEmpty() && copy.IdSignature.isEmpty() && copy.X509Certificate.isEmpty());
}

TEST(FiscXmlBase, FiltrarTextoXML)
{
    // The espacos flag trims the ends and collapses runs of blanks, acentos strips accents, and
    // quebras replaces line breaks with marca.
    struct Case
    {
        bool espacos;
        const char* texto;
        bool acentos;
        bool quebras;
        const char* marca;
        const char* esperado;
    };
    // A CR LF pair yields one mark, not two: "linha1\r\nlinha2" becomes "linha1;linha2". An empty
    // mark joins the lines. With quebras off, inner breaks survive, but those at the ends still go
    // when espacos trims.
    const Case cases[] = {
        {true, "  Ação    com   espaços  ", true, true, ";", "Acao com espacos"},
        {false, "a  b", true, true, ";", "a  b"},
        {true, "Ação", false, true, ";", "Ação"},
        {true, "linha1\r\nlinha2\rlinha3\nlinha4", true, true, ";", "linha1;linha2;linha3;linha4"},
        {true, "a\r\nb", true, true, "\n", "a\nb"},
        {true, "a\r\nb", true, false, ";", "a\r\nb"},
        {true, "a\nb", true, true, "", "ab"},
        {true, "\t x \n", true, false, ";", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(
            FiltrarTextoXML(c.espacos, QString::fromUtf8(c.texto), c.acentos, c.quebras, QString::fromUtf8(c.marca)),
            QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(NormatizarBoolean(QStringLiteral("TrUe")), QStringLiteral("True"));
    // Anything other than the word true, in whatever case, becomes "False", including "1".
    EXPECT_EQ(NormatizarBoolean(QStringLiteral("1")), QStringLiteral("False"));
}

TEST(FiscXmlBase, ServiceInvoiceTextHelpers)
{
    // Blanks next to a tag are removed even when they belong to the text, so " x " comes back as
    // "x".
    EXPECT_EQ(RemoverIdentacao(QStringLiteral("<a>\r\n   <b> x </b>\n</a>")), QStringLiteral("<a><b>x</b></a>"));
    EXPECT_EQ(EscaparTags(QStringLiteral("<a>1</a>")), QStringLiteral("&lt;a&gt;1&lt;/a&gt;"));
    EXPECT_EQ(RestaurarTags(QStringLiteral("&lt;a x=&quot;1&quot;&gt;")), QStringLiteral("<a x=\"1\">"));
    EXPECT_EQ(IncluirCDATA(QStringLiteral("x")), QStringLiteral("<![CDATA[x]]>"));
    EXPECT_EQ(RemoverCDATA(QStringLiteral("<a><![CDATA[x]]></a>")), QStringLiteral("<a>x</a>"));
    EXPECT_EQ(RemoverPrefixosDesnecessarios(QStringLiteral("<ns2:a><tc:b>1</tc:b></ns2:a>")),
              QStringLiteral("<a><b>1</b></a>"));
    // Each spelling of the br tag becomes a semicolon, while tabs, real line breaks and the CR
    // entity vanish without a substitute, which joins d, e, f, g and h.
    EXPECT_EQ(LimparQuebrasLinha(QStringLiteral("a<br>b<br >c</br>d&#xD;e\tf\r\ng\rh")), QStringLiteral("a;b;c;defgh"));
}
