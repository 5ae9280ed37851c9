#include "common/base/ArredondamentoABNT.h"

namespace {

using i128 = __int128;

// The one rounding step: numerador/denominador (an exact rational amount in units of
// 1/10^4) to `casas` places, half to even only on an exact half.
Currency arredondaFracao(i128 numerador, i128 denominador, int casas)
{
    if (denominador == 0) return {};
    if (casas < 0) casas = 0;
    if (casas > 4) casas = 4;
    if (denominador < 0) {
        numerador = -numerador;
        denominador = -denominador;
    }
    i128 passo = 1;
    for (int i = casas; i < 4; ++i) passo *= 10; // ten-thousandths per kept unit
    const i128 den = denominador * passo;
    const bool negativo = numerador < 0;
    const i128 absNum = negativo ? -numerador : numerador;
    i128 q = absNum / den;
    const i128 r = absNum % den;
    const i128 dobro = r * 2;
    if (dobro > den || (dobro == den && q % 2 != 0)) ++q;
    const i128 raw = q * passo;
    return Currency::fromRaw(int64_t(negativo ? -raw : raw));
}

} // namespace

Currency ArredondaABNT(Currency valor, int casas)
{
    return arredondaFracao(valor.raw(), 1, casas);
}

Currency MultiplicaABNT(Currency a, Currency b, int casas)
{
    return arredondaFracao(i128(a.raw()) * b.raw(), Currency::kScale, casas);
}

Currency DivideABNT(Currency a, Currency b, int casas)
{
    return arredondaFracao(i128(a.raw()) * Currency::kScale, b.raw(), casas);
}

Currency MultiplicaDivideABNT(Currency a, Currency b, Currency c, int casas)
{
    return arredondaFracao(i128(a.raw()) * b.raw(), c.raw(), casas);
}
