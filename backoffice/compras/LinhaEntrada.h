#pragma once
// One line of a supplier's invoice as the import sees it, and the questions asked about it: does it
// enter as a closed package, is its price too high for a single unit, is the product's name still
// the supplier's raw text.
#include "common/base/Currency.h"

#include <QString>

struct TLinhaEntrada
{
    QString UnidadeEntrada; // the invoice's unit
    QString UnidadeVenda;   // the unit the shop sells in
    double QtdEntrada = 0;  // quantity per unit of entry
    double QtdVenda = 0;    // quantity per unit of sale
    QString DescricaoLocal;      // the product's name in the shop's register
    QString DescricaoFornecedor; // the supplier's text
    Currency ValorUnitario;
    Currency MedianaDaNota; // the median unit price of the invoice's lines

    // Three times the invoice's median or more.
    bool CaraDemaisParaSerUnidade() const;
    // Invoiced in a package unit with no unit count (or a price that only a package would have).
    bool EntraComoEmbalagem() const;
    bool VendeSoltoNaoAEmbalagem() const;
    // Every word of the local name is found, in order, inside the supplier's words (shortened words
    // included): nobody renamed the product.
    bool TemNomeCruDoFornecedor() const;
};
