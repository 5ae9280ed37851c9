// Groups of the consumption-tax reform: government purchase and prepayment in ide, the
// selective tax and IBS/CBS of an item, the referenced document and the reform totals.
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"
#include "fiscal/nfe/reader/FiscNFeXmlReaderUtil.h"

using namespace FiscNFeLeitura;
using namespace pcnConversaoNFe;
namespace C = FiscDFe::Conversao;

// Takes only a string literal, because QStringLiteral builds the QString data at compile time. A
// variable holding a tag name has to be passed to the readers directly.
#define L(texto) QStringLiteral(texto)

namespace {

// competApur holds a month (YYYY-MM): the first day of that month.
QDateTime competencia(No no)
{
    // The day is appended so that the fixed format below can parse the month: "2026-03" becomes
    // "2026-03-01". An absent or empty competApur leaves just "-01", which is no valid date and
    // ends in the exception.
    const QString t = texto(no, L("competApur")) + L("-01");
    const QDate d = QDate::fromString(t, L("yyyy-MM-dd"));
    // Stricter than the numeric readers, which give 0 for unreadable text: a bad month raises
    // EConvertError and stops the reading of the group that asked for it.
    if (!d.isValid()) throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(t));
    return QDateTime(d, QTime(0, 0));
}

} // namespace

// The convention of the group readers here: an absent group arrives as nullptr and leaves g as it
// was, while a group that is present overwrites its fields, so a missing number inside it is
// stored as 0.
void TNFeXmlReader::Ler_gCompraGov(TgCompraGov& g, No no)
{
    if (!no) return;
    g.tpEnteGov = C::StrTotpEnteGov(texto(no, L("tpEnteGov")));
    g.pRedutor = decimal(no, L("pRedutor"));
    g.tpOperGov = C::StrTotpOperGov(texto(no, L("tpOperGov")));
    // The key is the text of the refDFeAnt element itself, not of a child, hence conteudo on the
    // node instead of texto. New() appends an entry, so the list keeps document order.
    for (No r : filhos(no, L("refDFeAnt"))) g.refDFeAnt.New().refDFEChave = conteudo(r, T::tcStr).toString();
}

// The group holds nothing but repeated refNFe elements, and each one's own text becomes one
// appended entry.
void TNFeXmlReader::Ler_gPagAntecipado(TgPagAntecipado& g, No no)
{
    if (!no) return;
    for (No r : filhos(no, L("refNFe"))) g.refNFe.New().refDFEChave = conteudo(r, T::tcStr).toString();
}

// Percentages, quantities and amounts are all kept as double here, through decimal, and not as the
// Currency that moeda returns.
void TNFeXmlReader::Ler_ISel(TgIS& g, No no)
{
    if (!no) return;
    g.CSTIS = texto(no, L("CSTIS"));
    g.cClassTribIS = texto(no, L("cClassTribIS"));
    g.vBCIS = decimal(no, L("vBCIS"));
    g.pIS = decimal(no, L("pIS"));
    // The rate per unit is looked up as pISEspec first and as adRemIS only when that element is
    // absent. An element pISEspec that is present but empty still wins, because filhoDe tests for
    // the node and not for its text.
    g.adRemIS = conteudo(filhoDe(no, L("pISEspec"), L("adRemIS")), T::tcDe10).toDouble();
    g.uTrib = texto(no, L("uTrib"));
    g.qTrib = decimal(no, L("qTrib"));
    g.vIS = decimal(no, L("vIS"));
}

// Reads the fields at the item's own level and hands the larger subgroups to their readers. Those
// accept nullptr, so the result of filho goes straight in; the small subgroups read inline need
// their own test.
void TNFeXmlReader::Ler_IBSCBS(TIBSCBS& g, No no)
{
    if (!no) return;
    g.CST = C::StrToCSTIBSCBS(texto(no, L("CST")));
    g.cClassTrib = texto(no, L("cClassTrib"));
    // An absent tag gives an empty code. Whenever the converter reports a code as not in its list,
    // the value becomes tieNenhum instead of an error.
    g.indDoacao = leniente(pcnConversao::StrToTIndicadorEx, texto(no, L("indDoacao")), TIndicadorEx::tieNenhum);
    Ler_IBSCBS_gIBSCBS(g.gIBSCBS, filho(no, L("gIBSCBS")));
    Ler_IBSCBS_gIBSCBSMono(g.gIBSCBSMono, filho(no, L("gIBSCBSMono")));
    if (No t = filho(no, L("gTransfCred"))) {
        g.gTransfCred.vIBS = decimal(t, L("vIBS"));
        g.gTransfCred.vCBS = decimal(t, L("vCBS"));
    }
    // The test matters beyond saving work: competencia throws when competApur cannot be read, so
    // calling it for an absent group would make every item without this adjustment fail.
    if (No a = filho(no, L("gAjusteCompet"))) {
        g.gAjusteCompet.competApur = competencia(a);
        g.gAjusteCompet.vIBS = decimal(a, L("vIBS"));
        g.gAjusteCompet.vCBS = decimal(a, L("vCBS"));
    }
    // Both element names end up in the same member, rUzavonoCred. The totals reader at the end of
    // the file resolves the pair in the same order, so a change to the names belongs in both
    // places.
    if (No r = filhoDe(no, L("gEstornoCred"), L("rUzavonoCred"))) {
        g.rUzavonoCred.vIBSEstCred = decimal(r, L("vIBSEstCred"));
        g.rUzavonoCred.vCBSEstCred = decimal(r, L("vCBSEstCred"));
    }
    Ler_IBSCBS_gCredPresOper(g.gCredPresOper, filho(no, L("gCredPresOper")));
    Ler_IBSCBS_gCredPresIBSZFM(g.gCredPresIBSZFM, filho(no, L("gCredPresIBSZFM")));
}

// Shared by the gIBSUF, gIBSMun and gCBS groups of an item. Grupo can be any type that has gDif,
// gDevTrib and gRed members with these fields; no common base class is needed. The template body
// is visible only in this source file, so a use from another one would need an explicit
// instantiation or a move to a header.
template <typename Grupo>
void TNFeXmlReader::Ler_gDifDevTribRed(Grupo& g, No no)
{
    // The three subgroups are independent of each other: any mix of them may be present, and an
    // absent one leaves its member untouched.
    if (No d = filho(no, L("gDif"))) {
        g.gDif.pDif = decimal(d, L("pDif"));
        g.gDif.vDif = decimal(d, L("vDif"));
    }
    if (No d = filho(no, L("gDevTrib"))) {
        g.gDevTrib.pDevTrib = decimal(d, L("pDevTrib"));
        g.gDevTrib.vDevTrib = decimal(d, L("vDevTrib"));
    }
    if (No d = filho(no, L("gRed"))) {
        g.gRed.pRedAliq = decimal(d, L("pRedAliq"));
        g.gRed.pAliqEfet = decimal(d, L("pAliqEfet"));
    }
}

// The rate and the value of each tax are read here, while the adjustments between them come from
// Ler_gDifDevTribRed, which gets the same node because those subgroups are direct children of it.
// Elements are found by name, so their order in the XML does not matter.
void TNFeXmlReader::Ler_IBSCBS_gIBSCBS(TgIBSCBS& g, No no)
{
    if (!no) return;
    g.vBC = decimal(no, L("vBC"));
    if (No uf = filho(no, L("gIBSUF"))) {
        g.gIBSUF.pIBSUF = decimal(uf, L("pIBSUF"));
        Ler_gDifDevTribRed(g.gIBSUF, uf);
        g.gIBSUF.vIBSUF = decimal(uf, L("vIBSUF"));
    }
    if (No mun = filho(no, L("gIBSMun"))) {
        g.gIBSMun.pIBSMun = decimal(mun, L("pIBSMun"));
        Ler_gDifDevTribRed(g.gIBSMun, mun);
        g.gIBSMun.vIBSMun = decimal(mun, L("vIBSMun"));
    }
    // vIBS is the figure written in the document; it is not recalculated from vIBSUF and vIBSMun.
    g.vIBS = decimal(no, L("vIBS"));
    if (No cbs = filho(no, L("gCBS"))) {
        g.gCBS.pCBS = decimal(cbs, L("pCBS"));
        Ler_gDifDevTribRed(g.gCBS, cbs);
        // This subgroup exists only under gCBS, which is why it is read here and not in the shared
        // template.
        Ler_IBSCBS_gALCZFMCBS(g.gCBS.gALCZFMCBS, filho(cbs, L("gALCZFMCBS")));
        g.gCBS.vCBS = decimal(cbs, L("vCBS"));
    }
    // The reference only shortens the lines below; the values go straight into g.gTribRegular.
    if (No r = filho(no, L("gTribRegular"))) {
        TgTribRegular& t = g.gTribRegular;
        t.CSTReg = C::StrToCSTIBSCBS(texto(r, L("CSTReg")));
        t.cClassTribReg = texto(r, L("cClassTribReg"));
        t.pAliqEfetRegIBSUF = decimal(r, L("pAliqEfetRegIBSUF"));
        t.vTribRegIBSUF = decimal(r, L("vTribRegIBSUF"));
        t.pAliqEfetRegIBSMun = decimal(r, L("pAliqEfetRegIBSMun"));
        t.vTribRegIBSMun = decimal(r, L("vTribRegIBSMun"));
        t.pAliqEfetRegCBS = decimal(r, L("pAliqEfetRegCBS"));
        t.vTribRegCBS = decimal(r, L("vTribRegCBS"));
    }
    if (No c = filho(no, L("gTribCompraGov"))) {
        TgTribCompraGov& t = g.gTribCompraGov;
        t.pAliqIBSUF = decimal(c, L("pAliqIBSUF"));
        t.vTribIBSUF = decimal(c, L("vTribIBSUF"));
        t.pAliqIBSMun = decimal(c, L("pAliqIBSMun"));
        t.vTribIBSMun = decimal(c, L("vTribIBSMun"));
        t.pAliqCBS = decimal(c, L("pAliqCBS"));
        t.vTribCBS = decimal(c, L("vTribCBS"));
    }
}

// pAliqEfetRegCBS and vTribRegCBS also occur under gTribRegular. The two pairs stay apart because
// each lookup covers the direct children of its own node.
void TNFeXmlReader::Ler_IBSCBS_gALCZFMCBS(TgALCZFMCBS& g, No no)
{
    if (!no) return;
    g.tpALCZFMCBS = C::StrTotpALCZFMCBS(texto(no, L("tpALCZFMCBS")));
    g.nProcSuframa = texto(no, L("nProcSuframa"));
    g.pAliqEfetRegCBS = decimal(no, L("pAliqEfetRegCBS"));
    g.vTribRegCBS = decimal(no, L("vTribRegCBS"));
}

// Four optional subgroups, each tested on its own, followed by the item totals. The field names
// carry the suffix of their subgroup (Reten, Ret, Dif), so a block copied for a new subgroup needs
// every tag name changed: a wrong tag compiles and silently reads as 0.
void TNFeXmlReader::Ler_IBSCBS_gIBSCBSMono(TgIBSCBSMono& g, No no)
{
    if (!no) return;
    if (No p = filho(no, L("gMonoPadrao"))) {
        g.gMonoPadrao.qBCMono = decimal(p, L("qBCMono"));
        g.gMonoPadrao.adRemIBS = decimal(p, L("adRemIBS"));
        g.gMonoPadrao.adRemCBS = decimal(p, L("adRemCBS"));
        g.gMonoPadrao.vIBSMono = decimal(p, L("vIBSMono"));
        g.gMonoPadrao.vCBSMono = decimal(p, L("vCBSMono"));
    }
    if (No r = filho(no, L("gMonoReten"))) {
        g.gMonoReten.qBCMonoReten = decimal(r, L("qBCMonoReten"));
        g.gMonoReten.adRemIBSReten = decimal(r, L("adRemIBSReten"));
        g.gMonoReten.vIBSMonoReten = decimal(r, L("vIBSMonoReten"));
        g.gMonoReten.adRemCBSReten = decimal(r, L("adRemCBSReten"));
        g.gMonoReten.vCBSMonoReten = decimal(r, L("vCBSMonoReten"));
    }
    if (No r = filho(no, L("gMonoRet"))) {
        g.gMonoRet.qBCMonoRet = decimal(r, L("qBCMonoRet"));
        g.gMonoRet.adRemIBSRet = decimal(r, L("adRemIBSRet"));
        g.gMonoRet.vIBSMonoRet = decimal(r, L("vIBSMonoRet"));
        g.gMonoRet.adRemCBSRet = decimal(r, L("adRemCBSRet"));
        g.gMonoRet.vCBSMonoRet = decimal(r, L("vCBSMonoRet"));
    }
    if (No d = filho(no, L("gMonoDif"))) {
        g.gMonoDif.pDifIBS = decimal(d, L("pDifIBS"));
        g.gMonoDif.vIBSMonoDif = decimal(d, L("vIBSMonoDif"));
        g.gMonoDif.pDifCBS = decimal(d, L("pDifCBS"));
        g.gMonoDif.vCBSMonoDif = decimal(d, L("vCBSMonoDif"));
    }
    // The two totals are children of the group itself and are read even when none of the four
    // subgroups is present.
    g.vTotIBSMonoItem = decimal(no, L("vTotIBSMonoItem"));
    g.vTotCBSMonoItem = decimal(no, L("vTotCBSMonoItem"));
}

void TNFeXmlReader::Ler_IBSCBS_gCredPresOper(TgCredPresOper& g, No no)
{
    if (!no) return;
    g.vBCCredPres = decimal(no, L("vBCCredPres"));
    g.cCredPres = C::StrTocCredPres(texto(no, L("cCredPres")));
    // The IBS and CBS credits have the same three fields, so one lambda fills both. Its null test
    // lets either credit be absent without touching the other.
    const auto credito = [](TgIBSCBSCredPres& c, No n) {
        if (!n) return;
        c.pCredPres = decimal(n, L("pCredPres"));
        c.vCredPres = decimal(n, L("vCredPres"));
        c.vCredPresCondSus = decimal(n, L("vCredPresCondSus"));
    };
    credito(g.gIBSCredPres, filho(no, L("gIBSCredPres")));
    credito(g.gCBSCredPres, filho(no, L("gCBSCredPres")));
}

void TNFeXmlReader::Ler_IBSCBS_gCredPresIBSZFM(TCredPresIBSZFM& g, No no)
{
    if (!no) return;
    // Here competApur is required in practice: once the group is present, an absent or malformed
    // month raises EConvertError before the other two fields are read.
    g.competApur = competencia(no);
    g.tpCredPresIBSZFM = StrToTpCredPresIBSZFM(texto(no, L("tpCredPresIBSZFM")));
    g.vCredPresIBSZFM = decimal(no, L("vCredPresIBSZFM"));
}

void TNFeXmlReader::Ler_Det_DFeReferenciado(TDetCollectionItem& item, No no)
{
    if (!no) return;
    item.DFeReferenciado.chaveAcesso = texto(no, L("chaveAcesso"));
    // inteiro builds the number from the digits of the text, and an absent nItem is stored as 0.
    item.DFeReferenciado.nItem = inteiro(no, L("nItem"));
}

void TNFeXmlReader::Ler_ISTot(TISTot& g, No no)
{
    if (!no) return;
    g.vIS = decimal(no, L("vIS"));
}

// The totals nest one level deeper than the item group: gIBSUF and gIBSMun sit under gIBS here,
// but directly under gIBSCBS in an item. That is why the item readers cannot be reused on these
// nodes.
void TNFeXmlReader::Ler_IBSCBSTot(TIBSCBSTot& g, No no)
{
    if (!no) return;
    g.vBCIBSCBS = decimal(no, L("vBCIBSCBS"));
    if (No ibs = filho(no, L("gIBS"))) {
        if (No uf = filho(ibs, L("gIBSUF"))) {
            // The element is called gIBSUF as in the item, while the member that receives it is
            // gIBSUFTot; gIBSMun and gIBSMunTot differ in the same way.
            g.gIBS.gIBSUFTot.vDif = decimal(uf, L("vDif"));
            g.gIBS.gIBSUFTot.vDevTrib = decimal(uf, L("vDevTrib"));
            g.gIBS.gIBSUFTot.vIBSUF = decimal(uf, L("vIBSUF"));
        }
        if (No mun = filho(ibs, L("gIBSMun"))) {
            g.gIBS.gIBSMunTot.vDif = decimal(mun, L("vDif"));
            g.gIBS.gIBSMunTot.vDevTrib = decimal(mun, L("vDevTrib"));
            g.gIBS.gIBSMunTot.vIBSMun = decimal(mun, L("vIBSMun"));
        }
        g.gIBS.vIBS = decimal(ibs, L("vIBS"));
        g.gIBS.vCredPres = decimal(ibs, L("vCredPres"));
        g.gIBS.vCredPresCondSus = decimal(ibs, L("vCredPresCondSus"));
    }
    if (No cbs = filho(no, L("gCBS"))) {
        g.gCBS.vDif = decimal(cbs, L("vDif"));
        g.gCBS.vDevTrib = decimal(cbs, L("vDevTrib"));
        g.gCBS.vCBS = decimal(cbs, L("vCBS"));
        g.gCBS.vCredPres = decimal(cbs, L("vCredPres"));
        g.gCBS.vCredPresCondSus = decimal(cbs, L("vCredPresCondSus"));
    }
    // The totals of the single-phase values lie flat in one group, told apart by suffix only,
    // whereas the item spreads them over separate subgroups.
    if (No m = filho(no, L("gMono"))) {
        g.gMono.vIBSMono = decimal(m, L("vIBSMono"));
        g.gMono.vCBSMono = decimal(m, L("vCBSMono"));
        g.gMono.vIBSMonoReten = decimal(m, L("vIBSMonoReten"));
        g.gMono.vCBSMonoReten = decimal(m, L("vCBSMonoReten"));
        g.gMono.vIBSMonoRet = decimal(m, L("vIBSMonoRet"));
        g.gMono.vCBSMonoRet = decimal(m, L("vCBSMonoRet"));
    }
    if (No r = filhoDe(no, L("gEstornoCred"), L("rUzavonoCred"))) {
        g.rUzavonoCred.vIBSEstCred = decimal(r, L("vIBSEstCred"));
        g.rUzavonoCred.vCBSEstCred = decimal(r, L("vCBSEstCred"));
    }
}
