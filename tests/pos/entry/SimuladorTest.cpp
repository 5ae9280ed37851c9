/*
 * Checks the scale label simulator from the amounts typed as text, through the identification of a
 * label's layout, to the settings it hands over when applied.
 */
#include "pos/entry/SimuladorEtiqueta.h"

#include <gtest/gtest.h>

namespace {

TEST(SimuladorEtiqueta, ReadingTypedAmounts)
{
    struct Caso
    {
        const char* texto;
        double valor;
    };
    // One separator is accepted, comma or point, with spaces around the number. Text that cannot
    // be read gives 0, the same result as an empty box, so 1.234,56 yields 0 and not 1234.56.
    const Caso casos[] = {{"12,34", 12.34}, {" 0.250 ", 0.25}, {"1.234,56", 0}, {"", 0}, {"abc", 0}, {"1 234", 0}};
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(LerValorSimulador(c.texto), c.valor) << c.texto;
}

TEST(SimuladorEtiqueta, IdentifiesAPriceLabel)
{
    TSimuladorEtiqueta s;
    const QStringList l = s.Identificar("2001230012349", "12,34", "");
    ASSERT_TRUE(s.TemConfig());
    EXPECT_EQ(l.at(0), "IDENTIFICADO");
    EXPECT_EQ(l.at(2), "  Modo do valor   : PRECO  (divide por 100)");
    EXPECT_EQ(l.at(3), "  Bloco do valor  : posicao 8 a 12  (5 digitos)");
    EXPECT_EQ(l.at(4), "  Prefixo         : 2");
    EXPECT_EQ(l.at(5), "  Nesta etiqueta  : PLU 001230  |  valor 12,34 (R$)  |  DV NAO confere");
    EXPECT_TRUE(l.join('\n').contains("  DICA: O valor coube em 5 digitos."));
    EXPECT_EQ(l.last(), "  Clique em \"Aplicar esta configuracao\".");
    EXPECT_EQ(s.ConfigAtual().PosicaoPLU, 2);
    // The scale code takes the digits between the prefix and the value: positions 2 to 7, since
    // the value starts at 8.
    EXPECT_EQ(s.ConfigAtual().TamanhoPLU, 6);
    // Applying comes after identifying, and the settings read below are the ones it hands over.
    ASSERT_TRUE(s.Aplicar());
    EXPECT_TRUE(s.Aplicacao().EhPreco);
    EXPECT_EQ(s.Aplicacao().PosicaoValor, 8);
    EXPECT_EQ(s.Aplicacao().TamanhoValor, 5);
    EXPECT_EQ(s.Aplicacao().Prefixo, QLatin1Char('2'));

    // Eleven digits of value leave a one-digit scale code.
    s.Identificar("2123456789010", "123456789,01", "");
    EXPECT_EQ(s.ConfigAtual().PosicaoValor, 2);
    EXPECT_EQ(s.ConfigAtual().TamanhoPLU, 1);
}

} // namespace
