#pragma once
// The datasets of the fiscal and stock reports, without windows: the fiscal stock per product
// (finished fiscal purchases, stock adjustments, consumer receipts, NF-e in and out, items not
// blocked), the values per CST and CSOSN of documents in and out, the sales per CFOP, CSOSN and
// CST (each item once under each of the three), the sales of single-stage taxed products and the
// products whose price changed. Every source is of the current company (an adjustment by its
// product's company), except the CST/CSOSN inventory, which covers every company.
#include "backoffice/relatorios/ConsultaRelatorio.h"

class TDados;

// "Todos", "Negativo", "Zerado", "Positivo".
enum class TSaldoEstoque { Todos, Negativo, Zerado, Positivo };

struct TParametrosEstoqueFiscal
{
    TEscolha produto = TEscolha::De(0); // an emptied box lists nothing
    bool detalhado = false;
    TSaldoEstoque saldo = TSaldoEstoque::Todos;
};

struct TParametrosProdutoMono
{
    TPeriodoRelatorio periodo;
    TEscolha produto = TEscolha::De(0);
    bool detalhado = false;
};

namespace RelFiscal {

// 01/01/1900 to 31/12/9999.
TPeriodoRelatorio PeriodoLargo();
// "frxDBInventarioR" (FK_PRODUTO, DESCRICAO, QTDE, QTDS, SALDO) or "frxDBInventarioD" (with TIPO,
// NUMERO, CHAVE, DTENTRADA).
TConjuntosRelatorio EstoqueFiscal(TDados& dados, const TParametrosEstoqueFiscal& p);
// "frxDBInventario": TIPO, CST, CSOSN, ENTRADA, SAIDA.
TConjuntosRelatorio InventarioCst(TDados& dados, const TPeriodoRelatorio& periodo);
// "frxDBVendas": TIPO ("CFOP", "CSOSN", "CST"), CFOP (the code), TOTAL.
TConjuntosRelatorio VendasCfop(TDados& dados, const TPeriodoRelatorio& periodo);
// "frxDBVendasR" (CODIGO, DESCRICAO, NCM, TOTAL) or "frxDBVendasD" (TIPO, CODIGO, DESCRICAO,
// NUMERO, DATA_EMISSAO, CHAVE, TOTAL).
TConjuntosRelatorio ProdutoMono(TDados& dados, const TParametrosProdutoMono& p);
// "frxDBProduto": CODIGO, DESCRICAO, LOCALIZACAO, PR_VENDA.
TConjuntosRelatorio PrecoAlterado(TDados& dados, const TPeriodoRelatorio& periodo);

} // namespace RelFiscal
