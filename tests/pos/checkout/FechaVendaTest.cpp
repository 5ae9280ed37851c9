/*
 * Runs the checkout object TFechamentoVenda against the test database and checks both what it
 * returns and the rows it leaves. A test usually seeds a sale with venda(), opens it with Abrir(),
 * which creates one payment line per payment method in use, types amounts on lines found by
 * linha(sale, method code), then calls btnConcluirClick() and, where the sale must end,
 * cxFinalizarClick(). The fixture's services stand in for card, PIX and receipt and log their
 * calls in eventos, so the order of outside effects can be compared. The hooks AntesDoBloqueio and
 * AntesDoCommit let a test fail or pause a conclusion midway.
 */
#include "common/base/LimitesItem.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/checkout/FechamentoVenda.h"
#include "pos/sale/RepositorioVenda.h"
#include "tests/pos/checkout/FechaVendaFixture.h"

#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Three items of 30.00 make 90.00; 100.00 in cash leaves 10.00 change. The sale's DINHEIRO keeps
// the 100.00 handed over, while the line's TOTAL and the ENTRADA in CONTAS_MOVIMENTO hold what
// stays in the till: 100.00 - 10.00 = 90.00.
TEST_F(FechaVendaTeste, DinheiroComTrocoFinalizaSemDocumento)
{
    venda(10, {"30.00", "30.00", "30.00"});
    TFechamentoVenda f(*dados, 10, servicos());
    f.Abrir();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 10"), 5); // ATIVO "S" or empty, not "N"
    f.InformarValor(linha(10, 1), C("100.00"));
    EXPECT_EQ(f.TrocoExibido(), C("10.00"));
    const TResultadoConclusao r = f.btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(f.cxFinalizarClick());
    EXPECT_TRUE(f.vFinalizou);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 10").toString().trimmed(), "F");
    EXPECT_EQ(valor("SELECT DINHEIRO FROM VENDAS_MASTER WHERE CODIGO = 10"), C("100.00"));
    EXPECT_EQ(valor("SELECT TROCO FROM VENDAS_MASTER WHERE CODIGO = 10"), C("10.00"));
    EXPECT_EQ(valor("SELECT TROCO FROM VENDAS_FPG WHERE VENDAS_MASTER = 10 AND ID_FORMA = 1"), C("10.00"));
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_FPG WHERE VENDAS_MASTER = 10 AND ID_FORMA = 1"), C("90.00"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = 10"), 1);
    EXPECT_EQ(valor("SELECT ENTRADA FROM CONTAS_MOVIMENTO WHERE FKVENDA = 10"), C("90.00"));
    // Abrir() made five lines and only cash received an amount, so the four lines at zero must
    // have been removed by the time the sale is finished.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 10"), 1); // zero lines gone
}

TEST_F(FechaVendaTeste, ReaberturaSoAcrescentaFormasNovas)
{
    venda(11, {"10.00"});
    {
        // The first closing object lives in its own block, so it is gone before the second one is
        // built and whatever the second finds comes from the database.
        TFechamentoVenda f(*dados, 11);
        f.Abrir();
    }
    // Counted after the first opening and before method 6 is switched on, so the only difference
    // allowed at the end is that method's line.
    const int antes = contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 11");
    exec(*dados, "UPDATE FORMA_PAGAMENTO SET ATIVO = 'S' WHERE CODIGO = 6");
    dados->Commit();
    TFechamentoVenda f(*dados, 11);
    // The return value is the number of lines inserted. Methods that already have a line must be
    // skipped: a result above 1 would mean duplicates, and two lines for one method would make a
    // lookup by sale and method ambiguous.
    EXPECT_EQ(f.InserirLinhasPagamento(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 11"), antes + 1);
}

// The lines keep the methods' order whatever their keys: a sale paid by PIX and reopened gets the
// methods dropped at its conclusion back with newer keys, yet the grid, the sale as read (receipt
// and NFC-e payments) list them as the first time.
TEST_F(FechaVendaTeste, LinhasNaOrdemDasFormasAposReabertura)
{
    venda(12, {"25.00"});
    // This is the order of the method codes 1 to 5 used with linha() in these tests. It is not
    // alphabetical, since DINHEIRO comes before CARTAO CREDITO, so sorting by description would
    // fail here.
    const QStringList ordem{"DINHEIRO", "CARTAO CREDITO", "DEPOSITO", "FICHA", "PIX"};
    auto descricoes = [](const std::vector<TLinhaPagamento>& ls) {
        QStringList r;
        for (const auto& l : ls) r << l.descricao;
        return r;
    };
    {
        TFechamentoVenda f(*dados, 12, servicos());
        f.Abrir();
        EXPECT_EQ(descricoes(f.Linhas()), ordem);
        f.InformarValor(linha(12, 5), C("25.00"));
        const TResultadoConclusao r = f.btnConcluirClick();
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_TRUE(f.cxFinalizarClick());
    }
    // Only the PIX line had an amount, so it alone survives with its old key. That sets up the
    // case: the next Abrir() must create the other four again, after it.
    ASSERT_EQ(contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 12"), 1);
    // Reopened (the import's reopening puts it back to open).
    exec(*dados, "UPDATE VENDAS_MASTER SET SITUACAO = 'X' WHERE CODIGO = 12");
    dados->Commit();
    TFechamentoVenda f(*dados, 12, servicos());
    f.Abrir();
    EXPECT_GT(linha(12, 1), linha(12, 5)); // the dropped lines came back with newer keys
    EXPECT_EQ(descricoes(f.Linhas()), ordem);
    // 5.00 in cash and 20.00 by PIX make up the 25.00, so the new cash line and the old PIX line
    // both carry money. The three lines left at zero are still expected in each list below.
    f.InformarValor(linha(12, 1), C("5.00"));
    f.InformarValor(linha(12, 5), C("20.00"));
    QStringList lidas;
    for (const TPagamentoVenda& p : TRepositorioVenda::Padrao().Ler(*dados, 12).Pagamentos) lidas << p.DescricaoForma;
    // The grid, the sale read through TRepositorioVenda and the lines LinhasDe() builds from that
    // sale are compared with the same list. If one of them ordered by line key, PIX would come
    // first there.
    EXPECT_EQ(lidas, ordem);
    EXPECT_EQ(descricoes(TFechamentoVenda::LinhasDe(TRepositorioVenda::Padrao().Ler(*dados, 12))), ordem);
}

// One sale of 180.00 is split into card 100.00, deposit 30.00 and customer account 50.00, each
// with its own kind of row. All of them must be written or undone together: first through an
// exception, then by leaving the finishing page.
TEST_F(FechaVendaTeste, CartaoNoCaixaDepositoEFichaNumaTransacao)
{
    venda(20, {"100.00", "60.00", "20.00"}); // 180.00
    // The 50.00 on method 4 is charged to a customer's account, and the row checked below must
    // carry FKPESSOA = 2, so the sale is moved to that customer before it is opened.
    exec(*dados, "UPDATE VENDAS_MASTER SET ID_CLIENTE = 2, NOME = 'MARIA DA SILVA' WHERE CODIGO = 20");
    dados->Commit();
    TFechamentoVenda f(*dados, 20, servicos());
    f.Abrir();
    f.InformarValor(linha(20, 2), C("100.00"));
    f.InformarValor(linha(20, 3), C("30.00"));
    f.InformarValor(linha(20, 4), C("50.00"));

    // A fault just before the commit leaves nothing.
    f.AntesDoCommit = [] { throw std::runtime_error("falha injetada"); };
    // The exception must reach the caller instead of becoming a result with ok = false. The CAIXA
    // and PESSOA_CONTA rows, and the DINHEIRO total on the sale itself, must all be rolled back.
    EXPECT_THROW(f.btnConcluirClick(), std::runtime_error);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 20"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = 20"), 0);
    EXPECT_TRUE(dados->Valor("SELECT DINHEIRO FROM VENDAS_MASTER WHERE CODIGO = 20").isNull());

    // The same object is used for the second attempt, so the failed one must leave no state in it
    // that blocks or doubles the next conclusion. The amounts typed earlier must still be on the
    // lines.
    f.AntesDoCommit = nullptr;
    ASSERT_TRUE(f.btnConcluirClick().ok);
    QSqlQuery q = dados->Executa(
        "SELECT EMISSAO, ENTRADA FROM CAIXA WHERE FKVENDA = 20 AND TIPO_MOVIMENTO = 'CC' ORDER BY EMISSAO");
    // The expected due dates count from this fixed day, not from the system clock: instalments
    // fall 30, 60 and 90 days after it. The checkout must see the same day for the comparison to
    // hold.
    const QDate hoje(2026, 3, 10);
    // 100.00 / 3 gives 33.33 rounded down to the cent. Two instalments of 33.33 make 66.66, and
    // the last takes the rest, 33.34, so that the sum is exactly 100.00.
    const char* esperados[] = {"33.33", "33.33", "33.34"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDate(), hoje.addDays(30 * (i + 1)));
        EXPECT_EQ(Currency::fromVariant(q.value(1)), C(esperados[i]));
    }
    EXPECT_FALSE(q.next());
    // Beside the three CC entries there are three TC rows with an outflow of 1.00 each, one for
    // each instalment.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 20 AND TIPO_MOVIMENTO = 'TC' AND SAIDA = 1"), 3);
    EXPECT_EQ(
        contar(
            "SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 20 AND TIPO_MOVIMENTO = 'DP' AND ENTRADA = 30 AND FKCONTA = 9"),
        1);
    EXPECT_EQ(depositoPedido, C("30.00")); // the line's value, not the sale's
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = 20 AND SAIDA = 50 AND FKPESSOA = 2"), 1);

    // Esc on the finishing page undoes; F10 writes them again, once.
    EXPECT_FALSE(f.Sair(true));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 20"), 0);
    ASSERT_TRUE(f.btnConcluirClick().ok);
    // Seven rows: three CC, three TC and one DP. Fourteen would mean that leaving the finishing
    // page had not removed the first set before the second conclusion wrote its own.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 20"), 7);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = 20"), 1);
}

// With LANCAR_CARTAO_CR at "N" the card amount becomes receivables in CRECEBER. The instalments
// are first offered to the parcelas service: an empty optional means the operator went back and
// stops the conclusion without writing, while a list is what gets recorded.
TEST_F(FechaVendaTeste, RecebivelSemCaixaGeraParcelasOuVoltaSemGravar)
{
    empresa("LANCAR_CARTAO_CR", "N");
    venda(21, {"100.00"});
    TServicosCheckout s = servicos();
    bool voltar = true;
    // The lambda holds voltar by reference, so changing the variable later changes the answer of
    // the service already handed to the checkout. It runs at each conclusion, and the proposal
    // must have three instalments both times.
    s.parcelas = [&](const TPedidoParcelas& p) {
        EXPECT_EQ(p.proposta.size(), 3u);
        return voltar ? std::nullopt : std::optional<std::vector<TParcelaProposta>>(p.proposta);
    };
    TFechamentoVenda f(*dados, 21, s);
    f.Abrir();
    f.InformarValor(linha(21, 2), C("100.00"));
    EXPECT_FALSE(f.btnConcluirClick().ok);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 21"), 0);
    voltar = false;
    ASSERT_TRUE(f.btnConcluirClick().ok);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 21 AND FPG_VENDA = 2"), 3);
    // The sum is checked beside the count because three rounded instalments could lose or gain a
    // cent.
    EXPECT_EQ(valor("SELECT SUM(VALOR) FROM CRECEBER WHERE FK_VENDA = 21"), C("100.00"));
}

// Each case breaks one precondition of an otherwise valid 50.00 sale and expects the matching
// stop, with nothing in CAIXA and no totals on the sale. The checks must therefore all run before
// the first write.
TEST_F(FechaVendaTeste, ParadasAntesDeGravar)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TDados&)> preparar;
        const char* dinheiro;
        const char* cartao;
        TParadaConclusao parada;
    };
    // Amounts are cash, then card. In "pagamento menor" 40 does not cover 50. In "troco de cartao"
    // 10 + 60 = 70 leaves 20 of change with only 10 in cash to give it from, so part would have to
    // come out of the card. The document case has 12 digits, while a CPF has 11 and a CNPJ 14.
    const std::vector<Caso> casos{
        {"sem cliente", [](TDados& d) { exec(d, "UPDATE VENDAS_MASTER SET ID_CLIENTE = NULL WHERE CODIGO = 30"); },
         "50", "0", TParadaConclusao::SemCliente},
        {"sem vendedor", [](TDados& d) { exec(d, "UPDATE VENDAS_MASTER SET FK_VENDEDOR = NULL WHERE CODIGO = 30"); },
         "50", "0", TParadaConclusao::SemVendedor},
        {"terminal", [](TDados& d) { exec(d, "DELETE FROM VENDAS_TERMINAIS"); }, "50", "0",
         TParadaConclusao::TerminalNaoCadastrado},
        {"pagamento menor", [](TDados&) {}, "40", "0", TParadaConclusao::PagamentoMenor},
        {"troco de cartao", [](TDados&) {}, "10", "60", TParadaConclusao::TrocoOutrasEspecies},
        {"documento",
         [](TDados& d) { exec(d, "UPDATE VENDAS_MASTER SET CPF_NOTA = '123456789012' WHERE CODIGO = 30"); }, "50", "0",
         TParadaConclusao::TamanhoDocumento},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Sale 30 is built again for each case, so the previous one is deleted first, payment
        // lines and items before the sale they belong to. The terminal row is restored too,
        // because the "terminal" case deletes it and the later cases would otherwise stop for that
        // reason.
        exec(*dados, "DELETE FROM VENDAS_FPG");
        exec(*dados, "DELETE FROM VENDAS_DETALHE");
        exec(*dados, "DELETE FROM VENDAS_MASTER");
        exec(*dados, "DELETE FROM VENDAS_TERMINAIS");
        exec(*dados, "INSERT INTO VENDAS_TERMINAIS (NOME, FLAG, IMPRIME) VALUES ('CAIXA01', '', 'N')");
        dados->Commit();
        venda(30, {"50.00"});
        TFechamentoVenda f(*dados, 30, servicos());
        f.Abrir();
        f.InformarValor(linha(30, 1), C(c.dinheiro));
        f.InformarValor(linha(30, 2), C(c.cartao));
        // The fault is introduced after the sale was opened and the amounts typed. The conclusion
        // must look at the committed state again: values remembered from Abrir() would let every
        // case that changes the database pass.
        c.preparar(*dados);
        dados->Commit();
        const TResultadoConclusao r = f.btnConcluirClick();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, TextoParada(c.parada));
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA"), 0);
        EXPECT_TRUE(dados->Valor("SELECT DINHEIRO FROM VENDAS_MASTER WHERE CODIGO = 30").isNull());
    }
}

// A line past the sale screen's caps (an older program, an import) stops the conclusion.
TEST_F(FechaVendaTeste, ItemAcimaDosLimitesDaVendaNaoConclui)
{
    struct Caso
    {
        const char* nome;
        const char* sql;
        const char* recusa;
    };
    // Each statement changes one column to a value past its cap, 10000 for the quantity and
    // 1000000 for the price, so the refusal shows which limit was hit.
    const Caso casos[] = {
        {"quantidade", "UPDATE VENDAS_DETALHE SET QTD = 10000 WHERE FKVENDA = 30", LimitesItem::kQuantidadeAcima},
        {"preco", "UPDATE VENDAS_DETALHE SET PRECO = 1000000 WHERE FKVENDA = 30", LimitesItem::kValorAcima},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(*dados, "DELETE FROM VENDAS_FPG");
        exec(*dados, "DELETE FROM VENDAS_DETALHE");
        exec(*dados, "DELETE FROM VENDAS_MASTER");
        dados->Commit();
        venda(30, {"50.00"});
        // Written straight to the table to get round the entry checks of the sale screen, and
        // before Abrir(), as a sale stored by another program would be found.
        exec(*dados, c.sql);
        dados->Commit();
        TFechamentoVenda f(*dados, 30, servicos());
        f.Abrir();
        f.InformarValor(linha(30, 1), C("50"));
        const TResultadoConclusao r = f.btnConcluirClick();
        EXPECT_FALSE(r.ok);
        // Only the end of the message is compared. The conclusion may put text before the shared
        // refusal from LimitesItem, but the refusal itself must close the message unchanged.
        EXPECT_TRUE(r.mensagem.endsWith(QString::fromUtf8(c.recusa))) << r.mensagem.toStdString();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA"), 0);
    }
}

// The other tests compare messages through TextoParada() and would follow a changed text without
// noticing. Here the literal wording is fixed, so a change to what the operator reads has to be
// made in both places.
TEST_F(FechaVendaTeste, TextosDasParadas)
{
    EXPECT_EQ(TextoParada(TParadaConclusao::SemCliente), "Selecione um cliente!");
    EXPECT_EQ(TextoParada(TParadaConclusao::SemVendedor), "Selecione um vendedor!");
    EXPECT_EQ(TextoParada(TParadaConclusao::DescontoAcimaMaximo),
              QString::fromUtf8("ATENÇÃO! Desconto maior que o máximo permitido!"));
    EXPECT_EQ(TextoParada(TParadaConclusao::AcrescimoAcimaMaximo),
              QString::fromUtf8("ATENÇÃO! Acrescimo maior que o máximo permitido!"));
    EXPECT_EQ(TextoParada(TParadaConclusao::TerminalNaoCadastrado), "Terminal não cadastrado!");
    EXPECT_EQ(TextoParada(TParadaConclusao::PagamentoMenor), "Total do pagamento menor que Total da Venda!");
    EXPECT_EQ(TextoParada(TParadaConclusao::TrocoOutrasEspecies), "Não exite troco para outras Especies!!!");
    EXPECT_EQ(TextoParada(TParadaConclusao::TamanhoDocumento), "Tamanho do CPF/CNPJ Inválido!");
    EXPECT_EQ(TextoParada(TParadaConclusao::VendaEmOutroTerminal), "Esta venda está sendo fechada em outro terminal.");
}

// The sale carries a 10% discount where the company allows 5%, so the conclusion needs a
// supervisor. The 90.00 paid is exactly 100.00 - 10.00, which keeps the payment check from being
// the reason for the refusal.
TEST_F(FechaVendaTeste, DescontoAcimaDoMaximoPedeSupervisor)
{
    empresa("DESCONTO_MAXIMO", 5);
    venda(31, {"100.00"}, "10.00");
    exec(*dados, "UPDATE VENDAS_MASTER SET PERCENTUAL = 10 WHERE CODIGO = 31");
    dados->Commit();
    int pedidos = 0;
    bool aprova = false;
    TServicosCheckout s = servicos();
    s.autorizarSupervisor = [&] {
        ++pedidos;
        return TAutorizacao{aprova, 1};
    };
    TFechamentoVenda f(*dados, 31, s);
    f.Abrir();
    f.InformarValor(linha(31, 1), C("90.00"));
    EXPECT_FALSE(f.btnConcluirClick().ok);
    aprova = true;
    EXPECT_TRUE(f.btnConcluirClick().ok);
    // Two conclusions, two requests: a refusal is not remembered, and the second attempt asks
    // again instead of failing at once.
    EXPECT_EQ(pedidos, 2);
}

// Covers how lines are prepared when PAGAMENTO_DINHEIRO is "S": a fresh sale gets its whole total
// on the cash line, but once a line is marked as charged by card that line is kept and the cash
// pre-fill is left out.
TEST_F(FechaVendaTeste, PreenchimentoEmDinheiroELinhaDeTefPreservada)
{
    empresa("PAGAMENTO_DINHEIRO", "S");
    venda(90, {"40.00"});
    TFechamentoVenda f(*dados, 90);
    f.Abrir();
    EXPECT_EQ(valor("SELECT VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = 90 AND ID_FORMA = 1"), C("40.00"));
    // Imitates an approved card charge of 15.00 by marking the line in the database, so no card
    // service is needed.
    exec(*dados, "UPDATE VENDAS_FPG SET VALOR = 15, FEZ_TEF = 'S' WHERE VENDAS_MASTER = 90 AND ID_FORMA = 2");
    dados->Commit();
    f.PrepararLinhasPagamento();
    EXPECT_EQ(valor("SELECT VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = 90 AND ID_FORMA = 2"), C("15.00"));
    EXPECT_EQ(valor("SELECT VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = 90 AND ID_FORMA = 1"),
              C("0")); // no pre-fill over a paid line
    // 40.00 - 15.00 already charged = 25.00. The shortcut letter below must put this remainder on
    // the cash line, not the sale's total, and return the key of the line it filled. The letter is
    // typed in lower case.
    EXPECT_EQ(f.ValorRestante(), C("25.00"));
    EXPECT_EQ(f.TeclaAtalho("d", 0), linha(90, 1));
    EXPECT_EQ(valor("SELECT VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = 90 AND ID_FORMA = 1"), C("25.00"));
}

// Two questions about methods that are neither cash nor card: amounts on several exchange lines
// are added into one figure, and a receivable method for which no receivable is produced stops the
// conclusion instead of closing the sale unpaid.
TEST_F(FechaVendaTeste, TrocaSomadaERecebivelSemRotaAvisado)
{
    // The new methods are inserted and committed before the sales are opened, because Abrir()
    // creates the payment lines that linha() looks up afterwards.
    exec(*dados,
         "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (7, 'TROCA A', 'T', 'T', 'S')");
    exec(*dados,
         "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (8, 'TROCA B', 'T', 'T', 'S')");
    exec(*dados,
         "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (9, 'A RECEBER', 'D', 'R', 'S')");
    dados->Commit();
    venda(91, {"30.00"});
    TFechamentoVenda f(*dados, 91, servicos());
    f.Abrir();
    f.InformarValor(linha(91, 7), C("10.00"));
    f.InformarValor(linha(91, 8), C("5.00"));
    f.InformarValor(linha(91, 1), C("15.00"));
    ASSERT_TRUE(f.btnConcluirClick().ok);
    // 10.00 + 5.00 on the two exchange lines give 15.00, and the other 15.00 in cash completes the
    // 30.00. After finishing, the same sum must appear in CONTAS_MOVIMENTO; keeping only the last
    // line would give 5.00.
    EXPECT_EQ(valor("SELECT TOTAL_TROCA FROM VENDAS_MASTER WHERE CODIGO = 91"), C("15.00"));
    ASSERT_TRUE(f.cxFinalizarClick());
    EXPECT_EQ(valor("SELECT TROCA FROM CONTAS_MOVIMENTO WHERE FKVENDA = 91"), C("15.00"));

    venda(92, {"30.00"});
    TFechamentoVenda g(*dados, 92, servicos());
    g.Abrir();
    g.InformarValor(linha(92, 9), C("30.00"));
    const TResultadoConclusao r = g.btnConcluirClick();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, QString::fromUtf8("Não foi gerado A RECEBER [CONTAS RECEBER]"));
    EXPECT_TRUE(dados->Valor("SELECT DINHEIRO FROM VENDAS_MASTER WHERE CODIGO = 92").isNull()); // nothing written
}

// --- Receipt after PIX -------------------------------------------------------------------------

TEST_F(FechaVendaTeste, FlagNComPixEmiteUmaVezDepoisDoPix)
{
    terminal("FLAG", "N");
    venda(40, {"20.00"});
    TFechamentoVenda f(*dados, 40, servicos());
    f.Abrir();
    f.InformarValor(linha(40, 5), C("20.00"));
    const TResultadoConclusao r = f.btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    // The receipt may go out only after the PIX was received. pedidosEmissao below also shows that
    // FLAG "N" together with PIX leads to one request, not one for each reason to issue.
    EXPECT_EQ(eventos, (QStringList{"PIX", "NFCE"}));
    EXPECT_EQ(r.pedidosEmissao, 1);
}

// With pixAceito false the fixture's PIX service declines. The charge is attempted, but the
// conclusion must end there: no receipt in eventos and a sale that is not marked "F".
TEST_F(FechaVendaTeste, PixRecusadoNaoEmiteNemFinaliza)
{
    terminal("FLAG", "N");
    pixAceito = false;
    venda(41, {"20.00"});
    TFechamentoVenda f(*dados, 41, servicos());
    f.Abrir();
    f.InformarValor(linha(41, 5), C("20.00"));
    const TResultadoConclusao r = f.btnConcluirClick();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!");
    EXPECT_EQ(eventos, QStringList{"PIX"});
    EXPECT_NE(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 41").toString().trimmed(), "F");
}

TEST_F(FechaVendaTeste, TefEPixAmbosCobradosUmaEmissao)
{
    terminal("FLAG", "N");
    terminal("USA_TEF", "S");
    // The flag is needed on the method as well as on the terminal: the card line goes through TEF
    // only when both are on.
    exec(*dados, "UPDATE FORMA_PAGAMENTO SET USA_TEF = 'S' WHERE CODIGO = 2");
    dados->Commit();
    venda(42, {"50.00"});
    TServicosCheckout s = servicos();
    // The two services below are replaced after construction, through Servicos(), because the
    // receipt lambda calls back into f and so needs the object to exist first.
    TFechamentoVenda f(*dados, 42, s);
    // The receipt finishes the sale; the card is confirmed only after that.
    f.Servicos().transmitir = [&](int) {
        eventos << "NFCE";
        f.GravarFechamentoVenda("S");
        return true;
    };
    f.Servicos().confirmarTEF = [&](int) {
        // The sale's state is read at the moment of confirmation and becomes part of the event, so
        // "CONFIRMA F" proves that the sale was already finished. Confirming earlier would log
        // another letter and break the comparison below.
        eventos << "CONFIRMA " +
                       dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 42").toString().trimmed();
    };
    f.Abrir();
    f.InformarValor(linha(42, 2), C("30.00"));
    f.InformarValor(linha(42, 5), C("20.00"));
    const TResultadoConclusao r = f.btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(r.finalizou);
    EXPECT_EQ(r.pedidosEmissao, 1); // FLAG "N" makes no second request
    EXPECT_EQ(eventos, (QStringList{"TEF", "PIX", "NFCE", "CONFIRMA F"}));
}

TEST_F(FechaVendaTeste, TefPadraoRecusa)
{
    terminal("USA_TEF", "S");
    exec(*dados, "UPDATE FORMA_PAGAMENTO SET USA_TEF = 'S' WHERE CODIGO = 2");
    dados->Commit();
    venda(43, {"50.00"});
    // Built without services on purpose. The default card service must refuse with a message, so a
    // terminal that was never set up cannot close a card sale as if it had been charged.
    TFechamentoVenda f(*dados, 43);
    f.Abrir();
    f.InformarValor(linha(43, 2), C("50.00"));
    const TResultadoConclusao r = f.btnConcluirClick();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "TEF não configurado neste terminal.");
}

// A method charged through TEF on a terminal whose TEF is off never closes the sale without a
// transaction: the conclusion refuses it, names the method, writes nothing and charges nothing.
TEST_F(FechaVendaTeste, FormaDeTefComTefDesligadoRecusada)
{
    struct Caso
    {
        const char* nome;
        const char* coluna;   // the method's provider flag
        const char* terminal; // VENDAS_TERMINAIS.USA_TEF
        const char* superTef; // EMPRESA.SUPER_TEF_ATIVO
        bool recusa;
    };
    // A null entry is stored as NULL, which must count as off just like "N" or "0". The last row
    // is the control: with terminal and method both on, the card service must be reached.
    const Caso casos[] = {
        {"TEF da forma, terminal sem TEF", "USA_TEF", "N", "0", true},
        {"TEF da forma, terminal com TEF nulo", "USA_TEF", nullptr, nullptr, true},
        {"TEF em nuvem da forma, nuvem desligada", "USA_SUPERTEF", "N", "0", true},
        {"TEF da forma, terminal com TEF", "USA_TEF", "S", "0", false},
    };
    int v = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++v;
        // Both provider flags are cleared first, since the previous round left one of them on and
        // the case must be decided by its own column alone.
        exec(*dados, "UPDATE FORMA_PAGAMENTO SET USA_TEF = NULL, USA_SUPERTEF = NULL WHERE CODIGO = 2");
        dados->Executa(QString("UPDATE FORMA_PAGAMENTO SET %1 = 'S' WHERE CODIGO = 2").arg(c.coluna));
        dados->Commit();
        terminal("USA_TEF", c.terminal ? QVariant(c.terminal) : QVariant());
        empresa("SUPER_TEF_ATIVO", c.superTef ? QVariant(c.superTef) : QVariant());
        venda(v, {"50.00"});
        eventos.clear();
        TFechamentoVenda f(*dados, v, servicos());
        f.Abrir();
        f.InformarValor(linha(v, 2), C("50.00"));
        const TResultadoConclusao r = f.btnConcluirClick();
        if (c.recusa) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.focarGrade);
            EXPECT_EQ(r.mensagem, TextoTefDesligado("CARTAO CREDITO"));
            EXPECT_TRUE(r.mensagem.contains("TEF está desligado neste terminal")) << r.mensagem.toStdString();
            EXPECT_TRUE(eventos.isEmpty()) << eventos.join(',').toStdString();
            EXPECT_TRUE(dados->Valor("SELECT DINHEIRO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).isNull());
            EXPECT_NE(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed(),
                      "F");
        } else {
            // Only the absence of this refusal and the call to the card service are checked here;
            // whether the sale then concludes is not part of the case.
            EXPECT_NE(r.mensagem, TextoTefDesligado("CARTAO CREDITO"));
            EXPECT_TRUE(eventos.contains("TEF")) << eventos.join(',').toStdString();
        }
    }
}

// Leaving a sale that has an approved card charge asks first. "No" keeps the window and the
// charge; "Yes" calls cancelarTEF once and clears the FEZ_TEF mark, so no line goes on claiming a
// charge that was cancelled.
TEST_F(FechaVendaTeste, SairComSimDesfazTefAprovado)
{
    venda(44, {"50.00"});
    int cancelamentos = 0;
    TServicosCheckout s = servicos();
    s.cancelarTEF = [&](int, QString&) {
        ++cancelamentos;
        return true;
    };
    TFechamentoVenda f(*dados, 44, s);
    f.Abrir();
    exec(*dados, "UPDATE VENDAS_FPG SET FEZ_TEF = 'S', VALOR = 50 WHERE VENDAS_MASTER = 44 AND ID_FORMA = 2");
    dados->Commit();
    dialogos->respostas = {0}; // No
    EXPECT_FALSE(f.Sair(false));
    EXPECT_EQ(cancelamentos, 0);
    dialogos->respostas = {1}; // Yes
    EXPECT_TRUE(f.Sair(false));
    EXPECT_EQ(cancelamentos, 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 44 AND FEZ_TEF = 'S'"), 0);
}

// --- Two terminals -----------------------------------------------------------------------------

TEST_F(FechaVendaTeste, DuasConexoesNaMesmaVendaSoUmaGrava)
{
    venda(50, {"100.00"});
    {
        // The line is filled and the closing object dropped beforehand, so both connections
        // conclude the same stored payment and neither types anything during the race.
        TFechamentoVenda f(*dados, 50);
        f.Abrir();
        f.InformarValor(linha(50, 2), C("100.00"));
    }
    std::atomic<bool> outraNoBloqueio{false};
    TResultadoConclusao outra;
    std::thread t;
    TFechamentoVenda a(*dados, 50, servicos());
    // The hook runs when a has done its writes but not committed, so the sale is still held. The
    // second conclusion starts exactly there. The thread must not be joined inside the hook: b
    // waits for a's commit, which cannot come until the hook returns.
    a.AntesDoCommit = [&] {
        t = std::thread([&] {
            // The second connection is opened inside the thread that uses it, because a Qt SQL
            // connection may be used only from the thread that created it.
            auto d2 = OutraConexao();
            d2->idEmpresa = 1;
            d2->idUsuario = 2;
            d2->TerminalCaixa = true;
            d2->AbreEmpresa();
            TFechamentoVenda b(*d2, 50);
            b.AntesDoBloqueio = [&] { outraNoBloqueio = true; };
            outra = b.btnConcluirClick();
        });
        while (!outraNoBloqueio) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the other one waits on the row
    };
    ASSERT_TRUE(a.btnConcluirClick().ok);
    // outra is written by the thread and read only after this join, so it needs no lock of its
    // own.
    t.join();
    EXPECT_FALSE(outra.ok);
    EXPECT_EQ(outra.mensagem, TextoParada(TParadaConclusao::VendaEmOutroTerminal));
    // Three CC rows are the instalments of one conclusion; six would mean that the second terminal
    // wrote its own set as well.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 50 AND TIPO_MOVIMENTO = 'CC'"), 3);
}

// Different sales do not exclude each other, so here both conclusions must succeed. What they
// share is the numbering of CAIXA: the second starts while the first has uncommitted rows and must
// not end up with the same codes.
TEST_F(FechaVendaTeste, DuasVendasAoMesmoTempoChavesDistintas)
{
    venda(51, {"100.00"});
    venda(52, {"100.00"});
    for (int v : {51, 52}) {
        TFechamentoVenda f(*dados, v);
        f.Abrir();
        f.InformarValor(linha(v, 2), C("100.00"));
    }
    std::atomic<bool> outraAntesDoCommit{false};
    std::atomic<bool> liberar{false};
    TResultadoConclusao outra;
    std::thread t;
    TFechamentoVenda a(*dados, 51, servicos());
    a.AntesDoCommit = [&] {
        t = std::thread([&] {
            auto d2 = OutraConexao();
            d2->idEmpresa = 1;
            d2->TerminalCaixa = true;
            d2->AbreEmpresa();
            TFechamentoVenda b(*d2, 52);
            b.AntesDoBloqueio = [&] { outraAntesDoCommit = true; };
            outra = b.btnConcluirClick();
        });
        while (!outraAntesDoCommit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the other one waits on the same key
    };
    ASSERT_TRUE(a.btnConcluirClick().ok);
    t.join();
    EXPECT_TRUE(outra.ok) << outra.mensagem.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 51"), 6);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 52"), 6);
    // Six rows for each sale, three CC and three TC, give twelve in all. Twelve distinct codes
    // show that no number was handed out twice.
    EXPECT_EQ(contar("SELECT COUNT(DISTINCT CODIGO) FROM CAIXA"), 12);
}

// --- Spreads -----------------------------------------------------------------------------------

TEST_F(FechaVendaTeste, RateioDeDescontoNoPrimeiroMaior)
{
    venda(60, {"10.00", "10.00", "10.00"});
    TFechamentoVenda f(*dados, 60);
    f.Abrir();
    // 10.00 off 30.00 is 33.33%. Each of the three equal items gets 3.33, which makes 9.99, and
    // the missing cent goes to the first of them: 3.34, leaving that item at 6.66. The item
    // discounts then add up to the sale's 10.00 exactly.
    f.edtDescontoExit(C("10.00"));
    EXPECT_EQ(valor("SELECT PERCENTUAL FROM VENDAS_MASTER WHERE CODIGO = 60"), C("33.33"));
    EXPECT_EQ(valor("SELECT VDESCONTO FROM VENDAS_DETALHE WHERE FKVENDA = 60 AND ITEM = 1"), C("3.34"));
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_DETALHE WHERE FKVENDA = 60 AND ITEM = 1"), C("6.66"));
    EXPECT_EQ(valor("SELECT VDESCONTO FROM VENDAS_DETALHE WHERE FKVENDA = 60 AND ITEM = 2"), C("3.33"));
    EXPECT_EQ(f.TotalDescontoItens(), C("10.00"));
    // Back to 0: the shares go too.
    f.edtDescontoExit(C("0"));
    EXPECT_EQ(f.TotalDescontoItens(), C("0"));
    EXPECT_EQ(valor("SELECT SUM(TOTAL) FROM VENDAS_DETALHE WHERE FKVENDA = 60"), C("30.00"));
    // The discount must lie between zero and the sale's 30.00. One cent above is refused with
    // EFechaVenda, as is a negative value.
    EXPECT_THROW(f.edtDescontoExit(C("-1")), EFechaVenda);
    EXPECT_THROW(f.edtDescontoExit(C("30.01")), EFechaVenda);
}

TEST_F(FechaVendaTeste, PercentuaisETabelaDePreco)
{
    venda(61, {"99.90"});
    TFechamentoVenda f(*dados, 61);
    f.Abrir();
    // 7% of 99.90 is 6.993, stored as 6.99, and the total becomes 99.90 - 6.99 = 92.91.
    f.edtPercenutalExit(C("7"));
    EXPECT_EQ(valor("SELECT DESCONTO FROM VENDAS_MASTER WHERE CODIGO = 61"), C("6.99"));
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = 61"), C("92.91"));

    venda(62, {"150.00", "50.00"}, "20.00");
    exec(*dados, "UPDATE VENDAS_MASTER SET PERCENTUAL = 10 WHERE CODIGO = 62");
    exec(*dados, "INSERT INTO TABELA_PRECO (CODIGO, DESCRICAO, ACRESCIMO) VALUES (1, 'PRAZO', 5)");
    dados->Commit();
    TFechamentoVenda g(*dados, 62);
    g.Abrir();
    g.RatearDesconto();
    // Choosing a price table replaces the discount. The 5% is taken on the full 200.00, giving
    // 10.00, not on the 180.00 left after the discount. The shares spread by RatearDesconto() are
    // cleared with it, so the total is 200.00 + 10.00 = 210.00.
    g.DBLookupComboBox4Exit(1);
    EXPECT_EQ(valor("SELECT ACRESCIMO FROM VENDAS_MASTER WHERE CODIGO = 62"), C("10.00"));
    EXPECT_EQ(valor("SELECT DESCONTO FROM VENDAS_MASTER WHERE CODIGO = 62"), C("0"));
    EXPECT_EQ(g.TotalDescontoItens(), C("0"));
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = 62"), C("210.00"));
}

TEST_F(FechaVendaTeste, VendaDeOrcamentoMantemDescontoEAcrescimoNasDuasPontas)
{
    // 60.00 + 40.00 - 10.00 + 5.00 = 95.00. A sale that came from a quotation keeps its discount
    // and its surcharge together, through the recalculation as well as through conclusion and
    // finishing, so the customer pays what was quoted.
    venda(63, {"60.00", "40.00"}, "10.00", "5.00");
    exec(*dados, "UPDATE VENDAS_MASTER SET FKORCAMENTO = 9 WHERE CODIGO = 63");
    dados->Commit();
    TFechamentoVenda f(*dados, 63, servicos());
    f.Abrir();
    f.CalcularTotalVenda();
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = 63"), C("95.00"));
    f.InformarValor(linha(63, 1), C("95.00"));
    ASSERT_TRUE(f.btnConcluirClick().ok);
    ASSERT_TRUE(f.cxFinalizarClick());
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = 63"), C("95.00"));
    EXPECT_EQ(valor("SELECT DESCONTO FROM VENDAS_MASTER WHERE CODIGO = 63"), C("10.00"));
    EXPECT_EQ(valor("SELECT ACRESCIMO FROM VENDAS_MASTER WHERE CODIGO = 63"), C("5.00"));
}

// --- Documents and small routines --------------------------------------------------------------

TEST_F(FechaVendaTeste, DocumentoDoConsumidor)
{
    venda(70, {"10.00"});
    TFechamentoVenda f(*dados, 70);
    struct Caso
    {
        const char* doc;
        bool aceito;
    };
    // Dots, dashes and slashes are accepted. The refused entries have either a last digit changed
    // by one, so that the check digits no longer match, or 12 digits, a length that fits neither
    // document.
    for (const Caso& c :
         {Caso{"", true}, Caso{"000.000.000-00", true}, Caso{"529.982.247-25", true}, Caso{"52998224726", false},
          Caso{"11.222.333/0001-81", true}, Caso{"11222333000180", false}, Caso{"123456789012", false}}) {
        SCOPED_TRACE(c.doc);
        exec(*dados, "UPDATE VENDAS_MASTER SET CPF_NOTA = ? WHERE CODIGO = 70", {QString::fromLatin1(c.doc)});
        dados->Commit();
        if (c.aceito)
            EXPECT_TRUE(f.ValidarCPFNota());
        else
            EXPECT_THROW(f.ValidarCPFNota(), EFechaVenda);
    }
    // A typed CPF of a registered customer links the sale to it.
    f.InformarCPF("529.982.247-25");
    EXPECT_EQ(dados->Valor("SELECT ID_CLIENTE FROM VENDAS_MASTER WHERE CODIGO = 70").toInt(), 2);
    EXPECT_TRUE(TFechamentoVenda::ValidarDocumento("529.982.247-25"));
    // The valid CPF with one more digit at the end: it must be refused, not cut to its first 11
    // digits.
    EXPECT_FALSE(TFechamentoVenda::ValidarDocumento("529982247250"));
    EXPECT_EQ(TFechamentoVenda::TipoParaFormaPagamento(""), 17);
    // One payment table for NFC-e and NF-e: the exchange (T) is "other" (99), store credit 05.
    EXPECT_EQ(TFechamentoVenda::TipoParaFormaPagamento("t"), 17);
    EXPECT_EQ(TFechamentoVenda::TipoParaFormaPagamento("F"), 4);
    EXPECT_EQ(TFechamentoVenda::TeclaDaLinha(22), "W");
    EXPECT_EQ(TFechamentoVenda::TeclaDaLinha(21), "U");
}

TEST_F(FechaVendaTeste, PesquisaDeClienteComCaracteresEspeciais)
{
    venda(71, {"10.00"});
    TFechamentoVenda f(*dados, 71);
    // The quote and the percent sign must be treated as plain text. Placed raw in the SQL, the
    // quote would end the literal and the statement would fail.
    EXPECT_TRUE(f.PesquisarClientes("O'B%").empty());
    ASSERT_EQ(f.PesquisarClientes("MARIA").size(), 1u);
    EXPECT_TRUE(f.PesquisarClientes("SILVA").empty());
    // By default the text must match the start of the name, so "SILVA" does not find MARIA DA
    // SILVA. With this setting it may match inside, and the same object must notice the change at
    // its next search.
    empresa("PESQUISA_POR_PARTE", "S");
    EXPECT_EQ(f.PesquisarClientes("SILVA").size(), 1u);
}

} // namespace
