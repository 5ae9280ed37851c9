// The SuperTEF module against the local service: settings and their reason, the client with its
// terminals, the module's own payment calls, the status of a payment, the sale line written from a
// payment, the synchronisation of a period, and what never reaches a log.
#include "NuvemFixture.h"

#include "common/base/LogOperacao.h"

#include <QSqlQuery>

namespace {

using json = nlohmann::ordered_json;

Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

TPedidoPagamentoNuvem Pedido(const char* valor = "100.00")
{
    TPedidoPagamentoNuvem p;
    p.posId = 31;
    p.tipo = 2;
    p.tipoParcelamento = 3;
    p.parcelas = 3;
    p.valor = C(valor);
    p.referencia = QStringLiteral("Venda Cod. [60]");
    p.descricao = QStringLiteral("VENDA GERADA NO TARNELO-Tarnelo");
    return p;
}

using NuvemModulo = LojaNuvem;

TEST_F(NuvemModulo, MotivoDaConfiguracao)
{
    struct Caso
    {
        bool url, token, chave;
        const char* falta; // nullptr: complete
    };
    const Caso casos[] = {
        {true, false, true, "Token da API"},
        {false, false, false, "URL API TEF, Token da API, Chave do Cliente"},
        {false, true, true, "URL API TEF"},
        {true, true, true, nullptr},
    };
    for (const Caso& c : casos) {
        configurar(c.url ? QVariant(fake.baseUrl()) : QVariant(),
                   c.token ? QVariant(QString::fromStdString(fake.token)) : QVariant(QString()),
                   c.chave ? QVariant(QString::fromStdString(fake.chaveCliente)) : QVariant());
        const QString m = dm->MotivoFalhaConfig();
        if (c.falta) {
            EXPECT_EQ(m, QStringLiteral("Configuracao do SuperTEF incompleta.\nFalta preencher: %1.\n\n"
                                        "Configuracoes > Empresa > aba Parametros > aba TEF.")
                             .arg(QLatin1String(c.falta)));
            EXPECT_TRUE(dm->LoadClientTEF().NomeEmpresa.isEmpty());
        } else {
            EXPECT_TRUE(m.startsWith("O SuperTEF nao respondeu com os dados do cliente.\n")) << m.toStdString();
        }
    }
    // Nothing was asked while a setting was missing; the complete one is read again at each load.
    EXPECT_TRUE(fake.pedidos().empty());
    EXPECT_EQ(dm->LoadClientTEF().NomeEmpresa, "LOJA DEMONSTRACAO LTDA");
}

TEST_F(NuvemModulo, ClienteComTerminais)
{
    fake.definirTerminais({{"UNICA INATIVA", 0}});
    const TClienteTEF c = cliente();
    EXPECT_EQ(c.NomeEmpresa, "LOJA DEMONSTRACAO LTDA");
    EXPECT_EQ(c.Chave, QString::fromStdString(fake.chaveCliente));
    EXPECT_EQ(c.Id, 9);
    EXPECT_EQ(c.CreatedAt.date(), QDate(2025, 1, 4));
    ASSERT_EQ(c.POS.size(), 1u); // an inactive terminal is listed too
    EXPECT_EQ(c.POS[0].Status, 0);
    EXPECT_EQ(c.POS[0].CreatedAt, QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
    EXPECT_EQ(espera->pausas, QList<int>{100});
    // The token went protected in the company row and clear only on the wire.
    const auto p = fake.pedidos();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].target, "/api/clientes/CHV%20CLIENTE&01");
    EXPECT_EQ(p[1].target, "/api/pos?cliente_chave=CHV%20CLIENTE%2601");
}

TEST_F(NuvemModulo, CriacaoDoModulo)
{
    // A base address with two trailing slashes is used without them.
    configurar(fake.baseUrl() + "//", TDados::Crypt("C", QString::fromStdString(fake.token)),
               QString::fromStdString(fake.chaveCliente));
    // Nothing is sent before the client was loaded.
    EXPECT_EQ(dm->AddPagamento_RetornaID(Pedido()), -1);
    EXPECT_TRUE(fake.pedidos("POST", "pagamentos").empty());
    cliente();
    const qint64 id = dm->AddPagamento_RetornaID(Pedido());
    EXPECT_GT(id, 0);
    const auto p = fake.pedidos("POST", "pagamentos");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].target, "/api/pagamentos");
    EXPECT_EQ(p[0].body,
              R"({"cliente_chave":"CHV CLIENTE&01","pos_id":31,"transaction_type":"2","installment_count":3,)"
              R"("installment_type":3,"amount":100.00,"order_id":"Venda Cod. [60]",)"
              R"("description":"VENDA GERADA NO TARNELO-Tarnelo","print_receipt":true})");
    EXPECT_TRUE(fake.pagamentos().front().printReceipt);
}

// A create whose answer was lost: the payment the service kept is found among today's payments of
// that reference and terminal (same amount, requested or paid, carried by no line yet).
TEST_F(NuvemModulo, CriacaoSemRespostaReencontraOPagamento)
{
    cliente();
    dm->TempoTotalMs = 800;
    struct Caso
    {
        const char* falha;
        bool outroJaGuardado; // a paid payment of the same sale already on a line
        bool achado;
    };
    const Caso casos[] = {{"derrubar", false, true}, {"5xx", true, true}, {"atrasar", false, true}};
    int venda = 70;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        TPedidoPagamentoNuvem p = Pedido();
        p.referencia = QStringLiteral("Venda Cod. [%1]").arg(venda);
        if (c.outroJaGuardado) {
            const long long antigo = fake.criarPagamento(4, "100.00", p.referencia.toStdString());
            const int linha = vendaComLinha(venda, 2, "C", "100.00");
            dados->Executa("UPDATE VENDAS_FPG SET CODIGOPAGAMENTO = ? WHERE CODIGO = ?", {antigo, linha});
            dados->Commit();
        }
        fake.perderCriacao = c.falha;
        const qint64 id = dm->AddPagamento_RetornaID(p);
        const auto guardados = fake.pagamentos();
        EXPECT_EQ(id, guardados.back().id);
        ++venda;
    }
    // The service kept nothing (only another amount of that reference): the failure stands.
    TPedidoPagamentoNuvem p = Pedido("7.00");
    p.referencia = QStringLiteral("Venda Cod. [99]");
    fake.criarPagamento(1, "8.00", p.referencia.toStdString());
    fake.erros5xx = 1;
    EXPECT_EQ(dm->AddPagamento_RetornaID(p), -1);
    int buscas = 0;
    for (const auto& q : fake.pedidos("GET", "pagamentos")) buscas += q.path == "/api/pagamentos";
    EXPECT_EQ(buscas, 4); // one search per lost answer
}

TEST_F(NuvemModulo, StatusDoPagamento)
{
    struct Caso
    {
        json resposta;
        int status;
    };
    const Caso casos[] = {
        {json{{"payment_status", 2}, {"payment_message", "pago"}}, 4},
        {json{{"payment_status", 2}, {"payment_message", "Solicitado"}}, 1},
        {json{{"payment_status", 1}, {"payment_message", "Pago"}}, 1},
        {json{{"payment_status", 3}, {"payment_message", " Cancelado/erro "}}, 5},
        {json{{"payment_status", 5}, {"payment_message", "x"}}, 5},
        {json{{"errors", json::array({json::array({"Pagamento nao encontrado para o id"})})}}, 999},
        {json{{"errors", json::array({json::array({"Outro erro"})})}}, 1},
        {json{{"errors", json::array()}}, 1},
        {json{{"outra", 1}}, 1},
    };
    long long id = 80000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta.dump());
        fake.responderPagamento(++id, c.resposta);
        EXPECT_EQ(dm->GetPaymentStatus(id), c.status);
    }
    // A failed reading keeps the wait going; an answer of another shape raises.
    fake.erros5xx = 1;
    EXPECT_EQ(dm->GetPaymentStatus(id), 1);
    fake.responderPagamento(++id, json{{"payment_status", "quatro"}});
    EXPECT_THROW(dm->GetPaymentStatus(id), ESuperTEF);
    fake.responderPagamento(++id, json{{"errors", "texto"}});
    EXPECT_THROW(dm->GetPaymentStatus(id), ESuperTEF);
}

TEST_F(NuvemModulo, SalvarDadosTEFGravaALinha)
{
    cliente();
    const int linha = vendaComLinha(60, 2, "C", "100.00");
    // Texts longer than their columns are cut, not refused: the approved payment is saved.
    fake.dadosCartao["nsu"] = "NSU-QUE-PASSA-DE-VINTE-CARACTERES";
    fake.dadosCartao["authorization_code"] = std::string(70, '7');
    const qint64 id = dm->AddPagamento_RetornaID(Pedido());
    ASSERT_GT(id, 0);
    ASSERT_TRUE(dm->SalvarDadosTEF(id, 60, linha));
    EXPECT_EQ(col(linha, "FEZ_TEF"), "S");
    EXPECT_EQ(col(linha, "NSU"), "NSU-QUE-PASSA-DE-VIN");
    EXPECT_EQ(col(linha, "CODIGOAUTORIZACAO"), QString(60, '7'));
    EXPECT_EQ(col(linha, "BANDEIRA"), "VISA");
    EXPECT_EQ(col(linha, "REDE"), "CIELO");
    EXPECT_EQ(col(linha, "REDECNPJ"), "01027058000191");
    EXPECT_EQ(col(linha, "DONOCARTAO"), "MARIA SILVA");
    EXPECT_EQ(col(linha, "PARCELAS"), "3");
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT VALORPAGAMENTO FROM VENDAS_FPG WHERE CODIGO = ?", {linha})),
              C("100.00"));
    EXPECT_EQ(col(linha, "TIPO_TEF"), "2");
    EXPECT_EQ(col(linha, "TEF_STATUS"), "Pago");
    EXPECT_EQ(col(linha, "CODIGOPAGAMENTO"), QString::number(id));
    // "2025-03-04T10:20:30.000000Z" is 04/03/2025 10:20:30, the service's clock as it stands.
    EXPECT_EQ(dados->Valor("SELECT DT_TEF FROM VENDAS_FPG WHERE CODIGO = ?", {linha}).toDateTime(),
              QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)));
    EXPECT_EQ(dados->Valor("SELECT DT_TEF_AUTORIZADO FROM VENDAS_FPG WHERE CODIGO = ?", {linha}).toDateTime(),
              QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)));
    EXPECT_EQ(dm->ResumoPagamentoTEF(id), "NSU NSU-QUE-PASSA-DE-VINTE-CARACTERES VISA AUT " + QString(70, '7') + " 3x");

    // A payment without card data writes nothing.
    fake.roteiro({1});
    const qint64 aberto = dm->AddPagamento_RetornaID(Pedido("5.00"));
    const int outra = vendaComLinha(61, 2, "C", "5.00");
    EXPECT_FALSE(dm->SalvarDadosTEF(aberto, 61, outra));
    EXPECT_EQ(col(outra, "FEZ_TEF"), "N");
    EXPECT_EQ(dm->ResumoPagamentoTEF(aberto), "");
}

TEST_F(NuvemModulo, ResumoEmUmaParcela)
{
    cliente();
    TPedidoPagamentoNuvem p = Pedido("12.00");
    p.parcelas = 1;
    const qint64 id = dm->AddPagamento_RetornaID(p);
    EXPECT_EQ(dm->ResumoPagamentoTEF(id), "NSU 000123 VISA AUT A1B2C3");
}

TEST_F(NuvemModulo, SincronizacaoEmDuasPaginasContaSoOQueMudou)
{
    fake.porPagina = 2;
    cliente();
    const qint64 a = dm->AddPagamento_RetornaID(Pedido("10.00"));
    const qint64 b = dm->AddPagamento_RetornaID(Pedido("20.00"));
    dm->AddPagamento_RetornaID(Pedido("30.00")); // no line carries it
    const int la = vendaComLinha(60, 2, "C", "10.00");
    const int lb = vendaComLinha(61, 2, "C", "20.00");
    EXPECT_EQ(dm->GetPaymentStatus(b), 4);
    ASSERT_TRUE(dm->SalvarDadosTEF(a, 60, la));
    dados->Executa("UPDATE VENDAS_FPG SET CODIGOPAGAMENTO = ?, BANDEIRA = 'ANTIGA' WHERE CODIGO = ?", {b, lb});
    dados->Commit();
    const QDate dia(2025, 3, 4);
    EXPECT_EQ(dm->SincronizarPagamentosPeriodo(dia, dia), 1); // b changed, a already up to date
    EXPECT_EQ(col(lb, "BANDEIRA"), "VISA");
    EXPECT_EQ(col(lb, "FEZ_TEF"), "S");
    int listas = 0;
    for (const auto& p : fake.pedidos("GET", "pagamentos")) listas += p.path == "/api/pagamentos";
    EXPECT_EQ(listas, 2); // both pages
    EXPECT_EQ(dm->SincronizarPagamentosPeriodo(dia, dia), 0);

    // A date with a zone offset does not read: the stored dates stay.
    fake.comFuso = true;
    fake.agora = "2025-03-04T11:00:00";
    dados->Executa("UPDATE VENDAS_FPG SET BANDEIRA = 'X' WHERE CODIGO = ?", {la});
    dados->Commit();
    fake.pagar(a, 4); // same data, new dates
    EXPECT_EQ(dm->SincronizarPagamentosPeriodo(dia, dia), 1);
    EXPECT_EQ(dados->Valor("SELECT DT_TEF FROM VENDAS_FPG WHERE CODIGO = ?", {la}).toDateTime(),
              QDateTime(dia, QTime(10, 20, 30)));
    EXPECT_EQ(dados->Valor("SELECT DT_TEF_AUTORIZADO FROM VENDAS_FPG WHERE CODIGO = ?", {la}).toDateTime(),
              QDateTime(dia, QTime(10, 20, 30)));

    // A failed list stops the synchronisation with the service's status; nothing half-written stays.
    fake.erros5xx = 1;
    try {
        dm->SincronizarPagamentosPeriodo(dia, dia);
        ADD_FAILURE() << "sem erro";
    } catch (const ESuperTEF& e) {
        EXPECT_TRUE(e.Message().startsWith("Falha ao consultar pagamentos SuperTEF. HTTP 503"))
            << e.Message().toStdString();
    }
}

TEST_F(NuvemModulo, CancelamentoEListaDoPeriodo)
{
    cliente();
    fake.roteiro({1});
    const qint64 id = dm->AddPagamento_RetornaID(Pedido());
    EXPECT_FALSE(dm->CancelarPagamentoSolicitado(0));
    EXPECT_TRUE(dm->CancelarPagamentoSolicitado(id));
    const auto c = fake.pedidos("PUT", "pagamentos");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].target, "/api/pagamentos/cancelar/" + std::to_string(id));
    EXPECT_EQ(fake.cancelamentos(), 1);
    const auto lista =
        dm->ListarPagamentosPeriodoJSON(QDate(2025, 3, 1), QDate(2025, 3, 4), 1, QStringLiteral("Venda Cod. [60]"), 31);
    ASSERT_TRUE(lista);
    EXPECT_EQ(fake.pedidos("GET", "pagamentos").back().target,
              "/api/pagamentos?cliente_chave=CHV%20CLIENTE%2601&page=1&data_inicial=2025-03-01&data_final=2025-03-04"
              "&order_id=Venda%20Cod.%20%5B60%5D&pos_id=31");
    EXPECT_EQ((*lista)["data"].size(), 1u);
}

TEST_F(NuvemModulo, NenhumLogGuardaOToken)
{
    cliente();
    const qint64 id = dm->AddPagamento_RetornaID(Pedido());
    dm->GetPaymentStatus(id);
    dm->CancelarPagamentoSolicitado(id);
    fake.erros5xx = 1;
    dm->GetPaymentStatus(id);
    dm->TempoTotalMs = 300;
    fake.travar();
    EXPECT_THROW(dm->CancelarPagamentoSolicitado(id), ESuperTEF);
    fake.liberar();
    const QString t = logs();
    EXPECT_TRUE(t.contains("Bearer ***")) << t.toStdString();
    EXPECT_FALSE(t.contains(QString::fromStdString(fake.token)));
    EXPECT_FALSE(t.contains(QString::fromStdString(fake.chaveCliente)));
}

} // namespace
