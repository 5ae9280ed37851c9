// The point of sale on the demonstration shop as `dbtool demo` leaves it, by keys and without a
// display, with its register open: an item, F7 (the checkout), the remaining amount on cash, F10
// and F5. The order's question is asked, the text receipt reaches the shop's receipt printer and
// the sale is finished; nothing on the way says it is not available in this installation.
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "shell/Demonstracao.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TarneloNaLojaDemonstracao, ItemF7F10F5FazOPedido)
{
    QTemporaryDir pasta;
    testsupport::ImpressoraTcp impressora;
    impressora.statusNormal();
    const QString banco = testsupport::CopiaDoModelo(pasta.path());
    const QString cofre = QDir(pasta.path()).filePath(QStringLiteral("cofre"));
    {
        auto d = testsupport::ConectarBanco(banco);
        ASSERT_TRUE(d);
        TCofre::DefinirPasta(cofre);
        PreencherDemonstracao(*d, QStringLiteral("senha1"));
        TOpcoesLojaDemonstracao o;
        o.pasta = QDir(pasta.path()).filePath(QStringLiteral("demo"));
        o.pastaSchemas = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe");
        o.senhaCaixa = QStringLiteral("caixa1");
        o.portaImpressora = impressora.porta();
        CompletarLojaDemonstracao(*d, o);
        TCofre::DefinirPasta(QString());
        d->Executa(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 1, LOTE = 1, DATA_ABERTURA = ? "
                                  "WHERE CODIGO = 1"),
                   {QDate::currentDate()});
        d->Commit();
    }
    const QString teclas = QDir(pasta.path()).filePath(QStringLiteral("teclas.txt"));
    {
        QFile f(teclas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringList{"janela:frmAcesso",
                            "Enter",
                            "texto:senha1",
                            "Enter",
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
                            "sair"}
                    .join(QLatin1Char('\n'))
                    .toUtf8());
    }
    const QString captura = QDir(pasta.path()).filePath(QStringLiteral("pedido.png"));
    testsupport::ProgramaIsolado p("tarnelo", banco);
    p.sairAposMs = 60000;
    p.ambiente << "FISC_TECLAS=" + teclas << "FISC_CAPTURA=" + captura << "FISC_COFRE=" + cofre;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    EXPECT_TRUE(logs.contains(QString::fromUtf8("Pedido (DAV) | O que deseja fazer com o pedido?")))
        << logs.toStdString();
    EXPECT_FALSE(logs.contains(QString::fromUtf8("não disponível nesta instalação"))) << logs.toStdString();

    auto d = testsupport::ConectarBanco(banco);
    ASSERT_TRUE(d);
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER WHERE SITUACAO = 'F' AND FLAG_NFCE = 'N'")).toInt(),
        1);
    const QByteArray recebido = impressora.capturado();
    EXPECT_TRUE(recebido.contains("DAV No.")) << recebido.toStdString();
    EXPECT_TRUE(recebido.contains("ARROZ TIPO 1 5KG"));
    EXPECT_FALSE(QImage(captura).isNull());
}
