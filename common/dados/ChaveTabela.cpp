/*
 * Draws integer row keys from a table's Firebird sequence and repairs a sequence that lags behind
 * the stored rows. ChaveNova draws and checks a key, calling AlinharSequencia when it is taken.
 * PostarComChaveNova covers the later moment, when the insert itself hits a duplicate, and uses
 * both to try once more.
 */
#include "common/dados/ChaveTabela.h"

#include "common/dados/Dados.h"
#include "common/base/LogOperacao.h"
#include "common/dados/EditorRegistro.h"
#include "common/db/TransacaoDados.h"
#include "common/base/FiscException.h"

#include <QSqlQuery>

namespace {

QString sequencia(const QString& tabela)
{
    return IdentificadorSql(QStringLiteral("GEN_") + tabela + QStringLiteral("_ID"));
}

// GEN_ID moves the sequence by `n` and returns the new value; 0 reads it without moving. Sequences
// stand outside transactions, so a rollback does not give a key back.
qint64 passo(TDados& d, const QString& seq, qint64 n)
{
    return d.Valor(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(seq).arg(n)).toLongLong();
}

} // namespace

void AlinharSequencia(TDados& dados, const QString& tabela)
{
    const QString seq = sequencia(tabela);
    const qint64 maior =
        dados.Valor(QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) FROM %1").arg(IdentificadorSql(tabela)))
            .toLongLong();
    const qint64 atual = passo(dados, seq, 0);
    // With 120 as the greatest code and the sequence at 100 it steps by 20, and the next draw
    // gives 121. It never steps back. Two terminals aligning at once may both add the difference,
    // which leaves a gap but no repeated key.
    if (maior > atual) passo(dados, seq, maior - atual);
}

int ChaveNova(TDados& dados, const QString& tabela)
{
    const QString seq = sequencia(tabela);
    // The key drawn and whether a row already has it, in one statement.
    const QString sql = QStringLiteral("EXECUTE BLOCK RETURNS (K BIGINT, USADA SMALLINT) AS BEGIN "
                                       "K = GEN_ID(%1, 1); USADA = 0; "
                                       "IF (EXISTS(SELECT 1 FROM %2 WHERE CODIGO = :K)) THEN USADA = 1; "
                                       "SUSPEND; END")
                            .arg(seq, IdentificadorSql(tabela));
    // Two rounds are enough: after the alignment the sequence is past every stored key. A third
    // finding the key taken means keys keep being written past the sequence at this moment.
    for (int rodada = 0; rodada < 3; ++rodada) {
        QSqlQuery q = dados.Executa(sql);
        if (!q.next()) throw EFiscException(QStringLiteral("Sequência %1 sem resposta").arg(seq));
        const qint64 c = q.value(0).toLongLong();
        const bool usada = q.value(1).toInt() != 0;
        // Closes the cursor before the alignment runs its own statements.
        q.finish();
        // The sequence is 64-bit but keys are handled as int, so a value outside 1..2147483647
        // raises instead of being cut by the cast.
        if (c < 1 || c > 2147483647)
            throw EFiscException(
                QStringLiteral("Sequência %1 fora da faixa das chaves de %2: %3").arg(seq, tabela).arg(c));
        if (!usada) return static_cast<int>(c);
        AlinharSequencia(dados, tabela);
    }
    throw EFiscException(
        QStringLiteral("Não foi possível obter uma chave nova para %1: as chaves da sequência %2 já estão em uso.")
            .arg(tabela, seq));
}

void PostarComChaveNova(TDados& dados, TEditorRegistro& linha, const QString& tabela,
                        const std::function<void(int antigo, int novo)>& aoTrocar)
{
    for (int tentativa = 0;; ++tentativa) {
        try {
            linha.Postar();
            return;
        } catch (const ErroBanco& e) {
            // Only a new row may change its code; an edited row keeps the one it has. `tentativa >
            // 0` limits this to a single retry.
            if (!linha.Inserindo() || e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa > 0) throw;
            const int antigo = linha.Inteiro(QStringLiteral("CODIGO"));
            AlinharSequencia(dados, tabela);
            const int novo = ChaveNova(dados, tabela);
            TLog::Aviso(QStringLiteral("Chaves"),
                        QStringLiteral("codigo ja usado em ") + tabela + QStringLiteral(", novo codigo"),
                        QString::number(antigo) + QStringLiteral(" -> ") + QString::number(novo));
            // The new code must be in the row before the loop posts again, and `aoTrocar` runs
            // before that second post, which may still fail.
            linha.Define(QStringLiteral("CODIGO"), novo);
            if (aoTrocar) aoTrocar(antigo, novo);
        }
    }
}
