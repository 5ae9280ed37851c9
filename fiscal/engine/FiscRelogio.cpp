#include "fiscal/engine/FiscRelogio.h"

#include "common/base/Ambiente.h"

#include <chrono>
#include <thread>

// The machine's clock: the engine dates its documents' checks by the same clock the programs
// date their documents by.
QDateTime TFiscRelogio::Agora() const
{
    return TAmbiente::Atual().Agora();
}

void TFiscRelogio::Aguardar(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
