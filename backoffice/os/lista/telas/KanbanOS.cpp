/*
 * Builds a row of list widgets, one per status group, and turns clicks and drops on their tiles
 * into calls of AoClicar and AoSoltar. Each tile carries its order number as item data, which a
 * click, a drop and Cartoes read back. A drop goes from the column's dropEvent to Soltar, which
 * looks up where the order stands now and passes on the target group's letter. Groups have to be
 * added before tiles, because AdicionarCartao finds its list by the index that AdicionarGrupo
 * answered.
 */
#include "backoffice/os/lista/telas/KanbanOS.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The order number has a role of its own, so nothing has to parse it out of the visible caption.
constexpr int kPapelOS = Qt::UserRole + 1;

// A column's list: tiles start a drag; a drop reports to the board and moves nothing itself.
class TColunaKanban : public QListWidget
{
public:
    TColunaKanban(TKanbanOS* board, int indice, QWidget* pai) : QListWidget(pai), m_board(board), m_indice(indice)
    {
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setSpacing(3);
        setUniformItemSizes(true);
        // Equal minimum and maximum fix the width: 240 for the tile plus 26 gives 266 pixels for
        // each column.
        setMinimumWidth(TKanbanOS::kLarguraCartao + 26);
        setMaximumWidth(TKanbanOS::kLarguraCartao + 26);
    }

protected:
    void dropEvent(QDropEvent* e) override
    {
        // source() is null for a drag from outside the program and the cast gives null for other
        // widgets, so a foreign drop ends without a report.
        auto* origem = qobject_cast<QListWidget*>(e->source());
        QListWidgetItem* it = origem ? origem->currentItem() : nullptr;
        // The board is rebuilt by its owner after the drop: nothing moves here.
        e->setDropAction(Qt::IgnoreAction);
        // Accepted with IgnoreAction, the drag does not end as a move, after which the source view
        // would remove its own row.
        e->accept();
        if (it) m_board->Soltar(it->data(kPapelOS).toInt(), m_indice);
    }

private:
    TKanbanOS* m_board;
    int m_indice;
};

} // namespace

TKanbanOS::TKanbanOS(QWidget* pai) : QScrollArea(pai)
{
    setObjectName(QStringLiteral("FKanban"));
    setWidgetResizable(true);
    m_area = new QWidget(this);
    m_colunas = new QHBoxLayout(m_area);
    m_colunas->setSpacing(20);
    // This stretch stays the last layout entry; AdicionarGrupo relies on it when it inserts before
    // the end.
    m_colunas->addStretch();
    setWidget(m_area);
}

void TKanbanOS::Limpar()
{
    // The parent is the column widget that holds caption and list, so one delete takes both. It is
    // immediate: do not empty the board while one of its lists is still handling an event.
    for (TGrupo& g : m_grupos) delete g.lista->parentWidget();
    m_grupos.clear();
}

int TKanbanOS::AdicionarGrupo(const QString& titulo, const QString& letra, const QString& tinta)
{
    auto* coluna = new QWidget(m_area);
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 0, 0);
    auto* cab = new QLabel(titulo, coluna);
    cab->setStyleSheet(QStringLiteral("background:%1;color:#202A33;font-weight:bold;padding:6px;").arg(tinta));
    l->addWidget(cab);
    const int indice = m_grupos.size();
    auto* lista = new TColunaKanban(this, indice, coluna);
    lista->setObjectName(QStringLiteral("grupo_%1").arg(indice));
    l->addWidget(lista, 1);
    connect(lista, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (AoClicar) AoClicar(it->data(kPapelOS).toInt());
    });
    m_colunas->insertWidget(m_colunas->count() - 1, coluna);
    m_grupos.push_back({titulo, letra, lista});
    return indice;
}

int TKanbanOS::GrupoDaLetra(const QString& letra) const
{
    for (int i = 0; i < m_grupos.size(); ++i)
        if (m_grupos[i].letra == letra) return i;
    return -1;
}

void TKanbanOS::AdicionarCartao(int grupo, int os, const QString& nome, const QString& total, const QString& cor)
{
    if (grupo < 0 || grupo >= m_grupos.size()) return;
    QListWidget* lista = m_grupos[grupo].lista;
    // Tiles beyond the first 100 of a group are dropped silently, and Cartoes and GrupoDoCartao do
    // not find them.
    if (lista->count() >= kMaxCartoes) return;
    auto* it = new QListWidgetItem(QStringLiteral("OS %1\n%2\n%3").arg(os).arg(nome, total), lista);
    it->setData(kPapelOS, os);
    it->setSizeHint(QSize(kLarguraCartao, kAlturaCartao));
    it->setBackground(QColor(cor));
    it->setForeground(Qt::white);
}

int TKanbanOS::Grupos() const
{
    return m_grupos.size();
}

QString TKanbanOS::LetraDoGrupo(int grupo) const
{
    return grupo >= 0 && grupo < m_grupos.size() ? m_grupos[grupo].letra : QString();
}

QString TKanbanOS::TituloDoGrupo(int grupo) const
{
    return grupo >= 0 && grupo < m_grupos.size() ? m_grupos[grupo].titulo : QString();
}

QList<int> TKanbanOS::Cartoes(int grupo) const
{
    QList<int> r;
    if (grupo < 0 || grupo >= m_grupos.size()) return r;
    for (int i = 0; i < m_grupos[grupo].lista->count(); ++i) r << m_grupos[grupo].lista->item(i)->data(kPapelOS).toInt();
    return r;
}

int TKanbanOS::GrupoDoCartao(int os) const
{
    for (int g = 0; g < m_grupos.size(); ++g)
        if (Cartoes(g).contains(os)) return g;
    return -1;
}

void TKanbanOS::Soltar(int os, int grupo)
{
    if (grupo < 0 || grupo >= m_grupos.size()) return;
    const int origem = GrupoDoCartao(os);
    // An order without a tile on the board gives -1 and is ignored.
    if (origem < 0 || origem == grupo) return;
    if (AoSoltar) AoSoltar(os, m_grupos[grupo].letra);
}
