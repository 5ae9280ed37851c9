#pragma once
// TEF cards as a payment method of the checkout (TRegistroMeiosPagamento): the TEF steps of the
// checkout (TTefCheckout) and, at the program's start, the undo of the payments a power failure
// left pending.
#include "pos/checkout/MeioPagamento.h"

class TMeioPagamentoTef : public TMeioPagamento
{
public:
    QString Nome() const override { return QStringLiteral("TEF"); }
    // processarTEF, confirmarTEF and cancelarTEF of the checkout.
    void InstalarNoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela) override;
    // The undo after a power failure in the PayGo Web default folder (DesfazerPendentesDaLoja).
    void AcertarPendentesNoInicio(TDados& dados) override;
};
