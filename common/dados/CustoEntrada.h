#pragma once
#include "common/base/Currency.h"

// Purchase-cost arithmetic shared by the price and cost routines.
class TCustoEntrada
{
public:
    // Rounded to cents, half away from zero (the value is first taken to four decimals).
    static Currency ArredondaCentavo(double valor) { return Currency::fromDouble(valor).roundCents(); }
    static Currency ArredondaCentavo(Currency valor) { return valor.roundCents(); }
};
