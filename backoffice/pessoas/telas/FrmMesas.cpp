/*
 * Lists the tables on one page and renames one of them on another, and can generate a given
 * quantity of tables. Each change of the search text, and each click on a column title, leads to
 * Localiza, which reloads the rows in the order held by idx and vOrdem and refills the grid.
 * m_editando carries the code of the table being renamed from the list page to the save, and is 0
 * when no edit is open. Saving and cancelling leave the record page through the same method, which
 * resets that code and reloads the list.
 */
#include "backoffice/pessoas/telas/FrmMesas.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pessoas {

TfrmMesas::TfrmMesas(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_mesas(dados)
{
    setObjectName(QStringLiteral("frmMesas"));
    setWindowTitle(QStringLiteral("Mesas"));
    resize(560, 480);
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    tsLista = new QWidget(PageControl1);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    auto* lista = new QVBoxLayout(tsLista);
    grpLocalizar = new QGroupBox(QStringLiteral("F6 | Localizar "), tsLista);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* g = new QHBoxLayout(grpLocalizar);
    edtLocalizar = CampoTela("edtLocalizar", grpLocalizar, 35);
    Maiusculas(edtLocalizar);
    // Lets eventFilter see the arrow keys before the search box does, so the focus can stay in the
    // box while the user walks the list.
    edtLocalizar->installEventFilter(this);
    g->addWidget(edtLocalizar);
    lista->addWidget(grpLocalizar);
    DBGrid1 = GradeLista("DBGrid1", 2, tsLista);
    lista->addWidget(DBGrid1, 1);
    auto* barra = new QHBoxLayout;
    btnGerar = BotaoTela("btnGerar", QStringLiteral("F2 | Gerar"), tsLista);
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F3 | Alterar"), tsLista);
    barra->addWidget(btnGerar);
    barra->addWidget(btnAlterar);
    barra->addStretch(1);
    lista->addLayout(barra);
    PageControl1->addWidget(tsLista);

    tsCadastro = new QWidget(PageControl1);
    tsCadastro->setObjectName(QStringLiteral("tsCadastro"));
    auto* cad = new QVBoxLayout(tsCadastro);
    auto* form = new QFormLayout;
    edtCodigo = CampoTela("edtCodigo", tsCadastro);
    edtCodigo->setReadOnly(true);
    edtCodigo->setMaximumWidth(100);
    edtNome = CampoTela("edtNome", tsCadastro, 50);
    Maiusculas(edtNome);
    form->addRow(QString::fromUtf8("Código"), edtCodigo);
    form->addRow(QStringLiteral("Nome"), edtNome);
    cad->addLayout(form);
    cad->addStretch(1);
    auto* b2 = new QHBoxLayout;
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F5 | Gravar"), tsCadastro);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("Esc | Cancelar"), tsCadastro);
    b2->addWidget(btnGravar);
    b2->addWidget(btnCancelar);
    b2->addStretch(1);
    cad->addLayout(b2);
    PageControl1->addWidget(tsCadastro);

    connect(btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { Localiza(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { TituloClick(c); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnAlterarClick(); });
    m_teclasLista = new TTeclasTela(tsLista);
    m_teclasLista->Ao(Qt::Key_F2, [this] { btnGerarClick(); });
    m_teclasLista->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    m_teclasLista->Ao(Qt::Key_F6, [this] { edtLocalizar->setFocus(); });
    m_teclasCadastro = new TTeclasTela(tsCadastro);
    m_teclasCadastro->Ao(Qt::Key_F5, [this] { btnGravarClick(); });

    // The rights are looked up by the window's name, so the name is set first; AplicaPermissoes
    // then needs both the loaded rights and the two buttons already created.
    m_mesas.CarregarDireitos(objectName());
    AplicaPermissoes();
}

// Hiding a button also turns off its key and the double click, because the handlers they call
// return at once when the button isn't visible.
void TfrmMesas::AplicaPermissoes()
{
    btnGerar->setVisible(m_mesas.Direitos().incluir);
    btnAlterar->setVisible(m_mesas.Direitos().alterar);
}

// vForm is pointed at this window on each show, while the list is set up only on the first.
// TituloClick(0) does that set-up: it orders by code, prepares the search box and runs the first
// search.
void TfrmMesas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FDados.vForm = this;
    if (m_mostrada) return;
    m_mostrada = true;
    idx = 0;
    PageControl1->setCurrentWidget(tsLista);
    TituloClick(0);
}

bool TfrmMesas::EmCadastro() const
{
    return PageControl1->currentWidget() == tsCadastro;
}

void TfrmMesas::keyPressEvent(QKeyEvent* e)
{
    // Ctrl+Delete is swallowed here and does nothing.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return;
    // On the record page Esc only gives up the edit. On the list it falls through to QDialog,
    // which closes the window.
    if (e->key() == Qt::Key_Escape && EmCadastro()) {
        btnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmMesas::eventFilter(QObject* o, QEvent* e)
{
    // Up and Down in the search box move the list's current row.
    if (o == edtLocalizar && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The row count is tested first because clamp needs a lower bound no greater than the
        // upper one, and an empty grid would give 0 and -1.
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && DBGrid1->rowCount() > 0) {
            // The move stops at both ends: with 5 rows, Down on row 4 stays at 4 and Up on row 0
            // stays at 0. With no current row (-1), either key selects row 0.
            const int r = std::clamp(DBGrid1->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1), 0, DBGrid1->rowCount() - 1);
            DBGrid1->setCurrentCell(r, 0);
            // Marks the key as handled, so the line edit doesn't process it as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Orders the list by the clicked column and restarts the search on it. Clicking column 0
// repeatedly gives " ASC", " DESC", " ASC"; moving to column 1 begins at " ASC" again. Columns
// other than 0 and 1 are ignored.
void TfrmMesas::TituloClick(int coluna)
{
    if (coluna < 0 || coluna > 1) return;
    // The same column again while ascending reverses the order (the first click, on show, finds "asc").
    vOrdem = coluna == idx && vOrdem == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    idx = coluna;
    TitulosGrade(DBGrid1, TMesas::Titulos(), idx);
    grpLocalizar->setTitle(QStringLiteral("F6 | Localizar <<") + TMesas::Titulos()[idx] + QStringLiteral(">>"));
    // The validator is a child of the search box and would otherwise live as long as the box,
    // adding one more with each click on the code column. Deleting a null pointer is harmless,
    // which covers the name column and the first call.
    delete edtLocalizar->validator();
    // While ordering by code the box accepts digits only; by name it accepts any text.
    edtLocalizar->setValidator(idx == 0 ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtLocalizar)
                                        : nullptr);
    {
        // clear() would emit textChanged and run Localiza once by itself. Blocking the signal
        // leaves a single search, the explicit one below, after the blocker's scope has ended.
        const QSignalBlocker b(edtLocalizar);
        edtLocalizar->clear();
    }
    edtLocalizar->setFocus();
    Localiza();
}

// Reloads the rows for the current column, order and text, then selects the first one, or none
// (-1) when nothing was found. Codes are padded to at least three digits: 7 shows as "007", 1000
// stays "1000".
void TfrmMesas::Localiza()
{
    m_mesas.Localizar(idx, vOrdem == QLatin1String(" ASC"), edtLocalizar->text());
    QVector<QStringList> linhas;
    for (const TLinhaMesa& l : m_mesas.Linhas())
        linhas << QStringList{QStringLiteral("%1").arg(l.codigo, 3, 10, QLatin1Char('0')), l.nome};
    PreencherGrade(DBGrid1, linhas, {0}, linhas.isEmpty() ? -1 : 0);
}

// Returns the index into Linhas(), not the table's code, and -1 when no valid row is selected. It
// relies on Localiza filling the grid in the order of Linhas().
int TfrmMesas::atual() const
{
    const int r = DBGrid1->currentRow();
    const auto& l = m_mesas.Linhas();
    return r >= 0 && r < int(l.size()) ? int(r) : -1;
}

void TfrmMesas::btnGerarClick()
{
    if (!btnGerar->isVisible() || EmCadastro()) return;
    if (!TDialogo::Confirmar(QString::fromUtf8("Confirmação"), QStringLiteral("Tem Certeza de que Deseja Gerar Mesas?")))
        return;
    const auto texto = ServicoDialogo::Atual().PedirTexto(QStringLiteral("Informe a Quantidade de Mesas"),
                                                          QStringLiteral("Quantidade:"), {}, {}, {});
    // No value means the question was dismissed; a quantity below 1, such as 0, also ends here
    // without generating anything.
    if (!texto) return;
    const int n = TMesas::LerQuantidade(*texto);
    if (n < 1) return;
    m_mesas.Gerar(n);
    Localiza();
}

void TfrmMesas::btnAlterarClick()
{
    const int r = atual();
    if (!btnAlterar->isVisible() || EmCadastro() || r < 0) return;
    const TLinhaMesa& l = m_mesas.Linhas()[size_t(r)];
    // The code is copied because l refers into the loaded rows, which the next Localiza replaces.
    m_editando = l.codigo;
    edtCodigo->setText(QStringLiteral("%1").arg(l.codigo, 3, 10, QLatin1Char('0')));
    // A table without a name is offered its description instead, so saving it untouched passes
    // that description to Renomear as the name.
    edtNome->setText(l.nome.isEmpty() ? l.descricao : l.nome);
    PageControl1->setCurrentWidget(tsCadastro);
    edtNome->setFocus();
}

void TfrmMesas::btnGravarClick()
{
    if (m_editando > 0) {
        // When the rename is refused the page stays open and m_editando keeps its code, ready for
        // another try.
        if (!m_mesas.Renomear(m_editando, edtNome->text())) {
            edtNome->setFocus();
            return;
        }
    }
    // A successful save leaves by the same path as a cancel; by then the new name has been handed
    // over, and the reload shows it.
    btnCancelarClick();
}

void TfrmMesas::btnCancelarClick()
{
    m_editando = 0;
    PageControl1->setCurrentWidget(tsLista);
    Localiza();
    edtLocalizar->setFocus();
}

} // namespace pessoas
