/*
 * Drives the status, confirmation, notice, loading and supervisor windows as real widgets. Modal
 * ones block their caller, so each such test first queues an action through QuandoAbrir, then
 * opens the dialog and checks what it left behind. The supervisor tests add a test database with
 * four users and read the outcome from the shared dados object, where the dialog leaves its
 * decision and the approver's code.
 */
#include "common/ui/AvisaCx.h"
#include "common/ui/Confirmacao.h"
#include "common/ui/Dialogo.h"
#include "common/ui/Loading.h"
#include "common/ui/Status.h"
#include "common/ui/Supervisor.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs `acao` on the modal dialog of type T once its exec() has made it the modal window.
template <class T>
void QuandoAbrir(std::function<void(T*)> acao, int tentativas = 200)
{
    // The first try runs as soon as the event loop turns and later ones wait 5 ms, so 200 retries
    // allow about one second for the dialog to appear. The default count doubles as the mark of
    // the first try, so passing another number starts with the delay.
    QTimer::singleShot(tentativas == 200 ? 0 : 5, [acao, tentativas] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dlg && tentativas > 0) {
            QuandoAbrir<T>(acao, tentativas - 1);
            return;
        }
        // Reached without a dialog only when the retries have run out; the ASSERT then leaves the
        // lambda before acao could receive null.
        ASSERT_NE(dlg, nullptr);
        acao(dlg);
    });
}

// ---------------------------------------------------------------------------
TEST(StatusDialogo, MensagemVaziaAnimaAguarde)
{
    TfrmStatus st;
    // An empty message falls back to "Aguarde". A maximum of 0 hides the bar and starts the dot
    // animation, and false makes the call return at once instead of blocking.
    st.ShowStatus("", 0, false);
    EXPECT_TRUE(st.isVisible());
    EXPECT_TRUE(st.ProgressBarStatus->isHidden());
    EXPECT_TRUE(st.tmrLoading->isActive());
    EXPECT_EQ(st.tmrLoading->interval(), 1000);
    QStringList vistos{st.Texto()};
    for (int i = 0; i < 4; ++i) {
        // The timer's slot is called by hand to avoid waiting a second per step. The dots run 0,
        // 1, 2, 3 and then return to 0, so the fifth text equals the first.
        st.tmrLoadingTimer();
        vistos << st.Texto();
    }
    EXPECT_EQ(vistos, (QStringList{"Aguarde", "Aguarde.", "Aguarde..", "Aguarde...", "Aguarde"}));
    st.CloseStatus();
    EXPECT_FALSE(st.isVisible());
    EXPECT_FALSE(st.tmrLoading->isActive());
}

TEST(StatusDialogo, ComProgressoAMensagemEEstatica)
{
    TfrmStatus st;
    // A positive maximum shows the bar and leaves the text still; the trailing space is trimmed.
    st.ShowStatus("Aguarde, Carregando Impressoras ", 10, false);
    EXPECT_EQ(st.Texto(), "Aguarde, Carregando Impressoras");
    EXPECT_FALSE(st.ProgressBarStatus->isHidden());
    EXPECT_EQ(st.ProgressBarStatus->maximum(), 10);
    EXPECT_EQ(st.ProgressBarStatus->value(), 0);
    EXPECT_FALSE(st.tmrLoading->isActive());
    // Even a direct tick adds no dot while the animation is off.
    st.tmrLoadingTimer();
    EXPECT_EQ(st.Texto(), "Aguarde, Carregando Impressoras");
    st.UpdateProgress(4);
    EXPECT_EQ(st.ProgressBarStatus->value(), 4);
    st.CloseStatus();
}

TEST(StatusDialogo, PontosFinaisSaemEVoltamSoNaAnimacao)
{
    TfrmStatus st;
    st.ShowStatus("Gravando...", 5, false);
    EXPECT_EQ(st.Texto(), "Gravando");
    // The animation can be turned on although the bar is in use. Blanks and final dots are
    // stripped first, so the two dots seen below come from the two ticks and not from the message.
    st.UpdateMessage("  Transmitindo nota..  ", true);
    EXPECT_EQ(st.Texto(), "Transmitindo nota");
    st.tmrLoadingTimer();
    st.tmrLoadingTimer();
    EXPECT_EQ(st.Texto(), "Transmitindo nota..");
    // Turning the animation off also sets the dot count back to zero.
    st.UpdateMessage("Concluindo.", false);
    EXPECT_EQ(st.Texto(), "Concluindo");
    EXPECT_EQ(st.Pontos(), 0);
    // a new show starts the dots again
    st.ShowStatus("Outra", 0, false);
    st.tmrLoadingTimer();
    EXPECT_EQ(st.Texto(), "Outra.");
    st.CloseStatus();
}

TEST(StatusDialogo, ProgressoComBarraEscondidaNaoMuda)
{
    TfrmStatus st;
    st.ShowStatus("Aguarde", 0, false);
    // The value is read rather than assumed, because the point is only that a hidden bar ignores
    // updates.
    const int antes = st.ProgressBarStatus->value();
    st.UpdateProgress(7);
    EXPECT_EQ(st.ProgressBarStatus->value(), antes);
    st.CloseStatus();
}

TEST(StatusDialogo, ModalFechaPeloCloseStatus)
{
    TfrmStatus st;
    // The modal ShowStatus below does not return until the form closes, so CloseStatus has to be
    // called from inside its loop.
    QuandoAbrir<TfrmStatus>([](TfrmStatus* d) {
        EXPECT_EQ(d->Texto(), "Processando");
        d->CloseStatus();
    });
    st.ShowStatus("Processando", 0, true);
    EXPECT_FALSE(st.isVisible());
    // CloseStatus ends the modal loop as accepted, not as a cancel.
    EXPECT_EQ(st.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------------------
TEST(ConfirmacaoDialogo, SoConfirmarRespondeSim)
{
    {
        Tform_msg_confirmacao dlg;
        dlg.bResposta = true; // whatever was left before: showing resets it
        QuandoAbrir<Tform_msg_confirmacao>([](Tform_msg_confirmacao* d) {
            // This runs after the dialog is shown, so it sees the reset and not the true set
            // before exec().
            EXPECT_FALSE(d->bResposta);
            d->btn_confirma->click();
        });
        dlg.exec();
        EXPECT_TRUE(dlg.bResposta);
    }
    {
        Tform_msg_confirmacao dlg;
        QuandoAbrir<Tform_msg_confirmacao>([](Tform_msg_confirmacao* d) { d->btn_cancela->click(); });
        dlg.exec();
        EXPECT_FALSE(dlg.bResposta);
    }
    {
        Tform_msg_confirmacao dlg;
        QuandoAbrir<Tform_msg_confirmacao>([](Tform_msg_confirmacao* d) {
            // Escape must leave the answer false, the same as the cancel button.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d, &esc);
        });
        dlg.exec();
        EXPECT_FALSE(dlg.bResposta);
    }
    {
        Tform_msg_confirmacao dlg;
        // Closing the window by other means is also a refusal; only the confirm button may give
        // true.
        QuandoAbrir<Tform_msg_confirmacao>([](Tform_msg_confirmacao* d) { d->close(); });
        dlg.exec();
        EXPECT_FALSE(dlg.bResposta);
    }
}

TEST(AvisoDialogo, GlobalExisteSoEnquantoAJanelaExiste)
{
    // A real window is needed here, so the Qt service is installed explicitly; a scripted one
    // would answer without opening anything.
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoQt>());
    QuandoAbrir<Tfrmavisa_cx>([](Tfrmavisa_cx* d) {
        // The global points at the window while it is open and must be null again once Mostrar
        // returns, or later users would follow a dangling pointer.
        EXPECT_EQ(frmavisa_cx, d);
        EXPECT_EQ(d->lblTitulo->text(), "Caixa");
        EXPECT_EQ(d->lblMensagem->text(), "O caixa foi aberto ontem.");
        d->btnSim->click();
    });
    Tfrmavisa_cx::Mostrar("Caixa", "O caixa foi aberto ontem.");
    EXPECT_EQ(frmavisa_cx, nullptr);
    ServicoDialogo::Instalar(nullptr);
}

TEST(LoadingJanela, MostrarAtualizarFechar)
{
    AtualizarLoading("nada"); // no window: nothing happens
    FecharLoading();
    EXPECT_EQ(LoadingAtual(), nullptr);

    MostrarLoading("Carregando produtos");
    TFrmLoading* w = LoadingAtual();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Mensagem(), "Carregando produtos");
    EXPECT_TRUE(w->FIndicator->Animando());
    // A second call while the window is open reuses it, so one FecharLoading is enough to end
    // both.
    MostrarLoading("De novo");
    EXPECT_EQ(LoadingAtual(), w);
    AtualizarLoading("Quase lá");
    EXPECT_EQ(w->Mensagem(), "Quase lá");
    FecharLoading();
    EXPECT_EQ(LoadingAtual(), nullptr);
}

// ---------------------------------------------------------------------------
class SupervisorDialogo : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Passwords are stored in the form ProtegeSenha gives, which is what lets the dialog
        // accept the plain text typed in the tests.
        auto usuario = [this](int cod, const char* login, const char* senha, const char* sup, const char* ativo) {
            dados->Executa(
                "INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, SUPERVISOR, ATIVO) VALUES (?, ?, ?, 'C', ?, ?)",
                {cod, login, TDados::ProtegeSenha(senha), sup, ativo});
        };
        // ANA and BETO are active supervisors. CAIO is active but no supervisor, and DORA is a
        // supervisor but inactive, so each of those two fails exactly one condition.
        usuario(1, "ANA", "ANA123", "S", "S");
        usuario(2, "BETO", "BETO99", "S", "S");
        usuario(3, "CAIO", "CAIO77", "N", "S");
        usuario(4, "DORA", "DORA55", "S", "N");
        dados->Commit();
    }

    static void Selecionar(TFrmSupervisor& d, const QString& login)
    {
        // An unknown login makes findText return -1, which clears the selection instead of
        // choosing someone else.
        d.cbUsuario->setCurrentIndex(d.cbUsuario->findText(login));
    }

    QStringList Mensagens() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
};

TEST_F(SupervisorDialogo, ListaSoSupervisoresAtivosEZeraADecisao)
{
    // Leftovers of an earlier approval are planted so the test can show that constructing the
    // dialog already clears them.
    dados->vAutorizar = true;
    dados->idSupervisorAutorizou = 9;
    TFrmSupervisor d(*dados);
    EXPECT_FALSE(dados->vAutorizar);
    EXPECT_EQ(dados->idSupervisorAutorizou, 0);
    EXPECT_EQ(d.windowTitle(), "Supervisor");
    QStringList logins;
    for (int i = 0; i < d.cbUsuario->count(); ++i) logins << d.cbUsuario->itemText(i);
    EXPECT_EQ(logins, (QStringList{"ANA", "BETO"}));
    EXPECT_EQ(d.Edit2->maxLength(), 10);
    EXPECT_EQ(d.Edit2->echoMode(), QLineEdit::Password);
}

TEST_F(SupervisorDialogo, SemUsuarioSelecionadoPedeSelecao)
{
    TFrmSupervisor d(*dados);
    d.Edit2->setText("ANA123");
    // The slot is called without showing the form. No user is selected at the start, so the right
    // password alone is not enough.
    d.BitBtn1Click();
    EXPECT_EQ(Mensagens(), QStringList{"Selecione Usuário"});
    EXPECT_FALSE(dados->vAutorizar);
}

TEST_F(SupervisorDialogo, RecusaSenhaDeOutroSupervisorEDeNaoSupervisor)
{
    TFrmSupervisor d(*dados);
    Selecionar(d, "ANA");
    d.Edit2->setText("BETO99"); // BETO's password, ANA selected
    d.BitBtn1Click();
    EXPECT_FALSE(dados->vAutorizar);
    EXPECT_EQ(dados->idSupervisorAutorizou, 0);
    EXPECT_FALSE(d.Aprovado());

    // Someone not a supervisor (or inactive) is refused even with the right password.
    d.cbUsuario->addItem("CAIO", 3);
    Selecionar(d, "CAIO");
    d.Edit2->setText("CAIO77");
    d.BitBtn1Click();
    // The dialog's own list leaves DORA out, so the entry is added by hand with her code 4. The
    // check must therefore look at the user's flags again and not rely on the list.
    d.cbUsuario->addItem("DORA", 4);
    Selecionar(d, "DORA");
    d.Edit2->setText("DORA55");
    d.BitBtn1Click();
    EXPECT_FALSE(dados->vAutorizar);
    EXPECT_EQ(dados->idSupervisorAutorizou, 0);
    // A wrong password, a user who is no supervisor and an inactive one all get the same message.
    EXPECT_EQ(Mensagens(), (QStringList{"Senha inválida!", "Senha inválida!", "Senha inválida!"}));
}

TEST_F(SupervisorDialogo, SenhaCertaAprovaENomeiaOSupervisor)
{
    bool resposta = false;
    QuandoAbrir<TFrmSupervisor>([](TFrmSupervisor* d) {
        d->cbUsuario->setCurrentIndex(d->cbUsuario->findText("BETO"));
        d->Edit2->setFocus();
        // typed in lower case, the field delivers upper case
        d->Edit2->clear();
        // Sent as key events because the change to upper case is tested on typing; the stored
        // password is "BETO99", so "beto99" would otherwise not match.
        for (QChar c : QStringLiteral("beto99")) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(d->Edit2, &k);
        }
        EXPECT_EQ(d->Edit2->text(), "BETO99");
        d->BitBtn1->click();
    });
    resposta = TFrmSupervisor::Autorizar(*dados);
    EXPECT_TRUE(resposta);
    EXPECT_TRUE(dados->vAutorizar);
    // The code is that of the selected user, BETO, and not of the first entry in the list.
    EXPECT_EQ(dados->idSupervisorAutorizou, 2);
}

TEST_F(SupervisorDialogo, FecharDeixaDecisaoFalsaEAprovadorZero)
{
    dados->vAutorizar = true; // left over from an earlier, unrelated approval
    dados->idSupervisorAutorizou = 1;
    QuandoAbrir<TFrmSupervisor>([](TFrmSupervisor* d) {
        d->cbUsuario->setCurrentIndex(0);
        // The wrong password is never checked, because the second button closes the dialog; that
        // is why no message is recorded.
        d->Edit2->setText("ERRADA");
        d->BitBtn2->click();
    });
    EXPECT_FALSE(TFrmSupervisor::Autorizar(*dados));
    EXPECT_FALSE(dados->vAutorizar);
    EXPECT_EQ(dados->idSupervisorAutorizou, 0);
    EXPECT_TRUE(Mensagens().isEmpty());
}

TEST_F(SupervisorDialogo, SupervisorLogadoNaoPrecisaDoDialogo)
{
    dados->eSupervisor = true;
    // No action is queued for a dialog, so the call has to return by itself; a window opened here
    // would wait for input.
    EXPECT_TRUE(TFrmSupervisor::AutorizarSeNecessario(*dados));
}

TEST_F(SupervisorDialogo, JanelaAtivaRegistradaSoEnquantoExiste)
{
    QObject* vistoAberto = nullptr;
    QuandoAbrir<TFrmSupervisor>([&](TFrmSupervisor* d) {
        d->activateWindow();
        // Activation arrives through the event loop and may take several rounds, so events are
        // pumped up to 50 times before vForm is read.
        for (int i = 0; i < 50 && !d->isActiveWindow(); ++i) QApplication::processEvents();
        vistoAberto = dados->vForm;
        EXPECT_EQ(vistoAberto, d);
        d->BitBtn2->click();
    });
    EXPECT_FALSE(TFrmSupervisor::Autorizar(*dados));
    // The window is gone by now, so the saved pointer is only compared with null and not followed.
    EXPECT_NE(vistoAberto, nullptr);
    EXPECT_EQ(dados->vForm, nullptr); // never left pointing at the freed window
}

} // namespace
