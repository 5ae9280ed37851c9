// The MDF-e services against the local tax authority in strict mode over mutual TLS: every request
// is checked against the official schemas (manifest and modal, event and detail, each message) and
// its signature by xmlsec1.
#include "tests/support/mdfe/FixturesMDFe.h"

#include "fiscal/mdfe/writer/MDFeXmlWriter.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/RaizesDeTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace mdfefixtures;
using S = testsupport::SefazLocal::Servico;

namespace {

// Each test gets its own authority, folder and engine, so manifest numbers and keys may repeat
// from one test to the next without being taken for duplicates.
struct ServicosMDFe : ::testing::Test
{
    testsupport::RaizesDeTeste raizes;
    // Read while the fixture is being constructed, before SetUp replaces the global time zone, so
    // TearDown has the earlier one to put back.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    QTemporaryDir dir;
    testsupport::SefazLocal sefaz;
    TFiscMDFe motor;
    // Filled by the engine's status callback and never cleared, so an exact comparison has to come
    // before a second call to the engine.
    std::vector<TStatusFiscMDFe> estados;

    void SetUp() override
    {
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
        // Strict checking is on before the first request can arrive. The service directory is
        // written once the authority is running, and the engine is then configured on the folder
        // that holds it.
        sefaz.setEstrito(true);
        sefaz.iniciar();
        sefaz.gravarDiretorio(dir.filePath(QStringLiteral("FiscServicos.ini")));
        configurar(motor, dir.path());
        motor.OnStatusChange = [this] { estados.push_back(motor.Status()); };
    }
    void TearDown() override
    {
        // The time zone is global to the process: left changed, it would reach the tests that run
        // after this one.
        sefaz.liberar();
        DefinirTimeZoneGlobal(fusoAntes);
    }

    // A manifest authorised by the authority.
    TManifestoMDFe& autorizado(int numero)
    {
        // The list is emptied first, so Enviar sends the new manifest alone. A caller that needs
        // an earlier manifest copies its key and protocol before asking for another, since the
        // reference it got belongs to the emptied list.
        motor.Limpar();
        TManifestoMDFe& m = motor.Adicionar();
        rodoviario(m.MDFe(), numero);
        const TRetornoMDFe r = motor.Enviar();
        // An ASSERT macro cannot be used in a function that returns a value, so a refusal is
        // recorded here and the test goes on with the manifest as it is.
        EXPECT_EQ(r.cStat, 100);
        return m;
    }

    // Looks at all requests received since the fixture began. With no request it passes, so it
    // proves something only after a call to the engine.
    void requisicoesValidas()
    {
        for (const auto& r : sefaz.requisicoes()) {
            EXPECT_TRUE(r.errosSchema.isEmpty()) << r.raiz.toStdString() << ": " << r.errosSchema.join('\n').toStdString();
            EXPECT_TRUE(r.errosAssinatura.isEmpty()) << r.errosAssinatura.join('\n').toStdString();
            EXPECT_FALSE(r.clienteSubject.isEmpty()) << "sem certificado do cliente";
        }
    }

    // A file that cannot be opened gives a null string, the same as an empty one to isEmpty(),
    // which is what the caller tests.
    static QString ler(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

const QString kNsMDFe = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

} // namespace

TEST_F(ServicosMDFe, StatusDoServicoComCabecalho)
{
    const TRetornoMDFe r = motor.StatusServico();
    EXPECT_EQ(r.cStat, 107);
    // One call gives exactly two changes, the service's own state and then idle. The second call
    // below would append to the same vector.
    EXPECT_EQ(estados, (std::vector<TStatusFiscMDFe>{TStatusFiscMDFe::stMDFeStatusServico, TStatusFiscMDFe::stMDFeIdle}));
    ASSERT_EQ(sefaz.requisicoes().size(), 1u);
    const auto req = sefaz.requisicoes()[0]; // a copy: requisicoes() returns the list by value
    EXPECT_EQ(req.cUFCabecalho, QStringLiteral("35"));
    EXPECT_TRUE(req.envelope.contains(QStringLiteral("<versaoDados>3.00</versaoDados>")));
    requisicoesValidas();

    testsupport::SefazLocal::Roteiro parado;
    parado.cStat = 108;
    // The scripted answer replaces the usual 107. A status the engine does not accept arrives as
    // an exception carrying cStat, not as a returned value.
    sefaz.programar(S::MDFeStatusServico, parado);
    try {
        (void)motor.StatusServico();
        FAIL() << "status 108 aceito";
    } catch (const EFiscMDFeException& e) {
        EXPECT_EQ(e.cStat, 108);
    }
    // The failed call must also end in idle, so the exception may not skip the return to that
    // state.
    EXPECT_EQ(motor.Status(), TStatusFiscMDFe::stMDFeIdle);
}

// Authorised: the protocol on the manifest and mdfeProc in <mdfe>/<CNPJ>/<yyyyMM>/, valid against
// its schema with a signature xmlsec1 accepts; the reception went compressed without a header; the
// key sent again is a duplicate.
TEST_F(ServicosMDFe, AutorizadoGravaProcessadoESegundoEnvioEDuplicidade)
{
    TManifestoMDFe& m = autorizado(21);
    ASSERT_EQ(m.MDFe().protMDFe.nProt.size(), 15);
    // The authority's own record is asked as well, so the protocol on the manifest is not the sole
    // evidence.
    EXPECT_TRUE(sefaz.autorizada(m.MDFe().Chave()));
    const auto reqs = sefaz.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs[0].zipado);
    EXPECT_FALSE(reqs[0].envelope.contains(QStringLiteral("mdfeCabecMsg")));

    // The month folder is the literal 202612 and not a month read from the clock, so the result
    // does not depend on the day the test runs.
    const QString esperado = dir.path() + QStringLiteral("/mdfe/") + testsupport::TestPki::get().cnpj +
                             QStringLiteral("/202612/") + m.MDFe().Chave() + QStringLiteral("-mdfe.xml");
    // Both sides are normalised, so a doubled separator in the configured folder makes no
    // difference.
    EXPECT_EQ(QDir::cleanPath(m.ArquivoProcessado()), QDir::cleanPath(esperado));
    const QString proc = ler(esperado);
    ASSERT_FALSE(proc.isEmpty());
    EXPECT_TRUE(proc.contains(QStringLiteral("<mdfeProc ")));
    // The helper returns the validator's complaints, so an empty string means the document is
    // valid.
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("procMDFe_v3.00.xsd"), proc), QString());
    const auto v = testsupport::xmlsecVerifica(proc, kNsMDFe + QStringLiteral(":infMDFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    requisicoesValidas();

    // The list was not emptied, so the same manifest goes out with the same key; the refusal is
    // thrown, while the 100 before it was returned.
    try {
        (void)motor.Enviar();
        FAIL() << "duplicidade aceita";
    } catch (const EFiscMDFeException& e) {
        EXPECT_EQ(e.cStat, 204);
    }
}

// Query and the list of manifests not closed follow the events: open (100, listed), closed (132)
// or cancelled (101), neither listed; the event and query headers carry the key's state.
TEST_F(ServicosMDFe, SituacaoENaoEncerradosSeguemOsEventos)
{
    const QString cnpj = testsupport::TestPki::get().cnpj;
    // Nothing is authorised yet. The answer 112 is not an error for this query: the list comes
    // back empty and the status is read from the last return.
    EXPECT_TRUE(motor.ConsultarNaoEncerrados(cnpj).empty());
    EXPECT_EQ(motor.UltimoRetorno().cStat, 112);

    TManifestoMDFe& a = autorizado(31);
    // Copied now because the next autorizado empties the engine's list, and the events below need
    // both values.
    const QString chA = a.MDFe().Chave(), protA = a.MDFe().protMDFe.nProt;
    TManifestoMDFe& b = autorizado(32);
    const QString chB = b.MDFe().Chave(), protB = b.MDFe().protMDFe.nProt;
    TManifestoMDFe& c = autorizado(33);
    const QString chC = c.MDFe().Chave();

    // The engine now holds the third manifest alone; the query works from the key, without the
    // manifest loaded.
    EXPECT_EQ(motor.Consultar(chA).cStat, 100);
    auto abertos = motor.ConsultarNaoEncerrados(cnpj);
    EXPECT_EQ(abertos.size(), 3u);

    // The event quotes the authorisation protocol, and closes the manifest with a date and two
    // place codes, 33 being the first two digits of 3304557.
    TRetornoMDFe r = motor.EnviarEvento(chA, cnpj, QLatin1String(TMDFeEventos::kEncerramento), 1,
                                        TMDFeEventos::Encerramento(protA, QDate(2026, 12, 28), 33, 3304557));
    EXPECT_EQ(r.cStat, 135);
    EXPECT_TRUE(motor.UltimoEventoProcessado().contains(QStringLiteral("<procEventoMDFe ")));
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("procEventoMDFe_v3.00.xsd"),
                                        motor.UltimoEventoProcessado()),
              QString());
    EXPECT_TRUE(QFile::exists(motor.UltimoArquivoEvento()));
    r = motor.EnviarEvento(chB, cnpj, QLatin1String(TMDFeEventos::kCancelamento), 1,
                           TMDFeEventos::Cancelamento(protB, QStringLiteral("MANIFESTO EMITIDO EM DUPLICIDADE")));
    EXPECT_EQ(r.cStat, 135);

    EXPECT_EQ(motor.Consultar(chA).cStat, 132);
    EXPECT_EQ(motor.Consultar(chB).cStat, 101);
    abertos = motor.ConsultarNaoEncerrados(cnpj);
    // Three were open, one was closed and one cancelled, so 3 - 1 - 1 leaves the third, recognised
    // by key and protocol.
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].chMDFe, chC);
    EXPECT_EQ(abertos[0].nProt, c.MDFe().protMDFe.nProt);

    // Other services are passed over: reception, for one, is sent without a header, as the
    // previous test checks.
    for (const auto& req : sefaz.requisicoes())
        if (req.servico == S::MDFeRecepcaoEvento || req.servico == S::MDFeConsulta)
            EXPECT_EQ(req.cUFCabecalho, QStringLiteral("35"));
    requisicoesValidas();
}

namespace {

struct CasoEvento
{
    const char* nome;
    const char* tpEvento;
    // A function and not a ready text, because the cases are built before any test runs and the
    // protocol exists only after the manifest is authorised.
    std::function<QString(const QString& nProt)> detalhe;
};

// Fills a throwaway manifest with the road fixture and returns a copy of its payments, so the
// result does not depend on the local that is destroyed.
std::vector<TInfPagMDFe> pagamentos()
{
    TMDFe m;
    rodoviario(m);
    return m.rodo.infPag;
}

class EventosServico : public ServicosMDFe, public ::testing::WithParamInterface<CasoEvento>
{};

} // namespace

// Each of the six events of the back office, filled from an authorised manifest, is registered
// (135) after the authority's schema and signature checks; an answer of another status comes back
// as it is, with nothing processed.
TEST_P(EventosServico, RegistradoOuDevolvidoComOStatus)
{
    const CasoEvento& caso = GetParam();
    TManifestoMDFe& m = autorizado(41);
    const QString cnpj = m.MDFe().Emit.CNPJCPF;
    const QString det = caso.detalhe(m.MDFe().protMDFe.nProt);
    // The Id field is passed here, where the previous test passed Chave(); the engine has to take
    // both.
    TRetornoMDFe r = motor.EnviarEvento(m.MDFe().Id, cnpj, QLatin1String(caso.tpEvento), 1, det);
    EXPECT_EQ(r.cStat, 135) << r.xMotivo.toStdString();
    EXPECT_EQ(r.nProt.size(), 15);
    EXPECT_FALSE(motor.UltimoEventoProcessado().isEmpty());
    requisicoesValidas();

    testsupport::SefazLocal::Roteiro recusa;
    // The status is set on the protocol of the event, not on the answer as a whole as with 108
    // above, and it is returned instead of thrown.
    recusa.cStatProtocolo = 220;
    sefaz.programar(S::MDFeRecepcaoEvento, recusa);
    // Sequence 2 keeps this from being a repeat of the event already registered with sequence 1.
    r = motor.EnviarEvento(m.MDFe().Id, cnpj, QLatin1String(caso.tpEvento), 2, det);
    EXPECT_EQ(r.cStat, 220);
    // The first event left its processed text behind; finding it empty shows that a refusal clears
    // the earlier result.
    EXPECT_TRUE(motor.UltimoEventoProcessado().isEmpty());
    EXPECT_TRUE(motor.UltimoArquivoEvento().isEmpty());
}

// The last lambda turns nome into the test's name, so each nome must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Seis, EventosServico,
    ::testing::Values(
        CasoEvento{"Cancelamento", TMDFeEventos::kCancelamento,
                   [](const QString& p) { return TMDFeEventos::Cancelamento(p, QStringLiteral("ERRO NA DIGITACAO DO MANIFESTO")); }},
        CasoEvento{"Encerramento", TMDFeEventos::kEncerramento,
                   [](const QString& p) { return TMDFeEventos::Encerramento(p, QDate(2026, 12, 28), 33, 3304557); }},
        CasoEvento{"InclusaoCondutor", TMDFeEventos::kInclusaoCondutor,
                   [](const QString&) { return TMDFeEventos::InclusaoCondutor(QStringLiteral("MARIA SOUZA"), QStringLiteral("39053344705")); }},
        CasoEvento{"InclusaoDFe", TMDFeEventos::kInclusaoDFe,
                   [](const QString& p) {
                       // The inner braces build a list with a single entry: municipality code, its
                       // name and the key of the document added.
                       return TMDFeEventos::InclusaoDFe(p, 3550308, QStringLiteral("SAO PAULO"),
                                                        {{3304557, QStringLiteral("RIO DE JANEIRO"), kChaveNFe}});
                   }},
        CasoEvento{"PagtoOperacao", TMDFeEventos::kPagtoOperacao,
                   [](const QString& p) { return TMDFeEventos::PagtoOperacao(p, 1, 1, pagamentos()); }},
        CasoEvento{"AlteracaoPagto", TMDFeEventos::kAlteracaoPagto,
                   [](const QString& p) { return TMDFeEventos::AlteracaoPagto(p, pagamentos()); }}),
    [](const auto& i) { return std::string(i.param.nome); });
