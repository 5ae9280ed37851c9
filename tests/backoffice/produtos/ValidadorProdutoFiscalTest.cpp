/*
 * Checks the validator of a product's registration and tax data by giving it rows held in memory
 * and comparing the complete list of findings. Each case starts from a row that passes and changes
 * a few columns, so a finding can be traced to those changes. The company's tax regime (CRT), the
 * switch for the tax reform and the second source of NCM codes are passed in, while the local IBPT
 * table is read from the test database. The last two tests cover the order of the NCM sources and
 * the layout of the message.
 */
#include "backoffice/produtos/ValidadorProdutoFiscal.h"
#include "common/base/FiscException.h"
#include "tests/support/db/BancoTeste.h"

using testsupport::BancoTeste;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A product that passes every check of a Simples Nacional company.
QVariantMap produtoBom()
{
    return {{"DESCRICAO", "AGUA MINERAL"},
            {"GRUPO", 1},
            {"FK_MARCA", 2},
            {"UNIDADE", "UN"},
            {"NCM", "22011000"},
            {"EFISCAL", "S"},
            {"COMBUSTIVEL", "N"},
            {"CSOSN", "102"},
            {"CSTICMS", ""},
            {"CSTS", "49"},
            {"CFOP", "5102"},
            {"PR_VENDA", "10.00"},
            {"ORIGEM", 0}};
}

// Takes the row by value, so the base row stays as it was. An existing column is replaced and a
// new one is added; a column can't be removed this way, which is why cases blank it with an empty
// text or a null value.
QVariantMap com(QVariantMap linha, const QVariantMap& mudancas)
{
    for (auto it = mudancas.begin(); it != mudancas.end(); ++it) linha.insert(it.key(), it.value());
    return linha;
}

// A second source that fails: counts as "not found".
class NCMQueFalha : public TTabelaNCM
{
public:
    // Throws whatever the code is, so a test can tell whether the validator turns a failure of the
    // source into a finding or lets the exception out.
    bool Existe(const QString&) const override { throw EFiscException("sem rede"); }
};

class Validador : public BancoTeste
{
protected:
    // Runs the validator and returns its findings in order. Each call also checks that the three
    // results agree: Validar returns true exactly when there are no findings, and the message is
    // the one that Mensagem builds from them. The defaults are a Simples Nacional company, the
    // reform off and the official NCM table as second source.
    QStringList erros(const QVariantMap& linha, int crt = 1, bool reforma = false,
                      const TTabelaNCM* ncms = &TTabelaNCMOficial::Instancia())
    {
        TValidadorProdutoFiscal v(linha, dados.get(), ncms, crt, reforma);
        QString mensagem;
        const bool ok = v.Validar(mensagem);
        EXPECT_EQ(ok, v.Erros().isEmpty());
        EXPECT_EQ(mensagem, TValidadorProdutoFiscal::Mensagem(v.Erros()));
        return v.Erros();
    }
};

// The quotes after "CST monofasico" are empty because the case that uses this text sets an ANP
// code but no ICMS CST; with a CST in the row the text wouldn't match.
const char* const kSemCombustivelMarcado =
    "Produto com CST monofasico (\"\") ou codigo ANP informado, mas o campo \"Combustivel\" NAO esta marcado. "
    "Marque \"Combustivel\" para o sistema gerar o grupo <comb> e o ICMS monofasico (sem isso a Sefaz rejeita 660: "
    "CFOP de combustivel e nao informado grupo de combustivel).";
const char* const kPreco = "Preço de venda é obrigatório. Informe um valor > 0 ou preencha custo e margem para "
                           "cálculo automático.";
const char* const kCEST = "Operação com Substituição Tributária detectada (CST/CSOSN). O CEST é obrigatório "
                          "(Convênio 92/2015 e NT 2015/003 da Sefaz).";

// Covers the findings in one table, where the regime and the reform switch vary along with the
// row.
TEST_F(Validador, FindingsByRowRegimeAndReform)
{
    struct Caso
    {
        const char* nome;
        // The row is given whole, so columns that a case leaves out are simply absent. The case
        // "nao fiscal" uses this: it has no description, group, brand or unit and gets a finding
        // for each.
        QVariantMap linha;
        // Decides which ICMS code counts. With 3 the CST is read, so "060" is taken as 60 and
        // calls for a CEST. With 1, 2 and 4 it is the CSOSN, where 201 calls for a CEST and 500
        // doesn't. Any other value, such as 0, is a finding of its own.
        int crt;
        // When false, the IBS/CBS columns are ignored even if they are filled with values that
        // would give findings under true.
        bool reforma;
        // Compared as a whole list, so a missing finding, an extra one or a changed order fails
        // the case.
        QStringList esperado;
    };
    // Base of the fuel cases: the flag is set and the NCM begins with 27, as the validator demands
    // of fuel. It has no ANP code, so by itself it gives the two ANP findings.
    const QVariantMap combustivel = com(produtoBom(), {{"COMBUSTIVEL", "S"}, {"NCM", "27101259"}});
    // Some cases rest on numbers. GLP 60 and GNN 30 with no GNI add up to 90, not 100. PBIO
    // "12,345" has three decimals and is refused, while "12.3400" passes because trailing zeros
    // don't count. An empty sale price is accepted with a cost of 10.00 and a margin of 50, which
    // give a price above zero. Units "UN" and "un" count as equal, so a factor of 2.5 is refused
    // where 1 is due. An empty NCM gives two findings, the one on its length first.
    const Caso casos[] = {
        {"bom", produtoBom(), 1, false, {}},
        {"NCM vazio",
         com(produtoBom(), {{"NCM", ""}}),
         1,
         false,
         {u("NCM deve conter exatamente 8 dígitos."), u("NCM não informado.")}},
        {"NCM zerado", com(produtoBom(), {{"NCM", "00000000"}}), 1, false, {u("NCM inválido (00000000).")}},
        // The scale keeps three digits of shelf life.
        {"validade 999", com(produtoBom(), {{"VALIDADE_BAL", 999}}), 1, false, {}},
        {"validade 1000",
         com(produtoBom(), {{"VALIDADE_BAL", 1000}}),
         1,
         false,
         {u("Validade (dias) da balança deve estar entre 0 e 999 dias.")}},
        {"NCM com letras", com(produtoBom(), {{"NCM", "2201100A"}}), 1, false, {u("NCM deve conter apenas números.")}},
        {"NCM com brancos e ANP com brancos", com(produtoBom(), {{"NCM", " 22011000 "}, {"ANP", "   "}}), 1, false, {}},
        {"NCM inexistente",
         com(produtoBom(), {{"NCM", "99999999"}}),
         1,
         false,
         {u("NCM \"99999999\" não existe ou está inativo (consultado em IBPT local e SISCOMEX).")}},
        // Not a fiscal product: only the basic, NCM, fuel and price findings.
        {"nao fiscal",
         {{"EFISCAL", "N"},
          {"NCM", "123"},
          {"ANP", "210203001"},
          {"CSOSN", "999"},
          {"CFOP", "9"},
          {"ORIGEM", 12},
          {"PR_VENDA", "0"}},
         1,
         true,
         {u("Descrição do produto é obrigatória."),
          u("Grupo é obrigatório. Selecione (ou cadastre) um grupo para o produto."),
          u("Marca é obrigatória. Selecione (ou cadastre) uma marca para o produto."),
          u("Unidade de medida é obrigatória."), u("NCM deve conter exatamente 8 dígitos."), u(kSemCombustivelMarcado),
          u(kPreco)}},
        // "060" is CST 60 (substitution) on a normal-regime company; CSOSN 500 is not.
        {"CST 060 no regime normal", com(produtoBom(), {{"CSTICMS", "060"}, {"CSOSN", ""}}), 3, false, {u(kCEST)}},
        {"CSOSN 500", com(produtoBom(), {{"CSOSN", "500"}}), 1, false, {}},
        {"CSOSN 201", com(produtoBom(), {{"CSOSN", "201"}}), 2, false, {u(kCEST)}},
        {"CSOSN 201 com CEST", com(produtoBom(), {{"CSOSN", "201"}, {"CEST", "0300100"}}), 4, false, {}},
        {"Simples sem CSOSN e CST errado",
         com(produtoBom(), {{"CSOSN", ""}, {"CSTICMS", "99"}}),
         1,
         false,
         {u("Empresa no Simples Nacional/MEI (CRT=1). CSOSN é obrigatório para emissão de NFe/NFCe."),
          u("CST ICMS inválido: \"99\". Valores aceitos: 00, 02, 10, 15, 20, 30, 40, 41, 50, 51, 53, 60, 61, 70, 90 "
            "(02/15/53/61=combustivel monofasico).")}},
        {"CRT desconhecido",
         produtoBom(),
         0,
         false,
         {u("CRT da empresa = 0 não reconhecido. Esperado 1, 2, 3 ou 4. Verifique cadastro da empresa.")}},
        {"natureza da receita",
         com(produtoBom(), {{"CSTICMS", "00"}, {"CSTS", "04"}, {"NAT_REC_PIS", "101"}}),
         3,
         false,
         {u("CST PIS/COFINS de saída = \"04\" exige NAT_REC_PIS e NAT_REC_COFINS preenchidos para o SPED "
            "Contribuições (F550/M410/M810). Consulte o botão \"?\" ao lado dos campos NAT_REC (Tabelas 4.3.10 a "
            "4.3.16 do Guia EFD-Contribuições).")}},
        {"preco por custo e margem",
         com(produtoBom(), {{"PR_VENDA", QVariant()}, {"PR_CUSTO", "10.00"}, {"MARGEM", "50"}}),
         1,
         false,
         {}},
        {"CFOP e CST de saida",
         com(produtoBom(), {{"CFOP", "4102"}, {"CSTS", ""}, {"ORIGEM", 9}}),
         1,
         false,
         {u("Origem da mercadoria inválida (9). Aceitos: 0..8 (0=Nacional, 1=Estrang. Importação Direta, "
            "2=Estrang. Mercado Interno, 3=Nacional com 40%-70% conteúdo estrangeiro, 4=Processo produtivo básico, "
            "5=Nacional com até 40% conteúdo estrangeiro, 6=Estrang. sem similar nacional, 7=Estrang. Mercado "
            "Interno sem similar nacional, 8=Nacional com mais de 70% conteúdo estrangeiro)."),
          u("CST de SAÍDA de PIS/COFINS (campo CSTS) é obrigatório para emissão de NFe/NFCe. Use 49 (\"Outras "
            "Operações de Saída\") se não houver código mais específico."),
          u("CFOP \"4102\" inicia com dígito inválido. Entrada: 1/2/3. Saída interna: 5. Interestadual: 6. "
            "Exportação: 7.")}},
        {"CFOP externo sem CSOSN externo",
         com(produtoBom(), {{"CFOP_EXTERNO", 6102}}),
         1,
         false,
         {u("CFOP externo \"6102\" preenchido, mas CSOSN externo está vazio. Como a empresa é Simples Nacional/MEI "
            "(CRT=1), o CSOSN da operação interestadual é obrigatório.")}},
        {"CFOP externo zero", com(produtoBom(), {{"CFOP_EXTERNO", 0}}), 1, false, {}},
        // Fuel: an empty ANP gives both ANP findings; a PBIO with a comma is read with a point.
        {"combustivel sem ANP",
         combustivel,
         1,
         false,
         {u("Código ANP obrigatório para combustível."), u("ANP inválido para validação de gasolina.")}},
        {"PBIO com virgula",
         com(combustivel, {{"ANP", "820101001"}, {"PBIO", "12,345"}}),
         1,
         false,
         {u("PBIO deve ter no máximo 2 casas decimais.")}},
        {"PBIO gravado com quatro casas", com(combustivel, {{"ANP", "820101001"}, {"PBIO", "12.3400"}}), 1, false, {}},
        {"gasolina",
         com(combustivel, {{"ANP", "320102001"}, {"PBIO", "25"}}),
         1,
         false,
         {u("PBIO para este produto deve ser 27,00% conforme legislação.")}},
        {"GLP",
         com(combustivel, {{"ANP", "210203001"}, {"GLP", "60"}, {"GNN", "30"}}),
         1,
         false,
         {u("Soma GLP+GNn+GNi deve ser 100,00 (atual: 90,00). A Sefaz rejeita (855) se diferente."),
          u("GLP exige Fator de conversao da unidade tributavel (KG) maior que zero (ex.: botijao P13=13, P5=5, "
            "P45=45). qBCMono (base do ICMS monofasico) = quantidade x fator.")}},
        {"NCM de combustivel",
         com(combustivel, {{"ANP", "820101001"}, {"NCM", "22011000"}}),
         1,
         false,
         {u("NCM incompatível com combustível. Deve iniciar com 27.")}},
        // The reform switch off: nothing of IBS/CBS, whatever the columns hold.
        {"reforma desligada",
         com(produtoBom(), {{"IND_MONOFASICO_IBSCBS", "S"},
                            {"CST_IBS_DEVOL", "410"},
                            {"ALIQ_IS", "1"},
                            {"UNIDADE_TRIBUTAVEL", "KG"}}),
         1,
         false,
         {}},
        {"reforma ligada",
         com(produtoBom(), {{"CFOP", "7102"},
                            {"CST_IBS_DEVOL", "410"},
                            {"CFOP_DEVOLUCAO", "8201"},
                            {"ALIQ_IS", "1"},
                            {"UNIDADE_TRIBUTAVEL", "un"},
                            {"FATOR_CONV_TRIBUTAVEL", "2.5"},
                            {"CCLASSTRIB", "620001"}}),
         1,
         true,
         {u("CST IBS/CBS está vazio. A NFe pós-Reforma exige um CST para o grupo gIBSCBS no XML (default \"000\" = "
            "Tributação Integral)."),
          u("Classificacao Tributaria \"620001\" e monofasica (CST 620), mas o produto nao esta marcado como "
            "Monofasico IBS/CBS. Marque o indicador e preencha os dados ad-rem, ou troque o cClassTrib."),
          u("CFOP de Devolução \"8201\" tem 1º dígito inválido. CFOPs de devolução começam com 1/2/3 (entrada) ou 5/6 "
            "(saída)."),
          u("CFOP de saída \"7102\" indica exportação, mas CST IBS Exterior está vazio. NFe de exportação pós-Reforma "
            "exige o grupo gIBSExt com CST específico."),
          u("Unidade comercial igual à tributável (\"UN\"), porém fator de conversão é 2,5. Deve ser 1 quando as "
            "unidades são iguais.")}},
        {"monofasico incompleto",
         com(produtoBom(), {{"IND_MONOFASICO_IBSCBS", "S"}, {"CCLASSTRIB", "000001"}, {"CST_IBS_CBS", "000"}}),
         1,
         true,
         {u("Produto marcado como Monofasico IBS/CBS, porem a Classificacao Tributaria \"000001\" nao e do grupo 620 "
            "(monofasico). Na emissao o cClassTrib prevalece e o regime monofasico NAO sera aplicado."),
          u("Produto marcado como Monofásico IBS/CBS exige CST_IBSCBS_MONO preenchido (códigos da Tabela NT "
            "2025.002)."),
          u("Produto Monofásico IBS/CBS exige QTD_BC_MONO > 0 (quantidade da base de cálculo monofásica, em unidades "
            "tributáveis)."),
          u("Produto Monofásico IBS/CBS exige ao menos um ad-rem (R$/UN) maior que zero: IBS UF, IBS Municipal ou "
            "CBS.")}},
    };
    for (const Caso& c : casos) {
        // Puts the name of the case into each failure message, including failures raised inside
        // erros.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(erros(c.linha, c.crt, c.reforma), c.esperado);
    }
}

// The NCM exists when the local IBPT table has it; else the official table decides, and a
// failing second source counts as "not found".
TEST_F(Validador, NCMLookUpLocalTableThenOfficialOne)
{
    const QVariantMap linha = com(produtoBom(), {{"NCM", "99999999"}});
    const QString falta = u("NCM \"99999999\" não existe ou está inativo (consultado em IBPT local e SISCOMEX).");
    // A null second source leaves the local table alone to decide. This has to run before the
    // insert below, which makes the same code exist.
    EXPECT_EQ(erros(linha, 1, false, nullptr), QStringList{falta});
    NCMQueFalha falha;
    // The official table knows 21069090, as the next check shows, so the finding comes from the
    // failing source alone. The exception doesn't leave the validator, or this line would never
    // get its list.
    EXPECT_EQ(erros(com(produtoBom(), {{"NCM", "21069090"}}), 1, false, &falha),
              QStringList{u("NCM \"21069090\" não existe ou está inativo (consultado em IBPT local e SISCOMEX).")});
    EXPECT_TRUE(erros(com(produtoBom(), {{"NCM", "21069090"}})).isEmpty());

    // With the row in the local table the code is accepted although there is no second source to
    // ask.
    dados->Executa("INSERT INTO IBPT (CODIGO, DESCRICAO) VALUES ('99999999', 'LOCAL')");
    EXPECT_TRUE(erros(linha, 1, false, nullptr).isEmpty());
}

// The message: the header, an empty line, one bullet line per finding in check order.
TEST_F(Validador, MessageHeaderAndBullets)
{
    // No second source is passed; an empty NCM gives its findings without one.
    TValidadorProdutoFiscal v(com(produtoBom(), {{"NCM", ""}}), dados.get(), nullptr, 1, false);
    QString m;
    ASSERT_FALSE(v.Validar(m));
    // Lines end in a carriage return and a line feed, and the last bullet has them too, so a text
    // built without the final pair wouldn't match.
    EXPECT_EQ(m, u("Não foi possível salvar o produto. Corrija os itens abaixo:\r\n\r\n"
                   "• NCM deve conter exatamente 8 dígitos.\r\n"
                   "• NCM não informado.\r\n"));
    // Starts with some text so that the last check proves that a successful Validar empties the
    // message rather than leaving it untouched.
    QString vazio = "x";
    TValidadorProdutoFiscal ok(produtoBom(), dados.get(), nullptr, 1, false);
    // The row is stored after the validator was built and before Validar runs. With no second
    // source the code must be found here, so the look-up takes place during Validar and not in the
    // constructor.
    dados->Executa("INSERT INTO IBPT (CODIGO, DESCRICAO) VALUES ('22011000', 'AGUA')");
    EXPECT_TRUE(ok.Validar(vazio));
    EXPECT_TRUE(vazio.isEmpty());
}

} // namespace
