/*
 * Drives the sale screen by sending it key presses through the fixture and then checks what is
 * left in the database, the labels and the recorded dialogs. Answers, supervisor decisions and
 * dialog handlers are queued before a key is sent, because the key's whole action runs before the
 * helper returns. Where a real modal window has to be closed, a timer does it from inside that
 * window's event loop. Settings are written before the screen is opened, and the table-driven
 * tests destroy and reopen the screen for each row. Approval counts accumulate within a test, so
 * later expectations include the earlier presses.
 */
#include "tests/pos/sale/telas/TelaFixture.h"

#include "common/integracao/Tef.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/Supervisor.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/sale/telas/Dialogos.h"
#include "pos/sale/telas/FechaVenda.h"
#include "pos/sale/telas/MotivoAuditoria.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <optional>

namespace {
// Counts recorded dialogs by substring, so a fragment of a longer message is enough, and a dialog
// that repeats the fragment still counts once.
int textos(const testsupport::BancoTeste*, const QVector<ServicoDialogoRoteiro::Registro>& r, const QString& parte)
{
    int n = 0;
    for (const auto& x : r)
        if (x.texto.contains(parte)) ++n;
    return n;
}

// A checkout that concludes the sale it was handed.
class FechaVendaFalso : public TFechaVendaTela
{
public:
    using TFechaVendaTela::TFechaVendaTela;
    // Static because the screen obtains the checkout from the factory and the test never holds the
    // object. The values survive from one test to the next, so tests set abertos back to zero just
    // before the key they measure.
    static inline int abertos = 0;
    static inline int venda = 0;
    bool concluir = true;
    // Records the sale code the caller had placed in vCodigoVenda by this point, which lets a test
    // compare it with the sale that was on screen.
    void AbrirVenda() override
    {
        ++abertos;
        venda = vCodigoVenda;
    }
    // Returns at once without showing a window, so no timer is needed to close it. Nothing here
    // writes to VENDAS_MASTER: the status F that the F7 test reads has to come from code outside
    // these overrides.
    int exec() override
    {
        vFinalizou = concluir;
        return concluir ? Accepted : Rejected;
    }
};
// The maker of FechaVendaFalso, installed as the sale screen's checkout.
struct FabricaFalsa : TFabricaFechaVenda
{
    // The caller owns the result through the unique_ptr even though it also has a Qt parent. That
    // works as long as the pointer is released before the parent, since a destroyed child removes
    // itself from its parent.
    std::unique_ptr<TFechaVendaTela> Criar(TDados&, QWidget* parent) override
    {
        return std::make_unique<FechaVendaFalso>(parent);
    }
};
} // namespace

// --------------------------------------------------------------------------------------------
// Entry through the core

TEST_F(TelaFixture, QuantidadeEstrelaEEnterTresVezesRegistraOItem)
{
    abrirTela();
    // Opening the screen already opens a sale. The assert stops the test here because the queries
    // below all filter by that code.
    ASSERT_GT(vendaAtual(), 0);
    // Three units at 10.00 give a total of 30, and the stock of product 1 goes from 100 to 97.
    registrar("3*7891234567895");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {vendaAtual()}), 1);
    EXPECT_EQ(valor("SELECT QTD FROM VENDAS_DETALHE WHERE FKVENDA = ?", {vendaAtual()}), C("3"));
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {vendaAtual()}), C("30"));
    EXPECT_EQ(saldo(1), C("97"));
    EXPECT_EQ(tela->DBGridP->rowCount(), 1);
    EXPECT_EQ(tela->DBGridP->item(0, 2)->text(), "ARROZ 5KG");
    EXPECT_EQ(tela->lb_total->text(), "30,00");
    // After the item is entered the field is empty and the quantity is back to 1; a leftover 3
    // would multiply the next product as well.
    EXPECT_TRUE(tela->EdtProdutoP->text().isEmpty());
    EXPECT_EQ(tela->edtQtdP->text(), "1");
}

TEST_F(TelaFixture, TotaisDeMilOuMaisMostramOSeparadorDeMilhar)
{
    // The price is stored with a decimal point and no grouping, and must appear as 1.234,50. It
    // has to be 1000 or more for the thousands separator to show up.
    produto({.codigo = 3, .descricao = "TV", .preco = "1234.50", .estoque = "10", .codbarra = "7890000000024"});
    abrirTela();
    registrar("7890000000024");
    EXPECT_EQ(tela->lb_total->text(), "1.234,50");
    EXPECT_EQ(tela->lb_subtt->text(), "1.234,50");
}

// --------------------------------------------------------------------------------------------
// Keys: each runs once whatever has the focus

TEST_F(TelaFixture, F12NaGradeColocaEmEsperaUmaVez)
{
    abrirTela();
    registrar("7891234567895");
    const int v = vendaAtual();
    // Queued before F12, as the prompt for a name is answered while the key is still being
    // handled.
    dialogos->respostas = {QString("MESA DO CANTO")};
    tela->DBGridP->setFocus();
    // The key goes to the grid, not the product field. If both the grid and the screen acted on
    // it, the sale would be held twice and the counts of one below would fail.
    tecla(tela->DBGridP, Qt::Key_F12);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed(), "G");
    EXPECT_EQ(textos(this, dialogos->registros, "Venda colocada em espera com sucesso!"), 1);
    // Prompts are counted by title, apart from the success message, so a second prompt is noticed
    // even when it leads to no second message.
    int pedidos = 0;
    for (const auto& r : dialogos->registros)
        if (r.titulo == "ESPERA") ++pedidos;
    EXPECT_EQ(pedidos, 1);
    EXPECT_NE(vendaAtual(), v);
}

TEST_F(TelaFixture, F7DoCampoOuDaGradeAbreOCheckoutUmaVez)
{
    TServico<TFabricaFechaVenda>::Troca checkout(std::make_unique<FabricaFalsa>());
    abrirTela();
    // The first pass presses F7 in the product field and the second in the grid. The second pass
    // works on the sale that the first one caused to be opened, so it also proves that sale is
    // usable.
    for (int vez = 0; vez < 2; ++vez) {
        registrar("7891234567895");
        const int v = vendaAtual();
        FechaVendaFalso::abertos = 0;
        // The cast gives both branches of the conditional a common type, QWidget*, as the field
        // and the grid are of different classes.
        tecla(vez == 0 ? static_cast<QWidget*>(tela->EdtProdutoP) : tela->DBGridP, Qt::Key_F7);
        EXPECT_EQ(FechaVendaFalso::abertos, 1);
        EXPECT_EQ(FechaVendaFalso::venda, v);
        EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed(), "F");
        EXPECT_NE(vendaAtual(), v) << "the next sale is opened";
        // The current screen name must be the sale screen's again once the checkout has returned.
        EXPECT_EQ(dados->tela, "Tarnelo");
    }
}

TEST_F(TelaFixture, F7SemCheckoutRegistradoMostraOSubstitutoEAVendaContinuaAberta)
{
    abrirTela();
    registrar("7891234567895");
    const int v = vendaAtual();
    bool viu = false;
    QTimer t;
    // The key press below does not return while the modal dialog is open, so the dialog is
    // rejected from a timer that fires inside its event loop. Without this the test would hang.
    // Hidden dialogs are skipped, so viu becomes true only for one that was really shown.
    QObject::connect(&t, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmFechaVendaIndisponivel*>(w); d && d->isVisible()) {
                viu = true;
                d->reject();
            }
    });
    t.start(10);
    tecla(tela->EdtProdutoP, Qt::Key_F7);
    EXPECT_TRUE(viu);
    EXPECT_EQ(vendaAtual(), v);
    // X is the status of a sale still open; F, as in the test above, would mean it had been
    // concluded.
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed(), "X");
    EXPECT_EQ(tela->DBGridP->rowCount(), 1);
    EXPECT_EQ(dados->tela, "Tarnelo");
}

TEST_F(TelaFixture, EnterNoCampoVazioEhF7)
{
    TServico<TFabricaFechaVenda>::Troca checkout(std::make_unique<FabricaFalsa>());
    abrirTela();
    registrar("7891234567895");
    FechaVendaFalso::abertos = 0;
    // The product field is empty here because registering an item clears it, and that is what
    // makes Enter go to the checkout instead of looking up a product.
    tecla(tela->EdtProdutoP, Qt::Key_Return);
    EXPECT_EQ(FechaVendaFalso::abertos, 1);
}

TEST_F(TelaFixture, DelEditaCampoPreenchidoEExcluiDeCampoVazio)
{
    empresa("EXCLUI_TARNELO", "S");
    abrirTela();
    registrar("7891234567895");
    registrar("7890000000017");
    const int v = vendaAtual();
    // A product field holding text: the key edits it.
    digitar(tela->EdtProdutoP, "ARR");
    // With the cursor left at the end, Delete would have nothing to remove. At position 0 it turns
    // ARR into RR, which shows the key reached the editor.
    tela->EdtProdutoP->setCursorPosition(0);
    tecla(tela->EdtProdutoP, Qt::Key_Delete);
    EXPECT_EQ(tela->EdtProdutoP->text(), "RR");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), 2);
    EXPECT_EQ(acesso->autorizacoes, 0);
    // Empty: the current item (the last one) goes, with supervisor, reason and audit.
    tela->EdtProdutoP->clear();
    // The answer is for the dialog raised by this second Delete. The first Delete must not consume
    // anything, as it edits text and asks nothing.
    dialogos->respostas = {1};
    tecla(tela->EdtProdutoP, Qt::Key_Delete);
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(motivosPedidos, QStringList{"Exclusao de Item"});
    // Of the two rows the one for product 2 goes, and its single unit returns to stock, bringing
    // the balance back to 100.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), 1);
    EXPECT_EQ(saldo(2), C("100"));
    // The helper reads a key here, not a count. The assert keeps the later checks from running
    // against an audit header that was not found.
    const int cab = contar("SELECT CODIGO FROM AUDITORIA_TARNELO WHERE EVENTO = 'EXCLUI_ITEM' AND FK_VENDA = ?", {v});
    ASSERT_GT(cab, 0);
    EXPECT_EQ(contar("SELECT ID_SUPERVISOR FROM AUDITORIA_TARNELO WHERE CODIGO = ?", {cab}), 2);
    EXPECT_EQ(valor("SELECT VLR_TOTAL FROM AUDITORIA_TARNELO WHERE CODIGO = ?", {cab}), C("7.5"));
    EXPECT_EQ(
        contar(
            "SELECT COUNT(*) FROM AUDITORIA_TARNELO_ITEM WHERE FK_AUDITORIA = ? AND EVENTO = 'EXCLUI_ITEM' "
            "AND ID_PRODUTO = 2 AND ID_OPERADOR = 1 AND ID_SUPERVISOR = 2 AND MOTIVO = 'Erro de digitacao / operador'",
            {cab}),
        1);
    // The capture is cleared: a deletion by another path is not audited as this one.
    dados->Executa("DELETE FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v});
    dados->Commit();
    // One item was left in the sale, so the direct DELETE must produce exactly one unaudited
    // record with no header. Had the earlier context leaked, this row would carry EXCLUI_ITEM and
    // the header's code instead.
    EXPECT_EQ(
        contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO_ITEM WHERE EVENTO = 'NAO_AUDITADO' AND FK_AUDITORIA IS NULL"),
        1);
}

TEST_F(TelaFixture, DelNaGradeUmaVezERecusaDoSupervisorNaoMudaNada)
{
    empresa("EXCLUI_TARNELO", "S");
    abrirTela();
    registrar("7891234567895");
    const int v = vendaAtual();
    dados->vAutorizar = true; // left over from an earlier approval
    acesso->autorizar = false;
    dialogos->respostas = {1};
    // The counter also counts refusals, so it reaches 1 here. The reason list staying empty fixes
    // the order: supervisor first, reason only after approval.
    tecla(tela->DBGridP, Qt::Key_Delete);
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_TRUE(motivosPedidos.isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO"), 0);
    acesso->autorizar = true;
    // Queued again because the refused attempt had its own answer. The same key on the same item
    // now goes through, which shows the refusal left nothing blocked.
    dialogos->respostas = {1};
    tecla(tela->DBGridP, Qt::Key_Delete);
    EXPECT_EQ(acesso->autorizacoes, 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), 0);
}

TEST_F(TelaFixture, CtrlDECtrlUPedemSupervisorACadaVez)
{
    abrirTela();
    registrar("7891234567895");
    const int v = vendaAtual();
    // Captured by reference by the handlers below, so changing the text between key presses
    // changes what is typed in the next dialog without registering a new handler.
    QString desconto = "1,00", preco = "12,00";
    // The handler fills in the dialog and calls its confirm method directly. Returning result()
    // passes on what the dialog itself decided, so a value it refuses is not reported as accepted.
    janelas->Ao<Tfrmdesconhecido>([&](Tfrmdesconhecido& x) {
        x.edtPreco->setText(desconto);
        x.btnConfirmarClick();
        return x.result();
    });
    janelas->Ao<TfrmAlteraPrecoItem>([&](TfrmAlteraPrecoItem& p) {
        p.edtPreco->setText(preco);
        p.btnConcluirClick();
        return p.result();
    });
    tecla(tela->EdtProdutoP, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(acesso->autorizacoes, 1);
    // One item at 10.00 less the discount of 1.00 leaves 9.
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), C("9"));
    // A second Ctrl+D must ask the supervisor again, although the previous approval was given
    // moments before; the count therefore goes to 2.
    desconto = "0,00";
    tecla(tela->EdtProdutoP, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(acesso->autorizacoes, 2);
    tecla(tela->EdtProdutoP, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(acesso->autorizacoes, 3);
    EXPECT_EQ(valor("SELECT PRECO FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), C("12"));
    // With approval refused the count still rises to 4, but the price stays at 12 and the 20,00
    // prepared for the dialog must not reach the item.
    acesso->autorizar = false;
    preco = "20,00";
    tecla(tela->EdtProdutoP, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(acesso->autorizacoes, 4);
    EXPECT_EQ(valor("SELECT PRECO FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), C("12"));
}

// --------------------------------------------------------------------------------------------
// Cancellation with the real trigger

TEST_F(TelaFixture, F6CancelaComAuditoriaEstornoEItensCapturados)
{
    empresa("EXCLUI_TARNELO", "S");
    abrirTela();
    registrar("7891234567895");
    registrar("7891234567895");
    registrar("7890000000017");
    const int v = vendaAtual();
    // Two items of product 1 may be grouped: make sure three rows exist.
    const int linhas = contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v});
    // The sale has not been through the checkout, so its cash entry is inserted by hand to give
    // the cancellation something to reverse. The amount matches the items: 10 + 10 + 7.50 = 27.50.
    dados->Executa(
        "INSERT INTO CAIXA (CODIGO, EMPRESA, FKVENDA, ENTRADA, SAIDA, HISTORICO) VALUES (900, 1, ?, 27.50, 0, 'VENDA')",
        {v});
    dados->Commit();
    // Read before F6 so it can be compared afterwards: a cancelled sale keeps its total instead of
    // dropping to zero as its items are dealt with.
    const Currency total = valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {v});
    dialogos->respostas = {1};
    tecla(tela->EdtProdutoP, Qt::Key_F6);
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(motivosPedidos, QStringList{"Cancelamento de Cupom"});
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed(), "C");
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), total);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO WHERE EVENTO = 'CANCELA_CUPOM'"), 1);
    const int cab = contar("SELECT CODIGO FROM AUDITORIA_TARNELO WHERE EVENTO = 'CANCELA_CUPOM'");
    // The header's item count and the number of audited item rows must both equal the rows that
    // existed before the key, whether or not the two equal products were grouped.
    EXPECT_EQ(contar("SELECT QTD_ITENS FROM AUDITORIA_TARNELO WHERE CODIGO = ?", {cab}), linhas);
    EXPECT_EQ(
        contar(
            "SELECT COUNT(*) FROM AUDITORIA_TARNELO_ITEM WHERE FK_AUDITORIA = ? AND ID_OPERADOR = 1 AND ID_SUPERVISOR = 2 "
            "AND EVENTO = 'CANCELA_CUPOM' AND MOTIVO = 'Erro de digitacao / operador'",
            {cab}),
        linhas);
    // The financial reversal gets an audit header of its own, next to the cancellation's. It holds
    // the 27.50 taken from the cash table, where the sale no longer has a row.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO WHERE EVENTO = 'ESTORNO_FINANC' AND FK_VENDA = ?", {v}),
              1);
    EXPECT_EQ(valor("SELECT VLR_CAIXA FROM AUDITORIA_TARNELO WHERE EVENTO = 'ESTORNO_FINANC'"), C("27.5"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = ?", {v}), 0);
    EXPECT_EQ(saldo(1), C("100"));
    EXPECT_NE(vendaAtual(), v);
}

TEST_F(TelaFixture, F6ComSupervisorRecusadoOuNFCeEmitidaNaoMudaNada)
{
    empresa("EXCLUI_TARNELO", "S");
    abrirTela();
    registrar("7891234567895");
    const int v = vendaAtual();
    dados->Executa(
        "INSERT INTO CAIXA (CODIGO, EMPRESA, FKVENDA, ENTRADA, SAIDA, HISTORICO) VALUES (901, 1, ?, 10, 0, 'VENDA')",
        {v});
    dados->Commit();
    // Called after each refused attempt. The three attempts share one sale, so each must leave it
    // exactly as found: still open, one item, one cash entry and no audit rows, otherwise the next
    // attempt would start from a different state.
    auto intacta = [&] {
        EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed(), "X");
        EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), 1);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = ?", {v}), 1);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO"), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO_ITEM"), 0);
    };
    // The supervisor dialog closed, with a stale approval flag.
    dados->vAutorizar = true;
    acesso->autorizar = false;
    dialogos->respostas = {1};
    tecla(tela->EdtProdutoP, Qt::Key_F6);
    EXPECT_EQ(acesso->autorizacoes, 1);
    intacta();
    // The reason picker cancelled.
    acesso->autorizar = true;
    // An empty optional makes the reason picker answer as cancelled. The supervisor has approved
    // by then, so this covers a stop one step later than the refusal above.
    motivoResposta.reset();
    dialogos->respostas = {1};
    tecla(tela->EdtProdutoP, Qt::Key_F6);
    intacta();
    // An issued NFC-e refuses the cancellation before any change.
    motivoResposta = QStringLiteral("Cliente desistiu da compra");
    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO) VALUES (1, ?, 55, 'T')", {v});
    dados->Commit();
    // Cleared so that first() below is the first message of this attempt and not one left by the
    // earlier two.
    dialogos->registros.clear();
    dialogos->respostas = {1};
    tecla(tela->EdtProdutoP, Qt::Key_F6);
    intacta();
    // Guards the call to first(), which must not be made on an empty list.
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.first().texto.contains("Existe NFC-e emitida para esta venda!"));
    EXPECT_EQ(textos(this, dialogos->registros, "NFC-e gerada para esta venda"), 1);
}

TEST_F(TelaFixture, F6ComODialogoDeSupervisorRealFechadoNaoCancela)
{
    empresa("EXCLUI_TARNELO", "S");
    trocaAcesso.reset();
    trocaAcesso.emplace(std::make_unique<ServicoAcesso>()); // the real dialog
    abrirTela();
    registrar("7891234567895");
    const int v = vendaAtual();
    dados->vAutorizar = true;
    int fechados = 0;
    QTimer t;
    // The real supervisor dialog blocks the key press, so it is closed from the timer through its
    // own button handler. The count of exactly 1 afterwards shows that the dialog was not raised a
    // second time.
    QObject::connect(&t, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFrmSupervisor*>(w); d && d->isVisible()) {
                ++fechados;
                d->BitBtn2Click();
            }
    });
    t.start(10);
    dialogos->respostas = {1};
    tecla(tela->EdtProdutoP, Qt::Key_F6);
    EXPECT_EQ(fechados, 1);
    // Closing the dialog has to count as a refusal despite the vAutorizar flag set beforehand, so
    // the flow ends before any reason is asked.
    EXPECT_TRUE(motivosPedidos.isEmpty());
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed(), "X");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO"), 0);
}

// --------------------------------------------------------------------------------------------
// Switches by mode, register state and terminal kind

// Ctrl+T runs the TEF provider's administrative function through the program's TEF form; with
// SuperTEF active it does not; with its label hidden it does nothing.
TEST_F(TelaFixture, CtrlTAdministrativoTEF)
{
    // A TEF form that does nothing except count the administrative calls. It counts through a
    // pointer to a variable of the test, because the form is created and owned elsewhere and the
    // test cannot reach it.
    struct TefFalso : TFrmTefBase
    {
        int* chamadas = nullptr;
        bool GetIniciado() const override { return true; }
        void ConfigurarTEF(const TConfigTef&) override {}
        QString DiretorioPGWeb() const override { return {}; }
        void AtivarTEF(int) override {}
        void Administrativo() override { ++*chamadas; }
    };
    struct ProgramaTef : TTefPrograma
    {
        int* chamadas = nullptr;
        std::unique_ptr<TFrmTefBase> CriarFrmTef() override
        {
            auto f = std::make_unique<TefFalso>();
            f->chamadas = chamadas;
            return f;
        }
    };
    int chamadas = 0;
    TTefInicio::Liberar();
    auto programa = std::make_unique<ProgramaTef>();
    programa->chamadas = &chamadas;
    // An optional so that the installed program can be replaced halfway through the test. It is
    // declared after the counter and so destroyed before it, which keeps the pointer held by the
    // program valid for as long as it exists.
    std::optional<TServico<TTefPrograma>::Troca> troca;
    troca.emplace(std::move(programa));
    struct Caso
    {
        const char* usaTef;
        int superTef;
        int chamadas;
        int mensagens;
    };
    // Reading the last row: USA_TEF is N, yet with SuperTEF active the key still acts, giving no
    // administrative call and one message. Either setting is enough for the key to respond; with
    // both off it is silent.
    const Caso casos[] = {
        {"N", 0, 0, 0}, // label hidden: nothing
        {"S", 0, 1, 0}, // the administrative function
        {"S", 1, 0, 1}, // SuperTEF: not the administrative function
        {"N", 1, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("USA_TEF=%1 SUPER_TEF_ATIVO=%2").arg(c.usaTef).arg(c.superTef).toStdString());
        // The previous screen is destroyed before the settings change, and the counter and dialog
        // list are cleared, since the expectations in the table are per row and not running
        // totals.
        tela.reset();
        chamadas = 0;
        dialogos->registros.clear();
        terminal("USA_TEF", c.usaTef);
        empresa("SUPER_TEF_ATIVO", c.superTef);
        abrirTela();
        tecla(tela->EdtProdutoP, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(chamadas, c.chamadas);
        EXPECT_EQ(int(dialogos->registros.size()), c.mensagens);
    }
    // A program without a TEF form: the operator is told, the screen goes on.
    TTefInicio::Liberar();
    // No program is installed from here on. USA_TEF is S and SuperTEF is off, the same settings
    // that reached the administrative function above, so the missing program is the one
    // difference.
    troca.emplace(nullptr);
    tela.reset();
    dialogos->registros.clear();
    terminal("USA_TEF", "S");
    empresa("SUPER_TEF_ATIVO", 0);
    abrirTela();
    tecla(tela->EdtProdutoP, Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "TEF não disponível neste programa");
    EXPECT_TRUE(tela->isVisible());
    TTefInicio::Liberar();
}

TEST_F(TelaFixture, RotulosPorModoCaixaETerminal)
{
    struct Caso
    {
        // Used directly as a column name in the UPDATE below. With nullptr both mode columns stay
        // N.
        const char* modo; // terminal column that sets the mode (nullptr: counter)
        bool aberto;
        bool caixa; // register terminal
        // Object names of labels. A label named in none of the lists is not checked, and one label
        // may be both shown and switched off.
        QStringList mostrados, ocultos, desligados;
    };
    // The last row is a terminal that is not a register: btnImportar and btnSangria remain visible
    // there but are disabled, while on a closed register the same two are hidden.
    const QList<Caso> casos = {
        {nullptr,
         true,
         true,
         {"btnImportar", "btnAvancada", "btnRemoveProduto", "btnCancVenda", "btnFinaliza", "btnDelItem", "btnDesconto"},
         {"btnImprimeItem", "btnImprimirPedidos", "btnTransferirMesa", "btnAbrirMesa", "btnResumo"},
         {}},
        {nullptr,
         false,
         true,
         {"btnCaixa", "btnGaveta"},
         {"btnImportar", "btnCancVenda", "btnFinaliza", "btnDelItem", "btnRemoveProduto", "btnDesconto", "btnSangria"},
         {}},
        {"DELIVERY",
         true,
         true,
         {"btnImprimeItem", "btnImprimirPedidos", "btnCancVenda", "btnFinaliza"},
         {"btnImportar", "btnAvancada", "btnRemoveProduto", "btnTransferirMesa", "btnAbrirMesa"},
         {}},
        {"RESTAURANTE",
         false,
         true,
         {"btnImprimeItem", "btnImprimirPedidos", "btnTransferirMesa", "btnAtualizaMesa", "btnAbrirMesa"},
         {"btnImportar", "btnCancVenda", "btnFinaliza"},
         {}},
        {nullptr,
         false,
         false,
         {"btnImportar", "btnCancVenda", "btnFinaliza", "btnSangria"},
         {},
         {"btnCaixa", "btnImportar", "btnResumo", "btnSangria", "BtnSuprimento"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(
            QString("%1 aberto=%2 caixa=%3").arg(c.modo ? c.modo : "Tarnelo").arg(c.aberto).arg(c.caixa).toStdString());
        tela.reset();
        // Both modes are set back to N on every terminal first, so a DELIVERY row cannot leak into
        // the RESTAURANTE row that follows it.
        dados->Executa("UPDATE VENDAS_TERMINAIS SET DELIVERY = 'N', RESTAURANTE = 'N', EH_CAIXA = ?",
                       {c.caixa ? "S" : "N"});
        if (c.modo) dados->Executa(QString("UPDATE VENDAS_TERMINAIS SET %1 = 'S'").arg(c.modo));
        // An open register belongs to user 1; a closed one has a null user, so both columns are
        // changed together.
        dados->Executa("UPDATE CONTAS SET SITUACAO = ?, ID_USUARIO = ? WHERE CODIGO = 1",
                       {c.aberto ? "A" : "F", c.aberto ? QVariant(1) : QVariant()});
        dados->Commit();
        abrirTela();
        for (const QString& n : c.mostrados)
            EXPECT_TRUE(TFrmTarnelo::Mostrado(tela->findChild<QLabel*>(n))) << n.toStdString();
        for (const QString& n : c.ocultos)
            EXPECT_FALSE(TFrmTarnelo::Mostrado(tela->findChild<QLabel*>(n))) << n.toStdString();
        for (const QString& n : c.desligados)
            EXPECT_FALSE(TFrmTarnelo::Ligado(tela->findChild<QLabel*>(n))) << n.toStdString();
        // The panel is disabled in one situation, a closed register terminal. A closed terminal
        // that is not a register keeps it enabled, as in the last row.
        EXPECT_EQ(tela->PanelTarnelo->isEnabled(), c.aberto || !c.caixa);
        // The hold button depends on terminal kind and mode, not on the register being open: it is
        // visible in the second row too, where the register is closed.
        EXPECT_EQ(tela->btnEspera->isVisible(), c.caixa && !c.modo);
    }
}

TEST_F(TelaFixture, CaixaFechadoF6EF7NaoFazemNada)
{
    // Closed before the screen opens, so no sale is started and the current sale code is 0.
    fecharCaixa();
    TServico<TFabricaFechaVenda>::Troca checkout(std::make_unique<FabricaFalsa>());
    abrirTela();
    EXPECT_EQ(vendaAtual(), 0);
    EXPECT_EQ(tela->lbl_StatusCaixa->text(), "CAIXA FECHADO");
    FechaVendaFalso::abertos = 0;
    tecla(tela->DBGridP, Qt::Key_F7);
    tecla(tela->DBGridP, Qt::Key_F6);
    EXPECT_EQ(FechaVendaFalso::abertos, 0);
    // The keys are ignored silently: neither the checkout nor a message or a confirmation may
    // appear.
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

// --------------------------------------------------------------------------------------------
// Reason picker

TEST_F(TelaFixture, MotivoOutroPedeDetalhe)
{
    int vezes = 0;
    // Runs once per showing of the picker. The first time the last reason is chosen with no
    // detail, which must be turned down with a message and shown again; the second time the detail
    // is filled in.
    janelas->Ao<TfrmMotivoAuditoria>([&](TfrmMotivoAuditoria& dlg) {
        ++vezes;
        dlg.cbMotivo->setCurrentIndex(dlg.cbMotivo->count() - 1);
        if (vezes == 2) dlg.edtDetalhe->setText("  gerente pediu  ");
        return int(QDialog::Accepted);
    });
    const auto m = PerguntarMotivo("Exclusao de Item", "Informe o motivo da exclusao deste item:");
    ASSERT_TRUE(m);
    EXPECT_EQ(vezes, 2);
    // The detail is trimmed of its surrounding spaces and joined to the chosen reason with a dash.
    EXPECT_EQ(*m, "Outro (especificar no detalhe) - gerente pediu");
    EXPECT_EQ(textos(this, dialogos->registros, "Descreva o motivo no campo Detalhe."), 1);
    // Replaces the handler above. A rejected picker must give an empty optional, not an empty
    // text.
    janelas->Ao<TfrmMotivoAuditoria>([](TfrmMotivoAuditoria&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(PerguntarMotivo("t", "p"));
}

// Ctrl+Shift+D opens the quick return window by its registered name, from the key and from the
// options menu, and never while an item is being keyed in the product field.
TEST_F(TelaFixture, CtrlShiftDAbreADevolucaoRapida)
{
    // Registration goes through a static call and is not tied to this fixture, so the name is
    // removed at the end of the test to keep it from being found by later ones.
    TRegistroTelas::Registrar(QStringLiteral("TfrmDevolucaoTarnelo"), [](QWidget* pai, const TItemMenu&) -> QWidget* {
        auto* d = new QDialog(pai);
        d->setObjectName(QStringLiteral("frmDevolucaoTarnelo"));
        return d;
    });
    int abertas = 0;
    // The handler is registered for the general QDialog type, so the object name is checked before
    // an opening is counted.
    janelas->Ao<QDialog>([&](QDialog& d) {
        if (d.objectName() == QLatin1String("frmDevolucaoTarnelo")) ++abertas;
        return int(QDialog::Rejected);
    });
    abrirTela();
    tecla(tela->EdtProdutoP, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(abertas, 1);
    // With 789 in the field the shortcut must do nothing: the count stays at 1 and the typed text
    // is kept.
    digitar(tela->EdtProdutoP, QStringLiteral("789"));
    tecla(tela->EdtProdutoP, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(tela->EdtProdutoP->text(), "789");
    digitar(tela->EdtProdutoP, QString());
    // The menu entry is found by the shortcut at the start of its text. If none matched, nothing
    // would be triggered and the count would stay at 1, failing the check below.
    for (QAction* a : tela->PopupMenu_opcoes->actions())
        if (a->text().startsWith(QStringLiteral("Ctrl+Shift+D"))) a->trigger();
    EXPECT_EQ(abertas, 2);
    for (const auto& r : dialogos->registros) EXPECT_FALSE(r.texto.contains(QString::fromUtf8("Devolução Rápida")));
    TRegistroTelas::Remover(QStringLiteral("TfrmDevolucaoTarnelo"));
}
