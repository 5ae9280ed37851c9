// The printers and preview of this computer for the report layer: the named printer, copies and
// duplex; the fall back to the default printer for a name this computer does not know (written
// to the log); no printer at all refused with the printer's name, nothing reported printed; the
// printer dialog; the preview "DANFe" with its "Salvar PDF".
#include "common/base/LogOperacao.h"
#include "common/ui/DestinoImpressaoQt.h"
#include "fiscal/print/relatorio/RLRelatorio.h"
#include "tests/support/MensagemExcecao.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Prepares a document with one record per page. For paginas = 2 the records 1 and 2 are accepted
// and 3 ends the data; the band prints "Página de teste 1" and, after a page break, "Página de
// teste 2".
TRLDocumento documento(int paginas)
{
    TRLRelatorio r;
    TRLSubRelatorio& s = r.AdicionarSubRelatorio(QStringLiteral("s"));
    // DataRecord stores the current record here and BeforePrint reads it; both callbacks share
    // ownership of the counter.
    auto n = std::make_shared<int>(0);
    s.DataRecord = [paginas, n](int k) {
        *n = k;
        return k <= paginas;
    };
    TRLBanda& b = s.AdicionarBanda(QStringLiteral("b"));
    TRLRotulo& l = b.Adicionar<TRLRotulo>();
    l.DefinirGeometria(0, 0, 300, 20);
    // The label is captured by reference, which holds because Preparar runs the callbacks while
    // the report still exists. Breaking only from record 2 on avoids an empty first page.
    b.BeforePrint = [n, &l](TRLBanda& banda) {
        banda.QuebrarPaginaAntes = *n > 1;
        l.Texto = QStringLiteral("Página de teste %1").arg(*n);
        return true;
    };
    return r.Preparar();
}

QString mensagem(const std::function<void()>& f)
{
    return testsupport::MensagemDe(f);
}

// Replaces the windows and printers with scripted ones and sends each job to a PDF in a temporary
// folder, where its pages can be counted.
class DestinoQt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // InstalarJanelas also fills in the janelas pointer, so this has to come before janelas is
        // used.
        troca = std::make_unique<TServico<ServicoJanelas>::Troca>(testsupport::InstalarJanelas(janelas));
        // Called with the printer chosen for the job. It notes the name, copies and duplex before
        // turning the output into a PDF file, so no paper is used.
        janelas->preparar = [this](QPrinter& p, const QString& nome) {
            usada = nome;
            copias = p.copyCount();
            duplex = p.duplex();
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(arquivo);
        };
        arquivo = pasta.filePath(QStringLiteral("impresso.pdf"));
        TLog::DefinirRaiz(pasta.filePath(QStringLiteral("logs")));
    }
    // The log root is a process-wide setting and the temporary folder is about to disappear.
    void TearDown() override { TLog::DefinirRaiz(QString()); }
    QString logs() const { return testsupport::TextoDosLogs(pasta.filePath(QStringLiteral("logs"))); }

    QTemporaryDir pasta;
    QString arquivo;
    QString usada;
    int copias = 0;
    // Starts at a value other than the one the test expects, so DuplexNone can only come from the
    // job.
    QPrinter::DuplexMode duplex = QPrinter::DuplexAuto;
    // Not owned here: it is usable while troca keeps the scripted windows installed.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::unique_ptr<TServico<ServicoJanelas>::Troca> troca;
    TDestinoImpressaoQt destino;
};

} // namespace

TEST_F(DestinoQt, ImprimeNaImpressoraPedidaOuNaPadraoENuncaEmNenhuma)
{
    // The requested printer is the second one, so taking simply the first would be noticed.
    janelas->impressoras = {QStringLiteral("Escritorio"), QStringLiteral("Balcao")};
    TRLOpcoesImpressao op;
    op.Impressora = QStringLiteral("Balcao");
    op.Copias = 2;
    ASSERT_TRUE(destino.Imprimir(documento(2), op));
    EXPECT_EQ(usada, "Balcao");
    EXPECT_EQ(copias, 2);
    EXPECT_EQ(duplex, QPrinter::DuplexNone);
    // Two copies are a setting of the printer; the document itself keeps its two pages.
    EXPECT_EQ(testpdf::paginas(arquivo), 2);
    EXPECT_TRUE(testpdf::texto(arquivo, 2).contains(QString::fromUtf8("Página de teste 2")));

    // A name this computer does not know: the default printer, said in the log.
    QFile::remove(arquivo);
    op.Impressora = QStringLiteral("HP-Inexistente");
    ASSERT_TRUE(destino.Imprimir(documento(1), op));
    // Which of the two is the default is left open here; it just has to be one that exists.
    EXPECT_TRUE(usada == "Escritorio" || usada == "Balcao") << usada.toStdString();
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(logs().contains("HP-Inexistente")) << logs().toStdString();

    // No printer at all: refused, nothing printed.
    QFile::remove(arquivo);
    // op still names the unknown printer, and that name must appear in the error.
    janelas->impressoras.clear();
    usada.clear();
    EXPECT_EQ(mensagem([&] { destino.Imprimir(documento(1), op); }),
              QString::fromUtf8("Impressora não encontrada: HP-Inexistente"));
    EXPECT_TRUE(usada.isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(DestinoQt, DialogoDaImpressoraEVisualizacaoComSalvarPDF)
{
    janelas->impressoras = {QStringLiteral("Balcao")};
    TRLOpcoesImpressao op;
    op.MostrarDialogo = true;
    // The scripted operator cancels. That is a normal outcome, reported as false and not as an
    // exception.
    janelas->Ao<QPrintDialog>([](QPrintDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(destino.Imprimir(documento(1), op));
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(janelas->exibidas, QStringList{"QPrintDialog"});

    // The preview: modal, captioned, its "Salvar PDF" writes through the job's filter.
    TRLFiltroPDF filtro;
    filtro.Info.Titulo = QString::fromUtf8("DANFE - Nota fiscal nº 000.000.001");
    // The name is given without an extension; the saved file must end in ".pdf".
    const QString salvo = pasta.filePath(QStringLiteral("salvo"));
    janelas->arquivos = {salvo};
    QString titulo;
    bool modal = false;
    // Runs in place of the operator while the preview is on display: it notes the caption and
    // modality, then presses the button found by its text.
    janelas->Ao<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
        titulo = d.windowTitle();
        modal = d.isModal();
        for (QAction* a : d.findChildren<QAction*>())
            if (a->text() == QLatin1String("Salvar PDF")) a->trigger();
        return int(QDialog::Accepted);
    });
    op.TituloVisualizacao = QStringLiteral("DANFe");
    destino.Visualizar(documento(3), op, &filtro);
    EXPECT_EQ(titulo, "DANFe");
    EXPECT_TRUE(modal);
    EXPECT_EQ(testpdf::paginas(salvo + ".pdf"), 3);
    // The title set in the filter has to reach the PDF's own metadata, accents included.
    EXPECT_EQ(testpdf::campoInfo(salvo + ".pdf", "Title"), filtro.Info.Titulo);
}
