/*
 * Exercises TProcNFe::GerarXML, which joins the text of an NF-e and its protocol into one nfeProc
 * document left in Gerador().ArquivoFormatoXML. The inputs come as texts in XML_NFe and XML_prot,
 * or as a file named by PathNFe with the protocol taken from an answer file or from the object's
 * own properties. The helpers build a tiny signed document and a protocol around one access key,
 * so expected output can be written down byte for byte. A refusal shows as a false return plus
 * entries in ListaDeAlertas, which the assertions print when they fail.
 */
#include "fiscal/nfe/model/pcnProcNFe.h"
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kChave = QStringLiteral("35240512345678000195550010000001231000001234");
// Same issuer, month, model and series as kChave, but number 124 instead of 123, so a comparison
// that stopped before the number would take one document for the other.
const QString kOutraChave = QStringLiteral("35240512345678000195550010000001241000001240");

// The XML declaration in front and the line breaks around the root are there on purpose: the
// joined document has to drop them, since a declaration is not allowed inside another element.
QString nfeAssinada(const QString& chave = kChave)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
               "<infNFe Id=\"NFe") +
           chave + QStringLiteral("\" versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe><Signature/></NFe>\r\n");
}

// With comId false the infProt group has no Id attribute, which lets a test check that the Id is
// made from nProt.
QString protNFe(const QString& chave, const QString& nProt, bool comId = true)
{
    // The infProt tag stays open here and the next literal closes it, so the optional attribute
    // can slip in between.
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt") +
           (comId ? QStringLiteral(" Id=\"ID") + nProt + "\"" : QString()) +
           QStringLiteral("><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>") + chave +
           QStringLiteral("</chNFe><dhRecbto>2024-05-01T13:45:00-03:00</dhRecbto><nProt>") + nProt +
           QStringLiteral("</nProt><digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                          "</infProt></protNFe>");
}

// The comparisons are textual, so the order of the attributes matters here: versao comes before
// xmlns.
const QString kCabecalho = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                          "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">");

// Returns the full path. The QFile closes when it goes out of scope, so the content is on disk
// before the caller hands the path to TProcNFe.
QString gravar(const QTemporaryDir& dir, const QString& nome, const QString& texto)
{
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    // EXPECT and not ASSERT, because the fatal form returns without a value and does not compile
    // in a function that returns a QString.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
    return caminho;
}

QString alertas(const TProcNFe& p)
{
    return p.Gerador().ListaDeAlertas.join(QLatin1Char('\n'));
}

} // namespace

// String mode: with both texts given, the output is the header, the bare NFe, the protocol and the
// closing tag, with nothing between them.
TEST(TProcNFe, JuntaOsDoisTextos)
{
    TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.XML_NFe = nfeAssinada();
    p.XML_prot = protNFe(kChave, QStringLiteral("135240000000001"));
    p.PathNFe = QStringLiteral("/nao/existe.xml"); // not read in string mode
    ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();

    // Written out again instead of derived from nfeAssinada(), so the removal of the declaration
    // and of the line breaks is really compared.
    const QString nfe = QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe") + kChave +
                        QStringLiteral("\" versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe><Signature/></NFe>");
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML,
              kCabecalho + nfe + protNFe(kChave, QStringLiteral("135240000000001")) + QStringLiteral("</nfeProc>"));
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML.count(QStringLiteral("<?xml")), 1);
    // Nothing else changed.
    EXPECT_TRUE(p.chNFe.isEmpty());
    // The values inside the protocol text are not copied to the properties in this mode.
    EXPECT_TRUE(p.nProt.isEmpty());
    // The declaration is cut from a copy; the caller's text keeps it.
    EXPECT_EQ(p.XML_NFe, nfeAssinada());
}

TEST(TProcNFe, UmSoTextoFalha)
{
    TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    // A marker from an earlier run: a refused call has to leave the previous output as it was.
    p.Gerador().ArquivoFormatoXML = QStringLiteral("anterior");
    p.XML_NFe = nfeAssinada();
    EXPECT_FALSE(p.GerarXML());
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML, "anterior");
    EXPECT_TRUE(alertas(p).contains(QStringLiteral("Nenhum valor informado"))) << alertas(p).toStdString();

    // The mirrored case, a protocol without a document, has to be refused as well.
    p.XML_NFe.clear();
    p.XML_prot = protNFe(kChave, QStringLiteral("1"));
    EXPECT_FALSE(p.GerarXML());
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML, "anterior");
}

// The protocol is picked by its chNFe and not by its position in the text.
TEST(TProcNFe, ProtocoloDaChaveDoDocumento)
{
    TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.XML_NFe = nfeAssinada();
    // The answer of a batch: the document's protocol is the second one.
    p.XML_prot =
        protNFe(kOutraChave, QStringLiteral("135240000000009")) + protNFe(kChave, QStringLiteral("135240000000002"));
    ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();
    const QString& xml = p.Gerador().ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>135240000000002</nProt>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("135240000000009")));
    // The chosen group is copied unchanged and sits directly before the closing tag.
    EXPECT_TRUE(xml.endsWith(protNFe(kChave, QStringLiteral("135240000000002")) + QStringLiteral("</nfeProc>")));

    // Only protocols of other documents: nothing is joined.
    p.XML_prot = protNFe(kOutraChave, QStringLiteral("135240000000009"));
    // Needed because a failed call keeps the old output: without it the document joined above
    // would still be here and the emptiness check would fail.
    p.Gerador().ArquivoFormatoXML.clear();
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(p.Gerador().ArquivoFormatoXML.isEmpty());
    EXPECT_TRUE(alertas(p).contains(QStringLiteral("XR01"))) << alertas(p).toStdString();
}

// File mode without an answer file: the protocol is built from the properties, and chNFe, which is
// never set here, comes from the Id in the file.
TEST(TProcNFe, ArquivoComProtocoloDasPropriedades)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = gravar(dir, QStringLiteral("nfe.xml"),
                                   nfeAssinada(QStringLiteral("13240512345678000195550010000001231000001234")));

    struct Caso
    {
        // Also decides the offset of dhRecbto: a text starting with SP gives -03:00 and one
        // starting with AC gives -05:00, although the key belongs to state 13.
        const char* verAplic;
        // Layout 2.00 writes the time without an offset, while 3.10 and 4.00 add one.
        const char* versao;
        const char* nProt;
        // Expected Id: "ID" is put before nProt unless it is already there, so ID135240000000001
        // in the last case is not prefixed twice.
        const char* id;
        const char* recebimento;
    };
    const Caso casos[] = {
        {"SP_NFE_PL009_V4", "4.00", "135240000000001", "ID135240000000001", "2024-05-01T13:45:00-03:00"},
        {"SP_NFE_PL009_V4", "2.00", "135240000000001", "ID135240000000001", "2024-05-01T13:45:00"},
        // A contingency server: the state of the key (13, Amazonas).
        {"SVRS202405", "4.00", "135240000000001", "ID135240000000001", "2024-05-01T13:45:00-04:00"},
        {"AC_1", "3.10", "ID135240000000001", "ID135240000000001", "2024-05-01T13:45:00-05:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.verAplic);
        TProcNFe p;
        p.PathNFe = caminho;
        p.Versao = QString::fromLatin1(c.versao);
        p.verAplic = QString::fromLatin1(c.verAplic);
        p.nProt = QString::fromLatin1(c.nProt);
        p.tpAmb = TFiscTipoAmbiente::taHomologacao;
        // The property carries only the local clock time; the expected 13:45:00 is the same in
        // every case and just the offset after it changes.
        p.dhRecbto = QDateTime(QDate(2024, 5, 1), QTime(13, 45, 0));
        p.digVal = QStringLiteral("abc=");
        p.cStat = 100;
        // Holds the characters XML reserves, to see them escaped exactly once in the output.
        p.xMotivo = QStringLiteral("Autorizado <teste> & cia");
        ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();
        EXPECT_EQ(p.chNFe, "13240512345678000195550010000001231000001234");
        const QString esperado = QStringLiteral("<protNFe versao=\"") + p.Versao + QStringLiteral("\"><infProt Id=\"") +
                                 QLatin1String(c.id) + QStringLiteral("\"><tpAmb>2</tpAmb><verAplic>") + p.verAplic +
                                 QStringLiteral("</verAplic><chNFe>") + p.chNFe + QStringLiteral("</chNFe><dhRecbto>") +
                                 QLatin1String(c.recebimento) + QStringLiteral("</dhRecbto><nProt>") + p.nProt +
                                 QStringLiteral("</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                                                "<xMotivo>Autorizado &lt;teste&gt; &amp; cia</xMotivo>"
                                                "</infProt></protNFe>");
        // File mode also leaves the protocol it built in XML_prot, so this property is an output
        // here and an input in string mode.
        EXPECT_EQ(p.XML_prot, esperado);
        EXPECT_TRUE(p.Gerador().ArquivoFormatoXML.endsWith(esperado + QStringLiteral("</nfeProc>")));
    }
}

// For a cancelled document the protocol is built from the cancellation group, not from the
// authorisation that stands beside it in the same answer.
TEST(TProcNFe, ArquivoDaConsultaDeSituacao)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nfe = gravar(dir, QStringLiteral("nfe.xml"), nfeAssinada());
    // Both groups carry their own number and time, and the status is 101 outside but 100 inside
    // protNFe, so each value shows which place it was read from.
    const QString cancelada = gravar(
        dir, QStringLiteral("sit.xml"),
        QStringLiteral("<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                       "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>") +
            kChave +
            QStringLiteral(
                "</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><dhRecbto>2024-05-01T10:00:00-03:00"
                "</dhRecbto><nProt>135240000000001</nProt><digVal>abc=</digVal><cStat>100</cStat></infProt>"
                "</protNFe><retCancNFe><infCanc><dhRecbto>2024-05-02T11:00:00-03:00</dhRecbto>"
                "<nProt>135240000000077</nProt></infCanc></retCancNFe></retConsSitNFe>"));
    TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.PathNFe = nfe;
    p.PathRetConsSitNFe = cancelada;
    ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();
    // Number ending in 77, from infCanc; the authorisation's ends in 01.
    EXPECT_TRUE(p.XML_prot.startsWith(QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000077\">")));
    EXPECT_TRUE(p.XML_prot.contains(
        QStringLiteral("<dhRecbto>2024-05-02T11:00:00-03:00</dhRecbto><nProt>135240000000077</nProt>")));
    // Status and reason come from the top level of the answer.
    EXPECT_TRUE(
        p.XML_prot.contains(QStringLiteral("<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>")));
    EXPECT_TRUE(p.XML_prot.contains(QStringLiteral("<chNFe>") + kChave + QStringLiteral("</chNFe>")));
}

// A receipt answer holds the protocols of a whole batch; the one whose chNFe matches the file's
// key is taken.
TEST(TProcNFe, ArquivoDaConsultaDoRecibo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nfe = gravar(dir, QStringLiteral("nfe.xml"), nfeAssinada());
    // The groups are written without Id, and the one that does not match comes first.
    const QString recibo =
        gravar(dir, QStringLiteral("rec.xml"),
               QStringLiteral("<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>") +
                   protNFe(kOutraChave, QStringLiteral("135240000000009"), false) +
                   protNFe(kChave, QStringLiteral("135240000000002"), false) + QStringLiteral("</retConsReciNFe>"));
    TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.PathNFe = nfe;
    p.PathRetConsReciNFe = recibo;
    ASSERT_TRUE(p.GerarXML()) << alertas(p).toStdString();
    // Unlike string mode, reading an answer file fills the properties.
    EXPECT_EQ(p.nProt, "135240000000002");
    EXPECT_TRUE(p.XML_prot.startsWith(QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000002\">")));

    // Every group belongs to other documents: one alert per group.
    const QString outros = gravar(dir, QStringLiteral("rec2.xml"),
                                  QStringLiteral("<retConsReciNFe>") + protNFe(kOutraChave, QStringLiteral("1")) +
                                      protNFe(kOutraChave, QStringLiteral("2")) + QStringLiteral("</retConsReciNFe>"));
    // A new object, so that neither the alerts nor the output of the successful run above can be
    // mistaken for this one's.
    TProcNFe q;
    q.Versao = QStringLiteral("4.00");
    q.PathNFe = nfe;
    q.PathRetConsReciNFe = outros;
    EXPECT_FALSE(q.GerarXML());
    EXPECT_EQ(q.Gerador().ListaDeAlertas.size(), 2) << alertas(q).toStdString();
    EXPECT_TRUE(
        q.Gerador().ListaDeAlertas.at(0).contains(QStringLiteral("ID:XR01/PROTOCOLO/NFe(Numero do protocolo)")));
    EXPECT_TRUE(q.Gerador().ArquivoFormatoXML.isEmpty());
}

// A missing file is reported as an alert and a false return, and the wording depends on which
// answer path was given.
TEST(TProcNFe, ArquivosQueFaltam)
{
    TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.PathNFe = QStringLiteral("/nao/existe/nfe.xml");
    EXPECT_FALSE(p.GerarXML());
    // The checks do not stop at the first problem: this single call reports the missing file, the
    // key that could not be read from it and the absent answer.
    const QString a = alertas(p);
    EXPECT_TRUE(a.contains(QStringLiteral("ID:XR04/NFE(NFE) - Arquivo não encontrado"))) << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado")));
    EXPECT_TRUE(a.contains(QStringLiteral("ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado")));
    EXPECT_TRUE(p.Gerador().ArquivoFormatoXML.isEmpty());

    // With only the receipt path set, the alert names PROTOCOLO; with only the situation path, as
    // in the next block, it names SITUAÇÃO.
    TProcNFe q;
    q.PathNFe = QStringLiteral("/nao/existe/nfe.xml");
    q.PathRetConsReciNFe = QStringLiteral("/nao/existe/rec.xml");
    EXPECT_FALSE(q.GerarXML());
    EXPECT_TRUE(alertas(q).contains(QStringLiteral("ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado")));

    TProcNFe r;
    r.PathNFe = QStringLiteral("/nao/existe/nfe.xml");
    r.PathRetConsSitNFe = QStringLiteral("/nao/existe/sit.xml");
    EXPECT_FALSE(r.GerarXML());
    EXPECT_TRUE(alertas(r).contains(QStringLiteral("ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado")));
}

TEST(TProcNFe, PreencherTAGECopia)
{
    // Takes the first of several occurrences, tags included.
    EXPECT_EQ(TProcNFe::PreencherTAG("cStat", "<a><cStat>100</cStat><cStat>200</cStat></a>"), "<cStat>100</cStat>");
    // A tag that is absent gives an empty element, not an empty string.
    EXPECT_EQ(TProcNFe::PreencherTAG("cStat", "<a></a>"), "<cStat></cStat>");

    TProcNFe a;
    a.nProt = QStringLiteral("1");
    a.cStat = 100;
    a.dhRecbto = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    a.XML_prot = QStringLiteral("x");
    // The generated output is not part of what Assign copies, as the last check of this test
    // shows.
    a.Gerador().ArquivoFormatoXML = QStringLiteral("saida");
    TProcNFe b;
    b.Assign(a);
    EXPECT_EQ(b.nProt, "1");
    EXPECT_EQ(b.cStat, 100);
    EXPECT_EQ(b.dhRecbto, a.dhRecbto);
    EXPECT_EQ(b.XML_prot, "x");
    EXPECT_TRUE(b.Gerador().ArquivoFormatoXML.isEmpty());
}
