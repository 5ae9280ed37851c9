/*
 * Forwards the checkout steps to InstalarTefNoCheckout and the start-up undo to
 * DesfazerPendentesDaLoja, with the default folder.
 */
#include "pos/tef/MeioPagamentoTef.h"

#include "pos/tef/LinhasTef.h"
#include "pos/tef/TefCheckout.h"

void TMeioPagamentoTef::InstalarNoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela)
{
    InstalarTefNoCheckout(servicos, dados, janela);
}

void TMeioPagamentoTef::AcertarPendentesNoInicio(TDados& dados)
{
    DesfazerPendentesDaLoja(&dados, QString());
}
