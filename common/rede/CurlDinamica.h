#pragma once
// libcurl opened when the first transfer needs it instead of when a program starts. Linked in, the
// library and what it brings (Kerberos, LDAP, GnuTLS, SSH, RTMP, IDN ...: some thirty libraries,
// several of them with work of their own at load) weighed on every start of every program, though
// most starts never send anything. The Debian package's libcurl.so.4 (the OpenSSL flavour the
// headers come from) is opened once per process, at the first call below, and initialised there.
//
// Every use of libcurl goes through these functions (the same names without the "curl_" prefix).
// When the library cannot be opened, the handle and share makers give null, every other call fails
// with CURLE_FAILED_INIT and easy_strerror() and erroCarga() say "libcurl não encontrada" with the
// loader's reason: nothing is sent, and the caller's usual failure path reports it.
//
// easy_setopt(), easy_getinfo() and share_setopt() hand libcurl its argument in the type the option
// asks for (a long, a pointer or a curl_off_t, by the option's number); a value of another kind is
// refused with CURLE_BAD_FUNCTION_ARGUMENT (or CURLSHE_BAD_OPTION) instead of being read wrongly.
#include <QString>

#include <curl/curl.h>
#include <openssl/types.h>

#include <type_traits>

namespace fisc::curl {

// The functions of libcurl this system calls.
struct Funcoes
{
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    CURLcode (*easy_perform)(CURL*);
    void (*easy_reset)(CURL*);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLSH* (*share_init)();
    CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...);
    CURLSHcode (*share_cleanup)(CURLSH*);
    curl_version_info_data* (*version_info)(CURLversion);
    // OpenSSL's TLS functions that CurlHandle's TLS context callback calls, from the libssl.so.3
    // libcurl runs on (the callback gets that library's SSL_CTX): taken here, the programs do not
    // load libssl at their start either.
    void (*ssl_ctx_set1_cert_store)(SSL_CTX*, X509_STORE*);
    int (*ssl_ctx_use_certificate)(SSL_CTX*, X509*);
    int (*ssl_ctx_use_privatekey)(SSL_CTX*, EVP_PKEY*);
    int (*ssl_ctx_check_private_key)(const SSL_CTX*);
    long (*ssl_ctx_ctrl)(SSL_CTX*, int, long, void*);
};

// The files the process opens: libcurl, and the OpenSSL it brings.
inline constexpr const char* kArquivoLibcurl = "libcurl.so.4";
inline constexpr const char* kArquivoLibssl = "libssl.so.3";

// Opens `arquivo` (a name the dynamic loader looks up, or a path) and takes its functions, and the
// TLS ones from `tls`, which must be the OpenSSL library it brought in; when either cannot be opened
// or lacks one of them, functions that make nothing (see above) and the reason in *erro. Each call
// opens the files anew: the process uses funcoes().
Funcoes carregar(const char* arquivo, QString* erro, const char* tls = kArquivoLibssl);

// The process's libcurl, opened and initialised on the first call (from any thread).
const Funcoes& funcoes();
// Empty once libcurl is open; else why it is not. Opens it, as funcoes().
QString erroCarga();

namespace detalhe {

// What libcurl reads after an option, by the option's number.
enum class Argumento { Long, Ponteiro, OffT };
constexpr Argumento argumentoDaOpcao(long opcao)
{
    if (opcao < CURLOPTTYPE_OBJECTPOINT) return Argumento::Long;
    if (opcao < CURLOPTTYPE_OFF_T) return Argumento::Ponteiro; // data, text, list and function pointers
    if (opcao < CURLOPTTYPE_BLOB) return Argumento::OffT;
    return Argumento::Ponteiro;
}

template <class T>
inline constexpr bool kInteiro = std::is_integral_v<T> || std::is_enum_v<T>;
template <class T>
inline constexpr bool kPonteiro = std::is_pointer_v<T> || std::is_null_pointer_v<T>;

template <class T>
auto comoPonteiro(T valor)
{
    if constexpr (std::is_null_pointer_v<T>)
        return static_cast<void*>(nullptr);
    else
        return valor;
}

} // namespace detalhe

inline CURL* easy_init()
{
    return funcoes().easy_init();
}

template <class T>
CURLcode easy_setopt(CURL* c, CURLoption opcao, T valor)
{
    static_assert(detalhe::kInteiro<T> || detalhe::kPonteiro<T>, "libcurl takes a number or a pointer");
    const detalhe::Argumento a = detalhe::argumentoDaOpcao(long(opcao));
    if constexpr (detalhe::kInteiro<T>) {
        if (a == detalhe::Argumento::Long) return funcoes().easy_setopt(c, opcao, static_cast<long>(valor));
        if (a == detalhe::Argumento::OffT) return funcoes().easy_setopt(c, opcao, static_cast<curl_off_t>(valor));
    } else {
        if (a == detalhe::Argumento::Ponteiro) return funcoes().easy_setopt(c, opcao, detalhe::comoPonteiro(valor));
    }
    return CURLE_BAD_FUNCTION_ARGUMENT;
}

template <class T>
CURLcode easy_getinfo(CURL* c, CURLINFO info, T* destino)
{
    bool tipoCerto = true;
    switch (info & CURLINFO_TYPEMASK) {
    case CURLINFO_STRING:
        tipoCerto = std::is_same_v<T, char*> || std::is_same_v<T, const char*>;
        break;
    case CURLINFO_LONG:
        tipoCerto = std::is_same_v<T, long>;
        break;
    case CURLINFO_DOUBLE:
        tipoCerto = std::is_same_v<T, double>;
        break;
    case CURLINFO_OFF_T:
        tipoCerto = std::is_same_v<T, curl_off_t>;
        break;
    case CURLINFO_SOCKET:
        tipoCerto = std::is_same_v<T, curl_socket_t>;
        break;
    default: // lists and other pointers
        tipoCerto = std::is_pointer_v<T>;
        break;
    }
    return tipoCerto ? funcoes().easy_getinfo(c, info, destino) : CURLE_BAD_FUNCTION_ARGUMENT;
}

inline CURLcode easy_perform(CURL* c)
{
    return funcoes().easy_perform(c);
}
inline void easy_reset(CURL* c)
{
    funcoes().easy_reset(c);
}
inline void easy_cleanup(CURL* c)
{
    funcoes().easy_cleanup(c);
}
inline const char* easy_strerror(CURLcode codigo)
{
    return funcoes().easy_strerror(codigo);
}
inline curl_slist* slist_append(curl_slist* lista, const char* texto)
{
    return funcoes().slist_append(lista, texto);
}
inline void slist_free_all(curl_slist* lista)
{
    funcoes().slist_free_all(lista);
}
inline CURLSH* share_init()
{
    return funcoes().share_init();
}

// CURLSHOPT_SHARE and CURLSHOPT_UNSHARE take the kind of data (an int); the others a pointer.
template <class T>
CURLSHcode share_setopt(CURLSH* s, CURLSHoption opcao, T valor)
{
    static_assert(detalhe::kInteiro<T> || detalhe::kPonteiro<T>, "libcurl takes a number or a pointer");
    const bool numero = opcao == CURLSHOPT_SHARE || opcao == CURLSHOPT_UNSHARE;
    if constexpr (detalhe::kInteiro<T>) {
        if (numero) return funcoes().share_setopt(s, opcao, static_cast<int>(valor));
    } else {
        if (!numero) return funcoes().share_setopt(s, opcao, detalhe::comoPonteiro(valor));
    }
    return CURLSHE_BAD_OPTION;
}

inline CURLSHcode share_cleanup(CURLSH* s)
{
    return funcoes().share_cleanup(s);
}
// Null when libcurl is not open.
inline const curl_version_info_data* version_info()
{
    return funcoes().version_info(CURLVERSION_NOW);
}

} // namespace fisc::curl
