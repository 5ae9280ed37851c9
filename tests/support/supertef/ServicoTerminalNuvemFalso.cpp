/*
 * Plays a payment-terminal web service over HTTPS inside the test process, so a client can be run
 * against scripted answers and failures. One handler takes all requests: atender records the
 * request, may hold it, checks the headers and applies forced failures, then rotear picks the
 * answer by path and method. Requests that break the expected protocol are kept as violations for
 * the test to read afterwards. Test and server threads share the lists of terminals, payments,
 * scripts and requests under m_mutex. A script has to be queued before the payment that will use
 * it is created.
 */
#include "tests/support/supertef/ServicoTerminalNuvemFalso.h"

#include "simulacao/TestPki.h"

#include <chrono>
#include <regex>
#include <thread>

namespace testsupport {

namespace {

// Undoes %XX escapes: "a%20b" becomes "a b". A "+" stays a plus, and an incomplete or non-hex
// escape such as "%4" is copied as it stands.
std::string Decodificar(const std::string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        // The casts to uint8_t matter because isxdigit is undefined for the negative values a char
        // may hold.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(uint8_t(s[i + 1])) && std::isxdigit(uint8_t(s[i + 2]))) {
            r += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own step this passes the three characters of the escape.
            i += 2;
        } else {
            r += s[i];
        }
    }
    return r;
}

// "integer" refuses 10.0, which the parser stores as floating point, while "number" takes 10 and
// 10.5. A type name not listed here fails the check.
bool TipoConfere(const nlohmann::ordered_json& v, const std::string& tipo)
{
    if (tipo == "string") return v.is_string();
    if (tipo == "integer") return v.is_number_integer();
    if (tipo == "number") return v.is_number();
    if (tipo == "boolean") return v.is_boolean();
    if (tipo == "integer|null") return v.is_number_integer() || v.is_null();
    return false;
}

// The order of the members counts, since conferirCorpo compares it with the order in the body.
// Used for both POST and PUT.
const std::vector<std::pair<std::string, std::string>> kCorpoCliente{
    {"ativo", "integer"},      {"cnpj_cpf", "string"},      {"nome_empresa", "string"},   {"contato", "string"},
    {"limite_pos", "integer"}, {"sitef_empresa", "string"}, {"sitef_cnpj_cpf", "string"}, {"sitef_banco", "string"}};
const std::vector<std::pair<std::string, std::string>> kCorpoPos{
    {"cliente_chave", "string"}, {"status", "integer"}, {"nome", "string"}};

} // namespace

ServicoTerminalNuvemFalso::ServicoTerminalNuvemFalso()
    : m_srv(std::make_unique<TestHttpsServer>(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile))
{
    // Gives a new server two terminals, with ids 31 and 32, before it can receive a request.
    definirTerminais({{"CAIXA 1", 1}, {"BALCAO", 0}});
    // An exception while answering becomes a recorded violation and a 500, so the test can see it.
    // Locks taken inside atender are released by the unwinding before this one is taken.
    auto h = [this](const httplib::Request& req, httplib::Response& res) {
        try {
            atender(req, res);
        } catch (const std::exception& e) {
            std::lock_guard lk(m_mutex);
            m_violacoes.push_back("falha do servico falso em " + req.method + " " + req.target + ": " + e.what());
            res.status = 500;
            res.set_content("erro interno", "text/plain");
        }
    };
    // Catch-all patterns bring unknown paths to rotear too, where they count as violations.
    auto& s = m_srv->srv();
    s.Get(".*", h);
    s.Post(".*", h);
    s.Put(".*", h);
    s.Delete(".*", h);
    s.Patch(".*", h);
    // Comes last, when the routes and terminals that a request needs are in place.
    m_srv->start();
}

// Lets go of requests held by travar before the members are destroyed; a handler still waiting
// would never return.
ServicoTerminalNuvemFalso::~ServicoTerminalNuvemFalso()
{
    liberar();
}

// The "/api/" prefix is the one atender cuts off before it splits the path into segments.
QString ServicoTerminalNuvemFalso::baseUrl() const
{
    return m_srv->url(QStringLiteral("/api/"));
}

// Replaces the whole list. Ids restart at 31 and follow the order given, so a test can tell them
// beforehand.
void ServicoTerminalNuvemFalso::definirTerminais(const std::vector<std::pair<std::string, int>>& nomesEStatus)
{
    std::lock_guard lk(m_mutex);
    m_terminais.clear();
    int id = 31;
    for (const auto& [nome, status] : nomesEStatus)
        m_terminais.push_back(json{{"id", id++},
                                   {"status", status},
                                   {"banco", "CIELO"},
                                   {"chave", "POS-" + std::to_string(id)},
                                   {"cliente_id", 9},
                                   {"created_at", "2025-01-02T08:00:00.000000Z"},
                                   {"updated_at", "2025-01-02T08:00:00.000000Z"},
                                   {"date_ativacao", "2025-01-02T08:00:00.000000Z"},
                                   {"deleted_at", nullptr},
                                   {"nome", nome}});
}

ServicoTerminalNuvemFalso::json ServicoTerminalNuvemFalso::terminais() const
{
    std::lock_guard lk(m_mutex);
    return json(m_terminais);
}

// Queues the statuses that one future payment will show, one per status read, the last one
// repeating. With {1, 1, 4} the first two reads give 1 and later ones 4. Scripts are taken in the
// order queued, and criarPagamento uses one up as well.
void ServicoTerminalNuvemFalso::roteiro(std::vector<int> statuses)
{
    std::lock_guard lk(m_mutex);
    m_roteiros.push_back(std::move(statuses));
}

// Holds requests after they are recorded and before they are answered, so a test can see a request
// in pedidos() while its client still waits.
void ServicoTerminalNuvemFalso::travar()
{
    std::lock_guard lk(m_mutex);
    m_travado = true;
}

void ServicoTerminalNuvemFalso::liberar()
{
    {
        std::lock_guard lk(m_mutex);
        m_travado = false;
    }
    // Several handler threads may be waiting, so all are woken, and after the lock is released so
    // they can take it at once.
    m_cv.notify_all();
}

// Does nothing for an unknown id.
void ServicoTerminalNuvemFalso::pagar(long long id, int status)
{
    std::lock_guard lk(m_mutex);
    auto it = m_pagamentos.find(id);
    if (it == m_pagamentos.end()) return;
    // The script is replaced along with the status; otherwise the next read would bring back a
    // status from the old script.
    it->second.roteiro = {status};
    it->second.status = status;
}

// Sets the whole answer to a status read by id, whether or not such a payment exists. It stays in
// force for later reads, and meanwhile the payment's own script does not advance. Listings do not
// use it.
void ServicoTerminalNuvemFalso::responderPagamento(long long id, json resposta)
{
    std::lock_guard lk(m_mutex);
    m_respostasFixas[id] = std::move(resposta);
}

// Puts a payment in place without a request, so nothing appears in pedidos(). The amount is JSON
// text, "10.50" becoming the number 10.5, and text that does not parse throws.
long long ServicoTerminalNuvemFalso::criarPagamento(int status, const std::string& amount, const std::string& orderId,
                                                    int posId)
{
    const long long id = novoPagamento(json{{"pos_id", posId},
                                            {"transaction_type", "2"},
                                            {"installment_count", 1},
                                            {"installment_type", 1},
                                            {"amount", json::parse(amount)},
                                            {"order_id", orderId},
                                            {"description", "OUTRO"}},
                                       true);
    // novoPagamento has released m_mutex by now, and pagar takes it again.
    pagar(id, status);
    return id;
}

std::vector<ServicoTerminalNuvemFalso::Pagamento> ServicoTerminalNuvemFalso::pagamentos() const
{
    std::lock_guard lk(m_mutex);
    std::vector<Pagamento> r;
    for (const auto& [id, p] : m_pagamentos) r.push_back(p);
    return r;
}

std::vector<std::string> ServicoTerminalNuvemFalso::violacoes() const
{
    std::lock_guard lk(m_mutex);
    return m_violacoes;
}

std::vector<ServicoTerminalNuvemFalso::Pedido> ServicoTerminalNuvemFalso::pedidos() const
{
    std::lock_guard lk(m_mutex);
    return m_pedidos;
}

// Selects by method and first decoded segment after "/api/", as in "GET" and "pagamentos". The
// other overload does the locking and returns a copy, so no lock is held while filtering.
std::vector<ServicoTerminalNuvemFalso::Pedido> ServicoTerminalNuvemFalso::pedidos(const std::string& method,
                                                                                  const std::string& primeiro) const
{
    std::vector<Pedido> r;
    for (const Pedido& p : pedidos())
        if (p.method == method && !p.segmentos.empty() && p.segmentos[0] == primeiro) r.push_back(p);
    return r;
}

// Counts cancel requests that arrived without a body, including those for an unknown id or a
// payment that could no longer be cancelled.
int ServicoTerminalNuvemFalso::cancelamentos() const
{
    std::lock_guard lk(m_mutex);
    return m_cancelamentos;
}

// Records the text and answers 400 with it. It takes m_mutex itself, so callers must not be
// holding it.
void ServicoTerminalNuvemFalso::violacao(httplib::Response& res, const std::string& texto)
{
    {
        std::lock_guard lk(m_mutex);
        m_violacoes.push_back(texto);
    }
    res.status = 400;
    // The nested arrays give "errors": [["text"]], the same shape as the 404 answers in rotear.
    res.set_content(json{{"errors", json::array({json::array({texto})})}}.dump(), "application/json");
}

// The same clock text gets either suffix without conversion, so the two forms name instants three
// hours apart.
std::string ServicoTerminalNuvemFalso::dataServico() const
{
    return comFuso ? agora + "-03:00" : agora + ".000000Z";
}

// The order of the steps decides what a test observes: the request is recorded first, then held,
// then checked for token and Accept, then given a forced failure, and routed last.
void ServicoTerminalNuvemFalso::atender(const httplib::Request& req, httplib::Response& res)
{
    Pedido p;
    p.method = req.method;
    p.target = req.target;
    p.body = req.body;
    p.authorization = req.get_header_value("Authorization");
    p.contentType = req.get_header_value("Content-Type");
    p.accept = req.get_header_value("Accept");
    const size_t q = req.target.find('?');
    p.path = req.target.substr(0, q);
    // The query is split by hand so that a repeated name can be noticed, which the params map
    // alone would hide.
    if (q != std::string::npos) {
        const std::string consulta = req.target.substr(q + 1);
        size_t i = 0;
        // A missing '&' is turned into the end of the text. For "a=1&b=2" the pieces start at 0
        // and 4, then i becomes 8, past the size of 7, and the loop ends.
        while (i <= consulta.size()) {
            const size_t fim = std::min(consulta.find('&', i), consulta.size());
            const std::string par = consulta.substr(i, fim - i);
            if (!par.empty()) {
                const size_t igual = par.find('=');
                const std::string nome = Decodificar(par.substr(0, igual));
                // Recorded without ending the request; the last value wins.
                if (p.params.count(nome)) {
                    std::lock_guard lk(m_mutex);
                    m_violacoes.push_back("parametro repetido: " + nome);
                }
                p.params[nome] = igual == std::string::npos ? std::string() : Decodificar(par.substr(igual + 1));
            }
            i = fim + 1;
        }
    }
    // Split first and decoded after, so a "%2F" stays inside its segment. A trailing slash adds an
    // empty segment: "/api/pos/" gives "pos" and "". Outside "/api/" the list stays empty, and
    // rotear rejects it.
    if (p.path.rfind("/api/", 0) == 0) {
        std::string resto = p.path.substr(5);
        size_t i = 0;
        while (i <= resto.size()) {
            const size_t fim = std::min(resto.find('/', i), resto.size());
            p.segmentos.push_back(Decodificar(resto.substr(i, fim - i)));
            i = fim + 1;
        }
    }
    {
        // The request is recorded before the wait, so it is visible while held. Waiting releases
        // m_mutex, which lets other requests be recorded and liberar get in.
        std::unique_lock lk(m_mutex);
        m_pedidos.push_back(p);
        m_cv.wait(lk, [this] { return !m_travado; });
    }
    // Recorded here and not through violacao, because the answer has to be 401 instead of 400.
    if (p.authorization != "Bearer " + token) {
        {
            std::lock_guard lk(m_mutex);
            m_violacoes.push_back("sem o token: " + p.method + " " + p.path);
        }
        res.status = 401;
        res.set_content(R"({"message":"Unauthenticated."})", "application/json");
        return;
    }
    if (p.accept != "application/json") return violacao(res, "Accept diferente de application/json em " + p.path);
    // A forced failure is used up only by a request with the right token and Accept. It ends
    // before routing, so no payment is created or changed. With one of each kind set, the first
    // request gets the 503 and the second the HTML page.
    if (erros5xx > 0) {
        --erros5xx;
        res.status = 503;
        res.set_content("Servico indisponivel", "text/plain");
        return;
    }
    if (naoJson > 0) {
        --naoJson;
        res.set_content("<html>manutencao</html>", "text/html");
        return;
    }
    if (!rotear(p, res)) violacao(res, "rota desconhecida: " + p.method + " " + p.target);
}

// Checks characters, content type, JSON, member names and types in that order and stops at the
// first failure. On false the answer is already in res, so the caller just returns; on true corpo
// holds the parsed object.
bool ServicoTerminalNuvemFalso::conferirCorpo(const Pedido& p,
                                              const std::vector<std::pair<std::string, std::string>>& membros,
                                              httplib::Response& res, json& corpo)
{
    for (const char c : p.body) {
        const auto b = uint8_t(c);
        if (b < 32 || b > 127) {
            violacao(res, "caractere fora de 32-127 sem escape no corpo de " + p.path);
            return false;
        }
    }
    // A prefix test, so a charset after the type is accepted.
    if (p.contentType.rfind("application/json", 0) != 0) {
        violacao(res, "Content-Type diferente de application/json em " + p.path);
        return false;
    }
    // With exceptions switched off, bad JSON comes back as a discarded value and is reported as a
    // violation.
    corpo = json::parse(p.body, nullptr, false);
    if (corpo.is_discarded() || !corpo.is_object()) {
        violacao(res, "corpo nao e um objeto JSON em " + p.path);
        return false;
    }
    // The JSON type keeps the order of the text, so this single comparison finds missing, extra
    // and misplaced members.
    std::vector<std::string> nomes;
    for (auto it = corpo.begin(); it != corpo.end(); ++it) nomes.push_back(it.key());
    std::vector<std::string> esperados;
    for (const auto& [n, t] : membros) esperados.push_back(n);
    if (nomes != esperados) {
        std::string t;
        for (const auto& n : nomes) t += n + ",";
        violacao(res, "membros fora da ordem em " + p.path + ": " + t);
        return false;
    }
    // The names are known to match by now, so corpo[n] finds its member and does not insert a
    // null.
    for (const auto& [n, tipo] : membros)
        if (!TipoConfere(corpo[n], tipo)) {
            violacao(res, "tipo de " + n + " em " + p.path + ": " + corpo[n].dump());
            return false;
        }
    return true;
}

// formas lists the names allowed and their form. "texto" takes any value, since just "inteiro" and
// "data" are tested. An absent parameter is not reported, and an empty map refuses all parameters.
bool ServicoTerminalNuvemFalso::conferirParametros(const Pedido& p, const std::map<std::string, std::string>& formas,
                                                   httplib::Response& res)
{
    // "inteiro" accepts empty text, which the payment listing treats as no filter. "data" checks
    // the shape, not the calendar: 2025-13-40 passes.
    static const std::regex inteiro("^[0-9]*$"), data("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    for (const auto& [nome, valor] : p.params) {
        const auto f = formas.find(nome);
        if (f == formas.end()) {
            violacao(res, "parametro desconhecido: " + nome);
            return false;
        }
        if ((f->second == "inteiro" && !std::regex_match(valor, inteiro)) ||
            (f->second == "data" && !std::regex_match(valor, data))) {
            violacao(res, "parametro " + nome + " mal formado: " + valor);
            return false;
        }
    }
    return true;
}

// A fixed record apart from the name and key. POST and PUT answer with it too and store nothing of
// what was sent.
ServicoTerminalNuvemFalso::json ServicoTerminalNuvemFalso::cliente() const
{
    return json{{"status", true},
                {"ativo", 1},
                {"cnpj_cpf", "11222333000181"},
                {"nome_empresa", nomeEmpresa},
                {"contato", "JOAO"},
                {"limite_pos", 5},
                {"sitef_empresa", nullptr},
                {"sitef_cnpj_cpf", nullptr},
                {"sitef_banco", nullptr},
                {"chave", chaveCliente},
                {"dovuvurod_id", 3},
                {"updated_at", "05/01/2025"},
                {"created_at", "04/01/2025"},
                {"id", 9}};
}

// Takes no lock: the caller holds m_mutex or passes a copy of its own. With ler true the read
// counts as a status query and moves the script on; with false the payment is shown as it stands.
ServicoTerminalNuvemFalso::json ServicoTerminalNuvemFalso::pagamentoJson(Pagamento& p, bool ler)
{
    if (ler && !p.roteiro.empty()) {
        // The index stops at the last entry. For {1, 4}, reads 0, 1 and 2 give 1, 4 and 4. The
        // status is stored, so later listings show the last one read.
        p.status = p.roteiro[std::min(p.leituras, p.roteiro.size() - 1)];
        ++p.leituras;
    }
    static const std::map<int, std::string> mensagens{{1, "Solicitado"}, {4, "Pago"}, {5, "Cancelado"}};
    // A status outside the map is reported as "Recusado".
    const auto m = mensagens.find(p.status);
    json r{{"payment_uniqueid", p.id},
           {"created_at", comFuso ? p.createdAt + "-03:00" : p.createdAt + ".000000Z"},
           {"payment_status", p.status},
           {"payment_message", m == mensagens.end() ? std::string("Recusado") : m->second},
           {"payment_order", p.order}};
    // Card data goes out just for status 4; otherwise the member is present and null.
    if (p.status == 4) {
        json d = dadosCartao;
        d["pos_id"] = p.order.value("pos_id", json());
        d["id_payment"] = "PAY-" + std::to_string(p.id);
        d["authorization_date_time"] = dataServico();
        r["payment_data"] = d;
    } else {
        r["payment_data"] = nullptr;
    }
    return r;
}

// Pages count from 1, and a page or page size below 1 is raised to 1. A page past the end has
// empty data but keeps the totals.
ServicoTerminalNuvemFalso::json ServicoTerminalNuvemFalso::pagina(const std::vector<json>& itens, int page) const
{
    const int por = std::max(1, porPagina);
    const int total = int(itens.size());
    // Rounds up: 5 items at 2 per page give (5 + 1) / 2 = 3 pages, and an empty list still has
    // one.
    const int ultima = std::max(1, (total + por - 1) / por);
    const int pg = std::max(1, page);
    json data = json::array();
    for (int i = (pg - 1) * por; i < std::min(total, pg * por); ++i) data.push_back(itens[size_t(i)]);
    return json{{"total", total},
                {"per_page", por},
                {"current_page", pg},
                {"last_page", ultima},
                {"to", std::min(total, pg * por)},
                {"data", data}};
}

// Takes m_mutex itself, so it must be called without it.
long long ServicoTerminalNuvemFalso::novoPagamento(const json& order, bool printReceipt)
{
    std::lock_guard lk(m_mutex);
    Pagamento p;
    p.id = m_proximoId++;
    p.order = order;
    p.printReceipt = printReceipt;
    p.createdAt = agora;
    if (!m_roteiros.empty()) {
        p.roteiro = m_roteiros.front();
        m_roteiros.pop_front();
    } else {
        // Without a queued script the payment shows as paid at its first status read.
        p.roteiro = {4};
    }
    m_pagamentos[p.id] = p;
    return p.id;
}

// Returns true once res holds an answer, errors included, and false when no route fits, which
// atender turns into a violation. The form "return f(), true" answers and reports success in one
// statement.
bool ServicoTerminalNuvemFalso::rotear(const Pedido& p, httplib::Response& res)
{
    const auto& s = p.segmentos;
    if (s.empty()) return false;
    // Touches no shared state, so it can be called with or without m_mutex held.
    const auto responder = [&res](const json& j, int status = 200) {
        res.status = status;
        res.set_content(j.dump(), "application/json");
    };
    // A 404 is a normal answer of the service and is not recorded as a violation.
    const auto naoEncontrado = [&](const std::string& texto) {
        responder(json{{"errors", json::array({json::array({texto})})}}, 404);
    };
    json corpo;
    if (s[0] == "clientes") {
        if (!conferirParametros(p, {}, res)) return true;
        if (s.size() == 1 && p.method == "GET") return responder(pagina({cliente()}, 1)), true;
        if (s.size() == 1 && p.method == "POST") {
            if (conferirCorpo(p, kCorpoCliente, res, corpo)) responder(cliente(), 201);
            return true;
        }
        if (s.size() != 2) return false;
        if (s[1] != chaveCliente) return naoEncontrado("Cliente nao encontrado"), true;
        if (p.method == "GET") return responder(cliente()), true;
        if (p.method == "PUT") {
            if (conferirCorpo(p, kCorpoCliente, res, corpo)) responder(cliente());
            return true;
        }
        return false;
    }
    if (s[0] == "pos") {
        // Handled ahead of the general check below, which would refuse the cliente_chave this
        // listing needs.
        if (s.size() == 1 && p.method == "GET") {
            if (!conferirParametros(p, {{"cliente_chave", "texto"}}, res)) return true;
            if (p.params.count("cliente_chave") == 0) return violacao(res, "pos sem cliente_chave"), true;
            // Another client's key gives an empty page, not an error.
            if (p.params.at("cliente_chave") != chaveCliente) return responder(pagina({}, 1)), true;
            std::lock_guard lk(m_mutex);
            // Always page 1, so a porPagina smaller than the list leaves out the later terminals.
            return responder(pagina(m_terminais, 1)), true;
        }
        if (!conferirParametros(p, {}, res)) return true;
        if (s.size() == 1 && p.method == "POST") {
            // Adds no terminal: the answer is the first one in the list, or an empty object when
            // there is none.
            if (conferirCorpo(p, kCorpoPos, res, corpo)) {
                std::lock_guard lk(m_mutex);
                responder(m_terminais.empty() ? json::object() : m_terminais.front(), 201);
            }
            return true;
        }
        if (s.size() != 2) return false;
        // Copied under the lock and used after it, because the checks below may call violacao,
        // which locks again.
        json achado;
        {
            std::lock_guard lk(m_mutex);
            // Ids are compared as text, so "031" does not match 31.
            for (const auto& t : m_terminais)
                if (std::to_string(t["id"].get<int>()) == s[1]) achado = t;
        }
        if (achado.is_null()) return naoEncontrado("POS nao encontrado"), true;
        if (p.method == "GET") return responder(achado), true;
        if (p.method == "PUT") {
            if (conferirCorpo(p, kCorpoPos, res, corpo)) responder(achado);
            return true;
        }
        if (p.method == "DELETE") {
            // The body must carry cliente_chave and nothing else. The terminal stays in the list
            // after the answer.
            if (conferirCorpo(p, {{"cliente_chave", "string"}}, res, corpo))
                responder(json{{"message", "POS excluido com sucesso"}});
            return true;
        }
        return false;
    }
    if (s[0] != "pagamentos") return false;
    if (s.size() == 1 && p.method == "POST") {
        if (!conferirParametros(p, {}, res)) return true;
        // The module's call carries "print_receipt" and always a terminal; the component's does not.
        const bool doModulo = p.body.find("\"print_receipt\"") != std::string::npos;
        // pos_id may be null just in the form without print_receipt.
        std::vector<std::pair<std::string, std::string>> membros{
            {"cliente_chave", "string"},     {"pos_id", doModulo ? "integer" : "integer|null"},
            {"transaction_type", "string"},  {"installment_count", "integer"},
            {"installment_type", "integer"}, {"amount", "number"},
            {"order_id", "string"},          {"description", "string"}};
        // Added at the end, so the body must carry it as its last member.
        if (doModulo) membros.push_back({"print_receipt", "boolean"});
        if (!conferirCorpo(p, membros, res, corpo)) return true;
        if (corpo["cliente_chave"] != chaveCliente) return violacao(res, "cliente_chave desconhecida"), true;
        // What remains is returned later as payment_order, without the client's key or the receipt
        // flag.
        json order = corpo;
        order.erase("cliente_chave");
        order.erase("print_receipt");
        const long long id = novoPagamento(order, doModulo && corpo["print_receipt"].get<bool>());
        // A copy, so the answer can be built, and perhaps delayed, without holding m_mutex.
        Pagamento copia;
        {
            std::lock_guard lk(m_mutex);
            copia = m_pagamentos[id];
        }
        // Acts on one creation and is cleared at once. The payment is already stored here, so a
        // client that loses the answer can still find it by listing, for example by order_id.
        const std::string perder = perderCriacao;
        perderCriacao.clear();
        if (perder == "5xx") {
            res.status = 502;
            res.set_content("Bad Gateway", "text/plain");
            return true;
        }
        // Sleeps without the lock, so other requests are served meanwhile.
        if (perder == "atrasar") std::this_thread::sleep_for(std::chrono::milliseconds(atrasoMs));
        // The creation answer does not use up a step of the script.
        const std::string corpoResposta = pagamentoJson(copia, false).dump();
        if (perder == "derrubar") {
            // The headers go, the body never: the connection closes mid-answer.
            res.set_content_provider(corpoResposta.size(), "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return true;
        }
        res.status = 201;
        res.set_content(corpoResposta, "application/json");
        return true;
    }
    if (s.size() == 1 && p.method == "GET") {
        if (!conferirParametros(p,
                                {{"cliente_chave", "texto"},
                                 {"pos_id", "inteiro"},
                                 {"order_id", "texto"},
                                 {"page", "inteiro"},
                                 {"data_inicial", "data"},
                                 {"data_final", "data"}},
                                res))
            return true;
        // An absent parameter and an empty one look the same and mean no filter.
        const auto param = [&p](const char* n) {
            const auto it = p.params.find(n);
            return it == p.params.end() ? std::string() : it->second;
        };
        std::vector<json> itens;
        {
            std::lock_guard lk(m_mutex);
            for (auto& [id, pg] : m_pagamentos) {
                const std::string dia = pg.createdAt.substr(0, 10);
                // Dates written year first sort as text in calendar order. Both limits are
                // inclusive: a payment of 2025-01-05 is kept when data_final is 2025-01-05.
                if (!param("data_inicial").empty() && dia < param("data_inicial")) continue;
                if (!param("data_final").empty() && dia > param("data_final")) continue;
                if (!param("order_id").empty() && pg.order.value("order_id", std::string()) != param("order_id"))
                    continue;
                // Compared as JSON text: 31 becomes "31", and a null terminal becomes "null",
                // which no digits can match.
                if (!param("pos_id").empty() && pg.order["pos_id"].dump() != param("pos_id")) continue;
                // Listing does not move the scripts on, so a test can mix listings and status
                // reads.
                itens.push_back(pagamentoJson(pg, false));
            }
        }
        const std::string page = param("page");
        // The text is digits by now, so stoi can fail only on a number too large; that exception
        // ends in the 500 of the constructor's handler.
        responder(pagina(itens, page.empty() ? 1 : std::stoi(page)));
        return true;
    }
    if (!conferirParametros(p, {}, res)) return true;
    if (s.size() == 3 && s[1] == "by-uniqueid" && p.method == "GET") {
        std::unique_lock lk(m_mutex);
        const auto it = m_pagamentos.find(std::atoll(s[2].c_str()));
        // Lets a test answer for a payment the server does not hold; without a fixed answer the id
        // gets the 404 below.
        if (it == m_pagamentos.end() && m_respostasFixas.count(std::atoll(s[2].c_str()))) {
            const json j = m_respostasFixas[std::atoll(s[2].c_str())];
            lk.unlock();
            return responder(j), true;
        }
        if (it == m_pagamentos.end()) {
            lk.unlock();
            return naoEncontrado("Pagamento nao encontrado para o id informado"), true;
        }
        const auto fixa = m_respostasFixas.find(it->first);
        // The one call that moves a script on. A fixed answer goes first and leaves the script
        // where it is.
        json j = fixa != m_respostasFixas.end() ? fixa->second : pagamentoJson(it->second, true);
        lk.unlock();
        // Swaps the numeric status for text in the next answers, as many as the counter says. The
        // script has already taken its step.
        if (statusInvalido > 0) {
            --statusInvalido;
            j["payment_status"] = "quatro";
        }
        return responder(j), true;
    }
    if (s.size() == 3 && s[1] == "cancelar" && p.method == "PUT") {
        // Comes before the lock because violacao takes it; such a request is not counted as a
        // cancellation.
        if (!p.body.empty()) return violacao(res, "cancelamento com corpo"), true;
        std::unique_lock lk(m_mutex);
        ++m_cancelamentos;
        auto it = m_pagamentos.find(std::atoll(s[2].c_str()));
        if (it == m_pagamentos.end()) {
            lk.unlock();
            return naoEncontrado("Pagamento nao encontrado"), true;
        }
        Pagamento& pg = it->second;
        // Just a payment in status 1 can change. pagarAoCancelar plays the customer paying before
        // the cancellation arrives, so it ends as 4, not 5.
        if (pg.status == 1) {
            const int novo = pagarAoCancelar ? 4 : 5;
            // Keeps later reads on the new status: after one read of {1, 4}, the index min(1, 0) =
            // 0 finds the single new entry.
            pg.roteiro = {novo};
            pg.status = novo;
            pg.cancelado = !pagarAoCancelar;
        }
        // A refused cancellation is still HTTP 200, told apart by "status" being false. Cancelling
        // an already cancelled payment answers true again.
        json j{{"status", pg.status == 5},
               {"message", pg.status == 5 ? "Pagamento cancelado" : "Pagamento ja pago"},
               {"data", pagamentoJson(pg, false)}};
        lk.unlock();
        return responder(j), true;
    }
    return false;
}

} // namespace testsupport
