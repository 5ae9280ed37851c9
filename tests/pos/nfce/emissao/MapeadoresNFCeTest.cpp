// The NFC-e's groups filled one at a time from plain values, without a database or an engine.
#include "pos/nfce/emissao/MapeadoresNFCe.h"

#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "pos/sale/Venda.h"

#include <gtest/gtest.h>

using namespace uMapeadoresNFCe;

namespace {

// Each test fills plain structures, passes them to one mapper at a time and compares the resulting
// group, so a failure points at a single mapping. Where a mapper also adds to a TAcumulados, the
// test checks the running sums as well, since MapearTotais later reads such sums. Amounts are
// written as text and parsed here, which keeps them decimal instead of passing through a double.
// The parse result is dereferenced unchecked, so the literal must be a valid amount.
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Sets the letter and the value and leaves the other fields at their defaults; tests add card or
// PIX data afterwards.
TPagamentoVenda pagamento(const char* letra, const char* valor)
{
    TPagamentoVenda p;
    p.LetraForma = QString::fromLatin1(letra);
    p.Valor = C(valor);
    return p;
}

} // namespace

TEST(MapeadoresNFCe, DestinatarioAvulsoIdentificadoEDocumentoDeZeros)
{
    TEmpresa emp;
    emp.IdCidade = 3550308;
    emp.Cidade = QStringLiteral("SAO PAULO");
    emp.UF = QStringLiteral("SP");
    TPessoa pessoa;
    pessoa.Razao = QStringLiteral("MARIA");
    pessoa.Fone1 = QStringLiteral("(11) 9999-8888");
    pessoa.CEP = QStringLiteral("01310-100");
    pessoa.CodMun = 3304557;
    pessoa.UF = QStringLiteral("RJ");

    TDest d;
    // With the flag true the empty TPessoa is not consulted for the address: the city comes from
    // emp. The document arrives with spaces and punctuation and must leave as bare digits.
    MapearDestinatario(d, QStringLiteral(" 529.982.247-25 "), true, TPessoa{}, emp);
    EXPECT_EQ(d.CNPJCPF, "52998224725");
    EXPECT_EQ(d.xNome, "CONSUMIDOR FINAL");
    EXPECT_EQ(d.EnderDest.cMun, 3550308); // the walk-in customer is where the shop is
    EXPECT_EQ(d.indIEDest, TindIEDest::inNaoContribuinte);

    TDest i;
    // A document of nothing but zeros counts as no document, yet the name and address of the
    // person are still used. The CEP becomes a number, so 01310-100 loses its leading zero and
    // reads 1310100.
    MapearDestinatario(i, QStringLiteral("000.000.000-00"), false, pessoa, emp);
    EXPECT_TRUE(i.CNPJCPF.isEmpty());
    EXPECT_EQ(i.xNome, "MARIA");
    EXPECT_EQ(i.EnderDest.fone, "1199998888");
    EXPECT_EQ(i.EnderDest.CEP, 1310100);
    EXPECT_EQ(i.EnderDest.cMun, 3304557);
    EXPECT_EQ(i.EnderDest.UF, "RJ");
}

TEST(MapeadoresNFCe, ProdutoGTINEValorUnitario)
{
    struct Caso
    {
        const char* barra;
        bool informar;
        const char* cEAN;
    };
    // Codes of 13 and 14 digits pass unchanged, and one of 8 is padded on the left with five zeros
    // to 13. Other lengths, letters and an empty code become SEM GTIN. The last row repeats the
    // first code with the flag off, so the flag alone makes the difference.
    const Caso casos[] = {
        {"7891234567895", true, "7891234567895"},
        {"78912345", true, "0000078912345"},
        {"17891234567892", true, "17891234567892"},
        {"777", true, "SEM GTIN"},
        {"SEM GTIN", true, "SEM GTIN"},
        {"ABC123", true, "SEM GTIN"},
        {"", true, "SEM GTIN"},
        {"7891234567895", false, "SEM GTIN"},
    };
    for (const Caso& c : casos) {
        TLinha l;
        l.CodBarra = QString::fromLatin1(c.barra);
        l.Qtd = C("1");
        TProd p;
        MapearProduto(p, l, c.informar);
        EXPECT_EQ(p.cEAN, QString::fromLatin1(c.cEAN)) << c.barra;
        EXPECT_EQ(p.cEANTrib, p.cEAN);
    }

    TLinha l;
    l.Produto = 12;
    l.Item = 3;
    l.Descricao = QString(130, QLatin1Char('X'));
    l.Qtd = C("3");
    l.ValorItem = C("10.00");
    l.Preco = C("3.33");
    TProd p;
    // The unit value is recomputed from the item's value, 10.00 / 3 = 3.3333 to four decimals, and
    // not taken from the price of 3.33. The 130-character description is cut to 120.
    EXPECT_EQ(MapearProduto(p, l, false), C("3.3333"));
    EXPECT_EQ(p.cProd, "12");
    EXPECT_EQ(p.nItem, 3);
    EXPECT_EQ(p.xProd.size(), 120);
    // Without a quantity the unit value is the price; a negative value goes out as zero.
    l.Qtd = Currency();
    l.ValorItem = C("-1.00");
    TProd z;
    EXPECT_EQ(MapearProduto(z, l, false), C("3.33"));
    EXPECT_EQ(z.vProd, Currency());
    EXPECT_DOUBLE_EQ(z.vUnTrib, 3.33);
}

TEST(MapeadoresNFCe, CombustivelEICMS)
{
    TAcumulados acc;
    // GLP without its own rate: 1.2571 per kg, CST 61 whatever the product says.
    TLinha glp;
    glp.Qtd = C("13");
    // Lower case here and upper case in the next fuel: both must be recognised as the fuel mark.
    glp.Fiscal.Combustivel = QStringLiteral("s");
    glp.Fiscal.ANP = 210203001;
    glp.Fiscal.CstIcms = QStringLiteral("0.60");
    TDetCollectionItem det;
    det.Prod.qCom = glp.Qtd;
    det.Prod.uCom = QStringLiteral("UN");
    auto cst = MapearCombustivel(det, glp, C("10"), QStringLiteral("SP"), QStringLiteral("SP"), acc);
    // Asserted rather than expected because the next line dereferences the optional.
    ASSERT_TRUE(cst.has_value());
    EXPECT_EQ(*cst, TCSTIcms::cst61);
    EXPECT_EQ(det.Prod.uTrib, "KG");
    // 13 × 1.2571 = 16.3423, rounded to 16.34. The accumulator was empty, so it holds the same
    // amount.
    EXPECT_EQ(det.Imposto.ICMS.vICMSMonoRet, C("16.34"));
    EXPECT_EQ(acc.vICMSMonoRet, C("16.34"));

    // Deferred single phase (53): the deferred share off the operation's ICMS.
    TLinha etanol;
    etanol.Fiscal.Combustivel = QStringLiteral("S");
    etanol.Fiscal.CstIcms = QStringLiteral("053");
    etanol.Fiscal.AdRemIcmsRet = C("0.35");
    etanol.Fiscal.PercDifMono = C("33.33");
    TDetCollectionItem d53;
    d53.Prod.qCom = C("20");
    cst = MapearCombustivel(d53, etanol, C("4.5"), QStringLiteral("SP"), QStringLiteral("SP"), acc);
    EXPECT_EQ(*cst, TCSTIcms::cst53);
    // 20 × 0.35 = 7.00 for the operation; 33.33% of it is 2.3331, so 2.33 is deferred and 7.00 −
    // 2.33 = 4.67 remains due.
    EXPECT_EQ(d53.Imposto.ICMS.vICMSMonoOp, C("7.00"));
    EXPECT_EQ(d53.Imposto.ICMS.vICMSMonoDif, C("2.33"));
    EXPECT_EQ(d53.Imposto.ICMS.vICMSMono, C("4.67"));

    // Not fuel: nothing.
    TDetCollectionItem outro;
    EXPECT_FALSE(
        MapearCombustivel(outro, TLinha{}, C("1"), QStringLiteral("SP"), QStringLiteral("SP"), acc).has_value());

    // ICMS: the regime's situation; the fuel's CST wins; exempted ICMS from the state's rate.
    TLinha l;
    l.CST = QStringLiteral("020");
    l.CSOSN = QStringLiteral("500");
    l.Total = C("82.00");
    l.Fiscal.Origem = 2;
    l.Fiscal.CodBeneficio = QStringLiteral("SP123");
    l.Fiscal.MotivoDesoneracao = 99;
    l.AliqIcmsDesoneracao = C("18");
    TICMS normal;
    TAcumulados a2;
    // Regime 3 takes its situation from CST, so 020 gives cst20. The total of 82.00 is what is
    // left after the exempted tax, so the base is first rebuilt as 82 / (1 − 0.18) = 100.
    MapearICMS(normal, l, 3, std::nullopt, a2);
    EXPECT_EQ(normal.CST, TCSTIcms::cst20);
    EXPECT_TRUE(a2.temCst20);
    EXPECT_EQ(normal.orig, TOrigemMercadoria(2));
    EXPECT_EQ(normal.vICMSDeson, C("18.00")); // 82 / 0.82 × 0.18
    EXPECT_EQ(normal.motDesICMS, TpcnMotivoDesoneracaoICMS::mdiOutros);
    TICMS simples;
    // Regime 1 fills CSOSN from the line, while the fuel's CST passed in replaces the 020 of the
    // product. Reusing a2 shows that the exemption adds up across items: 18.00 + 18.00 = 36.00.
    MapearICMS(simples, l, 1, TCSTIcms::cst61, a2);
    EXPECT_EQ(simples.CSOSN, TCSOSNIcms::csosn500);
    EXPECT_EQ(simples.CST, TCSTIcms::cst61);
    EXPECT_EQ(a2.vICMSDeson, C("36.00"));
}

TEST(MapeadoresNFCe, IBSCBSPorSituacao)
{
    TProd prod;
    prod.qCom = C("3");
    struct Caso
    {
        TCSTIBSCBS cst;
        bool soma;
    };
    // The rates are percentages: 79.01 × 0.1% = 0.07901 gives 0.08, and 79.01 × 0.9% = 0.71109
    // gives 0.71. Under cst410 the item still carries these amounts, but its base stays out of the
    // total.
    for (const Caso c :
         {Caso{TCSTIBSCBS::cst000, true}, Caso{TCSTIBSCBS::cst200, true}, Caso{TCSTIBSCBS::cst410, false}}) {
        TLinha l;
        l.CstIbsCbs = c.cst;
        TIBSCBS i;
        TAcumulados acc;
        MapearIBSCBS(i, prod, C("79.01"), l, C("0.1"), C("0.9"), acc);
        EXPECT_EQ(i.cClassTrib, "000001");
        EXPECT_DOUBLE_EQ(i.gIBSCBS.gIBSUF.vIBSUF, 0.08);
        EXPECT_DOUBLE_EQ(i.gIBSCBS.gCBS.vCBS, 0.71);
        EXPECT_EQ(acc.vBCIBSCBS, c.soma ? C("79.01") : Currency());
    }

    TLinha mono;
    mono.CstIbsCbs = TCSTIBSCBS::cst620;
    mono.ClasseTributaria = QStringLiteral("620006");
    mono.Monofasico = TMonofasico{C("2"), C("0.1"), C("0.05"), C("0.2"), true};
    TIBSCBS i;
    TAcumulados acc;
    // The quantity base is 3 × 2 = 6. IBS uses two rates together, 6 × (0.1 + 0.05) = 0.90, and
    // CBS is 6 × 0.2 = 1.20. The sums land on the Ret side, leaving vIBSMono and the ordinary base
    // at zero.
    MapearIBSCBS(i, prod, C("10"), mono, C("0.1"), C("0.9"), acc);
    EXPECT_EQ(i.cClassTrib, "620006");
    EXPECT_DOUBLE_EQ(i.gIBSCBSMono.gMonoRet.qBCMonoRet, 6);
    EXPECT_DOUBLE_EQ(i.gIBSCBSMono.gMonoRet.vIBSMonoRet, 0.9);
    EXPECT_DOUBLE_EQ(i.gIBSCBSMono.gMonoRet.vCBSMonoRet, 1.2);
    EXPECT_EQ(acc.vIBSMonoRet, C("0.90"));
    EXPECT_EQ(acc.vIBSMono, Currency());
    EXPECT_EQ(acc.vBCIBSCBS, Currency());
}

TEST(MapeadoresNFCe, PagamentosDaVenda)
{
    std::vector<TPagamentoVenda> linhas{pagamento("D", "20.10"), pagamento("C", "20.90"), pagamento("E", "0"),
                                        pagamento("I", "5.00")};
    linhas[1].FezTef = QStringLiteral("S");
    linhas[1].TipoTef = QStringLiteral("2");
    linhas[1].Bandeira = QStringLiteral("VISA CREDITO");
    linhas[1].RedeCnpj = QStringLiteral("01.027.058/0001-91");
    linhas[1].CodigoAutorizacao = QStringLiteral(" A1B2C3 ");
    linhas[3].CodigoPix = QStringLiteral("E123");
    TpagCollection pag;
    // 46.00 and 46.004 differ by less than half a cent, so the lines are mapped one by one with no
    // alert. The zero line is dropped, which moves linhas[3] to pag[2].
    EXPECT_FALSE(MapearPagamentos(pag, linhas, 90, C("46.00"), C("46.004"), C("0.10"), false).has_value());
    ASSERT_EQ(pag.Count(), 3); // a line of no value is left out
    EXPECT_EQ(pag[0].tPag, TpcnFormaPagamento::fpDinheiro);
    EXPECT_EQ(pag[1].tpIntegra, TtpIntegra::tiPagIntegrado);
    EXPECT_EQ(pag[1].tBand, TpcnBandeiraCartao::bcVisa);
    EXPECT_EQ(pag[1].CNPJ, "01027058000191");
    EXPECT_EQ(pag[1].cAut, "A1B2C3");
    EXPECT_EQ(pag[2].tpIntegra, TtpIntegra::tiNaoInformado);
    EXPECT_TRUE(pag[2].cAut.isEmpty()); // a PIX code goes out only where the binding is required
    EXPECT_EQ(pag.vTroco, C("0.10"));

    // A card machine outside TEF: "other" brand and the sale as authorisation; bound in Ceará.
    std::vector<TPagamentoVenda> maquina{pagamento("E", "10.00"), pagamento("I", "5.00")};
    maquina[1].CodigoPix = QStringLiteral("E123");
    TpagCollection solto;
    MapearPagamentos(solto, maquina, 90, C("15"), C("15"), Currency(), false);
    EXPECT_EQ(solto[0].tBand, TpcnBandeiraCartao::bcOutros);
    EXPECT_EQ(solto[0].cAut, "90");
    maquina[0].Nsu = QStringLiteral(" 123456 ");
    maquina[0].CnpjPag = QStringLiteral("11.222.333/0001-81");
    maquina[0].DescricaoForma = QStringLiteral("MASTERCARD DEBITO");
    TpagCollection ce;
    // Same lines with the binding flag on: the trimmed NSU replaces the sale number as
    // authorisation, and the PIX code now goes out.
    MapearPagamentos(ce, maquina, 90, C("15"), C("15"), Currency(), true);
    EXPECT_EQ(ce[0].tpIntegra, TtpIntegra::tiPagNaoIntegrado);
    EXPECT_EQ(ce[0].cAut, "123456");
    EXPECT_EQ(ce[0].CNPJPag, "11222333000181");
    EXPECT_EQ(ce[0].UFPag, "CE");
    EXPECT_EQ(ce[1].cAut, "E123");
    EXPECT_EQ(pcnConversaoNFe::FormaPagamentoToStr(ce[1].tPag), "17");

    // Totals half a cent apart or more: one cash entry of the receipt's total and an alert.
    TpagCollection um;
    // The gap is exactly 0.005, which already counts as a difference. The four lines adding up to
    // 46.00 are then ignored, and the message rounds 10.005 up to 10.01.
    const auto alerta = MapearPagamentos(um, linhas, 90, C("10.00"), C("10.005"), Currency(), false);
    ASSERT_TRUE(alerta.has_value());
    EXPECT_EQ(*alerta, "Total do cupom (10.00) difere do total da venda (10.01): pagamento informado como dinheiro.");
    ASSERT_EQ(um.Count(), 1);
    EXPECT_EQ(um[0].vPag, C("10.00"));
}

TEST(MapeadoresNFCe, IdentificacaoTotaisEInformacoesAdicionais)
{
    TCupom c;
    c.CNF = 12345678;
    c.Total = C("40.90");
    c.TribFed = C("1");
    c.TribImp = C("2");
    TParametros par;
    par.Ambiente = 0;
    par.Serie = 2;
    TEmpresa emp;
    emp.IdUF = 35;
    const QDateTime momento(QDate(2026, 6, 10), QTime(10, 0));
    TIde ide;
    // The OFF mode selects offline issue, which also requires the contingency time and a
    // justification text.
    MapearIdentificacao(ide, c, par, emp, 501, momento, QStringLiteral("OFF"));
    EXPECT_EQ(ide.modelo, 65);
    EXPECT_EQ(ide.serie, 2);
    EXPECT_EQ(ide.tpAmb, TFiscTipoAmbiente::taProducao);
    EXPECT_EQ(ide.tpEmis, TFiscTipoEmissao::teOffLine);
    EXPECT_EQ(ide.dhCont, momento);
    EXPECT_FALSE(ide.xJust.isEmpty());

    TAcumulados acc;
    // The accumulator keeps the third decimal; rounding to 60.51 happens when the totals are
    // mapped.
    acc.qBCMono = C("60.505");
    acc.vIBS = C("0.04");
    TTotal t;
    MapearTotais(t, c, acc, false);
    EXPECT_EQ(t.ICMSTot.vNF, C("40.90"));
    EXPECT_EQ(t.ICMSTot.vTotTrib, C("3"));
    EXPECT_EQ(t.ICMSTot.qBCMono, C("60.51"));
    EXPECT_DOUBLE_EQ(t.IBSCBSTot.gIBS.vIBS, 0); // the reform's totals only with the reform
    MapearTotais(t, c, acc, true);
    EXPECT_DOUBLE_EQ(t.IBSCBSTot.gIBS.vIBS, 0.04);

    TInfAdic inf;
    MapearInformacoesAdicionais(inf, QStringLiteral("obs"), QStringLiteral("Volte sempre"), false, true,
                                QStringLiteral("CONT"), QStringLiteral("CRED"));
    EXPECT_EQ(inf.infCpl, "obs\r\nVolte sempre");
    EXPECT_EQ(inf.infAdFisco, "CRED");
    // The same inf is filled again with both flags reversed: the contingency text now comes first,
    // the closing message is gone, and the CRED left by the previous call must not survive.
    MapearInformacoesAdicionais(inf, QStringLiteral("obs"), QStringLiteral("Volte sempre"), true, false,
                                QStringLiteral("CONT"), QStringLiteral("CRED"));
    EXPECT_EQ(inf.infCpl, "CONT\r\nobs");
    EXPECT_TRUE(inf.infAdFisco.isEmpty());
}
