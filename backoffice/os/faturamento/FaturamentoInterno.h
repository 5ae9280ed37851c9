#pragma once
// Helpers shared by the sources of TOSFaturamento (not part of its interface).
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"

#include <QString>
#include <QVariant>
#include <exception>

namespace osfaturamento {

inline const QString kModulo = QStringLiteral("OS");
inline const QString kCRLF = QStringLiteral("\r\n");

inline QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

inline int inteiro(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

inline QVariant nulo()
{
    return QVariant(QMetaType(QMetaType::QString));
}

inline QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? nulo() : QVariant(s);
}

// Letters and digits only (ASCII), as typed.
inline QString letrasEDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.unicode() < 128 && c.isLetterOrNumber()) r.append(c);
    return r;
}

inline QString mensagemDe(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// A rate or percentage kept as text (the IBPT table) or number, with either decimal mark; 0 when
// it is no number.
inline Currency numeroDe(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) {
        const std::optional<Currency> c = Currency::parse(v.toString().trimmed());
        return c ? *c : Currency();
    }
    return Currency::fromVariant(v);
}

// "#,##0.##" with the decimal comma: the amount in cents without the trailing zeros.
inline QString quantidade(Currency c)
{
    QString s = MoedaBr(c);
    if (s.endsWith(QLatin1String(",00"))) return s.left(s.size() - 3);
    if (s.endsWith(QLatin1Char('0'))) s.chop(1);
    return s;
}

} // namespace osfaturamento
