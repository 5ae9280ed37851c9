/*
 * Covers the settlement of a single receivable and its reversal. `Abrir` loads the title into a
 * `TRecebimento` with interest, cash account, payment form and date already proposed, the test
 * fills in the rest, and `Gravar` writes the receipt, the cash rows and the new totals of the
 * title. `Estornar` takes a receipt code, removes that receipt with its cash rows and recalculates
 * the title. `Gravar` and `Estornar` return refusals as text, empty on success, whereas `Abrir` on
 * a settled title and a failure during the save throw.
 */
#include "LojaReceber.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"

#include <gtest/gtest.h>

using namespace receberteste;

namespace {

class BaixaReceber : public LojaReceber
{
protected:
    // Opens the settlement of `conta`, types the amount and saves; the refusal, empty when saved.
    QString Receber(int conta, const char* valor, int forma = 1, const char* desconto = nullptr,
                    TRecebimento* saida = nullptr)
    {
        // `Abrir` throws for a settled title, so this helper can throw as well as return a
        // refusal.
        TBaixaReceber b(*dados);
        TRecebimento r = b.Abrir(conta);
        r.plano = 20;
        r.forma = forma;
        // `DescontoSaiu` stands for leaving the discount field and updates what depends on it. The
        // received amount is typed afterwards, so it stands whatever was recalculated.
        if (desconto) {
            r.desconto = Dinheiro(desconto);
            TBaixaReceber::DescontoSaiu(r);
        }
        r.valorRecebido = Dinheiro(valor);
        const QString recusa = b.Gravar(r);
        // After a successful save this copy holds the receipt code in `codigo`, which the tests
        // need to find the cash rows and to reverse the receipt.
        if (saida) *saida = r;
        return recusa;
    }
    // The date lies well after the days on which these tests post money, so their cash rows all
    // count in the balance.
    Currency SaldoCaixa() { return TServicoCaixa(*dados).Saldo(1, 1, QDate(2026, 12, 31)); }
};

TEST_F(BaixaReceber, JurosPorAtrasoComCarencia)
{
    DefineEmpresa("JUROS_DIA", QStringLiteral("0.33"));
    // The grace period decides whether interest is due, not how many days it covers. With 5 days
    // of grace, a title due on 15 March is exactly 5 days late on the 20th and pays nothing. One
    // due on 14 March is 6 days late and pays for all six: 6 x 0.33 = 1.98 percent.
    struct Caso
    {
        const char* nome;
        int carencia;
        QDate vencimento;
        int dias;
        const char* perc;
        const char* juros;
    } casos[] = {
        {"sem carencia, 10 dias", 0, QDate(2026, 3, 10), 10, "3.30", "3.30"},
        {"dentro da carencia", 5, QDate(2026, 3, 17), 0, "0", "0"},
        {"ultimo dia da carencia", 5, QDate(2026, 3, 15), 0, "0", "0"},
        {"carencia vencida conta desde o vencimento", 5, QDate(2026, 3, 14), 6, "1.98", "1.98"},
        {"a vencer", 0, QDate(2026, 4, 1), 0, "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DefineEmpresa("CARENCIA_JUROS", c.carencia);
        dados->Executa("DELETE FROM CRECEBER");
        dados->Commit();
        Conta(1, 1, "100", c.vencimento);
        TBaixaReceber b(*dados);
        const TRecebimento r = b.Abrir(1);
        // The label is read from the object after `Abrir`. Within the grace period it shows 0
        // days, even though the title due on 17 March is three days past due.
        EXPECT_EQ(b.RotuloAtraso(), QStringLiteral("%1 dias de atraso").arg(c.dias));
        EXPECT_EQ(r.percJuros, Dinheiro(c.perc));
        EXPECT_EQ(r.juros, Dinheiro(c.juros));
        EXPECT_EQ(r.valorParcela, Dinheiro("100"));
        // Account, form and date are proposed by `Abrir`, which is why the other tests can save
        // without filling in the account or the date.
        EXPECT_EQ(r.conta, 1);
        EXPECT_EQ(r.forma, 1);
        EXPECT_EQ(r.data, QDate(2026, 3, 20));
    }
}

TEST_F(BaixaReceber, DoisRecebimentosComJurosQuitamATitulo)
{
    DefineEmpresa("JUROS_DIA", QStringLiteral("0.33"));
    Conta(1, 1, "100", QDate(2026, 3, 10));
    // The unpaid interest is added to what remains: 100 + 3.30 - 50 = 53.30.
    ASSERT_EQ(Receber(1, "50"), QString());
    EXPECT_EQ(Campo(1, "VRECEBIDO"), Dinheiro("50"));
    EXPECT_EQ(Campo(1, "JUROS"), Dinheiro("3.30"));
    EXPECT_EQ(Campo(1, "VL_RESTANTE"), Dinheiro("53.30"));
    EXPECT_EQ(Situacao(1), QStringLiteral("P"));

    // Moves the fixture's clock on by one day, so the second receipt is 11 days late.
    Relogio(QDate(2026, 3, 21));
    TBaixaReceber b(*dados);
    TRecebimento r = b.Abrir(1);
    // The instalment now offered is the remaining 53.30, earlier interest included. The rate again
    // runs from the due date, 11 x 0.33 = 3.63 percent, and 3.63 percent of 53.30 is 1.93.
    EXPECT_EQ(r.valorParcela, Dinheiro("53.30"));
    EXPECT_EQ(r.percJuros, Dinheiro("3.63"));
    EXPECT_EQ(r.juros, Dinheiro("1.93"));
    EXPECT_EQ(r.Saldo(), Dinheiro("55.23"));
    r.plano = 20;
    r.valorRecebido = Dinheiro("55.23");
    ASSERT_EQ(b.Gravar(r), QString());
    // The title adds up both receipts: 50 + 55.23 received, and 3.30 + 1.93 of interest.
    EXPECT_EQ(Campo(1, "VRECEBIDO"), Dinheiro("105.23"));
    EXPECT_EQ(Campo(1, "JUROS"), Dinheiro("5.23"));
    EXPECT_EQ(Campo(1, "VL_RESTANTE"), Currency());
    EXPECT_EQ(Situacao(1), QStringLiteral("T"));
    EXPECT_EQ(dados->Valor("SELECT DATA_RECEBIMENTO FROM CRECEBER WHERE CODIGO = 1").toDate(), QDate(2026, 3, 21));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = 1"), 2);
    EXPECT_EQ(SaldoCaixa(), Dinheiro("105.23"));
}

TEST_F(BaixaReceber, ToleranciaDeUmCentavoEValoresRecusados)
{
    // A title counts as settled with up to one cent missing, and that cent stays in VL_RESTANTE,
    // so situation T does not imply a remainder of zero. There is no such margin upwards: 100.01
    // is refused.
    struct Caso
    {
        const char* nome;
        const char* valor;
        const char* recusa;
        const char* situacao;
        const char* restante;
    } casos[] = {
        {"exato", "100", "", "T", "0"},
        {"um centavo a menos", "99.99", "", "T", "0.01"},
        {"dois centavos a menos", "99.98", "", "P", "0.02"},
        {"a mais", "100.01", "VALOR RECEBIDO não pode ser maior que valor da conta!", "A", "100"},
        {"zero", "0", "Digite o valor Recebido!", "A", "100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("DELETE FROM CRECEBER");
        dados->Executa("DELETE FROM CRRECEBIMENTO");
        dados->Executa("DELETE FROM CAIXA");
        dados->Commit();
        Conta(1, 1, "100", QDate(2026, 4, 1));
        // An empty expected text matches the null string of a successful save, since QString
        // compares null and empty as equal.
        EXPECT_EQ(Receber(1, c.valor), QString::fromUtf8(c.recusa));
        EXPECT_EQ(Situacao(1), QString::fromLatin1(c.situacao));
        EXPECT_EQ(Campo(1, "VL_RESTANTE"), Dinheiro(c.restante));
        // `*c.recusa` is the first character of the expected text: zero for an empty text, meaning
        // the save succeeded and one receipt must exist.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), *c.recusa ? 0 : 1);
    }
}

TEST_F(BaixaReceber, ChecagensDoRecebimento)
{
    Conta(1, 1, "100", QDate(2026, 4, 1));
    TBaixaReceber b(*dados);
    const TRecebimento base = b.Abrir(1);
    struct Caso
    {
        const char* nome;
        std::function<void(TRecebimento&)> muda;
        const char* mensagem;
    } casos[] = {
        {"sem plano", [](TRecebimento& r) { r.plano = 0; }, "Digite PLANO DE CONTAS!"},
        {"sem conta", [](TRecebimento& r) { r.conta = 0; }, "Configure a conta caixa no cadastro de empresa!"},
        {"sem data", [](TRecebimento& r) { r.data = QDate(); }, "Digite DATA DE  PAGAMENTO!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TRecebimento r = base;
        // Everything else is made valid before `muda` runs, so the field it clears is the one at
        // fault.
        r.plano = 20;
        r.valorRecebido = Dinheiro("10");
        c.muda(r);
        EXPECT_EQ(b.Gravar(r), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 0);
    dados->Executa("UPDATE CRECEBER SET SITUACAO = 'T', VL_RESTANTE = 0 WHERE CODIGO = 1");
    dados->Commit();
    // Opening a settled title throws, unlike the checks of `Gravar`, which return their message.
    EXPECT_THROW(b.Abrir(1), EFiscException);
}

TEST_F(BaixaReceber, DescontoQueCobreTudoDispensaValorEDinheiro)
{
    Conta(1, 1, "100", QDate(2026, 4, 1));
    // An amount of 0 is refused without a discount. Here the discount of 100 covers the whole
    // title, so the save is accepted, and with no money received there is no cash row.
    ASSERT_EQ(Receber(1, "0", 1, "100"), QString());
    EXPECT_EQ(Situacao(1), QStringLiteral("T"));
    EXPECT_EQ(Campo(1, "DESCONTO"), Dinheiro("100"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
}

TEST_F(BaixaReceber, LinhasDoCaixaComTaxaDeCartao)
{
    // The card receipt enters the cash book at its full 100, with the fee of 2.50 as a separate
    // outgoing row, not as a net entry of 97.50.
    struct Caso
    {
        const char* nome;
        int forma;
        int linhas;
        const char* ecartao;
    } casos[] = {
        {"cartao com taxa", 2, 2, "C"},
        {"dinheiro", 1, 1, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("DELETE FROM CRECEBER");
        dados->Executa("DELETE FROM CRRECEBIMENTO");
        dados->Executa("DELETE FROM CAIXA");
        dados->Commit();
        Conta(7, 1, "100", QDate(2026, 4, 1));
        TRecebimento r;
        ASSERT_EQ(Receber(7, "100", c.forma, nullptr, &r), QString());
        // FKRECEBER in CAIXA holds the code of the receipt, not of the title. In CRRECEBIMENTO the
        // column of the same name holds the title.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE FKRECEBER = ?", {r.codigo}), c.linhas);
        // Sorting by SAIDA puts the income row ahead of the fee row. TRIM and COALESCE let a null
        // or blank-padded card mark compare equal to an empty text.
        QSqlQuery q = dados->Executa("SELECT DOC, HISTORICO, ENTRADA, SAIDA, TIPO_MOVIMENTO, TRIM(COALESCE(ECARTAO, '')), "
                                     "FKCONTA, FKPLANO, FPG, EMISSAO FROM CAIXA WHERE FKRECEBER = ? ORDER BY SAIDA",
                                     {r.codigo});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("REC.7/%1").arg(r.codigo));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("ANA SOUZA"));
        EXPECT_EQ(Currency::fromVariant(q.value(2)), Dinheiro("100"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("RE"));
        EXPECT_EQ(q.value(5).toString(), QString::fromLatin1(c.ecartao));
        EXPECT_EQ(q.value(6).toInt(), 1);
        EXPECT_EQ(q.value(7).toInt(), 20);
        EXPECT_EQ(q.value(8).toInt(), c.forma);
        EXPECT_EQ(q.value(9).toDate(), QDate(2026, 3, 20));
        if (c.linhas == 2) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(1).toString(), QStringLiteral("ANA SOUZA - TAXA CARTÃO"));
            EXPECT_EQ(Currency::fromVariant(q.value(3)), Dinheiro("2.50"));
            // The fee goes to its own chart account, 22, while the income stays on account 20
            // chosen for the receipt.
            EXPECT_EQ(q.value(7).toInt(), 22);
        }
    }
}

TEST_F(BaixaReceber, EstornoVoltaParaAbertoSemLinhasNoCaixa)
{
    Conta(1, 1, "100", QDate(2026, 4, 1));
    const Currency antes = SaldoCaixa();
    TRecebimento r;
    // Form 2 carries a card fee, so reversing this receipt has to remove two cash rows.
    ASSERT_EQ(Receber(1, "40", 2, nullptr, &r), QString());
    TRecebimento r2;
    ASSERT_EQ(Receber(1, "10", 1, nullptr, &r2), QString());
    EXPECT_EQ(Campo(1, "VL_RESTANTE"), Dinheiro("50"));

    TBaixaReceber b(*dados);
    // The later receipt goes first. The 40 of the other one still counts, so the title stays
    // partly paid with 60 open.
    ASSERT_EQ(b.Estornar(r2.codigo), QString());
    EXPECT_EQ(Situacao(1), QStringLiteral("P"));
    EXPECT_EQ(Campo(1, "VL_RESTANTE"), Dinheiro("60"));
    ASSERT_EQ(b.Estornar(r.codigo), QString());
    EXPECT_EQ(Situacao(1), QStringLiteral("A"));
    EXPECT_EQ(Campo(1, "VRECEBIDO"), Currency());
    EXPECT_EQ(Campo(1, "JUROS"), Currency());
    EXPECT_EQ(Campo(1, "DESCONTO"), Currency());
    EXPECT_EQ(Campo(1, "VL_RESTANTE"), Dinheiro("100"));
    EXPECT_TRUE(dados->Valor("SELECT DATA_RECEBIMENTO FROM CRECEBER WHERE CODIGO = 1").isNull());
    // A reversal deletes the cash rows, fee included, instead of posting opposite entries.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
    EXPECT_EQ(SaldoCaixa(), antes);
    // Deletion is allowed again.
    EXPECT_EQ(TCadastroReceber(*dados).RecusaExcluir(1), QString());
}

TEST_F(BaixaReceber, PontoDeVendaGravaOTurnoEEstornaSoOProprio)
{
    Conta(1, 1, "100", QDate(2026, 4, 1));
    // Opens shift 31 on account 4. The two fields set on `dados` below then put the session at the
    // point of sale, working in that shift.
    dados->Executa("UPDATE CONTAS SET LOTE = 31, SITUACAO = 'A' WHERE CODIGO = 4");
    dados->Commit();
    dados->vLancamentoCaixa = true;
    dados->vidLote = 31;
    TRecebimento r;
    ASSERT_EQ(Receber(1, "30", 1, nullptr, &r), QString());
    // The shift is stored on the receipt and on the cash row alike, so both can be traced to it.
    EXPECT_EQ(dados->Valor("SELECT ID_SUBCAIXA FROM CRRECEBIMENTO WHERE CODIGO = ?", {r.codigo}).toInt(), 31);
    EXPECT_EQ(dados->Valor("SELECT FKUSUARIO FROM CRRECEBIMENTO WHERE CODIGO = ?", {r.codigo}).toInt(), 7);
    EXPECT_EQ(dados->Valor("SELECT ID_SUBCAIXA FROM CAIXA WHERE FKRECEBER = ?", {r.codigo}).toInt(), 31);

    TBaixaReceber b(*dados);
    // With another shift current, the receipt counts as taken by a different till and cannot be
    // reversed from here.
    dados->vidLote = 32;
    EXPECT_EQ(b.Estornar(r.codigo), QStringLiteral("Recebimento não foi feita por este caixa!"));
    // The shift closed: not even the back office reverses it.
    dados->vLancamentoCaixa = false;
    dados->Executa("UPDATE CONTAS SET LOTE = 0, SITUACAO = 'F' WHERE CODIGO = 4");
    dados->Commit();
    EXPECT_EQ(b.Estornar(r.codigo), QStringLiteral("Recebimento de um caixa já fechado não pode ser estornado!"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 1);

    // No open shift at the point of sale: nothing is taken.
    dados->vLancamentoCaixa = true;
    dados->vidLote = 0;
    // The text of the refusal is left open; what matters is that the receipt is not accepted.
    EXPECT_FALSE(Receber(1, "10").isEmpty());
    dados->vLancamentoCaixa = false;
}

TEST_F(BaixaReceber, AbatimentoDeDevolucaoSobreviveAoRecalculo)
{
    Conta(1, 1, "100", QDate(2026, 4, 1));
    // Sets up a goods return of 20 credited to the title: it lowers the remainder and is recorded
    // as a discount, with its own row in DEVOLUCAO_ABATIMENTO and no receipt behind it.
    dados->Executa("UPDATE CRECEBER SET DESCONTO = 20, VL_RESTANTE = 80 WHERE CODIGO = 1");
    dados->Executa("INSERT INTO DEVOLUCAO_ABATIMENTO (CODIGO, ORIGEM, FK_DEVOLUCAO, FK_TITULO, VALOR) "
                   "VALUES (1, 'V', 5, 1, 20)");
    dados->Commit();
    TRecebimento r;
    ASSERT_EQ(Receber(1, "30", 1, nullptr, &r), QString());
    // Saving and reversing both recalculate the title. Adding up the discounts of the receipts
    // alone would give 0 here and lose the 20. With the credit kept, 100 - 20 - 30 leaves 50, and
    // the reversal returns to 80, not 100.
    EXPECT_EQ(Campo(1, "DESCONTO"), Dinheiro("20"));
    EXPECT_EQ(Campo(1, "VL_RESTANTE"), Dinheiro("50"));
    ASSERT_EQ(TBaixaReceber(*dados).Estornar(r.codigo), QString());
    EXPECT_EQ(Campo(1, "DESCONTO"), Dinheiro("20"));
    EXPECT_EQ(Campo(1, "VL_RESTANTE"), Dinheiro("80"));
    EXPECT_EQ(Situacao(1), QStringLiteral("A"));
}

TEST_F(BaixaReceber, FalhaNoMeioNaoDeixaNada)
{
    // Each point interrupts the save at a different step. Whichever fails, neither the receipt nor
    // the cash row may remain, and the title must still be open.
    for (const char* ponto : {"receber.baixa.recebimento", "receber.baixa.caixa"}) {
        SCOPED_TRACE(ponto);
        Conta(1, 1, "100", QDate(2026, 4, 1));
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNaVez>(ponto, 1));
        // A try block is used instead of EXPECT_THROW so that the message can be checked.
        // ADD_FAILURE reports the case where nothing was thrown.
        try {
            Receber(1, "40");
            ADD_FAILURE() << "sem erro";
        } catch (const EFiscException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao Baixar parcela!\r"))) << e.Message().toStdString();
        }
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 0);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
        EXPECT_EQ(Situacao(1), QStringLiteral("A"));
        // The next round inserts title 1 again, so this one has to be removed first.
        dados->Executa("DELETE FROM CRECEBER");
        dados->Commit();
    }
}

TEST_F(BaixaReceber, SegundoTerminalNaoRecebeDeNovo)
{
    Conta(1, 1, "100", QDate(2026, 4, 1));
    std::unique_ptr<TDados> outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->AbreEmpresa();
    TBaixaReceber la(*outro);
    // Loaded while the title is still open, so `r2` knows nothing of the payment that follows.
    TRecebimento r2 = la.Abrir(1);
    ASSERT_EQ(Receber(1, "100"), QString());
    r2.plano = 20;
    r2.valorRecebido = Dinheiro("100");
    // `Gravar` checks the current state of the title in the database, not the copy loaded earlier,
    // so the same debt is not received twice.
    EXPECT_EQ(la.Gravar(r2), QStringLiteral("Conta já baixada!"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 1);
}

} // namespace
