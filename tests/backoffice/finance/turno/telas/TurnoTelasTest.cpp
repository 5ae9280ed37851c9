// The register's windows: the opening dialog (list, keys, a register lost to another terminal),
// the callers that open it by class name ("PVENDA", "OS"), the supply and withdrawal dialog, and the
// sale screen's F2, F9 and F10.
#include "backoffice/finance/turno/telas/FrmTurnoCaixa.h"
#include "common/ui/RegistroTelas.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/caixa/telas/FrmResumoCaixa.h"
#include "pos/sale/telas/FrmTarnelo.h"
#include "tests/support/financeiro/LojaTurno.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the register's windows inside the test process and reads the outcome from the widgets,
// the session fields in dados and the database. Tests queue what the user would do before sending
// the key that needs it: a handler per dialog class in janelas, button answers in dialogos, the
// supervisor's decision in acesso. This fixture registers the dialogs by class name and removes
// them afterwards. TelaVenda builds on it with the company data and the sale screen, which it must
// destroy before the database goes.
class TurnoTelas : public financeiroteste::LojaTurnoTelas
{
protected:
    void SetUp() override
    {
        LojaTurnoTelas::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the setup would go on with a half-built shop.
        if (HasFatalFailure()) return;
        RegistrarTurnoCaixa();
    }
    void TearDown() override
    {
        EncerrarAuditoriaTarnelo();
        // The registry is shared by the whole process, so names left in it would reach the next
        // test.
        TRegistroTelas::Remover("TfrmAbreCaixa");
        TRegistroTelas::Remover("TFrmSuprimento_Sangria");
        LojaTurnoTelas::TearDown();
    }
    // The opening dialog as a caller opens it: by class name from the registry, modally.
    int AbrirPeloRegistro()
    {
        QWidget* w = TRegistroTelas::Fabrica("TfrmAbreCaixa")(
            nullptr, TItemMenu{u"", u"", nullptr, nullptr, u"", TModoItem::Modal, nullptr});
        // The factory got no parent, so the dialog is owned here. A widget that is not a QDialog
        // gives -1, which is neither Accepted (1) nor Rejected (0), so a caller's comparison fails
        // instead of passing by chance.
        std::unique_ptr<QDialog> d(qobject_cast<QDialog*>(w));
        return d ? ServicoJanelas::Atual().Exibir(*d) : -1;
    }
    // Answers the opening dialog: shown, register `conta`, float `valor`, F10.
    void AbrirCom(int conta, const char* valor)
    {
        // The handler runs later, when the dialog is displayed, so it captures by value. `valor`
        // is still a pointer and has to outlive the call, as the string literals passed by the
        // callers do.
        janelas->Ao<TfrmAbreCaixa>([conta, valor](TfrmAbreCaixa& d) {
            d.show();
            d.cbCaixa->setCurrentIndex(d.cbCaixa->findData(conta));
            d.edtValor->setText(QString::fromLatin1(valor));
            Tecla(d.edtValor, Qt::Key_F10);
            // This is what the caller receives as the dialog's answer: 1 if F10 accepted the
            // opening, 0 if the dialog refused it.
            return d.result();
        });
    }
};

TEST_F(TurnoTelas, OpeningDialogListsPreselectsAndOpensWithF10)
{
    TfrmAbreCaixa d(*dados);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), "Abertura do Caixa");
    // The two closed registers are accounts 4 and 5, and CAIXA 01 is account 4.
    ASSERT_EQ(d.cbCaixa->count(), 2);
    EXPECT_EQ(d.cbCaixa->currentText(), "CAIXA 01");
    EXPECT_EQ(d.edtValor->text(), "0,00");
    EXPECT_EQ(d.btnAbrir->text(), "F10 | Abrir");
    // Letters do not enter the amount; digits and the comma do.
    d.edtValor->clear();
    // The keys are sent one at a time because setText would go round the key filter. They carry a
    // text and no key code, so the filter has to judge the character: a, 1, x, 2, comma, 5 and
    // minus leave "12,5".
    for (const char* t : {"a", "1", "x", "2", ",", "5", "-"}) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(t));
        QApplication::sendEvent(d.edtValor, &k);
    }
    EXPECT_EQ(d.edtValor->text(), "12,5");
    // Esc asks; "Não" keeps the dialog open.
    dialogos->respostas << 0;
    Tecla(d.edtValor, Qt::Key_Escape);
    EXPECT_EQ(dialogos->registros.last().texto, "Deseja Sair da Tela?");
    EXPECT_EQ(dialogos->registros.last().titulo, "Confirmação");
    EXPECT_TRUE(d.isVisible());
    // The "12,5" typed above is still in the field, so the opening of register 5 is recorded with
    // a float of 12.50.
    d.cbCaixa->setCurrentIndex(d.cbCaixa->findData(5));
    Tecla(d.cbCaixa, Qt::Key_F10);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(dados->idCaixa, 5);
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT ENTRADA FROM CONTAS_MOVIMENTO")), Dinheiro("12.50"));
}

TEST_F(TurnoTelas, NoRegisterToOpenDisablesAbrirAndSaysWhy)
{
    // Every account of type S becomes open under another user, which leaves the dialog nothing to
    // list.
    dados->Executa("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 9 WHERE TIPO = 'S'");
    dados->Commit();
    TfrmAbreCaixa d(*dados);
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(d.btnAbrir->isEnabled());
    EXPECT_EQ(d.cbCaixa->currentIndex(), -1);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Nenhum caixa disponivel para abertura!\r\n"
                                                "Todos os caixas (Contas tipo Subcaixa) estao abertos ou inativos.");
    // The key is tried as well as the button, because a shortcut could still run the opening while
    // the button is disabled. No movement may appear.
    Tecla(d.cbCaixa, Qt::Key_F10);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO"), 0);
}

TEST_F(TurnoTelas, ARegisterOpenedElsewhereLeavesTheListRefreshedAndNothingChosen)
{
    TfrmAbreCaixa d(*dados);
    d.show();
    QApplication::processEvents();
    // Register 4 was free when the list was filled and is the one preselected. The rest of the
    // test depends on that.
    ASSERT_EQ(d.CaixaEscolhido(), 4);
    {
        // A second connection takes the register while the dialog still shows it as free. Without
        // the commit the dialog's connection would not see the change.
        std::unique_ptr<TDados> outro = OutraConexao();
        outro->Executa("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 9 WHERE CODIGO = 4");
        outro->Commit();
    }
    Tecla(d.cbCaixa, Qt::Key_F10);
    // The refusal has to come from the database at the moment of opening, since the list on screen
    // is out of date by then.
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Este caixa NAO esta mais disponivel"));
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(d.cbCaixa->count(), 1);
    // Register 5 is left in the list but not selected, so a second F10 cannot open a register the
    // operator did not choose. CaixaEscolhido() answers 0 for no choice.
    EXPECT_EQ(d.cbCaixa->currentIndex(), -1);
    EXPECT_EQ(d.CaixaEscolhido(), 0);
    // One register can still be picked, so the button stays usable, unlike the case where the list
    // is empty from the start.
    EXPECT_TRUE(d.btnAbrir->isEnabled());
}

// The back-office sale ("PVENDA") and the service-order receipt ("OS") open the same dialog by
// class name and then find the operator's register open.
TEST_F(TurnoTelas, BackOfficeSaleAndServiceOrderCallersFindTheRegisterOpen)
{
    // Each case has its own register and user, because the first round leaves account 4 open under
    // user 7.
    struct Caso
    {
        const char* tela;
        int conta;
        int usuario;
    };
    for (const Caso& c : {Caso{"PVENDA", 4, 7}, Caso{"OS", 5, 8}}) {
        SCOPED_TRACE(c.tela);
        dados->idUsuario = c.usuario;
        // The session fields are cleared so that values from the previous round cannot satisfy the
        // checks below.
        dados->idCaixa = 0;
        dados->Lote = 0;
        dados->tela = QString::fromLatin1(c.tela);
        // The operator must start without an open register, or finding one afterwards would prove
        // nothing.
        ASSERT_FALSE(TAberturaCaixa::CaixaDoOperador(*dados));
        AbrirCom(c.conta, "20,00");
        EXPECT_EQ(AbrirPeloRegistro(), int(QDialog::Accepted));
        const std::optional<TCaixaAberto> aberto = TAberturaCaixa::CaixaDoOperador(*dados);
        ASSERT_TRUE(aberto);
        EXPECT_EQ(aberto->conta, c.conta);
        EXPECT_EQ(dados->idCaixa, c.conta);
        EXPECT_EQ(dados->Lote, aberto->lote);
        EXPECT_GT(dados->Lote, 0);
        // The opening is also posted in CAIXA, exactly once for each user.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE DOC = 'ABRE' AND ID_USUARIO = ?", {c.usuario}), 1);
        // Opening the register must not replace the caller's name in the session.
        EXPECT_EQ(dados->tela, QString::fromLatin1(c.tela));
    }
}

TEST_F(TurnoTelas, SupplyAndWithdrawalDialogFollowsItsKind)
{
    TurnoAberto(4, 40, "100.00");
    // A supervisor needs no approval from anybody else, so F10 can be followed straight to the
    // saved movement.
    dados->eSupervisor = true;
    for (const char* tipo : {"1", "2"}) {
        SCOPED_TRACE(tipo);
        // Kind "1" is the withdrawal and "2" is the supply.
        const bool sangria = tipo[0] == '1';
        TFrmSuprimento_Sangria d(*dados);
        // The kind is set by property name before show(), since the title, the visible fields and
        // the default text checked next all depend on it.
        d.setProperty("vTipo", QString::fromLatin1(tipo));
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), sangria ? "SANGRIA" : "SUPRIMENTO");
        EXPECT_EQ(d.cbDestino->isVisible(), sangria);
        EXPECT_EQ(d.edtHistorico->text(), sangria ? "" : "SUPRIMENTO DE CAIXA");
        EXPECT_TRUE(d.edtValor->styleSheet().contains(sangria ? "red" : "green"));
        EXPECT_EQ(d.btnGravar->text(), "F10 | Gravar");
        EXPECT_EQ(d.cbPlano->currentIndex(), -1);
        // F10 with no chart entry: refused, the dialog stays.
        dialogos->registros.clear();
        // Typed in lower case on purpose: the stored text is expected as "COFRE".
        if (sangria) d.edtHistorico->setText("cofre");
        Tecla(d.edtHistorico, Qt::Key_F10);
        EXPECT_EQ(dialogos->registros.last().texto, "Selecione Tipo de Conta!");
        // Each kind has its own chart entry, 31 for the withdrawal and 32 for the supply.
        d.cbPlano->setCurrentIndex(d.cbPlano->findData(sangria ? 31 : 32));
        d.edtValor->setText("30,00");
        if (sangria) d.cbDestino->setCurrentIndex(1);
        dialogos->respostas << 0; // no slip
        Tecla(d.edtValor, Qt::Key_F10);
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        // Movimento() is read after the dialog was accepted. Its two codes lead to the rows
        // written in CONTAS_MOVIMENTO and CAIXA.
        const int codigo = d.Movimento()->codigoMovimento;
        EXPECT_EQ(dados->Valor("SELECT HISTORICO FROM CONTAS_MOVIMENTO WHERE CODIGO = ?", {codigo}).toString(),
                  sangria ? "COFRE" : "SUPRIMENTO DE CAIXA");
        // For both kinds the CAIXA row that the dialog reports carries the 30.00 in SAIDA.
        EXPECT_EQ(Currency::fromVariant(
                      dados->Valor("SELECT SAIDA FROM CAIXA WHERE CODIGO = ?", {d.Movimento()->codigoCaixa})),
                  Dinheiro("30.00"));
    }
}

// --- The sale screen ----------------------------------------------------------------------------

class TelaVenda : public TurnoTelas
{
protected:
    void SetUp() override
    {
        TurnoTelas::SetUp();
        if (HasFatalFailure()) return;
        // The flags start at "N", so supervisor approval is off until a test turns EXCLUI_TARNELO
        // on.
        dados->Executa("UPDATE EMPRESA SET CAIXA_RAPIDO = 'N', EXCLUI_TARNELO = 'N', DESCONTO_ITEM_TARNELO = 'N' "
                       "WHERE CODIGO = 1");
        dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 0)");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        dados->Commit();
        // Comes after the updates so that the session's company data is loaded with them.
        dados->AbreEmpresa();
        InstalarAuditoriaTarnelo();
    }
    void TearDown() override
    {
        // The screen was built on *dados, so it has to be destroyed before the base class takes
        // the database down.
        tela.reset();
        TurnoTelas::TearDown();
    }
    TFrmTarnelo& Abrir()
    {
        tela = std::make_unique<TFrmTarnelo>(*dados);
        tela->show();
        // Activating the window and processing events lets the screen take the focus, which
        // Chave() uses to choose its target.
        tela->activateWindow();
        QApplication::processEvents();
        return *tela;
    }
    void Chave(int tecla)
    {
        // Keys go to the widget that has the focus, as they would from a keyboard, and to the
        // screen itself when nothing has it.
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : tela.get();
        Tecla(alvo, tecla);
    }
    std::unique_ptr<TFrmTarnelo> tela;
};

TEST_F(TelaVenda, F2OpensTheRegisterAndF10ThenOpensTheSupply)
{
    DefineEmpresa("EXIBE_RESUMO_CAIXA", "S"); // F8 shown
    TFrmTarnelo& t = Abrir();
    EXPECT_EQ(t.lbl_StatusCaixa->text(), "CAIXA FECHADO");
    EXPECT_FALSE(t.BtnSuprimento->isVisibleTo(t.pnFuncoes));
    // F10 with the register closed does nothing.
    Chave(Qt::Key_F10);
    EXPECT_TRUE(janelas->exibidas.isEmpty());

    // Queued before F2, because the dialog opens and is answered while that key is being handled.
    AbrirCom(4, "50,00");
    Chave(Qt::Key_F2);
    EXPECT_EQ(janelas->exibidas, QStringList{"TfrmAbreCaixa"});
    EXPECT_EQ(dados->tela, "Tarnelo");
    EXPECT_EQ(t.lbl_StatusCaixa->text(), "CAIXA ABERTO");
    // The same key and button now close the register, so the caption and the Tag have to change
    // together.
    EXPECT_EQ(t.btnCaixa->text(), "F2 | Fechar Caixa             ");
    EXPECT_EQ(t.btnCaixa->property("Tag").toInt(), 2);
    EXPECT_EQ(t.StatusBar1[0]->text(), "Conta:CAIXA 01");
    EXPECT_EQ(dados->vConta, "CAIXA 01");
    EXPECT_TRUE(t.PanelTarnelo->isEnabled());
    EXPECT_EQ(t.focusWidget(), t.EdtProdutoP);
    // With the register open the screen goes straight on to a sale, with the cursor in the product
    // field.
    EXPECT_GT(t.Venda().vendaAtual, 0);

    // Starts empty so that a handler that never ran fails the comparison. The same handler then
    // answers F9 too.
    std::optional<QString> tipo;
    janelas->Ao<TFrmSuprimento_Sangria>([&tipo](TFrmSuprimento_Sangria& d) {
        tipo = d.vTipo;
        return int(QDialog::Rejected);
    });
    Chave(Qt::Key_F10);
    EXPECT_EQ(janelas->exibidas.last(), "TFrmSuprimento_Sangria");
    EXPECT_EQ(tipo, QString("2"));
    Chave(Qt::Key_F9);
    EXPECT_EQ(tipo, QString("1"));
    // EXCLUI_TARNELO is "N" here, so neither key asks for the supervisor.
    EXPECT_EQ(acesso->autorizacoes, 0);
    // Open: F2 asks first; "Não" closes nothing.
    const int vistas = int(janelas->exibidas.size());
    dialogos->respostas << 0;
    Chave(Qt::Key_F2);
    EXPECT_EQ(dialogos->registros.last().texto, "Tem certeza de que deseja Fechar Caixa?");
    EXPECT_EQ(janelas->exibidas.size(), vistas);
    // "Sim" opens the summary in closing mode; left without finishing, the register stays open.
    caixa::TfrmResumoCaixa::Registrar();
    std::optional<int> tag;
    janelas->Ao<caixa::TfrmResumoCaixa>([&tag](caixa::TfrmResumoCaixa& d) {
        // Packs two values into one number: Tag 1 with VwResumo off gives 10, the closing mode,
        // and Tag 1 with VwResumo on gives 11, the view that F8 opens.
        tag = d.Tag * 10 + (d.VwResumo ? 1 : 0);
        return int(QDialog::Rejected);
    });
    Chave(Qt::Key_F2);
    EXPECT_EQ(janelas->exibidas.last(), "caixa::TfrmResumoCaixa");
    EXPECT_EQ(tag, 10);
    EXPECT_EQ(t.lbl_StatusCaixa->text(), "CAIXA ABERTO");
    // F8: the same summary, view only.
    Chave(Qt::Key_F8);
    EXPECT_EQ(tag, 11);
}

TEST_F(TelaVenda, SupplyAndWithdrawalAskTheSupervisorWhenTheCompanySaysSo)
{
    // The register is opened before the screen exists, so the screen has to find it open when it
    // starts.
    TurnoAberto(4, 40, "100.00");
    DefineEmpresa("EXCLUI_TARNELO", "S");
    TFrmTarnelo& t = Abrir();
    ASSERT_EQ(t.lbl_StatusCaixa->text(), "CAIXA ABERTO");
    // With approval refused, two keys make two requests and no window opens.
    acesso->autorizar = false;
    Chave(Qt::Key_F9);
    Chave(Qt::Key_F10);
    EXPECT_EQ(acesso->autorizacoes, 2);
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    acesso->autorizar = true;
    Chave(Qt::Key_F10);
    EXPECT_EQ(janelas->exibidas, QStringList{"TFrmSuprimento_Sangria"});
    // A supervisor at the register is not asked.
    dados->eSupervisor = true;
    Chave(Qt::Key_F9);
    // The count stays at 3, two refused and one granted, while the number of windows shown goes
    // from 1 to 2.
    EXPECT_EQ(acesso->autorizacoes, 3);
    EXPECT_EQ(janelas->exibidas.size(), 2);
}

} // namespace
