// The credit checks of the conclusion (overdue instalments, old debts on the account, the credit
// limit, the store-credit balance) with a scripted supervisor, and the store credit spent inside
// the conclusion's transaction under the customer's lock.
#include "RestoFixture.h"

#include "common/db/Firebird.h"
#include "pos/checkout/CreditoCliente.h"

#include <functional>
#include <utility>

namespace {

// Sales are concluded against the fixture's database, with instalments, account movements and
// store credit inserted beforehand, and the result, the dialogs and the rows left behind are
// compared. A table of cases covers the checks made before anything is written; later tests cover
// a repeated conclusion, the undo of a credit use and two connections competing for one balance.
// The helpers build the customer's history, while the services count the requests for a supervisor
// and answer them from a flag. Hooks in the conclusion run the other terminal at a chosen point on
// the same thread, so the races need no timing.
class CreditoCliente : public RestoFixture
{
public:
    int supervisor = 0; // supervisor dialogs asked
    // Read when the dialog is asked, not when the services are built, so a test may change it in
    // between.
    bool supervisorLibera = false;

    TServicosCheckout servicos()
    {
        TServicosCheckout s;
        s.autorizarSupervisor = [this] {
            ++supervisor;
            return TAutorizacao{supervisorLibera, supervisorLibera ? 9 : 0};
        };
        // The transmission reports failure in every test here, and the conclusions that pass their
        // checks still end with ok.
        s.transmitir = [](int) { return false; };
        return s;
    }
    // Inserts an open instalment with its whole value still remaining. A venda of 0 is stored as a
    // null FK_VENDA, an instalment that belongs to no sale.
    void receber(int cliente, const char* valor, const QDate& vencimento, int venda = 0)
    {
        // The counter lives as long as the process, so codes do not repeat between cases or tests;
        // the first row gets 501.
        static int codigo = 500;
        exec(
            "INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, SITUACAO, FKEMPRESA, VALOR, VL_RESTANTE, "
            "FK_VENDA) VALUES (?, ?, ?, 'X', ?, 'A', 1, ?, ?, ?)",
            {++codigo, QDate(2026, 1, 1), cliente, vencimento, C(valor).toVariant(), C(valor).toVariant(),
             venda > 0 ? QVariant(venda) : QVariant(QMetaType(QMetaType::Int))});
    }
    // Saida raises what the customer owes and entrada lowers it: 60.00 out and 10.00 in leave a
    // debt of 50.00.
    void conta(int cliente, const char* entrada, const char* saida, const QDate& data)
    {
        static int codigo = 700;
        exec(
            "INSERT INTO PESSOA_CONTA (CODIGO, DATA_EMISSAO, FKPESSOA, FKEMPRESA, ENTRADA, SAIDA) VALUES (?, ?, ?, 1, ?, ?)",
            {++codigo, data, cliente, C(entrada).toVariant(), C(saida).toVariant()});
    }
    // Tipo G adds to the balance and U takes from it, with the value positive in both: G 200.00
    // and U 50.01 leave 149.99.
    void credito(int cliente, const char* tipo, const char* v)
    {
        static int codigo = 900;
        exec("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, DATA, TIPO, VALOR) VALUES (?, ?, 1, ?, ?, ?)",
             {++codigo, cliente, QDate(2026, 1, 1), QString::fromLatin1(tipo), C(v).toVariant()});
    }
};

// The cases count their days from this date: an instalment due at addDays(-1) fell due on
// 2026-03-09 and is one day late.
const QDate kHoje(2026, 3, 10);

} // namespace

// The checks' edge cases, each on a sale of 150.00 paid by the lines given.
TEST_F(CreditoCliente, VerificacoesDaConclusao)
{
    struct Caso
    {
        const char* nome;
        int cliente;
        std::vector<std::pair<int, const char*>> linhas; // method, value
        std::function<void(CreditoCliente&)> preparar;
        bool eSupervisor;
        // An invalid value means that no question is expected; 0 answers No and 1 answers Yes.
        QVariant resposta; // the supervisor's "Deseja continuar a venda?"
        bool supervisorLibera;
        bool conclui;
        int supervisores;      // supervisor dialogs
        QStringList mensagens; // the dialogs shown, in order
        // With nullptr the conclusion must return a result; otherwise it must throw EFechaVenda
        // with exactly this text, and conclui then tells just that no rows may remain.
        const char* excecao;   // the conclusion's refusal raised
    };
    const QString atraso = QString::fromUtf8("ATENÇÃO! Existem parcelas em atraso!");
    const QString continuar = QString::fromUtf8("Deseja continuar a venda?");
    const std::vector<Caso> casos{
        {"cheque com parcelas vencidas, supervisor recusa",
         2,
         {{4, "150.00"}},
         [](CreditoCliente& t) { t.receber(2, "100.00", kHoje.addDays(-1)); },
         false,
         {},
         false,
         false,
         1,
         {atraso},
         nullptr},
        {"cheque com parcelas vencidas, supervisor libera",
         2,
         {{4, "150.00"}},
         [](CreditoCliente& t) { t.receber(2, "100.00", kHoje.addDays(-1)); },
         false,
         {},
         true,
         true,
         1,
         {atraso},
         nullptr},
        {"o mesmo cliente em dinheiro nao e verificado",
         2,
         {{1, "150.00"}},
         [](CreditoCliente& t) { t.receber(2, "100.00", kHoje.addDays(-1)); },
         false,
         {},
         false,
         true,
         0,
         {},
         nullptr},
        {"parcela vencida ja quitada nao conta",
         2,
         {{4, "150.00"}},
         [](CreditoCliente& t) {
             t.receber(2, "100.00", kHoje.addDays(-1));
             // The update has no WHERE because the table holds just the row inserted above.
             // VL_RESTANTE stays at 100.00, so it is SITUACAO that takes the instalment out of the
             // check.
             t.exec("UPDATE CRECEBER SET SITUACAO = 'T'");
         },
         false,
         {},
         false,
         true,
         0,
         {},
         nullptr},
        {"supervisor logado responde Nao",
         2,
         {{4, "150.00"}},
         [](CreditoCliente& t) { t.receber(2, "100.00", kHoje.addDays(-1)); },
         true,
         0,
         false,
         false,
         0,
         {atraso, continuar},
         nullptr},
        {"supervisor logado responde Sim",
         2,
         {{4, "150.00"}},
         [](CreditoCliente& t) { t.receber(2, "100.00", kHoje.addDays(-1)); },
         true,
         1,
         false,
         true,
         0,
         {atraso, continuar},
         nullptr},
        {"cheque do consumidor padrao",
         1,
         {{4, "150.00"}},
         [](CreditoCliente&) {},
         false,
         {},
         false,
         false,
         0,
         {},
         "Selecione o CLIENTE!"},
        {"ficha do consumidor padrao",
         1,
         {{7, "150.00"}},
         [](CreditoCliente&) {},
         false,
         {},
         false,
         false,
         0,
         {},
         "Selecione o CLIENTE!"},
        {"ficha sem prazo maximo",
         2,
         {{7, "150.00"}},
         [](CreditoCliente& t) { t.empresa("PRAZO_MAXIMO", QVariant(QMetaType(QMetaType::Int))); },
         false,
         {},
         false,
         false,
         0,
         {QString::fromUtf8("Atenção! Vá em cadastro de empresa, configurações e informe o Prazo Máximo da Nota!")},
         nullptr},
        {"debito com pagamento ha 20 dias",
         2,
         {{7, "150.00"}},
         [](CreditoCliente& t) {
             // The customer still owes 60.00 - 10.00 = 50.00, but the payment of 20 days ago falls
             // within the 30 days, so the sale goes on without a supervisor.
             t.conta(2, "0", "60.00", kHoje.addDays(-40));
             t.conta(2, "10.00", "0", kHoje.addDays(-20));
         },
         false,
         {},
         false,
         true,
         0,
         {},
         nullptr},
        {"debito sem pagamento em 30 dias",
         2,
         {{7, "150.00"}},
         [](CreditoCliente& t) {
             // The same amounts with the payment 35 days back: nothing was paid within 30 days, so
             // the debt of 50,00 is shown and a supervisor is asked.
             t.conta(2, "0", "60.00", kHoje.addDays(-40));
             t.conta(2, "10.00", "0", kHoje.addDays(-35));
         },
         false,
         {},
         false,
         false,
         1,
         {QString::fromUtf8("ATENÇÃO! EXISTEM DÉBITOS A MAIS DE 30 DIAS\nEM NOME DESTE CLIENTE.\n"
                            "TOTAL DO DÉBITO ....:50,00")},
         nullptr},
        {"limite excedido",
         2,
         {{7, "150.00"}},
         [](CreditoCliente& t) {
             t.empresa("CHECA_LIMITE", "S");
             // Zero counts as a configured term: the conclusion goes on to the limit check, where
             // the null of the earlier case stops it with a message.
             t.empresa("PRAZO_MAXIMO", 0);
             // An instalment not yet due counts towards the limit too: 300.00 here plus 100.00 on
             // the account plus the sale's 150.00 give 550.00, above the 500.00 allowed.
             t.receber(2, "300.00", kHoje.addDays(10));
             t.conta(2, "0", "100.00", kHoje.addDays(-5));
         },
         false,
         {},
         false,
         false,
         1,
         {QString::fromUtf8("ATENÇÃO! VENDA à PRAZO ACIMA DO LIMITE PERMITIDO P/ O CLIENTE\n"
                            "LIMITE DO CLIENTE....:500,00\nTOTAL DE DÉBITOS ....:400,00\n"
                            "TOTAL DA VENDA ......:150,00\nTOTAL................:550,00")},
         nullptr},
        {"limite sem checagem",
         2,
         {{7, "150.00"}},
         [](CreditoCliente& t) {
             t.empresa("PRAZO_MAXIMO", 0);
             // 450.00 plus the sale's 150.00 would be 600.00, over the limit of 500.00, and it
             // passes because the loop left CHECA_LIMITE at N.
             t.receber(2, "450.00", kHoje.addDays(10));
         },
         false,
         {},
         false,
         true,
         0,
         {},
         nullptr},
        {"credito de loja igual ao saldo",
         2,
         {{6, "150.00"}},
         [](CreditoCliente& t) { t.credito(2, "G", "150.00"); },
         false,
         {},
         false,
         true,
         0,
         {},
         nullptr},
        {"credito de loja acima do saldo",
         2,
         {{6, "150.00"}},
         [](CreditoCliente& t) {
             t.credito(2, "G", "200.00");
             // The balance becomes 149.99, one cent short of the 150.00 asked. The supervisor is
             // set to release and is still not called: a short balance cannot be authorised.
             t.credito(2, "U", "50.01");
         },
         false,
         {},
         true,
         false,
         0,
         {QString::fromUtf8("Saldo de credito do cliente insuficiente!\nSaldo disponivel: R$149,99\n"
                            "Valor informado..: R$150,00")},
         nullptr},
        {"credito de loja do consumidor padrao",
         1,
         {{6, "150.00"}},
         [](CreditoCliente&) {},
         false,
         {},
         true,
         false,
         0,
         {QString::fromUtf8(
             "CREDITO DE CLIENTE exige cliente identificado na venda\n(nao pode ser o consumidor padrao).")},
         nullptr},
    };
    int codigo = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cases that conclude leave their own financial rows for the same customer, so the three
        // tables are emptied or they would count in the next case.
        exec("DELETE FROM CRECEBER");
        exec("DELETE FROM PESSOA_CONTA");
        exec("DELETE FROM CLIENTE_CREDITO");
        // The defaults are set before preparar, which may override them; the other way round the
        // case's own settings would be lost.
        empresa("PRAZO_MAXIMO", 30);
        empresa("CHECA_LIMITE", "N");
        c.preparar(*this);
        dados->Commit();
        // Each case gets a sale of its own, the first numbered 11, so the count of rows at the end
        // cannot meet those of an earlier sale.
        venda(++codigo, {"150.00"}, c.cliente);
        dados->eSupervisor = c.eSupervisor;
        supervisor = 0;
        supervisorLibera = c.supervisorLibera;
        TFechamentoVenda f(*dados, codigo, servicos());
        f.Abrir();
        for (const auto& [forma, v] : c.linhas) f.InformarValor(linha(codigo, forma), C(v));
        // Cleared after the values are entered, so that the texts compared below come from the
        // conclusion alone.
        dialogos->registros.clear();
        dialogos->respostas.clear();
        // The check's message takes the first answer, the question the second.
        if (c.resposta.isValid()) dialogos->respostas = {0, c.resposta};
        if (c.excecao) {
            // ADD_FAILURE does not throw, so a conclusion that returns normally is reported and
            // the remaining cases still run.
            try {
                f.btnConcluirClick();
                ADD_FAILURE() << "sem exceção";
            } catch (const EFechaVenda& e) {
                EXPECT_EQ(e.Texto(), QString::fromUtf8(c.excecao));
            }
        } else {
            EXPECT_EQ(f.btnConcluirClick().ok, c.conclui);
        }
        EXPECT_EQ(supervisor, c.supervisores);
        EXPECT_EQ(textos(), c.mensagens);
        // Stopped before writing: no financial row of the sale.
        if (!c.conclui)
            EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = ?", {codigo}) +
                          contar("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = ?", {codigo}) +
                          contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_VENDA = ?", {codigo}),
                      0);
    }
    // The last case already leaves it false; setting it here keeps that true if a case with a
    // logged supervisor is added at the end.
    dados->eSupervisor = false;
}

// A conclusion that wrote its rows and then stopped (the PIX not received) is concluded again
// without its own debit, instalments or credit use being counted against the customer.
TEST_F(CreditoCliente, NovaConclusaoNaoContaAsLinhasDaPropriaVenda)
{
    empresa("CHECA_LIMITE", "S");
    empresa("PRAZO_MAXIMO", 0);
    credito(2, "G", "50.00");
    dados->Commit();
    venda(40, {"450.00"}, 2);
    TServicosCheckout s = servicos();
    int pix = 0;
    s.receberPixDinamico = [&](int, Currency) {
        // The first call throws after the rows are written; later calls return normally, which
        // stands for a PIX received, so the second conclusion can finish.
        if (++pix == 1) throw EFechaVenda(QStringLiteral("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!"));
    };
    TFechamentoVenda f(*dados, 40, s);
    f.Abrir();
    f.InformarValor(linha(40, 7), C("300.00")); // on the account: 300 of the limit of 500
    f.InformarValor(linha(40, 6), C("50.00"));  // the whole store credit
    // 300.00 + 50.00 + 100.00 cover the 450.00 of the sale, and the PIX line is the one that makes
    // the conclusion stop.
    f.InformarValor(linha(40, 9), C("100.00"));
    const TResultadoConclusao primeira = f.btnConcluirClick();
    EXPECT_FALSE(primeira.ok);
    EXPECT_EQ(primeira.mensagem, QString::fromUtf8("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!"));
    // The rows of the stopped conclusion must really be there; without them the second one would
    // have nothing of its own to leave out and the test would prove nothing.
    ASSERT_EQ(contar("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = 40"), 1);
    ASSERT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_VENDA = 40 AND TIPO = 'U'"), 1);

    dialogos->registros.clear();
    // Were the sale's own rows counted, the account would show 300.00 + 300.00 = 600.00 against a
    // limit of 500.00, and the credit balance would be 50.00 - 50.00 = 0, short of the 50.00
    // asked.
    const TResultadoConclusao segunda = f.btnConcluirClick();
    EXPECT_TRUE(segunda.ok) << segunda.mensagem.toStdString();
    EXPECT_TRUE(textos().isEmpty()) << textos().join(" | ").toStdString();
    EXPECT_EQ(supervisor, 0);
    // Still one debit: the second conclusion does not add its rows to those of the first.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = 40"), 1);
    // The sum, unlike a count, would also catch a single use recorded with a doubled value.
    EXPECT_EQ(valor("SELECT SUM(VALOR) FROM CLIENTE_CREDITO WHERE FK_VENDA = 40 AND TIPO = 'U'"), C("50.00"));
}

// The credit spent is recorded with the conclusion ("U", the sale) and gone with its undo; the
// caption of the customer field tells the balance.
TEST_F(CreditoCliente, UsoDoCreditoELegenda)
{
    credito(2, "G", "80.00");
    dados->Commit();
    venda(41, {"50.00"}, 2);
    TFechamentoVenda f(*dados, 41, servicos());
    f.Abrir();
    // Shares the connection with the checkout and is asked three times below; each answer must
    // follow the data as it stands at that moment.
    TCreditoCliente cc(*dados, 41);
    TCreditoCliente::TLegenda l = cc.ExibirCreditoCliente();
    EXPECT_EQ(l.texto, QString::fromUtf8("Cliente possui CRÉDITO de R$80,00 — use a forma CRÉDITO CLIENTE"));
    EXPECT_TRUE(l.destaque);
    f.InformarValor(linha(41, 6), C("50.00"));
    ASSERT_TRUE(f.btnConcluirClick().ok);
    EXPECT_EQ(texto("SELECT HISTORICO FROM CLIENTE_CREDITO WHERE FK_VENDA = 41 AND TIPO = 'U'"),
              "CREDITO UTILIZADO NA VENDA No.41");
    // There is no filter on TIPO: the credit granted above carries no FK_VENDA, so the use is the
    // sale's one row.
    EXPECT_EQ(valor("SELECT VALOR FROM CLIENTE_CREDITO WHERE FK_VENDA = 41"), C("50.00"));
    // 80.00 granted less the 50.00 just spent.
    EXPECT_EQ(cc.ExibirCreditoCliente().texto,
              QString::fromUtf8("Cliente possui CRÉDITO de R$30,00 — use a forma CRÉDITO CLIENTE"));
    // Esc on the finishing page undoes the use.
    EXPECT_FALSE(f.Sair(true));
    // The granted 80.00 is not tied to the sale and is not counted here; the use is deleted, not
    // offset by a new credit.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_VENDA = 41"), 0);
    // The walk-in customer never has a caption of credit.
    exec("UPDATE VENDAS_MASTER SET ID_CLIENTE = 1 WHERE CODIGO = 41");
    dados->Commit();
    // The same object now answers for customer 1, so the customer is read from the sale at each
    // call and not kept from the construction.
    l = cc.ExibirCreditoCliente();
    EXPECT_EQ(l.texto, QStringLiteral("F2 | Selecione o Cliente"));
    EXPECT_FALSE(l.destaque);
}

// Two terminals spend the same customer's 50.00 at once. The second passed its check before the
// first committed: its write locks the customer, reads the balance the first left and writes
// nothing ("Saldo de credito do cliente insuficiente.").
TEST_F(CreditoCliente, DuasConexoesGastamOMesmoCredito)
{
    credito(2, "G", "50.00");
    dados->Commit();
    venda(50, {"50.00"}, 2);
    venda(51, {"50.00"}, 2);
    // A second connection has transactions of its own; through the first one both sales would
    // share a transaction and no lock could stand between them.
    auto outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 1;
    outro->idCaixa = 3;
    outro->Lote = 7;
    outro->TerminalCaixa = true;
    outro->AbreEmpresa();

    TFechamentoVenda a(*dados, 50, servicos());
    a.Abrir();
    a.InformarValor(linha(50, 6), C("50.00"));
    // No supervisor service is given to this terminal: a missing balance is refused without asking
    // for one.
    TServicosCheckout sb;
    sb.transmitir = [](int) { return false; };
    TFechamentoVenda b(*outro, 51, sb);
    b.Abrir();
    b.InformarValor(linha(51, 6), C("50.00"));
    TResultadoConclusao ra;
    bool primeira = true;
    b.AntesDoBloqueio = [&] {
        // std::exchange returns the old value and stores false, so the body runs on the first call
        // and a repeated attempt by b does not conclude sale 50 again.
        if (!std::exchange(primeira, false)) return;
        ra = a.btnConcluirClick(); // the first terminal concludes and commits meanwhile
    };
    // The order is fixed: b passes its check with 50.00 available, the hook lets a spend it all
    // and commit, then b takes the lock and finds 0.
    const TResultadoConclusao rb = b.btnConcluirClick();
    EXPECT_TRUE(ra.ok) << ra.mensagem.toStdString();
    EXPECT_FALSE(rb.ok);
    EXPECT_EQ(rb.mensagem, QStringLiteral("Saldo de credito do cliente insuficiente."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE TIPO = 'U' AND FK_VENDA = 50"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_VENDA = 51"), 0);
    // The refusal leaves the sale's header untouched as well, not just the credit table.
    EXPECT_TRUE(dados->Valor("SELECT DINHEIRO FROM VENDAS_MASTER WHERE CODIGO = 51").isNull());
    // 50.00 granted less one use of 50.00; a second use would have brought the balance to -50.00.
    EXPECT_EQ(valor("SELECT COALESCE(SUM(CASE WHEN TIPO = 'G' THEN VALOR ELSE -VALOR END), 0) FROM CLIENTE_CREDITO "
                    "WHERE FK_CLIENTE = 2"),
              C("0"));
}

// The same two terminals, the second while the first still holds the customer's row: it waits
// at most the lock time-out, tries again and gives up without writing.
TEST_F(CreditoCliente, CreditoPresoEmOutroTerminal)
{
    credito(2, "G", "50.00");
    dados->Commit();
    venda(52, {"50.00"}, 2);
    venda(53, {"50.00"}, 2);
    auto outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 1;
    outro->TerminalCaixa = true;
    outro->AbreEmpresa();
    // The wait is not tied to a connection object, so the former value is kept and put back for
    // the tests that follow.
    const int espera = firebird::EsperaTrava();
    // The wait is kept short because it must run out: a cannot release the row while b is waiting
    // for it.
    firebird::DefinirEsperaTrava(1);

    TFechamentoVenda a(*dados, 52, servicos());
    a.Abrir();
    a.InformarValor(linha(52, 6), C("50.00"));
    TServicosCheckout sb;
    sb.transmitir = [](int) { return false; };
    TFechamentoVenda b(*outro, 53, sb);
    b.Abrir();
    b.InformarValor(linha(53, 6), C("50.00"));
    TResultadoConclusao rb;
    bool primeira = true;
    // At this point a has written its use but not committed, so it holds the customer's lock
    // during the whole call to b.
    a.AntesDoCommit = [&] {
        if (!std::exchange(primeira, false)) return;
        // This runs nested inside a's conclusion on the same thread. However often b tries again,
        // a commits after b has returned, so b can end only by giving up.
        rb = b.btnConcluirClick(); // the first still holds the customer's row
    };
    const TResultadoConclusao ra = a.btnConcluirClick();
    firebird::DefinirEsperaTrava(espera);
    EXPECT_TRUE(ra.ok) << ra.mensagem.toStdString();
    EXPECT_FALSE(rb.ok);
    // The text differs from that of a short balance: b never got the lock, so it could not tell
    // how much credit was left.
    EXPECT_EQ(rb.mensagem, QString::fromUtf8("O crédito deste cliente está sendo usado em outro terminal."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_VENDA = 53"), 0);
    // The waiting terminal did not disturb the first, whose single use is committed once the hook
    // returns.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_VENDA = 52"), 1);
}
