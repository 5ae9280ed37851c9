#pragma once
// The checkout driven as the operator does: the payment lines typed, F10, then F4. Kept apart
// from the fiscal headers (the checkout's sale core and the fiscal model each have a type named
// TAutorizacao).
#include "common/base/Currency.h"

#include <QString>
#include <utility>
#include <vector>

class TDados;

struct TConclusaoSat
{
    bool concluiu = false;
    bool finalizou = false;
    QString mensagem;
};

TConclusaoSat ConcluirEEmitirSat(TDados& dados, int venda, const std::vector<std::pair<int, Currency>>& pagamentos);
