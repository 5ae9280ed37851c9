#pragma once
// Small pieces the report-parameter screens share: UTF-8 literals, the dates of their fields
// (dd/MM/yyyy), today by the system's clock, money as the reports write it and the last day of a
// month.
#include "backoffice/relatorios/ConsultaRelatorio.h"
#include "common/base/Ambiente.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>

namespace relatorios_telas {

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The format of the screens' date fields.
inline const QString kData = QStringLiteral("dd/MM/yyyy");

inline QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// "1.234,56".
inline QString moeda(Currency v)
{
    return FormatoRelatorio::Moeda(v.toVariant());
}

// The last day of `d`'s month as a date field shows it.
inline QString fimDoMes(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth()).toString(kData);
}

} // namespace relatorios_telas
