// The return list (company, period, tabs, column search, order), the reversal under the
// supervisor, the later NF-e's refusals, the four reports and the customer credit statement with
// its manual reversal.
#include "DevolucaoTeste.h"

#include "backoffice/vendas/CreditoCliente.h"
#include "backoffice/vendas/ListaDevolucoes.h"
#include "common/base/ServicoDialogo.h"
#include "common/relatorios/RelatorioHtml.h"

using namespace devolucaoteste;
using D = TDestinoFinanceiroDevolucao;

namespace {

// The answers a test queues for the scripted dialogs. kNao and kOk are both 0, so the name only
// tells whether a question is declined or a plain message is closed.
constexpr int kSim = 1;
constexpr int kNao = 0;
constexpr int kOk = 0;

// Base of all the tests in this file. It puts a scripted dialog service in place of the installed
// one, so a test queues its answers in respostas before an action and reads the shown texts from
// registros after it. Rows come either from cabecalho, which writes bare headers, or from the
// inherited helpers when items, stock or credit matter.
class ListaDevolucoes : public DevolucaoTeste
{
public:
    // Not owned here: SetUp hands the object to the dialog service through a unique_ptr, so the
    // pointer is valid only until TearDown puts the earlier service back.
    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> dialogoAntes;

    void SetUp() override
    {
        DevolucaoTeste::SetUp();
        dialogos = new ServicoDialogoRoteiro;
        dialogoAntes = ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo>(dialogos));
    }
    void TearDown() override
    {
        // Putting the earlier service back drops the scripted one, so dialogos must not be used
        // after this line.
        ServicoDialogo::Instalar(std::move(dialogoAntes));
        DevolucaoTeste::TearDown();
    }
    // Return rows as the list shows them (no items needed).
    void cabecalho(int codigo, int empresa, const char* data, const char* situacao, const char* total, int cliente,
                   const char* tipo = "TROCA MERCADORIA")
    {
        // FK_CLIENTE comes before FKEMPRESA in the SQL, the reverse of the parameters of
        // cabecalho, so the value list must follow the SQL. Sale 1 is fixed and the seller stays
        // NULL.
        exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, FK_CLIENTE, FKEMPRESA, FK_VENDEDOR, DATA, SITUACAO, "
             "TIPO_DEVOLUCAO, TOTAL) VALUES (?, 1, ?, ?, NULL, ?, ?, ?, ?)",
             {codigo, cliente, empresa, QDate::fromString(data, Qt::ISODate), situacao, tipo, C(total).toVariant()});
        dados->Commit();
    }
    // Applies the filter and returns the codes in the order of the rows, so a comparison checks
    // sorting as well as membership.
    QList<int> codigos(TListaDevolucoes& l, const QString& texto = {})
    {
        l.Filtrar(texto);
        QList<int> r;
        for (const TLinhaDevolucao& x : l.Linhas()) r << x.codigo;
        return r;
    }
    // Texts of the dialogs recorded so far, oldest first. Nothing clears them between the steps of
    // a test, so a later step has to look at the last one.
    QStringList textos() const
    {
        QStringList r;
        for (const auto& x : dialogos->registros) r << x.texto;
        return r;
    }
};

} // namespace

TEST_F(ListaDevolucoes, EmpresaPeriodoEAbas)
{
    cabecalho(1, 1, "2026-03-02", "A", "10", 20);
    cabecalho(2, 1, "2026-03-03", "F", "12.50", 20);
    cabecalho(3, 1, "2026-03-04", "C", "30", 22);
    cabecalho(4, 2, "2026-03-04", "F", "40", 22); // another company
    cabecalho(5, 1, "2026-02-27", "F", "50", 22); // before the period
    TListaDevolucoes l(banco());
    l.de = QDate(2026, 3, 1);
    l.ate = QDate(2026, 3, 10);
    struct Caso
    {
        int aba;
        QList<int> codigos;
    };
    // Tab 0 shows every situation, tab 1 only the open return (A) and tab 2 only the finished one
    // (F). The cancelled return 3 therefore appears on tab 0 alone.
    for (const Caso& c : {Caso{0, {1, 2, 3}}, Caso{1, {1}}, Caso{2, {2}}}) {
        SCOPED_TRACE(c.aba);
        l.aba = c.aba;
        EXPECT_EQ(codigos(l), c.codigos);
    }
    l.aba = 0;
    // Filters again because the loop ended on tab 2, and the rows and the total follow the last
    // filter.
    codigos(l);
    // 10 + 12.50 + 30 = 52.50, so the cancelled return is part of the total on this tab.
    EXPECT_EQ(l.Total(), C("52.50"));
    EXPECT_EQ(l.Linhas().at(0).Colunas(),
              QStringList({"1", "1", "02/03/2026", "CLIENTE CONTRIBUINTE LTDA", "", "TROCA MERCADORIA", "10,00"}));
}

TEST_F(ListaDevolucoes, PesquisaPorColuna)
{
    cabecalho(1, 1, "2026-03-02", "A", "10", 20);
    cabecalho(2, 1, "2026-03-03", "F", "12.50", 20, "GERA CREDITO");
    cabecalho(3, 1, "2026-03-04", "F", "30", 22);
    TListaDevolucoes l(banco());
    l.de = QDate(2026, 3, 1);
    l.ate = QDate(2026, 3, 10);
    struct Caso
    {
        int coluna;
        const char* porParte;
        const char* texto;
        QList<int> codigos;
    };
    // On the total column the text is a lower limit: "12,5" keeps 12.50 and 30 but drops 10. On
    // text columns PESQUISA_POR_PARTE decides: with N the name must start with the text, so "RIO"
    // finds nothing, and with S it may stand anywhere, so "RIO" finds return 3. The last case has
    // an apostrophe, which must be searched as ordinary text and match no row.
    const Caso casos[] = {
        {6, "N", "12,5", {2, 3}},      {0, "N", "3", {3}},          {3, "N", "CLIENTE R", {3}},
        {3, "N", "RIO", {}},           {3, "S", "RIO", {3}},        {5, "N", "GERA", {2}},
        {3, "S", "o'; DROP", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " " + c.porParte);
        exec("UPDATE EMPRESA SET PESQUISA_POR_PARTE = ? WHERE CODIGO = 1", {c.porParte});
        dados->Commit();
        // Opens the company again after the update, so that the search works with the setting of
        // this case and not that of the one before.
        dados->AbreEmpresa();
        l.Pesquisa().Clicar(c.coluna);
        // Clicking the column already selected flips its direction. Three cases in a row use
        // column 3, so the second of them turns descending on its first click and needs another to
        // be ascending again.
        if (l.Pesquisa().Direcao() != " ASC") l.Pesquisa().Clicar(c.coluna);
        EXPECT_EQ(codigos(l, QString::fromUtf8(c.texto)), c.codigos);
    }
    // Ordering: the same title twice is descending, a third time ascending again.
    l.Pesquisa().Clicar(6);
    // The loop ended on column 3, so the first click on column 6 selects a new column and starts
    // ascending: 10, 12.50, 30.
    EXPECT_EQ(codigos(l), QList<int>({1, 2, 3}));
    l.Pesquisa().Clicar(6);
    EXPECT_EQ(codigos(l), QList<int>({3, 2, 1}));
    l.Pesquisa().Clicar(6);
    EXPECT_EQ(codigos(l), QList<int>({1, 2, 3}));
}

TEST_F(ListaDevolucoes, EstornoPedeSupervisor)
{
    venda(7, {{100, "2", "10"}}, "20");
    devolucao(30, 7, 20, {{1, "2"}});
    ASSERT_EQ(finalizar(30, D::dfTrocaMercadoria), "");
    // Cleared only after the return is finished, so that the reversal has to ask for a supervisor
    // through the callback.
    dados->eSupervisor = false;
    TListaDevolucoes l(banco());
    // State of the data before the attempts, compared after both refusals to show that neither
    // wrote anything.
    const QString antes = fotografia();
    // Declined question, then a refused supervisor: nothing changes.
    int pedidos = 0;
    dialogos->respostas = {kNao};
    // The comma expression counts the call and then gives the answer. The callback would approve,
    // so a count still at 0 shows that the question comes first and that a No ends the action
    // before a supervisor is asked.
    EXPECT_FALSE(l.Estornar(30, [&] { return ++pedidos, true; }));
    EXPECT_EQ(pedidos, 0);
    dialogos->respostas = {kSim};
    // One queued answer is enough here: after the Yes, the refused supervisor ends the action.
    EXPECT_FALSE(l.Estornar(30, [&] { return ++pedidos, false; }));
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(fotografia(), antes);
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = 30"), "F");
    // Approved: the controller reverts it.
    dialogos->respostas = {kSim, kOk};
    // The first answer is for the question and the second closes the success message.
    EXPECT_TRUE(l.Estornar(30, [&] { return ++pedidos, true; }));
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = 30"), "C");
    EXPECT_TRUE(textos().last().startsWith("Devolução cancelada/estornada com sucesso!"));
    EXPECT_EQ(estoque(100), C("10"));
    // A second reversal: the controller's refusal reaches the user.
    dialogos->respostas = {kSim, kOk};
    // Both question and supervisor agree, so the False can only come from the reversal itself, as
    // the return is already in situation C.
    EXPECT_FALSE(l.Estornar(30, [] { return true; }));
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = 30"), "C");
}

TEST_F(ListaDevolucoes, RecusasDasAcoes)
{
    cabecalho(1, 1, "2026-03-02", "A", "10", 20);
    cabecalho(2, 1, "2026-03-03", "F", "10", 20);
    cabecalho(3, 1, "2026-03-03", "F", "10", 20);
    exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA) VALUES (77, 1234, '1', 1)");
    // Return 3 differs from return 2 only by this link to NF-e 77, which alone makes its NF-e
    // refusal differ.
    exec("UPDATE DEVOLUCAO_MASTER SET FK_NFE = 77 WHERE CODIGO = 3");
    dados->Commit();
    TListaDevolucoes l(banco());
    TDireitosTela editar;
    // Only the right to alter is granted, and it is enough for generating the NF-e: return 2 is
    // accepted now and refused once the rights are emptied below.
    editar.alterar = true;
    l.DefinirDireitos(editar);
    // The Recusa methods return the reason for refusing, and an empty text means the action is
    // allowed.
    EXPECT_EQ(l.RecusaAlterar(1), "");
    EXPECT_EQ(l.RecusaAlterar(2), TListaDevolucoes::TextoFinalizadaNaoAltera);
    EXPECT_EQ(l.RecusaImprimir(1), TListaDevolucoes::TextoSoImprimeFechada);
    EXPECT_EQ(l.RecusaImprimir(2), "");
    EXPECT_EQ(l.RecusaGerarNFe(1), TListaDevolucoes::TextoSoFinalizadaGeraNFe);
    EXPECT_EQ(l.RecusaGerarNFe(2), "");
    // The message must name the NF-e by its NUMERO, 1234, and not by its code, 77.
    EXPECT_TRUE(l.RecusaGerarNFe(3).contains("1234"));
    l.DefinirDireitos({});
    EXPECT_EQ(l.RecusaGerarNFe(2), TListaDevolucoes::TextoSemDireitoNFe);
    // The refusal is the only dialog and no NF-e is made.
    dialogos->respostas = {kOk};
    EXPECT_EQ(l.GerarNFe(2).CodigoNFe, 0);
    EXPECT_EQ(textos(), QStringList({TListaDevolucoes::TextoSemDireitoNFe}));
    // The one row is NF-e 77, inserted at the start of this test.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER"), 1);
}

// --- Reports -----------------------------------------------------------------------------------

TEST_F(ListaDevolucoes, RelatorioDoPeriodoEDaEmpresa)
{
    cabecalho(1, 1, "2026-03-02", "A", "10", 20);
    cabecalho(2, 1, "2026-03-03", "F", "12.50", 22);
    cabecalho(3, 2, "2026-03-03", "F", "99", 22);
    exec("UPDATE DEVOLUCAO_MASTER SET FK_USUARIO_FINALIZACAO = 1 WHERE CODIGO = 2");
    dados->Commit();
    {
        TRelatorioHtml r(banco(), {});
        // The start is a day after the end. Both reports answer -1 to such a period, which a
        // caller can tell from 0 rows, and they leave the report empty.
        EXPECT_EQ(TRelatoriosDevolucao::Periodo(banco(), r, QDate(2026, 3, 5), QDate(2026, 3, 4)), -1);
        EXPECT_EQ(TRelatoriosDevolucao::TaxaPorProduto(banco(), r, QDate(2026, 3, 5), QDate(2026, 3, 4)), -1);
        EXPECT_EQ(r.QtdLinhas(), 0);
    }
    TRelatorioHtml r(banco(), {});
    // The last day belongs to the period, as return 2 is dated 3 March. Return 3 has the same date
    // but belongs to company 2 and stays out.
    ASSERT_EQ(TRelatoriosDevolucao::Periodo(banco(), r, QDate(2026, 3, 1), QDate(2026, 3, 3)), 2);
    EXPECT_EQ(r.Celula(0, 5), "ABERTA");
    EXPECT_EQ(r.Celula(1, 5), "FINALIZADA");
    EXPECT_EQ(r.Celula(1, 7), "CAIXA");
    // 10 + 12.50: the open return counts as well as the finished one.
    EXPECT_EQ(r.Total(8), "22,50");
    EXPECT_TRUE(r.MontaHtml().contains("Período: 01/03/2026 a 03/03/2026"));
}

TEST_F(ListaDevolucoes, TaxaPorProduto)
{
    venda(7, {{100, "10", "10"}, {101, "4", "5"}});
    exec("UPDATE VENDAS_MASTER SET DATA_EMISSAO = '2026-03-02' WHERE CODIGO = 7");
    venda(8, {{101, "4", "5"}}); // outside the period (2026-03-01)
    // The pairs are the item's position in the sale and the quantity: one unit of product 100 and
    // two of product 101. Return 31 below adds one more of product 101, from the sale outside the
    // period.
    devolucao(30, 7, 20, {{1, "1"}, {2, "2"}});
    devolucao(31, 8, 20, {{1, "1"}});
    // CAMISETA returned without a sale in the period.
    exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FKEMPRESA, DATA, SITUACAO, TOTAL) VALUES (32, 1, '2026-03-10', 'A', 0)");
    exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD, PRECO, TOTAL) VALUES (320, 32, 102, 1, 1, 1)");
    // A cancelled return does not count.
    exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FKEMPRESA, DATA, SITUACAO, TOTAL) VALUES (33, 1, '2026-03-10', 'C', 0)");
    exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD, PRECO, TOTAL) VALUES (330, 33, 100, 5, 1, 5)");
    dados->Commit();
    TRelatorioHtml r(banco(), {});
    ASSERT_EQ(TRelatoriosDevolucao::TaxaPorProduto(banco(), r, QDate(2026, 3, 2), QDate(2026, 3, 10)), 3);
    // Sales and returns are each picked by their own date. Product 101 has 4 sold, from sale 7
    // only, but 2 + 1 = 3 returned, hence 75%. Product 100 has 1 of 10, or 10%. The highest rate
    // comes first, and a product with nothing sold has an empty rate, as there is nothing to
    // divide by, and comes last.
    const QStringList esperado[] = {{"101", "FEIJAO", "4", "3", "75,00%"},
                                    {"100", "ARROZ", "10", "1", "10,00%"},
                                    {"102", "CAMISETA", "0", "1", ""}};
    for (int i = 0; i < 3; ++i) {
        QStringList linha;
        for (int c = 0; c < 5; ++c) linha << r.Celula(i, c);
        EXPECT_EQ(linha, esperado[i]);
    }
}

TEST_F(ListaDevolucoes, CreditosEAvariados)
{
    // Type G adds to a customer's credit and U takes from it; the last argument is the entry's
    // code.
    credito(20, "G", "10", 1);
    credito(20, "U", "10", 2); // used up
    credito(22, "G", "10", 3);
    credito(22, "U", "3", 4);
    credito(1, "G", "0.01", 5);
    exec("UPDATE PRODUTO SET ESTOQUE_AVARIADO = 2, PR_CUSTO = 3 WHERE CODIGO = 100");
    exec("UPDATE PRODUTO SET ESTOQUE_AVARIADO = 1, PR_CUSTO = 10 WHERE CODIGO = 101");
    dados->Commit();
    TRelatorioHtml c(banco(), {});
    // Customer 20 is at 10 - 10 = 0 and is left out, while customer 1 stays in with a single cent.
    // The larger balance comes first: 10 - 3 = 7 for customer 22.
    ASSERT_EQ(TRelatoriosDevolucao::CreditosEmAberto(banco(), c), 2);
    EXPECT_EQ(c.Celula(0, 0), "22");
    EXPECT_EQ(c.Celula(0, 3), "7,00");
    EXPECT_EQ(c.Celula(1, 0), "1");
    EXPECT_EQ(c.Total(3), "7,01");
    TRelatorioHtml a(banco(), {});
    ASSERT_EQ(TRelatoriosDevolucao::EstoqueAvariado(banco(), a), 2);
    // Ordered by value at cost, highest first: product 101 is worth 1 x 10 = 10 and product 100 is
    // worth 2 x 3 = 6, which gives the total of 16.
    EXPECT_EQ(a.Celula(0, 0), "101");
    EXPECT_EQ(a.Celula(1, 5), "6,00");
    EXPECT_EQ(a.Total(5), "16,00");
}

// --- Customer credit ---------------------------------------------------------------------------

TEST_F(ListaDevolucoes, SaldosEExtrato)
{
    credito(20, "G", "10", 1);
    credito(20, "U", "4", 2);
    credito(22, "G", "3", 3);
    TCreditoCliente c(banco());
    // Customer 0 with no text means everybody with a balance.
    const auto todos = c.Saldos(0, {});
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos[0].razao, "CLIENTE CONTRIBUINTE LTDA");
    EXPECT_EQ(todos[0].saldo, C("6"));
    // The name search ignores case and matches inside the name.
    EXPECT_EQ(c.Saldos(0, "rio").size(), 1);
    EXPECT_EQ(c.Saldos(22, "CONTRIBUINTE").size(), 1);
    // A customer without credit entries gives no line at all, not a line with zero.
    EXPECT_EQ(c.Saldos(1, {}).size(), 0);
    const auto e = c.Extrato(20);
    ASSERT_EQ(e.size(), 2);
    // The statement lists the newest entry first. The printed receipt runs the other way: there
    // the use of 4 is the second row, shown as a negative value.
    EXPECT_EQ(e[0].codigo, 2);
    EXPECT_EQ(TCreditoCliente::Movimento(e[0].tipo), "UTILIZADO");
    TRelatorioHtml r(banco(), {});
    c.MontarComprovante(r, 20);
    EXPECT_EQ(r.QtdLinhas(), 2);
    EXPECT_EQ(r.Total(6), "6,00");
    EXPECT_TRUE(r.MontaHtml().contains("Saldo de crédito disponível: R$ 6,00"));
    EXPECT_EQ(r.Celula(1, 6), "-4,00");
}

TEST_F(ListaDevolucoes, EstornoManualDoCredito)
{
    credito(20, "G", "10", 1);
    credito(20, "G", "5", 2);
    credito(20, "U", "5", 3);
    dados->eSupervisor = false;
    TCreditoCliente c(banco());
    struct Caso
    {
        const char* nome;
        int lancamento;
        QVector<QVariant> respostas;
        bool autoriza;
        bool estorna;
        const char* mensagem; // the first dialog's text (start)
        const char* saldo;
    };
    // The cases share the same data, so their order matters. The balance starts at 10 + 5 - 5 =
    // 10, and only the fourth case changes it: a credit equal to the balance may still be
    // reversed, leaving 0. The fifth then gets the already reversed text although the balance is
    // too low as well, so that check comes first. The sixth fails on the balance alone, 0 against
    // 5.
    const Caso casos[] = {
        {"uso nao se estorna", 3, {kOk}, true, false, TCreditoCliente::TextoSelecioneGerado, "10"},
        {"supervisor recusa", 1, {kSim}, false, false, "Estornar (cancelar) o credito de R$10,00", "10"},
        {"nao confirma", 1, {kNao}, true, false, "Estornar (cancelar) o credito de R$10,00", "10"},
        {"igual ao saldo", 1, {kSim}, true, true, "Estornar (cancelar) o credito de R$10,00", "0"},
        {"de novo", 1, {kOk}, true, false, TCreditoCliente::TextoJaEstornado, "0"},
        {"acima do saldo", 2, {kOk}, true, false, "Saldo atual (R$0,00) menor que o valor deste credito (R$5,00)", "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Emptied for each case, so that the first record is the first dialog of this case.
        dialogos->registros.clear();
        dialogos->respostas = k.respostas;
        EXPECT_EQ(c.Estornar(20, k.lancamento, [&] { return k.autoriza; }), k.estorna);
        // Stops here when no dialog was shown, since first() needs a list that is not empty.
        ASSERT_FALSE(dialogos->registros.isEmpty());
        EXPECT_TRUE(dialogos->registros.first().texto.startsWith(QString::fromUtf8(k.mensagem)))
            << dialogos->registros.first().texto.toStdString();
        EXPECT_EQ(saldo(20), C(k.saldo));
    }
    // The repeated attempt must not add a second reversing entry for credit 1.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE TIPO = 'E' AND FK_CREDITO = 1"), 1);
    EXPECT_EQ(texto("SELECT HISTORICO FROM CLIENTE_CREDITO WHERE TIPO = 'E'"), "ESTORNO MANUAL DO CREDITO No.1");
}

TEST_F(ListaDevolucoes, EstornoDeUmCentavoAcimaDoSaldo)
{
    credito(20, "G", "10", 1);
    credito(20, "U", "0.01", 2);
    TCreditoCliente c(banco());
    dialogos->respostas = {kOk};
    // The balance is 10 - 0.01 = 9.99, one cent short of the credit, so the reversal is refused in
    // full rather than cut down to what is left. No supervisor callback is supplied, as the
    // refusal must not depend on one.
    EXPECT_FALSE(c.Estornar(20, 1, {}));
    EXPECT_EQ(saldo(20), C("9.99"));
}
