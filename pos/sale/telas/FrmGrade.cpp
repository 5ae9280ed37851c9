#include "pos/sale/telas/FrmGrade.h"

#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum { ColTamanho, ColCor, ColEstoque, ColPreco };

// "#,##0.00" as shown in Brazil: "1.234,50".
QString formataMoeda(Currency v)
{
    const Currency c = v.roundCents();
    QString s = c.abs().toString(2);
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? s : s.left(ponto);
    const QString dec = ponto < 0 ? QStringLiteral("00") : s.mid(ponto + 1);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (c < Currency{} ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + dec;
}

// The stock column: bold, right-aligned 8 px from the right edge, coloured by the stock left.
class TEstoqueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, indice);
        const QString texto = o.text;
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p);
        const Currency qtd = Currency::fromVariant(indice.data(Qt::UserRole));
        QColor cor;
        if (o.state & QStyle::State_Selected)
            cor = o.palette.color(QPalette::HighlightedText);
        else if (qtd <= Currency{})
            cor = QColor(200, 0, 0);
        else if (qtd <= Currency::fromInt(3))
            cor = QColor(204, 102, 0);
        else
            cor = QColor(34, 139, 34);
        p->save();
        QFont f = o.font;
        f.setBold(true);
        p->setFont(f);
        p->setPen(cor);
        QRect r = o.rect.adjusted(4, 0, -8, 0);
        p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, texto);
        p->restore();
    }
};

} // namespace

TFrmGrade::TFrmGrade(TDados& dados, int produto, TCursor aoMoverCursor, QWidget* parent)
    : QDialog(parent), FDados(dados), FCursor(std::move(aoMoverCursor))
{
    setObjectName(QStringLiteral("FrmGrade"));
    setWindowTitle(QStringLiteral("Grade do produto"));
    auto* v = new QVBoxLayout(this);
    lblCabecalho = new QLabel(QStringLiteral("Grade do produto"), this);
    lblCabecalho->setObjectName(QStringLiteral("lblCabecalho"));
    qryGrade = new QTableWidget(0, 4, this);
    qryGrade->setObjectName(QStringLiteral("qryGrade"));
    qryGrade->setHorizontalHeaderLabels(
        {QStringLiteral("Tamanho"), QStringLiteral("Cor"), QStringLiteral("Estoque"), QStringLiteral("Preço")});
    qryGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    qryGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    qryGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    qryGrade->verticalHeader()->hide();
    qryGrade->setItemDelegateForColumn(ColEstoque, new TEstoqueDelegate(qryGrade));
    lblRodape = new QLabel(
        QStringLiteral("Setas para navegar     |     Enter para selecionar     |     Esc para cancelar"), this);
    lblRodape->setObjectName(QStringLiteral("lblRodape"));
    v->addWidget(lblCabecalho);
    v->addWidget(qryGrade, 1);
    v->addWidget(lblRodape);
    resize(520, 360);

    for (const TLinhaGrade& l : LerGradeProduto(FDados, produto)) FLinhas << l;
    qryGrade->setRowCount(FLinhas.size());
    for (int r = 0; r < FLinhas.size(); ++r) {
        const TLinha& l = FLinhas.at(r);
        qryGrade->setItem(r, ColTamanho, new QTableWidgetItem(l.TAMANHO.trimmed()));
        qryGrade->setItem(r, ColCor, new QTableWidgetItem(l.COR.trimmed()));
        auto* e = new QTableWidgetItem(TextoEstoque(l.QTD));
        e->setData(Qt::UserRole, l.QTD.toVariant());
        qryGrade->setItem(r, ColEstoque, e);
        auto* p = new QTableWidgetItem(formataMoeda(l.PRECO));
        p->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        qryGrade->setItem(r, ColPreco, p);
    }
    if (!FLinhas.isEmpty()) lblCabecalho->setText(QStringLiteral("Grade:  ") + FLinhas.first().DESCRICAO.trimmed());
    connect(qryGrade, &QTableWidget::currentCellChanged, this, [this] { cursorMudou(); });
    connect(qryGrade, &QTableWidget::cellDoubleClicked, this, [this](int r) { Selecionar(r); });
    if (!FLinhas.isEmpty()) qryGrade->setCurrentCell(0, 0);
}

QString TFrmGrade::TextoEstoque(Currency qtd)
{
    if (qtd <= Currency{}) return QStringLiteral("Esgotado");
    return qtd.toString(0);
}

int TFrmGrade::Executar()
{
    idGrade = 0;
    ServicoJanelas::Atual().Exibir(*this);
    return idGrade;
}

void TFrmGrade::Selecionar(int linha)
{
    if (linha < 0 || linha >= FLinhas.size()) return;
    idGrade = FLinhas.at(linha).CODIGO;
    accept();
}

void TFrmGrade::cursorMudou()
{
    const int r = qryGrade->currentRow();
    if (r < 0 || r >= FLinhas.size() || !FCursor) return;
    FCursor(FLinhas.at(r));
}

void TFrmGrade::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Selecionar(qryGrade->currentRow());
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        idGrade = 0;
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

TFrmGrade::~TFrmGrade()
{
    if (FDados.vForm == this) FDados.vForm = nullptr;
}

void TFrmGrade::showEvent(QShowEvent* e)
{
    FDados.vForm = this;
    QDialog::showEvent(e);
}
