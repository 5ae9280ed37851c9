#include "fiscal/engine/DFeSSLXmlSignLibXml2.h"

#include "fiscal/engine/FiscDFeException.h"
#include "common/xml/FiscLibXml2.h"
#include "fiscal/engine/FiscSchemaPadroes.h"
#include "common/xml/FiscXmlDocument.h"
#include "common/xml/FiscXmlSerializacao.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cstring>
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
const QString kErroQuebraLinha = QStringLiteral("Conteúdo do XML com quebra de linha (CR/LF) não pode ser assinado");

[[noreturn]] void raise(const QString& msg)
{
    throw EFiscDFeException(msg);
}

using FiscLibXml2::fromX;
using FiscLibXml2::initLibXml;
using FiscLibXml2::takeX;
using FiscLibXml2::X;
using FiscXmlSerializacao::bufferDaThread;
using FiscXmlSerializacao::Bytes;
using FiscXmlSerializacao::C14NDireto;
using FiscXmlSerializacao::canonizar;
using FiscXmlSerializacao::SerializacaoDireta;
using FiscXmlSerializacao::serializar;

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
        if (!e || e->code == 0) return;
        tem = true;
        codigo = e->code;
        mensagem = e->message ? QString::fromUtf8(e->message).trimmed() : QString();
    }
};

void capturarErro(void* ud, xmlErrorPtr e)
{
    static_cast<UltimoErro*>(ud)->de(e);
}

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
            if (s->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(s->name), nome) == 0) ++total;
        partes.prepend(total > 1 ? QStringLiteral("%1[%2]").arg(QString::fromUtf8(nome)).arg(pos)
                                 : QString::fromUtf8(nome));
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
        if (!e || e->code == 0) return;
        if (++total > kMaximo) return;
        auto* no = static_cast<xmlNodePtr>(e->node);
        const bool eElemento = no && no->type == XML_ELEMENT_NODE;
        const long linha = e->line > 0 ? e->line : (eElemento ? xmlGetLineNo(no) : -1);
        QString r = QStringLiteral("Linha %1").arg(linha > 0 ? linha : 0);
        if (eElemento) r += QStringLiteral(", elemento ") + caminhoDoNo(no);
        r += QStringLiteral(": ") + QString::number(e->code);
        if (e->message) r += QStringLiteral(" - ") + QString::fromUtf8(e->message).trimmed();
        linhas.append(r);
    }

    QString texto() const
    {
        QString r = linhas.join(QStringLiteral("\r\n"));
        if (total > kMaximo) r += QStringLiteral("\r\n... e mais %1 erros").arg(total - kMaximo);
        return r;
    }
};

void capturarErroValidacao(void* ud, xmlErrorPtr e)
{
    static_cast<ErrosValidacao*>(ud)->de(e);
}

// The text followed by " --> " + code and " - " + message of the last error, when there is one.
QString detalhe(const QString& texto, const UltimoErro& e)
{
    if (!e.tem) return texto;
    QString r = texto + QStringLiteral(" --> ") + QString::number(e.codigo);
    if (!e.mensagem.isEmpty()) r += QStringLiteral(" - ") + e.mensagem;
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
            if (erro.codigo == 0) erro.codigo = XML_ERR_USER_STOP;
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
    if (!n || n->type != XML_ELEMENT_NODE || !n->name) return false;
    if (std::strcmp(reinterpret_cast<const char*>(n->name), nome.constData()) != 0) return false;
    if (nsUri) return n->ns && n->ns->href && std::strcmp(reinterpret_cast<const char*>(n->ns->href), nsUri) == 0;
    return true;
}

// The start node when it matches, else the first match of a depth-first, pre-order walk of its
// descendants, by a name without surrounding blanks (UTF-8).
xmlNodePtr lookUpUtf8(xmlNodePtr inicio, const QByteArray& n, const char* nsUri)
{
    xmlNodePtr cur = inicio;
    while (cur) {
        if (noFoiEncontrado(cur, n, nsUri)) return cur;
        if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (cur && cur != inicio && !cur->next) cur = cur->parent;
        if (!cur || cur == inicio) return nullptr;
        cur = cur->next;
    }
    return nullptr;
}

// The same by name; an empty name gives the start node.
xmlNodePtr lookUp(xmlNodePtr inicio, const QString& nome, const char* nsUri = nullptr)
{
    if (!inicio || nome.trimmed().isEmpty()) return inicio;
    return lookUpUtf8(inicio, nome.trimmed().toUtf8(), nsUri);
}

bool eAssinatura(xmlNodePtr n)
{
    return noFoiEncontrado(n, QByteArrayLiteral("Signature"), kDSigNs);
}

xmlNodePtr ultimoElementoFilho(xmlNodePtr n)
{
    for (xmlNodePtr c = n ? n->last : nullptr; c; c = c->prev)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}

// The signature that belongs to the signed element: after it among its siblings, else the last
// element of the root, else a sibling of the root. With qualquer, and no signed element named,
// the first signature of the document in document order after that (the document's own
// signature inside a wrapper such as nfeProc, before the authority's one in the protocol).
xmlNodePtr localizarAssinatura(xmlDocPtr doc, const QString& infElement, bool qualquer = false)
{
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz) return nullptr;
    const QString inf = semPrefixo(infElement);
    if (!inf.isEmpty()) {
        xmlNodePtr el = lookUp(raiz, inf);
        if (el && el->parent && el->parent->type == XML_ELEMENT_NODE) {
            for (xmlNodePtr c = el->parent->last; c && c != el; c = c->prev)
                if (eAssinatura(c)) return c;
            for (xmlNodePtr c = el->next; c; c = c->next)
                if (eAssinatura(c)) return c;
        }
    }
    if (xmlNodePtr u = ultimoElementoFilho(raiz); eAssinatura(u)) return u;
    for (xmlNodePtr s = raiz->next; s; s = s->next)
        if (eAssinatura(s)) return s;
    if (qualquer && inf.isEmpty()) return lookUp(raiz, QStringLiteral("Signature"), kDSigNs);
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
        if (achou(cur)) return cur;
        if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (cur && cur != raiz && !cur->next) cur = cur->parent;
        if (!cur || cur == raiz) return nullptr;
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
        if (no->type != XML_ELEMENT_NODE) return false;
        xmlChar* p = xmlGetNoNsProp(no, X(a));
        const bool igual = p && std::strcmp(reinterpret_cast<const char*>(p), v.constData()) == 0;
        if (p) xmlFree(p);
        return igual;
    });
}

// The Id the text search of EncontrarURI finds, read from the tree: from the first element named
// docElement (the root when there is none), in document order, the first attribute named idAttr.
QString uriDaArvore(xmlNodePtr raiz, const QString& docElement, const QString& idAttr)
{
    xmlNodePtr cur = docElement.isEmpty() ? raiz : lookUp(raiz, docElement);
    if (!cur) cur = raiz;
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
        while (cur && !cur->next) cur = cur->parent;
        if (!cur) break;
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
        if (!ns->prefix && ns->href) return ns;
    if (e->ns && !e->ns->prefix && e->ns->href) return e->ns;
    return doPai;
}

} // namespace

int modoLibXml(TSSLC14NMode m)
{
    return m == cmC14N_EXCLUSIVE ? XML_C14N_EXCLUSIVE_1_0 : XML_C14N_1_0;
}

QString uriC14N(TSSLC14NMode m)
{
    return m == cmC14N_EXCLUSIVE ? kUriExcC14N : kUriC14N;
}

// The digest that the template names for a setting (SHA-1 for anything but SHA-256 and SHA-512).
TSSLDgst digestDoModelo(TSSLDgst d)
{
    return (d == dgstSHA256 || d == dgstSHA512) ? d : dgstSHA1;
}

// --- text checks -----------------------------------------------------------------------------

bool declaraUTF8(const QString& xml)
{
    const QString ini = xml.left(50).toLower();
    const int p = ini.indexOf(QLatin1String("encoding"));
    return p >= 0 && ini.indexOf(QLatin1String("utf-8"), p) >= 0;
}

bool temQuebra(const xmlChar* s)
{
    return s && std::strpbrk(reinterpret_cast<const char*>(s), "\r\n");
}

bool soEspacos(const xmlChar* s)
{
    for (; s && *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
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
            while (p && p != excluido) p = p->parent;
            if (!p) raise(kErroQuebraLinha);
        }
    }

private:
    void elemento(xmlNodePtr e, xmlNsPtr doPai)
    {
        for (xmlAttrPtr a = e->properties; a; a = a->next)
            for (xmlNodePtr t = a->children; t; t = t->next)
                if (temQuebra(t->content)) m_recusados.push_back(e);
        xmlNsPtr paraFilhos = nullptr;
        if (m_herdarNs) {
            if (!e->ns) {
                xmlNsPtr padrao = doPai;
                for (xmlNsPtr ns = e->nsDef; ns; ns = ns->next)
                    if (!ns->prefix && ns->href) {
                        padrao = ns;
                        break;
                    }
                if (padrao && padrao->href && *padrao->href) e->ns = padrao;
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

// The template's children appended to the target element; returns the Signature element.
xmlNodePtr adicionarNode(xmlDocPtr doc, const QString& modelo, const QString& docElement)
{
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    xmlNodePtr alvo = raiz;
    const QString nome = semPrefixo(docElement);
    if (!nome.isEmpty()) alvo = lookUp(raiz, nome);
    if (!alvo) raise(QStringLiteral("Nenhum elemento encontrado"));

    // The template of a signature is the same from one document to the next: it is read once
    // per thread and copied from then on.
    thread_local QString textoModelo;
    thread_local DocPtr temp;
    if (!temp || textoModelo != modelo) {
        temp.reset();
        UltimoErro erro;
        DocPtr lido = parseSeguro((QStringLiteral("<a>") + modelo + QStringLiteral("</a>")).toUtf8(), erro);
        if (!lido) raise(detalhe(kErroParse, erro));
        temp = std::move(lido);
        textoModelo = modelo;
    }
    xmlNodePtr primeiro = nullptr;
    for (xmlNodePtr c = xmlDocGetRootElement(temp.get())->children; c; c = c->next) {
        xmlNodePtr copia = xmlDocCopyNode(c, doc, 1);
        if (!copia) raise(QStringLiteral("Erro ao selecionar os elementos do XML."));
        xmlAddChild(alvo, copia);
        if (!primeiro) primeiro = copia;
    }
    if (!primeiro) raise(QStringLiteral("Nenhum elemento encontrado"));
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
    if (ultimo.texto.isNull() || ultimo.uri != uri || ultimo.idSignature != IdSignature ||
        ultimo.idSignatureValue != IdSignatureValue || ultimo.dgst != dgst || ultimo.modo != modo) {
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

QString conteudoDe(xmlNodePtr no)
{
    return no ? takeX(xmlNodeGetContent(no)) : QString();
}

QString algoritmoDe(xmlNodePtr no)
{
    return no ? takeX(xmlGetNoNsProp(no, BAD_CAST "Algorithm")) : QString();
}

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
    if (acelerar) FiscSchemaPadroes::Acelerar(s);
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
        if (ctxt) xmlSchemaFreeValidCtxt(ctxt);
    }
};

// One validation run: its result in `r` and its errors in `erros`. False, with MsgErro set, when
// libxml2 gives no validation context.
bool validarCom(const std::shared_ptr<xmlSchema>& schema, xmlDocPtr doc, ErrosValidacao& erros, int& r,
                QString& MsgErro)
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
        if (t.ctxt) xmlSchemaFreeValidCtxt(t.ctxt);
        t.ctxt = novo;
        t.schema = schema;
    }
    xmlSchemaSetValidStructuredErrors(t.ctxt, capturarErroValidacao, &erros);
    r = xmlSchemaValidateDoc(t.ctxt, doc);
    xmlSchemaSetValidStructuredErrors(t.ctxt, nullptr, nullptr);
    return true;
}

// The schema check of a parsed document, as Validar runs it.
bool validarDocumento(xmlDocPtr doc, const QString& ArqSchema, QString& MsgErro)
{
    const QFileInfo fi(ArqSchema);
    std::shared_ptr<xmlSchema> schema = schemaDoArquivo(fi, true, MsgErro);
    ErrosValidacao erros;
    int r = 0;
    if (!schema || !validarCom(schema, doc, erros, r, MsgErro)) return false;
    if (r != 0 && FiscSchemaPadroes::TemCaractereForaDoXml(doc)) {
        // The swapped automata answer otherwise than the written ones only on characters XML does
        // not allow, and accept none of them: a document valid with them is valid as written. A
        // refused one holding such a character is checked again as written, for the same messages.
        schema = schemaDoArquivo(fi, false, MsgErro);
        erros = ErrosValidacao();
        if (!schema || !validarCom(schema, doc, erros, r, MsgErro)) return false;
    }
    if (r == 0) return true;
    MsgErro = erros.total > 0 ? erros.texto() : QStringLiteral("Erro indefinido, ao validar o Documento com o Schema");
    return false;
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
    if (AddX509Data) r += QStringLiteral("<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo>");
    r += QStringLiteral("</Signature>");
    return r;
}

QString EncontrarURI(const QString& ConteudoXML, const QString& docElement, const QString& IdAttr)
{
    int inicio = 0;
    if (!docElement.isEmpty()) {
        inicio = ConteudoXML.indexOf(QLatin1Char('<') + docElement);
        if (inicio < 0) inicio = 0;
    }
    const QString attr = (IdAttr.isEmpty() ? QStringLiteral("Id") : IdAttr) + QLatin1Char('=');
    const int p = ConteudoXML.indexOf(attr, inicio);
    if (p < 0) return {};
    const int a = ConteudoXML.indexOf(QLatin1Char('"'), p + 2);
    if (a < 0) raise(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const int b = ConteudoXML.indexOf(QLatin1Char('"'), a + 1);
    if (b < 0) raise(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return ConteudoXML.mid(a + 1, b - a - 1);
}

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSL* ADFeSSL) : TDFeSSLXmlSignClass(ADFeSSL) {}

TDFeSSLXmlSignLibXml2::~TDFeSSLXmlSignLibXml2()
{
    DescartarAssinado();
}

void TDFeSSLXmlSignLibXml2::DescartarAssinado()
{
    if (FUltimoDoc) xmlFreeDoc(FUltimoDoc);
    FUltimoDoc = nullptr;
    FUltimoTexto.clear();
}

namespace {

// The text after its XML declaration (all of it when there is none).
QStringView semDeclaracao(const QString& xml)
{
    if (!xml.startsWith(QLatin1String("<?xml"))) return xml;
    const int b = xml.indexOf(QLatin1String("?>"));
    return b < 0 ? QStringView(xml) : QStringView(xml).mid(b + 2);
}

} // namespace

_xmlDoc* TDFeSSLXmlSignLibXml2::DocumentoAssinado(const QString& ConteudoXML) const
{
    if (!FUltimoDoc || semDeclaracao(ConteudoXML) != semDeclaracao(FUltimoTexto)) return nullptr;
    return FUltimoDoc;
}

void TDFeSSLXmlSignLibXml2::InitLibXML2()
{
    if (FLibXml2Inicializada) return;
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

QString TDFeSSLXmlSignLibXml2::Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
                                       const QString& SignatureNode, const QString& SelectionNamespaces,
                                       const QString& IdSignature, const QString& IdAttr,
                                       const QString& IdSignatureValue)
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
    if (!doc) raise(detalhe(kErroParse, erro));
    return AssinarArvore(doc.release(), uri, utf8, false, docElement, infElement, IdSignature, idAttr,
                         IdSignatureValue);
}

QString TDFeSSLXmlSignLibXml2::PrepararArvore(const TFiscXmlDocument& Documento, const QString& docElement,
                                              const QString& IdAttr, QString& idAttr)
{
    InitLibXML2();
    DescartarAssinado();
    xmlDocPtr origem = FiscLibXml2::Acesso::Doc(Documento);
    if (!origem || !xmlDocGetRootElement(origem)) raise(kErroRaiz);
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
    if (!copia) raise(QStringLiteral("Erro ao selecionar os elementos do XML."));
    // Read from the text, an element without namespace takes the default one in scope: the same
    // is done to the copy, so both sign alike.
    return AssinarArvore(copia, uri, false, true, docElement, infElement, IdSignature, idAttr, IdSignatureValue);
}

QString TDFeSSLXmlSignLibXml2::AssinarDocumentoCedido(TFiscXmlDocument& Documento, const QString& docElement,
                                                      const QString& infElement, const QString& SignatureNode,
                                                      const QString& SelectionNamespaces, const QString& IdSignature,
                                                      const QString& IdAttr, const QString& IdSignatureValue)
{
    const int opcoes = Documento.SaveOptions();
    if ((opcoes & FiscXmlSave::Format) || !(opcoes & FiscXmlSave::NoDeclaration))
        return TDFeSSLXmlSignClass::AssinarDocumentoCedido(Documento, docElement, infElement, SignatureNode,
                                                           SelectionNamespaces, IdSignature, IdAttr, IdSignatureValue);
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

QString TDFeSSLXmlSignLibXml2::AssinarArvore(_xmlDoc* arvore, const QString& uri, bool comDeclaracao, bool herdarNs,
                                             const QString& docElement, const QString& infElement,
                                             const QString& IdSignature, const QString& idAttr,
                                             const QString& IdSignatureValue)
{
    DocPtr doc(arvore);
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) raise(kErroRaiz);

    // The result carries no line breaks; a break inside content would change what was signed.
    // The old signature goes: its Base64 may be wrapped in lines, which are no concern of the
    // new one. It is looked for with the namespaces in place (a tree built in memory gets them
    // in the same walk).
    PreparacaoDaArvore preparacao(herdarNs);
    if (herdarNs) preparacao.executar(raiz);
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
        if (!assinado) raise(kErroNoAssinatura);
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
            if (!previa->escrever(doc.get()) || previa->fimDoAlvo() == 0) previa.reset();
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
    if (entradaDigest.isEmpty()) entradaDigest = canonizar(doc.get(), assinado, nullptr, modo, false, true);

    const TSSLDgst dgst = digestDoModelo(FpDFeSSL->SSLDgst());
    // A plain identifier goes into the Reference after the template is copied, so the template
    // read once serves every document; any other text is read as part of the template.
    const bool uriSimples = !uri.isEmpty() && std::all_of(uri.begin(), uri.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' || u == '_' ||
               u == '.' || u == ':';
    });
    const QString& modelo =
        modeloDaAssinatura(uriSimples ? QStringLiteral("ID") : uri, IdSignature, dgst, IdSignatureValue, modoC14N);
    xmlNodePtr assinatura = adicionarNode(doc.get(), modelo, docElement);
    if (uriSimples) {
        xmlNodePtr referencia = lookUpUtf8(assinatura, QByteArrayLiteral("Reference"), kDSigNs);
        if (!referencia) raise(QStringLiteral("Node Reference não encontrado"));
        const QByteArray valor = (QLatin1Char('#') + uri).toUtf8();
        xmlSetProp(referencia, BAD_CAST "URI", X(valor));
    }

    xmlNodePtr noDigest = lookUpUtf8(assinatura, QByteArrayLiteral("DigestValue"), kDSigNs);
    if (!noDigest) raise(QStringLiteral("Node DigestValue não encontrado"));
    definirConteudo(noDigest, FpDFeSSL->CalcHash(entradaDigest, dgst, outBase64, false));

    xmlNodePtr signedInfo = lookUpUtf8(assinatura, QByteArrayLiteral("SignedInfo"), kDSigNs);
    if (!signedInfo) raise(QStringLiteral("Node SignedInfo não encontrado"));
    const QByteArray c14nSignedInfo = canonizar(doc.get(), signedInfo, nullptr, modo);

    xmlNodePtr noValor = lookUpUtf8(assinatura, QByteArrayLiteral("SignatureValue"), kDSigNs);
    if (!noValor) raise(QStringLiteral("Node SignatureValue não encontrado"));
    definirConteudo(noValor, FpDFeSSL->CalcHash(c14nSignedInfo, dgst, outBase64, true));

    xmlNodePtr noCert = lookUpUtf8(assinatura, QByteArrayLiteral("X509Certificate"), kDSigNs);
    if (!noCert) raise(QStringLiteral("Node X509Certificate não encontrado"));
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
    if (r.isEmpty()) r = serializar(doc.get(), comDeclaracao);
    FUltimoTexto = r;
    FUltimoDoc = doc.release();
    return r;
}

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& infElement,
                                                const QString& SignatureNode, const QString& SelectionNamespaces,
                                                const QString& IdSignature, const QString& IdAttr,
                                                TDadosCertificado* Signatario)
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
    if (!c14nDaUri(algoritmoDe(lookUp(signedInfo, QStringLiteral("CanonicalizationMethod"), kDSigNs)), modoSignedInfo,
                   comentariosSignedInfo)) {
        MsgErro = QStringLiteral("Erro: CanonicalizationMethod da Assinatura não suportado");
        return false;
    }
    int modoReferencia = XML_C14N_1_0; // default for a node set turned into octets
    bool comentariosReferencia = false;
    if (xmlNodePtr transforms = lookUp(referencia, QStringLiteral("Transforms"), kDSigNs)) {
        for (xmlNodePtr t = transforms->children; t; t = t->next) {
            if (!noFoiEncontrado(t, QByteArrayLiteral("Transform"), kDSigNs)) continue;
            const QString alg = algoritmoDe(t);
            if (alg == kUriEnveloped) continue;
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
    const QString certificado = conteudoDe(lookUp(assinatura, QStringLiteral("X509Certificate"), kDSigNs))
                                    .simplified()
                                    .remove(QLatin1Char(' '));
    const QByteArray valor =
        QByteArray::fromBase64(conteudoDe(lookUp(assinatura, QStringLiteral("SignatureValue"), kDSigNs)).toLatin1());
    QByteArray c14nSignedInfo = canonizar(doc, signedInfo, nullptr, modoSignedInfo, comentariosSignedInfo);
    QBuffer dados(&c14nSignedInfo);
    dados.open(QIODevice::ReadOnly);
    bool certificadoOk = false;
    const bool assinaturaOk = !certificado.isEmpty() &&
                              FpDFeSSL->SSLCryptClass()->ValidarHashCertificado(dados, dgstAssinatura, valor,
                                                                                certificado, certificadoOk, Signatario);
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

    return validarDocumento(doc, ArqSchema, MsgErro);
}

bool TDFeSSLXmlSignLibXml2::ValidarArvore(const TFiscXmlDocument& Documento, const QString& ArqSchema,
                                          QString& MsgErro)
{
    InitLibXML2();
    MsgErro.clear();
    xmlDocPtr doc = FiscLibXml2::Acesso::Doc(Documento);
    if (!doc || !xmlDocGetRootElement(doc)) {
        MsgErro = kErroRaiz;
        return false;
    }
    return validarDocumento(doc, ArqSchema, MsgErro);
}

