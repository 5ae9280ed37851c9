#pragma once
#include "simulacao/TestHttpsServer.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A local PSP for the PIX tests: the central bank's PIX API as its description (read at test
// time) lays it out, on TestHttpsServer at 127.0.0.1 with a client certificate of TestPki's CA
// required. Requests are checked against the described routes, scopes, parameters and bodies;
// a breach gets a 400 problem and is recorded (tests assert there is none). It serves the
// token, charges, received PIX, refunds and, on a second server without client certificates,
// the payload locations; tests drive payments and faults.
namespace testsupport {

class FakePsp
{
public:
    struct Pedido
    {
        std::string method, path, target, body, authorization, contentType, clienteSubject;
        std::multimap<std::string, std::string> params;
        std::multimap<std::string, std::string> headers;
    };

    FakePsp();
    // With another server certificate (the client certificate stays required), the API on
    // `porta` (0: a free one).
    FakePsp(const QString& certFile, const QString& keyFile, int porta = 0);
    ~FakePsp();

    std::string clientId = "cliente-fisc";
    std::string clientSecret = "segredo-fisc-123";
    std::string chave = "7d9f0335-8dcc-4054-9bf9-0dbd61d36906";
    std::string nomeRecebedor = "LOJA TESTE";
    std::string cidadeRecebedor = "RECIFE";
    int validadeToken = 3600;

    QString baseUrl() const; // https://127.0.0.1:<port>/api
    QString tokenUrl() const;
    int port() const { return m_api->port(); }
    int portaLocation() const { return m_loc->port(); }

    int tokens() const { return m_tokens; }
    int requisicoesApi() const { return m_reqApi; }
    std::vector<std::string> violacoes() const;
    std::vector<Pedido> pedidos() const;
    Pedido ultimo() const;
    std::string ultimoToken() const;
    std::vector<std::string> pedidosLocation() const;

    // State of charges and PIX.
    std::string pagar(const std::string& txid); // the e2eid of the payment
    void remover(const std::string& txid);
    // Any status text for a charge ("REMOVIDA_PELO_PSP", ...).
    void definirStatus(const std::string& txid, const std::string& status);
    // The status a refund already requested answers from now on.
    void definirStatusDevolucao(const std::string& e2eid, const std::string& id, const std::string& status);
    // PIX received without a charge of this fake (listed by GET /pix).
    void receberAvulsos(int quantos, const std::string& valor = "1.00");
    std::string statusDevolucao = "EM_PROCESSAMENTO";
    nlohmann::json cob(const std::string& txid) const;
    // Every charge made so far (PUT with its txid or POST), by txid.
    std::vector<std::string> txids() const;

    // Faults of the next API answer (each once).
    void falhar401();
    void texto503();
    void redirecionar(int status, const std::string& location, int vezes = 1);
    // "gzip", "deflate" (zlib), "zip", or "plano" (header says gzip over plain JSON)
    void comprimir(const std::string& forma);
    // Charges created from now on.
    std::function<std::string(const std::string&)> adulterarCopiaECola;
    bool semCopiaECola = false;
    bool semLocation = false;
    // Payload location answers.
    std::string chaveJwt; // empty: the configured key
    bool locationSemJwt = false;
    bool location404 = false;
    // Every API request waits until liberar().
    void travar();
    void liberar();
    // First look at every request (API server); true when it answered.
    std::function<bool(const httplib::Request&, httplib::Response&)> interceptar;

private:
    struct Rota;
    void iniciar(int porta);
    void carregarDescricao();
    void atenderApi(const httplib::Request& req, httplib::Response& res);
    void atenderToken(const httplib::Request& req, httplib::Response& res);
    void atenderLocation(const httplib::Request& req, httplib::Response& res);
    bool negocio(const Rota& rota, const std::vector<std::string>& args, const httplib::Request& req,
                 httplib::Response& res);
    void problema(httplib::Response& res, int status, const std::string& tipo, const std::string& titulo,
                  const std::string& detalhe);
    void validar(const nlohmann::json& schema, const nlohmann::json& valor, const std::string& caminho,
                 std::vector<std::string>& erros, int profundidade = 0) const;
    void validarParametro(const nlohmann::json& param, const std::string& texto, std::vector<std::string>& erros) const;
    const nlohmann::json& resolver(const nlohmann::json& no) const;
    std::string novaCob(const std::string& txid, const nlohmann::json& corpo);
    std::string brCode(const std::string& location) const;
    void aplicarCompressao(httplib::Response& res);

    std::unique_ptr<TestHttpsServer> m_api;
    std::unique_ptr<TestHttpsServer> m_loc;
    nlohmann::json m_desc;
    std::vector<Rota*> m_rotas;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_violacoes;
    std::vector<Pedido> m_pedidos;
    std::vector<std::string> m_pedidosLoc;
    std::map<std::string, std::vector<std::string>> m_tokensEmitidos; // token -> scopes
    std::string m_ultimoToken;
    std::map<std::string, nlohmann::json> m_cobs;
    std::vector<nlohmann::json> m_avulsos;
    std::map<std::string, std::string> m_locs; // location id -> txid
    std::atomic<int> m_tokens{0};
    std::atomic<int> m_reqApi{0};
    int m_seq = 0;
    bool m_401 = false, m_503 = false;
    int m_redirStatus = 0, m_redirVezes = 0;
    std::string m_redirLocation, m_compressao;
    bool m_travado = false;
    std::condition_variable m_cv;
};

} // namespace testsupport
