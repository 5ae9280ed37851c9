/*
 * Derives two money amounts of an invoice item from its product and tax groups: the IBS/CBS base
 * and the item total. Both add up unrounded terms and pass the sum once through a shared helper
 * that rounds and cuts at zero.
 */
#include "fiscal/nfe/rules/BaseIBSCBS.h"

#include "fiscal/nfe/model/FiscNFeClasses.h"

namespace uBaseIBSCBS {

namespace {
// Rounding comes before the sign test, so the test sees whole cents; a sum of -3.50 gives 0.00.
Currency CentavosNaoNegativo(Currency v)
{
    v = v.roundTo(2);
    return v < Currency() ? Currency() : v;
}
} // namespace

Currency SomarBaseIBSCBS(Currency vProd, Currency vFrete, Currency vSeg, Currency vOutro, Currency vDesc,
                         Currency vICMS, Currency vPIS, Currency vCOFINS, Currency vII, Currency vIS,
                         Currency vICMSUFDest, Currency vFCP, Currency vFCPUFDest, Currency vICMSMono, Currency vISSQN)
{
    // With vProd 100.00, vDesc 10.00, vICMS 16.20 and the rest zero, the base is 73.80.
    const Currency soma = vProd + vFrete + vSeg + vOutro + vII + vIS - vDesc - vPIS - vCOFINS - vICMS - vICMSUFDest -
                          vFCP - vFCPUFDest - vICMSMono - vISSQN;
    return CentavosNaoNegativo(soma);
}

Currency CalcularBaseIBSCBS(const TProd& prod, const TImposto& imposto)
{
    // The model keeps the selective tax as a floating value: to money first.
    const Currency vIS = Currency::fromDouble(imposto.ISel.vIS);
    return SomarBaseIBSCBS(prod.vProd, prod.vFrete, prod.vSeg, prod.vOutro, prod.vDesc, imposto.ICMS.vICMS,
                           imposto.PIS.vPIS, imposto.COFINS.vCOFINS, imposto.II.vII, vIS,
                           imposto.ICMSUFDest.vICMSUFDest, imposto.ICMS.vFCP, imposto.ICMSUFDest.vFCPUFDest,
                           imposto.ICMS.vICMSMono, imposto.ISSQN.vISSQN);
}

Currency CalcularValorItem(const TProd& prod, const TImposto& imposto)
{
    // IPI, ICMS-ST, FCP-ST and retained single-phase ICMS enter here though they are not part of
    // the base above.
    Currency v = prod.vProd - prod.vDesc + prod.vFrete + prod.vSeg + prod.vOutro + imposto.II.vII + imposto.IPI.vIPI +
                 imposto.ICMS.vICMSST + imposto.ICMS.vFCPST + imposto.ICMS.vICMSMonoReten;
    if (imposto.ICMS.indDeduzDeson == TIndicadorEx::tieSim) v -= imposto.ICMS.vICMSDeson;
    return CentavosNaoNegativo(v);
}

} // namespace uBaseIBSCBS
