// The receipts' windows: rights, the list and its keys, a new receipt and an edit under the
// supervisor rule, the print panel, the A4 receipt (read back from its PDF) and the menu entry.
#include "backoffice/finance/recibo/telas/FrmRecibo.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/financeiro/LojaTurno.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTabWidget>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

namespace {

class ReciboTelas : public financeiroteste::LojaTurnoTelas
{
protected:
    // Gives user 7 the rights over the receipts window. The flag covers edit, include and exclude
    // together, while viewing is granted in any case. A test that does not call this runs without
    // the rights to create or edit.
    void Direitos(const char* flag = "S")
    {
        dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (901, 'MnRecibo', 'MnRecibo')");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                       "VALUES (7, 901, 'S', ?, ?, ?)",
                       {flag, flag, flag});
        dados->Commit();
    }
    // Writes the row straight into the table instead of going through Gravar, so a test can choose
    // the number, the state and the date, including a receipt already closed.
    void Recibo(int codigo, const char* nominal, const char* valor, const char* situacao = "A",
                const QDate& data = QDate(2026, 3, 15))
    {
        dados->Executa(
            "INSERT INTO RECIBO (CODIGO, FKEMPRESA, DATA_EMISSAO, NOMINAL, REFERENTE1, REFERENTE2, "
            "SITUACAO, VALOR) VALUES (?, 1, ?, ?, 'SERVICOS DE', ' PINTURA', ?, ?)",
            {codigo, data, QString::fromUtf8(nominal), QString::fromLatin1(situacao), QString::fromLatin1(valor)});
        dados->Commit();
    }
    // Runs the pdftotext program, with "-" sending the text to standard output, and waits up to 20
    // seconds. If the program cannot be started the result is empty, and the checks on the text
    // then fail.
    QString TextoDoPdf(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(20000);
        // The "fi" and "fl" ligatures the layout draws read as two letters.
        return QString::fromUtf8(p.readAllStandardOutput())
            .replace(QChar(0xFB01), QStringLiteral("fi"))
            .replace(QChar(0xFB02), QStringLiteral("fl"));
    }
};

TEST_F(ReciboTelas, WithoutRightsNewAndEditAreHiddenAndTheirKeysDoNothing)
{
    Recibo(1, "JOSE", "10.00");
    TfrmRecibo f(*dados);
    f.show();
    QApplication::processEvents();
    // isHidden is true only for a widget hidden itself, so the check does not depend on whether
    // its parent is on screen.
    EXPECT_TRUE(f.btnNovo->isHidden());
    EXPECT_TRUE(f.btnAlterar->isHidden());
    // The shortcuts must obey the same rights as the buttons; hiding the button alone would leave
    // F2 and F3 working. The receipt is still listed, since only creating and editing are
    // withheld.
    Tecla(f.edtPesquisa, Qt::Key_F2);
    Tecla(f.edtPesquisa, Qt::Key_F3);
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
}

TEST_F(ReciboTelas, ListNewReceiptAndEditUnderTheSupervisorRule)
{
    Direitos();
    Recibo(1, "JOSE", "10.00");
    Recibo(2, "MARIA", "25.50", "F");
    TfrmRecibo f(*dados);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), "Recibo");
    EXPECT_EQ(f.DBGrid1->rowCount(), 2);
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(0)->text(), ">>Código");
    EXPECT_EQ(f.lblPesquisa->text(), "Localizar <<Código>>");
    // The closed receipt counts in the total too: 10,00 + 25,50.
    EXPECT_EQ(f.lblTotal->text(), "TOTAL  |35,50");
    EXPECT_EQ(f.edtDataIni->text(), "01/03/2026");
    EXPECT_EQ(f.edtDataFim->text(), "20/03/2026");
    // Down in the search box moves the current row; letters do not enter it while sorted by code.
    Tecla(f.edtPesquisa, Qt::Key_Down);
    EXPECT_EQ(f.CodigoAtual(), 2);
    Tecla(f.edtPesquisa, Qt::Key_A, "a");
    EXPECT_TRUE(f.edtPesquisa->text().isEmpty());

    // F2: a new receipt, numbered next, saved from the dialog with F5.
    janelas->Ao<TfrmCadRecibo>([](TfrmCadRecibo& d) {
        EXPECT_EQ(d.edtCodigo->text(), "3");
        EXPECT_EQ(d.edtEmissao->text(), "20/03/2026");
        d.edtNominal->setText("ANA");
        d.edtReferente1->setText("CONSERTO");
        d.edtValor->setText("1.001,00");
        EXPECT_EQ(d.edtExtenso->text(), "UM MIL, UM REAL");
        Tecla(d.edtValor, Qt::Key_F5);
        return d.result();
    });
    Tecla(f.edtPesquisa, Qt::Key_F2);
    EXPECT_EQ(f.DBGrid1->rowCount(), 3);
    // After the save the list is loaded again and the new receipt becomes the current row.
    EXPECT_EQ(f.CodigoAtual(), 3);
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT VALOR FROM RECIBO WHERE CODIGO = 3")), Dinheiro("1001.00"));

    // F3 on a closed receipt: the supervisor first; refused, no dialog.
    f.DBGrid1->setCurrentCell(1, 0);
    ASSERT_EQ(f.CodigoAtual(), 2);
    acesso->autorizar = false;
    // The dialog of the new receipt is already in this list, so the check compares with the count
    // before the key and not with zero.
    const int antes = int(janelas->exibidas.size());
    Tecla(f.edtPesquisa, Qt::Key_F3);
    // The counter goes up for each request, granted or refused: 1 here, 2 after the next F3.
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(int(janelas->exibidas.size()), antes);
    acesso->autorizar = true;
    janelas->Ao<TfrmCadRecibo>([](TfrmCadRecibo& d) {
        EXPECT_EQ(d.edtNominal->text(), "MARIA");
        d.edtReferente2->setText("SEGUNDA PARTE");
        // Calls the save handler directly, where the new receipt was saved with F5.
        d.btnSalvarClick();
        return d.result();
    });
    Tecla(f.edtPesquisa, Qt::Key_F3);
    EXPECT_EQ(acesso->autorizacoes, 2);
    // The edit reopened the receipt: it was 'F' and is 'A' after the save.
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM RECIBO WHERE CODIGO = 2").toString(), "A");
    EXPECT_EQ(dados->Valor("SELECT REFERENTE2 FROM RECIBO WHERE CODIGO = 2").toString(), "SEGUNDA PARTE");
    // An open receipt needs no supervisor.
    f.DBGrid1->setCurrentCell(0, 0);
    // The dialog opens and is dismissed without saving. What matters is that the request counter
    // stays at 2.
    janelas->Ao<TfrmCadRecibo>([](TfrmCadRecibo& d) { return int(QDialog::Rejected); });
    Tecla(f.edtPesquisa, Qt::Key_F3);
    EXPECT_EQ(acesso->autorizacoes, 2);
}

TEST_F(ReciboTelas, SortingByDateFiltersThePeriodAndABadDateSaysSo)
{
    Recibo(1, "JOSE", "10.00", "A", QDate(2026, 3, 2));
    Recibo(2, "MARIA", "20.00", "A", QDate(2026, 2, 2));
    TfrmRecibo f(*dados);
    f.show();
    QApplication::processEvents();
    // Sorted by code, the period is not applied, so the February receipt is listed as well.
    EXPECT_EQ(f.DBGrid1->rowCount(), 2);
    // Sorting by date applies the period already in the fields, 01/03 to 20/03, which drops the
    // receipt of 02/02. The focus goes to the start date, ready for typing.
    f.TituloClick(TCadastroRecibo::Data);
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(1)->text(), ">>Data");
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.edtDataIni);
    f.edtDataIni->setText("01/02/2026");
    // F9 in the date field filters like the button does. With the start moved to 01/02, the
    // receipt of 02/02 comes back.
    Tecla(f.edtDataIni, Qt::Key_F9);
    EXPECT_EQ(f.DBGrid1->rowCount(), 2);
    f.edtDataIni->setText("99/99/2026");
    f.btnFiltrar->click();
    // The window catches the conversion error and shows it as a message that quotes the text as
    // typed.
    EXPECT_EQ(dialogos->registros.last().texto, "'99/99/2026' não é uma data válida");
}

TEST_F(ReciboTelas, A4ReceiptCarriesPayerAmountAndWords)
{
    Recibo(7, "JOAO PEREIRA SANTOS", "2345.10");
    TfrmRecibo f(*dados);
    f.show();
    QApplication::processEvents();
    // F4 opens the print panel inside the window, and no rights to create or edit were given here.
    Tecla(f.edtPesquisa, Qt::Key_F4);
    EXPECT_TRUE(f.pnImpressao->isVisible());
    EXPECT_EQ(f.pnImpressao->title(), "Impressão | Recibo");
    // The preview would otherwise wait for a user, so the script closes it at once. It is the only
    // window recorded, since the panel is not a dialog of its own.
    janelas->Ao<QPrintPreviewDialog>([](QPrintPreviewDialog&) { return int(QDialog::Rejected); });
    f.btnVisualizar->click();
    EXPECT_EQ(janelas->exibidas, QStringList{"QPrintPreviewDialog"});

    const QString pdf = pasta.filePath("recibo.pdf");
    ASSERT_TRUE(f.GerarPdf(pdf));
    // Runs of spaces and line breaks become one space, so a phrase the layout wraps over two lines
    // is still found.
    const QString texto = TextoDoPdf(pdf).simplified();
    // The number is padded to four digits, 7 to "0007", and the amount appears both in figures and
    // in words. The fixed phrases of the form are checked along with the data.
    for (const char* trecho : {"RECIBO nº 0007", "R$ 2.345,10", "JOAO PEREIRA SANTOS",
                               "DOIS MIL, TREZENTOS E QUARENTA E CINCO REAIS E DEZ CENTAVOS", "SERVICOS DE",
                               "e para clareza firmamos o presente", "CAMPINAS-SP - 15/03/2026", "Assinatura",
                               "Recebi de", "a quantia de", "Referente a"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
    // The receipt twice on the page.
    EXPECT_EQ(texto.count(QStringLiteral("JOAO PEREIRA SANTOS")), 2);
    f.btnSairImpressao->click();
    EXPECT_FALSE(f.pnImpressao->isVisible());
}

// The back office's main window over the demonstration data: "Impressão de Recibo" opens the
// receipts list as a tab, once.
class MenuRecibo : public testsupport::BancoTeste
{
protected:
    // Held as an optional so that the replacement starts only during SetUp and can be ended at a
    // chosen point in TearDown.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal failure in the base SetUp leaves only that function. Without this return the
        // code would go on to use a connection that may not exist.
        if (HasFatalFailure()) return;
        // The settings are copied before the object that holds them is destroyed; the new TDados
        // then connects with the same ones.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        // The global pointer refers to the object owned by the fixture, so TearDown has to clear
        // it before the base class takes that object down.
        Dados = dados.get();
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        TfrmRecibo::Registrar();
    }
    void TearDown() override
    {
        // The registry outlives the test, so the names added by Registrar are taken out again and
        // do not reach the tests that follow.
        TRegistroTelas::Remover("TfrmRecibo");
        TRegistroTelas::Remover("TfrmCadRecibo");
        Dados = nullptr;
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
};

TEST_F(MenuRecibo, MnReciboOpensTheReceiptsTabOnce)
{
    const TItemMenu* item = ItemMenu("MnRecibo");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Caption(), "Impressão de Recibo");
    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), "MnRecibo");
    ASSERT_TRUE(a);
    // Triggered twice on purpose: the second time must go to the tab already open instead of
    // adding another.
    a->trigger();
    a->trigger();
    EXPECT_EQ(dados->aMenu, "MnRecibo");
    ASSERT_TRUE(janela.TDI());
    int abas = 0;
    TfrmRecibo* recibo = nullptr;
    // Goes through every tab and counts by type, so other tabs the main window may open do not
    // disturb the result.
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
        if (auto* f = qobject_cast<TfrmRecibo*>(janela.TDI()->Formulario(p))) {
            ++abas;
            recibo = f;
        }
    EXPECT_EQ(abas, 1);
    ASSERT_TRUE(recibo);
    // The supervisor's rights: new and edit shown.
    EXPECT_FALSE(recibo->btnNovo->isHidden());
    EXPECT_FALSE(recibo->btnAlterar->isHidden());
}

} // namespace
