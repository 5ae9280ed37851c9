// The point of sale as a shop meets it on its first day: `dbtool demo`, then tarnelo without a
// display driven by keys (FISC_TECLAS): the cashier logs in, F2 opens "Abertura do Caixa" and F10
// there opens CAIXA 01 with a float; F10 on the sale screen opens the supply, F9 the withdrawal
// (the supervisor's password typed into its dialog); both slips reach the receipt printer.
#include "common/dados/Dados.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs two programs against one temporary database: dbtool fills it, then tarnelo works through a
// key script. Between the two runs the terminals are pointed at a printer that listens inside the
// test, and the script is written to disk. Once tarnelo has ended, the test connects again and
// follows the three money movements through the register's account, the general cash, the audit
// and the printed slips. The order matters, because each stage reads what the one before it
// committed or closed.
TEST(ProgramaTurno, DemoShopOpensTheRegisterSuppliesAndWithdrawsByKeys)
{
    // Holds the database, the key script and the screenshot, and deletes them all when the test
    // ends.
    QTemporaryDir pasta;
    const QString banco = QDir(pasta.path()).filePath(QStringLiteral("demo/demo.fdb"));
    // QTemporaryDir creates just its own folder, so the "demo" level has to be made before dbtool
    // can write there.
    QDir().mkpath(QFileInfo(banco).absolutePath());
    {
        testsupport::ProgramaIsolado dbtool("dbtool", banco);
        // The key script types these same two values: caixa1 at the cashier's login and senha1 in
        // the supervisor's dialog.
        dbtool.ambiente << "FISC_DEMO_SENHA=senha1"
                        << "FISC_DEMO_SENHA_CAIXA=caixa1";
        QString saida;
        ASSERT_EQ(dbtool.Rodar({"demo", banco}, &saida), 0) << saida.toStdString();
    }
    // Declared at test level so that it outlives tarnelo's run and its captured bytes can still be
    // read at the end.
    testsupport::ImpressoraTcp impressora;
    {
        auto d = testsupport::ConectarBanco(banco);
        ASSERT_TRUE(d);
        // There is no WHERE, so whichever terminal tarnelo uses prints here. The commit makes the
        // change visible to tarnelo's own connection, and the block closes this one before tarnelo
        // starts.
        d->Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET PORTA = ?"), {impressora.endereco()});
        d->Commit();
    }
    const QString teclas = QDir(pasta.path()).filePath(QStringLiteral("teclas.txt"));
    {
        // The block ends before tarnelo runs, which closes the file and flushes the script to
        // disk.
        QFile f(teclas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringList{
            "janela:frmAcesso", "texto:CAIXA", "Enter", "texto:caixa1", "Enter", "janela:FrmTarnelo", "espera:300",
            // F2: the opening, CAIXA 01 preselected, float 100,00, F10
            "F2", "janela:frmAbreCaixa", "espera:200", "Enter", "texto:100,00", "F10", "janela:FrmTarnelo",
            "espera:500",
            // F10: a supply of 25,00 under the chart entry typed
            "F10", "janela:FrmSuprimento_Sangria", "espera:200", "Enter", "texto:25,00", "Enter", "texto:SUPRIMENTO",
            "F10", "janela:FrmTarnelo", "espera:500",
            // F9: a withdrawal of 60,00, approved by the supervisor
            "F9", "janela:FrmSuprimento_Sangria", "espera:200", "texto:TROCO PARA O COFRE", "Enter", "texto:60,00",
            "Enter", "texto:SANGRIA", "F10", "janela:FrmSupervisor", "espera:200", "texto:S", "Enter", "texto:senha1",
            "Enter", "Enter", "janela:FrmTarnelo", "espera:500", "sair"}
                    .join(QLatin1Char('\n'))
                    .toUtf8());
    }
    const QString captura = QDir(pasta.path()).filePath(QStringLiteral("tela.png"));
    testsupport::ProgramaIsolado tarnelo("tarnelo", banco);
    tarnelo.sairAposMs = 60000;
    tarnelo.ambiente << "FISC_TECLAS=" + teclas << "FISC_CAPTURA=" + captura;
    EXPECT_EQ(tarnelo.Rodar(), 0);
    const QString logs = tarnelo.Logs();
    // The exit code does not tell whether the script got to its last step, so the log is checked
    // as well.
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    EXPECT_TRUE(logs.contains("caixa aberto | conta 2")) << logs.toStdString();

    auto d = testsupport::ConectarBanco(banco);
    ASSERT_TRUE(d);
    const int caixa = d->Valor(QStringLiteral("SELECT CODIGO FROM USUARIOS WHERE LOGIN = 'CAIXA'")).toInt();
    QSqlQuery c = d->Executa(QStringLiteral("SELECT SITUACAO, ID_USUARIO, LOTE FROM CONTAS WHERE CODIGO = 2"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toString().trimmed(), "A");
    EXPECT_EQ(c.value(1).toInt(), caixa);
    // The batch number links the open account to its movements and is the filter of the next
    // query.
    const int lote = c.value(2).toInt();
    EXPECT_GT(lote, 0);
    QStringList movimentos;
    QSqlQuery m = d->Executa(
        QStringLiteral("SELECT HISTORICO, ENTRADA, SAIDA FROM CONTAS_MOVIMENTO WHERE LOTE = ? ORDER BY CODIGO"),
        {lote});
    while (m.next())
        movimentos << m.value(0).toString().trimmed() + "|" + Currency::fromVariant(m.value(1)).toString(2) + "|" +
                          Currency::fromVariant(m.value(2)).toString(2);
    // Opening and supply come in and the withdrawal goes out, which leaves 100 + 25 - 60 = 65 in
    // the register.
    EXPECT_EQ(movimentos, (QStringList{"ABERTURA DE CAIXA|100.00|0.00", "SUPRIMENTO DE CAIXA|25.00|0.00",
                                       "TROCO PARA O COFRE|0.00|60.00"}));
    QStringList geral;
    // Account 1 is the other side of each movement: the 100 and the 25 leave it and the 60 comes
    // back. DOC is cut to four characters so that the comparison rests on its prefix.
    QSqlQuery x = d->Executa(QStringLiteral("SELECT DOC, ENTRADA, SAIDA FROM CAIXA WHERE FKCONTA = 1 ORDER BY CODIGO"));
    while (x.next())
        geral << x.value(0).toString().trimmed().left(4) + "|" + Currency::fromVariant(x.value(1)).toString(2) + "|" +
                     Currency::fromVariant(x.value(2)).toString(2);
    EXPECT_EQ(geral, (QStringList{"ABRE|0.00|100.00", "SUP.|0.00|25.00", "RET.|60.00|0.00"}));
    // The approver has a column of his own, since the withdrawal ran under the cashier's login.
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT ID_SUPERVISOR FROM AUDITORIA_TARNELO WHERE EVENTO = 'SANGRIA'")).toInt(),
              1);

    const QByteArray impresso = impressora.capturado();
    EXPECT_TRUE(impresso.contains("SUPRIMENTO DE DINHEIRO NO CAIXA")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("Ref.....:TROCO PARA O COFRE")) << impresso.toStdString();
    // QImage is null for a missing or undecodable file, so this proves that a readable screenshot
    // was written.
    EXPECT_FALSE(QImage(captura).isNull());
}

} // namespace
