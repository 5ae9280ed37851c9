#include "common/rede/CurlDinamica.h"

#include <dlfcn.h>

namespace fisc::curl {

namespace {

// What the calls do without libcurl: nothing is made, every transfer fails before it starts.
constexpr const char* kSemLibcurl = "libcurl não encontrada";

CURLcode semGlobalInit(long)
{
    return CURLE_FAILED_INIT;
}
CURL* semEasyInit()
{
    return nullptr;
}
CURLcode semEasySetopt(CURL*, CURLoption, ...)
{
    return CURLE_FAILED_INIT;
}
CURLcode semEasyGetinfo(CURL*, CURLINFO, ...)
{
    return CURLE_FAILED_INIT;
}
CURLcode semEasyPerform(CURL*)
{
    return CURLE_FAILED_INIT;
}
void semEasy(CURL*) {}
const char* semEasyStrerror(CURLcode)
{
    return kSemLibcurl;
}
curl_slist* semSlistAppend(curl_slist*, const char*)
{
    return nullptr;
}
void semSlistFreeAll(curl_slist*) {}
CURLSH* semShareInit()
{
    return nullptr;
}
CURLSHcode semShareSetopt(CURLSH*, CURLSHoption, ...)
{
    return CURLSHE_NOT_BUILT_IN;
}
// Reports success because share_init made nothing that could need releasing.
CURLSHcode semShareCleanup(CURLSH*)
{
    return CURLSHE_OK;
}
curl_version_info_data* semVersionInfo(CURLversion)
{
    return nullptr;
}
void semSslCtxSet1CertStore(SSL_CTX*, X509_STORE*) {}
// Zero is OpenSSL's failure answer, here and in the next three.
int semSslCtxUseCertificate(SSL_CTX*, X509*)
{
    return 0;
}
int semSslCtxUsePrivateKey(SSL_CTX*, EVP_PKEY*)
{
    return 0;
}
int semSslCtxCheckPrivateKey(const SSL_CTX*)
{
    return 0;
}
long semSslCtxCtrl(SSL_CTX*, int, long, void*)
{
    return 0;
}

// The order must follow the fields of Funcoes, since the values are matched by position. semEasy
// appears twice, for easy_reset and easy_cleanup; entries of equal signature could be swapped
// without the compiler noticing.
constexpr Funcoes kSemCurl{semGlobalInit,
                           semEasyInit,
                           semEasySetopt,
                           semEasyGetinfo,
                           semEasyPerform,
                           semEasy,
                           semEasy,
                           semEasyStrerror,
                           semSlistAppend,
                           semSlistFreeAll,
                           semShareInit,
                           semShareSetopt,
                           semShareCleanup,
                           semVersionInfo,
                           semSslCtxSet1CertStore,
                           semSslCtxUseCertificate,
                           semSslCtxUsePrivateKey,
                           semSslCtxCheckPrivateKey,
                           semSslCtxCtrl};

// An empty erro means that funcoes holds the real library.
struct Carga
{
    Funcoes funcoes = kSemCurl;
    QString erro;
};

} // namespace

Funcoes carregar(const char* arquivo, QString* erro, const char* tls)
{
    // RTLD_NOW resolves the library's functions here, so an unresolved one fails this call and not
    // a later transfer. RTLD_LOCAL keeps its names out of the lookups of libraries loaded
    // afterwards.
    void* lib = ::dlopen(arquivo, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // Read before any other dl call, which could replace or clear the text.
        const char* motivo = ::dlerror();
        // Giving arg() both texts at once fills the places in one pass, so a percent sign in the
        // loader's reason is not taken for a placeholder.
        if (erro)
            *erro = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kSemLibcurl),
                                                  QString::fromLocal8Bit(motivo ? motivo : arquivo));
        return kSemCurl;
    }
    // Only the OpenSSL libcurl brought into the process: never another one beside it.
    void* libTls = tls ? ::dlopen(tls, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD) : nullptr;
    // RTLD_NOLOAD gives null when the TLS library is not already in the process, which is why
    // libcurl must be opened first. A null tls ends here too.
    if (!libTls) {
        ::dlclose(lib);
        if (erro)
            *erro = QStringLiteral("%1 (%2 sem %3)")
                        .arg(QString::fromUtf8(kSemLibcurl), QString::fromLocal8Bit(arquivo),
                             QString::fromLocal8Bit(tls ? tls : "OpenSSL"));
        return kSemCurl;
    }
    Funcoes f = kSemCurl;
    const char* faltou = nullptr;
    const char* faltouEm = arquivo;
    // Stores a symbol under the exact pointer type of its field. Only the first missing name is
    // kept, with its library, while the remaining lookups go on.
    const auto tomarDe = [&](void* biblioteca, const char* nomeBiblioteca, auto& funcao, const char* nome) {
        void* s = ::dlsym(biblioteca, nome);
        if (!s) {
            if (!faltou) {
                faltou = nome;
                faltouEm = nomeBiblioteca;
            }
            return;
        }
        funcao = reinterpret_cast<std::remove_reference_t<decltype(funcao)>>(s);
    };
    const auto tomar = [&](auto& funcao, const char* nome) { tomarDe(lib, arquivo, funcao, nome); };
    tomar(f.global_init, "curl_global_init");
    tomar(f.easy_init, "curl_easy_init");
    tomar(f.easy_setopt, "curl_easy_setopt");
    tomar(f.easy_getinfo, "curl_easy_getinfo");
    tomar(f.easy_perform, "curl_easy_perform");
    tomar(f.easy_reset, "curl_easy_reset");
    tomar(f.easy_cleanup, "curl_easy_cleanup");
    tomar(f.easy_strerror, "curl_easy_strerror");
    tomar(f.slist_append, "curl_slist_append");
    tomar(f.slist_free_all, "curl_slist_free_all");
    tomar(f.share_init, "curl_share_init");
    tomar(f.share_setopt, "curl_share_setopt");
    tomar(f.share_cleanup, "curl_share_cleanup");
    tomar(f.version_info, "curl_version_info");
    tomarDe(libTls, tls, f.ssl_ctx_set1_cert_store, "SSL_CTX_set1_cert_store");
    tomarDe(libTls, tls, f.ssl_ctx_use_certificate, "SSL_CTX_use_certificate");
    tomarDe(libTls, tls, f.ssl_ctx_use_privatekey, "SSL_CTX_use_PrivateKey");
    tomarDe(libTls, tls, f.ssl_ctx_check_private_key, "SSL_CTX_check_private_key");
    tomarDe(libTls, tls, f.ssl_ctx_ctrl, "SSL_CTX_ctrl");
    ::dlclose(libTls); // gives back the reference taken above: libcurl keeps the library loaded
    if (faltou) {
        // Some other library under that name: none of its functions is used.
        ::dlclose(lib);
        // Without curl_share_init in libcurl.so.4, for example, the text is "libcurl não
        // encontrada (libcurl.so.4 não tem curl_share_init)".
        if (erro)
            *erro =
                QStringLiteral("%1 (%2 não tem %3)")
                    .arg(QString::fromUtf8(kSemLibcurl), QString::fromLocal8Bit(faltouEm), QString::fromLatin1(faltou));
        return kSemCurl;
    }
    if (erro) erro->clear();
    return f; // stays open for the life of the process
}

namespace {

// The language runs a local static's initialiser once, with other threads waiting for it. A failed
// load is kept as well: later calls do not try again.
const Carga& carga()
{
    static const Carga c = [] {
        Carga r;
        r.funcoes = carregar(kArquivoLibcurl, &r.erro);
        // Runs inside the initialiser, so no thread receives the table before global_init has
        // returned.
        if (r.erro.isEmpty()) r.funcoes.global_init(CURL_GLOBAL_DEFAULT);
        return r;
    }();
    return c;
}

} // namespace

// The reference stays valid until the static is destroyed at the end of the process.
const Funcoes& funcoes()
{
    return carga().funcoes;
}

QString erroCarga()
{
    return carga().erro;
}

} // namespace fisc::curl
