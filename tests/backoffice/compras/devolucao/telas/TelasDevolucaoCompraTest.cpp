// The purchase return windows offscreen: "Compras" > "Devolução de Compra" as one tab on the demo
// shop, the list's rights, tabs, footer, print and reversal through the supervisor, and the entry
// window's import refusals, typed quantities, Ctrl+Delete and view mode.
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/compras/telas/FrmCadDevolucaoCompra.h"
#include "backoffice/compras/telas/FrmDevolucaoCompra.h"
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/compras/DevolucaoCompraTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

using namespace devcompra;

namespace {

// The source literals are UTF-8, so accented texts must go through here before they are compared
// with what the windows show.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The shop of the return tests with the windows and the supervisor scripted, and the user's rights on
// the menu entry.
class TelasDevolucaoCompra : public DevolucaoCompraTeste
{
protected:
    // Raw pointers through which the tests script the fakes and read what they recorded. The Troca
    // beside each one holds the swapped service until TearDown resets it.
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;

    void SetUp() override
    {
        DevolucaoCompraTeste::SetUp();
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        exec("UPDATE USUARIOS SET SENHA = 'x', ECAIXA = 'C', ATIVO = 'S', SUPERVISOR = 'N' WHERE CODIGO = 1");
        // direitos() copies its CODIGO from this TELAS row, so without the row it would insert no
        // rights and raise no error. COALESCE gives the code 1 on an empty table.
        if (!valor("SELECT 1 FROM TELAS WHERE TELA = 'MnDevolucaodeCompra'").isValid())
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                 "FROM TELAS), 'MnDevolucaodeCompra', ?, 1, 0, 'S')",
                 {u("Devolução de Compra")});
        // Must come after the TELAS row exists. Its commit also covers the user update and the
        // insert above.
        direitos("S");
        // Purchase 10 is the one that can be returned: 10 units at 5.00 and 5 units at 8.00. The
        // tests read its lines back as 101 and 102. Purchase 11 stays open, for the import to
        // refuse.
        compra(10, {{1, "10", "5.00"}, {5, "5", "8.00"}});
        compra(11, {{1, "3"}}, {}, "A");
    }
    void TearDown() override
    {
        // The hook is static and a test may leave in it a lambda that captures its own locals by
        // reference, so it is emptied before the next test can print.
        TfrmDevolucaoCompra::Visualizador() = nullptr;
        trocaJanelas.reset();
        trocaAcesso.reset();
        DevolucaoCompraTeste::TearDown();
    }
    // Replaces the rights of user 1 on the entry. Viewing stays 'S' in both cases, so the list
    // still opens and only editing, inserting and deleting follow sn.
    void direitos(const char* sn)
    {
        exec("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', ?, ?, ?, 'S' FROM TELAS WHERE TELA = 'MnDevolucaodeCompra'",
             {QString::fromLatin1(sn), QString::fromLatin1(sn), QString::fromLatin1(sn)});
        dados->Commit();
    }
    QStringList textos() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
    // The start date goes in before Filtrar(), because the search reads the period from the
    // window. The window is shown so that isVisible() on its buttons means something.
    std::unique_ptr<TfrmDevolucaoCompra> lista()
    {
        auto f = std::make_unique<TfrmDevolucaoCompra>(*dados);
        f->edtDataIni->setText(QStringLiteral("01/12/2026"));
        f->show();
        f->Filtrar();
        return f;
    }
    // A failed ASSERT_GE leaves just this helper. The calling test goes on with the row that was
    // current before.
    void selecionar(TfrmDevolucaoCompra& f, int codigo)
    {
        const int r = f.Lista().Posicao(codigo);
        ASSERT_GE(r, 0);
        f.Tela().DBGrid1->setCurrentCell(r, 0);
    }
    // Column 3 is the returned quantity. Setting the item's text makes the table emit its change
    // signal, so the window reacts as it does to a typed value.
    void digitarQtd(TfrmCadDevolucaoCompra& f, int linha, const QString& q) { f.DBGrid1->item(linha, 3)->setText(q); }
};

} // namespace

// The list follows the rights of the menu entry: no insert right, no "F2 | Novo"; no edit right, no
// "F3 | Alterar" (and F2/F3 do nothing).
TEST_F(TelasDevolucaoCompra, DireitosEscondemF2F3)
{
    // The list is built again in each pass, after the rights have changed.
    for (const char* sn : {"S", "N"}) {
        SCOPED_TRACE(sn);
        direitos(sn);
        auto f = lista();
        EXPECT_EQ(f->Tela().btnNovo->isVisible(), *sn == 'S');
        EXPECT_EQ(f->Tela().btnAlterar->isVisible(), *sn == 'S');
        testsupport::Tecla(f->Tela().DBGrid1, Qt::Key_F2);
        // With the right, F2 opens exactly one window, which the scripted service records. The
        // record is cleared afterwards so that the "N" pass counts from zero.
        EXPECT_EQ(janelas->exibidas.size(), *sn == 'S' ? 1 : 0);
        janelas->exibidas.clear();
    }
}

// Tabs and footer: "Todas" lists the cancelled returns too and adds them up.
TEST_F(TelasDevolucaoCompra, AbasERodape)
{
    // One return per situation, valued at the purchase prices: 1 x 5.00 open, 2 x 5.00 finished
    // and 1 x 8.00 cancelled, which gives the 23,00 of the footer.
    devolucao(100, 10, {{1, "1"}}, 50, "A");
    devolucao(101, 10, {{1, "2"}}, 50, "F");
    devolucao(102, 10, {{2, "1"}}, 50, "C");
    auto f = lista();
    EXPECT_EQ(f->windowTitle(), u("Devolução de Compra"));
    EXPECT_EQ(f->Tela().Linhas(), 3);
    EXPECT_EQ(f->lblTotal->text(), u("TOTAL DE DEVOLUÇÕES | 23,00"));
    // The table ends on tab 0 on purpose: the steps after the loop select returns 101 and 100, and
    // both are listed together only under "Todas".
    const struct
    {
        int aba;
        int linhas;
        const char* rodape;
    } casos[] = {{1, 1, "TOTAL DE DEVOLUÇÕES | 5,00"}, {2, 1, "TOTAL DE DEVOLUÇÕES | 10,00"}, {0, 3, "TOTAL DE DEVOLUÇÕES | 23,00"}};
    for (const auto& c : casos) {
        f->TabSet1->setCurrentIndex(c.aba);
        EXPECT_EQ(f->Tela().Linhas(), c.linhas) << c.aba;
        EXPECT_EQ(f->lblTotal->text(), u(c.rodape)) << c.aba;
    }
    // Alter refuses a finished return; print takes only finished ones.
    selecionar(*f, 101);
    f->bbAlterarClick();
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    selecionar(*f, 100);
    // Return 100 is open, so this click yields a message and no report. The hook that counts
    // reports is installed after it.
    f->btnImpClick();
    int impressos = 0;
    // Takes the painted report in place of a viewer, so its data sets can be checked while the
    // print runs.
    TfrmDevolucaoCompra::Visualizador() = [&](TRelatorioPintado& r) {
        ++impressos;
        EXPECT_EQ(r.Conjunto("frxDBItens")->linhas.size(), 1);
        EXPECT_EQ(r.Conjunto("frxDBItens")->Valor(0, "DESCRICAO"), "ARROZ");
        // TTOTAL carries the total of the whole list, 23,00, although the return being printed is
        // worth 10,00.
        EXPECT_EQ(r.Conjunto("frxDBPV")->Valor(0, "TTOTAL"), "23,00");
    };
    selecionar(*f, 101);
    f->btnImpClick();
    EXPECT_EQ(impressos, 1);
    // The comparison covers the full list of messages, so it also proves that the successful print
    // showed none.
    EXPECT_EQ(textos(), QStringList({u("Devolução FINALIZADA não pode ser alterada!"),
                                     u("Só é permitido a impressão de Devolução Fechada!")}));
}

// A reversal the supervisor refuses changes nothing; approved, the open return is cancelled.
TEST_F(TelasDevolucaoCompra, EstornoPeloSupervisor)
{
    devolucao(100, 10, {{1, "4"}}, 50, "A");
    // With the user not a supervisor, the reversal has to ask the access service, whose answer the
    // test scripts through autorizar.
    dados->eSupervisor = false;
    auto f = lista();
    selecionar(*f, 100);
    // A picture of the data before the refused attempt. Comparing it afterwards catches a change
    // in whatever it covers, not just in the return's situation.
    const QString antes = fotografia();
    acesso->autorizar = false;
    dialogos->respostas = {1};
    f->miEstornarDev->trigger();
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(fotografia(), antes);
    acesso->autorizar = true;
    // The approved run gets two scripted answers, one more than the refused run, which stops at
    // the authorisation.
    dialogos->respostas = {1, 0};
    f->miEstornarDev->trigger();
    EXPECT_EQ(acesso->autorizacoes, 2);
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCA_COMPRA_M WHERE CODIGO = 100"), "C");
    EXPECT_EQ(devolvido(101), C("0"));
}

// The entry window: the import's refusals, a quantity over the offered balance refused and the cell
// put back, one within it raising the purchase line's returned quantity, Ctrl+Delete giving it back.
TEST_F(TelasDevolucaoCompra, LancamentoNaJanela)
{
    // Return 100 exists to be viewed at the end. The quantities are zeroed so that purchase 10
    // offers its full balance of 10 and 5 to the new return.
    devolucao(100, 10, {{2, "0"}}, 50, "F");
    exec("UPDATE DEVOLUCAO_COMPRA_D SET QTD_DEVOLVIDA = 0");
    exec("UPDATE COMPRA_ITENS SET QTD_DEVOLVIDA = 0");
    dados->Commit();
    TfrmCadDevolucaoCompra f(*dados);
    f.AbrirNova();
    f.show();
    EXPECT_EQ(f.windowTitle(), u("Lançamento de Devolução de Compra"));
    EXPECT_EQ(f.lblSituacao->text(), "ABERTO");
    // A blank number, a purchase that is still open and one that does not exist. The last two get
    // the same message, and none of the three adds a row.
    for (const char* numero : {"", "11", "77"}) {
        f.edtCompra->setText(QString::fromLatin1(numero));
        f.btnImporta->click();
    }
    EXPECT_EQ(textos(), QStringList({u("Digite o número da Compra"), u("Compra não encontrada ou não está  Finalizada!"),
                                     u("Compra não encontrada ou não está  Finalizada!")}));
    EXPECT_EQ(f.DBGrid1->rowCount(), 0);
    f.edtCompra->setText(QStringLiteral("10"));
    f.btnImporta->click();
    ASSERT_EQ(f.DBGrid1->rowCount(), 2);
    EXPECT_EQ(f.edtFornecedor->text(), "DISTRIBUIDORA PAULISTA LTDA");
    EXPECT_EQ(f.DBGrid1->item(1, 1)->text(), "FEIJAO");
    // Column 2 shows the balance on offer: 5 bought, 0 returned so far.
    EXPECT_EQ(f.DBGrid1->item(1, 2)->text(), "5,000");
    dialogos->registros.clear();
    // 6 is more than the 5 on offer. The message list was emptied just before, so the refusal must
    // be its sole entry, and the purchase line must stay at 0.
    digitarQtd(f, 1, QStringLiteral("6"));
    EXPECT_EQ(textos(), QStringList({u("Quantidade Devolvida não pode ser miaor que Quantidade")}));
    EXPECT_EQ(f.DBGrid1->item(1, 3)->text(), "0,000");
    EXPECT_EQ(devolvido(102), C("0"));
    // Exactly the balance is accepted. Column 5 then shows 5 x 8.00 = 40,00, and the footer agrees
    // because the other row is still at zero.
    digitarQtd(f, 1, QStringLiteral("5"));
    EXPECT_EQ(devolvido(102), C("5"));
    EXPECT_EQ(f.DBGrid1->item(1, 5)->text(), "40,00");
    EXPECT_EQ(f.lblTotal->text(), "TOTAL  |  40,00");
    // The current cell decides which row Ctrl+Delete removes. sendEvent() delivers the key before
    // it returns, so the database can be checked at once.
    f.DBGrid1->setCurrentCell(1, 0);
    QKeyEvent p(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(f.DBGrid1, &p);
    EXPECT_EQ(devolvido(102), C("0"));
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.lblTotal->text(), "TOTAL  |  0,00");
    // A finished return opens for viewing: nothing can be typed or pressed.
    TfrmCadDevolucaoCompra v(*dados);
    // Return 100 was created as finished ("F"). Visualizar must lock the header, the grid and both
    // buttons.
    ASSERT_TRUE(v.AbrirExistente(100, TModoDevolucaoCompra::Visualizar));
    EXPECT_FALSE(v.btnGravar->isEnabled());
    EXPECT_FALSE(v.btnFinalizar->isEnabled());
    EXPECT_FALSE(v.pnlCabecalho->isEnabled());
    EXPECT_EQ(v.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(v.lblSituacao->text(), "FECHADA");
}

// The demo shop's back office: "Compras" > "Devolução de Compra" opens one tab, also when chosen twice.
class MenuDevolucaoCompra : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that method. Without this check
        // the next lines would use a dados that may not be there.
        if (HasFatalFailure()) return;
        Dados = dados.get();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        TOpcoesLojaDemonstracao o;
        o.pasta = pasta.path();
        o.senhaCaixa = QStringLiteral("caixa1");
        CompletarLojaDemonstracao(*dados, o);
        // Freezes the clock at the moment of the set-up, so the date cannot change in the middle
        // of a test.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime()));
        // The company must be chosen before AbreEmpresa(), which loads it.
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        TfrmDevolucaoCompra::Registrar();
    }
    void TearDown() override
    {
        // The registration is global and would stay for later tests. Dados is cleared before the
        // base tears down the connection it points to.
        TRegistroTelas::Remover(QStringLiteral("TfrmDevolucaoCompra"));
        Dados = nullptr;
        BancoTeste::TearDown();
    }
};

TEST_F(MenuDevolucaoCompra, MenuAbreUmaSoAba)
{
    TfrmPrincipal janela;
    QAction* item = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnDevolucaodeCompra"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), u("Devolução de Compra"));
    item->trigger();
    item->trigger();
    int abas = 0;
    TfrmDevolucaoCompra* lista = nullptr;
    // TDI() may be null when no tab was opened. The loop then does not run, and the count of 0
    // fails the check below.
    for (int p = 0; janela.TDI() && p < janela.TDI()->PageControl()->count(); ++p)
        if (auto* f = qobject_cast<TfrmDevolucaoCompra*>(janela.TDI()->Formulario(p))) {
            ++abas;
            lista = f;
        }
    EXPECT_EQ(abas, 1);
    ASSERT_TRUE(lista);
    // The main window is not shown, so isVisible() would be false here. isVisibleTo() asks whether
    // the button would appear once the list does.
    EXPECT_TRUE(lista->Tela().btnNovo->isVisibleTo(lista));
    lista->Filtrar();
    EXPECT_EQ(lista->lblTotal->text(), u("TOTAL DE DEVOLUÇÕES | 0,00"));
}
