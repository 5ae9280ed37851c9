#include "backoffice/estoque/telas/FrmAcerta.h"
#include "backoffice/estoque/telas/FrmAcertaSaldo.h"
#include "backoffice/estoque/telas/FrmMovManual.h"
#include "backoffice/estoque/telas/RegistroEstoque.h"
#include "backoffice/produtos/telas/FrmProdutos.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

constexpr int NAO = 0;
constexpr int SIM = 1;

// Delivers a press and a release straight to the widget, which needs no keyboard focus. sendEvent
// is synchronous: the handler, with any scripted dialog it opens, has finished on return, so
// results can be checked on the next line.
void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent p(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, k, m);
    QApplication::sendEvent(w, &r);
}

class EstoqueTelas : public testsupport::BancoTeste
{
protected:
    std::unique_ptr<TDMEstoque> estoque;
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Optional, so that the replacement can start in SetUp and end at a chosen point of TearDown
    // instead of lasting as long as the fixture object.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    // Holds the static AoAcao hook as it was before SetUp. It outlives a test, so TearDown puts it
    // back.
    std::function<void(TfrmProdutos&, int, int)> acaoAnterior;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // The screen factories receive a parent and a menu item but no database, so the global
        // must point to this test's connection. TearDown clears it so that it doesn't dangle.
        Dados = dados.get();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, PESQUISA_POR_PARTE, EXIBE_ESTOQUE_FISCAL) "
             "VALUES (1, 'Loja', 'LOJA', 'SP', 'N', 'N')");
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, ATIVO, EMPRESA, PR_VENDA, PR_CUSTO, QTD_ATUAL, "
             "QTD_FISCAL) VALUES (10, 'CAFE 10', '7891010', 'S', 1, 5, 2, 10, 10)");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'CAIXA')");
        int tela = 900;
        for (const char* t : {"MnProdutos", "MnAcerta", "MnAjustaEstoqueFiscal", "MnAjustaSaldodeEstoqueFiscal"}) {
            // The increment comes before the use, so the codes run from 901 to 904, and the
            // permission row below takes the same value as its FKTELA.
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (?, ?, ?)", {++tela, t, t});
            exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                 "VALUES (1, ?, 'S', 'S', 'S', 'S')",
                 {tela});
        }
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        // Must be read before RegistrarTelas, or TearDown could restore a hook set by this
        // fixture.
        acaoAnterior = TfrmProdutos::AoAcao;
        estoque::RegistrarTelas();
    }
    void TearDown() override
    {
        TfrmProdutos::AoAcao = acaoAnterior;
        // The data module was built on the dados pointer, so it is destroyed before the base class
        // takes the database down.
        estoque.reset();
        trocaAcesso.reset();
        trocaJanelas.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    // Binds p to the question marks in order. The callers commit afterwards themselves.
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    double real() { return dados->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 10").toDouble(); }
    // Counts over the whole test, not since the last action: an expected 1 means the message came
    // up exactly once so far.
    int mensagens(const QString& parte) const
    {
        int n = 0;
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(parte)) ++n;
        return n;
    }
};

TEST_F(EstoqueTelas, CelulaAjusteDaListaAbreAMovimentacaoDoProduto)
{
    // Registered before the click, because the window opens and closes inside DBGrid1CellClick.
    // The value returned is the dialog's own result after btnGravar.
    janelas->Ao<TFrmMovManual>([](TFrmMovManual& m) {
        EXPECT_EQ(m.windowTitle(), u("Movimentação de Produtos "));
        EXPECT_EQ(m.lblDescricao->text(), "CAFE 10");
        m.edtQtd->setText("10");
        m.edtCusto->setText("4,00");
        m.btnGravar->click();
        return m.result();
    });
    TfrmProdutos f(*dados, estoque.get());
    f.show();
    f.edtLoc->setText("CAFE");
    f.Localizar();
    ASSERT_EQ(f.Lista().Linhas().size(), 1u);
    f.DBGrid1CellClick(f.Modelo().index(0, 1));
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(janelas->exibidas.count("TFrmMovManual"), 1);
    EXPECT_DOUBLE_EQ(real(), 20);
    // Weighted average: 10 units at 2 plus 10 entering at 4 give (20 + 40) / 20 = 3.
    EXPECT_DOUBLE_EQ(dados->Valor("SELECT CUSTO_MEDIO FROM PRODUTO WHERE CODIGO = 10").toDouble(), 3);

    // The supervisor refuses: no dialog.
    acesso->autorizar = false;
    f.DBGrid1CellClick(f.Modelo().index(0, 1));
    EXPECT_EQ(janelas->exibidas.count("TFrmMovManual"), 1);
    // A company that keeps the fiscal balance: the refusal alone.
    acesso->autorizar = true;
    exec("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'S'");
    dados->Commit();
    // Opening the company again makes the changed flag reach the screen, which was created before
    // the UPDATE.
    dados->AbreEmpresa();
    f.DBGrid1CellClick(f.Modelo().index(0, 1));
    EXPECT_EQ(janelas->exibidas.count("TFrmMovManual"), 1);
    EXPECT_EQ(mensagens(u("Não Permitido para empresas que controlam saldo Fiscal")), 1);
    EXPECT_DOUBLE_EQ(real(), 20);
}

TEST_F(EstoqueTelas, AjusteLancadoPelaTelaEExcluidoComCtrlDel)
{
    TfrmAcerta f(*dados, *estoque, 1);
    f.show();
    EXPECT_EQ(f.windowTitle(), u("Lançar Ajuste de Estoque"));
    EXPECT_TRUE(f.btnNovo->isVisible());
    tecla(&f, Qt::Key_F2);
    ASSERT_EQ(f.pcPrincipal->currentIndex(), 1);
    f.edtCodigo->setText("10");
    tecla(f.edtCodigo, Qt::Key_Return);
    EXPECT_EQ(f.edtEstoqueAtual->text(), "10");
    // With this box ticked the quantity is the balance counted on the shelf, not the size of a
    // move, so the type of move is worked out and its combo is disabled. Counting 7 against 10 in
    // stock gives the -3 expected in the grid.
    f.chkContado->setChecked(true);
    EXPECT_EQ(f.lblQuantidade->text(), "Saldo contado");
    EXPECT_FALSE(f.cbTipo->isEnabled());
    f.edtQuantidade->setText("7");
    dialogos->respostas = {SIM};
    tecla(&f, Qt::Key_F5);
    EXPECT_EQ(f.pcPrincipal->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(real(), 7);
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.DBGrid1->item(0, 3)->text(), "-3");

    // Ctrl+Del asks, then reverses the move with the row.
    f.DBGrid1->setCurrentCell(0, 0);
    dialogos->respostas = {SIM};
    tecla(f.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // Undoing the -3 takes the balance from 7 back to 10.
    EXPECT_DOUBLE_EQ(real(), 10);
    EXPECT_EQ(f.DBGrid1->rowCount(), 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM ACERTA_ESTOQUE").toInt(), 0);

    // "F4 | Imprimir": the listing as a PDF.
    const QString pdf = f.GerarRelatorio();
    EXPECT_TRUE(pdf.endsWith("AcertaEstoque.pdf"));
    QFile::remove(pdf);
}

TEST_F(EstoqueTelas, ReconstrucaoPelaTelaPedeOSupervisor)
{
    // No movement stands behind this 50, so a rebuild has to bring it to 0, while a refused run
    // leaves it visible.
    exec("UPDATE PRODUTO SET QTD_FISCAL = 50 WHERE CODIGO = 10");
    dados->Commit();
    TItemMenu item{u"MnAjustaSaldodeEstoqueFiscal",
                   u"Reconstruir Saldo Fiscal pela Movimentação",
                   u"MnEstoque",
                   u"MnAjustaSaldodeEstoqueFiscal",
                   u"TfrmAcertaSaldo",
                   TModoItem::Modal,
                   nullptr};
    // Created without a parent, so the unique_ptr is its sole owner.
    std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmAcertaSaldo")(nullptr, item));
    auto* f = qobject_cast<TfrmAcertaSaldo*>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Estoque - Ajusta Saldo Fiscal");
    acesso->autorizar = false;
    dialogos->respostas = {SIM};
    f->btnExecutar->click();
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_DOUBLE_EQ(dados->Valor("SELECT QTD_FISCAL FROM PRODUTO WHERE CODIGO = 10").toDouble(), 50);
    acesso->autorizar = true;
    dialogos->respostas = {SIM};
    f->btnExecutar->click();
    EXPECT_DOUBLE_EQ(dados->Valor("SELECT QTD_FISCAL FROM PRODUTO WHERE CODIGO = 10").toDouble(), 0);
    EXPECT_EQ(mensagens(u("Atualização concluída com sucesso!")), 1);

    // Without the menu entry's edit right nothing runs.
    exec("UPDATE PEMISSOES SET EDITAR = 'N'");
    dados->Commit();
    // A new screen is built after the right is withdrawn and committed, so it can't hold on to the
    // earlier permission.
    std::unique_ptr<QWidget> sem(TRegistroTelas::Fabrica("TfrmAcertaSaldo")(nullptr, item));
    exec("UPDATE PRODUTO SET QTD_FISCAL = 50 WHERE CODIGO = 10");
    dados->Commit();
    qobject_cast<TfrmAcertaSaldo*>(sem.get())->btnExecutar->click();
    EXPECT_DOUBLE_EQ(dados->Valor("SELECT QTD_FISCAL FROM PRODUTO WHERE CODIGO = 10").toDouble(), 50);
}

TEST_F(EstoqueTelas, ComandosDoMenuRodamSemJanela)
{
    TItemMenu item{u"MnRegularizaSaldo",
                   u"Regularizar Saldo (lança ajuste)",
                   u"MnEstoque",
                   u"MnRegularizaSaldo",
                   nullptr,
                   TModoItem::Comando,
                   nullptr};
    ASSERT_TRUE(TRegistroTelas::Registrada("MnRegularizaSaldo"));
    ASSERT_TRUE(TRegistroTelas::Registrada("MnDivergenciaEstoque"));
    dialogos->respostas = {SIM};
    // A command entry does its work inside the factory call and returns null, as there is no
    // window to show. The seeded balance of 10 has no movement behind it, hence one adjustment
    // row.
    EXPECT_EQ(TRegistroTelas::Fabrica("MnRegularizaSaldo")(nullptr, item), nullptr);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = 'REGULARIZACAO SALDO'").toInt(), 1);
    // Depends on the step above: once the adjustment has been recorded, balance and movement agree
    // and the "no divergence" message is due.
    EXPECT_EQ(TRegistroTelas::Fabrica("MnDivergenciaEstoque")(nullptr, item), nullptr);
    EXPECT_EQ(mensagens(u("Nenhuma divergência encontrada: o saldo de todos os produtos confere com a movimentação.")),
              1);
}

} // namespace
