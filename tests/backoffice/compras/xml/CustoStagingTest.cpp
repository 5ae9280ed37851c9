// The costing of the staged rows: note cost, charges, final cost, margin, price, bonus lots and the
// grid's edit rules.
#include "tests/support/compras/ImportacaoTeste.h"

#include <gtest/gtest.h>

using namespace comprateste;
using notafornecedor::C;
using notafornecedor::Item;
using notafornecedor::Nota;

namespace {

// Each test imports a note and then reads the staged rows by index, in the order of the items.
// Company settings that the costing uses are changed before staged is called.
class CustoStaging : public ImportacaoTeste
{
protected:
    // Runs a real import with optional freight and discount for the whole note. A failed ASSERT
    // leaves this helper, not the test that called it.
    void staged(std::initializer_list<Item> itens, Currency frete = {}, Currency desconto = {})
    {
        Nota n;
        n.itens = itens;
        n.vFrete = frete;
        n.vDesc = desconto;
        ASSERT_EQ(importar(n).Fim, TFimImportacao::Importada);
    }
    Currency v(int i, const char* c) { return staging->Valor(i, c); }
    // The value as stored, so the screen and the database agree.
    Currency gravado(int i, const char* c)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; the row is
        // found by the staged row's own CODIGO.
        return moeda(QStringLiteral("SELECT %1 FROM XML_DETAIL WHERE CODIGO = ?").arg(QLatin1String(c)),
                     {staging->Campo(i, "CODIGO")});
    }
};

} // namespace

TEST_F(CustoStaging, EncargosNoCustoFinalConformeAEmpresa)
{
    // Ten units at 10 with 10 of IPI: 1 per unit, so the cost goes from 10 to 11 and the charges
    // are 10%. With the flag 'N' the tax stays out and the cost remains 10.
    auto i = item("A1", "ARROZ", 10, 10);
    i.vIPI = C("10");
    const struct
    {
        const char* flag;
        const char* final;
        const char* encargos;
    } casos[] = {{"S", "11", "10"}, {"N", "10", "0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.flag);
        empresa(QStringLiteral("NT_COMPRA_IMP_CUSTO = '%1'").arg(QLatin1String(c.flag)));
        staged({i});
        EXPECT_EQ(v(0, "PRECO_S"), C("10"));
        EXPECT_EQ(v(0, "PRECO_CUSTO"), C(c.final));
        EXPECT_EQ(v(0, "PR_MARGEM"), C(c.encargos));
        EXPECT_EQ(gravado(0, "PRECO_CUSTO"), C(c.final));
    }
}

TEST_F(CustoStaging, FreteDaNotaRateadoPeloValorDosItens)
{
    // Freight is shared by value, 60 and 40 out of 100, so 10 splits into 6 and 4 and is added to
    // each cost.
    staged({item("A1", "ARROZ", 60), item("B2", "FEIJAO", 40)}, C("10"));
    EXPECT_EQ(staging->MontarItemEntrada(0).ValorFrete, C("6"));
    EXPECT_EQ(staging->MontarItemEntrada(1).ValorFrete, C("4"));
    EXPECT_EQ(v(0, "PRECO_CUSTO"), C("66"));
    EXPECT_EQ(v(1, "PRECO_CUSTO"), C("44"));
}

TEST_F(CustoStaging, DescontoDaNotaSoRateadoQuandoSobraUmCentavo)
{
    auto a = item("A1", "ARROZ", 60);
    a.vDesc = C("1");
    // What is shared is the note's discount less the items' own. 1.009 - 1 leaves under a cent and
    // is ignored; 2 - 1 leaves 1, of which the second row takes 40%, or 0.4. The first row keeps
    // its own 1 in both cases.
    const struct
    {
        const char* descontoNota;
        const char* rateadoB;
    } casos[] = {{"1.009", "0"}, {"2", "0.4"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descontoNota);
        staged({a, item("B2", "FEIJAO", 40)}, {}, C(c.descontoNota));
        EXPECT_EQ(staging->MontarItemEntrada(1).ValorDesconto, C(c.rateadoB));
        EXPECT_EQ(staging->MontarItemEntrada(0).ValorDesconto, C("1"));
    }
}

TEST_F(CustoStaging, MargemDigitadaEmVariasLinhasPerguntaSoQuandoMuda)
{
    staged({item("A1", "ARROZ", 10), item("B2", "FEIJAO", 20), item("C3", "SAL", 30)});
    dialogos->registros.clear();
    // Answer 0 limits the margin to the edited row: 20 plus 30% gives 26, while the other rows
    // keep price 0.
    dialogos->respostas = {0}; // "Só nesta linha"
    staging->AlterarCelula(1, "PR_SUGESTAO", "30");
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].titulo, uTextosCompras::TituloAplicarATodos());
    EXPECT_EQ(dialogos->registros[0].botoes, (QStringList{"Só nesta linha", "Aplicar a todos"}));
    EXPECT_EQ(v(1, "PR_VENDA"), C("26"));
    EXPECT_EQ(v(0, "PR_VENDA"), C("0"));
    EXPECT_EQ(gravado(1, "PR_VENDA"), C("26"));

    // The same value again: no question.
    staging->AlterarCelula(1, "PR_SUGESTAO", "30");
    EXPECT_EQ(dialogos->registros.size(), 1);

    // A new value applied to all.
    dialogos->respostas = {1};
    // With answer 1 the margin goes to all the rows, each on its own cost: 10, 20 and 30 become
    // 15, 30 and 45. The last check reads the database for a row that was not edited.
    staging->AlterarCelula(0, "PR_SUGESTAO", "50");
    EXPECT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(v(0, "PR_VENDA"), C("15"));
    EXPECT_EQ(v(1, "PR_VENDA"), C("30"));
    EXPECT_EQ(v(2, "PR_VENDA"), C("45"));
    EXPECT_EQ(gravado(2, "PR_VENDA"), C("45"));
}

TEST_F(CustoStaging, PrecoDigitadoDaAMargemEPrecoZeroVoltaPelaMargem)
{
    staged({item("A1", "ARROZ", 10), item("B2", "FEIJAO", 20)});
    // Price and margin are worked out from each other: 15 on a cost of 10 gives 50%. Typing 0 as
    // the price does not clear it; the margin of 50 brings 15 back.
    staging->AlterarCelula(0, "PR_VENDA", "15");
    EXPECT_EQ(v(0, "PR_SUGESTAO"), C("50"));
    staging->AlterarCelula(0, "PR_VENDA", "0");
    EXPECT_EQ(v(0, "PR_VENDA"), C("15"));

    // An unlinked row with no price nor margin and a company default of 0: price 0.
    EXPECT_EQ(v(1, "PR_SUGESTAO"), C("0"));
    EXPECT_EQ(v(1, "PR_VENDA"), C("0"));
}

TEST_F(CustoStaging, MargemPadraoDaEmpresaOuDoProduto)
{
    empresa("LUCRO_PADRAO = '5'");
    // Links the supplier's code B2 to local product 5, so the second row takes its margin and
    // description from the product.
    exec("INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, UN_S, QTD_E, QTD_S) "
         "SELECT 1, CODIGO, 'B2', 5, 'UN', 1, 1 FROM PESSOA WHERE CODIGO = 50");
    exec("UPDATE PESSOA SET CNPJ = '12.345.678/0001-95' WHERE CODIGO = 50");
    // With the product's own price at 0, the new price has to come from its margin of 25.
    exec("UPDATE PRODUTO SET PR_VENDA = 0, MARGEM = 25 WHERE CODIGO = 5");
    dados->Commit();
    staged({item("A1", "ARROZ", 10), item("B2", "FEIJAO", 20)});
    EXPECT_EQ(staging->MargemPadrao(0), C("5"));
    EXPECT_EQ(staging->MargemPadrao(5), C("25"));
    // The unlinked row uses the company's 5%, 10 to 10.5; the linked one uses the product's 25%,
    // 20 to 25.
    EXPECT_EQ(v(0, "PR_VENDA"), C("10.5"));
    EXPECT_EQ(v(1, "PR_VENDA"), C("25"));
    EXPECT_EQ(v(1, "PR_ANTERIOR"), C("4"));
    EXPECT_EQ(staging->Texto(1, "DESCRICAO_LOCAL"), "FEIJAO");
}

TEST_F(CustoStaging, LoteComBonificacaoConformeOModo)
{
    auto pago = item("CAFE", "CAFE 500G", 10, 15);
    auto brinde = item("CAFE", "CAFE 500G BONIF", 10, 30);
    // The two rows share a code and so form one lot; the CFOP is what makes the second one count
    // as a bonus.
    brinde.CFOP = "5910";
    // Mode 'R' spreads the amount paid over all the units: 10 x 15 = 150 over 15 + 30 = 45 gives
    // 3.3333 for both rows. Mode 'D' leaves each row at its own 10.
    const struct
    {
        const char* modo;
        bool temCusto;
        const char* custo;
    } casos[] = {{"R", true, "3.3333"}, {"D", false, "10"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        empresa(QStringLiteral("CUSTEIO_BONIFICACAO = '%1'").arg(QLatin1String(c.modo)));
        dialogos->registros.clear();
        staged({pago, brinde});
        EXPECT_EQ(staging->BonifItens(), 1);
        ASSERT_FALSE(dialogos->registros.isEmpty());
        EXPECT_EQ(dialogos->registros[0].titulo, uTextosCompras::TituloBonificacao());
        for (int i = 0; i < 2; ++i) {
            // A negative result means that the row has no lot cost, so zero still counts as a
            // cost.
            EXPECT_EQ(staging->CustoDoLote(i) >= Currency(), c.temCusto);
            EXPECT_EQ(v(i, "PRECO_CUSTO"), C(c.custo));
        }
        EXPECT_EQ(staging->Cores(0).Fundo, c.temCusto ? kCorFundoLote : 0u);
    }
}

TEST_F(CustoStaging, LoteSoDeBrindeSaiSemMargemNemPreco)
{
    // A default margin of 3 is set to show that a lot made up of gifts ignores it, while the
    // ordinary row still gets 10.3.
    empresa("CUSTEIO_BONIFICACAO = 'R', LUCRO_PADRAO = '3'");
    auto brinde = item("AMOSTRA", "AMOSTRA GRATIS", 5, 2);
    brinde.CFOP = "5910";
    staged({brinde, item("A1", "ARROZ", 10)});
    EXPECT_TRUE(staging->LoteSoBrinde(0));
    EXPECT_EQ(v(0, "PR_SUGESTAO"), C("0"));
    EXPECT_EQ(v(0, "PR_VENDA"), C("0"));
    EXPECT_EQ(v(1, "PR_VENDA"), C("10.3"));
}

TEST_F(CustoStaging, UnidadesPorEmbalagemDigitadasAcertamCustoEUnidade)
{
    // One box at 120 enters as a package until the units inside are given, and its background
    // colour marks it meanwhile.
    auto cx = item("CX1", "SABAO EM BARRA", 120);
    cx.uCom = "CX";
    staged({cx, item("A1", "ARROZ", 10)});
    EXPECT_TRUE(staging->LinhaEntraComoEmbalagem(0));
    EXPECT_EQ(staging->Cores(0).Fundo, kCorFundoEmbalagem);
    // Typing 12 units spreads the price, 120 / 12 = 10, sets the total quantity to 12 and turns
    // the unit into UN. The row then stops being treated as a package.
    staging->AlterarCelula(0, "QUANT_S", "12");
    EXPECT_EQ(v(0, "QTD_TOTAL"), C("12"));
    EXPECT_EQ(v(0, "PRECO_S"), C("10"));
    EXPECT_EQ(v(0, "PRECO_CUSTO"), C("10"));
    EXPECT_EQ(staging->Texto(0, "UND_S"), "UN");
    EXPECT_EQ(gravado(0, "QTD_TOTAL"), C("12"));
    EXPECT_FALSE(staging->LinhaEntraComoEmbalagem(0));
}

TEST_F(CustoStaging, MedianaDaNotaEValorDeCampo)
{
    staged({item("A", "A", 4), item("B", "B", 1), item("C", "C", 9), item("D", "D", 2)});
    // Sorted, the prices are 1, 2, 4 and 9; with an even count the upper of the two middle values
    // is taken, not their mean of 3.
    EXPECT_EQ(staging->MedianaDaNota(), C("4"));
    EXPECT_EQ(staging->ValorCampo(0, "PRECO_E"), C("4"));
    // A text field, a row out of range and an empty field name all give 0 instead of an error.
    EXPECT_EQ(staging->ValorCampo(0, "DESCRICAO_LOCAL"), C("0"));
    EXPECT_EQ(staging->ValorCampo(99, "PRECO_E"), C("0"));
    EXPECT_EQ(staging->ValorCampo(0, ""), C("0"));
}
