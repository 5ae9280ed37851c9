// The TEF form: payment index table, the component's questions answered through the prompt
// dialogs, a sale's payments stored, confirmed and printed, the customer-copy rule, pending
// transactions at start and later, the CPF masked in the log.
#include "common/base/ServicoDialogo.h"
#include "common/base/Ambiente.h"
#include "pos/tef/telas/FormMenuTEF.h"
#include "pos/tef/telas/FormObtemCampo.h"
#include "pos/tef/telas/FrmTef.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "simulacao/TefDriverRoteiro.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Number under which the scripted driver is registered. SetUp, abrir and TearDown must use the
// same one, or the form would not find the driver or the registration would outlive the test.
constexpr int kModelo = 91;

// The form on the scripted provider, with its modal dialogs answered by the test.
class TefFormBanco : public testsupport::BancoTeste
{
protected:
    QTemporaryDir tmp;
    std::optional<TServico<TAmbiente>::Troca> relogioTef;      // the clock of the TEF files
    std::optional<TServico<ServicoJanelas>::Troca> janelasTef; // the TEF dialogs, answered by the test
    testsupport::JanelasRoteiro* janelas = nullptr;
    QString pasta, razao;
    // Set by the registration callback and valid only while the current form lives. After a new
    // call to abrir, script the new driver through this pointer.
    TefDriverRoteiro* driver = nullptr;
    std::unique_ptr<TFrmTef> frm;
    // Receives each text the form would print, in order, through the Imprimir function set in
    // abrir.
    QStringList impressos;
    // Looked up at each dialog, so a test can change the answer midway by assigning a new
    // function.
    std::function<int(QDialog&)> responder = [](QDialog&) { return int(mrOk); };

    void SetUp() override
    {
        BancoTeste::SetUp();
        pasta = tmp.path() + "/tef/";
        razao = tmp.path() + "/razao.txt";
        // In place before a form is opened, so that the files the form writes use this instant.
        relogioTef.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 7), QTime(10, 0, 0))));
        RegistrarTefRoteiro(kModelo, razao, [this](TefDriverRoteiro* d) { driver = d; });
        janelasTef.emplace(testsupport::InstalarJanelas(janelas));
        janelas->Outras = [this](QDialog& d) { return responder(d); };
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO) VALUES (10, 'A')");
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO) VALUES (11, 'A')");
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, TIPO, VALOR) VALUES (101, 10, 'C', 60)");
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, TIPO, VALOR) VALUES (102, 10, 'C', 40)");
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, TIPO, VALOR) VALUES (111, 11, 'C', 25)");
    }
    void TearDown() override
    {
        // The form goes first, while the dialogs, the driver registration, the clock and the
        // database it works with still exist.
        frm.reset();
        janelasTef.reset();
        TFiscTEFAPI::RemoverRegistroDriver(kModelo);
        relogioTef.reset();
        BancoTeste::TearDown();
    }
    // Opens a form on the same folder and ledger, so payments left pending by an earlier form are
    // found again. The new form is built before the assignment destroys the old one; a test that
    // simulates a restart must call frm.reset() first.
    void abrir(int viaCliente = 0, int pendente = 0)
    {
        frm = std::make_unique<TFrmTef>(pasta);
        frm->DefinirDados(dados.get());
        frm->Imprimir = [this](const QString& t) { impressos << t; };
        TConfigTef cfg;
        cfg.FImprimeViaItemIndex = viaCliente;
        cfg.FTratamentoPendenteItemIndex = pendente;
        frm->ConfigurarTEF(cfg);
        frm->AtivarTEF(kModelo);
        // Turned off after activation so that payments remain pending until the sale ends. A test
        // then sees the "aprovada" state between payment and confirmation.
        frm->FiscTEFAPI1().ConfirmarTransacaoAutomaticamente = false;
    }
    // An approved reply with both copies: via1 is the customer's and via2 the shop's.
    static RespostaTefRoteiro aprovada()
    {
        RespostaTefRoteiro r;
        r.via1 = {"VIA CLIENTE"};
        r.via2 = {"VIA LOJA"};
        return r;
    }
    // Reads a payment line by its code. The column name is pasted into the SQL, so pass only
    // literals. Null and blank both come back as "".
    QString coluna(int linha, const char* col)
    {
        return dados->Valor(QStringLiteral("SELECT %1 FROM VENDAS_FPG WHERE CODIGO = ?").arg(col), {linha})
            .toString()
            .trimmed();
    }
    // Counts the stored responses directly in the folder, not in subfolders. Zero means that no
    // payment is left waiting for confirmation or undo.
    int arquivos() const { return int(QDir(pasta).entryList({"Fisc_*.tef"}, QDir::Files).size()); }
};

TEST_F(TefFormBanco, DuasLinhasDeUmaVendaConfirmadasEmOrdemNoFim)
{
    abrir();
    driver->roteiro = {aprovada(), aprovada()};
    // The last two arguments are the payment line and the sale. The result is written to that
    // line, and the sale's code later decides which payments are confirmed or undone together.
    ASSERT_TRUE(frm->AdicionarPagamento("03", 2, 3, Currency::fromInt(60), 101, 10));
    ASSERT_TRUE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(40), 102, 10));
    EXPECT_EQ(frm->StatusVenda, stsEmPagamento);
    EXPECT_FALSE(frm->isVisible());
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "aprovada"); // the second payment left the first pending
    EXPECT_EQ(p.Estado("000002"), "aprovada");
    EXPECT_EQ(coluna(101, "FEZ_TEF"), "S");
    EXPECT_EQ(coluna(101, "TIPO_TEF"), "2");
    EXPECT_EQ(coluna(102, "TIPO_TEF"), "1");
    EXPECT_EQ(coluna(101, "INDICE"), "03");
    EXPECT_EQ(coluna(101, "NSU"), "000001");
    EXPECT_TRUE(impressos.isEmpty()); // a sale's receipts wait for its end

    dados->Executa("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = 10");
    EXPECT_TRUE(frm->FinalizarVenda(10));
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    EXPECT_EQ(p.Estado("000002"), "confirmada");
    // Each ledger event starts with the NSU, up to the first semicolon. Keeping only the
    // confirmations, in order, shows that the first payment was also confirmed first.
    QStringList confirmacoes;
    for (const QString& e : p.Eventos())
        if (e.contains("confirmada")) confirmacoes << e.section(';', 0, 0);
    EXPECT_EQ(confirmacoes, (QStringList{"000001", "000002"}));
    // Two payments with two copies each, the shop's copy before the customer's. The tags around
    // the text are commands to the printer: reset, line feed and full cut.
    ASSERT_EQ(impressos.size(), 4);
    EXPECT_EQ(impressos[0], "</zera>VIA LOJA</lf></corte_total>");
    EXPECT_EQ(impressos[1], "</zera>VIA CLIENTE</lf></corte_total>");
    EXPECT_EQ(arquivos(), 0);
}

TEST_F(TefFormBanco, ViaDoClienteConformeOTerminal)
{
    struct Caso
    {
        int regra;
        QVariant resposta;
        int impressos;
    };
    // Rule 0 prints the customer's copy without asking, 1 asks and 2 never prints it. The shop's
    // copy always comes out, so rule 1 answered with 0 gives one text, and answered with 1 gives
    // two.
    const Caso casos[] = {{0, {}, 2}, {1, 1, 2}, {1, 0, 1}, {2, {}, 1}}; // 1 "Sim", 0 "Não"
    for (const Caso& c : casos) {
        impressos.clear();
        abrir(c.regra);
        driver->roteiro = {aprovada()};
        ASSERT_TRUE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(40), 102, 10));
        dialogos->registros.clear();
        dialogos->respostas.clear();
        // An empty variant queues no answer, since those rules must not ask. The records are
        // cleared after the payment, so the count covers only what FinalizarVenda asks.
        if (c.resposta.isValid()) dialogos->respostas = {c.resposta};
        frm->FinalizarVenda(10);
        EXPECT_EQ(impressos.size(), c.impressos) << c.regra;
        EXPECT_EQ(dialogos->registros.size(), c.regra == 1 ? 1 : 0) << c.regra;
        frm.reset();
    }
}

TEST_F(TefFormBanco, SairDeUmaVendaNaoTocaOutra)
{
    abrir();
    driver->roteiro = {aprovada(), aprovada()};
    ASSERT_TRUE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(60), 101, 10));
    dados->Executa("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = 10");
    // Sale 11 has no payments, so leaving it must change nothing for sale 10, whose approved
    // payment is still pending in the same folder.
    frm->CancelarVenda(11); // the next sale's checkout left
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "aprovada");
    EXPECT_EQ(coluna(101, "FEZ_TEF"), "S");
    // Named explicitly, sale 10 is undone even though its stored status is already F: the code
    // passed in decides here, not the status.
    frm->CancelarVenda(10);
    EXPECT_EQ(p.Estado("000001"), "desfeita");
    EXPECT_EQ(coluna(101, "FEZ_TEF"), "N");
    EXPECT_EQ(coluna(101, "NSU"), "");
    EXPECT_EQ(arquivos(), 0);
}

TEST_F(TefFormBanco, PendenteDeOutraVendaAntesDoPagamento)
{
    // A payment of sale 10 left pending: confirmed before sale 11's payment when 10 is finished,
    // undone (and its line cleared) when not.
    for (const char* situacao : {"F", "A"}) {
        // Each round starts with an empty folder and a new ledger, so NSUs begin at 000001 again.
        // Without this, sale 11's payment from the round before would still be pending when the
        // form opens.
        QDir(pasta).removeRecursively();
        QFile::remove(razao);
        abrir();
        driver->roteiro = {aprovada(), aprovada()};
        ASSERT_TRUE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(60), 101, 10));
        dados->Executa("UPDATE VENDAS_MASTER SET SITUACAO = ? WHERE CODIGO = 10", {situacao});
        // The pending payment is settled as part of this call, before the new charge. With status
        // F it becomes "confirmada" and keeps its line; with A it becomes "desfeita" and its line
        // is cleared.
        ASSERT_TRUE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(25), 111, 11));
        ProvedorTefFalso p(razao);
        const bool f = QString(situacao) == "F";
        EXPECT_EQ(p.Estado("000001"), f ? "confirmada" : "desfeita") << situacao;
        EXPECT_EQ(coluna(101, "FEZ_TEF"), f ? "S" : "N") << situacao;
        EXPECT_EQ(p.Estado("000002"), "aprovada") << situacao;
        frm.reset();
    }
}

TEST_F(TefFormBanco, RecusaNaoGravaENaoInicializadoAvisa)
{
    // Built by hand and never activated, unlike in abrir, to reach the refusal that precedes
    // contact with a provider.
    frm = std::make_unique<TFrmTef>(pasta);
    frm->DefinirDados(dados.get());
    EXPECT_FALSE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(40), 102, 10));
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "O TEF precisa ser inicializado primeiro.");
    abrir();
    RespostaTefRoteiro recusada;
    recusada.resultado = RespostaTefRoteiro::Recusada;
    driver->roteiro = {recusada};
    EXPECT_FALSE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(40), 102, 10));
    EXPECT_NE(coluna(102, "FEZ_TEF"), "S");
    // A refused card gives false, but an index the form does not accept throws. Callers have to
    // handle both outcomes.
    EXPECT_THROW(frm->AdicionarPagamento("07", 0, 0, Currency::fromInt(40), 102, 10), std::exception);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(frm->StatusVenda, stsEmPagamento);
}

TEST_F(TefFormBanco, TextosLongosCortadosNaColuna)
{
    abrir();
    RespostaTefRoteiro r = aprovada();
    // Thirty digits against a column that keeps twenty. The payment is already approved at this
    // point, so the text is cut and the line is stored all the same.
    r.nsu = QString(30, '7');
    driver->roteiro = {r};
    ASSERT_TRUE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(40), 102, 10));
    EXPECT_EQ(coluna(102, "NSU"), QString(20, '7'));
    EXPECT_EQ(coluna(102, "FEZ_TEF"), "S");
}

TEST_F(TefFormBanco, PerguntasDoProvedorPelosDialogos)
{
    abrir();
    // Field kinds by mask and entry type.
    struct Caso
    {
        QString mascara;
        TFiscTEFAPITiposEntrada tipo;
        TTipoCampo esperado;
        bool leitura;
    };
    // With a mask, its shape makes the field a value, as currency or plain decimal. Without one,
    // the entry type decides. The read-only type shows plain text that cannot be edited.
    const Caso casos[] = {
        {"R$ @.@@@,@@", tedNumerico, tcoCurrency, false},
        {"@@@@@@,@@", tedTodos, tcoCurrency, false},
        {"@@@,@@", tedNumerico, tcoDecimal, false},
        {"", tedNumerico, tcoNumeric, false},
        {"", tedAlfabetico, tcoAlfa, false},
        {"", tedAlfaNum, tcoAlfaNum, false},
        {"", tedApenasLeitura, tcoString, true},
    };
    for (const Caso& c : casos) {
        TTipoCampo visto = tcoString;
        // These start with the opposite of what most rows expect, so a dialog that never opened
        // would make the checks fail.
        bool leitura = false, voltarVisivel = true;
        responder = [&](QDialog& d) {
            // An unchecked cast: it holds because this question opens only the field dialog. A
            // test that raises another dialog here needs its own responder.
            auto& f = static_cast<TFormObtemCampo&>(d);
            visto = f.fTipoCampo;
            leitura = f.edtResposta->isReadOnly();
            voltarVisivel = !f.btVoltar->isHidden();
            return int(mrCancel);
        };
        TFiscTEFAPIDefinicaoCampo campo;
        campo.MascaraDeCaptura = c.mascara;
        campo.TipoDeEntrada = c.tipo;
        bool cancelado = false;
        // Cancelling is reported twice, by the text ":-1" and by the flag. Going back gives ":-2",
        // checked further down.
        EXPECT_EQ(frm->FiscTEFAPI1QuandoPerguntarCampo(campo, cancelado), ":-1");
        EXPECT_TRUE(cancelado);
        EXPECT_EQ(visto, c.esperado) << c.mascara.toStdString();
        EXPECT_EQ(leitura, c.leitura);
        EXPECT_FALSE(voltarVisivel);
    }
    // Answers: OK, Voltar; a hidden answer never reaches the log.
    responder = [](QDialog& d) {
        // Sets the text directly, without key events, because only the path of the answer matters
        // here, not the filtering of keys.
        static_cast<TFormObtemCampo&>(d).edtResposta->setText("987654");
        return int(mrOk);
    };
    TFiscTEFAPIDefinicaoCampo senha;
    senha.TituloPergunta = "Senha do lojista";
    senha.OcultarDadosDigitados = true;
    // Starts as true to show that an accepted answer sets it back to false.
    bool cancelado = true;
    EXPECT_EQ(frm->FiscTEFAPI1QuandoPerguntarCampo(senha, cancelado), "987654");
    EXPECT_FALSE(cancelado);
    EXPECT_FALSE(frm->mLog->toPlainText().contains("987654"));
    responder = [](QDialog&) { return int(mrRetry); };
    EXPECT_EQ(frm->FiscTEFAPI1QuandoPerguntarCampo(senha, cancelado), ":-2");

    // Menus: shortcuts when the first option is numbered; Voltar -2, Cancel -1, none -1.
    bool atalhos = false;
    responder = [&](QDialog& d) {
        auto& m = static_cast<TFormMenuTEF&>(d);
        atalhos = m.FUsaTeclasDeAtalho;
        // Picks the second option while the question's default is 0, so the returned 1 must come
        // from the dialog.
        m.SetItemSelecionado(1);
        return int(mrOk);
    };
    EXPECT_EQ(frm->FiscTEFAPI1QuandoPerguntarMenu("Tipo", {"1 - Crédito", "2 - Débito"}, 0), 1);
    EXPECT_TRUE(atalhos);
    // Neither option starts with a number, so the flag, true since the menu before, must be
    // rewritten to false.
    EXPECT_EQ(frm->FiscTEFAPI1QuandoPerguntarMenu("Rede", {"REDE A", "REDE B"}, 0), 1);
    EXPECT_FALSE(atalhos);
    responder = [](QDialog&) { return int(mrRetry); };
    EXPECT_EQ(frm->FiscTEFAPI1QuandoPerguntarMenu("Tipo", {"1 - Crédito"}, 0), -2);
    responder = [](QDialog&) { return int(mrCancel); };
    EXPECT_EQ(frm->FiscTEFAPI1QuandoPerguntarMenu("Tipo", {"1 - Crédito"}, 0), -1);
    EXPECT_EQ(frm->FiscTEFAPI1QuandoPerguntarMenu("Tipo", {}, 0), -1);
}

TEST_F(TefFormBanco, CpfDoPinPadMascaradoNoLog)
{
    abrir();
    driver->respostasPinPad = {"12345678901"};
    // The caller gets the full number. The log shows nine asterisks and only the last two of the
    // eleven digits.
    EXPECT_EQ(frm->SolicitaCPF(), "12345678901");
    const QString log = frm->mLog->toPlainText();
    EXPECT_FALSE(log.contains("12345678901"));
    EXPECT_TRUE(log.contains("CPF/CNPJ obtido: *********01"));
}

TEST_F(TefFormBanco, PendenteNoInicioSemPerguntaDepoisPergunta)
{
    // The second argument is the terminal's rule 2 for pending payments, which asks the operator.
    // The test shows that the start does not follow it, while a later check does.
    abrir(0, 2);
    driver->roteiro = {aprovada()};
    ASSERT_TRUE(frm->AdicionarPagamento("04", 0, 0, Currency::fromInt(40), 102, 10));
    // Destroying the form neither confirms nor undoes the payment. Its file stays in the folder
    // for the next start to find.
    frm.reset(); // the program stops before the sale ends
    dialogos->registros.clear();
    abrir(0, 2); // start: undone, nothing asked, its line cleared
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "desfeita");
    // The ledger's last event carries the status sent with the undo, here the one for a power
    // failure.
    EXPECT_TRUE(p.Eventos().last().endsWith("tefstsErroEnergia"));
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_EQ(coluna(102, "FEZ_TEF"), "N");

    // Later, the terminal's rule 2 asks.
    frm->FiscTEFAPI1().ConfirmarTransacaoAutomaticamente = false;
    driver->roteiro = {aprovada()};
    // Charged through the component itself, without a sale or payment line, so that a pending
    // transaction exists for the rule to ask about.
    ASSERT_TRUE(frm->FiscTEFAPI1().EfetuarPagamento("10", Currency::fromInt(10), tefmpCartao));
    // Queued before the check, which takes it as the operator's answer to its single question.
    dialogos->respostas = {1};
    frm->FiscTEFAPI1().VerificarTransacoesPendentes();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].titulo, "TEF - Transação Pendente");
}

TEST(TefFormQRCode, ZonaDeSilencioDeDoisModulosSemBOM)
{
    // The image has one pixel per module, so pixel positions can be read as module positions.
    const QImage img = TFrmTef::ImagemQRCode("00020101");
    ASSERT_FALSE(img.isNull());
    // Version 1: 21 modules + 2 on each side.
    EXPECT_EQ(img.width(), 25);
    // Covers the outermost row at the top and the outermost column at the left, which must be
    // white along all 25 pixels.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(img.pixel(i, 0), qRgb(255, 255, 255));
        EXPECT_EQ(img.pixel(0, i), qRgb(255, 255, 255));
    }
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 0)); // the finder pattern's corner
}

// TDados::InicializaTef starting the program's TEF form from the terminal's row: null, blank and
// odd values fall back to the defaults, values out of range too.
// The program's TEF of a test: the form it is given, no power-failure undo.
struct ProgramaTefTeste : TTefPrograma
{
    // Must be assigned before TEF is started, as calling an empty std::function throws.
    std::function<std::unique_ptr<TFrmTefBase>()> criar;
    std::unique_ptr<TFrmTefBase> CriarFrmTef() override { return criar(); }
};

// The form started by InicializaTef is held by TTefInicio, outside the fixture. SetUp and TearDown
// therefore release it explicitly, so that no test receives the form of another.
class TefFormInicializa : public testsupport::BancoTeste
{
protected:
    QTemporaryDir tmp;
    QString pasta, razao;
    // The clock runs normally; only the terminal name is fixed, so that the row named CAIXA01 is
    // the one found.
    std::optional<TServico<TAmbiente>::Troca> computador;
    std::optional<TServico<TTefPrograma>::Troca> fabrica;

    void SetUp() override
    {
        BancoTeste::SetUp();
        pasta = tmp.path() + "/tef/";
        razao = tmp.path() + "/razao.txt";
        computador.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        auto programa = std::make_unique<ProgramaTefTeste>();
        // Plays the program's part: builds the form on this test's folder and database.
        // InicializaTef then applies the terminal's settings to it.
        programa->criar = [this]() -> std::unique_ptr<TFrmTefBase> {
            auto f = std::make_unique<TFrmTef>(pasta);
            f->DefinirDados(dados.get());
            return f;
        };
        fabrica.emplace(std::move(programa));
        TTefInicio::Liberar();
        RegistrarTefRoteiro(kModelo, razao);
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ) VALUES (1, 'LOJA LTDA', '99888777000166')");
        // The company is chosen before AbreEmpresa, which opens it.
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        dados->AbreParametro();
    }
    void TearDown() override
    {
        // The form is released before the factory, the driver registration and the database it was
        // built on.
        TTefInicio::Liberar();
        fabrica.reset();
        computador.reset();
        TFiscTEFAPI::RemoverRegistroDriver(kModelo);
        BancoTeste::TearDown();
    }
};

TEST_F(TefFormInicializa, AjustesNulosOuEstranhosDoTerminal)
{
    struct Caso
    {
        const char* nome;
        // The first five values go into the terminal's row; the fields starting with e are what
        // the started form must show for them.
        QVariant qrcode, pendente, inicializacao, via, confirma;
        TFiscTEFAPIExibicaoQRCode eQr;
        TFiscTEFTratamentoTransacaoPendente ePendente;
        TFiscTEFTratamentoTransacaoInicializacao eInicio;
        int eVia;
        bool eConfirma;
    };
    const QVariant nulo;
    // Texts are read as numbers after trimming: " 3 " gives qrapiExibirAplicacao, " 2"
    // tefpenPerguntar and "0 " tefopiNenhum. A value that is null, blank, not a number or out of
    // range, such as "9" or "-1", gives the setting's default. Automatic confirmation is on only
    // for "S".
    const Caso casos[] = {
        {"all null", nulo, nulo, nulo, nulo, nulo, qrapiAuto, tefpenConfirmar, tefopiProcessarPendentes, 0, false},
        {"blank texts", "  ", "", " ", nulo, "", qrapiAuto, tefpenConfirmar, tefopiProcessarPendentes, 0, false},
        {"not numbers", "abc", "x", "sim", nulo, "x", qrapiAuto, tefpenConfirmar, tefopiProcessarPendentes, 0, false},
        {"padded numbers", " 3 ", " 2", "0 ", 1, "S", qrapiExibirAplicacao, tefpenPerguntar, tefopiNenhum, 1, true},
        {"out of range", "9", "7", "-1", 2, "N", qrapiAuto, tefpenConfirmar, tefopiProcessarPendentes, 2, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Drops the form of the previous row. A new one must be started for the settings just
        // inserted to be read.
        TTefInicio::Liberar();
        dados->Executa("DELETE FROM VENDAS_TERMINAIS");
        dados->Executa(
            "INSERT INTO VENDAS_TERMINAIS (NOME, USA_TEF, TEF_GERENCIADOR, TEF_QRCODE, TEF_TRANSACAO_PENDENTE, "
            "TEF_PENDENCIA_INICIALIZACAO, TEF_VIA_CLIENTE, TEF_CONFIRMA_TRANS_AUTO) VALUES ('CAIXA01', 'S', ?, ?, ?, ?, ?, ?)",
            {QString::number(kModelo), c.qrcode, c.pendente, c.inicializacao, c.via, c.confirma});
        dados->Commit();
        ASSERT_TRUE(dados->InicializaTef());
        // Still owned by TTefInicio, so the pointer is valid only until the next Liberar.
        auto* f = dynamic_cast<TFrmTef*>(TTefInicio::FrmTef());
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->GetIniciado());
        EXPECT_EQ(f->FiscTEFAPI1().ExibicaoQRCode, c.eQr);
        EXPECT_EQ(f->Controle().RegraPendenteDoTerminal(), c.ePendente);
        EXPECT_EQ(f->FiscTEFAPI1().TratamentoTransacaoInicializacao(), c.eInicio);
        EXPECT_EQ(f->ImprimeViaClienteIndex(), c.eVia);
        EXPECT_EQ(f->FiscTEFAPI1().ConfirmarTransacaoAutomaticamente, c.eConfirma);
        EXPECT_EQ(f->windowTitle(), QString("TEF Digital - %1").arg(kModelo));
        EXPECT_TRUE(dialogos->registros.isEmpty());
    }

    // No provider chosen: the component without a driver cannot start, and says so.
    TTefInicio::Liberar();
    dados->Executa("UPDATE VENDAS_TERMINAIS SET TEF_GERENCIADOR = NULL");
    dados->Commit();
    // The result is not fixed to a value; it only has to agree with what the form itself reports.
    const bool iniciou = dados->InicializaTef();
    auto* f = dynamic_cast<TFrmTef*>(TTefInicio::FrmTef());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "TEF Digital - tefApiNenhum");
    EXPECT_EQ(iniciou, f->GetIniciado());
}

} // namespace
