/*
 * Checks how a purchase gets its instalments, from the invoice XML or from an even split, up to
 * the payable rows in the database. Data runs from XML to duplicates, from duplicates to
 * instalments, then through TParcelasCompra, where rows are imported or generated, tested by
 * Concluir and read out through Plano. The fixture pins the clock to kHoje, so due dates compare
 * exactly. Dialog answers are queued before the call that asks, and the texts shown are read back
 * from dialogos->registros. The last test feeds such a plan to Finalizar and reads CPAGAR and
 * CAIXA.
 */
#include "tests/support/compras/CompraTeste.h"

#include "backoffice/compras/DuplicatasEntrada.h"
#include "backoffice/compras/ParcelasCompra.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"

#include <gtest/gtest.h>

using namespace comprateste;

namespace {

const QDate kHoje(2026, 11, 10);

// Puts the duplicates inside the cobr element, which the reader requires: the same dup placed
// directly under nfeProc yields nothing.
QString Nota(const QString& dups)
{
    return QStringLiteral("<nfeProc><NFe><infNFe><ide><nNF>123</nNF></ide><cobr><fat><nFat>123</nFat></fat>%1</cobr>"
                          "<pag/></infNFe></NFe></nfeProc>")
        .arg(dups);
}

QString Dup(const char* n, const char* venc, const char* valor)
{
    // The three-argument arg fills the markers in one pass, so a percent sign inside a value is
    // never expanded again.
    return QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>").arg(n, venc, valor);
}

TEST(Duplicatas, LeituraDoXml)
{
    // One good entry and three edge cases: an impossible month, a zero value and an impossible
    // day. A bad date keeps its entry with an invalid QDate, while a zero value drops the entry,
    // so index 2 below is number 004.
    const QString xml = Nota(Dup("001", "2026-12-01", "40.00") + Dup("002", "2026-13-01", "30.00") + Dup("003", "", "0.00") +
                             Dup("004", "2027-02-31", "30.005"));
    const QVector<TDuplicataNF> d = uDuplicatasEntrada::LerDuplicatas(xml);
    ASSERT_EQ(d.size(), 3); // the 0.00 one is left out
    EXPECT_EQ(d[0].Numero, "001");
    EXPECT_EQ(d[0].Vencimento, QDate(2026, 12, 1));
    EXPECT_FALSE(d[1].Vencimento.isValid()); // month 13
    EXPECT_FALSE(d[2].Vencimento.isValid()); // 31 February
    EXPECT_EQ(d[2].Valor, M("30.005"));

    EXPECT_TRUE(uDuplicatasEntrada::LerDuplicatas("").isEmpty());
    EXPECT_TRUE(uDuplicatasEntrada::LerDuplicatas("<nfeProc><dup><vDup>1</vDup></dup></nfeProc>").isEmpty()); // no <cobr>
    // The cut at 120 characters falls inside the closing dVenc tag, so the text is malformed XML.
    // The reader then returns an empty list, not the entries it could salvage.
    EXPECT_EQ(uDuplicatasEntrada::LerDuplicatas(Nota(Dup("1", "2026-12-01", "5")).left(120) + "<dup><vDup>5</vDup>").size(), 0);

    // Generation repairs what reading left raw: the note number is trimmed, the invalid dates
    // become kHoje and 30.005 rounds to 30.01. With an empty note number the purchase id 9 takes
    // its place in Doc.
    const QVector<TParcelaCompra> p = uDuplicatasEntrada::GerarParcelasDasDuplicatas(d, 9, " 123 ", kHoje);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].Doc, "123/1");
    EXPECT_EQ(p[0].Historico, "NF 123 parc.1/3 (001)");
    EXPECT_EQ(p[1].Vencimento, kHoje);
    EXPECT_EQ(p[2].Valor, M("30.01"));
    EXPECT_EQ(uDuplicatasEntrada::GerarParcelasDasDuplicatas(d, 9, "", kHoje)[0].Doc, "9/1");
}

TEST(Duplicatas, ConferenciaDoTotal)
{
    // The three values add up to 99.99, so a total of 100.02 is off by 0.03 and passes, while
    // 100.04 is off by 0.05 and fails.
    const QVector<TDuplicataNF> tres{{"1", kHoje, M("33.33")}, {"2", kHoje.addDays(30), M("33.33")}, {"3", kHoje.addDays(60), M("33.33")}};
    const TResultadoDuplicatas r = uDuplicatasEntrada::ResumirDuplicatas(tres);
    EXPECT_EQ(r.Quantidade, 3);
    EXPECT_EQ(r.PrimeiroVencimento, kHoje);
    EXPECT_EQ(r.UltimoVencimento, kHoje.addDays(60));
    QString m;
    EXPECT_TRUE(uDuplicatasEntrada::ConferirTotal(r, M("100.02"), m)); // 0.03 for three
    EXPECT_FALSE(uDuplicatasEntrada::ConferirTotal(r, M("100.04"), m));
    EXPECT_EQ(m, "A soma das duplicatas (99,99) difere do total da nota (100,04) em 0,05.");
    // An empty summary is refused with a message of its own instead of the one about a difference.
    EXPECT_FALSE(uDuplicatasEntrada::ConferirTotal({}, M("1"), m));
    EXPECT_TRUE(m.startsWith("A nota nao traz duplicatas"));
}

class Parcelas : public testsupport::BancoTeste
{
protected:
    // Held as a fixture member so that the fixed clock lasts for the whole test; Gerar counts its
    // due dates from it.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(kHoje, QTime(9, 0)))};

    // Purchase 7 and note 123 differ on purpose: imported instalments are numbered 123/n,
    // generated ones 7/n, so Doc shows which route made them.
    static TPedidoParcelas Pedido(const char* total, const QString& xml = {}, const char* bonus = "0")
    {
        TPedidoParcelas p;
        p.Compra = 7;
        p.Fornecedor = 50;
        p.Empresa = 1;
        p.NotaFiscal = "123";
        p.Total = M(total);
        p.Xml = xml;
        p.Bonificacao = M(bonus);
        return p;
    }
};

TEST_F(Parcelas, DuplicatasDaNotaAceitas)
{
    TParcelasCompra t(Pedido("100.00", Nota(Dup("001", "2026-12-01", "33.34") + Dup("002", "2027-01-01", "33.33") +
                                            Dup("003", "2027-02-01", "33.33"))));
    // Answers are button positions: 1 is "Usar os vencimentos", 0 is "Parcelar manualmente".
    // Answering 0 imports nothing and leaves the grid empty.
    dialogos->respostas = {1};
    EXPECT_EQ(t.ImportarDuplicatasDaNota(), 3);
    EXPECT_EQ(dialogos->registros.last().titulo, "Duplicatas da nota");
    EXPECT_EQ(dialogos->registros.last().botoes, QStringList({"Parcelar manualmente", "Usar os vencimentos"}));
    EXPECT_TRUE(t.Concluir());
    const TPlanoParcelas p = t.Plano();
    ASSERT_EQ(p.Parcelas.size(), 3);
    EXPECT_EQ(p.Parcelas[2].Doc, "123/3");
    EXPECT_EQ(p.Parcelas[2].Historico, "NF 123 parc.3/3 (003)");
    EXPECT_EQ(p.Parcelas[0].Vencimento, QDate(2026, 12, 1));
    EXPECT_TRUE(p.LeuDuplicata);

    TParcelasCompra manual(Pedido("100.00", Nota(Dup("001", "2026-12-01", "100.00"))));
    dialogos->respostas = {0};
    EXPECT_EQ(manual.ImportarDuplicatasDaNota(), 0);
    EXPECT_TRUE(manual.Linhas().isEmpty());
}

TEST_F(Parcelas, BonificacaoExplicaADuplicataMenor)
{
    // 637.35 plus the bonus of 72.06 gives exactly 709.41, so the gap is accounted for and
    // Concluir accepts it.
    TParcelasCompra t(Pedido("709.41", Nota(Dup("1", "2026-12-01", "637.35")), "72.06"));
    dialogos->respostas = {1};
    EXPECT_EQ(t.ImportarDuplicatasDaNota(), 1);
    EXPECT_EQ(dialogos->registros.last().titulo, "A duplicata é menor que a nota — e está certa");
    EXPECT_TRUE(t.Concluir()); // 637.35 against 709.41: the bonus explains it

    TParcelasCompra semBonus(Pedido("709.41", Nota(Dup("1", "2026-12-01", "637.35"))));
    dialogos->respostas = {1};
    // Without the bonus the user can still import the duplicate, but that answer doesn't waive the
    // total check: Concluir refuses the 72.06 gap.
    EXPECT_EQ(semBonus.ImportarDuplicatasDaNota(), 1);
    EXPECT_TRUE(dialogos->registros.last().texto.endsWith("Usar as duplicatas da nota mesmo assim?"));
    EXPECT_FALSE(semBonus.Concluir());
}

TEST_F(Parcelas, GeracaoManualEntradaEConferencia)
{
    TParcelasCompra t(Pedido("100.00"));
    ASSERT_TRUE(t.Gerar(3, 30));
    ASSERT_EQ(t.Linhas().size(), 3);
    // 100.00 / 3 rounds to 33.33, which makes 99.99; the first instalment takes the missing cent.
    const char* valores[] = {"33.34", "33.33", "33.33"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.Linhas()[i].Parcela.Valor, M(valores[i]));
        EXPECT_EQ(t.Linhas()[i].Parcela.Vencimento, kHoje.addDays(30 * (i + 1)));
        EXPECT_EQ(t.Linhas()[i].Parcela.Doc, QStringLiteral("7/%1").arg(i + 1));
    }
    EXPECT_EQ(t.Linhas()[0].Parcela.Historico, "REF.COMPRA Nº7");
    EXPECT_TRUE(t.Concluir());

    t.DefinirEntrada(M("20"));
    EXPECT_EQ(t.Total(), M("80"));
    // Gerar replaces the unpaid rows and splits what is left after the down payment, hence 80 and
    // not 180.
    ASSERT_TRUE(t.Gerar(2, 30));
    EXPECT_EQ(t.SomaParcelas(), M("80"));
    EXPECT_EQ(t.Plano().Entrada, M("20"));

    // Clearing the down payment brings the total back to 100.00, but the rows must be generated
    // again to match it.
    t.DefinirEntrada(M("0"));
    t.Gerar(3, 30);
    t.Alterar(0, {}, M("33.24")); // 99.90 against 100.00 in 3: 0.10 > 0.03
    EXPECT_FALSE(t.Concluir());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Total das parcelas:\tR$ 99,90"));

    EXPECT_FALSE(t.Gerar(0, 30));
    EXPECT_EQ(dialogos->registros.last().texto, "Informe o número de parcelas.");
    EXPECT_FALSE(t.Gerar(2, 0));
    EXPECT_EQ(dialogos->registros.last().texto, "Informe o intervalo, em dias, entre as parcelas.");

    TParcelasCompra vazia(Pedido("50"));
    EXPECT_FALSE(vazia.Concluir());
    EXPECT_EQ(dialogos->registros.last().texto, "Gere as parcelas antes de concluir.");
}

TEST_F(Parcelas, ExcluirSoASelecionadaSemPagamento)
{
    TPedidoParcelas pedido = Pedido("100.00");
    // A paid instalment is part of the request and sits in row 0, out of reach of both Gerar and
    // Excluir.
    pedido.Pagas = {{"7/1", kHoje, M("50"), "REF.COMPRA Nº7"}};
    TParcelasCompra t(pedido);
    t.Gerar(2, 30); // the paid one stays; the warning says so
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("1 parcela não foi excluída"));
    ASSERT_EQ(t.Linhas().size(), 3);
    t.Excluir(2);
    ASSERT_EQ(t.Linhas().size(), 2);
    EXPECT_EQ(t.Linhas()[1].Parcela.Valor, M("50"));
    t.Excluir(0);
    EXPECT_EQ(t.Linhas().size(), 2);
    // The grid still shows two rows, yet just one enters the plan, since the paid one is not to be
    // written again.
    EXPECT_EQ(t.Plano().Parcelas.size(), 1);
}

// The screen's plan written by the finalisation.
TEST_F(CompraTeste, ParcelasDaTelaGravadasNaFinalizacao)
{
    // Ten units at 10 make 100.00. After 20 down, 80 / 3 rounds to 26.67, which makes 80.01, so
    // this time the first instalment gives up a cent: 26.66.
    const int c = novaCompra();
    linha(c, 1, "10", "10");
    struct Tela : IParcelamentoCompra
    {
        std::optional<TPlanoParcelas> Parcelar(const TPedidoParcelas& pedido) override
        {
            TParcelasCompra t(pedido);
            t.DefinirEntrada(M("20"));
            t.Gerar(3, 30);
            // Returning nullopt tells the caller that no plan was agreed.
            if (!t.Concluir()) return std::nullopt;
            return t.Plano();
        }
    } tela;
    ASSERT_EQ(TCompra(*dados).Finalizar(c, &tela).Fim, TFimFinalizacao::Finalizada);
    // With no note number, DOC starts with the purchase id. Nothing has been paid on these rows,
    // so VL_RESTANTE equals VALOR.
    QSqlQuery q = dados->Executa("SELECT DOC, VALOR, VL_RESTANTE, TRIM(SITUACAO), FKFORNECE, FKEMPRESA FROM CPAGAR "
                                 "WHERE FK_COMPRA = ? ORDER BY DOC",
                                 {c});
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1 %2 %3 %4 %5 %6")
                      .arg(q.value(0).toString().trimmed(), Currency::fromVariant(q.value(1)).toString(2),
                           Currency::fromVariant(q.value(2)).toString(2), q.value(3).toString(), q.value(4).toString(),
                           q.value(5).toString());
    EXPECT_EQ(linhas, QStringList({QStringLiteral("%1/1 26.66 26.66 A 50 1").arg(c), QStringLiteral("%1/2 26.67 26.67 A 50 1").arg(c),
                                   QStringLiteral("%1/3 26.67 26.67 A 50 1").arg(c)}));
    // The down payment creates no payable; it leaves through the cash table.
    EXPECT_EQ(moeda("SELECT SAIDA FROM CAIXA WHERE FKCOMPRA = ?", {c}), M("20"));
}

} // namespace
