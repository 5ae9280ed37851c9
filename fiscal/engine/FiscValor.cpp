/*
 * Turns loosely typed variants into exact decimals, integers, dates, booleans and text. Numbers of
 * different types are first written as text and pass through one digit parser, so they share the
 * same normal form in Decimal. LerInteiro builds on LerDecimal, and formatar rounds on the digits
 * themselves, without binary floating point. Unreadable numbers come back as nullopt, while
 * unreadable dates come back as the zero date.
 */
#include "fiscal/engine/FiscValor.h"

#include "common/base/Currency.h"

#include <QTimeZone>
#include <cmath>
#include <limits>

namespace FiscValor {

namespace {

bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Brings the digits to the one form that the rest relies on: isZero compares with "0", while
// excede and LerInteiro judge by the length of the fraction. "007" and "50" become "7" and "5",
// and a zero loses its minus sign.
void normalizar(Decimal& d)
{
    qsizetype i = 0;
    // Stops before the last digit, so "000" keeps one "0".
    while (i + 1 < d.inteiro.size() && d.inteiro.at(i) == QLatin1Char('0'))
        ++i;
    d.inteiro = d.inteiro.mid(i);
    if (d.inteiro.isEmpty())
        d.inteiro = QStringLiteral("0");
    while (d.fracao.endsWith(QLatin1Char('0')))
        d.fracao.chop(1);
    if (d.isZero())
        d.negativo = false;
}

// Digits with an exponent: mantissa "d.ddd" and exponent e (scientific form).
std::optional<Decimal> deCientifico(bool negativo, const QString& mantissa, int expoente)
{
    QString digitos;
    qsizetype ponto = -1;
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        const QChar c = mantissa.at(i);
        // The mark is not stored, just its position in the digit string. A second mark, a blank or
        // an inner sign makes the whole text unreadable.
        if (ehDigito(c))
            digitos.append(c);
        else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && ponto < 0)
            ponto = digitos.size();
        else
            return std::nullopt;
    }
    if (digitos.isEmpty())
        return std::nullopt;
    if (ponto < 0)
        ponto = digitos.size();
    const qsizetype pos = ponto + expoente; // digits before the decimal mark
    // Bounds the run of zeros that a short text can ask for below.
    if (expoente > 400 || expoente < -400)
        return std::nullopt;
    Decimal d;
    d.negativo = negativo;
    // The exponent moves the mark, and zeros fill the gap on either side. "2.5e-3" has digits "25"
    // and pos 1 - 3 = -2, giving 0.0025; "1e3" has pos 4, giving 1000; "12.5e0" has pos 2 and is
    // split into 12 and 5.
    if (pos <= 0) {
        d.inteiro = QStringLiteral("0");
        d.fracao = QString(-pos, QLatin1Char('0')) + digitos;
    } else if (pos >= digitos.size()) {
        d.inteiro = digitos + QString(pos - digitos.size(), QLatin1Char('0'));
    } else {
        d.inteiro = digitos.left(pos);
        d.fracao = digitos.mid(pos);
    }
    normalizar(d);
    return d;
}

std::optional<Decimal> deTexto(const QString& texto)
{
    QString s = texto.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool negativo = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negativo = s.at(0) == QLatin1Char('-');
        s = s.mid(1);
    }
    int expoente = 0;
    // The sign is already gone, so what precedes the "e" is a bare mantissa. An "e" without a
    // valid integer after it rejects the text.
    const qsizetype e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        expoente = s.mid(e + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        s = s.left(e);
    }
    return deCientifico(negativo, s, expoente);
}

std::optional<Decimal> deDouble(double v)
{
    // Infinity and NaN have no digits to keep.
    if (!std::isfinite(v))
        return std::nullopt;
    // 15 significant digits: the precision a double holds reliably.
    const QString s = QString::number(v, 'e', 14);
    return deTexto(s);
}

} // namespace

QString Decimal::formatar(int casas, QChar separador) const
{
    if (casas < 0)
        casas = 0;
    QString inteiroR = inteiro;
    // Pads or cuts to exactly casas digits; the cut digits are still in fracao for the rounding
    // test.
    QString fracaoR = fracao.leftJustified(casas, QLatin1Char('0'), true);
    // The first dropped digit decides alone, which rounds halves away from zero because the sign
    // is kept apart.
    if (fracao.size() > casas && fracao.at(casas) >= QLatin1Char('5')) {
        // Round the magnitude up: carry through the kept digits.
        QString todos = inteiroR + fracaoR;
        qsizetype i = todos.size() - 1;
        for (; i >= 0; --i) {
            if (todos.at(i) == QLatin1Char('9')) {
                todos[i] = QLatin1Char('0');
            } else {
                todos[i] = QChar(todos.at(i).unicode() + 1);
                break;
            }
        }
        // The carry ran past the first digit. 9.995 with two places: "999" turns into "000", gains
        // a "1", and "1000" is split into "10" and "00".
        if (i < 0)
            todos.prepend(QLatin1Char('1'));
        inteiroR = todos.left(todos.size() - casas);
        fracaoR = todos.right(casas);
    }
    // Zero is tested after rounding, so -0.004 with two places is written "0.00" without a sign.
    bool zero = true;
    for (QChar c : inteiroR + fracaoR)
        zero = zero && c == QLatin1Char('0');
    QString r = (negativo && !zero) ? QStringLiteral("-") : QString();
    r += inteiroR;
    if (casas > 0)
        r += separador + fracaoR;
    return r;
}

double Decimal::toDouble() const
{
    const QString s = (negativo ? QStringLiteral("-") : QString()) + inteiro
                      + (fracao.isEmpty() ? QString() : QLatin1Char('.') + fracao);
    return s.toDouble();
}

std::optional<Decimal> LerDecimal(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // Currency is tested ahead of the switch because its type id is assigned at run time and
    // cannot be a case label.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return deTexto(v.value<Currency>().toString(4));
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
        return deTexto(QString::number(v.toLongLong()));
    // Unsigned types go through toULongLong, as values above the signed 64-bit maximum would not
    // fit toLongLong.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return deTexto(QString::number(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return deDouble(v.toDouble());
    case QMetaType::Bool:
        return deTexto(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return deTexto(v.toString());
    default:
        break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? deDouble(d) : std::nullopt;
}

std::optional<qint64> LerInteiro(const QVariant& v, bool bits64)
{
    const auto d = LerDecimal(v);
    // The fraction has lost its trailing zeros, so "2.00" passes and "2.50" does not.
    if (!d || !d->fracao.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The sign is joined before converting: -9223372036854775808 fits in 64 bits, but its
    // magnitude alone does not.
    const qint64 r = ((d->negativo ? QStringLiteral("-") : QString()) + d->inteiro).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (!bits64 && (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return r;
}

QDateTime DataZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// The time of day is ignored, so a bare QTime read by LerDataHora also counts as not set.
bool EhDataZero(const QDateTime& d) { return !d.isValid() || d.date() == QDate(1899, 12, 30); }

QDateTime LerDataHora(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return DataZero();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            return DataZero();
        return QDateTime(d.date(), d.time()); // wall clock, no zone
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : DataZero();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return QDateTime(QDate(1899, 12, 30), t.isValid() ? t : QTime(0, 0));
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate);
        // The date and time are taken as written: 10:00:00-03:00 stays 10:00, with the offset
        // dropped.
        if (d.isValid())
            return QDateTime(d.date(), d.time());
        const QDate so = QDate::fromString(s, Qt::ISODate);
        // Text ends here, so "45000" as a string gives the zero date and is not read as a day
        // serial.
        return so.isValid() ? QDateTime(so, QTime(0, 0)) : DataZero();
    }
    default:
        break;
    }
    bool ok = false;
    const double serial = v.toDouble(&ok);
    // Keeps the day count within a range that the qint64 cast and the date arithmetic can hold.
    if (!ok || !std::isfinite(serial) || std::fabs(serial) > 3e6)
        return DataZero();
    const double dias = std::floor(serial);
    // The day fraction is rounded to whole milliseconds: 2.5 gives 2 days and 43200000 ms, that is
    // 1 January 1900 at noon.
    const qint64 ms = qRound64((serial - dias) * 86400000.0);
    return DataZero().addDays(qint64(dias)).addMSecs(ms);
}

bool LerBooleano(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1")
               || s.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QString LerTexto(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString(4);
    return v.toString();
}

} // namespace FiscValor
