#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <libxml/tree.h>

// The text of a libxml2 tree, for code that reaches libxml2 itself (see FiscLibXml2.h): its
// canonical form (Canonical XML 1.0, inclusive or exclusive, of the whole document or of a
// subtree as a document subset, a node left out) and the text libxml2's writer gives of it. The
// common cases are written straight from the tree; the rest goes through libxml2. Failures raise
// EFiscDFeException.
namespace FiscXmlSerializacao {

// A buffer of this thread for the direct writers (0, 1 or 2: three may be in use at once), kept
// from one document to the next (one that grew past 1 MiB for a large document is given back).
std::string& bufferDaThread(int qual);

// Bytes written into a buffer (its whole size is room; what was written is data()/size()).
// Each append checks the room once and copies.
class Bytes
{
public:
    explicit Bytes(std::string& buffer) : m_b(buffer)
    {
        if (m_b.size() < 32768) m_b.resize(32768);
        m_ini = m_p = m_b.data();
        m_fim = m_ini + m_b.size();
    }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    void operator+=(char c)
    {
        if (m_p == m_fim) crescer(1);
        *m_p++ = c;
    }
    void append(const char* p, std::size_t n)
    {
        if (std::size_t(m_fim - m_p) < n) crescer(n);
        std::memcpy(m_p, p, n);
        m_p += n;
    }
    void operator+=(const char* z) { append(z, std::strlen(z)); }
    const char* data() const { return m_ini; }
    std::size_t size() const { return std::size_t(m_p - m_ini); }
    bool empty() const { return m_p == m_ini; }

private:
    void crescer(std::size_t n);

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
    // `excluir` (may be null) is left out with its subtree. The text goes into `buffer` (its
    // capacity stays for the next document).
    C14NDireto(xmlNodePtr excluir, std::string& buffer) : m_excluir(excluir), m_out(buffer) {}

    // The canonical text is left in texto().
    bool executar(xmlNodePtr apice);
    const Bytes& texto() const { return m_out; }

    // The canonical form of the apex from content written elsewhere (SerializacaoDireta shows
    // when that content is canonical already): its start tag as executar writes it, the
    // content, its end tag.
    bool comConteudo(xmlNodePtr apice, const char* conteudo, std::size_t n);

private:
    // A namespace binding; the default namespace has the empty prefix, none the empty URI.
    struct Ligacao
    {
        const char* prefixo;
        const char* href;
    };

    const char* ligado(const char* prefixo) const;
    void escapar(const char* p, bool atributo);
    void nome(xmlNodePtr e, const char* prefixo);
    bool elemento(xmlNodePtr e, const std::vector<Ligacao>* doApice);

    xmlNodePtr m_excluir;
    Bytes m_out;
    std::vector<Ligacao> m_escopo;
    bool m_soInicio = false;
};

// Canonical form of the subtree of raiz (or of the whole document), leaving out `excluir`;
// modo is libxml2's (XML_C14N_1_0, XML_C14N_EXCLUSIVE_1_0). With emprestado, what the direct
// writer gives is a view of this thread's buffer 0, valid until the next canonizar with
// emprestado: for text that is used at once (a digest).
QByteArray canonizar(xmlDocPtr doc, xmlNodePtr raiz, xmlNodePtr excluir, int modo, bool comentarios = false,
                     bool emprestado = false);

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
    bool executar(xmlDocPtr doc, QString& saida);

    // Before escrever: while writing, note where the content of `interior` lies and whether it
    // is also its canonical form (see interiorComoC14N), and where the end tag of `alvo` starts.
    void observar(xmlNodePtr interior, xmlNodePtr alvo)
    {
        m_interior = interior;
        m_alvo = alvo;
    }
    // The document's text, left in bytes().
    bool escrever(xmlDocPtr doc);
    // The nodes from `primeiro` to the last sibling, left in bytes().
    bool escreverNos(xmlNodePtr primeiro);
    const Bytes& bytes() const { return m_out; }

    // The content of `interior` (between its start and end tags) as written here is its
    // canonical form too (inclusive C14N 1.0): below it only elements of its own namespace
    // without declarations, attributes without namespace in name order with values C14N
    // escapes alike (no '>', TAB, CR or LF), text without CR or LF, no CDATA.
    bool interiorComoC14N() const { return m_fimInterior > 0 && !m_diferente; }
    std::size_t inicioInterior() const { return m_inicioInterior; }
    std::size_t fimInterior() const { return m_fimInterior; }
    // Where the end tag of `alvo` starts (0: not written).
    std::size_t fimDoAlvo() const { return m_fimDoAlvo; }

private:
    void texto(const char* p);
    void semQuebras(const char* p);
    bool valorAtributo(const char* p);
    void nome(const xmlChar* prefixo, const xmlChar* local);
    void verificarComoC14N(xmlNodePtr e);
    bool filho(xmlNodePtr c);
    bool elemento(xmlNodePtr e);

    Bytes m_out;
    xmlNodePtr m_interior = nullptr;
    xmlNodePtr m_alvo = nullptr;
    bool m_dentro = false;
    bool m_diferente = false;
    std::size_t m_inicioInterior = 0;
    std::size_t m_fimInterior = 0;
    std::size_t m_fimDoAlvo = 0;
};

// The document as text, UTF-8, empty elements as start and end tag, without the line breaks the
// writer puts after the declaration and at the end (every CR and LF byte of its output is dropped:
// the tree must hold no other), and without declaration when asked.
QString serializar(xmlDocPtr doc, bool comDeclaracao);

} // namespace FiscXmlSerializacao
