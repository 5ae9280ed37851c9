#include "common/CriacaoBanco.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <exception>

// dbtool create <file>: a new database with the whole schema.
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
        try {
            criacao::CriarBanco(arquivo);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        std::printf("banco criado: %s\n", qPrintable(arquivo));
        return 0;
    }
    std::fprintf(stderr, "uso: dbtool create <arquivo.fdb>\n");
    return 2;
}
