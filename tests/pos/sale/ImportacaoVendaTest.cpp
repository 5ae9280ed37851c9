/*
 * Runs TImportacaoVenda against a test database and checks what it lists, what it writes into the
 * sale and what it refuses. The fixture opens an empty current sale; helpers insert and commit
 * source documents under fixed codes; a test then calls Listar or Importar and reads the tables
 * back with SQL. The Pedido page reopens an existing sale and makes it current, while the other
 * pages copy items into the current sale, which must have none. Importers are built per call but
 * share the connection, the item core and venda->vendaAtual, so calls within a test build on each
 * other.
 */
#include "pos/prevenda/PreVenda.h"
#include "pos/sale/ImportacaoVenda.h"
#include "tests/pos/sale/VendaFixture.h"

#include <QSqlQuery>

namespace {

// Each product covers one stock situation: 10 has plenty, 11 has three units, 12 has none, and 13
// is the service, which has no stock of its own. Customer 2 and seller 4 exist because the
// documents inserted by the helpers refer to them.
class Importacao : public VendaFixture
{
protected:
    void SetUp() override
    {
        // The base must be set up first: the lines below already use the connection and the sale
        // object it prepares.
        VendaFixture::SetUp();
        produto({10, "CAMISA", "10.00", "100", "7891234567895"});
        produto({11, "CALCA", "50.00", "3"});
        produto({12, "SEM ESTOQUE", "5.00", "0"});
        produto({13, "INSTALACAO", "30.00", "0", nullptr, "UN", nullptr, "N", "N", "N", "0", "0", "0", "S"});
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (2, 'MARIA DA SILVA', 'S', 'S')");
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (4, 'JOSE', 1)");
        dados->Commit();
        // Opens the empty sale that imports are copied into. The assertion is fatal, and a fatal
        // failure in SetUp keeps GoogleTest from running the test body, so no test works with sale
        // number zero.
        venda->VendaExiste();
        ASSERT_GT(venda->vendaAtual, 0);
    }

    // Builds a new importer whose supervisor prompt is a lambda: it counts the request, then
    // approves with supervisor 9 or refuses with 0. The lambda captures the fixture, so the
    // importer must not outlive the test. Tests compare pedidosSupervisor before and after a call
    // to tell whether approval was asked for at all.
    TImportacaoVenda importacao(bool autoriza = true)
    {
        return TImportacaoVenda(*dados, par, *itens, *venda, [this, autoriza] {
            ++pedidosSupervisor;
            return TAutorizacao{autoriza, autoriza ? 9 : 0};
        });
    }

    // The table name is pasted into the statement because SQL cannot bind an identifier, so pass
    // literals here; the code is bound. Trimming lets a one-letter status compare equal even if
    // the column pads it with blanks.
    QString situacao(const char* tabela, int codigo)
    {
        return dados->Valor(QString("SELECT SITUACAO FROM %1 WHERE CODIGO = ?").arg(tabela), {codigo})
            .toString()
            .trimmed();
    }
    int itensDaVenda(int v) { return contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}); }
    // (product, quantity, discount, total) of the sale's rows in item order.
    QStringList linhas(int v)
    {
        // Quantities are written with three decimals and money with two, so 2 units with 1.00 off
        // a 20.00 line read "10 2.000 1.00 19.00". Ordering by ITEM also lets a test check the
        // order in which items were copied.
        QStringList r;
        QSqlQuery q = dados->Executa(
            "SELECT ID_PRODUTO, QTD, VDESCONTO, TOTAL FROM VENDAS_DETALHE WHERE FKVENDA = ? ORDER BY ITEM", {v});
        while (q.next())
            r << QString("%1 %2 %3 %4")
                     .arg(q.value(0).toInt())
                     .arg(Currency::fromVariant(q.value(1)).toString(3), Currency::fromVariant(q.value(2)).toString(2),
                          Currency::fromVariant(q.value(3)).toString(2));
        return r;
    }
    // A typed item after an import takes its key without a clash. Copied rows take their keys
    // from the sale items' sequence, as typed ones do: none lies ahead of it (a key of its own
    // making, such as maximum plus one, would leave the sequence behind for the next writer).
    void digitadoDepois(bool copiados = true)
    {
        // GEN_ID with a step of 0 reads the sequence without advancing it. Pass false when the
        // sale's rows were written by vendaFinalizada: their keys are the sale's code, such as
        // 600, and did not come from the sequence, so the comparison would say nothing.
        if (copiados) {
            EXPECT_LE(
                contar("SELECT COALESCE(MAX(CODIGO), 0) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {venda->vendaAtual}),
                contar("SELECT GEN_ID(GEN_VENDAS_DETALHE_ID, 0) FROM RDB$DATABASE"));
        }
        const TResultadoItem r = ringUp("10");
        EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        // Compared over the whole table, not just the current sale, since the key has to be unique
        // across sales.
        EXPECT_EQ(contar("SELECT COUNT(DISTINCT CODIGO) FROM VENDAS_DETALHE"),
                  contar("SELECT COUNT(*) FROM VENDAS_DETALHE"));
    }

    // Inserts a quote with its items, each given as product, quantity, price and discount. Item
    // keys are the quote's code times 100 plus the position, so quote 20 gets 2001 and 2002; keys
    // of two quotes stay apart while each has fewer than 100 items. The default seller and
    // customer are the rows made in SetUp.
    void orcamento(int codigo, const char* situacao, std::initializer_list<std::array<const char*, 4>> itensOrc,
                   const QVariant& vendedor = 4, const QVariant& cliente = 2)
    {
        dados->Executa("INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, OBS, FKVENDEDOR, FK_CLIENTE, DESCONTO, TOTAL) "
                       "VALUES (?, '2026-03-10', ?, 'ENTREGAR SEXTA', ?, ?, 0, 100)",
                       {codigo, situacao, vendedor, cliente});
        int item = 0;
        for (const auto& i : itensOrc) {
            ++item;
            dados->Executa("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO, DESCONTO, "
                           "FK_GRADE) VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                           {codigo * 100 + item, codigo, item, i[0], i[1], i[2], i[3]});
        }
        dados->Commit();
    }
    // Inserts a web order with items given as product, quantity and price. It has a seller but a
    // NULL customer, which makes the importer choose one. Item keys follow the same scheme as
    // quotes: order 61 gets 6101, 6102 and so on.
    void pedidoWeb(int codigo, std::initializer_list<std::array<const char*, 3>> itensWeb)
    {
        dados->Executa("INSERT INTO PEDIDO_WEB (CODIGO, CODIGOWEB, DATA, SITUACAO, FK_VENDEDOR, FK_CLIENTE, TOTAL) "
                       "VALUES (?, 'W-77', '2026-03-10', 'A', 4, NULL, 0)",
                       {codigo});
        int n = 0;
        for (const auto& i : itensWeb)
            dados->Executa(
                "INSERT INTO PEDIDO_WEB_ITEM (CODIGO, FK_PEDIDO, FK_PRODUTO, QTD, PRECO) VALUES (?, ?, ?, ?, ?)",
                {codigo * 100 + ++n, codigo, i[0], i[1], i[2]});
        dados->Commit();
    }
    // Writes a past sale of two units of product 10 straight into the tables, with one CRECEBER
    // and one CAIXA row of 20. FK_CAIXA 5, LOTE 3 and FLAG_NFCE 'S' differ from the values a
    // reopened sale must show (1, 7 and 'N'), so a reopening that forgets to update them is
    // noticed. The code serves as key in all four tables and must be new in each. No product
    // balance is changed.
    int vendaFinalizada(int codigo, const char* situacao = "F")
    {
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, TIPO, FKEMPRESA, ID_CLIENTE, TELA, FK_CAIXA, LOTE, "
                       "DATA_EMISSAO, SUBTOTAL, DESCONTO, TOTAL, SITUACAO, FLAG_NFCE, OBSERVACOES) VALUES "
                       "(?, 'V', 1, 2, 'Tarnelo', 5, 3, '2026-03-09', 20, 0, 20, ?, 'S', NULL)",
                       {codigo, situacao});
        dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, "
                       "VDESCONTO, TOTAL, SITUACAO) VALUES (?, ?, 1, 10, 2, 10, 20, 0, 20, 'X')",
                       {codigo, codigo});
        dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, VALOR) VALUES (?, ?, 20)", {codigo, codigo});
        dados->Executa("INSERT INTO CAIXA (CODIGO, FKVENDA, ENTRADA) VALUES (?, ?, 20)", {codigo, codigo});
        dados->Commit();
        return codigo;
    }
    // The receipt's number is set to its key, so one unused code is enough for a call.
    void recibo(int codigo, int venda, const char* situacao)
    {
        dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO) VALUES (?, ?, ?, ?)",
                       {codigo, venda, codigo, situacao});
        dados->Commit();
    }

    // Starts at zero in each test, because GoogleTest builds a new fixture object per test.
    int pedidosSupervisor = 0;
};

// --- Page 0 ---------------------------------------------------------------------------------------

TEST_F(Importacao, ReabrirVendaPelaSituacaoDosRecibos)
{
    // One row of the table below: the sale's status, its receipts, an optional return, and whether
    // the sale may be reopened. A null devolucao means no return is inserted.
    struct Caso
    {
        const char* venda;
        std::vector<const char*> recibos; // in key order
        bool reabre;
        const char* devolucao = nullptr; // status of a return of the sale
    };
    // Receipts with status O or G leave the sale open to reopening; T, R, C or D block it, as does
    // a cancelled sale (C) or a return with status A or F. A return with status C does not count,
    // as the last row shows.
    const Caso casos[] = {
        {"F", {}, true},
        {"F", {"O"}, true},
        {"F", {"G"}, true},
        {"G", {}, true},
        {"X", {}, true},
        {"F", {"T"}, false},
        {"F", {"R"}, false},
        {"F", {"C"}, false},
        {"F", {"D"}, false},
        {"C", {}, false},
        // Any receipt row counts, not only the first one read.
        {"F", {"O", "T"}, false},
        {"F", {"G", "R"}, false},
        // A return, open or finished, has already moved the sale's stock and money.
        {"F", {}, false, "A"},
        {"F", {"O"}, false, "F"},
        {"F", {}, true, "C"},
    };
    // Counters are raised before use, so the fifteen cases take sales 501 to 515 and their
    // receipts start at 901. That keeps them clear of sales 700 to 702 and receipt 990 further
    // down.
    int codigo = 500, chave = 900;
    for (const Caso& c : casos) {
        ++codigo;
        vendaFinalizada(codigo, c.venda);
        for (const char* s : c.recibos) recibo(++chave, codigo, s);
        if (c.devolucao) {
            dados->Executa("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, SITUACAO) VALUES (?, ?, ?)",
                           {codigo, codigo, c.devolucao});
            dados->Commit();
        }
        // Read anew for each case, because every successful reopening changes the current sale.
        // After a refusal the cashier must still be on this one.
        const int atual = venda->vendaAtual;
        TImportacaoVenda imp = importacao();
        const TResultadoImportacao r = imp.Importar(TPaginaImportacao::Pedido, codigo);
        // The case is described in words because the generated codes would not tell which row of
        // the table failed.
        const std::string nome = std::string(c.venda) + " com " + std::to_string(c.recibos.size()) + " recibo(s)" +
                                 (c.devolucao ? std::string(", devolução ") + c.devolucao : std::string());
        EXPECT_EQ(r.importado, c.reabre) << nome << ": " << r.mensagem.toStdString();
        if (c.reabre) {
            // Reopening works on the sale itself: its own code becomes current, it moves to status
            // X under FK_CAIXA 1 and LOTE 7, and it still has exactly one item, so nothing was
            // duplicated.
            EXPECT_EQ(venda->vendaAtual, codigo) << nome;
            EXPECT_EQ(situacao("VENDAS_MASTER", codigo), "X") << nome;
            EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER WHERE CODIGO = ? AND FK_CAIXA = 1 AND LOTE = 7 "
                             "AND FLAG_NFCE = 'N'",
                             {codigo}),
                      1)
                << nome;
            EXPECT_EQ(itensDaVenda(codigo), 1) << nome;
        } else {
            // A refusal must be flagged as an error and leave everything as it was: current sale,
            // status and the CRECEBER row. The last check would catch a reversal done before the
            // conditions were tested.
            EXPECT_TRUE(r.erro) << nome;
            EXPECT_EQ(venda->vendaAtual, atual) << nome;
            EXPECT_EQ(situacao("VENDAS_MASTER", codigo), c.venda) << nome;
            EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = ?", {codigo}), 1) << nome;
        }
    }
    vendaFinalizada(700, "C");
    EXPECT_EQ(importacao().Importar(TPaginaImportacao::Pedido, 700).mensagem,
              QString::fromUtf8("Não à possível importar Pedido Cancelado"));
    recibo(990, 701, "T");
    vendaFinalizada(701);
    EXPECT_EQ(importacao().Importar(TPaginaImportacao::Pedido, 701).mensagem,
              QString::fromUtf8("Já existe NFC-e gerada para esta venda!"));
    vendaFinalizada(702);
    dados->Executa("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, SITUACAO) VALUES (702, 702, 'F')");
    dados->Commit();
    // Saved rather than compared with zero, because the finished sales reopened in the loop have
    // already raised the count.
    const int perguntas = pedidosSupervisor;
    EXPECT_TRUE(importacao()
                    .Importar(TPaginaImportacao::Pedido, 702)
                    .mensagem.startsWith("Esta venda possui DEVOLUCAO vinculada (aberta ou finalizada)."));
    // Refused before the supervisor is asked.
    EXPECT_EQ(pedidosSupervisor, perguntas);
}

TEST_F(Importacao, ReabrirVendaFinalizadaPedeSupervisorEEstornaNumaSoVez)
{
    vendaFinalizada(600);
    // The sale SetUp opened, still without items. It is remembered to check below that it
    // disappears once another sale takes its place.
    const int vazia = venda->vendaAtual;

    // Refused: nothing moves.
    EXPECT_FALSE(importacao(false).Importar(TPaginaImportacao::Pedido, 600).importado);
    // One request proves that the refusal came from the supervisor and not from an earlier check.
    EXPECT_EQ(pedidosSupervisor, 1);
    EXPECT_EQ(situacao("VENDAS_MASTER", 600), "F");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 600"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 600"), 1);

    // A held sale needs no supervisor.
    vendaFinalizada(601, "G");
    // The supervisor of this call would refuse, so success together with an unchanged count shows
    // that status G skips the question.
    EXPECT_TRUE(importacao(false).Importar(TPaginaImportacao::Pedido, 601).importado);
    EXPECT_EQ(pedidosSupervisor, 1);
    // The empty sale it replaced is gone; a sale with items stays reserved.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER WHERE CODIGO = ?", {vazia}), 0);

    // The refused attempt left no audit row, so the single one counted after the approval belongs
    // to that approval.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO WHERE FK_VENDA = 600"), 0);

    // The current sale is now 601, which has an item. Reopening 600 must remove its CRECEBER and
    // CAIXA rows, while 601 is kept with status X instead of being deleted like the empty sale.
    EXPECT_TRUE(importacao(true).Importar(TPaginaImportacao::Pedido, 600).importado);
    EXPECT_EQ(pedidosSupervisor, 2);
    // The reopening is on the audit trail with the supervisor who approved it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO WHERE FK_VENDA = 600 AND EVENTO = 'REABRE_VENDA' "
                     "AND ID_OPERADOR = 1 AND ID_SUPERVISOR = 9 AND QTD_ITENS = 1"),
              1);
    EXPECT_EQ(venda->vendaAtual, 600);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 600"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 600"), 0);
    EXPECT_EQ(situacao("VENDAS_MASTER", 601), "X");
    // Sale 600's row was inserted with key 600 and not drawn from the sequence, so just the
    // uniqueness of keys is checked.
    digitadoDepois(false);
}

TEST_F(Importacao, ListaDePedidosComSituacaoECor)
{
    vendaFinalizada(801, "C");
    vendaFinalizada(802, "F");
    vendaFinalizada(803, "F");
    recibo(950, 803, "T");
    vendaFinalizada(804, "G");
    vendaFinalizada(805, "X");
    // The text after the line break decides between two names for the same status: with it G is
    // shown as EM ESPERA and X as EM USO, without it (807 and 806) as GRAVADA and RESERVADA.
    dados->Executa("UPDATE VENDAS_MASTER SET OBSERVACOES = 'obs\r\nespera TARNELO: JOAO' WHERE CODIGO IN (804, 805)");
    vendaFinalizada(806, "X");
    vendaFinalizada(807, "G");
    dados->Commit();
    // No number, and both dates set to the issue date that vendaFinalizada writes. The empty sale
    // opened by SetUp does not appear in the result.
    TFiltroImportacao f{"", QDate(2026, 3, 9), QDate(2026, 3, 9)};
    const QList<TLinhaImportacao> l = importacao().Listar(TPaginaImportacao::Pedido, f);
    QStringList vistas;
    // Rows are compared as code, status and colour number, newest code first. The colour is cast
    // to its integer value, so renumbering the colours makes this test fail even if the screen
    // looks the same.
    for (const TLinhaImportacao& x : l) vistas << QString("%1 %2 %3").arg(x.codigo).arg(x.status).arg(int(x.cor));
    EXPECT_EQ(vistas, (QStringList{"807 GRAVADA 0", "806 RESERVADA 3", "805 EM USO 2", "804 EM ESPERA 6",
                                   "803 NFCe EMITIDA 4", "802 FINALIZADA 5", "801 CANCELADA 1"}));
    // A partial number matches: "80" finds all of 801 to 807, while "803" finds one.
    f.numero = "80";
    EXPECT_EQ(importacao().Listar(TPaginaImportacao::Pedido, f).size(), 7);
    f.numero = "803";
    EXPECT_EQ(importacao().Listar(TPaginaImportacao::Pedido, f).size(), 1);
    // Anything but digits finds nothing, and is never part of the statement.
    f.numero = "8' OR 1=1 --";
    EXPECT_TRUE(importacao().Listar(TPaginaImportacao::Pedido, f).isEmpty());
    // The number is cleared so that the date alone explains the empty result on the following day.
    f.numero.clear();
    f.inicio = f.fim = QDate(2026, 3, 10);
    EXPECT_TRUE(importacao().Listar(TPaginaImportacao::Pedido, f).isEmpty());
}

// --- Pages 1 to 4 ----------------------------------------------------------------------------------

TEST_F(Importacao, OrcamentoCopiadoEMarcado)
{
    // The lines come to 20.00 less 1.00 and 50.00, so the sale must show subtotal 70, discount 1
    // and total 69. The header's own total of 100 is not what ends up in the sale.
    orcamento(20, "F", {{{"10", "2", "10.00", "1.00"}}, {{"11", "1", "50.00", "0"}}});
    const TResultadoImportacao r = importacao().Importar(TPaginaImportacao::Orcamento, 20);
    EXPECT_TRUE(r.importado);
    EXPECT_EQ(r.mensagem, QString::fromUtf8("Importação realizada com sucesso!"));
    EXPECT_EQ(situacao("ORCAMENTO", 20), "I");
    const int v = venda->vendaAtual;
    EXPECT_EQ(linhas(v), (QStringList{"10 2.000 1.00 19.00", "11 1.000 0.00 50.00"}));
    // Notes, seller, customer and the quote's number are carried over to the sale's header; the
    // three money fields must follow from the copied lines.
    QSqlQuery q = dados->Executa(
        "SELECT OBSERVACOES, FK_VENDEDOR, ID_CLIENTE, FKORCAMENTO, SUBTOTAL, DESCONTO, TOTAL FROM VENDAS_MASTER "
        "WHERE CODIGO = ?",
        {v});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "ENTREGAR SEXTA");
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toInt(), 20);
    EXPECT_EQ(Currency::fromVariant(q.value(4)), C("70"));
    EXPECT_EQ(Currency::fromVariant(q.value(5)), C("1"));
    EXPECT_EQ(Currency::fromVariant(q.value(6)), C("69"));
    // Releases the result set before more statements run on the same connection.
    q.finish();
    // Copying takes stock like a typed item: 100 less the 2 imported.
    EXPECT_EQ(saldo(10), C("98"));
    // Gone from the list; a second import of it finds nothing; the sale now has items.
    EXPECT_TRUE(importacao().Listar(TPaginaImportacao::Orcamento, {}).isEmpty());
    // Quote 21 could be imported by itself; the refusal is due to the items that quote 20 left in
    // the sale. It keeps status F and can still be imported into another sale.
    orcamento(21, "F", {{{"10", "1", "10.00", "0"}}});
    EXPECT_EQ(
        importacao().Importar(TPaginaImportacao::Orcamento, 21).mensagem,
        QString::fromUtf8("Atenção! Não à possível importar ORÇAMENTO.\r+ Venda atual possui ITENS cadastrados!"));
    EXPECT_EQ(situacao("ORCAMENTO", 21), "F");
    digitadoDepois();
}

TEST_F(Importacao, OrcamentoSemEstoqueParaNenhumItem)
{
    empresa("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    // Product 12 has nothing in stock, and the service counts as one unit, so asking for two fails
    // as well. A quote's item that falls short is left out entirely, unlike a web order's, whose
    // quantity is reduced.
    orcamento(30, "F", {{{"12", "1", "5.00", "0"}}, {{"13", "2", "30.00", "0"}}});
    const TResultadoImportacao r = importacao().Importar(TPaginaImportacao::Orcamento, 30);
    // Fatal, because the next check reads the second warning by index.
    ASSERT_EQ(r.avisos.size(), 2);
    EXPECT_EQ(r.avisos[1], QString::fromUtf8("Produto: INSTALACAO\r\nEstoque Atual: 1,00\r\nQuantidade no Orçamento: "
                                             "2,00\r\nNão tem estoque suficiente."));
    EXPECT_EQ(r.mensagem, QString::fromUtf8("Sem produtos para serem importados.\r\nImportação não efetuada."));
    EXPECT_EQ(situacao("ORCAMENTO", 30), "F");
    EXPECT_EQ(itensDaVenda(venda->vendaAtual), 0);
    // The quote's number stays in the sale's header although no item was copied. This is a
    // completed import without products, not a failure; in the failure test that follows, the link
    // is undone too.
    EXPECT_EQ(dados->Valor("SELECT FKORCAMENTO FROM VENDAS_MASTER WHERE CODIGO = ?", {venda->vendaAtual}).toInt(), 30);
}

TEST_F(Importacao, FalhaNoMeioNaoDeixaNadaParaTras)
{
    // The second item names a product that does not exist (an older database, whose quote kept an
    // item of a product removed before the foreign key existed): the insertion refuses it.
    testsupport::SemChaveEstrangeira(*dados, "ORCAMENTO_ITEM", "FK_ORCAMENTO_ITEM_PRODUTO");
    // The valid item comes first on purpose: it is processed before product 999 is refused, so a
    // missing rollback would show as an item in the sale, a balance of 99 or a link to quote 40.
    orcamento(40, "F", {{{"10", "1", "10.00", "0"}}, {{"999", "1", "10.00", "0"}}});
    const TResultadoImportacao r = importacao().Importar(TPaginaImportacao::Orcamento, 40);
    EXPECT_TRUE(r.erro);
    EXPECT_FALSE(r.importado);
    EXPECT_EQ(situacao("ORCAMENTO", 40), "F");
    EXPECT_EQ(itensDaVenda(venda->vendaAtual), 0);
    EXPECT_EQ(saldo(10), C("100"));
    EXPECT_TRUE(dados->Valor("SELECT FKORCAMENTO FROM VENDAS_MASTER WHERE CODIGO = ?", {venda->vendaAtual}).isNull());
}

TEST_F(Importacao, RateioDoDescontoDaOS)
{
    struct Caso
    {
        std::vector<const char*> valores;
        const char *desconto, *subtotal;
        std::vector<const char*> partes;
    };
    // Each part is discount times value over subtotal, rounded to cents: 10 x 100 / 150 = 6.67.
    // The last part takes what is left, so three equal values share 1.00 as 0.33, 0.33 and 0.34
    // and the parts always add up to the discount applied. A negative discount counts as none.
    const Caso casos[] = {
        {{"100", "50"}, "10", "150", {"6.67", "3.33"}},
        {{"10", "10", "10"}, "1", "30", {"0.33", "0.33", "0.34"}},
        {{"100", "50"}, "200", "150", {"100", "50"}}, // more than the subtotal: all of it
        {{"100"}, "10", "0", {"0"}},                  // no subtotal: no discount
        {{"100"}, "-5", "100", {"0"}},
    };
    for (const Caso& c : casos) {
        QList<Currency> valores, esperado;
        for (const char* v : c.valores) valores << C(v);
        for (const char* v : c.partes) esperado << C(v);
        EXPECT_EQ(RatearDescontoCategoria(valores, C(c.desconto), C(c.subtotal)), esperado) << c.desconto;
    }
}

TEST_F(Importacao, OSComDescontosPorCategoria)
{
    // The service order inserted below names no seller, so the sale must get this default one.
    parametro("VENDEDOR_PADRAO", 4);
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, DATA_INICIO, DATA_EMISSAO, SITUACAO, FK_CLIENTE, TOTAL_GERAL, "
                   "SUBTOTAL_PECAS, VL_DESC_PECAS, SUBTOTAL_MATERIAIS, VL_DESC_MATERIAIS, SUBTOTAL_SERVICOS, "
                   "VL_DESC_SERVICOS) VALUES (50, '2026-03-10', '2026-03-10', 'F', 2, 170, 150, 10, 0, 0, 30, 0)");
    // The service stands between the two parts, so the split has to go by category and not by
    // position. The 10.00 off parts is shared over 100 and 50 as 6.67 and 3.33; services have no
    // discount, so product 13 keeps its 30.00.
    const char* linhas_[][4] = {{"1", "10", "100", "P"}, {"2", "13", "30", "S"}, {"3", "11", "50", "P"}};
    for (const auto& l : linhas_)
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO, TIPO) VALUES "
                       "(?, 50, ?, 1, ?, ?)",
                       {l[0], l[1], l[2], l[3]});
    // A row without a product cannot become a sale item. The expected list below has three lines,
    // so this one is skipped without stopping the import.
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO, TIPO) VALUES "
                   "(4, 50, NULL, 1, 99, 'S')");
    dados->Commit();
    ASSERT_EQ(importacao().Listar(TPaginaImportacao::OS, {"", QDate(2026, 3, 10), QDate(2026, 3, 10)}).size(), 1);
    EXPECT_TRUE(importacao().Importar(TPaginaImportacao::OS, 50).importado);
    const int v = venda->vendaAtual;
    EXPECT_EQ(linhas(v), (QStringList{"10 1.000 6.67 93.33", "13 1.000 0.00 30.00", "11 1.000 3.33 46.67"}));
    // The percentage is worked out per line: 6.67 off 100.00 is 6.67 %.
    EXPECT_EQ(valor("SELECT PDESCONTO FROM VENDAS_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 10", {v}), C("6.67"));
    EXPECT_EQ(situacao("OS_MASTER", 50), "I");
    EXPECT_EQ(dados->Valor("SELECT FK_OS FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toInt(), 50);
    EXPECT_EQ(dados->Valor("SELECT FK_VENDEDOR FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toInt(), 4);
    digitadoDepois();
}

// An order billed by its own screen (its NF-e made there) or whose parts left stock is neither
// listed nor imported into the sale.
TEST_F(Importacao, OSFaturadaPelaPropriaOSOuComEstoqueBaixadoFicaDeFora)
{
    // Three finished orders that differ in one point each: 51 has an NF-e, 52 has a part already
    // taken from stock, and 53 has neither and must be the one listed.
    for (int os : {51, 52, 53})
        dados->Executa("INSERT INTO OS_MASTER (CODIGO, DATA_INICIO, DATA_EMISSAO, SITUACAO, FK_CLIENTE, TOTAL_GERAL) "
                       "VALUES (?, '2026-03-10', '2026-03-10', 'F', 2, 100)",
                       {os});
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO, TIPO, ESTOQUE_BAIXADO) VALUES "
                   "(5, 51, 10, 1, 100, 'P', 'N')");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO, TIPO, ESTOQUE_BAIXADO) VALUES "
                   "(6, 52, 10, 1, 100, 'P', 'S')");
    dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO, TIPO, ESTOQUE_BAIXADO) VALUES "
                   "(7, 53, 10, 1, 100, 'P', 'N')");
    dados->Executa("UPDATE OS_MASTER SET FK_NFE = 9 WHERE CODIGO = 51");
    dados->Commit();
    const auto lista = importacao().Listar(TPaginaImportacao::OS, {"", QDate(2026, 3, 10), QDate(2026, 3, 10)});
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista.first().codigo, 53);
    // Importar is called by code although the list hides the order, so it has to check these
    // conditions itself and not rely on the list.
    const TResultadoImportacao nfe = importacao().Importar(TPaginaImportacao::OS, 51);
    EXPECT_FALSE(nfe.importado);
    EXPECT_EQ(nfe.mensagem, QStringLiteral("Esta OS já tem NF-e gerada pela própria OS: não pode ser importada."));
    const TResultadoImportacao estoque = importacao().Importar(TPaginaImportacao::OS, 52);
    EXPECT_FALSE(estoque.importado);
    EXPECT_EQ(estoque.mensagem, QStringLiteral("Esta OS já baixou o estoque de suas peças: fature-a pela própria OS."));
    EXPECT_EQ(situacao("OS_MASTER", 51), "F");
    EXPECT_EQ(situacao("OS_MASTER", 52), "F");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_DETALHE").toInt(), 0);
}

TEST_F(Importacao, PedidoWebPeloEstoque)
{
    struct Caso
    {
        const char* bloquear;
        QStringList esperado;
    };
    const Caso casos[] = {
        // 5 of 3 in stock gives 3, none in stock gives nothing, a service of 2 gives 1.
        {"S", {"11 3.000 0.00 150.00", "13 1.000 0.00 30.00"}},
        {"N", {"11 5.000 0.00 250.00", "12 1.000 0.00 5.00", "13 2.000 0.00 60.00"}},
    };
    int codigo = 60;
    for (const Caso& c : casos) {
        empresa("BLOQUEAR_ESTOQUE_NEGATIVO", c.bloquear);
        // A sale with items refuses an import, so each case starts a new one.
        venda->vendaAtual = 0;
        venda->inserevenda();
        pedidoWeb(++codigo, {{{"11", "5", "50.00"}}, {{"12", "1", "5.00"}}, {{"13", "2", "30.00"}}});
        EXPECT_TRUE(importacao().Importar(TPaginaImportacao::PedidoWeb, codigo).importado) << c.bloquear;
        EXPECT_EQ(linhas(venda->vendaAtual), c.esperado) << c.bloquear;
        // An imported web order ends with status F, whereas quotes, service orders and pre-sales
        // end with I.
        EXPECT_EQ(situacao("PEDIDO_WEB", codigo), "F");
        EXPECT_EQ(
            dados->Valor("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = ?", {venda->vendaAtual}).toString(),
            "Pedido Web: W-77");
        // No customer on the order: the counter customer.
        EXPECT_EQ(dados->Valor("SELECT ID_CLIENTE FROM VENDAS_MASTER WHERE CODIGO = ?", {venda->vendaAtual}).toInt(),
                  1);
        digitadoDepois();
        // The import has consumed product 11, so its balance is put back to three for the next
        // case.
        dados->Executa("UPDATE PRODUTO SET QTD_ATUAL = 3 WHERE CODIGO = 11");
        dados->Commit();
    }
}

TEST_F(Importacao, PreVendaConferidaAntesDeCopiar)
{
    TPreVenda pv(*dados);
    // Makes a finished pre-sale through TPreVenda itself: customer 2, seller 4, two units of each
    // product and 2.00 off the whole. For products 10 and 11 that is 2.00 over 20.00 and 100.00,
    // shared as 0.33 and 1.67.
    auto pedido = [&](std::initializer_list<int> produtos) {
        const int p = pv.CriarPedido();
        pv.DefinirCliente(p, 2);
        pv.DefinirVendedor(p, 4);
        for (int produto : produtos) {
            TItemPreVenda i = pv.NovoItem(p, produto);
            i.AlterarQuantidade(C("2"));
            pv.SalvarItem(i);
        }
        EXPECT_TRUE(pv.AplicarDescontoTotal(p, C("2.00")));
        pv.Finalizar(p);
        return p;
    };
    const int bom = pedido({10, 11});
    const int ruim = pedido({10});
    // An item changed behind the pre-sale terminal's back: its total no longer follows.
    dados->Executa("UPDATE PRE_VENDA_DETALHE SET TOTAL = 1 WHERE FK_QUARVEL = ?", {ruim});
    dados->Commit();

    // The mismatch must be found before anything is copied: the pre-sale keeps status F and the
    // current sale stays empty, which also lets the valid one be imported next.
    const TResultadoImportacao recusa = importacao().Importar(TPaginaImportacao::PreVenda, ruim);
    EXPECT_TRUE(recusa.erro);
    EXPECT_TRUE(recusa.mensagem.contains("total diferente de valor menos desconto")) << recusa.mensagem.toStdString();
    EXPECT_EQ(situacao("PRE_VENDA_MASTER", ruim), "F");
    EXPECT_EQ(itensDaVenda(venda->vendaAtual), 0);

    // Both are listed, the altered one included: totals are checked on import, not when listing.
    ASSERT_EQ(importacao().Listar(TPaginaImportacao::PreVenda, {"", QDate(2026, 3, 10), QDate(2026, 3, 10)}).size(), 2);
    const TResultadoImportacao r = importacao().Importar(TPaginaImportacao::PreVenda, bom);
    EXPECT_TRUE(r.importado) << r.mensagem.toStdString();
    EXPECT_EQ(situacao("PRE_VENDA_MASTER", bom), "I");
    const int v = venda->vendaAtual;
    EXPECT_EQ(linhas(v), (QStringList{"10 2.000 0.33 19.67", "11 2.000 1.67 98.33"}));
    EXPECT_EQ(valor("SELECT DESCONTO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), C("2"));
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), C("118"));
    EXPECT_EQ(dados->Valor("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString(),
              QString::fromUtf8("Pré-venda: %1").arg(bom));
    // The pre-sale is already marked as imported, yet the message is about the sale having items,
    // so that condition is tested first.
    EXPECT_EQ(
        importacao().Importar(TPaginaImportacao::PreVenda, bom).mensagem,
        QString::fromUtf8("Atenção! Não à possível importar PRÉ-VENDA.\rA venda atual possui ITENS cadastrados!"));
    digitadoDepois();
}

} // namespace
