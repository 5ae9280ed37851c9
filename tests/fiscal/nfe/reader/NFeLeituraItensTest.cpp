// Items and item taxes of the reader.
#include "tests/fiscal/nfe/reader/NFeLeituraTestUtil.h"
#include <gtest/gtest.h>

using namespace nfeleitura;

namespace {

// An NF-e (layout 4.00) of one item whose det holds `det`; `ide` goes into ide.
std::unique_ptr<TNFe> item(const QString& det, const QString& ide = QString())
{
    // The ide element is written even when its content is empty, and it comes before det, so
    // values such as tpNF are available for the item.
    return ler(nfe(QStringLiteral("<ide>") + ide + QStringLiteral("</ide><det nItem=\"1\">") + det +
                   QStringLiteral("</det>")));
}

QString icms(const QString& variantes)
{
    return QStringLiteral("<imposto><ICMS>") + variantes + QStringLiteral("</ICMS></imposto>");
}

} // namespace

// The nItem attributes 1, 5 and 9 are ignored: items are numbered 1, 2 and 3 by their order.
TEST(TNFeXmlReader, ItensNumeradosPelaPosicao)
{
    auto n = ler(nfe(QStringLiteral("<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
                                    "<det nItem=\"5\"><infAdProd>sem produto</infAdProd></det>"
                                    "<det nItem=\"9\"><prod><cProd>C</cProd></prod><vItem>7.5</vItem></det>")));
    ASSERT_EQ(n->Det.Count(), 3);
    EXPECT_EQ(n->Det[0].Prod.nItem, 1);
    EXPECT_EQ(n->Det[1].Prod.nItem, 2);
    EXPECT_EQ(n->Det[2].Prod.nItem, 3);
    EXPECT_TRUE(n->Det[1].Prod.cProd.isEmpty());
    // Without a prod group the field keeps its default, whereas a prod that merely lacks indTot
    // gives itNaoSomaTotalNFe, as the "produto" case below checks.
    EXPECT_EQ(n->Det[1].Prod.IndTot, TDetCollectionItem().Prod.IndTot);
    EXPECT_EQ(n->Det[1].infAdProd, QStringLiteral("sem produto"));
    // vItem is a child of det and not of prod.
    EXPECT_EQ(n->Det[2].vItem, Currency::fromDouble(7.5));
}

// One item per case. For ICMS the enum value depends on the group as well as on the code: 10 and
// 90 inside ICMSPart give cstPart10 and cstPart90 while 20 stays cst20, and 41 and 60 inside
// ICMSST give cstRep41 and cstRep60.
TEST(TNFeXmlReader, GruposDoItem)
{
    const struct
    {
        const char* caso;
        QString det;
        // Content of ide, needed for IPI: when there is no tax group inside it, the CST follows
        // tpNF, so 1 (exit) gives ipi03 and 0 (entry) gives ipi53.
        QString ide;
        // A fatal assertion inside one of these lambdas leaves only the lambda, so the remaining
        // cases still run.
        std::function<void(const TDetCollectionItem&)> confere;
    } casos[] = {
        {"ICMSSN102",
         icms(QStringLiteral("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>")),
         {},
         [](const TDetCollectionItem& d) {
             EXPECT_EQ(d.Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
             // CST and CSOSN exclude each other: reading one leaves the other at its empty value,
             // and the next case checks the opposite direction.
             EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cstVazio);
             EXPECT_EQ(d.Imposto.ICMS.orig, TOrigemMercadoria::oeNacional);
         }},
        {"ICMS00 e ICMS20",
         icms(QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC></ICMS00>"
                             "<ICMS20><orig>1</orig><CST>20</CST><pRedBC>10.0000</pRedBC><vBC>90.00</vBC></ICMS20>")),
         {},
         [](const TDetCollectionItem& d) {
             // With two variants present the later one prevails, so the base is 90 and not the 100
             // of ICMS00.
             EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cst20);
             EXPECT_EQ(d.Imposto.ICMS.vBC, Currency::fromInt(90));
             EXPECT_EQ(d.Imposto.ICMS.pRedBC, Currency::fromInt(10));
             EXPECT_EQ(d.Imposto.ICMS.CSOSN, TCSOSNIcms::csosnVazio);
         }},
        {"ICMSPart 10",
         icms(QStringLiteral("<ICMSPart><CST>10</CST></ICMSPart>")),
         {},
         [](const TDetCollectionItem& d) { EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cstPart10); }},
        {"ICMSPart 90",
         icms(QStringLiteral("<ICMSPart><CST>90</CST></ICMSPart>")),
         {},
         [](const TDetCollectionItem& d) { EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cstPart90); }},
        {"ICMSPart 20",
         icms(QStringLiteral("<ICMSPart><CST>20</CST></ICMSPart>")),
         {},
         [](const TDetCollectionItem& d) { EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cst20); }},
        {"ICMSST 41",
         icms(QStringLiteral("<ICMSST><CST>41</CST></ICMSST>")),
         {},
         [](const TDetCollectionItem& d) { EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cstRep41); }},
        {"ICMSST 60",
         icms(QStringLiteral("<ICMSST><CST>60</CST><vBCSTRet>1.50</vBCSTRet></ICMSST>")),
         {},
         [](const TDetCollectionItem& d) {
             EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cstRep60);
             EXPECT_EQ(d.Imposto.ICMS.vBCSTRet, Currency::fromDouble(1.5));
         }},
        {"pRedAdRem e indDeduzDeson",
         icms(QStringLiteral("<ICMS61><CST>61</CST><pRedAdRem>12.50</pRedAdRem><motRedAdRem>9</motRedAdRem>"
                             "<modBCST></modBCST><motDesICMS>9</motDesICMS></ICMS61>")),
         {},
         [](const TDetCollectionItem& d) {
             // The reason is taken because pRedAdRem is 12.50; the next case has the same code 9
             // with a reduction of zero.
             EXPECT_EQ(d.Imposto.ICMS.motRedAdRem, TmotRedAdRem::motOutros);
             // The tag is absent here, which gives the "none" value and not a yes or no.
             EXPECT_EQ(d.Imposto.ICMS.indDeduzDeson, TIndicadorEx::tieNenhum);
             // An empty tag is accepted and maps to the "none" value instead of raising an error.
             EXPECT_EQ(d.Imposto.ICMS.modBCST, modBCSTNenhum);
             EXPECT_EQ(d.Imposto.ICMS.motDesICMS, TpcnMotivoDesoneracaoICMS::mdiOutros);
         }},
        {"pRedAdRem zero",
         icms(QStringLiteral("<ICMS61><CST>61</CST><pRedAdRem>0</pRedAdRem><motRedAdRem>9</motRedAdRem>"
                             "<indDeduzDeson>1</indDeduzDeson></ICMS61>")),
         {},
         [](const TDetCollectionItem& d) {
             // With pRedAdRem at zero the 9 in the text has no effect, and the field holds
             // motTranspColetivo rather than motOutros.
             EXPECT_EQ(d.Imposto.ICMS.motRedAdRem, TmotRedAdRem::motTranspColetivo);
             EXPECT_EQ(d.Imposto.ICMS.indDeduzDeson, TIndicadorEx::tieSim);
         }},
        {"IPITrib 50",
         QStringLiteral("<imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.0000</pIPI>"
                        "<vIPI>0.50</vIPI></IPITrib></IPI></imposto>"),
         QStringLiteral("<tpNF>1</tpNF>"),
         [](const TDetCollectionItem& d) {
             // The CST stated in IPITrib is used as it is; tpNF plays no part once the group
             // exists.
             EXPECT_EQ(d.Imposto.IPI.CST, TpcnCstIpi::ipi50);
             EXPECT_EQ(d.Imposto.IPI.vIPI, Currency::fromDouble(0.5));
             EXPECT_EQ(d.Imposto.IPI.cEnq, QStringLiteral("999"));
         }},
        {"IPI sem grupo, saida", QStringLiteral("<imposto><IPI><cEnq>999</cEnq></IPI></imposto>"),
         QStringLiteral("<tpNF>1</tpNF>"),
         [](const TDetCollectionItem& d) { EXPECT_EQ(d.Imposto.IPI.CST, TpcnCstIpi::ipi03); }},
        {"IPI sem grupo, entrada", QStringLiteral("<imposto><IPI><cEnq>999</cEnq></IPI></imposto>"),
         QStringLiteral("<tpNF>0</tpNF>"),
         [](const TDetCollectionItem& d) { EXPECT_EQ(d.Imposto.IPI.CST, TpcnCstIpi::ipi53); }},
        {"PISAliq e PISOutr",
         QStringLiteral(
             "<imposto><PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.17</vPIS></PISAliq>"
             "<PISOutr><CST>99</CST><vBC>20.00</vBC><pPIS>2.0000</pPIS><vPIS>0.40</vPIS></PISOutr></PIS>"
             "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto>"),
         {},
         [](const TDetCollectionItem& d) {
             // As with ICMS, the later group overwrites the earlier: 99, 20.00 and 0.40 replace
             // 01, 10.00 and 0.17.
             EXPECT_EQ(d.Imposto.PIS.CST, TCSTPis::pis99);
             EXPECT_EQ(d.Imposto.PIS.vBC, Currency::fromInt(20));
             EXPECT_EQ(d.Imposto.PIS.vPIS, Currency::fromDouble(0.4));
             EXPECT_EQ(d.Imposto.COFINS.CST, TCSTCofins::cof07);
         }},
        {"produto",
         QStringLiteral(
             "<prod><cProd>1</cProd><indEscala>N</indEscala><CFOP>5102</CFOP><qCom>1.23456</qCom>"
             "<vUnCom>1.1234567891</vUnCom><NVE>AA0001</NVE><NVE>AB0002</NVE>"
             "<DI><nDI>123</nDI><dDI>2024-01-02</dDI><tpViaTransp>01</tpViaTransp><tpIntermedio>2</tpIntermedio>"
             "<adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic></adi></DI>"
             "<comb><cProdANP>210203001</cProdANP><qMixGN>0.1234</qMixGN><UFcons>SP</UFcons></comb></prod>"),
         {},
         [](const TDetCollectionItem& d) {
             const TProd& p = d.Prod;
             // indTot is missing from this prod, and that is read as not adding to the total.
             EXPECT_EQ(p.IndTot, TpcnIndicadorTotal::itNaoSomaTotalNFe);
             EXPECT_EQ(p.indEscala, TpcnIndEscala::ieNaoRelevante);
             EXPECT_EQ(p.CFOP, QStringLiteral("5102"));
             // Currency keeps four decimals, so 1.23456 is rounded to 1.2346, raw value 12346.
             EXPECT_EQ(p.qCom, Currency::fromRaw(12346));
             // The unit price is a double, which is why all ten decimals survive here.
             EXPECT_DOUBLE_EQ(p.vUnCom, 1.1234567891);
             ASSERT_EQ(p.NVE.Count(), 2);
             EXPECT_EQ(p.NVE[1].NVE, QStringLiteral("AB0002"));
             ASSERT_EQ(p.DI.Count(), 1);
             EXPECT_EQ(p.DI[0].tpViaTransp, TpcnTipoViaTransp::tvMaritima);
             EXPECT_EQ(p.DI[0].tpIntermedio, TpcnTipoIntermedio::tiContaOrdem);
             // A date without a time is read as midnight.
             EXPECT_EQ(p.DI[0].dDi, QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
             ASSERT_EQ(p.DI[0].adi.Count(), 1);
             // The tag is nSeqAdic while the field is nSeqAdi.
             EXPECT_EQ(p.DI[0].adi[0].nSeqAdi, 2);
             EXPECT_EQ(p.comb.cProdANP, 210203001);
             // Read from the tag qMixGN; 0.1234 is 1234 in units of one ten-thousandth.
             EXPECT_EQ(p.comb.pMixGN, Currency::fromRaw(1234));
             // The UFcons tag directly under comb lands in the ICMSCons part, and the field of the
             // same name in comb stays empty.
             EXPECT_EQ(p.comb.ICMSCons.UFcons, QStringLiteral("SP"));
             EXPECT_TRUE(p.comb.UFcons.isEmpty());
         }},
        {"observacoes e devolucao",
         QStringLiteral("<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>1.25</vIPIDevol></IPI></impostoDevol>"
                        "<obsItem><obsCont><xTexto>livre</xTexto></obsCont>"
                        "<obsFisco xCampo=\" campo \"><xTexto>fisco</xTexto></obsFisco></obsItem>"),
         {},
         [](const TDetCollectionItem& d) {
             EXPECT_EQ(d.pDevol, Currency::fromInt(50));
             EXPECT_EQ(d.vIPIDevol, Currency::fromDouble(1.25));
             // A missing xCampo attribute is no error and gives an empty text.
             EXPECT_TRUE(d.obsCont.xCampo.isEmpty());
             EXPECT_EQ(d.obsCont.xTexto, QStringLiteral("livre"));
             // Spaces around an attribute value are kept, not trimmed.
             EXPECT_EQ(d.obsFisco.xCampo, QStringLiteral(" campo "));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto n = item(c.det, c.ide);
        // Fatal, because the check below indexes the first item.
        ASSERT_EQ(n->Det.Count(), 1);
        c.confere(n->Det[0]);
    }
}

TEST(TNFeXmlReader, RecusasDoItem)
{
    // A code outside the list ends the whole read, with a message that names the enum type and the
    // value.
    EXPECT_EQ(erroAoLer(nfe(QStringLiteral("<det><prod><tpCredPresIBSZFM>9</tpCredPresIBSZFM></prod></det>"))),
              QStringLiteral("Valor string inválido para TTpCredPresIBSZFM: 9"));
    // 30 February has the right shape but is no date. Only the presence of a message is checked,
    // not its wording.
    EXPECT_FALSE(
        erroAoLer(nfe(QStringLiteral("<det><prod><rastro><dFab>2024-02-30</dFab></rastro></prod></det>"))).isEmpty());
}
