/*
 * Exercises TDmPix, the layer that reads PIX settings from the database, picks a provider and
 * creates, queries, removes and refunds charges. Each test changes rows through the fixture,
 * configures a bank code and then checks three places: the returned message, the requests received
 * by the fake PSP and the rows or log files left behind. Configuration must come before any charge
 * call, since an unconfigured object refuses without calling out. Later tests cover writing from
 * two threads or two connections, and the refund cycle of a cancelled sale.
 */
#include "common/cripto/Crypt.h"
#include "common/db/TransacaoDados.h"
#include "payments/pix/dados/LogPix.h"
#include "payments/pix/dados/ProvedoresPix.h"
#include "tests/payments/pix/telas/LojaPix.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include <thread>

namespace {

using DmPix = LojaPix;

// Turns the outcome of ConfigurarPSP into text, so that refusals can be compared in one line. It
// catches std::exception, which takes in the module's own errors as well as others, and a fixed
// text marks the case where nothing was raised.
QString mensagemConfigurar(TDmPix& dm, int banco)
{
    try {
        dm.ConfigurarPSP(banco);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nenhuma exceção>");
}

TEST_F(DmPix, ExpiracaoNulaZeroOuNegativaViraUmaHora)
{
    const struct
    {
        // A QVariant built from a type alone is null and is bound as SQL NULL, which is a
        // different case from the number 0.
        QVariant valor;
        int esperado;
    } casos[] = {{QVariant(QMetaType::fromType<int>()), 3600}, {0, 3600}, {-1, 3600}, {60, 60}};
    for (const auto& c : casos) {
        exec("UPDATE PIX_PSP_CONFIG SET EXPIRACAO_SEG = ? WHERE CODIGO = 7", {c.valor});
        // Configuring again is what brings in the changed row: the same object gives 3600 for -1
        // and then 60 for 60.
        dm->ConfigurarPSP(7);
        EXPECT_EQ(dm->ExpiracaoSeg(), c.esperado) << c.valor.toString().toStdString();
    }
    // A missing row falls back to the same 3600 seconds as an unusable value.
    exec("DELETE FROM PIX_PSP_CONFIG WHERE CODIGO = 7");
    dm->ConfigurarPSP(7);
    EXPECT_EQ(dm->ExpiracaoSeg(), 3600);
}

TEST_F(DmPix, Codigo5SoVerificaAChaveEstatica)
{
    // Code 5 is refused by the dynamic flow just as the unknown code 16 is, yet ConfiguracaoValida
    // accepts it below once a static key exists.
    EXPECT_EQ(mensagemConfigurar(*dm, 5), "API PIX 5 nao suportada pelo fluxo dinamico Fisc.");
    EXPECT_EQ(mensagemConfigurar(*dm, 16), "API PIX 16 nao suportada pelo fluxo dinamico Fisc.");
    QString msg;
    EXPECT_FALSE(dm->ConfiguracaoValida(5, msg));
    EXPECT_EQ(msg, "Informe a Chave PIX estatica em \"Configurar credenciais\".");
    exec("UPDATE EMPRESA SET CHAVE_PIX = 'loja@exemplo.com.br' WHERE CODIGO = 1");
    EXPECT_TRUE(dm->ConfiguracaoValida(5, msg)) << msg.toStdString();
    EXPECT_EQ(dm->ChavePixEstatica(), "loja@exemplo.com.br");
    // The key in the row of code 5 wins over the company's key, and its outer spaces are trimmed.
    exec("UPDATE PIX_PSP_CONFIG SET CHAVE_PIX = ' +5581999990000 ' WHERE CODIGO = 5");
    EXPECT_EQ(dm->ChavePixEstatica(), "+5581999990000");
    EXPECT_EQ(dm->BancoAtual(), -1); // nothing bound
}

TEST_F(DmPix, MercadoPagoEShipayConferemAjustesMasNaoChamam)
{
    QString msg;
    // The token is stored enciphered, so the refusal below comes from the environment and not from
    // a missing credential.
    exec("UPDATE PIX_PSP_CONFIG SET ACCESS_TOKEN = ? WHERE CODIGO = 6", {TDados::Crypt("C", "APP_USR-token")});
    EXPECT_FALSE(dm->ConfiguracaoValida(6, msg)); // test environment
    EXPECT_TRUE(msg.startsWith(
        "O Mercado Pago so gera PIX em PRODUCAO - nao funciona em homologacao/teste.\n\nNa aba \"API PIX\""))
        << msg.toStdString();
    // The value '0' selects production, which is the one thing code 6 still lacked.
    exec("UPDATE EMPRESA SET API_PIX_AMBIENTE = '0' WHERE CODIGO = 1");
    EXPECT_TRUE(dm->ConfiguracaoValida(6, msg)) << msg.toStdString();
    QString txid, br, erro;
    // Valid settings do not mean that the provider can be called: the client answers that the
    // endpoint is not implemented, and this arrives as a false result with a text, not as an
    // exception.
    EXPECT_FALSE(dm->CriarCobranca({Reais("10.00"), {}, {}, {}}, txid, br, erro));
    EXPECT_EQ(erro, QString::fromUtf8("Endpoint não implementado pelo PSP"));
    QString status, e2e;
    EXPECT_FALSE(dm->ConsultarCobranca("abc123abc123abc123abc123abc", status, e2e, erro));
    EXPECT_EQ(erro, QString::fromUtf8("Endpoint não implementado pelo PSP"));

    EXPECT_FALSE(dm->ConfiguracaoValida(15, msg));
    EXPECT_EQ(msg, "Preencha Client ID, Secret Key e Access Key do Shipay (botao Configurar credenciais).");
    // All three values go in as plain text on purpose, to show below which of them the read
    // enciphers.
    exec("UPDATE PIX_PSP_CONFIG SET CLIENT_ID = 'id', CLIENT_SECRET = 'sk', ACCESS_TOKEN = 'ak' WHERE CODIGO = 15");
    EXPECT_TRUE(dm->ConfiguracaoValida(15, msg)) << msg.toStdString();
    // Secrets left in clear by an older database are stored enciphered once read; the id is no secret.
    EXPECT_EQ(valor("SELECT CLIENT_ID FROM PIX_PSP_CONFIG WHERE CODIGO = 15").toString(), "id");
    for (const char* coluna : {"CLIENT_SECRET", "ACCESS_TOKEN"}) {
        const QString guardado =
            dados->Valor(QStringLiteral("SELECT %1 FROM PIX_PSP_CONFIG WHERE CODIGO = 15").arg(coluna)).toString();
        EXPECT_TRUE(TCrypt::EhFormaNova(guardado)) << coluna;
    }
    EXPECT_EQ(SegredoPix(valor("SELECT CLIENT_SECRET FROM PIX_PSP_CONFIG WHERE CODIGO = 15").toString()), "sk");
    // Validating a second time proves that the values now stored in enciphered form are still
    // usable.
    EXPECT_TRUE(dm->ConfiguracaoValida(15, msg)) << msg.toStdString();
    EXPECT_FALSE(dm->EstornarPix("E12345678202603101000abcdefghijk", Reais("1.00"), "DEV1", erro));
    EXPECT_EQ(erro, QString::fromUtf8("Endpoint não implementado pelo PSP"));
    // Neither an API request nor a token request reached the PSP, so the refusals above were all
    // decided locally.
    EXPECT_EQ(fake.requisicoesApi(), 0);
    EXPECT_EQ(fake.tokens(), 0);
}

TEST_F(DmPix, MensagensDaConfiguracaoIncompleta)
{
    // The cases run in order and some build on earlier ones. For code 0 the first case sets the id
    // and secret, so the Application Key is missing; the next adds that key, so the PIX key is
    // missing.
    const struct
    {
        int banco;
        const char* sql;
        const char* msg;
    } casos[] = {
        {7, "UPDATE PIX_PSP_CONFIG SET URL_SANDBOX = NULL WHERE CODIGO = 7", "Informe o endereco da API PIX de ITAU."},
        {7, "UPDATE PIX_PSP_CONFIG SET CLIENT_SECRET = '' WHERE CODIGO = 7",
         "Preencha Client ID e Client Secret de ITAU (botao Configurar credenciais)."},
        {7, "UPDATE PIX_PSP_CONFIG SET CHAVE_PIX = NULL WHERE CODIGO = 7", "Preencha a Chave PIX de ITAU."},
        {1, "UPDATE PIX_PSP_CONFIG SET CLIENT_ID = 'a', CLIENT_SECRET = 'b' WHERE CODIGO = 1",
         "GerenciaNet/Efi exige certificado: preencha ARQ_PFX (e SENHA_PFX) na tabela PIX_PSP_CONFIG (codigo 1)."},
        {0, "UPDATE EMPRESA SET CLIENTID_BB = 'bb', CLIENTSECRET_BB = 'sb' WHERE CODIGO = 1",
         "Informe a Application Key (APPKEY) do Banco do Brasil."},
        {0, "UPDATE EMPRESA SET APPKEY_BB = 'app' WHERE CODIGO = 1", "Informe a Chave PIX do Banco do Brasil."},
        {3, "UPDATE PIX_PSP_CONFIG SET CLIENT_ID = NULL WHERE CODIGO = 3",
         "Preencha CLIENT_ID na tabela PIX_PSP_CONFIG (codigo 3 - Sicoob)."},
    };
    for (const auto& c : casos) {
        exec(c.sql);
        QString msg;
        EXPECT_FALSE(dm->ConfiguracaoValida(c.banco, msg)) << c.sql;
        EXPECT_EQ(msg, QString::fromUtf8(c.msg)) << c.sql;
        // Puts the settings of code 7 back after each case. Without it the address removed by the
        // first case would still be missing in the second, which expects the complaint about the
        // secret.
        psp(7);
    }
    // Code 0 still works from the company's columns without a row of its own.
    exec("DELETE FROM PIX_PSP_CONFIG WHERE CODIGO = 0");
    // The company's columns now supply id, secret, application key and PIX key. The address is not
    // among them, so it is what the check reports next.
    exec("UPDATE EMPRESA SET CHAVE_PIX_BB = 'loja@exemplo.com.br' WHERE CODIGO = 1");
    QString msg;
    EXPECT_FALSE(dm->ConfiguracaoValida(0, msg));
    EXPECT_EQ(msg, "Informe o endereco da API PIX de BANCO DO BRASIL.");
    EXPECT_EQ(dm->ClientePSP(0)->ClientID(), "bb");
    EXPECT_EQ(fake.requisicoesApi(), 0);
}

// A provider registered by a test: a standard client whose requests carry a mark, the company's
// PIX key where its row has none, and a check of its own.
class ProvedorDeTeste : public TProvedorPix
{
public:
    // Counts the clients made. It is mutable because CriarCliente is const.
    mutable int clientes = 0;
    std::unique_ptr<TFiscPSPPadrao> CriarCliente() const override
    {
        ++clientes;
        auto c = std::make_unique<TFiscPSPPadrao>();
        c->CabecalhosExtras << QStringLiteral("X-Provedor: teste");
        return c;
    }
    // Refuses production by throwing; the exception passes through ConfigurarPSP to its caller.
    void CompletarCredenciais(TCredenciaisPix&, const TEmpresaPix& e) const override
    {
        if (e.producao) throw EDmPix(QStringLiteral("somente em teste"));
    }
    // An empty text means that nothing is missing; any other text becomes the message of
    // ConfiguracaoValida.
    QString FaltaNaConfiguracao(const TConferenciaPix& c) const override
    {
        return c.certificado ? QString() : QStringLiteral("certificado de ") + c.nome;
    }
};

TEST_F(DmPix, ProvedorRegistradoAtendeOSeuCodigo)
{
    // Shared ownership lets the test read the counter while the registry holds the same provider.
    auto provedor = std::make_shared<ProvedorDeTeste>();
    {
        // The registration lasts as long as this guard, so the inner block sets the span in which
        // code 21 is served.
        TRegistroProvedoresPix::Troca troca(21, provedor);
        exec("INSERT INTO PIX_PSP_CONFIG (CODIGO, DESCRICAO) VALUES (21, 'TESTE')");
        psp(21);
        QString msg;
        ASSERT_TRUE(dm->ConfiguracaoValida(21, msg)) << msg.toStdString();
        EXPECT_EQ(dm->BancoAtual(), 21);
        QString txid, br, erro;
        ASSERT_TRUE(dm->CriarCobranca({Reais("3.00"), {}, {}, {}}, txid, br, erro)) << erro.toStdString();
        const auto cabecalhos = fake.ultimo().headers;
        const auto marca = cabecalhos.find("X-Provedor");
        // Stops before the iterator is read if the header did not arrive.
        ASSERT_NE(marca, cabecalhos.end());
        EXPECT_EQ(marca->second, "teste");
        // Configures the same code once more; the count below stays at 1 because the client made
        // earlier is used again.
        dm->ConfigurarPSP(21);
        EXPECT_EQ(provedor->clientes, 1); // one client per code, kept

        // The provider's own check and its completion of the settings.
        exec("UPDATE PIX_PSP_CONFIG SET ARQ_PFX = NULL WHERE CODIGO = 21");
        EXPECT_FALSE(dm->ConfiguracaoValida(21, msg));
        // The name given to the provider is "PSP 21", the general form for a code without a name
        // of its own, and not the row's description 'TESTE'.
        EXPECT_EQ(msg, "certificado de PSP 21");
        exec("UPDATE EMPRESA SET API_PIX_AMBIENTE = '0' WHERE CODIGO = 1");
        EXPECT_EQ(mensagemConfigurar(*dm, 21), "somente em teste");
    }
    // Gone with the guard: the code is not served any more.
    auto outro = std::make_unique<TDmPix>(*dados, pasta.path());
    EXPECT_EQ(mensagemConfigurar(*outro, 21), "API PIX 21 nao suportada pelo fluxo dinamico Fisc.");
    EXPECT_EQ(outro->ClientePSP(21), nullptr);
}

TEST_F(DmPix, CodigosDoRegistroPadrao)
{
    // Codes 0 to 15 without 5, which has a static key and no client.
    EXPECT_EQ(TRegistroProvedoresPix::Codigos(), (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    for (int codigo : TRegistroProvedoresPix::Codigos()) {
        ASSERT_NE(dm->ClientePSP(codigo), nullptr) << codigo;
        // Codes 6 and 15 are registered and have a client, but they report that they do not serve
        // calls; their settings can be checked all the same.
        EXPECT_EQ(TRegistroProvedoresPix::Buscar(codigo)->AtendeChamadas(), codigo != 6 && codigo != 15) << codigo;
    }
    EXPECT_EQ(dm->ClientePSP(5), nullptr);
    // A code taken away from the standard set is refused like any unknown one.
    TRegistroProvedoresPix::Troca sem7(7, nullptr);
    // The loop above already gave dm a client for code 7, so this refusal shows that a kept client
    // does not get round the registry.
    EXPECT_EQ(mensagemConfigurar(*dm, 7), "API PIX 7 nao suportada pelo fluxo dinamico Fisc.");
}

TEST_F(DmPix, EmpresaDeTrabalhoNaoAPrimeira)
{
    exec(
        "INSERT INTO EMPRESA (CODIGO, RAZAO, CIDADE, UF, API_PIX_BANCO, CHAVE_PIX) VALUES (2, 'OUTRA LOJA', 'NATAL', 'RN', 9, 'outra@exemplo.com')");
    exec("UPDATE EMPRESA SET CHAVE_PIX = 'loja@exemplo.com.br' WHERE CODIGO = 1");
    // Changing the working company takes effect at the next configuration, and the receiver's name
    // then follows it.
    dados->idEmpresa = 2;
    dm->ConfigurarPSP(7);
    EXPECT_EQ(dm->PixCD().Recebedor.Nome(), "OUTRA LOJA");
    EXPECT_EQ(dm->ChavePixEstatica(), "outra@exemplo.com");
    // An empty name gives the bank chosen in the working company's row, here 9.
    EXPECT_EQ(dm->CodigoPSPPorNome(""), 9);
    dados->idEmpresa = 1;
    dm->ConfigurarPSP(7);
    EXPECT_EQ(dm->PixCD().Recebedor.Nome(), "LOJA TESTE LTDA");
    EXPECT_EQ(dm->PixCD().Ambiente, ambTeste);
    // Names are matched without regard to case or outer spaces.
    EXPECT_EQ(dm->CodigoPSPPorNome("  mercado pago "), 6);
    EXPECT_EQ(dm->CodigoPSPPorNome("desconhecido"), 7);
    EXPECT_EQ(TDmPix::NomePSP(16), "PSP 16");
}

TEST_F(DmPix, CobrancaLevaValorDescricaoEDevedor)
{
    // The document decides the debtor field: 11 digits go out as cpf, 14 as cnpj, and an empty one
    // leaves out the whole debtor even though a name is given.
    const struct
    {
        const char* doc;
        const char* campo;
    } casos[] = {{"52998224725", "cpf"}, {"11222333000181", "cnpj"}, {"", nullptr}};
    dm->ConfigurarPSP(7);
    for (const auto& c : casos) {
        QString txid, br, erro;
        // The description has 200 letters on purpose: the request must carry 140 of them. The
        // amount 10.5 must go out with two decimals, as "10.50".
        ASSERT_TRUE(dm->CriarCobranca({Reais("10.5"), QString(200, QLatin1Char('d')), "MARIA", c.doc}, txid, br, erro))
            << erro.toStdString();
        EXPECT_FALSE(txid.isEmpty());
        EXPECT_TRUE(br.startsWith("000201"));
        const auto corpo = nlohmann::json::parse(fake.ultimo().body);
        EXPECT_EQ(fake.ultimo().method, "POST");
        EXPECT_EQ(corpo["valor"]["original"], "10.50");
        EXPECT_EQ(corpo["solicitacaoPagador"].get<std::string>().size(), 140u);
        EXPECT_EQ(corpo["calendario"]["expiracao"], 3600);
        EXPECT_EQ(corpo["chave"], fake.chave);
        if (c.campo) {
            EXPECT_EQ(corpo["devedor"][c.campo], c.doc);
            EXPECT_EQ(corpo["devedor"]["nome"], "MARIA");
        } else {
            EXPECT_FALSE(corpo.contains("devedor"));
        }
    }
    // Three charges were created with one token, so the client keeps it between calls.
    EXPECT_EQ(fake.tokens(), 1);
    QString txid, br, erro;
    // A default Currency is zero, and the amount is refused with a message of its own.
    EXPECT_FALSE(dm->CriarCobranca({Currency(), {}, {}, {}}, txid, br, erro));
    EXPECT_EQ(erro, "Valor da cobranca deve ser maior que zero.");
}

TEST_F(DmPix, SemConfigurarRecusaSemChamar)
{
    QString txid, br, erro, status, e2e;
    EXPECT_FALSE(dm->CriarCobranca({Reais("1.00"), {}, {}, {}}, txid, br, erro));
    EXPECT_EQ(erro, "PSP nao configurado (chame ConfigurarPSP antes).");
    EXPECT_FALSE(dm->ConsultarCobranca("x", status, e2e, erro));
    EXPECT_EQ(erro, "PSP nao configurado (chame ConfigurarPSP antes).");
    // The blank txid is reported before the missing configuration: " " gives "TxId vazio.", while
    // "x" on the same object gives the PSP message.
    EXPECT_FALSE(dm->ConsultarCobranca(" ", status, e2e, erro));
    EXPECT_EQ(erro, "TxId vazio.");
    EXPECT_EQ(fake.requisicoesApi(), 0);
}

TEST_F(DmPix, ConsultaERemocaoDaCobranca)
{
    QString txid;
    const int codigo = cobranca(0, "5.00", &txid);
    QString status, e2e, erro;
    ASSERT_TRUE(dm->ConsultarCobranca(txid, status, e2e, erro)) << erro.toStdString();
    EXPECT_EQ(status, "ATIVA");
    EXPECT_TRUE(e2e.isEmpty());
    ASSERT_TRUE(dm->RemoverCobranca(txid, erro)) << erro.toStdString();
    EXPECT_EQ(fake.ultimo().method, "PATCH");
    EXPECT_EQ(fake.cob(txid.toStdString())["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    // Removing the charge changes it at the PSP only. The local row is still "ATIVA", so a caller
    // that wants both in step must update the row itself.
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "ATIVA");
}

TEST_F(DmPix, NenhumSegredoNosLogsNoNivel4)
{
    // The client certificate under a password found nowhere else, to look for it in the logs.
    const QByteArray senhaPfx = "Pfx-Caixa#7731-unica";
    const auto& pki = testsupport::TestPki::get();
    const QString pfx = pki.escrever(QStringLiteral("pix-senha-unica.pfx"),
                                     testsupport::makePfx(pki.cliente, senhaPfx, false, {pki.ca}));
    // The password is stored enciphered, and both columns must be in place before the charge below
    // configures the client.
    exec("UPDATE PIX_PSP_CONFIG SET ARQ_PFX = ?, SENHA_PFX = ? WHERE CODIGO = 7",
         {pfx, TDados::Crypt("C", QString::fromLatin1(senhaPfx))});
    // The level is raised before the charge, so that token, creation and refund all happen under
    // it.
    dm->PixCD().NivelLog = 4;
    const int codigo = cobranca(10, "7.00");
    const std::string e2e = paga(codigo);
    QString erro, status;
    dm->ConfigurarPSP(7);
    ASSERT_TRUE(dm->EstornarPix(QString::fromStdString(e2e), Reais("7.00"), "DEV1", erro, &status))
        << erro.toStdString();
    const QString fisc = linhasLog(dm->ArquivoLogFisc()).join('\n');
    const QString pix = linhasLog(dm->ArquivoLogPix()).join('\n');
    // Without this check the searches below would pass on an empty log.
    ASSERT_FALSE(fisc.isEmpty());
    // The Basic authorization value is the Base64 of "id:secret". It has to be searched for
    // separately, because a log could contain it without containing the secret in readable form.
    const QString basic =
        QString::fromLatin1(QByteArray::fromStdString(fake.clientId + ":" + fake.clientSecret).toBase64());
    // The list covers the clear secrets, the last token and also the enciphered texts as stored in
    // the table.
    for (const QString& segredo :
         {QString::fromStdString(fake.clientSecret), QString::fromStdString(fake.ultimoToken()), basic,
          valor("SELECT CLIENT_SECRET FROM PIX_PSP_CONFIG WHERE CODIGO = 7").toString(),
          valor("SELECT SENHA_PFX FROM PIX_PSP_CONFIG WHERE CODIGO = 7").toString(), QString::fromLatin1(senhaPfx)}) {
        EXPECT_FALSE(fisc.contains(segredo)) << segredo.toStdString();
        EXPECT_FALSE(pix.contains(segredo)) << segredo.toStdString();
    }
    // A masked header must be present: it proves that headers were logged and hidden, and not
    // merely left out.
    EXPECT_TRUE(fisc.contains("Bearer ***") || fisc.contains("Basic ***")) << fisc.left(2000).toStdString();
}

TEST_F(DmPix, DoisEscritoresAnexamLinhasInteiras)
{
    const QString arquivo = pasta.filePath("LogPIX.txt");
    // Each line has 127 characters: the letter, a dash, a four-digit number, a dash and the letter
    // 120 times. Such long lines with one letter per writer make any mixing visible.
    auto escritor = [&arquivo](char letra) {
        for (int i = 0; i < 1000; ++i)
            LogPix::Anexar(arquivo, QStringLiteral("%1-%2-%3")
                                        .arg(QLatin1Char(letra))
                                        .arg(i, 4, 10, QLatin1Char('0'))
                                        .arg(QString(120, QLatin1Char(letra))));
    };
    std::thread a(escritor, 'A'), b(escritor, 'B');
    a.join();
    b.join();
    const QStringList linhas = linhasLog(arquivo);
    ASSERT_EQ(linhas.size(), 2000);
    // The back reference requires the 120 letters to equal the first one, so a line begun by A and
    // finished by B does not match.
    static const QRegularExpression inteira(QStringLiteral("^([AB])-\\d{4}-(\\1){120}$"));
    for (const QString& l : linhas) ASSERT_TRUE(inteira.match(l).hasMatch()) << l.toStdString();

    // Above the limit the file moves aside before the next line.
    LogPix::Anexar(arquivo, QStringLiteral("depois"), 1000);
    // The 2000 lines are far above the limit of 1000 passed in the call, so they go to the ".1"
    // file and the current file starts again with the new line alone.
    EXPECT_EQ(linhasLog(arquivo), QStringList{"depois"});
    EXPECT_EQ(linhasLog(arquivo + ".1").size(), 2000);
}

TEST_F(DmPix, DuasConexoesInseremAoMesmoTempoCodigosDistintos)
{
    auto outra = OutraConexao();
    outra->idEmpresa = 1;
    // The second object works on its own connection, as another till would, so it cannot see rows
    // the first has not committed.
    TDmPix dm2(*outra, pasta.path());
    int a = 0;
    {
        // Keeps the first insert uncommitted while the second runs. A code taken from the highest
        // visible row would come out the same on both connections.
        TransacaoDados t(dados->Conexao());
        a = dm->InserirCobranca(1, 0, "txa", "ITAU", Reais("1.00"));
        const int b = dm2.InserirCobranca(2, 0, "txb", "ITAU", Reais("2.00")); // while the first is not committed
        EXPECT_NE(a, b);
        t.Confirma();
    }
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT CODIGO) FROM PIX").toInt(), 2);
    // The row's time comes from the fixture's clock, which allows an exact comparison.
    EXPECT_EQ(valor("SELECT DATAHORA FROM PIX WHERE CODIGO = ?", {a}).toDateTime(), relogio);
}

TEST_F(DmPix, IdDaDevolucaoAvancaSoAposRecusa)
{
    // The id comes from the row's code and the last id used: none gives "DEV12", "DEV12" gives
    // "DEV12R2" and "DEV12R2" gives "DEV12R3".
    EXPECT_EQ(TDmPix::ProximoIdDevolucao(12, ""), "DEV12");
    EXPECT_EQ(TDmPix::ProximoIdDevolucao(12, "DEV12"), "DEV12R2");
    EXPECT_EQ(TDmPix::ProximoIdDevolucao(12, "DEV12R2"), "DEV12R3");
}

// A cancelled sale with one received charge and one paid after the screen closed: both are
// offered, the supervisor is asked, and each row follows its refund's status.
TEST_F(DmPix, DevolucaoDaVendaCanceladaAtualizaAtivasEPedeSupervisor)
{
    const int pago = cobranca(50, "30.00");
    const std::string e2ePago = paga(pago);
    QString txidAtiva;
    const int ativa = cobranca(50, "20.00", &txidAtiva);
    // Pays at the fake PSP alone, so the local row still says "ATIVA" and the payment has to be
    // discovered by the offer itself.
    const std::string e2eAtiva = fake.pagar(txidAtiva.toStdString()); // paid meanwhile
    const int aberta = cobranca(50, "5.00");                          // never paid
    // Queues the answer to the question about refunding; 1 accepts it.
    dialogos->respostas = {1};
    dm->OferecerDevolucaoVenda(50);
    ASSERT_GE(dialogos->registros.size(), 2);
    // The total is 30.00 from the row known as paid plus 20.00 found at the PSP. The unpaid 5.00
    // is left out.
    EXPECT_EQ(dialogos->registros[0].texto,
              "A venda 50 possui R$ 50,00 recebido(s) via PIX.\nDeseja DEVOLVER o(s) PIX ao pagador agora?\n"
              "(Tambem pode ser feito depois em Financeiro > PIX - Conciliacao e Devolucao)");
    EXPECT_EQ(dialogos->registros.last().texto, "2 devolucao(oes) solicitada(s)");
    EXPECT_EQ(supervisor, 1);
    // The charge never paid is removed, so that it cannot be paid after the sale was cancelled.
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {aberta}), "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    // The refund was accepted but is still being processed, so the row waits in an intermediate
    // status until MarcarPixDevolvido settles it.
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {pago}), "DEVOLUCAO_SOLICITADA");
    EXPECT_EQ(texto("SELECT ID_DEVOLUCAO FROM PIX WHERE CODIGO = ?", {ativa}), QStringLiteral("DEV%1").arg(ativa));
    EXPECT_EQ(textosLogPix(),
              (QStringList{QStringLiteral("Devolucao solicitada e2eid=%1 id=DEV%2 valor=30.00 status=EM_PROCESSAMENTO")
                               .arg(QString::fromStdString(e2ePago))
                               .arg(pago),
                           QStringLiteral("Devolucao solicitada e2eid=%1 id=DEV%2 valor=20.00 status=EM_PROCESSAMENTO")
                               .arg(QString::fromStdString(e2eAtiva))
                               .arg(ativa)}));

    // Settled later: one carried out, one not (back to "CONCLUIDA", logged, next id).
    dm->MarcarPixDevolvido(pago, "DEVOLVIDO", QStringLiteral("DEV%1").arg(pago));
    // A refund not carried out returns the row to "CONCLUIDA", which makes it eligible for another
    // attempt.
    dm->MarcarPixDevolvido(ativa, "NAO_REALIZADO", QStringLiteral("DEV%1").arg(ativa));
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {pago}), "DEVOLVIDA");
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {ativa}), "CONCLUIDA");
    EXPECT_EQ(textosLogPix().last(), QStringLiteral("Devolucao nao realizada pix codigo=%1 id=DEV%1").arg(ativa));

    // Offered again: only the row not refunded, under a new id; refused by the supervisor: nothing.
    autorizar = false;
    // The question is accepted again, but this time the supervisor refuses. The supervisor count
    // rises to 2 and the row keeps its status.
    dialogos->respostas = {1};
    dm->OferecerDevolucaoVenda(50);
    EXPECT_EQ(supervisor, 2);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {ativa}), "CONCLUIDA");
    autorizar = true;
    // The fake now reports the refund as carried out at once, so the row goes straight to
    // "DEVOLVIDA" without a later settling call.
    fake.statusDevolucao = "DEVOLVIDO";
    dialogos->respostas = {1};
    dm->OferecerDevolucaoVenda(50);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {ativa}), "DEVOLVIDA");
    // The suffix is R2 and not R3: the attempt refused by the supervisor used up no id.
    EXPECT_EQ(texto("SELECT ID_DEVOLUCAO FROM PIX WHERE CODIGO = ?", {ativa}), QStringLiteral("DEV%1R2").arg(ativa));
}

// With no money received there is nothing to refund, so neither the user nor the supervisor is
// asked. The open charge is still removed and, unlike with RemoverCobranca alone, the local row is
// updated too.
TEST_F(DmPix, VendaSoComCobrancaAtivaNaoPerguntaNada)
{
    QString txid;
    const int ativa = cobranca(51, "9.00", &txid);
    dm->OferecerDevolucaoVenda(51);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_EQ(supervisor, 0);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {ativa}), "REMOVIDA_PELO_USUARIO_RECEBEDOR");
}

} // namespace
