// Writer -> reader -> writer gives the same bytes for every sample document, bare, signed
// with its QR code and processed with its protocol.
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "tests/support/nfe/NFeFixtures.h"
#include <gtest/gtest.h>

namespace {

// The states' own offsets, as the writer tests use them.
class FusoDasUFs
{
public:
    // The member is initialised before the body runs, so the previous configuration is saved
    // before it is replaced.
    FusoDasUFs() : m_antes(TimeZoneGlobal())
    {
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
    }
    // Restores the process-wide setting even when a fatal assertion leaves the test early, so
    // later tests do not inherit it.
    ~FusoDasUFs() { DefinirTimeZoneGlobal(m_antes); }

private:
    TTimeZoneConf m_antes;
};

// Xml() is read after GerarXml(), which produces the text.
QString escrever(TNFe& nfe)
{
    TNFeXmlWriter w(nfe);
    w.GerarXml();
    return w.Xml();
}

// The values are plain made-up texts: the round trip compares characters and does not verify a
// signature.
void assinada(TNFe& nfe)
{
    nfe.signature.DigestValue = QStringLiteral("q1w2e3r4t5y6u7i8o9p0a1s2d3f=");
    nfe.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJlLXZhbHVl");
    nfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    // Only model 65 gets a QR code in this form; other models stay without the supplementary
    // group.
    if (nfe.Ide.modelo == 65) {
        nfe.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") +
                                QStringLiteral("35240511222333000181650010000000011123456780|2|2|1|ABCDEF0123456789");
        nfe.infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    }
}

// A QR code of version 3 (no "?p=" parameter), which the writer keeps in a CDATA section.
void qrCodeEmCDATA(TNFe& nfe)
{
    // Called first because it also sets a QR code for model 65, which the lines below replace.
    assinada(nfe);
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode/") +
                            QStringLiteral("35240511222333000181650010000000011123456780|3|2&lt;x&gt;");
    nfe.infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
}

void processada(TNFe& nfe)
{
    assinada(nfe);
    TProcNFe& p = nfe.procNFe;
    p.tpAmb = TFiscTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    p.chNFe = nfe.ChaveDosCampos(); // a protocol is of the document's own key
    p.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(14, 31, 5));
    p.nProt = QStringLiteral("135240000000001");
    p.digVal = QStringLiteral("q1w2e3r4t5y6u7i8o9p0a1s2d3f=");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

// Where two texts part, with some text before it.
std::string diferenca(const QString& a, const QString& b)
{
    // Ends at the first differing character or, when one text is a prefix of the other, at the
    // length of the shorter.
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i)) ++i;
    // For a difference at 500 the excerpt covers 380 to 619; for one at 50 it starts at 0. The
    // explicit type is needed because 0 and i have different types.
    const qsizetype de = std::max<qsizetype>(0, i - 120);
    return ("\nprimeiro: ..." + a.mid(de, 240) + "\nsegundo:  ..." + b.mid(de, 240)).toStdString();
}

} // namespace

TEST(TNFeXmlReader, IdaEVoltaDaOsMesmosBytesEmCadaAmostra)
{
    // Has to live until the end of the test, since both writings must use the same offsets to be
    // comparable.
    FusoDasUFs fuso;
    const struct
    {
        const char* nome;
        // Null means the sample is written as it was filled in.
        void (*ajuste)(TNFe&);
    } formas[] = {{"sem assinatura", nullptr},
                  {"assinada", assinada},
                  {"QR code em CDATA", qrCodeEmCDATA},
                  {"processada", processada}};

    for (const auto& f : nfefixtures::Todas()) {
        for (const auto& forma : formas) {
            SCOPED_TRACE(std::string(f.nome) + " / " + forma.nome);
            // A new document for each form, because the adjustments change it in place.
            auto original = nfefixtures::Criar(f.preencher);
            if (forma.ajuste) forma.ajuste(*original);
            const QString primeiro = escrever(*original);
            // Makes sure the CDATA form really occurs, otherwise this round would prove nothing
            // about reading it.
            if (forma.ajuste == qrCodeEmCDATA && original->Ide.modelo == 65) {
                EXPECT_TRUE(primeiro.contains(QStringLiteral("<qrCode><![CDATA[https://"))) << primeiro.toStdString();
            }

            TNFe lido;
            TNFeXmlReader r(&lido);
            r.Arquivo = primeiro;
            ASSERT_TRUE(r.LerXml());
            const QString segundo = escrever(lido);
            EXPECT_EQ(segundo, primeiro) << diferenca(primeiro, segundo);
            // Compared with the original, because equal texts alone would not show an item the
            // first writing had already lost.
            EXPECT_EQ(lido.Det.Count(), original->Det.Count());
            EXPECT_EQ(lido.infNFe.ID, original->infNFe.ID);
        }
    }
}
