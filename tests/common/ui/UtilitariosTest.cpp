/*
 * Checks the document, conditional and text helpers, and that rounding a window masks out its
 * corner pixel but keeps the middle of the top edge.
 */
#include "common/ui/Utilitarios.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(Utilitarios, TextHelpers)
{
    EXPECT_EQ(LimparDocumento("ab.12-c"), "AB12C");
    EXPECT_EQ(IIf(true, 1, 2).toInt(), 1);
    EXPECT_EQ(SeTexto(false, "a", "b"), "b");
}

TEST(Janelas, RoundedCornersCutTheCornerPixels)
{
    QWidget w;
    w.resize(200, 100);
    ArredondarForm(&w, 40);
    EXPECT_FALSE(w.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(w.mask().contains(QPoint(100, 50)));
    EXPECT_TRUE(w.mask().contains(QPoint(100, 0)));
    ArredondarPainel(nullptr, 10); // nothing happens
}
