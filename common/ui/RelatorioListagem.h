#pragma once
// The printed listings of the back-office screens: the company header, a title, optional
// parameter lines, columns of text, optional closing lines and "Relatório emitido em" with the
// page number, drawn with QPainter on a paged device (the preview's printer or a PDF).
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;
class TDados;

struct TRelatorioListagem
{
    QString titulo;
    QStringList parametros;      // lines under the title
    QStringList cabecalho;       // column titles
    QVector<int> colunas;        // x of each column, in pixels of a 96-dpi page
    QVector<int> direita;        // indexes of the columns aligned to the right (amounts)
    QVector<QStringList> linhas; // rows
    QStringList fechamento;      // lines after the rows (totals, summary)
    QVector<int> grupos;         // indexes of rows drawn as group titles (their first text, bold, across the page)
    bool paisagem = false;       // landscape A4
};

// Draws on a painter already on `dispositivo`; `novaPagina` starts each page after the first.
// Answers the number of pages.
int DesenharRelatorio(QPainter& p, const QPaintDevice& dispositivo, const TRelatorioListagem& r, TDados& dados,
                      const std::function<void()>& novaPagina);
int DesenharRelatorio(QPagedPaintDevice& dispositivo, const TRelatorioListagem& r, TDados& dados);
// Page `pagina` (1 the first) alone, as the whole drawing puts it, on a painter over a one-page
// device (an image); with `pagina` 0 nothing is drawn. Answers the number of pages of the listing.
int DesenharPaginaRelatorio(QPainter& p, const QPaintDevice& dispositivo, const TRelatorioListagem& r, TDados& dados,
                            int pagina);
// The same drawing into an A4 PDF file.
bool GerarPdfRelatorio(const QString& arquivo, const TRelatorioListagem& r, TDados& dados);
// A print preview over the drawing (shown by the caller through ServicoJanelas); `impressora`
// is kept by the caller for the next preview.
std::unique_ptr<QPrintPreviewDialog> CriarVisualizacaoRelatorio(QWidget* pai, std::unique_ptr<QPrinter>& impressora,
                                                                const QString& nome,
                                                                std::function<TRelatorioListagem()> montar,
                                                                TDados& dados);
