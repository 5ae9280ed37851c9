// Groups after the items: totals, transport, billing and payment, and the closing groups.
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"
#include "fiscal/nfe/reader/FiscNFeXmlReaderUtil.h"

using namespace FiscNFeLeitura;
using namespace pcnConversaoNFe;

// A macro ignores namespaces, so moving this one to the shared header would put the name L into
// every file that includes it.
#define L(texto) QStringLiteral(texto)

// Writes straight into NFe->Total, so NFe must point to a document before the call. Each subgroup
// is optional, and an absent one leaves its part of the totals as it was.
void TNFeXmlReader::LerTotal(No no)
{
    if (!no) return;
    TTotal& t = NFe->Total;
    if (No g = filho(no, L("ICMSTot"))) {
        TICMSTot& i = t.ICMSTot;
        // moeda reads the decimal and turns it into Currency. An absent tag is stored as zero, so
        // "not informed" and "0.00" can no longer be told apart afterwards.
        i.vBC = moeda(g, L("vBC"));
        i.vICMS = moeda(g, L("vICMS"));
        i.vICMSDeson = moeda(g, L("vICMSDeson"));
        i.vFCPUFDest = moeda(g, L("vFCPUFDest"));
        i.vICMSUFDest = moeda(g, L("vICMSUFDest"));
        i.vICMSUFRemet = moeda(g, L("vICMSUFRemet"));
        i.vFCP = moeda(g, L("vFCP"));
        i.vBCST = moeda(g, L("vBCST"));
        i.vST = moeda(g, L("vST"));
        i.vFCPST = moeda(g, L("vFCPST"));
        i.vFCPSTRet = moeda(g, L("vFCPSTRet"));
        // The single-phase quantities pass through Currency as well, like the amounts around them.
        i.qBCMono = moeda(g, L("qBCMono"));
        i.vICMSMono = moeda(g, L("vICMSMono"));
        i.qBCMonoReten = moeda(g, L("qBCMonoReten"));
        i.vICMSMonoReten = moeda(g, L("vICMSMonoReten"));
        i.qBCMonoRet = moeda(g, L("qBCMonoRet"));
        i.vICMSMonoRet = moeda(g, L("vICMSMonoRet"));
        i.vProd = moeda(g, L("vProd"));
        i.vFrete = moeda(g, L("vFrete"));
        i.vSeg = moeda(g, L("vSeg"));
        i.vDesc = moeda(g, L("vDesc"));
        i.vII = moeda(g, L("vII"));
        i.vIPI = moeda(g, L("vIPI"));
        i.vIPIDevol = moeda(g, L("vIPIDevol"));
        i.vPIS = moeda(g, L("vPIS"));
        i.vCOFINS = moeda(g, L("vCOFINS"));
        i.vOutro = moeda(g, L("vOutro"));
        i.vNF = moeda(g, L("vNF"));
        i.vTotTrib = moeda(g, L("vTotTrib"));
    }
    if (No g = filho(no, L("ISSQNtot"))) {
        TISSQNtot& s = t.ISSQNtot;
        s.vServ = moeda(g, L("vServ"));
        // The vBC, vPIS and vCOFINS tags also exist under ICMSTot. Reading from g, the ISSQNtot
        // node, keeps the two sets apart.
        s.vBC = moeda(g, L("vBC"));
        s.vISS = moeda(g, L("vISS"));
        s.vPIS = moeda(g, L("vPIS"));
        s.vCOFINS = moeda(g, L("vCOFINS"));
        // These fields are read only when the layout test for 3.00 holds; otherwise they keep the
        // values they already had.
        if (versao(3.00)) {
            // Unlike the amounts, a date can fail: an empty dCompet gives the null date-time, but
            // text that is no date raises EConvertError.
            s.dCompet = data(g, L("dCompet"));
            s.vDeducao = moeda(g, L("vDeducao"));
            s.vOutro = moeda(g, L("vOutro"));
            s.vDescIncond = moeda(g, L("vDescIncond"));
            s.vDescCond = moeda(g, L("vDescCond"));
            s.vISSRet = moeda(g, L("vISSRet"));
            QString reg = texto(g, L("cRegTrib"));
            // An absent or empty cRegTrib goes to the converter as "0". If the converter does not
            // accept the code, leniente turns it into RTISSNenhum, so this field never stops the
            // reading.
            if (reg.isEmpty()) reg = L("0");
            s.cRegTrib = leniente(pcnConversao::StrToRegTribISSQN, reg, TRegTribISSQN::RTISSNenhum);
        }
    }
    if (No g = filho(no, L("retTrib"))) {
        TretTrib& r = t.retTrib;
        r.vRetPIS = moeda(g, L("vRetPIS"));
        r.vRetCOFINS = moeda(g, L("vRetCOFINS"));
        r.vRetCSLL = moeda(g, L("vRetCSLL"));
        r.vBCIRRF = moeda(g, L("vBCIRRF"));
        r.vIRRF = moeda(g, L("vIRRF"));
        r.vBCRetPrev = moeda(g, L("vBCRetPrev"));
        r.vRetPrev = moeda(g, L("vRetPrev"));
    }
    // The reform groups have their own readers, which accept nullptr, so no test is needed here
    // for documents without them.
    Ler_ISTot(t.ISTot, filho(no, L("ISTot")));
    Ler_IBSCBSTot(t.IBSCBSTot, filho(no, L("IBSCBSTot")));
    // Read as a double, unlike vNF above, and taken from the total node itself instead of a
    // subgroup.
    t.vNFTot = decimal(no, L("vNFTot"));
}

// Single groups are filled in place, while the repeated ones (reboque, vol) are cleared and
// rebuilt from the XML.
void TNFeXmlReader::LerTransp(No no)
{
    if (!no) return;
    TTransp& t = NFe->Transp;
    // A code that the converter does not know, or an absent tag that it rejects as empty, becomes
    // mfContaEmitente.
    t.modFrete = leniente(StrTomodFrete, texto(no, L("modFrete")), TpcnModalidadeFrete::mfContaEmitente);
    t.vagao = texto(no, L("vagao"));
    t.balsa = texto(no, L("balsa"));
    if (No g = filho(no, L("transporta"))) {
        t.Transporta.CNPJCPF = ObterCNPJCPF(g);
        // Only the name goes through DecodeHTMLEntities; the address and the other texts are
        // stored as the node reader returns them.
        t.Transporta.xNome = DecodeHTMLEntities(texto(g, L("xNome")));
        t.Transporta.IE = texto(g, L("IE"));
        t.Transporta.xEnder = texto(g, L("xEnder"));
        t.Transporta.xMun = texto(g, L("xMun"));
        t.Transporta.UF = texto(g, L("UF"));
    }
    if (No g = filho(no, L("retTransp"))) {
        t.retTransp.vServ = moeda(g, L("vServ"));
        t.retTransp.vBCRet = moeda(g, L("vBCRet"));
        t.retTransp.pICMSRet = moeda(g, L("pICMSRet"));
        t.retTransp.vICMSRet = moeda(g, L("vICMSRet"));
        t.retTransp.CFOP = texto(g, L("CFOP"));
        t.retTransp.cMunFG = inteiro(g, L("cMunFG"));
    }
    if (No g = filho(no, L("veicTransp"))) {
        t.veicTransp.placa = texto(g, L("placa"));
        t.veicTransp.UF = texto(g, L("UF"));
        t.veicTransp.RNTC = texto(g, L("RNTC"));
    }
    // Without this, reading a second time into the same NFe would append the trailers to those
    // already there. The volumes below are cleared for the same reason.
    t.Reboque.Clear();
    for (No g : filhos(no, L("reboque"))) {
        TReboqueCollectionItem& r = t.Reboque.New();
        r.placa = texto(g, L("placa"));
        r.UF = texto(g, L("UF"));
        r.RNTC = texto(g, L("RNTC"));
    }
    t.Vol.Clear();
    for (No g : filhos(no, L("vol"))) LerTranspVol(g);
}

// Handles one vol element per call and appends one entry. The list is emptied by LerTransp before
// its loop, so this method must not clear Vol itself, or only the last volume would remain.
void TNFeXmlReader::LerTranspVol(No no)
{
    TVolCollectionItem& v = NFe->Transp.Vol.New();
    v.qVol = inteiro(no, L("qVol"));
    v.esp = texto(no, L("esp"));
    v.marca = texto(no, L("marca"));
    v.nVol = texto(no, L("nVol"));
    v.pesoL = moeda(no, L("pesoL"));
    v.pesoB = moeda(no, L("pesoB"));
    v.Lacres.Clear();
    // Each lacres element wraps a single nLacre, so two seals come as two lacres elements and give
    // two entries.
    for (No l : filhos(no, L("lacres"))) v.Lacres.New().nLacre = texto(l, L("nLacre"));
}

// Takes the infNFe node and not cobr, because the payments are siblings of cobr and are read here
// too. A document without cobr still has its payments read.
void TNFeXmlReader::LerCobr(No infNFe)
{
    if (No cobr = filho(infNFe, L("cobr"))) {
        if (No fat = filho(cobr, L("fat"))) {
            TFat& f = NFe->Cobr.Fat;
            f.nFat = texto(fat, L("nFat"));
            f.vOrig = moeda(fat, L("vOrig"));
            f.vDesc = moeda(fat, L("vDesc"));
            f.vLiq = moeda(fat, L("vLiq"));
        }
        NFe->Cobr.Dup.Clear();
        for (No d : filhos(cobr, L("dup"))) {
            TDupCollectionItem& dup = NFe->Cobr.Dup.New();
            dup.nDup = texto(d, L("nDup"));
            dup.dVenc = data(d, L("dVenc"));
            dup.vDup = moeda(d, L("vDup"));
        }
    }

    // The payment list is left untouched for older layouts. The 4.00 test comes after this gate,
    // so the gate has to let 4.00 through as well.
    if (!versao(3.00)) return;
    TpagCollection& pag = NFe->pag;
    pag.Clear();
    TFiscXmlNodeArray entradas;
    // In 4.00 a single pag element holds vTroco and one detPag per payment. In the earlier layout
    // each pag is itself a payment. Both forms end up in entradas: one pag with two detPag, or two
    // pag elements, give two entries for the loop below.
    if (versao(4.00)) {
        if (No container = filho(infNFe, L("pag"))) {
            pag.vTroco = moeda(container, L("vTroco"));
            entradas = filhos(container, L("detPag"));
        }
    } else {
        entradas = filhos(infNFe, L("pag"));
    }
    for (No e : entradas) {
        TpagCollectionItem& p = pag.New();
        p.indPag = StrToIndpagEX(texto(e, L("indPag")));
        // A payment code not in the list is read as fpDinheiro, so an unknown code does not
        // interrupt the import; xPag keeps the description that came with it.
        p.tPag = leniente(StrToFormaPagamento, texto(e, L("tPag")), TpcnFormaPagamento::fpDinheiro);
        p.xPag = texto(e, L("xPag"));
        p.vPag = moeda(e, L("vPag"));
        p.dPag = data(e, L("dPag"));
        p.CNPJPag = texto(e, L("CNPJPag"));
        p.UFPag = texto(e, L("UFPag"));
        // Without a card group the new entry keeps the defaults of its type for these fields. The
        // fallbacks below apply only when the group exists but a code in it is not recognised.
        if (No card = filho(e, L("card"))) {
            p.tpIntegra =
                leniente(pcnConversao::StrTotpIntegra, texto(card, L("tpIntegra")), TtpIntegra::tiNaoInformado);
            p.CNPJ = texto(card, L("CNPJ"));
            p.tBand = leniente(StrToBandeiraCartao, texto(card, L("tBand")), TpcnBandeiraCartao::bcVisa);
            p.cAut = texto(card, L("cAut"));
            p.CNPJReceb = texto(card, L("CNPJReceb"));
            p.idTermPag = texto(card, L("idTermPag"));
        }
    }
}

void TNFeXmlReader::LerInfIntermed(No no)
{
    if (!no) return;
    NFe->infIntermed.CNPJ = texto(no, L("CNPJ"));
    NFe->infIntermed.idCadIntTran = texto(no, L("idCadIntTran"));
}

// The three lists are rebuilt on each call, but only when the node exists; with nullptr the
// previous contents stay.
void TNFeXmlReader::LerInfAdic(No no)
{
    if (!no) return;
    TInfAdic& a = NFe->InfAdic;
    a.infAdFisco = texto(no, L("infAdFisco"));
    a.infCpl = texto(no, L("infCpl"));
    a.obsCont.Clear();
    for (No o : filhos(no, L("obsCont"))) {
        TobsContCollectionItem& i = a.obsCont.New();
        // xCampo is an attribute of obsCont and xTexto is a child element, hence the two different
        // readers. The attribute keeps any blanks around it, while the text comes trimmed.
        i.xCampo = atributo(o, L("xCampo"));
        i.xTexto = texto(o, L("xTexto"));
    }
    a.obsFisco.Clear();
    for (No o : filhos(no, L("obsFisco"))) {
        TobsFiscoCollectionItem& i = a.obsFisco.New();
        i.xCampo = atributo(o, L("xCampo"));
        i.xTexto = texto(o, L("xTexto"));
    }
    a.procRef.Clear();
    for (No o : filhos(no, L("procRef"))) {
        TprocRefCollectionItem& i = a.procRef.New();
        i.nProc = texto(o, L("nProc"));
        // Both codes are read leniently: an unknown indProc becomes ipSEFAZ and an unknown tpAto
        // becomes taNenhum.
        i.indProc = leniente(StrToindProc, texto(o, L("indProc")), TpcnIndicadorProcesso::ipSEFAZ);
        i.tpAto = leniente(StrTotpAto, texto(o, L("tpAto")), TtpAto::taNenhum);
    }
}

void TNFeXmlReader::LerExporta(No no)
{
    if (!no) return;
    TExporta& e = NFe->exporta;
    // The member is spelled UFembarq but the tag is UFEmbarq; the string has to follow the tag,
    // since a name that does not match reads as empty.
    e.UFembarq = texto(no, L("UFEmbarq"));
    e.xLocEmbarq = texto(no, L("xLocEmbarq"));
    e.UFSaidaPais = texto(no, L("UFSaidaPais"));
    e.xLocExporta = texto(no, L("xLocExporta"));
    e.xLocDespacho = texto(no, L("xLocDespacho"));
}

void TNFeXmlReader::LerCompra(No no)
{
    if (!no) return;
    NFe->compra.xNEmp = texto(no, L("xNEmp"));
    NFe->compra.xPed = texto(no, L("xPed"));
    NFe->compra.xCont = texto(no, L("xCont"));
}

// Quantities are kept as double and money as Currency. The daily supplies and the deductions are
// lists that are cleared before being refilled.
void TNFeXmlReader::LerCana(No no)
{
    if (!no) return;
    Tcana& c = NFe->cana;
    c.safra = texto(no, L("safra"));
    c.ref = texto(no, L("ref"));
    c.qTotMes = decimal(no, L("qTotMes"));
    c.qTotAnt = decimal(no, L("qTotAnt"));
    c.qTotGer = decimal(no, L("qTotGer"));
    c.vFor = moeda(no, L("vFor"));
    c.vTotDed = moeda(no, L("vTotDed"));
    c.vLiqFor = moeda(no, L("vLiqFor"));
    c.fordia.Clear();
    for (No d : filhos(no, L("forDia"))) {
        TForDiaCollectionItem& f = c.fordia.New();
        // The day is an attribute of forDia. If it is missing, the entry is still added and dia
        // keeps its default.
        if (const TFiscXmlAttribute* dia = d->Attributes().Items(L("dia"))) {
            bool ok = false;
            const QString t = dia->Content();
            // Blanks are trimmed first, so " 5 " gives 5. Unlike inteiro, which picks out the
            // digits, this is strict: "5a" or an empty attribute raises EConvertError, and the
            // message quotes the text as written.
            f.dia = t.trimmed().toInt(&ok);
            if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
        }
        f.qtde = moeda(d, L("qtde"));
    }
    c.deduc.Clear();
    for (No d : filhos(no, L("deduc"))) {
        TDeducCollectionItem& i = c.deduc.New();
        i.xDed = texto(d, L("xDed"));
        i.vDed = moeda(d, L("vDed"));
    }
}

void TNFeXmlReader::LerInfRespTec(No no)
{
    if (!no) return;
    TinfRespTec& r = NFe->infRespTec;
    r.CNPJ = texto(no, L("CNPJ"));
    r.xContato = texto(no, L("xContato"));
    r.email = texto(no, L("email"));
    r.fone = texto(no, L("fone"));
    // Stored as a number, so leading zeros are not kept: "01" becomes 1.
    r.idCSRT = inteiro(no, L("idCSRT"));
    r.hashCSRT = texto(no, L("hashCSRT"));
}

// The two parts are independent: any number of defensivo entries, each appended in document order,
// and at most one guiaTransito, the first one found.
void TNFeXmlReader::LerAgropecuario(No no)
{
    if (!no) return;
    Tagropecuario& a = NFe->agropecuario;
    for (No d : filhos(no, L("defensivo"))) {
        TdefensivoCollectionItem& i = a.defensivo.New();
        i.nReceituario = texto(d, L("nReceituario"));
        i.CPFRespTec = texto(d, L("CPFRespTec"));
    }
    if (No g = filho(no, L("guiaTransito"))) {
        a.guiaTransito.UFGuia = texto(g, L("UFGuia"));
        a.guiaTransito.tpGuia = StrToTtpGuia(texto(g, L("tpGuia")));
        a.guiaTransito.serieGuia = texto(g, L("serieGuia"));
        // The number passes through int before it becomes text again, which normalises it:
        // "000123" is stored as "123", and an absent tag as "0".
        a.guiaTransito.nGuia = QString::number(inteiro(g, L("nGuia")));
    }
}
