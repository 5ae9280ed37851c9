// PIX among the checkout's payment methods: its steps in the checkout's services, and the refund
// offer after a cancellation only where the program offers it.
#include "payments/pix/telas/PixCaixa.h"
#include "pos/checkout/FechamentoVenda.h"
#include "tests/payments/pix/telas/LojaPix.h"

namespace {

using MeioPagamentoPix = LojaPix;

TEST_F(MeioPagamentoPix, PassosNoCheckoutEDevolucaoSoOndeOferecida)
{
    TServicosCheckout s;
    TMeioPagamentoPix(false, dm.get()).InstalarNoCheckout(s, *dados, nullptr);
    EXPECT_TRUE(s.receberPixEstatico);
    EXPECT_TRUE(s.receberPixDinamico);

    const int codigo = cobranca(70, "12.00");
    paga(codigo);
    // The back office's registration: no question after a cancellation.
    TMeioPagamentoPix(false, dm.get()).OferecerDevolucao(*dados, 70, nullptr);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_EQ(supervisor, 0);

    // The point of sale's: the refund is offered; the operator declines it.
    dialogos->respostas = {0};
    TMeioPagamentoPix(true, dm.get()).OferecerDevolucao(*dados, 70, nullptr);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith("A venda 70 possui R$"))
        << dialogos->registros[0].texto.toStdString();
    EXPECT_EQ(supervisor, 0);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "CONCLUIDA");
}

} // namespace
