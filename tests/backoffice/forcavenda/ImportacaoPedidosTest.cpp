/*
 * Checks the import of the app's customers and orders into the shop's database as persons and
 * quotes. Tests write rows to the app's MariaDB as its administrator, run Baixar and then read
 * both sides. The two databases are linked both ways: CODIGO_WEB in the shop holds the app's code,
 * and codigolocal in the app holds the shop's. An order goes from "A" to "B" once its quote
 * exists, and the failure tests check that these two facts do not come apart.
 */
#include "backoffice/forcavenda/ImportacaoPedidos.h"
#include "common/base/Currency.h"
#include "tests/backoffice/forcavenda/FixtureForcaVenda.h"
#include "tests/support/TextoDosLogs.h"

#include <QDate>

using testsupport::ForcaVendaTeste;

namespace {

// The mask goes by the number of digits: 11 give the CPF form and 14 the CNPJ form. A document
// already masked comes out unchanged, and an empty or blank one becomes fourteen zeros.
TEST(FormataDocumento, CpfCnpjOuZeros)
{
    const struct
    {
        const char* entrada;
        const char* esperado;
    } casos[] = {
        {"", "00000000000000"},
        {"   ", "00000000000000"},
        {"12345678901", "123.456.789-01"},
        {"123.456.789-01", "123.456.789-01"},
        {"12345678000195", "12.345.678/0001-95"},
        {" 12.345.678/0001-95 ", "12.345.678/0001-95"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TImportacaoPedidos::FormataDocumento(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado))
            << c.entrada;
}

// Adds to the connected databases what an order refers to: products 10 to 12, seller 5 and the
// company's default customer. Codes outside these, such as product 777 or seller 99, serve as the
// unknown ones.
class ImportacaoPedidos : public ForcaVendaTeste
{
protected:
    void SetUp() override
    {
        ForcaVendaTeste::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the inserts would go on without a working connection.
        if (HasFatalFailure()) return;
        for (int p : {10, 11, 12}) testsupport::GarantirProduto(*dados, p);
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO) VALUES (5, 'MARIA', 'S')");
        // The shop's consumer is person 7, not 1.
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, EMPRESA) VALUES (7, 'CONSUMIDOR', 'S', 'S', 1)");
        // Updates the company's parameters if the row is there and inserts it if not, so the
        // fixture does not depend on what the new database contains.
        dados->Executa("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) VALUES (1, 7) MATCHING (EMPRESA)");
        dados->Commit();
    }

    // Registers a customer in the app and returns its code. A null cnpj is stored as NULL and an
    // empty one as an empty text, so both forms of "no document" can be tested.
    int clienteApp(const QString& razao, const QString& cnpj)
    {
        return insereApp("INSERT INTO pessoa (tipo, cnpj, razao, fantasia, endereco, municipio, bairro, uf, cep, codmun, "
                         "celular1) VALUES ('F', ?, ?, ?, 'RUA A', 'SAO PAULO', 'CENTRO', 'SP', '01001000', 3550308, "
                         "'11999990000')",
                         {cnpj.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(cnpj), razao, razao});
    }
    // Amounts travel as text, so no binary rounding comes between the test and the decimal
    // columns. Without a codigolocal the column gets a typed NULL, and the default situacao "A"
    // means an order still to be brought in.
    int pedidoApp(const QDate& data, int cliente, int vendedor, const QString& subtotal, const QString& desconto,
                  const QString& total, const QVariant& codigolocal = {}, const QString& situacao = "A")
    {
        return insereApp("INSERT INTO orcamento (data, fk_cliente, forma_pagamento, validade, situacao, total, subtotal, "
                         "percentual, desconto, codigolocal, fk_vendedor) VALUES (?, ?, 'PIX', 10, ?, ?, ?, 0, ?, ?, ?)",
                         {data, cliente, situacao, total, subtotal, desconto,
                          codigolocal.isValid() ? codigolocal : QVariant(QMetaType::fromType<int>()), vendedor});
    }
    // The order must exist first, since the item carries its code.
    void itemApp(int pedido, int produto, const QString& qtd, const QString& preco, const QString& total)
    {
        insereApp("INSERT INTO orcamento_item (fk_orcamento, fk_produto, qtd, preco, total) VALUES (?, ?, ?, ?, ?)",
                  {pedido, produto, qtd, preco, total});
    }
    QString situacaoApp(int pedido) { return valorApp("SELECT situacao FROM orcamento WHERE codigo = ?", {pedido}).toString(); }
    // Counts the quotes made from an app order; more than one would be a duplicate.
    int quotesDoPedido(int pedido) { return valor("SELECT COUNT(*) FROM ORCAMENTO WHERE CODIGO_WEB = ?", {pedido}).toInt(); }
    // Gives 0 when the order has no quote, as the missing value converts to 0.
    int quoteDoPedido(int pedido) { return valor("SELECT CODIGO FROM ORCAMENTO WHERE CODIGO_WEB = ?", {pedido}).toInt(); }
    QString dinheiro(const QString& sql, const QVariantList& p) { return Currency::fromVariant(valor(sql, p)).toString(2); }
};

// Runs the import four times over the same data: a first run with every kind of customer and
// order, a second that must change nothing, a third after orders were reopened or lost their mark,
// and a last one after a customer lost its link. Codes and counts taken early are compared later,
// so the order of the steps matters.
TEST_F(ImportacaoPedidos, ClientesViramPessoasEPedidosOrcamentosSemDuplicarNaSegundaVez)
{
    // A person the shop registered itself, with the document of one of the app's customers.
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, MUNICIPIO, UF, CLI, ATIVO, EMPRESA) "
                   "VALUES (300, 'LOJA EXISTENTE', '12.345.678/0001-95', 'AV B', 'CAMPINAS', 'SP', 'S', 'S', 1)");
    // A quote the app's order was brought into before: its number stays, its items are replaced.
    dados->Executa("INSERT INTO ORCAMENTO (CODIGO, SITUACAO, DATA, FKEMPRESA, TOTAL) VALUES (900, 'A', '2026-11-01', 1, 99)");
    // Three old items, so that the single item of the app's order shows whether they were replaced
    // or added to.
    for (int i = 1; i <= 3; ++i)
        dados->Executa("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO, TOTAL) "
                       "VALUES (?, 900, ?, 10, 1, 33, 33)",
                       {9000 + i, i});
    dados->Commit();

    const int cpf = clienteApp("ANA CPF", "12345678901");
    // The same document as person 300, who has it with the mask; the match has to be made on the
    // formatted text.
    const int cnpj = clienteApp("LOJA APP", "12345678000195");
    const int semDoc1 = clienteApp("SEM DOCUMENTO", QString());
    const int semDoc2 = clienteApp("OUTRO SEM DOC", "");
    // The amounts agree: 2.500 x 3.10 = 7.75, plus 10.00 gives 17.75, less 0.75 gives 17.00.
    const int p1 = pedidoApp(QDate(2026, 12, 1), cpf, 5, "17.75", "0.75", "17.00");
    itemApp(p1, 10, "2.500", "3.10", "7.75");
    itemApp(p1, 11, "1.000", "10.00", "10.00");
    const int p2 = pedidoApp(QDate(2026, 12, 2), semDoc1, 5, "5.00", "0", "5.00");
    itemApp(p2, 12, "1", "5.00", "5.00");
    const int p3 = pedidoApp(QDate(2026, 12, 3), 0, 99, "2.00", "0", "2.00"); // no customer, unknown seller
    itemApp(p3, 10, "1", "2.00", "2.00");
    // Created after the other open orders but dated before them, so sorting by code and sorting by
    // date give different results. It points to quote 900.
    const int p4 = pedidoApp(QDate(2026, 11, 30), cnpj, 5, "10.00", "0", "10.00", 900);
    itemApp(p4, 12, "4", "2.50", "10.00");
    const int p5 = pedidoApp(QDate(2026, 12, 4), cpf, 5, "1.00", "0", "1.00", {}, "B"); // brought in before
    itemApp(p5, 10, "1", "1.00", "1.00");

    TImportacaoPedidos imp(*dados, web);
    QVector<int> ordem;
    for (const TPedidoWeb& p : imp.PedidosAbertos()) ordem.append(p.codigo);
    // p4 comes first by its date, 30 November, and p5 is left out because it is already "B".
    EXPECT_EQ(ordem, (QVector<int>{p4, p1, p2, p3})); // open ones only, oldest first

    const TResultadoBaixa r = imp.Baixar();
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.pedidos, 4);

    // Customers: each app row linked to one person; the shop's own person reused for its document.
    const int localCpf = valor("SELECT CODIGO FROM PESSOA WHERE CODIGO_WEB = ?", {cpf}).toInt();
    ASSERT_GT(localCpf, 0);
    EXPECT_EQ(valor("SELECT CNPJ FROM PESSOA WHERE CODIGO = ?", {localCpf}).toString(), "123.456.789-01");
    // Defaults for a new person, joined without separators: NUMERO "SN", CLI "S", FORN "N", ATIVO
    // "S" and ISENTO "2".
    EXPECT_EQ(valor("SELECT NUMERO || CLI || FORN || ATIVO || ISENTO FROM PESSOA WHERE CODIGO = ?", {localCpf}).toString(),
              "SNSNS2");
    EXPECT_EQ(valor("SELECT EMPRESA FROM PESSOA WHERE CODIGO = ?", {localCpf}).toInt(), 1);
    // The app's customer was linked to person 300 and not registered beside it.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PESSOA WHERE CNPJ = '12.345.678/0001-95'").toInt(), 1);
    EXPECT_EQ(valorApp("SELECT codigolocal FROM pessoa WHERE codigo = ?", {cnpj}).toInt(), 300);
    const int localSem1 = valor("SELECT CODIGO FROM PESSOA WHERE CODIGO_WEB = ?", {semDoc1}).toInt();
    const int localSem2 = valor("SELECT CODIGO FROM PESSOA WHERE CODIGO_WEB = ?", {semDoc2}).toInt();
    EXPECT_GT(localSem1, 0);
    EXPECT_GT(localSem2, 0);
    // Without a document there is nothing to match on. The two must stay two persons, although
    // FormataDocumento gives both the same zeros.
    EXPECT_NE(localSem1, localSem2);
    // The link must agree from both sides: the app's codigolocal is the code of the person whose
    // CODIGO_WEB is that customer.
    for (int c : {cpf, semDoc1, semDoc2})
        EXPECT_EQ(valorApp("SELECT codigolocal FROM pessoa WHERE codigo = ?", {c}).toInt(),
                  valor("SELECT CODIGO FROM PESSOA WHERE CODIGO_WEB = ?", {c}).toInt());

    // The CPF customer's order, with its amounts to the cent and its items in order.
    const int q1 = quoteDoPedido(p1);
    ASSERT_GT(q1, 0);
    EXPECT_EQ(valor("SELECT FK_CLIENTE FROM ORCAMENTO WHERE CODIGO = ?", {q1}).toInt(), localCpf);
    EXPECT_EQ(valor("SELECT CLIENTE || '|' || CNPJ || '|' || SITUACAO || '|' || FORMA_PAGAMENTO || '|' || FKVENDEDOR || "
                    "'|' || FKEMPRESA FROM ORCAMENTO WHERE CODIGO = ?",
                    {q1})
                  .toString(),
              "ANA CPF|123.456.789-01|A|PIX|5|1");
    EXPECT_EQ(valor("SELECT DATA FROM ORCAMENTO WHERE CODIGO = ?", {q1}).toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(dinheiro("SELECT SUBTOTAL FROM ORCAMENTO WHERE CODIGO = ?", {q1}), "17.75");
    EXPECT_EQ(dinheiro("SELECT DESCONTO FROM ORCAMENTO WHERE CODIGO = ?", {q1}), "0.75");
    EXPECT_EQ(dinheiro("SELECT TOTAL FROM ORCAMENTO WHERE CODIGO = ?", {q1}), "17.00");
    QSqlQuery it = dados->Executa("SELECT ITEM, FK_PRODUTO, QTD, PRECO, TOTAL FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ? "
                                  "ORDER BY ITEM",
                                  {q1});
    QStringList itens;
    // Each item becomes one line, "item:product:quantity:price:total", so one comparison covers
    // number, order and values. The items are numbered from 1 in the order they were entered.
    while (it.next())
        itens << QString("%1:%2:%3:%4:%5")
                     .arg(it.value(0).toInt())
                     .arg(it.value(1).toInt())
                     .arg(Currency::fromVariant(it.value(2)).toString(3))
                     .arg(Currency::fromVariant(it.value(3)).toString(2))
                     .arg(Currency::fromVariant(it.value(4)).toString(2));
    EXPECT_EQ(itens, (QStringList{"1:10:2.500:3.10:7.75", "2:11:1.000:10.00:10.00"}));

    // A customer without a document: the person it was brought in as, not "anyone without one".
    EXPECT_EQ(valor("SELECT FK_CLIENTE FROM ORCAMENTO WHERE CODIGO_WEB = ?", {p2}).toInt(), localSem1);
    // No customer: the company's consumer, no address; an unknown seller is left empty.
    const int q3 = quoteDoPedido(p3);
    EXPECT_EQ(valor("SELECT FK_CLIENTE FROM ORCAMENTO WHERE CODIGO = ?", {q3}).toInt(), 7);
    EXPECT_EQ(valor("SELECT CLIENTE FROM ORCAMENTO WHERE CODIGO = ?", {q3}).toString(), "CONSUMIDOR FINAL");
    EXPECT_TRUE(valor("SELECT ENDERECO FROM ORCAMENTO WHERE CODIGO = ?", {q3}).isNull());
    EXPECT_TRUE(valor("SELECT FKVENDEDOR FROM ORCAMENTO WHERE CODIGO = ?", {q3}).isNull());
    // The quote is accepted without its seller, and the log is where the unknown code can be
    // found.
    EXPECT_TRUE(testsupport::TextoDosLogs(pasta.filePath("logs")).contains("vendedor 99"));
    // The order that pointed at quote 900: same number, its items replaced, the shop's person.
    EXPECT_EQ(quoteDoPedido(p4), 900);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = 900").toInt(), 1);
    EXPECT_EQ(valor("SELECT FK_PRODUTO FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = 900").toInt(), 12);
    // Name and city come from the shop's person 300, not from the app's row, which says "LOJA APP"
    // and "SAO PAULO".
    EXPECT_EQ(valor("SELECT FK_CLIENTE || CLIENTE || CIDADE FROM ORCAMENTO WHERE CODIGO = 900").toString(),
              "300LOJA EXISTENTECAMPINAS");

    // The app: every order brought in is "B" with its quote's number; the one already "B" untouched.
    for (int p : {p1, p2, p3, p4}) {
        // Both marks are checked, because the next run depends on them: "B" takes the order off
        // the list, and codigolocal says which quote to reuse if it is reopened.
        EXPECT_EQ(situacaoApp(p), "B") << p;
        EXPECT_EQ(valorApp("SELECT codigolocal FROM orcamento WHERE codigo = ?", {p}).toInt(), quoteDoPedido(p)) << p;
    }
    EXPECT_EQ(quotesDoPedido(p5), 0);
    EXPECT_TRUE(valorApp("SELECT codigolocal FROM orcamento WHERE codigo = ?", {p5}).isNull());

    // A second run finds nothing to do.
    const int pessoas = valor("SELECT COUNT(*) FROM PESSOA").toInt();
    const int orcamentos = valor("SELECT COUNT(*) FROM ORCAMENTO").toInt();
    const int itensTotais = valor("SELECT COUNT(*) FROM ORCAMENTO_ITEM").toInt();
    const TResultadoBaixa r2 = imp.Baixar();
    EXPECT_EQ(r2.pedidos, 0);
    EXPECT_EQ(r2.clientes, 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PESSOA").toInt(), pessoas);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ORCAMENTO").toInt(), orcamentos);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ORCAMENTO_ITEM").toInt(), itensTotais);

    // Reopened in the app with one item less: the same quote, its items replaced.
    app().Root("UPDATE orcamento SET situacao = 'A' WHERE codigo = ?", {p1});
    app().Root("DELETE FROM orcamento_item WHERE fk_orcamento = ? AND fk_produto = 11", {p1});
    // Brought in, but the app never learned it (its mark lost): found by the app's code.
    app().Root("UPDATE orcamento SET situacao = 'A', codigolocal = NULL WHERE codigo = ?", {p2});
    const TResultadoBaixa r3 = imp.Baixar();
    EXPECT_TRUE(r3.falhas.isEmpty()) << r3.falhas.join('\n').toStdString();
    // The reopened order and the one that lost its mark both count as brought in, although neither
    // adds a quote.
    EXPECT_EQ(r3.pedidos, 2);
    EXPECT_EQ(quoteDoPedido(p1), q1);
    EXPECT_EQ(quotesDoPedido(p2), 1);
    // The number of quotes is unchanged: p1 found its quote again, and p2 was recognised by
    // CODIGO_WEB, with codigolocal empty.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ORCAMENTO").toInt(), orcamentos);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ?", {q1}).toInt(), 1);
    // A customer whose link was lost in the app is linked again, not registered twice.
    app().Root("UPDATE pessoa SET codigolocal = NULL WHERE codigo = ?", {semDoc2});
    // No order is open now, so this run also shows that customers are linked even when there is no
    // order to bring in.
    imp.Baixar();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PESSOA").toInt(), pessoas);
    EXPECT_EQ(valorApp("SELECT codigolocal FROM pessoa WHERE codigo = ?", {semDoc2}).toInt(), localSem2);
}

// One order with an unknown product must fail as a whole without holding back the order after it.
TEST_F(ImportacaoPedidos, ProdutoDesconhecidoDeixaSoAquelePedidoNoAplicativo)
{
    const int cli = clienteApp("ANA CPF", "12345678901");
    const int ruim = pedidoApp(QDate(2026, 12, 1), cli, 5, "3.00", "0", "3.00");
    // A valid item comes before the unknown one, so the import may already have written something
    // for this order when it fails; none of it may remain.
    itemApp(ruim, 10, "1", "1.00", "1.00");
    itemApp(ruim, 777, "1", "2.00", "2.00");
    const int bom = pedidoApp(QDate(2026, 12, 2), cli, 5, "1.00", "0", "1.00");
    itemApp(bom, 10, "1", "1.00", "1.00");

    TImportacaoPedidos imp(*dados, web);
    const TResultadoBaixa r = imp.Baixar();
    // Fatal, because the next lines read the first failure.
    ASSERT_EQ(r.falhas.size(), 1);
    EXPECT_TRUE(r.falhas.first().contains(QString("Pedido %1").arg(ruim))) << r.falhas.first().toStdString();
    EXPECT_TRUE(r.falhas.first().contains("produto 777")) << r.falhas.first().toStdString();
    EXPECT_EQ(situacaoApp(ruim), "A");
    EXPECT_EQ(quotesDoPedido(ruim), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ORCAMENTO_ITEM I JOIN ORCAMENTO O ON O.CODIGO = I.FK_ORCAMENTO "
                    "WHERE O.CODIGO_WEB = ?",
                    {ruim})
                  .toInt(),
              0);
    EXPECT_EQ(situacaoApp(bom), "B");
    EXPECT_EQ(quotesDoPedido(bom), 1);
}

// Rights taken away and a failing trigger in the middle of a run: every order is either a quote
// here and "B" there, or still "A" there and nothing here; the next run brings the rest.
TEST_F(ImportacaoPedidos, FalhaNoMeioDaBaixaNaoPerdeNemDuplicaPedido)
{
    const int cli = clienteApp("ANA CPF", "12345678901");
    QVector<int> pedidos;
    // One order per day, so the import takes them in the order of this list and the call numbers
    // below match it.
    for (int d = 1; d <= 4; ++d) {
        const int p = pedidoApp(QDate(2026, 12, d), cli, 5, "1.00", "0", "1.00");
        itemApp(p, 10, "1", "1.00", "1.00");
        pedidos.append(p);
    }
    TImportacaoPedidos imp(*dados, web);
    int vez = 0;
    // Called before each order, so a fault can be set for a chosen one. The first passes. The
    // second cannot read its items, as the right to them is revoked. For the third the right is
    // given back, but a trigger now refuses the change to "B", and it is still there for the
    // fourth: one order brought in, three failures.
    imp.AntesDoPedido = [&](const TPedidoWeb&) {
        ++vez;
        if (vez == 2) app().Root("REVOKE SELECT ON forca.orcamento_item FROM 'forca'@'127.0.0.1'");
        if (vez == 3) {
            app().Root("GRANT SELECT ON forca.orcamento_item TO 'forca'@'127.0.0.1'");
            app().Root("CREATE TRIGGER falha_baixa BEFORE UPDATE ON orcamento FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'baixa recusada'");
        }
    };
    const TResultadoBaixa r = imp.Baixar();
    EXPECT_EQ(r.pedidos, 1);
    EXPECT_EQ(r.falhas.size(), 3) << r.falhas.join('\n').toStdString();
    EXPECT_TRUE(r.falhas.join('\n').contains("baixa recusada")) << r.falhas.join('\n').toStdString();
    for (int p : pedidos) {
        const QString s = situacaoApp(p);
        const int n = quotesDoPedido(p);
        // The two states allowed: brought in on both sides, or on neither. A quote whose order is
        // still "A", or a "B" without a quote, fails here.
        EXPECT_TRUE((s == "B" && n == 1) || (s == "A" && n == 0)) << p << " " << s.toStdString() << " " << n;
    }
    EXPECT_EQ(situacaoApp(pedidos.first()), "B");

    imp.AntesDoPedido = {};
    // The trigger was the last fault standing, since the right to read items came back during the
    // run. The next run has to bring in the three orders left without repeating the first.
    app().Root("DROP TRIGGER falha_baixa");
    const TResultadoBaixa r2 = imp.Baixar();
    EXPECT_TRUE(r2.falhas.isEmpty()) << r2.falhas.join('\n').toStdString();
    for (int p : pedidos) {
        EXPECT_EQ(situacaoApp(p), "B") << p;
        EXPECT_EQ(quotesDoPedido(p), 1) << p;
    }
}

} // namespace
