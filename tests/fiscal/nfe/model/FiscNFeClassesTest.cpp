/*
 * Exercises the invoice object tree: the defaults a new document starts with, copying through
 * Assign and through assignment of collections, the list operations, and the rounding and lookup
 * rules of a few values. One helper fills an item with values derived from its number, spread over
 * deeply nested groups, so that the copy test can tell which item and which group a value came
 * from. Identity is checked as well as content: addresses are compared to prove that copying keeps
 * the target's own objects and shares none with the source. Counts are asserted before the
 * elements behind them are indexed.
 */
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The parse result is dereferenced unchecked, so only literals that parse belong here, written
// with a dot as decimal separator, such as "0.1234".
Currency cur(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Fills an item with a value in every group the copy must carry.
void preencherItem(TDetCollectionItem& d, int n)
{
    // Values built from n differ between items, so a copy that mixes up or repeats items is
    // noticed. The constants further down only show that their group is carried at all.
    d.Prod.nItem = n;
    d.Prod.cProd = QStringLiteral("P%1").arg(n);
    d.Prod.xProd = QStringLiteral("Produto %1").arg(n);
    d.Prod.CFOP = QStringLiteral("5102");
    d.Prod.qCom = Currency::fromInt(n);
    // The factors 1.5, 1.25 and 0.5 are exact in binary, so their products with small integers can
    // be compared with EXPECT_EQ and need no tolerance.
    d.Prod.vUnCom = 1.5 * n;
    d.Prod.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
    d.Prod.NVE.New().NVE = QStringLiteral("AA0001");
    auto& di = d.Prod.DI.New();
    di.nDi = QStringLiteral("DI%1").arg(n);
    // Two entries two list levels down: item 1 gets 11 and 21, item 3 gets 13 and 23. This makes
    // both the nesting and the order of the inner list visible.
    di.adi.New().nAdicao = 10 + n;
    di.adi.New().nAdicao = 20 + n;
    d.Prod.comb.cProdANP = 210203001;
    // The sibling fuel groups get different amounts, so a copy that crosses two of them fails.
    d.Prod.comb.CIDE.vCIDE = cur("0.1234");
    d.Prod.comb.ICMS.vICMS = cur("1.11");
    d.Prod.comb.ICMSInter.vICMSSTDest = cur("2.22");
    d.Prod.comb.ICMSCons.UFcons = QStringLiteral("SP");
    d.Prod.comb.encerrante.nBico = 3;
    d.Prod.comb.origComb.New().cUFOrig = 35;
    d.Prod.rastro.New().nLote = QStringLiteral("L%1").arg(n);
    d.Imposto.ICMS.CST = TCSTIcms::cst00;
    d.Imposto.ICMS.vBC = cur("10.00");
    d.Imposto.IBSCBS.CST = TCSTIBSCBS::cst000;
    d.Imposto.IBSCBS.indDoacao = TIndicadorEx::tieSim;
    d.Imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif = 1.25 * n;
    d.Imposto.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.nProcSuframa = QStringLiteral("SUF%1").arg(n);
    d.Imposto.IBSCBS.gCredPresOper.gCBSCredPres.vCredPres = 0.5 * n;
    d.obsCont.xCampo = QStringLiteral("campo");
    d.DFeReferenciado.nItem = n;
}

} // namespace

// Pins what a caller gets without setting anything. Not all of these defaults mean "no value", so
// changing one changes documents whose builder leaves that field alone.
TEST(TNFe, NovoDocumento)
{
    TNFe nfe;
    EXPECT_EQ(nfe.infNFe.Versao, 0.0);
    EXPECT_EQ(nfe.Det.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_TRUE(nfe.pag.vTroco.isZero());
    // Both addresses start in Brazil, name and code 1058 alike. A foreign address has to overwrite
    // the two fields together to stay consistent.
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Emit.CRT, TpcnCRT::crtRegimeNormal);
    // A new document starts in the production environment, so test documents must set tpAmb
    // themselves.
    EXPECT_EQ(nfe.Ide.tpAmb, TFiscTipoAmbiente::taProducao);
    EXPECT_EQ(nfe.Ide.tpEmis, TFiscTipoEmissao::teNormal);
    EXPECT_EQ(nfe.Ide.indPag, TpcnIndicadorPagamento::ipVista);
    EXPECT_EQ(nfe.Ide.tpNFDebito, TtpNFDebito::tdNenhum);
    EXPECT_EQ(nfe.Ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgNenhum);
    EXPECT_FALSE(nfe.Ide.dEmi.isValid());
    EXPECT_EQ(nfe.Transp.modFrete, TpcnModalidadeFrete::mfContaEmitente);
    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSMicroempresaMunicipal);
    EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, TtpGuia::tpgNenhum);
    EXPECT_TRUE(nfe.procNFe.nProt.isEmpty());
    EXPECT_EQ(nfe.procNFe.cStat, 0);

    auto& d = nfe.Det.New();
    EXPECT_EQ(d.Prod.indEscala, TpcnIndEscala::ieNenhum);
    EXPECT_EQ(d.Prod.IndTot, TpcnIndicadorTotal::itSomaTotalNFe);
    // A count cannot be negative, so a zero sum proves that each of these lists is empty.
    EXPECT_EQ(d.Prod.DI.Count() + d.Prod.NVE.Count() + d.Prod.detExport.Count() + d.Prod.rastro.Count() +
                  d.Prod.med.Count() + d.Prod.arma.Count() + d.Prod.CredPresumido.Count(),
              0);
    const TImposto& imp = d.Imposto;
    EXPECT_EQ(imp.ICMS.CST, TCSTIcms::cstVazio);
    EXPECT_EQ(imp.ICMS.CSOSN, TCSOSNIcms::csosnVazio);
    EXPECT_EQ(imp.ICMS.orig, TOrigemMercadoria::oeNacional);
    EXPECT_EQ(imp.ICMS.modBC, TpcnDeterminacaoBaseIcms::dbiMargemValorAgregado);
    // modBCST and motDesICMS start on a real member although modBCSTNenhum and motDesICMSNenhum
    // exist. An untouched field is therefore not the same as one set to "no value".
    EXPECT_EQ(imp.ICMS.modBCST, TpcnDeterminacaoBaseIcmsST::dbisPrecoTabelado);
    EXPECT_EQ(imp.ICMS.motDesICMS, TpcnMotivoDesoneracaoICMS::mdiTaxi);
    EXPECT_EQ(imp.ICMS.motRedAdRem, TmotRedAdRem::motTranspColetivo);
    EXPECT_EQ(imp.ICMS.indDeduzDeson, TIndicadorEx::tieNenhum);
    EXPECT_EQ(imp.IPI.CST, TpcnCstIpi::ipi00);
    EXPECT_EQ(imp.PIS.CST, TCSTPis::pis01);
    EXPECT_EQ(imp.COFINS.CST, TCSTCofins::cof01);
    EXPECT_EQ(imp.IBSCBS.CST, TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(imp.IBSCBS.indDoacao, TIndicadorEx::tieNenhum);
    EXPECT_EQ(imp.ISSQN.cSitTrib, TpcnISSQNcSitTrib::ISSQNcSitTribVazio);
    EXPECT_EQ(imp.ISSQN.indISSRet, TpcnindISSRet::iirSim);
    EXPECT_EQ(imp.ISSQN.indISS, TpcnindISS::iiExigivel);
    EXPECT_EQ(imp.ISSQN.indIncentivo, TindIncentivo::iiSim);

    auto& p = nfe.pag.New();
    EXPECT_EQ(p.indPag, TpcnIndicadorPagamento::ipNenhum);
    // The card brand does start on its "no value" member. That is number 255, apart from the
    // members that have a code, and it is written as an empty string.
    EXPECT_EQ(p.tBand, tBandNenhuma);
    EXPECT_EQ(int(p.tBand), 255);
    EXPECT_EQ(pcnConversaoNFe::BandeiraCartaoToStr(p.tBand), "");
    EXPECT_EQ(p.tPag, TpcnFormaPagamento::fpDinheiro);
    EXPECT_EQ(p.tpIntegra, TtpIntegra::tiNaoInformado);
}

// The same group types occur at several places in the tree. Writing through one place must leave
// the others at their defaults, which would fail if two members referred to one object.
TEST(TNFe, SubgruposSaoObjetosDistintos)
{
    TNFe nfe;
    auto& ibs = nfe.Det.New().Imposto.IBSCBS;
    ibs.gCredPresOper.gIBSCredPres.pCredPres = 3;
    EXPECT_EQ(ibs.gCredPresOper.gCBSCredPres.pCredPres, 0.0);
    ibs.gIBSCBS.gIBSUF.gDif.pDif = 1;
    EXPECT_EQ(ibs.gIBSCBS.gIBSMun.gDif.pDif, 0.0);
    EXPECT_EQ(ibs.gIBSCBS.gCBS.gDif.pDif, 0.0);
    // Comparing addresses finds sharing directly, whatever values the two groups hold.
    EXPECT_NE(&ibs.gIBSCBS.gIBSUF.gDif, &ibs.gIBSCBS.gCBS.gDif);
    // This is the item created by the New() call at the top of the test.
    auto& d = nfe.Det[0];
    d.obsCont.xTexto = QStringLiteral("a");
    EXPECT_TRUE(d.obsFisco.xTexto.isEmpty());
}

// The target starts with more items and payments than the source, five against three and three
// against two, so leftovers from an incomplete clear would show in the counts.
TEST(TNFe, AssignDeMenorSobreMaior)
{
    TNFe origem;
    origem.Ide.nNF = 123;
    origem.Ide.dPrevEntrega = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    origem.Ide.cIndOp = QStringLiteral("020101");
    origem.Ide.cMunFGIBS = 3550308;
    origem.Ide.tpNFCredito = TtpNFCredito::tcRetorno;
    origem.Ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao;
    origem.Ide.gCompraGov.refDFeAnt.New().refDFEChave = QStringLiteral("K1");
    origem.Ide.gPagAntecipado.refNFe.New().refDFEChave = QStringLiteral("K2");
    for (int i = 1; i <= 3; ++i) preencherItem(origem.Det.New(), i);
    origem.pag.vTroco = cur("5.50");
    origem.pag.New().vPag = cur("10");
    origem.pag.New().tPag = TpcnFormaPagamento::fpPagamentoInstantaneo;
    origem.Transp.Vol.New().Lacres.New().nLacre = QStringLiteral("LACRE");
    origem.signature.DigestValue = QStringLiteral("dg");
    origem.procNFe.nProt = QStringLiteral("135");
    // Set on the source only. The generator's text stays out of the copy, while nProt beside it is
    // carried over; both are checked below.
    origem.procNFe.Gerador().ArquivoFormatoXML = QStringLiteral("<nao copiar/>");

    TNFe destino;
    // The target's items are numbered 11 to 15, so a value that survives from them cannot be
    // mistaken for one copied from source items 1 to 3.
    for (int i = 1; i <= 5; ++i) preencherItem(destino.Det.New(), 10 + i);
    destino.pag.New();
    destino.pag.New();
    destino.pag.New();
    // Taken before the copy to show that Assign fills the existing objects in place. Code holding
    // a reference to a sub-object of the target relies on that.
    const TDetCollection* listaDet = &destino.Det;
    const TIde* ide = &destino.Ide;

    destino.Assign(origem);

    // The loop below indexes three items, so a wrong count has to stop the test here.
    ASSERT_EQ(destino.Det.Count(), 3);
    ASSERT_EQ(destino.pag.Count(), 2);
    EXPECT_EQ(&destino.Det, listaDet);
    EXPECT_EQ(&destino.Ide, ide);
    EXPECT_EQ(destino.pag.vTroco, cur("5.50"));
    EXPECT_EQ(destino.Ide.nNF, 123);
    EXPECT_EQ(destino.Ide.dPrevEntrega, origem.Ide.dPrevEntrega);
    EXPECT_EQ(destino.Ide.cIndOp, "020101");
    EXPECT_EQ(destino.Ide.cMunFGIBS, 3550308);
    EXPECT_EQ(destino.Ide.tpNFCredito, TtpNFCredito::tcRetorno);
    EXPECT_EQ(destino.Ide.gCompraGov.refDFeAnt[0].refDFEChave, "K1");
    EXPECT_EQ(destino.Ide.gPagAntecipado.refNFe[0].refDFEChave, "K2");
    EXPECT_EQ(destino.signature.DigestValue, "dg");
    EXPECT_EQ(destino.procNFe.nProt, "135");
    EXPECT_TRUE(destino.procNFe.Gerador().ArquivoFormatoXML.isEmpty());

    // The index starts at 0 but the items were filled from 1, hence i + 1. For i = 2 the second
    // addition is 20 + 2 + 1 = 23 and pDif is 1.25 * 3 = 3.75.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& a = origem.Det[i];
        const auto& b = destino.Det[i];
        EXPECT_NE(&a, &b);
        EXPECT_EQ(b.Prod.nItem, i + 1);
        EXPECT_EQ(b.Prod.xProd, a.Prod.xProd);
        EXPECT_EQ(b.Prod.vUnCom, a.Prod.vUnCom);
        EXPECT_EQ(b.Prod.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
        ASSERT_EQ(b.Prod.DI.Count(), 1);
        ASSERT_EQ(b.Prod.DI[0].adi.Count(), 2);
        // Checks separate storage two list levels down, where a shallow copy of the outer list
        // would still share the inner elements.
        EXPECT_NE(&a.Prod.DI[0].adi[1], &b.Prod.DI[0].adi[1]);
        EXPECT_EQ(b.Prod.DI[0].adi[1].nAdicao, 20 + i + 1);
        EXPECT_EQ(b.Prod.comb.CIDE.vCIDE, cur("0.1234"));
        EXPECT_EQ(b.Prod.comb.ICMS.vICMS, cur("1.11"));
        EXPECT_EQ(b.Prod.comb.ICMSInter.vICMSSTDest, cur("2.22"));
        EXPECT_EQ(b.Prod.comb.ICMSCons.UFcons, "SP");
        EXPECT_EQ(b.Prod.comb.encerrante.nBico, 3);
        ASSERT_EQ(b.Prod.comb.origComb.Count(), 1);
        EXPECT_EQ(b.Prod.rastro[0].nLote, a.Prod.rastro[0].nLote);
        EXPECT_EQ(b.Imposto.IBSCBS.indDoacao, TIndicadorEx::tieSim);
        EXPECT_EQ(b.Imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.pDif, 1.25 * (i + 1));
        EXPECT_EQ(b.Imposto.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.nProcSuframa,
                  a.Imposto.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.nProcSuframa);
        EXPECT_EQ(b.Imposto.IBSCBS.gCredPresOper.gCBSCredPres.vCredPres, 0.5 * (i + 1));
        EXPECT_EQ(b.DFeReferenciado.nItem, i + 1);
    }

    // The copy shares nothing with its source.
    destino.Det[0].Prod.DI[0].adi[0].nAdicao = 999;
    // The writes touch an item field, lists nested in lists and a list inside Ide, so sharing at
    // any of these depths would alter the source values read next.
    destino.Det[0].Prod.xProd = QStringLiteral("mudou");
    destino.Transp.Vol[0].Lacres[0].nLacre = QStringLiteral("outro");
    destino.Ide.gCompraGov.refDFeAnt[0].refDFEChave = QStringLiteral("X");
    // Still 10 + n for item 1, not the 999 written to the copy.
    EXPECT_EQ(origem.Det[0].Prod.DI[0].adi[0].nAdicao, 11);
    EXPECT_EQ(origem.Det[0].Prod.xProd, "Produto 1");
    EXPECT_EQ(origem.Transp.Vol[0].Lacres[0].nLacre, "LACRE");
    EXPECT_EQ(origem.Ide.gCompraGov.refDFeAnt[0].refDFEChave, "K1");
}

TEST(TNFe, Colecoes)
{
    TDetCollection det;
    auto& a = det.New();
    // New and Add both append and return a reference to the element they created, so a is at index
    // 0 and b at index 1.
    auto& b = det.Add();
    EXPECT_EQ(det.Count(), 2);
    EXPECT_EQ(&det[0], &a);
    EXPECT_EQ(&det[1], &b);
    // Valid indexes run from 0 to Count() - 1. With two items, 2 is the first one past the end.
    EXPECT_THROW(det.Items(2), EListError);
    EXPECT_THROW(det.Items(-1), EListError);

    auto novo = std::make_unique<TDetCollectionItem>();
    novo->Prod.cProd = QStringLiteral("novo");
    // Ownership passes to the list and novo is empty afterwards. The item at index 0 is replaced,
    // not inserted before, so the count stays 2 and the reference a is not used again.
    det.SetItem(0, std::move(novo));
    EXPECT_EQ(det[0].Prod.cProd, "novo");
    EXPECT_EQ(det.Count(), 2);

    // Setting a collection-valued property copies into the owned list.
    TNFe nfe;
    const TDetCollection* antes = &nfe.Det;
    nfe.Det = det;
    EXPECT_EQ(&nfe.Det, antes);
    ASSERT_EQ(nfe.Det.Count(), 2);
    EXPECT_NE(&nfe.Det[0], &det[0]);
    EXPECT_EQ(nfe.Det[0].Prod.cProd, "novo");

    // An Assign that cleared its target before reading the source would lose both items here.
    nfe.Det.Assign(nfe.Det); // onto itself: unchanged
    EXPECT_EQ(nfe.Det.Count(), 2);
    nfe.Det.Clear();
    EXPECT_EQ(nfe.Det.Count(), 0);

    // This list carries a field of its own, vTroco, beside its elements. Assignment has to bring
    // over both and shrink the target from three payments to two.
    TpagCollection pag;
    pag.vTroco = cur("5.50");
    pag.New().vPag = cur("20");
    pag.New().vPag = cur("5");
    TNFe outra;
    outra.pag.New();
    outra.pag.New();
    outra.pag.New();
    outra.pag = pag;
    EXPECT_EQ(outra.pag.vTroco, cur("5.50"));
    ASSERT_EQ(outra.pag.Count(), 2);
    EXPECT_EQ(outra.pag[1].vPag, cur("5"));
}

// Totals are plain stored values: adding an item worth 100 leaves vNF at 12.34. Whoever builds the
// document has to fill them in.
TEST(TNFe, TotaisFicamComoEscritos)
{
    TNFe nfe;
    nfe.Total.ICMSTot.vNF = cur("12.34");
    nfe.Det.New().Prod.vProd = cur("100");
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, cur("12.34"));
}

TEST(TNFe, DecimaisDeQuatroCasas)
{
    TProd p;
    // Currency keeps four decimals, so the fifth digit, 6, rounds 1.2345 up to 1.2346.
    p.qCom = Currency::fromDouble(1.23456);
    EXPECT_EQ(p.qCom.toString(4), "1.2346");
    // The value lies halfway between 0 and 0.0001, which are 0 and 1 in raw units. Rounding half
    // up would give 1.
    p.vProd = Currency::fromDouble(0.00005); // tie: to the even neighbour
    EXPECT_EQ(p.vProd.raw(), 0);
}

TEST(TveicProd, CombDescricao)
{
    // One-digit codes are padded before the lookup, so "3" and "03" find the same entry. A code
    // without an entry comes back exactly as given: "0" stays "0" and is not returned as "00".
    const std::pair<const char*, const char*> casos[] = {
        {"3", "03 - DIESEL"},
        {"03", "03 - DIESEL"},
        {"1", "01 - ALCOOL"},
        {"18", "18 - GASOLINA/ELETRICO"},
        {"XX", "XX"},
        {"27", "27"},
        {"", ""},
        {"0", "0"},
    };
    TveicProd v;
    for (const auto& [codigo, descricao] : casos) {
        v.tpComb = QString::fromLatin1(codigo);
        EXPECT_EQ(v.CombDescricao(), QString::fromLatin1(descricao)) << codigo;
    }
}
