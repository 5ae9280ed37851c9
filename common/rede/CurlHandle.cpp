#include "common/rede/CurlHandle.h"

#include "common/cripto/FiscOpenSSL.h"
#include "common/rede/CurlDinamica.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace fisc {

namespace {

struct X509Free
{
    void operator()(X509* c) const { X509_free(c); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

std::vector<X509Ptr> lerRaizes(const QStringList& caminhos)
{
    std::vector<X509Ptr> out;
    const auto lerArquivo = [&out](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray data = f.readAll();
        if (data.contains("-----BEGIN")) {
            BIO* bio = BIO_new_mem_buf(data.constData(), int(data.size()));
            while (X509* c = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) out.emplace_back(c);
            BIO_free(bio);
        } else {
            const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
            if (X509* c = d2i_X509(nullptr, &p, long(data.size()))) out.emplace_back(c);
        }
        ERR_clear_error(); // the end of the PEM data (or a file that is no certificate) is an error
    };
    for (const QString& p : caminhos) {
        const QFileInfo fi(p);
        if (fi.isDir()) {
            const QDir dir(p);
            const QStringList nomes =
                dir.entryList({"*.pem", "*.crt", "*.cer"}, QDir::Files | QDir::Readable, QDir::Name);
            for (const QString& n : nomes) lerArquivo(dir.filePath(n));
        } else if (fi.isFile()) {
            lerArquivo(p);
        }
    }
    return out;
}

long versaoCurl(VersaoTls v, bool max)
{
    switch (v) {
    case VersaoTls::Tls1_0:
        return max ? long(CURL_SSLVERSION_MAX_TLSv1_0) : long(CURL_SSLVERSION_TLSv1_0);
    case VersaoTls::Tls1_1:
        return max ? long(CURL_SSLVERSION_MAX_TLSv1_1) : long(CURL_SSLVERSION_TLSv1_1);
    case VersaoTls::Tls1_2:
        return max ? long(CURL_SSLVERSION_MAX_TLSv1_2) : long(CURL_SSLVERSION_TLSv1_2);
    case VersaoTls::Tls1_3:
        return max ? long(CURL_SSLVERSION_MAX_TLSv1_3) : long(CURL_SSLVERSION_TLSv1_3);
    case VersaoTls::Padrao:
        break;
    }
    return max ? long(CURL_SSLVERSION_MAX_DEFAULT) : long(CURL_SSLVERSION_DEFAULT);
}

} // namespace

namespace {

struct StoreFree
{
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
using StorePtr = std::shared_ptr<X509_STORE>;

// What a set of roots looks like on disk right now: each file's path, size and time, each folder's
// certificate files likewise, and the system bundle's. A change gives another fingerprint.
QByteArray impressaoDasRaizes(const QStringList& caminhos)
{
    QByteArray r;
    const auto arquivo = [&r](const QFileInfo& fi) {
        r += fi.absoluteFilePath().toUtf8() + '|' + QByteArray::number(fi.size()) + '|' +
             QByteArray::number(fi.lastModified().toMSecsSinceEpoch()) + '\n';
    };
    arquivo(QFileInfo(QString::fromLocal8Bit(X509_get_default_cert_file())));
    for (const QString& p : caminhos) {
        const QFileInfo fi(p);
        if (fi.isDir()) {
            r += "D:";
            arquivo(fi);
            const QDir dir(p);
            for (const QFileInfo& f :
                 dir.entryInfoList({"*.pem", "*.crt", "*.cer"}, QDir::Files | QDir::Readable, QDir::Name))
                arquivo(f);
        } else if (fi.isFile()) {
            arquivo(fi);
        } else {
            r += "?" + p.toUtf8() + '\n';
        }
    }
    return r;
}

// The trust store of a set of roots, built once and shared by every handle while the files stay
// as they are: the system bundle (OpenSSL's default file and folder, the ones libcurl would read
// on every handshake) plus the caller's roots.
StorePtr lojaDeRaizes(const QStringList& caminhos, const QByteArray& chave)
{
    static std::mutex m;
    static std::map<QByteArray, StorePtr> lojas;
    std::lock_guard lk(m);
    const auto it = lojas.find(chave);
    if (it != lojas.end()) return it->second;
    StorePtr loja(X509_STORE_new(), StoreFree{});
    if (!loja) return nullptr;
    X509_STORE_set_default_paths(loja.get());
    for (const X509Ptr& c : lerRaizes(caminhos)) X509_STORE_add_cert(loja.get(), c.get()); // a duplicate is harmless
    ERR_clear_error();
    if (lojas.size() >= 8) lojas.clear(); // files changed often: only the sets in use come back
    lojas.emplace(chave, loja);
    return loja;
}

// A client certificate parsed from its PKCS#12 bytes: certificate, key and the chain it carries.
struct Identidade
{
    X509* certificado = nullptr;
    EVP_PKEY* chave = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    ~Identidade()
    {
        X509_free(certificado);
        EVP_PKEY_free(chave);
        sk_X509_pop_free(cadeia, X509_free);
    }
};
using IdentidadePtr = std::shared_ptr<const Identidade>;

// Parsed once per certificate and password (the password's key derivation is most of a TLS
// client's own work): kept by a digest of both, never by the password itself. Null when the
// bytes do not open under the password.
// `resumoPfx`: the digest of `pfx` when it is that of `pfxResumido` (the handle's last ones: the same
// certificate comes with every request, and hashing its bytes is the most of this).
QByteArray chaveDoPfx(const QByteArray& pfx, const QByteArray& senha, QByteArray& pfxResumido, QByteArray& resumoPfx)
{
    if (resumoPfx.isEmpty() || pfxResumido != pfx) {
        resumoPfx = QCryptographicHash::hash(pfx, QCryptographicHash::Sha256);
        pfxResumido = pfx;
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(resumoPfx);
    h.addData(QCryptographicHash::hash(senha, QCryptographicHash::Sha256));
    return h.result();
}

IdentidadePtr identidadeDoPfx(const QByteArray& pfx, const QByteArray& senha, const QByteArray& chave)
{
    static std::mutex m;
    static std::map<QByteArray, IdentidadePtr> cache;
    {
        std::lock_guard lk(m);
        const auto it = cache.find(chave);
        if (it != cache.end()) return it->second;
    }
    openssl::inicializar(); // an older PKCS#12 needs the legacy provider
    auto id = std::make_shared<Identidade>();
    BIO* bio = BIO_new_mem_buf(pfx.constData(), int(pfx.size()));
    PKCS12* p12 = bio ? d2i_PKCS12_bio(bio, nullptr) : nullptr;
    BIO_free(bio);
    const QByteArray senhaZ = senha; // keeps a terminating zero for OpenSSL
    const bool ok = p12 && PKCS12_parse(p12, senhaZ.constData(), &id->chave, &id->certificado, &id->cadeia) == 1 &&
                    id->certificado && id->chave;
    PKCS12_free(p12);
    ERR_clear_error();
    if (!ok) return nullptr;
    std::lock_guard lk(m);
    if (cache.size() >= 8) cache.clear();
    cache.emplace(chave, id);
    return id;
}

// The TLS sessions of one set of roots, one client certificate and one range of TLS versions: a
// new connection to a server met before resumes its session instead of a full handshake. libcurl
// matches a session by host, port and the options it knows, but the roots and the client
// certificate reach the TLS layer through the context callback, out of its sight: so sessions are
// shared only among handles with the same roots, certificate and versions, never across them.
// Only sessions are shared, never connections: each handle still opens and closes its own.
class PartilhaDeSessoes
{
public:
    PartilhaDeSessoes() : m_sh(curl::share_init())
    {
        if (!m_sh) return;
        curl::share_setopt(m_sh, CURLSHOPT_LOCKFUNC, &PartilhaDeSessoes::travar);
        curl::share_setopt(m_sh, CURLSHOPT_UNLOCKFUNC, &PartilhaDeSessoes::destravar);
        curl::share_setopt(m_sh, CURLSHOPT_USERDATA, this);
        curl::share_setopt(m_sh, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~PartilhaDeSessoes()
    {
        if (m_sh) curl::share_cleanup(m_sh); // the last handle using it is gone
    }
    PartilhaDeSessoes(const PartilhaDeSessoes&) = delete;
    PartilhaDeSessoes& operator=(const PartilhaDeSessoes&) = delete;
    CURLSH* get() const { return m_sh; }
    // A server refused a resumed session: handles of this key make full handshakes from now on.
    bool recusada() const { return m_recusada.load(); }
    void recusar() { m_recusada = true; }

private:
    // Handles on several threads use one share: one lock per kind of data libcurl guards.
    static void travar(CURL*, curl_lock_data dado, curl_lock_access, void* self)
    {
        static_cast<PartilhaDeSessoes*>(self)->mutexDe(dado).lock();
    }
    static void destravar(CURL*, curl_lock_data dado, void* self)
    {
        static_cast<PartilhaDeSessoes*>(self)->mutexDe(dado).unlock();
    }
    std::mutex& mutexDe(curl_lock_data dado)
    {
        const int i = int(dado);
        return m_mutex[i >= 0 && i < int(CURL_LOCK_DATA_LAST) ? i : 0];
    }

    CURLSH* m_sh = nullptr;
    std::atomic<bool> m_recusada{false};
    std::mutex m_mutex[CURL_LOCK_DATA_LAST];
};
using PartilhaPtr = std::shared_ptr<PartilhaDeSessoes>;

PartilhaPtr partilhaDeSessoes(const QByteArray& chave)
{
    static std::mutex m;
    static std::map<QByteArray, PartilhaPtr> partilhas;
    std::lock_guard lk(m);
    const auto it = partilhas.find(chave);
    if (it != partilhas.end()) return it->second;
    auto nova = std::make_shared<PartilhaDeSessoes>();
    if (!nova->get()) return nullptr;
    if (partilhas.size() >= 16) partilhas.clear(); // handles in use keep theirs alive
    partilhas.emplace(chave, nova);
    return nova;
}

} // namespace

struct CurlHandle::Dados
{
    CURL* curl = nullptr;
    char erro[CURL_ERROR_SIZE] = {};
    StorePtr raizes;
    bool comCliente = false;
    IdentidadePtr cliente;
    PartilhaPtr sessoes; // released after the easy handle (see ~CurlHandle)
    std::vector<curl_slist*> listas;
    QByteArray pfxResumido, resumoPfx; // see chaveDoPfx

    // The TLS layer verifies against the shared store of the roots and presents the parsed client
    // certificate: nothing is read or parsed again for a handshake.
    static CURLcode prepararSslCtx(CURL*, void* sslctx, void* self)
    {
        auto* d = static_cast<Dados*>(self);
        auto* ctx = static_cast<SSL_CTX*>(sslctx);
        if (!d->raizes) return CURLE_SSL_CACERT_BADFILE;
        curl::funcoes().ssl_ctx_set1_cert_store(ctx, d->raizes.get());
        if (d->comCliente) {
            if (!d->cliente) {
                std::snprintf(d->erro, sizeof d->erro, "%s",
                              "could not parse PKCS12 client certificate, check password");
                return CURLE_SSL_CERTPROBLEM;
            }
            const Identidade& id = *d->cliente;
            // libssl's functions come with libcurl (see CurlDinamica.h).
            const curl::Funcoes& tls = curl::funcoes();
            if (tls.ssl_ctx_use_certificate(ctx, id.certificado) != 1 ||
                tls.ssl_ctx_use_privatekey(ctx, id.chave) != 1 || tls.ssl_ctx_check_private_key(ctx) != 1) {
                std::snprintf(d->erro, sizeof d->erro, "%s", "unable to use client certificate");
                ERR_clear_error();
                return CURLE_SSL_CERTPROBLEM;
            }
            for (int i = 0; id.cadeia && i < sk_X509_num(id.cadeia); ++i)
                tls.ssl_ctx_ctrl(ctx, SSL_CTRL_CHAIN_CERT, 1, sk_X509_value(id.cadeia, i)); // SSL_CTX_add1_chain_cert
        }
        ERR_clear_error();
        return CURLE_OK;
    }
};

CurlHandle::CurlHandle() : d(std::make_unique<Dados>())
{
    d->curl = curl::easy_init(); // opens libcurl the first time
    if (!d->curl) return;
    opcoesSeguras();
}

void CurlHandle::reiniciar()
{
    if (!d->curl) return;
    curl::easy_reset(d->curl);
    for (curl_slist* l : d->listas) curl::slist_free_all(l);
    d->listas.clear();
    d->erro[0] = '\0';
    opcoesSeguras();
}

void CurlHandle::opcoesSeguras()
{
    curl::easy_setopt(d->curl, CURLOPT_ERRORBUFFER, d->erro);
    curl::easy_setopt(d->curl, CURLOPT_NOSIGNAL, 1L);
    // Safe until the policy is applied: verified, and no proxy from the environment.
    curl::easy_setopt(d->curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl::easy_setopt(d->curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl::easy_setopt(d->curl, CURLOPT_PROXY, "");
}

CurlHandle::~CurlHandle()
{
    if (d->curl) curl::easy_cleanup(d->curl);
    d->curl = nullptr;
    d->sessoes.reset();
    for (curl_slist* l : d->listas) curl::slist_free_all(l);
    ERR_clear_error();
}

CURL* CurlHandle::get() const
{
    return d->curl;
}

void CurlHandle::aplicar(const CurlPolitica& p)
{
    CURL* c = d->curl;
    if (!c) return;

    // Only the configured proxy.
    const QString host = p.proxyHost.trimmed();
    if (!host.isEmpty()) {
        QByteArray proxy = host.toUtf8();
        if (!p.proxyPort.trimmed().isEmpty()) proxy += ':' + p.proxyPort.trimmed().toUtf8();
        curl::easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        if (!p.proxyUser.trimmed().isEmpty())
            curl::easy_setopt(c, CURLOPT_PROXYUSERNAME, p.proxyUser.toUtf8().constData());
        if (!p.proxyPass.trimmed().isEmpty())
            curl::easy_setopt(c, CURLOPT_PROXYPASSWORD, p.proxyPass.toUtf8().constData());
    } else {
        curl::easy_setopt(c, CURLOPT_PROXY, "");
    }

    // The server is always verified; the roots are the system bundle plus the caller's.
    curl::easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl::easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl::easy_setopt(c, CURLOPT_SSLVERSION, versaoCurl(p.versaoMin, false) | versaoCurl(p.versaoMax, true));
    // The roots come from the shared store set in the TLS context: libcurl reads no bundle.
    curl::easy_setopt(c, CURLOPT_CAINFO, nullptr);
    curl::easy_setopt(c, CURLOPT_CAPATH, nullptr);
    const QByteArray chaveRaizes = impressaoDasRaizes(p.raizes);
    d->raizes = lojaDeRaizes(p.raizes, chaveRaizes);
    d->comCliente = !p.pfx.isEmpty();
    const QByteArray chaveCliente =
        d->comCliente ? chaveDoPfx(p.pfx, p.senhaPfx, d->pfxResumido, d->resumoPfx) : QByteArray();
    d->cliente = d->comCliente ? identidadeDoPfx(p.pfx, p.senhaPfx, chaveCliente) : nullptr;
    curl::easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &Dados::prepararSslCtx);
    curl::easy_setopt(c, CURLOPT_SSL_CTX_DATA, d.get());

    // TLS sessions resumed only among handles of the same roots, certificate and versions.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(chaveRaizes);
    h.addData(QByteArray(1, '\0') + chaveCliente);
    h.addData(QByteArray::number(int(p.versaoMin)) + '-' + QByteArray::number(int(p.versaoMax)));
    PartilhaPtr sessoes = (d->raizes && (!d->comCliente || d->cliente)) ? partilhaDeSessoes(h.result()) : nullptr;
    if (sessoes && sessoes->recusada()) sessoes.reset();
    curl::easy_setopt(c, CURLOPT_SHARE, sessoes ? sessoes->get() : nullptr);
    d->sessoes = std::move(sessoes); // after the handle left the old share

    if (p.timeOutMs > 0) {
        curl::easy_setopt(c, CURLOPT_TIMEOUT_MS, long(p.timeOutMs));
        curl::easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(p.conexaoMs > 0 ? p.conexaoMs : p.timeOutMs));
    }
}

curl_slist* CurlHandle::lista(const QList<QByteArray>& linhas)
{
    curl_slist* l = nullptr;
    for (const QByteArray& linha : linhas) {
        curl_slist* nova = curl::slist_append(l, linha.constData());
        if (!nova) break;
        l = nova;
    }
    if (l) d->listas.push_back(l);
    return l;
}

int CurlHandle::executar()
{
    if (!d->curl) return int(CURLE_FAILED_INIT);
    d->erro[0] = '\0';
    // A client certificate that does not open under its password: nothing goes out (as libcurl's
    // own reading of it would end the transfer).
    if (d->comCliente && !d->cliente) {
        std::snprintf(d->erro, sizeof d->erro, "%s", "could not parse PKCS12 file, check password");
        return int(CURLE_SSL_CERTPROBLEM);
    }
    CURLcode rc = curl::easy_perform(d->curl);
    ERR_clear_error();
    // Some servers answer a resumed session with an alert instead of a full handshake. Nothing
    // went out before the handshake, so the transfer runs once more without resuming; when that
    // works, this key stops resuming sessions.
    if (rc == CURLE_SSL_CONNECT_ERROR && d->sessoes) {
        curl::easy_setopt(d->curl, CURLOPT_SHARE, nullptr);
        d->erro[0] = '\0';
        rc = curl::easy_perform(d->curl);
        ERR_clear_error();
        if (rc == CURLE_OK) {
            d->sessoes->recusar();
            d->sessoes.reset();
        } else {
            curl::easy_setopt(d->curl, CURLOPT_SHARE, d->sessoes->get());
        }
    }
    return int(rc);
}

QString CurlHandle::descricaoErro(int codigo) const
{
    if (!d->curl && !curl::erroCarga().isEmpty()) return curl::erroCarga();
    const QString detalhe = QString::fromUtf8(d->erro).trimmed();
    return detalhe.isEmpty() ? QString::fromUtf8(curl::easy_strerror(CURLcode(codigo))) : detalhe;
}

long CurlHandle::errnoDoSistema() const
{
    long e = 0;
    if (d->curl) curl::easy_getinfo(d->curl, CURLINFO_OS_ERRNO, &e);
    return e;
}

int CurlHandle::codigoInterno(int codigo, long errnoSistema)
{
    switch (CURLcode(codigo)) {
    case CURLE_OK:
        return 0;
    case CURLE_OPERATION_TIMEDOUT:
        return kErroInternoTimeOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return kErroInternoHostNaoEncontrado;
    case CURLE_ABORTED_BY_CALLBACK:
        return kErroInternoAbortado;
    case CURLE_COULDNT_CONNECT:
        switch (errnoSistema) {
        case ETIMEDOUT:
            return kErroInternoTimeOut;
        case ENETUNREACH:
            return kErroInternoRedeInacessivel;
        case EHOSTUNREACH:
            return kErroInternoHostInacessivel;
        default:
            return kErroInternoConexaoRecusada;
        }
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return kErroInternoConexaoRedefinida;
    default:
        return kErroInternoBaseCurl + codigo;
    }
}

QList<QByteArray> lerRaizesDer(const QStringList& caminhos)
{
    QList<QByteArray> out;
    for (const X509Ptr& c : lerRaizes(caminhos)) {
        unsigned char* der = nullptr;
        const int n = i2d_X509(c.get(), &der);
        if (n > 0) out << QByteArray(reinterpret_cast<const char*>(der), n);
        OPENSSL_free(der);
    }
    return out;
}

} // namespace fisc
