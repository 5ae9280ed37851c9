// The service-order editor's window offscreen: a new order's defaults on screen, quick entry with a
// grid product's picker, the F-keys acting only through enabled buttons, F2 answered No saving
// nothing, Esc on an untouched new order deleting it, the read-only opening and the registry.
#include "backoffice/os/telas/FrmCadOS.h"
#include "backoffice/os/telas/FrmReceberOS.h"

#include "common/ui/RegistroTelas.h"
#include "tests/support/os/OSTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace osteste;

namespace {

// Drives the order editor and the receipt window by setting fields and sending keys, then checks
// both the widgets and the stored rows. Dialog answers come from the dialogos script and child
// windows from janelas, so nothing waits for a person. The fixture loads a plain product and one
// sold by size, which the quick-entry case uses.
class FrmCadOSTeste : public Loja
{
protected:
    // Filled in by InstalarJanelas; use it only between SetUp and TearDown, while trocaJanelas is
    // in place.
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Optional because the replacement has to start after Loja is ready and end before Loja is
    // taken down, which a plain member could not do.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;

    void SetUp() override
    {
        Loja::SetUp();
        // Stops here if the store failed to start, since the lines below use its connection.
        if (HasFatalFailure()) return;
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        // Size rows go before the products they refer to.
        dados->Executa("DELETE FROM PRODUTO_GRADE");
        dados->Executa("DELETE FROM PRODUTO");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, PR_VENDA, SERVICO, GRADE, ATIVO) "
                       "VALUES (100, 'FILTRO DE AR', '789100', 12.5, 'N', 'N', 'S')");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, PR_VENDA, SERVICO, GRADE, ATIVO) "
                       "VALUES (102, 'CAMISETA', '789300', 30, 'N', 'S', 'S')");
        // The size has its own price, 35 against the product's 30, so the total shows which of the
        // two was used.
        dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, PRECO) VALUES (1, 102, 'G', 35)");
        dados->Commit();
    }
    // Undoes SetUp in reverse. If SetUp stopped early the optional is empty and the reset does
    // nothing.
    void TearDown() override
    {
        trocaJanelas.reset();
        Loja::TearDown();
    }
    // Looks for an exact text among all dialogs recorded so far, not just the last one. A case
    // that repeats a message must clear the records first.
    bool TemMensagem(const QString& texto)
    {
        for (const auto& r : dialogos->registros)
            if (r.texto == texto) return true;
        return false;
    }
};

TEST_F(FrmCadOSTeste, NovaOrdemNaTelaEntradaRapidaEGrade)
{
    TfrmCadOS f(*dados);
    // Code 0 opens a new order, which is stored at once; its number is therefore available right
    // after.
    ASSERT_TRUE(f.Abrir(0));
    f.show();
    const int os = f.Edicao().Codigo();
    EXPECT_EQ(f.lblNumero->text(), QStringLiteral("OS %1").arg(os));
    EXPECT_EQ(f.pnlStatus->text(), QStringLiteral("EM ABERTO"));
    EXPECT_EQ(f.cxFinalizar->text(), QString::fromUtf8("F3 · Finalizar OS"));
    EXPECT_FALSE(f.cxFaturar->isVisible());
    EXPECT_EQ(f.edtDataInicio->text(), QStringLiteral("10/03/2026"));

    f.tabItens->setCurrentIndex(1); // parts
    // The number before the asterisk is the quantity: 3 x 12.50 gives the 37,50 checked below.
    f.edtProduto->setText(QStringLiteral("3*789100"));
    testsupport::Tecla(f.edtProduto, Qt::Key_Return);
    EXPECT_TRUE(f.edtProduto->text().isEmpty());
    ASSERT_EQ(f.DBGridEh2->rowCount(), 1);
    EXPECT_EQ(f.DBGridEh2->item(0, 4)->text(), QStringLiteral("37,50"));
    EXPECT_EQ(f.lblTotalGeral->text(), QStringLiteral("R$ 37,50"));

    // The picker opens inside the key press, so its answer has to be registered beforehand: take
    // the first size and accept.
    janelas->Ao<TFrmGradeOS>([](TFrmGradeOS& g) {
        g.Escolher(0);
        return int(QDialog::Accepted);
    });
    f.edtProduto->setText(QStringLiteral("789300"));
    testsupport::Tecla(f.edtProduto, Qt::Key_Return);
    EXPECT_TRUE(janelas->exibidas.contains(QStringLiteral("TFrmGradeOS")));
    // 37.50 for the filters plus 35 for the chosen size. With the product's own price it would be
    // 67.50.
    EXPECT_EQ(Dinheiro("SELECT TOTAL_GERAL FROM OS_MASTER WHERE CODIGO = ?", {os}), C("72.5"));

    // an unknown barcode: told, nothing added
    f.edtProduto->setText(QStringLiteral("0000"));
    testsupport::Tecla(f.edtProduto, Qt::Key_Return);
    EXPECT_TRUE(TemMensagem(QString::fromUtf8("Produto não encontrado!")));
    // Still the two items from before; the unknown code added no line.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_DETALHE WHERE FK_OS_MASTER = ?", {os}), 2);
}

// Answering No must neither write the header nor claim success; the same edit is then saved with
// Yes, which shows the pending change was kept.
TEST_F(FrmCadOSTeste, F2RespondidoNaoNaoGravaNemDizQueGravou)
{
    TfrmCadOS f(*dados);
    ASSERT_TRUE(f.Abrir(0));
    f.show();
    const int os = f.Edicao().Codigo();
    f.edtDescricao->setText(QStringLiteral("NOTEBOOK"));
    // QLineEdit clears its modified flag on setText and does not emit editingFinished for it, so
    // both are done by hand to imitate typing and leaving the field.
    f.edtDescricao->setModified(true);
    emit f.edtDescricao->editingFinished();
    dialogos->respostas = {0}; // "Deseja salvar OS?" No
    testsupport::Tecla(&f, Qt::Key_F2);
    EXPECT_TRUE(TemMensagem(QStringLiteral("Deseja salvar OS?")));
    EXPECT_FALSE(TemMensagem(QStringLiteral("OS salva com sucesso!")));
    // The description is still empty in the table although the screen shows NOTEBOOK.
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_MASTER WHERE CODIGO = ?", {os}), QString());
    dialogos->respostas = {1};
    testsupport::Tecla(&f, Qt::Key_F2);
    EXPECT_TRUE(TemMensagem(QStringLiteral("OS salva com sucesso!")));
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_MASTER WHERE CODIGO = ?", {os}), QStringLiteral("NOTEBOOK"));
    // the order has content: Esc leaves it stored
    testsupport::Tecla(&f, Qt::Key_Escape);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER WHERE CODIGO = ?", {os}), 1);
}

// Because a new order is stored on opening, leaving without typing would pile up empty orders; Esc
// removes the row again.
TEST_F(FrmCadOSTeste, EscNumaOrdemNovaIntocadaApagaEla)
{
    TfrmCadOS f(*dados);
    ASSERT_TRUE(f.Abrir(0));
    f.show();
    const int os = f.Edicao().Codigo();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER WHERE CODIGO = ?", {os}), 1);
    testsupport::Tecla(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER WHERE CODIGO = ?", {os}), 0);
}

// Sends the four function keys to one order in different states and counts what ran. A key whose
// button is disabled or hidden must do nothing.
TEST_F(FrmCadOSTeste, TeclasSoAgemComOBotaoHabilitado)
{
    Ordem(40, "F", "100");
    // Gives the order content, so closing the window does not treat it as untouched; the last
    // check counts on it still being there.
    dados->Executa("UPDATE OS_MASTER SET PROBLEMA = 'X' WHERE CODIGO = 40");
    dados->Commit();
    struct Caso
    {
        const char* nome;
        bool somenteLeitura;
        const char* situacao;
        bool finaliza, recebe, grava;
    };
    // A quote accepts F3, as approval, but not a receipt; a concluded order is the reverse and
    // cannot be saved. Read-only blocks all three even though the order is open.
    const Caso casos[] = {
        {"aberta", false, "A", true, true, true},
        {"orcamento", false, "O", true, false, true},
        {"concluida", false, "F", false, true, false},
        {"somente leitura", true, "A", false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The letter is written directly, without the status machine, so no stock or history is
        // involved.
        dados->Executa("UPDATE OS_MASTER SET SITUACAO = ? WHERE CODIGO = 40", {QString::fromLatin1(c.situacao)});
        dados->Commit();
        TfrmCadOS f(*dados);
        int finalizou = 0, recebeu = 0, faturou = 0;
        // Replacing the handlers with counters keeps the order in its state while showing whether
        // the key got through.
        f.AoFinalizar = [&](TfrmCadOS&) { ++finalizou; };
        f.AoReceber = [&](TfrmCadOS&) { ++recebeu; };
        f.AoFaturar = [&](TfrmCadOS&) { ++faturou; };
        ASSERT_TRUE(f.Abrir(40, c.somenteLeitura));
        f.show();
        // Without this, the success message of an earlier case would still be found by
        // TemMensagem.
        dialogos->registros.clear();
        testsupport::Tecla(&f, Qt::Key_F3);
        testsupport::Tecla(&f, Qt::Key_F9);
        testsupport::Tecla(&f, Qt::Key_F8);
        testsupport::Tecla(&f, Qt::Key_F2);
        EXPECT_EQ(finalizou, c.finaliza ? 1 : 0);
        EXPECT_EQ(recebeu, c.recebe ? 1 : 0);
        EXPECT_EQ(faturou, 0); // nothing billable: F8 hidden
        EXPECT_EQ(TemMensagem(QStringLiteral("OS salva com sucesso!")), c.grava);
        EXPECT_EQ(f.cxFinalizar->text(), QString::fromUtf8(*c.situacao == 'O' ? "F3 · Aprovar" : "F3 · Finalizar OS"));
        EXPECT_EQ(f.btnAnexoExcluir->isEnabled(), !c.somenteLeitura && *c.situacao != 'F');
        f.close();
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER WHERE CODIGO = 40"), 1);
}

// The receipt's windows: none asked in these cases.
class JanelasSemUso : public TJanelasRecebimentoOS
{
public:
    // Each answer is the neutral one: no choice, no cash register opened, no Pix, no terminal. A
    // receipt that came to depend on one of them would not complete.
    std::optional<int> Escolher(const QString&, const QStringList&) override { return std::nullopt; }
    bool AbrirCaixa() override { return false; }
    TPixRecebimentoOS PixEstatico(Currency, int) override { return {}; }
    bool PixConfigurado(int, QString&) override { return false; }
    TPixRecebimentoOS PixDinamico(Currency, int, int, const QString&, const QString&, const QString&) override { return {}; }
    TPagarNaNuvem* Terminal() override { return nullptr; }
    QString ResumoTerminal(qint64) override { return {}; }
    bool CancelarNoTerminal(qint64, QString&) override { return false; }
};

// Pays 110 with 30 in cash and 90 by card. The excess of 10 is change and comes off the cash only.
TEST_F(FrmCadOSTeste, ReceberDinheiroECartaoComTrocoNaTela)
{
    dados->Executa("DELETE FROM CONTAS");
    // An open account of user 7 for the receipt to be posted to.
    dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, ID_USUARIO, SITUACAO, LOTE) VALUES (4, 'CAIXA 01', 7, 'A', 31)");
    Ordem(20, "A", "110");
    JanelasSemUso janelasRec;
    TfrmReceberOS f(*dados, 20, &janelasRec);
    ASSERT_TRUE(f.FormShow());
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Receber da OS 20"));
    EXPECT_EQ(f.lblPendente->text(), QStringLiteral("Pendente: R$ 110,00"));
    // Rows are found by their label, so the case does not depend on the order in which the payment
    // forms are listed.
    for (int l = 0; l < f.sgFormas->rowCount(); ++l) {
        const QString forma = f.sgFormas->item(l, 0)->text().trimmed();
        if (forma == QLatin1String("DINHEIRO")) f.sgFormas->item(l, 1)->setText(QStringLiteral("30"));
        if (forma == QLatin1String("CARTAO")) f.sgFormas->item(l, 1)->setText(QStringLiteral("90"));
    }
    EXPECT_EQ(f.lblTroco->text(), QStringLiteral("TROCO (dinheiro): R$ 10,00"));
    testsupport::Tecla(&f, Qt::Key_F2);
    EXPECT_FALSE(f.isVisible()); // nothing left pending: closed
    // Cash is stored net of change, 30 - 10 = 20. With the card's full 90 this adds up to the 110
    // due.
    EXPECT_EQ(Dinheiro("SELECT SUM(VALOR) FROM OS_PAGAMENTO WHERE FK_OS = 20 AND FK_FORMA = 1"), C("20"));
    EXPECT_EQ(Dinheiro("SELECT SUM(VALOR) FROM OS_PAGAMENTO WHERE FK_OS = 20 AND FK_FORMA = 2"), C("90"));
}

// Approving from the keyboard must update the open window from the stored order: label, button
// text, receipt button and history, with no reopening.
TEST_F(FrmCadOSTeste, F3AprovaEATelaMostraOEstadoGravado)
{
    Ordem(45, "O", "0");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, DISCRIMINACAO, QTD, PRECO, TOTAL) "
                   "VALUES (1, 45, 'S', 'REVISAO', 1, 80, 80)");
    dados->Commit();
    TfrmCadOS f(*dados);
    ASSERT_TRUE(f.Abrir(45));
    f.show();
    EXPECT_EQ(f.pnlStatus->text(), QString::fromUtf8("ORÇAMENTO"));
    EXPECT_EQ(f.cxFinalizar->text(), QString::fromUtf8("F3 · Aprovar"));
    EXPECT_FALSE(f.cxReceber->isVisible());
    dialogos->respostas = {1, QStringLiteral("ANA"), 0}; // approve, approved by, the success message
    testsupport::Tecla(&f, Qt::Key_F3);
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = 45"), QStringLiteral("A"));
    EXPECT_EQ(Texto("SELECT APROVADO_POR FROM OS_MASTER WHERE CODIGO = 45"), QStringLiteral("ANA"));
    EXPECT_EQ(f.pnlStatus->text(), QStringLiteral("EM ABERTO"));
    EXPECT_EQ(f.cxFinalizar->text(), QString::fromUtf8("F3 · Finalizar OS"));
    EXPECT_TRUE(f.cxReceber->isVisible());
    EXPECT_GT(f.grdEventos->rowCount(), 0);
    // F8 on a pending header edit asks to save first
    f.edtDescricao->setText(QStringLiteral("X"));
    f.edtDescricao->setModified(true);
    emit f.edtDescricao->editingFinished();
    // Calls the window's own handler directly instead of sending F8, so the check does not depend
    // on the button being visible.
    f.AoFaturar(f);
    EXPECT_EQ(dialogos->registros.last().texto, QStringLiteral("Grave a OS antes de faturar."));
}

TEST_F(FrmCadOSTeste, RegistradaParaALista)
{
    TfrmCadOS::Registrar();
    ASSERT_TRUE(TRegistroTelas::Registrada(QStringLiteral("TfrmCadOS")));
    // The registry is reached through static calls and so outlives this case; removing the entry
    // keeps it from affecting others.
    TRegistroTelas::Remover(QStringLiteral("TfrmCadOS"));
}

} // namespace
