// Linking staged items to products, creating the missing ones at once, and undoing links.
#include "backoffice/compras/VinculoItens.h"
#include "tests/support/compras/ImportacaoTeste.h"

#include <gtest/gtest.h>

using namespace comprateste;
using notafornecedor::C;
using notafornecedor::Nota;

namespace {

// Each test stages the same four-item note with importar(nota()) and then runs TVinculoItens over
// the inherited dados, staging and tabelas. SetUp stores the products those items are matched
// against. The answers the user would give are queued in dialogos->respostas, and the titles shown
// are read back from dialogos->registros.
class Vinculo : public ImportacaoTeste
{
protected:
    void SetUp() override
    {
        ImportacaoTeste::SetUp();
        exec("UPDATE PESSOA SET CNPJ = '12.345.678/0001-95' WHERE CODIGO = 50");
        exec("UPDATE PRODUTO SET EMPRESA = 1");
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (7, 'MERCEARIA')");
        exec("UPDATE PRODUTO SET CODBARRA = '7891234500014', NCM = '10063021', GRUPO = 7 WHERE CODIGO = 1");
        // Product 40 shares the NCM 19053100 with the biscuit and the soap but neither
        // description, so it matches no item and still offers group 7 for that NCM.
        // SemGrupoNenhumProdutoECriado deletes it for that reason.
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, GRUPO, NCM) VALUES (40, 'OUTRO BISCOITO', 1, 7, '19053100')");
        dados->Commit();
        // Creating products needs this right; SemDireitoAoCadastroDeProdutosNadaECriado takes it
        // away again.
        dados->vLiberaProduto = true;
    }
    // The rice by its barcode, the beans by their description, and two new items (a biscuit of a known
    // NCM, a box of soap sold by unit).
    Nota nota()
    {
        auto arroz = item("A1", "ARROZ AGULHINHA", 20, 5);
        arroz.cEAN = "7891234500014";
        auto feijao = item("F1", "FEIJAO", 8, 2);
        auto biscoito = item("B1", "BISCOITO MAIZENA 200G", 3, 10);
        biscoito.NCM = "19053100";
        biscoito.cEAN = "7896004000015";
        auto sabao = item("S1", "SABAO EM PO", 9, 6);
        sabao.NCM = "19053100";
        Nota n;
        // The order matters: the tests address staged items by position, 0 the rice, 1 the beans,
        // 2 the biscuit and 3 the soap.
        n.itens = {arroz, feijao, biscoito, sabao};
        return n;
    }
};

} // namespace

TEST_F(Vinculo, CadastrarTodosCriaOsNovosEVinculaOsExistentes)
{
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    TVinculoItens v(*dados, *staging, *tabelas);
    dialogos->respostas = {QVariant(QStringLiteral("40")), 2}; // margin of the note 40%; "Vincular todos"
    // Products are counted relative to this number because the base already holds some before the
    // run.
    const int antes = linhas("PRODUTO");
    const TResumoCadastro r = v.CadastrarTodos(0);
    // All four items get a group, including the two that end up linked to existing products;
    // linked and created then add up to the same four.
    EXPECT_EQ(r.GruposPreenchidos, 4);
    EXPECT_EQ(r.Vinculados, 2);
    EXPECT_EQ(r.Cadastrados, 2);
    EXPECT_EQ(linhas("PRODUTO"), antes + 2);
    EXPECT_EQ(staging->Produto(0), 1); // by barcode
    EXPECT_EQ(staging->Produto(1), 5); // by description
    EXPECT_EQ(v.MargemDaNota, C("40"));
    // Item 2 is the biscuit. Its new product is read from the table, so the check covers what was
    // stored and not only the staged link.
    QSqlQuery p = dados->Executa("SELECT DESCRICAO, GRUPO, UNIDADE, PR_CUSTO, PR_VENDA, MARGEM, CODBARRA, NCM, ATIVO, TIPO "
                                 "FROM PRODUTO WHERE CODIGO = ?",
                                 {staging->Produto(2)});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString().trimmed(), "BISCOITO MAIZENA 200G");
    // The same group as product 40, which has the biscuit's NCM.
    EXPECT_EQ(p.value(1).toInt(), 7);
    EXPECT_EQ(p.value(2).toString().trimmed(), "UN");
    EXPECT_EQ(Currency::fromVariant(p.value(3)), C("3"));
    // The sale price is the cost plus the margin typed for the note: 3 x 1.40 = 4.20.
    EXPECT_EQ(Currency::fromVariant(p.value(4)), C("4.2"));
    EXPECT_EQ(Currency::fromVariant(p.value(5)), C("40"));
    EXPECT_EQ(p.value(6).toString().trimmed(), "7896004000015");
    EXPECT_EQ(p.value(7).toString().trimmed(), "19053100");
    EXPECT_EQ(p.value(8).toString().trimmed(), "S");
    EXPECT_EQ(p.value(9).toString().trimmed(), "00-MERCADORIA PARA REVENDA");
    EXPECT_TRUE(staging->ProdutoCriadoNaNota(2));
    EXPECT_TRUE(staging->ProdutoCriadoNaNota(3));
    EXPECT_EQ(staging->SemVinculo(), 0);
}

TEST_F(Vinculo, SemDireitoAoCadastroDeProdutosNadaECriado)
{
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    // The right is withdrawn after the import, so the note is staged and only the creation step is
    // refused.
    dados->vLiberaProduto = false;
    TVinculoItens v(*dados, *staging, *tabelas);
    const int antes = linhas("PRODUTO");
    EXPECT_TRUE(v.CadastrarTodos(0).Recusado);
    EXPECT_EQ(linhas("PRODUTO"), antes);
    // A refusal also stops the linking: the rice has the barcode of product 1, yet all four items
    // stay without a product.
    EXPECT_EQ(staging->SemVinculo(), 4);
    EXPECT_EQ(dialogos->registros.last().titulo, "Permissão negada");
}

TEST_F(Vinculo, CadastrarNovosNuncaDuplicaUmCodigoDeBarras)
{
    // With LUCRO_PADRAO filled only the choice of action is scripted below; in the first test the
    // margin took the first answer.
    empresa("LUCRO_PADRAO = '5'");
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    TVinculoItens v(*dados, *staging, *tabelas);
    dialogos->respostas = {0}; // "Cadastrar novos"
    v.CadastrarTodos(0);
    // Even under "Cadastrar novos" an item whose barcode is already registered is linked to that
    // product, so the barcode stays on a single row.
    EXPECT_EQ(staging->Produto(0), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTO WHERE CODBARRA = '7891234500014'").toInt(), 1);
    EXPECT_NE(staging->Produto(1), 5); // the description match became a new product, as asked
}

TEST_F(Vinculo, SemGrupoNenhumProdutoECriado)
{
    exec("DELETE FROM PRODUTO WHERE CODIGO = 40");
    // Group 7 still exists in GRUPO, but no product carries it now, so there is none to take over
    // for the new items.
    exec("UPDATE PRODUTO SET GRUPO = NULL");
    dados->Commit();
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    TVinculoItens v(*dados, *staging, *tabelas);
    const int antes = linhas("PRODUTO");
    // Without a group the whole run is refused, before any product is inserted, and the last
    // dialog carries the title about the groups of new products.
    EXPECT_TRUE(v.CadastrarTodos(2).Recusado);
    EXPECT_EQ(linhas("PRODUTO"), antes);
    EXPECT_EQ(dialogos->registros.last().titulo, uTextosCompras::TituloGrupoProdutosNovos());
}

TEST_F(Vinculo, DesvincularTodosApagaOsVinculosDoFornecedor)
{
    exec("INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, QTD_S) VALUES (1, 50, 'A1', 1, 1)");
    // A second code of the same supplier that is not on the note. It must go as well, because the
    // undo works by supplier and not by the items staged.
    exec("INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, QTD_S) VALUES (1, 50, 'A1-ANTIGO', 1, 1)");
    // The same item code under supplier 60, which shows that a code belongs to its supplier: this
    // row has to survive.
    exec("INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, QTD_S) VALUES (1, 60, 'A1', 1, 1)");
    dados->Commit();
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    // The stored link for A1 is applied during the import itself, with no call to CadastrarTodos,
    // so there is a link to undo.
    ASSERT_EQ(staging->Produto(0), 1);
    TVinculoItens v(*dados, *staging, *tabelas);
    dialogos->respostas = {0}; // "Não"
    EXPECT_FALSE(v.DesvincularTodos());
    EXPECT_EQ(linhas("XMLPRODUTO"), 3);
    // Answer 1 confirms. The first pass answered 0 and left the three rows in place.
    dialogos->respostas = {1};
    EXPECT_TRUE(v.DesvincularTodos());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XMLPRODUTO WHERE ID_FORNECEDOR = 50").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XMLPRODUTO WHERE ID_FORNECEDOR = 60").toInt(), 1);
    EXPECT_EQ(staging->SemVinculo(), 4);
    // The staged row in XML_DETAIL loses its product too, so the link is gone from the database
    // and not only from what staging holds in memory.
    EXPECT_TRUE(valor("SELECT ID_PRODUTO_LOC FROM XML_DETAIL WHERE CODIGO = ?", {staging->Campo(0, "CODIGO")}).isNull());
}

TEST_F(Vinculo, ExistentePorCodigoDeBarrasAntesDaDescricao)
{
    // Product 41 has the rice's description but not its barcode, so a search that tried the
    // description first could return 41 instead of 1.
    exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, CODBARRA) VALUES (41, 'ARROZ AGULHINHA', 1, 'SEM GTIN')");
    exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, CODBARRA) VALUES (42, 'FEIJAO', 1, 'SEM GTIN')");
    dados->Commit();
    ASSERT_EQ(importar(nota()).Fim, TFimImportacao::Importada);
    TVinculoItens v(*dados, *staging, *tabelas);
    int codigo = 0;
    EXPECT_TRUE(v.ProdutoJaCadastrado(0, codigo));
    EXPECT_EQ(codigo, 1); // the barcode wins over product 41's description
    EXPECT_TRUE(v.ProdutoJaCadastrado(1, codigo));
    EXPECT_EQ(codigo, 5); // "SEM GTIN" never matches; the lower code of the two descriptions
    // The soap matches no barcode and no description, so the answer is false; codigo is not
    // checked in that case.
    EXPECT_FALSE(v.ProdutoJaCadastrado(3, codigo));
}
