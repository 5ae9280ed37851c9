// The status machine of type 1 (its transition table, supervisor, required column and custom field,
// stock effect over parts, kits and grid rows, warranty, approval, commission, two terminals at
// once, a failure injected by a trigger), the default statuses of a new type and deletion.
#include "tests/support/os/OSTeste.h"

#include "tests/support/FalhaInjetada.h"

#include <QSqlQuery>

using namespace osteste;

namespace {

// Each case stores an order, drives TOSController against a database reset in SetUp, and compares
// the result with the rows left behind. The fixture supplies six products with known balances,
// helpers to build orders and items, and two one-line summaries (Saldos for balances, Baixados for
// item flags) that make a stock movement a plain string comparison. Data is committed before the
// controller is called, because one case opens a second connection that sees only committed rows.
// The later cases cover the seeded statuses of a new type and the rules for deleting an order.
class StatusOS : public Loja
{
protected:
    // Brings type 1 to a known state on top of Loja's data: stock movement on, no required column,
    // no custom fields. Cases that need one of these switch it on themselves, so a refusal comes
    // from what the case set up and not from leftover configuration.
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would go on with a store that may not be ready.
        if (HasFatalFailure()) return;
        for (const char* t : {"PRODUTO_COMPOSICAO", "PRODUTO_GRADE", "OS_CAMPO_VALOR", "OS_RECORRENCIA"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        dados->Executa("DELETE FROM OS_TIPO_CAMPO");
        dados->Executa("UPDATE OS_TIPO SET MOVIMENTA_ESTOQUE = 'S' WHERE CODIGO = 1");
        // A required column left on any transition of the type would refuse moves that other cases
        // expect to succeed.
        dados->Executa("UPDATE OS_STATUS_TRANSICAO SET CAMPO_OBRIGATORIO = NULL WHERE FK_OS_TIPO = 1");
        // A part P (10), a service product S (11), a kit K (12) of 2 x X (13) and 3 x Y (14), a
        // T-shirt G (15) with its size row 150.
        Produto(10, "10", "N", "N");
        Produto(11, "10", "N", "S");
        Produto(12, "10", "S", "N");
        Produto(13, "100", "N", "N");
        Produto(14, "100", "N", "N");
        Produto(15, "20", "N", "N");
        dados->Executa("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (12, 13, 2)");
        dados->Executa("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (12, 14, 3)");
        dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, QTD) VALUES (150, 15, 8)");
        // Until this commit the rows are visible to this connection only; the two-terminal case
        // reads them from another one.
        dados->Commit();
    }
    // Writes the row whether or not the code exists, so a product already there gets its balance
    // and flags overwritten instead of raising a duplicate key. The flags are 'S' or 'N' and come
    // in the order kit, then service.
    void Produto(int codigo, const char* saldo, const char* kit, const char* servico)
    {
        dados->Executa("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, COMPOSICAO, SERVICO) "
                       "VALUES (?, 'PRODUTO', ?, ?, ?) MATCHING (CODIGO)",
                       {codigo, QString::fromLatin1(saldo), QString::fromLatin1(kit), QString::fromLatin1(servico)});
    }
    // Adds one item and commits. Price and total are fixed at 10 whatever the quantity, so these
    // items suit stock and warranty cases, not sums. Every item starts with ESTOQUE_BAIXADO 'N',
    // meaning its stock has not been taken out yet.
    void Item(int codigo, int os, const char* tipo, int produto, const char* qtd, int grade = 0, int garantia = 0)
    {
        // A grade of 0 is stored as 0, while a warranty of 0 becomes a typed NULL, so an item
        // without warranty has no value at all rather than zero days.
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, QTD, PRECO, TOTAL, FK_GRADE, "
                       "GARANTIA_DIAS, ESTOQUE_BAIXADO) VALUES (?, ?, ?, ?, ?, 10, 10, ?, ?, 'N')",
                       {codigo, os, QString::fromLatin1(tipo), produto, QString::fromLatin1(qtd), grade,
                        garantia > 0 ? QVariant(garantia) : QVariant(QMetaType(QMetaType::Int))});
        dados->Commit();
    }
    // The order with P x 1, S x 1, K x 2 and G (size 150) x 1.
    void OrdemComEstoque(int os, const char* situacao = "A")
    {
        Ordem(os, situacao, "100.00");
        // Item codes are the order number times ten plus a position: order 7 gets 71 to 74. Cases
        // name items by these codes, and 75 is the next free one. This part carries 30 days of
        // warranty against the kit's 90, so the two can be told apart on the header.
        Item(os * 10 + 1, os, "P", 10, "1", 0, 30);
        // The service product is entered with item type 'M', unlike the other three, and its
        // balance must stay put.
        Item(os * 10 + 2, os, "M", 11, "1");
        Item(os * 10 + 3, os, "P", 12, "2", 0, 90);
        Item(os * 10 + 4, os, "P", 15, "1", 150);
    }
    // Puts the six balances and the size row's balance in one string, such as "10:10 11:10 12:10
    // 13:100 14:100 15:20 g:8". A movement on the wrong product therefore shows up even where a
    // case expects no change. Values are printed without decimals, so a fractional movement would
    // not be seen exactly.
    QString Saldos()
    {
        QStringList l;
        QSqlQuery q = dados->Executa("SELECT CODIGO, QTD_ATUAL FROM PRODUTO WHERE CODIGO BETWEEN 10 AND 15 ORDER BY CODIGO");
        while (q.next()) l << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(Currency::fromVariant(q.value(1)).toString(0));
        l << QStringLiteral("g:") + Currency::fromVariant(dados->Valor("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = 150")).toString(0);
        return l.join(QLatin1Char(' '));
    }
    // Joins the items' flags in item code order, "NNNN" for a fresh OrdemComEstoque. The inner
    // query does the sorting because LIST itself has no ordering clause.
    QString Baixados(int os)
    {
        return Texto("SELECT LIST(TRIM(ESTOQUE_BAIXADO), '') FROM (SELECT ESTOQUE_BAIXADO FROM OS_DETALHE WHERE "
                     "FK_OS_MASTER = ? ORDER BY CODIGO)",
                     {os});
    }
    // Asks for the move by the letter of the target situation, not by a status code. The letter is
    // passed on untouched, spaces included, which the " F" case relies on.
    TResultadoTransicaoOS Mudar(int os, const char* letra, bool supervisor = false)
    {
        return TOSController::MudarStatusPorEspelho(*dados, os, QString::fromLatin1(letra), supervisor);
    }
    // Reads the letter straight from the header, independently of what the controller reported.
    QString Situacao(int os) { return Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = ?", {os}); }
    static constexpr const char* kInicial = "10:10 11:10 12:10 13:100 14:100 15:20 g:8";
    // Balances after one OrdemComEstoque is concluded. P goes from 10 to 9; two kits take 2 x 2 =
    // 4 of X (100 to 96) and 2 x 3 = 6 of Y (100 to 94); the T-shirt drops from 20 to 19 and its
    // size row from 8 to 7. The service product and the kit's own balance stay at 10.
    static constexpr const char* kBaixado = "10:9 11:10 12:10 13:96 14:94 15:19 g:7";
};

// Walks the table of type 1 with a fresh order for each case, checking result, message, stored
// letter and history together, so a refusal that still wrote something would fail.
TEST_F(StatusOS, TabelaDeTransicoesDoTipo1)
{
    struct Caso
    {
        const char* de;
        const char* para;
        bool supervisor;
        bool sucesso;
        // Separate from sucesso because a move refused for lack of a supervisor can be retried
        // with one, while a move missing from the table cannot.
        bool faltouSupervisor;
        const char* mensagem;
    };
    // Three groups: moves that go through, moves that exist but need the supervisor, and moves
    // that are refused. Cancelled to open and invoiced to concluded are tried with the supervisor
    // flag set, showing that authorisation does not create a missing transition. An unknown
    // letter, or one with a leading space, fails earlier, when no status is found for it.
    const Caso casos[] = {
        {"A", "F", false, true, false, ""},
        {"A", "C", false, true, false, ""},
        {"F", "I", false, true, false, ""},
        {"O", "A", false, true, false, ""},
        {"O", "C", false, true, false, ""},
        {"F", "A", true, true, false, ""},
        {"F", "C", true, true, false, ""},
        {"F", "A", false, false, true, "A transicao para \"ABERTA\" exige autorizacao do supervisor."},
        {"F", "C", false, false, true, "A transicao para \"CANCELADA\" exige autorizacao do supervisor."},
        {"A", "I", false, false, false, "Transicao de \"ABERTA\" para \"FATURADA\" nao permitida para este Tipo de OS."},
        {"O", "F", false, false, false,
         "Transicao de \"ORCAMENTO\" para \"CONCLUIDA\" nao permitida para este Tipo de OS."},
        {"C", "A", true, false, false, "Transicao de \"CANCELADA\" para \"ABERTA\" nao permitida para este Tipo de OS."},
        {"I", "F", true, false, false,
         "Transicao de \"FATURADA\" para \"CONCLUIDA\" nao permitida para este Tipo de OS."},
        {"A", "X", false, false, false,
         "Tipo de OS sem status para a situacao \"X\". Revise em Configuracoes > Tipos de OS."},
        {"A", " F", false, false, false,
         "Tipo de OS sem status para a situacao \" F\". Revise em Configuracoes > Tipos de OS."},
    };
    // Incremented before use, so the fifteen cases get orders 101 to 115 and no case sees
    // another's history.
    int os = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.de) + " -> " + c.para);
        Ordem(++os, c.de, "0");
        const TResultadoTransicaoOS r = Mudar(os, c.para, c.supervisor);
        EXPECT_EQ(r.Sucesso, c.sucesso);
        EXPECT_EQ(r.FaltouSupervisor, c.faltouSupervisor);
        EXPECT_EQ(r.Mensagem, QString::fromLatin1(c.mensagem));
        // A refused move must leave the starting letter in place, a successful one the target
        // letter.
        EXPECT_EQ(Situacao(os), QString::fromLatin1(c.sucesso ? c.para : c.de).trimmed());
        // One STATUS event for a successful move, none for a refusal.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE FK_OS = ? AND TIPO = 'STATUS'", {os}), c.sucesso ? 1 : 0);
    }
    // Number 999 lies beyond those created by the loop, so the order is missing.
    const TResultadoTransicaoOS r = Mudar(999, "F");
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Mensagem, QStringLiteral("OS nao encontrada!"));
}

// Asking for the letter the order already has counts as success without looking for an A to A
// transition. The order carries stock items, so an unwanted movement would show in the balances.
TEST_F(StatusOS, AMesmaSituacaoNaoGravaNada)
{
    OrdemComEstoque(7);
    const TResultadoTransicaoOS r = Mudar(7, "A");
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO"), 0);
    EXPECT_EQ(Saldos(), QLatin1String(kInicial));
}

// Starts from a header whose letter and status code disagree. The letter wins: the order is
// approved as a quote, the stale code is replaced, and the mismatch is recorded as an event of its
// own.
TEST_F(StatusOS, EventoStatusAprovacaoEAjuste)
{
    Ordem(7, "O", "0");
    dados->Executa("UPDATE OS_MASTER SET FK_STATUS = 3 WHERE CODIGO = 7"); // "CANCELADA", changed by older code
    dados->Commit();
    ASSERT_TRUE(Mudar(7, "A").Sucesso);
    QSqlQuery q = dados->Executa("SELECT DATA_APROVACAO, HORA_APROVACAO, FK_USUARIO_APROVACAO, DATA_INICIO, FK_STATUS "
                                 "FROM OS_MASTER WHERE CODIGO = 7");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.value(1).toTime(), QTime(9, 0));
    // This 7 is the approving user's code, which happens to equal the order number.
    EXPECT_EQ(q.value(2).toInt(), 7);
    EXPECT_EQ(q.value(3).toDate(), QDate(2026, 3, 10));
    // Status 1 is the open one, so the stale 3 is gone from the header.
    EXPECT_EQ(q.value(4).toInt(), 1);
    // Sorted by event code, which also fixes the order of writing: approval first, then the
    // adjustment, then the transition itself.
    EXPECT_EQ(Texto("SELECT LIST(TRIM(TIPO) || '=' || DESCRICAO, '|') FROM (SELECT TIPO, DESCRICAO FROM OS_EVENTO "
                    "ORDER BY CODIGO)"),
              QStringLiteral("APROVACAO=Orcamento aprovado|AJUSTE=Status sincronizado com situacao alterada por fora "
                             "(importacao legada)|STATUS=Transicao de status"));
    // The origin is named from the letter 'O'. Had the stale code been used, it would read
    // CANCELADA.
    EXPECT_EQ(Texto("SELECT STATUS_DE || '>' || STATUS_PARA FROM OS_EVENTO WHERE TIPO = 'STATUS'"),
              QStringLiteral("ORCAMENTO>ABERTA"));
}

// The required column is configured as free text, so only a name that matches a real column is
// enforced. Case and surrounding spaces do not matter; any other text is ignored and the order
// concludes.
TEST_F(StatusOS, ColunaObrigatoriaSoComNomeQueOCatalogoConhece)
{
    const struct
    {
        const char* campo;
        const char* laudo; // nullptr: empty
        // An empty message also means the move must succeed; the last check of the loop relies on
        // that.
        const char* mensagem;
    } casos[] = {
        {"laudo", nullptr, "Preencha o campo LAUDO da OS antes da transicao para \"CONCLUIDA\"."},
        {" Laudo ", nullptr, "Preencha o campo LAUDO da OS antes da transicao para \"CONCLUIDA\"."},
        {"laudo", "trocado o capacitor", ""},
        {"LAUDO;PROBLEMA", nullptr, ""},
        {"LAUDO FROM OS_MASTER --", nullptr, ""},
        {"NAO_EXISTE", nullptr, ""},
        {"RDB$RELATION_NAME", nullptr, ""},
        {"", nullptr, ""},
    };
    int os = 200;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        // Rewrites the same row, open to concluded, on each pass, so only the current case's name
        // is in force.
        dados->Executa("UPDATE OS_STATUS_TRANSICAO SET CAMPO_OBRIGATORIO = ? WHERE FK_OS_TIPO = 1 AND FK_STATUS_DE = 1 "
                       "AND FK_STATUS_PARA = 2",
                       {QString::fromLatin1(c.campo)});
        Ordem(++os, "A", "0");
        // With nullptr the column keeps what Ordem stored, which the first two cases expect to
        // count as empty.
        if (c.laudo) dados->Executa("UPDATE OS_MASTER SET LAUDO = ? WHERE CODIGO = ?", {QString::fromLatin1(c.laudo), os});
        dados->Commit();
        const TResultadoTransicaoOS r = Mudar(os, "F");
        EXPECT_EQ(r.Mensagem, QString::fromLatin1(c.mensagem));
        EXPECT_EQ(r.Sucesso, QByteArray(c.mensagem).isEmpty());
    }
}

// Required custom fields block the conclusion one at a time, the lowest ORDEM first, until each
// active one has a value.
TEST_F(StatusOS, CampoExtraObrigatorioParaConcluir)
{
    dados->Executa("INSERT INTO OS_TIPO_CAMPO (CODIGO, FK_OS_TIPO, NOME, ROTULO, OBRIGATORIO, ATIVO, ORDEM) "
                   "VALUES (1, 1, 'SERIE', 'Numero de serie', 'S', 'S', 1)");
    // Neither a label nor an ATIVO value: the field must still count as active, and the message
    // falls back to its name, VOLTAGEM.
    dados->Executa("INSERT INTO OS_TIPO_CAMPO (CODIGO, FK_OS_TIPO, NOME, ROTULO, OBRIGATORIO, ATIVO, ORDEM) "
                   "VALUES (2, 1, 'VOLTAGEM', NULL, 'S', NULL, 2)");
    // Switched off but sorted first with ORDEM 0. If inactive fields were not skipped, the first
    // message would name this one.
    dados->Executa("INSERT INTO OS_TIPO_CAMPO (CODIGO, FK_OS_TIPO, NOME, OBRIGATORIO, ATIVO, ORDEM) "
                   "VALUES (3, 1, 'DESLIGADO', 'S', 'N', 0)");
    Ordem(7, "A", "0");
    EXPECT_EQ(Mudar(7, "F").Mensagem,
              QStringLiteral("Preencha o campo \"Numero de serie\" (aba Campos Extras da OS) antes de concluir!"));
    dados->Executa("INSERT INTO OS_CAMPO_VALOR (CODIGO, FK_OS, FK_TIPO_OS_CAMPO, VALOR) VALUES (1, 7, 1, 'AB12')");
    // A value made only of spaces counts as not filled in, so the next attempt still stops at this
    // field.
    dados->Executa("INSERT INTO OS_CAMPO_VALOR (CODIGO, FK_OS, FK_TIPO_OS_CAMPO, VALOR) VALUES (2, 7, 2, '   ')");
    dados->Commit();
    EXPECT_EQ(Mudar(7, "F").Mensagem,
              QStringLiteral("Preencha o campo \"VOLTAGEM\" (aba Campos Extras da OS) antes de concluir!"));
    dados->Executa("UPDATE OS_CAMPO_VALOR SET VALOR = '220' WHERE CODIGO = 2");
    dados->Commit();
    EXPECT_TRUE(Mudar(7, "F").Sucesso);
}

// The item flags make the movement repeatable: concluding takes out items marked 'N', reopening
// puts back those marked 'S', and each move flips the flag. Without them a second conclusion or
// the invoicing could move the same goods twice.
TEST_F(StatusOS, ConcluirReabrirConcluirMoveOEstoqueUmaVezCadaSentido)
{
    OrdemComEstoque(7);
    ASSERT_TRUE(Mudar(7, "F").Sucesso);
    // P -1, the service product untouched, the kit's components X -4 and Y -6 (its own balance
    // unchanged), the T-shirt and its size row -1.
    EXPECT_EQ(Saldos(), QLatin1String(kBaixado));
    EXPECT_EQ(Baixados(7), QStringLiteral("SSSS"));
    // Item 71 is the order's first item, P.
    EXPECT_TRUE(TOSController::ItemComEstoqueBaixado(*dados, 71));

    // Reopening a concluded order needs the supervisor flag; without it the move is refused and
    // the stock would stay out.
    ASSERT_TRUE(Mudar(7, "A", true).Sucesso);
    EXPECT_EQ(Saldos(), QLatin1String(kInicial));
    EXPECT_EQ(Baixados(7), QStringLiteral("NNNN"));

    Item(75, 7, "P", 10, "2"); // added while reopened
    ASSERT_TRUE(Mudar(7, "F").Sucesso);
    // P falls by both of its items, 10 - 1 - 2 = 7, while the others return to the same figures as
    // after the first conclusion.
    EXPECT_EQ(Saldos(), QStringLiteral("10:7 11:10 12:10 13:96 14:94 15:19 g:7"));
    // Invoicing takes out nothing already out.
    ASSERT_TRUE(Mudar(7, "I").Sucesso);
    EXPECT_EQ(Saldos(), QStringLiteral("10:7 11:10 12:10 13:96 14:94 15:19 g:7"));
}

// Invoicing looks at the item flags, not at the previous letter. The items are still 'N' although
// the order is already concluded, so the goods leave the stock now.
TEST_F(StatusOS, FaturarSemBaixaAntesTiraOEstoque)
{
    OrdemComEstoque(7, "F"); // concluded by older code: nothing taken out
    ASSERT_TRUE(Mudar(7, "I").Sucesso);
    EXPECT_EQ(Saldos(), QLatin1String(kBaixado));
}

// With movement switched off for the type, the move succeeds but the flags stay 'N' as well.
// Marking them 'S' would make a later reopening return goods that never left.
TEST_F(StatusOS, TipoQueNaoMovimentaEstoque)
{
    dados->Executa("UPDATE OS_TIPO SET MOVIMENTA_ESTOQUE = 'N' WHERE CODIGO = 1");
    dados->Commit();
    OrdemComEstoque(7);
    ASSERT_TRUE(Mudar(7, "F").Sucesso);
    EXPECT_EQ(Saldos(), QLatin1String(kInicial));
    EXPECT_EQ(Baixados(7), QStringLiteral("NNNN"));
}

// A database error in the middle of the conclusion must undo the whole of it: letter, balances,
// item flags and history.
TEST_F(StatusOS, UmaFalhaDeixaSituacaoEEstoqueComoEstavam)
{
    OrdemComEstoque(7);
    dados->Executa("CREATE EXCEPTION E_TESTE_STATUS 'conclusao recusada pelo teste'");
    // The exception is committed first because the trigger created next refers to it.
    dados->Commit();
    // The condition limits the error to the step into 'F', so other updates of the header pass
    // through.
    dados->Executa("CREATE TRIGGER T_TESTE_STATUS FOR OS_MASTER BEFORE UPDATE AS BEGIN "
                   "IF (NEW.SITUACAO = 'F' AND OLD.SITUACAO <> 'F') THEN EXCEPTION E_TESTE_STATUS; END");
    dados->Commit();
    const TResultadoTransicaoOS r = Mudar(7, "F");
    EXPECT_FALSE(r.Sucesso);
    // The user gets a fixed prefix followed by the database's own text, so both parts are checked
    // separately.
    EXPECT_TRUE(r.Mensagem.startsWith(QLatin1String("Falha na transicao de status: "))) << r.Mensagem.toStdString();
    EXPECT_TRUE(r.Mensagem.contains(QLatin1String("conclusao recusada pelo teste"))) << r.Mensagem.toStdString();
    EXPECT_EQ(Situacao(7), QStringLiteral("A"));
    EXPECT_EQ(Saldos(), QLatin1String(kInicial));
    EXPECT_EQ(Baixados(7), QStringLiteral("NNNN"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO"), 0);
}

// The header takes the longest warranty among the items, here 90 days from the kit rather than the
// part's 30, and counts it from the day of conclusion. Reopening clears the end date, since a new
// conclusion starts a new period.
TEST_F(StatusOS, GarantiaNaConclusaoELimpaNaReabertura)
{
    OrdemComEstoque(7);
    ASSERT_TRUE(Mudar(7, "F").Sucesso);
    QSqlQuery q = dados->Executa("SELECT GARANTIA_DIAS, GARANTIA_FIM FROM OS_MASTER WHERE CODIGO = 7");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 90);
    // 90 days after 10 March: 21 to the end of March, 30 in April, 31 in May and 8 in June.
    EXPECT_EQ(q.value(1).toDate(), QDate(2026, 6, 8));
    // Closes the query before the next move updates the same order.
    q.finish();
    ASSERT_TRUE(Mudar(7, "A", true).Sucesso);
    EXPECT_TRUE(dados->Valor("SELECT GARANTIA_FIM FROM OS_MASTER WHERE CODIGO = 7").isNull());
    Ordem(8, "A", "0"); // no items: no warranty
    ASSERT_TRUE(Mudar(8, "F").Sucesso);
    EXPECT_TRUE(dados->Valor("SELECT GARANTIA_DIAS FROM OS_MASTER WHERE CODIGO = 8").isNull());
    EXPECT_TRUE(dados->Valor("SELECT GARANTIA_FIM FROM OS_MASTER WHERE CODIGO = 8").isNull());
}

// Concluding creates a payable for the technician's commission. While it is unpaid, cancelling
// removes it; once a payment is recorded, the order can be neither cancelled nor reopened until
// that payment is reversed.
TEST_F(StatusOS, ComissaoNaConclusaoPagaBloqueiaCancelarAbertaEExcluida)
{
    Ordem(7, "A", "100.00");
    dados->Executa("UPDATE OS_MASTER SET SUBTOTAL_SERVICOS = 100, TOTAL_SERVICOS = 100 WHERE CODIGO = 7");
    // The commission hangs on this line: a service item with an employee. The item and the
    // header's service totals both carry 100, and the payable comes out at 10.
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_FUNCIONARIO, TOTAL) VALUES (1, 7, 'S', 9, 100)");
    dados->Commit();
    ASSERT_TRUE(Mudar(7, "F").Sucesso);
    EXPECT_EQ(Dinheiro("SELECT VALOR FROM CPAGAR WHERE FK_OS = 7"), C("10"));
    // Unpaid: cancelling withdraws it after the change.
    ASSERT_TRUE(Mudar(7, "C", true).Sucesso);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CPAGAR"), 0);

    Ordem(8, "A", "100.00");
    dados->Executa("UPDATE OS_MASTER SET SUBTOTAL_SERVICOS = 100, TOTAL_SERVICOS = 100 WHERE CODIGO = 8");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_FUNCIONARIO, TOTAL) VALUES (2, 8, 'S', 9, 100)");
    dados->Commit();
    ASSERT_TRUE(Mudar(8, "F").Sucesso);
    // A paid amount on the payable is all that marks the commission as paid here.
    dados->Executa("UPDATE CPAGAR SET VLPAGO = 10 WHERE FK_OS = 8");
    dados->Commit();
    // The supervisor flag is set for both targets, so the refusal comes from the paid commission
    // and not from missing authorisation.
    for (const char* destino : {"C", "A"}) {
        const TResultadoTransicaoOS r = Mudar(8, destino, true);
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.Mensagem, QStringLiteral("Esta OS tem comissao de tecnico ja paga no Contas a Pagar. Estorne a baixa "
                                             "da comissao antes de cancelar/reabrir a OS."));
    }
    EXPECT_EQ(Situacao(8), QStringLiteral("F"));
}

// The commission is saved apart from the transition. If it fails, the order stays concluded and
// the history says why there is no payable, instead of the failure going unnoticed.
TEST_F(StatusOS, UmaComissaoQueFalhaNaoDesfazAConclusaoEFicaNoHistorico)
{
    Ordem(7, "A", "100.00");
    dados->Executa("UPDATE OS_MASTER SET SUBTOTAL_SERVICOS = 100, TOTAL_SERVICOS = 100 WHERE CODIGO = 7");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_FUNCIONARIO, TOTAL) VALUES (1, 7, 'S', 9, 100)");
    dados->Commit();
    // Makes the commission fail just before its commit, when its work is done but not yet kept.
    // The replacement lasts as long as this variable does.
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.comissao.antes_do_commit"));
    EXPECT_TRUE(Mudar(7, "F").Sucesso);
    EXPECT_EQ(Situacao(7), QStringLiteral("F"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CPAGAR"), 0);
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_EVENTO WHERE TIPO = 'FINANCEIRO'"),
              QStringLiteral("Comissao nao atualizada: Falha ao lancar comissao da OS 7: falha injetada"));
}

// Reproduces a race without threads: a callback placed at the start of the first terminal's move
// lets the second terminal conclude the order completely. The first must then notice the new
// letter and stop, or the goods would leave the stock twice.
TEST_F(StatusOS, DoisTerminaisConcluindoAMesmaOrdem)
{
    OrdemComEstoque(7);
    auto outro = OutraConexao();
    // The second connection gets its own company and a different user, 8, as another terminal
    // would.
    outro->idEmpresa = 1;
    outro->idUsuario = 8;
    TResultadoTransicaoOS doOutro;
    bool foi = false;
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.status.inicio", [&] {
        // The nested call passes through the same point and would run this callback again. The
        // flag is set before the call, which ends the recursion after one level.
        if (foi) return;
        foi = true;
        doOutro = TOSController::MudarStatusPorEspelho(*outro, 7, QStringLiteral("F"), false);
    }));
    const TResultadoTransicaoOS r = Mudar(7, "F");
    EXPECT_TRUE(doOutro.Sucesso) << doOutro.Mensagem.toStdString();
    EXPECT_FALSE(r.Sucesso);
    // The origin reads CONCLUIDA, so the first terminal checked the order again after the
    // callback. The shortcut for an unchanged letter does not apply here, because the order was
    // still open when the request began.
    EXPECT_EQ(r.Mensagem,
              QStringLiteral("Transicao de \"CONCLUIDA\" para \"CONCLUIDA\" nao permitida para este Tipo de OS."));
    // Goods went out once and a single STATUS event exists, both from the second terminal.
    EXPECT_EQ(Saldos(), QLatin1String(kBaixado));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE TIPO = 'STATUS'"), 1);
}

// Seeding gives a type its five statuses and seven transitions, and can be repeated without adding
// duplicates.
TEST_F(StatusOS, StatusPadraoDeUmTipoNovo)
{
    dados->Executa("INSERT INTO OS_TIPO (CODIGO, DESCRICAO) VALUES (50, 'INSTALACAO')");
    dados->Commit();
    // Type 0 stands for no type; the call must simply pass. The second call for type 50 below
    // checks that existing rows are left alone.
    TOSController::SemearStatusPadrao(*dados, 0);
    TOSController::SemearStatusPadrao(*dados, 50);
    TOSController::SemearStatusPadrao(*dados, 50);
    // Each entry reads description, letter and ORDEM, sorted by code. ORCAMENTO is created last
    // but has ORDEM 0, which puts it first when sorted by that column.
    EXPECT_EQ(Texto("SELECT LIST(TRIM(DESCRICAO) || '/' || TRIM(SITUACAO_ESPELHO) || ORDEM, ' ') FROM (SELECT * FROM "
                    "OS_STATUS WHERE FK_OS_TIPO = 50 ORDER BY CODIGO)"),
              QStringLiteral("ABERTA/A1 CONCLUIDA/F2 CANCELADA/C3 FATURADA/I4 ORCAMENTO/O0"));
    // Four letters for each transition: origin, target, supervisor required, stock effect. "FASE"
    // is concluded to open, with supervisor 'S' and effect 'E'.
    EXPECT_EQ(Texto("SELECT LIST(TRIM(D.SITUACAO_ESPELHO) || TRIM(P.SITUACAO_ESPELHO) || TRIM(T.EXIGE_SUPERVISOR) || "
                    "TRIM(T.EFEITO_ESTOQUE), ' ') FROM (SELECT * FROM OS_STATUS_TRANSICAO WHERE FK_OS_TIPO = 50 ORDER BY "
                    "CODIGO) T JOIN OS_STATUS D ON D.CODIGO = T.FK_STATUS_DE JOIN OS_STATUS P ON P.CODIGO = "
                    "T.FK_STATUS_PARA"),
              QStringLiteral("AFNB FASE ACNN FCSE FINN OANN OCNN"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_STATUS WHERE FK_OS_TIPO = 50 AND DE_SISTEMA = 'S' AND ATIVO = 'S'"), 5);
    // A type whose only concluded status is inactive cannot conclude.
    dados->Executa("UPDATE OS_STATUS SET ATIVO = 'N' WHERE FK_OS_TIPO = 50 AND SITUACAO_ESPELHO = 'F'");
    // Inserted directly so that the order belongs to type 50.
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_OS_TIPO, FK_EMPRESA) VALUES (7, 'A', 50, 1)");
    dados->Commit();
    EXPECT_EQ(Mudar(7, "F").Mensagem,
              QStringLiteral("Tipo de OS sem status para a situacao \"F\". Revise em Configuracoes > Tipos de OS."));
}

using ExclusaoOS = StatusOS;

// ExclusaoOS is an alias of the same fixture, so these cases run under their own suite name with
// the same products and helpers. Each order below has one reason not to be deleted, and each must
// be refused with its own message.
TEST_F(ExclusaoOS, RecusasDaExclusao)
{
    Ordem(1, "F", "0");
    Ordem(2, "I", "0");
    Ordem(3, "A", "0");
    dados->Executa("UPDATE OS_MASTER SET FK_NFE = 44 WHERE CODIGO = 3");
    Ordem(4, "A", "0");
    Pagamento(1, 4, 1, "10.00", "E"); // reversed later: still refused
    Ordem(5, "A", "0");
    Item(51, 5, "P", 10, "1");
    // Only the flag is set and no balance is touched, so the flag alone must be enough to refuse.
    dados->Executa("UPDATE OS_DETALHE SET ESTOQUE_BAIXADO = 'S' WHERE CODIGO = 51");
    Ordem(6, "O", "0");
    Ordem(60, "A", "0");
    // Order 6 is refused because 60 points to it. Order 60 is not tried itself but counts in the
    // final total.
    dados->Executa("UPDATE OS_MASTER SET FK_OS_ORIGEM = 6 WHERE CODIGO = 60");
    Ordem(8, "A", "0");
    dados->Executa("INSERT INTO OS_RECORRENCIA (CODIGO, FK_OS_MODELO) VALUES (1, 8)");
    dados->Commit();
    const struct
    {
        int os;
        const char* mensagem;
    } casos[] = {
        {999, "OS não encontrada."},
        {1, "Só OS EM ABERTO ou ORÇAMENTO pode ser excluída. Finalizada/faturada: use o Cancelar."},
        {2, "Só OS EM ABERTO ou ORÇAMENTO pode ser excluída. Finalizada/faturada: use o Cancelar."},
        {3, "OS tem NF-e vinculada - não pode ser excluída."},
        {4, "OS tem recebimento lançado - estorne no Financeiro antes de excluir."},
        {5, "OS tem item com estoque baixado - use o Cancelar (o cancelamento estorna o estoque)."},
        {6, "OS é origem de outra OS (orçamento aprovado) - não pode ser excluída."},
        {8, "OS é modelo de recorrência (contrato) - remova o contrato antes."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.os);
        QString msg;
        EXPECT_FALSE(TOSController::ExcluirOS(*dados, c.os, msg));
        EXPECT_EQ(msg, QString::fromUtf8(c.mensagem));
        // The silent deletion used for untouched orders must be at least as strict as the explicit
        // one.
        EXPECT_FALSE(TOSController::ExcluirOSSeVazia(*dados, c.os));
    }
    // Orders 1 to 6, 8 and 60 are all still there.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER"), 8);
}

// Deleting an order must take its dependent rows along: items, technicians, field values, images
// and events.
TEST_F(ExclusaoOS, ExcluiAOrdemComSuasLinhas)
{
    Ordem(7, "O", "50.00");
    Item(71, 7, "S", 11, "1");
    dados->Executa("INSERT INTO OS_TECNICO (CODIGO, FK_OS, FK_PESSOA) VALUES (1, 7, 9)");
    dados->Executa("INSERT INTO OS_CAMPO_VALOR (CODIGO, FK_OS, FK_TIPO_OS_CAMPO, VALOR) VALUES (1, 7, 1, 'X')");
    dados->Executa("INSERT INTO OS_IMAGEM (FK_OS_MASTER, ITEM, CAMINHO) VALUES (7, 1, 'foto.jpg')");
    dados->Commit();
    TOSController::GravarEvento(*dados, 7, QStringLiteral("CRIACAO"), QStringLiteral("nova"));
    EXPECT_FALSE(TOSController::ExcluirOSSeVazia(*dados, 7)); // not untouched
    QString msg;
    ASSERT_TRUE(TOSController::ExcluirOS(*dados, 7, msg)) << msg.toStdString();
    // The counts have no filter because order 7 is the only one this case creates.
    for (const char* t : {"OS_MASTER", "OS_DETALHE", "OS_TECNICO", "OS_CAMPO_VALOR", "OS_IMAGEM", "OS_EVENTO"})
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

// An order counts as untouched by its content, not by whether rows exist: a name of spaces, a KM
// of '0' or a checklist row without an answer still lets it go. Any real entry, a scheduled date
// or another letter keeps it.
TEST_F(ExclusaoOS, SoAOrdemIntocadaSaiAoFecharOEditor)
{
    const struct
    {
        const char* nome;
        const char* alteracao; // an update of order 7, or a row naming it
        bool apaga;
    } casos[] = {
        {"intocada", "", true},
        {"nome em branco", "UPDATE OS_MASTER SET NOME = '   ', KM = '0' WHERE CODIGO = 7", true},
        {"checklist sem resposta", "INSERT INTO OS_CHECKLIST_RESP (CODIGO, FK_OS, FK_TEMPLATE_ITEM) VALUES (1, 7, 1)", true},
        {"com nome", "UPDATE OS_MASTER SET NOME = 'MARIA' WHERE CODIGO = 7", false},
        {"com problema", "UPDATE OS_MASTER SET PROBLEMA = 'nao liga' WHERE CODIGO = 7", false},
        {"agendada", "UPDATE OS_MASTER SET DATA_AGENDADA = '2026-03-11' WHERE CODIGO = 7", false},
        {"concluida", "UPDATE OS_MASTER SET SITUACAO = 'F' WHERE CODIGO = 7", false},
        {"com tecnico", "INSERT INTO OS_TECNICO (CODIGO, FK_OS, FK_PESSOA) VALUES (1, 7, 9)", false},
        {"campo com numero", "INSERT INTO OS_CAMPO_VALOR (CODIGO, FK_OS, FK_TIPO_OS_CAMPO, VALOR_NUM) VALUES (1, 7, 1, 2)",
         false},
        {"checklist respondido",
         "INSERT INTO OS_CHECKLIST_RESP (CODIGO, FK_OS, FK_TEMPLATE_ITEM, RESPOSTA) VALUES (1, 7, 1, 'OK')", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Number 7 is reused on each pass, so the header and the tables the cases write to are
        // emptied first.
        for (const char* t : {"OS_MASTER", "OS_TECNICO", "OS_CAMPO_VALOR", "OS_CHECKLIST_RESP"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Only the four columns given here are set, leaving the rest as the table defaults them.
        // That is the baseline each alteration departs from.
        dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_EMPRESA, FK_OS_TIPO) VALUES (7, 'A', 1, 1)");
        // Tests the first character: an empty string means no alteration, and no empty statement
        // is sent.
        if (*c.alteracao) dados->Executa(QString::fromLatin1(c.alteracao));
        dados->Commit();
        EXPECT_EQ(TOSController::ExcluirOSSeVazia(*dados, 7), c.apaga);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER"), c.apaga ? 0 : 1);
    }
    // Code 0 and an item that does not exist answer false rather than raising an error.
    EXPECT_FALSE(TOSController::ExcluirOSSeVazia(*dados, 0));
    EXPECT_FALSE(TOSController::ItemComEstoqueBaixado(*dados, 0));
    EXPECT_FALSE(TOSController::ItemComEstoqueBaixado(*dados, 12345));
}

} // namespace
