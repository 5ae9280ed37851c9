// The request writers and answer readers of the authorisation road, on answers as the
// authorities send them.
#include "fiscal/nfe/services/NFeRetornos.h"

#include <gtest/gtest.h>

namespace {
const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
const QString kChave = QStringLiteral("35250311222333000181650010000000011123456780");

// The numbered markers are filled in order: the key goes to %1, the status to %2 and the protocol
// number to both places marked %3, so the default gives Id "ID135250000000001". The reason text
// stays "Autorizado" whatever status is passed, so a test has to judge by cStat.
QString prot(const QString& chave, int cStat, const QString& nProt = QStringLiteral("135250000000001"))
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%3\"><tpAmb>2</tpAmb><verAplic>SP_4.00</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2025-03-05T10:11:12-03:00</dhRecbto><nProt>%3</nProt>"
                          "<digVal>abc=</digVal><cStat>%2</cStat><xMotivo>Autorizado</xMotivo></infProt></protNFe>")
        .arg(chave)
        .arg(cStat)
        .arg(nProt);
}
} // namespace

TEST(NFeRetornos, PedidosSemEspacosNaOrdemDoSchema)
{
    TConsStatServ s(QStringLiteral("4.00"), kNs, QString(), true);
    s.tpAmb = TFiscTipoAmbiente::taHomologacao;
    s.cUF = 35;
    // The whole string is compared, so the order of the elements, the namespace standing before
    // versao and the absence of blanks between tags are all part of what is checked.
    EXPECT_EQ(s.GerarXML(), "<consStatServ " + kNs +
                                " versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                                "<xServ>STATUS</xServ></consStatServ>");
    TConsSitNFe c;
    c.tpAmb = TFiscTipoAmbiente::taProducao;
    c.chNFe = kChave;
    c.Versao = QStringLiteral("4.00");
    EXPECT_EQ(c.GerarXML(), "<consSitNFe " + kNs + " versao=\"4.00\"><tpAmb>1</tpAmb><xServ>CONSULTAR</xServ><chNFe>" +
                                kChave + "</chNFe></consSitNFe>");
    // The "NFe" argument completes the element name, here consReciNFe. tpAmb is not set on this
    // writer, so the expected value 2 also fixes its default.
    TConsReciDFe r(QStringLiteral("4.00"), kNs, QStringLiteral("NFe"));
    r.nRec = QStringLiteral("351000000000123");
    EXPECT_TRUE(r.GerarXML());
    EXPECT_EQ(r.Xml(),
              "<consReciNFe " + kNs + " versao=\"4.00\"><tpAmb>2</tpAmb><nRec>351000000000123</nRec></consReciNFe>");
    r.nRec = QStringLiteral("12a");
    EXPECT_FALSE(r.GerarXML()); // written all the same, with an alert
    EXPECT_TRUE(r.Xml().contains("<nRec>12a</nRec>"));
}

TEST(NFeRetornos, StatusComEPrefixoESemAmbiente)
{
    TRetConsStatServ r;
    // The prefix stands on every element and the namespace is declared after versao, so the reader
    // has to match local names and cannot rely on the position of attributes.
    r.XmlRetorno =
        "<ns3:retConsStatServ versao=\"4.00\" xmlns:ns3=\"http://www.portalfiscal.inf.br/nfe\"><ns3:tpAmb>2</ns3:tpAmb>"
        "<ns3:verAplic>SP</ns3:verAplic><ns3:cStat>107</ns3:cStat><ns3:xMotivo>ok</ns3:xMotivo><ns3:cUF>35</ns3:cUF>"
        "<ns3:dhRecbto>2025-03-05T10:11:12-03:00</ns3:dhRecbto><ns3:tMed>3</ns3:tMed></ns3:retConsStatServ>";
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 107);
    EXPECT_EQ(r.tMed, 3);
    EXPECT_EQ(r.versao, "4.00");
    // The time is that written in the text, with its -03:00 offset; a conversion to UTC would give
    // 13:11:12.
    EXPECT_EQ(r.dhRecbto.time(), QTime(10, 11, 12));
    // Without tpAmb the reading stops there: the later fields stay empty.
    TRetConsStatServ s;
    s.XmlRetorno = "<retConsStatServ versao=\"4.00\"><verAplic>SP</verAplic><cStat>107</cStat></retConsStatServ>";
    EXPECT_FALSE(s.LerXml());
    // The text does carry 107, yet the field keeps its initial 0, so a caller must look at the
    // result of LerXml before using the fields.
    EXPECT_EQ(s.cStat, 0);
    EXPECT_TRUE(s.verAplic.isEmpty());
}

TEST(NFeRetornos, ReciboDoLoteSoDentroDeInfRec)
{
    TretEnvDFe r;
    r.XmlRetorno = "<retEnviNFe versao=\"4.00\" " + kNs +
                   "><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>103</cStat>"
                   "<xMotivo>Lote recebido</xMotivo><cUF>35</cUF><dhRecbto>2025-03-05T10:11:12-03:00</dhRecbto>"
                   "<infRec><nRec>351000000000123</nRec><tMed>2</tMed></infRec></retEnviNFe>";
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 103);
    EXPECT_EQ(r.infRec.nRec, "351000000000123");
    EXPECT_EQ(r.infRec.tMed, 2);
    // The date of the answer stands outside infRec and is not copied into it; an invalid date here
    // tells the two apart.
    EXPECT_FALSE(r.infRec.dhRecbto.isValid());
}

TEST(NFeRetornos, ResultadoDoLoteLeProtocolosSoComLoteProcessado)
{
    const QString outra = QStringLiteral("35250311222333000181650010000000021123456785");
    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.XmlRetorno = "<retConsReciNFe versao=\"4.00\" " + kNs +
                   "><tpAmb>2</tpAmb><verAplic>SP</verAplic><nRec>351000000000123</nRec>"
                   "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>" +
                   prot(kChave, 100) + prot(outra, 302, "135250000000002") + "</retConsReciNFe>";
    // A true result means that the answer was read, not that the documents were authorised: the
    // second protocol below is a 302.
    ASSERT_TRUE(r.LerXML());
    ASSERT_EQ(r.ProtDFe.size(), 2u);
    EXPECT_EQ(r.ProtDFe[0].chDFe, kChave);
    EXPECT_EQ(r.ProtDFe[0].Id, "ID135250000000001");
    EXPECT_EQ(r.ProtDFe[1].cStat, 302);
    // The text of the protocol is kept beside the parsed fields, starting at its own opening tag.
    EXPECT_TRUE(r.ProtDFe[1].XMLprotDFe.startsWith("<protNFe"));
    // The same reader is used again on a text that still holds both protocols. With 105 as the
    // batch status the list must end empty, which also shows that the two entries of the first
    // reading were dropped.
    r.XmlRetorno.replace("<cStat>104</cStat>", "<cStat>105</cStat>");
    ASSERT_TRUE(r.LerXML());
    EXPECT_TRUE(r.ProtDFe.empty());
    // Another root element is refused even with a 104 inside it.
    r.XmlRetorno = "<retEnviNFe><cStat>104</cStat></retEnviNFe>";
    EXPECT_FALSE(r.LerXML());
}

TEST(NFeRetornos, SituacaoProtocoloCancelamentoEEventos)
{
    // The header leaves the root element open. Each use fills in the status, adds its own content
    // and closes the root.
    const QString cab = "<retConsSitNFe versao=\"4.00\" " + kNs +
                        "><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>%1</cStat>"
                        "<xMotivo>m</xMotivo><cUF>35</cUF><chNFe>" +
                        kChave + "</chNFe>";
    const QString canc =
        "<retCancNFe versao=\"2.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
        "<xMotivo>Cancelado</xMotivo><cUF>35</cUF><chNFe>" +
        kChave +
        "</chNFe>"
        "<dhRecbto>2025-03-06T10:00:00-03:00</dhRecbto><nProt>135250000000009</nProt></infCanc></retCancNFe>";
    const QString evento =
        "<procEventoNFe versao=\"1.00\"><evento><infEvento Id=\"ID110110%1\"><tpEvento>110110</tpEvento>"
        "</infEvento></evento></procEventoNFe>";
    // Each case gives the status of the answer, the elements added to it and what must come out:
    // whether the protocol is taken, the status of the cancellation (0 when there is none) and the
    // number of events. In the 217 case a protocol is present in the text and must still be
    // ignored.
    struct Caso
    {
        int cStat;
        QString extra;
        bool protocolo;
        int cancelamento;
        int eventos;
    } casos[] = {
        {100, prot(kChave, 100), true, 0, 0},
        {101, prot(kChave, 100) + canc, true, 101, 0},
        {217, prot(kChave, 100), false, 0, 0},
        {100, prot(kChave, 100) + evento.arg(1) + evento.arg(2) + evento.arg(3), true, 0, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cStat);
        // A new reader for each case, so that nothing read in the previous one can satisfy the
        // checks.
        TRetConsSitNFe r(QStringLiteral("4.00"));
        r.XmlRetorno = cab.arg(c.cStat) + c.extra + "</retConsSitNFe>";
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.cStat, c.cStat);
        EXPECT_EQ(r.protNFe->nProt.isEmpty(), !c.protocolo);
        EXPECT_EQ(r.XMLprotNFe.isEmpty(), !c.protocolo);
        if (c.protocolo) {
            EXPECT_EQ(r.protNFe->chDFe, kChave);
            // The protocol keeps its own status: in the cancelled case the answer says 101 while
            // the protocol inside it still says 100.
            EXPECT_EQ(r.protNFe->cStat, 100);
        }
        EXPECT_EQ(r.retCancNFe.cStat, c.cancelamento);
        // The count is asserted because the loop below indexes the list up to the expected number.
        ASSERT_EQ(r.procEventoNFe.Count(), c.eventos);
        for (int i = 0; i < c.eventos; ++i)
            EXPECT_EQ(r.procEventoNFe.Items(i).RetEventoNFe.InfEvento.id, QStringLiteral("ID110110%1").arg(i + 1));
    }
    // A protocol element without infProt: its text only.
    TRetConsSitNFe r(QStringLiteral("4.00"));
    r.XmlRetorno = cab.arg(100) + "<protNFe versao=\"4.00\"/></retConsSitNFe>";
    ASSERT_TRUE(r.LerXml());
    EXPECT_FALSE(r.XMLprotNFe.isEmpty());
    EXPECT_TRUE(r.protNFe->nProt.isEmpty());
    // A reader that was given no text reports failure.
    EXPECT_FALSE(TRetConsSitNFe(QStringLiteral("4.00")).LerXml());
}
