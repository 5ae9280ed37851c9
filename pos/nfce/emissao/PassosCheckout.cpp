/*
 * Runs the checkout's final update of a sale through a closing object made for that sale.
 */
#include "pos/nfce/emissao/PassosCheckout.h"

#include "pos/checkout/FechamentoVenda.h"
#include "pos/sale/Venda.h"

void GravarFechamentoVendaCheckout(TDados& dados, const TVenda& venda, const QString& flag)
{
    TFechamentoVenda f(dados, venda.Codigo());
    f.GravarFechamentoVenda(venda, flag);
}
