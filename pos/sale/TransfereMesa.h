#pragma once
// Moves a restaurant table's order to another table: the origin freed, the destination occupied,
// the origin's open sale cancelled and its lines moved onto the destination's open sale. All of it
// is one unit of work: a failure at any step leaves both tables and both sales as they were.
#include "pos/sale/ItensVenda.h"

#include <QString>
#include <functional>

class TDados;

class TTransfereMesa
{
public:
    explicit TTransfereMesa(TDados& dados);

    // The destination's open sale when it has none (started inside the transfer's transaction,
    // so it goes away with a failure). Returns its code.
    std::function<int(int mesaDestino)> NovaVendaDestino;

    // Checks the typed codes and transfers. Raises EVenda with the cashier's message.
    // Returns the destination sale that received the lines (0: the origin had no open sale).
    int Transferir(const QString& origem, const QString& destino);

    // The origin's open sale: the highest "X" sale on the table (0: none).
    int VendaAberta(int mesa);

private:
    TDados& FDados;
};
