// The SuperTEF client component against the local service: each operation's request (method,
// path, query, body in its order and types), the readers of answer members, the answer shapes it
// relies on and its failures.
#include "payments/supertef/SuperTEF.h"
#include "payments/supertef/TransporteSuperTEF.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/supertef/ServicoTerminalNuvemFalso.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::ServicoTerminalNuvemFalso;
using json = nlohmann::ordered_json;

// The text must be one that Currency::parse accepts, because its result is dereferenced at once.
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Each test gets its own service and client, so request counts and scripted failures do not carry
// over to the next.
class NuvemCliente : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.BaseURL = fake.baseUrl();
        c.SetToken(QString::fromStdString(fake.token));
    }
    // Fails a test whose requests broke a rule of the service, even when its own expectations
    // passed. All violations go into one message, one per line.
    void TearDown() override
    {
        std::string v;
        for (const auto& s : fake.violacoes()) v += s + "\n";
        EXPECT_TRUE(v.empty()) << v;
    }
    testsupport::RaizesDeTeste raizes;
    ServicoTerminalNuvemFalso fake;
    TDTSuperTEF c;
    // The space and ampersand show the two encodings apart: a path gives CHV%20CLIENTE&01, a query
    // CHV%20CLIENTE%2601.
    const QString chave = QStringLiteral("CHV CLIENTE&01");
};

TEST_F(NuvemCliente, CadaOperacaoPedeOQueOServicoEspera)
{
    // Created before the table because its number is part of two expected targets.
    const long long pago = fake.criarPagamento(4, "150.75", "Venda Cod. [5]");
    struct Caso
    {
        const char* nome;
        // The lambdas capture by reference and run in the loop below, while the payment number and
        // the client still exist.
        std::function<void()> chamar;
        // The body is compared as text, so member order, escapes and number spelling all count. It
        // is empty for calls that send none.
        std::string metodo, alvo, corpo;
    };
    const std::string id = std::to_string(pago);
    // In the empty list case, terminal 0 and page 0 still send pos_id= and page= without a value,
    // while the empty key, order and dates are left out of the query.
    const Caso casos[] = {
        {"CriarCliente", [&] { c.CriarCliente(1, "11222333000181", "LOJA ÁGUA", "JOAO", 5, "", "", ""); }, "POST",
         "/api/clientes",
         R"({"ativo":1,"cnpj_cpf":"11222333000181","nome_empresa":"LOJA \u00c1GUA","contato":"JOAO","limite_pos":5,)"
         R"("sitef_empresa":"","sitef_cnpj_cpf":"","sitef_banco":""})"},
        {"ListarClientes", [&] { c.ListarClientes(); }, "GET", "/api/clientes", ""},
        // The key stays one path segment: its space encoded, the ampersand harmless there.
        {"DetalharCliente", [&] { c.DetalharCliente(chave); }, "GET", "/api/clientes/CHV%20CLIENTE&01", ""},
        {"AtualizarCliente", [&] { c.AtualizarCliente(chave, 1, "1", "L", "J", 2, "a", "b", "c"); }, "PUT",
         "/api/clientes/CHV%20CLIENTE&01",
         R"({"ativo":1,"cnpj_cpf":"1","nome_empresa":"L","contato":"J","limite_pos":2,"sitef_empresa":"a",)"
         R"("sitef_cnpj_cpf":"b","sitef_banco":"c"})"},
        {"CriarPOS", [&] { c.CriarPOS(chave, "CAIXA\t3"); }, "POST", "/api/pos",
         R"({"cliente_chave":"CHV CLIENTE&01","status":1,"nome":"CAIXA\u00093"})"},
        {"ListarPOS", [&] { c.ListarPOS(chave); }, "GET", "/api/pos?cliente_chave=CHV%20CLIENTE%2601", ""},
        {"DetalharPOS", [&] { c.DetalharPOS(31); }, "GET", "/api/pos/31", ""},
        {"AtualizarPOS", [&] { c.AtualizarPOS(31, chave, "CAIXA 1"); }, "PUT", "/api/pos/31",
         R"({"cliente_chave":"CHV CLIENTE&01","status":1,"nome":"CAIXA 1"})"},
        {"ExcluirPOS", [&] { c.ExcluirPOS(32, chave); }, "DELETE", "/api/pos/32",
         R"({"cliente_chave":"CHV CLIENTE&01"})"},
        // Terminal 0 travels as JSON null; the amount is a number from the fixed-point value.
        {"CriarPagamento",
         [&] {
             // The type "2" stays a JSON string while both 3s are numbers. The amount must keep
             // its two decimals: a double would be written as 100.0.
             c.CriarPagamento(chave, 0, "2", 3, 3, C("100.00"), "Venda Cod. [9]", "VENDA GERADA NO TARNELO-Tarnelo");
         },
         "POST", "/api/pagamentos",
         R"({"cliente_chave":"CHV CLIENTE&01","pos_id":null,"transaction_type":"2","installment_count":3,)"
         R"("installment_type":3,"amount":100.00,"order_id":"Venda Cod. [9]","description":"VENDA GERADA NO TARNELO-Tarnelo"})"},
        {"ListarPagamentos",
         [&] { c.ListarPagamentos(chave, 31, "Venda Cod. [5]", 2, QDate(2025, 3, 1), QDate(2025, 3, 4)); }, "GET",
         "/api/pagamentos?cliente_chave=CHV%20CLIENTE%2601&pos_id=31&order_id=Venda%20Cod.%20%5B5%5D&page=2&"
         "data_inicial=2025-03-01&data_final=2025-03-04",
         ""},
        {"ListarPagamentosVazio", [&] { c.ListarPagamentos({}, 0, {}, 0, {}, {}); }, "GET",
         "/api/pagamentos?pos_id=&page=", ""},
        {"DetalharPagamento", [&] { c.DetalharPagamento(pago); }, "GET", "/api/pagamentos/by-uniqueid/" + id, ""},
        {"RejeitarPagamento", [&] { c.RejeitarPagamento(pago); }, "PUT", "/api/pagamentos/cancelar/" + id, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Counting before the call proves that each operation sends exactly one request, with no
        // retry or extra lookup.
        const size_t antes = fake.pedidos().size();
        EXPECT_NO_THROW(k.chamar());
        const auto p = fake.pedidos();
        // Stops the whole test on a wrong count, since the last request might then belong to an
        // earlier case.
        ASSERT_EQ(p.size(), antes + 1);
        EXPECT_EQ(p.back().method, k.metodo);
        EXPECT_EQ(p.back().target, k.alvo);
        EXPECT_EQ(p.back().body, k.corpo);
        EXPECT_EQ(p.back().authorization, "Bearer " + fake.token);
    }
}

TEST_F(NuvemCliente, RespostasViramObjetos)
{
    const TCliente cli = c.DetalharCliente(chave);
    EXPECT_EQ(cli.NomeEmpresa, "LOJA DEMONSTRACAO LTDA");
    EXPECT_TRUE(cli.Status);
    EXPECT_EQ(cli.LimitePOS, 5);
    EXPECT_EQ(cli.SitefBanco, ""); // null reads empty
    const TListaPOS pos = c.ListarPOS(chave);
    ASSERT_EQ(pos.Data.size(), 2u);
    EXPECT_EQ(pos.Data[1].Nome, "BALCAO");
    EXPECT_EQ(pos.Data[1].Status, 0);
    EXPECT_EQ(pos.LastPage, 1);

    // Holds the new payment in status 1, so its answer has no card data until pagar is called
    // below.
    fake.roteiro({1});
    const TPagamento criado = c.CriarPagamento(chave, 31, "1", 1, 1, C("150.75"), "OS Cod. [3]", "RECEBIMENTO");
    EXPECT_GT(criado.PaymentUniqueid, 0);
    EXPECT_EQ(criado.PaymentOrder.Amount, C("150.75"));
    EXPECT_EQ(criado.PaymentData.NSU, ""); // "payment_data" null: the empty object stays
    EXPECT_EQ(criado.PaymentData.PosId, 0);
    fake.pagar(criado.PaymentUniqueid);
    const TPagamento pago = c.DetalharPagamento(criado.PaymentUniqueid);
    EXPECT_EQ(pago.PaymentStatus, 4);
    EXPECT_EQ(pago.PaymentData.Brand, "VISA");
    // A refused cancellation is an ordinary answer with a false status, not an exception, and it
    // still carries the payment.
    const TRejeitarPagamentoResponse r = c.RejeitarPagamento(criado.PaymentUniqueid);
    EXPECT_FALSE(r.Status); // already paid
    EXPECT_EQ(r.Data.PaymentUniqueid, criado.PaymentUniqueid);
    EXPECT_EQ(c.ExcluirPOS(31, chave).Message, "POS excluido com sucesso");

    // A 4xx answer reads like a success: defaults, the error object in the JSON twin.
    EXPECT_EQ(c.DetalharCliente(QStringLiteral("outra")).NomeEmpresa, "");
    // The typed reader would hide this error behind default values; a caller that needs the reason
    // has to use the JSON form.
    const auto erro = c.DetalharPagamentoJSON(999999);
    ASSERT_TRUE(erro);
    EXPECT_NE(erro->dump().find("Pagamento nao encontrado"), std::string::npos);
}

TEST(NuvemClienteLeitores, MembrosPorTipo)
{
    const json j = json::parse(
        R"({"t":"True","u":1,"v":true,"f":"12.5","n":null,"i":"12","k":12,"a":150.75,"s":"x","o":{"p":1}})");
    EXPECT_TRUE(GetJSONBoolValue(&j, "t"));
    // Only a JSON true or its text counts as true; the number 1 reads as false.
    EXPECT_FALSE(GetJSONBoolValue(&j, "u"));
    EXPECT_TRUE(GetJSONBoolValue(&j, "v"));
    EXPECT_FALSE(GetJSONBoolValue(&j, "n"));
    // Text that is not a whole number gives 0, so "12.5" is not cut to 12, while "12" reads as 12.
    EXPECT_EQ(GetJSONIntValue(&j, "f"), 0);
    EXPECT_EQ(GetJSONIntValue(&j, "i"), 12);
    EXPECT_EQ(GetJSONIntValue(&j, "k"), 12);
    EXPECT_EQ(GetJSONIntValue(&j, "falta"), 0);
    // Numbers and booleans read as their JSON text; null, like a null object pointer, reads as
    // empty text.
    EXPECT_EQ(GetJSONStringValue(&j, "k"), "12");
    EXPECT_EQ(GetJSONStringValue(&j, "v"), "true");
    EXPECT_EQ(GetJSONStringValue(&j, "n"), "");
    EXPECT_EQ(GetJSONStringValue(nullptr, "s"), "");
    // A member of another type gives a null pointer, the same as having no object to read.
    EXPECT_EQ(GetJSONObjectValue(&j, "s"), nullptr);
    EXPECT_NE(GetJSONObjectValue(&j, "o"), nullptr);
    // The decimal mark is the point whatever the workstation's locale.
    const QLocale antes;
    // This locale writes the decimal mark as a comma, so a reader that followed it would not get
    // 150.75. The check below does not stop the test, so the earlier default is put back even when
    // it fails.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(GetJSONFloatValue(&j, "a"), C("150.75"));
    QLocale::setDefault(antes);
    // A page without "data" is empty; a "data" that is not a list, or an item that is not an object, raises.
    EXPECT_TRUE(JSONToListaPagamentos(nullptr).Data.empty());
    const json semLista = json::parse(R"({"total":1,"data":{}})");
    EXPECT_THROW(JSONToListaPOS(&semLista), ESuperTEF);
    const json itemRuim = json::parse(R"({"data":[1]})");
    EXPECT_THROW(JSONToListaPOS(&itemRuim), ESuperTEF);
}

TEST(NuvemClienteCodificacao, ConsultaESegmento)
{
    // A query value has every separator encoded, since a bare ampersand or equals sign would start
    // another parameter.
    EXPECT_EQ(URLEncodeSuperTEF("a b&c/d?e=f#[g]"), "a%20b%26c%2Fd%3Fe%3Df%23%5Bg%5D");
    // Accented letters are encoded byte by byte from UTF-8, so ç becomes the two bytes C3 A7.
    EXPECT_EQ(URLEncodeSuperTEF("ação"), "a%C3%A7%C3%A3o");
    // In a path segment the ampersand may stay, but slash, question mark, hash and percent would
    // change how the address is split or decoded.
    EXPECT_EQ(SegmentoSuperTEF("a b/c?d#e%f&g"), "a%20b%2Fc%3Fd%23e%25f&g");
    // Line breaks are encoded too, so a key cannot end the request line and add a header of its
    // own.
    EXPECT_EQ(SegmentoSuperTEF(QStringLiteral("x\r\nHost: y")), "x%0D%0AHost:%20y");
    EXPECT_EQ(TCorpoSuperTEF().Texto("n", QStringLiteral("é\"\\\n")).Decimal("v", C("10.125")).Bytes(),
              R"({"n":"\u00e9\"\\\u000a","v":10.125})");
}

TEST_F(NuvemCliente, UmaChaveComBarraFicaUmSegmento)
{
    // Without encoding, this key would lead from the client route to terminal 31.
    c.DetalharCliente(QStringLiteral("abc/../pos/31"));
    const auto p = fake.pedidos().back();
    EXPECT_EQ(p.target, "/api/clientes/abc%2F..%2Fpos%2F31");
    // The service splits the path before decoding it, so the key arrives whole as the second
    // segment after clientes.
    ASSERT_EQ(p.segmentos.size(), 2u);
    EXPECT_EQ(p.segmentos[1], "abc/../pos/31");
}

TEST_F(NuvemCliente, Falhas)
{
    // A server error and an answer that is not JSON.
    fake.erros5xx = 1;
    // The setting covers one request only; the next call is answered again, which is why naoJson
    // is set anew before each use.
    EXPECT_THROW(c.DetalharCliente(chave), ESuperTEF);
    fake.naoJson = 1;
    // An unreadable answer is a null pointer in the JSON form and an empty page in the typed one,
    // whereas a server error raises in both client calls that meet it.
    EXPECT_EQ(c.DetalharClienteJSON(chave), nullptr);
    fake.naoJson = 1;
    EXPECT_TRUE(c.ListarPOS(chave).Data.empty());
    // No answer within the time-out.
    c.TempoTotalMs = 300;
    // The service holds its answer until liberar, so the call can end only through the 300 ms
    // limit set above.
    fake.travar();
    EXPECT_THROW(c.ListarClientes(), ESuperTEF);
    fake.liberar();
    // An outside address over http is refused before any request, naming the setting.
    const size_t antes = fake.pedidos().size();
    c.BaseURL = QStringLiteral("http://192.0.2.10/api/");
    // Caught by hand because the message is checked as well as the type; returning normally is
    // recorded as a failure.
    try {
        c.ListarClientes();
        ADD_FAILURE() << "sem recusa";
    } catch (const ESuperTEF& e) {
        EXPECT_TRUE(e.Message().contains("URL API TEF")) << e.Message().toStdString();
    }
    EXPECT_EQ(fake.pedidos().size(), antes);
    // http to this computer is allowed (a local gateway).
    EXPECT_NO_THROW(ConferirEnderecoSuperTEF(QStringLiteral("http://127.0.0.1:9/api/")));
    // Being this computer is not enough: a scheme other than http or https is refused even here.
    EXPECT_THROW(ConferirEnderecoSuperTEF(QStringLiteral("ftp://127.0.0.1/api/")), ESuperTEF);
}

} // namespace
