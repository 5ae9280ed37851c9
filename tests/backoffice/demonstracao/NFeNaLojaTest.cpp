// The point of sale on the demonstration shop, by keys and without a display, with its register
// open: an item, the customer chosen in "Selecionar Cliente", F7 (the checkout), the remaining
// amount on cash, F10 and "F7 | NFe Online". The NF-e form opens on the sale's NF-e; there F6 and
// F10 only say "Somente via Zorovezida!", and Esc leaves the form (it has items: nothing asked; the
// checkout gives the number of the NF-e left open back).
#include "common/dados/Dados.h"
#include "tests/backoffice/demonstracao/LojaAberta.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TarneloNaLojaDemonstracao, NFeDaVendaNoFormularioDoPontoDeVenda)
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
                                                                    "clique:mnSelecionarCliente",
                                                                    "janela:frmConsCliForNFe",
                                                                    "texto:MARIA",
                                                                    "espera:300",
                                                                    "F5",
                                                                    "espera:300",
                                                                    "F7",
                                                                    "janela:frmFechaVenda",
                                                                    "espera:300",
                                                                    "D",
                                                                    "espera:300",
                                                                    "F10",
                                                                    "espera:800",
                                                                    "F7",
                                                                    "janela:frmCadNFe",
                                                                    "espera:300",
                                                                    "F6",
                                                                    "espera:300",
                                                                    "F10",
                                                                    "espera:300",
                                                                    "Esc",
                                                                    "espera:800",
                                                                    "sair"});
    ASSERT_FALSE(teclas.isEmpty());
    testsupport::ProgramaIsolado p("tarnelo", loja.banco);
    p.sairAposMs = 60000;
    p.ambiente << "FISC_TECLAS=" + teclas << "FISC_COFRE=" + loja.cofre;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
    EXPECT_EQ(logs.count(QStringLiteral("NFe | Somente via Zorovezida!")), 2) << logs.toStdString();
    EXPECT_FALSE(logs.contains(QString::fromUtf8("A NFe está vazia"))) << logs.toStdString();

    // The form was opened on the sale's NF-e, for the customer chosen on the sale screen.
    EXPECT_TRUE(logs.contains(QStringLiteral("NF-e aberta"))) << logs.toStdString();
    auto d = testsupport::ConectarBanco(loja.banco);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Valor(QStringLiteral("SELECT FIRST 1 ID_CLIENTE FROM VENDAS_MASTER ORDER BY CODIGO DESC")).toInt(),
              2); // MARIA DA SILVA
}
