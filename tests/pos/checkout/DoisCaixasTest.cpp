// Two cash terminals (two processes on one database file) close sales at the same time: every
// conclusion and every finish writes its cash-book rows (CONTAS_MOVIMENTO, CAIXA, PESSOA_CONTA,
// VENDAS_FPG) and every sale gets its receipt row (NFCE_MASTER, its number from the series both
// terminals share) without a failure and without two rows taking one key or one number.
// FISC_DOIS_CAIXAS_VENDAS=<n> sets the sales per terminal (default 40; 500 is the shop-scale run,
// made by hand: docs/testes.md).
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "pos/checkout/FechamentoVenda.h"
#include "pos/nfce/registro/RegistroNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "tests/pos/checkout/FechaVendaFixture.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

namespace {

int vendasPorCaixa()
{
    const int n = qEnvironmentVariableIntValue("FISC_DOIS_CAIXAS_VENDAS");
    return n > 0 ? n : 40;
}

// One terminal: closes sales [primeira, primeira + n) paid in cash, by card into the cash book
// and on the customer's account, then finishes each without a document. Waits for a byte on
// standard input so that both terminals start together; prints "falhas <n>" at the end.
const bool g_filhoCaixa = testsupport::RegistrarFilho(QStringLiteral("fecha-vendas"), [](const QStringList& a) {
    TServico<TAmbiente>::Instalar(
        std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0)), a.value(3)));
    TDados d(nullptr, testsupport::binDir());
    const ConfigBanco cfg = testsupport::ConfigDoTeste(a.value(0));
    QString erro;
    if (!d.Conectar(cfg, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 2;
    }
    d.idEmpresa = 1;
    d.idUsuario = 1;
    d.idCaixa = 3;
    d.Lote = 7;
    d.TerminalCaixa = true;
    d.AbreEmpresa();
    std::printf("pronto\n");
    std::fflush(stdout);
    char c = 0;
    if (std::fread(&c, 1, 1, stdin) != 1) return 3;

    const int primeira = a.value(1).toInt();
    const int n = a.value(2).toInt();
    int falhas = 0;
    for (int v = primeira; v < primeira + n; ++v) {
        try {
            TFechamentoVenda f(d, v);
            f.Abrir();
            const auto linha = [&](int forma) {
                return d
                    .Valor(QStringLiteral("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND ID_FORMA = ?"),
                           {v, forma})
                    .toInt();
            };
            f.InformarValor(linha(1), C("10.00"));
            f.InformarValor(linha(2), C("20.00"));
            f.InformarValor(linha(4), C("30.00"));
            const TResultadoConclusao r = f.btnConcluirClick();
            if (!r.ok) {
                ++falhas;
                std::fprintf(stderr, "venda %d: %s\n", v, qPrintable(r.mensagem));
                continue;
            }
            if (!f.cxFinalizarClick()) {
                ++falhas;
                std::fprintf(stderr, "venda %d: não finalizou\n", v);
                continue;
            }
            // The receipt row of the sale, numbered from the series' counter.
            TRegistroNFCe registro(d);
            registro.Relogio = [] { return QDateTime(QDate(2026, 3, 10), QTime(10, 0)); };
            if (registro.CriarNFCeMaster(TRepositorioVenda::Padrao().Ler(d, v)).Numero <= 0) {
                ++falhas;
                std::fprintf(stderr, "venda %d: recibo sem número\n", v);
            }
        } catch (const std::exception& e) {
            ++falhas;
            std::fprintf(stderr, "venda %d: %s\n", v, e.what());
        }
    }
    std::printf("falhas %d\n", falhas);
    std::fflush(stdout);
    return 0;
});

class DoisCaixas : public FechaVendaTeste
{
protected:
    struct Caixa
    {
        QProcess processo;
        QByteArray saida;
    };

    void Iniciar(Caixa& c, int primeira, int n, const char* terminal)
    {
        c.processo.start(
            QCoreApplication::applicationFilePath(),
            testsupport::ArgumentosFilho(QStringLiteral("fecha-vendas"),
                                         {arquivo, QString::number(primeira), QString::number(n), terminal}));
        ASSERT_TRUE(c.processo.waitForStarted(30000));
        while (!c.saida.contains("pronto") && c.processo.waitForReadyRead(60000))
            c.saida += c.processo.readAllStandardOutput();
        ASSERT_TRUE(c.saida.contains("pronto")) << c.processo.readAllStandardError().toStdString();
    }

    // "falhas <n>" of a finished terminal, -1 when it did not report.
    static int Falhas(Caixa& c)
    {
        EXPECT_TRUE(c.processo.waitForFinished(600000));
        EXPECT_EQ(c.processo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(c.processo.exitCode(), 0);
        c.saida += c.processo.readAllStandardOutput();
        const int i = c.saida.indexOf("falhas ");
        return i < 0 ? -1 : c.saida.mid(i + 7).trimmed().toInt();
    }
};

TEST_F(DoisCaixas, VendasAoMesmoTempoSemFalhasNemChavesRepetidas)
{
    const int n = vendasPorCaixa();
    exec(*dados, "INSERT INTO VENDAS_TERMINAIS (NOME, FLAG, IMPRIME, USA_TEF, EXIBE_F4, EXIBE_F5, EXIBE_F6) "
                 "VALUES ('CAIXA02', '', 'N', 'N', 'S', 'S', 'S')");
    // Both terminals issue receipts of series 1; the product sold is a plain taxed one.
    exec(*dados, "UPDATE VENDAS_TERMINAIS SET SERIE = '1', NUMERACAO_INICIAL = '1', USAR_NUMERO_INICIAL = 'N'");
    exec(*dados,
         "UPDATE EMPRESA SET UF = 'SP', CRT = 3, ATIVAR_REFORMA = FALSE, EXIBE_ESTOQUE_FISCAL = 'N' WHERE CODIGO = 1");
    exec(
        *dados,
        "UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, NCM, CSTICMS, CSTS, CSOSN, CFOP, UNIDADE, ALIQ_ICM, "
        "REDUCAO_BASE, ALIQ_PIS, ALIQ_COF, PR_VENDA) VALUES (1, 'ARROZ', '10063021', '000', '01', '102', '5102', 'UN', "
        "18, 0, 1.65, 7.6, 60) MATCHING (CODIGO)");
    for (int v = 1; v <= 2 * n; ++v) {
        venda(1000 + v, {"60.00"});
        exec(*dados, "UPDATE VENDAS_MASTER SET ID_CLIENTE = 2, NOME = 'MARIA DA SILVA' WHERE CODIGO = ?", {1000 + v});
    }
    dados->Commit();

    Caixa a, b;
    Iniciar(a, 1001, n, "CAIXA01");
    Iniciar(b, 1001 + n, n, "CAIXA02");
    a.processo.write("x");
    b.processo.write("x");
    a.processo.waitForBytesWritten(5000);
    b.processo.waitForBytesWritten(5000);
    const int falhasA = Falhas(a);
    const int falhasB = Falhas(b);
    EXPECT_EQ(falhasA, 0) << a.processo.readAllStandardError().toStdString();
    EXPECT_EQ(falhasB, 0) << b.processo.readAllStandardError().toStdString();

    // One cash-book movement per sale, every sale finished, and every row its own key (the
    // keys are primary keys: a repeated one would have failed its insert, so the counts and the
    // distinct keys tell the same).
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER WHERE CODIGO > 1000 AND SITUACAO = 'F'"), 2 * n);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA > 1000"), 2 * n);
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT FKVENDA) FROM CONTAS_MOVIMENTO WHERE FKVENDA > 1000"), 2 * n);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA > 1000"), 2 * n);
    // The card line in the cash book: three instalments and their three fees per sale.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA > 1000"), 6 * 2 * n);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER > 1000"), 3 * 2 * n);
    // One receipt row per sale, each with a number of its own in the shared series.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_MASTER WHERE FK_VENDA > 1000"), 2 * n);
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT FK_VENDA) FROM NFCE_MASTER WHERE FK_VENDA > 1000"), 2 * n);
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT SERIE || '/' || NUMERO) FROM NFCE_MASTER WHERE FK_VENDA > 1000"), 2 * n);
    EXPECT_EQ(contar("SELECT MIN(NUMERO) FROM NFCE_MASTER WHERE FK_VENDA > 1000"), 1);
    EXPECT_EQ(contar("SELECT MAX(NUMERO) FROM NFCE_MASTER WHERE FK_VENDA > 1000"), 2 * n);
}

} // namespace
