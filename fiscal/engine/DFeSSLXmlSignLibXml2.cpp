#include "fiscal/engine/DFeSSLXmlSignLibXml2.h"

#include "fiscal/engine/FiscDFeException.h"
#include "common/xml/FiscLibXml2.h"
#include "fiscal/engine/FiscSchemaPadroes.h"
#include "common/xml/FiscXmlDocument.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

const char* const kDSigNs = "http://www.w3.org/2000/09/xmldsig#";
const QString kUriC14N = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
const QString kUriC14NComentarios = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments");
const QString kUriExcC14N = QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#");
const QString kUriExcC14NComentarios = QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#WithComments");
const QString kUriEnveloped = QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature");

const QString kErroParse = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
const QString kErroRaiz = QStringLiteral("Erro: Falha ao localizar o nó Raiz");
const QString kErroNoAssinatura = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
const QString kErroC14N = QStringLiteral("Erro ao aplicar transformação C14N");
const QString kErroQuebraLinha =
    QStringLiteral("Conteúdo do XML com quebra de linha (CR/LF) não pode ser assinado");

[[noreturn]] void raise(const QString& msg) { throw EFiscDFeException(msg); }

using FiscLibXml2::fromX;
using FiscLibXml2::initLibXml;
using FiscLibXml2::takeX;
using FiscLibXml2::X;

struct DocFree
{
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// The last error libxml2 reported for one operation.
struct UltimoErro
{
    bool tem = false;
    int codigo = 0;
    QString mensagem;

    void de(const xmlError* e)
    {
        if (!e || e->code == 0)
            return;
        tem = true;
        codigo = e->code;
        mensagem = e->message ? QString::fromUtf8(e->message).trimmed() : QString();
    }
};

void capturarErro(void* ud, xmlErrorPtr e) { static_cast<UltimoErro*>(ud)->de(e); }

// The element's place in the document: local names from the root, with the position among
// siblings of the same name when there are several ("/NFe/infNFe/det[2]/prod/NCM").
QString caminhoDoNo(xmlNodePtr no)
{
    QStringList partes;
    for (xmlNodePtr n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        const char* nome = reinterpret_cast<const char*>(n->name);
        int pos = 1, total = 1;
        for (xmlNodePtr s = n->prev; s; s = s->prev)
            if (s->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(s->name), nome) == 0)
                ++pos, ++total;
        for (xmlNodePtr s = n->next; s && total == 1; s = s->next)
            if (s->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(s->name), nome) == 0)
                ++total;
        partes.prepend(total > 1 ? QStringLiteral("%1[%2]").arg(QString::fromUtf8(nome)).arg(pos) : QString::fromUtf8(nome));
    }
    return QLatin1Char('/') + partes.join(QLatin1Char('/'));
}

// Every error of a schema validation run, one line each: line, element, code and message.
struct ErrosValidacao
{
    static constexpr int kMaximo = 1000;
    QStringList linhas;
    int total = 0;

    void de(const xmlError* e)
    {
        if (!e || e->code == 0)
            return;
        if (++total > kMaximo)
            return;
        auto* no = static_cast<xmlNodePtr>(e->node);
        const bool eElemento = no && no->type == XML_ELEMENT_NODE;
        const long linha = e->line > 0 ? e->line : (eElemento ? xmlGetLineNo(no) : -1);
        QString r = QStringLiteral("Linha %1").arg(linha > 0 ? linha : 0);
        if (eElemento)
            r += QStringLiteral(", elemento ") + caminhoDoNo(no);
        r += QStringLiteral(": ") + QString::number(e->code);
        if (e->message)
            r += QStringLiteral(" - ") + QString::fromUtf8(e->message).trimmed();
        linhas.append(r);
    }

    QString texto() const
    {
        QString r = linhas.join(QStringLiteral("\r\n"));
        if (total > kMaximo)
            r += QStringLiteral("\r\n... e mais %1 erros").arg(total - kMaximo);
        return r;
    }
};

void capturarErroValidacao(void* ud, xmlErrorPtr e) { static_cast<ErrosValidacao*>(ud)->de(e); }

// The text followed by " --> " + code and " - " + message of the last error, when there is one.
QString detalhe(const QString& texto, const UltimoErro& e)
{
    if (!e.tem)
        return texto;
    QString r = texto + QStringLiteral(" --> ") + QString::number(e.codigo);
    if (!e.mensagem.isEmpty())
        r += QStringLiteral(" - ") + e.mensagem;
    return r;
}

// Outside XML goes through the document model's safe parser: no DTD loading, no entity
// substitution, no network, and a document with a DOCTYPE is refused. The text is UTF-8 whatever
// its declaration says (it was already decoded).
DocPtr parseSeguro(const QByteArray& xml, UltimoErro& erro)
{
    initLibXml();
    xmlResetLastError();
    try {
        return DocPtr(FiscLibXml2::ParseSafe(xml, "UTF-8"));
    } catch (const EFiscException& e) {
        erro.de(xmlGetLastError());
        if (!erro.tem || e.Message().contains(QLatin1String("DOCTYPE"))) {
            erro.tem = true;
            if (erro.codigo == 0)
                erro.codigo = XML_ERR_USER_STOP;
            erro.mensagem = e.Message();
        }
    }
    return nullptr;
}

QString semPrefixo(const QString& nome)
{
    const int p = nome.indexOf(QLatin1Char(':'));
    return (p >= 0 ? nome.mid(p + 1) : nome).trimmed();
}

bool noFoiEncontrado(xmlNodePtr n, const QByteArray& nome, const char* nsUri)
{
    if (!n || n->type != XML_ELEMENT_NODE || !n->name)
        return false;
    if (std::strcmp(reinterpret_cast<const char*>(n->name), nome.constData()) != 0)
        return false;
    if (nsUri)
        return n->ns && n->ns->href && std::strcmp(reinterpret_cast<const char*>(n->ns->href), nsUri) == 0;
    return true;
}

// The start node when it matches, else the first match of a depth-first, pre-order walk of its
// descendants, by a name without surrounding blanks (UTF-8).
xmlNodePtr lookUpUtf8(xmlNodePtr inicio, const QByteArray& n, const char* nsUri)
{
    xmlNodePtr cur = inicio;
    while (cur) {
        if (noFoiEncontrado(cur, n, nsUri))
            return cur;
        if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (cur && cur != inicio && !cur->next)
            cur = cur->parent;
        if (!cur || cur == inicio)
            return nullptr;
        cur = cur->next;
    }
    return nullptr;
}

// The same by name; an empty name gives the start node.
xmlNodePtr lookUp(xmlNodePtr inicio, const QString& nome, const char* nsUri = nullptr)
{
    if (!inicio || nome.trimmed().isEmpty())
        return inicio;
    return lookUpUtf8(inicio, nome.trimmed().toUtf8(), nsUri);
}

bool eAssinatura(xmlNodePtr n) { return noFoiEncontrado(n, QByteArrayLiteral("Signature"), kDSigNs); }

xmlNodePtr ultimoElementoFilho(xmlNodePtr n)
{
    for (xmlNodePtr c = n ? n->last : nullptr; c; c = c->prev)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// The signature that belongs to the signed element: after it among its siblings, else the last
// element of the root, else a sibling of the root. With qualquer, and no signed element named,
// the first signature of the document in document order after that (the document's own
// signature inside a wrapper such as nfeProc, before the authority's one in the protocol).
xmlNodePtr localizarAssinatura(xmlDocPtr doc, const QString& infElement, bool qualquer = false)
{
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz)
        return nullptr;
    const QString inf = semPrefixo(infElement);
    if (!inf.isEmpty()) {
        xmlNodePtr el = lookUp(raiz, inf);
        if (el && el->parent && el->parent->type == XML_ELEMENT_NODE) {
            for (xmlNodePtr c = el->parent->last; c && c != el; c = c->prev)
                if (eAssinatura(c))
                    return c;
            for (xmlNodePtr c = el->next; c; c = c->next)
                if (eAssinatura(c))
                    return c;
        }
    }
    if (xmlNodePtr u = ultimoElementoFilho(raiz); eAssinatura(u))
        return u;
    for (xmlNodePtr s = raiz->next; s; s = s->next)
        if (eAssinatura(s))
            return s;
    if (qualquer && inf.isEmpty())
        return lookUp(raiz, QStringLiteral("Signature"), kDSigNs);
    return nullptr;
}

QString atributoId(xmlNodePtr el, const QString& idAttr)
{
    return takeX(xmlGetNoNsProp(el, X(idAttr.toUtf8())));
}

// First node of the tree under raiz (raiz included, document order) for which achou is true.
// Only elements are descended into.
template <typename Pred>
xmlNodePtr primeiroNo(xmlNodePtr raiz, Pred&& achou)
{
    xmlNodePtr cur = raiz;
    while (cur) {
        if (achou(cur))
            return cur;
        if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (cur && cur != raiz && !cur->next)
            cur = cur->parent;
        if (!cur || cur == raiz)
            return nullptr;
        cur = cur->next;
    }
    return nullptr;
}

// First element of the tree whose Id attribute has the value.
xmlNodePtr elementoPorId(xmlNodePtr raiz, const QString& idAttr, const QString& valor)
{
    const QByteArray a = idAttr.toUtf8();
    const QByteArray v = valor.toUtf8();
    return primeiroNo(raiz, [&](xmlNodePtr no) {
        if (no->type != XML_ELEMENT_NODE)
            return false;
        xmlChar* p = xmlGetNoNsProp(no, X(a));
        const bool igual = p && std::strcmp(reinterpret_cast<const char*>(p), v.constData()) == 0;
        if (p)
            xmlFree(p);
        return igual;
    });
}

// The Id the text search of EncontrarURI finds, read from the tree: from the first element named
// docElement (the root when there is none), in document order, the first attribute named idAttr.
QString uriDaArvore(xmlNodePtr raiz, const QString& docElement, const QString& idAttr)
{
    xmlNodePtr cur = docElement.isEmpty() ? raiz : lookUp(raiz, docElement);
    if (!cur)
        cur = raiz;
    const QByteArray nome = idAttr.toUtf8();
    while (cur) {
        if (cur->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr a = cur->properties; a; a = a->next)
                if (a->name && std::strcmp(reinterpret_cast<const char*>(a->name), nome.constData()) == 0)
                    return takeX(xmlNodeListGetString(cur->doc, a->children, 1));
            if (cur->children) {
                cur = cur->children;
                continue;
            }
        }
        while (cur && !cur->next)
            cur = cur->parent;
        if (!cur)
            break;
        cur = cur->next;
    }
    return {};
}

// Elements without namespace put in the default namespace in scope, as a parse of their text would.
namespace {

// The namespace libxml2's xmlSearchNs finds for the empty prefix from a child of `e` upwards:
// the default declared on e, else e's own namespace when unprefixed, else the same above e.
xmlNsPtr padraoParaFilhos(xmlNodePtr e, xmlNsPtr doPai)
{
    for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next)
        if (!ns->prefix && ns->href)
            return ns;
    if (e->ns && !e->ns->prefix && e->ns->href)
        return e->ns;
    return doPai;
}

} // namespace

// --- canonicalisation -------------------------------------------------------------------------

struct Subconjunto
{
    xmlNodePtr raiz = nullptr;    // null: the whole document
    xmlNodePtr excluir = nullptr; // the enveloped signature
    bool excluirAcima = false;    // excluir holds raiz: nothing is visible
};

// Called by the canonicaliser for every node and every namespace node in scope: the walk up
// stops at the signed element.
int visivel(void* ud, xmlNodePtr node, xmlNodePtr parent)
{
    const auto* s = static_cast<const Subconjunto*>(ud);
    xmlNodePtr n = (node && node->type == XML_NAMESPACE_DECL) ? parent : node;
    for (xmlNodePtr p = n; p; p = p->parent) {
        if (p->type == XML_NAMESPACE_DECL)
            break;
        if (p == s->excluir)
            return 0;
        if (p == s->raiz)
            return s->excluirAcima ? 0 : 1;
    }
    return s->raiz == nullptr ? 1 : 0;
}

// A buffer of this thread for the direct writers, kept from one document to the next (one that
// grew past 1 MiB for a large document is given back).
std::string& bufferDaThread(int qual)
{
    thread_local std::string buffers[3];
    std::string& b = buffers[qual];
    if (b.capacity() > (std::size_t(1) << 20))
        std::string().swap(b);
    return b;
}

// Bytes written into a buffer (its whole size is room; what was written is data()/size()).
// Each append checks the room once and copies.
class Bytes
{
public:
    explicit Bytes(std::string& buffer) : m_b(buffer)
    {
        if (m_b.size() < 32768)
            m_b.resize(32768);
        m_ini = m_p = m_b.data();
        m_fim = m_ini + m_b.size();
    }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    void operator+=(char c)
    {
        if (m_p == m_fim)
            crescer(1);
        *m_p++ = c;
    }
    void append(const char* p, std::size_t n)
    {
        if (std::size_t(m_fim - m_p) < n)
            crescer(n);
        std::memcpy(m_p, p, n);
        m_p += n;
    }
    void operator+=(const char* z) { append(z, std::strlen(z)); }
    const char* data() const { return m_ini; }
    std::size_t size() const { return std::size_t(m_p - m_ini); }
    bool empty() const { return m_p == m_ini; }

private:
    void crescer(std::size_t n)
    {
        const std::size_t usado = size();
        m_b.resize(std::max(m_b.size() * 2, usado + n));
        m_ini = m_b.data();
        m_p = m_ini + usado;
        m_fim = m_ini + m_b.size();
    }

    std::string& m_b;
    char* m_ini;
    char* m_p;
    char* m_fim;
};

// Canonical XML 1.0 (inclusive, without comments) of an element as a document subset, written
// straight from the tree. It gives up (false) on what it leaves to libxml2: processing
// instructions, entity references, attributes in a namespace (xml:* among them) here or xml:*
// above, an element whose namespace is not the one its prefix is bound to in scope.
class C14NDireto
{
public:
    // The text goes into `buffer` (its capacity stays for the next document).
    C14NDireto(xmlNodePtr excluir, std::string& buffer) : m_excluir(excluir), m_out(buffer) {}

    // The canonical text is left in texto().
    bool executar(xmlNodePtr apice)
    {
        for (xmlNodePtr p = apice->parent; p && p->type == XML_ELEMENT_NODE; p = p->parent)
            for (xmlAttrPtr a = p->properties; a; a = a->next)
                if (a->ns)
                    return false;
        // Every namespace in scope at the apex: the nearest declaration of each prefix.
        std::vector<Ligacao> doApice;
        for (xmlNodePtr p = apice; p && p->type == XML_ELEMENT_NODE; p = p->parent)
            for (xmlNsPtr ns = p->nsDef; ns; ns = ns->next) {
                const char* prefixo = cs(ns->prefix);
                bool visto = false;
                for (const Ligacao& l : doApice)
                    visto = visto || std::strcmp(l.prefixo, prefixo) == 0;
                if (!visto)
                    doApice.push_back({prefixo, cs(ns->href)});
            }
        return elemento(apice, &doApice) && !m_out.empty();
    }
    const Bytes& texto() const { return m_out; }

    // The canonical form of the apex from content written elsewhere (SerializacaoDireta shows
    // when that content is canonical already): its start tag as executar writes it, the
    // content, its end tag.
    bool comConteudo(xmlNodePtr apice, const char* conteudo, std::size_t n)
    {
        m_soInicio = true;
        if (!executar(apice))
            return false;
        m_out.append(conteudo, n);
        m_out.append("</", 2);
        nome(apice, apice->ns ? cs(apice->ns->prefix) : "");
        m_out += '>';
        return true;
    }

private:
    // A namespace binding; the default namespace has the empty prefix, none the empty URI.
    struct Ligacao
    {
        const char* prefixo;
        const char* href;
    };

    static const char* cs(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

    static bool iguais(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

    const char* ligado(const char* prefixo) const
    {
        for (auto it = m_escopo.rbegin(); it != m_escopo.rend(); ++it)
            if (iguais(it->prefixo, prefixo))
                return it->href;
        return "";
    }

    // Text content: &, <, > and CR escaped; attribute values: &, <, ", TAB, LF and CR.
    void escapar(const char* p, bool atributo)
    {
        const char* especiais = atributo ? "&<\"\t\n\r" : "&<>\r";
        while (*p) {
            const size_t n = std::strcspn(p, especiais);
            m_out.append(p, n);
            p += n;
            switch (*p) {
            case '&': m_out.append("&amp;", 5); break;
            case '<': m_out.append("&lt;", 4); break;
            case '>': m_out.append("&gt;", 4); break;
            case '"': m_out.append("&quot;", 6); break;
            case '\t': m_out.append("&#x9;", 5); break;
            case '\n': m_out.append("&#xA;", 5); break;
            case '\r': m_out.append("&#xD;", 5); break;
            default: return;
            }
            ++p;
        }
    }

    void nome(xmlNodePtr e, const char* prefixo)
    {
        if (*prefixo) {
            m_out += prefixo;
            m_out += ':';
        }
        m_out += cs(e->name);
    }

    // doApice: the apex's namespaces; null for the other elements (their own declarations that
    // change what is in scope).
    bool elemento(xmlNodePtr e, const std::vector<Ligacao>* doApice)
    {
        const size_t marca = m_escopo.size();
        std::vector<Ligacao> novas;
        if (doApice) {
            for (const Ligacao& l : *doApice)
                if (*l.href)
                    novas.push_back(l);
        } else {
            for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next) {
                const Ligacao l{cs(ns->prefix), cs(ns->href)};
                if (std::strcmp(ligado(l.prefixo), l.href) != 0)
                    novas.push_back(l);
            }
        }
        std::sort(novas.begin(), novas.end(),
                  [](const Ligacao& a, const Ligacao& b) { return std::strcmp(a.prefixo, b.prefixo) < 0; });
        m_escopo.insert(m_escopo.end(), novas.begin(), novas.end());

        // The element's namespace must be the one its prefix is bound to now.
        const char* prefixo = e->ns ? cs(e->ns->prefix) : "";
        if (!iguais(ligado(prefixo), e->ns ? cs(e->ns->href) : ""))
            return false;

        m_out += '<';
        nome(e, prefixo);
        for (const Ligacao& l : novas) {
            m_out += " xmlns";
            if (*l.prefixo) {
                m_out += ':';
                m_out += l.prefixo;
            }
            m_out += "=\"";
            escapar(l.href, true);
            m_out += '"';
        }
        if (e->properties) {
            std::vector<xmlAttrPtr> atributos;
            for (xmlAttrPtr a = e->properties; a; a = a->next) {
                if (a->ns)
                    return false;
                for (xmlNodePtr t = a->children; t; t = t->next)
                    if (t->type != XML_TEXT_NODE)
                        return false;
                atributos.push_back(a);
            }
            std::sort(atributos.begin(), atributos.end(),
                      [](xmlAttrPtr a, xmlAttrPtr b) { return std::strcmp(cs(a->name), cs(b->name)) < 0; });
            for (xmlAttrPtr a : atributos) {
                m_out += ' ';
                m_out += cs(a->name);
                m_out += "=\"";
                for (xmlNodePtr t = a->children; t; t = t->next)
                    escapar(cs(t->content), true);
                m_out += '"';
            }
        }
        m_out += '>';
        if (m_soInicio)
            return true;
        for (xmlNodePtr c = e->children; c; c = c->next) {
            if (c == m_excluir)
                continue;
            switch (c->type) {
            case XML_ELEMENT_NODE:
                if (!elemento(c, nullptr))
                    return false;
                break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                escapar(cs(c->content), false);
                break;
            case XML_COMMENT_NODE:
                break;
            default:
                return false;
            }
        }
        m_out += "</";
        nome(e, prefixo);
        m_out += '>';
        m_escopo.resize(marca);
        return true;
    }

    xmlNodePtr m_excluir;
    Bytes m_out;
    std::vector<Ligacao> m_escopo;
    bool m_soInicio = false;
};

// Canonical form of the subtree of raiz (or of the whole document), leaving out `excluir`.
// With emprestado, what the direct writer gives is a view of this thread's buffer, valid until
// the next canonizar with emprestado: for text that is used at once (a digest).
QByteArray canonizar(xmlDocPtr doc, xmlNodePtr raiz, xmlNodePtr excluir, int modo, bool comentarios = false,
                     bool emprestado = false)
{
    if (raiz && modo == XML_C14N_1_0 && !comentarios) {
        bool acima = false;
        for (xmlNodePtr p = raiz; p && excluir && !acima; p = p->parent)
            acima = p == excluir;
        C14NDireto c14n(excluir, bufferDaThread(0));
        if (!acima && c14n.executar(raiz)) {
            const Bytes& b = c14n.texto();
            return emprestado ? QByteArray::fromRawData(b.data(), qsizetype(b.size()))
                              : QByteArray(b.data(), qsizetype(b.size()));
        }
    }
    Subconjunto s{raiz, excluir};
    for (xmlNodePtr p = raiz ? raiz->parent : nullptr; p && excluir; p = p->parent)
        if (p == excluir)
            s.excluirAcima = true;
    xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr);
    if (!buf)
        raise(kErroC14N);
    const int r = xmlC14NExecute(doc, visivel, &s, modo, nullptr, comentarios ? 1 : 0, buf);
    QByteArray out;
    if (r >= 0) {
        const xmlChar* c = xmlOutputBufferGetContent(buf);
        const size_t n = xmlOutputBufferGetSize(buf);
        if (c && n > 0)
            out = QByteArray(reinterpret_cast<const char*>(c), qsizetype(n));
    }
    xmlOutputBufferClose(buf);
    if (r < 0 || out.isEmpty())
        raise(kErroC14N);
    return out;
}

int modoLibXml(TSSLC14NMode m) { return m == cmC14N_EXCLUSIVE ? XML_C14N_EXCLUSIVE_1_0 : XML_C14N_1_0; }

QString uriC14N(TSSLC14NMode m) { return m == cmC14N_EXCLUSIVE ? kUriExcC14N : kUriC14N; }

// The digest that the template names for a setting (SHA-1 for anything but SHA-256 and SHA-512).
TSSLDgst digestDoModelo(TSSLDgst d) { return (d == dgstSHA256 || d == dgstSHA512) ? d : dgstSHA1; }

// --- text checks -----------------------------------------------------------------------------

bool declaraUTF8(const QString& xml)
{
    const QString ini = xml.left(50).toLower();
    const int p = ini.indexOf(QLatin1String("encoding"));
    return p >= 0 && ini.indexOf(QLatin1String("utf-8"), p) >= 0;
}

bool temQuebra(const xmlChar* s) { return s && std::strpbrk(reinterpret_cast<const char*>(s), "\r\n"); }

bool soEspacos(const xmlChar* s)
{
    for (; s && *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n')
            return false;
    return true;
}

// One walk over the tree before the digest.
// Line breaks are allowed only as formatting, in text made of white space alone (between tags):
// they are dropped there, since the signed result never carries them. A break in any other text,
// CDATA or attribute value (literal, or a character reference such as &#10;) would be stripped
// after the digest: refused (by verificar, which leaves out the old signature that goes).
// With herdarNs (a tree built in memory), every element without namespace takes the default
// namespace in scope, as it does when read from the text (the default is carried down).
class PreparacaoDaArvore
{
public:
    explicit PreparacaoDaArvore(bool herdarNs) : m_herdarNs(herdarNs) {}

    void executar(xmlNodePtr raiz) { elemento(raiz, nullptr); }

    // Raises for a refused break outside `excluido` (the old signature, which is removed).
    void verificar(xmlNodePtr excluido) const
    {
        for (xmlNodePtr no : m_recusados) {
            xmlNodePtr p = no;
            while (p && p != excluido)
                p = p->parent;
            if (!p)
                raise(kErroQuebraLinha);
        }
    }

private:
    void elemento(xmlNodePtr e, xmlNsPtr doPai)
    {
        for (xmlAttrPtr a = e->properties; a; a = a->next)
            for (xmlNodePtr t = a->children; t; t = t->next)
                if (temQuebra(t->content))
                    m_recusados.push_back(e);
        xmlNsPtr paraFilhos = nullptr;
        if (m_herdarNs) {
            if (!e->ns) {
                xmlNsPtr padrao = doPai;
                for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next)
                    if (!ns->prefix && ns->href) {
                        padrao = ns;
                        break;
                    }
                if (padrao && padrao->href && *padrao->href)
                    e->ns = padrao;
            }
            paraFilhos = padraoParaFilhos(e, doPai);
        }
        for (xmlNodePtr c = e->children; c;) {
            xmlNodePtr proximo = c->next;
            if (c->type == XML_ELEMENT_NODE)
                elemento(c, paraFilhos);
            else if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && temQuebra(c->content))
                texto(c);
            c = proximo;
        }
    }

    void texto(xmlNodePtr t)
    {
        if (t->type == XML_CDATA_SECTION_NODE || !soEspacos(t->content)) {
            m_recusados.push_back(t);
            return;
        }
        QByteArray resto(reinterpret_cast<const char*>(t->content));
        resto.removeIf([](char c) { return c == '\r' || c == '\n'; });
        if (resto.isEmpty()) {
            // Nothing but the breaks: the node goes.
            xmlUnlinkNode(t);
            xmlFreeNode(t);
            return;
        }
        xmlNodeSetContentLen(t, X(resto), int(resto.size()));
    }

    bool m_herdarNs;
    std::vector<xmlNodePtr> m_recusados;
};

// The text libxml2's writer gives (UTF-8 output, empty elements as start and end tag, no
// indentation) of a document without declaration that holds only its root element, written
// straight from the tree. It gives up (false) on what it leaves to libxml2: a DTD or any other
// node beside the root, nodes other than elements, text and CDATA, text written unescaped,
// a CDATA section holding "]]>", attribute values that are not one plain text or that hold
// characters beyond ASCII or below the space other than TAB, LF and CR.
class SerializacaoDireta
{
public:
    // The text goes through `buffer` (its capacity stays for the next document).
    explicit SerializacaoDireta(std::string& buffer) : m_out(buffer) {}

    // The text without the line breaks of the content (serializar drops every CR and LF byte).
    bool executar(xmlDocPtr doc, QString& saida)
    {
        if (!escrever(doc))
            return false;
        saida = QString::fromUtf8(m_out.data(), qsizetype(m_out.size()));
        return true;
    }

    // Before escrever: while writing, note where the content of `assinado` lies and whether it
    // is also its canonical form (see interiorComoC14N), and where the end tag of `alvo` starts.
    void observar(xmlNodePtr assinado, xmlNodePtr alvo)
    {
        m_assinado = assinado;
        m_alvo = alvo;
    }
    // The document's text, left in bytes().
    bool escrever(xmlDocPtr doc)
    {
        xmlNodePtr raiz = xmlDocGetRootElement(doc);
        if (!raiz || doc->intSubset || doc->extSubset || doc->children != raiz || raiz->next)
            return false;
        return elemento(raiz);
    }
    // The nodes from `primeiro` to the last sibling, left in bytes().
    bool escreverNos(xmlNodePtr primeiro)
    {
        for (xmlNodePtr c = primeiro; c; c = c->next)
            if (!filho(c))
                return false;
        return true;
    }
    const Bytes& bytes() const { return m_out; }

    // The content of `assinado` (between its start and end tags) as written here is its
    // canonical form too (inclusive C14N 1.0): below it only elements of its own namespace
    // without declarations, attributes without namespace in name order with values C14N
    // escapes alike (no '>', TAB, CR or LF), text without CR or LF, no CDATA.
    bool interiorComoC14N() const { return m_fimInterior > 0 && !m_diferente; }
    std::size_t inicioInterior() const { return m_inicioInterior; }
    std::size_t fimInterior() const { return m_fimInterior; }
    // Where the end tag of `alvo` starts (0: not written).
    std::size_t fimDoAlvo() const { return m_fimDoAlvo; }

private:
    static const char* cs(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

    // Text content: &, < and > escaped, CR as a reference, LF dropped.
    void texto(const char* p)
    {
        while (*p) {
            const size_t n = std::strcspn(p, "&<>\r\n");
            m_out.append(p, n);
            p += n;
            switch (*p) {
            case '&': m_out.append("&amp;", 5); break;
            case '<': m_out.append("&lt;", 4); break;
            case '>': m_out.append("&gt;", 4); break;
            case '\r': m_out.append("&#13;", 5); break;
            case '\n': break;
            default: return;
            }
            ++p;
        }
    }

    // CDATA content as it is, CR and LF dropped.
    void semQuebras(const char* p)
    {
        while (*p) {
            const size_t n = std::strcspn(p, "\r\n");
            m_out.append(p, n);
            p += n;
            if (*p)
                ++p;
        }
    }

    bool valorAtributo(const char* p)
    {
        for (; *p; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            switch (c) {
            case '&': m_out.append("&amp;", 5); break;
            case '<': m_out.append("&lt;", 4); break;
            case '>': m_out.append("&gt;", 4); break;
            case '"': m_out.append("&quot;", 6); break;
            case '\t': m_out.append("&#9;", 4); break;
            case '\n': m_out.append("&#10;", 5); break;
            case '\r': m_out.append("&#13;", 5); break;
            default:
                if (c < 0x20 || c >= 0x80)
                    return false;
                m_out += char(c);
            }
        }
        return true;
    }

    void nome(const xmlChar* prefixo, const xmlChar* local)
    {
        if (prefixo) {
            m_out += cs(prefixo);
            m_out += ':';
        }
        m_out += cs(local);
    }

    // Inside the signed element: what its canonical form would write otherwise.
    void verificarComoC14N(xmlNodePtr e)
    {
        if (!m_assinado->ns || e->ns != m_assinado->ns || e->nsDef) {
            m_diferente = true;
            return;
        }
        const char* anterior = nullptr;
        for (xmlAttrPtr a = e->properties; a && !m_diferente; a = a->next) {
            const char* n = cs(a->name);
            if (a->ns || (anterior && std::strcmp(anterior, n) >= 0))
                m_diferente = true;
            anterior = n;
            for (xmlNodePtr t = a->children; t && !m_diferente; t = t->next)
                if (t->type != XML_TEXT_NODE || std::strpbrk(cs(t->content), ">\t\r\n"))
                    m_diferente = true;
        }
    }

    bool filho(xmlNodePtr c)
    {
        switch (c->type) {
        case XML_ELEMENT_NODE:
            return elemento(c);
        case XML_TEXT_NODE:
            if (c->name != xmlStringText)
                return false;
            if (m_dentro && std::strpbrk(cs(c->content), "\r\n"))
                m_diferente = true;
            texto(cs(c->content));
            return true;
        case XML_CDATA_SECTION_NODE:
            if (std::strstr(cs(c->content), "]]>"))
                return false;
            m_diferente = m_diferente || m_dentro;
            m_out.append("<![CDATA[", 9);
            semQuebras(cs(c->content));
            m_out.append("]]>", 3);
            return true;
        default:
            return false;
        }
    }

    bool elemento(xmlNodePtr e)
    {
        if (m_dentro)
            verificarComoC14N(e);
        const xmlChar* prefixo = e->ns ? e->ns->prefix : nullptr;
        m_out += '<';
        nome(prefixo, e->name);
        for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next) {
            // the writer leaves out a declaration of the xml prefix
            if (ns->type != XML_NAMESPACE_DECL || !ns->href || xmlStrEqual(ns->prefix, BAD_CAST "xml"))
                return false;
            m_out.append(" xmlns", 6);
            if (ns->prefix) {
                m_out += ':';
                m_out += cs(ns->prefix);
            }
            // the URI goes as it is, between quotes (other quotes when it holds '"')
            for (const char* p = cs(ns->href); *p; ++p)
                if (*p == '"' || static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) >= 0x80)
                    return false;
            m_out.append("=\"", 2);
            m_out += cs(ns->href);
            m_out += '"';
        }
        for (xmlAttrPtr a = e->properties; a; a = a->next) {
            if (a->type != XML_ATTRIBUTE_NODE)
                return false;
            m_out += ' ';
            nome(a->ns ? a->ns->prefix : nullptr, a->name);
            m_out.append("=\"", 2);
            if (xmlNodePtr t = a->children) {
                if (t->type != XML_TEXT_NODE || t->next || !valorAtributo(cs(t->content)))
                    return false;
            }
            m_out += '"';
        }
        m_out += '>';
        const bool assinado = e == m_assinado && !m_dentro;
        if (assinado) {
            m_dentro = true;
            m_inicioInterior = m_out.size();
        }
        for (xmlNodePtr c = e->children; c; c = c->next)
            if (!filho(c))
                return false;
        if (assinado) {
            m_dentro = false;
            m_fimInterior = m_out.size();
        }
        if (e == m_alvo)
            m_fimDoAlvo = m_out.size();
        m_out.append("</", 2);
        nome(prefixo, e->name);
        m_out += '>';
        return true;
    }

    Bytes m_out;
    xmlNodePtr m_assinado = nullptr;
    xmlNodePtr m_alvo = nullptr;
    bool m_dentro = false;
    bool m_diferente = false;
    std::size_t m_inicioInterior = 0;
    std::size_t m_fimInterior = 0;
    std::size_t m_fimDoAlvo = 0;
};

// The document as text, UTF-8, empty elements as start and end tag, without the line breaks
// the writer puts after the declaration and at the end (the tree holds no other: see
// tratarQuebras), and without declaration when asked.
QString serializar(xmlDocPtr doc, bool comDeclaracao)
{
    if (!comDeclaracao) {
        QString direto;
        if (SerializacaoDireta(bufferDaThread(1)).executar(doc, direto) && !direto.isEmpty())
            return direto;
    }

    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf)
        raise(QStringLiteral("Erro ao gravar o XML."));
    int opcoes = XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML;
    if (!comDeclaracao)
        opcoes |= XML_SAVE_NO_DECL;
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", opcoes);
    if (!ctx) {
        xmlBufferFree(buf);
        raise(QStringLiteral("Erro ao gravar o XML."));
    }
    const long rc = xmlSaveDoc(ctx, doc);
    const int rcClose = xmlSaveClose(ctx);
    QByteArray bytes;
    if (rc >= 0 && rcClose >= 0)
        bytes = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    bytes.removeIf([](char c) { return c == '\r' || c == '\n'; });
    if (bytes.isEmpty())
        raise(QStringLiteral("Erro ao gravar o XML."));
    return QString::fromUtf8(bytes);
}

// The template's children appended to the target element; returns the Signature element.
xmlNodePtr adicionarNode(xmlDocPtr doc, const QString& modelo, const QString& docElement)
{
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    xmlNodePtr alvo = raiz;
    const QString nome = semPrefixo(docElement);
    if (!nome.isEmpty())
        alvo = lookUp(raiz, nome);
    if (!alvo)
        raise(QStringLiteral("Nenhum elemento encontrado"));

    // The template of a signature is the same from one document to the next: it is read once
    // per thread and copied from then on.
    thread_local QString textoModelo;
    thread_local DocPtr temp;
    if (!temp || textoModelo != modelo) {
        temp.reset();
        UltimoErro erro;
        DocPtr lido = parseSeguro((QStringLiteral("<a>") + modelo + QStringLiteral("</a>")).toUtf8(), erro);
        if (!lido)
            raise(detalhe(kErroParse, erro));
        temp = std::move(lido);
        textoModelo = modelo;
    }
    xmlNodePtr primeiro = nullptr;
    for (xmlNodePtr c = xmlDocGetRootElement(temp.get())->children; c; c = c->next) {
        xmlNodePtr copia = xmlDocCopyNode(c, doc, 1);
        if (!copia)
            raise(QStringLiteral("Erro ao selecionar os elementos do XML."));
        xmlAddChild(alvo, copia);
        if (!primeiro)
            primeiro = copia;
    }
    if (!primeiro)
        raise(QStringLiteral("Nenhum elemento encontrado"));
    return primeiro;
}

// SignatureElement with the X.509 data, made again only when something it depends on changes
// (the same text serves document after document).
const QString& modeloDaAssinatura(const QString& uri, const QString& IdSignature, TSSLDgst dgst,
                                  const QString& IdSignatureValue, TSSLC14NMode modo)
{
    struct Modelo
    {
        QString uri, idSignature, idSignatureValue;
        TSSLDgst dgst = dgstSHA1;
        TSSLC14NMode modo = cmC14N_1_0;
        QString texto;
    };
    thread_local Modelo ultimo;
    if (ultimo.texto.isNull() || ultimo.uri != uri || ultimo.idSignature != IdSignature
        || ultimo.idSignatureValue != IdSignatureValue || ultimo.dgst != dgst || ultimo.modo != modo) {
        ultimo.texto = SignatureElement(uri, true, IdSignature, dgst, IdSignatureValue, modo);
        ultimo.uri = uri;
        ultimo.idSignature = IdSignature;
        ultimo.idSignatureValue = IdSignatureValue;
        ultimo.dgst = dgst;
        ultimo.modo = modo;
    }
    return ultimo.texto;
}

// The text as the element's content (the template's elements are empty: the text goes in as it
// is, no reference in it read).
void definirConteudo(xmlNodePtr no, const QByteArray& valor)
{
    if (!no->children && !valor.contains('&'))
        xmlNodeAddContentLen(no, X(valor), int(valor.size()));
    else
        xmlNodeSetContent(no, X(valor));
}

QString conteudoDe(xmlNodePtr no) { return no ? takeX(xmlNodeGetContent(no)) : QString(); }

QString algoritmoDe(xmlNodePtr no) { return no ? takeX(xmlGetNoNsProp(no, BAD_CAST "Algorithm")) : QString(); }

bool digestDaUri(const QString& uri, TSSLDgst& d)
{
    if (uri == QLatin1String("http://www.w3.org/2000/09/xmldsig#sha1"))
        d = dgstSHA1;
    else if (uri == QLatin1String("http://www.w3.org/2001/04/xmlenc#sha256"))
        d = dgstSHA256;
    else if (uri == QLatin1String("http://www.w3.org/2001/04/xmlenc#sha512"))
        d = dgstSHA512;
    else
        return false;
    return true;
}

// The digest of a SignatureMethod: RSA with SHA-1 (XML-DSig) or SHA-256/SHA-512 (RFC 4051).
bool digestDoMetodo(const QString& uri, TSSLDgst& d)
{
    const int p = uri.indexOf(QLatin1Char('#'));
    const QString base = uri.left(p);
    if (p < 0 || (base != QLatin1String("http://www.w3.org/2000/09/xmldsig") &&
                  base != QLatin1String("http://www.w3.org/2001/04/xmldsig-more")))
        return false;
    const QString nome = uri.mid(p + 1).toLower();
    if (nome == QLatin1String("rsa-sha1"))
        d = dgstSHA1;
    else if (nome == QLatin1String("rsa-sha256"))
        d = dgstSHA256;
    else if (nome == QLatin1String("rsa-sha512"))
        d = dgstSHA512;
    else
        return false;
    return true;
}

bool c14nDaUri(const QString& uri, int& modo, bool& comentarios)
{
    comentarios = false;
    if (uri == kUriC14N)
        modo = XML_C14N_1_0;
    else if (uri == kUriC14NComentarios)
        modo = XML_C14N_1_0, comentarios = true;
    else if (uri == kUriExcC14N)
        modo = XML_C14N_EXCLUSIVE_1_0;
    else if (uri == kUriExcC14NComentarios)
        modo = XML_C14N_EXCLUSIVE_1_0, comentarios = true;
    else
        return false;
    return true;
}

// --- compiled schemas --------------------------------------------------------------------------

struct SchemaFree
{
    void operator()(xmlSchemaPtr s) const { xmlSchemaFree(s); }
};

struct SchemaCache
{
    struct Entrada
    {
        qint64 tamanho = -1;
        QDateTime modificado;
        std::shared_ptr<xmlSchema> schema;
    };
    std::mutex m;
    // By file and by whether the pattern automata were swapped.
    std::map<std::pair<QString, bool>, Entrada> itens;

    static SchemaCache& instancia()
    {
        static SchemaCache c;
        return c;
    }
};

// The compiled schema of the file, kept while the file is unchanged, its miscompiled patterns
// mended (FiscSchemaPadroes::Corrigir). With `acelerar` its pattern
// facets run the equivalent automata of FiscSchemaPadroes (same verdicts and messages, fewer
// backtracking steps per value). Null, with MsgErro set, when it cannot be compiled.
std::shared_ptr<xmlSchema> schemaDoArquivo(const QFileInfo& fi, bool acelerar, QString& MsgErro)
{
    const auto chave = std::make_pair(fi.absoluteFilePath(), acelerar);
    SchemaCache& cache = SchemaCache::instancia();
    {
        std::lock_guard lk(cache.m);
        auto it = cache.itens.find(chave);
        if (it != cache.itens.end() && it->second.tamanho == fi.size() && it->second.modificado == fi.lastModified())
            return it->second.schema;
    }
    UltimoErro erro;
    xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewParserCtxt(QFile::encodeName(chave.first).constData());
    if (!pctxt) {
        erro.de(xmlGetLastError());
        MsgErro = detalhe(QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema"), erro);
        return nullptr;
    }
    xmlSchemaSetParserStructuredErrors(pctxt, capturarErro, &erro);
    xmlSchemaPtr s = xmlSchemaParse(pctxt);
    xmlSchemaFreeParserCtxt(pctxt);
    if (!s) {
        MsgErro = detalhe(QStringLiteral("Erro: Schema inválido"), erro);
        return nullptr;
    }
    // Patterns libxml2 compiles into automata that accept more than they say get a right one, so
    // that what the schema refuses is refused here too (with the schema's own pattern quoted).
    FiscSchemaPadroes::Corrigir(s);
    if (acelerar)
        FiscSchemaPadroes::Acelerar(s);
    std::shared_ptr<xmlSchema> schema(s, SchemaFree());
    std::lock_guard lk(cache.m);
    cache.itens[chave] = SchemaCache::Entrada{fi.size(), fi.lastModified(), schema};
    return schema;
}

// The validation context of this thread for the schema it validated with last. libxml2 clears a
// context after every run but keeps what it grew (element records, the pool of identity-constraint
// states), so a document after another allocates less. It holds the schema while it lives.
struct ContextoDaThread
{
    std::shared_ptr<xmlSchema> schema;
    xmlSchemaValidCtxtPtr ctxt = nullptr;
    ~ContextoDaThread()
    {
        if (ctxt)
            xmlSchemaFreeValidCtxt(ctxt);
    }
};

// One validation run: its result in `r` and its errors in `erros`. False, with MsgErro set, when
// libxml2 gives no validation context.
bool validarCom(const std::shared_ptr<xmlSchema>& schema, xmlDocPtr doc, ErrosValidacao& erros, int& r, QString& MsgErro)
{
    thread_local ContextoDaThread t;
    if (!t.ctxt || t.schema != schema) {
        xmlSchemaValidCtxtPtr novo = xmlSchemaNewValidCtxt(schema.get());
        if (!novo) {
            UltimoErro erro;
            erro.de(xmlGetLastError());
            MsgErro = detalhe(QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema"), erro);
            return false;
        }
        if (t.ctxt)
            xmlSchemaFreeValidCtxt(t.ctxt);
        t.ctxt = novo;
        t.schema = schema;
    }
    xmlSchemaSetValidStructuredErrors(t.ctxt, capturarErroValidacao, &erros);
    r = xmlSchemaValidateDoc(t.ctxt, doc);
    xmlSchemaSetValidStructuredErrors(t.ctxt, nullptr, nullptr);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString SignatureElement(const QString& URI, bool AddX509Data, const QString& IdSignature, TSSLDgst Digest,
                         const QString& IdSignatureValue, TSSLC14NMode C14NMode)
{
    QString metodoAssinatura, metodoDigest;
    switch (Digest) {
    case dgstSHA256:
        metodoAssinatura = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
        metodoDigest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
        break;
    case dgstSHA512:
        metodoAssinatura = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
        metodoDigest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
        break;
    default:
        metodoAssinatura = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
        metodoDigest = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");
        break;
    }
    const QString c14n = uriC14N(C14NMode);
    QString r = QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"") + IdSignature +
                QStringLiteral(">") + QStringLiteral("<SignedInfo>") +
                QStringLiteral("<CanonicalizationMethod Algorithm=\"%1\" />").arg(c14n) +
                QStringLiteral("<SignatureMethod Algorithm=\"%1\" />").arg(metodoAssinatura) +
                QStringLiteral("<Reference URI=\"%1\">").arg(URI.isEmpty() ? QString() : QLatin1Char('#') + URI) +
                QStringLiteral("<Transforms>") + QStringLiteral("<Transform Algorithm=\"%1\" />").arg(kUriEnveloped) +
                QStringLiteral("<Transform Algorithm=\"%1\" />").arg(c14n) + QStringLiteral("</Transforms>") +
                QStringLiteral("<DigestMethod Algorithm=\"%1\" />").arg(metodoDigest) +
                QStringLiteral("<DigestValue></DigestValue>") + QStringLiteral("</Reference>") +
                QStringLiteral("</SignedInfo>") + QStringLiteral("<SignatureValue") + IdSignatureValue +
                QStringLiteral("></SignatureValue>");
    if (AddX509Data)
        r += QStringLiteral("<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo>");
    r += QStringLiteral("</Signature>");
    return r;
}

QString EncontrarURI(const QString& ConteudoXML, const QString& docElement, const QString& IdAttr)
{
    int inicio = 0;
    if (!docElement.isEmpty()) {
        inicio = ConteudoXML.indexOf(QLatin1Char('<') + docElement);
        if (inicio < 0)
            inicio = 0;
    }
    const QString attr = (IdAttr.isEmpty() ? QStringLiteral("Id") : IdAttr) + QLatin1Char('=');
    const int p = ConteudoXML.indexOf(attr, inicio);
    if (p < 0)
        return {};
    const int a = ConteudoXML.indexOf(QLatin1Char('"'), p + 2);
    if (a < 0)
        raise(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const int b = ConteudoXML.indexOf(QLatin1Char('"'), a + 1);
    if (b < 0)
        raise(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return ConteudoXML.mid(a + 1, b - a - 1);
}

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSL* ADFeSSL) : TDFeSSLXmlSignClass(ADFeSSL) {}

TDFeSSLXmlSignLibXml2::~TDFeSSLXmlSignLibXml2() { DescartarAssinado(); }

void TDFeSSLXmlSignLibXml2::DescartarAssinado()
{
    if (FUltimoDoc)
        xmlFreeDoc(FUltimoDoc);
    FUltimoDoc = nullptr;
    FUltimoTexto.clear();
}

namespace {

// The text after its XML declaration (all of it when there is none).
QStringView semDeclaracao(const QString& xml)
{
    if (!xml.startsWith(QLatin1String("<?xml")))
        return xml;
    const int b = xml.indexOf(QLatin1String("?>"));
    return b < 0 ? QStringView(xml) : QStringView(xml).mid(b + 2);
}

} // namespace

_xmlDoc* TDFeSSLXmlSignLibXml2::DocumentoAssinado(const QString& ConteudoXML) const
{
    if (!FUltimoDoc || semDeclaracao(ConteudoXML) != semDeclaracao(FUltimoTexto))
        return nullptr;
    return FUltimoDoc;
}

void TDFeSSLXmlSignLibXml2::InitLibXML2()
{
    if (FLibXml2Inicializada)
        return;
    try {
        initLibXml();
    } catch (...) {
        raise(QStringLiteral("Erro ao inicializar a Biblioteca LibXML2"));
    }
    // No global parser options are changed: outside XML is parsed per call with entity
    // substitution, DTD loading and network access off, and output options go per call.
    FLibXml2Inicializada = true;
}

void TDFeSSLXmlSignLibXml2::VerificarValoresPadrao(QString& SignatureNode, QString& SelectionNamespaces)
{
    SignatureNode = QStringLiteral("Signature");
    SelectionNamespaces = QString::fromLatin1(kDSigNs);
}

void TDFeSSLXmlSignLibXml2::LimparCacheSchemas()
{
    SchemaCache& c = SchemaCache::instancia();
    std::lock_guard lk(c.m);
    c.itens.clear();
}

QString TDFeSSLXmlSignLibXml2::Assinar(const QString& ConteudoXML, const QString& docElement,
                                       const QString& infElement, const QString& SignatureNode,
                                       const QString& SelectionNamespaces, const QString& IdSignature,
                                       const QString& IdAttr, const QString& IdSignatureValue)
{
    InitLibXML2();
    DescartarAssinado();
    QString sigNode = SignatureNode, selNs = SelectionNamespaces;
    VerificarValoresPadrao(sigNode, selNs);

    // The text is parsed as UTF-8 whatever its declaration says (it was already decoded); a
    // declaration of another encoding is not given back.
    const bool utf8 = declaraUTF8(ConteudoXML);
    const QString idAttr = IdAttr.isEmpty() ? QStringLiteral("Id") : IdAttr;
    const QString uri = EncontrarURI(ConteudoXML, semPrefixo(docElement), idAttr);

    UltimoErro erro;
    DocPtr doc = parseSeguro(ConteudoXML.toUtf8(), erro);
    if (!doc)
        raise(detalhe(kErroParse, erro));
    return AssinarArvore(doc.release(), uri, utf8, false, docElement, infElement, IdSignature, idAttr,
                         IdSignatureValue);
}

QString TDFeSSLXmlSignLibXml2::PrepararArvore(const TFiscXmlDocument& Documento, const QString& docElement,
                                              const QString& IdAttr, QString& idAttr)
{
    InitLibXML2();
    DescartarAssinado();
    xmlDocPtr origem = FiscLibXml2::Acesso::Doc(Documento);
    if (!origem || !xmlDocGetRootElement(origem))
        raise(kErroRaiz);
    idAttr = IdAttr.isEmpty() ? QStringLiteral("Id") : IdAttr;
    return uriDaArvore(xmlDocGetRootElement(origem), semPrefixo(docElement), idAttr);
}

QString TDFeSSLXmlSignLibXml2::AssinarDocumento(const TFiscXmlDocument& Documento, const QString& docElement,
                                                const QString& infElement, const QString& SignatureNode,
                                                const QString& SelectionNamespaces, const QString& IdSignature,
                                                const QString& IdAttr, const QString& IdSignatureValue)
{
    const int opcoes = Documento.SaveOptions();
    if ((opcoes & FiscXmlSave::Format) || !(opcoes & FiscXmlSave::NoDeclaration))
        return TDFeSSLXmlSignClass::AssinarDocumento(Documento, docElement, infElement, SignatureNode,
                                                     SelectionNamespaces, IdSignature, IdAttr, IdSignatureValue);
    QString idAttr;
    const QString uri = PrepararArvore(Documento, docElement, IdAttr, idAttr);
    xmlDocPtr copia = xmlCopyDoc(FiscLibXml2::Acesso::Doc(Documento), 1);
    if (!copia)
        raise(QStringLiteral("Erro ao selecionar os elementos do XML."));
    // Read from the text, an element without namespace takes the default one in scope: the same
    // is done to the copy, so both sign alike.
    return AssinarArvore(copia, uri, false, true, docElement, infElement, IdSignature, idAttr, IdSignatureValue);
}

QString TDFeSSLXmlSignLibXml2::AssinarDocumentoCedido(TFiscXmlDocument& Documento, const QString& docElement,
                                                      const QString& infElement, const QString& SignatureNode,
                                                      const QString& SelectionNamespaces,
                                                      const QString& IdSignature, const QString& IdAttr,
                                                      const QString& IdSignatureValue)
{
    const int opcoes = Documento.SaveOptions();
    if ((opcoes & FiscXmlSave::Format) || !(opcoes & FiscXmlSave::NoDeclaration))
        return TDFeSSLXmlSignClass::AssinarDocumentoCedido(Documento, docElement, infElement, SignatureNode,
                                                           SelectionNamespaces, IdSignature, IdAttr,
                                                           IdSignatureValue);
    // Whatever happens below, the document is left without root.
    struct Limpar
    {
        TFiscXmlDocument& d;
        ~Limpar() { d.Clear(); }
    } limpar{Documento};
    QString idAttr;
    const QString uri = PrepararArvore(Documento, docElement, IdAttr, idAttr);
    DocPtr arvore(FiscLibXml2::Acesso::Ceder(Documento));
    // As in the copy: elements without namespace take the default one in scope.
    return AssinarArvore(arvore.release(), uri, false, true, docElement, infElement, IdSignature, idAttr,
                         IdSignatureValue);
}

QString TDFeSSLXmlSignLibXml2::AssinarArvore(_xmlDoc* arvore, const QString& uri, bool comDeclaracao,
                                             bool herdarNs, const QString& docElement, const QString& infElement,
                                             const QString& IdSignature, const QString& idAttr,
                                             const QString& IdSignatureValue)
{
    DocPtr doc(arvore);
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    if (!raiz)
        raise(kErroRaiz);

    // The result carries no line breaks; a break inside content would change what was signed.
    // The old signature goes: its Base64 may be wrapped in lines, which are no concern of the
    // new one. It is looked for with the namespaces in place (a tree built in memory gets them
    // in the same walk).
    PreparacaoDaArvore preparacao(herdarNs);
    if (herdarNs)
        preparacao.executar(raiz);
    xmlNodePtr antiga = localizarAssinatura(doc.get(), infElement);
    if (!herdarNs) {
        if (antiga) {
            xmlUnlinkNode(antiga);
            xmlFreeNode(antiga);
            antiga = nullptr;
        }
        preparacao.executar(raiz);
    }
    preparacao.verificar(antiga);
    if (antiga) {
        xmlUnlinkNode(antiga);
        xmlFreeNode(antiga);
    }

    const TSSLC14NMode modoC14N = FpDFeSSL->SSLC14NMode();
    const int modo = modoLibXml(modoC14N);
    xmlNodePtr assinado = nullptr; // null: the whole document
    if (!uri.isEmpty()) {
        const QString inf = semPrefixo(infElement);
        assinado = inf.isEmpty() ? elementoPorId(raiz, idAttr, uri) : lookUp(raiz, inf);
        if (!assinado)
            raise(kErroNoAssinatura);
        if (atributoId(assinado, idAttr) != uri)
            raise(QStringLiteral("Erro: URI \"#%1\" não corresponde ao atributo %2 de \"%3\"")
                      .arg(uri, idAttr, fromX(assinado->name)));
    }
    // The text of the tree is written now, before the signature goes in (at the end of the
    // element adicionarNode appends it to): the signature is then written alone and put in its
    // place, and the signed element's canonical form is taken from this text when both write
    // its content alike.
    std::optional<SerializacaoDireta> previa;
    if (!comDeclaracao && assinado) {
        const QString nomeAlvo = semPrefixo(docElement);
        if (xmlNodePtr alvo = nomeAlvo.isEmpty() ? raiz : lookUp(raiz, nomeAlvo)) {
            previa.emplace(bufferDaThread(1));
            previa->observar(assinado, alvo);
            if (!previa->escrever(doc.get()) || previa->fimDoAlvo() == 0)
                previa.reset();
        }
    }
    // a view of this thread's buffer: used for the digest below, before the next canonizar
    QByteArray entradaDigest;
    if (previa && previa->interiorComoC14N() && modo == XML_C14N_1_0) {
        C14NDireto c14n(nullptr, bufferDaThread(0));
        const Bytes& texto = previa->bytes();
        if (c14n.comConteudo(assinado, texto.data() + previa->inicioInterior(),
                             previa->fimInterior() - previa->inicioInterior()))
            entradaDigest = QByteArray::fromRawData(c14n.texto().data(), qsizetype(c14n.texto().size()));
    }
    if (entradaDigest.isEmpty())
        entradaDigest = canonizar(doc.get(), assinado, nullptr, modo, false, true);

    const TSSLDgst dgst = digestDoModelo(FpDFeSSL->SSLDgst());
    // A plain identifier goes into the Reference after the template is copied, so the template
    // read once serves every document; any other text is read as part of the template.
    const bool uriSimples = !uri.isEmpty() && std::all_of(uri.begin(), uri.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' || u == '_'
               || u == '.' || u == ':';
    });
    const QString& modelo = modeloDaAssinatura(uriSimples ? QStringLiteral("ID") : uri, IdSignature, dgst,
                                               IdSignatureValue, modoC14N);
    xmlNodePtr assinatura = adicionarNode(doc.get(), modelo, docElement);
    if (uriSimples) {
        xmlNodePtr referencia = lookUpUtf8(assinatura, QByteArrayLiteral("Reference"), kDSigNs);
        if (!referencia)
            raise(QStringLiteral("Node Reference não encontrado"));
        const QByteArray valor = (QLatin1Char('#') + uri).toUtf8();
        xmlSetProp(referencia, BAD_CAST "URI", X(valor));
    }

    xmlNodePtr noDigest = lookUpUtf8(assinatura, QByteArrayLiteral("DigestValue"), kDSigNs);
    if (!noDigest)
        raise(QStringLiteral("Node DigestValue não encontrado"));
    definirConteudo(noDigest, FpDFeSSL->CalcHash(entradaDigest, dgst, outBase64, false));

    xmlNodePtr signedInfo = lookUpUtf8(assinatura, QByteArrayLiteral("SignedInfo"), kDSigNs);
    if (!signedInfo)
        raise(QStringLiteral("Node SignedInfo não encontrado"));
    const QByteArray c14nSignedInfo = canonizar(doc.get(), signedInfo, nullptr, modo);

    xmlNodePtr noValor = lookUpUtf8(assinatura, QByteArrayLiteral("SignatureValue"), kDSigNs);
    if (!noValor)
        raise(QStringLiteral("Node SignatureValue não encontrado"));
    definirConteudo(noValor, FpDFeSSL->CalcHash(c14nSignedInfo, dgst, outBase64, true));

    xmlNodePtr noCert = lookUpUtf8(assinatura, QByteArrayLiteral("X509Certificate"), kDSigNs);
    if (!noCert)
        raise(QStringLiteral("Node X509Certificate não encontrado"));
    FpDFeSSL->CarregarCertificadoSeNecessario();
    definirConteudo(noCert, FpDFeSSL->DadosCertificado().DERBase64().toLatin1());

    QString r;
    if (previa) {
        // the signature's nodes, the last children of the element they went into
        SerializacaoDireta nova(bufferDaThread(0));
        if (nova.escreverNos(assinatura)) {
            const Bytes& antes = previa->bytes();
            const std::size_t corte = previa->fimDoAlvo();
            Bytes tudo(bufferDaThread(2));
            tudo.append(antes.data(), corte);
            tudo.append(nova.bytes().data(), nova.bytes().size());
            tudo.append(antes.data() + corte, antes.size() - corte);
            r = QString::fromUtf8(tudo.data(), qsizetype(tudo.size()));
        }
    }
    if (r.isEmpty())
        r = serializar(doc.get(), comDeclaracao);
    FUltimoTexto = r;
    FUltimoDoc = doc.release();
    return r;
}

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro,
                                                const QString& infElement, const QString& SignatureNode,
                                                const QString& SelectionNamespaces, const QString& IdSignature,
                                                const QString& IdAttr, TDadosCertificado* Signatario)
{
    InitLibXML2();
    MsgErro.clear();
    QString sigNode = SignatureNode, selNs = SelectionNamespaces;
    VerificarValoresPadrao(sigNode, selNs);

    DocPtr proprio;
    xmlDocPtr doc = DocumentoAssinado(ConteudoXML);
    if (!doc) {
        UltimoErro erro;
        proprio = parseSeguro(ConteudoXML.toUtf8(), erro);
        if (!proprio) {
            MsgErro = detalhe(kErroParse, erro);
            return false;
        }
        doc = proprio.get();
    }
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz) {
        MsgErro = kErroRaiz;
        return false;
    }
    xmlNodePtr assinatura = localizarAssinatura(doc, infElement, true);
    if (!assinatura) {
        MsgErro = kErroNoAssinatura;
        return false;
    }

    xmlNodePtr signedInfo = lookUp(assinatura, QStringLiteral("SignedInfo"), kDSigNs);
    xmlNodePtr referencia = signedInfo ? lookUp(signedInfo, QStringLiteral("Reference"), kDSigNs) : nullptr;
    if (!signedInfo || !referencia) {
        MsgErro = QStringLiteral("Erro: Falha ao localizar o nó SignedInfo da Assinatura");
        return false;
    }

    // Algorithms as the signature declares them.
    TSSLDgst dgstAssinatura = dgstSHA1;
    const QString metodo = algoritmoDe(lookUp(signedInfo, QStringLiteral("SignatureMethod"), kDSigNs));
    if (!digestDoMetodo(metodo, dgstAssinatura)) {
        MsgErro = QStringLiteral("Erro: SignatureMethod da Assinatura não suportado: %1").arg(metodo);
        return false;
    }
    TSSLDgst dgstReferencia = dgstAssinatura;
    if (!digestDaUri(algoritmoDe(lookUp(referencia, QStringLiteral("DigestMethod"), kDSigNs)), dgstReferencia)) {
        MsgErro = QStringLiteral("Erro: DigestMethod da Assinatura não suportado");
        return false;
    }
    int modoSignedInfo = XML_C14N_1_0;
    bool comentariosSignedInfo = false;
    if (!c14nDaUri(algoritmoDe(lookUp(signedInfo, QStringLiteral("CanonicalizationMethod"), kDSigNs)),
                   modoSignedInfo, comentariosSignedInfo)) {
        MsgErro = QStringLiteral("Erro: CanonicalizationMethod da Assinatura não suportado");
        return false;
    }
    int modoReferencia = XML_C14N_1_0; // default for a node set turned into octets
    bool comentariosReferencia = false;
    if (xmlNodePtr transforms = lookUp(referencia, QStringLiteral("Transforms"), kDSigNs)) {
        for (xmlNodePtr t = transforms->children; t; t = t->next) {
            if (!noFoiEncontrado(t, QByteArrayLiteral("Transform"), kDSigNs))
                continue;
            const QString alg = algoritmoDe(t);
            if (alg == kUriEnveloped)
                continue;
            if (!c14nDaUri(alg, modoReferencia, comentariosReferencia)) {
                MsgErro = QStringLiteral("Erro: Transform da Assinatura não suportado: %1").arg(alg);
                return false;
            }
        }
    }

    const QString idAttr = IdAttr.isEmpty() ? QStringLiteral("Id") : IdAttr;
    const QString inf = semPrefixo(infElement);
    const QString uriRef = takeX(xmlGetNoNsProp(referencia, BAD_CAST "URI"));
    xmlNodePtr assinado = nullptr;
    if (!uriRef.isEmpty()) {
        if (!uriRef.startsWith(QLatin1Char('#'))) {
            MsgErro = QStringLiteral("Erro: Referência da Assinatura não suportada: %1").arg(uriRef);
            return false;
        }
        const QString id = uriRef.mid(1);
        assinado = inf.isEmpty() ? elementoPorId(raiz, idAttr, id) : lookUp(raiz, inf);
        if (!assinado) {
            MsgErro = inf.isEmpty()
                          ? QStringLiteral("Erro: Nenhum elemento do XML corresponde à referência \"%1\" da Assinatura")
                                .arg(uriRef)
                          : QStringLiteral("Erro: Elemento \"%1\" não encontrado no XML").arg(inf);
            return false;
        }
        // The signature must cover the element that is checked, not another one of the document.
        if (atributoId(assinado, idAttr) != id) {
            MsgErro = QStringLiteral("Referência da Assinatura \"%1\" não corresponde ao atributo %2 de \"%3\"")
                          .arg(uriRef, idAttr, fromX(assinado->name));
            return false;
        }
    }
    // The element the messages name: the one asked for, else the one the signature covers.
    const QString nomeAssinado = !infElement.isEmpty() ? infElement : fromX((assinado ? assinado : raiz)->name);

    const QByteArray entrada = canonizar(doc, assinado, assinatura, modoReferencia, comentariosReferencia);
    const QByteArray digestEsperado =
        QByteArray::fromBase64(conteudoDe(lookUp(referencia, QStringLiteral("DigestValue"), kDSigNs)).toLatin1());
    if (digestEsperado.isEmpty() || !FpDFeSSL->ValidarHash(entrada, dgstReferencia, digestEsperado, false)) {
        MsgErro = QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(nomeAssinado);
        return false;
    }

    // The signer's certificate is checked apart: the certificate and key loaded for signing stay.
    const QString certificado =
        conteudoDe(lookUp(assinatura, QStringLiteral("X509Certificate"), kDSigNs)).simplified().remove(QLatin1Char(' '));
    const QByteArray valor =
        QByteArray::fromBase64(conteudoDe(lookUp(assinatura, QStringLiteral("SignatureValue"), kDSigNs)).toLatin1());
    QByteArray c14nSignedInfo = canonizar(doc, signedInfo, nullptr, modoSignedInfo, comentariosSignedInfo);
    QBuffer dados(&c14nSignedInfo);
    dados.open(QIODevice::ReadOnly);
    bool certificadoOk = false;
    const bool assinaturaOk =
        !certificado.isEmpty() && FpDFeSSL->SSLCryptClass()->ValidarHashCertificado(
                                      dados, dgstAssinatura, valor, certificado, certificadoOk, Signatario);
    if (!certificadoOk) {
        MsgErro = QStringLiteral("Erro: Certificado da Assinatura inválido");
        return false;
    }
    if (valor.isEmpty() || !assinaturaOk) {
        MsgErro = QStringLiteral("SignatureValue não confere. Assinatura de \"%1\" inválida").arg(nomeAssinado);
        return false;
    }
    return true;
}

bool TDFeSSLXmlSignLibXml2::Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro)
{
    InitLibXML2();
    MsgErro.clear();

    DocPtr proprio;
    xmlDocPtr doc = DocumentoAssinado(ConteudoXML);
    if (!doc) {
        UltimoErro erroDoc;
        proprio = parseSeguro(ConteudoXML.toUtf8(), erroDoc);
        if (!proprio || !xmlDocGetRootElement(proprio.get())) {
            MsgErro = detalhe(kErroParse, erroDoc);
            return false;
        }
        doc = proprio.get();
    }

    const QFileInfo fi(ArqSchema);
    std::shared_ptr<xmlSchema> schema = schemaDoArquivo(fi, true, MsgErro);
    ErrosValidacao erros;
    int r = 0;
    if (!schema || !validarCom(schema, doc, erros, r, MsgErro))
        return false;
    if (r != 0 && FiscSchemaPadroes::TemCaractereForaDoXml(doc)) {
        // The swapped automata answer otherwise than the written ones only on characters XML does
        // not allow, and accept none of them: a document valid with them is valid as written. A
        // refused one holding such a character is checked again as written, for the same messages.
        schema = schemaDoArquivo(fi, false, MsgErro);
        erros = ErrosValidacao();
        if (!schema || !validarCom(schema, doc, erros, r, MsgErro))
            return false;
    }
    if (r == 0)
        return true;
    MsgErro = erros.total > 0 ? erros.texto()
                              : QStringLiteral("Erro indefinido, ao validar o Documento com o Schema");
    return false;
}
