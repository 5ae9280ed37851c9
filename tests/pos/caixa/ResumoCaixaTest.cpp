/*
 * Exercises the closing of a cash register batch and the audit of cancelled sales, against real
 * tables filled by the fixtures. For the closing, Reconstruir gathers the batch's rows into
 * RESUMO_CAIXA, the counted cash is checked against them, and Finalizar posts to CAIXA and frees
 * the register in CONTAS. The audit tests record events and deleted items first and then count the
 * lines of each report. The last tests drive the closing form over the same tables, so what the
 * screen shows and what it writes are both checked.
 */
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/caixa/AuditoriaCancelamentos.h"
#include "pos/caixa/ResumoCaixa.h"
#include "pos/caixa/telas/FrmAuditoriaCancelamentos.h"
#include "pos/caixa/telas/FrmResumoCaixa.h"
#include "common/relatorios/RelatorioHtml.h"
#include "tests/support/financeiro/LojaTurno.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace caixa;
using financeiroteste::LojaTurno;
using financeiroteste::LojaTurnoTelas;

namespace {

// Expected texts with accents need UTF-8 decoding; the SQL and amounts elsewhere are plain ASCII
// and go through Latin-1.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Register 4 open for operator 7 under batch 40 with 100.00; a supply of 50.00 and a withdrawal of
// 30.00; a cash sale of 80.00 with 5.00 change, a card sale of 40.00, a receivable of 20.00 in cash.
// Expected cash: 100 + 50 - 30 + 75 + 20 = 215.00.
class Resumo : public LojaTurno
{
protected:
    void SetUp() override
    {
        LojaTurno::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the statements below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // GERACR and FKCONTADESTINO decide what the closing posts: forms 1 and 2 go to account 1,
        // while form 3, marked R, yields no posting.
        dados->Executa("UPDATE FORMA_PAGAMENTO SET GERACR = 'X', FKCONTADESTINO = 1 WHERE CODIGO IN (1, 2)");
        dados->Executa("UPDATE FORMA_PAGAMENTO SET GERACR = 'R', FKCONTADESTINO = 2 WHERE CODIGO = 3");
        dados->Executa("UPDATE EMPRESA SET ID_PLANO_VENDA = 20 WHERE CODIGO = 1");
        dados->Commit();
        // The company is opened again after the commit, so that it is read with the new
        // ID_PLANO_VENDA.
        dados->AbreEmpresa();
        TurnoAberto(4, 40, "100.00");
        Movimento(4, 40, 7, 0, "50.00", "0", "SUPRIMENTO");
        Movimento(4, 40, 7, 0, "0", "30.00", "SANGRIA DE CAIXA");
        Pagamento(501, 1, "80.00", "5.00");
        Pagamento(502, 2, "40.00", "0");
        // The movement holds the net cash of the sale, 80.00 less 5.00 change, and shares the sale
        // number 501 with the payment above. That number is the link from a batch to its payments.
        Movimento(4, 40, 7, 501, "75.00", "0", "REF.VENDA");
        Movimento(4, 40, 7, 502, "40.00", "0", "REF.VENDA");
        // A second movement of the same sale must not count its payments twice.
        Movimento(4, 40, 7, 502, "0", "0", "REF.VENDA");
        Recebimento(40, 1, "20.00");
    }
    // Adds one finished payment to a sale. VALOR and TOTAL get the same gross amount and the
    // change is kept apart, so it is up to the summary to subtract it. The key is the highest
    // CODIGO plus one, or 1 in an empty table.
    void Pagamento(int venda, int forma, const char* valor, const char* troco)
    {
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL, TROCO, SITUACAO) VALUES "
                       "((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM VENDAS_FPG), ?, ?, ?, ?, ?, 'F')",
                       {venda, forma, QString::fromLatin1(valor), QString::fromLatin1(valor), QString::fromLatin1(troco)});
        dados->Commit();
    }
    int Contar(const char* sql)
    {
        return dados->Valor(QString::fromLatin1(sql)).toInt();
    }
};

// Expects a decimal point, unlike the comma used on screen and in reports. The parsed result is
// dereferenced directly, so only well-formed literals may be passed.
Currency M(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

TEST_F(Resumo, LinesFromTheSixSourcesAndTheExpectedCash)
{
    // The arguments are the batch and its operator, the same 40 and 7 used by SetUp.
    TResumoCaixa r(*dados, 40, 7);
    r.Reconstruir();
    QStringList vistas;
    for (const TLinhaGravada& l : r.Linhas())
        vistas << QStringLiteral("%1|%2|%3|%4").arg(l.historico, l.tipo, l.entrada.toString(2), l.saida.toString(2));
    // The sale movements do not show up as lines of their own; their payments do, one line per
    // form with the change already taken off. Cash lines are of type D and the card line of type
    // C.
    EXPECT_EQ(vistas, (QStringList{"ABERTURA DE CAIXA|D|100.00|0.00", "CARTAO|C|40.00|0.00", "DINHEIRO|D|75.00|0.00",
                                   "REC.|D|20.00|0.00", "SANGRIA DE CAIXA|D|0.00|30.00",
                                   "SUPRIMENTO DE CAIXA|D|50.00|0.00"}))
        << vistas.join('\n').toStdString();
    // Only the D lines count: 100 + 75 + 20 - 30 + 50. The card's 40.00 stays out, as it is not in
    // the drawer.
    EXPECT_EQ(r.Dinheiro().toString(2), "215.00");
    // Rebuilding replaces the rows (an earlier closing line too).
    r.GravarFechamento(M("215.00"));
    r.Reconstruir();
    // The closing line would make seven rows; six shows that the rebuild deleted it together with
    // the old summary.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE LOTE = 40"), 6);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FLAG = 'B'"), 0);
}

TEST_F(Resumo, CountedCashChecks)
{
    TResumoCaixa r(*dados, 40, 7);
    r.Reconstruir();
    // A count of zero with 215.00 expected is questioned only when the second argument is true;
    // with false the same count passes.
    EXPECT_EQ(r.ValidarContagem(M("0"), true), TResumoCaixa::MensagemInformeDinheiro());
    EXPECT_TRUE(r.ValidarContagem(M("0"), false).isEmpty());
    EXPECT_TRUE(r.ValidarContagem(M("215"), true).isEmpty());
    // A batch without any cash: 0 passes, any amount is refused before anything is written.
    TResumoCaixa vazio(*dados, 99, 7);
    vazio.Reconstruir();
    EXPECT_TRUE(vazio.ValidarContagem(M("0"), true).isEmpty());
    EXPECT_EQ(vazio.ValidarContagem(M("0.01"), true), TResumoCaixa::MensagemCaixaZerado());
    // Finalizar repeats the check by itself, so a caller that skips ValidarContagem still cannot
    // close an empty batch with money in it.
    EXPECT_THROW(vazio.Finalizar(M("10"), 0), EFiscException);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE LOTE = 99"), 0);
}

TEST_F(Resumo, SurplusAndShortageInTheReportTotals)
{
    TResumoCaixa r(*dados, 40, 7);
    r.Reconstruir();
    // TOTALD is counted less expected: 220.00 - 215.00 gives 5,00 and 200.50 - 215.00 gives
    // -14,50, so a shortage is negative.
    const struct
    {
        const char* contado;
        const char* totald;
    } casos[] = {{"215.00", "0,00"}, {"220.00", "5,00"}, {"200.50", "-14,50"}};
    for (const auto& c : casos) {
        r.GravarFechamento(M(c.contado));
        // Stays empty if the report has no TOTALD variable, which makes the comparison fail
        // instead of passing unnoticed.
        QString totald;
        for (const auto& [nome, valor] : r.VariaveisRelatorio(M(c.contado)))
            if (nome == "TOTALD") totald = valor;
        EXPECT_EQ(totald, c.totald) << c.contado;
    }
    // Three closings were written in the loop, each replacing the one before, so a single B row
    // remains.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FLAG = 'B'"), 1);
}

TEST_F(Resumo, ClosingPostsOncePerAccountAndFreesTheRegister)
{
    dados->vUsuario = "CAIXA";
    TResumoCaixa r(*dados, 40, 7);
    r.Reconstruir();
    const auto primeiro = r.Finalizar(M("215.00"), 4);
    // DINHEIRO and CARTAO move "Caixa" into account 1: one row; CREDIARIO (receivables) none.
    EXPECT_EQ(primeiro.lancamentos, 1);
    // 75.00 in cash plus 40.00 by card, added up in one row. The opening, the supply, the
    // withdrawal and the receivable are not sales and are not part of it.
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT SUM(ENTRADA) FROM CAIXA WHERE RESUMO_CAIXA = 'S' "
                                                 "AND FKCONTA = 1 AND ID_SUBCAIXA = 40")),
              M("115.00"));
    // Three columns in one text: situation F, no operator and batch 0, which means the register is
    // released for another turn.
    EXPECT_EQ(dados->Valor("SELECT TRIM(SITUACAO) || COALESCE(ID_USUARIO, 0) || LOTE FROM CONTAS WHERE CODIGO = 4").toString(),
              "F00");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FLAG = 'B' AND SAIDA = 215"), 1);
    // A second finish (after a report that failed) posts nothing.
    const auto segundo = r.Finalizar(M("215.00"), 4);
    // The caller can tell a repeat from a closing with nothing to post: both give zero postings,
    // but only the repeat sets jaLancado.
    EXPECT_TRUE(segundo.jaLancado);
    EXPECT_EQ(segundo.lancamentos, 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE RESUMO_CAIXA = 'S'"), 1);
}

TEST_F(Resumo, AFaultAfterThePostingsLeavesTheBatchOpenAndNothingPosted)
{
    TResumoCaixa r(*dados, 40, 7);
    r.Reconstruir();
    // The hook runs once the postings are made but before they are final, so the exception tests
    // the rollback and not an early refusal.
    r.AposLancamentos = [] { throw EFiscException("falha simulada"); };
    EXPECT_THROW(r.Finalizar(M("215.00"), 4), EFiscException);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE RESUMO_CAIXA = 'S'"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FLAG = 'B'"), 0);
    // The register must still be open, along with the missing postings and closing line; if any of
    // the three survived alone, the turn would be left half closed.
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM CONTAS WHERE CODIGO = 4").toString().trimmed(), "A");
    r.AposLancamentos = nullptr;
    // The same object can finish after the failure, and it posts its row because the failed
    // attempt left no mark of having posted.
    EXPECT_EQ(r.Finalizar(M("215.00"), 4).lancamentos, 1);
}

TEST_F(Resumo, SalesAndProductsOfTheLayoutsThatPrintThem)
{
    TResumoCaixa r(*dados, 40, 7);
    // No finished sale with items: the layouts with products refuse and point to the roll layout.
    try {
        // SetUp creates payments and movements but no VENDAS_MASTER or VENDAS_DETALHE rows, so
        // there is nothing to list and the call must throw.
        r.Produtos();
        ADD_FAILURE() << "sem produtos";
    } catch (const EFiscException& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("use o da bobina")) << e.what();
    }
    dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, PR_VENDA) VALUES (60, 'ARROZ', 'UN', 10)");
    // Sale 501 gets the batch, operator and finished situation of the turn. Sale 502 still has no
    // header, so exactly one sale is expected below.
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, LOTE, FK_USUARIO, DATA_EMISSAO, TOTAL, NOME) "
                   "VALUES (501, 'F', 40, 7, '2026-03-20', 80, 'CONSUMIDOR')");
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (9101, 501, 60, 8, 10, 80)");
    dados->Commit();
    // Vendas and Produtos see the rows just inserted without another Reconstruir, so they do not
    // depend on the stored summary.
    const auto vendas = r.Vendas();
    ASSERT_EQ(vendas.size(), 1);
    EXPECT_EQ(vendas[0].value(6), "1");
    EXPECT_EQ(vendas[0].value(7), "80,00");
    const auto produtos = r.Produtos();
    ASSERT_EQ(produtos.size(), 1);
    EXPECT_EQ(produtos[0].value(1), "ARROZ");
    EXPECT_EQ(produtos[0].value(4), "80,00");
}

TEST(LayoutFechamento, SuffixByTerminalSetting)
{
    // The half-page setting matters for type 0 only, where S selects the half layout with two
    // copies. There an empty setting is an error, but type 1 accepts it and type 2 ignores its S.
    // An error still returns the Padrao suffix and one copy, so callers have to look at erro.
    const struct
    {
        const char *tipo, *meia, *sufixo;
        int copias;
        bool vendas, erro;
    } casos[] = {{"0", "N", "Padrao", 1, false, false}, {"0", "S", "_Meia", 2, false, false},
                 {"1", "", "A4_D", 1, true, false},     {"2", "S", "80_D", 1, true, false},
                 {"3", "N", "80mm", 1, false, false},   {"0", "", "Padrao", 1, false, true},
                 {"9", "N", "Padrao", 1, false, true}};
    for (const auto& c : casos) {
        const TLayoutFechamento l = TResumoCaixa::Layout(c.tipo, c.meia);
        EXPECT_EQ(l.sufixo, c.sufixo) << c.tipo << c.meia;
        EXPECT_EQ(l.copias, c.copias) << c.tipo << c.meia;
        EXPECT_EQ(l.comVendas, c.vendas) << c.tipo << c.meia;
        EXPECT_EQ(!l.erro.isEmpty(), c.erro) << c.tipo << c.meia;
    }
    // The message names the type even though the setting at fault here is the empty half-page one.
    EXPECT_EQ(TResumoCaixa::Layout("0", "").erro, u("Tipo de fechamento inválido: 0"));
}

// The audit: events of two batches, an item deleted with the audit context and one without.
class Auditoria : public LojaTurno
{
protected:
    void SetUp() override
    {
        LojaTurno::SetUp();
        if (HasFatalFailure()) return;
        TAuditoriaTarnelo a(dados->Conexao(), dados.get());
        // Batch 12 gets two events of operator 7, for 10.00 and 15.00, and batch 13 one of
        // operator 8. The tags in this reason are there for the check that the report page escapes
        // them.
        evento12 = Evento(a, 700, 7, 12, "10.00", "CLIENTE <b>DESISTIU</b>");
        Evento(a, 701, 7, 12, "15.00", "ERRO");
        Evento(a, 702, 8, 13, "99.00", "OUTRO LOTE");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, PR_VENDA) VALUES (50, 'CAFE', 9)");
        dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES "
                       "(9001, 700, 50, 1, 9, 9)");
        dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES "
                       "(9002, 703, 50, 2, 9, 18)");
        dados->Commit();
        // Deletions made from here until DesativarCapturaItens are tied to this event. The order
        // matters: item 9001 is deleted inside the context and item 9002 after it ends.
        a.AtivarCapturaItens(evento12, 7, 8, QStringLiteral("CANCELA_CUPOM"), QStringLiteral("CLIENTE DESISTIU"));
        dados->Executa("DELETE FROM VENDAS_DETALHE WHERE CODIGO = 9001");
        a.DesativarCapturaItens();
        dados->Executa("DELETE FROM VENDAS_DETALHE WHERE CODIGO = 9002");
        dados->Commit();
    }
    // Records a cancellation and returns its key, which SetUp uses to link the deleted item to the
    // event. The total fills three of the amounts and the others are zero.
    static int Evento(TAuditoriaTarnelo& a, int venda, int operador, int lote, const char* total, const char* motivo)
    {
        const Currency t = M(total);
        return a.NovoEvento("CANCELA_CUPOM", venda, operador, 8, lote, 1, t, Currency(), t, Currency(), t,
                            QString::fromUtf8(motivo), {}, {});
    }
    // Key of the event for sale 700, the one the captured item must point to.
    int evento12 = 0;
    const QDate hoje = QDate::currentDate();
};

TEST_F(Auditoria, TheItemTriggerKeepsEveryDeletedLine)
{
    EXPECT_EQ(dados->Valor("SELECT EVENTO || '|' || ID_OPERADOR || '|' || FK_AUDITORIA || '|' || TOTAL FROM "
                           "AUDITORIA_TARNELO_ITEM WHERE FK_VENDA = 700")
                  .toString(),
              QStringLiteral("CANCELA_CUPOM|7|%1|9.00").arg(evento12));
    // Without a context the deletion is still recorded, under a fixed event name, so an item
    // cannot vanish without a trace.
    EXPECT_EQ(dados->Valor("SELECT EVENTO FROM AUDITORIA_TARNELO_ITEM WHERE FK_VENDA = 703").toString().trimmed(),
              "NAO_AUDITADO");
}

TEST_F(Auditoria, ReportsByPeriodAndBatch)
{
    TAuditoriaCancelamentos a(*dados);
    int linhas = 0;
    QString erro;
    // The end day is covered to its last millisecond; an end before the start is refused.
    EXPECT_EQ(a.Montar(TAuditoriaCancelamentos::TRelatorio::Cancelamentos, hoje, hoje, linhas, erro) != nullptr, true);
    EXPECT_EQ(linhas, 3);
    // A refused period returns no report and explains itself in erro, so callers must test the
    // pointer before using it.
    EXPECT_EQ(a.Montar(TAuditoriaCancelamentos::TRelatorio::Cancelamentos, hoje, hoje.addDays(-1), linhas, erro), nullptr);
    EXPECT_EQ(erro, TAuditoriaCancelamentos::MensagemPeriodoInvalido());
    // Items: every one without a batch; with batch 12 only those whose header is of batch 12.
    a.Montar(TAuditoriaCancelamentos::TRelatorio::Itens, hoje, hoje, linhas, erro);
    EXPECT_EQ(linhas, 2);
    a.LoteFiltro = 12;
    EXPECT_EQ(a.Titulo(), "Auditoria de Cancelamentos - Caixa/Lote 12");
    a.Montar(TAuditoriaCancelamentos::TRelatorio::Itens, hoje, hoje, linhas, erro);
    // The item of sale 703 drops out because it was deleted outside a context and has no header to
    // take a batch from.
    EXPECT_EQ(linhas, 1);
    // Ranking of batch 12: one operator, two cancellations summed; the page escapes typed reasons.
    auto ranking = a.Montar(TAuditoriaCancelamentos::TRelatorio::Ranking, hoje, hoje, linhas, erro);
    EXPECT_EQ(linhas, 1);
    EXPECT_TRUE(ranking->MontaHtml().contains("25,00")) << ranking->MontaHtml().toStdString();
    // Zero means no batch filter, so operator 8 of batch 13 joins the ranking and it grows to two
    // lines.
    a.LoteFiltro = 0;
    ranking = a.Montar(TAuditoriaCancelamentos::TRelatorio::Ranking, hoje, hoje, linhas, erro);
    EXPECT_EQ(linhas, 2);
    const QString html = ranking->MontaHtml();
    // indexOf is case sensitive here, so the word Caixa in a title is not mistaken for the
    // operator CAIXA.
    EXPECT_LT(html.indexOf("CAIXA"), html.indexOf("CHEFE")); // two cancellations before one
    auto lista = a.Montar(TAuditoriaCancelamentos::TRelatorio::Cancelamentos, hoje, hoje, linhas, erro);
    EXPECT_FALSE(lista->MontaHtml().contains("<b>DESISTIU"));
    // Nothing in another period.
    a.Montar(TAuditoriaCancelamentos::TRelatorio::Sangrias, hoje, hoje, linhas, erro);
    // The period is still today; the count is zero because SetUp records only CANCELA_CUPOM events
    // and no withdrawals.
    EXPECT_EQ(linhas, 0);
}

class ResumoTela : public LojaTurnoTelas
{
protected:
    void SetUp() override
    {
        LojaTurnoTelas::SetUp();
        if (HasFatalFailure()) return;
        // The opening is the only cash of this turn, so 100.00 is the expected amount in both
        // screen tests.
        TurnoAberto(4, 40, "100.00");
        dados->Executa("UPDATE FORMA_PAGAMENTO SET GERACR = 'X', FKCONTADESTINO = 1 WHERE CODIGO = 1");
        dados->Commit();
    }
};

TEST_F(ResumoTela, BlindClosingHidesAmountsAndStillCloses)
{
    DefineEmpresa("EXIBE_RESUMO_CAIXA", "N");
    TfrmResumoCaixa f(*dados);
    // Batch, operator and mode are set before Mostrar, which decides from them and from the
    // company setting what to load and hide.
    f.FLote = 40;
    f.FUsuario = 7;
    f.Tag = 1;
    f.Mostrar();
    EXPECT_TRUE(f.grdResumo->isColumnHidden(1));
    EXPECT_TRUE(f.pnlTotais->isHidden());
    EXPECT_TRUE(f.btnImprimir->isHidden());
    EXPECT_FALSE(f.btnRecibo->isHidden());
    f.edtValor->setText("100,00");
    // Starts as false so that the check after the click proves it was the closing that set it.
    dados->vPodeFecharCaixa = false;
    // Must be registered before the click, since the click is what opens the dialogs. They are all
    // answered with Rejected, and the register is closed even so.
    janelas->Ao<QDialog>([](QDialog&) { return int(QDialog::Rejected); });
    f.btnFinalizarClick();
    EXPECT_TRUE(dados->vPodeFecharCaixa);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM CONTAS WHERE CODIGO = 4").toString().trimmed(), "F");
    // The summary lines and the closing line with the counted cash stay for the back office.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE LOTE = 40 AND FLAG = 'B' AND SAIDA = 100").toInt(), 1);
    // The one A row is the opening, which is stored in full although the screen hid the amounts.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE LOTE = 40 AND FLAG = 'A'").toInt(), 1);
}

TEST_F(ResumoTela, ViewOnlyShowsTotalsAndNoClosing)
{
    DefineEmpresa("EXIBE_RESUMO_CAIXA", "S");
    TfrmResumoCaixa f(*dados);
    f.FLote = 40;
    f.FUsuario = 7;
    f.Tag = 1;
    // Viewing takes away the count panel and the finish button, although the company setting
    // allows the amounts to be shown.
    f.VwResumo = true;
    f.Mostrar();
    EXPECT_EQ(f.lblDinheiro->text(), "100,00");
    EXPECT_TRUE(f.btnFinalizar->isHidden());
    EXPECT_TRUE(f.pnlContagem->isHidden());
    EXPECT_FALSE(f.grdResumo->isColumnHidden(1));
}

} // namespace
