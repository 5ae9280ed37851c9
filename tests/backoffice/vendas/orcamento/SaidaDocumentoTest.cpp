// What leaves the back office of a sale and of a quote: the sale's receipt-roll text on a cash and
// on a non-cash terminal (instalments two a line, every field escaped) and its print, the PDF by
// e-mail through the e-mail window to a local SMTP server, the PDF queued for WhatsApp with the
// customer's mobile or landline, and the lists' keys opening the print panel and the preview.
#include "backoffice/email/telas/FrmEmail.h"
#include "backoffice/vendas/saida/SaidaDocumento.h"
#include "backoffice/vendas/telas/FrmImpressaoDocumento.h"
#include "backoffice/vendas/telas/FrmOrcamento.h"
#include "backoffice/vendas/telas/FrmPedidoVenda.h"
#include "common/base/ServicoDialogo.h"
#include "common/cripto/Crypt.h"
#include "common/integracao/TalvaneSelo.h"
#include "common/ui/RegistroTelas.h"
#include "devices/impressora/PosTags.h"
#include "simulacao/SmtpTeste.h"
#include "tests/backoffice/vendas/orcamento/TelaOrcamentoTeste.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/relatorio/DestinoGravador.h"
#include "tests/support/ui/Teclas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Fixture for the sale and quote outputs. It swaps process-wide state (the report destination, the
// window registry, the sealing key and the global Dados), so what SetUp installs there has to be
// taken back in TearDown. The documents are not created in SetUp; a test calls venda7(), venda8()
// or orcamento7() for the ones it needs.
class SaidaDocumentos : public TelaOrcamentoTeste
{
protected:
    void SetUp() override
    {
        TelaOrcamentoTeste::SetUp();
        // Comes before the lines below because it replaces dados; the global Dados assigned next
        // would otherwise point to a destroyed object.
        UsarPastaPropria();
        Dados = dados.get();
        trocaDestino.emplace(testsupport::InstalarDestinoGravador(destino));
        // The address block of the receipt prints these columns. No complement is stored, which is
        // why that label is expected with nothing after it.
        exec("UPDATE PESSOA SET ENDERECO = 'RUA DAS FLORES', NUMERO = '12', BAIRRO = 'JARDIM', MUNICIPIO = 'SAO PAULO', "
             "UF = 'SP', CEP = '01001000' WHERE CODIGO = 2");
        // The landline is stored with punctuation on purpose: the WhatsApp test expects it
        // suggested as the bare digits 1133337777.
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, FONE1, CELULAR1, EMAIL1) "
             "VALUES (3, 'JOSE SEM CELULAR', 'S', 'S', '(11) 3333-7777', '', 'jose@exemplo.com.br')");
        // The 40 columns set the width of the starred headings in the expected receipt.
        exec("UPDATE VENDAS_TERMINAIS SET COLUNAS = 40 WHERE NOME = 'RETAGUARDA'");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (91, 'DINHEIRO')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (92, 'CREDIARIO')");
        dados->Commit();
        // Run after the commit so that dados works with the column count just written.
        dados->AbreTerminal();
        TFrmEmail::Registrar();
        // The messaging program's key seals each queued message.
        TTalvaneSelo::DefinirChave(QByteArray(32, 'k'));
    }
    // Clears the key and the window registration and puts the report destination back while the
    // base fixture is still up, then lets the base tear down.
    void TearDown() override
    {
        TTalvaneSelo::DefinirChave({});
        TRegistroTelas::Remover(QStringLiteral("TFrmEmail"));
        trocaDestino.reset();
        TelaOrcamentoTeste::TearDown();
    }

    // Sale 7 of MARIA: two items (one described "<corte>"), paid 50,00 in cash and 70,00 in three
    // instalments.
    void venda7()
    {
        // The description is longer than the receipt's 25-character product column, so the
        // expected line ends at "PENTEADA".
        produto({10, "40.00", "100", nullptr, "0", "0", "CAMISETA ALGODAO PENTEADA AZUL MARINHO"});
        produto({11, "20.00", "100", nullptr, "0", "0", "<corte>"});
        // The amounts must agree with the rows below: items of 80 and 50 make the subtotal 130,
        // less 10 is 120, paid as 50 in cash and 70 on credit.
        exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, "
             "SUBTOTAL, DESCONTO, TOTAL, DINHEIRO, TROCO, FK_VENDEDOR, FK_CAIXA, TIPO, OBSERVACOES) "
             "VALUES (7, 'F', 'PVENDA', 1, 1, 2, ?, 130, 10, 120, 50, 0, 5, 3, 'V', 'ENTREGAR A TARDE')",
             {Hoje()});
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL) "
             "VALUES (71, 7, 1, 10, 2, 40, 80, 0, 80)");
        // 2.5 x 20 gives a VALOR_ITEM of 50, and the discount of 10 leaves a TOTAL of 40. The
        // receipt line shows the 50,00.
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL) "
             "VALUES (72, 7, 2, 11, 2.5, 20, 50, 10, 40)");
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL) VALUES (1, 7, 91, 50, 50)");
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL) VALUES (2, 7, 92, 70, 70)");
        // A second row of the same payment form with zero value. The receipt must still show a
        // single CREDIARIO line of 70,00.
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL) VALUES (3, 7, 92, 0, 0)");
        // The last instalment carries the leftover cent: 23.33 + 23.33 + 23.34 = 70.00, the amount
        // paid on form 92.
        const char* parcelas[][3] = {{"1", "2027-01-10", "23.33"}, {"2", "2027-02-10", "23.33"}, {"3", "2027-03-10", "23.34"}};
        // Each instalment is still open, so the same text fills both VALOR and VL_RESTANTE.
        for (const auto& p : parcelas)
            exec("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, VALOR, JUROS, DESCONTO, VRECEBIDO, VL_RESTANTE, "
                 "DTVENCIMENTO, SITUACAO, FKEMPRESA, FK_VENDA) VALUES (?, ?, 2, '7', ?, 0, 0, 0, ?, ?, 'A', 1, 7)",
                 {QString::fromLatin1(p[0]).toInt(), Hoje(), QString::fromLatin1(p[2]), QString::fromLatin1(p[2]),
                  QDate::fromString(QString::fromLatin1(p[1]), Qt::ISODate)});
        dados->Commit();
    }
    // Sale 8 of JOSE (no mobile), one item.
    void venda8()
    {
        // Product 90 comes from the shared support helper instead of produto(), as its details
        // play no part in the checks.
        testsupport::GarantirProduto(*dados, 90);
        exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, "
             "SUBTOTAL, TOTAL, FK_VENDEDOR, FK_CAIXA, TIPO) VALUES (8, 'F', 'PVENDA', 1, 1, 3, ?, 10, 10, 5, 3, 'V')",
             {Hoje()});
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL) "
             "VALUES (81, 8, 1, 90, 1, 10, 10, 0, 10)");
        dados->Commit();
    }
    // Quote 7 of MARIA (registered, her mobile on the quote), finalised.
    void orcamento7()
    {
        produto({20, "15.00"});
        // The quote's own mobile, 11988887777, differs from the 11999990000 in MARIA's customer
        // record, so a test can tell which of the two was used. The code 7 is also that of the
        // sale, which keeps the two document types apart only by their table.
        exec("INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, FK_CLIENTE, CLIENTE, CELULAR, TELEFONE, ENDERECO, TOTAL, "
             "SUBTOTAL, DESCONTO, FKEMPRESA, FKVENDEDOR, FORMA_PAGAMENTO, VALIDADE) VALUES (7, ?, 'F', 2, "
             "'MARIA DA SILVA', '11988887777', '', 'RUA DAS FLORES', 30, 30, 0, 1, 5, '30/60 DIAS', 10)",
             {Hoje()});
        exec("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, DESCRICAO, QTD, PRECO, TOTAL) "
             "VALUES (70, 7, 1, 20, 'PRODUTO 20', 2, 15, 30)");
        dados->Commit();
    }
    void usarSmtp(int porta)
    {
        // The password is stored encrypted while the test server is given the plain text, so a
        // delivered message also shows that it was decrypted on the way. The column names are
        // pasted into the SQL, and the update has no WHERE because the fixture inserts a single
        // parameters row.
        for (const auto& [c, v] : std::vector<std::pair<QString, QVariant>>{{"EMAILHOST", "127.0.0.1"},
                                                                          {"EMAILPORTA", QString::number(porta)},
                                                                          {"EMAILUSER", "loja@teste.local"},
                                                                          {"EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP")},
                                                                          {"EMAILSSL", "N"},
                                                                          {"EMAILTLS", "N"}})
            exec(QStringLiteral("UPDATE VENDAS_PARAMETROS SET %1 = ?").arg(c), {v});
        dados->Commit();
    }
    // Set by InstalarDestinoGravador during SetUp; tests read the recorded print jobs through it.
    // The swap itself lasts until trocaDestino is reset.
    testsupport::TRLDestinoGravador* destino = nullptr;
    std::optional<TServico<TRLDestino>::Troca> trocaDestino;
};

TEST_F(SaidaDocumentos, BobinaDoPedidoNoCaixaENoTerminalSemCaixa)
{
    venda7();
    // The expected receipt is put together from blocks so that both cases share the common parts.
    // The title is centred with stars over 40 columns: its 13 characters leave 27, split as 13 on
    // the left and 14 on the right.
    const QStringList cabecalho{"</ce><n>LOJA</n>",
                                "RUA A,10",
                                "CENTRO - SAO PAULO-SP",
                                "Fone: 1133334444",
                                "</linha_simples>",
                                "<n>*************NOTA No. 0007**************</n>",
                                "</linha_simples>",
                                "</ae>Cliente...: 0002=>MARIA DA SILVA"};
    // Expected only when the address is asked for; it goes between the customer line and the
    // telephone.
    const QStringList endereco{"CNPJ/CPF..:12345678909",  "Endereco..: RUA DAS FLORES,12", "Comp......:",
                               "Bairro....: JARDIM",      "Cidade....: SAO PAULO-SP",      "CEP.......: 01001000"};
    // An item line has 5 characters for the code, 25 for the description and a space, then
    // quantity, price and value, 55 in all between the condensed tags. The expected text for
    // product 11 goes through EscaparTexto, while the surrounding <c> tags stay outside it because
    // they are real formatting.
    const QStringList meio{"Telefone..:  11999990000",
                           "Emitido em:10/12/2026",
                           "Hora......:10:00:00",
                           "Vendedor..:JOAO VENDEDOR",
                           "</linha_simples>",
                           "<c>COD  PRODUTO                   QTD      VALOR     TOTAL</c>",
                           "</linha_simples>",
                           "<c>10   CAMISETA ALGODAO PENTEADA 2        40,00     80,00</c>",
                           "<c>" + PosTags::EscaparTexto("11   <corte>                   2,5   ") +
                               "   20,00     50,00</c>",
                           "</linha_simples>"};
    // Only a cash terminal prints this block. Valor Pago is the 50,00 in cash, not the whole
    // 120,00, and the credit part shows up under the payment forms.
    const QStringList caixa{"</ae>SubtTotal..: 130,00", "Desconto...: 10,00", "Total......: 120,00",
                            "Valor Pago.: 50,00",       "Troco......: 0,00",
                            "<n>***********Forma de pagamento***********</n>",
                            "DINHEIRO............: 50,00", "CREDIARIO...........: 70,00"};
    // Shared by both cases, so the instalments and the signature are printed on a non-cash
    // terminal too. With three instalments the third stands alone on its line.
    const QStringList fim{"<n>****************Parcelas****************</n>",
                          "10/01/2027 23,33 10/02/2027 23,33",
                          "10/03/2027 23,34",
                          "</linha_simples>",
                          "ENTREGAR A TARDE",
                          "</linha_simples>",
                          "</ae>Declaro ter recebido a mercadoria, ",
                          "Assinatura:",
                          "</linha_simples>",
                          "<ce><n>DOCUMENTO NAO FISCAL</n></ce>",
                          "<ce>**Obrigado Pela Preferência**</ce>",
                          "</linha_dupla>",
                          "Relatório emitido em 10/12/2026 10:00:00",
                          "</corte>"};
    struct Caso
    {
        const char* nome;
        bool terminalCaixa, endereco;
        QStringList esperado;
    };
    // Both switches change from one case to the other. Without a register the whole payment block
    // shrinks to the total line.
    const Caso casos[] = {
        {"caixa", true, false, cabecalho + meio + caixa + fim},
        {"sem caixa, com endereço", false, true, cabecalho + endereco + meio + QStringList{"Total......: 120,00"} + fim},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set before the document object is built, so that it already sees the terminal type of
        // this case.
        dados->TerminalCaixa = c.terminalCaixa;
        // The time is passed in, which makes the emission lines near the top and at the end
        // predictable.
        const QString t = TSaidaDocumento(*dados, TDocumentoSaida::Pedido, 7).TextoBobina(QDateTime(Hoje(), QTime(10, 0)),
                                                                                          c.endereco);
        // Comparing whole lists also catches a missing, extra or reordered line, and a trailing
        // line break, which would add an empty element.
        EXPECT_EQ(t.split('\n'), c.esperado);
        EXPECT_EQ(t.count("</corte>"), 1) << "a description never cuts the paper";
    }
}

TEST_F(SaidaDocumentos, BobinaDoPedidoVaiParaAImpressoraEParaOArquivo)
{
    testsupport::ImpressoraTcp impressora;
    // PORTA receives the address of the local TCP printer, so the job goes through a real
    // connection. The terminal must be reopened after the commit for the new printer settings to
    // count.
    exec("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '2', MODELO = 'EPSON', PORTA = ?, COLUNAS = 40, "
         "VELOCIDADE = 9600, LINHAS_ENTRE_CUPOM = 0, ESPACO_ENTRE_LINHAS = '0' WHERE NOME = 'RETAGUARDA'",
         {impressora.endereco()});
    dados->Commit();
    dados->AbreTerminal();
    venda7();
    const TSaidaDocumento saida(*dados, TDocumentoSaida::Pedido, 7);
    saida.ImprimeBobina(false);
    // The printer's bytes may hold control codes around the text, so only fragments are looked for
    // here; the complete text is compared through the file below.
    const QByteArray recebido = impressora.capturado(3000);
    EXPECT_TRUE(recebido.contains("NOTA No. 0007"));
    EXPECT_TRUE(recebido.contains("CREDIARIO"));
    // PastaExe() is this test's own folder thanks to UsarPastaPropria(), so a caixa.txt found here
    // was not left by another test.
    QFile f(dados->PastaExe() + "caixa.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Equality holds only because ImprimeBobina takes its time from the fixed clock, the same
    // 10:00 passed to TextoBobina here.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), saida.TextoBobina(QDateTime(Hoje(), QTime(10, 0)), false));
}

// F9 on each list: the document's PDF reaches the local SMTP server at the customer's address.
TEST_F(SaidaDocumentos, F9MandaOPdfPorEmailAoCliente)
{
    // The server expects the same user and password that usarSmtp() stores, and runs in plain mode
    // to match the SSL and TLS settings of "N".
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarSmtp(smtp.Porta());
    venda7();
    orcamento7();
    struct Caso
    {
        const char* nome;
        std::function<void()> f9;
        const char* assunto;
        const char* anexo;
    };
    // Both documents are already committed when the windows open, so their lists can find code 7.
    TfrmPedidoVenda vendas(*dados);
    vendas.show();
    TfrmOrcamento orcamentos(*dados);
    orcamentos.show();
    // The lambdas hold references to the two windows above, which must therefore outlive this
    // table.
    const Caso casos[] = {
        {"pedido",
         [&] {
             // F9 acts on the current row, so the row of document 7 is selected before the key is
             // sent.
             vendas.DBGrid1->setCurrentCell(vendas.Lista().Posicao(7), 0);
             testsupport::Tecla(vendas.DBGrid1, Qt::Key_F9);
         },
         "PEDIDO DE VENDA N.7", "Pedido 0007.pdf"},
        {"orçamento",
         [&] {
             orcamentos.DBGrid1->setCurrentCell(orcamentos.Lista().Posicao(7), 0);
             testsupport::Tecla(orcamentos.DBGrid1, Qt::Key_F9);
         },
         "ORCAMENTO N.7", "Orcamento 0007.pdf"},
    };
    // Counts across the cases, because the server keeps earlier messages: one after the order, two
    // after the quote.
    size_t enviadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString para, assunto, mensagem;
        QStringList anexos;
        // Installed before the key is pressed, since the e-mail window runs inside that call. The
        // handler plays the user: it copies out what the window proposes, while the window still
        // exists, and then presses send.
        janelas->Ao<TFrmEmail>([&](TFrmEmail& e) {
            e.show();
            para = e.edtEmail->text();
            assunto = e.EdtAssunto->text();
            mensagem = e.edtMensagem->toPlainText();
            // Only the file name is kept, as the folder changes from run to run.
            for (int i = 0; i < e.LstAnexo->count(); ++i) anexos << QFileInfo(e.LstAnexo->item(i)->text()).fileName();
            e.btnEnviarClick();
            return e.result();
        });
        c.f9();
        EXPECT_EQ(para, "maria@exemplo.com.br") << "the customer's address, not the shop's";
        EXPECT_EQ(assunto, c.assunto);
        EXPECT_EQ(mensagem, QString("SEGUE EM ANEXO ") + c.assunto);
        EXPECT_EQ(anexos, QStringList{c.anexo});
        const auto ms = smtp.Mensagens();
        // Stops here if nothing arrived, because back() on an empty list is undefined; the dialog
        // texts are printed to show why.
        ASSERT_EQ(ms.size(), ++enviadas) << textos().join(" | ").toStdString();
        EXPECT_EQ(ms.back().para, std::vector<std::string>{"maria@exemplo.com.br"});
        // Looks for the attachment's name in the raw message as the server received it.
        EXPECT_NE(ms.back().dados.find(std::string("filename=\"") + c.anexo + "\""), std::string::npos);
    }
}

// WhatsApp: one queued message with the PDF, the mobile suggested, else the landline.
TEST_F(SaidaDocumentos, WhatsAppEnfileiraOPdfComOCelularOuOFixo)
{
    venda7();
    venda8();
    orcamento7();
    struct Caso
    {
        TDocumentoSaida tipo;
        int codigo;
        const char* sugerido;
        const char* mensagem;
        const char* origem;
        const char* cliente;
        const char* anexo;
    };
    // One case per source of the number: the mobile in the customer record, the landline with its
    // punctuation removed when there is no mobile, and the mobile written on the quote itself.
    const Caso casos[] = {
        {TDocumentoSaida::Pedido, 7, "11999990000", "Segue o pedido número 0007.", "PEDIDO", "MARIA DA SILVA",
         "Pedido 0007.pdf"},
        {TDocumentoSaida::Pedido, 8, "1133337777", "Segue o pedido número 0008.", "PEDIDO", "JOSE SEM CELULAR",
         "Pedido 0008.pdf"},
        {TDocumentoSaida::Orcamento, 7, "11988887777", "Conforme solicitado, segue o orçamento.", "ORCAMENTO",
         "MARIA DA SILVA", "Orcamento 0007.pdf"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Empties the queue so that the row read below can only come from this case; the check for
        // a second row depends on it.
        exec("DELETE FROM MENSAGEM_ZAP");
        dados->Commit();
        // Cleared so that record 0 is the first dialog of this case and not one left by the
        // previous case.
        dialogos->registros.clear();
        // The answer is queued before the send and equals the suggestion, as if the user had
        // accepted the number offered.
        dialogos->respostas = {QString::fromLatin1(c.sugerido)};
        const TSaidaDocumento saida(*dados, c.tipo, c.codigo);
        ASSERT_TRUE(saida.EnviarWhatsApp(false)) << textos().join(" | ").toStdString();
        ASSERT_FALSE(dialogos->registros.isEmpty());
        EXPECT_EQ(dialogos->registros[0].texto, c.sugerido);
        QSqlQuery q = dados->Executa("SELECT MENSAGEM, ORIGEM, NOME, EMPRESA, ANEXO, ANEXO_ARQUIVO, FONE FROM MENSAGEM_ZAP");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(q.value(1).toString().trimmed(), c.origem);
        EXPECT_EQ(q.value(2).toString().trimmed(), c.cliente);
        EXPECT_EQ(q.value(3).toString().trimmed(), "LOJA DEMONSTRACAO LTDA");
        EXPECT_EQ(QFileInfo(q.value(4).toString()).fileName(), c.anexo);
        // "%PDF" is the signature that opens a PDF file, so the document's content was stored in
        // the row and not just its path.
        EXPECT_TRUE(q.value(5).toByteArray().startsWith("%PDF"));
        // Tests for containment, so a stored number with something added around the suggested
        // digits also passes.
        EXPECT_TRUE(q.value(6).toString().contains(QString::fromLatin1(c.sugerido))) << q.value(6).toString().toStdString();
        EXPECT_FALSE(q.next()) << "one message per send";
    }
}

TEST_F(SaidaDocumentos, PedidoSemPdfVaiComAvisoNaMensagem)
{
    venda8();
    // The empty argument stands for a PDF that could not be produced. The usual message is kept
    // and the notice follows after a blank line.
    const TWhatsAppSaida w = TSaidaDocumento(*dados, TDocumentoSaida::Pedido, 8).WhatsApp({});
    EXPECT_EQ(w.mensagem, "Segue o pedido número 0008.\r\n\r\n(nao foi possivel anexar o arquivo)");
    EXPECT_EQ(w.titulo, "Enviar pedido por WhatsApp");
}

// F6 on the sales list: the panel with the address box, the preview of the order's page and the
// panel still open for the roll; the quote's panel has no box and closes after its preview.
TEST_F(SaidaDocumentos, F6AbreOPainelEVisualizarMostraAPagina)
{
    venda7();
    orcamento7();
    TfrmPedidoVenda vendas(*dados);
    vendas.show();
    ASSERT_TRUE(vendas.btnImprimir->isVisible());
    ASSERT_TRUE(vendas.btnEmail->isVisible());
    ASSERT_TRUE(vendas.btnWhatsApp->isVisible());
    // The key works on the selected row, so sale 7 is made current first.
    vendas.DBGrid1->setCurrentCell(vendas.Lista().Posicao(7), 0);
    QString titulo;
    bool aberto = false, visivel = false;
    janelas->Ao<TfrmImpressaoDocumento>([&](TfrmImpressaoDocumento& p) {
        titulo = p.windowTitle();
        // isHidden() reads the box's own flag. isVisible() would be false for as long as the panel
        // around it is not on screen.
        visivel = !p.chkEndereco->isHidden();
        p.chkEndereco->setChecked(true);
        p.btnVisualizarClick();
        // Taken right after the preview: a result other than Accepted means that the preview did
        // not close the panel. The handler then returns Rejected, like a user leaving it.
        aberto = p.result() != int(QDialog::Accepted);
        return int(QDialog::Rejected);
    });
    testsupport::Tecla(vendas.DBGrid1, Qt::Key_F6);
    EXPECT_EQ(titulo, "Impressão | Pedido de Venda");
    EXPECT_TRUE(visivel);
    EXPECT_TRUE(aberto);
    // An assertion, because the lines below index the first job. The preview must have recorded
    // exactly one.
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_TRUE(destino->trabalhos[0].visualizacao);
    EXPECT_EQ(destino->trabalhos[0].opcoes.TituloVisualizacao, "Pedido 0007");
    EXPECT_EQ(destino->trabalhos[0].filtro.FileName, "Pedido 0007.pdf");

    TfrmOrcamento orcamentos(*dados);
    orcamentos.show();
    orcamentos.DBGrid1->setCurrentCell(orcamentos.Lista().Posicao(7), 0);
    // Neither Accepted nor Rejected, so the check below fails if the panel never opens.
    int resultado = -1;
    janelas->Ao<TfrmImpressaoDocumento>([&](TfrmImpressaoDocumento& p) {
        titulo = p.windowTitle();
        visivel = !p.chkEndereco->isHidden();
        p.btnVisualizarClick();
        // Returned unchanged, so the outcome is the one the preview button itself set.
        resultado = p.result();
        return p.result();
    });
    testsupport::Tecla(orcamentos.DBGrid1, Qt::Key_F6);
    EXPECT_EQ(titulo, "Impressão | Orçamento");
    EXPECT_FALSE(visivel);
    EXPECT_EQ(resultado, int(QDialog::Accepted)) << "the quote's panel closes after the preview";
    // The recorder still holds the order's job, so the quote's preview is the second one, at index
    // 1.
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_EQ(destino->trabalhos[1].opcoes.TituloVisualizacao, "Orcamento 0007");
}

TEST_F(SaidaDocumentos, WhatsAppDaListaDeVendasSemSelecaoPedeUmPedido)
{
    TfrmPedidoVenda vendas(*dados);
    vendas.show();
    // No sale is created in this test, so the list is empty and there is no row to select.
    ASSERT_EQ(vendas.DBGrid1->rowCount(), 0);
    // The handler is called directly. It must stop at the notice, leaving the queue empty, without
    // asking for a number.
    vendas.btnWhatsAppClick();
    EXPECT_EQ(textos(), QStringList{"Selecione um pedido na lista."});
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM MENSAGEM_ZAP").toInt(), 0);
}

} // namespace
