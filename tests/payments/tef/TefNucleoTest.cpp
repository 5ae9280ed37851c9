// The transaction core on the scripted provider: start-up handling of stored responses,
// confirmation, undo, cancellation of a sale, failures and the log.
#include "TefFixture.h"

#include "payments/tef/TefExcecoes.h"

#include <QRegularExpression>

namespace {

using teftest::ComponenteTef;

class TefNucleo : public ComponenteTef
{};

// Covers the nine pairs of start-up and pending treatment. Each pass rebuilds the same three
// stored payments, starts a second component over them and compares events, files and ledger.
TEST_F(TefNucleo, TabelaDeInicio)
{
    struct Caso
    {
        TFiscTEFTratamentoTransacaoInicializacao ini;
        TFiscTEFTratamentoTransacaoPendente pen;
        const char* estado1; // ledger state of the pending payment afterwards
        const char* status1; // the status it was finished with
        QStringList eventos;
        QStringList arquivos;
    };
    const QStringList tres{"Fisc_000.tef", "Fisc_001.tef", "Fisc_002.tef"};
    // The pending treatment matters only with tefopiProcessarPendentes. tefopiNenhum touches
    // nothing, so the last ledger line is still the CRT approval, and tefopiCancelarOuEstornar
    // undoes without asking and empties the folder.
    const Caso casos[] = {
        {tefopiNenhum, tefpenConfirmar, "aprovada", "CRT", {}, tres},
        {tefopiNenhum, tefpenEstornar, "aprovada", "CRT", {}, tres},
        {tefopiNenhum, tefpenPerguntar, "aprovada", "CRT", {}, tres},
        {tefopiProcessarPendentes,
         tefpenConfirmar,
         "confirmada",
         "tefstsSucessoManual",
         {"Transacao 000001 tefstsSucessoManual"},
         tres},
        {tefopiProcessarPendentes,
         tefpenEstornar,
         "desfeita",
         "tefstsErroEnergia",
         {"Transacao 000001 tefstsErroEnergia"},
         tres},
        {tefopiProcessarPendentes,
         tefpenPerguntar,
         "desfeita",
         "tefstsErroEnergia",
         {"Pendente 000001", "Transacao 000001 tefstsErroEnergia"},
         tres},
        {tefopiCancelarOuEstornar,
         tefpenConfirmar,
         "desfeita",
         "tefstsErroEnergia",
         {"Transacao 000001 tefstsErroEnergia", "Operacao CNC C000002 sucesso"},
         {}},
        {tefopiCancelarOuEstornar,
         tefpenEstornar,
         "desfeita",
         "tefstsErroEnergia",
         {"Transacao 000001 tefstsErroEnergia", "Operacao CNC C000002 sucesso"},
         {}},
        {tefopiCancelarOuEstornar,
         tefpenPerguntar,
         "desfeita",
         "tefstsErroEnergia",
         {"Transacao 000001 tefstsErroEnergia", "Operacao CNC C000002 sucesso"},
         {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(NomeValor(k.ini).toStdString() + " " + NomeValor(k.pen).toStdString());
        // Both have to go, or the numbering and the stored files of the last pass would carry over
        // into this one.
        QDir(pasta).removeRecursively();
        QFile::remove(razao);
        // A pending payment, a confirmed one and one that needs no confirmation (with a receipt),
        // left by a program that stopped.
        {
            auto antes = novoComponente(tefopiNenhum);
            antes->ConfirmarTransacaoAutomaticamente = false;
            antes->Inicializar();
            RespostaTefRoteiro semConfirmar = aprovada(false);
            semConfirmar.via2 = QStringList{"VIA LOJA"};
            // In order: 000001 stays pending, 000002 is confirmed below and 000003 needs no
            // confirmation.
            driver->roteiro = {aprovada(), aprovada(), semConfirmar};
            ASSERT_TRUE(antes->EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao));
            ASSERT_TRUE(antes->EfetuarPagamento("V1", Currency::fromInt(20), tefmpCartao));
            // Applies to the latest response, 000002, and leaves 000001 pending. It has to stand
            // before the third payment.
            antes->FinalizarTransacao(tefstsSucessoAutomatico);
            ASSERT_TRUE(antes->EfetuarPagamento("V1", Currency::fromInt(30), tefmpCartao));
        }
        // The first component is already destroyed here, so this also shows that ending it neither
        // settles nor deletes anything.
        ASSERT_EQ(arquivos(), tres);
        // The first component wrote to the same list; only the events of the restart are to be
        // compared.
        eventos.clear();

        tef = novoComponente(k.ini, k.pen);
        tef->Inicializar();
        EXPECT_EQ(eventos, k.eventos);
        EXPECT_EQ(arquivos(), k.arquivos);
        ProvedorTefFalso p(razao);
        EXPECT_EQ(p.Estado("000001"), k.estado1);
        // The filter keeps the ledger lines of this payment, and the last one shows how it ended.
        EXPECT_TRUE(p.Eventos().filter("000001;").last().endsWith(k.status1)) << p.Eventos().join("|").toStdString();
        EXPECT_EQ(p.Estado("000002"), k.ini == tefopiCancelarOuEstornar ? "cancelada" : "confirmada");
        EXPECT_EQ(p.Estado("000003"), "concluida");
        // After a cancellation the folder is empty, so the checks on files and stored objects
        // below do not apply.
        if (k.ini == tefopiCancelarOuEstornar) {
            continue;
        }
        // 899-001 "S" on the confirmed one; on the pending one once it was finished, in its file
        // and in the stored object both.
        const bool finalizada = k.ini == tefopiProcessarPendentes;
        EXPECT_EQ(conteudo("Fisc_000.tef").contains("899-001 = S\r\n"), finalizada);
        EXPECT_TRUE(conteudo("Fisc_001.tef").contains("899-001 = S\r\n"));
        EXPECT_FALSE(conteudo("Fisc_002.tef").contains("899-001"));
        ASSERT_EQ(tef->RespostasTEF()->Count(), 3);
        EXPECT_EQ(tef->RespostasTEF()->GetItem(0)->CNFEnviado(), finalizada);

        // The end of the sale confirms what is still pending, once.
        eventos.clear();
        // With tefopiNenhum this confirms 000001 now; after tefopiProcessarPendentes it is already
        // settled and must keep its state.
        tef->FinalizarTransacoesPendentes(tefstsSucessoAutomatico);
        EXPECT_EQ(p.Estado("000001"), finalizada ? k.estado1 : "confirmada");
        // One final event for 000001 and one for 000002 make two. A payment settled twice would
        // give three.
        EXPECT_EQ(p.Contar("confirmada") + p.Contar("desfeita"), 2);
    }
}

TEST_F(TefNucleo, ConfirmacaoAutomaticaAntesDoFimDaOperacao)
{
    tef->Inicializar();
    QString estadoNoEvento;
    // Replaces the fixture's handler to look at the ledger from inside the event, which shows the
    // state at that moment and not after the call.
    tef->QuandoFinalizarOperacao = [&](TFiscTEFResp* r) {
        estadoNoEvento = ProvedorTefFalso(razao).Estado(r->NSU) + (r->CNFEnviado() ? " S" : " N");
    };
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::parse("12.34").value(), tefmpCartao, {teftcCredito}));
    // Both the provider and the stored flag are already settled when the event comes, so a handler
    // may rely on the payment being confirmed.
    EXPECT_EQ(estadoNoEvento, "confirmada S");
    EXPECT_TRUE(conteudo("Fisc_000.tef").contains("899-001 = S\r\n"));
    EXPECT_TRUE(conteudo("Fisc_000.tef").contains("899-102 = V1\r\n")); // the sale it belongs to
    EXPECT_TRUE(conteudo("Fisc_000.tef").contains("899-100 = CRT\r\n"));

    // Off: the end of the sale confirms it.
    auto t = novoComponente();
    t->ConfirmarTransacaoAutomaticamente = false;
    t->Inicializar();
    ASSERT_TRUE(t->EfetuarPagamento("V2", Currency::fromInt(5), tefmpCartao));
    const QString nsu = t->UltimaRespostaTEF()->NSU;
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado(nsu), "aprovada");
    t->FinalizarTransacoesPendentes(tefstsSucessoAutomatico);
    EXPECT_EQ(p.Estado(nsu), "confirmada");
    // Finishing the pending payments also tells the driver that the sale is over, once.
    EXPECT_EQ(driver->vendasFinalizadas, 1);
}

TEST_F(TefNucleo, UmNSUConfirmadoUmaVez)
{
    tef->Inicializar();
    RespostaTefRoteiro mesma = aprovada();
    mesma.nsu = "777";
    // Two answers with the same NSU. The second must neither add a stored response nor confirm
    // again, so one of each is expected.
    driver->roteiro = {mesma, mesma};
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(5), tefmpCartao));
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(5), tefmpCartao));
    tef->FinalizarTransacoesPendentes(tefstsSucessoAutomatico);
    EXPECT_EQ(ProvedorTefFalso(razao).Contar("confirmada"), 1);
    EXPECT_EQ(tef->RespostasTEF()->Count(), 1);

    // A pending one resolved at start-up is not confirmed again at the end of the sale, nor
    // undone by a cancellation.
    tef->ConfirmarTransacaoAutomaticamente = false;
    driver->roteiro = {aprovada()};
    ASSERT_TRUE(tef->EfetuarPagamento("V2", Currency::fromInt(7), tefmpCartao));
    const QString nsu = tef->UltimaRespostaTEF()->NSU;
    // Destroyed while the payment is pending, so the next component finds it in the folder at
    // start.
    tef.reset();
    tef = novoComponente(tefopiProcessarPendentes, tefpenConfirmar);
    tef->Inicializar();
    tef->FinalizarTransacoesPendentes(tefstsSucessoAutomatico);
    ProvedorTefFalso p(razao);
    // The start-up confirmed it, and the call at the end of the sale added no second line.
    EXPECT_EQ(p.Eventos().filter(nsu + ";confirmada").size(), 1);
    tef->CancelarOuEstornarTransacoesDiretorioTrabalho();
    // Being confirmed already, it has to be cancelled; an undo is only for payments still pending.
    EXPECT_EQ(p.Estado(nsu), "cancelada");
    EXPECT_EQ(p.Eventos().filter(nsu + ";desfeita").size(), 0);
}

// Expects a fixed order: the unconfirmed payment is undone, the administrative operation is
// confirmed, and only then is the confirmed payment cancelled.
TEST_F(TefNucleo, CancelamentoDaVendaDesfazConfirmaECancelaEmOrdem)
{
    tef->ConfirmarTransacaoAutomaticamente = false;
    tef->Inicializar();
    driver->roteiro = {aprovada(), aprovada(), aprovada()};
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao)); // 000001 unconfirmed
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(20), tefmpCartao)); // 000002 confirmed
    // Confirms the latest payment, 000002, while 000001 stays as it is.
    tef->FinalizarTransacao(tefstsSucessoAutomatico);
    ASSERT_TRUE(tef->EfetuarAdministrativa(tefopAdministrativo, "V1")); // 000003 administrative
    ASSERT_EQ(arquivos().size(), 3);
    ProvedorTefFalso p(razao);
    // Marks the end of the ledger so far, so that mid() below returns only what the cancellation
    // added.
    const int antes = p.Eventos().size();

    tef->CancelarOuEstornarTransacoesDiretorioTrabalho();
    QStringList depois = p.Eventos().mid(antes);
    // A cancellation gets a ledger number of its own, such as C000002, which this pattern leaves
    // out.
    depois = depois.filter(QRegularExpression("^0000")); // the ledger's own transactions
    EXPECT_EQ(depois, (QStringList{"000001;desfeita;tefstsErroDiverso", "000003;confirmada;tefstsSucessoManual",
                                   "000002;cancelada;"}));
    EXPECT_TRUE(arquivos().isEmpty());
}

TEST_F(TefNucleo, CancelamentoSoDaVendaIndicada)
{
    tef->ConfirmarTransacaoAutomaticamente = false;
    // Lets the responses of V1 stay in the folder when V2 starts, as the test needs two sales side
    // by side.
    tef->SetLimparRespostasQuandoNovoIdentificador(false);
    tef->Inicializar();
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao));
    ASSERT_TRUE(tef->EfetuarPagamento("V2", Currency::fromInt(20), tefmpCartao));
    // With an identifier only that sale is touched: V1 keeps its state and its file.
    tef->CancelarOuEstornarTransacoesDiretorioTrabalho("V2");
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "aprovada");
    EXPECT_EQ(p.Estado("000002"), "desfeita");
    EXPECT_EQ(arquivos(), QStringList{"Fisc_000.tef"});
}

TEST_F(TefNucleo, DriverQueFalhaNoMeioDaOperacao)
{
    tef->Inicializar();
    RespostaTefRoteiro falha;
    // The scripted driver throws in the middle of the payment instead of answering.
    falha.resultado = RespostaTefRoteiro::Excecao;
    driver->roteiro = {falha};
    bool emTransacaoNoEvento = false;
    tef->QuandoFinalizarOperacao = [&](TFiscTEFResp* r) {
        eventos << "Operacao " + r->Header() + (r->Sucesso ? " sucesso" : " falha");
        // Read inside the event to show that the operation still counts as running while the
        // handler works.
        emTransacaoNoEvento = tef->EmTransacao();
    };
    try {
        tef->EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao);
        // Reached only if nothing was thrown; it ends the test there.
        FAIL();
    } catch (const EFiscTEFErro& e) {
        EXPECT_EQ(e.Message(), "Falha de comunicação com o provedor");
    }
    EXPECT_EQ(eventos, QStringList{"Operacao CRT falha"}); // the processing ran
    EXPECT_TRUE(emTransacaoNoEvento);
    // The flag has to be cleared although the call ended by an exception, or the next payment
    // would be refused as still in progress.
    EXPECT_FALSE(tef->EmTransacao());
    EXPECT_TRUE(arquivos().isEmpty());
    // A refused payment: not stored, not confirmed, the event still raised.
    RespostaTefRoteiro recusada;
    recusada.resultado = RespostaTefRoteiro::Recusada;
    driver->roteiro = {recusada};
    // A refusal is an ordinary answer: the call returns false and does not throw, as the failure
    // above did.
    EXPECT_FALSE(tef->EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao));
    EXPECT_EQ(eventos.last(), "Operacao CRT falha");
    EXPECT_EQ(tef->RespostasTEF()->Count(), 0);
}

TEST_F(TefNucleo, ReentradaRecusada)
{
    tef->ConfirmarTransacaoAutomaticamente = false;
    tef->Inicializar();
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(10), tefmpCartao)); // pending, stored
    RespostaTefRoteiro espera = aprovada();
    // One waiting step makes the driver raise QuandoEsperarOperacao while the payment is still
    // open, which is the moment when an application could call back in.
    espera.dialogo = {PassoTefRoteiro{PassoTefRoteiro::Esperar, {}, {}, telaOperador, -1, 1}};
    driver->roteiro = {espera};
    QStringList recusas;
    tef->QuandoEsperarOperacao = [&](TFiscTEFAPIOperacaoAPI, bool&) {
        // Each refusal is caught inside the handler, so none escapes into the outer payment. The
        // four calls would start a payment, clear the list, start an administrative operation and
        // cancel the sale.
        for (auto f : std::initializer_list<std::function<void()>>{
                 [&] { tef->EfetuarPagamento("V9", Currency::fromInt(1), tefmpCartao); },
                 [&] { tef->LimparRespostasTEF(); }, [&] { tef->EfetuarAdministrativa(tefopAdministrativo, "V9"); },
                 [&] { tef->CancelarOuEstornarTransacoesDiretorioTrabalho(); }}) {
            try {
                f();
            } catch (const EFiscTEFAPIErro& e) {
                recusas << e.Message();
            }
        }
    };
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(20), tefmpCartao));
    // One wait with four calls gives four refusals; a call that got through would leave the list
    // shorter.
    EXPECT_EQ(recusas, QStringList(4, "Operação TEF em andamento"));
    // Both payments are still stored, so the refused clearing and cancellation had no effect.
    EXPECT_EQ(tef->RespostasTEF()->Count(), 2);
    // The refused calls used V9, and they must not change the identifier of the running sale.
    EXPECT_EQ(tef->RespostasTEF()->IdentificadorTransacao(), "V1");
    EXPECT_EQ(ProvedorTefFalso(razao).Contar("aprovada"), 2);
}

TEST_F(TefNucleo, FalhasDeInicioEConfiguracao)
{
    auto msg = [](auto&& f) {
        try {
            f();
        } catch (const EFiscTEFAPIErro& e) {
            return e.Message();
        }
        return QStringLiteral("<nada>");
    };
    // The provider class needs the component as its owner, so a null one is refused in the
    // constructor.
    EXPECT_EQ(msg([] { TFiscTEFAPIComumClass semDono(nullptr); }),
              "O componente TFiscTEFAPIComumClass, deve ser filho de TFiscTEFAPIComum");
    auto t = novoComponente(tefopiProcessarPendentes, tefpenPerguntar);
    // Removed after novoComponente set it. Only tefpenPerguntar needs this event, hence the
    // treatment chosen above.
    t->QuandoDetectarTransacaoPendente = nullptr;
    EXPECT_EQ(msg([&] { t->Inicializar(); }),
              "Evento QuandoDetectarTransacaoPendente não foi implementado na sua aplicação");
    t->QuandoFinalizarOperacao = nullptr;
    // The failed start left the component uninitialised, so it can be tried again. Both events are
    // unset now, and this one is reported first.
    EXPECT_EQ(msg([&] { t->Inicializar(); }), "Evento QuandoFinalizarOperacao não foi implementado na sua aplicação");
    EXPECT_EQ(msg([&] { t->EfetuarPagamento("V", Currency::fromInt(1)); }), "Componente não está inicializado");

    tef->Inicializar();
    // Setting the value it already has is accepted even while initialised; only a real change is
    // refused.
    EXPECT_EQ(msg([&] { tef->SetTratamentoTransacaoPendente(tefpenConfirmar); }), "<nada>"); // same value
    EXPECT_EQ(msg([&] { tef->SetTratamentoTransacaoPendente(tefpenEstornar); }),
              "TratamentoTransacaoPendente não pode ser modificado após TEF Inicializado");
    // A refused change must leave the old value in place.
    EXPECT_EQ(tef->TratamentoTransacaoPendente(), tefpenConfirmar);
    EXPECT_EQ(msg([&] { tef->SetDiretorioTrabalho(tmp.path() + "/outra"); }),
              "DiretorioTrabalho não pode ser modificado após TEF Inicializado");
    EXPECT_EQ(msg([&] { tef->SetTratamentoTransacaoInicializacao(tefopiNenhum); }),
              "TratamentoTransacaoInicalizacao não pode ser modificado após TEF Inicializado");
    EXPECT_EQ(msg([&] { tef->SetModelo(tefApiNenhum); }), "Modelo não pode ser modificado após TEF Inicializado");
    EXPECT_EQ(msg([&] { tef->SetModelo(TFiscTEFAPITipo(teftest::kModeloRoteiro)); }), "<nada>");
    // Refusals are written to the log as well, with the exception's class name in front of the
    // text.
    EXPECT_TRUE(textoDoLog().contains(
        " - EFiscTEFAPIErro: DiretorioTrabalho não pode ser modificado após TEF Inicializado\r\n"));

    // With no stored response the end of the sale does not reach the driver nor the log.
    const QString antes = textoDoLog();
    // Nothing is stored, so this has to return early: the log keeps its text and the driver's
    // count stays at 0.
    tef->FinalizarVenda();
    EXPECT_EQ(textoDoLog(), antes);
    EXPECT_EQ(driver->vendasFinalizadas, 0);
}

TEST_F(TefNucleo, SenhaDoTerminalFicaCifradaEForaDoLog)
{
    tef->DadosTerminal().SetSenha("s3gr3d0");
    TFiscTEFAPIDadosTerminal copia;
    // The copy has to carry the password along, and reading it from the copy must give the plain
    // text again.
    copia.Assign(tef->DadosTerminal());
    EXPECT_EQ(copia.Senha(), "s3gr3d0");
    tef->Inicializar();
    ASSERT_TRUE(tef->EfetuarPagamento("V1", Currency::fromInt(1), tefmpCartao));
    // The terminal's data is in use during the start and a payment, and the password must not show
    // in the log lines of either.
    EXPECT_FALSE(textoDoLog().contains("s3gr3d0"));
}

// Plays a whole sale and compares the complete log with a stored text, so a change in wording,
// order or line ends of the log shows up here.
TEST_F(TefNucleo, LogDeUmaVendaRoteirizada)
{
    tef->ConfirmarTransacaoAutomaticamente = false;
    tef->Inicializar();
    RespostaTefRoteiro r = aprovada();
    r.via1 = QStringList{"VIA CLIENTE"};
    r.via2 = QStringList{"VIA ESTABELECIMENTO"};
    // One step of each kind, so each dialog leaves its lines in the log. The fixture answers the
    // menu with item 1 and the field with "42".
    r.dialogo = {PassoTefRoteiro{PassoTefRoteiro::Mensagem, "INSIRA O CARTÃO", {}},
                 PassoTefRoteiro{PassoTefRoteiro::Menu, "Parcelas", {"1 - A vista", "2 - Parcelado"}},
                 PassoTefRoteiro{PassoTefRoteiro::Campo, "Digite os 4 últimos", {}},
                 PassoTefRoteiro{PassoTefRoteiro::Esperar, {}, {}, telaOperador, -1, 2}};
    RespostaTefRoteiro segunda = aprovada();
    driver->roteiro = {r, segunda};
    ASSERT_TRUE(tef->EfetuarPagamento("101", Currency::parse("1234.5").value(), tefmpCartao,
                                      {teftcCredito, teftcDebito}, tefmfParceladoEmissor, 3,
                                      QDateTime(QDate(2026, 4, 1), QTime()), "extra"));
    ASSERT_TRUE(tef->EfetuarPagamento("102", Currency::parse("0.99").value(), tefmpCarteiraVirtual));
    tef->FinalizarTransacoesPendentes(tefstsSucessoAutomatico);
    // NSU, value and finalisation code are those of the second payment, confirmed in the line
    // before.
    tef->CancelarTransacao("000002", "AUT123", QDateTime(QDate(2026, 3, 7), QTime(10, 0)), 0.99, "FIN000002",
                           "REDE TESTE");
    tef->ExibirMensagemPinPad("OBRIGADO|VOLTE SEMPRE");
    // The next pin-pad question takes this answer, and the call below returns it unchanged.
    driver->respostasPinPad = {"12345678909"};
    EXPECT_EQ(tef->ObterDadoPinPad(dpCPF), "12345678909");
    tef->LimparRespostasTEF();
    // Stops the component before the log is read, so that anything written on stopping is part of
    // the comparison.
    tef->DesInicializar();

    QString obtido = textoDoLog();
    // Times at the start of a line are turned into # marks, since they would differ from run to
    // run. The (?m) lets ^ match at each line and not just at the start of the text.
    obtido.replace(QRegularExpression("(?m)^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d"),
                   "##/##/## ##:##:##:###");
    // The temporary folder has another name on each run. pasta ends in a slash, so the replacement
    // does too.
    obtido.replace(pasta, "<PASTA>/");
    QFile esperado(QStringLiteral(TEF_DADOS_TESTE) + "/venda-roteirizada.log");
    // With this variable set, the stored text is rewritten from the present log and the comparison
    // below then passes by itself. Look through the changed file before keeping it.
    if (qEnvironmentVariableIsSet("TEF_GRAVAR_ESPERADO") && esperado.open(QIODevice::WriteOnly)) {
        esperado.write(obtido.toLatin1());
        // Has to be closed here, because the same object is opened again for reading.
        esperado.close();
    }
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
    EXPECT_EQ(obtido, QString::fromLatin1(esperado.readAll()));
}

} // namespace
