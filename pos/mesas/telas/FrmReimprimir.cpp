/*
 * Builds two dialogs that list the receipts or the sales of a period and reprint the chosen row
 * through TReimpressao. A shared helper lays out both windows and another maps the function keys
 * to the buttons. Showing a window sets both dates to today and searches at once; the search
 * refills the grid, and printing reads the record code back from column 0 of the current row.
 * Standard exceptions from searching or printing end in an error dialog, so the window stays
 * usable.
 */
#include "pos/mesas/telas/FrmReimprimir.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "fiscal/print/FiscDFeReport.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using FiscTextoRelatorio::FormatFloatBr;

namespace mesas {

namespace {

// The period row, the list and the buttons of both windows.
void montar(QDialog* d, QLineEdit*& inicio, QLineEdit*& fim, QTableWidget*& grade, QPushButton*& pesquisar,
            QPushButton*& imprimir, const QString& textoPesquisar, const QString& textoImprimir, int colunas)
{
    // The widgets and layouts end up under `d`, which deletes them; the pointers handed back
    // through the reference parameters are for access, not ownership.
    auto* raiz = new QVBoxLayout(d);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período:"), d));
    inicio = CampoDataTela("maskInicio", d);
    fim = CampoDataTela("maskFim", d);
    periodo->addWidget(inicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), d));
    periodo->addWidget(fim);
    pesquisar = BotaoTela("btnPesquisar", textoPesquisar, d);
    periodo->addWidget(pesquisar);
    periodo->addStretch(1);
    raiz->addLayout(periodo);
    grade = GradeLista("DBGrid1", colunas, d);
    raiz->addWidget(grade, 1);
    auto* barra = new QHBoxLayout;
    imprimir = BotaoTela("btnImprimir", textoImprimir, d);
    auto* sair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), d);
    barra->addWidget(imprimir);
    barra->addStretch(1);
    barra->addWidget(sair);
    raiz->addLayout(barra);
    // The exit button is not handed back, so it is wired here; the caller connects the other two.
    QObject::connect(sair, &QPushButton::clicked, d, &QDialog::reject);
}

QString hoje()
{
    return TAmbiente::Atual().Agora().date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString moeda(Currency v)
{
    return FormatFloatBr(v, QStringLiteral(",0.00"));
}

// Column 0 must hold the record code in both windows, because this is where printing gets it. The
// result is -1 without a current row or cell, and text that is not a number reads as 0.
int codigoAtual(QTableWidget* g)
{
    const int l = g->currentRow();
    if (l < 0 || !g->item(l, 0)) return -1;
    return g->item(l, 0)->text().toInt();
}

// F2 and F3 run the buttons (Enter moves between the controls; Esc closes).
bool teclas(QKeyEvent* e, QPushButton* pesquisar, QPushButton* imprimir)
{
    // Combinations such as Ctrl+F2 or Shift+F3 are refused here and go on to the dialog's own
    // handling.
    if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier) return false;
    switch (e->key()) {
    case Qt::Key_F2:
        // click() goes through the button's signal, so the key runs the same slot as the mouse,
        // and a disabled button ignores it.
        pesquisar->click();
        return true;
    case Qt::Key_F3:
        imprimir->click();
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// "Reimprimir NFCe"

TfrmReimprimir::TfrmReimprimir(TDados& dados, QWidget* parent) : QDialog(parent), m_r(dados)
{
    setObjectName(QStringLiteral("frmReimprimir"));
    setWindowTitle(QStringLiteral("Reimprimir NFCe"));
    resize(640, 420);
    // This must come first: it creates the grid and buttons used below. The 5 columns have to
    // match both the titles and the five texts per row built by the search.
    montar(this, maskInicio, maskFim, DBGrid1, btnPesquisar, btnImprimir, QStringLiteral("F2 |  Pesquisar NFCe"),
           QStringLiteral("F3 | Imprimir NFC-e"), 5);
    TitulosGrade(DBGrid1, {QStringLiteral("CODIGO"), QString::fromUtf8("Número"), QString::fromUtf8("Emissão"),
                           QStringLiteral("Cliente"), QStringLiteral("Total")},
                 -1);
    // The code column is hidden rather than dropped, since codigoAtual still reads it.
    DBGrid1->setColumnHidden(0, true);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TfrmReimprimir::showEvent(QShowEvent* e)
{
    // Every show event runs FormShow, so a period typed before the window was hidden is replaced
    // by today's date.
    QDialog::showEvent(e);
    FormShow();
}

void TfrmReimprimir::FormShow()
{
    maskInicio->setText(hoje());
    maskFim->setText(hoje());
    btnPesquisarClick();
}

void TfrmReimprimir::btnPesquisarClick()
{
    // Rows are gathered here first and the grid is touched only after the try block. A search that
    // returns false or throws leaves this list empty, so old results do not stay on screen.
    QVector<QStringList> linhas;
    try {
        if (m_r.BuscarNFCe(maskInicio->text(), maskFim->text()))
            for (const TNFCeReimpressao& n : m_r.NFCes())
                linhas << QStringList{QString::number(n.codigo), QString::number(n.numero),
                                      n.emissao.toString(QStringLiteral("dd/MM/yyyy")), n.cliente, moeda(n.total)};
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Reimprimir NFCe"), QString::fromUtf8(e.what()));
    }
    PreencherGrade(DBGrid1, linhas, {1, 4}, linhas.isEmpty() ? -1 : 0);
}

void TfrmReimprimir::btnImprimirClick()
{
    if (DBGrid1->rowCount() == 0) return;
    try {
        // With rows but no current one, codigoAtual gives -1 and the call receives 0.
        m_r.ReimprimirNFCe(std::max(0, codigoAtual(DBGrid1)));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Reimprimir NFCe"), QString::fromUtf8(e.what()));
    }
}

void TfrmReimprimir::keyPressEvent(QKeyEvent* e)
{
    // Enter is taken before QDialog sees it, because the base class would press the default button
    // instead of moving the focus. Keys that are not handled, Esc among them, still reach QDialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (!teclas(e, btnPesquisar, btnImprimir)) QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// "Reimprimir Pedido (DAV)"

TfrmReimprimirPedido::TfrmReimprimirPedido(TDados& dados, QWidget* parent) : QDialog(parent), m_r(dados)
{
    setObjectName(QStringLiteral("frmReimprimirPedido"));
    setWindowTitle(QStringLiteral("Reimprimir Pedido (DAV)"));
    resize(640, 420);
    montar(this, maskInicio, maskFim, DBGrid1, btnPesquisar, btnImprimir, QStringLiteral("F2 |  Pesquisar Vendas"),
           QStringLiteral("F3 | Imprimir Pedido"), 5);
    // Here the first column stays visible: the sale number shown to the user is also the code that
    // printing reads.
    TitulosGrade(DBGrid1, {QStringLiteral("Venda"), QString::fromUtf8("Emissão"), QStringLiteral("Cliente"),
                           QStringLiteral("Sit."), QStringLiteral("Total")},
                 -1);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    // A double click makes its row current first, so the slot needs no row argument and prints the
    // row under the mouse.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnImprimirClick(); });
}

void TfrmReimprimirPedido::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmReimprimirPedido::FormShow()
{
    maskInicio->setText(hoje());
    maskFim->setText(hoje());
    btnPesquisarClick();
}

void TfrmReimprimirPedido::btnPesquisarClick()
{
    QVector<QStringList> linhas;
    try {
        if (m_r.BuscarVendas(maskInicio->text(), maskFim->text()))
            for (const TVendaReimpressao& v : m_r.Vendas())
                linhas << QStringList{QString::number(v.codigo), v.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                                      v.cliente, v.situacao, moeda(v.total)};
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Reimprimir Pedido (DAV)"), QString::fromUtf8(e.what()));
    }
    // This runs after a failed search too; -1 goes along with an empty list and 0, the first row,
    // with a filled one.
    PreencherGrade(DBGrid1, linhas, {0, 4}, linhas.isEmpty() ? -1 : 0);
}

void TfrmReimprimirPedido::btnImprimirClick()
{
    // The sale code is read before the checks; an empty grid or a missing current row ends the
    // method without a message.
    const int venda = codigoAtual(DBGrid1);
    if (DBGrid1->rowCount() == 0 || venda < 0) return;
    try {
        m_r.ReimprimirPedido(venda);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Reimprimir Pedido (DAV)"), QString::fromUtf8(e.what()));
    }
}

void TfrmReimprimirPedido::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (!teclas(e, btnPesquisar, btnImprimir)) QDialog::keyPressEvent(e);
}

} // namespace mesas
