// Quotes without windows: the counter's pricing applied to quote items, the header discount in
// percent or money and its spread over the items, the closing steps, and the quote list's filter
// and status changes; a finalised quote imported by the counter keeps its total.
#include "backoffice/vendas/ListaOrcamentos.h"
#include "backoffice/vendas/Orcamento.h"
#include "common/dados/DMEstoque.h"
#include "devices/impressora/PosTags.h"
#include "tests/support/ImpressoraTcp.h"
#include "pos/sale/ImportacaoVenda.h"
#include "pos/sale/VendaBalcao.h"
#include "tests/backoffice/vendas/orcamento/OrcamentoTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

namespace {

// Builds the lists from decimal text, so that no expected cent passes through a floating-point
// literal.
QList<Currency> Cs(std::initializer_list<const char*> l)
{
    QList<Currency> r;
    for (const char* s : l) r.append(C(s));
    return r;
}

// Checks the spread as a pure function, without a database: the exact share of each item first,
// then the rules that hold for every case.
TEST(RateioOrcamento, ParteDeCadaItemSomaODescontoDoCabecalho)
{
    struct Caso
    {
        const char* nome;
        QList<Currency> totais;
        const char* desconto;
        const char* subtotal;
        QList<Currency> esperado;
    };
    // In the first case each share comes to 3.33, which adds up to 9.99, and the missing cent goes
    // to the largest item: 3.34. In the second, 0.0067 rounds to 0.01 three times, one cent too
    // many, and it is taken from the first of the equal items. In the third, 0.025 counts as 0.02,
    // so 0.02 + 0.05 + 0.02 leaves a cent for the middle item: 0.06.
    const Caso casos[] = {
        {"restoNoMaiorItem", Cs({"33.33", "33.33", "33.34"}), "10.00", "100.00", Cs({"3.33", "3.33", "3.34"})},
        {"restoNegativo", Cs({"0.01", "0.01", "0.01"}), "0.02", "0.03", Cs({"0.00", "0.01", "0.01"})},
        {"maiorItemNoMeio", Cs({"1.00", "2.00", "1.00"}), "0.10", "4.00", Cs({"0.02", "0.06", "0.02"})},
        {"descontoAcimaDoSubtotal", Cs({"10.00", "5.00"}), "20.00", "15.00", Cs({"10.00", "5.00"})},
        {"subtotalZero", Cs({"0.00", "0.00"}), "5.00", "0.00", Cs({"0.00", "0.00"})},
        {"semDesconto", Cs({"7.00", "3.00"}), "0.00", "10.00", Cs({"0.00", "0.00"})},
        {"semItens", {}, "5.00", "10.00", {}},
    };
    for (const Caso& c : casos) {
        const QList<Currency> r = uOrcamento::RateiaDesconto(c.totais, C(c.desconto), C(c.subtotal));
        EXPECT_EQ(r, c.esperado) << c.nome;
        Currency soma;
        // No share may be negative or exceed its own item's total, even when the leftover cent is
        // added or removed.
        for (int i = 0; i < r.size(); ++i) {
            soma += r[i];
            EXPECT_LE(r[i], c.totais[i]) << c.nome << " item " << i;
            EXPECT_GE(r[i], Currency{}) << c.nome << " item " << i;
        }
        // With no items or a zero subtotal there is nothing to carry the discount, so the sum is
        // checked only in the other cases. A discount above the subtotal counts as the subtotal:
        // 20.00 over 15.00 spreads 15.00.
        if (!c.totais.isEmpty() && C(c.subtotal) > Currency{}) {
            EXPECT_EQ(soma, std::min(C(c.desconto), C(c.subtotal))) << c.nome;
        }
    }
}

TEST(EntradaCodigoOrcamento, QuantidadeAntesDoAsterisco)
{
    struct Caso
    {
        const char* texto;
        const char* qtd;
        const char* codigo;
    };
    // What stands before the asterisk is the quantity, with a comma accepted as decimal mark and
    // blanks ignored. An absent or non-numeric quantity counts as 1, and the code after the
    // asterisk is still used.
    const Caso casos[] = {
        {"3*7891234567895", "3", "7891234567895"}, {"7891234567895", "1", "7891234567895"},
        {"X*7891234567895", "1", "7891234567895"}, {"2,5*789", "2.5", "789"},
        {"*789", "1", "789"},                      {" 4 * 789 ", "4", "789"},
    };
    for (const Caso& c : casos) {
        const uOrcamento::TEntradaCodigo e = uOrcamento::LerEntradaCodigo(QString::fromLatin1(c.texto));
        EXPECT_EQ(e.qtd, C(c.qtd)) << c.texto;
        EXPECT_EQ(e.codigo, QString::fromLatin1(c.codigo)) << c.texto;
    }
}

// Adds to the quote fixture the helpers that set promotions, open a new quote and store ready-made
// quotes for the list.
class Orcamentos : public OrcamentoTeste
{
protected:
    void SetUp() override
    {
        OrcamentoTeste::SetUp();
    }

    // Sets the promotion's window and its two prices together with the wholesale quantity, which
    // also decides when the promotional wholesale price applies.
    void promocao(int codigo, const QDate& inicio, const QDate& fim, const char* varejo, const char* atacado,
                  const char* qtdAtacado)
    {
        exec("UPDATE PRODUTO SET INICIO_PROMOCAO = ?, FIM_PROMOCAO = ?, PRECO_PROMO_VAREJO = ?, "
             "PRECO_PROMO_ATACADO = ?, QTD_ATACADO = ? WHERE CODIGO = ?",
             {inicio, fim, varejo, atacado, qtdAtacado, codigo});
        dados->Commit();
    }

    // Opens a new quote with the customer's name filled in, as saving demands one. A null name
    // leaves the field as Novo() set it, while an empty string is written and counts as missing.
    std::unique_ptr<TOrcamento> novo(const char* cliente = "MARIA DA SILVA")
    {
        auto o = std::make_unique<TOrcamento>(*dados);
        o->Novo();
        if (cliente) o->Editar().CLIENTE = QString::fromLatin1(cliente);
        return o;
    }

    // A stored quote of the list's tests.
    void orcamento(int codigo, const char* situacao, const char* cliente, const char* total,
                   const char* cidade = "SAO PAULO", const QDate& data = QDate(2026, 12, 5))
    {
        // Inserted directly with company 1 and seller 5, so a test can choose any code, date and
        // status without going through the closing steps.
        exec("INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, CLIENTE, TOTAL, FKEMPRESA, FKVENDEDOR, CIDADE, UF) "
             "VALUES (?, ?, ?, ?, ?, 1, 5, ?, 'SP')",
             {codigo, data, situacao, cliente, total, cidade});
        dados->Commit();
    }

    // Keeps the order of the list's rows, so a comparison checks the sorting as well as the
    // filter.
    QList<int> listados(TListaOrcamentos& l)
    {
        QList<int> r;
        for (const TLinhaOrcamento& x : l.Linhas()) r.append(x.CODIGO);
        return r;
    }
};

TEST_F(Orcamentos, PrecoPorGradePromocaoEAtacado)
{
    produto({10, "25.00"});
    // The window closes today and must still count, because the last day belongs to the promotion.
    promocao(10, Hoje().addDays(-1), Hoje(), "19.90", "17.50", "10");
    produto({11, "25.00", "100", nullptr, "0", "12.00"}); // wholesale price without a quantity
    produto({12, "25.00", "100", nullptr, "10", "20.00"});
    promocao(12, Hoje().addDays(1), Hoje().addDays(5), "15.00", "14.00", "10"); // window not yet open
    produto({13, "25.00"});
    promocao(13, Hoje().addDays(-3), Hoje(), "0", "0", "0"); // the promotion's retail price, whatever it is
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, PRECO) VALUES (70, 10, 'AZUL P', 30.00)");
    dados->Commit();
    struct Caso
    {
        int produto, grade;
        const char* qtd;
        const char* preco;
    };
    // Product 10 is on promotion: 9 units cost 19.90, 10 reach the wholesale quantity and cost
    // 17.50, but variant 70 has its own price of 30.00, which wins over both. Product 11 has a
    // wholesale quantity of zero, so its 12.00 is never used. The window of product 12 opens
    // tomorrow, so its normal prices hold: 25.00, and 20.00 from 10 units. Product 13 costs 0.00,
    // since an open promotion applies even with a zero price.
    const Caso casos[] = {
        {10, 0, "9", "19.90"}, {10, 0, "10", "17.50"}, {10, 70, "10", "30.00"}, {11, 0, "50", "25.00"},
        {12, 0, "9", "25.00"}, {12, 0, "10", "20.00"}, {12, 0, "0", "25.00"},   {13, 0, "1", "0.00"},
    };
    TOrcamento o(*dados);
    for (const Caso& c : casos)
        EXPECT_EQ(o.PrecoProduto(c.produto, c.grade, C(c.qtd)), C(c.preco))
            << c.produto << "/" << c.grade << " x " << c.qtd;

    // A later quantity change moves the total only, the price stays as it was set.
    auto q = novo();
    const int item = q->InsereItem(10, C("9"));
    // Ten units would be priced at 17.50 if added now, but the line keeps the 19.90 it got with 9:
    // 10 x 19.90 = 199.00.
    q->AlteraQuantidade(item, C("10"));
    const TItemOrcamento i = q->Itens().front();
    EXPECT_EQ(i.PRECO, C("19.90"));
    EXPECT_EQ(i.TOTAL, C("199.00"));
    EXPECT_EQ(q->Cabecalho().SUBTOTAL, C("199.00"));
    // The variant's price replaces it when it has one.
    q->AlteraGrade(item, 70);
    // The line now holds 10 units, so the variant's 30.00 brings the total to 300.00.
    EXPECT_EQ(q->Itens().front().PRECO, C("30.00"));
    EXPECT_EQ(q->Cabecalho().TOTAL, C("300.00"));
}

TEST_F(Orcamentos, ChecagensDosItens)
{
    produto({10, "10.00"});
    auto o = novo();
    const int item = o->InsereItem(10, C("1"));
    struct Caso
    {
        bool preco;
        const char* valor;
        const char* mensagem;
    };
    // The first field picks which setter is called: price for true, quantity for false. Each
    // setter refuses a negative value and one too large with its own message.
    const Caso casos[] = {
        {true, "-1", "Valor Inválido!"},
        {true, "1000000", "Valor maior que o permitido!"},
        {false, "-1", "Quantidade Inválida!"},
        {false, "100000", "Quantidade maior que o permitido!"},
    };
    for (const Caso& c : casos) {
        try {
            if (c.preco)
                o->AlteraPreco(item, C(c.valor));
            else
                o->AlteraQuantidade(item, C(c.valor));
            // Reached only if the setter took the value; without this line a missing exception
            // would let the case pass unnoticed.
            ADD_FAILURE() << c.valor << " accepted";
        } catch (const EOrcamento& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
        }
    }
    EXPECT_EQ(o->Itens().front().TOTAL, C("10.00")) << "nothing stored by a refused value";
    // A description made only of blanks counts as empty and is refused.
    EXPECT_THROW(o->AlteraDescricao(item, "  "), EOrcamento);
}

TEST_F(Orcamentos, DescontoEmValorOuPercentual)
{
    produto({10, "20.00"});
    auto o = novo();
    // Three units at 20.00 give the subtotal of 60.00 on which the discounts below are worked out.
    o->InsereItem(10, C("3"));
    ASSERT_EQ(o->Cabecalho().SUBTOTAL, C("60.00"));
    // Entering the money works out the percentage: 15.00 of 60.00 is 25%.
    o->SairDesconto(C("15.00"));
    EXPECT_EQ(o->Cabecalho().TOTAL, C("45.00"));
    EXPECT_EQ(o->Cabecalho().PERCENTUAL, C("25.00"));
    // The other way round, the percentage sets the money and replaces the earlier discount: 10% of
    // 60.00 is 6.00, leaving 54.00.
    o->SairPercentual(C("10"));
    EXPECT_EQ(o->Cabecalho().DESCONTO, C("6.00"));
    EXPECT_EQ(o->Cabecalho().TOTAL, C("54.00"));
    // The same total is read from the table, so the header in memory and the stored row must
    // agree.
    EXPECT_EQ(valor("SELECT TOTAL FROM ORCAMENTO WHERE CODIGO = ?", {o->Cabecalho().CODIGO}), C("54.00"));

    // Beyond the subtotal, or negative, nothing changes.
    EXPECT_THROW(o->SairDesconto(C("60.01")), EOrcamento);
    EXPECT_THROW(o->SairDesconto(C("-1")), EOrcamento);
    EXPECT_THROW(o->SairPercentual(C("100.01")), EOrcamento);
    // Still the 54.00 of the 10% discount: a refused value must not leave the header half changed.
    EXPECT_EQ(o->Cabecalho().TOTAL, C("54.00"));
    // The whole subtotal is the most; deleting the items takes the discount down with them.
    o->SairDesconto(C("60.00"));
    EXPECT_EQ(o->Cabecalho().TOTAL, Currency{});
    // Without its only item the subtotal is zero, so a discount kept at 60.00 would turn the total
    // negative.
    o->ExcluirItem(o->Itens().front().CODIGO);
    EXPECT_EQ(o->Cabecalho().DESCONTO, Currency{});
    EXPECT_EQ(o->Cabecalho().TOTAL, Currency{});
}

TEST_F(Orcamentos, FinalizarRateiaODescontoEGuardaF)
{
    produto({10, "33.33"});
    produto({11, "33.34"});
    auto o = novo();
    // The refusal must leave the quote usable, since the same object receives its items next.
    EXPECT_THROW(o->Finalizar(), EOrcamento) << "no items";
    o->InsereItem(10, C("1"));
    o->InsereItem(10, C("1"));
    o->InsereItem(11, C("1"));
    // The items add up to 100.00, so the discount is 10% and its shares are 3.33, 3.33 and 3.34,
    // the last cent going to the dearest item.
    o->SairDesconto(C("10.00"));
    o->Finalizar();
    const int codigo = o->Cabecalho().CODIGO;
    EXPECT_EQ(textoDe("SELECT SITUACAO FROM ORCAMENTO WHERE CODIGO = ?", {codigo}), "F");
    QStringList partes;
    // Read from the table and not from the object, because the shares have to be stored for
    // whoever reads the quote later.
    QSqlQuery q = dados->Executa("SELECT ITEM, DESCONTO FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ? ORDER BY ITEM",
                                 {codigo});
    while (q.next()) partes << q.value(0).toString() + ":" + Currency::fromVariant(q.value(1)).toString(2);
    EXPECT_EQ(partes, (QStringList{"1:3.33", "2:3.33", "3:3.34"}));
    // Items are numbered within the quote and keyed by their sequence.
    EXPECT_GT(dados->Valor("SELECT GEN_ID(GEN_ORCAMENTO_ITEM_ID, 0) FROM RDB$DATABASE").toInt(), 0);
    // GEN_ID with a step of 0 reads the generator without advancing it. Its value equals the code
    // because this test opens only one quote.
    EXPECT_EQ(dados->Valor("SELECT GEN_ID(GEN_ORCAMENTO_ID, 0) FROM RDB$DATABASE").toInt(), codigo);
}

TEST_F(Orcamentos, GravarPedeVendedorECliente)
{
    produto({10});
    struct Caso
    {
        int vendedor;
        const char* cliente;
        const char* mensagem;
    };
    // Each case lacks just one of the two fields, so the message shows which check refused it.
    const Caso casos[] = {{0, "MARIA", "Informe o Vendedor!"}, {5, "", "Informe o Cliente!"}};
    for (const Caso& c : casos) {
        auto o = novo(c.cliente);
        o->InsereItem(10, C("1"));
        o->Editar().FKVENDEDOR = c.vendedor;
        // Saving and finalising must both refuse, one after the other on the same quote, since
        // either of them could otherwise store an incomplete header.
        for (bool finalizar : {false, true}) {
            try {
                finalizar ? o->Finalizar() : o->Gravar();
                ADD_FAILURE() << c.mensagem;
            } catch (const EOrcamento& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
            }
        }
        // The status is still open, so Finalizar() must make its checks before it writes "F".
        EXPECT_EQ(textoDe("SELECT SITUACAO FROM ORCAMENTO WHERE CODIGO = ?", {o->Cabecalho().CODIGO}), "A");
    }
}

TEST_F(Orcamentos, ClienteSemCadastroEClienteDaLista)
{
    produto({10});
    auto o = novo(nullptr);
    const QVector<TClienteVenda> achados = o->PesquisaClientes("MARIA");
    ASSERT_EQ(achados.size(), 1);
    // With a customer found, the header takes the link and the contact data from the record.
    o->PreencheCliente(&achados.front(), "MARIA");
    EXPECT_EQ(o->Cabecalho().FK_CLIENTE, 2);
    EXPECT_EQ(o->Cabecalho().CELULAR, "11999990000");
    EXPECT_TRUE(o->PesquisaClientes("ZEFERINO").isEmpty());
    // A null record means a customer without registration: only the typed name stays. The code and
    // mobile number filled in by the earlier choice must be cleared, or the quote would still
    // point to MARIA.
    o->PreencheCliente(nullptr, "ZEFERINO DA FEIRA");
    o->InsereItem(10, C("1"));
    o->Gravar();
    QSqlQuery q = dados->Executa("SELECT FK_CLIENTE, CLIENTE, CELULAR, CNPJ FROM ORCAMENTO WHERE CODIGO = ?",
                                 {o->Cabecalho().CODIGO});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString().trimmed(), "ZEFERINO DA FEIRA");
    EXPECT_EQ(q.value(2).toString().trimmed(), "");
    EXPECT_EQ(q.value(3).toString().trimmed(), "");
}

TEST_F(Orcamentos, CodigoDeBarrasEFechar)
{
    produto({10, "10.00", "100", "7891234567895"});
    auto o = novo();
    // The same product read twice makes two lines, numbered 1 and 2, instead of adding up to a
    // single line of 4.
    o->InsereItemCodigoBarras("3*7891234567895");
    o->InsereItemCodigoBarras("7891234567895");
    // An unknown code is refused even with a valid quantity before it, and the count below shows
    // that it leaves no line.
    EXPECT_THROW(o->InsereItemCodigoBarras("3*0000"), EOrcamento);
    const QVector<TItemOrcamento> itens = o->Itens();
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0].QTD, C("3"));
    EXPECT_EQ(itens[0].ITEM, 1);
    EXPECT_EQ(itens[1].QTD, C("1"));
    EXPECT_EQ(itens[1].ITEM, 2);
    EXPECT_EQ(itens[0].DESCRICAO, "PRODUTO 10");
    o->Fechar();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ORCAMENTO"), 1) << "a quote with items stays";

    // Closed with no items: no row left behind.
    auto vazio = novo();
    // Read before closing, so the query below doesn't depend on what the header holds once
    // Fechar() has run.
    const int codigo = vazio->Cabecalho().CODIGO;
    vazio->Fechar();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ORCAMENTO WHERE CODIGO = ?", {codigo}), 0);
}

TEST_F(Orcamentos, ListaFiltraPorColunaEAba)
{
    // Totals one cent apart and names with SILVA at the start or in the middle put rows on both
    // sides of each filter. Quote 5 falls outside the period and quote 6 belongs to company 2, so
    // neither may appear in any case.
    orcamento(1, "A", "JOAO DA SILVA", "150.50", "CAMPINAS");
    orcamento(2, "F", "SILVANA SOUZA", "150.49");
    orcamento(3, "I", "PEDRO", "900.00");
    orcamento(4, "C", "ANA", "10.00");
    orcamento(5, "A", "FORA DO PERIODO", "999.00", "SAO PAULO", QDate(2026, 10, 1));
    exec("INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, CLIENTE, TOTAL, FKEMPRESA) VALUES "
         "(6, '2026-12-05', 'A', 'OUTRA LOJA', 500, 2)");
    dados->Commit();
    TListaOrcamentos l(*dados);
    l.Filtro().inicio = QDate(2026, 12, 1);
    l.Filtro().fim = Hoje();
    struct Caso
    {
        const char* nome;
        int idx;
        const char* texto;
        int aba;
        const char* porParte;
        QList<int> esperado;
    };
    // The total filter means "from this value up": 150,5 keeps 150.50 and 900.00 and drops 150.49,
    // and text that is not a number finds nothing. Names match from the start, whatever the letter
    // case, so "silva" finds only SILVANA; with the search by part set to "S" it also finds JOAO
    // DA SILVA. A typed "%" is an ordinary character and must not match every row.
    const Caso casos[] = {
        {"todos", uFiltroOrcamentos::kNumero, "", uFiltroOrcamentos::kTodos, "N", {1, 2, 3, 4}},
        {"totalComVirgula", uFiltroOrcamentos::kTotal, "150,5", uFiltroOrcamentos::kTodos, "N", {1, 3}},
        {"totalNaoNumero", uFiltroOrcamentos::kTotal, "abc", uFiltroOrcamentos::kTodos, "N", {}},
        {"clienteInicio", uFiltroOrcamentos::kCliente, "silva", uFiltroOrcamentos::kTodos, "N", {2}},
        {"clientePorParte", uFiltroOrcamentos::kCliente, "SILVA", uFiltroOrcamentos::kTodos, "S", {1, 2}},
        {"cidade", uFiltroOrcamentos::kCidade, "CAMP", uFiltroOrcamentos::kTodos, "N", {1}},
        {"numero", uFiltroOrcamentos::kNumero, "3", uFiltroOrcamentos::kTodos, "N", {3}},
        {"semCuringa", uFiltroOrcamentos::kCliente, "%", uFiltroOrcamentos::kTodos, "N", {}},
        {"importado", uFiltroOrcamentos::kNumero, "", uFiltroOrcamentos::kImportado, "N", {3}},
        {"fechado", uFiltroOrcamentos::kNumero, "", uFiltroOrcamentos::kFechado, "N", {2}},
        {"cancelado", uFiltroOrcamentos::kNumero, "", uFiltroOrcamentos::kCancelado, "N", {4}},
    };
    for (const Caso& c : casos) {
        // The setting changes between cases while the list object stays the same, so Filtrar() has
        // to see the current value each time.
        empresa("PESQUISA_POR_PARTE", c.porParte);
        l.Filtro().idx = c.idx;
        l.Filtro().texto = QString::fromLatin1(c.texto);
        l.Filtro().situacao = c.aba;
        l.Filtrar();
        QList<int> r = listados(l);
        EXPECT_EQ(r, c.esperado) << c.nome;
    }
    // The last case left the tab on cancelled quotes; it goes back to all before the sort is
    // checked.
    l.Filtro().situacao = uFiltroOrcamentos::kTodos;
    l.ClicarTitulo(uFiltroOrcamentos::kTotal);
    EXPECT_EQ(listados(l), (QList<int>{4, 2, 1, 3})) << "ordered by total";
    // The sum of the four rows shown, the cancelled one included: 10.00 + 150.49 + 150.50 + 900.00
    // = 1,210.99.
    EXPECT_EQ(l.Rodape(), "TOTAL  | 1.210,99");
    EXPECT_EQ(l.TextoBusca(), "Localizar <<Total>>");
    EXPECT_EQ(l.Titulos().last(), ">>Total");
    EXPECT_EQ(uOrcamento::TextoSituacao("I"), "");
    EXPECT_EQ(uOrcamento::TextoSituacao("F"), "FECHADO");
}

TEST_F(Orcamentos, ReabrirECancelarPorSituacao)
{
    orcamento(1, "A", "A", "1");
    orcamento(2, "F", "F", "1");
    orcamento(3, "I", "I", "1");
    orcamento(4, "C", "C", "1");
    TListaOrcamentos l(*dados);
    struct Caso
    {
        int codigo;
        const char* recusaAlterar;
        const char* recusaCancelar;
        bool supervisor;
    };
    // An empty text means the action is allowed. An imported quote can't be altered but can still
    // be cancelled, a cancelled one allows neither, and only the finalised one asks for the
    // supervisor.
    const Caso casos[] = {
        {1, "", "", false},
        {2, "", "", true},
        {3, "Orçamento já importado pelo PDV não pode ser Alterado!", "", false},
        {4, "Orçamento Cancelado não pode ser Alterado!", "Orçamento já está CANCELADO!", false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(l.RecusaAlteracao(c.codigo), QString::fromUtf8(c.recusaAlterar)) << c.codigo;
        EXPECT_EQ(l.RecusaCancelamento(c.codigo), QString::fromUtf8(c.recusaCancelar)) << c.codigo;
        EXPECT_EQ(TListaOrcamentos::PedeSupervisor(l.Situacao(c.codigo)), c.supervisor) << c.codigo;
    }
    // Quote 2 is the one that asks for a supervisor, yet the call goes through: the question
    // belongs to the caller, and Cancelar() checks only the status.
    l.Cancelar(2);
    EXPECT_EQ(l.Situacao(2), "C");
    // Cancelar() repeats the status check itself, so a second call throws even if the caller never
    // asked RecusaCancelamento().
    EXPECT_THROW(l.Cancelar(2), EOrcamento);
}

// Joins both sides: the discount spread by Finalizar() has to survive the import into a counter
// sale to the cent.
TEST_F(Orcamentos, OrcamentoFinalizadoImportadoPeloCaixaSomaOMesmoTotal)
{
    produto({10, "33.33"});
    produto({11, "33.34"});
    auto o = novo();
    o->InsereItem(10, C("1"));
    o->InsereItem(10, C("1"));
    o->InsereItem(11, C("1"));
    // Ten per cent of 100.00 is 10.00, spread as 3.33, 3.33 and 3.34, which leaves 30.00 on each
    // line and 90.00 in all.
    o->SairPercentual(C("10"));
    o->Finalizar();
    const int codigo = o->Cabecalho().CODIGO;
    const Currency total = o->Cabecalho().TOTAL;
    ASSERT_EQ(total, C("90.00"));

    const TParametrosVenda par = TParametrosVenda::Ler(*dados, 1);
    TDMEstoque estoque(dados.get());
    TItensVenda itens(*dados, par, estoque);
    TVendaBalcao venda(*dados, par, itens);
    dados->tela = "Tarnelo";
    // Gives the counter a current sale, which has to exist before the import because the quote's
    // items go into it.
    venda.VendaExiste();
    ASSERT_GT(venda.vendaAtual, 0);
    TImportacaoVenda imp(*dados, par, itens, venda);
    const TResultadoImportacao r = imp.Importar(TPaginaImportacao::Orcamento, codigo);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {venda.vendaAtual}), total);
    // The lines are summed apart from the header, since a cent lost in the spread could hide
    // behind a correct header total.
    EXPECT_EQ(valor("SELECT SUM(TOTAL) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {venda.vendaAtual}), total);
    EXPECT_EQ(textoDe("SELECT SITUACAO FROM ORCAMENTO WHERE CODIGO = ?", {codigo}), "I");
    // The import marked the quote as "I", so the list must now refuse to alter it; otherwise it
    // could drift from the sale made from it.
    EXPECT_FALSE(TListaOrcamentos(*dados).RecusaAlteracao(codigo).isEmpty());
}

} // namespace

namespace {

TEST_F(Orcamentos, BobinaDoOrcamento)
{
    // One description is too long for its column and is cut after "PENTE"; the other is text that
    // looks like the printer's own cut command.
    produto({10, "2.00", "100", nullptr, "0", "0", "CAMISETA ALGODAO PENTEADA AZUL"});
    produto({11, "5.00", "100", nullptr, "0", "0", "<corte>"});
    auto o = novo();
    o->InsereItem(10, C("1000.5"));
    o->InsereItem(11, C("1"));
    o->Editar().ENDERECO = "RUA DAS FLORES";
    o->Editar().NUMERO = "12";
    o->Editar().BAIRRO = "CENTRO";
    o->Editar().TELEFONE = "1133335555";
    o->Editar().OBS = "VALIDO POR 10 DIAS";
    // The amounts are 1000.5 x 2.00 = 2001.00 and 1 x 5.00, a subtotal of 2006.00 and, less 6.00,
    // a total of 2000.00. The item lines print thousands without a separator, the closing totals
    // with one.
    o->SairDesconto(C("6.00"));
    o->Gravar();
    const QString esperado =
        "<N>LOJA</n>\n"
        "RUA A,10\n"
        "CENTRO - SAO PAULO-SP\n"
        "Fone: 1133334444\n"
        "</linha_simples>\n"
        "<N><ce>*** ORÇAMENTO No. 0001 ***</CE></n>\n"
        "</linha_simples>\n"
        "Cliente...: MARIA DA SILVA\n"
        "Endereco..: RUA DAS FLORES,12\n"
        "Bairro....: CENTRO\n"
        "Telefone..: 1133335555\n"
        "Data:10/12/2026 Hora:10:00:00\n"
        "Vendedor:JOAO VENDEDOR\n"
        "</linha_simples>\n"
        "<C>COD PRODUTO                       QTD    VALOR     TOTAL</C>\n"
        "</linha_simples>\n"
        "<C> 10   CAMISETA ALGODAO PENTE  1000,5     2,00   2001,00 </C>\n"
        "<C> 11   " + PosTags::EscaparTexto("<corte>") + QString(21, ' ') + "1     5,00      5,00 </C>\n"
        "</linha_simples>\n"
        " SUBTOTAL.:    2.006,00\n"
        " DESCONTO.:        6,00\n"
        " TOTAL....:    2.000,00\n"
        "                             \n"
        "                             \n"
        "</linha_simples>\n"
        "<ce><<Obrigado Pela Preferencia>></CE>\n"
        "</linha_simples>\n"
        "VALIDO POR 10 DIAS\n"
        "</linha_dupla>\n"
        "Relatório emitido em 10/12/2026 10:00:00\n"
        "</corte>";
    // The moment is passed in, so the two printed times don't depend on when the test runs.
    const QString texto = o->TextoBobina(QDateTime(Hoje(), QTime(10, 0)));
    // Compared line by line, so that a failure points at the line that differs and not at the
    // whole receipt.
    EXPECT_EQ(texto.split('\n'), esperado.split('\n'));
    // The only cut left is the closing one; the product named like the tag must come out as
    // escaped text.
    EXPECT_EQ(texto.count("</corte>"), 1) << "a description never cuts the paper";
}

} // namespace

namespace {

TEST_F(Orcamentos, BobinaVaiParaAImpressoraEParaOArquivo)
{
    // A printer that listens on TCP and keeps what it receives, so the real printing path runs
    // without a device.
    testsupport::ImpressoraTcp impressora;
    // The terminal's port becomes the address of that listener; it is committed before the quote
    // is printed.
    exec("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '2', MODELO = 'EPSON', PORTA = ?, COLUNAS = 40, "
         "VELOCIDADE = 9600, LINHAS_ENTRE_CUPOM = 0, ESPACO_ENTRE_LINHAS = '0' WHERE NOME = 'RETAGUARDA'",
         {impressora.endereco()});
    dados->Commit();
    produto({10, "2.00"});
    auto o = novo();
    o->InsereItem(10, C("3"));
    o->Gravar();
    o->ImprimeBobina();
    const QByteArray recebido = impressora.capturado(3000);
    // Only fragments are looked for in the bytes sent, as they may carry printer commands too; the
    // full text is compared through the file.
    EXPECT_TRUE(recebido.contains("MARIA DA SILVA"));
    EXPECT_TRUE(recebido.contains("PRODUTO 10"));
    QFile f(dados->PastaExe() + "orcamento.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // ImprimeBobina() is given no time, so this equality also requires the clock it reads to stand
    // at 10:00 of Hoje().
    EXPECT_EQ(QString::fromUtf8(f.readAll()), o->TextoBobina(QDateTime(Hoje(), QTime(10, 0))));
}

} // namespace
