#pragma once
#include "common/base/FiscException.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class QIODevice;
class TFiscXmlDocument;
class TFiscXmlNode;
class TFiscXmlAttribute;
class TFiscXmlNamespace;

// Opaque handles of the libxml2 objects behind the wrappers: callers need no libxml2 header.
// The engine's libxml2 code reaches them through FiscLibXml2::Acesso (FiscLibXml2.h).
struct _xmlDoc;
struct _xmlNode;
struct _xmlAttr;
struct _xmlNs;
namespace FiscLibXml2 {
struct Acesso;
}

// Failure of the XML document model (message only).
class EFiscXmlException : public EFiscException
{
public:
    using EFiscException::EFiscException;
    // The line of the text a parse failure lies on (0: not known).
    int Linha() const { return m_linha; }
    void SetLinha(int linha) { m_linha = linha; }

private:
    int m_linha = 0;
};

// libxml2 node types 1..21 in libxml2's order; 0 for anything else.
enum class TFiscXmlNodeType : std::uint8_t {
    ntUnknown,
    ntElement,
    ntAttribute,
    ntText,
    ntCData,
    ntEntityRef,
    ntEntity,
    ntProcessingInstr,
    ntComment,
    ntDocument,
    ntDocType,
    ntDocFragment,
    ntNotation,
    ntHtmlDocument,
    ntDtd,
    ntElementDeclaration,
    ntAttributeDeclaration,
    ntEntityDeclaration,
    ntNamespaceDeclaration,
    ntXIncludeStart,
    ntXIncludeEnd,
    ntDocbDocument
};

// libxml2 save flags (the values of its XML_SAVE_* options, checked where libxml2 is used); a
// document's SaveOptions is the sum (bitwise or) of the flags it holds.
namespace FiscXmlSave {
inline constexpr int Format = 1; // indented output
inline constexpr int NoDeclaration = 2;
inline constexpr int NoEmptyTags = 4; // <a></a>, never <a/>
inline constexpr int NoXhtml = 8;
inline constexpr int Xhtml = 16;
inline constexpr int AsXml = 32;
inline constexpr int AsHtml = 64;
inline constexpr int WsNonSig = 128;
} // namespace FiscXmlSave

// Borrowed references returned by the searches; valid until the tree changes.
using TFiscXmlNodeArray = std::vector<TFiscXmlNode*>;

// Enumerator over one of the lists: index starts at -1; MoveNext advances while an item
// remains, otherwise resets to -1 and returns false.
template <typename List, typename Item>
class TFiscXmlListEnumerator
{
public:
    explicit TFiscXmlListEnumerator(const List* list) : m_list(list) {}
    bool MoveNext()
    {
        if (m_index + 1 < m_list->Count()) {
            ++m_index;
            return true;
        }
        m_index = -1;
        return false;
    }
    Item* Current() const { return m_index >= 0 && m_index < m_list->Count() ? m_list->ItemAt(m_index) : nullptr; }
    void Reset() { m_index = -1; }

private:
    const List* m_list;
    int m_index = -1;
};

// Child nodes of an element (every kind: elements, text, CDATA, comments), in document order.
// The list owns its wrappers. They are made on the first use of the list, and a search that
// finds nothing makes none: a large document costs wrappers only where it is walked. Elements
// appended before that keep the wrappers they came with, which the list takes over.
class TFiscXMLNodeList
{
public:
    explicit TFiscXMLNodeList(TFiscXmlNode* parent) : m_parent(parent) {}
    TFiscXMLNodeList(const TFiscXMLNodeList&) = delete;
    TFiscXMLNodeList& operator=(const TFiscXMLNodeList&) = delete;

    TFiscXmlNode* Parent() const { return m_parent; }
    int Count() const
    {
        carregar();
        return int(m_items.size());
    }
    TFiscXmlNode* ItemAt(int index) const;
    TFiscXmlNode* operator[](int index) const { return ItemAt(index); }

    // First child whose qualified name equals name (case-sensitive); nullptr when absent.
    TFiscXmlNode* Find(const QString& name) const;
    TFiscXmlNodeArray FindAll(const QString& name) const;
    // The same by local name, whatever the prefix.
    TFiscXmlNode* FindAnyNs(const QString& name) const;
    TFiscXmlNodeArray FindAllAnyNs(const QString& name) const;

    // Frees the item and its libxml2 subtree; raises when the item is not in the list.
    void Remove(TFiscXmlNode* item);

    using Enumerator = TFiscXmlListEnumerator<TFiscXMLNodeList, TFiscXmlNode>;
    Enumerator GetEnumerator() const { return Enumerator(this); }

    // Range-for over the wrappers.
    class const_iterator
    {
    public:
        using It = std::vector<std::unique_ptr<TFiscXmlNode>>::const_iterator;
        explicit const_iterator(It it) : m_it(it) {}
        TFiscXmlNode* operator*() const { return m_it->get(); }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

    private:
        It m_it;
    };
    const_iterator begin() const
    {
        carregar();
        return const_iterator(m_items.begin());
    }
    const_iterator end() const
    {
        carregar();
        return const_iterator(m_items.end());
    }

private:
    friend class TFiscXmlNode;
    // Wraps the libxml2 children once.
    void carregar() const;
    TFiscXmlNode* procurar(const QString& name, bool anyNs) const;
    TFiscXmlNode* m_parent;
    mutable bool m_carregada = false;
    mutable std::vector<std::unique_ptr<TFiscXmlNode>> m_items;
};

// Attributes of an element; the list owns its wrappers.
class TFiscXMLAttributeList
{
public:
    explicit TFiscXMLAttributeList(TFiscXmlNode* parent) : m_parent(parent) {}
    TFiscXMLAttributeList(const TFiscXMLAttributeList&) = delete;
    TFiscXMLAttributeList& operator=(const TFiscXMLAttributeList&) = delete;

    TFiscXmlNode* Parent() const { return m_parent; }
    int Count() const
    {
        carregar();
        return int(m_items.size());
    }
    TFiscXmlAttribute* ItemAt(int index) const;
    // First attribute with that (qualified) name; nullptr when absent.
    TFiscXmlAttribute* Items(const QString& name) const;
    TFiscXmlAttribute* operator[](const QString& name) const { return Items(name); }
    TFiscXmlAttribute* GetItem(const QString& name) const { return Items(name); }
    int GetCount() const { return Count(); }
    // Removes the attribute from the element and frees the wrapper.
    void Remove(TFiscXmlAttribute* item);

    using Enumerator = TFiscXmlListEnumerator<TFiscXMLAttributeList, TFiscXmlAttribute>;
    Enumerator GetEnumerator() const { return Enumerator(this); }

private:
    friend class TFiscXmlNode;
    friend class TFiscXmlAttribute;
    void carregar() const;
    TFiscXmlNode* m_parent;
    mutable bool m_carregada = false;
    mutable std::vector<std::unique_ptr<TFiscXmlAttribute>> m_items;
};

// Namespace declarations of an element; the list owns its wrappers.
class TFiscXMLNamespaceList
{
public:
    explicit TFiscXMLNamespaceList(TFiscXmlNode* parent) : m_parent(parent) {}
    TFiscXMLNamespaceList(const TFiscXMLNamespaceList&) = delete;
    TFiscXMLNamespaceList& operator=(const TFiscXMLNamespaceList&) = delete;

    TFiscXmlNode* Parent() const { return m_parent; }
    int Count() const
    {
        carregar();
        return int(m_items.size());
    }
    TFiscXmlNamespace* ItemAt(int index) const;
    TFiscXmlNamespace* operator[](int index) const { return ItemAt(index); }
    // Declares the namespace on the element and puts the element in it.
    TFiscXmlNamespace* Add(const QString& aNamespace, const QString& aPrefix = QString());
    // Takes the declaration out of the element and frees it. Nodes of the subtree that were
    // in that namespace leave it (no dangling references remain).
    void Remove(TFiscXmlNamespace* item);

    using Enumerator = TFiscXmlListEnumerator<TFiscXMLNamespaceList, TFiscXmlNamespace>;
    Enumerator GetEnumerator() const { return Enumerator(this); }

private:
    friend class TFiscXmlNode;
    friend class TFiscXmlNamespace;
    void carregar() const;
    TFiscXmlNode* m_parent;
    mutable bool m_carregada = false;
    mutable std::vector<std::unique_ptr<TFiscXmlNamespace>> m_items;
};

class TFiscXmlAttribute
{
public:
    TFiscXmlAttribute(TFiscXmlNode* node, _xmlAttr* attr);
    TFiscXmlAttribute(const TFiscXmlAttribute&) = delete;
    TFiscXmlAttribute& operator=(const TFiscXmlAttribute&) = delete;

    TFiscXmlNode* Node() const { return m_node; }
    // Qualified name (prefix:name when the attribute is in a prefixed namespace).
    QString Name() const;
    // Replaces the attribute by one with the new name and the old value.
    void SetName(const QString& name);
    // The value as written (not trimmed).
    QString Content() const;
    void SetContent(const QString& content);

private:
    friend class TFiscXmlNode;
    friend class TFiscXMLAttributeList;
    friend struct FiscLibXml2::Acesso;
    _xmlAttr* xmlAttr() const { return m_attr; }
    TFiscXmlNode* m_node;
    _xmlAttr* m_attr;
};

class TFiscXmlNamespace
{
public:
    TFiscXmlNamespace(TFiscXmlNode* node, _xmlNs* ns);
    TFiscXmlNamespace(const TFiscXmlNamespace&) = delete;
    TFiscXmlNamespace& operator=(const TFiscXmlNamespace&) = delete;

    TFiscXmlNode* Node() const { return m_node; }
    QString Prefixo() const;
    void SetPrefixo(const QString& prefix);
    // The namespace URI.
    QString Content() const;
    void SetContent(const QString& href);

private:
    friend class TFiscXmlNode;
    friend class TFiscXMLNamespaceList;
    friend struct FiscLibXml2::Acesso;
    _xmlNs* xmlNs() const { return m_ns; }
    void replaceWith(const QString& href, const QString& prefix);
    TFiscXmlNode* m_node;
    _xmlNs* m_ns;
};

// Wrapper of one libxml2 node. The wrapper owns its libxml2 node: destroying a wrapper that is
// attached to a parent wrapper happens only through the parent's list (Remove) or when the
// parent goes; destroying a detached wrapper frees its subtree. A wrapper is small until its
// lists are used: the lists and the wrappers of the children, attributes and namespace
// declarations are made on first use.
class TFiscXmlNode
{
public:
    // Wraps an existing libxml2 node; its children, attributes and namespace declarations are
    // wrapped when first asked for. The wrapper takes ownership of the node: wrap a node once
    // only (documents and their CreateElement/CreateCDATA/loaders do this themselves).
    TFiscXmlNode(TFiscXmlDocument* document, _xmlNode* node);
    ~TFiscXmlNode();
    TFiscXmlNode(const TFiscXmlNode&) = delete;
    TFiscXmlNode& operator=(const TFiscXmlNode&) = delete;

    TFiscXmlDocument* Document() const { return m_document; }
    TFiscXmlNode* Parent() const { return m_parent; }
    TFiscXMLNamespaceList& Namespaces() { return listas().namespaces; }
    const TFiscXMLNamespaceList& Namespaces() const { return listas().namespaces; }
    TFiscXMLNodeList& Childrens() { return listas().childrens; }
    const TFiscXMLNodeList& Childrens() const { return listas().childrens; }
    TFiscXMLAttributeList& Attributes() { return listas().attributes; }
    const TFiscXMLAttributeList& Attributes() const { return listas().attributes; }

    // Qualified name (with the prefix of the node's namespace, when it has one).
    QString Name() const;
    void SetName(const QString& name);
    // The part of Name after the first ":" (all of it when there is none).
    QString LocalName() const;
    // All text of the node and its descendants.
    QString Content() const;
    // Adds text (a text containing "<![CDATA[" adds a CDATA section instead).
    void SetContent(const QString& content);
    QString OuterXml() const;
    // The element as a text of its own: the namespaces it takes from its ancestors declared on it.
    QString OuterXmlAutonomo() const;
    QString InnerXml() const;
    TFiscXmlNodeType NodeType() const;

    bool FloatIsIntString() const { return m_floatIsIntString; }
    void SetFloatIsIntString(bool value) { m_floatIsIntString = value; }

    TFiscXmlNode* AddChild(const QString& name, const QString& aNamespace = QString(),
                           const QString& prefix = QString());
    // Appends a new element without namespace holding the text (none when empty), as
    // AddChild(name)->SetContent(content) does, without making a wrapper for it: the list of
    // children wraps it when it is first used.
    void AddTextChild(const QString& name, const QString& content);
    // The same with a Latin-1 text (an ASCII one goes into the tree as it is).
    void AddTextChild(const QString& name, QLatin1String content);
    // Attaches a detached node as last child; ownership passes to this node. Returns the
    // wrapper now in the tree (a text node may be merged into a preceding text node, whose
    // wrapper is then returned); nullptr when given nothing.
    TFiscXmlNode* AppendChild(std::unique_ptr<TFiscXmlNode> node);
    // Attaches a detached node as AppendChild does and lets its wrapper go, with the wrappers of
    // its subtree: pointers to them are no longer valid (the list of children wraps the nodes
    // again when used). For builders that hand a finished element over and keep nothing of it.
    void AdoptChild(std::unique_ptr<TFiscXmlNode> node);
    TFiscXmlAttribute* SetAttribute(const QString& name, const QString& content);
    TFiscXmlNamespace* SetNamespace(const QString& href, const QString& prefix = QString());
    // Replaces the first text child by a text node with the content.
    void SetText(const QString& content);
    // Copies every element of the XML fragment as children of this node.
    void ImportXml(const QString& xml);

    bool GetNextChild(TFiscXmlNode*& node);
    bool GetNextAttribute(TFiscXmlAttribute*& attribute);
    bool GetNextNamespace(TFiscXmlNamespace*& ns);

    // Typed reading (conversion errors raise EConvertError).
    QString AsString() const { return Content(); }
    int AsInteger() const;
    double AsDouble() const;
    // Formats use YYYY, MM, DD, hh, nn, ss; an empty format reads ISO 8601.
    QDateTime AsDateTime(const QString& format = QString()) const;
    QDate AsDate(const QString& format = QString()) const;
    QTime AsTime(const QString& format = QString()) const;

private:
    friend class TFiscXmlDocument;
    friend struct FiscLibXml2::Acesso;
    friend class TFiscXMLNodeList;
    friend class TFiscXMLAttributeList;
    friend class TFiscXMLNamespaceList;
    friend class TFiscXmlAttribute;
    friend class TFiscXmlNamespace;

    // The libxml2 node (for canonicalisation and similar library work). Still owned here.
    _xmlNode* xmlNode() const { return m_node; }
    _xmlNode* checkedNode() const;
    // Forgets the libxml2 nodes of this wrapper subtree (the subtree is freed elsewhere).
    void releaseWrappers();
    void setDocumentRecursive(TFiscXmlDocument* document);
    TFiscXmlNode* findChildWrapper(_xmlNode* node) const;

    struct Listas
    {
        explicit Listas(TFiscXmlNode* dono) : namespaces(dono), childrens(dono), attributes(dono) {}
        TFiscXMLNamespaceList namespaces;
        TFiscXMLNodeList childrens;
        TFiscXMLAttributeList attributes;
        TFiscXMLNodeList::Enumerator childEnum{&childrens};
        TFiscXMLAttributeList::Enumerator attrEnum{&attributes};
        TFiscXMLNamespaceList::Enumerator nsEnum{&namespaces};
    };
    // The lists, made on first use (their items are wrapped when each list is first used).
    Listas& listas() const;

    TFiscXmlDocument* m_document;
    _xmlNode* m_node;
    TFiscXmlNode* m_parent = nullptr;
    mutable std::unique_ptr<Listas> m_listas;
    // Wrappers of children appended while the list of children was not yet made (in the order
    // they came); the list takes them over, in document order, when it is made.
    mutable std::vector<std::unique_ptr<TFiscXmlNode>> m_filhosAnexados;
    bool m_floatIsIntString = false;
    // Place in the document's list of detached wrappers.
    bool m_detachedListed = false;
    TFiscXmlNode* m_detachedPrev = nullptr;
    TFiscXmlNode* m_detachedNext = nullptr;
};

// A libxml2 document with its wrapper tree. Outside XML is parsed without DTD loading,
// entity substitution or network access, and a document with a DOCTYPE is refused.
class TFiscXmlDocument
{
public:
    static constexpr int DefaultSaveOptions = FiscXmlSave::Format | FiscXmlSave::AsXml;

    // With a name, creates the root element (declaring the namespace when given).
    explicit TFiscXmlDocument(const QString& name = QString(), const QString& aNamespace = QString(),
                              const QString& prefix = QString());
    ~TFiscXmlDocument();
    TFiscXmlDocument(const TFiscXmlDocument&) = delete;
    TFiscXmlDocument& operator=(const TFiscXmlDocument&) = delete;

    // A new element of this document, detached: the caller owns it until it is attached.
    std::unique_ptr<TFiscXmlNode> CreateElement(const QString& name, const QString& aNamespace = QString(),
                                                const QString& prefix = QString());
    std::unique_ptr<TFiscXmlNode> CreateCDATA(const QString& content);

    TFiscXmlNode* Root() const { return m_root.get(); }
    // Frees the previous root (and its subtree) and makes the node the root element.
    TFiscXmlNode* SetRoot(std::unique_ptr<TFiscXmlNode> node);
    // Same as SetRoot (the name the readers use).
    TFiscXmlNode* SetRootElement(std::unique_ptr<TFiscXmlNode> node) { return SetRoot(std::move(node)); }
    // Frees the root and its subtree; the document stays, without root.
    void Clear();

    int SaveOptions() const { return m_saveOptions; }
    void SetSaveOptions(int options) { m_saveOptions = options; }
    QString Name() const;
    // The serialised document, UTF-8.
    QByteArray Xml() const;
    QByteArray GetXml() const { return Xml(); }
    void SaveToFile(const QString& fileName) const;
    void SaveToStream(QIODevice& stream) const;

    // Parses the bytes (UTF-8 unless the declaration says otherwise) and replaces the tree.
    // forcedEncoding, when given, overrides the declaration (text that was already decoded).
    void LoadFromXml(const QByteArray& xml, const char* forcedEncoding = nullptr);
    void LoadFromFile(const QString& fileName);
    void LoadFromStream(QIODevice& stream);

private:
    friend class TFiscXmlNode;
    friend struct FiscLibXml2::Acesso;
    // The libxml2 document (for canonicalisation and schema work). Still owned here.
    _xmlDoc* xmlDoc() const { return m_doc; }
    // Hands the libxml2 tree over (the engine's libxml2 code reaches it through
    // FiscLibXml2::Acesso::Ceder); the caller owns and frees it. The document goes on with an
    // empty tree, as after Clear: no root, the wrappers of the old tree gone (pointers to them
    // dangle), detached nodes still held by callers emptied as when the document is destroyed;
    // the save options stay. A writer builds its next document in it as before.
    _xmlDoc* cederXmlDoc();
    // Detached wrappers form a list through the wrappers themselves (no allocation per node).
    void registerDetached(TFiscXmlNode* node);
    void unregisterDetached(TFiscXmlNode* node);
    // Frees the detached subtrees still held by callers (before the libxml2 document goes).
    void orphanDetached();

    _xmlDoc* m_doc = nullptr;
    std::unique_ptr<TFiscXmlNode> m_root;
    int m_saveOptions = DefaultSaveOptions;
    TFiscXmlNode* m_detached = nullptr; // first of the list of detached wrappers
};
