/*
 * Shows the movement history of one product, with one grid per tab and a panel of general totals.
 * AbrirQuerys loads everything into m_ficha, and mostrar then copies its rows, tab captions and
 * totals to the widgets. One index serves as TAbaFicha value, position in grades and tab position,
 * so these three must stay aligned. The DANFE button takes the purchase selected in the EntradaXml
 * grid and passes its code, with the printing callback, to m_ficha.
 */
#include "backoffice/estoque/telas/FrmCardex.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// An invalid date gives an empty cell.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Swaps the decimal point for a comma, so a text of 1.500 from toString is shown as 1,500.
QString qtd(Currency v)
{
    return v.toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The number of titles fixes the column count of each grid in the constructor. Every list must
// match celulas in length and order: EntradaXml, for example, has ten titles here and ten cells
// there.
QStringList titulos(TAbaFicha aba)
{
    switch (aba) {
    case TAbaFicha::EntradaXml:
        return {QStringLiteral("Compra"),
                QStringLiteral("Dt. Entrada"),
                u("Dt.Emissão"),
                u("Nota Nº"),
                QStringLiteral("Fornecedor"),
                QStringLiteral("Qtde"),
                QStringLiteral("Valor"),
                QStringLiteral("Total"),
                QStringLiteral("Xml"),
                QStringLiteral("Status")};
    case TAbaFicha::SaidasTarnelo:
        return {u("Código"),
                QStringLiteral("Data"),
                QStringLiteral("Cliente"),
                QStringLiteral("Qtde"),
                QStringLiteral("Valor"),
                QStringLiteral("Total")};
    case TAbaFicha::SaidasNFe:
    case TAbaFicha::SaidaNFCe:
        return {u("Código"),
                QStringLiteral("Data"),
                QStringLiteral("Cliente"),
                QStringLiteral("Qtde"),
                u("Preço"),
                QStringLiteral("Total"),
                u("Número"),
                QStringLiteral("Venda"),
                QStringLiteral("Hora"),
                u("Situação")};
    // The remaining tabs share these five columns; Estoque is filled from qtd, Contábil from
    // qtdFiscal and Observação from transacao.
    default:
        return {u("Código"), QStringLiteral("Data"), QStringLiteral("Estoque"), u("Contábil"), u("Observação")};
    }
}

// Turns one row into cell texts, in the column order of titulos. A column added to one function
// has to be added to the other at the same place, or the values end up under the wrong title.
QStringList celulas(TAbaFicha aba, const TLinhaFicha& l)
{
    switch (aba) {
    case TAbaFicha::EntradaXml:
        return {QString::number(l.codigo),
                data(l.data),
                data(l.emissao),
                l.documento,
                l.nome,
                qtd(l.qtd),
                TFichaEstoque::Moeda(l.valor),
                TFichaEstoque::Moeda(l.total),
                l.fiscal,
                l.situacao};
    case TAbaFicha::SaidasTarnelo:
        return {QString::number(l.codigo),    data(l.data), l.nome, qtd(l.qtd), TFichaEstoque::Moeda(l.valor),
                TFichaEstoque::Moeda(l.total)};
    case TAbaFicha::SaidasNFe:
    case TAbaFicha::SaidaNFCe:
        return {QString::number(l.codigo),
                data(l.data),
                l.nome,
                qtd(l.qtd),
                TFichaEstoque::Moeda(l.valor),
                TFichaEstoque::Moeda(l.total),
                l.documento,
                l.venda ? QString::number(l.venda) : QString(),
                l.hora.isValid() ? l.hora.toString(QStringLiteral("HH:mm:ss")) : QString(),
                l.situacao};
    default:
        return {QString::number(l.codigo), data(l.data), qtd(l.qtd), qtd(l.qtdFiscal), l.transacao};
    }
}

// Creates a right-aligned amount label that reads 0,00 until mostrar fills it.
QLabel* total(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(QStringLiteral("0,00"), pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Auto-default is turned off so that Enter in a grid does not press one of the dialog's buttons.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmCardex::TFrmCardex(TDados& dados, int produto, QWidget* parent)
    : QDialog(parent), iCodProd(produto), FDados(dados), m_ficha(dados)
{
    setObjectName(QStringLiteral("FrmCardex"));
    setWindowTitle(u("Histórico de Movimentação"));
    resize(1000, 600);
    auto* v = new QVBoxLayout(this);
    LBLNomeProd = new QLabel(this);
    LBLNomeProd->setObjectName(QStringLiteral("LBLNomeProd"));
    QFont f = LBLNomeProd->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    LBLNomeProd->setFont(f);
    v->addWidget(LBLNomeProd);

    pgAbas = new QTabWidget(this);
    pgAbas->setObjectName(QStringLiteral("pgAbas"));
    // The loop index becomes the tab position as well as the enum value, which is what the
    // currentChanged handler and mostrar count on.
    for (int a = 0; a < kAbasFicha; ++a) {
        auto* g = new QTableWidget(0, int(titulos(TAbaFicha(a)).size()), pgAbas);
        g->setObjectName(QStringLiteral("grade%1").arg(a));
        g->setHorizontalHeaderLabels(titulos(TAbaFicha(a)));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setAlternatingRowColors(true);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
        grades[size_t(a)] = g;
        pgAbas->addTab(g, TFichaEstoque::Abas()[a]);
    }
    v->addWidget(pgAbas, 1);

    auto* painel = new QGroupBox(QStringLiteral("Totais Gerais"), this);
    painel->setObjectName(QStringLiteral("pnlTotais"));
    auto* gl = new QGridLayout(painel);
    lblTotalCompras = total(painel, "lblTotalCompras");
    lblTotalVendas = total(painel, "lblTotalVendas");
    lblTotalNFe = total(painel, "lblTotalNFe");
    lblTotalNFCe = total(painel, "lblTotalNFCe");
    lblTotalGeralVendas = total(painel, "lblTotalGeralVendas");
    lblPerdas = total(painel, "lblPerdas");
    const std::vector<std::pair<QString, QLabel*>> campos = {
        {QStringLiteral("Total Compras"), lblTotalCompras},
        {QStringLiteral("Vendas"), lblTotalVendas},
        {QStringLiteral("NFe"), lblTotalNFe},
        {QStringLiteral("NFCe"), lblTotalNFCe},
        {QStringLiteral("Total Geral Vendas"), lblTotalGeralVendas},
        {QStringLiteral("Perdas"), lblPerdas}};
    // Each title goes in row 0 and its amount below it in row 1, so a new total needs just one
    // more pair in campos.
    for (int i = 0; i < int(campos.size()); ++i) {
        gl->addWidget(new QLabel(campos[size_t(i)].first, painel), 0, i);
        gl->addWidget(campos[size_t(i)].second, 1, i);
    }
    v->addWidget(painel);

    auto* botoes = new QHBoxLayout;
    btnDanfe = botao(this, "btnDanfe", QStringLiteral("Visualizar DANFE"));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("Imprimir"));
    btnFechar = botao(this, "btnFechar", QStringLiteral("Fechar"));
    botoes->addWidget(btnDanfe);
    botoes->addWidget(btnImprimir);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    v->addLayout(botoes);
    connect(btnDanfe, &QPushButton::clicked, this, &TFrmCardex::btnDanfeClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFrmCardex::GerarRelatorioHTML);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs and btnDanfe exist. Adding the first tab already emits
    // currentChanged, and the handler would then have used a button not yet created. The button
    // starts enabled, which suits the first tab.
    connect(pgAbas, &QTabWidget::currentChanged, this,
            [this](int i) { btnDanfe->setEnabled(i == int(TAbaFicha::EntradaXml)); });

    ImprimirDanfe = [this](const QString& xml) {
        // The program's NF-e module, else one made for this print.
        std::unique_ptr<TdmNFe> proprio;
        // The shared module is reused when it works on the same TDados object as this dialog;
        // otherwise printing would go through another data context.
        TdmNFe* m = dmNFe && &dmNFe->Dados() == &FDados ? dmNFe : nullptr;
        if (!m) {
            // Owned by the local pointer, so the temporary module lives until ImprimirNFe has
            // returned.
            proprio = std::make_unique<TdmNFe>(nullptr, &FDados);
            m = proprio.get();
        }
        m->ImprimirNFe(xml, QStringLiteral("2"), QStringLiteral("NFe"), Currency(), Currency(), Currency());
    };
    // Has to come last, since AbrirQuerys ends in mostrar, which writes to the grids, tabs and
    // labels built above. With a product of 0 or less the dialog opens empty and runs no query.
    if (produto > 0) AbrirQuerys(produto);
}

void TFrmCardex::AbrirQuerys(int produto)
{
    // Kept before loading so that F5 repeats the query for this product even after a failed
    // attempt.
    iCodProd = produto;
    try {
        m_ficha.AbrirQuerys(produto);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), QStringLiteral("ficha de estoque"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Also runs after an error, so the screen reflects whatever m_ficha holds at that point.
    mostrar();
}

void TFrmCardex::mostrar()
{
    for (int a = 0; a < kAbasFicha; ++a) {
        const TAbaFicha aba = TAbaFicha(a);
        QTableWidget* g = grades[size_t(a)];
        const auto& linhas = m_ficha.Linhas(aba);
        // Going through 0 discards the old cells and the old current row before the new rows are
        // created.
        g->setRowCount(0);
        g->setRowCount(int(linhas.size()));
        for (int i = 0; i < int(linhas.size()); ++i) {
            const QStringList c = celulas(aba, linhas[size_t(i)]);
            for (int j = 0; j < c.size(); ++j) g->setItem(i, j, new QTableWidgetItem(c[j]));
        }
        // Selects the last row: with 5 rows, index 4. An empty grid has no current row, and
        // btnDanfeClick then sends purchase 0.
        if (!linhas.empty()) g->setCurrentCell(int(linhas.size()) - 1, 0);
        // Replaces the plain tab name given in the constructor with the caption computed from the
        // loaded data.
        pgAbas->setTabText(a, m_ficha.Legenda(aba));
    }
    const TTotaisFicha& t = m_ficha.Totais();
    lblTotalCompras->setText(TFichaEstoque::Moeda(t.compras));
    lblTotalVendas->setText(TFichaEstoque::Moeda(t.vendas));
    lblTotalNFe->setText(TFichaEstoque::Moeda(t.nfe));
    lblTotalNFCe->setText(TFichaEstoque::Moeda(t.nfce));
    lblTotalGeralVendas->setText(TFichaEstoque::Moeda(t.geralVendas));
    lblPerdas->setText(TFichaEstoque::Moeda(t.perdas));
}

void TFrmCardex::GerarRelatorioHTML()
{
    try {
        m_ficha.GerarRelatorioHTML();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TFrmCardex::btnDanfeClick()
{
    const auto& compras = m_ficha.Linhas(TAbaFicha::EntradaXml);
    // Grid 0 is paired with the EntradaXml rows, so this relies on EntradaXml being the first
    // value of TAbaFicha.
    const int linha = grades[0]->currentRow();
    // The row number indexes the loaded purchases: current row 2 of 3 gives compras[2].codigo.
    // Without a valid row the code is 0, and VisualizarDanfe is still called with it.
    const int compra = linha >= 0 && linha < int(compras.size()) ? compras[size_t(linha)].codigo : 0;
    try {
        m_ficha.VisualizarDanfe(compra, ImprimirDanfe);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), QStringLiteral("danfe da compra"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TFrmCardex::keyPressEvent(QKeyEvent* e)
{
    // F5 reloads the product on screen. Other keys go to QDialog, which closes the dialog on
    // Escape.
    if (e->key() == Qt::Key_F5) {
        AbrirQuerys(iCodProd);
        return;
    }
    QDialog::keyPressEvent(e);
}
