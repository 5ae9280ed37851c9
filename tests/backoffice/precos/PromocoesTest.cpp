/*
 * Runs the promotion rules of TPromocoes on a test database and reads the results back with plain
 * SQL. The fixture stores three products that differ in their own wholesale quantity, then builds
 * a TPromocoes for company 1. A typical test fills a promotion, marks rows of the search grid and
 * passes both to Gravar, which puts the promotion prices and dates on the product rows. The tests
 * then check those columns, the till's price, the clean-up after unmarking, deactivating or
 * deleting, and that a refused or failed save stores nothing.
 */
#include "backoffice/precos/Promocoes.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "pos/sale/EntradaProduto.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace {

// The parse result is dereferenced without a check, so pass only valid amounts written with a
// decimal point, such as "9.00".
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class Promocoes : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->idEmpresa = 1;
        // The last argument is the product's own wholesale quantity: NULL, 6 and 0 are the three
        // cases the quantity rule has to tell apart.
        produto(1, "ARROZ", "10.00", {});
        produto(2, "FEIJAO", "10.00", 6);
        produto(3, "CAFE", "20.00", 0);
        dados->Commit();
        promocoes = std::make_unique<TPromocoes>(*dados, 1);
    }

    void produto(int codigo, const char* descricao, const char* venda, std::optional<int> qtdAtacado)
    {
        // The UPDATE below changes nothing when the row does not exist, so the product is ensured
        // first.
        testsupport::GarantirProduto(*dados, codigo, QString::fromLatin1(descricao));
        // The price is bound as text and cast to NUMERIC by the database, so it never passes
        // through a double. An empty qtdAtacado is bound as a typed null integer.
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET PR_VENDA = CAST(? AS NUMERIC(18,4)), QTD_ATACADO = ?, "
                                      "DESCRICAO = ?, EMPRESA = 1, ATIVO = 'S' WHERE CODIGO = ?"),
                       {QString::fromLatin1(venda), qtdAtacado ? QVariant(*qtdAtacado) : QVariant(QMetaType(QMetaType::Int)),
                        QString::fromLatin1(descricao), codigo});
    }

    // Raw QVariants, because the tests must tell a cleared (NULL) price from a price of zero.
    struct Precos
    {
        QVariant varejo, atacado, qtd, inicio, fim;
    };
    Precos precos(int codigo)
    {
        QSqlQuery q = dados->Executa(QStringLiteral("SELECT PRECO_PROMO_VAREJO, PRECO_PROMO_ATACADO, QTD_ATACADO, "
                                                    "INICIO_PROMOCAO, FIM_PROMOCAO FROM PRODUTO WHERE CODIGO = ?"),
                                     {codigo});
        // EXPECT rather than ASSERT, since a GoogleTest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(q.next());
        return {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
    }

    // The period runs from yesterday to tomorrow, so the promotion is in force today. An empty
    // atacado leaves the wholesale percentage as Nova set it.
    TPromocao promocao(const char* varejo, std::optional<const char*> atacado, int qtd = 3)
    {
        TPromocao p = promocoes->Nova();
        p.descricao = QStringLiteral("SEMANA DO ARROZ");
        p.percentual = C(varejo);
        if (atacado) p.percentualAtacado = C(*atacado);
        p.qtdAtacado = qtd;
        p.inicio = QDate::currentDate().addDays(-1);
        p.fim = QDate::currentDate().addDays(1);
        return p;
    }

    // The grid of a search for every product with the given codes marked.
    QList<TProdutoPromocao> marcados(int promocao, std::initializer_list<int> codigos)
    {
        QList<TProdutoPromocao> g = promocoes->Pesquisar(promocao, 0, 0, {});
        // Each row is set or reset, so a row that came back marked is unmarked unless its code is
        // listed. A listed code that the search did not return is silently ignored.
        for (TProdutoPromocao& l : g) l.marcado = std::find(codigos.begin(), codigos.end(), l.codigo) != codigos.end();
        return g;
    }

    std::unique_ptr<TPromocoes> promocoes;
};

TEST_F(Promocoes, SavingWritesRetailAndWholesalePricesAndKeepsOwnWholesaleQuantity)
{
    TPromocao p = promocao("10", "15", 3);
    const auto g = marcados(0, {1, 2, 3});
    const TPromocoes::TGravacao r = promocoes->Gravar(p, &g);
    EXPECT_GT(r.codigo, 0);
    EXPECT_EQ(r.produtosAtualizados, 3);
    const Precos a = precos(1);
    // 10 % off 10.00 gives 9.00 and 15 % off gives 8.50; product 3, at 20.00, goes to 18.00.
    EXPECT_EQ(Currency::fromVariant(a.varejo), C("9.00"));
    EXPECT_EQ(Currency::fromVariant(a.atacado), C("8.50"));
    EXPECT_EQ(a.qtd.toInt(), 3); // none of its own: the promotion's
    EXPECT_EQ(a.inicio.toDate(), p.inicio);
    EXPECT_EQ(a.fim.toDate(), p.fim);
    EXPECT_EQ(precos(2).qtd.toInt(), 6); // its own kept
    EXPECT_EQ(precos(3).qtd.toInt(), 3); // 0 counts as none
    EXPECT_EQ(Currency::fromVariant(precos(3).varejo), C("18.00"));
}

TEST_F(Promocoes, WithoutWholesaleDiscountTheTillChargesTheRetailPromotionFromOneUnit)
{
    for (const std::optional<const char*> atacado : {std::optional<const char*>("0"), std::optional<const char*>()}) {
        SCOPED_TRACE(atacado ? "wholesale 0" : "wholesale empty");
        // With a wholesale quantity of 1 a single unit already reaches the wholesale level, so a
        // zero wholesale price would be charged at once if the till took it for a real price.
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET QTD_ATACADO = 1 WHERE CODIGO = 1"));
        dados->Commit();
        TPromocao p = promocao("10", atacado, 3);
        const auto g = marcados(0, {1, 2});
        promocoes->Gravar(p, &g);
        const Precos a = precos(1);
        EXPECT_EQ(Currency::fromVariant(a.atacado), Currency());
        EXPECT_EQ(a.qtd.toInt(), 1);              // left as it was
        EXPECT_EQ(precos(2).qtd.toInt(), 6);

        TParametrosVenda par;
        par.Empresa = 1;
        TEntradaProduto entrada(*dados, par);
        ASSERT_TRUE(entrada.CarregarProdutoPorCodigo(1));
        // Checked with ASSERT because the next line dereferences it.
        ASSERT_TRUE(entrada.produto);
        EXPECT_EQ(entrada.produto->VIRTUAL_PRECO, C("9.00"));
    }
}

TEST_F(Promocoes, UnmarkingAMemberClearsItsPromotionAndDeleteClearsTheDates)
{
    TPromocao p = promocao("10", "15");
    auto g = marcados(0, {1, 2});
    promocoes->Gravar(p, &g);
    // The first Gravar left the new code in p, and the grid is searched again with it. Product 1
    // is now unmarked, so only product 2 counts as updated.
    g = marcados(p.codigo, {2});
    EXPECT_EQ(promocoes->Gravar(p, &g).produtosAtualizados, 1);
    const Precos fora = precos(1);
    EXPECT_TRUE(fora.varejo.isNull());
    EXPECT_TRUE(fora.inicio.isNull());
    EXPECT_EQ(Currency::fromVariant(precos(2).varejo), C("9.00"));
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM PROMOCAO_PRODUTOS WHERE ID_PROMOCAO = ?"), {p.codigo}).toInt(), 1);

    ASSERT_TRUE(promocoes->Excluir(p.codigo));
    const Precos d = precos(2);
    EXPECT_TRUE(d.inicio.isNull());
    EXPECT_TRUE(d.fim.isNull());
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM PROMOCAO_PRODUTOS")).toInt(), 0);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM PROMOCOES")).toInt(), 0);
    // The first call removed the promotion, so a second one finds nothing and returns false.
    EXPECT_FALSE(promocoes->Excluir(p.codigo));
}

TEST_F(Promocoes, InactivePromotionRemovesItsPrices)
{
    TPromocao p = promocao("10", "15");
    const auto g = marcados(0, {2});
    promocoes->Gravar(p, &g);
    p.status = false;
    // No grid is passed, yet product 2 must lose its prices: the members stored by the first save
    // still count. Its own quantity of 6 stays.
    promocoes->Gravar(p, nullptr);
    const Precos a = precos(2);
    EXPECT_TRUE(a.varejo.isNull());
    EXPECT_TRUE(a.atacado.isNull());
    EXPECT_TRUE(a.inicio.isNull());
    EXPECT_EQ(a.qtd.toInt(), 6);
}

TEST_F(Promocoes, ValidationRefusesAndStoresNothing)
{
    struct Caso
    {
        const char* descricao;
        const char* percentual;
        int diasFim;
        const char* mensagem;
    };
    // Each case breaks one rule only, so the message shows which rule fired. A diasFim of 0 ends
    // the promotion on its first day, which is allowed.
    const Caso casos[] = {
        {"  ", "10", 0, "A descrição da promoção é obrigatória."},
        {"X", "0", 0, "O percentual de desconto deve ser maior que zero."},
        {"X", "10", -1, "A data de início não pode ser maior que a data de fim."},
    };
    for (const Caso& c : casos) {
        TPromocao p = promocoes->Nova();
        p.descricao = QString::fromLatin1(c.descricao);
        p.percentual = C(c.percentual);
        p.fim = p.inicio.addDays(c.diasFim);
        const auto f = TPromocoes::Validar(p);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->mensagem, QString::fromUtf8(c.mensagem));
        // Gravar refuses by itself, so a caller that skips Validar still cannot store the
        // promotion.
        EXPECT_THROW(promocoes->Gravar(p, nullptr), std::exception);
    }
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM PROMOCOES")).toInt(), 0);
}

TEST_F(Promocoes, AFailureAfterTheHeaderLeavesNothing)
{
    dados->Executa(QStringLiteral("CREATE EXCEPTION E_TESTE_PROMO 'falha de teste'"));
    // The exception is committed on its own before the trigger that refers to it is created.
    dados->Commit();
    dados->Executa(QStringLiteral("CREATE TRIGGER TG_TESTE_PROMO FOR PROMOCAO_PRODUTOS BEFORE INSERT AS "
                                  "BEGIN IF (NEW.ID_PRODUTO = 2) THEN EXCEPTION E_TESTE_PROMO; END"));
    dados->Commit();
    TPromocao p = promocao("10", "15");
    const auto g = marcados(0, {1, 2});
    // The trigger rejects product 2 while the save is under way, so the header, the member rows
    // and the price of product 1 must all be undone together.
    EXPECT_THROW(promocoes->Gravar(p, &g), std::exception);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM PROMOCOES")).toInt(), 0);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM PROMOCAO_PRODUTOS")).toInt(), 0);
    EXPECT_TRUE(precos(1).varejo.isNull());
}

TEST_F(Promocoes, ListShowsTheCompanyInUseOnly)
{
    TPromocao p = promocao("10", {});
    promocoes->Gravar(p, nullptr);
    TPromocoes outra(*dados, 2);
    TPromocao q = outra.Nova();
    q.descricao = QStringLiteral("OUTRA LOJA");
    q.percentual = C("5");
    outra.Gravar(q, nullptr);
    // Lower case on purpose: the search finds the word inside the description whatever its case.
    const auto l = promocoes->Lista(QStringLiteral("arroz"));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.first().descricao, QStringLiteral("SEMANA DO ARROZ"));
    // The text matches a stored promotion, but it belongs to company 2.
    EXPECT_TRUE(promocoes->Lista(QStringLiteral("OUTRA")).isEmpty());
    EXPECT_EQ(outra.Lista({}).size(), 1);
}

} // namespace
