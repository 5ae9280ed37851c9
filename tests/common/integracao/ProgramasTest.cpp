/*
 * Checks how TProgramas runs child programs, reports their failures and filters the addresses it
 * opens. The process tests need the system's touch and false on the PATH, and address opening goes
 * to a recording opener.
 */
#include "common/integracao/Programas.h"
#include "tests/support/AbridorRegistra.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProgramasTest, ArgumentoComEspacosEAspasChegaInteiro)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString touch = QStandardPaths::findExecutable("touch");
    ASSERT_FALSE(touch.isEmpty());
    // Quotes, $HOME, ; and && would be altered or acted on by a shell. Splitting at the first
    // space would leave a file called nota instead.
    const QString nome = QStringLiteral("nota \"fiscal\" 'de teste' $HOME; && x.txt");
    const QString arquivo = QDir(dir.path()).filePath(nome);
    EXPECT_EQ(TProgramas::ExecuteAndWaitEx(touch, {arquivo}), 0);
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{nome});
}

TEST(ProgramasTest, ProgramaInexistenteLevantaErro)
{
    // Waiting for a program that cannot start throws, whereas Iniciar reports it by returning
    // false.
    EXPECT_THROW(TProgramas::ExecuteAndWaitEx("/caminho/que/nao/existe/buscaweb", {}), EProcesso);
    EXPECT_FALSE(TProgramas::Iniciar("", {}));
}

TEST(ProgramasTest, CodigoDeSaidaDoPrograma)
{
    const QString falso = QStandardPaths::findExecutable("false");
    ASSERT_FALSE(falso.isEmpty());
    // A non-zero exit is returned to the caller, not thrown.
    EXPECT_NE(TProgramas::ExecuteAndWaitEx(falso), 0);
}

TEST(ProgramasTest, SoAbreEnderecosHttpEHttps)
{
    QList<QUrl> abertos;
    auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
    struct Caso
    {
        const char* url;
        bool abre;
    };
    // Outer spaces and an upper-case scheme are accepted, but https without a host is refused.
    const Caso casos[] = {
        {"https://web.whatsapp.com/send?phone=5511987654321&text=Ol%C3%A1", true},
        {"http://127.0.0.1:8080/catalogo.html", true},
        {"  HTTPS://exemplo.com.br/  ", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"/usr/bin/xterm", false},
        {"https:///sem-host", false},
        {"ftp://exemplo.com.br/x", false},
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(TProgramas::AbrirUrl(c.url), c.abre) << c.url;
    // Three rows expect true, so no refused address reached the opener.
    EXPECT_EQ(abertos.size(), 3);
}

TEST(ProgramasTest, CaminhoDoComparador)
{
    // The folder's trailing slash must not be doubled in the joined path.
    EXPECT_TRUE(TProgramas::CaminhoComparador("/opt/fisc/").endsWith("/opt/fisc/comparaweb/buscaweb") ||
                TProgramas::CaminhoComparador("/opt/fisc/").endsWith("buscaweb.exe"));
}

} // namespace
