// The program's TEF front: configuration from the terminal's settings, the pending-transaction
// rule, and TDados::InicializaTef on a throwaway database.
#include "TefFixture.h"
#include "common/base/Ambiente.h"

#include "payments/tef/TefControle.h"
#include "tests/support/db/BancoTeste.h"

#include <optional>

namespace {

// An operator that records what it was asked.
struct OperadorGravado : TTefOperador
{
    // Not owned. The operator is moved into the controller, so the test reads the calls through
    // this list, which has to outlive the controller.
    QStringList* registro;
    // Answer to ConfirmarPendente, which matters only when the terminal's rule is to ask.
    bool confirmar = true;
    explicit OperadorGravado(QStringList* r) : registro(r) {}
    void ExibirMensagem(const QString& m, TFiscTEFAPITela, int) override { *registro << "mensagem " + m; }
    int PerguntarMenu(const QString&, const QStringList&, int) override { return 0; }
    QString PerguntarCampo(const TFiscTEFAPIDefinicaoCampo&, bool&) override { return "1"; }
    bool EsperarOperacao(TFiscTEFAPIOperacaoAPI) override { return false; }
    void ExibirQRCode(const QString&) override {}
    void FinalizarOperacao(TFiscTEFResp* r) override { *registro << "fim " + r->Header(); }
    void FinalizarTransacao(TFiscTEFResp*, TFiscTEFStatusTransacao) override {}
    void GravarLog(const QString&) override {}
    // Start-up decision: the pending payment is undone with the power-failure status. The "inicio"
    // entry tells this call apart from the "pergunta" one of the running program.
    TFiscTEFStatusTransacao DecidirPendenteNaInicializacao(TFiscTEFResp* r) override
    {
        *registro << "inicio " + r->NSU;
        return tefstsErroEnergia;
    }
    // Records the question before answering, so a test can also prove that no question was put.
    bool ConfirmarPendente(TFiscTEFResp* r) override
    {
        *registro << "pergunta " + r->NSU;
        return confirmar;
    }
};

class TefComponenteControle : public teftest::ComponenteTef
{};

// Each pass goes through two pending payments: 000001 is settled by the start-up decision and
// 000002 by the terminal's rule. Only the second outcome may vary with the rule.
TEST_F(TefComponenteControle, RegraDoTerminalParaPendentes)
{
    struct Caso
    {
        int regra;
        bool resposta;
        const char* estado;
        QStringList perguntas;
    };
    // Rule 0 confirms and rule 1 undoes without a question. Rule 2 asks, and the operator's answer
    // decides between the two.
    const Caso casos[] = {
        {0, true, "confirmada", {}},
        {1, true, "desfeita", {}},
        {2, true, "confirmada", {"pergunta 000002"}},
        {2, false, "desfeita", {"pergunta 000002"}},
        {7, true, "confirmada", {}}, // unknown: confirm, the default
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.regra);
        // Folder and ledger are both removed, because each pass expects its first payment to be
        // numbered 000001 again.
        QDir(pasta).removeRecursively();
        QFile::remove(razao);
        // A payment left pending by a stopped program.
        {
            // The component leaves this block without finishing the payment, so the stored file
            // and the ledger look as they do after a crash. With tefopiNenhum its own start
            // touches nothing.
            auto antes = novoComponente(tefopiNenhum);
            antes->ConfirmarTransacaoAutomaticamente = false;
            antes->Inicializar();
            ASSERT_TRUE(antes->EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao));
        }
        QStringList registro;
        auto op = std::make_unique<OperadorGravado>(&registro);
        // Has to be set before the move below, after which op is empty.
        op->confirmar = k.resposta;
        TTefControle c(std::move(op), pasta);
        TConfigTef cfg;
        cfg.FTratamentoPendenteItemIndex = k.regra;
        cfg.FAplicacaoNome = "Tarnelo";
        c.ConfigurarTEF(cfg);
        // The component is told to ask whatever the rule is. The decision therefore reaches the
        // controller, which applies the terminal's rule there.
        EXPECT_EQ(c.Componente().TratamentoTransacaoPendente(), tefpenPerguntar);
        // Starting the provider loads the folder left by the first component and settles payment
        // 000001 through DecidirPendenteNaInicializacao.
        c.AtivarTEF(teftest::kModeloRoteiro);
        ProvedorTefFalso p(razao);
        // At start the operator side settles it: undone, whatever the rule.
        EXPECT_EQ(registro.first(), "inicio 000001");
        EXPECT_EQ(p.Estado("000001"), "desfeita");
        EXPECT_TRUE(driver->mensagensPinPad.last().startsWith("Tarnelo - "));

        // Later the terminal's rule applies.
        c.Componente().ConfirmarTransacaoAutomaticamente = false;
        ASSERT_TRUE(c.Componente().EfetuarPagamento("V2", Currency::fromInt(20), tefmpCartao));
        // Drops the start-up entries, so that the list compared below holds just what the rule
        // asked.
        registro.clear();
        c.Componente().VerificarTransacoesPendentes();
        EXPECT_EQ(p.Estado("000002"), k.estado);
        // The list stays empty for rules 0, 1 and 7, and holds exactly one question for rule 2, so
        // a repeated question would fail here.
        EXPECT_EQ(registro, k.perguntas);
    }
}

TEST_F(TefComponenteControle, ConfiguracaoDoComponente)
{
    QStringList registro;
    TTefControle c(std::make_unique<OperadorGravado>(&registro), pasta);
    TConfigTef cfg;
    cfg.FLog = tmp.path() + "/tef.log";
    cfg.FConfirmarAutomaticamente = true;
    // The blanks around the name have to be gone when it is read back from DadosAutomacao.
    cfg.FSwhRazaoSocial = "  SOFTHOUSE  ";
    cfg.FAplicacaoNome = "Tarnelo";
    cfg.FEstRazaoSocial = "LOJA";
    cfg.FTermCodEmpresa = "3";
    cfg.FTermCodTerminal = "T001";
    cfg.FTermPortaPinPad = "AUTO";
    // The index 9 is expected to end as qrapiAuto, and the start-up index 2 as
    // tefopiCancelarOuEstornar.
    cfg.FQRCodeItemIndex = 9;
    cfg.FTratamentoInicializacaoItemIndex = 2;
    cfg.FImprimeViaItemIndex = 1;
    c.ConfigurarTEF(cfg);
    TFiscTEFAPI& t = c.Componente();
    EXPECT_EQ(t.ArqLOG, tmp.path() + "/tef.log");
    EXPECT_TRUE(t.ConfirmarTransacaoAutomaticamente);
    EXPECT_EQ(t.DadosAutomacao().NomeSoftwareHouse(), "SOFTHOUSE");
    EXPECT_EQ(t.DadosTerminal().CodTerminal, "T001");
    EXPECT_EQ(t.DadosTerminal().PortaPinPad, "AUTO");
    EXPECT_EQ(t.ExibicaoQRCode, qrapiAuto);
    EXPECT_EQ(t.TratamentoTransacaoInicializacao(), tefopiCancelarOuEstornar);
    EXPECT_EQ(c.ImprimeViaClienteIndex(), 1);
    // The folder already ends in a slash, so the subfolder name is simply appended.
    EXPECT_EQ(c.DiretorioPGWeb(), pasta + "PGWeb/");
    c.AtivarTEF(teftest::kModeloRoteiro);
    EXPECT_TRUE(c.GetIniciado());
    // The component refuses changes to its folder and treatments while initialised, so
    // ConfigurarTEF has to stop it before applying the settings. It stays stopped until the next
    // AtivarTEF.
    c.ConfigurarTEF(cfg); // a second configuration stops it first
    EXPECT_FALSE(c.GetIniciado());
}

TEST(TefComponenteOperadorDialogos, MenusECamposPeloServicoDeDialogos)
{
    auto roteiro = std::make_unique<ServicoDialogoRoteiro>();
    // The service takes ownership in the next line; this pointer stays usable while it is
    // installed.
    ServicoDialogoRoteiro* d = roteiro.get();
    // Instalar hands back the service it replaces, which is kept so the last line can put it back
    // for the other tests.
    auto anterior = ServicoDialogo::Instalar(std::move(roteiro));
    TTefOperadorDialogos op;
    // Answers are taken in order, one per dialog. With two menu items the buttons are 0, 1 and
    // "Cancelar" at 2, so 1 returns item 1 and 2 returns -1. An invalid QVariant stands for Esc.
    d->respostas = {1, 2, QVariant(), QString("1234"), QVariant()};
    EXPECT_EQ(op.PerguntarMenu("Parcelas", {"1 - A vista", "2 - Parcelado"}, 0), 1);
    EXPECT_EQ(op.PerguntarMenu("Parcelas", {"1 - A vista", "2 - Parcelado"}, 0), -1); // "Cancelar"
    EXPECT_EQ(op.PerguntarMenu("Parcelas", {"1 - A vista"}, 0), -1);                  // Esc
    // An empty menu returns -1 without opening a dialog. It uses up no answer, so there are three
    // records and "1234" is still there for the field below.
    EXPECT_EQ(op.PerguntarMenu("Vazio", {}, 0), -1);
    ASSERT_EQ(d->registros.size(), 3);
    EXPECT_EQ(d->registros[0].botoes, (QStringList{"1 - A vista", "2 - Parcelado", "Cancelar"}));
    // Starts as true to prove that an answered field sets it to false.
    bool cancelado = true;
    TFiscTEFAPIDefinicaoCampo campo;
    campo.TituloPergunta = "Últimos 4 dígitos";
    EXPECT_EQ(op.PerguntarCampo(campo, cancelado), "1234");
    EXPECT_FALSE(cancelado);
    // A cancelled field is reported twice: by the text ":-1" and by the flag.
    EXPECT_EQ(op.PerguntarCampo(campo, cancelado), ":-1");
    EXPECT_TRUE(cancelado);
    ServicoDialogo::Instalar(std::move(anterior));
}

class TefComponenteInicializaTef : public testsupport::BancoTeste
{
protected:
    QTemporaryDir tmp;
    QString pasta, razao;
    // Set by the registration callback and owned by the component that uses it, so it is valid
    // only while that component lives.
    TefDriverRoteiro* driver = nullptr;
    // Each Troca replaces a program-wide service while it exists, and its reset in TearDown brings
    // the earlier one back.
    std::optional<TServico<TAmbiente>::Troca> computador;
    std::optional<TServico<TTefPrograma>::Troca> fabricaTef; // put back after the test
    void SetUp() override
    {
        // The base class has to come first, since it provides the database behind dados that the
        // inserts below use.
        BancoTeste::SetUp();
        pasta = tmp.path() + "/tef/";
        razao = tmp.path() + "/razao.txt";
        // The computer name must equal NOME in the row written by terminal(), which is how the
        // program finds its settings.
        computador.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        fabricaTef.emplace(nullptr);
        // TTefInicio holds its state outside this object. Releasing it here and in TearDown keeps
        // a TEF started by one test from reaching the next.
        TTefInicio::Liberar();
        RegistrarTef({pasta, {}});
        RegistrarTefRoteiro(teftest::kModeloRoteiro, razao, [this](TefDriverRoteiro* d) { driver = d; });
        dados->Executa("INSERT INTO CONFIG (CODIGO, EMPRESA, CNPJ) VALUES (1, 'SOFTHOUSE LTDA', '11222333000181')");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ) VALUES (3, 'LOJA LTDA', '99888777000166')");
        // The company has to be chosen before AbreEmpresa, and its code must match the EMPRESA row
        // inserted above.
        dados->idEmpresa = 3;
        dados->AbreEmpresa();
        dados->AbreParametro();
    }
    void TearDown() override
    {
        // The running TEF goes first, while its factory, its driver registration and the database
        // are all still in place. The steps then undo SetUp, with the database last.
        TTefInicio::Liberar();
        fabricaTef.reset();
        computador.reset();
        TFiscTEFAPI::RemoverRegistroDriver(teftest::kModeloRoteiro);
        BancoTeste::TearDown();
    }
    // Called by the tests and not by SetUp, because the provider differs between them. The pending
    // rule is left NULL, so InicializaTef has to cope with an unset value.
    void terminal(int provedor)
    {
        dados->Executa(
            "INSERT INTO VENDAS_TERMINAIS (NOME, USA_TEF, TEF_GERENCIADOR, TEF_APLICACAO, TEF_TRANSACAO_PENDENTE) "
            "VALUES ('CAIXA01', 'S', ?, 'Tarnelo', NULL)",
            {provedor});
    }
};

TEST_F(TefComponenteInicializaTef, PendenteDeUmaQuedaEhDesfeitaNoInicio)
{
    {
        // Plays the program that went down: it pays without confirming and is destroyed at the end
        // of the block, leaving one Fisc file behind.
        TFiscTEFAPI antes;
        antes.SetDiretorioTrabalho(pasta);
        antes.SetTratamentoTransacaoInicializacao(tefopiNenhum);
        antes.ConfirmarTransacaoAutomaticamente = false;
        antes.QuandoFinalizarOperacao = [](TFiscTEFResp*) {};
        antes.QuandoExibirMensagem = [](const QString&, TFiscTEFAPITela, int) {};
        antes.QuandoPerguntarMenu = [](const QString&, const QStringList&, int&) {};
        antes.QuandoPerguntarCampo = [](const TFiscTEFAPIDefinicaoCampo&, QString&, bool&, bool&) {};
        antes.SetModelo(TFiscTEFAPITipo(teftest::kModeloRoteiro));
        antes.Inicializar();
        ASSERT_TRUE(antes.EfetuarPagamento("55", Currency::fromInt(80), tefmpCartao));
    }
    ASSERT_EQ(QDir(pasta).entryList({"Fisc_*.tef"}, QDir::Files).size(), 1);
    terminal(teftest::kModeloRoteiro);

    // The whole production path runs here: the terminal's row is read, the provider is created and
    // the payment left in the folder is settled before the call returns.
    EXPECT_TRUE(dados->InicializaTef());
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "desfeita");
    EXPECT_EQ(p.Contar("confirmada"), 0);
    // The ledger line also carries the reason, so the undo is told apart from one chosen by an
    // operator.
    EXPECT_TRUE(p.Eventos().last().endsWith("tefstsErroEnergia"));
    EXPECT_TRUE(dialogos->registros.isEmpty()); // no question at start
    EXPECT_EQ(dialogos->esperas, QStringList{"Aguarde, Iniciando o TEF... "});
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->mensagensPinPad.last().startsWith("Tarnelo - "));
}

TEST_F(TefComponenteInicializaTef, ProvedorSemDriverFalhaComAviso)
{
    // No factory is registered for this provider, so Inicializar throws. InicializaTef turns that
    // into a false result and one dialog with the exception's text behind its own prefix.
    terminal(tefApiElgin);
    EXPECT_FALSE(dados->InicializaTef());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto,
              "Falha ao inicializar o TEF Digital: Driver TEF tefApiElgin não disponível nesta instalação");
}

TEST_F(TefComponenteInicializaTef, DialogosDoOperadorDepoisDoInicio)
{
    // Without an operator the controller uses its own dialogs, which the dialogos recorder of the
    // base class catches.
    TTefControle c(nullptr, pasta); // the dialog stand-in
    TConfigTef cfg;
    cfg.FTratamentoPendenteItemIndex = 2;
    c.ConfigurarTEF(cfg);
    c.AtivarTEF(teftest::kModeloRoteiro);
    EXPECT_EQ(c.Componente().ExibicaoQRCode, qrapiExibirPinPad); // no QR area in the stand-in
    c.Componente().ConfirmarTransacaoAutomaticamente = false;
    RespostaTefRoteiro recusada;
    recusada.resultado = RespostaTefRoteiro::Recusada;
    // Assigned after AtivarTEF, because the driver exists only from then on. The first payment
    // uses the default approved answer and the second one the refusal.
    driver->roteiro = {RespostaTefRoteiro(), recusada};
    ASSERT_TRUE(c.Componente().EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao));
    dialogos->respostas = {0}; // "Não": undo it
    c.Componente().VerificarTransacoesPendentes();
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "desfeita");
    // An undo chosen by the operator carries tefstsErroDiverso, whereas the one at start carries
    // tefstsErroEnergia.
    EXPECT_TRUE(p.Eventos().last().endsWith("tefstsErroDiverso"));
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].titulo, "TEF - Transação Pendente");
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith("Uma transação TEF está pendente."));

    // The pending payment is already settled, so this call adds just one dialog, the refusal, and
    // the count goes from one to two.
    EXPECT_FALSE(c.Componente().EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao));
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[1].texto, "Operação TEF falhou: Transação negada");
}

} // namespace
