/*
 * Lets a test executable run one of its own functions as a second process: functions are kept by
 * name, the parent builds the command line with ArgumentosFilho(), and the child's RodarFilho()
 * looks the name up and calls the function.
 */
#include "tests/support/ModoFilho.h"

#include <QHash>
#include <cstdio>
#include <cstring>
#include <exception>

namespace testsupport {

namespace {
QHash<QString, FuncaoFilho>& Registro()
{
    // Built on first use, so registrations made during static initialisation work whatever the
    // order of the source files.
    static QHash<QString, FuncaoFilho> r;
    return r;
}
} // namespace

bool RegistrarFilho(const QString& nome, FuncaoFilho funcao)
{
    Registro().insert(nome, std::move(funcao));
    return true;
}

QStringList ArgumentosFilho(const QString& nome, const QStringList& argumentos)
{
    return QStringList{QStringLiteral("--filho"), nome} + argumentos;
}

bool RodarFilho(int argc, char** argv, int* codigo)
{
    // On false, codigo is left untouched.
    if (argc < 3 || std::strcmp(argv[1], "--filho") != 0) return false;
    const QString nome = QString::fromLocal8Bit(argv[2]);
    QStringList argumentos;
    for (int i = 3; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    const auto it = Registro().constFind(nome);
    if (it == Registro().constEnd()) {
        std::fprintf(stderr, "modo filho desconhecido: %s\n", argv[2]);
        *codigo = 125;
        return true;
    }
    try {
        *codigo = (*it)(argumentos);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        *codigo = 1;
    }
    return true;
}

} // namespace testsupport
