/*
 * Tests the product registration logic of TCadastroProduto without its form, on a test database
 * with a fixed clock. A test opens a row with Novo or Editar, sets columns with Define, calls
 * SaiuDoCampo where leaving a field triggers a calculation, and saves with Gravar. Results are
 * read from the row in edit, from the database and from the dialogs recorded in dialogos, whose
 * answers are queued in respostas beforehand. The fixture supplies the company, group, brand, unit
 * and tax code rows that a valid product refers to. Some tests open a second connection to play
 * another terminal.
 */
#include "backoffice/produtos/CadastroProduto.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <iostream>
#include <optional>

using testsupport::BancoTeste;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The text must be a valid amount with a decimal point, since the result of parse is dereferenced
// unchecked.
Currency c(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class CadastroProdutoTest : public BancoTeste
{
protected:
    // Holds the replacement of the environment service, so the clock stays fixed for as long as
    // this is set.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // Points the global connection at the one of this test; TearDown clears it again.
        Dados = dados.get();
        // A fixed date lets the tests compare the stored price date exactly.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        // The first test expects some of these values as defaults of a new product: CFOP 5102,
        // CSOSN 102 and CST_SAIDA 49, which arrives in CSTS.
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, UF, CRT, CFOP, CSOSN, CST_ICMS, CST_SAIDA, CST_ENTRADA, "
                       "ALIQ_ICMS, AUTOPECAS) VALUES (1, 'Loja', 'SP', 1, '5102', '102', '41', '49', '70', 0, '')");
        dados->Executa("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'GERAL')");
        dados->Executa("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'DIVERSAS')");
        dados->Executa("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE')");
        dados->Executa("INSERT INTO IBPT (CODIGO, DESCRICAO) VALUES ('22011000', 'AGUAS MINERAIS')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->vUsuario = "SUPERVISOR";
        // Called once the company row is committed and idEmpresa is set, because new products take
        // their defaults from the company opened here.
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
    }
    void TearDown() override
    {
        // The dialogs of a failed test tell why a save stopped.
        if (HasFailure())
            for (const auto& r : dialogos->registros) std::cerr << "dialogo: " << r.texto.toStdString() << "\n";
        // TDMEstoque was given a plain pointer to the connection, so it goes before the base class
        // tears down.
        estoque.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    // A new product with everything the validator asks for.
    void preencher(TCadastroProduto& cad, const QString& descricao = "AGUA MINERAL 500ML")
    {
        cad.Define("DESCRICAO", descricao);
        cad.Define("GRUPO", 1);
        cad.Define("FK_MARCA", 1);
        cad.Define("UNIDADE", "UN");
        cad.Define("NCM", "22011000");
        cad.Define("PR_VENDA", c("10.00"));
        cad.Define("CST_IBS_CBS", "000");
        cad.Define("CCLASSTRIB", "000001");
    }
    // A NULL or missing result reads as 0, so use it for counts, not to prove that a row exists.
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    // Trimmed because fixed-length CHAR columns come back padded with spaces.
    QString texto(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toString().trimmed(); }
    Currency valor(const QString& sql, const QVariantList& p = {})
    {
        return Currency::fromVariant(dados->Valor(sql, p));
    }
    // Counts the dialogs that contain the text, so a part of the message is enough. The list grows
    // during the whole test unless it is cleared.
    int mensagens(const QString& parte) const
    {
        int n = 0;
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(parte)) ++n;
        return n;
    }
    // Saves a valid product through the real path and returns its code. A failed save is reported,
    // but the caller still goes on with the code of the unsaved row.
    int novoProduto(const QString& descricao, const QString& barra = {})
    {
        TCadastroProduto cad(*dados, *estoque);
        cad.Novo();
        preencher(cad, descricao);
        // Without a barcode the product is stored with "SEM GTIN".
        if (!barra.isEmpty()) cad.Define("CODBARRA", barra);
        EXPECT_TRUE(cad.Gravar());
        return cad.Linha().Inteiro("CODIGO");
    }
};

// A new product: company defaults, "SEM GTIN", reference = code, opening stock 5 as one
// stock entry and the balance; saved again as an edit adds no entry; a new price records the
// previous one once and stamps the price date.
TEST_F(CadastroProdutoTest, NewProductOpeningStockAndPriceHistory)
{
    TCadastroProduto cad(*dados, *estoque);
    cad.Novo();
    TEditorRegistro& r = cad.Linha();
    EXPECT_EQ(r.Texto("CFOP"), "5102");
    EXPECT_EQ(r.Texto("CSOSN"), "102");
    EXPECT_EQ(r.Texto("CSTS"), "49");
    EXPECT_EQ(r.Texto("NCM"), "00000000");
    EXPECT_EQ(r.Texto("COR"), "DIVERSAS");
    EXPECT_EQ(r.Texto("TIPO"), "00-MERCADORIA PARA REVENDA");
    EXPECT_EQ(r.Moeda("QTD_MIN").toString(0), "1");
    EXPECT_EQ(r.Texto("EFISCAL"), "S");
    preencher(cad);
    cad.Define("ESTOQUE_INICIAL", c("5"));
    // Define only sets the column; leaving the field is what copies the opening stock to the
    // balance.
    cad.SaiuDoCampo("ESTOQUE_INICIAL");
    EXPECT_EQ(r.Moeda("QTD_ATUAL").toString(0), "5");
    ASSERT_TRUE(cad.Gravar());
    const int codigo = r.Inteiro("CODIGO");
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(mensagens("Gravado com Sucesso!"), 1);
    // A save also publishes the code, group and price of the product on the shared connection
    // object.
    EXPECT_EQ(dados->vCodProduto, codigo);
    EXPECT_EQ(dados->vCodGrupo, 1);
    EXPECT_DOUBLE_EQ(dados->vPrecoProduto, 10.0);
    EXPECT_EQ(texto("SELECT CODBARRA FROM PRODUTO WHERE CODIGO = ?", {codigo}), "SEM GTIN");
    EXPECT_EQ(texto("SELECT REFERENCIA FROM PRODUTO WHERE CODIGO = ?", {codigo}), QString::number(codigo));
    EXPECT_EQ(valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(3), "5.000");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = ?", {codigo}), 1);
    EXPECT_EQ(valor("SELECT QTD_A FROM ACERTA_ESTOQUE WHERE FKPRODUTO = ? AND E_S = 'E'", {codigo}).toString(3),
              "5.000");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = ?", {codigo}), 0);

    ASSERT_TRUE(cad.Editar(codigo));
    // The price at the time of opening is kept as the one to compare with when saving. It is
    // unchanged here, so no history row is written.
    EXPECT_EQ(cad.UltimoPreco().toString(2), "10.00");
    ASSERT_TRUE(cad.Gravar());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = ?", {codigo}), 1);
    EXPECT_EQ(valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(3), "5.000");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = ?", {codigo}), 0);

    ambiente.reset();
    // Two days after the registration, so the price date checked below can only come from this
    // save.
    ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 12), QTime(9, 0))));
    ASSERT_TRUE(cad.Editar(codigo));
    cad.Define("PR_VENDA", c("12.00"));
    ASSERT_TRUE(cad.Gravar());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = ?", {codigo}), 1);
    // History stores the price that was replaced, 10.00, not the new 12.00.
    EXPECT_EQ(valor("SELECT ULTIMO_PRECO FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = ?", {codigo}).toString(2), "10.00");
    EXPECT_EQ(dados->Valor("SELECT DATA_PRECO FROM PRODUTO WHERE CODIGO = ?", {codigo}).toDate(), QDate(2026, 3, 12));
    EXPECT_EQ(valor("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(2), "12.00");
}

// Cost 10.00 with 10 % costs and 50 % profit: 11.00 and 16.50; a typed effective cost gives the
// cost share back; a typed price survives the post; a price below the cost gives margin 0.
TEST_F(CadastroProdutoTest, PriceCostAndMarginRules)
{
    TCadastroProduto cad(*dados, *estoque);
    cad.Novo();
    preencher(cad);
    TEditorRegistro& r = cad.Linha();
    // preencher has set 10.00; the price is put back to zero so that cost and margin alone produce
    // it.
    cad.Define("PR_VENDA", Currency());
    cad.Define("PERC_CUSTO", c("10"));
    cad.Define("MARGEM", c("50"));
    cad.Define("PR_CUSTO", c("10.00"));
    cad.SaiuDoCampo("PR_CUSTO");
    // 10.00 plus 10 % is 11.00, and 11.00 plus 50 % is 16.50: the margin applies to the effective
    // cost, not to the purchase cost.
    EXPECT_EQ(r.Moeda("PR_CUSTO2").toString(2), "11.00");
    EXPECT_EQ(r.Moeda("PR_VENDA").toString(2), "16.50");
    cad.Define("PR_CUSTO2", c("12.00"));
    cad.SaiuDoCampo("PR_CUSTO2");
    // Worked backwards: (12.00 - 10.00) / 10.00 is 20 %. The 50 % margin is kept, so the price
    // follows to 18.00.
    EXPECT_EQ(r.Moeda("PERC_CUSTO").toString(2), "20.00");
    EXPECT_EQ(r.Moeda("PR_VENDA").toString(2), "18.00");

    cad.Define("PR_VENDA", c("20.00"));
    cad.SaiuDoCampo("PR_VENDA");
    // A typed price changes the margin instead: (20.00 - 12.00) / 12.00 is 66.67 %.
    EXPECT_EQ(r.Moeda("MARGEM").toString(2), "66.67");
    ASSERT_TRUE(cad.Gravar());
    const int codigo = r.Inteiro("CODIGO");
    EXPECT_EQ(valor("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(2), "20.00");
    EXPECT_EQ(valor("SELECT PR_CUSTO2 FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(2), "12.00");

    ASSERT_TRUE(cad.Editar(codigo));
    cad.Define("PR_VENDA", c("5.00"));
    cad.SaiuDoCampo("PR_VENDA");
    // 5.00 is below the cost of 12.00, and the margin stops at zero rather than going negative.
    EXPECT_EQ(r.Moeda("MARGEM").toString(2), "0.00");

    // A price left at 0 is filled from the margin when posting.
    TCadastroProduto outro(*dados, *estoque);
    outro.Novo();
    preencher(outro, "AGUA COM GAS");
    outro.Define("PR_VENDA", Currency());
    // SaiuDoCampo is not called here, so the 10.00 below (8.00 plus 25 %) can only be worked out
    // by Gravar.
    outro.Define("PR_CUSTO", c("8.00"));
    outro.Define("MARGEM", c("25"));
    ASSERT_TRUE(outro.Gravar());
    EXPECT_EQ(outro.Linha().Moeda("PR_VENDA").toString(2), "10.00");
}

// The form holds a product open while a till sells two units: saving a new price keeps the
// sale's move of both balances.
TEST_F(CadastroProdutoTest, SavingKeepsTheBalancesATillMoved)
{
    const int codigo = novoProduto("AGUA");
    dados->Executa("UPDATE PRODUTO SET QTD_ATUAL = 10, QTD_FISCAL = 10 WHERE CODIGO = ?", {codigo});
    dados->Commit();
    TCadastroProduto cad(*dados, *estoque);
    // The form now holds balances of 10, which are out of date as soon as the till sells.
    ASSERT_TRUE(cad.Editar(codigo));
    {
        // A connection of its own, as a till would have, closed at the end of the block before the
        // form saves.
        auto caixa = OutraConexao();
        TDMEstoque estoqueCaixa(caixa.get());
        // One call for each balance: two units leave QTD_ATUAL and two leave QTD_FISCAL, so both
        // must end at 8 and not at the 10 read when the product was opened.
        estoqueCaixa.AtualizaEstoque(codigo, 2, 0, "S", "R", false);
        estoqueCaixa.AtualizaEstoque(codigo, 2, 0, "S", "F", false);
    }
    cad.Define("PR_VENDA", c("11.50"));
    ASSERT_TRUE(cad.Gravar());
    EXPECT_EQ(valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(0), "8");
    EXPECT_EQ(valor("SELECT QTD_FISCAL FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(0), "8");
    EXPECT_EQ(valor("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(2), "11.50");
}

// Two terminals register a product at the same moment: two codes, both saved, no error. A code an
// older writer took meanwhile (largest plus one) moves the sequence on and the insert goes again,
// the reference following the new code.
TEST_F(CadastroProdutoTest, TwoTerminalsGetDistinctCodes)
{
    // The second terminal needs its own connection, opened company and stock object, since each
    // registration works on the ones it was given.
    auto outraConexao = OutraConexao();
    outraConexao->idEmpresa = 1;
    outraConexao->AbreEmpresa();
    TDMEstoque outroEstoque(outraConexao.get());
    TCadastroProduto a(*dados, *estoque), b(*outraConexao, outroEstoque);
    a.Novo();
    b.Novo();
    // The codes already differ before either row is saved, so they are handed out by Novo and not
    // at the insert.
    EXPECT_NE(a.Linha().Inteiro("CODIGO"), b.Linha().Inteiro("CODIGO"));
    preencher(a, "PRODUTO A");
    preencher(b, "PRODUTO B");
    ASSERT_TRUE(a.Gravar());
    ASSERT_TRUE(b.Gravar());
    EXPECT_EQ(mensagens(u("Gravado com Sucesso!")), 2); // both terminals' dialogs go through this service
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT CODIGO) FROM PRODUTO"), 2);

    TCadastroProduto c1(*dados, *estoque);
    c1.Novo();
    const int tomado = c1.Linha().Inteiro("CODIGO");
    // Takes the code that c1 is holding, without using the sequence, so that the first insert of
    // c1 hits a duplicate key.
    outraConexao->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA) VALUES (?, 'ANTIGO', 1)", {tomado});
    outraConexao->Commit();
    preencher(c1, "PRODUTO C");
    ASSERT_TRUE(c1.Gravar());
    const int novo = c1.Linha().Inteiro("CODIGO");
    // The retry is seen only in the new code: the older row keeps its description, and the user
    // gets no error dialog.
    EXPECT_GT(novo, tomado);
    EXPECT_EQ(texto("SELECT REFERENCIA FROM PRODUTO WHERE CODIGO = ?", {novo}), QString::number(novo));
    EXPECT_EQ(texto("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = ?", {tomado}), "ANTIGO");
    for (const auto& reg : dialogos->registros) EXPECT_NE(reg.tipo, TTipoDialogo::tdErro) << reg.texto.toStdString();
}

// The barcode check runs on every save where the barcode changed, against other products, their
// variants and their packaging; the findings of the validator block a save and keep the row.
TEST_F(CadastroProdutoTest, DuplicateBarcodeAndValidatorBlockTheSave)
{
    const int a = novoProduto("PRODUTO A", "7891000100103");
    const int b = novoProduto("PRODUTO B", "7891000315507");
    // Product B can now be found by three barcodes: its own, one on a variant and one on a
    // packaging row.
    dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, CODBARRAS) VALUES (1, ?, '7898888000019')", {b});
    dados->Executa("INSERT INTO EMBALAGEM (CODIGO, FK_CODPRO, AUXILIAR) VALUES (1, ?, '17891000315504')", {b});
    dados->Commit();
    const QString ja = u("Já existe produto cadastrado com este CÓDIGO DE BARRAS!");

    TCadastroProduto cad(*dados, *estoque);
    // One code for each place that is searched: the product itself, a variant and a packaging.
    for (const char* barra : {"7891000100103", "7898888000019", "17891000315504"}) {
        SCOPED_TRACE(barra);
        // Cleared in each round so that the count of exactly one message refers to this barcode.
        dialogos->registros.clear();
        cad.Novo();
        preencher(cad, "PRODUTO NOVO");
        cad.Define("CODBARRA", barra);
        EXPECT_FALSE(cad.Gravar());
        // A refused save leaves the row in edit, so the user can correct it without typing
        // everything again.
        EXPECT_TRUE(cad.Linha().EmEdicao());
        ASSERT_EQ(mensagens(ja), 1);
    }
    // The last code was that of the packaging, and the message names the product that owns it.
    EXPECT_TRUE(dialogos->registros.last().texto.endsWith(QString::number(b) + "-PRODUTO B"));

    // An edit that changes the barcode to another product's is refused; one that keeps it is not.
    ASSERT_TRUE(cad.Editar(b));
    cad.Define("CODBARRA", "7891000100103");
    dialogos->registros.clear();
    EXPECT_FALSE(cad.Gravar());
    EXPECT_EQ(mensagens(ja), 1);
    EXPECT_TRUE(dialogos->registros.last().texto.endsWith(QString::number(a) + "-PRODUTO A"));
    // Opened again, which drops the refused barcode. Only APLICACAO changes now, so B must not be
    // reported as a duplicate of itself.
    ASSERT_TRUE(cad.Editar(b));
    cad.Define("APLICACAO", "uso geral");
    EXPECT_TRUE(cad.Gravar());

    // Findings: the list and the row stays in edit.
    dialogos->registros.clear();
    cad.Novo();
    preencher(cad, "SEM NCM");
    cad.Define("NCM", "");
    EXPECT_FALSE(cad.Gravar());
    EXPECT_TRUE(cad.Linha().Inserindo());
    // One dialog carries the whole list of findings; the size check also protects at(0) below.
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros.at(0).texto.startsWith(u(
        "Não foi possível salvar o produto. Corrija os itens abaixo:\r\n\r\n• NCM deve conter exatamente 8 dígitos.")));

    // A duplicate description asks; "Não" stops the save.
    dialogos->registros.clear();
    cad.Novo();
    preencher(cad, "PRODUTO A");
    // Answers must be queued before the save that asks. Here 0 stands for "Não".
    dialogos->respostas = {0};
    EXPECT_FALSE(cad.Gravar());
    EXPECT_EQ(mensagens(u("Já existe produto cadastrado com esta DESCRIÇÃO!\r\nDeseja Continuar ?")), 1);
}

// Unchecking "Usa grade" asks before the variants go; "Não" (also the default) keeps them.
TEST_F(CadastroProdutoTest, VariantsGoOnlyWhenConfirmed)
{
    const int p = novoProduto("CAMISETA");
    dados->Executa("UPDATE PRODUTO SET GRADE = 'S' WHERE CODIGO = ?", {p});
    dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, QTD) VALUES (1, ?, 'P', 3)", {p});
    dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, QTD) VALUES (2, ?, 'M', 4)", {p});
    dados->Commit();
    TCadastroProduto cad(*dados, *estoque);
    ASSERT_TRUE(cad.Editar(p));
    cad.Define("GRADE", "N");
    dialogos->respostas = {QVariant()}; // Esc on the question: the default, keep
    ASSERT_TRUE(cad.Gravar());
    // The question states how many variants would be lost, two here, so the user knows what is at
    // stake.
    EXPECT_EQ(mensagens(u("\"Usa grade\" foi desmarcado e este produto tem 2 variação(ões)")), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_GRADE WHERE FK_PRODUTO = ?", {p}), 2);
    // Only the variants depend on the answer; the unchecked flag itself is saved either way.
    EXPECT_EQ(texto("SELECT GRADE FROM PRODUTO WHERE CODIGO = ?", {p}), "N");

    ASSERT_TRUE(cad.Editar(p));
    // The flag was already "N" when the product was opened, so the question comes from the
    // variants still stored and not from a change of the flag. The answer 1 confirms, and both
    // rows go.
    dialogos->respostas = {1};
    ASSERT_TRUE(cad.Gravar());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_GRADE WHERE FK_PRODUTO = ?", {p}), 0);
}

// A reference ending with a point loses that point once, not a character at every save.
TEST_F(CadastroProdutoTest, TrailingPointOfTheReferenceGoesOnce)
{
    const int p = novoProduto("PARAFUSO");
    dados->Executa("UPDATE PRODUTO SET REFERENCIA = 'PAR-10.' WHERE CODIGO = ?", {p});
    dados->Commit();
    TCadastroProduto cad(*dados, *estoque);
    // The first round removes the point; the other two would show a save that cuts "PAR-10" down
    // to "PAR-1".
    for (int vez = 0; vez < 3; ++vez) {
        ASSERT_TRUE(cad.Editar(p));
        ASSERT_TRUE(cad.Gravar());
        EXPECT_EQ(texto("SELECT REFERENCIA FROM PRODUTO WHERE CODIGO = ?", {p}), "PAR-10");
    }
}

// The scale code follows the company's sale parameters (the ones the till reads), not CONFIG.
TEST_F(CadastroProdutoTest, ScaleCodeFromTheSaleParameters)
{
    // A different prefix in CONFIG on purpose: a code starting with 9 would show that the wrong
    // table was read.
    dados->Executa("UPDATE CONFIG SET PREFIXO_BALANCA = '9'");
    dados->Executa("DELETE FROM VENDAS_PARAMETROS");
    dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, MODELO_BALANCA, PREFIXO_BALANCA, ZERO_BALANCA, "
                   "BAL_POS_VALOR) VALUES (1, 1, '2', '5', 7)");
    dados->Commit();
    TCadastroProduto cad(*dados, *estoque);
    cad.Novo();
    preencher(cad, "QUEIJO KG");
    // The code is known before the save, so the expected scale code can be built from it.
    const int codigo = cad.Linha().Inteiro("CODIGO");
    cad.Define("PRODUTO_PESADO", "S");
    ASSERT_TRUE(cad.Gravar());
    // Prefix 2 followed by the product code padded to five digits; code 12 would give 200012.
    EXPECT_EQ(texto("SELECT PREFIXO_BALANCA FROM PRODUTO WHERE CODIGO = ?", {codigo}),
              "2" + QString::number(codigo).rightJustified(5, '0'));
    // The last digit is the EAN-13 check digit. For 777000000012 the odd positions add up to 15
    // and the even ones to 9, so 15 + 3 * 9 = 42, and 8 completes it to 50.
    EXPECT_EQ(TCadastroProduto::GerarEANInterno(12), "7770000000128");

    dados->Executa("UPDATE VENDAS_PARAMETROS SET MODELO_BALANCA = 0");
    dados->Commit();
    cad.Novo();
    preencher(cad, "PRESUNTO KG");
    dialogos->registros.clear();
    // With model 0 no scale code can be made, and the user is told so instead of being left with
    // an empty field.
    cad.GerarAuto();
    EXPECT_EQ(mensagens(u("O Cód. Balança não foi gerado: nenhum modelo de balança configurado.")), 1);
}

// Tax replication: refused from the product itself, copies the tax columns of another one, leaves
// identity, prices and stock; nothing is saved until F5.
TEST_F(CadastroProdutoTest, TaxReplication)
{
    const int origem = novoProduto("ORIGEM");
    // Values that differ from those of a new product, so a copied column can be told from a
    // default one.
    dados->Executa("UPDATE PRODUTO SET CSOSN = '500', CEST = '0300100', ALIQ_ICM = 18 WHERE CODIGO = ?", {origem});
    dados->Commit();
    const int destino = novoProduto("DESTINO");
    TCadastroProduto cad(*dados, *estoque);
    ASSERT_TRUE(cad.Editar(destino));
    // The two refusals return their message as text. The row in edit is unaffected, and the valid
    // call follows on the same object.
    EXPECT_EQ(cad.ReplicarTributacao(destino), u("Selecione um produto DIFERENTE do que está em edição."));
    EXPECT_EQ(cad.ReplicarTributacao(99999), u("Produto de origem não encontrado."));
    // The message includes the number of copied columns, so changing the set of replicated columns
    // also changes this expected text.
    EXPECT_EQ(
        cad.ReplicarTributacao(origem),
        u("Tributação replicada do produto %1 (75 campos). Revise os dados e pressione F5 para salvar.").arg(origem));
    EXPECT_EQ(cad.Linha().Texto("CSOSN"), "500");
    EXPECT_EQ(cad.Linha().Texto("DESCRICAO"), "DESTINO");
    // The new value is so far only in the row in edit; the database still holds the company
    // default until Gravar.
    EXPECT_EQ(texto("SELECT CSOSN FROM PRODUTO WHERE CODIGO = ?", {destino}), "102");
    ASSERT_TRUE(cad.Gravar());
    EXPECT_EQ(texto("SELECT CSOSN FROM PRODUTO WHERE CODIGO = ?", {destino}), "500");
    EXPECT_EQ(texto("SELECT CEST FROM PRODUTO WHERE CODIGO = ?", {destino}), "0300100");
}

// The status line, the untouched new row and the segment defaults.
TEST_F(CadastroProdutoTest, StatusLineUntouchedRowAndSegment)
{
    TCadastroProduto cad(*dados, *estoque);
    // Asked before any Novo or Editar: the status must work without a row.
    EXPECT_EQ(cad.StatusFiscal().texto, u("   Nenhum produto em edição."));
    cad.Novo();
    EXPECT_TRUE(cad.Intocado());
    const TStatusFiscal novo = cad.StatusFiscal();
    EXPECT_TRUE(novo.texto.startsWith(u("   Cadastro novo - preencha ")));
    EXPECT_EQ(novo.corFundo, "#FFFF80");
    // A leftover code from an earlier selection; leaving an untouched new row must reset it to 0,
    // so that the caller does not take it for a chosen product, and must ask nothing.
    dados->vCodProduto = 55;
    EXPECT_TRUE(cad.Sair());
    EXPECT_EQ(dados->vCodProduto, 0);
    EXPECT_TRUE(dialogos->registros.isEmpty());

    const int p = novoProduto("BOM");
    ASSERT_TRUE(cad.Editar(p));
    EXPECT_EQ(cad.StatusFiscal().texto, u("   Tributação OK - sem pendências fiscais."));
    cad.Define("NCM", "");
    cad.Define("CFOP", "");
    cad.Define("CSTS", "");
    const TStatusFiscal s = cad.StatusFiscal();
    // Three columns are cleared but four findings are counted, so the number is not simply one for
    // each empty column.
    EXPECT_EQ(s.texto, u("   ! 4 pendência(s) fiscal(is) - passe o mouse para ver."));
    EXPECT_EQ(s.corTexto, "#FF0000");
    // The hint shown with the mouse opens with the same text as the dialog of a blocked save.
    EXPECT_TRUE(s.dica.startsWith(u("Não foi possível salvar o produto.")));

    dados->Executa("UPDATE EMPRESA SET AUTOPECAS = 'Calcados e Confeccao' WHERE CODIGO = 1");
    dados->Commit();
    // Opened again so that the changed segment reaches the defaults of the next new product.
    dados->AbreEmpresa();
    cad.Novo();
    EXPECT_EQ(cad.Linha().Texto("GRADE"), "S");
    EXPECT_EQ(cad.Linha().Texto("CONTROLA_LOTE"), "N");
}

} // namespace
