#include "common/db/CriacaoBanco.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <exception>

// dbtool create <file>: a new database with the base schema and every migration block applied.
// dbtool migrate <file>: applies the pending migration blocks to an existing database.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("create")) {
        const QString arquivo = QFileInfo(args[2]).absoluteFilePath();
        if (QFileInfo::exists(arquivo)) {
            std::fprintf(stderr, "arquivo já existe: %s\n", qPrintable(arquivo));
            return 1;
        }
        // FISC_DBTOOL_PARAR_EM=<step> kills the tool right after that step of the creation (tests of
        // a creation cut short; see criacao::TEtapaCriacao for the names).
        const QString parar = qEnvironmentVariable("FISC_DBTOOL_PARAR_EM");
        criacao::TEtapaCriacao etapa;
        if (!parar.isEmpty())
            etapa = [parar](const QString& nome) {
                if (nome == parar) std::raise(SIGKILL);
            };
        try {
            criacao::CriarBanco(arquivo, QStringLiteral("SYSDBA"), QString(), true, false, etapa);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        std::printf("banco criado: %s\n", qPrintable(arquivo));
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("migrate")) {
        const QString arquivo = QFileInfo(args[2]).absoluteFilePath();
        if (!QFileInfo::exists(arquivo)) {
            std::fprintf(stderr, "arquivo não existe: %s\n", qPrintable(arquivo));
            return 1;
        }
        try {
            const int n = criacao::MigrarBanco(arquivo);
            std::printf("migrações aplicadas: %d\n", n);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "uso: dbtool create <arquivo.fdb> | dbtool migrate <arquivo.fdb>\n");
    return 2;
}
