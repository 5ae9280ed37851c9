#include "common/xml/FiscLibXml2.h"
#include "common/xml/FiscXmlSerializacao.h"

#include <libxml/c14n.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace FiscXmlSerializacao;

namespace {

struct DocFree
{
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

DocPtr ler(const QString& xml)
{
    return DocPtr(FiscLibXml2::ParseSafe(xml.toUtf8()));
}

// The first element of that local name, depth first (null for an empty name or none).
xmlNodePtr elemento(xmlNodePtr n, const char* nome)
{
    if (!*nome) return nullptr;
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (std::strcmp(reinterpret_cast<const char*>(n->name), nome) == 0) return n;
        if (xmlNodePtr e = elemento(n->children, nome)) return e;
    }
    return nullptr;
}

xmlNodePtr elemento(const DocPtr& d, const char* nome)
{
    return elemento(xmlDocGetRootElement(d.get()), nome);
}

template <typename F>
QString mensagemDe(F&& f)
{
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

QString texto(const QByteArray& b)
{
    return QString::fromUtf8(b);
}

const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

} // namespace

// The canonical form written straight from the tree is the one libxml2 gives for the same
// subset (its path is taken when comments are asked for; these documents hold none), and the
// direct writer gives up exactly on what it leaves to libxml2.
TEST(FiscXmlSerializacao, DirectCanonicalFormIsLibxml2s)
{
    const QString lote = QStringLiteral(
        "<lote xmlns=\"urn:lote\" xmlns:x=\"urn:x\" xmlns:nao=\"urn:nao-usado\"><doc>"
        "<inf Id=\"A1\" z=\"&quot;a&amp;b&lt;c&gt;\" b=\"t&#9;u&#10;v&#13;\" a=\"1\"%1>"
        "<t>x &amp; y &lt; z &gt; w &#13;</t><![CDATA[<cdata & mais>]]>"
        "<x:p r=\"2\">prefixado</x:p><x:p xmlns:x=\"urn:x\">redeclarado</x:p><x:p xmlns:x=\"urn:y\">outro</x:p>"
        "<outro xmlns=\"urn:outro\"><interno/></outro><semNs xmlns=\"\"><filho>v</filho></semNs>"
        "<vazio></vazio><acentos>São João ç € 😀</acentos>"
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><a>assinatura</a></Signature></inf></doc></lote>");
    struct Caso
    {
        const char* nome;
        QString xml;
        const char* apice;
        const char* excluir;
        bool direto;
    } casos[] = {
        {"harder content", lote.arg(QString()), "inf", "", true},
        {"a node left out", lote.arg(QString()), "inf", "Signature", true},
        {"from the root", lote.arg(QString()), "lote", "Signature", true},
        {"attribute in a namespace", lote.arg(QStringLiteral(" x:q=\"1\"")), "inf", "Signature", false},
        {"xml:lang above", QStringLiteral("<a xml:lang=\"pt\"><b c=\"1\">t</b></a>"), "b", "", false},
        {"processing instruction", QStringLiteral("<a><?pi x?><b/></a>"), "a", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DocPtr d = ler(c.xml);
        ASSERT_TRUE(d);
        xmlNodePtr apice = elemento(d, c.apice);
        xmlNodePtr excluir = elemento(d, c.excluir);
        ASSERT_TRUE(apice);
        std::string buffer;
        C14NDireto direto(excluir, buffer);
        EXPECT_EQ(direto.executar(apice), c.direto);
        const QByteArray libxml2 = canonizar(d.get(), apice, excluir, XML_C14N_1_0, true);
        EXPECT_EQ(texto(canonizar(d.get(), apice, excluir, XML_C14N_1_0)), texto(libxml2));
        EXPECT_EQ(texto(canonizar(d.get(), apice, excluir, XML_C14N_1_0, false, true)), texto(libxml2));
        if (c.direto) {
            EXPECT_EQ(texto(QByteArray(direto.texto().data(), qsizetype(direto.texto().size()))), texto(libxml2));
        }
        if (excluir) {
            EXPECT_FALSE(libxml2.contains("assinatura"));
        }
    }
}

TEST(FiscXmlSerializacao, CanonicalFormsByMode)
{
    DocPtr d =
        ler(QStringLiteral("<a xmlns:u=\"urn:u\" xmlns:v=\"urn:v\" xml:lang=\"pt\"><!--c--><v:b  z=\"2\" y='1'/></a>"));
    ASSERT_TRUE(d);
    xmlNodePtr a = xmlDocGetRootElement(d.get());
    xmlNodePtr b = elemento(d, "b");
    struct Caso
    {
        xmlNodePtr apice;
        int modo;
        bool comentarios;
        QString esperado;
    } casos[] = {
        // inclusive: every namespace and xml:* attribute in scope comes down to the apex
        // (attributes without namespace first, then by namespace URI)
        {b, XML_C14N_1_0, false,
         QStringLiteral("<v:b xmlns:u=\"urn:u\" xmlns:v=\"urn:v\" y=\"1\" z=\"2\" xml:lang=\"pt\"></v:b>")},
        // exclusive: only what the apex uses
        {b, XML_C14N_EXCLUSIVE_1_0, false, QStringLiteral("<v:b xmlns:v=\"urn:v\" y=\"1\" z=\"2\"></v:b>")},
        {a, XML_C14N_1_0, false,
         QStringLiteral("<a xmlns:u=\"urn:u\" xmlns:v=\"urn:v\" xml:lang=\"pt\"><v:b y=\"1\" z=\"2\"></v:b></a>")},
        {a, XML_C14N_1_0, true,
         QStringLiteral(
             "<a xmlns:u=\"urn:u\" xmlns:v=\"urn:v\" xml:lang=\"pt\"><!--c--><v:b y=\"1\" z=\"2\"></v:b></a>")},
        // the whole document
        {nullptr, XML_C14N_1_0, false,
         QStringLiteral("<a xmlns:u=\"urn:u\" xmlns:v=\"urn:v\" xml:lang=\"pt\"><v:b y=\"1\" z=\"2\"></v:b></a>")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto(canonizar(d.get(), c.apice, nullptr, c.modo, c.comentarios)), c.esperado) << c.modo;
}

TEST(FiscXmlSerializacao, NothingToCanonicaliseIsAnError)
{
    DocPtr d = ler(QStringLiteral("<a><b>t</b></a>"));
    ASSERT_TRUE(d);
    xmlNodePtr a = xmlDocGetRootElement(d.get());
    xmlNodePtr b = elemento(d, "b");
    // the node left out holds the apex: nothing is visible
    EXPECT_EQ(mensagemDe([&] { canonizar(d.get(), b, a, XML_C14N_1_0); }),
              QStringLiteral("Erro ao aplicar transformação C14N"));
    // a mode libxml2 does not know
    EXPECT_EQ(mensagemDe([&] { canonizar(d.get(), b, nullptr, 99); }),
              QStringLiteral("Erro ao aplicar transformação C14N"));
}

// The text written straight from the tree is the one libxml2's writer gives (without its
// declaration), and the direct writer gives up exactly on what it leaves to libxml2.
TEST(FiscXmlSerializacao, DirectTextIsLibxml2sWriters)
{
    const QString corpo =
        QStringLiteral("<lote xmlns=\"urn:lote\" xmlns:x=\"urn:x?a=1&amp;b=2\"><doc>"
                       "<inf Id=\"A1\" z=\"&quot;a&amp;b&lt;c&gt;'\" b=\"t&#9;u&#10;v&#13;\" a=\"\">"
                       "<t>x &amp; y &lt; z &gt; w \"aspas\" 'apóstrofo'</t><![CDATA[<cdata & mais>]]><![CDATA[]]>"
                       "<x:p x:q=\"1\" r=\"2\">prefixado</x:p><x:p xmlns:x=\"urn:x\">redeclarado</x:p>"
                       "<outro xmlns=\"urn:outro\"><interno/></outro><semNs xmlns=\"\"><filho>v</filho></semNs>"
                       "<vazio></vazio><acentos>São João ç € 😀</acentos>%1</inf></doc></lote>");
    struct Caso
    {
        QString extra;
        bool direto;
    } casos[] = {
        {QString(), true},
        {QStringLiteral("<!-- comentario -->"), false},
        {QStringLiteral("<e n=\"São\"/>"), false},
        // the parser makes one section of the two, holding "]]>"
        {QStringLiteral("<![CDATA[a]]]]><![CDATA[>b]]>"), false},
        {QStringLiteral("<?pi x?>"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.extra.toStdString());
        DocPtr d = ler(corpo.arg(c.extra));
        ASSERT_TRUE(d);
        QString direto;
        std::string buffer;
        EXPECT_EQ(SerializacaoDireta(buffer).executar(d.get(), direto), c.direto);
        const QString libxml2 = serializar(d.get(), true);
        ASSERT_TRUE(libxml2.startsWith(kDeclaracao));
        EXPECT_EQ(serializar(d.get(), false), libxml2.mid(kDeclaracao.size()));
        if (c.direto) {
            EXPECT_EQ(direto, libxml2.mid(kDeclaracao.size()));
        }
    }
    // Anything beside the root is left to libxml2 as well.
    DocPtr d = ler(QStringLiteral("<!-- antes --><a>t</a>"));
    ASSERT_TRUE(d);
    QString direto;
    std::string buffer;
    EXPECT_FALSE(SerializacaoDireta(buffer).executar(d.get(), direto));
    EXPECT_EQ(serializar(d.get(), false), QStringLiteral("<!-- antes --><a>t</a>"));
}

// While writing, the writer notes where an element's content lies and whether that content is
// also its canonical form, and where another element's end tag starts; the canonical form made
// from that content is the element's own.
TEST(FiscXmlSerializacao, ContentOfAnElementAsWrittenAndAsCanonical)
{
    struct Caso
    {
        const char* nome;
        QString interior;
        bool comoC14N;
    } casos[] = {
        {"plain", QStringLiteral("<x b=\"1\" c=\"&amp;\">t &amp; u</x><y/>"), true},
        {"attributes out of order", QStringLiteral("<x c=\"1\" b=\"2\">t</x>"), false},
        {"a declaration inside", QStringLiteral("<x xmlns=\"urn:o\">t</x>"), false},
        {"CDATA", QStringLiteral("<x><![CDATA[t]]></x>"), false},
        {"tab in an attribute", QStringLiteral("<x b=\"1&#9;2\">t</x>"), false},
        {"greater-than in an attribute", QStringLiteral("<x b=\"1&gt;2\">t</x>"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DocPtr d =
            ler(QStringLiteral("<lote xmlns=\"urn:l\"><doc><inf Id=\"A\">%1</inf></doc><fim/></lote>").arg(c.interior));
        ASSERT_TRUE(d);
        xmlNodePtr inf = elemento(d, "inf");
        std::string buffer;
        SerializacaoDireta s(buffer);
        s.observar(inf, elemento(d, "doc"));
        ASSERT_TRUE(s.escrever(d.get()));
        const QByteArray todo(s.bytes().data(), qsizetype(s.bytes().size()));
        EXPECT_TRUE(todo.mid(qsizetype(s.fimDoAlvo())).startsWith("</doc><fim></fim>"));
        EXPECT_EQ(s.interiorComoC14N(), c.comoC14N);
        const QByteArray conteudo =
            todo.mid(qsizetype(s.inicioInterior()), qsizetype(s.fimInterior() - s.inicioInterior()));
        EXPECT_TRUE(todo.contains("<inf Id=\"A\">" + conteudo + "</inf>"));
        if (c.comoC14N) {
            std::string outro;
            C14NDireto c14n(nullptr, outro);
            ASSERT_TRUE(c14n.comConteudo(inf, conteudo.constData(), std::size_t(conteudo.size())));
            EXPECT_EQ(texto(QByteArray(c14n.texto().data(), qsizetype(c14n.texto().size()))),
                      texto(canonizar(d.get(), inf, nullptr, XML_C14N_1_0, true)));
        }
    }
}
