/*
 * Lets the user pick one grade of a product and gives back its code. EscolherGrade is the way in:
 * it skips the dialog for a product without grades, otherwise shows it and reads idGrade
 * afterwards. Enter and double click both end in Escolher, which turns the row into a code through
 * m_codigos.
 */
#include "backoffice/compras/telas/FrmGradeEntrada.h"

#include "backoffice/compras/VinculoItens.h"
#include "common/base/MoedaTexto.h"
#include "common/ui/ServicoJanelas.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmGradeEntrada::TFrmGradeEntrada(TDados& dados, int produto, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGradeEntrada"));
    setWindowTitle(QStringLiteral("Grade de Produto"));
    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Preço")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    raiz->addWidget(DBGrid1);
    const QVector<TGradeEntrada> linhas = TVinculoItens::GradesDoProduto(dados, produto);
    DBGrid1->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        // m_codigos runs parallel to the table rows, so the rows must keep this order.
        m_codigos << linhas[i].Codigo;
        DBGrid1->setItem(i, 0, new QTableWidgetItem(linhas[i].Descricao));
        auto* preco = new QTableWidgetItem(MoedaBr(linhas[i].Preco));
        preco->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 1, preco);
    }
    // Enter works at once on the first row; with no rows the current row is -1, which Escolher
    // ignores, leaving the dialog open.
    if (!linhas.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { Escolher(l); });
    resize(420, 320);
}

void TFrmGradeEntrada::Escolher(int linha)
{
    if (linha < 0 || linha >= m_codigos.size()) return;
    idGrade = m_codigos[linha];
    accept();
}

// Both keys return before QDialog handles them, and Escape clears idGrade so that leaving counts
// as no choice.
void TFrmGradeEntrada::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Escolher(DBGrid1->currentRow());
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        idGrade = 0;
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returns 0 both for a product without grades and after Escape, so the caller cannot tell the two
// apart.
int TFrmGradeEntrada::EscolherGrade(TDados& dados, int produto, QWidget* parent)
{
    if (!TVinculoItens::ProdutoComGrade(dados, produto)) return 0;
    TFrmGradeEntrada frm(dados, produto, parent);
    frm.Compra = QStringLiteral("S");
    ServicoJanelas::Atual().Exibir(frm);
    return frm.idGrade;
}
