/*
 * Exercises the settlement of several receivables of one customer in a single batch, against the
 * database of the `LojaReceber` fixture. Rows are first ticked with `Marcar`, `Abrir` loads the
 * ticked rows and their totals into a `TLote`, the form fields are filled in, and `Gravar` spreads
 * the money over the titles and writes the receipts and cash rows. Business refusals come back as
 * text, empty on success, while a failure during the save is thrown. The tests then read the
 * tables directly to see what was kept.
 */
#include "LojaReceber.h"

#include <gtest/gtest.h>

using namespace receberteste;

namespace {

class BaixaLote : public LojaReceber
{
protected:
    // Returns void because the gtest ASSERT macros need it. A failed assertion leaves this helper
    // but not the calling test. The connection is a parameter so that a second terminal or user
    // can tick rows too.
    void Marcar(TDados& d, std::initializer_list<int> contas)
    {
        TBaixaReceberLote lote(d);
        for (int c : contas) ASSERT_EQ(lote.Marcar(c, true), QString()) << c;
    }
    // Opens the batch of customer `cliente` over its first ticked row and types the amounts.
    QString Pagar(TDados& d, int cliente, const char* recebido, const char* descontoPerc = nullptr, TLote* saida = nullptr)
    {
        TBaixaReceberLote b(d);
        TLote l;
        const std::vector<TItemLote> sel = b.Selecao(cliente);
        // With nothing ticked there is no first row, so 0 is passed and `Abrir` answers with its
        // own refusal instead of `front()` being called on an empty vector.
        const QString recusa = b.Abrir(cliente, sel.empty() ? 0 : sel.front().receber, l);
        if (!recusa.isEmpty()) return recusa;
        // `Gravar` refuses a batch without a chart account or a payment form, so both are filled
        // before saving.
        l.plano = 20;
        l.forma = 1;
        // `DescontoPercSaiu` stands for leaving the percentage field: it turns the percentage into
        // an amount and updates the final total. It has to run before `Gravar`, since assigning
        // `descontoPerc` alone changes no other field.
        if (descontoPerc) {
            l.descontoPerc = Dinheiro(descontoPerc);
            TBaixaReceberLote::DescontoPercSaiu(l);
        }
        l.totalRecebido = Dinheiro(recebido);
        const QString r = b.Gravar(l);
        // Filled even when `Gravar` refuses, but left untouched when `Abrir` has already refused
        // or when the save throws.
        if (saida) *saida = l;
        return r;
    }
    Currency Recebimento(int conta, const char* coluna)
    {
        // A column name cannot be bound as a parameter, so it is spliced into the SQL and must be
        // a literal from the test. COALESCE makes a title without receipts read as 0 instead of
        // null.
        return Currency::fromVariant(dados->Valor(
            QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM CRRECEBIMENTO WHERE FKRECEBER = ?").arg(QLatin1String(coluna)),
            {conta}));
    }
};

TEST_F(BaixaLote, ExemploComJurosNoPrimeiro)
{
    // One percent a day on 100 for 10 days gives 10 of interest on title 1 and none on title 2.
    // Over the batch balance of 200 that is 5 percent, and the total to receive is 210.
    DefineEmpresa("JUROS_DIA", 1);
    // Interest is taken out of the money first. Of 110, 10 pays interest and 100 settles title 1;
    // of 60, 10 pays interest and 50 goes to the instalment, which leaves 50 open. Title 2 gets
    // nothing in either case.
    struct Caso
    {
        const char* recebido;
        const char* parcela1;
        const char* juros1;
        const char* recebido1;
        const char* situacao1;
        const char* restante1;
    } casos[] = {
        {"110", "100", "10", "110", "T", "0"},
        {"60", "50", "10", "60", "P", "50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.recebido);
        dados->Executa("DELETE FROM CRECEBER");
        dados->Executa("DELETE FROM CRRECEBIMENTO");
        dados->Executa("DELETE FROM CRRECEBIMENTO_LOTE");
        dados->Executa("DELETE FROM CAIXA");
        dados->Commit();
        Conta(1, 1, "100", QDate(2026, 3, 10)); // 10 days late
        Conta(2, 1, "100", QDate(2026, 4, 10));
        // Ticked in reverse, so the order expected in `l.itens` cannot come from the order of
        // ticking.
        Marcar(*dados, {2, 1});
        TBaixaReceberLote b(*dados);
        TLote l;
        ASSERT_EQ(b.Abrir(1, 1, l), QString());
        EXPECT_EQ(l.saldo, Dinheiro("200"));
        EXPECT_EQ(l.jurosValor, Dinheiro("10"));
        EXPECT_EQ(l.jurosPerc, Dinheiro("5"));
        EXPECT_EQ(l.totalFinal, Dinheiro("210"));
        EXPECT_TRUE(b.JurosSomenteLeitura());
        ASSERT_EQ(l.itens.size(), 2u);
        EXPECT_EQ(l.itens[0].receber, 1); // earliest due first
        l.plano = 20;
        l.forma = 1;
        l.totalRecebido = Dinheiro(c.recebido);
        ASSERT_EQ(b.Gravar(l), QString());
        EXPECT_EQ(Recebimento(1, "VALOR_PARCELA"), Dinheiro(c.parcela1));
        EXPECT_EQ(Recebimento(1, "JUROS"), Dinheiro(c.juros1));
        EXPECT_EQ(Recebimento(1, "VALOR_RECEBIDO"), Dinheiro(c.recebido1));
        EXPECT_EQ(Situacao(1), QString::fromLatin1(c.situacao1));
        EXPECT_EQ(Campo(1, "VL_RESTANTE"), Dinheiro(c.restante1));
        EXPECT_EQ(Situacao(2), QStringLiteral("A"));
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = 2"), 0);
        // `Gravar` has put the code of the new batch into `l.codigo`. A single receipt must carry
        // it, because a title that gets no money gets no receipt row.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKLOTE = ? AND FKCLIENTE = 1 AND FKUSUARIO = 7",
                         {l.codigo}),
                  1);
        EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT SUM(ENTRADA) FROM CAIXA WHERE TIPO_MOVIMENTO = 'RE'")),
                  Dinheiro(c.recebido));
        // Saving the batch also clears the ticks, including the one on title 2, which received
        // nothing.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S'"), 0);
    }
}

TEST_F(BaixaLote, RateioSemJuros)
{
    // In the last case the first title takes 90 in money plus 10 of discount. The 10 left over
    // settles 10 / 0.9 = 11.11 of the second title, 1.11 of it as discount, so 88.89 stays open.
    // The discount thus follows the part actually paid.
    struct Caso
    {
        const char* nome;
        const char* recebido;
        const char* descontoPerc;
        const char* situacao1;
        const char* situacao2;
        const char* restante2;
        const char* desconto2;
        const char* caixa;
    } casos[] = {
        {"150 sobre dois de 100", "150", nullptr, "T", "P", "50", "0", "150"},
        {"200 quita os dois", "200", nullptr, "T", "T", "0", "0", "200"},
        {"10% de desconto com 180", "180", "10", "T", "T", "0", "10", "180"},
        {"10% de desconto com 100 paga o segundo em parte", "100", "10", "T", "P", "88.89", "1.11", "100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("DELETE FROM CRECEBER");
        dados->Executa("DELETE FROM CRRECEBIMENTO");
        dados->Executa("DELETE FROM CAIXA");
        dados->Commit();
        // Both due dates lie after the fixture's day, 20 March 2026, so no interest enters the
        // split.
        Conta(1, 1, "100", QDate(2026, 4, 1));
        Conta(2, 1, "100", QDate(2026, 5, 1));
        Marcar(*dados, {1, 2});
        ASSERT_EQ(Pagar(*dados, 1, c.recebido, c.descontoPerc), QString());
        EXPECT_EQ(Situacao(1), QString::fromLatin1(c.situacao1));
        EXPECT_EQ(Situacao(2), QString::fromLatin1(c.situacao2));
        EXPECT_EQ(Campo(2, "VL_RESTANTE"), Dinheiro(c.restante2));
        EXPECT_EQ(Campo(2, "DESCONTO"), Dinheiro(c.desconto2));
        // The cash book holds the money received, no more.
        EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT SUM(ENTRADA) FROM CAIXA")), Dinheiro(c.caixa));
    }
}

TEST_F(BaixaLote, Recusas)
{
    DefineEmpresa("JUROS_DIA", 1);
    Conta(1, 1, "100", QDate(2026, 3, 10));
    Conta(2, 1, "100", QDate(2026, 4, 10));
    Conta(3, 2, "100", QDate(2026, 4, 10));
    Marcar(*dados, {1, 2, 3});
    TBaixaReceberLote b(*dados);
    TLote l;
    EXPECT_EQ(b.Abrir(0, 1, l), QStringLiteral("Selecione o Cliente!"));
    EXPECT_EQ(b.Abrir(1, 0, l), QStringLiteral("Não existem contas a serem baixadas"));
    // Customer 2 has title 3 as its sole ticked row, and a batch needs at least two.
    EXPECT_EQ(b.Abrir(2, 3, l),
              QStringLiteral("Não é possivel fazer baixa em lote para apenas um registro!\r\nFaça a baixa individual!"));
    // Opened once with a total of 210, of which 10 is interest. Each case below changes a copy, so
    // one case cannot spoil the next.
    ASSERT_EQ(b.Abrir(1, 1, l), QString());
    struct Caso
    {
        const char* nome;
        std::function<void(TLote&)> muda;
        const char* mensagem;
    } casos[] = {
        {"sem plano", [](TLote& x) { x.plano = 0; }, "Preencha Plano de Contas"},
        {"sem conta", [](TLote& x) { x.conta = 0; }, "Preencha Contas"},
        {"sem forma", [](TLote& x) { x.forma = 0; }, "Preencha Forma de Pagamento"},
        {"mais que o total", [](TLote& x) { x.totalRecebido = Dinheiro("210.01"); },
         "Valor Recebido não pode ser maior que Valor à Receber!"},
        {"menos que os juros", [](TLote& x) { x.totalRecebido = Dinheiro("9.99"); },
         "Valor Recebido não pode ser menor que o Juros!"},
        {"nada", [](TLote& x) {
             // The interest is cleared as well, because a received amount of zero would otherwise
             // also be below the interest of 10 and could meet that refusal instead.
             x.jurosValor = Currency();
             x.totalRecebido = Currency();
         },
         "Informe o valor Pago!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TLote x = l;
        x.plano = 20;
        x.forma = 1;
        x.totalRecebido = Dinheiro("50");
        c.muda(x);
        // The expected texts hold accented letters, so they are read as UTF-8 and not as Latin-1.
        EXPECT_EQ(b.Gravar(x), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO_LOTE"), 0);
    // A row with nothing left cannot be ticked.
    dados->Executa("UPDATE CRECEBER SET SITUACAO = 'T', VL_RESTANTE = 0, FLAG = 'N' WHERE CODIGO = 3");
    dados->Commit();
    EXPECT_EQ(b.Marcar(3, true), QStringLiteral("Conta já baixada!"));
    // The same call gave the one-row refusal above. Now that the title is settled, that state is
    // reported instead of the number of rows.
    EXPECT_EQ(b.Abrir(2, 3, l), QStringLiteral("Conta já baixada!"));
}

TEST_F(BaixaLote, ConversoesTruncadasEmTresCasas)
{
    // The conversions are static and work on the fields of a `TLote` alone, so no title is needed
    // here.
    TLote l;
    l.saldo = Dinheiro("333.33");
    l.jurosPerc = Dinheiro("1.5");
    TBaixaReceberLote::JurosPercSaiu(l);
    EXPECT_EQ(l.jurosValor, Dinheiro("4.999")); // 4.99995 cut
    EXPECT_EQ(l.totalComJuros, Dinheiro("338.329"));
    l.jurosValor = Dinheiro("10");
    // The opposite direction: the typed amount is divided by the balance, 10 / 333.33, to get the
    // percentage back.
    TBaixaReceberLote::JurosValorSaiu(l);
    EXPECT_EQ(l.jurosPerc, Dinheiro("3")); // 3.00003 cut
    l.descontoPerc = Dinheiro("3.333");
    // The discount is taken on the balance without interest. 3.333 percent of 333.33 gives
    // 11.10989, whereas 343.33 as the base would give 11.443.
    TBaixaReceberLote::DescontoPercSaiu(l);
    EXPECT_EQ(l.descontoValor, Dinheiro("11.109")); // 11.10989 cut
    EXPECT_EQ(l.totalFinal, Dinheiro("332.22"));
}

TEST_F(BaixaLote, SoAsMarcasDesteUsuarioNestaEmpresa)
{
    Conta(1, 1, "100", QDate(2026, 4, 1));
    Conta(2, 1, "100", QDate(2026, 4, 2));
    Conta(3, 1, "100", QDate(2026, 4, 3));
    Conta(4, 1, "100", QDate(2026, 4, 4));
    Conta(5, 1, "100", QDate(2026, 4, 5), 2); // other company
    Marcar(*dados, {1, 2, 5});
    std::unique_ptr<TDados> outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 8;
    outro->AbreEmpresa();
    // Row 1 is already ticked by user 7, so user 8 cannot take it over.
    EXPECT_EQ(TBaixaReceberLote(*outro).Marcar(1, true), QStringLiteral("Conta selecionada por outro usuário!"));
    Marcar(*outro, {3, 4});

    // User 7 ticked three rows, but row 5 belongs to company 2 and stays out of the selection.
    EXPECT_EQ(TBaixaReceberLote(*dados).Selecao(1).size(), 2u);
    ASSERT_EQ(Pagar(*dados, 1, "200"), QString());
    EXPECT_EQ(Situacao(1), QStringLiteral("T"));
    EXPECT_EQ(Situacao(2), QStringLiteral("T"));
    EXPECT_EQ(Situacao(3), QStringLiteral("A"));
    EXPECT_EQ(Situacao(5), QStringLiteral("A"));
    // The other user's ticks stay; this user's are gone.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S' AND FK_USUARIO = 8"), 2);
    // Limited to company 1, because row 5 was not part of the batch and its tick is not at issue
    // here.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S' AND FK_USUARIO = 7 AND FKEMPRESA = 1"), 0);
    ASSERT_EQ(Pagar(*outro, 1, "200"), QString());
    EXPECT_EQ(Situacao(4), QStringLiteral("T"));
}

TEST_F(BaixaLote, DoisTerminaisComAsMesmasMarcas)
{
    Conta(1, 1, "100", QDate(2026, 4, 1));
    Conta(2, 1, "100", QDate(2026, 4, 2));
    Marcar(*dados, {1, 2});
    std::unique_ptr<TDados> outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 7; // the same user on a second terminal
    outro->AbreEmpresa();
    TBaixaReceberLote segundo(*outro);
    TLote l2;
    // Opened before the first terminal saves, so `l2` keeps amounts that are out of date by the
    // time it is saved.
    ASSERT_EQ(segundo.Abrir(1, 1, l2), QString());
    ASSERT_EQ(Pagar(*dados, 1, "150"), QString());
    l2.plano = 20;
    l2.forma = 1;
    l2.totalRecebido = Dinheiro("150");
    // The first batch settled title 1 and left 50 open on title 2. One settled title is enough to
    // refuse the whole second batch, so nothing is posted to title 2 either.
    EXPECT_EQ(segundo.Gravar(l2), QStringLiteral("Conta já baixada!"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO_LOTE"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 2);
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT SUM(ENTRADA) FROM CAIXA")), Dinheiro("150"));
}

TEST_F(BaixaLote, FalhaNoMeioNaoDeixaNada)
{
    dados->Executa("UPDATE FORMA_PAGAMENTO SET TAXA = 2 WHERE CODIGO = 1");
    dados->Commit();
    Conta(1, 1, "100", QDate(2026, 4, 1));
    Conta(2, 1, "100", QDate(2026, 4, 2));
    Marcar(*dados, {1, 2});
    {
        // The inner block limits the life of `falha`: the retry below needs the injected failure
        // to be gone.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNaVez>("receber.lote.recebimento", 2));
        EXPECT_THROW(Pagar(*dados, 1, "200"), EFiscException);
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO_LOTE"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
    // The ticks are restored with the rest, so the retry can open the batch without ticking again.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S'"), 2);
    EXPECT_EQ(Situacao(1), QStringLiteral("A"));
    // The retry goes through, with the fee rows.
    ASSERT_EQ(Pagar(*dados, 1, "200"), QString());
    // Two percent of 100 is 2 for each title, posted as two outgoing rows rather than one of 4.
    // The history text differs from the one used for the fee of a single settlement.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE TIPO_MOVIMENTO = 'TC' AND SAIDA = 2 AND "
                     "HISTORICO = 'TX CARTÃO-ANA SOUZA' AND FKPLANO = 22 AND ECARTAO IS NULL"),
              2);
}

} // namespace
