#include "common/base/Currency.h"
#include <gtest/gtest.h>

struct ParseCase { const char* text; bool ok; int64_t raw; };

TEST(Currency, ParsesExactlyOrRefuses)
{
    const ParseCase cases[] = {
        {"0", true, 0}, {"1234.5678", true, 12345678}, {"1234,5", true, 12345000},
        {"-0.0001", true, -1}, {"  7 ", true, 70000}, {"0.00005", true, 0}, {"0.00015", true, 2},
        {"0.000051", true, 1}, {"", false, 0}, {"abc", false, 0}, {"1.2.3", false, 0}, {"1,234.5", false, 0},
        {"+3", true, 30000}, {"-", false, 0},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) { EXPECT_EQ(v->raw(), c.raw) << c.text; }
    }
}

TEST(Currency, RoundsCentsHalfAwayFromZero)
{
    struct { int64_t raw; int64_t cents; } cases[] = {
        {12345, 12300}, {12350, 12400}, {12349, 12300}, {-12350, -12400}, {-12349, -12300}, {5, 0}, {50, 100}, {-50, -100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).roundCents().raw(), c.cents) << c.raw;
}

TEST(Currency, FromDoubleTiesToEvenOnDecimalText)
{
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(1.00005).raw(), 10000);
    EXPECT_EQ(Currency::fromDouble(1.00015).raw(), 10002);
    EXPECT_EQ(Currency::fromDouble(-2.5).raw(), -25000);
}

TEST(Currency, ArithmeticAndText)
{
    const Currency a = *Currency::parse("10.5");
    const Currency b = *Currency::parse("3");
    EXPECT_EQ((a * b).toString(2), "31.50");
    EXPECT_EQ((a / b).toString(4), "3.5000");
    EXPECT_EQ((Currency::fromInt(1) / b).raw(), 3333);
    EXPECT_EQ((Currency::fromInt(2) / b).raw(), 6667);
    EXPECT_EQ(Currency::fromRaw(-1).toString(4), "-0.0001");
    EXPECT_EQ(Currency::fromRaw(-1).toString(2), "0.00");
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("12.3400"))).raw(), 123400);
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
    EXPECT_LT(a, a + Currency::fromRaw(1));
}
