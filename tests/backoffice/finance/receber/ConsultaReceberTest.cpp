/*
 * Runs TConsultaReceber against a database seeded with five receivables over two companies. Most
 * tests take the filter from FiltroInicial, change it as the screen would and compare the codes
 * that come back, in order, with the totals beside them. Other tests cover ticks kept per user,
 * the home card's amounts, filtering on the worker and the items of a sale. The fixture commits
 * its rows before a query runs, and the tests that need other data update those rows and commit
 * again.
 */
#include "LojaReceber.h"

#include "backoffice/finance/receber/ConsultaReceber.h"

#include <gtest/gtest.h>

using namespace receberteste;

namespace {

// Company 1 holds receivables 1 to 4 and company 2 holds number 5, so a 5 in a result of company 1
// means that the company filter was lost.
class ConsultaReceber : public LojaReceber
{
protected:
    void SetUp() override
    {
        LojaReceber::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so without this
        // check the inserts below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI) VALUES (3, 'CARLA DIAS', '1', 'S')");
        dados->Commit();
        Conta(1, 1, "100", QDate(2026, 3, 10));                 // late
        // One cent below row 3's 1.50, which puts the two rows on either side of the "1,5" balance
        // search.
        Conta(2, 1, "1.49", QDate(2026, 3, 25));
        Conta(3, 2, "1.50", QDate(2026, 3, 5));                 // late
        Conta(4, 3, "40", QDate(2026, 4, 2));
        Conta(5, 3, "70", QDate(2026, 3, 12), 2);               // other company
        // Conta writes open rows only, so row 4 becomes the settled one here: balance 0, 40
        // received. It is also the one boleto of company 1.
        dados->Executa("UPDATE CRECEBER SET SITUACAO = 'T', VL_RESTANTE = 0, VRECEBIDO = 40, TIPO = 'B', "
                       "HISTORICO = 'MENSALIDADE MARCO' WHERE CODIGO = 4");
        // Row 2 becomes the only cheque. Rows 1 and 3 get no HISTORICO from the fixture.
        dados->Executa("UPDATE CRECEBER SET TIPO = 'C', HISTORICO = 'CHEQUE PRE' WHERE CODIGO = 2");
        dados->Commit();
    }
    // Keeps the order of the list, so comparing the result with a QList checks the sorting as well
    // as the selection.
    QList<int> Codigos(const TFiltroReceber& f)
    {
        QList<int> r;
        for (const TLinhaReceber& l : TConsultaReceber(*dados).Filtrar(f).linhas) r << l.codigo;
        return r;
    }
};

TEST_F(ConsultaReceber, FiltrosDaTela)
{
    struct Caso
    {
        const char* nome;
        // Edits a filter that starts as FiltroInicial gives it, so a case states only what the
        // user would change.
        std::function<void(TFiltroReceber&)> muda;
        QList<int> esperado;
    } casos[] = {
        {"todos os clientes desta empresa", [](TFiltroReceber&) {}, {1, 2, 3, 4}},
        {"um cliente", [](TFiltroReceber& f) { f.cliente = 1; }, {1, 2}},
        {"saldo 1,5 ou mais",
         [](TFiltroReceber& f) {
             // The balance search is a minimum, typed with a decimal comma. 1.50 and 100 pass,
             // 1.49 and the settled row's 0 do not, and the list comes back by balance: 3, then 1.
             f.coluna = TConsultaReceber::Saldo;
             f.pesquisa = QStringLiteral("1,5");
         },
         {3, 1}},
        {"numero", [](TFiltroReceber& f) { f.pesquisa = QStringLiteral("3"); }, {3}},
        {"numero que nao e numero", [](TFiltroReceber& f) { f.pesquisa = QStringLiteral("9999999999"); }, {}},
        {"cliente pelo comeco do nome",
         [](TFiltroReceber& f) {
             // Lower case "bru" has to find BRUNO LIMA, the customer of row 3 alone.
             f.coluna = TConsultaReceber::Cliente;
             f.pesquisa = QStringLiteral("bru");
         },
         {3}},
        {"texto que tenta mudar o comando",
         [](TFiltroReceber& f) {
             // The quote and the rest are compared as a customer's name, which nobody here has.
             // Read as SQL, the OR would bring rows back.
             f.coluna = TConsultaReceber::Cliente;
             f.pesquisa = QStringLiteral("' OR 1=1 --");
         },
         {}},
        {"curinga digitado e so texto",
         [](TFiltroReceber& f) {
             // Read as a wildcard, the percent sign would match the texts of rows 2 and 4. No
             // HISTORICO holds the character itself, so the list is empty.
             f.coluna = TConsultaReceber::Historico;
             f.pesquisa = QStringLiteral("%");
         },
         {}},
        {"vencimento no periodo",
         [](TFiltroReceber& f) {
             // The 5th and the 10th fall inside the period and the 25th outside. Row 5, due on the
             // 12th, is inside too but belongs to the other company.
             f.coluna = TConsultaReceber::Vencimento;
             f.inicio = QStringLiteral("01/03/2026");
             f.fim = QStringLiteral("20/03/2026");
         },
         {3, 1}},
        {"sem periodo lista todas as datas",
         [](TFiltroReceber& f) {
             f.coluna = TConsultaReceber::Vencimento;
             f.inicio = QStringLiteral("01/03/2026");
             f.fim = QStringLiteral("20/03/2026");
             // The dates stay filled in but no longer count. The order is still by due date: 5, 10
             // and 25 March, then 2 April.
             f.informarPeriodo = false;
         },
         {3, 1, 2, 4}},
        {"a receber", [](TFiltroReceber& f) { f.status = TFiltroReceber::AReceber; }, {1, 2, 3}},
        {"atrasadas", [](TFiltroReceber& f) { f.status = TFiltroReceber::Atrasadas; }, {1, 3}},
        {"recebidas", [](TFiltroReceber& f) { f.status = TFiltroReceber::Recebidas; }, {4}},
        {"cheques", [](TFiltroReceber& f) { f.tipo = TFiltroReceber::Cheques; }, {2}},
        {"boletos", [](TFiltroReceber& f) { f.tipo = TFiltroReceber::Boleto; }, {4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new filter for each case keeps one case's column, text or period out of the next.
        TFiltroReceber f = TConsultaReceber(*dados).FiltroInicial();
        c.muda(f);
        EXPECT_EQ(Codigos(f), c.esperado);
        // The totals alone (the home card's way) are those of the listed rows.
        const TListaReceber lista = TConsultaReceber(*dados).Filtrar(f);
        const TListaReceber totais = TConsultaReceber(*dados).Totais(f);
        EXPECT_EQ(totais.totalReceber, lista.totalReceber);
        EXPECT_EQ(totais.totalRecebido, lista.totalRecebido);
    }
}

TEST_F(ConsultaReceber, OrdemPeloTituloETotais)
{
    TFiltroReceber f = TConsultaReceber(*dados).FiltroInicial();
    // Leftover search text, which the click on a title has to clear because it was typed for
    // another column.
    f.pesquisa = QStringLiteral("x");
    TConsultaReceber::ClicarTitulo(f, TConsultaReceber::Valor);
    EXPECT_TRUE(f.pesquisa.isEmpty());
    // The first click on a new column sorts upwards: 1.49, 1.50, 40, 100.
    EXPECT_EQ(Codigos(f), (QList<int>{2, 3, 4, 1}));
    // A click on the column already sorted turns the order round.
    TConsultaReceber::ClicarTitulo(f, TConsultaReceber::Valor);
    EXPECT_EQ(Codigos(f), (QList<int>{1, 4, 3, 2}));
    EXPECT_EQ(TConsultaReceber::Titulos(f).at(TConsultaReceber::Valor), QStringLiteral(">>Valor"));
    EXPECT_EQ(TConsultaReceber::RotuloPesquisa(f), QStringLiteral("Localizar <<Valor>>"));
    TConsultaReceber::ClicarTitulo(f, TConsultaReceber::Cliente);
    // The previous column was left descending. Moving to another column starts ascending again.
    EXPECT_TRUE(f.ascendente);
    EXPECT_EQ(Codigos(f).first(), 1);

    const TListaReceber l = TConsultaReceber(*dados).Filtrar(f);
    // 100 + 1.49 + 1.50. The settled row 4 adds nothing here and its 40 goes to the received
    // total.
    EXPECT_EQ(l.totalReceber, Dinheiro("102.99"));
    EXPECT_EQ(l.totalRecebido, Dinheiro("40"));
}

TEST_F(ConsultaReceber, MarcasDeCadaUsuario)
{
    TConsultaReceber c(*dados);
    // AlternarMarca answers with an empty text when it worked and with the message for the user
    // when it refused.
    ASSERT_EQ(c.AlternarMarca(1), QString());
    // A second connection under user 8 in the same company, so both users see the same rows and
    // differ only in their ticks.
    std::unique_ptr<TDados> outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 8;
    outro->AbreEmpresa();
    ASSERT_EQ(TConsultaReceber(*outro).AlternarMarca(2), QString());
    EXPECT_EQ(c.AlternarMarca(4), QStringLiteral("Conta já baixada!")); // nothing left to receive

    // Reads the ticks through the connection's own user, from the unfiltered list of the company.
    auto marcadas = [](TDados& d) {
        QList<int> r;
        TConsultaReceber x(d);
        for (const TLinhaReceber& l : x.Filtrar(x.FiltroInicial()).linhas)
            if (l.marcada) r << l.codigo;
        return r;
    };
    EXPECT_EQ(marcadas(*dados), QList<int>{1});
    EXPECT_EQ(marcadas(*outro), QList<int>{2});
    EXPECT_EQ(TBaixaReceberLote(*dados).Selecao(1).size(), 1u);
    // Choosing the customer clears this user's ticks only.
    c.ClienteEscolhido(1);
    // Row 2 belongs to customer 1 as well, yet the other user's tick on it survives below: the
    // clearing goes by user, not by customer alone.
    EXPECT_EQ(marcadas(*dados), QList<int>{});
    EXPECT_EQ(marcadas(*outro), QList<int>{2});
    // A second click unticks.
    ASSERT_EQ(TConsultaReceber(*outro).AlternarMarca(2), QString());
    EXPECT_EQ(marcadas(*outro), QList<int>{});
}

// The home card reads the browser's own filters: due today and this month on "À Receber", and
// "Atrasadas"; empty amounts count as zero on both sides.
TEST_F(ConsultaReceber, CardDoInicioPelosFiltrosDaTela)
{
    // The balance of row 1 becomes 100 + 3 - 1 - 20 = 82. VL_RESTANTE is not touched by this
    // update, so the cards' amounts have to come from the parts.
    dados->Executa("UPDATE CRECEBER SET JUROS = 3, DESCONTO = 1, VRECEBIDO = 20, SITUACAO = 'P' WHERE CODIGO = 1");
    // In SQL a sum with NULL is NULL. Unless empty counts as zero, row 2's 1.49 would vanish and
    // the month would show 83.50.
    dados->Executa("UPDATE CRECEBER SET JUROS = NULL, DESCONTO = NULL WHERE CODIGO = 2");
    dados->Commit();
    const QDate hoje(2026, 3, 12);
    TConsultaReceber c(*dados);
    const TCardReceber card = c.ValoresCard(1, hoje);
    // The only row due on the 12th is number 5, of company 2, whose card shows it below.
    EXPECT_EQ(card.hoje, Currency());
    EXPECT_EQ(card.noMes, Dinheiro("84.99"));    // 100 + 3 - 1 - 20 received, 1.49, 1.50
    EXPECT_EQ(card.vencidos, Dinheiro("83.50")); // 82 (the 10th) + 1.50 (the 5th)
    EXPECT_EQ(c.ValoresCard(2, hoje).hoje, Dinheiro("70"));
    for (int qual : {TConsultaReceber::CardHoje, TConsultaReceber::CardMes, TConsultaReceber::CardVencidos}) {
        SCOPED_TRACE(qual);
        const TFiltroReceber f = TConsultaReceber::FiltroCard(qual, 1, hoje);
        EXPECT_EQ(c.Filtrar(f).totalReceber, c.Totais(f).totalReceber);
    }
}

// Filters started one after the other on the worker: only the last one's list comes back, the same
// list the program's own connection reads.
TEST_F(ConsultaReceber, SoOUltimoFiltroEmSegundoPlanoEEntregue)
{
    TConsultaReceber c(*dados);
    TFiltroReceber f = c.FiltroInicial();
    // The callbacks write to these two by reference, so they have to outlive the wait below.
    QList<QList<int>> entregues;
    QStringList erros;
    // Seven filters are started without waiting in between. The last text is "3", so a single
    // delivery holding receivable 3 is expected.
    for (const char* texto : {"", "1", "2", "3", "4", "", "3"}) {
        f.pesquisa = QString::fromLatin1(texto);
        c.FiltrarEmSegundoPlano(f, [&](TListaReceber l, const QString& erro) {
            QList<int> codigos;
            for (const TLinhaReceber& x : l.linhas) codigos << x.codigo;
            entregues << codigos;
            if (!erro.isEmpty()) erros << erro;
        });
    }
    // Fatal on purpose: the lists read next are filled by the callback and mean nothing before it
    // has run.
    ASSERT_TRUE(c.AguardarFiltro(10000));
    EXPECT_EQ(entregues, QList<QList<int>>{QList<int>{3}});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();

    // A failing statement reaches the caller as its text, with an empty list.
    dados->Executa("ALTER TABLE CRECEBER DROP DOC");
    dados->Commit();
    f.pesquisa.clear();
    c.FiltrarEmSegundoPlano(f, [&](TListaReceber l, const QString& erro) {
        EXPECT_TRUE(l.linhas.empty());
        erros << erro;
    });
    ASSERT_TRUE(c.AguardarFiltro(10000));
    // Stops here if no error came, since the next line indexes the list.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_FALSE(erros[0].isEmpty());
}

// The sale's items behind a receivable, in the sale's order; none for a receivable typed by hand.
TEST_F(ConsultaReceber, ProdutosDaVenda)
{
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA) VALUES (501, 'ARROZ', 1)");
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA) VALUES (502, 'FEIJAO', 1)");
    // The first detail inserted is item 2 of the sale, so the order by ITEM differs from the order
    // by CODIGO and the test can tell them apart.
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, TOTAL) "
                   "VALUES (1, 77, 501, 2, 0.25, 8, 2)");
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, TOTAL) "
                   "VALUES (2, 77, 502, 1, 3, 1, 3)");
    // Only row 2 is tied to sale 77. Row 1 keeps the 0 that Conta writes by default and must give
    // no items.
    dados->Executa("UPDATE CRECEBER SET FK_VENDA = 77 WHERE CODIGO = 2");
    dados->Commit();
    TConsultaReceber c(*dados);
    const std::vector<TItemVendaReceber> itens = c.ProdutosDaVenda(2);
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].produto, 502); // item 1 first
    EXPECT_EQ(itens[0].descricao, QStringLiteral("FEIJAO"));
    EXPECT_EQ(itens[1].descricao, QStringLiteral("ARROZ"));
    // Quantities are shown with three decimals and a comma: 0.25 becomes "0,250".
    EXPECT_EQ(itens[1].quantidade, QStringLiteral("0,250"));
    EXPECT_EQ(itens[1].total, Dinheiro("2"));
    EXPECT_TRUE(c.ProdutosDaVenda(1).empty());
}

} // namespace
