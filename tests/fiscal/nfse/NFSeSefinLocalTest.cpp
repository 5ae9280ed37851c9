#include "common/rede/FiscHttpCurl.h"
#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/nfse/services/NFSeNacional.h"
#include "simulacao/SefinLocal.h"
#include "tests/fiscal/nfse/DpsDeTeste.h"
#include "tests/support/RaizesDeTeste.h"

#include <gtest/gtest.h>

using namespace fisc::nfse;
using namespace testsupport;
using Servico = SefinLocal::Servico;
using Forma = SefinLocal::Forma;

namespace {

// Records the waits of the recovery instead of sleeping.
class RelogioGravador : public TFiscRelogio
{
public:
    // Returns at once, so the recovery runs without delay. The list is not cleared between calls
    // and holds the waits of the whole test in order.
    void Aguardar(int ms) override { esperas.push_back(ms); }
    std::vector<int> esperas;
};

// GoogleTest builds a new object for each test, so notes, scripts, recorded waits and changed
// configuration do not carry over.
class NFSeSefinLocal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In strict mode the service checks signature and schema itself and notes what it finds in
        // the request's falhas.
        sefin.setEstrito(true);
        sefin.iniciar();
        m.SSL().SetDadosPFX(TestPki::get().clientePfx);
        m.SSL().SetSenha(TestPki::get().senha);
        m.Config().urlSefin = sefin.urlSefin();
        m.Config().urlAdn = sefin.urlAdn();
        m.Config().urlParametros = sefin.urlParametros();
        // The client validates against these schemas before sending, so the declarations used with
        // Emitir must be valid even where the scripted answer is a refusal.
        m.Config().pastaSchemas = schemaNFSe(QString());
        // A ceiling for normal calls. Tests of a lost answer lower it below the scripted delay.
        m.Config().timeOutMs = 5000;
        // The client is handed the address of the member, so the recorder must exist for as long
        // as calls are made.
        m.SetRelogio(&relogio);
    }
    void TearDown() override
    {
        sefin.liberar();
        if (!esperaFalhas)
            for (const auto& r : sefin.requisicoes())
                EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    }

    RaizesDeTeste raizes;
    SefinLocal sefin;
    TNFSeNacional m;
    RelogioGravador relogio;
    // Set by a test that sends bad documents on purpose; TearDown then skips the check of the
    // noted failures.
    bool esperaFalhas = false;
};

} // namespace

// The key must agree in three places: the parsed answer, the XML of the note and the record of the
// service found by the DPS id.
TEST_F(NFSeSefinLocal, Emissao201DevolveChaveENota)
{
    const TDPS d = dpsDeTeste(TOpSimpNac::MEEPP, false, 41);
    const TRetornoNFSe r = m.Emitir(d);
    ASSERT_EQ(r.situacao, TSituacaoNFSe::Sucesso) << r.mensagem.toStdString();
    EXPECT_EQ(r.http, 201);
    EXPECT_FALSE(r.recuperada);
    EXPECT_TRUE(ChaveNacionalValida(r.chaveAcesso));
    EXPECT_EQ(ExtrairChaveNacional(r.xmlRetorno), r.chaveAcesso);
    EXPECT_EQ(r.idDps, d.Id());
    const SefinLocal::Nota n = sefin.notaDaDps(d.Id());
    EXPECT_EQ(n.chave, r.chaveAcesso);
    // Mutual TLS: the request came with the shop's certificate.
    ASSERT_EQ(sefin.contar(Servico::Emissao), 1);
    EXPECT_TRUE(sefin.requisicoes().front().clienteSubject.contains(TestPki::get().cnpj));

    // The same DPS again is refused by the environment, never issued twice.
    const TRetornoNFSe de_novo = m.Emitir(d);
    // The same object has the same Id, so the service recognizes the repetition. A refusal is a
    // definite answer and must come back as Rejeitada, not as unknown.
    EXPECT_EQ(de_novo.situacao, TSituacaoNFSe::Rejeitada);
    EXPECT_TRUE(de_novo.mensagem.startsWith(QStringLiteral("E0014 - "))) << de_novo.mensagem.toStdString();
    EXPECT_EQ(sefin.notas().size(), 1u);
}

// The errors become one line each, code, dash and description, ended by CR LF. The complement
// follows in brackets when there is one: E0312 has it, E0160 does not and gets no empty brackets.
TEST_F(NFSeSefinLocal, ErrosDe400ViramAMensagem)
{
    SefinLocal::Roteiro rot(Forma::Erros);
    rot.erros = {{QStringLiteral("E0312"), QStringLiteral("Codigo de tributacao nacional inexistente"),
                  QStringLiteral("cTribNac 140101")},
                 {QStringLiteral("E0160"), QStringLiteral("Inscricao municipal nao cadastrada"), {}}};
    sefin.programar(Servico::Emissao, rot);
    const TRetornoNFSe r = m.Emitir(dpsDeTeste(TOpSimpNac::NaoOptante, true));
    EXPECT_EQ(r.situacao, TSituacaoNFSe::Rejeitada);
    EXPECT_EQ(r.http, 400);
    EXPECT_EQ(r.mensagem, QStringLiteral("E0312 - Codigo de tributacao nacional inexistente (cTribNac 140101)\r\n"
                                         "E0160 - Inscricao municipal nao cadastrada\r\n"));
    EXPECT_FALSE(r.xmlEnviado.isEmpty());
    // A rejection is an answer: nothing to recover.
    EXPECT_EQ(sefin.contar(Servico::ConsultaDPS), 0);
}

// A note made while the answer was lost (time-out after the decision, a dropped connection, a
// 500 after processing) is found by the DPS id and comes back as issued.
TEST_F(NFSeSefinLocal, SemRespostaDepoisDeAceitaRecuperaPelaDps)
{
    struct Caso
    {
        const char* nome;
        Forma forma;
    };
    // In the first case the note is made and the answer held back; in the second the connection is
    // closed without one. Both must end in the lookup by DPS id.
    const Caso casos[] = {{"time-out", Forma::DecidirEAtrasar}, {"conexão derrubada", Forma::FecharConexao}};
    // Raised before each use, giving 101 and 102. A repeated number would be refused as already
    // issued and would not test the recovery.
    qint64 numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SefinLocal::Roteiro rot(c.forma);
        // Held for 4000 ms against a client limit of 800 ms, so the time-out is certain to come
        // first.
        rot.atrasoMs = 4000;
        sefin.programar(Servico::Emissao, rot);
        m.Config().timeOutMs = 800;
        const TDPS d = dpsDeTeste(TOpSimpNac::MEI, false, ++numero);
        const TRetornoNFSe r = m.Emitir(d);
        ASSERT_EQ(r.situacao, TSituacaoNFSe::Sucesso) << r.mensagem.toStdString();
        // Tells a note found by the lookup from one confirmed by the direct answer; the first test
        // expects false here.
        EXPECT_TRUE(r.recuperada);
        EXPECT_EQ(r.chaveAcesso, sefin.notaDaDps(d.Id()).chave);
        EXPECT_EQ(ExtrairChaveNacional(r.xmlRetorno), r.chaveAcesso);
        EXPECT_FALSE(r.xmlEnviado.isEmpty());
    }
    // The first lookup is made without waiting.
    EXPECT_EQ(relogio.esperas.front(), 0);
}

// Without an answer and without the DPS in the environment the outcome is unknown: never a
// rejection, and the waits configured were all tried.
TEST_F(NFSeSefinLocal, SemRespostaENadaFeitoEhDesconhecida)
{
    // One lookup follows each wait, so two entries mean two lookups per emission without an
    // answer.
    m.Config().esperasRecuperacaoMs = {0, 10};
    {
        // A 500 does not say whether the note was made, so it starts the recovery just as silence
        // does.
        SefinLocal::Roteiro rot(Forma::Http500);
        sefin.programar(Servico::Emissao, rot);
        const TRetornoNFSe r = m.Emitir(dpsDeTeste(TOpSimpNac::MEEPP, true, 300));
        EXPECT_EQ(r.situacao, TSituacaoNFSe::Desconhecida);
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral("desconhecida"))) << r.mensagem.toStdString();
        // The count covers the whole test so far, which is why it is read before the second
        // emission.
        EXPECT_EQ(sefin.contar(Servico::ConsultaDPS), 2);
    }
    {
        SefinLocal::Roteiro rot(Forma::Atrasar);
        // 3000 ms against a limit of 600 ms: the client gives up first, and the message speaks of
        // a missing answer.
        rot.atrasoMs = 3000;
        sefin.programar(Servico::Emissao, rot);
        m.Config().timeOutMs = 600;
        const TRetornoNFSe r = m.Emitir(dpsDeTeste(TOpSimpNac::MEEPP, true, 301));
        EXPECT_EQ(r.situacao, TSituacaoNFSe::Desconhecida);
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral("Sem resposta"))) << r.mensagem.toStdString();
    }
    // The pair appears twice, once per emission, as the recorder keeps both.
    EXPECT_EQ(relogio.esperas, (std::vector<int>{0, 10, 0, 10}));
}

TEST_F(NFSeSefinLocal, CancelamentoEConsultaDoEvento)
{
    const TRetornoNFSe e = m.Emitir(dpsDeTeste(TOpSimpNac::MEEPP, false, 500));
    ASSERT_TRUE(e.Ok()) << e.mensagem.toStdString();

    // Asked before the cancellation, the event must be missing; this proves that the later success
    // comes from Cancelar. 101101 is the cancellation event and 1 its sequence number.
    EXPECT_EQ(m.ConsultarEvento(e.chaveAcesso, QStringLiteral("101101"), 1).situacao, TSituacaoNFSe::NaoEncontrada);
    const TRetornoNFSe c = m.Cancelar(cancelamentoDeTeste(e.chaveAcesso));
    ASSERT_EQ(c.situacao, TSituacaoNFSe::Sucesso) << c.mensagem.toStdString();
    EXPECT_TRUE(c.xmlRetorno.contains(QStringLiteral("<e101101>")));
    const TRetornoNFSe q = m.ConsultarEvento(e.chaveAcesso, QStringLiteral("101101"), 1);
    EXPECT_EQ(q.situacao, TSituacaoNFSe::Sucesso);
    EXPECT_TRUE(q.xmlRetorno.contains(e.chaveAcesso));

    // The same request again is answered with a refusal, so a repeated cancellation is not
    // reported as a second success.
    const TRetornoNFSe outra = m.Cancelar(cancelamentoDeTeste(e.chaveAcesso));
    EXPECT_EQ(outra.situacao, TSituacaoNFSe::Rejeitada);
    EXPECT_TRUE(outra.mensagem.startsWith(QStringLiteral("E1835"))) << outra.mensagem.toStdString();

    // The note itself carries no event: its query still answers the note.
    const TRetornoNFSe n = m.ConsultarNFSe(e.chaveAcesso);
    EXPECT_TRUE(n.Ok());
    EXPECT_EQ(ExtrairChaveNacional(n.xmlRetorno), e.chaveAcesso);
}

TEST_F(NFSeSefinLocal, DanfseConsultasEConvenio)
{
    const TRetornoNFSe e = m.Emitir(dpsDeTeste(TOpSimpNac::NaoOptante, false, 600));
    ASSERT_TRUE(e.Ok()) << e.mensagem.toStdString();
    const TRetornoNFSe p = m.BaixarDANFSe(e.chaveAcesso);
    ASSERT_TRUE(p.Ok()) << p.mensagem.toStdString();
    EXPECT_TRUE(p.pdf.startsWith("%PDF-"));
    // The key is searched in the raw bytes, so the PDF of the service has to hold it uncompressed.
    EXPECT_TRUE(p.pdf.contains(e.chaveAcesso.toLatin1()));

    // Of the right length for a key but belonging to no note, so the answer is about existence and
    // not about format.
    const QString outra = QString(50, QLatin1Char('9'));
    EXPECT_EQ(m.BaixarDANFSe(outra).situacao, TSituacaoNFSe::NaoEncontrada);
    EXPECT_EQ(m.ConsultarNFSe(outra).situacao, TSituacaoNFSe::NaoEncontrada);
    // Rebuilt from the same arguments instead of kept, which works because the Id depends on fixed
    // data and the number 600.
    const TRetornoNFSe dps = m.ConsultarDPS(dpsDeTeste(TOpSimpNac::NaoOptante, false, 600).Id());
    EXPECT_TRUE(dps.Ok());
    EXPECT_EQ(dps.chaveAcesso, e.chaveAcesso);

    // The list names one municipality; the other code queried below must come back as not found.
    sefin.setConvenios({QStringLiteral("3550308")});
    EXPECT_EQ(m.ConsultarConvenio(QStringLiteral("3550308")).situacao, TSituacaoNFSe::Sucesso);
    EXPECT_EQ(m.ConsultarConvenio(QStringLiteral("3304557")).situacao, TSituacaoNFSe::NaoEncontrada);
}

// The server asks for the shop's certificate: a call without it gets no answer, which is
// reported as unknown, not as a rejection.
TEST_F(NFSeSefinLocal, SemCertificadoNaoHaResposta)
{
    TNFSeNacional sem;
    // Copies addresses, schemas and limits. The certificate was set through SSL(), not Config(),
    // so this client has none.
    sem.Config() = m.Config();
    const TRetornoNFSe r = sem.ConsultarNFSe(QString(50, QLatin1Char('1')));
    EXPECT_EQ(r.situacao, TSituacaoNFSe::Desconhecida);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Sem resposta"))) << r.mensagem.toStdString();
}

// Strict mode holds the environment's own checks: a DPS changed after signing, or one outside the
// schema, is refused with the failure and makes no note.
TEST_F(NFSeSefinLocal, EstritoRecusaAssinaturaQuebradaEForaDoSchema)
{
    // Both documents below are faulty by design, and their noted failures would otherwise fail the
    // test in TearDown.
    esperaFalhas = true;
    const QString assinado = m.AssinarDPS(dpsDeTeste(TOpSimpNac::MEEPP, false, 900));
    QString alterado = assinado;
    // 2.00 is still a valid amount for the schema, so the signature is what the service has to
    // object to.
    alterado.replace(QStringLiteral("<vServ>200.00</vServ>"), QStringLiteral("<vServ>2.00</vServ>"));
    // A replace that finds nothing leaves the text as it was; the test would then send a good
    // document.
    ASSERT_NE(alterado, assinado);
    QString foraDoSchema = assinado;
    // The dotted code breaks the six-digit form. The digest is broken as well, yet the answer must
    // name the schema.
    foraDoSchema.replace(QStringLiteral("<cTribNac>140101</cTribNac>"), QStringLiteral("<cTribNac>14.01</cTribNac>"));

    // The requests are made by hand because the client would sign and validate the declaration
    // itself, and these documents would never leave it.
    fisc::HttpCurlConfig cfg;
    cfg.pfx = TestPki::get().clientePfx;
    cfg.senhaPfx = TestPki::get().senha;
    cfg.raizesAdicionais = {TestPki::get().caFile};
    fisc::HttpCurl http;
    for (const auto& [xml, erro] : {std::pair{alterado, QStringLiteral("E0714 - Assinatura invalida")},
                                    std::pair{foraDoSchema, QStringLiteral("E1235 - Falha no esquema XML")}}) {
        fisc::HttpCurlRequisicao req;
        req.method = QStringLiteral("POST");
        req.url = sefin.urlSefin() + QStringLiteral("/nfse");
        req.mimeType = QStringLiteral("application/json");
        // The service takes JSON with the XML compressed by gzip and then coded in Base64.
        req.body = "{\"dpsXmlGZipB64\":\"" + FiscCodificacao::CompactarGZip(xml.toUtf8()).toBase64() + "\"}";
        const fisc::HttpCurlResposta r = http.executar(cfg, req);
        // A 400 still counts as ok here: the flag says that an answer arrived, the status says
        // which.
        ASSERT_TRUE(r.ok) << r.erroDescricao.toStdString();
        EXPECT_EQ(r.status, 400);
        // The part after the dash is compared, for example "Assinatura invalida"; the code before
        // it is not checked.
        EXPECT_TRUE(QString::fromUtf8(r.body).contains(erro.section(QStringLiteral(" - "), 1))) << r.body.toStdString();
    }
    EXPECT_TRUE(sefin.notas().empty());
}
