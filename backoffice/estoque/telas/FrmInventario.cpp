/*
 * Builds the inventory dialog and keeps its grid in step with the rows that m_inventario returns.
 * Localizar is the hub: the constructor, a change of the search text, a quantity edit and a
 * generation all end in it, and it refills both m_linhas and the grid. A grid row and its entry in
 * m_linhas share the same index, which is how an edit finds its product. Printing does not read
 * the grid: Relatorio asks m_inventario for its totals and takes the book and the date from the
 * fields on screen.
 */
#include "backoffice/estoque/telas/FrmInventario.h"

#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/estoque/AcertaEstoque.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
// A new QTableWidgetItem is editable by default, so the flag is taken off here. The grid owns the
// item once setItem receives it.
QTableWidgetItem* fixo(const QString& s, bool direita = false)
{
    auto* it = new QTableWidgetItem(s);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    if (direita) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}
} // namespace

TFrmInventario::TFrmInventario(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_inventario(dados)
{
    setObjectName(QStringLiteral("FrmInventario"));
    setWindowTitle(u("Inventário"));
    resize(860, 560);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(u("Data de Referência:"), this));
    edtData = new QDateEdit(TInventario::DataPadrao(), this);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setCalendarPopup(true);
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    topo->addWidget(edtData);
    topo->addWidget(new QLabel(QStringLiteral("Livro:"), this));
    edtLivro = new QLineEdit(this);
    edtLivro->setObjectName(QStringLiteral("edtLivro"));
    edtLivro->setMaximumWidth(80);
    topo->addWidget(edtLivro);
    topo->addWidget(new QLabel(u("Localizar Produto (Descrição):"), this));
    edtLocalizar = new QLineEdit(this);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    // Localizar ignores the text sent by the signal and reads the field itself, so it can also be
    // called directly. It writes to DBGrid1, created further down, so edtLocalizar must not be
    // given a text before that.
    connect(edtLocalizar, &QLineEdit::textChanged, this, &TFrmInventario::Localizar);
    topo->addWidget(edtLocalizar, 1);
    v->addLayout(topo);

    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({u("Código"), u("Descrição"), QStringLiteral("Pr.Custo"), QStringLiteral("Qtd"),
                                        QStringLiteral("Total"), u("Tributação")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // cellChanged is also emitted when the program sets a cell, not only when the user types;
    // m_preenchendo tells the two apart.
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TFrmInventario::qtdEditada);
    v->addWidget(DBGrid1, 1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range 0 to 1 with value 0 draws an empty bar; with 0 to 0 Qt would show its busy
    // animation instead.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    v->addWidget(ProgressBar1);
    auto* base = new QHBoxLayout;
    btnGerar = new QPushButton(u("F3 | Gerar Inventário"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnImprimir = new QPushButton(QStringLiteral("F4 | Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    for (QPushButton* b : {btnGerar, btnImprimir}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in one of the text
        // fields would press a button.
        b->setAutoDefault(false);
        base->addWidget(b);
    }
    base->addStretch(1);
    connect(btnGerar, &QPushButton::clicked, this, &TFrmInventario::btnGerarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFrmInventario::btnImprimirClick);
    v->addLayout(base);
    Localizar();
}

void TFrmInventario::showEvent(QShowEvent* e)
{
    // GetComponentes receives no form as an argument, so the shared vForm is pointed at this
    // dialog first, and again on each show because other screens set it too.
    FDados.vForm = this;
    FDados.GetComponentes();
    QDialog::showEvent(e);
}

void TFrmInventario::falha(const std::exception& e)
{
    TLog::Erro(QStringLiteral("Estoque"), windowTitle(), QString::fromUtf8(e.what()));
    TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
}

void TFrmInventario::Localizar()
{
    try {
        m_linhas = m_inventario.Linhas(edtLocalizar->text());
    } catch (const std::exception& e) {
        falha(e);
        // A failed read leaves no rows, so the grid below is emptied as well and nothing old stays
        // on screen to be edited.
        m_linhas.clear();
    }
    // Held while the cells are set: without it each new quantity cell would reach qtdEditada,
    // which would store the quantity again and call Localizar from inside this loop.
    m_preenchendo = true;
    DBGrid1->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < int(m_linhas.size()); ++i) {
        const TLinhaInventario& l = m_linhas[size_t(i)];
        DBGrid1->setItem(i, 0, fixo(QString::number(l.produto), true));
        DBGrid1->setItem(i, 1, fixo(l.descricao));
        // Swaps the decimal point for a comma, so "12.50" is shown as "12,50".
        DBGrid1->setItem(i, 2, fixo(l.custo.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')), true));
        auto* q = new QTableWidgetItem(TAcertaEstoque::Numero(l.qtd));
        q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 3, q); // only the quantity is editable
        DBGrid1->setItem(i, 4, fixo(l.total.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')), true));
        // The trim drops the joining space when either part is empty.
        DBGrid1->setItem(i, 5, fixo((l.classe + QStringLiteral(" ") + l.tributacao).trimmed()));
    }
    m_preenchendo = false;
}

void TFrmInventario::qtdEditada(int linha, int coluna)
{
    // Leaves only a user's edit of the quantity column, on a row that still has an entry in
    // m_linhas.
    if (m_preenchendo || coluna != 3 || linha < 0 || linha >= int(m_linhas.size())) return;
    const auto q = TAcertaEstoque::LerDigitado(DBGrid1->item(linha, 3)->text());
    if (!q) {
        TDialogo::Avisar(windowTitle(), QStringLiteral("Quantidade invalida."));
        // Rereads the rows, so the rejected text is replaced by the stored quantity.
        Localizar();
        return;
    }
    try {
        m_inventario.AlterarQtd(m_linhas[size_t(linha)].produto, *q);
    } catch (const std::exception& e) {
        falha(e);
    }
    // Runs after a failure too: the cell then goes back to what is stored, and after a success the
    // row's total is read anew.
    Localizar();
}

void TFrmInventario::btnGerarClick()
{
    btnGerar->setEnabled(false);
    ProgressBar1->setValue(0);
    try {
        m_inventario.Gerar(edtData->date(), [this](int feito, int total) {
            // The range goes first because QProgressBar ignores a value outside it: with the
            // initial 0 to 1, a value of 5 would be dropped.
            ProgressBar1->setRange(0, total);
            ProgressBar1->setValue(feito);
        });
    } catch (const std::exception& e) {
        falha(e);
    }
    // Reached after a failure as well, since the catch does not return; otherwise the button would
    // stay disabled.
    btnGerar->setEnabled(true);
    Localizar();
}

std::unique_ptr<TRelatorioPintado> TFrmInventario::Relatorio()
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelInventario"));
    TConjuntoRelatorio c;
    // The values of each row pushed below must follow this order.
    c.campos = {QStringLiteral("CODIGO"), QStringLiteral("TRIBUTACAO"), QStringLiteral("TOTAL")};
    for (const TTotalInventario& t : m_inventario.Totais())
        c.linhas.push_back({t.classe, t.tributacao, t.total.toString(2).replace(QLatin1Char('.'), QLatin1Char(','))});
    r->DefinirConjunto(QStringLiteral("frxDBInventario"), c);
    // Only the year of the reference date is printed here: 31/12/2023 gives " Inventário Ref.
    // 2023". The full date goes in DATA.
    r->DefinirVariavel(QStringLiteral("PARAMETRO"),
                       u(" Inventário Ref. ") + QString::number(edtData->date().year()));
    r->DefinirVariavel(QStringLiteral("LIVRO"), edtLivro->text().trimmed());
    r->DefinirVariavel(QStringLiteral("DATA"), edtData->date().toString(QStringLiteral("dd/MM/yyyy")));
    r->titulo = u("Registro de Inventário");
    r->conjuntoPrincipal = QStringLiteral("frxDBInventario");
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETRO"), QStringLiteral("LIVRO"), QStringLiteral("DATA")};
    r->colunas = {{QStringLiteral("CODIGO"), u("Código"), 0},
                  {QStringLiteral("TRIBUTACAO"), u("Tributação"), 80},
                  {QStringLiteral("TOTAL"), QStringLiteral("Total"), 600, true}};
    return r;
}

void TFrmInventario::btnImprimirClick()
{
    try {
        auto r = Relatorio();
        // The name must be the one Relatorio defines. With no totals there is nothing to print, so
        // the user is told to generate first and no preview opens.
        if (r->Conjunto(QStringLiteral("frxDBInventario"))->linhas.isEmpty()) {
            TDialogo::Informar(windowTitle(), u("Gere o inventário antes de imprimir."));
            return;
        }
        r->Visualizar(this);
    } catch (const std::exception& e) {
        falha(e);
    }
}

void TFrmInventario::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3:
        btnGerarClick();
        return;
    case Qt::Key_F4:
        btnImprimirClick();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}
