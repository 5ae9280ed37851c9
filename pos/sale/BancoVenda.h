#pragma once
// Small database helpers of the sale core: statements that raise ErroBanco (so a duplicate key
// can be told apart) and keys drawn from sequences with one retry after a resync.
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

class TDados;

namespace venda {

// Runs a statement of the program with bound values; raises ErroBanco on failure.
QSqlQuery Executa(TDados& dados, const QString& sql, const QVariantList& params = {});
QVariant Valor(TDados& dados, const QString& sql, const QVariantList& params = {});

// Raises sequence `sequencia` to the largest CODIGO of `tabela` when it lags behind (a writer
// that took maximum plus one). Both names are program constants.
void RessincronizarSequencia(TDados& dados, const char* sequencia, const char* tabela);

// Runs `inserir`; on a duplicate key resyncs the sequence and runs it once more.
template <class F>
auto InserirComChave(TDados& dados, const char* sequencia, const char* tabela, F&& inserir)
{
    try {
        return inserir();
    } catch (const ErroBanco& e) {
        if (e.tipo() != TipoErroBanco::ChaveDuplicada) throw;
        RessincronizarSequencia(dados, sequencia, tabela);
        return inserir();
    }
}

// NUMERO of the issued NFC-e of a sale (TDados::checanfce), 0 when none.
int NumeroNFCeEmitida(TDados& dados, int venda);

} // namespace venda
