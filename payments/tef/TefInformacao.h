#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// One value of a TEF response line: a text with typed views. The views write and read the
// encodings the response files hold (numbers without separators, dates as digits, bytes
// outside printable ASCII as "\xHH"). A null date, time or time stamp stands for "no value".
class TFiscInformacao
{
public:
    QString AsString() const { return FTexto; }
    void SetAsString(const QString& v) { FTexto = v; }

    // Decimal digits; 0 is written as an empty text. Reading: trimmed, anything else gives 0.
    qint64 AsInteger() const;
    void SetAsInteger(qint64 v);
    qint64 AsInt() const { return AsInteger(); }
    void SetAsInt(qint64 v) { SetAsInteger(v); }

    // Scaled by 10^FloatDecimalDigits and written as at least three digits (1.5 -> "150",
    // 0.05 -> "005"); 0 is written empty. Reading drops every "," and "." before scaling back;
    // an empty text reads 0, any other text that is not digits (with an optional "-", at most 15)
    // raises EFiscTEFArquivo naming the text.
    double AsFloat() const;
    void SetAsFloat(double v);

    // "DDMMYYYY"; reading takes a 6-digit "DDMMYY" in the current century.
    QDate AsDate() const;
    void SetAsDate(const QDate& d);
    // "HHNNSS".
    QTime AsTime() const;
    void SetAsTime(const QTime& t);
    // "DDMMHHNNSS"; the year read is the one that puts the moment no later than one day after
    // now (31/12 23:59 read at 00:05 on 01/01 is the day before, not a year ahead).
    QDateTime AsTimeStamp() const;
    void SetAsTimeStamp(const QDateTime& dt);
    // "YYYYMMDDHHNNSS".
    QDateTime AsTimeStampSQL() const;
    void SetAsTimeStampSQL(const QDateTime& dt);

    // "1" or "0"; true exactly for "1".
    bool AsBoolean() const { return FTexto == QLatin1String("1"); }
    void SetAsBoolean(bool v) { FTexto = v ? QStringLiteral("1") : QStringLiteral("0"); }

    // Bytes below 32 or above 127 as "\x" + two upper-case hex digits.
    QByteArray AsBinary() const;
    void SetAsBinary(const QByteArray& b);

    int FloatDecimalDigits() const { return FDecimais; }
    void SetFloatDecimalDigits(int d) { FDecimais = d < 0 ? -d : d; }

private:
    QString Digitos() const;
    QString FTexto;
    int FDecimais = 2;
};
