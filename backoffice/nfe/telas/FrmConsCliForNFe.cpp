/*
 * Runs a modal search dialog that hands back one chosen code. Each edit of the search text goes to
 * m_consulta, and mostrar copies the resulting rows into the grid in the same order, so a grid row
 * number doubles as the index given to Confirmar. Confirming writes the code to iCodigo and to the
 * dynamic property "codigo" before accept() closes the dialog. Changing the search type empties
 * both text and results, so every search starts afresh under its own type.
 */
#include "backoffice/nfe/telas/FrmConsCliForNFe.h"

#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

void TfrmConsCliForNFe::Registrar()
{
    // While the global Dados is unset the factory returns nullptr, so whoever opens this screen
    // through the registry gets no widget.
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsCliForNFe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmConsCliForNFe(*Dados, parent) : nullptr;
    });
}

TfrmConsCliForNFe::TfrmConsCliForNFe(TDados& dados, QWidget* parent) : QDialog(parent), m_consulta(dados)
{
    setObjectName(QStringLiteral("frmConsCliForNFe"));
    setWindowTitle(QStringLiteral("Consulta Cliente/Fornecedor NFe"));
    resize(720, 440);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    rgTipoBusca = new QGroupBox(QStringLiteral("Tipo Busca"), this);
    rgTipoBusca->setObjectName(QStringLiteral("rgTipoBusca"));
    auto* rl = new QHBoxLayout(rgTipoBusca);
    grupoTipo = new QButtonGroup(this);
    const QStringList& tipos = TConsultaCliForNFe::Tipos();
    // The button id is the position in Tipos(), and Tipo() casts that id straight to
    // TTipoBuscaCliFor. The list order must therefore match the enum values.
    for (int i = 0; i < tipos.size(); ++i) {
        auto* r = new QRadioButton(tipos.at(i), rgTipoBusca);
        r->setObjectName(QStringLiteral("rgTipo%1").arg(i));
        grupoTipo->addButton(r, i);
        rl->addWidget(r);
    }
    grupoTipo->button(int(TTipoBuscaCliFor::Fantasia))->setChecked(true);
    topo->addWidget(rgTipoBusca);
    grpLocalizar = new QGroupBox(QStringLiteral("F6 | Localizar "), this);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* ll = new QHBoxLayout(grpLocalizar);
    edtLocalizar = new QLineEdit(grpLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setMaxLength(35);
    ll->addWidget(edtLocalizar);
    topo->addWidget(grpLocalizar, 1);
    v->addLayout(topo);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QString::fromUtf8("Código"), QString::fromUtf8("Razão"), QStringLiteral("Fantasia"), QStringLiteral("CNPJ")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(1, 240);
    DBGrid1->setColumnWidth(2, 200);
    v->addWidget(DBGrid1, 1);
    auto* b = new QHBoxLayout;
    btnConfirmar = new QPushButton(QStringLiteral("F5 | Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnSair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* p : {btnConfirmar, btnSair}) {
        // In a QDialog, Enter would otherwise press one of these buttons by itself. Here Enter is
        // left to eventFilter, which confirms.
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    b->addStretch(1);
    v->addLayout(b);

    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { edtLocalizarChange(); });
    connect(grupoTipo, &QButtonGroup::idClicked, this, [this] { rgTipoClick(); });
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmConsCliForNFe::btnConfirmarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmConsCliForNFe::btnSairClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnConfirmarClick(); });
    // The focused child receives a key before the dialog does, and keyPressEvent sees just what
    // the child ignored. Both widgets need the filter for Enter to confirm from either.
    edtLocalizar->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

TTipoBuscaCliFor TfrmConsCliForNFe::Tipo() const
{
    // checkedId() is -1 when no button is checked.
    const int id = grupoTipo->checkedId();
    return id < 0 ? TTipoBuscaCliFor::Fantasia : TTipoBuscaCliFor(id);
}

void TfrmConsCliForNFe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    edtLocalizar->setFocus();
}

void TfrmConsCliForNFe::mostrar()
{
    const auto& linhas = m_consulta.Linhas();
    // Dropping to zero rows first discards the old cells and the current row. An empty result thus
    // leaves currentRow() at -1, which is what Confirmar then receives.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TLinhaCliForNFe& l = linhas[size_t(i)];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(l.codigo)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(l.razao));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(l.fantasia));
        DBGrid1->setItem(i, 3, new QTableWidgetItem(l.cnpj));
    }
    // Makes the first hit current, so Enter in the search field can confirm it without a visit to
    // the grid.
    if (!linhas.empty()) DBGrid1->setCurrentCell(0, 1);
}

void TfrmConsCliForNFe::edtLocalizarChange()
{
    const QString t = edtLocalizar->text();
    // setText emits textChanged and re-enters this method with the upper-case text. Typing "a"
    // gives a nested call that searches "A", and the outer call returns so the query runs once.
    if (t != t.toUpper()) {
        edtLocalizar->setText(t.toUpper());
        return;
    }
    m_consulta.Pesquisar(Tipo(), t);
    mostrar();
}

void TfrmConsCliForNFe::rgTipoClick()
{
    // Clearing a non-empty field fires edtLocalizarChange at once, which searches with an empty
    // text. Fechar and mostrar have to come after it, so that the grid ends up showing the closed
    // query.
    edtLocalizar->clear();
    m_consulta.Fechar();
    mostrar();
    edtLocalizar->setFocus();
}

void TfrmConsCliForNFe::btnConfirmarClick()
{
    const std::optional<int> c = m_consulta.Confirmar(DBGrid1->currentRow());
    // No value means nothing was chosen, and the dialog stays open.
    if (!c) return;
    iCodigo = *c;
    setProperty("codigo", iCodigo);
    accept();
}

void TfrmConsCliForNFe::btnSairClick()
{
    // Unlike Esc, this button also overwrites the result, so a reader of either iCodigo or the
    // property finds 0.
    iCodigo = 0;
    setProperty("codigo", 0);
    reject();
}

void TfrmConsCliForNFe::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        btnConfirmarClick();
        return;
    case Qt::Key_F6:
        edtLocalizar->setFocus();
        return;
    case Qt::Key_Escape:
        // Esc closes without touching iCodigo (0 in a fresh picker).
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool TfrmConsCliForNFe::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int tecla = k->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            btnConfirmarClick();
            return true;
        }
        // For digit-only search types, a typed "a" is swallowed here. Keys without text, such as
        // arrows, pass, and so do control characters, which keeps Ctrl shortcuts working.
        if (o == edtLocalizar && TConsultaCliForNFe::SoDigitos(Tipo()) && !k->text().isEmpty()) {
            const QChar c = k->text().at(0);
            const bool permitida = c.isDigit() || tecla == Qt::Key_Backspace || tecla == Qt::Key_Tab ||
                                   c.category() == QChar::Other_Control;
            if (!permitida) return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
