// The open return of the entry screens: importing a finished sale (balances, prices with the
// sale's discount, a second import resetting every quantity), the item rules (balance, blank
// destination, the sale item's returned quantity kept with the row in one step), the destination
// rules and the receipt.
#include "DevolucaoTeste.h"

#include "backoffice/vendas/EntradaDevolucao.h"
#include "common/relatorios/RelatorioHtml.h"

using namespace devolucaoteste;
using D = TDestinoFinanceiroDevolucao;

namespace {

// Refusals come back as text, so a test compares with an empty string for success and with the
// class's own constant for an expected refusal.
class EntradaDevolucao : public DevolucaoTeste
{
public:
    // A finished sale 7: 2 x ARROZ at 10.00 with 1.00 off (TOTAL 19.00), 3 x FEIJAO at 5.00.
    void vendaComDesconto()
    {
        venda(7, {{100, "2", "10"}, {101, "3", "5"}});
        // Sale items are coded sale times ten plus position, so 71 is the first item of sale 7.
        // TOTAL is set together with the discount because the imported price is worked out from
        // it.
        exec("UPDATE VENDAS_DETALHE SET VDESCONTO = 1, TOTAL = 19 WHERE CODIGO = 71");
        dados->Commit();
    }
    // Catches only EDevolucao, so any other exception escapes and fails the test instead of
    // passing for a refusal.
    QString importar(TEntradaDevolucao& e, int v)
    {
        try {
            e.ImportarVenda(v);
            return {};
        } catch (const EDevolucao& x) {
            return x.Message();
        }
    }
    // Takes a position in the list, counted from 0, and passes on the code of the row found there.
    // It catches EFiscException because a refusal by the database's guard has to come back as text
    // too.
    QString gravar(TEntradaDevolucao& e, int linha, const char* qtd, const QString& status = QStringLiteral("REVENDA"))
    {
        try {
            e.GravarItem(e.Itens().at(linha).codigo, C(qtd), status);
            return {};
        } catch (const EFiscException& x) {
            return x.Message();
        }
    }
    Currency devolvido(int itemVenda)
    {
        // An item never returned may hold NULL, which reads here as 0.
        return dinheiro("SELECT COALESCE(QTD_DEVOLVIDA, 0) FROM VENDAS_DETALHE WHERE CODIGO = ?", {itemVenda});
    }
};

} // namespace

TEST_F(EntradaDevolucao, ImportaOsItensComSaldoEPrecoComDesconto)
{
    vendaComDesconto();
    exec("UPDATE VENDAS_DETALHE SET QTD_DEVOLVIDA = 3 WHERE CODIGO = 72"); // FEIJAO returned already
    exec("UPDATE VENDAS_MASTER SET ID_CLIENTE = 22, FK_VENDEDOR = 4 WHERE CODIGO = 7");
    dados->Commit();
    TEntradaDevolucao e(banco());
    const int codigo = e.Nova();
    EXPECT_EQ(e.Cabecalho().situacao, "A");
    EXPECT_EQ(importar(e, 7), "");
    EXPECT_EQ(e.Codigo(), codigo);
    EXPECT_EQ(e.Cabecalho().venda, 7);
    EXPECT_EQ(e.Cabecalho().cliente, 22);
    EXPECT_EQ(e.Cabecalho().vendedor, 4);
    EXPECT_EQ(e.Cabecalho().empresa, 1);
    // FEIJAO has 3 sold less 3 returned, a balance of 0, so only ARROZ is offered.
    ASSERT_EQ(e.Itens().size(), 1);
    const TItemEntradaDevolucao& i = e.Itens().at(0);
    EXPECT_EQ(i.item, 1);
    EXPECT_EQ(i.itemVenda, 71);
    EXPECT_EQ(i.produto, 100);
    EXPECT_EQ(i.descricao, "ARROZ");
    // The quantity to return starts at 0 and the balance goes to qtdVendida, so nothing counts as
    // returned until someone types it.
    EXPECT_EQ(i.qtd, Currency());
    EXPECT_EQ(i.qtdVendida, C("2"));
    EXPECT_EQ(i.preco, C("9.50")); // 19.00 / 2: the discount carries over
    EXPECT_EQ(i.status, "REVENDA");
}

// A refused import must leave the return as Nova made it, with no rows and no sale linked.
TEST_F(EntradaDevolucao, VendasQueNaoSeImportam)
{
    struct Caso
    {
        const char* nome;
        const char* preparo;
        int venda;
        const char* recusa;
    };
    // A sale that does not exist gets the same text as one not finished. The last case has 2 of 2
    // and 3 of 3 returned, so no item keeps a balance, and that has a text of its own.
    const Caso casos[] = {
        {"aberta", "UPDATE VENDAS_MASTER SET SITUACAO = 'A' WHERE CODIGO = 7", 7, TEntradaDevolucao::TextoVendaNaoFinalizada},
        {"gravada", "UPDATE VENDAS_MASTER SET SITUACAO = 'G' WHERE CODIGO = 7", 7, TEntradaDevolucao::TextoVendaNaoFinalizada},
        {"cancelada", "UPDATE VENDAS_MASTER SET SITUACAO = 'C' WHERE CODIGO = 7", 7,
         TEntradaDevolucao::TextoVendaNaoFinalizada},
        {"inexistente", "", 99, TEntradaDevolucao::TextoVendaNaoFinalizada},
        {"devolvida", "UPDATE VENDAS_DETALHE SET QTD_DEVOLVIDA = QTD WHERE FKVENDA = 7", 7,
         TEntradaDevolucao::TextoDevolvidaIntegralmente},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM VENDAS_DETALHE");
        exec("DELETE FROM VENDAS_MASTER");
        dados->Commit();
        vendaComDesconto();
        if (*c.preparo) exec(QString::fromUtf8(c.preparo));
        dados->Commit();
        TEntradaDevolucao e(banco());
        e.Nova();
        EXPECT_EQ(importar(e, c.venda), QString::fromUtf8(c.recusa));
        EXPECT_EQ(e.Itens().size(), 0);
        EXPECT_EQ(e.Cabecalho().venda, 0);
    }
}

// Only the item balance counts: QTD_RESTANTE, which nobody keeps, says nothing.
TEST_F(EntradaDevolucao, SaldoVemDaQuantidadeMenosADevolvida)
{
    vendaComDesconto();
    // If the import read this column it would find nothing to return; it must still offer both
    // items.
    exec("UPDATE VENDAS_DETALHE SET QTD_RESTANTE = 0 WHERE FKVENDA = 7");
    dados->Commit();
    TEntradaDevolucao e(banco());
    e.Nova();
    EXPECT_EQ(importar(e, 7), "");
    EXPECT_EQ(e.Itens().size(), 2);
}

TEST_F(EntradaDevolucao, ReimportarVoltaAsQuantidadesAZero)
{
    vendaComDesconto();
    TEntradaDevolucao e(banco());
    e.Nova();
    ASSERT_EQ(importar(e, 7), "");
    ASSERT_EQ(gravar(e, 0, "2"), "");
    ASSERT_EQ(gravar(e, 1, "1", "AVARIADO"), "");
    EXPECT_EQ(devolvido(71), C("2"));
    // 2 x 9.50 plus 1 x 5.00.
    EXPECT_EQ(e.Cabecalho().total, C("24.00"));
    // A row deleted by hand comes back; the quantities typed before go back to 0 and so does the
    // sale's returned quantity; the balance offered is the whole item again.
    e.ExcluirItem(e.Itens().at(1).codigo);
    EXPECT_EQ(devolvido(72), Currency());
    ASSERT_EQ(importar(e, 7), "");
    ASSERT_EQ(e.Itens().size(), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ?", {e.Codigo()}), 2);
    for (const TItemEntradaDevolucao& i : e.Itens()) EXPECT_EQ(i.qtd, Currency());
    EXPECT_EQ(e.Itens().at(0).qtdVendida, C("2"));
    EXPECT_EQ(e.Itens().at(1).qtdVendida, C("3"));
    EXPECT_EQ(devolvido(71), Currency());
    EXPECT_EQ(e.Cabecalho().total, Currency());
}

// Importing another sale into the return takes the rows of the first one away.
TEST_F(EntradaDevolucao, OutraVendaTrocaOsItens)
{
    vendaComDesconto();
    venda(8, {{102, "1", "30"}});
    TEntradaDevolucao e(banco());
    e.Nova();
    ASSERT_EQ(importar(e, 7), "");
    ASSERT_EQ(gravar(e, 0, "1"), "");
    ASSERT_EQ(importar(e, 8), "");
    ASSERT_EQ(e.Itens().size(), 1);
    EXPECT_EQ(e.Itens().at(0).itemVenda, 81);
    EXPECT_EQ(e.Itens().at(0).grade, 5);
    // The unit typed for sale 7 is given back when its row goes, otherwise the sale would keep 1
    // returned unit with no return behind it.
    EXPECT_EQ(devolvido(71), Currency());
    EXPECT_EQ(e.Cabecalho().venda, 8);
}

TEST_F(EntradaDevolucao, RegrasDoItem)
{
    venda(7, {{100, "1.5", "10"}});
    TEntradaDevolucao e(banco());
    e.Nova();
    ASSERT_EQ(importar(e, 7), "");
    struct Caso
    {
        const char* qtd;
        const char* status;
        const char* recusa;
        const char* gravada; // the stored quantity afterwards
        const char* statusGravado;
    };
    // The cases run in order on the same row, so each starts from what the one before left stored.
    // 1.501 passes the balance of 1.5 by a thousandth and is refused whole: the quantity stays 1.5
    // and GARANTIA is not kept either. A blank destination becomes REVENDA, and a typed one is
    // trimmed and put in capitals.
    const Caso casos[] = {
        {"2", "REVENDA", TEntradaDevolucao::TextoQtdMaior, "0", "REVENDA"},
        {"1.5", "", "", "1.5", "REVENDA"},
        {"1.501", "GARANTIA", TEntradaDevolucao::TextoQtdMaior, "1.5", "REVENDA"},
        {"-1", "REVENDA", "Quantidade Devolvida não pode ser negativa", "1.5", "REVENDA"},
        {"1", "  avariado ", "", "1", "AVARIADO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.qtd);
        EXPECT_EQ(gravar(e, 0, c.qtd, QString::fromUtf8(c.status)), QString::fromUtf8(c.recusa));
        EXPECT_EQ(e.Itens().at(0).qtd, C(c.gravada));
        EXPECT_EQ(e.Itens().at(0).status, c.statusGravado);
        // The sale item follows the row's new quantity and does not add to it: after 1.5 and then
        // 1 it holds 1, not 2.5.
        EXPECT_EQ(devolvido(71), C(c.gravada));
        EXPECT_EQ(e.Itens().at(0).total, C(c.gravada) * C("10"));
        EXPECT_EQ(e.Cabecalho().total, (C(c.gravada) * C("10")).roundCents());
    }
}

// Two open returns of one sale item: the second one that passes the item's quantity is refused by
// the database's guard and keeps nothing of its row.
TEST_F(EntradaDevolucao, GuardaDoItemVendidoNaoDeixaMeiaGravacao)
{
    venda(7, {{100, "1", "10"}});
    TEntradaDevolucao a(banco()), b(banco());
    a.Nova();
    b.Nova();
    // Both imports see the balance of 1, since an imported row has quantity 0 and takes nothing
    // until a quantity is recorded.
    ASSERT_EQ(importar(a, 7), "");
    ASSERT_EQ(importar(b, 7), "");
    ASSERT_EQ(gravar(a, 0, "1"), "");
    EXPECT_NE(gravar(b, 0, "1"), "");
    // Read again from the database, so the check is on what was stored and not on what the object
    // still holds.
    b.Abrir(b.Codigo());
    EXPECT_EQ(b.Itens().at(0).qtd, Currency());
    EXPECT_EQ(b.Cabecalho().total, Currency());
    EXPECT_EQ(devolvido(71), C("1"));
    // A cancelled return's rows count no more.
    exec("UPDATE DEVOLUCAO_MASTER SET SITUACAO = 'C' WHERE CODIGO = ?", {a.Codigo()});
    dados->Commit();
    // With the cancelled return left out, the unit is free again and the sale item ends at 1, not
    // 2.
    EXPECT_EQ(gravar(b, 0, "1"), "");
    EXPECT_EQ(devolvido(71), C("1"));
}

TEST_F(EntradaDevolucao, SoDevolucaoAbertaMuda)
{
    vendaComDesconto();
    TEntradaDevolucao e(banco());
    e.Nova();
    ASSERT_EQ(importar(e, 7), "");
    // The status is changed in the table only, so Abrir loads the return again before the refusals
    // are tried.
    exec("UPDATE DEVOLUCAO_MASTER SET SITUACAO = 'F' WHERE CODIGO = ?", {e.Codigo()});
    dados->Commit();
    e.Abrir(e.Codigo());
    EXPECT_EQ(importar(e, 7), TEntradaDevolucao::TextoSoAbertaAlterar);
    EXPECT_EQ(gravar(e, 0, "1"), TEntradaDevolucao::TextoSoAbertaAlterar);
    try {
        e.DefinirCliente(20);
        ADD_FAILURE();
    } catch (const EDevolucao& x) {
        EXPECT_EQ(x.Message(), TEntradaDevolucao::TextoSoAbertaCliente);
    }
}

TEST_F(EntradaDevolucao, DestinosEClienteIdentificado)
{
    struct Caso
    {
        const char* texto;
        D destino;
        bool exige;
    };
    // Spaces around the text are ignored, and a text that is not known falls back to the exchange,
    // which needs no identified customer. The destinations that settle something in the customer's
    // name need one: instalments, credit and refund.
    const Caso casos[] = {
        {"TROCA MERCADORIA", D::dfTrocaMercadoria, false}, {"DEVOLVE DINHEIRO", D::dfDevolveDinheiro, false},
        {" ESTORNA PARCELA ", D::dfEstornaParcela, true},  {"GERA CREDITO", D::dfGeraCredito, true},
        {"REEMBOLSO", D::dfReembolsoCPagar, true},         {"QUALQUER", D::dfTrocaMercadoria, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TEntradaDevolucao::Destino(QString::fromUtf8(c.texto)), c.destino);
        EXPECT_EQ(TEntradaDevolucao::ExigeClienteIdentificado(c.destino), c.exige);
    }
    // The last argument is the customer: 1 is the final consumer, which counts as not identified
    // although the code is filled in.
    venda(7, {{100, "1", "10"}}, "10", "0", 1);
    TEntradaDevolucao e(banco());
    e.Nova();
    ASSERT_EQ(importar(e, 7), "");
    EXPECT_TRUE(e.ClienteNaoIdentificado());
    e.DefinirCliente(20);
    EXPECT_FALSE(e.ClienteNaoIdentificado());
    EXPECT_EQ(e.Cabecalho().razao, "CLIENTE CONTRIBUINTE LTDA");
}

TEST_F(EntradaDevolucao, DicaPixSoParaPixDinamico)
{
    venda(7, {{100, "1", "10"}});
    struct Caso
    {
        const char* tipo;
        const char* codigoPix;
        bool dica;
    };
    const Caso casos[] = {{"I", "abc123", true}, {"I", "", false}, {"I", nullptr, false}, {"D", "abc123", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.codigoPix ? c.codigoPix : "null"));
        exec("DELETE FROM VENDAS_FPG");
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TIPO, CODIGOPAGAMENTOPIX) "
             "VALUES (1, 7, 1, 10, ?, ?)",
             {c.tipo, c.codigoPix ? QVariant(c.codigoPix) : QVariant()});
        dados->Commit();
        EXPECT_EQ(TEntradaDevolucao::VendaComPixDinamico(banco(), 7), c.dica);
    }
    EXPECT_TRUE(TEntradaDevolucao::TextoDicaPix(12).endsWith("baixe o título DEV.12 do Contas a Pagar."));
}

// The receipt after a credit shows the balance with the new credit, totals the items and writes
// a customer's name as text.
TEST_F(EntradaDevolucao, ComprovanteMostraSaldoDepoisDoCredito)
{
    exec("UPDATE PESSOA SET RAZAO = '<script>x</script>' WHERE CODIGO = 20");
    // 5.00 of earlier credit plus the 20.00 of this return gives the 25.00 the receipt must show
    // as balance.
    credito(20, "G", "5", 900);
    venda(7, {{100, "2", "10"}});
    TEntradaDevolucao e(banco());
    e.Nova();
    ASSERT_EQ(importar(e, 7), "");
    ASSERT_EQ(gravar(e, 0, "2"), "");
    e.GravarCabecalho(e.Cabecalho().data, "obs", "GERA CREDITO");
    TResultadoDevolucao r;
    // The result carries the amounts of the finalisation to the receipt, so it has to be filled by
    // this call before MontarComprovante uses it.
    ASSERT_EQ(finalizar(e.Codigo(), D::dfGeraCredito, false, &r), "");
    TRelatorioHtml rel(banco(), {});
    TEntradaDevolucao::MontarComprovante(banco(), rel, e.Codigo(), r, "GERA CREDITO");
    const QString h = rel.MontaHtml();
    EXPECT_TRUE(h.contains("CRÉDITO gerado para o cliente: R$ 20,00  (saldo atual: R$ 25,00)")) << h.toStdString();
    EXPECT_TRUE(h.contains("Destino financeiro: GERA CREDITO"));
    EXPECT_FALSE(h.contains("DINHEIRO no caixa"));
    EXPECT_TRUE(h.contains("&lt;script&gt;x&lt;/script&gt;"));
    EXPECT_FALSE(h.contains("<script>x"));
    EXPECT_TRUE(h.contains("Assinatura do cliente"));
    EXPECT_EQ(rel.QtdLinhas(), 1);
    EXPECT_EQ(rel.Total(5), "20,00");
    EXPECT_EQ(rel.Titulo(), "Comprovante de Devolução de Venda Nº " + QString::number(e.Codigo()));
}

TEST(PrecoUnitarioDevolucao, TotalSobreQuantidadeEmCentavos)
{
    struct Caso
    {
        const char *total, *qtd, *preco;
    };
    // The quotient is rounded once, to cents with halves going up: 1 / 8 = 0.125 gives 0.13.
    // 0.3749 / 3 = 0.12496... gives 0.12, where rounding to four places first would make 0.1250
    // and then 0.13. A quantity of 0 gives a price of 0 instead of a division by zero.
    const Caso casos[] = {{"19", "2", "9.50"},   {"10", "3", "3.33"},     {"1", "8", "0.13"},
                          {"0.3749", "3", "0.12"}, {"20", "1.5", "13.33"}, {"5", "0", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(TEntradaDevolucao::PrecoUnitario(C(c.total), C(c.qtd)), C(c.preco));
    }
}
