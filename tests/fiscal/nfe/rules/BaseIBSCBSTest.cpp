/*
 * Checks the arithmetic of the IBS/CBS base and of the item total. The base is tested twice, first
 * as a sum of loose amounts and then from a product and its taxes, with shared figures tying the
 * two together. Both results are rounded to two places and never fall below zero.
 */
#include "fiscal/nfe/rules/BaseIBSCBS.h"

#include "fiscal/nfe/model/FiscNFeClasses.h"

#include <gtest/gtest.h>

using namespace uBaseIBSCBS;

namespace {
// The parse result is dereferenced directly, so the text must be a valid amount.
Currency M(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}
} // namespace

// The closing check uses fifteen different amounts: 123 of additions less 82 of deductions gives
// 41.
TEST(NFCeBaseIBSCBS, SomaArredondaENuncaNegativa)
{
    const Currency z;
    struct Caso
    {
        const char* vProd;
        const char* vDesc;
        const char* vICMS;
        const char* vPIS;
        const char* vCOFINS;
        const char* base;
    };
    // The exact half, 10.005, goes up to 10.01, where rounding to even would give 10.00. In the
    // last row 10 less 12 is cut to zero.
    const Caso casos[] = {
        {"100.00", "10.00", "18.00", "0.65", "3.00", "68.35"},
        {"10.0049", "0", "0", "0", "0", "10.00"},
        {"10.0051", "0", "0", "0", "0", "10.01"},
        {"10.005", "0", "0", "0", "0", "10.01"},
        {"10.00", "12.00", "0", "0", "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vProd);
        EXPECT_EQ(
            SomarBaseIBSCBS(M(c.vProd), z, z, z, M(c.vDesc), M(c.vICMS), M(c.vPIS), M(c.vCOFINS), z, z, z, z, z, z, z),
            M(c.base));
    }
    // Every value in its place: additions and deductions.
    EXPECT_EQ(SomarBaseIBSCBS(M("100"), M("1"), M("2"), M("3"), M("4"), M("5"), M("6"), M("7"), M("8"), M("9"), M("10"),
                              M("11"), M("12"), M("13"), M("14")),
              M("100") + M("1") + M("2") + M("3") + M("8") + M("9") - M("4") - M("5") - M("6") - M("7") - M("10") -
                  M("11") - M("12") - M("13") - M("14"));
}

TEST(NFCeBaseIBSCBS, DoItemDoModelo)
{
    TProd p;
    TImposto i;
    p.vProd = M("100.00");
    p.vDesc = M("10.00");
    i.ICMS.vICMS = M("18.00");
    i.PIS.vPIS = M("0.65");
    i.COFINS.vCOFINS = M("3.00");
    EXPECT_EQ(CalcularBaseIBSCBS(p, i), M("68.35"));
    // The selective tax counts as money of four places: 1.23456 -> 1.2346.
    i.ISel.vIS = 1.23456;
    EXPECT_EQ(CalcularBaseIBSCBS(p, i), M("69.58")); // 69.5846
    i.ISel.vIS = 0;
    i.ICMS.vFCP = M("2");
    i.ICMS.vICMSMono = M("1");
    i.ICMSUFDest.vICMSUFDest = M("0.35");
    i.ICMSUFDest.vFCPUFDest = M("1");
    i.ISSQN.vISSQN = M("4");
    i.II.vII = M("0.5");
    p.vFrete = M("1");
    p.vSeg = M("1");
    p.vOutro = M("1");
    // Additions make 103.50, with vII among them, and deductions 40.00, including vFCP, vICMSMono,
    // both ICMSUFDest amounts and vISSQN.
    EXPECT_EQ(CalcularBaseIBSCBS(p, i), M("63.50"));
}

TEST(NFCeBaseIBSCBS, ValorDoItem)
{
    TProd p;
    TImposto i;
    p.vProd = M("100.00");
    p.vDesc = M("10.00");
    p.vFrete = M("1");
    p.vSeg = M("2");
    p.vOutro = M("3");
    i.II.vII = M("4");
    i.IPI.vIPI = M("5");
    i.ICMS.vICMSST = M("6");
    i.ICMS.vFCPST = M("7");
    i.ICMS.vICMSMonoReten = M("8");
    i.ICMS.vICMS = M("18"); // not part of the total
    // 100 less 10, plus 1 to 8, which sum to 36.
    EXPECT_EQ(CalcularValorItem(p, i), M("126.00"));

    // The relieved ICMS is deducted only under tieSim: 126 less 5 gives 121.
    i.ICMS.vICMSDeson = M("5.00");
    i.ICMS.indDeduzDeson = TIndicadorEx::tieNao;
    EXPECT_EQ(CalcularValorItem(p, i), M("126.00"));
    i.ICMS.indDeduzDeson = TIndicadorEx::tieNenhum;
    EXPECT_EQ(CalcularValorItem(p, i), M("126.00"));
    i.ICMS.indDeduzDeson = TIndicadorEx::tieSim;
    EXPECT_EQ(CalcularValorItem(p, i), M("121.00"));

    TProd q;
    TImposto j;
    q.vProd = M("10.00");
    q.vDesc = M("12.00");
    EXPECT_EQ(CalcularValorItem(q, j), Currency());
    EXPECT_EQ(CalcularBaseIBSCBS(q, j), Currency());
    q.vDesc = Currency();
    q.vProd = M("10.0049");
    EXPECT_EQ(CalcularValorItem(q, j), M("10.00"));
}
