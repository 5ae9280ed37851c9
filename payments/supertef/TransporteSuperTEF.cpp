#include "payments/supertef/TransporteSuperTEF.h"

#include "common/base/LogOperacao.h"
#include "common/rede/FiscHttpCurl.h"
#include "payments/supertef/SuperTEF.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// The one worker thread of SuperTEF requests: tasks run there in order, one at a time. Made on
// first use, it lives until the program ends.
class TTrabalhadorSuperTEF
{
public:
    static TTrabalhadorSuperTEF& Unico()
    {
        static TTrabalhadorSuperTEF t;
        return t;
    }
    void Enfileirar(std::function<void()> tarefa)
    {
        {
            std::lock_guard lk(m_trava);
            m_fila.push_back(std::move(tarefa));
        }
        m_cv.notify_one();
    }

private:
    TTrabalhadorSuperTEF()
    {
        m_thread = std::thread([this] { Laco(); });
    }
    ~TTrabalhadorSuperTEF()
    {
        {
            std::lock_guard lk(m_trava);
            m_fim = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    void Laco()
    {
        for (;;) {
            std::function<void()> t;
            {
                std::unique_lock lk(m_trava);
                m_cv.wait(lk, [this] { return m_fim || !m_fila.empty(); });
                if (m_fila.empty()) return;
                t = std::move(m_fila.front());
                m_fila.pop_front();
            }
            t(); // a task keeps its own outcome and never raises
        }
    }

    std::mutex m_trava;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_fila;
    bool m_fim = false;
    std::thread m_thread;
};

// Whether the caller is the program's main thread with an application (a wait there keeps the
// windows painting).
bool NoLacoDoPrograma()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The resource named in a log line: the first segment after the base address, never a key or a
// query value.
QString Recurso(const QString& url)
{
    const QString caminho = QUrl(url).path();
    const QStringList partes = caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : {QStringLiteral("clientes"), QStringLiteral("pos"), QStringLiteral("pagamentos")})
        if (partes.contains(p)) return p;
    return QStringLiteral("?");
}

} // namespace

QString BaseSemBarra(const QString& base)
{
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/'))) b.chop(1);
    return b;
}

void ConferirEnderecoSuperTEF(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    const QString host = u.host().toLower();
    const bool local =
        host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") || host == QLatin1String("localhost");
    if (!u.isValid() || host.isEmpty() ||
        (esquema != QLatin1String("https") && !(esquema == QLatin1String("http") && local)))
        throw ESuperTEF(QStringLiteral("Endereço do SuperTEF recusado: use https em \"URL API TEF\" "
                                       "(Configuracoes > Empresa > aba Parametros > aba TEF)."));
}

TRespostaHttpSuperTEF EnviarSuperTEF(const TPedidoHttpSuperTEF& pedido)
{
    ConferirEnderecoSuperTEF(pedido.url);
    fisc::HttpCurlRequisicao req;
    req.method = pedido.metodo;
    req.url = pedido.url;
    req.headers << QStringLiteral("Authorization: Bearer ") + QString::fromUtf8(pedido.token)
                << QStringLiteral("Accept: application/json");
    if (pedido.comCorpo) {
        req.mimeType = QStringLiteral("application/json");
        req.body = pedido.corpo;
    }
    // A PUT or DELETE without a body says so, or the server waits for one.
    if (req.body.isEmpty() && pedido.metodo != QLatin1String("GET")) req.headers << QStringLiteral("Content-Length: 0");
    fisc::HttpCurlConfig cfg;
    cfg.conexaoMs = pedido.conexaoMs;
    cfg.timeOutMs = pedido.totalMs;
    cfg.raizesAdicionais = fisc::raizesConfiaveis();

    // The exchange on the worker; its result handed back under the lock.
    struct Estado
    {
        std::mutex trava;
        std::condition_variable cv;
        bool pronto = false;
        fisc::HttpCurlResposta r;
    };
    auto estado = std::make_shared<Estado>();
    QEventLoop laco;
    const bool esperarNoLaco = NoLacoDoPrograma();
    QEventLoop* alvo = esperarNoLaco ? &laco : nullptr;
    TTrabalhadorSuperTEF::Unico().Enfileirar([estado, cfg, req, alvo] {
        fisc::HttpCurl http;
        fisc::HttpCurlResposta r = http.executar(cfg, req);
        {
            // Under the lock: the caller, once it sees the result, may drop its loop at once.
            std::lock_guard lk(estado->trava);
            estado->r = std::move(r);
            estado->pronto = true;
            if (alvo) QMetaObject::invokeMethod(alvo, "quit", Qt::QueuedConnection);
        }
        estado->cv.notify_all();
    });
    if (esperarNoLaco) {
        for (;;) {
            {
                std::lock_guard lk(estado->trava);
                if (estado->pronto) break;
            }
            laco.exec(QEventLoop::ExcludeUserInputEvents);
        }
    } else {
        std::unique_lock lk(estado->trava);
        estado->cv.wait(lk, [&] { return estado->pronto; });
    }
    const fisc::HttpCurlResposta& r = estado->r;
    const QString linha = pedido.metodo + QLatin1Char(' ') + Recurso(pedido.url);
    if (!r.ok) {
        TLog::Aviso(QStringLiteral("SuperTEF"), linha + QStringLiteral(" sem resposta"),
                    QStringLiteral("Authorization: Bearer *** | ") + r.erroDescricao);
        throw ESuperTEF(QStringLiteral("Falha de comunicação com o SuperTEF: ") + r.erroDescricao);
    }
    TLog::Passo(QStringLiteral("SuperTEF"), linha + QStringLiteral(" HTTP ") + QString::number(r.status),
                QStringLiteral("Authorization: Bearer ***"));
    return TRespostaHttpSuperTEF{r.status, r.razao, r.body};
}

void TEsperaSuperTEF::Pausar(int ms)
{
    if (ms <= 0) return;
    if (!NoLacoDoPrograma()) {
        QThread::msleep(ulong(ms));
        return;
    }
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec(QEventLoop::ExcludeUserInputEvents);
}
