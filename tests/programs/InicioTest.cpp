#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"
#include "common/ui/InstanciaUnica.h"

#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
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
        // The model database has no company: the back office ends there with its own exit code.
        EXPECT_EQ(p.Rodar(), QString(nome) == "zorovezida" ? int(SaidaSemEmpresa) : 0) << nome;
        EXPECT_TRUE(p.Logs().contains("| inicio | " + QString(nome))) << nome << p.Logs().toStdString();
    }
}

TEST(InicioDosProgramas, ConnectFailureEndsTheStartWithOneMessage)
{
    for (const char* nome : {"zorovezida", "tarnelo", "quarvel"}) {
        ProgramaIsolado p(nome, "/nao/existe.fdb");
        EXPECT_EQ(p.Rodar(), SaidaSemConexao) << nome;
        const QString logs = p.Logs();
        EXPECT_EQ(logs.count("Não foi possivel conectar na base de dados!"), 1) << logs.toStdString();
        EXPECT_FALSE(logs.contains("| inicio |"));
        EXPECT_FALSE(logs.contains("Banco.ini")) << logs.toStdString();
    }
}

TEST(InicioDosProgramas, MissingBancoIniIsNamedInTheMessage)
{
    ProgramaIsolado p("tarnelo", "/nao/existe.fdb");
    QFile::remove(p.pasta.filePath("Banco.ini"));
    EXPECT_EQ(p.Rodar(), SaidaSemConexao);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("Arquivo de configuração não encontrado: " + p.pasta.filePath("Banco.ini")))
        << logs.toStdString();
}

TEST(InicioDosProgramas, ASecondCopyIsRefusedWithAnExitCode)
{
    QTemporaryDir dados;
    ProgramaIsolado p("quarvel", testsupport::CopiaDoModelo(dados.path()));
    QLockFile outra(p.pasta.filePath("Mutex_quarvel_" + qEnvironmentVariable("USER") + ".lock"));
    ASSERT_TRUE(outra.tryLock(0));
    EXPECT_EQ(p.Rodar(), SaidaJaEmExecucao);
    EXPECT_TRUE(p.Logs().contains("O sistema já está em execução.")) << p.Logs().toStdString();
}

// A FIREBIRD variable left in the environment does not take the programs away from their own
// engine root; the project's variable does. The other root here has no embedded engine.
TEST(InicioDosProgramas, EngineRootIsTheProgramsOwnUnlessTheProjectVariableSaysOtherwise)
{
    QTemporaryDir dados, outraRaiz;
    const QString banco = testsupport::CopiaDoModelo(dados.path());
    const QDir propria(testsupport::binDir() + "/firebird");
    for (const QString& item : propria.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (item != "firebird.conf") QFile::link(propria.filePath(item), outraRaiz.filePath(item));
    QFile conf(outraRaiz.filePath("firebird.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("Providers = Remote\n");
    conf.close();
    struct Caso
    {
        const char* variavel;
        int codigo;
    };
    for (const Caso& c : {Caso{"FIREBIRD", 0}, Caso{"FISC_FIREBIRD_RAIZ", SaidaSemConexao}}) {
        ProgramaIsolado p("tarnelo", banco);
        // The embedded engine's root is the matter here, in either leg of the tests.
        QFile ini(p.pasta.filePath("Banco.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[BD]\nPath=" + banco + "\n").toUtf8());
        ini.close();
        p.ambiente << QString::fromLatin1(c.variavel) + "=" + outraRaiz.path();
        EXPECT_EQ(p.Rodar(), c.codigo) << c.variavel << p.Logs().toStdString();
    }
}

#include "common/dados/Dados.h"
#include "common/dados/DadosDemonstracao.h"

namespace {
// A shop's database without this computer's terminal row.
QString BancoSemTerminal(const QString& pasta)
{
    const QString banco = testsupport::CopiaDoModelo(pasta);
    QString erro;
    std::unique_ptr<TDados> d = testsupport::ConectarBanco(banco, &erro);
    EXPECT_TRUE(d) << erro.toStdString();
    if (!d) return banco;
    GravarDadosDemonstracao(*d, QStringLiteral("Sup3r#2026"));
    d->Executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
    d->Commit();
    return banco;
}
int LinhasDoTerminal(const QString& banco)
{
    QString erro;
    std::unique_ptr<TDados> d = testsupport::ConectarBanco(banco, &erro);
    EXPECT_TRUE(d) << erro.toStdString();
    return d ? d->Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_TERMINAIS")).toInt() : -1;
}
} // namespace

// On a shop's database the back office paints its main window before the first show's work (the
// login among it, this computer's terminal row and the modules made after the window), and the
// point of sale's first window is its login, shown before its sale screen is built; asked to end
// at that paint, neither starts anything more (the back office leaves no terminal row).
TEST(InicioDosProgramas, FirstWindowIsPaintedBeforeTheFirstShowsWork)
{
    QTemporaryDir dados;
    const QString banco = BancoSemTerminal(dados.path());
    const struct
    {
        const char* programa;
        const char* janela;
        bool login;
        const char* principal; // the main window's creation, logged before the first paint
        bool construida;
    } casos[] = {{"zorovezida", "frmPrincipal", false, "zorovezida | TfrmPrincipal", true},
                 {"tarnelo", "frmAcesso", true, "tarnelo | FrmTarnelo", false}};
    for (const auto& c : casos) {
        ProgramaIsolado p(c.programa, banco);
        p.sairAposMs = 20000;
        p.ambiente << QStringLiteral("FISC_SAIR_NA_PRIMEIRA_PINTURA=1");
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(p.Rodar(), 0) << c.programa;
        EXPECT_LT(t.elapsed(), 15000) << c.programa;
        const QString logs = p.Logs();
        EXPECT_TRUE(logs.contains(QStringLiteral("| primeira janela | ") + c.janela)) << c.programa << logs.toStdString();
        EXPECT_EQ(logs.contains(QStringLiteral("| login |")), c.login) << c.programa << logs.toStdString();
        EXPECT_EQ(logs.contains(QStringLiteral("| criado | ") + c.principal), c.construida)
            << c.programa << logs.toStdString();
        EXPECT_FALSE(logs.contains(QStringLiteral("| criado | ") + c.programa + " | TfrmConsultaTransacoesSuperTEF"))
            << c.programa << logs.toStdString();
        // The back office's data modules wait for that paint too; the point of sale's come before its login.
        EXPECT_EQ(logs.contains(QStringLiteral("| criado | ") + c.programa + " | TdmNFe"), c.login)
            << c.programa << logs.toStdString();
        EXPECT_EQ(LinhasDoTerminal(banco), 0) << c.programa;
    }
}

// Left at its login, the back office has registered this computer's terminal and made its data
// modules and those that come after its main window.
TEST(InicioDosProgramas, BackOfficeAtItsLoginHasItsTerminalRowAndLaterModules)
{
    QTemporaryDir dados;
    const QString banco = BancoSemTerminal(dados.path());
    ProgramaIsolado p("zorovezida", banco);
    p.sairAposMs = 4000;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("| criado | zorovezida | TfrmConsultaTransacoesSuperTEF")) << logs.toStdString();
    EXPECT_TRUE(logs.contains("| criado | zorovezida | TdmNFe")) << logs.toStdString();
    EXPECT_EQ(LinhasDoTerminal(banco), 1);
}

// Nothing of the back office's first frame is a picture file: no image format plug-in (gif, ico,
// jpeg and the libraries they bring) is loaded before its main window is painted.
TEST(InicioDosProgramas, BackOfficeLoadsNoImagePluginBeforeItsFirstPaint)
{
    QTemporaryDir dados;
    ProgramaIsolado p("zorovezida", BancoSemTerminal(dados.path()));
    p.sairAposMs = 20000;
    p.ambiente << QStringLiteral("FISC_SAIR_NA_PRIMEIRA_PINTURA=1") << QStringLiteral("QT_DEBUG_PLUGINS=1");
    QString saida;
    EXPECT_EQ(p.Rodar({}, &saida), 0);
    const qsizetype pintura = saida.indexOf(QStringLiteral("primeira pintura:"));
    ASSERT_GE(pintura, 0) << saida.toStdString();
    const QString antes = saida.left(pintura);
    // The plug-in loader does speak in this run (the platform's plug-in is found through it).
    EXPECT_TRUE(antes.contains(QStringLiteral("platforms"))) << antes.toStdString();
    EXPECT_FALSE(antes.contains(QStringLiteral("imageformats"))) << antes.toStdString();
}
