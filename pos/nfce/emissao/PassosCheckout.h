#pragma once
// The two places where the receipt issue meets the checkout. Kept apart from the fiscal headers:
// the checkout's sale core and the fiscal model each have a type of their own named
// TAutorizacao, so no source file sees both.
#include <QString>
#include <functional>

class TDados;
class QWidget;
struct TVenda;

// The checkout's final update of the sale as the caller read it (GravarFechamentoVenda with the
// document flag), inside the caller's open transaction.
void GravarFechamentoVendaCheckout(TDados& dados, const TVenda& venda, const QString& flag);
// Puts `emitir` (the program's data module, the sale, the checkout window; true when the sale is
// finished) behind the receipt step of every checkout window created from now on.
void InstalarTransmissaoNoCheckout(std::function<bool(TDados&, int venda, QWidget* janela)> emitir);
