// The items short of fiscal balance and their correction: the similar product of each, all in one
// transaction or none; the list window's F5 and Esc.
#include "RestoFixture.h"

#include "pos/checkout/EstoqueFiscal.h"
#include "pos/checkout/telas/FrmEstoqueFiscal.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>

namespace {

class EstoqueFiscal : public RestoFixture
{
protected:
    void produto(int codigo, const char* qtdFiscal)
    {
        testsupport::ProdutoDaLoja(*dados, codigo, "PRODUTO", "SEM GTIN", "10063021", "5102", "0", "000");
        exec("UPDATE PRODUTO SET QTD_FISCAL = ? WHERE CODIGO = ?", {C(qtdFiscal).toVariant(), codigo});
    }
    // Sale 70: product 30 x 5, product 31 x 2, product 1 x 1 (100 in fiscal stock).
    void vendaCurta()
    {
        venda(70, {"50.00", "20.00", "10.00"}, 2);
        exec("UPDATE VENDAS_DETALHE SET ID_PRODUTO = 30, QTD = 5 WHERE CODIGO = 7001");
        exec("UPDATE VENDAS_DETALHE SET ID_PRODUTO = 31, QTD = 2 WHERE CODIGO = 7002");
        dados->Commit();
    }
    QVariant similar(int item)
    {
        return dados->Valor("SELECT ID_PRODUTO_SIMILAR FROM VENDAS_DETALHE WHERE CODIGO = ?", {item});
    }
};

} // namespace

TEST_F(EstoqueFiscal, ListaECorrecao)
{
    exec("UPDATE PRODUTO SET QTD_FISCAL = 1 WHERE CODIGO = 1"); // exactly 1: never a candidate
    produto(30, "0.5");
    produto(31, "0");
    produto(40, "10");
    produto(50, "20");
    dados->Commit();
    vendaCurta();
    TEstoqueFiscalInsuficiente e(*dados, 70);
    const auto itens = e.Itens();
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].item, 1);
    EXPECT_EQ(itens[0].produto, 30);
    EXPECT_EQ(itens[0].qtd, C("5"));
    EXPECT_EQ(itens[0].qtdFiscal, C("0.5"));
    EXPECT_EQ(itens[1].produto, 31);
    dados->vMudouEstoque = false;
    e.Corrigir();
    // Every short item gets the same similar product: the first with a balance above 1.
    EXPECT_EQ(similar(7001).toInt(), 40);
    EXPECT_EQ(similar(7002).toInt(), 40);
    EXPECT_TRUE(similar(7003).isNull());
    EXPECT_TRUE(dados->vMudouEstoque);
}

// No product can stand in for one of the items: nothing is written at all.
TEST_F(EstoqueFiscal, SemSimilarNadaEGravado)
{
    exec("UPDATE PRODUTO SET QTD_FISCAL = 1 WHERE CODIGO = 1");
    produto(30, "0");
    produto(31, "5"); // a candidate for the first item only (it is the second item's own product)
    dados->Commit();
    vendaCurta();
    exec("UPDATE VENDAS_DETALHE SET QTD = 8 WHERE CODIGO = 7002");
    dados->Commit();
    dados->vMudouEstoque = true;
    TEstoqueFiscalInsuficiente e(*dados, 70);
    try {
        e.Corrigir();
        ADD_FAILURE() << "sem exceção";
    } catch (const EFechaVenda& x) {
        EXPECT_EQ(x.Texto(), TEstoqueFiscalInsuficiente::TextoSemCandidato());
    }
    EXPECT_TRUE(similar(7001).isNull());
    EXPECT_TRUE(similar(7002).isNull());
    EXPECT_FALSE(dados->vMudouEstoque);
}

// The window: F5 corrects and closes with its message; Esc leaves everything as it was; a failure
// keeps the list open with the error shown.
TEST_F(EstoqueFiscal, JanelaDaLista)
{
    exec("UPDATE PRODUTO SET QTD_FISCAL = 1 WHERE CODIGO = 1");
    produto(30, "0");
    produto(31, "0");
    produto(40, "10");
    dados->Commit();
    vendaCurta();
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    TServico<TDialogoEstoqueFiscal>::Troca dialogo(nullptr);
    TfrmEstoque_FI_Insuficiente::Instalar();
    int tecla = Qt::Key_Escape;
    QStringList colunas;
    janelas->Ao<TfrmEstoque_FI_Insuficiente>([&](TfrmEstoque_FI_Insuficiente& f) {
        EXPECT_EQ(f.windowTitle(), "Lista de Produtos com Estoque Fiscal Insuficiente");
        colunas.clear();
        for (int c = 0; c < f.DBGrid1->columnCount(); ++c) colunas << f.DBGrid1->horizontalHeaderItem(c)->text();
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(&f, &e);
        return f.result();
    });
    dados->vMudouEstoque = false;
    EXPECT_FALSE(TServico<TDialogoEstoqueFiscal>::Atual().Mostrar(*dados, 70, nullptr));
    EXPECT_EQ(colunas, (QStringList{"Item", QString::fromUtf8("Código"), QString::fromUtf8("Descrição"), "Qtd",
                                    "Qtd.Fiscal", QString::fromUtf8("Preço"), "Total"}));
    EXPECT_TRUE(similar(7001).isNull());
    EXPECT_FALSE(dados->vMudouEstoque);

    tecla = Qt::Key_F5;
    dialogos->registros.clear();
    EXPECT_TRUE(TServico<TDialogoEstoqueFiscal>::Atual().Mostrar(*dados, 70, nullptr));
    EXPECT_EQ(similar(7001).toInt(), 40);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.back().texto, "Produtos alterados com sucesso!");

    // A sale with nothing short shows no window.
    const int antes = janelas->exibidas.size();
    venda(71, {"5.00"}, 2);
    EXPECT_FALSE(TServico<TDialogoEstoqueFiscal>::Atual().Mostrar(*dados, 71, nullptr));
    EXPECT_EQ(janelas->exibidas.size(), antes);
}
