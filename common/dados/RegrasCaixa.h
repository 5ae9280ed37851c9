#pragma once
#include "common/dados/RegrasLinha.h"

#include <QHash>

// Row rules of the financial datasets of the data module: the cash book (qryCaixa, with the
// mirror entry of a transfer), the customer ledger (qryCC), receivables (qryCR), payables (qryCP)
// and the cash and bank accounts (qryContas). Added to the registry by TRegrasLinha.
void AdicionaRegrasCaixa(QHash<QString, TRegrasConjunto>& h);
