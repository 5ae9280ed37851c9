/*
 * Follows a counter sale through its life in the database: opened for a register, put on hold,
 * handed to the checkout and back, cancelled, and rung up on two registers at once. The tests act
 * through venda, whose vendaAtual names the current sale, and then check the stored rows.
 * Callbacks take the place of the operator's and supervisor's answers, and also show whether a
 * question was asked at all. Rows that a test writes directly are committed before the next call
 * under test.
 */
#include "tests/pos/sale/VendaFixture.h"

#include <QSqlQuery>

namespace {

class VendaBalcao : public VendaFixture
{
protected:
    void SetUp() override
    {
        VendaFixture::SetUp();
        // The stock of 100 matters below: three units sold leave 97, and two registers selling 50
        // each bring it to exactly 0.
        produto({10, "CAMISA", "10.00", "100", "7891234567895"});
        produto({21, "COMP A", "1.00", "100"});
    }
    QString situacao(int v)
    {
        return dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed();
    }
    // Not trimmed, unlike situacao: the hold test compares the text exactly, line breaks included.
    QString observacoes(int v)
    {
        return dados->Valor("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString();
    }
};

TEST_F(VendaBalcao, OpenSaleOfTheRegister)
{
    dados->idCaixa = 0;
    venda->VendaExiste();
    EXPECT_EQ(venda->vendaAtual, 0); // no register open: no sale

    dados->idCaixa = 1;
    venda->VendaExiste();
    const int primeira = venda->vendaAtual;
    ASSERT_GT(primeira, 0);
    QSqlQuery q = dados->Executa(
        "SELECT TIPO, FKEMPRESA, ID_CLIENTE, TELA, FK_CAIXA, LOTE, SITUACAO, TIPO_DESCONTO, DATA_EMISSAO, "
        "TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?",
        {primeira});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "V");
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), "Tarnelo");
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), 7);
    EXPECT_EQ(q.value(6).toString().trimmed(), "X");
    EXPECT_EQ(q.value(7).toString(), "D");
    EXPECT_EQ(q.value(8).toDate(), QDate(2026, 3, 10));
    // Releases the result before the next call deletes the sale it was read from.
    q.finish();

    // An open sale without items is removed when the screen looks again: a new code.
    venda->VendaExiste();
    // Greater, not merely different: the code of the removed sale is not handed out again.
    EXPECT_GT(venda->vendaAtual, primeira);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER WHERE CODIGO = ?", {primeira}), 0);
    // One with items is found again.
    ASSERT_TRUE(ringUp("10").ok);
    const int segunda = venda->vendaAtual;
    venda->VendaExiste();
    EXPECT_EQ(venda->vendaAtual, segunda);

    // An order terminal makes orders.
    dados->TerminalCaixa = false;
    venda->inserevenda();
    EXPECT_EQ(dados->Valor("SELECT TIPO FROM VENDAS_MASTER WHERE CODIGO = ?", {venda->vendaAtual}).toString().trimmed(),
              "P");
}

TEST_F(VendaBalcao, HeldTwice)
{
    venda->VendaExiste();
    // Builds an answer that ignores the proposed name and returns a fixed text.
    auto responder = [](const char* texto) {
        return [texto](const QString&) { return std::optional<QString>(QString::fromLatin1(texto)); };
    };
    // The name "X" would be acceptable, so the refusal comes from the sale having no items.
    EXPECT_EQ(venda->btnEsperaClick(responder("X")).mensagem,
              QString::fromUtf8("Não há itens na venda atual para colocar em espera."));
    const int v = venda->vendaAtual;
    ASSERT_TRUE(ringUp("10").ok);
    // Two hold markers: one in lower case in the middle of a line, and one filling its own line.
    // The proposal comes from the second, JOAO.
    dados->Executa("UPDATE VENDAS_MASTER SET OBSERVACOES = ? WHERE CODIGO = ?",
                   {"ENTREGAR NA PORTA\r\nobs: espera tarnelo: ANTIGA\r\nESPERA Tarnelo: JOAO\r\nFIM", v});
    dados->Commit();
    EXPECT_EQ(venda->PropostaEspera(), "JOAO");
    QString proposta;
    const TResultadoVenda r = venda->btnEsperaClick([&](const QString& p) {
        proposta = p;
        return std::optional<QString>("  MARIA  ");
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.mensagem, "Venda colocada em espera com sucesso!");
    EXPECT_EQ(proposta, "JOAO");
    // Old markers are removed whatever their case, up to the end of their line. Text before a
    // marker stays ("obs: "), while a line that was only a marker disappears. The new marker goes
    // last, with "  MARIA  " trimmed, so holding a sale again does not pile up names.
    EXPECT_EQ(observacoes(v), "ENTREGAR NA PORTA\r\nobs: \r\nFIM\r\nESPERA Tarnelo: MARIA");
    EXPECT_EQ(situacao(v), "G");
    // Holding moves the screen on to another open sale; the held one keeps its items under "G".
    EXPECT_NE(venda->vendaAtual, v);
    EXPECT_EQ(situacao(venda->vendaAtual), "X");

    // Proposals without a marker: the sale's name, else the counter customer.
    ASSERT_TRUE(ringUp("10").ok);
    EXPECT_EQ(venda->PropostaEspera(), "CLIENTE BALCAO");
    dados->Executa("UPDATE VENDAS_MASTER SET NOME = ' ANA ' WHERE CODIGO = ?", {venda->vendaAtual});
    dados->Commit();
    EXPECT_EQ(venda->PropostaEspera(), "ANA");
    EXPECT_EQ(venda->btnEsperaClick(responder("   ")).mensagem,
              QString::fromUtf8("Informe uma identificação para a venda em espera."));
    // The same blank name is reported as a message by the button but thrown as EVenda by the
    // direct call.
    EXPECT_THROW(venda->ColocarEmEspera(" "), EVenda);
    // Other tabs hold nothing.
    venda->aba = TAbaVenda::Delivery;
    EXPECT_TRUE(venda->btnEsperaClick(responder("Y")).mensagem.isEmpty());
}

TEST_F(VendaBalcao, HandOffAndConcludedCheckout)
{
    struct Caso
    {
        bool caixa;
        const char* situacao;
    };
    // A concluded sale ends as "F" on a register and as "G" on an order terminal.
    for (const Caso& c : {Caso{true, "F"}, Caso{false, "G"}}) {
        SCOPED_TRACE(c.situacao);
        dados->TerminalCaixa = c.caixa;
        // Clearing the current sale makes each round start with a new one without items, which the
        // first PrepararCheckout must refuse.
        venda->vendaAtual = 0;
        venda->inserevenda();
        EXPECT_EQ(venda->PrepararCheckout().mensagem, "Digite os itens!");
        ASSERT_TRUE(ringUp("10").ok);
        const int v = venda->vendaAtual;
        // Another open sale of the register, older: it must stay as it is.
        dados->Executa(
            "INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, FK_CAIXA, FKEMPRESA, TELA) VALUES (?, 'X', 1, 1, 'Tarnelo')",
            {v + 1000});
        // Two payment lines of 10 that differ in FEZ_TEF. Preparing the checkout resets the "N"
        // line to 0 and leaves the "S" line at 10, so an amount already taken by TEF is not lost.
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, VALOR, FEZ_TEF) VALUES (?, ?, 10, 'N')",
                       {v * 10, v});
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, VALOR, FEZ_TEF) VALUES (?, ?, 10, 'S')",
                       {v * 10 + 1, v});
        dados->Commit();

        const TResultadoVenda r = venda->PrepararCheckout();
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(dados->tela, "FPG");
        EXPECT_EQ(valor("SELECT VALOR FROM VENDAS_FPG WHERE CODIGO = ?", {v * 10}), C("0"));
        EXPECT_EQ(valor("SELECT VALOR FROM VENDAS_FPG WHERE CODIGO = ?", {v * 10 + 1}), C("10"));
        EXPECT_EQ(dados->Valor("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString(), "CONSUMIDOR FINAL");

        // A checkout that concludes: it writes "F" on a register; the screen follows.
        if (c.caixa) {
            // Only the register round writes a status here. In the order terminal round the "G"
            // must come from the calls on venda.
            dados->Executa("UPDATE VENDAS_MASTER SET SITUACAO = 'F', TIPO = 'V' WHERE CODIGO = ?", {v});
            dados->Commit();
        }
        venda->CheckoutEncerrado(v, true);
        EXPECT_EQ(dados->tela, "Tarnelo");
        EXPECT_EQ(situacao(v), QString::fromLatin1(c.situacao));
        EXPECT_EQ(situacao(v + 1000), "X");
        // Holds whether the next current sale is a new one or the other open sale, v + 1000.
        EXPECT_GT(venda->vendaAtual, v);
        EXPECT_EQ(situacao(venda->vendaAtual), "X");
    }
    // A concluded checkout that left the sale open: it is stamped.
    dados->TerminalCaixa = true;
    ASSERT_TRUE(ringUp("10").ok);
    const int v = venda->vendaAtual;
    ASSERT_TRUE(venda->PrepararCheckout().ok);
    // Nothing wrote "F" this time, so the status checked next comes from CheckoutEncerrado itself.
    venda->CheckoutEncerrado(v, true);
    EXPECT_EQ(situacao(v), "F");
    // An abandoned one leaves it open.
    ASSERT_TRUE(ringUp("10").ok);
    const int w = venda->vendaAtual;
    ASSERT_TRUE(venda->PrepararCheckout().ok);
    // With false the sale stays both open and current, so the operator can go on with it.
    venda->CheckoutEncerrado(w, false);
    EXPECT_EQ(situacao(w), "X");
    EXPECT_EQ(venda->vendaAtual, w);

    // Sale w has items, so the refusal that follows is due to the missing parameter and not to an
    // empty sale.
    parametro("CLIENTE_PADRAO", QVariant());
    EXPECT_EQ(venda->PrepararCheckout().mensagem,
              QString::fromUtf8("Vá à em configurações e informe o código do cliente Consumidor Final!"));
}

TEST_F(VendaBalcao, Cancellation)
{
    empresa("EXCLUI_TARNELO", "S");
    venda->VendaExiste();
    // Three units of product 10 at 10.00: one line, a total of 30.00, and stock down from 100 to
    // 97. The checks after the refusals and after the cancellation rest on these numbers.
    ASSERT_TRUE(ringUp("3*10").ok);
    const int v = venda->vendaAtual;
    // Longer than what is kept: of these 250 characters, 200 are stored as the reason.
    const QString motivo(250, QLatin1Char('m'));

    // Refused by the supervisor: nothing.
    EXPECT_FALSE(venda->CancelarVenda(motivo, [] { return TAutorizacao{}; }).ok);
    EXPECT_EQ(situacao(v), "X");

    // A return of the sale refuses it before anything.
    dados->Executa("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, SITUACAO) VALUES (1, ?, 'A')", {v});
    dados->Commit();
    // Shows the order of the checks: with a return linked to the sale, the supervisor is not even
    // asked.
    bool perguntou = false;
    TResultadoVenda r = venda->CancelarVenda(motivo, [&] {
        perguntou = true;
        return TAutorizacao{true, 5};
    });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(perguntou);
    EXPECT_TRUE(r.mensagem.startsWith("Esta venda possui DEVOLUCAO vinculada"));
    // A return with status "C" no longer stands in the way, so the next refusals have another
    // cause.
    dados->Executa("UPDATE DEVOLUCAO_MASTER SET SITUACAO = 'C'");
    dados->Commit();

    // An issued NFC-e: the whole cancellation is refused and nothing changes.
    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO) VALUES (1, ?, 'T', 77)", {v});
    // A cash entry tied to the sale: it must survive the refused attempts and be gone after the
    // one that succeeds.
    dados->Executa("INSERT INTO CAIXA (CODIGO, FKVENDA) VALUES (1, ?)", {v});
    dados->Commit();
    EXPECT_EQ(venda->VerificaNFCeVenda(),
              QString::fromUtf8("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:77"));
    bool auditou = false;
    r = venda->CancelarVenda(
        motivo,
        [] {
            return TAutorizacao{true, 5};
        },
        [&](const TResumoCancelamento&) { auditou = true; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.contains("NFC-e")) << r.mensagem.toStdString();
    // The refusal comes before the audit hook, so no audit is made of a cancellation that does not
    // happen.
    EXPECT_FALSE(auditou);
    EXPECT_EQ(situacao(v), "X");
    EXPECT_EQ(saldo(10), C("97"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = ?", {v}), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), 1);

    // Without it: one step with the audit hook around the deletions.
    dados->Executa("UPDATE NFCE_MASTER SET SITUACAO = 'C'");
    dados->Commit();
    EXPECT_TRUE(venda->VerificaNFCeVenda().isEmpty()); // a cancelled receipt is no warning...
    EXPECT_FALSE(venda->CancelarVenda(motivo, [] { return TAutorizacao{true, 5}; }).ok); // ...but still numbered
    dados->Executa("DELETE FROM NFCE_MASTER");
    dados->Commit();
    // The first hook receives the summary of the sale and the second only counts its calls. The
    // summary must show the sale as it was: one line, 30.00, and the supervisor from the
    // authorization.
    TResumoCancelamento visto;
    int depois = 0;
    r = venda->CancelarVenda(
        motivo,
        [] {
            return TAutorizacao{true, 5};
        },
        [&](const TResumoCancelamento& c) { visto = c; }, [&] { ++depois; });
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(visto.itens, 1);
    EXPECT_EQ(visto.supervisor, 5);
    EXPECT_EQ(visto.total, C("30.00"));
    EXPECT_EQ(depois, 1);
    EXPECT_EQ(situacao(v), "C");
    // The cancelled sale keeps its total although the stock went back from 97 to 100 and its cash
    // entry was deleted.
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), C("30.00"));
    EXPECT_EQ(dados->Valor("SELECT MOTIVO_CANCELAMENTO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().size(),
              200);
    EXPECT_EQ(saldo(10), C("100"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = ?", {v}), 0);
    // One audit row for the sale's single line.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO_ITEM WHERE FK_VENDA = ?", {v}), 1);
    EXPECT_NE(venda->vendaAtual, v);
    EXPECT_GT(venda->vendaAtual, 0);
}

TEST_F(VendaBalcao, TwoRegistersRingUpAtOnce)
{
    venda->VendaExiste();
    // The second register has its own connection, parameters, stock, entry and item objects, with
    // register 2 and batch 8, so the two meet only in the database.
    auto outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->AbreEmpresa();
    outro->idUsuario = 1;
    outro->idCaixa = 2;
    outro->Lote = 8;
    outro->TerminalCaixa = true;
    outro->tela = "Tarnelo";
    TDMEstoque estoque2(outro.get());
    const TParametrosVenda par2 = TParametrosVenda::Ler(*outro, 1);
    TEntradaProduto entrada2(*outro, par2);
    entrada2.pastaLog = pasta.filePath("Temp2");
    TItensVenda itens2(*outro, par2, estoque2);
    TVendaBalcao venda2(*outro, par2, itens2);
    venda2.VendaExiste();
    ASSERT_GT(venda2.vendaAtual, 0);
    // Each register gets its own open sale, even in the same company.
    ASSERT_NE(venda2.vendaAtual, venda->vendaAtual);

    // A writer that still takes the largest code plus one, three rows ahead of the sequences:
    // they resync past all of them at the first clash and go on.
    int intruso = 0;
    // GEN_ID with a step of 0 reads the sequence without advancing it, so adding 1 gives the next
    // code it would hand out. With the sequence at 4, for example, the loop takes 5, 6 and 7, and
    // the next line inserted runs into them.
    const int seguinte = dados->Valor("SELECT GEN_ID(GEN_VENDAS_DETALHE_ID, 0) + 1 FROM RDB$DATABASE").toInt();
    for (int i = 0; i < 3; ++i) {
        // Reads the maximum again each time and sees the row just inserted, so intruso ends up as
        // the largest sale code.
        intruso = dados->Valor("SELECT MAX(CODIGO) + 1 FROM VENDAS_MASTER").toInt();
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO) VALUES (?, 'F')", {intruso});
        dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM) VALUES (?, ?, 99)", {seguinte + i, intruso});
    }
    dados->Commit();

    // The registers take turns selling product 10, one by its code and the other by its barcode,
    // so both keep drawing on the same stock.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(ringUp("10").ok) << i;
        entrada2.LimparCampos();
        entrada2.EdtProdutoPKeyPressEnter("7891234567895");
        const TResultadoItem r =
            itens2.InsereItem(entrada2, venda2.vendaAtual, {"7891234567895", "", entrada2.total, "1", entrada2.preco});
        ASSERT_TRUE(r.ok) << i << r.mensagem.toStdString();
    }
    EXPECT_EQ(
        contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA IN (?, ?)", {venda->vendaAtual, venda2.vendaAtual}),
        100);
    // The 100 lines sold plus the 3 from the other writer: no code was used twice and no line was
    // lost in a clash.
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT CODIGO) FROM VENDAS_DETALHE"), 103);
    EXPECT_EQ(saldo(10), C("0"));
    // Fifty units at 10.00 on the second register alone; the first register's sales do not leak
    // into its subtotal.
    EXPECT_EQ(valor("SELECT SUBTOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {venda2.vendaAtual}), C("500.00"));

    // A new sale after the intruder gets a fresh code.
    venda->vendaAtual = 0;
    venda->inserevenda();
    EXPECT_GT(venda->vendaAtual, intruso);
}

} // namespace
