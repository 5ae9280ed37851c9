#pragma once
// Small readings shared by the NF-e editor's sources: the log module, UTF-8 literals and a
// column's text.
#include <QString>
#include <QVariant>

namespace uTextoNFe {

inline const QString kModulo = QStringLiteral("NFe");

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The value as trimmed text; empty for null.
inline QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace uTextoNFe
