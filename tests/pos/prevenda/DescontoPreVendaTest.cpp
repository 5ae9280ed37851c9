/*
 * Checks the discount box of a pre-sale, where an amount or a percentage is entered and the other
 * one is worked out from it. Each case builds the box on a subtotal, leaves a field with typed
 * text, then reads the texts and the confirmed discount.
 */
#include "pos/prevenda/DescontoPreVenda.h"
#include "pos/prevenda/PreVenda.h"

#include <gtest/gtest.h>

namespace {
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}
} // namespace

TEST(DescontoPreVenda, PercentualPreencheValorEResultado)
{
    TDescontoPreVenda d(C("50.00"));
    EXPECT_EQ(d.TextoValorComDesconto(), "R$ 50,00");
    d.SairPercentual("10");
    EXPECT_EQ(d.valor, "5,00");
    EXPECT_EQ(d.TextoValorComDesconto(), "R$ 45,00");
    EXPECT_EQ(d.Confirmar(), C("5.00"));
    EXPECT_TRUE(TDescontoPreVenda::Cancelar().isZero()); // Esc: none

    // A percentage typed after an amount changes nothing else.
    d.SairPercentual("50");
    EXPECT_EQ(d.valor, "5,00");
    EXPECT_EQ(d.ValorComDesconto(), C("45.00"));
}

TEST(DescontoPreVenda, ValorPreenchePercentual)
{
    TDescontoPreVenda d(C("1234.56"));
    EXPECT_EQ(d.TextoValorPreVenda(), "1.234,56");
    d.SairValor("100,00");
    EXPECT_EQ(d.percentual, "8,10"); // 8.1002...
    EXPECT_EQ(d.TextoValorComDesconto(), "R$ 1.134,56");
    EXPECT_EQ(d.Confirmar(), C("100.00"));
}

TEST(DescontoPreVenda, AcimaDoSubtotalOuIlegivel)
{
    TDescontoPreVenda d(C("10.00"));
    d.SairValor("10,01");
    try {
        // The excess is refused here, on confirming, and not when the field is left.
        d.Confirmar();
        FAIL();
    } catch (const EPreVenda& e) {
        EXPECT_EQ(e.Message(), "Desconto maior que o valor da pré-venda.");
    }
    TDescontoPreVenda e(C("10.00"));
    // Text that is no number counts as zero, so confirming returns no discount instead of
    // throwing.
    e.SairValor("1,2,3");
    EXPECT_TRUE(e.Confirmar().isZero());
    EXPECT_EQ(TDescontoPreVenda::LerNumero("1.234,5"), C("1234.5"));
}
