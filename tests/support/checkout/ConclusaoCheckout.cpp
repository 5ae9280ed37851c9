/*
 * Takes a sale through the checkout closing: enters the payments, concludes and, if still needed,
 * transmits.
 */
#include "tests/support/checkout/ConclusaoCheckout.h"

#include "pos/checkout/EmissorDocumento.h"
#include "pos/checkout/FechamentoVenda.h"

TConclusaoCheckout ConcluirEEmitir(TDados& dados, int venda, const std::vector<std::pair<int, Currency>>& pagamentos)
{
    TServicosCheckout s = TServicosCheckout::Padrao();
    TEmissorDocumento::LigarAoCheckout(s, dados, nullptr);
    TFechamentoVenda f(dados, venda, s);
    f.Abrir();
    // A value goes to each line whose forma matches; a payment that matches none enters nothing.
    for (const auto& [forma, valor] : pagamentos)
        for (const auto& l : f.Linhas())
            if (l.forma == forma) f.InformarValor(l.codigo, valor);
    TConclusaoCheckout r;
    const TResultadoConclusao c = f.btnConcluirClick();
    r.concluiu = c.ok;
    r.mensagem = c.mensagem;
    if (!c.ok) return r;
    // The transmission is skipped when the conclusion has already finalised the sale.
    r.finalizou = c.finalizou || f.cxTransmitirClick();
    return r;
}
