// The training card terminal: the driver tefSimulador against the sandbox's simulator on
// 127.0.0.1. It prompts as a provider does, approves and declines by the amount, prints receipts
// marked as a simulation, keeps its ledger through confirmation, undo and cancellation, and is
// never reached from a terminal in production (nor without the sandbox's file).
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/integracao/Tef.h"
#include "common/rede/FiscHttpCurl.h"
#include "payments/tef/TefControle.h"
#include "payments/tef/TefExcecoes.h"
#include "payments/tef/TefSimulador.h"
#include "simulacao/SimuladorTef.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/db/BancoTeste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using testsupport::SimuladorTef;

namespace {

// FISC_SERVICOS_PASTA for the life of the object.
class PastaServicos
{
public:
    // Remembers the current value before the body overwrites it, so the destructor can put it back
    // and tests that run later in the same process see the environment they started with.
    explicit PastaServicos(const QString& pasta) : m_antes(qgetenv("FISC_SERVICOS_PASTA"))
    {
        qputenv("FISC_SERVICOS_PASTA", pasta.toLocal8Bit());
    }
    ~PastaServicos()
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // both cases end up unset.
        if (m_antes.isEmpty())
            qunsetenv("FISC_SERVICOS_PASTA");
        else
            qputenv("FISC_SERVICOS_PASTA", m_antes);
    }

private:
    QByteArray m_antes;
};

// Runs the simulator in a temporary folder and builds components whose operator is played by
// lambdas. What the operator is shown or asked lands in mensagens, menus and esperas, and escolhas
// holds the answers prepared by the test.
class SimuladorTefTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        simulador.emplace(dir.filePath(QStringLiteral("razao.txt")));
        // The file goes into the same folder that `servicos` has put in the environment; that is
        // where the driver looks for the sandbox.
        simulador->EscreverArquivo(dir.path());
        RegistrarTefSimulador();
    }
    // The registration is made through static calls and does not belong to a component, so it has
    // to be taken back for the next test.
    void TearDown() override { TFiscTEFAPI::RemoverRegistroDriver(tefSimulador); }

    // The component as a terminal in `ambiente` configures it, its operator's side recorded.
    std::unique_ptr<TFiscTEFAPI> componente(TFiscTEFAPIAmbiente ambiente = ambHomologacao)
    {
        // The lambdas below capture the fixture, so a component must not outlive the test that
        // asked for it. Starting it is left to the caller, because some tests expect Inicializar
        // to fail.
        auto c = std::make_unique<TFiscTEFAPI>();
        c->SetDiretorioTrabalho(dir.filePath(QStringLiteral("tef")));
        c->DadosTerminal().Ambiente = ambiente;
        c->DadosTerminal().CodTerminal = QStringLiteral("00000001");
        c->DadosEstabelecimento().SetRazaoSocial(QStringLiteral("LOJA DEMONSTRACAO LTDA"));
        c->DadosEstabelecimento().CNPJ = QStringLiteral("11.222.333/0001-81");
        // With automatic confirmation off, an approved payment stays "aprovada" in the ledger
        // until the test itself calls FinalizarTransacao.
        c->ConfirmarTransacaoAutomaticamente = false;
        c->QuandoExibirMensagem = [this](const QString& m, TFiscTEFAPITela, int) { mensagens << m; };
        c->QuandoPerguntarMenu = [this](const QString& titulo, const QStringList&, int& item) {
            menus << titulo;
            // Answers are consumed in order, one per menu; when the list is empty the first option
            // (0) is taken.
            item = escolhas.isEmpty() ? 0 : escolhas.takeFirst();
        };
        // No test here types a field, so a prompt for one is answered by cancelling the operation.
        c->QuandoPerguntarCampo = [](const TFiscTEFAPIDefinicaoCampo&, QString&, bool&, bool& cancelado) {
            cancelado = true;
        };
        // Only counts the waits; the cancel flag is left untouched, so a wait never interrupts an
        // operation.
        c->QuandoEsperarOperacao = [this](TFiscTEFAPIOperacaoAPI, bool&) { ++esperas; };
        c->QuandoFinalizarOperacao = [](TFiscTEFResp*) {};
        c->SetModelo(tefSimulador);
        return c;
    }
    // Pays by card, at sight, in one instalment. An empty `cartoes` leaves the kind of card
    // undecided, which makes the simulator ask for it. The amount must be valid text with a
    // decimal point, since the parsed result is used directly.
    bool pagar(TFiscTEFAPI& c, const char* venda, const char* valor, const TFiscTEFTiposCartao& cartoes)
    {
        return c.EfetuarPagamento(QString::fromLatin1(venda), *Currency::parse(QString::fromLatin1(valor)), tefmpCartao,
                                  cartoes, tefmfAVista, 1);
    }

    testsupport::RaizesDeTeste raizes;
    // The order of the members matters: `servicos` is initialised from dir.path(), so `dir` must
    // come first. Destruction runs the other way: the simulator goes, then the environment is
    // restored, and only then is the folder deleted.
    QTemporaryDir dir;
    PastaServicos servicos{dir.path()};
    std::optional<SimuladorTef> simulador;
    QStringList mensagens, menus;
    QList<int> escolhas;
    int esperas = 0;
};

} // namespace

TEST_F(SimuladorTefTest, AprovaERecusaPeloValorComOsPassosDeUmProvedor)
{
    struct Caso
    {
        const char* valor;
        const char* recusa; // empty: approved
    };
    // The amount alone picks the outcome. 5000.00 is approved and 5000.01 is declined, so the
    // limit itself is still accepted.
    const Caso casos[] = {
        {"25.00", ""},
        {"12.51", "TRANSAÇÃO NEGADA: SALDO INSUFICIENTE"},
        {"12.52", "TRANSAÇÃO NEGADA: CARTÃO BLOQUEADO"},
        {"5000.01", "TRANSAÇÃO NEGADA: VALOR ACIMA DO LIMITE DO CARTÃO"},
        {"5000.00", ""},
    };
    auto c = componente();
    c->Inicializar();
    EXPECT_TRUE(c->Inicializado());
    // Incremented before each use, so the five payments are sales 101 to 105 and none repeats a
    // number.
    int venda = 100;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.valor);
        mensagens.clear();
        esperas = 0;
        // The temporary QByteArray lives until the whole call expression ends, so the pointer from
        // constData stays valid during the payment.
        const bool aprovado = pagar(*c, QByteArray::number(++venda).constData(), caso.valor, {teftcCredito});
        TFiscTEFResp* r = c->UltimaRespostaTEF();
        // An empty `recusa` begins with the terminator, so `!*caso.recusa` is true exactly for the
        // cases that should be approved.
        EXPECT_EQ(aprovado, !*caso.recusa);
        EXPECT_TRUE(mensagens.contains(QStringLiteral("INSIRA, PASSE OU APROXIME O CARTÃO")));
        EXPECT_TRUE(mensagens.contains(QStringLiteral("DIGITE A SENHA")));
        // A declined payment goes through the same five waits as an approved one; the counter is
        // reset for each case.
        EXPECT_EQ(esperas, 5);
        if (*caso.recusa) {
            EXPECT_FALSE(r->Sucesso);
            EXPECT_EQ(r->TextoEspecialOperador, QString::fromUtf8(caso.recusa));
            continue;
        }
        ASSERT_TRUE(r->Sucesso);
        EXPECT_TRUE(r->Credito);
        EXPECT_EQ(r->Rede, "SIMULADOR TEF");
        // ValorTotal is a double, so the expected text passes through Currency and is converted
        // the same way before comparing.
        EXPECT_EQ(r->ValorTotal, Currency::parse(QString::fromLatin1(caso.valor))->toDouble());
        EXPECT_EQ(simulador->Razao().Estado(r->NSU), "aprovada");
        // Both copies must carry the simulation mark as first and last line, so that neither end
        // of the paper can be taken for a real receipt.
        for (const QStringList& via : {r->ImagemComprovante1aVia, r->ImagemComprovante2aVia}) {
            ASSERT_FALSE(via.isEmpty());
            EXPECT_EQ(via.first(), QString::fromUtf8(SimuladorTef::kMarca));
            EXPECT_EQ(via.last(), QString::fromUtf8(SimuladorTef::kMarca));
            EXPECT_TRUE(via.join('\n').contains("LOJA DEMONSTRACAO LTDA"));
        }
        EXPECT_TRUE(r->ImagemComprovante1aVia.contains("VIA DO CLIENTE"));
        // Confirmed at the end of the sale.
        c->FinalizarTransacao(r->Rede, r->NSU, r->Finalizacao, tefstsSucessoAutomatico);
        EXPECT_EQ(simulador->Razao().Estado(r->NSU), "confirmada");
    }
    // Declined payments are recorded too: 12.51, 12.52 and 5000.01 make the three, while 25.00 and
    // 5000.00 are the two confirmed.
    EXPECT_EQ(simulador->Razao().Contar("negada"), 3);
    EXPECT_EQ(simulador->Razao().Contar("confirmada"), 2);
}

// A card whose kind the terminal does not know: the simulator asks it; cancelled, nothing is
// charged.
TEST_F(SimuladorTefTest, PerguntaOTipoDoCartaoEOCancelamentoNaoCobra)
{
    auto c = componente();
    c->Inicializar();
    // Answer 1 selects debit, as the response and the receipt below show. A default answer would
    // be 0, so the test really depends on the choice.
    escolhas = {1};
    ASSERT_TRUE(pagar(*c, "7", "10.00", {}));
    EXPECT_EQ(menus, QStringList{"SELECIONE O TIPO DE CARTÃO"});
    EXPECT_TRUE(c->UltimaRespostaTEF()->Debito);
    EXPECT_TRUE(c->UltimaRespostaTEF()->ImagemComprovante1aVia.contains(QStringLiteral("DÉBITO À VISTA")));

    // An item of -1 is how the menu reports that the operator gave up.
    escolhas = {-1};
    EXPECT_FALSE(pagar(*c, "8", "10.00", {}));
    EXPECT_EQ(c->UltimaRespostaTEF()->TextoEspecialOperador, "Operação cancelada");
    // Unlike a declined payment, a cancelled one leaves no event at all in the ledger.
    EXPECT_EQ(simulador->Razao().Eventos().size(), 1); // only the first payment
}

// Undo and cancellation reach the ledger; a transaction it does not know is not cancelled.
TEST_F(SimuladorTefTest, DesfazimentoECancelamento)
{
    auto c = componente();
    c->Inicializar();
    ASSERT_TRUE(pagar(*c, "9", "30.00", {teftcCredito}));
    // Kept apart because UltimaRespostaTEF speaks of the latest operation, and another payment
    // follows.
    const QString desfeita = c->UltimaRespostaTEF()->NSU;
    // The same call that confirms a sale undoes it when the status is a printing error: here the
    // ledger goes from "aprovada" to "desfeita".
    c->FinalizarTransacao(QStringLiteral("SIMULADOR TEF"), desfeita, {}, tefstsErroImpressao);
    EXPECT_EQ(simulador->Razao().Estado(desfeita), "desfeita");

    ASSERT_TRUE(pagar(*c, "10", "40.00", {teftcDebito}));
    const QString nsu = c->UltimaRespostaTEF()->NSU;
    c->FinalizarTransacao(QStringLiteral("SIMULADOR TEF"), nsu, {}, tefstsSucessoAutomatico);
    // Cancelling applies to a payment already confirmed, and is given the NSU and the full amount,
    // 40.00.
    ASSERT_TRUE(c->CancelarTransacao(nsu, {}, QDateTime::currentDateTime(), 40.0));
    EXPECT_EQ(simulador->Razao().Estado(nsu), "cancelada");
    // The last response is now that of the cancellation, whose receipt names the NSU of the
    // payment it cancels.
    EXPECT_TRUE(c->UltimaRespostaTEF()->ImagemComprovante2aVia.join('\n').contains("CANCELAMENTO DA TRANSAÇÃO " + nsu));
    // An unknown NSU is reported by the return value, not by an exception.
    EXPECT_FALSE(c->CancelarTransacao(QStringLiteral("999999"), {}, QDateTime::currentDateTime(), 1.0));
}

// A terminal in production never reaches the simulator: the driver refuses to start, sends
// nothing, and the simulator itself refuses a request that does not say homologation. Without
// the sandbox's file the driver says the sandbox is not running.
TEST_F(SimuladorTefTest, ProducaoNuncaAlcancaOSimulador)
{
    // An environment that was never set is refused just like production, so forgetting the setting
    // cannot open the way to the simulator.
    for (TFiscTEFAPIAmbiente ambiente : {ambProducao, ambNaoDefinido}) {
        auto c = componente(ambiente);
        try {
            c->Inicializar();
            // ADD_FAILURE does not leave the test, so the second environment is still tried if the
            // first one fails.
            ADD_FAILURE() << "iniciou em produção";
        } catch (const EFiscException& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("só atende em homologação")) << e.what();
        }
        EXPECT_FALSE(c->Inicializado());
    }
    // The refusal comes before any contact: not even the status request has reached the simulator.
    EXPECT_TRUE(simulador->Pedidos().empty());

    // The terminal's settings as the program reads them: production unless the shop's NFC-e is
    // in homologation.
    for (bool homologacao : {false, true}) {
        // A new control for each pass, so nothing from the refused start carries over to the
        // accepted one.
        TTefControle controle;
        TConfigTef cfg;
        cfg.FHomologacao = homologacao;
        controle.ConfigurarTEF(cfg);
        controle.Componente().SetDiretorioTrabalho(dir.filePath(QStringLiteral("controle")));
        if (homologacao) {
            controle.AtivarTEF(tefSimulador);
            EXPECT_TRUE(controle.GetIniciado());
        } else {
            EXPECT_THROW(controle.AtivarTEF(tefSimulador), EFiscException);
            EXPECT_FALSE(controle.GetIniciado());
        }
    }
    // The refused pass sent nothing, so this single status request belongs to the homologation
    // pass.
    EXPECT_EQ(simulador->Pedidos(), std::vector<std::string>{"GET /tef/estado"});

    // The simulator itself answers a request that is not homologation's with a refusal.
    fisc::HttpCurl http;
    // Goes straight to the simulator over HTTP, past the driver and its own check, to prove that
    // the second barrier holds alone.
    fisc::HttpCurlConfig cfg;
    cfg.raizesAdicionais = fisc::raizesConfiaveis();
    fisc::HttpCurlRequisicao req;
    req.method = QStringLiteral("POST");
    req.url = simulador->endereco() + QStringLiteral("/operacoes");
    req.mimeType = QStringLiteral("application/json");
    req.body = R"({"operacao":"CRT","valor":"10.00","ambiente":"producao"})";
    const fisc::HttpCurlResposta r = http.executar(cfg, req);
    EXPECT_EQ(r.status, 403) << r.erroDescricao.toStdString();
    // Neither the successful start nor the refused request leaves a trace in the ledger; only
    // operations do.
    EXPECT_TRUE(simulador->Razao().Eventos().isEmpty());

    // The simulator is still running and the component is in homologation, so the missing file is
    // the only reason left for the refusal.
    QFile::remove(dir.filePath(kArquivoSimuladorTef));
    auto semArquivo = componente();
    try {
        semArquivo->Inicializar();
        ADD_FAILURE() << "iniciou sem o sandbox";
    } catch (const EFiscException& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("sandbox de treinamento não está em execução")) << e.what();
    }
}

namespace {

// The program's TEF start (TDados::InicializaTef) on a terminal whose provider is the simulator.
class SimuladorTefNoInicio : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        // The base comes first because the inserts below need `dados`.
        BancoTeste::SetUp();
        simulador.emplace(tmp.filePath(QStringLiteral("razao.txt")));
        simulador->EscreverArquivo(tmp.path());
        // The fixed computer name must equal NOME in the VENDAS_TERMINAIS row below; through it
        // the start finds this terminal's provider.
        computador.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        fabricaTef.emplace(nullptr);
        // Drops any TEF start kept from before, so that this test begins without one; TearDown
        // does the same for the next.
        TTefInicio::Liberar();
        RegistrarTef({tmp.filePath(QStringLiteral("tef/")), {}});
        RegistrarTefSimulador();
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ) VALUES (3, 'LOJA LTDA', '99888777000166')");
        // TEF_GERENCIADOR holds the number of the driver as text, hence the conversion of
        // tefSimulador.
        dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, USA_TEF, TEF_GERENCIADOR, TEF_APLICACAO) "
                       "VALUES ('CAIXA01', 'S', ?, 'Tarnelo')",
                       {QString::number(int(tefSimulador))});
        dados->Commit();
        // Must be the CODIGO of the company inserted above, and be set before AbreEmpresa.
        dados->idEmpresa = 3;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // The start is released while the replaced services are still in place; only afterwards
        // are they undone, in the reverse order of SetUp.
        TTefInicio::Liberar();
        fabricaTef.reset();
        computador.reset();
        TFiscTEFAPI::RemoverRegistroDriver(tefSimulador);
        BancoTeste::TearDown();
    }

    QTemporaryDir tmp;
    testsupport::RaizesDeTeste raizes;
    PastaServicos servicos{tmp.path()};
    std::optional<SimuladorTef> simulador;
    std::optional<TServico<TAmbiente>::Troca> computador;
    std::optional<TServico<TTefPrograma>::Troca> fabricaTef;
};

} // namespace

// The shop's NFC-e environment decides: production (0) or none refuses the simulator before any
// request; homologation (1) starts it.
TEST_F(SimuladorTefNoInicio, SoComANFCeDaLojaEmHomologacao)
{
    struct Caso
    {
        // A QVariant, so that "no environment" can be stored as a database null and told apart
        // from 0, production.
        QVariant ambiente;
        bool inicia;
    };
    // The accepted case comes last: the refused ones check that the simulator has received no
    // request at all, which would no longer hold after a start.
    const Caso casos[] = {{0, false}, {QVariant(), false}, {1, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ambiente.toString().toStdString());
        // MATCHING on the company updates its row if there is one and inserts it otherwise, so the
        // passes share a single row.
        dados->Executa("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, AMBIENTE) VALUES (3, ?) MATCHING (EMPRESA)",
                       {c.ambiente.isNull() ? QVariant(QMetaType(QMetaType::Int)) : c.ambiente});
        dados->Commit();
        // Without the release, a start from the previous pass could remain and the new AMBIENTE
        // would not be what is tested.
        TTefInicio::Liberar();
        dialogos->registros.clear();
        EXPECT_EQ(dados->InicializaTef(), c.inicia);
        if (!c.inicia) {
            ASSERT_EQ(dialogos->registros.size(), 1);
            EXPECT_TRUE(dialogos->registros[0].texto.contains(QStringLiteral("só atende em homologação")))
                << dialogos->registros[0].texto.toStdString();
            EXPECT_TRUE(simulador->Pedidos().empty());
        }
    }
    EXPECT_EQ(simulador->Pedidos(), std::vector<std::string>{"GET /tef/estado"});
}
