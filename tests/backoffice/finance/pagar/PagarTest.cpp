// Payables: the entry with its monthly instalments and the edit and delete rules, the single and the
// batch payment (with their cash-book rows, in one transaction each), the reversal, the return
// abatements kept through payments, and the list's filters, tabs and ticks.
#include "backoffice/finance/pagar/BaixaPagar.h"
#include "backoffice/finance/pagar/BaixaPagarLote.h"
#include "backoffice/finance/pagar/CadastroPagar.h"
#include "backoffice/finance/pagar/ConsultaPagar.h"
#include "backoffice/finance/parcelas/ParcelasMensais.h"
#include "common/base/FiscException.h"
#include "tests/support/pagar/LojaPagar.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Turns a literal with a decimal point into money. The result is dereferenced unchecked, so the
// text must be a valid amount.
Currency D(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

// Helpers over the seeded shop, which already holds payables 1 to 4, all expected by the tests
// below to be there. Payables 1 and 4 come from a purchase and a service order, and payable 2
// carries a return abatement of 30. A TRecusaPagar is true when the operation was refused, so
// ASSERT_FALSE around these helpers means that it succeeded.
class Pagar : public pagarteste::LojaPagar
{
protected:
    // A new payable typed at the entry form.
    TRecusaPagar Entrada(int fornecedor, const char* doc, const QDate& vencimento, const char* valor, int parcelas,
                         int* codigo = nullptr)
    {
        TCadastroPagar cad(*dados);
        TContaPagar c = cad.Novo();
        c.fornecedor = fornecedor;
        c.doc = QString::fromLatin1(doc);
        c.vencimento = vencimento;
        c.historico = QStringLiteral("aluguel");
        c.valor = D(valor);
        // Taken from Novo before saving; with several instalments it is the code of the first one.
        if (codigo) *codigo = c.codigo;
        return cad.Gravar(c, true, parcelas);
    }
    // A single payment of `pago` with interest and discount amounts.
    TRecusaPagar Pagar1(int titulo, const char* pago, const char* juros = "0", const char* desconto = "0")
    {
        // Follows the form's order: open, interest, discount, then the amount. Each value is
        // followed by its exit step, which does the recalculation, and the amount is set last so
        // that it stands whatever those steps compute. A refusal from Abrir is returned as it is,
        // and nothing is saved.
        TBaixaPagar b(*dados);
        if (TRecusaPagar r = b.Abrir(titulo)) return r;
        b.pagamento.plano = 21;
        b.pagamento.juros = D(juros);
        b.SairJuros();
        b.pagamento.desconto = D(desconto);
        b.SairDesconto();
        b.pagamento.valorRecebido = D(pago);
        return b.Gravar();
    }
    // Relies on payment codes growing, so the highest is the newest. It yields 0 when the title
    // has no payment, as MAX is then NULL.
    int UltimoPagamento(int titulo)
    {
        return dados->Valor("SELECT MAX(CODIGO) FROM CPPAGAMENTO WHERE FKPAGAR = ?", {titulo}).toInt();
    }
    void Marcar(const std::vector<int>& codigos)
    {
        // The ticks are stored in CPAGAR, so they outlive this temporary object and the batch
        // payment finds them there.
        TConsultaPagar c(*dados);
        c.MarcarTodos(codigos, true);
    }
    TRecusaPagar Lote(int fornecedor, const char* pago, const char* juros, const char* descontoPerc,
                      TDados* d = nullptr)
    {
        TDados& dd = d ? *d : *dados;
        TBaixaPagarLote l(dd);
        // Opens the batch at the supplier's lowest ticked code. With nothing ticked MIN is NULL
        // and the code becomes 0.
        const int atual = dd.Valor("SELECT MIN(CODIGO) FROM CPAGAR WHERE FLAG = 'S' AND FKFORNECE = ?", {fornecedor}).toInt();
        if (TRecusaPagar r = l.Abrir(fornecedor, atual)) return r;
        return Gravar(l, pago, juros, descontoPerc);
    }
    // Fills and saves a batch that the caller has already opened with Abrir. The exit steps run
    // right after their own fields, and the total paid comes last so the test's figure is the one
    // saved.
    static TRecusaPagar Gravar(TBaixaPagarLote& l, const char* pago, const char* juros, const char* descontoPerc)
    {
        l.lote.plano = 21;
        l.lote.conta = 1;
        l.lote.formaPagamento = 1;
        l.lote.jurosValor = D(juros);
        l.SairJurosValor();
        l.lote.descontoPerc = D(descontoPerc);
        l.SairDescontoPerc();
        l.lote.totalPago = D(pago);
        return l.Gravar();
    }
};

// --- Entry -----------------------------------------------------------------------------------------

TEST_F(Pagar, EntradaGeraAsParcelasMensaisDoValorCheio)
{
    struct Caso
    {
        QDate primeiro;
        int n;
    };
    // The dates are chosen for their month ends: 31 January over four months and 30 January over
    // three both meet a February without that day, and 29 February 2028 starts on a leap day.
    for (const Caso& c : {Caso{QDate(2026, 3, 15), 1}, Caso{QDate(2026, 3, 15), 3}, Caso{QDate(2026, 1, 31), 4},
                          Caso{QDate(2026, 1, 30), 3}, Caso{QDate(2028, 2, 29), 2}}) {
        SCOPED_TRACE(c.primeiro.toString(Qt::ISODate).toStdString() + " x" + std::to_string(c.n));
        // The query below selects by document alone, so the rows of the previous case must go
        // first. The document is typed in lower case and stored in upper case.
        dados->Executa("DELETE FROM CPAGAR WHERE DOC = 'ALUGUEL'");
        dados->Commit();
        int primeiro = 0;
        ASSERT_FALSE(Entrada(101, "aluguel", c.primeiro, "150.5", c.n, &primeiro));
        QSqlQuery q = dados->Executa("SELECT CODIGO, DTVENCIMENTO, VALOR, VL_RESTANTE, VLPAGO, SITUACAO, FKFORNECE, "
                                     "HISTORICO, FKEMPRESA, DATA FROM CPAGAR WHERE DOC = 'ALUGUEL' ORDER BY DTVENCIMENTO");
        QVector<QDate> vencimentos;
        while (q.next()) {
            vencimentos.push_back(q.value(1).toDate());
            // Each instalment carries the full amount and not a share of it, so three of 150.50
            // add up to 451.50 owed.
            EXPECT_EQ(Currency::fromVariant(q.value(2)), D("150.50"));
            EXPECT_EQ(Currency::fromVariant(q.value(3)), D("150.50"));
            EXPECT_EQ(Currency::fromVariant(q.value(4)), Currency()); // 0, never NULL
            EXPECT_FALSE(q.value(4).isNull());
            EXPECT_EQ(q.value(5).toString(), "A");
            EXPECT_EQ(q.value(6).toInt(), 101);
            EXPECT_EQ(q.value(7).toString(), "ALUGUEL");
            EXPECT_EQ(q.value(8).toInt(), 1);
            // The issue date is the fixture's current day for all instalments, even where the
            // first due date lies in January.
            EXPECT_EQ(q.value(9).toDate(), QDate(2026, 3, 20));
        }
        // The expected dates come from the shared generator, so this proves that the entry uses
        // that rule; it does not test the rule itself.
        EXPECT_EQ(vencimentos, GerarParcelasMensais(c.primeiro, c.n));
        EXPECT_EQ(Ler(primeiro).vencimento, c.primeiro);
    }
}

TEST_F(Pagar, ChecagensDaEntradaNaOrdem)
{
    struct Caso
    {
        int fornecedor;
        const char* doc;
        QDate vencimento;
        const char* valor;
        const char* mensagem;
    };
    // Later fields are left wrong as well wherever possible, so the message shows which check runs
    // first: with everything missing, the supplier is asked for. A document of blanks counts as
    // empty, and a negative amount is refused like zero.
    const Caso casos[] = {
        {0, "", QDate(), "0", "Digite o FORNECEDOR!"},
        {0, "NF 1", QDate(2026, 4, 1), "10", "Digite o FORNECEDOR!"},
        {100, "  ", QDate(), "0", "Digite o DOCUMENTO!"},
        {100, "NF 1", QDate(), "0", "Digite a DATA DE VENCIMENTO!"},
        {100, "NF 1", QDate(2026, 4, 1), "0", "Digite o VALOR!"},
        {100, "NF 1", QDate(2026, 4, 1), "-5", "Digite o VALOR!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        EXPECT_EQ(Entrada(c.fornecedor, c.doc, c.vencimento, c.valor, 3).mensagem, QString::fromUtf8(c.mensagem));
    }
    // These four are the seeded payables; no refused entry added a row.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPAGAR"), 4);
}

TEST_F(Pagar, FalhaNaSegundaParcelaNaoDeixaNenhuma)
{
    // Starting on 15/04, the second of three instalments falls on 15/05, so the failure comes
    // after the first one was inserted and that one has to be undone too.
    FalhaEm("CPAGAR", "NEW.DTVENCIMENTO = '2026-05-15'");
    // A database failure leaves Gravar as an exception, while broken entry rules come back as a
    // TRecusaPagar.
    EXPECT_THROW(Entrada(100, "NF 9", QDate(2026, 4, 15), "80", 3), std::exception);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPAGAR WHERE DOC = 'NF 9'"), 0);
}

TEST_F(Pagar, RegrasDeAlteracaoEExclusao)
{
    TCadastroPagar cad(*dados);
    // A purchase instalment: due date, document and history change; amount and supplier stay.
    EXPECT_FALSE(cad.PodeAlterar(1));
    TContaPagar c = Ler(1);
    c.vencimento = QDate(2026, 3, 25);
    c.doc = "500/1A";
    c.valor = D("999");
    c.fornecedor = 101;
    // Saving does not refuse the changed amount and supplier. It succeeds and leaves them out, so
    // the stored values remain 100 and supplier 100.
    ASSERT_FALSE(cad.Gravar(c, false));
    c = Ler(1);
    EXPECT_EQ(c.vencimento, QDate(2026, 3, 25));
    EXPECT_EQ(c.doc, "500/1A");
    EXPECT_EQ(c.valor, D("100"));
    EXPECT_EQ(c.fornecedor, 100);
    // The abated instalment keeps its abatement on edit.
    c = Ler(2);
    c.historico = "OUTRO";
    ASSERT_FALSE(cad.Gravar(c, false));
    // An edit must not reset the balance to the full amount: 100 less the abatement of 30 stays
    // 70.
    EXPECT_EQ(Ler(2).restante, D("70"));

    struct Caso
    {
        int codigo;
        const char* mensagem;
    };
    const Caso exclusao[] = {
        {1, "Lançamento do Contas a Pagar foi feito pela compra!\r\nNão pode ser excluido por aqui!"},
        {4, "Lançamento do Contas a Pagar foi feito pela ordem de serviço!\r\nNão pode ser excluido por aqui!"},
    };
    for (const Caso& e : exclusao) {
        EXPECT_EQ(cad.PodeExcluir(e.codigo).mensagem, QString::fromUtf8(e.mensagem));
        // Excluir checks the rule again by itself, so a caller that skips PodeExcluir still cannot
        // remove the row.
        EXPECT_FALSE(cad.Excluir(e.codigo));
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPAGAR WHERE CODIGO IN (1, 4)"), 2);

    // A payable by hand with a payment: neither edited nor deleted; after the reversal both.
    const int t = Titulo(101, "80", QDate(2026, 4, 1));
    ASSERT_FALSE(Pagar1(t, "30"));
    EXPECT_EQ(cad.PodeAlterar(t).mensagem, "Não é permitido alterar contas baixadas Parcialmente ou Totalmente!");
    EXPECT_EQ(cad.PodeExcluir(t).mensagem, "Existe parcela paga!\rNão é possivel excluir título!");
    EXPECT_FALSE(cad.Excluir(t));
    // Taking back the only payment lifts both refusals, which shows that they depend on the
    // present payments and not on a lasting mark.
    ASSERT_TRUE(TBaixaPagar::Estornar(*dados, UltimoPagamento(t)));
    EXPECT_FALSE(cad.PodeAlterar(t));
    EXPECT_FALSE(cad.PodeExcluir(t));
    EXPECT_TRUE(cad.Excluir(t));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPAGAR WHERE CODIGO = ?", {t}), 0);
    EXPECT_TRUE(cad.PrecisaSupervisor());
}

// --- Single payment --------------------------------------------------------------------------------

TEST_F(Pagar, BaixaComJurosQuitaComUmaLinhaDeCaixa)
{
    const int t = Titulo(101, "200", QDate(2026, 3, 10));
    TBaixaPagar b(*dados);
    ASSERT_FALSE(b.Abrir(t));
    EXPECT_EQ(b.pagamento.conta, 1);
    EXPECT_EQ(b.pagamento.valorParcela, D("200"));
    b.pagamento.plano = 21;
    b.pagamento.percJuros = D("10");
    // Leaving the percentage field turns it into an amount: 10% of 200 is 20, and the amount to
    // pay becomes 220.
    b.SairPercJuros();
    EXPECT_EQ(b.pagamento.juros, D("20"));
    EXPECT_EQ(b.SaldoComJuros(), D("220"));
    EXPECT_EQ(b.ValorAPagar(), D("220"));
    b.pagamento.valorRecebido = b.ValorAPagar();
    ASSERT_FALSE(b.Gravar());
    const TContaPagar c = Ler(t);
    // The paid total includes the interest, so the balance closes as 200 + 20 - 220 = 0.
    EXPECT_EQ(c.vlpago, D("220"));
    EXPECT_EQ(c.juros, D("20"));
    EXPECT_EQ(c.restante, Currency());
    EXPECT_EQ(c.situacao, "T");
    EXPECT_EQ(c.dataPagamento, QDate(2026, 3, 20));
    // CAIXA.FKPAGAR holds the code of the payment, not of the payable, so the cash row has to be
    // looked up with p. Its DOC joins both codes, payable first.
    const int p = UltimoPagamento(t);
    QSqlQuery q = dados->Executa("SELECT DOC, TIPO_MOVIMENTO, SAIDA, ENTRADA, FKCONTA, FKPLANO, FPG, HISTORICO, EMPRESA "
                                 "FROM CAIXA WHERE FKPAGAR = ?",
                                 {p});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("PAG.%1/%2").arg(t).arg(p));
    EXPECT_EQ(q.value(1).toString(), "PA");
    EXPECT_EQ(Currency::fromVariant(q.value(2)), D("220"));
    EXPECT_EQ(Currency::fromVariant(q.value(3)), Currency());
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), 21);
    // No payment form was chosen above, so the row must carry the default one found under "D".
    EXPECT_EQ(q.value(6).toInt(), dados->buscafpg("D"));
    EXPECT_EQ(q.value(7).toString(), "ATACADO BETA LTDA");
    EXPECT_EQ(q.value(8).toInt(), 1);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 1);
    // Reopening reads the title again, so the same object refuses it once it is settled.
    EXPECT_EQ(b.Abrir(t).mensagem, "Conta já baixada!");
}

TEST_F(Pagar, BaixasParciaisETolerancia)
{
    struct Caso
    {
        const char* valor;
        const char* pago;
        const char* juros;
        const char* desconto;
        const char* restante;
        const char* situacao;
        int linhasCaixa;
    };
    // The balance is amount + interest - discount - paid; the first case gives 100 + 5 - 0 - 50 =
    // 55. The tolerance stops at one cent: 0.01 left is 'T' and 0.02 is 'P', and the leftover cent
    // stays in the balance instead of being rounded away.
    const Caso casos[] = {
        {"100", "50", "5", "0", "55", "P", 1},
        {"100", "99.99", "0", "0", "0.01", "T", 1},  // a cent left counts as settled
        {"100", "99.98", "0", "0", "0.02", "P", 1},
        {"100", "90", "0", "10", "0", "T", 1},
        {"100", "0", "0", "100", "0", "T", 0},       // a discount of everything: no money, no cash row
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.pago) + " +" + c.juros + " -" + c.desconto);
        // The row count below covers the whole cash book, so it is emptied for each case.
        dados->Executa("DELETE FROM CAIXA");
        dados->Commit();
        const int t = Titulo(101, c.valor, QDate(2026, 3, 10));
        ASSERT_FALSE(Pagar1(t, c.pago, c.juros, c.desconto));
        const TContaPagar p = Ler(t);
        EXPECT_EQ(p.restante, D(c.restante));
        EXPECT_EQ(p.situacao, QString::fromLatin1(c.situacao));
        EXPECT_EQ(p.vlpago, D(c.pago));
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), c.linhasCaixa);
    }
}

TEST_F(Pagar, ChecagensDaBaixaNaOrdem)
{
    const int t = Titulo(101, "100", QDate(2026, 3, 10));
    struct Caso
    {
        int plano;
        bool data;
        int conta;
        const char* pago;
        const char* mensagem;
    };
    // Each case repairs what the one before was refused for, and the faults still present show the
    // order. An amount over the balance is reported before the missing account, and a zero amount
    // comes last.
    const Caso casos[] = {
        {0, false, 0, "500", "Digite o TIPO DE CONTA!"},
        {21, false, 0, "500", "Digite DATA DE  PAGAMENTO!"},
        {21, true, 0, "100.01", "VALOR PAGO não pode ser maior que valor da conta!"},
        {21, true, 0, "100", "Configure a conta caixa no cadastro de empresa!"},
        {21, true, 1, "0", "Digite o valor Pago!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        TBaixaPagar b(*dados);
        ASSERT_FALSE(b.Abrir(t));
        b.pagamento.plano = c.plano;
        // When the case has a date, the one that Abrir filled in is kept.
        if (!c.data) b.pagamento.data = QDate();
        b.pagamento.conta = c.conta;
        b.pagamento.valorRecebido = D(c.pago);
        EXPECT_EQ(b.Gravar().mensagem, QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO"), 0);
    TBaixaPagar b(*dados);
    EXPECT_EQ(b.Abrir(0).mensagem, "Não existem contas a serem baixadas");
}

TEST_F(Pagar, FalhaNoCaixaNaoDeixaPagamentoNemTituloMudado)
{
    // The cash row is made to fail. Payment, payable and cash row share one transaction, so the
    // exception has to undo the first two as well.
    FalhaEm("CAIXA", "NEW.TIPO_MOVIMENTO = 'PA'");
    const int t = Titulo(101, "100", QDate(2026, 3, 10));
    EXPECT_THROW(Pagar1(t, "100"), std::exception);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO"), 0);
    const TContaPagar c = Ler(t);
    EXPECT_EQ(c.situacao, "A");
    EXPECT_EQ(c.restante, D("100"));
    EXPECT_EQ(c.vlpago, Currency());
}

TEST_F(Pagar, PagamentoDeOutroTerminalNoMeioRecusaOSegundo)
{
    const int t = Titulo(101, "100", QDate(2026, 3, 10));
    TBaixaPagar b(*dados);
    ASSERT_FALSE(b.Abrir(t));
    b.pagamento.plano = 21;
    b.pagamento.valorRecebido = D("100");
    // Pays 40 through another TBaixaPagar after b was opened, so b still believes that 100 is
    // owed.
    ASSERT_FALSE(Pagar1(t, "40"));
    // Saving must compare with the title as it is now. Accepting the stale 100 on a balance of 60
    // would overpay it.
    EXPECT_TRUE(b.Gravar().erro);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO"), 1);
    EXPECT_EQ(Ler(t).restante, D("60"));
}

// --- Return abatements -----------------------------------------------------------------------------

TEST_F(Pagar, AbatimentoDaDevolucaoFicaDepoisDoPagamentoEVoltaNoCancelamento)
{
    // Payable 2 starts at 100 with 30 abated, so paying 20 leaves 100 - 30 - 20 = 50, and the
    // abatement must survive as the discount.
    ASSERT_FALSE(Pagar1(2, "20"));
    TContaPagar c = Ler(2);
    EXPECT_EQ(c.desconto, D("30"));
    EXPECT_EQ(c.restante, D("50"));
    EXPECT_EQ(c.situacao, "P");
    // The return is cancelled as the returns do it: its abatement leaves the discount and the balance.
    dados->Executa("UPDATE CPAGAR SET DESCONTO = DESCONTO - 30, VL_RESTANTE = VL_RESTANTE + 30 WHERE CODIGO = 2");
    dados->Executa("DELETE FROM DEVOLUCAO_ABATIMENTO WHERE FK_DEVOLUCAO = 900");
    dados->Commit();
    c = Ler(2);
    // The cancelled abatement gives its 30 back on top of the 50, while the payment of 20 stays
    // counted.
    EXPECT_EQ(c.restante, D("80"));
    EXPECT_EQ(c.desconto, Currency());
    // Later payments and reversals go on from there.
    ASSERT_FALSE(Pagar1(2, "10"));
    EXPECT_EQ(Ler(2).restante, D("70"));
    // The newest payment is looked up again for each call, so the first reversal takes back the 10
    // and the second the 20: 70, 80, 100.
    ASSERT_TRUE(TBaixaPagar::Estornar(*dados, UltimoPagamento(2)));
    ASSERT_TRUE(TBaixaPagar::Estornar(*dados, UltimoPagamento(2)));
    c = Ler(2);
    EXPECT_EQ(c.restante, D("100"));
    EXPECT_EQ(c.situacao, "A");
}

// --- Reversal --------------------------------------------------------------------------------------

TEST_F(Pagar, EstornoVoltaAoEstadoDeAntesDoPagamento)
{
    // What a reversal has to restore, the cash balance included. The defaulted operator compares
    // all four members, so a field added here joins the comparison.
    struct Estado
    {
        QString situacao;
        Currency pago, restante, caixa;
        bool operator==(const Estado&) const = default;
    };
    auto estado = [this](int t) {
        const TContaPagar c = Ler(t);
        return Estado{c.situacao, c.vlpago, c.restante, SaldoCaixa()};
    };
    struct Caso
    {
        const char* nome;
        std::vector<const char*> antes; // payments made before the one reversed
        const char* pago;
        const char* juros;
        const char* desconto;
        const char* situacaoDepois;
    };
    // In the first case 110 pays the 100 plus 10 of interest, hence 'T'. In the two cases with an
    // earlier payment of 30, the title must return to partly paid with 70 left, not to fully open.
    const Caso casos[] = {
        {"unico pagamento, quitado", {}, "110", "10", "0", "T"},
        {"unico pagamento, parcial", {}, "40", "0", "0", "P"},
        {"segundo de dois", {"30"}, "70", "0", "0", "T"},
        {"segundo de dois, parcial", {"30"}, "20", "0", "0", "P"},
        {"so desconto", {}, "0", "0", "100", "T"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int t = Titulo(101, "100", QDate(2026, 3, 10));
        for (const char* a : c.antes) ASSERT_FALSE(Pagar1(t, a));
        // Taken after the earlier payments and before the one under test, so it is the exact state
        // to return to.
        const Estado antes = estado(t);
        ASSERT_FALSE(Pagar1(t, c.pago, c.juros, c.desconto));
        EXPECT_EQ(Ler(t).situacao, QString::fromLatin1(c.situacaoDepois));
        const int p = UltimoPagamento(t);
        ASSERT_TRUE(TBaixaPagar::Estornar(*dados, p));
        EXPECT_TRUE(estado(t) == antes) << estado(t).situacao.toStdString() << " " << estado(t).restante.toString(2).toStdString();
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE FKPAGAR = ?", {p}), 0);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO WHERE CODIGO = ?", {p}), 0);
    }
    // An unknown payment code answers false and does not throw.
    EXPECT_FALSE(TBaixaPagar::Estornar(*dados, 999999));
}

TEST_F(Pagar, EstornoNaoApagaLinhaDeTurnoFechado)
{
    const int t = Titulo(101, "100", QDate(2026, 3, 10));
    const Currency antes = SaldoCaixa();
    ASSERT_FALSE(Pagar1(t, "100"));
    const int p = UltimoPagamento(t);
    // The row went into shift 7 of a register, closed since.
    dados->Executa("UPDATE CAIXA SET ID_SUBCAIXA = 7 WHERE FKPAGAR = ?", {p});
    dados->Commit();
    // The row's own code is read before the reversal, so the later check does not depend on the
    // link through FKPAGAR.
    const int linha = dados->Valor("SELECT CODIGO FROM CAIXA WHERE FKPAGAR = ?", {p}).toInt();
    ASSERT_TRUE(TBaixaPagar::Estornar(*dados, p));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE CODIGO = ?", {linha}), 1);
    // The original row is still there, so the balance can only come back through an opposite
    // movement of 100.
    EXPECT_EQ(SaldoCaixa(), antes);
    EXPECT_EQ(Ler(t).situacao, "A");
}

// --- Batch -----------------------------------------------------------------------------------------

TEST(PagarLote, DistribuicaoDoValorPago)
{
    // Distribuir works on plain numbers, so this test needs neither the fixture nor a database.
    struct Caso
    {
        const char* nome;
        std::vector<const char*> saldos;
        const char* pago;
        const char* juros;
        const char* descontoPerc;
        // The index points into saldos. Payables that receive nothing are absent, so the list may
        // be shorter than saldos or empty.
        std::vector<std::pair<size_t, const char*>> recebidos; // payable, money paid
    };
    // In the first case 160 less 10 of interest leaves 150, which covers the first balance and 50
    // of the second. The interest is shared by those parts, 6.67 and 3.33, giving 106.67 and
    // 53.33, and the third payable gets nothing. Where the interest takes the whole payment, no
    // payable is reached.
    const Caso casos[] = {
        {"juros rateados", {"100", "100", "100"}, "160", "10", "0", {{0, "106.67"}, {1, "53.33"}}},
        {"desconto de 5%", {"100", "100"}, "190", "0", "5", {{0, "95"}, {1, "95"}}},
        {"juros iguais ao total", {"100", "100"}, "10", "10", "0", {}},
        {"menos que o primeiro", {"100", "100"}, "60", "0", "0", {{0, "60"}}},
        {"tudo", {"100", "50"}, "150", "0", "0", {{0, "100"}, {1, "50"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TLotePagar l;
        std::vector<Currency> saldos;
        for (const char* s : c.saldos) {
            saldos.push_back(D(s));
            l.saldo += D(s);
        }
        l.totalPago = D(c.pago);
        l.jurosValor = D(c.juros);
        l.descontoPerc = D(c.descontoPerc);
        // The distribution reads the discount as an amount too, so the test derives it, cut to two
        // decimals: 200 * 5 / 100 = 10.
        l.descontoValor = (l.saldo * l.descontoPerc / Currency::fromInt(100)).truncTo(2);
        const std::vector<TParcelaLote> r = TBaixaPagarLote::Distribuir(l, saldos);
        // Fatal, because the loop indexes the expected list with positions of r.
        ASSERT_EQ(r.size(), c.recebidos.size());
        Currency juros;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].indice, c.recebidos[i].first);
            EXPECT_EQ(r[i].valorRecebido, D(c.recebidos[i].second));
            juros += r[i].juros;
        }
        if (!r.empty()) {
            // The rounded shares must add up to the batch interest to the cent, as 6.67 + 3.33 =
            // 10. With no parts there is nothing to carry it, so that case is skipped.
            EXPECT_EQ(juros, l.jurosValor);
        }
    }
}

TEST_F(Pagar, LoteComJurosPagaOPrimeiroInteiroEOSegundoEmParte)
{
    // The titles differ in due date, a before b, and the payment fills a first.
    const int a = Titulo(101, "100", QDate(2026, 3, 1));
    const int b = Titulo(101, "100", QDate(2026, 3, 2));
    Marcar({a, b});
    const Currency antes = SaldoCaixa();
    ASSERT_FALSE(Lote(101, "160", "10", "0"));
    struct Esperado
    {
        int titulo;
        const char* pago;
        const char* juros;
        const char* restante;
        const char* situacao;
    };
    // The title b ends at 100 + 3.33 - 53.33 = 50. Its tick is cleared although it is only partly
    // paid.
    for (const Esperado& e : {Esperado{a, "106.67", "6.67", "0", "T"}, Esperado{b, "53.33", "3.33", "50", "P"}}) {
        const TContaPagar c = Ler(e.titulo);
        EXPECT_EQ(c.vlpago, D(e.pago));
        EXPECT_EQ(c.juros, D(e.juros));
        EXPECT_EQ(c.restante, D(e.restante));
        EXPECT_EQ(c.situacao, QString::fromLatin1(e.situacao));
        EXPECT_FALSE(c.marcada);
        // Joins through the payment because CAIXA.FKPAGAR holds a payment code. Each title has its
        // own cash row, and its payment points to the batch through FK_LOTE.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA C JOIN CPPAGAMENTO P ON P.CODIGO = C.FKPAGAR WHERE P.FKPAGAR = ? "
                         "AND C.TIPO_MOVIMENTO = 'PA' AND P.FK_LOTE > 0",
                         {e.titulo}),
                  1);
    }
    // The cash book falls by what was paid, interest included: 106.67 + 53.33 = 160.
    EXPECT_EQ(SaldoCaixa(), antes - D("160"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO_LOTE WHERE TOTAL_PAGO = 160 AND JUROS_VALOR = 10"), 1);
    // Nothing is ticked any more: a second batch cannot open.
    TBaixaPagarLote l(*dados);
    EXPECT_EQ(l.Abrir(101, b).mensagem,
              "Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!");
}

TEST_F(Pagar, LoteComDescontoQuitaOsDois)
{
    const int a = Titulo(101, "100", QDate(2026, 3, 1));
    const int b = Titulo(101, "100", QDate(2026, 3, 2));
    Marcar({a, b});
    TBaixaPagarLote l(*dados);
    ASSERT_FALSE(l.Abrir(101, a));
    EXPECT_EQ(l.lote.saldo, D("200"));
    l.lote.descontoPerc = D("5");
    l.SairDescontoPerc();
    // The percentage is taken of the sum of both balances: 5% of 200 is 10, which leaves 190 to
    // pay.
    EXPECT_EQ(l.lote.descontoValor, D("10"));
    EXPECT_EQ(l.lote.totalFinal, D("190"));
    // The helper sets the same 5% again; repeating the exit step must not apply the discount
    // twice.
    ASSERT_FALSE(Gravar(l, "190", "0", "5"));
    for (int t : {a, b}) {
        EXPECT_EQ(Ler(t).situacao, "T");
        EXPECT_EQ(Ler(t).vlpago, D("95"));
        EXPECT_EQ(Ler(t).desconto, D("5"));
    }
}

TEST_F(Pagar, LoteSoDeJurosGuardaOLoteELimpaAsMarcas)
{
    const int a = Titulo(101, "100", QDate(2026, 3, 1));
    const int b = Titulo(101, "100", QDate(2026, 3, 2));
    Marcar({a, b});
    // The 10 paid is all interest, so no title receives money and no payment is written. The batch
    // row alone records it, and the ticks are still cleared.
    ASSERT_FALSE(Lote(101, "10", "10", "0"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO_LOTE"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPAGAR WHERE FLAG = 'S'"), 0);
}

TEST_F(Pagar, LoteSoComAsMarcasDesteUsuarioNestaEmpresa)
{
    const int a = Titulo(101, "100", QDate(2026, 3, 1));
    // The last argument places this title in company 2.
    const int outraEmpresa = Titulo(101, "100", QDate(2026, 3, 2), 2);
    const int deOutro = Titulo(101, "100", QDate(2026, 3, 3));
    Marcar({a, outraEmpresa});
    // Written by SQL because Marcar would record the current user as the owner of the tick.
    dados->Executa("UPDATE CPAGAR SET FLAG = 'S', FK_USUARIO = 99 WHERE CODIGO = ?", {deOutro});
    dados->Commit();
    TBaixaPagarLote l(*dados);
    // Three titles of this supplier are ticked, but one belongs to another company and one to user
    // 99. That leaves a single title, too few for a batch.
    EXPECT_EQ(l.Abrir(101, a).mensagem,
              "Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!");
    EXPECT_EQ(l.Abrir(0, a).mensagem, "Selecione o fornecedor!");
    // Other users' ticks are theirs: the batch of this one does not clear them.
    const int b = Titulo(101, "50", QDate(2026, 3, 4));
    Marcar({b});
    // With b there are two titles that count, and 100 + 50 settles exactly those.
    ASSERT_FALSE(Lote(101, "150", "0", "0"));
    EXPECT_EQ(Ler(deOutro).marcada, true);
    EXPECT_EQ(Ler(deOutro).situacao, "A");
    EXPECT_EQ(Ler(outraEmpresa).situacao, "A");
}

TEST_F(Pagar, DuasConexoesNasMesmasMarcasSoUmaPaga)
{
    const int a = Titulo(101, "100", QDate(2026, 3, 1));
    const int b = Titulo(101, "100", QDate(2026, 3, 2));
    Marcar({a, b});
    std::unique_ptr<TDados> outro = OutraConexao();
    // Ticks belong to a user within a company, so the second connection must take on both to see
    // the same selection. The company is set before AbreEmpresa is called.
    outro->idEmpresa = 1;
    outro->idUsuario = dados->idUsuario;
    outro->AbreEmpresa();
    // Both batches are opened before either saves, so the second one holds balances that the first
    // then pays off.
    TBaixaPagarLote l1(*dados), l2(*outro);
    ASSERT_FALSE(l1.Abrir(101, a));
    ASSERT_FALSE(l2.Abrir(101, a));
    ASSERT_FALSE(Gravar(l1, "200", "0", "0"));
    bool segundoPagou = false;
    // The loser may be refused or may fail in the database with an exception. Both count as not
    // paid, and what matters is the rows checked below.
    try {
        segundoPagou = !Gravar(l2, "200", "0", "0");
    } catch (const std::exception&) {
        segundoPagou = false;
    }
    EXPECT_FALSE(segundoPagou);
    // One payment for each title, not two; likewise the cash book falls by 200 and not by 400.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO_LOTE"), 1);
    EXPECT_EQ(SaldoCaixa(), -D("200"));
}

TEST_F(Pagar, FalhaNoMeioDoLoteNaoDeixaNadaEGuardaAsMarcas)
{
    const int a = Titulo(101, "100", QDate(2026, 3, 1));
    const int b = Titulo(101, "100", QDate(2026, 3, 2));
    Marcar({a, b});
    // The failure is tied to b, the later due of the two, so what the batch wrote before reaching
    // it has to be undone with it.
    FalhaEm("CPPAGAMENTO", QStringLiteral("NEW.FKPAGAR = %1").arg(b));
    EXPECT_THROW(Lote(101, "200", "0", "0"), std::exception);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CPPAGAMENTO_LOTE"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
    EXPECT_EQ(Ler(a).situacao, "A");
    // The ticks are cleared within the same transaction, so the rollback brings them back and the
    // selection can be paid again.
    EXPECT_TRUE(Ler(a).marcada);
    EXPECT_TRUE(Ler(b).marcada);
}

// --- List ------------------------------------------------------------------------------------------

TEST_F(Pagar, AbasEAtrasadas)
{
    const int parcial = Titulo(101, "100", QDate(2026, 3, 1));
    ASSERT_FALSE(Pagar1(parcial, "40"));
    const int paga = Titulo(101, "100", QDate(2026, 3, 1));
    ASSERT_FALSE(Pagar1(paga, "100"));
    const int futura = Titulo(101, "100", QDate(2026, 4, 1));
    TConsultaPagar c(*dados);
    // Switches the date period off, so the tabs alone decide what is listed.
    c.informarPeriodo = false;
    struct Caso
    {
        TConsultaPagar::Aba aba;
        std::vector<int> codigos;
    };
    // Against the fixture's day, 20/03/2026, a partly paid title is still to be paid and can be
    // late, but is not among the paid ones. The title due on 01/04 is owed and not yet late.
    for (const Caso& k : {Caso{TConsultaPagar::Todos, {1, 2, 3, 4, parcial, paga, futura}},
                          Caso{TConsultaPagar::APagar, {1, 2, 3, 4, parcial, futura}},
                          Caso{TConsultaPagar::Atrasadas, {1, parcial}}, Caso{TConsultaPagar::Pagas, {paga}}}) {
        SCOPED_TRACE(TConsultaPagar::Abas().at(k.aba).toStdString());
        c.aba = k.aba;
        std::vector<int> r;
        for (const TContaPagar& l : c.Filtrar().linhas) r.push_back(l.codigo);
        // Compared without sorting, so the default order by code is checked too.
        EXPECT_EQ(r, k.codigos);
    }
    c.aba = TConsultaPagar::Atrasadas;
    const TListaPagar l = c.Filtrar();
    // Payable 1 owes 100 and the partly paid one 60, so 160 is owed, 40 is paid and the total is
    // 200.
    EXPECT_EQ(l.saldo, D("160"));
    EXPECT_EQ(l.pago, D("40"));
    EXPECT_EQ(l.total, D("200"));
    c.ClicarTitulo(TConsultaPagar::Vencimento);
    EXPECT_EQ(c.Parametro(), QString::fromUtf8(" SITUAÇÃO:Atrasadas | ORDENADO: Vencimento"));
}

TEST_F(Pagar, PeriodoSegueAColunaDeOrdenacao)
{
    const int t = Titulo(101, "100", QDate(2026, 5, 10)); // issued 01/03, due 10/05
    ASSERT_FALSE(Pagar1(t, "10"));                         // paid 20/03
    struct Caso
    {
        int coluna;
        const char* inicio;
        const char* fim;
        bool listado;
    };
    // The sort column decides which date the period applies to: issue for number and supplier, due
    // date and payment date for their own columns. Each pair of cases tries the matching date and
    // one that belongs to another column.
    const Caso casos[] = {
        {TConsultaPagar::Numero, "01/03/2026", "01/03/2026", true},
        {TConsultaPagar::Numero, "10/05/2026", "10/05/2026", false},
        {TConsultaPagar::Vencimento, "10/05/2026", "10/05/2026", true},
        {TConsultaPagar::Vencimento, "01/03/2026", "01/03/2026", false},
        {TConsultaPagar::PagoEm, "20/03/2026", "20/03/2026", true},
        {TConsultaPagar::PagoEm, "01/03/2026", "01/03/2026", false},
        {TConsultaPagar::Fornecedor, "01/03/2026", "01/03/2026", true},
        {TConsultaPagar::Fornecedor, "  /  /    ", "01/03/2026", true}, // an empty date: no period
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.coluna) + " " + k.inicio);
        TConsultaPagar c(*dados);
        c.ClicarTitulo(k.coluna);
        c.dataInicio = QString::fromLatin1(k.inicio);
        c.dataFim = QString::fromLatin1(k.fim);
        bool achou = false;
        // Looks for this title alone, since seeded payables may fall in the same period.
        for (const TContaPagar& l : c.Filtrar().linhas) achou = achou || l.codigo == t;
        EXPECT_EQ(achou, k.listado);
    }
    TConsultaPagar c(*dados);
    c.dataInicio = "31/02/2026";
    // An impossible date raises an error, unlike a blank one, which drops the period. With the
    // period switched off the text is not converted at all.
    EXPECT_THROW(c.Filtrar(), EConvertError);
    c.informarPeriodo = false;
    EXPECT_NO_THROW(c.Filtrar());
}

TEST_F(Pagar, PesquisaPelaColunaComValoresLigados)
{
    const int t = Titulo(101, "100", QDate(2026, 3, 1));
    // The doubled quote is SQL escaping, so the stored document is A%B_C'D, with both LIKE
    // wildcards and a quote in it.
    dados->Executa("UPDATE CPAGAR SET DOC = 'A%B_C''D' WHERE CODIGO = ?", {t});
    dados->Commit();
    struct Caso
    {
        int coluna;
        const char* texto;
        std::vector<int> codigos;
    };
    // Typed wildcards are literal: 'A%' finds the title by the start of its document, while '%'
    // alone finds nothing. The quote in the number search stays part of the value and matches no
    // row. The balance column lists amounts from the typed value up, so '70' includes payable 2,
    // which owes 70, and '70,01' drops it. Text that is no number gives an empty list.
    const Caso casos[] = {
        {TConsultaPagar::Doc, "A%B_C'D", {t}},
        {TConsultaPagar::Doc, "A%", {t}},
        {TConsultaPagar::Doc, "%", {}},
        {TConsultaPagar::Doc, "500/", {1, 2, 3}},
        {TConsultaPagar::Fornecedor, "TECNICO", {4}},
        {TConsultaPagar::Numero, "4", {4}},
        {TConsultaPagar::Numero, "4' OR 1=1", {}},
        {TConsultaPagar::Saldo, "70", {1, 2, 3, t}},
        {TConsultaPagar::Saldo, "70,01", {1, 3, t}},
        {TConsultaPagar::Saldo, "x", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        TConsultaPagar c(*dados);
        c.informarPeriodo = false;
        c.ClicarTitulo(k.coluna);
        c.pesquisa = QString::fromLatin1(k.texto);
        std::vector<int> r;
        for (const TContaPagar& l : c.Filtrar().linhas) r.push_back(l.codigo);
        // Rows arrive in the order of the clicked column, so they are sorted to compare with the
        // expected codes.
        std::sort(r.begin(), r.end());
        EXPECT_EQ(r, k.codigos);
    }
}

TEST_F(Pagar, MarcasSobrevivemATrocaDeAbaESaoLimpasAoEscolherOFornecedor)
{
    const int a = Titulo(101, "100", QDate(2026, 3, 1));
    const int paga = Titulo(101, "100", QDate(2026, 3, 1));
    ASSERT_FALSE(Pagar1(paga, "100"));
    TConsultaPagar c(*dados);
    c.aba = TConsultaPagar::APagar;
    EXPECT_TRUE(c.SelecaoVisivel());
    // Marcar toggles the tick and returns the new state, which is why the same call gives false at
    // the end of this test.
    EXPECT_TRUE(c.Marcar(a));
    EXPECT_FALSE(c.Marcar(paga)); // nothing owed: stays unticked
    EXPECT_FALSE(Ler(paga).marcada);
    c.aba = TConsultaPagar::Todos;
    EXPECT_FALSE(c.SelecaoVisivel());
    // Changing the tab hides the selection, but the tick is kept in the database together with the
    // user who set it.
    EXPECT_TRUE(Ler(a).marcada);
    EXPECT_EQ(Ler(a).usuario, dados->idUsuario);
    // Choosing a supplier clears the ticks even when it is the supplier of the ticked title.
    c.EscolherFornecedor(101);
    EXPECT_FALSE(Ler(a).marcada);
    EXPECT_TRUE(c.Marcar(a));
    EXPECT_FALSE(c.Marcar(a));
    // Unticking also gives up the ownership: the user goes back to 0.
    EXPECT_EQ(Ler(a).usuario, 0);
}

} // namespace
