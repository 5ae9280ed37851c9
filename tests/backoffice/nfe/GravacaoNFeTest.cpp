// The save of the NF-e form: the sharing of the note's values, the approximate taxes, the
// interstate partition, the totals, the stock reconciliation from the snapshot and the rollback of
// a failed save.
#include "backoffice/nfe/EdicaoNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "pos/nfce/dados/DmNFe.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QDir>
#include <QFile>

#include <QSqlQuery>
#include <optional>

using testsupport::BancoTeste;

namespace {

// Expected messages carry accents, so the literals are decoded as UTF-8. Read as Latin-1, a letter
// such as "ç" would become two characters and no comparison with the form's text would match.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Amounts are written as text with a decimal point, so the expected values never pass through a
// binary fraction.
Currency c(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

// Fault injector: code under test announces a named point through Em, and the one whose name
// matches throws. The other points pass untouched, so a test can break a save at one exact step.
struct FalhaEm : TPontosDeFalha
{
    explicit FalhaEm(const char* p) : ponto(p) {}
    // Holding a QByteArray makes the comparison in Em go by content; two const char pointers would
    // be compared by address.
    QByteArray ponto;
    void Em(const char* p) override
    {
        if (ponto == p) throw EFiscException(QStringLiteral("falha injetada"));
    }
};

// The share is value x item / subtotal, rounded to cents: 10 x 10 / 30 = 3.333 gives 3.33 and 10 x
// 20 / 30 = 6.667 gives 6.67. Shares rounded one by one need not add up to the value, which is why
// the save has to place a remainder.
TEST(RateioNFe, CotaPorValorNaoDivideSemSubtotal)
{
    EXPECT_EQ(TEdicaoNFe::CotaRateio(c("10"), c("10"), c("30")), c("3.33"));
    EXPECT_EQ(TEdicaoNFe::CotaRateio(c("10"), c("20"), c("30")), c("6.67"));
    // Exactly half a cent goes to the even neighbour (ABNT NBR 5891): 0.125 -> 0.12, 0.375 -> 0.38.
    EXPECT_EQ(TEdicaoNFe::CotaRateio(c("0.25"), c("1"), c("2")), c("0.12"));
    EXPECT_EQ(TEdicaoNFe::CotaRateio(c("0.75"), c("1"), c("2")), c("0.38"));
    // A zero subtotal must yield zero instead of a division by zero.
    EXPECT_EQ(TEdicaoNFe::CotaRateio(c("10"), c("0"), c("0")), Currency());
    // The stock key is product and variant joined by a bar, with 0 for an item without a variant.
    // The snapshot tests look quantities up by this same text.
    EXPECT_EQ(TEdicaoNFe::ChaveEstoque(10, 0), QStringLiteral("10|0"));
}

// Opens a fresh NF-e form over a seeded database for each test. The tests act through the form and
// then mostly check the stored rows with SQL, so a value that changed in memory alone would not
// pass. The form keeps references to the connection and the stock module, which fixes the order of
// SetUp and TearDown.
class GravacaoNFeTeste : public BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TEdicaoNFe> nfe;

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }

    void SetUp() override
    {
        // The base goes first because the lines below already use the connection it provides.
        BancoTeste::SetUp();
        Dados = dados.get();
        // The clock is fixed, so nothing the form derives from the date depends on the day the
        // tests run.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        // The company is in SP and gives 100 % of the interstate difference to the destination and
        // 0 % to the origin, so the partition tests expect the whole amount in VICMSUFDEST and
        // zero in VICMSUFREMET.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT, NFE_SERIE, N_INICIAL_NFE, USAR_NUMERO_INICIAL, "
             "PUXA_CFOP_PRODUTO, BAIXAR_ESTOQUE_NFE, DIFAL_DESTINO, DIFAL_ORIGEM, RECOLHE_FCP) VALUES "
             "(1, 'LOJA', 'LOJA UM', 'SP', 3, '1', 0, 'N', 'N', 'S', '100', '0', 'S')");
        exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, FORMAEMISSAO, GERA_FI_ES) VALUES (1, 0, 'N') "
             "MATCHING (EMPRESA)");
        // The first digit of a CFOP gives direction and reach: 5 and 6 are exits inside and
        // outside the state, 1 and 2 the matching entries. The nature tests need both sides of
        // each pair.
        for (int cfop : {5102, 6102, 1102, 2102, 5202})
            exec("UPDATE OR INSERT INTO CFOP (CODIGO, ATIVO, DESCRICAO) VALUES (?, 'S', ?) MATCHING (CODIGO)",
                 {cfop, QStringLiteral("CFOP %1").arg(cfop)});
        // Rates as the IBPT file writes them, with either decimal mark.
        exec("UPDATE OR INSERT INTO IBPT (CODIGO, DESCRICAO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
             "VALUES ('22011000', 'AGUAS', '13,45', '15.45', '18', '') MATCHING (CODIGO)");
        // Person 10 shares the company's state; 20 and 21 are both in RJ and differ in ISENTO, "2"
        // for the non-contributor and "1" for the contributor. That difference alone decides
        // whether the partition applies.
        const struct
        {
            int codigo;
            const char *razao, *cnpj, *uf, *isento;
        } pessoas[] = {
            {10, "JOAO DA SILVA", "987.654.321-00", "SP", "2"},
            {20, "MARIA DO RIO", "123.456.789-09", "RJ", "2"},
            {21, "RIO CONTRIBUINTE LTDA", "98.765.432/0001-10", "RJ", "1"},
        };
        for (const auto& p : pessoas)
            exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CLI, FORN, ATIVO, EMPRESA, ISENTO) "
                 "VALUES (?, ?, ?, ?, ?, 'S', 'S', 'S', 1, ?)",
                 {p.codigo, p.razao, p.razao, p.cnpj, p.uf, p.isento});
        // The first digit of the CST is the origin of the goods and the other two the taxation:
        // 000 is national and taxed, 100 imported and taxed, 040 national and exempt.
        produto(100, "AGUA MINERAL", "10.00", "000");
        produto(101, "AGUA IMPORTADA", "10.00", "100");
        produto(102, "AGUA ISENTA", "10.00", "040");
        // Only product 100 has an FCP rate; on a base of 100.00 it gives the 2.00 expected by the
        // partition test.
        exec("UPDATE PRODUTO SET FCP = 2 WHERE CODIGO = 100");
        // The row is the origin state and the column the destination. From SP to RJ the rate is 12
        // and inside RJ it is 20, so the interstate difference is 8 points.
        exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP, RJ) VALUES ('SP', 18, 12) MATCHING (ORIGEM)");
        exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP, RJ) VALUES ('RJ', 12, 20) MATCHING (ORIGEM)");
        // Committed before the form exists, so a rollback during a failed save cannot take the
        // seed rows with it.
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        nfe = std::make_unique<TEdicaoNFe>(*dados, *estoque);
    }

    // Undone in the reverse order of SetUp: the form goes before the stock module and the
    // connection it refers to, and each global pointer is cleared before its object is destroyed.
    void TearDown() override
    {
        nfe.reset();
        DMEstoque = nullptr;
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // Every product starts with 20 in stock and the NCM of the seeded IBPT row; the stock figures
    // in the tests count from that 20. It does not commit, so the caller must.
    void produto(int codigo, const char* descricao, const char* preco, const char* cst)
    {
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, PR_VENDA, ATIVO, EMPRESA, UNIDADE, QTD_ATUAL, NCM, CSTICMS, "
             "ALIQ_ICM, CST_EXTERNO, ALIQ_ICMS_EXTERNO, CFOP, CFOP_EXTERNO) "
             "VALUES (?, ?, ?, 'S', 1, 'UN', 20, '22011000', ?, 18, ?, 12, '5102', '6102')",
             {codigo, descricao, preco, cst, cst});
    }

    double estoqueDe(int produto) { return valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {produto}).toDouble(); }

    // The column name is put into the SQL text because an identifier cannot be a bound parameter.
    // The value comes from the stored row, not from the form's copy.
    Currency item(int codigo, const char* coluna)
    {
        return Currency::fromVariant(
            valor(QStringLiteral("SELECT %1 FROM NFE_DETALHE WHERE CODIGO = ?").arg(QLatin1String(coluna)), {codigo}));
    }

    // Starts a new NF-e and stores its master, so the code it returns already has a row for items
    // and SQL updates to refer to. It uses EXPECT because the fatal ASSERT macros need a function
    // returning void. The default recipient is in the company's own state.
    int novaNota(int cliente = 10)
    {
        EXPECT_TRUE(nfe->Abrir({}));
        nfe->DefinirMaster("ID_CLIENTE", cliente);
        nfe->GravarMaster();
        return nfe->Codigo();
    }

    // Opens the stored NF-e again, as the list does (a new snapshot).
    void reabrir(int codigo)
    {
        // A new object carries nothing over from the earlier editing, so its snapshot can come
        // only from what is stored.
        nfe = std::make_unique<TEdicaoNFe>(*dados, *estoque);
        TAberturaNFe a;
        a.codigo = codigo;
        ASSERT_TRUE(nfe->Abrir(a));
    }

    // Adds one item and returns its code, read while the item is still being edited. The product
    // is set first and a given price last, so that price replaces the product's own; without one,
    // products 100 to 102 go in at 10.00.
    int lancar(int produto, const char* qtd, const char* preco = nullptr)
    {
        nfe->InserirItem();
        nfe->DefinirItem("ID_PRODUTO", produto);
        nfe->DefinirItem("QTD", c(qtd).toVariant());
        if (preco) nfe->DefinirItem("PRECO", c(preco).toVariant());
        const int codigo = nfe->Item().Inteiro("CODIGO");
        nfe->GravarItem();
        return codigo;
    }

    void mudarQuantidade(int codigo, const char* qtd)
    {
        // A fatal failure here leaves this helper only; the calling test goes on.
        ASSERT_TRUE(nfe->EditarItem(codigo));
        nfe->DefinirItem("QTD", c(qtd).toVariant());
        nfe->GravarItem();
    }

    void definirNota(const char* coluna, const QVariant& v)
    {
        nfe->DefinirMaster(QLatin1String(coluna), v);
        nfe->GravarMaster();
    }

    // Returns the message of a refused save, or an empty text when the save went through. Only
    // EEdicaoNFe counts as a refusal; another exception escapes and fails the test.
    QString refusal()
    {
        try {
            nfe->Gravar();
        } catch (const EEdicaoNFe& e) {
            return e.Message();
        }
        return {};
    }
};

// Three equal items get 3.33 each of the 10.00 discount, 9.99 in all, and the missing cent goes to
// the first of them. The freight works the same way: 3 x 0.33 = 0.99, so the first item takes
// 0.34.
TEST_F(GravacaoNFeTeste, RateioDoDescontoEFreteRestoNoPrimeiroDosMaiores)
{
    novaNota();
    const int a = lancar(100, "1");
    const int b = lancar(100, "1");
    const int d = lancar(100, "1");
    definirNota("DESCONTO", c("10").toVariant());
    definirNota("FRETE", c("1").toVariant());
    nfe->Gravar();
    EXPECT_EQ(item(a, "DESCONTO"), c("3.34"));
    EXPECT_EQ(item(b, "DESCONTO"), c("3.33"));
    EXPECT_EQ(item(d, "DESCONTO"), c("3.33"));
    EXPECT_EQ(item(a, "FRETE"), c("0.34"));
    EXPECT_EQ(item(b, "FRETE") + item(d, "FRETE"), c("0.66"));
    EXPECT_EQ(nfe->Master().Moeda("SUBTOTAL"), c("30"));
    // 30.00 of items - 10.00 discount + 1.00 freight = 21.00. The next check reads the table, to
    // show the total was stored as well as calculated.
    EXPECT_EQ(nfe->Master().Moeda("TOTAL"), c("21"));
    EXPECT_EQ(Currency::fromVariant(valor("SELECT TOTAL FROM NFE_MASTER WHERE CODIGO = ?", {nfe->Codigo()})), c("21"));
    // The item's taxes follow its share: ICMS base 10 + 0.34 - 3.34.
    EXPECT_EQ(item(a, "BASE_ICMS"), c("7.00"));
}

// 1.00 x 5 / 30 = 0.1667 and 1.00 x 20 / 30 = 0.6667 all round up, so here the remainder is
// negative.
TEST_F(GravacaoNFeTeste, RestoNegativoVaiParaOItemDeMaiorValor)
{
    novaNota();
    const int p1 = lancar(100, "1", "5");
    const int grande = lancar(100, "1", "20");
    const int p2 = lancar(100, "1", "5");
    definirNota("DESCONTO", c("1").toVariant());
    nfe->Gravar();
    // 0.17 + 0.67 + 0.17 = 1.01: the cent over comes off the largest item, never off a small one.
    EXPECT_EQ(item(p1, "DESCONTO"), c("0.17"));
    EXPECT_EQ(item(p2, "DESCONTO"), c("0.17"));
    EXPECT_EQ(item(grande, "DESCONTO"), c("0.66"));
}

// With one item priced at zero the subtotal is zero. The save must still go through, leaving the
// note's discount unshared.
TEST_F(GravacaoNFeTeste, ItensQueSomamZeroNaoRateiam)
{
    novaNota();
    const int a = lancar(100, "1", "0");
    definirNota("DESCONTO", c("5").toVariant());
    EXPECT_NO_THROW(nfe->Gravar());
    EXPECT_EQ(item(a, "DESCONTO"), Currency());
}

TEST_F(GravacaoNFeTeste, DevolucaoNaoERecalculada)
{
    novaNota();
    const int a = lancar(100, "1");
    // Marker values a recalculation would replace: the single item would take the whole 4.00
    // discount and a federal tax of 1.35.
    exec("UPDATE NFE_DETALHE SET DESCONTO = 1.5, TRIB_FED = 0.77 WHERE CODIGO = ?", {a});
    dados->Commit();
    definirNota("FINALIDADE", "3");
    definirNota("DESCONTO", c("4").toVariant());
    // A return must name the document it refers to. The first attempt is refused for that alone,
    // and the same note saves once a key is added.
    EXPECT_EQ(refusal(), u("Informe a chave referenciada"));
    nfe->AdicionarReferencia(QStringLiteral("35260312345678000190550010000000011000000010"));
    EXPECT_EQ(refusal(), QString());
    EXPECT_EQ(item(a, "DESCONTO"), c("1.5"));
    EXPECT_EQ(item(a, "TRIB_FED"), c("0.77"));
}

TEST_F(GravacaoNFeTeste, RecusasSemItensESemNatureza)
{
    novaNota();
    EXPECT_EQ(refusal(), u("Informe os itens da NF-e"));
    lancar(100, "1");
    exec("UPDATE NFE_MASTER SET CFOP = NULL WHERE CODIGO = ?", {nfe->Codigo()});
    dados->Commit();
    // The SQL above changed the row behind the form's back; without reloading, the form would
    // still hold the old CFOP and the save would not be refused.
    nfe->Master().Recarregar();
    EXPECT_EQ(refusal(), u("Informe a Natureza da Operação"));
    // A refused save leaves the note unsaved, so the save control must stay enabled.
    EXPECT_TRUE(nfe->Controles().gravar);
}

TEST_F(GravacaoNFeTeste, TributosAproximadosPelaOrigem)
{
    novaNota();
    // The two products together cover both decimal marks of the seeded rates: the national rate is
    // written "13,45" and the imported one "15.45".
    const int nacional = lancar(100, "1");
    const int importado = lancar(101, "1");
    nfe->Gravar();
    // 10.00 x 13,45 % = 1.345 -> 1.35; the state's 18 %; no municipal rate.
    EXPECT_EQ(item(nacional, "TRIB_FED"), c("1.35"));
    EXPECT_EQ(item(nacional, "TRIB_IMP"), Currency());
    EXPECT_EQ(item(nacional, "TRIB_EST"), c("1.80"));
    EXPECT_EQ(item(nacional, "TRIB_MUN"), Currency());
    // Origin 1 (imported): the imported federal rate only.
    EXPECT_EQ(item(importado, "TRIB_FED"), Currency());
    EXPECT_EQ(item(importado, "TRIB_IMP"), c("1.55"));
    EXPECT_EQ(nfe->Master().Moeda("TRIB_FED"), c("1.35"));
    EXPECT_EQ(nfe->Master().Moeda("TRIB_IMP"), c("1.55"));
    // The master holds the sum of the items. The state rate applies to both origins, so 1.80 +
    // 1.80 = 3.60, while each federal total comes from a single item.
    EXPECT_EQ(nfe->Master().Moeda("TRIB_EST"), c("3.60"));
}

// One scenario of the interstate partition with its expected amounts as text. The name also
// identifies the case in failure messages.
struct CasoDifal
{
    const char* nome;
    int cliente;
    const char* consumidorFinal;
    int produto;
    // expected
    const char *base, *destino, *fcp;
};

// The database fixture is a plain one, so the parameter support is mixed in through
// WithParamInterface.
class DifalNFe : public GravacaoNFeTeste, public ::testing::WithParamInterface<CasoDifal>
{};

TEST_P(DifalNFe, PartilhaSoParaNaoContribuinteFinalDeOutroEstado)
{
    const CasoDifal& k = GetParam();
    novaNota(k.cliente);
    definirNota("CONSUMIDOR_FINAL", QString::fromLatin1(k.consumidorFinal));
    // Ten units at 10.00 make the base 100.00, so each expected amount reads directly as a
    // percentage.
    const int i = lancar(k.produto, "10");
    nfe->Gravar();
    EXPECT_EQ(item(i, "VBCUFDEST"), c(k.base)) << k.nome;
    EXPECT_EQ(item(i, "VICMSUFDEST"), c(k.destino)) << k.nome;
    EXPECT_EQ(item(i, "VICMSUFREMET"), Currency()) << k.nome;
    EXPECT_EQ(item(i, "VFCPUFDEST"), c(k.fcp)) << k.nome;
    // With a single item the note's total must equal that item's share.
    EXPECT_EQ(nfe->Master().Moeda("VICMSUFDEST"), c(k.destino)) << k.nome;
}

// The cases after the first each drop one condition of the partition: the non-contributor, the
// final consumer, the other state or the taxed product. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, DifalNFe,
    ::testing::Values(
        // 100.00 in Rio: (20 - 12) % of the base, all of it to the destination; FCP 2 %.
        CasoDifal{"nao_contribuinte_no_rio", 20, "S", 100, "100", "8.00", "2.00"},
        CasoDifal{"contribuinte_no_rio", 21, "S", 100, "0", "0", "0"},
        CasoDifal{"nao_consumidor_final", 20, "N", 100, "0", "0", "0"},
        CasoDifal{"mesmo_estado", 10, "S", 100, "0", "0", "0"},
        // CST x40: base 0, nothing to share.
        CasoDifal{"isento_cst40", 20, "S", 102, "0", "0", "0"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The save moves the difference between the snapshot and the current items, not the items' full
// quantities. Product 100 goes 20, 15, 17 and back to 20 through the steps below.
TEST_F(GravacaoNFeTeste, SnapshotMoveADiferencaEItemDeVendaNao)
{
    const int codigo = novaNota();
    const int a = lancar(100, "5");
    EXPECT_DOUBLE_EQ(estoqueDe(100), 20); // no move item by item: the save reconciles
    nfe->Gravar();
    EXPECT_DOUBLE_EQ(estoqueDe(100), 15);
    // Opened again from the list: 5 -> 3 gives 2 back with "E".
    reabrir(codigo);
    EXPECT_EQ(nfe->SnapshotEstoque().value(QStringLiteral("100|0")), c("5"));
    mudarQuantidade(a, "3");
    nfe->Gravar();
    EXPECT_DOUBLE_EQ(estoqueDe(100), 17);
    // Saved again unchanged: nothing moves.
    nfe->DefinirMaster("OBSCONTRIBUINTE", QStringLiteral("x"));
    // The snapshot must be renewed by each save. If it still held 5, this second save would give
    // the same 2 back again and leave 19.
    nfe->Gravar();
    EXPECT_DOUBLE_EQ(estoqueDe(100), 17);
    // An item copied from a sale (EVENDA "S") moves nothing.
    nfe->InserirItem();
    nfe->DefinirItem("ID_PRODUTO", 101);
    nfe->DefinirItem("QTD", c("4").toVariant());
    nfe->DefinirItem("EVENDA", "S");
    nfe->GravarItem();
    nfe->Gravar();
    EXPECT_DOUBLE_EQ(estoqueDe(101), 20);
    // The last item of a product deleted: its whole quantity comes back on closing.
    nfe->ExcluirItem(a);
    nfe->Fechar();
    EXPECT_DOUBLE_EQ(estoqueDe(100), 20);
}

TEST_F(GravacaoNFeTeste, SnapshotDaVariante)
{
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) VALUES (7, 100, 'P', 10)");
    dados->Commit();
    novaNota();
    const int a = lancar(100, "2");
    // The variant is set by SQL because the helper does not choose one, so the items must be
    // reloaded before the save can see it. Both balances then move by the 2 sold: the product 20
    // to 18, the variant 10 to 8.
    exec("UPDATE NFE_DETALHE SET FK_GRADE = 7 WHERE CODIGO = ?", {a});
    dados->Commit();
    nfe->RecarregarItens();
    nfe->Gravar();
    EXPECT_DOUBLE_EQ(estoqueDe(100), 18);
    EXPECT_DOUBLE_EQ(valor("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = 7").toDouble(), 8);
}

TEST_F(GravacaoNFeTeste, FalhaNaGravacaoDeixaLinhasEEstoqueComoEstavam)
{
    const int codigo = novaNota();
    const int a = lancar(100, "5");
    const int b = lancar(100, "1");
    definirNota("DESCONTO", c("6").toVariant());
    const Currency totalAntes =
        Currency::fromVariant(valor("SELECT TOTAL FROM NFE_MASTER WHERE CODIGO = ?", {codigo}));
    for (const char* ponto : {"nfe.gravar", "nfe.estoque.snapshot"}) {
        // The swap lasts for one pass of the loop, so each fault point is tried alone and none is
        // active for the final save.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>(ponto));
        EXPECT_THROW(nfe->Gravar(), EFiscException) << ponto;
        // The row is read back from the table: zero shows that shares written before the fault
        // were rolled back, not merely left out of the form.
        EXPECT_EQ(item(a, "DESCONTO"), Currency()) << ponto;
        EXPECT_EQ(item(b, "DESCONTO"), Currency()) << ponto;
        EXPECT_EQ(item(a, "TRIB_FED"), Currency()) << ponto;
        EXPECT_DOUBLE_EQ(estoqueDe(100), 20) << ponto;
        EXPECT_EQ(Currency::fromVariant(valor("SELECT TOTAL FROM NFE_MASTER WHERE CODIGO = ?", {codigo})), totalAntes)
            << ponto;
        EXPECT_FALSE(nfe->Controles().transmitir) << ponto;
    }
    // Without the fault the save moves the stock once.
    nfe->Gravar();
    // The 6.00 discount over 50.00 and 10.00 gives 5.00 and 1.00. The stock falls by 5 + 1 to 14,
    // so the two failed attempts neither moved it nor spoiled the snapshot.
    EXPECT_EQ(item(a, "DESCONTO"), c("5"));
    EXPECT_EQ(item(b, "DESCONTO"), c("1"));
    EXPECT_DOUBLE_EQ(estoqueDe(100), 14);
    const TControlesNFe k = nfe->Controles();
    EXPECT_FALSE(k.gravar);
    EXPECT_TRUE(k.transmitir);
    EXPECT_TRUE(k.espelho);
    // A later edit asks for a save again.
    nfe->DefinirMaster("OBSCONTRIBUINTE", QStringLiteral("y"));
    EXPECT_TRUE(nfe->Controles().gravar);
    EXPECT_FALSE(nfe->Controles().espelho);
}

// An entry from another state with CFOP 2102. Leaving the recipient field again must not turn it
// into the exit nature 6102, and the second save must not bring the 3 units in twice: 20 + 3 = 23.
TEST_F(GravacaoNFeTeste, EntradaGravadaDuasVezesMantemEEntrada)
{
    const int codigo = novaNota(21);
    definirNota("MOVIMENTO", "E");
    definirNota("CFOP", 2102);
    nfe->SairDestinatario();
    nfe->GravarMaster();
    lancar(100, "3");
    nfe->Gravar();
    nfe->DefinirMaster("ID_CLIENTE", 21);
    nfe->SairDestinatario();
    nfe->Gravar();
    EXPECT_EQ(valor("SELECT MOVIMENTO FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toString().trimmed(), "E");
    EXPECT_EQ(valor("SELECT CFOP FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toInt(), 2102);
    // The entry's stock comes in.
    EXPECT_DOUBLE_EQ(estoqueDe(100), 23);
}

// Leaving the recipient field fits the nature to the state: 6102 for RJ, 5102 back in SP. A nature
// that already suits the state, such as 5202, is kept, so the user's choice is not overwritten.
TEST_F(GravacaoNFeTeste, SaidaSegueOEstadoDoDestinatario)
{
    novaNota(20);
    nfe->SairDestinatario();
    EXPECT_EQ(nfe->Master().Inteiro("CFOP"), 6102);
    EXPECT_EQ(nfe->Master().Texto("CONSUMIDOR_FINAL"), "S");
    nfe->DefinirMaster("ID_CLIENTE", 10);
    nfe->SairDestinatario();
    EXPECT_EQ(nfe->Master().Inteiro("CFOP"), 5102);
    // A same-state nature already chosen stays.
    nfe->DefinirMaster("CFOP", 5202);
    nfe->SairDestinatario();
    EXPECT_EQ(nfe->Master().Inteiro("CFOP"), 5202);
}

// The print panel on the stored XML of a document: "Normal" only for an authorised or contingency
// NF-e, "Resumido (Bobina)" with the cancelled mark of a cancelled one.
TEST_F(GravacaoNFeTeste, PainelDeImpressao)
{
    // The pointer is filled in by the next call and is used to count print jobs; the returned swap
    // is kept in a variable so that the recorder stays installed for the whole test.
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto trocaDestino = testsupport::InstalarDestinoGravador(destino);
    const QString pastaPdf = pasta.filePath("pdf-nfe");
    exec("UPDATE VENDAS_PARAMETROS SET PATHPDF = ?, PATHPDF_NFE = ?, NCOPIAS = 2 WHERE EMPRESA = 1",
         {pasta.filePath("danfe"), pastaPdf});
    dados->Commit();
    TdmNFe dm(nullptr, dados.get());
    nfe->DefinirModuloNFe(&dm);
    NotaFiscal& n = dm.FiscNFe.NotasFiscais().Add();
    nfefixtures::NFeICMSSTTransporteDuplicatasIPI(n.NFe());
    // As the authority's answer leaves it: authorised with its protocol.
    n.NFe().procNFe.cStat = 100;
    n.NFe().procNFe.nProt = QStringLiteral("135260000000001");
    n.NFe().procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    dm.FiscNFe.NotasFiscais().GerarNFe();
    const QString xml = n.XMLOriginal();
    ASSERT_TRUE(xml.contains("<nfeProc"));
    const QString chave = n.NumID();
    const int codigo = novaNota();
    lancar(100, "1");
    // The panel prints from this stored XML. The odd TRIB_FED of 1.5 is a marker that is looked
    // for again on the printed report.
    exec("UPDATE NFE_MASTER SET XML = ?, TRIB_FED = 1.5 WHERE CODIGO = ?", {xml, codigo});
    dados->Commit();
    nfe->Master().Recarregar();

    // Open: "Normal" prints nothing.
    nfe->ImprimirNormal();
    EXPECT_TRUE(destino->trabalhos.empty());

    // Authorised: the portrait DANFE, its copies, and the PDF in the NF-e folder.
    exec("UPDATE NFE_MASTER SET SITUACAO = '2' WHERE CODIGO = ?", {codigo});
    dados->Commit();
    nfe->Master().Recarregar();
    nfe->ImprimirNormal();
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_EQ(dm.FiscNFeDANFeRL1.TipoDANFE, TFiscTipoImpressao::tiRetrato);
    EXPECT_EQ(dm.FiscNFeDANFeRL1.NumCopias(), 2);
    EXPECT_TRUE(QFile::exists(QDir(pastaPdf).filePath(chave + "-nfe.pdf")));

    // Cancelled: the simplified layout with the mark, cleared afterwards; no PDF.
    exec("UPDATE NFE_MASTER SET SITUACAO = '3' WHERE CODIGO = ?", {codigo});
    dados->Commit();
    nfe->Master().Recarregar();
    // Any earlier file is removed first, so that its absence after printing proves that the
    // cancelled layout wrote no PDF.
    QFile::remove(QDir(pasta.filePath("danfe")).filePath(chave + "-nfe.pdf"));
    nfe->ImprimirResumido();
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_EQ(dm.FiscNFeDANFeRL1.TipoDANFE, TFiscTipoImpressao::tiSimplificado);
    EXPECT_TRUE(destino->trabalhos[1].documento.Textos(0).contains("NF-e CANCELADA"));
    // The report object is reused, so a mark left set would appear on the next document printed.
    EXPECT_FALSE(dm.FiscNFeDANFeRL1.Cancelada);
    EXPECT_EQ(dm.FiscNFeDANFeRL1.vTribFed, c("1.5"));
    EXPECT_FALSE(QFile::exists(QDir(pasta.filePath("danfe")).filePath(chave + "-nfe.pdf")));

    // No XML stored: told, nothing printed.
    exec("UPDATE NFE_MASTER SET XML = NULL WHERE CODIGO = ?", {codigo});
    dados->Commit();
    nfe->Master().Recarregar();
    EXPECT_THROW(nfe->ImprimirResumido(), EEdicaoNFe);
    EXPECT_EQ(destino->trabalhos.size(), 2u);
    // The form outlives this local module, so it must let go of the pointer before the module is
    // destroyed.
    nfe->DefinirModuloNFe(nullptr);
}

TEST_F(GravacaoNFeTeste, EmailDaNotaAutorizadaPeloEmailDoDestinatario)
{
    // The company's own e-mail is irrelevant: the recipient's is tested.
    exec("UPDATE EMPRESA SET EMAIL = NULL WHERE CODIGO = 1");
    // Stored with capitals on purpose: the e-mail must come out in lower case.
    exec("UPDATE PESSOA SET EMAIL1 = 'Joao@Exemplo.com.br' WHERE CODIGO = 10");
    exec("UPDATE VENDAS_PARAMETROS SET PATHPDF = '/tmp/danfe' WHERE EMPRESA = 1");
    dados->Commit();
    const int codigo = novaNota(10);
    exec("UPDATE NFE_MASTER SET CHAVE = '35260311222333000181550010000000011000000010' WHERE CODIGO = ?", {codigo});
    dados->Commit();
    nfe->Master().Recarregar();
    const auto e = nfe->EmailNFe();
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->destinatario, "joao@exemplo.com.br");
    EXPECT_EQ(e->assunto, u("NFE nº") + nfe->Master().Texto("NUMERO"));
    EXPECT_EQ(e->mensagem, u("SEGUE EM ANEXO XML CLIENTE JOAO DA SILVA"));
    EXPECT_EQ(e->tipo, "NFE");
    EXPECT_EQ(e->nome, "LOJA UM");
    ASSERT_EQ(e->anexos.size(), 3);
    // The key is the first attachment entry, and the third is a PDF path under the folder set in
    // the parameters.
    EXPECT_EQ(e->anexos.at(0), "35260311222333000181550010000000011000000010");
    EXPECT_TRUE(e->anexos.at(2).startsWith("/tmp/danfe/"));
    EXPECT_TRUE(e->anexos.at(2).endsWith(".PDF"));
    EXPECT_TRUE(dialogos->registros.isEmpty());

    // A recipient without e-mail: the notice and no e-mail.
    exec("UPDATE EMPRESA SET EMAIL = 'loja@exemplo.com.br' WHERE CODIGO = 1");
    exec("UPDATE PESSOA SET EMAIL1 = NULL WHERE CODIGO = 10");
    dados->Commit();
    EXPECT_FALSE(nfe->EmailNFe().has_value());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().titulo, u("Atenção !"));
    EXPECT_EQ(dialogos->registros.first().texto, u("Falta o E-mail no Cadastro de Pessoas "));
    EXPECT_EQ(dialogos->registros.first().botoes, QStringList{"Entendi"});
}

TEST_F(GravacaoNFeTeste, AjudaENovaTransportadora)
{
    // The help is found under "AJUDA " followed by the question, so this reference must match the
    // text PerguntaFinalidade gives for "3".
    exec("INSERT INTO RUZAVO_GPT (REFERENCIA, RESPOSTA) VALUES ('AJUDA NFE DEVOLUÇÃO', 'Use a finalidade 4.')");
    exec("UPDATE EMPRESA SET CIDADE = 'SAO PAULO', ID_CIDADE = 3550308 WHERE CODIGO = 1");
    exec("INSERT INTO TRANSPORTADORA (CODIGO, NOME, ATIVO) VALUES (41, 'TRANSP', 'S')");
    dados->Commit();
    novaNota();
    // The form's purpose values are one less than the codes of the NF-e layout: "3" here is the
    // return, code 4 there, and "1" is the complementary note, code 2.
    EXPECT_EQ(TEdicaoNFe::PerguntaFinalidade("3"), u("NFE DEVOLUÇÃO"));
    EXPECT_EQ(TEdicaoNFe::PerguntaFinalidade("1"), u("NFE COMPLEMENTAR"));
    EXPECT_EQ(nfe->Ajuda(TEdicaoNFe::PerguntaFinalidade("3")), u("Use a finalidade 4."));
    EXPECT_EQ(nfe->pergunta(), u("NFE DEVOLUÇÃO"));
    const QVariantMap t = nfe->NovaTransportadora();
    // The new carrier takes the next code after the highest stored, 41 + 1, and starts with the
    // company's own state and city.
    EXPECT_EQ(t.value("CODIGO").toInt(), 42);
    EXPECT_EQ(t.value("ATIVO").toString(), "S");
    EXPECT_EQ(t.value("UF").toString(), "SP");
    EXPECT_EQ(t.value("CIDADE").toString(), "SAO PAULO");
    EXPECT_EQ(t.value("COD_CIDADE").toInt(), 3550308);
}

TEST_F(GravacaoNFeTeste, TransportadorTrazAPlacaEImportacaoPedeANatureza)
{
    exec("INSERT INTO TRANSPORTADORA (CODIGO, NOME, ATIVO, UFPLACA, PLACA, RNTC) VALUES (5, 'T', 'S', 'MG', "
         "'ABC1D23', '12345678')");
    dados->Commit();
    novaNota();
    nfe->DefinirMaster("ID_TRANSPORTADOR", 5);
    nfe->SairTransportador();
    EXPECT_EQ(nfe->Master().Texto("UFPLACA"), "MG");
    EXPECT_EQ(nfe->Master().Texto("PLACA"), "ABC1D23");
    EXPECT_EQ(nfe->Master().Texto("RNTC"), "12345678");
    EXPECT_TRUE(nfe->PodeImportar());
    // The new note already had a nature, so the import was allowed above. Clearing it in the form,
    // without saving, is enough to block the import and show the notice.
    nfe->DefinirMaster("CFOP", QVariant());
    EXPECT_FALSE(nfe->PodeImportar());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().titulo, u("Informação"));
    EXPECT_TRUE(dialogos->registros.first().texto.startsWith(u("Informe a Natureza da Operação\r\n")));
}

// "F8 | Espelho" on an open NF-e with a fiscal kit: the DANFE of the built document (the kit's
// components in it) is shown, and the stored rows stay exactly as they were.
TEST_F(GravacaoNFeTeste, EspelhoMostraODanfeSemGravarNada)
{
    exec("UPDATE EMPRESA SET CNPJ = '11.222.333/0001-81', IE = '110.042.490.114', ID_UF = 35, ID_CIDADE = 3550308, "
         "CIDADE = 'SAO PAULO', ENDERECO = 'RUA DAS FLORES', NUMERO = '100', BAIRRO = 'CENTRO', CEP = '01001000', "
         "FONE = '(11) 3333-4444', INFORMAR_GTIN = 'N' WHERE CODIGO = 1");
    exec("UPDATE VENDAS_PARAMETROS SET AMBIENTE = 1, UF = 'SP' WHERE EMPRESA = 1");
    exec("UPDATE PESSOA SET ENDERECO = 'AV BRASIL', NUMERO = '200', BAIRRO = 'JARDIM', CODMUN = 3550308, "
         "MUNICIPIO = 'SAO PAULO', CEP = '02002000', FONE1 = '11999990000' WHERE CODIGO = 10");
    // The kit's price equals its components: 2 x 5.00 + 1 x 20.00 = 30.00. With EXPLODIR_NF on,
    // the document lists the components in its place.
    produto(400, "CESTA KIT", "30.00", "000");
    exec("UPDATE PRODUTO SET COMPOSICAO = 'S', EXPLODIR_NF = 'S' WHERE CODIGO = 400");
    exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO) VALUES (400, 101, 2, 5)");
    exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO) VALUES (400, 102, 1, 20)");
    dados->Commit();
    const int codigo = novaNota();
    lancar(100, "1");
    lancar(400, "1");
    nfe->Gravar();
    // Flattens the note's items into one text so that any changed, added or lost row shows in a
    // single comparison. The order by code keeps the text stable between calls.
    const auto linhas = [&] {
        QStringList r;
        QSqlQuery q = dados->Executa("SELECT CODIGO, ITEM, ID_PRODUTO, QTD, TOTAL, DESCONTO, CFOP FROM NFE_DETALHE "
                                     "WHERE FKNFE = ? ORDER BY CODIGO",
                                     {codigo});
        while (q.next()) {
            QStringList l;
            for (int i = 0; i < 7; ++i) l << q.value(i).toString();
            r << l.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char(' '));
    };
    const QString antes = linhas();
    const QString chaveAntes = valor("SELECT COALESCE(CHAVE, '') FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toString();
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto trocaDestino = testsupport::InstalarDestinoGravador(destino);
    TdmNFe dm(nullptr, dados.get());
    nfe->DefinirModuloNFe(&dm);
    // The hook prepares the engine of the module for model NF-e with test settings, so the mirror
    // can be built inside the temporary folder.
    nfe->ConfigurarMotorEspelho = [&](TdmNFe& m) {
        testsupport::OpcoesMotorDeTeste o;
        o.modelo = TpcnModeloDF::moNFe;
        o.comCSC = false;
        testsupport::ConfigurarMotorDeTeste(m.FiscNFe.Configuracoes(), pasta.path(), o);
    };
    for (int resposta : {1, 0}) { // Sim: the standard DANFE; Não: the simplified one
        dialogos->respostas = {resposta};
        nfe->Espelho();
        EXPECT_EQ(linhas(), antes);
        EXPECT_EQ(nfe->Itens().size(), 2);
        ASSERT_EQ(dm.FiscNFe.NotasFiscais().Count(), 1);
        // One plain item plus the two components make 3 lines in the document, while the form
        // still holds its 2 items. The count of one document, checked on both passes, shows that
        // the second mirror replaced the first.
        EXPECT_EQ(dm.FiscNFe.NotasFiscais()[0].NFe().Det.Count(), 3);
        EXPECT_EQ(dm.FiscNFeDANFeRL1.TipoDANFE,
                  resposta == 1 ? TFiscTipoImpressao::tiRetrato : TFiscTipoImpressao::tiSimplificado);
    }
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_TRUE(destino->trabalhos[0].visualizacao);
    EXPECT_EQ(valor("SELECT COALESCE(CHAVE, '') FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toString(), chaveAntes);
    EXPECT_TRUE(valor("SELECT XML FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).isNull());
    // Another connection sees the same rows.
    auto outra = OutraConexao();
    EXPECT_EQ(outra->Valor("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {codigo}).toInt(), 2);

    // A company without NF-e settings: told, nothing built.
    exec("DELETE FROM VENDAS_PARAMETROS WHERE EMPRESA = 1");
    dados->Commit();
    dialogos->registros.clear();
    dialogos->respostas = {1};
    nfe->Espelho();
    // Two dialogs are recorded and the last is the notice about the settings. The job count stays
    // at 2, so nothing was shown.
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros.last().texto, u("Configure os parametros para emissão da NF-e!"));
    EXPECT_EQ(destino->trabalhos.size(), 2u);
    nfe->DefinirModuloNFe(nullptr);
}

} // namespace
