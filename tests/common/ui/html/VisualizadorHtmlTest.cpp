// The HTML viewer offscreen: the page from a folder whose name holds "#" and "%", the 80 mm print
// on the terminal's printer (a printer that writes a PDF file), the print dialog when the terminal
// names no installed printer, the PDF handed to the WhatsApp queue, the fallback to the browser.
#include "common/integracao/TalvaneSelo.h"
#include "common/relatorios/WhatsApp.h"
#include "common/ui/Dialogo.h"
#include "common/ui/FormNumeroZap.h"
#include "common/ui/VisualizadorHtml.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/Gancho.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QCommandLinkButton>

using testsupport::BancoTeste;

namespace {

// pdfinfo's "Page size" line and pdftotext's text of a PDF; empty when the tools are missing.
QString Rodar(const QString& ferramenta, const QStringList& argumentos)
{
    const QString exe = QStandardPaths::findExecutable(ferramenta);
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, argumentos);
    // Waits at most 30 seconds. A timeout or a failed start gives the same empty string as a
    // missing tool, so a caller cannot tell these cases apart.
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString TamanhoDaPagina(const QString& pdf)
{
    // Cuts the 10 characters of "Page size:" and the blanks after it, so "Page size:  226.77 x 300
    // pts" becomes "226.77 x 300 pts": split on blanks, the width is part 0 and the height part 2.
    for (const QString& l : Rodar("pdfinfo", {pdf}).split('\n'))
        if (l.startsWith("Page size:")) return l.mid(10).trimmed();
    return {};
}

} // namespace

// Adds scripted windows and a private copy of the report to the database fixture. The WhatsApp and
// seal settings it makes are static, so TearDown has to clear them or they would reach the tests
// that run later in the same process.
class VisualizadorHtml : public BancoTeste
{
protected:
    // Filled in by InstalarJanelas during SetUp; the tests script windows and printers through it
    // and read back in "exibidas" which windows were shown.
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Optional so that the swap can start after the base's SetUp and end at a chosen point in
    // TearDown, not just when the fixture is destroyed.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    QString arquivo;

    void SetUp() override
    {
        // The base supplies the folder, database and dialog script used from here on, so its
        // set-up comes first and its TearDown last.
        BancoTeste::SetUp();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        // The golden report in a folder whose name holds "#", "%" and a blank.
        const QString pastaPagina = pasta.filePath("Relatorio #1 100%");
        ASSERT_TRUE(QDir().mkpath(pastaPagina));
        arquivo = QDir(pastaPagina).filePath("vendas#2.html");
        // The viewer writes its PDF beside the page, so the tests work on a copy and the golden
        // folder stays as it is. QFile::copy refuses an existing target, which the assertion would
        // report.
        ASSERT_TRUE(QFile::copy(QStringLiteral(FISC_GOLDEN_DIR "/vendas.html"), arquivo));
        TTalvaneSelo::DefinirChave("chave-do-selo-da-loja-para-testes");
        // The lock and the server path point into the test's own folder, so the outcome does not
        // depend on a Talvane running on the machine.
        TWhatsApp::DefinirTrava(pasta.filePath("Talvane.lock"));
        TWhatsApp::DefinirCaminhoServidor(pasta.filePath("sem-talvane/Talvane"));
    }
    void TearDown() override
    {
        TWhatsApp::DefinirTrava({});
        TWhatsApp::DefinirCaminhoServidor({});
        TTalvaneSelo::DefinirChave({});
        trocaJanelas.reset();
        BancoTeste::TearDown();
    }
    // Gives this computer a row that names its printer port. It only inserts: a test that calls it
    // again has to delete the earlier row first.
    void Terminal(const QString& porta)
    {
        dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, PORTA) VALUES (?, ?)", {TDados::Getcomputer().toLower(), porta});
        dados->Commit();
    }
    // Prints go to a PDF file.
    QString ImpressoraEmPdf(const QString& nome)
    {
        const QString pdf = pasta.filePath(nome + ".pdf");
        // The path is captured by value because the hook runs later, when the viewer prints, and
        // this function has returned by then.
        janelas->preparar = [pdf](QPrinter& p, const QString&) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
        };
        return pdf;
    }
};

TEST_F(VisualizadorHtml, AbreAPaginaDePastaComCerquilha)
{
    TfrmVisualizadorHtml v(*dados, arquivo, QStringLiteral("Relatório de Vendas: Março/2026"));
    EXPECT_FALSE(v.Falhou());
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Relatório de Vendas: Março/2026"));
    const QUrl base = v.txtRelatorio->document()->baseUrl();
    EXPECT_EQ(base.toLocalFile(), QFileInfo(arquivo).absoluteFilePath());
    // The folder "Relatorio #1 100%" has to be encoded as "Relatorio%20%231%20100%25". Left bare,
    // "#" would start the URL's fragment and cut the path short there.
    EXPECT_TRUE(base.toString(QUrl::FullyEncoded).contains("%231%20100%25/vendas%232.html"));
    const QString texto = v.txtRelatorio->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Lápis & Borracha")));
    EXPECT_TRUE(texto.contains("<b>Caneta</b>")); // shown as text, not bold
    // The page's own buttons and script are the window's: not shown in the page.
    EXPECT_FALSE(texto.contains("Imprimir A4"));
    EXPECT_FALSE(texto.contains("postMessage"));
    // With openLinks on, QTextBrowser would follow a clicked link itself and replace the report in
    // the window.
    EXPECT_FALSE(v.txtRelatorio->openLinks());

    // A title made only of blanks counts as no title, and the window takes its default caption.
    TfrmVisualizadorHtml semTitulo(*dados, arquivo, "  ");
    EXPECT_EQ(semTitulo.windowTitle(), QStringLiteral("Visualizar Relatório"));
}

TEST_F(VisualizadorHtml, Termica80NaImpressoraDoTerminal)
{
    // Outer blanks, the "raw:" prefix and letter case must not matter: " raw:Termica80 " has to
    // match the installed "TERMICA80", and the result is the installed spelling.
    Terminal(" raw:Termica80 ");
    janelas->impressoras = {"Laser", "TERMICA80"};
    const QString pdf = ImpressoraEmPdf("termica");
    TfrmVisualizadorHtml v(*dados, arquivo, "Vendas");
    EXPECT_EQ(v.ImpressoraTermicaTerminal(), "TERMICA80");
    v.btn80mm->click();
    EXPECT_TRUE(janelas->exibidas.isEmpty()); // no dialog
    EXPECT_EQ(v.windowTitle(), "Vendas  |  Enviado para TERMICA80");
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    const QString tamanho = TamanhoDaPagina(pdf);
    if (!tamanho.isEmpty()) {
        // 80 mm = 226.77 pt wide, at least as tall.
        const QStringList partes = tamanho.split(' ');
        // Guards the reads of parts 0 and 2 below: "226.77 x 300 pts" splits into width, "x",
        // height and unit.
        ASSERT_GE(partes.size(), 3);
        EXPECT_NEAR(partes[0].toDouble(), 226.77, 0.5) << tamanho.toStdString();
        EXPECT_GE(partes[2].toDouble(), 226.0) << tamanho.toStdString();
        const QString texto = Rodar("pdftotext", {pdf, "-"});
        EXPECT_TRUE(texto.contains(QStringLiteral("Régua"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains("999.999,99"));
    }
}

TEST_F(VisualizadorHtml, Termica80SemImpressoraInstaladaVaiAoDialogo)
{
    // Two ways to end up without a usable printer: the terminal has no row at all, or its row
    // names a printer that is not in the installed list.
    for (const QString& porta : {QString(), QStringLiteral("RAW:NaoInstalada")}) {
        SCOPED_TRACE(porta.toStdString());
        // SetUp runs once for both rounds, so the row of an earlier round has to go before the
        // next one is prepared.
        dados->Executa("DELETE FROM VENDAS_TERMINAIS");
        if (!porta.isEmpty()) Terminal(porta);
        janelas->impressoras = {"Laser"};
        janelas->exibidas.clear();
        const QString pdf = ImpressoraEmPdf("dialogo");
        // Both rounds print to the same path. Without the removal, the file of the first round
        // would satisfy the size check of the second.
        QFile::remove(pdf);
        // Stands in for the user pressing the print button; the returned code is taken as the
        // dialog's result.
        janelas->Ao<QPrintDialog>([](QPrintDialog&) { return int(QDialog::Accepted); });
        TfrmVisualizadorHtml v(*dados, arquivo, "Vendas");
        EXPECT_TRUE(v.ImpressoraTermicaTerminal().isEmpty());
        v.btn80mm->click();
        EXPECT_EQ(janelas->exibidas, QStringList{"QPrintDialog"});
        ASSERT_TRUE(QFileInfo(pdf).size() > 0);
        const QString tamanho = TamanhoDaPagina(pdf);
        if (!tamanho.isEmpty()) EXPECT_NEAR(tamanho.section(' ', 0, 0).toDouble(), 226.77, 0.5) << tamanho.toStdString();
    }
}

TEST_F(VisualizadorHtml, AcaoPropriaDe80mmSempreChamada)
{
    Terminal("TERMICA80");
    janelas->impressoras = {"TERMICA80"};
    int chamadas = 0;
    // The callback given to the constructor takes the place of the built-in 80 mm print, even
    // though the terminal's printer is installed here. It holds a reference to the counter, which
    // is declared before the window and so outlives it.
    TfrmVisualizadorHtml v(*dados, arquivo, "OS 12", [&chamadas] { ++chamadas; });
    v.btn80mm->click();
    v.btn80mm->click();
    EXPECT_EQ(chamadas, 2);
    EXPECT_TRUE(janelas->exibidas.isEmpty());
}

TEST_F(VisualizadorHtml, PdfParaOWhatsApp)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA MODELO LTDA')");
    // Opened after the insert, so that the company name is loaded when the message is queued; it
    // is expected in the EMPRESA column.
    dados->AbreEmpresa();
    TfrmVisualizadorHtml v(*dados, arquivo, "Vendas do Dia", {}, "5548999998888", "ANA");
    // The scripted answer to the number dialog, taken when the button is clicked.
    dialogos->respostas = {QStringLiteral("48999998888")};
    v.btnWhatsApp->click();
    const QString pdf = v.CaminhoPdfTemp();
    // Only the extension changes, from "vendas#2.html" to "vendas#2.pdf", and the PDF lands in the
    // page's folder.
    EXPECT_EQ(QFileInfo(pdf).fileName(), "vendas#2.pdf");
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(arquivo).absolutePath());
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros[0].titulo, "Enviar por WhatsApp");
    EXPECT_EQ(dialogos->registros[0].texto, "48999998888"); // the suggestion without the country code
    QSqlQuery q = dados->Executa("SELECT FONE, MENSAGEM, ANEXO, ORIGEM, NOME, EMPRESA, ANEXO_ARQUIVO FROM MENSAGEM_ZAP");
    ASSERT_TRUE(q.next());
    // The number makes a round trip: 5548999998888 is offered as 48999998888, and the confirmed
    // answer is queued with the 55 put back and "@c.us" added.
    EXPECT_EQ(q.value(0).toString(), "5548999998888@c.us");
    EXPECT_EQ(q.value(1).toString(), "Vendas do Dia");
    EXPECT_EQ(q.value(2).toString(), pdf);
    EXPECT_EQ(q.value(3).toString(), "RELATORIO");
    EXPECT_EQ(q.value(4).toString(), "ANA");
    EXPECT_EQ(q.value(5).toString(), "LOJA MODELO LTDA");
    // The row carries the PDF's bytes as well as its path; "%PDF-" is the signature that opens a
    // PDF file.
    EXPECT_TRUE(q.value(6).toByteArray().startsWith("%PDF-"));
    // One click queues exactly one message.
    EXPECT_FALSE(q.next());
    const QString texto = Rodar("pdftotext", {"-layout", pdf, "-"});
    if (!texto.isEmpty()) {
        EXPECT_TRUE(texto.contains(QStringLiteral("Régua"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("999.999,99")));
    }
}

TEST_F(VisualizadorHtml, SemVisualizadorOuArquivoAbreNoNavegador)
{
    QList<QUrl> abertos;
    // Replaces the URL opener by one that records into the list, so no browser starts. The list is
    // declared first because the opener writes to it until the swap ends.
    auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
    {
        // The hook holds the flag at false only inside this block; the second call to Exibir below
        // needs it back to see the viewer open.
        testsupport::Gancho sem(TfrmVisualizadorHtml::FRenderizadorDisponivel, false);
        TfrmVisualizadorHtml::Exibir(*dados, arquivo, "Vendas");
    }
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0], QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()));

    TfrmVisualizadorHtml::Exibir(*dados, arquivo, "Vendas");
    EXPECT_EQ(janelas->exibidas, QStringList{"TfrmVisualizadorHtml"});
    // Still the one URL from the first call: showing the viewer must not open the browser as well.
    EXPECT_EQ(abertos.size(), 1);
}

TEST(FormNumeroZap, EstadoPorTextoDigitado)
{
    TWhatsApp::DefinirTrava(QDir::temp().filePath("fisc-teste-sem-talvane.lock"));
    std::unique_ptr<TFormNumeroZap> f(TFormNumeroZap::CriarDialogo("Enviar NFC-e", "48999998888", "ANA"));
    EXPECT_EQ(f->windowTitle(), "Enviar por WhatsApp");
    EXPECT_EQ(f->FEdit->text(), "48999998888");
    // Room for the longest accepted form, 55 + 48 + 999998888, which is 2 + 2 + 9 = 13 digits.
    EXPECT_EQ(f->FEdit->maxLength(), 13);
    // Length alone does not decide: 11 digits pass, 13 starting with 55 pass, 9 are too few, and
    // the 12 digits of "048999998888" with a leading zero are refused. Sending is allowed while
    // Talvane is closed because the message waits in the queue.
    const struct
    {
        const char* texto;
        const char* estado;
        bool enviar;
    } casos[] = {
        {"", "Informe o DDD e o numero, somente numeros.", false},
        {"999998888", "Numero incompleto - ex.: 48999998888", false},
        {"48999998888", "Talvane fechado - entra na fila e sai quando abrir.", true},
        {"5548999998888", "Talvane fechado - entra na fila e sai quando abrir.", true},
        {"048999998888", "Numero incompleto - ex.: 48999998888", false},
    };
    for (const auto& c : casos) {
        f->FEdit->setText(c.texto);
        EXPECT_EQ(f->FLblEstado->text(), c.estado) << c.texto;
        EXPECT_EQ(f->FBtnOk->isEnabled(), c.enviar) << c.texto;
    }
    // Letters are not typed in.
    f->FEdit->setText("");
    for (const QChar c : QStringLiteral("48a99")) {
        // Real key events are needed here, since setText does not go through the filtering of
        // typed input. The key code can be 0 because the character travels in the event's text.
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f->FEdit, &tecla);
    }
    EXPECT_EQ(f->FEdit->text(), "4899");
    TWhatsApp::DefinirTrava({});
}

TEST(DestinoDocumento, ComandosEFechamento)
{
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    // Puts the Qt windows behind TWhatsApp for this test, while the scripted window service
    // decides how each one ends.
    auto qt = TServico<TJanelasWhatsApp>::Troca::De<TJanelasWhatsAppQt>();
    // The program's own dialogs: the windows are shown (through the scripted window service).
    std::unique_ptr<ServicoDialogo> antes = ServicoDialogo::Instalar(std::make_unique<ServicoDialogoQt>());
    // Closed with the window's box.
    EXPECT_EQ(TWhatsApp::PerguntarDestino("NFC-e autorizada", "O que deseja fazer?"), TDestinoDocumento::ddCancelar);
    for (const auto& [botao, destino] :
         std::vector<std::pair<const char*, TDestinoDocumento>>{{"btnImprimir", TDestinoDocumento::ddImprimir},
                                                                {"btnWhatsApp", TDestinoDocumento::ddWhatsApp},
                                                                {"btnCancelar", TDestinoDocumento::ddCancelar}}) {
        // The button's name is copied into the handler. The handler clicks the real button and
        // returns the result which that click left in the dialog, so the button wiring is tested
        // too.
        janelas->Ao<TFormDestinoDocumento>([nome = QString(botao)](TFormDestinoDocumento& d) {
            EXPECT_EQ(d.windowTitle(), "NFC-e autorizada");
            d.findChild<QCommandLinkButton*>(nome)->click();
            return d.result();
        });
        EXPECT_EQ(TWhatsApp::PerguntarDestino("NFC-e autorizada", "O que deseja fazer?"), destino) << botao;
    }
    // The number dialog: typed number, or cancelled.
    janelas->Ao<TFormNumeroZap>([](TFormNumeroZap& f) {
        // The hyphen is stripped on the way out: "4899999-8888" comes back as the 11 digits
        // 48999998888.
        f.FEdit->setText("4899999-8888");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(TWhatsApp::PedirNumero("Enviar", "", ""), "48999998888");
    // Cancelling gives an empty string even though a complete number was suggested, so callers can
    // take empty as "do not send".
    janelas->Ao<TFormNumeroZap>([](TFormNumeroZap&) { return int(QDialog::Rejected); });
    EXPECT_EQ(TWhatsApp::PedirNumero("Enviar", "48999998888", ""), "");

    // A scripted dialog service answers instead of the windows.
    auto* roteiro = new ServicoDialogoRoteiro;
    // Answers are used up in order: 1 goes to the destination question and means WhatsApp, the
    // text goes to the number question. They are set before the service is handed over.
    roteiro->respostas = {1, QStringLiteral("48 99999-8888")};
    ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo>(roteiro));
    janelas->exibidas.clear();
    EXPECT_EQ(TWhatsApp::PerguntarDestino("NFC-e autorizada", "O que deseja fazer?"), TDestinoDocumento::ddWhatsApp);
    EXPECT_EQ(TWhatsApp::PedirNumero("Enviar", "", ""), "48999998888");
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    ServicoDialogo::Instalar(std::move(antes));
}
