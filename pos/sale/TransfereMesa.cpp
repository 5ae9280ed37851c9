/*
 * Checks the two typed codes first, then does the writing inside one TransacaoDados, where leaving
 * the block before Confirma abandons the work. VendaAberta finds the open sale of each table, and
 * NovaVendaDestino is called only when the destination has none. Standard exceptions raised during
 * the writing reach the caller as EVenda.
 */
#include "pos/sale/TransfereMesa.h"

#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

TTransfereMesa::TTransfereMesa(TDados& dados) : FDados(dados) {}

int TTransfereMesa::VendaAberta(int mesa)
{
    // MAX over no rows still gives one row holding null, hence the null test.
    const QVariant v = FDados.Valor(
        QStringLiteral("SELECT MAX(CODIGO) FROM VENDAS_MASTER WHERE FK_MESA = ? AND SITUACAO = 'X'"), {mesa});
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

int TTransfereMesa::Transferir(const QString& origemTexto, const QString& destinoTexto)
{
    const QString o = origemTexto.trimmed();
    const QString d = destinoTexto.trimmed();
    if (o.isEmpty()) throw EVenda(QStringLiteral("Informe a Mesa/Comanda de Origem!"));
    if (d.isEmpty()) throw EVenda(QStringLiteral("Informe a Mesa/Comanda de Destino!"));
    if (o == d) throw EVenda(QStringLiteral("Origem é igual ao Desinto!"));
    bool okO = false, okD = false;
    const int origem = o.toInt(&okO);
    const int destino = d.toInt(&okD);
    auto existe = [&](int mesa) {
        return FDados.Valor(QStringLiteral("SELECT CODIGO FROM MESAS WHERE CODIGO = ?"), {mesa}).isValid();
    };
    if (!okO || !existe(origem)) throw EVenda(QStringLiteral("Mesa de Origem não Cadastrada!"));
    if (!okD || !existe(destino)) throw EVenda(QStringLiteral("Mesa de Destino não Cadastrada!"));
    // The text test above lets "5" and "05" through; as numbers both are 5.
    if (origem == destino) throw EVenda(QStringLiteral("Origem é igual ao Desinto!"));

    int vendaDestino = 0;
    try {
        TransacaoDados t(FDados.Conexao());
        // The tables change state even when the origin has no open sale; the result is then 0.
        FDados.Executa(QStringLiteral("UPDATE MESAS SET SITUACAO = 'L' WHERE CODIGO = ?"), {origem});
        FDados.Executa(QStringLiteral("UPDATE MESAS SET SITUACAO = 'O' WHERE CODIGO = ?"), {destino});
        const int vendaOrigem = VendaAberta(origem);
        if (vendaOrigem > 0) {
            FDados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'C' WHERE CODIGO = ?"), {vendaOrigem});
            vendaDestino = VendaAberta(destino);
            if (vendaDestino < 1) {
                // The callback may be unset; that matters only here, and the throw undoes the
                // updates above.
                if (!NovaVendaDestino)
                    throw EVenda(QStringLiteral("Não foi possível abrir a venda da mesa de destino."));
                vendaDestino = NovaVendaDestino(destino);
            }
            if (vendaDestino < 1) throw EVenda(QStringLiteral("Não foi possível abrir a venda da mesa de destino."));
            FDados.Executa(QStringLiteral("UPDATE VENDAS_DETALHE SET FKVENDA = ? WHERE FKVENDA = ?"),
                           {vendaDestino, vendaOrigem});
        }
        t.Confirma();
    } catch (const EVenda&) {
        // Passed on as it is, so that the handler below, which wraps other exceptions, does not
        // rebuild it.
        throw;
    } catch (const std::exception& e) {
        throw EVenda(QString::fromUtf8(e.what()));
    }
    return vendaDestino;
}
