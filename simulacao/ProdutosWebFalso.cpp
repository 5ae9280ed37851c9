#include "simulacao/ProdutosWebFalso.h"

#include "simulacao/TestPki.h"

#include <QBuffer>
#include <QImage>

namespace testsupport {

ProdutosWebFalso::ProdutosWebFalso() : m_srv(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile)
{
    auto& s = m_srv.srv();
    s.Get(R"(/api/gtins/([^/]+)\.json)", [this](const httplib::Request& req, httplib::Response& res) {
        atender(req, res, m_gtins, req.matches[1]);
    });
    s.Get(R"(/site/produtos/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        atender(req, res, {}, {});
        res.status = 200;
        res.set_content("<html><body>produto</body></html>", "text/html");
    });
    s.Get(R"(/img/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        atender(req, res, m_imagens, req.matches[1]);
    });
    s.Get("/proxy", [this](const httplib::Request& req, httplib::Response& res) {
        atender(req, res, m_proxy, req.get_param_value("url"));
    });
    s.Get(R"(/cosmosimg/products/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        atender(req, res, m_cosmosImg, req.matches[1], true);
    });
    s.Get("/busca/search", [this](const httplib::Request& req, httplib::Response& res) {
        Resposta r;
        {
            std::lock_guard lk(m_mutex);
            r = m_pesquisa;
        }
        atender(req, res, {{"", r}}, "");
    });
    m_srv.start();
}

ProdutosWebFalso::~ProdutosWebFalso()
{
    liberar();
}

void ProdutosWebFalso::atender(const httplib::Request& req, httplib::Response& res,
                               const std::map<std::string, Resposta>& mapa, const std::string& chave, bool html404)
{
    m_srv.registrar(req);
    Pedido p;
    p.path = req.path;
    for (const auto& [k, v] : req.params) p.query[k] = v;
    p.token = req.get_header_value("X-Cosmos-Token");
    p.agente = req.get_header_value("User-Agent");
    p.referer = req.get_header_value("Referer");
    Resposta r;
    bool achou = false;
    {
        std::lock_guard lk(m_mutex);
        m_pedidos.push_back(p);
        const auto it = mapa.find(chave);
        if (it != mapa.end()) {
            r = it->second;
            achou = true;
        }
    }
    esperar();
    if (!achou) {
        res.status = 404;
        if (html404)
            res.set_content("<html><body>404 Not Found</body></html>", "text/html");
        else
            res.set_content("{\"message\":\"not found\"}", "application/json");
        return;
    }
    res.status = r.status;
    if (!r.location.empty()) res.set_header("Location", r.location);
    res.set_content(r.corpo, r.tipo);
}

void ProdutosWebFalso::esperar()
{
    std::unique_lock lk(m_mutex);
    m_cv.wait(lk, [this] { return !m_travado; });
}

void ProdutosWebFalso::travar()
{
    std::lock_guard lk(m_mutex);
    m_travado = true;
}

void ProdutosWebFalso::liberar()
{
    {
        std::lock_guard lk(m_mutex);
        m_travado = false;
    }
    m_cv.notify_all();
}

void ProdutosWebFalso::programarGTIN(const std::string& gtin, Resposta r)
{
    std::lock_guard lk(m_mutex);
    m_gtins[gtin] = std::move(r);
}

void ProdutosWebFalso::programarImagem(const std::string& nome, Resposta r)
{
    std::lock_guard lk(m_mutex);
    m_imagens[nome] = std::move(r);
}

void ProdutosWebFalso::programarProxy(const std::string& url, Resposta r)
{
    std::lock_guard lk(m_mutex);
    m_proxy[url] = std::move(r);
}

void ProdutosWebFalso::programarImagemCosmos(const std::string& codigo, Resposta r)
{
    std::lock_guard lk(m_mutex);
    m_cosmosImg[codigo] = std::move(r);
}

void ProdutosWebFalso::programarPesquisa(Resposta r)
{
    std::lock_guard lk(m_mutex);
    m_pesquisa = std::move(r);
}

QString ProdutosWebFalso::base() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_srv.port());
}

QString ProdutosWebFalso::urlImagem(const std::string& nome) const
{
    return base() + QStringLiteral("/img/") + QString::fromStdString(nome);
}

QString ProdutosWebFalso::raiz()
{
    return TestPki::get().caFile;
}

std::vector<ProdutosWebFalso::Pedido> ProdutosWebFalso::pedidos() const
{
    std::lock_guard lk(m_mutex);
    return m_pedidos;
}

size_t ProdutosWebFalso::contar(const std::string& prefixo) const
{
    std::lock_guard lk(m_mutex);
    size_t n = 0;
    for (const Pedido& p : m_pedidos)
        if (p.path.rfind(prefixo, 0) == 0) ++n;
    return n;
}

std::string ProdutosWebFalso::imagem(const char* formato, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, formato);
    return b.toStdString();
}

} // namespace testsupport
