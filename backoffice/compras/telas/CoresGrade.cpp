/*
 * Paints grid rows in the purchase list model's colours, either the whole grid or just the two
 * rows that a move of the current row touches.
 */
#include "backoffice/compras/telas/CoresGrade.h"

#include "backoffice/compras/ListaCompras.h"

#include <QTableWidget>

namespace {

// Red sits in the lowest byte: 0x804020 gives red 32, green 64, blue 128.
QColor Cor(unsigned bbggrr)
{
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

void pintar(QTableWidget* grade, int linha, bool selecionada)
{
    // Qt gives -1 when no row is current, so that value must pass harmlessly.
    if (linha < 0 || linha >= grade->rowCount()) return;
    for (int c = 0; c < grade->columnCount(); ++c)
        if (auto* it = grade->item(linha, c)) {
            it->setBackground(Cor(TModeloListaCompras::CorLinha(linha, selecionada)));
            QFont f = it->font();
            f.setBold(selecionada);
            it->setFont(f);
        }
}

} // namespace

void PintarLinhasGrade(QTableWidget* grade)
{
    for (int r = 0; r < grade->rowCount(); ++r) pintar(grade, r, r == grade->currentRow());
}

void RepintarLinhasGrade(QTableWidget* grade, int atual, int anterior)
{
    if (anterior != atual) pintar(grade, anterior, false);
    pintar(grade, atual, true);
}
