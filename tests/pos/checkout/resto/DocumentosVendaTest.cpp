// The sale's non-fiscal documents: "F5 | Pedido" on the receipt printer (the DAV text and its
// bytes at a printer on 127.0.0.1), on A4 and 80 mm report printers, sent by WhatsApp with the
// order PDF; the thank-you text, the payment summary, the tickets.
#include "RestoFixture.h"

#include "common/impressao/DMImpressao.h"
#include "common/integracao/TalvaneSelo.h"
#include "pos/checkout/DocumentosVenda.h"
#include "pos/documentos/LayoutsVenda.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QFile>

namespace {

// FISC_GOLDENS_CHECKOUT has to be a string literal set by the build, because it is joined to the
// "/" at compile time.
QString golden(const QString& nome)
{
    return QStringLiteral(FISC_GOLDENS_CHECKOUT "/") + nome;
}

// Every test here starts with a receipt printer on a local TCP port and with its own TDMImpressao
// in place of the global DMImpressao. Tests change terminal settings from this base, and
// concluida() gives them a sale ready for its documents.
class DocumentosVenda : public RestoFixture
{
protected:
    testsupport::ImpressoraTcp impressora;
    std::unique_ptr<TDMImpressao> dm;
    TDMImpressao* anterior = nullptr;

    void SetUp() override
    {
        RestoFixture::SetUp();
        terminal("PORTA", impressora.endereco());
        terminal("MODELO", "EPSON");
        terminal("COLUNAS", 48);
        terminal("NVIAS", 1);
        terminal("TIPOIMPRESSORA", "2");
        terminal("LINHAS_ENTRE_CUPOM", "3");
        terminal("ESPACO_ENTRE_LINHAS", "0");
        dm = std::make_unique<TDMImpressao>(dados.get());
        // The printer's waits become no-ops, so printing does not slow the tests down.
        dm->FiscPosPrinter1.Dormir = [](int) {};
        anterior = DMImpressao;
        DMImpressao = dm.get();
        TTalvaneSelo::DefinirChave(QByteArray(32, 'k'));
    }
    // Undoes SetUp in reverse. The global pointer is put back before dm is destroyed, so it never
    // points at a dead object, and the base fixture goes last because dm was built on its dados.
    void TearDown() override
    {
        TTalvaneSelo::DefinirChave({});
        DMImpressao = anterior;
        dm.reset();
        RestoFixture::TearDown();
    }
    // Deactivates the printer before reading the capture, so call it only when the test has
    // finished printing. Tests that expect no output ask recebidoAgora() instead and leave the
    // printer as it is.
    QByteArray impresso()
    {
        dm->FiscPosPrinter1.Desativar();
        return impressora.capturado();
    }
    // A file that cannot be opened gives an empty string, the same as an empty file, so isEmpty()
    // on the result also holds when the file was never written.
    QString arquivo(const QString& nome)
    {
        QFile f(pasta.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Sale 7: two items, cash 50 and card 30 of a total of 80.
    TFechamentoVenda& concluida(std::unique_ptr<TFechamentoVenda>& f)
    {
        // Item keys are the sale times 100 plus the item number, so 701 below is the first item.
        // Its new quantity and price give 2.5 x 20 = 50, which leaves the sale's total at 80 while
        // putting a fractional quantity on the documents.
        venda(7, {"50.00", "30.00"}, 2);
        exec("UPDATE VENDAS_DETALHE SET QTD = 2.5, PRECO = 20, VALOR_ITEM = 50, TOTAL = 50 WHERE CODIGO = 701");
        exec("UPDATE VENDAS_MASTER SET OBSERVACOES = 'ENTREGAR APOS AS 18H' WHERE CODIGO = 7");
        dados->Commit();
        TServicosCheckout s;
        s.transmitir = [](int) { return false; };
        // The caller's unique_ptr owns the closing object, and the reference returned is good only
        // while that pointer holds it.
        f = std::make_unique<TFechamentoVenda>(*dados, 7, s);
        f->Abrir();
        f->InformarValor(linha(7, 1), C("50.00"));
        f->InformarValor(linha(7, 2), C("30.00"));
        const TResultadoConclusao r = f->btnConcluirClick();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_TRUE(r.botoes.pedido);
        return *f;
    }
};

} // namespace

// F5 on a cash terminal with the receipt printer: the DAV text (saved as caixa.txt) and the bytes
// the printer got equal their goldens; the sale is finished without a fiscal document.
TEST_F(DocumentosVenda, PedidoNaImpressoraDoCaixa)
{
    std::unique_ptr<TFechamentoVenda> f;
    concluida(f);
    std::vector<int> progresso;
    f->Progresso = [&](int p) { progresso.push_back(p); };
    // Measured as a difference, since concluida() has already run on the same clock. Six values
    // are reported but only 5 x 200 = 1000 of waiting is expected, so one report comes without a
    // hold.
    const qint64 antes = maquina->Esperado();
    ASSERT_TRUE(f->cxPedidoClick());
    EXPECT_EQ(progresso, (std::vector<int>{0, 25, 50, 75, 100, -1}));
    EXPECT_EQ(maquina->Esperado() - antes, 5 * 200); // the holds of the bar, on the machine's clock
    testsupport::compararGolden(arquivo("caixa.txt").toUtf8(), golden("dav_0007.txt"));
    testsupport::compararGolden(impresso(), golden("dav_0007.bin"));
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 7"), "F");
    EXPECT_EQ(texto("SELECT FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = 7"), "N");
}

// The destination question of a terminal that asks (IMPRIME "S"): WhatsApp makes the order PDF
// and queues the message with it for the customer's number; the sale is finished.
TEST_F(DocumentosVenda, PedidoPorWhatsApp)
{
    terminal("IMPRIME", "S");
    std::unique_ptr<TFechamentoVenda> f;
    concluida(f);
    // Cleared after the sale is concluded, so that indexes 0 and 1 below are the two dialogs of
    // the order and not something shown while closing.
    dialogos->registros.clear();
    // The answers are used in order. The 1 is the zero-based position in the button list checked
    // below, and the text answers the question for the number.
    dialogos->respostas = {1, QStringLiteral("(11) 98888-7777")}; // "Enviar por WhatsApp", the number
    ASSERT_TRUE(f->cxPedidoClick());
    ASSERT_GE(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[0].titulo, "Pedido (DAV)");
    EXPECT_EQ(dialogos->registros[0].texto, "O que deseja fazer com o pedido?");
    EXPECT_EQ(dialogos->registros[0].botoes, (QStringList{"Imprimir", "Enviar por WhatsApp", "Cancelar"}));
    EXPECT_EQ(dialogos->registros[1].titulo, "Enviar pedido por WhatsApp");
    EXPECT_EQ(dialogos->registros[1].texto, "11999998888"); // the customer's mobile proposed
    QSqlQuery q =
        dados->Executa("SELECT ANEXO, FONE, MENSAGEM, ORIGEM, NOME, EMPRESA, ANEXO_ARQUIVO FROM MENSAGEM_ZAP");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toString().endsWith("PDF/Pedido 0007.pdf")) << q.value(0).toString().toStdString();
    // The number typed wins over the one proposed: "(11) 98888-7777" is reduced to 11988887777,
    // then gets 55 in front and @c.us behind.
    EXPECT_EQ(q.value(1).toString(), "5511988887777@c.us");
    EXPECT_EQ(q.value(2).toString(),
              QString::fromUtf8("Sua compra foi registrada com o número 0007.\r\n\r\nTotal: R$ 80,00\r\n\r\n"
                                "Obrigado pela preferência!\r\n\r\nSegue o pedido em anexo."));
    EXPECT_EQ(q.value(3).toString(), "VENDA");
    EXPECT_EQ(q.value(4).toString(), "MARIA DA SILVA");
    EXPECT_EQ(q.value(5).toString(), "LOJA TESTE");
    // The row carries the PDF's own bytes as well as its path.
    EXPECT_TRUE(q.value(6).toByteArray().startsWith("%PDF"));
    EXPECT_FALSE(q.next());
    const QString t = testpdf::textoCorrido(pasta.filePath("PDF/Pedido 0007.pdf"));
    for (const char* s : {"PEDIDO DE VENDA Nº 0007", "MARIA DA SILVA", "ARROZ TIPO 1 5KG", "2,5", "80,00",
                          "DINHEIRO:50,00", "CARTAO CREDITO:30,00", "ENTREGAR APOS AS 18H", "DOCUMENTO NÃO FISCAL"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_TRUE(impressora.recebidoAgora().isEmpty()); // nothing printed
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 7"), "F");
}

// The order's print by the terminal's printer type; a printer that fails is told and the sale is
// finished all the same.
TEST_F(DocumentosVenda, PedidoPorTipoDeImpressora)
{
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    // One row of the table below. largura and visualizacao are compared only when a job is
    // expected, and a null mensagem means that dialogs are not checked, not that none may appear.
    struct Caso
    {
        const char* nome;
        const char* tipo;
        const char* impressora;
        const char* previa;
        const char* falha;
        int trabalhos;
        bool visualizacao;
        double largura; // mm
        const char* mensagem;
    };
    // With no printer set and the preview off, type "1" still opens a preview, while type "3"
    // prints nothing and tells the user. For type "3" the preview setting is enough on its own,
    // without a printer.
    const Caso casos[] = {
        {"A4 na visualizacao", "1", "", "N", "", 1, true, 210, nullptr},
        {"80 mm sem impressora", "3", "", "N", "", 0, false, 0,
         "Nenhuma impressora configurada. Verifique as configurações do terminal."},
        {"80 mm na impressora", "3", "TERMICA", "N", "", 1, false, 78.5, nullptr},
        {"80 mm na visualizacao", "3", "", "S", "", 1, true, 78.5, nullptr},
        {"80 mm que falha", "3", "TERMICA", "N", "sem papel", 0, false, 0, "sem papel"},
    };
    int codigo = 20;
    // Each case closes a sale of its own, 21 to 25, because the order finishes it. The recorder
    // and the dialog list outlive a case, so both are emptied before the order is made.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        destino->trabalhos.clear();
        destino->falhaImpressao = QString::fromLatin1(c.falha);
        terminal("TIPOIMPRESSORA", c.tipo);
        terminal("IMPRESSORA_FORTESREPORT", c.impressora);
        terminal("IMPRIME_PREVIEW", c.previa);
        venda(++codigo, {"40.00"}, 2);
        TServicosCheckout s;
        s.transmitir = [](int) { return false; };
        TFechamentoVenda f(*dados, codigo, s);
        f.Abrir();
        f.InformarValor(linha(codigo, 1), C("40.00"));
        ASSERT_TRUE(f.btnConcluirClick().ok);
        dialogos->registros.clear();
        EXPECT_TRUE(f.cxPedidoClick());
        EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}), "F");
        EXPECT_EQ(texto("SELECT FORMA_PAGAMENTO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}), "|DINHEIRO:40,00|");
        // Fatal, because trabalhos[0] is read next. The case that fails to print expects no
        // recorded job at all.
        ASSERT_EQ(int(destino->trabalhos.size()), c.trabalhos);
        if (c.trabalhos) {
            const auto& j = destino->trabalhos[0];
            EXPECT_EQ(j.visualizacao, c.visualizacao);
            EXPECT_NEAR(j.documento.Paginas[0].tamanhoMm.width(), c.largura, 0.01);
            // The number is padded to four digits, so sale 21 has the title "Pedido 0021".
            EXPECT_EQ(j.opcoes.TituloVisualizacao, QString("Pedido %1").arg(codigo, 4, 10, QLatin1Char('0')));
            if (!c.visualizacao) {
                EXPECT_EQ(j.opcoes.Impressora, QString::fromLatin1(c.impressora));
                EXPECT_EQ(j.opcoes.Copias, 1);
                EXPECT_FALSE(j.opcoes.MostrarDialogo);
            }
        }
        if (c.mensagem) {
            ASSERT_FALSE(dialogos->registros.isEmpty());
            EXPECT_EQ(dialogos->registros[0].texto, QString::fromUtf8(c.mensagem));
        }
    }
    EXPECT_TRUE(impressora.recebidoAgora().isEmpty());
}

// Texts of the documents: thanks, stars, tickets, the payment list, the summary cut to its column.
TEST_F(DocumentosVenda, TextosEContas)
{
    venda(7, {"1234.50"}, 2);
    // Built once, before the updates below. The later checks expect the changed values, so the
    // texts have to be read from the database at each call.
    TDocumentosVenda d(*dados, 7);
    EXPECT_EQ(d.MontarMensagemAgradecimento(),
              QString::fromUtf8("Sua compra foi registrada com o número 0007.\r\n\r\nTotal: R$ 1.234,50\r\n\r\n"
                                "Obrigado pela preferência!"));
    exec("UPDATE VENDAS_MASTER SET DESCONTO = 4.50, TOTAL = 1230 WHERE CODIGO = 7");
    dados->Commit();
    // The message without a discount splits into five pieces, two of them blank. The discount adds
    // one line and no blank line, hence six.
    EXPECT_EQ(d.MontarMensagemAgradecimento().split("\r\n").size(), 6);
    EXPECT_TRUE(d.MontarMensagemAgradecimento().contains("Desconto: R$ 4,50"));

    // The stars left over are halved and the odd one goes to the right: 20 - 12 = 8 gives 4 and 4,
    // while 6 - 3 = 3 gives 1 and 2. A text wider than the column is cut.
    EXPECT_EQ(TDocumentosVenda::Centralizar("DAV No. 0007", 20), "****DAV No. 0007****");
    EXPECT_EQ(TDocumentosVenda::Centralizar("ABC", 6), "*ABC**");
    EXPECT_EQ(TDocumentosVenda::Centralizar("ABCDEFGH", 4), "ABCD");
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and 0.5 gives 0.
    for (const auto& [q, n] :
         std::vector<std::pair<const char*, int>>{{"2.5", 2}, {"3.5", 4}, {"2.6", 3}, {"0.4", 0}, {"0.5", 0}, {"1", 1}})
        EXPECT_EQ(TDocumentosVenda::Inteiro(C(q)), n) << q;

    // Tickets: one per whole unit of a ticket product.
    exec("UPDATE PRODUTO SET IMPRIME_TICKET = 'S' WHERE CODIGO = 1");
    exec("UPDATE VENDAS_DETALHE SET QTD = 3.5 WHERE FKVENDA = 7");
    dados->Commit();
    const QStringList tickets = d.TextosTickets();
    // A quantity of 3.5 gives 4 tickets, the same rounding to even as above, and not the 3 that
    // cutting off the fraction would give.
    ASSERT_EQ(tickets.size(), 4);
    EXPECT_TRUE(tickets[0].contains("TICKET No. 0701"));
    EXPECT_TRUE(tickets[0].endsWith("</corte>"));

    // The payment list of the DAV: descriptions filled or cut to 20.
    exec("UPDATE FORMA_PAGAMENTO SET DESCRICAO = 'CARTAO DE CREDITO PARCELADO' WHERE CODIGO = 2");
    exec("UPDATE FORMA_PAGAMENTO SET DESCRICAO = 'DINHE' WHERE CODIGO = 1");
    exec(
        "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, FEZ_TEF, TIPO) VALUES (71, 7, 1, 30, 0, 'N', 'D')");
    exec(
        "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, FEZ_TEF, TIPO) VALUES (72, 7, 2, 1200, 0, 'N', 'C')");
    // Seven tiny payments whose purpose is length: they push the summary past 60 characters. Their
    // keys run from 100 to 160, clear of 71 and 72.
    for (int i = 3; i <= 9; ++i)
        exec(
            "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, FEZ_TEF, TIPO) VALUES (?, 7, ?, 0.01, 0, 'N', 'X')",
            {70 + i * 10, i});
    dados->Commit();
    dados->TerminalCaixa = true;
    const QString dav = d.TextoDAV(false);
    // "DINHE" gets 15 dots to reach 20 characters, and the longer name stops at "CARTAO DE CREDITO
    // PA". Amounts here have no thousands separator, unlike the "1.234,50" of the thank-you text.
    EXPECT_TRUE(dav.contains("\r\nDINHE...............: 30,00\r\n")) << dav.toStdString();
    EXPECT_TRUE(dav.contains("\r\nCARTAO DE CREDITO PA: 1200,00\r\n")) << dav.toStdString();
    // Guards the next check: with a shorter summary, left(60) would change nothing and the cut
    // would go untested.
    EXPECT_GT(d.ResumoPagamentos().size(), 60);
    d.GravarResumoPagamentos(); // longer than FORMA_PAGAMENTO: cut to fit
    EXPECT_EQ(texto("SELECT FORMA_PAGAMENTO FROM VENDAS_MASTER WHERE CODIGO = 7"), d.ResumoPagamentos().left(60));
    // Not a cash terminal: no subtotal, paid, change or payment lines.
    dados->TerminalCaixa = false;
    const QString semCaixa = d.TextoDAV(false);
    for (const char* s : {"SubtTotal", "Valor Pago", "Troco", "Forma de pagamento", "DINHE..."})
        EXPECT_FALSE(semCaixa.contains(s)) << s;
    EXPECT_TRUE(semCaixa.contains("Total......: 1230,00"));
    // Report variables of the order layouts.
    EXPECT_EQ(d.ValorRelatorio("FPG", {}), " TOTAL:1230,00");
    // The value passed in is kept in front of the list, and descriptions appear whole here, not
    // cut to 20 as in the DAV. A name that is not known returns its value unchanged, as the next
    // line checks.
    EXPECT_TRUE(d.ValorRelatorio("FFPG", "x").startsWith("x DINHE:30,00 CARTAO DE CREDITO PARCELADO:1200,00"));
    EXPECT_EQ(d.ValorRelatorio("OUTRA", "igual"), "igual");
}

// NVIAS 0 on the receipt printer: no DAV, the tickets still printed.
TEST_F(DocumentosVenda, SemViasSoTickets)
{
    terminal("NVIAS", 0);
    exec("UPDATE PRODUTO SET IMPRIME_TICKET = 'S' WHERE CODIGO = 1");
    dados->Commit();
    venda(30, {"10.00"}, 2);
    TDocumentosVenda d(*dados, 30);
    d.Pedido(false, false);
    const QByteArray b = impresso();
    // 3001 is the key of the first item of sale 30, already four digits, where item 701 was padded
    // to 0701.
    EXPECT_TRUE(b.contains("TICKET No. 3001"));
    EXPECT_FALSE(b.contains("DAV No."));
    EXPECT_TRUE(arquivo("caixa.txt").isEmpty());
    // Tickets are saved in a file of their own, so caixa.txt stays empty even though the printer
    // received something.
    EXPECT_TRUE(arquivo("ticket.txt").contains("TICKET No. 3001"));
}
