#pragma once
// Small readings the SPED generations share: the digits of a text, a row's column trimmed, a
// query's text or amount by position (nothing for a missing column, -1) and a month's last day.
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

namespace leitura_sped {

inline QString Digitos(const QString& s)
{
    return TDadosSped::Digitos(s);
}

inline QString Coluna(const QSqlRecord& r, const char* nome)
{
    return r.value(QString::fromLatin1(nome)).toString().trimmed();
}

inline QString Texto(const QSqlQuery& q, int i)
{
    return i < 0 ? QString() : q.value(i).toString().trimmed();
}

inline Currency Valor(const QSqlQuery& q, int i)
{
    return i < 0 ? Currency() : Currency::fromVariant(q.value(i));
}

inline QDate UltimoDia(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace leitura_sped
