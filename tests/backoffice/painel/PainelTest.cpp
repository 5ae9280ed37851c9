/*
 * Checks the figures of the management panel, from the placement of its cards to the totals shown
 * on them and on the dashboard. The layout, counter and period functions are pure and are tested
 * without a database. The rest inserts sales, invoices, bills and quotes around a fixed day,
 * commits them, and compares the calculated values with sums that can be done by hand. Many rows
 * exist to be left out, because they belong to another month, another company or another
 * situation.
 */
#include "backoffice/painel/Cards.h"
#include "backoffice/painel/Dashboard.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

namespace {

using namespace painel;

// Cards measure 290 by 120 and stand three to a row, 296 apart: the third starts at 13 + 2 * 296 =
// 605. The fourth returns to x = 13 in the second row.
TEST(LayoutDosCards, ZeroUmQuatroESete)
{
    const TLayoutCards zero = OrganizarCards(0);
    EXPECT_TRUE(zero.cards.empty());
    EXPECT_EQ(zero.area, QSize(320, 160));
    const TLayoutCards um = OrganizarCards(1);
    EXPECT_EQ(um.cards[0], QRect(13, 26, 290, 120));
    // The height is normally the top of the last row + 10 + 123. The first row would give 26 + 133
    // = 159, but 160 is expected, the same height as with no cards.
    EXPECT_EQ(um.area, QSize(312 + 300 + 10, 160));
    const TLayoutCards quatro = OrganizarCards(4);
    EXPECT_EQ(quatro.cards[2], QRect(605, 26, 290, 120));
    EXPECT_EQ(quatro.cards[3], QRect(13, 152, 290, 120)); // second row
    EXPECT_EQ(quatro.area, QSize(904 + 300 + 10, 152 + 10 + 123));
    const TLayoutCards sete = OrganizarCards(7);
    EXPECT_EQ(sete.cards[6], QRect(13, 281, 290, 120));
    EXPECT_EQ(sete.area.height(), 281 + 10 + 123);
    // Index 12 opens the fifth row. The tops are 26, 152, 281, 410 and 539: the first step is 126
    // and the later ones are 129.
    EXPECT_EQ(OrganizarCards(13).cards[12].top(), 410 + 129);
}

// The counter adds its two counts, pads the sum to four digits and turns red as soon as it is
// above zero. The hint names just the parts that are not zero, so 0 and 2 give "2 rejeitada(s)".
TEST(ContadoresDosCards, VermelhoEDica)
{
    TContador c = Contador(0, "aberta(s) sem transmitir", 0, "denegada(s)/duplicidade");
    EXPECT_EQ(c.texto, "0000");
    EXPECT_FALSE(c.vermelho);
    EXPECT_EQ(c.dica, QString::fromUtf8("Nada pendente no mês"));
    c = Contador(0, "gravada(s) sem transmitir", 2, "rejeitada(s)");
    EXPECT_EQ(c.texto, "0002");
    EXPECT_TRUE(c.vermelho);
    EXPECT_EQ(c.dica, "2 rejeitada(s)");
    c = Contador(1, "a", 3, "b");
    EXPECT_EQ(c.dica, QString::fromUtf8("1 a · 3 b"));
    // The raw value counts ten-thousandths: 12345678 is 1234.5678, rounded to two decimals and
    // written with a decimal comma and no thousands separator.
    EXPECT_EQ(Dinheiro(Currency::fromRaw(12345678)), "1234,57");
    // Unlike the text of a counter, a plain count is not padded.
    EXPECT_EQ(Contagem(12345), "12345");
}

// Empties the tables that the panel adds up, so that the expected totals come from a test's own
// rows alone. The company is inserted after the deletions because EMPRESA is among the emptied
// tables.
class CardsTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        for (const char* t : {"VENDAS_MASTER", "NFCE_MASTER", "NFE_MASTER", "NFSE_MASTER", "OS_MASTER", "CPAGAR",
                              "CRECEBER", "ORCAMENTO", "PESSOA", "PRODUTO", "COMPRA", "EMPRESA", "PAINEL_CARD_CONFIG"})
            dados->Executa(QString("DELETE FROM %1").arg(t));
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
    // Inserts one sale without committing; the caller commits once all its rows are in. The
    // defaults describe a sale of company 1 without discount, so a test spells out just what
    // matters to it.
    void Venda(int codigo, const char* data, const char* situacao, const char* total, const char* desconto = "0",
               int empresa = 1, const char* hora = "10:15:00")
    {
        dados->Executa(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, DATA_SAIDA, SITUACAO, TOTAL, DESCONTO, HORA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {codigo, empresa, QString(data), QString(situacao), QString(total), QString(desconto), QString(hora)});
    }
    void Exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }
    // A fixed day handed to the calculations keeps "this month" at March 2026 whatever the
    // machine's clock says.
    const QDate hoje{2026, 3, 10};
};

TEST_F(CardsTeste, MesVazioEMesComMovimento)
{
    {
        // With no sales the average ticket has nothing to divide by and must still come out as
        // "0,00".
        TValoresCards v(*dados, 1, hoje);
        const auto t = v.Ticket();
        EXPECT_EQ(t.noMes, "0,00");
        EXPECT_EQ(t.mesAnterior, "0,00");
        EXPECT_EQ(t.atendimentos, "0000");
        EXPECT_EQ(v.Vendas().fiscais, "0,00");
        EXPECT_EQ(v.Pagar().noMes, "0,00");
        EXPECT_EQ(v.Pessoas().ativos, "0");
        EXPECT_EQ(v.Nfe().pendentes.dica, QString::fromUtf8("Nada pendente no mês"));
    }
    // This month: two finished sales (one with an authorised receipt of this month, one whose
    // receipt is of last month), one cancelled, one of another company; last month: one.
    Venda(1, "2026-03-02", "F", "100.00", "5.00");
    // Its receipt, inserted below, is dated 28 February, so this sale counts as not fiscal in
    // March: 50,50.
    Venda(2, "2026-03-05", "F", "50.50");
    Venda(3, "2026-03-06", "C", "30.00");
    // The 999.00 belongs to company 2 and would stand out in any total that forgot to filter by
    // company.
    Venda(4, "2026-03-06", "F", "999.00", "0", 2);
    Venda(5, "2026-02-10", "F", "40.00");
    Exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO, DATA_EMISSAO, MODELO, TOTAL) "
         "VALUES (1, 1, '1', 1, 1, 'T', '2026-03-02', '65', 100)");
    Exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO, DATA_EMISSAO, MODELO, TOTAL) "
         "VALUES (2, 2, '1', 1, 2, 'T', '2026-02-28', '65', 50.5)");
    // A rejected receipt with no sale: it feeds the pending counter but not the issued value.
    Exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO, DATA_EMISSAO, MODELO, TOTAL) "
         "VALUES (3, 3, '1', 1, 0, 'R', '2026-03-03', '65', 10)");
    // Situation "O" supplies the off-line count of the contingency counter.
    Exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO, DATA_EMISSAO, MODELO, TOTAL) "
         "VALUES (4, 4, '1', 1, 0, 'O', '2026-03-04', '65', 10)");
    Exec(
        "INSERT INTO NFE_MASTER (CODIGO, NUMERO, FKEMPRESA, FKVENDA, SITUACAO, DATA_EMISSAO, TOTAL) VALUES (1, 1, 1, 0, '7', '2026-03-04', 70)");
    // The only one of the three counted as issued, hence the value 80,00. The other two supply one
    // contingency and one denied or duplicate invoice.
    Exec(
        "INSERT INTO NFE_MASTER (CODIGO, NUMERO, FKEMPRESA, FKVENDA, SITUACAO, DATA_EMISSAO, TOTAL) VALUES (2, 2, 1, 0, '2', '2026-03-05', 80)");
    Exec(
        "INSERT INTO NFE_MASTER (CODIGO, NUMERO, FKEMPRESA, FKVENDA, SITUACAO, DATA_EMISSAO, TOTAL) VALUES (3, 3, 1, 0, '6', '2026-03-05', 1)");
    Exec(
        "INSERT INTO NFSE_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO, VALOR_SERVICOS, VALOR_ISS) VALUES (1, 1, '2', '2026-03-01', 200, 10)");
    // A null situation is not ignored: together with the "4" below it makes up the pending hint,
    // one awaiting transmission and one with an error.
    Exec(
        "INSERT INTO NFSE_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO, VALOR_SERVICOS, VALOR_ISS) VALUES (2, 1, NULL, '2026-03-02', 5, 0)");
    Exec(
        "INSERT INTO NFSE_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO, VALOR_SERVICOS, VALOR_ISS) VALUES (3, 1, '4', '2026-03-02', 5, 0)");
    Exec(
        "INSERT INTO OS_MASTER (CODIGO, FK_EMPRESA, SITUACAO, DATA_EMISSAO, TOTAL_GERAL) VALUES (1, 1, 'A', '2026-03-01', 10)");
    // A null situation counts as open, just like "A": two open orders worth 10 + 20 = 30,00.
    Exec(
        "INSERT INTO OS_MASTER (CODIGO, FK_EMPRESA, SITUACAO, DATA_EMISSAO, TOTAL_GERAL) VALUES (2, 1, NULL, '2026-03-02', 20)");
    Exec(
        "INSERT INTO OS_MASTER (CODIGO, FK_EMPRESA, SITUACAO, DATA_EMISSAO, TOTAL_GERAL) VALUES (3, 1, 'F', '2026-03-02', 1)");
    Exec(
        "INSERT INTO OS_MASTER (CODIGO, FK_EMPRESA, SITUACAO, DATA_EMISSAO, TOTAL_GERAL) VALUES (4, 1, 'I', '2026-03-03', 300)");
    // With no remaining value recorded, the full 15 is still owed. The next bill has 12.5
    // remaining out of 20, so the month adds up to 15 + 12.50 = 27,50.
    Exec(
        "INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR, VL_RESTANTE) VALUES (1, 1, 'A', '2026-03-10', 15, NULL)");
    Exec(
        "INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR, VL_RESTANTE) VALUES (2, 1, 'A', '2026-03-20', 20, 12.5)");
    // Due in February and still open, so it is overdue and stays out of the month's total.
    Exec(
        "INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR, VL_RESTANTE) VALUES (3, 1, 'A', '2026-02-01', 7, 7)");
    // Situation "T" keeps this bill out, although it falls due on the very day tested.
    Exec(
        "INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR, VL_RESTANTE) VALUES (4, 1, 'T', '2026-03-10', 99, 0)");
    Exec(
        "INSERT INTO CRECEBER (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR, VL_RESTANTE) VALUES (1, 1, 'A', '2026-03-10', 11, 11)");
    Exec(
        "INSERT INTO CRECEBER (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR, VL_RESTANTE) VALUES (2, 1, 'T', '2026-03-10', 50, 0)");
    // Here too a null situation means open: this is the 3,00 overdue.
    Exec(
        "INSERT INTO CRECEBER (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR, VL_RESTANTE) VALUES (3, 1, NULL, '2026-01-05', 3, 3)");
    // The validity is in days from the date: 1 March + 5 is 6 March, already past on the 10th,
    // while the next quote lasts until the 13th. An expired quote still counts among the open
    // ones, giving 2 open and 1 expired.
    Exec("INSERT INTO ORCAMENTO (CODIGO, FKEMPRESA, SITUACAO, DATA, VALIDADE) VALUES (1, 1, 'A', '2026-03-01', 5)");
    Exec("INSERT INTO ORCAMENTO (CODIGO, FKEMPRESA, SITUACAO, DATA, VALIDADE) VALUES (2, 1, 'A', '2026-03-08', 5)");
    Exec("INSERT INTO ORCAMENTO (CODIGO, FKEMPRESA, SITUACAO, DATA, VALIDADE) VALUES (3, 1, 'F', '2026-03-01', 5)");
    Exec("INSERT INTO PESSOA (CODIGO, RAZAO, ATIVO) VALUES (1, 'A', 'S')");
    Exec("INSERT INTO PESSOA (CODIGO, RAZAO, ATIVO) VALUES (2, 'B', 'S')");
    Exec("INSERT INTO PESSOA (CODIGO, RAZAO, ATIVO) VALUES (3, 'C', 'N')");
    dados->Commit();

    // Created after the commit, apart from the object used for the empty month.
    TValoresCards v(*dados, 1, hoje);
    const auto vendas = v.Vendas();
    EXPECT_EQ(vendas.fiscais, "100,00");
    EXPECT_EQ(vendas.naoFiscais, "50,50");
    EXPECT_EQ(vendas.descontos, "5,00");
    EXPECT_EQ(vendas.canceladas, "0001");
    const auto t = v.Ticket();
    // (100.00 + 50.50) / 2 = 75.25. The 5.00 discount is shown separately and is not taken off the
    // total sold.
    EXPECT_EQ(t.noMes, "75,25");
    EXPECT_EQ(t.mesAnterior, "40,00");
    EXPECT_EQ(t.atendimentos, "0002");
    EXPECT_EQ(t.totalVendido, "150,50");
    const auto nfce = v.Nfce();
    // Two receipts have situation "T", but the one dated in February does not belong to this
    // month.
    EXPECT_EQ(nfce.emitidas, "0001");
    EXPECT_EQ(nfce.valor, "100,00");
    EXPECT_TRUE(nfce.contingencia.vermelho);
    EXPECT_EQ(nfce.contingencia.dica, "1 emitida(s) off-line");
    EXPECT_EQ(nfce.pendentes.texto, "0001");
    EXPECT_EQ(nfce.pendentes.dica, "1 rejeitada(s)");
    const auto nfe = v.Nfe();
    EXPECT_EQ(nfe.emitidas, "0001");
    EXPECT_EQ(nfe.valor, "80,00");
    EXPECT_EQ(nfe.contingencia.dica, QString::fromUtf8("1 emitida(s) em contingência"));
    EXPECT_EQ(nfe.pendentes.dica, "1 denegada(s)/duplicidade");
    const auto nfse = v.Nfse();
    EXPECT_EQ(nfse.emitidas, "0001");
    EXPECT_EQ(nfse.valor, "200,00");
    EXPECT_EQ(nfse.iss, "10,00");
    EXPECT_EQ(nfse.pendentes.dica, QString::fromUtf8("1 aguardando transmissão · 1 com erro"));
    const auto os = v.OrdensServico();
    EXPECT_EQ(os.abertas, "0002");
    EXPECT_EQ(os.concluidas, "0001");
    EXPECT_EQ(os.faturado, "300,00");
    EXPECT_EQ(os.faturadoDica, QString::fromUtf8("1 O.S faturada(s) no mês"));
    EXPECT_EQ(os.emAberto, "30,00");
    const auto pagar = v.Pagar();
    EXPECT_EQ(pagar.hoje, "15,00");
    EXPECT_EQ(pagar.noMes, "27,50");
    EXPECT_EQ(pagar.vencidos, "7,00");
    const auto receber = v.Receber();
    EXPECT_EQ(receber.hoje, "11,00");
    EXPECT_EQ(receber.vencidos, "3,00");
    const auto orc = v.Orcamentos();
    EXPECT_EQ(orc.abertos, "0002");
    EXPECT_EQ(orc.fechados, "0001");
    EXPECT_EQ(orc.vencidos, "0001");
    EXPECT_EQ(v.Pessoas().ativos, "2");
    EXPECT_EQ(v.Pessoas().inativos, "0001");
}

// A card without a row in PAINEL_CARD_CONFIG is enabled; the table needs rows only for departures
// from that. Identifiers match regardless of case, in the table as well as in the calls.
TEST_F(CardsTeste, ConfiguracaoDosCardsGuardaSoAsExcecoes)
{
    TConfigCards c(*dados);
    EXPECT_EQ(TConfigCards::Catalogo().size(), 12u);
    EXPECT_EQ(TConfigCards::Catalogo()[2].itemMenu, "NovoDashboard1");
    EXPECT_TRUE(c.Habilitado("cpagar"));
    // Written past the object c, which must notice it on the next question; an answer remembered
    // from the check above would fail.
    Exec("INSERT INTO PAINEL_CARD_CONFIG (FK_EMPRESA, ID, ATIVO) VALUES (1, 'cpagar', 'N')");
    dados->Commit();
    EXPECT_FALSE(c.Habilitado("CPAGAR"));
    c.Definir("CPAGAR", true);
    EXPECT_TRUE(c.Habilitado("cpagar"));
    c.Definir("NFE", false);
    EXPECT_FALSE(c.Habilitado("nfe"));
}

TEST(PeriodoDoDashboard, MesAnterior)
{
    // A single day in January leads to the whole of December, across the turn of the year.
    EXPECT_EQ(PeriodoAnterior({QDate(2026, 1, 31), QDate(2026, 1, 31)}).inicio, QDate(2025, 12, 1));
    // The previous period ends with its month and not on the matching day: 15 March gives 28
    // February, and 29 February in the leap year below.
    EXPECT_EQ(PeriodoAnterior({QDate(2026, 3, 15), QDate(2026, 3, 15)}).fim, QDate(2026, 2, 28));
    EXPECT_EQ(PeriodoAnterior({QDate(2024, 3, 1), QDate(2024, 3, 15)}).fim, QDate(2024, 2, 29));
    EXPECT_EQ(MesDe(QDate(2026, 2, 14)).fim, QDate(2026, 2, 28));
}

TEST_F(CardsTeste, DashboardDoPeriodo)
{
    // The times matter here: 08:10 and 08:50 fall into the same hour slice, and 14:00 opens a
    // second one.
    Venda(1, "2026-03-02", "F", "100.00", "0", 1, "08:10:00");
    Venda(2, "2026-03-03", "F", "50.00", "0", 1, "08:50:00");
    Venda(3, "2026-03-04", "F", "30.00", "0", 1, "14:00:00");
    Venda(4, "2026-02-04", "F", "60.00");
    Exec("INSERT INTO COMPRA (ID, DTEMISSAO, EMPRESA) VALUES (1, '2026-03-02', 1)");
    // Bought by company 2 and counted all the same, unlike the sales and bills on the cards.
    Exec("INSERT INTO COMPRA (ID, DTEMISSAO, EMPRESA) VALUES (2, '2026-03-05', 2)");
    Exec("INSERT INTO COMPRA (ID, DTEMISSAO, EMPRESA) VALUES (3, '2026-02-05', 1)");
    Exec(
        "INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, DATA_PAGAMENTO, VALOR, VLPAGO, VL_RESTANTE) VALUES (1, 1, 'T', '2026-03-01', '2026-03-03', 40, 40, 0)");
    Exec(
        "INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, DATA_PAGAMENTO, VALOR, VLPAGO, VL_RESTANTE) VALUES (2, 1, 'A', '2026-03-20', NULL, 25, 0, 25)");
    // Unpaid since January: it belongs to the late bills, while the 25 due on 20 March is the open
    // amount of the period.
    Exec(
        "INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, DATA_PAGAMENTO, VALOR, VLPAGO, VL_RESTANTE) VALUES (3, 1, 'A', '2026-01-20', NULL, 9, 0, 9)");
    dados->Commit();
    TDashboard d(*dados, 1, hoje);
    const TResultadoDashboard r = d.Calcular(MesDe(hoje));
    EXPECT_EQ(r.comprasAtual, 2); // every company
    EXPECT_EQ(r.comprasAnterior, 1);
    EXPECT_EQ(Dinheiro(r.vendasAtual), "180,00");
    EXPECT_EQ(Dinheiro(r.vendasAnterior), "60,00");
    EXPECT_EQ(r.atendimentos, 3);
    // 180.00 over 3 sales.
    EXPECT_EQ(Dinheiro(r.ticketMedio), "60,00");
    EXPECT_EQ(Dinheiro(r.ctasPagas), "40,00");
    EXPECT_EQ(Dinheiro(r.pagarEmAberto), "25,00");
    EXPECT_EQ(Dinheiro(r.pagarAtrasadas), "9,00");
    // Stops the test before the indexing below if a slice is missing. Hours without sales get no
    // slice, and the hours come in ascending order.
    ASSERT_EQ(r.porHora.size(), 2);
    EXPECT_EQ(r.porHora[0], qMakePair(QString("08"), 2));
    EXPECT_EQ(r.porHora[1], qMakePair(QString("14"), 1));
    // A period without sales: zeros and no slices; the late payables do not depend on the period.
    const TResultadoDashboard vazio = d.Calcular({QDate(2025, 6, 1), QDate(2025, 6, 30)});
    EXPECT_EQ(vazio.atendimentos, 0);
    EXPECT_EQ(Dinheiro(vazio.ticketMedio), "0,00");
    EXPECT_TRUE(vazio.porHora.isEmpty());
    // The bill fell due in January 2026, after this period had ended; lateness is measured against
    // the day given to the constructor.
    EXPECT_EQ(Dinheiro(vazio.pagarAtrasadas), "9,00");
}

} // namespace
