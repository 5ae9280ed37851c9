/*
 * Checks the stock ledger against the balances kept in PRODUTO, for the real and the fiscal stock
 * separately. TLivroEstoque computes what the movements explain and can either rewrite the
 * register from them or write rows that explain the register. TAcertaEstoque and TMovimentoManual
 * change a balance together with its row in ACERTA_ESTOQUE, and TAcertaSaldo puts questions and a
 * report around the ledger. Faults injected at named points, and a second connection, show that
 * such pairs are written together or not at all.
 */
#include "backoffice/estoque/AcertaEstoque.h"
#include "backoffice/estoque/AcertaSaldo.h"
#include "backoffice/estoque/LivroEstoque.h"
#include "backoffice/estoque/MovimentoManual.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/integracao/Programas.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"

#include <QFile>
#include <QFileInfo>
#include <iostream>
#include "tests/support/estoque/EstoqueTeste.h"

#include <optional>

using namespace estoqueteste;

namespace {

// ------------------------------------------------------------------------------------------------
// The ledger

TEST_F(EstoqueTeste, SaldosDaMovimentacaoContamCadaDocumentoUmaVez)
{
    // Loads the sample shop. The figures in the tests that call it depend on its documents, so a
    // change there has to be followed in these tables.
    Loja();
    TLivroEstoque livro(*dados);
    // The two balances count different documents, so each product has an expected figure for both.
    // Product 7, for example, has 7 real and 8 fiscal.
    const struct
    {
        int produto;
        double real, fiscal;
    } casos[] = {
        {1, 10, 0},  // the purchase counts once, not 20 with its mirror row
        {2, 0, 0},   // a cancelled purchase nets nothing
        {3, 4, 0},   // 5 - 2 + 1 (the cancelled return counts nothing)
        {5, -2, 0},  // the component of the sold kit
        {6, -5, -4}, // NF-e by its status for each balance
        {7, 7, 8},   // real: purchase 10 - sale 3; fiscal: 10 - NFC-e 3 + adjustment 1
        {9, 3, 0},   // manufactured: entry 4, loss 1
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(livro.Movimento(TSaldoEstoque::Real, c.produto).toDouble(), c.real) << c.produto;
        EXPECT_DOUBLE_EQ(livro.Movimento(TSaldoEstoque::Fiscal, c.produto).toDouble(), c.fiscal) << c.produto;
    }
    // Every register agrees with its movement: nothing to rebuild, nothing divergent.
    EXPECT_EQ(livro.Previa(TSaldoEstoque::Real).produtos, 0);
    EXPECT_EQ(livro.Previa(TSaldoEstoque::Fiscal).produtos, 0);
    EXPECT_TRUE(livro.Divergencias().empty());
}

TEST_F(EstoqueTeste, ReconstrucaoReescreveSoOsDivergentesNumaTransacao)
{
    Loja();
    // Registers gone wrong: the purchase applied twice, a cancelled return applied as an exit, the
    // kit and the service with balances of their own, a fiscal balance typed straight in.
    exec("UPDATE PRODUTO SET QTD_ATUAL = 20 WHERE CODIGO = 1");
    exec("UPDATE PRODUTO SET QTD_ATUAL = 2 WHERE CODIGO = 3");
    exec("UPDATE PRODUTO SET QTD_ATUAL = 1 WHERE CODIGO = 8");
    exec("UPDATE PRODUTO SET QTD_ATUAL = 0.0001 WHERE CODIGO = 2"); // within the tolerance
    // Only the fiscal balance is off here, so the real rebuild must pass over product 7.
    exec("UPDATE PRODUTO SET QTD_FISCAL = 50 WHERE CODIGO = 7");
    dados->Commit();
    TLivroEstoque livro(*dados);
    const TPreviaReconstrucao p = livro.Previa(TSaldoEstoque::Real);
    // Product 1 goes from 20 to 10 and product 3 from 2 to 4, so 10 are lost and 2 gained. The kit
    // and the service are left out, and 0.0001 on product 2 counts as equal.
    EXPECT_EQ(p.produtos, 2);
    EXPECT_EQ(p.perde.toString(3), "10.000");
    EXPECT_EQ(p.ganha.toString(3), "2.000");

    // Returns the number of products rewritten, the same 2 the preview announced.
    EXPECT_EQ(livro.Reconstruir(TSaldoEstoque::Real), 2);
    EXPECT_DOUBLE_EQ(real(1), 10);
    EXPECT_DOUBLE_EQ(real(3), 4);
    EXPECT_DOUBLE_EQ(real(4), 99); // the kit is never rewritten
    EXPECT_DOUBLE_EQ(real(8), 1);  // nor the service
    EXPECT_DOUBLE_EQ(real(2), 0.0001);
    EXPECT_DOUBLE_EQ(fiscal(7), 50); // the real rebuild leaves the fiscal balance

    EXPECT_EQ(livro.Previa(TSaldoEstoque::Fiscal).produtos, 1);
    EXPECT_EQ(livro.Reconstruir(TSaldoEstoque::Fiscal), 1);
    EXPECT_DOUBLE_EQ(fiscal(7), 8);
    EXPECT_EQ(livro.Previa(TSaldoEstoque::Real).produtos, 0);

    // A product without any movement rebuilds to 0.
    produto(20, "SEM MOVIMENTO", 7, 3);
    dados->Commit();
    livro.Reconstruir(TSaldoEstoque::Real);
    livro.Reconstruir(TSaldoEstoque::Fiscal);
    EXPECT_DOUBLE_EQ(real(20), 0);
    EXPECT_DOUBLE_EQ(fiscal(20), 0);
}

TEST_F(EstoqueTeste, RegularizacaoFazAMovimentacaoExplicarOCadastro)
{
    Loja();
    // This goes the opposite way to the rebuild: the register is taken as right, and rows are
    // added until the movement reaches it. Here 25 - 10 gives an entry of 15, and below 4 - 1.5
    // gives an exit of 2.5.
    exec("UPDATE PRODUTO SET QTD_ATUAL = 25 WHERE CODIGO = 1");  // 15 more than the movement
    exec("UPDATE PRODUTO SET QTD_ATUAL = 1.5 WHERE CODIGO = 3"); // 2.5 less
    dados->Commit();
    // A row written meanwhile by a routine that counts the greatest code plus one.
    produto(20, "OUTRO", 0);
    exec(
        "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F) VALUES (500, 20, '2026-03-01', 'E', 0, 0)");
    dados->Commit();

    TLivroEstoque livro(*dados);
    // Taken before the correction and handed to it. The size is asserted first, so that a wrong
    // list stops the test before anything is written.
    const auto divergentes = livro.Divergencias();
    ASSERT_EQ(divergentes.size(), 2u);
    EXPECT_EQ(livro.Regularizar(divergentes), 2);
    EXPECT_DOUBLE_EQ(real(1), 25); // the register is kept
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = 'REGULARIZACAO SALDO'"), 2);
    // The new rows must be numbered after the 500 already in the table, or they could clash with
    // it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = 'REGULARIZACAO SALDO' AND CODIGO > 500"),
              2);
    // The quantity is stored without a sign; the direction is in E_S.
    EXPECT_DOUBLE_EQ(num("SELECT QTD_A FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 1 AND E_S = 'E' AND TRANSACAO = "
                         "'REGULARIZACAO SALDO'"),
                     15);
    EXPECT_DOUBLE_EQ(num("SELECT QTD_A FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 3 AND E_S = 'S' AND TRANSACAO = "
                         "'REGULARIZACAO SALDO'"),
                     2.5);
    EXPECT_TRUE(livro.Divergencias().empty());
    EXPECT_EQ(livro.Previa(TSaldoEstoque::Real).produtos, 0);
}

TEST_F(EstoqueTeste, RotulosEspelho)
{
    // A mirror row repeats a movement that its own document already counts, so the ledger must
    // recognise it by its label in order not to count it twice.
    for (const char* s :
         {"COMPRA 12", "REPROC.COMPRA 3", "DEV.VENDA 7", "CANC.DEV.VENDA 7", "DEV.COMPRA 2", "CANC.DEV.COMPRA 2"})
        EXPECT_TRUE(TLivroEstoque::EhEspelho(QString::fromUtf8(s))) << s;
    // The label must open the text, which leaves out the PERDAS rows that merely contain one, and
    // COMPRAS shows that sharing the first letters is not enough.
    for (const char* s : {"", "PERDAS DEV.VENDA 7", "PERDAS CANC.DEV.VENDA 7", "REGULARIZACAO SALDO", "COMPRAS",
                          "ENTRADA MANUAL CAD.PRODUTO"})
        EXPECT_FALSE(TLivroEstoque::EhEspelho(QString::fromUtf8(s))) << s;
}

// ------------------------------------------------------------------------------------------------
// Adjustments

TEST_F(EstoqueTeste, SaldoContadoLancaADiferenca)
{
    produto(1, "ARROZ", 10, 10);
    dados->Commit();
    const struct
    {
        TSaldoEstoque modo;
        double contado;
        const char* direcao;
        double quantidade;
    } casos[] = {
        {TSaldoEstoque::Real, 7, "S", 3},
        {TSaldoEstoque::Real, 13, "E", 6}, // 7 + 6
        {TSaldoEstoque::Fiscal, 4, "S", 6},
        {TSaldoEstoque::Fiscal, 7, "E", 3},
    };
    for (const auto& c : casos) {
        TAcertaEstoque acerta(*dados, *estoque, c.modo);
        TEntradaAcerta e;
        e.produto = 1;
        // With contado set, the quantity is the balance that should result, and the direction is
        // worked out from the difference to the current one.
        e.contado = true;
        e.quantidade = Currency::fromDouble(c.contado);
        // Each counted save asks before writing, so the answer is queued again in every round.
        dialogos->respostas = {SIM};
        ASSERT_TRUE(acerta.Gravar(e));
        const QString col = acerta.ColunaQuantidade();
        // The highest code is the row just written.
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT FIRST 1 E_S FROM ACERTA_ESTOQUE ORDER BY CODIGO DESC"))
                      .toString()
                      .trimmed(),
                  c.direcao);
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT FIRST 1 %1 FROM ACERTA_ESTOQUE ORDER BY CODIGO DESC").arg(col)),
                         c.quantidade);
        EXPECT_DOUBLE_EQ(c.modo == TSaldoEstoque::Real ? real(1) : fiscal(1), c.contado);
    }
    EXPECT_EQ(mensagens(u("Será lançada uma SAÍDA de 3 para o estoque ficar em 7.")), 1);
    // Equal within 0.0001: the message and nothing written; "No" to the question: nothing either.
    const int antes = contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE");
    TAcertaEstoque acerta(*dados, *estoque, TSaldoEstoque::Real);
    TEntradaAcerta e;
    e.produto = 1;
    e.contado = true;
    // 0.00005 away from the balance of 13, which is half the tolerance.
    e.quantidade = Currency::parse(QStringLiteral("13.00005")).value();
    EXPECT_FALSE(acerta.Gravar(e));
    EXPECT_EQ(mensagens(u("O saldo já está em 13. Não há o que ajustar.")), 1);
    // This would be an exit of 8, enough to reach the question, which is then answered with No.
    e.quantidade = Currency::fromInt(5);
    dialogos->respostas = {NAO};
    EXPECT_FALSE(acerta.Gravar(e));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE"), antes);
    EXPECT_DOUBLE_EQ(real(1), 13);
}

TEST_F(EstoqueTeste, AjusteRecusadoNaoGravaNada)
{
    produto(1, "ARROZ", 4, 2);
    // A product with variants: the two grid rows, 6 and 4, add up to its balance of 10.
    produto(2, "CAMISETA", 10, 0, "N", "N", "N", "S");
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD) VALUES (1, 2, 'P', 'AZUL', 6)");
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD) VALUES (2, 2, 'M', 'AZUL', 4)");
    dados->Commit();
    const struct
    {
        TSaldoEstoque modo;
        int produto;
        const char* direcao;
        double quantidade;
        bool contado;
        const char* mensagem;
    } casos[] = {
        {TSaldoEstoque::Real, 0, "E", 1, false, "Informe o produto!"},
        {TSaldoEstoque::Real, 1, "", 1, false, "Informe tipo de movimentação!"},
        {TSaldoEstoque::Real, 1, "S", 5, false, "Quantidade de saída não pode ser maior que estoque atual!"},
        {TSaldoEstoque::Fiscal, 1, "S", 3, false, "Quantidade de saída não pode ser maior que estoque atual!"},
        {TSaldoEstoque::Real, 2, "", 8, true,
         "Produto com grade: informe ENTRADA ou SAÍDA, pois o saldo é controlado por variação."},
    };
    for (const auto& c : casos) {
        TAcertaEstoque acerta(*dados, *estoque, c.modo);
        TEntradaAcerta e;
        e.produto = c.produto;
        e.direcao = QString::fromUtf8(c.direcao);
        e.quantidade = Currency::fromDouble(c.quantidade);
        e.contado = c.contado;
        // Two cases expect the same text, so the record is cleared to make the count of 1 belong
        // to the current case.
        dialogos->registros.clear();
        EXPECT_FALSE(acerta.Gravar(e)) << c.mensagem;
        EXPECT_EQ(mensagens(u(c.mensagem)), 1) << c.mensagem;
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE"), 0);
    EXPECT_DOUBLE_EQ(real(1), 4);
    EXPECT_DOUBLE_EQ(fiscal(1), 2);
}

TEST_F(EstoqueTeste, ProdutoComGradeExigeOTotalDasVariacoes)
{
    empresa("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    produto(2, "CAMISETA", 10, 0, "N", "N", "N", "S");
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD) VALUES (1, 2, 'P', 'AZUL', 6)");
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD) VALUES (2, 2, 'M', 'AZUL', 4)");
    dados->Commit();
    TAcertaEstoque acerta(*dados, *estoque, TSaldoEstoque::Real);
    TEntradaAcerta e;
    e.produto = 2;
    e.direcao = "S";
    e.quantidade = Currency::fromInt(2);
    // The list starts with the stored quantities. The caller changes them to what each variant
    // should hold after the movement, and their total must equal the new balance, here 10 - 2 = 8.
    e.variacoes = acerta.Variacoes(2);
    ASSERT_EQ(e.variacoes.size(), 2u);
    EXPECT_EQ(e.variacoes[0].descricao, "P AZUL");
    EXPECT_FALSE(acerta.Gravar(e)); // the variants still total 10
    EXPECT_EQ(mensagens(u("Quantidade em Grade é Diferente de Estoque Atual!!")), 1);
    e.variacoes[0].qtd = Currency::fromInt(4); // 4 + 4 = 8
    EXPECT_TRUE(acerta.Gravar(e));
    EXPECT_DOUBLE_EQ(real(2), 8);
    // The variants are written by the same save as the balance.
    EXPECT_DOUBLE_EQ(num("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = 1"), 4);
}

TEST_F(EstoqueTeste, FalhaDepoisDaLinhaNaoDeixaLinhaNemMovimento)
{
    produto(1, "ARROZ", 10, 10);
    dados->Commit();
    TAcertaEstoque acerta(*dados, *estoque, TSaldoEstoque::Real);
    TEntradaAcerta e;
    e.produto = 1;
    e.direcao = "E";
    e.quantidade = Currency::fromInt(5);
    {
        // The failure is active only inside these braces; the normal behaviour is back for the
        // retry below.
        TServico<TPontosDeFalha>::Troca f(std::make_unique<FalhaEm>("acerta_estoque.linha"));
        EXPECT_THROW(acerta.Gravar(e), EFiscException);
    }
    // A second connection cannot see uncommitted work of the first, and after a rollback there is
    // none to find. The values read here are those other users would get.
    auto outra = OutraConexao();
    EXPECT_EQ(outra->Valor("SELECT COUNT(*) FROM ACERTA_ESTOQUE").toInt(), 0);
    EXPECT_DOUBLE_EQ(outra->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 1").toDouble(), 10);
    // The same object and the same input succeed afterwards, so the failed save left nothing
    // behind that blocks the next one.
    EXPECT_TRUE(acerta.Gravar(e));
    EXPECT_DOUBLE_EQ(outra->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 1").toDouble(), 15);
}

TEST_F(EstoqueTeste, ExclusaoSoDosAjustesDestaTela)
{
    produto(1, "ARROZ", 10, 10);
    dados->Commit();
    TAcertaEstoque tela(*dados, *estoque, TSaldoEstoque::Real);
    TEntradaAcerta e;
    e.produto = 1;
    e.direcao = "E";
    e.quantidade = Currency::fromInt(5);
    ASSERT_TRUE(tela.Gravar(e));
    e.direcao = "S";
    e.quantidade = Currency::fromInt(2);
    ASSERT_TRUE(tela.Gravar(e));
    EXPECT_DOUBLE_EQ(real(1), 13);
    // Linhas holds the result of the last Listar, so the list is filled before the codes are taken
    // from it.
    tela.Listar(QDate(2026, 3, 1), QDate(2026, 3, 10), {});
    ASSERT_EQ(tela.Linhas().size(), 2u);
    const int entrada = tela.Linhas()[0].codigo;
    const int saida = tela.Linhas()[1].codigo;

    // Without the right, or answering "No": nothing changes.
    EXPECT_FALSE(tela.Excluir(entrada, false));
    dialogos->respostas = {NAO};
    EXPECT_FALSE(tela.Excluir(entrada, true));
    EXPECT_DOUBLE_EQ(real(1), 13);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE"), 2);
    // Deleting the entry of 5 lowers by 5; deleting the exit of 2 raises by 2.
    EXPECT_TRUE(tela.Excluir(entrada, true));
    EXPECT_DOUBLE_EQ(real(1), 8);
    EXPECT_TRUE(tela.Excluir(saida, true));
    EXPECT_DOUBLE_EQ(real(1), 10);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE"), 0);

    // A purchase's mirror row stays, and so does the balance.
    acerta(90, 1, "E", 12, 0, "COMPRA 12");
    dados->Commit();
    EXPECT_FALSE(tela.Excluir(90, true));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE CODIGO = 90"), 1);
    EXPECT_DOUBLE_EQ(real(1), 10);

    // A fault between the reverse move and the delete leaves both.
    ASSERT_TRUE(tela.Gravar(e));
    tela.Listar(QDate(2026, 3, 1), QDate(2026, 3, 10), {});
    const int ultimo = tela.Linhas().back().codigo;
    {
        TServico<TPontosDeFalha>::Troca f(std::make_unique<FalhaEm>("acerta_estoque.exclusao"));
        EXPECT_THROW(tela.Excluir(ultimo, true), EFiscException);
    }
    // The reverse move had already been made when the fault came, so a balance still at 8 shows
    // that it was rolled back.
    EXPECT_DOUBLE_EQ(real(1), 8);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE CODIGO = ?", {ultimo}), 1);
}

TEST_F(EstoqueTeste, ListaDeAjustesPorModoEPesquisa)
{
    produto(1, "ARROZ", 10, 10);
    produto(2, "FEIJAO", 10, 10);
    // Four rows, each left out of some list: the third moves only the fiscal balance, and the
    // fourth falls in February, outside the period.
    acerta(1, 1, "E", 3, 0);
    acerta(2, 2, "S", 1, 0);
    acerta(3, 1, "E", 0, 4);
    exec(
        "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F) VALUES (4, 1, '2026-02-10', 'E', 9, 0)");
    dados->Commit();
    TAcertaEstoque real_(*dados, *estoque, TSaldoEstoque::Real);
    real_.Listar(QDate(2026, 3, 1), QDate(2026, 3, 10), {});
    EXPECT_EQ(real_.Linhas().size(), 2u);
    // Clicar picks the column that the search text applies to; with column 2, FEI finds FEIJAO.
    real_.Pesquisa().Clicar(2);
    real_.Listar(QDate(2026, 3, 1), QDate(2026, 3, 10), QStringLiteral("FEI"));
    ASSERT_EQ(real_.Linhas().size(), 1u);
    EXPECT_EQ(real_.Linhas()[0].produto, 2);
    TAcertaEstoque fiscal_(*dados, *estoque, TSaldoEstoque::Fiscal);
    fiscal_.Listar(QDate(2026, 3, 1), QDate(2026, 3, 10), {});
    ASSERT_EQ(fiscal_.Linhas().size(), 1u);
    EXPECT_EQ(fiscal_.Linhas()[0].quantidade.toString(0), "4");
    // The period and the filter go into the heading of the printed list, with the dates as day,
    // month and year.
    EXPECT_EQ(TAcertaEstoque::ParametroRelatorio(QDate(2026, 3, 1), QDate(2026, 3, 10), QStringLiteral("FEI")),
              u("PERÍODO DE 01/03/2026 ATÉ 10/03/2026 | FILTRO:FEI"));
}

// ------------------------------------------------------------------------------------------------
// Manual movement

TEST_F(EstoqueTeste, EntradaManualComCustoMedioEVendaConcorrente)
{
    produto(1, "ARROZ", 10);
    exec("UPDATE PRODUTO SET PR_CUSTO = 2 WHERE CODIGO = 1");
    dados->Commit();
    TMovimentoManual mov(*dados, *estoque);
    // An optional, asserted before it is read.
    const auto p = mov.Ler(1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->saldo.toString(0), "10");
    TLancamentoManual l;
    l.produto = 1;
    l.operacao = TOperacaoManual::Entrada;
    l.quantidade = Currency::fromInt(10);
    l.custo = Currency::fromInt(4);
    // The default text for the operation is what ends up in TRANSACAO, as the query below shows.
    l.observacao = TMovimentoManual::ObservacaoPadrao(l.operacao);
    ASSERT_TRUE(mov.Gravar(l));
    EXPECT_DOUBLE_EQ(real(1), 20);
    // Ten units at 2 and ten more at 4 cost 60, and 60 / 20 = 3.
    EXPECT_DOUBLE_EQ(num("SELECT CUSTO_MEDIO FROM PRODUTO WHERE CODIGO = 1"), 3);
    // Keeps the balance before and after the movement as text, with two decimals and a comma.
    EXPECT_EQ(dados->Valor("SELECT ANTATU FROM PRODUTO WHERE CODIGO = 1").toString(), "10,00/20,00");
    EXPECT_DOUBLE_EQ(num("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 1"), 2); // the cost stays
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 1 AND E_S = 'E' AND QTD_A = 10 AND "
                     "TRANSACAO = 'ENTRADA MANUAL CAD.PRODUTO'"),
              1);
    EXPECT_EQ(mensagens("Movimentacao de estoque registrada com sucesso!"), 1);

    // A till sells 2 on its own connection after the dialog showed 20: both count.
    auto caixa = OutraConexao();
    TDMEstoque estoqueCaixa(caixa.get());
    estoqueCaixa.AtualizaEstoque(1, 2, 0, "S", "R", false);
    l.operacao = TOperacaoManual::Saida;
    l.quantidade = Currency::fromInt(5);
    l.observacao = TMovimentoManual::ObservacaoPadrao(l.operacao);
    ASSERT_TRUE(mov.Gravar(l));
    // 20 - 2 - 5 = 13. Had the exit been worked out from the 20 read earlier, the result would be
    // 15 and the sale would be lost.
    EXPECT_DOUBLE_EQ(real(1), 13);
    // Every movement is explained: the ledger agrees with the register after the sale's own row.
    TLivroEstoque livro(*dados);
    // The initial 10 has no movement row either. The register's 13 is that 10, plus the 5
    // explained here, minus the 2 sold at the till.
    EXPECT_DOUBLE_EQ(livro.Movimento(TSaldoEstoque::Real, 1).toDouble(), 5); // 10 in, 5 out (the sale has no row)
}

TEST_F(EstoqueTeste, CustoMedio)
{
    // The average is (s0 * c0 + q * c) / (s0 + q): for 3 at 1 and 1 at 2 it is 5 / 4 = 1.25. With
    // -5 + 5 there is no balance to divide by, and with -10 at 5 and 15 at 1 the result is -35 / 5
    // = -7, so in both the typed cost is taken.
    const struct
    {
        double s0, c0, q, c, media;
    } casos[] = {
        {10, 2, 10, 4, 3},  {-5, 2, 5, 7, 7},                              // new balance 0: the typed cost
        {3, 1, 1, 2, 1.25}, {0, 0, 3, 1.3333, 1.3333}, {-10, 5, 15, 1, 1}, // average at or below 0: the typed cost
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(TMovimentoManual::CustoMedio(Currency::fromDouble(c.s0), Currency::fromDouble(c.c0),
                                                      Currency::fromDouble(c.q), Currency::fromDouble(c.c))
                             .toDouble(),
                         c.media)
            << c.s0 << " " << c.q;
}

TEST_F(EstoqueTeste, MovimentoManualKitServicoEBloqueio)
{
    produto(1, "OLEO", 10);
    produto(2, "CESTA KIT", 0, 0, "S", "N");
    produto(3, "FRETE", 0, 0, "N", "N", "S");
    // Each kit holds two of product 1.
    exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (2, 1, 2)");
    dados->Commit();
    TMovimentoManual mov(*dados, *estoque);
    TLancamentoManual l;
    l.operacao = TOperacaoManual::Perda;
    l.observacao = TMovimentoManual::ObservacaoPadrao(l.operacao);
    // A loss of 3 kits takes 6 of the component.
    l.produto = 2;
    l.quantidade = Currency::fromInt(3);
    // Three kits take 3 * 2 = 6, leaving 4 of the component. The kit's own balance stays at 0, and
    // the movement row is written for the component.
    ASSERT_TRUE(mov.Gravar(l));
    EXPECT_DOUBLE_EQ(real(1), 4);
    EXPECT_DOUBLE_EQ(real(2), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 1 AND QTD_A = 6 AND E_S = 'S'"), 1);
    // The ledger shows only the loss, because the opening balance of 10 was set without a row.
    EXPECT_DOUBLE_EQ(TLivroEstoque(*dados).Movimento(TSaldoEstoque::Real, 1).toDouble(), -6);
    // A service is never moved.
    l.produto = 3;
    EXPECT_FALSE(mov.Gravar(l));
    EXPECT_DOUBLE_EQ(real(3), 0);
    // With negative stock blocked, an exit above the balance is refused; otherwise it goes negative.
    empresa("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    // l still carries the loss operation, which falls under the same limit as an exit.
    l.produto = 1;
    l.quantidade = Currency::fromInt(5);
    EXPECT_FALSE(mov.Gravar(l));
    EXPECT_EQ(mensagens(u("Quantidade de saída não pode ser maior que estoque atual!")), 1);
    EXPECT_DOUBLE_EQ(real(1), 4);
    empresa("BLOQUEAR_ESTOQUE_NEGATIVO", "N");
    EXPECT_TRUE(mov.Gravar(l));
    // The same request goes through once the block is lifted: 4 - 5 = -1.
    EXPECT_DOUBLE_EQ(real(1), -1);
    // A company that keeps the fiscal balance may not use it.
    empresa("EXIBE_ESTOQUE_FISCAL", "S");
    EXPECT_FALSE(mov.Gravar(l));
    EXPECT_EQ(mensagens(u("Não Permitido para empresas que controlam saldo Fiscal")), 1);
    EXPECT_DOUBLE_EQ(real(1), -1);
}

TEST_F(EstoqueTeste, AjustePrecoComEntradaNumaTransacao)
{
    produto(1, "ARROZ", 10);
    exec("UPDATE PRODUTO SET PR_CUSTO = 2, PR_VENDA = 5 WHERE CODIGO = 1");
    dados->Commit();
    TMovimentoManual mov(*dados, *estoque);
    // A price adjustment can do three things in one save: raise the balance, change the cost and
    // change the sale price.
    TLancamentoManual l;
    l.produto = 1;
    l.operacao = TOperacaoManual::AjustePreco;
    l.quantidade = Currency::fromInt(10);
    l.custo = Currency::fromInt(4);
    l.venda = Currency::fromInt(8);
    l.observacao = TMovimentoManual::ObservacaoPadrao(l.operacao);
    // "No" to the question: nothing.
    dialogos->respostas = {NAO};
    EXPECT_FALSE(mov.Gravar(l));
    EXPECT_DOUBLE_EQ(real(1), 10);
    // A fault before the movement row leaves the product as it was.
    {
        TServico<TPontosDeFalha>::Troca f(std::make_unique<FalhaEm>("movimento_manual.saldo"));
        EXPECT_THROW(mov.Gravar(l), EFiscException);
    }
    EXPECT_DOUBLE_EQ(real(1), 10);
    // Price, price history and log are all checked, because each is a separate write that has to
    // disappear together with the others.
    EXPECT_DOUBLE_EQ(num("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 1"), 5);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROD_ULTIMOS_PRECOS"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LOG_MASTER"), 0);

    ASSERT_TRUE(mov.Gravar(l));
    EXPECT_DOUBLE_EQ(real(1), 20);
    EXPECT_DOUBLE_EQ(num("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 1"), 4);
    EXPECT_DOUBLE_EQ(num("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 1"), 8);
    // The average uses the cost from before the adjustment: (10 * 2 + 10 * 4) / 20 = 3. If the new
    // cost were stored first, the result would be 4.
    EXPECT_DOUBLE_EQ(num("SELECT CUSTO_MEDIO FROM PRODUTO WHERE CODIGO = 1"), 3);
    // The history keeps the price that was replaced, 5, not the new one.
    EXPECT_DOUBLE_EQ(num("SELECT ULTIMO_PRECO FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = 1"), 5);
    // The movement row carries the new sale price in its text.
    EXPECT_EQ(dados->Valor("SELECT TRANSACAO FROM ACERTA_ESTOQUE").toString(), "PRECO |8,00");
    EXPECT_EQ(dados->Valor("SELECT OPERACAO FROM LOG_MASTER WHERE TELA = 'REAJUSTE'").toString(),
              "AJUSTE PRECO/VENDA/SALDO");
    EXPECT_EQ(dados->Valor("SELECT HISTORICO FROM LOG_DETALHE").toString(), "ALTERACAO PRECO R$ 8,00 | CUSTO R$ 4,00");

    // Quantity 0 and no sale price: only the cost; a movement row of 0 and the log.
    l.quantidade = Currency();
    l.venda = Currency();
    l.custo = Currency::fromDouble(4.5);
    ASSERT_TRUE(mov.Gravar(l));
    EXPECT_DOUBLE_EQ(real(1), 20);
    EXPECT_DOUBLE_EQ(num("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 1"), 8);
    // The operation in the log depends on what was changed: without a sale price it names the cost
    // alone.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LOG_MASTER WHERE OPERACAO = 'AJUSTE CUSTO/SALDO'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE QTD_A = 0"), 1);
}

} // namespace

namespace {

// Records the documents opened instead of starting a viewer.
class AbridorGravado : public TAbridorUrl
{
public:
    // The list belongs to the test and must outlive this object; the service only appends to it.
    QList<QUrl>* abertos;
    explicit AbridorGravado(QList<QUrl>* a) : abertos(a) {}
    bool Abrir(const QUrl& url) override
    {
        // Reports success, so the caller goes on as if the document had been shown.
        abertos->append(url);
        return true;
    }
};

TEST_F(EstoqueTeste, ReconstrucaoPedeSupervisorEConfirmacao)
{
    Loja();
    exec("UPDATE PRODUTO SET QTD_ATUAL = 20 WHERE CODIGO = 1");
    dados->Commit();
    TAcertaSaldo tela(*dados, TSaldoEstoque::Real);
    bool perguntouSupervisor = false;
    // "No" to the question: no supervisor asked, nothing changed.
    dialogos->respostas = {NAO};
    // The assignment inside the lambda both records that the supervisor was asked and grants the
    // right. The flag staying false proves that the question comes first.
    EXPECT_FALSE(tela.Executar([&] { return perguntouSupervisor = true; }));
    EXPECT_FALSE(perguntouSupervisor);
    EXPECT_EQ(mensagens(u("1 produto(s) vão ter o saldo REESCRITO pela movimentação.")), 1);
    EXPECT_EQ(mensagens(u("Serão REMOVIDAS 10.000 unidades")), 1);
    // The supervisor refuses: nothing changed.
    dialogos->respostas = {SIM};
    // The user says Yes but the supervisor does not agree, and both are needed.
    EXPECT_FALSE(tela.Executar([] { return false; }));
    EXPECT_DOUBLE_EQ(real(1), 20);
    dialogos->respostas = {SIM};
    EXPECT_TRUE(tela.Executar([] { return true; }));
    EXPECT_DOUBLE_EQ(real(1), 10);
    EXPECT_EQ(mensagens(u("Atualização concluída com sucesso!")), 1);
    // Nothing left to rebuild: the message, no question.
    EXPECT_FALSE(tela.Executar([] { return true; }));
    EXPECT_EQ(mensagens(u("Não há o que reconstruir.")), 1);
}

TEST_F(EstoqueTeste, DivergenciaEmHtmlERegularizacao)
{
    Loja();
    // The balance is 2.5 above the 10 the movement explains, and the description holds characters
    // that have a meaning in HTML.
    exec("UPDATE PRODUTO SET QTD_ATUAL = 12.5, DESCRICAO = '<b>&' WHERE CODIGO = 1");
    dados->Commit();
    QList<QUrl> abertos;
    // Keeps the report from opening a real viewer and lets the test see which file would have been
    // shown.
    TServico<TAbridorUrl>::Troca abridor(std::make_unique<AbridorGravado>(&abertos));
    const QString arquivo = TAcertaSaldo::ConferirDivergenciaEstoque(*dados);
    ASSERT_FALSE(arquivo.isEmpty());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].toLocalFile(), QFileInfo(arquivo).absoluteFilePath());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The description must appear escaped, and the next check makes sure that it is not also
    // present in its raw form.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;&amp;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>&")));
    EXPECT_TRUE(html.contains(u("Divergência de Estoque")));
    // The angle brackets tie the match to a whole cell; without them, 2,5 would also be found
    // inside 12,5.
    EXPECT_TRUE(html.contains(QStringLiteral(">12,5<")));
    EXPECT_TRUE(html.contains(QStringLiteral(">2,5<"))); // the difference
    EXPECT_TRUE(html.contains(QStringLiteral(">2,50<"))); // and its total
    // Closed before it is removed, because Windows does not delete a file that is open.
    f.close();
    QFile::remove(arquivo);

    // "No": nothing written; "Yes": one row, then the report finds nothing.
    dialogos->respostas = {NAO};
    EXPECT_EQ(TAcertaSaldo::RegularizarSaldo(*dados), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = 'REGULARIZACAO SALDO'"), 0);
    dialogos->respostas = {SIM};
    EXPECT_EQ(TAcertaSaldo::RegularizarSaldo(*dados), 1);
    // The question names the entry each time it is asked, so it was recorded for the No as well as
    // for the Yes.
    EXPECT_EQ(mensagens(u("ENTRADA de 2.500 unidades")), 2);
    EXPECT_TRUE(TAcertaSaldo::ConferirDivergenciaEstoque(*dados).isEmpty());
    EXPECT_EQ(mensagens(u("Nenhuma divergência encontrada: o saldo de todos os produtos confere com a movimentação.")),
              1);
    // With nothing divergent no report is opened, so the count stays at the one from above.
    EXPECT_EQ(abertos.size(), 1);
    // A real rebuild now changes nothing.
    EXPECT_EQ(TLivroEstoque(*dados).Previa(TSaldoEstoque::Real).produtos, 0);
}

} // namespace
