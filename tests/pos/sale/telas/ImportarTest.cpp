// F5 at the sale screen: the menu, the import screen on the chosen page, its list read off the
// screen's thread, the import of the selected row and the sale shown afterwards.
#include "pos/prevenda/PreVenda.h"
#include "pos/sale/telas/FrmImportar.h"
#include "tests/pos/sale/telas/TelaFixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// A key sent straight to a scripted window (never shown, so never focused).
void enviar(QWidget* w, int key)
{
    // The event goes through sendEvent, so the window has handled the key by the time this
    // function returns and the caller can read its result() at once. A release follows the press,
    // as with a real keyboard.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Tests of importing into the sale on the counter. preVenda() writes the source data, and
// roteiro() scripts the two windows that F5 opens one after the other. The scripts must be
// registered before F5 is pressed, because the windows are answered while that key is being
// handled.
class Importar : public TelaFixture
{
protected:
    // A finished pre-sale of two rice bags for customer 1, seller 4.
    int preVenda()
    {
        // Seller 4 must exist before DefinirVendedor. His name also shows up in the import list,
        // where the test expects "JOSE" next to the order number.
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (4, 'JOSE', 1)");
        dados->Commit();
        TPreVenda pv(*dados);
        const int p = pv.CriarPedido();
        pv.DefinirVendedor(p, 4);
        TItemPreVenda i = pv.NovoItem(p, 1);
        // Two bags of product 1 at the fixture's price of 10.00 give the 20,00 that the screen
        // must show after the import.
        i.AlterarQuantidade(C("2"));
        pv.SalvarItem(i);
        pv.Finalizar(p);
        return p;
    }

    // Answers the menu with `teclaMenu` and the import screen with `telaImportar`.
    void roteiro(int teclaMenu, std::function<int(TfrmImportar&)> telaImportar)
    {
        // The key is captured by value, since this lambda runs later, after roteiro() has
        // returned.
        janelas->Ao<TfrmImportarTarnelo>([this, teclaMenu](TfrmImportarTarnelo& m) {
            EXPECT_EQ(m.windowTitle(), QString::fromUtf8("Escolha o que importar:"));
            enviar(&m, teclaMenu);
            return int(m.result());
        });
        janelas->Ao<TfrmImportar>(std::move(telaImportar));
    }
};

// F5 opens the menu, and a second F5 inside it picks the pre-sale page. What the list showed is
// copied to vistos and compared after the windows close, so a window that never opened leaves
// vistos empty and fails the test.
TEST_F(Importar, F5F5ImportaAPreVendaParaAVendaAberta)
{
    const int p = preVenda();
    abrirTela();
    const int v = vendaAtual();
    ASSERT_GT(v, 0);
    QStringList vistos;
    roteiro(Qt::Key_F5, [&](TfrmImportar& t) {
        EXPECT_EQ(t.windowTitle(), QString::fromUtf8("Menu Importação"));
        EXPECT_EQ(t.Pagina(), TPaginaImportacao::PreVenda);
        EXPECT_FALSE(t.PageControl1->tabBar()->isVisible());
        // This is the day of the fixture's fixed clock, not of the machine running the test.
        EXPECT_EQ(t.maskInicio->date(), QDate(2026, 3, 10));
        t.btnFiltrarClick();
        // The list is filled off the screen's thread, so its rows may be read only after this
        // wait. EXPECT is used because ASSERT returns nothing and won't compile in a lambda that
        // returns int.
        EXPECT_TRUE(t.AguardarLista());
        QTableWidget* g = t.listas[size_t(TPaginaImportacao::PreVenda)];
        for (int r = 0; r < g->rowCount(); ++r) vistos << g->item(r, 0)->text() + " " + g->item(r, 2)->text();
        // Keys of the other pages find their list empty.
        enviar(&t, Qt::Key_F2);
        enviar(&t, Qt::Key_F3);
        // Result 0 means that neither key closed the window. F6 then imports the selected
        // pre-sale.
        EXPECT_EQ(t.result(), 0);
        enviar(&t, Qt::Key_F6);
        return t.result();
    });
    tecla(tela->DBGridP, Qt::Key_F5);
    EXPECT_EQ(vistos, QStringList{QString::number(p) + " JOSE"});
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM PRE_VENDA_MASTER WHERE CODIGO = ?", {p}).toString().trimmed(), "I");
    // The lines joined the sale that was already open; no other sale took its place.
    EXPECT_EQ(vendaAtual(), v);
    ASSERT_EQ(tela->DBGridP->rowCount(), 1);
    EXPECT_EQ(tela->lb_total->text(), "20,00");
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("Importação realizada com sucesso!"));
    // A typed item after it.
    registrar("2");
    // One imported line plus one typed line: the sale still takes items after an import.
    EXPECT_EQ(tela->DBGridP->rowCount(), 2);
}

// With the register closed, F5 stops before the menu and shows no message either.
TEST_F(Importar, F5ComCaixaFechadoNaoAbreOMenu)
{
    fecharCaixa();
    abrirTela();
    tecla(tela->DBGridP, Qt::Key_F5);
    EXPECT_FALSE(janelas->exibidas.contains("TfrmImportarTarnelo"));
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

// A finished sale picked on the orders page comes back to the counter only if the supervisor
// agrees. Its receivable goes away with the reopening and stays when he refuses.
TEST_F(Importar, PaginaDePedidosReabreVendaFinalizadaComSupervisor)
{
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, TIPO, FKEMPRESA, ID_CLIENTE, TELA, FK_CAIXA, LOTE, "
                   "DATA_EMISSAO, SUBTOTAL, DESCONTO, TOTAL, SITUACAO) VALUES "
                   "(900, 'V', 1, 1, 'Tarnelo', 1, 3, '2026-03-10', 10, 0, 10, 'F')");
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, "
                   "VDESCONTO, TOTAL, SITUACAO) VALUES (900, 900, 1, 1, 1, 10, 10, 0, 10, 'X')");
    dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, VALOR) VALUES (1, 900, 10)");
    dados->Commit();
    abrirTela();
    // The refusal has to come first: it leaves sale 900 finished, so the second pass finds the
    // same list. After an approval there would be no finished sale left to refuse.
    for (bool autoriza : {false, true}) {
        acesso->autorizar = autoriza;
        QString cor;
        // Registered again in each pass, because the lambda holds a reference to cor, which lives
        // for one pass only.
        roteiro(Qt::Key_F2, [&](TfrmImportar& t) {
            EXPECT_EQ(t.Pagina(), TPaginaImportacao::Pedido);
            t.btnFiltrarClick();
            EXPECT_TRUE(t.AguardarLista());
            QTableWidget* g = t.listas[0];
            EXPECT_EQ(g->rowCount(), 1);
            // The row count is tested again since EXPECT doesn't stop the lambda, and item(0, 5)
            // on an empty list would be null.
            if (g->rowCount() == 1) cor = g->item(0, 5)->text() + " " + g->item(0, 0)->background().color().name();
            enviar(g, Qt::Key_Return);
            return t.result();
        });
        tecla(tela->DBGridP, Qt::Key_F5);
        EXPECT_EQ(cor, "FINALIZADA #c8ffc8");
        EXPECT_EQ(vendaAtual() == 900, autoriza);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 900"), autoriza ? 0 : 1);
    }
    // One request per pass, the refused one included.
    EXPECT_EQ(acesso->autorizacoes, 2);
    EXPECT_EQ(tela->DBGridP->rowCount(), 1);
}

} // namespace
