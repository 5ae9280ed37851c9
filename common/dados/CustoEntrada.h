#pragma once
#include "common/base/Currency.h"

// Purchase-cost arithmetic: the unit cost of one purchased item and the prices, margins and
// proportional shares derived from it. Stateless: every operation is a function of its
// arguments. Amounts are exact four-place decimals; each result is rounded half away from zero
// (unit costs to 4 places, prices, percentages and shares to 2), and every guard (a quantity,
// cost, base or whole at or below zero, a zero total) gives 0 instead of raising.

// One purchased item, in the sale unit of the product.
struct TItemEntrada
{
    Currency ValorProdutos;   // gross value of the goods (quantity x unit price)
    Currency ValorDesconto;   // discount on the item
    Currency ValorIPI;        // IPI of the item
    Currency ValorST;         // ICMS withheld by tax substitution
    Currency ValorFrete;      // freight share
    Currency ValorSeguro;     // insurance share
    Currency ValorDespesas;   // other accessory costs
    Currency ValorICMS;       // own ICMS (a recoverable credit)
    Currency ValorPIS;        // PIS (a recoverable credit)
    Currency ValorCOFINS;     // COFINS (a recoverable credit)
    Currency QuantidadeVenda; // quantity in the sale unit (after the packaging conversion)
};

struct TOpcoesCustoEntrada
{
    bool DeduzirICMS = false;      // subtract ValorICMS
    bool DeduzirPISCOFINS = false; // subtract ValorPIS and ValorCOFINS
    bool IgnorarIPI = false;       // leave ValorIPI out of the cost
};

class TCustoEntrada
{
public:
    // Rounded to cents, half away from zero, after the value is first taken to four decimals
    // (ties to even), so 1.005 held as 1.00499999... still gives 1.01.
    static Currency ArredondaCentavo(double valor) { return Currency::fromDouble(valor).roundCents(); }
    static Currency ArredondaCentavo(Currency valor) { return valor.roundCents(); }

    // No credit deducted, IPI part of the cost (what every caller uses).
    static TOpcoesCustoEntrada OpcoesPadrao() { return {}; }

    // (goods - discount) / quantity, 4 places; a discount above the goods value is ignored.
    static Currency CustoUnitarioMercadoria(const TItemEntrada& item);
    // (goods - discount + ST + freight + insurance + other costs [+ IPI] [- credits]) / quantity,
    // 4 places. Credits larger than the cost are dropped; a total still negative falls back to
    // the goods value.
    static Currency CustoUnitarioEfetivo(const TItemEntrada& item, const TOpcoesCustoEntrada& opcoes);
    // (valor / base - 1) x 100, 2 places; 0 when the base is at or below 0.
    static Currency VariacaoPercentual(Currency base, Currency valor);
    // custo + custo x margem / 100, 2 places (a markup on cost); 0 when the cost is at or below 0.
    static Currency PrecoPorMargem(Currency custo, Currency margem);
    // (preco / custo - 1) x 100, 2 places; 0 when the cost is at or below 0.
    static Currency MargemSobreCusto(Currency custo, Currency preco);
    // total x (parte / todo), 2 places; 0 when the whole is at or below 0 or the total is 0.
    static Currency Ratear(Currency parte, Currency todo, Currency total);

    // The exact quotient num / den (a value in units) rounded half away from zero to `casas`
    // places (0..4); 0 when den is 0.
    static Currency Fracao(__int128 num, __int128 den, int casas);
};
