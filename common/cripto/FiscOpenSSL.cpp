/*
 * Wraps OpenSSL so that callers work with Qt strings, byte arrays and owning pointers. lerPfx and
 * the DER and PEM readers turn bytes into a certificate, and lerInfo gathers its displayable
 * fields through the smaller readers. Hashing and signing take a digest, usually from
 * buscarDigest, and pass through templates that receive their input from a callable, so devices
 * and bytes in memory share one path. Process-wide state is the provider flags, set once by
 * inicializar, and the digest cache. Most failures come back as an empty or null result, often
 * with the details left in the calling thread's OpenSSL error queue, which ultimoErro drains.
 */
#include "common/cripto/FiscOpenSSL.h"

#include <QBuffer>
#include <QIODevice>
#include <QTimeZone>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

namespace fisc::openssl {
namespace {

// Written inside the call_once of inicializar. The two flags are atomic because they are read
// outside it; the plain provider pointer is touched only there and in the exit handler.
std::once_flag g_once;
std::atomic<bool> g_default{false};
std::atomic<bool> g_legacy{false};
OSSL_PROVIDER* g_provedorLegacy = nullptr;

// OSSL_PROVIDER_try_load holds a reference of its own: unless it is given back, OpenSSL's cleanup at
// exit cannot tear the legacy provider down, and what it made (its child library context, locks and
// tables) is left behind. Registered after OpenSSL registered its cleanup, this runs before it; objects
// still alive keep references of their own to the provider they came from.
void descarregarLegado()
{
    if (g_provedorLegacy) OSSL_PROVIDER_unload(g_provedorLegacy);
    g_provedorLegacy = nullptr;
}

// Frees a whole BIO chain. The memory BIOs made here do not copy their bytes, so the QByteArray
// behind one must outlive it.
struct BioFree
{
    void operator()(BIO* p) const { BIO_free_all(p); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

// Two digits per byte, so leading zeros survive: the bytes 0A 1F give "0A1F".
QString hexUpper(const unsigned char* p, size_t n)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p), qsizetype(n)).toHex().toUpper());
}

// Attribute keys as Windows writes them in X.500 strings.
QString chaveWindows(const ASN1_OBJECT* obj)
{
    // Attributes outside this table are not dropped: they fall through to the numeric form below.
    switch (OBJ_obj2nid(obj)) {
    case NID_commonName:
        return QStringLiteral("CN");
    case NID_localityName:
        return QStringLiteral("L");
    case NID_organizationName:
        return QStringLiteral("O");
    case NID_organizationalUnitName:
        return QStringLiteral("OU");
    case NID_countryName:
        return QStringLiteral("C");
    case NID_stateOrProvinceName:
        return QStringLiteral("S");
    case NID_streetAddress:
        return QStringLiteral("STREET");
    case NID_pkcs9_emailAddress:
        return QStringLiteral("E");
    case NID_title:
        return QStringLiteral("T");
    case NID_givenName:
        return QStringLiteral("G");
    case NID_initials:
        return QStringLiteral("I");
    case NID_surname:
        return QStringLiteral("SN");
    case NID_domainComponent:
        return QStringLiteral("DC");
    case NID_serialNumber:
        return QStringLiteral("SERIALNUMBER");
    case NID_postalCode:
        return QStringLiteral("PostalCode");
    case NID_description:
        return QStringLiteral("Description");
    case NID_userId:
        return QStringLiteral("UID");
    default:
        break;
    }
    char buf[128] = {};
    OBJ_obj2txt(buf, sizeof buf, obj, 1);
    return QStringLiteral("OID.") + QString::fromLatin1(buf);
}

// Converts an attribute value from whatever ASN.1 string type it has to UTF-8, then quotes it if
// needed. A failed conversion gives an empty string without quotes, while a value that is really
// empty gives a pair of quotes.
QString valorX500(const ASN1_STRING* s)
{
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, s);
    if (n < 0) return {};
    QString v = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    OPENSSL_free(utf8);
    // Windows quotes a value that holds a separator or starts/ends with a blank.
    static const QString especiais = QStringLiteral(",+=\"\n<>#;");
    // isEmpty has to come first, since front and back need at least one character.
    bool aspas = v.isEmpty() || v.front().isSpace() || v.back().isSpace();
    for (QChar c : v)
        if (especiais.contains(c)) {
            aspas = true;
            break;
        }
    if (aspas) {
        // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would
        // be doubled too. The value A "B" becomes "A ""B""".
        v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        v = QLatin1Char('"') + v + QLatin1Char('"');
    }
    return v;
}

// Certificate times are in UTC, so the date is built as UTC and then converted. An unreadable time
// gives an invalid QDateTime, which stands for "not set".
QDateTime paraLocal(const ASN1_TIME* t)
{
    // ASN1_TIME_to_tm takes null to mean the current time, so without this check a missing date
    // would look like a real one.
    if (!t) return {};
    struct tm tmv = {};
    if (!ASN1_TIME_to_tm(t, &tmv)) return {};
    // struct tm counts years from 1900 and months from 0: 27 January 2026 arrives as tm_year 126
    // and tm_mon 0.
    const QDateTime utc(QDate(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday),
                        QTime(tmv.tm_hour, tmv.tm_min, tmv.tm_sec), QTimeZone::utc());
    return utc.toLocalTime();
}

// Content of a string-like ASN.1 value of an otherName entry.
QByteArray conteudoOtherName(const ASN1_TYPE* v)
{
    // The union member asn1_string may be read only for the string types listed in the switch;
    // other types give an empty array. The bytes are copied by length, so the result does not
    // depend on the certificate staying alive.
    if (!v) return {};
    switch (v->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_VISIBLESTRING:
    case V_ASN1_T61STRING: {
        const ASN1_STRING* s = v->value.asn1_string;
        return QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s));
    }
    default:
        return {};
    }
}

} // namespace

bool inicializar()
{
    // The last argument of OSSL_PROVIDER_try_load keeps the automatic default provider enabled; an
    // explicit load would otherwise switch it off. OSSL_PROVIDER_available then activates that
    // default provider, so the flag reflects a real load. A missing legacy provider is not a
    // failure: it only leaves g_legacy false, and the error it queued is cleared at the end.
    std::call_once(g_once, [] {
        // The legacy provider beside the default one, which stays OpenSSL's own automatic provider:
        // loaded on first use and torn down by OpenSSL's cleanup after everything else. (Unloading
        // an explicitly loaded default provider at exit, while certificates and keys kept in static
        // objects are still alive, leaves the digests fetched from it behind.)
        g_provedorLegacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        g_legacy = g_provedorLegacy != nullptr;
        if (g_provedorLegacy) std::atexit(descarregarLegado);
        g_default = OSSL_PROVIDER_available(nullptr, "default") == 1;
        // A configuration that activates its own providers turns the automatic one off.
        if (!g_default) g_default = OSSL_PROVIDER_load(nullptr, "default") != nullptr;
        ERR_clear_error();
    });
    return g_default;
}

bool legadoDisponivel()
{
    // g_legacy is still false until the providers have been tried, so the load must come before
    // the read.
    inicializar();
    return g_legacy;
}

QString versaoTexto()
{
    return QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
}

QString versaoNumeros()
{
    return QStringLiteral("%1.%2.%3")
        .arg(OPENSSL_version_major())
        .arg(OPENSSL_version_minor())
        .arg(OPENSSL_version_patch());
}

// ERR_get_error hands out the oldest entry first and removes it, so the loop runs to the end and
// keeps the last one. A second call in a row therefore returns an empty text.
QString ultimoErro()
{
    unsigned long ultimo = 0;
    while (unsigned long e = ERR_get_error()) ultimo = e;
    if (!ultimo) return {};
    char buf[512] = {};
    ERR_error_string_n(ultimo, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

void limparErros()
{
    ERR_clear_error();
}

// The error queue is not cleared on failure, so the caller can ask ultimoErro for the reason on
// the same thread. The output is emptied first, so no earlier certificate or key remains in it
// after a failure.
ResultadoPfx lerPfx(const QByteArray& bytes, const QByteArray& senha, ConteudoPfx& out)
{
    inicializar();
    out = ConteudoPfx{};
    BioPtr bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
    PKCS12* p12 = bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr;
    if (!p12) return ResultadoPfx::NaoEPfx;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    const QByteArray pass = senha; // keeps a terminating zero for OpenSSL
    const int ok = PKCS12_parse(p12, pass.constData(), &key, &cert, &ca);
    PKCS12_free(p12);
    // Only the certificate and its key are kept; the additional certificates in the file are
    // released here.
    sk_X509_pop_free(ca, X509_free);
    // Ownership is taken before the result is checked, so the failure branch frees whatever was
    // parsed by resetting the output. A file that opens but yields no certificate also ends there,
    // and a key found without one is discarded.
    out.chave.reset(key);
    out.certificado.reset(cert);
    if (!ok || !cert) {
        out = ConteudoPfx{};
        return ResultadoPfx::SenhaOuConteudoInvalido;
    }
    return ResultadoPfx::Ok;
}

X509Ptr lerCertificadoDer(const QByteArray& der)
{
    // d2i_X509 advances the pointer it is given, so it gets a local one.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509Ptr c(d2i_X509(nullptr, &p, long(der.size())));
    return c;
}

X509Ptr lerCertificadoPem(const QByteArray& pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    return X509Ptr(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

// Given a null output pointer, i2d_X509 allocates the buffer itself; it is copied and must then go
// back through OPENSSL_free.
QByteArray derDoCertificado(X509* cert)
{
    if (!cert) return {};
    unsigned char* der = nullptr;
    const int n = i2d_X509(cert, &der);
    if (n <= 0) return {};
    QByteArray out(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return out;
}

// Encodes the INTEGER and strips its header, which keeps a leading zero octet that a conversion to
// a number would lose. The encoding 02 02 00 A1 gives "00A1".
QString numeroSerie(X509* cert)
{
    if (!cert) return {};
    unsigned char* der = nullptr;
    const int n = i2d_ASN1_INTEGER(X509_get0_serialNumber(cert), &der);
    if (n < 2) {
        OPENSSL_free(der);
        return {};
    }
    // Skip tag and length: what remains are the content octets, as Windows keeps them.
    int pos = 1;
    const unsigned char len0 = der[pos++];
    // With the high bit set, the low seven bits tell how many length octets follow. For 02 81 80
    // the first length octet is 81, so one more is skipped and the content starts at index 3.
    if (len0 & 0x80) pos += len0 & 0x7F;
    const QString out = pos <= n ? hexUpper(der + pos, size_t(n - pos)) : QString();
    OPENSSL_free(der);
    return out;
}

QString thumbPrint(X509* cert)
{
    if (!cert) return {};
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!X509_digest(cert, EVP_sha1(), md, &n)) return {};
    return hexUpper(md, n);
}

// Entries with the same set number belong to one multi-valued component and are joined with a plus
// sign. Set numbers 0, 1, 1 give the shape "C=BR, CN=X + OU=Y".
QString nomeX500(const X509_NAME* name)
{
    if (!name) return {};
    QString out;
    int setAnterior = -1;
    const int count = X509_NAME_entry_count(name);
    for (int i = 0; i < count; ++i) {
        const X509_NAME_ENTRY* e = X509_NAME_get_entry(name, i);
        const int set = X509_NAME_ENTRY_set(e);
        if (i > 0) out += set == setAnterior ? QStringLiteral(" + ") : QStringLiteral(", ");
        setAnterior = set;
        out += chaveWindows(X509_NAME_ENTRY_get_object(e)) + QLatin1Char('=') + valorX500(X509_NAME_ENTRY_get_data(e));
    }
    return out;
}

QString subjectName(X509* cert)
{
    return cert ? nomeX500(X509_get_subject_name(cert)) : QString();
}
QString issuerName(X509* cert)
{
    return cert ? nomeX500(X509_get_issuer_name(cert)) : QString();
}
QDateTime inicioValidade(X509* cert)
{
    return cert ? paraLocal(X509_get0_notBefore(cert)) : QDateTime();
}
QDateTime fimValidade(X509* cert)
{
    return cert ? paraLocal(X509_get0_notAfter(cert)) : QDateTime();
}

// The legal entity's entry has priority; the person's entry is read only when the first is absent
// or blank.
QString taxIdDasExtensoes(X509* cert)
{
    if (!cert) return {};
    // The decoded names are a separate copy owned by this function and freed at the end. Null also
    // covers a certificate without this extension, which is normal, so the queued error is
    // cleared.
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!names) {
        ERR_clear_error();
        return {};
    }
    auto valorDe = [names](const char* oidTexto) -> QByteArray {
        ASN1_OBJECT* oid = OBJ_txt2obj(oidTexto, 1);
        QByteArray valor;
        for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
            const GENERAL_NAME* g = sk_GENERAL_NAME_value(names, i);
            // The type is tested first because d.otherName is valid only for GEN_OTHERNAME. The
            // first entry with the identifier wins, even if its value is empty.
            if (g->type != GEN_OTHERNAME || OBJ_cmp(g->d.otherName->type_id, oid) != 0) continue;
            valor = conteudoOtherName(g->d.otherName->value);
            break;
        }
        ASN1_OBJECT_free(oid);
        return valor;
    };
    QString result = QString::fromLatin1(valorDe("2.16.76.1.3.3")).trimmed().left(14);
    if (result.isEmpty()) {
        const QString pf = QString::fromLatin1(valorDe("2.16.76.1.3.1"));
        // Indexes count from 0, so this takes characters 9 to 19: "0101198012345678901" gives
        // "12345678901".
        result = pf.mid(8, 11).trimmed();
    }
    GENERAL_NAMES_free(names);
    return result;
}

// A null certificate gives an object with all fields empty. A field that cannot be read stays
// empty without stopping the others. The certificate remains the caller's.
InfoCertificado lerInfo(X509* cert)
{
    InfoCertificado i;
    if (!cert) return i;
    i.numeroSerie = numeroSerie(cert);
    i.thumbPrint = thumbPrint(cert);
    i.subjectName = subjectName(cert);
    i.issuerName = issuerName(cert);
    i.taxIdExtensoes = taxIdDasExtensoes(cert);
    i.inicioValidade = inicioValidade(cert);
    i.fimValidade = fimValidade(cert);
    i.derBase64 = QString::fromLatin1(derDoCertificado(cert).toBase64());
    return i;
}

MdPtr buscarDigest(const QString& nome)
{
    inicializar();
    // A fetch searches the providers under locks: each digest is fetched once per process and
    // handed out with one more reference (an EVP_MD is immutable and shared between threads).
    // The cache gives its own references back when the process ends; made after OpenSSL's start
    // (above), it is destroyed before OpenSSL's cleanup runs.
    struct Buscados
    {
        std::mutex m;
        std::map<QString, EVP_MD*> itens;
        ~Buscados()
        {
            for (const auto& [nome, md] : itens) EVP_MD_free(md);
        }
    };
    static Buscados buscados;
    std::lock_guard lk(buscados.m);
    auto it = buscados.itens.find(nome);
    if (it == buscados.itens.end()) {
        EVP_MD* md = EVP_MD_fetch(nullptr, nome.toLatin1().constData(), nullptr);
        // A failed fetch is not stored, so the next call for that name tries again.
        if (!md) return nullptr;
        it = buscados.itens.emplace(nome, md).first;
    }
    // This extra reference belongs to the returned MdPtr, which releases it; the cache keeps its
    // own until the process ends.
    if (EVP_MD_up_ref(it->second) != 1) return nullptr;
    return MdPtr(it->second);
}

namespace {

// Feeds the whole content to update and returns false when the device cannot be opened or rewound,
// or when update refuses a block. Empty content is a success, so it has a digest like any other. A
// device opened here is left open.
template <typename Update>
bool lerBlocos(QIODevice& dados, Update update)
{
    if (!dados.isOpen() && !dados.open(QIODevice::ReadOnly)) return false;
    if (auto* b = qobject_cast<QBuffer*>(&dados)) {
        // Bytes in memory: read in place, from the start.
        const QByteArray& tudo = b->data();
        return tudo.isEmpty() || update(reinterpret_cast<const unsigned char*>(tudo.constData()), size_t(tudo.size()));
    }
    if (!dados.isSequential() && !dados.seek(0)) return false;
    const qint64 total = dados.size();
    qint64 lidos = 0;
    char bloco[16384];
    // A sequential device has no reliable total size, so it is read until a read gives nothing.
    // Otherwise the size taken before the loop sets the end: 40000 bytes come as blocks of 16384,
    // 16384 and 7232.
    while (dados.isSequential() || lidos < total) {
        const qint64 n = dados.read(bloco, qint64(sizeof bloco));
        if (n <= 0) break;
        if (!update(reinterpret_cast<const unsigned char*>(bloco), size_t(n))) return false;
        lidos += n;
    }
    return true;
}

// The data fed to a signing context ready for it, then the signature.
template <typename Ler>
QByteArray assinarNoContexto(EVP_MD_CTX* ctx, Ler& ler)
{
    if (!ler([&](const unsigned char* p, size_t n) { return EVP_DigestSignUpdate(ctx, p, n) == 1; })) return {};
    // The first call, with no buffer, gives only the maximum size. The second writes the signature
    // and sets its real length, which can be shorter for some key types, hence the final resize.
    size_t len = 0;
    if (EVP_DigestSignFinal(ctx, nullptr, &len) != 1) return {};
    QByteArray out(qsizetype(len), Qt::Uninitialized);
    if (EVP_DigestSignFinal(ctx, reinterpret_cast<unsigned char*>(out.data()), &len) != 1) return {};
    out.resize(qsizetype(len));
    return out;
}

// With a private key this signs, and without one it gives the plain digest. The reader is called
// once, and its update callback feeds whichever operation was started.
template <typename Ler>
QByteArray calcularCom(Ler&& ler, const EVP_MD* md, EVP_PKEY* chavePrivada)
{
    if (!md) return {};
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx) return {};
    if (chavePrivada) {
        // The inner key context belongs to the digest context and must not be freed separately.
        EVP_PKEY_CTX* pctx = nullptr;
        if (EVP_DigestSignInit(ctx.get(), &pctx, md, nullptr, chavePrivada) != 1) return {};
        if (EVP_PKEY_get_base_id(chavePrivada) == EVP_PKEY_RSA) EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING);
        return assinarNoContexto(ctx.get(), ler);
    }
    if (EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return {};
    if (!ler([&](const unsigned char* p, size_t n) { return EVP_DigestUpdate(ctx.get(), p, n) == 1; })) return {};
    unsigned char buf[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx.get(), buf, &n) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(buf), int(n));
}

// Works on a copy because finishing a signature uses up the state of a context; the prepared one
// can then serve the next signature without a new key setup.
template <typename Ler>
QByteArray assinarCom(Ler&& ler, const EVP_MD_CTX* preparado)
{
    if (!preparado) return {};
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_MD_CTX_copy_ex(ctx.get(), preparado) != 1) return {};
    return assinarNoContexto(ctx.get(), ler);
}

// The device as lerBlocos reads it; bytes in memory in one piece.
auto doDispositivo(QIODevice& dados)
{
    // The returned callable holds only a reference, so it must be used while the device still
    // exists, as the callers do within a single expression.
    return [&dados](auto update) { return lerBlocos(dados, update); };
}
auto dosBytes(const QByteArray& dados)
{
    return [&dados](auto update) {
        // Empty input skips update and still counts as success, as in lerBlocos.
        return dados.isEmpty() ||
               update(reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()));
    };
}

} // namespace

// Stops before any data is fed. If the padding cannot be set, the result is null rather than a
// context that would sign with other settings.
MdCtxPtr prepararAssinatura(const EVP_MD* md, EVP_PKEY* chavePrivada)
{
    if (!md || !chavePrivada) return nullptr;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!ctx) return nullptr;
    EVP_PKEY_CTX* pctx = nullptr;
    if (EVP_DigestSignInit(ctx.get(), &pctx, md, nullptr, chavePrivada) != 1) return nullptr;
    if (EVP_PKEY_get_base_id(chavePrivada) == EVP_PKEY_RSA &&
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) <= 0)
        return nullptr;
    return ctx;
}

QByteArray calcular(QIODevice& dados, const EVP_MD* md, EVP_PKEY* chavePrivada)
{
    return calcularCom(doDispositivo(dados), md, chavePrivada);
}

QByteArray calcular(const QByteArray& dados, const EVP_MD* md, EVP_PKEY* chavePrivada)
{
    return calcularCom(dosBytes(dados), md, chavePrivada);
}

QByteArray assinar(QIODevice& dados, const EVP_MD_CTX* preparado)
{
    return assinarCom(doDispositivo(dados), preparado);
}

QByteArray assinar(const QByteArray& dados, const EVP_MD_CTX* preparado)
{
    return assinarCom(dosBytes(dados), preparado);
}

// Reads the device the same way as signing does, so both sides cover the same bytes. A missing
// digest or key, a read failure and a signature that does not match all give false.
bool verificarAssinatura(QIODevice& dados, const EVP_MD* md, EVP_PKEY* chavePublica, const QByteArray& assinatura)
{
    if (!md || !chavePublica) return false;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), &pctx, md, nullptr, chavePublica) != 1) return false;
    if (EVP_PKEY_get_base_id(chavePublica) == EVP_PKEY_RSA) EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING);
    if (!lerBlocos(dados,
                   [&](const unsigned char* p, size_t n) { return EVP_DigestVerifyUpdate(ctx.get(), p, n) == 1; }))
        return false;
    const int r = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                        size_t(assinatura.size()));
    // A mismatch is an ordinary answer here, so its errors are removed and do not turn up later in
    // ultimoErro.
    if (r != 1) ERR_clear_error();
    return r == 1;
}

// Each input is recognised by the PEM marker and otherwise read as DER. The key is matched against
// the certificate before anything is packed, so the resulting file holds a working pair.
QByteArray pfxDeCertificadoEChave(const QByteArray& cert, const QByteArray& chave, const QByteArray& senha,
                                  QString& erro)
{
    inicializar();
    X509Ptr x =
        cert.contains("-----BEGIN") ? lerCertificadoPem(cert) : lerCertificadoDer(cert);
    if (!x) {
        erro = QStringLiteral("certificado inválido");
        return {};
    }
    EVP_PKEY* k = nullptr;
    // OpenSSL takes this password as zero-terminated text, so the terminator is added explicitly.
    // With no callback given, a non-null pointer is used as the password itself; a null one would
    // make OpenSSL prompt on the terminal.
    const QByteArray senhaZ = senha + QByteArray(1, '\0');
    if (chave.contains("-----BEGIN")) {
        BIO* bio = BIO_new_mem_buf(chave.constData(), int(chave.size()));
        k = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, const_cast<char*>(senhaZ.constData()));
        BIO_free(bio);
    } else {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(chave.constData());
        k = d2i_AutoPrivateKey(nullptr, &p, long(chave.size()));
        // d2i_AutoPrivateKey reads only unencrypted keys. If it fails and there is a password, the
        // bytes are read again from the start as an enciphered PKCS#8 key.
        if (!k && !senha.isEmpty()) {
            BIO* bio = BIO_new_mem_buf(chave.constData(), int(chave.size()));
            k = d2i_PKCS8PrivateKey_bio(bio, nullptr, nullptr, const_cast<char*>(senhaZ.constData()));
            BIO_free(bio);
        }
    }
    // From here the key is freed on every return path, whichever branch read it.
    PKeyPtr key(k);
    if (!key) {
        limparErros();
        erro = QStringLiteral("chave privada inválida ou senha incorreta");
        return {};
    }
    if (X509_check_private_key(x.get(), key.get()) != 1) {
        limparErros();
        erro = QStringLiteral("a chave privada não corresponde ao certificado");
        return {};
    }
    // "cliente" is the friendly name stored with the pair. The zeros leave the ciphers, iteration
    // counts and key type to OpenSSL's defaults, and no extra certificates are added.
    PKCS12* p12 = PKCS12_create(senhaZ.constData(), "cliente", key.get(), x.get(), nullptr, 0, 0, 0, 0, 0);
    if (!p12) {
        limparErros();
        erro = QStringLiteral("falha ao montar o PKCS#12");
        return {};
    }
    unsigned char* der = nullptr;
    const int n = i2d_PKCS12(p12, &der);
    QByteArray r(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    PKCS12_free(p12);
    return r;
}

} // namespace fisc::openssl
