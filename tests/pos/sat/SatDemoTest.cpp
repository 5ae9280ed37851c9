// The demonstration shop turned into a SAT shop (TIPO_APLICATIVO "S", the fake device at its
// absolute path): the cashier logs in to the point of sale, opens the register, sells an item and
// pays it in cash with F7, F10 and F4, all by keys; the CF-e is stored and its receipt printed.
#include "common/dados/Dados.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"
#include "tests/support/sat/DispositivoFalso.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

// One database file passes through three hands in turn: dbtool creates it, a short connection here
// configures it, and the tarnelo program sells on it. The checks then read that database, the
// program's log, the device's journal and the bytes the printer received.
TEST(SatDemonstracao, CaixaEmiteCFePeloTarnelo)
{
    QTemporaryDir pasta;
    const QString demo = pasta.filePath(QStringLiteral("demo"));
    const QString banco = demo + QStringLiteral("/demo.fdb");
    QDir().mkpath(demo);
    // Both programs get these same paths, so tarnelo works with what dbtool left under the demo
    // folder.
    QStringList ambiente{"FISC_COFRE=" + demo + "/cofre", "FISC_SERVICOS_PASTA=" + demo};
    {
        testsupport::ProgramaIsolado dbtool(QStringLiteral("dbtool"), banco);
        // The cashier password set here must equal the "texto:caixa1" typed at login below. The
        // list is copied, so the passwords do not reach tarnelo's environment.
        dbtool.ambiente = QStringList(ambiente) << "FISC_DEMO_SENHA=senha1"
                                   << "FISC_DEMO_SENHA_CAIXA=caixa1";
        QString saida;
        ASSERT_EQ(dbtool.Rodar({"demo", banco}, &saida), 0) << saida.toStdString();
    }
    // Device and printer are declared outside the blocks because they must outlive tarnelo's run
    // and are still read at the end.
    sattest::DispositivoFalso disp;
    testsupport::ImpressoraTcp impressora;
    impressora.statusNormal();
    {
        auto d = testsupport::ConectarBanco(banco);
        ASSERT_TRUE(d);
        d->Executa("UPDATE CONFIG SET CNPJ = '16.716.114/0001-72'");
        // The version is written with a comma, which ConfiguraSAT reads as 0.08, and the
        // activation code is stored in clear, a form it also accepts.
        d->Executa("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'S', CFE_VERSAO = '0,08', CODIGO_ATIVACAO = ?, "
                   "CODIGO_VINCULACAO = ?",
                   {satfalso::CodigoPadrao(), satfalso::SignACPadrao()});
        // Without a WHERE, every terminal row gets the fake device and printer, whichever one the
        // program opens. TIPOIMPRESSORA 2 selects the ESC/POS receipt, sent to PORTA.
        d->Executa("UPDATE VENDAS_TERMINAIS SET TIPO_SAT_DLL = 'satDinamico_cdecl', CAMINHO_SAT_DLL = ?, "
                   "TIPOIMPRESSORA = '2', PORTA = ?",
                   {sattest::bibliotecaFalsa(), impressora.endereco()});
        // Another process sees these rows only once they are committed.
        d->Commit();
    }

    const QStringList teclas{"janela:frmAcesso", "texto:CAIXA", "Enter", "texto:caixa1", "Enter", "janela:FrmTarnelo",
                             "espera:500", "F2", "janela:frmAbreCaixa", "espera:300", "Enter", "texto:100,00", "F10",
                             "janela:FrmTarnelo", "espera:800", "texto:7891234500014", "Enter", "Enter", "Enter",
                             "espera:600", "F7", "janela:frmFechaVenda", "espera:800", "texto:100", "Enter",
                             "espera:300", "F10", "janela:frmFechaVenda", "espera:800", "F4", "espera:2500",
                             "janela:FrmTarnelo", "espera:800", "sair"};
    const QString arquivo = pasta.filePath(QStringLiteral("teclas.txt"));
    {
        // Leaving the block closes the file, which flushes the keys to disk before tarnelo reads
        // them.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(teclas.join('\n').toUtf8());
    }
    testsupport::ProgramaIsolado tarnelo(QStringLiteral("tarnelo"), banco);
    tarnelo.sairAposMs = 120000;
    tarnelo.ambiente = QStringList(ambiente) << "FISC_TECLAS=" + arquivo << "FISC_CAPTURA=" + pasta.filePath("tarnelo.png");
    QString saida;
    EXPECT_EQ(tarnelo.Rodar({}, &saida), 0) << saida.toStdString();
    const QString logs = tarnelo.Logs();
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    EXPECT_FALSE(logs.contains(QString::fromUtf8("Emissão de CF-e não disponível"))) << logs.toStdString();
    EXPECT_FALSE(logs.contains(QStringLiteral("Erro ao transmitir venda"))) << logs.toStdString();

    auto d = testsupport::ConectarBanco(banco);
    ASSERT_TRUE(d);
    // No sale number is given: the first joined row is taken as this sale's, so the demo data must
    // bring no receipt of its own.
    QSqlQuery q = d->Executa("SELECT N.SITUACAO, N.CHAVE, N.MODELO, V.SITUACAO FROM NFCE_MASTER N "
                             "JOIN VENDAS_MASTER V ON V.CODIGO = N.FK_VENDA");
    ASSERT_TRUE(q.next()) << logs.toStdString();
    EXPECT_EQ(q.value(0).toString().trimmed(), "T");
    EXPECT_EQ(q.value(1).toString().trimmed().size(), 44);
    // 59 is the fiscal document model of the CF-e SAT; an NFC-e would be 65.
    EXPECT_EQ(q.value(2).toString().trimmed(), "59");
    EXPECT_EQ(q.value(3).toString().trimmed(), "F");
    EXPECT_EQ(disp.diario().filter(QStringLiteral("EnviarDadosVenda")).size(), 1);
    EXPECT_TRUE(impressora.capturado().contains("EXTRATO No."));
    // QFile::copy does not overwrite, so a capture already at the target path stays as it was.
    if (qEnvironmentVariableIsSet("FISC_SAT_CAPTURA")) QFile::copy(pasta.filePath("tarnelo.png"), qEnvironmentVariable("FISC_SAT_CAPTURA"));
}
