/*
 * Drives the TLog file log against a temporary folder and reads back what it wrote. The fixture
 * points the log at that folder and installs a clock the tests control, so folder names, file
 * names and line stamps can be compared exactly. Root folder and context are static state of TLog,
 * so the fixture sets them before a test and resets them after it. The last test runs without the
 * fixture, against a folder that cannot be created.
 */
#include "common/base/LogOperacao.h"

#include "common/base/Ambiente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class LogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLog::DefinirRaiz(dir.path() + "/logs");
        TLog::DefinirContexto(0, 0, QString());
    }
    void TearDown() override
    {
        TLog::DefinirRaiz(QString());
        TLog::DefinirContexto(0, 0, QString());
    }
    QString ler(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The log's clock reads `agora`, which the tests move.
    class Relogio : public TAmbiente
    {
    public:
        // Keeps a reference, not a copy, so changing the fixture's `agora` moves the log's time at
        // once.
        explicit Relogio(const QDateTime& agora) : m_agora(agora) {}
        QDateTime Agora() const override { return m_agora; }

    private:
        const QDateTime& m_agora;
    };
    QTemporaryDir dir;
    QDateTime agora{QDate(2025, 3, 7), QTime(14, 23, 7, 412)};
    // Must be declared after `agora`: the clock refers to it, and members are destroyed in reverse
    // order, so the guard goes first.
    TServico<TAmbiente>::Troca relogio{std::make_unique<Relogio>(agora)};
};
} // namespace

TEST_F(LogFixture, LineLayoutAndContext)
{
    TLog::Info("Acesso", "Login", "usuario maria");
    TLog::DefinirContexto(3, 1, "CAIXA01");
    TLog::Erro("Acesso", "falha\r\nlinha2\nlinha3\rfim\tx", "   ");
    const QString texto = ler(dir.path() + "/logs/2025-03-07/Acesso.log");
    // A context with no station name writes no `t=` part. CRLF, LF and CR each become one " / ",
    // the tab becomes a space, and a blank detail drops its whole column, so an entry stays on one
    // line.
    EXPECT_EQ(texto, "2025-03-07 14:23:07.412 [INFO ] u=0 e=0 | Login | usuario maria\r\n"
                     "2025-03-07 14:23:07.412 [ERRO ] u=3 e=1 t=CAIXA01 | falha / linha2 / linha3 / fim x\r\n");
}

TEST_F(LogFixture, ModuleNamesAreSafeFileNames)
{
    struct
    {
        const char* modulo;
        // Blank names fall back to Sistema. In "../../etc/passwd" each ".." and each "/" turns
        // into one underscore, which gives the four leading ones.
        const char* arquivo;
    } casos[] = {{"  Notas fiscais ", "Notas_fiscais.log"},  {"", "Sistema.log"},     {"   ", "Sistema.log"},
                 {"../../etc/passwd", "____etc_passwd.log"}, {"a/b\\c", "a_b_c.log"}, {"..", "_.log"}};
    for (const auto& c : casos) {
        const QString caminho = TLog::Caminho(c.modulo);
        EXPECT_EQ(QFileInfo(caminho).fileName(), c.arquivo) << c.modulo;
        EXPECT_EQ(QFileInfo(caminho).absolutePath(), QDir(dir.path() + "/logs/2025-03-07").absolutePath()) << c.modulo;
    }
}

TEST_F(LogFixture, FileIsSetAsideAboveFiveMiB)
{
    const QString caminho = TLog::Caminho("Compras");
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts the file exactly at the limit. The "x" line is still appended, which takes the
        // file over it, and the "y" line then finds it too large and starts a new one.
        f.resize(TLog::TAMANHO_MAX);
    }
    TLog::Info("Compras", "x");
    EXPECT_FALSE(QFile::exists(QFileInfo(caminho).absolutePath() + "/Compras_142307.log")); // exactly 5 MiB stays
    TLog::Info("Compras", "y");
    EXPECT_TRUE(QFile::exists(QFileInfo(caminho).absolutePath() + "/Compras_142307.log"));
    EXPECT_TRUE(ler(caminho).endsWith("| y\r\n"));
    EXPECT_LT(QFileInfo(caminho).size(), 200);
}

TEST_F(LogFixture, TimedStepsAndSession)
{
    const QDateTime inicio = TLog::Inicio("NFe", "envio");
    // The clock goes from 14:23:07.412 to 14:23:08.946, the 1534 ms expected below, and stays on
    // the same day, so the same file is read.
    agora = agora.addMSecs(1534);
    TLog::Fim("NFe", "envio", "12 notas", inicio);
    TLog::Fim("NFe", "envio", "  ", inicio);
    const QString texto = ler(dir.path() + "/logs/2025-03-07/NFe.log");
    EXPECT_TRUE(texto.contains("[PASSO] u=0 e=0 | envio (inicio)\r\n"));
    EXPECT_TRUE(texto.contains("| envio (fim) | 1534 ms | 12 notas\r\n"));
    EXPECT_TRUE(texto.contains("| envio (fim) | 1534 ms\r\n"));
    EXPECT_TRUE(GravaLog("Tela", "deu errado"));
}

TEST_F(LogFixture, HousekeepingMovesOldFilesAndDeletesOldFolders)
{
    const QString raiz = dir.path() + "/logs";
    QDir().mkpath(raiz);
    auto criar = [&](const QString& rel) {
        QDir().mkpath(QFileInfo(raiz + "/" + rel).absolutePath());
        QFile f(raiz + "/" + rel);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    };
    criar("Compras_20240105.log");
    criar("20240105_Compras.log");
    // Seven digits are not a date, so this file stays where it is, as does the one with its date
    // in front.
    criar("Compras_2024010.log");
    criar("NFe_20240105_2.log");
    criar("2025-01-06/a.log"); // 60 days before 2025-03-07: kept
    criar("2025-01-05/a.log"); // 61 days: deleted
    criar("2024-13-01/a.log");
    criar("backup/a.log");
    TLog::Arrumar(0);
    EXPECT_TRUE(QFile::exists(raiz + "/2024-01-05/Compras.log"));
    EXPECT_TRUE(QFile::exists(raiz + "/2024-01-05/NFe_2.log"));
    EXPECT_TRUE(QFile::exists(raiz + "/20240105_Compras.log"));
    EXPECT_TRUE(QFile::exists(raiz + "/Compras_2024010.log"));
    EXPECT_TRUE(QDir(raiz + "/2025-01-05").exists()); // 0 deletes nothing
    // Compras.log already exists in the target folder by now, so the second move must pick another
    // name: the clock's 14:23:07.412 becomes the suffix 142307412.
    criar("Compras_20240105.log");
    TLog::Arrumar(0);
    EXPECT_TRUE(QFile::exists(raiz + "/2024-01-05/Compras_142307412.log"));
    TLog::Arrumar(60);
    EXPECT_TRUE(QDir(raiz + "/2025-01-06").exists());
    EXPECT_FALSE(QDir(raiz + "/2025-01-05").exists());
    // Month 13 makes the name no date, so age does not apply and the folder is kept, like
    // "backup".
    EXPECT_TRUE(QDir(raiz + "/2024-13-01").exists());
    EXPECT_TRUE(QDir(raiz + "/backup").exists());
}

TEST(LogSemRaiz, NeverThrowsOnUnwritableFolder)
{
    // Directories cannot be created under /proc, so both calls meet a failing file system.
    TLog::DefinirRaiz("/proc/nao-pode/logs");
    EXPECT_NO_THROW(TLog::Erro("X", "y"));
    EXPECT_NO_THROW(TLog::Arrumar(10));
    TLog::DefinirRaiz(QString());
}
