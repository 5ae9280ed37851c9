// Tax-reform groups of the NF-e writer: government purchase and advance payment in ide, the
// selective tax (IS) and IBS/CBS of an item with their sub-groups, the referenced document of
// an item, and the IS and IBS/CBS totals. Element names are the national schema's
// (DFeTiposBasicos_v1.00.xsd); values are the model's doubles, formatted by AddNode with the
// schema's places.
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

using namespace FiscNFeEscrita;
using namespace pcnConversaoNFe;
namespace C = FiscDFe::Conversao;

namespace {

// Turns a date into the year-month form that competApur takes: 15 March 2026 gives 2026-03, which
// is the seven characters both callers declare as minimum and maximum length. An invalid date
// gives an empty string, so the decision about an absent period is left to NFE_ADD, where the
// element is declared required.
QString competencia(const QDateTime& d)
{
    // In Qt's format strings MM is the month and mm the minutes, so the case of the letters
    // matters here.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM")) : QString();
}

} // namespace

// Rate (four places, up to 7 digits) and value (two places, up to 15 digits) of the reform
// groups, always written.
#define RTC_TAXA(pai, id, tag, valor, descricao) NFE_ADD(pai, T::tcDe4, id, tag, 1, 7, 1, valor, descricao)
// Both macros fix the minimum length at 1 and the occurrence at 1, so a zero amount comes out as
// 0.00 and a zero rate as 0.0000 instead of being dropped. A field that may be absent has to go
// through NFE_ADD with occurrence 0, as pISEspec and qTrib do below.
#define RTC_VALOR(pai, id, tag, valor, descricao) NFE_ADD(pai, T::tcDe2, id, tag, 1, 15, 1, valor, descricao)

// Single test for a government purchase, true only when both the kind of entity and the kind of
// operation are set. The ide group, the gRed groups and gTribCompraGov of the items all ask this
// method, which keeps header and items in agreement; changing the condition moves all of them
// together.
bool TNFeXmlWriter::CompraGovernamental() const
{
    const TgCompraGov& g = FNFe.Ide.gCompraGov;
    return g.tpEnteGov != TtpEnteGov::tcgNenhum && g.tpOperGov != TtpOperGov::togNenhum;
}

TNFeXmlWriter::No TNFeXmlWriter::Gerar_Ide_CompraGov()
{
    // A null result means the group does not exist in this document. One of the two codes alone is
    // not enough: with the entity set and the operation left at none, nothing is written.
    if (!CompraGovernamental()) return nullptr;
    const TgCompraGov& g = FNFe.Ide.gCompraGov;
    No no = CreateElement(QStringLiteral("gCompraGov"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "BB02", "tpEnteGov", 1, 1, 1, C::tpEnteGovToStr(g.tpEnteGov), "Tipo de Ente governamental");
    RTC_TAXA(p, "BB03", "pRedutor", g.pRedutor, "Percentual de redução de aliquota em compra governamental");
    NFE_ADD(p, T::tcStr, "BB04", "tpOperGov", 1, 1, 1, C::tpOperGovToStr(g.tpOperGov),
            "Tipo de Operação com o ente governamental");
    // The schema's group ends with tpOperGov: the keys of earlier documents (refDFeAnt) have
    // no element in it and are kept in the model only.
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::Gerar_gPagAntecipado()
{
    const TDFErefCollection& refs = FNFe.Ide.gPagAntecipado.refNFe;
    // Without this return an empty gPagAntecipado element would be built, since its only content
    // is the list of keys.
    if (refs.isEmpty()) return nullptr;
    No no = CreateElement(QStringLiteral("gPagAntecipado"));
    // One refNFe per entry, in the order of the model. Each is declared required with exactly 44
    // characters, so a blank entry is not filtered out here but handed to NFE_ADD like the others.
    for (const TDFErefCollectionItem& r : refs)
        NFE_ADD(no.get(), T::tcStr, "BC02", "refNFe", 44, 44, 1, r.refDFEChave,
                "Chave de acesso das NF-e referenciadas");
    return no;
}

// Builds the IS group without any guard of its own: it returns a node even for an all-zero TgIS.
// Whether the item carries the selective tax must therefore be decided before the call.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_ISel(const TgIS& is)
{
    No no = CreateElement(QStringLiteral("IS"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "UB03", "CSTIS", 3, 3, 1, is.CSTIS, "Código da situação tributária ");
    NFE_ADD(p, T::tcStr, "UB04", "cClassTribIS", 6, 6, 1, is.cClassTribIS,
            "Código de Classificação Tributária do IBS e CBS");
    RTC_VALOR(p, "UB06", "vBCIS", is.vBCIS, "Valor da Base de Cálculo do Imposto Seletivo");
    // The percentage rate is required and appears even when zero, while the rate per unit that
    // follows has occurrence 0 and appears only when it has a value.
    NFE_ADD(p, T::tcDe2, "UB07", "pIS", 1, 5, 1, is.pIS, "Alíquota do Imposto Seletivo");
    // The model's specific rate per unit (adRemIS) is the schema's pISEspec.
    NFE_ADD(p, T::tcDe2, "UB08", "pISEspec", 1, 5, 0, is.adRemIS,
            "Alíquota específica por unidade de medida apropriada");
    // Unit and quantity are opened together by either of them. Inside, the unit is required and
    // the quantity optional: a quantity of 10 with a blank unit still asks for uTrib, while a unit
    // with quantity 0 writes uTrib alone.
    if (!is.uTrib.isEmpty() || is.qTrib > 0) {
        NFE_ADD(p, T::tcStr, "UB09", "uTrib", 1, 6, 1, is.uTrib, "Unidade Tributável");
        NFE_ADD(p, T::tcDe4, "UB10", "qTrib", 1, 15, 0, is.qTrib, "Quantidade Tributável");
    }
    RTC_VALOR(p, "UB11", "vIS", is.vIS, "Valor do Imposto Seletivo");
    return no;
}

// Builds the IBS/CBS group of one item. CST and classification code come first, then at most one
// tax group chosen by the CST, then the credit reversal and at most one presumed-credit group.
// Besides returning the node it sets a member flag that the totals depend on.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS(const TIBSCBS& t)
{
    // Both codes are needed: an item with a CST but no classification code gets no group, and it
    // does not set the flag below either.
    if (t.CST == TCSTIBSCBS::cstNenhum || t.cClassTrib.isEmpty()) return nullptr;
    // Remembers that at least one item has IBS/CBS. Gerar_IBSCBSTot returns null unless this is
    // set, so the items must be generated before the totals.
    FpGerarGrupoIBSCBSTot = true;
    // Model 55 is the NF-e; the consumer document, NFC-e, is model 65. Several groups below are
    // written for model 55 only.
    const bool nfe = FNFe.Ide.modelo == 55;
    No no = CreateElement(QStringLiteral("IBSCBS"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "UB12", "CST", 3, 3, 1, C::CSTIBSCBSToStr(t.CST), "Código da situação tributária ");
    NFE_ADD(p, T::tcStr, "UB13", "cClassTrib", 6, 6, 1, t.cClassTrib,
            "Código de Classificação Tributária do IBS e CBS");
    // Only an explicit yes is written, as the literal 1. Any other value of the indicator leaves
    // the element out, so there is no code for "not a donation".
    if (t.indDoacao == TIndicadorEx::tieSim)
        NFE_ADD(p, T::tcStr, "#3", "indDoacao", 1, 1, 0, QStringLiteral("1"), "Informar quando doação");

    using S = TCSTIBSCBS;
    // The CST alone picks the group; figures filled in a group that does not belong to the CST are
    // ignored. With cst620, for example, only gIBSCBSMono is written even if gIBSCBS holds values.
    switch (t.CST) {
    case S::cst000:
    case S::cst200:
    case S::cst220:
    case S::cst510:
        anexar(p, Gerar_IBSCBS_gIBSCBS(t.gIBSCBS));
        break;
    // For these codes the ordinary group depends on the model too: in a model 65 document the item
    // keeps just its CST and cClassTrib at this point.
    case S::cst515:
    case S::cst550:
    case S::cst830:
        if (nfe) anexar(p, Gerar_IBSCBS_gIBSCBS(t.gIBSCBS));
        break;
    case S::cst620:
        anexar(p, Gerar_IBSCBS_gIBSCBSMono(t.gIBSCBSMono));
        break;
    case S::cst800:
        if (nfe) anexar(p, Gerar_IBSCBS_gTransfCred(t.gTransfCred));
        break;
    case S::cst811:
        if (nfe) anexar(p, Gerar_IBSCBS_gAjusteCompet(t.gAjusteCompet));
        break;
    // The remaining codes have no tax group, so the item is described by CST and classification
    // code. A newly added CST also lands here until it gets a case of its own.
    default:
        break;
    }

    // A reversal is written when either amount is positive. On a model 55 debit note for stock
    // loss the group is forced even when both are zero, and then carries 0.00 twice.
    if (t.rUzavonoCred.vIBSEstCred > 0 || t.rUzavonoCred.vCBSEstCred > 0 ||
        (nfe && FNFe.Ide.tpNFDebito == TtpNFDebito::tdPerdaEmEstoque))
        anexar(p, Gerar_IBSCBS_gEstornoCred(t.rUzavonoCred));

    // The two presumed-credit groups exclude each other. If the operation credit has a code, the
    // free-trade-zone credit is skipped even when its type is filled.
    if (t.gCredPresOper.cCredPres != TcCredPres::cpNenhum)
        anexar(p, Gerar_IBSCBS_gCredPresOper(t.gCredPresOper));
    else if (t.gCredPresIBSZFM.tpCredPresIBSZFM != TTpCredPresIBSZFM::tcpNenhum)
        anexar(p, Gerar_IBSCBS_gCredPresIBSZFM(t.gCredPresIBSZFM));
    return no;
}

// Ordinary IBS/CBS of an item: base, state share, municipal share, IBS total, CBS, then the two
// optional groups. The schema fixes the order of the elements, so the sequence of calls is the
// sequence in the XML. vIBS is taken from the model and is not added up from the two shares here.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS(const TgIBSCBS& g)
{
    No no = CreateElement(QStringLiteral("gIBSCBS"));
    TFiscXmlNode* p = no.get();
    RTC_VALOR(p, "UB16", "vBC", g.vBC, "Valor da BC do ICMS");
    anexar(p, Gerar_IBSCBS_gIBSCBS_gIBSUF(g.gIBSUF));
    anexar(p, Gerar_IBSCBS_gIBSCBS_gIBSMun(g.gIBSMun));
    RTC_VALOR(p, "UB35", "vIBS", g.vIBS, "Valor da IBS");
    anexar(p, Gerar_IBSCBS_gIBSCBS_gCBS(g.gCBS));
    // The regular-taxation group hangs on its own CST only; rates and values filled without CSTReg
    // are not written.
    if (g.gTribRegular.CSTReg != TCSTIBSCBS::cstNenhum) anexar(p, Gerar_IBSCBS_gIBSCBS_gTribRegular(g.gTribRegular));
    // Follows the header, not the item: in a government purchase every gIBSCBS gets this group,
    // with zeros if the item holds no figures for it.
    if (CompraGovernamental()) anexar(p, Gerar_IBSCBS_gIBSCBS_gTribCompraGov(g.gTribCompraGov));
    return no;
}

// Deferral, returned tax and rate reduction, in this order, inside gIBSUF, gIBSMun and gCBS.
void TNFeXmlWriter::Gerar_IBSCBS_DifDevRed(TFiscXmlNode* p, const TgDif& dif, const TgDevTrib& dev, const TgRed& red)
{
    // The percentage opens the deferral and the value opens the returned tax. A deferral with pDif
    // 0 and vDif 10.00 is therefore left out, while a returned tax of 10.00 is written whatever
    // its rate.
    if (dif.pDif > 0) anexar(p, Gerar_IBSCBS_gIBSCBS_gDif(dif));
    if (dev.vDevTrib > 0) anexar(p, Gerar_IBSCBS_gIBSCBS_gDevTrib(dev));
    // In a government purchase the reduction is written even when both rates are zero, as 0.0000
    // each. Otherwise one positive rate is enough, and the other then goes out as it is.
    if (red.pRedAliq > 0 || red.pAliqEfet > 0 || CompraGovernamental()) anexar(p, Gerar_IBSCBS_gIBSCBS_gRed(red));
}

// State share of the IBS: rate first, adjustments in the middle, final value last. The value comes
// from the model after whatever the adjustments mean for it; nothing is recalculated here.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS_gIBSUF(const TgIBSUF& g)
{
    No no = CreateElement(QStringLiteral("gIBSUF"));
    TFiscXmlNode* p = no.get();
    RTC_TAXA(p, "UB18", "pIBSUF", g.pIBSUF, "Alíquota do IBS de competência das UF");
    Gerar_IBSCBS_DifDevRed(p, g.gDif, g.gDevTrib, g.gRed);
    RTC_VALOR(p, "UB35", "vIBSUF", g.vIBSUF, "Valor do IBS de competência da UF");
    return no;
}

// Municipal share, with the same layout as gIBSUF. A change to the shared adjustments in
// Gerar_IBSCBS_DifDevRed reaches both shares and the CBS at once.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS_gIBSMun(const TgIBSMun& g)
{
    No no = CreateElement(QStringLiteral("gIBSMun"));
    TFiscXmlNode* p = no.get();
    RTC_TAXA(p, "UB18", "pIBSMun", g.pIBSMun, "Alíquota do IBS de competência do Município");
    Gerar_IBSCBS_DifDevRed(p, g.gDif, g.gDevTrib, g.gRed);
    RTC_VALOR(p, "UB35", "vIBSMun", g.vIBSMun, "Valor do IBS de competência do Município");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS_gCBS(const TgCBS& g)
{
    No no = CreateElement(QStringLiteral("gCBS"));
    TFiscXmlNode* p = no.get();
    RTC_TAXA(p, "UB61", "pCBS", g.pCBS, "Alíquota da CBS");
    Gerar_IBSCBS_DifDevRed(p, g.gDif, g.gDevTrib, g.gRed);
    // The zero-rate group of the free-trade areas (gALCZFMCBS) has no place in the schema's
    // gCBS: it stays in the model and is not written.
    RTC_VALOR(p, "UB83", "vCBS", g.vCBS, "Valor da CBS");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS_gDif(const TgDif& g)
{
    No no = CreateElement(QStringLiteral("gDif"));
    RTC_TAXA(no.get(), "UB22", "pDif", g.pDif, "Percentual do diferimento");
    RTC_VALOR(no.get(), "UB23", "vDif", g.vDif, "Valor do Diferimento");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS_gDevTrib(const TgDevTrib& g)
{
    // The schema's gDevTrib holds the returned value only; the rate stays in the model.
    No no = CreateElement(QStringLiteral("gDevTrib"));
    RTC_VALOR(no.get(), "#2", "vDevTrib", g.vDevTrib, "Valor do tributo devolvido");
    return no;
}

// pAliqEfet is written as the model holds it and is not derived from pRedAliq, so the two can only
// agree if the calculation that filled the model made them agree.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS_gRed(const TgRed& g)
{
    No no = CreateElement(QStringLiteral("gRed"));
    RTC_TAXA(no.get(), "UB27", "pRedAliq", g.pRedAliq, "Percentual da redução de alíquota");
    RTC_TAXA(no.get(), "UB28", "pAliqEfet", g.pAliqEfet,
             "Aliquota Efetiva do IBS de competência das UF que será aplicada a Base de Cálculo");
    return no;
}

// Tax as it would be under regular taxation, as a rate and value pair for state, municipality and
// CBS. The caller has already checked that CSTReg is set; the classification code is not checked
// there, but it is declared required with six characters.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS_gTribRegular(const TgTribRegular& g)
{
    No no = CreateElement(QStringLiteral("gTribRegular"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "#56", "CSTReg", 3, 3, 1, C::CSTIBSCBSToStr(g.CSTReg), "Código da situação tributária ");
    NFE_ADD(p, T::tcStr, "#57", "cClassTribReg", 6, 6, 1, g.cClassTribReg,
            "Código de Classificação Tributária do IBS e CBS");
    RTC_TAXA(p, "#58", "pAliqEfetRegIBSUF", g.pAliqEfetRegIBSUF, "Valor da alíquota");
    RTC_VALOR(p, "#59", "vTribRegIBSUF", g.vTribRegIBSUF, "Valor do Tributo");
    RTC_TAXA(p, "#60", "pAliqEfetRegIBSMun", g.pAliqEfetRegIBSMun, "Valor da alíquota");
    RTC_VALOR(p, "#61", "vTribRegIBSMun", g.vTribRegIBSMun, "Valor do Tributo");
    RTC_TAXA(p, "#62", "pAliqEfetRegCBS", g.pAliqEfetRegCBS, "Valor da alíquota");
    RTC_VALOR(p, "#63", "vTribRegCBS", g.vTribRegCBS, "Valor do Tributo");
    return no;
}

// Rate and value pairs in the order state, municipality, CBS. It is reached only when
// CompraGovernamental() is true, and all six elements are then written, zeros included.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBS_gTribCompraGov(const TgTribCompraGov& g)
{
    No no = CreateElement(QStringLiteral("gTribCompraGov"));
    TFiscXmlNode* p = no.get();
    RTC_TAXA(p, "#1", "pAliqIBSUF", g.pAliqIBSUF, "Aliquota do IBS UF");
    RTC_VALOR(p, "#1", "vTribIBSUF", g.vTribIBSUF, "Valor da Tributação do IBS UF");
    RTC_TAXA(p, "#1", "pAliqIBSMun", g.pAliqIBSMun, "Aliquota do IBS Municipal");
    RTC_VALOR(p, "#1", "vTribIBSMun", g.vTribIBSMun, "Valor da Tributação do IBS Municipal");
    RTC_TAXA(p, "#1", "pAliqCBS", g.pAliqCBS, "Aliquota do CBS");
    RTC_VALOR(p, "#1", "vTribCBS", g.vTribCBS, "Valor da Tributação do CBS");
    return no;
}

// Single-phase tax of an item under cst620. Up to four sub-groups are written, each opened by a
// positive rate or value of its own, followed by the two item totals.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBSMono(const TgIBSCBSMono& g)
{
    No no = CreateElement(QStringLiteral("gIBSCBSMono"));
    TFiscXmlNode* p = no.get();
    const TgMonoPadrao& pa = g.gMonoPadrao;
    // The quantity does not take part in this test: a quantity of 100 with zero rates and values
    // writes no gMonoPadrao. The same holds for the withheld and previously withheld groups below.
    if (pa.adRemIBS > 0 || pa.adRemCBS > 0 || pa.vIBSMono > 0 || pa.vCBSMono > 0) anexar(p, Gerar_gMonoPadrao(pa));
    const TgMonoReten& re = g.gMonoReten;
    if (re.adRemIBSReten > 0 || re.vIBSMonoReten > 0 || re.adRemCBSReten > 0 || re.vCBSMonoReten > 0)
        anexar(p, Gerar_gMonoReten(re));
    const TgMonoRet& rt = g.gMonoRet;
    if (rt.adRemIBSRet > 0 || rt.vIBSMonoRet > 0 || rt.adRemCBSRet > 0 || rt.vCBSMonoRet > 0)
        anexar(p, Gerar_gMonoRet(rt));
    const TgMonoDif& di = g.gMonoDif;
    if (di.pDifIBS > 0 || di.vIBSMonoDif > 0 || di.pDifCBS > 0 || di.vCBSMonoDif > 0) anexar(p, Gerar_gMonoDif(di));
    // The two totals stand outside the conditions, so gIBSCBSMono is never empty: with none of the
    // four sub-groups it still holds 0.00 for IBS and for CBS.
    RTC_VALOR(p, "UB104", "vTotIBSMonoItem", g.vTotIBSMonoItem, "Total de IBS Monofásico.");
    RTC_VALOR(p, "UB105", "vTotCBSMonoItem", g.vTotCBSMonoItem, "Total da CBS Monofásica");
    return no;
}

// The taxed quantities of the monophasic groups are required by the schema: written also
// when zero (0.0000).
TNFeXmlWriter::No TNFeXmlWriter::Gerar_gMonoPadrao(const TgMonoPadrao& g)
{
    No no = CreateElement(QStringLiteral("gMonoPadrao"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe4, "UB85", "qBCMono", 1, 15, 1, g.qBCMono, "Quantidade tributada");
    RTC_TAXA(p, "UB86", "adRemIBS", g.adRemIBS, "Alíquota ad rem do IBS");
    RTC_TAXA(p, "UB87", "adRemCBS", g.adRemCBS, "Alíqutoa ad rem da CBS");
    RTC_VALOR(p, "UB88", "vIBSMono", g.vIBSMono, "Valor do IBS monofásico");
    RTC_VALOR(p, "UB89", "vCBSMono", g.vCBSMono, "Valor da CBS monofásica");
    return no;
}

// Here each tax is written as rate then value, IBS before CBS, whereas gMonoPadrao writes both
// rates first and then both values. The difference belongs to the element order and should survive
// any attempt to share code between the groups.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_gMonoReten(const TgMonoReten& g)
{
    No no = CreateElement(QStringLiteral("gMonoReten"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe4, "UB91", "qBCMonoReten", 1, 15, 1, g.qBCMonoReten, "Quantidade tributada sujeita a retenção");
    RTC_TAXA(p, "UB92", "adRemIBSReten", g.adRemIBSReten, "Alíquota ad rem do imposto sujeito a retenção");
    RTC_VALOR(p, "UB93", "vIBSMonoReten", g.vIBSMonoReten, "Valor do IBS monofásico sujeito a retenção");
    RTC_TAXA(p, "UB92", "adRemCBSReten", g.adRemCBSReten, "Alíquota ad rem do imposto sujeito a retenção");
    RTC_VALOR(p, "UB93", "vCBSMonoReten", g.vCBSMonoReten, "Valor total da CBS monofásica sujeita a retenção");
    return no;
}

// Uses the rate-then-value order of gMonoReten, with element names ending in Ret. The names differ
// by so few letters that a copied line can easily end up in the wrong group.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_gMonoRet(const TgMonoRet& g)
{
    No no = CreateElement(QStringLiteral("gMonoRet"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe4, "UB91", "qBCMonoRet", 1, 15, 1, g.qBCMonoRet, "Quantidade tributada retida anteriormente");
    RTC_TAXA(p, "UB92", "adRemIBSRet", g.adRemIBSRet, "Alíquota ad rem do imposto sujeito a retenção");
    RTC_VALOR(p, "UB93", "vIBSMonoRet", g.vIBSMonoRet, "Valor do IBS monofásico retido anteriormente");
    RTC_TAXA(p, "UB92", "adRemCBSRet", g.adRemCBSRet, "Alíquota ad rem do imposto sujeito a retenção");
    RTC_VALOR(p, "UB93", "vCBSMonoRet", g.vCBSMonoRet, "Valor da CBS monofásica retida anteriormente");
    return no;
}

// Has no quantity, unlike the other single-phase groups: just the deferral percentage and deferred
// value of each tax.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_gMonoDif(const TgMonoDif& g)
{
    No no = CreateElement(QStringLiteral("gMonoDif"));
    TFiscXmlNode* p = no.get();
    RTC_TAXA(p, "UB100", "pDifIBS", g.pDifIBS, "Percentual do diferimento do imposto monofásico");
    RTC_VALOR(p, "UB101", "vIBSMonoDif", g.vIBSMonoDif, "Valor do IBS mono diferido.");
    RTC_TAXA(p, "UB102", "pDifCBS", g.pDifCBS, "Percentual do diferimento do imposto monofásico");
    RTC_VALOR(p, "UB103", "vCBSMonoDif", g.vCBSMonoDif, "Valor do CBS Mono diferido.");
    return no;
}

// Credit transfer, reached only for cst800 in a model 55 document. There is no check for zero
// amounts, so such an item always shows both values.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gTransfCred(const TgTransfCred& g)
{
    No no = CreateElement(QStringLiteral("gTransfCred"));
    RTC_VALOR(no.get(), "UB85", "vIBS", g.vIBS, "Valor da IBS");
    RTC_VALOR(no.get(), "UB86", "vCBS", g.vCBS, "Valor da CBS");
    return no;
}

// Adjustment of an earlier or other assessment period, reached only for cst811 in a model 55
// document. The period is required, and an invalid date arrives at NFE_ADD as an empty string.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gAjusteCompet(const TgAjusteCompet& g)
{
    No no = CreateElement(QStringLiteral("gAjusteCompet"));
    NFE_ADD(no.get(), T::tcStr, "UB112", "competApur", 7, 7, 1, competencia(g.competApur), "");
    RTC_VALOR(no.get(), "UB113", "vIBS", g.vIBS, "Valor da IBS");
    RTC_VALOR(no.get(), "UB114", "vCBS", g.vCBS, "Valor da CBS");
    return no;
}

// Reversal for one item. The document total of the same name is written separately inside
// Gerar_IBSCBSTot, so a new field would have to be added in both places.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gEstornoCred(const TrUzavonoCred& g)
{
    No no = CreateElement(QStringLiteral("gEstornoCred"));
    RTC_VALOR(no.get(), "#1", "vIBSEstCred", g.vIBSEstCred, "Valor do IBS a ser estornado");
    RTC_VALOR(no.get(), "#1", "vCBSEstCred", g.vCBSEstCred, "Valor do CBS a ser estornado");
    return no;
}

// The base and the code are always present; each tax adds its own sub-group only when its
// percentage is positive. A credit value with percentage 0 is therefore not written.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gCredPresOper(const TgCredPresOper& g)
{
    No no = CreateElement(QStringLiteral("gCredPresOper"));
    TFiscXmlNode* p = no.get();
    RTC_VALOR(p, "#1", "vBCCredPres", g.vBCCredPres, "Valor da Base de Cálculo do Crédito Presumido da Operação ");
    NFE_ADD(p, T::tcStr, "#1", "cCredPres", 2, 2, 1, C::cCredPresToStr(g.cCredPres), "Valor do CBS a ser estornado");
    if (g.gIBSCredPres.pCredPres > 0)
        anexar(p, Gerar_IBSCBS_gIBSCBSCredPres(g.gIBSCredPres, QStringLiteral("gIBSCredPres")));
    if (g.gCBSCredPres.pCredPres > 0)
        anexar(p, Gerar_IBSCBS_gIBSCBSCredPres(g.gCBSCredPres, QStringLiteral("gCBSCredPres")));
    return no;
}

// Shared by IBS and CBS, whose presumed-credit groups differ only in the element name, which the
// caller passes in nome.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gIBSCBSCredPres(const TgIBSCBSCredPres& g, const QString& nome)
{
    No no = CreateElement(nome);
    TFiscXmlNode* p = no.get();
    RTC_TAXA(p, "UB57", "pCredPres", g.pCredPres, "Percentual do Crédito Presumido");
    // One of the two values: the suspended credit wins.
    if (g.vCredPresCondSus > 0)
        RTC_VALOR(p, "UB59", "vCredPresCondSus", g.vCredPresCondSus,
                  "Valor do Crédito Presumido em condição suspensiva.");
    else
        RTC_VALOR(p, "UB58", "vCredPres", g.vCredPres, "Valor do Crédito Presumido");
    return no;
}

// The caller guarantees that the credit type is set. The period goes through competencia(), as in
// gAjusteCompet.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBS_gCredPresIBSZFM(const TCredPresIBSZFM& g)
{
    No no = CreateElement(QStringLiteral("gCredPresIBSZFM"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "UB132", "competApur", 7, 7, 1, competencia(g.competApur), "");
    NFE_ADD(p, T::tcStr, "UB133", "tpCredPresIBSZFM", 1, 15, 1, TpCredPresIBSZFMToStr(g.tpCredPresIBSZFM),
            "Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do crédito presumido na ZFM");
    RTC_VALOR(p, "UB134", "vCredPresIBSZFM", g.vCredPresIBSZFM,
              "Valor do crédito presumido calculado sobre o saldo devedor apurado");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::Gerar_Det_DFeReferenciado(const TDFeReferenciado& r)
{
    // A key of blanks counts as no reference, and the item number alone does not create the group.
    if (r.chaveAcesso.trimmed().isEmpty()) return nullptr;
    No no = CreateElement(QStringLiteral("DFeReferenciado"));
    NFE_ADD(no.get(), T::tcStr, "VB02", "chaveAcesso", 44, 44, 1, r.chaveAcesso,
            "Chave de acesso do DF-e referenciado");
    // An access key carries a check digit, so a wrong key can have the right length. The element
    // is already in the tree at this point: the failed check adds an alert and the key is still
    // written.
    if (!FiscDFeUtil::ValidarChave(r.chaveAcesso))
        Alerta("VB02", "chaveAcesso", QStringLiteral("Chave de acesso do DF-e referenciado"));
    // Optional: a reference to the whole document leaves nItem at 0 and no element is written.
    NFE_ADD(no.get(), T::tcInt, "VB03", "nItem", 1, 3, 0, r.nItem, "Numero do item");
    return no;
}

TNFeXmlWriter::No TNFeXmlWriter::Gerar_ISTot(const TISTot& t)
{
    // Written as a negated comparison so that a NaN is turned away together with zero and negative
    // totals; a test for less than or equal to zero would let it through.
    if (!(t.vIS > 0)) return nullptr;
    No no = CreateElement(QStringLiteral("ISTot"));
    RTC_VALOR(no.get(), "W35", "vIS", t.vIS, "Valor Total do Imposto Seletivo");
    return no;
}

// IBS/CBS totals of the document. The base is always written, and each block after it appears only
// if one of its tested amounts is positive. All figures come from the model; none is summed from
// the items here.
TNFeXmlWriter::No TNFeXmlWriter::Gerar_IBSCBSTot(const TIBSCBSTot& t)
{
    // The items decide, not the amounts: totals filled in the model are ignored if no item wrote
    // an IBSCBS group, and an all-zero total is still written if one did.
    if (!FpGerarGrupoIBSCBSTot) return nullptr;
    No no = CreateElement(QStringLiteral("IBSCBSTot"));
    TFiscXmlNode* p = no.get();
    RTC_VALOR(p, "W35", "vBCIBSCBS", t.vBCIBSCBS, "Valor total da BC do IBS e da CBS");

    const TgIBSTot& i = t.gIBS;
    // Deferred, returned and credit amounts are tested as well as the tax. With everything
    // deferred, vIBS is 0 but a state vDif of 50.00 still opens the group, which then shows the
    // zero tax next to the deferral.
    if (i.vIBS > 0 || i.gIBSUFTot.vDif > 0 || i.gIBSMunTot.vDif > 0 || i.gIBSUFTot.vDevTrib > 0 ||
        i.gIBSMunTot.vDevTrib > 0 || i.vCredPres > 0 || i.vCredPresCondSus > 0) {
        No g = CreateElement(QStringLiteral("gIBS"));
        No uf = CreateElement(QStringLiteral("gIBSUF"));
        RTC_VALOR(uf.get(), "W38", "vDif", i.gIBSUFTot.vDif, "Valor do Diferimento");
        RTC_VALOR(uf.get(), "W39", "vDevTrib", i.gIBSUFTot.vDevTrib, "Valor do tributo devolvido");
        RTC_VALOR(uf.get(), "W41", "vIBSUF", i.gIBSUFTot.vIBSUF, "Valor do IBS de competência da UF");
        // The move hands the finished node to its parent and leaves uf empty, so all children have
        // to be added before this line. The same applies to every std::move of a node below.
        anexar(g.get(), std::move(uf));
        No mun = CreateElement(QStringLiteral("gIBSMun"));
        RTC_VALOR(mun.get(), "W43", "vDif", i.gIBSMunTot.vDif, "Valor do Diferimento");
        RTC_VALOR(mun.get(), "W44", "vDevTrib", i.gIBSMunTot.vDevTrib, "Valor do tributo devolvido");
        RTC_VALOR(mun.get(), "W46", "vIBSMun", i.gIBSMunTot.vIBSMun, "Valor do IBS de competência do Município");
        anexar(g.get(), std::move(mun));
        RTC_VALOR(g.get(), "W48", "vIBS", i.vIBS, "Valor da IBS");
        RTC_VALOR(g.get(), "W48", "vCredPres", i.vCredPres, "Valor do Crédito Presumido");
        RTC_VALOR(g.get(), "W49", "vCredPresCondSus", i.vCredPresCondSus,
                  "Valor do Crédito Presumido em condição suspensiva.");
        anexar(p, std::move(g));
    }

    const TgCBSTot& c = t.gCBS;
    // Same idea as gIBS but without the split into shares, so the amounts sit directly in the
    // group.
    if (c.vDif > 0 || c.vDevTrib > 0 || c.vCBS > 0 || c.vCredPres > 0 || c.vCredPresCondSus > 0) {
        No g = CreateElement(QStringLiteral("gCBS"));
        RTC_VALOR(g.get(), "W53", "vDif", c.vDif, "Valor do Diferimento");
        RTC_VALOR(g.get(), "W54", "vDevTrib", c.vDevTrib, "Valor do tributo devolvido");
        RTC_VALOR(g.get(), "W56", "vCBS", c.vCBS, "Valor da CBS");
        RTC_VALOR(g.get(), "W56a", "vCredPres", c.vCredPres, "Valor total do crédito presumido");
        RTC_VALOR(g.get(), "W56b", "vCredPresCondSus", c.vCredPresCondSus,
                  "Valor do Crédito Presumido em condição suspensiva.");
        anexar(p, std::move(g));
    }

    const TgMono& m = t.gMono;
    // Any one of the six amounts opens the group, and then all six are written: a document with
    // only withheld IBS shows 0.00 for the other five.
    if (m.vIBSMono > 0 || m.vCBSMono > 0 || m.vIBSMonoReten > 0 || m.vCBSMonoReten > 0 || m.vIBSMonoRet > 0 ||
        m.vCBSMonoRet > 0) {
        No g = CreateElement(QStringLiteral("gMono"));
        RTC_VALOR(g.get(), "W58", "vIBSMono", m.vIBSMono, "Valor do IBS monofásico");
        RTC_VALOR(g.get(), "W59", "vCBSMono", m.vCBSMono, "Valor da CBS monofásica");
        RTC_VALOR(g.get(), "W58", "vIBSMonoReten", m.vIBSMonoReten, "Valor do IBS monofásico sujeito a retenção");
        RTC_VALOR(g.get(), "W59", "vCBSMonoReten", m.vCBSMonoReten, "Valor total da CBS monofásica sujeita a retenção");
        RTC_VALOR(g.get(), "W58", "vIBSMonoRet", m.vIBSMonoRet, "Valor do IBS monofásico retido anteriormente");
        RTC_VALOR(g.get(), "W59", "vCBSMonoRet", m.vCBSMonoRet, "Valor da CBS monofásica retida anteriormente");
        anexar(p, std::move(g));
    }

    const TrUzavonoCred& e = t.rUzavonoCred;
    // Unlike the item group, the total has no exception for the stock-loss debit note: with both
    // sums at zero it is left out.
    if (e.vIBSEstCred > 0 || e.vCBSEstCred > 0) {
        No g = CreateElement(QStringLiteral("gEstornoCred"));
        RTC_VALOR(g.get(), "#1", "vIBSEstCred", e.vIBSEstCred, "Valor do IBS a ser estornado");
        RTC_VALOR(g.get(), "#1", "vCBSEstCred", e.vCBSEstCred, "Valor do CBS a ser estornado");
        anexar(p, std::move(g));
    }
    return no;
}
