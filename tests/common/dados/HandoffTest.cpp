#include "common/base/Ambiente.h"
#include "tests/support/AbridorRegistra.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "common/integracao/TalvaneSelo.h"
#include "common/integracao/Tef.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

TEST(FoneWhatsApp, NormalizaUmaVezSo)
{
    struct Caso
    {
        const char* digitado;
        const char* fone;
    };
    const Caso casos[] = {
        {"11987654321", "5511987654321@c.us"},         {"(11) 98765-4321", "5511987654321@c.us"},
        {" 11 9.8765/4321 ", "5511987654321@c.us"},    {"5511987654321", "5511987654321@c.us"},
        {"+55 (11) 98765-4321", "5511987654321@c.us"}, {"55 11 98765-4321", "5511987654321@c.us"},
        {"1133334444", "551133334444@c.us"},           {"551133334444", "551133334444@c.us"},
        {"(55) 99123-4567", "5555991234567@c.us"}, // area code 55, no country code
        {"5555991234567", "5555991234567@c.us"},       {"(55) 3221-1234", "555532211234@c.us"},
        {"(011) 98765-4321", "5511987654321@c.us"}, // trunk prefix before the area code
        {"0 11 3333-4444", "551133334444@c.us"},       {"+55 (011) 98765-4321", "5511987654321@c.us"},
    };
    for (const auto& k : casos) EXPECT_EQ(TDados::FoneWhatsApp(k.digitado), QString(k.fone)) << k.digitado;
}

class Handoff : public testsupport::BancoTeste
{
protected:
    QTemporaryDir tmp;
    const QByteArray chave = "chave-do-selo-da-loja-para-testes";
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(tmp.filePath("cofre"));
        TTalvaneSelo::DefinirChave(chave);
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 3, 7), QTime(14, 23, 7, 412))));
    }
    void TearDown() override
    {
        ambiente.reset();
        TTalvaneSelo::DefinirChave({});
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }

    QString Arquivo(const QString& nome, qint64 tamanho)
    {
        const QString p = tmp.filePath(nome);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        if (tamanho > 0) {
            f.resize(tamanho);
            f.seek(tamanho - 1);
            f.write("Z", 1);
        }
        return p;
    }

    int Linhas(TDados& d) { return d.Valor("SELECT COUNT(*) FROM MENSAGEM_ZAP").toInt(); }
};

TEST_F(Handoff, LinhaSeladaComAChaveEAnexoJunto)
{
    const QString pdf = Arquivo("pedido 12.pdf", 2048);
    ASSERT_TRUE(dados->InsereMensagemZap(pdf, "(11) 98765-4321", "Seu pedido 12 está pronto", "padrão", "Maria", "LOJA",
                                         "PEDIDO"));
    // Seen from another terminal, as the messaging program would.
    auto outro = OutraConexao();
    QSqlQuery q = outro->Executa("SELECT CODIGO, DATA, HORA, FONE, MENSAGEM, STATUS, SELO, ANEXO, ANEXO_ARQUIVO, NOME, "
                                 "EMPRESA, ORIGEM, MENSAGEM_PADRAO FROM MENSAGEM_ZAP");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toDate(), QDate(2025, 3, 7));
    EXPECT_EQ(q.value(2).toTime(), QTime(14, 23, 7));
    EXPECT_EQ(q.value(3).toString(), "5511987654321@c.us");
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Seu pedido 12 está pronto"));
    EXPECT_EQ(q.value(5).toString(), "PENDENTES");
    const QString selo = q.value(6).toString();
    EXPECT_EQ(selo.size(), 64);
    EXPECT_TRUE(TTalvaneSelo::Verificar(chave, selo, "5511987654321@c.us", QStringLiteral("Seu pedido 12 está pronto"),
                                        "2025-03-07", "14:23:07"));
    EXPECT_FALSE(TTalvaneSelo::Verificar("outra-chave-de-alguem-qualquer", selo, "5511987654321@c.us",
                                         QStringLiteral("Seu pedido 12 está pronto"), "2025-03-07", "14:23:07"));
    EXPECT_EQ(q.value(7).toString(), pdf);
    EXPECT_EQ(q.value(8).toByteArray().size(), 2048);
    EXPECT_EQ(q.value(9).toString(), "Maria");
    EXPECT_EQ(q.value(10).toString(), "LOJA");
    EXPECT_EQ(q.value(11).toString(), "PEDIDO");
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("padrão"));
    EXPECT_FALSE(q.next());

    ASSERT_TRUE(dados->InsereMensagemZap("", "11 3333-4444", "sem anexo", "", "Jose", "LOJA", "CR"));
    EXPECT_EQ(dados->Valor("SELECT MAX(CODIGO) FROM MENSAGEM_ZAP").toInt(), 2);
    EXPECT_TRUE(dados->Valor("SELECT ANEXO_ARQUIVO FROM MENSAGEM_ZAP WHERE CODIGO = 2").isNull());
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST_F(Handoff, LimiteDeDezMiB)
{
    const QString noLimite = Arquivo("no_limite.pdf", TDados::TAMANHO_MAX_ANEXO_ZAP);
    const QString umAMais = Arquivo("grande.pdf", TDados::TAMANHO_MAX_ANEXO_ZAP + 1);
    ASSERT_TRUE(dados->InsereMensagemZap(noLimite, "11987654321", "cabe", "", "A", "LOJA", "NFE"));
    EXPECT_EQ(dados->Valor("SELECT OCTET_LENGTH(ANEXO_ARQUIVO) FROM MENSAGEM_ZAP WHERE CODIGO = 1").toLongLong(),
              TDados::TAMANHO_MAX_ANEXO_ZAP);

    EXPECT_FALSE(dados->InsereMensagemZap(umAMais, "11987654321", "nao cabe", "", "A", "LOJA", "NFE"));
    EXPECT_EQ(Linhas(*dados), 1); // nothing queued without its file
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros[0].texto.contains("grande.pdf"));
    EXPECT_TRUE(dialogos->registros[0].texto.contains("mais de 10 MB"));

    // Replacing the attachment of a queued row follows the same limit.
    EXPECT_FALSE(dados->GravarAnexoMensagemZap(1, umAMais));
    EXPECT_EQ(dados->Valor("SELECT OCTET_LENGTH(ANEXO_ARQUIVO) FROM MENSAGEM_ZAP WHERE CODIGO = 1").toLongLong(),
              TDados::TAMANHO_MAX_ANEXO_ZAP);
    EXPECT_TRUE(dados->GravarAnexoMensagemZap(1, Arquivo("menor.pdf", 10)));
    EXPECT_EQ(dados->Valor("SELECT OCTET_LENGTH(ANEXO_ARQUIVO) FROM MENSAGEM_ZAP WHERE CODIGO = 1").toInt(), 10);
    // An attachment for a message that does not exist is not reported as stored.
    EXPECT_FALSE(dados->GravarAnexoMensagemZap(99, Arquivo("menor.pdf", 10)));
}

TEST_F(Handoff, AnexoVazioOuAusenteNaoEnfileira)
{
    EXPECT_FALSE(dados->InsereMensagemZap(Arquivo("vazio.pdf", 0), "11987654321", "m", "", "A", "LOJA", "NFE"));
    EXPECT_FALSE(dados->InsereMensagemZap(tmp.filePath("sumiu.pdf"), "11987654321", "m", "", "A", "LOJA", "NFE"));
    EXPECT_EQ(Linhas(*dados), 0);
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_TRUE(dialogos->registros[0].texto.contains("vazio"));
    EXPECT_TRUE(dialogos->registros[1].texto.contains("não foi encontrado"));
}

TEST_F(Handoff, FalhasNaoDeixamLinha)
{
    // No seal key configured: nothing is queued.
    TTalvaneSelo::DefinirChave({});
    EXPECT_THROW(dados->InsereMensagemZap("", "11987654321", "m", "", "A", "LOJA", "NFE"), ESeloZap);
    TTalvaneSelo::DefinirChave(chave);
    // A database error reaches the caller and leaves neither row nor open transaction.
    const QString longa(5000, QLatin1Char('x'));
    EXPECT_ANY_THROW(dados->InsereMensagemZap(Arquivo("a.pdf", 100), "11987654321", longa, "", "A", "LOJA", "NFE"));
    EXPECT_EQ(Linhas(*OutraConexao()), 0);
    ASSERT_TRUE(dados->InsereMensagemZap("", "11987654321", "depois", "", "A", "LOJA", "NFE"));
    EXPECT_EQ(Linhas(*OutraConexao()), 1);
}

TEST_F(Handoff, DentroDaTransacaoDoChamadorVaiJuntoComEla)
{
    // A caller with its own transaction open: the row and its file go with the caller's work.
    ASSERT_TRUE(dados->Conexao().transaction());
    ASSERT_TRUE(dados->InsereMensagemZap(Arquivo("boleto.pdf", 300), "11987654321", "boleto", "", "A", "LOJA", "CR"));
    EXPECT_EQ(Linhas(*OutraConexao()), 0);
    ASSERT_TRUE(dados->Conexao().commit());
    auto outro = OutraConexao();
    EXPECT_EQ(Linhas(*outro), 1);
    EXPECT_EQ(outro->Valor("SELECT OCTET_LENGTH(ANEXO_ARQUIVO) FROM MENSAGEM_ZAP").toInt(), 300);

    // A failing queue inside the caller's transaction undoes only its own row.
    ASSERT_TRUE(dados->Conexao().transaction());
    ASSERT_TRUE(dados->InsereMensagemZap("", "11987654321", "fica", "", "A", "LOJA", "CR"));
    EXPECT_ANY_THROW(
        dados->InsereMensagemZap("", "11987654321", QString(5000, QLatin1Char('x')), "", "A", "LOJA", "CR"));
    ASSERT_TRUE(dados->Conexao().commit());
    EXPECT_EQ(Linhas(*OutraConexao()), 2);
}

TEST_F(Handoff, ComparadorDePrecosEsperadoOuAvisado)
{
    dados->Sispath = tmp.path() + "/";
    dados->ExecutarPython();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Falha ao executar o Python.");

    const QString prog = TProgramas::CaminhoComparador(dados->Sispath);
    QDir().mkpath(QFileInfo(prog).path());
    QFile f(prog);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/rodou\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dados->ExecutarPython();
    EXPECT_TRUE(QFile::exists(QFileInfo(prog).path() + "/rodou")); // waited for its end
    EXPECT_EQ(dialogos->registros.size(), 1);
}

TEST_F(Handoff, WhatsWebSoAbreEnderecoWeb)
{
    QList<QUrl> abertos;
    {
        auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
        dados->AbrirWhatsweb("11987654321", "oi", "https://web.whatsapp.com/send?phone=5511987654321&text=oi");
        dados->AbrirWhatsweb("11987654321", "oi", "file:///etc/passwd");
    }
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].host(), "web.whatsapp.com");
    dados->FecharNavegador(); // nothing to do, nothing raised
}

// ---------------------------------------------------------------------------
struct TefFalso : TFrmTefBase
{
    bool iniciado = false;
    int configuracoes = 0;
    int ativacoes = 0;
    TConfigTef ultima;
    int provedor = -1;
    QString falharAo;
    QString statusVisto;
    ServicoDialogoRoteiro* dialogos = nullptr;
    bool GetIniciado() const override { return iniciado; }
    void ConfigurarTEF(const TConfigTef& c) override
    {
        ++configuracoes;
        ultima = c;
        if (falharAo == "configurar") throw std::runtime_error("componente TEF ausente");
    }
    QString DiretorioPGWeb() const override { return "/tef/PGWeb/"; }
    void AtivarTEF(int tipo) override
    {
        ++ativacoes;
        provedor = tipo;
        statusVisto = dialogos->esperaAberta;
        if (falharAo == "ativar") throw std::runtime_error("PW_iInit retornou 12");
        iniciado = true;
    }
};

// The program's TEF of a test: the form and the power-failure undo it is given.
struct ProgramaTefTeste : TTefPrograma
{
    std::function<std::unique_ptr<TFrmTefBase>()> criar;
    std::function<int(const QString&)> desfazer;
    std::unique_ptr<TFrmTefBase> CriarFrmTef() override { return criar(); }
    int DesfazerPendentesPorQuedaDeEnergia(const QString& pasta) override { return desfazer ? desfazer(pasta) : 0; }
};

class TefInicio : public testsupport::BancoTeste
{
protected:
    TefFalso* tef = nullptr;
    QStringList pastasDesfeitas;
    ProgramaTefTeste* programa = nullptr;
    std::optional<TServico<TTefPrograma>::Troca> troca;
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        TTefInicio::Liberar();
        auto p = std::make_unique<ProgramaTefTeste>();
        programa = p.get();
        programa->criar = [this] {
            auto f = std::make_unique<TefFalso>();
            tef = f.get();
            f->dialogos = dialogos;
            return f;
        };
        programa->desfazer = [this](const QString& pasta) {
            pastasDesfeitas << pasta;
            return 0;
        };
        troca.emplace(std::move(p));
        dados->Executa("INSERT INTO CONFIG (CODIGO, EMPRESA, CNPJ) VALUES (1, 'SOFTHOUSE LTDA', '11222333000181')");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ) VALUES (3, 'LOJA LTDA', '99888777000166')");
        dados->idEmpresa = 3;
        dados->AbreEmpresa();
        dados->AbreParametro();
    }
    void TearDown() override
    {
        TTefInicio::Liberar();
        troca.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }
};

TEST_F(TefInicio, ConfiguraComOTerminalEIniciaUmaVez)
{
    dados->Executa(
        "INSERT INTO VENDAS_TERMINAIS (NOME, TEF_LOG, TEF_TERMINAL_AUTOATENDIMENTO, TEF_VIA_REDUZIDA, "
        "TEF_CONFIRMA_TRANS_AUTO, TEF_SUPORTA_SAQUE, TEF_APLICACAO, TEF_VERSAO, TEF_REGISTRO, TEF_SERVIDOR_PROD, "
        "TEF_QRCODE, TEF_VIA_CLIENTE, TEF_TRANSACAO_PENDENTE, TEF_PENDENCIA_INICIALIZACAO, TEF_GERENCIADOR) "
        "VALUES ('CAIXA01', 'tef.log', 'S', 'N', 'S', 'S', 'Fisc', '1.0', 'T001', 'tef.exemplo.test:443', "
        "' 2 ', 3, 'x', NULL, ' 4 ')");
    ASSERT_TRUE(dados->InicializaTef());
    ASSERT_NE(tef, nullptr);
    const TConfigTef& c = tef->ultima;
    EXPECT_EQ(c.FLog, "tef.log");
    EXPECT_TRUE(c.FAutoAtendimento);
    EXPECT_FALSE(c.FImprimirViaReduzida);
    EXPECT_TRUE(c.FConfirmarAutomaticamente);
    EXPECT_FALSE(c.FSuportaDesconto);
    EXPECT_TRUE(c.FSuportaSaque);
    EXPECT_EQ(c.FSwhRazaoSocial, "SOFTHOUSE LTDA");
    EXPECT_EQ(c.FSwhCNPJ, "11222333000181");
    EXPECT_EQ(c.FAplicacaoNome, "Fisc");
    EXPECT_EQ(c.FAplicacaoVersao, "1.0");
    EXPECT_EQ(c.FEstRazaoSocial, "LOJA LTDA");
    EXPECT_EQ(c.FEstCNPJ, "99888777000166");
    EXPECT_EQ(c.FTermCodEmpresa, "3");
    EXPECT_EQ(c.FTermCodFilial, "3");
    EXPECT_EQ(c.FTermCodTerminal, "T001");
    EXPECT_EQ(c.FTermPortaPinPad, "AUTO");
    EXPECT_EQ(c.FTermServidor, "tef.exemplo.test:443");
    EXPECT_EQ(c.FQRCodeItemIndex, 2);
    EXPECT_EQ(c.FImprimeViaItemIndex, 3);
    EXPECT_EQ(c.FTratamentoPendenteItemIndex, 0);      // not a number
    EXPECT_EQ(c.FTratamentoInicializacaoItemIndex, 1); // null
    EXPECT_EQ(tef->provedor, 4);
    EXPECT_EQ(pastasDesfeitas, QStringList{"/tef/PGWeb/"});
    EXPECT_EQ(tef->statusVisto, "Aguarde, Iniciando o TEF... ");

    // Already running: true at once, no new configuration and no wait window.
    tef->statusVisto.clear();
    ASSERT_TRUE(dados->InicializaTef());
    EXPECT_EQ(tef->configuracoes, 1);
    EXPECT_EQ(tef->ativacoes, 1);
    EXPECT_TRUE(tef->statusVisto.isEmpty());
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST_F(TefInicio, FalhaAvisaEDeixaTentarDeNovo)
{
    ASSERT_TRUE(dados->InicializaTef()); // creates the form through the factory
    ASSERT_NE(tef, nullptr);
    tef->iniciado = false; // the provider dropped out
    tef->falharAo = "ativar";
    EXPECT_FALSE(dados->InicializaTef());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Falha ao inicializar o TEF Digital: PW_iInit retornou 12");
    EXPECT_TRUE(dialogos->esperaAberta.isEmpty()); // the wait window went away

    tef->falharAo.clear();
    EXPECT_TRUE(dados->InicializaTef());
    EXPECT_EQ(tef->configuracoes, 3); // configured again after the failure
}

TEST_F(TefInicio, DesfazimentoQueFalhaNaoImpedeOInicio)
{
    programa->desfazer = [](const QString&) -> int { throw std::runtime_error("PGWebLib ausente"); };
    EXPECT_TRUE(dados->InicializaTef());
    ASSERT_NE(tef, nullptr);
    EXPECT_EQ(tef->ativacoes, 1);
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST_F(TefInicio, ProgramaSemTef)
{
    troca.emplace(nullptr); // a program without TEF
    EXPECT_FALSE(dados->InicializaTef());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith("Falha ao inicializar o TEF Digital: "));
}

} // namespace
