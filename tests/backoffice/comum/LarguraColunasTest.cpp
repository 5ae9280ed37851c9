/*
 * Runs LargurasColunasGrid over a table of grids and compares the whole list of widths it returns.
 * Named columns share the width left by the others in proportion to their weights, and the last
 * named one takes the rounding remainder. Where no named column exists or the weights give no
 * usable sum, the widths come back unchanged.
 */
#include "backoffice/comum/LarguraColunas.h"

#include <gtest/gtest.h>

namespace {

TEST(LarguraColunas, PartilhaDaLarguraLivre)
{
    const QVector<TColunaGrade> tres{{"CODIGO", 100}, {"DESCRICAO", 50}, {"SITUACAO", 80}};
    const struct
    {
        const char* nome;
        QVector<TColunaGrade> colunas;
        // The client width is the one shared out, except when it is too small, as before the first
        // drawing: with 40 and 600, 600 is used and DESCRICAO gets 395 again.
        int cliente, total;
        // The indicator column costs 11 more, 33 taken off instead of 22.
        bool indicador;
        const char* pesos;
        // The minimum widths can exceed the share: with D=9 and E=1 of 180, D gets 162 and E is
        // raised from 18 to 60, 222 in all.
        QVector<int> esperado;
    } casos[] = {
        // 600 - 22 - (100 + 1) - (80 + 1) - 1
        {"uma nomeada", tres, 600, 610, false, "DESCRICAO=1", {100, 395, 80}},
        // 800 - 33 - 101 - 2 = 664: 3 x 664 / 5 = 398, the last the rest
        {"pesos 3 e 2 com indicador", tres, 800, 810, true, " descricao =3;SITUACAO=2", {100, 398, 266}},
        {"antes do primeiro desenho", tres, 40, 600, false, "DESCRICAO", {100, 395, 80}},
        {"peso que nao e numero conta 1", tres, 800, 810, false, "DESCRICAO=x;SITUACAO=1", {100, 337, 338}},
        {"pelo menos 90 por nomeada", {{"CODIGO", 150}, {"DESCRICAO", 10}}, 200, 210, false, "DESCRICAO=1", {150, 90}},
        // share 180: 1 x 180 / 10 = 18 becomes 60, the last 120
        {"pelo menos 60 cada", {{"A", 500}, {"D", 10}, {"E", 10}}, 300, 310, false, "D=1;E=9", {500, 60, 120}},
        {"a ultima pelo menos 60", {{"A", 500}, {"D", 10}, {"E", 10}}, 300, 310, false, "D=9;E=1", {500, 162, 60}},
        {"pesos somando zero", tres, 800, 810, false, "DESCRICAO=0;SITUACAO=0", {100, 50, 80}},
        {"pesos negativos", tres, 800, 810, false, "DESCRICAO=-3;SITUACAO=1", {100, 50, 80}},
        {"nenhuma coluna nomeada existe", tres, 800, 810, false, "RAZAO=3;CHAVE=2", {100, 50, 80}},
        {"lista vazia", tres, 800, 810, false, "", {100, 50, 80}},
        {"grade sem colunas", {}, 800, 810, false, "DESCRICAO=1", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LargurasColunasGrid(c.colunas, c.cliente, c.total, c.indicador, QString::fromLatin1(c.pesos)), c.esperado)
            << c.nome;
}

} // namespace
