/*
 * Converts the text of one response value to and from typed values, with a reader and a writer per
 * type sharing the same text and, for amounts, the same number of decimals. A writer replaces the
 * whole text; a reader computes its value again at each call. An unreadable integer or date falls
 * back to 0 or null, while an unreadable amount raises, so that it can't pass for zero.
 */
#include "payments/tef/TefInformacao.h"

#include "payments/tef/TefExcecoes.h"
#include "common/base/Ambiente.h"

#include <cctype>
#include <cmath>

QString TFiscInformacao::Digitos() const
{
    QString d;
    for (QChar c : FTexto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    return d;
}

qint64 TFiscInformacao::AsInteger() const
{
    bool ok = false;
    // toLongLong refuses the whole text on a stray character or an overflow: "12A" gives 0, not
    // 12.
    const qint64 v = FTexto.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

void TFiscInformacao::SetAsInteger(qint64 v)
{
    FTexto = v == 0 ? QString() : QString::number(v);
}

static double Potencia10(int n)
{
    return std::pow(10.0, n);
}

double TFiscInformacao::AsFloat() const
{
    QString t = FTexto.trimmed();
    // The position of a separator is not used: with two decimals "1.234,56" becomes "123456" and
    // reads 1234.56, while "1,5" becomes "15" and reads 0.15.
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char('.'));
    if (t.isEmpty()) return 0;
    // Digits only, with an optional sign: an amount that cannot be read is never taken as zero.
    const qsizetype inicio = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    // A lone "-" fails here. Any whole number of up to 15 digits fits a double exactly, so no cent
    // is lost before the scaling.
    bool ok = t.size() > inicio && t.size() - inicio <= 15;
    for (qsizetype i = inicio; ok && i < t.size(); ++i) ok = t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9');
    if (!ok) throw EFiscTEFArquivo(QStringLiteral("Valor ilegível na resposta TEF: \"%1\"").arg(FTexto.left(40)));
    return t.toDouble() / Potencia10(FDecimais);
}

void TFiscInformacao::SetAsFloat(double v)
{
    // Rounded, not cut: 0.29 * 100 is slightly under 29 in a double and would be stored as 28.
    const long long n = std::llround(v * Potencia10(FDecimais));
    if (n == 0) {
        FTexto.clear();
        return;
    }
    // The sign stays out of the padding: -0.05 becomes "-005".
    const QString d = QString::number(n < 0 ? -n : n).rightJustified(3, QLatin1Char('0'));
    FTexto = n < 0 ? QLatin1Char('-') + d : d;
}

QDate TFiscInformacao::AsDate() const
{
    QString d = Digitos();
    // With the clock in 2025, "310125" becomes "31012025".
    if (d.size() == 6) d = d.left(4) + QString::number(TAmbiente::Atual().Agora().date().year()).left(2) + d.mid(4);
    const QDate r(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
    return r.isValid() ? r : QDate();
}

void TFiscInformacao::SetAsDate(const QDate& dt)
{
    FTexto = dt.isValid() ? dt.toString(QStringLiteral("ddMMyyyy")) : QString();
}

QTime TFiscInformacao::AsTime() const
{
    const QString d = Digitos();
    const QTime r(d.left(2).toInt(), d.mid(2, 2).toInt(), d.mid(4, 2).toInt());
    return r.isValid() ? r : QTime();
}

void TFiscInformacao::SetAsTime(const QTime& t)
{
    FTexto = t.isValid() ? t.toString(QStringLiteral("HHmmss")) : QString();
}

QDateTime TFiscInformacao::AsTimeStamp() const
{
    const QString d = Digitos();
    const int dia = d.left(2).toInt(), mes = d.mid(2, 2).toInt();
    const QTime hora(d.mid(4, 2).toInt(), d.mid(6, 2).toInt(), d.mid(8, 2).toInt());
    if (!hora.isValid()) return {};
    const QDateTime agora = TAmbiente::Atual().Agora();
    // The day of tolerance and the start at next year serve a provider clock ahead of ours: at
    // 31/12/2024 23:59:50, "0101000010" reads as 01/01/2025 00:00:10.
    const QDateTime limite = agora.addDays(1);
    // The latest of last, this and next year that is not more than a day ahead of now.
    for (int ano = agora.date().year() + 1; ano >= agora.date().year() - 1; --ano) {
        const QDate data(ano, mes, dia);
        if (!data.isValid()) continue; // 29/02 outside a leap year
        const QDateTime momento(data, hora);
        if (momento <= limite) return momento;
    }
    return {};
}

void TFiscInformacao::SetAsTimeStamp(const QDateTime& dt)
{
    FTexto = dt.isValid() ? dt.toString(QStringLiteral("ddMMHHmmss")) : QString();
}

QDateTime TFiscInformacao::AsTimeStampSQL() const
{
    const QString d = Digitos();
    const QDate data(d.left(4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt());
    const QTime hora(d.mid(8, 2).toInt(), d.mid(10, 2).toInt(), d.mid(12, 2).toInt());
    if (!data.isValid() || !hora.isValid()) return {};
    return QDateTime(data, hora);
}

void TFiscInformacao::SetAsTimeStampSQL(const QDateTime& dt)
{
    FTexto = dt.isValid() ? dt.toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

QByteArray TFiscInformacao::AsBinary() const
{
    const QByteArray t = FTexto.toLatin1();
    QByteArray r;
    r.reserve(t.size());
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A backslash not followed by "x" and two hex digits is kept as an ordinary character.
        if (t[i] == '\\' && i + 3 < t.size() && t[i + 1] == 'x' && hex(t[i + 2]) && hex(t[i + 3])) {
            r += char(t.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            r += t[i];
        }
    }
    return r;
}

void TFiscInformacao::SetAsBinary(const QByteArray& b)
{
    QString r;
    for (char c : b) {
        // In a signed char, byte E9 is negative and its hex text would run past two digits.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u > 127)
            r += QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            r += QLatin1Char(c);
    }
    FTexto = r;
}
