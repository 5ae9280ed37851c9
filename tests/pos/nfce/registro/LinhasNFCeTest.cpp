// The receipt record's arithmetic, group by group, without a database.
#include "pos/nfce/registro/LinhasNFCe.h"

#include "pos/sale/Venda.h"

#include <gtest/gtest.h>

using namespace uLinhasNFCe;

namespace {

// The text must be a number that Currency accepts, since the parse result is used unchecked.
// Amounts are written as text to stay exact decimals.
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

} // namespace

// Runs the ICMS rule over a table. The base is cut by the reduction and rounded first, then the
// rate is applied to it: 33.33 less 33.33 % is 22.2211, so 22.22, and 12 % of that is 2.6664, so
// 2.67.
TEST(LinhasNFCe, ICMSPorAliquotaEReducao)
{
    struct Caso
    {
        const char *base, *aliq, *reducao;
        bool simples;
        const char *baseIcms, *valor;
        bool temReducao;
    };
    const Caso casos[] = {
        {"100.00", "18", "0", false, "100.00", "18.00", true},
        {"100.00", "18", "10", false, "90.00", "16.20", true},
        {"100.00", "0", "10", false, "90.00", "0.00", true}, // a reduced base even without a rate
        {"100.00", "0", "0", false, "0.00", "0.00", true},   // no rate, no reduction: no base
        {"0.25", "18", "0", false, "0.25", "0.05", true},    // 0.045 to the cent, half away from zero
        {"33.33", "12", "33.33", false, "22.22", "2.67", true},
        {"100.00", "18", "10", true, "0.00", "0.00", false}, // simple regime: zeros, no reduction
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.base) + " " + c.aliq + " " + c.reducao);
        const TICMSLinha r = ICMSLinha(C(c.base), C(c.aliq), C(c.reducao), c.simples);
        EXPECT_EQ(r.base, C(c.baseIcms));
        EXPECT_EQ(r.valor, C(c.valor));
        // In the normal regime a reduction is present even when it is 0; only the simple regime
        // leaves it empty.
        EXPECT_EQ(r.reducao.has_value(), c.temReducao);
        EXPECT_EQ(r.aliquota, c.simples ? Currency() : C(c.aliq));
    }
}

// Checks three separate rules with numbers that need rounding. For PIS and COFINS the net value is
// 100 - 18 = 82.00; 1.65 % of it is 1.353, stored as 1.35, and 7.6 % is 6.232, stored as 6.23.
TEST(LinhasNFCe, PisCofinsTributosAproximadosEIBSCBS)
{
    // PIS and COFINS on the value net of the ICMS rate; no rate, no base.
    TPisCofinsLinha pc = PisCofinsLinha(C("100.00"), C("18"), C("1.65"), C("7.6"));
    EXPECT_EQ(pc.basePis, C("82.00"));
    EXPECT_EQ(pc.valorPis, C("1.35"));
    EXPECT_EQ(pc.valorCofins, C("6.23"));
    // Each tax decides on its own base: PIS at rate 0 gets none, while COFINS at 3 % keeps the
    // full 10.00.
    pc = PisCofinsLinha(C("10.00"), C("0"), C("0"), C("3"));
    EXPECT_EQ(pc.basePis, Currency());
    EXPECT_EQ(pc.valorPis, Currency());
    EXPECT_EQ(pc.baseCofins, C("10.00"));
    EXPECT_EQ(pc.valorCofins, C("0.30"));

    // The federal part by origin: the first digit of the product's CST.
    const TAliquotasIBPT a{C("2"), C("18"), C("13.45"), C("15.20")};
    for (const char* cst : {"000", "300", "500", "800"}) {
        const TTributosLinha t = TributosLinha(C("100.00"), a, QString::fromLatin1(cst));
        EXPECT_EQ(t.federal, C("13.45")) << cst;
        EXPECT_EQ(t.importados, Currency()) << cst;
    }
    // " 600" has a leading blank, which must not be taken for the origin digit.
    for (const char* cst : {"100", "200", " 600", "700"}) {
        const TTributosLinha t = TributosLinha(C("100.00"), a, QString::fromLatin1(cst));
        EXPECT_EQ(t.federal, Currency()) << cst;
        EXPECT_EQ(t.importados, C("15.20")) << cst;
    }
    // An empty CST has no origin digit, yet the municipal part is still worked out: 2 % of 100.00.
    EXPECT_EQ(TributosLinha(C("100.00"), a, QString()).municipal, C("2.00"));

    // IBS/CBS: value + surcharge - discount - ICMS - PIS - COFINS.
    TLinhaBase l;
    l.valor = C("100.00");
    l.desconto = C("10.00");
    l.acrescimo = C("5.00");
    // 100 + 5 - 10 - 17.10 - 1.28 - 5.93 = 70.69. IBS at 0.1 % is 0.07069, so 0.07, and CBS at 0.9
    // % is 0.63621, so 0.64.
    const TIBSCBSLinha i = IBSCBSLinha(l, C("17.10"), C("1.28"), C("5.93"), C("0.1"), C("0.9"));
    EXPECT_EQ(i.base, C("70.69"));
    EXPECT_EQ(i.valorIbs, C("0.07"));
    EXPECT_EQ(i.valorCbs, C("0.64"));
}

TEST(LinhasNFCe, LinhaFiscalComProdutoSubstitutoETaxaDeServico)
{
    TLinhaBase l;
    l.produto = 1;
    l.similar = 3;
    l.qtd = C("4");
    l.preco = C("15.00");
    l.valor = C("60.00");
    l.desconto = C("2.00");
    l.acrescimo = C("6.00");
    TRegrasLinhas r;
    // With the default rules the line keeps its own product and its surcharge: 60 - 2 + 6 = 64.00.
    TLinhaFiscal f = LinhaFiscal(l, r);
    EXPECT_EQ(f.produtoFiscal, 1);
    EXPECT_EQ(f.base, C("64.00"));
    EXPECT_EQ(f.linha.qtd, C("4"));

    // Both rules at once: fiscalApart swaps in the product in similar, linhaTaxa takes the
    // surcharge out, leaving 60 - 2 = 58.00.
    r.fiscalApart = true;
    r.linhaTaxa = true;
    f = LinhaFiscal(l, r);
    EXPECT_EQ(f.produtoFiscal, 3);
    EXPECT_EQ(f.base, C("58.00")); // the surcharge goes to the fee's own line
    EXPECT_EQ(f.linha.acrescimo, Currency());
    EXPECT_EQ(f.linha.qtd, C("1")); // the stand-in: one unit at the line's value
    EXPECT_EQ(f.linha.preco, C("60.00"));

    l.similar = 0;
    EXPECT_EQ(LinhaFiscal(l, r).produtoFiscal, 1);

    // The fee is rounded before it is taxed: 10.005 becomes 10.01, and 0.65 % of that is 0.065065,
    // so 0.07. COFINS at rate 0 gets no base.
    const TLinhaTaxa t = LinhaTaxa(C("10.005"), C("0.65"), C("0"));
    EXPECT_EQ(t.valor, C("10.01"));
    EXPECT_EQ(t.basePis, C("10.01"));
    EXPECT_EQ(t.valorPis, C("0.07"));
    EXPECT_EQ(t.baseCofins, Currency());
}

TEST(LinhasNFCe, CabecalhoETotaisDoRecibo)
{
    TCabecalhoVenda v;
    v.Cliente = 7;
    v.Vendedor = 0;
    v.CpfNota = QStringLiteral(" 529.982.247-25 ");
    v.Observacoes = QStringLiteral("");
    v.Subtotal = C("100.00");
    v.Desconto = C("6.08");
    v.Acrescimo = C("1.75");
    v.Troco = C("0.10");
    // The total is 100.00 - 6.08 + 1.75 = 95.67. The flag only moves the surcharge out of outros;
    // the total below must stay the same with it on.
    TCabecalhoRecibo c = CabecalhoRecibo(v, false);
    EXPECT_EQ(c.cliente, QVariant(7));
    EXPECT_TRUE(c.vendedor.isNull()); // no key: null, never 0
    EXPECT_EQ(c.cpfNota.toString(), " 529.982.247-25 ");
    EXPECT_FALSE(c.observacoes.isNull()); // empty stays empty
    EXPECT_TRUE(c.tipoDesconto.isNull()); // null stays null
    EXPECT_EQ(Currency::fromVariant(c.outros), C("1.75"));
    EXPECT_EQ(Currency::fromVariant(c.total), C("95.67"));
    c = CabecalhoRecibo(v, true);
    EXPECT_EQ(Currency::fromVariant(c.outros), Currency());
    EXPECT_EQ(Currency::fromVariant(c.total), C("95.67"));

    TSomasLinhas s;
    s.valorItem = C("100.004");
    s.baseIcms = C("90.005");
    s.valorIcms = C("16.2");
    s.desconto = C("1.001");
    s.outros = C("0.5");
    // Subtotal and bases are rounded to the cent, but the total comes from the raw sums: 100.004 -
    // 1.001 + 0.5 = 99.503. The flag on the second call zeroes the ICMS sums.
    TTotaisRecibo t = TotaisRecibo(s, false);
    EXPECT_EQ(t.subtotal, C("100.00"));
    EXPECT_EQ(t.baseIcms, C("90.01"));
    EXPECT_EQ(t.total, C("99.503")); // not rounded: the exact sums
    t = TotaisRecibo(s, true);
    EXPECT_EQ(t.baseIcms, Currency());
    EXPECT_EQ(t.valorIcms, Currency());

    // Arguments are the day, the environment and the company's switch. A null switch counts as on,
    // environment 1 ignores the start date, and a false switch wins over both.
    EXPECT_FALSE(ReformaNasLinhas(QDate(2026, 3, 31), 0, QVariant()));
    EXPECT_TRUE(ReformaNasLinhas(QDate(2026, 4, 1), 0, QVariant()));
    EXPECT_TRUE(ReformaNasLinhas(QDate(2025, 1, 1), 1, QVariant(true)));
    EXPECT_FALSE(ReformaNasLinhas(QDate(2027, 1, 1), 1, QVariant(false)));
}
