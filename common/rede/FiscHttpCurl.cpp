#include "common/rede/FiscHttpCurl.h"
#include "common/cripto/FiscOpenSSL.h"
#include "common/rede/CurlDinamica.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>

#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace fisc {
namespace {

std::mutex g_raizesMutex;
bool g_raizesDefinidas = false;
QStringList g_raizes;

std::once_flag g_opensslOnce;

// The legacy provider must be loaded before an old PKCS#12 client certificate is read.
void iniciarOpenSSL()
{
    std::call_once(g_opensslOnce, [] { openssl::inicializar(); });
}

} // namespace

std::vector<openssl::X509Ptr> lerRaizes(const QStringList& caminhos)
{
    std::vector<openssl::X509Ptr> out;
    for (const QByteArray& der : lerRaizesDer(caminhos))
        if (auto c = openssl::lerCertificadoDer(der)) out.push_back(std::move(c));
    return out;
}

namespace {

struct Estado
{
    HttpCurlResposta* resp = nullptr;
    qint64 limite = 0;
    bool excedeu = false;
};

size_t escreverCorpo(char* ptr, size_t size, size_t nmemb, void* userdata)
{
    auto* e = static_cast<Estado*>(userdata);
    const qint64 n = qint64(size * nmemb);
    if (e->limite > 0 && qint64(e->resp->body.size()) + n > e->limite) {
        // Returning less than given ends the transfer with CURLE_WRITE_ERROR.
        e->excedeu = true;
        return 0;
    }
    e->resp->body.append(ptr, qsizetype(n));
    return size * nmemb;
}

size_t escreverCabecalho(char* ptr, size_t size, size_t nmemb, void* userdata)
{
    auto* e = static_cast<Estado*>(userdata);
    QByteArray linha(ptr, qsizetype(size * nmemb));
    while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
    if (linha.startsWith("HTTP/")) { // a new response (after 100 Continue, proxy CONNECT)
        e->resp->headers.clear();
        const QList<QByteArray> partes = linha.split(' ');
        e->resp->razao = QString::fromLatin1(partes.mid(2).join(' ')).trimmed();
    } else if (!linha.isEmpty())
        e->resp->headers << QString::fromLatin1(linha);
    return size * nmemb;
}

// What a connection depends on (proxy, roots, client certificate, TLS versions), as a digest: a
// kept connection serves only requests of the same key.
QByteArray chaveConexao(const CurlPolitica& p)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    const auto campo = [&h](const QByteArray& v) {
        h.addData(QByteArray::number(v.size()) + ':');
        h.addData(v);
    };
    for (const QString& r : p.raizes) campo(r.toUtf8());
    campo("|");
    campo(p.proxyHost.toUtf8());
    campo(p.proxyPort.toUtf8());
    campo(p.proxyUser.toUtf8());
    campo(p.proxyPass.toUtf8());
    campo(p.pfx);
    campo(p.senhaPfx);
    campo(QByteArray::number(int(p.versaoMin)) + ',' + QByteArray::number(int(p.versaoMax)));
    return h.result();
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

HttpCurl::HttpCurl() = default;
HttpCurl::~HttpCurl()
{
    // The kept handle closes its connection through fecharSocket, which needs the members below.
    m_mantido.reset();
}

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
    iniciarOpenSSL(); // at the first transfer, not when a client is made (many are, at a program's start)
    HttpCurlResposta resp;
    Estado estado{&resp, cfg.tamanhoMaximoResposta};

    CurlPolitica politica;
    politica.raizes = cfg.raizesAdicionais;
    politica.proxyHost = cfg.proxyHost;
    politica.proxyPort = cfg.proxyPort;
    politica.proxyUser = cfg.proxyUser;
    politica.proxyPass = cfg.proxyPass;
    politica.pfx = cfg.pfx;
    politica.senhaPfx = cfg.senhaPfx;
    politica.versaoMin = cfg.versaoMin;
    politica.versaoMax = cfg.versaoMax;
    politica.timeOutMs = cfg.timeOutMs;
    politica.conexaoMs = cfg.conexaoMs;

    // The kept handle when asked for and free, set back to its defaults (its connection stays);
    // otherwise a handle of this request alone. A request without keeping closes the kept one.
    std::unique_lock execucao(m_execucao, std::defer_lock);
    std::unique_ptr<CurlHandle> avulso;
    CurlHandle* h = nullptr;
    if (cfg.manterConexao && execucao.try_lock()) {
        const QByteArray chave = chaveConexao(politica);
        if (m_mantido && chave == m_chaveMantido) {
            m_mantido->reiniciar();
        } else {
            m_mantido.reset();
            m_mantido = std::make_unique<CurlHandle>();
            m_chaveMantido = chave;
        }
        h = m_mantido.get();
    } else {
        if (!cfg.manterConexao && execucao.try_lock()) {
            m_mantido.reset();
            execucao.unlock();
        }
        avulso = std::make_unique<CurlHandle>();
        h = avulso.get();
    }
    CurlHandle& handle = *h;
    CURL* curl = handle.get();
    if (!curl) {
        resp.erroInterno = kErroInternoBaseCurl + int(CURLE_FAILED_INIT);
        resp.erroDescricao =
            QStringLiteral("Falha ao iniciar o cliente HTTP: ") + handle.descricaoErro(int(CURLE_FAILED_INIT));
        if (h == m_mantido.get()) m_mantido.reset();
        return resp;
    }
    handle.aplicar(politica);

    const QByteArray url = req.url.toUtf8();
    const QByteArray method = req.method.toUpper().toLatin1();
    curl::easy_setopt(curl, CURLOPT_URL, url.constData());
    curl::easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl::easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl::easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);

    // Body and method.
    if (method == "GET") {
        curl::easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "POST") {
        curl::easy_setopt(curl, CURLOPT_POST, 1L);
        curl::easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
        curl::easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.constData());
    } else {
        curl::easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
        if (!req.body.isEmpty()) {
            curl::easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
            curl::easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.constData());
        }
    }

    // Headers: exactly ours. libcurl's own Accept, Expect and form Content-Type are removed.
    QList<QByteArray> linhas;
    for (const QString& h : montarCabecalhos(req)) linhas << h.toUtf8();
    linhas << "Accept:"
           << "Expect:";
    if (req.mimeType.isEmpty()) linhas << "Content-Type:";
    curl::easy_setopt(curl, CURLOPT_HTTPHEADER, handle.lista(linhas));
    const QByteArray agente = cfg.userAgent.toUtf8();
    if (!agente.isEmpty()) curl::easy_setopt(curl, CURLOPT_USERAGENT, agente.constData());

    // Abort from another thread: the progress callback and the sockets we know of.
    curl::easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl::easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progresso);
    curl::easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl::easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, abrirSocket);
    curl::easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    curl::easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, fecharSocket);
    curl::easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);

    curl::easy_setopt(curl, CURLOPT_WRITEFUNCTION, escreverCorpo);
    curl::easy_setopt(curl, CURLOPT_WRITEDATA, &estado);
    curl::easy_setopt(curl, CURLOPT_HEADERFUNCTION, escreverCabecalho);
    curl::easy_setopt(curl, CURLOPT_HEADERDATA, &estado);

    int rc = m_abortar ? int(CURLE_ABORTED_BY_CALLBACK) : handle.executar();
    const bool abortado = m_abortar.exchange(false);
    if (abortado && rc != CURLE_OK) rc = CURLE_ABORTED_BY_CALLBACK;

    long status = 0;
    curl::easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    resp.status = int(status);
    resp.ok = rc == CURLE_OK;
    if (!resp.ok) {
        resp.erroInterno = CurlHandle::codigoInterno(rc, handle.errnoDoSistema());
        resp.erroDescricao =
            rc == CURLE_ABORTED_BY_CALLBACK ? QStringLiteral("Requisição abortada") : handle.descricaoErro(rc);
    }
    if (estado.excedeu) {
        resp.ok = false;
        resp.body.clear();
        resp.erroInterno = kErroInternoBaseCurl + int(CURLE_WRITE_ERROR);
        resp.erroDescricao = QStringLiteral("Resposta acima do limite de %1 bytes").arg(cfg.tamanhoMaximoResposta);
    }
    // After a failure (cut short, aborted, timed out) nothing of that connection serves the next
    // request: it opens a new one.
    if (!resp.ok && h == m_mantido.get()) m_mantido.reset();
    return resp;
}

} // namespace fisc
