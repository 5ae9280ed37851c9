#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "backoffice/produtos/telas/FrmSatelites.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "tests/support/db/BancoTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

class FrmSatelitesTest : public testsupport::BancoTeste
{
protected:
    std::unique_ptr<TDMEstoque> estoque;
    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        dados->Executa(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT) VALUES (1, 'Loja Ltda', 'Loja', 'SP', 1)");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA, GRADE, COMPOSICAO, PR_VENDA, "
                       "QTD_ATUAL) VALUES (1, 'TENIS', '7891000100103', 1, 'S', 'N', 99, 0)");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
    }
    void TearDown() override
    {
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
};

// The packaging window preselects the product and company, saves a package with a generated code
// and lists it; the save button reads "Atualizar" on an edit.
TEST_F(FrmSatelitesTest, PackagingWindowSavesAndLists)
{
    TfrmEmbalagem frm(*dados);
    frm.setProperty("produto", 1);
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "Cadastro de Embalagem");
    EXPECT_EQ(frm.cbProduto->currentData().toInt(), 1);
    EXPECT_EQ(frm.cbEmpresa->currentText(), "Loja");
    frm.edtEmbalagem->setText("cx");
    frm.edtQuantidade->setText("12");
    frm.btnSalvar->click();
    ASSERT_EQ(frm.gridEmbalagens->rowCount(), 1);
    EXPECT_EQ(frm.gridEmbalagens->item(0, 0)->text(), "CX");
    EXPECT_EQ(frm.gridEmbalagens->item(0, 1)->text().size(), 10);
    frm.gridEmbalagens->setCurrentCell(0, 0);
    frm.btnEditar->click();
    EXPECT_EQ(frm.btnSalvar->text(), "Atualizar");
    frm.btnDesativar->click();
    EXPECT_EQ(frm.gridEmbalagens->item(0, 5)->text(), "N");
}

// The product form gets the variant tab: a grid of the product's variants with its total, and the
// automatic grid adds rows to it.
TEST_F(FrmSatelitesTest, ProductFormVariantTabAndAutomaticGrid)
{
    TAbasSatelites::Instalar();
    TFrmCadProduto frm(*dados, estoque.get());
    ASSERT_TRUE(frm.Abrir(1));
    frm.show();
    auto* abas = frm.findChild<TAbasSatelites*>();
    ASSERT_NE(abas, nullptr);
    EXPECT_EQ(abas->gridGrade->rowCount(), 0);
    Tfrmgradeauto g(*dados, *estoque, frm.Cadastro().Linha(), &frm);
    g.edtTamanhoInicial->setValue(33);
    g.edtTamanhoFinal->setValue(35);
    g.cbNumeracaoDupla->setCurrentIndex(0);
    g.edtSaldoPadrao->setValue(2);
    dialogos->respostas = {1};
    g.btnGerarClick();
    abas->Recarregar();
    ASSERT_EQ(abas->gridGrade->rowCount(), 3);
    QStringList tamanhos;
    for (int i = 0; i < 3; ++i) tamanhos << abas->gridGrade->item(i, 4)->text();
    tamanhos.sort();
    EXPECT_EQ(tamanhos, (QStringList{"33/34", "34/35", "35/36"}));
    EXPECT_EQ(abas->lblTotalGrade->text(), "Total: 6");
    EXPECT_DOUBLE_EQ(dados->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 1").toDouble(), 6);
    TFrmCadProduto::AoMostrarEstoque = nullptr;
}

} // namespace
