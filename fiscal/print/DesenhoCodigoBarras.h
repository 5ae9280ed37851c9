#pragma once
// Barcodes drawn with QPainter, beside the QR raster of the receipts: EAN-13 for a 13-digit code
// with a correct check digit (or 12 digits, the check digit appended), Code 128 for anything else
// (subset C for digit pairs, B for the rest). Bars are filled rectangles, so the output is as sharp
// on a PDF as on a printer.
#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

namespace DesenhoCodigoBarras {

// The EAN-13 check digit of twelve digits (weights 1 and 3 from the left).
int DigitoEAN13(const QString& dozeDigitos);
// The code is drawn as EAN-13.
bool EhEAN13(const QString& codigo);
// The 95 modules of an EAN-13 (true: bar), guards included; empty when the code is no EAN-13.
std::vector<bool> ModulosEAN13(const QString& codigo);
// The modules of the code: EAN-13 when it is one, else Code 128 (a character outside printable
// ASCII raises).
std::vector<bool> Modulos(const QString& codigo);
// The bars of a module row: the first module and the width, in modules, of each run of bars.
std::vector<std::pair<int, int>> Barras(const std::vector<bool>& modulos);
// Draws the code across the area (a quiet zone of 10 % on each side), with the human-readable text
// under the bars when `comTexto`.
void Desenhar(QPainter& p, const QRectF& area, const QString& codigo, bool comTexto = true);

} // namespace DesenhoCodigoBarras
