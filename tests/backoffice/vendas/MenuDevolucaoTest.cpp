// The return screens from the back office's menu on the demonstration shop: one tab of the list,
// the rights on it, and the reports window shown modally.
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/vendas/telas/FrmDevolucao.h"
#include "backoffice/vendas/telas/FrmRelDevolucao.h"
#include "common/base/Ambiente.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Runs the real main window over a database filled with demonstration data. SetUp replaces the
// inherited connection, points the global Dados at the new one and registers the return screens;
// TearDown undoes the global changes before the base class cleans up.
class MenuDevolucao : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    TDados* anterior = nullptr;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before dados is used.
        if (HasFatalFailure()) return;
        // Copied before the reset below destroys the object it comes from.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        anterior = Dados;
        Dados = dados.get();
        // User and company are set before AbreEmpresa, which takes no argument and opens the
        // current company.
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        RegistrarTelasDevolucao();
    }
    void TearDown() override
    {
        for (const char* c : {"TfrmDevolucao", "TfrmCadDevolucao", "TfrmRelDevolucao", "TfrmCreditoCliente"})
            TRegistroTelas::Remover(QString::fromLatin1(c));
        // Put back before the base TearDown, so that the global does not keep pointing at this
        // test's connection.
        Dados = anterior;
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
    int abas(TfrmPrincipal& j)
    {
        int n = 0;
        // Counts by object name, skipping pages that have no form.
        for (int p = 0; p < j.TDI()->PageControl()->count(); ++p)
            if (QWidget* f = j.TDI()->Formulario(p); f && f->objectName() == "frmDevolucao") ++n;
        return n;
    }
};

TEST_F(MenuDevolucao, UmaAbaEDireitosDoUsuario)
{
    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnDevolucaodeVenda"));
    ASSERT_TRUE(a);
    a->trigger();
    // The second trigger must return to the tab already open instead of adding another.
    a->trigger();
    ASSERT_TRUE(janela.TDI());
    EXPECT_EQ(abas(janela), 1);
    EXPECT_EQ(dados->aMenu, "MnDevolucaodeVenda");
    auto* tela = janela.findChild<TfrmDevolucao*>();
    ASSERT_TRUE(tela);
    // The window is never shown, so isVisible() would be false for every button; isHidden() is
    // true only for a button that was hidden explicitly.
    EXPECT_FALSE(tela->Tela().btnNovo->isHidden());
    EXPECT_FALSE(tela->Tela().btnAlterar->isHidden());

    dados->Executa("UPDATE PEMISSOES SET INCLUIR = 'N', EDITAR = 'N' WHERE FKUSUARIO = 1 AND FKTELA IN "
                   "(SELECT CODIGO FROM TELAS WHERE GRUPO = 'frmDevolucao')");
    dados->Commit();
    // A new screen is built after the rights are taken away and committed, and it must follow them
    // even though eSupervisor is true.
    TfrmDevolucao semDireitos(*dados);
    EXPECT_TRUE(semDireitos.Tela().btnNovo->isHidden());
    EXPECT_TRUE(semDireitos.Tela().btnAlterar->isHidden());
    // F2 without the right opens nothing.
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Keeps the scripted windows installed until the end of the test and sets janelas to their
    // record.
    auto troca = testsupport::InstalarJanelas(janelas);
    // Calls the handler directly, because hiding the button does not stop a shortcut from reaching
    // it.
    semDireitos.bbNovoClick();
    EXPECT_TRUE(janelas->exibidas.isEmpty());
}

TEST_F(MenuDevolucao, RelatoriosAbremModais)
{
    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnRelDevolucao"));
    ASSERT_TRUE(a);
    QString modal;
    // Has to be queued before the trigger, which blocks in the dialog's own event loop. The timer
    // fires inside that loop, notes the class and rejects the dialog; without the reject the
    // trigger would not return.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        }
    });
    a->trigger();
    // An empty text here means that no modal dialog was active when the timer fired.
    EXPECT_EQ(modal, "TfrmRelDevolucao");
    EXPECT_EQ(dados->aMenu, "MnRelDevolucao");
}

} // namespace
