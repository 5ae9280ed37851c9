#include "common/base/Currency.h"

#include <cmath>

namespace {

using i128 = __int128;

// num/den rounded half to even, in the quotient's full width.
i128 divRoundHalfEven128(i128 num, i128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den;
    i128 r = num % den;
    if (r != 0) {
        i128 twice = (r < 0 ? -r : r) * 2;
        bool neg = num < 0;
        if (twice > den || (twice == den && (q % 2 != 0))) q += neg ? -1 : 1;
    }
    return q;
}

bool cabe(i128 v)
{
    return v >= i128(INT64_MIN) && v <= i128(INT64_MAX);
}

int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

} // namespace

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value)) return {};
    const double scaled = value * double(kScale);
    // Most amounts are near a whole number of units: below 1e9 the product is off the exact one by
    // less than 0.001, so one within a quarter of a whole number is that number, which the decimal
    // text below would round to as well (it is no tie). Reading a document meets thousands of them.
    if (std::fabs(value) < 1e9) {
        const double inteiro = std::nearbyint(scaled);
        if (std::fabs(scaled - inteiro) < 0.25) return fromRaw(int64_t(inteiro));
    }
    // nearbyint uses the current rounding mode, to nearest with ties to even by default.
    // The decimal text of the double decides the tie, not its binary error: 0.00005 is a tie.
    const QString text = QString::number(value, 'f', 10);
    if (auto exact = parse(text)) return *exact;
    const double r = std::nearbyint(scaled);
    // 2^63 is the first double past the range (the largest int64 is not a double).
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw ECurrencyOverflow(QStringLiteral("Valor fora do limite: ") + QString::number(value, 'g', 17));
    return fromRaw(int64_t(r));
}

namespace {

// The amount a text writes, nullopt when it is no number or one past the range (`foraDaFaixa`
// tells the second apart).
// "1.5e+06" as "1500000": the database driver writes a NUMERIC value that way when its shortest
// form is shorter (round amounts of a million and more).
QString semExpoente(const QString& t)
{
    const int e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e <= 0) return t;
    bool ok = false;
    const int expoente = t.mid(e + 1).toInt(&ok);
    if (!ok || expoente < -40 || expoente > 40) return t;
    QString m = t.left(e);
    QString sinal;
    if (m.startsWith(QLatin1Char('-')) || m.startsWith(QLatin1Char('+'))) {
        sinal = m.left(1);
        m.remove(0, 1);
    }
    int ponto = m.indexOf(QLatin1Char('.'));
    if (ponto < 0) ponto = m.size();
    QString digitos = m;
    digitos.remove(QLatin1Char('.'));
    if (digitos.isEmpty()) return t;
    for (const QChar c : digitos)
        if (!c.isDigit()) return t;
    int pos = ponto + expoente;
    if (pos <= 0) {
        digitos.prepend(QString(1 - pos, QLatin1Char('0')));
        pos = 1;
    }
    if (pos >= digitos.size()) return sinal + digitos + QString(pos - digitos.size(), QLatin1Char('0'));
    return sinal + digitos.left(pos) + QLatin1Char('.') + digitos.mid(pos);
}

std::optional<Currency> lerTexto(const QString& input, bool& foraDaFaixa)
{
    foraDaFaixa = false;
    QString t = semExpoente(input.trimmed());
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        i = 1;
    }
    i128 intPart = 0;
    i128 frac = 0;
    int fracDigits = 0;
    bool seenMark = false, anyDigit = false, grande = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            anyDigit = true;
            if (!seenMark) {
                if (!grande) intPart = intPart * 10 + c.digitValue();
                if (intPart > i128(INT64_MAX / Currency::kScale)) grande = true;
            } else {
                if (fracDigits < 18) {
                    frac = frac * 10 + c.digitValue();
                    ++fracDigits;
                }
            }
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !seenMark) {
            seenMark = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    i128 fracRaw;
    if (fracDigits <= 4)
        fracRaw = frac * pow10(4 - fracDigits);
    else
        fracRaw = divRoundHalfEven128(frac, i128(pow10(fracDigits - 4)));
    const i128 raw = neg ? -(intPart * Currency::kScale + fracRaw) : intPart * Currency::kScale + fracRaw;
    if (grande || !cabe(raw)) {
        foraDaFaixa = true;
        return std::nullopt;
    }
    return Currency::fromRaw(int64_t(raw));
}

} // namespace

std::optional<Currency> Currency::parse(const QString& input)
{
    bool foraDaFaixa = false;
    return lerTexto(input, foraDaFaixa);
}

Currency Currency::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::ULongLong:
        if (v.toULongLong() > uint64_t(INT64_MAX)) estouro("fromVariant");
        return fromInt(v.toLongLong());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        break;
    }
    if (v.canConvert<Currency>() && v.typeId() == qMetaTypeId<Currency>()) return v.value<Currency>();
    // Text that is no number reads as zero; a number past the range raises.
    bool foraDaFaixa = false;
    const auto parsed = lerTexto(v.toString(), foraDaFaixa);
    if (foraDaFaixa) throw ECurrencyOverflow(QStringLiteral("Valor fora do limite: ") + v.toString().left(40));
    return parsed ? *parsed : Currency{};
}

QString Currency::toString(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const Currency r = roundTo(decimals);
    int64_t raw = r.m_raw;
    const bool neg = raw < 0;
    uint64_t a = neg ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    const uint64_t whole = a / kScale;
    const uint64_t frac = (a % kScale) / uint64_t(pow10(4 - decimals));
    QString s = QString::number(whole);
    if (decimals > 0) s += QLatin1Char('.') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    if (neg && raw != 0) s.prepend(QLatin1Char('-'));
    return s;
}

Currency Currency::roundTo(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const int64_t unit = pow10(4 - decimals);
    int64_t q = m_raw / unit;
    int64_t r = m_raw % unit;
    if (r * 2 >= unit)
        ++q;
    else if (r * 2 <= -unit)
        --q;
    const i128 v = i128(q) * unit;
    if (!cabe(v)) estouro("roundTo");
    return fromRaw(int64_t(v));
}

Currency Currency::truncTo(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const int64_t unit = pow10(4 - decimals);
    return fromRaw((m_raw / unit) * unit);
}

Currency Currency::operator*(Currency o) const
{
    const i128 v = divRoundHalfEven128(i128(m_raw) * o.m_raw, kScale);
    if (!cabe(v))
        throw ECurrencyOverflow(QStringLiteral("Valor fora do limite: %1 x %2").arg(toString(), o.toString()));
    return fromRaw(int64_t(v));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0) return {};
    const i128 v = divRoundHalfEven128(i128(m_raw) * kScale, o.m_raw);
    if (!cabe(v))
        throw ECurrencyOverflow(QStringLiteral("Valor fora do limite: %1 / %2").arg(toString(), o.toString()));
    return fromRaw(int64_t(v));
}

void Currency::estouro(const char* operacao)
{
    throw ECurrencyOverflow(QStringLiteral("Valor fora do limite (%1)").arg(QLatin1String(operacao)));
}
