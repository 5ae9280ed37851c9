/*
 * Lets the user filter products by brand, group, stock state and status, and open a stock
 * adjustment on one of them. A search stores its result in m_linhas and draws one grid row per
 * element in the same order, so a row number is also an index into m_linhas. Double-click and
 * Enter both lead to AbrirAjuste, which runs the adjustment dialog on the selected product and
 * then searches again, so the quantities shown are read anew. Query errors are caught here and do
 * not leave the dialog.
 */
#include "backoffice/estoque/telas/FrmAcertaGrupo.h"

#include "backoffice/estoque/AcertaEstoque.h"
#include "backoffice/estoque/telas/FrmAcerta.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmAcertaGrupo::TFrmAcertaGrupo(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : QDialog(parent), FDados(dados), FEstoque(estoque), m_grupo(dados)
{
    setObjectName(QStringLiteral("FrmAcertaGrupo"));
    setWindowTitle(QStringLiteral("Ajusta Estoque - Por Grupo"));
    resize(820, 540);
    auto* v = new QVBoxLayout(this);
    auto* f = new QGridLayout;
    cbMarca = new QComboBox(this);
    cbMarca->setObjectName(QStringLiteral("cbMarca"));
    cbGrupo = new QComboBox(this);
    cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
    try {
        // The code travels as item data and comes back through currentData().toInt() in the
        // search. A combo left empty by a failed load has no data, which reads as 0. A failure
        // here is logged without a message box, and the dialog still opens.
        for (const TOpcaoGrupo& o : m_grupo.Marcas()) cbMarca->addItem(o.descricao, o.codigo);
        for (const TOpcaoGrupo& o : m_grupo.Grupos()) cbGrupo->addItem(o.descricao, o.codigo);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), windowTitle(), QString::fromUtf8(e.what()));
    }
    cbEstoque = new QComboBox(this);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    // btnPesquisarClick casts the position of the item to TEstadoEstoque, so the order of these
    // texts must follow that enum. The status texts below are tied to TStatusProduto in the same
    // way.
    cbEstoque->addItems({QStringLiteral("ATUAL"), QStringLiteral("NEGATIVO"), QStringLiteral("ZERADO"),
                         QStringLiteral("TODOS")});
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({QStringLiteral("ATIVO"), QStringLiteral("INATIVO"), QStringLiteral("TODOS")});
    f->addWidget(new QLabel(QStringLiteral("Marca"), this), 0, 0);
    f->addWidget(cbMarca, 1, 0);
    f->addWidget(new QLabel(QStringLiteral("Grupo"), this), 0, 1);
    f->addWidget(cbGrupo, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("Com (Estoque)"), this), 0, 2);
    f->addWidget(cbEstoque, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Status"), this), 0, 3);
    f->addWidget(cbStatus, 1, 3);
    btnPesquisar = new QPushButton(QStringLiteral("F5 | Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    // Without this, Enter pressed in a combo could trigger the button through the dialog's default
    // button handling.
    btnPesquisar->setAutoDefault(false);
    f->addWidget(btnPesquisar, 1, 4);
    v->addLayout(f);
    connect(btnPesquisar, &QPushButton::clicked, this, &TFrmAcertaGrupo::btnPesquisarClick);

    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QString::fromUtf8("Código"), QStringLiteral("Produto"),
                                        QStringLiteral("Qtd. Atual")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A 13-digit barcode shows whole; the description takes the rest.
    DBGrid1->setColumnWidth(0, DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000")) + 16);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->hide();
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { AbrirAjuste(); });
    v->addWidget(DBGrid1, 1);
}

void TFrmAcertaGrupo::showEvent(QShowEvent* e)
{
    FDados.vForm = this;
    FDados.GetComponentes();
    QDialog::showEvent(e);
}

// Returns the product code behind the current row, or 0 when there is no current row or it falls
// outside m_linhas. Callers treat 0 as nothing selected.
int TFrmAcertaGrupo::Selecionado() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < int(m_linhas.size()) ? m_linhas[size_t(r)].codigo : 0;
}

void TFrmAcertaGrupo::btnPesquisarClick()
{
    // Must be read before m_linhas is replaced, because Selecionado looks the row up in the old
    // result.
    const int antes = Selecionado();
    try {
        m_linhas = m_grupo.Pesquisar(cbMarca->currentData().toInt(), cbGrupo->currentData().toInt(),
                                     static_cast<TEstadoEstoque>(std::max(0, cbEstoque->currentIndex())),
                                     static_cast<TStatusProduto>(std::max(0, cbStatus->currentIndex())));
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), windowTitle(), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        // After a failed search the grid is emptied as well, so old rows are not mistaken for the
        // result of the new filters.
        m_linhas.clear();
    }
    DBGrid1->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < int(m_linhas.size()); ++i) {
        const TLinhaAcertaGrupo& l = m_linhas[size_t(i)];
        // A product without a barcode shows its internal code instead. The cell text is therefore
        // no key: the selection goes through m_linhas.
        DBGrid1->setItem(i, 0, new QTableWidgetItem(l.codbarra.isEmpty() ? QString::number(l.codigo) : l.codbarra));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(l.descricao));
        auto* q = new QTableWidgetItem(TAcertaEstoque::Numero(l.qtdAtual));
        q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 2, q);
        if (l.codigo == antes) DBGrid1->selectRow(i);
    }
}

void TFrmAcertaGrupo::AbrirAjuste()
{
    const int produto = Selecionado();
    if (produto <= 0) return;
    {
        // The block destroys the adjustment dialog before the list is searched again. Tag 1 is the
        // real stock adjustment. bbNovoClick comes before Localiza_prodC because the product is
        // placed into the adjustment being entered.
        TfrmAcerta f(FDados, FEstoque, 1, this);
        f.cOutraTela = true;
        f.bbNovoClick();
        f.Localiza_prodC(produto);
        ServicoJanelas::Atual().Exibir(f);
    }
    // Runs however the dialog was closed, and selects the same product again if it still matches
    // the filters.
    btnPesquisarClick();
}

void TFrmAcertaGrupo::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        btnPesquisarClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the adjustment when the grid has the focus; elsewhere it goes on to QDialog.
        if (DBGrid1->hasFocus()) {
            AbrirAjuste();
            return;
        }
        break;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}
