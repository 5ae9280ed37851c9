/*
 * Passes the request on to the global ProximoId; without the leading :: the function would call
 * itself.
 */
#include "backoffice/importacao/ChavesCompra.h"

#include "backoffice/compras/Compra.h"

int uChavesCompra::ProximoId(TDados& dados, const QString& tabela)
{
    return ::ProximoId(dados, tabela);
}
