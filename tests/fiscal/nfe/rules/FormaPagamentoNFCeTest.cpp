/*
 * Checks how a payment letter becomes the document's payment code, its description and the ordinal
 * used by the NF-e form. TPagPorLetra gets the letter with the TEF type and a Pix flag, which
 * matter only for some letters. Letters without a code of their own end as "other", the one case
 * in which a description is filled in.
 */
#include "fiscal/nfe/rules/FormaPagamentoNFCe.h"

#include <gtest/gtest.h>

using namespace uFormaPagamentoNFCe;

// Every letter of a payment method gives one entry; nothing is dropped.
TEST(NFCeFormaPagamento, LetraParaTPag)
{
    struct Caso
    {
        const char* letra;
        const char* tipoTef;
        bool pix;
        const char* tPag;
        const char* xPag;
    };
    // "I" gives 20, or 17 with the Pix flag. "A" depends on the TEF type, 1 giving 04 and 2 giving
    // 03, whereas "C" stays 03 with type 1.
    const Caso casos[] = {
        {"D", "", false, "01", ""},
        {"d", "", false, "01", ""},
        {"Q", "", false, "02", ""},
        {"C", "1", false, "03", ""}, // the method's letter holds for TEF lines
        {"E", "2", false, "04", ""},
        {"F", "", false, "05", ""},
        {"R", "", false, "11", ""},
        {"P", "", false, "12", ""},
        {"O", "", false, "13", ""},
        {"B", "", false, "15", ""},
        {"I", "", false, "20", ""},
        {"I", "", true, "17", ""},
        {"A", "1", false, "04", ""},
        {"A", "2", false, "03", ""},
        {"T", "", false, "99", "Convenio Empresa"},
        {"N", "", false, "99", "Convenio Empresa"},
        {"X", "", false, "16", ""},
        {"V", "", false, "99", "Convenio Empresa"},
        {"Z", "", false, "99", "Convenio Empresa"},
        {"", "", false, "99", "Convenio Empresa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.letra) + "/" + c.tipoTef);
        // The description goes in with outer and doubled blanks and must come out as "Convenio
        // Empresa", and only beside code 99.
        const TPagNFCe r = TPagPorLetra(QString::fromUtf8(c.letra), QStringLiteral(" Convenio  Empresa "),
                                        QString::fromUtf8(c.tipoTef), c.pix);
        EXPECT_EQ(r.tPag, QString::fromUtf8(c.tPag));
        EXPECT_EQ(r.xPag, QString::fromUtf8(c.xPag));
    }
}

// xPag of an "other" line stays within the layout's 2..60 characters.
TEST(NFCeFormaPagamento, DescricaoDeOutrosDentroDoTamanho)
{
    // An empty description would fall below the minimum, so "Outros" takes its place; 80
    // characters are cut to 60.
    EXPECT_EQ(TPagPorLetra(QStringLiteral("T"), QString()).xPag, QStringLiteral("Outros"));
    EXPECT_EQ(TPagPorLetra(QStringLiteral("T"), QString(80, QLatin1Char('x'))).xPag.size(), 60);
}

// The NF-e form's payment kind (TPPAG) of each letter: the ordinal of the same code.
TEST(NFCeFormaPagamento, OrdinalDaNFe)
{
    // "A" without a TEF type shares the ordinal of "C", and " f " shows that blanks and case are
    // ignored.
    const std::pair<const char*, int> casos[] = {
        {"D", 0},  {"Q", 1},  {"C", 2},  {"A", 2},  {"E", 3},  {"F", 4}, {"R", 6},  {"P", 7},   {"O", 8},
        {"B", 10}, {"X", 11}, {"I", 12}, {"T", 17}, {"N", 17}, {"", 17}, {"Z", 17}, {" f ", 4},
    };
    for (const auto& [letra, ordinal] : casos) {
        SCOPED_TRACE(letra);
        EXPECT_EQ(OrdinalFormaPagamentoNFe(QString::fromUtf8(letra)), ordinal);
    }
}
