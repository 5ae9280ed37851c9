// "NFS-e Emitidas" offscreen: one tab from the menu item and from the home card, the filters and
// the footer, the keys on the selected row and F4 without the right nor a supervisor.
#include "backoffice/nfse/telas/FrmConsNFSe.h"
#include "backoffice/painel/telas/PainelInicio.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/nfse/NFSeBanco.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace testsupport;

namespace {

// Sends the press straight to the widget with sendEvent, which returns after the handler has run,
// so the caller can check its effects on the next line. The event lives on the stack because
// sendEvent takes no ownership. No key release follows.
void tecla(QWidget* w, Qt::Key k)
{
    QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
}

// Adds to the database fixture what a real window needs: the global Dados pointer, scripted
// windows in place of the usual service, and the registered form class.
class TelaNFSe : public NFSeBanco
{
protected:
    void SetUp() override
    {
        NFSeBanco::SetUp();
        Dados = dados.get();
        trocaJanelas.emplace(InstalarJanelas(janelas));
        TfrmConsNFSe::Registrar();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the form class leaves the registry, the window service is
        // swapped back, and Dados is cleared before the base fixture is torn down, so the global
        // does not outlive what it points to.
        TRegistroTelas::Remover(QStringLiteral("TfrmConsNFSe"));
        trocaJanelas.reset();
        Dados = nullptr;
        NFSeBanco::TearDown();
    }
    // Walks every page of the tab control and keeps the forms that cast to TfrmConsNFSe. Tabs of
    // other screens are skipped, so the size of the result is the number of tabs this screen has
    // open.
    static QList<TfrmConsNFSe*> abas(TfrmPrincipal& j)
    {
        QList<TfrmConsNFSe*> r;
        for (int p = 0; p < j.TDI()->PageControl()->count(); ++p)
            if (auto* f = qobject_cast<TfrmConsNFSe*>(j.TDI()->Formulario(p))) r << f;
        return r;
    }
    JanelasRoteiro* janelas = nullptr;
    // Optional so that the swap can begin in SetUp and end at a chosen point of TearDown, not when
    // the fixture object is destroyed.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
};

} // namespace

TEST_F(TelaNFSe, MenuECardAbremUmaAba)
{
    dados->eSupervisor = true;
    TfrmPrincipal janela;
    QAction* item = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnNFSeEmitidas"));
    ASSERT_TRUE(item);
    item->trigger();
    // The second trigger must bring back the tab that the first one opened, hence the single tab
    // expected below.
    item->trigger();
    ASSERT_TRUE(janela.TDI());
    ASSERT_EQ(abas(janela).size(), 1);
    EXPECT_EQ(abas(janela).front()->windowTitle(), "NFS-e Emitidas");
    EXPECT_EQ(dados->aMenu, "MnNFSeEmitidas");

    painel::TPainelInicio* p = painel::TPainelInicio::Instalar(&janela, *dados);
    ASSERT_TRUE(p && p->Card(QStringLiteral("pnl_nfse")));
    QWidget* card = p->Card(QStringLiteral("pnl_nfse"));
    // A release without a press before it is enough for the card. The list of held buttons is
    // empty because the left one has just gone up.
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(5, 5), card->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(card, &solta);
    // Still one: the card reaches the same tab as the menu item.
    EXPECT_EQ(abas(janela).size(), 1);
}

TEST_F(TelaNFSe, FiltrosRodapeETeclasNaLinhaSelecionada)
{
    // Record a becomes the authorised note of 1234.50 and b the one in error, so every later check
    // can tell the two rows apart.
    const int a = novoRegistro(1, QStringLiteral("1234.50"));
    const int b = novoRegistro(2, QStringLiteral("80.00"));
    dados->Executa("UPDATE NFSE_MASTER SET SITUACAO = '2', NUMERO_NFSE = '901' WHERE CODIGO = ?", {a});
    dados->Executa("UPDATE NFSE_MASTER SET SITUACAO = '4', MOTIVO = 'E0160 - IM' WHERE CODIGO = ?", {b});
    dados->Commit();
    dados->eSupervisor = false;
    TfrmConsNFSe f(*dados, *dm);
    // Stands in for the supervisor prompt and refuses at once.
    f.Lista().AutorizarSupervisor = [] { return false; };
    f.show();
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(f.maskIni->text(), QDate(hoje.year(), hoje.month(), 1).toString("dd/MM/yyyy"));
    EXPECT_EQ(f.maskFim->text(), hoje.toString("dd/MM/yyyy"));
    ASSERT_EQ(f.gridNFSe->rowCount(), 2);
    // The record created last comes first: row 0 is b, in error, and row 1 is a.
    EXPECT_EQ(f.gridNFSe->item(0, 1)->text(), "2");
    EXPECT_EQ(f.gridNFSe->item(0, 3)->text(), "ERRO");
    EXPECT_EQ(f.gridNFSe->item(1, 3)->text(), "AUTORIZADA");
    EXPECT_EQ(f.gridNFSe->item(1, 7)->text(), "R$ 1.234,50");
    EXPECT_EQ(f.lblResumo->text(), QString::fromUtf8("2 NFS-e no período"));
    EXPECT_TRUE(f.lblTotal->isVisible());
    // The 80.00 of the row in error is listed but not added, so the total is that of the
    // authorised note alone.
    EXPECT_EQ(f.lblTotal->text(), "R$ 1.234,50");
    EXPECT_FALSE(f.lblTotalCanc->isVisible());
    EXPECT_EQ(f.cxPdf->toolTip(), "Gerar o DANFSE em PDF da NFS-e selecionada (F9)");

    f.cbSituacao->setCurrentIndex(4);
    f.btnFiltrarClick();
    ASSERT_EQ(f.gridNFSe->rowCount(), 1);
    EXPECT_FALSE(f.lblTotal->isVisible());

    // The key acts on the selected row: the error row refuses the cancellation.
    dialogos->registros.clear();
    tecla(&f, Qt::Key_F4);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.front().texto, "Somente NFS-e AUTORIZADA pode ser cancelada.");
    // The refusal comes from the action itself. The button stays enabled even on a row that cannot
    // be cancelled.
    EXPECT_TRUE(f.cxCancelar->isEnabled());

    // The authorised row, without the delete right and without a supervisor: nothing happens.
    dados->PermissoesBotao = {QVariantMap{{QStringLiteral("EXCLUIR"), QStringLiteral("N")}}};
    f.cbSituacao->setCurrentIndex(2);
    f.btnFiltrarClick();
    ASSERT_EQ(f.CodigoSelecionado(), a);
    dados->PermissoesBotao = {QVariantMap{{QStringLiteral("EXCLUIR"), QStringLiteral("N")}}};
    dialogos->registros.clear();
    tecla(&f, Qt::Key_F4);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_EQ(sefin.contar(SefinLocal::Servico::Evento), 0);
    EXPECT_EQ(coluna(a, "SITUACAO"), "2");

    // A date that is not one keeps the list and says so.
    f.maskIni->setText(QStringLiteral("31/02/2026"));
    dialogos->registros.clear();
    f.btnFiltrarClick();
    ASSERT_EQ(dialogos->registros.size(), 1);
    // The one row is the result of the previous filter: the bad date stopped the search before the
    // grid was touched.
    EXPECT_EQ(f.gridNFSe->rowCount(), 1);
}
