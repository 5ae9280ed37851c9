/*
 * Drives the purchase editor at two levels: the line model on its own, then the real windows with
 * simulated keys. An edit goes from a cell to the model, which writes the line, moves the stock
 * and refreshes the totals; the tests check both the displayed text and the database. Whether a
 * purchase was read from XML decides what can be edited. The last test walks from the list through
 * the editor to a finished purchase, with the origin window and the instalment step scripted.
 */
#include "backoffice/compras/LinhasCompra.h"
#include "backoffice/compras/telas/FrmCadCompra.h"
#include "backoffice/compras/telas/FrmCompra.h"
#include "backoffice/compras/telas/FrmOrigemEntrada.h"
#include "common/base/Ambiente.h"
#include "tests/support/compras/CompraTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using comprateste::M;

class EditorCompra : public comprateste::CompraTeste
{
protected:
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 28), QTime(9, 0)))};
    // Looks a column up by field name, so the tests don't depend on column order. The same index
    // serves the model and the grid widget.
    int col(const char* campo) { return TModeloLinhasCompra::ColunaDe(QString::fromLatin1(campo)); }
    // Collects titles of columns that are both visible and editable, so a hidden editable column
    // doesn't show up in the comparison.
    QStringList editaveis(const TModeloLinhasCompra& m)
    {
        QStringList r;
        for (int c = 0; c < TModeloLinhasCompra::Colunas().size(); ++c)
            if (TModeloLinhasCompra::Colunas()[c].visivel && m.Editavel(c)) r << QString::fromUtf8(TModeloLinhasCompra::Colunas()[c].titulo);
        return r;
    }
};

TEST_F(EditorCompra, ImportadaSoPrecoDeVendaManualTudo)
{
    const int manual = novaCompra();
    linha(manual, 1, "2");
    const int importada = novaCompra();
    linha(importada, 1, "2");
    // LEUXML is the one difference between the two purchases, so it alone accounts for the locked
    // cells, totals and header.
    exec("UPDATE COMPRA SET LEUXML = 'S' WHERE ID = ?", {importada});
    dados->Commit();
    TModeloLinhasCompra m(*dados);
    m.Abrir(importada);
    EXPECT_EQ(editaveis(m), QStringList({"Pr.Venda"}));
    EXPECT_FALSE(m.TotaisEditaveis());
    EXPECT_FALSE(m.CabecalhoEditavel());
    // The same model is opened again, so Abrir must replace the restrictions left by the imported
    // purchase.
    m.Abrir(manual);
    EXPECT_EQ(editaveis(m), QStringList({"Código", "Produto", "Qtd.Compra", "Preço", "Total", "Pr.Venda"}));
    EXPECT_TRUE(m.TotaisEditaveis());
    EXPECT_EQ(m.Situacao(), "ALTERANDO");
}

TEST_F(EditorCompra, LinhasMovemEstoqueEGeraEstoqueSoSemLinhas)
{
    TModeloLinhasCompra m(*dados);
    // Id 0 opens a new purchase that exists only in memory, with its entry date taken from the
    // fixed clock. Typing a product into row 0 is what creates the record.
    m.Abrir(0);
    EXPECT_EQ(m.Compra(), 0);
    EXPECT_EQ(m.Situacao(), "NOVO");
    EXPECT_EQ(m.CorSituacao(), 0x0078D7u);
    EXPECT_EQ(m.Cabecalho().value("DTENTRADA").toDate(), QDate(2026, 12, 28));
    EXPECT_TRUE(m.GeraEstoqueHabilitado());
    m.AlterarCelula(0, col("FK_PRODUTO"), "1");
    EXPECT_GT(m.Compra(), 0) << "the purchase is written with its first line";
    EXPECT_FALSE(m.GeraEstoqueHabilitado());
    m.AlterarCelula(0, col("QTD"), "10");
    m.AlterarCelula(0, col("VL_UNITARIO"), "2,5");
    EXPECT_EQ(m.Texto(0, col("VL_ITEM")), "25,00");
    EXPECT_EQ(estoque(1), M("10"));
    // Price and line total drive each other: 10 x 2,5 gives 25,00, and typing a total of 30 sets
    // the price to 30 / 10 = 3,0000.
    m.AlterarCelula(0, col("VL_ITEM"), "30");
    EXPECT_EQ(m.Texto(0, col("VL_UNITARIO")), "3,0000");
    // A quantity that can't be parsed throws, and the stock must still reflect the last good
    // value.
    EXPECT_THROW(m.AlterarCelula(0, col("QTD"), "abc"), std::exception);
    EXPECT_EQ(estoque(1), M("10"));
    // Deleting the line takes its 10 units back out of stock, and with no lines left the stock
    // option becomes available again.
    m.ExcluirLinha(0);
    EXPECT_EQ(m.Quantas(), 0);
    EXPECT_TRUE(m.GeraEstoqueHabilitado());
    EXPECT_EQ(estoque(1), M("0"));
}

TEST_F(EditorCompra, MargemNaLinhaEmTodasESemEscolha)
{
    const int c = novaCompra();
    for (int p : {1, 5, 1}) linha(c, p, "1", "10");
    dados->Commit();
    TModeloLinhasCompra m(*dados);
    m.Abrir(c);
    // The margin is a percentage added to the purchase price: 10 + 30% = 13. With no row selected
    // (-1) the preview shows zeros instead of failing.
    const TPreviaMargem p = m.Previa(0, "30");
    EXPECT_EQ(QStringList({p.Compra, p.Margem, p.Venda}), QStringList({"10,0000", "3,0000", "13,0000"}));
    EXPECT_EQ(m.Previa(-1, "30").Venda, "0,0000");

    // Choosing no scope changes nothing, but the user is told so in a dialog.
    EXPECT_EQ(m.AplicarMargem(TAplicarMargem::Nenhum, 0, "30"), 0);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].titulo, "Margem em lote");
    EXPECT_EQ(moeda("SELECT SUM(PR_VENDA) FROM COMPRA_ITENS WHERE FK_COMPRA = ?", {c}), M("0"));

    // One line out of three gets a price, so the sum is 13 and not 39.
    EXPECT_EQ(m.AplicarMargem(TAplicarMargem::ItemSelecionado, 1, "30"), 1);
    EXPECT_EQ(moeda("SELECT SUM(PR_VENDA) FROM COMPRA_ITENS WHERE FK_COMPRA = ?", {c}), M("13"));
    // The margin starts from the purchase price again, not from the 13 already set: 10 x 1.125 =
    // 11.25, times three is 33.75.
    EXPECT_EQ(m.AplicarMargem(TAplicarMargem::Todos, 0, "12,5"), 3);
    EXPECT_EQ(moeda("SELECT SUM(PR_VENDA) FROM COMPRA_ITENS WHERE FK_COMPRA = ?", {c}), M("33.75"));
    EXPECT_EQ(estoque(1), M("2")) << "a price change moves no stock";

    TModeloLinhasCompra vazia(*dados);
    vazia.Abrir(novaCompra());
    // Cleared so that the count below covers just the message about the empty purchase.
    dialogos->registros.clear();
    EXPECT_EQ(vazia.AplicarMargem(TAplicarMargem::Todos, 0, "30"), 0);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Esta compra não tem itens.");
}

TEST_F(EditorCompra, TelaImportadaEEscNaGrade)
{
    const int c = novaCompra();
    linha(c, 1, "2");
    exec("UPDATE COMPRA SET LEUXML = 'S' WHERE ID = ?", {c});
    dados->Commit();
    // Withholds the product permission, which is why the double click further down ends in
    // "Permissão negada".
    dados->vLiberaProduto = false;
    TfrmCadCompra frm(*dados);
    frm.Abrir(c, TModoEditorCompra::Alterar);
    // A widget in an unshown window reports itself as not visible, so without show() the check on
    // cxProdutos would pass for the wrong reason.
    frm.show();
    EXPECT_FALSE(frm.cxProdutos->isVisible());
    for (QLineEdit* e : frm.edtTotais) EXPECT_TRUE(e->isReadOnly());
    EXPECT_EQ(frm.DBGridEh1->rowCount(), 1) << "no new line on an imported purchase";
    EXPECT_FALSE(frm.DBGridEh1->item(0, col("QTD"))->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(frm.DBGridEh1->item(0, col("PR_VENDA"))->flags() & Qt::ItemIsEditable);
    frm.DBGridEh1DblClick();
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().titulo, "Permissão negada");
    frm.DBGridEh1->setFocus();
    testsupport::Tecla(frm.DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(frm.isVisible()) << "Esc in the grid keeps the window open";
    // The same key closes the window once the focus is outside the grid.
    frm.cxSair->setFocus();
    testsupport::Tecla(frm.cxSair, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(EditorCompra, TotaisDaCompraManualDigitadosNaTela)
{
    const int c = novaCompra();
    linha(c, 1, "10", "2");
    dados->Commit();
    TfrmCadCompra frm(*dados);
    frm.Abrir(c, TModoEditorCompra::Alterar);
    frm.show();
    const QStringList campos = TfrmCadCompra::TotaisCampos();
    for (QLineEdit* e : frm.edtTotais) EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();
    // edtTotais and TotaisCampos run in parallel, so a field's position in one finds its edit box
    // in the other.
    QLineEdit* ipi = frm.edtTotais[campos.indexOf("TOTAL_IPI")];
    ipi->setText("3,00");
    // setText doesn't move the focus, so the exit handler is called by hand. It saves the tax and
    // recalculates the total: 10 x 2 + 3 = 23.
    frm.DBEdit20Exit();
    EXPECT_EQ(moeda("SELECT TOTAL_IPI FROM COMPRA WHERE ID = ?", {c}), M("3"));
    EXPECT_EQ(moeda("SELECT TOTAL FROM COMPRA WHERE ID = ?", {c}), M("23"));
    EXPECT_EQ(frm.lblTotalCompra->text(), "23,00");
    EXPECT_EQ(frm.edtTotais[campos.indexOf("TOTAL")]->text(), "23,00");
}

// F2 → manual → two lines typed → F3 · Finalizar → instalments → the list shows it finished.
TEST_F(EditorCompra, CaminhoManualPelaLista)
{
    exec("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (1, 'MARIA', 'x', 'C', 'S', 'N')");
    // Adds the screen only if it isn't registered yet; the permission row below is selected from
    // it and would not be created without it.
    if (!valor("SELECT 1 FROM TELAS WHERE TELA = 'MnCompra'").isValid())
        exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM TELAS), "
             "'MnCompra', 'Compras', 1, 0, 'S')");
    exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
         "SELECT 1, CODIGO, 'S', 'S', 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnCompra'");
    dados->Commit();
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    // Key 4 in the origin window picks manual entry.
    janelas->Ao<TfrmOrigemEntrada>([](TfrmOrigemEntrada& d) {
        testsupport::Tecla(&d, Qt::Key_4);
        return d.result();
    });
    comprateste::ParcelasFixas parcelas;
    // The plan must match the purchase typed below, 10 x 2 + 1 x 15 = 35.
    parcelas.resposta = TPlanoParcelas{{{"123/1", QDate(2027, 1, 27), M("35"), "COMPRA"}}, {}, false, false};
    // Replaces the step that opens the editor, so the test can type into the window while the list
    // waits for the result.
    TfrmCompra::Editor() = [&](QWidget* pai, TDados& d, int id, TModoEditorCompra modo) {
        TfrmCadCompra frm(d, pai);
        frm.Parcelamento = &parcelas;
        frm.Abrir(id, modo);
        frm.show();
        frm.cbEmpresa->setCurrentIndex(frm.cbEmpresa->findData(50));
        frm.CabecalhoExit();
        frm.edtNota->setText("123");
        frm.CabecalhoExit();
        // Fetches the cell anew for each entry and lets pending events run, because an edit can
        // add the row that the next call writes to.
        auto digitar = [&](int l, const char* campo, const char* texto) {
            frm.DBGridEh1->item(l, col(campo))->setText(QString::fromLatin1(texto));
            QCoreApplication::processEvents();
        };
        digitar(0, "FK_PRODUTO", "1");
        digitar(0, "QTD", "10");
        digitar(0, "VL_UNITARIO", "2");
        digitar(1, "FK_PRODUTO", "5");
        // No quantity is typed on this line; the total of 35,00 and the stock of 1 show that it
        // defaults to 1.
        digitar(1, "VL_UNITARIO", "15");
        // Two typed lines plus the blank one kept for the next entry.
        EXPECT_EQ(frm.DBGridEh1->rowCount(), 3);
        EXPECT_FALSE(frm.chkGeraES->isEnabled());
        EXPECT_EQ(frm.lblTotalCompra->text(), "35,00");
        testsupport::Tecla(frm.DBGridEh1, Qt::Key_F3);
        EXPECT_EQ(frm.result(), QDialog::Accepted);
    };
    auto lista = std::make_unique<TfrmCompra>(*dados);
    lista->show();
    testsupport::Tecla(lista->DBGrid1, Qt::Key_F2);
    // The hook is static and captures locals of this test by reference, so it is cleared before
    // the first ASSERT that could return early and leave it dangling.
    TfrmCompra::Editor() = nullptr;
    ASSERT_EQ(lista->Modelo().Quantas(), 1);
    const TLinhaListaCompra& l = lista->Modelo().Linhas()[0];
    EXPECT_EQ(l.Status, "F");
    EXPECT_EQ(l.Razao, "FORNECEDOR LTDA");
    EXPECT_EQ(lista->Modelo().Rodape(), "TOTAL DE COMPRAS | 35,00");
    // Finalising asks for the instalments exactly once.
    EXPECT_EQ(parcelas.chamadas, 1);
    EXPECT_EQ(moeda("SELECT SUM(VALOR) FROM CPAGAR WHERE FK_COMPRA = ?", {l.Id}), M("35"));
    EXPECT_EQ(estoque(1), M("10"));
    EXPECT_EQ(estoque(5), M("1"));
}

} // namespace
