/*
 * Drives the product form as a user would, over a test database: typing, choosing, saving and
 * leaving. The fixture seeds a company, a group, a brand, a unit and one product, then builds the
 * stock module that the form is given. Message boxes are recorded in dialogos instead of being
 * answered by hand, so the tests check their text and number. After a save, vCodProduto carries
 * the new product's code, which the tests use to read the row back.
 */
#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Holds the shared setup. Dados is a global pointing at this fixture's database object, so it must
// be set before a form is used and cleared before that object goes away.
class FrmCadProdutoTest : public testsupport::BancoTeste
{
protected:
    std::unique_ptr<TDMEstoque> estoque;
    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, UF, CRT, CFOP, CSOSN, CST_SAIDA, ATIVAR_REFORMA) "
                       "VALUES (1, 'Loja', 'SP', 1, '5102', '102', '49', FALSE)");
        dados->Executa("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'GERAL')");
        dados->Executa("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'DIVERSAS')");
        dados->Executa("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE')");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA) VALUES (1, 'ARROZ', "
                       "'7891000100103', 1)");
        dados->Commit();
        // The company's number is set before AbreEmpresa, and its row is committed before that, so
        // there is a company 1 to open.
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
    }
    void TearDown() override
    {
        // Released first, since it was built on the database object that the base class cleans up.
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    // setText does not emit editingFinished, so the signal is sent by hand; without it the form's
    // handlers for a finished field would not run.
    static void digitar(QLineEdit* e, const QString& t)
    {
        e->setText(t);
        Q_EMIT e->editingFinished();
    }
    // Same idea for combo boxes: setCurrentIndex does not emit activated. The value is looked up
    // in the item data, not in the text shown; one that is not found gives index -1 and clears the
    // choice.
    static void escolher(QComboBox* c, const QVariant& valor)
    {
        c->setCurrentIndex(c->findData(valor));
        Q_EMIT c->activated(c->currentIndex());
    }
    // Fills the fields that the save test needs to get past the list of findings. The barcode is
    // left out, so that a test can set it separately.
    void preencher(TFrmCadProduto& f)
    {
        digitar(f.edtDescricao, "feijao preto");
        escolher(f.cbGrupo, "1");
        escolher(f.cbMarca, "1");
        escolher(f.cbUnidade, "UN");
        digitar(f.edtNCM, "07133319");
        digitar(f.edtPrVenda, "8,90");
    }
};

// Registered under both spellings; the sale screen's spelling makes this window.
TEST_F(FrmCadProdutoTest, RegisteredUnderBothNames)
{
    TFrmCadProduto::Registrar();
    for (const char* nome : {"TfrmCadProduto", "TFrmCadProduto"}) {
        const TFabricaTela fabrica = TRegistroTelas::Fabrica(QString::fromLatin1(nome));
        ASSERT_TRUE(fabrica) << nome;
        const TItemMenu item{u"x", u"x", nullptr, nullptr, u"x", TModoItem::Modal, nullptr};
        // The factory is given no parent, so the unique_ptr owns the window.
        std::unique_ptr<QWidget> w(fabrica(nullptr, item));
        auto* f = qobject_cast<TFrmCadProduto*>(w.get());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Cadastro de Produtos");
    }
    // The registry is static and shared by the whole test program, so the names are taken out
    // again.
    TRegistroTelas::Remover("TfrmCadProduto");
    TRegistroTelas::Remover("TFrmCadProduto");
}

// "ESC | Sair" on an untouched new row closes with no question at all.
TEST_F(FrmCadProdutoTest, UntouchedNewRowClosesWithoutAsking)
{
    TFrmCadProduto f(*dados, estoque.get());
    ASSERT_TRUE(f.Abrir(0));
    EXPECT_TRUE(f.pnlStatusFiscal->text().startsWith(u("   Cadastro novo - preencha ")));
    // A leftover value, so that the 0 checked below shows the form cleared it.
    dados->vCodProduto = 9;
    f.btnSair->click();
    EXPECT_TRUE(dialogos->registros.isEmpty());
    // Leaving also gives Accepted, so the result alone does not tell a caller that a product was
    // saved; vCodProduto does, being 0 here.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.Cadastro().Linha().EmEdicao());
    EXPECT_EQ(dados->vCodProduto, 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRODUTO").toInt(), 1);
}

// A save with findings shows the list and stays; a duplicate barcode is refused; a good one saves
// and closes, prices typed the Brazilian way.
TEST_F(FrmCadProdutoTest, SaveShowsFindingsRefusesDuplicatesThenSaves)
{
    TFrmCadProduto f(*dados, estoque.get());
    ASSERT_TRUE(f.Abrir(0));
    digitar(f.edtDescricao, "feijao preto");
    EXPECT_EQ(f.edtDescricao->text(), "FEIJAO PRETO");
    f.btnSalvar->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    // Checks the heading and the first finding; others may follow in the same message.
    EXPECT_TRUE(dialogos->registros.at(0).texto.startsWith(
        u("Não foi possível salvar o produto. Corrija os itens abaixo:\r\n\r\n• Grupo é obrigatório.")));
    // The row is still being inserted, so what was typed is kept for the next try.
    EXPECT_TRUE(f.Cadastro().Linha().Inserindo());
    EXPECT_NE(f.result(), QDialog::Accepted);

    preencher(f);
    // The barcode of the seeded ARROZ; the refusal names that product as code and description,
    // 1-ARROZ.
    digitar(f.edtCodBarra, "7891000100103");
    // Cleared before each new click, so the count of 1 covers that save alone.
    dialogos->registros.clear();
    f.btnSalvar->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.at(0).texto, u("Já existe produto cadastrado com este CÓDIGO DE BARRAS!\r\n1-ARROZ"));
    EXPECT_TRUE(f.Cadastro().Linha().Inserindo());

    // With no barcode the save goes through and the column receives SEM GTIN, as the query below
    // shows.
    digitar(f.edtCodBarra, "");
    dialogos->registros.clear();
    f.btnSalvar->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.at(0).texto, "Gravado com Sucesso!");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const int codigo = dados->vCodProduto;
    EXPECT_GT(codigo, 1);
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO || '|' || CODBARRA FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(),
              "FEIJAO PRETO|SEM GTIN");
    EXPECT_EQ(
        Currency::fromVariant(dados->Valor("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = ?", {codigo})).toString(2),
        "8.90");
}

// A new product filled in by its caller (a purchase line): the values shown, the form's own code,
// the stock fields closed, and saving writes what was filled.
TEST_F(FrmCadProdutoTest, NovoPreenchidoPeloChamador)
{
    TFrmCadProduto f(*dados, estoque.get());
    // Both properties are set before show(), and the values are in the fields right after it.
    // Product 0 stands for a new row, as Abrir(0) does in the other tests.
    f.setProperty("produto", 0);
    f.setProperty("novo", QVariantMap{{"CODIGO", 777},
                                      {"DESCRICAO", "FEIJAO CARIOCA 1KG"},
                                      {"GRUPO", 1},
                                      {"FK_MARCA", 1},
                                      {"UNIDADE", "UN"},
                                      {"NCM", "07133319"},
                                      {"PR_CUSTO", "5"},
                                      {"PR_VENDA", "7.5"},
                                      {"QTD_ATUAL", 0}});
    f.show();
    EXPECT_EQ(f.edtDescricao->text(), "FEIJAO CARIOCA 1KG");
    // The caller passes 7.5 with a point; the field shows it with a comma and two decimals.
    EXPECT_EQ(f.edtPrVenda->text(), "7,50");
    EXPECT_TRUE(f.edtEstoqueInicial->isReadOnly());
    EXPECT_TRUE(f.edtQtdAtual->isReadOnly());
    EXPECT_EQ(f.Tag, 1);
    EXPECT_NE(f.Cadastro().Linha().Inteiro("CODIGO"), 777) << "the code is the form's own";
    f.btnSalvar->click();
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Gravado com Sucesso!");
    const int codigo = dados->vCodProduto;
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO || '|' || GRUPO || '|' || UNIDADE FROM PRODUTO WHERE CODIGO = ?", {codigo}).toString(),
              "FEIJAO CARIOCA 1KG|1|UN");
}

// Prices in the window: cost, costs share and profit fill the effective cost and the sale price.
TEST_F(FrmCadProdutoTest, PriceFieldsFollowEachOther)
{
    TFrmCadProduto f(*dados, estoque.get());
    ASSERT_TRUE(f.Abrir(0));
    // The two percentages go in first, so typing the cost works out both results: 10,00 plus 10%
    // is 11,00, and 11,00 plus 50% is 16,50.
    digitar(f.edtPercCusto, "10");
    digitar(f.edtMargem, "50");
    digitar(f.edtPrCusto, "10,00");
    EXPECT_EQ(f.edtPrCusto2->text(), "11,00");
    EXPECT_EQ(f.edtPrVenda->text(), "16,50");
    // Typing the effective cost works backwards: 12 over a cost of 10 makes the share 20%, and the
    // 50% profit on 12 gives 18,00.
    digitar(f.edtPrCusto2, "12");
    EXPECT_EQ(f.edtPercCusto->text(), "20,00");
    EXPECT_EQ(f.edtPrVenda->text(), "18,00");
    // The service box and the type stay in step.
    f.chkServico->click();
    EXPECT_TRUE(f.cbTipo->currentText().startsWith("09"));
    EXPECT_EQ(f.lblServico->text(), u("Este item É um SERVIÇO."));
}

} // namespace
