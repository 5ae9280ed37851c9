#include "common/base/ArredondamentoABNT.h"

#include <gtest/gtest.h>

namespace {

Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

TEST(ArredondamentoABNT, RoundsTheExactValueOnce)
{
    struct Caso
    {
        const char* a;
        const char* b;
        const char* esperado;
    };
    const Caso produtos[] = {
        {"12.99", "0.199", "2.59"}, // 2.58501: above half, although four places give 2.5850
        {"10.25", "0.500", "5.12"}, // 5.125: exactly half, to the even neighbour
        {"10.35", "0.500", "5.18"}, // 5.175: half, 7 is odd -> up
        {"3", "10.00", "30.00"},    {"1.234", "12.90", "15.92"}, // 15.9186
        {"-10.25", "0.5", "-5.12"}, {"0.333", "0.333", "0.11"},  // 0.110889
    };
    for (const Caso& c : produtos) {
        SCOPED_TRACE(std::string(c.a) + " x " + c.b);
        EXPECT_EQ(MultiplicaABNT(C(c.a), C(c.b)), C(c.esperado));
    }
    EXPECT_EQ(C("12.99") * C("0.199"), C("2.585")); // why item values do not go through operator*
    EXPECT_EQ(DivideABNT(C("30.00"), C("12")), C("2.50"));
    EXPECT_EQ(DivideABNT(C("10.00"), C("3")), C("3.33"));
    EXPECT_EQ(DivideABNT(C("12.34"), C("9.99"), 3), C("1.235")); // 1.23523...
    EXPECT_EQ(DivideABNT(C("1"), C("0")), C("0"));
    EXPECT_EQ(MultiplicaDivideABNT(C("24"), C("30.00"), C("12")), C("60.00"));
    EXPECT_EQ(MultiplicaDivideABNT(C("1"), C("10.00"), C("3")), C("3.33"));
    EXPECT_EQ(MultiplicaDivideABNT(C("1"), C("10.00"), C("0")), C("0"));
    EXPECT_EQ(ArredondaABNT(C("2.345")), C("2.34"));
    EXPECT_EQ(ArredondaABNT(C("2.3451")), C("2.35"));
    EXPECT_EQ(ArredondaABNT(C("2.355")), C("2.36"));
    EXPECT_EQ(ArredondaABNT(C("1.2345"), 3), C("1.234"));
}

} // namespace
