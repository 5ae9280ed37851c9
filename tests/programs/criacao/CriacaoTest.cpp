#include "common/db/FbCliente.h"
#include "common/db/Firebird.h"
#include "common/db/Migrador.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

FbParametros Banco(const QString& arquivo)
{
    FbParametros p;
    p.arquivo = arquivo;
    return p;
}

QStringList Arquivos(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden);
}

// dbtool with its arguments; `parar` names the step after which it kills itself. Returns the exit
// code (-1 when killed).
int Dbtool(const QStringList& args, const QString& parar = QString(), QString* saida = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    if (!parar.isEmpty()) env.insert(QStringLiteral("FISC_DBTOOL_PARAR_EM"), parar);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(testsupport::binDir() + QStringLiteral("/dbtool"), args);
    p.waitForFinished(300000);
    if (saida) *saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A complete database: the base schema recorded, every object of it in the catalogue and no
// block of the script pending.
void EsperaCompleto(const QString& arquivo)
{
    firebird::PrepararAmbiente(testsupport::binDir());
    FbConexao c;
    c.Abrir(Banco(arquivo));
    {
        FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
        EXPECT_EQ(t.ConsultarValor(QStringLiteral("SELECT SITUACAO FROM SCHEMA_MIGRACAO WHERE ID = '@esquema_base'")),
                  "O");
    }
    EXPECT_EQ(TMigrador::FaltasDoEsquemaBase(c), QStringList());
    c.Fechar();
    TOpcoesMigrador op;
    op.diagnostico = true;
    op.atalho = false;
    op.usarThread = false;
    TMigrador m(Banco(arquivo), op);
    m.Executar();
    EXPECT_TRUE(m.FalhaLeitura().isEmpty()) << m.FalhaLeitura().toStdString();
    EXPECT_FALSE(m.Migracoes().empty());
    EXPECT_TRUE(m.Pendentes().empty()) << m.Pendentes().size();
}

struct Corte
{
    const char* etapa;
    bool completo; // the database has its name when the tool dies there
};

class CriacaoInterrompida : public ::testing::TestWithParam<Corte>
{};

} // namespace

// The creation killed after a step leaves either nothing under the target's name or a complete
// database.
TEST_P(CriacaoInterrompida, LeavesNoTargetOrACompleteDatabase)
{
    const Corte c = GetParam();
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath(QStringLiteral("loja.fdb"));
    EXPECT_EQ(Dbtool({QStringLiteral("create"), alvo}, QLatin1String(c.etapa)), -1); // killed
    EXPECT_EQ(QFileInfo::exists(alvo), c.completo);
    for (const QString& a : Arquivos(pasta.path()))
        EXPECT_TRUE(!a.contains(QStringLiteral("loja")) || (c.completo && a == QStringLiteral("loja.fdb")))
            << a.toStdString();
    if (c.completo) EsperaCompleto(alvo);
}

INSTANTIATE_TEST_SUITE_P(Etapas, CriacaoInterrompida,
                         ::testing::Values(Corte{"arquivo", false}, Corte{"base-meio", false}, Corte{"base", false},
                                           Corte{"migracoes-meio", false}, Corte{"final", false},
                                           Corte{"publicado", true}),
                         [](const ::testing::TestParamInfo<Corte>& i) {
                             std::string n = i.param.etapa;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

// What a killed creation left is swept by the next creation in the folder; an existing file is
// never replaced.
TEST(CriacaoBanco, NextCreationSweepsWhatAKilledOneLeftAndNeverReplacesAFile)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath(QStringLiteral("loja.fdb"));
    EXPECT_EQ(Dbtool({QStringLiteral("create"), alvo}, QStringLiteral("base-meio")), -1);
    const QStringList primeiro = Arquivos(pasta.path());
    ASSERT_EQ(primeiro.size(), 1);
    EXPECT_TRUE(primeiro.first().startsWith(QLatin1Char('.'))) << primeiro.first().toStdString();
    EXPECT_EQ(Dbtool({QStringLiteral("create"), alvo}, QStringLiteral("arquivo")), -1);
    const QStringList segundo = Arquivos(pasta.path());
    ASSERT_EQ(segundo.size(), 1);
    EXPECT_NE(segundo.first(), primeiro.first());

    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("outro");
    f.close();
    QString saida;
    EXPECT_EQ(Dbtool({QStringLiteral("create"), alvo}, QString(), &saida), 1);
    EXPECT_TRUE(saida.contains(QStringLiteral("arquivo já existe"))) << saida.toStdString();
    QFile g(alvo);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("outro"));
}

// A creation that fails on writing says why and leaves nothing behind (the file size limit of
// the process stands in for a full disk).
TEST(CriacaoBanco, FailedWriteSaysWhyAndLeavesNothing)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath(QStringLiteral("loja.fdb"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("ulimit -f 4096; trap '' XFSZ; exec \"$0\" create \"$1\""),
             testsupport::binDir() + QStringLiteral("/dbtool"), alvo});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString saida = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 1) << saida.toStdString();
    EXPECT_TRUE(saida.startsWith(QStringLiteral("não foi possível criar o banco ") + alvo +
                                 QStringLiteral(": o arquivo passou do tamanho permitido")))
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("File too large"))) << saida.toStdString();
    EXPECT_EQ(Arquivos(pasta.path()), QStringList());
}
