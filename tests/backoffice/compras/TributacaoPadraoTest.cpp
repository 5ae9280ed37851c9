/*
 * Checks how the tax codes and rates of a goods entry are resolved and then written to a product.
 * The expected values show layers applied in order: system defaults, the company's own defaults,
 * one rule picked by NCM, and last the ST read from the supplier's invoice, with Fonte naming the
 * last layer that took effect. The first tests run in memory, with RegrasFixas standing in for the
 * rule table and TCamposMapa holding the company and product rows. The last one goes through real
 * tables, where the resolved values have to survive posting and commit.
 */
#include "backoffice/compras/TabelasCompras.h"
#include "backoffice/compras/TributacaoPadrao.h"
#include "common/dados/EditorRegistro.h"
#include "tests/support/db/BancoTeste.h"

#include <gtest/gtest.h>

using namespace uTributacaoPadrao;

namespace {

// Dereferences the parse result without a check, so pass only literals that are valid amounts.
Currency M(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

// Hands back every row stored under the NCM, whatever its company, origin or destination. Picking
// the right row is therefore left to ResolverTributacao, which is what the cases below exercise.
struct RegrasFixas : ILeitorRegrasNCM
{
    QHash<QString, QVector<TRegraNCM>> regras;
    bool falha = false;
    int leituras = 0;
    std::optional<QVector<TRegraNCM>> RegrasNCM(const QString& ncm) override
    {
        ++leituras;
        // No value means the table could not be read; an NCM without rows gives an empty list
        // instead. The two must stay distinct for the failure check at the end of the first test
        // to mean anything.
        if (falha) return std::nullopt;
        return regras.value(ncm);
    }
};

// Fills only the selection keys and the two codes. Rates, MVA and reduction keep the defaults of
// TRegraNCM until a test sets them.
TRegraNCM Regra(int empresa, const char* origem, const char* destino, const char* cfop, const char* cst)
{
    TRegraNCM r;
    r.Empresa = empresa;
    r.Origem = origem;
    r.Destino = destino;
    r.CFOP = cfop;
    r.CSTICMS = cst;
    return r;
}

// The company with default taxation, as EMPRESA holds it.
QVariantMap EmpresaComPadroes()
{
    return {{"CODIGO", 1},          {"UF", "SP"},           {"CFOP", "5102"},         {"CST_ICMS", "000"},
            {"CSOSN", "101"},       {"CFOP_EXTERNO", "6108"}, {"CST_EXTERNO", "000"},  {"CSOSN_EXTERNO", "101"},
            {"CST_ENTRADA", "50"},  {"CST_SAIDA", "01"},    {"CST_IPI", "99"},        {"ALIQ_ICMS", "18.0000"},
            {"ALIQ_ICMS_EXTERNO", "12.0000"}, {"ALIQ_PIS", "1.6500"}, {"ALIQ_COF", "7.6000"}, {"ALIQ_IPI", QVariant()},
            {"CCLASSTRIB", "000001"}, {"CST_IBS_CBS", "000"}};
}

// Without default taxation: the columns are there but empty.
QVariantMap EmpresaSemPadroes()
{
    QVariantMap m;
    for (const char* c : {"CFOP", "CST_ICMS", "CSOSN", "CFOP_EXTERNO", "CST_EXTERNO", "CSOSN_EXTERNO", "CST_ENTRADA",
                          "CST_SAIDA", "CST_IPI", "ALIQ_ICMS", "ALIQ_ICMS_EXTERNO", "ALIQ_PIS", "ALIQ_COF", "ALIQ_IPI",
                          "CCLASSTRIB", "CST_IBS_CBS"})
        m.insert(c, QVariant());
    m.insert("CODIGO", 1);
    m.insert("UF", "SP");
    return m;
}

TEST(TributacaoPadrao, CamadasDaResolucao)
{
    RegrasFixas regras;
    TRegraNCM geral = Regra(0, "", "", "5102", "20");
    geral.AliqICMS = M("0");
    // This 2.10 must not show up in any result: when the company's row for the same NCM wins, PIS
    // stays at the company's 1.65. One row is chosen and the general one is not merged underneath
    // it.
    geral.AliqPIS = M("2.10");
    geral.MVA = M("0");
    TRegraNCM daEmpresa = Regra(1, "", "", "5405", "00");
    daEmpresa.ReducaoBase = M("33.33");
    regras.regras["22021000"] = {geral, daEmpresa};
    // The company is in SP, so the RJ row does not apply even though it is more specific. The
    // general row gives 5101, and its CST 20 with origin 1 becomes 120.
    regras.regras["22030000"] = {Regra(0, "RJ", "", "5949", "40"), Regra(0, "", "", "5101", "20")};
    // Four rows compete for a company 1 in SP: one general, one for destination SP, one for origin
    // SP and one of company 7. The origin row wins with 5103; the row of company 7 must never be
    // picked.
    regras.regras["22040000"] = {Regra(0, "", "", "5101", "00"), Regra(0, "", "SP", "5102", "10"),
                                 Regra(0, "SP", "", "5103", "41"), Regra(7, "", "", "5104", "51")};
    // A rule with only a CST: the CFOP stays at the 5102 of the layer below, and only the CST
    // changes.
    regras.regras["22050000"] = {Regra(0, "", "", "", "20")};

    const TCamposMapa com(EmpresaComPadroes()), sem(EmpresaSemPadroes());
    // Inputs come first, then the expected values, prefixed with e. In the last case both the rule
    // and the ST apply: the codes and Fonte come from the ST (5405, 060, 500), yet the reduction
    // of 33.33 from the company's rule remains. In the case of CST 260 the origin stays 2, but the
    // resolved CST is 060 and not 260.
    const struct
    {
        const char* nome;
        const IRegistroCampos* empresa;
        const char *ncm, *cst, *csosn, *cfop;
        // Origin of the goods, used as the first digit of a CST taken from a rule: 1 and 20 give
        // 120. The value -1 stands for unknown and resolves to 0, giving 020.
        int origem;
        const char *eCfop, *eCst, *eCsosn, *eCfopExt, *eCstExt, *eFonte;
        const char *eAliqIcms, *eAliqPis, *eReducao;
        int eOrigem;
    } casos[] = {
        {"ST pelo CST 060", &com, "", "060", "", "5102", 0, "5405", "060", "500", "6404", "060", "ST da nota (060/5102)", "18", "1.65", "0", 0},
        {"ST pelo CST 60", &com, "", "60", "", "5102", 0, "5405", "060", "500", "6404", "060", "ST da nota (60/5102)", "18", "1.65", "0", 0},
        {"ST pelo CST 260", &sem, "", "260", "", "5102", 2, "5405", "060", "500", "6404", "060", "ST da nota (260/5102)", "0", "0", "0", 2},
        {"ST pelo CSOSN 500", nullptr, "", "", "500", "5102", -1, "5405", "060", "500", "6404", "060", "ST da nota (/5102)", "0", "0", "0", 0},
        {"ST pelo CFOP 5405", nullptr, "", "000", "", "5405", -1, "5405", "060", "500", "6404", "060", "ST da nota (000/5405)", "0", "0", "0", 0},
        {"ST pelo CSOSN 201", &com, "", "", "201", "5102", 0, "5405", "060", "500", "6404", "060", "ST da nota (/5102)", "18", "1.65", "0", 0},
        {"sem padroes da empresa", &sem, "", "000", "", "5102", -1, "5102", "041", "102", "6102", "041", "Sistema", "0", "0", "0", 0},
        {"sem empresa", nullptr, "22021000", "000", "", "5102", 1, "5102", "041", "102", "6102", "041", "Sistema", "0", "0", "0", 1},
        {"padroes da empresa", &com, "", "000", "", "5102", 0, "5102", "000", "101", "6108", "000", "Empresa", "18", "1.65", "0", 0},
        {"regra da empresa vence a geral", &com, "22021000", "000", "", "5102", 1, "5405", "100", "101", "6108", "000", "NCM 22021000", "18", "1.65", "33.33", 1},
        {"regra de outra origem nunca", &sem, "22030000", "000", "", "5102", 1, "5101", "120", "102", "6102", "041", "NCM 22030000", "0", "0", "0", 1},
        {"origem exata vence destino exato", &sem, "22040000", "000", "", "5102", 0, "5103", "041", "102", "6102", "041", "NCM 22040000", "0", "0", "0", 0},
        {"CST 20 com origem 1", &sem, "22050000", "000", "", "5102", 1, "5102", "120", "102", "6102", "041", "NCM 22050000", "0", "0", "0", 1},
        {"CST 20 com origem -1", &sem, "22050000", "000", "", "5102", -1, "5102", "020", "102", "6102", "041", "NCM 22050000", "0", "0", "0", 0},
        {"NCM zerado: sem regra", &com, "00000000", "000", "", "5102", 0, "5102", "000", "101", "6108", "000", "Empresa", "18", "1.65", "0", 0},
        {"NCM de 7 digitos: sem regra", &com, "2202100", "000", "", "5102", 0, "5102", "000", "101", "6108", "000", "Empresa", "18", "1.65", "0", 0},
        {"regra e ST: a ST vence", &com, "22021000", "010", "", "5102", 0, "5405", "060", "500", "6404", "060", "ST da nota (010/5102)", "18", "1.65", "33.33", 0},
    };
    for (const auto& c : casos) {
        TContextoFiscalEntrada ctx;
        LimparContextoFiscal(ctx);
        ctx.NCM = c.ncm;
        ctx.CSTFornecedor = c.cst;
        ctx.CSOSNFornecedor = c.csosn;
        ctx.CFOPFornecedor = c.cfop;
        ctx.Origem = c.origem;
        // With a null company not even the general rule is used: the case "sem empresa" has an NCM
        // with rows and still expects "Sistema".
        const TTributacaoResolvida t = ResolverTributacao(c.empresa, ctx, &regras);
        EXPECT_EQ(t.CFOP, c.eCfop) << c.nome;
        EXPECT_EQ(t.CSTICMS, c.eCst) << c.nome;
        EXPECT_EQ(t.CSOSN, c.eCsosn) << c.nome;
        EXPECT_EQ(t.CFOPExterno, c.eCfopExt) << c.nome;
        EXPECT_EQ(t.CSTExterno, c.eCstExt) << c.nome;
        EXPECT_EQ(t.Fonte, c.eFonte) << c.nome;
        EXPECT_EQ(t.AliqICMS, M(c.eAliqIcms)) << c.nome;
        EXPECT_EQ(t.AliqPIS, M(c.eAliqPis)) << c.nome;
        EXPECT_EQ(t.ReducaoBase, M(c.eReducao)) << c.nome;
        EXPECT_EQ(t.Origem, c.eOrigem) << c.nome;
    }

    // The system's other defaults, and the company's.
    TContextoFiscalEntrada ctx;
    const TTributacaoResolvida s = ResolverTributacao(&sem, ctx, &regras);
    EXPECT_EQ(s.CSTEntrada, "07");
    EXPECT_EQ(s.CSTSaida, "07");
    EXPECT_EQ(s.CSTIPI, "53");
    EXPECT_EQ(s.CSOSNExterno, "102");
    const TTributacaoResolvida e = ResolverTributacao(&com, ctx, &regras);
    EXPECT_EQ(e.CSTEntrada, "50");
    EXPECT_EQ(e.CSTSaida, "01");
    EXPECT_EQ(e.CSTIPI, "99");
    EXPECT_EQ(e.AliqCOFINS, M("7.6"));
    // ALIQ_IPI is null in the company row and reads as 0 rather than as an error.
    EXPECT_EQ(e.AliqIPI, M("0"));
    EXPECT_EQ(e.CClassTrib, "000001");

    // A table that cannot be read leaves the earlier layers.
    regras.falha = true;
    ctx.NCM = "22021000";
    // The NCM has rows in the fake, so "Empresa" here can only come from the failed read being
    // skipped.
    EXPECT_EQ(ResolverTributacao(&com, ctx, &regras).Fonte, "Empresa");
}

TEST(TributacaoPadrao, RegraComZerosNaoApagaValores)
{
    RegrasFixas regras;
    TRegraNCM r = Regra(0, "", "", "", "");
    r.AliqICMS = M("0");
    r.AliqPIS = M("0");
    r.MVA = M("0");
    // The one non-zero rate of the rule. The zeros above count as not informed, so the company's
    // 18 and 1.65 stay in place, while CSTIPI 50 replaces the company's 99.
    r.FCP = M("2");
    r.CSTIPI = "50";
    regras.regras["22021000"] = {r};
    const TCamposMapa empresa(EmpresaComPadroes());
    TContextoFiscalEntrada ctx;
    ctx.NCM = "22021000";
    const TTributacaoResolvida t = ResolverTributacao(&empresa, ctx, &regras);
    EXPECT_EQ(t.AliqICMS, M("18"));
    EXPECT_EQ(t.AliqPIS, M("1.65"));
    EXPECT_EQ(t.CSTIPI, "50");
    EXPECT_EQ(t.Fonte, "NCM 22021000");

    // The product already holds an MVA: a rule's 0 writes nothing over it; absent columns are skipped.
    TCamposMapa produto({{"CFOP", QVariant()}, {"CSTICMS", QVariant()}, {"ALIQ_ICM", QVariant()}, {"MVA", "40.0000"},
                         {"FCP", QVariant()}, {"ORIGEM", QVariant()}, {"REDUCAO_BASE", QVariant()}, {"CSTIPI", QVariant()}});
    // Copies the resolved values only into columns the row already has, and skips zero amounts.
    // The resolved MVA is 0, so the 40 stays; the reduction is 0 too, so REDUCAO_BASE stays null
    // instead of becoming 0.
    AplicarTributacao(&produto, t);
    const QVariantMap& l = produto.Linha();
    EXPECT_EQ(l.value("CFOP").toString(), "5102");
    EXPECT_EQ(l.value("CSTICMS").toString(), "000");
    EXPECT_EQ(Currency::fromVariant(l.value("ALIQ_ICM")), M("18"));
    EXPECT_EQ(Currency::fromVariant(l.value("MVA")), M("40"));
    EXPECT_EQ(Currency::fromVariant(l.value("FCP")), M("2"));
    EXPECT_TRUE(l.value("REDUCAO_BASE").isNull());
    EXPECT_EQ(l.value("ORIGEM").toInt(), 0);
    EXPECT_EQ(l.value("CSTIPI").toString(), "50");
    // The resolution did yield a CSOSN and a CClassTrib, but the row has no such columns and must
    // not gain them.
    EXPECT_FALSE(l.contains("CSOSN"));
    EXPECT_FALSE(l.contains("CCLASSTRIB"));
    AplicarTributacao(nullptr, t); // nothing to write
}

TEST(TributacaoPadrao, CSTDoisDigitos)
{
    // Blanks are trimmed before the last two digits are taken, so " 260 " gives 60 and 1020 gives
    // 20. Shorter texts come back unpadded: "0" stays "0".
    const char* casos[][2] = {{"060", "60"}, {" 260 ", "60"}, {"60", "60"}, {"0", "0"}, {"", ""}, {"1020", "20"}};
    for (const auto& c : casos) EXPECT_EQ(CSTDoisDigitos(c[0]), c[1]) << c[0];
}

class TributacaoBanco : public testsupport::BancoTeste
{
};

TEST_F(TributacaoBanco, RegrasDoBancoEProdutoNovo)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CFOP, CST_ICMS, ALIQ_ICMS, ALIQ_PIS) "
                   "VALUES (1, 'LOJA', 'LOJA', 'SP', '5102', '000', 18, 1.65)");
    // A null EMPRESA marks the general row, the counterpart of company 0 in the in-memory tests.
    // The next row is stored with a blank after the NCM and must still be found, since it is the
    // one expected to win.
    dados->Executa("INSERT INTO TB_TRIBNCM (NCM, EMPRESA, CFOP, CSTICMS, ALIQ_ICMS, MVA) VALUES ('22021000', NULL, 5101, '20', 0, 0)");
    dados->Executa("INSERT INTO TB_TRIBNCM (NCM, EMPRESA, CFOP, CSTICMS, ALIQ_ICMS, MVA) VALUES ('22021000 ', 1, 5405, '00', 12, 35.5)");
    dados->Executa("INSERT INTO TB_TRIBNCM (NCM, EMPRESA, ORIGEM, CFOP, CSTICMS) VALUES ('22021000', 1, 'RJ', 5949, '90')");
    dados->Commit();
    dados->idEmpresa = 1;
    dados->AbreEmpresa();

    TTabelasCompras tabelas(*dados);
    const TCamposEmpresa empresa(*dados);
    TContextoFiscalEntrada ctx;
    ctx.NCM = "22021000";
    ctx.Origem = 2;

    TEditorRegistro produto(*dados, {QStringLiteral("PRODUTO")});
    ASSERT_TRUE(produto.Inserir());
    produto.Define("CODIGO", 501);
    produto.Define("DESCRICAO", "REFRIGERANTE");
    TCamposEditor campos(produto);
    // Resolves and also fills the product through campos; nothing else here writes the tax columns
    // that are read back after the commit. CST 00 with origin 2 gives 200, and PIS comes from the
    // company because the rule has none.
    const TTributacaoResolvida t = ResolverTributacaoEntrada(&campos, &empresa, ctx, &tabelas);
    EXPECT_EQ(t.Fonte, "NCM 22021000");
    EXPECT_EQ(t.CFOP, "5405");
    EXPECT_EQ(t.CSTICMS, "200");
    EXPECT_EQ(t.AliqICMS, M("12"));
    EXPECT_EQ(t.AliqPIS, M("1.65"));
    EXPECT_EQ(t.MVA, M("35.5"));
    produto.Postar();
    dados->Commit();

    QSqlQuery q = dados->Executa("SELECT CFOP, CSTICMS, ALIQ_ICM, MVA, ORIGEM, CSTE, CSTIPI FROM PRODUTO WHERE CODIGO = 501");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "5405");
    EXPECT_EQ(q.value(1).toString().trimmed(), "200");
    EXPECT_EQ(Currency::fromVariant(q.value(2)), M("12"));
    EXPECT_EQ(Currency::fromVariant(q.value(3)), M("35.5"));
    EXPECT_EQ(q.value(4).toInt(), 2);
    // Neither the company nor the rule sets these two codes, so the system defaults 07 and 53 are
    // what reaches the product.
    EXPECT_EQ(q.value(5).toString().trimmed(), "07");
    EXPECT_EQ(q.value(6).toString().trimmed(), "53");

    // Moved to RJ: the company's own row for that origin wins.
    ctx.NCM = "22021000";
    dados->Executa("UPDATE EMPRESA SET UF = 'RJ' WHERE CODIGO = 1");
    dados->Commit();
    // The company row is opened again so that the change of UF is seen; the same empresa object
    // then reads RJ through the connection.
    dados->AbreEmpresa();
    EXPECT_EQ(ResolverTributacao(&empresa, ctx, &tabelas).CFOP, "5949"); // the RJ row of the company
}

} // namespace
