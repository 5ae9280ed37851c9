/*
 * Checks the frame of the document: access key, texts for the test environment, recipient,
 * protocol wrapper, signature, QR code, payments and dates. Some tests read the model back through
 * the returned nfe, because the writer stores derived values there as well as in the XML. Others
 * write the same fixture under another model or layout version and compare which groups appear.
 * Edits are made before writing, so each expectation describes the writer's reaction to one
 * changed model.
 */
#include "fiscal/engine/ChaveAcesso.h"
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include <gtest/gtest.h>

using namespace nfeescrita;
using nfefixtures::NFCeSimplesDinheiroPix;
using nfefixtures::NFeICMSSTTransporteDuplicatasIPI;

TEST(NFeEscritaQuadro, ChaveDevolvidaAoModelo)
{
    // A zero code makes the writer choose one. The checks below follow it from the model into the
    // key, the file name and the XML.
    const auto e = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) { n.Ide.cNF = 0; });
    const TNFe& n = *e.nfe;
    // 47 is the prefix "NFe" plus the 44 digits of the key. ASSERT stops the test here, since the
    // checks below take the key from position 3 on.
    ASSERT_EQ(n.infNFe.ID.size(), 47);
    EXPECT_TRUE(n.infNFe.ID.startsWith(QLatin1String("NFe")));
    const QString chave = n.infNFe.ID.mid(3);
    EXPECT_TRUE(FiscDFeUtil::ValidarChave(chave));
    EXPECT_NE(n.Ide.cNF, 0);
    // The code and the check digit written back must be those inside the key; if they differed,
    // ide and Id would contradict each other.
    EXPECT_EQ(n.Ide.cNF, FiscDFeUtil::ExtrairCodigoChaveAcesso(chave));
    EXPECT_EQ(n.Ide.cDV, FiscDFeUtil::ExtrairDigitoChaveAcesso(chave));
    EXPECT_EQ(e.writer->ChaveNFe(), chave);
    EXPECT_EQ(e.writer->ObterNomeArquivo(), chave + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(e.xml.contains(QStringLiteral("<infNFe Id=\"") + n.infNFe.ID + QStringLiteral("\" versao=\"4.00\">")));
    // cNF is padded with zeros to eight digits, so 1234 would be looked for as 00001234.
    EXPECT_TRUE(e.xml.contains(QStringLiteral("<cNF>%1</cNF>").arg(n.Ide.cNF, 8, 10, QLatin1Char('0'))));
}

TEST(NFeEscritaQuadro, TextosDeHomologacaoESemGTIN)
{
    const auto e = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) {
        n.Dest.CNPJCPF = QStringLiteral("52998224725");
        n.Dest.xNome = QStringLiteral("Maria");
        n.Det[0].Prod.cEAN.clear();
        // Two blanks count as no code, the same as the cleared cEAN above; both become SEM GTIN.
        n.Det[0].Prod.cEANTrib = QStringLiteral("  ");
    });
    const TNFe& n = *e.nfe;
    EXPECT_EQ(n.Dest.xNome, "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    // Only the first item of the NFC-e has its description replaced; the second keeps its own
    // text.
    EXPECT_EQ(n.Det[0].Prod.xProd, "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    EXPECT_EQ(n.Det[1].Prod.xProd, "Pão de queijo");
    EXPECT_EQ(n.Det[0].Prod.cEAN, "SEM GTIN");
    EXPECT_EQ(n.Det[0].Prod.cEANTrib, "SEM GTIN");
    EXPECT_TRUE(e.xml.contains(QStringLiteral("<cEAN>SEM GTIN</cEAN>")));

    // On 1 December 2018 itself the empty code stays empty; an NF-e keeps its item text.
    const auto antes = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        // The late hour matters: a rule comparing against midnight of this day would already put
        // SEM GTIN here and fail the test.
        n.Ide.dEmi = QDateTime(QDate(2018, 12, 1), QTime(23, 0));
        n.Det[0].Prod.cEAN.clear();
    });
    EXPECT_TRUE(antes.nfe->Det[0].Prod.cEAN.isEmpty());
    EXPECT_TRUE(antes.xml.contains(QStringLiteral("<cEAN></cEAN>")));
    EXPECT_EQ(antes.nfe->Det[0].Prod.xProd, "Tinta acrílica fosca branca 18 L");
}

TEST(NFeEscritaQuadro, DestinatarioDaNFCe)
{
    // No document and not abroad: no dest in an NFC-e, a dest with fourteen zeros in an NF-e.
    const auto nfce = escrever(NFCeSimplesDinheiroPix);
    EXPECT_FALSE(nfce.xml.contains(QStringLiteral("<dest>")));
    // The data is the NFC-e fixture's with only the model number changed, so the difference
    // between the two results comes from modelo alone.
    const auto nfe = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) { n.Ide.modelo = 55; });
    EXPECT_TRUE(nfe.xml.contains(QStringLiteral("<dest><CNPJ>00000000000000</CNPJ>")));

    // A consumer with a CPF and no street: CPF, no address.
    const auto cpf = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) {
        // The fixture is in the test environment, where a recipient's name is replaced by the
        // fixed notice. Production keeps that notice out of the exact comparison below.
        n.Ide.tpAmb = TFiscTipoAmbiente::taProducao;
        n.Dest.CNPJCPF = QStringLiteral("52998224725");
        n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    });
    EXPECT_EQ(elemento(cpf.xml, QStringLiteral("dest")), "<dest><CPF>52998224725</CPF><indIEDest>9</indIEDest></dest>");
}

TEST(NFeEscritaQuadro, ProcessadaAssinaturaEQRCode)
{
    const auto proc = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) {
        n.procNFe.nProt = QStringLiteral("135260000000001");
        // ChaveDosCampos is called on the model as it stands at this point, so fields that enter
        // the key must be changed before this line.
        n.procNFe.chNFe = n.ChaveDosCampos(); // a protocol is of the document's own key
        n.procNFe.digVal = QStringLiteral("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=");
        n.procNFe.cStat = 100;
        n.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        n.procNFe.verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
        n.procNFe.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(10, 30, 5));
    });
    EXPECT_TRUE(proc.xml.startsWith(
        QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe xmlns=")))
        << proc.xml.left(200).toStdString();
    // The infProt Id is "ID" followed by nProt, and protNFe follows directly after the closing NFe
    // tag.
    EXPECT_TRUE(proc.xml.contains(
        QStringLiteral("</NFe><protNFe versao=\"4.00\"><infProt Id=\"ID135260000000001\"><tpAmb>1</tpAmb>")));
    EXPECT_TRUE(proc.xml.endsWith(QStringLiteral("</protNFe></nfeProc>")));
    // The counterpart without a protocol: the root is NFe itself, with no nfeProc around it.
    EXPECT_TRUE(escrever(NFCeSimplesDinheiroPix).xml.startsWith(QStringLiteral("<NFe ")));

    // With the default option a digest alone writes no signature; taSempre writes one.
    const auto parcial =
        escrever(NFCeSimplesDinheiroPix, [](TNFe& n) { n.signature.DigestValue = QStringLiteral("x"); });
    // Searching for the bare word covers the opening and closing tags and names that merely
    // contain it, such as SignatureValue.
    EXPECT_FALSE(parcial.xml.contains(QStringLiteral("Signature")));
    // The empty braces leave the model unedited; only the option changes.
    const auto sempre = escrever(NFCeSimplesDinheiroPix, {},
                                 [](TNFeXmlWriterOptions& o) { o.GerarTagAssinatura = TFiscTagAssinatura::taSempre; });
    EXPECT_TRUE(sempre.xml.contains(QStringLiteral("<Signature")));
    // The reference is filled in during writing, as "#" plus the final Id, because the Id is not
    // settled until the key is.
    EXPECT_EQ(sempre.nfe->signature.URI, QStringLiteral("#") + sempre.nfe->infNFe.ID);

    const auto cdata = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) {
        n.infNFeSupl.qrCode =
            QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode|2|2|1|ABCDEF0123456789");
        n.infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    });
    // In layout 4.00 this QR code text is wrapped in CDATA, while urlChave is ordinary text.
    EXPECT_TRUE(cdata.xml.contains(QStringLiteral("<infNFeSupl><qrCode><![CDATA[https://")));
    EXPECT_TRUE(cdata.xml.contains(
        QStringLiteral("<urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/consulta</urlChave>")));
    const auto simples = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) {
        n.infNFeSupl.qrCode =
            QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=3526051122233300018165|2|2");
        n.infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
        // In layout 3.10 this address is written without CDATA, and urlChave is left out although
        // the model holds it.
        n.infNFe.Versao = 3.10;
    });
    EXPECT_TRUE(
        simples.xml.contains(QStringLiteral("<qrCode>https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=")));
    EXPECT_FALSE(simples.xml.contains(QStringLiteral("urlChave")));
}

TEST(NFeEscritaQuadro, PagamentoPorVersaoEModelo)
{
    const auto v400 = escrever(NFCeSimplesDinheiroPix);
    // The two payments share one pag in 4.00, each in its own detPag. In 3.10 the NFC-e repeats
    // pag instead, so the same two payments give two pag and no detPag.
    EXPECT_EQ(v400.xml.count(QStringLiteral("<pag>")), 1);
    EXPECT_EQ(v400.xml.count(QStringLiteral("<detPag>")), 2);
    const auto nfce310 = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) { n.infNFe.Versao = 3.10; });
    EXPECT_EQ(nfce310.xml.count(QStringLiteral("<pag>")), 2);
    EXPECT_FALSE(nfce310.xml.contains(QStringLiteral("<detPag>")));
    EXPECT_FALSE(nfce310.xml.contains(QStringLiteral("<indPag>0</indPag><tPag>")));
    EXPECT_FALSE(nfce310.xml.contains(QStringLiteral("vTroco")));
    const auto nfe310 = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) { n.infNFe.Versao = 3.10; });
    // The same older layout in an NF-e writes no pag at all, so the model counts as well as the
    // version.
    EXPECT_FALSE(nfe310.xml.contains(QStringLiteral("<pag>")));
}

TEST(NFeEscritaQuadro, VersaoDoisEReferenciados)
{
    const auto v2 = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        n.infNFe.Versao = 2.00;
        // 30 December 1899 is day zero of Delphi's TDateTime, so this value stands for a time
        // without a date. Only 11:30:00 may reach the XML; the date comes from dSaiEnt.
        n.Ide.hSaiEnt = QDateTime(QDate(1899, 12, 30), QTime(11, 30, 0));
        n.Ide.NFref.New().refNFe = QStringLiteral("35260411222333000181550010000009501123456786");
    });
    EXPECT_TRUE(v2.xml.contains(
        QStringLiteral("<dEmi>2026-05-04</dEmi><dSaiEnt>2026-05-04</dSaiEnt><hSaiEnt>11:30:00</hSaiEnt>")));
    // Layout 2.00 splits date and time into separate tags, so the combined dhEmi must be absent.
    EXPECT_FALSE(v2.xml.contains(QStringLiteral("dhEmi")));
    // The reference is expected immediately before tpImp in this layout.
    EXPECT_TRUE(v2.xml.contains(QStringLiteral("</NFref><tpImp>")));
    EXPECT_TRUE(v2.xml.contains(QStringLiteral("<indPag>0</indPag>")));

    const auto mil = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        // One above the limit of 999. The references are all alike, and none is merged or dropped:
        // 1000 groups are counted and one alert is raised.
        for (int i = 0; i < 1000; ++i)
            n.Ide.NFref.New().refNFe = QStringLiteral("35260411222333000181550010000009501123456786");
    });
    EXPECT_EQ(mil.xml.count(QStringLiteral("<NFref>")), 1000);
    EXPECT_EQ(mil.alertas,
              QStringList{alerta("B12a", "NFref", QStringLiteral("Quantidade de Documento Fiscal"),
                                 QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 999"))});
}

TEST(NFeEscritaQuadro, DatasComOFusoDaUF)
{
    // Declared before the first write and alive until the end of the test, so it spans both
    // documents.
    FusoDasUFs fuso;
    const auto sp = escrever(NFeICMSSTTransporteDuplicatasIPI);
    EXPECT_TRUE(sp.xml.contains(QStringLiteral("<dhEmi>2026-05-04T10:30:00-03:00</dhEmi>")));
    EXPECT_TRUE(sp.xml.contains(QStringLiteral("<dhSaiEnt>2026-05-04T11:30:00-03:00</dhSaiEnt>")));
    // A shop in Amazonas keeps its clock an hour behind.
    const auto am = escrever(NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) {
        n.Ide.cUF = 13;
        n.Ide.dhCont = QDateTime(QDate(2026, 5, 4), QTime(9, 0, 0));
        n.Ide.xJust = QStringLiteral("Falha de comunicação com a SEFAZ autorizadora");
    });
    // The clock time stays 10:30 and only the offset changes to -04:00; the value is labelled with
    // the state's offset, not converted to it.
    EXPECT_TRUE(am.xml.contains(QStringLiteral("<dhEmi>2026-05-04T10:30:00-04:00</dhEmi>")));
    EXPECT_TRUE(am.xml.contains(QStringLiteral("<dhCont>2026-05-04T09:00:00-04:00</dhCont><xJust>")));
}
