// The finalisation run by a second process that is killed (SIGKILL, its database open, as a power
// cut leaves it) at each step of its transaction: the return and every row it would touch are found
// exactly as before; killed just after the commit, everything is there.
#include "DevolucaoTeste.h"

#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

using namespace devolucaoteste;

namespace {

// Arguments: database, kill point. Finalises return 1200 as credit with its NF-e.
const bool g_filhoDevolucao = testsupport::RegistrarFilho(QStringLiteral("devolucao-morta"), [](const QStringList& a) {
    // The child starts with nothing of the parent's set-up, so it installs its own services before
    // opening the database. The clock is fixed at 10 March 2026, 10:00.
    TServico<TAmbiente>::Instalar(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0))));
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    // The second argument names the step at which this process must die; each round of the test
    // passes a different one.
    TServico<TPontosDeFalha>::Instalar(std::make_unique<testsupport::MorrerEm>(a.value(1).toStdString()));
    TDados d(nullptr, testsupport::binDir());
    QString erro;
    if (!d.Conectar(testsupport::ConfigDoTeste(a.value(0)), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        // Codes 2 and 3 are both normal exits, so the parent's CrashExit check fails on either of
        // them and shows the text printed here.
        return 2;
    }
    d.idEmpresa = 1;
    d.idUsuario = 1;
    d.eSupervisor = true;
    d.AbreEmpresa();
    TDevolucaoController c(d);
    try {
        c.FinalizarDevolucaoVenda(1200, TDestinoFinanceiroDevolucao::dfEstornaParcela, true);
        std::fprintf(stderr, "finalizou sem morrer\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    // Reached only when the process outlived the finalisation, either because the kill point was
    // never met or because an exception came first.
    return 3;
});

class ProcessoMorto : public DevolucaoTeste
{};

} // namespace

TEST_F(ProcessoMorto, TudoOuNada)
{
    // The first six points lie before the commit and must leave nothing behind; only
    // "devolucao.finalizada" comes after it and must leave everything.
    const struct
    {
        const char* ponto;
        bool gravou;
    } casos[] = {
        {"devolucao.inicio", false},   {"devolucao.estoque", false}, {"devolucao.financeiro", false},
        {"devolucao.numero_nfe", false}, {"devolucao.nfe", false},   {"devolucao.antes_commit", false},
        {"devolucao.finalizada", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ponto);
        // Each round reuses the code 1200 for both sale and return, so the rows committed by the
        // round before have to go first, details ahead of their masters.
        exec("DELETE FROM NFE_REFERENCIA");
        exec("DELETE FROM NFE_DETALHE");
        exec("DELETE FROM NFE_MASTER");
        exec("DELETE FROM CLIENTE_CREDITO");
        exec("DELETE FROM DEVOLUCAO_ABATIMENTO");
        exec("DELETE FROM ACERTA_ESTOQUE");
        exec("DELETE FROM DEVOLUCAO_DETALHE");
        exec("DELETE FROM DEVOLUCAO_MASTER");
        exec("DELETE FROM CRECEBER");
        exec("DELETE FROM NFCE_DETALHE");
        exec("DELETE FROM NFCE_MASTER");
        exec("DELETE FROM VENDAS_DETALHE");
        exec("DELETE FROM VENDAS_MASTER");
        exec("UPDATE PRODUTO SET QTD_ATUAL = 10, ESTOQUE_AVARIADO = 0");
        dados->Commit();
        venda(1200, {{100, "10", "10.00"}});
        parcela(12001, 1200, "50.00", QDate(2026, 4, 10));
        exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, CHAVE) VALUES (1, 1200, 'T', ?)", {kChaveNFCe1});
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, CFOP, CST) "
             "VALUES (1, 1, 100, 1, 10, 10, '5102', '000')");
        dados->Commit();
        devolucao(1200, 1200, 20, {{1, "8"}}, QStringLiteral("ESTORNA PARCELA"));
        // Taken after the return is stored and before the child starts, so a later difference can
        // only come from the child.
        const QString antes = fotografia();
        dados.reset(); // no attachment of this process while the child works and dies

        QProcess filho;
        // The child reports on stderr; merging the channels lets readAll() carry that text into
        // the failure message.
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(),
                    testsupport::ArgumentosFilho("devolucao-morta", {arquivo, c.ponto}));
        ASSERT_TRUE(filho.waitForFinished(120000));
        // QProcess reports a process ended by a signal as CrashExit, which tells the kill from a
        // child that returned 2 or 3.
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.exitCode() << filho.readAll().toStdString();
        dados = testsupport::ConectarBanco(arquivo);
        ASSERT_TRUE(dados);
        // The reset above destroyed the object the global pointed to, so it must be aimed at the
        // new connection before helpers use it.
        Dados = dados.get();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        if (!c.gravou) {
            EXPECT_EQ(fotografia(), antes);
            continue;
        }
        EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = 1200"), "F");
        // The stock was set to 10 and 8 units come back: 10 + 8 = 18.
        EXPECT_EQ(estoque(100), C("18"));
        // The return is worth 8 x 10.00 = 80.00. The open instalment takes 50.00 of it and falls
        // to zero, and the other 30.00 becomes the customer's credit checked next.
        EXPECT_EQ(dinheiro("SELECT VL_RESTANTE FROM CRECEBER WHERE CODIGO = 12001"), C("0"));
        EXPECT_EQ(dinheiro("SELECT SUM(VALOR) FROM CLIENTE_CREDITO WHERE FK_DEVOLUCAO = 1200 AND TIPO = 'G'"), C("30"));
        EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE CODIGO = (SELECT FK_NFE FROM DEVOLUCAO_MASTER WHERE "
                         "CODIGO = 1200)"),
                  1);
    }
}
