/*
 * Shows the ICMS rates as a grid of origin by destination state and writes a rate as soon as its
 * cell is edited. The search in localiza goes through m_tabela and rebuilds the grid, so grid row
 * r stands for Linhas()[r] and column c for Estados()[c - 1]. celulaAlterada relies on that match
 * to turn an edited cell back into a pair of states. Cells written by code raise itemChanged just
 * like typed ones, so both methods hold m_preenchendo while they write.
 */
#include "backoffice/fiscalfiles/taxtables/telas/FrmICMS.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

void TFrmICMS::Registrar()
{
    // The factory gives null while the global Dados is not set, so no screen is built without its
    // data.
    TRegistroTelas::Registrar(QStringLiteral("TFrmICMS"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TFrmICMS(*Dados, parent) : nullptr;
    });
}

TFrmICMS::TFrmICMS(TDados& dados, QWidget* parent) : QDialog(parent), m_tabela(dados)
{
    setObjectName(QStringLiteral("FrmICMS"));
    setWindowTitle(QStringLiteral("Tabela de ICMS"));
    resize(1360, 640);
    // The rights must be loaded before PodeEditar is asked below for the grid's edit triggers.
    m_tabela.CarregarDireitos(QStringLiteral("TFrmICMS"));

    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    const QStringList& ufs = tabelas::TTabelaIcms::Estados();
    // One column more than there are states: 27 states give 28 columns, with the origin in column
    // 0.
    DBGrid1->setColumnCount(int(ufs.size()) + 1);
    DBGrid1->setHorizontalHeaderLabels(QStringList{QStringLiteral("UF>>")} + ufs);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral(
        "QTableWidget { background: #E7ECF1; alternate-background-color: #FFFFFF; color: black; }"
        "QTableWidget::item:selected { background: #C0C0C0; color: black; font-weight: bold; }"));
    for (int c = 0; c < DBGrid1->columnCount(); ++c) DBGrid1->setColumnWidth(c, c == 0 ? 52 : 46);
    DBGrid1->setEditTriggers(m_tabela.PodeEditar() ? QAbstractItemView::AllEditTriggers
                                                   : QAbstractItemView::NoEditTriggers);
    raiz->addWidget(DBGrid1, 1);
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { celulaAlterada(i); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int) { edtLocalizar->setFocus(); });
    DBGrid1->installEventFilter(this);

    grpLocalizar = new QGroupBox(QStringLiteral("F6 | Localizar  <<UF>>"), this);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* g = new QHBoxLayout(grpLocalizar);
    edtLocalizar = CampoTela("edtLocalizar", grpLocalizar, 35);
    Maiusculas(edtLocalizar);
    g->addWidget(edtLocalizar, 1);
    raiz->addWidget(grpLocalizar);
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { localiza(); });
    edtLocalizar->installEventFilter(this);

    auto* teclas = new TTeclasTela(this);
    // Enter stays free for the grid, where eventFilter turns it into a move to the next cell.
    teclas->enterAvanca = false;
    teclas->Ao(Qt::Key_F6, [this] { edtLocalizar->setFocus(); });
}

void TFrmICMS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A later show keeps the search text and the rows as they were.
    if (m_mostrada) return;
    m_mostrada = true;
    localiza();
    edtLocalizar->setFocus();
}

void TFrmICMS::localiza()
{
    m_tabela.Localizar(edtLocalizar->text());
    // Without this flag, filling the grid would send the loaded rates back through celulaAlterada
    // as if they had been typed.
    m_preenchendo = true;
    const auto& linhas = m_tabela.Linhas();
    DBGrid1->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r) {
        auto* o = new QTableWidgetItem(linhas[size_t(r)].origem);
        // The origin identifies the row in GravarAliquota, so it stays read-only even with the
        // edit right.
        o->setFlags(o->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(r, 0, o);
        for (int c = 0; c < int(linhas[size_t(r)].aliquotas.size()); ++c) {
            const auto& v = linhas[size_t(r)].aliquotas[size_t(c)];
            // A rate that is not set gives an empty cell, which keeps it apart from a rate of
            // zero.
            auto* i = new QTableWidgetItem(v ? MoedaBr(*v) : QString());
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c + 1, i);
        }
    }
    if (!linhas.empty()) DBGrid1->setCurrentCell(0, 1);
    m_preenchendo = false;
}

void TFrmICMS::celulaAlterada(QTableWidgetItem* item)
{
    if (m_preenchendo || !item || item->column() == 0) return;
    const int r = item->row();
    const int c = item->column();
    const auto& linhas = m_tabela.Linhas();
    if (r < 0 || r >= int(linhas.size())) return;
    // Undoes the one-column shift: an edit in column 3 belongs to Estados()[2].
    const QString uf = tabelas::TTabelaIcms::Estados().value(c - 1);
    QString erro;
    const auto& antes = linhas[size_t(r)].aliquotas[size_t(c - 1)];
    // The old text is taken before the write, because antes refers into the rows that the write
    // works on.
    const QString anterior = antes ? MoedaBr(*antes) : QString();
    m_preenchendo = true;
    if (!m_tabela.GravarAliquota(linhas[size_t(r)].origem, uf, item->text(), &erro)) {
        item->setText(anterior);
        // Cleared before the dialog opens, since its event loop could otherwise let an edit pass
        // unnoticed.
        m_preenchendo = false;
        TDialogo::Erro(windowTitle(), erro);
        return;
    }
    // Shows the typed value rounded to cents in the grid's own format; blank text leaves the cell
    // blank.
    const auto lido = LerMoedaDigitada(item->text().trimmed());
    item->setText(item->text().trimmed().isEmpty() || !lido ? QString() : MoedaBr(lido->roundCents()));
    m_preenchendo = false;
}

bool TFrmICMS::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == edtLocalizar && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && DBGrid1->rowCount() > 0) {
            const int col = std::max(DBGrid1->currentColumn(), 1);
            // Up and Down move the grid while the focus stays in the search. With 5 rows, Down on
            // row 4 gives 5 and is held at 4; with no current cell the row is -1, so Down goes to
            // 0 and Up, at -2, is held at 0.
            const int r = std::clamp(DBGrid1->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), 0,
                                     DBGrid1->rowCount() - 1);
            DBGrid1->setCurrentCell(r, col);
            return true;
        }
        // (While a cell is being edited its editor has the keys.)
        if (o == DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter moves to the next cell (to the next row after the last column); past the last row nothing is added.
            int r = DBGrid1->currentRow(), c = DBGrid1->currentColumn() + 1;
            // From column 27 of 28 the next index is 28, so it wraps to column 1; column 0 has no
            // rate to type.
            if (c >= DBGrid1->columnCount()) {
                c = 1;
                ++r;
            }
            if (r < DBGrid1->rowCount()) DBGrid1->setCurrentCell(r, c);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
