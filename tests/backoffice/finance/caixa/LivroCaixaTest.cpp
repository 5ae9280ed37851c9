/*
 * Checks the cash book from three sides: listing with balances and summary, permission to edit or
 * delete a row, and the saving of manual entries. The Livro tests share a small set of rows with
 * known amounts and one TLivroCaixa, whose period, account, column and search text decide what
 * Recarregar returns. The Lancamento tests start from an empty CAIXA table and go through
 * TCadastroCaixa, so they can count all its rows. Refusals of the book arrive as dialogs recorded
 * by the fixture, while those of Gravar come back as text.
 */
#include "backoffice/finance/caixa/LivroCaixa.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/FiscException.h"
#include "common/db/TransacaoDados.h"
#include "tests/support/financeiro/LojaFinanceiro.h"

namespace {

// March 2026 of company 1, with February before it and company 2 beside it.
class Livro : public financeiroteste::Loja
{
protected:
    // Rows 101 and 102 form the earlier balance, 104 to 107 fall inside the period, and 103
    // (company 2) and 108 (after the end date) must stay out of every total. The argument after
    // the history is the payment method, and the one after that the company.
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // test the inserts below would run on an unprepared fixture.
        if (HasFatalFailure()) return;
        Linha(101, QDate(2026, 2, 10), 1, "100.00", "0", QString("SALDO INICIAL"));
        Linha(102, QDate(2026, 2, 11), 2, "0", "30.00", QString("TARIFA"), 2);
        Linha(103, QDate(2026, 2, 12), 1, "999.00", "0", QString("OUTRA LOJA"), 1, 2);
        Linha(104, QDate(2026, 3, 2), 1, "50.25", "0", QString("VENDA BALCAO"));
        Linha(105, QDate(2026, 3, 3), 1, "0", "10.10");
        Linha(106, QDate(2026, 3, 5), 2, "200.00", "0", QString("DEPOSITO"), 2);
        Linha(107, QDate(2026, 3, 6), 3, "12.49", "0", QString("VENDA AVULSA"), 2);
        Linha(108, QDate(2026, 3, 25), 1, "7.00", "0", QString("DEPOIS DO FIM"));
        livro = std::make_unique<TLivroCaixa>(*dados);
        livro->dataInicio = "01/03/2026";
        livro->dataFim = "20/03/2026";
    }
    std::vector<int> Codigos(const TListaCaixa& l)
    {
        std::vector<int> r;
        for (const auto& x : l.linhas) r.push_back(x.codigo);
        return r;
    }
    void Escolher(int coluna, const QString& texto)
    {
        while (livro->ColunaEscolhida() != coluna || !livro->Ascendente()) livro->ClicarTitulo(coluna);
        // Set after the clicks, because ClicarTitulo clears the search text.
        livro->pesquisa = texto;
    }
    std::unique_ptr<TLivroCaixa> livro;
};

TEST_F(Livro, BalancesForOneAccountAndForAll)
{
    struct Caso
    {
        int conta;
        const char *anterior, *entradas, *saidas, *saldo;
        std::vector<int> linhas;
    };
    // Account 0 stands for all accounts. Its earlier balance is 100 - 30 = 70, the entries are
    // 50.25 + 200 + 12.49 = 262.74, and the closing balance is 70 + 262.74 - 10.10 = 322.64.
    // Account 2 shows that an earlier balance may be negative: -30 + 200 = 170.
    const Caso casos[] = {
        {1, "100", "50.25", "10.10", "140.15", {104, 105}},
        {0, "70", "262.74", "10.10", "322.64", {104, 105, 106, 107}},
        {2, "-30", "200", "0", "170", {106}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.conta);
        livro->conta = c.conta;
        const TListaCaixa l = livro->Recarregar();
        EXPECT_EQ(l.saldoAnterior, Dinheiro(c.anterior));
        EXPECT_EQ(l.entradas, Dinheiro(c.entradas));
        EXPECT_EQ(l.saidas, Dinheiro(c.saidas));
        EXPECT_EQ(l.saldo, Dinheiro(c.saldo));
        std::vector<int> codigos = Codigos(l);
        std::sort(codigos.begin(), codigos.end());
        EXPECT_EQ(codigos, c.linhas);
    }
    EXPECT_EQ(MoedaBr(Dinheiro("-1234567.5")), "-1.234.567,50");
    // An amount below half a cent is shown as zero, without a trace of the third decimal.
    EXPECT_EQ(MoedaBr(Dinheiro("0.004")), "0,00");
}

TEST_F(Livro, SearchRestrictsTheBalancesButNotTheSummary)
{
    Escolher(TLivroCaixa::Historico, "VENDA");
    const TListaCaixa l = livro->Recarregar();
    // Sorted by history, VENDA AVULSA (107) comes before VENDA BALCAO (104), although its code is
    // higher.
    EXPECT_EQ(Codigos(l), (std::vector<int>{107, 104}));
    // The search also filters the rows before the period. Neither SALDO INICIAL nor TARIFA matches
    // VENDA, so the earlier balance is zero and the closing one is just 12.49 + 50.25 = 62.74.
    EXPECT_EQ(l.saldoAnterior, Currency());
    EXPECT_EQ(l.entradas, Dinheiro("62.74"));
    EXPECT_EQ(l.saldo, Dinheiro("62.74"));

    // The summary must ignore this account as well as the search text. Card entries are 200 +
    // 12.49 = 212.49 from accounts 2 and 3, cash is 50.25 in and 10.10 out, and the difference is
    // 262.74 - 10.10 = 252.64.
    livro->conta = 2;
    const TResumoCaixa r = livro->Resumo();
    ASSERT_EQ(r.grupos.size(), 2u);
    EXPECT_EQ(r.grupos[0].tipo, "C");
    EXPECT_EQ(r.grupos[0].rotulo, QString::fromUtf8("CARTÃO DE CRÉDITO"));
    EXPECT_EQ(r.grupos[0].entrada, Dinheiro("212.49"));
    EXPECT_EQ(r.grupos[1].rotulo, "DINHEIRO");
    EXPECT_EQ(r.grupos[1].entrada, Dinheiro("50.25"));
    EXPECT_EQ(r.grupos[1].saida, Dinheiro("10.10"));
    EXPECT_EQ(r.diferenca, Dinheiro("252.64"));
    // The heading still names the search text and the sort column, even though the summary's
    // figures are not restricted by them.
    EXPECT_EQ(livro->Parametro(), "PERÍODO DE 01/03/2026 ATÉ 20/03/2026  | FILTRO:VENDA | ORDENADO: Histórico");

    // The history column with nothing typed hides the rows without a history.
    livro->conta = 0;
    Escolher(TLivroCaixa::Historico, "");
    // Row 105 was inserted without a history and drops out here, although no text was typed.
    EXPECT_EQ(Codigos(livro->Recarregar()), (std::vector<int>{106, 107, 104}));
}

TEST_F(Livro, TypedValuesAreBoundAndMoneyIsReadInPortuguese)
{
    DefineEmpresa("PESQUISA_POR_PARTE", "S");
    struct Caso
    {
        int coluna;
        QString texto;
        std::vector<int> esperado;
    };
    // A typed amount is a minimum, not an exact match: "12,50" leaves out the entry of 12.49 and
    // "12,49" brings it in. The dot separates thousands, so "1.000,00" finds nothing, whereas a
    // reading of 1 would have found 104, 106 and 107. A document text longer than its column must
    // give an empty list rather than a database error.
    const Caso casos[] = {
        {TLivroCaixa::Entrada, "12,50", {104, 106}},
        {TLivroCaixa::Entrada, "12,49", {104, 106, 107}},
        {TLivroCaixa::Entrada, "1.000,00", {}},
        {TLivroCaixa::Entrada, "1 or 1=1", {}},
        {TLivroCaixa::Saida, "10,1", {105}},
        {TLivroCaixa::Saida, "0) OR (1=1", {}},
        {TLivroCaixa::Codigo, "10", {104, 105, 106, 107}},
        {TLivroCaixa::Codigo, "1 or 1=1", {}},
        {TLivroCaixa::Documento, "O'B%", {}},
        {TLivroCaixa::Documento, "106", {106}},
        {TLivroCaixa::Documento, "UM TEXTO MAIS LONGO QUE A COLUNA", {}},
        {TLivroCaixa::Historico, "BALCAO", {104}}, // anywhere with PESQUISA_POR_PARTE "S"
        {TLivroCaixa::Historico, "%", {}},
        {TLivroCaixa::PlanoContas, "VEND", {104, 105, 106, 107}},
        {TLivroCaixa::Conta, "COFRE' OR '1'='1", {}},
        {TLivroCaixa::Conta, "BRASIL", {106}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 [%2]").arg(c.coluna).arg(c.texto).toStdString());
        Escolher(c.coluna, c.texto);
        TListaCaixa l;
        // The list is declared outside the macro so that it can still be checked afterwards. Text
        // that is no number or contains quotes must not raise an exception either.
        EXPECT_NO_THROW(l = livro->Recarregar());
        std::vector<int> codigos = Codigos(l);
        std::sort(codigos.begin(), codigos.end());
        EXPECT_EQ(codigos, c.esperado);
    }
}

TEST_F(Livro, OrderFollowsTitleClicksAndAnInvalidDateReadsNothing)
{
    livro->ClicarTitulo(TLivroCaixa::Codigo); // the click made when the screen is shown: newest first
    // The descending order shows that this first click flips the direction of a column that was
    // already chosen.
    EXPECT_EQ(Codigos(livro->Recarregar()), (std::vector<int>{107, 106, 105, 104}));
    EXPECT_EQ(livro->Titulos().first(), ">>Código");
    EXPECT_EQ(livro->RotuloPesquisa(), "Localizar <<Código>>");
    livro->pesquisa = "10";
    // Choosing another column drops the typed "10". Kept as a minimum for the entry column, it
    // would have hidden row 105, whose entry is zero and which must come first in the ascending
    // list.
    livro->ClicarTitulo(TLivroCaixa::Entrada);
    EXPECT_TRUE(livro->pesquisa.isEmpty());
    EXPECT_EQ(Codigos(livro->Recarregar()), (std::vector<int>{105, 107, 104, 106}));
    livro->dataFim = "31/02/2026";
    // The list refuses a day that does not exist instead of moving it to a nearby date, so no
    // balance is shown for a period nobody asked for.
    EXPECT_THROW(livro->Recarregar(), EConvertError);
    // The summary reads the dates leniently: an invalid one is today.
    EXPECT_EQ(livro->Resumo().entradas, Dinheiro("262.74"));

    EXPECT_TRUE(livro->MostrarSaldoAnterior());
    DefineEmpresa("OCULTAR_SALDO_ANTERIOR", "S");
    EXPECT_FALSE(livro->MostrarSaldoAnterior());
}

TEST_F(Livro, EditAndDeleteRefusalsByLinkColumn)
{
    // Payment 44 belongs to bill 400. The edit refusal for FKPAGAR = 44 must quote 400, which
    // proves that the payment is looked up and its own code is not shown.
    dados->Executa("INSERT INTO CPPAGAMENTO (CODIGO, FKPAGAR) VALUES (44, 400)");
    dados->Commit();
    struct Caso
    {
        const char* colunas;
        int conta;
        QString alterar; // empty: allowed
        QString excluir; // empty: allowed
    };
    const QString altera = "\rNão pode ser alterado por esta tela!\r";
    const QString exclui = "Não pode ser excluida por esta tela!\r";
    // Editing and deleting follow separate rules. A transfer row may be deleted but not edited, a
    // cash summary row may be edited but not deleted, and a row in register account 4 may only be
    // deleted. In the last case a zero or null link and BLOQUEADO 'N' count as no link at all.
    const Caso casos[] = {
        {"BLOQUEADO = 'S'", 1, "Não é possivel alterar lançamento automático!",
         "Não é possivel alterar lançamento automático!"},
        {"TRANSFERENCIA = 5", 1, "Não é possivel alterar Transferência!", ""},
        {"FKCOMPRA = 7", 1, "Lançamento gerado pela COMPRA Nº7" + altera + "É necessário alterar a Compra!",
         "Lançamento gerado pela COMPRA Nº7\r" + exclui + "É necessário Cancelar a Compra!"},
        {"FKVENDA = 8", 1, "Lançamento gerado pela VENDA Nº8" + altera + "É necessário alterar a Venda!",
         "Lançamento gerado pela VENDA Nº8\r" + exclui + "É necessário Cancelar a Venda!"},
        {"FKRECEBER = 9", 1,
         "Lançamento gerado pelo CONTAS RECEBER Nº9" + altera + "É necessário alterar o Recebimento!",
         "Lançamento gerado pelo CONTAS RECEBER,\r\n" + exclui + "É necessário Cancelar o Recebimento!"},
        {"FKPAGAR = 44", 1, "Lançamento gerado pelo CONTAS PAGAR Nº400" + altera + "É necessário alterar o Pagamento!",
         "Lançamento gerado pelo CONTAS PAGAR \r\n" + exclui + "É necessário Cancelar o Pagamento!"},
        {"RESUMO_CAIXA = 'S'", 1, "", "Resumo caixa não pode ser apagado!"},
        {"FKVENDA = 0, FKCOMPRA = NULL, BLOQUEADO = 'N'", 4,
         "Conta é SubCaixa!\rNão é permitido inserir dados manualmente nesta conta!", ""},
    };
    int codigo = 500;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.colunas);
        // The SQL fragment of the case sets the link columns on a fresh row, numbered from 501 up,
        // so no case sees the links of another.
        Linha(++codigo, QDate(2026, 3, 10), c.conta, "1", "0", QString("X"), 1, 1, QString::fromLatin1(c.colunas));
        dialogos->registros.clear();
        EXPECT_EQ(livro->PodeAlterar(codigo), c.alterar.isEmpty());
        EXPECT_EQ(livro->PodeExcluir(codigo), c.excluir.isEmpty());
        QStringList esperado;
        if (!c.alterar.isEmpty()) esperado << c.alterar;
        if (!c.excluir.isEmpty()) esperado << c.excluir;
        // An allowed action must stay silent. The messages are compared as a whole list, with the
        // edit refusal first because PodeAlterar is called first.
        EXPECT_EQ(Mensagens(), esperado);
    }
    dialogos->registros.clear();
    // Code 0 means that no row is selected, and each action has its own message for it.
    EXPECT_FALSE(livro->PodeAlterar(0));
    EXPECT_FALSE(livro->PodeExcluir(0));
    EXPECT_EQ(Mensagens(),
              (QStringList{"Não exite lançamento para ser alterado!", "Não exite lançamento para ser excluído!"}));
}

TEST_F(Livro, DeleteAsksFirstAndTakesOnlyItsRow)
{
    dados->eSupervisor = false;
    EXPECT_TRUE(livro->PrecisaSupervisor());
    dados->eSupervisor = true;
    EXPECT_FALSE(livro->PrecisaSupervisor());
    // A row whose TRANSFERENCIA names no transfer goes alone.
    Linha(601, QDate(2026, 3, 10), 1, "1", "0", QString("X"), 1, 1, "TRANSFERENCIA = 105");
    // Only one answer is queued, for the first Excluir, which must then leave the row in place.
    // The second call has no refusal waiting and deletes it.
    dialogos->respostas = {0}; // "Não"
    EXPECT_FALSE(livro->Excluir(601));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE CODIGO = 601"), 1);
    EXPECT_EQ(dialogos->registros.last().texto, "Deseja realmente excluir conta?");
    EXPECT_TRUE(livro->Excluir(601));
    // Of the two codes exactly one is left: 105, since 601 has just been deleted.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE CODIGO IN (601, 105)"), 1);
}

// Adds no rows of its own, so the entry tests begin with an empty book.
class Lancamento : public financeiroteste::Loja
{};

TEST_F(Lancamento, ManualEntryTakesItsSideFromThePlan)
{
    TCadastroCaixa cad(*dados);
    TEntradaCaixa e = cad.Novo();
    EXPECT_EQ(e.emissao, QDate(2026, 3, 20));
    EXPECT_EQ(e.empresa, 1);
    // The required fields are reported one at a time, in the order plan, account, payment method.
    // Each step below fills one more field and expects the next message.
    EXPECT_EQ(cad.Gravar(e, true), "Selecione Plano de contas!");
    e.plano = 21; // debit
    EXPECT_EQ(cad.Gravar(e, true), "Selecione a Conta!");
    e.conta = 4; // a register is not offered
    EXPECT_EQ(cad.Gravar(e, true), "Selecione a Conta!");
    e.conta = 2;
    EXPECT_EQ(cad.Gravar(e, true), "Selecione a Forma de Pagamento!");
    e.fpg = 1;
    // Both sides are filled on purpose. Plan 21 is a debit, so only the 12.5 of SAIDA may be
    // stored and the 5 of ENTRADA must become zero.
    e.entrada = Dinheiro("5");
    e.saida = Dinheiro("12.5");
    e.historico = "ENERGIA";
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CAIXA").toInt(), 0);
    EXPECT_TRUE(cad.Gravar(e, true).isEmpty());
    // Gravar puts the drawn code back into the entry, and the queries below depend on it.
    EXPECT_GT(e.codigo, 0);
    QSqlQuery q = dados->Executa("SELECT ENTRADA, SAIDA, TIPO_MOVIMENTO, HORA_EMISSAO, DT_CADASTRO, TRANSFERENCIA, "
                                 "EMPRESA FROM CAIXA WHERE CODIGO = ?",
                                 {e.codigo});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Currency::fromVariant(q.value(0)), Currency());
    EXPECT_EQ(Currency::fromVariant(q.value(1)), Dinheiro("12.5"));
    EXPECT_EQ(q.value(2).toString(), "DD");
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_EQ(q.value(4).toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(q.value(5).toInt(), 0);
    EXPECT_EQ(q.value(6).toInt(), 1);
    // Closes the select before the same row is read again and edited.
    q.finish();

    // Edited onto a credit plan: SAIDA cleared, "RD".
    TEntradaCaixa ed = *cad.Ler(e.codigo);
    ed.plano = 20;
    // The entry was read back with SAIDA 12.5. Changing to credit plan 20 must store 99.99 as
    // ENTRADA and reset SAIDA, or the row would count on both sides.
    ed.entrada = Dinheiro("99.99");
    EXPECT_TRUE(cad.Gravar(ed, false).isEmpty());
    EXPECT_EQ(dados->Valor("SELECT TIPO_MOVIMENTO FROM CAIXA WHERE CODIGO = ?", {e.codigo}).toString(), "RD");
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT SAIDA FROM CAIXA WHERE CODIGO = ?", {e.codigo})), Currency());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 1);
    EXPECT_EQ(cad.Formas().size(), 2u); // the store-credit method is not offered
}

TEST_F(Lancamento, AKeyTakenMeanwhileIsDrawnAgainUpToThreeTimes)
{
    // Another terminal (an autonomous transaction) writes the key this entry drew just before it:
    // `vezes` times in a row.
    auto corrida = [this](int vezes) {
        dados->Executa(QStringLiteral("CREATE OR ALTER SEQUENCE GEN_CORRIDA_TESTE START WITH 0"));
        // The sequence is committed first because the trigger created next refers to it by name.
        dados->Commit();
        // The sequence counts attempts and, unlike table rows, keeps its value when a failed
        // insert is undone. The rival row has DOC 'OUTRO', so it does not set off the same branch
        // again. CREATE OR ALTER lets the helper run twice in one test, restarting the count with
        // another limit.
        dados->Executa(QStringLiteral("CREATE OR ALTER TRIGGER TG_CORRIDA FOR CAIXA BEFORE INSERT AS BEGIN "
                                      "IF (NEW.DOC = 'MANUAL' AND GEN_ID(GEN_CORRIDA_TESTE, 1) <= %1) THEN "
                                      "IN AUTONOMOUS TRANSACTION DO "
                                      "INSERT INTO CAIXA (CODIGO, EMPRESA, DOC) VALUES (NEW.CODIGO, 1, 'OUTRO'); END")
                           .arg(vezes));
        dados->Commit();
    };
    TCadastroCaixa cad(*dados);
    TEntradaCaixa e = cad.Novo();
    e.plano = 20;
    e.conta = 1;
    e.fpg = 1;
    e.doc = "MANUAL";
    e.entrada = Dinheiro("1");
    // Draws 1 and 2 find their key taken and draw 3 goes through. That leaves one MANUAL row and
    // two OUTRO rows, which stay because they were committed in their own transactions.
    corrida(2);
    EXPECT_TRUE(cad.Gravar(e, true).isEmpty());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE DOC = 'MANUAL'"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE DOC = 'OUTRO'"), 2);

    // Removes the rows of the first round so that the final count of MANUAL rows can be zero.
    dados->Executa("DELETE FROM CAIXA");
    dados->Commit();
    corrida(3);
    TEntradaCaixa outra = cad.Novo();
    outra.plano = 20;
    outra.conta = 1;
    outra.fpg = 1;
    outra.doc = "MANUAL";
    // With three collisions the third and last attempt fails too, and the database error reaches
    // the caller instead of a refusal text.
    EXPECT_THROW(cad.Gravar(outra, true), ErroBanco);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE DOC = 'MANUAL'"), 0);
}

} // namespace
