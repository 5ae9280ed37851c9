/*
 * Ties a list's search state to the grid titles, the frame and the search box. A title click goes
 * to Clicar, which lets TPesquisaLista accept or refuse the column, then Marcar redraws the
 * widgets from that state and AoPesquisar runs the search. The chosen column lives in
 * TPesquisaLista, held by reference, so it must outlive this object. The constructor does not call
 * Marcar: the screen sets its hooks first and then asks for the first marking.
 */
#include "common/ui/PesquisaListaUi.h"

#include "common/base/Ambiente.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTableView>

TPesquisaListaUi::TPesquisaListaUi(TPesquisaLista& pesquisa, QAbstractItemView* grade, QGroupBox* moldura,
                                   QLineEdit* caixa, QObject* parent)
    : QObject(parent), m_pesquisa(pesquisa), m_grade(grade), m_moldura(moldura), m_caixa(caixa)
{
    // Other kinds of view have no such header; for them a section can still be chosen by calling
    // Clicar.
    if (auto* t = qobject_cast<QTableView*>(m_grade)) {
        t->horizontalHeader()->setSectionsClickable(true);
        connect(t->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { Clicar(s); });
    }
    if (m_moldura) {
        m_de = new QDateEdit(m_moldura);
        m_ate = new QDateEdit(m_moldura);
        for (QDateEdit* d : {m_de, m_ate}) {
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            d->hide();
            if (m_moldura->layout()) m_moldura->layout()->addWidget(d);
            connect(d, &QDateEdit::dateChanged, this, [this] {
                // The dates exist, hidden, while a text column is chosen too; a change made then
                // starts no search.
                if (m_pesquisa.EhPeriodo() && AoPesquisar) AoPesquisar();
            });
        }
        m_de->setObjectName(QStringLiteral("edtDataInicial"));
        m_ate->setObjectName(QStringLiteral("edtDataFinal"));
    }
    if (m_caixa) m_caixa->installEventFilter(this);
}

void TPesquisaListaUi::titulo(int secao, const QString& texto, bool negrito, bool italico)
{
    // A negative section stands for a search column that the grid does not show.
    if (!m_grade || !m_grade->model() || secao < 0) return;
    QAbstractItemModel* m = m_grade->model();
    m->setHeaderData(secao, Qt::Horizontal, texto, Qt::DisplayRole);
    QFont f = m_grade->font();
    f.setBold(negrito);
    f.setItalic(italico);
    m->setHeaderData(secao, Qt::Horizontal, f, Qt::FontRole);
}

void TPesquisaListaUi::Marcar()
{
    // Walking by section also rewrites the titles of sections tied to no search column; the walk
    // by search column below leaves those as they are.
    if (TituloDaSecao && ColunaDaSecao && m_grade && m_grade->model()) {
        // Every section of the grid with its own caption, ">>" on the one of the chosen column.
        for (int s = 0; s < m_grade->model()->columnCount(); ++s) {
            const bool escolhida = ColunaDaSecao(s) == m_pesquisa.Coluna();
            titulo(s, (escolhida ? QStringLiteral(">>") : QString()) + TituloDaSecao(s), escolhida,
                   !escolhida && OutrosItalicos);
        }
    } else {
        const auto& colunas = m_pesquisa.Colunas();
        for (int c = 0; c < colunas.size(); ++c) {
            const int s = SecaoDaColuna ? SecaoDaColuna(c) : c;
            const bool escolhida = c == m_pesquisa.Coluna();
            titulo(s, m_pesquisa.TituloMostrado(c), escolhida, !escolhida && OutrosItalicos);
        }
    }
    if (m_moldura) m_moldura->setTitle(m_pesquisa.Moldura(Tecla));
    const bool periodo = m_pesquisa.EhPeriodo();
    if (m_caixa) m_caixa->setVisible(!periodo);
    if (m_de && m_ate) {
        // The period is filled when it comes into view: on 15/03 it becomes 01/03 to 15/03. While
        // the dates are visible, another Marcar keeps what the user chose. isVisible() is also
        // false while the screen itself is hidden, so marking before it is shown fills them again.
        if (periodo && !m_de->isVisible()) {
            const QDate hoje = TAmbiente::Atual().Agora().date();
            // Without the blockers the first setDate would start a search while the second date
            // still had its old value.
            const QSignalBlocker b1(m_de), b2(m_ate);
            m_de->setDate(QDate(hoje.year(), hoje.month(), 1));
            m_ate->setDate(hoje);
        }
        m_de->setVisible(periodo);
        m_ate->setVisible(periodo);
    }
}

void TPesquisaListaUi::Clicar(int secao)
{
    const int coluna = ColunaDaSecao ? ColunaDaSecao(secao) : secao;
    if (!m_pesquisa.Clicar(coluna)) return;
    if (m_caixa && LimparAoClicar) {
        const QSignalBlocker b(m_caixa);
        m_caixa->clear();
    }
    // Marcar goes first: it shows the box or the dates that FocarCaixa then focuses, and fills the
    // period before the search runs.
    Marcar();
    FocarCaixa();
    if (AoPesquisar) AoPesquisar();
}

void TPesquisaListaUi::SoMaiusculas()
{
    if (!m_caixa) return;
    connect(m_caixa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited comes from the user's typing and not from setText, so this does not call
        // itself. setText sends the cursor to the end, hence the restore: "b" typed inside "AC"
        // gives "AbC" with the cursor at 2, then "ABC" still at 2.
        if (t == t.toUpper()) return;
        const int pos = m_caixa->cursorPosition();
        m_caixa->setText(t.toUpper());
        m_caixa->setCursorPosition(pos);
    });
}

void TPesquisaListaUi::FocarCaixa()
{
    if (m_pesquisa.EhPeriodo() && m_de)
        m_de->setFocus();
    else if (m_caixa)
        m_caixa->setFocus();
}

bool TPesquisaListaUi::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_caixa && e->type() == QEvent::KeyPress && m_grade && m_grade->model()) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down) {
            const int linhas = m_grade->model()->rowCount();
            if (linhas > 0) {
                const QModelIndex atual = m_grade->currentIndex();
                // No current row counts as -1, so Down goes to row 0 and Up is clamped from -2 to
                // 0. In a list of 10, Down on row 9 stays there.
                const int r =
                    std::clamp((atual.isValid() ? atual.row() : -1) + (k == Qt::Key_Down ? 1 : -1), 0, linhas - 1);
                const int col = atual.isValid() ? atual.column() : 0;
                m_grade->setCurrentIndex(m_grade->model()->index(r, col));
            }
            // Taken even when the list is empty, so the box never handles these two keys while the
            // grid has a model.
            return true;
        }
        if (k == Qt::Key_F6) {
            FocarCaixa();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}
