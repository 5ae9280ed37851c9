// Road MDF-e written from the model, signed by the engine and checked by the official schemas
// (xmllint) and by xmlsec1; the event details; the reader over the processed form.
#include "tests/support/mdfe/FixturesMDFe.h"

#include "fiscal/mdfe/reader/MDFeXmlReader.h"
#include "fiscal/mdfe/writer/MDFeXmlWriter.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/RaizesDeTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace mdfefixtures;

namespace {

// Shared ground for the tests below. The time zone is process-wide state, so the previous one is
// saved on construction and put back in TearDown. dir is declared before motor and therefore
// destroyed after it, which keeps the configured directory in place for the engine's whole life.
struct EscritaMDFe : ::testing::Test
{
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    QTemporaryDir dir;
    TFiscMDFe motor;

    void SetUp() override
    {
        TTimeZoneConf c;
        // Expected texts carry the -03:00 offset, so the mode is set here instead of being
        // inherited from whichever test ran before.
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
        // Only the RS section: the one authority serves every state.
        QFile ini(dir.filePath(QStringLiteral("FiscServicos.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[MDFe_RS_H]\nURL-QRCode_3.00=https://dfe-portal.exemplo.test/mdfe/qrCode\n");
        // Closing flushes the buffered text to disk before configurar is given this directory.
        ini.close();
        configurar(motor, dir.path());
    }
    void TearDown() override { DefinirTimeZoneGlobal(fusoAntes); }

    // Starts from the standard road manifest, applies ajuste and only then signs: a change made
    // after Assinar would not be covered by the signature. An empty ajuste leaves the standard
    // manifest as it is.
    TManifestoMDFe& assinado(const std::function<void(TMDFe&)>& ajuste, int numero = 1)
    {
        TManifestoMDFe& m = motor.Adicionar();
        rodoviario(m.MDFe(), numero);
        if (ajuste) ajuste(m.MDFe());
        m.Assinar();
        return m;
    }
};

// One row of the variant table. nome ends up in the test's name, so it must be unique and hold
// only letters, digits or underscores, as GoogleTest requires.
struct CasoManifesto
{
    const char* nome;
    std::function<void(TMDFe&)> ajuste;
    std::vector<const char*> presentes; // texts the signed document carries
    std::vector<const char*> ausentes;  // texts it must not carry
};

// Joins the fixture with the parameter interface, so each row gets a fresh directory, engine and
// time zone.
class ManifestosMDFe : public EscritaMDFe, public ::testing::WithParamInterface<CasoManifesto>
{};

} // namespace

// Each variant, signed, passes the main schema and the road modal's schema with xmllint and its
// signature with xmlsec1 (trusting only the test CA).
TEST_P(ManifestosMDFe, AssinadoPassaNosSchemasOficiaisENoXmlsec)
{
    const CasoManifesto& caso = GetParam();
    TManifestoMDFe& m = assinado(caso.ajuste, 42);
    const QString xml = m.XMLAssinado();
    ASSERT_FALSE(xml.isEmpty());
    // The validator's complaint is compared with an empty string, so a failure prints the reason
    // itself.
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("mdfe_v3.00.xsd"), xml), QString());
    // Cut out so that the modal can be validated as a document of its own.
    const QString rodo = elemento(xml, QStringLiteral("rodo"));
    ASSERT_FALSE(rodo.isEmpty());
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("mdfeModalRodoviario_v3.00.xsd"), rodo), QString());
    // The second argument names, with its namespace, the element whose Id the signature refers to.
    const auto v = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/mdfe:infMDFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    // The engine's own checks must reach the same verdict as the external tools on the same text.
    EXPECT_NO_THROW(m.Validar());
    QString erro;
    EXPECT_TRUE(m.VerificarAssinatura(erro)) << erro.toStdString();
    // These are plain substring searches, so a text spanning several tags also fixes their order
    // and that nothing stands between them.
    for (const char* t : caso.presentes) EXPECT_TRUE(xml.contains(QString::fromUtf8(t))) << t;
    for (const char* t : caso.ausentes) EXPECT_FALSE(xml.contains(QString::fromUtf8(t))) << t;
}

// The first row has no adjustment and shows what the standard manifest writes; the others change
// only what they are about. The bank rows fix a precedence: bank and branch, then CNPJIPEF, then
// PIX, with only the first available form written.
INSTANTIATE_TEST_SUITE_P(
    Variantes, ManifestosMDFe,
    ::testing::Values(
        CasoManifesto{"CTeComPix",
                      nullptr,
                      {"<infBanc><PIX>financeiro@exemplo.com.br</PIX></infBanc>", "<infCTe><chCTe>", "<qCTe>1</qCTe>",
                       "<infLotacao><infLocalCarrega><CEP>01001000</CEP>", "<IE>111111111119</IE>",
                       "<fone>1133334444</fone>", "<CPF>39053344705</CPF>", "<respSeg>1</respSeg>"},
                      {"<codBanco>", "<CNPJIPEF>"}},
        CasoManifesto{"BancoEAgenciaSemPix",
                      [](TMDFe& m) {
                          // The four values are bank, branch, CNPJIPEF and PIX key. All are
                          // filled, so the absence of the last two proves that bank and branch
                          // win.
                          m.rodo.infPag[0].infBanc = {QStringLiteral("001"), QStringLiteral("1234"),
                                                      QStringLiteral("11444777000161"), QStringLiteral("chave")};
                      },
                      {"<infBanc><codBanco>001</codBanco><codAgencia>1234</codAgencia></infBanc>"},
                      {"<PIX>", "<CNPJIPEF>"}},
        CasoManifesto{"InstituicaoDePagamento",
                      [](TMDFe& m) {
                          // With bank and branch empty, CNPJIPEF is used even though a PIX key is
                          // present. It goes in with its mask and must come out as digits only.
                          m.rodo.infPag[0].infBanc = {QString(), QString(), QStringLiteral("11.444.777/0001-61"),
                                                      QStringLiteral("chave")};
                      },
                      {"<infBanc><CNPJIPEF>11444777000161</CNPJIPEF></infBanc>"},
                      {"<PIX>"}},
        CasoManifesto{"EstrangeiroVenceOCPF",
                      [](TMDFe& m) {
                          m.rodo.infPag[0].CNPJCPF = QStringLiteral("39053344705");
                          // CNPJCPF stays filled to show that the foreign identifier replaces it.
                          // The absent text includes the following <Comp> because the driver has
                          // the same CPF, which rightly remains in the document.
                          m.rodo.infPag[0].idEstrangeiro = QStringLiteral("EXT12345");
                          m.rodo.infContratante[0].idEstrangeiro = QStringLiteral("EXT12345");
                      },
                      {"<idEstrangeiro>EXT12345</idEstrangeiro>"},
                      {"<CPF>39053344705</CPF><Comp>"}},
        CasoManifesto{"NFeCargaPropriaTresReboques",
                      [](TMDFe& m) {
                          m.ide.tpEmit = 2;
                          // Zero stands for not informed here: the tag must be missing, not
                          // written as 0.
                          m.ide.tpTransp = 0;
                          // A default-constructed owner replaces the one from the standard
                          // manifest.
                          m.rodo.veicTracao.prop = TPropMDFe();
                          // The standard manifest already has one trailer, numbered 002, so these
                          // two make three.
                          m.rodo.veicReboque.push_back(reboque(QStringLiteral("GHI7J89"), QStringLiteral("003")));
                          m.rodo.veicReboque.push_back(reboque(QStringLiteral("KLM1N23"), QStringLiteral("004")));
                          m.infMunDescarga[0].infCTe.clear();
                          // The same key twice is enough for this test. The totals below are set
                          // by hand to agree with the list: qNFe is 2, and qCTe at 0 must leave
                          // its tag out.
                          m.infMunDescarga[0].infNFe << kChaveNFe << kChaveNFe;
                          m.seg.clear();
                          m.tot.qCTe = 0;
                          m.tot.qNFe = 2;
                          m.tot.cUnid = QStringLiteral("02");
                      },
                      {"<tpEmit>2</tpEmit>", "<infNFe><chNFe>", "<qNFe>2</qNFe>", "<cInt>004</cInt>",
                       "<tpRod>03</tpRod><tpCar>02</tpCar>", "<cUnid>02</cUnid>"},
                      {"<tpTransp>", "<seg>", "<infCTe>", "<qCTe>"}},
        CasoManifesto{"SemLotacaoNemFacultativos",
                      [](TMDFe& m) {
                          // Without the loading CEP the infLotacao group is left out, while
                          // prodPred itself stays.
                          m.prodPred.CEPCarrega.clear();
                          // With these five cleared, the whole infANTT wrapper must disappear too,
                          // not remain as an empty element.
                          m.rodo.infCIOT.clear();
                          m.rodo.disp.clear();
                          m.rodo.categCombVeic.clear();
                          m.rodo.infContratante.clear();
                          m.rodo.infPag.clear();
                          m.ide.indCanalVerde = true;
                          // No offset is given here; the writer adds it, so 06:00 becomes
                          // 2026-12-29T06:00:00-03:00.
                          m.ide.dhIniViagem = QDateTime(QDate(2026, 12, 29), QTime(6, 0));
                      },
                      {"<prodPred>", "<indCanalVerde>1</indCanalVerde>", "<dhIniViagem>2026-12-29T06:00:00-03:00"},
                      {"<infLotacao>", "<infANTT>"}}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(EscritaMDFe, ChaveIdEQRCodeDoManifesto)
{
    TManifestoMDFe& m = assinado(nullptr, 42);
    const QString chave = m.MDFe().Chave();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(m.MDFe().Id, QStringLiteral("MDFe") + chave);
    // The key is checked by position, counting from 0: state at 0, year and month at 2 (2612 is
    // December 2026), model at 20, series at 22, number at 25 padded to nine digits, numeric code
    // at 35 and the check digit last. The characters at 6 to 19 and at 34 are not compared.
    EXPECT_EQ(chave.left(2), QStringLiteral("35"));
    EXPECT_EQ(chave.mid(2, 4), QStringLiteral("2612"));
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("58"));
    EXPECT_EQ(chave.mid(22, 3), QStringLiteral("001"));
    EXPECT_EQ(chave.mid(25, 9), QStringLiteral("000000042"));
    EXPECT_EQ(chave.mid(35, 8), QStringLiteral("12345678"));
    EXPECT_EQ(chave.right(1), QString::number(m.MDFe().ide.cDV));
    // The address comes from the ini written in SetUp. The & between the parameters must appear
    // escaped, since this is the text of an XML element.
    EXPECT_TRUE(m.XMLAssinado().contains(
        QStringLiteral("<infMDFeSupl><qrCodMDFe>https://dfe-portal.exemplo.test/mdfe/qrCode?chMDFe=") + chave +
        QStringLiteral("&amp;tpAmb=2</qrCodMDFe></infMDFeSupl>")));
}

TEST_F(EscritaMDFe, HashDoResponsavelTecnicoSoComIdentificadorECodigo)
{
    // The numeric identifier is written with three digits, so 1 becomes 001.
    motor.Configuracoes().RespTec().SetIdCSRT(1);
    motor.Configuracoes().RespTec().SetCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
    TManifestoMDFe& m = assinado(nullptr, 7);
    EXPECT_TRUE(m.XMLAssinado().contains(QStringLiteral("<idCSRT>001</idCSRT><hashCSRT>")));
    EXPECT_NO_THROW(m.Validar());
    // The identifier stays at 1 and only the code is emptied. The next manifest must still carry
    // infRespTec, without the hash: both values are needed for it.
    motor.Configuracoes().RespTec().SetCSRT(QString());
    TManifestoMDFe& s = assinado(nullptr, 8);
    EXPECT_TRUE(s.XMLAssinado().contains(QStringLiteral("<infRespTec><CNPJ>11222333000181</CNPJ>")));
    EXPECT_FALSE(s.XMLAssinado().contains(QStringLiteral("hashCSRT")));
}

// The main schema skips the modal: a modal outside its own schema is caught by the second check,
// with the schema's text.
TEST_F(EscritaMDFe, ModalForaDoSchemaRecusadoComOTextoDoSchema)
{
    // A manifest without drivers can still be signed; it is Validar that refuses it.
    TManifestoMDFe& m = assinado([](TMDFe& x) { x.rodo.condutor.clear(); }, 3);
    // Confirms that the main schema has no objection, so the error below can only come from the
    // modal's check.
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("mdfe_v3.00.xsd"), m.XMLAssinado()), QString());
    // mensagemDe runs the call and hands back the exception's text, which must name both the
    // schema and the missing element.
    const QString msg = testsupport::mensagemDe([&] { m.Validar(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("mdfeModalRodoviario_v3.00.xsd"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("condutor"))) << msg.toStdString();
}

// The processed form joins the signed manifest and its protocol; the reader gets the tree back
// from it, protocol included.
TEST_F(EscritaMDFe, ProcessadoPassaNoSchemaELeitorDevolveOManifesto)
{
    TManifestoMDFe& m = assinado(nullptr, 9);
    const QString chave = m.MDFe().Chave();
    // Written by hand as the authority's answer; only the key changes, taken from the manifest
    // just signed so that both parts refer to the same document.
    const QString prot = QStringLiteral("<protMDFe versao=\"3.00\"><infProt Id=\"ID935260000000001\"><tpAmb>2</tpAmb>"
                                        "<verAplic>RS20261228</verAplic><chMDFe>") +
                         chave +
                         QStringLiteral("</chMDFe><dhRecbto>2026-12-28T09:31:00-03:00</dhRecbto>"
                                        "<nProt>935260000000001</nProt><digVal>vFL68WETQ+mvj1aJAMDx+oVi928=</digVal>"
                                        "<cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt>"
                                        "</protMDFe>");
    const QString proc = TMDFeXmlWriter::GerarProcessado(m.XMLAssinado(), prot);
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("procMDFe_v3.00.xsd"), proc), QString());
    // Wrapping must leave the signed part intact, as a change inside infMDFe would break its
    // digest.
    const auto v = testsupport::xmlsecVerifica(proc, QStringLiteral("http://www.portalfiscal.inf.br/mdfe:infMDFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();

    const TMDFe lido = TMDFeXmlReader::Ler(proc);
    EXPECT_EQ(lido.Id, m.MDFe().Id);
    EXPECT_EQ(lido.ide.nMDF, 9);
    EXPECT_EQ(lido.ide.infMunCarrega.at(0).xMunCarrega, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(lido.ide.UFPer, QStringList{QStringLiteral("MG")});
    EXPECT_EQ(lido.Emit.enderEmit.CEP, QStringLiteral("01001000"));
    EXPECT_EQ(lido.rodo.veicTracao.placa, QStringLiteral("ABC1D23"));
    EXPECT_EQ(lido.rodo.veicTracao.prop.RNTRC, QStringLiteral("12345678"));
    // Sizes are asserted, not merely expected, before indexing: operator[] on an empty vector is
    // undefined behaviour, so the test has to stop first.
    ASSERT_EQ(lido.rodo.condutor.size(), 1u);
    EXPECT_EQ(lido.rodo.condutor[0].CPF, QStringLiteral("39053344705"));
    ASSERT_EQ(lido.rodo.veicReboque.size(), 1u);
    EXPECT_EQ(lido.rodo.veicReboque[0].cInt, QStringLiteral("002"));
    ASSERT_EQ(lido.rodo.infPag.size(), 1u);
    EXPECT_EQ(lido.rodo.infPag[0].infBanc.PIX, QStringLiteral("financeiro@exemplo.com.br"));
    // Amounts are compared through their raw integers, which avoids any rounding by way of double.
    EXPECT_EQ(lido.rodo.infPag[0].vContrato, Currency::fromRaw(15000000));
    EXPECT_EQ(lido.rodo.disp.at(0).CNPJPg, QStringLiteral("39053344705"));
    ASSERT_EQ(lido.infMunDescarga.size(), 1u);
    EXPECT_EQ(lido.infMunDescarga[0].infCTe, QStringList{kChaveCTe});
    EXPECT_EQ(lido.seg.at(0).nAver, QStringList{QStringLiteral("AVERB0001")});
    EXPECT_EQ(lido.tot.qCarga, Currency::fromRaw(12505000));
    EXPECT_EQ(lido.prodPred.CEPDescarrega, QStringLiteral("20040020"));
    // The text was escaped on writing, so this equality also shows that the reader turns &amp;
    // back into &.
    EXPECT_EQ(lido.qrCodMDFe, m.MDFe().qrCodMDFe);
    EXPECT_EQ(lido.protMDFe.nProt, QStringLiteral("935260000000001"));
    EXPECT_EQ(lido.protMDFe.cStat, 100);

    // A second manifest loaded from the processed text must still verify and must return that text
    // unchanged, not a rewritten equivalent.
    TManifestoMDFe& outro = motor.Adicionar();
    outro.LerXML(proc);
    QString erro;
    EXPECT_TRUE(outro.VerificarAssinatura(erro)) << erro.toStdString();
    EXPECT_EQ(outro.XMLProcessado(), proc);

    // mensagemDe returns this fixed text when nothing is thrown, so being different from it means
    // the reader refused the foreign root element.
    EXPECT_NE(testsupport::mensagemDe([] { (void)TMDFeXmlReader::Ler(QStringLiteral("<nada/>")); }),
              QStringLiteral("<nenhuma exceção>"));
}

namespace {

// detalhe is a function, so the XML is built inside the running test and not while the parameter
// table is put together. schemaDetalhe is the file that validates this detail alone.
struct CasoEvento
{
    const char* nome;
    const char* tpEvento;
    std::function<QString()> detalhe;
    const char* schemaDetalhe;
};

// The same number as nProt in the processed form above.
const QString kProt = QStringLiteral("935260000000001");

// Borrows the payments of the standard road manifest, so both payment events start from a list
// already known to pass the modal's schema.
std::vector<TInfPagMDFe> pagamentos()
{
    TMDFe m;
    rodoviario(m);
    return m.rodo.infPag;
}

class EventosMDFe : public EscritaMDFe, public ::testing::WithParamInterface<CasoEvento>
{};

} // namespace

// Each detail passes its own schema, and the signed request passes eventoMDFe and xmlsec1.
TEST_P(EventosMDFe, DetalheEPedidoPassamNosSchemasENoXmlsec)
{
    const CasoEvento& caso = GetParam();
    TManifestoMDFe& m = assinado(nullptr, 11);
    const QString det = caso.detalhe();
    // The detail is checked alone first, which separates an error in building it from one in the
    // engine's envelope or signature.
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QLatin1String(caso.schemaDetalhe), det), QString()) << det.toStdString();
    QString evento;
    // The assignment sits inside the assertion because evento is needed afterwards; if GerarEvento
    // throws, the test ends here.
    ASSERT_NO_THROW(evento = motor.GerarEvento(m.MDFe().Id, m.MDFe().Emit.CNPJCPF, QLatin1String(caso.tpEvento), 1, det));
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("eventoMDFe_v3.00.xsd"), evento), QString());
    // The event's Id is "ID", the event type, the 44-digit key and the sequence in three digits,
    // so sequence 1 ends in 001.
    EXPECT_TRUE(evento.contains(QStringLiteral("Id=\"ID") + QLatin1String(caso.tpEvento) + m.MDFe().Chave() +
                                QStringLiteral("001\"")));
    // In an event the signed element is infEvento, not infMDFe.
    const auto v = testsupport::xmlsecVerifica(evento, QStringLiteral("http://www.portalfiscal.inf.br/mdfe:infEvento"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
}

// One row for each event type, pairing the builder with its type code and schema. InclusaoCondutor
// receives a masked CPF, which must be reduced to digits to pass. In Encerramento the municipality
// 3304557 begins with 33, the state code given beside it.
INSTANTIATE_TEST_SUITE_P(
    Seis, EventosMDFe,
    ::testing::Values(
        CasoEvento{"Cancelamento", TMDFeEventos::kCancelamento,
                   [] { return TMDFeEventos::Cancelamento(kProt, QStringLiteral("ERRO NA DIGITACAO DO MANIFESTO")); },
                   "evCancMDFe_v3.00.xsd"},
        CasoEvento{"Encerramento", TMDFeEventos::kEncerramento,
                   [] { return TMDFeEventos::Encerramento(kProt, QDate(2026, 12, 28), 33, 3304557); },
                   "evEncMDFe_v3.00.xsd"},
        CasoEvento{"InclusaoCondutor", TMDFeEventos::kInclusaoCondutor,
                   [] { return TMDFeEventos::InclusaoCondutor(QStringLiteral("MARIA SOUZA"), QStringLiteral("390.533.447-05")); },
                   "evIncCondutorMDFe_v3.00.xsd"},
        CasoEvento{"InclusaoDFe", TMDFeEventos::kInclusaoDFe,
                   [] {
                       // The inner braces are a list with one entry: unloading municipality code,
                       // its name and the NFe key.
                       return TMDFeEventos::InclusaoDFe(kProt, 3550308, QStringLiteral("SAO PAULO"),
                                                        {{3304557, QStringLiteral("RIO DE JANEIRO"), kChaveNFe}});
                   },
                   "evInclusaoDFeMDFe_v3.00.xsd"},
        CasoEvento{"PagtoOperacao", TMDFeEventos::kPagtoOperacao,
                   [] { return TMDFeEventos::PagtoOperacao(kProt, 1, 1, pagamentos()); }, "evPagtoOperMDFe_v3.00.xsd"},
        CasoEvento{"AlteracaoPagto", TMDFeEventos::kAlteracaoPagto,
                   [] { return TMDFeEventos::AlteracaoPagto(kProt, pagamentos()); },
                   "evAlteracaoPagtoServMDFe_v3.00.xsd"}),
    [](const auto& i) { return std::string(i.param.nome); });

// A detail outside its schema stops before anything is signed, naming the schema.
TEST_F(EscritaMDFe, DetalheInvalidoRecusadoAntesDeAssinar)
{
    TManifestoMDFe& m = assinado(nullptr, 12);
    // Same arguments as the valid InclusaoDFe row except for the empty protocol, so that is the
    // only reason for refusal. Building the detail does not check it, which is why this call stays
    // outside the lambda.
    const QString semProtocolo = TMDFeEventos::InclusaoDFe(QString(), 3550308, QStringLiteral("SAO PAULO"),
                                                           {{3304557, QStringLiteral("RIO DE JANEIRO"), kChaveNFe}});
    const QString msg = testsupport::mensagemDe([&] {
        (void)motor.GerarEvento(m.MDFe().Id, m.MDFe().Emit.CNPJCPF, QLatin1String(TMDFeEventos::kInclusaoDFe), 1,
                                semProtocolo);
    });
    // The name is that of the detail's schema, not of eventoMDFe, which shows that the detail's
    // own check stopped the event.
    EXPECT_TRUE(msg.contains(QStringLiteral("evInclusaoDFeMDFe_v3.00.xsd"))) << msg.toStdString();
}
