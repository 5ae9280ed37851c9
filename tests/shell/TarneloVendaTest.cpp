/*
 * Drives the tarnelo program with scripted keys, then checks the rows it left in the database.
 * Each test copies the model database into a temporary folder, prepares it over a short-lived
 * connection, writes the key script, runs the program and connects again to read the outcome. The
 * database file carries the state from one stage to the next, so the preparation has to be
 * committed before the run.
 */
#include "shell/Demonstracao.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"
#include "tests/support/db/ServidorTeste.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ProgramaIsolado;

namespace {
// Throws with the connection's error text, since the ASSERT macros work only in functions
// returning void.
std::unique_ptr<TDados> ConectarDemo(const QString& arquivo)
{
    auto d = std::make_unique<TDados>(nullptr, testsupport::binDir());
    const ConfigBanco cfg = testsupport::ConfigDoTeste(arquivo);
    QString erro;
    if (!d->Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
    return d;
}
} // namespace

// The point of sale on the demonstration database with the supervisor's register open: login,
// then three units of the demo product rung up by keys.
TEST(TarneloVenda, LoginERegistroDeUmItemPorTeclas)
{
    QTemporaryDir pasta;
    const QString banco = testsupport::CopiaDoModelo(pasta.path());
    {
        // The block ends this connection before the program opens the same file.
        auto d = ConectarDemo(banco);
        PreencherDemonstracao(*d, QStringLiteral("senha1"));
        // Register 1 is opened for user 1 with today's date directly by SQL, so the script can go
        // from login straight to selling.
        d->Executa(
            QStringLiteral(
                "UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 1, LOTE = 1, DATA_ABERTURA = ? WHERE CODIGO = 1"),
            {QDate::currentDate()});
        d->Commit();
    }
    const QString teclas = QDir(pasta.path()).filePath(QStringLiteral("teclas.txt"));
    {
        // Leaving the block closes the file, which flushes the script to disk before the program
        // needs it.
        QFile f(teclas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text before the asterisk is the quantity and the rest the barcode, so this one entry
        // must yield 3 units.
        f.write(QStringList{"janela:frmAcesso", "Enter", "texto:senha1", "Enter", "janela:FrmTarnelo", "espera:300",
                            "texto:3*7891234567895", "Enter", "Enter", "Enter", "espera:300", "sair"}
                    .join(QLatin1Char('\n'))
                    .toUtf8());
    }
    const QString captura = QDir(pasta.path()).filePath(QStringLiteral("venda.png"));
    ProgramaIsolado p("tarnelo", banco);
    p.sairAposMs = 60000;
    p.ambiente << "FISC_TECLAS=" + teclas << "FISC_CAPTURA=" + captura;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("criado | tarnelo | FrmTarnelo")) << logs.toStdString();
    // An exit code of 0 does not show that the script reached its end; this log line does.
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();

    auto d = ConectarDemo(banco);
    // MAX over no rows is NULL, which toInt turns into 0, so the assertion below stops the test
    // when no sale was made.
    const int venda =
        d->Valor(QStringLiteral("SELECT MAX(CODIGO) FROM VENDAS_MASTER WHERE SITUACAO = 'X' AND FK_CAIXA = 1")).toInt();
    ASSERT_GT(venda, 0);
    // Three units must make one row with quantity 3, not three rows.
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {venda}).toInt(), 1);
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT CAST(QTD AS INTEGER) FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {venda}).toInt(),
        3);
    // The total is compared in cents as an integer: 3 units at 10.00 give 30.00, hence 3000.
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT CAST(TOTAL * 100 AS INTEGER) FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda})
            .toInt(),
        3000);
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT CAST(QTD_ATUAL AS INTEGER) FROM PRODUTO WHERE CODBARRA = '7891234567895'"))
            .toInt(),
        97);
    // QImage is null when the capture is missing or cannot be decoded.
    const QImage imagem(captura);
    EXPECT_FALSE(imagem.isNull());
}

// A finished pre-sale brought into the open sale by keys: F5 opens the import menu, F5 there the
// pre-sales page (each a modal window the keys go on into), F6 imports the listed pre-sale.
TEST(TarneloVenda, PreVendaImportadaComF5F5)
{
    QTemporaryDir pasta;
    const QString banco = testsupport::CopiaDoModelo(pasta.path());
    {
        auto d = ConectarDemo(banco);
        PreencherDemonstracao(*d, QStringLiteral("senha1"));
        d->Executa(
            QStringLiteral(
                "UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 1, LOTE = 1, DATA_ABERTURA = ? WHERE CODIGO = 1"),
            {QDate::currentDate()});
        // The header's total of 20 is fixed, while the item below takes its price from the
        // product; they agree for 2 units at 10.00.
        d->Executa(
            QStringLiteral("INSERT INTO PRE_VENDA_MASTER (CODIGO, FKEMPRESA, FK_USUARIO, ID_CLIENTE, FK_VENDEDOR, "
                           "DATA_EMISSAO, SUBTOTAL, DESCONTO, TOTAL, PERCENTUAL, SITUACAO) VALUES (77, 1, 1, "
                           "(SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = 1), 1, ?, 20, 0, 20, "
                           "0, 'F')"),
            {QDate::currentDate()});
        // Should the barcode match no product, this inserts nothing and the quantity check at the
        // end fails.
        d->Executa(QStringLiteral(
            "INSERT INTO PRE_VENDA_DETALHE (FK_QUARVEL, ITEM, ID_PRODUTO, PRODUTO, UNIDADE, QTD, PRECO, VALOR_ITEM, "
            "VDESCONTO, PVDESCONTO, TOTAL, SUBTOTAL, SITUACAO) SELECT 77, 1, CODIGO, DESCRICAO, UNIDADE, 2, PR_VENDA, "
            "2 * PR_VENDA, 0, 0, 2 * PR_VENDA, 0, 'F' FROM PRODUTO WHERE CODBARRA = '7891234567895'"));
        d->Commit();
    }
    const QString teclas = QDir(pasta.path()).filePath(QStringLiteral("teclas.txt"));
    {
        QFile f(teclas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The two F5 presses are meant for different windows, so a window step stands between
        // them.
        f.write(QStringList{"janela:frmAcesso", "Enter", "texto:senha1", "Enter", "janela:FrmTarnelo", "espera:300",
                            "F5", "janela:frmImportarTarnelo", "F5", "janela:frmImportar", "espera:1500", "F6",
                            "janela:FrmTarnelo", "espera:300", "sair"}
                    .join(QLatin1Char('\n'))
                    .toUtf8());
    }
    ProgramaIsolado p("tarnelo", banco);
    p.sairAposMs = 60000;
    p.ambiente << "FISC_TECLAS=" + teclas;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();

    auto d = ConectarDemo(banco);
    // Importing must move the pre-sale from F to I; trimming drops any padding of a fixed-width
    // column.
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT SITUACAO FROM PRE_VENDA_MASTER WHERE CODIGO = 77")).toString().trimmed(),
              "I");
    const int venda =
        d->Valor(QStringLiteral("SELECT MAX(CODIGO) FROM VENDAS_MASTER WHERE SITUACAO = 'X' AND FK_CAIXA = 1")).toInt();
    // This also covers a missing sale: the sum over no rows is NULL, read as 0 instead of 2.
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT CAST(SUM(QTD) AS INTEGER) FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {venda})
            .toInt(),
        2);
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT CAST(OBSERVACOES AS VARCHAR(100)) FROM VENDAS_MASTER WHERE CODIGO = ?"),
                       {venda})
                  .toString(),
              QString::fromUtf8("Pré-venda: 77"));
}
