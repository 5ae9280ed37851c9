#pragma once
// The HTML viewer of the reports and receipts (TRelatorioHtml): the page in a QTextBrowser with
// "Imprimir A4", "Bobina 80mm" (a roll page 80 mm wide), "Salvar PDF" and "WhatsApp" (the page as a
// PDF queued for the customer's number, TWhatsApp::PerguntarEEnviar). Every window goes through
// ServicoJanelas, so a headless run or a test answers them.
#include "common/relatorios/RelatorioHtml.h"

#include <QDialog>

class QPrinter;
class QPushButton;
class QTextBrowser;
class TDados;

class TfrmVisualizadorHtml : public QDialog
{
    Q_OBJECT
public:
    TfrmVisualizadorHtml(TDados& dados, const QString& arquivo, const QString& titulo, QWidget* parent = nullptr);

    // The page printed on `impressora` in the width of its page.
    void Imprimir(QPrinter& impressora) const;
    // The page as an A4 PDF; false when the file cannot be written.
    bool GerarPdf(const QString& arquivo) const;

    void btnA4Click();
    void btn80mmClick();
    void btnPdfClick();
    void btnWhatsAppClick();

    QTextBrowser* txtRelatorio = nullptr;
    QPushButton* btnA4 = nullptr;
    QPushButton* btn80mm = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnWhatsApp = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    bool imprimirEscolhendo(QPrinter& impressora);

    TDados& m_dados;
    QString m_arquivo;
    QString m_titulo;
};

// The viewer as the reports' window (TServico<IVisualizadorHtml>).
class TVisualizadorHtmlQt : public IVisualizadorHtml
{
public:
    void Mostrar(TDados& dados, const QString& arquivo, const QString& titulo) override;
    static void Instalar();
};
