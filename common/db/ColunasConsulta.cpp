#include "common/db/ColunasConsulta.h"

QSqlRecord TColunasConsulta::Linha(const QSqlQuery& q) const
{
    QSqlRecord r = m_modelo;
    for (int i = 0; i < r.count(); ++i) r.setValue(i, q.value(i));
    return r;
}

QVariantMap LinhaNomeada(const QSqlQuery& q, const QStringList& colunas)
{
    QVariantMap m;
    for (int i = 0; i < colunas.size(); ++i) m.insert(colunas.at(i), q.value(i));
    return m;
}
