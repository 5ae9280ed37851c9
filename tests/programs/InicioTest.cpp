#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ProgramaIsolado;

TEST(InicioDosProgramas, EachProgramReachesItsLoopOnTheEmbeddedDatabase)
{
    for (const char* nome : {"zorovezida", "tarnelo", "quarvel"}) {
        QTemporaryDir dados;
        const QString banco = testsupport::CopiaDoModelo(dados.path());
        ProgramaIsolado p(nome, banco);
        EXPECT_EQ(p.Rodar(), 0) << nome;
        EXPECT_TRUE(p.Logs().contains("| inicio | " + QString(nome))) << nome << p.Logs().toStdString();
    }
}

TEST(InicioDosProgramas, ConnectFailureEndsTheStartWithOneMessage)
{
    ProgramaIsolado p("zorovezida", "/nao/existe.fdb");
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_EQ(logs.count("Não foi possivel conectar na base de dados!"), 1) << logs.toStdString();
    EXPECT_FALSE(logs.contains("| inicio |"));
}
