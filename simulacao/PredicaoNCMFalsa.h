#pragma once
// The outside NCM classifier as the tests meet it: an HTTPS server on 127.0.0.1 (TestPki's server
// certificate, no client certificate asked) that speaks the two-step exchange of
// common/integracao/ConsultaPredicaoNCM.h. POST /gradio_api/call/PredictNCM with {"data":["<text>"]}
// answers {"event_id":"<id>"}; GET /gradio_api/call/PredictNCM/<id> answers the event stream
//     event: complete
//     data: [{"label":"<label>","confidences":[...]}]
// The label comes from the text's programmed answer, else the default one. An answer may also be
// given whole (status and body of either step), or the server may stall (travar) until liberar().
#include "simulacao/TestHttpsServer.h"

#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class PredicaoNCMFalsa
{
public:
    struct Resposta
    {
        int statusPost = 200;
        std::string corpoPost; // empty: {"event_id":"<id>"}
        int statusGet = 200;
        std::string fluxo; // empty: the completion with `label`
        std::string label = "22030000";
    };

    // On `porta` (0: a free one).
    explicit PredicaoNCMFalsa(int porta = 0);
    ~PredicaoNCMFalsa();

    // The answer to a text (as received, exactly), and to every other text.
    void programar(const std::string& texto, Resposta r);
    void programarPadrao(Resposta r);
    // Shorthands: a completion whose first data line carries this label.
    static Resposta comLabel(const std::string& label);
    static Resposta comFluxo(const std::string& fluxo);

    // Every request blocks until liberar() (or the end of the server).
    void travar();
    void liberar();

    // The base address for CONFIG.URL_PREDICAO_NCM ("https://127.0.0.1:<port>").
    QString base() const;
    // The trusted root the client needs (the test CA).
    static QString raiz();

    // The texts of the POSTs, in order; every request as recorded.
    std::vector<std::string> textos() const;
    std::vector<TestHttpsServer::Requisicao> requisicoes() const { return m_srv.requisicoes(); }

private:
    Resposta respostaDe(const std::string& texto) const;
    void esperarSeTravado();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<std::string, Resposta> m_respostas;
    Resposta m_padrao;
    std::map<std::string, std::string> m_eventos; // event id -> text
    std::vector<std::string> m_textos;
    int m_seq = 0;
    bool m_travado = false;
    TestHttpsServer m_srv; // last: stopped before the members its handlers use go
};

} // namespace testsupport
