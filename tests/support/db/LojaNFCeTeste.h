#pragma once
// A shop in São Paulo (regular regime, homologation) with the cash terminal "CAIXA01", the
// walk-in customer, one seller, cash, credit and debit card methods and one product with its
// IBPT row, committed and opened on the data module as the checkout opens it.
#include "common/dados/Dados.h"

namespace testsupport {

void CriarLojaNFCe(TDados& dados);

// Payment method and product rows in the shape the shop above uses.
void FormaDePagamento(TDados& dados, int codigo, const char* descricao, const char* tipo, const char* geracr);
void ProdutoDaLoja(TDados& dados, int codigo, const char* descricao, const char* barra, const char* ncm,
                   const char* cfop, const char* origem, const char* cst);

} // namespace testsupport
