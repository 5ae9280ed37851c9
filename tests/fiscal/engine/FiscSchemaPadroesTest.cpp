#include "fiscal/engine/DFeSSL.h"
#include "common/xml/FiscLibXml2.h"
#include "fiscal/engine/FiscSchemaPadroes.h"
#include "common/xml/FiscXmlDocument.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/TestPaths.h"

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using FiscSchemaPadroes::Equivalencia;

struct RegexpFree
{
    void operator()(xmlRegexpPtr r) const { xmlRegFreeRegexp(r); }
};
using Regexp = std::unique_ptr<xmlRegexp, RegexpFree>;

Regexp compilar(const std::string& padrao)
{
    return Regexp(xmlRegexpCompile(reinterpret_cast<const xmlChar*>(padrao.c_str())));
}

int executar(const Regexp& r, const std::string& valor)
{
    return xmlRegexpExec(r.get(), reinterpret_cast<const xmlChar*>(valor.c_str()));
}

// Characters at the edges of the ranges the patterns use, as UTF-8: the space and "!" (the first
// visible one), "ÿ" (U+00FF, the last one accepted) and U+0100 (the first one past it), digits and
// other characters a decimal may meet, tab / line breaks / a C0 control (refused everywhere), a
// three-byte and a four-byte character, an Arabic-Indic and a full-width digit.
const std::vector<std::string> kBordas = {
    " ",
    "!",
    "~",
    "a",
    "Z",
    "\xc3\xbf",
    "\xc3\xa9",
    "\xc4\x80",
    "0",
    "1",
    "5",
    "9",
    ".",
    ",",
    "-",
    "+",
    "e",
    "\t",
    "\n",
    "\r",
    "\x01",
    "\x1f",
    "\x7f",
    "\xe2\x82\xac",
    "\xf0\x9d\x84\x9e",
    "\xd9\xa3",
    "\xef\xbc\x90",
};

// Whether the value holds a C0 control character other than tab and line breaks (the only
// characters of the generated values that XML does not allow).
bool temControle(const std::string& v)
{
    return std::any_of(v.begin(), v.end(),
                       [](char c) { return c > 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r'; });
}

// Every string of up to `max` pieces of the alphabet.
void todasAte(const std::vector<std::string>& alfabeto, int max, std::vector<std::string>& saida)
{
    std::vector<std::string> nivel{std::string()};
    saida.push_back({});
    for (int n = 1; n <= max; ++n) {
        std::vector<std::string> prox;
        for (const std::string& s : nivel)
            for (const std::string& c : alfabeto) prox.push_back(s + c);
        saida.insert(saida.end(), prox.begin(), prox.end());
        nivel = std::move(prox);
    }
}

// Numbers around the limits of the decimal patterns: 0 to 16 integer digits (leading zero or not)
// and no point, a bare point or 0 to 12 decimals; then each with an edge character put in,
// replacing or added at the start, the middle and the end.
std::vector<std::string> numeros(std::mt19937& rng)
{
    std::vector<std::string> base;
    auto digitos = [&](int n, char fixo) {
        std::string s;
        for (int i = 0; i < n; ++i) s += fixo ? fixo : char('0' + rng() % 10);
        return s;
    };
    for (int inteiros = 0; inteiros <= 16; ++inteiros)
        for (int decimais = -1; decimais <= 12; ++decimais)
            for (const char primeiro : {'0', '1', '9', char(0)})
                for (const char resto : {'0', '9', char(0)}) {
                    std::string s = inteiros > 0 ? digitos(1, primeiro) + digitos(inteiros - 1, resto) : std::string();
                    if (decimais >= 0) s += "." + digitos(decimais, resto);
                    base.push_back(s);
                }
    std::vector<std::string> r = base;
    for (const std::string& s : base)
        for (const std::string& c : kBordas) {
            const size_t meio = s.size() / 2;
            r.push_back(c + s);
            r.push_back(s + c);
            r.push_back(s.substr(0, meio) + c + s.substr(meio));
            if (!s.empty()) r.push_back(s.substr(0, meio) + c + s.substr(std::min(meio + 1, s.size())));
        }
    todasAte({"0", "1", "9", ".", " ", "a"}, 5, r);
    // Far past the limits: libxml2 reads some patterns as accepting lengths that add up those of
    // their parts ("[0-9]{2}|[0-9]{8}" takes 9 digits too), which an equivalent must not lose.
    for (int inteiros = 0; inteiros <= 32; ++inteiros)
        for (int decimais = -1; decimais <= 26; ++decimais)
            for (const char primeiro : {'0', '1'}) {
                std::string s = inteiros > 0 ? digitos(1, primeiro) + digitos(inteiros - 1, 0) : std::string();
                if (decimais >= 0) s += "." + digitos(decimais, 0);
                r.push_back(s);
            }
    return r;
}

// Text: every short string of spaces, visible characters at the ends of the range, the first
// character past it and a tab; then long random strings of those characters with runs of spaces,
// at the ends too, and lengths at the usual limits of the text fields (60, 120, 2000).
std::vector<std::string> textos(std::mt19937& rng)
{
    std::vector<std::string> r;
    todasAte({" ", "a", "!", "\xc3\xbf", "\xc4\x80", "\t"}, 6, r);
    for (int i = 0; i < 6000; ++i) {
        const int tamanho = std::vector<int>{1, 2, 3, 7, 59, 60, 61, 119, 120, 121, 2000}[rng() % 11];
        std::string s;
        for (int j = 0; j < tamanho; ++j) {
            const unsigned sorte = rng() % 100;
            s += sorte < 30   ? std::string(" ")
                 : sorte < 97 ? std::string(1, char('!' + rng() % 94))
                              : kBordas[rng() % kBordas.size()];
        }
        r.push_back(s);
    }
    for (const std::string& c : kBordas)
        for (const std::string& miolo : {std::string("a"), std::string("a b"), std::string("Rua  Direita, 120")}) {
            r.push_back(c + miolo);
            r.push_back(miolo + c);
            r.push_back(c + miolo + c);
        }
    return r;
}

TEST(SchemaPadroes, EquivalentFormsAcceptExactlyTheSameValues)
{
    std::mt19937 rng(20240517);
    const std::vector<std::string> nums = numeros(rng);
    const std::vector<std::string> txts = textos(rng);
    ASSERT_FALSE(FiscSchemaPadroes::Tabela().empty());
    for (const Equivalencia& e : FiscSchemaPadroes::Tabela()) {
        SCOPED_TRACE(e.original);
        const Regexp original = compilar(e.original);
        const Regexp equivalente = compilar(e.equivalente);
        ASSERT_TRUE(original) << e.original;
        ASSERT_TRUE(equivalente) << e.equivalente;
        // The point of the equivalent form: the engine never has two ways to go.
        EXPECT_EQ(xmlRegexpIsDeterminist(equivalente.get()), 1) << e.equivalente;
        int aceitos = 0, diferentes = 0;
        for (const auto* lista : {&nums, &txts})
            for (const std::string& v : *lista) {
                const int a = executar(original, v);
                const int b = executar(equivalente, v);
                if (temControle(v)) {
                    // libxml2 stops on such a character with an error (-4) or a plain refusal (0)
                    // depending on how the automaton was built: both refuse, Validar keeps the
                    // schema as written for such documents.
                    EXPECT_NE(a, 1);
                    EXPECT_NE(b, 1);
                    continue;
                }
                aceitos += a == 1;
                if (a != b && ++diferentes <= 5)
                    ADD_FAILURE() << "value [" << QByteArray::fromStdString(v).toPercentEncoding().toStdString()
                                  << "]: original " << a << ", equivalent " << b;
            }
        EXPECT_EQ(diferentes, 0);
        // The generated values reach the accepting side of every pattern, not only the refusals.
        EXPECT_GT(aceitos, 100);
    }
}

TEST(SchemaPadroes, EquivalenteOnlyForPatternsInTheTable)
{
    EXPECT_EQ(FiscSchemaPadroes::Equivalente("[!-ÿ]{1}[ -ÿ]*[!-ÿ]{1}|[!-ÿ]{1}"), "[!-ÿ]([!-ÿ]|( )+[!-ÿ])*");
    EXPECT_EQ(
        FiscSchemaPadroes::Equivalente("0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?"),
        "0(\\.[0-9][0-9])?|[1-9]([0-9]([0-9]([0-9]([0-9]([0-9]([0-9]([0-9]([0-9]([0-9]([0-9]([0-9]([0-9])?)?)?)?)?)?)?)?)?)?)?)?"
        "(\\.[0-9][0-9])?");
    // A pattern that differs by one character, or one never seen, keeps its own automaton.
    EXPECT_EQ(FiscSchemaPadroes::Equivalente("0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,11}(\\.[0-9]{2})?"), "");
    EXPECT_EQ(FiscSchemaPadroes::Equivalente("[0-9]{7}"), "");
    EXPECT_EQ(FiscSchemaPadroes::Equivalente(""), "");
    EXPECT_EQ(FiscSchemaPadroes::Acelerar(nullptr), 0);
}

// --- the same schema, compiled as written and with the equivalent automata --------------------

const char* const kNs = "http://www.portalfiscal.inf.br/nfe";

// A schema over the official basic types: an element per type, in any order, inside a signed
// element; a text type of its own that restricts the official one (its pattern and the base's both
// apply) and an anonymous type with a pattern of the table (out of reach: keeps its automaton).
QString schemaDeTeste(const QString& pasta)
{
    const QString nfe = testsupport::schemasDir() + QStringLiteral("/nfe/");
    const QString xsd =
        QStringLiteral(
            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"%1\" targetNamespace=\"%1\" "
            "elementFormDefault=\"qualified\">"
            "<xs:include schemaLocation=\"%2tiposBasico_v4.00.xsd\"/>"
            "<xs:include schemaLocation=\"%2DFeTiposBasicos_v1.00.xsd\"/>"
            "<xs:simpleType name=\"TCurto\"><xs:restriction base=\"TString\"><xs:maxLength value=\"5\"/>"
            "<xs:pattern value=\"[a-z ]*\"/></xs:restriction></xs:simpleType>"
            "<xs:element name=\"r\"><xs:complexType><xs:sequence>"
            "<xs:element name=\"inf\"><xs:complexType><xs:choice maxOccurs=\"unbounded\">"
            "<xs:element name=\"TString\" type=\"TString\"/>"
            "<xs:element name=\"TStringRTC\" type=\"TStringRTC\"/>"
            "<xs:element name=\"TCurto\" type=\"TCurto\"/>"
            "<xs:element name=\"TDec_1302\" type=\"TDec_1302\"/>"
            "<xs:element name=\"TDec1302RTC\" type=\"TDec1302RTC\"/>"
            "<xs:element name=\"TDec_0302a04\" type=\"TDec_0302a04\"/>"
            "<xs:element name=\"TDec_1104\" type=\"TDec_1104\"/>"
            "<xs:element name=\"TDec_1104v\" type=\"TDec_1104v\"/>"
            "<xs:element name=\"TDec_1110v\" type=\"TDec_1110v\"/>"
            "<xs:element name=\"anonimo\"><xs:simpleType><xs:restriction base=\"xs:string\">"
            "<xs:pattern value=\"[!-ÿ]{1}[ -ÿ]*[!-ÿ]{1}|[!-ÿ]{1}\"/></xs:restriction></xs:simpleType></xs:element>"
            "</xs:choice><xs:attribute name=\"Id\" type=\"xs:ID\"/></xs:complexType></xs:element>"
            "<xs:any namespace=\"http://www.w3.org/2000/09/xmldsig#\" processContents=\"skip\" minOccurs=\"0\"/>"
            "</xs:sequence></xs:complexType></xs:element></xs:schema>")
            .arg(QString::fromLatin1(kNs), QUrl::fromLocalFile(nfe).toString());
    const QString caminho = pasta + QStringLiteral("/teste.xsd");
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) f.write(xsd.toUtf8());
    return caminho;
}

std::string documento(const std::string& corpo)
{
    return "<r xmlns=\"" + std::string(kNs) + "\"><inf>\n" + corpo + "\n</inf></r>";
}

struct SchemaFree
{
    void operator()(xmlSchemaPtr s) const { xmlSchemaFree(s); }
};
using Schema = std::unique_ptr<xmlSchema, SchemaFree>;

struct DocFree
{
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

Schema compilarSchema(const QString& caminho)
{
    xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(QFile::encodeName(caminho).constData());
    Schema s(xmlSchemaParse(p));
    xmlSchemaFreeParserCtxt(p);
    return s;
}

// The verdict and every error (code, line and text) of one validation.
std::string validar(const Schema& s, xmlDocPtr doc)
{
    std::string r;
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(s.get());
    xmlSchemaSetValidStructuredErrors(
        v,
        [](void* ud, xmlErrorPtr e) {
            *static_cast<std::string*>(ud) +=
                std::to_string(e->code) + "@" + std::to_string(e->line) + ": " + (e->message ? e->message : "") + "\n";
        },
        &r);
    const int ret = xmlSchemaValidateDoc(v, doc);
    xmlSchemaFreeValidCtxt(v);
    return std::to_string(ret) + "\n" + r;
}

std::string validar(const Schema& s, const std::string& xml)
{
    Doc doc(xmlReadMemory(xml.data(), int(xml.size()), "teste.xml", "UTF-8", XML_PARSE_NONET));
    return doc ? validar(s, doc.get()) : "not parsed";
}

TEST(SchemaPadroes, SchemaValidationGivesTheSameVerdictsAndMessages)
{
    QTemporaryDir dir;
    const QString caminho = schemaDeTeste(dir.path());
    const Schema escrito = compilarSchema(caminho);
    Schema acelerado = compilarSchema(caminho);
    ASSERT_TRUE(escrito);
    ASSERT_TRUE(acelerado);
    // The named types of the table: two spellings of the text, five decimal shapes, and the reform
    // twins (TStringRTC, TDec1302RTC, TDec_0302_04RTC, TDec1104RTC) that share a text with them.
    // Not the anonymous type.
    EXPECT_EQ(FiscSchemaPadroes::Acelerar(acelerado.get()), 10);

    const std::vector<std::string> elementos = {"TString",      "TStringRTC", "TCurto",     "TDec_1302",  "TDec1302RTC",
                                                "TDec_0302a04", "TDec_1104",  "TDec_1104v", "TDec_1110v", "anonimo"};
    const std::vector<std::string> valores = {"",
                                              " ",
                                              "a",
                                              " a",
                                              "a ",
                                              "a  b",
                                              "abcde",
                                              "abcdef",
                                              "Rua Direita, 120",
                                              "\xc3\xbf",
                                              "\xc4\x80",
                                              "a\tb",
                                              "0",
                                              "00",
                                              "0.0",
                                              "0.00",
                                              "0.000",
                                              "0.0000",
                                              "0.00000",
                                              "1",
                                              "01",
                                              "1.",
                                              ".5",
                                              "1.5",
                                              "1.50",
                                              "1.5000",
                                              "1.5000000000",
                                              "1.50000000000",
                                              "100",
                                              "1000",
                                              "1234567890123",
                                              "12345678901234",
                                              "1234567890123.99",
                                              "99999999999.9999",
                                              "999999999999.9999",
                                              "-1",
                                              "+1",
                                              "1e3",
                                              " 1.00",
                                              "1.00 ",
                                              "1,00"};
    int recusas = 0;
    for (const std::string& el : elementos)
        for (const std::string& v : valores) {
            const std::string xml = documento("<" + el + ">" + v + "</" + el + ">");
            const std::string a = validar(escrito, xml);
            EXPECT_EQ(validar(acelerado, xml), a) << el << " [" << v << "]";
            recusas += a.rfind("0\n", 0) != 0;
        }
    EXPECT_GT(recusas, 100);
    // Several values in one document: every error, in order.
    const std::string varios =
        documento("<TString> x</TString><TDec_1302>1.5</TDec_1302>"
                  "<TDec_1110v>0.12345678901</TDec_1110v><TString>ok</TString><TCurto>ab </TCurto>");
    EXPECT_EQ(validar(acelerado, varios), validar(escrito, varios));
}

TEST(SchemaPadroes, ValidarQuotesThePatternAsWritten)
{
    QTemporaryDir dir;
    const QString caminho = schemaDeTeste(dir.path());
    TDFeSSL s;
    s.SetSSLXmlSignLib(xsLibXml2);
    QString msg;
    EXPECT_TRUE(s.Validar(
        QString::fromStdString(documento("<TString>Rua  Direita</TString><TDec_1302>10.50</TDec_1302>")), caminho, msg))
        << msg.toStdString();
    EXPECT_FALSE(s.Validar(QString::fromStdString(documento("<TString>Rua </TString><TDec_1302>10.5</TDec_1302>")),
                           caminho, msg));
    EXPECT_EQ(
        msg,
        QStringLiteral(
            "Linha 2, elemento /r/inf/TString: 1839 - Element '{http://www.portalfiscal.inf.br/nfe}TString': "
            "[facet 'pattern'] The value 'Rua ' is not accepted by the pattern '[!-ÿ]{1}[ -ÿ]*[!-ÿ]{1}|[!-ÿ]{1}'.\r\n"
            "Linha 2, elemento /r/inf/TDec_1302: 1839 - Element '{http://www.portalfiscal.inf.br/nfe}TDec_1302': "
            "[facet 'pattern'] The value '10.5' is not accepted by the pattern "
            "'0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?'."));
}

// A tree built in memory may hold characters XML does not allow. On those the equivalent automata
// answer otherwise than the written ones, so such a document is checked against the schema as
// written: the messages are those of the schema as written.
TEST(SchemaPadroes, DocumentWithCharactersOutsideXmlKeepsTheSchemaAsWritten)
{
    QTemporaryDir dir;
    const QString caminho = schemaDeTeste(dir.path());
    const Schema escrito = compilarSchema(caminho);
    Schema acelerado = compilarSchema(caminho);
    ASSERT_TRUE(escrito && acelerado);
    FiscSchemaPadroes::Acelerar(acelerado.get());

    auto s = testsupport::fachadaOpenSSL();
    s->SetSSLXmlSignLib(xsLibXml2);
    int discordam = 0;
    for (const QString& valor : {QStringLiteral("\x01"), QStringLiteral("a\x1f"),
                                 QStringLiteral("\x01"
                                                "1.00")}) {
        SCOPED_TRACE(valor.toStdString());
        TFiscXmlDocument d(QStringLiteral("r"), QString::fromLatin1(kNs));
        d.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
        TFiscXmlNode* inf = d.Root()->AddChild(QStringLiteral("inf"));
        inf->SetAttribute(QStringLiteral("Id"), QStringLiteral("A1"));
        inf->AddChild(QStringLiteral("TString"))->SetContent(valor);
        inf->AddChild(QStringLiteral("TDec_1302"))->SetContent(valor);
        ASSERT_TRUE(FiscSchemaPadroes::TemCaractereForaDoXml(FiscLibXml2::Acesso::Doc(d)));

        // The written and the swapped automata disagree on some of these trees (built with libxml2)...
        const QByteArray v = valor.toUtf8();
        Doc arvore(xmlNewDoc(BAD_CAST "1.0"));
        xmlNodePtr r = xmlNewNode(nullptr, BAD_CAST "r");
        xmlNsPtr ns = xmlNewNs(r, BAD_CAST kNs, nullptr);
        xmlSetNs(r, ns);
        xmlDocSetRootElement(arvore.get(), r);
        xmlNodePtr noInf = xmlNewChild(r, ns, BAD_CAST "inf", nullptr);
        xmlNewProp(noInf, BAD_CAST "Id", BAD_CAST "A1");
        xmlNodeAddContent(xmlNewChild(noInf, ns, BAD_CAST "TString", nullptr), BAD_CAST v.constData());
        xmlNodeAddContent(xmlNewChild(noInf, ns, BAD_CAST "TDec_1302", nullptr), BAD_CAST v.constData());
        const std::string comoEscrito = validar(escrito, arvore.get());
        discordam += validar(acelerado, arvore.get()) != comoEscrito;
        // ...and Validar, on the signed copy of it, gives the written schema's errors.
        const QString assinado = s->Assinar(d, QStringLiteral("r"), QStringLiteral("inf"));
        QString msg;
        EXPECT_FALSE(s->Validar(assinado, caminho, msg));
        QStringList esperadas;
        for (const QString& linha : QString::fromStdString(comoEscrito).split(QLatin1Char('\n')).mid(1))
            if (!linha.isEmpty())
                esperadas << linha.section(QLatin1Char('@'), 0, 0) + QStringLiteral(" - ") +
                                 linha.section(QStringLiteral(": "), 1).trimmed();
        ASSERT_FALSE(esperadas.isEmpty());
        QStringList obtidas;
        for (const QString& linha : msg.split(QStringLiteral("\r\n")))
            obtidas << linha.section(QStringLiteral(": "), 1);
        EXPECT_EQ(obtidas, esperadas) << msg.toStdString();
    }
    EXPECT_GT(discordam, 0);
}

TEST(SchemaPadroes, TemCaractereForaDoXml)
{
    struct Caso
    {
        const char* onde;
        std::string xml; // built in memory: "%" in a text or attribute is replaced by the character
        std::string caractere;
        bool fora;
    } casos[] = {
        {"text", "<a><b>x%y</b></a>", "\x01", true},
        {"text, last", "<a><b>x</b><c>%</c></a>", "\x1f", true},
        {"attribute", "<a><b v=\"%\"/></a>", "\x08", true},
        {"root attribute", "<a v=\"%\"/>", "\x0b", true},
        {"deep", "<a><b><c><d>ok</d><e>1%</e></c></b><f/></a>", "\x0c", true},
        {"U+FFFE", "<a><b>%</b></a>", "\xef\xbf\xbe", true},
        {"U+FFFF", "<a><b>%</b></a>", "\xef\xbf\xbf", true},
        {"not UTF-8", "<a><b>%</b></a>", "\xc3", true},
        {"tab and line breaks", "<a><b v=\"%\">%</b></a>", "\t\n\r", false},
        {"text beyond Latin-1", "<a><b v=\"%\">%</b></a>", "\xc3\xbf\xc4\x80\xe2\x82\xac\xf0\x9d\x84\x9e\xef\xbf\xbd",
         false},
        {"plain", "<a><b>%</b><!-- c --></a>", "Rua Direita, 120", false},
    };
    std::vector<Caso> todos(std::begin(casos), std::end(casos));
    // Long values are read eight bytes at a time: the character at every place of a 24-byte text.
    for (size_t pos = 0; pos < 24; ++pos)
        for (const char* ch : {"\x01", "\t"}) {
            std::string v(24, 'a');
            v.replace(pos, 1, ch);
            todos.push_back({"long text", "<a><b v=\"0123456789%\">%</b></a>", v, ch[0] == 1});
        }
    for (const Caso& c : todos) {
        SCOPED_TRACE(c.onde + std::string(" ") +
                     QByteArray::fromStdString(c.caractere).toPercentEncoding().toStdString());
        Doc doc(xmlReadMemory(c.xml.data(), int(c.xml.size()), "t.xml", "UTF-8", XML_PARSE_NONET));
        ASSERT_TRUE(doc);
        // Put the character in where "%" stands, as a writer does in memory (the parser would refuse it).
        std::vector<xmlNodePtr> pilha{xmlDocGetRootElement(doc.get())};
        auto trocar = [&](xmlNodePtr t) {
            std::string v = reinterpret_cast<const char*>(t->content);
            for (size_t p; (p = v.find('%')) != std::string::npos;) v.replace(p, 1, c.caractere);
            xmlNodeSetContent(t, nullptr);
            xmlFree(t->content);
            t->content = xmlStrdup(reinterpret_cast<const xmlChar*>(v.c_str()));
        };
        while (!pilha.empty()) {
            xmlNodePtr n = pilha.back();
            pilha.pop_back();
            for (xmlAttrPtr a = n->type == XML_ELEMENT_NODE ? n->properties : nullptr; a; a = a->next)
                for (xmlNodePtr t = a->children; t; t = t->next) trocar(t);
            if (n->type == XML_TEXT_NODE) trocar(n);
            for (xmlNodePtr f = n->children; f; f = f->next) pilha.push_back(f);
        }
        EXPECT_EQ(FiscSchemaPadroes::TemCaractereForaDoXml(doc.get()), c.fora);
    }
    EXPECT_FALSE(FiscSchemaPadroes::TemCaractereForaDoXml(nullptr));
}

} // namespace

// --- patterns libxml2 compiles wrongly -------------------------------------------------------------

namespace mendados {

// A pattern of the schemas read apart from libxml2: parsed here, values generated from it, and the
// same pattern given to PCRE2 (QRegularExpression) with XSD's few differences translated.
struct No
{
    enum Tipo { Literal, Classe, Grupo } tipo = Literal;
    std::u32string chars;               // Literal: the character; Classe: characters to draw from
    std::vector<std::vector<No>> ramos; // Grupo: alternatives, each a sequence
    int min = 1, max = 1;               // max -1: unbounded
};

struct Leitor
{
    std::u32string p;
    size_t i = 0;
    bool erro = false;

    static void amostra(std::u32string& s, char32_t de, char32_t ate)
    {
        s += de;
        s += ate;
        s += char32_t((de + ate) / 2);
    }

    std::u32string escape(char32_t c)
    {
        std::u32string s;
        switch (c) {
        case U'd':
            amostra(s, U'0', U'9');
            break;
        case U's':
            s = U" \t";
            break;
        case U'w':
            s = U"aZ0";
            break;
        case U'n':
            s = U"\n";
            break;
        case U'r':
            s = U"\r";
            break;
        case U't':
            s = U"\t";
            break;
        case U'i':
        case U'c':
        case U'I':
        case U'C':
        case U'D':
        case U'S':
        case U'W':
        case U'p':
        case U'P':
            erro = true;
            break; // not used by the fiscal schemas; the reading here would be wrong
        default:
            s += c;
        }
        return s;
    }

    std::u32string classe()
    {
        std::u32string s;
        bool negada = i < p.size() && p[i] == U'^';
        if (negada) ++i;
        while (i < p.size() && p[i] != U']') {
            char32_t c = p[i++];
            if (c == U'[') {
                erro = true; // class subtraction
                return s;
            }
            if (c == U'\\') {
                const std::u32string e = escape(p[i++]);
                if (e.size() != 1) {
                    s += e;
                    continue;
                }
                c = e[0];
            }
            if (i + 1 < p.size() && p[i] == U'-' && p[i + 1] != U']') {
                ++i;
                char32_t ate = p[i++];
                if (ate == U'\\') ate = escape(p[i++])[0];
                amostra(s, c, ate);
            } else {
                s += c;
            }
        }
        ++i;
        if (negada) s = U"a0 ~";
        return s;
    }

    std::vector<std::vector<No>> alternativas()
    {
        std::vector<std::vector<No>> ramos(1);
        while (i < p.size() && p[i] != U')') {
            const char32_t c = p[i++];
            if (c == U'|') {
                ramos.emplace_back();
                continue;
            }
            No n;
            if (c == U'(') {
                n.tipo = No::Grupo;
                n.ramos = alternativas();
                ++i;
            } else if (c == U'[') {
                n.tipo = No::Classe;
                n.chars = classe();
            } else if (c == U'.') {
                n.tipo = No::Classe;
                n.chars = U"a/1 ";
            } else if (c == U'\\') {
                n.tipo = No::Classe;
                n.chars = escape(p[i++]);
            } else {
                n.chars = std::u32string(1, c);
            }
            if (i < p.size() && (p[i] == U'?' || p[i] == U'*' || p[i] == U'+')) {
                n.min = p[i] == U'+' ? 1 : 0;
                n.max = p[i] == U'?' ? 1 : -1;
                ++i;
            } else if (i < p.size() && p[i] == U'{') {
                const size_t fim = p.find(U'}', i);
                const std::string q(p.begin() + long(i) + 1, p.begin() + long(fim));
                const size_t virgula = q.find(',');
                n.min = std::stoi(q.substr(0, virgula));
                n.max = virgula == std::string::npos ? n.min
                        : virgula + 1 == q.size()    ? -1
                                                     : std::stoi(q.substr(virgula + 1));
                i = fim + 1;
            }
            ramos.back().push_back(std::move(n));
        }
        return ramos;
    }
};

void gerar(const std::vector<No>& seq, std::mt19937& rng, std::u32string& s, bool fora);

// One value of the node. With `fora` a count may fall just out of its bounds or far past them, as
// the sum of two bounds, where a wrongly compiled automaton shows.
void gerar(const No& n, std::mt19937& rng, std::u32string& s, bool fora)
{
    const int teto = n.max < 0 ? n.min + 4 : n.max;
    int vezes = n.min + int(rng() % unsigned(teto - n.min + 1));
    if (fora) {
        switch (rng() % 6) {
        case 0:
            vezes = n.min - 1;
            break;
        case 1:
            vezes = teto + 1;
            break;
        case 2:
            vezes = n.min + teto - 1;
            break;
        case 3:
            vezes = n.min + teto;
            break;
        default:
            break;
        }
    }
    for (int k = 0; k < std::max(vezes, 0); ++k) {
        if (n.tipo == No::Grupo)
            gerar(n.ramos[rng() % n.ramos.size()], rng, s, fora);
        else
            s += n.chars[rng() % n.chars.size()];
    }
}

void gerar(const std::vector<No>& seq, std::mt19937& rng, std::u32string& s, bool fora)
{
    for (const No& n : seq) gerar(n, rng, s, fora && rng() % 3 == 0);
}

// The pattern for PCRE2: anchored, "." without line breaks, "^" and "$" literal as in XSD.
QString paraPcre(const QString& xsd)
{
    QString r;
    bool classe = false;
    for (qsizetype k = 0; k < xsd.size(); ++k) {
        const QChar c = xsd[k];
        if (c == QLatin1Char('\\') && k + 1 < xsd.size()) {
            r += c;
            r += xsd[++k];
        } else if (!classe && c == QLatin1Char('.')) {
            r += QStringLiteral("[^\\n\\r]");
        } else if (!classe && (c == QLatin1Char('^') || c == QLatin1Char('$'))) {
            r += QLatin1Char('\\') + c;
        } else {
            classe = c == QLatin1Char('[') ? true : c == QLatin1Char(']') ? false : classe;
            r += c;
        }
    }
    return QStringLiteral("^(?:") + r + QStringLiteral(")$");
}

// Every pattern of the NF-e schemas (and events, queries, returns) with the files it is in.
std::map<std::string, std::set<std::string>> padroesDosSchemas()
{
    std::map<std::string, std::set<std::string>> r;
    const QDir pasta(testsupport::schemasDir() + QStringLiteral("/nfe"));
    for (const QString& nome : pasta.entryList({QStringLiteral("*.xsd")}, QDir::Files)) {
        Doc d(xmlReadFile(QFile::encodeName(pasta.filePath(nome)).constData(), nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        std::vector<xmlNodePtr> pilha{d ? xmlDocGetRootElement(d.get()) : nullptr};
        while (!pilha.empty()) {
            xmlNodePtr n = pilha.back();
            pilha.pop_back();
            if (!n) continue;
            if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "pattern")) {
                xmlChar* v = xmlGetProp(n, BAD_CAST "value");
                if (v) r[reinterpret_cast<const char*>(v)].insert(nome.toStdString());
                xmlFree(v);
            }
            for (xmlNodePtr f = n->children; f; f = f->next) pilha.push_back(f);
        }
    }
    return r;
}

} // namespace mendados

// Every pattern of the schemas is read alike by the automaton validation runs (the right form where
// Correcoes has one) and by PCRE2, on values generated from the pattern, in and out of its bounds;
// and every pattern of Correcoes is one libxml2 compiles wrongly as written and is in the schemas.
TEST(SchemaPadroes, EveryPatternOfTheSchemasReadAsPcreReadsIt)
{
    using namespace mendados;
    const auto padroes = padroesDosSchemas();
    ASSERT_GT(padroes.size(), 100u);
    std::mt19937 rng(7031);
    std::set<std::string> erradosComoEscritos;
    for (const auto& [padrao, arquivos] : padroes) {
        SCOPED_TRACE(padrao + " (" + *arquivos.begin() + ")");
        Leitor l{QString::fromStdString(padrao).toStdU32String()};
        const std::vector<No> ramo{No{No::Grupo, {}, l.alternativas(), 1, 1}};
        ASSERT_FALSE(l.erro);
        const QRegularExpression pcre(paraPcre(QString::fromStdString(padrao)),
                                      QRegularExpression::UseUnicodePropertiesOption);
        ASSERT_TRUE(pcre.isValid()) << pcre.errorString().toStdString();
        const std::string corrigido = FiscSchemaPadroes::Corrigido(padrao);
        const Regexp escrito = compilar(padrao);
        const Regexp usado = compilar(corrigido.empty() ? padrao : corrigido);
        ASSERT_TRUE(escrito && usado);

        std::vector<std::string> valores;
        for (int k = 0; k < 3000; ++k) {
            std::u32string s;
            gerar(ramo, rng, s, k % 2 == 1);
            valores.push_back(QString::fromStdU32String(s).toStdString());
        }
        // Runs of one character, as long as the sum of the largest counts and more.
        int teto = 4;
        for (size_t k = 0; k < padrao.size(); ++k)
            if (std::isdigit(static_cast<unsigned char>(padrao[k])) &&
                (k == 0 || !std::isdigit(static_cast<unsigned char>(padrao[k - 1]))))
                teto = std::max(teto, std::atoi(padrao.c_str() + k));
        for (const char* c : {"0", "9", "A", "a", "!", "\xc3\xbf"})
            for (int n = 0; n <= std::min(2 * teto + 3, 130); ++n) {
                std::string s;
                for (int k = 0; k < n; ++k) s += c;
                valores.push_back(s);
            }

        int aceitos = 0, diferentes = 0;
        for (const std::string& v : valores) {
            const bool esperado = pcre.match(QString::fromStdString(v)).hasMatch();
            aceitos += esperado;
            if (executar(escrito, v) != int(esperado)) erradosComoEscritos.insert(padrao);
            const int obtido = executar(usado, v);
            if (obtido != int(esperado) && ++diferentes <= 3)
                ADD_FAILURE() << "value [" << v << "]: automaton " << obtido << ", PCRE2 " << esperado;
        }
        EXPECT_GT(aceitos, 0) << "no generated value is accepted";
    }
    std::set<std::string> tabela;
    for (const Equivalencia& e : FiscSchemaPadroes::Correcoes()) {
        tabela.insert(e.original);
        EXPECT_TRUE(padroes.count(e.original)) << "not in the schemas: " << e.original;
        EXPECT_EQ(xmlRegexpIsDeterminist(compilar(e.equivalente).get()), 1) << e.equivalente;
    }
    EXPECT_EQ(erradosComoEscritos, tabela);
}

namespace {

// Patterns libxml2 compiles wrongly, on named types of the official basic types, on anonymous
// types of local elements (behind a counted sibling, two levels down) and of a global element.
QString schemaComPadroesMendados(const QString& pasta)
{
    const QString nfe = testsupport::schemasDir() + QStringLiteral("/nfe/");
    const auto anonimo = [](const char* nome, const char* padrao, const char* extra = "") {
        return QStringLiteral(
                   "<xs:element name=\"%1\"%3><xs:simpleType><xs:restriction base=\"xs:string\"><xs:pattern value=\"%2\"/>"
                   "</xs:restriction></xs:simpleType></xs:element>")
            .arg(QLatin1String(nome), QString::fromUtf8(padrao), QLatin1String(extra));
    };
    const QString xsd =
        QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"%1\" targetNamespace=\"%1\" "
                       "elementFormDefault=\"qualified\">"
                       "<xs:include schemaLocation=\"%2tiposBasico_v4.00.xsd\"/>")
            .arg(QString::fromLatin1(kNs), QUrl::fromLocalFile(nfe).toString()) +
        anonimo("AAMM", "[0-9]{2}[0]{1}[1-9]{1}|[0-9]{2}[1]{1}[0-2]{1}") +
        QStringLiteral("<xs:element name=\"r\"><xs:complexType><xs:choice maxOccurs=\"unbounded\">"
                       "<xs:element name=\"nProt\" type=\"TProt\"/><xs:element name=\"placa\" type=\"TPlaca\"/>"
                       "<xs:element ref=\"AAMM\"/>"
                       "<xs:element name=\"det\"><xs:complexType><xs:sequence>"
                       "<xs:element name=\"x\" type=\"xs:string\" minOccurs=\"2\" maxOccurs=\"3\"/>"
                       "<xs:element name=\"prod\"><xs:complexType><xs:sequence>") +
        anonimo("cEAN", "SEM GTIN|[0-9]{0}|[0-9]{8}|[0-9]{12,14}") + anonimo("NCM", "[0-9]{2}|[0-9]{8}") +
        anonimo("cBenef", "([!-ÿ]{8}|[!-ÿ]{10}|SEM CBENEF)?", " minOccurs=\"0\"") +
        anonimo("cProdANVISA", "[0-9]{11}|[0-9]{13}|ISENTO", " minOccurs=\"0\"") +
        QStringLiteral("</xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element>"
                       "</xs:choice></xs:complexType></xs:element></xs:schema>");
    const QString caminho = pasta + QStringLiteral("/mendados.xsd");
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) f.write(xsd.toUtf8());
    return caminho;
}

} // namespace

TEST(SchemaPadroes, ValidarRefusesWhatTheWronglyCompiledPatternsTook)
{
    QTemporaryDir dir;
    const QString caminho = schemaComPadroesMendados(dir.path());
    {
        Schema s = compilarSchema(caminho);
        ASSERT_TRUE(s);
        // TProt, TPlaca, and the five anonymous ones.
        EXPECT_EQ(FiscSchemaPadroes::Corrigir(s.get()), 7);
    }
    const auto prod = [](const std::string& cEAN, const std::string& NCM, const std::string& resto = "") {
        return "<det><x/><x/><prod><cEAN>" + cEAN + "</cEAN><NCM>" + NCM + "</NCM>" + resto + "</prod></det>";
    };
    const std::string n = "1234567890";
    struct Caso
    {
        std::string corpo;
        const char* elemento; // refused: the element, with the pattern quoted
        const char* padrao;
    } casos[] = {
        {"<nProt>" + n + "12345</nProt><nProt>" + n + "1234567</nProt>", nullptr, nullptr},
        {"<nProt>" + n + n + n + "1</nProt>", "nProt", "[0-9]{15}|[0-9]{17}"},
        {"<nProt>" + n + "123456</nProt>", "nProt", "[0-9]{15}|[0-9]{17}"},
        {"<placa>ABC1234</placa><placa>ABC1D23</placa><placa>AB1234</placa><placa>ABC123</placa>", nullptr, nullptr},
        {"<placa>ABCD1234</placa>", "placa", "[A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7}"},
        {"<placa>AAAAAAAAA</placa>", "placa", "[A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7}"},
        {"<AAMM>2412</AAMM><AAMM>2401</AAMM>", nullptr, nullptr},
        {"<AAMM>11111</AAMM>", "AAMM", "[0-9]{2}[0]{1}[1-9]{1}|[0-9]{2}[1]{1}[0-2]{1}"},
        {prod("SEM GTIN", "19059090") + prod("", "00") + prod("78912345", "00") + prod("7891234567895", "00") +
             prod("17891234567892", "00", "<cBenef>SP123456</cBenef><cProdANVISA>ISENTO</cProdANVISA>") +
             prod("", "00", "<cBenef>SEM CBENEF</cBenef><cProdANVISA>1234567890123</cProdANVISA>"),
         nullptr, nullptr},
        {prod("SEM GTIN", "190590901"), "NCM", "[0-9]{2}|[0-9]{8}"},
        {prod(n + n, "00"), "cEAN", "SEM GTIN|[0-9]{0}|[0-9]{8}|[0-9]{12,14}"},
        {prod(n + "123456789", "00"), "cEAN", "SEM GTIN|[0-9]{0}|[0-9]{8}|[0-9]{12,14}"},
        {prod("", "00", "<cBenef>SP12345678901234</cBenef>"), "cBenef", "([!-ÿ]{8}|[!-ÿ]{10}|SEM CBENEF)?"},
        {prod("", "00", "<cProdANVISA>" + n + n + "123</cProdANVISA>"), "cProdANVISA", "[0-9]{11}|[0-9]{13}|ISENTO"},
    };
    TDFeSSL s;
    s.SetSSLXmlSignLib(xsLibXml2);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.corpo);
        const QString xml = QString::fromStdString("<r xmlns=\"" + std::string(kNs) + "\">" + c.corpo + "</r>");
        QString msg;
        const bool valido = s.Validar(xml, caminho, msg);
        EXPECT_EQ(valido, c.elemento == nullptr) << msg.toStdString();
        if (!c.elemento) continue;
        const qsizetype a = c.corpo.find(std::string("<") + c.elemento + ">") + std::strlen(c.elemento) + 2;
        const std::string valor = c.corpo.substr(size_t(a), c.corpo.find('<', size_t(a)) - size_t(a));
        EXPECT_TRUE(msg.endsWith(QString::fromStdString("Element '{" + std::string(kNs) + "}" + c.elemento +
                                                        "': [facet 'pattern'] The value '" + valor +
                                                        "' is not accepted by the pattern '" + c.padrao + "'.")))
            << msg.toStdString();
    }
}
