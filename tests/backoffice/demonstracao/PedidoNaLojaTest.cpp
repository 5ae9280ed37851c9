// The point of sale on the demonstration shop as `dbtool demo` leaves it, by keys and without a
// display, with its register open: an item, F7 (the checkout), the remaining amount on cash, F10
// and F5. The order's question is asked, the text receipt reaches the shop's receipt printer and
// the sale is finished; nothing on the way says it is not available in this installation.
#include "common/dados/Dados.h"
#include "tests/backoffice/demonstracao/LojaAberta.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TarneloNaLojaDemonstracao, ItemF7F10F5FazOPedido)
{
    QTemporaryDir pasta;
    testsupport::ImpressoraTcp impressora;
    impressora.statusNormal();
    const testsupport::TLojaAberta loja = testsupport::CriarLojaAberta(pasta.path(), impressora.porta());
    const QString teclas = testsupport::GravarTeclas(pasta.path(), {"janela:frmAcesso",
                                                                    "Enter",
                                                                    "texto:senha1",
                                                                    "Enter",
                                                                    "janela:FrmTarnelo",
                                                                    "espera:300",
                                                                    "texto:7891234500014",
                                                                    "Enter",
                                                                    "Enter",
                                                                    "Enter",
                                                                    "espera:500",
                                                                    "F7",
                                                                    "janela:frmFechaVenda",
                                                                    "espera:300",
                                                                    "D",
                                                                    "espera:300",
                                                                    "F10",
                                                                    "espera:800",
                                                                    "F5",
                                                                    "espera:1500",
                                                                    "sair"});
    // An empty path would mean the script could not be written, and running the program without it
    // would prove nothing.
    ASSERT_FALSE(teclas.isEmpty());
    const QString captura = QDir(pasta.path()).filePath(QStringLiteral("pedido.png"));
    testsupport::ProgramaIsolado p("tarnelo", loja.banco);
    // A limit of one minute on the run. The exit code alone does not show how the run ended, so
    // the log is also checked for the text of an end by the keys.
    p.sairAposMs = 60000;
    p.ambiente << "FISC_TECLAS=" + teclas << "FISC_CAPTURA=" + captura << "FISC_COFRE=" + loja.cofre;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    EXPECT_TRUE(logs.contains(QString::fromUtf8("Pedido (DAV) | O que deseja fazer com o pedido?")))
        << logs.toStdString();
    EXPECT_FALSE(logs.contains(QString::fromUtf8("não disponível nesta instalação"))) << logs.toStdString();

    // The database is opened only after the program has ended, so the query sees what the sale
    // really left committed.
    auto d = testsupport::ConectarBanco(loja.banco);
    ASSERT_TRUE(d);
    // The count covers the whole table, not just the latest sale, so exactly 1 also rules out a
    // second finished sale from the same keys. A shop created with such a sale already in it would
    // break this.
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER WHERE SITUACAO = 'F' AND FLAG_NFCE = 'N'")).toInt(),
        1);
    const QByteArray recebido = impressora.capturado();
    EXPECT_TRUE(recebido.contains("DAV No.")) << recebido.toStdString();
    EXPECT_TRUE(recebido.contains("ARROZ TIPO 1 5KG"));
    // QImage is null when the file is missing or cannot be decoded, so this checks that a readable
    // screenshot was written.
    EXPECT_FALSE(QImage(captura).isNull());
}
