/*
 * Runs the back office as a separate process on a copy of the model database filled with the
 * demonstration shop, and drives it with a script of keys and clicks. The script is a text file
 * whose path reaches the program through an environment variable. Once the process has ended, the
 * test judges it by its exit code and by the lines it left in its logs.
 */
#include "common/dados/Dados.h"
#include "shell/Demonstracao.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The back office itself on the demonstration shop, driven by a key replay: "Produtos" twice (one
// tab, the second time the same screen), then "Grupo", "Unidades" and "Marcas", each its own window.
TEST(ProgramaProdutos, MenuAbreAListaUmaVezEOsRegistros)
{
    QTemporaryDir pasta;
    const QString banco = testsupport::CopiaDoModelo(pasta.path());
    {
        // This inner block destroys the connection before the program is started on the same
        // database file.
        TDados d(nullptr, testsupport::binDir());
        ConfigBanco cfg;
        cfg.usuario = QStringLiteral("SYSDBA");
        cfg.senha = QStringLiteral("x");
        cfg.caminho = banco;
        QString erro;
        ASSERT_TRUE(d.Conectar(cfg, &erro)) << erro.toStdString();
        PreencherDemonstracao(d, QStringLiteral("senha1"));
    }
    // The script signs in, then pauses 300 ms after each click on the product list. The three
    // record windows are instead waited for by name and closed with Esc before the next menu
    // click.
    const QStringList linhas{"janela:frmAcesso",
                             "Enter",
                             "texto:senha1",
                             "Enter",
                             "espera:800",
                             "clique:MnProdutos",
                             "espera:300",
                             "clique:MnProdutos",
                             "espera:300",
                             "clique:MnGrupo",
                             "janela:frmGrupo",
                             "Esc",
                             "clique:MnUnidades",
                             "janela:frmUnidade",
                             "Esc",
                             "clique:MnMarca",
                             "janela:frmMarca",
                             "Esc",
                             "sair"};
    const QString teclas = QDir(pasta.path()).filePath(QStringLiteral("teclas.txt"));
    QFile f(teclas);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(linhas.join(QLatin1Char('\n')).toUtf8());
    f.close();
    testsupport::ProgramaIsolado p(QStringLiteral("zorovezida"), banco);
    p.sairAposMs = 60000;
    p.ambiente << QStringLiteral("FISC_TECLAS=") + teclas;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    // Counting two lines proves that both clicks reached the menu; a plain search would pass with
    // one.
    EXPECT_EQ(logs.count("| menu | MnProdutos"), 2);
    for (const char* item : {"MnGrupo", "MnUnidades", "MnMarca"})
        EXPECT_TRUE(logs.contains(QStringLiteral("| menu | ") + QString::fromLatin1(item))) << item;
    EXPECT_FALSE(logs.contains("tela nao disponivel")) << logs.toStdString();
}

} // namespace
