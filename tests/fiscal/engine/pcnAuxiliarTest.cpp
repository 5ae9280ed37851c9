/*
 * Checks the text filter, the digit and position helpers, and the access-key functions against
 * fixed inputs. The key cases share one layout: state 35, year and month 2403, a
 * fourteen-character issuer, the model, then series, number, emission type, code and check digit.
 * Most rejected keys break a single part of a good key.
 */
#include "fiscal/engine/pcnAuxiliar.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace pcnAuxiliar;

TEST(pcnAuxiliar, FiltrarTextoXML)
{
    const struct
    {
        // True trims the ends and folds inner runs of spaces into one; false leaves "a  b" as it
        // is.
        bool espacos;
        const char* entrada;
        bool acentos;
        // Applies quebra to line breaks, with CRLF counting as one break; false keeps the original
        // characters.
        bool quebras;
        const char* quebra;
        // With accents kept, the euro sign survives but omega turns into a question mark.
        const char* saida;
    } casos[] = {
        {true, "  Açaí &  <pão>  ", true, true, "", "Acai &amp; &lt;pao&gt;"},
        {false, "a  b", false, true, "", "a  b"},
        {true, "a    b", false, true, "", "a b"},
        {true, "l1\r\nl2\rl3\nl4", true, true, "|", "l1|l2|l3|l4"},
        {true, "l1\r\nl2", true, false, "|", "l1\r\nl2"},
        {true, "\t\r\n", true, true, "|", ""},
        {true, "x\x01", true, true, "", "x"},
        {true, "'\"", true, true, "", "&#39;&quot;"},
        {true, "€ Ω", false, true, "", "€ ?"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(
            FiltrarTextoXML(c.espacos, QString::fromUtf8(c.entrada), c.acentos, c.quebras, QString::fromUtf8(c.quebra)),
            QString::fromUtf8(c.saida))
            << c.entrada;
}

TEST(pcnAuxiliar, NumerosEPosicoes)
{
    EXPECT_TRUE(ValidarNumeros("0123"));
    EXPECT_FALSE(ValidarNumeros(""));
    EXPECT_FALSE(ValidarNumeros("12 3"));
    EXPECT_FALSE(ValidarNumeros("١٢")); // other scripts' digits are not 0-9
    // Positions count from 1 and 0 means not found: searching "abxab" from 2 skips the match at 1
    // and finds the one at 4.
    EXPECT_EQ(RetornarPosEx("ab", "abxab"), 1);
    EXPECT_EQ(RetornarPosEx("ab", "abxab", 2), 4);
    EXPECT_EQ(RetornarPosEx("ab", "abxab", 5), 0);
    EXPECT_EQ(RetornarPosEx("zz", "abxab"), 0);
    EXPECT_TRUE(ValidarCNPJ("11222333000181"));
    EXPECT_FALSE(ValidarCPF("11222333000181"));
}

TEST(pcnAuxiliar, ChaveDeAcesso)
{
    const struct
    {
        const char* chave;
        bool valida;
    } casos[] = {
        {"35240311222333000181550010000001231123456788", true},
        {"NFe35240311222333000181550010000001231123456788", true},
        {"3524 0311 2223 3300 0181 5500 1000 0001 2311 2345 6788", true},
        {"35240312ABC34501DE35550010000001231123456789", true},  // alphanumeric CNPJ issuer
        {"35240311222333000181550010000001231123456789", false}, // check digit
        {"99240311222333000181550010000001231123456785", false}, // state code
        {"35241311222333000181550010000001231123456780", false}, // month 13
        {"35240011222333000181550010000001231123456787", false}, // month 00
        {"35240311222333000182550010000001231123456780", false}, // issuer CNPJ
        {"3524031122233300018155001000000123112345678", false},  // 43 digits
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(ValidarChaveAcesso(c.chave), c.valida) << c.chave;

    // Starts at -1 so that the 8 must come from the call. With weights 2 to 9 repeating from the
    // right the sum is 476; 476 mod 11 is 3, and 11 - 3 gives 8.
    int dv = -1;
    EXPECT_TRUE(GerarDigitoChaveAcesso(dv, "3524031122233300018155001000000123112345678"));
    EXPECT_EQ(dv, 8);
    // Only 42 digits: the call fails and also resets dv to 0.
    EXPECT_FALSE(GerarDigitoChaveAcesso(dv, "352403112223330001815500100000012311234567"));
    EXPECT_EQ(dv, 0);

    EXPECT_TRUE(ValidarCUF(35));
    EXPECT_TRUE(ValidarCUF(91));
    EXPECT_FALSE(ValidarCUF(99));
    EXPECT_TRUE(ValidarAnoMesChave("2412"));
    EXPECT_FALSE(ValidarAnoMesChave("2413"));
    EXPECT_FALSE(ValidarAnoMesChave("24a2"));

    const QString nfe = QStringLiteral("35240311222333000181550010000001231123456788");
    EXPECT_EQ(ExtrairModeloChave(nfe), QStringLiteral("55"));
    EXPECT_EQ(ExtrairSerieChave(nfe), 1);
    EXPECT_EQ(ExtrairTipoEmissaoChave(nfe), 1);
    EXPECT_EQ(ExtrairCNPJCPFChave(nfe), QStringLiteral("11222333000181"));
    // For model 59 the nine digits after the model, 001000000, are the series, and there is no
    // emission type, so 0 comes back.
    const QString cfe = QStringLiteral("CFe35240311222333000181590010000001231123456782");
    EXPECT_EQ(ExtrairModeloChave(cfe), QStringLiteral("59"));
    EXPECT_EQ(ExtrairSerieChave(cfe), 1000000);
    EXPECT_EQ(ExtrairTipoEmissaoChave(cfe), 0);
}
