// Two terminals (two processes on one database file) import the same quote or pre-sale: one
// sale gets its items, the other terminal is told; a terminal killed in the middle of an import
// leaves the source to be imported and its sale without items.
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "pos/prevenda/PreVenda.h"
#include "pos/sale/ImportacaoVenda.h"
#include "pos/sale/VendaBalcao.h"
#include "tests/pos/sale/VendaFixture.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// "morre": killed (SIGKILL) after the first item was copied; "segura": holds its claim of the
// source for a while before going on, so that the other terminal meets it.
class PontoDoFilho : public TPontosDeFalha
{
public:
    explicit PontoDoFilho(std::string modo) : m_modo(std::move(modo)) {}
    void Em(const char* ponto) override
    {
        const std::string p(ponto);
        // SIGKILL cannot be caught, so no destructor or rollback runs in the child. What it had
        // not committed must be undone by the database alone.
        if (m_modo == "morre" && p == "importacao-item-copiado") std::raise(SIGKILL);
        // The 1.5 seconds keep the claim open long enough for the other process, released at about
        // the same moment, to run into it.
        if (m_modo == "segura" && p == "importacao-fonte-clamada") QThread::msleep(1500);
    }

private:
    std::string m_modo;
};

// One terminal: opens its sale on register `caixa`, prints "pronto <sale>", waits for a byte on
// standard input and imports the page's row; prints "importado <0|1> <sale>".
// Arguments: database, page, code, register, mode.
const bool g_filhoImporta = testsupport::RegistrarFilho(QStringLiteral("importa-fonte"), [](const QStringList& a) {
    // The child is a new process and inherits none of the services installed by the parent's
    // fixture, so it installs its own before anything uses them.
    TServico<TAmbiente>::Instalar(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0))));
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    TServico<TPontosDeFalha>::Instalar(std::make_unique<PontoDoFilho>(a.value(4).toStdString()));
    TDados d(nullptr, testsupport::binDir());
    const ConfigBanco cfg = testsupport::ConfigDoTeste(a.value(0));
    QString erro;
    if (!d.Conectar(cfg, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        // Exit code 2 means that the database could not be opened, and 3 below that standard input
        // closed before the starting byte came.
        return 2;
    }
    d.idEmpresa = 1;
    d.idUsuario = 1;
    d.idCaixa = a.value(3).toInt();
    d.Lote = 7;
    d.TerminalCaixa = true;
    d.tela = QStringLiteral("Tarnelo");
    d.AbreEmpresa();
    TDMEstoque estoque(&d);
    const TParametrosVenda par = TParametrosVenda::Ler(d, 1);
    TItensVenda itens(d, par, estoque);
    TVendaBalcao venda(d, par, itens);
    venda.inserevenda();
    std::printf("pronto %d\n", venda.vendaAtual);
    // Standard output is a pipe here and therefore buffered. Without the flush the parent would
    // wait for "pronto" while this process waits for its byte.
    std::fflush(stdout);
    char c = 0;
    // Holds the child here, with its sale already open, until the parent lets it go. This way two
    // terminals start importing together, whatever time each took to start.
    if (std::fread(&c, 1, 1, stdin) != 1) return 3;
    TImportacaoVenda imp(d, par, itens, venda);
    const TResultadoImportacao r = imp.Importar(TPaginaImportacao(a.value(1).toInt()), a.value(2).toInt());
    std::printf("importado %d %d\n", r.importado ? 1 : 0, venda.vendaAtual);
    // The message goes to standard error, so the parent can read the result line and the text for
    // the operator separately.
    std::fprintf(stderr, "%s\n", qPrintable(r.mensagem));
    std::fflush(stdout);
    return 0;
});

// Prepares one quote and one pre-sale with the same two products, and drives child processes that
// play the terminals.
class ImportacaoDoisCaixas : public VendaFixture
{
protected:
    struct Caixa
    {
        QProcess processo;
        // Collects all standard output read so far, because reading from the process removes the
        // text from its buffer.
        QByteArray saida;
        int venda = 0;
    };

    void SetUp() override
    {
        VendaFixture::SetUp();
        produto({10, "CAMISA", "10.00", "100"});
        produto({11, "CALCA", "50.00", "100"});
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (4, 'JOSE', 1)");
        // The total matches the two items below: 2 x 10 + 1 x 50 = 70.
        dados->Executa("INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, FKVENDEDOR, FK_CLIENTE, DESCONTO, TOTAL) "
                       "VALUES (20, '2026-03-10', 'F', 4, 1, 0, 70)");
        dados->Executa("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO, DESCONTO) "
                       "VALUES (1, 20, 1, 10, 2, 10, 0)");
        dados->Executa("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO, DESCONTO) "
                       "VALUES (2, 20, 2, 11, 1, 50, 0)");
        // The children are other processes with their own connections and see only what is
        // committed.
        dados->Commit();
        TPreVenda pv(*dados);
        preVenda = pv.CriarPedido();
        pv.DefinirVendedor(preVenda, 4);
        for (int produto : {10, 11}) {
            TItemPreVenda i = pv.NovoItem(preVenda, produto);
            pv.SalvarItem(i);
        }
        // Finishing the pre-sale brings it to situation 'F', the state in which the tests expect
        // to find it before an import.
        pv.Finalizar(preVenda);
    }

    void Iniciar(Caixa& c, TPaginaImportacao pagina, int codigo, int caixa, const char* modo)
    {
        // Runs this same test program again; the arguments select the registered child
        // "importa-fonte" and pass its five values in the order it reads them.
        c.processo.start(QCoreApplication::applicationFilePath(),
                         testsupport::ArgumentosFilho(QStringLiteral("importa-fonte"),
                                                      {arquivo, QString::number(int(pagina)), QString::number(codigo),
                                                       QString::number(caixa), QString::fromLatin1(modo)}));
        // A failed ASSERT leaves only this method, and the calling test goes on.
        ASSERT_TRUE(c.processo.waitForStarted(30000));
        // Ends when "pronto" has come, or when no more output arrives because of the time limit or
        // the child's exit. The check below tells these cases apart.
        while (!c.saida.contains("pronto") && c.processo.waitForReadyRead(60000))
            c.saida += c.processo.readAllStandardOutput();
        const int i = c.saida.indexOf("pronto ");
        ASSERT_GE(i, 0) << c.processo.readAllStandardError().toStdString();
        c.venda = c.saida.mid(i + 7).trimmed().toInt();
    }
    // 1 imported, 0 told, -1 no report.
    static int Resultado(Caixa& c)
    {
        EXPECT_TRUE(c.processo.waitForFinished(120000));
        c.saida += c.processo.readAllStandardOutput();
        // `saida` still begins with the "pronto" line, so the report is searched for and not
        // assumed to be at the start.
        const int i = c.saida.indexOf("importado ");
        return i < 0 ? -1 : c.saida.mid(i + 10, 1).toInt();
    }
    int itens(int venda) { return contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {venda}); }

    struct Fonte
    {
        TPaginaImportacao pagina;
        const char* tabela;
        int codigo;
        // `pronta` is the SITUACAO before an import and `consumida` the one after it.
        const char* pronta;
        const char* consumida;
        const char* tomada; // what the loser is told
        const char* sumida;
    };
    // Built on each call because the code of the pre-sale is known only after SetUp has created
    // it.
    std::vector<Fonte> fontes()
    {
        return {{TPaginaImportacao::Orcamento, "ORCAMENTO", 20, "F", "I", "importado em outro terminal",
                 "Orçamento não encontrado!"},
                {TPaginaImportacao::PreVenda, "PRE_VENDA_MASTER", preVenda, "F", "I", "importada em outro terminal",
                 "Pré-venda não encontrada!"}};
    }
    QString situacao(const Fonte& f)
    {
        // A table name cannot be a bound parameter, so it is put into the text; it comes only from
        // the constants in `fontes()`. Trimming removes any padding of the column.
        return dados->Valor(QString("SELECT SITUACAO FROM %1 WHERE CODIGO = ?").arg(f.tabela), {f.codigo})
            .toString()
            .trimmed();
    }

    int preVenda = 0;
};

TEST_F(ImportacaoDoisCaixas, UmaSoVendaFicaComOsItens)
{
    for (const Fonte& f : fontes()) {
        Caixa a, b;
        // Both terminals get "segura", since either may claim the source first and the winner has
        // to hold it.
        Iniciar(a, f.pagina, f.codigo, 1, "segura");
        Iniciar(b, f.pagina, f.codigo, 2, "segura");
        a.processo.write("x");
        b.processo.write("x");
        a.processo.waitForBytesWritten(5000);
        b.processo.waitForBytesWritten(5000);
        // Waits for both processes to end, so the database checks below see the final state.
        const int ra = Resultado(a), rb = Resultado(b);
        const QString ea = QString::fromUtf8(a.processo.readAllStandardError()),
                      eb = QString::fromUtf8(b.processo.readAllStandardError());
        // Only 1 + 0 gives this sum: two imports give 2, and a missing report counts as -1.
        EXPECT_EQ(ra + rb, 1) << f.tabela << "\n" << ea.toStdString() << "\n" << eb.toStdString();
        // The other terminal is told: the source is taken by another terminal, or gone.
        const QString perdedor = (ra == 1 ? eb : ea).trimmed();
        // Two messages are accepted because the result depends on when the loser looks: while the
        // other holds the source, or after it was consumed.
        EXPECT_TRUE(perdedor.contains(QString::fromUtf8(f.tomada)) || perdedor.contains(QString::fromUtf8(f.sumida)))
            << f.tabela << ": " << perdedor.toStdString();
        EXPECT_EQ(situacao(f), f.consumida) << f.tabela;
        // Exactly one of the two sales holds the source's two items.
        EXPECT_EQ(itens(a.venda) + itens(b.venda), 2) << f.tabela;
        // Together with the sum of 2 above, this rules out one item in each sale.
        EXPECT_TRUE(itens(a.venda) == 0 || itens(b.venda) == 0) << f.tabela;
    }
}

// A terminal dies after copying one item; nothing of the import may remain, so that the source can
// be imported again.
TEST_F(ImportacaoDoisCaixas, TerminalMortoNoMeioNaoConsomeAFonte)
{
    for (const Fonte& f : fontes()) {
        Caixa a;
        Iniciar(a, f.pagina, f.codigo, 1, "morre");
        a.processo.write("x");
        a.processo.waitForBytesWritten(5000);
        ASSERT_TRUE(a.processo.waitForFinished(120000));
        // Shows that the child really died by the signal; had it finished normally, the checks
        // below would say nothing about an interrupted import.
        EXPECT_EQ(a.processo.exitStatus(), QProcess::CrashExit) << f.tabela;
        EXPECT_EQ(situacao(f), f.pronta) << f.tabela;
        EXPECT_EQ(itens(a.venda), 0) << f.tabela;
        // Product 10 is the first item of both sources, the one already copied when the process
        // died, so its stock shows whether a partial import was left behind.
        EXPECT_EQ(saldo(10), C("100")) << f.tabela;
    }
}

} // namespace
