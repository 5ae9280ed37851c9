#pragma once
// The stock screens of the back office's menu: "TfrmAcerta" (MnAcerta, MnAjustaEstoqueFiscal: the mode
// from TDados::aTag), "TfrmAcertaSaldo" (MnSaldo real, MnAjustaSaldodeEstoqueFiscal fiscal), the
// commands "MnDivergenciaEstoque" and "MnRegularizaSaldo" (registered under their entry's name: they
// run and open no window), "TfrmHistoricoProduto" (MnHistoricoProdutos, and the product form's
// "Movimentação"), and the product list's "Ajuste" cell (the manual movement TFrmMovManual) and
// "Histórico" cell (the stock card TFrmCardex).
namespace estoque {
void RegistrarTelas();
}
