/*
 * Checks the actions of the sale screen that go through a second window or a supervisor: removal
 * by barcode, the background picture and the transfer between tables. The tests run directly on
 * TelaFixture. A handler registered on janelas plays the user inside each window, while acesso
 * gives the supervisor's answer and counts how often he was asked. Both must be set before the key
 * or click that needs them, and the outcome is then read from the database.
 */
#include "TelaFixture.h"
#include "pos/sale/TransfereMesa.h"
#include "pos/sale/telas/RemoveProduto.h"
#include "pos/sale/telas/TransfComanda.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>

// F11: each barcode passed in the removal window removes its first line with the same guard,
// reason and "EXCLUI_ITEM" audit as Del; the window stays open for the next barcode.
TEST_F(TelaFixture, F11RemovePorCodigoDeBarrasComSupervisorMotivoEAuditoria)
{
    // SetUp stores "N" in this column, so it is changed before the screen is created.
    empresa("EXCLUI_TARNELO", "S");
    abrirTela();
    registrar("7891234567895");
    registrar("7890000000017");
    registrar("7891234567895");
    const int v = vendaAtual();
    ASSERT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 1", {v}), 2);
    // The first code removes one of the two lines of product 1, "9999" matches nothing, and the
    // third code removes the other line. An unknown code asks for neither approval nor reason,
    // hence two of each below.
    QStringList passados = {"7891234567895", "9999", "7891234567895"};
    QString titulo;
    janelas->Ao<TFrmRemoveProduto>([&](TFrmRemoveProduto& r) {
        titulo = r.windowTitle();
        for (const QString& c : passados) {
            r.EdtProduto->setText(c);
            r.EdtProdutoEnter();
            // The field empties after an unknown code too, ready for the next one.
            EXPECT_TRUE(r.EdtProduto->text().isEmpty());
        }
        // Closing with Rejected undoes nothing: each removal was done when its barcode was
        // entered.
        return int(QDialog::Rejected);
    });
    tecla(tela->EdtProdutoP, Qt::Key_F11);
    EXPECT_EQ(titulo, "Remover item da venda");
    EXPECT_EQ(acesso->autorizacoes, 2);
    EXPECT_EQ(motivosPedidos, (QStringList{"Exclusao de Item", "Exclusao de Item"}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 1", {v}), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 2", {v}), 1);
    bool naoEncontrado = false;
    for (const auto& r : dialogos->registros) naoEncontrado |= r.texto == " Produto não encontrado ";
    EXPECT_TRUE(naoEncontrado);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO WHERE EVENTO = 'EXCLUI_ITEM'"), 2);
    // contar() returns the first value of a query as an int, so it also fetches a code. The lowest
    // one is the audit of the first removal, which must hold a single item.
    const int cab = contar("SELECT MIN(CODIGO) FROM AUDITORIA_TARNELO WHERE EVENTO = 'EXCLUI_ITEM'");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO_ITEM WHERE FK_AUDITORIA = ? AND ID_PRODUTO = 1", {cab}),
              1);
}

// A refusal ends the removal before the reason is asked, so the line stays and no audit is
// written.
TEST_F(TelaFixture, F11SupervisorRecusadoNaoRemove)
{
    empresa("EXCLUI_TARNELO", "S");
    abrirTela();
    registrar("7891234567895");
    const int v = vendaAtual();
    acesso->autorizar = false;
    janelas->Ao<TFrmRemoveProduto>([&](TFrmRemoveProduto& r) {
        r.EdtProduto->setText("7891234567895");
        r.EdtProdutoEnter();
        return int(QDialog::Rejected);
    });
    tecla(tela->EdtProdutoP, Qt::Key_F11);
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_TRUE(motivosPedidos.isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO"), 0);
}

// The background picture is shop-wide: changed only on a supervisor's approval.
TEST_F(TelaFixture, FundoDaTelaSoMudaComSupervisor)
{
    const QString arquivo = pasta.filePath("fundo.png");
    // A real image is saved so that the screen has a picture it can load.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(arquivo));
    // The UPDATE below would change nothing in an empty CONFIG, so a row is added when there is
    // none.
    if (!dados->Valor("SELECT FIRST 1 CODIGO FROM CONFIG").isValid())
        dados->Executa("INSERT INTO CONFIG (CODIGO) VALUES (1)");
    dados->Executa("UPDATE CONFIG SET TELA_FUNDO = 'antigo.png'");
    dados->Commit();
    abrirTela();
    janelas->arquivos = QStringList{arquivo};
    // Queries the database on each call, so it shows what is stored and not what the screen
    // remembers.
    auto fundo = [&] { return dados->Valor("SELECT FIRST 1 TELA_FUNDO FROM CONFIG").toString(); };
    auto duploClique = [&] {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(tela->Image2, &e);
    };
    acesso->autorizar = false;
    dados->vAutorizar = true; // a stale approval authorises nothing
    duploClique();
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(fundo(), "antigo.png");
    // A blank file name stops the change before the supervisor is asked: the count stays at 1
    // although he would now agree.
    janelas->arquivos = QStringList{"  "};
    acesso->autorizar = true;
    duploClique();
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(fundo(), "antigo.png");
    janelas->arquivos = QStringList{arquivo};
    duploClique();
    // The scripted file name was consumed, so the file window was really asked.
    EXPECT_TRUE(janelas->arquivos.isEmpty());
    EXPECT_EQ(acesso->autorizacoes, 2);
    EXPECT_EQ(fundo(), arquivo);
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents.
    EXPECT_FALSE(tela->Image2->isHidden());
}

// The transfer window: checks keep it open; a transfer shows the success text and closes.
TEST_F(TelaFixture, TransferenciaDeMesaPelaJanela)
{
    for (int m : {1, 2}) dados->Executa("INSERT INTO MESAS (CODIGO, SITUACAO) VALUES (?, 'L')", {m});
    dados->Commit();
    TTransfereMesa t(*dados);
    // The window is driven directly, without exec() or the sale screen, so result() stays 0 until
    // the window closes itself.
    TfrmTransfComanda dlg(t);
    EXPECT_EQ(dlg.windowTitle(), "Transferir Mesa / Comanda");
    dlg.edtOrigem->setText("1");
    dlg.btnTransferirClick();
    EXPECT_EQ(dialogos->registros.last().texto, "Informe a Mesa/Comanda de Destino!");
    EXPECT_EQ(dlg.result(), 0);
    dlg.edtDestino->setText("2");
    dlg.btnTransferirClick();
    EXPECT_EQ(dialogos->registros.last().texto, "Transferência de MESA/COMANDA realizada com sucesso!");
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM MESAS WHERE CODIGO = 2").toString().trimmed(), "O");
}

// Ctrl+B onto a free table: the destination's new sale is started inside the transfer, receives
// the origin's lines and becomes the screen's sale.
TEST_F(TelaFixture, CtrlBTransfereParaMesaLivreEAbreAVendaDestino)
{
    // Needed before abrirTela(), which then opens on the tables tab.
    terminal("RESTAURANTE", "S");
    // Table 1 is occupied by sale 900 with one line, and table 2 is free, so the transfer has to
    // create the destination sale.
    for (int m : {1, 2}) dados->Executa("INSERT INTO MESAS (CODIGO, SITUACAO) VALUES (?, ?)", {m, m == 1 ? "O" : "L"});
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, FK_MESA) VALUES (900, 'X', 1)");
    dados->Executa("INSERT INTO VENDAS_DETALHE (FKVENDA, ITEM, ID_PRODUTO) VALUES (900, 1, 1)");
    dados->Commit();
    abrirTela();
    ASSERT_EQ(tela->Aba(), TAbaVenda::Mesas);
    // A window without a handler is rejected silently, so the counter proves that Ctrl+B opened
    // this one.
    int abertas = 0;
    janelas->Ao<TfrmTransfComanda>([&](TfrmTransfComanda& t) {
        ++abertas;
        t.edtOrigem->setText("1");
        t.edtDestino->setText("2");
        t.btnTransferirClick();
        return t.result();
    });
    tecla(tela->edtProdutoR, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(abertas, 1);
    // With no such sale MAX gives NULL, which contar() turns into 0 and the next check rejects.
    const int nova = contar("SELECT MAX(CODIGO) FROM VENDAS_MASTER WHERE FK_MESA = 2 AND SITUACAO = 'X'");
    EXPECT_GT(nova, 0);
    EXPECT_NE(nova, 900);
    EXPECT_EQ(vendaAtual(), nova);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {nova}), 1);
    // The emptied origin sale is not deleted; it ends with status "C".
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 900").toString().trimmed(), "C");
}
