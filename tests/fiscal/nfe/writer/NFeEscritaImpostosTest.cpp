/*
 * Pins down the ICMS, PIS and COFINS groups and the treatment of bad values by comparing the
 * written XML with literal text, so element order, decimals and omitted fields all count. Each
 * case goes through escrever, which takes the fixture NFeICMSSTTransporteDuplicatasIPI and a
 * change to it and gives back the XML and the alerts. The tax tables blank the tax objects before
 * applying a case, so a zero in their expected text is a field that the case left unset. The
 * bad-value table changes the fixture directly and also compares the list of alerts.
 */
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include <gtest/gtest.h>

using namespace nfeescrita;

namespace {

// Amounts are given as text so that fractions such as 1.65 never pass through binary floating
// point. The text has to parse, as the result is not checked.
Currency c(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// One row of the ICMS table. preencher receives a blank TICMS, and the document too for rows that
// also change the version.
struct CasoICMS
{
    const char* nome;
    // Goes with the field a row fills: CST for the normal regime, CSOSN for Simples and MEI. CST
    // 61 is the exception, written as a CST under Simples too.
    TpcnCRT crt;
    std::function<void(TICMS&, TNFe&)> preencher;
    const char* esperado; // the ICMS element
    // Left empty, the options stay at their defaults.
    std::function<void(TNFeXmlWriterOptions&)> opcoes = {};
};

} // namespace

// One ICMS situation per case: the inner group, its elements, the formats of the version.
TEST(NFeEscritaImpostos, GruposDeICMS)
{
    using S = TCSTIcms;
    using N = TCSOSNIcms;
    // The inner group is not always named after the situation: CST 41 goes into ICMS40 and CSOSN
    // 400 into ICMSSN102. CST 60 with nothing withheld writes just origin and CST, unless
    // ForcarGerarTagRejeicao938 is fgtSempre, which brings out the withheld fields as zeros.
    const CasoICMS casos[] = {
        {"00 em 4.00", TpcnCRT::crtRegimeNormal,
         [](TICMS& i, TNFe&) {
             i.CST = S::cst00;
             // Written as 3. The next case leaves the field unset and gets 0.
             i.modBC = TpcnDeterminacaoBaseIcms::dbiValorOperacao;
             i.vBC = c("100");
             i.pICMS = c("18");
             i.vICMS = c("18");
         },
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>18.00</vICMS></ICMS00></ICMS>"},
        {"00 em 2.00", TpcnCRT::crtRegimeNormal,
         [](TICMS& i, TNFe& n) {
             // Layout 2.00 writes rates with two decimals, 18.00 instead of 18.0000; amounts have
             // two in both.
             n.infNFe.Versao = 2.00;
             i.CST = S::cst00;
             i.vBC = c("100");
             i.pICMS = c("18");
             i.vICMS = c("18");
         },
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS>"
         "<vICMS>18.00</vICMS></ICMS00></ICMS>"},
        {"41 sem desoneracao", TpcnCRT::crtRegimeNormal, [](TICMS& i, TNFe&) { i.CST = S::cst41; },
         "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"},
        {"41 desonerado", TpcnCRT::crtRegimeNormal,
         [](TICMS& i, TNFe&) {
             // Amount and reason travel together; the case above, with neither, ends after the
             // CST.
             i.CST = S::cst41;
             i.vICMSDeson = c("10");
             i.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiOutros;
         },
         "<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMSDeson>10.00</vICMSDeson><motDesICMS>9</motDesICMS>"
         "</ICMS40></ICMS>"},
        {"60 nada retido", TpcnCRT::crtRegimeNormal, [](TICMS& i, TNFe&) { i.CST = S::cst60; },
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
        {"60 com 938 forcada", TpcnCRT::crtRegimeNormal, [](TICMS& i, TNFe&) { i.CST = S::cst60; },
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
         "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS>",
         [](TNFeXmlWriterOptions& o) { o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre; }},
        {"10 sem partilha", TpcnCRT::crtRegimeNormal,
         [](TICMS& i, TNFe&) {
             // pRedBC is filled but ICMS10 has no element for it, so it does not show. The base
             // mode is written as 4, and the margin itself is left out because it is zero.
             i.CST = S::cst10;
             i.pRedBC = c("10");
             i.modBCST = TpcnDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
         },
         "<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
         "<vICMS>0.00</vICMS><modBCST>4</modBCST><vBCST>0.00</vBCST><pICMSST>0.0000</pICMSST>"
         "<vICMSST>0.00</vICMSST></ICMS10></ICMS>"},
        {"90 so ST", TpcnCRT::crtRegimeNormal,
         [](TICMS& i, TNFe&) {
             // CST 90 writes its blocks by content: the ICMS block is all zeros and is skipped,
             // while the ST base brings out the ST block, with zeros for the rate and the amount.
             i.CST = S::cst90;
             i.vBCST = c("100");
             i.pMVAST = c("40");
         },
         "<ICMS><ICMS90><orig>0</orig><CST>90</CST><modBCST>0</modBCST><pMVAST>40.00</pMVAST>"
         "<vBCST>100.00</vBCST><pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST></ICMS90></ICMS>"},
        {"53 diferimento total", TpcnCRT::crtRegimeNormal,
         [](TICMS& i, TNFe&) {
             // With 100% deferred, the rate and the amounts, all zero, are left out, and the
             // quantity and the percentage remain.
             i.CST = S::cst53;
             i.qBCMono = c("10");
             i.pDif = c("100");
         },
         "<ICMS><ICMS53><orig>0</orig><CST>53</CST><qBCMono>10.0000</qBCMono><pDif>100.00</pDif></ICMS53></ICMS>"},
        {"61 no Simples", TpcnCRT::crtSimplesNacional, [](TICMS& i, TNFe&) { i.CST = S::cst61; },
         "<ICMS><ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>0.0000</qBCMonoRet><adRemICMSRet>0.0000</adRemICMSRet>"
         "<vICMSMonoRet>0.00</vICMSMonoRet></ICMS61></ICMS>"},
        {"CSOSN 102 sem origem", TpcnCRT::crtSimplesNacional,
         [](TICMS& i, TNFe&) {
             // The blank origin drops orig, which a default TICMS would write as 0.
             i.CSOSN = N::csosn102;
             i.orig = TOrigemMercadoria::oeVazio;
         },
         "<ICMS><ICMSSN102><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
        {"CSOSN 400 em 102", TpcnCRT::crtMEI, [](TICMS& i, TNFe&) { i.CSOSN = N::csosn400; },
         "<ICMS><ICMSSN102><orig>0</orig><CSOSN>400</CSOSN></ICMSSN102></ICMS>"},
        {"CSOSN 101 credito zero", TpcnCRT::crtSimplesNacional, [](TICMS& i, TNFe&) { i.CSOSN = N::csosn101; },
         "<ICMS><ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>0.0000</pCredSN>"
         "<vCredICMSSN>0.00</vCredICMSSN></ICMSSN101></ICMS>"},
        {"CSOSN 900 so credito", TpcnCRT::crtSimplesNacional,
         [](TICMS& i, TNFe&) {
             // One nonzero credit field brings out the pair, vCredICMSSN as zero, while the ICMS
             // and ST blocks stay away.
             i.CSOSN = N::csosn900;
             i.pCredSN = c("2");
         },
         "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><pCredSN>2.0000</pCredSN>"
         "<vCredICMSSN>0.00</vCredICMSSN></ICMSSN900></ICMS>"},
        {"CSOSN 500 em 4.00", TpcnCRT::crtSimplesNacional,
         [](TICMS& i, TNFe&) {
             // The two withheld values bring in pST as a zero, but not vICMSSubstituto, which the
             // forced CST 60 case does write.
             i.CSOSN = N::csosn500;
             i.vBCSTRet = c("100");
             i.vICMSSTRet = c("18");
         },
         "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>100.00</vBCSTRet><pST>0.0000</pST>"
         "<vICMSSTRet>18.00</vICMSSTRet></ICMSSN500></ICMS>"},
    };
    for (const CasoICMS& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto e = escrever(
            nfefixtures::NFeICMSSTTransporteDuplicatasIPI,
            [&](TNFe& n) {
                n.Emit.CRT = caso.crt;
                // Blanked before preencher runs, so that values of the fixture's ICMS cannot slip
                // into a case that does not set them.
                n.Det[0].Imposto.ICMS = TICMS();
                caso.preencher(n.Det[0].Imposto.ICMS, n);
            },
            caso.opcoes);
        EXPECT_EQ(elemento(e.xml, QStringLiteral("ICMS")), QString::fromUtf8(caso.esperado));
    }
}

// PIS and COFINS: the sub-group by situation, the NFC-e's silent zeros, the conflicting forms.
TEST(NFeEscritaImpostos, PISECOFINS)
{
    // Local to the test, so it hides any Caso from the namespace used above.
    struct Caso
    {
        const char* nome;
        // 55 is the NF-e and 65 the NFC-e; the model decides whether a zeroed group is written.
        int modelo;
        std::function<void(TImposto&)> preencher;
        // An empty text here or in cofins means that the element must be absent.
        const char* pis;
        const char* cofins;
    };
    const Caso casos[] = {
        {"NF-e 01 zerado", 55,
         [](TImposto& i) {
             i.PIS.CST = TCSTPis::pis01;
             i.COFINS.CST = TCSTCofins::cof01;
         },
         "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>",
         "<COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
         "</COFINSAliq></COFINS>"},
        {"NFC-e 01 zerado", 65,
         [](TImposto& i) {
             // Same data as the case above under the other model: the NF-e writes the group with
             // zeros, the NFC-e writes nothing.
             i.PIS.CST = TCSTPis::pis01;
             i.COFINS.CST = TCSTCofins::cof01;
         },
         "", ""},
        {"NFC-e 07", 65,
         [](TImposto& i) {
             // An untaxed situation holds nothing but its CST, with no zeros to suppress, so the
             // NFC-e writes it.
             i.PIS.CST = TCSTPis::pis07;
             i.COFINS.CST = TCSTCofins::cof07;
         },
         "<PIS><PISNT><CST>07</CST></PISNT></PIS>", "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"},
        {"03 por quantidade", 55,
         [](TImposto& i) {
             // The amount is written as given, not computed: 10 times 0.5 would be 5, yet vCOFINS
             // stays 0.00 because it was not set.
             i.PIS.CST = TCSTPis::pis07;
             i.COFINS.CST = TCSTCofins::cof03;
             i.COFINS.qBCProd = c("10");
             i.COFINS.vAliqProd = c("0.5");
         },
         "<PIS><PISNT><CST>07</CST></PISNT></PIS>",
         "<COFINS><COFINSQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
         "<vCOFINS>0.00</vCOFINS></COFINSQtde></COFINS>"},
        {"99 com as duas formas", 55,
         [](TImposto& i) {
             // With both forms filled, quantity wins and vBC and pPIS are dropped. COFINS 99 has
             // neither and falls back to the percentage form with zeros.
             i.PIS.CST = TCSTPis::pis99;
             i.PIS.vBC = c("100");
             i.PIS.pPIS = c("1.65");
             i.PIS.qBCProd = c("10");
             i.PIS.vAliqProd = c("0.1");
             i.COFINS.CST = TCSTCofins::cof99;
         },
         "<PIS><PISOutr><CST>99</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.00</vPIS>"
         "</PISOutr></PIS>",
         "<COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
         "</COFINSOutr></COFINS>"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto e = escrever(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, [&](TNFe& n) {
            n.Ide.modelo = caso.modelo;
            // The fixture's PIS and COFINS are cleared first, since a row may set as little as the
            // CST.
            n.Det[0].Imposto.PIS = TPIS();
            n.Det[0].Imposto.COFINS = TCOFINS();
            caso.preencher(n.Det[0].Imposto);
        });
        EXPECT_EQ(elemento(e.xml, QStringLiteral("PIS")), QString::fromUtf8(caso.pis));
        EXPECT_EQ(elemento(e.xml, QStringLiteral("COFINS")), QString::fromUtf8(caso.cofins));
    }

    const auto ambos = escrever(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        TImposto& i = n.Det[0].Imposto;
        i.PIS.CST = TCSTPis::pis99;
        // Base and quantity alone, without their rates, are enough to count as both forms and
        // raise the alert.
        i.PIS.vBC = c("100");
        i.PIS.qBCProd = c("10");
        i.PISST.vPIS = c("1"); // only the amount: no PISST
        // A base and a rate bring out COFINSST, and 7.6% of 100 gives the 7.60. indSomaCOFINSST
        // closes the group as 1.
        i.COFINSST.vBC = c("100");
        i.COFINSST.pCOFINS = c("7.6");
        i.COFINSST.vCOFINS = c("7.6");
        i.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTCompoe;
    });
    // Looks for this one alert among those raised; the list as a whole is not fixed here.
    EXPECT_TRUE(ambos.alertas.contains(
        alerta("Q05", "PISOutr", QStringLiteral("Grupo PIS outras operações"),
               QStringLiteral(
                   "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"))))
        << ambos.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(elemento(ambos.xml, QStringLiteral("PISST")), "");
    EXPECT_EQ(elemento(ambos.xml, QStringLiteral("COFINSST")),
              "<COFINSST><vBC>100.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>7.60</vCOFINS>"
              "<indSomaCOFINSST>1</indSomaCOFINSST></COFINSST>");
}

// Values the layout refuses still make a document: the element is written as given and the
// alert says what is wrong, in the configured pattern.
TEST(NFeEscritaImpostos, EntradasRuins)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TNFe&)> estragar;
        // Shares its name with the helper that builds the texts below. The member is visible
        // inside the struct only, so the calls in the table still reach the helper.
        QString alerta;
        const char* trecho; // what the XML still holds
    };
    // One row captures this by reference and its alert quotes it, so it has to outlive the loop
    // over the table.
    const QString longo = QString(61, QLatin1Char('A'));
    // Most rows put in a value that is written unchanged. The referenced key has the right 44
    // digits but ends in 0, where the modulo 11 check digit would be 6 (weighted sum 544,
    // remainder 5).
    const Caso casos[] = {
        {"UF desconhecida", [](TNFe& n) { n.Ide.cUF = 99; },
         alerta("B02", "cUF", QStringLiteral("Código IBGE da UF"), QStringLiteral("Conteúdo inválido")),
         "<cUF>99</cUF>"},
        {"municipio do fato gerador", [](TNFe& n) { n.Ide.cMunFG = 1234567; },
         alerta("B12", "cMunFG", QStringLiteral("Código do Município FG"), QStringLiteral("Conteúdo inválido")),
         "<cMunFG>1234567</cMunFG>"},
        {"nome longo", [&longo](TNFe& n) { n.Emit.xNome = longo; },
         alerta("C03", "xNome", QStringLiteral("Razão social ou Nome"),
                QStringLiteral("Tamanho maior que o máximo permitido [") + longo + QLatin1Char(']')),
         "<xNome>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</xNome>"},
        {"natureza vazia", [](TNFe& n) { n.Ide.natOp.clear(); },
         alerta("B04", "natOp", QStringLiteral("Descrição da Natureza da Operação"),
                QStringLiteral("Nenhum valor informado")),
         "</cNF><mod>55</mod>"}, // the schema takes no empty natOp: the alert names it, no element
        {"UF do emitente", [](TNFe& n) { n.Emit.EnderEmit.UF = QStringLiteral("XX"); },
         alerta("C12", "UF", QStringLiteral("Sigla da UF"), QStringLiteral("Conteúdo inválido")), "<UF>XX</UF>"},
        {"chave referenciada",
         [](TNFe& n) { n.Ide.NFref.New().refNFe = QStringLiteral("35260411222333000181550010000009501123456780"); },
         alerta("B13", "refNFe", QStringLiteral("Chave de acesso das NF-e referenciadas"),
                QStringLiteral("Conteúdo inválido")),
         "<refNFe>35260411222333000181550010000009501123456780</refNFe>"},
        {"placa curta", [](TNFe& n) { n.Transp.veicTransp.placa = QStringLiteral("AB1"); },
         alerta("X19", "placa", QStringLiteral("Placa do Veículo"),
                QStringLiteral("Tamanho menor que o mínimo permitido [AB1]")),
         "<placa>AB1</placa>"},
        {"duplicatas demais",
         [](TNFe& n) {
             // The fixture already has installments, so 120 more pass the maximum of 120. The
             // fragment looks for number 003, which is the fixture's since the new ones start with
             // X: the limit does not stop the writing.
             for (int i = 0; i < 120; ++i) {
                 auto& d = n.Cobr.Dup.New();
                 d.nDup = QStringLiteral("X%1").arg(i);
                 // Date and value are filled in so that the count is the one thing left to report.
                 d.dVenc = QDateTime(QDate(2026, 8, 1), QTime(0, 0));
                 d.vDup = Currency::fromInt(1);
             }
         },
         alerta("Y07", "dup", QStringLiteral("Numero do item"),
                QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 120")),
         "<dup><nDup>003</nDup>"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto e = escrever(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, caso.estragar);
        // The full list is compared, so a change has to raise its alert and no other. A row that
        // upset a second field would fail here.
        EXPECT_EQ(e.alertas, QStringList{caso.alerta});
        EXPECT_TRUE(e.xml.contains(QString::fromUtf8(caso.trecho))) << e.xml.toStdString();
    }
}
