/*
 * Drives the instalment form through its public widgets, key presses and slots, and checks the
 * grid, the totals and the dialog result. Each test builds an order with Pedido, hands it to
 * Preparar or Parcelar and then acts as the user would. Two preparations are covered: instalments
 * read from the duplicates in the order's XML, and instalments generated from a count and an
 * interval. The fixed clock makes the generated due dates predictable, and the scripted dialogs
 * stand in for the user's answers.
 */
#include "backoffice/compras/telas/FrmCPParcela.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/Teclas.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Dereferences the parse result unchecked, so callers must pass text that Currency::parse accepts;
// the literals here are plain digits.
Currency M(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

class TelaParcelas : public testsupport::BancoTeste
{
protected:
    // Generated due dates count from this day, so changing it shifts the dates expected below.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 11, 10), QTime(9, 0)))};

    // Purchase 7 and note 123 differ on purpose in value: rows from duplicates are labelled 123/n,
    // generated rows 7/n.
    static TPedidoParcelas Pedido(const QString& xml = {})
    {
        TPedidoParcelas p;
        p.Compra = 7;
        p.Fornecedor = 50;
        p.NotaFiscal = "123";
        p.Total = M("100");
        p.Xml = xml;
        return p;
    }
    static QStringList Coluna(QTableWidget* g, int c)
    {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, c)->text();
        return r;
    }
};

TEST_F(TelaParcelas, DuplicatasOferecidasAoAbrirEConcluidasComF5)
{
    TfrmCPParcela frm;
    frm.Preparar(Pedido("<cobr><dup><nDup>001</nDup><dVenc>2026-12-01</dVenc><vDup>60.00</vDup></dup>"
                        "<dup><nDup>002</nDup><dVenc>2027-01-01</dVenc><vDup>40.00</vDup></dup></cobr>"));
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "Contas à Pagar - Parcelas");
    EXPECT_EQ(frm.edtSubTotal->text(), "100,00");
    // The scripted answer must be in place before WMPrepararParcelas, which asks whether to use
    // the duplicates.
    dialogos->respostas = {1};
    frm.WMPrepararParcelas();
    EXPECT_EQ(Coluna(frm.grdParcelas, 0), QStringList({"123/1", "123/2"}));
    EXPECT_EQ(Coluna(frm.grdParcelas, 1), QStringList({"01/12/2026", "01/01/2027"}));
    EXPECT_EQ(frm.lblTotalParcelas->text(), "TOTAL DAS PARCELAS: R$ 100,00");
    testsupport::Tecla(frm.grdParcelas, Qt::Key_F5);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_TRUE(frm.Parcelas()->Plano().LeuDuplicata);
}

TEST_F(TelaParcelas, GerarExcluirEntradaECancelar)
{
    TfrmCPParcela frm;
    frm.Preparar(Pedido());
    frm.show();
    frm.WMPrepararParcelas(); // no duplicates: nothing asked
    EXPECT_TRUE(dialogos->registros.isEmpty());
    frm.edtParcelas->setText("3");
    frm.edtIntervalo->setText("30");
    testsupport::Tecla(frm.edtParcelas, Qt::Key_F2);
    // 100.00 / 3 leaves one cent over, and the first instalment takes it: 33.34 + 33.33 + 33.33.
    EXPECT_EQ(Coluna(frm.grdParcelas, 2), QStringList({"33,34", "33,33", "33,33"}));
    // Steps of 30 days from 10/11/2026, not calendar months, hence 09/01 and 08/02.
    EXPECT_EQ(Coluna(frm.grdParcelas, 1), QStringList({"10/12/2026", "09/01/2027", "08/02/2027"}));

    frm.grdParcelas->setCurrentCell(1, 0);
    testsupport::Tecla(frm.grdParcelas, Qt::Key_F3);
    // The remaining rows keep their numbers after a deletion; 7/3 does not become 7/2.
    EXPECT_EQ(Coluna(frm.grdParcelas, 0), QStringList({"7/1", "7/3"}));
    testsupport::Tecla(frm.grdParcelas, Qt::Key_F5); // 66.67 against 100.00: refused
    EXPECT_EQ(dialogos->registros.last().titulo, "Parcelas da compra");
    EXPECT_NE(frm.result(), QDialog::Accepted);

    // Row 1 is now 7/3, and 33.34 + 66.66 brings the sum back to 100.00.
    frm.grdParcelas->item(1, 2)->setText("66,66"); // typed in the grid
    EXPECT_EQ(frm.lblTotalParcelas->text(), "TOTAL DAS PARCELAS: R$ 100,00");

    frm.edtEntrada->setText("20,00");
    // The exit handler is called directly because no focus change happens here; it takes the down
    // payment off the total, 100 - 20 = 80.
    frm.edtEntradaExit();
    EXPECT_EQ(frm.edtTotal->text(), "80,00");
    testsupport::Tecla(frm.grdParcelas, Qt::Key_F4);
    EXPECT_EQ(frm.result(), QDialog::Rejected);
}

TEST_F(TelaParcelas, ParcelarDevolveOPlanoConcluido)
{
    TfrmCPParcela frm;
    // Parcelar does not return until the dialog closes, so the clicks are queued first and run
    // inside its event loop.
    QTimer::singleShot(0, &frm, [&frm] {
        frm.edtParcelas->setText("2");
        frm.edtIntervalo->setText("15");
        frm.btnGerarClick();
        frm.btnConcluirClick();
    });
    const auto plano = frm.Parcelar(Pedido());
    ASSERT_TRUE(plano.has_value());
    ASSERT_EQ(plano->Parcelas.size(), 2);
    EXPECT_EQ(plano->Parcelas[0].Valor, M("50"));
    // The second due date is 2 x 15 days after 10/11/2026.
    EXPECT_EQ(plano->Parcelas[1].Vencimento, QDate(2026, 12, 10));

    TfrmCPParcela cancelada;
    QTimer::singleShot(0, &cancelada, [&cancelada] { cancelada.btnCancelarClick(); });
    EXPECT_FALSE(cancelada.Parcelar(Pedido()).has_value());
}

} // namespace
