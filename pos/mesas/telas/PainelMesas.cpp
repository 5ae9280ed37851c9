/*
 * Draws one page of the table list as coloured labels and turns mouse presses on them into
 * callbacks carrying the table code. The labels are created once; Mostrar binds them to a page and
 * stores each code in m_codigos at the label's index, which the event filter and PainelDaMesa then
 * read. The list is kept as a plain pointer so that the page buttons can redraw, so it must stay
 * alive while those buttons can be used.
 */
#include "pos/mesas/telas/PainelMesas.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesas {

TPainelMesas::TPainelMesas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnMesas"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    lblMesaAtual = new QLabel(this);
    lblMesaAtual->setObjectName(QStringLiteral("lblMesaAtual"));
    btnAnterior = new QPushButton(QStringLiteral("<"), this);
    btnAnterior->setObjectName(QStringLiteral("btnAnterior"));
    btnProxima = new QPushButton(QStringLiteral(">"), this);
    btnProxima->setObjectName(QStringLiteral("btnProxima"));
    for (QPushButton* b : {btnAnterior, btnProxima}) {
        // The buttons take neither the focus nor the Enter key of a surrounding dialog, so turning
        // pages does not disturb keyboard input elsewhere.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    topo->addWidget(lblMesaAtual, 1);
    topo->addWidget(btnAnterior);
    topo->addWidget(btnProxima);
    raiz->addLayout(topo);
    auto* grade = new QGridLayout;
    for (int i = 0; i < TMesas::kPorPagina; ++i) {
        auto* p = new QLabel(this);
        p->setObjectName(QStringLiteral("pnMesa%1").arg(i + 1));
        p->setAlignment(Qt::AlignCenter);
        p->setMinimumSize(90, 48);
        p->setFrameShape(QFrame::StyledPanel);
        // QLabel has no clicked signal, so the mouse events are caught through this filter.
        p->installEventFilter(this);
        // Panels fill row by row: with 4 columns, index 5 lands in row 1, column 1.
        grade->addWidget(p, i / TMesas::kColunas, i % TMesas::kColunas);
        m_paineis.push_back(p);
    }
    raiz->addLayout(grade, 1);
    connect(btnAnterior, &QPushButton::clicked, this, [this] {
        if (m_mesas && m_pagina > 0) Mostrar(*m_mesas, m_pagina - 1);
    });
    connect(btnProxima, &QPushButton::clicked, this, [this] {
        if (m_mesas && m_pagina + 1 < m_mesas->Paginas()) Mostrar(*m_mesas, m_pagina + 1);
    });
}

void TPainelMesas::Mostrar(const TMesas& mesas, int pagina)
{
    m_mesas = &mesas;
    // A negative page means the page of the current table: with 32 panels a page, list position 40
    // gives page 1. Without a current table it is page 0.
    if (pagina < 0) {
        pagina = 0;
        if (const TMesa* a = mesas.Atual())
            for (size_t i = 0; i < mesas.Lista().size(); ++i)
                if (mesas.Lista()[i].codigo == a->codigo) pagina = int(i) / TMesas::kPorPagina;
    }
    // A page beyond the end, for example after the list has shrunk, becomes the last one.
    // Paginas() must be at least 1 for the result to be a valid index.
    m_pagina = std::min(std::max(0, pagina), mesas.Paginas() - 1);
    const std::vector<TMesa> pag = mesas.Pagina(m_pagina);
    // Codes are cleared first, so panels left over on a short page keep 0, which the event filter
    // ignores.
    m_codigos.assign(m_paineis.size(), 0);
    const int atual = mesas.Atual() ? mesas.Atual()->codigo : 0;
    for (size_t i = 0; i < m_paineis.size(); ++i) {
        auto* p = static_cast<QLabel*>(m_paineis[i]);
        if (i >= pag.size()) {
            p->clear();
            p->setVisible(false);
            continue;
        }
        const TMesa& m = pag[i];
        m_codigos[i] = m.codigo;
        // The free and the occupied pictures: green and red panels with the table's number.
        p->setText(QStringLiteral("%1\n%2").arg(m.codigo).arg(m.Livre() ? QStringLiteral("LIVRE") : QStringLiteral("OCUPADA")));
        p->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; border: %2; }")
                             .arg(m.Livre() ? QStringLiteral("#2e7d32") : QStringLiteral("#c62828"),
                                  m.codigo == atual ? QStringLiteral("3px solid #ffd600") : QStringLiteral("1px solid #333")));
        p->setProperty("codigo", m.codigo);
        p->setVisible(true);
    }
    if (const TMesa* a = mesas.Atual())
        lblMesaAtual->setText(a->VIRTUAL_MESA + QStringLiteral(" - ") + a->VIRTUAL_SITUACAO);
    else
        lblMesaAtual->setText(QStringLiteral("Nenhuma mesa cadastrada"));
    btnAnterior->setEnabled(m_pagina > 0);
    btnProxima->setEnabled(m_pagina + 1 < mesas.Paginas());
}

QWidget* TPainelMesas::PainelDaMesa(int codigo) const
{
    // isVisible() is also false while the whole widget is hidden, so the result is then nullptr
    // even for a table on the current page.
    for (size_t i = 0; i < m_paineis.size(); ++i)
        if (m_codigos.size() > i && m_codigos[i] == codigo && m_paineis[i]->isVisible()) return m_paineis[i];
    return nullptr;
}

bool TPainelMesas::eventFilter(QObject* o, QEvent* e)
{
    // Qt delivers a plain press before the double-click event, so a double click runs AoClicar
    // first and AoDuploClique after it. The mouse button is not checked.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        for (size_t i = 0; i < m_paineis.size(); ++i)
            if (o == m_paineis[i] && i < m_codigos.size() && m_codigos[i] > 0) {
                // The code is copied because the callback may call Mostrar, which rewrites
                // m_codigos.
                const int codigo = m_codigos[i];
                if (e->type() == QEvent::MouseButtonDblClick) {
                    if (AoDuploClique) AoDuploClique(codigo);
                } else if (AoClicar) {
                    AoClicar(codigo);
                }
                return true;
            }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace mesas
