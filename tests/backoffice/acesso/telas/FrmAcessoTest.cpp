/*
 * Drives the user, password and rights forms with key presses and direct calls, then checks their
 * widgets, the recorded dialog texts and the database. The forms take the signed-in user, the
 * company and the opening mode from dados, so each test sets these before it builds the form.
 * Dialogs are recorded in order, which lets a test tell a refused save from the later successful
 * one.
 */
#include "backoffice/acesso/telas/FrmAcesso.h"
#include "backoffice/acesso/telas/FrmUsuarios.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>

namespace {

// sendEvent delivers the key before it returns, so the caller can check the outcome on the next
// line. It does not take ownership, which is why the event can live on the stack.
void tecla(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class TelasAcessoTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("DELETE FROM PEMISSOES");
        dados->Executa("DELETE FROM USUARIOS");
        dados->Commit();
        dados->idEmpresa = 1;
    }
    // Runs after every test because one of them leaves the program asked to close, and that must
    // not reach the next.
    void TearDown() override
    {
        RedefinirTermino();
        BancoTeste::TearDown();
    }
    // Dialog texts in the order shown. Tests read them with value(i), which gives an empty string
    // for a missing entry, so an absent dialog fails the comparison instead of stopping the run.
    QStringList textos() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
};

TEST_F(TelasAcessoTeste, PrimeiroUsoCriaOUsuarioPeloTecladoESaiEncerrando)
{
    // Nobody has signed in yet: the sellers offered are those of the company the data layer opened.
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA) VALUES (4, 'LOJA QUATRO', 'QUATRO')");
    dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (17, 'VENDEDOR DA LOJA', 4)");
    dados->Commit();
    // Company 4 is current only while AbreEmpresa runs. Setting it back to 0 imitates the state
    // before sign-in, so the seller offered can only come from the opened company.
    dados->idEmpresa = 4;
    dados->AbreEmpresa();
    dados->idEmpresa = 0;
    // With "Novo" the form opens straight on the edit page, index 1; with "Principal", used in the
    // next test, it opens on the list, index 0.
    dados->aUsuario = "Novo";
    TFrmUsuarios f(*dados);
    EXPECT_EQ(f.cbVendedor->currentText(), "VENDEDOR DA LOJA");
    ASSERT_EQ(f.pcPrincipal->currentIndex(), 1);
    // The first user has to be an active supervisor, so both boxes are locked.
    EXPECT_TRUE(f.chkSupervisor->isChecked());
    EXPECT_FALSE(f.chkSupervisor->isEnabled());
    EXPECT_FALSE(f.chkAtivo->isEnabled());
    f.edtLogin->setText("dono");
    f.edtSenha->setText("ABC");
    // The confirmation is still empty, which for a new user counts as a missing password. The form
    // keeps its contents, and the second F10 saves.
    tecla(&f, Qt::Key_F10);
    EXPECT_EQ(textos().value(0), "Digite a senha!");
    f.edtConfirma->setText("ABC");
    tecla(&f, Qt::Key_F10);
    EXPECT_EQ(textos().value(1), "Feche o sistema, abra novamente e faça login com o novo usuário!");
    EXPECT_EQ(
        dados->Valor("SELECT LOGIN FROM USUARIOS WHERE CODIGO = 1 AND SUPERVISOR = 'S' AND ATIVO = 'S'").toString(),
        "DONO");
    EXPECT_EQ(dados->Valor("SELECT FK_VENDEDOR FROM USUARIOS WHERE CODIGO = 1").toInt(), 17);
    EXPECT_TRUE(dados->VerificaSenhaUsuario(1, "ABC"));
    EXPECT_EQ(f.pcPrincipal->currentIndex(), 0);
    // Saving alone does not end the program; leaving the form with Esc does.
    EXPECT_FALSE(dados->vFechaPrograma);
    tecla(&f, Qt::Key_Escape);
    EXPECT_TRUE(dados->vFechaPrograma);
}

TEST_F(TelasAcessoTeste, SemDireitosF2EF3NadaFazem)
{
    // ANA has no rights rows, as the fixture emptied them, and is not made a supervisor.
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO) VALUES (1, 'ANA', 'x', 'C', 'N')");
    dados->Commit();
    dados->aUsuario = "Principal";
    dados->idUsuario = 1;
    TFrmUsuarios f(*dados);
    EXPECT_EQ(f.pcPrincipal->currentIndex(), 0);
    // isHidden is used because the form is never shown: isVisible would be false for every button,
    // hidden on purpose or not.
    EXPECT_TRUE(f.btnNovo->isHidden());
    tecla(&f, Qt::Key_F2);
    tecla(&f, Qt::Key_F3);
    EXPECT_EQ(f.pcPrincipal->currentIndex(), 0);
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.DBGrid1->item(0, 1)->text(), "NÃO");
}

TEST_F(TelasAcessoTeste, TrocaDeSenhaRecusaNovaVazia)
{
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (1, 'ANA', ?, 'C')",
                   {TDados::ProtegeSenha("VELHA")});
    dados->Commit();
    dados->idUsuario = 1;
    TFrmTrocaSenha f(*dados);
    f.edtSenhaAtual->setText("VELHA");
    // The current password is right, so the refusal comes from the empty new one. The dialog stays
    // usable for the second attempt.
    tecla(&f, Qt::Key_F10);
    EXPECT_EQ(textos().value(0), "Digite a senha!");
    f.edtNovaSenha->setText("NOVA");
    f.edtConfirmar->setText("NOVA");
    tecla(&f, Qt::Key_F10);
    // A dialog's result starts as Rejected, so Accepted proves that the second F10 closed it with
    // success.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(dados->VerificaSenhaUsuario(1, "NOVA"));
}

TEST_F(TelasAcessoTeste, TituloDaAbaMudaSoAsLinhasDaAba)
{
    // The fixture leaves TELAS filled; other level 0 screens would add tabs and break the count
    // below.
    dados->Executa("DELETE FROM TELAS");
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (1, 'ANA', 'x', 'C')");
    const struct
    {
        int codigo, nivel, pai;
        const char* tela;
    } telas[] = {{1, 0, 0, "MnAcesso"}, {2, 0, 1, "MnEstoque"}, {10, 1, 0, "A"}, {11, 1, 1, "B"}};
    for (const auto& t : telas) {
        dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI) VALUES (?, ?, ?, ?, ?)",
                       {t.codigo, t.tela, t.tela, t.nivel, t.pai});
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, INCLUIR, EDITAR, EXCLUIR, VISIVEL) "
                       "VALUES (1, ?, 'S', 'S', 'S', 'S', 'S')",
                       {t.codigo});
    }
    dados->Commit();
    TfrmPermissoes f(*dados);
    // Two level 0 screens give three tabs, as one tab comes before them. Tab index 2 is therefore
    // Estoque, whose rows have PAI 1: screens 2 and 11.
    ASSERT_EQ(f.tabMenus->count(), 3);
    EXPECT_EQ(f.tabMenus->tabText(2), "Estoque");
    f.tabMenus->setCurrentIndex(2);
    EXPECT_EQ(f.grdDireitos->rowCount(), 2);
    f.TituloClick(acesso::TDireito::Excluir, false);
    // Two rows changed in total and none outside PAI 1, so the change hit exactly the rows of the
    // open tab.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PEMISSOES WHERE EXCLUIR = 'N'").toInt(), 2);
    EXPECT_EQ(dados
                  ->Valor("SELECT COUNT(*) FROM PEMISSOES P JOIN TELAS T ON T.CODIGO = P.FKTELA "
                          "WHERE P.EXCLUIR = 'N' AND T.PAI <> 1")
                  .toInt(),
              0);
    // A click on a right cell toggles it at once.
    f.CelulaClick(0, 1);
    // The right was S, so a single click leaves the box unchecked.
    EXPECT_EQ(f.grdDireitos->item(0, 1)->checkState(), Qt::Unchecked);
}

} // namespace
