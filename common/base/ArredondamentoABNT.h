#pragma once
// Rounding of money by ABNT NBR 5891: the value is taken exactly (a product or quotient of
// four-place amounts is never rounded before this step) and rounded once; only when the dropped
// part is exactly one half does the kept digit go to the even neighbour.
//   12.99 x 0.199 = 2.58501 -> 2.59 (above half: up)
//   10.25 x 0.500 = 5.125   -> 5.12 (exactly half: even)
// Currency::operator* rounds the product to four places first (2.5850 -> 2.58), so item values
// go through these functions instead.
#include "common/base/Currency.h"

// The value itself rounded to `casas` places (0..4).
Currency ArredondaABNT(Currency valor, int casas = 2);
// a x b, exact, rounded once.
Currency MultiplicaABNT(Currency a, Currency b, int casas = 2);
// a / b, exact, rounded once; 0 when b is 0.
Currency DivideABNT(Currency a, Currency b, int casas = 2);
// a x b / c, exact, rounded once; 0 when c is 0.
Currency MultiplicaDivideABNT(Currency a, Currency b, Currency c, int casas = 2);
