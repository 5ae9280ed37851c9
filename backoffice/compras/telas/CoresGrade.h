#pragma once
// The look of the purchasing lists' grids: rows in alternating colours, the selected row bold on grey
// (TModeloListaCompras::CorLinha).
class QTableWidget;

// Every row of the grid painted for the current row.
void PintarLinhasGrade(QTableWidget* grade);
// Only the rows `atual` and `anterior`, after the current row moved.
void RepintarLinhasGrade(QTableWidget* grade, int atual, int anterior);
