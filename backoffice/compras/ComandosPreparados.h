#pragma once
// Statements of a whole-staging pass prepared once on the data module's connection and run many
// times with new values (a 990-item note runs each of them per row).
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>

class TComandosPreparados
{
public:
    explicit TComandosPreparados(TDados& dados) : m_dados(dados) {}

    // Runs `sql` (prepared at its first use) with `valores`; raises ErroBanco on failure.
    QSqlQuery& Executa(const QString& sql, const QVariantList& valores = {})
    {
        auto it = m_comandos.find(sql);
        if (it == m_comandos.end()) {
            QSqlQuery q(m_dados.Conexao());
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!q.prepare(sql)) throw ErroBanco(q.lastError());
            it = m_comandos.insert(sql, q);
        }
        QSqlQuery& q = it.value();
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores.at(i));
        if (!q.exec()) throw ErroBanco(q.lastError());
        return q;
    }
    QVariant Valor(const QString& sql, const QVariantList& valores = {})
    {
        QSqlQuery& q = Executa(sql, valores);
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }
    void Limpar() { m_comandos.clear(); }

private:
    TDados& m_dados;
    QHash<QString, QSqlQuery> m_comandos;
};
