#pragma once
// Small pieces the product windows share.
#include "common/base/Currency.h"

#include <QPushButton>
#include <QString>
#include <QVariant>
#include <optional>

namespace produtos_telas {

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A button named as the component the tests and replays reach, never the dialog's default.
inline QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// A number typed as the shop types it ("1.234,50", "12,5", "12.5"; empty is 0); nullopt when
// unreadable.
inline std::optional<Currency> LerDecimal(const QString& digitado)
{
    QString t = digitado.trimmed();
    if (t.isEmpty()) return Currency();
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.'))) t.remove(QLatin1Char('.'));
    return Currency::parse(t);
}

// A stored decimal as the fields show it ("12,50"); empty for null.
inline QString MostrarDecimal(const QVariant& v, int casas)
{
    if (v.isNull() || !v.isValid()) return {};
    return Currency::fromVariant(v).toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace produtos_telas
