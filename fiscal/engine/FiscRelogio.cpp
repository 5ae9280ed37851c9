#include "fiscal/engine/FiscRelogio.h"

#include <chrono>
#include <thread>

QDateTime TFiscRelogio::Agora() const
{
    return QDateTime::currentDateTime();
}

void TFiscRelogio::Aguardar(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
