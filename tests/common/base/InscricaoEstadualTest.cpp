#include "common/base/InscricaoEstadual.h"

#include <gtest/gtest.h>

using FiscDFeUtil::ValidarIE;

namespace {
struct CasoIE
{
    const char* uf;
    const char* ie;
};

// Published examples of the state registries' check-digit rules (one or two per state,
// old and new formats where a state has both).
const CasoIE kValidas[] = {
    {"AC", "01.004.823/001-12"},  {"AL", "240000048"},      {"AP", "030123459"},       {"AM", "99.999.999-0"},
    {"BA", "123456-63"},          {"BA", "1000003-06"},     {"BA", "612345-57"},       {"CE", "06000001-5"},
    {"DF", "07300001001-09"},     {"ES", "999999990"},      {"GO", "10.987.654-7"},    {"MA", "120000385"},
    {"MT", "0013000001-9"},       {"MT", "130000019"},      {"MS", "283157828"},       {"MG", "062.307.904/0081"},
    {"PA", "15-999999-5"},        {"PB", "06000001-5"},     {"PR", "123.45678-50"},    {"PE", "0321418-40"},
    {"PE", "18.1.001.0000004-9"}, {"PI", "012345679"},      {"RJ", "99.999.99-3"},     {"RN", "20.040.040-1"},
    {"RN", "20.0.040.040-0"},     {"RS", "224/3658792"},    {"RO", "0000000062521-3"}, {"RO", "101.62521-3"},
    {"RR", "24006628-1"},         {"SC", "251.040.852"},    {"SP", "110.042.490.114"}, {"SP", "P-01100424.3/002"},
    {"SE", "27123456-3"},         {"TO", "29.01.022783-6"}, {"TO", "290227836"},
};
// Mato Grosso do Sul by hand: 2*9+8*8+3*7+1*6+5*5+7*4+8*3+2*2 = 190, 190 mod 11 = 3, 11-3 = 8.
} // namespace

TEST(InscricaoEstadual, ExemplosValidosDeCadaEstado)
{
    for (const auto& c : kValidas)
        EXPECT_TRUE(ValidarIE(QString::fromLatin1(c.ie), QString::fromLatin1(c.uf))) << c.uf << " " << c.ie;
}

TEST(InscricaoEstadual, UltimoDigitoAlteradoERecusado)
{
    // Every valid example with its last digit changed to each other value must be refused.
    for (const auto& c : kValidas) {
        const QString ie = QString::fromLatin1(c.ie);
        if (ie.startsWith('P')) continue; // the rural producer's last three digits are no check digit
        for (int delta = 1; delta <= 9; ++delta) {
            QString errada = ie;
            const int pos = errada.size() - 1;
            errada[pos] = QChar('0' + (errada.at(pos).unicode() - '0' + delta) % 10);
            EXPECT_FALSE(ValidarIE(errada, QString::fromLatin1(c.uf))) << c.uf << " " << errada.toStdString();
        }
    }
}

TEST(InscricaoEstadual, FormatoEEstadoErrados)
{
    const CasoIE invalidas[] = {
        {"AC", "0200482300112"},                           // must start with 01
        {"AL", "250000048"},                               // must start with 24
        {"AL", "241000048"},                               // unknown company type
        {"AP", "040123459"},                               // must start with 03
        {"DF", "0830000100109"},                           // must start with 07
        {"GO", "309876547"},                               // unknown prefix
        {"MA", "130000385"},                               // must start with 12
        {"PA", "169999995"},                               // must start with 15
        {"RN", "21040040"},                                // must start with 20
        {"RR", "250066281"},                               // must start with 24
        {"SP", "11004249011"},                             // 11 digits
        {"SP", "P-01100424.4/002"}, {"TO", "29050227836"}, // unknown company type in the former register
        {"SP", "11004249011A"},     {"SP", ""},
        {"XX", "110042490114"},     {"sp", "1100424901"},
    };
    for (const auto& c : invalidas)
        EXPECT_FALSE(ValidarIE(QString::fromLatin1(c.ie), QString::fromLatin1(c.uf))) << c.uf << " " << c.ie;
}

TEST(InscricaoEstadual, IsentoEhAceito)
{
    EXPECT_TRUE(ValidarIE("ISENTO", "SP"));
    EXPECT_TRUE(ValidarIE("isento", "RS"));
    EXPECT_FALSE(ValidarIE("ISENTO", "ZZ"));
}

TEST(InscricaoEstadual, GoiasFaixaComDigitoUm)
{
    // In the range 10103105..10119997 a remainder of 1 gives check digit 1; elsewhere 0.
    // 10103105: sum = 1*9+0*8+1*7+0*6+3*5+1*4+0*3+5*2 = 45, 45 mod 11 = 1.
    EXPECT_TRUE(ValidarIE("101031051", "GO"));
    EXPECT_FALSE(ValidarIE("101031050", "GO"));
    // 11094402 takes 0 or 1.
    EXPECT_TRUE(ValidarIE("110944020", "GO"));
    EXPECT_TRUE(ValidarIE("110944021", "GO"));
}
