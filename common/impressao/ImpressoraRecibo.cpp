#include "common/impressao/ImpressoraRecibo.h"

#include "common/impressao/DMImpressao.h"

void TImpressoraRecibo::Imprimir(TDados& dados, const QString& texto)
{
    if (DMImpressao) {
        DMImpressao->ImprimeTexto(texto);
        return;
    }
    TDMImpressao local(&dados);
    local.ImprimeTexto(texto);
}
