/*
 * Holds the sample invoices to the rules a consistent document must meet. The first test runs the
 * fixtures listed by Todas() through the same checks on registrations, keys, item arithmetic,
 * totals and payments. The second builds chosen fixtures by name and checks that they contain the
 * situation they stand for, so that tests built on them keep covering it. In both, Criar turns a
 * filling function into a finished document. A fixture added to the list has to satisfy the first
 * test without further code.
 */
#include "common/base/Validadores.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "common/base/InscricaoEstadual.h"
#include "tests/support/nfe/NFeFixtures.h"
#include <gtest/gtest.h>

using namespace nfefixtures;

namespace {

// Dereferences the parse result unchecked, so the literal must be well formed.
Currency valor(const char* texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

// The length alone picks the rule: 11 characters are checked as a CPF, anything else, an empty
// string included, as a CNPJ. Callers with an optional field therefore test for emptiness first.
bool documentoValido(const QString& doc)
{
    return doc.size() == 11 ? Validadores::ValidarCPF(doc) : Validadores::ValidarCNPJ(doc);
}

} // namespace

// What the tax authority checks on registrations and keys holds for every fixture, and the
// totals and payments add up as the programs' builders leave them.
TEST(NFeFixtures, DocumentosCoerentes)
{
    for (const Fixture& f : Todas()) {
        // Names the fixture in failure messages, since the same checks run for the whole list.
        SCOPED_TRACE(f.nome);
        const auto nfe = Criar(f.preencher);
        EXPECT_EQ(nfe->infNFe.Versao, 4.0);
        // A new TNFe starts in production, so this proves that the fixture changed it.
        EXPECT_EQ(nfe->Ide.tpAmb, TFiscTipoAmbiente::taHomologacao);
        EXPECT_TRUE(nfe->Ide.modelo == 55 || nfe->Ide.modelo == 65);
        // Comparing two conditions covers both directions: a model 65 document must use the tiNFCe
        // layout and a model 55 document must not.
        EXPECT_EQ(nfe->Ide.tpImp == TFiscTipoImpressao::tiNFCe, nfe->Ide.modelo == 65);

        EXPECT_TRUE(documentoValido(nfe->Emit.CNPJCPF));
        // The state is passed along because the format and check digits of a state registration
        // differ from state to state.
        EXPECT_TRUE(FiscDFeUtil::ValidarIE(nfe->Emit.IE, nfe->Emit.EnderEmit.UF));
        // The recipient's number and registration may each be missing on their own, but one that
        // is present has to be valid.
        if (!nfe->Dest.CNPJCPF.isEmpty()) {
            EXPECT_TRUE(documentoValido(nfe->Dest.CNPJCPF)) << nfe->Dest.CNPJCPF.toStdString();
        }
        if (!nfe->Dest.IE.isEmpty()) {
            EXPECT_TRUE(FiscDFeUtil::ValidarIE(nfe->Dest.IE, nfe->Dest.EnderDest.UF));
        }
        // Unlike the recipient, a carrier with a number must also have a valid registration, as
        // its IE is not tested for emptiness.
        if (!nfe->Transp.Transporta.CNPJCPF.isEmpty()) {
            EXPECT_TRUE(documentoValido(nfe->Transp.Transporta.CNPJCPF));
            EXPECT_TRUE(FiscDFeUtil::ValidarIE(nfe->Transp.Transporta.IE, nfe->Transp.Transporta.UF));
        }
        EXPECT_TRUE(documentoValido(nfe->infRespTec.CNPJ));
        for (const auto& ref : nfe->Ide.NFref) {
            EXPECT_TRUE(FiscDFeUtil::ValidarChave(ref.refNFe));
        }

        // Without items the loop would check nothing and both sums would stay zero, so an empty
        // document has to fail here.
        ASSERT_GT(nfe->Det.Count(), 0);
        Currency somaProdutos, somaServicos;
        for (int i = 0; i < nfe->Det.Count(); ++i) {
            const TDetCollectionItem& d = nfe->Det[i];
            EXPECT_EQ(d.Prod.nItem, i + 1);
            // This literal marks an item without a barcode. Any other content, an empty string
            // included, goes through the GTIN check.
            if (d.Prod.cEAN != QLatin1String("SEM GTIN")) {
                EXPECT_TRUE(Validadores::ValidarGTIN(d.Prod.cEAN)) << d.Prod.cEAN.toStdString();
            }
            // The unit price is a double and is reduced to four decimals before multiplying; only
            // the product is rounded to cents. A fixture with a finer price has to expect that
            // order of rounding.
            EXPECT_EQ(d.Prod.vProd, (d.Prod.qCom * Currency::fromDouble(d.Prod.vUnCom)).roundCents());
            if (!d.DFeReferenciado.chaveAcesso.isEmpty()) {
                EXPECT_TRUE(FiscDFeUtil::ValidarChave(d.DFeReferenciado.chaveAcesso));
            }
            // Service items (municipal tax) are totalled apart, in ISSQNtot.
            (d.Imposto.ISSQN.cListServ.isEmpty() ? somaProdutos : somaServicos) += d.Prod.vProd;
        }
        const TICMSTot& t = nfe->Total.ICMSTot;
        EXPECT_EQ(t.vProd, somaProdutos);
        EXPECT_EQ(nfe->Total.ISSQNtot.vServ, somaServicos);
        // The discount is the only term subtracted. vServ is added separately because vProd leaves
        // service items out. In the fixture with vNF 2993.00, vST 243.00 and vIPI 250.00, the
        // remaining terms come to 2500.00.
        EXPECT_EQ(t.vNF, t.vProd - t.vDesc + t.vST + t.vFrete + t.vSeg + t.vOutro + t.vII + t.vIPI +
                             nfe->Total.ISSQNtot.vServ);

        ASSERT_GT(nfe->pag.Count(), 0);
        Currency pago;
        for (const auto& p : nfe->pag) pago += p.vPag;
        // Payments less change have to equal the total only for normal documents. A credit note,
        // for one, carries a "no payment" entry instead.
        if (nfe->Ide.finNFe == TpcnFinalidadeNFe::fnNormal) {
            EXPECT_EQ(pago - nfe->pag.vTroco, t.vNF);
        }
        if (nfe->Cobr.Dup.Count() > 0) {
            Currency parcelas;
            for (const auto& d : nfe->Cobr.Dup) parcelas += d.vDup;
            // The comparison is exact, so splitting the net amount into instalments must not lose
            // or gain a cent through rounding.
            EXPECT_EQ(parcelas, nfe->Cobr.Fat.vLiq);
        }

        // A copy of a fixture carries every group.
        TNFe copia;
        copia.Assign(*nfe);
        EXPECT_EQ(copia.Det.Count(), nfe->Det.Count());
        EXPECT_EQ(copia.Total.ICMSTot.vNF, t.vNF);
    }
}

TEST(NFeFixtures, CadaUmMostraOQueDiz)
{
    const auto simples = Criar(NFCeSimplesDinheiroPix);
    EXPECT_EQ(simples->Emit.CRT, TpcnCRT::crtSimplesNacional);
    EXPECT_EQ(simples->Det[0].Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
    EXPECT_EQ(simples->Total.ICMSTot.vNF, valor("30.97"));
    ASSERT_EQ(simples->pag.Count(), 2);
    EXPECT_EQ(simples->pag[0].tPag, TpcnFormaPagamento::fpDinheiro);
    EXPECT_EQ(simples->pag[1].tPag, TpcnFormaPagamento::fpPagamentoInstantaneo);
    // With a total of 30.97 and change of 4.03, the two payments add up to 35.00 under the payment
    // rule of the first test.
    EXPECT_EQ(simples->pag.vTroco, valor("4.03"));

    const auto normal = Criar(NFCeRegimeNormalIBSCBS);
    EXPECT_EQ(normal->Ide.modelo, 65);
    EXPECT_EQ(normal->Emit.CRT, TpcnCRT::crtRegimeNormal);
    EXPECT_EQ(normal->Det[0].Imposto.ICMS.CST, TCSTIcms::cst00);
    EXPECT_EQ(normal->Det[0].Imposto.IBSCBS.CST, TCSTIBSCBS::cst000);
    // These totals are only required to be filled; their exact amounts are left to the fixture.
    EXPECT_GT(normal->Total.IBSCBSTot.vBCIBSCBS, 0.0);
    EXPECT_GT(normal->Total.IBSCBSTot.gCBS.vCBS, 0.0);

    const auto st = Criar(NFeICMSSTTransporteDuplicatasIPI);
    EXPECT_EQ(st->Ide.modelo, 55);
    EXPECT_EQ(st->Det[0].Imposto.ICMS.CST, TCSTIcms::cst10);
    EXPECT_EQ(st->Total.ICMSTot.vST, valor("243.00"));
    EXPECT_EQ(st->Total.ICMSTot.vIPI, valor("250.00"));
    EXPECT_EQ(st->Total.ICMSTot.vNF, valor("2993.00"));
    EXPECT_EQ(st->Transp.Vol.Count(), 1);
    EXPECT_FALSE(st->Transp.Transporta.CNPJCPF.isEmpty());
    EXPECT_EQ(st->Cobr.Dup.Count(), 3);

    const auto gov = Criar(NFeCompraGovernamentalISIBSCBS);
    EXPECT_EQ(gov->Ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgMunicipios);
    EXPECT_EQ(gov->Ide.gCompraGov.tpOperGov, TtpOperGov::togFornecimento);
    EXPECT_GT(gov->Det[0].Imposto.ISel.vIS, 0.0);
    // Equality with the first item alone means that no other item adds to this total.
    EXPECT_DOUBLE_EQ(gov->Total.ISTot.vIS, gov->Det[0].Imposto.ISel.vIS);
    EXPECT_GT(gov->Det[0].Imposto.IBSCBS.gIBSCBS.gTribCompraGov.vTribCBS, 0.0);
    EXPECT_FALSE(gov->compra.xNEmp.isEmpty());

    const auto credito = Criar(NFeNotaCredito);
    EXPECT_EQ(credito->Ide.finNFe, TpcnFinalidadeNFe::fnCredito);
    EXPECT_EQ(credito->Ide.tpNFCredito, TtpNFCredito::tcMultaJuros);
    EXPECT_EQ(credito->Ide.NFref.Count(), 1);
    // The entry exists although nothing is paid, which also satisfies the first test's demand for
    // at least one payment.
    EXPECT_EQ(credito->pag[0].tPag, TpcnFormaPagamento::fpSemPagamento);
}
