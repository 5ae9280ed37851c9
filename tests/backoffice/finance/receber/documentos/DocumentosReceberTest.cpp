// The receivables browser's documents and collection, driven through its keys with scripted
// message boxes: F7 boletos of a customer's ticked receivables (numbers, the PDF read back with an
// ITF reader against the stored lines, the e-mail at a local SMTP server) and its refusals, the
// F6 booklet (only on an open row, the ticked rows in the preview), the F10 reminders (every
// customer with ticked overdue rows, only 11-character WhatsApp numbers queued and sealed), the
// buttons by status tab and program, and the sale's print of the items page.
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/finance/boleto/DtmCBR.h"
#include "backoffice/finance/receber/telas/FrmConsReceber.h"
#include "common/cripto/Crypt.h"
#include "payments/boleto/CodigoBarras.h"
#include "simulacao/SmtpTeste.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/financeiro/LojaTurno.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
// Has to come before the ZXing header: it makes text() return a std::string, which lerITF relies
// on.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace {

// Gives the text of the ITF bar code on a page, or an empty string when none can be read, so a
// failed reading shows up as a mismatch in the caller's comparison.
std::string lerITF(const QImage& pagina)
{
    // One byte per pixel, as the Lum format below expects. The view only points into this image,
    // so the copy has to live until the reading is done.
    const QImage g = pagina.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::ITF);
    hints.setTryHarder(true);
    // The row length is passed explicitly because QImage pads its lines to four bytes, so it can
    // be larger than the width.
    const ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum, int(g.bytesPerLine())), hints);
    return r.isValid() ? r.text() : std::string();
}

class DocumentosReceber : public financeiroteste::LojaTurnoTelas
{
protected:
    // A folder of its own for the key file, deleted with the fixture object after TearDown has
    // run.
    QTemporaryDir cofre;
    void SetUp() override
    {
        LojaTurnoTelas::SetUp();
        if (HasFatalFailure()) return;
        // The folder has to be set before the key is written, or Gravar would go to whatever
        // folder was in force.
        TCofre::DefinirPasta(cofre.path());
        ASSERT_TRUE(TCofre::Gravar(TCofre::ArquivoChaveSeloZap(), "chave-do-selo-da-loja-de-teste\n"));
        PastaDoPrograma();
        // Points the global at this test's connection, for code that reads it instead of taking a
        // parameter.
        Dados = dados.get();
        exec("UPDATE EMPRESA SET RAZAO = 'LOJA UM LTDA', CNPJ = '12345678000195', CEP = '13000000', "
             "EMAIL = 'loja@teste.local', MENSAGEM_COBRANCA = 'Olá! Há parcelas em atraso:' WHERE CODIGO = 1");
        // ANA's WhatsApp has 11 characters, BRUNO's 10 and CARLA's 11. CARLA's code is larger than
        // five digits. The reminder test depends on these differences.
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, CLI, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, "
             "EMAIL1, WHATSAPP) VALUES (1, 'ANA SOUZA', 'ANA', '111.444.777-35', 'S', 'RUA A', '1', 'CENTRO', "
             "'CAMPINAS', 'SP', '13000001', 'ana@cliente.test', '19988887777')");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, CLI, WHATSAPP) VALUES (2, 'BRUNO LIMA', 'BRUNO', "
             "'55566677788', 'S', '1933334444')");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, CLI, WHATSAPP) VALUES (150000, 'CARLA ROCHA', 'CARLA', "
             "'22233344455', 'S', '11977776666')");
        // Opened again after the update, so the company's new name, e-mail and collection message
        // are the ones in use.
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // The folder is a static setting and would otherwise still name this test's directory
        // after it is gone.
        TCofre::DefinirPasta({});
        LojaTurnoTelas::TearDown();
    }
    void exec(const QString& sql, const QVariantList& p = {})
    {
        dados->Executa(sql, p);
        dados->Commit();
    }
    // TIPO is left out, so a 'B' found there later was put by the boleto run. A sale of 0 is
    // written as NULL, the mark of a receivable typed by hand.
    void Conta(int codigo, int cliente, const char* valor, const QDate& vencimento, const char* situacao = "A",
               int venda = 0)
    {
        exec("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, VALOR, DESCONTO, JUROS, VRECEBIDO, "
             "VL_RESTANTE, SITUACAO, FKEMPRESA, FK_VENDA, REMESSA, REMESSA_REENVIAR) VALUES (?, '2026-03-01', ?, ?, ?, "
             "?, 0, 0, 0, ?, ?, 1, ?, 'N', 'S')",
             {codigo, cliente, QStringLiteral("D%1").arg(codigo), vencimento, QString::fromLatin1(valor),
              QString::fromLatin1(valor), QString::fromLatin1(situacao), venda > 0 ? QVariant(venda) : QVariant()});
    }
    // Needed before F7 can issue boletos: it creates the two exchange folders and the bank
    // configuration, whose NUMERO_BOLETO of 70 is the first number handed out.
    void Cobranca()
    {
        QDir().mkpath(dados->PastaExe() + "rem");
        QDir().mkpath(dados->PastaExe() + "ret");
        exec("INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, CNAB, AGENCIA, CONTA, CONTADIG, CODCEDENTE, "
             "CARTEIRA, MODALIDADE, DIRENVIA, DIRRECEBE, FORMA_REGISTRO, NUMERO_BOLETO) VALUES (1, 'cobBancoSicoob', "
             "756, 'CNAB 240', 4327, '123456', '7', '1234567', '1', '01', ?, ?, 'C', 70)",
             {dados->PastaExe() + "rem", dados->PastaExe() + "ret"});
    }
    // Goes through the whole list, so with several matches the last one stays chosen. Without a
    // match the selection does not change.
    static void Escolher(QComboBox* c, const QString& inicio)
    {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(inicio)) c->setCurrentIndex(i);
    }
    // A failed ASSERT here leaves only this helper. The test is marked as failed but goes on to
    // its next line.
    static void Pronto(TfrmConsReceber& f) { ASSERT_TRUE(f.AguardarFiltro()); }
    // Ticks the listed rows of these receivables.
    static void Marcar(TfrmConsReceber& f, const QList<int>& codigos)
    {
        // A code that is not in the current list is passed over without a word, so the right tab
        // and customer have to be chosen first.
        for (int c : codigos)
            for (int i = 0; i < int(f.Lista().linhas.size()); ++i)
                if (f.Lista().linhas[size_t(i)].codigo == c) {
                    f.GradeClick(i);
                    // A click can bring the list back from the worker. The wait lets the next code
                    // be looked up in the new rows, and the break drops the old index.
                    Pronto(f);
                    break;
                }
    }
    // Uses column 1 because column 0 holds the ticks and is hidden on some tabs.
    static void Atual(TfrmConsReceber& f, int codigo)
    {
        for (int i = 0; i < int(f.Lista().linhas.size()); ++i)
            if (f.Lista().linhas[size_t(i)].codigo == codigo) f.DBGrid1->setCurrentCell(i, 1);
    }
    int Contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    // The text of the latest message box, empty when none has been shown.
    QString Ultima() const { return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto; }
};

TEST_F(DocumentosReceber, F7BoletosDosMarcadosPdfLinhasEEmail)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    // Points the program at the test server's own port, without SSL or TLS to suit the plain mode.
    // The password is stored encrypted, as the sender expects to read it.
    exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, EMAILHOST, EMAILPORTA, EMAILUSER, EMAILSENHA, EMAILSSL, "
         "EMAILTLS) VALUES (1, '127.0.0.1', ?, 'loja@teste.local', ?, 'N', 'N') MATCHING (EMPRESA)",
         {QString::number(smtp.Porta()), TCrypt::Crypt("C", "SENHA-SMTP")});
    Cobranca();
    // Due on 6, 7 and 8 April. Only number 12 has a different amount, 80.10, so boletos in the
    // wrong order would not match their lines.
    for (int c = 11; c <= 13; ++c) Conta(c, 1, c == 12 ? "80.10" : "100.00", QDate(2026, 4, c - 5));
    Conta(14, 1, "50.00", QDate(2026, 4, 20)); // not ticked
    int impressos = 0;
    // Set before the run: it records how many boletos reach the print step.
    TdtmCBR::Atual(*dados).FiscBoleto1().AoImprimir = [&](const TFiscBoletoBanco& b) {
        impressos = int(b.ListadeBoletos.size());
    };

    TfrmConsReceber f(*dados);
    f.show();
    Pronto(f);
    f.tbStatus->setCurrentIndex(1); // "À Receber"
    Pronto(f);
    EXPECT_TRUE(f.btnBoleto->isVisible());
    EXPECT_TRUE(f.btnCarne->isVisible());
    EXPECT_FALSE(f.btnCobranca->isVisible());

    // " <todos os clientes>": refused after the question ("Sim" is 1).
    dialogos->respostas = {1};
    // The question is answered first and the missing customer noticed afterwards, so the last
    // message is the refusal.
    Tecla(f.DBGrid1, Qt::Key_F7);
    EXPECT_EQ(Ultima(), "Selecione o Cliente!");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE NBOLETO IS NOT NULL"), 0);

    Escolher(f.cbCliente, "ANA SOUZA");
    Pronto(f);
    // Nothing ticked.
    dialogos->respostas = {1};
    Tecla(f.DBGrid1, Qt::Key_F7);
    EXPECT_EQ(Ultima(), "Clique na aba Receber e selecione as Parcelas!");
    // "Não" to the question: nothing at all.
    Marcar(f, {11, 12, 13});
    // Counts the boxes so far. Exactly one more may appear, the question itself, which shows that
    // the refusal ends without another message.
    const int antes = int(dialogos->registros.size());
    dialogos->respostas = {0};
    Tecla(f.DBGrid1, Qt::Key_F7);
    EXPECT_EQ(int(dialogos->registros.size()), antes + 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE NBOLETO IS NOT NULL"), 0);

    // Sim; then the e-mail question (Sim) and the address offered.
    dialogos->respostas = {1, 1, QStringLiteral("ana@cliente.test")};
    // The three scripted answers are used in order: issue, send by e-mail, and the address typed.
    Tecla(f.DBGrid1, Qt::Key_F7);
    Pronto(f);
    EXPECT_EQ(impressos, 3);
    // Numbering starts at 70, hence 59 + c: 11 gets 70, 12 gets 71 and 13 gets 72. If TIPO were
    // not 'B' the query would find no row and read as 0.
    for (int c = 11; c <= 13; ++c)
        EXPECT_EQ(Contar("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = ? AND TIPO = 'B'", {c}), 59 + c) << c;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE CODIGO = 14 AND NBOLETO IS NULL"), 1);
    // The ticks follow the select-all box (unticked).
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S'"), 0);

    const QString pdf = TdtmCBR::Atual(*dados).UltimoPdf();
    // Fatal, since the pages are read from this file below.
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // The PDF has a page per boleto in the order of the codes, so receivable 11 is on page 1 and
    // 13 on page 3.
    for (int c = 11; c <= 13; ++c) {
        const QString linha =
            dados->Valor("SELECT LINHA_DIGITAVEL FROM BOLETO_GERENCIADOR WHERE FK_CRECEBER = ?", {c}).toString().trimmed();
        // The typed line has 47 digits and the bar code 44, so the line is converted before being
        // compared with what the reader found.
        ASSERT_EQ(linha.size(), 47) << c;
        EXPECT_EQ(QString::fromStdString(lerITF(testpdf::pagina(pdf, c - 10, 300))), boleto::CodigoBarrasDaLinha(linha))
            << c;
    }
    const auto mensagens = smtp.Mensagens();
    // Three boletos leave in a single message with one PDF attached.
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_NE(mensagens[0].dados.find("application/pdf"), std::string::npos);
    EXPECT_NE(mensagens[0].dados.find("Boleto -ANA SOUZA"), std::string::npos);
    EXPECT_NE(std::find(mensagens[0].para.begin(), mensagens[0].para.end(), "ana@cliente.test"), mensagens[0].para.end());
}

TEST_F(DocumentosReceber, F6CarneSoNaContaAbertaComOsMarcados)
{
    // The install call fills in this plain pointer. The returned object is held to the end of the
    // test, as the recorder is read after the preview.
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    // Part paid, so it is still listed on "À Receber" but must not open the booklet.
    Conta(21, 1, "30.00", QDate(2026, 4, 10), "P");
    Conta(22, 1, "40.00", QDate(2026, 5, 10));
    Conta(23, 1, "50.00", QDate(2026, 6, 10));
    TfrmConsReceber f(*dados);
    f.show();
    Pronto(f);
    f.tbStatus->setCurrentIndex(1);
    Pronto(f);
    Atual(f, 21);
    Tecla(f.DBGrid1, Qt::Key_F6);
    Pronto(f);
    EXPECT_FALSE(f.pnlCarne->isVisible()); // 'P': nothing
    Marcar(f, {22, 23});
    // Set again after the ticking, because F6 looks at the status of the current row.
    Atual(f, 22);
    Tecla(f.DBGrid1, Qt::Key_F6);
    Pronto(f);
    ASSERT_TRUE(f.pnlCarne->isVisible());
    f.btnCarneVisualizarClick(false);
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_TRUE(destino->trabalhos[0].visualizacao);
    // Receivables 22 and 23. Number 21 was not ticked and adds no page.
    EXPECT_EQ(destino->trabalhos[0].documento.QuantidadePaginas(), 2); // one ticked instalment a page

    // Elsewhere than "À Receber" neither key does anything.
    f.tbStatus->setCurrentIndex(3);
    // The booklet panel was open when the tab changed, so the change has to close it as well as
    // hide the buttons.
    Pronto(f);
    EXPECT_FALSE(f.btnCarne->isVisible());
    EXPECT_FALSE(f.btnBoleto->isVisible());
    EXPECT_FALSE(f.pnlCarne->isVisible());
}

TEST_F(DocumentosReceber, F10CobrancaDeTodosSoWhatsAppDeOnzeESelados)
{
    Conta(31, 1, "100.00", QDate(2026, 3, 1));
    Conta(32, 1, "25.50", QDate(2026, 2, 1));
    Conta(33, 2, "10.00", QDate(2026, 3, 5));      // 10-character WhatsApp: skipped
    Conta(34, 150000, "60.00", QDate(2026, 3, 2)); // a code past 99999
    Conta(35, 1, "70.00", QDate(2026, 3, 30));     // not yet due (today is 20/03/2026)
    TfrmConsReceber f(*dados);
    f.show();
    Pronto(f);
    f.tbStatus->setCurrentIndex(2); // "Atrasadas"
    Pronto(f);
    EXPECT_TRUE(f.btnCobranca->isVisible());
    EXPECT_FALSE(f.btnBoleto->isVisible());

    // Nothing is ticked yet: the key only gives the message and queues nothing.
    Tecla(f.DBGrid1, Qt::Key_F10);
    EXPECT_EQ(Ultima(), "Selecione as parcelas!");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM MENSAGEM_ZAP"), 0);

    Marcar(f, {31, 32, 33, 34});
    // Row 35 is not overdue and so is not in this list to be clicked. It is ticked directly in the
    // table for the same user, to prove that F10 leaves out ticks on rows not yet due.
    exec("UPDATE CRECEBER SET FLAG = 'S', FK_USUARIO = ? WHERE CODIGO = 35", {dados->idUsuario});
    Tecla(f.DBGrid1, Qt::Key_F10);
    EXPECT_EQ(Ultima(), "Contas enviadas para lista de cobrança!");
    EXPECT_TRUE(f.btnCobranca->isEnabled());
    // By code, so the expected texts can be compared in the order the messages were queued.
    QSqlQuery q = dados->Executa("SELECT NOME, FONE, ORIGEM, MENSAGEM, MENSAGEM_PADRAO, EMPRESA, SELO FROM MENSAGEM_ZAP "
                                 "ORDER BY CODIGO");
    QStringList r;
    while (q.next()) {
        r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString()}
                 .join('|');
        // Only the presence of the seal is checked, apart from the joined text, as its value is
        // not written in the test.
        EXPECT_FALSE(q.value(6).toString().trimmed().isEmpty());
    }
    // One message per customer with the rows by due date: ANA's 01/02 comes before 01/03. The
    // "\\n" between them is a backslash and an n, not a line break. The phone gets 55 in front and
    // "@c.us" behind. BRUNO and the 70,00 not yet due are absent.
    EXPECT_EQ(r, (QStringList{"ANA|5519988887777@c.us|PARCELAS EM ATRASO|01/02/2026  R$ 25,50\\n01/03/2026  R$ 100,00|"
                              "Olá! Há parcelas em atraso:|LOJA UM",
                              "CARLA|5511977776666@c.us|PARCELAS EM ATRASO|02/03/2026  R$ 60,00|"
                              "Olá! Há parcelas em atraso:|LOJA UM"}));
}

TEST_F(DocumentosReceber, ImprimirNoPontoDeVendaEscondidoEPedidoDaVenda)
{
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    // The sale behind receivable 41. Its heading is enough for the order to print, as no items are
    // inserted.
    exec("INSERT INTO VENDAS_MASTER (CODIGO, DATA_EMISSAO, ID_CLIENTE, SITUACAO, SUBTOTAL, DESCONTO, TOTAL, FKEMPRESA) "
         "VALUES (77, '2026-03-01', 1, 'F', 90, 0, 90, 1)");
    Conta(41, 1, "90.00", QDate(2026, 4, 1), "A", 77);
    Conta(42, 1, "10.00", QDate(2026, 4, 1));
    {
        // Lives in its own block, so this browser is gone before the point-of-sale flag changes.
        TfrmConsReceber f(*dados);
        f.show();
        Pronto(f);
        EXPECT_TRUE(f.btnImprimir->isVisible());
        Tecla(f.DBGrid1, Qt::Key_F4);
        EXPECT_EQ(janelas->exibidas.size(), 1); // the report's preview
        ASSERT_EQ(f.Relatorio()->conjuntoPrincipal, "frxDBReceber");

        // Row 42 has no sale, so the click must not open the order panel. Row 41 then shows that
        // the same click does open it.
        Atual(f, 42);
        f.btnImprimirProdutosClick();
        EXPECT_FALSE(f.pnlPedido->isVisible());
        Atual(f, 41);
        f.btnImprimirProdutosClick();
        ASSERT_TRUE(f.pnlPedido->isVisible());
        f.btnPedidoClick(false);
        // Exactly one print job, the order. The last message is printed on failure because a
        // refusal would explain a missing job.
        EXPECT_EQ(destino->trabalhos.size(), 1u) << Ultima().toStdString();
    }
    // Turns the program into the point of sale. It is set before the form is built, which then
    // hides the print button.
    dados->vLancamentoCaixa = true;
    TfrmConsReceber pdv(*dados);
    pdv.show();
    Pronto(pdv);
    EXPECT_FALSE(pdv.btnImprimir->isVisible());
    Tecla(pdv.DBGrid1, Qt::Key_F4);
    // Still the one window of the first browser: F4 is ignored together with the hidden button.
    EXPECT_EQ(janelas->exibidas.size(), 1);
    dados->vLancamentoCaixa = false;
}

} // namespace
