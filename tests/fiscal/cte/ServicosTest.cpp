// The CT-e services against the local tax authority in strict mode over mutual TLS: every request
// is checked against the official schemas (document and modal, event and detail) and its signature
// by xmlsec1.
#include "tests/fiscal/cte/FixturesCTe.h"

#include "fiscal/cte/services/CTeWebService.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/RaizesDeTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ctefixtures;
using S = testsupport::SefazLocal::Servico;

namespace {

struct ServicosCTe : ::testing::Test
{
    testsupport::RaizesDeTeste raizes;
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    QTemporaryDir dir;
    testsupport::SefazLocal sefaz;
    TFiscCTe motor;
    std::vector<TStatusFiscCTe> estados;

    void SetUp() override
    {
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
        sefaz.setEstrito(true);
        sefaz.iniciar();
        sefaz.gravarDiretorio(dir.filePath(QStringLiteral("FiscServicos.ini")));
        configurar(motor, dir.path());
        motor.OnStatusChange = [this] { estados.push_back(motor.Status()); };
    }
    void TearDown() override
    {
        sefaz.liberar();
        DefinirTimeZoneGlobal(fusoAntes);
    }

    TConhecimento& carregar(bool ehOS, int numero)
    {
        motor.Limpar();
        TConhecimento& c = motor.Adicionar();
        if (ehOS)
            os(c.CTe(), true, numero);
        else
            rodoviario(c.CTe(), numero);
        return c;
    }

    // Every request passed the authority's schemas and signature checks.
    void requisicoesValidas()
    {
        for (const auto& r : sefaz.requisicoes()) {
            EXPECT_TRUE(r.errosSchema.isEmpty()) << r.raiz.toStdString() << ": " << r.errosSchema.join('\n').toStdString();
            EXPECT_TRUE(r.errosAssinatura.isEmpty()) << r.errosAssinatura.join('\n').toStdString();
            EXPECT_FALSE(r.clienteSubject.isEmpty()) << "sem certificado do cliente";
        }
    }

    static QString ler(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(ServicosCTe, StatusDoServicoEmOperacao)
{
    const TRetornoCTe r = motor.StatusServico();
    EXPECT_EQ(r.cStat, 107);
    EXPECT_FALSE(r.xMotivo.isEmpty());
    EXPECT_EQ(sefaz.contar(S::CTeStatusServico), 1);
    EXPECT_EQ(estados, (std::vector<TStatusFiscCTe>{TStatusFiscCTe::stCTeStatusServico, TStatusFiscCTe::stCTeIdle}));
    requisicoesValidas();

    testsupport::SefazLocal::Roteiro parado;
    parado.cStat = 108;
    sefaz.programar(S::CTeStatusServico, parado);
    try {
        (void)motor.StatusServico();
        FAIL() << "status 108 aceito";
    } catch (const EFiscCTeException& e) {
        EXPECT_EQ(e.cStat, 108);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("108 - Serviço Paralisado"))) << e.Message().toStdString();
    }
    EXPECT_EQ(motor.Status(), TStatusFiscCTe::stCTeIdle);
}

struct CasoAutorizacao
{
    const char* nome;
    bool os;
    S servico;
    const char* raizProc;
    const char* schemaProc;
};

class AutorizacaoCTe : public ServicosCTe, public ::testing::WithParamInterface<CasoAutorizacao>
{};

// Authorised: the protocol on the document and the processed form in <cte>/<CNPJ>/<yyyyMM>/, valid
// against its schema with a signature xmlsec1 accepts; the key sent again is a duplicate naming the
// first protocol.
TEST_P(AutorizacaoCTe, AutorizadoGravaProcessadoESegundoEnvioEDuplicidade)
{
    const CasoAutorizacao& caso = GetParam();
    TConhecimento& c = carregar(caso.os, 21);
    const TRetornoCTe r = motor.Enviar();
    EXPECT_EQ(r.cStat, 100);
    ASSERT_EQ(r.nProt.size(), 15);
    EXPECT_EQ(c.CTe().protCTe.nProt, r.nProt);
    EXPECT_EQ(sefaz.contar(caso.servico), 1);
    EXPECT_TRUE(sefaz.autorizada(c.CTe().Chave()));

    const QString esperado = dir.path() + QStringLiteral("/cte/") + testsupport::TestPki::get().cnpj +
                             QStringLiteral("/202612/") + c.CTe().Chave() + QStringLiteral("-cte.xml");
    EXPECT_EQ(QDir::cleanPath(c.ArquivoProcessado()), QDir::cleanPath(esperado));
    const QString proc = ler(esperado);
    ASSERT_FALSE(proc.isEmpty());
    EXPECT_TRUE(proc.contains(QStringLiteral("<%1 ").arg(QLatin1String(caso.raizProc))));
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QLatin1String(caso.schemaProc), proc), QString());
    const auto v = testsupport::xmlsecVerifica(proc, QStringLiteral("http://www.portalfiscal.inf.br/cte:infCte"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();

    // The same key again.
    const QString assinado = c.XMLAssinado();
    motor.Limpar();
    TConhecimento& outra = motor.Adicionar();
    outra.LerXML(assinado);
    try {
        (void)motor.Enviar();
        FAIL() << "duplicidade aceita";
    } catch (const EFiscCTeException& e) {
        EXPECT_EQ(e.cStat, 204);
        EXPECT_EQ(e.nProt, r.nProt);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Duplicidade"))) << e.Message().toStdString();
    }
    requisicoesValidas();
}

INSTANTIATE_TEST_SUITE_P(Modelos, AutorizacaoCTe,
                         ::testing::Values(CasoAutorizacao{"Rodoviario", false, S::CTeRecepcao, "cteProc",
                                                           "procCTe_v4.00.xsd"},
                                           CasoAutorizacao{"OS", true, S::CTeRecepcaoOS, "cteOSProc",
                                                           "procCTeOS_v4.00.xsd"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// A refusal is no silent failure: it raises with the authority's status and reason, and nothing is
// saved as processed.
TEST_F(ServicosCTe, RejeicaoLevantaComStatusETexto)
{
    testsupport::SefazLocal::Roteiro rej;
    rej.cStat = 539;
    rej.xMotivo = QStringLiteral("Rejeição: Duplicidade de CT-e, com diferença na Chave de Acesso");
    sefaz.programar(S::CTeRecepcao, rej);
    TConhecimento& c = carregar(false, 22);
    try {
        (void)motor.Enviar();
        FAIL() << "rejeição aceita";
    } catch (const EFiscCTeException& e) {
        EXPECT_EQ(e.cStat, 539);
        EXPECT_EQ(e.xMotivo, rej.xMotivo);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("539 - Rejeição: Duplicidade de CT-e, com diferença")))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(c.XMLProcessado().isEmpty());
    EXPECT_TRUE(c.CTe().protCTe.nProt.isEmpty());
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/cte")).exists());
    EXPECT_EQ(motor.Status(), TStatusFiscCTe::stCTeIdle);
    requisicoesValidas();
}

// Cancellation of an authorised CT-e (135, its procEventoCTe saved and valid), a three-item
// correction letter (135), and the query then answers cancelled.
TEST_F(ServicosCTe, CancelamentoCartaDeCorrecaoEConsulta)
{
    TConhecimento& c = carregar(false, 23);
    const TRetornoCTe aut = motor.Enviar();
    const QString chave = c.CTe().Chave();
    const QString cnpj = c.CTe().Emit.CNPJ;

    const TRetornoCTe consulta = motor.Consultar(chave);
    EXPECT_EQ(consulta.cStat, 100);
    EXPECT_EQ(consulta.nProt, aut.nProt);

    const std::vector<TCorrecaoCTe> itens = {
        {QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("TRANSPORTE RODOVIARIO"), 0},
        {QStringLiteral("compl"), QStringLiteral("xObs"), QStringLiteral("ENTREGAR NA DOCA 3"), 0},
        {QStringLiteral("infQ"), QStringLiteral("tpMed"), QStringLiteral("PESO CUBADO"), 1},
    };
    const TRetornoCTe cce = motor.CartaCorrecao(chave, cnpj, 1, itens);
    EXPECT_EQ(cce.cStat, 135);
    EXPECT_EQ(cce.nProt.size(), 15);

    const TRetornoCTe canc = motor.Cancelar(chave, cnpj, aut.nProt, QStringLiteral("SERVICO NAO FOI PRESTADO"));
    EXPECT_EQ(canc.cStat, 135);
    const QString proc = ler(motor.UltimoArquivoEvento());
    ASSERT_FALSE(proc.isEmpty()) << motor.UltimoArquivoEvento().toStdString();
    EXPECT_TRUE(motor.UltimoArquivoEvento().contains(chave + QStringLiteral("110111001-procEventoCTe.xml")));
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("procEventoCTe_v4.00.xsd"), proc), QString());
    EXPECT_EQ(motor.Consultar(chave).cStat, 101);

    // A cancellation naming another protocol is refused with the authority's reason.
    try {
        (void)motor.Cancelar(chave, cnpj, QStringLiteral("135269999999999"), QStringLiteral("SERVICO NAO FOI PRESTADO"),
                             2);
        FAIL() << "protocolo errado aceito";
    } catch (const EFiscCTeException& e) {
        EXPECT_EQ(e.cStat, 222);
    }
    requisicoesValidas();
    EXPECT_EQ(sefaz.contar(S::CTeRecepcaoEvento), 3);
}

TEST_F(ServicosCTe, ConsultaDeChaveDesconhecidaLevanta)
{
    TConhecimento& c = carregar(false, 24);
    CTeUtil::GerarChave(c.CTe());
    try {
        (void)motor.Consultar(c.CTe().Chave());
        FAIL() << "chave desconhecida aceita";
    } catch (const EFiscCTeException& e) {
        EXPECT_EQ(e.cStat, 217);
    }
    requisicoesValidas();
}

// The local authority's strict mode catches what the main schema lets through: a modal outside its
// own schema (215) and a signature that no longer matches the document.
TEST_F(ServicosCTe, ModoEstritoConfereOModalEAAssinatura)
{
    TConhecimento& c = carregar(false, 25);
    c.Assinar();
    QString adulterado = c.XMLAssinado();
    adulterado.replace(QStringLiteral("<RNTRC>12345678</RNTRC>"), QStringLiteral("<RNTRC>ABC</RNTRC>"));
    ASSERT_NE(adulterado, c.XMLAssinado());
    TCTeWebService::TDefinicao d;
    d.Chave = QStringLiteral("CTeRecepcaoSinc");
    d.Resultados = {QStringLiteral("cteRecepcaoResult")};
    d.RaizResposta = QStringLiteral("retCTe");
    d.Compactar = true;
    TCTeWebService ws(motor, d, adulterado.mid(adulterado.indexOf(QStringLiteral("?>")) + 2));
    (void)ws.Executar();
    EXPECT_EQ(ws.cStat(), 215);
    const auto reqs = sefaz.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs[0].zipado);
    EXPECT_TRUE(reqs[0].errosSchema.join('\n').contains(QStringLiteral("cteModalRodoviario_v4.00.xsd")))
        << reqs[0].errosSchema.join('\n').toStdString();
    EXPECT_FALSE(reqs[0].errosAssinatura.isEmpty());
    EXPECT_FALSE(sefaz.autorizada(c.CTe().Chave()));
}
