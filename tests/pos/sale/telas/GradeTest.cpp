#include "tests/pos/sale/telas/TelaFixture.h"

#include "pos/sale/telas/FrmGrade.h"

#include <QLabel>
#include <QTableWidget>

namespace {

// A product sold by size: two variants listed by size ("M" first, then "P").
class GradeTest : public TelaFixture
{
protected:
    void SetUp() override
    {
        TelaFixture::SetUp();
        produto(
            {.codigo = 40, .descricao = "CAMISETA", .preco = "10.00", .estoque = "20", .codbarra = "7894900011517"});
        dados->Executa("UPDATE PRODUTO SET GRADE = 'S' WHERE CODIGO = 40");
        dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, TAMANHO, COR, QTD, PRECO) "
                       "VALUES (402, 40, 'CAMISETA P AZUL', 'P', 'AZUL', 2, 12.50)");
        dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, TAMANHO, COR, QTD, PRECO) "
                       "VALUES (401, 40, 'CAMISETA M AZUL', 'M', 'AZUL', 0, 0)");
        dados->Commit();
        empresa("CAIXA_RAPIDO", "S");
    }
    // A key pressed in the picker window.
    static void teclaNaGrade(TFrmGrade& g, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&g, &press);
    }
    int itens() { return contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {vendaAtual()}); }
};

} // namespace

// The picker lists the variants with stock and price; moving to the second row shows its price on
// the counter, and Enter there rings up that variant.
TEST_F(GradeTest, EscolherASegundaVarianteInsereComEla)
{
    abrirTela();
    QStringList estoques;
    QString precoNoCursor, cabecalho;
    janelas->Ao<TFrmGrade>([&](TFrmGrade& g) {
        cabecalho = g.lblCabecalho->text();
        for (int r = 0; r < g.qryGrade->rowCount(); ++r) estoques << g.qryGrade->item(r, 2)->text();
        g.qryGrade->setCurrentCell(1, 0);
        precoNoCursor = tela->edtPrecoP->text();
        teclaNaGrade(g, Qt::Key_Return);
        return g.result();
    });
    digitar(tela->EdtProdutoP, QStringLiteral("7894900011517"));
    tecla(tela->EdtProdutoP, Qt::Key_Return);
    EXPECT_EQ(cabecalho, QStringLiteral("Grade:  CAMISETA M AZUL"));
    EXPECT_EQ(estoques, (QStringList{QStringLiteral("Esgotado"), QStringLiteral("2")}));
    EXPECT_EQ(precoNoCursor, QStringLiteral("12,50"));
    ASSERT_EQ(itens(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ? AND FK_GRADE = 402 AND ID_PRODUTO = 40",
                     {vendaAtual()}),
              1);
    EXPECT_EQ(valor("SELECT PRECO FROM VENDAS_DETALHE WHERE FKVENDA = ?", {vendaAtual()}), C("12.50"));
}

// Esc closes the picker without a choice: nothing is rung up and the entry is cleared.
TEST_F(GradeTest, FecharSemEscolherNaoInsere)
{
    abrirTela();
    int abertos = 0;
    janelas->Ao<TFrmGrade>([&](TFrmGrade& g) {
        ++abertos;
        teclaNaGrade(g, Qt::Key_Escape);
        return g.result();
    });
    digitar(tela->EdtProdutoP, QStringLiteral("7894900011517"));
    tecla(tela->EdtProdutoP, Qt::Key_Return);
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(itens(), 0);
    EXPECT_TRUE(tela->EdtProdutoP->text().isEmpty());
    EXPECT_EQ(tela->Entrada().FGrade, 0);
}

// Outside fast mode the picked variant waits for the quantity and the price on the counter and
// is written with that line.
TEST_F(GradeTest, ForaDoModoRapidoAVarianteSegueAteOPreco)
{
    empresa("CAIXA_RAPIDO", "N");
    abrirTela();
    janelas->Ao<TFrmGrade>([&](TFrmGrade& g) {
        g.Selecionar(1);
        return g.result();
    });
    digitar(tela->EdtProdutoP, QStringLiteral("7894900011517"));
    tecla(tela->EdtProdutoP, Qt::Key_Return);
    EXPECT_EQ(itens(), 0);
    tecla(nullptr, Qt::Key_Return);
    tecla(nullptr, Qt::Key_Return);
    ASSERT_EQ(itens(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ? AND FK_GRADE = 402", {vendaAtual()}), 1);
}
