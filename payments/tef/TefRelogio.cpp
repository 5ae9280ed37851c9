#include "payments/tef/TefRelogio.h"

namespace {
std::function<QDateTime()>& Relogio()
{
    static std::function<QDateTime()> r;
    return r;
}
} // namespace

QDateTime TefRelogio::Agora()
{
    return Relogio() ? Relogio()() : QDateTime::currentDateTime();
}

void TefRelogio::Definir(std::function<QDateTime()> relogio)
{
    Relogio() = std::move(relogio);
}
