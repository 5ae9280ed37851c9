// CT-e and CT-e OS written from the model, signed by the engine and checked by the official schemas
// (xmllint) and by xmlsec1; events; the reader over the processed form.
#include "tests/fiscal/cte/FixturesCTe.h"

#include "fiscal/cte/reader/CTeXmlReader.h"
#include "fiscal/cte/writer/CTeXmlWriter.h"
#include "fiscal/engine/DFeSSL.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/RaizesDeTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ctefixtures;

namespace {

struct EscritaCTe : ::testing::Test
{
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    QTemporaryDir dir;
    TFiscCTe motor;

    void SetUp() override
    {
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
        QFile ini(dir.filePath(QStringLiteral("FiscServicos.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[CTe_SP_H]\nURL-QRCode_4.00=https://cte.exemplo.test/qrcode\n");
        ini.close();
        configurar(motor, dir.path());
    }
    void TearDown() override { DefinirTimeZoneGlobal(fusoAntes); }

    TConhecimento& assinado(void (*fixture)(TCTe&), int numero = 1)
    {
        TConhecimento& c = motor.Adicionar();
        fixture(c.CTe());
        c.CTe().ide.nCT = numero;
        c.Assinar();
        return c;
    }
};

void rodo(TCTe& c) { rodoviario(c); }
void osTAF(TCTe& c) { os(c, true); }
void osRegistro(TCTe& c) { os(c, false); }

// The element `tag` of a text (first one), whole, with the CT-e namespace declared on it.
QString elemento(const QString& xml, const QString& tag)
{
    const qsizetype i = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype f = xml.indexOf(fim, i);
    if (i < 0 || f < 0) return {};
    QString e = xml.mid(i, f + fim.size() - i);
    return e.replace(0, tag.size() + 1,
                     QLatin1Char('<') + tag + QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/cte\""));
}

} // namespace

struct CasoDocumento
{
    const char* nome;
    void (*fixture)(TCTe&);
    const char* schema;
    const char* modal;
    const char* schemaModal;
    const char* raiz;
};

class DocumentosCTe : public EscritaCTe, public ::testing::WithParamInterface<CasoDocumento>
{};

// Each fixture, signed, passes its schema and its modal's schema with xmllint and its signature
// with xmlsec1 (trusting only the test CA); the key, the QR text and the technical responsible's
// hash are in place.
TEST_P(DocumentosCTe, AssinadoPassaNosSchemasOficiaisENoXmlsec)
{
    const CasoDocumento& caso = GetParam();
    TConhecimento& c = assinado(caso.fixture, 42);
    const QString xml = c.XMLAssinado();
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QLatin1String(caso.schema), xml), QString());
    const QString modal = elemento(xml, QLatin1String(caso.modal));
    ASSERT_FALSE(modal.isEmpty()) << caso.modal;
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QLatin1String(caso.schemaModal), modal), QString());
    const auto v = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/cte:infCte"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    EXPECT_NO_THROW(c.Validar());
    QString erro;
    EXPECT_TRUE(c.VerificarAssinatura(erro)) << erro.toStdString();

    const QString chave = c.CTe().Chave();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(20, 2), QString::number(c.CTe().ide.mod));
    EXPECT_EQ(chave.mid(25, 9), QStringLiteral("000000042"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<qrCodCTe>https://cte.exemplo.test/qrcode?chCTe=") + chave +
                             QStringLiteral("&amp;tpAmb=2</qrCodCTe>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<%1 ").arg(QLatin1String(caso.raiz))));
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, DocumentosCTe,
    ::testing::Values(CasoDocumento{"Rodoviario", rodo, "cte_v4.00.xsd", "rodo", "cteModalRodoviario_v4.00.xsd", "CTe"},
                      CasoDocumento{"OSComTAF", osTAF, "cteOS_v4.00.xsd", "rodoOS", "cteModalRodoviarioOS_v4.00.xsd",
                                    "CTeOS"},
                      CasoDocumento{"OSComRegistroEstadual", osRegistro, "cteOS_v4.00.xsd", "rodoOS",
                                    "cteModalRodoviarioOS_v4.00.xsd", "CTeOS"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(EscritaCTe, HashDoResponsavelTecnicoSoComIdentificadorECodigo)
{
    motor.Configuracoes().RespTec().SetIdCSRT(1);
    motor.Configuracoes().RespTec().SetCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
    TConhecimento& c = assinado(rodo, 7);
    EXPECT_TRUE(c.XMLAssinado().contains(QStringLiteral("<idCSRT>001</idCSRT><hashCSRT>")));
    EXPECT_NO_THROW(c.Validar());

    TFiscCTe outro;
    QTemporaryDir d2;
    QFile ini(d2.filePath(QStringLiteral("FiscServicos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CTe_SP_H]\nURL-QRCode_4.00=https://cte.exemplo.test/qrcode\n");
    ini.close();
    configurar(outro, d2.path());
    TConhecimento& s = outro.Adicionar();
    rodoviario(s.CTe(), 8);
    s.Assinar();
    EXPECT_FALSE(s.XMLAssinado().contains(QStringLiteral("hashCSRT")));
}

// The main schema skips the modal: a modal outside its own schema is caught by the second check,
// with the schema's text.
TEST_F(EscritaCTe, ModalForaDoSchemaRecusadoComOTextoDoSchema)
{
    TConhecimento& c = motor.Adicionar();
    rodoviario(c.CTe(), 3);
    c.CTe().rodo.RNTRC = QStringLiteral("ABC");
    c.Assinar();
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("cte_v4.00.xsd"), c.XMLAssinado()), QString());
    const QString msg = testsupport::mensagemDe([&] { c.Validar(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("cteModalRodoviario_v4.00.xsd"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("RNTRC"))) << msg.toStdString();
}

TEST_F(EscritaCTe, DocumentoForaDoSchemaRecusado)
{
    TConhecimento& c = motor.Adicionar();
    os(c.CTe(), true, 4);
    c.CTe().rodoOS.TAF.clear(); // neither TAF nor the state registration
    c.Assinar();
    const QString msg = testsupport::mensagemDe([&] { c.Validar(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("cteModalRodoviarioOS_v4.00.xsd"))) << msg.toStdString();
}

TEST_F(EscritaCTe, SemEnderecoDoQRCodeNoDiretorioRecusaComAUF)
{
    motor.Configuracoes().WebServices().SetAmbiente(TFiscTipoAmbiente::taProducao);
    TConhecimento& c = motor.Adicionar();
    rodoviario(c.CTe(), 5);
    const QString msg = testsupport::mensagemDe([&] { c.Assinar(); });
    EXPECT_TRUE(msg.contains(QStringLiteral("QR Code"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("SP"))) << msg.toStdString();
}

// Cancellation and a three-item correction letter: signed, the event schema and each detail's
// own schema, and xmlsec1.
TEST_F(EscritaCTe, CancelamentoECartaDeCorrecaoPassamNosSchemasDoEvento)
{
    TConhecimento& c = assinado(rodo, 9);
    const QString chave = c.CTe().Chave();
    const QString cnpj = c.CTe().Emit.CNPJ;
    const std::vector<TCorrecaoCTe> itens = {
        {QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("TRANSPORTE & ARMAZENAGEM"), 0},
        {QStringLiteral("compl"), QStringLiteral("xObs"), QStringLiteral("ENTREGA NO PERIODO DA TARDE"), 0},
        {QStringLiteral("infQ"), QStringLiteral("tpMed"), QStringLiteral("PESO CUBADO"), 1},
    };
    struct Caso
    {
        QString tpEvento, detalhe, schemaDetalhe, tagDetalhe;
    } casos[] = {
        {QStringLiteral("110111"), TFiscCTe::DetalheCancelamento(QStringLiteral("135260000000001"),
                                                                 QStringLiteral("SERVICO NAO PRESTADO AO CLIENTE")),
         QStringLiteral("evCancCTe_v4.00.xsd"), QStringLiteral("evCancCTe")},
        {QStringLiteral("110110"), TFiscCTe::DetalheCartaCorrecao(itens), QStringLiteral("evCCeCTe_v4.00.xsd"),
         QStringLiteral("evCCeCTe")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tpEvento.toStdString());
        const QString ev = motor.GerarEvento(chave, cnpj, k.tpEvento, 1, k.detalhe);
        EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("eventoCTe_v4.00.xsd"), ev), QString());
        EXPECT_EQ(testsupport::xmllintTexto(kSchemas + k.schemaDetalhe, elemento(ev, k.tagDetalhe)), QString());
        EXPECT_TRUE(ev.contains(QStringLiteral("Id=\"ID") + k.tpEvento + chave + QStringLiteral("001\"")));
        const auto v = testsupport::xmlsecVerifica(ev, QStringLiteral("http://www.portalfiscal.inf.br/cte:infEvento"));
        EXPECT_TRUE(v.ok) << v.saida.toStdString();
    }
    const QString cce = TFiscCTe::DetalheCartaCorrecao(itens);
    EXPECT_EQ(cce.count(QStringLiteral("<infCorrecao>")), 3);
    EXPECT_TRUE(cce.contains(QStringLiteral("TRANSPORTE &amp; ARMAZENAGEM")));
}

TEST_F(EscritaCTe, EventoComDetalheForaDoSeuSchemaRecusado)
{
    const QString chave = assinado(rodo, 10).CTe().Chave();
    const QString msg = testsupport::mensagemDe([&] {
        (void)motor.GerarEvento(chave, testsupport::TestPki::get().cnpj, QStringLiteral("110111"), 1,
                                TFiscCTe::DetalheCancelamento(QStringLiteral("1"), QStringLiteral("CURTA")));
    });
    EXPECT_TRUE(msg.contains(QStringLiteral("evCancCTe_v4.00.xsd"))) << msg.toStdString();
}

// The reader gives back what the processed form holds: Id, protocol, issue moment, recipient.
TEST_F(EscritaCTe, LeitorDoProcessado)
{
    TConhecimento& c = assinado(rodo, 11);
    const QString chave = c.CTe().Chave();
    const QString prot = QStringLiteral(
                             "<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP-CTe</verAplic><chCTe>") +
                         chave +
                         QStringLiteral("</chCTe><dhRecbto>2026-12-28T09:31:00-03:00</dhRecbto><nProt>135260000000077"
                                        "</nProt><digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do "
                                        "CT-e</xMotivo></infProt></protCTe>");
    const QString proc = TCTeXmlWriter::GerarProcessado(c.CTe(), c.XMLAssinado(), prot);
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("procCTe_v4.00.xsd"), proc), QString());
    const TCTe lido = TCTeXmlReader::Ler(proc);
    EXPECT_EQ(lido.Id, QStringLiteral("CTe") + chave);
    EXPECT_EQ(lido.protCTe.nProt, QStringLiteral("135260000000077"));
    EXPECT_EQ(lido.protCTe.cStat, 100);
    EXPECT_EQ(lido.ide.dhEmi, QDateTime(QDate(2026, 12, 28), QTime(9, 30, 0))); // the wall clock as written
    EXPECT_EQ(lido.dest.CNPJCPF, QStringLiteral("39053344705"));
    EXPECT_EQ(lido.dest.ender.UF, QStringLiteral("RJ"));
    EXPECT_EQ(lido.vPrest.vTPrest, Currency::fromRaw(1500000));
    EXPECT_EQ(lido.infCarga.infQ.at(0).qCarga, Currency::fromRaw(12505000));
    EXPECT_EQ(lido.rodo.RNTRC, QStringLiteral("12345678"));
    EXPECT_EQ(lido.infNFe.value(0), QStringLiteral("35261211444777000161550010000001231000001230"));

    TConhecimento& os1 = assinado(osRegistro, 12);
    const TCTe lidoOS = TCTeXmlReader::Ler(os1.XMLAssinado());
    EXPECT_TRUE(lidoOS.EhOS());
    EXPECT_EQ(lidoOS.rodoOS.NroRegEstadual, QStringLiteral("1234567890123456789012345"));
    EXPECT_EQ(lidoOS.toma.xNome, QStringLiteral("TOMADOR EXEMPLO LTDA"));
    EXPECT_THROW(TCTeXmlReader::Ler(QStringLiteral("<NFe/>")), EFiscDFeException);
}
