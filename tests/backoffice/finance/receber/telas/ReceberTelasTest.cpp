// The receivables' dialogs driven through their fields and keys, with scripted message boxes.
#include "backoffice/finance/receber/telas/FrmConsReceber.h"
#include "backoffice/finance/receber/telas/FrmReceber.h"
#include "backoffice/painel/telas/PainelInicio.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "common/base/FiscException.h"
#include "common/base/PontosDeFalha.h"
#include "tests/support/financeiro/LojaTurno.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Throws on each passage through the batch's receipt step and lets the other points by. It stays
// in force until its swap ends.
struct Falha : TPontosDeFalha
{
    void Em(const char* p) override
    {
        if (QByteArray(p) == "receber.lote.recebimento") throw EFiscException(QStringLiteral("disco cheio"));
    }
};

class ReceberTelas : public financeiroteste::LojaTurnoTelas
{
protected:
    void SetUp() override
    {
        LojaTurnoTelas::SetUp();
        if (HasFatalFailure()) return;
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI) VALUES (1, 'ANA SOUZA', '11122233344', 'S')");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI) VALUES (2, 'BRUNO LIMA', '55566677788', 'S')");
        // One per cent a day and no days of grace, which the amounts below build on: 100 overdue
        // by 10 days owes 10 of interest.
        dados->Executa("UPDATE EMPRESA SET JUROS_DIA = 1, CARENCIA_JUROS = 0 WHERE CODIGO = 1");
        dados->Commit();
        // Opened again after the commit, so the interest settings just written are the ones the
        // dialogs use.
        dados->AbreEmpresa();
    }
    // Writes an open receivable of company 1 dated 1 March, with the full amount still to receive.
    // A sale other than 0 ties it to the checkout.
    void Conta(int codigo, int cliente, const char* valor, const QDate& vencimento, int venda = 0)
    {
        dados->Executa("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, VALOR, DESCONTO, JUROS, "
                       "VRECEBIDO, VL_RESTANTE, SITUACAO, TIPO, FKEMPRESA, FK_VENDA) "
                       "VALUES (?, '2026-03-01', ?, 'D1', ?, ?, 0, 0, 0, ?, 'A', 'T', 1, ?)",
                       {codigo, cliente, vencimento, QString::fromLatin1(valor), QString::fromLatin1(valor), venda});
        dados->Commit();
    }
    // setText does not emit editingFinished, so it is sent by hand. Without it a form that
    // recalculates on leaving the field would keep its old figures.
    static void Escrever(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->setText(texto);
        emit e->editingFinished();
    }
    // Matches by the start of the text and does not stop at the first hit, so the prefix has to be
    // specific enough for one entry.
    static void EscolherTexto(QComboBox* c, const QString& inicio)
    {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(inicio)) c->setCurrentIndex(i);
    }
    // The browser's list back from its worker.
    static void Pronto(TfrmConsReceber& f)
    {
        ASSERT_TRUE(f.AguardarFiltro());
        // Also checks that no filter is still running once the wait is over.
        EXPECT_FALSE(f.Filtrando());
    }
};

TEST_F(ReceberTelas, NovoComRepeticaoPeloFormulario)
{
    // Code 0 opens the form for a new receivable. Other tests pass an existing code to change one.
    TfrmCadReceber f(*dados, 0);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Lançamento de Contas à Receber"));
    // The fixture's fixed clock says 20 March 2026, and the days overdue in the other tests are
    // counted from it.
    EXPECT_EQ(f.edtEmissao->text(), QStringLiteral("20/03/2026"));
    EXPECT_EQ(f.edtEmpresa->text(), QStringLiteral("LOJA UM"));
    EXPECT_EQ(f.cbTipo->itemText(0), QStringLiteral("CARTEIRA"));
    // Saved without a customer: refused, the focus on the lookup.
    Tecla(f.edtDocumento, Qt::Key_F5);
    EXPECT_EQ(Mensagens().value(0), QStringLiteral("Digite o Cliente!"));
    EXPECT_TRUE(f.isVisible());

    // The entries show the name and then the document number, so the prefix can include the start
    // of both.
    EscolherTexto(f.cbCliente, QStringLiteral("BRUNO LIMA | 555"));
    f.edtDocumento->setText(QStringLiteral("carne 7"));
    // The last day of a long month, chosen with four repetitions to reach a month without a 31st.
    f.edtVencimento->setText(QStringLiteral("31/01/2026"));
    f.edtValor->setText(QStringLiteral("75,90"));
    f.edtRepetir->setValue(4);
    Tecla(f.edtValor, Qt::Key_F5);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    // The document typed in small letters is stored in capitals, and "75,90" is stored as 75.90 in
    // each of the four rows, not divided among them.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE FKCLIENTE = 2 AND DOC = 'CARNE 7' AND VALOR = 75.90"), 4);
    // The fourth instalment falls three months after 31 January. April has 30 days, so it is due
    // on the 30th.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE DTVENCIMENTO = '2026-04-30'"), 1);
}

TEST_F(ReceberTelas, EscPerguntaAntesDeSairEContaDaVendaTravaValorECliente)
{
    // Sale 321 stands behind this receivable, which is why the amount, customer and repetition are
    // locked below.
    Conta(5, 1, "90", QDate(2026, 4, 1), 321);
    TfrmCadReceber f(*dados, 5);
    f.show();
    EXPECT_TRUE(f.edtValor->isReadOnly());
    EXPECT_FALSE(f.cbCliente->isEnabled());
    EXPECT_FALSE(f.edtRepetir->isEnabled());
    dialogos->respostas = {0}; // "Não"
    // Esc only asks. With "Não" the form stays open, and the second Esc asks again.
    Tecla(f.edtHistorico, Qt::Key_Escape);
    EXPECT_EQ(Mensagens().value(0), QStringLiteral("Tem Certeza de que deseja sair do cadastro de contas a receber?"));
    EXPECT_TRUE(f.isVisible());
    dialogos->respostas = {1};
    Tecla(f.edtHistorico, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    // Leaving with Esc has to report Rejected, so a caller does not take it for a saved form.
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
}

TEST_F(ReceberTelas, BaixaComJurosPeloFormularioEComprovanteA4)
{
    // Due ten days before the fixed date: 1% a day on 100 gives the 10,00 of interest and the
    // balance of 110,00.
    Conta(1, 1, "100", QDate(2026, 3, 10));
    TfrmBaixaReceber f(*dados, 1);
    f.show();
    EXPECT_EQ(f.lblAtraso->text(), QStringLiteral("10 dias de atraso"));
    EXPECT_EQ(f.lblCliente->text(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(f.edtJuros->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edtSaldo->text(), QStringLiteral("110,00"));
    // Typing the discount's amount fills in its percentage, 5 of 100 being 5,00, and lowers the
    // balance from 110 to 105.
    Escrever(f.edtDesconto, QStringLiteral("5"));
    EXPECT_EQ(f.edtPercDesconto->text(), QStringLiteral("5,00"));
    EXPECT_EQ(f.edtSaldo->text(), QStringLiteral("105,00"));
    f.edtValorRecebido->setText(QStringLiteral("105,00"));
    // The first F5 stops at the missing chart entry with one message and writes nothing that the
    // second attempt would trip over. The second message is therefore at index 1.
    Tecla(f.edtValorRecebido, Qt::Key_F5);
    EXPECT_EQ(Mensagens().value(0), QStringLiteral("Digite PLANO DE CONTAS!"));
    EscolherTexto(f.cbPlano, QStringLiteral("VENDAS"));
    dialogos->respostas = {0}; // no print
    Tecla(f.edtValorRecebido, Qt::Key_F5);
    EXPECT_EQ(Mensagens().value(1), QStringLiteral("Baixa de título efetuada com sucesso!\r\nDeseja Imprimir Comprovante?"));
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1").toString(), QStringLiteral("T"));
    // The settlement must also enter the cash book, once, with the amount after interest and
    // discount and tied to this receipt.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE FKRECEBER = ? AND ENTRADA = 105", {f.Recebimento().codigo}), 1);

    const QString pdf = pasta.filePath(QStringLiteral("comprovante.pdf"));
    // The receipt is still known to the dialog after it has closed, so the PDF can be made from
    // the same object.
    ASSERT_TRUE(f.GerarPdf(pdf));
    QProcess p;
    // Reads the text back with the external pdftotext tool, "-" meaning standard output. When the
    // tool is not installed the wait below fails.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("COMPROVANTE DE PAGAMENTO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ANA SOUZA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("105,00")));
}

TEST_F(ReceberTelas, LoteComFalhaMostraOErroEFica)
{
    Conta(1, 1, "100", QDate(2026, 3, 10));
    Conta(2, 1, "100", QDate(2026, 4, 10));
    // One tick only: refused before the dialog.
    ASSERT_EQ(TBaixaReceberLote(*dados).Marcar(1, true), QString());
    // A batch needs two ticks or more, and the refusal has to come without a window being shown.
    EXPECT_FALSE(TfrmBaixaReceberLote::Executar(*dados, 1, 1));
    EXPECT_EQ(Mensagens().value(0),
              QStringLiteral("Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!"));
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    ASSERT_EQ(TBaixaReceberLote(*dados).Marcar(2, true), QString());

    TLote l;
    // Fills the batch from the ticked rows of customer 1. An empty text means that it could be
    // opened.
    ASSERT_EQ(TBaixaReceberLote(*dados).Abrir(1, 1, l), QString());
    TfrmBaixaReceberLote f(*dados, l);
    f.show();
    // 100 with 10 of interest for the overdue row, plus 100 for the one due in April, which owes
    // none.
    EXPECT_EQ(f.edtTotalFinal->text(), QStringLiteral("210,00"));
    EXPECT_TRUE(f.edtJurosValor->isReadOnly());
    EscolherTexto(f.cbPlano, QStringLiteral("VENDAS"));
    EscolherTexto(f.cbForma, QStringLiteral("DINHEIRO"));
    // Just enough for the first receivable with its interest, leaving nothing for the second.
    f.edtTotalRecebido->setText(QStringLiteral("110"));
    {
        // The failure exists only inside these braces, so the second F5 further down runs without
        // it.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<Falha>());
        Tecla(f.edtTotalRecebido, Qt::Key_F5);
    }
    EXPECT_TRUE(Mensagens().last().contains(QStringLiteral("disco cheio")));
    EXPECT_TRUE(f.isVisible());
    // Neither receipts nor the batch's own row may remain after the failure: the batch is written
    // as a whole or not at all.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO_LOTE"), 0);
    dialogos->respostas = {0};
    // The same dialog saves again with the fields as they were, so the failed attempt must not
    // have changed or closed it.
    Tecla(f.edtTotalRecebido, Qt::Key_F5);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    // The 110 goes to the earlier due date first and covers its 100 + 10, which settles it.
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1").toString(), QStringLiteral("T"));
    // A successful batch takes the ticks away, so the rows are not offered again in the next one.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S'"), 0);
}

TEST_F(ReceberTelas, ConsultaBaixaLoteEEstornoMudamOsTotaisNaMesmaAba)
{
    Conta(1, 1, "100", QDate(2026, 3, 10));
    Conta(2, 1, "100", QDate(2026, 4, 10));
    TfrmConsReceber f(*dados);
    f.show();
    Pronto(f);
    // The label adds the balances as stored. The 10 of interest owed by the first row enters only
    // when it is settled.
    EXPECT_EQ(f.lblTotalReceber->text(), QStringLiteral("TOTAL À RECEBER | 200,00"));
    // Settle the first row through the dialog the browser opens.
    janelas->Ao<TfrmBaixaReceber>([this](TfrmBaixaReceber& d) {
        ReceberTelas::EscolherTexto(d.cbPlano, QStringLiteral("VENDAS"));
        // 60 against the 110 owed with interest, so 50 stays open.
        d.edtValorRecebido->setText(QStringLiteral("60"));
        // Answers "Não" to the receipt question that follows a successful settlement.
        dialogos->respostas = {0};
        d.cxGravarClick();
        return d.result();
    });
    f.DBGrid1->setCurrentCell(0, 1);
    Tecla(f.DBGrid1, Qt::Key_F8);
    // The grid is filled again by the worker after the dialog closes, so the labels are read only
    // after this wait.
    Pronto(f);
    // 50 left on the first row plus the 100 of the second.
    EXPECT_EQ(f.lblTotalReceber->text(), QStringLiteral("TOTAL À RECEBER | 150,00"));
    EXPECT_EQ(f.lblTotalRecebido->text(), QStringLiteral("TOTAL RECEBIDO | 60,00"));
    // The current row is still the settled receivable after the reload, which the reversal below
    // depends on.
    EXPECT_EQ(f.CodigoAtual(), 1);
    ASSERT_EQ(f.gridRecebimentos->rowCount(), 1);

    // Reverse it from "Desdobramentos de Parcelas".
    dialogos->respostas = {1};
    f.btnEstornarClick();
    Pronto(f);
    // The reversal takes back the interest as well as the 60 received, giving 200,00 and not
    // 210,00.
    EXPECT_EQ(f.lblTotalReceber->text(), QStringLiteral("TOTAL À RECEBER | 200,00"));
    EXPECT_TRUE(Mensagens().contains(QStringLiteral("Estorno de título efetuado com sucesso!")));

    // The batch: customer chosen, both rows ticked on "À Receber", F9.
    f.cbCliente->setCurrentIndex(f.cbCliente->findData(1));
    f.tbStatus->setCurrentIndex(1);
    Pronto(f);
    EXPECT_FALSE(f.DBGrid1->isColumnHidden(0));
    // Both clicks come before the wait, so the second must work while the list of the first may
    // still be on its way.
    f.GradeClick(0);
    f.GradeClick(1);
    Pronto(f);
    EXPECT_TRUE(f.Lista().linhas[0].marcada);
    janelas->Ao<TfrmBaixaReceberLote>([this](TfrmBaixaReceberLote& d) {
        ReceberTelas::EscolherTexto(d.cbPlano, QStringLiteral("VENDAS"));
        ReceberTelas::EscolherTexto(d.cbForma, QStringLiteral("DINHEIRO"));
        // The full debt: 110 for the overdue row with interest and 100 for the other. Anything
        // less would leave a row on this tab.
        d.edtTotalRecebido->setText(QStringLiteral("210"));
        dialogos->respostas = {0};
        d.btnSalvarClick();
        return d.result();
    });
    Tecla(f.DBGrid1, Qt::Key_F9);
    Pronto(f);
    EXPECT_EQ(f.lblTotalReceber->text(), QStringLiteral("TOTAL À RECEBER | 0,00"));
    EXPECT_EQ(f.DBGrid1->rowCount(), 0); // "À Receber" lists nothing now
    f.tbStatus->setCurrentIndex(3);
    Pronto(f);
    // Settled rows cannot be ticked, so the tab for them hides the tick column and the batch
    // button.
    EXPECT_TRUE(f.DBGrid1->isColumnHidden(0));
    EXPECT_TRUE(f.btnLote->isHidden());
    EXPECT_EQ(f.DBGrid1->rowCount(), 2);
}

TEST_F(ReceberTelas, LayoutDasAbasDeSituacao)
{
    TfrmConsReceber f(*dados);
    f.show();
    struct Caso
    {
        int aba;
        // Whether the tab offers ticks. Column, select-all box and batch button have to agree on
        // it.
        bool marcas;
    } casos[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aba);
        // There is no wait for the list: the layout must change with the tab at once and not with
        // the rows that arrive later.
        f.tbStatus->setCurrentIndex(c.aba);
        EXPECT_EQ(!f.DBGrid1->isColumnHidden(0), c.marcas);
        EXPECT_EQ(f.chkTodos->isVisible(), c.marcas);
        EXPECT_EQ(f.btnLote->isVisible(), c.marcas);
    }
}

TEST_F(ReceberTelas, PontoDeVendaRecusaNovoAlterarEExcluirNaTecla)
{
    Conta(1, 1, "100", QDate(2026, 4, 10));
    // Opens shift 44 on account 4, the same number given to vidLote below, so the settlement has a
    // shift to belong to.
    dados->Executa("UPDATE CONTAS SET LOTE = 44, SITUACAO = 'A' WHERE CODIGO = 4");
    dados->Commit();
    // With supervisor rights on, the refusals below can come only from the point-of-sale mode.
    dados->eSupervisor = true;
    dados->vLancamentoCaixa = true;
    dados->vidLote = 44;
    // Built after the flags are set, since the hidden buttons are checked on the form as it first
    // appears.
    TfrmConsReceber f(*dados);
    f.show();
    Pronto(f);
    EXPECT_TRUE(f.PontoDeVenda());
    EXPECT_TRUE(f.btnNovo->isHidden());
    EXPECT_TRUE(f.btnAlterar->isHidden());
    // A row is current, so the keys for changing and deleting have something they could act on.
    f.DBGrid1->setCurrentCell(0, 1);
    Tecla(f.DBGrid1, Qt::Key_F2);
    Tecla(f.DBGrid1, Qt::Key_F3);
    Tecla(f.DBGrid1, Qt::Key_Delete);
    // The keys are ignored in silence: no window, no message and the row still there.
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    EXPECT_TRUE(Mensagens().isEmpty());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER"), 1);
    // A settlement here carries the shift.
    janelas->Ao<TfrmBaixaReceber>([this](TfrmBaixaReceber& d) {
        ReceberTelas::EscolherTexto(d.cbPlano, QStringLiteral("VENDAS"));
        d.edtValorRecebido->setText(QStringLiteral("100"));
        dialogos->respostas = {0};
        d.cxGravarClick();
        return d.result();
    });
    Tecla(f.DBGrid1, Qt::Key_F8);
    // Both the shift and the fixture's user have to reach the receipt.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE ID_SUBCAIXA = 44 AND FKUSUARIO = 7"), 1);
    dados->vLancamentoCaixa = false;
}

TEST_F(ReceberTelas, BackOfficeExcluiSobSupervisor)
{
    // Outside the point of sale the buttons depend on the user's rights for this screen, so user 7
    // receives all of them here.
    dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (902, 'MnContasReceber', 'MnContasReceber')");
    dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                   "VALUES (7, 902, 'S', 'S', 'S', 'S')");
    dados->Commit();
    Conta(1, 1, "100", QDate(2026, 4, 10));
    // Tied to sale 77, which makes it the row that cannot be deleted from this screen.
    Conta(2, 1, "100", QDate(2026, 4, 10), 77);
    TfrmConsReceber f(*dados);
    f.show();
    Pronto(f);
    EXPECT_FALSE(f.btnNovo->isHidden());
    f.DBGrid1->setCurrentCell(1, 1);
    Tecla(f.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(Mensagens().value(0),
              QStringLiteral("Lançamento do Contas a Receber foi feito pela Venda!\r\nNão pode ser excluido por aqui!"));
    // The row typed by hand: after the confirmation it goes, while the sale's row stays.
    f.DBGrid1->setCurrentCell(0, 1);
    dialogos->respostas = {1};
    Tecla(f.DBGrid1, Qt::Key_Delete);
    // The count is read before the wait because the row is deleted at once. Only the grid comes
    // back later.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER"), 1);
    Pronto(f);
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
}

// The main window's parts the home cards use, with the browser docked in it.
class JanelaComCards : public QMainWindow
{
public:
    // The cards find their places by object name, so these names are a contract with TPainelInicio
    // and changing one here breaks the lookup. The menu action with "direito" set stands for a
    // user who may open the receivables.
    JanelaComCards()
    {
        auto* centro = new QWidget(this);
        auto* v = new QVBoxLayout(centro);
        auto* barra = new QWidget(centro);
        barra->setObjectName("Panel1");
        new QHBoxLayout(barra);
        v->addWidget(barra);
        auto* area = new QWidget(centro);
        area->setObjectName("PanelFilho");
        auto* logo = new QWidget(area);
        logo->setObjectName("Panel2");
        logo->resize(300, 100);
        v->addWidget(area);
        setCentralWidget(centro);
        QAction* a = menuBar()->addMenu("Itens")->addAction("MnContasReceber");
        a->setObjectName("MnContasReceber");
        a->setProperty("direito", true);
    }
    // The label has to exist by then: findChild gives null for an unknown name and the call on it
    // would crash the test.
    QString Card(const char* nome) const { return findChild<QLabel*>(nome)->text(); }
};

// Three customers over two companies: the home card and the tab filtered as the card is show the same
// totals (a part-paid row with interest and discount among them), and a settlement in the tab moves
// both.
TEST_F(ReceberTelas, CardDoInicioIgualATotaisDaAba)
{
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI) VALUES (3, 'CARLA DIAS', '99988877766', 'S')");
    dados->Commit();
    Conta(1, 1, "100", QDate(2026, 3, 20));  // due today
    Conta(2, 2, "80", QDate(2026, 3, 28));   // this month, part paid below
    Conta(3, 3, "40", QDate(2026, 2, 10));   // late, last month
    Conta(4, 1, "70", QDate(2026, 3, 5));    // the other company's
    Conta(5, 2, "25", QDate(2026, 3, 15));   // settled
    Conta(6, 3, "12.50", QDate(2026, 3, 18)); // late, this month
    // The balance becomes 80 + 5 - 2 - 30 = 53, and VL_RESTANTE is written to agree with it.
    dados->Executa("UPDATE CRECEBER SET JUROS = 5, DESCONTO = 2, VRECEBIDO = 30, VL_RESTANTE = 53, SITUACAO = 'P' "
                   "WHERE CODIGO = 2");
    dados->Executa("UPDATE CRECEBER SET FKEMPRESA = 2 WHERE CODIGO = 4");
    dados->Executa("UPDATE CRECEBER SET VRECEBIDO = 25, VL_RESTANTE = 0, SITUACAO = 'T' WHERE CODIGO = 5");
    dados->Commit();

    JanelaComCards j;
    auto* painel = painel::TPainelInicio::Instalar(&j, *dados);
    painel->carrega_painel();
    // Only row 1 is due today, with its full 100.
    EXPECT_EQ(j.Card("Label27"), QStringLiteral("100,00"));
    // 100 + 53 + 12.50. The February row is outside the month, number 4 is the other company's and
    // number 5 is settled.
    EXPECT_EQ(j.Card("Label31"), QStringLiteral("165,50"));
    // 40 from February and 12.50 from this month: the late card has no lower date.
    EXPECT_EQ(j.Card("Label54"), QStringLiteral("52,50"));

    // Owned by the parent widget, which deletes it together with the window.
    auto* f = new TfrmConsReceber(*dados, j.centralWidget());
    j.show();
    Pronto(*f);
    // Waits for the worker and then cuts the caption off, leaving the bare amount that the cards
    // show.
    auto total = [&] {
        Pronto(*f);
        return f->lblTotalReceber->text().mid(QStringLiteral("TOTAL À RECEBER | ").size());
    };
    // "Atrasadas" sorted by "Número": the late card.
    f->tbStatus->setCurrentIndex(TFiltroReceber::Atrasadas);
    EXPECT_EQ(total(), j.Card("Label54"));
    // "À Receber" by "Vencimento" over today, then over the month.
    f->tbStatus->setCurrentIndex(TFiltroReceber::AReceber);
    // The click on the title picks the due date as the filter's column, so the two date fields
    // apply to it.
    f->TituloClick(TConsultaReceber::Vencimento);
    f->edtDataIni->setText(QStringLiteral("20/03/2026"));
    f->edtDataFim->setText(QStringLiteral("20/03/2026"));
    f->btnFiltrarPeriodo->click();
    EXPECT_EQ(total(), j.Card("Label27"));
    f->edtDataIni->setText(QStringLiteral("01/03/2026"));
    f->edtDataFim->setText(QStringLiteral("31/03/2026"));
    f->btnFiltrarPeriodo->click();
    EXPECT_EQ(total(), j.Card("Label31"));

    // Settling today's row from the tab: the card follows without being reopened.
    janelas->Ao<TfrmBaixaReceber>([this](TfrmBaixaReceber& d) {
        ReceberTelas::EscolherTexto(d.cbPlano, QStringLiteral("VENDAS"));
        // Due today, so without interest, and 100 settles the row completely.
        d.edtValorRecebido->setText(QStringLiteral("100"));
        dialogos->respostas = {0};
        d.cxGravarClick();
        return d.result();
    });
    // Checked before picking a row by position: the month holds numbers 6, 1 and 2.
    ASSERT_EQ(f->Lista().linhas.size(), 3u);
    f->DBGrid1->setCurrentCell(1, 1); // by due date: 18, 20, 28
    ASSERT_EQ(f->CodigoAtual(), 1);
    Tecla(f->DBGrid1, Qt::Key_F8);
    // 165,50 less the 100 just received.
    EXPECT_EQ(total(), QStringLiteral("65,50"));
    // carrega_painel is not called again here. The settlement itself has to bring the cards up to
    // date.
    EXPECT_EQ(j.Card("Label31"), QStringLiteral("65,50"));
    EXPECT_EQ(j.Card("Label27"), QStringLiteral("0,00"));
}

// Typed quickly, each letter filters: only the list of the last text reaches the grid, and F5 keeps
// the current row once the list is back.
TEST_F(ReceberTelas, SoOUltimoFiltroChegaAGradeEF5MantemALinha)
{
    // Thirty rows shared by two customers, with due days that stay between 1 and 28.
    for (int i = 1; i <= 30; ++i) Conta(i, 1 + i % 2, "10", QDate(2026, 4, i % 28 + 1));
    dados->Executa("UPDATE CRECEBER SET HISTORICO = 'PARCELA ' || CODIGO");
    // Only receivable 17 has a text that goes on with an "E". Up to "PARCELA " the search fits all
    // thirty rows, so an outdated list in the grid would be easy to see.
    dados->Executa("UPDATE CRECEBER SET HISTORICO = 'PARCELA ESPECIAL' WHERE CODIGO = 17");
    dados->Commit();
    TfrmConsReceber f(*dados);
    f.show();
    Pronto(f);
    f.TituloClick(TConsultaReceber::Historico);
    const QString texto = QStringLiteral("PARCELA ESPECIAL");
    for (int n = 1; n <= texto.size(); ++n) {
        f.edtPesquisa->setText(texto.left(n));
        // setText does not emit textEdited, which only real typing does, so it is sent by hand.
        // The loop starts 16 filters without waiting.
        emit f.edtPesquisa->textEdited(f.edtPesquisa->text());
    }
    Pronto(f);
    ASSERT_EQ(f.Lista().linhas.size(), 1u);
    EXPECT_EQ(f.Lista().linhas[0].codigo, 17);
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);

    f.edtPesquisa->clear();
    // By number, so that the row index and the code go together: index 12 holds receivable 13.
    f.TituloClick(TConsultaReceber::Numero);
    Pronto(f);
    f.DBGrid1->setCurrentCell(12, 1);
    ASSERT_EQ(f.CodigoAtual(), 13);
    // Removes receivables 1 to 4 behind the form's back. Number 13 moves from index 12 to index 8,
    // so the row can be kept only by its code and not by its position.
    dados->Executa("DELETE FROM CRECEBER WHERE CODIGO < 5");
    dados->Commit();
    f.btnAtualizarClick();
    Pronto(f);
    // 30 less the 4 deleted.
    EXPECT_EQ(f.DBGrid1->rowCount(), 26);
    EXPECT_EQ(f.CodigoAtual(), 13);
}

// "Produtos da Venda": the items of the sale behind the current receivable, none for a hand-typed one.
TEST_F(ReceberTelas, ProdutosDaVendaDaContaAtual)
{
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA) VALUES (501, 'ARROZ 5KG', 1)");
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA) VALUES (502, 'FEIJAO', 1)");
    // Item 2 is inserted before item 1, so the grid has to sort by ITEM to show ARROZ first.
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, TOTAL) "
                   "VALUES (1, 77, 502, 2, 1.5, 8, 12)");
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, TOTAL) "
                   "VALUES (2, 77, 501, 1, 2, 25.9, 51.8)");
    // An item of another sale, with the same product, that must not appear in the grid.
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, TOTAL) "
                   "VALUES (3, 78, 501, 1, 1, 25.9, 25.9)");
    dados->Commit();
    // The receivable carries sale 77, and its amount is the sum of that sale's two items, 12 +
    // 51.80.
    Conta(1, 1, "63.80", QDate(2026, 4, 10), 77);
    Conta(2, 1, "100", QDate(2026, 4, 10));
    TfrmConsReceber f(*dados);
    f.show();
    Pronto(f);
    f.DBGrid1->setCurrentCell(0, 1);
    f.pcPaginas->setCurrentWidget(f.pgProdutos);
    ASSERT_EQ(f.gridProdutos->rowCount(), 2);
    // Reads a cell as the user sees it. The row count is asserted first because item() gives null
    // outside the grid.
    auto celula = [&](int l, int c) { return f.gridProdutos->item(l, c)->text(); };
    EXPECT_EQ(celula(0, 0), QStringLiteral("501"));
    EXPECT_EQ(celula(0, 1), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(celula(0, 2), QStringLiteral("2,000"));
    EXPECT_EQ(celula(0, 4), QStringLiteral("51,80"));
    EXPECT_EQ(celula(1, 2), QStringLiteral("1,500"));
    EXPECT_FALSE(f.btnImprimirProdutos->isHidden()); // the sale's print of the items page
    // Ctrl+Delete on the items removes nothing.
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    // sendEvent delivers the key before returning, so the count that follows already shows its
    // effect.
    QApplication::sendEvent(f.gridProdutos, &k);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDAS_DETALHE"), 3);
    f.DBGrid1->setCurrentCell(1, 1);
    // The items page is open while the current row changes, so the old sale's items have to be
    // cleared and not left standing.
    EXPECT_EQ(f.gridProdutos->rowCount(), 0);
}

// The back office's main window over the demonstration data: "Contas à Receber" opens one tab.
class MenuReceber : public testsupport::BancoTeste
{
protected:
    // Optional, so that the swap of the environment can start inside SetUp and end at a chosen
    // moment in TearDown.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // The settings are copied before the old connection goes, since the new one is opened on
        // the same database.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        // A new TDados that works in the test's temporary folder.
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        // Runs after the environment is in place, so data that depends on the date follows that
        // clock.
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        Dados = dados.get();
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        // Makes the receivables screens known to the registry, through which the menu opens them.
        // It has to happen before the action is triggered.
        RegistrarConsultaReceber();
    }
    void TearDown() override
    {
        // The registry is static, so these entries would otherwise reach the tests that follow.
        TRegistroTelas::Remover("TfrmConsReceber");
        TRegistroTelas::Remover("TfrmCadReceber");
        // The global pointer is cleared before the base class takes the connection down, so it
        // never names a dead object.
        Dados = nullptr;
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
};

TEST_F(MenuReceber, MnContasReceberAbreUmaAbaSo)
{
    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), "MnContasReceber");
    ASSERT_TRUE(a);
    a->trigger();
    // The second click has to bring back the tab already open instead of adding another.
    a->trigger();
    EXPECT_EQ(dados->aMenu, "MnContasReceber");
    // Checked before use, as the tabs are walked through this pointer.
    ASSERT_TRUE(janela.TDI());
    int abas = 0;
    // Counts only the tabs that hold the receivables browser, so other tabs of the main window do
    // not disturb the result.
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
        if (qobject_cast<TfrmConsReceber*>(janela.TDI()->Formulario(p))) ++abas;
    EXPECT_EQ(abas, 1);
}

} // namespace
