#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A program copied into a folder of its own, with Banco.ini and the engine root beside it.
struct ProgramaIsolado
{
    QTemporaryDir pasta;
    QString exe;
    explicit ProgramaIsolado(const QString& nome, const QString& bancoIni)
    {
        exe = pasta.filePath(nome);
        QFile::copy(testsupport::binDir() + "/" + nome, exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::link(testsupport::binDir() + "/firebird", pasta.filePath("firebird"));
        QFile f(pasta.filePath("Banco.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(bancoIni.toUtf8());
    }
    int rodar(QString* saida = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("FIREBIRD");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("FISC_DIALOGOS", "auto");
        env.insert("FISC_SAIR_APOS_MS", "300");
        env.insert("XDG_RUNTIME_DIR", pasta.path());
        p.setProcessEnvironment(env);
        p.start(exe, {});
        p.waitForFinished(60000);
        if (saida) *saida = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString logs()
    {
        QString tudo;
        QDirIterator it(pasta.filePath("logs"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            tudo += QString::fromUtf8(f.readAll());
        }
        return tudo;
    }
};
} // namespace

TEST(InicioDosProgramas, EachProgramReachesItsLoopOnTheEmbeddedDatabase)
{
    for (const char* nome : {"zorovezida", "tarnelo", "quarvel"}) {
        QTemporaryDir dados;
        const QString banco = testsupport::CopiaDoModelo(dados.path());
        ProgramaIsolado p(nome, "[BD]\nPath=" + banco + "\n");
        EXPECT_EQ(p.rodar(), 0) << nome;
        EXPECT_TRUE(p.logs().contains("| inicio | " + QString(nome))) << nome << p.logs().toStdString();
    }
}

TEST(InicioDosProgramas, ConnectFailureEndsTheStartWithOneMessage)
{
    ProgramaIsolado p("zorovezida", "[BD]\nPath=/nao/existe.fdb\n");
    EXPECT_EQ(p.rodar(), 0);
    const QString logs = p.logs();
    EXPECT_EQ(logs.count("Não foi possivel conectar na base de dados!"), 1) << logs.toStdString();
    EXPECT_FALSE(logs.contains("| inicio |"));
}
