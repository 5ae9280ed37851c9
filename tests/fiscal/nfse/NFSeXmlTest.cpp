/*
 * Checks the XML that the NFS-e client writes and signs, and the small rules behind it, without
 * sending anything. Documents come from the shared test declarations, pass through a client from
 * motor() and are then judged by a schema check and a signature check outside that client. Single
 * values are read back with elemento. The later tests cover plain functions: the service code, the
 * tax standing, the extraction of the access key and the compression.
 */
#include "fiscal/nfse/services/NFSeNacional.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/nfse/writer/NFSeXmlWriter.h"
#include "simulacao/Xmlsec.h"
#include "tests/fiscal/nfse/DpsDeTeste.h"
#include "tests/support/RaizesDeTeste.h"

#include <gtest/gtest.h>

using namespace fisc::nfse;
using namespace testsupport;

namespace {

// Joined with a colon and an element name, it tells the signature check which element carries the
// Id that the signature refers to.
const QString kNs = QStringLiteral("http://www.sped.fazenda.gov.br/nfse");

// Certificate and schemas are enough for signing, which also validates; no service address is set.
std::unique_ptr<TNFSeNacional> motor()
{
    auto m = std::make_unique<TNFSeNacional>();
    m->SSL().SetDadosPFX(TestPki::get().clientePfx);
    m->SSL().SetSenha(TestPki::get().senha);
    m->Config().pastaSchemas = schemaNFSe(QString());
    return m;
}

// Gives the content between the tags of the first element with that name. A missing element gives
// a marker and not an empty text, so the tables can tell absent from empty. An opening tag with
// attributes is not found.
QString elemento(const QString& xml, const QString& nome)
{
    const int i = xml.indexOf(QLatin1Char('<') + nome + QLatin1Char('>'));
    if (i < 0) return QStringLiteral("<ausente>");
    // Skips the name and its two brackets: for <IM>123</IM> found at 0, the content starts at 4
    // and the three digits are returned.
    const int ini = i + nome.size() + 2;
    return xml.mid(ini, xml.indexOf(QStringLiteral("</") + nome + QLatin1Char('>'), ini) - ini);
}

} // namespace

// Each standing the shop can have, with and without the ISS withheld: the signed DPS passes the
// official schema and xmlsec1, and carries what the national rules ask of that standing.
TEST(NFSeDps, FixturesPassamSchemaEAssinatura)
{
    struct Caso
    {
        const char* nome;
        TOpSimpNac regime;
        bool retido;
        QString opSimpNac, pAliq, totTrib, regApTribSN;
    };
    // The two ME/EPP rows expect the same rate and totals; withholding shows in tpRetISSQN alone.
    // The last row splits the total by level of government, and the state share left at zero is
    // still written as 0.00.
    const Caso casos[] = {
        {"MEI", TOpSimpNac::MEI, false, "2", "<ausente>", "<indTotTrib>0</indTotTrib>", "<ausente>"},
        {"ME/EPP", TOpSimpNac::MEEPP, false, "3", "2.50", "<pTotTribSN>6.50</pTotTribSN>", "1"},
        {"ME/EPP retido", TOpSimpNac::MEEPP, true, "3", "2.50", "<pTotTribSN>6.50</pTotTribSN>", "1"},
        {"normal retido", TOpSimpNac::NaoOptante, true, "1", "<ausente>",
         "<pTotTrib><pTotTribFed>13.45</pTotTribFed><pTotTribEst>0.00</pTotTribEst><pTotTribMun>2.00</pTotTribMun>"
         "</pTotTrib>",
         "<ausente>"},
    };
    auto m = motor();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TDPS d = dpsDeTeste(c.regime, c.retido, 7);
        const QString xml = m->AssinarDPS(d);
        // An empty text means the document passed; comparing with it puts the schema errors into
        // the failure output.
        EXPECT_EQ(xmllintTexto(schemaNFSe(QStringLiteral("DPS_v1.01.xsd")), xml), QString()) << xml.toStdString();
        const Xmlsec x = xmlsecVerifica(xml, kNs + QStringLiteral(":infDPS"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();

        EXPECT_EQ(elemento(xml, QStringLiteral("opSimpNac")), c.opSimpNac);
        EXPECT_EQ(elemento(xml, QStringLiteral("pAliq")), c.pAliq);
        EXPECT_EQ(elemento(xml, QStringLiteral("totTrib")), c.totTrib);
        EXPECT_EQ(elemento(xml, QStringLiteral("regApTribSN")), c.regApTribSN);
        EXPECT_EQ(elemento(xml, QStringLiteral("tpRetISSQN")), c.retido ? QStringLiteral("2") : QStringLiteral("1"));
        // The issuing provider's name and address are the national register's.
        const QString prest = elemento(xml, QStringLiteral("prest"));
        EXPECT_FALSE(prest.contains(QStringLiteral("<xNome>")));
        EXPECT_FALSE(prest.contains(QStringLiteral("<end>")));
        // Read inside prest, so a registration elsewhere in the document could not satisfy the
        // check.
        EXPECT_EQ(elemento(prest, QStringLiteral("IM")), QStringLiteral("12345678"));
        EXPECT_EQ(elemento(xml, QStringLiteral("dhEmi")), QStringLiteral("2026-12-28T09:30:15-03:00"));
        // The declaration was given 14.01; the missing last pair is filled with 01. The cNBS below
        // loses its dots.
        EXPECT_EQ(elemento(xml, QStringLiteral("cTribNac")), QStringLiteral("140101"));
        EXPECT_EQ(elemento(xml, QStringLiteral("cNBS")), QStringLiteral("120011000"));
        EXPECT_EQ(elemento(xml, QStringLiteral("serie")), QStringLiteral("1"));
        // One line, the taker's name escaped, the street number the schema requires.
        EXPECT_EQ(elemento(xml, QStringLiteral("xDescServ")),
                  QStringLiteral("TROCA DE TELA - 1 x 150,00 = 150,00; LIMPEZA - 1 x 50,00 = 50,00;"));
        EXPECT_TRUE(xml.contains(QStringLiteral("<xNome>CLIENTE &amp; FILHOS &lt;LTDA&gt;</xNome>")));
        EXPECT_EQ(elemento(elemento(xml, QStringLiteral("toma")), QStringLiteral("nro")), QStringLiteral("S/N"));
        // The signature covers infDPS and carries the end certificate only.
        EXPECT_TRUE(xml.contains(QStringLiteral("<Reference URI=\"#") + d.Id() + QLatin1Char('"')));
        // One certificate in the whole text means that no chain was added to the signature.
        EXPECT_EQ(xml.count(QStringLiteral("<X509Certificate>")), 1);
    }
}

// The Id has fixed widths: DPS, 7 digits of municipality, 1 for the kind of document, 14 for the
// document, 5 for the series and 15 for the number, 45 in all. Number 123 is therefore padded with
// twelve zeros.
TEST(NFSeDps, IdentificadorDaDps)
{
    TDPS d = dpsDeTeste(TOpSimpNac::MEEPP, false, 123);
    d.serie = QStringLiteral("00012");
    EXPECT_EQ(d.Id(), QStringLiteral("DPS") + QStringLiteral("3550308") + QStringLiteral("2") +
                          TestPki::get().cnpj + QStringLiteral("00012") + QStringLiteral("000000000000123"));
    EXPECT_EQ(d.Id().size(), 45);
    // Emptied so that the CPF identifies the provider.
    d.prest.CNPJ.clear();
    d.prest.CPF = QStringLiteral("123.456.789-09");
    // Position 10 follows DPS and the municipality. The kind changes from 2 to 1, and the 11
    // digits of the CPF are padded with three zeros to the 14 places.
    EXPECT_EQ(d.Id().mid(10, 15), QStringLiteral("1000") + QStringLiteral("12345678909"));
}

// A reform group, a taker with CPF and an IM left empty still make a valid document; an
// obligatory value missing is named by the schema check before anything is sent.
TEST(NFSeDps, VariantesEFaltaNomeadaPeloSchema)
{
    auto m = motor();
    TDPS d = dpsDeTeste(TOpSimpNac::NaoOptante, false);
    // An empty registration must leave the element out; an empty element is not what the test
    // accepts.
    d.prest.IM.clear();
    d.toma.CNPJ.clear();
    d.toma.CPF = QStringLiteral("529.982.247-25");
    // Switches the group on; the three codes after it are its content.
    d.IBSCBS.Informado = true;
    d.IBSCBS.cIndOp = QStringLiteral("050101");
    d.IBSCBS.CST = QStringLiteral("000");
    d.IBSCBS.cClassTrib = QStringLiteral("000001");
    const QString xml = m->AssinarDPS(d);
    EXPECT_EQ(xmllintTexto(schemaNFSe(QStringLiteral("DPS_v1.01.xsd")), xml), QString());
    EXPECT_FALSE(elemento(xml, QStringLiteral("prest")).contains(QStringLiteral("<IM>")));
    EXPECT_EQ(elemento(elemento(xml, QStringLiteral("toma")), QStringLiteral("CPF")), QStringLiteral("52998224725"));

    // The same declaration was signed just above, so the missing cNBS is the one cause of the
    // failure, and the text must name it.
    d.serv.cNBS.clear();
    const QString erro = mensagemDe([&] { (void)m->AssinarDPS(d); });
    EXPECT_TRUE(erro.contains(QStringLiteral("cNBS"))) << erro.toStdString();
}

TEST(NFSeDps, CancelamentoPassaSchemaEAssinatura)
{
    auto m = motor();
    const QString chave = QStringLiteral("35503082211222333000181000000000000726120000000017").left(50);
    const TPedidoCancelamentoNFSe p = cancelamentoDeTeste(chave);
    // The Id is PRE, the 50 digits of the key, the event code 101101 and the sequence number in
    // three digits.
    EXPECT_EQ(p.Id(), QStringLiteral("PRE") + chave + QStringLiteral("101101001"));
    const QString xml = m->AssinarPedidoCancelamento(p);
    EXPECT_EQ(xmllintTexto(schemaNFSe(QStringLiteral("pedRegEvento_v1.01.xsd")), xml), QString()) << xml.toStdString();
    const Xmlsec x = xmlsecVerifica(xml, kNs + QStringLiteral(":infPedReg"));
    EXPECT_TRUE(x.ok) << x.saida.toStdString();
    EXPECT_EQ(elemento(xml, QStringLiteral("xDesc")), QStringLiteral("Cancelamento de NFS-e"));

    // The reason takes 15 characters at least: a shorter one never leaves.
    TPedidoCancelamentoNFSe curto = p;
    curto.xMotivo = QStringLiteral("erro");
    EXPECT_TRUE(mensagemDe([&] { (void)m->AssinarPedidoCancelamento(curto); }).contains(QStringLiteral("xMotivo")));
}

TEST(NFSeRegras, CodigoTribNacional)
{
    // Dotted parts are padded to two digits and a missing third part becomes 01: 7.02 gives 07,
    // 02, 01. Four digits without dots also get 01, and six are kept. A lone item such as 14, or
    // seven digits, gives an empty text and not a guess.
    const std::pair<const char*, const char*> casos[] = {
        {"14.01", "140101"}, {"7.02", "070201"}, {"1401", "140101"}, {"140102", "140102"},
        {"1.05.01", "010501"}, {"", ""}, {"14", ""}, {"1234567", ""},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(CodigoTribNacional(QString::fromLatin1(entrada)), QString::fromLatin1(esperado)) << entrada;
}

// Codes 1 and 2 both count as ME/EPP and blanks around the code are ignored. An empty code falls
// to NaoOptante, like 3.
TEST(NFSeRegras, RegimeDoCRT)
{
    EXPECT_EQ(OpSimpNacDoCRT(QStringLiteral("1")), TOpSimpNac::MEEPP);
    EXPECT_EQ(OpSimpNacDoCRT(QStringLiteral(" 2 ")), TOpSimpNac::MEEPP);
    EXPECT_EQ(OpSimpNacDoCRT(QStringLiteral("4")), TOpSimpNac::MEI);
    EXPECT_EQ(OpSimpNacDoCRT(QStringLiteral("3")), TOpSimpNac::NaoOptante);
    EXPECT_EQ(OpSimpNacDoCRT(QString()), TOpSimpNac::NaoOptante);
}

// The key is taken from the note's Id or from chNFSe, and only when it is exactly 50 digits;
// any other run of digits in the text is never a key.
TEST(NFSeRegras, ExtrairChaveNacional)
{
    // Seven digits filled up with sevens to 50; the neighbours with 49 and 51 digits test the
    // exact length.
    const QString k50 = QString(QStringLiteral("3550308")).leftJustified(50, QLatin1Char('7'));
    const QString k49 = k50.left(49);
    const QString k51 = k50 + QLatin1Char('1');
    // Covers both kinds of quotes, a namespace prefix and blanks around the digits. With 49 digits
    // in the Id and 50 in chNFSe, the search must go on to the second source. A number of 51
    // digits must not be cut to 50, and 50 digits in nNFSe or obs do not count.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("<infNFSe Id=\"NFS%1\">").arg(k50), k50},
        {QStringLiteral("<infNFSe id='NFS%1'>").arg(k50), k50},
        {QStringLiteral("<infNFSe Id=\"NFS%1\">").arg(k49), QString()},
        {QStringLiteral("<infNFSe Id=\"NFS%1\">").arg(k51), QString()},
        {QStringLiteral("<chNFSe>%1</chNFSe>").arg(k50), k50},
        {QStringLiteral("<ns2:chNFSe> %1 </ns2:chNFSe>").arg(k50), k50},
        {QStringLiteral("<chNFSe>%1</chNFSe>").arg(k51), QString()},
        {QStringLiteral("<infNFSe Id=\"NFS%1\"><chNFSe>%2</chNFSe>").arg(k49, k50), k50},
        {QStringLiteral("<nNFSe>%1</nNFSe><obs>%2</obs>").arg(k50, k50), QString()},
        {QStringLiteral("   "), QString()},
    };
    for (const auto& [xml, esperado] : casos) EXPECT_EQ(ExtrairChaveNacional(xml), esperado) << xml.toStdString();
}

TEST(NFSeXml, CompactacaoIdaEVolta)
{
    // The accented letters show that the text encoding survives the round trip as well.
    const QString xml = QStringLiteral("<DPS>serviço ção</DPS>");
    QString volta;
    ASSERT_TRUE(DescompactarXmlNFSe(CompactarXmlNFSe(xml), volta));
    EXPECT_EQ(volta, xml);
    // Input that cannot be unpacked must be reported by the return value, so a caller has to check
    // it before using the text.
    EXPECT_FALSE(DescompactarXmlNFSe(QStringLiteral("bm90IGd6aXA="), volta));
    EXPECT_FALSE(DescompactarXmlNFSe(QStringLiteral("%%%"), volta));
}
