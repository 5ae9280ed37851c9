// The back office's sale entry without its window: the user's open sale resumed or created, the
// totals with a discount or a surcharge, the items through the counter's pricing (no stock moves),
// saving and the steps around the checkout.
#include "tests/backoffice/vendas/pedido/PedidoTeste.h"

#include <gtest/gtest.h>

namespace {

class EntradaVenda : public PedidoTeste
{
};

TEST_F(EntradaVenda, CriaUmaVendaAbertaComOsPadroesEDepoisRetomaAMesma)
{
    auto v = abrir();
    const int codigo = v->Venda().CODIGO;
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER"), 1);
    QSqlQuery q = dados->Executa(
        "SELECT SITUACAO, TELA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, LOTE, FK_VENDEDOR, FKEMPRESA, TIPO, TIPO_DESCONTO, "
        "FK_TABELA, TOTAL, DATA_EMISSAO FROM VENDAS_MASTER WHERE CODIGO = ?",
        {codigo});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "X");
    EXPECT_EQ(q.value(1).toString().trimmed(), "PVENDA");
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 3);
    EXPECT_EQ(q.value(5).toInt(), 9);
    EXPECT_EQ(q.value(6).toInt(), 5) << "the user's own seller";
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toString().trimmed(), "V") << "a cash terminal";
    EXPECT_EQ(q.value(9).toString().trimmed(), "D");
    EXPECT_EQ(q.value(10).toInt(), 1);
    EXPECT_EQ(Currency::fromVariant(q.value(11)), Currency{});
    EXPECT_EQ(q.value(12).toDate(), Hoje());
    q.finish();
    // The key comes from the counter's sequence: a sale keyed at the counter next takes another one.
    const int seguinte = dados->Valor("SELECT NEXT VALUE FOR GEN_VENDAS_MASTER_ID FROM RDB$DATABASE").toInt();
    EXPECT_GT(seguinte, codigo);

    produto({10});
    ASSERT_TRUE(lancar(*v, "10").ok);
    v.reset();
    // A second sale of the user: the highest one is resumed.
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, TOTAL) "
         "VALUES (?, 'X', 'PVENDA', 1, 1, 0, 0)",
         {codigo + 100});
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, TOTAL) "
         "VALUES (?, 'X', 'PVENDA', 2, 1, 0, 0)",
         {codigo + 200}); // another user's
    dados->Commit();
    auto w = abrir();
    EXPECT_EQ(w->Venda().CODIGO, codigo + 100);
    EXPECT_TRUE(w->EmEdicao());
    EXPECT_EQ(w->Venda().FK_CAIXA, 3);
}

TEST_F(EntradaVenda, FecharApagaAVendaNovaSemItensMasGuardaARetomada)
{
    auto v = abrir();
    const int nova = v->Venda().CODIGO;
    v->Fechar();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER WHERE CODIGO = ?", {nova}), 0);

    // A resumed sale without items keeps its row; only its pending changes go.
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, TOTAL, NOME) "
         "VALUES (900, 'X', 'PVENDA', 1, 1, 2, 0, 'MARIA DA SILVA')");
    dados->Commit();
    auto w = abrir();
    ASSERT_EQ(w->Venda().CODIGO, 900);
    w->Editar().NOME = "OUTRO NOME";
    w->Fechar();
    EXPECT_EQ(textoDe("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = 900"), "MARIA DA SILVA");
}

TEST_F(EntradaVenda, DescontoGuardaOValorEOPercentualAcompanhaOsItens)
{
    produto({10, "123.40"});
    produto({11, "10.00"});
    auto v = abrir();
    ASSERT_TRUE(lancar(*v, "10").ok);
    EXPECT_EQ(v->Venda().SUBTOTAL, C("123.40"));
    v->SairPercentualDesconto(C("10"));
    EXPECT_EQ(v->Venda().DESCONTO, C("12.34"));
    EXPECT_EQ(v->Venda().TOTAL, C("111.06"));
    ASSERT_TRUE(lancar(*v, "11").ok);
    QSqlQuery q = dados->Executa("SELECT SUBTOTAL, DESCONTO, TOTAL, PERCENTUAL FROM VENDAS_MASTER WHERE CODIGO = ?",
                                 {v->Venda().CODIGO});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Currency::fromVariant(q.value(0)), C("133.40"));
    EXPECT_EQ(Currency::fromVariant(q.value(1)), C("12.34"));
    EXPECT_EQ(Currency::fromVariant(q.value(2)), C("121.06"));
    EXPECT_EQ(Currency::fromVariant(q.value(3)), C("9.25"));
    EXPECT_EQ(v->Venda().TOTAL, C("121.06"));

    // Deleting every item clears the totals and the discount.
    for (const TItemVendaRetaguarda& i : v->ItensDaVenda()) v->ExcluirItem(i.CODIGO);
    EXPECT_EQ(v->Venda().SUBTOTAL, Currency{});
    EXPECT_EQ(v->Venda().DESCONTO, Currency{});
    EXPECT_EQ(v->Venda().TOTAL, Currency{});
}

TEST_F(EntradaVenda, DescontoEAcrescimoSeExcluem)
{
    struct Caso
    {
        const char* nome;
        bool deOrcamento;
        int primeiro; // 0 discount %, 1 discount value, 2 surcharge %, 3 surcharge value
        const char* valor1;
        int segundo;
        const char* valor2;
        const char* desconto, *percentual, *acrescimo, *percentualAcrescimo, *total;
    };
    const Caso casos[] = {
        {"acrescimoDepoisDeDesconto", false, 0, "10", 2, "5", "0", "0", "10.00", "5", "210.00"},
        {"descontoValorDepoisDeAcrescimo", false, 3, "20", 1, "30", "30", "15", "0", "0", "170.00"},
        {"descontoPercentualDepoisDeAcrescimo", false, 3, "20", 0, "10", "20", "10", "0", "0", "180.00"},
        {"orcamentoGuardaODesconto", true, 1, "30", 2, "5", "30", "15", "10.00", "5", "180.00"},
    };
    produto({10, "200.00"});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto v = abrir();
        if (v->ItensDaVenda().isEmpty()) ASSERT_TRUE(lancar(*v, "10").ok);
        v->Editar().FKORCAMENTO = c.deOrcamento ? 7 : 0;
        v->Editar().DESCONTO = v->Editar().ACRESCIMO = v->Editar().PERCENTUAL = v->Editar().PERCENTUAL_ACRESCIMO = {};
        auto sair = [&](int caixa, const char* valor) {
            const Currency x = C(valor);
            switch (caixa) {
            case 0: v->SairPercentualDesconto(x); break;
            case 1: v->SairDesconto(x); break;
            case 2: v->SairPercentualAcrescimo(x); break;
            default: v->SairAcrescimo(x); break;
            }
        };
        sair(c.primeiro, c.valor1);
        sair(c.segundo, c.valor2);
        const TVendaPedido& r = v->Venda();
        EXPECT_EQ(r.DESCONTO, C(c.desconto));
        EXPECT_EQ(r.PERCENTUAL, C(c.percentual));
        EXPECT_EQ(r.ACRESCIMO, C(c.acrescimo));
        EXPECT_EQ(r.PERCENTUAL_ACRESCIMO, C(c.percentualAcrescimo));
        EXPECT_EQ(r.TOTAL, C(c.total));
        v->Post();
        EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {r.CODIGO}), C(c.total));
    }
}

TEST_F(EntradaVenda, GravarDeixaOPedidoGravadoEPrepararAchaAVendaFinalizadaEmOutraInstancia)
{
    produto({10});
    auto v = abrir();
    ASSERT_TRUE(lancar(*v, "10").ok);
    const int codigo = v->Venda().CODIGO;
    QString msg;
    ASSERT_TRUE(v->PreparaFinalizacao(msg)) << msg.toStdString();
    EXPECT_EQ(textoDe("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}), "CONSUMIDOR FINAL");

    // The same user finishes the sale in another instance of the program.
    std::unique_ptr<TDados> outra = OutraConexao();
    outra->Executa("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = ?", {codigo});
    outra->Commit();
    v->Editar().DESCONTO = C("1");
    ASSERT_FALSE(v->PreparaFinalizacao(msg));
    EXPECT_TRUE(msg.startsWith("Venda foi finalizada em outra instância do sistema!\r\n")) << msg.toStdString();
    EXPECT_NE(v->Venda().CODIGO, codigo) << "the entry moved to a new open sale";
    EXPECT_EQ(textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}), "F");
    EXPECT_EQ(valor("SELECT DESCONTO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}), Currency{})
        << "the finished row is not written over";

    ASSERT_TRUE(lancar(*v, "10").ok);
    v->GravaVenda();
    EXPECT_EQ(textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v->Venda().CODIGO}), "G");
}

TEST_F(EntradaVenda, SemClientePadraoNaoFinaliza)
{
    exec("UPDATE VENDAS_PARAMETROS SET CLIENTE_PADRAO = NULL");
    dados->Commit();
    produto({10});
    auto v = abrir();
    ASSERT_TRUE(lancar(*v, "10").ok);
    QString msg;
    EXPECT_FALSE(v->PreparaFinalizacao(msg));
    EXPECT_EQ(msg, "Vá em configurações e informe o código do cliente Consumidor Final!");
}

TEST_F(EntradaVenda, AposOCheckoutFinalizarAVendaFicaComoOCheckoutDeixou)
{
    for (bool caixa : {true, false}) {
        SCOPED_TRACE(caixa ? "cash terminal" : "order terminal");
        dados->TerminalCaixa = caixa;
        exec("UPDATE VENDAS_TERMINAIS SET EH_CAIXA = ?", {caixa ? "S" : "N"});
        dados->Commit();
        produto({caixa ? 10 : 11});
        auto v = abrir();
        ASSERT_TRUE(lancar(*v, caixa ? "10" : "11").ok);
        const int codigo = v->Venda().CODIGO;
        // The checkout finishes the sale.
        exec("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = ?", {codigo});
        dados->Commit();
        v->AposFinalizacao(true);
        EXPECT_EQ(textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}), "F");
        EXPECT_NE(v->Venda().CODIGO, codigo);
        EXPECT_EQ(v->Venda().SITUACAO, "X") << "the next sale is open, not finished";
        v->Fechar();
    }
}

TEST_F(EntradaVenda, ClientesPorNomeOuDocumentoComOTextoLigado)
{
    auto v = abrir();
    struct Caso
    {
        const char* texto;
        int achados;
    } casos[] = {{"MARIA", 1}, {"maria", 1}, {"123456", 1}, {"SILVA", 0}, {"' OR 1=1 --", 0}, {"%", 0}};
    for (const Caso& c : casos) EXPECT_EQ(v->PesquisaClientes(c.texto).size(), c.achados) << c.texto;
    empresa("PESQUISA_POR_PARTE", "S");
    TVendaRetaguarda w(*dados);
    EXPECT_EQ(w.PesquisaClientes("SILVA").size(), 1);
    const auto maria = w.PesquisaClientes("MARIA");
    ASSERT_EQ(maria.size(), 1);
    v->SelecionaCliente(&maria[0]);
    EXPECT_EQ(v->Venda().ID_CLIENTE, 2);
    EXPECT_EQ(v->Venda().VIRTUAL_CELULAR, "11999990000") << "the mobile when there is no phone";
    v->SelecionaCliente(nullptr);
    EXPECT_EQ(v->Venda().ID_CLIENTE, 1) << "the default consumer, never no person";
    EXPECT_TRUE(v->Venda().NOME.isEmpty());
}

// --- Items --------------------------------------------------------------------------------------

class ItensPedido : public PedidoTeste
{
};

TEST_F(ItensPedido, QuantidadeComBarrasNoAtacadoLancaUmaLinhaAoPrecoDeAtacado)
{
    produto({10, "10.00", "100", "7891234500014", "3", "8.00"});
    auto v = abrir();
    const TResultadoEntrada e = v->EnterProduto("3*7891234500014");
    ASSERT_EQ(e.acao, TAcaoEntrada::Preencher);
    EXPECT_EQ(v->Entrada().quantidade, "3");
    EXPECT_EQ(v->Entrada().preco, "8,00");
    EXPECT_EQ(v->Entrada().total, "24,00");
    ASSERT_TRUE(v->InsereItem(e.textoProduto).ok);
    const auto itens = v->ItensDaVenda();
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].QTD, C("3"));
    EXPECT_EQ(itens[0].PRECO, C("8.00"));
    EXPECT_EQ(itens[0].TOTAL, C("24.00"));
    EXPECT_EQ(saldo(10), C("100")) << "the back-office entry moves no stock";
}

TEST_F(ItensPedido, AtacadoSomaAsLinhasDeMesmaQuantidade)
{
    struct Caso
    {
        const char* nome;
        std::vector<const char*> quantidades;
        const char* precoFinal; // of every line
        const char* subtotal;
    } casos[] = {
        {"tresDeUm", {"1", "1", "1"}, "8.00", "24.00"},
        {"umEDois", {"1", "2"}, "10.00", "30.00"},
    };
    produto({10, "10.00", "100", nullptr, "3", "8.00"});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto v = abrir();
        for (const char* q : c.quantidades) ASSERT_TRUE(lancar(*v, "10", nullptr, q).ok);
        for (const TItemVendaRetaguarda& i : v->ItensDaVenda()) EXPECT_EQ(i.PRECO, C(c.precoFinal)) << i.ITEM;
        EXPECT_EQ(valor("SELECT SUBTOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {v->Venda().CODIGO}), C(c.subtotal));
        v->GravaVenda();
    }
}

TEST_F(ItensPedido, RecusasDeEstoquePrecoQuantidadeEDesconto)
{
    produto({10, "10.00", "0"});
    produto({11, "10.00", "-1"});
    produto({12, "50.00", "0", nullptr, "0", "0", "0", "S"}); // a service
    produto({13, "100.00", "100", nullptr, "0", "0", "10"});  // largest discount 10 %
    produto({14, "20.00"});
    exec("UPDATE PRODUTO SET INICIO_PROMOCAO = ?, FIM_PROMOCAO = ?, PRECO_PROMO_VAREJO = 15 WHERE CODIGO = 14",
         {Hoje().addDays(1), Hoje().addDays(10)});
    dados->Commit();
    struct Caso
    {
        const char* entrada;
        const char* preco; // nullptr: as proposed
        const char* qtd;
        bool ok;
        const char* mensagem;
        const char* precoGravado;
    } casos[] = {
        {"10", nullptr, nullptr, false, "Estoque insuficiente!", nullptr},
        {"11", nullptr, nullptr, false, "Estoque Negativo!", nullptr},
        {"12", nullptr, nullptr, true, "", "50.00"},
        {"13", "90,00", nullptr, true, "", "90.00"},
        {"13", "89,99", nullptr, false, "Desconto máximo para este produto é de10%", nullptr},
        {"14", nullptr, nullptr, true, "", "20.00"}, // the promotion starts tomorrow
        {"14", "0,00", nullptr, false, "Produto está com o preço inválido", nullptr},
        {"14", nullptr, "10000", false, "Produto está com a quantidade inválida", nullptr},
        {"999", nullptr, nullptr, false, "PRODUTO NÃO ENCONTRADO", nullptr},
    };
    auto v = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.entrada) + " " + (c.preco ? c.preco : "-") + " " + (c.qtd ? c.qtd : "-"));
        const int antes = v->ItensDaVenda().size();
        const TResultadoItem r = lancar(*v, c.entrada, c.preco, c.qtd);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        const auto itens = v->ItensDaVenda();
        ASSERT_EQ(itens.size(), antes + (c.ok ? 1 : 0));
        if (c.ok) EXPECT_EQ(itens[0].PRECO, C(c.precoGravado));
    }
    // With negative stock allowed the stock is not looked at.
    empresa("BLOQUEAR_ESTOQUE_NEGATIVO", "N");
    TVendaRetaguarda w(*dados);
    w.AbreVenda(v->Venda().CODIGO);
    EXPECT_TRUE(lancar(w, "11").ok);
}

TEST_F(ItensPedido, NumeracaoContinuaDepoisDeExcluirENadaMoveEstoque)
{
    produto({10});
    auto v = abrir();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lancar(*v, "10").ok);
    auto itens = v->ItensDaVenda();
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[0].ITEM, 3) << "newest first";
    v->ExcluirItem(itens[1].CODIGO); // item 2
    ASSERT_TRUE(lancar(*v, "10").ok);
    itens = v->ItensDaVenda();
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[0].ITEM, 4);
    EXPECT_EQ(saldo(10), C("100"));
    EXPECT_EQ(valor("SELECT SUBTOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {v->Venda().CODIGO}), C("30.00"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ? AND (SITUACAO IS NOT NULL OR "
                     "FK_GRADE IS NOT NULL OR ID_SERIAL IS NOT NULL OR VDESCONTO <> 0)",
                     {v->Venda().CODIGO}),
              0)
        << "no state, variant, serial nor automatic discount on back-office lines";
}

TEST_F(ItensPedido, DescricaoPesquisaPorPrefixoComOTextoLigado)
{
    produto({10, "10.00", "5", nullptr, "0", "0", "0", "N", "N", "ARROZ TIPO 1"});
    produto({11, "12.00", "5", nullptr, "0", "0", "0", "N", "N", "FEIJAO ARROZ"});
    auto v = abrir();
    EXPECT_EQ(v->PesquisaDescricao("arroz").size(), 1);
    EXPECT_EQ(v->PesquisaDescricao("' OR 1=1").size(), 0);
    const TResultadoEntrada e = v->EnterProduto("2*ARROZ");
    ASSERT_EQ(e.acao, TAcaoEntrada::Preencher);
    EXPECT_EQ(e.textoProduto, "2*ARROZ TIPO 1");
    EXPECT_EQ(v->Entrada().quantidade, "2");
    ASSERT_TRUE(v->InsereItem(e.textoProduto).ok);
    EXPECT_EQ(v->ItensDaVenda()[0].QTD, C("2"));
}

} // namespace
