/*
 * Checks the price adjustment grid and the company's price tables against a real database. A grid
 * line is read with Lista, changed in memory by Alterar, which applies the pricing rule, and
 * written by Gravar, which is also given the price from before the change. The grid tests look at
 * the product row and the price history afterwards. The price table tests cover searching,
 * ordering, the separation of companies and the refusal of a blank description.
 */
#include "backoffice/precos/AjustaPreco.h"
#include "backoffice/precos/TabelasPreco.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace {

// Dereferences the parse result without checking it, so the text must be a valid amount with a
// decimal point.
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class AjustaPreco : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->idEmpresa = 1;
        // Product 1 already follows the rule: 10.00 plus 5% is 10.50, and 30% on that is 13.65.
        // Product 2 belongs to another company. Product 3 has no percentage or margin, yet sells
        // at 15.00 over a cost of 10.00, so its price was set by hand.
        produto(1, 1, "ARROZ", "10.00", "5", "30", "13.65");
        produto(2, 2, "FEIJAO OUTRA LOJA", "1.00", "0", "0", "2.00");
        produto(3, 1, "CAFE", "10.00", "0", "0", "15.00");
        // An old date on all products, so a newly stamped one stands out.
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = 10, DATA_PRECO = ? "), {QDate(2020, 1, 1)});
        dados->Commit();
        grade = std::make_unique<TAjustaPreco>(*dados, 1);
    }

    void produto(int codigo, int empresa, const char* descricao, const char* custo, const char* perc, const char* margem,
                 const char* venda)
    {
        testsupport::GarantirProduto(*dados, codigo, QString::fromLatin1(descricao));
        // Amounts are sent as text and cast in the statement, so they never pass through a
        // floating-point value.
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET EMPRESA = ?, ATIVO = 'S', DESCRICAO = ?, "
                                      "PR_CUSTO = CAST(? AS NUMERIC(18,4)), PERC_CUSTO = CAST(? AS NUMERIC(18,4)), "
                                      "MARGEM = CAST(? AS NUMERIC(18,4)), PR_VENDA = CAST(? AS NUMERIC(18,4)), "
                                      "PR_CUSTO2 = PR_CUSTO WHERE CODIGO = ?"),
                       {empresa, QString::fromLatin1(descricao), QString::fromLatin1(custo), QString::fromLatin1(perc),
                        QString::fromLatin1(margem), QString::fromLatin1(venda), codigo});
    }

    // Returns the first match. If there is none, the failure is recorded but the test goes on with
    // an empty line.
    TLinhaAjuste linha(int codigo)
    {
        for (const TLinhaAjuste& l : grade->Lista(TAjustaPreco::Coluna::Codigo, QString::number(codigo))) return l;
        ADD_FAILURE() << "produto " << codigo << " fora da lista";
        return {};
    }

    // A column name cannot be bound as a parameter, so it is placed in the statement's text.
    // Callers pass fixed names only.
    QVariant coluna(int codigo, const char* c)
    {
        return dados->Valor(QStringLiteral("SELECT %1 FROM PRODUTO WHERE CODIGO = ?").arg(QLatin1String(c)), {codigo});
    }
    int historico(int codigo)
    {
        return dados->Valor(QStringLiteral("SELECT COUNT(*) FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = ?"), {codigo}).toInt();
    }

    std::unique_ptr<TAjustaPreco> grade;
};

TEST_F(AjustaPreco, PricingRuleOfTheGrid)
{
    struct Caso
    {
        const char *custo, *perc, *margem, *custo2, *venda;
    };
    // First case: 10.00 + 5% = 10.50, then + 30% = 13.65. Second: 3.33% gives 10.333, rounded to
    // 10.33, and a zero margin leaves the price equal to the cost. The third has a decimal comma
    // and gives 10.55.
    const Caso casos[] = {
        {"10.00", "5", "30", "10.50", "13.65"},
        {"10.00", "3.33", "0", "10.33", "10.33"},
        {"10.00", "5,5", "0", "10.55", "10.55"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.perc);
        TLinhaAjuste l;
        ASSERT_TRUE(TAjustaPreco::Alterar(l, TAjustaPreco::Campo::PrCusto, QString::fromLatin1(c.custo)));
        ASSERT_TRUE(TAjustaPreco::Alterar(l, TAjustaPreco::Campo::Margem, QString::fromLatin1(c.margem)));
        // The percentage is typed last, so this one change has to recompute both the second cost
        // and the price, using the margin already in the line.
        ASSERT_TRUE(TAjustaPreco::Alterar(l, TAjustaPreco::Campo::PercCusto, QString::fromLatin1(c.perc)));
        EXPECT_EQ(l.prCusto2, C(c.custo2));
        EXPECT_EQ(l.prVenda, C(c.venda));
    }
    TLinhaAjuste l;
    l.margem = C("30");
    ASSERT_TRUE(TAjustaPreco::Alterar(l, TAjustaPreco::Campo::PrVenda, QStringLiteral("20,00")));
    EXPECT_EQ(l.prVenda, C("20"));
    EXPECT_EQ(l.margem, C("30")); // the margin is not recomputed
    EXPECT_FALSE(TAjustaPreco::Alterar(l, TAjustaPreco::Campo::Margem, QStringLiteral("abc")));
}

TEST_F(AjustaPreco, ListHoldsTheCompanyInUseOnly)
{
    const auto todos = grade->Lista(TAjustaPreco::Coluna::Descricao, {});
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos[0].descricao, QStringLiteral("ARROZ"));
    EXPECT_EQ(todos[1].descricao, QStringLiteral("CAFE"));
    // "FEIJAO OUTRA LOJA" would match but belongs to company 2. The next search shows that
    // lower-case text does find upper-case names, so letter case is not why this one is empty.
    EXPECT_TRUE(grade->Lista(TAjustaPreco::Coluna::Descricao, QStringLiteral("fei")).isEmpty());
    EXPECT_EQ(grade->Lista(TAjustaPreco::Coluna::Descricao, QStringLiteral("caf")).size(), 1);
}

TEST_F(AjustaPreco, PriceChangeStampsTheDateAndHistoryRetypingTheSameValueDoesNot)
{
    TLinhaAjuste l = linha(3);
    // The price must be kept before Alterar changes the line, because Gravar needs it to tell
    // whether the price moved.
    const Currency antes = l.prVenda;
    ASSERT_TRUE(TAjustaPreco::Alterar(l, TAjustaPreco::Campo::PrVenda, QStringLiteral("16,50")));
    grade->Gravar(l, antes);
    EXPECT_EQ(Currency::fromVariant(coluna(3, "PR_VENDA")), C("16.50"));
    EXPECT_EQ(Currency::fromVariant(coluna(3, "MARGEM")), Currency());
    EXPECT_EQ(coluna(3, "DATA_PRECO").toDate(), TAmbiente::Atual().Agora().date());
    EXPECT_EQ(historico(3), 1);
    // The history keeps the price that was replaced, 15.00, not the new 16.50.
    EXPECT_EQ(Currency::fromVariant(dados->Valor(
                  QStringLiteral("SELECT ULTIMO_PRECO FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = 3"))),
              C("15.00"));

    // Percentage and margin retyped with their values: the price follows the rule already.
    TLinhaAjuste a = linha(1);
    const Currency antesA = a.prVenda;
    TAjustaPreco::Alterar(a, TAjustaPreco::Campo::PercCusto, QStringLiteral("5"));
    TAjustaPreco::Alterar(a, TAjustaPreco::Campo::Margem, QStringLiteral("30"));
    // Product 1 already had the price the rule gives, so recomputing it changes nothing, and
    // neither the date nor the history may move.
    EXPECT_EQ(a.prVenda, antesA);
    grade->Gravar(a, antesA);
    EXPECT_EQ(coluna(1, "DATA_PRECO").toDate(), QDate(2020, 1, 1));
    EXPECT_EQ(historico(1), 0);
    // The other fields are still written when the price is unchanged: the second cost is now 10.00
    // + 5%.
    EXPECT_EQ(Currency::fromVariant(coluna(1, "PR_CUSTO2")), C("10.50"));
}

TEST_F(AjustaPreco, CostAbovePriceIsRefused)
{
    TLinhaAjuste l = linha(3);
    const Currency antes = l.prVenda;
    TAjustaPreco::Alterar(l, TAjustaPreco::Campo::PrVenda, QStringLiteral("15"));
    // Set directly in the line, because typing the cost through Alterar would recompute the price
    // as well. The cost of 20 is now above the price of 15.
    l.prCusto = C("20");
    EXPECT_THROW(grade->Gravar(l, antes), std::exception);
    EXPECT_EQ(Currency::fromVariant(coluna(3, "PR_CUSTO")), C("10.00"));
}

TEST_F(AjustaPreco, ASaleOnAnotherTerminalWhileTheGridIsOpenKeepsItsStockMove)
{
    // Read before the other terminal's sale, so the line is older than the stock in the table by
    // the time it is saved.
    TLinhaAjuste l = linha(1);
    auto caixa = OutraConexao();
    caixa->Executa(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - 2 WHERE CODIGO = 1"));
    caixa->Commit();
    const Currency antes = l.prVenda;
    TAjustaPreco::Alterar(l, TAjustaPreco::Campo::PrVenda, QStringLiteral("14"));
    grade->Gravar(l, antes);
    // 10 in stock less the 2 sold. Saving the price must leave the quantity column alone, or the
    // sale's stock move would be lost.
    EXPECT_EQ(Currency::fromVariant(coluna(1, "QTD_ATUAL")), C("8"));
    EXPECT_EQ(Currency::fromVariant(coluna(1, "PR_VENDA")), C("14"));
}

class TabelasPreco : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        tabelas = std::make_unique<TTabelasPreco>(*dados, 1);
        // A surcharge may be negative: "ATACADO" is a 5% discount. These three belong to company
        // 1, and the one made below belongs to company 2, so a search that ignored the company
        // would return it too.
        for (const auto& [d, a] : {std::pair{"ATACADO", "-5"}, {"CARTAO", "5.5"}, {"PRAZO", "10"}}) {
            TTabelaPreco t = tabelas->Nova();
            t.descricao = QString::fromLatin1(d);
            t.acrescimo = C(a);
            tabelas->Gravar(t);
        }
        TTabelasPreco outra(*dados, 2);
        TTabelaPreco t = outra.Nova();
        t.descricao = QStringLiteral("OUTRA");
        t.acrescimo = C("50");
        outra.Gravar(t);
    }
    std::unique_ptr<TTabelasPreco> tabelas;
};

TEST_F(TabelasPreco, SearchesOfTheCompanysTables)
{
    using Col = TTabelasPreco::Coluna;
    auto descricoes = [](const QList<TTabelaPreco>& l) {
        QStringList r;
        for (const auto& t : l) r << t.descricao;
        return r.join(QLatin1Char(','));
    };
    // A search by surcharge takes the value as a minimum: 5.5 and 10 are returned, -5 is not.
    EXPECT_EQ(descricoes(tabelas->Lista(Col::Acrescimo, QStringLiteral("5,5"))), QStringLiteral("CARTAO,PRAZO"));
    EXPECT_EQ(descricoes(tabelas->Lista(Col::Descricao, {}, true)), QStringLiteral("PRAZO,CARTAO,ATACADO"));
    // "ATACADO" also contains "CA" but is not returned, so descriptions are matched from the
    // start.
    EXPECT_EQ(descricoes(tabelas->Lista(Col::Descricao, QStringLiteral("CA"))), QStringLiteral("CARTAO"));
    EXPECT_EQ(descricoes(tabelas->Lista(Col::Codigo, QStringLiteral("1"))), QStringLiteral("ATACADO"));
    EXPECT_EQ(tabelas->Lista(Col::Codigo, {}).size(), 3);
}

TEST_F(TabelasPreco, BlankDescriptionIsRefused)
{
    TTabelaPreco t = tabelas->Nova();
    t.descricao = QStringLiteral("   ");
    // A try block is used because the message matters, not just the exception. FAIL runs only if
    // Gravar accepts the blank description.
    try {
        tabelas->Gravar(t);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Digite o Descrição!"));
    }
    // Three tables of company 1 and one of company 2: the refused one left no row.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM TABELA_PRECO")).toInt(), 4);
}

} // namespace
