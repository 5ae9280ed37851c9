#pragma once
#include <QByteArray>
#include <QString>

// Text helpers of the fiscal writers: the Windows-1252 code page (the "ANSI" page of
// the shops' machines) and the removal of accents.
namespace FiscTexto {

// Encodes in Windows-1252. A character the page cannot hold becomes `substituto`
// (one per code point; a surrogate pair counts once).
QByteArray ParaCP1252(const QString& texto, char substituto = '?');

// Decodes Windows-1252. The five bytes the page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 control of the same value, as Windows does.
QString DeCP1252(const QByteArray& bytes);

// The text as it comes back after a trip through Windows-1252: characters outside
// the page become "?".
QString PassarPorCP1252(const QString& texto);

// Accented letters become their plain letters ("Ação" -> "Acao"); every other
// character is kept. Decomposed input (a letter followed by combining marks) is
// composed first.
QString RetirarAcentos(const QString& texto);

// Only the ASCII digits of the text, in order.
QString SomenteDigitos(const QString& texto);

// Only the ASCII letters and digits of the text, in order; letters in upper case when
// `maiusculas`.
QString SomenteLetrasEDigitos(const QString& texto, bool maiusculas = false);

} // namespace FiscTexto
