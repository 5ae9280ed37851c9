// The money of a service order: the pending balance, receipts (down payment or payment, customer
// credit, refusals, two terminals at once, a failure before the commit), instalments, reversals and
// the technicians' commission.
#include "tests/support/os/OSTeste.h"

#include "tests/support/FalhaInjetada.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace osteste;

namespace {

using ReceberOS = Loja;

// Total 100.00, 30.00 received (and 10.00 reversed), 50.00 in instalments (and 5.00 cancelled).
class SaldoDe20 : public Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal assertion in Loja::SetUp only returns from that function, so without this check
        // the lines below would go on with a fixture that isn't ready.
        if (HasFatalFailure()) return;
        // The balance comes to 100.00 - 30.00 - 50.00 = 20.00. Payment codes 1 and 2 are taken
        // here, which LinhasDeDinheiro relies on.
        Ordem(7, "F", "100.00");
        Pagamento(1, 7, 1, "30.00");
        Pagamento(2, 7, 1, "10.00", "E");
        Parcela(1, 7, "50.00");
        Parcela(2, 7, "5.00", "0", "C");
    }
    // Counts the rows a receipt can write in four tables, so one number tells whether a refused or
    // failed receipt left anything behind. It skips the two payments of SetUp (CODIGO > 2) and the
    // credit granted by the tests (type 'G'), counting only credit used ('U').
    int LinhasDeDinheiro()
    {
        return Conta("SELECT COUNT(*) FROM CAIXA") + Conta("SELECT COUNT(*) FROM CONTAS_MOVIMENTO") +
               Conta("SELECT COUNT(*) FROM OS_PAGAMENTO WHERE CODIGO > 2") + Conta("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE TIPO = 'U'");
    }
};

TEST_F(SaldoDe20, OSaldoContaSoPagamentosAtivosEParcelasNaoCanceladas)
{
    EXPECT_EQ(TOSController::TotalRecebidoOS(*dados, 7), C("30"));
    EXPECT_EQ(TOSController::TotalParceladoOS(*dados, 7), C("50"));
    EXPECT_EQ(TOSController::SaldoPendenteOS(*dados, 7), C("20"));
    // 55.00 received and 50.00 in instalments now exceed the total of 100.00 by 5.00.
    Pagamento(3, 7, 2, "25.00");
    EXPECT_EQ(TOSController::SaldoPendenteOS(*dados, 7), C("0")); // never below zero
    // An order that doesn't exist has a balance of zero and raises no error. GerarParcelasOS shows
    // the effect of this: it answers that there is nothing to split.
    EXPECT_EQ(TOSController::SaldoPendenteOS(*dados, 999), C("0"));
}

// Each refusal must give its own message and write nothing. As nothing is written, the cases don't
// affect each other and the balance is still 20.00 for the accepted receipt at the end.
TEST_F(SaldoDe20, RecebimentosAceitosERecusados)
{
    // Credit of 15.00 for customer 5. The last case asks for 15.01, which fits the order's balance
    // of 20.00 and so can only fail on the credit.
    dados->Executa("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, TIPO, VALOR) VALUES (1, 5, 1, 'G', 15)");
    dados->Commit();
    Ordem(8, "C", "50.00");
    Ordem(9, "O", "50.00");
    // The last argument puts this order in company 2, while the session works for company 1.
    Ordem(10, "A", "50.00", 5, 2);
    struct Caso
    {
        const char* nome;
        int os;
        const char* valor;
        // The customer whose credit pays for the receipt; 0 when no credit is used.
        int cliente;
        int lote; // the operator's shift
        const char* mensagem;
    };
    // The edge values matter here. 20.005 rounds to 20.01 and so is over the balance of 20.00.
    // 0.001 would round to 0.00, yet on order 999 the answer must be the missing order and not the
    // message about zero.
    const Caso casos[] = {
        {"zero", 7, "0", 0, 31, "Informe um valor maior que zero."},
        {"negativo", 7, "-5", 0, 31, "Informe um valor maior que zero."},
        {"um centavo acima", 7, "20.01", 0, 31, "Valor maior que o saldo pendente da OS (20,00)."},
        {"arredonda acima do saldo", 7, "20.005", 0, 31, "Valor maior que o saldo pendente da OS (20,00)."},
        {"ordem inexistente", 999, "0.001", 0, 31, "OS nao encontrada."},
        {"cancelada", 8, "10", 0, 31, "OS cancelada nao recebe pagamentos."},
        {"orcamento", 9, "10", 0, 31,
         "Orcamento nao recebe pagamentos. Aprove o orcamento primeiro (F3 na tela da OS)."},
        {"outra empresa", 10, "10", 0, 31, "A OS pertence a outra empresa."},
        {"caixa fechado", 7, "10", 0, 0,
         "Caixa do operador FECHADO. Abra o caixa para receber - o valor precisa entrar na gaveta do lote."},
        {"credito insuficiente", 7, "15.01", 5, 31, "Saldo de credito do cliente insuficiente."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->vidLote = c.lote;
        // The terminal's shift can stand in for the operator's, so it is zeroed too; otherwise the
        // closed register case would be accepted.
        dados->Lote = 0;
        QString msg;
        EXPECT_FALSE(TOSController::ReceberOS(*dados, c.os, C(c.valor), 1, QString(), c.cliente, msg));
        EXPECT_EQ(msg, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(LinhasDeDinheiro(), 0);
    }
    // Refusals leave no entry in the order's history either.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO"), 0);

    // The terminal's shift stands in for the operator's; 20.004 is within the balance.
    dados->vidLote = 0;
    dados->Lote = 44;
    QString msg;
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 7, C("20.004"), 1, QString(), 0, msg)) << msg.toStdString();
    // 20.004 is stored as 20.00, the rounded value, so the balance closes at exactly zero.
    EXPECT_EQ(Dinheiro("SELECT VALOR FROM OS_PAGAMENTO WHERE CODIGO > 2"), C("20"));
    // The query needs no filter because the refusals above wrote no register row.
    EXPECT_EQ(Conta("SELECT LOTE FROM CONTAS_MOVIMENTO"), 44);
    EXPECT_EQ(TOSController::SaldoPendenteOS(*dados, 7), C("0"));
}

// The order's situation decides the kind of receipt: open ('A' or blank) gives a down payment,
// 'S', and concluded ('F') gives a payment, 'R'. One receipt is then followed through the payment,
// the cash ledger, the register and the order's history, which must agree on value, order and
// user.
TEST_F(ReceberOS, SinalNaOrdemAbertaEPagamentoNaConcluida)
{
    Ordem(7, "A", "100.00");
    Ordem(8, "F", "100.00");
    Ordem(9, " ", "100.00"); // no situation: open
    struct Caso
    {
        int os;
        const char* tipo;
        const char* historicoCaixa;
        const char* evento;
    } casos[] = {
        {7, "S", "SINAL OS No.7 - DINHEIRO", "Sinal recebido: R$ 40,00"},
        {8, "R", "RECEBIMENTO OS No.8 - DINHEIRO", "Recebimento: R$ 40,00"},
        {9, "S", "SINAL OS No.9 - DINHEIRO", "Sinal recebido: R$ 40,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.os);
        QString msg;
        ASSERT_TRUE(TOSController::ReceberOS(*dados, c.os, C("40"), 1, QStringLiteral("entrada do cliente"), 0, msg))
            << msg.toStdString();
        // The payment row also carries FK_CAIXA, the code of its ledger row, which is used below
        // to fetch that row.
        QSqlQuery p = dados->Executa("SELECT TIPO, FK_FORMA, VALOR, FK_USUARIO, FK_CAIXA, OBSERVACAO, SITUACAO, DATA, "
                                     "HORA FROM OS_PAGAMENTO WHERE FK_OS = ?",
                                     {c.os});
        ASSERT_TRUE(p.next());
        EXPECT_EQ(p.value(0).toString().trimmed(), QLatin1String(c.tipo));
        EXPECT_EQ(p.value(1).toInt(), 1);
        EXPECT_EQ(Currency::fromVariant(p.value(2)), C("40"));
        // This 7 is the user, the same in all three cases; it matches the order number only in the
        // first.
        EXPECT_EQ(p.value(3).toInt(), 7);
        EXPECT_EQ(p.value(5).toString().trimmed(), QStringLiteral("entrada do cliente"));
        EXPECT_EQ(p.value(6).toString().trimmed(), QStringLiteral("A"));
        // The exact date and time can be expected because the fixture's clock stands still at 10
        // March 2026, 9:00.
        EXPECT_EQ(p.value(7).toDate(), QDate(2026, 3, 10));
        EXPECT_EQ(p.value(8).toTime(), QTime(9, 0));
        // Taken from the payment and not searched by order, so the next query also proves that the
        // link between the two rows is right.
        const int caixa = p.value(4).toInt();

        QSqlQuery cx = dados->Executa("SELECT DOC, HISTORICO, ENTRADA, SAIDA, EMPRESA, FKPLANO, FKCONTA, FPG, FK_OS, "
                                      "TIPO_MOVIMENTO, ID_SUBCAIXA, TRANSFERENCIA, ID_USUARIO, EMISSAO FROM CAIXA "
                                      "WHERE CODIGO = ?",
                                      {caixa});
        ASSERT_TRUE(cx.next());
        EXPECT_EQ(cx.value(0).toString().trimmed(), QString::number(c.os));
        // Unlike the register below, the ledger's text tells a down payment from a payment.
        EXPECT_EQ(cx.value(1).toString().trimmed(), QLatin1String(c.historicoCaixa));
        EXPECT_EQ(Currency::fromVariant(cx.value(2)), C("40"));
        EXPECT_EQ(Currency::fromVariant(cx.value(3)), C("0"));
        EXPECT_EQ(cx.value(4).toInt(), 1);
        EXPECT_EQ(cx.value(5).toInt(), 20);
        EXPECT_EQ(cx.value(6).toInt(), 1);
        EXPECT_EQ(cx.value(7).toInt(), 1);
        EXPECT_EQ(cx.value(8).toInt(), c.os);
        EXPECT_EQ(cx.value(9).toString().trimmed(), QStringLiteral("OS"));
        // The same 31 that the register keeps in LOTE: both rows belong to the operator's shift.
        EXPECT_EQ(cx.value(10).toInt(), 31);
        EXPECT_EQ(cx.value(11).toInt(), 0);
        EXPECT_EQ(cx.value(12).toInt(), 7);
        EXPECT_EQ(cx.value(13).toDate(), QDate(2026, 3, 10));

        // The register always reads a receipt, a down payment too.
        QSqlQuery m = dados->Executa("SELECT HISTORICO, ENTRADA, SAIDA, ID_CONTA_CAIXA, LOTE, FKVENDA, TROCA, TROCO, "
                                     "ID_USUARIO FROM CONTAS_MOVIMENTO WHERE FK_OS = ?",
                                     {c.os});
        ASSERT_TRUE(m.next());
        EXPECT_EQ(m.value(0).toString().trimmed(), QStringLiteral("RECEBIMENTO OS No.%1 - DINHEIRO").arg(c.os));
        EXPECT_EQ(Currency::fromVariant(m.value(1)), C("40"));
        EXPECT_EQ(Currency::fromVariant(m.value(2)), C("0"));
        EXPECT_EQ(m.value(3).toInt(), 4);
        EXPECT_EQ(m.value(4).toInt(), 31);
        EXPECT_EQ(m.value(5).toInt(), 0);
        // TROCA and TROCO must be filled in; their values aren't checked.
        EXPECT_FALSE(m.value(6).isNull());
        EXPECT_FALSE(m.value(7).isNull());
        EXPECT_EQ(m.value(8).toInt(), 7);
        // One receipt makes exactly one register row.
        EXPECT_FALSE(m.next());

        // LIST joins all matching rows into one text, so a second event for the same receipt would
        // fail the comparison too.
        EXPECT_EQ(Texto("SELECT LIST(DESCRICAO) FROM OS_EVENTO WHERE FK_OS = ? AND TIPO = 'FINANCEIRO'", {c.os}),
                  QLatin1String(c.evento));
    }
}

// A method without a description leaves out the " - " and what follows it. With a long one the
// text is cut at 50: "RECEBIMENTO OS No.123456 - TRANSFERENCIA BANCARIA" has 49 characters, so the
// cut falls on the space before VIA, which is absent from the compared text.
TEST_F(ReceberOS, FormaSemNomeEHistoricoCortadoEm50)
{
    dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (6, NULL)");
    dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (7, 'TRANSFERENCIA BANCARIA VIA APP')");
    dados->Commit();
    Ordem(123456, "F", "100.00");
    QString msg;
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 123456, C("10"), 6, QString(), 0, msg)) << msg.toStdString();
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 123456, C("10"), 7, QString(), 0, msg)) << msg.toStdString();
    // The inner query puts the rows in the order they were written before LIST joins them.
    EXPECT_EQ(Texto("SELECT LIST(HISTORICO, '|') FROM (SELECT HISTORICO FROM CAIXA ORDER BY CODIGO)"),
              QStringLiteral("RECEBIMENTO OS No.123456|RECEBIMENTO OS No.123456 - TRANSFERENCIA BANCARIA"));
}

// Credit of 50.00 less 30.00 used leaves 20.00. The second receipt of 30.00 is therefore refused
// although the order still owes 70.00. Reversing the payment gives the credit back by deleting the
// 'U' row, not by adding a new grant.
TEST_F(ReceberOS, CreditoDoClienteUsadoEDevolvidoNoEstorno)
{
    dados->Executa("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, TIPO, VALOR) VALUES (1, 5, 1, 'G', 50)");
    dados->Commit();
    Ordem(7, "F", "100.00");
    QString msg;
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 7, C("30"), 4, QString(), 5, msg)) << msg.toStdString();
    // Works without a filter because the order has just this one payment.
    const int pagamento = Conta("SELECT CODIGO FROM OS_PAGAMENTO");
    QSqlQuery u = dados->Executa("SELECT FK_CLIENTE, TIPO, VALOR, HISTORICO, FK_OS_PAGAMENTO, FKEMPRESA FROM "
                                 "CLIENTE_CREDITO WHERE TIPO = 'U'");
    ASSERT_TRUE(u.next());
    EXPECT_EQ(u.value(0).toInt(), 5);
    EXPECT_EQ(Currency::fromVariant(u.value(2)), C("30"));
    EXPECT_EQ(u.value(3).toString().trimmed(), QStringLiteral("CREDITO UTILIZADO NA OS No.7"));
    // The use of credit is tied to its payment. The reversal below receives only the payment's
    // code and has to find this row from it.
    EXPECT_EQ(u.value(4).toInt(), pagamento);
    EXPECT_EQ(u.value(5).toInt(), 1);
    // Closes the open query before the next calls work on the same connection.
    u.finish();
    // What is left of the credit no longer covers a second use of 30.
    EXPECT_FALSE(TOSController::ReceberOS(*dados, 7, C("30"), 4, QString(), 5, msg));
    EXPECT_EQ(msg, QStringLiteral("Saldo de credito do cliente insuficiente."));

    ASSERT_TRUE(TOSController::EstornarPagamentoOS(*dados, pagamento, msg)) << msg.toStdString();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE TIPO = 'U'"), 0);
}

// Both terminals try to receive the full 20.00 of the same order. The test runs in one thread: the
// second receipt is made from a hook inside the first, so the interleaving is the same on every
// run.
TEST_F(SaldoDe20, DoisTerminaisRecebendoAMesmaOrdemNaoPassamDoSaldo)
{
    auto outro = OutraConexao();
    // Session of the second terminal: the same company, with its own user and shift.
    outro->idEmpresa = 1;
    outro->idUsuario = 8;
    outro->idCaixa = 4;
    outro->vidLote = 32;
    outro->AbreEmpresa();
    QString msgOutro;
    bool outroRecebeu = false;
    // The other terminal receives the whole balance while this one is already inside its receipt.
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.receber.inicio", [&] {
        // The inner receipt passes through the same point and calls this hook again. The flag
        // stops the recursion, and so it has to be set before the call.
        if (outroRecebeu) return;
        outroRecebeu = true;
        EXPECT_TRUE(TOSController::ReceberOS(*outro, 7, C("20"), 2, QString(), 0, msgOutro)) << msgOutro.toStdString();
    }));
    QString msg;
    // The balance was 20.00 when this call began and is 0.00 once the hook has run. The refusal
    // shows that the balance is read after that point, and a check made only on entry would let
    // both receipts through.
    EXPECT_FALSE(TOSController::ReceberOS(*dados, 7, C("20"), 1, QString(), 0, msg));
    EXPECT_EQ(msg, QStringLiteral("Valor maior que o saldo pendente da OS (0,00)."));
    EXPECT_TRUE(outroRecebeu);
    // 30.00 from SetUp and 20.00 from the other terminal; this connection already sees the other's
    // committed receipt.
    EXPECT_EQ(TOSController::TotalRecebidoOS(*dados, 7), C("50"));
    // The single ledger row is the other terminal's.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 1);
}

// First the receipt fails in its own transaction, then it succeeds inside one opened by the caller
// and is undone from there. In both cases nothing of it may remain.
TEST_F(SaldoDe20, UmaFalhaAntesDoCommitNaoDeixaNada)
{
    dados->Executa("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, TIPO, VALOR) VALUES (1, 5, 1, 'G', 50)");
    dados->Commit();
    // Taken after the credit is granted, although a grant isn't counted, so both halves compare
    // against the same starting number.
    const int antes = LinhasDeDinheiro();
    {
        // The block limits the life of the swapped service, so the receipt in the second half runs
        // after falha is destroyed.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.receber.antes_do_commit"));
        QString msg;
        // Paid with the credit of customer 5, so that the use of credit is part of what has to be
        // undone along with the payment and its cash rows.
        EXPECT_FALSE(TOSController::ReceberOS(*dados, 7, C("20"), 4, QString(), 5, msg));
        EXPECT_EQ(msg, QStringLiteral("Falha ao registrar o recebimento: falha injetada"));
    }
    EXPECT_EQ(LinhasDeDinheiro(), antes);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO"), 0);
    // Inside the caller's transaction the receipt is the caller's to keep or undo.
    QSqlDatabase db = dados->Conexao();
    // With a transaction already open, ReceberOS must neither commit nor end it. If it did, its
    // rows would survive the rollback below and the counts would differ.
    ASSERT_TRUE(db.transaction());
    QString msg;
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 7, C("20"), 1, QString(), 0, msg)) << msg.toStdString();
    db.rollback();
    EXPECT_EQ(LinhasDeDinheiro(), antes);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO"), 0);
}

using ParcelasOS = Loja;

// The balance of 130.00 - 30.00 = 100.00 is split in three. Each instalment is rounded to cents
// and the last one takes the remainder: 33.33 + 33.33 + 33.34. The first is due on the given date
// and the others follow every 30 days, counted in days and not months: 10 March, 9 April, 9 May.
TEST_F(ParcelasOS, OSaldoEmParcelasComVencimentosPorIntervalo)
{
    Ordem(7, "F", "130.00");
    // The order's attendant becomes the seller of each instalment (ID_VENDEDOR below).
    dados->Executa("UPDATE OS_MASTER SET FK_ATENDENDE = 3 WHERE CODIGO = 7");
    Pagamento(1, 7, 1, "30.00");
    QString msg;
    ASSERT_TRUE(TOSController::GerarParcelasOS(*dados, 7, 3, QDate(2026, 3, 10), 30, msg)) << msg.toStdString();
    QSqlQuery q = dados->Executa(
        "SELECT DOC, VALOR, VL_RESTANTE, DTVENCIMENTO, HISTORICO, FKCLIENTE, VRECEBIDO, DESCONTO, JUROS, CARTAO, "
        "FPG_VENDA, REMESSA, REMESSA_REENVIAR, SITUACAO, FKEMPRESA, ID_VENDEDOR, FK_USUARIO, DATA FROM CRECEBER "
        "WHERE FK_OS = 7 ORDER BY DOC");
    const struct
    {
        const char* doc;
        const char* valor;
        QDate vencimento;
    } esperadas[] = {{"OS7/01", "33.33", QDate(2026, 3, 10)},
                     {"OS7/02", "33.33", QDate(2026, 4, 9)},
                     {"OS7/03", "33.34", QDate(2026, 5, 9)}};
    for (const auto& e : esperadas) {
        SCOPED_TRACE(e.doc);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), QLatin1String(e.doc));
        EXPECT_EQ(Currency::fromVariant(q.value(1)), C(e.valor));
        // Nothing has been received yet, so what remains equals the full value.
        EXPECT_EQ(Currency::fromVariant(q.value(2)), C(e.valor));
        EXPECT_EQ(q.value(3).toDate(), e.vencimento);
        EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("REF. OS No.7"));
        EXPECT_EQ(q.value(5).toInt(), 5);
        // Columns 6 to 8 are VRECEBIDO, DESCONTO and JUROS.
        for (int i : {6, 7, 8}) EXPECT_EQ(Currency::fromVariant(q.value(i)), C("0"));
        EXPECT_EQ(q.value(9).toString().trimmed(), QStringLiteral("F"));
        EXPECT_EQ(q.value(10).toInt(), 5);
        EXPECT_EQ(q.value(11).toString().trimmed(), QStringLiteral("N"));
        EXPECT_EQ(q.value(12).toString().trimmed(), QStringLiteral("S"));
        EXPECT_EQ(q.value(13).toString().trimmed(), QStringLiteral("A"));
        EXPECT_EQ(q.value(14).toInt(), 1);
        EXPECT_EQ(q.value(15).toInt(), 3);
        EXPECT_EQ(q.value(16).toInt(), 7);
        EXPECT_EQ(q.value(17).toDate(), QDate(2026, 3, 10));
    }
    // No fourth row: the remainder goes into the last instalment and doesn't make one of its own.
    EXPECT_FALSE(q.next());
    // Instalments reduce the balance just as receipts do, so a second split of the same order
    // would find nothing left.
    EXPECT_EQ(TOSController::SaldoPendenteOS(*dados, 7), C("0"));
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_EVENTO WHERE FK_OS = 7"),
              QStringLiteral("3 parcela(s) gerada(s) no contas a receber: R$ 100,00"));
}

// A single instalment takes the whole 10.01, with no rounding, and is still numbered /01. This
// order has no attendant set, so the seller falls back to 1. It also shows that an open order can
// be split, not only a concluded one.
TEST_F(ParcelasOS, UmaParcelaSoEOVendedorPadrao)
{
    Ordem(8, "A", "10.01");
    QString msg;
    ASSERT_TRUE(TOSController::GerarParcelasOS(*dados, 8, 1, QDate(2026, 4, 1), 30, msg)) << msg.toStdString();
    EXPECT_EQ(Texto("SELECT DOC FROM CRECEBER"), QStringLiteral("OS8/01"));
    EXPECT_EQ(Dinheiro("SELECT VALOR FROM CRECEBER"), C("10.01"));
    EXPECT_EQ(Conta("SELECT ID_VENDEDOR FROM CRECEBER"), 1);
}

// Each order breaks one condition, and no case may leave an instalment behind.
TEST_F(ParcelasOS, Recusas)
{
    Ordem(7, "F", "100.00");
    Ordem(8, "C", "100.00");
    Ordem(9, "O", "100.00");
    // Customer 0 means that nobody is identified on the order. The default customer of the next
    // order is treated in the same way.
    Ordem(10, "F", "100.00", 0);
    Ordem(11, "F", "100.00", 1); // the company's default customer
    Ordem(12, "F", "0.00");
    const struct
    {
        int os;
        int parcelas;
        const char* mensagem;
    } casos[] = {
        {7, 0, "Informe pelo menos 1 parcela."},
        {12, 2, "A OS nao tem saldo pendente para parcelar."},
        {999, 2, "A OS nao tem saldo pendente para parcelar."},
        {8, 2, "OS cancelada nao gera parcelas."},
        {9, 2, "Orcamento nao gera parcelas. Aprove o orcamento primeiro."},
        {10, 2, "Parcelamento exige cliente identificado na OS."},
        {11, 2, "Parcelamento exige cliente identificado na OS."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.os);
        QString msg;
        // Order 999 gets the message about the balance and not one about a missing order, because
        // an unknown order has a balance of zero. Orders 8 and 9 do have a balance, so their
        // messages come from the situation alone.
        EXPECT_FALSE(TOSController::GerarParcelasOS(*dados, c.os, c.parcelas, QDate(2026, 4, 1), 30, msg));
        EXPECT_EQ(msg, QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CRECEBER"), 0);
}

using EstornoOS = Loja;

// Active payments are added up by method: 20.00 + 30.00 in cash, 30.00 by card and 4.00 without a
// method. The result is three outgoing rows and a total of 84.00. The receipts' own rows stay in
// the ledger, and the reversal is posted against them.
TEST_F(EstornoOS, EstornoDeTudoUmaLinhaPorFormaEParcelasAbertasExcluidas)
{
    Ordem(7, "F", "200.00");
    QString msg;
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 7, C("20"), 1, QString(), 0, msg)) << msg.toStdString();
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 7, C("30"), 1, QString(), 0, msg)) << msg.toStdString();
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 7, C("30"), 2, QString(), 0, msg)) << msg.toStdString();
    Pagamento(90, 7, 2, "5.00", "E"); // reversed before: stays out
    Pagamento(91, 7, 0, "4.00");      // a payment without method, as older rows have
    // The balance left is 200.00 - 84.00 = 116.00, so this makes two open instalments of 58.00 for
    // the reversal to delete.
    ASSERT_TRUE(TOSController::GerarParcelasOS(*dados, 7, 2, QDate(2026, 4, 1), 30, msg)) << msg.toStdString();
    // Removes the events of the receipts and instalments, so that the text read at the end is the
    // reversal's own.
    dados->Executa("DELETE FROM OS_EVENTO");
    dados->Commit();

    ASSERT_TRUE(TOSController::EstornarRecebimentosOS(*dados, 7, msg)) << msg.toStdString();
    // The receipts fill ENTRADA and the reversals SAIDA, so this condition picks out the
    // reversals.
    QSqlQuery q = dados->Executa("SELECT HISTORICO, SAIDA, ENTRADA, FPG, DOC, FK_OS, TIPO_MOVIMENTO FROM CAIXA "
                                 "WHERE SAIDA > 0 ORDER BY FPG");
    const struct
    {
        const char* historico;
        const char* saida;
        int fpg;
    } esperadas[] = {{"ESTORNO RECEB. OS No.7", "4", 1}, // no method: the company's cash method
                     {"ESTORNO RECEB. OS No.7 - DINHEIRO", "50", 1},
                     {"ESTORNO RECEB. OS No.7 - CARTAO", "30", 2}};
    QStringList vistas;
    while (q.next()) vistas << q.value(0).toString() + QLatin1Char('=') + Currency::fromVariant(q.value(1)).toString(2);
    QStringList esperado;
    for (const auto& e : esperadas) esperado << QString::fromLatin1(e.historico) + QLatin1Char('=') + C(e.saida).toString(2);
    // Two of the rows share FPG 1, and ORDER BY FPG doesn't settle which comes first, so both
    // lists are sorted before they are compared.
    vistas.sort();
    esperado.sort();
    EXPECT_EQ(vistas, esperado);
    // The register gets one outgoing row per group as well, matching the ledger.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE SAIDA > 0 AND FK_OS = 7"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_PAGAMENTO WHERE SITUACAO = 'A'"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CRECEBER"), 0);
    // With no active payment and no instalment left, the balance is the full total again.
    EXPECT_EQ(TOSController::SaldoPendenteOS(*dados, 7), C("200"));
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_EVENTO WHERE FK_OS = 7"),
              QStringLiteral("Recebimentos estornados (R$ 84,00) e parcelas em aberto excluidas"));
}

// Without an open shift a receipt is refused, but a reversal goes through: the ledger gets its
// outgoing row and the register gets none.
TEST_F(EstornoOS, SemCaixaAbertoSoOLivroCaixa)
{
    Ordem(7, "F", "100.00");
    QString msg;
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 7, C("50"), 1, QString(), 0, msg)) << msg.toStdString();
    dados->vidLote = 0;
    // Both shift fields must be zero, since the terminal's would stand in for the operator's.
    dados->Lote = 0;
    ASSERT_TRUE(TOSController::EstornarRecebimentosOS(*dados, 7, msg)) << msg.toStdString();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA WHERE SAIDA = 50"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE SAIDA > 0"), 0);
}

// One instalment with money already received blocks the whole reversal. The payment of 20.00 and
// the untouched instalment 2 could be reversed on their own, but they must stay as they are.
TEST_F(EstornoOS, ParcelaJaRecebidaEmParteBloqueiaOEstorno)
{
    Ordem(7, "F", "100.00");
    Pagamento(1, 7, 1, "20.00");
    // 10.00 of the 40.00 has been received, which is enough to block; the instalment needn't be
    // fully paid.
    Parcela(1, 7, "40.00", "10.00", "P");
    Parcela(2, 7, "40.00");
    QString msg;
    EXPECT_FALSE(TOSController::EstornarRecebimentosOS(*dados, 7, msg));
    EXPECT_EQ(msg, QStringLiteral("Ha parcela(s) desta OS ja recebida(s) no contas a receber. Estorne a baixa antes de "
                                  "cancelar a OS."));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA"), 0);
    // Both instalments are still there, the open one included.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CRECEBER"), 2);
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_PAGAMENTO"), QStringLiteral("A"));
}

// The cases run in order on the same payment: the second reverses it, and the third is refused
// because of that.
TEST_F(EstornoOS, EstornoDeUmPagamento)
{
    Ordem(7, "F", "100.00");
    QString msg;
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 7, C("25.50"), 2, QString(), 0, msg)) << msg.toStdString();
    const int pagamento = Conta("SELECT CODIGO FROM OS_PAGAMENTO");
    const struct
    {
        int pagamento;
        bool aceito;
        const char* mensagem;
    } casos[] = {{999, false, "Pagamento nao encontrado."},
                 {pagamento, true, ""},
                 {pagamento, false, "Este pagamento ja esta estornado."}};
    for (const auto& c : casos) {
        EXPECT_EQ(TOSController::EstornarPagamentoOS(*dados, c.pagamento, msg), c.aceito);
        // msg still holds the text of the first refusal when the accepted call starts, so the
        // empty string here shows that success clears it.
        EXPECT_EQ(msg, QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(Texto("SELECT HISTORICO FROM CAIXA WHERE SAIDA > 0"), QStringLiteral("ESTORNO PAGTO OS No.7 - CARTAO"));
    EXPECT_EQ(Dinheiro("SELECT SAIDA FROM CONTAS_MOVIMENTO WHERE SAIDA > 0"), C("25.50"));
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_PAGAMENTO"), QStringLiteral("E"));
    // The receipt left an event too, so the newest one is picked by its code.
    EXPECT_EQ(Texto("SELECT FIRST 1 DESCRICAO FROM OS_EVENTO ORDER BY CODIGO DESC"),
              QStringLiteral("Pagamento estornado: R$ 25,50"));
}

// Order whose services carry a discount: 360.00 / 400.00 gives a factor of 0.9. Technician 9 did
// 400.00 of services, which the factor brings to 360.00, and the expected commission of 36.00 is
// 10% of that. Changing TOTAL_SERVICOS in a test changes only the factor.
class ComissaoOS : public Loja
{
protected:
    // Services of 300.00 and 100.00 by ZE, services subtotal 400.00, total after discount 360.00.
    void SetUp() override
    {
        Loja::SetUp();
        if (HasFatalFailure()) return;
        Ordem(7, "F", "360.00");
        dados->Executa("UPDATE OS_MASTER SET SUBTOTAL_SERVICOS = 400, TOTAL_SERVICOS = 360 WHERE CODIGO = 7");
        Item(1, 7, "S", 9, "300.00");
        // No stored total: the value has to come from quantity times price, 2 x 50.00 = 100.00.
        Item(2, 7, "S", 9, nullptr, "2", "50.00");
        Item(3, 7, "P", 9, "80.00"); // a part: no commission
        dados->Commit();
    }
    // A null total is written as SQL NULL and not as zero, so that an item can be made whose value
    // exists only as quantity and price.
    void Item(int codigo, int os, const char* tipo, int tecnico, const char* total, const char* qtd = "1",
              const char* preco = "0")
    {
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_FUNCIONARIO, TOTAL, QTD, PRECO) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {codigo, os, QString::fromLatin1(tipo), tecnico,
                        total ? QVariant(QString::fromLatin1(total)) : QVariant(QMetaType(QMetaType::QString)),
                        QString::fromLatin1(qtd), QString::fromLatin1(preco)});
    }
    // One "technician:value:paid" text per payable, in the order they were posted. An unpaid one
    // shows 0.00 even when VLPAGO is NULL.
    QStringList Comissoes()
    {
        QStringList l;
        QSqlQuery q = dados->Executa("SELECT FKFORNECE, VALOR, COALESCE(VLPAGO, 0) FROM CPAGAR WHERE FK_OS = 7 ORDER BY CODIGO");
        while (q.next())
            l << QStringLiteral("%1:%2:%3")
                     .arg(q.value(0).toInt())
                     .arg(Currency::fromVariant(q.value(1)).toString(2), Currency::fromVariant(q.value(2)).toString(2));
        return l;
    }
};

// (300.00 + 100.00) x 0.9 x 10% = 36.00, as a single payable for both services of the technician.
// The part of 80.00 adds nothing.
TEST_F(ComissaoOS, OFatorDeDescontoSobreOsServicosDoTecnico)
{
    QString msg;
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, 7, msg)) << msg.toStdString();
    EXPECT_EQ(Comissoes(), QStringList{QStringLiteral("9:36.00:0.00")});
    QSqlQuery q = dados->Executa("SELECT DOC, VL_RESTANTE, DTVENCIMENTO, DATA, HISTORICO, SITUACAO, FKEMPRESA, "
                                 "FK_USUARIO FROM CPAGAR");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("OSCOM7"));
    EXPECT_EQ(Currency::fromVariant(q.value(1)), C("36"));
    EXPECT_EQ(q.value(2).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.value(3).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("COMISSAO OS No.7 - ZE"));
    EXPECT_EQ(q.value(5).toString().trimmed(), QStringLiteral("A"));
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_EQ(q.value(7).toInt(), 7);
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_EVENTO WHERE FK_OS = 7"),
              QStringLiteral("Comissao de tecnicos lancada: R$ 36,00"));
    // A payable that is merely posted doesn't count as paid.
    EXPECT_FALSE(TOSController::ComissaoPagaDaOS(*dados, 7));

    // Posted again: the open payable is replaced, not doubled.
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, 7, msg)) << msg.toStdString();
    EXPECT_EQ(Comissoes(), QStringList{QStringLiteral("9:36.00:0.00")});
}

// A paid commission is never touched, and a new posting covers only what is missing from it. The
// test goes through a higher commission, an unchanged one and a lower one, each starting from the
// payables left by the previous posting.
TEST_F(ComissaoOS, ComissaoPagaRelancadaSoLancaADiferenca)
{
    QString msg;
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, 7, msg)) << msg.toStdString();
    // Marks the payable as fully paid directly in the table, as no payment routine is involved
    // here.
    dados->Executa("UPDATE CPAGAR SET VLPAGO = 36, VL_RESTANTE = 0, SITUACAO = 'T' WHERE FK_OS = 7");
    dados->Commit();
    EXPECT_TRUE(TOSController::ComissaoPagaDaOS(*dados, 7));
    // The discount is taken away: the commission is now 40.00, of which 36.00 was paid.
    dados->Executa("UPDATE OS_MASTER SET TOTAL_SERVICOS = 400 WHERE CODIGO = 7");
    dados->Commit();
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, 7, msg)) << msg.toStdString();
    // 400.00 x 1.0 x 10% = 40.00, less the 36.00 paid, leaves 4.00 as a second, open payable.
    EXPECT_EQ(Comissoes(), (QStringList{QStringLiteral("9:36.00:36.00"), QStringLiteral("9:4.00:0.00")}));
    // Posted once more without change: the open difference is replaced by itself.
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, 7, msg)) << msg.toStdString();
    EXPECT_EQ(Comissoes(), (QStringList{QStringLiteral("9:36.00:36.00"), QStringLiteral("9:4.00:0.00")}));
    // A smaller commission than what was paid posts nothing.
    dados->Executa("UPDATE OS_MASTER SET TOTAL_SERVICOS = 200 WHERE CODIGO = 7");
    dados->Commit();
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, 7, msg)) << msg.toStdString();
    // The factor is now 200 / 400 = 0.5 and the commission 20.00, below the 36.00 paid. No
    // negative payable is made, and the open 4.00 of the earlier posting is gone.
    EXPECT_EQ(Comissoes(), QStringList{QStringLiteral("9:36.00:36.00")});

    // Only the unpaid ones are deleted by the reversal of the open commission.
    ASSERT_TRUE(TOSController::EstornarComissaoAbertaOS(*dados, 7));
    // The open difference had already gone with the last posting, so this shows that the paid row
    // is kept and that finding nothing to delete still counts as success.
    EXPECT_EQ(Comissoes(), QStringList{QStringLiteral("9:36.00:36.00")});
}

// Having no commission to post is a success without any rows, while a missing order or one that
// isn't concluded is a refusal with a message.
TEST_F(ComissaoOS, QuemNaoTemComissaoOuOrdemSemTecnico)
{
    // The items of SetUp belong to technician 9 and would yield a commission, so they are
    // replaced.
    dados->Executa("DELETE FROM OS_DETALHE");
    Item(1, 7, "S", 10, "300.00"); // RUI has no percentage
    Item(2, 7, "S", 0, "100.00");  // no technician
    dados->Commit();
    QString msg;
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, 7, msg)) << msg.toStdString();
    EXPECT_TRUE(Comissoes().isEmpty());
    // With nothing posted, no event is written to the order's history.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO"), 0);

    Ordem(8, "O", "10");
    Ordem(9, "C", "10");
    const struct
    {
        int os;
        const char* mensagem;
    } recusas[] = {{999, "OS nao encontrada."},
                   {8, "Comissao so e lancada para OS concluida."},
                   {9, "Comissao so e lancada para OS concluida."}};
    for (const auto& r : recusas) {
        EXPECT_FALSE(TOSController::LancarComissaoOS(*dados, r.os, msg));
        EXPECT_EQ(msg, QString::fromUtf8(r.mensagem));
    }
}

// A new posting replaces the open payable, so a failure before the commit must bring the old one
// back. The order is changed to give 40.00 first, so the 36.00 found at the end can only be the
// earlier row.
TEST_F(ComissaoOS, UmaFalhaMantemAsComissoesAnteriores)
{
    QString msg;
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, 7, msg)) << msg.toStdString();
    dados->Executa("UPDATE OS_MASTER SET TOTAL_SERVICOS = 400 WHERE CODIGO = 7");
    dados->Commit();
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.comissao.antes_do_commit"));
    // No block limits the swap here, because nothing after this call has to pass through the
    // failure point.
    EXPECT_FALSE(TOSController::LancarComissaoOS(*dados, 7, msg));
    EXPECT_EQ(msg, QStringLiteral("Falha ao lancar comissao da OS 7: falha injetada"));
    EXPECT_EQ(Comissoes(), QStringList{QStringLiteral("9:36.00:0.00")});
}

} // namespace
