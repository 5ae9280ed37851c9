/*
 * Works out the taxes of one NF-e item in place: Calcular runs the steps over the item's fields,
 * reading rates and circumstances from the context. The order matters, because IPI may enter the
 * ICMS base and the ST value subtracts the own ICMS left by the earlier steps. Amounts are
 * fixed-point Currency values, and percentages are rounded to cents at each step.
 */
#include "backoffice/nfe/ImpostosItemNFe.h"

namespace ImpostosNFe {

namespace {

// n / d rounded half away from zero (d > 0).
__int128 divideAfastado(__int128 n, __int128 d)
{
    const __int128 q = n / d;
    const __int128 r = n % d;
    const __int128 dobro = (r < 0 ? -r : r) * 2;
    // Division truncates toward zero, so the remainder decides: -5 / 2 gives q = -2 and r = -1,
    // doubled to 2, which reaches d and yields -3.
    if (dobro >= d) return n < 0 ? q - 1 : q + 1;
    return q;
}

bool em(const QString& v, std::initializer_list<const char*> lista)
{
    for (const char* s : lista)
        if (v == QLatin1String(s)) return true;
    return false;
}

Currency cem()
{
    return Currency::fromInt(100);
}

// The base of own ICMS: the item value with its charges, less the discount, plus the IPI of a
// final consumer.
Currency baseIcms(const TImpostosItemNFe& i, const TContextoImpostosNFe& c)
{
    Currency b = i.total + i.seguro + i.frete + i.outros - i.desconto;
    if (c.consumidorFinal) b += i.valorIpi;
    return b;
}

} // namespace

QString LimpaCodigo(const QString& codigo)
{
    QString t = codigo.trimmed();
    t.remove(QLatin1Char('.'));
    return t;
}

// Drops the origin digit: "060" and "0.60" both give "60". A code of two characters or fewer is
// kept whole.
QString FinalCST(const QString& cst)
{
    const QString t = LimpaCodigo(cst);
    return t.size() <= 2 ? t : t.right(2);
}

Currency Percentual(Currency a, Currency b)
{
    // a = A / 10^4, b = B / 10^4: a x b / 100 = A x B / 10^10, in cents A x B / 10^8.
    const __int128 centavos = divideAfastado(static_cast<__int128>(a.raw()) * b.raw(), 100000000);
    // Back from cents to four decimals. 10.05 at 18% is 100500 x 180000 / 10^8 = 180.9, rounded to
    // 181 cents, or 1.81. The product is formed in 128 bits because it can exceed 64.
    return Currency::fromRaw(static_cast<int64_t>(centavos * 100));
}

Currency Centavos(Currency v)
{
    return v.roundTo(2);
}

Currency AliquotaPorCST(const QString& cst, bool mesmoEstado, Currency aliqProduto, Currency aliqInterestadual,
                        Currency atual)
{
    const QString f = FinalCST(cst);
    if (em(f, {"00", "10", "20", "51", "70", "90"})) return mesmoEstado ? aliqProduto : aliqInterestadual;
    if (em(f, {"40", "41", "50"})) return Currency();
    return atual;
}

bool CSTComIcmsProprio(const QString& cst)
{
    return em(FinalCST(cst), {"00", "10", "20", "51", "70", "90"});
}

// With finalidade "3" the ICMS base and value survive a zero rate, as CalculaIcmsProprio also
// leaves them alone in that case.
void ZeraImpostos(TImpostosItemNFe& i, const TContextoImpostosNFe& c)
{
    i.vicmsDeson = Percentual(i.baseDesoneracao, i.aliqDesoneracao);
    if (i.aliqIcms.isZero() && c.finalidade.trimmed() != QLatin1String("3")) {
        i.baseIcms = Currency();
        i.valorIcms = Currency();
    }
    if (i.aliqPis.isZero()) i.basePis = i.valorPis = Currency();
    if (i.aliqCofins.isZero()) i.baseCofins = i.valorCofins = Currency();
    if (i.aliqIpi.isZero()) i.baseIpi = i.valorIpi = Currency();
}

void CalculaIPI(TImpostosItemNFe& i)
{
    if (i.aliqIpi > Currency()) {
        i.baseIpi = i.total;
        i.valorIpi = Percentual(i.total, i.aliqIpi);
    } else {
        i.baseIpi = i.valorIpi = Currency();
    }
}

void CalculaIcmsProprio(TImpostosItemNFe& i, const TContextoImpostosNFe& c)
{
    if (c.finalidade.trimmed() == QLatin1String("3")) return;
    if (!em(FinalCST(i.cst), {"00", "10", "70", "90"})) return;
    i.baseIcms = baseIcms(i, c);
    i.valorIcms = Percentual(i.baseIcms, i.aliqIcms);
}

// CST 90 passes through CalculaIcmsProprio first and is overwritten here with the reduced base.
// With a base of 1000.00, a reduction of 30 and a rate of 18, the base becomes 700.00 and the ICMS
// 126.00.
void CalculaIcmsProprioReducao(TImpostosItemNFe& i, const TContextoImpostosNFe& c)
{
    const bool csosn900 = LimpaCodigo(i.csosn) == QLatin1String("900");
    if (c.finalidade.trimmed() == QLatin1String("3") && csosn900) return;
    if (!em(FinalCST(i.cst), {"20", "90"}) && !csosn900) return;
    i.baseIcms = Percentual(baseIcms(i, c), cem() - c.reducaoBase);
    i.valorIcms = Percentual(i.baseIcms, i.aliqIcms);
}

void CalculaPisCofins(TImpostosItemNFe& i)
{
    if (i.aliqPis > Currency()) {
        i.basePis = i.total;
        i.valorPis = Percentual(i.total, i.aliqPis);
    } else {
        i.basePis = i.valorPis = Currency();
    }
    if (i.aliqCofins > Currency()) {
        i.baseCofins = i.total;
        i.valorCofins = Percentual(i.total, i.aliqCofins);
    } else {
        i.baseCofins = i.valorCofins = Currency();
    }
}

// CSOSN 202 and 900 keep their own ICMS; for 202 CalculaIcmsST then deducts it from the ST value.
void AplicaSimplesNacional(TImpostosItemNFe& i, const TContextoImpostosNFe& c)
{
    if (c.crt != 1 && c.crt != 4) return;
    if (c.finalidade.trimmed() != QLatin1String("0")) return;
    const QString csosn = LimpaCodigo(i.csosn);
    if (csosn == QLatin1String("202") || csosn == QLatin1String("900")) return;
    i.aliqIcms = i.baseIcms = i.valorIcms = Currency();
}

void CalculaIcmsST(TImpostosItemNFe& i, const TContextoImpostosNFe& c)
{
    // Cleared first, so an item whose CST or CSOSN changed keeps no ST from an earlier
    // calculation.
    i.baseIcmsSt = i.valorIcmsSt = i.pstRet = i.vicmsSubstituto = Currency();
    const QString f = FinalCST(i.cst);
    const QString csosn = LimpaCodigo(i.csosn);
    if (em(f, {"10", "30"}) || csosn == QLatin1String("202")) {
        const Currency base = i.valorIpi + i.total + i.seguro + i.frete + i.outros - i.desconto;
        i.baseIcmsSt = Percentual(base, cem() + c.mva);
        // With a base of 100.00, an MVA of 40, a rate of 18 and own ICMS of 18.00, the ST base is
        // 140.00 and the value 25.20 - 18.00 = 7.20.
        i.valorIcmsSt = Percentual(i.baseIcmsSt, c.aliqInterestadual) - i.valorIcms;
    }
    // Here the tax was withheld earlier, so the amounts are copied from the context instead of
    // calculated; without a product found they stay zero.
    if ((f == QLatin1String("60") || csosn == QLatin1String("500")) && c.produtoEncontrado) {
        i.pstRet = c.pstRet;
        i.vicmsSubstituto = c.vicmsSubstituto;
        i.baseIcmsSt = c.vbcstRet;
        i.valorIcmsSt = c.vicmsstRet;
    }
}

void Calcular(TImpostosItemNFe& i, const TContextoImpostosNFe& c)
{
    ZeraImpostos(i, c);
    CalculaIPI(i);
    CalculaIcmsProprio(i, c);
    CalculaIcmsProprioReducao(i, c);
    CalculaPisCofins(i);
    AplicaSimplesNacional(i, c);
    CalculaIcmsST(i, c);
}

} // namespace ImpostosNFe
