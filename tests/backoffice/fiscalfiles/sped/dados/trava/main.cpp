// Another back office generating SPED files, for the staging tests: connects to the database
// given, claims the staging tables as computer `nome` and writes "PRONTO" (or "EM USO <computer>"
// when another run holds them, exit code 2); then holds the claim until its input ends or a line
// arrives, and exits releasing it.
//   sped_trava_geracao <database file> <nome>
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: sped_trava_geracao <banco> <computador>\n");
        return 1;
    }
    try {
        QString erro;
        auto dados = testsupport::ConectarBanco(QString::fromLocal8Bit(argv[1]), &erro);
        if (!dados) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
        TServico<TAmbiente>::Troca maquina(
            std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime(), QString::fromLocal8Bit(argv[2])));
        TDadosSped sped(*dados);
        try {
            sped.ReivindicarGeracao();
        } catch (const ESpedEmUso& e) {
            std::printf("EM USO %s\n", qPrintable(e.Computador()));
            std::fflush(stdout);
            return 2;
        }
        std::printf("PRONTO\n");
        std::fflush(stdout);
        std::string linha;
        std::getline(std::cin, linha);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
