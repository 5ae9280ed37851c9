// The quick return and exchange windows offscreen: keys and grid over the logic, the refusal that
// keeps F10, leaving after edits, and the sale handed to the return form from the history.
#include "LojaDevolucao.h"

#include "backoffice/vendas/telas/FrmCadDevolucao.h"
#include "pos/devolucao/telas/FrmDevolucaoTarnelo.h"
#include "pos/devolucao/telas/FrmTrocaTarnelo.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace devolucaopdv;
using devolucao::TfrmDevolucaoTarnelo;
using devolucao::TfrmTrocaTarnelo;

namespace {

class TelasDevolucao : public LojaDevolucao
{
protected:
    void SetUp() override
    {
        LojaDevolucao::SetUp();
        if (HasFatalFailure()) return;
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelasUi));
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
    }
    void TearDown() override
    {
        trocaAcesso.reset();
        trocaJanelas.reset();
        LojaDevolucao::TearDown();
    }
    void tecla(QWidget* alvo, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(alvo, &e);
    }
    // Types a quantity into row `linha` of the items grid as the cashier would.
    void quantidade(TfrmDevolucaoTarnelo& f, int linha, const QString& qtd)
    {
        f.grdItens->item(linha, TfrmDevolucaoTarnelo::cQtd)->setText(qtd);
    }

    testsupport::JanelasRoteiro* janelasUi = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
};

// A return form as the exchange lookup sees it: what it was asked, in order.
struct FormularioFalso : devolucao::TFormularioDevolucao
{
    QStringList chamadas;
    void DefinirNumeroVenda(const QString& n) override { chamadas << "numero " + n; }
    void ImportarVenda(int v) override { chamadas << QStringLiteral("importar %1").arg(v); }
    void btnImportaClick() override { chamadas << "btnImporta"; }
};

} // namespace

// Enter searches; the grid edits the open return; a refused quantity stays for correction; F10
// with a refusal of the controller keeps the return open and F10 enabled; the next F10 finishes
// and closes the window.
TEST_F(TelasDevolucao, BuscaGradeERecusaMantemF10)
{
    TfrmDevolucaoTarnelo f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Devolução Rápida - Tarnelo"));
    EXPECT_EQ(f.lblVenda->text(), "Nenhuma venda carregada");
    EXPECT_FALSE(f.btnFinalizar->isEnabled());
    EXPECT_FALSE(f.btnIdentificar->isEnabled());
    f.edtBusca->setText("501");
    tecla(f.edtBusca, Qt::Key_Return);
    ASSERT_EQ(f.grdItens->rowCount(), 2);
    EXPECT_TRUE(f.btnFinalizar->isEnabled());
    EXPECT_TRUE(f.chkNFe->isEnabled());
    EXPECT_FALSE(f.chkNFe->isChecked());
    EXPECT_EQ(f.grdItens->item(0, TfrmDevolucaoTarnelo::cSaldo)->text(), "2");
    EXPECT_EQ(f.grdItens->item(0, TfrmDevolucaoTarnelo::cPreco)->text(), "9,00");

    ditos();
    quantidade(f, 0, "2,001");
    EXPECT_EQ(ditos(), QStringList{QString::fromUtf8("Quantidade maior que o saldo devolvível deste item (2).")});
    quantidade(f, 0, "2");
    EXPECT_EQ(f.grdItens->item(0, TfrmDevolucaoTarnelo::cTotal)->text(), "18,00");
    EXPECT_EQ(f.lblTotal->text(), "Total a devolver: R$ 18,00");
    auto* retorno = qobject_cast<QComboBox*>(f.grdItens->cellWidget(0, TfrmDevolucaoTarnelo::cRetorno));
    ASSERT_TRUE(retorno);
    retorno->setCurrentText("AVARIADO");
    EXPECT_EQ(texto("SELECT STATUS_RETORNO FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO_ITEM = 5011"), "AVARIADO");

    {
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>("devolucao.financeiro"));
        dialogos->respostas = {0};
        tecla(f.grdItens, Qt::Key_F10);
    }
    EXPECT_TRUE(f.btnFinalizar->isEnabled());
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE FK_VENDA = 501"), "A");
    EXPECT_EQ(Currency::fromVariant(valor("SELECT ESTOQUE_AVARIADO FROM PRODUTO WHERE CODIGO = 100")), Currency());

    dialogos->respostas = {0, 0, 1};
    f.btnFinalizar->click();
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE FK_VENDA = 501"), "F");
    EXPECT_EQ(Currency::fromVariant(valor("SELECT ESTOQUE_AVARIADO FROM PRODUTO WHERE CODIGO = 100")), C("2"));
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

// The CPF panel lists the customer's sales, Esc goes back to the search box, a double click loads
// one; leaving after typing a quantity asks, and "Sim" leaves no return row behind.
TEST_F(TelasDevolucao, PainelDoCpfESairSemFinalizar)
{
    TfrmDevolucaoTarnelo f(*dados);
    f.show();
    f.edtBusca->setText("529.982.247-25");
    f.btnLocalizarClick();
    ASSERT_TRUE(f.pnCpf->isVisible());
    ASSERT_EQ(f.grdCpf->rowCount(), 4);
    tecla(f.grdCpf, Qt::Key_Escape);
    EXPECT_FALSE(f.pnCpf->isVisible());
    EXPECT_TRUE(f.isVisible());
    f.btnLocalizarClick();
    f.grdCpfDblClick(2); // sale 502 of the walk-in customer
    EXPECT_FALSE(f.pnCpf->isVisible());
    EXPECT_EQ(f.Logica().Venda(), 502);
    EXPECT_TRUE(f.lblVenda->text().endsWith(QString::fromUtf8("[NÃO IDENTIFICADO - F8]")));
    EXPECT_EQ(f.lblVenda->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_FALSE(f.chkNFe->isEnabled());

    quantidade(f, 0, "1");
    dialogos->respostas = {0}; // "Não": stays
    tecla(f.grdItens, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_MASTER WHERE SITUACAO = 'A'"), 1);
    dialogos->respostas = {1}; // "Sim"
    tecla(f.grdItens, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_MASTER"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_DETALHE"), 0);
}

// Cash at a terminal whose register is closed is refused before the supervisor is asked.
TEST_F(TelasDevolucao, DinheiroSemCaixaNadaGrava)
{
    dados->idCaixa = 0;
    dados->Lote = 0;
    TfrmDevolucaoTarnelo f(*dados);
    f.show();
    f.edtBusca->setText("501");
    f.btnLocalizarClick();
    quantidade(f, 1, "1");
    f.rbDestino[1]->setChecked(true);
    const QString antes = fotografia();
    ditos();
    f.btnFinalizarClick();
    EXPECT_EQ(acesso->autorizacoes, 0);
    EXPECT_EQ(fotografia(), antes);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith(QString::fromUtf8("Devolução em DINHEIRO exige o caixa aberto")));
    EXPECT_TRUE(f.btnFinalizar->isEnabled());
}

// "Troca": typing lists the products, the first one's history follows, and Enter on a sale of the
// history hands it to the return form (number, import, its own import) and closes.
TEST_F(TelasDevolucao, TrocaEntregaAVendaAoFormulario)
{
    venda(601, "F", 20, "0", "", {{101, "1", "5.00", "0", "0"}}, QDate(2026, 3, 4));
    FormularioFalso formulario;
    TfrmTrocaTarnelo f(*dados, &formulario);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Troca");
    EXPECT_EQ(f.dtInicio->date(), QDate(2026, 3, 1));
    EXPECT_EQ(f.dtFim->date(), QDate(2026, 3, 10));
    f.EdtProdutoP->setText("FEIJ");
    ASSERT_EQ(f.grdProdutos->rowCount(), 1);
    ASSERT_EQ(f.grdHistorico->rowCount(), 3); // 601, 502, 501
    EXPECT_EQ(f.grdHistorico->item(0, 0)->text(), "601");
    EXPECT_EQ(f.grdHistorico->item(0, 6)->text(), "MARIA DA SILVA");
    // A blank box clears the product list; the history stays.
    f.EdtProdutoP->setText("");
    EXPECT_EQ(f.grdProdutos->rowCount(), 0);
    EXPECT_EQ(f.grdHistorico->rowCount(), 3);
    f.EdtProdutoP->setText("FEIJ");
    f.grdHistorico->setFocus();
    f.grdHistorico->setCurrentCell(1, 0);
    tecla(f.grdHistorico, Qt::Key_Return);
    EXPECT_EQ(formulario.chamadas, (QStringList{"numero 502", "importar 502", "btnImporta"}));
    EXPECT_EQ(f.property("codigo").toInt(), 502);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

// The back office's return form, opened on a new return, gets the sale picked in "Troca" with its
// items to return.
TEST_F(TelasDevolucao, TrocaImportaNoFormularioDeDevolucao)
{
    TfrmCadDevolucao cad(*dados);
    ASSERT_TRUE(cad.Preparar(0, TModoCadDevolucao::Novo));
    TfrmTrocaTarnelo f(*dados, &cad, &cad);
    f.EdtProdutoP->setText("FEIJ");
    ASSERT_EQ(f.grdHistorico->rowCount(), 2); // 502, 501
    f.grdHistorico->setCurrentCell(1, 0);
    tecla(f.grdHistorico, Qt::Key_Return);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(cad.Entrada().Cabecalho().venda, 501);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ?", {cad.Entrada().Codigo()}), 2);
}
