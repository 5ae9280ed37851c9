/*
 * Checks how TItensVenda inserts, deletes, reprices and discounts sale lines, and that line, stock
 * and sale totals change together or not at all. A test loads a product into entrada as if typed,
 * passes the fields to InsereItem, then reads lines, balances and totals back from the database.
 * All tests start from the same products and an open sale in venda->vendaAtual. Refusals come in
 * two forms: a result with ok false and a message, or an EVenda exception.
 */
#include "tests/pos/sale/VendaFixture.h"

#include "common/db/ComandosPreparados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace {

// Each product stands for one way of moving stock: 10 is a common item, 20 a kit made of 21 and
// 22, 30 is sold by variant and 40 by batch. Items 10, 21, 22, 30 and 40 start at 100, the kit at
// zero.
class ItensVenda : public VendaFixture
{
protected:
    void SetUp() override
    {
        VendaFixture::SetUp();
        produto({10, "CAMISA", "10.00", "100", "7891234567895"});
        produto({20, "KIT", "50.00", "0", "7890000000020", "UN", nullptr, "N", "N", "S"});
        produto({21, "COMP A", "1.00", "100"});
        produto({22, "COMP B", "1.00", "100"});
        produto({30, "VESTIDO", "80.00", "100", "7890000000030", "UN", nullptr, "S"});
        produto({40, "IOGURTE", "4.00", "100", "7890000000040"});
        // One kit uses 2 of product 21 and half a unit of 22, so selling two kits takes 4 and 1.
        // The fraction shows that component quantities are not whole numbers.
        dados->Executa("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (20, 21, 2)");
        dados->Executa("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (20, 22, 0.5)");
        // Variant 301 has price zero and sells at the product's 80.00; 302 has its own price of
        // 85.00. Variant 999, at 1.00, is there to be wrongly attached to another product.
        dados->Executa(
            "INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD, PRECO) VALUES (301, 30, 'P', 'AZUL', 10, 0)");
        dados->Executa(
            "INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD, PRECO) VALUES (302, 30, 'M', 'AZUL', 10, 85)");
        dados->Executa(
            "INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD, PRECO) VALUES (999, 30, 'U', '', 5, 1.00)");
        // Batches of the yoghurt: one expired, two valid (the earlier one goes first).
        dados->Executa(
            "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, QTD, DT_VALIDADE, ATIVO) VALUES (1, 40, 5, '2026-03-01', 'S')");
        dados->Executa(
            "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, QTD, DT_VALIDADE, ATIVO) VALUES (2, 40, 5, '2026-04-01', 'S')");
        // Expires before batch 2 but has a higher code, so choosing by code instead of by date
        // would pick the wrong one.
        dados->Executa(
            "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, QTD, DT_VALIDADE, ATIVO) VALUES (3, 40, 5, '2026-03-20', 'S')");
        dados->Commit();
        venda->VendaExiste();
        ASSERT_GT(venda->vendaAtual, 0);
    }
    Currency lote(int c) { return valor("SELECT QTD FROM ESTOQUE_LOTE WHERE CODIGO = ?", {c}); }
    Currency grade(int c) { return valor("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = ?", {c}); }
    // The column name is placed in the text because it cannot be bound; pass literals only.
    Currency totalVenda(const char* coluna)
    {
        return valor(QString("SELECT %1 FROM VENDAS_MASTER WHERE CODIGO = ?").arg(coluna), {venda->vendaAtual});
    }
    // Rings a product up at a price and quantity typed in the fields.
    TResultadoItem digitar(const char* codigo, const char* qtd, const char* preco = nullptr)
    {
        // Order matters: the fields are emptied, Enter loads the product with its price, and only
        // then are quantity and price overwritten as a cashier would. A null preco keeps the price
        // that was loaded.
        entrada->LimparCampos();
        entrada->EdtProdutoPKeyPressEnter(codigo);
        entrada->quantidade = qtd;
        if (preco) entrada->preco = preco;
        return itens->InsereItem(*entrada, venda->vendaAtual,
                                 {codigo, "", entrada->total, entrada->quantidade, entrada->preco});
    }
};

TEST_F(ItensVenda, StockMovesOfEachKindAreExact)
{
    ASSERT_TRUE(ringUp("3*7891234567895").ok);
    EXPECT_EQ(saldo(10), C("97"));

    // A kit: its own balance stays, the components move, its rows are written with the line.
    TResultadoItem k = ringUp("2*20");
    ASSERT_TRUE(k.ok) << k.mensagem.toStdString();
    EXPECT_EQ(saldo(20), C("0"));
    EXPECT_EQ(saldo(21), C("96"));
    EXPECT_EQ(saldo(22), C("99"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_COMPOSICAO WHERE FK_VENDA_DETALHE = ?", {k.codigoItem}), 2);
    EXPECT_EQ(valor("SELECT QTD FROM VENDAS_COMPOSICAO WHERE FK_VENDA_DETALHE = ? AND ID_PRODUTO = 22", {k.codigoItem}),
              C("1"));

    // A variant: the chosen one moves; its own price shows.
    entrada->LimparCampos();
    // Enter alone does not settle a product with variants; it asks for a choice, and EscolherGrade
    // then puts the variant's price in the field.
    EXPECT_EQ(entrada->EdtProdutoPKeyPressEnter("30").acao, TAcaoEntrada::EscolherGrade);
    EXPECT_FALSE(itens->EscolherGrade(*entrada, 302)); // counter outside fast mode: the cashier confirms
    EXPECT_EQ(entrada->preco, "85,00");
    TResultadoItem g = itens->InsereItem(*entrada, venda->vendaAtual, {"30", "", entrada->total, "2", entrada->preco});
    ASSERT_TRUE(g.ok) << g.mensagem.toStdString();
    // The sale of two units lowers both the variant, 10 to 8, and the product's overall balance,
    // 100 to 98. The other variant keeps its 10.
    EXPECT_EQ(grade(302), C("8"));
    EXPECT_EQ(grade(301), C("10"));
    EXPECT_EQ(saldo(30), C("98"));
    EXPECT_EQ(itens->Linha(g.codigoItem).FK_GRADE, 302);

    // The next product has no variant: no variant stock, FK_GRADE 0; a variant of another
    // product never prices it.
    entrada->EdtProdutoPKeyPressEnter("10");
    // Imitates a variant left over from an earlier product. Variant 999 belongs to product 30, so
    // product 10 must keep its 10,00 and not take the 1.00.
    entrada->FGrade = 999;
    itens->AplicarPrecoGrade(*entrada, C("1"));
    EXPECT_EQ(entrada->preco, "10,00");
    TResultadoItem n = ringUp("10");
    ASSERT_TRUE(n.ok);
    EXPECT_EQ(itens->Linha(n.codigoItem).FK_GRADE, 0);
    EXPECT_EQ(grade(999), C("5"));

    // A batch product: the first valid batch to expire.
    TResultadoItem b = ringUp("2*40");
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(itens->Linha(b.codigoItem).FK_LOTE, 3);
    // The batch and the product's balance both drop by two. Batch 1 has the earliest date but is
    // expired on the test's day, so it stays at 5.
    EXPECT_EQ(lote(3), C("3"));
    EXPECT_EQ(lote(1), C("5"));
    EXPECT_EQ(saldo(40), C("98"));
}

TEST_F(ItensVenda, AFailedBatchMoveLeavesNothing)
{
    // Exception and trigger are committed one after the other because the trigger refers to the
    // exception. From then on any update of a batch fails, which breaks the insertion partway
    // through.
    dados->Executa("CREATE EXCEPTION EX_TESTE_LOTE 'lote travado'");
    dados->Commit();
    dados->Executa(
        "CREATE TRIGGER TRG_TESTE_LOTE FOR ESTOQUE_LOTE BEFORE UPDATE AS BEGIN EXCEPTION EX_TESTE_LOTE; END");
    dados->Commit();
    entrada->LimparCampos();
    entrada->EdtProdutoPKeyPressEnter("2*40");
    try {
        itens->InsereItem(*entrada, venda->vendaAtual,
                          {"2*40", "", entrada->total, entrada->quantidade, entrada->preco});
        FAIL() << "the insertion should fail";
    } catch (const EVenda& e) {
        EXPECT_TRUE(e.Texto().endsWith("\nEntre em contato com o suporte!"));
    }
    // Line, product balance, batch and sale subtotal must all be as before; any one of them
    // differing would mean part of the insertion was committed.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE"), 0);
    EXPECT_EQ(saldo(40), C("100"));
    EXPECT_EQ(lote(3), C("5"));
    EXPECT_EQ(totalVenda("SUBTOTAL"), C("0"));
}

// A clock that lets another terminal act each time the sale core reads it (inside the item's
// transaction, once the entry is done and the log is off).
class RelogioComOutroCaixa : public TAmbienteFixo
{
public:
    using TAmbienteFixo::TAmbienteFixo;
    // The hook runs before the time is returned, in the middle of whatever the caller is doing.
    // With no hook set, this is just the fixed clock; calling an empty std::function would throw.
    QDateTime Agora() const override
    {
        if (aoLer) aoLer();
        return TAmbienteFixo::Agora();
    }
    std::function<void()> aoLer;
};

// Another terminal sells the same product after this item's transaction began (its balance is then
// newer than the transaction): the item is taken again in a new transaction and both sales count;
// when the other terminal wins every time, the cashier is told after a few attempts and nothing of
// the item stays.
TEST_F(ItensVenda, ALockConflictWithAnotherTerminalIsTakenAgain)
{
    // A second connection has its own transactions, which is what makes its update conflict with
    // this terminal's.
    auto outro = OutraConexao();
    // The environment owns the clock; this plain pointer is kept to set the hook and count the
    // waits, and is valid only while that environment exists.
    auto* relogio = new RelogioComOutroCaixa(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    ambiente.reset();
    ambiente.emplace(std::unique_ptr<TAmbiente>(relogio));
    entrada->pastaLog.clear();
    // vezesDoOutro counts the sales made by the other terminal, vezes is how many it may make.
    // While they are equal the hook does nothing.
    int vezesDoOutro = 0, vezes = 0;
    relogio->aoLer = [&] {
        if (vezesDoOutro == vezes) return;
        ++vezesDoOutro;
        outro->Executa("UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - 1 WHERE CODIGO = 10");
        outro->Commit();
    };
    auto inserir = [&](int vendasDoOutro) {
        entrada->LimparCampos();
        entrada->EdtProdutoPKeyPressEnter("2*10");
        // The hook is armed only after the product has been loaded, so the other terminal's sale
        // falls inside the insertion. After a normal return the two counters are made equal again,
        // which silences the hook for later reads of the clock.
        vezesDoOutro = 0;
        vezes = vendasDoOutro;
        const TResultadoItem r = itens->InsereItem(*entrada, venda->vendaAtual,
                                                   {"2*10", "", entrada->total, entrada->quantidade, entrada->preco});
        vezes = vezesDoOutro;
        return r;
    };

    const TResultadoItem r = inserir(1);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_EQ(vezesDoOutro, 1);
    // One conflict costs one wait before the second attempt succeeds.
    EXPECT_EQ(relogio->Esperas(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE"), 1);
    EXPECT_EQ(saldo(10), C("97")); // 100 - 1 by the other terminal - 2 by this one
    EXPECT_EQ(totalVenda("SUBTOTAL"), C("20.00"));

    try {
        // The limit of 1000 is far above the number of attempts, so the other terminal wins each
        // time and the retries run out.
        inserir(1000);
        FAIL() << "the insertion should fail";
    } catch (const EVenda& e) {
        EXPECT_TRUE(e.Texto().contains("update conflicts with concurrent update")) << e.Texto().toStdString();
        EXPECT_TRUE(e.Texto().endsWith("\nEntre em contato com o suporte!"));
    }
    // One wait comes from the first insertion; five attempts have four waits between them, as
    // there is none after the last.
    EXPECT_EQ(relogio->Esperas(), 1 + 4); // five attempts
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE"), 1);
    // The exact number of sales by the other terminal is not fixed here, so the balance is
    // compared with the counter: 97 less one for each, and nothing for the failed item.
    EXPECT_EQ(saldo(10), Currency::fromInt(97 - vezesDoOutro));
    EXPECT_EQ(totalVenda("SUBTOTAL"), C("20.00"));
}

TEST_F(ItensVenda, DeleteReturnsStockOnceAndAnIssuedReceiptRefusesIt)
{
    TResultadoItem k = ringUp("2*20");
    TResultadoItem b = ringUp("2*40");
    ASSERT_TRUE(k.ok && b.ok);
    // Deleting the kit line gives back 4 of product 21 and 1 of 22 and removes its composition
    // rows. A second deletion throws instead of adding the stock again.
    itens->ExcluirItem(k.codigoItem);
    EXPECT_EQ(saldo(21), C("100"));
    EXPECT_EQ(saldo(22), C("100"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_COMPOSICAO"), 0);
    EXPECT_THROW(itens->ExcluirItem(k.codigoItem), EVenda); // gone: nothing comes back twice
    EXPECT_EQ(saldo(21), C("100"));

    // A receipt with status T freezes the sale: neither deletion nor insertion is accepted, and
    // the batch and the balance stay as the sale left them.
    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO) VALUES (1, ?, 'T', 321)",
                   {venda->vendaAtual});
    dados->Commit();
    try {
        itens->ExcluirItem(b.codigoItem);
        FAIL();
    } catch (const EVenda& e) {
        EXPECT_EQ(e.Texto(), QString::fromUtf8(
                                 "Operação não permitida, Já existe NFC-e gerada para esta venda!\r\nNFC-e número321"));
    }
    EXPECT_EQ(saldo(40), C("98"));
    EXPECT_EQ(lote(3), C("3"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE"), 1);
    // Nor can anything be added.
    entrada->EdtProdutoPKeyPressEnter("10");
    EXPECT_THROW(itens->InsereItem(*entrada, venda->vendaAtual, {"10", "", "10,00", "1", "10,00"}), EVenda);
}

TEST_F(ItensVenda, ItemNumbersAndRemovalByBarcode)
{
    const int a = ringUp("10").codigoItem, b = ringUp("10").codigoItem;
    ringUp("40");
    EXPECT_EQ(itens->Linha(a).ITEM, 1);
    itens->ExcluirItem(b);
    // The lines left are numbers 1 and 3, and the next is 4: numbering goes on from the highest
    // and does not refill the gap left by number 2.
    EXPECT_EQ(itens->ProximoItem(venda->vendaAtual), 4);
    QString msg;
    // One line of product 10 is left, so the first call removes it and the second finds none. With
    // both lines deleted the balance is back at 100.
    EXPECT_TRUE(itens->RemoverPorCodigoBarras(venda->vendaAtual, "7891234567895", msg));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE CODIGO = ?", {a}), 0);
    EXPECT_FALSE(itens->RemoverPorCodigoBarras(venda->vendaAtual, "7891234567895", msg));
    EXPECT_EQ(msg, QString::fromUtf8(" Produto não encontrado "));
    EXPECT_EQ(saldo(10), C("100"));
}

TEST_F(ItensVenda, Refusals)
{
    empresa("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    // The products below each bring one refusal: 50 is on promotion at 8.00, 51 allows 10 % off at
    // most, and 52 has stock but only an expired batch. Raising the kit's component to 60 makes
    // two kits need 120 of the 100 available.
    produto({50, "PROMO", "10.00", "100", nullptr});
    promocao(50, QDate(2026, 3, 1), QDate(2026, 3, 31), "8.00");
    produto({51, "LIMITADO", "10.00", "100", nullptr, "UN", nullptr, "N", "N", "N", "0", "0", "10"});
    produto({52, "SEM LOTE VALIDO", "10.00", "100"});
    dados->Executa(
        "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, QTD, DT_VALIDADE, ATIVO) VALUES (9, 52, 5, '2026-01-01', 'S')");
    dados->Executa("UPDATE PRODUTO_COMPOSICAO SET QUANTIDADE = 60 WHERE ID_PRODUTO = 21");
    dados->Commit();
    // A null preco leaves the loaded price. The field limpa tells whether the entry must be
    // emptied: the rows for a missing choice or a correctable field keep it, so the cashier need
    // not type the product again.
    struct Caso
    {
        const char* codigo;
        const char* qtd;
        const char* preco;
        const char* mensagem;
        bool limpa;
    };
    // Some rows also fix the order of checks: a quantity of 10000 exceeds the stock of 100 too,
    // but is reported as an invalid quantity. The price 8,99 is 10.1 % below 10.00, just past the
    // limit of product 51.
    const Caso casos[] = {
        {"10", "1", "0", "Produto está com o preço inválido", false},
        {"10", "0", nullptr, "Produto está com a quantidade inválida", false},
        {"10", "10000", nullptr, "Produto está com a quantidade inválida", true},
        {"10", "101", nullptr, "Estoque insuficiente!", true},
        {"10", "1", "1000000,00", "Valor maior que o permitido!!", true},
        {"30", "1", nullptr,
         "Atenção!\nO produto \"VESTIDO\" é vendido por grade (tamanho/cor).\nSelecione a grade desejada para "
         "continuar.\n\nUse Enter ou duplo-clique na grade. Esc cancela o item.",
         false},
        {"50", "1", "7,99", "Não à permitido descontos para produtos em promoção!", false},
        {"51", "1", "8,99", "Desconto máximo para este produto à de10.00%", false},
        {"52", "1", nullptr,
         "Atenção!\nO produto \"SEM LOTE VALIDO\" controla lote, mas não há\nnenhum lote dentro da validade e com "
         "estoque disponível.\n\nConfira o cadastro de lotes do produto (validade e quantidade).",
         false},
        {"20", "2", nullptr, "Estoque insuficiente do componente \"COMP A\" para montar o kit.", false},
    };
    empresa("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    produto({53, "SEM ESTOQUE KIT", "1.00", "0"});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const TResultadoItem r = digitar(c.codigo, c.qtd, c.preco);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.limparEntrada, c.limpa);
    }
    EXPECT_TRUE(digitar("51", "1", "9,00").ok); // exactly 10 % off
    // The promotional price itself is accepted; just a lower one counts as a discount.
    EXPECT_TRUE(digitar("50", "1", "8,00").ok);
    // While the checkout edits the sale nothing is accepted, without a message.
    dados->tela = "FPG";
    // The refusal has ok false and an empty message, so a caller that shows messages must allow
    // for there being none.
    const TResultadoItem r = digitar("10", "1");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.isEmpty());
    // Just the two accepted items were written; none of the refused ones left a line.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE"), 2);
}

TEST_F(ItensVenda, TablesGroupEqualLinesOnly)
{
    // The entry, sale and item objects each keep their own tab or table, so all of them are
    // switched before VendaExiste is called again. SetUp made its call while they were still at
    // their starting values.
    entrada->aba = TAbaVenda::Mesas;
    venda->aba = TAbaVenda::Mesas;
    itens->mesaAtual = venda->mesaAtual = 4;
    dados->Executa("INSERT INTO MESAS (CODIGO, DESCRICAO, SITUACAO) VALUES (4, 'MESA 4', 'O')");
    dados->Commit();
    venda->VendaExiste();
    ASSERT_GT(venda->vendaAtual, 0);
    // Orders a product at the table. The variant is chosen after Enter, which loads the product it
    // belongs to. The result's agrupado tells whether the quantity was added to an existing line.
    auto pedir = [&](const char* codigo, const char* qtd, const char* obs, int grade = 0) {
        entrada->LimparCampos();
        entrada->EdtProdutoPKeyPressEnter(codigo);
        if (grade) itens->EscolherGrade(*entrada, grade);
        return itens->InsereItem(*entrada, venda->vendaAtual, {codigo, obs, entrada->total, qtd, entrada->preco});
    };
    // Lines are joined when product, observation and variant all agree. Six orders therefore give
    // four lines: product 10 with quantity 3, product 10 with its note, variant 301, and variant
    // 302 with quantity 2.
    EXPECT_FALSE(pedir("10", "1", "").agrupado);
    EXPECT_TRUE(pedir("10", "2", "").agrupado);
    EXPECT_FALSE(pedir("10", "1", "SEM GELO").agrupado);
    EXPECT_FALSE(pedir("30", "1", "", 301).agrupado);
    EXPECT_FALSE(pedir("30", "1", "", 302).agrupado); // another variant: its own line
    EXPECT_TRUE(pedir("30", "1", "", 302).agrupado);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE"), 4);
    // COALESCE makes the check accept an observation stored either as null or as empty text.
    EXPECT_EQ(valor("SELECT QTD FROM VENDAS_DETALHE WHERE ID_PRODUTO = 10 AND COALESCE(OBSERVACAO, '') = ''"), C("3"));
    EXPECT_EQ(valor("SELECT VALOR_ITEM FROM VENDAS_DETALHE WHERE ID_PRODUTO = 10 AND COALESCE(OBSERVACAO, '') = ''"),
              C("30.00"));
    EXPECT_EQ(valor("SELECT QTD FROM VENDAS_DETALHE WHERE FK_GRADE = 302"), C("2"));
    EXPECT_EQ(saldo(10), C("96"));
    EXPECT_EQ(grade(302), C("8"));
    EXPECT_EQ(grade(301), C("9"));
    EXPECT_EQ(valor("SELECT FK_MESA FROM VENDAS_DETALHE WHERE FK_GRADE = 301"), C("4"));
    // 30.00 and 10.00 for product 10, 80.00 for variant 301 and 2 x 85.00 for variant 302.
    EXPECT_EQ(totalVenda("SUBTOTAL"), C("290.00"));
}

TEST_F(ItensVenda, MoneyOfLinesAndSale)
{
    // 3 x 10.00 with 1.50 off each.
    TResultadoItem r = digitar("10", "3");
    ASSERT_TRUE(r.ok);
    QString msg;
    const TAutorizador sempre = [] { return TAutorizacao{true, 9}; };
    // The discount is given per unit: 1.50 on three units is 4.50 off the line, or 15 % of 30.00.
    // PRECO and VALOR_ITEM keep the full amounts and just TOTAL falls, to 25.50.
    ASSERT_TRUE(itens->DescontoItem(r.codigoItem, C("1.50"), sempre, msg)) << msg.toStdString();
    TLinhaVenda l = itens->Linha(r.codigoItem);
    EXPECT_EQ(l.PRECO, C("10.00"));
    EXPECT_EQ(l.VDESCONTO, C("4.50"));
    EXPECT_EQ(l.PDESCONTO, C("15.00"));
    EXPECT_EQ(l.VALOR_ITEM, C("30.00"));
    EXPECT_EQ(l.TOTAL, C("25.50"));
    EXPECT_EQ(totalVenda("SUBTOTAL"), C("30.00"));
    EXPECT_EQ(totalVenda("DESCONTO"), C("4.50"));
    EXPECT_EQ(totalVenda("PERCENTUAL"), C("15"));
    EXPECT_EQ(totalVenda("TOTAL"), C("25.50"));
    EXPECT_EQ(saldo(10), C("97")); // discount moves nothing

    // The limit is the unit price of 10.00 and holds even though the supervisor would approve.
    EXPECT_FALSE(itens->DescontoItem(r.codigoItem, C("12.00"), sempre, msg));
    EXPECT_EQ(msg, QString::fromUtf8("Desconto não pode ser maior que o valor do produto."));
    EXPECT_FALSE(itens->DescontoItem(
        r.codigoItem, C("1.00"), [] { return TAutorizacao{}; }, msg)); // supervisor refused

    // With a 10 % limit on the product, 1.50 off 10.00 is 15 % and is refused despite the
    // approval.
    dados->Executa("UPDATE PRODUTO SET DESCONTO = 10 WHERE CODIGO = 10");
    dados->Commit();
    EXPECT_FALSE(itens->DescontoItem(r.codigoItem, C("1.50"), sempre, msg));
    EXPECT_EQ(msg, "Desconto maior que o permitido para este PRODUTO!");
    // 0.60 is 6 %: within the product's 10 % but above the company's 5 %, so the second limit is
    // tested on its own.
    empresa("DESCONTO_MAXIMO", 5);
    EXPECT_FALSE(itens->DescontoItem(r.codigoItem, C("0.60"), sempre, msg));
    EXPECT_EQ(msg, QString::fromUtf8("Desconto excede o máximo da empresa."));

    // Reprice to 12.00.
    ASSERT_TRUE(itens->AlterarPrecoItem(
        r.codigoItem, sempre,
        [](Currency padrao) {
            EXPECT_EQ(padrao, C("10.00"));
            return C("12.00");
        },
        msg));
    l = itens->Linha(r.codigoItem);
    EXPECT_EQ(l.PRECO, C("12.00"));
    EXPECT_EQ(l.VDESCONTO, C("0"));
    EXPECT_EQ(l.VALOR_ITEM, C("36.00"));
    EXPECT_EQ(l.TOTAL, C("36.00"));
    EXPECT_EQ(saldo(10), C("97")); // nor does a new price

    // A surcharge of the sale adds to the lines.
    dados->Executa("UPDATE VENDAS_MASTER SET ACRESCIMO = 5 WHERE CODIGO = ?", {venda->vendaAtual});
    dados->Executa("UPDATE VENDAS_DETALHE SET VALOR_ITEM = 20, TOTAL = 20 WHERE CODIGO = ?", {r.codigoItem});
    dados->Commit();
    // The rows were changed by direct SQL, so the totals must be recalculated explicitly: lines of
    // 20.00 plus a surcharge of 5.00 give 25.00.
    itens->AtualizarTotais(venda->vendaAtual);
    EXPECT_EQ(totalVenda("TOTAL"), C("25.00"));
}

TEST_F(ItensVenda, WholesaleAndReferencePrice)
{
    dados->Executa("UPDATE PRODUTO SET QTD_ATACADO = 10, PRECO_ATACADO = 8.00 WHERE CODIGO = 10");
    dados->Commit();
    const int a = digitar("10", "4").codigoItem;
    EXPECT_EQ(itens->Linha(a).PRECO, C("10.00"));
    // The threshold applies to the product's quantity over the whole sale. With 4 + 6 = 10 it is
    // reached, and the earlier line is repriced as well, giving 32.00 and 48.00.
    const int b = digitar("10", "6").codigoItem;
    for (int c : {a, b}) EXPECT_EQ(itens->Linha(c).PRECO, C("8.00"));
    EXPECT_EQ(itens->Linha(a).VALOR_ITEM, C("32.00"));
    EXPECT_EQ(itens->Linha(b).TOTAL, C("48.00"));
    EXPECT_EQ(totalVenda("SUBTOTAL"), C("80.00"));

    // A quantity equal to the threshold still refers to the retail price.
    TLinhaVenda l = itens->Linha(a);
    l.QTD = C("10");
    EXPECT_EQ(itens->PrecoReferencia(l), C("10.00"));
    l.QTD = C("10.001");
    EXPECT_EQ(itens->PrecoReferencia(l), C("8.00"));

    // Wholesale values are rounded line by line.
    dados->Executa("UPDATE PRODUTO SET QTD_ATACADO = 1, PRECO_ATACADO = 2.99 WHERE CODIGO = 40");
    dados->Commit();
    const int y = digitar("40", "1,235").codigoItem;
    EXPECT_EQ(itens->Linha(y).VALOR_ITEM, C("3.69")); // 3.69265
}

TEST_F(ItensVenda, ItemValuesRoundOnceFromTheExactProduct)
{
    struct Caso
    {
        const char* preco;
        const char* qtd;
        const char* valor;
    };
    // The products are 2.58501, 5.125 and 5.175. An exact half goes to the even cent, so 5.125
    // becomes 5.12 and 5.175 becomes 5.18. The first lies just above a half: dropping its last
    // digits before the final rounding would leave 2.585 and give 2.58.
    const Caso casos[] = {{"12.99", "0,199", "2.59"}, {"10.25", "0,500", "5.12"}, {"10.35", "0,5", "5.18"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preco);
        dados->Executa("UPDATE PRODUTO SET PR_VENDA = ? WHERE CODIGO = 10", {QString::fromLatin1(c.preco)});
        dados->Commit();
        const TResultadoItem r = digitar("10", c.qtd);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(itens->Linha(r.codigoItem).VALOR_ITEM, C(c.valor));
    }
}

TEST_F(ItensVenda, LineLimits)
{
    TLinhaVenda l = itens->Linha(ringUp("10").codigoItem);
    struct Caso
    {
        const char* qtd;
        const char* valor;
        const char* msg;
    };
    const Caso casos[] = {{"-1", "10", "Quantidade Inválida!"},
                          {"10000", "10", "Quantidade maior que o permitido!!"},
                          {"1", "-1", "Valor Inválido!"},
                          {"1", "1000000", "Valor maior que o permitido!!"}};
    for (const Caso& c : casos) {
        // Each case alters a copy of the stored line, so a refused value does not carry over to
        // the next case or to the save after the loop.
        TLinhaVenda x = l;
        x.QTD = C(c.qtd);
        x.VALOR_ITEM = C(c.valor);
        try {
            itens->SalvarLinha(x, true);
            // Records the failure without leaving the test, so the remaining limits are still
            // checked.
            ADD_FAILURE() << c.msg;
        } catch (const EVenda& e) {
            EXPECT_EQ(e.Texto(), QString::fromUtf8(c.msg));
        }
    }
    // A quantity changed with stock: only the difference moves.
    l.QTD = C("4");
    l.VALOR_ITEM = C("40");
    itens->SalvarLinha(l, true);
    EXPECT_EQ(saldo(10), C("96"));
    EXPECT_EQ(itens->Linha(l.CODIGO).TOTAL, C("40"));
}

TEST_F(ItensVenda, QuickRegistrationDefaults)
{
    const QVariantMap m = TItensVenda::NovoProdutoValores(*dados);
    // The highest product code made in SetUp is 40.
    EXPECT_EQ(m["CODIGO"].toInt(), 41); // highest plus one
    EXPECT_EQ(m["NCM"].toString(), "00000000");
    EXPECT_EQ(m["TIPO"].toString(), "00-MERCADORIA PARA REVENDA");
    EXPECT_EQ(m["GRADE"].toString(), "N");
    EXPECT_EQ(m["QTD_MIN"].toInt(), 1);
}

// The common counter item (its own transaction, no variant, batch, kit or wholesale price) is written
// by one statement kept prepared for the connection; inside the caller's transaction the general path
// writes it. Both leave the same line, balance and totals, and refuse a sale with an issued receipt
// with the same text, the fields cleared and nothing written.
TEST_F(ItensVenda, TheCommonItemInOneStatementWritesWhatTheGeneralPathWrites)
{
    // A promotion makes the comparison stricter, since both ways of writing must apply the 9.00
    // price and mark the line alike.
    promocao(10, QDate(2026, 3, 1), QDate(2026, 3, 31), "9.00");
    QSqlDatabase db = dados->Conexao();
    const char* colunas = "ITEM, ID_PRODUTO, COD_BARRA, QTD, E_MEDIO, PRECO, PR_CUSTO, VALOR_ITEM, VDESCONTO, TOTAL, "
                          "UNIDADE, QTD_DEVOLVIDA, ACRESCIMO, OS, OBSERVACAO, FK_GRADE, FK_LOTE, ID_SERIAL, EMPROMO, "
                          "SITUACAO, FK_MESA";
    // Reads a line as a list of values to compare two lines column by column. ITEM is selected
    // first and skipped, because two lines of one sale cannot share it. A missing line gives an
    // empty list, so the callers check that both insertions succeeded.
    auto linha = [&](int codigo) {
        QSqlQuery q = dados->Executa(QString("SELECT %1 FROM VENDAS_DETALHE WHERE CODIGO = ?").arg(colunas), {codigo});
        QVariantList l;
        if (q.next())
            for (int i = 1; i < q.record().count(); ++i) l << q.value(i); // all but ITEM
        return l;
    };
    // The count of statements prepared on this connection shows which way was taken: it grows with
    // the first common item and must stay still for the second.
    const int preparadasAntes = TLeituraPreparada::Preparacoes(db);
    const TResultadoItem comum = digitar("7891234567895", "3");
    ASSERT_TRUE(comum.ok) << comum.mensagem.toStdString();
    const int preparadas = TLeituraPreparada::Preparacoes(db);
    EXPECT_GT(preparadas, preparadasAntes);
    // The next ones prepare nothing more.
    ASSERT_TRUE(digitar("7891234567895", "1").ok);
    EXPECT_EQ(TLeituraPreparada::Preparacoes(db), preparadas);

    TResultadoItem geral;
    {
        // An open transaction of the caller sends the same call through the general path. It is
        // confirmed within the block, so the line is committed before the two are compared.
        TransacaoDados chamador(db);
        geral = digitar("7891234567895", "3");
        chamador.Confirma();
    }
    ASSERT_TRUE(geral.ok) << geral.mensagem.toStdString();
    EXPECT_EQ(linha(comum.codigoItem), linha(geral.codigoItem));
    EXPECT_EQ(itens->Linha(comum.codigoItem).ITEM, 1);
    // The line typed in between took number 2.
    EXPECT_EQ(itens->Linha(geral.codigoItem).ITEM, 3);
    EXPECT_EQ(itens->Linha(geral.codigoItem).VALOR_ITEM, C("27.00"));
    // Three insertions of 3, 1 and 3 units take 7 from 100, and 7 x 9.00 gives the 63.00 below.
    EXPECT_EQ(saldo(10), C("93"));
    EXPECT_EQ(totalVenda("SUBTOTAL"), C("63.00"));
    EXPECT_EQ(totalVenda("TOTAL"), C("63.00"));

    // A batch product takes the batch rules (the first valid batch to expire) from the same call.
    const TResultadoItem b = ringUp("40");
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(itens->Linha(b.codigoItem).FK_LOTE, 3);
    EXPECT_EQ(lote(3), C("4"));

    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO) VALUES (1, ?, 'T', 321)",
                   {venda->vendaAtual});
    dados->Commit();
    const QString recusa = QString::fromUtf8("Erro ao inserir item no Tarnelo: Operação não permitida! Já existe uma "
                                             "NFC-e gerada para esta venda.\r\nVenda Nº: %1\r\nNFC-e Número: 321")
                               .arg(venda->vendaAtual);
    // The first pass lets InsereItem use its own transaction, the second gives it one from the
    // caller. The optional keeps that transaction open until the end of the pass, and it is not
    // confirmed.
    for (const bool doChamador : {false, true}) {
        SCOPED_TRACE(doChamador);
        std::optional<TransacaoDados> chamador;
        if (doChamador) chamador.emplace(db);
        entrada->LimparCampos();
        entrada->EdtProdutoPKeyPressEnter("10");
        entrada->quantidade = "2";
        try {
            (void)itens->InsereItem(*entrada, venda->vendaAtual, {"10", "", entrada->total, "2", entrada->preco});
            ADD_FAILURE() << "sem recusa";
        } catch (const EVenda& e) {
            EXPECT_EQ(e.Texto(), recusa);
        }
        // The field was set to 2 and is back at 1, which shows that the refusal cleared the entry.
        EXPECT_EQ(entrada->quantidade, "1");
    }
    // Three lines of product 10 and one of product 40 were there before; the two refused
    // insertions added no line and took no stock.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE"), 4);
    EXPECT_EQ(saldo(10), C("93"));
}

} // namespace
