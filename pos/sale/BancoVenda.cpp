#include "pos/sale/BancoVenda.h"

#include "common/dados/Dados.h"

#include <QSqlError>

namespace venda {

QSqlQuery Executa(TDados& dados, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(dados.Conexao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError());
    return q;
}

QVariant Valor(TDados& dados, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = Executa(dados, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int NumeroNFCeEmitida(TDados& dados, int venda)
{
    if (!dados.checanfce(venda)) return 0;
    return Valor(dados,
                 QStringLiteral("SELECT FIRST 1 NUMERO FROM NFCE_MASTER WHERE FK_VENDA = ? AND SITUACAO <> 'G' "
                                "AND SITUACAO <> 'O' AND NUMERO > 0 ORDER BY CODIGO"),
                 {venda})
        .toInt();
}

} // namespace venda
