/*
 * Checks the data module's lookups, small targeted updates and the free functions for purchase
 * XML, cash summary, TEF payments and customer search. Most tests seed a few rows through the
 * fixture's helpers, call one function and compare its result, often over a table of named cases.
 * Many inputs carry quotes, wildcards or SQL fragments, to prove that text reaches the database as
 * a value. The free functions take no module and reach it through the global Dados, which the
 * fixture points at the test's module. Screens and clock are replaced through TServico for a
 * limited scope.
 */
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/dados/ConsultaCliente.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "tests/support/Gancho.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <type_traits>

using testsupport::BancoTeste;

// Text built at run time cannot become a caller's SQL.
static_assert(!std::is_convertible_v<QString, SqlConstante>);
// A plain character pointer is refused as well, so only text fixed at compile time can become a
// statement; values have to go through parameters.
static_assert(!std::is_constructible_v<SqlConstante, const char*>);

namespace {

// Fixture with an almost empty database and helpers that insert one row each, filling columns that
// a test does not care about with fixed values.
class Consultas : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The free functions tested below find their module through this global pointer, so it
        // must be set before they are called.
        Dados = dados.get();
        dados->Executa("DELETE FROM FORMA_PAGAMENTO"); // the seed rows of the migrations
    }

    // Adds a payment method. An omitted rate or interval is stored as null, which the lookups must
    // turn into zero.
    void forma(int codigo, const QVariant& tipo, const QVariant& atalho, const QVariant& taxa = {},
               const QVariant& intervalo = {}, const QString& tef = "N", const QString& superTef = "N")
    {
        dados->Executa(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATALHO, TAXA, INTERVALO, USA_TEF, USA_SUPERTEF) "
            "VALUES (?, 'F', ?, ?, ?, ?, ?, ?)",
            {codigo, tipo, atalho, taxa, intervalo, tef, superTef});
    }
    // Adds a sale in lot 7 of user 3, the pair the cash summary test asks for. Situation X is an
    // open sale and F a finished one.
    void venda(int codigo, const QString& situacao, int caixa = 0, const QVariant& mesa = {})
    {
        dados->Executa(
            "INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, FK_CAIXA, FK_MESA, LOTE, FK_USUARIO) VALUES (?, ?, ?, ?, 7, 3)",
            {codigo, situacao, caixa, mesa});
    }
    // Adds a payment line with the amount given as text, which avoids rounding through a double.
    // The terminal columns are filled so that LimpaTEF has something to clear.
    void pagamento(int codigo, int vendaCod, const QString& tipo, const QString& valor, int idForma = 0,
                   const QVariant& nsu = {})
    {
        dados->Executa(
            "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, TIPO, VALOR, ID_FORMA, NSU, INDICE, REDE, REDECNPJ, FEZ_TEF) "
            "VALUES (?, ?, ?, ?, ?, ?, 'I', 'R', 'C', 'S')",
            {codigo, vendaCod, tipo, valor, idForma, nsu});
    }
    void item(int codigo, int vendaCod, int produto, const QString& qtd, const QString& total)
    {
        // Creates the product only when it is missing, so one made earlier by produto() keeps its
        // description.
        if (!dados->Valor("SELECT 1 FROM PRODUTO WHERE CODIGO = ?", {produto}).isValid())
            testsupport::GarantirProduto(*dados, produto);
        dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, TOTAL) VALUES (?, ?, ?, ?, ?)",
                       {codigo, vendaCod, produto, qtd, total});
    }
    // An empty barcode is stored as null rather than as empty text.
    void produto(int codigo, const QString& descricao, const QString& barra = {})
    {
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, UNIDADE) VALUES (?, ?, ?, 'UN')",
                       {codigo, descricao, barra.isEmpty() ? QVariant() : QVariant(barra)});
    }
};

TEST_F(Consultas, IbgeCodeByExactNameThenTrimmedCaseInsensitiveScan)
{
    // Updates the city if its key is already there, so the test works whether or not the database
    // comes with cities.
    dados->Executa(
        "UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF) VALUES (3550308, 'São Paulo', 'SP') MATCHING (CODIGO)");
    dados->Executa(
        "UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF) VALUES (2611606, 'Recife', 'PE') MATCHING (CODIGO)");
    struct Caso
    {
        const char* cidade;
        const char* uf;
        int codigo;
    };
    // Case and outer blanks are forgiven, accents and state are not: SÃO PAULO finds 3550308 and
    // SAO PAULO gives 0. No match is 0, not an error.
    const Caso casos[] = {
        {"São Paulo", "SP", 3550308},
        {"SÃO PAULO", "SP", 3550308}, // letter case only
        {"SAO PAULO", "SP", 0},       // the accent differs
        {"  Recife ", "PE", 2611606}, // blanks around
        {"recife", "PE", 2611606},
        {"Recife", "SP", 0}, // other state
        {"Cidade Que Nao Existe", "PE", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cidade);
        EXPECT_EQ(dados->BuscaCodigoIbge(QString::fromUtf8(c.cidade), c.uf), c.codigo);
    }
}

TEST_F(Consultas, IcmsRateColumnOnlyFromTheStates)
{
    // The seeded rates make way for a table of one origin.
    dados->Executa("DELETE FROM TABELA_ICMS");
    // Columns for TO and PI are named T_O and P_I, so a state code cannot always serve as the
    // column name. AC is left out of the insert and stays null.
    dados->Executa("INSERT INTO TABELA_ICMS (ORIGEM, SP, T_O, P_I, RJ) VALUES ('MG', 12, 7, 7.5, 12)");
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "MG", "SP"), 12);
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "MG", "TO"), 7);
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "MG", "PI"), 7.5);
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "MG", "rj"), 12);
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "BA", "SP"), 0); // origin without a row
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "MG", "AC"), 0); // null column
    // The column name becomes part of the SQL text and cannot be bound, so it must come from the
    // list of states. ORIGEM and P_I are real columns, yet they are refused because they are no
    // state codes.
    for (const char* ruim : {"XX", "ORIGEM", "SP FROM RDB$DATABASE --", "", "P_I"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(dados->BuscaIcms("", "MG", ruim), EArgumentoInvalido);
    }
    EXPECT_EQ(TDados::ColunaIcmsDoEstado("to"), "T_O");
    EXPECT_EQ(TDados::ColunaIcmsDoEstado("DF"), "DF");
}

TEST_F(Consultas, PaymentBindingInCeara)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, UF, CRT, OBRIG_VINC_PAG) VALUES (1, 'CE', 1, 'S')");
    // The fixed day is 10 March 2026, the border for the start dates below. The variable must stay
    // alive while the cases run, since it holds the replacement clock.
    auto relogio = TServico<TAmbiente>::Troca::De<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    struct Caso
    {
        const char* nome;
        const char* uf;
        int crt;
        const char* obrig;
        QVariant vigencia;
        bool esperado;
    };
    // Each failing case breaks a single condition of the first one. A missing start date counts as
    // in force, and a date equal to today already applies. The comparison of the state is exact,
    // so ce gives false.
    const Caso casos[] = {
        {"all hold, no start date", "CE", 1, "S", QVariant(), true},
        {"start date today", "CE", 1, "S", QDate(2026, 3, 10), true},
        {"start date passed", "CE", 3, "S", QDate(2026, 1, 5), true},
        {"start date tomorrow", "CE", 1, "S", QDate(2026, 3, 11), false},
        {"lower-case state", "ce", 1, "S", QVariant(), false},
        {"other state", "PE", 1, "S", QVariant(), false},
        {"CRT 4", "CE", 4, "S", QVariant(), false},
        {"not obliged", "CE", 1, "N", QVariant(), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // No WHERE is needed, as the table holds the single company inserted above.
        dados->Executa("UPDATE EMPRESA SET UF = ?, CRT = ?, OBRIG_VINC_PAG = ?, DT_VIGENCIA_VINC_PAG = ?",
                       {c.uf, c.crt, c.obrig, c.vigencia});
        EXPECT_EQ(dados->VinculacaoPagObrigatoriaCE(), c.esperado);
    }
    // Without a company row the answer is false, not an error.
    dados->Executa("DELETE FROM EMPRESA");
    EXPECT_FALSE(dados->VinculacaoPagObrigatoriaCE());
}

TEST(VinculacaoPagamento, StartDateByTaxpayerGroup)
{
    struct Caso
    {
        const char* grupo;
        QDateTime override;
        QDate esperado;
    };
    // Blanks around the group are ignored, and a group that is empty or unknown falls back to the
    // date of group 3. A given override beats the group: 2 would give 2 March 2026 but yields 20
    // November 2025.
    const Caso casos[] = {
        {"1", {}, QDate(2026, 1, 5)}, {" 2 ", {}, QDate(2026, 3, 2)},
        {"3", {}, QDate(2026, 7, 1)}, {"x", {}, QDate(2026, 7, 1)},
        {"", {}, QDate(2026, 7, 1)},  {"2", QDateTime(QDate(2025, 11, 20), QTime(0, 0)), QDate(2025, 11, 20)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.grupo);
        EXPECT_EQ(TDados::DataVigenciaGrupoVincPag(c.grupo, c.override), c.esperado);
    }
}

TEST_F(Consultas, PaymentMethodLookupsTakeTextAsValues)
{
    // Shortcuts that mean something in SQL, a quote and a percent sign, are legal values and must
    // find exactly their own method.
    forma(1, "D", "'", "1.50", 30);
    forma(2, "C", "%", "2.25", 15);
    forma(3, "C", "x", {}, {});
    EXPECT_EQ(dados->GetIdFormaForAtalho("'"), 1);
    EXPECT_EQ(dados->GetIdFormaForAtalho("%"), 2);
    // Bound as a value, this text matches no shortcut; spliced into the statement it would match
    // rows.
    EXPECT_EQ(dados->GetIdFormaForAtalho("' OR '1'='1"), 0);
    EXPECT_EQ(dados->GetIdFormaForAtalho("z"), 0);
    // Methods 2 and 3 are both of type C, and the lookup settles on 2.
    EXPECT_EQ(dados->buscafpg("C"), 2);
    EXPECT_EQ(dados->BuscaIntervalo("C"), 15);
    EXPECT_EQ(dados->BuscaIntervalo("Q"), 0);
    // The raw value counts ten-thousandths, so 22500 is 2.25. A null rate and an unknown method
    // both read as zero.
    EXPECT_EQ(dados->BuscaTaxaCartao(2), Currency::fromRaw(22500));
    EXPECT_EQ(dados->BuscaTaxaCartao(3), Currency());
    EXPECT_EQ(dados->BuscaTaxaCartao(99), Currency());
}

TEST_F(Consultas, PaidAmountOfOneTypeCountsOnlyPositiveLines)
{
    venda(1, "F");
    pagamento(1, 1, "D", "10.50");
    pagamento(2, 1, "D", "4.25");
    // The negative line is left out: 10.50 + 4.25 = 14.75, where a plain sum would give 12.75.
    pagamento(3, 1, "D", "-2.00");
    pagamento(4, 1, "C", "30.00");
    EXPECT_EQ(dados->BuscaValor(1, "D").toString(2), "14.75");
    EXPECT_EQ(dados->BuscaValor(1, "X").toString(2), "0.00");
}

TEST_F(Consultas, PeopleAndProductsByKey)
{
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, EMAIL1, REFERENCIA) VALUES (5, 'Maria', 'm@x.com', 77)");
    produto(8, "Café", "7890000000001");
    EXPECT_EQ(dados->PegaNomePessoa(5), "Maria");
    // Unknown keys give empty text or 0 in these lookups. The product search by a given statement
    // further down differs: it throws.
    EXPECT_EQ(dados->PegaNomePessoa(6), "");
    EXPECT_EQ(dados->buscaemailPessoa(5), "m@x.com");
    EXPECT_EQ(dados->buscacodigoPessoa("77"), 5);
    EXPECT_EQ(dados->buscacodigoPessoa("78"), 0);
    // The reference is text from the caller; with the extra condition it must match nobody,
    // instead of returning the first person.
    EXPECT_EQ(dados->buscacodigoPessoa("77' OR 1=1"), 0);
    EXPECT_EQ(dados->BuscaDescricaoProduto(8), "Café");
    EXPECT_EQ(dados->BuscaDescricaoProdutoBarra("7890000000001"), "Café");
    EXPECT_EQ(dados->BuscaDescricaoProdutoBarra("1"), "");
    // A bound text longer than its column can make the database raise an error, so too long a code
    // must end as not found.
    EXPECT_EQ(dados->BuscaDescricaoProdutoBarra("78900000000011234"), ""); // longer than the column
    // The statement is a literal, as SqlConstante demands, and the code travels as its parameter.
    EXPECT_EQ(dados->buscacodigoProduto("SELECT CODIGO FROM PRODUTO WHERE CODBARRA = ?", "7890000000001"), 8);
    try {
        dados->buscacodigoProduto("SELECT CODIGO FROM PRODUTO WHERE CODBARRA = ?", "0");
        // Reached only if the call did not throw; without it a silent return would let the test
        // pass.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Produto não encontrado!");
    }
}

TEST_F(Consultas, ChartCfopAndSaleChecks)
{
    dados->Executa("INSERT INTO PLANO (CODIGO, DESCRICAO) VALUES (3, 'Vendas')");
    // A shop that keeps only the codes it uses (a new database holds the official table).
    dados->Executa("DELETE FROM CFOP");
    dados->Executa("INSERT INTO CFOP (CODIGO, DESCRICAO) VALUES (5102, 'Venda')");
    EXPECT_TRUE(dados->BuscaPlanoConta(3));
    EXPECT_FALSE(dados->BuscaPlanoConta(4));
    // The answer is the text SIM or NAO, so callers must compare it and not use it as a condition.
    EXPECT_EQ(dados->BuscarCFOP("5102"), "SIM");
    EXPECT_EQ(dados->BuscarCFOP("5405"), "NAO");
    // Holds the letter O in place of a zero: a code that is no number raises a conversion error
    // instead of counting as missing.
    EXPECT_THROW(dados->BuscarCFOP("51O2"), EConvertError);

    venda(1, "F");
    venda(2, "X");
    EXPECT_TRUE(dados->VerificaCodigoVenda(1));
    // The row exists but is still open, so it counts no more than a sale that does not exist.
    EXPECT_FALSE(dados->VerificaCodigoVenda(2));
    EXPECT_FALSE(dados->VerificaCodigoVenda(3));

    struct Devolucao
    {
        const char* situacao;
        bool ativa;
    };
    // A cancelled return, C, does not count; the situations A and F do.
    for (const Devolucao& d : {Devolucao{"C", false}, Devolucao{"A", true}, Devolucao{"F", true}}) {
        SCOPED_TRACE(d.situacao);
        dados->Executa("DELETE FROM DEVOLUCAO_MASTER");
        dados->Executa("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, SITUACAO) VALUES (1, 1, ?)", {d.situacao});
        EXPECT_EQ(dados->VendaTemDevolucaoAtiva(1), d.ativa);
    }
}

TEST_F(Consultas, SaleHasAReceiptBeyondSavedAndOffline)
{
    struct Caso
    {
        const char* nome;
        QVector<QPair<QString, int>> notas;
        bool esperado;
    };
    // One receipt that is neither saved (G) nor offline (O) and has a number is enough. In the
    // last case G 10 alone gives false, but C 11 beside it makes the answer true, even though it
    // is cancelled.
    const Caso casos[] = {
        {"no receipt", {}, false},
        {"saved only", {{"G", 10}}, false},
        {"offline only", {{"O", 10}}, false},
        {"authorised", {{"T", 10}}, true},
        {"authorised without number", {{"T", 0}}, false},
        {"saved, then cancelled", {{"G", 10}, {"C", 11}}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared for each case, because they share sale 40 and receipts of an earlier case would
        // change the answer.
        dados->Executa("DELETE FROM NFCE_MASTER");
        int codigo = 0;
        for (const auto& [situacao, numero] : c.notas)
            dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO) VALUES (?, 40, ?, ?)",
                           {++codigo, situacao, numero});
        EXPECT_EQ(dados->checanfce(40), c.esperado);
    }
}

TEST_F(Consultas, EmptyOpenSalesOfTheRegisterAreRemoved)
{
    venda(1, "X", 5); // empty, this register: removed
    venda(2, "X", 5); // has an item: stays
    item(1, 2, 8, "1", "1");
    venda(3, "X", 5, 4); // attached to a table: stays
    venda(4, "X", 5);    // the sale in progress: stays
    venda(5, "X", 6);    // other register: stays
    venda(6, "F", 5);    // finished: stays
    venda(7, "X", 5, 0); // table 0 counts as none: removed

    // Register 0 names no register, so the call must leave the seven sales in place.
    dados->LimpaReservadasVazias(0, 4);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_MASTER").toInt(), 7);
    // Register 5 with sale 4 in progress: sales 1 and 7 go, being open, without items and without
    // a table.
    dados->LimpaReservadasVazias(5, 4);
    QStringList ficaram;
    QSqlQuery q = dados->Executa("SELECT CODIGO FROM VENDAS_MASTER ORDER BY CODIGO");
    while (q.next()) ficaram << q.value(0).toString();
    // Sorted by key and joined, so a failure shows at once which sales went or stayed.
    EXPECT_EQ(ficaram.join(','), "2,3,4,5,6");
}

TEST_F(Consultas, TargetedChanges)
{
    venda(1, "F");
    pagamento(1, 1, "C", "10", 0, "123456");
    pagamento(2, 1, "C", "10", 0, "999");
    // Clears the terminal data of the line with this NSU and sets its flag to N. The payment
    // stays, and the line with 999 keeps everything.
    dados->LimpaTEF("123456");
    QSqlQuery q = dados->Executa("SELECT NSU, INDICE, REDE, REDECNPJ, FEZ_TEF FROM VENDAS_FPG ORDER BY CODIGO");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull() && q.value(1).isNull() && q.value(2).isNull() && q.value(3).isNull());
    EXPECT_EQ(q.value(4).toString().trimmed(), "N");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "999");
    EXPECT_EQ(q.value(4).toString().trimmed(), "S");

    dados->Executa("INSERT INTO PRODUTO_SERIAL (CODIGO, DOC_SAIDA, SITUACAO, DATA_BAIXA, NUMERO_SERIE) "
                   "VALUES (1, 'V1', 'B', CURRENT_DATE, 'SN1')");
    // Takes back the exit of a serial number: document, situation and date become null, while the
    // number itself must survive.
    dados->estornaserial(1);
    EXPECT_TRUE(dados
                    ->Valor("SELECT 1 FROM PRODUTO_SERIAL WHERE CODIGO=1 AND DOC_SAIDA IS NULL AND SITUACAO IS NULL "
                            "AND DATA_BAIXA IS NULL AND NUMERO_SERIE='SN1'")
                    .isValid());

    dados->Executa("INSERT INTO PESSOA (CODIGO, CNPJ) VALUES (1, '000.000.000-00')");
    dados->Executa("INSERT INTO PESSOA (CODIGO, CNPJ) VALUES (2, '123.456.789-09')");
    // Only the all-zero placeholder is emptied; the person stays, as does a real number. Null and
    // empty text read alike in the check.
    dados->limpacadrapido();
    EXPECT_EQ(dados->Valor("SELECT CNPJ FROM PESSOA WHERE CODIGO=1").toString(), "");
    EXPECT_EQ(dados->Valor("SELECT CNPJ FROM PESSOA WHERE CODIGO=2").toString(), "123.456.789-09");

    produto(8, "Café");
    dados->AlteraDataPreco(8);
    // This fixture installs no fixed clock, so the date is compared with the real one.
    EXPECT_EQ(dados->Valor("SELECT DATA_PRECO FROM PRODUTO WHERE CODIGO=8").toDate(), QDate::currentDate());
}

TEST_F(Consultas, CannedAnswerByCaseInsensitivePartOfTheReference)
{
    dados->Executa("INSERT INTO RUZAVO_GPT (REFERENCIA, RESPOSTA) VALUES ('Como emitir NF-e', 'Use o menu Fiscal.')");
    dados->Executa(
        "INSERT INTO RUZAVO_GPT (REFERENCIA, RESPOSTA) VALUES ('Desconto 10% à vista', 'Configure em Empresa.')");
    // The answer given when no reference contains the question; a null in the table below stands
    // for it.
    const QString naoSei = QString::fromUtf8("Ainda Não Tenho a resposta, mais estou trabalhando nisso.");
    struct Caso
    {
        const char* pergunta;
        const char* resposta;
    };
    // The question must be part of the reference, so % finds just the entry that has 10% in it.
    // Taken as wildcards, % and _ would match any reference, and Como%NF would match the first.
    const Caso casos[] = {
        {"EMITIR nf-e", "Use o menu Fiscal."},
        {"10%", "Configure em Empresa."},
        {"%", "Configure em Empresa."}, // a literal percent sign, not a wildcard
        {"_", nullptr},
        {"Como%NF", nullptr},
        {"o' OR '1'='1", nullptr},
        {"cancelar cupom", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pergunta);
        EXPECT_EQ(dados->GptRuzavo(QString::fromUtf8(c.pergunta)), c.resposta ? QString::fromUtf8(c.resposta) : naoSei);
    }
    // Escapes %, _ and the backslash itself, each with a backslash in front. The literals show
    // them doubled as C++ requires.
    EXPECT_EQ(TDados::EscapaLike("a%b_c\\d"), "a\\%b\\_c\\\\d");
}

TEST_F(Consultas, ReceivedXmlPath)
{
    // The path is cut out of this key: after 35 come year and month 2401, giving 202401, then the
    // fourteen digits 12345678000195, giving the outer folder.
    const QString chave = "35240112345678000195550010000000011000000011";
    const QString base = pasta.filePath("bin/");
    // A second module with its own base folder, so files are written inside the test's folder. It
    // connects with the same settings as the fixture's module.
    TDados local(nullptr, base);
    // The path functions now use this local module. The pointer is set back at the end, before the
    // local object is destroyed.
    Dados = &local;
    ASSERT_TRUE(local.Conectar(dados->Config()));
    const QString esperado = base + "Xml_Compra/12345678000195/202401/" + chave + "-entNFe.xml";
    struct Caso
    {
        const char* nome;
        QString chave;
        bool valida;
    };
    // Blanks and dots are removed before the length is checked, so the written-out key gives the
    // same path. Any length but 44 digits gives empty text.
    const Caso casos[] = {
        {"bare digits", chave, true},
        {"blanks and dots", "3524 0112.3456.7800 0195 5500 1000 0000 0110 0000 0011", true},
        {"43 digits", chave.left(43), false},
        {"45 digits", chave + "1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CaminhoXmlCompra(c.chave), c.valida ? esperado : QString());
    }
    // Removed first, so the check after the call shows that an invalid key creates no folder.
    QDir(base + "Xml_Compra").removeRecursively();
    EXPECT_EQ(CaminhoXmlCompra(chave.left(43)), "");
    EXPECT_FALSE(QDir(base + "Xml_Compra").exists());

    // A configured folder of the working company wins.
    local.idEmpresa = 1;
    // The blanks around the folder must be trimmed off. The subfolders by number and month are
    // still added below it.
    local.Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, PATHXMLENTRADA) VALUES (1, ?)",
                  {" " + pasta.filePath("entrada") + " "});
    EXPECT_EQ(CaminhoXmlCompra(chave), pasta.filePath("entrada") + "/12345678000195/202401/" + chave + "-entNFe.xml");

    // Saved with a byte-order mark and CR LF lines, replacing an older file.
    const QString salvo = SalvarXmlCompra("<a>\n<b>é</b>\r\n</a>", chave);
    ASSERT_FALSE(salvo.isEmpty());
    // A short text replaces the long one and then the long one returns. An append or a save that
    // skips existing files would show in the bytes read below.
    EXPECT_EQ(SalvarXmlCompra("<x/>", chave), salvo);
    EXPECT_EQ(SalvarXmlCompra("<a>\n<b>é</b>\r\n</a>", chave), salvo);
    QFile f(salvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lone LF and existing CR LF both end as one CR LF, never as a doubled CR, and the last line
    // gets one too. The first three bytes are the UTF-8 byte-order mark.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF<a>\r\n<b>\xC3\xA9</b>\r\n</a>\r\n"));
    // Text of blanks alone is not saved, and neither is text with an invalid key; both report it
    // through an empty path.
    EXPECT_EQ(SalvarXmlCompra("   \n ", chave), "");
    EXPECT_EQ(SalvarXmlCompra("<a/>", "123"), "");
    Dados = dados.get();
}

TEST_F(Consultas, CashSummaryOfALot)
{
    QSqlQuery q;
    QString erro;
    // An empty result counts as failure and sets a message for the user.
    EXPECT_FALSE(AbrirResumoCaixa(0, 7, 3, q, erro));
    EXPECT_EQ(erro, "Não exite dados Para Exibir!!");

    // Inserted before the opening entry, yet expected after it, so the rows do not come in order
    // of key. The third row is of user 4 and must not show.
    dados->Executa(
        "INSERT INTO RESUMO_CAIXA (CODIGO, LOTE, USUARIO, FLAG, HISTORICO, ENTRADA) VALUES (1, 7, 3, 'B', 'Sangria', 0)");
    dados->Executa(
        "INSERT INTO RESUMO_CAIXA (CODIGO, LOTE, USUARIO, FLAG, HISTORICO, ENTRADA) VALUES (2, 7, 3, 'A', 'Abertura', 50)");
    dados->Executa(
        "INSERT INTO RESUMO_CAIXA (CODIGO, LOTE, USUARIO, FLAG, HISTORICO, ENTRADA) VALUES (3, 7, 4, 'A', 'Outro', 1)");
    ASSERT_TRUE(AbrirResumoCaixa(0, 7, 3, q, erro)) << erro.toStdString();
    EXPECT_TRUE(erro.isEmpty());
    // Read without a call to next(): on success the query already stands on its first row, and
    // callers must not skip it by advancing first.
    EXPECT_EQ(q.value("HISTORICO").toString(), "Abertura");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("HISTORICO").toString(), "Sangria");
    EXPECT_FALSE(q.next());

    produto(8, "Café");
    produto(9, "Açúcar");
    venda(1, "F");
    venda(2, "F");
    venda(3, "X");
    item(1, 1, 8, "2", "10");
    item(2, 2, 8, "1", "5");
    item(3, 2, 9, "3", "9");
    item(4, 3, 9, "100", "300"); // open sale: not counted
    // Kind 1 sums the items sold by product. Café adds 10 + 5 = 15.00 over two sales, and Açúcar
    // stays at 3 because the 100 of sale 3 are not counted.
    ASSERT_TRUE(AbrirResumoCaixa(1, 7, 3, q, erro)) << erro.toStdString();
    EXPECT_EQ(q.value("DESCRICAO").toString(), "Açúcar");
    EXPECT_EQ(Currency::fromVariant(q.value("QTD")).toString(0), "3");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("DESCRICAO").toString(), "Café");
    EXPECT_EQ(Currency::fromVariant(q.value("TOTAL")).toString(2), "15.00");

    // With the connection closed, the failure must come back as false with a message, not as an
    // exception.
    dados->Conexao().close();
    EXPECT_FALSE(AbrirResumoCaixa(0, 7, 3, q, erro));
    EXPECT_TRUE(erro.startsWith("Erro ao executar consulta: ")) << erro.toStdString();
}

TEST_F(Consultas, CardPaymentThroughTef)
{
    // Method 1 is cash; 2 uses TEF, 3 the cloud terminal and 4 neither, so a card type alone does
    // not decide the result.
    forma(1, "D", "1");
    forma(2, "C", "2", {}, {}, "S", "N");
    forma(3, "C", "3", {}, {}, "N", "S");
    forma(4, "C", "4", {}, {}, "N", "N");
    struct Caso
    {
        const char* nome;
        QString tipo;
        QString valor;
        int forma;
        QString flag;
        bool esperado;
    };
    // The answer is true only with the flag on, a card type, a value above zero and a method that
    // uses one of the two terminals. The last case shows that the method alone is not enough: type
    // D fails with method 2.
    const Caso casos[] = {
        {"cash only", "D", "10", 1, "S", false},
        {"card with TEF", "C", "10", 2, "S", true},
        {"card on the cloud terminal", "E", "10", 3, "S", true},
        {"card method without TEF", "C", "10", 4, "S", false},
        {"TEF flag off", "C", "10", 2, "N", false},
        {"zero line", "C", "0", 2, "S", false},
        {"TEF method but type outside the list", "D", "10", 2, "S", false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a sale of its own, so payments of earlier cases cannot affect it.
        venda(++n, "F");
        pagamento(n, n, c.tipo, c.valor, c.forma);
        EXPECT_EQ(VendaTemPagamentoTEF(n, c.flag), c.esperado);
    }
}

// Stands in for the search screen without showing anything: it either picks customer 12 at once or
// throws, as told on creation.
class TelaClienteFalsa : public TfrmConsCliente
{
public:
    explicit TelaClienteFalsa(bool falha) : m_falha(falha) {}
    void ShowModal() override
    {
        // Thrown before the fields are set, so a failed screen leaves no choice behind.
        if (m_falha) throw std::runtime_error("tela");
        iCodCliente = 12;
        sRazao = "Razão";
        sFantasia = "Fantasia";
    }
    bool m_falha;
};

class FabricaTelaClienteFalsa : public TFabricaConsultaCliente
{
public:
    explicit FabricaTelaClienteFalsa(bool falha) : m_falha(falha) {}
    std::unique_ptr<TfrmConsCliente> Criar(TDados& d) override
    {
        // Kept so that the test can check which module the screen was created for.
        dadosDaTela = &d;
        return std::make_unique<TelaClienteFalsa>(m_falha);
    }
    bool m_falha;
    TDados* dadosDaTela = nullptr;
};

TEST_F(Consultas, CustomerSearchHandsBackTheChoiceAndSwallowsErrors)
{
    int codigo = -1;
    // Starting values that no screen returns, so an unwanted write becomes visible.
    QString razao = "antes", fantasia = "antes";
    // Without a screen installed nothing is asked and nothing changes.
    {
        // A null service stands for a program without this screen. The block ends its scope before
        // the next replacement is installed.
        const TServico<TFabricaConsultaCliente>::Troca nenhuma(nullptr);
        dados->ConsultaCliente(codigo, razao, fantasia);
        EXPECT_EQ(codigo, -1);
        EXPECT_EQ(razao, "antes");
    }
    {
        auto fabrica = std::make_unique<FabricaTelaClienteFalsa>(false);
        // The plain pointer is taken before ownership moves into the replacement, and may be used
        // only while that object lives.
        FabricaTelaClienteFalsa* f = fabrica.get();
        const TServico<TFabricaConsultaCliente>::Troca tela(std::move(fabrica));
        dados->ConsultaCliente(codigo, razao, fantasia);
        EXPECT_EQ(f->dadosDaTela, dados.get()); // the screen works over the data module that asked
        EXPECT_EQ(codigo, 12);
        EXPECT_EQ(razao, "Razão");
        EXPECT_EQ(fantasia, "Fantasia");
    }
    // Reset, because the successful search left 12 here and the check below must show that nothing
    // was written.
    codigo = -1;
    const auto falha = TServico<TFabricaConsultaCliente>::Troca::De<FabricaTelaClienteFalsa>(true);
    // The screen throws from ShowModal; the search must swallow it and leave the caller's code as
    // it was.
    EXPECT_NO_THROW(dados->ConsultaCliente(codigo, razao, fantasia));
    EXPECT_EQ(codigo, -1);
}

} // namespace
