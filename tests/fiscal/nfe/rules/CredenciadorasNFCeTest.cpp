/*
 * Checks what is worked out from the free text of a card's brand or network: the brand, the
 * acquirer's CNPJ and the SAT acquirer code. Tables of name and expected value run through the
 * deducing functions. The resolvers that also take an explicit value use it first when it is
 * usable and fall back to the name otherwise.
 */
#include "fiscal/nfe/rules/CredenciadorasNFCe.h"

#include <gtest/gtest.h>

using namespace uCredenciadorasNFCe;
using B = TpcnBandeiraCartao;

TEST(NFCeCredenciadoras, BandeiraPeloNome)
{
    struct Caso
    {
        const char* nome;
        B b;
    };
    // The rows fit a match at the start of the trimmed name: "Elotech" gives bcElo while "Cartao
    // Elo" gives bcOutros. "Master Debito" shows that "Master" alone is not enough for
    // bcMasterCard.
    const Caso casos[] = {
        {"  VISA Electron", B::bcVisa},
        {"Master Debito", B::bcOutros},
        {"MasterCard Credito", B::bcMasterCard},
        {"Elotech", B::bcElo},
        {"Cartao Elo", B::bcOutros},
        {"AMEX", B::bcAmericanExpress},
        {"American Express", B::bcAmericanExpress},
        {"Sorocred", B::bcSorocred},
        {"Diners", B::bcDinersClub},
        {"Hipercard", B::bcHipercard},
        {"Aura", B::bcAura},
        {"Cabal", B::bcCabal},
        {"Alelo Refeicao", B::bcAlelo},
        {"Banescard", B::bcBanesCard},
        {"", B::bcOutros},
    };
    for (const Caso& c : casos) EXPECT_EQ(DeduzirBandeiraNFCe(QString::fromLatin1(c.nome)), c.b) << c.nome;
}

TEST(NFCeCredenciadoras, BandeiraPadraoDaFormaVemPrimeiro)
{
    EXPECT_EQ(BandeiraNFCeResolvida(QStringLiteral("06"), QStringLiteral("Visa")), B::bcElo);
    EXPECT_EQ(BandeiraNFCeResolvida(QStringLiteral(" 27 "), QStringLiteral("Visa")), B::bcTicket);
    // "99" is a valid choice of bcOutros, so the name "Visa" must not override it.
    EXPECT_EQ(BandeiraNFCeResolvida(QStringLiteral("99"), QStringLiteral("Visa")), B::bcOutros);
    // Letters, blanks, "00", "28" (27 is still accepted above) and the one-digit "6" count as no
    // choice, so the name decides.
    for (const char* padrao : {"AB", "", "  ", "00", "28", "6"})
        EXPECT_EQ(BandeiraNFCeResolvida(QString::fromLatin1(padrao), QStringLiteral("Visa Credito")), B::bcVisa)
            << padrao;
}

TEST(NFCeCredenciadoras, CNPJDaCredenciadora)
{
    struct Caso
    {
        const char* nome;
        const char* cnpj;
    };
    // Several names share one CNPJ, and a name without one, such as Cielo, gives an empty string
    // instead of a guess.
    const Caso casos[] = {
        {"Redecard", "01425787000104"},
        {"Maxrede", "01425787000104"},
        {"Credpar", "07599577000100"},
        {"BIN", "02038232000164"},
        {"Sipag", "02038232000164"},
        {"Stone Pagamentos", "16501555000157"},
        {"Visa", "01027058000191"},
        {"Cielo", ""},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DeduzirCNPJPorBandeiraNFCe(QString::fromLatin1(c.nome)), QString::fromLatin1(c.cnpj)) << c.nome;
    // The TEF response's own CNPJ wins whatever its network.
    EXPECT_EQ(CNPJCredenciadoraNFCe(QStringLiteral(" 16.501.555/0001-57 "), QStringLiteral("Redecard")),
              QStringLiteral("16501555000157"));
    EXPECT_EQ(CNPJCredenciadoraNFCe(QString(), QStringLiteral("Redecard")), QStringLiteral("01425787000104"));
    EXPECT_EQ(CNPJCredenciadoraNFCe(QString(), QStringLiteral("Cielo")), QString());
}

TEST(NFCeCredenciadoras, CodigoDaCredenciadoraSAT)
{
    struct Caso
    {
        const char* codigo;
        const char* rede;
        int esperado;
    };
    // A numeric code wins over the network: " 5 " with Cielo gives 5, not 12. An empty code, "abc"
    // and "999" all leave the decision to the network's name, and an unmatched name ends in 999.
    const Caso casos[] = {
        {"", "Cielo", 12},     {"", "Credishop", 13},     {"", "Credz", 999},
        {"abc", "Sicredi", 1}, {"999", "Redecard", 25},   {"", "RP Info", 27},
        {"", "Tricard", 34},   {"", "Desconhecida", 999}, {" 5 ", "Cielo", 5},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CodigoCredenciadoraSAT(QString::fromLatin1(c.codigo), QString::fromLatin1(c.rede)), c.esperado)
            << c.codigo << "/" << c.rede;
}
