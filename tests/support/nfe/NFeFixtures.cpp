/*
 * Builds complete NF-e and NFC-e documents in memory, with fixed dates, numbers and amounts, so
 * that the same fixture always gives the same content. A fixture fills the header and issuer, adds
 * items with their taxes, has the totals summed from the items, and then adds payments, which read
 * the total. That order matters: a payment made before the totals would see an amount of zero. The
 * fixtures append items and payments, so they need an empty document, which Criar provides; Todas
 * lists them by name for tests that run through the whole set.
 */
#include "tests/support/nfe/NFeFixtures.h"

namespace nfefixtures {

namespace {

// For literals in this code only: the parse result is dereferenced unchecked, so the text must be
// a valid amount.
Currency valor(const char* texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

// Rate × base, in cents (half away from zero), as the programs compute a tax.
Currency imposto(Currency base, Currency percentual)
{
    // Multiplies before dividing, so no digits of the rate are lost early: 948.00 at 18.00 is
    // 17064 / 100 = 170.64.
    return (base * percentual / Currency::fromInt(100)).roundCents();
}
double impostoD(double base, double percentual)
{
    // The division by 100 for the percentage and the multiplication by 100 for the cents cancel
    // out, so the plain product is already in cents: 948.00 × 0.90 = 853.2, rounded to 853, gives
    // 8.53.
    return qRound64(base * percentual) / 100.0;
}

// A new item with its commercial and taxable units equal.
TDetCollectionItem& novoItem(TNFe& nfe, const char* cProd, const char* cEAN, const char* xProd, const char* NCM,
                             const char* CFOP, const char* uCom, Currency qCom, double vUnCom)
{
    // The reference returned stays in use by callers after they add further items, so the
    // collection must not move its items when it grows.
    TDetCollectionItem& d = nfe.Det.New();
    TProd& p = d.Prod;
    // Counted after the item was added, so numbering starts at 1.
    p.nItem = nfe.Det.Count();
    p.cProd = QString::fromLatin1(cProd);
    p.cEAN = QString::fromLatin1(cEAN);
    p.cEANTrib = p.cEAN;
    // UTF-8 because descriptions carry accents; the other texts are plain ASCII codes.
    p.xProd = QString::fromUtf8(xProd);
    p.NCM = QString::fromLatin1(NCM);
    p.CFOP = QString::fromLatin1(CFOP);
    p.uCom = QString::fromLatin1(uCom);
    p.uTrib = p.uCom;
    p.qCom = qCom;
    p.qTrib = qCom;
    p.vUnCom = vUnCom;
    p.vUnTrib = vUnCom;
    // Rounded to cents per item: 0.350 kg at 39.90 is 13.965 and becomes 13.97.
    p.vProd = (qCom * Currency::fromDouble(vUnCom)).roundCents();
    // Makes Totalizar count the item's value in vProd.
    p.IndTot = TpcnIndicadorTotal::itSomaTotalNFe;
    return d;
}

void pisCofinsAliquota(TDetCollectionItem& d, Currency base)
{
    // Both taxes share one base: 948.00 gives PIS 15.64 (from 15.642) and COFINS 72.05 (from
    // 72.048).
    d.Imposto.PIS.CST = TCSTPis::pis01;
    d.Imposto.PIS.vBC = base;
    d.Imposto.PIS.pPIS = valor("1.65");
    d.Imposto.PIS.vPIS = imposto(base, d.Imposto.PIS.pPIS);
    d.Imposto.COFINS.CST = TCSTCofins::cof01;
    d.Imposto.COFINS.vBC = base;
    d.Imposto.COFINS.pCOFINS = valor("7.60");
    d.Imposto.COFINS.vCOFINS = imposto(base, d.Imposto.COFINS.pCOFINS);
}

// Regular IBS/CBS of an item (CST 000, classification 000001) at the rates of the test
// year: state IBS 0.10 %, municipal IBS 0 %, CBS 0.90 %.
void ibsCbsRegular(TDetCollectionItem& d, double base)
{
    // Writes the whole regular group, so a fixture that wants another CST, a municipal rate or a
    // deferral changes it after this call. A base of 1000.00 gives IBS 1.00 and CBS 9.00.
    TIBSCBS& t = d.Imposto.IBSCBS;
    t.CST = TCSTIBSCBS::cst000;
    t.cClassTrib = QStringLiteral("000001");
    t.gIBSCBS.vBC = base;
    t.gIBSCBS.gIBSUF.pIBSUF = 0.10;
    t.gIBSCBS.gIBSUF.vIBSUF = impostoD(base, 0.10);
    t.gIBSCBS.gIBSMun.pIBSMun = 0;
    t.gIBSCBS.gIBSMun.vIBSMun = 0;
    // The sum of the two rounded parts, not a rounding of its own; whoever changes a part must set
    // this again.
    t.gIBSCBS.vIBS = t.gIBSCBS.gIBSUF.vIBSUF + t.gIBSCBS.gIBSMun.vIBSMun;
    t.gIBSCBS.gCBS.pCBS = 0.90;
    t.gIBSCBS.gCBS.vCBS = impostoD(base, 0.90);
}

// Several fixtures refer to this one key, and the credit note uses it twice, for the document and
// for the item.
QString chaveReferenciada()
{
    // An NF-e of the shop issued in April 2026, series 1, number 950.
    return QStringLiteral("35260411222333000181550010000009501123456786");
}

} // namespace

QDateTime DataEmissao()
{
    // Fixed, never the clock. Exit times and due dates are counted from it, so moving it moves
    // them too.
    return QDateTime(QDate(2026, 5, 4), QTime(10, 30, 0));
}

void PreencherEmitente(TNFe& nfe, TpcnCRT crt)
{
    // Overwrites all the issuer fields it knows, so a second call with another CRT simply changes
    // the tax regime.
    TEmit& e = nfe.Emit;
    e.CNPJCPF = kCNPJEmitente;
    e.xNome = QStringLiteral("Mercado Bom Preço Ltda");
    e.xFant = QStringLiteral("Bom Preço");
    e.IE = kIEEmitente;
    e.CRT = crt;
    e.EnderEmit.xLgr = QStringLiteral("Rua Direita");
    e.EnderEmit.nro = QStringLiteral("120");
    e.EnderEmit.xBairro = QStringLiteral("Sé");
    e.EnderEmit.cMun = kCodigoSaoPaulo;
    e.EnderEmit.xMun = QStringLiteral("São Paulo");
    e.EnderEmit.UF = QStringLiteral("SP");
    // Held as a number, so the leading zero of the postcode 01001000 is not there.
    e.EnderEmit.CEP = 1001000;
    e.EnderEmit.fone = QStringLiteral("1133334444");
}

void PreencherIdentificacao(TNFe& nfe, int modelo, int numero)
{
    // Sets the defaults of a plain sale within the state; fixtures for entries, exports, credit or
    // debit notes override single fields afterwards. Model 65 differs from 55 in print layout,
    // final consumer, presence and recipient.
    nfe.infNFe.Versao = 4.00;
    TIde& i = nfe.Ide;
    i.cUF = 35;
    // A fixed code instead of a random one, so that an access key built from these fields does not
    // change between runs.
    i.cNF = 40718263;
    i.natOp = QStringLiteral("VENDA DE MERCADORIA");
    i.modelo = modelo;
    i.serie = 1;
    i.nNF = numero;
    i.dEmi = DataEmissao();
    i.tpNF = TTipoNFe::tnSaida;
    i.idDest = TpcnDestinoOperacao::doInterna;
    i.cMunFG = kCodigoSaoPaulo;
    i.tpImp = modelo == 65 ? TFiscTipoImpressao::tiNFCe : TFiscTipoImpressao::tiRetrato;
    i.tpEmis = TFiscTipoEmissao::teNormal;
    i.tpAmb = TFiscTipoAmbiente::taHomologacao;
    i.finNFe = TpcnFinalidadeNFe::fnNormal;
    i.indFinal = modelo == 65 ? TpcnConsumidorFinal::cfConsumidorFinal : TpcnConsumidorFinal::cfNao;
    i.indPres = modelo == 65 ? TpcnPresencaComprador::pcPresencial : TpcnPresencaComprador::pcOutros;
    i.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    i.procEmi = TFiscProcessoEmissao::peAplicativoContribuinte;
    i.verProc = QStringLiteral("Fisc 1.0");
    // The consumer of an NFC-e is never a taxpayer of ICMS.
    if (modelo == 65) nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    // Leaves the issuer in the normal regime; a fixture for another regime calls PreencherEmitente
    // again after this.
    PreencherEmitente(nfe, TpcnCRT::crtRegimeNormal);
}

void PreencherResponsavelTecnico(TNFe& nfe)
{
    nfe.infRespTec.CNPJ = QStringLiteral("45789261000170");
    nfe.infRespTec.xContato = QStringLiteral("Suporte Fisc");
    nfe.infRespTec.email = QStringLiteral("suporte@fisc.com.br");
    nfe.infRespTec.fone = QStringLiteral("1140028922");
}

void Totalizar(TNFe& nfe)
{
    // Sums the items anew, so it may be called again after they change. It must run after the last
    // item is complete and before anything that reads vNF, such as a payment.
    TICMSTot& t = nfe.Total.ICMSTot;
    t = TICMSTot();
    TIBSCBSTot& r = nfe.Total.IBSCBSTot;
    r = TIBSCBSTot();
    nfe.Total.ISTot.vIS = 0;
    // These two are entered by the fixture and cannot be summed from items, so they are carried
    // over the reset.
    const QDateTime competencia = nfe.Total.ISSQNtot.dCompet;
    const TRegTribISSQN regime = nfe.Total.ISSQNtot.cRegTrib;
    nfe.Total.ISSQNtot = TISSQNtot();
    nfe.Total.ISSQNtot.dCompet = competencia;
    nfe.Total.ISSQNtot.cRegTrib = regime;
    bool temIBSCBS = false;
    for (TDetCollectionItem& d : nfe.Det) {
        const TProd& p = d.Prod;
        const TImposto& i = d.Imposto;
        // A service item (municipal tax) counts in ISSQNtot, not in the goods' totals.
        const bool servico = !i.ISSQN.cListServ.isEmpty();
        // Items marked as not part of the total are left out here, though their taxes below still
        // count.
        if (p.IndTot == TpcnIndicadorTotal::itSomaTotalNFe && !servico) t.vProd += p.vProd;
        t.vFrete += p.vFrete;
        t.vSeg += p.vSeg;
        t.vDesc += p.vDesc;
        t.vOutro += p.vOutro;
        t.vBC += i.ICMS.vBC;
        t.vICMS += i.ICMS.vICMS;
        t.vICMSDeson += i.ICMS.vICMSDeson;
        t.vFCP += i.ICMS.vFCP;
        t.vBCST += i.ICMS.vBCST;
        t.vST += i.ICMS.vICMSST;
        t.vFCPST += i.ICMS.vFCPST;
        t.vFCPSTRet += i.ICMS.vFCPSTRet;
        t.vII += i.II.vII;
        t.vFCPUFDest += i.ICMSUFDest.vFCPUFDest;
        t.vICMSUFDest += i.ICMSUFDest.vICMSUFDest;
        t.vICMSUFRemet += i.ICMSUFDest.vICMSUFRemet;
        if (servico) {
            TISSQNtot& s = nfe.Total.ISSQNtot;
            // The service's value goes here instead of vProd, and comes back into the document
            // total through vServ.
            s.vServ += p.vProd;
            s.vBC += i.ISSQN.vBC;
            s.vISS += i.ISSQN.vISSQN;
            s.vPIS += i.PIS.vPIS;
            s.vCOFINS += i.COFINS.vCOFINS;
        }
        t.vIPI += i.IPI.vIPI;
        t.vIPIDevol += d.vIPIDevol;
        // For a service these two were added to ISSQNtot above; adding them here as well would
        // count them twice.
        if (!servico) {
            t.vPIS += i.PIS.vPIS;
            t.vCOFINS += i.COFINS.vCOFINS;
        }
        t.vTotTrib += i.vTotTrib;
        nfe.Total.ISTot.vIS += i.ISel.vIS;
        // An item without a CST adds nothing and does not by itself give the document a vNFTot.
        if (i.IBSCBS.CST != TCSTIBSCBS::cstNenhum) {
            temIBSCBS = true;
            const TgIBSCBS& g = i.IBSCBS.gIBSCBS;
            // Groups an item does not use hold zeros, so regular, deferred and single-phase items
            // can go through the same sums.
            r.vBCIBSCBS += g.vBC;
            r.gIBS.gIBSUFTot.vDif += g.gIBSUF.gDif.vDif;
            r.gIBS.gIBSUFTot.vDevTrib += g.gIBSUF.gDevTrib.vDevTrib;
            r.gIBS.gIBSUFTot.vIBSUF += g.gIBSUF.vIBSUF;
            r.gIBS.gIBSMunTot.vDif += g.gIBSMun.gDif.vDif;
            r.gIBS.gIBSMunTot.vDevTrib += g.gIBSMun.gDevTrib.vDevTrib;
            r.gIBS.gIBSMunTot.vIBSMun += g.gIBSMun.vIBSMun;
            r.gIBS.vIBS += g.vIBS;
            r.gIBS.vCredPres += i.IBSCBS.gCredPresOper.gIBSCredPres.vCredPres;
            r.gCBS.vDif += g.gCBS.gDif.vDif;
            r.gCBS.vDevTrib += g.gCBS.gDevTrib.vDevTrib;
            r.gCBS.vCBS += g.gCBS.vCBS;
            r.gCBS.vCredPres += i.IBSCBS.gCredPresOper.gCBSCredPres.vCredPres;
            r.gIBS.vCredPresCondSus += i.IBSCBS.gCredPresOper.gIBSCredPres.vCredPresCondSus;
            r.gCBS.vCredPresCondSus += i.IBSCBS.gCredPresOper.gCBSCredPres.vCredPresCondSus;
            const TgIBSCBSMono& m = i.IBSCBS.gIBSCBSMono;
            // Single-phase amounts have totals of their own and do not enter vIBS or vCBS.
            r.gMono.vIBSMono += m.gMonoPadrao.vIBSMono;
            r.gMono.vCBSMono += m.gMonoPadrao.vCBSMono;
            r.gMono.vIBSMonoReten += m.gMonoReten.vIBSMonoReten;
            r.gMono.vCBSMonoReten += m.gMonoReten.vCBSMonoReten;
            r.gMono.vIBSMonoRet += m.gMonoRet.vIBSMonoRet;
            r.gMono.vCBSMonoRet += m.gMonoRet.vCBSMonoRet;
            r.rUzavonoCred.vIBSEstCred += i.IBSCBS.rUzavonoCred.vIBSEstCred;
            r.rUzavonoCred.vCBSEstCred += i.IBSCBS.rUzavonoCred.vCBSEstCred;
        }
    }
    // ICMS, PIS and COFINS are missing on purpose of the formula: they are inside the price, while
    // ST, IPI and import tax come on top. The paint sale with ST gives 2500.00 + 243.00 + 250.00 =
    // 2993.00.
    t.vNF = t.vProd - t.vDesc - t.vICMSDeson + t.vST + t.vFCPST + t.vFrete + t.vSeg + t.vOutro + t.vII + t.vIPI +
            t.vIPIDevol + nfe.Total.ISSQNtot.vServ;
    // Doubles of the reform totals kept in cents.
    auto centavos = [](double v) { return qRound64(v * 100) / 100.0; };
    // Adding doubles leaves tails such as 0.30000000000000004 for 0.10 + 0.20, which this cuts
    // back to 0.30. The list holds addresses so that the loop corrects the totals in place; a new
    // sum in the loop above needs its entry here.
    for (double* v : {&r.vBCIBSCBS,
                      &r.gIBS.gIBSUFTot.vDif,
                      &r.gIBS.gIBSUFTot.vDevTrib,
                      &r.gIBS.gIBSUFTot.vIBSUF,
                      &r.gIBS.gIBSMunTot.vDif,
                      &r.gIBS.gIBSMunTot.vDevTrib,
                      &r.gIBS.gIBSMunTot.vIBSMun,
                      &r.gIBS.vIBS,
                      &r.gIBS.vCredPres,
                      &r.gIBS.vCredPresCondSus,
                      &r.gCBS.vDif,
                      &r.gCBS.vDevTrib,
                      &r.gCBS.vCBS,
                      &r.gCBS.vCredPres,
                      &r.gCBS.vCredPresCondSus,
                      &r.gMono.vIBSMono,
                      &r.gMono.vCBSMono,
                      &r.gMono.vIBSMonoReten,
                      &r.gMono.vCBSMonoReten,
                      &r.gMono.vIBSMonoRet,
                      &r.gMono.vCBSMonoRet,
                      &r.rUzavonoCred.vIBSEstCred,
                      &r.rUzavonoCred.vCBSEstCred})
        *v = centavos(*v);
    nfe.Total.ISTot.vIS = centavos(nfe.Total.ISTot.vIS);
    // The reform taxes come on top of vNF. The government purchase gives 948.00 + 18.96 + 0.95 +
    // 8.53 = 976.44. Without any IBS/CBS item it stays zero.
    nfe.Total.vNFTot = temIBSCBS ? centavos(t.vNF.toDouble() + nfe.Total.ISTot.vIS + r.gIBS.vIBS + r.gCBS.vCBS) : 0.0;
}

void NFCeSimplesDinheiroPix(TNFe& nfe)
{
    // Items of 17.00 and 13.97 make the total of 30.97.
    PreencherIdentificacao(nfe, 65, 1001);
    nfe.Ide.natOp = QStringLiteral("VENDA AO CONSUMIDOR");
    // The call above set the normal regime; this one replaces it, and the items below accordingly
    // carry a CSOSN instead of a CST.
    PreencherEmitente(nfe, TpcnCRT::crtSimplesNacional);

    auto& refri = novoItem(nfe, "1001", "7891000001011", "Refrigerante de cola 2 L", "22021000", "5102", "UN",
                           Currency::fromInt(2), 8.50);
    auto& pao = novoItem(nfe, "2002", "SEM GTIN", "Pão de queijo", "19059090", "5102", "KG", valor("0.350"), 39.90);
    refri.Prod.CEST = QStringLiteral("0300700");
    for (TDetCollectionItem* d : {&refri, &pao}) {
        d->Imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
        d->Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
        d->Imposto.PIS.CST = TCSTPis::pis49;
        d->Imposto.COFINS.CST = TCSTCofins::cof49;
        // 18.50 % of 17.00 is 3.145, which becomes 3.15; of 13.97 it gives 2.58.
        d->Imposto.vTotTrib = imposto(d->Prod.vProd, valor("18.50"));
    }
    // Needed before the change is worked out: with vNF still zero, the change would be the whole
    // 35.00.
    Totalizar(nfe);

    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;

    // 20.00 in cash and 15.00 by PIX for a total of 30.97: 4.03 of change.
    auto& dinheiro = nfe.pag.New();
    dinheiro.indPag = TpcnIndicadorPagamento::ipVista;
    dinheiro.tPag = TpcnFormaPagamento::fpDinheiro;
    dinheiro.vPag = valor("20.00");
    auto& pix = nfe.pag.New();
    pix.indPag = TpcnIndicadorPagamento::ipVista;
    pix.tPag = TpcnFormaPagamento::fpPagamentoInstantaneo;
    pix.vPag = valor("15.00");
    pix.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    nfe.pag.vTroco = dinheiro.vPag + pix.vPag - nfe.Total.ICMSTot.vNF;

    nfe.InfAdic.infCpl = QStringLiteral("Documento emitido por ME ou EPP optante pelo Simples Nacional.");
    PreencherResponsavelTecnico(nfe);
}

void NFCeRegimeNormalIBSCBS(TNFe& nfe)
{
    // Net bases of 65.70 and 10.00 lead to vNF 75.70, ICMS 13.63, IBS 0.08, CBS 0.68 and vNFTot
    // 76.46.
    PreencherIdentificacao(nfe, 65, 1002);
    nfe.Ide.natOp = QStringLiteral("VENDA AO CONSUMIDOR");
    nfe.Ide.cMunFGIBS = kCodigoSaoPaulo;

    nfe.Dest.CNPJCPF = QStringLiteral("52998224725");
    nfe.Dest.xNome = QStringLiteral("Maria da Silva");
    nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;

    auto& cafe = novoItem(nfe, "3003", "7891000002025", "Café torrado e moído 500 g", "09012100", "5102", "UN",
                          Currency::fromInt(3), 21.90);
    auto& acucar = novoItem(nfe, "4004", "7891000003039", "Açúcar refinado 1 kg", "17019900", "5102", "UN",
                            Currency::fromInt(2), 5.49);
    // Brings the sugar from 10.98 down to a round base of 10.00.
    acucar.Prod.vDesc = valor("0.98");
    for (TDetCollectionItem* d : {&cafe, &acucar}) {
        // The discount comes off before any tax, and the same net base serves all the taxes of the
        // item.
        const Currency base = d->Prod.vProd - d->Prod.vDesc;
        TICMS& icms = d->Imposto.ICMS;
        icms.orig = TOrigemMercadoria::oeNacional;
        icms.CST = TCSTIcms::cst00;
        icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
        icms.vBC = base;
        icms.pICMS = valor("18.00");
        icms.vICMS = imposto(base, icms.pICMS);
        pisCofinsAliquota(*d, base);
        // On 65.70 the IBS is 0.07 and the CBS 0.59; on 10.00 they are 0.01 and 0.09. Each item is
        // rounded before the totals add them.
        ibsCbsRegular(*d, base.toDouble());
        d->Imposto.vTotTrib = imposto(base, valor("31.45"));
        d->vItem = base;
    }
    Totalizar(nfe);

    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;

    auto& cartao = nfe.pag.New();
    cartao.indPag = TpcnIndicadorPagamento::ipVista;
    cartao.tPag = TpcnFormaPagamento::fpCartaoCredito;
    // Pays vNF, not vNFTot, so the IBS and CBS on top are not part of the payment.
    cartao.vPag = nfe.Total.ICMSTot.vNF;
    // An integrated card payment, hence the acquirer's CNPJ, the brand and the authorization code
    // that follow.
    cartao.tpIntegra = TtpIntegra::tiPagIntegrado;
    cartao.CNPJ = QStringLiteral("60871234000136");
    cartao.tBand = TpcnBandeiraCartao::bcMasterCard;
    cartao.cAut = QStringLiteral("A1B2C3");

    PreencherResponsavelTecnico(nfe);
}

void NFeICMSSTTransporteDuplicatasIPI(TNFe& nfe)
{
    PreencherIdentificacao(nfe, 55, 5001);
    nfe.Ide.natOp = QStringLiteral("VENDA DE PRODUÇÃO DO ESTABELECIMENTO");
    // One hour after the emission: 11:30 on the same day.
    nfe.Ide.dSaiEnt = DataEmissao().addSecs(3600);

    TDest& dest = nfe.Dest;
    dest.CNPJCPF = QStringLiteral("29384567000190");
    dest.xNome = QStringLiteral("Casa das Tintas Comércio Ltda");
    dest.indIEDest = TindIEDest::inContribuinte;
    dest.IE = QStringLiteral("244633570022");
    dest.Email = QStringLiteral("compras@casadastintas.com.br");
    dest.EnderDest.xLgr = QStringLiteral("Avenida Brasil");
    dest.EnderDest.nro = QStringLiteral("1500");
    dest.EnderDest.xBairro = QStringLiteral("Jardim Guanabara");
    dest.EnderDest.cMun = kCodigoCampinas;
    dest.EnderDest.xMun = QStringLiteral("Campinas");
    dest.EnderDest.UF = QStringLiteral("SP");
    dest.EnderDest.CEP = 13070178;

    auto& tinta = novoItem(nfe, "TA18", "SEM GTIN", "Tinta acrílica fosca branca 18 L", "32091010", "5401", "BD",
                           Currency::fromInt(10), 250.00);
    tinta.Prod.CEST = QStringLiteral("2400100");
    tinta.Prod.xPed = QStringLiteral("PC-7781");
    tinta.Prod.nItemPed = QStringLiteral("1");

    TIPI& ipi = tinta.Imposto.IPI;
    ipi.cEnq = QStringLiteral("999");
    ipi.CST = TpcnCstIpi::ipi50;
    // The full 2500.00 of the item; the IPI must be known before the ST base below, which includes
    // it.
    ipi.vBC = tinta.Prod.vProd;
    ipi.pIPI = valor("10.00");
    ipi.vIPI = imposto(ipi.vBC, ipi.pIPI); // 250.00

    TICMS& icms = tinta.Imposto.ICMS;
    icms.orig = TOrigemMercadoria::oeNacional;
    icms.CST = TCSTIcms::cst10;
    icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    // The issuer's own ICMS is taken on the goods alone, without the IPI.
    icms.vBC = tinta.Prod.vProd;
    icms.pICMS = valor("18.00");
    icms.vICMS = imposto(icms.vBC, icms.pICMS); // 450.00
    icms.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    icms.pMVAST = valor("40.00");
    // The 1.40 is 1 plus the 40 % margin in pMVAST, so the two must change together: (2500.00 +
    // 250.00) × 1.40.
    icms.vBCST = ((tinta.Prod.vProd + ipi.vIPI) * valor("1.40")).roundCents(); // 3850.00
    icms.pICMSST = valor("18.00");
    // The tax on the ST base less what the issuer already owes: 693.00 - 450.00.
    icms.vICMSST = imposto(icms.vBCST, icms.pICMSST) - icms.vICMS; // 243.00
    pisCofinsAliquota(tinta, tinta.Prod.vProd);
    Totalizar(nfe); // vNF 2993.00

    TTransp& tr = nfe.Transp;
    tr.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    tr.Transporta.CNPJCPF = QStringLiteral("48151623000191");
    tr.Transporta.xNome = QStringLiteral("Rápido Paulista Transportes Ltda");
    tr.Transporta.IE = QStringLiteral("795128460016");
    tr.Transporta.xEnder = QStringLiteral("Rodovia Anhanguera, km 25");
    tr.Transporta.xMun = QStringLiteral("São Paulo");
    tr.Transporta.UF = QStringLiteral("SP");
    tr.veicTransp.placa = QStringLiteral("ABC1D23");
    tr.veicTransp.UF = QStringLiteral("SP");
    auto& vol = tr.Vol.New();
    // Matches the 10 units of the item, as does the numbering 1-10 below.
    vol.qVol = 10;
    vol.esp = QStringLiteral("BALDE");
    vol.marca = QStringLiteral("BOM PRECO");
    vol.nVol = QStringLiteral("1-10");
    vol.pesoL = valor("180.000");
    vol.pesoB = valor("190.500");
    vol.Lacres.New().nLacre = QStringLiteral("LAC000123");

    TCobr& cobr = nfe.Cobr;
    cobr.Fat.nFat = QStringLiteral("5001");
    // The invoice has no discount, so original and net amounts are both the document's total.
    cobr.Fat.vOrig = nfe.Total.ICMSTot.vNF;
    cobr.Fat.vLiq = nfe.Total.ICMSTot.vNF;
    // Typed in, not divided: a third of 2993.00 is not a whole number of cents, so the last
    // instalment is one cent less. They must add up to vNF, so a change to the item needs new
    // figures here.
    const char* parcelas[] = {"997.67", "997.67", "997.66"};
    for (int n = 0; n < 3; ++n) {
        auto& dup = cobr.Dup.New();
        // Three digits padded with zeros: "001", "002", "003".
        dup.nDup = QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0'));
        // 30, 60 and 90 days after 4 May: 3 June, 3 July and 2 August.
        dup.dVenc = QDateTime(DataEmissao().date().addDays(30 * (n + 1)), QTime(0, 0));
        dup.vDup = valor(parcelas[n]);
    }

    auto& boleto = nfe.pag.New();
    boleto.indPag = TpcnIndicadorPagamento::ipPrazo;
    boleto.tPag = TpcnFormaPagamento::fpBoletoBancario;
    boleto.vPag = nfe.Total.ICMSTot.vNF;

    nfe.InfAdic.infCpl = QStringLiteral("Pedido do cliente PC-7781. ICMS retido por substituição tributária.");
    PreencherResponsavelTecnico(nfe);
}

void NFeCompraGovernamentalISIBSCBS(TNFe& nfe)
{
    // The default of a sale to a business is changed below: the city hall buys as final consumer
    // and is no ICMS taxpayer.
    PreencherIdentificacao(nfe, 55, 5002);
    nfe.Ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
    nfe.Ide.cMunFGIBS = kCodigoCampinas;
    nfe.Ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgMunicipios;
    // Ten per cent off the rates; the 0.09 and 0.81 further down are 0.10 and 0.90 less this,
    // written by hand, so they must follow it.
    nfe.Ide.gCompraGov.pRedutor = 10.0;
    nfe.Ide.gCompraGov.tpOperGov = TtpOperGov::togFornecimento;

    TDest& dest = nfe.Dest;
    dest.CNPJCPF = QStringLiteral("02938475000159");
    dest.xNome = QStringLiteral("Prefeitura Municipal de Campinas");
    dest.indIEDest = TindIEDest::inNaoContribuinte;
    dest.Email = QStringLiteral("compras@campinas.sp.gov.br");
    dest.EnderDest.xLgr = QStringLiteral("Avenida Anchieta");
    dest.EnderDest.nro = QStringLiteral("200");
    dest.EnderDest.xBairro = QStringLiteral("Centro");
    dest.EnderDest.cMun = kCodigoCampinas;
    dest.EnderDest.xMun = QStringLiteral("Campinas");
    dest.EnderDest.UF = QStringLiteral("SP");
    dest.EnderDest.CEP = 13015904;

    auto& refri = novoItem(nfe, "1001", "7891000001011", "Refrigerante de cola 2 L", "22021000", "5102", "UN",
                           Currency::fromInt(120), 7.90);
    refri.Prod.CEST = QStringLiteral("0300700");
    const Currency base = refri.Prod.vProd; // 948.00

    TICMS& icms = refri.Imposto.ICMS;
    icms.orig = TOrigemMercadoria::oeNacional;
    icms.CST = TCSTIcms::cst00;
    icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    icms.vBC = base;
    icms.pICMS = valor("18.00");
    icms.vICMS = imposto(base, icms.pICMS);
    pisCofinsAliquota(refri, base);

    TgIS& is = refri.Imposto.ISel;
    is.CSTIS = QStringLiteral("000");
    is.cClassTribIS = QStringLiteral("000001");
    // The selective tax is computed in doubles like the IBS and CBS: 2 % of 948.00 is 18.96.
    is.vBCIS = base.toDouble();
    is.pIS = 2.00;
    is.vIS = impostoD(is.vBCIS, is.pIS);

    // Government purchase: the rates reduced by pRedutor, the regular amounts kept aside.
    ibsCbsRegular(refri, base.toDouble());
    TgIBSCBS& g = refri.Imposto.IBSCBS.gIBSCBS;
    TgTribCompraGov& gov = g.gTribCompraGov;
    // The amounts here are 0.85 and 7.68, beside the 0.95 and 8.53 that ibsCbsRegular put in the
    // main group. Totalizar sums the main group and does not read this one.
    gov.pAliqIBSUF = 0.09;
    gov.vTribIBSUF = impostoD(base.toDouble(), gov.pAliqIBSUF);
    gov.pAliqIBSMun = 0;
    gov.vTribIBSMun = 0;
    gov.pAliqCBS = 0.81;
    gov.vTribCBS = impostoD(base.toDouble(), gov.pAliqCBS);
    refri.vItem = base;
    Totalizar(nfe);

    nfe.Transp.modFrete = TpcnModalidadeFrete::mfContaEmitente;

    auto& empenho = nfe.pag.New();
    empenho.indPag = TpcnIndicadorPagamento::ipPrazo;
    empenho.tPag = TpcnFormaPagamento::fpOutro;
    // The payment kind is "other", so this text tells what it is.
    empenho.xPag = QStringLiteral("Nota de empenho");
    empenho.vPag = nfe.Total.ICMSTot.vNF;

    nfe.compra.xNEmp = QStringLiteral("2026NE000123");
    nfe.compra.xPed = QStringLiteral("AF-4410/2026");
    nfe.compra.xCont = QStringLiteral("CT-88/2026");
    nfe.InfAdic.infCpl = QStringLiteral("Nota de empenho 2026NE000123.");
    PreencherResponsavelTecnico(nfe);
}

void NFeNotaCredito(TNFe& nfe)
{
    // One item of 45.30 with IBS 0.05 and CBS 0.41, and no ICMS, PIS or COFINS filled in.
    PreencherIdentificacao(nfe, 55, 5003);
    nfe.Ide.natOp = QStringLiteral("NOTA DE CREDITO");
    // The purpose "credit" goes together with the kind of credit on the next line.
    nfe.Ide.finNFe = TpcnFinalidadeNFe::fnCredito;
    nfe.Ide.tpNFCredito = TtpNFCredito::tcMultaJuros;
    nfe.Ide.cMunFGIBS = kCodigoCampinas;
    nfe.Ide.NFref.New().refNFe = chaveReferenciada();

    TDest& dest = nfe.Dest;
    dest.CNPJCPF = QStringLiteral("29384567000190");
    dest.xNome = QStringLiteral("Casa das Tintas Comércio Ltda");
    dest.indIEDest = TindIEDest::inContribuinte;
    dest.IE = QStringLiteral("244633570022");
    dest.EnderDest.xLgr = QStringLiteral("Avenida Brasil");
    dest.EnderDest.nro = QStringLiteral("1500");
    dest.EnderDest.xBairro = QStringLiteral("Jardim Guanabara");
    dest.EnderDest.cMun = kCodigoCampinas;
    dest.EnderDest.xMun = QStringLiteral("Campinas");
    dest.EnderDest.UF = QStringLiteral("SP");
    dest.EnderDest.CEP = 13070178;

    // The NCM of the goods whose late payment the credit refers to (paints): "00" would make it a
    // service, which the totals leave out of vProd and vNF.
    auto& item = novoItem(nfe, "CRED", "SEM GTIN", "Crédito de juros por atraso de pagamento", "32091010", "5949", "UN",
                          Currency::fromInt(1), 45.30);
    ibsCbsRegular(item, item.Prod.vProd.toDouble());
    item.vItem = item.Prod.vProd;
    // Ties the item to the first item of the same document that NFref names above.
    item.DFeReferenciado.chaveAcesso = chaveReferenciada();
    item.DFeReferenciado.nItem = 1;
    Totalizar(nfe);

    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    auto& sem = nfe.pag.New();
    sem.tPag = TpcnFormaPagamento::fpSemPagamento;
    // A payment entry is present even though nothing is paid: kind "no payment", amount zero.
    sem.vPag = Currency();
    PreencherResponsavelTecnico(nfe);
}

namespace {

// A shop or person of São Paulo state as recipient, under its CNPJ or CPF.
void destinatarioCampinas(TNFe& nfe)
{
    // Registered for ICMS, so the IE goes with inContribuinte; a fixture with another recipient
    // fills Dest itself.
    TDest& dest = nfe.Dest;
    dest.CNPJCPF = QStringLiteral("29384567000190");
    dest.xNome = QStringLiteral("Casa das Tintas Comércio Ltda");
    dest.indIEDest = TindIEDest::inContribuinte;
    dest.IE = QStringLiteral("244633570022");
    dest.EnderDest.xLgr = QStringLiteral("Avenida Brasil");
    dest.EnderDest.nro = QStringLiteral("1500");
    dest.EnderDest.xBairro = QStringLiteral("Jardim Guanabara");
    dest.EnderDest.cMun = kCodigoCampinas;
    dest.EnderDest.xMun = QStringLiteral("Campinas");
    dest.EnderDest.UF = QStringLiteral("SP");
    dest.EnderDest.CEP = 13070178;
}

// A company abroad (United States) without a Brazilian registration.
void destinatarioExterior(TNFe& nfe, const char* nome)
{
    TDest& dest = nfe.Dest;
    // Takes the place of a CNPJ or CPF, which stays unset: this expects a document whose recipient
    // has not been filled before.
    dest.idEstrangeiro = QStringLiteral("US4471902");
    dest.xNome = QString::fromUtf8(nome);
    dest.indIEDest = TindIEDest::inNaoContribuinte;
    dest.EnderDest.xLgr = QStringLiteral("Harbor Street");
    dest.EnderDest.nro = QStringLiteral("77");
    dest.EnderDest.xBairro = QStringLiteral("Port District");
    // Municipality 9999999 and state EX are the usual marks of an address abroad; the country
    // fields below say which one.
    dest.EnderDest.cMun = 9999999;
    dest.EnderDest.xMun = QStringLiteral("EXTERIOR");
    dest.EnderDest.UF = QStringLiteral("EX");
    dest.EnderDest.cPais = 2496;
    dest.EnderDest.xPais = QStringLiteral("ESTADOS UNIDOS");
}

void icmsNormal(TDetCollectionItem& d, Currency base, const char* aliquota)
{
    // The base is passed in because it is not always the item's value: the import fixture adds
    // taxes and customs charges to it.
    TICMS& icms = d.Imposto.ICMS;
    icms.orig = TOrigemMercadoria::oeNacional;
    icms.CST = TCSTIcms::cst00;
    icms.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
    icms.vBC = base;
    icms.pICMS = valor(aliquota);
    icms.vICMS = imposto(base, icms.pICMS);
}

void pagar(TNFe& nfe, TpcnFormaPagamento forma)
{
    auto& p = nfe.pag.New();
    p.indPag = TpcnIndicadorPagamento::ipVista;
    p.tPag = forma;
    // Reads the total at the moment of the call, so Totalizar must have run. One payment covers
    // the whole document.
    p.vPag = nfe.Total.ICMSTot.vNF;
}

} // namespace

void NFeServicoISSQN(TNFe& nfe)
{
    // Goods of 500.00 and a service of 800.00 in one document: vProd is 500.00, vServ 800.00 and
    // vNF 1300.00.
    PreencherIdentificacao(nfe, 55, 5101);
    nfe.Ide.natOp = QStringLiteral("VENDA E INSTALAÇÃO");
    // Municipal registration and activity code of the issuer, which the common header leaves out
    // because goods do not need them.
    nfe.Emit.IM = QStringLiteral("12345678");
    nfe.Emit.CNAE = QStringLiteral("4744099");
    destinatarioCampinas(nfe);

    auto& tinta = novoItem(nfe, "TA18", "SEM GTIN", "Tinta acrílica fosca branca 18 L", "32091010", "5102", "BD",
                           Currency::fromInt(2), 250.00);
    icmsNormal(tinta, tinta.Prod.vProd, "18.00");
    pisCofinsAliquota(tinta, tinta.Prod.vProd);

    // The service: no ICMS; the municipal tax of São Paulo at 5 %.
    auto& servico = novoItem(nfe, "S001", "SEM GTIN", "Serviço de pintura de fachada", "00", "5933", "UN",
                             Currency::fromInt(1), 800.00);
    TISSQN& iss = servico.Imposto.ISSQN;
    iss.vBC = servico.Prod.vProd;
    iss.vAliq = valor("5.00");
    iss.vISSQN = imposto(iss.vBC, iss.vAliq); // 40.00
    iss.cMunFG = kCodigoSaoPaulo;
    // This is what makes Totalizar treat the item as a service; without it the 800.00 would land
    // in vProd.
    iss.cListServ = QStringLiteral("07.02");
    iss.indISS = TpcnindISS::iiExigivel;
    iss.cServico = QStringLiteral("1234");
    iss.indIncentivo = TindIncentivo::iiNao;
    // PIS 13.20 and COFINS 60.80, which end up in ISSQNtot, while the paint's 8.25 and 38.00 go to
    // the goods' totals.
    pisCofinsAliquota(servico, servico.Prod.vProd);

    // May be set before Totalizar, which keeps both fields when it clears the rest of the group.
    nfe.Total.ISSQNtot.dCompet = DataEmissao();
    nfe.Total.ISSQNtot.cRegTrib = TRegTribISSQN::RTISSNenhum;
    Totalizar(nfe);

    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    pagar(nfe, TpcnFormaPagamento::fpPagamentoInstantaneo);
    // Index 0 is the payment that pagar has just added.
    nfe.pag[0].tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    PreencherResponsavelTecnico(nfe);
}

void NFeImportacaoDI(TNFe& nfe)
{
    // Item 1000.00, import tax 140.00 and IPI 57.00 give vNF 1197.00.
    PreencherIdentificacao(nfe, 55, 5102);
    nfe.Ide.natOp = QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO - IMPORTAÇÃO");
    // An entry issued by the buyer: the recipient fields hold the foreign supplier.
    nfe.Ide.tpNF = TTipoNFe::tnEntrada;
    nfe.Ide.idDest = TpcnDestinoOperacao::doExterior;
    destinatarioExterior(nfe, "Acme Paint Supplies Inc");

    auto& pincel = novoItem(nfe, "PX10", "SEM GTIN", "Pincel profissional importado", "96034010", "3102", "UN",
                            Currency::fromInt(100), 10.00); // 1000.00
    TDICollectionItem& di = pincel.Prod.DI.New();
    di.nDi = QStringLiteral("2612345678");
    // Registration and clearance both fall before the emission of 4 May.
    di.dDi = QDateTime(QDate(2026, 4, 20), QTime(0, 0));
    di.xLocDesemb = QStringLiteral("Porto de Santos");
    di.UFDesemb = QStringLiteral("SP");
    di.dDesemb = QDateTime(QDate(2026, 4, 28), QTime(0, 0));
    di.tpViaTransp = TpcnTipoViaTransp::tvMaritima;
    di.vAFRMM = valor("25.00");
    di.tpIntermedio = TpcnTipoIntermedio::tiContaPropria;
    di.cExportador = QStringLiteral("ACME-US-01");
    TAdiCollectionItem& adi = di.adi.New();
    adi.nAdicao = 1;
    adi.nSeqAdi = 1;
    adi.cFabricante = QStringLiteral("ACME-FAB");

    // Import tax at 14 % on the customs value, IPI at 5 % on value plus import tax.
    TII& ii = pincel.Imposto.II;
    ii.vBc = pincel.Prod.vProd;
    ii.vDespAdu = valor("50.00");
    ii.vII = imposto(ii.vBc, valor("14.00")); // 140.00
    TIPI& ipi = pincel.Imposto.IPI;
    ipi.cEnq = QStringLiteral("999");
    ipi.CST = TpcnCstIpi::ipi00;
    // 1000.00 + 140.00 = 1140.00, so the import tax must be worked out first.
    ipi.vBC = ii.vBc + ii.vII;
    ipi.pIPI = valor("5.00");
    ipi.vIPI = imposto(ipi.vBC, ipi.pIPI); // 57.00
    // The ICMS base takes in both taxes and the customs expenses: 1000.00 + 140.00 + 57.00 + 50.00
    // = 1247.00, which gives 224.46. The 50.00 enters this base alone and not vNF.
    icmsNormal(pincel, ii.vBc + ii.vII + ipi.vIPI + ii.vDespAdu, "18.00");
    pisCofinsAliquota(pincel, pincel.Prod.vProd);
    Totalizar(nfe);

    nfe.Transp.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    pagar(nfe, TpcnFormaPagamento::fpTransfBancario);
    PreencherResponsavelTecnico(nfe);
}

void NFeInterestadualConsumidor(TNFe& nfe)
{
    // A final consumer in another state who buys online through an intermediary; the fields below
    // replace the defaults for all four.
    PreencherIdentificacao(nfe, 55, 5103);
    nfe.Ide.natOp = QStringLiteral("VENDA A CONSUMIDOR DE OUTRA UF");
    nfe.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
    nfe.Ide.indFinal = TpcnConsumidorFinal::cfConsumidorFinal;
    nfe.Ide.indPres = TpcnPresencaComprador::pcInternet;
    nfe.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
    // Goes with iiOperacaoComIntermediador above: the intermediary is identified here.
    nfe.infIntermed.CNPJ = QStringLiteral("03562487000194");
    nfe.infIntermed.idCadIntTran = QStringLiteral("lojabompreco");

    TDest& dest = nfe.Dest;
    dest.CNPJCPF = QStringLiteral("52998224725");
    dest.xNome = QStringLiteral("João Pereira");
    dest.indIEDest = TindIEDest::inNaoContribuinte;
    dest.EnderDest.xLgr = QStringLiteral("Rua da Assembleia");
    dest.EnderDest.nro = QStringLiteral("10");
    dest.EnderDest.xBairro = QStringLiteral("Centro");
    dest.EnderDest.cMun = 3304557;
    dest.EnderDest.xMun = QStringLiteral("Rio de Janeiro");
    dest.EnderDest.UF = QStringLiteral("RJ");
    dest.EnderDest.CEP = 20011000;

    auto& lixadeira = novoItem(nfe, "LX01", "SEM GTIN", "Lixadeira orbital 220 V", "84672999", "6108", "UN",
                               Currency::fromInt(1), 450.00);
    const Currency base = lixadeira.Prod.vProd;
    icmsNormal(lixadeira, base, "12.00"); // 54.00
    pisCofinsAliquota(lixadeira, base);
    TCredPresumidoCollectionItem& cred = lixadeira.Prod.CredPresumido.New();
    cred.cCredPresumido = QStringLiteral("SP000201");
    cred.pCredPresumido = 1.50;
    // 1.5 % of 450.00 is 6.75; Totalizar does not sum it.
    cred.vCredPresumido = impostoD(base.toDouble(), 1.50);
    // Rio de Janeiro: internal rate 20 % plus 2 % for the poverty fund, all to the destination.
    TICMSUFDest& u = lixadeira.Imposto.ICMSUFDest;
    u.vBCUFDest = base;
    u.vBCFCPUFDest = base;
    u.pFCPUFDest = valor("2.00");
    u.pICMSUFDest = valor("20.00");
    u.pICMSInter = valor("12.00");
    // The whole difference goes to the destination, so the origin's share vICMSUFRemet stays zero.
    u.pICMSInterPart = valor("100.00");
    u.vFCPUFDest = imposto(base, u.pFCPUFDest);                  // 9.00
    // The rate is the difference 20 - 12 = 8 %. Like the fund's 9.00, this amount is totalled
    // apart and does not raise vNF, which stays 450.00.
    u.vICMSUFDest = imposto(base, u.pICMSUFDest - u.pICMSInter); // 36.00
    // A note on the item; the obsCont further down belongs to the document.
    lixadeira.obsCont.xCampo = QStringLiteral("Garantia");
    lixadeira.obsCont.xTexto = QStringLiteral("12 meses pelo fabricante");
    Totalizar(nfe);

    nfe.Transp.modFrete = TpcnModalidadeFrete::mfContaEmitente;
    pagar(nfe, TpcnFormaPagamento::fpCartaoCredito);
    nfe.pag[0].tpIntegra = TtpIntegra::tiPagNaoIntegrado;

    nfe.InfAdic.infCpl = QStringLiteral("Venda pela internet.");
    auto& pedido = nfe.InfAdic.obsCont.New();
    pedido.xCampo = QStringLiteral("PedidoWeb");
    pedido.xTexto = QStringLiteral("WEB-2026-0042");
    auto& processo = nfe.InfAdic.procRef.New();
    processo.nProc = QStringLiteral("2026000123");
    processo.indProc = TpcnIndicadorProcesso::ipSEFAZ;
    processo.tpAto = TtpAto::taTermoAcordo;
    PreencherResponsavelTecnico(nfe);
}

void NFeExportacao(TNFe& nfe)
{
    // 40 units at 210.00 with no tax amounts at all, so vNF is the goods' 8400.00.
    PreencherIdentificacao(nfe, 55, 5104);
    nfe.Ide.natOp = QStringLiteral("VENDA PARA O EXTERIOR");
    nfe.Ide.idDest = TpcnDestinoOperacao::doExterior;
    destinatarioExterior(nfe, "Harbor Hardware Corp");

    auto& tinta = novoItem(nfe, "TA18", "SEM GTIN", "Tinta acrílica fosca branca 18 L", "32091010", "7102", "BD",
                           Currency::fromInt(40), 210.00);
    TICMS& icms = tinta.Imposto.ICMS;
    icms.orig = TOrigemMercadoria::oeNacional;
    // The ICMS, IPI, PIS and COFINS codes are set without base or rate, and the amounts keep their
    // zeros.
    icms.CST = TCSTIcms::cst41;
    tinta.Imposto.IPI.cEnq = QStringLiteral("999");
    tinta.Imposto.IPI.CST = TpcnCstIpi::ipi53;
    tinta.Imposto.PIS.CST = TCSTPis::pis08;
    tinta.Imposto.COFINS.CST = TCSTCofins::cof08;
    Totalizar(nfe);

    nfe.exporta.UFSaidaPais = QStringLiteral("SP");
    nfe.exporta.xLocExporta = QStringLiteral("Porto de Santos");
    nfe.exporta.xLocDespacho = QStringLiteral("Recinto Alfandegado de Santos");

    TVolCollectionItem& vol = nfe.Transp.Vol.New();
    // Agrees with the 40 units of the item.
    vol.qVol = 40;
    vol.esp = QStringLiteral("BALDE");
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    pagar(nfe, TpcnFormaPagamento::fpDepositoBancario);
    PreencherResponsavelTecnico(nfe);
}

namespace {

// A shop of Campinas buying a can of paint, the common start of the reform fixtures.
TDetCollectionItem& itemReforma(TNFe& nfe, int numero, const char* natOp, const char* xProd, double preco)
{
    // Leaves the item without IBS/CBS for the caller to fill, and the document without totals or
    // payment until fecharReforma. Only description and price vary; quantity 4, product code and
    // NCM are the same for all, whatever the description says.
    PreencherIdentificacao(nfe, 55, numero);
    nfe.Ide.natOp = QString::fromUtf8(natOp);
    nfe.Ide.cMunFGIBS = kCodigoCampinas;
    destinatarioCampinas(nfe);
    auto& d = novoItem(nfe, "TA18", "SEM GTIN", xProd, "32091010", "5102", "BD", Currency::fromInt(4), preco);
    icmsNormal(d, d.Prod.vProd, "18.00");
    pisCofinsAliquota(d, d.Prod.vProd);
    d.vItem = d.Prod.vProd;
    return d;
}

void fecharReforma(TNFe& nfe)
{
    // Totals come first because pagar reads vNF.
    Totalizar(nfe);
    nfe.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    // The purpose is read here, so a debit note must set finNFe before this call. Any purpose
    // other than normal gets an entry without payment.
    if (nfe.Ide.finNFe == TpcnFinalidadeNFe::fnNormal) {
        pagar(nfe, TpcnFormaPagamento::fpBoletoBancario);
    } else {
        auto& sem = nfe.pag.New();
        sem.tPag = TpcnFormaPagamento::fpSemPagamento;
    }
    PreencherResponsavelTecnico(nfe);
}

} // namespace

void NFeISIBSCBSRegular(TNFe& nfe)
{
    // Two items whose taxes in cents add up through the doubles of the model.
    auto& bebida = itemReforma(nfe, 5201, "VENDA DE MERCADORIA", "Refrigerante de cola 2 L", 7.93);
    TgIS& is = bebida.Imposto.ISel;
    is.CSTIS = QStringLiteral("000");
    is.cClassTribIS = QStringLiteral("000001");
    // 4 × 7.93 = 31.72.
    is.vBCIS = bebida.Prod.vProd.toDouble();
    is.pIS = 2.00;
    is.adRemIS = 0.35;
    is.uTrib = QStringLiteral("L");
    is.qTrib = 8.0;
    // The tax has a part by value and a part by volume: 2 % of 31.72 gives 0.63, and 8 L × 0.35
    // gives the 2.80, so vIS is 3.43. The 2.80 is typed in and must follow qTrib and adRemIS.
    is.vIS = impostoD(is.vBCIS, is.pIS) + 2.80;
    ibsCbsRegular(bebida, bebida.Prod.vProd.toDouble());
    // ibsCbsRegular leaves the municipal part at zero, so rate, amount and the sum vIBS are all
    // set again: 0.03 + 0.02 = 0.05.
    bebida.Imposto.IBSCBS.gIBSCBS.gIBSMun.pIBSMun = 0.05;
    bebida.Imposto.IBSCBS.gIBSCBS.gIBSMun.vIBSMun = impostoD(bebida.Prod.vProd.toDouble(), 0.05);
    bebida.Imposto.IBSCBS.gIBSCBS.vIBS =
        bebida.Imposto.IBSCBS.gIBSCBS.gIBSUF.vIBSUF + bebida.Imposto.IBSCBS.gIBSCBS.gIBSMun.vIBSMun;

    auto& copo = novoItem(nfe, "CP01", "SEM GTIN", "Copo descartável 200 ml", "39241000", "5102", "PC",
                          Currency::fromInt(7), 0.33);
    icmsNormal(copo, copo.Prod.vProd, "18.00");
    pisCofinsAliquota(copo, copo.Prod.vProd);
    // On 2.31 the state IBS rounds down to 0.00 and the CBS to 0.02. The document then has vNF
    // 34.03, IS 3.43, IBS 0.05 and CBS 0.31, with vNFTot 37.82.
    ibsCbsRegular(copo, copo.Prod.vProd.toDouble());
    copo.vItem = copo.Prod.vProd;

    // Advance payments received for this sale.
    nfe.Ide.gPagAntecipado.refNFe.New().refDFEChave = chaveReferenciada();
    fecharReforma(nfe);
}

void NFeIBSCBSDiferimento(TNFe& nfe)
{
    auto& d = itemReforma(nfe, 5202, "VENDA COM DIFERIMENTO", "Tinta acrílica fosca branca 18 L", 250.00);
    const double base = d.Prod.vProd.toDouble();
    // Base 1000.00. Fills base and full rates first; the code and the amounts are then replaced
    // below.
    ibsCbsRegular(d, base);
    TIBSCBS& t = d.Imposto.IBSCBS;
    t.CST = TCSTIBSCBS::cst510;
    t.cClassTrib = QStringLiteral("510001");
    // Half of each part deferred.
    auto diferir = [base](double aliquota, TgDif& dif, double& valor) {
        // The deferred half is rounded and the rest found by subtraction, so the two always make
        // up the full tax: 1.00 splits into 0.50 and 0.50, 9.00 into 4.50 and 4.50.
        const double cheio = impostoD(base, aliquota);
        dif.pDif = 50.0;
        dif.vDif = impostoD(cheio, 50.0);
        valor = cheio - dif.vDif;
    };
    diferir(0.10, t.gIBSCBS.gIBSUF.gDif, t.gIBSCBS.gIBSUF.vIBSUF);
    diferir(0.90, t.gIBSCBS.gCBS.gDif, t.gIBSCBS.gCBS.vCBS);
    // Still held the undeferred 1.00 from ibsCbsRegular, so it is summed again and becomes 0.50.
    t.gIBSCBS.vIBS = t.gIBSCBS.gIBSUF.vIBSUF + t.gIBSCBS.gIBSMun.vIBSMun;
    fecharReforma(nfe);
}

void NFeIBSCBSReducao(TNFe& nfe)
{
    auto& d = itemReforma(nfe, 5203, "VENDA COM REDUÇÃO DE ALÍQUOTA", "Pincel escolar", 12.49);
    // 4 × 12.49 = 49.96. This fixture writes the whole group itself and does not use
    // ibsCbsRegular.
    const double base = d.Prod.vProd.toDouble();
    TIBSCBS& t = d.Imposto.IBSCBS;
    t.CST = TCSTIBSCBS::cst200;
    t.cClassTrib = QStringLiteral("200003");
    TgIBSCBS& g = t.gIBSCBS;
    g.vBC = base;
    // 60 % off each rate.
    g.gIBSUF.pIBSUF = 0.10;
    g.gIBSUF.gRed.pRedAliq = 60.0;
    // 0.10 less 60 %. The effective rates are typed in here and repeated in the impostoD calls, so
    // a change of reduction touches both places.
    g.gIBSUF.gRed.pAliqEfet = 0.04;
    g.gIBSUF.vIBSUF = impostoD(base, 0.04);
    g.gIBSMun.pIBSMun = 0.05;
    g.gIBSMun.gRed.pRedAliq = 60.0;
    g.gIBSMun.gRed.pAliqEfet = 0.02;
    g.gIBSMun.vIBSMun = impostoD(base, 0.02);
    // 0.02 + 0.01 = 0.03, against 0.05 + 0.02 under the regular rates below.
    g.vIBS = g.gIBSUF.vIBSUF + g.gIBSMun.vIBSMun;
    g.gCBS.pCBS = 0.90;
    g.gCBS.gRed.pRedAliq = 60.0;
    g.gCBS.gRed.pAliqEfet = 0.36;
    g.gCBS.vCBS = impostoD(base, 0.36);
    // The regular taxation the reduction replaces, kept aside.
    g.gTribRegular.CSTReg = TCSTIBSCBS::cst000;
    g.gTribRegular.cClassTribReg = QStringLiteral("000001");
    // Full rates on the same base: IBS 0.05 and 0.02, CBS 0.45. They inform only, as Totalizar
    // does not sum this group.
    g.gTribRegular.pAliqEfetRegIBSUF = 0.10;
    g.gTribRegular.vTribRegIBSUF = impostoD(base, 0.10);
    g.gTribRegular.pAliqEfetRegIBSMun = 0.05;
    g.gTribRegular.vTribRegIBSMun = impostoD(base, 0.05);
    g.gTribRegular.pAliqEfetRegCBS = 0.90;
    g.gTribRegular.vTribRegCBS = impostoD(base, 0.90);
    fecharReforma(nfe);
}

void NFeIBSCBSMonofasico(TNFe& nfe)
{
    // The steps of itemReforma are written out here because the product, its quantity and its PIS
    // and COFINS codes all differ.
    PreencherIdentificacao(nfe, 55, 5204);
    nfe.Ide.natOp = QStringLiteral("VENDA DE COMBUSTÍVEL");
    nfe.Ide.cMunFGIBS = kCodigoCampinas;
    destinatarioCampinas(nfe);
    auto& diesel =
        novoItem(nfe, "DS10", "SEM GTIN", "Óleo diesel S10", "27101921", "5656", "L", Currency::fromInt(1000), 6.19);
    icmsNormal(diesel, diesel.Prod.vProd, "12.00");
    diesel.Imposto.PIS.CST = TCSTPis::pis04;
    diesel.Imposto.COFINS.CST = TCSTCofins::cof04;
    diesel.vItem = diesel.Prod.vProd;
    TIBSCBS& t = diesel.Imposto.IBSCBS;
    t.CST = TCSTIBSCBS::cst620;
    t.cClassTrib = QStringLiteral("620001");
    // Taxed by quantity: the rates are amounts per litre and the price of 6.19 plays no part.
    TgMonoPadrao& m = t.gIBSCBSMono.gMonoPadrao;
    m.qBCMono = 1000.0;
    m.adRemIBS = 0.0123;
    m.adRemCBS = 0.1107;
    // Not impostoD, which would take the rate for a percentage; here the product is in currency
    // units and needs × 100 to round to cents.
    m.vIBSMono = qRound64(m.qBCMono * m.adRemIBS * 100) / 100.0; // 12.30
    m.vCBSMono = qRound64(m.qBCMono * m.adRemCBS * 100) / 100.0; // 110.70
    // The standard group is the single one filled, so the item's totals equal its amounts.
    t.gIBSCBSMono.vTotIBSMonoItem = m.vIBSMono;
    t.gIBSCBSMono.vTotCBSMonoItem = m.vCBSMono;
    // The regular group is empty, so vNFTot equals vNF, 6190.00, and the two taxes appear under
    // gMono.
    fecharReforma(nfe);
}

void NFeIBSCBSTransferenciaCredito(TNFe& nfe)
{
    auto& d = itemReforma(nfe, 5205, "TRANSFERÊNCIA DE CRÉDITO", "Tinta acrílica fosca branca 18 L", 250.00);
    TIBSCBS& t = d.Imposto.IBSCBS;
    t.CST = TCSTIBSCBS::cst800;
    t.cClassTrib = QStringLiteral("800001");
    // Typed in, and equal to 0.10 % and 0.90 % of the item's 1000.00. Totalizar does not read this
    // group, so the IBS and CBS totals stay zero.
    t.gTransfCred.vIBS = 1.00;
    t.gTransfCred.vCBS = 9.00;
    fecharReforma(nfe);
}

void NFeIBSCBSAjusteCompetencia(TNFe& nfe)
{
    auto& d = itemReforma(nfe, 5206, "AJUSTE DE COMPETÊNCIA", "Tinta acrílica fosca branca 18 L", 250.00);
    TIBSCBS& t = d.Imposto.IBSCBS;
    t.CST = TCSTIBSCBS::cst811;
    t.cClassTrib = QStringLiteral("811001");
    // A date in March, before the emission in May: the adjustment concerns an earlier period.
    t.gAjusteCompet.competApur = QDateTime(QDate(2026, 3, 15), QTime(0, 0));
    // Typed in and, as with the credit transfer, not carried into the totals.
    t.gAjusteCompet.vIBS = 0.75;
    t.gAjusteCompet.vCBS = 6.75;
    fecharReforma(nfe);
}

void NFeNotaDebitoEstornoCredito(TNFe& nfe)
{
    auto& d = itemReforma(nfe, 5207, "NOTA DE DÉBITO - PERDA EM ESTOQUE", "Tinta acrílica fosca branca 18 L", 250.00);
    // itemReforma has just set the normal purpose, so this must come after it, and before
    // fecharReforma, which picks the payment by it.
    nfe.Ide.finNFe = TpcnFinalidadeNFe::fnDebito;
    nfe.Ide.tpNFDebito = TtpNFDebito::tdPerdaEmEstoque;
    nfe.Ide.NFref.New().refNFe = chaveReferenciada();
    // Replaces the sale's 5102 that itemReforma gave the item.
    d.Prod.CFOP = QStringLiteral("5927");
    ibsCbsRegular(d, d.Prod.vProd.toDouble());
    // The credits taken on the lost goods, reversed.
    d.Imposto.IBSCBS.rUzavonoCred.vIBSEstCred = 1.00;
    d.Imposto.IBSCBS.rUzavonoCred.vCBSEstCred = 9.00;
    fecharReforma(nfe);
}

void NFeIBSCBSCreditoPresumido(TNFe& nfe)
{
    auto& leite = itemReforma(nfe, 5208, "VENDA COM CRÉDITO PRESUMIDO", "Leite em pó integral 400 g", 19.99);
    ibsCbsRegular(leite, leite.Prod.vProd.toDouble());
    TgCredPresOper& c = leite.Imposto.IBSCBS.gCredPresOper;
    // 4 × 19.99 = 79.96.
    c.vBCCredPres = leite.Prod.vProd.toDouble();
    c.cCredPres = TcCredPres::cp01;
    c.gIBSCredPres.pCredPres = 1.00;
    // 1 % of 79.96 is 0.80, entered as an ordinary presumed credit.
    c.gIBSCredPres.vCredPres = impostoD(c.vBCCredPres, 1.00);
    c.gCBSCredPres.pCredPres = 3.00;
    // 3 % gives 2.40, entered in the field for credits under a suspensive condition, so the
    // document fills one total of each kind.
    c.gCBSCredPres.vCredPresCondSus = impostoD(c.vBCCredPres, 3.00);

    // A second item with the Manaus free-trade zone's presumed credit.
    auto& tv = novoItem(nfe, "TV43", "SEM GTIN", "Televisor 43 polegadas", "85287200", "5102", "UN",
                        Currency::fromInt(1), 1899.90);
    icmsNormal(tv, tv.Prod.vProd, "18.00");
    pisCofinsAliquota(tv, tv.Prod.vProd);
    // On 1899.90 the IBS is 1.90 and the CBS 17.10.
    ibsCbsRegular(tv, tv.Prod.vProd.toDouble());
    tv.vItem = tv.Prod.vProd;
    TCredPresIBSZFM& z = tv.Imposto.IBSCBS.gCredPresIBSZFM;
    z.competApur = QDateTime(QDate(2026, 4, 30), QTime(0, 0));
    z.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensConsumoFinal;
    // Typed in, not derived from the item; Totalizar does not sum it.
    z.vCredPresIBSZFM = 14.25;
    fecharReforma(nfe);
}

const std::vector<Fixture>& Todas()
{
    // Built once, at the first call, and shared by all callers. A new fixture must be added here
    // by hand, or tests that go through this list will miss it.
    static const std::vector<Fixture> todas = {
        {"NFCeSimplesDinheiroPix", NFCeSimplesDinheiroPix},
        {"NFCeRegimeNormalIBSCBS", NFCeRegimeNormalIBSCBS},
        {"NFeICMSSTTransporteDuplicatasIPI", NFeICMSSTTransporteDuplicatasIPI},
        {"NFeCompraGovernamentalISIBSCBS", NFeCompraGovernamentalISIBSCBS},
        {"NFeNotaCredito", NFeNotaCredito},
        {"NFeServicoISSQN", NFeServicoISSQN},
        {"NFeImportacaoDI", NFeImportacaoDI},
        {"NFeInterestadualConsumidor", NFeInterestadualConsumidor},
        {"NFeExportacao", NFeExportacao},
        {"NFeISIBSCBSRegular", NFeISIBSCBSRegular},
        {"NFeIBSCBSDiferimento", NFeIBSCBSDiferimento},
        {"NFeIBSCBSReducao", NFeIBSCBSReducao},
        {"NFeIBSCBSMonofasico", NFeIBSCBSMonofasico},
        {"NFeIBSCBSTransferenciaCredito", NFeIBSCBSTransferenciaCredito},
        {"NFeIBSCBSAjusteCompetencia", NFeIBSCBSAjusteCompetencia},
        {"NFeNotaDebitoEstornoCredito", NFeNotaDebitoEstornoCredito},
        {"NFeIBSCBSCreditoPresumido", NFeIBSCBSCreditoPresumido},
    };
    return todas;
}

std::unique_ptr<TNFe> Criar(void (*preencher)(TNFe&))
{
    // A new document for each call, because the fixtures append to its lists. The caller owns it
    // and may change it freely; the function passed must not be null.
    auto nfe = std::make_unique<TNFe>();
    preencher(*nfe);
    return nfe;
}

} // namespace nfefixtures
