#pragma once
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

// Rows of a query read by column name without asking the server again for every row.
// The Firebird driver's QSqlQuery::record() (and so QSqlQuery::value(name)) runs one statement on
// the RDB$ tables for every NUMERIC column at each call: a loop over rows that calls it, or a
// SELECT * of a wide table per sale line, costs hundreds of round trips to a Firebird server.
// The columns are read once, when the object is made on an executed query; each row then takes
// its values by position.
class TColunasConsulta
{
public:
    explicit TColunasConsulta(const QSqlQuery& q) : m_modelo(q.record()) {}
    // The current row of `q` (the query this was made on), with the columns' names.
    QSqlRecord Linha(const QSqlQuery& q) const;
    const QSqlRecord& Modelo() const { return m_modelo; }

private:
    QSqlRecord m_modelo;
};

// The current row of `q` as name -> value for a query whose select list is `colunas` in that
// order (no call to the driver's record()). Names are kept as given.
QVariantMap LinhaNomeada(const QSqlQuery& q, const QStringList& colunas);
