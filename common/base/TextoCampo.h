#pragma once
// Small text helpers of the modules that read columns and warn the user: a UTF-8 literal as text, a
// column's value as trimmed text, the "Atenção" warning box.
#include <QString>
#include <QVariant>

namespace TextoCampo {

// A UTF-8 literal as text.
QString u(const char* s);
// The value trimmed; empty for NULL.
QString texto(const QVariant& v);
// The warning box "Atenção" with `t` (through the dialog service).
void avisar(const QString& t);

} // namespace TextoCampo
