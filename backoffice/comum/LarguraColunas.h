#pragma once
// The widths a grid's columns take when its free width is shared among the columns named in a list
// of FIELD=weight pairs separated by ";" ("DESCRICAO=3;SITUACAO=2"; a missing or non-numeric weight
// counts 1). The free width is the grid's client width (its whole width while the client area is
// 50 px or less, before the first layout) less 33 px with the row indicator or 22 px without, less
// the width plus 1 px of every column not named, less 1 px per named column, and at least 90 px per
// named column. Each named column gets weight x free / total weight, at least 60 px, the last one
// what is left (at least 60 px); the others keep their widths. Without columns, or with weights
// adding up to less than 1, nothing changes.
#include <QString>
#include <QVector>

struct TColunaGrade
{
    QString Campo; // the field shown (compared trimmed, in upper case)
    int Largura = 0;
};

QVector<int> LargurasColunasGrid(const QVector<TColunaGrade>& colunas, int larguraCliente, int larguraTotal,
                                 bool indicador, const QString& pesos);
