/*
 * Turns document text into QTime and QDateTime values and raises EConvertError for text that fits
 * no accepted form. LerIso8601 matches one regular expression and takes the fields from its
 * groups, while LerComFormato walks a caller's pattern and the text side by side. Both hand their
 * numbers to montar, which checks the calendar and clock ranges. LerHora and LerHoraCompacta share
 * lerHoraEm and differ only in the positions they pass.
 */
#include "common/base/FiscDataHora.h"
#include "common/base/FiscException.h"

#include <QRegularExpression>

namespace FiscDataHora {

namespace {

[[noreturn]] void naoEhData(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
}

[[noreturn]] void naoEhHora(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' não é uma hora válida").arg(text));
}

// Month number of a month name (Portuguese or English, full or three letters); 0 when unknown.
int mesPorNome(const QString& name)
{
    static const char* const names[12][4] = {
        {"jan", "janeiro", "january", nullptr},   {"fev", "fevereiro", "feb", "february"},
        {"mar", "marco", "march", nullptr},       {"abr", "abril", "apr", "april"},
        {"mai", "maio", "may", nullptr},          {"jun", "junho", "june", nullptr},
        {"jul", "julho", "july", nullptr},        {"ago", "agosto", "aug", "august"},
        {"set", "setembro", "sep", "september"},  {"out", "outubro", "oct", "october"},
        {"nov", "novembro", "november", nullptr}, {"dez", "dezembro", "dec", "december"},
    };
    QString n = name.toLower();
    // Lowercasing came first, so a capital Ç is covered too; the table holds plain ASCII names.
    n.replace(QChar(0x00E7), QLatin1Char('c')); // março
    for (int m = 0; m < 12; ++m)
        for (const char* candidate : names[m])
            if (candidate && n == QLatin1String(candidate)) return m + 1;
    return 0;
}

// The result is not range-checked: "13" gives 13 and an unknown name gives 0, and montar refuses
// both as an invalid date.
int mesDe(const QString& token)
{
    bool ok = false;
    const int m = token.toInt(&ok);
    return ok ? m : mesPorNome(token);
}

// `original` serves only the error message, which quotes the whole text even when just the time is
// out of range.
QDateTime montar(const QString& original, int year, int month, int day, int h, int mi, int s, int ms)
{
    const QDate d(year, month, day);
    const QTime t(h, mi, s, ms);
    if (!d.isValid() || !t.isValid()) naoEhData(original);
    return QDateTime(d, t);
}

} // namespace

QDate DataZero()
{
    return QDate(1899, 12, 30);
}

// The time of day is not looked at: 10:20 on 30 December 1899 still counts as the zero date.
bool EhDataZero(const QDateTime& value)
{
    return !value.isValid() || value.date() == DataZero();
}
bool EhDataZero(const QDate& value)
{
    return !value.isValid() || value == DataZero();
}

QDateTime LerIso8601(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return QDateTime();

    // date part, then an optional time part with an optional offset
    static const QRegularExpression rx(QStringLiteral(
        "^(?:(\\d{4})[-/]([A-Za-z\\x{00E7}\\x{00C7}]{3,9}|\\d{1,2})(?:[-/](\\d{1,2}))?" // 1-3 YYYY-MM[-DD]
        "|(\\d{4})(\\d{2})(\\d{2})?"                                                    // 4-6 YYYYMM[DD]
        "|(\\d{1,2}|[A-Za-z\\x{00E7}\\x{00C7}]{3,9})/(\\d{4}))"                         // 7-8 MM/YYYY
        "(?:[T ]?(\\d{2}):?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?"                      // 9-12 time
        "(Z|[+-]\\d{2}(?::?\\d{2})?)?)?$"));                                            // 13 zone
    const QRegularExpressionMatch m = rx.match(text);
    if (!m.hasMatch()) naoEhData(text);

    // Day 1 stands when the text has none: "2024-05" reads as 1 May 2024.
    int year = 0, month = 0, day = 1;
    QString yearText;
    // A group that took no part in the match has length 0, so the year groups 1 and 4 tell which
    // date form matched.
    if (m.capturedLength(1)) {
        yearText = m.captured(1);
        month = mesDe(m.captured(2));
        if (m.capturedLength(3)) day = m.captured(3).toInt();
    } else if (m.capturedLength(4)) {
        yearText = m.captured(4);
        month = m.captured(5).toInt();
        if (m.capturedLength(6)) day = m.captured(6).toInt();
    } else {
        yearText = m.captured(8);
        month = mesDe(m.captured(7));
    }
    year = yearText.toInt();
    // Must come before montar, since QDate has no year 0 and would be invalid; month and day go
    // unchecked here.
    if (yearText == QLatin1String("0000")) return QDateTime();

    int h = 0, mi = 0, s = 0, ms = 0;
    if (m.capturedLength(9)) {
        h = m.captured(9).toInt();
        mi = m.captured(10).toInt();
        if (m.capturedLength(11)) s = m.captured(11).toInt();
        // Padded and cut to three digits, not rounded: "5" gives 500 ms and "1239" gives 123.
        if (m.capturedLength(12)) ms = (m.captured(12) + QStringLiteral("00")).left(3).toInt();
        // QTime refuses hour 24, so "2024-12-31T24:00" is built as midnight of the 31st and moved
        // to 1 January 2025. 24:00:01 falls through and raises.
        if (h == 24 && mi == 0 && s == 0 && ms == 0) // 24:00 is the end of the day
            return montar(text, year, month, day, 0, 0, 0, 0).addDays(1);
    }
    return montar(text, year, month, day, h, mi, s, ms);
}

QDateTime LerComFormato(const QString& input, const QString& format)
{
    const QString text = input.trimmed();
    int year = -1, month = 1, day = 1, h = 0, mi = 0, s = 0;
    bool hasDate = false, lastWasHour = false;
    int pos = 0;
    // Takes exactly `count` digits and moves `pos` past them, so "1/5/2024" does not fit
    // DD/MM/YYYY.
    auto digits = [&](int count) {
        if (pos + count > text.size()) naoEhData(text);
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = text.at(pos + i);
            if (!c.isDigit()) naoEhData(text);
            v = v * 10 + c.digitValue();
        }
        pos += count;
        return v;
    };
    for (int i = 0; i < format.size();) {
        const QString rest = format.mid(i);
        // The four-letter year is tested before YY, which would otherwise match its first half.
        if (rest.startsWith(QLatin1String("YYYY"), Qt::CaseInsensitive)) {
            year = digits(4);
            hasDate = true;
            i += 4;
        } else if (rest.startsWith(QLatin1String("YY"), Qt::CaseInsensitive)) {
            // Two-digit years all fall in 2000 to 2099: "99" is 2099.
            year = 2000 + digits(2);
            hasDate = true;
            i += 2;
        } else if (rest.startsWith(QLatin1String("MM"), Qt::CaseInsensitive) && !lastWasHour) {
            month = digits(2);
            hasDate = true;
            i += 2;
        } else if (rest.startsWith(QLatin1String("DD"), Qt::CaseInsensitive)) {
            day = digits(2);
            hasDate = true;
            i += 2;
        } else if (rest.startsWith(QLatin1String("hh"), Qt::CaseInsensitive)) {
            h = digits(2);
            // Case is ignored, so MM and mm look alike; this flag makes the one after the hour
            // mean minutes. In "DD/MM/YYYY hh:mm" the first is the month, the second the minutes.
            lastWasHour = true;
            i += 2;
            continue;
        } else if (rest.startsWith(QLatin1String("nn"), Qt::CaseInsensitive) ||
                   rest.startsWith(QLatin1String("mm"), Qt::CaseInsensitive)) {
            mi = digits(2);
            i += 2;
        } else if (rest.startsWith(QLatin1String("ss"), Qt::CaseInsensitive)) {
            s = digits(2);
            i += 2;
        } else {
            // a separator of the pattern matches one non-digit character of the text
            if (pos >= text.size() || text.at(pos).isDigit()) naoEhData(text);
            ++pos;
            ++i;
            continue; // a separator does not end the hour context ("hh:nn")
        }
        lastWasHour = false;
    }
    // Text left over after the pattern ends is an error, not ignored.
    if (pos != text.size()) naoEhData(text);
    // A pattern with only time fields lands on the zero date, so EhDataZero is true for its
    // result.
    if (!hasDate) year = DataZero().year(), month = DataZero().month(), day = DataZero().day();
    return montar(text, year, month, day, h, mi, s, 0);
}

namespace {

// Hours at 0-1, minutes at posMinutos, optional seconds at posSegundos (unreadable seconds count as 0).
QTime lerHoraEm(const QString& input, int posMinutos, int posSegundos)
{
    const QString text = input.trimmed();
    // Empty text is midnight, not an error.
    if (text.isEmpty()) return QTime(0, 0);
    bool okH = false, okM = false;
    const int h = text.mid(0, 2).toInt(&okH);
    const int mi = text.mid(posMinutos, 2).toInt(&okM);
    if (!okH || !okM) naoEhHora(text);
    int s = 0;
    // "10:20" ends before position 6, so its seconds stay 0.
    if (text.size() > posSegundos) {
        bool okS = false;
        s = text.mid(posSegundos, 2).toInt(&okS);
        if (!okS) s = 0;
    }
    // Numeric seconds are still range-checked: "10:20:xx" reads as 10:20:00, but "10:20:75"
    // raises.
    const QTime t(h, mi, s);
    if (!t.isValid()) naoEhHora(text);
    return t;
}

} // namespace

// positions 1-2, 4-5, 7-8
QTime LerHora(const QString& input)
{
    // Offsets count from zero; the character between the fields is not checked.
    return lerHoraEm(input, 3, 6);
}

QTime LerHoraCompacta(const QString& input)
{
    // With no separators, "102030" is 10:20:30 and "1020" is 10:20:00.
    return lerHoraEm(input, 2, 4);
}

} // namespace FiscDataHora
