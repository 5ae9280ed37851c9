#pragma once
// Base of the IBS and CBS taxes and the item total (vItem) of an NF-e/NFC-e item, in money.
#include "common/base/Currency.h"

class TProd;
class TImposto;

namespace uBaseIBSCBS {

// vProd + vFrete + vSeg + vOutro + vII + vIS - vDesc - vPIS - vCOFINS - vICMS - vICMSUFDest
// - vFCP - vFCPUFDest - vICMSMono - vISSQN, rounded to cents (halves away from zero), never
// negative.
Currency SomarBaseIBSCBS(Currency vProd, Currency vFrete, Currency vSeg, Currency vOutro, Currency vDesc,
                         Currency vICMS, Currency vPIS, Currency vCOFINS, Currency vII, Currency vIS,
                         Currency vICMSUFDest, Currency vFCP, Currency vFCPUFDest, Currency vICMSMono, Currency vISSQN);

Currency CalcularBaseIBSCBS(const TProd& prod, const TImposto& imposto);

// vProd - vDesc + vFrete + vSeg + vOutro + vII + vIPI + vICMSST + vFCPST + vICMSMonoReten,
// less vICMSDeson when indDeduzDeson is yes; rounded to cents, never negative.
Currency CalcularValorItem(const TProd& prod, const TImposto& imposto);

} // namespace uBaseIBSCBS
