/*
 * Runs the `quarvel` program against a copy of the template database, without anyone at the
 * keyboard. A test prepares and commits the data, writes a key script whose path goes into the
 * program's environment, and calls Rodar, which returns the exit code. The outcome is then read
 * from outside: through the logs, a new database connection, the bytes that reached a simulated
 * receipt printer, and a screen capture.
 */
#include "shell/Demonstracao.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"
#include "tests/support/db/ServidorTeste.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using testsupport::ProgramaIsolado;

namespace {

// Opens a connection of the test's own, separate from the program's. A failure becomes an
// exception carrying the database's message, so callers never receive a null or unconnected
// object.
std::unique_ptr<TDados> Conectar(const QString& arquivo)
{
    auto d = std::make_unique<TDados>(nullptr, testsupport::binDir());
    const ConfigBanco cfg = testsupport::ConfigDoTeste(arquivo);
    QString erro;
    if (!d->Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
    return d;
}

// The demonstration database with this computer's receipt printer on `porta`.
QString BancoDemo(const QString& pasta, const QString& porta)
{
    const QString banco = testsupport::CopiaDoModelo(pasta);
    auto d = Conectar(banco);
    // The password set here is the one the login test types.
    PreencherDemonstracao(*d, QStringLiteral("senha1"));
    d->Executa(
        QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '2', MODELO = 'EPSON', PORTA = ?, COLUNAS = 48, "
                       "LINHAS_ENTRE_CUPOM = 3, ESPACO_ENTRE_LINHAS = '0' WHERE NOME = ?"),
        {porta, TDados::Getcomputer()});
    // The program connects on its own and would not see the printer settings without this commit.
    d->Commit();
    return banco;
}

// Writes the key script, one step per line, and returns its path. The file is closed when the
// function returns, so its content is on disk before the program starts.
QString Teclas(const QString& pasta, const QString& nome, const QStringList& linhas)
{
    const QString arquivo = QDir(pasta).filePath(nome);
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(linhas.join(QLatin1Char('\n')).toUtf8());
    return arquivo;
}

// Steps that record one order from the main window: F2 opens the entry form, each item takes F7,
// the barcode, Enter and F12, and a last F2 finishes the order. The same barcode is used
// throughout, and each pass adds another item instead of raising a quantity.
QStringList PedidoPorTeclas(int itens)
{
    QStringList t{"janela:FrmPrincipalQuarvel", "espera:200", "F2", "janela:FrmCadQuarvel", "espera:200"};
    for (int i = 0; i < itens; ++i)
        t << "F7"
          << "7891234567895"
          << "Enter"
          << "F12";
    t << "F2"
      << "espera:300";
    return t;
}

} // namespace

// The pre-sale terminal on the demonstration database, without an INI and without a login
// (the demo company keeps LOGIN_OPERADOR_PRE_VENDA "N"): a new order of three items, finished
// and printed on the receipt printer, then the list.
TEST(QuarvelPrograma, PedidoPorTeclasImprimeNoCupomEAbreALista)
{
    testsupport::ImpressoraTcp impressora;
    QTemporaryDir pasta;
    const QString banco = BancoDemo(pasta.path(), impressora.endereco());
    QStringList t = PedidoPorTeclas(3);
    t << "Esc"
      << "janela:FrmPrincipalQuarvel"
      << "F3"
      << "janela:FrmListaQuarvel"
      << "espera:300"
      << "sair";
    const QString teclas = Teclas(pasta.path(), "teclas.txt", t);
    const QString captura = QDir(pasta.path()).filePath(QStringLiteral("lista.png"));
    ProgramaIsolado p("quarvel", banco);
    p.sairAposMs = 15000;
    p.ambiente << "FISC_TECLAS=" + teclas << "FISC_CAPTURA=" + captura;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    // Shows that the run ended at the script's last step, which the exit code does not tell.
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    // Running without an INI must not create one either.
    EXPECT_FALSE(QFile::exists(p.pasta.filePath("ConfigQuarvel.ini")));

    auto d = Conectar(banco);
    ASSERT_EQ(d->Valor(QStringLiteral("SELECT COUNT(*) FROM PRE_VENDA_MASTER WHERE SITUACAO = 'F'")).toInt(), 1)
        << logs.toStdString();
    const int pedido = d->Valor(QStringLiteral("SELECT CODIGO FROM PRE_VENDA_MASTER WHERE SITUACAO = 'F'")).toInt();
    // Converted to whole cents inside the query, so an integer can be compared: 3000 is 30.00, or
    // 10.00 for each of the three items.
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT CAST(SUBTOTAL * 100 AS INTEGER) FROM PRE_VENDA_MASTER WHERE CODIGO = ?"),
                       {pedido})
                  .toInt(),
              3000);
    EXPECT_GT(
        d->Valor(QStringLiteral("SELECT COALESCE(FK_VENDEDOR, 0) FROM PRE_VENDA_MASTER WHERE CODIGO = ?"), {pedido})
            .toInt(),
        0);
    QSqlQuery q = d->Executa(
        QStringLiteral("SELECT ITEM, SITUACAO FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ? ORDER BY ITEM"), {pedido});
    QStringList itens;
    while (q.next()) itens << q.value(0).toString() + q.value(1).toString().trimmed();
    // Position and state joined: three separate items numbered without gaps, all finished along
    // with the header.
    EXPECT_EQ(itens, (QStringList{"1F", "2F", "3F"}));

    const QByteArray bytes = impressora.capturado(2000);
    // The searched text stops short of the accented letter, whose byte depends on the encoding
    // sent to the printer.
    EXPECT_TRUE(bytes.contains("DETALHES DA PR")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QByteArray::number(pedido)));
    EXPECT_TRUE(bytes.contains("Total:"));
    // GS V is the ESC/POS paper cut, so a single one means that one receipt was printed, once.
    EXPECT_EQ(bytes.count(QByteArray("\x1dV")), 1);
    EXPECT_FALSE(QImage(captura).isNull());
}

// Two terminals (two runtime folders) recording at once on one database.
TEST(QuarvelPrograma, DoisTerminaisGravamAoMesmoTempo)
{
    testsupport::ImpressoraTcp impressora;
    QTemporaryDir pasta;
    const QString banco = BancoDemo(pasta.path(), impressora.endereco());
    ProgramaIsolado a("quarvel", banco), b("quarvel", banco);
    for (ProgramaIsolado* p : {&a, &b}) {
        QStringList t = PedidoPorTeclas(2);
        t << "sair";
        p->sairAposMs = 60000;
        // Each copy reads a script in its own folder, so the two runs share nothing but the
        // database and the printer.
        p->ambiente << "FISC_TECLAS=" + Teclas(p->pasta.path(), "teclas.txt", t);
    }
    // Starts at -1 so that a run that never delivered a result cannot pass for exit code 0.
    int ra = -1, rb = -1;
    // Rodar blocks until its program ends, so each copy needs its own thread for the two to
    // overlap. Both are joined before the results, the logs or the database are read.
    std::thread ta([&] { ra = a.Rodar(); });
    std::thread tb([&] { rb = b.Rodar(); });
    ta.join();
    tb.join();
    EXPECT_EQ(ra, 0) << a.Logs().toStdString();
    EXPECT_EQ(rb, 0) << b.Logs().toStdString();
    auto d = Conectar(banco);
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT COUNT(*) FROM PRE_VENDA_MASTER WHERE SITUACAO = 'F'")).toInt(), 2);
    // Two orders of two items each. The join counts finished items under finished headers, so an
    // item lost or left open by the other terminal's work would lower the 4.
    EXPECT_EQ(
        d->Valor(QStringLiteral(
                     "SELECT COUNT(*) FROM PRE_VENDA_DETALHE D JOIN PRE_VENDA_MASTER M ON M.CODIGO = D.FK_QUARVEL "
                     "WHERE M.SITUACAO = 'F' AND D.SITUACAO = 'F'"))
            .toInt(),
        4);
}

// One running copy per executable file name: a copy of the program under another name runs
// beside the first, a second copy of that name is refused.
TEST(QuarvelPrograma, UmaCopiaPorNomeDoExecutavel)
{
    QTemporaryDir pasta;
    const QString banco = testsupport::CopiaDoModelo(pasta.path());
    ProgramaIsolado p("quarvel", banco);
    const QString outro = p.pasta.filePath("quarvel_balcao");
    ASSERT_TRUE(QFile::copy(p.exe, outro));
    QFile::setPermissions(outro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The file beside the executable is copied under the new name too, since it is named after it.
    QFile::copy(p.exe + ".versao", outro + ".versao");
    p.exe = outro;
    const QString usuario = qEnvironmentVariable("USER");
    // Holding this lock stands in for a running copy of the original. The renamed program must
    // still run and exit with 0, because its own lock carries a different name.
    QLockFile doOriginal(p.pasta.filePath("Mutex_quarvel_" + usuario + ".lock"));
    ASSERT_TRUE(doOriginal.tryLock(0));
    EXPECT_EQ(p.Rodar(), 0) << p.Logs().toStdString();
    // Now the lock of the renamed program is taken as well, and the same executable must refuse to
    // start. Both locks last until the test returns.
    QLockFile mesmoNome(p.pasta.filePath("Mutex_quarvel_balcao_" + usuario + ".lock"));
    ASSERT_TRUE(mesmoNome.tryLock(0));
    EXPECT_EQ(p.Rodar(), SaidaJaEmExecucao);
}

// With LOGIN_OPERADOR_PRE_VENDA "S" the login (pre-sale mode) comes after the main window shows;
// the order is recorded by the signed-in user.
TEST(QuarvelPrograma, LoginDepoisDaJanelaPrincipal)
{
    testsupport::ImpressoraTcp impressora;
    QTemporaryDir pasta;
    const QString banco = BancoDemo(pasta.path(), impressora.endereco());
    {
        // The inner block commits and closes this connection before the program opens the
        // database.
        auto d = Conectar(banco);
        d->Executa(QStringLiteral("UPDATE EMPRESA SET LOGIN_OPERADOR_PRE_VENDA = 'S'"));
        d->Commit();
    }
    // The login window comes up over the main window, so its steps must precede those of
    // PedidoPorTeclas, which begin by looking for the main window.
    QStringList t{"janela:frmAcesso", "Enter", "texto:senha1", "Enter"};
    t << PedidoPorTeclas(1) << "sair";
    ProgramaIsolado p("quarvel", banco);
    p.sairAposMs = 30000;
    p.ambiente << "FISC_TECLAS=" + Teclas(pasta.path(), "teclas.txt", t);
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    EXPECT_TRUE(logs.contains("tag 2")) << logs.toStdString();
    auto d = Conectar(banco);
    // The condition on FK_USUARIO ties the finished order to the user who signed in.
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT COUNT(*) FROM PRE_VENDA_MASTER WHERE SITUACAO = 'F' AND FK_USUARIO = 1"))
                  .toInt(),
              1)
        << logs.toStdString();
}
