#pragma once
// Small pieces the label windows share: the product windows' named buttons, and read-only grids of
// whole rows.
#include "backoffice/produtos/telas/ComponentesTela.h"

#include <QHeaderView>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableWidget>

namespace etiquetas_telas {

using produtos_telas::botao;
using produtos_telas::u;

inline QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    return g;
}

inline void celula(QTableWidget* g, int l, int c, const QString& t)
{
    g->setItem(l, c, new QTableWidgetItem(t));
}

} // namespace etiquetas_telas
