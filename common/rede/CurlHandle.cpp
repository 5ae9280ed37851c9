#include "common/rede/CurlHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace fisc {

namespace {

void iniciarCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

struct CurlHandle::Dados
{
    CURL* curl = nullptr;
    char erro[CURL_ERROR_SIZE] = {};
    std::vector<X509Ptr> raizes;
    std::vector<curl_slist*> listas;

    // Adds the caller's roots to the store the TLS layer verifies against (the system bundle
    // is already in it).
    static CURLcode prepararSslCtx(CURL*, void* sslctx, void* self)
    {
        auto* d = static_cast<Dados*>(self);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
        for (const auto& c : d->raizes) X509_STORE_add_cert(store, c.get()); // a duplicate is harmless
        ERR_clear_error();
        return CURLE_OK;
    }
};

CurlHandle::CurlHandle() : d(std::make_unique<Dados>())
{
    iniciarCurl();
    d->curl = curl_easy_init();
    if (!d->curl) return;
    curl_easy_setopt(d->curl, CURLOPT_ERRORBUFFER, d->erro);
    curl_easy_setopt(d->curl, CURLOPT_NOSIGNAL, 1L);
    // Safe until the policy is applied: verified, and no proxy from the environment.
    curl_easy_setopt(d->curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(d->curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(d->curl, CURLOPT_PROXY, "");
}

CurlHandle::~CurlHandle()
{
    if (d->curl) curl_easy_cleanup(d->curl);
    for (curl_slist* l : d->listas) curl_slist_free_all(l);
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
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        if (!p.proxyUser.trimmed().isEmpty())
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, p.proxyUser.toUtf8().constData());
        if (!p.proxyPass.trimmed().isEmpty())
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, p.proxyPass.toUtf8().constData());
    } else {
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }

    // The server is always verified; the roots are the system bundle plus the caller's.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, versaoCurl(p.versaoMin, false) | versaoCurl(p.versaoMax, true));
    d->raizes = lerRaizes(p.raizes);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &Dados::prepararSslCtx);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, d.get());

    if (!p.pfx.isEmpty()) {
        curl_blob blob{const_cast<char*>(p.pfx.constData()), size_t(p.pfx.size()), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &blob);
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, p.senhaPfx.constData());
    }

    if (p.timeOutMs > 0) {
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(p.timeOutMs));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(p.conexaoMs > 0 ? p.conexaoMs : p.timeOutMs));
    }
}

curl_slist* CurlHandle::lista(const QList<QByteArray>& linhas)
{
    curl_slist* l = nullptr;
    for (const QByteArray& linha : linhas) {
        curl_slist* nova = curl_slist_append(l, linha.constData());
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
    const CURLcode rc = curl_easy_perform(d->curl);
    ERR_clear_error();
    return int(rc);
}

QString CurlHandle::descricaoErro(int codigo) const
{
    const QString detalhe = QString::fromUtf8(d->erro).trimmed();
    return detalhe.isEmpty() ? QString::fromUtf8(curl_easy_strerror(CURLcode(codigo))) : detalhe;
}

long CurlHandle::errnoDoSistema() const
{
    long e = 0;
    if (d->curl) curl_easy_getinfo(d->curl, CURLINFO_OS_ERRNO, &e);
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
