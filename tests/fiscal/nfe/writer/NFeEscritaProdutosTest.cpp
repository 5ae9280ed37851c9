/*
 * Checks the product-specific groups of an item: vehicle, fuel, medicine, weapon, and the
 * agropecuario group of the document. Each case fills part of a group on the first item, writes
 * the document and looks for an exact run of tags, so element order, decimals and enum codes are
 * checked together. The cases come in pairs where one key field decides whether a group appears.
 * Occurrence limits show up as alerts and do not cut the output.
 */
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include <gtest/gtest.h>

using namespace nfeescrita;
using nfefixtures::NFeICMSSTTransporteDuplicatasIPI;

namespace {

// The parse result is dereferenced directly, so the literal must be a valid number with a point as
// decimal separator, as in "60.5".
Currency c(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Builds the exact alert text with the limit at its end, so limite(30) ends in "Máximo 30". A
// change of wording in the writer has to be repeated here.
QString limite(int n)
{
    return QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo %1").arg(n);
}

} // namespace

TEST(NFeEscritaProdutos, VeiculoSoComChassi)
{
    // The colour is set but the chassis is left out, which keeps the whole veicProd group away;
    // the second write adds the chassis.
    const auto sem = escrever(NFeICMSSTTransporteDuplicatasIPI,
                              [](TNFe& n) { n.Det[0].Prod.veicProd.xCor = QStringLiteral("AZUL"); });
    EXPECT_FALSE(sem.xml.contains(QStringLiteral("veicProd")));
    const auto com = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        TveicProd& v = n.Det[0].Prod.veicProd;
        v.chassi = QStringLiteral("9BWZZZ377VT004251");
        v.tpOP = TpcnTipoOperacao::toVendaDireta;
        v.Cilin = QStringLiteral("1600");
        v.condVeic = TpcnCondicaoVeiculo::cvAcabado;
    });
    // tpOp comes before chassi although the model was filled in the other order: the sequence
    // belongs to the writer. toVendaDireta is written as 3.
    EXPECT_TRUE(com.xml.contains(QStringLiteral("<veicProd><tpOp>3</tpOp><chassi>9BWZZZ377VT004251</chassi>")));
    EXPECT_TRUE(com.xml.contains(QStringLiteral("<cilin>1600</cilin>")));
    EXPECT_TRUE(com.xml.contains(QStringLiteral("<condVeic>1</condVeic>")));
}

TEST(NFeEscritaProdutos, CombustivelGLPEEncerrante)
{
    const auto glp = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        TComb& cb = n.Det[0].Prod.comb;
        cb.cProdANP = 210203001;
        cb.descANP = QStringLiteral("GLP");
        cb.pGLP = c("100");
        // pGNi is never set, yet it is expected as 0.0000 because the three percentages are
        // written together. Decimals differ by field: pGLP has two, pGNn and pGNi have four.
        cb.pGNn = c("60.5");
        cb.UFcons = QStringLiteral("SP");
        cb.encerrante.nBico = 2;
        cb.encerrante.nTanque = 1;
        cb.encerrante.vEncIni = c("1000.5");
        cb.encerrante.vEncFin = c("1040");
    });
    EXPECT_TRUE(glp.xml.contains(
        QStringLiteral("<descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>60.5000</pGNn><pGNi>0.0000</pGNi>")))
        << elemento(glp.xml, QStringLiteral("comb")).toStdString();
    // The pump readings carry three decimals, so 1000.5 becomes 1000.500.
    EXPECT_TRUE(
        glp.xml.contains(QStringLiteral("<UFCons>SP</UFCons><encerrante><nBico>2</nBico><nTanque>1</nTanque>"
                                        "<vEncIni>1000.500</vEncIni><vEncFin>1040.000</vEncFin></encerrante>")));
    const auto semBico = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        TComb& cb = n.Det[0].Prod.comb;
        cb.cProdANP = 320102001;
        cb.descANP = QStringLiteral("GASOLINA C COMUM");
        cb.UFcons = QStringLiteral("SP");
        // A reading without nBico: the nozzle number decides whether encerrante is written, so
        // this value of 10 is dropped.
        cb.encerrante.vEncIni = c("10");
        // 31 origins are one above the limit of 30; all are written and a single LA18 alert
        // reports it.
        for (int i = 0; i < 31; ++i) cb.origComb.New().cUFOrig = 35;
    });
    EXPECT_FALSE(semBico.xml.contains(QStringLiteral("encerrante")));
    EXPECT_EQ(semBico.xml.count(QStringLiteral("<origComb>")), 31);
    EXPECT_EQ(semBico.alertas, QStringList{alerta("LA18", "origComb", QString(), limite(30))});

    // Below layout 2.00 the ICMS of the fuel has groups of its own.
    const auto antigo = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        n.infNFe.Versao = 1.10;
        TComb& cb = n.Det[0].Prod.comb;
        cb.cProdANP = 320102001;
        cb.ICMS.vICMS = c("5");
    });
    const QString comb = elemento(antigo.xml, QStringLiteral("comb"));
    // vBCICMS was never set and still appears as 0.00 beside the 5.00 of vICMS, so one filled
    // value brings its pair along.
    EXPECT_TRUE(comb.contains(QStringLiteral("<ICMSComb><vBCICMS>0.00</vBCICMS><vICMS>5.00</vICMS>")));
    EXPECT_FALSE(comb.contains(QStringLiteral("<UFCons>")));
}

TEST(NFeEscritaProdutos, MedicamentosArmasEAgropecuario)
{
    const auto med = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        // Two entries where the alert below gives a maximum of one. Both stay in the XML. The same
        // item also holds a weapon, and both groups are written.
        for (int i = 0; i < 2; ++i) {
            auto& m = n.Det[0].Prod.med.New();
            m.cProdANVISA = QStringLiteral("1234567890123");
            m.vPMC = c("10");
        }
        auto& a = n.Det[0].Prod.arma.New();
        a.tpArma = TpcnTipoArma::taUsoRestrito;
        a.nSerie = QStringLiteral("A1");
        a.nCano = QStringLiteral("C1");
        a.descr = QStringLiteral("Pistola");
        n.agropecuario.defensivo.New().nReceituario = QStringLiteral("R1");
        n.agropecuario.defensivo[0].CPFRespTec = QStringLiteral("52998224725");
        // Set together with a defensivo to show which one wins: the expected agropecuario holds
        // the defensivo alone.
        n.agropecuario.guiaTransito.tpGuia = TtpGuia::tpgGTA;
    });
    EXPECT_EQ(med.xml.count(QStringLiteral("<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>10.00</vPMC></med>")),
              2);
    EXPECT_EQ(med.alertas, QStringList{alerta("K01", "med", QStringLiteral("Numero do item"), limite(1))});
    EXPECT_TRUE(med.xml.contains(QStringLiteral("<arma><tpArma>1</tpArma><nSerie>A1</nSerie><nCano>C1</nCano>"
                                                "<descr>Pistola</descr></arma>")));
    // endsWith also fixes the position: agropecuario is the last child of infNFe, and this
    // unprocessed document ends at NFe.
    EXPECT_TRUE(med.xml.endsWith(QStringLiteral("<agropecuario><defensivo><nReceituario>R1</nReceituario>"
                                                "<CPFRespTec>52998224725</CPFRespTec></defensivo></agropecuario>"
                                                "</infNFe></NFe>")));
    // Without a defensivo the guide is written, with tpgGTA as 1.
    const auto guia = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        n.agropecuario.guiaTransito.tpGuia = TtpGuia::tpgGTA;
        n.agropecuario.guiaTransito.UFGuia = QStringLiteral("SP");
        n.agropecuario.guiaTransito.nGuia = QStringLiteral("123");
    });
    EXPECT_TRUE(guia.xml.contains(QStringLiteral("<agropecuario><guiaTransito><tpGuia>1</tpGuia><UFGuia>SP</UFGuia>"
                                                 "<nGuia>123</nGuia></guiaTransito></agropecuario>")));
}
