#pragma once
// The purchase record's keys for the batch import (its own unit: the purchase record's class and
// the NF-e group of the same name cannot meet in one file).
#include <QString>

class TDados;

namespace uChavesCompra {
// The next ID of COMPRA or COMPRA_ITENS, as the purchase record takes it.
int ProximoId(TDados& dados, const QString& tabela);
} // namespace uChavesCompra
