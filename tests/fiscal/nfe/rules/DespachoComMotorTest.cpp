// The outcome dispatch over what the engine really leaves after a send against the local tax
// authority: its status codes and the texts of its exceptions (transport, TLS, time-out).
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"
#include "fiscal/nfe/rules/ProvaAutorizacaoNFCe.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "simulacao/TestPki.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace uDespachoRetornoNFCe;
using testsupport::SefazLocal;

namespace {

// Each test gets its own local authority and temporary directory. The usual path is motor() for an
// engine, carregar() for one document, enviar() to turn the send into plain data, and then the
// dispatch under test. Nothing is asserted in the helpers, so a failed send reaches the test as a
// result and not as an exception.
class NFCeDespachoComMotor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The time zone is global to the process, so the mode set here would reach later tests if
        // TearDown did not put the old one back.
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
        sefaz.setEstrito(true);
        sefaz.iniciar();
        // The services file goes into the same directory that motor() passes to the engine's
        // configuration, and it is written before a test asks for an engine.
        sefaz.gravarDiretorio(dir.filePath(QStringLiteral("FiscServicos.ini")));
    }
    void TearDown() override
    {
        sefaz.liberar();
        DefinirTimeZoneGlobal(fusoAntes);
    }

    // The client certificate is a parameter so that a test can present one the authority refuses;
    // the other options are the same for each engine.
    std::unique_ptr<TFiscNFeServicos> motor(const QByteArray& pfx = testsupport::TestPki::get().clientePfx)
    {
        auto m = std::make_unique<TFiscNFeServicos>();
        testsupport::OpcoesMotorDeTeste o;
        o.comCSC = false;
        o.pfx = pfx;
        testsupport::ConfigurarMotorDeTeste(m->Configuracoes(), dir.path(), o);
        return m;
    }

    static NotaFiscal& carregar(TFiscNFeServicos& m, int numero)
    {
        // Clearing first keeps the new document at index 0, the one prova() reads. The returned
        // reference points into the engine's list, so it must not be used after the next
        // carregar() on the same engine.
        m.NotasFiscais().Clear();
        NotaFiscal& n = m.NotasFiscais().Add();
        nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
        // The number is set after the fixture has filled the document; in the other order the
        // fixture could overwrite it.
        n.NFe().Ide.nNF = numero;
        return n;
    }

    // The authority's message proves the authorisation of the document the engine holds.
    static bool prova(TFiscNFeServicos& m, const QString& resposta)
    {
        // The count is tested before Items(0) is touched. A processed document can be built only
        // from an answer that proves the authorisation, so a non-empty result serves as the proof.
        return m.NotasFiscais().Count() > 0 &&
               !uProvaAutorizacaoNFCe::MontarNfeProc(m.NotasFiscais().Items(0).XMLAssinado(), resposta).isEmpty();
    }

    // What a caller hands the dispatch after one synchronous send.
    static TRetornoEnvioNFCe enviar(TFiscNFeServicos& m)
    {
        TRetornoEnvioNFCe r;
        try {
            // An exception is one of the outcomes under test, so it is kept as a flag and a text.
            // Sucesso is assigned only if Enviar returns.
            r.Sucesso = m.Enviar(QStringLiteral("1"), false, true);
        } catch (const std::exception& e) {
            r.Excecao = true;
            r.TextoErro = QString::fromUtf8(e.what());
        }
        // The codes are read outside the try block because a rejection may raise and still leave
        // its status in the service objects; the 204 case below depends on that.
        r.cStatEnvio = m.WebServices().Enviar().cStat();
        r.xMotivoEnvio = m.WebServices().Enviar().xMotivo();
        r.cStatRetorno = m.WebServices().Retorno().cStat();
        r.xMotivoRetorno = m.WebServices().Retorno().xMotivo();
        // Either answer may carry the protocol. The second is examined only when the first proves
        // nothing.
        r.Comprovada = prova(m, m.WebServices().Enviar().RetWS()) || prova(m, m.WebServices().Retorno().RetWS());
        return r;
    }

    static TRetornoConsultaNFCe consultar(TFiscNFeServicos& m)
    {
        TRetornoConsultaNFCe c;
        try {
            m.Consultar();
            // Reached only when Consultar returns without raising. After an exception the fields
            // below are still copied, and Respondeu is what tells the dispatch that they are no
            // answer.
            c.Respondeu = true;
        } catch (const std::exception&) {}
        c.cStat = m.WebServices().Consulta().cStat();
        c.xMotivo = m.WebServices().Consulta().XMotivo();
        c.Protocolo = m.WebServices().Consulta().Protocolo();
        c.Comprovada = prova(m, m.WebServices().Consulta().RetWS());
        return c;
    }

    testsupport::RaizesDeTeste raizes;
    // Member initialisers run before SetUp, so this holds the zone that was in force before the
    // fixture changed it.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    QTemporaryDir dir;
    SefazLocal sefaz;
};

} // namespace

TEST_F(NFCeDespachoComMotor, AutorizadaDuplicidadeEDenegada)
{
    auto m = motor();
    carregar(*m, 301);
    TDesfechoNFCe d = DespacharEnvio(enviar(*m));
    EXPECT_EQ(NomeDaAcao(d.Acao), QStringLiteral("Autorizada"));
    EXPECT_EQ(d.Situacao, QStringLiteral("T"));

    // The same document again: the authority answers 204; the consultation of its own key finds
    // the first authorisation.
    carregar(*m, 301).Assinar();
    const TRetornoEnvioNFCe dup = enviar(*m);
    d = DespacharEnvio(dup);
    ASSERT_EQ(NomeDaAcao(d.Acao), QStringLiteral("Consultar")) << dup.cStatEnvio << " " << dup.TextoErro.toStdString();
    EXPECT_EQ(d.cStat, 204);
    const TRetornoConsultaNFCe c = consultar(*m);
    // The dispatch needs both results: the send explains why there was a consultation, the
    // consultation tells what became of the document.
    d = DespacharConsultaDuplicidade(dup, c);
    EXPECT_EQ(d.Situacao, QStringLiteral("T"));
    EXPECT_FALSE(d.Protocolo.isEmpty());

    // A denial in the document's protocol.
    SefazLocal::Roteiro negar;
    negar.cStatProtocolo = 302;
    sefaz.programar(SefazLocal::Servico::Autorizacao, negar);
    carregar(*m, 302);
    d = DespacharEnvio(enviar(*m));
    EXPECT_EQ(d.Situacao, QStringLiteral("X"));
}

TEST_F(NFCeDespachoComMotor, SemRespostaEFalhaDeCertificado)
{
    using F = SefazLocal::Forma;
    struct Caso
    {
        const char* nome;
        F forma;
    };
    const Caso casos[] = {
        {"http 500", F::Http500}, {"soap fault", F::SoapFault}, {"conexao fechada", F::FecharConexao}};
    // Raised before each send and carried on into the blocks below, so no case repeats a number
    // already sent to the same authority, which could bring a duplicate answer in place of the
    // failure wanted.
    int numero = 400;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto m = motor();
        sefaz.programar(SefazLocal::Servico::Autorizacao, {caso.forma});
        carregar(*m, ++numero);
        const TRetornoEnvioNFCe r = enviar(*m);
        const TDesfechoNFCe d = DespacharEnvio(r);
        EXPECT_EQ(NomeDaAcao(d.Acao), QStringLiteral("FalhaComunicacao")) << r.TextoErro.toStdString();
        EXPECT_EQ(d.Situacao, QStringLiteral("O"));
    }
    {
        SCOPED_TRACE("tempo esgotado");
        auto m = motor();
        SefazLocal::Roteiro lento{F::Atrasar};
        // The answer comes after 3000 ms while the engine waits 500 ms, so the time-out is reached
        // with a wide margin.
        lento.atrasoMs = 3000;
        sefaz.programar(SefazLocal::Servico::Autorizacao, lento);
        m->Configuracoes().WebServices().SetTimeOut(500);
        carregar(*m, ++numero);
        const TRetornoEnvioNFCe r = enviar(*m);
        EXPECT_EQ(NomeDaAcao(DespacharEnvio(r).Acao), QStringLiteral("FalhaComunicacao")) << r.TextoErro.toStdString();
        sefaz.liberar();
    }
    {
        SCOPED_TRACE("certificado do cliente recusado");
        // The connection fails here too, but the expected outcome is "R" with the TLS flag and not
        // the "O" of the cases above. It depends on the engine's exception text still showing that
        // the certificate was the cause.
        auto m = motor(testsupport::TestPki::get().clienteOutraCaPfx);
        carregar(*m, ++numero);
        const TRetornoEnvioNFCe r = enviar(*m);
        const TDesfechoNFCe d = DespacharEnvio(r);
        EXPECT_EQ(NomeDaAcao(d.Acao), QStringLiteral("RejeitadaLocal")) << r.TextoErro.toStdString();
        EXPECT_EQ(d.Situacao, QStringLiteral("R"));
        EXPECT_TRUE(d.TLS);
    }
}
