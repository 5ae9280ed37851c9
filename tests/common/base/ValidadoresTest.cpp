/*
 * Runs tables of sample values through the validators for CNPJ, CPF and GTIN numbers. One helper
 * feeds each table to a validator and checks both the verdict and the error text, so a new case
 * needs just one more row. Most refused values differ from a good one in a single respect, which
 * shows which rule rejected them.
 */
#include "common/base/Validadores.h"
#include <gtest/gtest.h>

namespace {

struct Caso
{
    const char* valor;
    bool valido;
};

void verificar(bool (*validar)(const QString&, QString*), std::initializer_list<Caso> casos)
{
    for (const Caso& c : casos) {
        // Starts non-empty so that a validator which leaves the text alone on a valid value is
        // caught.
        QString erro = QStringLiteral("antes");
        // The tables hold UTF-8 text, and "Á" must arrive as one character or that case would fail
        // for its length instead of its letter.
        EXPECT_EQ(validar(QString::fromUtf8(c.valor), &erro), c.valido) << c.valor;
        // A valid value clears the reason; an invalid one always gives one.
        EXPECT_EQ(erro.isEmpty(), c.valido) << c.valor << " " << erro.toStdString();
    }
}

} // namespace

TEST(Validadores, CNPJNumericoEAlfanumerico)
{
    // For 11222333000181, weights 5,4,3,2,9,8,7,6,5,4,3,2 give 102; 102 mod 11 is 3, so the first
    // digit is 11 - 3 = 8. With the 8 included and weights starting at 6 the sum is 120, remainder
    // 10, second digit 1. Letters count as their ASCII code minus 48, so A is 17: 12ABC34501DE
    // sums to 459, remainder 8, digit 3.
    verificar(Validadores::ValidarCNPJ, {
                                            {"11222333000181", true},
                                            {"11.222.333/0001-81", true},
                                            {"11222333000182", false},  // second check digit wrong
                                            {"11222333000191", false},  // first check digit wrong
                                            {"1122233300018", false},   // 13 characters
                                            {"112223330001811", false}, // 15 characters
                                            {"", false},
                                            {"00000000000000", false}, // repeated digits pass the arithmetic, refused
                                            {"11111111111111", false},
                                            {"12ABC34501DE35", true}, // alphanumeric CNPJ
                                            {"12.ABC.345/01DE-35", true},
                                            {"12abc34501de35", true}, // letters in either case
                                            {"12ABC34501DE36", false},
                                            {"12ABD34501DE35", false}, // a letter changed
                                            {"AB12CD34000184", true},
                                            {"12ABC34501DE3A", false}, // check digits must be numeric
                                            {"12AB#34501DE35", false},
                                            {"12ÁBC34501DE35", false},
                                        });
}

TEST(Validadores, CPF)
{
    // For 529982247, weights 10 down to 2 give 295, remainder 9 by 11, digit 2; with it and
    // weights 11 down to 2 the sum is 347, remainder 6, digit 5. 12345678909 covers the special
    // case: its first sum is 210, remainder 1, and a remainder below 2 gives digit 0.
    verificar(Validadores::ValidarCPF, {
                                           {"52998224725", true},
                                           {"529.982.247-25", true},
                                           {"12345678909", true},
                                           {"52998224724", false},
                                           {"52998224735", false},
                                           {"5299822472", false},
                                           {"00000000000", false},
                                           {"99999999999", false},
                                           {"5299822472A", false},
                                           {"", false},
                                       });
}

TEST(Validadores, CNPJouCPFEscolhePeloTamanho)
{
    // Eleven characters are checked as a CPF and fourteen as a CNPJ, letters included. Twelve or
    // ten fit neither and are refused.
    verificar(Validadores::ValidarCNPJouCPF, {
                                                 {"52998224725", true},
                                                 {"11222333000181", true},
                                                 {"12ABC34501DE35", true},
                                                 {"112223330001", false},
                                                 {"5299822472", false},
                                             });
}

TEST(Validadores, GTIN)
{
    // Weights 3 and 1 alternate from the digit beside the check digit. For 789100031550 the first
    // eleven digits sum to 83, so the check digit would be 7, not 0.
    verificar(Validadores::ValidarGTIN,
              {
                  {"96385074", true}, // GTIN-8
                  {"96385075", false},
                  {"036000291452", true}, // GTIN-12
                  {"036000291453", false},
                  {"7891000315507", true}, // GTIN-13
                  {"7891000315508", false},
                  {"17891000315504", true}, // GTIN-14
                  {"17891000315505", false},
                  {"789100031550", false}, // 12 digits whose last is not the check digit of the others
                  {"789100031", false},    // 9 digits: no such GTIN
                  {"SEM GTIN", false},
                  {"789100031550A", false},
                  {"", false},
              });
}

TEST(Validadores, PrefixoGTIN)
{
    // The prefix is read after padding to 13 digits or dropping the leading digit of a GTIN-14.
    // 02345673 and 2000000000015 have correct check digits, so their prefix alone refuses them.
    verificar(Validadores::ValidarPrefixoGTIN, {
                                                   {"7891000315507", true},  // 789: Brazil
                                                   {"036000291452", true},   // GTIN-12 -> 003
                                                   {"17891000315504", true}, // GTIN-14 -> 789
                                                   {"96385074", true},
                                                   {"02345673", false},      // GTIN-8 restricted circulation
                                                   {"2000000000015", false}, // 200: in-store numbers
                                                   {"7891000315508", false}, // an invalid GTIN has no valid prefix
                                               });
}
