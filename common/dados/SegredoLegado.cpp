#include "common/dados/SegredoLegado.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>

void CifrarSegredoLegado(const QSqlDatabase& db, const QString& tabela, const QString& coluna,
                         const QString& colunaChave, const QVariant& chave, const QString& claro) noexcept
{
    if (claro.isEmpty()) return;
    const QString contexto = tabela + QLatin1Char('.') + coluna;
    try {
        const QString cifrado = TDados::Crypt(QStringLiteral("C"), claro);
        if (cifrado.isEmpty() || cifrado == claro)
            throw EFiscException(QStringLiteral("a cifra não devolveu o valor protegido"));
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?").arg(tabela, coluna, colunaChave)))
            throw ErroBanco(q.lastError());
        q.addBindValue(cifrado);
        q.addBindValue(chave);
        q.addBindValue(claro);
        if (!q.exec()) throw ErroBanco(q.lastError());
        if (q.numRowsAffected() > 0)
            TLog::Info(QStringLiteral("Segredos"), QStringLiteral("cifrado o valor em claro"), contexto);
    } catch (...) {
        IgnorarFalha(QStringLiteral("Segredos"), QStringLiteral("cifrar o valor em claro de ") + contexto);
    }
}
