#pragma once
// Due dates of a title repeated month by month (the entry forms' "Repetir por" / "Nº Parcelas"):
// every instalment carries the full amount and falls on the first one's day of the month.
#include <QDate>
#include <QVector>

// `quantidade` due dates, the first being `primeiro`. Each further date is the first one's day D in
// the month after the previous date; a month without day D gives its last day, and February gives
// day 28 whenever D is above 28, leap years included (31/01 x4: 31/01, 28/02, 31/03, 30/04; 30/01:
// 28/02 then 30/03). Empty for an invalid first date or a quantity below 1.
QVector<QDate> GerarParcelasMensais(const QDate& primeiro, int quantidade);
