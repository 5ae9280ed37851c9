#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "backoffice/produtos/telas/FrmSatelites.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/db/BancoTeste.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QDialog>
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

// The variant, batch and kit tabs follow their boxes while the row is edited: a box ticked shows
// its tab and selects it on "Estoque"; the tab of a box unticked goes and the first visible one is
// selected.
TEST_F(FrmSatelitesTest, StockTabsFollowTheirBoxes)
{
    TAbasSatelites::Instalar();
    TFrmCadProduto frm(*dados, estoque.get());
    ASSERT_TRUE(frm.Abrir(1));
    frm.show();
    auto* abas = frm.findChild<TAbasSatelites*>();
    ASSERT_NE(abas, nullptr);
    QTabWidget* pg = frm.pgEstoque;
    const auto visiveis = [&] {
        QString r;
        r += pg->isTabVisible(pg->indexOf(abas->tsGrade)) ? "G" : "-";
        r += pg->isTabVisible(pg->indexOf(abas->tsLote)) ? "L" : "-";
        r += pg->isTabVisible(pg->indexOf(abas->tsComposicao)) ? "K" : "-";
        return r;
    };
    EXPECT_EQ(visiveis(), "G--");

    frm.chkControlaLote->click();
    EXPECT_EQ(visiveis(), "GL-");
    EXPECT_EQ(pg->currentWidget(), abas->tsLote);
    EXPECT_EQ(frm.pgPrincipal->currentIndex(), 2);
    frm.chkComposicao->click();
    EXPECT_EQ(visiveis(), "GLK");
    EXPECT_EQ(pg->currentWidget(), abas->tsComposicao);
    // The kit's tab unticked while shown: the first visible of variants, batches, kit.
    frm.chkGrade->click();
    EXPECT_EQ(visiveis(), "-LK");
    frm.chkComposicao->click();
    EXPECT_EQ(visiveis(), "-L-");
    EXPECT_EQ(pg->currentWidget(), abas->tsLote);
    TFrmCadProduto::AoMostrarEstoque = nullptr;
}

// A database without the batch table: the batch tab stays hidden and the form goes on.
TEST_F(FrmSatelitesTest, BatchTabHiddenWithoutItsTable)
{
    dados->Executa("DROP TABLE ESTOQUE_LOTE");
    dados->Commit();
    dados->Executa("UPDATE PRODUTO SET CONTROLA_LOTE = 'S' WHERE CODIGO = 1");
    dados->Commit();
    TAbasSatelites::Instalar();
    TFrmCadProduto frm(*dados, estoque.get());
    ASSERT_TRUE(frm.Abrir(1));
    frm.show();
    auto* abas = frm.findChild<TAbasSatelites*>();
    ASSERT_NE(abas, nullptr);
    EXPECT_FALSE(frm.pgEstoque->isTabVisible(frm.pgEstoque->indexOf(abas->tsLote)));
    EXPECT_TRUE(frm.pgEstoque->isTabVisible(frm.pgEstoque->indexOf(abas->tsGrade)));
    TFrmCadProduto::AoMostrarEstoque = nullptr;
}

// Batches typed in the grid: a new one stored once it has its number, its quantity moved.
TEST_F(FrmSatelitesTest, BatchGridStoresTheTypedBatch)
{
    dados->Executa("UPDATE PRODUTO SET CONTROLA_LOTE = 'S' WHERE CODIGO = 1");
    dados->Commit();
    TAbasSatelites::Instalar();
    TFrmCadProduto frm(*dados, estoque.get());
    ASSERT_TRUE(frm.Abrir(1));
    frm.show();
    auto* abas = frm.findChild<TAbasSatelites*>();
    ASSERT_NE(abas, nullptr);
    frm.findChild<QPushButton*>("btnNovoLote")->click();
    ASSERT_EQ(abas->gridLote->rowCount(), 1);
    abas->gridLote->item(0, 2)->setText("01/09/2026");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM ESTOQUE_LOTE").toInt(), 0);
    abas->gridLote->item(0, 0)->setText("ab12");
    ASSERT_EQ(abas->gridLote->rowCount(), 1);
    EXPECT_EQ(abas->gridLote->item(0, 0)->text(), "AB12");
    EXPECT_EQ(abas->gridLote->item(0, 2)->text(), "01/09/2026");
    abas->gridLote->item(0, 3)->setText("7,5");
    EXPECT_DOUBLE_EQ(dados->Valor("SELECT QTD FROM ESTOQUE_LOTE WHERE NUMERO_LOTE = 'AB12'").toDouble(), 7.5);
    TFrmCadProduto::AoMostrarEstoque = nullptr;
}

// "Tab. Preço": the buttons follow the list; a value stored with its table shows in the grid.
TEST_F(FrmSatelitesTest, PriceTableTab)
{
    dados->Executa("INSERT INTO TABELA_PRECO_PROD_MASTER (CODIGO, DESCRICAO) VALUES (1, 'VAREJO')");
    dados->Commit();
    TAbasSatelites::Instalar();
    TFrmCadProduto frm(*dados, estoque.get());
    ASSERT_TRUE(frm.Abrir(1));
    frm.show();
    auto* abas = frm.findChild<TAbasSatelites*>();
    ASSERT_NE(abas, nullptr);
    const auto estados = [&] {
        QString r;
        for (QPushButton* b :
             {abas->btnNovoTab, abas->btnEditarTab, abas->btnGravarTab, abas->btnDeleteTab, abas->btnCancelarTab})
            r += b->isEnabled() ? "1" : "0";
        return r;
    };
    EXPECT_EQ(estados(), "11010");
    abas->btnNovoTab->click();
    EXPECT_EQ(estados(), "00101");
    abas->edtValorTab->setText("1.234,50");
    abas->btnGravarTab->click();
    EXPECT_EQ(abas->gridTabPreco->rowCount(), 0);
    abas->cbTabelaPreco->setCurrentIndex(abas->cbTabelaPreco->findData(1));
    abas->btnGravarTab->click();
    ASSERT_EQ(abas->gridTabPreco->rowCount(), 1);
    EXPECT_EQ(abas->gridTabPreco->item(0, 0)->text(), "VAREJO");
    EXPECT_EQ(abas->gridTabPreco->item(0, 1)->text(), "1.234,50");
    EXPECT_EQ(estados(), "11010");
    TFrmCadProduto::AoMostrarEstoque = nullptr;
}

// The kit's component is chosen in the look-up of active products by its description.
TEST_F(FrmSatelitesTest, KitComponentChosenInTheLookUp)
{
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, COMPOSICAO, PR_VENDA, PR_CUSTO) "
                   "VALUES (2, 'SABONETE', 1, 'S', 'N', 2, 1.5)");
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, COMPOSICAO) "
                   "VALUES (3, 'SABONETE ANTIGO', 1, 'N', 'N')");
    dados->Executa("UPDATE PRODUTO SET COMPOSICAO = 'S', GRADE = 'N', ATIVO = 'S' WHERE CODIGO = 1");
    dados->Commit();
    TAbasSatelites::Instalar();
    TFrmCadProduto frm(*dados, estoque.get());
    ASSERT_TRUE(frm.Abrir(1));
    frm.show();
    auto* abas = frm.findChild<TAbasSatelites*>();
    ASSERT_NE(abas, nullptr);
    QStringList itens;
    for (int i = 0; i < abas->cbComponente->count(); ++i) itens << abas->cbComponente->itemText(i);
    ASSERT_EQ(itens.size(), 1);
    EXPECT_TRUE(itens.first().startsWith("SABONETE  (2)"));
    abas->cbComponente->setEditText("sabo");
    EXPECT_EQ(abas->ComponenteEscolhido(), 2);
    abas->edtQtdComponente->setText("3");
    frm.findChild<QPushButton*>("btnIncluirComponente")->click();
    ASSERT_EQ(abas->gridComposicao->rowCount(), 1);
    EXPECT_EQ(abas->gridComposicao->item(0, 1)->text(), "SABONETE");
    EXPECT_EQ(abas->lblTotalCusto->text(), "R$ 4,50");
    TFrmCadProduto::AoMostrarEstoque = nullptr;
}

// "Etiquetas" queues the product's labels and opens the label screen the answer chooses, under
// "MnEtiquetaFast".
TEST_F(FrmSatelitesTest, LabelsOpenTheChosenLabelScreen)
{
    QStringList abertas;
    for (const char* classe : {"TfrmEtiquetasForts", "TfrmEtiquetasFast"})
        TRegistroTelas::Registrar(classe, [&abertas, classe](QWidget* parent, const TItemMenu&) -> QWidget* {
            abertas << QString::fromLatin1(classe) + " " + Dados->aMenu + " " +
                           QString::number(TFilaEtiquetas::DoPrograma().Quantidade());
            auto* d = new QDialog(parent);
            QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
            return d;
        });
    dados->Executa("UPDATE PRODUTO SET QTD_ATUAL = 2 WHERE CODIGO = 1");
    dados->Commit();
    TFilaEtiquetas::DoPrograma().Fechar();
    TAbasSatelites::Instalar();
    TFrmCadProduto frm(*dados, estoque.get());
    ASSERT_TRUE(frm.Abrir(1));
    frm.show();
    // Instalments kept, the quantity proposed (2), then Yes: the system's standard label.
    dialogos->respostas = {QVariant(), QVariant(), 1};
    frm.btnEtiquetas->click();
    // Instalments kept, 1 label, then No.
    dialogos->respostas = {QVariant(), QString("1"), 0};
    frm.btnEtiquetas->click();
    EXPECT_EQ(abertas, (QStringList{"TfrmEtiquetasForts MnEtiquetaFast 2", "TfrmEtiquetasFast MnEtiquetaFast 3"}));
    TFilaEtiquetas::DoPrograma().Fechar();
    for (const char* classe : {"TfrmEtiquetasForts", "TfrmEtiquetasFast"}) TRegistroTelas::Remover(classe);
    TFrmCadProduto::AoMostrarEstoque = nullptr;
}

// Types `texto` into the editor of the cell as a user would (double click, text, Enter): the value
// reaches the grid through its delegate, with the editor still open while the grid reacts.
void editarCelula(QTableWidget* g, int linha, int coluna, const QString& texto)
{
    QTableWidgetItem* i = g->item(linha, coluna);
    ASSERT_NE(i, nullptr) << linha << "," << coluna;
    g->setCurrentCell(linha, coluna);
    const QModelIndex indice = g->model()->index(linha, coluna);
    if (!g->indexWidget(indice)) g->editItem(i);
    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(indice));
    ASSERT_NE(editor, nullptr);
    editor->setText(texto);
    QKeyEvent p(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &p);
    QApplication::processEvents();
}

// Every tab of the product form opened and closed again, each satellite grid used through its
// editors down to an empty list, on a product with variants, batches and a kit, then on a new
// product that is abandoned: nothing breaks and nothing is left behind.
TEST_F(FrmSatelitesTest, EveryTabWalkedDownToEmptyGrids)
{
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, COMPOSICAO, PR_VENDA, PR_CUSTO) "
                   "VALUES (2, 'CADARCO', 1, 'S', 'N', 2, 1.5)");
    dados->Executa("INSERT INTO TABELA_PRECO_PROD_MASTER (CODIGO, DESCRICAO) VALUES (1, 'VAREJO')");
    dados->Executa("UPDATE PRODUTO SET CONTROLA_LOTE = 'S', COMPOSICAO = 'S', ATIVO = 'S' WHERE CODIGO = 1");
    dados->Commit();
    TAbasSatelites::Instalar();
    const auto abrirTodas = [](TFrmCadProduto& frm) {
        for (const char* b : {"btnMenuComplementar", "btnMenuTributacao", "btnMenuEstoque", "btnMenuComercial",
                              "btnMenuSetorial", "btnMenuEstoque"}) {
            frm.findChild<QPushButton*>(b)->click();
            for (QTabWidget* t : frm.findChildren<QTabWidget*>())
                for (int k = t->count() - 1; k >= 0; --k) t->setCurrentIndex(k);
            QApplication::processEvents();
        }
    };
    {
        TFrmCadProduto frm(*dados, estoque.get());
        ASSERT_TRUE(frm.Abrir(1));
        frm.show();
        auto* abas = frm.findChild<TAbasSatelites*>();
        ASSERT_NE(abas, nullptr);
        abrirTodas(frm);

        // Variants: two typed through the editor, one quantity changed, both deleted by the
        // "Excluir" cell; a click there on the empty grid does nothing.
        frm.pgEstoque->setCurrentWidget(abas->tsGrade);
        for (const char* d : {"azul", "verde"}) {
            frm.findChild<QPushButton*>("btnNovaGrade")->click();
            const int l = abas->gridGrade->rowCount() - 1;
            editarCelula(abas->gridGrade, l, 2, QString::fromLatin1(d));
        }
        ASSERT_EQ(abas->gridGrade->rowCount(), 2);
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRODUTO_GRADE WHERE FK_PRODUTO = 1").toInt(), 2);
        editarCelula(abas->gridGrade, 0, 5, "4");
        EXPECT_EQ(abas->lblTotalGrade->text(), "Total: 4");
        // A new row abandoned before it had a value goes by its cell alone.
        frm.findChild<QPushButton*>("btnNovaGrade")->click();
        emit abas->gridGrade->cellClicked(2, 0);
        EXPECT_EQ(abas->gridGrade->rowCount(), 2);
        for (int k = 0; k < 2; ++k) {
            dialogos->respostas = {1};
            emit abas->gridGrade->cellClicked(abas->gridGrade->rowCount() - 1, 0);
            QApplication::processEvents();
        }
        EXPECT_EQ(abas->gridGrade->rowCount(), 0);
        EXPECT_EQ(abas->lblTotalGrade->text(), "Total: 0");
        emit abas->gridGrade->cellClicked(0, 0);
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRODUTO_GRADE").toInt(), 0);

        // Batches: one typed, then deleted; "Excluir" on the empty list does nothing.
        frm.pgEstoque->setCurrentWidget(abas->tsLote);
        frm.findChild<QPushButton*>("btnNovoLote")->click();
        editarCelula(abas->gridLote, 0, 0, "l1");
        ASSERT_EQ(abas->gridLote->rowCount(), 1);
        editarCelula(abas->gridLote, 0, 3, "2");
        EXPECT_DOUBLE_EQ(dados->Valor("SELECT QTD FROM ESTOQUE_LOTE WHERE NUMERO_LOTE = 'L1'").toDouble(), 2);
        abas->gridLote->setCurrentCell(0, 0);
        dialogos->respostas = {1};
        frm.findChild<QPushButton*>("btnExcluirLote")->click();
        EXPECT_EQ(abas->gridLote->rowCount(), 0);
        frm.findChild<QPushButton*>("btnExcluirLote")->click();

        // Kit: one component, deleted as the last row; "Excluir" on the empty list does nothing.
        frm.pgEstoque->setCurrentWidget(abas->tsComposicao);
        abas->cbComponente->setEditText("cadarco");
        abas->edtQtdComponente->setText("2");
        frm.findChild<QPushButton*>("btnIncluirComponente")->click();
        ASSERT_EQ(abas->gridComposicao->rowCount(), 1);
        abas->gridComposicao->setCurrentCell(0, 0);
        frm.findChild<QPushButton*>("btnExcluirComponente")->click();
        EXPECT_EQ(abas->gridComposicao->rowCount(), 0);
        EXPECT_EQ(abas->lblTotalCusto->text(), "R$ 0,00");
        frm.findChild<QPushButton*>("btnExcluirComponente")->click();

        // Price tables: the buttons on an empty list, one value stored and deleted.
        abas->btnEditarTab->click();
        abas->btnDeleteTab->click();
        abas->btnCancelarTab->click();
        abas->btnNovoTab->click();
        abas->cbTabelaPreco->setCurrentIndex(abas->cbTabelaPreco->findData(1));
        abas->edtValorTab->setText("3,00");
        abas->btnGravarTab->click();
        ASSERT_EQ(abas->gridTabPreco->rowCount(), 1);
        abas->gridTabPreco->setCurrentCell(0, 0);
        abas->btnDeleteTab->click();
        EXPECT_EQ(abas->gridTabPreco->rowCount(), 0);
        abrirTodas(frm);
        frm.close();
    }
    // Opened again on the same product and left open with a box holding the focus, as when the
    // program ends with the form shown; then on a new one abandoned after a variant was typed.
    {
        TFrmCadProduto frm(*dados, estoque.get());
        ASSERT_TRUE(frm.Abrir(1));
        frm.show();
        abrirTodas(frm);
        QApplication::setActiveWindow(&frm);
        frm.edtDescricao->setFocus();
        frm.edtDescricao->setText("TENIS RASCUNHO");
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), frm.edtDescricao);
    }
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = 1").toString().trimmed(), "TENIS");
    {
        TFrmCadProduto frm(*dados, estoque.get());
        ASSERT_TRUE(frm.Abrir(0));
        frm.show();
        auto* abas = frm.findChild<TAbasSatelites*>();
        ASSERT_NE(abas, nullptr);
        abrirTodas(frm);
        frm.chkGrade->click();
        frm.pgEstoque->setCurrentWidget(abas->tsGrade);
        frm.findChild<QPushButton*>("btnNovaGrade")->click();
        editarCelula(abas->gridGrade, 0, 2, "rascunho");
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRODUTO_GRADE").toInt(), 1);
        frm.Cadastro().Linha().Cancelar();
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRODUTO_GRADE").toInt(), 0);
        frm.close();
    }
    TFrmCadProduto::AoMostrarEstoque = nullptr;
}

} // namespace
