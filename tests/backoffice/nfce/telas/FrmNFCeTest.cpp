// The NFC-e screen offscreen: its first showing, keys and search box, the rights that gate its
// commands, the technical-details window, and the real main window opening it from "NFC-e".
#include "backoffice/nfce/telas/FrmNFCe.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "pos/nfce/retransmissao/RetransmissaoNFCe.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <optional>

namespace {

// sendEvent delivers straight to the widget and returns after the handlers have run, so no focus
// or active window is needed offscreen. A line edit inserts the event's text, not its key code, so
// typing a character requires texto.
void tecla(QWidget* alvo, int k, const QString& texto = {}, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, k, m, texto);
    QApplication::sendEvent(alvo, &e);
}

// Gives each test a shop, a user with full rights on the NFC-e screen and six receipts dated
// today. Tests that need fewer rights or more data change the database before calling abrir().
class TelaNFCe : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // The receipts take CURRENT_DATE from the database and the tests compare with
        // QDate::currentDate, so the screen has to work with today's date too.
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        testsupport::CriarLojaNFCe(*dados);
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (1, 'MARIA', "
                       "'x', 'C', 'S', 'N')");
        // Inserted only when missing. COALESCE makes the first code 1 if TELAS is empty, where MAX
        // would give NULL.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnNFCe'").isValid())
            dados->Executa(
                "INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), "
                "0) + 1 FROM TELAS), 'MnNFCe', 'NFC-e', 1, 0, 'S')");
        // Clearing first leaves user 1 with just the row inserted next, so a later UPDATE of
        // EDITAR decides the right alone.
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', 'S', 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnNFCe'");
        dados->Executa("INSERT INTO CONFIG (CODIGO) VALUES (1)");
        // Receipts of today: five authorised (numbers 1..5, totals 10..50) and one saved.
        for (int i = 1; i <= 6; ++i)
            dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, SERIE, NUMERO, MODELO, TOTAL, SITUACAO, FKEMPRESA, "
                           "DATA_EMISSAO, CHAVE, FK_USUARIO) VALUES (?, '1', ?, '65', ?, ?, 1, CURRENT_DATE, ?, 1)",
                           {i, i, i * 10, i == 6 ? QStringLiteral("G") : QStringLiteral("T"),
                            QStringLiteral("3526121122233300018165001%1").arg(i, 19, 10, QLatin1Char('0'))});
        dados->Commit();
        // The same name as the TELAS row for which the rights were granted above.
        dados->aMenu = QStringLiteral("MnNFCe");
    }
    // The screen was built on a reference to *dados, so it goes first, then the environment, and
    // the database last.
    void TearDown() override
    {
        tela.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }
    // The list is filled asynchronously, so the grid can be read only after the wait. EXPECT is
    // used because ASSERT would need a function that returns void.
    TfrmNFCe& abrir()
    {
        tela = std::make_unique<TfrmNFCe>(*dados, nullptr);
        tela->show();
        EXPECT_TRUE(tela->Gestao().AguardarLista(30000));
        return *tela;
    }
    int linhas() const { return tela->DBGrid1->rowCount(); }
    // Column 1 holds the receipt number. The rows are returned in display order, so comparisons
    // also check the sorting.
    QStringList numeros() const
    {
        QStringList r;
        for (int i = 0; i < tela->DBGrid1->rowCount(); ++i) r << tela->DBGrid1->item(i, 1)->text();
        return r;
    }

    // Optional because it can be installed only once SetUp has the base ready, and must be removed
    // at a chosen moment in TearDown.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TfrmNFCe> tela;
};

} // namespace

TEST_F(TelaNFCe, PrimeiraExibicaoOrdemTitulosEBuscaDigitada)
{
    TfrmNFCe& t = abrir();
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(t.maskInicio->text(), QDate(hoje.year(), hoje.month(), 1).toString("dd/MM/yyyy"));
    EXPECT_EQ(t.maskFim->text(), hoje.toString("dd/MM/yyyy"));
    EXPECT_EQ(t.TabSet1->tabText(0), "Transmitidos");
    // By series ascending and number descending; the chosen column marked.
    EXPECT_EQ(t.vOrdem, " DESC");
    EXPECT_EQ(t.DBGrid1->horizontalHeaderItem(0)->text(), ">>Série");
    EXPECT_TRUE(t.DBGrid1->horizontalHeaderItem(0)->font().bold());
    EXPECT_EQ(t.lblLocalizar->text(), "Localizar <<Série>>");
    EXPECT_EQ(numeros(), (QStringList{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(t.lblTerminalLocal->text(), "Terminal local: SERIE 1");
    EXPECT_TRUE(t.DBGrid1->isColumnHidden(11));
    // 10 + 20 + 30 + 40 + 50. The saved receipt of 60 belongs to another tab and is not added.
    EXPECT_EQ(t.lblTotal->text(), "R$ 150,00");
    EXPECT_FALSE(t.PagUtilidade->isVisible());

    // "Total", then twenty quick keystrokes, each a search ("5", "50", "5", "50"...): the list
    // shows the search of the last text, whatever order the searches end in.
    t.DBGrid1TitleClick(9);
    ASSERT_TRUE(t.Gestao().AguardarLista(30000));
    tecla(t.edtLoc, Qt::Key_5, QStringLiteral("5"));
    // Even steps type a 0 and odd steps erase it. The last step is 18, an even one, so the text
    // ends as "50".
    for (int i = 0; i < 19; ++i) {
        if (i % 2 == 0)
            tecla(t.edtLoc, Qt::Key_0, QStringLiteral("0"));
        else
            tecla(t.edtLoc, Qt::Key_Backspace);
    }
    EXPECT_EQ(t.edtLoc->text(), "50");
    ASSERT_TRUE(t.Gestao().AguardarLista(30000));
    // The search by total gives values from the typed one up, so "50" leaves only receipt 5. A
    // late answer for "5" would show all five rows and fail here.
    EXPECT_EQ(numeros(), QStringList{"5"});
    // A decimal with a comma; letters find nothing.
    t.edtLoc->setText(QStringLiteral("39,5"));
    t.edtLocChange();
    ASSERT_TRUE(t.Gestao().AguardarLista(30000));
    // 40 and 50 are not below 39.5, while 10, 20 and 30 are.
    EXPECT_EQ(numeros(), (QStringList{"4", "5"})); // by total, ascending
    t.edtLoc->setText(QStringLiteral("abc"));
    t.edtLocChange();
    ASSERT_TRUE(t.Gestao().AguardarLista(30000));
    EXPECT_EQ(linhas(), 0);
    // "Número" clicked twice: ascending, then descending.
    t.edtLoc->clear();
    // A click on another column starts ascending, and a second click on the same column reverses
    // it.
    t.DBGrid1TitleClick(1);
    EXPECT_EQ(t.vOrdem, " ASC");
    t.DBGrid1TitleClick(1);
    EXPECT_EQ(t.vOrdem, " DESC");
    ASSERT_TRUE(t.Gestao().AguardarLista(30000));
    // The emission date: the text is ignored and the focus goes to the start date.
    t.DBGrid1TitleClick(2);
    EXPECT_EQ(t.lblLocalizar->text(), "Localizar <<Dt.Emissão>>");
    ASSERT_TRUE(t.Gestao().AguardarLista(30000));
    // The saved tab from the keyboard (Ctrl+PgUp from the first goes round to the last);
    // Delete on the list deletes nothing.
    tecla(t.edtLoc, Qt::Key_PageUp, {}, Qt::ControlModifier);
    EXPECT_EQ(t.TabSet1->currentIndex(), 7);
    // From tab 7 the four steps go to 0, 1, 2 and 3. Tab 3 holds the saved receipts, here only
    // number 6.
    for (int i = 0; i < 4; ++i) tecla(t.edtLoc, Qt::Key_PageDown, {}, Qt::ControlModifier);
    ASSERT_TRUE(t.Gestao().AguardarLista(30000));
    EXPECT_EQ(numeros(), QStringList{"6"});
    tecla(t.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFCE_MASTER").toInt(), 6);
}

TEST_F(TelaNFCe, SemDireitoDeEdicaoAsTeclasEAChaveDaFilaNaoFazemNada)
{
    // Taken away before the screen is created, so it opens already without the right.
    dados->Executa("UPDATE PEMISSOES SET EDITAR = 'N' WHERE FKUSUARIO = 1");
    dados->Commit();
    TfrmNFCe& t = abrir();
    t.TabSet1->setCurrentIndex(3);
    ASSERT_TRUE(t.Gestao().AguardarLista(30000));
    // The keys need a receipt to act on. With an empty list the silence checked below would prove
    // nothing about the rights.
    ASSERT_EQ(linhas(), 1);
    for (QPushButton* b : {t.btnCancelar, t.bbInutilizar, t.btnRecuperar, t.btnTransmitir, t.btnLote})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    // Drops any dialog shown while opening, so the check after the loop sees only what the keys
    // caused.
    dialogos->registros.clear();
    for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F9}) tecla(t.DBGrid1, k);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_FALSE(t.PagUtilidade->isVisible());
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFCE_DOCUMENTOS").toInt(), 0);
    // The details window: switch and forced pass are off, and a click writes nothing.
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    // Shows that the callback ran. Without it, a window that never opened would skip the
    // expectations inside and the test would still pass.
    bool aberta = false;
    janelas->Ao<TfrmDetalhesTecnicosNFCe>([&](TfrmDetalhesTecnicosNFCe&) {
        aberta = true;
        EXPECT_FALSE(t.FPopupChk->isEnabled());
        EXPECT_FALSE(t.FPopupBtnForcar->isEnabled());
        EXPECT_FALSE(t.FPopupSpinTrab->isEnabled());
        // A disabled control can still be changed from code, and the handlers are called directly.
        // This checks that each handler tests the right itself and does not rely on the control
        // being disabled.
        t.FPopupSpinTrab->setValue(4);
        t.PopupSpinTrabalhadoresChange();
        t.FPopupChk->setChecked(false);
        t.PopupChkAutoRetryClick();
        t.PopupBtnForcarClick();
        return int(QDialog::Accepted);
    });
    t.btnDetalhesTec->click();
    EXPECT_TRUE(aberta);
    // Compared with what the handlers would have written, because CONFIG was inserted with only
    // its code and the columns may be NULL.
    EXPECT_NE(dados->Valor("SELECT AUTO_RETRY_NFCE FROM CONFIG").toString().trimmed(), "N");
    EXPECT_NE(dados->Valor("SELECT NFCE_FILA_TRABALHADORES FROM CONFIG").toInt(), 4);
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST_F(TelaNFCe, F9AbreAPaginaDeDocumentosQueAdicionaEExclui)
{
    // Its total of 30 is what the documents page must show as "30,00".
    dados->Executa(
        "INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, DESCONTO, TOTAL) VALUES (8, CURRENT_DATE, 'F', 0, 30)");
    dados->Commit();
    TfrmNFCe& t = abrir();
    tecla(t.DBGrid1, Qt::Key_F9);
    EXPECT_TRUE(t.PagUtilidade->isVisible());
    EXPECT_EQ(t.PagUtilidade->currentWidget(), t.tsDocumentos);
    EXPECT_TRUE(t.PagUtilidade->tabBar()->isHidden());
    t.cbTipo->setCurrentIndex(0);
    t.edtNumero->setText(QStringLiteral("8"));
    t.btnAdicionar->click();
    ASSERT_EQ(t.DBGrid3->rowCount(), 1);
    EXPECT_EQ(t.DBGrid3->item(0, 0)->text(), "ORCAMENTO");
    EXPECT_EQ(t.lblTotalDocumentos->text(), "30,00");
    // No order 99 exists, so the page must report it.
    t.edtNumero->setText(QStringLiteral("99"));
    t.btnAdicionar->click();
    EXPECT_EQ(dialogos->registros.last().texto, "Orçamento não foi localizado!");
    t.DBGrid3->selectRow(0);
    // Queued before the key is sent, because the question is asked and answered while tecla is
    // still running.
    dialogos->respostas << 1; // "Deseja excluir DOCUMENTO?" Sim
    tecla(t.DBGrid3, Qt::Key_Delete);
    EXPECT_EQ(t.DBGrid3->rowCount(), 0);
    EXPECT_EQ(dialogos->registros.last().texto, "Deseja excluir DOCUMENTO?");
}

namespace {

// The main window's queue as a screen sees it: a pass that ends on the next check.
class VarreduraRegistra : public IVarreduraFilaNFCe
{
public:
    // Keeps a reference to the test's counter, so the count can be read without access to this
    // object. The counter has to outlive it.
    explicit VarreduraRegistra(int& passadas) : m_passadas(passadas) {}
    bool TemFila() override { return true; }
    void ForcarVarreduraFila() override
    {
        ++m_passadas;
        // Makes the next two checks answer "running" and then "finished": 2 drops to 1, which is
        // above 0, then 1 drops to 0. A caller that waits for the end goes round once and cannot
        // hang.
        m_checagens = 2;
    }
    bool VarreduraEmAndamento() override { return --m_checagens > 0; }
    void CarregaPainel() override {}

private:
    int& m_passadas;
    int m_checagens = 0;
};

} // namespace

TEST_F(TelaNFCe, DetalhesTecnicosJanelaPainelChaveEVarredura)
{
    TfrmNFCe& t = abrir();
    // Declared before fila, so it is destroyed after the object that refers to it.
    int passadas = 0;
    auto fila = TServico<IVarreduraFilaNFCe>::Troca::De<VarreduraRegistra>(passadas);
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    // The popup's controls exist only while the window is open, so they are checked and used
    // inside this callback. Its return value stands for the way the window was closed.
    janelas->Ao<TfrmDetalhesTecnicosNFCe>([&](TfrmDetalhesTecnicosNFCe& d) {
        // The title shows the first 20 characters of the key. All the receipts of SetUp share
        // them, so the text does not depend on which one is selected.
        EXPECT_EQ(d.windowTitle(), "Detalhes tecnicos - Chave 35261211222333000181...");
        EXPECT_EQ(d.size(), QSize(850, 620));
        EXPECT_TRUE(t.FPopupMemo->toPlainText().startsWith("NFCe selecionada"));
        EXPECT_TRUE(t.FPopupMemo->isReadOnly());
        EXPECT_TRUE(t.FPopupChk->isChecked());
        EXPECT_EQ(t.FPopupTimer->interval(), 15000);
        EXPECT_TRUE(t.FPopupTimer->isActive());
        EXPECT_EQ(t.FPopupLblUlt->text(), "Ultima varredura: (nunca rodou ainda)");
        // The five receipts saved with status T; the sixth has G.
        EXPECT_EQ(t.FPopupLblAut->text(), "Autorizadas: 5");
        EXPECT_EQ(t.FPopupSpinTrab->value(), 1);
        EXPECT_EQ(t.FPopupSpinTrab->maximum(), TGestaoNFCe::MaximoTrabalhadoresFila());
        t.FPopupSpinTrab->setValue(3);
        // setValue does not emit editingFinished, so the signal is raised by name, as when the
        // user leaves the field.
        QMetaObject::invokeMethod(t.FPopupSpinTrab.data(), "editingFinished");
        t.FPopupChk->setChecked(false);
        // setChecked does not emit clicked, so the handler is called by hand.
        t.PopupChkAutoRetryClick();
        t.PopupBtnForcarClick();
        // Raises the tick at once instead of waiting the 15 seconds of the interval.
        QMetaObject::invokeMethod(t.FPopupTimer.data(), "timeout");
        return int(QDialog::Accepted);
    });
    t.btnDetalhesTec->click();
    EXPECT_EQ(dados->Valor("SELECT AUTO_RETRY_NFCE FROM CONFIG").toString().trimmed(), "N");
    EXPECT_EQ(dados->Valor("SELECT NFCE_FILA_TRABALHADORES FROM CONFIG").toInt(), 3);
    // Only the forced pass counts: neither opening the window nor the timer tick may start
    // another.
    EXPECT_EQ(passadas, 1);
    QStringList textos;
    for (const auto& r : dialogos->registros) textos << r.texto;
    EXPECT_TRUE(textos.contains("Varredura concluida. Veja o resultado nas abas.")) << textos.join(" | ").toStdString();
    // The window is gone: its controls with it.
    EXPECT_TRUE(t.FPopupChk.isNull());
    // With the controls gone, the refresh must return without touching them. There is nothing to
    // compare: getting past this call is the check.
    t.PopupAtualizarStatus();
}

namespace {

// Runs the real main window on the demonstration data, with a supervisor as the user.
class PrincipalNFCe : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // Copied before the reset, since the configuration comes from the object about to be
        // destroyed. The new TDados connects to the same database but works with the test's own
        // folder.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        // The user and company are set after the demonstration data is in place and before
        // AbreEmpresa, which takes no argument to say which company to open.
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        TfrmNFCe::Registrar();
    }
    void TearDown() override
    {
        // The registry outlives the test, so the entry made by Registrar is taken out again.
        TRegistroTelas::Remover(QStringLiteral("TfrmNFCe"));
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
    std::optional<TServico<TAmbiente>::Troca> ambiente;
};

} // namespace

TEST_F(PrincipalNFCe, MenuNFCeDuasVezesAbreUmaAbaDaTela)
{
    TfrmPrincipal janela;
    QAction* nfce = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnNFCe"));
    ASSERT_TRUE(nfce);
    EXPECT_EQ(nfce->text(), "NFC-e");
    nfce->trigger();
    nfce->trigger();
    ASSERT_TRUE(janela.TDI());
    int telas = 0;
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p) {
        QWidget* f = janela.TDI()->Formulario(p);
        // A page may have no form, and the name check below would then use a null pointer.
        if (!f) continue;
        // The name of the placeholder for menu entries that have no screen. Finding it would mean
        // that the registration was not used.
        EXPECT_NE(f->objectName(), "frmEmConstrucao_MnNFCe");
        if (qobject_cast<TfrmNFCe*>(f)) ++telas;
    }
    EXPECT_EQ(telas, 1);
    EXPECT_EQ(dados->aMenu, "MnNFCe");
    // The main window offers its (absent) queue to the screen.
    ASSERT_TRUE(TServico<IVarreduraFilaNFCe>::Buscar());
    // The service is found even when there is no queue, so a screen must ask TemFila and not take
    // a non-null result as proof of one.
    EXPECT_FALSE(TServico<IVarreduraFilaNFCe>::Buscar()->TemFila());
}
