// The NCM look-up of the NFC-e screen against the local classifier: the label stored only when it
// is 8 digits that IBPT knows, each failure's text in the error dialog with the product unchanged,
// the time-out, the untrusted certificate, the missing setting, and one wait window for three items.
#include "tests/support/nfce/GestaoFixture.h"

#include "common/integracao/ConsultaPredicaoNCM.h"
#include "simulacao/PredicaoNCMFalsa.h"

using namespace gestaonfce;
using testsupport::PredicaoNCMFalsa;

namespace {

class NCM : public GestaoFixture
{
protected:
    void SetUp() override
    {
        GestaoFixture::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
             "VALUES ('22030000', '1', '1', '1', '1')");
        if (contar("SELECT COUNT(*) FROM CONFIG") == 0) exec("INSERT INTO CONFIG (CODIGO) VALUES (1)");
        exec("UPDATE CONFIG SET URL_PREDICAO_NCM = ?", {fake.base()});
        exec("UPDATE PRODUTO SET NCM = '11111111' WHERE CODIGO IN (1, 2, 3)");
        dados->Commit();
        gestao->Servicos().PrepararPredicaoNCM = [this](integracao::TConfigPredicaoNCM& c) {
            if (confiar) c.raizes << PredicaoNCMFalsa::raiz();
            c.conexaoMs = 2000;
            c.respostaMs = respostaMs;
        };
    }
    QString ncm(int produto) { return valor("SELECT NCM FROM PRODUTO WHERE CODIGO = ?", {produto}).toString().trimmed(); }
    // One look-up of product 2; the error dialog's text (empty when none).
    QString consultar(const QString& descricao = QStringLiteral("Cerveja Pilsen Lata"))
    {
        dialogos->registros.clear();
        gestao->ObterNCMProduto(descricao, 2);
        EXPECT_TRUE(gestao->AguardarNCM(20000));
        return mensagens().join(" | ");
    }
    PredicaoNCMFalsa fake;
    bool confiar = true;
    int respostaMs = 5000;
};

} // namespace

TEST_F(NCM, RespostasDoClassificador)
{
    struct Caso
    {
        const char* nome;
        PredicaoNCMFalsa::Resposta resposta;
        const char* erro; // empty: stored
        const char* ncm;
    };
    auto comPost = [](const char* corpo) {
        PredicaoNCMFalsa::Resposta r;
        r.corpoPost = corpo;
        return r;
    };
    const Caso casos[] = {
        {"normal", PredicaoNCMFalsa::comLabel("22030000"), "", "22030000"},
        {"sem event id", comPost("{\"x\":1}"), "API não retornou Event ID.", "11111111"},
        {"sem data", PredicaoNCMFalsa::comFluxo("event: complete\n\n"), "Resposta SSE inválida.", "11111111"},
        {"array vazio", PredicaoNCMFalsa::comFluxo("event: complete\ndata: []\n\n"), "Nenhum NCM encontrado.",
         "11111111"},
        {"label em branco", PredicaoNCMFalsa::comLabel("   "), "NCM vazio.", "11111111"},
        {"sete digitos", PredicaoNCMFalsa::comLabel("2203000"), "2203000", "11111111"},
        {"desconhecido no IBPT", PredicaoNCMFalsa::comLabel("99999999"), "NCM 99999999 não encontrado na tabela IBPT.",
         "11111111"},
    };
    for (const Caso& c : casos) {
        exec("UPDATE PRODUTO SET NCM = '11111111' WHERE CODIGO = 2");
        dados->Commit();
        fake.programarPadrao(c.resposta);
        const QString erro = consultar();
        if (*c.erro == 0) {
            EXPECT_EQ(erro, "") << c.nome;
        } else {
            EXPECT_TRUE(erro.startsWith("Erro ao consultar NCM:\n\n")) << c.nome << ": " << erro.toStdString();
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << c.nome << ": " << erro.toStdString();
        }
        EXPECT_EQ(ncm(2), c.ncm) << c.nome;
        EXPECT_TRUE(dialogos->esperaAberta.isEmpty()) << c.nome;
    }
    // The description went without its accents.
    EXPECT_EQ(fake.textos().front(), "Cerveja Pilsen Lata");
}

TEST_F(NCM, TempoLimiteCertificadoEEnderecoAusente)
{
    // A stalled answer ends at the (shortened) time-out.
    fake.travar();
    respostaMs = 400;
    EXPECT_TRUE(consultar().contains("Erro ao consultar NCM:"));
    fake.liberar();
    EXPECT_EQ(ncm(2), "11111111");
    // An untrusted certificate fails before any request reaches the server.
    confiar = false;
    const size_t antes = fake.requisicoes().size();
    EXPECT_TRUE(consultar().contains("Erro ao consultar NCM:"));
    EXPECT_EQ(fake.requisicoes().size(), antes);
    confiar = true;
    // No address: no request, the dialog names the setting.
    exec("UPDATE CONFIG SET URL_PREDICAO_NCM = NULL");
    dados->Commit();
    EXPECT_TRUE(consultar().contains("URL_PREDICAO_NCM"));
    EXPECT_EQ(fake.requisicoes().size(), antes);
    // A blank description: nothing at all.
    dialogos->esperas.clear();
    gestao->ObterNCMProduto("   ", 2);
    EXPECT_EQ(gestao->ConsultasNCMPendentes(), 0);
    EXPECT_TRUE(dialogos->esperas.isEmpty());
}

TEST_F(NCM, TresItensTresConsultasUmaJanela)
{
    // A receipt of three items whose NCM IBPT does not know (one empty: looked up as "333333").
    exec("INSERT INTO NFCE_MASTER (CODIGO, SERIE, NUMERO, MODELO, TOTAL, SITUACAO, FKEMPRESA, DATA_EMISSAO) "
         "VALUES (50, '1', 50, '65', 3, 'O', 1, CURRENT_DATE)");
    for (int i = 1; i <= 3; ++i)
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, NCM, QTD, PRECO, VALOR_ITEM, TOTAL) "
             "VALUES (?, 50, ?, ?, ?, 1, 1, 1, 1)",
             {5000 + i, i, i, i == 3 ? QVariant() : QVariant("11111111")});
    // An item whose NCM is known is not looked up.
    exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, NCM, QTD, PRECO, VALOR_ITEM, TOTAL) "
         "VALUES (5004, 50, 4, 1, '07133319', 1, 1, 1, 1)");
    dados->Commit();
    fake.programarPadrao(PredicaoNCMFalsa::comLabel("22030000"));
    dialogos->esperas.clear();
    gestao->VerificarNCMItens(50);
    EXPECT_EQ(gestao->ConsultasNCMPendentes(), 3);
    ASSERT_TRUE(gestao->AguardarNCM(20000));
    EXPECT_EQ(fake.textos().size(), 3u);
    EXPECT_EQ(dialogos->esperas, QStringList{"Aguarde pesquisando NCM..."});
    EXPECT_TRUE(dialogos->esperaAberta.isEmpty());
    for (int p : {1, 2, 3}) EXPECT_EQ(ncm(p), "22030000") << p;
}
