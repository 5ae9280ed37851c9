/*
 * Checks the arithmetic of purchase costs: rounding to cents, unit cost of an entry item, prices
 * from margins and the sharing of an amount. The functions are static and keep no state, so each
 * case is a set of inputs and the exact decimal text expected. Amounts are written as text and
 * compared as text, which keeps binary fractions out of the expected values.
 */
#include "common/dados/CustoEntrada.h"

#include <gtest/gtest.h>

namespace {

// Builds an amount from a literal. The text must be a valid number, because the parse result is
// dereferenced directly.
Currency c(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// The value is rounded to four places and then to two, with halves going away from zero. As a
// double, 2.675 lies slightly below its decimal value, but the first step restores 2.6750 and the
// result is 2.68. Likewise 0.00495 becomes 0.0050 and then 0.01, while 0.00494 becomes 0.0049 and
// then 0.00.
TEST(CustoEntradaTabela, CentsAfterFourPlaces)
{
    struct Caso
    {
        double valor;
        const char* esperado;
    };
    for (const Caso& k : {Caso{2.675, "2.68"}, Caso{-2.675, "-2.68"}, Caso{0.00495, "0.01"}, Caso{0.00494, "0.00"},
                          Caso{-0.00495, "-0.01"}, Caso{2.345, "2.35"}}) {
        SCOPED_TRACE(k.valor);
        EXPECT_EQ(TCustoEntrada::ArredondaCentavo(k.valor).toString(2), k.esperado);
    }
    EXPECT_EQ(TCustoEntrada::ArredondaCentavo(c("-2.345")).toString(2), "-2.35");
}

TEST(CustoEntradaTabela, UnitCosts)
{
    struct Caso
    {
        const char* nome;
        TItemEntrada item;
        TOpcoesCustoEntrada opcoes;
        const char* mercadoria;
        const char* efetivo;
    };
    TItemEntrada base;
    base.ValorProdutos = c("100");
    base.ValorDesconto = c("10");
    base.ValorIPI = c("5");
    base.ValorST = c("3");
    base.ValorFrete = c("2");
    base.ValorSeguro = c("1");
    base.ValorDespesas = c("0.5");
    base.ValorICMS = c("12");
    base.ValorPIS = c("1.65");
    base.ValorCOFINS = c("7.6");
    base.QuantidadeVenda = c("3");

    // The discount exceeds the products (10 - 12 = -2), so it is disregarded and the cost is 10 /
    // 4 = 2.50 instead of negative.
    TItemEntrada descontoMaior;
    descontoMaior.ValorProdutos = c("10");
    descontoMaior.ValorDesconto = c("12");
    descontoMaior.QuantidadeVenda = c("4");

    // A zero quantity must give a cost of zero and not a division by zero.
    TItemEntrada semQtd = base;
    semQtd.QuantidadeVenda = Currency();

    TItemEntrada creditosAltos;
    creditosAltos.ValorProdutos = c("10");
    creditosAltos.ValorFrete = c("2");
    creditosAltos.ValorICMS = c("30");
    creditosAltos.QuantidadeVenda = c("2");

    TOpcoesCustoEntrada deduzTudo;
    deduzTudo.DeduzirICMS = true;
    deduzTudo.DeduzirPISCOFINS = true;
    // Leaves out the 5 of IPI: (101.5 - 5) / 3 = 32.1667.
    TOpcoesCustoEntrada semIPI;
    semIPI.IgnorarIPI = true;

    const Caso casos[] = {
        // 90 / 3; (90 + 3 + 2 + 1 + 0.5 + 5) / 3 = 101.5 / 3
        {"padrao", base, TCustoEntrada::OpcoesPadrao(), "30.0000", "33.8333"},
        // (101.5 - 12 - 1.65 - 7.6) / 3 = 80.25 / 3
        {"creditos deduzidos", base, deduzTudo, "30.0000", "26.7500"},
        {"sem IPI", base, semIPI, "30.0000", "32.1667"},
        {"desconto acima do valor", descontoMaior, TCustoEntrada::OpcoesPadrao(), "2.5000", "2.5000"},
        {"quantidade zero", semQtd, TCustoEntrada::OpcoesPadrao(), "0.0000", "0.0000"},
        // credits above the cost are dropped: (10 + 2) / 2
        {"creditos acima do custo", creditosAltos, deduzTudo, "5.0000", "6.0000"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The goods cost takes no options: it is products less discount over quantity, so it stays
        // at 30 in the first three cases.
        EXPECT_EQ(TCustoEntrada::CustoUnitarioMercadoria(k.item).toString(4), k.mercadoria);
        EXPECT_EQ(TCustoEntrada::CustoUnitarioEfetivo(k.item, k.opcoes).toString(4), k.efetivo);
    }
}

TEST(CustoEntradaTabela, PricesMarginsAndShares)
{
    // The margin is applied on top of the cost: 10 x 1.35 = 13.50.
    EXPECT_EQ(TCustoEntrada::PrecoPorMargem(c("10"), c("35")).toString(2), "13.50");
    EXPECT_EQ(TCustoEntrada::PrecoPorMargem(c("0"), c("35")).toString(2), "0.00");
    EXPECT_EQ(TCustoEntrada::PrecoPorMargem(c("0.03"), c("50")).toString(2), "0.05"); // 0.045 away from zero
    EXPECT_EQ(TCustoEntrada::MargemSobreCusto(c("8"), c("10")).toString(2), "25.00");
    // A margin is relative to the cost, so selling at 1 what cost 3 gives (1 - 3) / 3 = -66.67
    // percent. A zero cost gives 0, as there is nothing to divide by.
    EXPECT_EQ(TCustoEntrada::MargemSobreCusto(c("3"), c("1")).toString(2), "-66.67");
    EXPECT_EQ(TCustoEntrada::MargemSobreCusto(c("0"), c("10")).toString(2), "0.00");
    // The first argument is the old value: (10 - 12.5) / 12.5 = -20 percent. A negative old value
    // gives 0.
    EXPECT_EQ(TCustoEntrada::VariacaoPercentual(c("12.5"), c("10")).toString(2), "-20.00");
    EXPECT_EQ(TCustoEntrada::VariacaoPercentual(c("-1"), c("10")).toString(2), "0.00");
    // 100 x 30 / 90 = 33.333...; 7.5 x 1 / 2 = 3.75; guards
    EXPECT_EQ(TCustoEntrada::Ratear(c("30"), c("90"), c("100")).toString(2), "33.33");
    EXPECT_EQ(TCustoEntrada::Ratear(c("1"), c("8"), c("0.2")).toString(2), "0.03"); // 0.025
    EXPECT_EQ(TCustoEntrada::Ratear(c("1"), c("0"), c("100")).toString(2), "0.00");
    EXPECT_EQ(TCustoEntrada::Ratear(c("1"), c("2"), c("0")).toString(2), "0.00");
    // A negative amount is shared with its sign kept; a zero total or a zero amount gives 0.
    EXPECT_EQ(TCustoEntrada::Ratear(c("1"), c("2"), c("-7.5")).toString(2), "-3.75");
}

} // namespace
