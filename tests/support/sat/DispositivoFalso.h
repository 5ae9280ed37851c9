#pragma once
// The fake SAT device as tests meet it: the library's file and the device's settings (state,
// schemas, signing key and certificate, scripted faults, call journal) in a folder of the test's own.
#include "simulacao/TestPki.h"
#include "tests/support/sat/SatFalso.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sattest {

inline QString esquemaDir()
{
    return QStringLiteral(FISC_SAT_ESQUEMA_DIR);
}

// The fake device's library (or its copy lacking one function).
inline QString bibliotecaFalsa(const QString& variante = QString())
{
    return QStringLiteral(FISC_SATFALSO_DIR) + QStringLiteral("/libsatfalso") +
           (variante.isEmpty() ? QString() : QStringLiteral("_sem_") + variante) + QStringLiteral(".so");
}

struct DispositivoFalso
{
    QTemporaryDir dir;
    DispositivoFalso()
    {
        const auto& pki = testsupport::TestPki::get();
        definir("SATFALSO_ESTADO", dir.filePath(QStringLiteral("estado.json")));
        definir("SATFALSO_ESQUEMA", esquemaDir());
        definir("SATFALSO_CHAVE", pki.escrever(QStringLiteral("satfalso.key"), pki.cliente.keyPem));
        definir("SATFALSO_CERT", pki.escrever(QStringLiteral("satfalso.pem"), pki.cliente.certPem));
        definir("SATFALSO_CONTROLE", dir.filePath(QStringLiteral("controle.txt")));
        definir("SATFALSO_DIARIO", dir.filePath(QStringLiteral("diario.txt")));
        definir("SATFALSO_AGORA", QStringLiteral("20240502143005"));
    }
    static void definir(const char* nome, const QString& valor) { qputenv(nome, valor.toUtf8()); }
    // The fault the device plays from now on (for one command, when named).
    void falha(const QString& nome, const QString& comando = QString())
    {
        QFile f(dir.filePath(QStringLiteral("controle.txt")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(("falha=" + nome + "\n" + (comando.isEmpty() ? QString() : "comando=" + comando + "\n")).toUtf8());
    }
    void semFalha() { QFile::remove(dir.filePath(QStringLiteral("controle.txt"))); }
    // One line per call: the command and its arguments.
    QStringList diario() const
    {
        QFile f(dir.filePath(QStringLiteral("diario.txt")));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

} // namespace sattest
