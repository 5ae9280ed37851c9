#pragma once
// A read of the staging tables: NUMERIC columns exact, positional bindings, failures raised.
#include "common/db/TransacaoDados.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

inline QSqlQuery ConsultaSped(QSqlDatabase db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError(), sql);
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) throw ErroBanco(q.lastError(), sql);
    return q;
}
