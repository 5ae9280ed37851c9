/*
 * Drives the finance screens offscreen and checks both what they show and what they leave in the
 * database. Most tests run on a shop with a fixed clock, where keys are sent straight to a widget
 * and any window a screen opens is answered by a handler registered beforehand. Results are then
 * read back from the grids, the recorded messages and the CAIXA, CONTAS and PLANO tables. A second
 * fixture opens the real screens from the main window's menu over demonstration data, and a last
 * test runs the program as a separate process fed by a key script. Handlers, rights and rows must
 * be in place before the key that needs them, because the screens react during that call.
 */
#include "backoffice/finance/caixa/telas/FrmCadastros.h"
#include "backoffice/finance/caixa/telas/FrmCaixa.h"
#include "backoffice/finance/caixa/telas/FrmTransferencia.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/financeiro/LojaFinanceiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QStackedWidget>
#include <QSqlQuery>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

// Delivered synchronously, so the screen has finished reacting when this returns, including any
// scripted window it opened. The event goes to `w` whatever holds the focus, and it carries no
// text: it suits command keys, while typed characters need an event with text, as in Digitar.
void Tecla(QWidget& w, int tecla, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, tecla, m);
    QApplication::sendEvent(&w, &e);
}

// The screens over the shop of FixtureCaixa, as the global data module, with scripted windows.
class Telas : public financeiroteste::Loja
{
protected:
    // Null until SetUp passes it to InstalarJanelas. Tests register answers by window type with Ao
    // and read the names of the opened windows, in order, from exibidas.
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Optional so that the replacement starts in SetUp and ends at a chosen point of TearDown, not
    // when the fixture is destroyed.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    // The global Dados as it stood before the test, put back by TearDown.
    TDados* anterior = nullptr;

    void SetUp() override
    {
        Loja::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would go on to use a data module that may not exist.
        if (HasFatalFailure()) return;
        anterior = Dados;
        // The global is a plain pointer to the object the fixture owns; TearDown must replace it
        // before that object goes.
        Dados = dados.get();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        // User 8 is a second user, and a supervisor, beside the signed-in user 7. The password is
        // protected from its upper-case form, while the supervisor test types it in lower case.
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) "
                       "VALUES (8, 'CHEFE', ?, 'C', 'S', 'S')",
                       {TDados::ProtegeSenha("CHEFE123")});
        dados->Commit();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the window service first, then the global pointer,
        // and the base last, so that Dados is not left pointing at the shop's data module.
        trocaJanelas.reset();
        Dados = anterior;
        Loja::TearDown();
    }
    // Every right of the signed-in user (7) on the screens of `menus`.
    void Direitos(const QStringList& menus, const char* flag = "S")
    {
        // Incremented before use, so the first screen gets 901, the second 902. A second call in
        // the same test would start at 901 again; pass all the menus in one call.
        int codigo = 900;
        for (const QString& m : menus) {
            // The increment happens here and the next insert reads the same value, which ties the
            // permission to its screen. `flag` sets editing, inserting and deleting; viewing stays
            // 'S' whatever it is.
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (?, ?, ?)", {++codigo, m, m});
            dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                           "VALUES (7, ?, 'S', ?, ?, ?)",
                           {codigo, flag, flag, flag});
        }
        dados->Commit();
    }
    QString TextoDoPdf(const QString& pdf)
    {
        QProcess p;
        // The final "-" sends the text to standard output, and -layout keeps the columns side by
        // side. If the tool cannot start, the result is an empty string, so a check that some text
        // is absent means something only next to one that finds text.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Counts the whole table, whatever period, account or search the grid is showing, so it tells
    // a deleted row from one that is merely filtered out.
    int Linhas() { return Contar("SELECT COUNT(*) FROM CAIXA"); }
};

// Direitos is not called here. Hiding a button does not by itself stop a key handled by the form,
// so both are checked.
TEST_F(Telas, WithoutRightsTheButtonsAreHiddenAndTheirKeysDoNothing)
{
    Linha(301, QDate(2026, 3, 10), 1, "100.00", "0", QString("VENDA"));
    TfrmContas contas(*dados);
    TfrmPlano plano(*dados);
    // The casts give the list a single element type; with two different pointer types the loop's
    // initializer list could not be deduced.
    for (TfrmListaCadastro* f : {static_cast<TfrmListaCadastro*>(&contas), static_cast<TfrmListaCadastro*>(&plano)}) {
        EXPECT_TRUE(f->btnNovo->isHidden());
        EXPECT_TRUE(f->btnAlterar->isHidden());
        Tecla(*f, Qt::Key_F2);
        Tecla(*f, Qt::Key_F3);
        // Page 0 is the list and page 1 the entry form, so staying on 0 means neither F2 nor F3
        // began an edit.
        EXPECT_EQ(f->pcPrincipal->currentIndex(), 0);
    }
    TfrmCaixa caixa(*dados);
    caixa.show();
    EXPECT_TRUE(caixa.btnNovo->isHidden());
    EXPECT_TRUE(caixa.btnAlterar->isHidden());
    EXPECT_TRUE(caixa.btnExcluir->isHidden());
    // Fatal on purpose: with no current row, F3 and Del would have nothing to act on and the
    // checks below would pass for the wrong reason.
    ASSERT_EQ(caixa.CodigoAtual(), 301);
    for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_Delete}) Tecla(caixa, k);
    // Neither a window nor a message: the keys stop before the entry dialog, the supervisor's
    // password and the delete question.
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_EQ(Linhas(), 1);
    TfrmTransferencia transf(*dados);
    EXPECT_TRUE(transf.btnTransferir->isHidden());
    Tecla(transf, Qt::Key_F2);
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST_F(Telas, CashBookShowsBalancesAndDeletesAfterTheSupervisor)
{
    // Must come before the screen is built, since the buttons' visibility is checked right after
    // it is shown.
    Direitos({"MnLivroCaixa"});
    Linha(301, QDate(2026, 2, 10), 1, "100.00", "0", QString("ANTES"));
    Linha(302, QDate(2026, 3, 10), 1, "40.00", "0", QString("VENDA"));
    Linha(303, QDate(2026, 3, 11), 2, "0", "15.50", QString("TARIFA"));
    TfrmCaixa caixa(*dados);
    caixa.show();
    EXPECT_FALSE(caixa.btnNovo->isHidden());
    // The period runs from the first day of the month to the current day of the fixed clock,
    // 20/03/2026. Row 301, of February, therefore stays out of the grid and counts in the previous
    // balance.
    EXPECT_EQ(caixa.edtInicio->text(), "01/03/2026");
    EXPECT_EQ(caixa.edtFim->text(), "20/03/2026");
    EXPECT_EQ(caixa.cbConta->currentText(), "<todas as contas>");
    EXPECT_EQ(caixa.DBGrid1->rowCount(), 2);
    EXPECT_EQ(caixa.CodigoAtual(), 303); // newest first
    // The previous balance is the 100.00 of row 301. The final one adds the period's movement:
    // 100.00 + 40.00 - 15.50 = 124.50.
    EXPECT_EQ(caixa.lblSaldoAnterior->text(), "SALDO ANTERIOR | 100,00");
    EXPECT_EQ(caixa.lblSaldo->text(), "SALDO |124,50");
    EXPECT_EQ(caixa.DBGrid1->horizontalHeaderItem(0)->text(), ">>Código");

    // A search typed in the box (in upper case) restricts the list and its balances.
    caixa.TituloClick(TLivroCaixa::Historico);
    // The list reloads on the text change itself, with no key or button. The search also applies
    // to the previous balance: ANTES does not match, so the total is 0 + 40.00 and not 140.00.
    caixa.edtPesquisa->setText("venda");
    EXPECT_EQ(caixa.edtPesquisa->text(), "VENDA");
    EXPECT_EQ(caixa.DBGrid1->rowCount(), 1);
    EXPECT_EQ(caixa.lblSaldo->text(), "SALDO |40,00");
    // Del with text after the cursor edits the search, nothing else.
    caixa.edtPesquisa->setCursorPosition(0);
    // With the cursor at 0 the whole word lies to its right, so Del belongs to the edit box and
    // removes the V. The deletions further down use the same key with nothing after the cursor.
    Tecla(*caixa.edtPesquisa, Qt::Key_Delete);
    EXPECT_EQ(caixa.edtPesquisa->text(), "ENDA");
    EXPECT_TRUE(dialogos->registros.isEmpty());
    caixa.TituloClick(TLivroCaixa::Codigo);

    // Not a supervisor: the supervisor's password first; a wrong answer leaves the row.
    // Del from the search box, where the focus rests.
    dados->eSupervisor = false;
    // The handler stands in for the user: its return value is what the caller gets as the dialog's
    // result. Rejected has to end the deletion before anything is written, hence the three rows
    // still there.
    janelas->Ao<TFrmSupervisor>([](TFrmSupervisor&) { return int(QDialog::Rejected); });
    Tecla(*caixa.edtPesquisa, Qt::Key_Delete);
    EXPECT_EQ(janelas->exibidas, QStringList{"TFrmSupervisor"});
    EXPECT_EQ(Linhas(), 3);
    // Takes the place of the rejecting answer for the next opening. It fills in the real dialog
    // and runs its confirm method before reporting Accepted.
    janelas->Ao<TFrmSupervisor>([](TFrmSupervisor& s) {
        s.cbUsuario->setCurrentIndex(s.cbUsuario->findText("CHEFE"));
        s.Edit2->setText("chefe123");
        s.BitBtn1Click();
        return int(QDialog::Accepted);
    });
    Tecla(caixa, Qt::Key_Delete, Qt::ControlModifier); // Ctrl+Del does nothing
    // exibidas accumulates over the test, so a size still at 1 means Ctrl+Del did not ask for the
    // supervisor again.
    EXPECT_EQ(janelas->exibidas.size(), 1);
    // Read before deleting, because afterwards the current row is a different one.
    const int atual = caixa.CodigoAtual();
    ASSERT_GT(atual, 0);
    Tecla(*caixa.edtPesquisa, Qt::Key_Delete);
    EXPECT_EQ(dialogos->registros.last().texto, "Deseja realmente excluir conta?");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE CODIGO = ?", {atual}), 0);
    // Two rows stay in the table, but the grid shows one, since row 301 is before the period.
    EXPECT_EQ(Linhas(), 2);
    EXPECT_EQ(caixa.DBGrid1->rowCount(), 1);

    // An invalid period keeps the previous list and says why.
    caixa.edtFim->setText("31/02/2026");
    // 31 February has the right shape but does not exist, so the refusal comes from the calendar
    // and not from the format. The grid keeps the single row it had.
    Tecla(caixa, Qt::Key_F9);
    EXPECT_EQ(dialogos->registros.last().texto, "'31/02/2026' não é uma data válida");
    EXPECT_EQ(caixa.DBGrid1->rowCount(), 1);
}

TEST_F(Telas, EntryDialogFollowsThePlanAndSavesThroughTheCashBook)
{
    Direitos({"MnLivroCaixa"});
    TfrmCaixa caixa(*dados);
    caixa.show();
    // Registered before F2, because the dialog opens and is answered inside that key press. The
    // checks in the handler run while the dialog is alive; `d` must not be kept beyond it.
    janelas->Ao<TfrmCadCaixa>([](TfrmCadCaixa& d) {
        EXPECT_EQ(d.windowTitle(), "Lançamento Financeiro");
        d.cbPlano->setCurrentIndex(d.cbPlano->findText("DESPESAS"));
        // Called directly because setting the index does not move the focus, and the plan's effect
        // on the value fields is applied on leaving the combo. DESPESAS locks the incoming value
        // and leaves the outgoing one open.
        d.cbPlanoExit();
        EXPECT_TRUE(d.edtEntrada->isReadOnly());
        EXPECT_FALSE(d.edtSaida->isReadOnly());
        d.edtSaida->setText("12,50");
        d.edtHistorico->setText("ENERGIA");
        d.cbConta->setCurrentIndex(d.cbConta->findText("COFRE"));
        // Index -1 means nothing chosen. The first F5 must be refused with a message and leave the
        // dialog open with its fields filled, so that the second F5, with a payment form, can save
        // them.
        d.cbForma->setCurrentIndex(-1);
        Tecla(d, Qt::Key_F5);
        EXPECT_EQ(d.result(), 0);
        d.cbForma->setCurrentIndex(d.cbForma->findText("DINHEIRO"));
        Tecla(d, Qt::Key_F5);
        // Passes on the dialog's own outcome rather than a fixed code, so the cash book reacts to
        // what the save really did.
        return d.result();
    });
    Tecla(caixa, Qt::Key_F2);
    EXPECT_EQ(janelas->exibidas, QStringList{"TfrmCadCaixa"});
    EXPECT_TRUE(Mensagens().contains("Selecione a Forma de Pagamento!"));
    // No WHERE is needed: this test inserts no rows of its own, so the row read is the one the
    // dialog saved.
    QSqlQuery q = dados->Executa("SELECT SAIDA, ENTRADA, TIPO_MOVIMENTO, FKCONTA FROM CAIXA");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Currency::fromVariant(q.value(0)), Dinheiro("12.50"));
    EXPECT_EQ(Currency::fromVariant(q.value(1)), Currency());
    EXPECT_EQ(q.value(2).toString(), "DD");
    // 3 is the code of COFRE, the account chosen by its text in the dialog.
    EXPECT_EQ(q.value(3).toInt(), 3);
    // Ends the open query before the code below uses the same data module again.
    q.finish();
    EXPECT_EQ(caixa.DBGrid1->rowCount(), 1);

    // Esc asks before leaving.
    TfrmCadCaixa d(*dados, 0);
    // 0 answers No to the question, so Esc must not close the entry.
    dialogos->respostas = {0};
    Tecla(d, Qt::Key_Escape);
    EXPECT_EQ(dialogos->registros.last().texto, "Tem Certeza de que deseja sair do cadastro de caixa?");
    EXPECT_EQ(d.result(), 0);
}

TEST_F(Telas, TransferScreenWritesThePairAndCloses)
{
    Direitos({"MnTransfConta"});
    Linha(301, QDate(2026, 3, 10), 1, "100.00", "0");
    TfrmTransferencia t(*dados);
    EXPECT_EQ(t.windowTitle(), "Transferência entre contas");
    // Set by building the screen, with no menu involved.
    EXPECT_EQ(dados->aMenu, "MnTransfConta");
    EXPECT_EQ(t.cbOrigem->currentIndex(), -1); // code 0 is no account
    EXPECT_EQ(t.edtData->text(), "20/03/2026");
    t.cbOrigem->setCurrentIndex(t.cbOrigem->findText("CAIXA GERAL"));
    // The chosen origin is taken out of the destination list, which makes a transfer to the same
    // account impossible to pick. Choose the origin first, as the destination's items depend on
    // it.
    EXPECT_EQ(t.cbDestino->findText("CAIXA GERAL"), -1);
    t.cbDestino->setCurrentIndex(t.cbDestino->findText("COFRE"));
    // One cent above the 100.00 that row 301 put in the account: the smallest amount that must be
    // refused.
    t.edtValor->setText("100,01");
    Tecla(t, Qt::Key_F2);
    EXPECT_TRUE(Mensagens().last().startsWith("Saldo da Conta CAIXA GERAL Insuficiente!"));
    EXPECT_EQ(t.result(), 0);
    t.edtValor->setText("12,50");
    Tecla(t, Qt::Key_F2);
    EXPECT_EQ(Mensagens().last(), "Transferência realizada com sucesso!");
    EXPECT_EQ(t.result(), int(QDialog::Accepted));
    // Both sides of the transfer are counted: one row takes 12.50 out of the origin and the other
    // brings it into the destination.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE TIPO_MOVIMENTO IN ('TS', 'TE') AND (ENTRADA = 12.5 OR "
                     "SAIDA = 12.5)"),
              2);
}

TEST_F(Telas, ListingsExtractWithTheirTitleAndRows)
{
    // Skipped rather than failed where the tool is missing, as the PDF text could not be read at
    // all.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext não instalado";
    Linha(301, QDate(2026, 3, 10), 2, "100.00", "0", QString("DEPOSITO INICIAL"), 1);
    TfrmContas contas(*dados);
    const QString a = pasta.filePath("contas.pdf");
    // Fatal because without the file the text would be empty and every check below would fail with
    // no useful reason.
    ASSERT_TRUE(contas.GerarListagem(a));
    const QString tc = TextoDoPdf(a);
    // The issue time can be compared exactly because the shop's clock is fixed at 10:00 on
    // 20/03/2026.
    for (const char* s : {"LISTAGEM DE CONTAS", "LOJA UM LTDA", "BANCO DO BRASIL", "CAIXA GERAL", "COFRE",
                          "Relatório emitido em 20/03/2026- 10:00:00"})
        EXPECT_TRUE(tc.contains(QString::fromUtf8(s))) << s << "\n" << tc.toStdString();
    // The company's address leaves out what it has not filled (here the street and district).
    EXPECT_TRUE(tc.contains("CAMPINAS/SP"));
    // A dash before the city would mean that the separator of an empty street or district was
    // still printed.
    EXPECT_FALSE(tc.contains("- CAMPINAS")) << tc.toStdString();

    TfrmPlano plano(*dados);
    const QString b = pasta.filePath("plano.pdf");
    ASSERT_TRUE(plano.GerarListagem(b));
    const QString tp = TextoDoPdf(b);
    for (const char* s : {"LISTAGEM DE PLANO DE CONTAS", "TRANSFERENCIA SAIDA", "DESPESAS", "Relatório emitido em"})
        EXPECT_TRUE(tp.contains(QString::fromUtf8(s))) << s << "\n" << tp.toStdString();

    TfrmCaixa caixa(*dados);
    caixa.show();
    const QString c = pasta.filePath("caixa.pdf");
    ASSERT_TRUE(caixa.GerarRelatorio(c));
    const QString tx = TextoDoPdf(c);
    // The report repeats the screen's account, period and balance; with the single deposit of
    // 100.00 the balance is that amount.
    for (const char* s :
         {"<todas as contas>", "PERÍODO DE 01/03/2026 ATÉ 20/03/2026", "DEPOSITO INICIAL", "SALDO |100,00", "DINHEIRO"})
        EXPECT_TRUE(tx.contains(QString::fromUtf8(s))) << s << "\n" << tx.toStdString();

    // Print opens the preview through the window service and gives the button back.
    janelas->Ao<QPrintPreviewDialog>([&contas](QPrintPreviewDialog& d) {
        EXPECT_EQ(d.windowTitle(), "LISTAGEM DE CONTAS");
        // Checked from inside the preview: the button is disabled while the preview is open and
        // must be enabled again once the key press returns.
        EXPECT_FALSE(contas.btnImprimir->isEnabled());
        return int(QDialog::Accepted);
    });
    // On the list page F5 prints; on the entry page of the same screen it saves, as the next test
    // does.
    Tecla(contas, Qt::Key_F5);
    EXPECT_EQ(janelas->exibidas, QStringList{"QPrintPreviewDialog"});
    EXPECT_TRUE(contas.btnImprimir->isEnabled());
}

TEST_F(Telas, AccountScreenSearchesSortsAndRefusesTheGeneralCash)
{
    Direitos({"MnContas"});
    TfrmContas contas(*dados);
    contas.show();
    // The search column shows in two places, the box title and the header marked with ">>" in
    // bold, and both must agree.
    EXPECT_EQ(contas.gbPesquisa->title(), "F6 | Localizar <<Código>>");
    EXPECT_EQ(contas.DBGrid1->horizontalHeaderItem(0)->text(), ">>Código");
    EXPECT_TRUE(contas.DBGrid1->horizontalHeaderItem(0)->font().bold());
    // Letters do not get into the search box while the code column is chosen.
    contas.edtPesquisa->setFocus();
    // Built by hand because Tecla sends no text, and an edit box inserts the event's text, not its
    // key code. Without the "a" the box would stay empty even if letters were accepted.
    QKeyEvent letra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(contas.edtPesquisa, &letra);
    EXPECT_TRUE(contas.edtPesquisa->text().isEmpty());
    // setText goes around the key filter, so the list itself has to cope with text that is not a
    // code. It comes back empty; all four accounts would mean the text had been read as part of
    // the SQL condition.
    contas.edtPesquisa->setText("1 or 1=1");
    EXPECT_EQ(contas.DBGrid1->rowCount(), 0);
    contas.TituloClick(0); // shown ascending: now descending
    // Four rows again: choosing the column also drops the search. Clicking the current column
    // reverses its order, so code 4 is on top, and a second click brings back code 1.
    ASSERT_EQ(contas.DBGrid1->rowCount(), 4);
    EXPECT_EQ(contas.DBGrid1->item(0, 0)->text(), "4");
    contas.TituloClick(0);
    EXPECT_EQ(contas.DBGrid1->item(0, 0)->text(), "1");
    // Row 0 is code 1 only because the previous click left the list ascending; the refusal below
    // depends on that account being current.
    contas.DBGrid1->setCurrentCell(0, 0); // code 1
    Tecla(contas, Qt::Key_F3);
    EXPECT_EQ(Mensagens().last(), "Não é permitido alterar o caixa geral!");
    EXPECT_EQ(contas.pcPrincipal->currentIndex(), 0);
    Tecla(contas, Qt::Key_F2);
    ASSERT_EQ(contas.pcPrincipal->currentIndex(), 1);
    // The next free code is proposed: the highest of the four accounts is 4.
    EXPECT_EQ(contas.edtCodigo->text(), "5");
    Tecla(contas, Qt::Key_F5);
    EXPECT_EQ(Mensagens().last(), "Digite o Descrição!");
    contas.edtDescricao->setText("CAIXINHA");
    contas.cbTipo->setCurrentIndex(contas.cbTipo->findText("COFRE"));
    Tecla(contas, Qt::Key_F5);
    EXPECT_EQ(contas.pcPrincipal->currentIndex(), 0);
    // Read from the table, not the grid: the type is chosen by its text, COFRE, and stored as the
    // letter C. Trimming drops any padding of the column.
    EXPECT_EQ(dados->Valor("SELECT TIPO FROM CONTAS WHERE DESCRICAO = 'CAIXINHA'").toString().trimmed(), "C");
}

// Typed as a user types after F2: into whatever holds the focus.
void Digitar(const QString& texto)
{
    // The focus is looked up again for every character, so typing follows a focus that moves
    // halfway. The key code comes from the upper-case character, as Qt's letter keys do, while the
    // text keeps the case typed. The assertion ends this function alone; the calling test goes on.
    for (const QChar c : texto) {
        QWidget* alvo = QApplication::focusWidget();
        ASSERT_TRUE(alvo);
        QKeyEvent e(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(alvo, &e);
    }
}

TEST_F(Telas, ChartEntryAndTransferValueTakeWhatIsTypedAfterTheirFocus)
{
    Direitos({"MnPlanoContas", "MnTransfConta"});
    TfrmPlano plano(*dados);
    plano.show();
    // Lets the pending show and focus events run, here and after F2; until then the focus widget
    // may not be the one a user would be typing into.
    QApplication::processEvents();
    Tecla(plano, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), plano.edtContaCompleta);
    // The masked number takes its digits from the first one on.
    Digitar("10101010100019");
    // The 14 digits fill the mask from the left as 1, 01, 01, 01, 01, 0001 and 9. If the cursor
    // started further in, the first digits would land in the wrong groups.
    EXPECT_EQ(plano.edtContaCompleta->text(), "1.01.01.01.01.0001-9");
    plano.cbDC->setCurrentIndex(plano.cbDC->findData("D"));
    plano.edtDescricao->setText("ALUGUEL");
    Tecla(plano, Qt::Key_F5);
    EXPECT_EQ(dados->Valor("SELECT CONTA_COMPLETA FROM PLANO WHERE DESCRICAO = 'ALUGUEL'").toString().trimmed(),
              "1.01.01.01.01.0001-9");
    // Closed so that it no longer competes for the focus with the transfer screen.
    plano.close();

    // A refused value is selected: the next one typed replaces it.
    Linha(301, QDate(2026, 3, 10), 1, "100.00", "0");
    TfrmTransferencia t(*dados);
    t.show();
    QApplication::processEvents();
    t.cbOrigem->setCurrentIndex(t.cbOrigem->findText("CAIXA GERAL"));
    t.cbDestino->setCurrentIndex(t.cbDestino->findText("COFRE"));
    t.edtValor->setFocus();
    t.edtValor->setText("100,01");
    Tecla(t, Qt::Key_F2);
    ASSERT_TRUE(Mensagens().last().startsWith("Saldo da Conta CAIXA GERAL Insuficiente!"));
    // If the refused text were not selected, the new characters would be added to 100,01 instead
    // of replacing it.
    Digitar("99,99");
    EXPECT_EQ(t.edtValor->text(), "99,99");
}

// The back office's main window over the demonstration data: the Financeiro menu opens the
// screens registered for it.
class Menu : public testsupport::BancoTeste
{
protected:
    // Holds the replaced environment for as long as the test runs; TearDown resets it before the
    // base closes down.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // Copied before the reset, since the configuration belongs to the object about to be
        // destroyed. The first module is released before the new one connects to the same
        // database.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        Dados = dados.get();
        // The user, company and supervisor flag stand in for a login. The company number has to be
        // set before AbreEmpresa.
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        // Fills the registry through which the menu finds its screens. It outlives the fixture, so
        // TearDown removes the four entries by class name; a screen added here needs its name
        // there too.
        TfrmContas::Registrar();
        TfrmPlano::Registrar();
        TfrmCaixa::Registrar();
        TfrmTransferencia::Registrar();
    }
    void TearDown() override
    {
        for (const char* c : {"TfrmContas", "TfrmPlano", "TfrmCaixa", "TfrmTransferencia"})
            TRegistroTelas::Remover(QString::fromLatin1(c));
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
};

TEST_F(Menu, FinanceMenuOpensTheFourScreens)
{
    TfrmPrincipal janela;
    for (const char* item : {"MnContas", "MnPlanoContas", "MnTransfConta"}) {
        SCOPED_TRACE(item);
        QString aberta;
        bool novoVisivel = false;
        // Queued before the trigger, because a modal screen keeps trigger() from returning until
        // it closes. The timer fires inside the screen's own event loop, notes what is open and
        // closes it; queued afterwards, it would never get the chance.
        QTimer::singleShot(0, [&aberta, &novoVisivel] {
            QWidget* w = QApplication::activeModalWidget();
            // With no modal window `aberta` stays empty, and the comparison after the trigger
            // fails.
            if (!w) return;
            aberta = QString::fromLatin1(w->metaObject()->className());
            // Looked up by object name: the two list screens have btnNovo and the transfer has
            // btnTransferir, so one flag serves all three.
            if (auto* b = w->findChild<QPushButton*>("btnNovo")) novoVisivel = !b->isHidden();
            if (auto* b = w->findChild<QPushButton*>("btnTransferir")) novoVisivel = !b->isHidden();
            w->close();
        });
        QAction* a = AcaoDoMenu(janela.menuBar(), QString::fromLatin1(item));
        // Fatal because the next line uses the pointer.
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_EQ(dados->aMenu, QString::fromLatin1(item));
        EXPECT_TRUE(novoVisivel); // the supervisor's rights, the transfer's included
        EXPECT_EQ(aberta, QString::fromLatin1(item) == "MnContas"        ? "TfrmContas"
                          : QString::fromLatin1(item) == "MnPlanoContas" ? "TfrmPlano"
                                                                         : "TfrmTransferencia");
    }
    // The cash book is a tab, made once.
    AcaoDoMenu(janela.menuBar(), "MnLivroCaixa")->trigger();
    // The second click must bring back the tab that exists; the loop below counts the pages named
    // frmCaixa and expects one.
    AcaoDoMenu(janela.menuBar(), "MnLivroCaixa")->trigger();
    ASSERT_TRUE(janela.TDI());
    int livros = 0;
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
        if (QWidget* f = janela.TDI()->Formulario(p); f && f->objectName() == "frmCaixa") ++livros;
    EXPECT_EQ(livros, 1);
}

} // namespace

#include "tests/support/TestPaths.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The back office itself on the demonstration shop, driven by a key replay: its Financeiro items
// open the four screens (the modal ones by their window names), the cash book as a tab.
TEST(ProgramaFinanceiro, BackOfficeMenuOpensTheFinanceScreens)
{
    QTemporaryDir pasta;
    const QString banco = testsupport::CopiaDoModelo(pasta.path());
    {
        // The inner block closes this connection before the program opens the same database file.
        TDados d(nullptr, testsupport::binDir());
        ConfigBanco cfg;
        cfg.usuario = QStringLiteral("SYSDBA");
        cfg.senha = QStringLiteral("x");
        cfg.caminho = banco;
        QString erro;
        ASSERT_TRUE(d.Conectar(cfg, &erro)) << erro.toStdString();
        // Sets the password that the script below types at the login window; the two must stay
        // equal.
        PreencherDemonstracao(d, QStringLiteral("senha1"));
    }
    // One command per line, played in order. Each modal screen is named before its Esc, so the key
    // is meant for that window and not for the main one. The cash book is clicked twice and gets
    // no Esc.
    const QStringList linhas{"janela:frmAcesso",
                             "Enter",
                             "texto:senha1",
                             "Enter",
                             "espera:800",
                             "clique:MnContas",
                             "janela:frmContas",
                             "Esc",
                             "clique:MnPlanoContas",
                             "janela:frmPlano",
                             "Esc",
                             "clique:MnTransfConta",
                             "janela:frmTransferencia",
                             "Esc",
                             "clique:MnLivroCaixa",
                             "espera:200",
                             "clique:MnLivroCaixa",
                             "espera:300",
                             "sair"};
    const QString teclas = QDir(pasta.path()).filePath(QStringLiteral("teclas.txt"));
    QFile f(teclas);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(linhas.join(QLatin1Char('\n')).toUtf8());
    // Closed so that the whole script is on disk before the other process reads it.
    f.close();
    testsupport::ProgramaIsolado p(QStringLiteral("zorovezida"), banco);
    p.sairAposMs = 60000;
    p.ambiente << QStringLiteral("FISC_TECLAS=") + teclas;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    // Exit code 0 is not enough: this entry shows that the run ended through the script's last
    // command.
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    for (const char* item : {"MnContas", "MnPlanoContas", "MnTransfConta", "MnLivroCaixa"})
        EXPECT_TRUE(logs.contains(QStringLiteral("| menu | ") + QString::fromLatin1(item))) << item;
    // Both clicks are logged as an opening, even though the second finds the tab already there.
    EXPECT_EQ(logs.count("abrir tela | Livro Caixa"), 2);
    EXPECT_FALSE(logs.contains("tela nao disponivel")) << logs.toStdString();
}

} // namespace
