/*
 * Runs a sale through the checkout without its screen: service steps are wired first, then the
 * sale is opened, payments are entered, and the conclude click's result is copied out.
 */
#include "TefConclusao.h"

#include "pos/checkout/EmissorDocumento.h"
#include "pos/checkout/FechamentoVenda.h"
#include "pos/tef/TefCheckout.h"
#include "pos/tef/telas/FrmTef.h"

#include <memory>

TConclusaoTef ConcluirComTef(TDados& dados, int venda, const std::vector<std::pair<int, Currency>>& pagamentos,
                             TFrmTef* tef)
{
    TServicosCheckout s = TServicosCheckout::Padrao();
    TEmissorDocumento::LigarAoCheckout(s, dados, nullptr);
    // The three lambdas share this one object, so confirm and cancel act on the same instance that
    // processed; their copies keep it alive, but dados and tef are borrowed and must outlive them.
    auto tc = std::make_shared<TTefCheckout>();
    tc->dados = &dados;
    tc->tefCaixa = [tef] { return tef; };
    s.processarTEF = [tc](int v, QString& e) { return tc->ProcessarTEF(v, e); };
    s.confirmarTEF = [tc](int v) { tc->ConfirmarTEF(v); };
    s.cancelarTEF = [tc](int v, QString& e) { return tc->CancelarTEF(v, e); };
    TFechamentoVenda f(dados, venda, s);
    f.Abrir();
    // A forma matching no line enters nothing; one matching two lines enters the full valor on
    // both.
    for (const auto& [forma, valor] : pagamentos)
        for (const auto& l : f.Linhas())
            if (l.forma == forma) f.InformarValor(l.codigo, valor);
    const TResultadoConclusao c = f.btnConcluirClick();
    return {c.ok, c.finalizou, c.mensagem};
}
