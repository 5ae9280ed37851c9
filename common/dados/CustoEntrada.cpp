/*
 * Computes purchase costs, prices, margins and shares on the raw integers of Currency, without
 * floating point. The public operations check their guards, build a numerator and a denominator,
 * and leave the division and rounding to Fracao. Products are widened to 128 bits before
 * multiplying, since two raw amounts can overflow 64.
 */
#include "common/dados/CustoEntrada.h"

#include <cstdint>

namespace {

constexpr __int128 kEscala = Currency::kScale; // ten-thousandths per unit

__int128 potencia10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The goods value less the discount, or the goods value when the discount exceeds it.
Currency liquido(const TItemEntrada& item)
{
    const Currency l = item.ValorProdutos - item.ValorDesconto;
    return l < Currency() ? item.ValorProdutos : l;
}

} // namespace

// Scales by the wanted places, divides, rounds on the remainder, then brings the result to four
// places. For 20 / 3 at 2 places: 2000 / 3 = 666 remainder 2, rounded to 667, raw 66700, which is
// 6.67.
Currency TCustoEntrada::Fracao(__int128 num, __int128 den, int casas)
{
    if (den == 0) return Currency();
    // A positive denominator lets the remainder test below compare magnitudes alone.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    casas = casas < 0 ? 0 : casas > 4 ? 4 : casas;
    const __int128 escalado = num * potencia10(casas);
    __int128 q = escalado / den;
    const __int128 r = escalado % den;
    const __int128 dobro = (r < 0 ? -r : r) * 2;
    if (dobro >= den) q += escalado < 0 ? -1 : 1;
    const __int128 bruto = q * potencia10(4 - casas);
    // A result too large for Currency is held at its limit instead of wrapping.
    if (bruto > INT64_MAX || bruto < INT64_MIN) return bruto > 0 ? Currency::max() : Currency::min();
    return Currency::fromRaw(static_cast<int64_t>(bruto));
}

Currency TCustoEntrada::CustoUnitarioMercadoria(const TItemEntrada& item)
{
    if (item.QuantidadeVenda <= Currency()) return Currency();
    // Both raw values carry the same scale, which cancels out: 10.00 / 3 gives 3.3333.
    return Fracao(liquido(item).raw(), item.QuantidadeVenda.raw(), 4);
}

Currency TCustoEntrada::CustoUnitarioEfetivo(const TItemEntrada& item, const TOpcoesCustoEntrada& opcoes)
{
    if (item.QuantidadeVenda <= Currency()) return Currency();
    const Currency net = liquido(item);
    Currency adicoes = item.ValorST + item.ValorFrete + item.ValorSeguro + item.ValorDespesas;
    if (!opcoes.IgnorarIPI) adicoes += item.ValorIPI;
    Currency creditos;
    if (opcoes.DeduzirICMS) creditos += item.ValorICMS;
    if (opcoes.DeduzirPISCOFINS) creditos += item.ValorPIS + item.ValorCOFINS;
    Currency total = net + adicoes - creditos;
    // A total of exactly zero also drops the credits. Goods of 100 with credits of 120 give -20,
    // so the cost goes back to 100.
    if (total <= Currency()) {
        total = net + adicoes;
        if (total < Currency()) total = item.ValorProdutos;
    }
    return Fracao(total.raw(), item.QuantidadeVenda.raw(), 4);
}

Currency TCustoEntrada::VariacaoPercentual(Currency base, Currency valor)
{
    if (base <= Currency()) return Currency();
    // From 80 to 100: 20 x 100 / 80 = 25.00.
    return Fracao((__int128(valor.raw()) - base.raw()) * 100, base.raw(), 2);
}

Currency TCustoEntrada::PrecoPorMargem(Currency custo, Currency margem)
{
    if (custo <= Currency()) return Currency();
    // custo x (1 + margem / 100), with margem in ten-thousandths: custo x (100 x 10^4 + m) / (100 x 10^4)
    return Fracao(__int128(custo.raw()) * (100 * kEscala + margem.raw()), kEscala * 100 * kEscala, 2);
}

Currency TCustoEntrada::MargemSobreCusto(Currency custo, Currency preco)
{
    return VariacaoPercentual(custo, preco);
}

Currency TCustoEntrada::Ratear(Currency parte, Currency todo, Currency total)
{
    if (todo <= Currency() || total.isZero()) return Currency();
    // Each share is rounded on its own, so three thirds of 100.00 give 33.33 each and add up to
    // 99.99; a caller needing the exact total must place the difference.
    return Fracao(__int128(total.raw()) * parte.raw(), __int128(todo.raw()) * kEscala, 2);
}
