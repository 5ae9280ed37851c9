#pragma once
// The viewer of the HTML pages the system writes (TRelatorioHtml reports, receipts): the page in
// a QTextBrowser under "Visualizar Relatório", and the page's own buttons as the window's actions:
// "Imprimir A4" through the print dialog; "Imprimir 80mm" silently on this terminal's thermal
// printer (VENDAS_TERMINAIS.PORTA, "RAW:" + name allowed) on a page 80 mm wide and as tall as the
// laid-out page in its 80 mm layout (the print dialog when the terminal names no installed
// printer), or the caller's own 80 mm action; "Enviar WhatsApp" writes the page as a PDF beside
// the HTML file and hands it to TWhatsApp; "Salvar PDF" writes it where the user chooses. The
// page itself runs nothing: its script, buttons and links are not followed. Every window goes
// through ServicoJanelas, so a headless run or a test answers them.
#include "common/relatorios/RelatorioHtml.h"

#include <QDialog>

#include <functional>

class QPrinter;
class QPushButton;
class QTextBrowser;
class QTextDocument;
class TDados;

class TfrmVisualizadorHtml : public QDialog
{
    Q_OBJECT
public:
    TfrmVisualizadorHtml(TDados& dados, const QString& aArquivo, const QString& aTitulo,
                         std::function<void()> aAoTermica80 = {}, const QString& aFoneSugestao = {},
                         const QString& aNomeCliente = {}, QWidget* parent = nullptr);
    ~TfrmVisualizadorHtml() override;

    // Shows the file modally and returns when the window is closed. Without a viewer that can
    // render (WebViewDisponivel false), or when the file cannot be read, the file opens in the
    // system's browser and the log says why.
    static void Exibir(TDados& dados, const QString& aArquivo, const QString& aTitulo,
                       std::function<void()> aAoTermica80 = {}, const QString& aFoneSugestao = {},
                       const QString& aNomeCliente = {});
    // Whether this build's viewer can render a page.
    static bool WebViewDisponivel();
    static inline bool FRenderizadorDisponivel = true; // false: a build without the viewer (tests)

    // The page laid out for printing: A4 or, with `t80`, the 80 mm layout.
    std::unique_ptr<QTextDocument> Documento(bool t80) const;
    // The page printed on `impressora` (A4 layout).
    void Imprimir(QPrinter& impressora) const;
    // The page as an A4 PDF; false when the file cannot be written.
    bool GerarPdf(const QString& arquivo) const;
    // The 80 mm print on `impressora`: page 80 mm wide and as tall as the page (at least 80 mm).
    void Imprimir80(QPrinter& impressora) const;

    // The thermal printer of this terminal, when it is installed; empty otherwise.
    QString ImpressoraTermicaTerminal() const;
    // The PDF beside the HTML file (same name, ".pdf").
    QString CaminhoPdfTemp() const;
    void GerarPdfEEnviar();

    void btnA4Click();
    void btn80mmClick();
    void btnPdfClick();
    void btnWhatsAppClick() { GerarPdfEEnviar(); }

    bool Falhou() const { return FFalhou; }
    const QString& Motivo() const { return FMotivo; }
    const QString& TituloBase() const { return FTituloBase; }

    QTextBrowser* txtRelatorio = nullptr;
    QPushButton* btnA4 = nullptr;
    QPushButton* btn80mm = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnWhatsApp = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    void DispararImpressaoSilenciosa(const QString& impressora);
    void dialogo80();

    TDados& m_dados;
    QString FArquivo;
    QString FTituloBase;
    QString FHtml; // the page as shown: without its buttons bar and script
    bool FFalhou = false;
    QString FMotivo;
    std::function<void()> FAoTermica80;
    QString FFoneSugestao;
    QString FNomeCliente;
};

// The viewer as the reports' window (TServico<IVisualizadorHtml>); also installs the WhatsApp
// hand-off's windows (TJanelasWhatsAppQt).
class TVisualizadorHtmlQt : public IVisualizadorHtml
{
public:
    void Mostrar(TDados& dados, const QString& arquivo, const QString& titulo) override;
    static void Instalar();
};
