/*
 * Drives the PIX reconciliation screen against the fake provider and a test database, calling its
 * click handlers directly. Tests about the list write PIX rows straight into the table; tests
 * about queries and refunds create charges at the fake, so that both sides know the same txid. The
 * results are read from the grid, the recorded dialogs, the stored rows and the requests that
 * reached the fake. The screen loads its list on FormShow, so rows must exist before tela() is
 * called, or the list must be loaded again.
 */
#include "shell/Menu.h"
#include "payments/pix/telas/FrmPixConciliacao.h"
#include "tests/payments/pix/telas/LojaPix.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

namespace {

class PixConciliacao : public LojaPix
{
protected:
    std::unique_ptr<TfrmPixConciliacao> tela()
    {
        auto f = std::make_unique<TfrmPixConciliacao>(*dados, *dm);
        f->FormShow();
        return f;
    }
    // A row of table PIX written directly.
    void linha(int codigo, const QDateTime& quando, const char* status, const QString& txid = {},
               const QString& e2e = {}, int venda = 0, const char* v = "10.00")
    {
        // An empty txid or e2e is stored as NULL. Nothing is created at the fake, so these rows
        // suit checks that stay local.
        exec(
            "INSERT INTO PIX (CODIGO, FK_VENDA, TXID, E2EID, STATUS, PSP, VALOR, DATAHORA) VALUES (?, ?, ?, ?, ?, 'ITAU', ?, ?)",
            {codigo, venda, txid.isEmpty() ? QVariant() : QVariant(txid), e2e.isEmpty() ? QVariant() : QVariant(e2e),
             status, Reais(v).toVariant(), quando});
    }
    // Reads the codes from column 0 in the order displayed, so comparing the result checks the
    // sorting as well as the filter.
    QStringList codigos(const TfrmPixConciliacao& f) const
    {
        QStringList r;
        for (int i = 0; i < f.dbgPix->rowCount(); ++i) r << f.dbgPix->item(i, 0)->text();
        return r;
    }
    void selecionar(TfrmPixConciliacao& f, int codigo)
    {
        // A code missing from the grid leaves the earlier selection in place, so the row must
        // already be loaded.
        for (int i = 0; i < f.dbgPix->rowCount(); ++i)
            if (f.dbgPix->item(i, 0)->text().toInt() == codigo) f.dbgPix->setCurrentCell(i, 0);
    }
};

TEST_F(PixConciliacao, PeriodoIncluiOUltimoDiaInteiroEFiltraRemovidas)
{
    const QDate hoje = relogio.date();
    // The clock says 10 March 2026, so the default period runs from 3 to 10 March. Row 1, at 23:59
    // on the 10th, and row 3, at 00:00 on the 3rd, are just inside; row 2, at midnight on the
    // 11th, and row 5, at 23:59 on the 2nd, are just outside.
    linha(1, QDateTime(hoje, QTime(23, 59)), "ATIVA");
    linha(2, QDateTime(hoje.addDays(1), QTime(0, 0)), "ATIVA");
    linha(3, QDateTime(hoje.addDays(-7), QTime(0, 0)), "REMOVIDA_PELO_PSP");
    linha(4, QDateTime(hoje.addDays(-1), QTime(8, 0)), "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    linha(5, QDateTime(hoje.addDays(-8), QTime(23, 59)), "CONCLUIDA");
    auto f = tela();
    EXPECT_EQ(f->dtpDe->date(), hoje.addDays(-7));
    EXPECT_EQ(f->dtpAte->date(), hoje);
    // Newest first: the 10th, the 9th, then the 3rd. Three rows of 10.00 give the total of 30,00.
    EXPECT_EQ(codigos(*f), (QStringList{"1", "4", "3"}));
    EXPECT_EQ(f->lblResumo->text(), "3 cobranca(s) no periodo - total R$ 30,00");
    // One entry of the filter covers both stored removal statuses, by the provider and by the
    // receiver.
    f->cbStatus->setCurrentText("REMOVIDA");
    f->btnFiltrarClick();
    EXPECT_EQ(codigos(*f), (QStringList{"4", "3"}));
    f->cbStatus->setCurrentText("ATIVA");
    f->btnFiltrarClick();
    EXPECT_EQ(codigos(*f), QStringList{"1"});
}

TEST_F(PixConciliacao, ConsultarAtivasContaCadaDesfecho)
{
    exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TOTAL) VALUES (60, 1, 'F', 40)");
    // The sale has two PIX payment rows: 601 has no payment code and 602 already has one. The
    // confirmed payment must fill the first and leave the second untouched.
    exec(
        "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, CODIGOPAGAMENTOPIX) VALUES (601, 60, 5, 'I', 10, NULL)");
    exec(
        "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, CODIGOPAGAMENTOPIX) VALUES (602, 60, 5, 'I', 10, 'JA-TINHA')");
    QString tPago, tRemovida, tAtiva, tFalha;
    const int pago = cobranca(60, "10.00", &tPago);
    const int removida = cobranca(60, "10.00", &tRemovida);
    const int ativa = cobranca(60, "10.00", &tAtiva);
    const int falha = cobranca(60, "10.00", &tFalha);
    const std::string e2e = fake.pagar(tPago.toStdString());
    fake.definirStatus(tRemovida.toStdString(), "REMOVIDA_PELO_PSP");
    const std::string alvo = "/api/cob/" + tFalha.toStdString();
    // Fails the GET of a single txid with a 500; returning false leaves the other requests to the
    // fake's normal answer, so one click meets all four outcomes.
    fake.interceptar = [alvo](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "GET" || req.path != alvo) return false;
        res.status = 500;
        res.set_content(R"({"title":"Erro interno","status":500,"detail":"indisponivel"})", "application/problem+json");
        return true;
    };
    // The clock moves on after the payment at the fake, so the DATAHORA_PAGO expected below,
    // 10:01, is the time at which the query recorded it.
    relogio = relogio.addSecs(60);
    auto f = tela();
    f->btnConsultarPSPClick();
    EXPECT_EQ(dialogos->registros.last().texto,
              "Consulta concluida:\n1 pagamento(s) confirmado(s) (CONCLUIDA)\n1 ainda ATIVA(s)\n"
              "1 removida(s)\n1 falha(s) de consulta");
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {pago}), "CONCLUIDA");
    EXPECT_EQ(texto("SELECT E2EID FROM PIX WHERE CODIGO = ?", {pago}), QString::fromStdString(e2e));
    EXPECT_EQ(valor("SELECT DATAHORA_PAGO FROM PIX WHERE CODIGO = ?", {pago}).toDateTime(), relogio);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {removida}), "REMOVIDA_PELO_PSP");
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {ativa}), "ATIVA");
    // A failed query says nothing about the charge, so the row keeps its status and stays open for
    // a later query.
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {falha}), "ATIVA");
    EXPECT_EQ(texto("SELECT CODIGOPAGAMENTOPIX FROM VENDAS_FPG WHERE CODIGO = 601"), QString::fromStdString(e2e));
    EXPECT_EQ(texto("SELECT CODIGOPAGAMENTOPIX FROM VENDAS_FPG WHERE CODIGO = 602"), "JA-TINHA");
    EXPECT_EQ(f->lblResumo->text(), "4 cobranca(s) no periodo - total R$ 40,00");
}

TEST_F(PixConciliacao, SemAtivasNoPeriodoAvisa)
{
    auto f = tela();
    f->btnConsultarPSPClick();
    EXPECT_EQ(dialogos->registros.last().texto, "Nenhuma cobranca ATIVA no periodo para consultar.");
    EXPECT_EQ(fake.requisicoesApi(), 0);
}

TEST_F(PixConciliacao, PagoDepoisDoCancelamentoEhOferecidoParaDevolucao)
{
    // The sale is already cancelled when its charge is paid, so the query is what brings the
    // payment to light.
    exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TOTAL) VALUES (61, 1, 'C', 15)");
    QString txid;
    const int codigo = cobranca(61, "15.00", &txid);
    fake.pagar(txid.toStdString());
    auto f = tela();
    dialogos->respostas = {QVariant(), 1}; // the summary, then Yes to the refund
    f->btnConsultarPSPClick();
    EXPECT_TRUE(
        dialogos->registros[0].texto.endsWith("1 venda(s) cancelada(s) com PIX pago - devolucao oferecida a seguir"));
    EXPECT_TRUE(dialogos->registros[1].texto.startsWith("A venda 61 possui R$ 15,00 recebido(s) via PIX."));
    EXPECT_EQ(supervisor, 1);
    // The fake has accepted the refund but not settled it, so the row waits in this intermediate
    // status.
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "DEVOLUCAO_SOLICITADA");

    // The provider settles the refund; the next update records it.
    const QString e2e = texto("SELECT E2EID FROM PIX WHERE CODIGO = ?", {codigo});
    // The refund is identified by the e2eid together with "DEV" and the row's code: row 5 would
    // give DEV5.
    fake.definirStatusDevolucao(e2e.toStdString(), QStringLiteral("DEV%1").arg(codigo).toStdString(), "DEVOLVIDO");
    f->btnConsultarPSPClick();
    EXPECT_TRUE(dialogos->registros.last().texto.endsWith("1 devolucao(oes) concluida(s), 0 nao realizada(s)"));
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "DEVOLVIDA");
}

TEST_F(PixConciliacao, DevolucaoSoDeConcluidaComE2eEComSupervisor)
{
    // Each row breaks one condition. Row 2 has an e2eid, so its status alone refuses it; row 3 has
    // the right status but no e2eid.
    linha(1, relogio, "ATIVA", "tx1");
    linha(2, relogio.addSecs(-10), "DEVOLVIDA", "tx2", "E12345678202603101000aaaaaaaaaaa");
    linha(3, relogio.addSecs(-20), "CONCLUIDA", "tx3");
    auto f = tela();
    const struct
    {
        int codigo;
        const char* msg;
    } casos[] = {
        {1, "Somente PIX com status CONCLUIDA pode ser devolvido."},
        {2, "Somente PIX com status CONCLUIDA pode ser devolvido."},
        {3, "Este registro nao possui endToEndId (e2eid). Use \"Consultar ATIVAs no PSP\" para atualiza-lo antes."},
    };
    for (const auto& c : casos) {
        selecionar(*f, c.codigo);
        f->btnDevolverClick();
        EXPECT_EQ(dialogos->registros.last().texto, c.msg);
    }
    // The three refusals come before the supervisor is asked.
    EXPECT_EQ(supervisor, 0);

    const int codigo = cobranca(62, "12.34");
    paga(codigo);
    // The list was loaded before this charge existed; without a reload selecionar would find no
    // such row.
    f->CarregarLista();
    selecionar(*f, codigo);
    dialogos->respostas = {0}; // No
    f->btnDevolverClick();
    EXPECT_EQ(dialogos->registros.last().texto,
              "Devolver o PIX de R$ 12,34 da venda 62?\nA devolucao e enviada ao PSP e nao pode ser desfeita.");
    EXPECT_EQ(pedidos("PUT", "/api/pix/"), 0);
    // When the provider settles in its reply, the row goes straight to DEVOLVIDA without waiting
    // for another query.
    fake.statusDevolucao = "DEVOLVIDO";
    dialogos->respostas = {1};
    f->btnDevolverClick();
    // One authorization in total: the attempt answered with No ended before the supervisor was
    // asked.
    EXPECT_EQ(supervisor, 1);
    EXPECT_EQ(dialogos->registros.last().texto, "Devolucao solicitada ao PSP com sucesso.");
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "DEVOLVIDA");
    EXPECT_EQ(pedidos("PUT", "/api/pix/"), 1);
}

TEST_F(PixConciliacao, RecebidosNoPspAvisoDaPaginaEPeriodoEmUtc)
{
    fake.receberAvulsos(99);
    auto f = tela();
    f->btnRecebidosClick();
    EXPECT_EQ(f->lblAvisoPSP->text(), "99 PIX recebidos no PSP ITAU.");
    EXPECT_EQ(f->dbgPSP->rowCount(), 99);
    EXPECT_EQ(f->pgcGrids->currentWidget(), f->tabPSP);
    const auto p = fake.ultimo();
    EXPECT_EQ(p.path, "/api/pix");
    const auto inicio = p.params.find("inicio"), fim = p.params.find("fim");
    ASSERT_NE(inicio, p.params.end());
    ASSERT_NE(fim, p.params.end());
    // The provider is asked in UTC for whole local days. At UTC-3 the period would run from
    // 2026-03-03T03:00:00.000Z to 2026-03-11T02:59:59.000Z; computing the expectation with toUTC
    // keeps the test valid in other time zones.
    EXPECT_EQ(QString::fromStdString(inicio->second),
              QDateTime(relogio.date().addDays(-7), QTime(0, 0)).toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
    EXPECT_EQ(QString::fromStdString(fim->second),
              QDateTime(relogio.date(), QTime(23, 59, 59)).toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
    // One more receipt makes 100, the count at which the label warns that further pages may exist;
    // 99 gave the plain text.
    fake.receberAvulsos(1);
    f->btnRecebidosClick();
    EXPECT_EQ(f->lblAvisoPSP->text(), "100 PIX recebidos (pagina 1 - podem existir mais registros no PSP).");
}

TEST_F(PixConciliacao, ItemDoMenuAbreATelaRegistrada)
{
    const TItemMenu* item = ItemMenu("MnPixConciliacao");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), QString::fromUtf8("PIX - Conciliação e Devolução"));
    EXPECT_EQ(item->modo, TModoItem::Aba);
    EXPECT_EQ(item->AMenu(), "MnPixConciliacao");
    TfrmPixConciliacao::Registrar();
    ASSERT_TRUE(TRegistroTelas::Registrada("TfrmPixConciliacao"));
    // The factory receives just a parent and the menu item, so the global database pointer is
    // aimed at the test's own while the screen is built, then put back.
    TDados* antes = ::Dados;
    ::Dados = dados.get();
    std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmPixConciliacao")(nullptr, *item));
    ::Dados = antes;
    EXPECT_NE(dynamic_cast<TfrmPixConciliacao*>(w.get()), nullptr);
    // The window is not closed here: with this attribute, closing would have Qt delete an object
    // that the unique_ptr owns.
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    w.reset();
    // The registry outlives the test, so the entry is taken out again.
    TRegistroTelas::Remover("TfrmPixConciliacao");
}

} // namespace
