#pragma once
// The card binding of the receipt issue, apart from the checkout's headers so that the receipt's
// controller can install it.
#include <QString>
#include <functional>

class QWidget;
class TDados;
struct TVinculoPagamento;

// The binding that Ceará requires for card lines taken on a stand-alone card machine: one dialog
// per line (TfrmVinculaPagamento::Capturar unless `capturar` is given), the answers written on the
// line (authorisation, acquirer CNPJ, terminal id, the brand's name in BANDEIRA and its code in
// BANDEIRA_CODIGO, payment time, TP_INTEGRA "2"), committed line by line. Nothing unless
// TDados::VinculacaoPagObrigatoriaCE. A cancelled dialog raises "Vinculacao do pagamento (CE)
// cancelada. Finalizacao abortada." (lines already bound keep their data). Returns the lines bound.
using TCapturarVinculo = std::function<bool(const QString& descricao, TVinculoPagamento& vinculo)>;
int VincularPagamentosCartao(TDados& dados, int venda, const TCapturarVinculo& capturar = {}, QWidget* parent = nullptr);

