/*
 * Shows the customer look-up and hands the chosen customer back through the fields of the
 * ::TfrmConsCliente interface. Clicking a title picks the search column and empties the box, and
 * each change of the text runs the search again and rebuilds the grid. Grid row r must always
 * stand for FLinhas[r], because the choice is read back by row number. Enter and a double click
 * end in accept(), Esc in reject(), and both pass through done(), the one place where the choice
 * is copied out. The program reaches the dialog through a factory installed as a service.
 */
#include "backoffice/pessoas/telas/ConsCliente.h"

#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pessoas {

namespace {
const QStringList& titulos()
{
    return TConsultaClientes::Titulos();
}
} // namespace

TfrmConsCliente::TfrmConsCliente(TDados& dados, QWidget* parent) : QDialog(parent), FConsulta(dados)
{
    setObjectName(QStringLiteral("frmConsCliente"));
    setWindowTitle(QStringLiteral("Consulta Cliente"));
    resize(900, 520);
    auto* v = new QVBoxLayout(this);
    auto* cab = new QLabel(QStringLiteral("PRÉ VENDA - CONSULTA DE CLIENTES"), this);
    QFont f = cab->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    cab->setFont(f);
    v->addWidget(cab);
    // Shows the company in use for information only; without a focus policy it stays out of the
    // Tab order.
    auto* empresa = new QLineEdit(dados.Empresa(QStringLiteral("FANTASIA")).toString(), this);
    empresa->setReadOnly(true);
    empresa->setFocusPolicy(Qt::NoFocus);
    v->addWidget(empresa);
    grpLocalizar = new QGroupBox(QStringLiteral("F6 | Localizar"), this);
    auto* g = new QHBoxLayout(grpLocalizar);
    edtLocalizar = new QLineEdit(grpLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    g->addWidget(edtLocalizar);
    g->addStretch(1);
    v->addWidget(grpLocalizar);
    DBGrid1 = new QTableWidget(0, TConsultaClientes::kColunas, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(titulos());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(
        QStringLiteral("QTableWidget { alternate-background-color: #F5F8FA; background: #E7ECF1; color: black; }"
                       "QTableWidget::item:selected { background: #808080; color: white; font-weight: bold; }"));
    DBGrid1->verticalHeader()->hide();
    v->addWidget(DBGrid1, 1);
    v->addWidget(new QLabel(QStringLiteral("Sair [ESC]"), this));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { TituloClick(c); });
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { Localiza(); });
    // The row is checked here but not stored: done() reads the grid's current row, which the
    // double click has already set.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (r >= 0 && r < int(FLinhas.size()) && FLinhas[size_t(r)].codigo > 0) accept();
    });
    // Must come after all the widgets are created, since findChildren() sees only those that exist
    // now. It includes inner ones such as the grid's viewport, but not the dialog itself.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Starts from the code column with an empty box, so the dialog opens on the full list of active
// customers.
void TfrmConsCliente::ShowModal()
{
    TituloClick(0);
    ServicoJanelas::Atual().Exibir(*this);
}

void TfrmConsCliente::TituloClick(int coluna)
{
    if (coluna < 0 || coluna >= TConsultaClientes::kColunas) return;
    idx = coluna;
    {
        // Clearing the box would emit textChanged and run a search of its own; with the signal
        // blocked, only the search at the end of this method runs.
        const QSignalBlocker b(edtLocalizar);
        edtLocalizar->clear();
    }
    for (int i = 0; i < TConsultaClientes::kColunas; ++i) {
        auto* h = DBGrid1->horizontalHeaderItem(i);
        // Each caption is rebuilt from titulos(), so the ">>" mark and the bold type leave the
        // previous column.
        h->setText(i == coluna ? QStringLiteral(">>") + titulos()[i] : titulos()[i]);
        QFont fo = h->font();
        fo.setBold(i == coluna);
        h->setFont(fo);
    }
    grpLocalizar->setTitle(QStringLiteral("F6 | Localizar <<") + titulos()[coluna] + QStringLiteral(">>"));
    // The box follows the width of the column, with a minimum: a column of 60 gives 120, one of
    // 200 gives 250.
    edtLocalizar->setFixedWidth(std::max(120, DBGrid1->columnWidth(coluna) + 50));
    edtLocalizar->setFocus();
    Localiza();
}

// Replaces FLinhas and the grid together and in the same order, which keeps the row numbers valid
// as indexes. Sorting or filtering the grid alone would break that link.
void TfrmConsCliente::Localiza()
{
    FLinhas = FConsulta.Localizar(idx, edtLocalizar->text().trimmed());
    DBGrid1->setRowCount(0);
    for (const TClienteConsulta& c : FLinhas) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        for (int i = 0; i < TConsultaClientes::kColunas; ++i) {
            // value(i) gives an empty text when a customer has fewer texts than the grid has
            // columns.
            auto* it = new QTableWidgetItem(c.colunas.value(i));
            it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            DBGrid1->setItem(r, i, it);
        }
    }
    // With the first row selected, Enter can answer straight after typing.
    if (!FLinhas.empty()) DBGrid1->selectRow(0);
}

// The range check covers an empty result, where the current row is -1; the result fields are then
// left as they were.
void TfrmConsCliente::done(int r)
{
    // Enter and a double click answer the highlighted row; Esc and the close button leave without
    // a choice, so a customer the operator meant to cancel is never bound.
    const int linha = DBGrid1->currentRow();
    if (r == QDialog::Accepted && linha >= 0 && linha < int(FLinhas.size())) {
        iCodCliente = FLinhas[size_t(linha)].codigo;
        sRazao = FLinhas[size_t(linha)].razao;
        sFantasia = FLinhas[size_t(linha)].fantasia;
    }
    QDialog::done(r);
}

void TfrmConsCliente::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F6) {
        edtLocalizar->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Gives the keys one meaning whichever child has the focus. True consumes the key; false lets the
// widget handle it as usual.
bool TfrmConsCliente::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return QDialog::eventFilter(o, e);
    QWidget* foco = QApplication::focusWidget();
    // A key the focused widget ignores is passed on to its parents, which carry this filter too.
    // Only the first delivery, to the focused widget, is handled.
    if (foco && foco->window() == this && o != foco) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_F6:
        edtLocalizar->setFocus();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int r = DBGrid1->currentRow();
        if (r >= 0 && r < int(FLinhas.size()) && FLinhas[size_t(r)].codigo > 0) accept();
        // Enter is consumed even when there is no row to choose, so it does not go on to the
        // dialog's default handling.
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Lets the operator move through the rows while typing. The row count is tested first
        // because std::clamp needs a lower bound that is not above the upper one. With three rows,
        // Down on row 2 gives clamp(3, 0, 2) and stays on 2.
        if (o == edtLocalizar && DBGrid1->rowCount() > 0) {
            const int r =
                std::clamp(DBGrid1->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), 0, DBGrid1->rowCount() - 1);
            DBGrid1->selectRow(r);
            return true;
        }
        return false;
    default:
        return false;
    }
}

namespace {
// Connects the service interface to this dialog. The global TfrmConsCliente is the interface and
// the one in this namespace is the window, hence the leading "::" in the return type.
class TFabricaConsCliente : public TFabricaConsultaCliente
{
public:
    std::unique_ptr<::TfrmConsCliente> Criar(TDados& dados) override
    {
        // activeWindow() may be null, and the dialog then simply has no parent.
        return std::make_unique<TfrmConsCliente>(dados, QApplication::activeWindow());
    }
};
} // namespace

// Only the factory is created here; a dialog comes into being when Criar() is called.
void TfrmConsCliente::Registrar()
{
    TServico<TFabricaConsultaCliente>::Instalar(std::make_unique<TFabricaConsCliente>());
}

void CriaConsultaCliente()
{
    TfrmConsCliente::Registrar();
}

} // namespace pessoas
