#pragma once
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <functional>

// Small builders of the page layouts whose bands are made in their BeforePrint (the roll DANFCe,
// the A4 DANFCe, the event and voided-number reports, the SAT receipt): a line of text, a memo
// as tall as its lines, a rule.
namespace RLMontagem {

TRLFonte Fonte(double px, bool negrito = false, const QString& nome = QStringLiteral("Arial"));
// A one-line label of the font's height, aligned within the box.
TRLRotulo& Rotulo(TRLBanda& b, const QString& texto, double x, double y, double w, const TRLFonte& f,
                  Qt::Alignment a = Qt::AlignLeft);
// A memo wrapped at `w`, as tall as its lines (one line at least).
TRLMemo& Memo(TRLBanda& b, const QString& texto, double x, double y, double w, const TRLFonte& f,
              Qt::Alignment a = Qt::AlignLeft);
// A horizontal rule across `w` at height y.
TRLDesenho& Linha(TRLBanda& b, double x, double y, double w, Qt::PenStyle estilo = Qt::SolidLine,
                  double espessura = 0.75);
TRLDesenho& Quadro(TRLBanda& b, double x, double y, double w, double h, double espessura = 0.75);

// A band of the report whose BeforePrint makes its controls and sets its height (no growth).
TRLBanda& Banda(TRLRelatorio& r, TRLTipoBanda tipo, const QString& nome, std::function<bool(TRLBanda&)> antes);
// The same, for the band of a sub-report.
TRLBanda& Banda(TRLSubRelatorio& s, const QString& nome, std::function<bool(TRLBanda&)> antes);

// The bottom of the lowest visible control of the band.
double Base(const TRLBanda& b);

} // namespace RLMontagem
