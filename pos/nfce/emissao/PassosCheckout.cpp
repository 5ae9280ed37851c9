#include "pos/nfce/emissao/PassosCheckout.h"

#include "pos/checkout/FechamentoVenda.h"
#include "pos/sale/Venda.h"

void GravarFechamentoVendaCheckout(TDados& dados, const TVenda& venda, const QString& flag)
{
    TFechamentoVenda f(dados, venda.Codigo());
    f.GravarFechamentoVenda(venda, flag);
}

void InstalarTransmissaoNoCheckout(std::function<bool(TDados&, int venda, QWidget* janela)> emitir)
{
    AdicionarInstaladorCheckout([emitir](TServicosCheckout& s, TDados& dados, QWidget* janela) {
        s.transmitir = [emitir, &dados, janela](int venda) { return emitir(dados, venda, janela); };
    });
}
