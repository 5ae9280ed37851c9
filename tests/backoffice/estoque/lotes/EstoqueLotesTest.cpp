/*
 * Exercises stock operations against a test database: damaged units, manufacturing runs, the
 * fiscal inventory, the negative-stock reset and the product search by brand and group. LotesTeste
 * prepares the shop, and the manufacturing and inventory fixtures build on it with products of
 * their own. A typical test queues the dialog answers in dialogos->respostas, calls the operation,
 * then reads back the balances in PRODUTO and the movement rows in ACERTA_ESTOQUE. semDivergencia
 * closes many of them by comparing the two. The fault tests swap in a FalhaEm at a named point and
 * check that the interrupted operation leaves rows and balances as they were.
 */
#include "backoffice/estoque/EstoqueAvariado.h"
#include "backoffice/estoque/Fabricacao.h"
#include "backoffice/estoque/AcertaGrupo.h"
#include "backoffice/estoque/Inventario.h"
#include "backoffice/estoque/ZeraNegativo.h"

#include <algorithm>
#include <map>
#include "tests/support/estoque/EstoqueTeste.h"

using namespace estoqueteste;

namespace {

// The shop of the ledger cases, plus damaged units whose register agrees with the ledger.
class LotesTeste : public EstoqueTeste
{
protected:
    // The order matters: Loja() has to create product 1 before the UPDATE can find it. The commit
    // keeps this data out of reach of the rollbacks that the fault tests provoke; uncommitted, it
    // could vanish together with the failed operation.
    void SetUp() override
    {
        EstoqueTeste::SetUp();
        Loja();
        exec("UPDATE PRODUTO SET ESTOQUE_AVARIADO = 5 WHERE CODIGO = 1");
        dados->Commit();
    }
    // Damaged units are a register of their own beside the sellable balance: product 1 has 10
    // sellable and 5 damaged, not 5 out of 10. COALESCE makes an unset column read as 0.
    double avariado(int produto)
    {
        return num("SELECT COALESCE(ESTOQUE_AVARIADO, 0) FROM PRODUTO WHERE CODIGO = ?", {produto});
    }
    // Nothing diverges: every balance is still its movement.
    void semDivergencia()
    {
        // Real and fiscal are compared separately, because an operation may move just one of them:
        // manufacturing, for instance, writes rows with QTD_F = 0 and must leave the fiscal side
        // in agreement too.
        TLivroEstoque livro(*dados);
        EXPECT_EQ(livro.Previa(TSaldoEstoque::Real).produtos, 0);
        EXPECT_EQ(livro.Previa(TSaldoEstoque::Fiscal).produtos, 0);
    }
};

// ------------------------------------------------------------------------------------------------
// Damaged stock

TEST_F(LotesTeste, RecuperarTudoVoltaAoVendavelESaiDaLista)
{
    TEstoqueAvariado a(*dados, *estoque);
    a.Listar();
    ASSERT_EQ(a.Linhas().size(), 1u);
    EXPECT_EQ(a.Linhas()[0].avariado.toDouble(), 5);
    EXPECT_EQ(a.Linhas()[0].disponivel.toDouble(), 10);
    // The answers are consumed in order: "5" goes to the quantity prompt of PedirQuantidade and
    // SIM to the confirmation in Recuperar. A call that skips the prompt needs the SIM alone, as
    // in the fault test further down.
    dialogos->respostas = {QStringLiteral("5"), SIM};
    const auto q = a.PedirQuantidade(1, QStringLiteral("Recuperar para venda"));
    ASSERT_TRUE(q);
    ASSERT_TRUE(a.Recuperar(1, *q));
    // The recovered units move from one register to the other: 10 + 5 = 15 sellable and 5 - 5 = 0
    // damaged. The ledger gets an entry of 5 for the same amount, otherwise the raised balance
    // would no longer match its movement.
    EXPECT_DOUBLE_EQ(real(1), 15);
    EXPECT_DOUBLE_EQ(avariado(1), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 1 AND E_S = 'E' AND QTD_A = 5 AND "
                     "TRANSACAO = 'RECUPERACAO AVARIA' AND MOTIVO = 'RECUPERADO DO ESTOQUE AVARIADO PARA VENDA'"),
              1);
    // The list is read again because Linhas() was filled before the recovery. With a damaged
    // balance of 0 the product no longer qualifies for it.
    a.Listar();
    EXPECT_TRUE(a.Linhas().empty());
    semDivergencia();
}

// Discarding takes units that had already left the sellable balance, so it may touch only the
// damaged register. The loss still leaves a trace in ACERTA_ESTOQUE, as a row whose two quantities
// are 0.
TEST_F(LotesTeste, DescarteComSupervisorDeixaPerdaSemMexerNoVendavel)
{
    TEstoqueAvariado a(*dados, *estoque);
    a.Listar();
    int pedidos = 0;
    // Builds a supervisor callback with a fixed answer. It counts its calls in pedidos, captured
    // by reference, so the test can tell a refusal from a question that was never asked; resposta
    // is copied because the inner lambda outlives the outer call.
    auto supervisor = [&](bool resposta) {
        return [&pedidos, resposta] {
            ++pedidos;
            return resposta;
        };
    };
    // Without the supervisor nothing is written.
    dialogos->respostas = {SIM};
    EXPECT_FALSE(a.Descartar(1, Currency::fromInt(2), supervisor(false)));
    EXPECT_EQ(pedidos, 1);
    EXPECT_DOUBLE_EQ(avariado(1), 5);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO STARTING WITH 'PERDAS DESCARTE'"), 0);

    dialogos->respostas = {SIM};
    ASSERT_TRUE(a.Descartar(1, Currency::fromInt(2), supervisor(true)));
    EXPECT_DOUBLE_EQ(avariado(1), 3);
    EXPECT_DOUBLE_EQ(real(1), 10);
    // The row must carry zero quantities: an exit of 2 here would lower the ledger to 8 while the
    // sellable balance stays at 10, and semDivergencia would fail. The discarded amount therefore
    // survives only in the text of MOTIVO.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 1 AND E_S = 'S' AND QTD_A = 0 AND "
                     "QTD_F = 0 AND TRANSACAO = 'PERDAS DESCARTE AVARIA' AND "
                     "MOTIVO = 'DESCARTE FISICO DE 2 UN DO ESTOQUE AVARIADO'"),
              1);
    // A supervisor signed in is not asked again.
    dados->eSupervisor = true;
    dialogos->respostas = {SIM};
    // fromRaw counts ten-thousandths, so 15000 is 1.5 and the damaged balance goes from 3 to 1.5.
    // The callback would answer false if it were called; the success and the unchanged count of 2
    // show that the signed-in supervisor bypasses it.
    ASSERT_TRUE(a.Descartar(1, Currency::fromRaw(15000), supervisor(false)));
    EXPECT_EQ(pedidos, 2);
    EXPECT_DOUBLE_EQ(avariado(1), 1.5);
    semDivergencia();
}

// Covers the parsing of typed quantities against a damaged balance of 5. Comma and point both work
// as the decimal mark, but a thousands separator is refused. The limit is tested on the value as
// typed: 5,0004 would round to 5,000 and yet is refused, while 4,9996 is accepted and becomes 5.
// At the other end, 0,0004 rounds to 0 and counts as invalid.
TEST_F(LotesTeste, QuantidadeDigitada)
{
    const Currency cinco = Currency::fromInt(5);
    const struct
    {
        const char* texto;
        double esperado; // -1: refused
        const char* erro;
    } casos[] = {
        {"1,5", 1.5, ""},
        {"1.5", 1.5, ""},
        {" 5 ", 5, ""},
        {"4,9996", 5, ""},    // kept at the damaged balance's 3 places
        {"5,0004", -1, "Quantidade maior que o saldo avariado (5)."},
        {"5,001", -1, "Quantidade maior que o saldo avariado (5)."},
        {"0", -1, "Quantidade invalida."},
        {"0,0004", -1, "Quantidade invalida."},
        {"-1", -1, "Quantidade invalida."},
        {"abc", -1, "Quantidade invalida."},
        {"1.234,5", -1, "Quantidade invalida."},
    };
    for (const auto& c : casos) {
        QString erro;
        const auto q = TEstoqueAvariado::LerQuantidade(QString::fromUtf8(c.texto), cinco, &erro);
        if (c.esperado < 0) {
            EXPECT_FALSE(q) << c.texto;
            EXPECT_EQ(erro, QString::fromUtf8(c.erro)) << c.texto;
        } else {
            ASSERT_TRUE(q) << c.texto;
            EXPECT_DOUBLE_EQ(q->toDouble(), c.esperado) << c.texto;
        }
    }
    QString erro;
    // Blank input is a third outcome, apart from valid and invalid: no quantity comes back, but no
    // error text either, so a caller can treat it as nothing typed.
    EXPECT_FALSE(TEstoqueAvariado::LerQuantidade(QStringLiteral("  "), cinco, &erro));
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_EQ(TEstoqueAvariado::Numero(Currency::fromRaw(12345000)), QStringLiteral("1.234,5"));
}

TEST_F(LotesTeste, FalhaNoMeioDaRecuperacaoNaoDeixaNada)
{
    TEstoqueAvariado a(*dados, *estoque);
    a.Listar();
    // The replacement lasts as long as this object lives, here until the end of the test. The
    // point named has to be reached inside Recuperar, or no exception would come and EXPECT_THROW
    // would fail.
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>("estoque_avariado.saldo"));
    dialogos->respostas = {SIM};
    EXPECT_THROW(a.Recuperar(1, Currency::fromInt(3)), EFiscException);
    // Ledger row, sellable balance and damaged balance stand or fall together. If only part of the
    // recovery of 3 survived, units would be counted twice or disappear, for example 13 sellable
    // with 5 still damaged.
    EXPECT_DOUBLE_EQ(real(1), 10);
    EXPECT_DOUBLE_EQ(avariado(1), 5);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = 'RECUPERACAO AVARIA'"), 0);
}


// ------------------------------------------------------------------------------------------------
// Manufacturing

class FabricacaoTeste : public LotesTeste
{
protected:
    void SetUp() override
    {
        LotesTeste::SetUp();
        // 20: a manufactured product of 2 A (21) + 0.5 B (22); 23 a kit, 24 a service.
        produto(20, "PAO CASEIRO", 0, 0, "S", "S");
        produto(21, "FARINHA", 10, 7);
        produto(22, "FERMENTO", 4, 3);
        produto(23, "CESTA", 0, 0, "S", "N");
        produto(24, "MAO DE OBRA", 0, 0, "N", "N", "S");
        produto(25, "BOLO SIMPLES", 0, 0, "N", "S");
        // These entries back the opening balances of the two ingredients, 10 real and 7 fiscal,
        // then 4 and 3. Without them the products would have balances with no movement behind
        // them, and semDivergencia would fail before any run was made.
        acerta(20, 21, "E", 10, 7);
        acerta(21, 22, "E", 4, 3);
        receita(20, 21, 2);
        receita(20, 22, 0.5);
        dados->Commit();
    }
    // Quantities are per unit made. The insert is not committed here, so callers commit after
    // their last recipe line.
    void receita(int produto, int componente, double qtd)
    {
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (?, ?, ?)",
             {produto, componente, qtd});
    }
    // Saves one run and returns its number, or 0 when the entry is refused. An nfe of 0 means the
    // run is tied to no invoice. Each call uses a new TFabricacao, so nothing carries over between
    // runs except what is in the database.
    int fabricar(int produto, double qtd, int nfe = 0, const char* serie = "")
    {
        TFabricacao f(*dados, *estoque);
        TEntradaFabricacao e;
        e.produto = produto;
        e.quantidade = Currency::fromDouble(qtd);
        e.numeroNfe = nfe;
        e.serieNfe = QString::fromUtf8(serie);
        return f.Gravar(e);
    }
    // FK_FABRICA ties the movement rows to their run: one for the product made plus one for each
    // component, which gives 3 for product 20.
    int linhasDa(int run) { return contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FK_FABRICA = ?", {run}); }
};

TEST_F(FabricacaoTeste, FabricarConsomeAReceitaEExcluirDesfazPelasLinhasDaFabricacao)
{
    const int run = fabricar(20, 3);
    ASSERT_GT(run, 0);
    // Three units take 2 x 3 = 6 of product 21 and 0.5 x 3 = 1.5 of product 22, leaving 10 - 6 = 4
    // and 4 - 1.5 = 2.5. The fiscal balances stay as they were, since manufacturing moves only the
    // real stock.
    EXPECT_DOUBLE_EQ(real(20), 3);
    EXPECT_DOUBLE_EQ(real(21), 4);
    EXPECT_DOUBLE_EQ(real(22), 2.5);
    EXPECT_DOUBLE_EQ(fiscal(21), 7);
    EXPECT_DOUBLE_EQ(fiscal(22), 3);
    EXPECT_DOUBLE_EQ(fiscal(20), 0);
    EXPECT_EQ(linhasDa(run), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FK_FABRICA = ? AND TRANSACAO = 'PRODUTO FABRICADO' "
                     "AND QTD_F = 0 AND ((FKPRODUTO = 20 AND E_S = 'E' AND QTD_A = 3) OR (FKPRODUTO = 21 AND "
                     "E_S = 'S' AND QTD_A = 6) OR (FKPRODUTO = 22 AND E_S = 'S' AND QTD_A = 1.5))",
                     {run}),
              3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_FABRICADOS WHERE CODIGO = ? AND FK_PRODUTO = 20 AND "
                     "QUANTIDADE = 3 AND DESCRICAO = 'PAO CASEIRO'",
                     {run}),
              1);
    semDivergencia();

    // The recipe changes after the run: the deletion still returns what the run took.
    exec("UPDATE PRODUTO_COMPOSICAO SET QUANTIDADE = 5 WHERE ID_PRODUTO = 21");
    exec("DELETE FROM PRODUTO_COMPOSICAO WHERE ID_PRODUTO = 22");
    dados->Commit();
    TFabricacao f(*dados, *estoque);
    // With the recipe now at 5 per unit, recalculating would return 15 of product 21 and nothing
    // of 22. The expected balances, 4 + 6 = 10 and 2.5 + 1.5 = 4, come out only if the deletion
    // reverses the stored rows of the run. It must also remove those rows, or the ledger would
    // still show the consumption.
    ASSERT_TRUE(f.Excluir(run));
    EXPECT_DOUBLE_EQ(real(20), 0);
    EXPECT_DOUBLE_EQ(real(21), 10);
    EXPECT_DOUBLE_EQ(real(22), 4);
    EXPECT_EQ(linhasDa(run), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_FABRICADOS"), 0);
    semDivergencia();
}

TEST_F(FabricacaoTeste, QuantidadeFracionadaEntraExata)
{
    // The fraction must reach the components unrounded: 1.5 units take 3 of product 21 and 0.75 of
    // product 22, so 4 - 0.75 = 3.25 remains.
    ASSERT_GT(fabricar(20, 1.5), 0);
    EXPECT_DOUBLE_EQ(real(20), 1.5);
    EXPECT_DOUBLE_EQ(real(21), 7);
    EXPECT_DOUBLE_EQ(real(22), 3.25);
    semDivergencia();
}

TEST_F(FabricacaoTeste, ReceitaVaziaEKitOuServicoComoComponente)
{
    // No recipe: only the product and its row.
    const int run = fabricar(25, 2);
    ASSERT_GT(run, 0);
    EXPECT_DOUBLE_EQ(real(25), 2);
    EXPECT_EQ(linhasDa(run), 1);
    // A kit and a service among the components get their rows but no balance.
    receita(25, 23, 1);
    receita(25, 24, 1);
    dados->Commit();
    const int outra = fabricar(25, 1);
    ASSERT_GT(outra, 0);
    EXPECT_EQ(linhasDa(outra), 3);
    EXPECT_DOUBLE_EQ(real(23), 0);
    EXPECT_DOUBLE_EQ(real(24), 0);
    EXPECT_DOUBLE_EQ(real(25), 3);
    semDivergencia();
    TFabricacao f(*dados, *estoque);
    // The deletion must make the same exception as the run. Returning one unit to the kit and to
    // the service would give them a balance of 1 that they never lost; only product 25 goes back,
    // from 3 to 2.
    ASSERT_TRUE(f.Excluir(outra));
    EXPECT_DOUBLE_EQ(real(23), 0);
    EXPECT_DOUBLE_EQ(real(24), 0);
    EXPECT_DOUBLE_EQ(real(25), 2);
    semDivergencia();
}

TEST_F(FabricacaoTeste, RecusasAntesDeGravar)
{
    // NF-e 50: series 1 authorised with the product, series 2 typed (not transmitted) with it,
    // 60 authorised without it; 70 is another company's.
    auto nota = [&](int codigo, int numero, const char* serie, const char* situacao, int empresa, int item) {
        // codigo serves as the key of both the header and its single item, so each call needs a
        // new one. In SITUACAO, "2" stands for authorised and "1" for typed only.
        exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FKEMPRESA) VALUES (?, ?, ?, ?, ?)",
             {codigo, numero, serie, situacao, empresa});
        exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD) VALUES (?, ?, ?, 1)", {codigo, codigo, item});
    };
    nota(101, 50, "1", "2", 1, 20);
    nota(102, 50, "2", "1", 1, 20);
    nota(103, 60, "1", "2", 1, 21);
    nota(104, 70, "1", "2", 2, 20);
    dados->Commit();
    const struct
    {
        int produto;
        double qtd;
        int nfe;
        const char* serie;
        const char* mensagem; // empty: saved
    } casos[] = {
        {0, 1, 0, "", "Informe o Produto!"},
        {20, 0, 0, "", "Informe a quantidade do produto!"},
        {20, 0.0004, 0, "", "Informe a quantidade do produto!"},
        {20, 1, 99, "1", "Nota não foi localizada!"},
        {20, 1, 70, "1", "Nota não foi localizada!"},
        {20, 1, 60, "1", "Produto não foi localizado na nota!"},
        {20, 1, 50, "2", "Nota não foi transmitida!"},
        {20, 1, 50, "1", ""},
        {20, 1, 50, "", ""}, // the company's default series (1)
    };
    for (const auto& c : casos) {
        // Clearing the log makes the count of 1 below belong to this case alone; several cases
        // share the same message and would otherwise add up.
        dialogos->registros.clear();
        const double antes = real(20);
        const int run = fabricar(c.produto, c.qtd, c.nfe, c.serie);
        if (*c.mensagem) {
            EXPECT_EQ(run, 0) << c.mensagem;
            EXPECT_EQ(mensagens(QString::fromUtf8(c.mensagem)), 1) << c.mensagem;
            EXPECT_DOUBLE_EQ(real(20), antes) << c.mensagem;
        } else {
            EXPECT_GT(run, 0) << c.nfe << c.serie;
        }
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_FABRICADOS"), 2);
}

TEST_F(FabricacaoTeste, FalhaNoMeioNaoDeixaNada)
{
    {
        // The inner block limits the fault to this one call. When it ends, the normal service is
        // back, which the successful run on the same data further down relies on.
        TServico<TPontosDeFalha>::Troca f(std::make_unique<FalhaEm>("fabricacao.componente"));
        EXPECT_THROW(fabricar(20, 3), EFiscException);
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_FABRICADOS"), 0);
    // The exception means no run number was returned, so the check looks for rows tied to any run
    // instead of using linhasDa.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FK_FABRICA IS NOT NULL"), 0);
    EXPECT_DOUBLE_EQ(real(20), 0);
    EXPECT_DOUBLE_EQ(real(21), 10);
    const int run = fabricar(20, 3);
    ASSERT_GT(run, 0);
    {
        TServico<TPontosDeFalha>::Troca f(std::make_unique<FalhaEm>("fabricacao.exclusao"));
        TFabricacao fab(*dados, *estoque);
        EXPECT_THROW(fab.Excluir(run), EFiscException);
    }
    // An interrupted deletion must leave the run whole: its 3 rows, the 3 units made and the 6
    // consumed. Half a deletion would give back ingredients for products still in stock.
    EXPECT_EQ(linhasDa(run), 3);
    EXPECT_DOUBLE_EQ(real(20), 3);
    EXPECT_DOUBLE_EQ(real(21), 4);
    semDivergencia();
}

TEST_F(FabricacaoTeste, ListaEProdutosOferecidos)
{
    fabricar(20, 3);
    fabricar(25, 1);
    TFabricacao f(*dados, *estoque);
    const auto todos = f.Produtos();
    ASSERT_EQ(todos.size(), 3u); // BOLO (9, of the shop), BOLO SIMPLES, PAO CASEIRO
    // The same search text is tried as a code and as part of a name, and "pao" finds PAO CASEIRO
    // regardless of case.
    EXPECT_EQ(f.Produtos(QStringLiteral("20")).size(), 1u);
    EXPECT_EQ(f.Produtos(QStringLiteral("pao")).size(), 1u);
    f.Listar(QDate(2026, 3, 1), QDate(2026, 3, 31), {});
    EXPECT_EQ(f.Linhas().size(), 2u);
    // The choice in Pesquisa() decides which column the text passed to Listar is compared with.
    // After Escolher(1), "25" selects the run of product 25; an empty text, as in the other calls,
    // leaves only the date range.
    f.Pesquisa().Escolher(1);
    f.Listar(QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("25"));
    ASSERT_EQ(f.Linhas().size(), 1u);
    EXPECT_EQ(f.Linhas()[0].descricao, QStringLiteral("BOLO SIMPLES"));
    f.Listar(QDate(2026, 2, 1), QDate(2026, 2, 28), {});
    EXPECT_TRUE(f.Linhas().empty());
}


// ------------------------------------------------------------------------------------------------
// Fiscal inventory

class InventarioTeste : public LotesTeste
{
protected:
    void SetUp() override
    {
        LotesTeste::SetUp();
        exec("UPDATE EMPRESA SET CRT = '3' WHERE CODIGO = 1");
        // UPDATE OR INSERT with MATCHING works whether or not the code is already in the table,
        // where a plain INSERT would break on a duplicate key.
        exec("UPDATE OR INSERT INTO CST_ICMS (CODIGO, DESCRICAO) VALUES ('00', 'TRIBUTADA INTEGRALMENTE') MATCHING (CODIGO)");
        exec("UPDATE OR INSERT INTO CST_ICMS (CODIGO, DESCRICAO) VALUES ('60', 'ICMS COBRADO ANTERIORMENTE POR ST') "
             "MATCHING (CODIGO)");
        // 30: three-character CST (origin + 00); 31: two-character CST; 32: none; 33: consumption material.
        produto(30, "CANETA", 0, 0);
        produto(31, "LAPIS", 0, 0);
        produto(32, "BORRACHA", 0, 0);
        produto(33, "PAPEL TOALHA", 0, 0);
        exec("UPDATE PRODUTO SET CSTICMS = '000' WHERE CODIGO = 30");
        exec("UPDATE PRODUTO SET CSTICMS = '60' WHERE CODIGO = 31");
        exec("UPDATE PRODUTO SET CSTICMS = NULL WHERE CODIGO = 32");
        exec("UPDATE PRODUTO SET CSTICMS = '000', TIPO = '07 - MATERIAL DE USO E CONSUMO' WHERE CODIGO = 33");
        int id = 100;
        // Every product gets a fiscal purchase of 10 dated a month before the reference day, so a
        // product missing from the result was left out for its classification or type and not for
        // lack of stock. The ids run from 101 to 104 and serve both purchase and item.
        for (int p : {30, 31, 32, 33}) {
            ++id;
            exec("INSERT INTO COMPRA (ID, STATUS, EHFISCAL, EMPRESA, DTENTRADA) VALUES (?, 'F', 'S', 1, '2026-02-01')",
                 {id});
            exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD, E_MEDIO) VALUES (?, ?, ?, 10, 10)",
                 {id, id, p});
        }
        // 30: 4 sold on authorised NFC-e before the date, 3 on the reference day, 2 denied.
        nfceEm(201, "T", 30, 4, "2026-02-20 10:00:00");
        nfceEm(202, "T", 30, 3, "2026-03-01 08:00:00");
        nfceEm(203, "X", 30, 2, "2026-02-21 10:00:00");
        dados->Commit();
    }
    // codigo is the key and number of the invoice and the key of its only item, so it must be
    // unique. The text in quando has to follow the pattern given to fromString exactly, or the
    // date comes out invalid.
    void nfceEm(int codigo, const char* situacao, int produto, double qtd, const char* quando)
    {
        exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, MODELO, SERIE, SITUACAO, FKEMPRESA, DATA_EMISSAO) "
             "VALUES (?, ?, '65', '1', ?, 1, ?)",
             {codigo, codigo, situacao, QDateTime::fromString(QString::fromLatin1(quando), "yyyy-MM-dd HH:mm:ss")});
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (?, ?, ?, ?)",
             {codigo, codigo, produto, qtd});
    }
};

TEST_F(InventarioTeste, EstoqueFiscalNaDataPorClassificacao)
{
    TInventario inv(*dados);
    EXPECT_FALSE(inv.Simples());
    const auto linhas = inv.Calcular(QDate(2026, 3, 1));
    std::map<int, TLinhaInventario> por;
    // Indexed by product for direct lookup. The count checks below come before any use of
    // por[...], because operator[] would add an empty line for a missing product.
    for (const auto& l : linhas) por[l.produto] = l;
    ASSERT_TRUE(por.count(30));
    // Only movement from before the given day counts, so the date means the stock at the start of
    // that day. The denied sale of 2 is ignored as well; with it the result would be 4.
    EXPECT_DOUBLE_EQ(por[30].qtd.toDouble(), 6); // 10 - 4; the reference day's sale does not count
    EXPECT_EQ(por[30].classe, QStringLiteral("00"));
    EXPECT_EQ(por[30].tributacao, QStringLiteral("TRIBUTADA INTEGRALMENTE"));
    // 12 for 6 units means a unit cost of 2. The purchase's E_MEDIO of 10 plays no part, as it
    // would give 60.
    EXPECT_DOUBLE_EQ(por[30].total.toDouble(), 12);
    ASSERT_TRUE(por.count(31)); // a two-character CST is kept
    EXPECT_EQ(por[31].classe, QStringLiteral("60"));
    ASSERT_TRUE(por.count(32)); // no CST: an empty class, not dropped
    EXPECT_EQ(por[32].classe, QString());
    EXPECT_FALSE(por.count(33)); // consumption material
    // The day after, the reference day's sale counts.
    for (const auto& l : inv.Calcular(QDate(2026, 3, 2)))
        if (l.produto == 30) EXPECT_DOUBLE_EQ(l.qtd.toDouble(), 3);
}

TEST_F(InventarioTeste, GerarTrocaSoAsLinhasDaEmpresa)
{
    // Two rows test both sides of the replacement: the one of company 2 must survive, and the one
    // of company 1, for a product outside the new calculation, must go.
    exec("INSERT INTO INVENTARIO (FKEMPRESA, FK_PRODUTO, DESCRICAO, CODIGO, QTD, PR_CUSTO, TOTAL) "
         "VALUES (2, 30, 'CANETA', 0, 99, 2, 198)");
    exec("INSERT INTO INVENTARIO (FKEMPRESA, FK_PRODUTO, DESCRICAO, CODIGO, QTD, PR_CUSTO, TOTAL) "
         "VALUES (1, 99, 'VELHO', 0, 1, 1, 1)");
    dados->Commit();
    TInventario inv(*dados);
    dialogos->respostas = {NAO};
    // Refusing the confirmation returns -1, which differs from 0 rows generated, and must happen
    // before anything is deleted: both rows are still there.
    EXPECT_EQ(inv.Gerar(QDate(2026, 3, 1)), -1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIO"), 2);
    dialogos->respostas = {SIM};
    int passos = 0;
    // The three rows are products 30, 31 and 32, with one progress call for each. The callback is
    // optional, as the other calls to Gerar show.
    EXPECT_EQ(inv.Gerar(QDate(2026, 3, 1), [&](int, int) { ++passos; }), 3);
    EXPECT_EQ(passos, 3);
    EXPECT_EQ(mensagens(QString::fromUtf8("Inventário gerado com sucesso!")), 1);
    EXPECT_EQ(mensagens(QString::fromUtf8("Atenção! Todos os lançamentos e alterações inventários serão excluidos!\r\n"
                                          "Deseja continuar?")),
              2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIO WHERE FKEMPRESA = 2 AND QTD = 99"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIO WHERE FKEMPRESA = 1"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM INVENTARIO WHERE FKEMPRESA = 1 AND DATA_REFERENCIA = '2026-03-01'"), 3);
    // A hand correction recomputes the total; listing by description start.
    inv.AlterarQtd(30, Currency::fromInt(5));
    const auto l = inv.Linhas(QStringLiteral("can"));
    ASSERT_EQ(l.size(), 1u);
    // Only the quantity is passed in; the total follows from the stored unit cost, 5 x 2 = 10. The
    // search ignores case, so "can" finds CANETA.
    EXPECT_DOUBLE_EQ(l[0].qtd.toDouble(), 5);
    EXPECT_DOUBLE_EQ(l[0].total.toDouble(), 10);
    const auto totais = inv.Totais();
    // One total per class: 00, 60 and the empty class of product 32.
    ASSERT_EQ(totais.size(), 3u);
    // Generating again gives the same rows (the hand correction is lost).
    dialogos->respostas = {SIM};
    EXPECT_EQ(inv.Gerar(QDate(2026, 3, 1)), 3);
    EXPECT_DOUBLE_EQ(inv.Linhas(QStringLiteral("CANETA"))[0].qtd.toDouble(), 6);
}

TEST_F(InventarioTeste, SimplesClassificaPorCsosnEAcertosFiscaisContam)
{
    exec("UPDATE EMPRESA SET CRT = '1' WHERE CODIGO = 1");
    exec("INSERT INTO CSOSN (CODIGO, DESCRICAO) VALUES ('102', 'SEM PERMISSAO DE CREDITO')");
    exec("UPDATE PRODUTO SET CSOSN = '102' WHERE CODIGO = 31");
    // A purely fiscal adjustment: QTD_A is 0 and QTD_F is 2.5. The inventory follows the fiscal
    // quantity, so product 31 ends at 10 - 2.5 = 7.5.
    exec("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F) VALUES (300, 31, '2026-02-10', "
         "'S', 0, 2.5)");
    dados->Commit();
    // The company is opened again after the new CRT is committed and before TInventario is built,
    // so that Simples() answers for regime 1 and the class comes from CSOSN instead of CSTICMS.
    dados->AbreEmpresa();
    TInventario inv(*dados);
    EXPECT_TRUE(inv.Simples());
    for (const auto& l : inv.Calcular(QDate(2026, 3, 1)))
        if (l.produto == 31) {
            EXPECT_EQ(l.classe, QStringLiteral("102"));
            EXPECT_DOUBLE_EQ(l.qtd.toDouble(), 7.5);
        }
}

// ------------------------------------------------------------------------------------------------
// Negative-stock reset

TEST_F(LotesTeste, ZeraNegativosPelaMovimentacao)
{
    // 40: movements -3 (balance -3); 41: movements +2 while the register shows -1; 42: a purchase
    // of 4 present as document and mirror row, then 6 sold: -2, not +2.
    produto(40, "VELA", -3);
    acerta(40, 40, "S", 3, 0);
    produto(41, "FOSFORO", -1);
    acerta(41, 41, "E", 2, 0);
    produto(42, "PILHA", -2);
    compra(42, "F", "N", 42, 4);
    // The text "COMPRA 42" marks this row as the mirror of the purchase above. Counting both would
    // give 4 + 4 - 6 = 2 and hide the shortage; counted once, 4 - 6 = -2.
    acerta(42, 42, "E", 4, 0, "COMPRA 42");
    venda(42, "F", 42, 6);
    dados->Commit();
    TZeraNegativo z(*dados, *estoque);
    const auto n = z.Negativos();
    std::vector<int> produtos;
    for (const auto& x : n) produtos.push_back(x.produto);
    // Products 5 and 6 come from the shop with negative movement. The parentheses around the
    // vector are required: the preprocessor does not treat braces as grouping and would split the
    // macro arguments at the commas.
    EXPECT_EQ(produtos, (std::vector<int>{5, 6, 40, 42}));

    // Without the supervisor nothing is written.
    dialogos->respostas = {SIM};
    // Both conditions are needed, the user's yes and the supervisor's approval. When either is
    // missing, Executar returns -1 and the balances stay put, as these two calls show.
    EXPECT_EQ(z.Executar([] { return false; }), -1);
    EXPECT_DOUBLE_EQ(real(40), -3);
    dialogos->respostas = {NAO};
    EXPECT_EQ(z.Executar([] { return true; }), -1);
    EXPECT_DOUBLE_EQ(real(40), -3);

    dialogos->respostas = {SIM};
    EXPECT_EQ(z.Executar([] { return true; }), 4);
    EXPECT_EQ(mensagens(QString::fromUtf8("Atualização concluída com sucesso!")), 1);
    for (int p : {5, 6, 40, 42}) EXPECT_DOUBLE_EQ(real(p), 0) << p;
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 40 AND E_S = 'E' AND QTD_A = 3 AND "
                     "QTD_F = 0"),
              1);
    // The reset adds an entry equal to the shortage, here 2, and leaves TRANSACAO empty, which
    // sets it apart from the mirror row of the purchase.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 42 AND E_S = 'E' AND QTD_A = 2 AND "
                     "TRANSACAO IS NULL"),
              1);
    EXPECT_DOUBLE_EQ(real(41), -1); // movements are not negative: left alone
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 41"), 1);
    TLivroEstoque livro(*dados);
    // Balance and movement must reach 0 together. Setting only the balance would leave the ledger
    // negative, and a later recalculation from the movements would bring the shortage back.
    for (int p : {5, 6, 40, 42}) EXPECT_DOUBLE_EQ(livro.Movimento(TSaldoEstoque::Real, p).toDouble(), 0) << p;
    const auto d = livro.Divergencias();
    ASSERT_EQ(d.size(), 1u); // only the product left alone
    EXPECT_EQ(d[0].codigo, 41);
}

TEST_F(LotesTeste, ZeraNegativosFalhaNoMeioNaoDeixaNada)
{
    produto(40, "VELA", -3);
    acerta(40, 40, "S", 3, 0);
    dados->Commit();
    TZeraNegativo z(*dados, *estoque);
    // With a supervisor signed in no approval is asked for, so Executar can take an empty callback
    // here.
    dados->eSupervisor = true;
    {
        TServico<TPontosDeFalha>::Troca f(std::make_unique<FalhaEm>("zera_negativo.linha"));
        dialogos->respostas = {SIM};
        EXPECT_THROW(z.Executar({}), EFiscException);
    }
    // The reset is one unit for all products: neither 40 nor 5 keeps a corrected balance or an
    // entry row, even though they are separate lines of the same operation.
    EXPECT_DOUBLE_EQ(real(40), -3);
    EXPECT_DOUBLE_EQ(real(5), -2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO IN (5, 40) AND E_S = 'E'"), 0);
}

// ------------------------------------------------------------------------------------------------
// Group adjustment

TEST_F(LotesTeste, AjustePorGrupoFiltra)
{
    exec("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'ACME')");
    exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'MERCEARIA')");
    // Everything is made active first and product 3 switched off last; the other way round this
    // statement would reactivate it.
    exec("UPDATE PRODUTO SET ATIVO = 'S'");
    exec("UPDATE PRODUTO SET FK_MARCA = 1, GRUPO = 1 WHERE CODIGO IN (1, 6)");
    exec("UPDATE PRODUTO SET ATIVO = 'N' WHERE CODIGO = 3");
    dados->Commit();
    TAcertaGrupo g(*dados);
    // The list has ACME plus a leading entry for all brands. In Pesquisar, 0 for the brand or the
    // group leaves that filter off.
    ASSERT_EQ(g.Marcas().size(), 2u);
    EXPECT_EQ(g.Marcas()[0].descricao, QStringLiteral("<todas as marcas>"));
    EXPECT_EQ(g.Grupos()[0].descricao, QStringLiteral("<todos os grupos>"));
    // Sorting the codes keeps the comparisons independent of the order in which the search returns
    // its lines.
    auto codigos = [](const std::vector<TLinhaAcertaGrupo>& v) {
        std::vector<int> r;
        for (const auto& l : v) r.push_back(l.codigo);
        std::sort(r.begin(), r.end());
        return r;
    };
    EXPECT_EQ(codigos(g.Pesquisar(1, 0, TEstadoEstoque::Todos, TStatusProduto::Todos)), (std::vector<int>{1, 6}));
    // Products 1 and 6 share brand and group, but 6 has negative stock, so the Atual filter drops
    // it and the Negativo filter below picks it up. The filters combine, each one narrowing the
    // result further.
    EXPECT_EQ(codigos(g.Pesquisar(1, 1, TEstadoEstoque::Atual, TStatusProduto::Ativo)), (std::vector<int>{1}));
    EXPECT_EQ(codigos(g.Pesquisar(0, 0, TEstadoEstoque::Negativo, TStatusProduto::Ativo)), (std::vector<int>{5, 6}));
    EXPECT_EQ(codigos(g.Pesquisar(0, 0, TEstadoEstoque::Atual, TStatusProduto::Inativo)), (std::vector<int>{3}));
}

} // namespace
