#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Display formatters of the boleto screens (plain functions over text) and the masks applied
// while typing.

// CPF or CNPJ in any punctuation: letters and digits (letters upper-cased) laid into the mask of
// their length: 11 → 999.999.999-99, 14 → 99.999.999/9999-99, 15 → 999.999.999/9999-99, any
// other → 14 plain places (blank-filled or cut).
QString FormatoCPFCNPJ(const QString& texto);
// Phone digits: 7 → XXX-XXXX, 8 → XXXX-XXXX, 10 → (XX)XXXX-XXXX, 11 → (XX)XXXXX-XXXX, any other
// longer than 5 → a hyphen after the fifth digit.
QString MascaraFone(const QString& texto);
// 'mm/dd/yyyy hh:mm:ss' and 'MM/dd/yyyy' (quoted) for the texts that show SQL dates; the screens
// bind their values instead. DataSQL of an empty date raises "Erro, data não informada".
QString DataHoraSQL(const QDateTime& d);
QString DataSQL(const QDate& d);

// Field display formats.
QString FormatoCEP(const QString& texto);  // 8 → 99999-999, 11 → CPF, 14 → CNPJ, 15 → 15-place CNPJ
QString FormatoCEST(const QString& texto); // 99.999.99
QString FormatoNCM(const QString& texto);  // 7 digits 99.99.99.9, else 99.99.99.9.9
QString FormatoCNAE(const QString& texto); // 9999-9/99
// State registration laid into the state's mask plus four extra digit places.
QString FormatoIE(const QString& uf, const QString& texto);

// Masks while typing (the text as typed so far → the text shown).
QString MascaraDigitandoCNPJ(const QString& texto); // letters allowed in the first 12 places
QString MascaraDigitandoCPF(const QString& texto);
QString MascaraDigitandoCPFCNPJ(const QString& texto);
QString MascaraDigitandoCEP(const QString& texto);
QString MascaraDigitandoCEST(const QString& texto);
