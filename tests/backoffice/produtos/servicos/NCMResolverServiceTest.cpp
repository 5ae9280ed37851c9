/*
 * Exercises the NCM suggestion service against a fake prediction server: what is sent, what is
 * cached and which message each failure gives. Resolver returns a bool and fills two outputs, the
 * code and the error. The list of texts the fake received tells a cached answer from a new
 * request. A database fixture covers the address read from the settings.
 */
#include "backoffice/produtos/servicos/NCMResolverService.h"
#include "common/dados/Dados.h"
#include "common/dados/PredicaoNCM.h"
#include "simulacao/PredicaoNCMFalsa.h"
#include "tests/support/db/BancoTeste.h"

#include <gtest/gtest.h>

using testsupport::PredicaoNCMFalsa;

namespace {

// Settings that reach the fake, with two-second limits so that a missing answer ends the test
// soon.
integracao::TConfigPredicaoNCM ConfigDe(const PredicaoNCMFalsa& s)
{
    integracao::TConfigPredicaoNCM c;
    c.base = s.base();
    c.raizes = {PredicaoNCMFalsa::raiz()};
    c.conexaoMs = 2000;
    c.respostaMs = 2000;
    return c;
}

} // namespace

TEST(NCMResolverService, CacheDoTextoNormalizadoSoComSucessos)
{
    PredicaoNCMFalsa s;
    s.programar("Parafuso ", PredicaoNCMFalsa::comLabel("73181500"));
    s.programar("Fita", PredicaoNCMFalsa::comFluxo("event: complete\ndata: []\n\n"));
    s.programar("Cola", PredicaoNCMFalsa::comLabel("3506100"));
    TNCMResolverService r(ConfigDe(s));
    // Filled beforehand so that the checks prove the outputs are emptied, not just left untouched.
    QString ncm = QStringLiteral("antes"), erro = QStringLiteral("antes");

    // Blank: no request, outputs emptied.
    EXPECT_FALSE(r.Resolver(QStringLiteral("   "), ncm, erro));
    EXPECT_TRUE(ncm.isEmpty());
    EXPECT_EQ(erro, "Texto vazio: nada a consultar.");
    EXPECT_TRUE(s.textos().empty());

    // The text goes as given; the key is trimmed and upper-cased.
    ASSERT_TRUE(r.Resolver(QStringLiteral("Parafuso "), ncm, erro)) << erro.toStdString();
    EXPECT_EQ(ncm, "73181500");
    EXPECT_TRUE(erro.isEmpty());
    ASSERT_TRUE(r.Resolver(QStringLiteral("parafuso"), ncm, erro));
    EXPECT_EQ(ncm, "73181500");
    // Two successful calls, one request: "Parafuso " and "parafuso" share the key PARAFUSO, so the
    // second is answered from the cache.
    EXPECT_EQ(s.textos(), std::vector<std::string>{"Parafuso "});
    EXPECT_EQ(r.TamanhoCache(), 1);

    // Failures (empty array, a 7-digit label) give no suggestion and are asked again.
    struct Caso
    {
        const char* texto;
        QString erro;
    };
    for (const Caso& c : {Caso{"Fita", QStringLiteral("API NCM retornou resposta sem codigo NCM utilizavel.")},
                          Caso{"Cola", QStringLiteral("API NCM retornou codigo NCM invalido: 3506100")}}) {
        SCOPED_TRACE(c.texto);
        const size_t antes = s.textos().size();
        // Asked twice on purpose: a cached failure would add one request instead of two. ncm must
        // also be empty, so no code from an earlier success is left in it.
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_FALSE(r.Resolver(QString::fromLatin1(c.texto), ncm, erro));
            EXPECT_TRUE(ncm.isEmpty());
            EXPECT_EQ(erro, c.erro);
        }
        EXPECT_EQ(s.textos().size(), antes + 2);
    }
    EXPECT_EQ(r.TamanhoCache(), 1);

    r.LimparCache();
    EXPECT_EQ(r.TamanhoCache(), 0);
    // This text has the same key as the entry cached before, so without the clearing it would
    // bring no new request and the last text sent would differ.
    ASSERT_TRUE(r.Resolver(QStringLiteral("PARAFUSO"), ncm, erro));
    EXPECT_EQ(s.textos().back(), "PARAFUSO");
}

TEST(NCMResolverService, MensagensDasFalhasDoServico)
{
    // 261 characters in all: 9 before the z's, 250 z's and 2 after. The message keeps the first
    // 200, that is the 9 and 191 z's.
    const std::string corpo = R"({"erro":")" + std::string(250, 'z') + R"("})";
    PredicaoNCMFalsa::Resposta semEvento;
    semEvento.corpoPost = corpo;
    struct Caso
    {
        PredicaoNCMFalsa::Resposta resposta;
        QString erro;
    };
    const std::vector<Caso> casos = {
        {semEvento, QStringLiteral("API NCM nao retornou event_id (resposta truncada: ") +
                        QString::fromStdString(corpo.substr(0, 200)) + ")"},
        {PredicaoNCMFalsa::comFluxo("event: error\ndata: null\n\n"),
         QStringLiteral("API NCM nao retornou evento de completude (timeout ou erro).")},
    };
    for (const Caso& c : casos) {
        // A new server and a new resolver per case, so no answer or cache entry passes from one to
        // the next.
        PredicaoNCMFalsa s;
        s.programarPadrao(c.resposta);
        TNCMResolverService r(ConfigDe(s));
        QString ncm, erro;
        EXPECT_FALSE(r.Resolver(QStringLiteral("Parafuso"), ncm, erro));
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(r.TamanhoCache(), 0);
    }
}

class NCMResolverConfig : public testsupport::BancoTeste
{};

TEST_F(NCMResolverConfig, EnderecoDaConfiguracaoVazioNaoPergunta)
{
    PredicaoNCMFalsa s;
    TNCMResolverService r;
    QString ncm, erro;
    // With an empty address Resolver fails and names the setting, instead of trying to connect.
    r.Configurar(LerConfigPredicaoNCM(*dados));
    EXPECT_TRUE(r.Config().base.isEmpty());
    EXPECT_FALSE(r.Resolver(QStringLiteral("Parafuso"), ncm, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("CONFIG.URL_PREDICAO_NCM"))) << erro.toStdString();

    dados->Executa(
        QStringLiteral("UPDATE OR INSERT INTO CONFIG (CODIGO, URL_PREDICAO_NCM) VALUES (1, ?) MATCHING (CODIGO)"),
        {QStringLiteral("  ") + s.base() + "/ "});
    dados->Commit();
    auto cfg = LerConfigPredicaoNCM(*dados);
    // Blanks are trimmed but the final slash stays, so the request below also proves that a base
    // ending in a slash works.
    EXPECT_EQ(cfg.base, s.base() + "/");
    cfg.raizes = {PredicaoNCMFalsa::raiz()};
    // The same resolver takes the new settings, with no need to build another.
    r.Configurar(cfg);
    EXPECT_TRUE(r.Resolver(QStringLiteral("Parafuso"), ncm, erro)) << erro.toStdString();
    EXPECT_EQ(ncm, "22030000");
    EXPECT_EQ(s.textos().size(), 1u);
}
