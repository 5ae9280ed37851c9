/*
 * Writes libxml2 trees in two forms: the canonical form in canonizar and the document text without
 * line breaks in serializar. Both first try a direct writer, C14NDireto or SerializacaoDireta,
 * which walks the tree into a per-thread buffer and returns false at a shape it does not handle.
 * That partial text is discarded and libxml2 does the job from the start, so a false is not an
 * error. Failures of the libxml2 path raise EFiscDFeException.
 */
#include "common/xml/FiscXmlSerializacao.h"

#include "common/base/FiscException.h"

#include <libxml/c14n.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlsave.h>

#include <algorithm>

namespace FiscXmlSerializacao {

namespace {

const QString kErroC14N = QStringLiteral("Erro ao aplicar transformação C14N");

[[noreturn]] void raise(const QString& msg)
{
    throw EFiscDFeException(msg);
}

// Null becomes the empty string, so a default namespace has the prefix "" in the comparisons
// below. The pointer still belongs to the tree.
const char* cs(const xmlChar* s)
{
    return s ? reinterpret_cast<const char*>(s) : "";
}

bool iguais(const char* a, const char* b)
{
    return a == b || std::strcmp(a, b) == 0;
}

struct Subconjunto
{
    xmlNodePtr raiz = nullptr;    // null: the whole document
    xmlNodePtr excluir = nullptr; // left out with its subtree
    bool excluirAcima = false;    // excluir holds raiz: nothing is visible
};

// Called by the canonicaliser for every node and every namespace node in scope: the walk up
// stops at the subtree's root.
int visivel(void* ud, xmlNodePtr node, xmlNodePtr parent)
{
    const auto* s = static_cast<const Subconjunto*>(ud);
    // A namespace node has no parent link of its own, so the element it came with decides.
    xmlNodePtr n = (node && node->type == XML_NAMESPACE_DECL) ? parent : node;
    for (xmlNodePtr p = n; p; p = p->parent) {
        if (p->type == XML_NAMESPACE_DECL) break;
        // Tested before raiz, so that excluding the root itself hides everything.
        if (p == s->excluir) return 0;
        // The walk ends here and would not reach an excluded ancestor; excluirAcima carries that
        // answer.
        if (p == s->raiz) return s->excluirAcima ? 0 : 1;
    }
    return s->raiz == nullptr ? 1 : 0;
}

} // namespace

// qual runs from 0 to 2. Calls with the same number on one thread share the string, so a new use
// overwrites the earlier text.
std::string& bufferDaThread(int qual)
{
    thread_local std::string buffers[3];
    std::string& b = buffers[qual];
    // Swapping with an empty string frees a buffer above 1 MiB, which clear would keep for the
    // life of the thread.
    if (b.capacity() > (std::size_t(1) << 20)) std::string().swap(b);
    return b;
}

// Doubles, or grows to the exact need when that is larger: 100 bytes with 90 used become 200 for
// 50 more and 240 for 150 more. resize may move the storage, so the length is taken first and the
// three pointers are set again.
void Bytes::crescer(std::size_t n)
{
    const std::size_t usado = size();
    m_b.resize(std::max(m_b.size() * 2, usado + n));
    m_ini = m_b.data();
    m_p = m_ini + usado;
    m_fim = m_ini + m_b.size();
}

// --- canonical form ------------------------------------------------------------------------

bool C14NDireto::executar(xmlNodePtr apice)
{
    // Canonical XML copies xml: attributes of omitted ancestors to the apex. This writer does not,
    // and gives up on any namespaced attribute above.
    for (xmlNodePtr p = apice->parent; p && p->type == XML_ELEMENT_NODE; p = p->parent)
        for (xmlAttrPtr a = p->properties; a; a = a->next)
            if (a->ns) return false;
    // Every namespace in scope at the apex: the nearest declaration of each prefix.
    std::vector<Ligacao> doApice;
    // Going upwards, the first declaration seen of a prefix is the nearest. An empty href is
    // recorded too, so that xmlns="" hides an outer default.
    for (xmlNodePtr p = apice; p && p->type == XML_ELEMENT_NODE; p = p->parent)
        for (xmlNsPtr ns = p->nsDef; ns; ns = ns->next) {
            const char* prefixo = cs(ns->prefix);
            bool visto = false;
            for (const Ligacao& l : doApice) visto = visto || std::strcmp(l.prefixo, prefixo) == 0;
            if (!visto) doApice.push_back({prefixo, cs(ns->href)});
        }
    return elemento(apice, &doApice) && !m_out.empty();
}

// conteudo goes in unescaped between the tags of apice, so it must already be canonical for that
// place; the children of apice are not read.
bool C14NDireto::comConteudo(xmlNodePtr apice, const char* conteudo, std::size_t n)
{
    m_soInicio = true;
    if (!executar(apice)) return false;
    m_out.append(conteudo, n);
    m_out.append("</", 2);
    nome(apice, apice->ns ? cs(apice->ns->prefix) : "");
    m_out += '>';
    return true;
}

const char* C14NDireto::ligado(const char* prefixo) const
{
    for (auto it = m_escopo.rbegin(); it != m_escopo.rend(); ++it)
        if (iguais(it->prefixo, prefixo)) return it->href;
    return "";
}

// Text content: &, <, > and CR escaped; attribute values: &, <, ", TAB, LF and CR.
void C14NDireto::escapar(const char* p, bool atributo)
{
    const char* especiais = atributo ? "&<\"\t\n\r" : "&<>\r";
    while (*p) {
        const size_t n = std::strcspn(p, especiais);
        m_out.append(p, n);
        p += n;
        switch (*p) {
        case '&':
            m_out.append("&amp;", 5);
            break;
        case '<':
            m_out.append("&lt;", 4);
            break;
        case '>':
            m_out.append("&gt;", 4);
            break;
        case '"':
            m_out.append("&quot;", 6);
            break;
        case '\t':
            m_out.append("&#x9;", 5);
            break;
        case '\n':
            m_out.append("&#xA;", 5);
            break;
        case '\r':
            m_out.append("&#xD;", 5);
            break;
        default:
            return;
        }
        ++p;
    }
}

void C14NDireto::nome(xmlNodePtr e, const char* prefixo)
{
    if (*prefixo) {
        m_out += prefixo;
        m_out += ':';
    }
    m_out += cs(e->name);
}

// doApice: the apex's namespaces; null for the other elements (their own declarations that
// change what is in scope).
bool C14NDireto::elemento(xmlNodePtr e, const std::vector<Ligacao>* doApice)
{
    const size_t marca = m_escopo.size();
    std::vector<Ligacao> novas;
    if (doApice) {
        for (const Ligacao& l : *doApice)
            if (*l.href) novas.push_back(l);
    } else {
        for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next) {
            const Ligacao l{cs(ns->prefix), cs(ns->href)};
            // A declaration that repeats what is in force is left out, and so is xmlns="" when no
            // default is bound.
            if (std::strcmp(ligado(l.prefixo), l.href) != 0) novas.push_back(l);
        }
    }
    std::sort(novas.begin(), novas.end(),
              [](const Ligacao& a, const Ligacao& b) { return std::strcmp(a.prefixo, b.prefixo) < 0; });
    // Pushed before the check below, since the element's prefix may be bound by its own
    // declaration.
    m_escopo.insert(m_escopo.end(), novas.begin(), novas.end());

    // The element's namespace must be the one its prefix is bound to now.
    const char* prefixo = e->ns ? cs(e->ns->prefix) : "";
    // A tree built in memory can break this: an element without a namespace under a bound default
    // compares "" with that URI, and the direct attempt ends.
    if (!iguais(ligado(prefixo), e->ns ? cs(e->ns->href) : "")) return false;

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
            // Namespaced attributes sort by URI before name; without them the sort below needs the
            // name alone.
            if (a->ns) return false;
            for (xmlNodePtr t = a->children; t; t = t->next)
                if (t->type != XML_TEXT_NODE) return false;
            atributos.push_back(a);
        }
        std::sort(atributos.begin(), atributos.end(),
                  [](xmlAttrPtr a, xmlAttrPtr b) { return std::strcmp(cs(a->name), cs(b->name)) < 0; });
        for (xmlAttrPtr a : atributos) {
            m_out += ' ';
            m_out += cs(a->name);
            m_out += "=\"";
            for (xmlNodePtr t = a->children; t; t = t->next) escapar(cs(t->content), true);
            m_out += '"';
        }
    }
    m_out += '>';
    if (m_soInicio) return true;
    for (xmlNodePtr c = e->children; c; c = c->next) {
        if (c == m_excluir) continue;
        switch (c->type) {
        case XML_ELEMENT_NODE:
            if (!elemento(c, nullptr)) return false;
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            // Canonical form has no CDATA sections; their content is written as escaped text.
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
    // Drops this element's bindings, so the next sibling sees the parent's scope again.
    m_escopo.resize(marca);
    return true;
}

QByteArray canonizar(xmlDocPtr doc, xmlNodePtr raiz, xmlNodePtr excluir, int modo, bool comentarios, bool emprestado)
{
    if (raiz && modo == XML_C14N_1_0 && !comentarios) {
        bool acima = false;
        // C14NDireto looks for excluir among children, so an excluded apex or ancestor has to be
        // found here. The general path then sees no node and ends in the exception.
        for (xmlNodePtr p = raiz; p && excluir && !acima; p = p->parent) acima = p == excluir;
        C14NDireto c14n(excluir, bufferDaThread(0));
        if (!acima && c14n.executar(raiz)) {
            const Bytes& b = c14n.texto();
            // A borrowed array does not own its bytes; the next canonizar on this thread may
            // overwrite them, so the caller must use or copy it first. The general path below
            // returns an owned copy whatever emprestado says.
            return emprestado ? QByteArray::fromRawData(b.data(), qsizetype(b.size()))
                              : QByteArray(b.data(), qsizetype(b.size()));
        }
    }
    Subconjunto s{raiz, excluir};
    for (xmlNodePtr p = raiz ? raiz->parent : nullptr; p && excluir; p = p->parent)
        if (p == excluir) s.excluirAcima = true;
    xmlOutputBufferPtr buf = xmlAllocOutputBuffer(nullptr);
    if (!buf) raise(kErroC14N);
    const int r = xmlC14NExecute(doc, visivel, &s, modo, nullptr, comentarios ? 1 : 0, buf);
    QByteArray out;
    if (r >= 0) {
        const xmlChar* c = xmlOutputBufferGetContent(buf);
        const size_t n = xmlOutputBufferGetSize(buf);
        if (c && n > 0) out = QByteArray(reinterpret_cast<const char*>(c), qsizetype(n));
    }
    xmlOutputBufferClose(buf);
    if (r < 0 || out.isEmpty()) raise(kErroC14N);
    return out;
}

// --- the writer's text ---------------------------------------------------------------------

bool SerializacaoDireta::executar(xmlDocPtr doc, QString& saida)
{
    if (!escrever(doc)) return false;
    saida = QString::fromUtf8(m_out.data(), qsizetype(m_out.size()));
    return true;
}

bool SerializacaoDireta::escrever(xmlDocPtr doc)
{
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    // The document must hold the root and nothing else; a DTD, or a comment or processing
    // instruction beside the root, goes to libxml2.
    if (!raiz || doc->intSubset || doc->extSubset || doc->children != raiz || raiz->next) return false;
    return elemento(raiz);
}

bool SerializacaoDireta::escreverNos(xmlNodePtr primeiro)
{
    for (xmlNodePtr c = primeiro; c; c = c->next)
        if (!filho(c)) return false;
    return true;
}

// Text content: &, < and > escaped, CR as a reference, LF dropped.
void SerializacaoDireta::texto(const char* p)
{
    while (*p) {
        // serializar strips raw CR and LF from the libxml2 output, where a CR in text is already a
        // reference; a CR LF pair therefore becomes &#13; on both paths.
        const size_t n = std::strcspn(p, "&<>\r\n");
        m_out.append(p, n);
        p += n;
        switch (*p) {
        case '&':
            m_out.append("&amp;", 5);
            break;
        case '<':
            m_out.append("&lt;", 4);
            break;
        case '>':
            m_out.append("&gt;", 4);
            break;
        case '\r':
            m_out.append("&#13;", 5);
            break;
        case '\n':
            break;
        default:
            return;
        }
        ++p;
    }
}

// CDATA content as it is, CR and LF dropped.
void SerializacaoDireta::semQuebras(const char* p)
{
    while (*p) {
        const size_t n = std::strcspn(p, "\r\n");
        m_out.append(p, n);
        p += n;
        if (*p) ++p;
    }
}

bool SerializacaoDireta::valorAtributo(const char* p)
{
    for (; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '&':
            m_out.append("&amp;", 5);
            break;
        case '<':
            m_out.append("&lt;", 4);
            break;
        case '>':
            m_out.append("&gt;", 4);
            break;
        case '"':
            m_out.append("&quot;", 6);
            break;
        case '\t':
            m_out.append("&#9;", 4);
            break;
        case '\n':
            m_out.append("&#10;", 5);
            break;
        case '\r':
            m_out.append("&#13;", 5);
            break;
        default:
            if (c < 0x20 || c >= 0x80) return false;
            m_out += char(c);
        }
    }
    return true;
}

void SerializacaoDireta::nome(const xmlChar* prefixo, const xmlChar* local)
{
    if (prefixo) {
        m_out += cs(prefixo);
        m_out += ':';
    }
    m_out += cs(local);
}

// Inside `interior`: what its canonical form would write otherwise.
void SerializacaoDireta::verificarComoC14N(xmlNodePtr e)
{
    // With the interior's own namespace and no declarations, canonical form has no xmlns to add or
    // remove here.
    if (!m_interior->ns || e->ns != m_interior->ns || e->nsDef) {
        m_diferente = true;
        return;
    }
    const char* anterior = nullptr;
    for (xmlAttrPtr a = e->properties; a && !m_diferente; a = a->next) {
        const char* n = cs(a->name);
        // Canonical order is ascending by name, so b before a marks a difference. The flag does
        // not stop the writing.
        if (a->ns || (anterior && std::strcmp(anterior, n) >= 0)) m_diferente = true;
        anterior = n;
        // The two forms differ on these: > is &gt; here and plain there, a tab is &#9; here and
        // &#x9; there.
        for (xmlNodePtr t = a->children; t && !m_diferente; t = t->next)
            if (t->type != XML_TEXT_NODE || std::strpbrk(cs(t->content), ">\t\r\n")) m_diferente = true;
    }
}

bool SerializacaoDireta::filho(xmlNodePtr c)
{
    switch (c->type) {
    case XML_ELEMENT_NODE:
        return elemento(c);
    case XML_TEXT_NODE:
        // libxml2 marks text to be written unescaped by another name pointer, so identity with
        // xmlStringText is the test.
        if (c->name != xmlStringText) return false;
        if (m_dentro && std::strpbrk(cs(c->content), "\r\n")) m_diferente = true;
        texto(cs(c->content));
        return true;
    case XML_CDATA_SECTION_NODE:
        if (std::strstr(cs(c->content), "]]>")) return false;
        m_diferente = m_diferente || m_dentro;
        m_out.append("<![CDATA[", 9);
        semQuebras(cs(c->content));
        m_out.append("]]>", 3);
        return true;
    default:
        return false;
    }
}

bool SerializacaoDireta::elemento(xmlNodePtr e)
{
    if (m_dentro) verificarComoC14N(e);
    const xmlChar* prefixo = e->ns ? e->ns->prefix : nullptr;
    m_out += '<';
    nome(prefixo, e->name);
    for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next) {
        // the writer leaves out a declaration of the xml prefix
        if (ns->type != XML_NAMESPACE_DECL || !ns->href || xmlStrEqual(ns->prefix, BAD_CAST "xml")) return false;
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
        if (a->type != XML_ATTRIBUTE_NODE) return false;
        m_out += ' ';
        nome(a->ns ? a->ns->prefix : nullptr, a->name);
        m_out.append("=\"", 2);
        // No child means an empty value; a value split over nodes or holding an entity reference
        // is left to libxml2.
        if (xmlNodePtr t = a->children) {
            if (t->type != XML_TEXT_NODE || t->next || !valorAtributo(cs(t->content))) return false;
        }
        m_out += '"';
    }
    m_out += '>';
    const bool interior = e == m_interior && !m_dentro;
    if (interior) {
        m_dentro = true;
        // Kept as an offset, since the buffer may move as it grows. For an interior a that is the
        // root and holds b with the text x, the range is 3 to 11, the end not included.
        m_inicioInterior = m_out.size();
    }
    for (xmlNodePtr c = e->children; c; c = c->next)
        if (!filho(c)) return false;
    if (interior) {
        m_dentro = false;
        m_fimInterior = m_out.size();
    }
    // Taken before the end tag, so text inserted at this offset becomes the last content of
    // m_alvo.
    if (e == m_alvo) m_fimDoAlvo = m_out.size();
    m_out.append("</", 2);
    nome(prefixo, e->name);
    m_out += '>';
    return true;
}

QString serializar(xmlDocPtr doc, bool comDeclaracao)
{
    if (!comDeclaracao) {
        QString direto;
        if (SerializacaoDireta(bufferDaThread(1)).executar(doc, direto) && !direto.isEmpty()) return direto;
    }

    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf) raise(QStringLiteral("Erro ao gravar o XML."));
    int opcoes = XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML;
    if (!comDeclaracao) opcoes |= XML_SAVE_NO_DECL;
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", opcoes);
    if (!ctx) {
        xmlBufferFree(buf);
        raise(QStringLiteral("Erro ao gravar o XML."));
    }
    const long rc = xmlSaveDoc(ctx, doc);
    // Closing flushes the pending output to buf, so its result counts and the content is read
    // after it.
    const int rcClose = xmlSaveClose(ctx);
    QByteArray bytes;
    if (rc >= 0 && rcClose >= 0)
        bytes = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    // Takes out the breaks libxml2 puts after the declaration and at the end, together with raw
    // ones in the content; those written as references remain.
    bytes.removeIf([](char c) { return c == '\r' || c == '\n'; });
    if (bytes.isEmpty()) raise(QStringLiteral("Erro ao gravar o XML."));
    return QString::fromUtf8(bytes);
}

} // namespace FiscXmlSerializacao
