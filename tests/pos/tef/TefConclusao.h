#pragma once
// The checkout with the program's installed steps and the TEF steps on a given TEF form, driven as
// the operator does (lines typed, F10). Kept apart from the fiscal headers: the checkout's sale core
// and the fiscal model each have a type named TAutorizacao.
#include "common/base/Currency.h"

#include <QString>
#include <utility>
#include <vector>

class TDados;
class TFrmTef;

struct TConclusaoTef
{
    bool ok = false;
    bool finalizou = false;
    QString mensagem;
};

TConclusaoTef ConcluirComTef(TDados& dados, int venda, const std::vector<std::pair<int, Currency>>& pagamentos,
                             TFrmTef* tef);
