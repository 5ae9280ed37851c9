#include "shell/Demonstracao.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ProgramaIsolado;

namespace {
std::unique_ptr<TDados> ConectarDemo(const QString& arquivo)
{
    auto d = std::make_unique<TDados>(nullptr, testsupport::binDir());
    ConfigBanco cfg;
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = QStringLiteral("x");
    cfg.caminho = arquivo;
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
        auto d = ConectarDemo(banco);
        PreencherDemonstracao(*d, QStringLiteral("senha1"));
        d->Executa(
            QStringLiteral(
                "UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 1, LOTE = 1, DATA_ABERTURA = ? WHERE CODIGO = 1"),
            {QDate::currentDate()});
        d->Commit();
    }
    const QString teclas = QDir(pasta.path()).filePath(QStringLiteral("teclas.txt"));
    {
        QFile f(teclas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringList{"janela:frmAcesso", "Enter", "texto:senha1", "Enter", "Enter", "janela:FrmTarnelo",
                            "espera:300", "texto:3*7891234567895", "Enter", "Enter", "Enter", "espera:300", "sair"}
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
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();

    auto d = ConectarDemo(banco);
    const int venda =
        d->Valor(QStringLiteral("SELECT MAX(CODIGO) FROM VENDAS_MASTER WHERE SITUACAO = 'X' AND FK_CAIXA = 1")).toInt();
    ASSERT_GT(venda, 0);
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {venda}).toInt(), 1);
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT CAST(QTD AS INTEGER) FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {venda}).toInt(),
        3);
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT CAST(TOTAL * 100 AS INTEGER) FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda})
            .toInt(),
        3000);
    EXPECT_EQ(
        d->Valor(QStringLiteral("SELECT CAST(QTD_ATUAL AS INTEGER) FROM PRODUTO WHERE CODBARRA = '7891234567895'"))
            .toInt(),
        97);
    const QImage imagem(captura);
    EXPECT_FALSE(imagem.isNull());
}
