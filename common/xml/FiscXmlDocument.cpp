/*
 * Wraps a libxml2 tree in C++ objects that own it, and reads, edits and writes that tree. A
 * document holds the xmlDoc and the root wrapper; a node made by CreateElement or CreateCDATA
 * belongs to the caller and stays on the document's detached list until AppendChild, AdoptChild or
 * SetRoot takes it. Wrappers of children, attributes and namespaces are made when their list is
 * first used, so a large tree can be read or built with few objects. Destroying a node wrapper
 * frees its libxml2 subtree, so releaseWrappers must first make the wrappers below forget their
 * nodes. Input goes through ParseSafe and output through serialise; failures in both are raised as
 * EFiscXmlException.
 */
#include "common/xml/FiscXmlDocument.h"
#include "common/base/FiscDataHora.h"
#include "common/xml/FiscLibXml2.h"
#include "common/xml/FiscXmlEntrada.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlsave.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <mutex>

// The save flags of the public header are libxml2's own.
static_assert(FiscXmlSave::Format == XML_SAVE_FORMAT && FiscXmlSave::NoDeclaration == XML_SAVE_NO_DECL &&
              FiscXmlSave::NoEmptyTags == XML_SAVE_NO_EMPTY && FiscXmlSave::NoXhtml == XML_SAVE_NO_XHTML &&
              FiscXmlSave::Xhtml == XML_SAVE_XHTML && FiscXmlSave::AsXml == XML_SAVE_AS_XML &&
              FiscXmlSave::AsHtml == XML_SAVE_AS_HTML && FiscXmlSave::WsNonSig == XML_SAVE_WSNONSIG);

namespace {

const char* kDocNulo = "XmlDocument não pode ser nulo.";
const char* kNodeNulo = "XmlNode não pode ser nulo.";

// Text handed to libxml2 (owned by the QByteArray while in use).
QByteArray u8(const QString& s)
{
    return s.toUtf8();
}

// The UTF-8 of a text for one libxml2 call: a short ASCII text (names, most values) is copied
// into the object itself, anything else goes through QString::toUtf8.
class Utf8
{
public:
    explicit Utf8(const QString& s)
    {
        const qsizetype n = s.size();
        // Strictly less leaves room for the terminator: 199 ASCII characters fit in the 200 bytes,
        // 200 go through toUtf8.
        if (n < qsizetype(sizeof m_curto)) {
            const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
            qsizetype i = 0;
            for (; i < n && p[i] < 0x80; ++i) m_curto[i] = char(p[i]);
            // Reached with i below n when a character above ASCII was met; the bytes copied so far
            // are then ignored and the whole text is converted again.
            if (i == n) {
                m_curto[n] = '\0';
                m_dados = m_curto;
                m_tamanho = int(n);
                return;
            }
        }
        m_longo = s.toUtf8();
        m_dados = m_longo.constData();
        m_tamanho = int(m_longo.size());
    }
    // m_dados may point into this object's own buffer, so a copy would point into the object it
    // was copied from.
    Utf8(const Utf8&) = delete;
    Utf8& operator=(const Utf8&) = delete;
    const xmlChar* x() const { return reinterpret_cast<const xmlChar*>(m_dados); }
    int size() const { return m_tamanho; }

private:
    char m_curto[200];
    QByteArray m_longo;
    const char* m_dados = nullptr;
    int m_tamanho = 0;
};
using FiscLibXml2::fromX;
using FiscLibXml2::initLibXml;
using FiscLibXml2::takeX;
using FiscLibXml2::X;

QString lastErrorMessage(const xmlError* err, const QString& fallback)
{
    // The message may be missing or blank; the caller's fallback then says what was being done.
    if (err && err->message) {
        QString msg = QString::fromUtf8(err->message).trimmed();
        if (!msg.isEmpty()) return msg;
    }
    return fallback;
}

// What a parse failure says to the user: Portuguese, with the line and, where libxml2 names it,
// the element; libxml2's own English text only for the failures no one meets in practice.
QString mensagemDeLeitura(const xmlError* err)
{
    // The order below matters: first the error codes with a message of their own, then words in
    // libxml2's text, and last a general message that carries the numeric code.
    if (!err) return QStringLiteral("Documento XML inválido.");
    const QString linha = err->line > 0 ? QStringLiteral(" (linha %1)").arg(err->line) : QString();
    const QString str1 = err->str1 ? QString::fromUtf8(err->str1).trimmed() : QString();
    const QString str2 = err->str2 ? QString::fromUtf8(err->str2).trimmed() : QString();
    const QString texto = err->message ? QString::fromUtf8(err->message).trimmed() : QString();
    switch (err->code) {
    case XML_ERR_DOCUMENT_EMPTY:
        return QStringLiteral("Documento XML vazio: nenhum elemento encontrado%1.").arg(linha);
    case XML_ERR_TAG_NOT_FINISHED:
        // For an unclosed element, int1 carries the line of the opening tag; when it is absent,
        // the line where the parse stopped is shown instead.
        return QStringLiteral("Documento XML incompleto: o elemento <%1> aberto na linha %2 não foi fechado (o texto "
                              "termina antes do fim do documento).")
            .arg(str1)
            .arg(err->int1 > 0 ? err->int1 : err->line);
    case XML_ERR_TAG_NAME_MISMATCH:
        return QStringLiteral("Documento XML mal formado%1: o elemento <%2> foi fechado por </%3>.")
            .arg(linha, str1, str2.isEmpty() ? str1 : str2);
    case XML_ERR_DOCUMENT_END:
        return QStringLiteral("Documento XML com conteúdo após o fim do elemento raiz%1.").arg(linha);
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_GT_REQUIRED:
    case XML_ERR_NAME_REQUIRED:
    case XML_ERR_LT_REQUIRED:
        return QStringLiteral("Documento XML incompleto ou mal formado%1%2.")
            .arg(linha, str1.isEmpty() ? QString() : QStringLiteral(", elemento <%1>").arg(str1));
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return QStringLiteral("Documento XML com entidade não declarada%1%2.")
            .arg(linha, str1.isEmpty() ? QString() : QStringLiteral(": &%1;").arg(str1));
    default:
        break;
    }
    // These failures are known by libxml2's wording, so this test depends on its English text; a
    // changed wording falls through to the general message below.
    if (texto.contains(QLatin1String("Excessive depth")) || texto.contains(QLatin1String("XML_PARSE_HUGE")))
        return QStringLiteral("Documento XML com elementos aninhados além do limite de %1 níveis%2.")
            .arg(xmlParserMaxDepth)
            .arg(linha);
    if (texto.contains(QLatin1String("Premature end")) || texto.contains(QLatin1String("EndTag")))
        return QStringLiteral("Documento XML incompleto: o texto termina antes do fim do documento%1.").arg(linha);
    return QStringLiteral("Documento XML mal formado%1 (código %2 da leitura).").arg(linha).arg(err->code);
}

// Points every reference to oldNs inside the subtree at newNs (which may be null).
void repointNs(xmlNodePtr node, xmlNsPtr oldNs, xmlNsPtr newNs)
{
    for (xmlNodePtr cur = node; cur;) {
        if (cur->type == XML_ELEMENT_NODE) {
            // Comparing pointers, not URIs, is intended: another declaration with the same URI
            // elsewhere in the subtree is a separate object and keeps its users.
            if (cur->ns == oldNs) cur->ns = newNs;
            for (xmlAttrPtr a = cur->properties; a; a = a->next)
                if (a->ns == oldNs) a->ns = newNs;
        }
        // depth-first walk limited to the subtree of node
        if (cur->type == XML_ELEMENT_NODE && cur->children) {
            // Only elements are descended into. The children of an entity reference belong to the
            // entity's declaration, outside this subtree.
            cur = cur->children;
            continue;
        }
        while (cur && cur != node && !cur->next) cur = cur->parent;
        // Having climbed back to the start node means the subtree is done; going on to its next
        // sibling would change nodes outside it.
        if (!cur || cur == node) break;
        cur = cur->next;
    }
}

// Names interned in one document's dictionary belong to that dictionary: libxml2 neither
// frees them one by one nor moves them when a subtree changes documents. Before a subtree of
// `origem` goes into `destino`, every name (and text) the source dictionary holds is put into
// the destination's dictionary, or copied into memory of its own when the destination has none.
void trocarDicionario(xmlNodePtr raiz, xmlDocPtr origem, xmlDocPtr destino)
{
    xmlDictPtr de = origem ? origem->dict : nullptr;
    xmlDictPtr para = destino ? destino->dict : nullptr;
    // Without a source dictionary each name has memory of its own, and with a shared one the names
    // stay valid, so there is nothing to move.
    if (!de || de == para) return;
    const auto trocar = [de, para](const xmlChar*& s) {
        // Strings the source dictionary does not own are left alone, as they are freed with their
        // node. The old pointer is not freed, because it belongs to the dictionary.
        if (s && xmlDictOwns(de, s) == 1) s = para ? xmlDictLookup(para, s, -1) : xmlStrdup(s);
    };
    for (xmlNodePtr cur = raiz; cur;) {
        if (cur->type != XML_NAMESPACE_DECL) {
            trocar(cur->name);
            if (cur->type == XML_TEXT_NODE || cur->type == XML_CDATA_SECTION_NODE || cur->type == XML_COMMENT_NODE ||
                cur->type == XML_PI_NODE) {
                const xmlChar* conteudo = cur->content;
                trocar(conteudo);
                cur->content = const_cast<xmlChar*>(conteudo);
            }
        }
        if (cur->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr a = cur->properties; a; a = a->next) {
                trocar(a->name);
                // An attribute's value is a list of text nodes under it, whose names and contents
                // may be interned as well.
                for (xmlNodePtr t = a->children; t; t = t->next) {
                    trocar(t->name);
                    const xmlChar* conteudo = t->content;
                    trocar(conteudo);
                    t->content = const_cast<xmlChar*>(conteudo);
                }
            }
            if (cur->children) {
                cur = cur->children;
                continue;
            }
        }
        while (cur && cur != raiz && !cur->next) cur = cur->parent;
        if (!cur || cur == raiz) break;
        cur = cur->next;
    }
}

// A text node of the document holding the bytes. A text shorter than two pointers is kept inside
// the node, over its unused attribute and namespace fields, as libxml2's own compact parsing
// does (libxml2 frees, copies, merges and replaces such a text like any other): one allocation
// less for most values of a fiscal document.
xmlNodePtr novoTexto(xmlDocPtr doc, const xmlChar* bytes, int tamanho)
{
    static_assert(offsetof(xmlNode, nsDef) == offsetof(xmlNode, properties) + sizeof(void*),
                  "the text kept inside the node spans properties and nsDef");
    // With 8-byte pointers the two fields give 16 bytes, so texts of up to 15 bytes plus the
    // terminator stay inside the node; longer ones get memory from libxml2.
    if (tamanho < 0 || size_t(tamanho) >= 2 * sizeof(void*)) return xmlNewDocTextLen(doc, bytes, tamanho);
    xmlNodePtr t = xmlNewDocTextLen(doc, nullptr, 0);
    if (!t) return nullptr;
    xmlChar* dentro = reinterpret_cast<xmlChar*>(&t->properties);
    if (tamanho > 0) std::memcpy(dentro, bytes, size_t(tamanho));
    // Writing here destroys `properties` and `nsDef` as pointers: code that walks attributes or
    // declarations must first check that the node is an element.
    dentro[tamanho] = 0;
    t->content = dentro;
    return t;
}

// A new element of the document, its name interned in the document's dictionary (looked up
// with its length) when the document has one.
xmlNodePtr novoElemento(xmlDocPtr doc, const xmlChar* nome, int tamanho)
{
    if (doc && doc->dict) {
        const xmlChar* interno = xmlDictLookup(doc->dict, nome, tamanho);
        // xmlNewDocNodeEatName keeps the pointer it is given instead of copying the name, which is
        // right for a name owned by the document's dictionary.
        return interno ? xmlNewDocNodeEatName(doc, nullptr, const_cast<xmlChar*>(interno), nullptr) : nullptr;
    }
    return xmlNewDocNode(doc, nullptr, nome, nullptr);
}

// An element named `nome` holding the text (none when empty), appended to `pai` straight in
// libxml2; the text must hold no CDATA section.
void anexarFolha(xmlNodePtr pai, const QString& nome, const xmlChar* texto, int tamanho);

// Lives on the stack of ParseSafe, which reaches it through the parser's _private pointer, so it
// must outlive the parse.
struct DoctypeGuard
{
    bool seen = false;
};

// Takes the place of the parser's handler for a DOCTYPE: it leaves a mark for ParseSafe, then
// stops the parse. The mark lets the caller tell this refusal from other broken input.
void refuseInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (auto* guard = static_cast<DoctypeGuard*>(ctxt->_private)) guard->seen = true;
    xmlStopParser(ctxt);
}

// Writes one subtree, or the whole document when `node` is null, as UTF-8 bytes. The libxml2
// buffer is freed on each failure path before the exception is raised.
QByteArray serialise(xmlDocPtr doc, xmlNodePtr node, int options)
{
    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf) throw EFiscXmlException(QStringLiteral("Memória insuficiente ao gravar o XML."));
    // Clears what an earlier call may have left, so that a message read below belongs to this
    // save.
    xmlResetLastError();
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", options);
    if (!ctx) {
        xmlBufferFree(buf);
        throw EFiscXmlException(lastErrorMessage(xmlGetLastError(), QStringLiteral("Erro ao gravar o XML.")));
    }
    long rc = node ? xmlSaveTree(ctx, node) : xmlSaveDoc(ctx, doc);
    // Closing flushes the remaining output into the buffer, so it comes before the contents are
    // read, and its result counts as much as that of the save.
    int closeRc = xmlSaveClose(ctx); // always closed
    if (rc < 0 || closeRc < 0) {
        QString msg = lastErrorMessage(xmlGetLastError(), QStringLiteral("Erro ao gravar o XML."));
        xmlBufferFree(buf);
        throw EFiscXmlException(msg);
    }
    QByteArray out(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return out;
}

} // namespace

namespace {

// Builds the leaf apart from the tree and hangs it on `pai` last, so a failure leaves the tree as
// it was and frees what was made. No wrapper is created: the caller must make sure that the child
// list of `pai` is not loaded, or the new element would be missing from it.
void anexarFolha(xmlNodePtr pai, const QString& nome, const xmlChar* texto, int tamanho)
{
    const Utf8 n(nome);
    xmlNodePtr el = novoElemento(pai->doc, n.x(), n.size());
    if (!el) throw EFiscXmlException(QStringLiteral("Erro ao criar o elemento ") + nome);
    if (tamanho > 0) {
        xmlNodePtr text = novoTexto(pai->doc, texto, tamanho);
        if (!text || !xmlAddChild(el, text)) {
            if (text) xmlFreeNode(text);
            xmlFreeNode(el);
            throw EFiscXmlException(QStringLiteral("Memória insuficiente ao criar o texto."));
        }
    }
    if (!xmlAddChild(pai, el)) {
        xmlFreeNode(el);
        throw EFiscXmlException(QStringLiteral("Erro ao adicionar nó"));
    }
}

} // namespace

// ---------------------------------------------------------------- lists

TFiscXmlNode* TFiscXMLNodeList::ItemAt(int index) const
{
    // An index outside the list gives null instead of raising.
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

namespace {

// Whether the node's name (Name, or LocalName with anyNs) is `name` (UTF-8), compared on the
// libxml2 text without making strings.
bool nomeIgual(xmlNodePtr n, const QByteArray& name, bool anyNs)
{
    if (!n || !n->name) return false;
    const char* nome = reinterpret_cast<const char*>(n->name);
    const bool comPrefixo = (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns && n->ns->prefix;
    if (comPrefixo) {
        // libxml2 keeps prefix and local name apart, so ignoring the namespace means comparing the
        // local name alone.
        if (anyNs) return name == nome;
        const char* prefixo = reinterpret_cast<const char*>(n->ns->prefix);
        const qsizetype lp = qsizetype(qstrlen(prefixo));
        // For "ds:Signature" with prefix "ds", lp is 2: the text starts with "ds", has ":" at
        // position 2, and the rest from position 3 must equal the stored name. The size test comes
        // first because at(lp) needs that position to exist.
        return name.size() > lp && name.startsWith(QByteArrayView(prefixo, lp)) && name.at(lp) == ':' &&
               std::strcmp(name.constData() + lp + 1, nome) == 0;
    }
    // With no namespace attached, a prefix can still be part of the literal name, as SetName
    // leaves it when undeclared: "x:item" is then found as "item".
    if (anyNs)
        if (const char* dois = std::strchr(nome, ':')) nome = dois + 1;
    return name == nome;
}

} // namespace

// Makes the full list of child wrappers in document order, once. Wrappers that AppendChild made
// earlier are reused, so pointers callers already hold stay valid, and the remaining children get
// new ones.
void TFiscXMLNodeList::carregar() const
{
    if (m_carregada) return;
    m_carregada = true;
    xmlNodePtr n = m_parent->m_node;
    size_t total = m_parent->m_filhosAnexados.size();
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next) ++total;
    // Room for each child and each earlier wrapper, an upper bound, so that emplace_back below
    // cannot reallocate and throw while a raw pointer has no owner.
    m_items.reserve(total);
    // the wrappers appended before are looked up by their libxml2 node (each node has one)
    std::vector<TFiscXmlNode*> anexados;
    // Both vectors take their memory before release() gives up ownership; from there until the try
    // block nothing allocates.
    anexados.reserve(m_parent->m_filhosAnexados.size());
    std::vector<bool> tomado(m_parent->m_filhosAnexados.size(), false);
    for (auto& w : m_parent->m_filhosAnexados) anexados.push_back(w.release());
    m_parent->m_filhosAnexados.clear();
    std::sort(anexados.begin(), anexados.end(), [](const TFiscXmlNode* a, const TFiscXmlNode* b) {
        // std::less gives a total order even for pointers to unrelated nodes, which the plain
        // operator does not promise.
        return std::less<xmlNodePtr>()(a->m_node, b->m_node);
    });
    try {
        for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next) {
            auto it = std::lower_bound(anexados.begin(), anexados.end(), c, [](const TFiscXmlNode* a, xmlNodePtr no) {
                return std::less<xmlNodePtr>()(a->m_node, no);
            });
            if (it != anexados.end() && (*it)->m_node == c) {
                // Marked as taken, so the loops at the end do not hand the same wrapper to a
                // second owner.
                tomado[size_t(it - anexados.begin())] = true;
                m_items.emplace_back(*it); // room reserved: no throw
                continue;
            }
            auto child = std::make_unique<TFiscXmlNode>(m_parent->m_document, c);
            // The child points back to the wrapper that owns this list, as AppendChild also sets
            // it.
            child->m_parent = m_parent;
            m_items.push_back(std::move(child));
        }
    } catch (...) {
        // Making a new wrapper may fail; the earlier wrappers not yet placed go back into the
        // list, or they would be lost.
        for (size_t i = 0; i < anexados.size(); ++i)
            if (!tomado[i]) m_items.emplace_back(anexados[i]);
        throw;
    }
    // wrappers whose node is no longer there (their subtree was released) stay owned here
    for (size_t i = 0; i < anexados.size(); ++i)
        if (!tomado[i]) m_items.emplace_back(anexados[i]);
}

// Gives the first child with this name in document order, or null. While the list is not loaded it
// searches the libxml2 nodes directly, and only a hit makes it load the wrappers.
TFiscXmlNode* TFiscXMLNodeList::procurar(const QString& name, bool anyNs) const
{
    const QByteArray nome = name.toUtf8();
    if (!m_carregada) {
        // a search that finds nothing wraps nothing
        xmlNodePtr achado = nullptr;
        for (xmlNodePtr c = m_parent->m_node ? m_parent->m_node->children : nullptr; c && !achado; c = c->next)
            if (nomeIgual(c, nome, anyNs)) achado = c;
        if (!achado) return nullptr;
        carregar();
    }
    for (const auto& n : m_items)
        if (nomeIgual(n->m_node, nome, anyNs)) return n.get();
    return nullptr;
}

TFiscXmlNode* TFiscXMLNodeList::Find(const QString& name) const
{
    return procurar(name, false);
}

TFiscXmlNodeArray TFiscXMLNodeList::FindAll(const QString& name) const
{
    TFiscXmlNodeArray out;
    // The first search decides whether the list must be loaded at all; after a hit, m_items holds
    // each child and can be walked.
    if (!procurar(name, false)) return out;
    const QByteArray nome = name.toUtf8();
    for (const auto& n : m_items)
        if (nomeIgual(n->m_node, nome, false)) out.push_back(n.get());
    return out;
}

TFiscXmlNode* TFiscXMLNodeList::FindAnyNs(const QString& name) const
{
    return procurar(name, true);
}

TFiscXmlNodeArray TFiscXMLNodeList::FindAllAnyNs(const QString& name) const
{
    TFiscXmlNodeArray out;
    if (!procurar(name, true)) return out;
    const QByteArray nome = name.toUtf8();
    for (const auto& n : m_items)
        if (nomeIgual(n->m_node, nome, true)) out.push_back(n.get());
    return out;
}

// Takes a child out of the tree and destroys it, so `item` and the pointers to nodes below it are
// invalid afterwards. An item that is not in this list raises, and the tree stays unchanged.
void TFiscXMLNodeList::Remove(TFiscXmlNode* item)
{
    carregar();
    auto it = std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
    if (!item || it == m_items.end()) throw EFiscXmlException(QStringLiteral("Item não se encontra na lista."));
    // Moved out before the erase, so the list is already consistent when the wrapper is destroyed
    // at the end of the function.
    std::unique_ptr<TFiscXmlNode> owned = std::move(*it);
    m_items.erase(it);
    owned->m_parent = nullptr;
    // destroying the wrapper unlinks and frees its libxml2 subtree
}

TFiscXmlAttribute* TFiscXMLAttributeList::ItemAt(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

void TFiscXMLAttributeList::carregar() const
{
    if (m_carregada) return;
    m_carregada = true;
    xmlNodePtr n = m_parent->m_node;
    // More than a shortcut: a short text made by novoTexto keeps its characters over `properties`,
    // which must not be followed as a list there.
    if (!n || n->type != XML_ELEMENT_NODE) return;
    for (xmlAttrPtr a = n->properties; a; a = a->next)
        if (a->type == XML_ATTRIBUTE_NODE) m_items.push_back(std::make_unique<TFiscXmlAttribute>(m_parent, a));
}

TFiscXmlAttribute* TFiscXMLAttributeList::Items(const QString& name) const
{
    carregar();
    // Compares the name with its prefix, so an attribute shown as "xsi:type" is not found as
    // "type".
    for (const auto& a : m_items)
        if (a->Name() == name) return a.get();
    return nullptr;
}

void TFiscXMLAttributeList::Remove(TFiscXmlAttribute* item)
{
    carregar();
    auto it = std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
    if (!item || it == m_items.end()) throw EFiscXmlException(QStringLiteral("Item não se encontra na lista."));
    // xmlRemoveProp unlinks and frees the attribute, so the wrapper's pointer is cleared right
    // after.
    if (item->m_attr) xmlRemoveProp(item->m_attr);
    item->m_attr = nullptr;
    m_items.erase(it);
}

TFiscXmlNamespace* TFiscXMLNamespaceList::ItemAt(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

void TFiscXMLNamespaceList::carregar() const
{
    if (m_carregada) return;
    m_carregada = true;
    xmlNodePtr n = m_parent->m_node;
    // As with attributes, `nsDef` is a list only in elements; in a short text it may hold
    // characters.
    if (!n || n->type != XML_ELEMENT_NODE) return;
    for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next)
        m_items.push_back(std::make_unique<TFiscXmlNamespace>(m_parent, ns));
}

TFiscXmlNamespace* TFiscXMLNamespaceList::Add(const QString& aNamespace, const QString& aPrefix)
{
    TFiscXmlNamespace* ns = m_parent->SetNamespace(aNamespace, aPrefix);
    // SetNamespace only declares the namespace; this step also puts the element itself into it.
    xmlSetNs(m_parent->checkedNode(), ns->m_ns);
    return ns;
}

// Drops a declaration from the element. Elements and attributes of the subtree that used it are
// left in no namespace, so their names lose the prefix.
void TFiscXMLNamespaceList::Remove(TFiscXmlNamespace* item)
{
    carregar();
    auto it = std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
    if (!item || it == m_items.end()) throw EFiscXmlException(QStringLiteral("Item não se encontra na lista."));
    xmlNodePtr el = m_parent->m_node;
    xmlNsPtr ns = item->m_ns;
    if (el && ns) {
        // take it out of the element's declaration list
        xmlNsPtr* link = &el->nsDef;
        while (*link && *link != ns) link = &(*link)->next;
        if (*link) *link = ns->next;
        ns->next = nullptr;
        // Must come before xmlFreeNs: nodes refer to the declaration by pointer and would
        // otherwise keep one to freed memory.
        repointNs(el, ns, nullptr);
        xmlFreeNs(ns);
    }
    item->m_ns = nullptr;
    m_items.erase(it);
}

// ---------------------------------------------------------------- attribute

TFiscXmlAttribute::TFiscXmlAttribute(TFiscXmlNode* node, xmlAttrPtr attr) : m_node(node), m_attr(attr)
{
    if (!node) throw EFiscXmlException(QString::fromUtf8(kNodeNulo));
}

QString TFiscXmlAttribute::Name() const
{
    if (!m_attr) return QString();
    QString name = fromX(m_attr->name);
    if (m_attr->ns && m_attr->ns->prefix) return fromX(m_attr->ns->prefix) + QLatin1Char(':') + name;
    return name;
}

// Renames by removing the attribute and setting a new one with the same value, so a new name goes
// to the end of the element's attributes. The wrapper stays the same object and points to the new
// attribute.
void TFiscXmlAttribute::SetName(const QString& name)
{
    if (name.trimmed().isEmpty()) throw EFiscXmlException(QStringLiteral("O nome do atributo não pode ser vazio."));
    xmlNodePtr el = m_node->checkedNode();
    if (!m_attr) throw EFiscXmlException(QStringLiteral("Erro ao adicionar atributo"));
    // Read before the removal, which frees the value together with the attribute.
    const QString value = Content();
    xmlRemoveProp(m_attr);
    m_attr = nullptr;
    const QByteArray n = u8(name), v = u8(value);
    xmlAttrPtr created = xmlSetProp(el, X(n), X(v));
    if (!created) {
        // the wrapper no longer has an attribute: drop it from the list
        auto& items = m_node->listas().attributes.m_items;
        // The erase destroys this very wrapper, so nothing after it may use a member; only the
        // exception follows.
        items.erase(std::remove_if(items.begin(), items.end(), [this](const auto& p) { return p.get() == this; }),
                    items.end());
        throw EFiscXmlException(QStringLiteral("Erro ao adicionar atributo"));
    }
    // when an attribute of the new name existed, libxml2 updated it: one wrapper per attribute
    auto& items = m_node->listas().attributes.m_items;
    // Example: with a="1" and b="2", renaming a to b leaves b="1"; the wrapper that stood for b is
    // dropped, and a pointer to it held elsewhere becomes invalid.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [this, created](const auto& p) { return p.get() != this && p->m_attr == created; }),
                items.end());
    m_attr = created;
}

QString TFiscXmlAttribute::Content() const
{
    if (!m_attr) return QString();
    return takeX(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(m_attr)));
}

void TFiscXmlAttribute::SetContent(const QString& content)
{
    xmlNodePtr el = m_node->checkedNode();
    if (!m_attr) throw EFiscXmlException(QStringLiteral("Erro ao adicionar atributo"));
    const QByteArray v = u8(content);
    // Namespace and local name are passed on unchanged, so libxml2 finds this same attribute and
    // replaces its value.
    xmlAttrPtr r = xmlSetNsProp(el, m_attr->ns, m_attr->name, X(v));
    if (!r) throw EFiscXmlException(QStringLiteral("Erro ao adicionar atributo"));
    m_attr = r;
}

// ---------------------------------------------------------------- namespace

TFiscXmlNamespace::TFiscXmlNamespace(TFiscXmlNode* node, xmlNsPtr ns) : m_node(node), m_ns(ns)
{
    if (!node) throw EFiscXmlException(QString::fromUtf8(kNodeNulo));
}

QString TFiscXmlNamespace::Prefixo() const
{
    return m_ns ? fromX(m_ns->prefix) : QString();
}
QString TFiscXmlNamespace::Content() const
{
    return m_ns ? fromX(m_ns->href) : QString();
}

void TFiscXmlNamespace::SetPrefixo(const QString& prefix)
{
    replaceWith(Content(), prefix);
}
void TFiscXmlNamespace::SetContent(const QString& href)
{
    replaceWith(href, Prefixo());
}

// Changes a declaration by putting a new one in its place, at the same position of the element's
// list. The checks come before the first change, so a refused call leaves the element as it was.
void TFiscXmlNamespace::replaceWith(const QString& href, const QString& prefix)
{
    xmlNodePtr el = m_node->checkedNode();
    if (href.trimmed().isEmpty()) throw EFiscXmlException(QStringLiteral("Erro Namespace não pode ser vazio ou nulo"));
    if (!m_ns) throw EFiscXmlException(QStringLiteral("Erro ao adicionar namespace"));
    // A blank prefix stands for the default namespace, held by libxml2 as a null prefix.
    const QString p = prefix.trimmed();
    const QByteArray h = u8(href.trimmed()), pb = u8(p);
    // a prefix may be declared once per element
    for (xmlNsPtr other = el->nsDef; other; other = other->next) {
        // Its own entry is skipped, or changing just the URI would clash with itself.
        if (other == m_ns) continue;
        const bool bothDefault = p.isEmpty() && !other->prefix;
        const bool samePrefix = !p.isEmpty() && other->prefix && fromX(other->prefix) == p;
        if (bothDefault || samePrefix) throw EFiscXmlException(QStringLiteral("Erro ao adicionar namespace"));
    }
    // With a null node the declaration is created loose; giving the element here would make
    // libxml2 compare it with the one being replaced and refuse an equal prefix.
    xmlNsPtr created = xmlNewNs(nullptr, X(h), p.isEmpty() ? nullptr : X(pb));
    if (!created) throw EFiscXmlException(QStringLiteral("Erro ao adicionar namespace"));
    xmlNsPtr old = m_ns;
    xmlNsPtr* link = &el->nsDef;
    while (*link && *link != old) link = &(*link)->next;
    created->next = old->next;
    if (*link) *link = created;
    old->next = nullptr;
    // The new declaration is already linked, the users move over to it, and only then is the old
    // one freed.
    repointNs(el, old, created);
    xmlFreeNs(old);
    m_ns = created;
}

// ---------------------------------------------------------------- node

TFiscXmlNode::TFiscXmlNode(TFiscXmlDocument* document, xmlNodePtr node) : m_document(document), m_node(node)
{
    // Both are required from the start; they become null later, when the document or the subtree
    // goes away.
    if (!document) throw EFiscXmlException(QString::fromUtf8(kDocNulo));
    if (!node) throw EFiscXmlException(QString::fromUtf8(kNodeNulo));
}

// Creates the three lists and their iteration state on first use, so a node that is only built and
// written carries none of them.
TFiscXmlNode::Listas& TFiscXmlNode::listas() const
{
    if (!m_listas) m_listas = std::make_unique<Listas>(const_cast<TFiscXmlNode*>(this));
    return *m_listas;
}

// Frees the libxml2 subtree this wrapper still holds. After releaseWrappers the node is null, so
// only the wrapper goes.
TFiscXmlNode::~TFiscXmlNode()
{
    if (m_document) m_document->unregisterDetached(this);
    if (m_node) {
        // Kept in a local because releaseWrappers clears m_node. Wrappers below must forget their
        // nodes before xmlFreeNode, or their own destructors would free them a second time.
        xmlNodePtr n = m_node;
        releaseWrappers();
        xmlUnlinkNode(n);
        xmlFreeNode(n);
    }
}

// Makes this wrapper and those below it forget their libxml2 objects without freeing them. The
// caller then frees the subtree or leaves it in a tree of its own.
void TFiscXmlNode::releaseWrappers()
{
    for (auto& c : m_filhosAnexados) c->releaseWrappers();
    if (m_listas) {
        // lists not yet loaded stay empty: their libxml2 nodes go with this subtree
        for (auto& c : m_listas->childrens.m_items) c->releaseWrappers();
        for (auto& a : m_listas->attributes.m_items) a->m_attr = nullptr;
        for (auto& ns : m_listas->namespaces.m_items) ns->m_ns = nullptr;
        // Marked as loaded so that a later use finds an empty list or dead wrappers and does not
        // go back to the nodes.
        m_listas->childrens.m_carregada = m_listas->attributes.m_carregada = m_listas->namespaces.m_carregada = true;
    }
    m_node = nullptr;
}

// Keeps the wrappers that already exist in step with their document, both those in the loaded list
// and those waiting in m_filhosAnexados.
void TFiscXmlNode::setDocumentRecursive(TFiscXmlDocument* document)
{
    m_document = document;
    // children not yet wrapped take the document of their parent when they are
    for (auto& c : m_filhosAnexados) c->setDocumentRecursive(document);
    if (m_listas)
        for (auto& c : m_listas->childrens.m_items) c->setDocumentRecursive(document);
}

// The entry check of the operations that need a live node. A wrapper held after its document was
// destroyed or loaded anew has lost its document, so it raises here.
xmlNodePtr TFiscXmlNode::checkedNode() const
{
    if (!m_document) throw EFiscXmlException(QString::fromUtf8(kDocNulo));
    if (!m_node) throw EFiscXmlException(QString::fromUtf8(kNodeNulo));
    return m_node;
}

TFiscXmlNode* TFiscXmlNode::findChildWrapper(xmlNodePtr node) const
{
    // A text joined to a text node gives back that same node, so the wrapper itself may be the one
    // sought.
    if (node == m_node) return const_cast<TFiscXmlNode*>(this);
    for (TFiscXmlNode* c : Childrens())
        if (c->m_node == node) return c;
    return nullptr;
}

QString TFiscXmlNode::Name() const
{
    if (!m_node) return QString();
    QString name = fromX(m_node->name);
    if ((m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE) && m_node->ns && m_node->ns->prefix)
        return fromX(m_node->ns->prefix) + QLatin1Char(':') + name;
    return name;
}

void TFiscXmlNode::SetName(const QString& name)
{
    // A name with a declared prefix moves the node into that namespace: "ds:KeyInfo" with "ds" in
    // scope stores "KeyInfo" and sets the namespace.
    if (name.isEmpty()) throw EFiscXmlException(QStringLiteral("O nome do nó não pode ser vazio."));
    xmlNodePtr n = checkedNode();
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon > 0 && n->type == XML_ELEMENT_NODE) {
        const QByteArray prefix = u8(name.left(colon));
        if (xmlNsPtr ns = xmlSearchNs(n->doc, n, X(prefix))) {
            const QByteArray local = u8(name.mid(colon + 1));
            xmlSetNs(n, ns);
            xmlNodeSetName(n, X(local));
            return;
        }
        // an undeclared prefix stays part of the literal name
        const QByteArray whole = u8(name);
        xmlSetNs(n, nullptr);
        xmlNodeSetName(n, X(whole));
        return;
    }
    const QByteArray b = u8(name);
    // A name without prefix changes the local name alone, so an element that is in a namespace
    // stays in it.
    xmlNodeSetName(n, X(b));
}

QString TFiscXmlNode::LocalName() const
{
    const QString n = Name();
    const int colon = n.indexOf(QLatin1Char(':'));
    // Works on the shown name, so a literal "x:item" with an undeclared prefix also gives "item".
    return colon >= 0 ? n.mid(colon + 1) : n;
}

QString TFiscXmlNode::Content() const
{
    if (!m_node) return QString();
    return takeX(xmlNodeGetContent(m_node));
}

// Adds to the content already there instead of replacing it; SetText is the one that removes a
// text first. A value with a CDATA section becomes a CDATA child, other text a text child.
void TFiscXmlNode::SetContent(const QString& content)
{
    xmlNodePtr n = checkedNode();
    static const QString open = QStringLiteral("<![CDATA[");
    static const QString close = QStringLiteral("]]>");
    const int start = content.contains(QLatin1Char('<')) ? content.indexOf(open) : -1;
    if (start >= 0) {
        const int from = start + open.size();
        const int end = content.indexOf(close, from);
        // For "<![CDATA[a<b]]>" the inner text is "a<b". Without the closing mark, everything
        // after the opening one is taken.
        const QString inner = end >= 0 ? content.mid(from, end - from) : content.mid(from);
        AppendChild(m_document->CreateCDATA(inner));
        return;
    }
    const Utf8 b(content);
    xmlNodePtr text = novoTexto(n->doc, b.x(), b.size());
    if (!text) throw EFiscXmlException(QStringLiteral("Memória insuficiente ao criar o texto."));
    if (!m_listas || !m_listas->childrens.m_carregada) {
        // No wrapper of a child exists yet: the text goes straight into the tree, and the list
        // wraps it with the other children when first used.
        if (!xmlAddChild(n, text)) {
            xmlFreeNode(text);
            throw EFiscXmlException(QStringLiteral("Erro ao adicionar nó"));
        }
        return;
    }
    auto wrapper = std::make_unique<TFiscXmlNode>(m_document, text);
    // AppendChild expects a node that is on the detached list, as CreateElement and CreateCDATA
    // leave theirs; if it fails, the wrapper frees the text.
    m_document->registerDetached(wrapper.get());
    AppendChild(std::move(wrapper));
}

// Written as it stands in the tree: a prefix declared on an ancestor is used but not declared in
// the result. OuterXmlAutonomo gives text that can be parsed on its own.
QString TFiscXmlNode::OuterXml() const
{
    xmlNodePtr n = checkedNode();
    return QString::fromUtf8(serialise(n->doc, n, 0));
}

QString TFiscXmlNode::OuterXmlAutonomo() const
{
    xmlNodePtr n = checkedNode();
    xmlDocPtr d = xmlNewDoc(BAD_CAST "1.0");
    if (!d) throw EFiscXmlException(QStringLiteral("Não foi possível carregar a biblioteca LibXml2."));
    // the copy declares on itself every namespace it uses from outside the copied tree
    xmlNodePtr copia = xmlDocCopyNode(n, d, 1);
    if (!copia) {
        xmlFreeDoc(d);
        throw EFiscXmlException(QStringLiteral("Erro ao copiar o elemento %1.").arg(Name()));
    }
    // From here the copy belongs to the temporary document, and one xmlFreeDoc releases both.
    xmlDocSetRootElement(d, copia);
    QString texto;
    try {
        texto = QString::fromUtf8(serialise(d, copia, 0));
    } catch (...) {
        // serialise raises on failure, and the temporary document has no other owner.
        xmlFreeDoc(d);
        throw;
    }
    xmlFreeDoc(d);
    return texto;
}

QString TFiscXmlNode::InnerXml() const
{
    QString out;
    for (const TFiscXmlNode* c : Childrens()) out += c->OuterXml();
    return out;
}

TFiscXmlNodeType TFiscXmlNode::NodeType() const
{
    if (!m_node) return TFiscXmlNodeType::ntUnknown;
    const int t = int(m_node->type);
    // The enum value is taken by number from libxml2's node type; numbers outside 1 to 21 become
    // ntUnknown.
    return t >= 1 && t <= 21 ? TFiscXmlNodeType(t) : TFiscXmlNodeType::ntUnknown;
}

TFiscXmlNode* TFiscXmlNode::AddChild(const QString& name, const QString& aNamespace, const QString& prefix)
{
    checkedNode();
    return AppendChild(m_document->CreateElement(name, aNamespace, prefix));
}

void TFiscXmlNode::AddTextChild(const QString& name, const QString& content)
{
    xmlNodePtr n = checkedNode();
    if (name.isEmpty()) throw EFiscXmlException(QStringLiteral("O nome do nó não pode ser vazio."));
    // with the children already wrapped, or a text that may hold a CDATA section, the long way
    if ((m_listas && m_listas->childrens.m_carregada) || content.contains(QLatin1Char('<'))) {
        TFiscXmlNode* el = AppendChild(m_document->CreateElement(name));
        // An empty content adds no text node, as anexarFolha also does, so both ways build the
        // same element.
        if (!content.isEmpty()) el->SetContent(content);
        return;
    }
    const Utf8 b(content);
    anexarFolha(n, name, b.x(), b.size());
}

// Variant for literals that skips the QString. ASCII bytes are already UTF-8 and go in as they
// are; from 0x80 on, Latin-1 has one byte where UTF-8 needs two, so those texts take the other
// overload.
void TFiscXmlNode::AddTextChild(const QString& name, QLatin1String content)
{
    xmlNodePtr n = checkedNode();
    bool ascii = true;
    for (char c : content)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '<') ascii = false;
    if (!ascii || name.isEmpty() || (m_listas && m_listas->childrens.m_carregada)) {
        AddTextChild(name, QString(content));
        return;
    }
    anexarFolha(n, name, reinterpret_cast<const xmlChar*>(content.data()), int(content.size()));
}

// Takes the node into the tree but drops its wrappers, so pointers to it or to nodes below it must
// not be used afterwards. AppendChild is the one that keeps them and returns the node.
void TFiscXmlNode::AdoptChild(std::unique_ptr<TFiscXmlNode> node)
{
    if (!node) return;
    xmlNodePtr parent = checkedNode();
    xmlNodePtr child = node->checkedNode();
    // a text may merge into the one before it, and a made list keeps wrappers: the long way
    if ((m_listas && m_listas->childrens.m_carregada) || child->type == XML_TEXT_NODE) {
        AppendChild(std::move(node));
        return;
    }
    // Climbs from the new parent to the top: if the child is met on the way, adding it would close
    // a cycle.
    for (xmlNodePtr p = parent; p; p = p->parent)
        if (p == child) throw EFiscXmlException(QStringLiteral("Um nó não pode ser filho de si mesmo."));
    TFiscXmlDocument* oldDocument = node->m_document;
    oldDocument->unregisterDetached(node.get());
    xmlDocPtr docAntigo = child->doc;
    // Done while the child still belongs to its old document, because xmlAddChild assigns it to
    // the new one and its names must not stay in a dictionary that may be freed earlier.
    if (docAntigo != parent->doc) trocarDicionario(child, docAntigo, parent->doc);
    if (!xmlAddChild(parent, child)) {
        if (docAntigo != parent->doc) trocarDicionario(child, parent->doc, docAntigo);
        // Puts everything back as before the call, with the node detached in its old document.
        oldDocument->registerDetached(node.get());
        throw EFiscXmlException(QStringLiteral("Erro ao adicionar nó"));
    }
    // the subtree stays in the tree; only the wrappers go
    node->releaseWrappers();
}

// Moves a detached node, from this document or another, to the end of the children, and returns
// the wrapper to use from then on. That may be a different one when a text is merged into its
// neighbour, so callers should go on with the result.
TFiscXmlNode* TFiscXmlNode::AppendChild(std::unique_ptr<TFiscXmlNode> node)
{
    if (!node) return nullptr;
    xmlNodePtr parent = checkedNode();
    xmlNodePtr child = node->checkedNode();
    // a node can never become a child of its own subtree
    for (xmlNodePtr p = parent; p; p = p->parent)
        if (p == child) throw EFiscXmlException(QStringLiteral("Um nó não pode ser filho de si mesmo."));
    // A text may be merged into the text before it: the present children are wrapped before
    // libxml2 sees it. Anything else goes in without them.
    if (child->type == XML_TEXT_NODE) listas().childrens.carregar();
    TFiscXmlDocument* oldDocument = node->m_document;
    oldDocument->unregisterDetached(node.get());
    xmlDocPtr docAntigo = child->doc;
    if (docAntigo != parent->doc) trocarDicionario(child, docAntigo, parent->doc);
    xmlNodePtr added = xmlAddChild(parent, child);
    if (!added) {
        if (docAntigo != parent->doc) trocarDicionario(child, parent->doc, docAntigo);
        oldDocument->registerDetached(node.get());
        throw EFiscXmlException(QStringLiteral("Erro ao adicionar nó"));
    }
    if (added != child) {
        // libxml2 merged the text into an existing text node and freed ours
        node->releaseWrappers();
        node->m_document = nullptr;
        node.reset();
        return findChildWrapper(added);
    }
    // Runs after xmlAddChild has moved the libxml2 subtree, so both sides name the same document.
    if (oldDocument != m_document) node->setDocumentRecursive(m_document);
    node->m_parent = this;
    TFiscXmlNode* raw = node.get();
    // A loaded list must receive the wrapper itself, as it is not filled again. Otherwise the
    // wrapper waits in m_filhosAnexados until carregar puts it in its place.
    if (m_listas && m_listas->childrens.m_carregada)
        m_listas->childrens.m_items.push_back(std::move(node));
    else {
        if (m_filhosAnexados.empty()) m_filhosAnexados.reserve(4);
        m_filhosAnexados.push_back(std::move(node));
    }
    return raw;
}

TFiscXmlAttribute* TFiscXmlNode::SetAttribute(const QString& name, const QString& content)
{
    xmlNodePtr n = checkedNode();
    if (name.trimmed().isEmpty() || n->type != XML_ELEMENT_NODE)
        throw EFiscXmlException(QStringLiteral("Erro ao adicionar atributo"));
    TFiscXMLAttributeList& atributos = listas().attributes;
    // Loaded before the change, so the list knows the attributes that were there. Loading it after
    // the push below would add the new one twice.
    atributos.carregar();
    const QByteArray nb = u8(name), vb = u8(content);
    xmlAttrPtr attr = xmlSetProp(n, X(nb), X(vb));
    if (!attr) throw EFiscXmlException(QStringLiteral("Erro ao adicionar atributo"));
    // Setting an existing name changes that attribute in place, and its present wrapper is
    // returned.
    for (const auto& a : atributos.m_items)
        if (a->m_attr == attr) return a.get();
    atributos.m_items.push_back(std::make_unique<TFiscXmlAttribute>(this, attr));
    return atributos.m_items.back().get();
}

// Declares a namespace on this element without placing the element in it.
TFiscXmlNamespace* TFiscXmlNode::SetNamespace(const QString& href, const QString& prefix)
{
    xmlNodePtr n = checkedNode();
    const QString h = href.trimmed();
    if (h.isEmpty()) throw EFiscXmlException(QStringLiteral("Erro Namespace não pode ser vazio ou nulo"));
    const QString p = prefix.trimmed();
    TFiscXMLNamespaceList& declaracoes = listas().namespaces;
    // As in SetAttribute, loaded first so the new declaration enters the list once.
    declaracoes.carregar();
    const QByteArray hb = u8(h), pb = u8(p);
    // libxml2 refuses a second declaration of the same prefix on one element, and that arrives
    // here as null.
    xmlNsPtr ns = xmlNewNs(n, X(hb), p.isEmpty() ? nullptr : X(pb));
    if (!ns) throw EFiscXmlException(QStringLiteral("Erro ao adicionar namespace"));
    declaracoes.m_items.push_back(std::make_unique<TFiscXmlNamespace>(this, ns));
    return declaracoes.m_items.back().get();
}

// Replaces the first text child, and the new text goes to the end: children (text, element) become
// (element, text). The content is stored as plain characters, so a CDATA mark in it is not
// interpreted as in SetContent.
void TFiscXmlNode::SetText(const QString& content)
{
    checkedNode();
    for (TFiscXmlNode* c : Childrens()) {
        if (c->NodeType() == TFiscXmlNodeType::ntText) {
            Childrens().Remove(c);
            // Must leave the loop at once: Remove has changed the list being walked.
            break;
        }
    }
    const QByteArray b = u8(content);
    xmlNodePtr text = novoTexto(m_node->doc, X(b), b.size());
    if (!text) throw EFiscXmlException(QStringLiteral("Memória insuficiente ao criar o texto."));
    auto wrapper = std::make_unique<TFiscXmlNode>(m_document, text);
    m_document->registerDetached(wrapper.get());
    AppendChild(std::move(wrapper));
}

void TFiscXmlNode::ImportXml(const QString& xml)
{
    if (xml.isEmpty()) return;
    checkedNode();
    // The added root lets several elements side by side be parsed as one document: "<x/><y/>"
    // becomes "<a><x/><y/></a>", and only x and y are imported.
    const QByteArray text = "<a>" + xml.toUtf8() + "</a>";
    xmlDocPtr temp = FiscLibXml2::ParseSafe(text, "UTF-8");
    std::vector<std::unique_ptr<TFiscXmlNode>> copies;
    try {
        xmlNodePtr wrapperEl = xmlDocGetRootElement(temp);
        for (xmlNodePtr c = wrapperEl ? wrapperEl->children : nullptr; c; c = c->next) {
            // Text and comments between the top-level elements are not imported.
            if (c->type != XML_ELEMENT_NODE) continue;
            // Copied into this node's document, so the temporary one can be freed while the copies
            // live on.
            xmlNodePtr copy = xmlDocCopyNode(c, m_node->doc, 1);
            if (!copy) throw EFiscXmlException(QStringLiteral("Erro ao importar o XML."));
            auto w = std::make_unique<TFiscXmlNode>(m_document, copy);
            m_document->registerDetached(w.get());
            copies.push_back(std::move(w));
        }
    } catch (...) {
        copies.clear();
        xmlFreeDoc(temp);
        throw;
    }
    xmlFreeDoc(temp);
    // Appending starts only when each copy exists, so a failed parse or copy adds nothing to this
    // node.
    for (auto& c : copies) AppendChild(std::move(c));
}

// Steps through the children on repeated calls and gives false with a null node when there is no
// next one. The position is kept in this node, so nested loops over the same node share it.
bool TFiscXmlNode::GetNextChild(TFiscXmlNode*& node)
{
    Listas& l = listas();
    const bool ok = l.childEnum.MoveNext();
    node = ok ? l.childEnum.Current() : nullptr;
    return ok;
}

bool TFiscXmlNode::GetNextAttribute(TFiscXmlAttribute*& attribute)
{
    Listas& l = listas();
    const bool ok = l.attrEnum.MoveNext();
    attribute = ok ? l.attrEnum.Current() : nullptr;
    return ok;
}

bool TFiscXmlNode::GetNextNamespace(TFiscXmlNamespace*& ns)
{
    Listas& l = listas();
    const bool ok = l.nsEnum.MoveNext();
    ns = ok ? l.nsEnum.Current() : nullptr;
    return ok;
}

int TFiscXmlNode::AsInteger() const
{
    const QString text = Content().trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    // Empty text, decimals and numbers beyond the range of int raise; no default is returned.
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return v;
}

double TFiscXmlNode::AsDouble() const
{
    const QString text = Content().trimmed();
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok) {
        QString t = text;
        // Second try for a decimal comma: "12,50" gives 12.5. With a thousands point, "1.234,56"
        // becomes "1.234.56" and raises.
        v = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    }
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(text));
    return v;
}

QDateTime TFiscXmlNode::AsDateTime(const QString& format) const
{
    const QString text = Content().trimmed();
    return format.isEmpty() ? FiscDataHora::LerIso8601(text) : FiscDataHora::LerComFormato(text, format);
}

QDate TFiscXmlNode::AsDate(const QString& format) const
{
    return AsDateTime(format).date();
}

QTime TFiscXmlNode::AsTime(const QString& format) const
{
    const QString text = Content().trimmed();
    if (format.isEmpty()) return FiscDataHora::LerHora(text);
    return FiscDataHora::LerComFormato(text, format).time();
}

// ---------------------------------------------------------------- document

TFiscXmlDocument::TFiscXmlDocument(const QString& name, const QString& aNamespace, const QString& prefix)
{
    // Must come before the first libxml2 call; repeated calls cost little and do nothing.
    initLibXml();
    m_doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!m_doc) throw EFiscXmlException(QStringLiteral("Não foi possível carregar a biblioteca LibXml2."));
    // Element and attribute names are interned once per document instead of copied per node;
    // the dictionary goes with the document (xmlFreeDoc).
    m_doc->dict = xmlDictCreate();
    // An empty name gives a document without root, to be filled by SetRoot or one of the Load
    // methods.
    if (!name.isEmpty()) SetRoot(CreateElement(name, aNamespace, prefix));
}

// The order matters: the root and the detached nodes free their subtrees first, while the xmlDoc
// and its dictionary exist, because xmlFreeNode asks the dictionary which names are not its own to
// free.
TFiscXmlDocument::~TFiscXmlDocument()
{
    m_root.reset();
    orphanDetached();
    if (m_doc) xmlFreeDoc(m_doc);
}

// Puts the node at the head of a linked list kept in the wrappers themselves, so it needs no
// allocation and cannot fail. A node already listed is left where it is.
void TFiscXmlDocument::registerDetached(TFiscXmlNode* node)
{
    if (node->m_detachedListed) return;
    node->m_detachedListed = true;
    node->m_detachedPrev = nullptr;
    node->m_detachedNext = m_detached;
    if (m_detached) m_detached->m_detachedPrev = node;
    m_detached = node;
}

void TFiscXmlDocument::unregisterDetached(TFiscXmlNode* node)
{
    if (!node->m_detachedListed) return;
    // Without a predecessor the node is the head, so the head moves on to the next one.
    if (node->m_detachedPrev)
        node->m_detachedPrev->m_detachedNext = node->m_detachedNext;
    else if (m_detached == node)
        m_detached = node->m_detachedNext;
    if (node->m_detachedNext) node->m_detachedNext->m_detachedPrev = node->m_detachedPrev;
    node->m_detachedListed = false;
    node->m_detachedPrev = node->m_detachedNext = nullptr;
}

void TFiscXmlDocument::orphanDetached()
{
    // Callers still holding detached nodes keep empty wrappers; their libxml2 subtrees go now,
    // while the libxml2 document they point at still exists.
    std::vector<TFiscXmlNode*> detached;
    while (TFiscXmlNode* node = m_detached) {
        // Taking each node off the list moves the head, which is what ends this loop.
        unregisterDetached(node);
        detached.push_back(node);
    }
    for (TFiscXmlNode* node : detached) {
        xmlNodePtr n = node->m_node;
        node->releaseWrappers();
        // With neither node nor document left, the holder's wrapper raises in checkedNode, and its
        // destructor does nothing.
        node->setDocumentRecursive(nullptr);
        if (n) {
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
    }
}

// Makes an element that is not in the tree yet. The caller owns the wrapper, and if it is dropped
// without being attached, the element is freed with it.
std::unique_ptr<TFiscXmlNode> TFiscXmlDocument::CreateElement(const QString& name, const QString& aNamespace,
                                                              const QString& prefix)
{
    if (name.isEmpty()) throw EFiscXmlException(QStringLiteral("O nome do nó não pode ser vazio."));
    const Utf8 n(name);
    xmlNodePtr el = novoElemento(m_doc, n.x(), n.size());
    if (!el) throw EFiscXmlException(QStringLiteral("Erro ao criar o elemento ") + name);
    auto wrapper = std::make_unique<TFiscXmlNode>(this, el);
    registerDetached(wrapper.get());
    // Declared once the wrapper owns the element, so a refused namespace frees both.
    if (!aNamespace.isEmpty()) wrapper->SetNamespace(aNamespace, prefix);
    return wrapper;
}

std::unique_ptr<TFiscXmlNode> TFiscXmlDocument::CreateCDATA(const QString& content)
{
    const QByteArray b = u8(content);
    xmlNodePtr cdata = xmlNewCDataBlock(m_doc, X(b), b.size());
    if (!cdata) throw EFiscXmlException(QStringLiteral("Erro ao criar a seção CDATA."));
    auto wrapper = std::make_unique<TFiscXmlNode>(this, cdata);
    registerDetached(wrapper.get());
    return wrapper;
}

TFiscXmlNode* TFiscXmlDocument::SetRoot(std::unique_ptr<TFiscXmlNode> node)
{
    // The old root is destroyed before the new one enters, so pointers into the old tree become
    // invalid. A null node leaves the document without root.
    m_root.reset();
    if (!node) return nullptr;
    xmlNodePtr el = node->checkedNode();
    TFiscXmlDocument* oldDocument = node->m_document;
    oldDocument->unregisterDetached(node.get());
    // A node from another document may hold names of that document's dictionary; they are moved
    // before libxml2 changes its owner.
    if (el->doc != m_doc) trocarDicionario(el, el->doc, m_doc);
    xmlDocSetRootElement(m_doc, el);
    if (oldDocument != this) node->setDocumentRecursive(this);
    node->m_parent = nullptr;
    m_root = std::move(node);
    return m_root.get();
}

void TFiscXmlDocument::Clear()
{
    // Only the root tree goes; detached nodes of this document can still be attached afterwards.
    m_root.reset();
}

xmlDocPtr TFiscXmlDocument::cederXmlDoc()
{
    // Created before anything is given up, so lack of memory leaves this document as it was.
    xmlDocPtr novo = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!novo) throw EFiscXmlException(QStringLiteral("Não foi possível carregar a biblioteca LibXml2."));
    // with a dictionary of its own, as a new document has
    novo->dict = xmlDictCreate();
    // The wrappers forget their nodes first: the libxml2 tree leaves whole.
    if (m_root) {
        m_root->releaseWrappers();
        m_root.reset();
    }
    // Detached nodes are not part of the tree handed over; they are freed while their old xmlDoc
    // is still here.
    orphanDetached();
    xmlDocPtr cedido = m_doc;
    m_doc = novo;
    return cedido;
}

QString TFiscXmlDocument::Name() const
{
    return m_doc && m_doc->name ? QString::fromUtf8(m_doc->name) : QString();
}

QByteArray TFiscXmlDocument::Xml() const
{
    return serialise(m_doc, nullptr, m_saveOptions);
}

void TFiscXmlDocument::SaveToFile(const QString& fileName) const
{
    // Serialised before the file is opened, so a failure there touches nothing on disk.
    const QByteArray bytes = Xml();
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target at commit; a failed write
    // leaves the previous file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFiscXmlException(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(fileName, f.errorString()));
}

void TFiscXmlDocument::SaveToStream(QIODevice& stream) const
{
    const QByteArray bytes = Xml();
    // A stream that takes only part of the bytes counts as a failure.
    if (stream.write(bytes) != bytes.size())
        throw EFiscXmlException(QStringLiteral("Erro ao gravar o XML: ") + stream.errorString());
}

// Turns bytes into a libxml2 document or raises, releasing the parser and any partial tree on the
// way. It first checks the size, then the encoding unless the caller imposes one, then parses, and
// last requires a root element.
xmlDocPtr FiscLibXml2::ParseSafe(const QByteArray& xml, const char* forcedEncoding)
{
    FiscXmlEntrada::VerificarTamanho(xml.size());
    if (!forcedEncoding) FiscXmlEntrada::VerificarCodificacao(xml);
    initLibXml();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) throw EFiscXmlException(QStringLiteral("Não foi possível carregar a biblioteca LibXml2."));
    DoctypeGuard guard;
    ctxt->_private = &guard;
    // A DOCTYPE stops the parse before any declaration in it is read.
    ctxt->sax->internalSubset = refuseInternalSubset;
    ctxt->sax->externalSubset = nullptr;
    // No DTD loading, no entity substitution, no network; keep every character of the text.
    const int options = XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, xml.constData(), xml.size(), nullptr, forcedEncoding, options);
    // Tested before the general failure, because the stopped parse is also not well formed and
    // would otherwise get a less exact message.
    if (guard.seen || (doc && (doc->intSubset || doc->extSubset))) {
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        throw EFiscXmlException(QStringLiteral("Documento XML com declaração DOCTYPE não é aceito."));
    }
    if (!doc || !ctxt->wellFormed) {
        const xmlError* erro = xmlCtxtGetLastError(ctxt);
        // The error belongs to the parser context, so message and line are copied into the
        // exception before the context is freed.
        EFiscXmlException falha(mensagemDeLeitura(erro));
        falha.SetLinha(erro ? erro->line : 0);
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        throw falha;
    }
    xmlFreeParserCtxt(ctxt);
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        throw EFiscXmlException(QStringLiteral("Documento XML sem elemento raiz."));
    }
    return doc;
}

void TFiscXmlDocument::LoadFromXml(const QByteArray& xml, const char* forcedEncoding)
{
    // Parsed before anything is released: when the new XML is refused, the present content stays.
    xmlDocPtr doc = FiscLibXml2::ParseSafe(xml, forcedEncoding);
    m_root.reset();
    // Wrappers and detached nodes go before the old xmlDoc they point into; pointers held from
    // before the load are no longer usable.
    orphanDetached();
    xmlFreeDoc(m_doc);
    m_doc = doc;
    // Only the root gets a wrapper here; the wrappers below are made as their lists are used.
    m_root = std::make_unique<TFiscXmlNode>(this, xmlDocGetRootElement(m_doc));
}

void TFiscXmlDocument::LoadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscXmlException(QStringLiteral("Erro ao abrir o arquivo %1: %2").arg(fileName, f.errorString()));
    // Checked on the file's size, so a file that is too large is refused before it is read into
    // memory.
    FiscXmlEntrada::VerificarTamanho(f.size());
    LoadFromXml(f.readAll());
}

void TFiscXmlDocument::LoadFromStream(QIODevice& stream)
{
    LoadFromXml(FiscXmlEntrada::LerLimitado(stream));
}
