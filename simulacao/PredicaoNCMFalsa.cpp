/*
 * Serves a two-step prediction exchange over HTTPS from programmed answers. The POST files the
 * received text under a new event id; the GET finds that text again by its id and answers with an
 * event stream. Both steps look the answer up by text when they reply, so one programmed between
 * them shapes the GET. The maps, the counter and the stall flag are shared by the handler threads
 * and the test under m_mutex, and m_cv wakes the requests that travar holds.
 */
#include "simulacao/PredicaoNCMFalsa.h"

#include "simulacao/TestPki.h"

#include <nlohmann/json.hpp>

namespace testsupport {

PredicaoNCMFalsa::PredicaoNCMFalsa(int porta) : m_srv(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile)
{
    auto& s = m_srv.srv();
    s.Post("/gradio_api/call/PredictNCM", [this](const httplib::Request& req, httplib::Response& res) {
        m_srv.registrar(req);
        std::string texto;
        // Parsed without exceptions: a malformed body gives a discarded value, which is no object,
        // so texto stays empty and the request still gets an event id.
        const nlohmann::json j = nlohmann::json::parse(req.body, nullptr, false);
        if (j.is_object() && j.contains("data") && j["data"].is_array() && !j["data"].empty() &&
            j["data"][0].is_string())
            texto = j["data"][0].get<std::string>();
        std::string id;
        {
            // Filed before the stall below, so a test can see the text in textos() while its
            // answer is held. The ids run ev1, ev2 and so on.
            std::lock_guard lk(m_mutex);
            m_textos.push_back(texto);
            id = "ev" + std::to_string(++m_seq);
            m_eventos[id] = texto;
        }
        esperarSeTravado();
        const Resposta r = respostaDe(texto);
        res.status = r.statusPost;
        res.set_content(r.corpoPost.empty() ? nlohmann::json{{"event_id", id}}.dump() : r.corpoPost,
                        "application/json");
    });
    s.Get(R"(/gradio_api/call/PredictNCM/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        m_srv.registrar(req);
        esperarSeTravado();
        std::string texto;
        {
            std::lock_guard lk(m_mutex);
            const auto it = m_eventos.find(req.matches[1]);
            if (it == m_eventos.end()) {
                res.status = 404;
                res.set_content("{\"detail\":\"Not Found\"}", "application/json");
                return;
            }
            texto = it->second;
        }
        const Resposta r = respostaDe(texto);
        res.status = r.statusGet;
        // A programmed stream goes out as given. The default one ends in a blank line, which is
        // what closes a server-sent event.
        const std::string fluxo =
            !r.fluxo.empty()
                ? r.fluxo
                : "event: complete\ndata: " +
                      nlohmann::json::array(
                          {{{"label", r.label},
                            {"confidences", nlohmann::json::array({{{"label", r.label}, {"confidence", 0.93}}})}}})
                          .dump() +
                      "\n\n";
        res.set_content(fluxo, "text/event-stream");
    });
    m_srv.start(porta);
}

PredicaoNCMFalsa::~PredicaoNCMFalsa()
{
    // Handlers held in esperarSeTravado have to return before m_srv, destroyed first as the last
    // member, can stop.
    liberar();
}

void PredicaoNCMFalsa::programar(const std::string& texto, Resposta r)
{
    std::lock_guard lk(m_mutex);
    m_respostas[texto] = std::move(r);
}

void PredicaoNCMFalsa::programarPadrao(Resposta r)
{
    std::lock_guard lk(m_mutex);
    m_padrao = std::move(r);
}

PredicaoNCMFalsa::Resposta PredicaoNCMFalsa::comLabel(const std::string& label)
{
    Resposta r;
    r.label = label;
    return r;
}

PredicaoNCMFalsa::Resposta PredicaoNCMFalsa::comFluxo(const std::string& fluxo)
{
    Resposta r;
    r.fluxo = fluxo;
    return r;
}

PredicaoNCMFalsa::Resposta PredicaoNCMFalsa::respostaDe(const std::string& texto) const
{
    std::lock_guard lk(m_mutex);
    const auto it = m_respostas.find(texto);
    return it == m_respostas.end() ? m_padrao : it->second;
}

void PredicaoNCMFalsa::travar()
{
    std::lock_guard lk(m_mutex);
    m_travado = true;
}

void PredicaoNCMFalsa::liberar()
{
    {
        std::lock_guard lk(m_mutex);
        m_travado = false;
    }
    m_cv.notify_all();
}

void PredicaoNCMFalsa::esperarSeTravado()
{
    std::unique_lock lk(m_mutex);
    m_cv.wait(lk, [this] { return !m_travado; });
}

QString PredicaoNCMFalsa::base() const
{
    return m_srv.url(QString());
}

QString PredicaoNCMFalsa::raiz()
{
    return TestPki::get().caFile;
}

std::vector<std::string> PredicaoNCMFalsa::textos() const
{
    std::lock_guard lk(m_mutex);
    return m_textos;
}

} // namespace testsupport
