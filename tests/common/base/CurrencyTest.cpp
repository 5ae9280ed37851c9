#include "common/base/Currency.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

struct ParseCase
{
    const char* text;
    bool ok;
    int64_t raw;
};

TEST(Currency, ParsesExactlyOrRefuses)
{
    const ParseCase cases[] = {
        {"0", true, 0},
        {"1234.5678", true, 12345678},
        {"1234,5", true, 12345000},
        {"-0.0001", true, -1},
        {"  7 ", true, 70000},
        {"0.00005", true, 0},
        {"0.00015", true, 2},
        {"0.000051", true, 1},
        {"", false, 0},
        {"abc", false, 0},
        {"1.2.3", false, 0},
        {"1,234.5", false, 0},
        {"+3", true, 30000},
        {"-", false, 0},
        // The database driver's shortest form of round NUMERIC values.
        {"1e+06", true, 10000000000},
        {"1.5e+06", true, 15000000000},
        {"-2.5E3", true, -25000000},
        {"1.25e-2", true, 125},
        {"1e", false, 0},
        {"e5", false, 0},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) {
            EXPECT_EQ(v->raw(), c.raw) << c.text;
        }
    }
}

TEST(Currency, RoundsCentsHalfAwayFromZero)
{
    struct
    {
        int64_t raw;
        int64_t cents;
    } cases[] = {
        {12345, 12300},   {12350, 12400}, {12349, 12300}, {-12350, -12400},
        {-12349, -12300}, {5, 0},         {50, 100},      {-50, -100},
    };
    for (const auto& c : cases) EXPECT_EQ(Currency::fromRaw(c.raw).roundCents().raw(), c.cents) << c.raw;
}

TEST(Currency, FromDoubleTiesToEvenOnDecimalText)
{
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(1.00005).raw(), 10000);
    EXPECT_EQ(Currency::fromDouble(1.00015).raw(), 10002);
    EXPECT_EQ(Currency::fromDouble(-2.5).raw(), -25000);
}

// A double's amount is the one its decimal text (10 places) gives, rounded half to even, for
// every kind of value: whole units and cents as documents carry them, values just off a unit or
// a tie, negative ones, and both sides of the size where the product by the scale gets coarse.
TEST(Currency, FromDoubleIsTheAmountOfItsDecimalText)
{
    const auto pelaTexto = [](double v) { return Currency::parse(QString::number(v, 'f', 10))->raw(); };
    std::vector<double> valores = {0.0,         -0.0,        0.1,          0.29,        1.005,     2.675,
                                   1.00005,     1.00015,     -1.00005,     0.00004999,  0.00005001, 123.45,
                                   99999.9999,  999999999.0, 999999999.99, 1e9,         1e9 + 0.5, 123456789012.3456,
                                   -987654.321, 1e-12,       -1e-12,       4503599627.3705};
    // Amounts of four places, each also nudged by a few units of the last binary place and by
    // nearly half a place of the scale (0.00005 minus a little).
    for (int64_t n : {int64_t(1), int64_t(7), int64_t(1234), int64_t(99999), int64_t(123456789), int64_t(9999999999),
                      int64_t(12345678901234)}) {
        const double base = double(n) / 10000.0;
        for (double d : {base, -base, std::nextafter(base, 0.0), std::nextafter(base, 1e300), base + 0.0000499,
                         base - 0.0000499, base + 0.00005, base - 0.00005})
            valores.push_back(d);
    }
    for (double v : valores) EXPECT_EQ(Currency::fromDouble(v).raw(), pelaTexto(v)) << QString::number(v, 'g', 17).toStdString();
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

// Results past the range raise ECurrencyOverflow (an EFiscException) instead of wrapping; the
// largest and smallest amounts themselves are reached exactly.
TEST(Currency, OverflowRaisesAtTheBoundaries)
{
    const Currency um = Currency::fromRaw(1); // 0.0001
    const Currency maior = Currency::max();
    const Currency menor = Currency::min();
    const Currency grande = Currency::fromInt(99999999);
    struct Caso
    {
        const char* nome;
        std::function<Currency()> conta;
        std::optional<int64_t> raw; // nullopt: raises
    };
    const Caso casos[] = {
        {"99,999,999 x 99,999,999", [&] { return grande * grande; }, std::nullopt},
        {"30,000,000 x 30,000,000", [] { return Currency::fromInt(30000000) * Currency::fromInt(30000000); },
         int64_t(9000000000000000000)},
        {"max + 0.0001", [&] { return maior + um; }, std::nullopt},
        {"max + 0", [&] { return maior + Currency(); }, INT64_MAX},
        {"max - 0.0001", [&] { return maior - um; }, INT64_MAX - 1},
        {"min - 0.0001", [&] { return menor - um; }, std::nullopt},
        {"min + 0.0001", [&] { return menor + um; }, INT64_MIN + 1},
        {"-min", [&] { return -menor; }, std::nullopt},
        {"-max", [&] { return -maior; }, -INT64_MAX},
        {"abs(min)", [&] { return menor.abs(); }, std::nullopt},
        {"max += 0.0001",
         [&] {
             Currency c = maior;
             c += um;
             return c;
         },
         std::nullopt},
        {"min -= 0.0001",
         [&] {
             Currency c = menor;
             c -= um;
             return c;
         },
         std::nullopt},
        {"max x int 2", [&] { return maior * int64_t(2); }, std::nullopt},
        {"max x int -1", [&] { return maior * int64_t(-1); }, -INT64_MAX},
        {"max x 1", [&] { return maior * Currency::fromInt(1); }, INT64_MAX},
        {"max x 1.0001", [&] { return maior * Currency::fromRaw(10001); }, std::nullopt},
        {"max / 0.5", [&] { return maior / Currency::fromRaw(5000); }, std::nullopt},
        {"max / 0.0001", [&] { return maior / um; }, std::nullopt},
        {"min / -1", [&] { return menor / Currency::fromInt(-1); }, std::nullopt},
        {"max / 1", [&] { return maior / Currency::fromInt(1); }, INT64_MAX},
        {"fromInt 922,337,203,685,477", [] { return Currency::fromInt(922337203685477); },
         int64_t(9223372036854770000)},
        {"fromInt 922,337,203,685,478", [] { return Currency::fromInt(922337203685478); }, std::nullopt},
        {"fromInt -922,337,203,685,478", [] { return Currency::fromInt(-922337203685478); }, std::nullopt},
        {"fromDouble 1e15", [] { return Currency::fromDouble(1e15); }, std::nullopt},
        {"fromDouble -1e300", [] { return Currency::fromDouble(-1e300); }, std::nullopt},
        {"fromDouble 9e14", [] { return Currency::fromDouble(9e14); }, int64_t(9000000000000000000)},
        {"max rounded to units", [&] { return maior.roundTo(0); }, std::nullopt},
        {"max rounded to cents", [&] { return maior.roundCents(); }, int64_t(9223372036854775800)},
        {"min truncated to units", [&] { return menor.truncTo(0); }, int64_t(-9223372036854770000)},
    };
    for (const auto& c : casos) {
        if (c.raw) {
            EXPECT_EQ(c.conta().raw(), *c.raw) << c.nome;
        } else {
            EXPECT_THROW(c.conta(), ECurrencyOverflow) << c.nome;
            try {
                c.conta();
            } catch (const EFiscException& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Valor fora do limite"))) << c.nome;
            }
        }
    }
}

// Text past the range is no amount: refused like any other text that is not one.
TEST(Currency, ParseRefusesTextPastTheRange)
{
    const ParseCase cases[] = {
        {"922337203685477.5807", true, INT64_MAX},
        {"922337203685477.5808", false, 0},
        {"-922337203685477.5808", true, INT64_MIN},
        {"-922337203685477.5809", false, 0},
        {"922337203685477.58074", true, INT64_MAX},
        {"922337203685477.58075", false, 0},
        {"9999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) {
            EXPECT_EQ(v->raw(), c.raw) << c.text;
        }
    }
    // A value read from the database or a screen: a number past the range raises, text that is no
    // number still reads as zero.
    EXPECT_THROW(Currency::fromVariant(QVariant(QStringLiteral("922337203685477.5808"))), ECurrencyOverflow);
    EXPECT_THROW(Currency::fromVariant(QVariant(QStringLiteral("123456789012345678901234567890"))), ECurrencyOverflow);
    EXPECT_THROW(Currency::fromVariant(QVariant(quint64(1) << 63)), ECurrencyOverflow);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("12x"))).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("-922337203685477.5808"))).raw(), INT64_MIN);
}
