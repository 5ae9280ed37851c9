#pragma once
// Where the receipt issue writes through the checkout. Kept apart from the fiscal headers:
// the checkout's sale core and the fiscal model each have a type of their own named
// TAutorizacao, so no source file sees both.
#include <QString>

class TDados;
struct TVenda;

// The checkout's final update of the sale as the caller read it (GravarFechamentoVenda with the
// document flag), inside the caller's open transaction.
void GravarFechamentoVendaCheckout(TDados& dados, const TVenda& venda, const QString& flag);
