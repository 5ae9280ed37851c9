/*
 * Draws a packaging label from a layout in millimetres onto a PDF, a printer or a preview image.
 * Desenhar does the drawing in device units; the other methods set up a device and pass it the
 * number of units in one millimetre. The page margins are zero because Desenhar adds the layout's
 * own margin.
 */
#include "backoffice/produtos/telas/DesenhoEtiquetaEmbalagem.h"

#include "fiscal/print/DesenhoCodigoBarras.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

void DesenhoEtiquetaEmbalagem::Desenhar(QPainter& p, const TLayoutEtiqueta& layout, const TEtiquetaEmbalagem& e,
                                        double mm)
{
    const double m = layout.margem * mm;
    for (const TElementoLayout& el : layout.elementos) {
        const QRectF area(m + el.x * mm, m + el.y * mm, el.largura * mm, el.altura * mm);
        const QString texto = TLayoutEtiqueta::Preencher(el.texto, e);
        if (el.tipo == TElementoLayout::TTipo::Barras) {
            DesenhoCodigoBarras::Desenhar(p, area, texto, true);
            continue;
        }
        QFont f(QStringLiteral("Sans Serif"));
        // Points to device units: 1 pt = 25.4 / 72 mm.
        f.setPixelSize(qMax(1, int(el.fonte * 25.4 / 72.0 * mm)));
        f.setBold(el.negrito);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texto);
    }
}

bool DesenhoEtiquetaEmbalagem::GerarPdf(const QString& arquivo, const TLayoutEtiqueta& layout,
                                        const TEtiquetaEmbalagem& e)
{
    QPdfWriter pdf(arquivo);
    pdf.setTitle(QStringLiteral("Etiqueta de Embalagem"));
    pdf.setPageSize(QPageSize(QSizeF(layout.largura, layout.altura), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Must match the 300 in the scale given to Desenhar (about 11.81 units per millimetre);
    // changing one alone would resize the drawing on the page.
    pdf.setResolution(300);
    QPainter p;
    if (!p.begin(&pdf)) return false;
    Desenhar(p, layout, e, 300 / 25.4);
    return p.end();
}

bool DesenhoEtiquetaEmbalagem::Imprimir(QPrinter& impressora, const TLayoutEtiqueta& layout,
                                        const TEtiquetaEmbalagem& e)
{
    impressora.setPageSize(QPageSize(QSizeF(layout.largura, layout.altura), QPageSize::Millimeter));
    impressora.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&impressora)) return false;
    // The scale follows the printer's resolution, so the label keeps its physical size: 600 dpi
    // gives about 23.62 units per millimetre.
    Desenhar(p, layout, e, impressora.resolution() / 25.4);
    return p.end();
}

QImage DesenhoEtiquetaEmbalagem::Previa(const TLayoutEtiqueta& layout, const TEtiquetaEmbalagem& e, double px)
{
    // Here px is pixels per millimetre: a 100 x 50 label at 4 gives 400 x 200. The minimum of 1
    // avoids a null image, on which QPainter cannot draw.
    QImage img(qMax(1, int(layout.largura * px)), qMax(1, int(layout.altura * px)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Desenhar(p, layout, e, px);
    return img;
}
