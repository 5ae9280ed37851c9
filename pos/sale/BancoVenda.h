#pragma once
// Small database helpers of the sale core: statements that raise ErroBanco (so a duplicate key
// can be told apart) and keys drawn from sequences with one retry after a resync.
#include "common/dados/ChaveTabela.h"
#include "common/db/TransacaoDados.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class TDados;

namespace venda {

// Runs a statement of the program with bound values; raises ErroBanco on failure.
QSqlQuery Executa(TDados& dados, const QString& sql, const QVariantList& params = {});
QVariant Valor(TDados& dados, const QString& sql, const QVariantList& params = {});

// Runs `inserir`, whose key comes from the sequence GEN_<tabela>_ID; on a duplicate key (a writer
// that took maximum plus one) moves the sequence past the largest stored CODIGO and runs it once
// more. `tabela` is a program constant.
template <class F>
auto InserirComChave(TDados& dados, const char* tabela, F&& inserir)
{
    try {
        return inserir();
    } catch (const ErroBanco& e) {
        if (e.tipo() != TipoErroBanco::ChaveDuplicada) throw;
        AlinharSequencia(dados, QString::fromLatin1(tabela));
        return inserir();
    }
}

// NUMERO of the issued NFC-e of a sale (TDados::checanfce), 0 when none.
int NumeroNFCeEmitida(TDados& dados, int venda);

// The reads of one step (a product lookup) in one transaction: opened here, read only and read
// committed, when the connection has none (and ended at the end of the scope), else the caller's.
// Each statement outside a transaction would start and end one of its own: two more round trips to
// a server each.
class LeituraVenda
{
public:
    explicit LeituraVenda(QSqlDatabase db);
    ~LeituraVenda();
    LeituraVenda(const LeituraVenda&) = delete;
    LeituraVenda& operator=(const LeituraVenda&) = delete;
    // The client library's handle of the transaction opened here (statements of the client's own
    // run inside it); 0 inside the caller's transaction.
    unsigned int TransacaoCliente() const { return m_cliente; }

private:
    QSqlDatabase m_db;
    bool m_propria = false;
    unsigned int m_cliente = 0;
};

} // namespace venda
