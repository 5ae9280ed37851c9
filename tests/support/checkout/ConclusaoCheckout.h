#pragma once
// The checkout driven as the operator does, for the end-to-end tests: a concluded sale and its
// "F4 | NFCe Online". Kept apart from the fiscal headers (see pos/nfce/emissao/PassosCheckout.h).
#include "common/base/Currency.h"

#include <QString>
#include <utility>
#include <vector>

class TDados;

struct TConclusaoCheckout
{
    bool concluiu = false;
    QString mensagem;
    bool finalizou = false; // F4 ended with the sale finished
};

// Opens the checkout of `venda` with the services the program's installers give, types the
// payment lines (method, value), concludes (F10) and presses F4.
TConclusaoCheckout ConcluirEEmitir(TDados& dados, int venda, const std::vector<std::pair<int, Currency>>& pagamentos);
