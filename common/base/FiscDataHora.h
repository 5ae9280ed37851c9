#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Date and time reading of the fiscal documents. Date-times are local wall-clock values
// without zone; the null QDateTime is the "zero" date (not set).
namespace FiscDataHora {

// 30 December 1899: the zero date of the stored documents.
QDate DataZero();
// True for a null/invalid date-time or one on the zero date.
bool EhDataZero(const QDateTime& value);
bool EhDataZero(const QDate& value);

// ISO 8601 date or date-time ("2024-05-01", "2024-05-01T10:20:30-03:00", fractions and a
// trailing Z allowed); also '/' separators, "YYYYMMDD", "YYYYMM", "YYYY-MM", "MM/YYYY" and month
// names (Portuguese or English) in place of the month number. The wall-clock time is kept as
// written, the offset ignored. An empty text and the year 0000 give the null date-time; any
// other text that is no date raises EConvertError.
QDateTime LerIso8601(const QString& text);

// Reads with a pattern of YYYY (or YY), MM, DD, hh (or HH), nn (or NN, mm after hh), ss (or SS);
// other pattern characters are separators and match any single non-digit character.
// Raises EConvertError when the text does not fit or is no valid date/time.
QDateTime LerComFormato(const QString& text, const QString& format);

// "hh:mm[:ss]"; hours and minutes must be numbers (else EConvertError), seconds default 0.
QTime LerHora(const QString& text);
// "hhmmss" (seconds optional).
QTime LerHoraCompacta(const QString& text);

} // namespace FiscDataHora
