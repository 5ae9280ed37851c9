#include "pos/sale/Balanca.h"

std::unique_ptr<TDispositivoBalanca> CriarBalanca()
{
    TFabricaBalanca* fabrica = TServico<TFabricaBalanca>::Buscar();
    return fabrica ? fabrica->Criar() : nullptr;
}
