/*
 * Pins the TDados text and number helpers with literal inputs and expected results. The tests call
 * static functions only, so they need no database and can run in any order.
 */
#include "common/dados/Dados.h"

#include <QTime>
#include <gtest/gtest.h>

TEST(Arredondamento, TruncarAndTBRound)
{
    // Places outside the usual range fall back to two: 1.23456 gives 1.23 with 5 or 0, but 1.234
    // with 3. A value as large as 1e300 yields 0.
    struct
    {
        double v;
        int casas;
        double esperado;
    } truncar[] = {{2.999, 2, 2.99},   {-2.999, 2, -2.99}, {1.23456, 5, 1.23},  {1.23456, 3, 1.234},
                   {1.23456, 0, 1.23}, {2.99, 2, 2.99},    {1.9999, 4, 1.9999}, {1e300, 2, 0}};
    for (const auto& c : truncar) EXPECT_DOUBLE_EQ(TDados::Truncar(c.v, c.casas), c.esperado) << c.v << " " << c.casas;
    // Ties go away from zero by the decimal digits as written: 2.675 is stored slightly below the
    // tie yet gives 2.68, and 0.125 gives 0.13 where half-to-even would give 0.12.
    struct
    {
        double v;
        int casas;
        double esperado;
    } arred[] = {{2.675, 2, 2.68}, {-2.675, 2, -2.68}, {2.5, 0, 3},     {2.4999, 0, 2},
                 {1.005, 2, 1.01}, {-0.5, 0, -1},      {0.125, 2, 0.13}};
    for (const auto& c : arred) EXPECT_DOUBLE_EQ(TDados::TBRound(c.v, c.casas), c.esperado) << c.v << " " << c.casas;
}

TEST(Caracteres, TestsAndFilters)
{
    EXPECT_TRUE(TDados::EhNumero(QString(300, '7')));
    // Empty text passes as a number, while EhLetra refuses it below.
    EXPECT_TRUE(TDados::EhNumero(""));
    EXPECT_FALSE(TDados::EhSoNumero("12a"));
    EXPECT_FALSE(TDados::EhNumero("١٢")); // other scripts' digits are not digits here
    EXPECT_EQ(TDados::SoNumero("(11) 98765-4321"), "11987654321");
    EXPECT_TRUE(TDados::EhLetra("abcXYZ"));
    EXPECT_FALSE(TDados::EhLetra("ação"));
    EXPECT_FALSE(TDados::EhLetra(""));
    EXPECT_EQ(TDados::LimpaString("1.234/5-6"), "123456");
    EXPECT_EQ(TDados::LimpaString("(1 2)"), "(1 2)");
    EXPECT_EQ(TDados::FormataCPFCNPJ("12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(TDados::FormataCPFCNPJ("12345678909"), "123.456.789-09");
    EXPECT_EQ(TDados::FormataCPFCNPJ("123456789012"), "");
    EXPECT_EQ(TDados::FormataCPFCNPJ(""), "");
}

// Weights 3 and 1 alternate from the right: 9638507 sums to 86, so the check digit is 4.
// 789100031550 has an accepted length but would need a final 7.
TEST(Caracteres, GtinCheckDigit)
{
    struct
    {
        const char* gtin;
        bool ok;
    } casos[] = {{"7891000315507", true},
                 {"7891000315508", false},
                 {"96385074", true},
                 {"96385075", false},
                 {"036000291452", true},
                 {"036000291453", false},
                 {"17891000315504", true},
                 {"17891000315505", false},
                 {"789100031550", false},
                 {"78910003155a7", false},
                 {"", false},
                 {"123", false}};
    for (const auto& c : casos) EXPECT_EQ(TDados::ValidaGTIN(c.gtin), c.ok) << c.gtin;
}

TEST(TextoFixo, SpacesAlinhaAndTime)
{
    EXPECT_EQ(TDados::Spaces(3), "   ");
    EXPECT_EQ(TDados::Spaces(-1), "");
    EXPECT_EQ(TDados::Alinha("abc", 6, true), "   abc");
    EXPECT_EQ(TDados::Alinha("abc", 6, false), "abc   ");
    // A width smaller than the text never cuts it.
    EXPECT_EQ(TDados::Alinha("abc", 2, true), "abc");
    // With 10 as third argument, 8 minutes apart passes and 7 does not, in either order of the
    // times.
    EXPECT_TRUE(TDados::VerificarDiferencaTempo(QTime(10, 0), QTime(10, 8), 10));
    EXPECT_FALSE(TDados::VerificarDiferencaTempo(QTime(10, 0), QTime(10, 7), 10));
    EXPECT_TRUE(TDados::VerificarDiferencaTempo(QTime(10, 8), QTime(10, 0), 10));
}
