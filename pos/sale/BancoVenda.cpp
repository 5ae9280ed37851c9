#include "pos/sale/BancoVenda.h"

#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/Firebird.h"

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
    // The sale's first receipt neither open nor void (as TDados::checanfce sees it), in one question.
    const QVariant n = Valor(dados,
                             QStringLiteral("SELECT FIRST 1 NUMERO FROM NFCE_MASTER WHERE FK_VENDA = ? "
                                            "AND SITUACAO <> 'G' AND SITUACAO <> 'O' ORDER BY CODIGO"),
                             {venda});
    const int numero = n.isNull() ? 0 : n.toInt();
    return numero > 0 ? numero : 0;
}

LeituraVenda::LeituraVenda(QSqlDatabase db) : m_db(std::move(db))
{
    {
        // A lookup writes nothing: read only and read committed.
        const firebird::SomenteLeitura leitura;
        m_propria = m_db.isOpen() && m_db.transaction();
    }
    if (m_propria) {
        const firebird::TTransacaoIniciada t = firebird::UltimaTransacaoIniciada();
        if (t.anexo != 0 && t.anexo == AnexoDoCliente(m_db)) m_cliente = t.transacao;
    }
}

LeituraVenda::~LeituraVenda()
{
    if (m_propria) m_db.commit();
}

} // namespace venda
