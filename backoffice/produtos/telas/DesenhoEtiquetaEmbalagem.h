#pragma once
// A packaging label drawn from its layout with QPainter: to a PDF file, to a printer, or to an
// image for the preview of "Layouts de Etiqueta".
#include "backoffice/produtos/Embalagens.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace DesenhoEtiquetaEmbalagem {
// Draws the label with its top-left corner at the painter's origin, `pontosPorMm` device units a
// millimetre.
void Desenhar(QPainter& p, const TLayoutEtiqueta& layout, const TEtiquetaEmbalagem& e, double pontosPorMm);
// One page of the layout's size; false when the file cannot be written.
bool GerarPdf(const QString& arquivo, const TLayoutEtiqueta& layout, const TEtiquetaEmbalagem& e);
bool Imprimir(QPrinter& impressora, const TLayoutEtiqueta& layout, const TEtiquetaEmbalagem& e);
QImage Previa(const TLayoutEtiqueta& layout, const TEtiquetaEmbalagem& e, double pixelsPorMm = 8);
} // namespace DesenhoEtiquetaEmbalagem
