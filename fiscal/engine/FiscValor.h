#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Reading of the values the XML writers receive in variants: exact decimals, integers,
// dates. Dates follow the system's convention: 30 December 1899 (or an invalid date)
// is the zero date, "not set".
namespace FiscValor {

// A decimal number as its digits: exact for Currency, integers and decimal text;
// doubles are taken with 15 significant digits (so 0.1 + 0.2 reads 0.3).
struct Decimal
{
    bool negativo = false;
    QString inteiro = QStringLiteral("0"); // digits, no leading zeros (at least "0")
    QString fracao;                        // digits, no trailing zeros

    bool isZero() const { return inteiro == QLatin1String("0") && fracao.isEmpty(); }
    // True when digits beyond `casas` places are not all zero.
    bool excede(int casas) const { return fracao.size() > casas; }
    // Fixed text with exactly `casas` places, rounded half away from zero, the
    // decimal separator `separador` ("-0.00" is written "0.00").
    QString formatar(int casas, QChar separador = QLatin1Char('.')) const;
    double toDouble() const;
};

// Reads Currency, integer and floating-point variants, and texts such as "10.5",
// "-10,50" or "1e3" (one decimal mark, "." or ","). nullopt when not a number.
std::optional<Decimal> LerDecimal(const QVariant& v);

// Integer of a variant: integral types, whole floating-point values, Currency without
// fraction, and texts of an integer. nullopt otherwise or outside the range.
std::optional<qint64> LerInteiro(const QVariant& v, bool bits64 = true);

// The zero date (30 December 1899, midnight).
QDateTime DataZero();
bool EhDataZero(const QDateTime& d);

// Date-time of a variant: QDateTime, QDate (midnight), QTime (on the zero date),
// numbers as day serials from the zero date (fraction: time of day), texts in ISO 8601.
// Anything else gives the zero date. Zones are dropped: the wall-clock time is kept.
QDateTime LerDataHora(const QVariant& v);

// Boolean of a variant: bool, numbers (non-zero), texts "true"/"1"/"S" (any case).
bool LerBooleano(const QVariant& v);

// Text of a variant (null gives the empty text; Currency its plain text).
QString LerTexto(const QVariant& v);

} // namespace FiscValor
