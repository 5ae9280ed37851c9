#include "backoffice/config/CodigosReceita.h"
#include "backoffice/config/Configuracoes.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscTimeZone.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/DmNFe.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/SmtpTeste.h"
#include "simulacao/TestPki.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>

namespace {

using config::TConfiguracoesFiscais;
using config::TCsc;
using config::TSegurancaEmail;

TEST(ConfiguracoesRegras, CSC)
{
    const QString csc36(36, QLatin1Char('A')), csc16(16, QLatin1Char('B')), csc15(15, QLatin1Char('C'));
    const struct
    {
        QString id, token;
        TCsc esperado;
    } casos[] = {
        {"0001", csc36, TCsc::Aceito},     {"", "", TCsc::Aceito},
        {" 1 ", csc16, TCsc::Aceito},      {"1A", csc36, TCsc::IdNaoNumerico},
        {"1234567", csc36, TCsc::IdLongo}, {"1", csc15, TCsc::TokenCurto},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TConfiguracoesFiscais::ValidarCSC(c.id, c.token), c.esperado) << c.id.toStdString();
    EXPECT_TRUE(TConfiguracoesFiscais::MensagemCSC(TCsc::TokenCurto, 15)
                    .startsWith("O \"Token/CSC\" tem apenas 15 caracteres."));
    EXPECT_EQ(TConfiguracoesFiscais::MensagemCSC(TCsc::IdLongo), "O \"IdToken/IdCSC\" tem no maximo 6 digitos.");
}

TEST(ConfiguracoesRegras, SegurancaDoEmail)
{
    const struct
    {
        const char *ssl, *tls, *porta;
        TSegurancaEmail item;
        const char *sslGravado, *tlsGravado;
    } casos[] = {
        {"S", "N", "587", TSegurancaEmail::SslTls, "S", "N"},   {" s", "", "465", TSegurancaEmail::SslTls, "S", "N"},
        {"N", "S", "465", TSegurancaEmail::StartTls, "N", "S"}, {"", "", "25", TSegurancaEmail::Nenhuma, "N", "N"},
        {"S", "S", "465", TSegurancaEmail::SslTls, "S", "N"},   {"S", "S", "587", TSegurancaEmail::StartTls, "N", "S"},
    };
    for (const auto& c : casos) {
        const TSegurancaEmail s = TConfiguracoesFiscais::SegurancaDe(c.ssl, c.tls, c.porta);
        EXPECT_EQ(s, c.item) << c.ssl << c.tls << c.porta;
        EXPECT_EQ(TConfiguracoesFiscais::FlagsDe(s), std::make_pair(QString(c.sslGravado), QString(c.tlsGravado)));
    }
    bool alerta = false;
    EXPECT_EQ(TConfiguracoesFiscais::DicaEmail(TSegurancaEmail::StartTls, " 465 ", &alerta),
              "Atenção: a porta 465 não usa STARTTLS. Use 587.");
    EXPECT_TRUE(alerta);
    EXPECT_EQ(TConfiguracoesFiscais::DicaEmail(TSegurancaEmail::SslTls, "587", &alerta),
              "Atenção: SSL/TLS na conexão costuma ser a porta 465.");
    EXPECT_TRUE(alerta);
    TConfiguracoesFiscais::DicaEmail(TSegurancaEmail::SslTls, "465", &alerta);
    EXPECT_FALSE(alerta);
}

TEST(ConfiguracoesRegras, CodigosDeReceitaEBalanca)
{
    const auto go = CodigosReceitaDaUF(" go");
    ASSERT_EQ(go.size(), 36u);
    EXPECT_EQ(go.front().codigo, "041");
    EXPECT_EQ(go.front().descricao, "Contribuicao PROTEGE, relativo a fruicao");
    EXPECT_EQ(go.back().codigo, "5079");
    EXPECT_TRUE(CodigosReceitaDaUF("SP").empty());

    EXPECT_TRUE(TConfiguracoesFiscais::LayoutBalancaValido(9, 5));
    EXPECT_FALSE(TConfiguracoesFiscais::LayoutBalancaValido(10, 5));
    EXPECT_FALSE(TConfiguracoesFiscais::LayoutBalancaValido(0, 5));
    EXPECT_EQ(TConfiguracoesFiscais::NumeroOu("x", 8), 8);
    const struct
    {
        bool preco;
        int atual, esperado;
    } modelos[] = {{true, 1, 3}, {false, 2, 2}, {false, 4, 4}, {false, 3, 1}, {false, 0, 1}};
    for (const auto& m : modelos) EXPECT_EQ(TConfiguracoesFiscais::ModeloBalanca(m.preco, m.atual), m.esperado);
}

TEST(ConfiguracoesRegras, TesteDaConexaoDoAplicativo)
{
    // Nothing typed: nothing is tried. A server that does not answer: the driver's reason.
    EXPECT_FALSE(TConfiguracoesFiscais::TestarConexaoApp({"127.0.0.1", "", "", "", ""}));
    QString erro;
    EXPECT_FALSE(TConfiguracoesFiscais::TestarConexaoApp({"127.0.0.1", "forca", "senha", "vendas", ""}, &erro));
    EXPECT_FALSE(erro.isEmpty());
}

class ConfiguracoesTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath("cofre"));
        dados->Executa(
            "UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (3550308, 'Sao Paulo', 'SP', 35) "
            "MATCHING (CODIGO)");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, ID_CIDADE, CIDADE, CNPJ) "
                       "VALUES (7, 'Loja Teste', 'LOJA', 'SP', 3550308, 'Sao Paulo', '12345678000195')");
        dados->Executa("DELETE FROM VENDAS_PARAMETROS");
        dados->Executa("DELETE FROM CONFIG");
        dados->Executa("INSERT INTO CONFIG (CODIGO) VALUES (1)");
        dados->Commit();
        dados->idEmpresa = 7;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    QVariant Parametro(const char* coluna)
    {
        return dados->Valor(QString("SELECT %1 FROM VENDAS_PARAMETROS WHERE EMPRESA = 7").arg(coluna));
    }
    void Gravar(TConfiguracoesFiscais& c, const config::TConexaoApp& app = {}, const char* pos = "8",
                const char* tam = "5", QString* aviso = nullptr)
    {
        c.Gravar(false, TSegurancaEmail::StartTls, app, pos, tam, aviso);
    }
};

TEST_F(ConfiguracoesTeste, NovaLinhaComPadroesEPastasCTeSoOndeVazias)
{
    TConfiguracoesFiscais c(*dados);
    c.Abrir();
    EXPECT_EQ(c.Config().Estado(), TEstadoConjunto::dsInsert);
    Gravar(c);
    EXPECT_EQ(Parametro("TIPO_EMISSAO").toInt(), 1);
    EXPECT_EQ(Parametro("CRYPTLIB").toString().trimmed(), "1");
    EXPECT_EQ(Parametro("HTTPLIB").toString().trimmed(), "3");
    EXPECT_EQ(Parametro("XMLSIGN").toString().trimmed(), "4");
    EXPECT_EQ(Parametro("CTE_SERIE").toString().trimmed(), "1");
    EXPECT_TRUE(Parametro("PATH_PDF_CTE").toString().endsWith("CTe/PDF"));
    EXPECT_EQ(Parametro("EMAILTLS").toString().trimmed(), "S");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM SPED_CONFIG WHERE FK_EMPRESA = 7").toInt(), 1);

    dados->Executa("UPDATE VENDAS_PARAMETROS SET PATH_PDF_CTE = '/meu/pdf', PATH_CCE_CTE = NULL, CFE_VERSAO = '0,08' "
                   "WHERE EMPRESA = 7");
    dados->Commit();
    TConfiguracoesFiscais d(*dados);
    d.Abrir();
    EXPECT_EQ(d.Config().Estado(), TEstadoConjunto::dsEdit);
    Gravar(d);
    EXPECT_EQ(Parametro("PATH_PDF_CTE").toString(), "/meu/pdf");
    EXPECT_TRUE(Parametro("PATH_CCE_CTE").toString().endsWith("CTe/CCe"));
    EXPECT_EQ(Parametro("CFE_VERSAO").toString().trimmed(), "0.08");
}

TEST_F(ConfiguracoesTeste, CredenciaisDoAplicativoCifradasOuNadaGravado)
{
    TConfiguracoesFiscais c(*dados);
    c.Abrir();
    Gravar(c, {"srv", "usuario", "s3nha", "banco", "http://atualiza"});
    for (const char* col : {"USUARIO_APP", "SENHA_APP", "DATABASE_APP"}) {
        const QString v = dados->Valor(QString("SELECT %1 FROM CONFIG").arg(col)).toString();
        EXPECT_TRUE(v.startsWith("GCM1:")) << col;
    }
    TConfiguracoesFiscais lida(*dados);
    lida.Abrir();
    const auto app = lida.CarregarConexao();
    EXPECT_EQ(app.senha, "s3nha");
    EXPECT_EQ(app.database, "banco");
    EXPECT_EQ(app.atualizacao, "http://atualiza");

    // No key can be made: the save stops with its reason and nothing is written.
    QFile bloqueio(pasta.filePath("arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    TCofre::DefinirPasta(pasta.filePath("arquivo/cofre"));
    lida.Config().Define("SERIE_NFE", 99);
    try {
        Gravar(lida, {"srv", "outro", "nova", "banco2", ""});
        FAIL() << "gravou sem proteger";
    } catch (const EFiscException& e) {
        EXPECT_TRUE(e.Message().contains("Nada foi gravado")) << e.Message().toStdString();
    }
    EXPECT_NE(Parametro("SERIE_NFE").toInt(), 99);
    TCofre::DefinirPasta(pasta.filePath("cofre"));
    EXPECT_EQ(TDados::Crypt("D", dados->Valor("SELECT USUARIO_APP FROM CONFIG").toString()), "usuario");
}

TEST_F(ConfiguracoesTeste, LayoutDaBalancaEmTodasAsLinhas)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (8, 'Filial')");
    dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA) VALUES (8)");
    dados->Commit();
    TConfiguracoesFiscais c(*dados);
    c.Abrir();
    QString aviso;
    Gravar(c, {}, "9", "5", &aviso);
    EXPECT_TRUE(aviso.isEmpty());
    EXPECT_EQ(
        dados->Valor("SELECT COUNT(*) FROM VENDAS_PARAMETROS WHERE BAL_POS_VALOR = 9 AND BAL_TAM_VALOR = 5").toInt(),
        2);
    TConfiguracoesFiscais d(*dados);
    d.Abrir();
    EXPECT_EQ(d.LerLayoutBalanca(), std::make_pair(9, 5));
    d.Config().Define("SERIE_NFE", 4);
    Gravar(d, {}, "10", "5", &aviso);
    EXPECT_EQ(aviso, TConfiguracoesFiscais::MensagemLayoutInvalido(10, 5));
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_PARAMETROS WHERE BAL_POS_VALOR = 9").toInt(), 2);
    EXPECT_EQ(Parametro("SERIE_NFE").toInt(), 4); // the rest was saved
}

TEST_F(ConfiguracoesTeste, RegimeDoSped)
{
    TConfiguracoesFiscais c(*dados);
    c.Abrir();
    c.AplicarRegime("LUCRO REAL");
    EXPECT_EQ(c.Sped().Texto("IND_REG_CUM"), "9");
    c.AplicarRegime("P");
    EXPECT_EQ(c.Sped().Texto("COD_INC_TRIB"), "2");
    EXPECT_EQ(c.Sped().Texto("IND_APRO_CRED"), "");
    EXPECT_EQ(c.Sped().Texto("IND_REG_CUM"), "2");
}

TEST_F(ConfiguracoesTeste, EnvioDeTesteChegaAoServidor)
{
    testsupport::ServidorSmtpTeste srv(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                       "SENHA-SMTP");
    const TConfigSMTP cfg = TConfiguracoesFiscais::ConfigSmtp(
        "127.0.0.1", QString::number(srv.Porta()), " LOJA@teste.local ", "SENHA-SMTP", TSegurancaEmail::Nenhuma);
    EXPECT_EQ(cfg.Usuario, "loja@teste.local");
    QString msg;
    EXPECT_TRUE(TEmailSMTP::Testar(cfg, "dono@teste.local", msg)) << msg.toStdString();
    ASSERT_EQ(srv.Mensagens().size(), 1u);
    EXPECT_EQ(srv.Mensagens()[0].para.at(0), "dono@teste.local");
}

// The tax authority's status and the certificate's expiry, against the local authority.
TEST_F(ConfiguracoesTeste, StatusDoServico107EValidadeDoCertificado)
{
    TServico<TAmbiente>::Troca maquina(TAmbienteFixo::RelogioReal("CAIXA01"));
    TTimeZoneConf fuso;
    fuso.SetModoDeteccao(tzPCN);
    const TTimeZoneConf antes = TimeZoneGlobal();
    DefinirTimeZoneGlobal(fuso);
    testsupport::RaizesDeTeste raizes;
    testsupport::SefazLocal sefaz;
    sefaz.iniciar();
    const QString diretorio = pasta.filePath("FiscServicos.ini");
    sefaz.gravarDiretorio(diretorio);
    const auto& pki = testsupport::TestPki::get();
    dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, MODELO) VALUES ('CAIXA01', 'EPSON')");
    dados->Commit();

    TConfiguracoesFiscais c(*dados);
    c.Abrir();
    c.Config().Define("CAMINHO_CERTIFICADO", pki.clientePfxFile);
    c.Config().Define("SENHACERTIFICADO", TDados::Crypt("C", QString::fromUtf8(pki.senha)));
    c.Config().Define("PATHSCHEMAS", QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"));
    const auto preparar = [&](TFiscNFeServicos& m) {
        m.Configuracoes().Arquivos().SetIniServicos(diretorio);
        m.Configuracoes().WebServices().SetTimeOut(20000);
    };
    const config::TStatusSefaz s = c.StatusServico(preparar);
    EXPECT_EQ(s.cStat, 107) << s.xMotivo.toStdString();
    EXPECT_EQ(s.ambiente, "Homologação");
    EXPECT_EQ(sefaz.contar(testsupport::SefazLocal::Servico::StatusServico), 1);

    const QDate validade = c.ValidadeCertificado(preparar);
    EXPECT_TRUE(validade.isValid());
    EXPECT_EQ(Parametro("VERSAO_BROWSER").toString(), validade.toString("dd/MM/yyyy"));
    sefaz.liberar();
    DefinirTimeZoneGlobal(antes);
}

} // namespace
