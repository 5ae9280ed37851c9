#pragma once
#include "fiscal/print/relatorio/RLFonte.h"

#include <QImage>
#include <QIODevice>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// One thing drawn on a prepared page, in the page's layout pixels (96 per inch, from the paper's
// top-left corner).
struct TRLItem
{
    enum class Tipo { Texto, Retangulo, Linha, Imagem };
    Tipo tipo = Tipo::Texto;
    // Texto: the line's box (its top is the line's top; the text sits on the baseline at
    // top + ascent), aligned left, right or centre within the box. Retangulo: the box. Linha:
    // from topLeft to bottomRight. Imagem: the target box.
    QRectF ret;

    QString texto;
    TRLFonte fonte;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    // Degrees counter-clockwise; 90 reads bottom to top within `ret` (the box as drawn on the page).
    int angulo = 0;
    // The text carries "{PAGINA}" and "{ULTIMA}", replaced by the page's number and the last
    // page of its report when drawn.
    bool paginacao = false;
    // Drawing limited to this box (an empty box: none).
    QRectF recorte;

    QColor cor = Qt::black;
    QColor fundo = Qt::transparent;
    double espessura = 1;
    Qt::PenStyle estilo = Qt::SolidLine;
    std::shared_ptr<const QImage> imagem;
};

// A page ready to be drawn.
struct TRLPagina
{
    QSizeF tamanhoMm; // the paper
    int numero = 1;   // within its report
    int ultima = 1;   // last page of its report
    std::vector<TRLItem> itens;

    QSizeF TamanhoPx() const { return tamanhoMm / 25.4 * 96.0; }
    // The paper as a page layout without margins (landscape when wider than tall).
    QPageLayout Layout() const;
};

// What a PDF file tells about itself: the title in its information dictionary, the keywords and
// the author (with title, creator and producer again) in its XMP metadata.
struct TRLInfoPDF
{
    QString Titulo;
    QString Assunto;
    QString PalavrasChave;
    QString Autor;
    QString Criador;
};

// The prepared pages of one job: one report, or several chained (each numbering its own pages).
class TRLDocumento
{
public:
    std::vector<TRLPagina> Paginas;

    int QuantidadePaginas() const { return int(Paginas.size()); }
    // The texts of a page, in drawing order (page numbers replaced), one line each.
    QStringList Textos(int pagina) const;
    void Acrescentar(TRLDocumento&& outro);

    // Draws the page on a painter whose device has `dpi` dots per inch, the page's top-left at
    // the painter's origin (the world transform is kept and multiplied).
    void Desenhar(QPainter& p, int pagina, double dpi) const;
    // Every page on a paged device (a printer, a PDF writer), each with its own paper; the
    // device's paper origin is the page's corner (a printer prints full page). Raises
    // ERLRelatorio when the device cannot be painted on.
    void Desenhar(QPagedPaintDevice& dispositivo) const;
    // The page as a picture, white paper, at `dpi`.
    QImage Imagem(int pagina, double dpi = 96) const;
    // Writes the pages as PDF into the device (opened for writing by the caller, or here when it
    // is closed). Raises ERLRelatorio when the device cannot be written.
    void ExportarPDF(QIODevice& saida, const TRLInfoPDF& info) const;
};
