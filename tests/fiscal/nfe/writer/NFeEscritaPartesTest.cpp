/*
 * Writes one NF-e fixture several times, each with a small edit to the model, and compares pieces
 * of the XML with exact text. The first lambda given to escrever changes the TNFe and the optional
 * second one sets writer options. elemento narrows a check to one element, because a tag such as
 * nro occurs under both the issuer and the recipient.
 */
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include <gtest/gtest.h>

using namespace nfeescrita;
using nfefixtures::NFeICMSSTTransporteDuplicatasIPI;

TEST(NFeEscritaPartes, DestinatarioEstrangeiroEIsento)
{
    const auto fora = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        n.Dest.CNPJCPF.clear();
        n.Dest.IE.clear();
        n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
        n.Dest.EnderDest.cPais = 1600;
        n.Dest.EnderDest.xPais = QStringLiteral("CHINA");
        // 5860 must not reach the XML: enderEmit is expected to carry 1058 instead.
        n.Emit.EnderEmit.cPais = 5860;
    });
    const QString dest = elemento(fora.xml, QStringLiteral("dest"));
    // With the document cleared, idEstrangeiro is still expected, empty, directly before xNome.
    EXPECT_TRUE(dest.startsWith(QStringLiteral("<dest><idEstrangeiro></idEstrangeiro><xNome>"))) << dest.toStdString();
    EXPECT_FALSE(dest.contains(QStringLiteral("<CNPJ>")));
    EXPECT_TRUE(dest.contains(QStringLiteral("<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>")));
    EXPECT_TRUE(elemento(fora.xml, QStringLiteral("enderEmit")).contains(QStringLiteral("<cPais>1058</cPais>")));

    const auto isento =
        escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) { n.Dest.indIEDest = TindIEDest::inIsento; });
    EXPECT_FALSE(elemento(isento.xml, QStringLiteral("dest")).contains(QStringLiteral("<IE>")));
}

TEST(NFeEscritaPartes, NumeroAjustadoLocaisEAutorizados)
{
    const auto e = escrever(
        NFeICMSSTTransporteDuplicatasIPI,
        [](TNFe& n) {
            // With AjustarTagNro on, 7 is padded to three digits as 007, while S/N goes through
            // unchanged.
            n.Emit.EnderEmit.nro = QStringLiteral("7");
            n.Dest.EnderDest.nro = QStringLiteral("S/N");
            // A name alone does not open the retirada group; entrega, with address and document,
            // is written.
            n.Retirada.xNome = QStringLiteral("Depósito");
            n.Entrega.xLgr = QStringLiteral("Rua das Flores");
            n.Entrega.nro = QStringLiteral("10");
            n.Entrega.xBairro = QStringLiteral("Centro");
            n.Entrega.cMun = nfefixtures::kCodigoCampinas;
            n.Entrega.xMun = QStringLiteral("Campinas");
            n.Entrega.UF = QStringLiteral("SP");
            n.Entrega.cPais = 1058;
            n.Entrega.CNPJCPF = QStringLiteral("29384567000190");
            // One more than the limit of 10. All eleven are still written, and the excess only
            // raises an alert.
            for (int i = 0; i < 11; ++i) n.autXML.New().CNPJCPF = QStringLiteral("52998224725");
        },
        [](TNFeXmlWriterOptions& o) { o.AjustarTagNro = true; });
    EXPECT_TRUE(elemento(e.xml, QStringLiteral("enderEmit")).contains(QStringLiteral("<nro>007</nro>")));
    EXPECT_TRUE(elemento(e.xml, QStringLiteral("enderDest")).contains(QStringLiteral("<nro>S/N</nro>")));
    EXPECT_FALSE(e.xml.contains(QStringLiteral("<retirada>")));
    EXPECT_TRUE(e.xml.contains(QStringLiteral("<entrega><CNPJ>29384567000190</CNPJ><xLgr>Rua das Flores</xLgr>")));
    EXPECT_EQ(e.xml.count(QStringLiteral("<autXML><CPF>52998224725</CPF></autXML>")), 11);
    // The whole list is compared, so an additional alert fails the test too.
    EXPECT_EQ(e.alertas,
              QStringList{alerta("G50", "autXML", QString(),
                                 QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 10"))});
}
