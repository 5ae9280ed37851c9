#pragma once
#include <QDateTime>
#include <functional>

// The clock of the TEF units (time stamps, two-digit years, log lines). Tests set their own.
namespace TefRelogio {
QDateTime Agora();
// An empty function restores the system clock.
void Definir(std::function<QDateTime()> relogio);
} // namespace TefRelogio
