/*
 * Plays several product look-up services on one HTTPS server, with a route for each. The handlers
 * pass their map of programmed answers and a key to atender, which records the request, looks the
 * key up, waits while the server is held and then writes the answer or a 404. The programar
 * methods fill those maps from the test's thread while handler threads read them, so both sides go
 * through m_mutex. The addresses contain the port the server got, so they are asked for after
 * construction.
 */
#include "simulacao/ProdutosWebFalso.h"

#include "simulacao/TestPki.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace testsupport {

ProdutosWebFalso::ProdutosWebFalso(int porta) : m_srv(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile)
{
    auto& s = m_srv.srv();
    s.Get(R"(/api/gtins/([^/]+)\.json)", [this](const httplib::Request& req, httplib::Response& res) {
        std::string token;
        {
            std::lock_guard lk(m_mutex);
            // Copied out under the lock, since atender takes the same mutex below. An empty token
            // turns the check off.
            token = m_token;
        }
        if (!token.empty() && req.get_header_value("X-Cosmos-Token") != token) {
            // The refusal goes through atender as well, as a one-entry map under the empty key, so
            // it is recorded and held like a normal answer.
            atender(req, res, {{"", Resposta{401, R"({"message":"Token invalido"})", "application/json", {}}}}, "");
            return;
        }
        // The map is handed over by reference without the lock; atender does the look-up under
        // m_mutex.
        atender(req, res, m_gtins, req.matches[1]);
    });
    s.Get(R"(/site/produtos/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        // Called for the record and the stall. The empty map makes it write a 404, which the next
        // two lines replace.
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
            // The page is a single answer and not a map, so a copy of it goes into a temporary map
            // under the empty key to take the common path.
            r = m_pesquisa;
        }
        atender(req, res, {{"", r}}, "");
    });
    m_srv.start(porta);
}

void ProdutosWebFalso::exigirToken(const std::string& token)
{
    std::lock_guard lk(m_mutex);
    m_token = token;
}

void ProdutosWebFalso::programarDemonstracao()
{
    // Draws a coloured block on white and returns it as JPEG bytes. The margins are a quarter of
    // the width and a sixth of the height: at 300 x 300 the block covers x 75 to 224 and y 50 to
    // 249.
    const auto foto = [](QColor cor, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int y = h / 6; y < h - h / 6; ++y)
            for (int x = w / 4; x < w - w / 4; ++x) img.setPixelColor(x, y, cor);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG", 90);
        return b.toStdString();
    };
    // Drops the eight characters of the scheme, because the answers below write it themselves or
    // leave it out.
    const std::string host = base().mid(8).toStdString(); // "127.0.0.1:<port>"
    programarGTIN("7894900011517",
                  {200,
                   R"({"gtin":7894900011517,"description":"REFRIGERANTE COLA PET 2L","ncm":{"code":"22021000",)"
                   R"("description":"Aguas minerais e gaseificadas adicionadas de acucar"},"cest":{"code":"0300700"},)"
                   R"("net_weight":2000,"avg_price":9.99,"max_price":11.49,"thumbnail":"//)" +
                       host + R"(/img/7894900011517.jpg"})",
                   "application/json",
                   {}});
    programarImagem("7894900011517.jpg", {200, foto(QColor(200, 20, 20), 300, 300), "image/jpeg", {}});
    programarGTIN("7891000053508",
                  {200,
                   R"({"gtin":7891000053508,"description":"ACHOCOLATADO EM PO 400G","ncm":{"code":"18069000"},)"
                   R"("net_weight":400,"price":8.49,"gtin_picture":"https://)" +
                       host + R"(/img/7891000053508.jpg"})",
                   "application/json",
                   {}});
    // The image host refuses it; the proxy has it.
    programarImagem("7891000053508.jpg", {403, "Forbidden", "text/plain", {}});
    // The key must equal the decoded url parameter of the request: host, port and path, with no
    // scheme.
    programarProxy(host + "/img/7891000053508.jpg", {200, foto(QColor(110, 60, 20), 500, 500), "image/jpeg", {}});
    // Without an NCM: the form asks the classifier.
    programarGTIN("7896004000015", {200, R"({"gtin":7896004000015,"description":"ARROZ BRANCO TIPO 1 5KG",)"
                                         R"("net_weight":5000,"avg_price":27.9})",
                                    "application/json", {}});
    programarImagemCosmos("7896004000015", {200, foto(QColor(230, 230, 200), 300, 300), "image/jpeg", {}});
    for (const char* n : {"busca1.jpg", "busca2.jpg", "busca3.jpg"})
        programarImagem(n, {200, foto(QColor(20, 90, 200), 300, 200), "image/jpeg", {}});
    std::string pagina = "<html><body><img src=\"/logo.gif\">";
    for (const char* n : {"busca1.jpg", "busca2.jpg", "busca3.jpg"})
        pagina += "<img src=\"https://" + host + "/img/" + n + "\">";
    programarPesquisa({200, pagina + "</body></html>", "text/html; charset=utf-8", {}});
}

ProdutosWebFalso::~ProdutosWebFalso()
{
    // Wakes the handlers held in esperar, so that m_srv, destroyed first as the last member, can
    // stop.
    liberar();
}

void ProdutosWebFalso::atender(const httplib::Request& req, httplib::Response& res,
                               const std::map<std::string, Resposta>& mapa, const std::string& chave, bool html404)
{
    m_srv.registrar(req);
    Pedido p;
    p.path = req.path;
    // A parameter sent twice keeps its last value, since the map holds one value for a name.
    for (const auto& [k, v] : req.params) p.query[k] = v;
    p.token = req.get_header_value("X-Cosmos-Token");
    p.agente = req.get_header_value("User-Agent");
    p.referer = req.get_header_value("Referer");
    Resposta r;
    bool achou = false;
    {
        std::lock_guard lk(m_mutex);
        // Recorded before the stall, so pedidos() shows a request that is still held. The answer
        // is copied in the same lock: programming another one meanwhile does not change what this
        // request gets.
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
    // Counts the paths that begin with the prefix: rfind from position 0 can match at the start
    // alone. An empty prefix counts every request.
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
