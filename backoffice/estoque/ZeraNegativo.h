#pragma once
// "Zera Estoque Negativo" without its window: every product whose real movement (the ledger's one
// definition) sums below zero gets an entry that brings it to zero, and its real balance is set to
// 0. Asked for and approved by a supervisor; all products in one transaction.
#include "common/base/Currency.h"

#include <functional>
#include <vector>

class TDados;
class TDMEstoque;

struct TNegativo
{
    int produto = 0;
    Currency saldo, movimento;
};

class TZeraNegativo
{
public:
    TZeraNegativo(TDados& dados, TDMEstoque& estoque);

    // The products whose real movement is below zero, by code.
    std::vector<TNegativo> Negativos();
    // Asks, needs the supervisor (skipped when the user is one), then resets them. Answers how
    // many products were reset (-1 when not asked to go on or not approved).
    int Executar(const std::function<bool()>& supervisor, const std::function<void(int, int)>& progresso = {});

private:
    TDados& m_dados;
    TDMEstoque& m_estoque;
};
