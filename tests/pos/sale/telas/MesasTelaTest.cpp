/*
 * Exercises the tables tab of the sale screen, where opening a table starts a sale tied to it. The
 * tables are put in the database before the screen is created. Each test then acts through the
 * mouse or the keyboard and checks the result in MESAS and VENDAS_MASTER as well as on the screen.
 * Message texts are read from the dialogs recorded by the fixture.
 */
#include "tests/pos/sale/telas/TelaFixture.h"

#include "pos/mesas/Mesas.h"
#include "pos/mesas/telas/PainelMesas.h"

#include <QMouseEvent>

namespace {

// A restaurant terminal with three free tables of the company.
class MesasTela : public TelaFixture
{
protected:
    // The base SetUp must run first: it prepares the database and the terminal row that terminal()
    // updates. The commit inside terminal() also covers the table inserts above it.
    void SetUp() override
    {
        TelaFixture::SetUp();
        for (int c : {1, 2, 3})
            dados->Executa("INSERT INTO MESAS (CODIGO, DESCRICAO, SITUACAO, FK_VENDA, FK_EMPRESA) VALUES (?, 'MESA', 'L', 0, 1)",
                           {c});
        terminal("RESTAURANTE", "S");
    }
    // Double-clicks the centre of the widget, then lets queued events run. A null widget fails the
    // ASSERT, which leaves this helper only; the calling test goes on.
    void duploClique(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        const QPointF p(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent ev(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
        QApplication::processEvents();
    }
    QStringList mensagens() const
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.texto;
        return t;
    }
};

TEST_F(MesasTela, TheTablesTabShowsTheTablesAndADoubleClickOpensOne)
{
    abrirTela();
    ASSERT_EQ(tela->Aba(), TAbaVenda::Mesas);
    for (int c : {1, 2, 3}) EXPECT_NE(tela->pnMesas->PainelDaMesa(c), nullptr) << c;
    EXPECT_EQ(tela->pnMesas->PainelDaMesa(4), nullptr);
    EXPECT_FALSE(tela->PanelRestaurante->isEnabled()); // the current table is free
    duploClique(tela->pnMesas->PainelDaMesa(2));
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM MESAS WHERE CODIGO = 2").toString().trimmed(), "O");
    // A free table holds 0 here, so a positive number shows that a sale was linked to it.
    const int venda = dados->Valor("SELECT FK_VENDA FROM MESAS WHERE CODIGO = 2").toInt();
    EXPECT_GT(venda, 0);
    EXPECT_EQ(vendaAtual(), venda);
    EXPECT_TRUE(tela->PanelRestaurante->isEnabled());
    EXPECT_EQ(dados->Valor("SELECT FK_MESA FROM VENDAS_MASTER WHERE CODIGO = ?", {venda}).toInt(), 2);
}

TEST_F(MesasTela, CtrlNOpensATableByItsNumber)
{
    abrirTela();
    struct Caso
    {
        const char* numero;
        const char* mensagem; // nullptr: opened
    };
    // The order matters: the second case occupies table 3, which the third then finds taken.
    const Caso casos[] = {{"99", "Mesa não existe!"}, {"3", nullptr}, {"3", "Mesa já está ocupada!"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        // Cleared so that entry 0 is this pass's input box. mid(1) then drops it and leaves just
        // the messages that followed, none when the table opened.
        dialogos->registros.clear();
        dialogos->respostas = {QString::fromLatin1(c.numero)};
        tecla(tela->edtProdutoR, Qt::Key_N, Qt::ControlModifier);
        ASSERT_FALSE(dialogos->registros.isEmpty());
        EXPECT_EQ(dialogos->registros[0].titulo, "Mesa"); // the input box
        EXPECT_EQ(mensagens().mid(1), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
    }
    // Two tries on table 3 left one sale; the refused one created nothing.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_MASTER WHERE FK_MESA = 3").toInt(), 1);
}

} // namespace
