/*
 * Checks the editing of an NF-e in two stages: tax and entry-text rules computed purely in memory,
 * then the editor, the entry bar and the recipient picker working on a real test database. The
 * fixture seeds one company, its people and its products, and points the globals Dados and
 * DMEstoque at objects it owns itself. Its helpers drive the editor as a user would, opening a
 * note, inserting an item and saving it, and the tests then compare the editor's state with what
 * SQL reads back. Rows changed directly by SQL are committed first, and an editor that already
 * holds the note is reloaded or reopened before it is asked again.
 */
#include "backoffice/nfe/ConsultaCliForNFe.h"
#include "backoffice/nfe/EdicaoNFe.h"
#include "backoffice/nfe/EntradaItemNFe.h"
#include "backoffice/nfe/ImpostosItemNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <optional>

using testsupport::BancoTeste;

namespace {

// Expected messages carry accents, so they are decoded as UTF-8; read as Latin-1, "Já" would
// become two wrong characters and the comparison would fail.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Amounts here are written with a decimal point, as in "18.90". The decimal comma, as in "2,5",
// appears only in the texts that stand for what a user types.
Currency c(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

// Answers queued in dialogos->respostas before a call that asks a question.
constexpr int SIM = 1;
constexpr int NAO = 0;

// ---------------------------------------------------------------------------------------------
// The item taxes, on the worked cases of the NF-e form.

struct CasoImposto
{
    // Serves both as the failure message and, with its spaces turned into underscores, as the name
    // of the generated test. Each must therefore be unique and hold only letters, digits and
    // spaces.
    const char* nome;
    int crt;
    const char* finalidade;
    bool consumidorFinal;
    const char *cst, *csosn;
    // Amounts and rates stay as text and go through c() in the test, so the table never passes
    // through binary floating point. Rates are percentages: "18" is 18%.
    const char *total, *frete, *desconto, *aliqIcms, *aliqIpi, *reducao, *mva, *interestadual;
    // expected
    const char *baseIcms, *valorIcms, *baseSt, *valorSt;
};

class ImpostosNFeCasos : public ::testing::TestWithParam<CasoImposto>
{};

// Calcular writes its results into the same item it reads, so every input of the item and of the
// context has to be set before the call.
TEST_P(ImpostosNFeCasos, CalculaComoNaNota)
{
    const CasoImposto& k = GetParam();
    TImpostosItemNFe i;
    i.cst = QString::fromLatin1(k.cst);
    i.csosn = QString::fromLatin1(k.csosn);
    i.total = c(k.total);
    i.frete = c(k.frete);
    i.desconto = c(k.desconto);
    i.aliqIcms = c(k.aliqIcms);
    i.aliqIpi = c(k.aliqIpi);
    // What depends on the issuer, the purpose of the note or the recipient goes in the context;
    // what belongs to the line itself goes in the item.
    TContextoImpostosNFe ctx;
    ctx.crt = k.crt;
    ctx.finalidade = QString::fromLatin1(k.finalidade);
    ctx.consumidorFinal = k.consumidorFinal;
    ctx.reducaoBase = c(k.reducao);
    ctx.mva = c(k.mva);
    ctx.aliqInterestadual = c(k.interestadual);
    ImpostosNFe::Calcular(i, ctx);
    EXPECT_EQ(i.baseIcms, c(k.baseIcms)) << k.nome;
    EXPECT_EQ(i.valorIcms, c(k.valorIcms)) << k.nome;
    EXPECT_EQ(i.baseIcmsSt, c(k.baseSt)) << k.nome;
    EXPECT_EQ(i.valorIcmsSt, c(k.valorSt)) << k.nome;
}

// Worked cases: 100 + 10 freight - 5 discount = 105, and 18% gives 18.90. For a final consumer the
// IPI joins the base: 10% of the 100 total, not of 105, makes 115 and 20.70. A 33.33% reduction
// leaves 66.67 and 12.00. With a 40% margin the ST base is 140; 18% of it is 25.20, less the own
// ICMS of 18.00, which leaves 7.20.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ImpostosNFeCasos,
    ::testing::Values(
        // nome, crt, fin, cf, cst, csosn, total, frete, desc, icms, ipi, red, mva, inter -> bc, icms, bcst, st
        CasoImposto{"cst000", 3, "0", false, "000", "", "100", "10", "5", "18", "0", "0", "0", "18", "105.00", "18.90",
                    "0", "0"},
        CasoImposto{"cst000 final com IPI", 3, "0", true, "000", "", "100", "10", "5", "18", "10", "0", "0", "18",
                    "115.00", "20.70", "0", "0"},
        CasoImposto{"cst020 reducao", 3, "0", false, "020", "", "100", "0", "0", "18", "0", "33.33", "0", "18", "66.67",
                    "12.00", "0", "0"},
        CasoImposto{"cst010 st", 3, "0", false, "010", "", "100", "0", "0", "18", "0", "0", "40", "18", "100.00",
                    "18.00", "140.00", "7.20"},
        CasoImposto{"csosn102 zerado", 1, "0", false, "000", "102", "100", "0", "0", "18", "0", "0", "0", "18", "0",
                    "0", "0", "0"},
        CasoImposto{"csosn900 mantido", 1, "0", false, "", "900", "100", "0", "0", "18", "0", "0", "0", "18", "100.00",
                    "18.00", "0", "0"},
        // "200" is origin 2 with CST 00: own ICMS, never the reduction of CST 20.
        CasoImposto{"cst200 nunca 20", 3, "0", false, "200", "", "100", "0", "0", "18", "0", "50", "0", "18", "100.00",
                    "18.00", "0", "0"},
        // A return keeps the ICMS as typed: nothing computed.
        CasoImposto{"devolucao", 3, "3", false, "000", "", "100", "0", "0", "18", "0", "0", "0", "18", "0", "0", "0",
                    "0"}),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.nome);
        // GoogleTest accepts only letters, digits and underscores in a parameterised test name, so
        // "cst010 st" becomes "cst010_st".
        n.replace(QLatin1Char(' '), QLatin1Char('_'));
        return n.toStdString();
    });

// Only the last two digits of the CST choose the rate; the digit before them is the origin. The
// three rates differ on purpose, so each result shows which one was picked.
TEST(ImpostosNFe, AliquotaPorCSTPelosDoisUltimosDigitos)
{
    const Currency prod = c("18"), inter = c("12"), atual = c("7");
    // With an ending of 00 the flag decides: true takes the product's rate, false the interstate
    // one.
    EXPECT_EQ(ImpostosNFe::AliquotaPorCST("000", true, prod, inter, atual), prod);
    EXPECT_EQ(ImpostosNFe::AliquotaPorCST("000", false, prod, inter, atual), inter);
    // Endings 40, 41 and 50 give a zero rate even though the product has one. "41" shows that a
    // CST of two digits is accepted, and "150" that the origin digit is ignored.
    for (const char* isento : {"040", "41", "150"})
        EXPECT_EQ(ImpostosNFe::AliquotaPorCST(QString::fromLatin1(isento), true, prod, inter, atual), Currency())
            << isento;
    // For ending 60, and for an empty CST, the rate already on the item is kept: 7 here, neither
    // 18 nor 12.
    EXPECT_EQ(ImpostosNFe::AliquotaPorCST("060", true, prod, inter, atual), atual);
    EXPECT_EQ(ImpostosNFe::AliquotaPorCST("", true, prod, inter, atual), atual);
    EXPECT_EQ(ImpostosNFe::FinalCST("200"), QStringLiteral("00"));
    // Ending 60 has no ICMS of its own to compute, while "200" does, since it is read as 00.
    EXPECT_FALSE(ImpostosNFe::CSTComIcmsProprio("060"));
    EXPECT_TRUE(ImpostosNFe::CSTComIcmsProprio("200"));
}

TEST(EntradaNFe, TextoQuantidadeEPreco)
{
    // The asterisk splits the text: what stands before it is the quantity, what follows is the
    // text to search for.
    const TTextoEntradaNFe e = TEntradaItemNFe::Analisar("3*789100");
    EXPECT_TRUE(e.temAsterisco);
    EXPECT_EQ(e.quantidade, QStringLiteral("3"));
    EXPECT_EQ(e.busca, QStringLiteral("789100"));
    EXPECT_EQ(TEntradaItemNFe::Quantidade("3*789100", c("1")), c("3"));
    // The quantity is read with a decimal comma, so "2,5" is two and a half.
    EXPECT_EQ(TEntradaItemNFe::Quantidade("2,5*CAFE", c("1")), c("2.5"));
    // Without an asterisk the whole text is the search, and the quantity passed as the second
    // argument stands.
    EXPECT_EQ(TEntradaItemNFe::Quantidade("CAFE", c("4")), c("4"));
    // An asterisk with nothing before it also falls back to the given quantity instead of counting
    // as zero.
    EXPECT_EQ(TEntradaItemNFe::Quantidade("*CAFE", c("4")), c("4"));
    // Letters before the asterisk give no quantity at all. The caller must test for that, because
    // the given quantity is not used as a substitute here.
    EXPECT_FALSE(TEntradaItemNFe::Quantidade("X*CAFE", c("1")).has_value());
    // 3 x 0.333 shown as 1.00 (ABNT).
    EXPECT_EQ(TEntradaItemNFe::TotalMostrado(c("3"), c("0.333")), c("1.00"));

    TProdutoEntradaNFe p;
    // Four different prices, so each result names its source: 10 normal, 8 wholesale from 5 units,
    // 9 and 7 for the same two bands during a promotion.
    p.prVenda = c("10");
    p.precoAtacado = c("8");
    p.qtdAtacado = c("5");
    p.precoPromoVarejo = c("9");
    p.precoPromoAtacado = c("7");
    const QDate hoje(2026, 3, 10);
    // The promotion has no dates yet, so its prices of 9 and 7 are ignored although they are
    // filled in and lower.
    EXPECT_EQ(TEntradaItemNFe::PrecoVirtual(p, c("1"), hoje), c("10"));
    // Exactly 5 units already earn the wholesale price: the threshold is inclusive.
    EXPECT_EQ(TEntradaItemNFe::PrecoVirtual(p, c("5"), hoje), c("8"));
    // A promotion that starts and ends today is in force today, so both ends of the period count.
    p.inicioPromocao = hoje;
    p.fimPromocao = hoje;
    EXPECT_EQ(TEntradaItemNFe::PrecoVirtual(p, c("1"), hoje), c("9"));
    // Six units reach the wholesale band, so the promotional wholesale price of 7 applies rather
    // than the promotional retail price of 9.
    EXPECT_EQ(TEntradaItemNFe::PrecoVirtual(p, c("6"), hoje), c("7"));
}

// ---------------------------------------------------------------------------------------------
// The NF-e on a database.

class EdicaoNFeTeste : public BancoTeste
{
protected:
    // Holds the replaced environment for as long as the fixture lives. It is optional because the
    // exchange may only happen inside SetUp, not when the fixture is constructed.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    // Uses *dados and *estoque for its whole life, so TearDown destroys it before either of them.
    std::unique_ptr<TEdicaoNFe> nfe;

    // Has no commit of its own: a test that changes rows follows it with dados->Commit() before it
    // drives the editor again.
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }

    void SetUp() override
    {
        // Has to run first, because the lines below already use dados.
        BancoTeste::SetUp();
        Dados = dados.get();
        // The clock stands at 10 March 2026, 9:00, so the batch dates used further down stay
        // expired or valid whatever day the tests run.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        // A company in SP with CRT 3. The switches for the initial number, the search by part and
        // the negative-stock block start at 'N', and the tests that need one turn it on and
        // commit.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT, NFE_SERIE, N_INICIAL_NFE, USAR_NUMERO_INICIAL, "
             "PUXA_CFOP_PRODUTO, BLOQUEAR_ESTOQUE_NEGATIVO, PESQUISA_POR_PARTE, CHECA_ESTOQUE_FISCAL) VALUES "
             "(1, 'LOJA', 'LOJA UM', 'SP', 3, '1', 0, 'N', 'S', 'N', 'N', 'S')");
        // GERA_FI_ES 'S' makes each saved item move stock at once, which the stock tests rely on.
        // UPDATE OR INSERT works whether or not the row already exists.
        exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, FORMAEMISSAO, GERA_FI_ES) VALUES (1, 0, 'S') "
             "MATCHING (EMPRESA)");
        for (int cfop : {5102, 5405, 6102})
            exec("UPDATE OR INSERT INTO CFOP (CODIGO, ATIVO, DESCRICAO) VALUES (?, 'S', ?) MATCHING (CODIGO)",
                 {cfop, QStringLiteral("CFOP %1").arg(cfop)});
        // The NCM given to every seeded product. Without this row, saving an item would end in
        // ENCMNaoEncontrado.
        exec("UPDATE OR INSERT INTO IBPT (CODIGO, DESCRICAO) VALUES ('22011000', 'AGUAS') MATCHING (CODIGO)");
        // Each person covers one rule: 10 has a CPF, 11 a CNPJ, 12 is a supplier in another state,
        // 13 is inactive, and 14 is neither customer nor supplier. Persons 13 and 14 share the
        // first eight CNPJ digits with 11, so a search by those digits finds one row only if the
        // filters work.
        const struct
        {
            int codigo;
            const char *razao, *fantasia, *cnpj, *uf, *cli, *forn, *ativo;
        } pessoas[] = {
            {10, "JOAO DA SILVA", "JOAO", "987.654.321-00", "SP", "S", "N", "S"},
            {11, "ACME COMERCIO LTDA", "ACME", "12.345.678/0001-90", "SP", "S", "N", "S"},
            {12, "FORNECEDOR RJ LTDA", "FORN RJ", "98.765.432/0001-10", "RJ", "N", "S", "S"},
            {13, "INATIVO 12345678 LTDA", "INATIVO", "12.345.678/0002-71", "SP", "S", "N", "N"},
            {14, "SO FUNCIONARIO", "FUNC", "12.345.678/0003-52", "SP", "N", "N", "S"},
        };
        for (const auto& p : pessoas)
            exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CLI, FORN, ATIVO, EMPRESA) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
                 {p.codigo, p.razao, p.fantasia, p.cnpj, p.uf, p.cli, p.forn, p.ativo});
        // Product 100 is the plain case, 101 has CST 060, and 102 has no barcode.
        produto(100, "AGUA MINERAL", "7891000100103", "10.00", "000", "", "18");
        produto(101, "REFRIGERANTE ST", "7891000200200", "5.00", "060", "", "18");
        produto(102, "PRODUTO COM LOTE", "", "4.00", "000", "", "18");
        // With no CFOP of their own, these two make the editor choose one from the CST.
        exec("UPDATE PRODUTO SET CFOP = NULL WHERE CODIGO IN (101, 102)");
        exec("UPDATE PRODUTO SET CFOP = '5102' WHERE CODIGO = 100");
        // Rates from SP: 18 inside the state, 12 to RJ.
        exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP, RJ) VALUES ('SP', 18, 12) MATCHING (ORIGEM)");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        // Takes no company argument, so idEmpresa must already be set and the company row stored.
        dados->AbreEmpresa();
        // The stock module comes before the editor, whose constructor needs it.
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        nfe = std::make_unique<TEdicaoNFe>(*dados, *estoque);
    }

    // Undoes SetUp backwards: the editor goes before the stock module, and both before the base
    // class releases the database. The globals are cleared so that nothing can reach an object
    // already destroyed.
    void TearDown() override
    {
        nfe.reset();
        DMEstoque = nullptr;
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // Every product starts with 20 units, the figure behind all the stock expectations. The values
    // for other states are fixed at 12% and CFOP 6102, with the same CST inside and outside the
    // state.
    void produto(int codigo, const char* descricao, const char* barra, const char* preco, const char* cst,
                 const char* csosn, const char* aliq)
    {
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, PR_VENDA, ATIVO, EMPRESA, UNIDADE, QTD_ATUAL, NCM, "
             "CSTICMS, CSOSN, ALIQ_ICM, CST_EXTERNO, ALIQ_ICMS_EXTERNO, CFOP_EXTERNO) "
             "VALUES (?, ?, ?, ?, 'S', 1, 'UN', 20, '22011000', ?, ?, ?, ?, 12, '6102')",
             {codigo, descricao, barra, preco, cst, csosn, aliq, cst});
    }

    double estoqueDe(int produto)
    {
        return valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {produto}).toDouble();
    }

    // An open NF-e for customer `cliente`.
    int novaNota(int cliente = 10)
    {
        // A default opening carries no code, and that makes Abrir start a new note.
        TAberturaNFe a;
        // EXPECT rather than ASSERT, because the ASSERT macros only compile in functions that
        // return void.
        EXPECT_TRUE(nfe->Abrir(a));
        nfe->DefinirMaster("ID_CLIENTE", cliente);
        nfe->GravarMaster();
        return nfe->Codigo();
    }

    // Types one item and saves it. Without a price, the saved item takes the product's own. If
    // GravarItem throws, the code is never returned, so a test that expects the exception has to
    // find the row another way.
    int lancar(int produto, const char* qtd, const char* preco = nullptr)
    {
        nfe->InserirItem();
        nfe->DefinirItem("ID_PRODUTO", produto);
        nfe->DefinirItem("QTD", c(qtd).toVariant());
        if (preco) nfe->DefinirItem("PRECO", c(preco).toVariant());
        // Read before saving: the new item already has its code while it is still being typed.
        const int codigo = nfe->Item().Inteiro("CODIGO");
        nfe->GravarItem();
        return codigo;
    }

    // Saves a new quantity on an existing item. A failed ASSERT here only leaves this helper; the
    // calling test goes on.
    void mudarQuantidade(int item, const char* qtd)
    {
        ASSERT_TRUE(nfe->EditarItem(item));
        nfe->DefinirItem("QTD", c(qtd).toVariant());
        nfe->GravarItem();
    }
};

TEST_F(EdicaoNFeTeste, NovaNotaComPadroesNumeroECodigoDaSequencia)
{
    // Number 7 already stands in series 1 before the first note is created, so numbering goes on
    // at 8.
    exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO) VALUES (40, 7, '1', 1, '3')");
    dados->Commit();
    const int codigo = novaNota();
    QSqlQuery q = dados->Executa("SELECT NUMERO, SITUACAO, MODELO, SERIE, FINALIDADE, MOVIMENTO, CFOP, TIPO_FRETE, "
                                 "CONSUMIDOR_FINAL, QVOL, MARCA, ESPECIE, ID_EMITENTE, FK_USUARIO, NOME, CNF "
                                 "FROM NFE_MASTER WHERE CODIGO = ?",
                                 {codigo});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 8);
    EXPECT_EQ(q.value(1).toString().trimmed(), "1");
    EXPECT_EQ(q.value(2).toString().trimmed(), "55");
    EXPECT_EQ(q.value(3).toString().trimmed(), "1");
    EXPECT_EQ(q.value(4).toString().trimmed(), "0");
    EXPECT_EQ(q.value(5).toString().trimmed(), "S");
    EXPECT_EQ(q.value(6).toInt(), 5102);
    EXPECT_EQ(q.value(7).toString().trimmed(), "5");
    // Customer 10 has a CPF: a final consumer.
    EXPECT_EQ(q.value(8).toString().trimmed(), "S");
    EXPECT_EQ(q.value(9).toInt(), 1);
    EXPECT_EQ(q.value(10).toString().trimmed(), "MARCA");
    EXPECT_EQ(q.value(11).toString().trimmed(), "ESPECIE");
    EXPECT_EQ(q.value(12).toInt(), 1);
    EXPECT_EQ(q.value(13).toInt(), 1);
    EXPECT_EQ(q.value(14).toString().trimmed(), "JOAO DA SILVA");
    // Only the length of the CNF is checked, not its value.
    EXPECT_EQ(q.value(15).toString().size(), 8);
    EXPECT_EQ(nfe->Titulo(), u("Emissão de NF-e"));
}

// A new shop: its NF-e go out in series 1 until it sets one, and every official CFOP is there to be
// the nature of operation.
TEST_F(EdicaoNFeTeste, LojaNovaSerieUmECfopOficiais)
{
    exec("UPDATE EMPRESA SET NFE_SERIE = NULL WHERE CODIGO = 1");
    dados->Commit();
    novaNota();
    EXPECT_EQ(nfe->Master().Texto("SERIE"), "1");
    EXPECT_GT(nfe->Master().Inteiro("NUMERO"), 0);
    EXPECT_GE(valor("SELECT COUNT(*) FROM CFOP WHERE ATIVO = 'S'").toInt(), 481);
    QSqlQuery q = dados->Executa("SELECT CODIGO, MOV_ES, NAO_ONEROSA FROM CFOP WHERE CODIGO IN (1102, 5910, 6108) "
                                 "ORDER BY CODIGO");
    // Each row is glued into one text, code then MOV_ES then NAO_ONEROSA, so a single comparison
    // covers order and flags: "5910SS" has both set.
    QStringList linhas;
    while (q.next())
        linhas << q.value(0).toString() + q.value(1).toString().trimmed() + q.value(2).toString().trimmed();
    EXPECT_EQ(linhas, (QStringList{"1102SN", "5910SS", "6108SN"}));
}

TEST_F(EdicaoNFeTeste, ConsumidorFinalPeloNumeroDoDestinatario)
{
    // The recipient's document decides: a CPF makes a final consumer, a CNPJ does not. Code 0 and
    // a code that does not exist both give "N" instead of an error.
    EXPECT_EQ(nfe->ConsumidorFinalDoDestinatario(10), "S");
    EXPECT_EQ(nfe->ConsumidorFinalDoDestinatario(11), "N");
    EXPECT_EQ(nfe->ConsumidorFinalDoDestinatario(0), "N");
    EXPECT_EQ(nfe->ConsumidorFinalDoDestinatario(999), "N");
}

TEST_F(EdicaoNFeTeste, NumeroInicialUsadoUmaVezEDepoisSegue)
{
    exec("UPDATE EMPRESA SET USAR_NUMERO_INICIAL = 'S', N_INICIAL_NFE = 1000 WHERE CODIGO = 1");
    dados->Commit();
    novaNota();
    // The first note takes 1000 and switches the flag to 'N'; the next continues at 1001. If the
    // flag stayed on, the second note would ask for 1000 again.
    EXPECT_EQ(nfe->Master().Inteiro("NUMERO"), 1000);
    EXPECT_EQ(valor("SELECT USAR_NUMERO_INICIAL FROM EMPRESA WHERE CODIGO = 1").toString().trimmed(), "N");
    // A second editor on the same connection shows that the number comes from stored data, not
    // from the memory of the first editor.
    TEdicaoNFe outra(*dados, *estoque);
    ASSERT_TRUE(outra.Abrir({}));
    EXPECT_EQ(outra.Master().Inteiro("NUMERO"), 1001);
}

TEST_F(EdicaoNFeTeste, NumeroInicialJaUsadoRecusaEMantemOAviso)
{
    exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO) VALUES (5, 1000, '1', 1, '2')");
    exec("UPDATE EMPRESA SET USAR_NUMERO_INICIAL = 'S', N_INICIAL_NFE = 1000 WHERE CODIGO = 1");
    dados->Commit();
    try {
        // Called directly so that the exception reaches the test. FAIL is reached only if the note
        // was created after all.
        nfe->CriarNota();
        FAIL() << "posted";
    } catch (const EEdicaoNFe& e) {
        EXPECT_EQ(e.Message(), u("O Numero Inicial da NFe (1000) ja existe na serie 1. Ajuste o Numero Inicial "
                                 "antes de reiniciar."));
    }
    // The flag must survive the refusal; were it cleared, the next note would quietly continue the
    // old numbering. The count of 1 is the row inserted above.
    EXPECT_EQ(valor("SELECT USAR_NUMERO_INICIAL FROM EMPRESA WHERE CODIGO = 1").toString().trimmed(), "S");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_MASTER").toInt(), 1);
}

TEST_F(EdicaoNFeTeste, NumeroDeOutraNotaRecusaOPost)
{
    // An older writer stored number 4 without the counter, which still stands at 3.
    novaNota();
    // Three notes take numbers 1 to 3, so the next one asks for 4. Number 7 in the first database
    // test was stored before any note was created and was skipped over; this one arrives with the
    // counter already running and causes a refusal.
    novaNota();
    novaNota();
    exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO) VALUES (900, 4, '1', 1, '1')");
    dados->Commit();
    try {
        nfe->CriarNota();
        FAIL() << "posted";
    } catch (const EFiscException& e) {
        EXPECT_EQ(e.Message(), u("Já existe nota com esta numeração!"));
    }
    // Only the row inserted by SQL holds number 4: the refused note left nothing behind.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_MASTER WHERE NUMERO = 4").toInt(), 1);
}

TEST_F(EdicaoNFeTeste, CodigoDeixadoPorOutroEscritorSobeASequencia)
{
    const int primeiro = novaNota();
    // Another program stored the next code by MAX + 1.
    exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO) VALUES (?, 77, '9', 1, '3')",
         {primeiro + 1});
    dados->Commit();
    const int segundo = novaNota();
    // The code right after the first is taken, so the new note has to jump beyond it instead of
    // failing on a duplicate key.
    EXPECT_GT(segundo, primeiro + 1);
}

TEST_F(EdicaoNFeTeste, ItemPreenchidoDoProdutoEImpostosGravados)
{
    novaNota(11);
    // No price is typed: 2 units at the product's 10.00 make 20.00, and 18% of that is 3.60. One
    // item alone makes the totals of the note equal to its own.
    const int item = lancar(100, "2");
    QSqlQuery q = dados->Executa("SELECT DESCRICAO, PRECO, TOTAL, CFOP, CST, ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, "
                                 "COD_BARRA, NCM, ITEM, GERA_ES FROM NFE_DETALHE WHERE CODIGO = ?",
                                 {item});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "AGUA MINERAL");
    EXPECT_EQ(Currency::fromVariant(q.value(1)), c("10"));
    EXPECT_EQ(Currency::fromVariant(q.value(2)), c("20"));
    EXPECT_EQ(q.value(3).toString().trimmed(), "5102");
    EXPECT_EQ(q.value(4).toString().trimmed(), "000");
    EXPECT_EQ(Currency::fromVariant(q.value(5)), c("18"));
    EXPECT_EQ(Currency::fromVariant(q.value(6)), c("20"));
    EXPECT_EQ(Currency::fromVariant(q.value(7)), c("3.60"));
    EXPECT_EQ(q.value(8).toString().trimmed(), "7891000100103");
    EXPECT_EQ(q.value(9).toString().trimmed(), "22011000");
    EXPECT_EQ(q.value(10).toInt(), 1);
    EXPECT_EQ(q.value(11).toString().trimmed(), "S");
    EXPECT_EQ(nfe->Master().Moeda("SUBTOTAL"), c("20"));
    EXPECT_EQ(nfe->Master().Moeda("TOTALICMS"), c("3.60"));
    EXPECT_EQ(nfe->Master().Moeda("TOTAL"), c("20"));
}

TEST_F(EdicaoNFeTeste, CfopDeReservaEForaDoEstado)
{
    // CST 060 without a CFOP: 5405; without barcode: "SEM GTIN".
    novaNota(11);
    // Neither product has a CFOP, so the CST decides: 060 gives 5405, and 000 gives 5102.
    const int st = lancar(101, "1");
    const int semGtin = lancar(102, "1");
    EXPECT_EQ(valor("SELECT CFOP FROM NFE_DETALHE WHERE CODIGO = ?", {st}).toString().trimmed(), "5405");
    EXPECT_EQ(valor("SELECT CFOP FROM NFE_DETALHE WHERE CODIGO = ?", {semGtin}).toString().trimmed(), "5102");
    EXPECT_EQ(valor("SELECT COD_BARRA FROM NFE_DETALHE WHERE CODIGO = ?", {semGtin}).toString().trimmed(), "SEM GTIN");
    // A recipient in Rio: the product's outside values and the interstate rate of CST 00.
    novaNota(12);
    const int fora = lancar(100, "1");
    QSqlQuery q = dados->Executa("SELECT CFOP, ALIQ_ICMS FROM NFE_DETALHE WHERE CODIGO = ?", {fora});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "6102");
    EXPECT_EQ(Currency::fromVariant(q.value(1)), c("12"));
}

TEST_F(EdicaoNFeTeste, SubstituicaoRetidaFicaNoItemENaoNaNota)
{
    // Tax already withheld earlier in the chain is copied from the product to the item, 50 and 9,
    // but must not enter the totals of the note, which stay at zero.
    exec("UPDATE PRODUTO SET VBCSTRET = 50, VICMSSTRET = 9 WHERE CODIGO = 101");
    dados->Commit();
    nfe->DefinirModuloNFe(nullptr);
    novaNota(11);
    const int item = lancar(101, "1");
    QSqlQuery q = dados->Executa("SELECT BASE_ICMS_ST, VALOR_ICMS_ST FROM NFE_DETALHE WHERE CODIGO = ?", {item});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Currency::fromVariant(q.value(0)), c("50"));
    EXPECT_EQ(Currency::fromVariant(q.value(1)), c("9"));
    EXPECT_EQ(nfe->Master().Moeda("BASE_ICMS_ST"), Currency());
    EXPECT_EQ(nfe->Master().Moeda("VALOR_ICMS_ST"), Currency());
}

TEST_F(EdicaoNFeTeste, NaturezaPeloCfopDaMaioria)
{
    // Gives 101 an explicit CFOP, so that each of the two products votes for a different one.
    exec("UPDATE PRODUTO SET CFOP = '5405' WHERE CODIGO = 101");
    dados->Commit();
    novaNota(11);
    lancar(101, "1");
    // With one item its CFOP is the majority; after two items with 5102 against one with 5405, the
    // header changes.
    EXPECT_EQ(nfe->Master().Inteiro("CFOP"), 5405);
    lancar(100, "1");
    lancar(100, "1");
    EXPECT_EQ(nfe->Master().Inteiro("CFOP"), 5102);
    // The new CFOP is also in the stored row, although the test never saves the header itself.
    EXPECT_EQ(valor("SELECT CFOP FROM NFE_MASTER WHERE CODIGO = ?", {nfe->Codigo()}).toInt(), 5102);
}

TEST_F(EdicaoNFeTeste, ItemSemCfopAtivoOuSemDestinatarioRecusado)
{
    ASSERT_TRUE(nfe->Abrir({}));
    // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and confirms its type.
    EXPECT_THROW(
        {
            try {
                nfe->InserirItem();
            } catch (const EEdicaoNFe& e) {
                EXPECT_EQ(e.Message(), u("Cliente não encontrado!"));
                throw;
            }
        },
        EEdicaoNFe);
    nfe->DefinirMaster("ID_CLIENTE", 10);
    // 1999 is not among the registered CFOPs. The recipient was set just before, so this refusal
    // can only come from the CFOP.
    nfe->DefinirMaster("CFOP", 1999);
    try {
        nfe->InserirItem();
        FAIL();
    } catch (const EEdicaoNFe& e) {
        EXPECT_EQ(e.Message(), u("CFOP não encontrado!"));
    }
    // A refused insertion must not leave a half-open item waiting to be saved.
    EXPECT_FALSE(nfe->Item().EmEdicao());
}

TEST_F(EdicaoNFeTeste, EstoqueItemAItemSaiVolteEExclui)
{
    novaNota(11);
    const int item = lancar(100, "5");
    // 20 - 5 = 15. Editing the item to 3 returns the difference, giving 17, and deleting it
    // returns the rest, back to 20.
    EXPECT_DOUBLE_EQ(estoqueDe(100), 15);
    mudarQuantidade(item, "3");
    EXPECT_DOUBLE_EQ(estoqueDe(100), 17);
    nfe->ExcluirItem(item);
    EXPECT_DOUBLE_EQ(estoqueDe(100), 20);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_DETALHE").toInt(), 0);
}

TEST_F(EdicaoNFeTeste, EntradaSomaEstoque)
{
    novaNota(12);
    // Set before the item goes in, because the direction of the note decides the sign of the stock
    // movement: 20 + 4 = 24, and deletion takes the 4 out again.
    nfe->DefinirMaster("MOVIMENTO", "E");
    nfe->GravarMaster();
    const int item = lancar(100, "4");
    EXPECT_DOUBLE_EQ(estoqueDe(100), 24);
    nfe->ExcluirItem(item);
    EXPECT_DOUBLE_EQ(estoqueDe(100), 20);
}

TEST_F(EdicaoNFeTeste, ItemCopiadoDeVendaNaoMoveEstoque)
{
    novaNota(11);
    nfe->InserirItem();
    nfe->DefinirItem("ID_PRODUTO", 100);
    nfe->DefinirItem("QTD", c("5").toVariant());
    // Marks the item as copied from a sale. It is saved with GERA_ES 'N', and neither the later
    // edit nor the deletion touches the stock; a deletion that ignored the mark would leave more
    // than 20.
    nfe->DefinirItem("EVENDA", "S");
    const int item = nfe->Item().Inteiro("CODIGO");
    nfe->GravarItem();
    EXPECT_DOUBLE_EQ(estoqueDe(100), 20);
    EXPECT_EQ(valor("SELECT GERA_ES FROM NFE_DETALHE WHERE CODIGO = ?", {item}).toString().trimmed(), "N");
    mudarQuantidade(item, "2");
    nfe->ExcluirItem(item);
    EXPECT_DOUBLE_EQ(estoqueDe(100), 20);
}

TEST_F(EdicaoNFeTeste, SemEstoqueItemAItemNadaSeMove)
{
    // With the company parameter off, saving 5 units leaves the stock at 20.
    exec("UPDATE VENDAS_PARAMETROS SET GERA_FI_ES = 'N' WHERE EMPRESA = 1");
    dados->Commit();
    novaNota(11);
    lancar(100, "5");
    EXPECT_DOUBLE_EQ(estoqueDe(100), 20);
}

namespace {
// Simulates a failure in the middle of saving an item by throwing at one named point; the other
// points pass untouched.
struct FalhaNoItem : TPontosDeFalha
{
    void Em(const char* ponto) override
    {
        // Wrapped in QByteArray to compare the text; == between two const char* would compare
        // addresses.
        if (QByteArray(ponto) == "nfe.item.gravar") throw EFiscException(QStringLiteral("falha injetada"));
    }
};
} // namespace

TEST_F(EdicaoNFeTeste, FalhaAoGravarItemNaoDeixaLinhaNemMovimento)
{
    novaNota(11);
    const int bom = lancar(100, "1");
    {
        // The replacement lasts only for this block, so the code after it saves normally again.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNoItem>());
        EXPECT_THROW(lancar(100, "5"), EFiscException);
        // The edit is kept with what was typed, so the user can save again.
        EXPECT_TRUE(nfe->Item().Inserindo());
        EXPECT_EQ(nfe->Item().Moeda("QTD"), c("5"));
        // The same fault on an existing item: the change from 1 to 4 must be undone as completely
        // as the failed insertion.
        EXPECT_THROW(mudarQuantidade(bom, "4"), EFiscException);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_DETALHE").toInt(), 1);
    // 20 - 1 = 19: only the good item has moved stock, neither the failed 5 nor the failed change
    // to 4.
    EXPECT_DOUBLE_EQ(estoqueDe(100), 19);
    EXPECT_EQ(Currency::fromVariant(valor("SELECT QTD FROM NFE_DETALHE WHERE CODIGO = ?", {bom})), c("1"));
    EXPECT_EQ(Currency::fromVariant(valor("SELECT SUBTOTAL FROM NFE_MASTER WHERE CODIGO = ?", {nfe->Codigo()})),
              c("10"));
    // Saved again without the fault, it goes in with its stock.
    nfe->CancelarItem();
    lancar(100, "5");
    // 19 - 5 = 14: the repeated save moves the stock once, with nothing left over from the failed
    // attempt.
    EXPECT_DOUBLE_EQ(estoqueDe(100), 14);
}

TEST_F(EdicaoNFeTeste, ExcluirItemRenumeraESoNaNotaAberta)
{
    novaNota(11);
    const int a = lancar(100, "1");
    lancar(100, "2");
    lancar(100, "3");
    // Items 2 and 3 move up to 1 and 2, leaving no gap, and the subtotal falls to 20 + 30 = 50.
    nfe->ExcluirItem(a);
    QSqlQuery q = dados->Executa("SELECT ITEM FROM NFE_DETALHE WHERE FKNFE = ? ORDER BY ITEM", {nfe->Codigo()});
    QList<int> itens;
    while (q.next()) itens << q.value(0).toInt();
    EXPECT_EQ(itens, (QList<int>{1, 2}));
    EXPECT_EQ(nfe->Master().Moeda("SUBTOTAL"), c("50"));
    exec("UPDATE NFE_MASTER SET SITUACAO = '2' WHERE CODIGO = ?", {nfe->Codigo()});
    dados->Commit();
    // The status was changed by SQL, so the editor must read the note again before it can know
    // that it is no longer open.
    nfe->Master().Recarregar();
    // On a note that is no longer open, the deletion does nothing and raises no error; both items
    // remain.
    nfe->ExcluirItem(nfe->Itens().first().value("CODIGO").toInt());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_DETALHE").toInt(), 2);
}

TEST_F(EdicaoNFeTeste, NcmDesconhecidoAvisaEItemFica)
{
    exec("UPDATE PRODUTO SET NCM = '99999999' WHERE CODIGO = 100");
    dados->Commit();
    novaNota(11);
    try {
        lancar(100, "1");
        FAIL();
    } catch (const ENCMNaoEncontrado& e) {
        EXPECT_EQ(e.Message(), u("NCM do produto \" - 100-99999999\" - \"AGUA MINERAL\" Não foi encontrado!"));
    }
    // The exception is a warning that comes after the save: the item is already stored when it is
    // thrown, so a caller must not treat it as a rollback.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_DETALHE").toInt(), 1);
}

TEST_F(EdicaoNFeTeste, DescontoDaNotaEPercentual)
{
    novaNota(11);
    lancar(100, "10");
    // 10 units at 10.00 make 100, so a discount of 10 gives a total of 90 and is shown as 10%.
    nfe->DefinirDesconto(c("10"));
    EXPECT_EQ(nfe->Master().Moeda("TOTAL"), c("90"));
    EXPECT_EQ(nfe->SairDesconto(), "10");
    // A percentage above 100 is cut to 100, so the discount can reach the whole subtotal of 100
    // but not exceed it.
    EXPECT_EQ(nfe->SairPercentual("150"), "100");
    EXPECT_EQ(nfe->Master().Moeda("DESCONTO"), c("100"));
    EXPECT_EQ(nfe->SairPercentual("12,5"), "12,5");
    EXPECT_EQ(nfe->Master().Moeda("DESCONTO"), c("12.5"));
    // Text that is not a number counts as 0 and removes the discount. The query that follows finds
    // this in the stored row without any explicit save of the header.
    EXPECT_EQ(nfe->SairPercentual("abc"), "0");
    EXPECT_EQ(Currency::fromVariant(valor("SELECT DESCONTO FROM NFE_MASTER WHERE CODIGO = ?", {nfe->Codigo()})),
              Currency());
}

TEST_F(EdicaoNFeTeste, NotaVaziaAoFecharDevolveONumero)
{
    novaNota(11);
    const int numero = nfe->Master().Inteiro("NUMERO");
    // The answer must be queued before the call, which asks its question on the way.
    dialogos->respostas = {SIM};
    EXPECT_TRUE(nfe->OferecerExclusaoAoFechar());
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.first().texto, u("A NFe está vazia deseja excluir ela?"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_MASTER").toInt(), 0);
    TEdicaoNFe outra(*dados, *estoque);
    ASSERT_TRUE(outra.Abrir({}));
    // Deleting the empty note gives its number back, so the next note gets the same one and the
    // series has no gap.
    EXPECT_EQ(outra.Master().Inteiro("NUMERO"), numero);
}

TEST_F(EdicaoNFeTeste, NotaComItensOuAutorizadaNaoEOferecida)
{
    novaNota(11);
    // First case: the note is empty and the question is asked, but a "no" keeps it, and the result
    // is false.
    dialogos->respostas = {NAO};
    EXPECT_FALSE(nfe->OferecerExclusaoAoFechar());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_MASTER").toInt(), 1);
    exec("UPDATE NFE_MASTER SET SITUACAO = '2' WHERE CODIGO = ?", {nfe->Codigo()});
    dados->Commit();
    nfe->Master().Recarregar();
    // Cleared so that an empty list afterwards proves that no question was asked, first for the
    // authorised note and then for one with an item.
    dialogos->registros.clear();
    EXPECT_FALSE(nfe->OferecerExclusaoAoFechar());
    EXPECT_TRUE(dialogos->registros.isEmpty());
    novaNota(11);
    lancar(100, "1");
    EXPECT_FALSE(nfe->OferecerExclusaoAoFechar());
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST_F(EdicaoNFeTeste, ControlesSeguemASituacao)
{
    TAberturaNFe a;
    a.programa = TProgramaNFe::PontoDeVenda;
    ASSERT_TRUE(nfe->Abrir(a));
    // A new note opened from the point of sale can be saved, but it cannot yet be imported into,
    // transmitted or printed.
    TControlesNFe ctl = nfe->Controles();
    EXPECT_TRUE(ctl.gravar);
    EXPECT_FALSE(ctl.importar);
    EXPECT_FALSE(ctl.transmitir);
    EXPECT_FALSE(ctl.imprimir);
    // Transmission is allowed only after this explicit release; the change to the header that
    // follows takes it away again.
    nfe->LiberarTransmissao();
    EXPECT_TRUE(nfe->Controles().transmitir);
    nfe->DefinirMaster("NPEDIDO", 5);
    EXPECT_FALSE(nfe->Controles().transmitir);
    // Drops the unsaved change before the row is altered by SQL and read again.
    nfe->CancelarMaster();
    exec("UPDATE NFE_MASTER SET SITUACAO = '2' WHERE CODIGO = ?", {nfe->Codigo()});
    dados->Commit();
    nfe->Master().Recarregar();
    // Once authorised, the note is closed to editing and saving, and printing becomes available.
    ctl = nfe->Controles();
    EXPECT_FALSE(ctl.gravar);
    EXPECT_FALSE(ctl.cabecalho);
    EXPECT_TRUE(ctl.imprimir);
    EXPECT_EQ(TEdicaoNFe::TextoSituacao("7"), u("CONTINGÊNCIA"));
    // An unknown status gives an empty text, not an error.
    EXPECT_EQ(TEdicaoNFe::TextoSituacao("9"), QString());
}

TEST_F(EdicaoNFeTeste, AutorizadaGuardaChaveProtocoloESituacao)
{
    novaNota(11);
    lancar(100, "1");
    TRetornoNFe r;
    // 150 is accepted as an authorisation, and the user sees the code in the message.
    r.cStat = 150;
    r.protocolo = "135260000000001";
    r.id = "NFe35260312345678000190550010000000011000000010";
    r.xml = "<nfeProc/>";
    // Returns false for the authorised note as well as for the rejected one below, so success has
    // to be read from the stored status and not from this result.
    EXPECT_FALSE(nfe->ResultadoAutorizado(r));
    QSqlQuery q =
        dados->Executa("SELECT SITUACAO, CHAVE, PROTOCOLO, FLAG FROM NFE_MASTER WHERE CODIGO = ?", {nfe->Codigo()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "2");
    // The id carries the prefix "NFe" before the 44 digits of the access key; only the digits are
    // stored.
    EXPECT_EQ(q.value(1).toString().trimmed(), r.id.mid(3));
    EXPECT_EQ(q.value(2).toString().trimmed(), r.protocolo);
    EXPECT_EQ(q.value(3).toString().trimmed(), "N");
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.contains("(cStat 150)\r\nProtocolo: 135260000000001"));
    // A rejection: the dialog must show both the code and the reason that came with the answer.
    r.cStat = 539;
    r.motivo = "Duplicidade";
    dialogos->registros.clear();
    EXPECT_FALSE(nfe->ResultadoAutorizado(r));
    EXPECT_EQ(dialogos->registros.last().texto, u("Nota não foi autorizada!\r\ncStat: 539\r\nMotivo: Duplicidade"));
}

TEST_F(EdicaoNFeTeste, RecuperacaoQueFalhaEContadaERegistrada)
{
    novaNota(11);
    // Status 4 with a text that cannot be parsed as XML makes the recovery fail. The failure has
    // to reach the user in a dialog, and the status has to stay at 4.
    exec("UPDATE NFE_MASTER SET SITUACAO = '4', XML = 'nao e xml' WHERE CODIGO = ?", {nfe->Codigo()});
    dados->Commit();
    nfe->Master().Recarregar();
    EXPECT_FALSE(nfe->RecuperaNFe());
    EXPECT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(valor("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?", {nfe->Codigo()}).toString().trimmed(), "4");
}

TEST_F(EdicaoNFeTeste, ReferenciasGravadasNaHora)
{
    novaNota(11);
    // The key is stored without the spaces around it, and the blank entry that follows is ignored.
    // Neither waits for the header to be saved.
    nfe->AdicionarReferencia(" 35260312345678000190550010000000011000000010 ");
    nfe->AdicionarReferencia("   ");
    const auto refs = nfe->Referencias();
    ASSERT_EQ(refs.size(), 1);
    EXPECT_EQ(refs.first().value("REFERENCIA").toString().trimmed(), "35260312345678000190550010000000011000000010");
}

// Two terminals create NF-e at once: each row is begun on both before either is posted, so a code
// or a number read as the greatest stored plus one would be taken twice.
TEST_F(EdicaoNFeTeste, DuasConexoesCriamNotasDistintas)
{
    // A separate connection with its own stock module and editor, so the two sides share nothing
    // but the database.
    std::unique_ptr<TDados> segundo = OutraConexao();
    segundo->idEmpresa = 1;
    segundo->idUsuario = 1;
    TDMEstoque estoqueB(segundo.get());
    TEdicaoNFe b(*segundo, estoqueB);
    ASSERT_TRUE(nfe->Abrir({}));
    ASSERT_TRUE(b.Abrir({}));
    for (int i = 0; i < 4; ++i) {
        nfe->Master().Inserir();
        b.Master().Inserir();
        // The codes already differ while neither row is posted, so they cannot have been derived
        // from the rows stored so far.
        EXPECT_NE(nfe->Master().Inteiro("CODIGO"), b.Master().Inteiro("CODIGO"));
        nfe->DefinirMaster("ID_CLIENTE", 10);
        b.DefinirMaster("ID_CLIENTE", 11);
        // Posted in the opposite order to the insertions, so the result cannot depend on the first
        // to begin being the first to save.
        b.GravarMaster();
        nfe->GravarMaster();
    }
    dados->Commit();
    // Each Abrir creates one note and each of the four rounds adds one per side: 2 + 4 x 2 = 10.
    // The commit before it lets the count run in a fresh transaction that sees what the other
    // connection has committed.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NFE_MASTER").toInt(), 10);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT CODIGO) FROM NFE_MASTER").toInt(), 10);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT NUMERO) FROM NFE_MASTER").toInt(), 10);
}

// ---------------------------------------------------------------------------------------------
// The entry bar on the database.

TEST_F(EdicaoNFeTeste, BarraQuantidadeECodigoLancaAQuantidade)
{
    novaNota(11);
    TEntradaItemNFe e(*nfe);
    // The quantity and asterisk are removed before the search, so the full typed text can be
    // passed here and again to LancaItem.
    const auto& linhas = e.PesquisarCodigo("3*7891000100103", c("1"));
    ASSERT_EQ(linhas.size(), 1u);
    const TLancamentoNFe r = e.LancaItem("3*7891000100103", &linhas.front(), c("3"), c("10"), true);
    EXPECT_TRUE(r.lancado) << r.mensagem.toStdString();
    ASSERT_EQ(nfe->Itens().size(), 1);
    EXPECT_EQ(Currency::fromVariant(nfe->Itens().first().value("QTD")), c("3"));
    EXPECT_EQ(Currency::fromVariant(nfe->Itens().first().value("TOTAL")), c("30"));
    // The code is searched whole: "100" is product 100, never a code cut to 6 characters.
    EXPECT_EQ(e.PesquisarCodigo("100", c("1")).size(), 1u);
    EXPECT_TRUE(e.PesquisarCodigo("1000000", c("1")).empty());
    EXPECT_TRUE(e.PesquisarCodigo("78910001001039999", c("1")).empty());
    // REFERENCIA is searched too, also whole: its 19 digits find the product, and one digit more
    // finds nothing.
    exec("UPDATE PRODUTO SET REFERENCIA = '1234567890123456789' WHERE CODIGO = 101");
    dados->Commit();
    EXPECT_EQ(e.PesquisarCodigo("1234567890123456789", c("1")).size(), 1u);
    EXPECT_TRUE(e.PesquisarCodigo("12345678901234567899", c("1")).empty());
    // "*" first adds nothing.
    EXPECT_FALSE(e.LancaItem("*7891000100103", &linhas.front(), c("1"), c("10"), true).lancado);
}

TEST_F(EdicaoNFeTeste, BarraDescricaoComeceOuParte)
{
    novaNota(11);
    TEntradaItemNFe e(*nfe);
    // With the search by part off, the text must match the beginning of the description, so "AGUA"
    // finds "AGUA MINERAL" and "MINERAL" does not.
    EXPECT_EQ(e.PesquisarDescricao("AGUA", c("1")).size(), 1u);
    EXPECT_TRUE(e.PesquisarDescricao("MINERAL", c("1")).empty());
    // The percent sign is searched as a plain character; as an SQL wildcard it would list every
    // product.
    EXPECT_TRUE(e.PesquisarDescricao("%", c("1")).empty());
    exec("UPDATE EMPRESA SET PESQUISA_POR_PARTE = 'S' WHERE CODIGO = 1");
    dados->Commit();
    // Reopening the same note makes the editor take up the changed company setting; the entry bar
    // works through that editor and needs no rebuilding.
    nfe->Abrir({nfe->Codigo()});
    EXPECT_EQ(e.PesquisarDescricao("MINERAL", c("1")).size(), 1u);
}

TEST_F(EdicaoNFeTeste, BarraRecusaLoteVencidoEstoqueEPrecoInvalido)
{
    // Expired on 31 January 2026, before the fixed date of 10 March. A product with batches but
    // none in date is refused, even with 10 units in the batch.
    exec("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, NUMERO_LOTE, DT_VALIDADE, QTD, ATIVO) "
         "VALUES (1, 102, 'L1', '2026-01-31', 10, 'S')");
    dados->Commit();
    novaNota(11);
    TEntradaItemNFe e(*nfe);
    const auto linhas = e.PesquisarCodigo("102", c("1"));
    ASSERT_EQ(linhas.size(), 1u);
    TLancamentoNFe r = e.LancaItem("102", &linhas.front(), c("1"), c("4"), true);
    EXPECT_FALSE(r.lancado);
    EXPECT_TRUE(r.mensagem.contains(u("controla lote, mas não há"))) << r.mensagem.toStdString();
    // An in-date batch: accepted, and consumed first.
    exec("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, NUMERO_LOTE, DT_VALIDADE, QTD, ATIVO) "
         "VALUES (2, 102, 'L2', '2026-12-31', 10, 'S')");
    dados->Commit();
    r = e.LancaItem("102", &linhas.front(), c("1"), c("4"), true);
    EXPECT_TRUE(r.lancado) << r.mensagem.toStdString();
    // The item records batch 2, the one in date, and not the expired batch 1.
    EXPECT_EQ(nfe->Itens().last().value("FK_LOTE").toInt(), 2);

    EXPECT_EQ(e.LancaItem("102", &linhas.front(), c("1"), c("0"), true).mensagem,
              u("Produto está com o preço inválido"));
    // A quantity of 10000 is refused, and limparBarra tells the form to empty the bar, since the
    // typed text cannot be used.
    r = e.LancaItem("102", &linhas.front(), c("10000"), c("4"), true);
    EXPECT_EQ(r.mensagem, u("Produto está com a quantidade inválida"));
    EXPECT_TRUE(r.limparBarra);

    exec("UPDATE EMPRESA SET BLOQUEAR_ESTOQUE_NEGATIVO = 'S' WHERE CODIGO = 1");
    dados->Commit();
    nfe->Abrir({nfe->Codigo()});
    // 21 is more than the 20 units the product started with, so the block on negative stock stops
    // it; earlier entries ran with that block off.
    r = e.LancaItem("102", &linhas.front(), c("21"), c("4"), true);
    EXPECT_EQ(r.mensagem, u("Estoque insuficiente!"));
    EXPECT_TRUE(r.limparBarra);
}

TEST_F(EdicaoNFeTeste, DescontoDoProdutoEPercentualMaximo)
{
    exec("UPDATE PRODUTO SET DESCONTO = 10 WHERE CODIGO = 100");
    dados->Commit();
    novaNota(11);
    TEntradaItemNFe e(*nfe);
    const auto linhas = e.PesquisarCodigo("100", c("1"));
    ASSERT_EQ(linhas.size(), 1u);
    // The price typed is the item's price: the product's DESCONTO is a cap in percent, never money off.
    TLancamentoNFe r = e.LancaItem("100", &linhas.front(), c("2"), c("10"), true);
    EXPECT_TRUE(r.lancado);
    EXPECT_EQ(Currency::fromVariant(nfe->Itens().last().value("TOTAL")), c("20"));
    EXPECT_EQ(Currency::fromVariant(nfe->Itens().last().value("DESCONTO")), Currency());
    // 10% off 10.00 allows prices down to 9.00: exactly 9 is accepted, and 8.99, one cent lower,
    // is refused.
    EXPECT_TRUE(e.LancaItem("100", &linhas.front(), c("1"), c("9"), true).lancado);
    r = e.LancaItem("100", &linhas.front(), c("1"), c("8.99"), true);
    EXPECT_EQ(r.mensagem, u("Desconto máximo para este produto é de10%"));
}

// ---------------------------------------------------------------------------------------------
// The recipient picker.

TEST_F(EdicaoNFeTeste, PickerAbreVazioEAchaPorCnpjComSeparadores)
{
    TConsultaCliForNFe p(*dados);
    // An empty search lists nobody, rather than everybody.
    EXPECT_TRUE(p.Pesquisar(TTipoBuscaCliFor::Fantasia, "").empty());
    // A partial number typed with its separators must match.
    const auto& cnpj = p.Pesquisar(TTipoBuscaCliFor::CNPJ, "12.345.678");
    ASSERT_EQ(cnpj.size(), 1u); // the inactive one and the employee never listed
    EXPECT_EQ(cnpj.front().codigo, 11);
    EXPECT_EQ(cnpj.front().cnpj, "12.345.678/0001-90");
    // Suppliers are listed as well as customers. Codes 13 and 14 exist but stay out even when
    // searched by their exact code.
    EXPECT_EQ(p.Pesquisar(TTipoBuscaCliFor::Codigo, "12").size(), 1u);
    EXPECT_TRUE(p.Pesquisar(TTipoBuscaCliFor::Codigo, "13").empty());
    EXPECT_TRUE(p.Pesquisar(TTipoBuscaCliFor::Codigo, "14").empty());
    // Matches in the middle of the name and regardless of case: "silva" finds "JOAO DA SILVA".
    EXPECT_EQ(p.Pesquisar(TTipoBuscaCliFor::Razao, "silva").size(), 1u);
    EXPECT_EQ(p.Pesquisar(TTipoBuscaCliFor::Fantasia, "FORN").size(), 1u);
    // The index refers to the latest search, the one for "FORN", whose first row is person 12.
    EXPECT_EQ(p.Confirmar(0), 12);
    // The quotes are part of the text to search for. Were they read as SQL, the condition would
    // match every row.
    EXPECT_TRUE(p.Pesquisar(TTipoBuscaCliFor::Razao, "' OR 1=1 --").empty());
    p.Fechar();
    // After closing, the earlier rows can no longer be confirmed: the result has no value and the
    // user is told that nothing was selected.
    EXPECT_FALSE(p.Confirmar(0).has_value());
    EXPECT_EQ(dialogos->registros.last().texto, u("Nenhum Cliente/Fornecedor Selecionado."));
}

} // namespace
