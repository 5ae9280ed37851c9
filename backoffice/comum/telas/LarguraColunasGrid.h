#pragma once
// Fits a grid's named columns to the window (LargurasColunasGrid): the lists call it when they are
// shown and resized. A column's field is its header's Qt::UserRole text, else its title; hidden
// columns take no part.
#include <QString>

class QTableView;

void AjustarLarguraColunasGrid(QTableView* grade, const QString& pesos);
