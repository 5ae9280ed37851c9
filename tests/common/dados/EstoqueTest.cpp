/*
 * Checks stock movements against a real database: products, kits, expiry batches, variants,
 * purchases, returns, service orders and fiscal documents, and how a kit's value is spread over
 * its components. Each test inserts rows through the helpers of the base fixture, calls TDMEstoque
 * or the older methods of dados, and reads the balances back with SQL. Steps inside a test build
 * on each other, so an expected balance often depends on the calls above it. A derived fixture
 * adds triggers that make one product fail, to prove that a document moves completely or not at
 * all. Tests that depend on today's date replace the environment with a fixed clock.
 */
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/dados/DMEstoque.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <optional>

using testsupport::BancoTeste;

namespace {

class Estoque : public BancoTeste
{
protected:
    // Holds the replaced environment while a test needs a fixed clock. Calling emplace again
    // destroys the earlier Troca before building the next, so two of them never overlap.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The module receives a raw pointer to dados, which therefore has to outlive it.
        estoque = std::make_unique<TDMEstoque>(dados.get());
    }
    void TearDown() override
    {
        // Released before the base fixture closes the database, because the module still points to
        // dados.
        estoque.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }
    // Tests fill this by position, so the field order matters: {4, 10, 10, nullptr, "S", "N"} has
    // no SERVICO, COMPOSICAO "S" and FABRICADO "N". Balances left out are 0, while std::nullopt
    // stores NULL.
    struct Produto
    {
        int codigo;
        std::optional<double> real = 0;
        std::optional<double> fiscal = 0;
        const char* servico = nullptr;
        const char* composicao = nullptr;
        const char* fabricado = nullptr;
        double preco = 0;
    };
    void produto(const Produto& p)
    {
        // An empty optional or a null pointer becomes an invalid QVariant, which is bound as SQL
        // NULL. This lets a test tell a missing balance from a balance of zero.
        auto opt = [](std::optional<double> v) { return v ? QVariant(*v) : QVariant(); };
        auto txt = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        dados->Executa(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, QTD_FISCAL, SERVICO, COMPOSICAO, FABRICADO, PR_VENDA) "
            "VALUES (?, 'P', ?, ?, ?, ?, ?, ?)",
            {p.codigo, opt(p.real), opt(p.fiscal), txt(p.servico), txt(p.composicao), txt(p.fabricado), p.preco});
    }
    // One kit uses qtd units of the component. A preco of 0 stands for no price in the recipe, as
    // FromTheRecipeWithItsPrices relies on.
    void receita(int kit, int componente, double qtd, double preco = 0)
    {
        dados->Executa("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO) VALUES (?, ?, ?, ?)",
                       {kit, componente, qtd, preco});
    }
    // Real balance, NaN when null.
    double real(int codigo) { return saldo("QTD_ATUAL", codigo); }
    double fiscal(int codigo) { return saldo("QTD_FISCAL", codigo); }
    // The column name is placed in the SQL text because a parameter can only stand for a value.
    // NaN is equal to no number, so a balance that stayed NULL makes a comparison fail instead of
    // passing as 0.
    double saldo(const char* coluna, int codigo)
    {
        const QVariant v = dados->Valor(QString("SELECT %1 FROM PRODUTO WHERE CODIGO = ?").arg(coluna), {codigo});
        return v.isNull() ? std::nan("") : v.toString().toDouble();
    }
    // Works for tables that have CODIGO as key and a QTD column, here the batches and the
    // variants.
    double qtd(const char* tabela, int codigo)
    {
        const QVariant v = dados->Valor(QString("SELECT QTD FROM %1 WHERE CODIGO = ?").arg(tabela), {codigo});
        return v.isNull() ? std::nan("") : v.toString().toDouble();
    }
    std::unique_ptr<TDMEstoque> estoque;
};

TEST_F(Estoque, ALineChangedMovesOnlyTheDifference)
{
    produto({1, 100, 50});
    struct Passo
    {
        double qtd, anterior;
        const char* mov;
        const char* tipo;
        double real, fiscal;
    };
    // The rows run in order on the same product, so real and fiscal are running balances after
    // each step. A row added in the middle changes the expected values of the rows below it.
    const Passo passos[] = {
        {5, 0, "S", "R", 95, 50},     // sold 5
        {3, 5, "S", "R", 97, 50},     // line changed to 3: 2 come back
        {8, 3, "S", "R", 92, 50},     // then to 8: 5 more go
        {8, 8, "S", "R", 92, 50},     // unchanged line: nothing
        {2.5, 0, "E", "F", 92, 52.5}, // fiscal entry
        {1, 2.5, "E", "F", 92, 51},   // entry reduced: fiscal exit of 1.5
        {4, 0, "X", "R", 92, 51},     // unknown movement: nothing
        {0, 4, "X", "R", 96, 51},     // ... but a negative difference turns any letter into an entry
        {4, 0, "E", "Q", 96, 51},     // unknown balance: nothing
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(std::to_string(p.qtd) + " after " + std::to_string(p.anterior) + " " + p.mov + p.tipo);
        // The quantity moved is the new one minus the previous one, so passing 0 as the previous
        // one moves a whole new line. The last argument is true only where the caller holds a
        // transaction, as in InsideTheCallersTransactionOnlyTheDocumentIsUndone.
        estoque->AtualizaEstoque(1, p.qtd, p.anterior, p.mov, p.tipo, false);
        EXPECT_DOUBLE_EQ(real(1), p.real);
        EXPECT_DOUBLE_EQ(fiscal(1), p.fiscal);
    }
    // Fractions keep their exact decimal value (scales: 3 decimals).
    for (int i = 0; i < 10; ++i) estoque->AtualizaEstoque(1, 0.1, 0, "E", "F", false);
    // Ten entries of 0.1 on top of 51 must give exactly 52. The text is compared because a sum
    // made in binary could end slightly off and still pass a tolerant comparison.
    EXPECT_EQ(dados->Valor("SELECT QTD_FISCAL FROM PRODUTO WHERE CODIGO = 1").toString(), "52");
}

TEST_F(Estoque, KindsOfProduct)
{
    produto({1, 10, 10});                     // ordinary
    produto({2, std::nullopt, std::nullopt}); // no balance yet
    produto({3, 10, 10, "S"});                // service
    // COMPOSICAO "S" alone does not decide: with FABRICADO "N" the components move, with "S" the
    // product itself moves.
    produto({4, 10, 10, nullptr, "S", "N"});  // kit
    produto({5, 10, 10, nullptr, "S", "S"});  // manufactured from components
    produto({6, 10, 10, "N"});                // SERVICO "N"
    produto({10, 100, 100});
    produto({11, 100, 100});
    receita(4, 10, 3);
    receita(4, 11, 1);
    // The manufactured product has a recipe too, so a component moved by mistake would show in the
    // balance of product 10.
    receita(5, 10, 7);
    // A document line moves through both calls: exactly one of them acts.
    auto linha = [&](int p, double q, const char* mov) {
        estoque->AtualizaEstoque(p, q, 0, mov, "R", false);
        estoque->AtualizaComposicao(p, q, 0, mov, "R", false);
    };
    linha(1, 4, "S");
    EXPECT_DOUBLE_EQ(real(1), 6);
    linha(2, 4, "E"); // a null balance counts as 0
    EXPECT_DOUBLE_EQ(real(2), 4);
    linha(3, 4, "S");
    EXPECT_DOUBLE_EQ(real(3), 10);
    linha(6, 1, "S");
    EXPECT_DOUBLE_EQ(real(6), 9);

    // The kit sold twice: its own balance stays, 3 x A and 1 x B per kit go.
    linha(4, 1, "S");
    linha(4, 1, "S");
    // Two sales of one kit take 2 x 3 from product 10, leaving 94, and 2 x 1 from product 11,
    // leaving 98.
    EXPECT_DOUBLE_EQ(real(4), 10);
    EXPECT_DOUBLE_EQ(real(10), 94);
    EXPECT_DOUBLE_EQ(real(11), 98);
    // A kit line of 2 changed to 3 moves one more kit's components.
    estoque->AtualizaComposicao(4, 3, 2, "S", "R", false);
    // Only the difference of one kit moves: 94 - 3 = 91, and 98 - 1 = 97.
    EXPECT_DOUBLE_EQ(real(10), 91);
    EXPECT_DOUBLE_EQ(real(11), 97);

    // The manufactured product moves itself, none of its components.
    linha(5, 2, "S");
    EXPECT_DOUBLE_EQ(real(5), 8);
    // Exploding the recipe here would have taken 2 x 7 units and left 77.
    EXPECT_DOUBLE_EQ(real(10), 91);

    // A missing product moves nothing and raises nothing.
    EXPECT_NO_THROW(linha(999, 2, "S"));
}

TEST_F(Estoque, OlderDataModulePaths)
{
    produto({1, 10, 10});
    produto({2, 10, 10, "S"});
    produto({3, 10, 10, nullptr, "S", "N"});
    produto({4, 10, 10, nullptr, "S", "S"});
    produto({5, std::nullopt, std::nullopt});
    // This older call takes a signed quantity first and the product second, with no movement
    // letter. It leaves services and kits alone by itself.
    for (int p : {1, 2, 3, 4, 5}) dados->AtualizaEstoque(-3, p);
    EXPECT_DOUBLE_EQ(real(1), 7);
    EXPECT_DOUBLE_EQ(real(2), 10); // service
    EXPECT_DOUBLE_EQ(real(3), 10); // kit
    EXPECT_DOUBLE_EQ(real(4), 7);  // manufactured
    // A NULL balance counts as 0, and the result may go below zero.
    EXPECT_DOUBLE_EQ(real(5), -3);

    // Gives 2 units back to product 1, from 7 to 9, and writes 5 into E_MEDIO.
    dados->EstornaEstoque(1, 2, 5, 0);
    EXPECT_DOUBLE_EQ(real(1), 9);
    EXPECT_DOUBLE_EQ(saldo("E_MEDIO", 1), 5);
    // The same call with 1 as the last argument leaves the balance at 9.
    dados->EstornaEstoque(1, 2, 5, 1);
    EXPECT_DOUBLE_EQ(real(1), 9);
}

TEST_F(Estoque, BatchesAreConsumedByExpiryDate)
{
    produto({1, 100, 100});
    // key, expiry, quantity, active
    dados->Executa(
        "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, DT_VALIDADE, QTD, ATIVO) VALUES (1, 1, '2025-03-10', 4, 'S')");
    // A NULL in ATIVO counts as active, since this batch takes part in the order below. Only an
    // explicit "N" keeps a batch out there.
    dados->Executa(
        "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, DT_VALIDADE, QTD, ATIVO) VALUES (2, 1, '2025-03-05', 3, NULL)");
    dados->Executa(
        "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, DT_VALIDADE, QTD, ATIVO) VALUES (3, 1, NULL, 2, 'S')");
    dados->Executa(
        "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, DT_VALIDADE, QTD, ATIVO) VALUES (4, 1, '2025-03-01', 9, 'N')"); // inactive
    dados->Executa(
        "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, DT_VALIDADE, QTD, ATIVO) VALUES (5, 1, '2025-03-02', 0, 'S')"); // empty
    dados->Executa(
        "INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, DT_VALIDADE, QTD, ATIVO) VALUES (6, 2, '2025-01-01', 5, 'S')"); // other product
    // Fixes today as 7 March, between the expiry dates of batches 2 and 1, so that the valid-only
    // search has one batch to skip.
    ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 3, 7), QTime(9, 0))));

    EXPECT_EQ(estoque->LoteFEFO(1, false), 3); // undated batch first
    // A batch without an expiry date also passes when expired ones are excluded.
    EXPECT_EQ(estoque->LoteFEFO(1, true), 3);
    // Consume one unit at a time, always from the batch to go first.
    std::vector<int> ordem;
    // The usable batches hold 2 + 3 + 4 = 9 units, so nine passes empty them exactly. Each pass
    // asks again, because a batch that reaches zero must give way to the next expiry date.
    for (int i = 0; i < 9; ++i) {
        const int lote = estoque->LoteFEFO(1, false);
        ordem.push_back(lote);
        estoque->AtualizaLote(1, lote, 1, "S", false);
    }
    EXPECT_EQ(ordem, (std::vector<int>{3, 3, 2, 2, 2, 1, 1, 1, 1}));
    // With nothing left to consume, the answer is 0, a batch number that AtualizaLote accepts
    // without moving anything.
    EXPECT_EQ(estoque->LoteFEFO(1, false), 0);

    // Only valid batches: the one expired on the 5th is skipped (today the 7th); today still counts.
    dados->Executa("UPDATE ESTOQUE_LOTE SET QTD = 1 WHERE CODIGO IN (1, 2)");
    EXPECT_EQ(estoque->LoteFEFO(1, false), 2);
    EXPECT_EQ(estoque->LoteFEFO(1, true), 1);
    // The clock stands late on the expiry day itself, which shows that the date is compared and
    // not the hour.
    ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 3, 5), QTime(23, 0))));
    EXPECT_EQ(estoque->LoteFEFO(1, true), 2);

    // Entries; batch 0 moves nothing; a null quantity counts as 0.
    dados->Executa("UPDATE ESTOQUE_LOTE SET QTD = NULL WHERE CODIGO = 5");
    estoque->AtualizaLote(1, 5, 2.5, "E", false);
    EXPECT_DOUBLE_EQ(qtd("ESTOQUE_LOTE", 5), 2.5);
    EXPECT_NO_THROW(estoque->AtualizaLote(1, 0, 2, "E", false));
}

TEST_F(Estoque, VariantsAndPurchases)
{
    produto({1, 0, 0});
    produto({2, 0, 0, nullptr, "S", "N"});
    // This recipe matters only in the purchase return near the end, where returning the kit takes
    // 2 units of product 1.
    receita(2, 1, 2);
    dados->Executa(
        "INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD, PRECO) VALUES (1, 1, 'M', 'AZUL', 5, 10)");
    dados->Executa(
        "INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD, PRECO) VALUES (2, 1, 'G', NULL, NULL, 10)");
    estoque->AtualizaGrade(1, 1, 2, "S", 0, false);
    EXPECT_DOUBLE_EQ(qtd("PRODUTO_GRADE", 1), 3);
    // This variant starts with a NULL quantity, so 4 units enter on top of 0, and the price given
    // replaces the stored 10.
    estoque->AtualizaGrade(1, 2, 4, "E", 12.5, false);
    EXPECT_DOUBLE_EQ(qtd("PRODUTO_GRADE", 2), 4);
    EXPECT_EQ(dados->Valor("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 2").toString(), "12.5");

    // Purchase 7: two items (one with no quantity) and two variant rows.
    dados->Executa("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD) VALUES (1, 7, 1, 10)");
    dados->Executa("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD) VALUES (2, 7, 1, 0)");
    dados->Executa("INSERT INTO COMPRA_GRADE (FK_COMPRA, FK_PRODUTO, FK_GRADE, QTD, PRECO) VALUES (7, 1, 1, 6, 11)");
    // The odd price of 99 would show up in variant 2 if this row without quantity were processed.
    dados->Executa("INSERT INTO COMPRA_GRADE (FK_COMPRA, FK_PRODUTO, FK_GRADE, QTD, PRECO) VALUES (7, 1, 2, 0, 99)");
    dados->Executa("INSERT INTO EMPRESA (CODIGO, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'S')");
    dados->idEmpresa = 1;
    dados->AbreEmpresa();
    // The fiscal balance moves only when the argument is "S" and the open company has
    // EXIBE_ESTOQUE_FISCAL "S". The next steps switch off one condition at a time.
    estoque->AddEstoqueCompra(7, "S");
    EXPECT_DOUBLE_EQ(real(1), 10);
    EXPECT_DOUBLE_EQ(fiscal(1), 10);
    estoque->RemoveEstoqueCompra(7, "N");
    EXPECT_DOUBLE_EQ(real(1), 0);
    EXPECT_DOUBLE_EQ(fiscal(1), 10);
    dados->Executa("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'N'");
    // The company is opened again so that the changed flag is taken up before the next purchase
    // call.
    dados->AbreEmpresa();
    estoque->AddEstoqueCompra(7, "S"); // the company does not keep the fiscal balance
    EXPECT_DOUBLE_EQ(fiscal(1), 10);

    // Adds the purchased 6 units to the 3 in stock and takes over the purchase price of 11.
    estoque->AddEstoqueGRadeCompra(7);
    EXPECT_DOUBLE_EQ(qtd("PRODUTO_GRADE", 1), 9);
    EXPECT_EQ(dados->Valor("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 1").toString(), "11");
    EXPECT_EQ(dados->Valor("SELECT PRECO FROM PRODUTO_GRADE WHERE CODIGO = 2").toString(), "12.5"); // QTD 0 row skipped
    estoque->RemoveEstoqueGRadeCompra(7);
    EXPECT_DOUBLE_EQ(qtd("PRODUTO_GRADE", 1), 3);
    // Deletes the purchase's variant row with zero quantity and keeps the one that moved stock.
    estoque->ApagaCompra_GRade(7);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM COMPRA_GRADE WHERE FK_COMPRA = 7").toInt(), 1);

    // Purchase return 3: items and variants go out; zero rows are skipped and then deleted.
    dados->Executa(
        "INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) VALUES (1, 3, 1, 4)");
    dados->Executa(
        "INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) VALUES (2, 3, 2, 1)");
    dados->Executa(
        "INSERT INTO DEVOLUCAO_COMPRA_GRADE (FK_DEVOLUCAO, FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA) VALUES (3, 1, 1, 1)");
    dados->Executa(
        "INSERT INTO DEVOLUCAO_COMPRA_GRADE (FK_DEVOLUCAO, FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA) VALUES (3, 1, 2, 0)");
    estoque->EstoqueDevCompra(3);
    // The starting 10 comes from the last AddEstoqueCompra above, which still moved the real
    // balance.
    EXPECT_DOUBLE_EQ(real(1), 10 - 4 - 2); // 4 returned plus the kit's 2 components
    estoque->EstoqueGRadeDevCompra(3);
    // One unit of variant 1 goes back, 3 - 1 = 2. The zero row leaves variant 2 at 4.
    EXPECT_DOUBLE_EQ(qtd("PRODUTO_GRADE", 1), 2);
    EXPECT_DOUBLE_EQ(qtd("PRODUTO_GRADE", 2), 4);
    estoque->ApagaDevolucao_GRade(3);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM DEVOLUCAO_COMPRA_GRADE").toInt(), 1);
}

TEST_F(Estoque, ServiceOrders)
{
    produto({1, 10, 10});
    produto({2, 10, 10, "S"});
    dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, QTD) VALUES (1, 1, 5)");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (1, 9, 1, 1, 2)");
    dados->Executa(
        "INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (2, 9, 2, NULL, 1)");
    // Moves the variants of the order only: 5 - 2 = 3. The line without a variant must not disturb
    // it.
    estoque->EstoqueGradeOS(9, "S");
    EXPECT_DOUBLE_EQ(qtd("PRODUTO_GRADE", 1), 3);
    estoque->CancelaOS(9);
    // Cancelling gives the 2 units of the order back to the product, on top of the 10 it started
    // with.
    EXPECT_DOUBLE_EQ(real(1), 12);
    EXPECT_DOUBLE_EQ(real(2), 10); // the service has no stock
}

TEST_F(Estoque, DocumentsFromSalesAndManualOnes)
{
    produto({1, 10, 10});
    produto({2, 10, 10});
    dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, GERA_ES) VALUES (1, 5, 1, 2, 'S')");
    dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, GERA_ES) VALUES (2, 5, 2, 3, 'N')");
    dados->Executa("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, GERA_ES) VALUES (1, 8, 1, 1, 'S')");

    estoque->AtualizaEstoqueReal("NFE", 5, "S", 44); // generated from sale 44: moved when rung up
    EXPECT_DOUBLE_EQ(real(1), 10);
    estoque->AtualizaEstoqueReal("NFE", 5, "S", 0); // manual: only items that move stock
    EXPECT_DOUBLE_EQ(real(1), 8);
    EXPECT_DOUBLE_EQ(real(2), 10);
    // The document kind selects the detail table, and an entry adds the quantity back: 8 + 1 = 9.
    estoque->AtualizaEstoqueReal("NFCE", 8, "E", 0);
    EXPECT_DOUBLE_EQ(real(1), 9);

    // With "N" as the last argument the fiscal balance stays as it is.
    estoque->AtualizaEstoqueFiscal("NFE", 5, "S", "N");
    EXPECT_DOUBLE_EQ(fiscal(1), 10);
    estoque->AtualizaEstoqueFiscal("NFE", 5, "S", "S"); // every item, whatever GERA_ES
    EXPECT_DOUBLE_EQ(fiscal(1), 8);
    EXPECT_DOUBLE_EQ(fiscal(2), 7);
    estoque->AtualizaEstoqueFiscal("NFCE", 8, "S", "S");
    EXPECT_DOUBLE_EQ(fiscal(1), 7);
    // An unknown document kind is refused with an exception instead of silently moving nothing.
    EXPECT_THROW(estoque->AtualizaEstoqueFiscal("VENDAS", 8, "S", "S"), EArgumentoInvalido);
}

// A database failure on one product makes every move of a document fail together.
class EstoqueFalha : public Estoque
{
protected:
    void SetUp() override
    {
        Estoque::SetUp();
        // The exception has to exist before the triggers that name it can be created.
        dados->Executa("CREATE EXCEPTION E_TESTE_ESTOQUE 'produto bloqueado'");
        // The trigger fires on UPDATE only, so the test rows can still be inserted, and it blocks
        // just product 2. Its twin below does the same for variant 2.
        dados->Executa("CREATE TRIGGER TRG_TESTE_ESTOQUE FOR PRODUTO BEFORE UPDATE AS "
                       "BEGIN IF (NEW.CODIGO = 2) THEN EXCEPTION E_TESTE_ESTOQUE; END");
        dados->Executa("CREATE TRIGGER TRG_TESTE_GRADE FOR PRODUTO_GRADE BEFORE UPDATE AS "
                       "BEGIN IF (NEW.CODIGO = 2) THEN EXCEPTION E_TESTE_ESTOQUE; END");
        for (int p : {1, 2, 3}) produto({p, 10, 10});
        // Every document has the failing product in its middle line.
        for (int i = 1; i <= 3; ++i) {
            // Line i carries product i and all documents have the number 5. Product 1 comes before
            // the blocked one, so a partial move would be visible in its balance.
            dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, GERA_ES) VALUES (?, 5, ?, 1, 'S')",
                           {i, i});
            dados->Executa(
                "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, GERA_ES) VALUES (?, 5, ?, 1, 'S')",
                {i, i});
            dados->Executa("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD) VALUES (?, 5, ?, 1)", {i, i});
            dados->Executa(
                "INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) VALUES (?, 5, ?, 1)",
                {i, i});
            dados->Executa(
                "INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (?, 5, ?, ?, 1)",
                {i, i, i});
            dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, QTD) VALUES (?, 1, 10)", {i});
            dados->Executa("INSERT INTO COMPRA_GRADE (FK_COMPRA, FK_PRODUTO, FK_GRADE, QTD) VALUES (5, 1, ?, 1)", {i});
            dados->Executa(
                "INSERT INTO DEVOLUCAO_COMPRA_GRADE (FK_DEVOLUCAO, FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA) VALUES (5, 1, ?, 1)",
                {i});
        }
    }
    // Puts all product and variant balances into one text, such as "1:10/10 2:10/10 ... g1:10 ",
    // so a single comparison covers them. The ORDER BY keeps two snapshots comparable.
    QString saldos()
    {
        QString s;
        QSqlQuery q = dados->Executa("SELECT CODIGO, QTD_ATUAL, QTD_FISCAL FROM PRODUTO ORDER BY CODIGO");
        while (q.next()) s += q.value(0).toString() + ":" + q.value(1).toString() + "/" + q.value(2).toString() + " ";
        QSqlQuery g = dados->Executa("SELECT CODIGO, QTD FROM PRODUTO_GRADE ORDER BY CODIGO");
        while (g.next()) s += "g" + g.value(0).toString() + ":" + g.value(1).toString() + " ";
        return s;
    }
};

TEST_F(EstoqueFalha, AFailingMoveLeavesEveryBalanceAsItWas)
{
    // Each entry covers one way of moving a whole document. A new method that moves several lines
    // belongs here, with rows for document 5 in SetUp.
    const std::pair<const char*, std::function<void()>> documentos[] = {
        {"AtualizaEstoqueFiscal NFE", [&] { estoque->AtualizaEstoqueFiscal("NFE", 5, "S", "S"); }},
        {"AtualizaEstoqueFiscal NFCE", [&] { estoque->AtualizaEstoqueFiscal("NFCE", 5, "S", "S"); }},
        {"AtualizaEstoqueReal NFE", [&] { estoque->AtualizaEstoqueReal("NFE", 5, "S", 0); }},
        {"AddEstoqueCompra", [&] { estoque->AddEstoqueCompra(5, "N"); }},
        {"RemoveEstoqueCompra", [&] { estoque->RemoveEstoqueCompra(5, "N"); }},
        {"AddEstoqueGRadeCompra", [&] { estoque->AddEstoqueGRadeCompra(5); }},
        {"RemoveEstoqueGRadeCompra", [&] { estoque->RemoveEstoqueGRadeCompra(5); }},
        {"EstoqueDevCompra", [&] { estoque->EstoqueDevCompra(5); }},
        {"EstoqueGRadeDevCompra", [&] { estoque->EstoqueGRadeDevCompra(5); }},
        {"EstoqueGradeOS", [&] { estoque->EstoqueGradeOS(5, "S"); }},
        {"CancelaOS", [&] { estoque->CancelaOS(5); }},
    };
    // Taken once for the whole loop, so each call must restore the balances completely before the
    // next one runs.
    const QString antes = saldos();
    for (const auto& [nome, mover] : documentos) {
        SCOPED_TRACE(nome);
        EXPECT_THROW(mover(), std::runtime_error);
        EXPECT_EQ(saldos(), antes);
        // The test's own connection would also show its uncommitted changes. A second connection
        // sees committed data, so it catches a move that was committed before the failure.
        auto outro = OutraConexao(); // nothing was left pending or committed
        EXPECT_EQ(outro->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 1").toString(), "10");
    }
}

TEST_F(EstoqueFalha, InsideTheCallersTransactionOnlyTheDocumentIsUndone)
{
    // The Qt handle refers to the connection that dados uses, so this transaction surrounds the
    // calls of the stock module.
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    estoque->AtualizaEstoque(3, 4, 0, "S", "R", true); // the caller's own pending move
    EXPECT_THROW(estoque->AtualizaEstoqueFiscal("NFE", 5, "S", "S"), std::runtime_error);
    // The caller's transaction is still open with its move; the document's moves are gone.
    EXPECT_DOUBLE_EQ(real(3), 6);
    EXPECT_DOUBLE_EQ(fiscal(1), 10);
    // A document that succeeds inside it is committed by the caller.
    dados->Executa("DELETE FROM NFE_DETALHE WHERE ID_PRODUTO = 2");
    // Without the line of the blocked product, the document moves products 1 and 3 by one unit
    // each, from 10 to 9.
    estoque->AtualizaEstoqueFiscal("NFE", 5, "S", "S");
    ASSERT_TRUE(db.commit());
    EXPECT_DOUBLE_EQ(real(3), 6);
    EXPECT_DOUBLE_EQ(fiscal(1), 9);
    EXPECT_DOUBLE_EQ(fiscal(3), 9);
}

TEST_F(Estoque, ManufactureRecord)
{
    // The record takes its date from the environment, so the fixed clock makes DATA predictable.
    ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 6, 2), QTime(14, 30))));
    testsupport::GarantirProduto(*dados, 5);
    // The two quantities differ, 3 and 2, so that a swap between QTD_A and QTD_F would be noticed.
    estoque->InsereProdutoFabricado(5, "E", 3, 2, "FABRICACAO", 77);
    estoque->InsereProdutoFabricado(5, "S", 1, 1, "FABRICACAO", 77);
    QSqlQuery q = dados->Executa(
        "SELECT CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F, TRANSACAO, FK_FABRICA FROM ACERTA_ESTOQUE ORDER BY CODIGO");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 5);
    EXPECT_EQ(q.value(2).toDate(), QDate(2025, 6, 2));
    // Trimmed so that padding returned by the database does not affect the comparison.
    EXPECT_EQ(q.value(3).toString().trimmed(), "E");
    EXPECT_DOUBLE_EQ(q.value(4).toString().toDouble(), 3);
    EXPECT_DOUBLE_EQ(q.value(5).toString().toDouble(), 2);
    EXPECT_EQ(q.value(6).toString(), "FABRICACAO");
    EXPECT_EQ(q.value(7).toInt(), 77);
    ASSERT_TRUE(q.next());
    // The second record receives the next CODIGO after 1.
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// ---------------------------------------------------------------------------------------------
// Kits on fiscal documents and variant suffixes

class KitFiscal : public Estoque
{};

TEST_F(KitFiscal, LineValueIsSpreadByWeightAndAddsUpExactly)
{
    produto({1, 0, 0, nullptr, "S", "N"});
    dados->Executa("UPDATE PRODUTO SET EXPLODIR_NF = 'S' WHERE CODIGO = 1");
    produto({2, 0, 0, nullptr, "S", "N"}); // kit that is not exploded
    produto({10, 0, 0, nullptr, nullptr, nullptr, 5});
    produto({11, 0, 0, nullptr, nullptr, nullptr, 5});
    produto({12, 0, 0, nullptr, nullptr, nullptr, 5});
    // Exploding needs a product that is a kit and has EXPLODIR_NF "S". A kit without the mark, an
    // ordinary product, product 0 and an unknown code all answer false.
    EXPECT_TRUE(dados->DeveExplodirKitFiscal(1));
    EXPECT_FALSE(dados->DeveExplodirKitFiscal(2));
    EXPECT_FALSE(dados->DeveExplodirKitFiscal(10));
    EXPECT_FALSE(dados->DeveExplodirKitFiscal(0));
    EXPECT_FALSE(dados->DeveExplodirKitFiscal(999));

    // Sale line 30 sold the three components, one unit each, equal prices.
    for (int i = 0; i < 3; ++i)
        dados->Executa("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (?, 30, ?, 1)",
                       {i + 1, 10 + i});
    const TItensKitFiscal itens = dados->ExplodirKitFiscal(30, 1, 10.00, 1.00, 0);
    ASSERT_EQ(itens.size(), 3u);
    // Equal weights give each component a third. 10.00 / 3 rounds to 3.33 twice and the last takes
    // the rest, 10.00 - 6.66 = 3.34. The discount of 1.00 splits the same way into 0.33, 0.33 and
    // 0.34.
    const double valores[] = {3.33, 3.33, 3.34}, descontos[] = {0.33, 0.33, 0.34};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(itens[i].ID_PRODUTO, int(10 + i));
        EXPECT_DOUBLE_EQ(itens[i].VALOR_ITEM, valores[i]);
        EXPECT_DOUBLE_EQ(itens[i].VDESCONTO, descontos[i]);
        EXPECT_DOUBLE_EQ(itens[i].ACRESCIMO, 0);
        // One unit of each component was sold, so the unit price equals the value of the item.
        EXPECT_DOUBLE_EQ(itens[i].PRECO, valores[i]);
    }
    EXPECT_TRUE(dados->ExplodirKitFiscal(0, 1, 10, 0, 0).empty());
    EXPECT_TRUE(dados->ExplodirKitFiscal(31, 1, 10, 0, 0).empty());
}

TEST_F(KitFiscal, FromTheRecipeWithItsPrices)
{
    // Recipe of kit 1: 2 x A at recipe price 3.00, 1 x B without one (sale price 4.00),
    // 1 x C with no price anywhere (weighted by its quantity).
    produto({1, 0, 0, nullptr, "S", "N"});
    // The sale price of 99 must not be used, because the recipe has its own price of 3 for this
    // component.
    produto({10, 0, 0, nullptr, nullptr, nullptr, 99});
    produto({11, 0, 0, nullptr, nullptr, nullptr, 4});
    produto({12, 0, 0, nullptr, nullptr, nullptr, 0});
    receita(1, 10, 2, 3);
    receita(1, 11, 1, 0);
    receita(1, 12, 1, 0);
    // 2 kits: weights A 3*4=12, B 4*2=8, C 2 (quantity) = 22.
    const TItensKitFiscal itens = dados->ExplodirKitFiscalPorReceita(1, 2, 44.00, 2.20, 1.10);
    ASSERT_EQ(itens.size(), 3u);
    // Two kits with 2 units each need 4 units. The value of 44.00 over a total weight of 22 gives
    // 2.00 per weight, so A gets 12 x 2 = 24.00, or 6.00 per unit.
    EXPECT_DOUBLE_EQ(itens[0].QTD, 4);
    EXPECT_DOUBLE_EQ(itens[0].VALOR_ITEM, 24.00);
    EXPECT_DOUBLE_EQ(itens[0].PRECO, 6.00);
    EXPECT_DOUBLE_EQ(itens[1].VALOR_ITEM, 16.00);
    EXPECT_DOUBLE_EQ(itens[2].VALOR_ITEM, 4.00);
    // A discount of 2.20 over 22 is 0.10 per weight: 1.20, 0.80 and 0.20. The surcharge of 1.10 is
    // 0.05 per weight, hence 0.60 for A and 0.10 for C.
    EXPECT_DOUBLE_EQ(itens[0].VDESCONTO + itens[1].VDESCONTO + itens[2].VDESCONTO, 2.20);
    EXPECT_DOUBLE_EQ(itens[0].ACRESCIMO, 0.60);
    EXPECT_DOUBLE_EQ(itens[2].ACRESCIMO, 0.10);

    // Shares that do not divide evenly: the last one takes the rounding.
    const TItensKitFiscal r = dados->ExplodirKitFiscalPorReceita(1, 1, 0.01, 0, 0);
    // For one kit the weights are 6, 4 and 1, and a single cent cannot be divided among them. The
    // checks require the exact sum and leave open which item receives the cent.
    EXPECT_DOUBLE_EQ(r[0].VALOR_ITEM + r[1].VALOR_ITEM + r[2].VALOR_ITEM, 0.01);
    EXPECT_DOUBLE_EQ(r[2].VALOR_ITEM, 0.01 - r[0].VALOR_ITEM - r[1].VALOR_ITEM);
    EXPECT_TRUE(dados->ExplodirKitFiscalPorReceita(0, 1, 10, 0, 0).empty());
}

TEST_F(KitFiscal, VariantSuffix)
{
    produto({1, 0, 0});
    produto({2, 0, 0});
    dados->Executa("UPDATE PRODUTO SET MEDIDAS = ' 10x20 ' WHERE CODIGO = 2");
    dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR) VALUES (1, 1, 'M', 'AZUL')");
    dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR) VALUES (2, 1, ' M ', '  ')");
    dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR) VALUES (3, 1, NULL, 'VERDE')");
    struct Caso
    {
        int produto, grade;
        QString esperado;
    };
    // The variant takes precedence over the MEDIDAS of the product, as {2, 1} shows, and {2, 0}
    // falls back to them. Parts are trimmed and blank ones dropped, so " M " with a blank colour
    // gives " - M". With nothing to show there is no dash either.
    const Caso casos[] = {
        {0, 1, " - M AZUL"}, {0, 2, " - M"}, {0, 3, " - VERDE"}, {2, 1, " - M AZUL"}, {2, 0, " - 10x20"},
        {1, 0, ""},          {0, 99, ""},    {99, 0, ""},        {0, 0, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(dados->SufixoGrade(c.produto, c.grade), c.esperado) << c.produto << "/" << c.grade;

    QString texto;
    // The suffix is added only when the flag is true and a variant is given. The text is replaced
    // on each call, so the suffix from this one does not remain in the next.
    dados->GradeGetText("CAMISA", texto, true, 1);
    EXPECT_EQ(texto, "CAMISA - M AZUL");
    dados->GradeGetText("CAMISA", texto, false, 1);
    EXPECT_EQ(texto, "CAMISA");
    dados->GradeGetText("CAMISA", texto, true, QVariant());
    EXPECT_EQ(texto, "CAMISA");
}

} // namespace
