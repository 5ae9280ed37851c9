#pragma once
#include "common/base/FiscException.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// An amount outside Currency's range (about -922,337,203,685,477 to 922,337,203,685,477): raised by
// the arithmetic, fromInt, fromDouble and rounding instead of keeping a wrapped value.
class ECurrencyOverflow : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// Four-place fixed-point amount (the database's NUMERIC(x,4) and the fiscal
// documents' money): a signed 64-bit count of ten-thousandths. A result that does not fit
// raises ECurrencyOverflow.
class Currency
{
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    static constexpr Currency fromInt(int64_t units)
    {
        int64_t r = 0;
        if (__builtin_mul_overflow(units, kScale, &r)) estouro("fromInt");
        return fromRaw(r);
    }
    static constexpr Currency max() { return fromRaw(INT64_MAX); }
    static constexpr Currency min() { return fromRaw(INT64_MIN); }
    // Rounds to the nearest ten-thousandth; a tie goes to the even neighbour.
    static Currency fromDouble(double value);
    // Exact parse of "-1234.5678" / "1234,5" (one decimal mark, no grouping); more than
    // four decimals are rounded half to even. Returns nullopt when the text is not a number.
    static std::optional<Currency> parse(const QString& text);
    // Exact read of a database value: NUMERIC columns read with high precision arrive as
    // text; integers and doubles are also taken. Null and empty give zero.
    static Currency fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(kScale); }
    // Plain text with '.' and exactly `decimals` places (0..4), rounded half away from zero.
    QString toString(int decimals = 4) const;
    // Bound-parameter form for NUMERIC columns: exact decimal text.
    QVariant toVariant() const { return QVariant(toString(4)); }

    // Rounding to `decimals` places (0..4), half away from zero (money in cents: 2).
    Currency roundTo(int decimals) const;
    Currency roundCents() const { return roundTo(2); }
    Currency truncTo(int decimals) const;

    bool isZero() const { return m_raw == 0; }
    Currency abs() const { return m_raw < 0 ? -*this : *this; }

    constexpr auto operator<=>(const Currency&) const = default;
    Currency operator-() const
    {
        if (m_raw == INT64_MIN) estouro("-");
        return fromRaw(-m_raw);
    }
    Currency operator+(Currency o) const
    {
        int64_t r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r)) estouro("+");
        return fromRaw(r);
    }
    Currency operator-(Currency o) const
    {
        int64_t r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r)) estouro("-");
        return fromRaw(r);
    }
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    // Product and quotient are exact to the ten-thousandth, the remainder rounded half to even.
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency operator*(int64_t n) const
    {
        int64_t r = 0;
        if (__builtin_mul_overflow(m_raw, n, &r)) estouro("*");
        return fromRaw(r);
    }

private:
    // Raises ECurrencyOverflow naming the operation.
    [[noreturn]] static void estouro(const char* operacao);

    int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
