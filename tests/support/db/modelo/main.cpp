// Makes the model database of the database tests (testsupport::BancoModelo) before they start:
// ctest runs it once as the set-up of the fixture "banco_modelo" that those tests require.
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        std::printf("%s\n", qPrintable(testsupport::BancoModelo()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
