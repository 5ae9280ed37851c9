/*
 * Acts as a SAT device for tests: Executar journals a command, reads the scripted fault and the
 * JSON state, builds an answer of fields parted by bars, saves the state and lets comFalha spoil
 * the answer if asked. State, journal, faults, clock, schemas and key come from environment
 * variables and files, so they outlive the process. Because the state is read whole at the start
 * and written whole at the end, calls must follow one another. A sale or cancellation edits the
 * request's own libxml2 tree, digests and signs it with OpenSSL and returns it in base64; a
 * cancellation relies on what the last sale stored.
 */
#include "tests/support/sat/SatFalso.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace satfalso {
namespace {

// A variable set to nothing counts as unset, so the default applies in both cases.
QString env(const char* nome, const QString& padrao = QString())
{
    const QByteArray v = qgetenv(nome);
    return v.isEmpty() ? padrao : QString::fromUtf8(v);
}

// ---- state, control, journal ----------------------------------------------------------------

QJsonObject lerEstado()
{
    QFile f(env("SATFALSO_ESTADO"));
    // A missing file, like one that is not valid JSON, gives an empty object, which is a new
    // device: the next sale is number 1 and the activation code is the default.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The whole object replaces the file, so o must carry the keys read earlier and not just the
// changed ones.
void gravarEstado(const QJsonObject& o)
{
    QFile f(env("SATFALSO_ESTADO"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(QJsonDocument(o).toJson());
}

void diario(const QString& comando, int sessao, const QStringList& args)
{
    // With no journal file named, calls go unrecorded. The file is opened for appending, so lines
    // gather across calls and processes.
    const QString arq = env("SATFALSO_DIARIO");
    if (arq.isEmpty()) return;
    QFile f(arq);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((comando + QLatin1Char('|') + QString::number(sessao) + QLatin1Char('|') + args.join(QLatin1Char('|')) +
                 QLatin1Char('\n'))
                    .toUtf8());
}

// What the control file asks of one call. An empty falha means a normal answer, and the delay
// counts only when the fault is "atraso".
struct Controle
{
    QString falha;
    int atrasoMs = 10;
};

Controle controle(const QString& comando)
{
    Controle c;
    QFile f(env("SATFALSO_CONTROLE"));
    if (!f.open(QIODevice::ReadOnly)) return c;
    QString falha, alvo;
    // Lines have the form key=value, and those without an equals sign are skipped. If a key is
    // repeated, the last line wins.
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(linha).trimmed();
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        const QString k = l.left(igual), v = l.mid(igual + 1);
        if (k == QLatin1String("falha")) falha = v;
        if (k == QLatin1String("comando")) alvo = v;
        if (k == QLatin1String("atraso_ms")) c.atrasoMs = v.toInt();
    }
    // The command is compared after the whole file is read, so the order of the lines does not
    // matter. With "falha=vazia" and "comando=ConsultarSAT", a sale still gets a normal answer;
    // without a command line the fault strikes whatever is called.
    if (alvo.isEmpty() || alvo == comando) c.falha = falha;
    return c;
}

QDateTime agora()
{
    const QString a = env("SATFALSO_AGORA");
    // A valid fixed time stops the clock, which makes keys and dates repeatable. An empty or
    // malformed one falls back to the system clock.
    const QDateTime d = QDateTime::fromString(a, QStringLiteral("yyyyMMddHHmmss"));
    return d.isValid() ? d : QDateTime::currentDateTime();
}

// ---- XML ------------------------------------------------------------------------------------

struct DocLibera
{
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocLibera>;

// Checks doc against one schema file, which is loaded anew at each call. The parser context can go
// as soon as the schema is built, while the schema must outlive the validation context. False
// comes with a message in erro.
bool validar(xmlDoc* doc, const QString& esquema, QString& erro)
{
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(QFile::encodeName(esquema).constData());
    xmlSchemaPtr s = pc ? xmlSchemaParse(pc) : nullptr;
    if (pc) xmlSchemaFreeParserCtxt(pc);
    if (!s) {
        erro = QStringLiteral("esquema ilegível ") + esquema;
        return false;
    }
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
    // Null handlers keep libxml2 from printing validation errors to the test's output.
    xmlSchemaSetValidErrors(vc, nullptr, nullptr, nullptr);
    const int r = xmlSchemaValidateDoc(vc, doc);
    xmlSchemaFreeValidCtxt(vc);
    xmlSchemaFree(s);
    // Zero means valid; a positive code is a schema violation and a negative one an internal
    // error, and both count as a refusal.
    if (r != 0) erro = QStringLiteral("Rejeição de esquema");
    return r == 0;
}

// Finds the first direct child element by its local name, whatever its namespace. A null parent
// gives null, so lookups can be chained through optional groups.
xmlNode* filho(xmlNode* pai, const char* nome)
{
    if (!pai) return nullptr;
    for (xmlNode* n = pai->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST nome) == 0) return n;
    return nullptr;
}

// An absent element and an empty one both read as empty text, which centavos and escala turn into
// 0. The content is a copy made by libxml2 and has to be freed with xmlFree.
QString tx(xmlNode* pai, const char* nome)
{
    xmlNode* n = filho(pai, nome);
    if (!n) return QString();
    xmlChar* c = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return r.trimmed();
}

// The node belongs to no tree yet; antes, noFim or xmlAddNextSibling hands it to the document,
// which then frees it. xmlNodeAddContent takes raw text, so special characters are escaped on
// saving.
xmlNode* novo(const char* nome, const QString& texto)
{
    xmlNode* n = xmlNewNode(nullptr, BAD_CAST nome);
    xmlNodeAddContent(n, BAD_CAST texto.toUtf8().constData());
    return n;
}

// Repeated calls with the same ref keep their order: adding a and then b before ref gives a, b,
// ref.
void antes(xmlNode* ref, xmlNode* n)
{
    xmlAddPrevSibling(ref, n);
}

void noFim(xmlNode* pai, xmlNode* n)
{
    xmlAddChild(pai, n);
}

// Money in cents and its text.
qint64 centavos(const QString& s)
{
    if (s.isEmpty()) return 0;
    const qsizetype p = s.indexOf(QLatin1Char('.'));
    const QString i = p < 0 ? s : s.left(p);
    QString f = p < 0 ? QString() : s.mid(p + 1);
    // Padding and cutting give exactly two decimals: "12.5" becomes 1250, "3" becomes 300 and
    // "1.999" becomes 199, cut and not rounded.
    f = (f + QStringLiteral("00")).left(2);
    return i.toLongLong() * 100 + f.toLongLong();
}

// A decimal text as an integer of 10^-casas, truncated.
qint64 escala(const QString& s, int casas)
{
    const qsizetype p = s.indexOf(QLatin1Char('.'));
    const QString i = p < 0 ? s : s.left(p);
    QString f = p < 0 ? QString() : s.mid(p + 1);
    // With casas = 4, "1.5" gives 15000 and "0.0165" gives 165. Integers keep the products further
    // down exact, which binary fractions would not.
    f = (f + QString(casas, QLatin1Char('0'))).left(casas);
    qint64 m = 1;
    for (int k = 0; k < casas; ++k) m *= 10;
    return i.toLongLong() * m + f.toLongLong();
}

QString reais(qint64 c)
{
    // The cents are padded to two digits, so 5 gives "0.05" and 1234 gives "12.34".
    return QString::number(c / 100) + QLatin1Char('.') + QString::number(c % 100).rightJustified(2, QLatin1Char('0'));
}

qint64 dividir(qint64 a, qint64 b, bool truncar)
{
    // Adding half the divisor rounds halves up for amounts that are not negative: 25 / 10 gives 3,
    // or 2 when truncating. b must not be zero.
    return truncar ? a / b : (a + b / 2) / b;
}

QString serializar(xmlDoc* doc)
{
    xmlBufferPtr buf = xmlBufferCreate();
    // NO_EMPTY writes an empty element as an opening and a closing tag, as canonical XML does.
    // NO_DECL leaves out the declaration, which the callers put in front themselves.
    xmlSaveCtxtPtr s = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_EMPTY | XML_SAVE_NO_DECL);
    xmlSaveDoc(s, doc);
    // Closing flushes the text into the buffer, so the buffer is read after it.
    xmlSaveClose(s);
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf))).trimmed();
    xmlBufferFree(buf);
    return r;
}

// Root of the part to canonicalize, passed from c14n to the callback. It is shared by the whole
// process, so two canonicalizations must not overlap.
xmlNode* g_visivel = nullptr;
int visivel(void*, xmlNodePtr node, xmlNodePtr parent)
{
    // Climbs from the node to the root and accepts it when g_visivel is on the way. A namespace
    // declaration is a different structure behind the same pointer type and has no parent link to
    // follow, so the climb starts from the element that bears it.
    for (xmlNode* n = node->type == XML_NAMESPACE_DECL ? parent : node; n; n = n->parent)
        if (n == g_visivel) return 1;
    return 0;
}

// Gives the canonical bytes, without comments, of the subtree at raiz. The digest is taken over
// these bytes, so a change to the tree after this call would make it disagree with the document.
QByteArray c14n(xmlDoc* doc, xmlNode* raiz)
{
    g_visivel = raiz;
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    xmlC14NExecute(doc, visivel, nullptr, XML_C14N_1_0, nullptr, 0, out);
    // The bytes are copied out before the close, which frees the buffer.
    const QByteArray r(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out)), int(xmlOutputBufferGetSize(out)));
    xmlOutputBufferClose(out);
    return r;
}

QByteArray lerArquivo(const QString& arq)
{
    QFile f(arq);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Signs with RSA or whatever key the PEM file holds, over a SHA-1 digest. An unreadable key or a
// failed start gives an empty signature and no error, so the caller's answer is still built. It
// serves both the XML signature and the QR code text.
QByteArray assinar(const QByteArray& dados)
{
    const QByteArray pem = lerArquivo(env("SATFALSO_CHAVE"));
    // The BIO reads pem in place without copying it, so pem must live until the BIO is freed.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* chave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!chave) return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t n = 0;
    QByteArray sig;
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave) == 1 &&
        EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size())) == 1) {
        // The call above, with no output buffer, told the largest size; the next one signs and
        // sets n to the real length, to which the array is then cut.
        sig.resize(qsizetype(n));
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &n,
                       reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()));
        sig.resize(qsizetype(n));
    }
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(chave);
    return sig;
}

QByteArray certificadoBase64()
{
    QByteArray pem = lerArquivo(env("SATFALSO_CERT"));
    pem.replace("-----BEGIN CERTIFICATE-----", "");
    // The text is cut at the first end marker, so a file with a chain yields its first
    // certificate. Line breaks then go, leaving one unbroken base64 text.
    const qsizetype fim = pem.indexOf("-----END CERTIFICATE-----");
    if (fim >= 0) pem.truncate(fim);
    return pem.simplified().replace(" ", "");
}

// Builds the signature block as text. SignedInfo is written directly in canonical form, with its
// namespace declared and its tags in pairs, because these exact characters are what gets signed.
QString assinaturaXml(const QString& id, const QByteArray& digest)
{
    const QString c14nAlg = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    const QString si = QStringLiteral(
                           "<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><CanonicalizationMethod "
                           "Algorithm=\"%1\"></CanonicalizationMethod><SignatureMethod "
                           "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod><Reference "
                           "URI=\"#%2\"><Transforms><Transform "
                           "Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"></Transform><Transform "
                           "Algorithm=\"%1\"></Transform></Transforms><DigestMethod "
                           "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"></DigestMethod><DigestValue>%3</"
                           "DigestValue></Reference></SignedInfo>")
                           .arg(c14nAlg, id, QString::fromLatin1(digest.toBase64()));
    const QByteArray valor = assinar(si.toUtf8()).toBase64();
    // Inside Signature the namespace is inherited, so the copy put into the document drops its own
    // declaration. A verifier that canonicalizes this SignedInfo writes the declaration back and
    // arrives at the signed bytes.
    QString semNs = si;
    semNs.replace(QLatin1String("<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"),
                  QLatin1String("<SignedInfo>"));
    return QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") + semNs +
           QStringLiteral("<SignatureValue>") + QString::fromLatin1(valor) +
           QStringLiteral("</SignatureValue><KeyInfo><X509Data><X509Certificate>") +
           QString::fromLatin1(certificadoBase64()) + QStringLiteral("</X509Certificate></X509Data></KeyInfo></Signature>");
}

// Check digit with weights 2 to 9 from the right, starting over at 2. For "123" the sum is 3x2 +
// 2x3 + 1x4 = 16, the remainder by 11 is 5 and the digit is 11 - 5 = 6. The text must hold digits
// alone.
int modulo11(const QString& s)
{
    int soma = 0, peso = 2;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        soma += (s.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = 11 - soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    return r >= 10 ? 0 : r;
}

// The session number leads every answer built here: session 123 with the fields "08000", "ok" and
// an empty one gives "123|08000|ok|". Empty fields keep their bars, as the reader finds fields by
// position.
QString resposta(int sessao, const QStringList& campos)
{
    return QString::number(sessao) + QLatin1Char('|') + campos.join(QLatin1Char('|'));
}

// ---- the sale -------------------------------------------------------------------------------

QString venda(int sessao, const QByteArray& dados, QJsonObject& estado, const QString& prefixo, bool teste)
{
    // The prefix names the command, so the same refusal reads 06010 for a sale and 09010 for the
    // end-to-end test.
    const QString erro = prefixo + QStringLiteral("010");
    Doc doc(xmlReadMemory(dados.constData(), int(dados.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    if (!doc) return resposta(sessao, {erro, QStringLiteral("1999"), QStringLiteral("Erro de validação do conteúdo."), QString(), QString()});
    xmlNode* cfe = xmlDocGetRootElement(doc.get());
    xmlNode* inf = filho(cfe, "infCFe");
    xmlChar* ve = inf ? xmlGetProp(inf, BAD_CAST "versaoDadosEnt") : nullptr;
    const QString versao = ve ? QString::fromUtf8(reinterpret_cast<const char*>(ve)) : QString();
    if (ve) xmlFree(ve);
    QString msg;
    // The version the request declares picks its schema: "0.08" leads to cfe_pedido_v0.08.xsd. A
    // version with no file is refused just like a document that fails its schema. The steps
    // further down dereference inf, total and pgto directly and count on this check having passed.
    const QString esquema = env("SATFALSO_ESQUEMA") + QStringLiteral("/cfe_pedido_v") + versao + QStringLiteral(".xsd");
    if (!QFile::exists(esquema) || !validar(doc.get(), esquema, msg))
        return resposta(sessao, {erro, QStringLiteral("1999"), QStringLiteral("Erro de validação do conteúdo."), QString(), QString()});
    xmlNode* ide = filho(inf, "ide");
    // The software house's CNPJ and signAC must equal the configured texts exactly; a difference
    // in either gives the same code, ending in 004.
    if (tx(ide, "CNPJ") != env("SATFALSO_CNPJ_SH", CnpjSoftwareHousePadrao()))
        return resposta(sessao, {prefixo + QStringLiteral("004"), QStringLiteral("1999"),
                                 QStringLiteral("Vinculação do AC não confere."), QString(), QString()});
    if (tx(ide, "signAC") != env("SATFALSO_SIGNAC", SignACPadrao()))
        return resposta(sessao, {prefixo + QStringLiteral("004"), QStringLiteral("1999"),
                                 QStringLiteral("Vinculação do AC não confere."), QString(), QString()});

    // Items: gross value by the item's rule, then the subtotal discount and surcharge shared.
    xmlNode* total = filho(inf, "total");
    xmlNode* desc = filho(total, "DescAcrEntr");
    // Without a DescAcrEntr group both read as 0 and the sharing below changes nothing.
    const qint64 descSub = centavos(tx(desc, "vDescSubtot")), acrSub = centavos(tx(desc, "vAcresSubtot"));
    struct Item
    {
        xmlNode* det;
        qint64 vProd, vDesc, vOutro, base;
    };
    QList<Item> itens;
    qint64 somaBase = 0, somaProd = 0, somaDesc = 0, somaOutro = 0;
    for (xmlNode* n = inf->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, BAD_CAST "det") != 0) continue;
        xmlNode* prod = filho(n, "prod");
        const bool truncar = tx(prod, "indRegra") == QLatin1String("T");
        const qint64 q = escala(tx(prod, "qCom"), 4), u = escala(tx(prod, "vUnCom"), 3);
        // Quantity has 4 decimals and price 3. For 1.5000 x 3.333 the product is 15000 x 3333 =
        // 49995000, or 499.95 cents: rule "T" gives 4.99 and any other rule 5.00.
        const qint64 vProd = dividir(q * u, 100000, truncar); // 10^-7 to cents
        const qint64 d = centavos(tx(prod, "vDesc")), o = centavos(tx(prod, "vOutro"));
        itens.append({n, vProd, d, o, vProd - d + o});
        somaBase += vProd - d + o;
        somaProd += vProd;
        somaDesc += d;
        somaOutro += o;
    }
    // The total comes from the sum of the bases and not from the shared parts, so rounding in the
    // sharing cannot move it.
    const qint64 vCFe = somaBase - descSub + acrSub;
    qint64 restoDesc = descSub, restoAcr = acrSub, somaICMS = 0, somaPIS = 0, somaCOFINS = 0;
    for (int i = 0; i < itens.size(); ++i) {
        Item& it = itens[i];
        const bool ultimo = i == itens.size() - 1;
        // The last item takes what is left, so the shares add up to the exact discount. For 1.00
        // over three items of 10.00, the first two get 100 x 1000 / 3000 = 33 cents and the last
        // 34. When the bases sum to zero, the earlier items get nothing and the division is
        // avoided.
        const qint64 rd = ultimo ? restoDesc : (somaBase ? dividir(descSub * it.base, somaBase, false) : 0);
        const qint64 ra = ultimo ? restoAcr : (somaBase ? dividir(acrSub * it.base, somaBase, false) : 0);
        restoDesc -= rd;
        restoAcr -= ra;
        const qint64 vItem = it.base - rd + ra;
        xmlNode* prod = filho(it.det, "prod");
        xmlNode* regra = filho(prod, "indRegra");
        antes(regra, novo("vProd", reais(it.vProd)));
        // vItem goes after the last of the optional fields present: vOutro, else vDesc, else
        // indRegra.
        xmlNode* depois = filho(prod, "vOutro") ? filho(prod, "vOutro") : (filho(prod, "vDesc") ? filho(prod, "vDesc") : regra);
        xmlNode* vi = novo("vItem", reais(vItem));
        xmlAddNextSibling(depois, vi);
        if (rd) xmlAddNextSibling(vi, novo("vRatDesc", reais(rd)));
        // The surcharge share follows the discount share when there is one, so the order is vItem,
        // vRatDesc, vRatAcr. Shares of zero are left out.
        if (ra) xmlAddNextSibling(rd ? vi->next : vi, novo("vRatAcr", reais(ra)));
        xmlNode* imp = filho(it.det, "imposto");
        if (xmlNode* icms = filho(imp, "ICMS")) {
            for (const char* g : {"ICMS00", "ICMSSN900"})
                if (xmlNode* gi = filho(icms, g)) {
                    // The rate is a percentage with two decimals, so 10.00 at 18.00 gives 1000 x
                    // 1800 / 10000 = 180 cents.
                    const qint64 v = dividir(vItem * centavos(tx(gi, "pICMS")), 10000, false);
                    somaICMS += v;
                    noFim(gi, novo("vICMS", reais(v)));
                }
        }
        // Works out one contribution for an item, adds it to the running total and writes the
        // value at the end of its group. PIS and COFINS share it because they differ just in
        // element names.
        auto contrib = [&](const char* grupo, const char* aliq, const char* valor, qint64& soma) {
            xmlNode* g = filho(imp, grupo);
            if (!g) return;
            for (xmlNode* s = g->children; s; s = s->next) {
                if (s->type != XML_ELEMENT_NODE) continue;
                const QByteArray nome(reinterpret_cast<const char*>(s->name));
                // Groups whose names end in NT or SN get no value element.
                if (nome.endsWith("NT") || nome.endsWith("SN")) continue;
                qint64 v = 0;
                if (filho(s, "qBCProd"))
                    v = dividir(escala(tx(s, "qBCProd"), 4) * escala(tx(s, "vAliqProd"), 4), 1000000, false);
                else
                    v = dividir(centavos(tx(s, "vBC")) * escala(tx(s, aliq), 4), 10000, false);
                soma += v;
                noFim(s, novo(valor, reais(v)));
            }
        };
        contrib("PIS", "pPIS", "vPIS", somaPIS);
        contrib("COFINS", "pCOFINS", "vCOFINS", somaCOFINS);
        if (xmlNode* st = filho(imp, "PISST")) noFim(st, novo("vPIS", QStringLiteral("0.00")));
    }

    // Payments: never below the total.
    xmlNode* pgto = filho(inf, "pgto");
    qint64 pago = 0;
    for (xmlNode* n = pgto->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) pago += centavos(tx(n, "vMP"));
    // Paying less than the total is refused before any number is used. Paying 50.00 for 42.50
    // passes and leaves a vTroco of 7.50.
    if (pago < vCFe)
        return resposta(sessao, {erro, QStringLiteral("1999"), QStringLiteral("Erro de validação do conteúdo."), QString(), QString()});
    noFim(pgto, novo("vTroco", reais(pago - vCFe)));

    // The computed totals go in front of whatever the request already had in total, or become its
    // content when it was empty.
    xmlNode* primeiro = total->children;
    xmlNode* tot = xmlNewNode(nullptr, BAD_CAST "ICMSTot");
    for (auto [n, v] : std::initializer_list<std::pair<const char*, qint64>>{
             {"vICMS", somaICMS}, {"vProd", somaProd}, {"vDesc", somaDesc}, {"vPIS", somaPIS}, {"vCOFINS", somaCOFINS},
             {"vPISST", 0}, {"vCOFINSST", 0}, {"vOutro", somaOutro}})
        noFim(tot, novo(n, reais(v)));
    xmlNode* vcfe = novo("vCFe", reais(vCFe));
    if (primeiro) {
        antes(primeiro, tot);
        antes(primeiro, vcfe);
    } else {
        noFim(total, tot);
        noFim(total, vcfe);
    }

    // Numbers, key, date.
    const int nCFe = teste ? 0 : estado.value(QStringLiteral("nCFe")).toInt() + 1;
    const QDateTime quando = agora();
    const QString cnpjEmit = tx(filho(inf, "emit"), "CNPJ");
    const QString serie = QStringLiteral("900004019");
    // The range 100000 to 999998 keeps this part at six digits, which the fixed positions in the
    // key depend on.
    const int cNF = 100000 + int(QRandomGenerator::global()->bounded(899999));
    // The key is laid out by position: 2 digits, year and month, the 14 of the CNPJ, 2, a serial
    // of 9, the number in 6 and cNF in 6, which makes 43 before the check digit. cancelamento cuts
    // the CNPJ out again at offset 6, so the layout must not shift.
    QString corpo = QStringLiteral("35") + quando.toString(QStringLiteral("yyMM")) + cnpjEmit + QStringLiteral("59") + serie +
                    QString::number(nCFe).rightJustified(6, QLatin1Char('0')) + QString::number(cNF);
    const int cDV = modulo11(corpo);
    const QString chave = corpo + QString::number(cDV);
    const QString id = QStringLiteral("CFe") + chave;
    xmlSetProp(inf, BAD_CAST "versao", BAD_CAST versao.toUtf8().constData());
    xmlSetProp(inf, BAD_CAST "versaoSB", BAD_CAST "010000");
    xmlSetProp(inf, BAD_CAST "Id", BAD_CAST id.toUtf8().constData());

    const QString dest = tx(filho(inf, "dest"), "CNPJ") + tx(filho(inf, "dest"), "CPF");
    // The signed text joins key, time, total and customer with bars. Without a customer document
    // the last part is empty but its bar stays.
    const QByteArray qr = assinar((chave + QLatin1Char('|') + quando.toString(QStringLiteral("yyyyMMddHHmmss")) +
                                   QLatin1Char('|') + reais(vCFe) + QLatin1Char('|') + dest)
                                      .toUtf8())
                              .toBase64();
    // The generated fields are inserted before CNPJ one by one, so they end up in the order of
    // this list.
    xmlNode* cnpjSh = filho(ide, "CNPJ");
    for (auto [n, v] : std::initializer_list<std::pair<const char*, QString>>{
             {"cUF", QStringLiteral("35")}, {"cNF", QString::number(cNF)}, {"mod", QStringLiteral("59")},
             {"nserieSAT", serie}, {"nCFe", QString::number(nCFe).rightJustified(6, QLatin1Char('0'))},
             {"dEmi", quando.toString(QStringLiteral("yyyyMMdd"))}, {"hEmi", quando.toString(QStringLiteral("HHmmss"))},
             {"cDV", QString::number(cDV)}, {"tpAmb", QStringLiteral("2")}})
        antes(cnpjSh, novo(n, v));
    antes(filho(ide, "numeroCaixa"), novo("assinaturaQRCODE", QString::fromLatin1(qr)));
    xmlNode* emitente = filho(inf, "emit");
    xmlNode* ie = filho(emitente, "IE");
    antes(ie, novo("xNome", QStringLiteral("LOJA DE TESTE DO SAT")));
    xmlNode* ender = xmlNewNode(nullptr, BAD_CAST "enderEmit");
    noFim(ender, novo("xLgr", QStringLiteral("RUA DOS TESTES")));
    noFim(ender, novo("nro", QStringLiteral("100")));
    noFim(ender, novo("xBairro", QStringLiteral("CENTRO")));
    noFim(ender, novo("xMun", QStringLiteral("SAO PAULO")));
    noFim(ender, novo("CEP", QStringLiteral("01001000")));
    antes(ie, ender);
    // cRegTribISSQN may be absent, in which case cRegTrib goes before indRatISSQN.
    xmlNode* antesRegime = filho(emitente, "cRegTribISSQN") ? filho(emitente, "cRegTribISSQN") : filho(emitente, "indRatISSQN");
    antes(antesRegime, novo("cRegTrib", QStringLiteral("1")));

    // Each refusal has returned by now, so a refused sale uses up no number. What is stored here
    // is what a cancellation needs: the key it must name, and the total and customer it repeats.
    if (!teste) {
        estado[QStringLiteral("nCFe")] = nCFe;
        estado[QStringLiteral("ultimaChave")] = chave;
        estado[QStringLiteral("ultimoValor")] = reais(vCFe);
        estado[QStringLiteral("ultimoDest")] = dest;
    }
    // Taken after the last change to the tree. The signature is then added to the text outside
    // infCFe, so it does not affect what was digested.
    const QByteArray digest = QCryptographicHash::hash(c14n(doc.get(), inf), QCryptographicHash::Sha1);
    QString texto = serializar(doc.get());
    texto.insert(texto.lastIndexOf(QLatin1String("</CFe>")), assinaturaXml(id, digest));
    texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto;
    const QString b64 = QString::fromLatin1(texto.toUtf8().toBase64());
    // The two answers differ in shape: the test one has the XML in field 5, counting the session
    // as field 0, and the real one in field 6, followed by date, id, total, customer and QR
    // signature.
    if (teste)
        return resposta(sessao, {prefixo + QStringLiteral("000"), QStringLiteral("Emitido com sucesso em modo de teste"),
                                 QString(), QString(), b64, quando.toString(QStringLiteral("yyyyMMddHHmmss")),
                                 QString::number(nCFe), id});
    return resposta(sessao, {prefixo + QStringLiteral("000"), QStringLiteral("0000"),
                             QStringLiteral("Emitido com sucesso + conteúdo notas."), QStringLiteral("0000"), QString(), b64,
                             quando.toString(QStringLiteral("yyyyMMddHHmmss")), id, reais(vCFe), dest,
                             QString::fromLatin1(qr)});
}

QString cancelamento(int sessao, const QString& chaveCanc, const QByteArray& dados, QJsonObject& estado)
{
    const QString ultima = estado.value(QStringLiteral("ultimaChave")).toString();
    // Just the last sale can be cancelled, and its key must come with the "CFe" prefix. With no
    // sale stored, or one already cancelled, the stored key is empty and the request is refused.
    if (ultima.isEmpty() || chaveCanc != QStringLiteral("CFe") + ultima)
        return resposta(sessao, {QStringLiteral("07007"), QStringLiteral("1999"),
                                 QStringLiteral("Cupom inválido: não é o último emitido."), QString(), QString()});
    Doc doc(xmlReadMemory(dados.constData(), int(dados.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    QString msg;
    if (!doc || !validar(doc.get(), env("SATFALSO_ESQUEMA") + QStringLiteral("/cfecanc_pedido.xsd"), msg))
        return resposta(sessao, {QStringLiteral("07010"), QStringLiteral("1999"),
                                 QStringLiteral("Erro de validação do conteúdo."), QString(), QString()});
    const QDateTime quando = agora();
    // The cancellation is a document of its own and takes the next number: after sale 5 it is
    // number 6.
    const int nCFe = estado.value(QStringLiteral("nCFe")).toInt() + 1;
    // Same layout as the key of a sale. The CNPJ is cut from the cancelled key at offset 6, after
    // the 2 leading digits and the 4 of year and month.
    const QString corpo = QStringLiteral("35") + quando.toString(QStringLiteral("yyMM")) + ultima.mid(6, 14) +
                          QStringLiteral("59900004019") + QString::number(nCFe).rightJustified(6, QLatin1Char('0')) +
                          QString::number(100000 + nCFe);
    const QString chave = corpo + QString::number(modulo11(corpo));
    const QString id = QStringLiteral("CFe") + chave;
    xmlNode* inf = filho(xmlDocGetRootElement(doc.get()), "infCFe");
    xmlNode* ide = filho(inf, "ide");
    xmlSetProp(inf, BAD_CAST "versao", BAD_CAST "0.08");
    xmlSetProp(inf, BAD_CAST "Id", BAD_CAST id.toUtf8().constData());
    antes(ide, novo("dEmi", quando.toString(QStringLiteral("yyyyMMdd"))));
    antes(ide, novo("hEmi", quando.toString(QStringLiteral("HHmmss"))));
    xmlNode* cnpj = filho(ide, "CNPJ");
    // cNF is read back from the new key: 2 + 4 + 14 + 2 + 9 + 6 = 37 digits stand before it.
    for (auto [n, v] : std::initializer_list<std::pair<const char*, QString>>{
             {"cUF", QStringLiteral("35")}, {"cNF", chave.mid(37, 6)}, {"mod", QStringLiteral("59")},
             {"nserieSAT", QStringLiteral("900004019")}, {"nCFe", QString::number(nCFe).rightJustified(6, QLatin1Char('0'))},
             {"dEmi", quando.toString(QStringLiteral("yyyyMMdd"))}, {"hEmi", quando.toString(QStringLiteral("HHmmss"))},
             {"cDV", chave.right(1)}})
        antes(cnpj, novo(n, v));
    const QByteArray qr = assinar(chave.toUtf8()).toBase64();
    // The element's text is filled up with bars to 441 characters, so a signature of 344 gains 97.
    // The answer below carries it unpadded, since bars there would be read as more fields.
    antes(filho(ide, "numeroCaixa"), novo("assinaturaQRCODE", QString::fromLatin1(qr + QByteArray(441 - qr.size(), '|'))));
    xmlNode* emitente = filho(inf, "emit");
    noFim(emitente, novo("CNPJ", ultima.mid(6, 14)));
    noFim(emitente, novo("xNome", QStringLiteral("LOJA DE TESTE DO SAT")));
    xmlNode* ender = xmlNewNode(nullptr, BAD_CAST "enderEmit");
    noFim(ender, novo("xLgr", QStringLiteral("RUA DOS TESTES")));
    noFim(ender, novo("nro", QStringLiteral("100")));
    noFim(ender, novo("xBairro", QStringLiteral("CENTRO")));
    noFim(ender, novo("xMun", QStringLiteral("SAO PAULO")));
    noFim(ender, novo("CEP", QStringLiteral("01001000")));
    noFim(emitente, ender);
    noFim(emitente, novo("IE", QStringLiteral("111111111111")));
    // The total and, in the answer, the customer repeat those of the cancelled sale and are not
    // taken from the request.
    noFim(filho(inf, "total"), novo("vCFe", estado.value(QStringLiteral("ultimoValor")).toString()));
    estado[QStringLiteral("nCFe")] = nCFe;
    // Clearing the key makes a second cancellation fail until another sale is made; the number
    // used here stays counted.
    estado[QStringLiteral("ultimaChave")] = QString();
    const QByteArray digest = QCryptographicHash::hash(c14n(doc.get(), inf), QCryptographicHash::Sha1);
    QString texto = serializar(doc.get());
    texto.insert(texto.lastIndexOf(QLatin1String("</CFeCanc>")), assinaturaXml(id, digest));
    texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto;
    return resposta(sessao, {QStringLiteral("07000"), QStringLiteral("0000"), QStringLiteral("Cupom cancelado com sucesso."),
                             QStringLiteral("0000"), QString(), QString::fromLatin1(texto.toUtf8().toBase64()),
                             quando.toString(QStringLiteral("yyyyMMddHHmmss")), id,
                             estado.value(QStringLiteral("ultimoValor")).toString(),
                             estado.value(QStringLiteral("ultimoDest")).toString(), QString::fromLatin1(qr)});
}

// Applies a scripted fault to an answer.
QByteArray comFalha(const Controle& c, int sessao, QString r)
{
    // The faults act on the finished answer, after Executar saved the state, so the device
    // remembers a command whose answer arrives spoilt. A name not listed here leaves the answer as
    // it is.
    const QString f = c.falha;
    if (f == QLatin1String("vazia")) return {};
    if (f == QLatin1String("sem_barra")) return "resposta sem separador";
    QStringList campos = r.split(QLatin1Char('|'));
    if (f == QLatin1String("sessao_errada")) campos[0] = QString::number(sessao + 1);
    if (f == QLatin1String("sessao_zero")) campos[0] = QStringLiteral("0");
    // Keeps the session and the first code, so the reader meets an answer that is well formed but
    // too short.
    if (f == QLatin1String("poucos_campos")) campos = campos.mid(0, 2);
    if (f == QLatin1String("base64_ruim") && campos.size() > 6) campos[6] = QStringLiteral("@@ não é base64 @@");
    r = campos.join(QLatin1Char('|'));
    if (f == QLatin1String("cp1252")) {
        QByteArray b;
        // Writes one byte per character instead of UTF-8: "ã" becomes the single byte E3, and
        // characters from 256 up become a question mark.
        for (QChar ch : r) b += ch.unicode() < 256 ? char(ch.unicode()) : '?';
        return b;
    }
    return r.toUtf8();
}

} // namespace

// Activation code of a new device. SATFALSO_CODIGO takes its place, and a code changed by command
// and kept in the state goes before both.
QString CodigoPadrao()
{
    return QStringLiteral("12345678");
}
QString CnpjSoftwareHousePadrao()
{
    return QStringLiteral("16716114000172");
}
// A sale must carry this exact text in signAC unless SATFALSO_SIGNAC sets another.
QString SignACPadrao()
{
    return QString(344, QLatin1Char('A'));
}

// Runs one command and returns the bytes of its answer. Missing arguments read as empty text
// through args.value, so a short list leads to a refusal or a default and not to a crash.
QByteArray Executar(const QString& comando, int sessao, const QStringList& args)
{
    // Written first, so a call that is delayed, spoilt or ends the process is still in the
    // journal.
    diario(comando, sessao, args);
    const Controle c = controle(comando);
    if (c.falha == QLatin1String("atraso")) QThread::msleep(ulong(c.atrasoMs));
    QJsonObject estado = lerEstado();
    const QString codigo = estado.value(QStringLiteral("codigo")).toString(env("SATFALSO_CODIGO", CodigoPadrao()));
    // The wrong-code refusal, with the command's prefix in front: 06001 for a sale, 07001 for a
    // cancellation.
    auto erroCodigo = [&](const QString& prefixo) {
        return resposta(sessao, {prefixo + QStringLiteral("001"), QStringLiteral("1999"),
                                 QStringLiteral("Código de ativação inválido."), QString(), QString()});
    };
    QString r;
    bool guardar = false;
    if (comando == QLatin1String("ConsultarSAT")) {
        r = resposta(sessao, {QStringLiteral("08000"), QStringLiteral("SAT em operação."), QString(), QString()});
    } else if (comando == QLatin1String("EnviarDadosVenda") || comando == QLatin1String("TesteFimAFim")) {
        const bool teste = comando == QLatin1String("TesteFimAFim");
        const QString prefixo = teste ? QStringLiteral("09") : QStringLiteral("06");
        r = args.value(0) != codigo ? erroCodigo(prefixo) : venda(sessao, args.value(1).toUtf8(), estado, prefixo, teste);
        // Set whatever the outcome, so a refused sale can also be looked up by its session; a test
        // run leaves no trace.
        guardar = !teste;
    } else if (comando == QLatin1String("CancelarUltimaVenda")) {
        r = args.value(0) != codigo ? erroCodigo(QStringLiteral("07"))
                                    : cancelamento(sessao, args.value(1), args.value(2).toUtf8(), estado);
        guardar = true;
    } else if (comando == QLatin1String("ConsultarNumeroSessao")) {
        const QJsonObject sessoes = estado.value(QStringLiteral("sessoes")).toObject();
        if (args.value(0) != codigo)
            r = erroCodigo(QStringLiteral("11"));
        else
            r = sessoes.value(args.value(1)).toString(
                resposta(sessao, {QStringLiteral("11003"), QStringLiteral("Sessão não existe."), QString(), QString()}));
    } else if (comando == QLatin1String("ConsultarUltimaSessaoFiscal")) {
        r = estado.value(QStringLiteral("ultimaSessaoFiscal"))
                .toString(resposta(sessao, {QStringLiteral("19001"), QStringLiteral("Nenhuma sessão fiscal."), QString(),
                                            QString()}));
    } else if (comando == QLatin1String("ConsultarStatusOperacional")) {
        const QString dh = agora().toString(QStringLiteral("yyyyMMddHHmmss"));
        r = args.value(0) != codigo
                ? erroCodigo(QStringLiteral("10"))
                : resposta(sessao, {QStringLiteral("10000"), QStringLiteral("0000"), QStringLiteral("Resposta com Sucesso."),
                                    QStringLiteral("0000"), QString(), QStringLiteral("900004019"), QStringLiteral("DHCP"),
                                    QStringLiteral("192.168.0.10"), QStringLiteral("00:11:22:33:44:55"),
                                    QStringLiteral("255.255.255.0"), QStringLiteral("192.168.0.1"),
                                    QStringLiteral("8.8.8.8"), QStringLiteral("8.8.4.4"), QStringLiteral("CONECTADO"),
                                    QStringLiteral("ALTO"), QStringLiteral("4 GB"), QStringLiteral("1 MB"), dh,
                                    QStringLiteral("01.00.00"), QStringLiteral("0.08"),
                                    estado.value(QStringLiteral("ultimaChave")).toString(), QString(), QString(), dh, dh,
                                    QStringLiteral("20240101000000"), QStringLiteral("20291231000000"),
                                    QStringLiteral("0")});
    } else if (comando == QLatin1String("ExtrairLogs")) {
        r = resposta(sessao, {QStringLiteral("15000"), QStringLiteral("0000"), QStringLiteral("Transferência completa"),
                              QStringLiteral("0000"), QByteArray("linha 1\nlinha 2\n").toBase64()});
    } else if (comando == QLatin1String("TrocarCodigoDeAtivacao")) {
        // Needs the current code and the new one given twice alike. Both mistakes give the same
        // answer, 18001, and the old code stays in force.
        if (args.value(0) != codigo || args.value(2) != args.value(3)) {
            r = erroCodigo(QStringLiteral("18"));
        } else {
            estado[QStringLiteral("codigo")] = args.value(2);
            r = resposta(sessao, {QStringLiteral("18000"), QStringLiteral("0000"),
                                  QStringLiteral("Código de ativação alterado com sucesso."), QStringLiteral("0000"), QString()});
        }
    } else {
        // Commands with no effect to imitate just report success under their own code, and a name
        // not in the table gets 99999.
        static const QHash<QString, QString> codigos{
            {QStringLiteral("AtivarSAT"), QStringLiteral("04000")},
            {QStringLiteral("ComunicarCertificadoICPBRASIL"), QStringLiteral("05000")},
            {QStringLiteral("ConfigurarInterfaceDeRede"), QStringLiteral("12000")},
            {QStringLiteral("AssociarAssinatura"), QStringLiteral("13000")},
            {QStringLiteral("AtualizarSoftwareSAT"), QStringLiteral("14000")},
            {QStringLiteral("BloquearSAT"), QStringLiteral("16000")},
            {QStringLiteral("DesbloquearSAT"), QStringLiteral("17000")}};
        r = resposta(sessao, {codigos.value(comando, QStringLiteral("99999")), QStringLiteral("0000"),
                              QStringLiteral("Executado"), QStringLiteral("0000"), QString()});
    }
    // The answer is kept before comFalha sees it, so a later query gets it whole. A session number
    // used again replaces its earlier answer.
    if (guardar) {
        QJsonObject sessoes = estado.value(QStringLiteral("sessoes")).toObject();
        sessoes[QString::number(sessao)] = r;
        estado[QStringLiteral("sessoes")] = sessoes;
        estado[QStringLiteral("ultimaSessaoFiscal")] = r;
    }
    gravarEstado(estado);
    // Imitates a crash between accepting and answering: the state is already on disk, and _exit
    // ends the process at once without cleanup, so the caller gets nothing. Commands that store no
    // session do not trigger it.
    if (c.falha == QLatin1String("sair_apos_aceitar") && guardar) _exit(3);
    return comFalha(c, sessao, r);
}

} // namespace satfalso
