#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/dados/DadosDemonstracao.h"
#include "common/dados/PainelPrincipal.h"
#include "tests/support/db/BancoTeste.h"

#include <QDate>
#include <optional>

namespace {

// The demonstration rows (company 1, its settings, this computer "CAIXA01" as a cash terminal).
class PainelPrincipal : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        GravarDadosDemonstracao(*dados, QStringLiteral("SENHA1"));
    }
    void TearDown() override
    {
        ambiente.reset();
        BancoTeste::TearDown();
    }
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void Executa(const QString& sql, const QVariantList& params = {})
    {
        dados->Executa(sql, params);
        dados->Commit();
    }
};

} // namespace

TEST_F(PainelPrincipal, HeaderFollowsTheSettingsTitle)
{
    struct Caso
    {
        const char* nome;
        QVariant titulo, subtitulo, certificado;
        const char* esperado;
        const char* cert;
    };
    const Caso casos[] = {
        {"sem titulo", QVariant(), QVariant(), QVariant(), "Zorovezida | LOJA DEMONSTRACAO", ""},
        {"titulo em branco", QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("v1"),
         "Zorovezida | LOJA DEMONSTRACAO", "v1"},
        {"titulo proprio", QStringLiteral(" MEU SISTEMA "), QStringLiteral("Filial 2"), QStringLiteral("2027.1"),
         "MEU SISTEMA | Filial 2 | LOJA DEMONSTRACAO LTDA", "2027.1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE CONFIG SET TITULO_SISTEMA = ?, SUB_TITULO_SISTEMA = ?", {c.titulo, c.subtitulo});
        Executa("UPDATE VENDAS_PARAMETROS SET VERSAO_BROWSER = ? WHERE EMPRESA = 1", {c.certificado});
        dados->AbreParametro();
        const TPainelPrincipal::TCabecalho h = TPainelPrincipal(*dados).Cabecalho(QStringLiteral("Zorovezida"));
        EXPECT_EQ(h.titulo, QString::fromUtf8(c.esperado));
        EXPECT_EQ(h.fantasia, "LOJA DEMONSTRACAO");
        EXPECT_EQ(h.certificado, QString::fromUtf8(c.cert));
    }
    dados->vUsuario = QStringLiteral("MARIA");
    const TPainelPrincipal painel(*dados);
    EXPECT_EQ(painel.TextoUsuario(), "Usuário: MARIA");
    EXPECT_EQ(painel.TextoEmpresa(), "Empresa: LOJA DEMONSTRACAO LTDA");
    EXPECT_EQ(TPainelPrincipal::TextoCertificado("v1"), "Certificado : v1");
    EXPECT_EQ(TPainelPrincipal::TextoInternet(true), "Internet ON");
    EXPECT_EQ(TPainelPrincipal::TextoInternet(false), "Internet OFF");
}

TEST_F(PainelPrincipal, TheNFCeMenuOpensTheSatScreenOnlyForSat)
{
    struct Caso
    {
        QVariant tipo;
        int empresa;
        const char* tela;
    };
    const Caso casos[] = {
        {QStringLiteral("S"), 1, "TfrmSat"},
        {QStringLiteral("N"), 1, "TfrmNFCe"},
        {QVariant(), 1, "TfrmNFCe"},
        {QStringLiteral("S"), 9, "TfrmNFCe"}, // no settings row for the working company
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toString().toStdString() + " " + std::to_string(c.empresa));
        Executa("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = ? WHERE EMPRESA = 1", {c.tipo});
        dados->idEmpresa = c.empresa;
        EXPECT_EQ(TPainelPrincipal(*dados).TelaNFCe(), QString::fromUtf8(c.tela));
    }
}

TEST_F(PainelPrincipal, TheOpenCashAccountMustBeTheUsers)
{
    struct Caso
    {
        const char* nome;
        const char* situacao;
        QVariant dono;
        int usuario;
        bool aberto;
    };
    const Caso casos[] = {
        {"fechado", "F", 1, 1, false},
        {"aberto pelo usuario", "A", 1, 1, true},
        {"aberto por outro", "A", 2, 1, false},
        {"aberto sem dono", "A", QVariant(), 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE CONTAS SET SITUACAO = ?, ID_USUARIO = ? WHERE CODIGO = 1",
                {QString::fromUtf8(c.situacao), c.dono});
        dados->idUsuario = c.usuario;
        EXPECT_EQ(TPainelPrincipal(*dados).CaixaDoUsuarioAberto(), c.aberto);
    }
}

// Receipts issued offline must go within 24 hours: a cash terminal is warned of those issued
// before today when the sale screen opens.
TEST_F(PainelPrincipal, CashTerminalsAreWarnedOfOldOfflineReceipts)
{
    const QDate hoje = QDate::currentDate();
    struct Caso
    {
        const char* nome;
        const char* caixa;
        const char* situacao;
        int diasAtras;
        bool aviso;
    };
    const Caso casos[] = {
        {"caixa com offline de ontem", "S", "O", 1, true},
        {"caixa com offline de hoje", "S", "O", 0, false},
        {"caixa com transmitida de ontem", "S", "T", 1, false},
        {"retaguarda com offline de ontem", "N", "O", 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM NFCE_MASTER");
        Executa("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, DATA_EMISSAO) VALUES (1, 10, ?, ?)",
                {QString::fromUtf8(c.situacao), hoje.addDays(-c.diasAtras)});
        Executa("UPDATE VENDAS_TERMINAIS SET EH_CAIXA = ? WHERE NOME = 'CAIXA01'", {QString::fromUtf8(c.caixa)});
        const QString aviso = TPainelPrincipal(*dados).AvisoAoAbrirVenda();
        if (c.aviso)
            EXPECT_EQ(aviso, "Existem NFC-e OFFline emitidos em data anterior!\r\n"
                             "Segundo normativa: É necessário transmiti-los em no máximo 24 horas após emissão.");
        else
            EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
    }
}

TEST_F(PainelPrincipal, FirstCompanyAndUserAndTheOpeningPicture)
{
    TPainelPrincipal painel(*dados);
    EXPECT_TRUE(painel.ExisteEmpresa());
    EXPECT_TRUE(painel.ExisteUsuario());
    painel.GravarImagemAbertura(QStringLiteral("/tmp/abertura.png"));
    EXPECT_EQ(OutraConexao()->Valor("SELECT TELA_ABERTURA FROM CONFIG").toString(), "/tmp/abertura.png");
    Executa("DELETE FROM USUARIOS");
    EXPECT_FALSE(painel.ExisteUsuario());
}
