/*
 * Opens the person screens the way the rest of the back office does: from the main window's menu
 * and by registered name. The fixture reconnects to the test database, fills it with the
 * demonstration shop, sets the logged-in user on the connection and registers the screens. The
 * tests then check the tabs, the buttons that the user's rights allow, and the parameters that
 * reach the form.
 */
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/pessoas/telas/FrmCadPessoa.h"
#include "backoffice/pessoas/telas/FrmPessoas.h"
#include "backoffice/pessoas/telas/RegistroPessoas.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "common/ui/TelaRegistrada.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "common/base/Ambiente.h"
#include "common/ui/InstanciaUnica.h"
#include "shell/Demonstracao.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The back office's main window over the demonstration shop.
class MenuPessoas : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    // The global connection found on entry, to be put back in TearDown.
    TDados* anterior = nullptr;
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // Copied out before the reset, because the old connection owns its configuration and the
        // new one must open the same database.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        anterior = Dados;
        // The global must point to the new connection before the menu and the registered screens
        // are used.
        Dados = dados.get();
        // Stands in for a login: user 1 of company 1, with supervisor rights. AbreEmpresa comes
        // after the company number is set.
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        pessoas::RegistrarTelas(true);
    }
    void TearDown() override
    {
        // The registry is shared by the whole process, so the names are removed to keep them from
        // later tests.
        for (const char* c : {"TfrmPessoas", "TfrmCadPessoa"}) TRegistroTelas::Remover(QString::fromLatin1(c));
        Dados = anterior;
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
    // Counts the tabs that hold the person list. A page may have no form, hence the null check
    // before the name is read.
    int abas(TfrmPrincipal& j)
    {
        int n = 0;
        for (int p = 0; p < j.TDI()->PageControl()->count(); ++p)
            if (QWidget* f = j.TDI()->Formulario(p); f && f->objectName() == "frmPessoas") ++n;
        return n;
    }
};

TEST_F(MenuPessoas, ContatosOpensOneTabAndTheRightsHideNewAndAlter)
{
    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnContatos"));
    ASSERT_TRUE(a);
    a->trigger();
    // The second click must go to the tab that is already open, which is why one tab is expected
    // below.
    a->trigger();
    ASSERT_TRUE(janela.TDI());
    EXPECT_EQ(abas(janela), 1);
    // The menu item is "MnContatos", but the rights are kept under "MnPessoas", and that is the
    // name the connection must carry.
    EXPECT_EQ(dados->aMenu, "MnPessoas");
    auto* tela = janela.findChild<pessoas::TfrmPessoas*>();
    ASSERT_TRUE(tela);
    EXPECT_FALSE(tela->Tela().btnNovo->isHidden());
    EXPECT_FALSE(tela->Tela().btnAlterar->isHidden());

    // A user without the rights of "MnPessoas": F2 and F3 are hidden.
    dados->Executa("UPDATE PEMISSOES SET INCLUIR = 'N', EDITAR = 'N' WHERE FKUSUARIO = 1 AND FKTELA IN "
                   "(SELECT CODIGO FROM TELAS WHERE GRUPO = 'frmPessoas')");
    dados->Commit();
    // Built after the rights were changed, because the test relies on a new form reading them
    // afresh.
    pessoas::TfrmPessoas semDireitos(*dados);
    EXPECT_TRUE(semDireitos.Tela().btnNovo->isHidden());
    EXPECT_TRUE(semDireitos.Tela().btnAlterar->isHidden());
}

TEST_F(MenuPessoas, OtherScreensOpenTheFormByItsRegisteredName)
{
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    QString titulo;
    bool fornecedor = false;
    // Runs in place of the dialog's modal loop. It changes the row and then returns Rejected, so
    // the test can show that closing without saving leaves nothing in the table.
    janelas->Ao<pessoas::TfrmCadPessoa>([&](pessoas::TfrmCadPessoa& f) {
        f.show();
        titulo = f.windowTitle();
        fornecedor = f.Cadastro().Pessoa().Marcado("FORN");
        f.Cadastro().Pessoa().Define("RAZAO", "DO PRODUTO");
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(AbrirTelaRegistrada("TfrmCadPessoa", "Cadastro de Fornecedor",
                                    {{"produto", 7}, {"fornecedor", true}}, nullptr));
    // The caller passed "Cadastro de Fornecedor", yet the form keeps its own title. The
    // "fornecedor" parameter does take effect, as the FORN mark shows.
    EXPECT_EQ(titulo, "Cadastro de Pessoas");
    EXPECT_TRUE(fornecedor);
    EXPECT_FALSE(dados->Valor("SELECT FIRST 1 1 FROM PESSOA WHERE RAZAO = 'DO PRODUTO'").isValid());
}

} // namespace
