/*
 * Keeps one scale factory, replaced at each registration; without one, CriarBalanca returns null.
 */
#include "pos/sale/telas/Balanca.h"

namespace {
TFabricaBalanca& fabrica()
{
    static TFabricaBalanca f;
    return f;
}
} // namespace

void RegistrarBalanca(TFabricaBalanca f)
{
    fabrica() = std::move(f);
}

std::unique_ptr<TDispositivoBalanca> CriarBalanca()
{
    return fabrica() ? fabrica()() : nullptr;
}
