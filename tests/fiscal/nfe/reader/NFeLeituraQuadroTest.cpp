// Frame and header groups of the reader: roots, refusals, layout versions, conversions.
#include "tests/fiscal/nfe/reader/NFeLeituraTestUtil.h"
#include <gtest/gtest.h>

using namespace nfeleitura;

namespace {

// The %1 takes the access key through arg(), so a test can tie the protocol to the document it
// builds.
const QString kProt =
    QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_1</verAplic><chNFe>%1</chNFe>"
                   "<dhRecbto>2024-05-10T14:31:05-03:00</dhRecbto><nProt>135240000000001</nProt><digVal>abc=</digVal>"
                   "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>");

// Works on a copy because replace() changes the string it is called on. The space before xmlns is
// removed too, which leaves a plain <NFe>.
QString semNamespace(const QString& doc)
{
    return QString(doc).replace(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""), QString());
}

} // namespace

// The same document is read whether NFe is the root or sits inside nfeProc or procNFe, and whether
// or not its tags carry a namespace prefix.
TEST(TNFeXmlReader, RaizesComEsemProtocolo)
{
    const QString corpo = QStringLiteral("<ide><nNF>7</nNF></ide>");
    const QString doc = nfe(corpo);
    const QString prot = kProt.arg(kChave);
    // In the prefixed case the protocol is rewritten in two steps: each < becomes <n:, which turns
    // </nProt> into <n:/nProt>, and the second replacement then puts the slash back in front,
    // giving </n:nProt>. The order of the two matters.
    const struct
    {
        const char* caso;
        QString xml;
        // Tells whether the text carries a protocol, and so which of the two checks below applies.
        bool protocolo;
    } casos[] = {
        {"NFe", doc, false},
        {"nfeProc",
         QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + semNamespace(doc) +
             prot + QStringLiteral("</nfeProc>"),
         true},
        {"procNFe", QStringLiteral("<procNFe versao=\"4.00\">") + doc + prot + QStringLiteral("</procNFe>"), true},
        {"prefixos",
         QStringLiteral("<n:nfeProc xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"><n:NFe><n:infNFe Id=\"NFe") +
             kChave + QStringLiteral("\" versao=\"4.00\"><n:ide><n:nNF>7</n:nNF></n:ide></n:infNFe></n:NFe>") +
             QString(prot)
                 .replace(QStringLiteral("<"), QStringLiteral("<n:"))
                 .replace(QStringLiteral("<n:/"), QStringLiteral("</n:")) +
             QStringLiteral("</n:nfeProc>"),
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto n = ler(c.xml);
        // The Id is kept with its NFe prefix, while chNFe in the protocol is the bare key.
        EXPECT_EQ(n->infNFe.ID, QStringLiteral("NFe") + kChave);
        EXPECT_DOUBLE_EQ(n->infNFe.Versao, 4.0);
        EXPECT_EQ(n->Ide.nNF, 7);
        if (c.protocolo) {
            EXPECT_EQ(n->procNFe.cStat, 100);
            EXPECT_EQ(n->procNFe.nProt, QStringLiteral("135240000000001"));
            EXPECT_EQ(n->procNFe.tpAmb, TFiscTipoAmbiente::taHomologacao);
            EXPECT_EQ(n->procNFe.chNFe, kChave);
            // The time is compared as written, 14:31:05; the offset -03:00 does not shift it.
            EXPECT_EQ(n->procNFe.dhRecbto, QDateTime(QDate(2024, 5, 10), QTime(14, 31, 5)));
        } else {
            // Zero marks a document read without a protocol.
            EXPECT_EQ(n->procNFe.cStat, 0);
        }
    }
}

// An envelope with a protocol but no NFe is accepted, and only procNFe is filled in.
TEST(TNFeXmlReader, ProcessadaSemNFeLeSoOProtocolo)
{
    TNFe n;
    // Set beforehand to show that the read does not reset the rest of the destination.
    n.Ide.nNF = 55;
    TNFeXmlReader r(&n);
    r.Arquivo = QStringLiteral("<nfeProc versao=\"4.00\">") + kProt.arg(kChave) + QStringLiteral("</nfeProc>");
    EXPECT_TRUE(r.LerXml());
    EXPECT_EQ(n.procNFe.cStat, 100);
    EXPECT_EQ(n.Ide.nNF, 55);
    EXPECT_TRUE(n.infNFe.ID.isEmpty());
}

// Each refusal is compared with its exact message. The batch case holds a complete NFe inside
// enviNFe and is still refused, because the root decides; a missing Id is told apart from a
// missing versao.
TEST(TNFeXmlReader, RecusasComSuasMensagens)
{
    const struct
    {
        const char* caso;
        QString xml;
        QString mensagem;
    } casos[] = {
        {"texto vazio", QString(), QStringLiteral("Arquivo xml da Nfe não carregado.")},
        {"lote enviNFe", QStringLiteral("<enviNFe><idLote>1</idLote>") + nfe(QString()) + QStringLiteral("</enviNFe>"),
         QStringLiteral("Arquivo xml incorreto.")},
        {"NFe sem infNFe", QStringLiteral("<NFe><ide/></NFe>"), QStringLiteral("Arquivo xml incorreto.")},
        {"sem Id", QStringLiteral("<NFe><infNFe versao=\"4.00\"/></NFe>"),
         QStringLiteral("Não encontrei o atributo: Id")},
        {"sem versao", QStringLiteral("<NFe><infNFe Id=\"NFe1\"/></NFe>"),
         QStringLiteral("Não encontrei o atributo: versao")},
        {"versao sem numero", nfe(QString(), QStringLiteral("quatro")),
         QStringLiteral("'quatro' não é um valor de ponto flutuante válido")},
        {"tpNFDebito fora da lista", nfe(QStringLiteral("<ide><tpNFDebito>99</tpNFDebito></ide>")),
         QStringLiteral("Valor string inválido para TtpNFDebito: 99")},
        {"tpNFCredito fora da lista", nfe(QStringLiteral("<ide><tpNFCredito>77</tpNFCredito></ide>")),
         QStringLiteral("Valor string inválido para TtpNFCredito: 77")},
        {"indPag fora da lista", nfe(QStringLiteral("<ide><indPag>3</indPag></ide>")),
         QStringLiteral("Valor string inválido para TpcnIndicadorPagamento: 3")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(erroAoLer(c.xml), c.mensagem);
    }
    // a date that is no date and a text that does not parse end the read too
    EXPECT_FALSE(erroAoLer(nfe(QStringLiteral("<ide><dhEmi>2024-13-45T10:00:00</dhEmi></ide>"))).isEmpty());
    // Elements left open: the parser's own refusal reaches the caller, so its wording is not fixed
    // here.
    EXPECT_FALSE(erroAoLer(QStringLiteral("<NFe><infNFe>")).isEmpty());

    // Building the reader without a destination is accepted; the refusal comes at LerXml.
    TNFeXmlReader semDestino(nullptr);
    semDestino.Arquivo = nfe(QString());
    try {
        semDestino.LerXml();
        // Reached only if no exception was thrown, which would otherwise let the test pass
        // silently.
        ADD_FAILURE() << "sem destino";
    } catch (const EFiscException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Destino não informado, informe a classe [TNFe] de destino."));
    }
}

// One text holds the tags of both older and newer layouts, and the versao attribute alone decides
// which of them are read.
TEST(TNFeXmlReader, VersaoDoLayoutEscolheAsTags)
{
    // The old tags say 2010 and the new ones 2024, so the year in the result shows which pair was
    // used.
    const QString ide = QStringLiteral(
        "<ide><dhEmi>2024-05-10T14:30:00-03:00</dhEmi><dhSaiEnt>2024-05-11T08:00:00-03:00</dhSaiEnt>"
        "<dEmi>2010-01-02</dEmi><dSaiEnt>2010-01-03</dSaiEnt><hSaiEnt>09:15:30</hSaiEnt>"
        "<idDest>2</idDest><indFinal>1</indFinal><indPres>1</indPres><indIntermed>1</indIntermed>"
        "<tpNFDebito>01</tpNFDebito></ide>"
        "<dest><CPF>12345678909</CPF><idEstrangeiro>X1</idEstrangeiro><indIEDest>9</indIEDest><IM>123</IM></dest>");
    {
        SCOPED_TRACE("4.00");
        auto n = ler(nfe(ide, QStringLiteral("4.00")));
        EXPECT_DOUBLE_EQ(n->infNFe.Versao, 4.0);
        // dhEmi is used and dEmi ignored, again with the clock time as written.
        EXPECT_EQ(n->Ide.dEmi, QDateTime(QDate(2024, 5, 10), QTime(14, 30)));
        EXPECT_EQ(n->Ide.dSaiEnt, QDateTime(QDate(2024, 5, 11), QTime(8, 0)));
        EXPECT_EQ(n->Ide.idDest, TpcnDestinoOperacao::doInterestadual);
        EXPECT_EQ(n->Ide.indFinal, TpcnConsumidorFinal::cfConsumidorFinal);
        EXPECT_EQ(n->Ide.indPres, TpcnPresencaComprador::pcPresencial);
        EXPECT_EQ(n->Ide.indIntermed, TindIntermed::iiOperacaoComIntermediador);
        EXPECT_EQ(n->Ide.tpNFDebito, TtpNFDebito::tdTransferenciaCreditoCooperativa);
        EXPECT_EQ(n->Dest.idEstrangeiro, QStringLiteral("X1"));
        EXPECT_EQ(n->Dest.indIEDest, TindIEDest::inNaoContribuinte);
        EXPECT_EQ(n->Dest.IM, QStringLiteral("123"));
    }
    {
        SCOPED_TRACE("3.10");
        // The comma is deliberate: a decimal comma in versao is accepted and gives 3.1.
        auto n = ler(nfe(ide, QStringLiteral("3,10")));
        EXPECT_DOUBLE_EQ(n->infNFe.Versao, 3.1);
        EXPECT_EQ(n->Ide.dEmi, QDateTime(QDate(2024, 5, 10), QTime(14, 30)));
        EXPECT_EQ(n->Ide.indFinal, TpcnConsumidorFinal::cfConsumidorFinal);
        // indIntermed is in the text with 1 but belongs to layout 4.00, so here the field holds
        // its "no operation" value; tpNFDebito behaves the same way.
        EXPECT_EQ(n->Ide.indIntermed, TindIntermed::iiSemOperacao);
        EXPECT_EQ(n->Ide.tpNFDebito, TtpNFDebito::tdNenhum);
    }
    {
        SCOPED_TRACE("2.00");
        auto n = ler(nfe(ide, QStringLiteral("2.00")));
        EXPECT_DOUBLE_EQ(n->infNFe.Versao, 2.0);
        // Layout 2.00 has a date only, so the time is midnight.
        EXPECT_EQ(n->Ide.dEmi, QDateTime(QDate(2010, 1, 2), QTime(0, 0)));
        EXPECT_EQ(n->Ide.dSaiEnt, QDateTime(QDate(2010, 1, 3), QTime(0, 0)));
        // The exit time has its own tag in this layout and its own field; dSaiEnt above stays at
        // midnight.
        EXPECT_EQ(n->Ide.hSaiEnt.time(), QTime(9, 15, 30));
        // The text says 2, yet the tag is not read in this layout.
        EXPECT_EQ(n->Ide.idDest, TpcnDestinoOperacao::doInterna);
        EXPECT_EQ(n->Ide.indFinal, TpcnConsumidorFinal::cfNao);
        EXPECT_EQ(n->Ide.indPres, TpcnPresencaComprador::pcNao);
        EXPECT_TRUE(n->Dest.idEstrangeiro.isEmpty());
        // The 9 in the text would mean a non-contributor; under 2.00 it is not looked at.
        EXPECT_EQ(n->Dest.indIEDest, TindIEDest::inContribuinte);
        EXPECT_TRUE(n->Dest.IM.isEmpty());
        // Shows that dest itself was read, so the empty fields above come from the version and not
        // from a skipped group.
        EXPECT_EQ(n->Dest.CNPJCPF, QStringLiteral("12345678909"));
    }
}

// Small conversions of ide, one per case. cNF gives -2 for zeros, for an empty tag and for an
// absent one, so the three cannot be told apart after reading. Offsets such as +01:00 or Z are
// dropped without moving the time. An unknown tpNF such as 5 falls back to entry, and a negative
// nNF loses its sign, -15 becoming 15.
TEST(TNFeXmlReader, ConversoesDoCabecalho)
{
    const struct
    {
        const char* caso;
        // Placed inside ide; an empty text stands for an absent tag.
        QString ide;
        std::function<void(const TNFe&)> confere;
    } casos[] = {
        {"cNF de zeros", QStringLiteral("<cNF>00000000</cNF>"), [](const TNFe& n) { EXPECT_EQ(n.Ide.cNF, -2); }},
        {"cNF vazio", QStringLiteral("<cNF/>"), [](const TNFe& n) { EXPECT_EQ(n.Ide.cNF, -2); }},
        {"cNF ausente", QString(), [](const TNFe& n) { EXPECT_EQ(n.Ide.cNF, -2); }},
        {"cNF", QStringLiteral("<cNF>12345678</cNF>"), [](const TNFe& n) { EXPECT_EQ(n.Ide.cNF, 12345678); }},
        {"dhEmi com +01:00", QStringLiteral("<dhEmi>2024-05-10T14:30:00+01:00</dhEmi>"),
         [](const TNFe& n) { EXPECT_EQ(n.Ide.dEmi, QDateTime(QDate(2024, 5, 10), QTime(14, 30))); }},
        {"dhEmi com Z", QStringLiteral("<dhEmi>2024-05-10T14:30:00Z</dhEmi>"),
         [](const TNFe& n) { EXPECT_EQ(n.Ide.dEmi, QDateTime(QDate(2024, 5, 10), QTime(14, 30))); }},
        {"dhCont ausente", QString(), [](const TNFe& n) { EXPECT_FALSE(n.Ide.dhCont.isValid()); }},
        {"tpNF 5", QStringLiteral("<tpNF>5</tpNF>"), [](const TNFe& n) { EXPECT_EQ(n.Ide.tpNF, TTipoNFe::tnEntrada); }},
        {"tpNF 1", QStringLiteral("<tpNF>1</tpNF>"), [](const TNFe& n) { EXPECT_EQ(n.Ide.tpNF, TTipoNFe::tnSaida); }},
        {"tpNFDebito ausente", QString(), [](const TNFe& n) { EXPECT_EQ(n.Ide.tpNFDebito, TtpNFDebito::tdNenhum); }},
        {"indPag ausente", QString(), [](const TNFe& n) { EXPECT_EQ(n.Ide.indPag, TpcnIndicadorPagamento::ipNenhum); }},
        {"indPag 1", QStringLiteral("<indPag>1</indPag>"),
         [](const TNFe& n) { EXPECT_EQ(n.Ide.indPag, TpcnIndicadorPagamento::ipPrazo); }},
        {"inteiro negativo", QStringLiteral("<nNF>-15</nNF>"), [](const TNFe& n) { EXPECT_EQ(n.Ide.nNF, 15); }},
        {"tpAmb 2", QStringLiteral("<tpAmb>2</tpAmb>"),
         [](const TNFe& n) { EXPECT_EQ(n.Ide.tpAmb, TFiscTipoAmbiente::taHomologacao); }},
        {"tpEmis 9", QStringLiteral("<tpEmis>9</tpEmis>"),
         [](const TNFe& n) { EXPECT_EQ(n.Ide.tpEmis, TFiscTipoEmissao::teOffLine); }},
        {"finNFe 5", QStringLiteral("<finNFe>5</finNFe><tpNFCredito>01</tpNFCredito>"),
         [](const TNFe& n) {
             // finNFe 5 is a credit note, the case in which tpNFCredito has a meaning.
             EXPECT_EQ(n.Ide.finNFe, TpcnFinalidadeNFe::fnCredito);
             EXPECT_EQ(n.Ide.tpNFCredito, TtpNFCredito::tcMultaJuros);
         }},
        {"refNFP mod 04",
         QStringLiteral("<NFref><refNFP><cUF>35</cUF><AAMM>2401</AAMM><CPF>12345678909</CPF>"
                        "<IE>ISENTO</IE><mod>04</mod><serie>1</serie><nNF>9</nNF></refNFP></NFref>"
                        "<NFref><refNFe>35240511222333000181550010000000011123456780</refNFe></NFref>"),
         [](const TNFe& n) {
             // Fatal, because the lines below index both references.
             ASSERT_EQ(n.Ide.NFref.Count(), 2);
             // The model is normalised, so "04" in the text is "4" in the field.
             EXPECT_EQ(n.Ide.NFref[0].RefNFP.modelo, QStringLiteral("4"));
             // The reference has a single field for both CNPJ and CPF, filled here from the CPF
             // tag.
             EXPECT_EQ(n.Ide.NFref[0].RefNFP.CNPJCPF, QStringLiteral("12345678909"));
             EXPECT_EQ(n.Ide.NFref[0].RefNFP.nNF, 9);
             EXPECT_EQ(n.Ide.NFref[1].refNFe, QStringLiteral("35240511222333000181550010000000011123456780"));
         }},
        {"refECF", QStringLiteral("<NFref><refECF><mod>2D</mod><nECF>1</nECF><nCOO>123</nCOO></refECF></NFref>"),
         [](const TNFe& n) {
             ASSERT_EQ(n.Ide.NFref.Count(), 1);
             EXPECT_EQ(n.Ide.NFref[0].RefECF.modelo, TpcnECFModRef::ECFModRef2D);
             EXPECT_EQ(n.Ide.NFref[0].RefECF.nCOO, QStringLiteral("123"));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto n = ler(nfe(QStringLiteral("<ide>") + c.ide + QStringLiteral("</ide>")));
        c.confere(*n);
    }
}

TEST(TNFeXmlReader, PartesEnderecosENomes)
{
    {
        SCOPED_TRACE("sem dest");
        auto n = ler(nfe(QStringLiteral("<ide><mod>65</mod></ide>")));
        // With no dest group in a model 65 document the recipient counts as a non-contributor,
        // while a dest that merely lacks indIEDest counts as a contributor, as the next block
        // checks.
        EXPECT_EQ(n->Dest.indIEDest, TindIEDest::inNaoContribuinte);
        EXPECT_TRUE(n->Dest.CNPJCPF.isEmpty());
    }
    {
        SCOPED_TRACE("dest sem indIEDest, enderecos sem pais");
        // Names are escaped twice in this text: the XML parser turns &amp;amp; into &amp;, and
        // what remains depends on whether the reader decodes the field once more.
        auto n = ler(nfe(QStringLiteral(
            "<emit><CNPJ>11222333000181</CNPJ><xNome>M&amp;amp;M</xNome><enderEmit><xLgr>Rua A</xLgr>"
            "<cMun>3550308</cMun><CEP>01001000</CEP></enderEmit><CRT>1</CRT></emit>"
            "<dest><CNPJ></CNPJ><CPF>12345678909</CPF><xNome>M&amp;amp;M &amp;eacute; &#233;&#xE9; &amp;foo;</xNome>"
            "<enderDest><xLgr>Rua B</xLgr></enderDest></dest>"
            "<retirada><CNPJ>11222333000181</CNPJ><xNome>D&amp;amp;C</xNome><xLgr>Rua C</xLgr></retirada>"
            "<autXML><CPF>12345678909</CPF></autXML><autXML><CNPJ>11222333000181</CNPJ></autXML>")));
        // The issuer's name gets no second decoding, so &amp; stays in it.
        EXPECT_EQ(n->Emit.xNome, QStringLiteral("M&amp;M"));
        EXPECT_EQ(n->Emit.CRT, TpcnCRT::crtSimplesNacional);
        // Stored as a number, so the leading zero of 01001000 is lost.
        EXPECT_EQ(n->Emit.EnderEmit.CEP, 1001000);
        // An address without cPais is taken as Brazilian, code 1058.
        EXPECT_EQ(n->Emit.EnderEmit.cPais, 1058);
        // The recipient's name is decoded a second time: &amp; and &eacute; become characters, and
        // the unknown &foo; stays as it is.
        EXPECT_EQ(n->Dest.xNome, QStringLiteral("M&M é éé &foo;"));
        // An empty CNPJ tag does not hide the CPF that follows it.
        EXPECT_EQ(n->Dest.CNPJCPF, QStringLiteral("12345678909"));
        EXPECT_EQ(n->Dest.indIEDest, TindIEDest::inContribuinte);
        EXPECT_EQ(n->Dest.EnderDest.cPais, 1058);
        EXPECT_EQ(n->Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
        EXPECT_EQ(n->Retirada.xNome, QStringLiteral("D&C"));
        // The pick-up place gets no default country, unlike the issuer's and recipient's
        // addresses, though its name is decoded like the recipient's.
        EXPECT_EQ(n->Retirada.cPais, 0);
        EXPECT_TRUE(n->Retirada.xPais.isEmpty());
        ASSERT_EQ(n->autXML.Count(), 2);
        // CPF and CNPJ entries share one field and keep the order of the text.
        EXPECT_EQ(n->autXML[0].CNPJCPF, QStringLiteral("12345678909"));
        EXPECT_EQ(n->autXML[1].CNPJCPF, QStringLiteral("11222333000181"));
    }
}

TEST(TNFeXmlReader, SuplementoEAssinatura)
{
    // The CDATA marks around the QR code are themselves escaped, so the parser delivers them as
    // ordinary characters and the reader has to remove them.
    const QString doc =
        QStringLiteral("<NFe><infNFe Id=\"NFe") + kChave +
        QStringLiteral(
            "\" versao=\"4.00\"/><infNFeSupl><qrCode>&lt;![CDATA[https://qr?p=1|2]]&gt;</qrCode>"
            "<urlChave>https://url</urlChave></infNFeSupl>"
            "<infPAA><CNPJPAA>11222333000181</CNPJPAA><PAASignature><SignatureValue>sv</SignatureValue>"
            "<RSAKeyValue><Modulus>mo</Modulus><Exponent>AQAB</Exponent></RSAKeyValue></PAASignature></infPAA>"
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe") +
        kChave +
        QStringLiteral("\"><DigestValue>dv</DigestValue></Reference></SignedInfo>"
                       "<SignatureValue>sig</SignatureValue><KeyInfo><X509Data><X509Certificate>cert</X509Certificate>"
                       "</X509Data></KeyInfo></Signature></NFe>");
    auto n = ler(doc);
    // Only the content remains, without the marks.
    EXPECT_EQ(n->infNFeSupl.qrCode, QStringLiteral("https://qr?p=1|2"));
    EXPECT_EQ(n->infNFeSupl.urlChave, QStringLiteral("https://url"));
    EXPECT_EQ(n->infPAA.CNPJPAA, QStringLiteral("11222333000181"));
    EXPECT_EQ(n->infPAA.Modulus, QStringLiteral("mo"));
    EXPECT_EQ(n->infPAA.Exponent, QStringLiteral("AQAB"));
    // The URI keeps its # and the NFe prefix.
    EXPECT_EQ(n->signature.URI, QStringLiteral("#NFe") + kChave);
    EXPECT_EQ(n->signature.DigestValue, QStringLiteral("dv"));
    // The text has two SignatureValue elements, and this one has to come from Signature, not the
    // "sv" inside PAASignature.
    EXPECT_EQ(n->signature.SignatureValue, QStringLiteral("sig"));
    EXPECT_EQ(n->signature.X509Certificate, QStringLiteral("cert"));
}

// Names and numeric references are decoded, decimal or hexadecimal: &#65; gives A and &#x42; gives
// B. Whatever is not a known reference passes through untouched, including a lone &.
TEST(TNFeXmlReader, DecodeHTMLEntities)
{
    const struct
    {
        const char* de;
        const char* para;
    } casos[] = {
        {"M&amp;M", "M&M"},
        {"&Ccedil;&atilde;o", "Ção"},
        {"&euro;&nbsp;5", "€\u00a05"},
        {"&#65;&#x42;", "AB"},
        {"&foo; & &;", "&foo; & &;"},
        {"sem entidade", "sem entidade"},
        {"&#0; &#xD800;", "&#0; &#xD800;"},
    };
    // Code point 0 and the surrogate D800 are not characters on their own, so those references
    // stay as written.
    for (const auto& c : casos)
        EXPECT_EQ(TNFeXmlReader::DecodeHTMLEntities(QString::fromUtf8(c.de)), QString::fromUtf8(c.para)) << c.de;
}
