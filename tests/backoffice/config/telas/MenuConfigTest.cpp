/*
 * Runs the access and configuration screens against a demonstration database, from the menu item
 * down to the rows a save leaves. The fixture swaps the global Dados for its own connection, fixes
 * the machine name and signs in a supervisor of company 1; TearDown puts the global back. The
 * tests then replace screen factories, send keys to a form or click its button, and compare both
 * the dialogs and the tables.
 */
#include "backoffice/acesso/telas/FrmAcesso.h"
#include "backoffice/config/telas/FrmBackup.h"
#include "backoffice/config/telas/FrmTerminais.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/RegistroTelas.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTimer>

namespace {

// Refuses the next modal window (the supervisor's) as soon as it opens.
void RecusarProximoModal(int tentativas = 200)
{
    // The timer fires only inside an event loop, so this is called before the code that opens the
    // window, and the window's own modal loop runs it. With 200 retries 5 ms apart it gives up
    // after about one second.
    QTimer::singleShot(5, [tentativas] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            d->reject();
            return;
        }
        if (tentativas > 0) RecusarProximoModal(tentativas - 1);
    });
}

class TelasConfigTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        anterior = Dados;
        Dados = dados.get();
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // Goes before the base TearDown, so that the global does not point at the fixture's
        // database once that is taken down.
        Dados = anterior;
        RedefinirTermino();
        BancoTeste::TearDown();
    }
    // Being a member, it is in place before SetUp fills the database; the terminal queries below
    // look for this same name.
    TServico<TAmbiente>::Troca maquina{TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01"))};
    TDados* anterior = nullptr;
};

// Every item of the access and configuration menus built here opens its own screen.
TEST_F(TelasConfigTeste, ItensDoMenuAbremSuasTelas)
{
    acesso::RegistrarTelas();
    config::RegistrarTelas();
    const QStringList itens{"MnUsuarios",  "MnPermissoes",    "MnAlterarSenha", "MnHistoricodeUsurios",
                            "MnTerminais", "MnConfigFiscais", "MnBackup",       "MnExecuteScript"};
    QStringList abertas;
    for (const QString& nome : itens) {
        const TItemMenu* item = ItemMenu(nome);
        ASSERT_TRUE(item) << nome.toStdString();
        // Fetched before the class is registered again below, so the wrapper can still reach the
        // real factory.
        const TFabricaTela real = TRegistroTelas::Fabrica(item->Classe());
        ASSERT_TRUE(real) << nome.toStdString();
        // The wrapper builds the real screen, notes its object name, destroys it and returns null,
        // which leaves the menu no window to show. A factory that gives null is noted as "nada".
        TRegistroTelas::Registrar(item->Classe(), [real, &abertas](QWidget* p, const TItemMenu& i) -> QWidget* {
            std::unique_ptr<QWidget> w(real(p, i));
            abertas << (w ? w->objectName() : QStringLiteral("nada"));
            return nullptr;
        });
    }
    {
        TfrmPrincipal janela;
        for (const QString& nome : itens) AcaoDoMenu(janela.menuBar(), nome)->trigger();
    }
    EXPECT_EQ(abertas, QStringList({"frmUsuarios", "frmPermissoes", "FrmTrocaSenha", "frmHistorico_usuario",
                                    "frmTerminais", "frmConfig", "frmBackup", "frmScript"}));
    // The wrappers hold a reference to the local list abertas, so they must leave the registry
    // before the test ends.
    for (const char* c : {"TFrmUsuarios", "TfrmPermissoes", "TFrmTrocaSenha", "TfrmHistorico_usuario", "TfrmTerminais",
                          "TfrmConfig", "TfrmBackup", "TfrmScript"})
        TRegistroTelas::Remover(c);
}

TEST_F(TelasConfigTeste, TerminaisF10SemVelocidadeNadaGravaEVersaoSatSoLeitura)
{
    // Stored with a comma, the version must appear in the combo with a point: '0,08' becomes
    // "0.08".
    dados->Executa("UPDATE VENDAS_PARAMETROS SET CFE_VERSAO = '0,08'");
    // The null speed is what makes the first F10 refuse, and series 1 is the value that must
    // survive the refusal.
    dados->Executa("UPDATE VENDAS_TERMINAIS SET VELOCIDADE = NULL, SERIE = '1'");
    dados->Commit();
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    TfrmTerminais f(*dados);
    EXPECT_EQ(f.Terminais().Linha().Texto("NOME"), "CAIXA01");
    EXPECT_EQ(f.cbVersaoSat->currentText(), "0.08");
    EXPECT_FALSE(f.cbVersaoSat->isEnabled());
    for (int i = 0; i < f.cbPorta->count(); ++i) EXPECT_FALSE(f.cbPorta->itemText(i).startsWith("RAW:"));
    EXPECT_TRUE(f.cbPorta->findText("/Dev/ttyS0") >= 0);
    f.findChild<QLineEdit*>("edtSERIE")->setText("9");
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(&f, &f10);
    EXPECT_EQ(dialogos->registros.value(0).texto, "Selecione o campo velocidade de impressão!");
    EXPECT_EQ(dados->Valor("SELECT SERIE FROM VENDAS_TERMINAIS WHERE NOME = 'CAIXA01'").toString(), "1");
    // Closing type "1" hides the half-sheet option and a save clears it.
    f.cbTipoFechamento->setCurrentIndex(1);
    EXPECT_TRUE(f.findChild<QCheckBox*>("chkMEIAFOLHA")->isHidden());
    f.cbVelocidade->setCurrentText("9600");
    // Ticked although hidden, so the N read below can only come from the save clearing it.
    f.findChild<QCheckBox*>("chkMEIAFOLHA")->setChecked(true);
    QApplication::sendEvent(&f, &f10);
    // Reads as series 9, half sheet N, closing type 1. The 9 was typed before the refused save and
    // is still in the field; a null in one of the columns would make the whole text null.
    EXPECT_EQ(dados->Valor("SELECT SERIE || MEIAFOLHA || TIPOFECHAMENTO FROM VENDAS_TERMINAIS WHERE NOME = 'CAIXA01'")
                  .toString(),
              "9N1");
}

TEST_F(TelasConfigTeste, ScriptSemAprovacaoNadaExecuta)
{
    dados->eSupervisor = false;
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    TfrmScript f(*dados);
    f.mmoSql->setPlainText("DELETE FROM FORMA_PAGAMENTO;");
    const int antes = dados->Valor("SELECT COUNT(*) FROM FORMA_PAGAMENTO").toInt();
    // Has to be armed first, because the click does not return while the approval window is open.
    RecusarProximoModal();
    f.btnExecutarClick();
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM FORMA_PAGAMENTO").toInt(), antes);
    EXPECT_FALSE(janelas->exibidas.contains("TfrmBackup"));
    // A supervisor signed in: the backup form is offered, then the script runs.
    dados->eSupervisor = true;
    // Sets the column to itself, so the script really runs but leaves the data as it was.
    f.mmoSql->setPlainText("UPDATE FORMA_PAGAMENTO SET ATALHO = ATALHO;");
    f.btnExecutarClick();
    EXPECT_TRUE(janelas->exibidas.contains("TfrmBackup"));
    EXPECT_EQ(f.lblMensagem->text(), "SQL executado com sucesso!");
}

} // namespace
