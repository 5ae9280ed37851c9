/*
 * Follows a transfer between two accounts from its checks to the pair of CAIXA rows it writes, one
 * going out ('TS') and one coming in ('TE'). Transferir returns a Resultado, sets `foco` to the
 * field to correct and leaves its message in the fixture's recorded dialogs. The tests compare
 * these with the table, where a transfer must exist as two rows or not at all. The seeded rows
 * give the origin a balance that depends on the date and the company, which the limit checks rely
 * on.
 */
#include "backoffice/finance/caixa/LivroCaixa.h"
#include "backoffice/finance/caixa/Transferencia.h"
#include "tests/support/financeiro/LojaFinanceiro.h"

#include <QSqlQuery>

namespace {

using R = TTransferencia::Resultado;

// The general cash holds 100,00 on 10/03 and 50,00 more on 15/03; company 2 has money in it too.
class Transferencia : public financeiroteste::Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        if (HasFatalFailure()) return;
        Linha(201, QDate(2026, 3, 10), 1, "100.00", "0");
        Linha(202, QDate(2026, 3, 15), 1, "50.00", "0");
        Linha(203, QDate(2026, 3, 1), 1, "500.00", "0", QString("OUTRA"), 1, 2);
    }
    // Counts transfer rows, not transfers: a complete transfer adds 2, and an odd number would
    // mean half of one was stored.
    int Pares() { return Contar("SELECT COUNT(*) FROM CAIXA WHERE TIPO_MOVIMENTO IN ('TS', 'TE')"); }
};

TEST_F(Transferencia, RefusalsInTheirOrder)
{
    struct Caso
    {
        int origem, destino;
        QString data, valor;
        QVariantList respostas;
        R resultado;
        QString mensagem;
        TTransferencia::Campo foco;
    };
    using C = TTransferencia::Campo;
    // Blank and zero amounts have separate messages. Account 1 holds 100 + 50 = 150,00 on the
    // 20th, so 150,01 is one cent too much; on the 12th only the first row counts and the limit is
    // 100,00. The 500,00 of company 2 would let both amounts pass if it were included.
    const Caso casos[] = {
        {1, 2, "20/03/2026", "10,00", {0}, R::Fechar, "Deseja realmente fazer transferência?", C::Nenhum},
        {0, 2, "20/03/2026", "10,00", {}, R::Recusada, "Selecione Conta de origem!", C::Origem},
        {4, 2, "20/03/2026", "10,00", {}, R::Recusada, "Selecione Conta de origem!", C::Origem}, // a register
        {1, 0, "20/03/2026", "10,00", {}, R::Recusada, "Selecione Conta de Destino!", C::Destino},
        {1, 1, "20/03/2026", "10,00", {}, R::Recusada, "Transferência não pode ser feita pra mesma conta!", C::Destino},
        {1, 2, "20/03/2026", "  ", {}, R::Recusada, "Informe o valor!", C::Valor},
        {1, 2, "20/03/2026", "0,00", {}, R::Recusada, "Valor não pode ser zero!", C::Valor},
        {1,
         2,
         "20/03/2026",
         "150,01",
         {},
         R::Recusada,
         "Saldo da Conta CAIXA GERAL Insuficiente!\rSaldo Atual:150,00",
         C::Valor},
        // Back-dated: only what the account held up to that day.
        {1,
         2,
         "12/03/2026",
         "100,01",
         {},
         R::Recusada,
         "Saldo da Conta CAIXA GERAL Insuficiente!\rSaldo Atual:100,00",
         C::Valor},
        {1, 2, "32/03/2026", "1,00", {}, R::Recusada, "'32/03/2026' não é uma data válida", C::Data},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // A new object for each case keeps the focus set by one refusal from being taken for the
        // result of the next.
        TTransferencia t(*dados);
        dialogos->registros.clear();
        dialogos->respostas = QVector<QVariant>(c.respostas.begin(), c.respostas.end());
        EXPECT_EQ(t.Transferir(c.origem, c.destino, c.data, c.valor), c.resultado);
        // Only the last message is compared, so a question shown earlier in the same call does not
        // disturb the check. A declined question gives Fechar and no field to return to.
        EXPECT_EQ(Mensagens().last(), c.mensagem);
        EXPECT_EQ(t.foco, c.foco);
        EXPECT_EQ(Pares(), 0);
    }
}

TEST_F(Transferencia, TheWholeBalancePassesAsExactlyTwoTiedRows)
{
    TTransferencia t(*dados);
    EXPECT_EQ(t.SaldoOrigem(1, QDate(2026, 3, 20)), Dinheiro("150"));
    // The limit is inclusive: 150,00 out of 150 is accepted and brings the origin to exactly zero.
    // After that even 0,01 must be refused.
    ASSERT_EQ(t.Transferir(1, 2, "20/03/2026", "150,00"), R::Feita);
    EXPECT_EQ(Mensagens().last(), "Transferência realizada com sucesso!");
    EXPECT_EQ(Pares(), 2);
    EXPECT_EQ(t.SaldoOrigem(1, QDate(2026, 3, 20)), Currency());
    EXPECT_EQ(t.SaldoOrigem(2, QDate(2026, 3, 20)), Dinheiro("150"));
    EXPECT_EQ(t.Transferir(1, 2, "20/03/2026", "0,01"), R::Recusada);
}

TEST_F(Transferencia, RowsCarryTheirDocumentsPlansAndAmount)
{
    TTransferencia t(*dados);
    ASSERT_EQ(t.Transferir(1, 3, "11/03/2026", "12,50"), R::Feita);
    // TS sorts after TE, so the descending order brings the outgoing row first.
    QSqlQuery q = dados->Executa(
        "SELECT CODIGO, DOC, HISTORICO, ENTRADA, SAIDA, FKPLANO, FKCONTA, TRANSFERENCIA, EMISSAO, HORA_EMISSAO, "
        "ID_USUARIO, EMPRESA, FKVENDA, DT_CADASTRO, FK_CONTA1, BLOQUEADO FROM CAIXA "
        "WHERE TIPO_MOVIMENTO IN ('TS', 'TE') ORDER BY TIPO_MOVIMENTO DESC");
    ASSERT_TRUE(q.next());
    const int saida = q.value(0).toInt();
    EXPECT_EQ(saida, t.codigoSaida);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("TRF.%1").arg(saida));
    EXPECT_EQ(q.value(2).toString(), "TRANSFERÊNCIA P/ COFRE");
    EXPECT_EQ(Currency::fromVariant(q.value(3)), Currency());
    EXPECT_EQ(Currency::fromVariant(q.value(4)), Dinheiro("12.50"));
    EXPECT_EQ(q.value(5).toInt(), 10);
    EXPECT_EQ(q.value(6).toInt(), 1);
    // Both rows carry the code of the outgoing one here, and this shared value ties them together.
    // DOC differs: it is built from each row's own code.
    EXPECT_EQ(q.value(7).toInt(), saida);
    EXPECT_EQ(q.value(8).toDate(), QDate(2026, 3, 11));
    EXPECT_EQ(q.value(9).toTime(), QTime(10, 0));
    EXPECT_EQ(q.value(10).toInt(), 7);
    EXPECT_EQ(q.value(11).toInt(), 1);
    EXPECT_EQ(q.value(12).toInt(), 0);
    // The registration date is the fixture's today, while EMISSAO keeps the back-dated 11/03 on
    // which the money moved.
    EXPECT_EQ(q.value(13).toDate(), QDate(2026, 3, 20));
    EXPECT_TRUE(q.value(14).isNull());
    // The book refuses to delete a row with BLOQUEADO 'S', so a transfer must not be written with
    // that mark.
    EXPECT_TRUE(q.value(15).isNull());
    ASSERT_TRUE(q.next());
    const int entrada = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("TRF.%1").arg(entrada));
    EXPECT_EQ(q.value(2).toString(), "TRANSFERÊNCIA - CAIXA GERAL");
    EXPECT_EQ(Currency::fromVariant(q.value(3)), Dinheiro("12.50"));
    EXPECT_EQ(Currency::fromVariant(q.value(4)), Currency());
    EXPECT_EQ(q.value(5).toInt(), 11);
    EXPECT_EQ(q.value(6).toInt(), 3);
    EXPECT_EQ(q.value(7).toInt(), saida);
    // Exactly two rows: a third would change the balance of some account.
    EXPECT_FALSE(q.next());
}

TEST_F(Transferencia, TheFirstRowOfTheBookGetsNoMirrorAndTheBookDeletesThePairTogether)
{
    // The pair takes code 1 (the value the older mirror rule reacts to).
    dados->Executa("ALTER SEQUENCE GEN_CAIXA_ID RESTART WITH 0");
    dados->Commit();
    TTransferencia t(*dados);
    ASSERT_EQ(t.Transferir(1, 2, "20/03/2026", "30,00"), R::Feita);
    EXPECT_EQ(t.codigoSaida, 1);
    // The three seeded rows plus the pair make five; a mirror row would be a sixth.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 5);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE TRANSFERENCIA = 1"), 2);

    TLivroCaixa livro(*dados);
    // Deletion starts from the incoming row, whose own code is not the shared one. The book has to
    // follow TRANSFERENCIA to reach the outgoing row as well.
    const int entrada = Contar("SELECT CODIGO FROM CAIXA WHERE TIPO_MOVIMENTO = 'TE'");
    EXPECT_TRUE(livro.PodeExcluir(entrada));
    EXPECT_TRUE(livro.Excluir(entrada));
    EXPECT_EQ(Pares(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 3);
}

TEST_F(Transferencia, AFailureOnTheSecondRowLeavesNone)
{
    dados->Executa("CREATE EXCEPTION EX_FALHA_TESTE 'falha na segunda linha'");
    // The exception has to exist before the trigger that raises it can be created.
    dados->Commit();
    // Fails only on the incoming row, so a transfer that stored its rows separately would leave a
    // lone 'TS' behind and money would vanish from the origin.
    dados->Executa("CREATE TRIGGER TG_FALHA FOR CAIXA BEFORE INSERT AS BEGIN "
                   "IF (NEW.TIPO_MOVIMENTO = 'TE') THEN EXCEPTION EX_FALHA_TESTE; END");
    dados->Commit();
    TTransferencia t(*dados);
    // The database error is turned into a result and a message, so the caller gets no exception.
    // The three seeded rows must be all that is left.
    EXPECT_EQ(t.Transferir(1, 2, "20/03/2026", "10,00"), R::Falhou);
    EXPECT_EQ(Mensagens().last(), "Transferência não foi realizada! ");
    EXPECT_EQ(Pares(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 3);
}

TEST_F(Transferencia, AccountListsLeaveOutRegistersAndTheOrigin)
{
    TTransferencia t(*dados);
    auto nomes = [](const std::vector<TItemLookup>& l) {
        QStringList r;
        for (const auto& i : l) r << i.descricao;
        return r;
    };
    // Both lists are in order of name and omit register account 4; the destination list also omits
    // the chosen origin, here account 1.
    EXPECT_EQ(nomes(t.ContasOrigem()), (QStringList{"BANCO DO BRASIL", "CAIXA GERAL", "COFRE"}));
    EXPECT_EQ(nomes(t.ContasDestino(1)), (QStringList{"BANCO DO BRASIL", "COFRE"}));
    // Company 2's money in the same account does not count.
    EXPECT_EQ(t.SaldoOrigem(1, QDate(2026, 3, 5)), Currency());
}

} // namespace
