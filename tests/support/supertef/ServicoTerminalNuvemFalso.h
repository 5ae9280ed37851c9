#pragma once
// A local SuperTEF cloud payment service for the tests, on TestHttpsServer at 127.0.0.1 (TestPki's
// server certificate; the client trusts TestPki's CA). It serves every route of the service as the
// system uses it (clients, POS terminals, payments) under "/api/", checking each request: the
// bearer token, the members of a body in their order and with their JSON types, characters
// outside 32-127 only as \u escapes, the query parameters and their forms. A breach is answered
// 400 and recorded (tests assert there is none). Payments follow scripted status sequences (one
// reading each), unknown ids answer "Pagamento nao encontrado", lists come in pages; faults on
// demand. Never linked into a program.
#include "simulacao/TestHttpsServer.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class ServicoTerminalNuvemFalso
{
public:
    using json = nlohmann::ordered_json;
    struct Pedido
    {
        std::string method, target, path, body, authorization, contentType, accept;
        std::map<std::string, std::string> params; // the query, decoded
        std::vector<std::string> segmentos;        // the path after "/api/", each decoded
    };
    struct Pagamento
    {
        long long id = 0;
        json order;               // payment_order as asked
        std::vector<int> roteiro; // statuses, one per reading (the last one stays)
        size_t leituras = 0;
        int status = 1;
        std::string createdAt; // "yyyy-mm-ddThh:mm:ss" (written with the fraction and "Z", or the zone)
        bool printReceipt = false;
        bool cancelado = false;
    };

    ServicoTerminalNuvemFalso();
    ~ServicoTerminalNuvemFalso();

    std::string token = "tok-nuvem-3f9a";
    std::string chaveCliente = "CHV CLIENTE&01";
    std::string nomeEmpresa = "LOJA DEMONSTRACAO LTDA";
    QString baseUrl() const; // https://127.0.0.1:<port>/api/
    int port() const { return m_srv->port(); }

    // The shop's terminals (status 1 active); by default two.
    void definirTerminais(const std::vector<std::pair<std::string, int>>& nomesEStatus);
    json terminais() const;

    // Statuses of the next payments created, one list each (e.g. {1, 1, 4}); default {4}.
    void roteiro(std::vector<int> statuses);
    // A payment still requested when its cancellation arrives is paid instead.
    bool pagarAoCancelar = false;
    // The date-time written in "created_at" and "authorization_date_time" ("yyyy-mm-ddThh:mm:ss");
    // with `comFuso` "-03:00" instead of the fraction and "Z".
    std::string agora = "2025-03-04T10:20:30";
    bool comFuso = false;
    // Card data of a paid payment.
    json dadosCartao = {
        {"cardholder_name", "MARIA SILVA"}, {"brand", "VISA"},           {"nsu", "000123"},
        {"authorization_code", "A1B2C3"},   {"acquirer_banco", "CIELO"}, {"acquirer_cnpj", "01027058000191"}};
    int porPagina = 15;

    // Faults, each for the next request(s).
    std::atomic<int> erros5xx{0};       // answered 503 with a text body
    std::atomic<int> naoJson{0};        // answered 200 with a body that is not JSON
    std::atomic<int> statusInvalido{0}; // a payment reading whose "payment_status" is not an integer
    // The next payment creation keeps the payment but its answer is lost: "derrubar" closes the
    // connection, "5xx" answers 502, "atrasar" answers after `atrasoMs` (past the client's time-out).
    std::string perderCriacao;
    int atrasoMs = 1500;
    // Every request waits until liberar().
    void travar();
    void liberar();

    void pagar(long long id, int status = 4);
    // From now on a reading of payment `id` answers `resposta` as it stands.
    void responderPagamento(long long id, json resposta);
    // A payment made at the service (not through a request), with its status and amount.
    long long criarPagamento(int status, const std::string& amount, const std::string& orderId, int posId = 31);
    std::vector<Pagamento> pagamentos() const;
    std::vector<std::string> violacoes() const;
    std::vector<Pedido> pedidos() const;
    std::vector<Pedido> pedidos(const std::string& method, const std::string& primeiroSegmento) const;
    int cancelamentos() const;

private:
    void atender(const httplib::Request& req, httplib::Response& res);
    bool rotear(const Pedido& p, httplib::Response& res);
    void violacao(httplib::Response& res, const std::string& texto);
    bool conferirCorpo(const Pedido& p, const std::vector<std::pair<std::string, std::string>>& membros,
                       httplib::Response& res, json& corpo);
    bool conferirParametros(const Pedido& p, const std::map<std::string, std::string>& formas, httplib::Response& res);
    json cliente() const;
    json pagamentoJson(Pagamento& p, bool ler);
    json pagina(const std::vector<json>& itens, int page) const;
    std::string dataServico() const;
    long long novoPagamento(const json& order, bool printReceipt);

    std::unique_ptr<TestHttpsServer> m_srv;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_travado = false;
    std::vector<std::string> m_violacoes;
    std::vector<Pedido> m_pedidos;
    std::deque<std::vector<int>> m_roteiros;
    std::map<long long, Pagamento> m_pagamentos;
    std::map<long long, json> m_respostasFixas;
    std::vector<json> m_terminais;
    long long m_proximoId = 7001;
    int m_cancelamentos = 0;
};

} // namespace testsupport
