// The finalisation of a sale return: the money destinations with their refusals, the abatement of
// instalments last due first, damaged goods and kits, the cash limit per sale and the supervisor,
// all-or-nothing under injected faults, and the customer's credit spent under its lock.
#include "DevolucaoTeste.h"

#include "backoffice/estoque/LivroEstoque.h"
#include "common/db/Firebird.h"
#include "common/db/TransacaoDados.h"

#include <QSqlRecord>
#include <thread>

using namespace devolucaoteste;
using D = TDestinoFinanceiroDevolucao;

namespace {

class Finalizacao : public DevolucaoTeste
{};

} // namespace

// Each destination on a finished sale of 100.00 (10 x 10.00, paid 100.00 in cash, two open
// instalments of 60.00 where the case wants them), returning it all.
TEST_F(Finalizacao, DestinosDeUmaVendaDeCem)
{
    struct Caso
    {
        const char* nome;
        D destino;
        int cliente;
        bool parcelas;
        const char* recusa; // the refusal, empty when it passes
        // How many rows the destination must leave: till entries, account movements, credits,
        // payables and abatements of instalments. Cash fills the first two together, the exchange
        // none, and the others one kind each.
        int caixa, movimentos, creditos, pagar, abatimentos;
        const char* valorCredito;
        const char* resumo;
    };
    // The three refusals of customer 1 share this text, so the table names it padrao and the loop
    // puts the text in its place.
    const QString padrao = QStringLiteral(
        "O destino financeiro escolhido exige CLIENTE IDENTIFICADO: credito, reembolso ou estorno de parcela em nome do "
        "consumidor final nao tem titular. Use o botao F8 | Identificar na tela de devolucao.");
    // Customer 1 is the final consumer and 0 is none at all. Exchange and cash pass without an
    // identified customer. Credit and refund are refused for either, with different texts. With no
    // customer, instalments are refused here because none is open: 0.00 does not cover 100.00 and
    // the excess would need someone to credit.
    const Caso casos[] = {
        {"troca", D::dfTrocaMercadoria, 1, false, "", 0, 0, 0, 0, 0, "0", "\r\nValor devolvido: R$100,00"},
        {"dinheiro", D::dfDevolveDinheiro, 0, false, "", 1, 1, 0, 0, 0, "0",
         "\r\nValor devolvido: R$100,00\r\nSaida de caixa (dinheiro): R$100,00"},
        {"parcelas", D::dfEstornaParcela, 20, true, "", 0, 0, 0, 0, 2, "0",
         "\r\nValor devolvido: R$100,00\r\nAbatido nas parcelas em aberto: R$100,00"},
        {"credito", D::dfGeraCredito, 20, false, "", 0, 0, 1, 0, 0, "100",
         "\r\nValor devolvido: R$100,00\r\nCredito gerado para o cliente: R$100,00"},
        {"reembolso", D::dfReembolsoCPagar, 20, false, "", 0, 0, 0, 1, 0, "0",
         "\r\nValor devolvido: R$100,00\r\nTitulo de reembolso no Contas a Pagar: R$100,00"},
        {"parcelas do consumidor", D::dfEstornaParcela, 1, true, "padrao", 0, 0, 0, 0, 0, "0", ""},
        {"credito do consumidor", D::dfGeraCredito, 1, false, "padrao", 0, 0, 0, 0, 0, "0", ""},
        {"reembolso do consumidor", D::dfReembolsoCPagar, 1, false, "padrao", 0, 0, 0, 0, 0, "0", ""},
        {"credito sem cliente", D::dfGeraCredito, 0, false, "Credito/Reembolso exige cliente identificado.", 0, 0, 0, 0,
         0, "0", ""},
        {"reembolso sem cliente", D::dfReembolsoCPagar, 0, false, "Credito/Reembolso exige cliente identificado.", 0, 0,
         0, 0, 0, "0", ""},
        {"parcelas sem parcelas nem cliente", D::dfEstornaParcela, 0, false,
         "Devolucao NAO finalizada (nenhum dado foi gravado): Parcelas em aberto (R$0,00) nao cobrem o valor devolvido; "
         "identifique o cliente na devolucao para gerar credito do excedente.",
         0, 0, 0, 0, 0, "0", ""},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The return takes the code of its sale, and the sale's item is v * 10 + 1, so the checks
        // below can be written from v alone. For the first case the sale is 101 and its item 1011.
        const int v = 100 + (++n);
        venda(v, {{100, "10", "10.00"}}, "100.00");
        if (c.parcelas) {
            // 60.00 + 60.00 covers the 100.00 with 20.00 to spare: the May instalment gives 60.00
            // and the April one 40.00, so two abatements are written and no credit.
            parcela(v * 10 + 1, v, "60.00", QDate(2026, 4, 10));
            parcela(v * 10 + 2, v, "60.00", QDate(2026, 5, 10));
        }
        devolucao(v, v, c.cliente, {{1, "10"}}, TDevolucaoController::TextoDestino(c.destino));
        const QString antes = fotografia();
        const Currency estoqueAntes = estoque(100);
        TResultadoDevolucao r;
        const QString erro = finalizar(v, c.destino, false, &r);
        if (*c.recusa) {
            EXPECT_EQ(erro, QString::fromLatin1(c.recusa) == QLatin1String("padrao") ? padrao
                                                                                     : QString::fromLatin1(c.recusa));
            EXPECT_EQ(fotografia(), antes);
            continue;
        }
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}), "F");
        EXPECT_EQ(dinheiro("SELECT TOTAL FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}), C("100"));
        EXPECT_EQ(valor("SELECT FK_USUARIO_FINALIZACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}).toInt(), 1);
        // The stock is shared by the cases and grows with each one that passes, so the check is on
        // the change. The 10 units come back whatever the destination of the money, even in an
        // exchange.
        EXPECT_EQ(estoque(100), estoqueAntes + C("10"));
        EXPECT_EQ(dinheiro("SELECT QTD_DEVOLVIDA FROM VENDAS_DETALHE WHERE CODIGO = ?", {v * 10 + 1}), C("10"));
        // The expected values sit in the WHERE, so for cash a row with another amount, plan,
        // account or till counts as 0 and fails against the expected 1.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FK_DEVOLUCAO = ? AND SAIDA = 100 AND TIPO_MOVIMENTO = 'DE' "
                         "AND FKPLANO = 7 AND FKCONTA = 2 AND FPG = 1 AND ID_SUBCAIXA = 7",
                         {v}),
                  c.caixa);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FK_DEVOLUCAO = ? AND SAIDA = 100 AND LOTE = 7 AND "
                         "ID_CONTA_CAIXA = 3",
                         {v}),
                  c.movimentos);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_DEVOLUCAO = ? AND TIPO = 'G'", {v}), c.creditos);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CPAGAR WHERE DOC = ? AND VALOR = 100 AND VL_RESTANTE = 100 AND "
                         "SITUACAO = 'A' AND FKFORNECE = 20",
                         {QStringLiteral("DEV.%1").arg(v)}),
                  c.pagar);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_ABATIMENTO WHERE FK_DEVOLUCAO = ? AND ORIGEM = 'V'", {v}),
                  c.abatimentos);
        EXPECT_EQ(r.ValorCredito, C(c.valorCredito));
        EXPECT_EQ(r.ValorDevolucao, C("100"));
        EXPECT_EQ(r.Resumo, QString::fromLatin1(c.resumo));
        // The return keeps the code of the credit or payable it made, and NULL reads as 0 through
        // toInt, so the other destinations expect 0.
        EXPECT_EQ(valor("SELECT FK_CREDITO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}).toInt(),
                  c.creditos ? valor("SELECT CODIGO FROM CLIENTE_CREDITO WHERE FK_DEVOLUCAO = ?", {v}).toInt() : 0);
        EXPECT_EQ(valor("SELECT FK_CPAGAR FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}).toInt(),
                  c.pagar ? valor("SELECT CODIGO FROM CPAGAR WHERE DOC = ?", {QStringLiteral("DEV.%1").arg(v)}).toInt()
                          : 0);
    }
}

// The checks before anything is written, each with its text; nothing changes.
TEST_F(Finalizacao, RecusasAntesDeGravar)
{
    // Two units at 10.00 and one at 5.00, with no cash received. The cases return one of each,
    // worth 15.00, unless their step changes it.
    venda(300, {{100, "2", "10.00"}, {101, "1", "5.00"}}, "0");
    struct Caso
    {
        const char* nome;
        // A step run on the fixture after the return is set up and before the snapshot, so its own
        // changes do not count as something finalizar wrote.
        std::function<void(Finalizacao&)> preparar;
        int devolucao;
        D destino;
        bool nfe;
        const char* erro;
    };
    // In the case of another open return, 1 + 1.5 units pass the 2 sold although each return alone
    // would fit: open returns count against the balance. In the last case the cash kept is 40.00
    // less 30.00 of change, 10.00, below the 15.00 returned.
    const Caso casos[] = {
        {"inexistente", [](Finalizacao&) {}, 999, D::dfTrocaMercadoria, false, "Devolucao 999 nao encontrada."},
        {"finalizada",
         [](Finalizacao& t) { t.exec("UPDATE DEVOLUCAO_MASTER SET SITUACAO = 'F' WHERE CODIGO = 300"); },
         300, D::dfTrocaMercadoria, false, "Somente devolucao ABERTA pode ser finalizada."},
        {"sem venda", [](Finalizacao& t) { t.exec("UPDATE DEVOLUCAO_MASTER SET FK_VENDA = NULL WHERE CODIGO = 300"); },
         300, D::dfTrocaMercadoria, false,
         "Devolucao sem venda de origem vinculada (rastreabilidade obrigatoria). Use o botao Importar Venda."},
        {"venda aberta", [](Finalizacao& t) { t.exec("UPDATE VENDAS_MASTER SET SITUACAO = 'X' WHERE CODIGO = 300"); },
         300, D::dfTrocaMercadoria, false, "Venda de origem nao esta FINALIZADA."},
        {"venda inexistente",
         [](Finalizacao& t) { t.exec("UPDATE DEVOLUCAO_MASTER SET FK_VENDA = 777 WHERE CODIGO = 300"); }, 300,
         D::dfTrocaMercadoria, false, "Venda de origem 777 nao encontrada."},
        {"tudo zerado", [](Finalizacao& t) { t.exec("UPDATE DEVOLUCAO_DETALHE SET QTD = 0 WHERE FK_DEVOLUCAO = 300"); },
         300, D::dfTrocaMercadoria, false, "Informe a quantidade a devolver em ao menos um item."},
        {"item sem origem",
         [](Finalizacao& t) { t.exec("UPDATE DEVOLUCAO_DETALHE SET FK_DEVOLUCAO_ITEM = NULL WHERE CODIGO = 3002"); }, 300,
         D::dfTrocaMercadoria, false,
         "Ha item digitado sem vinculo com a venda de origem (ID_ITEM_ORIGEM). Remova-o e use o Importar Venda."},
        {"acima do vendido", [](Finalizacao& t) { t.exec("UPDATE DEVOLUCAO_DETALHE SET QTD = 3 WHERE CODIGO = 3001"); },
         300, D::dfTrocaMercadoria, false, "Produto 100: quantidade a devolver excede o saldo devolvivel da venda."},
        {"outra devolucao aberta conta",
         [](Finalizacao& t) { t.devolucao(301, 300, 20, {{1, "1.5"}}); }, 300, D::dfTrocaMercadoria, false,
         "Produto 100: quantidade a devolver excede o saldo devolvivel da venda."},
        {"nfe sem documento", [](Finalizacao&) {}, 300, D::dfTrocaMercadoria, true,
         "Venda sem documento fiscal autorizado. Finalize sem emissao de NFe (estorno interno)."},
        {"nfe sem cliente",
         [](Finalizacao& t) {
             t.exec("UPDATE DEVOLUCAO_MASTER SET FK_CLIENTE = NULL WHERE CODIGO = 300");
             // The document is there so that the missing customer is the only reason left to
             // refuse.
             t.exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, CHAVE) VALUES (1, 300, 'T', ?)", {kChaveNFCe1});
         },
         300, D::dfTrocaMercadoria, true, "NFe de devolucao exige cliente identificado na devolucao."},
        {"dinheiro sem dinheiro na venda", [](Finalizacao&) {}, 300, D::dfDevolveDinheiro, false,
         "Venda nao foi recebida em dinheiro; use Gera Credito ou Reembolso."},
        {"dinheiro acima do troco",
         [](Finalizacao& t) { t.exec("UPDATE VENDAS_MASTER SET DINHEIRO = 40, TROCO = 30 WHERE CODIGO = 300"); }, 300,
         D::dfDevolveDinheiro, false, "Valor devolvido maior que o valor pago em dinheiro (R$10,00)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // What a step changed is undone here before the next case: documents and returns go, and
        // the sale is finished again with no cash.
        exec("DELETE FROM NFCE_MASTER");
        exec("DELETE FROM DEVOLUCAO_DETALHE");
        exec("DELETE FROM DEVOLUCAO_MASTER");
        exec("UPDATE VENDAS_MASTER SET SITUACAO = 'F', DINHEIRO = 0, TROCO = 0 WHERE CODIGO = 300");
        dados->Commit();
        devolucao(300, 300, 20, {{1, "1"}, {2, "1"}});
        c.preparar(*this);
        dados->Commit();
        const QString antes = fotografia();
        EXPECT_EQ(finalizar(c.devolucao, c.destino, c.nfe), QString::fromLatin1(c.erro));
        EXPECT_EQ(fotografia(), antes);
    }
    // A transaction of the caller's open on the connection.
    exec("DELETE FROM DEVOLUCAO_DETALHE");
    exec("DELETE FROM DEVOLUCAO_MASTER");
    dados->Commit();
    devolucao(300, 300, 20, {{1, "1"}});
    QSqlDatabase db = dados->Conexao();
    // finalizar runs a transaction of its own, so it refuses to start inside one that the caller
    // still has to close.
    ASSERT_TRUE(db.transaction());
    EXPECT_EQ(finalizar(300, D::dfTrocaMercadoria),
              "Ja existe transacao ativa na conexao; feche a operacao pendente antes de finalizar a devolucao.");
    db.rollback();
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = 300"), "A");
}

// Abating 150.00 on two instalments of 100.00 takes the one due last first; 250.00 where only
// 200.00 is open settles both and gives the 50.00 excess as credit; without a customer that
// excess refuses the whole finalisation.
TEST_F(Finalizacao, AbatimentoDaUltimaParcelaParaAPrimeira)
{
    struct Caso
    {
        const char* nome;
        const char* qtd; // of 10.00 each
        int cliente;
        const char* erro;
        // What each instalment holds at the end: still open, given as discount, and status, A
        // while something is left and T once settled.
        const char* restoJan, *descontoJan, *situacaoJan;
        const char* restoFev, *descontoFev, *situacaoFev;
        const char* credito;
    };
    // With 15 units, February closes and January keeps 50.00 open with status A. The abated amount
    // goes to the discount, so rest plus discount stays 100.00 for each instalment in the three
    // cases.
    const Caso casos[] = {
        {"150 sobre duas de 100", "15", 20, "", "50", "50", "A", "0", "100", "T", "0"},
        {"250 sobre 200 em aberto", "25", 20, "", "0", "100", "T", "0", "100", "T", "50"},
        {"250 sem cliente", "25", 0,
         "Devolucao NAO finalizada (nenhum dado foi gravado): Parcelas em aberto (R$200,00) nao cobrem o valor "
         "devolvido; identifique o cliente na devolucao para gerar credito do excedente.",
         "100", "0", "A", "100", "0", "A", "0"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int v = 400 + (++n);
        // 30 units sold leave room for the 25 returned, so the quantity check cannot refuse before
        // the instalments are looked at.
        venda(v, {{100, "30", "10.00"}}, "100.00");
        parcela(v * 10 + 1, v, "100.00", QDate(2026, 1, 10));
        parcela(v * 10 + 2, v, "100.00", QDate(2026, 2, 10));
        devolucao(v, v, c.cliente, {{1, c.qtd}}, QStringLiteral("ESTORNA PARCELA"));
        const QString antes = fotografia();
        TResultadoDevolucao r;
        EXPECT_EQ(finalizar(v, D::dfEstornaParcela, false, &r), QString::fromLatin1(c.erro));
        if (*c.erro) {
            EXPECT_EQ(fotografia(), antes);
            continue;
        }
        // A column name cannot be bound as a parameter, so it is put into the text; the title's
        // code is bound.
        auto col = [&](int titulo, const char* coluna) {
            return valor(QStringLiteral("SELECT %1 FROM CRECEBER WHERE CODIGO = ?").arg(QLatin1String(coluna)), {titulo});
        };
        EXPECT_EQ(Currency::fromVariant(col(v * 10 + 1, "VL_RESTANTE")), C(c.restoJan));
        EXPECT_EQ(Currency::fromVariant(col(v * 10 + 1, "DESCONTO")), C(c.descontoJan));
        EXPECT_EQ(col(v * 10 + 1, "SITUACAO").toString().trimmed(), c.situacaoJan);
        EXPECT_EQ(Currency::fromVariant(col(v * 10 + 2, "VL_RESTANTE")), C(c.restoFev));
        EXPECT_EQ(Currency::fromVariant(col(v * 10 + 2, "DESCONTO")), C(c.descontoFev));
        EXPECT_EQ(col(v * 10 + 2, "SITUACAO").toString().trimmed(), c.situacaoFev);
        // The abatement leaves its mark at the end of the instalment's history, so for return 401
        // title 4012 reads PARCELA 4012 *DEV.401.
        EXPECT_EQ(col(v * 10 + 2, "HISTORICO").toString(), QStringLiteral("PARCELA %1 *DEV.%2").arg(v * 10 + 2).arg(v));
        EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_ABATIMENTO WHERE FK_DEVOLUCAO = ?", {v}), 2);
        EXPECT_EQ(dinheiro("SELECT VALOR FROM DEVOLUCAO_ABATIMENTO WHERE FK_DEVOLUCAO = ? AND FK_TITULO = ?",
                           {v, v * 10 + 2}),
                  C("100"));
        EXPECT_EQ(r.ValorCredito, C(c.credito));
        EXPECT_EQ(dinheiro("SELECT COALESCE(SUM(VALOR), 0) FROM CLIENTE_CREDITO WHERE FK_DEVOLUCAO = ?", {v}),
                  C(c.credito));
    }
}

// Instalments already partly received abate only what is still open; the rest never goes below 0.
TEST_F(Finalizacao, ParcelaParcialmenteRecebida)
{
    venda(450, {{100, "10", "10.00"}});
    // 100.00 with 70.00 received leaves 30.00 open. The return is worth 50.00, so 30.00 is abated
    // and 20.00 becomes credit for customer 20.
    parcela(4501, 450, "100.00", QDate(2026, 4, 10), "70.00");
    devolucao(450, 450, 20, {{1, "5"}}, QStringLiteral("ESTORNA PARCELA"));
    TResultadoDevolucao r;
    ASSERT_EQ(finalizar(450, D::dfEstornaParcela, false, &r), "");
    EXPECT_EQ(r.ValorAbatidoParcelas, C("30"));
    EXPECT_EQ(r.ValorCredito, C("20"));
    EXPECT_EQ(dinheiro("SELECT VL_RESTANTE FROM CRECEBER WHERE CODIGO = 4501"), C("0"));
    EXPECT_EQ(dinheiro("SELECT DESCONTO FROM CRECEBER WHERE CODIGO = 4501"), C("30"));
    EXPECT_EQ(texto("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 4501"), "T");
}

// Where the goods go: sellable back to stock (kit components, size row, batch), anything else to
// damaged stock with its loss row and no size or batch movement; items at 0 are dropped.
TEST_F(Finalizacao, EstoqueVendavelEAvariado)
{
    struct Caso
    {
        const char* nome;
        int produto;
        const char* status;
        // expected changes
        const char* d100, *d101, *d102, *d200; // QTD_ATUAL
        const char* a100, *a101, *a102;         // ESTOQUE_AVARIADO
        const char* grade, *lote;
        // One adjustment row for goods that come back, and a second when they leave again as a
        // loss.
        int acertos;
    };
    // Two kits returned move 4 of product 100 and 2 of product 101, that is 2 and 1 in each kit,
    // and leave the kit's own stock alone. A blank status counts as REVENDA, and GARANTIA goes the
    // way of damaged goods. Product 102 also moves its size row and its batch, but only when it
    // goes back on sale.
    const Caso casos[] = {
        {"kit revenda", 200, "REVENDA", "4", "2", "0", "0", "0", "0", "0", "0", "0", 1},
        {"kit avariado", 200, "AVARIADO", "0", "0", "0", "0", "4", "2", "0", "0", "0", 2},
        {"grade e lote revenda", 102, "", "0", "0", "2", "0", "0", "0", "0", "2", "2", 1},
        {"garantia", 102, "GARANTIA", "0", "0", "0", "0", "0", "0", "2", "0", "0", 2},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int v = 500 + (++n);
        // Product 101 is both a kit component and the second item, returned with 0. If that item
        // moved any stock, the change expected for 101 would be off.
        venda(v, {{c.produto, "3", "10.00"}, {101, "1", "5.00"}});
        devolucao(v, v, 20, {{1, "2", c.status}, {2, "0"}});
        // The cases share these products, so each one measures the change from here and not the
        // balance.
        const Currency e100 = estoque(100), e101 = estoque(101), e102 = estoque(102), e200 = estoque(200);
        const Currency a100 = estoque(100, "ESTOQUE_AVARIADO"), a101 = estoque(101, "ESTOQUE_AVARIADO"),
                       a102 = estoque(102, "ESTOQUE_AVARIADO");
        const Currency g = dinheiro("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = 5");
        const Currency l = dinheiro("SELECT QTD FROM ESTOQUE_LOTE WHERE CODIGO = 8");
        ASSERT_EQ(finalizar(v, D::dfTrocaMercadoria), "");
        EXPECT_EQ(estoque(100) - e100, C(c.d100));
        EXPECT_EQ(estoque(101) - e101, C(c.d101));
        EXPECT_EQ(estoque(102) - e102, C(c.d102));
        EXPECT_EQ(estoque(200) - e200, C(c.d200));
        EXPECT_EQ(estoque(100, "ESTOQUE_AVARIADO") - a100, C(c.a100));
        EXPECT_EQ(estoque(101, "ESTOQUE_AVARIADO") - a101, C(c.a101));
        EXPECT_EQ(estoque(102, "ESTOQUE_AVARIADO") - a102, C(c.a102));
        EXPECT_EQ(dinheiro("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = 5") - g, C(c.grade));
        EXPECT_EQ(dinheiro("SELECT QTD FROM ESTOQUE_LOTE WHERE CODIGO = 8") - l, C(c.lote));
        // The pattern starts with a wildcard to count both the entry, DEV.VENDA, and the loss,
        // PERDAS DEV.VENDA. The filter is the product on the sale's item, which is the kit itself
        // in the kit cases.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = ? AND TRANSACAO LIKE ?",
                         {c.produto, QStringLiteral("%DEV.VENDA %1").arg(v)}),
                  c.acertos);
        const QString status = *c.status ? QString::fromLatin1(c.status) : QStringLiteral("REVENDA");
        EXPECT_EQ(texto("SELECT MOTIVO FROM ACERTA_ESTOQUE WHERE FKPRODUTO = ? AND TRANSACAO = ? AND E_S = 'E'",
                        {c.produto, QStringLiteral("DEV.VENDA %1").arg(v)}),
                  QStringLiteral("DEVOLUCAO DE VENDA - RETORNO: ") + status);
        // Goods that are not sellable get both rows, an entry E and an exit S, which is why their
        // sellable stock ends unchanged.
        if (c.acertos == 2)
            EXPECT_EQ(texto("SELECT MOTIVO FROM ACERTA_ESTOQUE WHERE TRANSACAO = ? AND E_S = 'S'",
                            {QStringLiteral("PERDAS DEV.VENDA %1").arg(v)}),
                      QStringLiteral("DEVOLUCAO DE VENDA - ") + status + QStringLiteral(" P/ ESTOQUE AVARIADO"));
        // The item at 0 is gone; the one returned stays.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ?", {v}), 1);
        EXPECT_EQ(dinheiro("SELECT TOTAL FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {v}), C("20"));
    }
}

// A sale paid 50.00 in cash and 50.00 by card: the first return of 50.00 is paid in cash, a
// second one finds the sale's cash spent. A cash refund by a user who is not a supervisor goes
// only with the supervisor's approval.
TEST_F(Finalizacao, DinheiroLimitadoPorVendaESupervisor)
{
    venda(600, {{100, "10", "10.00"}}, "50.00");
    // Each return takes 5 of the 10 units, so both fit the sale's quantity and only the cash can
    // stop the second.
    devolucao(601, 600, 0, {{1, "5"}}, QStringLiteral("DEVOLVE DINHEIRO"));
    devolucao(602, 600, 0, {{1, "5"}}, QStringLiteral("DEVOLVE DINHEIRO"));

    dados->eSupervisor = false;
    int perguntas = 0;
    // Here the question is answered with a no, and in the next call there is nobody to ask; both
    // are refused with the same text and the return stays open.
    EXPECT_EQ(finalizar(601, D::dfDevolveDinheiro, false, nullptr,
                        [&] {
                            ++perguntas;
                            return false;
                        }),
              "Devolucao em dinheiro exige autorizacao do supervisor.");
    EXPECT_EQ(finalizar(601, D::dfDevolveDinheiro), "Devolucao em dinheiro exige autorizacao do supervisor.");
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = 601"), "A");
    TResultadoDevolucao r;
    EXPECT_EQ(finalizar(601, D::dfDevolveDinheiro, false, &r,
                        [&] {
                            ++perguntas;
                            return true;
                        }),
              "");
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(r.ValorCaixa, C("50"));
    // Credit and exchange never ask.
    dados->eSupervisor = true;
    // With a supervisor logged in, approval is out of the way and the refusal shown is that of the
    // cash: 50.00 received less 50.00 paid out leaves 0.00.
    EXPECT_EQ(finalizar(602, D::dfDevolveDinheiro), "Valor devolvido maior que o valor pago em dinheiro (R$0,00).");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FK_DEVOLUCAO = 602"), 0);
    exec("UPDATE DEVOLUCAO_MASTER SET TIPO_DEVOLUCAO = 'GERA CREDITO', FK_CLIENTE = 20 WHERE CODIGO = 602");
    dados->Commit();
    // The user is not a supervisor again and no question is passed, so a credit that needed
    // approval would be refused here.
    dados->eSupervisor = false;
    EXPECT_EQ(finalizar(602, D::dfGeraCredito), "");
    // Once the first return is reverted its cash counts no more.
    dados->eSupervisor = true;
    EXPECT_EQ(cancelar(601), "");
    // 100.00 received less 20.00 of change leaves 80.00, and the 8 units returned use it to the
    // cent.
    venda(610, {{100, "10", "10.00"}}, "100.00", "20.00");
    devolucao(611, 610, 0, {{1, "8"}}, QStringLiteral("DEVOLVE DINHEIRO"));
    EXPECT_EQ(finalizar(611, D::dfDevolveDinheiro), "");
    devolucao(612, 610, 0, {{1, "0.001"}}, QStringLiteral("DEVOLVE DINHEIRO"));
    // One cent is enough to be refused once the 80.00 is gone. The total is written by hand so
    // that it does not depend on how 0.001 x 10.00 is rounded.
    exec("UPDATE DEVOLUCAO_DETALHE SET TOTAL = 0.01 WHERE FK_DEVOLUCAO = 612");
    dados->Commit();
    EXPECT_EQ(finalizar(612, D::dfDevolveDinheiro), "Valor devolvido maior que o valor pago em dinheiro (R$0,00).");
}

// A fault at any step of the transaction leaves every row as it was, with the prefix; the
// database's own guard of the returned quantity reaches the user as its text.
TEST_F(Finalizacao, FalhaNoMeioDesfazTudo)
{
    venda(700, {{100, "10", "10.00"}}, "100.00");
    parcela(7001, 700, "100.00", QDate(2026, 4, 10));
    // The points lie inside the transaction; at the last one, just before the commit, the return's
    // work is done and all of it must be undone.
    for (const char* ponto : {"devolucao.estoque", "devolucao.financeiro", "devolucao.nfe", "devolucao.antes_commit"}) {
        SCOPED_TRACE(ponto);
        exec("DELETE FROM DEVOLUCAO_DETALHE");
        exec("DELETE FROM DEVOLUCAO_MASTER");
        dados->Commit();
        // One sale item split into 6 damaged and 4 sellable makes both stock routes run, and the
        // instalment as destination makes the money step write as well.
        devolucao(700, 700, 20, {{1, "6", "AVARIADO"}, {1, "4"}}, QStringLiteral("ESTORNA PARCELA"));
        const QString antes = fotografia();
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>(ponto));
        EXPECT_EQ(finalizar(700, D::dfEstornaParcela),
                  "Devolucao NAO finalizada (nenhum dado foi gravado): falha injetada");
        EXPECT_EQ(fotografia(), antes);
    }
    // Another terminal's entry screen returns the same units between the checks and the transaction.
    exec("DELETE FROM DEVOLUCAO_DETALHE");
    exec("DELETE FROM DEVOLUCAO_MASTER");
    dados->Commit();
    devolucao(700, 700, 20, {{1, "6"}});
    auto outro = OutraConexao();
    // This point comes after the checks and before the transaction. Here it does not fail but runs
    // the other terminal's work: 5 units of the same item are committed, and with the 6 of this
    // return they make 11 of 10 sold. The checks have already passed, so it is the database's
    // guard that has to refuse.
    TServico<TPontosDeFalha>::Troca intrusa(std::make_unique<FalhaEm>("devolucao.verificado", [&] {
        outro->Executa("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, SITUACAO) VALUES (701, 700, 'A')");
        outro->Executa("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, FK_DEVOLUCAO_ITEM, QTD, TOTAL) "
                       "VALUES (7011, 701, 100, 7001, 5, 50)");
        outro->Commit();
    }));
    EXPECT_EQ(finalizar(700, D::dfTrocaMercadoria),
              "Devolucao NAO finalizada (nenhum dado foi gravado): Quantidade devolvida maior que a quantidade de "
              "origem (venda/compra)!");
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = 700"), "A");
    EXPECT_EQ(estoque(100), C("10"));
}

// --- Customer credit -------------------------------------------------------------------------

// The balance over every company; spending exactly the balance passes, a cent more fails, as does
// 0 or a negative value, and nothing is written then.
TEST_F(Finalizacao, CreditoAteOSaldo)
{
    // 150.00 of credit (G) less 30.00 used (U) and 20.00 of type E gives 100.00.
    credito(20, "G", "150.00", 1);
    // The 150.00 is put in company 2 so that the test tells a balance over every company from that
    // of a single one.
    exec("UPDATE CLIENTE_CREDITO SET FKEMPRESA = 2 WHERE CODIGO = 1");
    credito(20, "U", "30.00", 2);
    credito(20, "E", "20.00", 3);
    EXPECT_EQ(saldo(20), C("100"));
    struct Caso
    {
        const char* valor;
        const char* erro;
        const char* saldoDepois;
    };
    // The cases run in order on one balance. The 100.00 that passes empties it, so the last case
    // finds nothing left even for one cent.
    const Caso casos[] = {
        {"0", "Valor de credito invalido.", "100"},
        {"-1", "Valor de credito invalido.", "100"},
        {"100.01", "Saldo de credito do cliente insuficiente.", "100"},
        {"100.00", "", "0"},
        {"0.01", "Saldo de credito do cliente insuficiente.", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        QString erro;
        try {
            const int codigo = TDevolucaoController::UtilizarCreditoCliente(*dados, 20, 77, C(c.valor), 1);
            EXPECT_EQ(texto("SELECT HISTORICO FROM CLIENTE_CREDITO WHERE CODIGO = ?", {codigo}),
                      "CREDITO UTILIZADO NA VENDA No.77");
            EXPECT_EQ(texto("SELECT TIPO FROM CLIENTE_CREDITO WHERE CODIGO = ?", {codigo}), "U");
        } catch (const EDevolucao& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro, QString::fromLatin1(c.erro));
        EXPECT_EQ(saldo(20), C(c.saldoDepois));
    }
}

// Two terminals spend the same 100.00 at once: the second waits for the first's lock on the
// customer and then finds no balance; one use is written.
TEST_F(Finalizacao, DuasConexoesGastamOMesmoCredito)
{
    credito(20, "G", "100.00", 1);
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction()); // the first terminal's checkout, still open
    // The lock on the customer is taken here and held until the commit below, as it belongs to the
    // open transaction.
    TDevolucaoController::UtilizarCreditoCliente(*dados, 20, 81, C("100"), 1);
    QString erroSegundo;
    bool segundoPassou = false;
    std::thread segundo([&] {
        // A Qt database connection may be used only in the thread that created it, so the second
        // terminal connects inside the thread.
        auto outro = testsupport::ConectarBanco(arquivo);
        if (!outro) {
            erroSegundo = QStringLiteral("sem conexao");
            return;
        }
        outro->idUsuario = 1;
        try {
            TDevolucaoController::UtilizarCreditoCliente(*outro, 20, 82, C("100"), 1);
            segundoPassou = true;
        } catch (const EDevolucao& e) {
            erroSegundo = e.Message();
        } catch (const std::exception& e) {
            // An exception that left the thread's function would end the program, so errors come
            // out as text and fail the comparison below.
            erroSegundo = QString::fromUtf8(e.what());
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the second is waiting on the lock
    // The commit frees the lock, and the second use then works out the balance with the first
    // included, 100.00 less 100.00. If it read the balance before taking the lock, it could still
    // see 100.00 and spend it again.
    ASSERT_TRUE(db.commit());
    segundo.join();
    EXPECT_FALSE(segundoPassou);
    EXPECT_EQ(erroSegundo, "Saldo de credito do cliente insuficiente.");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE TIPO = 'U'"), 1);
    EXPECT_EQ(saldo(20), C("0"));
}

// Inside the caller's open transaction the use belongs to it: undone with it.
TEST_F(Finalizacao, CreditoNaTransacaoDoChamador)
{
    credito(20, "G", "40.00", 1);
    {
        // t goes out of scope without a commit, which undoes what was written under it.
        TransacaoDados t(dados->Conexao());
        TDevolucaoController::UtilizarCreditoCliente(*dados, 20, 90, C("40"), 1);
        // Within the transaction the use is already visible. If UtilizarCreditoCliente committed
        // on its own, the 40.00 would stay spent after the block.
        EXPECT_EQ(saldo(20), C("0"));
    }
    EXPECT_EQ(saldo(20), C("40"));
}

// The stock ledger keeps explaining the sellable balance through a return's life: open (nothing
// moved), finalised sellable or damaged (a kit by its components), and reverted.
TEST_F(Finalizacao, LivroDeEstoqueExplicaADevolucao)
{
    struct Caso
    {
        const char* nome;
        int produto;
        const char* status;
    };
    const Caso casos[] = {
        {"simples revenda", 100, "REVENDA"},
        {"simples avariado", 100, "AVARIADO"},
        {"kit revenda", 200, "REVENDA"},
        {"kit avariado", 200, "AVARIADO"},
    };
    TLivroEstoque livro(*dados);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int v = 1100 + (++n);
        venda(v, {{c.produto, "3", "10.00"}});
        // Stock on hand less what the ledger explains. The test asks that this difference stay the
        // same and not that it be 0, so units that were there before do not matter.
        auto diferencas = [&] {
            std::vector<Currency> d;
            // The two components are watched and not the kit, since a kit's return moves them and
            // not the kit's own stock.
            for (int p : {100, 101}) d.push_back(estoque(p) - livro.Movimento(TSaldoEstoque::Real, p));
            return d;
        };
        const auto antes = diferencas();
        devolucao(v, v, 20, {{1, "2", c.status}});
        EXPECT_EQ(diferencas(), antes) << "aberta";
        ASSERT_EQ(finalizar(v, D::dfTrocaMercadoria), "");
        // Returning 2 sellable units raises stock and ledger by 2 each; damaged ones leave both as
        // they were. A sellable pair of kits does the same with 4 and 2 of its components.
        EXPECT_EQ(diferencas(), antes) << "finalizada";
        ASSERT_EQ(cancelar(v), "");
        EXPECT_EQ(diferencas(), antes) << "estornada";
    }
}
