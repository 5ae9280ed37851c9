// The payables' windows: the list through the menu as one tab, the entry, the single payment and the
// reversal driven by their keys, the batch button's refusals, a bad period date and the report's PDF.
#include "backoffice/finance/pagar/telas/FrmPagar.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/pagar/LojaPagar.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Builds an expected amount from a literal. The parse result is dereferenced without a check, so
// the text must be a valid amount with a dot as the decimal separator, as in "106.67".
Currency D(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

// Puts scripted windows and a scripted access service on top of the LojaPagar store, so a test can
// press keys on the real list and decide beforehand how each dialog it opens behaves.
class PagarTelas : public pagarteste::LojaPagar
{
protected:
    // Filled in by InstalarJanelas. Use it only while trocaJanelas holds the swap, and likewise
    // acesso only while trocaAcesso does.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    // The global Dados as it was before the test, put back in TearDown.
    TDados* anterior = nullptr;

    void SetUp() override
    {
        LojaPagar::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // here before dados is used.
        if (HasFatalFailure()) return;
        // Registers the menu item as a screen and gives user 7 all four rights on it: view, edit,
        // insert and delete. The test keys cover each of these operations.
        dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (902, 'MnContasPagar', 'MnContasPagar')");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                       "VALUES (7, 902, 'S', 'S', 'S', 'S')");
        dados->Commit();
        anterior = Dados;
        Dados = dados.get();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        acesso->supervisor = 8;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The global stops pointing at this fixture's connection before
        // the base class tears its own state down.
        trocaAcesso.reset();
        trocaJanelas.reset();
        Dados = anterior;
        LojaPagar::TearDown();
    }
    // Sends one key press straight to the widget, with no need for window focus. sendEvent is
    // synchronous, so a dialog opened by the key has already run its script on return;
    // processEvents then delivers what was queued meanwhile.
    static void Tecla(QWidget* w, int tecla, const QString& texto = {})
    {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }
    // Finds a payable by code in the loaded list. The index doubles as the grid row, which relies
    // on both having the same order; -1 means the payable is not in the current filter.
    static int Linha(TfrmConsPagar& f, int codigo)
    {
        for (int i = 0; i < int(f.Lista().linhas.size()); ++i)
            if (f.Lista().linhas[size_t(i)].codigo == codigo) return i;
        return -1;
    }
};

TEST_F(PagarTelas, EntradaBaixaEEstornoPelasTeclas)
{
    TfrmConsPagar f(*dados);
    f.resize(1200, 700);
    f.show();
    f.chkPeriodo->setChecked(false);
    // The store starts with four payables; the later count of 6 is these plus the two instalments.
    EXPECT_EQ(f.DBGrid1->rowCount(), 4);
    EXPECT_TRUE(f.DBGrid1->isColumnHidden(0));

    // F2: a new payable in two monthly instalments.
    janelas->Ao<TfrmCadPagar>([](TfrmCadPagar& d) {
        EXPECT_EQ(d.windowTitle(), "Cadastro de Contas à Pagar");
        // Saving the untouched form must be refused and leave the dialog open. That refusal is the
        // first recorded message, checked after the window closes.
        Tecla(d.edtDocumento, Qt::Key_F5);
        d.cbFornecedor->setCurrentIndex(d.cbFornecedor->findData(101));
        d.edtDocumento->setText("boleto 7");
        d.edtVencimento->setText("31/03/2026");
        // The amount is per instalment, not a total to divide: the first one alone is worth 200,
        // hence 220 once 10 % is added below.
        d.edtValor->setText("200,00");
        d.edtParcelas->setValue(2);
        Tecla(d.edtValor, Qt::Key_F5);
        return d.result();
    });
    Tecla(f.edtPesquisa, Qt::Key_F2);
    EXPECT_EQ(dialogos->registros.value(0).texto, "Digite o FORNECEDOR!");
    // The document was typed in lower case and is looked up in upper case, so this also checks the
    // conversion on saving.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPAGAR WHERE DOC = 'BOLETO 7'"), 2);
    EXPECT_EQ(f.DBGrid1->rowCount(), 6);
    // After the insert the list stands on the first instalment, the one due on 31/03. The payment
    // and reversal steps all follow this code.
    const int novo = f.CodigoAtual();
    EXPECT_EQ(Ler(novo).vencimento, QDate(2026, 3, 31));

    // F7: paid with 10 % of interest.
    janelas->Ao<TfrmBaixaPagar>([](TfrmBaixaPagar& d) {
        d.cbPlano->setCurrentIndex(d.cbPlano->findData(21));
        d.edtPercJuros->setText("10");
        // setText does not emit editingFinished, so the signal that recalculates the amount is
        // raised by hand: 200 + 10 % = 220.
        emit d.edtPercJuros->editingFinished();
        EXPECT_EQ(d.edtValorAPagar->text(), "220,00");
        // Paying exactly the amount due settles the title, which gives status "T"; the reversal
        // later brings it back to "A".
        d.edtValorPago->setText(d.edtValorAPagar->text());
        Tecla(d.edtValorPago, Qt::Key_F5);
        return d.result();
    });
    Tecla(f.edtPesquisa, Qt::Key_F7);
    EXPECT_EQ(Ler(novo).situacao, "T");
    EXPECT_EQ(Ler(novo).vlpago, D("220"));
    EXPECT_EQ(f.CodigoAtual(), novo);
    EXPECT_FALSE(f.btnBaixar->isEnabled());
    EXPECT_TRUE(dialogos->registros.back().texto == "Baixa de título efetuada com sucesso!");

    // F8 on the payments page: the reversal asks, then takes payment and cash row back.
    f.pgcPagar->setCurrentIndex(1);
    ASSERT_EQ(f.DBGridPagamentos->rowCount(), 1);
    // Replies are queued before the key because the question is asked and answered while the key
    // is being handled.
    dialogos->respostas = {0}; // "Não" first: nothing reversed
    Tecla(f.DBGridPagamentos, Qt::Key_F8);
    EXPECT_EQ(Ler(novo).situacao, "T");
    dialogos->respostas = {1};
    Tecla(f.DBGridPagamentos, Qt::Key_F8);
    EXPECT_EQ(Ler(novo).situacao, "A");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
    EXPECT_EQ(dialogos->registros.back().texto, "Estorno de título efetuado com sucesso!");

    // F3 on a purchase instalment: the supervisor first, then amount and supplier locked.
    f.pgcPagar->setCurrentIndex(0);
    f.DBGrid1->setCurrentCell(Linha(f, 1), 1);
    acesso->autorizar = true;
    janelas->Ao<TfrmCadPagar>([](TfrmCadPagar& d) {
        EXPECT_TRUE(d.edtValor->isReadOnly());
        EXPECT_FALSE(d.cbFornecedor->isEnabled());
        EXPECT_FALSE(d.edtParcelas->isEnabled());
        // Leaving without saving keeps payable 1 unchanged for the Delete step.
        return int(QDialog::Rejected);
    });
    Tecla(f.edtPesquisa, Qt::Key_F3);
    // Exactly one request so far, so the entry, payment and reversal above did not ask for a
    // supervisor.
    EXPECT_EQ(acesso->autorizacoes, 1);
    // Delete on it: refused by the purchase rule.
    Tecla(f.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(dialogos->registros.back().texto,
              "Lançamento do Contas a Pagar foi feito pela compra!\r\nNão pode ser excluido por aqui!");
}

TEST_F(PagarTelas, LoteERecusasDaListaEDataRuim)
{
    const int a = Titulo(101, "100", QDate(2026, 3, 1));
    const int b = Titulo(101, "100", QDate(2026, 3, 2));
    TfrmConsPagar f(*dados);
    f.resize(1200, 700);
    f.show();
    f.chkPeriodo->setChecked(false);
    f.tbStatus->setCurrentIndex(TConsultaPagar::APagar);
    EXPECT_FALSE(f.DBGrid1->isColumnHidden(0));
    EXPECT_FALSE(f.btnBaixaLote->isHidden());
    // No supplier chosen: the batch asks for one.
    f.btnBaixaLote->click();
    EXPECT_EQ(dialogos->registros.back().texto, "Selecione o fornecedor!");
    f.cbFornecedor->setCurrentIndex(f.cbFornecedor->findData(101));
    // A programmatic setCurrentIndex does not emit activated(), so the handler for a user's choice
    // is called directly.
    f.FornecedorEscolhido(f.cbFornecedor->currentIndex());
    ASSERT_EQ(f.DBGrid1->rowCount(), 2);
    // Clicking a data column, not just the tick column itself, marks the row.
    f.GradeClick(Linha(f, a), 3);
    f.GradeClick(Linha(f, b), 3);
    // Ticks survive a tab change.
    f.tbStatus->setCurrentIndex(TConsultaPagar::Todos);
    EXPECT_TRUE(f.DBGrid1->isColumnHidden(0));
    EXPECT_TRUE(Ler(a).marcada && Ler(b).marcada);
    f.tbStatus->setCurrentIndex(TConsultaPagar::APagar);
    janelas->Ao<TfrmBaixaPagarLote>([](TfrmBaixaPagarLote& d) {
        // The two ticked titles of 100 each. With 10 of interest 210 is due, and paying 160 makes
        // this a partial batch.
        EXPECT_EQ(d.edtSaldo->text(), "200,00");
        d.cbPlano->setCurrentIndex(d.cbPlano->findData(21));
        d.edtJurosValor->setText("10");
        emit d.edtJurosValor->editingFinished();
        d.edtTotalPago->setText("160");
        emit d.edtTotalPago->editingFinished();
        Tecla(d.edtTotalPago, Qt::Key_F5);
        return d.result();
    });
    f.DBGrid1->setCurrentCell(0, 1);
    f.btnBaixaLote->click();
    // The 160 less 10 of interest leaves 150 of principal: 100 for a and 50 for b. The interest
    // follows the same 100:50 ratio, 6.67 and 3.33, giving 106.67 and 53.33, which add up to 160
    // again.
    EXPECT_EQ(Ler(a).vlpago, D("106.67"));
    EXPECT_EQ(Ler(b).vlpago, D("53.33"));
    // The tick is dropped even though b was only partly paid, so it does not slip into the next
    // batch.
    EXPECT_FALSE(Ler(b).marcada);

    // A bad period date: the message, and the list stays as it was.
    f.chkPeriodo->setChecked(true);
    // Counted after the period box is switched on, since that may itself change the list.
    const int linhas = f.DBGrid1->rowCount();
    // Well formed but not a calendar date; the error must quote it back as typed.
    f.edtDataIni->setText("31/02/2026");
    f.btnFiltrar->click();
    EXPECT_EQ(dialogos->registros.back().tipo, TTipoDialogo::tdErro);
    EXPECT_TRUE(dialogos->registros.back().texto.contains("31/02/2026"));
    EXPECT_EQ(f.DBGrid1->rowCount(), linhas);
}

TEST_F(PagarTelas, RelatorioEmPdfComFiltroETotais)
{
    TfrmConsPagar f(*dados);
    f.show();
    f.chkPeriodo->setChecked(false);
    f.tbStatus->setCurrentIndex(TConsultaPagar::Atrasadas);
    const QString pdf = pasta.filePath("RelPagar.pdf");
    // Fatal on failure, since the text below is read from this file. Each later check prints the
    // extracted text when it fails.
    ASSERT_TRUE(f.GerarPdf(pdf));
    const QString t = testpdf::textoCorrido(pdf);
    EXPECT_TRUE(t.contains("RELATÓRIO - CONTAS À PAGAR")) << t.toStdString();
    EXPECT_TRUE(t.contains("SITUAÇÃO:Atrasadas | ORDENADO: Número")) << t.toStdString();
    EXPECT_TRUE(t.contains("DISTRIBUIDORA ALFA LTDA")) << t.toStdString();
    // Amount and remaining balance are both 100,00: the late titles add up to 100 with nothing
    // paid on them.
    EXPECT_TRUE(t.contains("VALOR COMPRA>>> 100,00")) << t.toStdString();
    EXPECT_TRUE(t.contains("SALDO RESTANTE>>> 100,00")) << t.toStdString();
    EXPECT_FALSE(t.contains("TECNICO JOAO")) << t.toStdString(); // due 31/03: not late
}

// The back office's menu opens the list once, as a tab.
class MenuPagar : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // Copied by value because the next line destroys the connection it comes from; the new
        // TDados connects to the same database.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        Dados = dados.get();
        // Stands in for a login: user, company and supervisor flag are set directly, and the
        // company is chosen before AbreEmpresa is called.
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        // Makes the list known to the screen registry, which is shared state, so TearDown removes
        // it by name.
        TfrmConsPagar::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover("TfrmConsPagar");
        // Cleared before the base TearDown so that the global is not left pointing at this test's
        // connection.
        Dados = nullptr;
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
};

TEST_F(MenuPagar, MnContasPagarAbreUmaAba)
{
    const TItemMenu* item = ItemMenu("MnContasPagar");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Caption(), "Contas à Pagar");
    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), "MnContasPagar");
    ASSERT_TRUE(a);
    a->trigger();
    // The second trigger must bring back the open tab instead of adding another; the count below
    // expects 1.
    a->trigger();
    EXPECT_EQ(dados->aMenu, "MnContasPagar");
    ASSERT_TRUE(janela.TDI());
    int abas = 0;
    TfrmConsPagar* lista = nullptr;
    // Tabs are counted by form type, so other pages in the main window do not affect the result.
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
        if (auto* f = qobject_cast<TfrmConsPagar*>(janela.TDI()->Formulario(p))) {
            ++abas;
            lista = f;
        }
    EXPECT_EQ(abas, 1);
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->windowTitle(), "Contas Pagar");
    EXPECT_FALSE(lista->btnNovo->isHidden());
    EXPECT_FALSE(lista->btnBaixar->isHidden());
    // "Fechar": the home cards are read again and the tab goes.
    lista->btnFechar->click();
    // processEvents alone does not deliver deferred deletions outside a running event loop, so
    // they are flushed explicitly. From here on lista must not be used, and the tabs are searched
    // afresh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    abas = 0;
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
        if (qobject_cast<TfrmConsPagar*>(janela.TDI()->Formulario(p))) ++abas;
    EXPECT_EQ(abas, 0);
}

} // namespace
