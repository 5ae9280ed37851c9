// The fiscal tax tables without windows: the seeded codes (one row per code, also after the seeds
// run again), the CFOP register, the lookups' searches, the ICMS rates between the states, the NCM
// tax rules with their save (key, company, rights, the point-of-sale mark, two users at once) and
// the rules' search with its CFOP check and the rows of its two reports.
#include "backoffice/fiscalfiles/taxtables/BuscaRegraNCM.h"
#include "backoffice/fiscalfiles/taxtables/ConsultaCodigos.h"
#include "backoffice/fiscalfiles/taxtables/RegraNCM.h"
#include "backoffice/fiscalfiles/taxtables/TabelaCFOP.h"
#include "backoffice/fiscalfiles/taxtables/TabelaIcms.h"
#include "common/db/Migrador.h"
#include "tests/support/db/TabelasFiscaisTeste.h"
#include "tests/support/db/ServidorTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using namespace tabelas;
using testtabelas::TabelasFiscaisTeste;

// Fixture of the seed, register, lookup and rate tests. It adds two readers to
// TabelasFiscaisTeste; the helpers used but not defined here (`exec`, `valor`, `dec`, `direitos`,
// `mensagens`) are inherited.
class Tabelas : public TabelasFiscaisTeste
{
protected:
    // Rows keep the order of the lookup and repeated codes stay, so a comparison with a list
    // checks order and duplicates as well as content.
    QStringList codigos(const TLinhasCodigo& l)
    {
        QStringList r;
        for (const auto& c : l) r << c.codigo;
        return r;
    }
    // Rows per code of every seeded table, and the CFOP columns derived from the code.
    QString retrato()
    {
        // The result is nine pieces joined by spaces. A caller that splits it again relies on no
        // value having a space inside.
        QStringList r;
        // The order of these statements is the index SeededTablesOneRowPerCode reads: 0 to 6 are
        // the counts, 7 the sample of CFOPs, 8 the rates of SP. A statement added in the middle
        // shifts those indexes.
        for (const char* sql :
             {"SELECT COUNT(*), COUNT(DISTINCT CODIGO) FROM CFOP", "SELECT COUNT(*), COUNT(DISTINCT CODIGO) FROM CST_ICMS",
              "SELECT COUNT(*), COUNT(DISTINCT CODIGO) FROM CSOSN",
              "SELECT COUNT(*), COUNT(DISTINCT CODIGO) FROM CTS_PIS_COFINS",
              "SELECT COUNT(*), COUNT(DISTINCT CODIGO) FROM CST_IPI",
              "SELECT COUNT(*), COUNT(DISTINCT SIGLA) FROM TB_ESTADO",
              "SELECT COUNT(*), COUNT(DISTINCT ORIGEM) FROM TABELA_ICMS",
              "SELECT LIST(CODIGO || OPERACAO || TIPO || MOV_ES, ',') FROM (SELECT CODIGO, OPERACAO, TIPO, MOV_ES FROM "
              "CFOP WHERE CODIGO IN (1102, 2102, 5102, 5910, 5933, 6102, 6108, 7101) ORDER BY CODIGO)",
              "SELECT SP || '/' || P_I || '/' || T_O || '/' || RJ FROM TABELA_ICMS WHERE ORIGEM = 'SP'"}) {
            QSqlQuery q = dados->Executa(QString::fromUtf8(sql));
            q.next();
            // The number of columns tells the two kinds of query apart: a count gives
            // "rows|distinct", such as "27|27", while a one-column query gives its bare value.
            r << q.value(0).toString() + (q.record().count() > 1 ? QStringLiteral("|") + q.value(1).toString() : QString());
        }
        return r.join(QLatin1Char(' '));
    }
};

// The official tables come with the database, one row per code, with the scope and the stock mark
// of each CFOP read from its code and the rates of the states.
TEST_F(Tabelas, SeededTablesOneRowPerCode)
{
    const QStringList r = retrato().split(QLatin1Char(' '));
    // Only the first seven pieces have the two counts; pieces 7 and 8 have no "|" and n[1] would
    // be out of range.
    for (int i = 0; i < 7; ++i) {
        const QStringList n = r[i].split(QLatin1Char('|'));
        // COUNT(*) counts every row and COUNT(DISTINCT) skips repeats and nulls, so equal numbers
        // mean that no code is repeated or null.
        EXPECT_EQ(n[0], n[1]) << i;
        // Needed because an empty table would pass the comparison above as 0 = 0.
        EXPECT_GT(n[0].toInt(), 0) << i;
    }
    EXPECT_EQ(r[5], "27|27");
    EXPECT_EQ(r[6], "27|27");
    // Each entry is code, operation, type and stock mark run together: 2102EES is code 2102,
    // operation E, type E, stock S. 5933 is the one code of the sample that does not move stock.
    EXPECT_EQ(r[7], "1102IES,2102EES,5102ISS,5910ISS,5933ISN,6102ESS,6108ESS,7101ESS");
    // The values follow the column order of the query: SP, PI, TO, RJ. The columns of PI and TO
    // are named P_I and T_O, while callers of BuscaIcms pass the plain abbreviations.
    EXPECT_EQ(r[8], "18.00/7.00/7.00/12.00");
    EXPECT_EQ(valor("SELECT NAO_ONEROSA FROM CFOP WHERE CODIGO = 5910").toString().trimmed(), "S");
    EXPECT_EQ(valor("SELECT SIGLA FROM TB_ESTADO WHERE CODIGO = 35").toString().trimmed(), "SP");
    // The rate read by the fiscal documents is the seeded column of the state.
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "SP", "PI"), valor("SELECT P_I FROM TABELA_ICMS WHERE ORIGEM = 'SP'").toDouble());
    // The literal pins the rate itself; the comparison above would still hold if the column and
    // the reading changed together.
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "SP", "PI"), 7.0);
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "MG", "TO"), 7.0);
    // The rate depends on both ends of the route: MG to TO gives 7 and BA to SP gives 12.
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "BA", "SP"), 12.0);
}

// The seed blocks run again (as on a second creation over the same file) add nothing and change
// nothing, and a value a shop chose is kept.
TEST_F(Tabelas, SeedsRunTwiceWithoutEffect)
{
    // The shop's values are written before the snapshot is taken, so `antes` already has 5102ISN
    // in place of 5102ISS and 17.50 as the rate of SP. A seed that restored its own values would
    // make the two snapshots differ.
    exec("UPDATE CFOP SET MOV_ES = 'N', DESCRICAO = 'VENDA DA LOJA' WHERE CODIGO = 5102");
    exec("UPDATE TABELA_ICMS SET SP = 17.5 WHERE ORIGEM = 'SP'");
    dados->Commit();
    const QString antes = retrato();
    // The migrator runs a block only when its ID is missing from SCHEMA_MIGRACAO, so deleting
    // these five IDs makes just these blocks pending again.
    exec("DELETE FROM SCHEMA_MIGRACAO WHERE ID IN ('20261220_30_codigos_tributarios', '20261220_82_cfop_oficiais', "
         "'20270101_50_cfop_operacao_estoque', '20270101_51_cst_icms_estados', '20270101_52_tabela_icms')");
    // TMigrador is built from connection parameters and not from `dados`, so it can see the
    // deleted IDs only after this commit.
    dados->Commit();
    TOpcoesMigrador op;
    op.supervisor = true;
    op.atalho = false;
    op.pastaLog = pasta.filePath("logmig");
    TMigrador m(testsupport::ParametrosDoTeste(arquivo), op);
    m.Executar();
    EXPECT_TRUE(m.FalhaLeitura().isEmpty()) << m.FalhaLeitura().toStdString();
    EXPECT_EQ(m.Erros(), 0) << m.Log().join("\n").toStdString();
    // One for each ID deleted above. With fewer, a seed would not have run again and the equal
    // snapshots below would prove nothing about it.
    EXPECT_EQ(m.Aplicadas(), 5);
    // Leaves any transaction opened before the run, so that the reads below start a new one and
    // see what the migrator committed.
    dados->Rollback();
    EXPECT_EQ(retrato(), antes);
    // The snapshot does not read DESCRICAO, so the shop's description needs a check of its own.
    EXPECT_EQ(valor("SELECT MOV_ES || DESCRICAO FROM CFOP WHERE CODIGO = 5102").toString(), "NVENDA DA LOJA");
    EXPECT_EQ(dec("SELECT SP FROM TABELA_ICMS WHERE ORIGEM = 'SP'"), "17.50");
}

// --- CFOP register -------------------------------------------------------------------------------

TEST_F(Tabelas, CfopRegisterSearchesAndTabs)
{
    // The exact list expected for Inativos further down also shows that no seeded code starts
    // inactive.
    exec("UPDATE CFOP SET ATIVO = 'N' WHERE CODIGO IN (5102, 5405)");
    dados->Commit();
    TTabelaCFOP t(*dados);
    // The search leaves its result inside `t` and Linhas() shows the last one, so each call has to
    // search first and copy the codes afterwards.
    auto lista = [&](const QString& texto, TSituacaoCfop s) {
        t.Localizar(texto, s);
        QStringList r;
        for (const auto& l : t.Linhas()) r << QString::number(l.codigo);
        return r;
    };
    EXPECT_EQ(lista("5102", TSituacaoCfop::Todos), QStringList{"5102"});
    // An exact code does not override the situation filter: 5102 exists but is inactive, so the
    // search among the active ones is empty.
    EXPECT_TRUE(lista("5102", TSituacaoCfop::Ativos).isEmpty());
    EXPECT_EQ(lista("", TSituacaoCfop::Inativos), (QStringList{"5102", "5405"}));
    EXPECT_FALSE(lista("", TSituacaoCfop::Ativos).contains("5405"));
    // Moves the search from the code to the description: the texts above were codes, those below
    // are descriptions.
    t.Pesquisa().Clicar(1);
    EXPECT_TRUE(lista("MERCADORIA ADQUIRIDA", TSituacaoCfop::Todos).isEmpty()); // from the start only
    EXPECT_FALSE(lista("VENDA DE MERCADORIA ADQUIRIDA", TSituacaoCfop::Todos).isEmpty());
    // The setting belongs to the company, so it is committed and the company opened again. The
    // same `t` follows it without being rebuilt, which means it is looked up at the time of the
    // search.
    exec("UPDATE EMPRESA SET PESQUISA_POR_PARTE = 'S' WHERE CODIGO = 1");
    dados->Commit();
    dados->AbreEmpresa();
    // The text that found nothing from the start of the description now matches in the middle of
    // it.
    EXPECT_TRUE(lista("MERCADORIA ADQUIRIDA", TSituacaoCfop::Todos).contains("5102"));
    // Unescaped in a LIKE, "%" would match each description and return the whole register.
    EXPECT_TRUE(lista("%", TSituacaoCfop::Todos).isEmpty()); // taken literally
}

TEST_F(Tabelas, CfopRegisterSaveRules)
{
    TTabelaCFOP t(*dados);
    // The rights are stored under the name of the window. A new object loads them before it saves,
    // and the successful save below shows that the fixture starts with the right to edit.
    t.CarregarDireitos("TfrmCFOP");
    auto c = t.Ler(5102);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->operacao, "I");
    EXPECT_EQ(c->tipo, "S");
    EXPECT_TRUE(c->movimentaEstoque);
    // Kept to show at the end that saving changed the existing row and inserted none.
    const int linhas = valor("SELECT COUNT(*) FROM CFOP").toInt();

    // Blanks alone count as an empty description. The message list is compared whole, so one
    // refusal gives exactly one message.
    c->descricao = "   ";
    EXPECT_FALSE(t.Salvar(*c));
    EXPECT_EQ(mensagens(), QStringList{"Digite o Descrição!"});

    c->descricao = "venda de mercadoria da loja";
    c->movimentaEstoque = false;
    c->ativo = false;
    ASSERT_TRUE(t.Salvar(*c));
    EXPECT_EQ(valor("SELECT DESCRICAO || MOV_ES || ATIVO || OPERACAO || TIPO FROM CFOP WHERE CODIGO = 5102").toString(),
              "VENDA DE MERCADORIA DA LOJANNIS");

    // The first mark is the right to include and the second the right to edit, as
    // RightsOfTheSearchScreen shows by switching them one at a time.
    direitos("S", "N");
    // `t` loaded its rights before the change, so a second register is built and loads the new
    // ones.
    TTabelaCFOP semDireito(*dados);
    semDireito.CarregarDireitos("TfrmCFOP");
    c->descricao = "OUTRA";
    EXPECT_FALSE(semDireito.Salvar(*c));
    EXPECT_EQ(valor("SELECT DESCRICAO FROM CFOP WHERE CODIGO = 5102").toString().trimmed(), "VENDA DE MERCADORIA DA LOJA");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CFOP").toInt(), linhas);
}

// --- Lookups ---------------------------------------------------------------------------------------

TEST_F(Tabelas, CfopLookupByDirectionAndScope)
{
    TConsultaCodigos c(*dados);
    // f1 filters the type and f2 the operation. With S and E, 6102 passes, 5102 fails on the
    // operation (I) and 2102 on the type (E). With ES the operation is ignored too, so 5102 is
    // found although f2 is E. Empty filters accept any code, while a text that is not a number or
    // an unknown code gives an empty list, not an error.
    const struct
    {
        const char *f1, *f2, *texto;
        QStringList esperado;
    } casos[] = {
        {"S", "E", "5102", {}},       // interstate exits only
        {"S", "E", "6102", {"6102"}},
        {"S", "E", "2102", {}},       // an entry
        {"ES", "E", "5102", {"5102"}}, // any code whatever its operation
        {"", "", "1102", {"1102"}},
        {"", "", "12a", {}},
        {"", "", "9999", {}},
    };
    for (const auto& k : casos)
        EXPECT_EQ(codigos(c.CfopPorCodigo(k.texto, k.f1, k.f2)), k.esperado) << k.f1 << "/" << k.f2 << " " << k.texto;

    // A null argument leaves that column unchecked.
    auto todas = [](const TLinhasCodigo& l, const char* tipo, const char* operacao) {
        for (const auto& x : l)
            if ((tipo && x.tipo != tipo) || (operacao && x.operacao != operacao)) return false;
        // An empty list counts as a failure; otherwise a lookup that returns nothing would satisfy
        // any condition.
        return !l.empty();
    };
    EXPECT_TRUE(todas(c.CfopIniciais("S", "E"), "S", "E"));
    // Here ES frees only the type and the operation still filters, unlike in CfopPorCodigo, where
    // ES accepts a code of either operation.
    const auto internas = c.CfopIniciais("ES", "I");
    EXPECT_TRUE(todas(internas, nullptr, "I"));
    EXPECT_TRUE(codigos(internas).contains("1102") && codigos(internas).contains("5102"));
    // Without filters the lookup returns as many rows as the table has.
    EXPECT_EQ(c.CfopIniciais("", "").size(), size_t(valor("SELECT COUNT(*) FROM CFOP").toInt()));
}

TEST_F(Tabelas, StateNcmAndSituationLookups)
{
    TConsultaCodigos c(*dados);
    // The abbreviation is matched as such: Espírito Santo also has the letters "sp" in its name
    // and is not listed.
    EXPECT_EQ(codigos(c.Estados("SP")), QStringList{"SP"});
    EXPECT_EQ(codigos(c.Estados("sp")), QStringList{"SP"});
    EXPECT_EQ(codigos(c.Estados("PAUL")), QStringList{"SP"});
    // Part of the name is enough and case does not matter. MT comes before MS, which is the order
    // of the state names, not of the abbreviations.
    EXPECT_EQ(codigos(c.Estados("grosso")), (QStringList{"MT", "MS"}));
    EXPECT_EQ(c.Estados("").size(), 27u);
    // "%" is taken literally here too; as a pattern, "S%" would have brought SC, SE and SP.
    EXPECT_TRUE(c.Estados("S%").empty());

    // The empty text lists the NCMs of the test database, each once and in ascending order.
    EXPECT_EQ(codigos(c.Ncm("")), (QStringList{"00000000", "19053100", "22030000", "61091000", "84713012"}));
    EXPECT_EQ(codigos(c.Ncm("2203")), QStringList{"22030000"});
    const auto bis = c.Ncm("biscoito");
    // Has to stop the test on failure, because the next line reads bis[0].
    ASSERT_EQ(bis.size(), 1u);
    EXPECT_EQ(bis[0].descricao, "BOLACHAS E BISCOITOS ADICIONADOS DE EDULCORANTE");

    // The flag chooses the table: true reads the CST codes, such as 20, and false the CSOSN codes,
    // such as 102.
    EXPECT_TRUE(codigos(c.Cst(true)).contains("20"));
    EXPECT_TRUE(codigos(c.Cst(false)).contains("102"));
    EXPECT_FALSE(codigos(c.Cst(false)).contains("20"));
    // The direction splits the codes: 50 belongs to the entries and 01 does not. For IPI the exits
    // begin at 50.
    EXPECT_TRUE(codigos(c.PisCofins("E")).contains("50"));
    EXPECT_FALSE(codigos(c.PisCofins("E")).contains("01"));
    EXPECT_EQ(codigos(c.Ipi("S")).first(), "50");
}

// --- ICMS rates ---------------------------------------------------------------------------------------

TEST_F(Tabelas, IcmsRatesSearchAndEdit)
{
    TTabelaIcms t(*dados);
    t.CarregarDireitos("TFrmICMS");
    // The text is matched from the start of the origin, so ES and MS are not in the result. The
    // order SC, SE, SP makes index 2 the row of SP below.
    t.Localizar("S");
    QStringList origens;
    for (const auto& l : t.Linhas()) origens << l.origem;
    EXPECT_EQ(origens, (QStringList{"SC", "SE", "SP"}));
    // Asserted before index 16 is read. The rates stand in the order of the destination states,
    // where PI is at 16, its place in the alphabetical order of the abbreviations.
    ASSERT_EQ(t.Linhas()[2].aliquotas.size(), 27u);
    EXPECT_EQ(t.Linhas()[2].aliquotas[16]->toString(2), "7.00"); // PI

    QString erro;
    // The decimal comma is accepted. The new rate has to show in both places: in the table, which
    // BuscaIcms reads, and in the rows `t` already holds, without a new search.
    ASSERT_TRUE(t.GravarAliquota("SP", "PI", "7,5", &erro)) << erro.toStdString();
    EXPECT_DOUBLE_EQ(dados->BuscaIcms("", "SP", "PI"), 7.5);
    EXPECT_EQ(t.Linhas()[2].aliquotas[16]->toString(2), "7.50");

    // In turn: a value that is not a number, a state without a column, a text that would set two
    // columns if it went into the UPDATE as a column name, and an origin without a row. The
    // destination must therefore match a known state before it becomes part of the SQL.
    const struct
    {
        const char *origem, *destino, *valor;
    } recusados[] = {{"SP", "PI", "abc"}, {"SP", "XX", "1"}, {"SP", "P_I = 0, SP", "1"}, {"ZZ", "SP", "1"}};
    for (const auto& r : recusados) {
        // The variable is shared by the cases; without clearing it, the message of one case would
        // satisfy the check of the next.
        erro.clear();
        EXPECT_FALSE(t.GravarAliquota(r.origem, r.destino, r.valor, &erro)) << r.destino;
        EXPECT_FALSE(erro.isEmpty());
    }
    EXPECT_EQ(dec("SELECT P_I FROM TABELA_ICMS WHERE ORIGEM = 'SP'"), "7.50");
    // The unknown origin ZZ was not inserted as a new row.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELA_ICMS").toInt(), 27);

    direitos("S", "N");
    TTabelaIcms leitura(*dados);
    // Searching stays possible without the right to edit; PodeEditar reports the missing right and
    // GravarAliquota checks it again by itself.
    leitura.CarregarDireitos("TFrmICMS");
    EXPECT_FALSE(leitura.PodeEditar());
    EXPECT_FALSE(leitura.GravarAliquota("SP", "PI", "1", &erro));
    EXPECT_EQ(dec("SELECT P_I FROM TABELA_ICMS WHERE ORIGEM = 'SP'"), "7.50");
}

// --- NCM tax rules -------------------------------------------------------------------------------------

class Regras : public TabelasFiscaisTeste
{
protected:
    // A rule that passes the checks of Gravar, so that a test spoils or changes only what it is
    // about. The rate is a parameter to tell later which of two saves is in the table. Values are
    // texts with a decimal comma, as typed.
    static TRegraTributaria regra(const char* aliq = "18")
    {
        TRegraTributaria r;
        r.csticms = "00";
        r.csosn = "102";
        r.cste = "50";
        r.csts = "01";
        r.aliqIcms = aliq;
        r.aliqPis = "1,65";
        r.aliqCof = "7,6";
        return r;
    }
    // The rights are loaded when the editor is made, so a test calls `direitos` first and this
    // afterwards.
    TRegraNCM editor()
    {
        TRegraNCM e(*dados);
        e.CarregarDireitos("TfrmBuscaTribNCM");
        return e;
    }
    // Counts the rules of all companies, so a rule saved under the wrong company is not missed.
    int regras() { return valor("SELECT COUNT(*) FROM TB_TRIBNCM").toInt(); }
};

TEST_F(Regras, InsertThenUpdateByKey)
{
    TRegraNCM e = editor();
    // NCM, origin, destination and CFOP; the editor adds the company, which makes the fifth part
    // of the key.
    const TChaveRegra k{"22030000", "SP", "SP", "5102"};
    EXPECT_EQ(e.Gravar(k, regra()), TRegraNCM::TGravacao::Inserida);
    EXPECT_EQ(mensagens().last(), "Tributação Cadastrada com Sucesso!");
    // Fields left blank in the rule are stored as 0 when numeric, CSTIPI as empty and the two
    // marks as N. COALESCE is there because a null in a concatenation would make the whole text
    // null.
    EXPECT_EQ(valor("SELECT EMPRESA || '|' || ALIQ_ICMS || '|' || ALIQ_PIS || '|' || ISSQN || '|' || ANP || '|' || "
                    "COALESCE(CSTIPI, '') || '|' || ALIQ_IPI || '|' || VENDA_TARNELO || TRIBUTACAO_MONOFASICA "
                    "FROM TB_TRIBNCM")
                  .toString(),
              "1|18.0000|1.6500|0.0000|0||0.00|NN");

    auto lida = e.Ler(k);
    ASSERT_TRUE(lida);
    // Ler gives texts back with a decimal comma and two places: 18.0000 becomes "18,00". Gravar
    // accepts them as they are, so a rule can be read, partly changed and saved.
    EXPECT_EQ(lida->aliqIcms, "18,00");
    EXPECT_EQ(lida->aliqCof, "7,60");
    lida->aliqIcms = "12";
    lida->cstipi = "50";
    lida->aliqIpi = "5";
    // The key exists now, so the same call updates the row; the caller does not choose between
    // insert and update.
    EXPECT_EQ(e.Gravar(k, *lida), TRegraNCM::TGravacao::Alterada);
    EXPECT_EQ(mensagens().last(), "Tributação Alterada com Sucesso!");
    EXPECT_EQ(regras(), 1);
    EXPECT_EQ(valor("SELECT ALIQ_ICMS || '|' || CSTIPI || '|' || ALIQ_IPI FROM TB_TRIBNCM").toString(),
              "12.0000|50|5.00");

    // Another CFOP is another rule.
    EXPECT_EQ(e.Gravar({"22030000", "SP", "SP", "5405"}, regra()), TRegraNCM::TGravacao::Inserida);
    EXPECT_EQ(regras(), 2);
}

TEST_F(Regras, SharedRulesUseCompanyZero)
{
    // With this setting the rules belong to company 0 instead of the open one. It takes effect
    // when AbreEmpresa reads the company again.
    exec("UPDATE EMPRESA SET USAR_TRIB_TODAS_EMP = 'S' WHERE CODIGO = 1");
    dados->Commit();
    dados->AbreEmpresa();
    TRegraNCM e = editor();
    EXPECT_EQ(e.Empresa(), 0);
    const TChaveRegra k{"61091000", "SP", "SP", "5102"};
    ASSERT_EQ(e.Gravar(k, regra()), TRegraNCM::TGravacao::Inserida);
    EXPECT_EQ(valor("SELECT EMPRESA FROM TB_TRIBNCM").toInt(), 0);
    EXPECT_TRUE(e.Ler(k));
    // The search has to use the same company as the editor, or the rules saved here would not be
    // listed.
    TBuscaRegraNCM b(*dados);
    EXPECT_EQ(b.Listar({}).size(), 1u);

    exec("UPDATE EMPRESA SET USAR_TRIB_TODAS_EMP = 'N' WHERE CODIGO = 1");
    dados->Commit();
    dados->AbreEmpresa();
    // The row of company 0 is still in the table, but the key now looks for company 1. The same
    // `e` and `b` follow the change, so neither may keep the company number from when it was
    // built.
    EXPECT_FALSE(e.Ler(k));
    EXPECT_TRUE(b.Listar({}).empty());
}

TEST_F(Regras, ReductionPresets)
{
    // The reduction is the reduced rate as a percentage of the full one: 12 / 25 = 48,00 and 7 /
    // 12 = 58,33. The entries are fixed texts: 12 / 17 = 70,588 stands as 70,58 and 7 / 17 =
    // 41,176 as 41,18, so a formula with a single rounding does not give both. Rates are compared
    // as text, hence "17,00" and "12,00" have no preset.
    const struct
    {
        const char *aliquota, *reduzida, *reducao;
    } casos[] = {{"25", "12", "48,00"}, {"25", "7", "28,00"}, {"17", "12", "70,58"}, {"17", "7", "41,18"},
                 {"12", "7", "58,33"},  {"17,00", "12", ""},  {"18", "12", ""},     {"17", "12,00", ""}};
    for (const auto& c : casos) {
        EXPECT_EQ(TRegraNCM::ReducaoDoPreset(c.aliquota, c.reduzida), c.reducao) << c.aliquota << "/" << c.reduzida;
        // The way back is checked only where a preset exists. It is unambiguous because the
        // reductions listed for one rate differ from each other.
        if (*c.reducao) EXPECT_EQ(TRegraNCM::ReduzidaDoPreset(c.aliquota, c.reducao), c.reduzida);
    }
}

TEST_F(Regras, SaveChecksInOrder)
{
    // Each case has one thing wrong, so the message tells which check refused it. A destination of
    // one blank counts as empty, an NCM that is filled in but unknown has its own message, and a
    // malformed number is quoted as typed.
    const struct
    {
        TChaveRegra k;
        const char* campo; // the situation code left empty
        const char* mensagem;
    } casos[] = {{{"", "SP", "SP", "5102"}, "", "Informe o NCM!"},
                 {{"22030000", "", "SP", "5102"}, "", "Informe o Estado Origem!"},
                 {{"22030000", "SP", " ", "5102"}, "", "Informe o Estado Destino!"},
                 {{"22030000", "SP", "SP", ""}, "", "Informe o CFOP!"},
                 {{"22030000", "SP", "SP", "5102"}, "csticms", "Informe o CST ICMS!"},
                 {{"22030000", "SP", "SP", "5102"}, "csosn", "Informe o CSOSN!"},
                 {{"22030000", "SP", "SP", "5102"}, "cste", "Informe o CST PIS E CONFIS Entrada!"},
                 {{"22030000", "SP", "SP", "5102"}, "csts", "Informe o CST PIS E CONFIS Saída!"},
                 {{"99999999", "SP", "SP", "5102"}, "", "NCM não encontrado!"},
                 {{"22030000", "SP", "SP", "5102"}, "aliq", "Valor inválido: 1,2,3"}};
    TRegraNCM e = editor();
    for (const auto& c : casos) {
        // A new valid rule for each case, so that a field spoiled for one does not carry over to
        // the next.
        TRegraTributaria r = regra();
        const QString campo = QString::fromLatin1(c.campo);
        if (campo == "csticms") r.csticms.clear();
        if (campo == "csosn") r.csosn.clear();
        if (campo == "cste") r.cste.clear();
        if (campo == "csts") r.csts.clear();
        // This case replaces the value instead of clearing it, since a rate that is left blank is
        // not what it tests.
        if (campo == "aliq") r.aliqIcms = "1,2,3";
        QString erro;
        EXPECT_EQ(e.Gravar(c.k, r, &erro), TRegraNCM::TGravacao::Recusada) << c.mensagem;
        EXPECT_EQ(erro, QString::fromUtf8(c.mensagem));
    }
    // A refusal comes before any write: none of the ten cases leaves a row.
    EXPECT_EQ(regras(), 0);
}

TEST_F(Regras, RightsOfTheSearchScreen)
{
    // May edit but not include: the key does not exist, so the save would be an insert and is
    // refused.
    direitos("N", "S");
    TRegraNCM semIncluir = editor();
    QString erro;
    EXPECT_EQ(semIncluir.Gravar({"22030000", "SP", "SP", "5102"}, regra(), &erro), TRegraNCM::TGravacao::Recusada);
    EXPECT_EQ(regras(), 0);

    direitos("S", "N");
    TRegraNCM semEditar = editor();
    ASSERT_EQ(semEditar.Gravar({"22030000", "SP", "SP", "5102"}, regra()), TRegraNCM::TGravacao::Inserida);
    // The same call on the same key is now an update. The right checked depends on whether the
    // rule exists, not on the method called.
    EXPECT_EQ(semEditar.Gravar({"22030000", "SP", "SP", "5102"}, regra("12"), &erro), TRegraNCM::TGravacao::Recusada);
    EXPECT_EQ(dec("SELECT ALIQ_ICMS FROM TB_TRIBNCM", 4), "18.0000");
}

TEST_F(Regras, OneRuleOfARouteForThePointOfSale)
{
    TRegraNCM e = editor();
    TRegraTributaria r = regra();
    r.vendaTarnelo = true;
    // Asked before anything is saved: no rule of this route has the mark yet.
    ASSERT_TRUE(e.PodeVendaTarnelo({"22030000", "SP", "SP", "5102"}));
    ASSERT_EQ(e.Gravar({"22030000", "SP", "SP", "5102"}, r), TRegraNCM::TGravacao::Inserida);
    // The marked rule itself may keep its mark; another CFOP of the route may not have it.
    EXPECT_TRUE(e.PodeVendaTarnelo({"22030000", "SP", "SP", "5102"}));
    // A route is NCM, origin and destination. The CFOP is not part of it, so 5405 competes with
    // 5102 for the single mark.
    EXPECT_FALSE(e.PodeVendaTarnelo({"22030000", "SP", "SP", "5405"}));
    QString erro;
    // Gravar makes the check itself and does not rely on the window having asked. It refuses the
    // whole rule instead of saving it without the mark.
    EXPECT_EQ(e.Gravar({"22030000", "SP", "SP", "5405"}, r, &erro), TRegraNCM::TGravacao::Recusada);
    EXPECT_EQ(regras(), 1);
    // Never an interstate rule nor an entry CFOP.
    EXPECT_FALSE(e.PodeVendaTarnelo({"84713012", "SP", "RJ", "6102"}));
    EXPECT_FALSE(e.PodeVendaTarnelo({"84713012", "SP", "SP", "1102"}));
    // The same NCM with a same-state route and an exit CFOP is accepted, so the two refusals above
    // come from the route and the CFOP.
    EXPECT_TRUE(e.PodeVendaTarnelo({"84713012", "SP", "SP", "5102"}));
    // Updating the marked rule keeps one mark.
    EXPECT_EQ(e.Gravar({"22030000", "SP", "SP", "5102"}, r), TRegraNCM::TGravacao::Alterada);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TB_TRIBNCM WHERE VENDA_TARNELO = 'S'").toInt(), 1);
}

// Two users save at once: the same key leaves one rule, and two CFOPs of one route cannot both
// get the point-of-sale mark.
TEST_F(Regras, TwoUsersAtOnce)
{
    // The second user has a connection and transactions of its own. User and company are set
    // before the rights are loaded through it.
    auto outra = OutraConexao();
    outra->idUsuario = 1;
    outra->AbreEmpresa();
    TRegraNCM dele(*outra);
    dele.CarregarDireitos("TfrmBuscaTribNCM");
    TRegraNCM e = editor();
    int vezes = 0;
    // The hook runs inside e.Gravar before its write, which places the other user's save in the
    // gap between check and write.
    e.AntesDeGravar = [&] {
        // Only the first call saves. If Gravar goes through the hook again, a second save of the
        // same key would return Alterada and break the assertion.
        if (++vezes > 1) return;
        ASSERT_EQ(dele.Gravar({"22030000", "SP", "SP", "5102"}, regra("25")), TRegraNCM::TGravacao::Inserida);
    };
    QString falha;
    // No rule existed when this save began, yet it ends as an update of the row the other user has
    // just inserted: 12 replaces 25 and the last save wins.
    EXPECT_EQ(e.Gravar({"22030000", "SP", "SP", "5102"}, regra("12"), &falha), TRegraNCM::TGravacao::Alterada)
        << falha.toStdString();
    EXPECT_EQ(regras(), 1);
    EXPECT_EQ(dec("SELECT ALIQ_ICMS FROM TB_TRIBNCM", 4), "12.0000");

    TRegraTributaria marcada = regra();
    marcada.vendaTarnelo = true;
    // Set back so that the new hook acts once again.
    vezes = 0;
    e.AntesDeGravar = [&] {
        if (++vezes > 1) return;
        ASSERT_EQ(dele.Gravar({"61091000", "SP", "SP", "5102"}, marcada), TRegraNCM::TGravacao::Inserida);
    };
    QString erro;
    // The mark was free when this save began and taken by the time of the write, so the rule has
    // to be refused then. The only row left for this NCM is the other user's.
    EXPECT_EQ(e.Gravar({"61091000", "SP", "SP", "5405"}, marcada, &erro), TRegraNCM::TGravacao::Recusada);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TB_TRIBNCM WHERE NCM = '61091000'").toInt(), 1);
}

TEST_F(Regras, SituationChecks)
{
    TRegraNCM e = editor();
    // Turns "no match" into "-", so that found and not found are compared as plain text.
    auto codigo = [](const std::optional<TCodigoAceito>& c) { return c ? c->codigo : QStringLiteral("-"); };
    EXPECT_EQ(codigo(e.BuscarCstIcms("20")), "20");
    EXPECT_EQ(e.BuscarCstIcms("20")->texto, "20 - Com redução de base de cálculo");
    EXPECT_EQ(codigo(e.BuscarCstIcms("Isenta")), "30"); // lowest code that contains the text
    EXPECT_EQ(codigo(e.BuscarCstIcms("77")), "-");
    // A part of the description is accepted in place of the code.
    EXPECT_EQ(codigo(e.BuscarCsosn("sem permissão")), "102");
    EXPECT_EQ(codigo(e.BuscarPisCofins("E", "50")), "50");
    // 50 is a code of the entries for PIS/COFINS, so the search among the exits does not find it.
    // The same holds for 49 in IPI.
    EXPECT_EQ(codigo(e.BuscarPisCofins("S", "50")), "-");
    EXPECT_EQ(codigo(e.BuscarIpi("E", "49")), "49");
    EXPECT_EQ(codigo(e.BuscarIpi("S", "49")), "-");
    EXPECT_EQ(codigo(e.BuscarIpi("", "99")), "99"); // an empty direction reads the exits
    // As a pattern "%" would have matched the first code.
    EXPECT_EQ(codigo(e.BuscarCsosn("%")), "-");
}

// --- Rules' search ---------------------------------------------------------------------------------------

class BuscaRegras : public Regras
{
protected:
    void SetUp() override
    {
        // The base comes first: the inserts below need the connection and tables it prepares.
        Regras::SetUp();
        // Writes the row directly in SQL because Gravar would refuse an NCM that is not in IBPT
        // and saves only for the editor's own company.
        auto regraBruta = [&](int empresa, const char* ncm, const char* origem, const char* destino, int cfop,
                              const char* venda) {
            exec("INSERT INTO TB_TRIBNCM (EMPRESA, NCM, ORIGEM, DESTINO, CFOP, CSTICMS, CSOSN, CSTE, CSTS, ALIQ_ICMS, "
                 "REDUCAO_BASE, ALIQ_REDUZIDA, FCP, ICMS_DIFERIDO, MVA_NORMAL, MVA, ALIQ_PIS, ALIQ_COF, ALIQ_IPI, GLP, "
                 "GNN, GNI, ISSQN, VENDA_TARNELO) VALUES (?, ?, ?, ?, ?, '00', '102', '50', '01', 18, 0, 0, 0, 0, 0, 0, "
                 "1.65, 7.6, 0, 0, 0, 0, 0, ?)",
                 {empresa, ncm, origem, destino, cfop, venda});
        };
        regraBruta(1, "22030000", "SP", "SP", 5102, "S");
        regraBruta(1, "22030000", "SP", "RJ", 6102, "N");
        regraBruta(1, "22030000", "RJ", "SP", 2102, "N");
        regraBruta(1, "12345678", "SP", "SP", 5102, "N"); // NCM absent from IBPT
        regraBruta(2, "22030000", "SP", "MG", 6102, "N"); // another company
        // Two products share the NCM that has rules; the third has an NCM without any. ReportsRows
        // needs both situations.
        testsupport::GarantirProduto(*dados, 501, "CERVEJA LATA");
        testsupport::GarantirProduto(*dados, 502, "CERVEJA GARRAFA");
        testsupport::GarantirProduto(*dados, 503, "CAMISETA");
        exec("UPDATE PRODUTO SET NCM = '22030000' WHERE CODIGO IN (501, 502)");
        exec("UPDATE PRODUTO SET NCM = '61091000' WHERE CODIGO = 503");
        dados->Commit();
    }
    // One short text per rule, such as "22030000:SPRJ6102". The company is not in it, but the rule
    // of company 2 is recognized by its destination MG.
    static QStringList rotas(const std::vector<TLinhaRegra>& l)
    {
        QStringList r;
        for (const auto& x : l) r << x.ncm + ":" + x.origem + x.destino + x.cfop;
        return r;
    }
};

TEST_F(BuscaRegras, FiltersOfTheCompanyValue)
{
    TBuscaRegraNCM b(*dados);
    // Ordered by NCM, origin and destination. The SP to MG rule is missing because it belongs to
    // company 2.
    EXPECT_EQ(rotas(b.Listar({})), (QStringList{"12345678:SPSP5102", "22030000:RJSP2102", "22030000:SPRJ6102",
                                                "22030000:SPSP5102"}));
    // The filter fields are NCM, origin, destination, CFOP and "only those with the point-of-sale
    // mark". An empty one does not filter, lower case is accepted, and filled ones add up, as in
    // the last case.
    const struct
    {
        TFiltroRegras f;
        QStringList esperado;
    } casos[] = {{{"22030000", "", "", "", false}, {"22030000:RJSP2102", "22030000:SPRJ6102", "22030000:SPSP5102"}},
                 {{"", "sp", "", "", false}, {"12345678:SPSP5102", "22030000:SPRJ6102", "22030000:SPSP5102"}},
                 {{"", "", "RJ", "", false}, {"22030000:SPRJ6102"}},
                 {{"", "", "", "2102", false}, {"22030000:RJSP2102"}},
                 {{"", "", "", "", true}, {"22030000:SPSP5102"}},
                 {{"22030000", "SP", "SP", "5102", true}, {"22030000:SPSP5102"}}};
    for (const auto& c : casos) EXPECT_EQ(rotas(b.Listar(c.f)), c.esperado);
    EXPECT_EQ(b.ProdutosDoNcm("22030000").size(), 2u);
}

TEST_F(BuscaRegras, ReportsRows)
{
    TBuscaRegraNCM b(*dados);
    const auto rel = b.RelatorioRegras({});
    // The rule whose NCM is not in IBPT is left out; an NCM with two IBPT rows is listed once per rule.
    EXPECT_EQ(rotas(rel), (QStringList{"22030000:RJSP2102", "22030000:SPRJ6102", "22030000:SPSP5102"}));
    // The description comes from the IBPT row of the NCM, which is why a rule without one has
    // nothing to show.
    EXPECT_EQ(rel[0].descricaoNcm, "Cervejas de malte");
    EXPECT_EQ(rotas(b.RelatorioRegras({"", "", "", "", true})), QStringList{"22030000:SPSP5102"});

    // Each product of the NCM once per rule of it (every CFOP, destination and company).
    QStringList produtos;
    // Entries are product, CFOP and destination. Two products times the four rules of the NCM give
    // eight rows; the ones with MG come from the rule of company 2.
    for (const auto& l : b.RelatorioProdutos("22030000", false))
        produtos << QString::number(l.produto.codigo) + ":" + l.regra.cfop + l.regra.destino;
    EXPECT_EQ(produtos, (QStringList{"501:2102SP", "501:5102SP", "501:6102MG", "501:6102RJ", "502:2102SP", "502:5102SP",
                                     "502:6102MG", "502:6102RJ"}));
    // True keeps only rules with the point-of-sale mark: one rule times two products.
    EXPECT_EQ(b.RelatorioProdutos("22030000", true).size(), 2u);
    // Product 503 has this NCM, so a product alone does not make a row.
    EXPECT_TRUE(b.RelatorioProdutos("61091000", false).empty()); // no rule of that NCM
}

// The CFOP check reads the rule's own route: a same-state route an inside-the-state CFOP of the
// company's state, another route an interstate CFOP whose direction follows the route.
TEST_F(BuscaRegras, CfopCheckOfTheRoute)
{
    // The company is in SP. An empty message goes with Pesquisar, meaning the search may go on;
    // otherwise `destino_` names the field to return to. SP to RJ is an exit (S), RJ to SP an
    // entry (E), and RJ to MG touches the company's state at neither end, so its direction stays
    // open (ES).
    const struct
    {
        const char *origem, *destino, *cfop, *mensagem, *eous, *estint;
        TDestinoCheckCfop destino_;
    } casos[] = {
        {"SP", "SP", "5102", "", "ES", "I", TDestinoCheckCfop::Pesquisar},
        {"SP", "SP", "1102", "", "ES", "I", TDestinoCheckCfop::Pesquisar},
        {"SP", "SP", "6102", "Operação Estadual para CFOP Interestadual!", "ES", "I", TDestinoCheckCfop::Cfop},
        {"RJ", "RJ", "5102", "Não é possível buscar operação interna com estado diferente de emissão!", "ES", "I",
         TDestinoCheckCfop::Origem},
        {"SP", "SP", "9999", "CFOP NÃO ENCONTRADO!", "ES", "I", TDestinoCheckCfop::Cfop},
        {"SP", "RJ", "6102", "", "S", "E", TDestinoCheckCfop::Pesquisar},
        {"SP", "RJ", "2102", "Operação de saida e CFOP de Entrada!", "S", "E", TDestinoCheckCfop::Cfop},
        {"RJ", "SP", "6102", "Operação de entrada e CFOP de Saída!", "E", "E", TDestinoCheckCfop::Cfop},
        {"RJ", "SP", "2102", "", "E", "E", TDestinoCheckCfop::Pesquisar},
        {"SP", "RJ", "5102", "Operação Interestadual para CFOP Estadual!", "S", "E", TDestinoCheckCfop::Cfop},
        {"RJ", "MG", "6102", "", "ES", "E", TDestinoCheckCfop::Pesquisar},
        {"SP", "RJ", "9999", "CFOP NÃO ENCONTRADO!", "S", "E", TDestinoCheckCfop::Cfop},
    };
    for (const auto& c : casos) {
        // ChecarCfop leaves the direction and scope inside the object, so a new one per case keeps
        // the values of the previous route out.
        TBuscaRegraNCM b(*dados);
        const TCheckCfop r = b.ChecarCfop(c.origem, c.destino, c.cfop);
        const std::string nome = std::string(c.origem) + c.destino + c.cfop;
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem)) << nome;
        EXPECT_EQ(r.destino, c.destino_) << nome;
        // Both values are set even when the CFOP is refused. They are the same filters that the
        // CFOP lookup takes.
        EXPECT_EQ(b.CfopEouS(), c.eous) << nome;
        EXPECT_EQ(b.CfopEstInt(), c.estint) << nome;
    }
    TBuscaRegraNCM b(*dados);
    // An empty CFOP passes without a message; only one that is filled in, such as 9999, can be
    // "not found".
    EXPECT_TRUE(b.ChecarCfop("SP", "RJ", "").mensagem.isEmpty());
}

} // namespace
