#pragma once
// An amount of money in Portuguese words, lower case, with the currency: "um real", "dois mil,
// trezentos e quarenta e cinco reais", "um milhão de reais e cinquenta centavos", "cinquenta
// centavos". Groups of three digits are named from the highest down and joined by ", "; a group of
// exactly one takes the singular scale word, so 1000 reads "um mil". Integer parts of 16 digits or
// more (10^15 and above) give "Erro: valor superior a 999 trilhões."; 0 gives "zero"; a negative
// amount reads as its absolute value after "menos ".
#include "common/base/Currency.h"

#include <QString>

QString ValorPorExtenso(Currency valor);
// The same for a decimal text ("1234.56" or "1234,56", no grouping), for amounts past Currency's
// range; a text that is not a number gives an empty text. The cents are rounded half away from zero.
QString ValorPorExtenso(const QString& decimal);
