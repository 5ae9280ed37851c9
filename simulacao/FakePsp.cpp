/*
 * Plays a PIX payment provider over two HTTPS servers, one for the token and API calls and one for
 * the charges' payloads. Routes, parameter rules and body schemas come from an OpenAPI description
 * read at construction. An API request is recorded, checked for its token, matched to a route and
 * validated before negocio touches the charges. Charges, tokens, request logs and pending one-shot
 * failures are shared by the servers' handlers and the caller's own methods under m_mutex.
 * Requests that break the description are answered 400 and kept for violacoes().
 */
#include "simulacao/FakePsp.h"
#include "common/base/FiscException.h"
#include "simulacao/TestPki.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <zip.h>
#include <zlib.h>

#include <algorithm>

using nlohmann::json;

namespace testsupport {

// One method and path of the description, built once by carregarDescricao and only read
// afterwards. Allocated with new and deleted by the destructor.
struct FakePsp::Rota
{
    std::string method;
    std::string modelo; // "/cob/{txid}"
    QRegularExpression regex;
    std::vector<std::string> nomes; // path parameter names in order
    // Number of fixed path segments; atenderApi prefers the matching route that has more of them.
    int literais = 0;
    json parametros = json::array(); // resolved parameter objects
    // Lowest 2xx code the description lists, used when negocio has no answer of its own.
    int sucesso = 200;
    std::vector<std::string> scopes;
    // Points into m_desc, so the description must not be changed or reloaded while routes exist.
    // Null when the operation takes no JSON body.
    const json* corpo = nullptr; // schema of the JSON body
};

namespace {

std::string agoraUtc()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'")).toStdString();
}

// The 32 hex digits of a random UUID without dashes or braces, used for txids, location ids and
// tokens.
std::string hex32()
{
    return QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

std::string base64url(const std::string& s)
{
    return QByteArray::fromStdString(s)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// One field of the QR text: id, two-digit length, value. tlv("00", "01") gives "000201". The
// length is counted in bytes and has only two digits, so a value may hold at most 99.
std::string tlv(const std::string& id, const std::string& v)
{
    char len[3];
    std::snprintf(len, sizeof len, "%02zu", v.size());
    return id + len + v;
}

// CRC-16 with polynomial 0x1021 and initial value 0xFFFF, no reflection, written as four
// upper-case hex digits; "123456789" gives "29B1".
std::string crc16(const std::string& s)
{
    unsigned crc = 0xFFFF;
    for (unsigned char c : s) {
        crc ^= unsigned(c) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    char b[5];
    std::snprintf(b, sizeof b, "%04X", crc);
    return b;
}

// Compresses in one call. The window bits choose the wrapper, as zlib defines them: 15 writes a
// zlib stream, 15 + 16 a gzip one.
std::string gzip(const std::string& dados, int bitsJanela)
{
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bitsJanela, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    zs.avail_in = uInt(dados.size());
    // Sized from deflateBound so that the single Z_FINISH call can complete; the string is cut to
    // the real length afterwards.
    std::string saida(deflateBound(&zs, uLong(dados.size())) + 32, '\0');
    zs.next_out = reinterpret_cast<Bytef*>(saida.data());
    zs.avail_out = uInt(saida.size());
    deflate(&zs, Z_FINISH);
    saida.resize(zs.total_out);
    deflateEnd(&zs);
    return saida;
}

// Builds a ZIP archive in memory with the data as its single entry, and returns the archive's
// bytes.
std::string zipar(const std::string& dados)
{
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &erro);
    // The archive takes over the source and zip_close drops its reference. This extra one keeps
    // the buffer alive to be read below, and zip_source_free gives it back.
    zip_source_keep(src);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &erro);
    // The 0 leaves the bytes owned by the caller's string; libzip reads them only when zip_close
    // writes the archive, so the string must live until then.
    zip_source_t* arq = zip_source_buffer(za, dados.data(), dados.size(), 0);
    zip_file_add(za, "resposta.json", arq, ZIP_FL_OVERWRITE);
    zip_close(za);
    std::string saida;
    if (zip_source_open(src) == 0) {
        zip_source_seek(src, 0, SEEK_END);
        const zip_int64_t n = zip_source_tell(src);
        zip_source_seek(src, 0, SEEK_SET);
        saida.resize(size_t(n));
        zip_source_read(src, saida.data(), zip_uint64_t(n));
        zip_source_close(src);
    }
    zip_source_free(src);
    return saida;
}

// Tests the form only: the offset is mandatory and the fraction optional, but a month 13 would
// pass.
bool dataHoraRfc3339(const std::string& s)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    return re.match(QString::fromStdString(s)).hasMatch();
}

} // namespace

FakePsp::FakePsp() : FakePsp(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile) {}

// Routes are loaded before the servers start, so no handler can run against a half-built list. The
// certificate given here serves the API; the payload server uses the test PKI's own.
FakePsp::FakePsp(const QString& certFile, const QString& keyFile, int porta)
{
    m_api = std::make_unique<TestHttpsServer>(certFile, keyFile, TestPki::get().caFile);
    m_loc =
        std::make_unique<TestHttpsServer>(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile, QString());
    carregarDescricao();
    iniciar(porta);
}

FakePsp::~FakePsp()
{
    // A handler held by travar() waits on m_cv and would never wake by itself. The routes are
    // deleted last because handlers read them.
    liberar();
    m_api.reset();
    m_loc.reset();
    for (Rota* r : m_rotas) delete r;
}

// Follows "$ref" links and returns a reference into m_desc, or to the argument itself when it is
// no link. At most 20 hops are taken, so a circular chain ends.
const json& FakePsp::resolver(const json& no) const
{
    const json* atual = &no;
    for (int i = 0; i < 20 && atual->is_object() && atual->contains("$ref"); ++i) {
        // Local references only: "#/components/x" loses its "#" and becomes the JSON pointer
        // "/components/x". A target that is absent throws.
        const std::string ref = (*atual)["$ref"].get<std::string>();
        atual = &m_desc.at(json::json_pointer(ref.substr(1)));
    }
    return *atual;
}

// Turns each secured operation of the description into a Rota. Parameters of the path come first,
// then those of the operation, all with their links resolved.
void FakePsp::carregarDescricao()
{
    QFile f(QStringLiteral(PIX_OPENAPI_JSON));
    if (!f.open(QIODevice::ReadOnly)) throw EFiscException("FakePsp: API description not found");
    m_desc = json::parse(f.readAll().toStdString());
    for (const auto& [modelo, item] : m_desc.at("paths").items()) {
        json comuns = item.value("parameters", json::array());
        for (const auto& [metodo, op] : item.items()) {
            if (metodo == "parameters") continue;
            if (!op.contains("security") || op["security"].empty()) continue; // payload locations are not API routes
            auto* r = new Rota;
            r->method = QString::fromStdString(metodo).toUpper().toStdString();
            r->modelo = modelo;
            // "/cob/{txid}" becomes "^/api/cob/([^/]*)$" with one name and one literal. The group
            // also accepts an empty segment, leaving its refusal to the parameter's schema.
            QString re = QStringLiteral("^/api");
            for (const QString& seg : QString::fromStdString(modelo).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
                if (seg.startsWith(QLatin1Char('{'))) {
                    r->nomes.push_back(seg.mid(1, seg.length() - 2).toStdString());
                    re += QStringLiteral("/([^/]*)");
                } else {
                    ++r->literais;
                    re += QLatin1Char('/') + QRegularExpression::escape(seg);
                }
            }
            r->regex = QRegularExpression(re + QLatin1Char('$'));
            for (const auto& p : comuns) r->parametros.push_back(resolver(p));
            for (const auto& p : op.value("parameters", json::array())) r->parametros.push_back(resolver(p));
            // With responses 201, 400 and 403 this ends at 201. A key such as "default" reads as 0
            // and is passed over.
            int menor = 999;
            for (const auto& [codigo, _] : op.at("responses").items()) {
                const int c = std::atoi(codigo.c_str());
                if (c >= 200 && c < 300) menor = std::min(menor, c);
            }
            r->sucesso = menor;
            // Each entry overwrites the one before, so the scopes of the last security entry
            // count.
            for (const auto& s : op["security"]) r->scopes = s.value("OAuth2", std::vector<std::string>());
            if (op.contains("requestBody")) {
                const json& rb = resolver(op["requestBody"]);
                if (rb.contains("content") && rb["content"].contains("application/json"))
                    r->corpo = &rb["content"]["application/json"]["schema"];
            }
            m_rotas.push_back(r);
        }
    }
}

void FakePsp::iniciar(int porta)
{
    // Whatever a handler throws becomes a recorded violation and a 500, so a failure of the double
    // itself is visible to the test and not only to the client. Unwinding has already released any
    // lock the handler held.
    auto api = [this](const httplib::Request& req, httplib::Response& res) {
        try {
            if (req.path == "/oauth/token")
                atenderToken(req, res);
            else
                atenderApi(req, res);
        } catch (const std::exception& e) {
            {
                std::lock_guard lk(m_mutex);
                m_violacoes.push_back("falha do servidor de teste em " + req.method + " " + req.target + ": " +
                                      e.what());
            }
            problema(res, 500, "ErroInternoDoServidor", "Erro interno", e.what());
        }
    };
    auto& s = m_api->srv();
    // Every path goes to the same handler, because the routing follows the description and not
    // httplib's patterns.
    s.Get(".*", api);
    s.Post(".*", api);
    s.Put(".*", api);
    s.Patch(".*", api);
    s.Delete(".*", api);
    m_loc->srv().Get(".*", [this](const httplib::Request& req, httplib::Response& res) { atenderLocation(req, res); });
    m_api->start(porta);
    m_loc->start();
}

QString FakePsp::baseUrl() const
{
    return m_api->url(QStringLiteral("/api"));
}
QString FakePsp::tokenUrl() const
{
    return m_api->url(QStringLiteral("/oauth/token"));
}

std::vector<std::string> FakePsp::violacoes() const
{
    std::lock_guard lk(m_mutex);
    return m_violacoes;
}

std::vector<FakePsp::Pedido> FakePsp::pedidos() const
{
    std::lock_guard lk(m_mutex);
    return m_pedidos;
}

// An empty Pedido when nothing has been received yet.
FakePsp::Pedido FakePsp::ultimo() const
{
    std::lock_guard lk(m_mutex);
    return m_pedidos.empty() ? Pedido() : m_pedidos.back();
}

std::string FakePsp::ultimoToken() const
{
    std::lock_guard lk(m_mutex);
    return m_ultimoToken;
}

std::vector<std::string> FakePsp::pedidosLocation() const
{
    std::lock_guard lk(m_mutex);
    return m_pedidosLoc;
}

std::vector<std::string> FakePsp::txids() const
{
    std::lock_guard lk(m_mutex);
    std::vector<std::string> r;
    for (const auto& [txid, c] : m_cobs) r.push_back(txid);
    return r;
}

// A copy, or a null JSON value for an unknown txid.
json FakePsp::cob(const std::string& txid) const
{
    std::lock_guard lk(m_mutex);
    auto it = m_cobs.find(txid);
    return it == m_cobs.end() ? json() : it->second;
}

// Affects one request: the next to reach the token check gets 401 even with a valid token. Token
// requests do not spend it.
void FakePsp::falhar401()
{
    std::lock_guard lk(m_mutex);
    m_401 = true;
}
// Affects one request, and only one whose token is accepted; a request refused with 401 leaves it
// pending.
void FakePsp::texto503()
{
    std::lock_guard lk(m_mutex);
    m_503 = true;
}
// The next `vezes` requests with an accepted token get this status and Location: with 2, the third
// is served normally. A pending 503 goes first.
void FakePsp::redirecionar(int status, const std::string& location, int vezes)
{
    std::lock_guard lk(m_mutex);
    m_redirStatus = status;
    m_redirLocation = location;
    m_redirVezes = vezes;
}
// Applies to the next API answer that gets as far as aplicarCompressao; requests refused earlier
// leave it pending.
void FakePsp::comprimir(const std::string& forma)
{
    std::lock_guard lk(m_mutex);
    m_compressao = forma;
}

// Holds API requests until liberar(). They are recorded before they wait, so a test can see that
// one has arrived; token requests are not held.
void FakePsp::travar()
{
    std::lock_guard lk(m_mutex);
    m_travado = true;
}
void FakePsp::liberar()
{
    {
        std::lock_guard lk(m_mutex);
        m_travado = false;
    }
    // Several handlers may be waiting, hence notify_all; the lock is given up first so they can
    // take it at once.
    m_cv.notify_all();
}

// Marks a charge as paid and returns the payment's end-to-end id, "E" plus 31 hex digits. An
// unknown txid throws.
std::string FakePsp::pagar(const std::string& txid)
{
    std::lock_guard lk(m_mutex);
    json& c = m_cobs.at(txid);
    const std::string e2e = "E" + QUuid::createUuid().toString(QUuid::Id128).left(31).toUpper().toStdString();
    c["status"] = "CONCLUIDA";
    // Assigned, not appended: paying the same charge again replaces the earlier payment together
    // with its refunds.
    c["pix"] = json::array({json{{"endToEndId", e2e},
                                 {"txid", txid},
                                 {"valor", c["valor"]["original"]},
                                 {"horario", agoraUtc()},
                                 {"infoPagador", "pagamento de teste"}}});
    return e2e;
}

void FakePsp::remover(const std::string& txid)
{
    std::lock_guard lk(m_mutex);
    m_cobs.at(txid)["status"] = "REMOVIDA_PELO_USUARIO_RECEBEDOR";
}

// Takes any text unchecked, so a test can also set a status the description does not know.
void FakePsp::definirStatus(const std::string& txid, const std::string& status)
{
    std::lock_guard lk(m_mutex);
    m_cobs.at(txid)["status"] = status;
}

// Changes each refund with this id under this payment. Unlike pagar() and remover(), it does
// nothing when there is no match.
void FakePsp::definirStatusDevolucao(const std::string& e2eid, const std::string& id, const std::string& status)
{
    std::lock_guard lk(m_mutex);
    for (auto& [_, c] : m_cobs)
        if (c.contains("pix"))
            for (auto& px : c["pix"])
                if (px.value("endToEndId", std::string()) == e2eid && px.contains("devolucoes"))
                    for (auto& d : px["devolucoes"])
                        if (d.value("id", std::string()) == id) d["status"] = status;
}

// Payments that belong to no charge: they carry no txid and appear only in the GET /pix list.
void FakePsp::receberAvulsos(int quantos, const std::string& valor)
{
    std::lock_guard lk(m_mutex);
    for (int i = 0; i < quantos; ++i) {
        const std::string e2e = "E" + QUuid::createUuid().toString(QUuid::Id128).left(31).toUpper().toStdString();
        m_avulsos.push_back(json{{"endToEndId", e2e},
                                 {"valor", valor},
                                 {"horario", agoraUtc()},
                                 {"infoPagador", "avulso " + std::to_string(i)}});
    }
}

// Writes an error in the problem+json form; `tipo` becomes the last segment of its type URI.
void FakePsp::problema(httplib::Response& res, int status, const std::string& tipo, const std::string& titulo,
                       const std::string& detalhe)
{
    res.status = status;
    res.set_content(json{{"type", "https://pix.bcb.gov.br/api/v2/error/" + tipo},
                         {"title", titulo},
                         {"status", status},
                         {"detail", detalhe}}
                        .dump(),
                    "application/problem+json");
}

std::string FakePsp::brCode(const std::string& location) const
{
    // Nested fields count as one value: the 14-character domain takes 18 with its header, a
    // 54-character location 58, so field 26 has length 76. The closing "6304" is the checksum's
    // own id and length, which the checksum must cover too.
    std::string s = tlv("00", "01") + tlv("01", "12") + tlv("26", tlv("00", "br.gov.bcb.pix") + tlv("25", location)) +
                    tlv("52", "0000") + tlv("53", "986") + tlv("58", "BR") + tlv("59", nomeRecebedor) +
                    tlv("60", cidadeRecebedor) + tlv("62", tlv("05", "***")) + "6304";
    return s + crc16(s);
}

// ---- JSON schema checks ------------------------------------------------------------------

void FakePsp::validar(const json& schemaNo, const json& valor, const std::string& caminho,
                      std::vector<std::string>& erros, int profundidade) const
{
    // Bounds the recursion for schemas that refer to themselves; anything nested deeper goes
    // unchecked. Errors are collected, not thrown, so one answer can report them all.
    if (profundidade > 40) return;
    const json& s = resolver(schemaNo);
    if (!s.is_object()) return;
    if (s.contains("allOf"))
        for (const auto& sub : s["allOf"]) validar(sub, valor, caminho, erros, profundidade + 1);
    // Each alternative gets its own error list, since failing one is normal. Exactly one must fit:
    // none and two are both errors.
    if (s.contains("oneOf")) {
        int ok = 0;
        for (const auto& sub : s["oneOf"]) {
            std::vector<std::string> e;
            validar(sub, valor, caminho, e, profundidade + 1);
            if (e.empty()) ++ok;
        }
        if (ok != 1) erros.push_back(caminho + ": oneOf satisfeito por " + std::to_string(ok));
    }
    // Without a "type" no kind is demanded, and the checks below go by what the value really is.
    const std::string tipo = s.value("type", std::string());
    if (tipo == "object" && !valor.is_object()) erros.push_back(caminho + ": objeto esperado");
    if (tipo == "string" && !valor.is_string()) erros.push_back(caminho + ": texto esperado");
    if (tipo == "integer" && !valor.is_number_integer()) erros.push_back(caminho + ": inteiro esperado");
    if (tipo == "boolean" && !valor.is_boolean()) erros.push_back(caminho + ": booleano esperado");
    if (tipo == "array" && !valor.is_array()) erros.push_back(caminho + ": lista esperada");
    // Properties the schema does not declare are let through, unlike undeclared query parameters.
    if (valor.is_object()) {
        for (const auto& r : s.value("required", json::array()))
            if (!valor.contains(r.get<std::string>()))
                erros.push_back(caminho + "." + r.get<std::string>() + ": obrigatório");
        if (s.contains("properties"))
            for (const auto& [nome, sub] : s["properties"].items())
                if (valor.contains(nome)) validar(sub, valor[nome], caminho + "." + nome, erros, profundidade + 1);
    }
    if (valor.is_array() && s.contains("items"))
        for (size_t i = 0; i < valor.size(); ++i)
            validar(s["items"], valor[i], caminho + "[" + std::to_string(i) + "]", erros, profundidade + 1);
    if (valor.is_string()) {
        // Lengths are measured on the QString, not on UTF-8 bytes: "ação" counts 4, not 6.
        const QString v = QString::fromStdString(valor.get<std::string>());
        if (s.contains("maxLength") && v.length() > s["maxLength"].get<int>()) erros.push_back(caminho + ": maxLength");
        if (s.contains("minLength") && v.length() < s["minLength"].get<int>()) erros.push_back(caminho + ": minLength");
        if (s.contains("pattern")) {
            // A pattern written as "/^[a-z]+$/" loses its slashes, which would otherwise be
            // matched as characters. The match is a search, so the pattern has to bring its own
            // anchors.
            QString p = QString::fromStdString(s["pattern"].get<std::string>());
            if (p.length() > 1 && p.startsWith(QLatin1Char('/')) && p.endsWith(QLatin1Char('/')))
                p = p.mid(1, p.length() - 2);
            if (!QRegularExpression(p).match(v).hasMatch()) erros.push_back(caminho + ": pattern " + p.toStdString());
        }
        if (s.contains("enum")) {
            bool achou = false;
            for (const auto& e : s["enum"]) achou = achou || e == valor;
            if (!achou) erros.push_back(caminho + ": enum");
        }
        if (s.value("format", std::string()) == "date-time" && !dataHoraRfc3339(valor.get<std::string>()))
            erros.push_back(caminho + ": date-time");
    }
}

// Path and query values arrive as text and are converted to the schema's type first: "12" is
// checked as the number 12, while "12a" gives one error and stops. Other types are checked as
// text.
void FakePsp::validarParametro(const json& param, const std::string& texto, std::vector<std::string>& erros) const
{
    const std::string nome = param.value("name", std::string());
    // A named copy, because s refers to it directly when the schema is no link.
    const json esquema = param.value("schema", json::object());
    const json& s = resolver(esquema);
    const std::string tipo = s.value("type", std::string("string"));
    json valor = texto;
    if (tipo == "integer") {
        bool ok = false;
        const long long n = QString::fromStdString(texto).toLongLong(&ok);
        if (!ok) {
            erros.push_back(nome + ": inteiro esperado");
            return;
        }
        valor = n;
    } else if (tipo == "boolean") {
        if (texto != "true" && texto != "false") {
            erros.push_back(nome + ": booleano esperado");
            return;
        }
        valor = texto == "true";
    }
    validar(s, valor, nome, erros);
}

// ---- serving -----------------------------------------------------------------------------

void FakePsp::atenderToken(const httplib::Request& req, httplib::Response& res)
{
    // Recorded before the credentials are checked, so refused attempts show up in pedidos() as
    // well.
    Pedido p{req.method,
             req.path,
             req.target,
             req.body,
             req.get_header_value("Authorization"),
             req.get_header_value("Content-Type"),
             {},
             {},
             {}};
    for (const auto& [k, v] : req.headers) p.headers.emplace(k, v);
    {
        std::lock_guard lk(m_mutex);
        m_pedidos.push_back(p);
    }
    // HTTP Basic: the pair "id:secret" in Base64, compared as a whole with the header.
    const std::string esperado =
        "Basic " + QByteArray::fromStdString(clientId + ":" + clientSecret).toBase64().toStdString();
    if (req.method != "POST" || p.authorization != esperado ||
        req.get_param_value("grant_type") != "client_credentials") {
        res.status = 401;
        res.set_content(R"({"error":"invalid_client"})", "application/json");
        return;
    }
    std::vector<std::string> scopes;
    for (const QString& sc :
         QString::fromStdString(req.get_param_value("scope")).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        scopes.push_back(sc.toStdString());
    if (scopes.empty()) scopes.push_back("*"); // no scopes asked: the client's contract grants them all
    const int n = ++m_tokens;
    // The serial number keeps tokens distinct and shows their order of issue.
    const std::string token = "tok-" + std::to_string(n) + "-" + hex32();
    {
        std::lock_guard lk(m_mutex);
        // Only the scopes are stored. The validity is announced in the answer but not timed here;
        // falhar401() is the way to have a token refused.
        m_tokensEmitidos[token] = scopes;
        m_ultimoToken = token;
    }
    res.set_content(json{{"access_token", token},
                         {"token_type", "Bearer"},
                         {"expires_in", validadeToken},
                         {"scope", req.get_param_value("scope")}}
                        .dump(),
                    "application/json");
}

void FakePsp::aplicarCompressao(httplib::Response& res)
{
    std::string forma;
    {
        std::lock_guard lk(m_mutex);
        // The swap reads and clears the order in one step under the lock, so it serves a single
        // answer.
        forma.swap(m_compressao);
    }
    if (forma.empty()) return;
    const std::string corpo = res.body;
    std::string enc = "gzip";
    std::string novo = corpo;
    // The header need not match the body: "plano", like an unknown name, sends plain bytes
    // labelled gzip, and "zip" an archive labelled compress. This gives the client's decoding
    // something to cope with.
    if (forma == "gzip")
        novo = gzip(corpo, 15 + 16);
    else if (forma == "deflate") {
        novo = gzip(corpo, 15);
        enc = "deflate";
    } else if (forma == "zip") {
        novo = zipar(corpo);
        enc = "compress";
    } else if (forma == "plano")
        novo = corpo;
    res.set_content(novo, "application/octet-stream"); // not compressed again by the server
    res.set_header("Content-Encoding", enc);
}

// Refusals leave in a fixed order: hook, hold, token, 503, redirect, route, scopes, validation.
// The order decides which pending one-shot a request spends.
void FakePsp::atenderApi(const httplib::Request& req, httplib::Response& res)
{
    Pedido p{req.method,
             req.path,
             req.target,
             req.body,
             req.get_header_value("Authorization"),
             req.get_header_value("Content-Type"),
             {},
             {},
             {}};
    for (const auto& [k, v] : req.params) p.params.emplace(k, v);
    for (const auto& [k, v] : req.headers) p.headers.emplace(k, v);
    m_api->registrar(req);
    for (const auto& r : m_api->requisicoes()) p.clienteSubject = r.clienteSubject;
    {
        std::lock_guard lk(m_mutex);
        m_pedidos.push_back(p);
    }
    ++m_reqApi;
    // A hook that returns true has written the whole answer, and pending failures stay pending. It
    // runs without m_mutex, so it may call methods such as pagar().
    if (interceptar && interceptar(req, res)) return;
    {
        // The wait gives the mutex up, so charges can be paid or changed while the request is
        // held.
        std::unique_lock lk(m_mutex);
        m_cv.wait(lk, [this] { return !m_travado; });
    }

    // Bearer and scopes.
    std::vector<std::string> concedidos;
    bool valido = false;
    {
        std::lock_guard lk(m_mutex);
        const std::string prefixo = "Bearer ";
        if (p.authorization.rfind(prefixo, 0) == 0) {
            auto it = m_tokensEmitidos.find(p.authorization.substr(prefixo.size()));
            if (it != m_tokensEmitidos.end()) {
                valido = true;
                concedidos = it->second;
            }
        }
        // Tested after the look-up so that it overrides a valid token.
        if (m_401) {
            m_401 = false;
            valido = false;
        }
    }
    if (!valido) return problema(res, 401, "AcessoNegado", "Não autorizado", "Token ausente, inválido ou expirado");
    {
        std::lock_guard lk(m_mutex);
        if (m_503) {
            m_503 = false;
            res.status = 503;
            res.set_content("Servico em manutencao", "text/plain");
            return;
        }
        if (m_redirVezes > 0) {
            --m_redirVezes;
            res.status = m_redirStatus;
            res.set_header("Location", m_redirLocation);
            return;
        }
    }

    // Route.
    const Rota* rota = nullptr;
    std::vector<std::string> args;
    for (const Rota* r : m_rotas) {
        if (r->method != req.method) continue;
        const auto m = r->regex.match(QString::fromStdString(req.path));
        if (!m.hasMatch() || (rota && rota->literais >= r->literais)) continue;
        rota = r;
        args.clear();
        // Groups are in path order, so args[i] is the value of nomes[i].
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) args.push_back(m.captured(i).toStdString());
    }
    if (!rota) return problema(res, 404, "NaoEncontrado", "Não encontrado", req.method + " " + req.path);
    // Every scope of the operation must be granted; "*", given when the token request named none,
    // stands for all of them.
    for (const std::string& sc : rota->scopes)
        if (std::find(concedidos.begin(), concedidos.end(), sc) == concedidos.end() &&
            std::find(concedidos.begin(), concedidos.end(), "*") == concedidos.end())
            return problema(res, 403, "AcessoNegado", "Acesso negado", "scope " + sc + " não concedido");

    // Parameters and body against the description.
    std::vector<std::string> erros;
    // Declared query names, gathered so that undeclared ones can be reported below.
    std::set<std::string> conhecidos;
    for (const auto& prm : rota->parametros) {
        const std::string nome = prm.value("name", std::string());
        const std::string onde = prm.value("in", std::string());
        if (onde == "path") {
            for (size_t i = 0; i < rota->nomes.size(); ++i)
                if (rota->nomes[i] == nome) validarParametro(prm, args[i], erros);
        } else if (onde == "query") {
            conhecidos.insert(nome);
            if (req.has_param(nome.c_str()))
                validarParametro(prm, req.get_param_value(nome.c_str()), erros);
            else if (prm.value("required", false))
                erros.push_back(nome + ": parâmetro obrigatório");
        }
    }
    for (const auto& [k, v] : req.params)
        if (!conhecidos.count(k)) erros.push_back(k + ": parâmetro desconhecido");
    json corpo;
    if (rota->corpo) {
        // Parsed without exceptions: bad JSON gives a discarded value and becomes one more error
        // in the list.
        corpo = json::parse(req.body, nullptr, false);
        if (corpo.is_discarded())
            erros.push_back("corpo: JSON inválido");
        else
            validar(*rota->corpo, corpo, "corpo", erros);
        // Searched for, not compared, so "application/json; charset=utf-8" is accepted.
        if (p.contentType.find("application/json") == std::string::npos)
            erros.push_back("corpo: Content-Type " + p.contentType);
    }
    // All errors go into one 400 answer and one violation. Refusals for token, route or scope have
    // already returned and are not recorded as violations.
    if (!erros.empty()) {
        std::string texto;
        for (const auto& e : erros) texto += e + "; ";
        {
            std::lock_guard lk(m_mutex);
            m_violacoes.push_back(req.method + " " + req.path + ": " + texto);
        }
        return problema(res, 400, "RequisicaoInvalida", "Requisição inválida", texto);
    }

    // Operations negocio does not model still succeed: the described code, with the request's body
    // echoed back or "{}". A 204 has no body.
    if (!negocio(*rota, args, req, res)) {
        res.status = rota->sucesso;
        if (rota->sucesso != 204) res.set_content(rota->corpo ? corpo.dump() : "{}", "application/json");
    }
    aplicarCompressao(res);
}

// Stores a new charge: the client's body with the server's fields written over it. An existing
// txid is replaced and starts again at revision 0.
std::string FakePsp::novaCob(const std::string& txid, const json& corpo)
{
    // m_mutex held by the caller
    const std::string id = std::to_string(++m_seq);
    const std::string locId = hex32();
    // Without a scheme, and on the payload server's port, so it can be read only once that server
    // has started.
    std::string location = "127.0.0.1:" + std::to_string(m_loc->port()) + "/qr/v2/" + locId;
    json c = corpo;
    c["txid"] = txid;
    c["revisao"] = 0;
    c["calendario"]["criacao"] = agoraUtc();
    c["status"] = "ATIVA";
    if (!semLocation) {
        c["loc"] = json{{"id", std::stoi(id)}, {"location", location}, {"tipoCob", "cob"}};
        c["location"] = location;
    }
    if (!semCopiaECola) {
        std::string br = brCode(location);
        // The hook gets the finished text, checksum included; it has to recompute the checksum
        // itself if the altered code should still carry a right one.
        if (adulterarCopiaECola) br = adulterarCopiaECola(br);
        c["pixCopiaECola"] = br;
    }
    // Lets atenderLocation find the charge from the last segment of the path.
    m_locs[locId] = txid;
    m_cobs[txid] = c;
    return txid;
}

bool FakePsp::negocio(const Rota& rota, const std::vector<std::string>& args, const httplib::Request& req,
                      httplib::Response& res)
{
    // Held to the end: novaCob relies on it, and so do the iterators and pointers into m_cobs used
    // below.
    std::lock_guard lk(m_mutex);
    const std::string& m = rota.modelo;
    const json corpo = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
    auto responder = [&res](int status, const json& j) {
        res.status = status;
        res.set_content(j.dump(), "application/json");
    };
    if (m == "/cob" && req.method == "POST") {
        // A POST names no txid, so the server makes one up; a PUT takes it from the path.
        responder(201, m_cobs[novaCob(hex32(), corpo)]);
        return true;
    }
    if (m == "/cob/{txid}") {
        const std::string& txid = args.at(0);
        auto it = m_cobs.find(txid);
        if (req.method == "PUT") {
            responder(201, m_cobs[novaCob(txid, corpo)]);
            return true;
        }
        if (it == m_cobs.end()) {
            res.status = 404;
            res.set_content(
                json{{"title", "Cobrança não encontrada"}, {"status", 404}, {"detail", "txid " + txid}}.dump(),
                "application/problem+json");
            return true;
        }
        if (req.method == "PATCH") {
            // Merges at the top level only: a patch with "valor" replaces that whole object, not
            // single fields in it. Each patch raises the revision, 0 to 1 and so on.
            for (const auto& [k, v] : corpo.items()) it->second[k] = v;
            it->second["revisao"] = it->second.value("revisao", 0) + 1;
            responder(200, it->second);
            return true;
        }
        responder(200, it->second);
        return true;
    }
    // Lists every charge; the period is echoed back and does not filter.
    if (m == "/cob" && req.method == "GET") {
        json lista = json::array();
        for (const auto& [_, c] : m_cobs) lista.push_back(c);
        responder(200,
                  json{{"parametros", {{"inicio", req.get_param_value("inicio")}, {"fim", req.get_param_value("fim")}}},
                       {"cobs", lista}});
        return true;
    }
    // Looks through the charges' payments and returns a pointer into m_cobs, or null; valid only
    // while the lock is held.
    auto acharPix = [this](const std::string& e2e) -> json* {
        for (auto& [_, c] : m_cobs)
            if (c.contains("pix"))
                for (auto& px : c["pix"])
                    if (px.value("endToEndId", std::string()) == e2e) return &px;
        return nullptr;
    };
    if (m == "/pix" && req.method == "GET") {
        json lista = json::array();
        for (const auto& [_, c] : m_cobs)
            if (c.contains("pix"))
                for (const auto& px : c["pix"]) lista.push_back(px);
        for (const auto& px : m_avulsos) lista.push_back(px);
        responder(200,
                  json{{"parametros", {{"inicio", req.get_param_value("inicio")}, {"fim", req.get_param_value("fim")}}},
                       {"pix", lista}});
        return true;
    }
    if (m == "/pix/{e2eid}") {
        json* px = acharPix(args.at(0));
        // The comma writes the 404 and returns true, meaning that the request has been answered.
        if (!px) return problema(res, 404, "NaoEncontrado", "Pix não encontrado", args.at(0)), true;
        responder(200, *px);
        return true;
    }
    if (m == "/pix/{e2eid}/devolucao/{id}") {
        json* px = acharPix(args.at(0));
        if (!px) return problema(res, 404, "NaoEncontrado", "Pix não encontrado", args.at(0)), true;
        if (req.method == "PUT") {
            // The refund starts with the configured status; definirStatusDevolucao can move it on
            // later. It is stored inside the payment, so reading the charge shows it too.
            json d{{"id", args.at(1)},
                   {"rtrId", "D" + QUuid::createUuid().toString(QUuid::Id128).left(31).toUpper().toStdString()},
                   {"valor", corpo.value("valor", std::string())},
                   {"horario", {{"solicitacao", agoraUtc()}}},
                   {"status", statusDevolucao}};
            (*px)["devolucoes"].push_back(d);
            responder(201, d);
            return true;
        }
        for (const auto& d : px->value("devolucoes", json::array()))
            if (d.value("id", std::string()) == args.at(1)) {
                responder(200, d);
                return true;
            }
        problema(res, 404, "NaoEncontrado", "Devolução não encontrada", args.at(1));
        return true;
    }
    // Not handled here: atenderApi gives the generic success answer.
    return false;
}

// Serves what a charge's location points to, as a JWS or, with locationSemJwt, as plain JSON. The
// status is ATIVA whatever the charge's own is.
void FakePsp::atenderLocation(const httplib::Request& req, httplib::Response& res)
{
    std::string txid;
    {
        std::lock_guard lk(m_mutex);
        // The Authorization header is kept beside the path, so a test can tell whether the client
        // sent its token to this server.
        m_pedidosLoc.push_back(req.path + "|" + req.get_header_value("Authorization"));
        const std::string id = req.path.substr(req.path.rfind('/') + 1);
        auto it = m_locs.find(id);
        if (it != m_locs.end()) txid = it->second;
    }
    if (location404 || txid.empty()) {
        res.status = 404;
        res.set_content("{}", "application/json");
        return;
    }
    // chaveJwt, when set, replaces the normal key, giving a payload whose receiver differs from
    // the expected one.
    const json payload{
        {"txid", txid}, {"revisao", 0}, {"status", "ATIVA"}, {"chave", chaveJwt.empty() ? chave : chaveJwt}};
    if (locationSemJwt) {
        res.set_content(payload.dump(), "application/json");
        return;
    }
    // Has the three-part form of a JWS, but nothing signs it: the third part is just an encoded
    // word.
    res.set_content(base64url(R"({"alg":"PS256","typ":"JWT"})") + "." + base64url(payload.dump()) + "." +
                        base64url("assinatura"),
                    "application/jose");
}

} // namespace testsupport
