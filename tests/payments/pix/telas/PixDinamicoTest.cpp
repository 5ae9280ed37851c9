/*
 * Exercises the dynamic PIX window, both as the checkout opens it and on its own, with the fake
 * provider and a captured receipt printer. When the checkout opens the window, a callback
 * registered in janelas plays the user: it generates a charge, pays it at the fake, advances the
 * polling by ticks and returns the dialog's result. The tests then check that the window, the PIX
 * rows, the sale and the provider's requests agree. Charges are generated after FormShow, which
 * first works out how much is still due.
 */
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "payments/pix/telas/PixCaixa.h"
#include "tests/payments/pix/telas/CaixaPix.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <thread>

namespace {

class PixDinamico : public CaixaPix
{
protected:
    // Opens the checkout for an existing sale with the PIX steps installed. The caller owns the
    // window; fech merely points at the last one opened and must not be used after it is
    // destroyed.
    std::unique_ptr<TfrmFechaVenda> checkout(int venda)
    {
        TServicosCheckout s;
        // Replaces the transmission of the receipt. It notes the statuses of the sale's PIX rows
        // at that moment, which shows whether the receipt came after the payment, and then
        // finishes the sale through the checkout's controller.
        s.transmitir = [this](int v) {
            emissoes << texto("SELECT LIST(STATUS) FROM PIX WHERE FK_VENDA = ?", {v});
            if (fech) fech->Controle()->GravarFechamentoVenda("S");
            return true;
        };
        // The PIX steps have to be in the services before the window is built with them.
        InstalarPixNoCheckout(s, *dados, nullptr, dm.get());
        auto f = std::make_unique<TfrmFechaVenda>(*dados, nullptr, s);
        f->vCodigoVenda = venda;
        f->vPessoa = "CONSUMIDOR FINAL";
        f->AbrirVenda();
        fech = f.get();
        return f;
    }
    // Enters an amount as if typed in the payment grid. In these tests form 1 is cash and form 5
    // is PIX.
    void valorNaGrade(TfrmFechaVenda& f, int forma, const char* v)
    {
        const int linha =
            valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND ID_FORMA = ?", {f.vCodigoVenda, forma})
                .toInt();
        // The grid row is matched by the payment row's code kept in the user data of column 0, not
        // by position; without a match nothing changes.
        for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
            if (f.DBGrid1->item(r, 0)->data(Qt::UserRole).toInt() == linha) f.DBGrid1->item(r, 1)->setText(v);
    }

    // The transmission callback is created before the window, so it reaches the window through
    // this pointer, which is null until checkout() has opened the sale.
    TfrmFechaVenda* fech = nullptr;
    QStringList emissoes;
};

// 100.00 paid 40.00 in cash and 60.00 by PIX: the charge answered "ATIVA" twice and then
// "CONCLUIDA" finishes the sale once, after the PIX, with the receipt printed.
TEST_F(PixDinamico, VendaEmDinheiroEPixConcluiAposOPagamento)
{
    venda(100, "100.00");
    auto f = checkout(100);
    valorNaGrade(*f, 1, "40,00");
    valorNaGrade(*f, 5, "60,00");
    std::string e2e;
    int exibicoes = 0;
    janelas->Ao<TfrmPixDinamico>([&](TfrmPixDinamico& d) {
        ++exibicoes;
        // An hour's interval keeps the real timer from adding ticks of its own, which would upset
        // the request counts below.
        d.tmrPoll->setInterval(3600 * 1000);
        d.FormShow();
        EXPECT_EQ(d.lblPSP->text(), "ITAU");
        EXPECT_EQ(d.edtValor->text(), "60,00");
        EXPECT_EQ(d.lblTotal->text(), "R$ 60,00");
        gerar(d);
        EXPECT_FALSE(d.TxId().isEmpty());
        EXPECT_EQ(d.lblStatus->text(), "Aguardando pagamento... (ATIVA)");
        EXPECT_TRUE(QFile::exists(d.ArquivoQr()));
        // Ticks 3 and 6 query the provider, 7 and 8 do not. The payment made after tick 8 is
        // therefore seen at tick 9, by the third GET.
        for (int i = 0; i < 2; ++i) {
            ticks(d, 3);
            EXPECT_EQ(d.lblStatus->text(), "Aguardando pagamento... (ATIVA)");
        }
        EXPECT_EQ(pedidos("GET", "/api/cob/"), 2);
        ticks(d, 2);
        EXPECT_EQ(pedidos("GET", "/api/cob/"), 2); // a query each third tick
        e2e = fake.pagar(d.TxId().toStdString());
        ticks(d, 1);
        EXPECT_TRUE(d.Fechado());
        EXPECT_TRUE(d.bAprovado);
        return d.result();
    });
    // The PIX window runs inside this key press through the callback above, so the sale is already
    // finished when the next line is reached.
    tecla(f.get(), Qt::Key_F10);
    EXPECT_EQ(exibicoes, 1);
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 100"), "F");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = 100").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PIX WHERE FK_VENDA = 100").toInt(), 1);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE FK_VENDA = 100"), "CONCLUIDA");
    EXPECT_EQ(texto("SELECT E2EID FROM PIX WHERE FK_VENDA = 100"), QString::fromStdString(e2e));
    EXPECT_EQ(valor("SELECT DATAHORA_PAGO FROM PIX WHERE FK_VENDA = 100").toDateTime(), relogio);
    EXPECT_EQ(texto("SELECT VALOR FROM PIX WHERE FK_VENDA = 100").toDouble(), 60.0);
    EXPECT_EQ(texto("SELECT CODIGOPAGAMENTOPIX FROM VENDAS_FPG WHERE VENDAS_MASTER = 100 AND TIPO = 'I'"),
              QString::fromStdString(e2e));
    EXPECT_EQ(pedidos("POST", "/api/cob"), 1);
    EXPECT_EQ(pedidos("GET", "/api/cob/"), 3);
    // The POST and the three GETs share one access token.
    EXPECT_EQ(fake.tokens(), 1);
    EXPECT_EQ(emissoes, QStringList{"CONCLUIDA"}); // the receipt once, after the PIX
    const QByteArray impresso = impressora.capturado();
    EXPECT_TRUE(impresso.contains("COMPROVANTE PIX"));
    EXPECT_TRUE(impresso.contains("R$ 60,00"));
    // The sale number ends its line; the amount is not printed onto it.
    const qsizetype venda = impresso.indexOf("Venda: 100");
    ASSERT_GE(venda, 0);
    // "Venda: 100" is ten characters long, so the character after it must start a line end, either
    // LF or CRLF.
    EXPECT_TRUE(impresso.mid(venda + 10, 1) == "\n" || impresso.mid(venda + 10, 2) == "\r\n")
        << impresso.mid(venda, 24).toHex(' ').toStdString();
    EXPECT_TRUE(impresso.contains("TXID:"));
    EXPECT_TRUE(impresso.contains(QByteArray("E2E: ") + QByteArray::fromStdString(e2e)));
}

// 100.00 by PIX as 40 + 60: the first paid, Esc (Yes), F10 again offers the 60.00 left.
TEST_F(PixDinamico, ParcialCanceladoOfereceORestanteNaProximaConclusao)
{
    venda(101, "100.00");
    auto f = checkout(101);
    valorNaGrade(*f, 5, "100,00");
    std::string e2ePrimeiro;
    janelas->Ao<TfrmPixDinamico>([&](TfrmPixDinamico& d) {
        d.FormShow();
        EXPECT_EQ(d.edtValor->text(), "100,00");
        // Charges less than is due; the window must stay open and offer the difference, 100.00 -
        // 40.00 = 60.00.
        gerar(d, "40,00");
        e2ePrimeiro = fake.pagar(d.TxId().toStdString());
        ticks(d, 3);
        EXPECT_FALSE(d.Fechado());
        EXPECT_EQ(d.lblStatus->text(), "Pagamento parcial confirmado. Gere o restante (F2).");
        EXPECT_EQ(d.edtValor->text(), "60,00");
        dialogos->respostas = {1};
        tecla(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.Fechado());
        EXPECT_FALSE(d.bAprovado);
        return d.result();
    });
    tecla(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->PaginaFinalizacao());
    EXPECT_EQ(dialogos->registros.last().texto, "PAGAMENTO PIX CANCELADO, VERIFIQUE E TENTE NOVAMENTE!");
    // The sale is left unfinished, but the 40.00 already received stays recorded. That is why the
    // next window starts at 60,00 and not at 100,00.
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 101"), "X");

    janelas->Ao<TfrmPixDinamico>([&](TfrmPixDinamico& d) {
        d.FormShow();
        EXPECT_EQ(d.edtValor->text(), "60,00");
        EXPECT_EQ(d.lblRestante->text(), "R$ 60,00");
        gerar(d);
        fake.pagar(d.TxId().toStdString());
        ticks(d, 3);
        EXPECT_TRUE(d.bAprovado);
        return d.result();
    });
    tecla(f.get(), Qt::Key_F10);
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 101"), "F");
    EXPECT_EQ(texto("SELECT LIST(STATUS) FROM PIX WHERE FK_VENDA = 101"), "CONCLUIDA,CONCLUIDA");
    EXPECT_EQ(texto("SELECT SUM(VALOR) FROM PIX WHERE FK_VENDA = 101").toDouble(), 100.0);
    // Two charges paid a single payment row. It keeps the e2eid of the first, and the second
    // payment does not overwrite it.
    EXPECT_EQ(texto("SELECT CODIGOPAGAMENTOPIX FROM VENDAS_FPG WHERE VENDAS_MASTER = 101 AND TIPO = 'I'"),
              QString::fromStdString(e2ePrimeiro));
}

TEST_F(PixDinamico, ValoresRecusadosSemChamarOPsp)
{
    vendaComPix(102, "50.00");
    auto d = janela(102, "50.00");
    d->FormShow();
    // Counted after FormShow, so requests made by opening the window do not blur the check.
    const int antes = fake.requisicoesApi();
    // The first text is refused for its thousands dot, before its size matters. 50,01 is one cent
    // over the 50,00 due; the full amount itself is accepted, as other tests show by charging all
    // that is due.
    const struct
    {
        const char* valor;
        const char* msg;
    } casos[] = {
        {"1.234,56", "Valor invalido. Digite um numero como 1,30."},
        {"0", "Valor nao pode ser zero ou negativo."},
        {"0,00", "Valor nao pode ser zero ou negativo."},
        {"50,01", "Valor nao pode ser maior que o restante do PIX."},
    };
    for (const auto& c : casos) {
        gerar(*d, c.valor);
        EXPECT_EQ(dialogos->registros.last().texto, c.msg) << c.valor;
        EXPECT_TRUE(d->TxId().isEmpty());
    }
    EXPECT_EQ(fake.requisicoesApi(), antes);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PIX").toInt(), 0);
}

TEST_F(PixDinamico, FecharComCobrancaAbertaRemoveNoPsp)
{
    vendaComPix(103, "30.00");
    auto d = janela(103, "30.00");
    d->FormShow();
    gerar(*d);
    // Both identifiers are taken while the charge is open, so the checks after closing do not
    // depend on what the window still holds.
    const QString txid = d->TxId();
    const int codigo = d->CodigoPixTab();
    dialogos->respostas = {0}; // No: the window stays
    tecla(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->Fechado());
    EXPECT_EQ(dialogos->registros.last().texto, "Existe um QR Code aguardando pagamento.\nCancelar mesmo assim?");
    dialogos->respostas = {1};
    tecla(d.get(), Qt::Key_Escape);
    EXPECT_TRUE(d->Fechado());
    EXPECT_FALSE(d->bAprovado);
    // Esc was pressed twice but a single removal was sent: answering No left the charge at the
    // provider alone.
    EXPECT_EQ(pedidos("PATCH", "/api/cob/"), 1);
    EXPECT_EQ(fake.cob(txid.toStdString())["status"], "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    EXPECT_FALSE(QFile::exists(d->ArquivoQr()));
}

TEST_F(PixDinamico, PagoLogoAntesDeFecharContaComoRecebido)
{
    vendaComPix(104, "30.00");
    auto d = janela(104, "30.00");
    d->FormShow();
    gerar(*d);
    // No tick follows the payment, so the window still believes the charge is open when Esc is
    // pressed. It has to ask the provider before removing; otherwise money already received would
    // be treated as cancelled.
    fake.pagar(d->TxId().toStdString());
    dialogos->respostas = {1};
    tecla(d.get(), Qt::Key_Escape);
    EXPECT_TRUE(d->Fechado());
    EXPECT_TRUE(d->bAprovado);
    EXPECT_EQ(pedidos("PATCH", "/api/cob/"), 0);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE FK_VENDA = 104"), "CONCLUIDA");
}

TEST_F(PixDinamico, ExpiraDepoisDoTempoENovaCobrancaPodeSerGerada)
{
    // Set before the window opens, so that its charge is created with a 60 second life.
    exec("UPDATE PIX_PSP_CONFIG SET EXPIRACAO_SEG = 60 WHERE CODIGO = 7");
    vendaComPix(105, "30.00");
    auto d = janela(105, "30.00");
    d->FormShow();
    gerar(*d);
    const int codigo = d->CodigoPixTab();
    EXPECT_EQ(d->SegundosRestantes(), 60);
    // Each tick counts as one second: after 59 the charge is still open, and the 60th expires it.
    // The removal is also sent to the provider, so that the old QR cannot be paid later.
    ticks(*d, 59);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "ATIVA");
    ticks(*d, 1);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "EXPIRADA");
    EXPECT_EQ(pedidos("PATCH", "/api/cob/"), 1);
    EXPECT_EQ(d->lblStatus->text(), "TEMPO EXPIRADO. Gere um novo QR Code (F2).");
    EXPECT_TRUE(d->TxId().isEmpty());
    gerar(*d, "30,00");
    EXPECT_FALSE(d->TxId().isEmpty());
    // The expired row is kept as history and the new charge gets a row of its own.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PIX WHERE FK_VENDA = 105").toInt(), 2);
}

TEST_F(PixDinamico, RemovidaPeloPspFicaGravada)
{
    vendaComPix(106, "30.00");
    auto d = janela(106, "30.00");
    d->FormShow();
    gerar(*d);
    const int codigo = d->CodigoPixTab();
    fake.definirStatus(d->TxId().toStdString(), "REMOVIDA_PELO_PSP");
    // Three ticks are enough to reach one query, which brings the removal to the window. It
    // records the status, drops the charge and stays open for a new one.
    ticks(*d, 3);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {codigo}), "REMOVIDA_PELO_PSP");
    EXPECT_EQ(d->lblStatus->text(), "Cobranca removida pelo PSP/recebedor. Gere um novo QR Code (F2).");
    EXPECT_TRUE(d->TxId().isEmpty());
    EXPECT_FALSE(d->Fechado());
}

TEST_F(PixDinamico, CobrancaQueNaoPodeSerGravadaEhRemovidaENaoAparece)
{
    // Makes the insert of a 30.00 charge fail after the provider has already accepted it, the one
    // moment when a payable charge would exist without a row.
    exec("ALTER TABLE PIX ADD CONSTRAINT CK_PIX_TESTE CHECK (VALOR < 1)");
    vendaComPix(107, "30.00");
    auto d = janela(107, "30.00");
    d->FormShow();
    gerar(*d);
    // Neither the txid nor the copy and paste text is shown, so the customer cannot pay a charge
    // that the shop has no record of.
    EXPECT_TRUE(d->TxId().isEmpty());
    EXPECT_TRUE(d->memCopiaCola->toPlainText().isEmpty());
    EXPECT_EQ(pedidos("POST", "/api/cob"), 1);
    // The unrecorded charge is withdrawn from the provider at once.
    EXPECT_EQ(pedidos("PATCH", "/api/cob/"), 1);
    EXPECT_EQ(dialogos->registros.last().titulo, "Falha ao gerar PIX");
    EXPECT_TRUE(textosLogPix().first().startsWith("RegistrarCobrancaGerada: "));
}

// Charges left "ATIVA" by an earlier window: the paid one counts towards the sale, the open one
// is removed, and only what is still due is offered.
TEST_F(PixDinamico, AtivasDaVendaSaoAcertadasAoAbrir)
{
    vendaComPix(108, "50.00");
    QString txPago, txAberto;
    const int pago = cobranca(108, "20.00", &txPago);
    const int aberto = cobranca(108, "30.00", &txAberto);
    fake.pagar(txPago.toStdString());
    auto d = janela(108, "50.00");
    d->FormShow();
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {pago}), "CONCLUIDA");
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {aberto}), "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    // 50.00 due less the 20.00 found paid leaves 30,00; the removed charge does not reduce it.
    EXPECT_EQ(d->edtValor->text(), "30,00");
    EXPECT_FALSE(d->Fechado());

    // Everything received already: approved without a charge.
    fake.pagar(txAberto.toStdString());
    // This window is opened for 20.00, an amount the first charge alone covers, so nothing is left
    // to charge and it closes itself as approved.
    auto e = janela(108, "20.00");
    e->FormShow();
    EXPECT_TRUE(e->Fechado());
    EXPECT_TRUE(e->bAprovado);
}

TEST_F(PixDinamico, SemCredenciaisOCheckoutParaComAMensagem)
{
    venda(109, "10.00");
    exec("UPDATE PIX_PSP_CONFIG SET CHAVE_PIX = NULL WHERE CODIGO = 7");
    auto f = checkout(109);
    valorNaGrade(*f, 5, "10,00");
    int exibicoes = 0;
    // The callback merely counts openings. It must not run, because the checkout checks the
    // provider's settings before it opens the window.
    janelas->Ao<TfrmPixDinamico>([&](TfrmPixDinamico&) { return ++exibicoes; });
    tecla(f.get(), Qt::Key_F10);
    EXPECT_EQ(exibicoes, 0);
    EXPECT_EQ(dialogos->registros.last().texto, "Preencha a Chave PIX de ITAU.");
}

} // namespace

namespace {

// F3 prints the open charge's QR on the receipt printer (a raster image), or shows the preview
// when the terminal says so; without a charge it does nothing.
TEST_F(PixDinamico, ImpressaoDoQrNaImpressoraOuNaPrevia)
{
    vendaComPix(110, "30.00");
    auto d = janela(110, "30.00");
    d->FormShow();
    tecla(d.get(), Qt::Key_F3);
    // Without a charge, F3 does not even connect to the printer.
    EXPECT_EQ(impressora.conexoes(), 0);
    gerar(*d);
    tecla(d.get(), Qt::Key_F3);
    const QByteArray impresso = impressora.capturado();
    EXPECT_TRUE(impresso.contains(QByteArray("\x1d\x76\x30", 3))); // the QR as a raster
    EXPECT_TRUE(impresso.contains(QByteArray("TXID: ") + d->TxId().toUtf8()));
    EXPECT_TRUE(d->btnImprimirQR->isEnabled());

    exec("UPDATE VENDAS_TERMINAIS SET IMPRIME_PREVIEW = 'S' WHERE NOME = 'CAIXA01'");
    // The terminal's row is already loaded, so it has to be read again for the preview setting to
    // take effect.
    dados->AbreTerminalRow();
    QStringList vistas;
    QImage qr;
    janelas->Ao<TfrmPreviaQrPix>([&](TfrmPreviaQrPix& p) {
        // The lines and the image are copied out here because the preview is gone once F3 returns.
        vistas = p.Linhas();
        qr = p.Qr();
        return int(QDialog::Accepted);
    });
    // Drops the bytes of the first printing, so that the final check concerns the second F3 alone.
    impressora.limpar();
    tecla(d.get(), Qt::Key_F3);
    EXPECT_TRUE(vistas.contains("TXID: " + d->TxId()));
    EXPECT_TRUE(vistas.contains("VALOR: R$ 30,00"));
    EXPECT_FALSE(qr.isNull());
    EXPECT_TRUE(impressora.recebidoAgora().isEmpty());
}

} // namespace

namespace {

// Esc while a query is still at the provider waits for its answer: a charge it finds paid
// approves the window without the closing question.
TEST_F(PixDinamico, EscEsperaAConsultaEmAndamento)
{
    vendaComPix(111, "30.00");
    auto d = janela(111, "30.00");
    d->FormShow();
    gerar(*d);
    const std::string txid = d->TxId().toStdString();
    // Holds back the fake's answers, so that the query started below is still pending when Esc is
    // pressed.
    fake.travar();
    for (int i = 0; i < 3; ++i) d->tmrPollTimer(); // the third tick leaves a query at the provider
    fake.pagar(txid);
    // Esc blocks this thread until the answer arrives, so the release must come from another one.
    // The 300 ms let the key press start waiting first; the payment is already registered, so the
    // delayed answer reports it.
    std::thread soltar([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        fake.liberar();
    });
    // No reply is queued for the closing question, since none is expected; the count taken here
    // proves that just one dialog followed.
    const int perguntas = dialogos->registros.size();
    tecla(d.get(), Qt::Key_Escape);
    // The thread has to be joined before it goes out of scope, or the program would terminate.
    soltar.join();
    EXPECT_TRUE(d->Fechado());
    EXPECT_TRUE(d->bAprovado);
    EXPECT_EQ(dialogos->registros.size(), perguntas + 1); // only the payment notice
    EXPECT_EQ(dialogos->registros.last().texto, "PAGAMENTO PIX DE R$ 30,00 CONFIRMADO!");
    // Esc used the answer of the pending query and sent none of its own.
    EXPECT_EQ(pedidos("GET", "/api/cob/"), 1);
    EXPECT_EQ(pedidos("PATCH", "/api/cob/"), 0);
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE FK_VENDA = 111"), "CONCLUIDA");
}

} // namespace
