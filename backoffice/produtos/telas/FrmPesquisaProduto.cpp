/*
 * Picks one product for a caller. Typing, a column title or TituloClick leads to Pesquisar, which
 * runs m_pesquisa and redraws the grid from the rows it returns. Enter, F2, a double click or the
 * button ends in btnVincularClick, which keeps the chosen row in m_escolhido and accepts the
 * dialog; the ways out without a choice meet in btnSairClick, which clears it. m_aberto separates
 * the set-up before the first show from live use, so no search runs until the window is visible.
 */
#include "backoffice/produtos/telas/FrmPesquisaProduto.h"

#include "common/dados/Dados.h"
#include "common/ui/PesquisaListaUi.h"
#include "common/ui/RegistroTelas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The factory yields nullptr while the global Dados is not set, so whoever opens the screen by
// name must expect no window.
void TfrmPesquisaProduto::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmPesquisaProduto"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmPesquisaProduto(*Dados, parent) : nullptr;
    });
}

TfrmPesquisaProduto::TfrmPesquisaProduto(TDados& dados, QWidget* parent)
    : QDialog(parent), FFornecedor(m_pesquisa.FFornecedor), FProduto(m_pesquisa.FProduto), FDados(dados),
      m_pesquisa(dados)
{
    setObjectName(QStringLiteral("frmPesquisaProduto"));
    setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    resize(760, 480);
    auto* v = new QVBoxLayout(this);
    grpLocalizar = new QGroupBox(QStringLiteral("F5 | Localizar"), this);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* lb = new QHBoxLayout(grpLocalizar);
    edtLocalizar = new QLineEdit(grpLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setMaxLength(35);
    lb->addWidget(edtLocalizar);
    v->addWidget(grpLocalizar);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(TPesquisaProduto::Titulos());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(1, 140);
    v->addWidget(DBGrid1, 1);
    auto* b = new QHBoxLayout;
    btnVincular = new QPushButton(QStringLiteral("F2 | Vincular"), this);
    btnVincular->setObjectName(QStringLiteral("btnVincular"));
    btnSair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // In a QDialog a button with autoDefault is pressed by Enter. With it off, Enter reaches this
    // class's own key handling and cannot trigger "Sair" by focus.
    for (QPushButton* p : {btnVincular, btnSair}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    b->addStretch(1);
    v->addLayout(b);

    m_ui = new TPesquisaListaUi(m_pesquisa.Pesquisa(), DBGrid1, grpLocalizar, edtLocalizar, this);
    m_ui->Tecla = QStringLiteral("F5");
    m_ui->LimparAoClicar = false;
    // The shared search helper has already changed the column when it calls this, so idx is copied
    // from it before searching.
    m_ui->AoPesquisar = [this] {
        idx = m_pesquisa.Pesquisa().Coluna();
        Pesquisar();
    };
    m_ui->SoMaiusculas();
    // Text set before the first show does not search; showEvent runs that first search itself.
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] {
        if (m_aberto) Pesquisar();
    });
    connect(btnVincular, &QPushButton::clicked, this, &TfrmPesquisaProduto::btnVincularClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmPesquisaProduto::btnSairClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnVincularClick(); });
    edtLocalizar->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

// Only the first show prepares the window. The properties are read here and not in the constructor
// because a caller can set them only once the object exists.
void TfrmPesquisaProduto::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_aberto) return;
    m_aberto = true;
    if (property("idx").isValid()) idx = property("idx").toInt();
    if (property("texto").isValid()) edtLocalizar->setText(property("texto").toString().left(40).toUpper());
    m_escolhido.reset();
    edtLocalizar->setFocus();
    TituloClick(idx);
}

// A column outside 0 to 2 falls back to 0, so an idx of 7 searches by code. The direction returns
// to ascending whatever it was before.
void TfrmPesquisaProduto::TituloClick(int coluna)
{
    if (coluna < 0 || coluna > 2) coluna = 0;
    m_pesquisa.Pesquisa().Escolher(coluna);
    m_pesquisa.Pesquisa().DefinirDirecao(true);
    idx = coluna;
    m_ui->Marcar();
    edtLocalizar->setFocus();
    Pesquisar();
}

// Dropping to zero rows first deletes the old cells. The first hit becomes current, so Enter
// straight after typing picks it; with no hits there is no current row.
void TfrmPesquisaProduto::Pesquisar()
{
    const auto& linhas = m_pesquisa.Pesquisar(edtLocalizar->text());
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TLinhaPesquisaProduto& l = linhas[size_t(i)];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(l.codigo)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(l.codbarra));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(l.descricao));
    }
    if (!linhas.empty()) DBGrid1->setCurrentCell(0, 2);
}

void TfrmPesquisaProduto::btnVincularClick()
{
    // The choice works through F2, Enter and a double click even when the caller disabled the button.
    m_escolhido = m_pesquisa.Escolher(DBGrid1->currentRow());
    // Without a valid choice the dialog stays open for another search.
    if (m_escolhido) accept();
}

// Calls QDialog::reject directly because this class's reject() comes back here; calling that one
// would recurse without end.
void TfrmPesquisaProduto::btnSairClick()
{
    m_escolhido.reset();
    m_pesquisa.Sair();
    QDialog::reject();
}

void TfrmPesquisaProduto::reject()
{
    // Esc and the close box: nothing chosen, whatever an earlier search left.
    btnSairClick();
}

// Enter and F2 are taken before the box or the grid sees them, and returning true stops the same
// key from reaching keyPressEvent and choosing twice.
bool TfrmPesquisaProduto::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (o == edtLocalizar || o == DBGrid1)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F2) {
            btnVincularClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmPesquisaProduto::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        btnSairClick();
        return;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        btnVincularClick();
        return;
    case Qt::Key_F5:
        m_ui->FocarCaixa();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}
