#include "fiscal/engine/FiscHttpCurl.h"
#include "fiscal/engine/FiscOpenSSL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace fisc {
namespace {

std::mutex g_raizesMutex;
bool g_raizesDefinidas = false;
QStringList g_raizes;

std::once_flag g_curlOnce;

void iniciarCurl()
{
    std::call_once(g_curlOnce, [] {
        openssl::inicializar();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

} // namespace

std::vector<openssl::X509Ptr> lerRaizes(const QStringList& caminhos)
{
    std::vector<openssl::X509Ptr> out;
    auto lerArquivo = [&out](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray data = f.readAll();
        if (data.contains("-----BEGIN")) {
            BIO* bio = BIO_new_mem_buf(data.constData(), int(data.size()));
            while (X509* c = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) out.emplace_back(c);
            BIO_free(bio);
            ERR_clear_error(); // the end of the PEM data is reported as an error
        } else if (auto c = openssl::lerCertificadoDer(data)) {
            out.push_back(std::move(c));
        }
    };
    for (const QString& p : caminhos) {
        const QFileInfo fi(p);
        if (fi.isDir()) {
            const QDir dir(p);
            const QStringList nomes = dir.entryList({"*.pem", "*.crt", "*.cer"}, QDir::Files | QDir::Readable, QDir::Name);
            for (const QString& n : nomes) lerArquivo(dir.filePath(n));
        } else if (fi.isFile()) {
            lerArquivo(p);
        }
    }
    return out;
}

namespace {

struct Estado
{
    HttpCurl* self = nullptr;
    const std::vector<openssl::X509Ptr>* raizes = nullptr;
    HttpCurlResposta* resp = nullptr;
};

size_t escreverCorpo(char* ptr, size_t size, size_t nmemb, void* userdata)
{
    auto* e = static_cast<Estado*>(userdata);
    e->resp->body.append(ptr, qsizetype(size * nmemb));
    return size * nmemb;
}

size_t escreverCabecalho(char* ptr, size_t size, size_t nmemb, void* userdata)
{
    auto* e = static_cast<Estado*>(userdata);
    QByteArray linha(ptr, qsizetype(size * nmemb));
    while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
    if (linha.startsWith("HTTP/")) e->resp->headers.clear(); // a new response (after 100 Continue, proxy CONNECT)
    else if (!linha.isEmpty()) e->resp->headers << QString::fromLatin1(linha);
    return size * nmemb;
}

CURLcode prepararSslCtx(CURL*, void* sslctx, void* userdata)
{
    auto* e = static_cast<Estado*>(userdata);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
    for (const auto& c : *e->raizes) X509_STORE_add_cert(store, c.get()); // a duplicate is harmless
    ERR_clear_error();
    return CURLE_OK;
}

long versaoCurl(VersaoTls v, bool max)
{
    switch (v) {
    case VersaoTls::Tls1_0: return max ? long(CURL_SSLVERSION_MAX_TLSv1_0) : long(CURL_SSLVERSION_TLSv1_0);
    case VersaoTls::Tls1_1: return max ? long(CURL_SSLVERSION_MAX_TLSv1_1) : long(CURL_SSLVERSION_TLSv1_1);
    case VersaoTls::Tls1_2: return max ? long(CURL_SSLVERSION_MAX_TLSv1_2) : long(CURL_SSLVERSION_TLSv1_2);
    case VersaoTls::Tls1_3: return max ? long(CURL_SSLVERSION_MAX_TLSv1_3) : long(CURL_SSLVERSION_TLSv1_3);
    case VersaoTls::Padrao: break;
    }
    return max ? long(CURL_SSLVERSION_MAX_DEFAULT) : long(CURL_SSLVERSION_DEFAULT);
}

int codigoInterno(CURLcode rc, long osErrno)
{
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return kErroInternoTimeOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kErroInternoHostNaoEncontrado;
    case CURLE_ABORTED_BY_CALLBACK: return kErroInternoAbortado;
    case CURLE_COULDNT_CONNECT:
        switch (osErrno) {
        case ETIMEDOUT: return kErroInternoTimeOut;
        case ENETUNREACH: return kErroInternoRedeInacessivel;
        case EHOSTUNREACH: return kErroInternoHostInacessivel;
        default: return kErroInternoConexaoRecusada;
        }
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return kErroInternoConexaoRedefinida;
    default: return kErroInternoBaseCurl + int(rc);
    }
}

bool nomeCabecalho(const QString& linha, const QString& nome)
{
    const int p = linha.indexOf(QLatin1Char(':'));
    return p > 0 && linha.left(p).trimmed().compare(nome, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList raizesConfiaveisPadrao()
{
    QStringList candidatos;
    const QByteArray env = qgetenv("FISC_ICP_BRASIL_ROOTS");
    if (!env.isEmpty()) candidatos << QString::fromLocal8Bit(env);
    if (QCoreApplication::instance())
        candidatos << QCoreApplication::applicationDirPath() + QStringLiteral("/icp-brasil");
#ifdef FISC_ICP_BRASIL_DIR
    candidatos << QStringLiteral(FISC_ICP_BRASIL_DIR);
#endif
    for (const QString& c : candidatos)
        if (QFileInfo::exists(c)) return {c};
    return {};
}

QStringList raizesConfiaveis()
{
    std::lock_guard lk(g_raizesMutex);
    if (!g_raizesDefinidas) {
        g_raizes = raizesConfiaveisPadrao();
        g_raizesDefinidas = true;
    }
    return g_raizes;
}

void definirRaizesConfiaveis(const QStringList& caminhos)
{
    std::lock_guard lk(g_raizesMutex);
    g_raizes = caminhos;
    g_raizesDefinidas = true;
}

HttpCurl::HttpCurl() { iniciarCurl(); }
HttpCurl::~HttpCurl() = default;

QStringList HttpCurl::montarCabecalhos(const HttpCurlRequisicao& req)
{
    QStringList h;
    const QUrl url(req.url);
    QString host = url.host();
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']'); // IPv6
    h << QStringLiteral("Host: ") + host; // without the port, as the engine always sent it
    if (!req.mimeType.isEmpty()) h << QStringLiteral("Content-Type: ") + req.mimeType;
    if (!req.soapAction.isEmpty()) h << QStringLiteral("SOAPAction: \"%1\"").arg(req.soapAction);
    for (const QString& linha : req.headers) {
        if (linha.trimmed().isEmpty()) continue;
        // One Host and, when the MIME type is set, one Content-Type.
        if (nomeCabecalho(linha, QStringLiteral("Host"))) continue;
        if (!req.mimeType.isEmpty() && nomeCabecalho(linha, QStringLiteral("Content-Type"))) continue;
        h << linha;
    }
    return h;
}

int HttpCurl::abrirSocket(void* self, int purpose, void* addr)
{
    auto* http = static_cast<HttpCurl*>(self);
    auto* a = static_cast<curl_sockaddr*>(addr);
    (void)purpose;
    const int fd = ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    std::lock_guard lk(http->m_mutex);
    if (http->m_abortar) {
        ::close(fd);
        return CURL_SOCKET_BAD;
    }
    http->m_sockets.insert(fd);
    return fd;
}

int HttpCurl::fecharSocket(void* self, int fd)
{
    auto* http = static_cast<HttpCurl*>(self);
    {
        std::lock_guard lk(http->m_mutex);
        http->m_sockets.erase(fd);
    }
    return ::close(fd);
}

int HttpCurl::progresso(void* self, long long, long long, long long, long long)
{
    return static_cast<HttpCurl*>(self)->m_abortar ? 1 : 0;
}

void HttpCurl::abortar()
{
    std::lock_guard lk(m_mutex);
    m_abortar = true;
    // Waking the blocked poll: the socket stays open (and is closed by libcurl), only shut down.
    for (int fd : m_sockets) ::shutdown(fd, SHUT_RDWR);
}

HttpCurlResposta HttpCurl::executar(const HttpCurlConfig& cfg, const HttpCurlRequisicao& req)
{
    HttpCurlResposta resp;
    const std::vector<openssl::X509Ptr> raizes = lerRaizes(cfg.raizesAdicionais);
    Estado estado{this, &raizes, &resp};

    CURL* curl = curl_easy_init();
    if (!curl) {
        resp.erroInterno = kErroInternoBaseCurl + int(CURLE_FAILED_INIT);
        resp.erroDescricao = QStringLiteral("Falha ao iniciar o cliente HTTP");
        return resp;
    }
    char erro[CURL_ERROR_SIZE] = {};
    const QByteArray url = req.url.toUtf8();
    const QByteArray method = req.method.toUpper().toLatin1();
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);

    // Body and method.
    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
        if (!req.body.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.constData());
        }
    }

    // Headers: exactly ours. libcurl's own Accept, Expect and form Content-Type are removed.
    curl_slist* lista = nullptr;
    std::vector<QByteArray> linhas;
    for (const QString& h : montarCabecalhos(req)) linhas.push_back(h.toUtf8());
    linhas.push_back("Accept:");
    linhas.push_back("Expect:");
    if (req.mimeType.isEmpty()) linhas.push_back("Content-Type:");
    for (const QByteArray& l : linhas) lista = curl_slist_append(lista, l.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lista);
    const QByteArray agente = cfg.userAgent.toUtf8();
    if (!agente.isEmpty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, agente.constData());

    // Proxy: only the configured one (never the environment's).
    QByteArray proxy, proxyUser = cfg.proxyUser.toUtf8(), proxyPass = cfg.proxyPass.toUtf8();
    if (!cfg.proxyHost.trimmed().isEmpty()) {
        proxy = cfg.proxyHost.trimmed().toUtf8();
        if (!cfg.proxyPort.trimmed().isEmpty()) proxy += ':' + cfg.proxyPort.trimmed().toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        if (!cfg.proxyUser.trimmed().isEmpty()) curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        if (!cfg.proxyPass.trimmed().isEmpty()) curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }

    // TLS: the server is always verified; the roots are the system bundle plus ours.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, versaoCurl(cfg.versaoMin, false) | versaoCurl(cfg.versaoMax, true));
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, prepararSslCtx);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &estado);
    const QByteArray senha = cfg.senhaPfx;
    if (!cfg.pfx.isEmpty()) {
        curl_blob blob{const_cast<char*>(cfg.pfx.constData()), size_t(cfg.pfx.size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &blob);
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(curl, CURLOPT_KEYPASSWD, senha.constData());
    }

    // Time-outs and abort.
    if (cfg.timeOutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(cfg.timeOutMs));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(cfg.timeOutMs));
    }
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, abrirSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, fecharSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, escreverCorpo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &estado);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, escreverCabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &estado);

    CURLcode rc = m_abortar ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
    const bool abortado = m_abortar.exchange(false);
    if (abortado && rc != CURLE_OK) rc = CURLE_ABORTED_BY_CALLBACK;

    long status = 0, osErrno = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
    resp.status = int(status);
    resp.ok = rc == CURLE_OK;
    if (!resp.ok) {
        resp.erroInterno = codigoInterno(rc, osErrno);
        resp.erroDescricao = rc == CURLE_ABORTED_BY_CALLBACK ? QStringLiteral("Requisição abortada")
                             : erro[0]                         ? QString::fromUtf8(erro).trimmed()
                                                               : QString::fromUtf8(curl_easy_strerror(rc));
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(lista);
    ERR_clear_error();
    return resp;
}

} // namespace fisc
