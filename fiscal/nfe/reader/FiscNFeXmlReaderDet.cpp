// Items of the document: product, its special groups and the item taxes.
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"
#include "fiscal/nfe/reader/FiscNFeXmlReaderUtil.h"

using namespace FiscNFeLeitura;
using namespace pcnConversaoNFe;

// Wraps each tag name in a QStringLiteral, whose data is built at compile time, so the many
// lookups made per item convert no text at run time. It works on string literals only; a name held
// in a variable needs another conversion, as the ICMS variant loop does with QString::fromLatin1.
#define L(texto) QStringLiteral(texto)

// Adds one item to NFe->Det and fills it from one det element: product first, then taxes, returned
// tax, observations and referenced document. The sub-readers get whatever filho finds, null
// included, so each of them must accept a missing group. Ide and infNFe.Versao must already be in
// the tree, because the product and IPI readers consult them.
void TNFeXmlReader::LerDet(No no)
{
    TDetCollectionItem& item = NFe->Det.New();
    // The number is the position in the collection, counted after New() has added the item: the
    // third det read gets 3. The nItem attribute of the element is not consulted here.
    item.Prod.nItem = NFe->Det.Count();
    item.infAdProd = texto(no, L("infAdProd"));
    LerDetProd(item, filho(no, L("prod")));
    LerDetImposto(item, filho(no, L("imposto")));
    // The returned tax sits on two levels: the percentage directly in impostoDevol, the amount one
    // level down in its IPI group. Without the outer group both fields keep the values they had
    // when the item was created.
    if (No devol = filho(no, L("impostoDevol"))) {
        item.pDevol = moeda(devol, L("pDevol"));
        if (No ipi = filho(devol, L("IPI"))) item.vIPIDevol = moeda(ipi, L("vIPIDevol"));
    }
    LerDetObsItem(item, filho(no, L("obsItem")));
    item.vItem = moeda(no, L("vItem"));
    Ler_Det_DFeReferenciado(item, filho(no, L("DFeReferenciado")));
}

// Fills item.Prod from the prod element. Plain tags are assigned directly, while repeated groups
// go through a helper that appends one entry per element, so their order in the document is kept.
void TNFeXmlReader::LerDetProd(TDetCollectionItem& item, No no)
{
    // Without prod the product keeps its initial state, apart from the nItem set by LerDet.
    if (!no) return;
    TProd& p = item.Prod;
    p.cProd = texto(no, L("cProd"));
    p.cEAN = texto(no, L("cEAN"));
    p.cBarra = texto(no, L("cBarra"));
    p.xProd = texto(no, L("xProd"));
    p.NCM = texto(no, L("NCM"));
    p.CEST = texto(no, L("CEST"));
    // These tags are asked for only from layout 4.00 on; versao compares with a small tolerance,
    // so a Versao stored as a double still matches 4.00. In a 3.10 document the fields stay
    // untouched even if the tags are present.
    if (versao(4.00)) {
        p.indEscala = leniente(StrToIndEscala, texto(no, L("indEscala")), TpcnIndEscala::ieRelevante);
        p.CNPJFab = texto(no, L("CNPJFab"));
        p.cBenef = texto(no, L("cBenef"));
        // gCred may repeat, and each occurrence becomes its own entry in CredPresumido.
        for (No g : filhos(no, L("gCred"))) {
            TCredPresumidoCollectionItem& c = p.CredPresumido.New();
            c.cCredPresumido = texto(g, L("cCredPresumido"));
            c.pCredPresumido = decimal(g, L("pCredPresumido"));
            c.vCredPresumido = decimal(g, L("vCredPresumido"));
        }
    }
    // The converter is called directly, without leniente and so without a fallback value chosen
    // here. An absent tag hands it an empty text, which it therefore has to accept.
    p.tpCredPresIBSZFM = StrToTpCredPresIBSZFM(texto(no, L("tpCredPresIBSZFM")));
    p.EXTIPI = texto(no, L("EXTIPI"));
    p.CFOP = texto(no, L("CFOP"));
    p.uCom = texto(no, L("uCom"));
    p.qCom = moeda(no, L("qCom"));
    // Unit prices go through decimal, while the quantities and totals around them go through
    // moeda. The layout allows unit prices up to ten decimals, so the two readers are not
    // interchangeable; vUnTrib below follows the same rule.
    p.vUnCom = decimal(no, L("vUnCom"));
    p.vProd = moeda(no, L("vProd"));
    p.cEANTrib = texto(no, L("cEANTrib"));
    p.cBarraTrib = texto(no, L("cBarraTrib"));
    p.uTrib = texto(no, L("uTrib"));
    p.qTrib = moeda(no, L("qTrib"));
    p.vUnTrib = decimal(no, L("vUnTrib"));
    p.vFrete = moeda(no, L("vFrete"));
    p.vSeg = moeda(no, L("vSeg"));
    p.vDesc = moeda(no, L("vDesc"));
    p.vOutro = moeda(no, L("vOutro"));
    p.IndTot = leniente(StrToindTot, texto(no, L("indTot")), TpcnIndicadorTotal::itNaoSomaTotalNFe);
    p.xPed = texto(no, L("xPed"));
    p.nItemPed = texto(no, L("nItemPed"));
    p.nRECOPI = texto(no, L("nRECOPI"));
    p.nFCI = texto(no, L("nFCI"));
    // The fallback is tieNenhum, a third state beside yes and no, so an unrecognised code is not
    // turned into either answer.
    p.indBemMovelUsado =
        leniente(pcnConversao::StrToTIndicadorEx, texto(no, L("indBemMovelUsado")), TIndicadorEx::tieNenhum);
    // NVE is a repeated tag that holds its value itself, so the content of each node is read
    // instead of a child looked up by name.
    for (No nve : filhos(no, L("NVE"))) p.NVE.New().NVE = conteudo(nve, T::tcStr).toString();
    // Each of these lists is emptied before its loop because the helpers only append. With the
    // Clear, the list ends up holding exactly the elements of this prod.
    p.DI.Clear();
    for (No di : filhos(no, L("DI"))) LerDetProdDI(item, di);
    p.detExport.Clear();
    for (No e : filhos(no, L("detExport"))) LerDetProdDetExport(item, e);
    p.rastro.Clear();
    for (No r : filhos(no, L("rastro"))) LerDetProdRastro(item, r);
    // veicProd and comb occur once and are stored in place, so their readers are called without a
    // loop and return at once on null.
    LerDetProdVeicProd(item, filho(no, L("veicProd")));
    p.med.Clear();
    for (No m : filhos(no, L("med"))) LerDetProdMed(item, m);
    p.arma.Clear();
    for (No a : filhos(no, L("arma"))) LerDetProdArma(item, a);
    LerDetProdComb(item, filho(no, L("comb")));
}

// Appends one import declaration to the product, with its additions nested below it. The node
// comes from the loop in LerDetProd and is never null.
void TNFeXmlReader::LerDetProdDI(TDetCollectionItem& item, No no)
{
    TDICollectionItem& di = item.Prod.DI.New();
    di.nDi = texto(no, L("nDI"));
    di.dDi = data(no, L("dDI"));
    di.xLocDesemb = texto(no, L("xLocDesemb"));
    di.UFDesemb = texto(no, L("UFDesemb"));
    di.dDesemb = data(no, L("dDesemb"));
    // The code goes through an integer and back to text, which normalises it before the lookup:
    // "01" becomes 1 and then "1". An absent tag reads as 0, so the converter is given "0" and not
    // an empty text. tpIntermedio is treated the same way.
    di.tpViaTransp =
        leniente(StrToTipoViaTransp, QString::number(inteiro(no, L("tpViaTransp"))), TpcnTipoViaTransp::tvMaritima);
    di.vAFRMM = moeda(no, L("vAFRMM"));
    di.tpIntermedio = leniente(StrToTipoIntermedio, QString::number(inteiro(no, L("tpIntermedio"))),
                               TpcnTipoIntermedio::tiContaPropria);
    di.CNPJ = ObterCNPJCPF(no);
    di.UFTerceiro = texto(no, L("UFTerceiro"));
    di.cExportador = texto(no, L("cExportador"));
    di.adi.Clear();
    // Additions belong to this declaration and not to the product, so they are appended to di.adi.
    // The tag nSeqAdic feeds the field nSeqAdi; the names differ by one letter.
    for (No a : filhos(no, L("adi"))) {
        TAdiCollectionItem& adi = di.adi.New();
        adi.nAdicao = inteiro(a, L("nAdicao"));
        adi.nSeqAdi = inteiro(a, L("nSeqAdic"));
        adi.cFabricante = texto(a, L("cFabricante"));
        adi.vDescDI = moeda(a, L("vDescDI"));
        adi.nDraw = texto(a, L("nDraw"));
    }
}

// Appends one export entry. nDraw stands directly in detExport, while the other three values come
// from the optional exportInd group, so an entry may hold the nDraw alone.
void TNFeXmlReader::LerDetProdDetExport(TDetCollectionItem& item, No no)
{
    TdetExportCollectionItem& e = item.Prod.detExport.New();
    e.nDraw = texto(no, L("nDraw"));
    if (No ind = filho(no, L("exportInd"))) {
        e.nRE = texto(ind, L("nRE"));
        e.chNFe = texto(ind, L("chNFe"));
        e.qExport = moeda(ind, L("qExport"));
    }
}

// Appends one batch entry; the quantity is a moeda value and both dates go through data.
void TNFeXmlReader::LerDetProdRastro(TDetCollectionItem& item, No no)
{
    TRastroCollectionItem& r = item.Prod.rastro.New();
    r.nLote = texto(no, L("nLote"));
    r.qLote = moeda(no, L("qLote"));
    r.dFab = data(no, L("dFab"));
    r.dVal = data(no, L("dVal"));
    r.cAgreg = texto(no, L("cAgreg"));
}

// Fills the single vehicle group in place, so nothing is appended. Weights, power and similar
// measures are kept as text, exactly as the document writes them, while the years and several of
// the codes become integers.
void TNFeXmlReader::LerDetProdVeicProd(TDetCollectionItem& item, No no)
{
    if (!no) return;
    TveicProd& v = item.Prod.veicProd;
    v.tpOP = leniente(StrTotpOP, texto(no, L("tpOp")), TpcnTipoOperacao::toVendaConcessionaria);
    v.chassi = texto(no, L("chassi"));
    v.cCor = texto(no, L("cCor"));
    v.xCor = texto(no, L("xCor"));
    v.pot = texto(no, L("pot"));
    // Two tag names can carry this value, CM3 or cilin, and filhoDe looks for both. CMT below has
    // the same arrangement with CMKG, so both spellings must stay for documents of either kind to
    // be read.
    v.Cilin = conteudo(filhoDe(no, L("CM3"), L("cilin")), T::tcStr).toString();
    v.pesoL = texto(no, L("pesoL"));
    v.pesoB = texto(no, L("pesoB"));
    v.nSerie = texto(no, L("nSerie"));
    v.tpComb = texto(no, L("tpComb"));
    v.nMotor = texto(no, L("nMotor"));
    v.CMT = conteudo(filhoDe(no, L("CMKG"), L("CMT")), T::tcStr).toString();
    v.dist = texto(no, L("dist"));
    v.anoMod = inteiro(no, L("anoMod"));
    v.anoFab = inteiro(no, L("anoFab"));
    v.tpPint = texto(no, L("tpPint"));
    v.tpVeic = inteiro(no, L("tpVeic"));
    v.espVeic = inteiro(no, L("espVeic"));
    v.VIN = texto(no, L("VIN"));
    v.condVeic = leniente(StrTocondVeic, texto(no, L("condVeic")), TpcnCondicaoVeiculo::cvAcabado);
    v.cMod = texto(no, L("cMod"));
    v.cCorDENATRAN = texto(no, L("cCorDENATRAN"));
    v.lota = inteiro(no, L("lota"));
    v.tpRest = inteiro(no, L("tpRest"));
}

// Appends one medicine entry. The layout is not tested: tags that the document does not have
// simply read as empty, so batch fields and cProdANVISA can be requested together.
void TNFeXmlReader::LerDetProdMed(TDetCollectionItem& item, No no)
{
    TMedCollectionItem& m = item.Prod.med.New();
    m.cProdANVISA = texto(no, L("cProdANVISA"));
    m.xMotivoIsencao = texto(no, L("xMotivoIsencao"));
    m.nLote = texto(no, L("nLote"));
    m.qLote = moeda(no, L("qLote"));
    m.dFab = data(no, L("dFab"));
    m.dVal = data(no, L("dVal"));
    m.vPMC = moeda(no, L("vPMC"));
}

// Appends one weapon entry, so a prod with three arma elements gives three entries in the list.
void TNFeXmlReader::LerDetProdArma(TDetCollectionItem& item, No no)
{
    TArmaCollectionItem& a = item.Prod.arma.New();
    a.tpArma = leniente(StrTotpArma, texto(no, L("tpArma")), TpcnTipoArma::taUsoPermitido);
    a.nSerie = texto(no, L("nSerie"));
    a.nCano = texto(no, L("nCano"));
    a.descr = texto(no, L("descr"));
}

// Fills the single fuel group in place. Its subgroups are independent of each other, and one that
// is absent leaves its part of the structure as it was.
void TNFeXmlReader::LerDetProdComb(TDetCollectionItem& item, No no)
{
    if (!no) return;
    TComb& c = item.Prod.comb;
    c.cProdANP = inteiro(no, L("cProdANP"));
    // Either pMixGN or qMixGN feeds this field. The content is read as tcDe10 and passes through a
    // double, so what stays in the tree is what Currency can hold.
    c.pMixGN = Currency::fromDouble(conteudo(filhoDe(no, L("pMixGN"), L("qMixGN")), T::tcDe10).toDouble());
    c.descANP = texto(no, L("descANP"));
    c.pGLP = moeda(no, L("pGLP"));
    c.pGNn = moeda(no, L("pGNn"));
    c.pGNi = moeda(no, L("pGNi"));
    c.vPart = moeda(no, L("vPart"));
    c.CODIF = texto(no, L("CODIF"));
    c.qTemp = moeda(no, L("qTemp"));
    c.UFcons = texto(no, L("UFCons"));
    // Read from a tag directly under comb that differs from the one above only in the case of one
    // letter. If an ICMSCons group follows, its own UFCons replaces this value at the end of the
    // method, even when it is empty, so the order of the two reads matters.
    c.ICMSCons.UFcons = texto(no, L("UFcons"));
    if (No g = filho(no, L("CIDE"))) {
        c.CIDE.qBCProd = moeda(g, L("qBCProd"));
        c.CIDE.vAliqProd = moeda(g, L("vAliqProd"));
        c.CIDE.vCIDE = moeda(g, L("vCIDE"));
    }
    if (No g = filho(no, L("encerrante"))) {
        c.encerrante.nBico = inteiro(g, L("nBico"));
        c.encerrante.nBomba = inteiro(g, L("nBomba"));
        c.encerrante.nTanque = inteiro(g, L("nTanque"));
        c.encerrante.vEncIni = moeda(g, L("vEncIni"));
        c.encerrante.vEncFin = moeda(g, L("vEncFin"));
    }
    c.pBio = moeda(no, L("pBio"));
    // A blend can name several origins, and each origComb becomes an entry with its own import
    // indicator, state code and share.
    for (No g : filhos(no, L("origComb"))) {
        TorigCombCollectionItem& o = c.origComb.New();
        o.indImport = leniente(StrToindImport, texto(g, L("indImport")), TindImport::iiNacional);
        o.cUFOrig = inteiro(g, L("cUFOrig"));
        o.pOrig = moeda(g, L("pOrig"));
    }
    if (No g = filho(no, L("ICMSComb"))) {
        c.ICMS.vBCICMS = moeda(g, L("vBCICMS"));
        c.ICMS.vICMS = moeda(g, L("vICMS"));
        c.ICMS.vBCICMSST = moeda(g, L("vBCICMSST"));
        c.ICMS.vICMSST = moeda(g, L("vICMSST"));
    }
    if (No g = filho(no, L("ICMSInter"))) {
        c.ICMSInter.vBCICMSSTDest = moeda(g, L("vBCICMSSTDest"));
        c.ICMSInter.vICMSSTDest = moeda(g, L("vICMSSTDest"));
    }
    if (No g = filho(no, L("ICMSCons"))) {
        c.ICMSCons.vBCICMSSTCons = moeda(g, L("vBCICMSSTCons"));
        c.ICMSCons.vICMSSTCons = moeda(g, L("vICMSSTCons"));
        c.ICMSCons.UFcons = texto(g, L("UFCons"));
    }
}

// Reads the taxes of one item, each from its own group under imposto. A group that is absent
// leaves its structure at its initial values; the variants inside ICMS, IPI, PIS and COFINS are
// all flattened into one structure per tax.
void TNFeXmlReader::LerDetImposto(TDetCollectionItem& item, No no)
{
    if (!no) return;
    TImposto& imp = item.Imposto;
    imp.vTotTrib = moeda(no, L("vTotTrib"));

    if (No icms = filho(no, L("ICMS"))) {
        // The tax sits in a child whose name tells the variant, so the names are tried one by one;
        // a variant missing from this list would not be read. Should several be present, they are
        // read in list order and the later one overwrites the earlier.
        static const char* const variantes[] = {
            "ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",   "ICMS40",
            "ICMS51",    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",    "ICMS90",   "ICMSSN101",
            "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900", "ICMSPart", "ICMSST"};
        for (const char* v : variantes)
            if (No g = filho(icms, QString::fromLatin1(v))) LerICMS(imp.ICMS, g);
        // ICMSPart uses the same CST codes as the ordinary groups, so the code alone cannot tell
        // them apart. After LerICMS has set the CST, the group name refines it: CST 10 inside
        // ICMS10 stays cst10, inside ICMSPart it becomes cstPart10. This has to run after the
        // loop.
        if (filho(icms, L("ICMSPart"))) {
            if (imp.ICMS.CST == TCSTIcms::cst10)
                imp.ICMS.CST = TCSTIcms::cstPart10;
            else if (imp.ICMS.CST == TCSTIcms::cst90)
                imp.ICMS.CST = TCSTIcms::cstPart90;
        } else if (filho(icms, L("ICMSST"))) {
            // The same refinement for ICMSST: 41 becomes cstRep41 and 60 becomes cstRep60, while
            // another code keeps the value LerICMS gave it.
            if (imp.ICMS.CST == TCSTIcms::cst41)
                imp.ICMS.CST = TCSTIcms::cstRep41;
            else if (imp.ICMS.CST == TCSTIcms::cst60)
                imp.ICMS.CST = TCSTIcms::cstRep60;
        }
    }

    // This group is a sibling of ICMS under imposto, not one of its variants, so both can be
    // filled for the same item.
    if (No g = filho(no, L("ICMSUFDest"))) {
        TICMSUFDest& d = imp.ICMSUFDest;
        d.vBCUFDest = moeda(g, L("vBCUFDest"));
        d.vBCFCPUFDest = moeda(g, L("vBCFCPUFDest"));
        d.pFCPUFDest = moeda(g, L("pFCPUFDest"));
        d.pICMSUFDest = moeda(g, L("pICMSUFDest"));
        d.pICMSInter = moeda(g, L("pICMSInter"));
        d.pICMSInterPart = moeda(g, L("pICMSInterPart"));
        d.vFCPUFDest = moeda(g, L("vFCPUFDest"));
        d.vICMSUFDest = moeda(g, L("vICMSUFDest"));
        d.vICMSUFRemet = moeda(g, L("vICMSUFRemet"));
    }

    // Ide.tpNF chooses the starting CST, so the header must be read before the items: tnEntrada
    // starts at ipi53, anything else at ipi03. IPITrib or IPINT then replaces it.
    if (No g = filho(no, L("IPI"))) {
        TIPI& ipi = imp.IPI;
        ipi.clEnq = texto(g, L("clEnq"));
        ipi.CNPJProd = texto(g, L("CNPJProd"));
        ipi.cSelo = texto(g, L("cSelo"));
        ipi.qSelo = inteiro(g, L("qSelo"));
        ipi.cEnq = texto(g, L("cEnq"));
        // a group without IPITrib or IPINT keeps a code of the opposite direction
        ipi.CST = NFe->Ide.tpNF == TTipoNFe::tnEntrada ? TpcnCstIpi::ipi53 : TpcnCstIpi::ipi03;
        if (No t = filho(g, L("IPITrib"))) {
            ipi.CST = leniente(StrToCSTIPI, texto(t, L("CST")), TpcnCstIpi::ipi00);
            ipi.vBC = moeda(t, L("vBC"));
            ipi.qUnid = moeda(t, L("qUnid"));
            // Both ways of computing the tax are read, base with percentage and quantity with unit
            // value; the one the document does not use comes out as zero.
            ipi.vUnid = moeda(t, L("vUnid"));
            ipi.pIPI = moeda(t, L("pIPI"));
            ipi.vIPI = moeda(t, L("vIPI"));
        }
        // IPINT carries only a code, so the amounts keep their initial values.
        if (No nt = filho(g, L("IPINT"))) ipi.CST = leniente(StrToCSTIPI, texto(nt, L("CST")), TpcnCstIpi::ipi00);
    }

    if (No g = filho(no, L("II"))) {
        imp.II.vBc = moeda(g, L("vBC"));
        imp.II.vDespAdu = moeda(g, L("vDespAdu"));
        imp.II.vII = moeda(g, L("vII"));
        imp.II.vIOF = moeda(g, L("vIOF"));
    }

    // Shared by the four PIS variants, so they all read the code from their own node with the same
    // fallback, pis01.
    const auto cstPIS = [](No g) { return leniente(pcnConversao::StrToCSTPIS, texto(g, L("CST")), TCSTPis::pis01); };
    if (No g = filho(no, L("PIS"))) {
        TPIS& pis = imp.PIS;
        // The variants are tested independently, and each assigns only the fields it carries.
        // After PISAliq, for instance, qBCProd and vAliqProd keep their initial values.
        if (No s = filho(g, L("PISAliq"))) {
            pis.CST = cstPIS(s);
            pis.vBC = moeda(s, L("vBC"));
            pis.pPIS = moeda(s, L("pPIS"));
            pis.vPIS = moeda(s, L("vPIS"));
        }
        if (No s = filho(g, L("PISQtde"))) {
            pis.CST = cstPIS(s);
            pis.qBCProd = moeda(s, L("qBCProd"));
            pis.vAliqProd = moeda(s, L("vAliqProd"));
            pis.vPIS = moeda(s, L("vPIS"));
        }
        // The PISNT variant has no amounts to read, only the code.
        if (No s = filho(g, L("PISNT"))) pis.CST = cstPIS(s);
        // PISOutr may be stated by percentage or by quantity, so both pairs are read; the missing
        // pair becomes zero.
        if (No s = filho(g, L("PISOutr"))) {
            pis.CST = cstPIS(s);
            pis.vBC = moeda(s, L("vBC"));
            pis.pPIS = moeda(s, L("pPIS"));
            pis.qBCProd = moeda(s, L("qBCProd"));
            pis.vAliqProd = moeda(s, L("vAliqProd"));
            pis.vPIS = moeda(s, L("vPIS"));
        }
    }
    // Substitution has its own structure and no CST, so it never disturbs what the PIS group
    // stored.
    if (No g = filho(no, L("PISST"))) {
        TPISST& st = imp.PISST;
        st.vBc = moeda(g, L("vBC"));
        st.pPis = moeda(g, L("pPIS"));
        st.qBCProd = moeda(g, L("qBCProd"));
        st.vAliqProd = moeda(g, L("vAliqProd"));
        st.vPIS = moeda(g, L("vPIS"));
        st.indSomaPISST = leniente(StrToindSomaPISST, texto(g, L("indSomaPISST")), TIndSomaPISST::ispNenhum);
    }

    // Counterpart of cstPIS, with cof01 as the fallback. The COFINS blocks below mirror those of
    // PIS, so a change to one tax usually belongs in the other as well.
    const auto cstCOFINS = [](No g) {
        return leniente(pcnConversao::StrToCSTCOFINS, texto(g, L("CST")), TCSTCofins::cof01);
    };
    if (No g = filho(no, L("COFINS"))) {
        TCOFINS& cof = imp.COFINS;
        if (No s = filho(g, L("COFINSAliq"))) {
            cof.CST = cstCOFINS(s);
            cof.vBC = moeda(s, L("vBC"));
            cof.pCOFINS = moeda(s, L("pCOFINS"));
            cof.vCOFINS = moeda(s, L("vCOFINS"));
        }
        if (No s = filho(g, L("COFINSQtde"))) {
            cof.CST = cstCOFINS(s);
            cof.qBCProd = moeda(s, L("qBCProd"));
            cof.vAliqProd = moeda(s, L("vAliqProd"));
            cof.vCOFINS = moeda(s, L("vCOFINS"));
        }
        if (No s = filho(g, L("COFINSNT"))) cof.CST = cstCOFINS(s);
        if (No s = filho(g, L("COFINSOutr"))) {
            cof.CST = cstCOFINS(s);
            cof.vBC = moeda(s, L("vBC"));
            cof.pCOFINS = moeda(s, L("pCOFINS"));
            cof.qBCProd = moeda(s, L("qBCProd"));
            cof.vAliqProd = moeda(s, L("vAliqProd"));
            cof.vCOFINS = moeda(s, L("vCOFINS"));
        }
    }
    if (No g = filho(no, L("COFINSST"))) {
        TCOFINSST& st = imp.COFINSST;
        st.vBC = moeda(g, L("vBC"));
        st.pCOFINS = moeda(g, L("pCOFINS"));
        st.qBCProd = moeda(g, L("qBCProd"));
        st.vAliqProd = moeda(g, L("vAliqProd"));
        st.vCOFINS = moeda(g, L("vCOFINS"));
        st.indSomaCOFINSST =
            leniente(StrToindSomaCOFINSST, texto(g, L("indSomaCOFINSST")), TIndSomaCOFINSST::iscNenhum);
    }

    // Reads the service tax without testing the layout: cSitTrib and tags such as indISS or
    // vDeducao are requested alike, and those the document lacks read as empty. The fallback of
    // cSitTrib is an explicit empty member, whereas indISS and indIncentivo fall back to real
    // codes.
    if (No g = filho(no, L("ISSQN"))) {
        TISSQN& s = imp.ISSQN;
        s.vBC = moeda(g, L("vBC"));
        s.vAliq = moeda(g, L("vAliq"));
        s.vISSQN = moeda(g, L("vISSQN"));
        s.cMunFG = inteiro(g, L("cMunFG"));
        s.cListServ = texto(g, L("cListServ"));
        s.cSitTrib = leniente(StrToISSQNcSitTrib, texto(g, L("cSitTrib")), TpcnISSQNcSitTrib::ISSQNcSitTribVazio);
        s.vDeducao = moeda(g, L("vDeducao"));
        s.vOutro = moeda(g, L("vOutro"));
        s.vDescIncond = moeda(g, L("vDescIncond"));
        s.vDescCond = moeda(g, L("vDescCond"));
        s.vISSRet = moeda(g, L("vISSRet"));
        s.indISS = leniente(StrToindISS, texto(g, L("indISS")), TpcnindISS::iiExigivel);
        s.cServico = texto(g, L("cServico"));
        s.cMun = inteiro(g, L("cMun"));
        s.cPais = inteiro(g, L("cPais"));
        s.nProcesso = texto(g, L("nProcesso"));
        s.indIncentivo = leniente(pcnConversao::StrToindIncentivo, texto(g, L("indIncentivo")), TindIncentivo::iiSim);
    }

    // Both calls are made even when the group is absent, so these readers have to accept a null
    // node.
    Ler_ISel(imp.ISel, filho(no, L("IS")));
    Ler_IBSCBS(imp.IBSCBS, filho(no, L("IBSCBS")));
}

// Reads any ICMS variant with one flat list holding the tags of all of them. Tags the variant
// lacks read as empty: for an ICMS00, vBC and vICMS get their values while vBCST becomes zero. The
// node must not be null; LerDetImposto calls this only for variants it has found.
void TNFeXmlReader::LerICMS(TICMS& i, No no)
{
    // Both exemption reasons, motDesICMS and motDesICMSST, use the same code list and fallback.
    const auto motDes = [](const QString& codigo) {
        return leniente(StrTomotDesICMS, codigo, TpcnMotivoDesoneracaoICMS::mdiTaxi);
    };
    const QString orig = texto(no, L("orig"));
    // An empty orig is singled out before the converter is asked, so an absent origin stays
    // oeVazio instead of being taken for oeNacional, the fallback for unrecognised codes.
    i.orig = orig.isEmpty() ? TOrigemMercadoria::oeVazio
                            : leniente(pcnConversao::StrToOrig, orig, TOrigemMercadoria::oeNacional);
    // A variant carries either a CST or a CSOSN: ICMS00 has the first, ICMSSN101 the second. Each
    // field has its own empty fallback, so the unused one does not look like a real code.
    i.CST = leniente(pcnConversao::StrToCSTICMS, texto(no, L("CST")), TCSTIcms::cstVazio);
    i.CSOSN = leniente(pcnConversao::StrToCSOSNIcms, texto(no, L("CSOSN")), TCSOSNIcms::csosnVazio);
    i.modBC = leniente(StrTomodBC, texto(no, L("modBC")), TpcnDeterminacaoBaseIcms::dbiMargemValorAgregado);
    i.pRedBC = moeda(no, L("pRedBC"));
    i.vBC = moeda(no, L("vBC"));
    i.pICMS = moeda(no, L("pICMS"));
    i.vICMSOp = moeda(no, L("vICMSOp"));
    i.pDif = moeda(no, L("pDif"));
    i.vICMSDif = moeda(no, L("vICMSDif"));
    i.vICMS = moeda(no, L("vICMS"));
    i.vBCFCP = moeda(no, L("vBCFCP"));
    i.pFCP = moeda(no, L("pFCP"));
    i.vFCP = moeda(no, L("vFCP"));
    i.modBCST = leniente(StrTomodBCST, texto(no, L("modBCST")), TpcnDeterminacaoBaseIcmsST::dbisPrecoTabelado);
    i.pMVAST = moeda(no, L("pMVAST"));
    i.pRedBCST = moeda(no, L("pRedBCST"));
    i.vBCST = moeda(no, L("vBCST"));
    i.pICMSST = moeda(no, L("pICMSST"));
    i.vICMSST = moeda(no, L("vICMSST"));
    i.vBCFCPST = moeda(no, L("vBCFCPST"));
    i.pFCPST = moeda(no, L("pFCPST"));
    i.vFCPST = moeda(no, L("vFCPST"));
    i.UFST = texto(no, L("UFST"));
    i.pBCOp = moeda(no, L("pBCOp"));
    i.vBCSTRet = moeda(no, L("vBCSTRet"));
    i.vICMSSTRet = moeda(no, L("vICMSSTRet"));
    i.vICMSDeson = moeda(no, L("vICMSDeson"));
    i.vBCFCPSTRet = moeda(no, L("vBCFCPSTRet"));
    i.pFCPSTRet = moeda(no, L("pFCPSTRet"));
    i.vFCPSTRet = moeda(no, L("vFCPSTRet"));
    i.pST = moeda(no, L("pST"));
    i.motDesICMS = motDes(texto(no, L("motDesICMS")));
    i.pCredSN = moeda(no, L("pCredSN"));
    i.vCredICMSSN = moeda(no, L("vCredICMSSN"));
    i.vBCSTDest = moeda(no, L("vBCSTDest"));
    i.vICMSSTDest = moeda(no, L("vICMSSTDest"));
    i.pRedBCEfet = moeda(no, L("pRedBCEfet"));
    i.vBCEfet = moeda(no, L("vBCEfet"));
    i.pICMSEfet = moeda(no, L("pICMSEfet"));
    i.vICMSEfet = moeda(no, L("vICMSEfet"));
    i.vICMSSubstituto = moeda(no, L("vICMSSubstituto"));
    i.vICMSSTDeson = moeda(no, L("vICMSSTDeson"));
    i.motDesICMSST = motDes(texto(no, L("motDesICMSST")));
    i.pFCPDif = moeda(no, L("pFCPDif"));
    i.vFCPDif = moeda(no, L("vFCPDif"));
    i.vFCPEfet = moeda(no, L("vFCPEfet"));
    i.adRemICMS = moeda(no, L("adRemICMS"));
    i.vICMSMono = moeda(no, L("vICMSMono"));
    i.adRemICMSReten = moeda(no, L("adRemICMSReten"));
    i.vICMSMonoReten = moeda(no, L("vICMSMonoReten"));
    i.vICMSMonoDif = moeda(no, L("vICMSMonoDif"));
    i.adRemICMSRet = moeda(no, L("adRemICMSRet"));
    i.vICMSMonoRet = moeda(no, L("vICMSMonoRet"));
    i.qBCMono = moeda(no, L("qBCMono"));
    i.qBCMonoReten = moeda(no, L("qBCMonoReten"));
    i.pRedAdRem = moeda(no, L("pRedAdRem"));
    // The reason is read only when there is a reduction, which is why pRedAdRem comes first. With
    // "0.00" the comparison finds zero and motRedAdRem keeps its earlier value instead of
    // receiving the fallback reason.
    if (i.pRedAdRem != Currency())
        i.motRedAdRem = leniente(StrTomotRedAdRem, texto(no, L("motRedAdRem")), TmotRedAdRem::motTranspColetivo);
    i.qBCMonoRet = moeda(no, L("qBCMonoRet"));
    i.vICMSMonoOp = moeda(no, L("vICMSMonoOp"));
    // Compared as exact text: "1" gives tieSim, "0" gives tieNao, and an absent tag or any other
    // text gives tieNenhum. That keeps an explicit no distinct from a document that says nothing.
    const QString deduz = texto(no, L("indDeduzDeson"));
    i.indDeduzDeson = deduz == QLatin1String("1")   ? TIndicadorEx::tieSim
                      : deduz == QLatin1String("0") ? TIndicadorEx::tieNao
                                                    : TIndicadorEx::tieNenhum;
    i.cBenefRBC = texto(no, L("cBenefRBC"));
}

// Copies the item observations, one obsCont and one obsFisco at most. In both, xCampo is an
// attribute of the element while xTexto is a child, hence the two different readers.
void TNFeXmlReader::LerDetObsItem(TDetCollectionItem& item, No no)
{
    if (!no) return;
    if (No o = filho(no, L("obsCont"))) {
        item.obsCont.xCampo = atributo(o, L("xCampo"));
        item.obsCont.xTexto = texto(o, L("xTexto"));
    }
    if (No o = filho(no, L("obsFisco"))) {
        item.obsFisco.xCampo = atributo(o, L("xCampo"));
        item.obsFisco.xTexto = texto(o, L("xTexto"));
    }
}
