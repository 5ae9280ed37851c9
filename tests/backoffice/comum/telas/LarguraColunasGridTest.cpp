#include "backoffice/comum/telas/LarguraColunasGrid.h"

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// The window's grid: the named column takes the free width, the others and a hidden one keep theirs.
TEST(LarguraColunasGrid, ColunaNomeadaOcupaALarguraLivre)
{
    QTableWidget grade(2, 4);
    grade.setHorizontalHeaderLabels({"Código", "Descrição", "UF", "Oculta"});
    grade.horizontalHeaderItem(1)->setData(Qt::UserRole, "DESCRICAO");
    grade.verticalHeader()->hide();
    grade.resize(700, 300);
    grade.show();
    for (int c = 0; c < 4; ++c) grade.setColumnWidth(c, 80);
    grade.setColumnHidden(3, true);

    AjustarLarguraColunasGrid(&grade, "DESCRICAO=1;OCULTA=5");
    const int esperado = grade.contentsRect().width() - 22 - 2 * 81 - 1;
    EXPECT_EQ(grade.columnWidth(1), esperado);
    EXPECT_EQ(grade.columnWidth(0), 80);
    EXPECT_EQ(grade.columnWidth(2), 80);

    // A column is also found by its title.
    AjustarLarguraColunasGrid(&grade, "uf=1;DESCRICAO=1");
    EXPECT_EQ(grade.columnWidth(0), 80);
    EXPECT_EQ(grade.columnWidth(1) + grade.columnWidth(2), grade.contentsRect().width() - 22 - 81 - 2);

    AjustarLarguraColunasGrid(nullptr, "DESCRICAO=1");
}

} // namespace
