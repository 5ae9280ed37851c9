// Closing groups of the NF-e writer: totals, transport, billing, payment and the protocol.
#include "common/tabelas/CodigosOficiais.h"
#include "common/base/FiscTimeZone.h"
#include "common/base/InscricaoEstadual.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

using namespace FiscNFeEscrita;
using namespace pcnConversaoNFe;
namespace C = FiscDFe::Conversao;

// Puts the totals together in the order the schema expects. The optional builders return null when
// their group does not apply. It has to run after the items, because Gerar_IBSCBSTot looks at a
// flag that Gerar_IBSCBS sets while an item is written.
TNFeXmlWriter::No TNFeXmlWriter::GerarTotal()
{
    No no = CreateElement(QStringLiteral("total"));
    TFiscXmlNode* p = no.get();
    anexar(p, GerarTotalICMSTotal());
    anexar(p, GerarTotalISSQNtot());
    anexar(p, GerarTotalretTrib());
    anexar(p, Gerar_ISTot(FNFe.Total.ISTot));
    anexar(p, Gerar_IBSCBSTot(FNFe.Total.IBSCBSTot));
    // Comes after all the groups and is optional, so a document without this total simply has no
    // vNFTot.
    NFE_ADD(p, T::tcDe2, "W60", "vNFTot", 1, 15, 0, FNFe.Total.vNFTot,
            "Valor Total da NF considerando os impostos por fora IBS, CBS e IS");
    return no;
}

// Main totals, written for every document with no test for content. Occurrence 1 marks amounts
// that appear even as 0.00, and occurrence 0 those left out when there is nothing to show. The
// version-dependent fields sit between the common ones because the element order is fixed;
// collecting them in one block would break that order.
TNFeXmlWriter::No TNFeXmlWriter::GerarTotalICMSTotal()
{
    const TICMSTot& t = FNFe.Total.ICMSTot;
    No no = CreateElement(QStringLiteral("ICMSTot"));
    TFiscXmlNode* p = no.get();
    const bool v310 = versao(3.10), v400 = versao(4.00);
    NFE_ADD(p, T::tcDe2, "W03", "vBC", 1, 15, 1, v(t.vBC), "Valor da BC do ICMS");
    NFE_ADD(p, T::tcDe2, "W04", "vICMS", 1, 15, 1, v(t.vICMS), "Valor do ICMS");
    // Only the exempted ICMS is required in this block; the three interstate amounts are optional
    // and disappear from documents without such operations.
    if (v310) {
        NFE_ADD(p, T::tcDe2, "W04a", "vICMSDeson", 1, 15, 1, v(t.vICMSDeson), "Valor do ICMS Desoneração");
        NFE_ADD(p, T::tcDe2, "W04c", "vFCPUFDest", 1, 15, 0, v(t.vFCPUFDest), "Valor do ICMS");
        NFE_ADD(p, T::tcDe2, "W04e", "vICMSUFDest", 1, 15, 0, v(t.vICMSUFDest), "Valor do ICMS");
        NFE_ADD(p, T::tcDe2, "W04g", "vICMSUFRemet", 1, 15, 0, v(t.vICMSUFRemet), "Valor do ICMS");
    }
    if (v400)
        NFE_ADD(p, T::tcDe2, "W04h", "vFCP", 1, 15, 1, v(t.vFCP),
                "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    NFE_ADD(p, T::tcDe2, "W05", "vBCST", 1, 15, 1, v(t.vBCST), "Valor da BC do ICMS ST");
    NFE_ADD(p, T::tcDe2, "W06", "vST", 1, 15, 1, v(t.vST), "Valor TOTAL Icms substituição Tributária");
    // The two FCP amounts are required by this layout, while the single-phase quantities and
    // values are optional. The quantities are written here with two decimal places, unlike the
    // four places of the quantities in the item groups of the tax reform.
    if (v400) {
        NFE_ADD(p, T::tcDe2, "W06a", "vFCPST", 1, 15, 1, v(t.vFCPST),
                "Valor do FCP retido por Substituição Tributária");
        NFE_ADD(p, T::tcDe2, "W06b", "vFCPSTRet", 1, 15, 1, v(t.vFCPSTRet),
                "Valor do FCP retido por Substituição Tributária");
        NFE_ADD(p, T::tcDe2, "W06b1", "qBCMono", 1, 15, 0, v(t.qBCMono), "Quantidade tributada");
        NFE_ADD(p, T::tcDe2, "W06c", "vICMSMono", 1, 15, 0, v(t.vICMSMono), "Valor do ICMS próprio");
        NFE_ADD(p, T::tcDe2, "W06c1", "qBCMonoReten", 1, 15, 0, v(t.qBCMonoReten),
                "Quantidade tributada sujeita a retenção");
        NFE_ADD(p, T::tcDe2, "W06d", "vICMSMonoReten", 1, 15, 0, v(t.vICMSMonoReten), "Valor do ICMS com retenção");
        NFE_ADD(p, T::tcDe2, "W06d1", "qBCMonoRet", 1, 15, 0, v(t.qBCMonoRet),
                "Quantidade tributada retida anteriormente");
        NFE_ADD(p, T::tcDe2, "W06e", "vICMSMonoRet", 1, 15, 0, v(t.vICMSMonoRet), "Valor do ICMS retido anteriormente");
    }
    NFE_ADD(p, T::tcDe2, "W07", "vProd", 1, 15, 1, v(t.vProd), "Valor Total Bruto dos Produtos ou Serviços");
    NFE_ADD(p, T::tcDe2, "W08", "vFrete", 1, 15, 1, v(t.vFrete), "Valor Total do Frete");
    NFE_ADD(p, T::tcDe2, "W09", "vSeg", 1, 15, 1, v(t.vSeg), "Valor Total do Seguro");
    NFE_ADD(p, T::tcDe2, "W10", "vDesc", 1, 15, 1, v(t.vDesc), "Valor do desconto");
    NFE_ADD(p, T::tcDe2, "W11", "vII", 1, 15, 1, v(t.vII), "Valor do Imposto de Importação");
    NFE_ADD(p, T::tcDe2, "W12", "vIPI", 1, 15, 1, v(t.vIPI), "Valor do Imposto sobre Produtos Industrializados");
    if (v400) NFE_ADD(p, T::tcDe2, "W12a", "vIPIDevol", 1, 15, 1, v(t.vIPIDevol), "Valor do IPI Devolvido");
    NFE_ADD(p, T::tcDe2, "W13", "vPIS", 1, 15, 1, v(t.vPIS), "Valor do PIS");
    NFE_ADD(p, T::tcDe2, "W14", "vCOFINS", 1, 15, 1, v(t.vCOFINS), "Valor do COFINS");
    NFE_ADD(p, T::tcDe2, "W15", "vOutro", 1, 15, 1, v(t.vOutro), "Outras Despesas Acessórias");
    NFE_ADD(p, T::tcDe2, "W16", "vNF", 1, 15, 1, v(t.vNF), "Valor Total do DF-e");
    NFE_ADD(p, T::tcDe2, "W16a", "vTotTrib", 1, 15, 0, v(t.vTotTrib), "Valor Aproximado Total de Tributos");
    return no;
}

// Service tax totals, for documents that contain services. The group is opened by the amounts in
// the first test; a deduction, discount or withheld ISS alone does not open it.
TNFeXmlWriter::No TNFeXmlWriter::GerarTotalISSQNtot()
{
    const TISSQNtot& t = FNFe.Total.ISSQNtot;
    if (!positivo(t.vServ) && !positivo(t.vBC) && !positivo(t.vISS) && !positivo(t.vPIS) && !positivo(t.vCOFINS))
        return nullptr;
    No no = CreateElement(QStringLiteral("ISSQNtot"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe2, "W18", "vServ", 1, 15, 0, v(t.vServ),
            "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    NFE_ADD(p, T::tcDe2, "W19", "vBC", 1, 15, 0, v(t.vBC), "Valor da BC do ICMS");
    NFE_ADD(p, T::tcDe2, "W20", "vISS", 1, 15, 0, v(t.vISS), "Valor do Imposto sobre Serviço");
    NFE_ADD(p, T::tcDe2, "W21", "vPIS", 1, 15, 0, v(t.vPIS), "Valor do PIS");
    NFE_ADD(p, T::tcDe2, "W22", "vCOFINS", 1, 15, 0, v(t.vCOFINS), "Valor do COFINS");
    if (versao(3.10)) {
        // The service date is the one required field of the group. Once a service amount has
        // opened it, the model must therefore hold dCompet as well.
        NFE_ADD(p, T::tcDat, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da Prestação do Serviço");
        NFE_ADD(p, T::tcDe2, "W22b", "vDeducao", 1, 15, 0, v(t.vDeducao), "Valor da Dedução");
        NFE_ADD(p, T::tcDe2, "W22c", "vOutro", 1, 15, 0, v(t.vOutro), "Valor Outras Deduções");
        NFE_ADD(p, T::tcDe2, "W22d", "vDescIncond", 1, 15, 0, v(t.vDescIncond), "Valor Desconto Incondicionado");
        NFE_ADD(p, T::tcDe2, "W22e", "vDescCond", 1, 15, 0, v(t.vDescCond), "Valor Desconto Condicionado");
        NFE_ADD(p, T::tcDe2, "W22f", "vISSRet", 1, 15, 0, v(t.vISSRet), "Valor Retenção ISS");
        // The "none" regime is tested here so that it is never converted to a code.
        if (t.cRegTrib != TRegTribISSQN::RTISSNenhum)
            NFE_ADD(p, T::tcStr, "W22g", "cRegTrib", 1, 1, 0, C::RegTribISSQNToStr(t.cRegTrib),
                    "Código do Regime Especial de Tributação");
    }
    return no;
}

// Federal withholdings. All of the elements are optional, so the test in front is what prevents an
// empty retTrib. With only an income tax base of 1000.00 and 15.00 withheld, the group holds
// vBCIRRF and vIRRF and nothing else.
TNFeXmlWriter::No TNFeXmlWriter::GerarTotalretTrib()
{
    const TretTrib& t = FNFe.Total.retTrib;
    if (!positivo(t.vRetPIS) && !positivo(t.vRetCOFINS) && !positivo(t.vRetCSLL) && !positivo(t.vBCIRRF) &&
        !positivo(t.vIRRF) && !positivo(t.vBCRetPrev) && !positivo(t.vRetPrev))
        return nullptr;
    No no = CreateElement(QStringLiteral("retTrib"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcDe2, "W24", "vRetPIS", 1, 15, 0, v(t.vRetPIS), "Valor Retido de PIS");
    NFE_ADD(p, T::tcDe2, "W25", "vRetCOFINS", 1, 15, 0, v(t.vRetCOFINS), "Valor Retido de COFINS");
    NFE_ADD(p, T::tcDe2, "W26", "vRetCSLL", 1, 15, 0, v(t.vRetCSLL), "Valor Retido de CSLL");
    NFE_ADD(p, T::tcDe2, "W27", "vBCIRRF", 1, 15, 0, v(t.vBCIRRF), "Base de Cálculo do IRRF");
    NFE_ADD(p, T::tcDe2, "W28", "vIRRF", 1, 15, 0, v(t.vIRRF), "Valor Retido do IRRF");
    NFE_ADD(p, T::tcDe2, "W29", "vBCRetPrev", 1, 15, 0, v(t.vBCRetPrev),
            "Base de Cálculo da Retenção da Previdência Social");
    NFE_ADD(p, T::tcDe2, "W30", "vRetPrev", 1, 15, 0, v(t.vRetPrev), "Valor da Retenção da Previdência Social");
    return no;
}

// Transport group, always returned because the freight mode is required. Carrier, withheld ICMS,
// vehicle, trailers, wagon, ferry and volumes follow in schema order, each written only if it has
// content. Codes that fail a check raise an alert while the element stays in the tree, so one bad
// field does not stop the rest.
TNFeXmlWriter::No TNFeXmlWriter::GerarTransp()
{
    const TTransp& t = FNFe.Transp;
    No no = CreateElement(QStringLiteral("transp"));
    TFiscXmlNode* p = no.get();
    NFE_ADD(p, T::tcStr, "X02", "modFrete", 1, 1, 1, modFreteToStr(t.modFrete), "Modalidade do Frete");

    const TTransporta& tr = t.Transporta;
    // The fields are trimmed for the test, so a carrier record of blanks does not produce an empty
    // transporta.
    if (!tr.CNPJCPF.trimmed().isEmpty() || !tr.xNome.trimmed().isEmpty() || !tr.IE.trimmed().isEmpty() ||
        !tr.xEnder.trimmed().isEmpty() || !tr.xMun.trimmed().isEmpty() || !tr.UF.trimmed().isEmpty()) {
        No g = CreateElement(QStringLiteral("transporta"));
        TFiscXmlNode* q = g.get();
        if (!tr.CNPJCPF.trimmed().isEmpty())
            anexar(q, AddNodeCNPJCPF(QStringLiteral("X04"), QStringLiteral("X05"), tr.CNPJCPF));
        NFE_ADD(q, T::tcStr, "X06", "xNome", 1, 60, 0, tr.xNome, "Razão social ou Nome");
        // The word ISENTO stands in place of a number for an exempt carrier. It has to be
        // recognised before the digits are extracted, since that would reduce it to an empty
        // string and lose the element. The comparison ignores surrounding blanks but not case.
        const bool isento = tr.IE.trimmed() == QLatin1String("ISENTO");
        // Punctuation is removed from a real registration: 12.345.678-9 is written as 123456789.
        NFE_ADD(q, T::tcStr, "X07", "IE", 2, 14, 0, isento ? tr.IE : FiscTexto::SomenteDigitos(tr.IE),
                "Inscrição Estadual");
        // The check runs only if the option is on and there is a number to check. It needs the UF
        // because each state has its own format and check-digit rule.
        if (!isento && Opcoes().ValidarInscricoes && !tr.IE.isEmpty() && !FiscDFeUtil::ValidarIE(tr.IE, tr.UF))
            Alerta("X07", "IE", QStringLiteral("Inscrição Estadual"));
        NFE_ADD(q, T::tcStr, "X08", "xEnder", 1, 60, 0, tr.xEnder, "Endereço Completo");
        NFE_ADD(q, T::tcStr, "X09", "xMun", 1, 60, 0, tr.xMun, "Nome do município");
        if (!tr.UF.trimmed().isEmpty()) {
            NFE_ADD(q, T::tcStr, "X10", "UF", 1, 2, 0, tr.UF, "Sigla da UF");
            if (!FiscDFeUtil::ValidarUF(tr.UF)) Alerta("X10", "UF", QStringLiteral("Sigla da UF"));
        }
        anexar(p, std::move(g));
    }

    const TretTransp& r = t.retTransp;
    // Any amount, a CFOP or a municipality code opens the group, and every field inside is then
    // required. Filling just the service value therefore also calls for a valid CFOP and
    // municipality.
    if (positivo(r.vServ) || positivo(r.vBCRet) || positivo(r.pICMSRet) || positivo(r.vICMSRet) ||
        !r.CFOP.trimmed().isEmpty() || r.cMunFG >= 1) {
        No g = CreateElement(QStringLiteral("retTransp"));
        TFiscXmlNode* q = g.get();
        NFE_ADD(q, T::tcDe2, "X12", "vServ", 1, 15, 1, v(r.vServ),
                "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
        NFE_ADD(q, T::tcDe2, "X13", "vBCRet", 1, 15, 1, v(r.vBCRet), "BC da Retenção do ICMS");
        NFE_ADD(q, T::tcDe2, "X14", "pICMSRet", 1, 5, 1, v(r.pICMSRet), "Alíquota da Retenção");
        NFE_ADD(q, T::tcDe2, "X15", "vICMSRet", 1, 15, 1, v(r.vICMSRet), "Valor do ICMS Retido");
        // A CFOP typed with its dot is accepted: 5.353 becomes 5353, the exact length of four
        // declared here.
        NFE_ADD(q, T::tcEsp, "X16", "CFOP", 4, 4, 1, FiscTexto::SomenteDigitos(r.CFOP), "CFOP");
        NFE_ADD(q, T::tcInt, "X17", "cMunFG", 7, 7, 1, r.cMunFG, "Código do Município FG");
        if (!FiscDFeUtil::ValidarMunicipio(r.cMunFG)) Alerta("X17", "cMunFG", QStringLiteral("Código do Município FG"));
        anexar(p, std::move(g));
    }

    const TveicTransp& vt = t.veicTransp;
    // UF or RNTC alone also opens the group, although the plate is its required field, so an
    // incomplete vehicle reaches the plate's own check instead of vanishing silently.
    if (!vt.placa.trimmed().isEmpty() || !vt.UF.trimmed().isEmpty() || !vt.RNTC.trimmed().isEmpty()) {
        No g = CreateElement(QStringLiteral("veicTransp"));
        NFE_ADD(g.get(), T::tcStr, "X19", "placa", 6, 7, 1, vt.placa, "Placa do Veículo");
        NFE_ADD(g.get(), T::tcStr, "X20", "UF", 2, 2, 0, vt.UF, "Sigla da UF");
        if (!vt.UF.isEmpty() && !FiscDFeUtil::ValidarUF(vt.UF)) Alerta("X20", "UF", QStringLiteral("Sigla da UF"));
        NFE_ADD(g.get(), T::tcStr, "X21", "RNTC", 1, 20, 0, vt.RNTC,
                "Registro Nacional de Transportador de Carga (ANTT)");
        anexar(p, std::move(g));
    }

    // Hands the number of trailers and the limit of 5 to the occurrence check. The loop below does
    // not cut the list: a sixth trailer would still be written.
    Ocorrencias(t.Reboque.Count(), 5, "X22", "reboque", "Reboque");
    for (const TReboqueCollectionItem& rb : t.Reboque) {
        No g = CreateElement(QStringLiteral("reboque"));
        NFE_ADD(g.get(), T::tcStr, "X23", "placa", 6, 7, 1, rb.placa, "Placa do Veículo");
        NFE_ADD(g.get(), T::tcStr, "X24", "UF", 2, 2, 0, rb.UF, "Sigla da UF");
        if (!rb.UF.isEmpty() && !FiscDFeUtil::ValidarUF(rb.UF)) Alerta("X24", "UF", QStringLiteral("Sigla da UF"));
        NFE_ADD(g.get(), T::tcStr, "X25", "RNTC", 1, 20, 0, rb.RNTC,
                "Registro Nacional de Transportador de Carga (ANTT)");
        anexar(p, std::move(g));
    }
    NFE_ADD(p, T::tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
    NFE_ADD(p, T::tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");

    // Volumes have no content test: each entry of the list becomes a vol element, in list order,
    // with its seals nested inside.
    for (const TVolCollectionItem& vol : t.Vol) {
        No g = CreateElement(QStringLiteral("vol"));
        TFiscXmlNode* q = g.get();
        NFE_ADD(q, T::tcInt, "X27", "qVol", 1, 15, 1, vol.qVol, "Quantidade de volumes transportados");
        NFE_ADD(q, T::tcStr, "X28", "esp", 1, 60, 0, vol.esp, "Espécie dos volumes transportados");
        NFE_ADD(q, T::tcStr, "X29", "marca", 1, 60, 0, vol.marca, "Marca dos volumes transportados");
        NFE_ADD(q, T::tcStr, "X30", "nVol", 1, 60, 0, vol.nVol, "Numeração dos volumes transportados");
        // Weights have three decimal places, so 12.5 kg is written as 12.500. A zero weight is
        // left out.
        NFE_ADD(q, T::tcDe3, "X31", "pesoL", 1, 15, 0, v(vol.pesoL), "Peso Líquido (em kg)");
        NFE_ADD(q, T::tcDe3, "X32", "pesoB", 1, 15, 0, v(vol.pesoB), "Peso Bruto (em kg)");
        for (const TLacresCollectionItem& l : vol.Lacres) {
            No lac = CreateElement(QStringLiteral("lacres"));
            NFE_ADD(lac.get(), T::tcStr, "X34", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres");
            anexar(q, std::move(lac));
        }
        anexar(p, std::move(g));
    }
    return no;
}

// Billing group: an optional invoice followed by its instalments. Either can exist without the
// other, and null is returned only when there is neither.
TNFeXmlWriter::No TNFeXmlWriter::GerarCobr()
{
    const TCobr& c = FNFe.Cobr;
    // Computed once because it is needed twice: for the early return and for deciding whether fat
    // is written when there are only instalments.
    const bool temFat =
        !c.Fat.nFat.trimmed().isEmpty() || positivo(c.Fat.vOrig) || positivo(c.Fat.vDesc) || positivo(c.Fat.vLiq);
    if (!temFat && c.Dup.isEmpty()) return nullptr;
    No no = CreateElement(QStringLiteral("cobr"));
    TFiscXmlNode* p = no.get();
    if (temFat) {
        // Decides whether the three invoice amounts must appear. With the option on in layout
        // 4.00, a discount of zero is written as 0.00; otherwise the occurrence is 0 and vDesc is
        // left out.
        const int oc = Opcoes().CamposFatObrigatorios && versao(4.00) ? 1 : 0;
        No fat = CreateElement(QStringLiteral("fat"));
        // the number is optional in the schema but never empty: none is no element, not an alert
        NFE_ADD(fat.get(), T::tcStr, "Y03", "nFat", 1, 60, 0, c.Fat.nFat, "Número da fatura");
        NFE_ADD(fat.get(), T::tcDe2, "Y04", "vOrig", 1, 15, oc, v(c.Fat.vOrig), "Valor Original da Fatura");
        NFE_ADD(fat.get(), T::tcDe2, "Y05", "vDesc", 1, 15, oc, v(c.Fat.vDesc), "Valor do desconto");
        NFE_ADD(fat.get(), T::tcDe2, "Y06", "vLiq", 1, 15, oc, v(c.Fat.vLiq), "Valor Líquido da Fatura");
        anexar(p, std::move(fat));
    }
    // Number and due date of an instalment are required in layout 4.00 and optional otherwise. The
    // value is required in both cases.
    const int ocDup = versao(4.00) ? 1 : 0;
    for (const TDupCollectionItem& d : c.Dup) {
        No dup = CreateElement(QStringLiteral("dup"));
        NFE_ADD(dup.get(), T::tcStr, "Y08", "nDup", 1, 60, ocDup, d.nDup, "Número da duplicata");
        NFE_ADD(dup.get(), T::tcDat, "Y09", "dVenc", 10, 10, ocDup, d.dVenc, "Data de vencimento");
        NFE_ADD(dup.get(), T::tcDe2, "Y10", "vDup", 1, 15, 1, v(d.vDup), "Valor da duplicata");
        anexar(p, std::move(dup));
    }
    // Checks the number of instalments against 120 after they have been written; the list itself
    // is not shortened.
    Ocorrencias(c.Dup.Count(), 120, "Y07", "dup", "Numero do item");
    return no;
}

// Payments. It appends to the caller's list instead of returning one node, because the shape
// depends on the layout. In 4.00 a single pag holds one detPag per payment; otherwise each payment
// is a pag of its own. Three payments thus add one element to the list in the first case and three
// in the second.
void TNFeXmlWriter::Gerarpag(Lista& lista)
{
    const bool v400 = versao(4.00);
    No pag;
    // Created only for 4.00; otherwise pag stays empty and must not be used, which is why every
    // access to it below is guarded by v400.
    if (v400) pag = CreateElement(QStringLiteral("pag"));
    for (const TpagCollectionItem& i : FNFe.pag) {
        No item = CreateElement(v400 ? QStringLiteral("detPag") : QStringLiteral("pag"));
        TFiscXmlNode* q = item.get();
        if (v400)
            NFE_ADD(q, T::tcStr, "YA01b", "indPag", 1, 1, 0, IndpagToStrEX(i.indPag),
                    "Indicador da forma de pagamento");
        NFE_ADD(q, T::tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(i.tPag), "Forma de Pagamento");
        NFE_ADD(q, T::tcStr, "YA02a", "xPag", 2, 60, 0, i.xPag, "Descrição da forma de Pagamento");
        NFE_ADD(q, T::tcDe2, "YA03", "vPag", 1, 15, 1, v(i.vPag), "Valor do Pagamento");
        NFE_ADD(q, T::tcDat, "YA03a", "dPag", 10, 10, 0, i.dPag, "Data de pagamento do Documento de Arrecadação");
        // CNPJ and UF of the paying establishment go together: as soon as one is filled both are
        // required, so a half-filled pair shows up in the field checks.
        if (!i.CNPJPag.isEmpty() || !i.UFPag.isEmpty()) {
            NFE_ADD(q, T::tcStr, "YA03c", "CNPJPag", 14, 14, 1, i.CNPJPag, "CNPJ Transacional do Pagamento");
            NFE_ADD(q, T::tcStr, "YA03d", "UFPag", 2, 2, 1, i.UFPag,
                    "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido");
        }
        // The integration type alone opens the card group. Authorisation, brand or terminal data
        // are not written while it is left as not informed.
        if (i.tpIntegra != TtpIntegra::tiNaoInformado) {
            No card = CreateElement(QStringLiteral("card"));
            TFiscXmlNode* c = card.get();
            NFE_ADD(c, T::tcStr, "YA04a", "tpIntegra", 1, 1, 1, C::tpIntegraToStr(i.tpIntegra),
                    "Tipo de Integração para pagamento");
            NFE_ADD(c, T::tcStr, "YA05", "CNPJ", 14, 14, 0, i.CNPJ, "CNPJ(MF)");
            // The "no brand" value has no code and writes no element.
            NFE_ADD(c, T::tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(i.tBand),
                    "Bandeira da Operadora de Cartão");
            NFE_ADD(c, T::tcStr, "YA07", "cAut", 1, 128, 0, i.cAut, "Número da Autorização");
            NFE_ADD(c, T::tcStr, "YA07a", "CNPJReceb", 14, 14, 0, i.CNPJReceb, "CNPJ do beneficiário do pagamento");
            NFE_ADD(c, T::tcStr, "YA07b", "idTermPag", 0, 40, 0, i.idTermPag, "Identificador do terminal de pagamento");
            anexar(q, std::move(card));
        }
        // The item is handed over only now, after all its children are in place; its variable is
        // empty afterwards.
        if (v400)
            anexar(pag.get(), std::move(item));
        else
            lista.push_back(std::move(item));
    }
    // The change is a single amount for the whole document and comes after the last detPag, so the
    // wrapper joins the list only here. That happens even with no payments, in which case pag has
    // no detPag.
    if (v400) {
        NFE_ADD(pag.get(), T::tcDe2, "YA09", "vTroco", 1, 15, 0, v(FNFe.pag.vTroco), "Valor do Pagamento");
        lista.push_back(std::move(pag));
    }
    Ocorrencias(FNFe.pag.Count(), 100, "YA01", "pag", "");
}

// Builds protNFe with its infProt. The fields come from the model as ready name and text pairs, so
// this method adds only the attributes and the receipt time in the right form.
TNFeXmlWriter::No TNFeXmlWriter::GerarProtNFe()
{
    // The element is the model's protocol (TProcNFe::CamposProtocolo), the same the
    // processed-document builder writes; the receipt time follows the issuing state's clock.
    const TProcNFe& pr = FNFe.procNFe;
    QString recebimento;
    // An invalid receipt time is passed on as an empty string. Layouts that pass the 3.10 test
    // take the time with its zone offset, older ones the plain local form such as
    // 2013-05-10T14:30:00.
    if (pr.dhRecbto.isValid())
        recebimento =
            versao(3.10) ? DataHoraComZona(pr.dhRecbto) : pr.dhRecbto.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    No no = CreateElement(QStringLiteral("protNFe"));
    // QString::number does not follow the system locale, so version 4 becomes 4.00 with a point
    // even where the decimal separator is a comma.
    no->SetAttribute(QStringLiteral("versao"), QString::number(FNFe.infNFe.Versao, 'f', 2));
    No inf = CreateElement(QStringLiteral("infProt"));
    const QString id = pr.IdProtocolo();
    // The Id attribute is written only if there is one; an empty Id would not be a valid XML
    // identifier.
    if (!id.isEmpty()) inf->SetAttribute(QStringLiteral("Id"), id);
    // The order of the pairs is the order of the elements. The text is set directly, without
    // NFE_ADD, so no length or occurrence check is made here.
    for (const auto& [tag, valor] : pr.CamposProtocolo(recebimento)) {
        No campo = CreateElement(tag);
        campo->SetText(valor);
        anexar(inf.get(), std::move(campo));
    }
    anexar(no.get(), std::move(inf));
    return no;
}
