#pragma once
#include "common/base/Currency.h"

#include <QString>

// The caps of one line of a sale or pre-sale, the same wherever a line is written (the sale
// screen, the pre-sale, the checkout, the receipt rows): a quantity up to 9,999 and a price or
// line value (quantity x price) up to 999,999.
namespace LimitesItem {

inline constexpr Currency kQuantidadeMaxima = Currency::fromInt(9999);
inline constexpr Currency kValorMaximo = Currency::fromInt(999999);

inline const char* const kQuantidadeAcima = "Quantidade maior que o permitido!!";
inline const char* const kValorAcima = "Valor maior que o permitido!!";

// The refusal of a line whose quantity, price or value passes its cap; empty when it fits.
inline QString Excede(Currency quantidade, Currency preco, Currency valor)
{
    if (quantidade > kQuantidadeMaxima) return QString::fromUtf8(kQuantidadeAcima);
    if (preco > kValorMaximo || valor > kValorMaximo) return QString::fromUtf8(kValorAcima);
    return {};
}

} // namespace LimitesItem
