/*
 * Answers from the real machine: the system's local clock, a sleep of the calling thread, the host
 * name.
 */
#include "common/base/Ambiente.h"

#include <QSysInfo>
#include <chrono>
#include <thread>

QDateTime TAmbiente::Agora() const
{
    return QDateTime::currentDateTime();
}

void TAmbiente::Aguardar(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QString TAmbiente::NomeComputador() const
{
    return QSysInfo::machineHostName();
}
