#include "fiscal/engine/DFeSSLXmlSignLibXml2.h"

#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscLibXml2.h"
#include "fiscal/engine/FiscXmlDocument.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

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
// descendants. An empty name gives the start node.
xmlNodePtr lookUp(xmlNodePtr inicio, const QString& nome, const char* nsUri = nullptr)
{
    if (!inicio || nome.trimmed().isEmpty())
        return inicio;
    const QByteArray n = nome.trimmed().toUtf8();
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

bool eAssinatura(xmlNodePtr n) { return noFoiEncontrado(n, QByteArrayLiteral("Signature"), kDSigNs); }

xmlNodePtr ultimoElementoFilho(xmlNodePtr n)
{
    for (xmlNodePtr c = n ? n->last : nullptr; c; c = c->prev)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// The signature that belongs to the signed element: after it among its siblings, else the last
// element of the root, else a sibling of the root.
xmlNodePtr localizarAssinatura(xmlDocPtr doc, const QString& infElement)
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

// --- canonicalisation -------------------------------------------------------------------------

struct Subconjunto
{
    xmlNodePtr raiz = nullptr;    // null: the whole document
    xmlNodePtr excluir = nullptr; // the enveloped signature
};

int visivel(void* ud, xmlNodePtr node, xmlNodePtr parent)
{
    const auto* s = static_cast<const Subconjunto*>(ud);
    xmlNodePtr n = (node && node->type == XML_NAMESPACE_DECL) ? parent : node;
    bool dentro = (s->raiz == nullptr);
    for (xmlNodePtr p = n; p; p = p->parent) {
        if (p->type == XML_NAMESPACE_DECL)
            break;
        if (s->excluir && p == s->excluir)
            return 0;
        if (p == s->raiz)
            dentro = true;
    }
    return dentro ? 1 : 0;
}

// Canonical form of the subtree of raiz (or of the whole document), leaving out `excluir`.
QByteArray canonizar(xmlDocPtr doc, xmlNodePtr raiz, xmlNodePtr excluir, int modo, bool comentarios = false)
{
    Subconjunto s{raiz, excluir};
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

QString removerDeclaracao(const QString& xml)
{
    const int a = xml.indexOf(QLatin1String("<?xml"));
    if (a < 0 || !xml.left(a).trimmed().isEmpty())
        return xml;
    const int b = xml.indexOf(QLatin1String("?>"), a);
    if (b < 0)
        return xml;
    return xml.mid(b + 2);
}

// Line breaks are allowed only as formatting: inside a run of white space between a ">" and a
// "<" (or at either end of the text).
bool quebrasSoDeFormatacao(const QString& xml)
{
    const int n = xml.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = xml[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        int a = i;
        while (a > 0 && xml[a - 1].isSpace())
            --a;
        int b = i;
        while (b < n && xml[b].isSpace())
            ++b;
        const bool antesOk = (a == 0) || xml[a - 1] == QLatin1Char('>');
        const bool depoisOk = (b == n) || xml[b] == QLatin1Char('<');
        if (!antesOk || !depoisOk)
            return false;
        i = b - 1;
    }
    return true;
}

QString semQuebras(QString s)
{
    if (s.trimmed().isEmpty())
        return s;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.remove(QLatin1Char('\n'));
    return s;
}

bool temQuebra(const xmlChar* s)
{
    return s && (std::strchr(reinterpret_cast<const char*>(s), '\r') || std::strchr(reinterpret_cast<const char*>(s), '\n'));
}

// Character references (&#10; &#13;) put line breaks into text or attribute values after parsing.
bool conteudoComQuebra(xmlNodePtr raiz)
{
    return primeiroNo(raiz, [](xmlNodePtr no) {
               if (no->type == XML_TEXT_NODE || no->type == XML_CDATA_SECTION_NODE)
                   return temQuebra(no->content);
               if (no->type == XML_ELEMENT_NODE)
                   for (xmlAttrPtr a = no->properties; a; a = a->next)
                       for (xmlNodePtr t = a->children; t; t = t->next)
                           if (temQuebra(t->content))
                               return true;
               return false;
           })
           != nullptr;
}

QString serializar(xmlDocPtr doc)
{
    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf)
        raise(QStringLiteral("Erro ao gravar o XML."));
    xmlSaveCtxtPtr ctx = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML);
    if (!ctx) {
        xmlBufferFree(buf);
        raise(QStringLiteral("Erro ao gravar o XML."));
    }
    const long rc = xmlSaveDoc(ctx, doc);
    const int rcClose = xmlSaveClose(ctx);
    QString r;
    if (rc >= 0 && rcClose >= 0)
        r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    if (r.isEmpty())
        raise(QStringLiteral("Erro ao gravar o XML."));
    return r;
}

QString textoDoNo(xmlDocPtr doc, xmlNodePtr no)
{
    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf)
        return {};
    xmlNodeDump(buf, doc, no, 0, 0);
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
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

    UltimoErro erro;
    DocPtr temp = parseSeguro((QStringLiteral("<a>") + modelo + QStringLiteral("</a>")).toUtf8(), erro);
    if (!temp)
        raise(detalhe(kErroParse, erro));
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

void definirConteudo(xmlNodePtr no, const QByteArray& valor) { xmlNodeSetContent(no, X(valor)); }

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
    std::map<QString, Entrada> itens;

    static SchemaCache& instancia()
    {
        static SchemaCache c;
        return c;
    }
};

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
    QString sigNode = SignatureNode, selNs = SelectionNamespaces;
    VerificarValoresPadrao(sigNode, selNs);

    const bool utf8 = declaraUTF8(ConteudoXML);
    QString xml = utf8 ? ConteudoXML
                       : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + removerDeclaracao(ConteudoXML);

    // The result carries no line breaks; a break inside content would change what was signed.
    if (!quebrasSoDeFormatacao(xml))
        raise(kErroQuebraLinha);
    xml = semQuebras(xml);

    const QString idAttr = IdAttr.isEmpty() ? QStringLiteral("Id") : IdAttr;
    const QString uri = EncontrarURI(xml, semPrefixo(docElement), idAttr);

    UltimoErro erro;
    DocPtr doc = parseSeguro(xml.toUtf8(), erro);
    if (!doc)
        raise(detalhe(kErroParse, erro));
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    if (!raiz)
        raise(kErroRaiz);
    if (conteudoComQuebra(raiz))
        raise(kErroQuebraLinha);

    if (xmlNodePtr antiga = localizarAssinatura(doc.get(), infElement)) {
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
    const QByteArray entradaDigest = canonizar(doc.get(), assinado, nullptr, modo);

    const TSSLDgst dgst = digestDoModelo(FpDFeSSL->SSLDgst());
    const QString modelo = SignatureElement(uri, true, IdSignature, dgst, IdSignatureValue, modoC14N);
    xmlNodePtr assinatura = adicionarNode(doc.get(), modelo, docElement);

    xmlNodePtr noDigest = lookUp(assinatura, QStringLiteral("DigestValue"), kDSigNs);
    if (!noDigest)
        raise(QStringLiteral("Node DigestValue não encontrado"));
    definirConteudo(noDigest, FpDFeSSL->CalcHash(entradaDigest, dgst, outBase64, false));

    xmlNodePtr signedInfo = lookUp(assinatura, QStringLiteral("SignedInfo"), kDSigNs);
    if (!signedInfo)
        raise(QStringLiteral("Node SignedInfo não encontrado"));
    const QByteArray c14nSignedInfo = canonizar(doc.get(), signedInfo, nullptr, modo);

    xmlNodePtr noValor = lookUp(assinatura, QStringLiteral("SignatureValue"), kDSigNs);
    if (!noValor)
        raise(QStringLiteral("Node SignatureValue não encontrado"));
    definirConteudo(noValor, FpDFeSSL->CalcHash(c14nSignedInfo, dgst, outBase64, true));

    xmlNodePtr noCert = lookUp(assinatura, QStringLiteral("X509Certificate"), kDSigNs);
    if (!noCert)
        raise(QStringLiteral("Node X509Certificate não encontrado"));
    FpDFeSSL->CarregarCertificadoSeNecessario();
    definirConteudo(noCert, FpDFeSSL->DadosCertificado().DERBase64().toLatin1());

    QString r = serializar(doc.get());
    doc.reset();
    if (!utf8)
        r = removerDeclaracao(r);
    return semQuebras(r);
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

    struct Descarregar
    {
        TDFeSSL* ssl;
        ~Descarregar()
        {
            try {
                ssl->DescarregarCertificado();
            } catch (...) {
            }
        }
    } descarregar{FpDFeSSL};

    UltimoErro erro;
    DocPtr doc = parseSeguro(ConteudoXML.toUtf8(), erro);
    if (!doc) {
        MsgErro = detalhe(kErroParse, erro);
        return false;
    }
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) {
        MsgErro = kErroRaiz;
        return false;
    }
    xmlNodePtr assinatura = localizarAssinatura(doc.get(), infElement);
    if (!assinatura) {
        MsgErro = kErroNoAssinatura;
        return false;
    }

    const TSSLDgst dgstAssinatura = GetSignDigestAlgorithm(textoDoNo(doc.get(), assinatura));
    xmlNodePtr signedInfo = lookUp(assinatura, QStringLiteral("SignedInfo"), kDSigNs);
    xmlNodePtr referencia = signedInfo ? lookUp(signedInfo, QStringLiteral("Reference"), kDSigNs) : nullptr;
    if (!signedInfo || !referencia) {
        MsgErro = QStringLiteral("Erro: Falha ao localizar o nó SignedInfo da Assinatura");
        return false;
    }

    // Algorithms as the signature declares them.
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
    const QString uriRef = takeX(xmlGetNoNsProp(referencia, BAD_CAST "URI"));
    xmlNodePtr assinado = nullptr;
    if (!uriRef.isEmpty()) {
        if (!uriRef.startsWith(QLatin1Char('#'))) {
            MsgErro = QStringLiteral("Erro: Referência da Assinatura não suportada: %1").arg(uriRef);
            return false;
        }
        const QString id = uriRef.mid(1);
        const QString inf = semPrefixo(infElement);
        assinado = inf.isEmpty() ? elementoPorId(raiz, idAttr, id) : lookUp(raiz, inf);
        if (!assinado)
            raise(kErroNoAssinatura);
        // The signature must cover the element that is checked, not another one of the document.
        if (atributoId(assinado, idAttr) != id) {
            MsgErro = QStringLiteral("Referência da Assinatura \"%1\" não corresponde ao atributo %2 de \"%3\"")
                          .arg(uriRef, idAttr, fromX(assinado->name));
            return false;
        }
    }

    const QByteArray entrada = canonizar(doc.get(), assinado, assinatura, modoReferencia, comentariosReferencia);
    const QByteArray digestEsperado =
        QByteArray::fromBase64(conteudoDe(lookUp(referencia, QStringLiteral("DigestValue"), kDSigNs)).toLatin1());
    if (digestEsperado.isEmpty() || !FpDFeSSL->ValidarHash(entrada, dgstReferencia, digestEsperado, false)) {
        MsgErro = QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(infElement);
        return false;
    }

    const QString certificado =
        conteudoDe(lookUp(assinatura, QStringLiteral("X509Certificate"), kDSigNs)).simplified().remove(QLatin1Char(' '));
    if (!FpDFeSSL->CarregarCertificadoPublico(certificado)) {
        MsgErro = QStringLiteral("Erro: Certificado da Assinatura inválido");
        return false;
    }
    if (Signatario)
        *Signatario = FpDFeSSL->DadosCertificado();

    const QByteArray c14nSignedInfo = canonizar(doc.get(), signedInfo, nullptr, modoSignedInfo, comentariosSignedInfo);
    const QByteArray valor =
        QByteArray::fromBase64(conteudoDe(lookUp(assinatura, QStringLiteral("SignatureValue"), kDSigNs)).toLatin1());
    if (valor.isEmpty())
        return false;
    return FpDFeSSL->ValidarHash(c14nSignedInfo, dgstAssinatura, valor, true);
}

bool TDFeSSLXmlSignLibXml2::Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro)
{
    InitLibXML2();
    MsgErro.clear();

    UltimoErro erroDoc;
    DocPtr doc = parseSeguro(ConteudoXML.toUtf8(), erroDoc);
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        MsgErro = detalhe(kErroParse, erroDoc);
        return false;
    }

    const QFileInfo fi(ArqSchema);
    const QString chave = fi.absoluteFilePath();
    std::shared_ptr<xmlSchema> schema;
    {
        SchemaCache& cache = SchemaCache::instancia();
        std::lock_guard lk(cache.m);
        auto it = cache.itens.find(chave);
        if (it != cache.itens.end() && it->second.tamanho == fi.size() && it->second.modificado == fi.lastModified())
            schema = it->second.schema;
    }
    if (!schema) {
        UltimoErro erro;
        xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewParserCtxt(QFile::encodeName(chave).constData());
        if (!pctxt) {
            erro.de(xmlGetLastError());
            MsgErro = detalhe(QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema"), erro);
            return false;
        }
        xmlSchemaSetParserStructuredErrors(pctxt, capturarErro, &erro);
        xmlSchemaPtr s = xmlSchemaParse(pctxt);
        xmlSchemaFreeParserCtxt(pctxt);
        if (!s) {
            MsgErro = detalhe(QStringLiteral("Erro: Schema inválido"), erro);
            return false;
        }
        schema = std::shared_ptr<xmlSchema>(s, SchemaFree());
        SchemaCache& cache = SchemaCache::instancia();
        std::lock_guard lk(cache.m);
        cache.itens[chave] = SchemaCache::Entrada{fi.size(), fi.lastModified(), schema};
    }

    UltimoErro erro;
    xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(schema.get());
    if (!vctxt) {
        erro.de(xmlGetLastError());
        MsgErro = detalhe(QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema"), erro);
        return false;
    }
    xmlSchemaSetValidStructuredErrors(vctxt, capturarErro, &erro);
    const int r = xmlSchemaValidateDoc(vctxt, doc.get());
    xmlSchemaFreeValidCtxt(vctxt);
    if (r == 0)
        return true;
    MsgErro = erro.tem ? detalhe(QString(), erro)
                       : QStringLiteral("Erro indefinido, ao validar o Documento com o Schema");
    return false;
}
