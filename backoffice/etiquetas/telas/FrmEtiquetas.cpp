/*
 * Runs the label-list dialog, which has two pages in a stacked widget: the print list, and the
 * products from which it is filled. User actions call TImpressaoEtiquetas, and AtualizarLista or
 * AtualizarProdutos then reads the database again, so the grids show stored data and not local
 * edits. Each page has its own search column and search text, and typing reloads that page's grid.
 * m_produtos mirrors the rows of the product grid and ties a clicked row to its product. Printing
 * takes two steps: choosing a layout in a panel, then confirming. Database errors end in falha,
 * which logs and shows them.
 */
#include "backoffice/etiquetas/telas/FrmEtiquetas.h"

#include "backoffice/etiquetas/telas/ComponentesEtiquetas.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using namespace etiquetas_telas;

// The order must match TImpressaoEtiquetas::Coluna, because a heading's index is passed on as the
// column to search and order by.
const QStringList& kTitulos()
{
    static const QStringList t{u("Código"), u("Cód.Barra"), u("Descrição"), u("Grupo")};
    return t;
}

} // namespace

// Builds both pages, connects the signals and loads the print list. The products are not read
// here; they are loaded when their page is opened.
TfrmEtiquetas::TfrmEtiquetas(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_impressao(dados)
{
    setObjectName(QStringLiteral("frmEtiquetas"));
    setWindowTitle(u("Impressão de Etiquetas"));
    resize(860, 560);
    auto* v = new QVBoxLayout(this);
    pgControle = new QStackedWidget(this);
    pgControle->setObjectName(QStringLiteral("pgControle"));
    v->addWidget(pgControle, 1);

    // --- Lista de Impressão
    tsImpressao = new QWidget(pgControle);
    tsImpressao->setObjectName(QStringLiteral("tsImpressao"));
    tsImpressao->setWindowTitle(u("Lista de Impressão"));
    auto* vi = new QVBoxLayout(tsImpressao);
    vi->addWidget(new QLabel(u("<b>Lista de Impressão</b>"), tsImpressao));
    gbLocalizar = new QGroupBox(tsImpressao);
    gbLocalizar->setObjectName(QStringLiteral("gbLocalizar"));
    auto* hl = new QHBoxLayout(gbLocalizar);
    edtLocalizar = new QLineEdit(gbLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    hl->addWidget(edtLocalizar);
    hl->addStretch(1);
    vi->addWidget(gbLocalizar);
    gridImpressao = grade(tsImpressao, "gridImpressao", kTitulos());
    // Column 2 is the description, which takes the spare width.
    gridImpressao->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    gridImpressao->setColumnWidth(1, 130);
    vi->addWidget(gridImpressao, 1);
    pnlEtiqueta = new QFrame(tsImpressao);
    pnlEtiqueta->setObjectName(QStringLiteral("pnlEtiqueta"));
    pnlEtiqueta->setFrameShape(QFrame::StyledPanel);
    auto* hp = new QHBoxLayout(pnlEtiqueta);
    hp->addWidget(new QLabel(QStringLiteral("Selecione a Etiqueta"), pnlEtiqueta));
    cbEtiqueta = new QComboBox(pnlEtiqueta);
    cbEtiqueta->setObjectName(QStringLiteral("cbEtiqueta"));
    hp->addWidget(cbEtiqueta, 1);
    btnConfirmar = botao(pnlEtiqueta, "btnConfirmar", QStringLiteral("Confirmar"));
    btnSairPainel = botao(pnlEtiqueta, "btnSairPainel", QStringLiteral("Sair"));
    hp->addWidget(btnConfirmar);
    hp->addWidget(btnSairPainel);
    // Stays hidden until btnImprimirClick has found layouts to offer.
    pnlEtiqueta->hide();
    vi->addWidget(pnlEtiqueta);
    auto* bi = new QHBoxLayout;
    btnPesquisar = botao(tsImpressao, "btnPesquisar", QStringLiteral("F2 | Pesquisar"));
    btnLimpar = botao(tsImpressao, "btnLimpar", QStringLiteral("F3 | Limpar"));
    btnImprimir = botao(tsImpressao, "btnImprimir", QStringLiteral("F4 | Imprimir"));
    btnSair = botao(tsImpressao, "btnSair", QStringLiteral("Sair"));
    for (QPushButton* b : {btnPesquisar, btnLimpar, btnImprimir}) bi->addWidget(b);
    bi->addStretch(1);
    bi->addWidget(btnSair);
    vi->addLayout(bi);
    pgControle->addWidget(tsImpressao);

    // --- Lista de Produtos
    tsProdutos = new QWidget(pgControle);
    tsProdutos->setObjectName(QStringLiteral("tsProdutos"));
    tsProdutos->setWindowTitle(QStringLiteral("Lista de Produtos"));
    auto* vp = new QVBoxLayout(tsProdutos);
    vp->addWidget(new QLabel(QStringLiteral("<b>Lista de Produtos</b>"), tsProdutos));
    auto* hb = new QHBoxLayout;
    gbLocalizarProduto = new QGroupBox(tsProdutos);
    gbLocalizarProduto->setObjectName(QStringLiteral("gbLocalizarProduto"));
    auto* hlp = new QHBoxLayout(gbLocalizarProduto);
    edtLocalizarProduto = new QLineEdit(gbLocalizarProduto);
    edtLocalizarProduto->setObjectName(QStringLiteral("edtLocalizarProduto"));
    hlp->addWidget(edtLocalizarProduto);
    hb->addWidget(gbLocalizarProduto, 1);
    auto* gbQtd = new QGroupBox(QStringLiteral("F8 | Quantidade"), tsProdutos);
    auto* hq = new QHBoxLayout(gbQtd);
    edtQuantidade = new QLineEdit(gbQtd);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    // Set before textChanged is connected, so the initial text starts no database query.
    edtQuantidade->setText(QStringLiteral("1"));
    hq->addWidget(edtQuantidade);
    hb->addWidget(gbQtd);
    vp->addLayout(hb);
    chkTodos = new QCheckBox(tsProdutos);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    vp->addWidget(chkTodos);
    // The mark comes first, so the shared headings sit one column further right than in the print
    // list: the description is column 3 here and 2 there.
    gridProdutos = grade(tsProdutos, "gridProdutos", QStringList{QStringLiteral("ETQ")} + kTitulos());
    gridProdutos->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    gridProdutos->setColumnWidth(0, 40);
    gridProdutos->setColumnWidth(2, 130);
    vp->addWidget(gridProdutos, 1);
    auto* bp = new QHBoxLayout;
    btnAdicionar = botao(tsProdutos, "btnAdicionar", QStringLiteral("F6 | Adicionar"));
    btnVoltar = botao(tsProdutos, "btnVoltar", QStringLiteral("Voltar"));
    bp->addWidget(btnAdicionar);
    bp->addStretch(1);
    bp->addWidget(btnVoltar);
    vp->addLayout(bp);
    pgControle->addWidget(tsProdutos);

    titulos(gridImpressao, gbLocalizar, 0, 0);
    titulos(gridProdutos, gbLocalizarProduto, 0, 1);
    gridProdutos->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("ETQ")));
    // The search starts on the code column, where only digits make sense. EscolherColuna replaces
    // the validator when another column is chosen.
    edtLocalizarProduto->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtLocalizarProduto));

    connect(gridImpressao->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { EscolherColuna(false, c); });
    // Grid columns 1 to 4 become search columns 0 to 3. A click on the mark's heading would give
    // -1 and is taken as the code column.
    connect(gridProdutos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { EscolherColuna(true, std::max(0, c - 1)); });
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { AtualizarLista(); });
    connect(edtLocalizarProduto, &QLineEdit::textChanged, this, [this] { AtualizarProdutos(); });
    connect(edtQuantidade, &QLineEdit::textChanged, this, [this] { AtualizarProdutos(); });
    // A click on any cell of the row switches the mark. The new state is written to the database,
    // the grid is read again, and the row is selected once more after the reload.
    connect(gridProdutos, &QTableWidget::cellClicked, this, [this](int l, int) {
        if (l < 0 || l >= m_produtos.size()) return;
        try {
            m_impressao.Marcar(m_produtos.at(l).codigo, !m_produtos.at(l).marcado);
        } catch (const std::exception& e) {
            falha(e);
        }
        AtualizarProdutos();
        gridProdutos->selectRow(l);
    });
    // Uses clicked and not toggled, so that only the user's action writes marks and a change made
    // by code would not. It covers the products now listed: with a filter that leaves three rows,
    // three products change and the others keep their marks.
    connect(chkTodos, &QCheckBox::clicked, this, [this](bool marcado) {
        QList<int> codigos;
        for (const auto& p : m_produtos) codigos << p.codigo;
        try {
            m_impressao.MarcarTodos(codigos, marcado);
        } catch (const std::exception& e) {
            falha(e);
        }
        AtualizarProdutos();
    });
    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmEtiquetas::btnPesquisarClick);
    connect(btnAdicionar, &QPushButton::clicked, this, &TfrmEtiquetas::btnAdicionarClick);
    connect(btnLimpar, &QPushButton::clicked, this, &TfrmEtiquetas::btnLimparClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmEtiquetas::btnImprimirClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmEtiquetas::btnConfirmarClick);
    connect(btnSairPainel, &QPushButton::clicked, pnlEtiqueta, &QWidget::hide);
    // The print list is read again on return, because rows may have been added since it was last
    // shown.
    connect(btnVoltar, &QPushButton::clicked, this, [this] {
        pgControle->setCurrentWidget(tsImpressao);
        AtualizarLista();
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Lets the arrow keys move through the product grid while the cursor stays in the search
    // field.
    edtLocalizarProduto->installEventFilter(this);
    AtualizarLista();
}

// Runs at each showing and not just once. FDados is shared with the rest of the program, so the
// window registers itself again whenever it appears.
void TfrmEtiquetas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FDados.vForm = this;
    FDados.GetComponentes();
    edtLocalizar->setFocus();
}

// Reports without rethrowing, so a caller continues after its catch block and must have left its
// data in a usable state.
void TfrmEtiquetas::falha(const std::exception& e)
{
    TLog::Erro(QStringLiteral("Etiquetas"), windowTitle(), QString::fromUtf8(e.what()));
    TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
}

// Rebuilds the headings from scratch, which removes the marker from the column chosen before. With
// escolhida 2 and deslocamento 1, grid column 3 gets a bold ">>Descrição" and the frame's title
// names the same column. The table owns the new items and deletes those they replace.
void TfrmEtiquetas::titulos(QTableWidget* g, QGroupBox* frame, int escolhida, int deslocamento)
{
    for (int c = 0; c < kTitulos().size(); ++c) {
        auto* item = new QTableWidgetItem(c == escolhida ? QStringLiteral(">>") + kTitulos().at(c) : kTitulos().at(c));
        QFont f = item->font();
        f.setBold(c == escolhida);
        item->setFont(f);
        g->setHorizontalHeaderItem(c + deslocamento, item);
    }
    frame->setTitle(QStringLiteral("F6 | Localizar <<") + kTitulos().at(escolhida) + QStringLiteral(">>"));
}

void TfrmEtiquetas::EscolherColuna(bool produtos, int coluna)
{
    coluna = std::clamp(coluna, 0, 3);
    if (produtos) {
        // Set before the field is cleared: clear emits textChanged when there was text, and the
        // reload it starts must already use the new column.
        idxProduto = coluna;
        titulos(gridProdutos, gbLocalizarProduto, coluna, 1);
        // Only the code column is limited to digits; a null validator accepts any text for the
        // others.
        edtLocalizarProduto->setValidator(
            coluna == 0 ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtLocalizarProduto)
                        : nullptr);
        edtLocalizarProduto->clear();
        // The field follows the width of the chosen column, with 1 added to skip the mark's
        // column.
        edtLocalizarProduto->setMinimumWidth(gridProdutos->columnWidth(coluna + 1) + 50);
        edtLocalizarProduto->setFocus();
        // Needed besides the signal, since clearing an empty field emits nothing and the new order
        // would not be shown.
        AtualizarProdutos();
        return;
    }
    // Compares with the previous column, so it must come before idx is overwritten. A second click
    // on the same heading turns ascending into descending, a third turns it back, and a different
    // heading starts ascending.
    vOrdem = (coluna == idx && vOrdem == QLatin1String(" ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    idx = coluna;
    titulos(gridImpressao, gbLocalizar, coluna, 0);
    edtLocalizar->clear();
    edtLocalizar->setMinimumWidth(gridImpressao->columnWidth(coluna) + 50);
    edtLocalizar->setFocus();
    AtualizarLista();
}

// Runs at each change of the search text. After a failed query the list is empty, so the grid is
// emptied and shows no rows from the earlier search.
void TfrmEtiquetas::AtualizarLista()
{
    QList<QVariantMap> linhas;
    try {
        // The leading blank belongs to the stored value; both places that compare vOrdem rely on
        // this exact spelling.
        linhas = m_impressao.Lista(idx, edtLocalizar->text(), vOrdem == QLatin1String(" DESC"));
    } catch (const std::exception& e) {
        falha(e);
    }
    gridImpressao->setRowCount(int(linhas.size()));
    for (int l = 0; l < linhas.size(); ++l) {
        const QVariantMap& r = linhas.at(l);
        // This is the code of the print-list row; the product's own code is in FK_PRODUTO.
        celula(gridImpressao, l, 0, QString::number(r.value(QStringLiteral("CODIGO")).toInt()));
        celula(gridImpressao, l, 1, r.value(QStringLiteral("CODBARRA")).toString());
        celula(gridImpressao, l, 2, r.value(QStringLiteral("DESCRICAO")).toString());
        celula(gridImpressao, l, 3, r.value(QStringLiteral("GRUPO")).toString());
    }
}

// Replaces m_produtos and the grid rows together. The click handler finds the product by row
// number, so the two must keep the same length and order.
void TfrmEtiquetas::AtualizarProdutos()
{
    try {
        m_produtos = m_impressao.Produtos(idxProduto, edtLocalizarProduto->text());
    } catch (const std::exception& e) {
        // Drops the old products too, otherwise the grid would show rows that no longer answer to
        // the current search.
        m_produtos.clear();
        falha(e);
    }
    gridProdutos->setRowCount(int(m_produtos.size()));
    for (int l = 0; l < m_produtos.size(); ++l) {
        const auto& p = m_produtos.at(l);
        auto* marca = new QTableWidgetItem;
        // Without the user-checkable flag Qt does not switch the box by itself. The click reaches
        // cellClicked, and the box changes only when the stored mark has been read again.
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        marca->setCheckState(p.marcado ? Qt::Checked : Qt::Unchecked);
        gridProdutos->setItem(l, 0, marca);
        celula(gridProdutos, l, 1, QString::number(p.codigo));
        celula(gridProdutos, l, 2, p.codbarra);
        celula(gridProdutos, l, 3, p.descricao);
        celula(gridProdutos, l, 4, p.grupo);
    }
}

// The search text of the last visit is kept, so the page opens with the same filter.
void TfrmEtiquetas::btnPesquisarClick()
{
    pgControle->setCurrentWidget(tsProdutos);
    AtualizarProdutos();
    edtLocalizarProduto->setFocus();
}

void TfrmEtiquetas::btnAdicionarClick()
{
    // Only a blank is refused here. Other text goes on as typed, and Adicionar counts it as 1 when
    // it is no whole number.
    if (edtQuantidade->text().trimmed().isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Informe a quantidade"));
        return;
    }
    try {
        // Works on the marks stored in the database, so marked products that the current filter
        // hides are added as well.
        m_impressao.Adicionar(edtQuantidade->text());
    } catch (const std::exception& e) {
        falha(e);
    }
    // The page changes after a failure too: Adicionar has cleared the marks by then, and the print
    // list shows what was really written.
    pgControle->setCurrentWidget(tsImpressao);
    AtualizarLista();
}

void TfrmEtiquetas::btnLimparClick()
{
    // The question is asked here, so that the button and F3 both pass through it.
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Tem certeza que Deseja Limpar a Impressao?"))) return;
    try {
        m_impressao.Limpar();
    } catch (const std::exception& e) {
        falha(e);
    }
    // Read again after a failure as well, so the grid shows what the database still holds.
    AtualizarLista();
}

void TfrmEtiquetas::btnImprimirClick()
{
    std::vector<std::pair<int, QString>> layouts;
    try {
        layouts = m_impressao.Layouts();
    } catch (const std::exception& e) {
        falha(e);
        return;
    }
    if (layouts.empty()) {
        TDialogo::Mensagem(QStringLiteral("Configure etiqueta!"));
        return;
    }
    // Remembered before clear empties the box, so that the layout used last stays selected when
    // the panel is opened again.
    const QVariant atual = cbEtiqueta->currentData();
    cbEtiqueta->clear();
    for (const auto& [codigo, descricao] : layouts) cbEtiqueta->addItem(descricao, codigo);
    const int i = cbEtiqueta->findData(atual);
    // The first layout is chosen on the first opening, or when the remembered one no longer
    // exists.
    cbEtiqueta->setCurrentIndex(i >= 0 ? i : 0);
    pnlEtiqueta->show();
    cbEtiqueta->setFocus();
}

// Prints the stored list as a whole; the search text of the grid does not restrict it. The panel
// stays open afterwards, so the same list can be printed again.
void TfrmEtiquetas::btnConfirmarClick()
{
    // Keeps a second press from starting another run, also while an error message is open and
    // events are still processed.
    btnConfirmar->setEnabled(false);
    try {
        // The driver object lives for this one run, so no setting is carried over to the next.
        TFiscETQ etq;
        const int n = m_impressao.Imprimir(cbEtiqueta->currentData().toInt(), etq);
        TLog::Info(QStringLiteral("Etiquetas"), QStringLiteral("lista de impressao"),
                   QStringLiteral("%1 etiqueta(s) em %2").arg(n).arg(cbEtiqueta->currentText()));
    } catch (const EFiscETQException& e) {
        // "Informe o numero de Colunas!" and the printer's failures, as they are.
        TLog::Erro(QStringLiteral("Etiquetas"), windowTitle(), e.Message());
        // Shown as a plain message and not through falha, which would present it as an error
        // dialog.
        TDialogo::Mensagem(e.Message());
    } catch (const std::exception& e) {
        falha(e);
    }
    // Reached after success and after the failures caught above, since neither catch block
    // rethrows.
    btnConfirmar->setEnabled(true);
}

bool TfrmEtiquetas::eventFilter(QObject* o, QEvent* ev)
{
    if (o == edtLocalizarProduto && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && gridProdutos->rowCount() > 0) {
            // The clamp keeps the selection inside the grid. With no current row (-1), Down and Up
            // both select row 0; on the last row Down stays there.
            gridProdutos->selectRow(std::clamp(gridProdutos->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), 0,
                                               gridProdutos->rowCount() - 1));
            // Consumes the key, so the search field does not act on it too.
            return true;
        }
    }
    return QDialog::eventFilter(o, ev);
}

// The keys depend on the page shown: F2 to F5 act on the print list, F6 to F8 on the products. On
// the other page they are swallowed and do nothing.
void TfrmEtiquetas::keyPressEvent(QKeyEvent* e)
{
    const bool produtos = pgControle->currentWidget() == tsProdutos;
    switch (e->key()) {
    case Qt::Key_F2:
        if (!produtos) btnPesquisarClick();
        return;
    case Qt::Key_F3:
        if (!produtos) btnLimparClick();
        return;
    case Qt::Key_F4:
        if (!produtos) btnImprimirClick();
        return;
    case Qt::Key_F5:
        if (!produtos) edtLocalizar->setFocus();
        return;
    case Qt::Key_F6:
        if (produtos) btnAdicionarClick();
        return;
    case Qt::Key_F7:
        if (produtos) edtLocalizarProduto->setFocus();
        return;
    case Qt::Key_F8:
        if (produtos) {
            edtQuantidade->setFocus();
            edtQuantidade->selectAll();
        }
        return;
    case Qt::Key_Escape:
        if (produtos) {
            // Goes through the button so that its handler also reloads the print list. On the
            // print list Escape falls through to QDialog, which closes the window.
            btnVoltar->click();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}
