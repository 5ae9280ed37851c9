/*
 * Lists the products that hold damaged units and moves a quantity of the selected one back to sale
 * or out as a loss. Row i of the grid is entry i of m_avariado.Linhas(), so a selection becomes a
 * product code through that list. Both buttons take the same path: selected code, quantity from
 * PedirQuantidade, the operation in m_avariado, then Atualizar if it returned true. Exceptions on
 * the way end in falha.
 */
#include "backoffice/estoque/telas/FrmEstoqueAvariado.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoAcesso.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmEstoqueAvariado::TfrmEstoqueAvariado(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : QWidget(parent), FDados(dados), m_avariado(dados, estoque)
{
    setObjectName(QStringLiteral("frmEstoqueAvariado"));
    setWindowTitle(QStringLiteral("Estoque Avariado"));
    resize(760, 480);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QString::fromUtf8("Produto (descrição):"), this));
    edtFiltro = new QLineEdit(this);
    edtFiltro->setObjectName(QStringLiteral("edtFiltro"));
    // textEdited fires for typing but not for setText, so rewriting the text in capitals does not
    // call this handler again. setText leaves the cursor at the end, so the saved position is put
    // back; otherwise a letter inserted in the middle of a word would throw the user to its end.
    connect(edtFiltro, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int c = edtFiltro->cursorPosition();
            edtFiltro->setText(t.toUpper());
            edtFiltro->setCursorPosition(c);
        }
    });
    connect(edtFiltro, &QLineEdit::returnPressed, this, &TfrmEstoqueAvariado::Atualizar);
    topo->addWidget(edtFiltro, 1);
    btnAtualizar = new QPushButton(QStringLiteral("F5 | Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmEstoqueAvariado::Atualizar);
    topo->addWidget(btnAtualizar);
    v->addLayout(topo);

    gridAvariado = new QTableWidget(0, 4, this);
    gridAvariado->setObjectName(QStringLiteral("gridAvariado"));
    gridAvariado->setHorizontalHeaderLabels({QString::fromUtf8("Cód."), QStringLiteral("Produto"),
                                             QStringLiteral("Qtd. Avariada"), QString::fromUtf8("Estoque Vendável")});
    gridAvariado->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridAvariado->setSelectionMode(QAbstractItemView::SingleSelection);
    gridAvariado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridAvariado->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    gridAvariado->verticalHeader()->hide();
    v->addWidget(gridAvariado, 1);

    auto* base = new QHBoxLayout;
    btnRecuperar = new QPushButton(QStringLiteral("Recuperar p/ Venda"), this);
    btnRecuperar->setObjectName(QStringLiteral("btnRecuperar"));
    btnDescartar = new QPushButton(QStringLiteral("Descartar (Perda)"), this);
    btnDescartar->setObjectName(QStringLiteral("btnDescartar"));
    connect(btnRecuperar, &QPushButton::clicked, this, &TfrmEstoqueAvariado::btnRecuperarClick);
    connect(btnDescartar, &QPushButton::clicked, this, &TfrmEstoqueAvariado::btnDescartarClick);
    base->addStretch(1);
    base->addWidget(btnRecuperar);
    base->addWidget(btnDescartar);
    v->addLayout(base);
    // Has to stay last: it reads edtFiltro and fills gridAvariado, so both must exist by now.
    Atualizar();
}

// vForm holds one window at a time and TfrmFabricar writes it too, so this window registers itself
// at each show and not once in the constructor. It is set before GetComponentes is called.
void TfrmEstoqueAvariado::showEvent(QShowEvent* e)
{
    FDados.vForm = this;
    FDados.GetComponentes();
    QWidget::showEvent(e);
}

void TfrmEstoqueAvariado::falha(const std::exception& e)
{
    // Logged first, so the entry does not depend on the message being closed.
    TLog::Erro(QStringLiteral("Estoque"), windowTitle(), QString::fromUtf8(e.what()));
    TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
}

void TfrmEstoqueAvariado::Atualizar()
{
    // Taken before Listar, because Selecionado looks the row up in Linhas(), which the new search
    // changes. If product 15 was on row 2 and the new list has it on row 0, row 0 gets selected;
    // keeping the row number would select another product.
    const int antes = Selecionado();
    try {
        m_avariado.Listar(edtFiltro->text());
    } catch (const std::exception& e) {
        falha(e);
    }
    // Also reached after a failed Listar: the grid is painted from whatever Linhas() holds, so
    // rows and entries still match.
    const auto& linhas = m_avariado.Linhas();
    gridAvariado->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TLinhaAvariado& l = linhas[size_t(i)];
        auto num = [](const QString& s) {
            auto* it = new QTableWidgetItem(s);
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return it;
        };
        gridAvariado->setItem(i, 0, num(QString::number(l.codigo)));
        gridAvariado->setItem(i, 1, new QTableWidgetItem(l.descricao));
        gridAvariado->setItem(i, 2, num(TEstoqueAvariado::Numero(l.avariado)));
        gridAvariado->setItem(i, 3, num(TEstoqueAvariado::Numero(l.disponivel)));
        if (l.codigo == antes) gridAvariado->selectRow(i);
    }
    // There is no current row on the first load or after an empty result; the first row is then
    // taken, so that the buttons have a product to act on.
    if (gridAvariado->rowCount() > 0 && gridAvariado->currentRow() < 0) gridAvariado->selectRow(0);
}

// Returns 0 for no grid, no current row or a row beyond the list. The button handlers stop on it.
int TfrmEstoqueAvariado::Selecionado() const
{
    const int r = gridAvariado ? gridAvariado->currentRow() : -1;
    const auto& linhas = m_avariado.Linhas();
    return r >= 0 && r < int(linhas.size()) ? linhas[size_t(r)].codigo : 0;
}

void TfrmEstoqueAvariado::btnRecuperarClick()
{
    const int produto = Selecionado();
    if (produto <= 0) return;
    try {
        const auto q = m_avariado.PedirQuantidade(produto, QStringLiteral("Recuperar para venda"));
        // Without a quantity Recuperar is not called, and a false result leaves the grid as it
        // was.
        if (q && m_avariado.Recuperar(produto, *q)) Atualizar();
    } catch (const std::exception& e) {
        falha(e);
    }
}

void TfrmEstoqueAvariado::btnDescartarClick()
{
    const int produto = Selecionado();
    if (produto <= 0) return;
    try {
        const auto q = m_avariado.PedirQuantidade(produto, QStringLiteral("Descartar (perda definitiva)"));
        // The supervisor's authorization goes in as a function, so it is asked for when Descartar
        // calls it, after the quantity is known. Recuperar takes no such step.
        if (q && m_avariado.Descartar(produto, *q,
                                      [this] { return ServicoAcesso::Atual().AutorizarSupervisor(FDados, this); }))
            Atualizar();
    } catch (const std::exception& e) {
        falha(e);
    }
}

void TfrmEstoqueAvariado::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        Atualizar();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
