#include "common/base/FiscException.h"
#include "common/dados/EditorRegistro.h"
#include "common/db/TransacaoDados.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

using testsupport::BancoTeste;

namespace {

class EditorRegistroTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (4, 'BEBIDAS')");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, GRUPO, PR_VENDA, PR_CUSTO, QTD_ATUAL, QTD_FISCAL, NCM) "
                       "VALUES (7, 'AGUA', 4, 10.00, 6.50, 20, 20, '22011000')");
        dados->Commit();
    }
    TEditorRegistro::TDefinicao produto(bool estrito = false)
    {
        TEditorRegistro::TDefinicao d;
        d.tabela = "PRODUTO";
        d.sqlLeitura = "SELECT P.*, G.DESCRICAO GRUPO_SL FROM PRODUTO P LEFT JOIN GRUPO G ON G.CODIGO = P.GRUPO";
        d.aliasTabela = "P";
        d.estrito = estrito;
        return d;
    }
    QString texto(const QString& sql) { return dados->Valor(sql).toString(); }
};

// An edited row writes back only what changed: a balance moved by another terminal while the
// row was open keeps that move, and a value typed again in another form ("10" for "10.00")
// is no change at all.
TEST_F(EditorRegistroTest, UpdateWritesOnlyTheChangedColumns)
{
    TEditorRegistro e(*dados, produto());
    ASSERT_TRUE(e.Localizar({7}));
    EXPECT_EQ(e.Texto("GRUPO_SL"), "BEBIDAS");
    EXPECT_EQ(e.Moeda("PR_VENDA").toString(2), "10.00");
    e.Editar();

    auto caixa = OutraConexao();
    caixa->Executa("UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - 2, QTD_FISCAL = QTD_FISCAL - 2 WHERE CODIGO = 7");
    caixa->Commit();

    e.Define("PR_VENDA", Currency::fromInt(10));
    e.Define("PR_CUSTO", QVariant(6.5));
    e.Define("NCM", "22011000");
    EXPECT_TRUE(e.Alterados().isEmpty());
    e.Define("PR_VENDA", *Currency::parse("12.00"));
    EXPECT_EQ(e.Alterados(), QStringList{"PR_VENDA"});
    e.Postar();
    dados->Commit();

    EXPECT_EQ(e.Estado(), TEstadoConjunto::dsBrowse);
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 7")).toString(0), "18");
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT QTD_FISCAL FROM PRODUTO WHERE CODIGO = 7")).toString(0), "18");
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 7")).toString(2),
              "12.00");
    ASSERT_TRUE(e.Recarregar());
    EXPECT_EQ(e.Moeda("QTD_ATUAL").toString(0), "18");
}

// A strict editor takes only the table's columns, those of its read statement and the declared
// calculated ones; a lenient one keeps any other name in the row only, never in a statement.
TEST_F(EditorRegistroTest, ColumnNamesComeFromTheCatalogue)
{
    auto def = produto(true);
    def.calculados = {"VIRTUAL_STATUS"};
    TEditorRegistro estrito(*dados, def);
    ASSERT_TRUE(estrito.Inserir());
    estrito.Define("DESCRICAO", "NOVO");
    estrito.Define("GRUPO_SL", "BEBIDAS");
    estrito.Define("VIRTUAL_STATUS", "ok");
    EXPECT_THROW(estrito.Define("PR_VNDA", 1), EArgumentoInvalido);
    EXPECT_THROW(estrito.Define("DESCRICAO = 'X' --", 1), EArgumentoInvalido);
    EXPECT_TRUE(estrito.Tem("QTD_ATUAL"));
    EXPECT_FALSE(estrito.Tem("PR_VNDA"));
    EXPECT_EQ(estrito.Moeda("PR_VNDA"), Currency());

    TEditorRegistro livre(*dados, produto());
    ASSERT_TRUE(livre.Localizar({7}));
    livre.Editar();
    livre.Define("DESCRICAO = 'X', PR_VENDA", "injetado");
    livre.Define("DESCRICAO", "AGUA MINERAL");
    livre.Postar();
    dados->Commit();
    EXPECT_EQ(texto("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = 7"), "AGUA MINERAL");
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 7")).toString(2),
              "10.00");

    TEditorRegistro::TDefinicao ruim;
    ruim.tabela = "PRODUTO; DROP TABLE PRODUTO";
    EXPECT_THROW(TEditorRegistro(*dados, ruim), EArgumentoInvalido);
}

// A failed insert leaves the row in insert state with its values; the before-post hook runs on
// each try, the after-post hook only once the row is written.
TEST_F(EditorRegistroTest, FailedPostKeepsTheRowForAnotherTry)
{
    TEditorRegistro e(*dados, produto(true));
    int antes = 0, depois = 0;
    e.NovoRegistro = [](TEditorRegistro& r) {
        r.Define("CODIGO", 7);
        r.Define("ATIVO", "S");
    };
    e.AntesPostar = [&](TEditorRegistro& r) {
        ++antes;
        if (r.Texto("REFERENCIA").isEmpty()) r.Define("REFERENCIA", r.Campo("CODIGO").toString());
    };
    e.AposPostar = [&](TEditorRegistro&) { ++depois; };
    ASSERT_TRUE(e.Inserir());
    e.Define("DESCRICAO", "GELO");
    {
        TransacaoDados t(dados->Conexao());
        try {
            e.Postar();
            FAIL() << "a duplicate key must be raised";
        } catch (const ErroBanco& erro) {
            EXPECT_EQ(erro.tipo(), TipoErroBanco::ChaveDuplicada);
        }
        EXPECT_TRUE(e.Inserindo());
        EXPECT_EQ(e.Texto("DESCRICAO"), "GELO");
        EXPECT_EQ(depois, 0);
        e.Define("CODIGO", 8);
        e.Define("REFERENCIA", QVariant());
        e.Postar();
        t.Confirma();
    }
    EXPECT_EQ(antes, 2);
    EXPECT_EQ(depois, 1);
    EXPECT_EQ(e.ChaveAtual(), QVariantList{8});
    EXPECT_EQ(texto("SELECT DESCRICAO || '/' || REFERENCIA || '/' || ATIVO FROM PRODUTO WHERE CODIGO = 8"), "GELO/8/S");
}

// Cancel gives back the row as read (edit) or no row (insert); changes of a column fire its
// reaction only while editing.
TEST_F(EditorRegistroTest, CancelAndColumnReactions)
{
    TEditorRegistro e(*dados, produto());
    int reacoes = 0;
    e.AoAlterar.insert("PR_CUSTO", [&](TEditorRegistro& r) {
        ++reacoes;
        r.Define("PR_CUSTO2", r.Moeda("PR_CUSTO"));
    });
    ASSERT_TRUE(e.Localizar({7}));
    e.Define("PR_CUSTO", 1);
    EXPECT_EQ(reacoes, 0);
    ASSERT_TRUE(e.Recarregar());
    e.Editar();
    e.Define("PR_CUSTO", *Currency::parse("7.25"));
    EXPECT_EQ(reacoes, 1);
    EXPECT_EQ(e.Moeda("PR_CUSTO2").toString(2), "7.25");
    EXPECT_TRUE(e.Alterado("PR_CUSTO"));
    e.Cancelar();
    EXPECT_EQ(e.Moeda("PR_CUSTO").toString(2), "6.50");
    EXPECT_FALSE(e.EmEdicao());
    EXPECT_TRUE(e.TemLinha());

    ASSERT_TRUE(e.Inserir());
    e.Define("DESCRICAO", "X");
    e.Cancelar();
    EXPECT_FALSE(e.TemLinha());
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRODUTO").toInt(), 1);
}

} // namespace
