#pragma once
// Pieces drawn alike on the DACTE and on the page of a CT-e event (internal to this library).
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <QString>

namespace MontagemDACTe {

// Arial at the given size.
TRLFonte fonte(double px, bool negrito = false);

// A boxed cell: the caption small at its top, the value below. Returns the cell's bottom.
double campo(TRLBanda& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor,
             Qt::Alignment a = Qt::AlignLeft);

// The access key in Code 128C, boxed across the width W at y. Returns the box's bottom.
double barraChave(TRLBanda& b, double W, double y, const QString& chave);

// The footer band: a rule and the name of the system (a default when blank) at the right.
void rodape(TRLRelatorio& r, const QString& sistema);

} // namespace MontagemDACTe
