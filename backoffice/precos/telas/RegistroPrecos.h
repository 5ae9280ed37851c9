#pragma once
// The price screens of the back office's menu: "TFrmPromocoes" (Promoções, a tab), "TFrmAjustaPreco"
// (Ajusta Preço) and "TfrmTabelaPreco" (Tabela de Preço).
namespace precos {
void RegistrarTelas();
}
