/*
 * Exercises TPreVenda against a throwaway database, checking both what its methods return and the
 * rows they leave behind. An order starts with SITUACAO "X", collects items whose values feed the
 * header's totals, and becomes "F" when finished, "C" when cancelled and "I" once imported.
 * Refusals arrive as EPreVenda, and the tests then confirm that the stored order did not change.
 * The fixture holds one connection and one TPreVenda; tests about several terminals open a second
 * connection, which sees the first one's rows only after a commit.
 */
#include "common/base/LimitesItem.h"
#include "common/base/ArredondamentoABNT.h"
#include "pos/prevenda/PreVenda.h"
#include "tests/support/db/BancoTeste.h"

#include <QSet>
#include <functional>
#include <QSqlQuery>

namespace {

Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// A shop with one company, its default customer (1) and seller (5), a clerk (user 1) and a few
// products; the pre-sale rows on top of a throwaway database.
class PreVendaTest : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA) VALUES (1, 'LOJA', 'LOJA')");
        dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 5)");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (2, 'JOANA SILVA', 'S', 'S')");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (3, 'MARIA JOSE', 'S', 'S')");
        // The percent sign is part of the name, so the list test can tell a literal "%" from an
        // SQL wildcard.
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (4, '%ESPECIAL', 'S', 'S')");
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, EMPRESA, NOME) VALUES (5, 1, 'VENDEDOR PADRAO')");
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, EMPRESA, NOME) VALUES (6, 1, 'OUTRO')");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO) VALUES (1, 'CLARA', 'S')");
        // User 2 has a seller of its own (6) while user 1 has none, which gives new orders two
        // ways to get their seller.
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, FK_VENDEDOR) VALUES (2, 'PEDRO', 'S', 6)");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        pv = std::make_unique<TPreVenda>(*dados);
    }
    void TearDown() override
    {
        // Released first because it was built on *dados, which belongs to the base fixture being
        // torn down next.
        pv.reset();
        BancoTeste::TearDown();
    }

    // Inserts an active product of company 1. `grade` is "S" for a product with variants, which
    // are then added with variante(). The commit lets a second connection see it.
    void produto(int codigo, const char* preco, const char* grade = "N")
    {
        dados->Executa(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, UNIDADE, GRADE) "
            "VALUES (?, ?, 1, 'S', ?, 'UN', ?)",
            {codigo, QStringLiteral("PRODUTO %1").arg(codigo), QString::fromLatin1(preco), QString::fromLatin1(grade)});
        dados->Commit();
    }
    // Adds a size and colour variant to an existing product. A `preco` of "0" means the variant
    // has no price of its own and sells at the product's.
    void variante(int codigo, int produto, const char* preco)
    {
        dados->Executa(
            "INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, PRECO) VALUES (?, ?, 'M', 'AZUL', ?)",
            {codigo, produto, QString::fromLatin1(preco)});
        dados->Commit();
    }
    // Adds and saves one item of `produto` at `preco` (product price changed to it first).
    TItemPreVenda item(int pedido, const char* preco, const char* qtd = "1")
    {
        // Static, so it keeps counting across the tests of one process. Helper products start at
        // code 101 and a new one is created on each call, which leaves the codes up to 100 to the
        // tests that insert their own.
        static int proximo = 100;
        const int cod = ++proximo;
        produto(cod, preco);
        TItemPreVenda i = pv->NovoItem(pedido, cod);
        i.AlterarQuantidade(C(qtd));
        pv->SalvarItem(i);
        // Returned after saving, so callers can use the stored row's CODIGO, for instance to
        // delete the item.
        return i;
    }
    QString situacao(int pedido)
    {
        // Trimmed so that blanks padding the column cannot spoil the comparison with a one-letter
        // state.
        return dados->Valor("SELECT SITUACAO FROM PRE_VENDA_MASTER WHERE CODIGO = ?", {pedido}).toString().trimmed();
    }
    QStringList situacoesItens(int pedido)
    {
        QStringList r;
        for (const auto& i : pv->Itens(pedido)) r << i.SITUACAO;
        return r;
    }

    // What the point of sale's import relies on, checked on the stored rows.
    void checaContrato(int pedido)
    {
        // LerFinalizada gives a value only while the order is in "F", so this helper must run
        // after Finalizar and before MarcarImportada.
        const auto f = pv->LerFinalizada(pedido);
        ASSERT_TRUE(f.has_value());
        for (const auto& i : pv->Itens(pedido)) EXPECT_EQ(i.SITUACAO, "F") << "item " << i.ITEM;
        EXPECT_EQ(f->itens.size(), pv->Itens(pedido).size());
        // Turning "no inconsistency" into an empty string makes a failure print the reason instead
        // of just a missing value.
        EXPECT_EQ(f->Inconsistencia().value_or(QString()), QString());
    }

    std::unique_ptr<TPreVenda> pv;
};

// --- Creation and keys --------------------------------------------------------------------

TEST_F(PreVendaTest, NovoPedidoAbertoComPadroesEVendedorDoUsuario)
{
    const int a = pv->CriarPedido();
    auto p = pv->Pedido(a);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->SITUACAO, "X");
    EXPECT_EQ(p->FKEMPRESA, 1);
    EXPECT_EQ(p->FK_USUARIO, 1);
    EXPECT_EQ(p->ID_CLIENTE, 1);
    EXPECT_EQ(p->FK_VENDEDOR, 5);
    EXPECT_TRUE(p->SUBTOTAL.isZero() && p->DESCONTO.isZero() && p->TOTAL.isZero());
    EXPECT_TRUE(pv->Itens(a).empty());

    dados->idUsuario = 2;
    const int b = pv->CriarPedido();
    EXPECT_GT(b, a);
    EXPECT_EQ(pv->Pedido(b)->FK_VENDEDOR, 6);
    EXPECT_EQ(pv->Pedido(b)->VENDEDOR, "OUTRO");
}

// Another writer took the largest code plus one, eight times over (more rows ahead of the
// sequence than the insertion tries); two terminals then record 50 orders each, interleaved:
// every order gets a code of its own and none fails on the key.
TEST_F(PreVendaTest, DuasConexoesIntercaladasDepoisDeMaximoMaisUm)
{
    const int primeiro = pv->CriarPedido();
    QSet<int> codigos{primeiro};
    for (int i = 1; i <= 8; ++i) {
        dados->Executa("INSERT INTO PRE_VENDA_MASTER (CODIGO, FKEMPRESA, SITUACAO) VALUES (?, 1, 'X')", {primeiro + i});
        codigos.insert(primeiro + i);
    }
    // Without this commit the second connection could not see the eight rows it has to step over.
    dados->Commit();

    auto outra = OutraConexao();
    outra->idEmpresa = 1;
    outra->idUsuario = 1;
    TPreVenda pv2(*outra);
    for (int i = 0; i < 50; ++i) {
        const int a = pv->CriarPedido();
        const int b = pv2.CriarPedido();
        EXPECT_FALSE(codigos.contains(a));
        codigos.insert(a);
        EXPECT_FALSE(codigos.contains(b));
        codigos.insert(b);
    }
    // 1 first order + 8 foreign rows + 2 x 50 new orders = 109. The set proves the codes distinct,
    // and the table count proves that no attempt left an extra row.
    EXPECT_EQ(codigos.size(), 109);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRE_VENDA_MASTER").toInt(), 109);
}

// --- Items ---------------------------------------------------------------------------------

TEST_F(PreVendaTest, ItensNumeradosSemReaproveitarPosicao)
{
    const int p = pv->CriarPedido();
    item(p, "1.00");
    const TItemPreVenda dois = item(p, "2.00");
    item(p, "3.00");
    pv->ExcluirItem(p, dois.CODIGO);
    const TItemPreVenda quatro = item(p, "4.00");
    EXPECT_EQ(quatro.ITEM, 4);
    EXPECT_EQ(pv->Pedido(p)->SUBTOTAL, C("8.00"));
    EXPECT_EQ(pv->Pedido(p)->TOTAL, C("8.00"));
}

TEST_F(PreVendaTest, ArredondamentoDoItemComoNaVenda)
{
    const int p = pv->CriarPedido();
    // 0.500 x 0.25 = 0.125: exactly half, kept digit even.
    const TItemPreVenda a = item(p, "0.25", "0.5");
    EXPECT_EQ(a.VALOR_ITEM, C("0.12"));
    // 0.999 x 2.59 = 2.58741: above half.
    const TItemPreVenda b = item(p, "2.59", "0.999");
    EXPECT_EQ(b.VALOR_ITEM, C("2.59"));
    EXPECT_EQ(pv->Pedido(p)->SUBTOTAL, C("2.71"));

    // This item is never saved; it shows the in-memory recalculation alone. With the starting
    // quantity of 1 and a price of 50.00, 10% sets the discount to 5.00 and the total to 45.00.
    // Entering 12.50 as the amount then works backwards to 25%.
    TItemPreVenda c = pv->NovoItem(p, a.ID_PRODUTO);
    c.AlterarPreco(C("50.00"));
    c.AlterarPercentual(C("10"));
    EXPECT_EQ(c.VDESCONTO, C("5.00"));
    EXPECT_EQ(c.TOTAL, C("45.00"));
    c.AlterarDesconto(C("12.50"));
    EXPECT_EQ(c.PVDESCONTO, C("25.00"));
}

TEST_F(PreVendaTest, PrecoDoItemEVariantes)
{
    produto(1, "0");
    produto(2, "9.90", "S");
    variante(21, 2, "0");
    variante(22, 2, "12.00");
    const int p = pv->CriarPedido();
    try {
        // A price of zero is refused as soon as the item is built, before there is anything to
        // save.
        pv->NovoItem(p, 1);
        FAIL() << "produto sem preço aceito";
    } catch (const EPreVenda& e) {
        EXPECT_EQ(e.Message(), "Produto está com o preço inválido");
    }
    // `grade` is the variant asked for, with 0 for none; `preco` and `fkGrade` are what the item
    // must carry. Variant 21 has price 0 and falls back to the product's 9.90, while variant 22
    // keeps its own 12.00, so the order adds up to 9.90 + 9.90 + 12.00 = 31.80.
    struct Caso
    {
        int grade;
        const char* preco;
        int fkGrade;
    };
    for (const Caso& c : {Caso{0, "9.90", 0}, Caso{21, "9.90", 21}, Caso{22, "12.00", 22}}) {
        TItemPreVenda i = pv->NovoItem(p, 2, c.grade);
        pv->SalvarItem(i);
        EXPECT_EQ(i.PRECO, C(c.preco)) << "grade " << c.grade;
        EXPECT_EQ(i.FK_GRADE, c.fkGrade);
    }
    EXPECT_EQ(pv->Pedido(p)->SUBTOTAL, C("31.80"));
}

TEST_F(PreVendaTest, DescontoDoItemAcimaDoValorRecusado)
{
    const int p = pv->CriarPedido();
    TItemPreVenda i = item(p, "10.00");
    // AlterarDesconto accepts the excess and SalvarItem refuses it, so only the in-memory item
    // holds 10.01 and the stored row still has no discount.
    i.AlterarDesconto(C("10.01"));
    try {
        pv->SalvarItem(i);
        FAIL();
    } catch (const EPreVenda& e) {
        EXPECT_EQ(e.Message(), "Desconto maior que o valor da pré-venda.");
    }
    EXPECT_TRUE(pv->Itens(p).front().VDESCONTO.isZero());
    // A discount equal to the value is the upper limit and is allowed. The same item is saved
    // again, so its row is updated and the order's total becomes zero.
    i.AlterarDesconto(C("10.00"));
    pv->SalvarItem(i);
    EXPECT_EQ(pv->Pedido(p)->DESCONTO, C("10.00"));
    EXPECT_TRUE(pv->Pedido(p)->TOTAL.isZero());
}

// --- Discount on the total -----------------------------------------------------------------

TEST_F(PreVendaTest, RateioDoDescontoTotal)
{
    // One order per case: the line values, the discount on the whole order, the share expected for
    // each item and the percentage written on them all.
    struct Caso
    {
        std::vector<const char*> valores;
        const char* desconto;
        std::vector<const char*> esperados;
        const char* percentual;
    };
    // Each share is the line value times the overall percentage, rounded to cents, and the last
    // item absorbs the difference. For 1.00 over three items of 1.00, 0.33 + 0.33 leaves 0.34. In
    // the 0.02 case, 12.5% of 0.05 is 0.00625 and rounds to 0.01 three times, while the last
    // item's 0.00125 rounds to 0.00. That sums to 0.03, so one cent must come back, and the third
    // item gives it up.
    const std::vector<Caso> casos{
        {{"1.00", "1.00", "1.00"}, "1.00", {"0.33", "0.33", "0.34"}, "33.33"},
        {{"1.00", "1.00", "1.00"}, "2.00", {"0.67", "0.67", "0.66"}, "66.67"},
        {{"0.10", "0.10", "9.80"}, "1.00", {"0.01", "0.01", "0.98"}, "10.00"},
        // The remainder (-0.01) would take the last item below 0: it goes to the one before.
        {{"0.05", "0.05", "0.05", "0.01"}, "0.02", {"0.01", "0.01", "0.00", "0.00"}, "12.50"},
        // The whole subtotal.
        {{"3.33", "6.67"}, "10.00", {"3.33", "6.67"}, "100.00"},
    };
    for (const Caso& c : casos) {
        const int p = pv->CriarPedido();
        for (const char* v : c.valores) item(p, v);
        ASSERT_TRUE(pv->AplicarDescontoTotal(p, C(c.desconto)));
        const auto itens = pv->Itens(p);
        ASSERT_EQ(itens.size(), c.esperados.size());
        Currency soma;
        for (size_t k = 0; k < itens.size(); ++k) {
            EXPECT_EQ(itens[k].VDESCONTO, C(c.esperados[k])) << "desconto " << c.desconto << " item " << k + 1;
            EXPECT_EQ(itens[k].TOTAL, itens[k].VALOR_ITEM - itens[k].VDESCONTO);
            // Every item carries the order's percentage, even where its own share was adjusted:
            // the item with 0.34 off 1.00 still says 33.33.
            EXPECT_EQ(itens[k].PVDESCONTO, C(c.percentual));
            soma += itens[k].VDESCONTO;
        }
        const auto cab = pv->Pedido(p);
        // The shares must add up to the exact discount, because the header's figure is later
        // checked against the items.
        EXPECT_EQ(soma, C(c.desconto));
        EXPECT_EQ(cab->DESCONTO, C(c.desconto));
        EXPECT_EQ(cab->TOTAL, cab->SUBTOTAL - cab->DESCONTO);
    }
}

// The sale screen's caps hold here too: quantity up to 9,999, price and line value up to 999,999
// (99,999,999 x 99,999,999 is refused, not stored wrapped).
TEST_F(PreVendaTest, QuantidadeEPrecoAcimaDosLimitesDaVendaRecusados)
{
    const int p = pv->CriarPedido();
    const TItemPreVenda modelo = item(p, "1.00");
    // `recusa` is the expected message, or nullptr when the item must be accepted.
    struct Caso
    {
        const char* qtd;
        const char* preco;
        const char* recusa;
    };
    // 9,999 x 100.00 = 999,900 just fits. 9,999 x 101.00 = 1,009,899 fails on the line value
    // although quantity and price are each within their caps. Where quantity and price are both
    // too large, the quantity is the one reported.
    const Caso casos[] = {
        {"9999", "100.00", nullptr},
        {"10000", "1.00", LimitesItem::kQuantidadeAcima},
        {"1", "1000000.00", LimitesItem::kValorAcima},
        {"9999", "101.00", LimitesItem::kValorAcima},
        {"99999999", "99999999.00", LimitesItem::kQuantidadeAcima},
        {"1", "99999999.00", LimitesItem::kValorAcima},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.qtd) + " x " + c.preco);
        TItemPreVenda i = modelo;
        // With CODIGO at 0 the copy is saved as a new row. Keeping the model's key would update
        // its row, and the row count below could not show that a refused item had been stored.
        i.CODIGO = 0;
        // The fields are set directly, not through the Alterar methods, so VALOR_ITEM is still the
        // model's 1.00 when SalvarItem is called. The limits therefore have to hold on a value
        // worked out during the save.
        i.QTD = C(c.qtd);
        i.PRECO = C(c.preco);
        const int antes = dados->Valor("SELECT COUNT(*) FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ?", {p}).toInt();
        if (!c.recusa) {
            EXPECT_NO_THROW(pv->SalvarItem(i));
            continue;
        }
        try {
            pv->SalvarItem(i);
            ADD_FAILURE() << "gravado";
        } catch (const EPreVenda& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.recusa));
        }
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ?", {p}).toInt(), antes);
    }
    // The largest stored value is the accepted 9,999 x 100.00, which also shows that it was
    // recalculated from quantity and price.
    EXPECT_EQ(
        Currency::fromVariant(dados->Valor("SELECT MAX(VALOR_ITEM) FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ?", {p})),
        C("999900"));
}

TEST_F(PreVendaTest, DescontoTotalAcimaDoSubtotalRecusadoSemMudarNada)
{
    const int p = pv->CriarPedido();
    EXPECT_FALSE(pv->AplicarDescontoTotal(p, C("1.00"))); // no items: nothing happens
    item(p, "1.00");
    item(p, "2.00");
    try {
        // One cent above the subtotal of 3.00. The refusal must come before any share is written,
        // so the header and both items are checked for zero afterwards.
        pv->AplicarDescontoTotal(p, C("3.01"));
        FAIL();
    } catch (const EPreVenda& e) {
        EXPECT_EQ(e.Message(), "Desconto maior que o valor da pré-venda.");
    }
    EXPECT_TRUE(pv->Pedido(p)->DESCONTO.isZero());
    for (const auto& i : pv->Itens(p)) EXPECT_TRUE(i.VDESCONTO.isZero());
    // A discount of zero is no error: nothing is applied and the call returns false, as it does
    // for an order without items.
    EXPECT_FALSE(pv->AplicarDescontoTotal(p, {}));
}

// --- Finish, cancel, import ----------------------------------------------------------------

TEST_F(PreVendaTest, FinalizadoCumpreOContratoDaImportacaoComItemEmEdicao)
{
    const int p = pv->CriarPedido();
    item(p, "10.00", "2");
    item(p, "0.25", "0.5");
    pv->AplicarDescontoTotal(p, C("1.00"));
    produto(50, "7.77");
    // Still being edited and never saved by the test. Finalizar receives it by pointer and stores
    // it with the order, which is why its CODIGO is above zero afterwards.
    TItemPreVenda emEdicao = pv->NovoItem(p, 50);
    emEdicao.AlterarQuantidade(C("3"));
    pv->Finalizar(p, &emEdicao);
    EXPECT_GT(emEdicao.CODIGO, 0);
    EXPECT_EQ(situacao(p), "F");
    EXPECT_EQ(situacoesItens(p), (QStringList{"F", "F", "F"}));
    checaContrato(p);
    EXPECT_EQ(pv->LerFinalizada(p)->itens.size(), 3u);
    // 20.00 + 0.12 + 3 x 7.77 (23.31) = 43.43. The discount was spread over the first two items
    // before the third came in, and the contract still holds with that item undiscounted.
    EXPECT_EQ(pv->Pedido(p)->SUBTOTAL, C("43.43"));

    EXPECT_TRUE(pv->MarcarImportada(p));
    EXPECT_EQ(situacao(p), "I");
    // Only an order in "F" can be marked, so the second call returns false. A caller can rely on
    // this result to avoid importing the same order twice.
    EXPECT_FALSE(pv->MarcarImportada(p));
    EXPECT_FALSE(pv->LerFinalizada(p).has_value());
}

TEST_F(PreVendaTest, MarcarImportadaDentroDaTransacaoDoChamador)
{
    const int p = pv->CriarPedido();
    item(p, "5.00");
    pv->Finalizar(p);
    // The caller owns this transaction. If MarcarImportada committed by itself, the rollback would
    // come too late and the order would stay in "I" without the sale that imported it.
    ASSERT_TRUE(dados->Conexao().transaction());
    EXPECT_TRUE(pv->MarcarImportada(p));
    dados->Conexao().rollback();
    EXPECT_EQ(situacao(p), "F");
}

TEST_F(PreVendaTest, FalhaDepoisDoCabecalhoDeixaTudoAberto)
{
    const int p = pv->CriarPedido();
    item(p, "1.00");
    item(p, "2.00");
    dados->Executa("CREATE EXCEPTION E_TESTE_PRE_VENDA 'falha simulada'");
    // The exception is committed before the trigger that refers to it is created.
    dados->Commit();
    // Fails the update that moves an item to "F", so Finalizar breaks partway. The state checks
    // below then require header and items to return to "X" together; a finished header over open
    // items would break the import.
    dados->Executa("CREATE TRIGGER TRG_TESTE_PRE_VENDA FOR PRE_VENDA_DETALHE BEFORE UPDATE AS "
                   "BEGIN IF (NEW.SITUACAO = 'F') THEN EXCEPTION E_TESTE_PRE_VENDA; END");
    dados->Commit();
    EXPECT_ANY_THROW(pv->Finalizar(p));
    EXPECT_EQ(situacao(p), "X");
    EXPECT_EQ(situacoesItens(p), (QStringList{"X", "X"}));
}

TEST_F(PreVendaTest, SemVendedorRecusado)
{
    // Must happen before CriarPedido, since a new order takes its default seller when it is
    // created. User 1 has no seller either, so this order ends up with none.
    dados->Executa("UPDATE VENDAS_PARAMETROS SET VENDEDOR_PADRAO = 0");
    dados->Commit();
    const int p = pv->CriarPedido();
    item(p, "1.00");
    try {
        pv->Finalizar(p);
        FAIL();
    } catch (const EPreVenda& e) {
        EXPECT_EQ(e.Message(), "Informe o vendedor (F10).");
    }
    EXPECT_EQ(situacao(p), "X");
    pv->Cancelar(p); // cancelling needs no seller
    EXPECT_EQ(situacao(p), "C");
    EXPECT_EQ(situacoesItens(p), (QStringList{"C"}));
}

// An order finished (or imported) by another terminal takes no late item, no discount, and
// cannot be finished or cancelled again.
TEST_F(PreVendaTest, ItemTardioRecusado)
{
    const int p = pv->CriarPedido();
    item(p, "1.00");
    produto(60, "2.00");
    // Built while the order is still open, so the refusal below comes from the check made on
    // saving and not from NovoItem.
    TItemPreVenda tardio = pv->NovoItem(p, 60);

    auto outra = OutraConexao();
    outra->idEmpresa = 1;
    outra->idUsuario = 1;
    TPreVenda(*outra).Finalizar(p);

    // Runs one action and expects the "no longer open" refusal. ADD_FAILURE records an accepted
    // action without leaving the test, so the remaining actions are still tried.
    auto recusa = [&](auto acao) {
        try {
            acao();
            ADD_FAILURE() << "aceito";
        } catch (const EPreVenda& e) {
            EXPECT_EQ(e.Message(), "Pré-venda não está mais aberta.");
        }
    };
    recusa([&] { pv->SalvarItem(tardio); });
    recusa([&] { pv->AplicarDescontoTotal(p, C("0.10")); });
    recusa([&] { pv->Cancelar(p); });
    recusa([&] { pv->ExcluirItem(p, pv->Itens(p).front().CODIGO); });
    EXPECT_EQ(pv->Itens(p).size(), 1u);
    EXPECT_EQ(situacao(p), "F");
    checaContrato(p);
}

// --- Header fields and product search --------------------------------------------------------

TEST_F(PreVendaTest, CamposDoCabecalhoSoComPedidoAberto)
{
    const int p = pv->CriarPedido();
    pv->DefinirCliente(p, 2);
    pv->DefinirVendedor(p, 6);
    pv->DefinirObservacoes(p, QStringLiteral("entregar às 9h, ligar antes"));
    auto cab = pv->Pedido(p);
    EXPECT_EQ(cab->ID_CLIENTE, 2);
    EXPECT_EQ(cab->RAZAO, "JOANA SILVA");
    EXPECT_EQ(cab->VENDEDOR, "OUTRO");
    // Upper-casing touches only the unaccented letters: the "à" stays lower case while the "s"
    // after it changes.
    EXPECT_EQ(cab->OBSERVACOES, QStringLiteral("ENTREGAR àS 9H, LIGAR ANTES"));
    pv->DefinirCliente(p, 0); // none: the default customer
    EXPECT_EQ(pv->Pedido(p)->ID_CLIENTE, 1);
    // Unlike customer 0, seller 0 does not fall back to the default. It leaves the order without a
    // seller, which Finalizar then refuses.
    pv->DefinirVendedor(p, 0);
    EXPECT_EQ(pv->Pedido(p)->FK_VENDEDOR, 0);
    EXPECT_THROW(pv->Finalizar(p), EPreVenda);
    pv->DefinirVendedor(p, 5);
    pv->Finalizar(p);
    EXPECT_THROW(pv->DefinirCliente(p, 3), EPreVenda);
    EXPECT_THROW(pv->DefinirObservacoes(p, "X"), EPreVenda);
    // Still the default customer, so the refused change to customer 3 wrote nothing.
    EXPECT_EQ(pv->Pedido(p)->ID_CLIENTE, 1);
}

TEST_F(PreVendaTest, PesquisaDeProdutos)
{
    // Leaves the commit to the caller, which inserts all the products first. The defaults give an
    // active product of company 1; the inactive one and the one of company 2 must never show up in
    // a search.
    auto inserir = [&](int codigo, const char* descricao, const char* barra, const char* ativo = "S", int empresa = 1) {
        dados->Executa(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, UNIDADE, GRADE) "
            "VALUES (?, ?, ?, ?, ?, 2.5, 7, 'UN', 'S')",
            {codigo, QString::fromUtf8(descricao), QString::fromLatin1(barra), empresa, QString::fromLatin1(ativo)});
    };
    inserir(12, "CANETA AZUL", "7891234567895");
    inserir(13, "BORRACHA 100% NATURAL", "123");
    inserir(14, "CANETA INATIVA", "999", "N");
    inserir(15, "CANETA DE OUTRA LOJA", "998", "S", 2);
    inserir(16, "BORRACHA 1000 UNIDADES", "124");
    dados->Commit();
    auto codigos = [&](const QString& t) {
        QList<int> r;
        for (const auto& p : pv->PesquisarProdutos(t)) r << p.CODIGO;
        return r;
    };
    EXPECT_EQ(codigos("caneta"), (QList<int>{12}));
    EXPECT_EQ(codigos("12"), (QList<int>{13, 16, 12})); // code 12, barcodes containing 12; by description
    EXPECT_EQ(codigos("7891234567895"), (QList<int>{12}));
    // As a wildcard, "100%" would also find "BORRACHA 1000 UNIDADES", which is there for that
    // reason.
    EXPECT_EQ(codigos("100%"), (QList<int>{13})); // "%" is a letter of the text
    EXPECT_EQ(codigos("ABC'"), (QList<int>{}));
    // Blank text finds nothing rather than listing every product.
    EXPECT_TRUE(codigos("  ").isEmpty());
    const auto p = pv->PesquisarProdutos("AZUL");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p.front().PR_VENDA, C("2.50"));
    EXPECT_EQ(p.front().QTD_ATUAL, C("7"));
    EXPECT_TRUE(p.front().GRADE);
}

// Rows left by an older writer (or edited by hand) that the import must not trust.
TEST_F(PreVendaTest, ConferenciaDoContratoApontaCadaQuebra)
{
    const int p = pv->CriarPedido();
    item(p, "10.00", "2");
    item(p, "0.25", "0.5");
    pv->AplicarDescontoTotal(p, C("1.00"));
    pv->Finalizar(p);
    // The reference must pass the check itself; otherwise the cases below would report a fault
    // that was already there.
    const TPreVendaFinalizada certo = *pv->LerFinalizada(p);
    ASSERT_FALSE(certo.Inconsistencia().has_value());
    struct Caso
    {
        const char* nome;
        std::function<void(TPreVendaFinalizada&)> quebra;
    };
    // Each change breaks one rule. The second item is 0.5 x 0.25, stored as 0.12, so 0.13 is the
    // wrong rounding of a half and a discount of 0.20 exceeds the line. Setting the header's total
    // to the subtotal ignores the 1.00 discount.
    const std::vector<Caso> casos{
        {"sem vendedor", [](auto& f) { f.pedido.FK_VENDEDOR = 0; }},
        {"item aberto", [](auto& f) { f.itens[1].SITUACAO = "X"; }},
        {"valor arredondado para cima", [](auto& f) { f.itens[1].VALOR_ITEM = C("0.13"); }},
        {"desconto acima do item", [](auto& f) { f.itens[1].VDESCONTO = C("0.20"); }},
        {"total do item", [](auto& f) { f.itens[0].TOTAL += C("0.01"); }},
        {"desconto do cabecalho", [](auto& f) { f.pedido.DESCONTO += C("0.01"); }},
        {"total do cabecalho", [](auto& f) { f.pedido.TOTAL = f.pedido.SUBTOTAL; }},
    };
    for (const Caso& c : casos) {
        // A fresh copy for each case keeps one break from hiding another.
        TPreVendaFinalizada f = certo;
        c.quebra(f);
        EXPECT_TRUE(f.Inconsistencia().has_value()) << c.nome;
    }
    // A line past the sale's caps is not imported, whatever its arithmetic.
    TPreVendaFinalizada grande = certo;
    // 20,000 x 10.00 = 200,000 is correct arithmetic and below the line value cap, so only the
    // quantity is over its limit. These edits also leave the totals out of step with the discount
    // and the header, yet the cap must be what is reported. The message may begin with other text,
    // hence endsWith.
    grande.itens[0].QTD = C("20000");
    grande.itens[0].VALOR_ITEM = grande.itens[0].TOTAL = C("200000");
    EXPECT_TRUE(grande.Inconsistencia().value_or(QString()).endsWith(LimitesItem::kQuantidadeAcima));
}

// --- List, print, delete -------------------------------------------------------------------

TEST_F(PreVendaTest, ListaPorSituacaoENomeDesdeOInicio)
{
    auto pedidoDe = [&](int cliente) {
        const int p = pv->CriarPedido();
        dados->Executa("UPDATE PRE_VENDA_MASTER SET ID_CLIENTE = ? WHERE CODIGO = ?", {cliente, p});
        dados->Commit();
        return p;
    };
    const int joana = pedidoDe(2);
    const int maria = pedidoDe(3);
    const int especial = pedidoDe(4);
    item(maria, "1.00");
    pv->Finalizar(maria);
    // Even with this setting on, the customer filter matches from the start of the name: "jo"
    // finds JOANA SILVA but not MARIA JOSE.
    dados->Executa("UPDATE EMPRESA SET PESQUISA_POR_PARTE = 'S'");
    dados->Commit();

    auto codigos = [&](const TFiltroListaPreVenda& f) {
        QList<int> r;
        for (const auto& p : pv->Listar(f)) r << p.CODIGO;
        return r;
    };
    TFiltroListaPreVenda f;
    EXPECT_EQ(codigos(f), (QList<int>{especial, maria, joana})); // newest first
    f.situacao = SituacaoPreVenda::Finalizada;
    EXPECT_EQ(codigos(f), (QList<int>{maria}));
    EXPECT_EQ(pv->Listar(f).front().STATUS(), "FINALIZADA");
    // The filter object is reused from step to step, so the state has to be cleared or "jo" would
    // be looked up among finished orders only.
    f.situacao.reset();
    f.coluna = ColunaListaPreVenda::Cliente;
    f.texto = "jo";
    EXPECT_EQ(codigos(f), (QList<int>{joana}));
    f.texto = "%";
    EXPECT_EQ(codigos(f), (QList<int>{especial}));
    f.coluna = ColunaListaPreVenda::DataEmissao;
    // 31 February does not exist, and an impossible date is refused rather than read as a period
    // with no orders. The valid period in 2000 below is the one that gives an empty list.
    f.inicio = "31/02/2025";
    f.fim = "01/03/2025";
    EXPECT_THROW(pv->Listar(f), EPreVenda);
    f.inicio = "01/01/2000";
    f.fim = "31/12/2000";
    EXPECT_TRUE(codigos(f).isEmpty());

    EXPECT_EQ(TextoSituacao(QStringLiteral("Z")), "NÃO IDENTIFICADO");
}

TEST_F(PreVendaTest, ImpressaoEExclusao)
{
    const int p = pv->CriarPedido();
    const TItemPreVenda i = item(p, "3.00");
    // Renamed after the item was saved: the printout must show the product's current description,
    // not the one it had when the item was added.
    dados->Executa("UPDATE PRODUTO SET DESCRICAO = 'NOME NOVO' WHERE CODIGO = ?", {i.ID_PRODUTO});
    dados->Commit();
    const auto imp = pv->DadosImpressao(p);
    ASSERT_TRUE(imp);
    EXPECT_EQ(imp->cliente.RAZAO, "CONSUMIDOR FINAL");
    EXPECT_EQ(imp->pedido.VENDEDOR, "VENDEDOR PADRAO");
    EXPECT_EQ(imp->pedido.STATUS(), "ABERTA");
    ASSERT_EQ(imp->itens.size(), 1u);
    EXPECT_EQ(imp->itens.front().PRODUTO, "NOME NOVO");

    pv->Finalizar(p);
    // A finished order can be deleted too, and its items go with the header.
    pv->Excluir(p);
    EXPECT_FALSE(pv->Pedido(p).has_value());
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ?", {p}).toInt(), 0);
}

} // namespace

// --- What the entry form and the printouts show ---------------------------------------------

// The entry form's sellers (the company's, by name), its customer text (with the CNPJ when there
// is one) and the company row of the printouts.
TEST_F(PreVendaTest, VendedoresClienteEEmpresaDasTelas)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA) VALUES (2, 'OUTRA', 'OUTRA')");
    dados->Executa("INSERT INTO VENDEDORES (CODIGO, EMPRESA, NOME) VALUES (7, 2, 'DE OUTRA LOJA')");
    dados->Executa("UPDATE PESSOA SET CNPJ = '11222333000181' WHERE CODIGO = 2");
    dados->Executa("UPDATE EMPRESA SET CNPJ = '99888777000166' WHERE CODIGO = 1");
    dados->Commit();
    QStringList nomes;
    for (const TVendedorPreVenda& v : pv->Vendedores())
        nomes << QStringLiteral("%1 %2").arg(v.CODIGO).arg(v.NOME.trimmed());
    // Ordered by name and not by code, and without the seller of company 2.
    EXPECT_EQ(nomes, (QStringList{"6 OUTRO", "5 VENDEDOR PADRAO"}));
    EXPECT_EQ(pv->TextoCliente(2), "JOANA SILVA - 11222333000181");
    EXPECT_EQ(pv->TextoCliente(3), "MARIA JOSE");
    // An unknown customer gives empty text, not an error.
    EXPECT_EQ(pv->TextoCliente(99), QString());
    const QVariantMap e = pv->DadosEmpresa();
    EXPECT_EQ(e.value("RAZAO").toString().trimmed(), "LOJA");
    EXPECT_EQ(e.value("CNPJ").toString().trimmed(), "99888777000166");
    EXPECT_TRUE(e.contains("FANTASIA"));
}
