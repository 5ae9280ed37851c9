/*
 * Gathers the visible columns of a grid with their fields and present widths, asks
 * LargurasColunasGrid for new widths and applies them; a null grid, one without a model or one
 * with no visible column is left as it is.
 */
#include "backoffice/comum/telas/LarguraColunasGrid.h"

#include "backoffice/comum/LarguraColunas.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

void AjustarLarguraColunasGrid(QTableView* grade, const QString& pesos)
{
    if (!grade || !grade->model()) return;
    const QAbstractItemModel* modelo = grade->model();
    // Parallel lists: with column 1 of 3 hidden, indices is {0, 2} and the second width goes to
    // column 2.
    QVector<int> indices;
    QVector<TColunaGrade> colunas;
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (grade->isColumnHidden(c)) continue;
        QString campo = modelo->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        if (campo.trimmed().isEmpty()) campo = modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        indices.append(c);
        colunas.append({campo, grade->columnWidth(c)});
    }
    if (colunas.isEmpty()) return;
    const QVector<int> larguras = LargurasColunasGrid(colunas, grade->contentsRect().width(), grade->width(),
                                                      grade->verticalHeader()->isVisible(), pesos);
    for (int k = 0; k < indices.size(); ++k)
        if (larguras.at(k) != colunas.at(k).Largura) grade->setColumnWidth(indices.at(k), larguras.at(k));
}
