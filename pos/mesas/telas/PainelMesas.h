#pragma once
// The tables of the tables tab as a grid of panels, 4 columns by 8 rows a page, each with the
// table's number and the free or the occupied picture; a click chooses a table, a double click
// opens it. Pages turn with "<" and ">".
#include "pos/mesas/Mesas.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace mesas {

class TPainelMesas : public QWidget
{
    Q_OBJECT
public:
    explicit TPainelMesas(QWidget* parent = nullptr);

    std::function<void(int codigo)> AoClicar;
    std::function<void(int codigo)> AoDuploClique;

    // Shows page `pagina` of the list (the current table's page when -1).
    void Mostrar(const TMesas& mesas, int pagina = -1);
    int Pagina() const { return m_pagina; }
    // The panel of table `codigo` on the page shown (nullptr: not shown).
    QWidget* PainelDaMesa(int codigo) const;

    QLabel* lblMesaAtual = nullptr; // VIRTUAL_MESA and VIRTUAL_SITUACAO of the current table
    QPushButton *btnAnterior = nullptr, *btnProxima = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::vector<QWidget*> m_paineis;
    std::vector<int> m_codigos;
    const TMesas* m_mesas = nullptr;
    int m_pagina = 0;
};

} // namespace mesas
