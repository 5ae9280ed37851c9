/*
 * Drives the NCM prediction query against a fake HTTPS service and checks the requests sent, the
 * code returned and the failure reported. A query has two steps: a POST that yields an event id,
 * then a GET of that event's stream. The failure value tells which step, or which part of the
 * answer, stopped it. Tests set up the fake first, build the client from its address and root,
 * call Consultar and then read what the fake recorded. The client serves one of two callers,
 * Produto or NFCe, which differ in User-Agent, error wording and how they read the stream.
 */
#include "common/integracao/ConsultaPredicaoNCM.h"

#include "simulacao/PredicaoNCMFalsa.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

using integracao::TChamadorPredicaoNCM;
using integracao::TConfigPredicaoNCM;
using integracao::TConsultaPredicaoNCM;
using integracao::TFalhaPredicaoNCM;
using testsupport::PredicaoNCMFalsa;

namespace {

// The fake's root goes into raizes because without it the TLS handshake fails and no request
// arrives. Tests that need other limits change the returned copy before building the client.
TConfigPredicaoNCM ConfigDe(const PredicaoNCMFalsa& s)
{
    TConfigPredicaoNCM c;
    c.base = s.base();
    c.raizes = {PredicaoNCMFalsa::raiz()};
    c.conexaoMs = 2000;
    c.respostaMs = 2000;
    return c;
}

} // namespace

// No caller is passed here, so this also fixes the default User-Agent, which differs from the one
// NFCe sends.
TEST(ConsultaPredicaoNCM, PrevisaoPelasDuasEtapas)
{
    PredicaoNCMFalsa s;
    s.programar("Cerveja Pilsen lata", PredicaoNCMFalsa::comLabel("22030000"));
    TConsultaPredicaoNCM c(ConfigDe(s));
    const auto r = c.Consultar(QStringLiteral("Cerveja Pilsen lata"));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.ncm, "22030000");
    EXPECT_TRUE(r.erro.isEmpty());

    const auto reqs = s.requisicoes();
    // The count must stop the test when wrong, since the lines below index both entries.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].path, "/gradio_api/call/PredictNCM");
    // Both sides are parsed before comparing, so spacing in the JSON body does not matter.
    EXPECT_EQ(nlohmann::json::parse(reqs[0].body), nlohmann::json::parse(R"({"data":["Cerveja Pilsen lata"]})"));
    EXPECT_EQ(reqs[0].header("Content-Type"), "application/json");
    EXPECT_EQ(reqs[0].header("Accept"), "application/json");
    EXPECT_EQ(reqs[0].header("User-Agent"), "NCM-API-Request");
    EXPECT_EQ(reqs[1].method, "GET");
    // The last path segment is the event id from the POST answer, which ties the second step to
    // the first.
    EXPECT_EQ(reqs[1].path, "/gradio_api/call/PredictNCM/ev1");
    EXPECT_EQ(reqs[1].header("Accept"), "text/event-stream");
}

TEST(ConsultaPredicaoNCM, TextoForaDoAsciiVaiEscapadoEChegaIgual)
{
    PredicaoNCMFalsa s;
    TConsultaPredicaoNCM c(ConfigDe(s), TChamadorPredicaoNCM::NFCe);
    ASSERT_TRUE(c.Consultar(QString::fromUtf8("Pão de queijo \"mineiro\"")).ok);
    const auto reqs = s.requisicoes();
    ASSERT_FALSE(reqs.empty());
    // The letter ã is C3 A3 in UTF-8, so finding C3 would mean it went out raw and not as a JSON
    // escape. The text the fake decodes below must still equal the original, quotes included.
    EXPECT_EQ(reqs[0].body.find("\xC3"), std::string::npos) << reqs[0].body; // no raw UTF-8 byte
    EXPECT_EQ(reqs[0].header("User-Agent"), "Corvelo");
    ASSERT_EQ(s.textos().size(), 1u);
    EXPECT_EQ(s.textos()[0], "Pão de queijo \"mineiro\"");
    // Normalizing is a separate step that trims the ends and drops accents. Consultar did not
    // apply it above: the fake received "Pão" with its accent.
    EXPECT_EQ(TConsultaPredicaoNCM::NormalizarTexto(QString::fromUtf8("  Pão Açúcar Órgão ")),
              QStringLiteral("Pao Acucar Orgao"));
}

// Every answer shape, read by each caller: the failure and its text.
TEST(ConsultaPredicaoNCM, FormasDaRespostaPorChamador)
{
    // Both bodies are longer than 200 characters (413 here, 311 for the next), so the expected
    // Produto messages prove the cut at 200.
    const std::string longo = "<html>" + std::string(400, 'x') + "</html>";
    const std::string semEvento = R"({"hash":")" + std::string(300, 'h') + R"("})";
    struct Caso
    {
        const char* nome;
        PredicaoNCMFalsa::Resposta resposta;
        // Kept per caller because the same stream can fail for one and succeed for the other.
        TFalhaPredicaoNCM produto, nfce;
        QString erroProduto, erroNfce;
        // Also compared when just one caller succeeds: the row with data before completion expects
        // 11111111 from NFCe while Produto fails.
        const char* ncm = ""; // expected when both succeed
    };
    auto fluxo = [](const char* f) { return PredicaoNCMFalsa::comFluxo(f); };
    // Sets only the POST half of the answer, since these rows must end before the GET.
    auto post = [](int status, std::string corpo) {
        PredicaoNCMFalsa::Resposta r;
        r.statusPost = status;
        r.corpoPost = std::move(corpo);
        return r;
    };
    using F = TFalhaPredicaoNCM;
    // Produto uses this one text for an empty array, a non-object element and a missing or blank
    // label; only the failure value tells them apart. NFCe has its own text for each failure.
    const QString semCodigo = QStringLiteral("API NCM retornou resposta sem codigo NCM utilizavel.");
    // Produto wants a complete event and takes the data line after it; NFCe takes the first data
    // line of whichever event. So for "event: error, data: null" Produto reports SemCompletude,
    // while NFCe reads the null and reports RetornoInvalido. With no data line at all, Produto
    // still reports SemCompletude and NFCe reports SemData.
    const std::vector<Caso> casos = {
        {"label com brancos", PredicaoNCMFalsa::comLabel(" 22030000 "), F::Nenhuma, F::Nenhuma, {}, {}, "22030000"},
        {"primeira linha data e o que vale",
         fluxo("event: complete\ndata: [{\"label\":\"19053100\"}]\ndata: lixo\n\n"),
         F::Nenhuma,
         F::Nenhuma,
         {},
         {},
         "19053100"},
        {"data sem espaco e CRLF",
         fluxo("event: complete\r\ndata:[{\"label\":\"04061010\"}]\r\n\r\n"),
         F::Nenhuma,
         F::Nenhuma,
         {},
         {},
         "04061010"},
        {"sem event_id", post(200, semEvento), F::SemEventId, F::SemEventId,
         QStringLiteral("API NCM nao retornou event_id (resposta truncada: ") +
             QString::fromStdString(semEvento.substr(0, 200)) + ")",
         QString::fromUtf8("API não retornou Event ID.")},
        {"event_id vazio", post(200, R"({"event_id":"  "})"), F::SemEventId, F::SemEventId,
         QStringLiteral(R"(API NCM nao retornou event_id (resposta truncada: {"event_id":"  "}))"),
         QString::fromUtf8("API não retornou Event ID.")},
        {"resposta nao JSON", post(200, longo), F::JsonInvalido, F::JsonInvalido,
         QStringLiteral("API NCM nao retornou event_id (resposta truncada: ") +
             QString::fromStdString(longo.substr(0, 200)) + ")",
         QString::fromUtf8("JSON inválido retornado pela API.")},
        {"POST recusado", post(503, "{}"), F::Post, F::Post,
         QStringLiteral("Falha no POST API NCM: HTTP 503 Service Unavailable"),
         QString::fromUtf8("Falha no envio à API de NCM: HTTP 503 Service Unavailable")},
        {"evento de erro sem completude", fluxo("event: error\ndata: null\n\n"), F::SemCompletude, F::RetornoInvalido,
         QStringLiteral("API NCM nao retornou evento de completude (timeout ou erro)."),
         QString::fromUtf8("JSON retorno inválido.")},
        {"data antes da completude",
         fluxo("event: generating\ndata: [{\"label\":\"11111111\"}]\n\nevent: complete\n\n"),
         F::SemData,
         F::Nenhuma,
         QStringLiteral("API NCM retornou completude sem campo data."),
         {},
         "11111111"},
        {"sem linha data", fluxo("event: heartbeat\n\n"), F::SemCompletude, F::SemData,
         QStringLiteral("API NCM nao retornou evento de completude (timeout ou erro)."),
         QString::fromUtf8("Resposta SSE inválida.")},
        {"array vazio", fluxo("event: complete\ndata: []\n\n"), F::ArrayVazio, F::ArrayVazio, semCodigo,
         QStringLiteral("Nenhum NCM encontrado.")},
        {"elemento nao objeto", fluxo("event: complete\ndata: [\"22030000\"]\n\n"), F::ObjetoInvalido,
         F::ObjetoInvalido, semCodigo, QString::fromUtf8("Objeto NCM inválido.")},
        {"sem label", fluxo("event: complete\ndata: [{\"confidences\":[]}]\n\n"), F::LabelVazio, F::LabelVazio,
         semCodigo, QStringLiteral("NCM vazio.")},
        {"label em branco", PredicaoNCMFalsa::comLabel("   "), F::LabelVazio, F::LabelVazio, semCodigo,
         QStringLiteral("NCM vazio.")},
        {"label de 7 digitos", PredicaoNCMFalsa::comLabel("2203000"), F::LabelInvalido, F::LabelInvalido,
         QStringLiteral("API NCM retornou codigo NCM invalido: 2203000"),
         QString::fromUtf8("NCM inválido retornado pela API: 2203000")},
        {"label com pontos", PredicaoNCMFalsa::comLabel("2203.00.00"), F::LabelInvalido, F::LabelInvalido,
         QStringLiteral("API NCM retornou codigo NCM invalido: 2203.00.00"),
         QString::fromUtf8("NCM inválido retornado pela API: 2203.00.00")},
        {"GET recusado",
         [] {
             PredicaoNCMFalsa::Resposta r;
             // The POST status keeps its default, so the query gets past the first step and fails
             // on the second.
             r.statusGet = 500;
             return r;
         }(),
         F::Get, F::Get, QStringLiteral("Falha no GET event API NCM: HTTP 500 Internal Server Error"),
         QString::fromUtf8("Falha na leitura do retorno da API de NCM: HTTP 500 Internal Server Error")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new fake for each row keeps one row's answer from leaking into the next; both callers
        // of the row share it.
        PredicaoNCMFalsa s;
        s.programarPadrao(caso.resposta);
        for (auto [chamador, falha, erro] : {std::tuple{TChamadorPredicaoNCM::Produto, caso.produto, caso.erroProduto},
                                             std::tuple{TChamadorPredicaoNCM::NFCe, caso.nfce, caso.erroNfce}}) {
            TConsultaPredicaoNCM c(ConfigDe(s), chamador);
            const auto r = c.Consultar(QStringLiteral("Produto"));
            EXPECT_EQ(r.falha, falha) << r.erro.toStdString();
            EXPECT_EQ(r.ok, falha == F::Nenhuma);
            if (r.ok) {
                EXPECT_EQ(r.ncm, QString::fromLatin1(caso.ncm));
            } else {
                EXPECT_EQ(r.erro, erro);
                // A rejected label, such as 2203000, may appear in the error text but never in
                // ncm.
                EXPECT_TRUE(r.ncm.isEmpty());
            }
        }
    }
}

// Nothing is asked without a text or an https address; the error names the setting.
TEST(ConsultaPredicaoNCM, SemTextoOuSemEnderecoNadaEPedido)
{
    // One fake serves all the rows, so the single check after the loop covers every one of them.
    PredicaoNCMFalsa s;
    struct Caso
    {
        QString base, texto;
        TFalhaPredicaoNCM falha;
        QString erro;
    };
    // Same host and port as the working address, so the scheme alone causes the refusal.
    const QString http = s.base().replace(QStringLiteral("https:"), QStringLiteral("http:"));
    const std::vector<Caso> casos = {
        {s.base(), QStringLiteral("  \t "), TFalhaPredicaoNCM::TextoVazio,
         QStringLiteral("Texto vazio: nada a consultar.")},
        {QStringLiteral("  "), QStringLiteral("Parafuso"), TFalhaPredicaoNCM::SemEndereco,
         QString::fromUtf8("Endereço do serviço de predição de NCM não configurado (CONFIG.URL_PREDICAO_NCM).")},
        {http, QStringLiteral("Parafuso"), TFalhaPredicaoNCM::EnderecoInvalido,
         QString::fromUtf8(
             "Endereço do serviço de predição de NCM inválido (CONFIG.URL_PREDICAO_NCM): use um endereço https.")},
        {QStringLiteral("ftp://127.0.0.1/"), QStringLiteral("Parafuso"), TFalhaPredicaoNCM::EnderecoInvalido, {}},
    };
    for (const Caso& caso : casos) {
        auto cfg = ConfigDe(s);
        cfg.base = caso.base;
        TConsultaPredicaoNCM c(cfg);
        const auto r = c.Consultar(caso.texto);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.falha, caso.falha);
        // The ftp row leaves its text empty, so only its failure value is checked.
        if (!caso.erro.isEmpty()) EXPECT_EQ(r.erro, caso.erro);
    }
    EXPECT_TRUE(s.requisicoes().empty());
}

TEST(ConsultaPredicaoNCM, CertificadoNaoConfiavelFalhaAntesDeQualquerCorpo)
{
    PredicaoNCMFalsa s;
    auto cfg = ConfigDe(s);
    // The handshake breaks before any HTTP is sent. It counts as a Post failure because the POST
    // is what opens the connection.
    cfg.raizes.clear(); // the test CA is not trusted
    TConsultaPredicaoNCM c(cfg, TChamadorPredicaoNCM::NFCe);
    const auto r = c.Consultar(QStringLiteral("Parafuso"));
    EXPECT_EQ(r.falha, TFalhaPredicaoNCM::Post);
    // Only the prefix is fixed; the rest of the message describes the TLS error.
    EXPECT_TRUE(r.erro.startsWith(QString::fromUtf8("Falha no envio à API de NCM: "))) << r.erro.toStdString();
    EXPECT_TRUE(s.requisicoes().empty());
    EXPECT_TRUE(s.textos().empty());
}

TEST(ConsultaPredicaoNCM, RespostaParadaTerminaNoTempoLimite)
{
    PredicaoNCMFalsa s;
    // The fake accepts the request but holds the answer, so the 300 ms response limit has to end
    // the query, not the connection limit.
    s.travar();
    auto cfg = ConfigDe(s);
    cfg.conexaoMs = 1000;
    cfg.respostaMs = 300;
    TConsultaPredicaoNCM c(cfg);
    QElapsedTimer t;
    t.start();
    const auto r = c.Consultar(QStringLiteral("Parafuso"));
    EXPECT_EQ(r.falha, TFalhaPredicaoNCM::Post);
    EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Falha no POST API NCM: "))) << r.erro.toStdString();
    EXPECT_LT(t.elapsed(), 10000); // ended by the time-out, not by the server
    s.liberar();
}

TEST(ConsultaPredicaoNCM, AbortarDeOutraLinhaEncerraAConsulta)
{
    PredicaoNCMFalsa s;
    s.travar();
    auto cfg = ConfigDe(s);
    // A minute for each limit keeps a time-out from ending the query before Abortar does.
    cfg.conexaoMs = 60000;
    cfg.respostaMs = 60000;
    TConsultaPredicaoNCM c(cfg);
    // Waits until the fake has recorded the POST, so that Abortar hits a request in flight and not
    // one yet to start.
    std::thread espera([&] {
        while (s.requisicoes().empty()) std::this_thread::yield();
        c.Abortar();
    });
    const auto r = c.Consultar(QStringLiteral("Parafuso"));
    // The thread uses s and c by reference and must end before they go; destroying a joinable
    // std::thread would also terminate the process.
    espera.join();
    EXPECT_EQ(r.falha, TFalhaPredicaoNCM::Post);
    // Once aborted, the object asks nothing more.
    s.liberar();
    // The fake is free to answer by now, so this failure comes from the abort that persists in the
    // object. The one recorded text belongs to the first query.
    EXPECT_EQ(c.Consultar(QStringLiteral("Parafuso")).falha, TFalhaPredicaoNCM::Post);
    EXPECT_EQ(s.textos().size(), 1u);
}
