#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A program of the build copied into a folder of its own, with Banco.ini naming `banco` (through the
// tests' server in their server leg: ServidorTeste.h) and the embedded engine's root beside it;
// runs offscreen with automatic dialog answers and leaves its loop after `sairAposMs` (300 ms
// unless changed).
struct ProgramaIsolado
{
    QTemporaryDir pasta;
    QString exe;
    int sairAposMs = 300;
    // Extra environment of the runs ("NAME=value").
    QStringList ambiente;
    ProgramaIsolado(const QString& nome, const QString& banco);
    int Rodar(const QStringList& args = {}, QString* saida = nullptr);
    // Every log line the run wrote.
    QString Logs() const;
};

} // namespace testsupport
