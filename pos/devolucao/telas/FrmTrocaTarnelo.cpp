/*
 * Finds a past sale by product and hands it to the return form. Each change of the text searches
 * products again, the current product row loads its sales for the period, and choosing a sale
 * passes its code on and closes the window. FProdutos and FHistorico hold the rows in the order of
 * their grids, so a current row indexes straight into them. The chosen code also stays in the
 * "codigo" property, which serves an opener that is no TFormularioDevolucao.
 */
#include "pos/devolucao/telas/FrmTrocaTarnelo.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "pos/devolucao/telas/EnterNaGrade.h"
#include "pos/devolucao/DevolucaoRapida.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace devolucao {

// `formulario` may be null, in which case a choice only records the sale's code. It is held as a
// plain pointer, so it must outlive the window's use of it.
TfrmTrocaTarnelo::TfrmTrocaTarnelo(TDados& dados, TFormularioDevolucao* formulario, QWidget* parent)
    : QDialog(parent), FDados(dados), FTroca(dados), FFormulario(formulario)
{
    setObjectName(QStringLiteral("frmTrocaTarnelo"));
    setWindowTitle(QStringLiteral("Troca"));
    resize(900, 620);
    auto* raiz = new QVBoxLayout(this);

    gbProduto = new QGroupBox(QString::fromUtf8("F12  Código | Código de Barras | Descrição | Referência"), this);
    gbProduto->setObjectName(QStringLiteral("gbProduto"));
    auto* produto = new QVBoxLayout(gbProduto);
    EdtProdutoP = CampoTela("EdtProdutoP", gbProduto, 98);
    produto->addWidget(EdtProdutoP);
    grdProdutos = GradeLista("grdProdutos", 5, gbProduto);
    TitulosGrade(grdProdutos, {QString::fromUtf8("Código"), QString::fromUtf8("Descrição"), QStringLiteral("Cód. Barras"),
                               QString::fromUtf8("Refêrencia"), QString::fromUtf8("Preço")},
                 -1);
    produto->addWidget(grdProdutos);
    raiz->addWidget(gbProduto, 1);

    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Data"), this));
    dtInicio = new QDateEdit(TTrocaProduto::InicioPadrao(), this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setCalendarPopup(true);
    dtInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    periodo->addWidget(dtInicio);
    periodo->addWidget(new QLabel(QString::fromUtf8("Até"), this));
    dtFim = new QDateEdit(TTrocaProduto::FimPadrao(), this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setCalendarPopup(true);
    dtFim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    periodo->addWidget(dtFim);
    periodo->addStretch(1);
    raiz->addLayout(periodo);

    gbHistorico = new QGroupBox(QString::fromUtf8("Histórico"), this);
    gbHistorico->setObjectName(QStringLiteral("gbHistorico"));
    auto* historico = new QVBoxLayout(gbHistorico);
    grdHistorico = GradeLista("grdHistorico", 7, gbHistorico);
    TitulosGrade(grdHistorico, {QString::fromUtf8("Cód. Venda"), QStringLiteral("Data Venda"), QStringLiteral("Qtde"),
                                QStringLiteral("Valor"), QStringLiteral("Total"), QString::fromUtf8("Cód. Cliente"),
                                QStringLiteral("Nome Cliente")},
                 -1);
    historico->addWidget(grdHistorico);
    raiz->addWidget(gbHistorico, 1);

    connect(EdtProdutoP, &QLineEdit::textChanged, this, [this] { EdtProdutoPChange(); });
    connect(grdProdutos, &QTableWidget::currentCellChanged, this,
            [this](int linha, int, int anterior, int) {
                // The signal also fires when the cursor moves between columns of one row, which
                // needs no new query.
                if (linha != anterior) grdProdutosRowChange();
            });
    connect(grdHistorico, &QTableWidget::cellDoubleClicked, this, [this] { grdHistoricoDblClick(); });
    TEnterNaGrade::Instalar(grdHistorico, [this] { grdHistoricoDblClick(); });
    EdtProdutoP->setFocus();
}

void TfrmTrocaTarnelo::Registrar()
{
    // The cast gives null both for no parent and for a parent of another type, so the window can
    // be opened from anywhere.
    TRegistroTelas::Registrar(QStringLiteral("TfrmTrocaTarnelo"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmTrocaTarnelo(*Dados, dynamic_cast<TFormularioDevolucao*>(parent), parent) : nullptr;
    });
}

// Runs on each keystroke. Clearing FProdutos first means a failed query shows an empty list after
// the message, never products of the previous text.
void TfrmTrocaTarnelo::EdtProdutoPChange()
{
    FProdutos.clear();
    try {
        FProdutos = FTroca.PesquisarProdutos(EdtProdutoP->text());
    } catch (const EFiscException& e) {
        TDialogo::Erro(QStringLiteral("Troca"), QStringLiteral("Falha na consulta de produto: ") + e.Message());
    }
    QVector<QStringList> linhas;
    for (const TProdutoTroca& p : FProdutos)
        linhas << QStringList{QString::number(p.codigo), p.descricao, p.codBarra, p.referencia, MoedaBr(p.preco)};
    {
        // Filling the grid moves its current row, which would start a history query through
        // currentCellChanged. The blocker ends with this block, and the history is then loaded
        // once by the direct call below.
        QSignalBlocker bloqueio(grdProdutos);
        PreencherGrade(grdProdutos, linhas, {0, 4}, linhas.isEmpty() ? -1 : 0);
    }
    // The list opened (or changed) on its first row: that row's history.
    if (!FProdutos.isEmpty()) grdProdutosRowChange();
}

// Loads the sales of the current product. The dates are read from the fields at this moment, so
// each run uses the period then shown. The bounds test covers an empty list, whose current row is
// -1.
void TfrmTrocaTarnelo::grdProdutosRowChange()
{
    const int linha = grdProdutos->currentRow();
    if (linha < 0 || linha >= FProdutos.size()) return;
    FProdutoHistorico = FProdutos[linha].codigo;
    // Cleared before the query so that a failure leaves no sales of another product to be chosen.
    FHistorico.clear();
    try {
        FHistorico = FTroca.Historico(FProdutoHistorico, dtInicio->date(), dtFim->date());
    } catch (const EFiscException& e) {
        TDialogo::Erro(QStringLiteral("Troca"), e.Message());
    }
    QVector<QStringList> linhas;
    for (const THistoricoTroca& h : FHistorico)
        linhas << QStringList{QString::number(h.venda),       h.data.toString(QStringLiteral("dd/MM/yyyy")),
                              FormataQuantidade(h.qtd),        MoedaBr(h.preco),
                              MoedaBr(h.total),                QString::number(h.cliente),
                              h.nomeCliente};
    PreencherGrade(grdHistorico, linhas, {0, 2, 3, 4, 5}, linhas.isEmpty() ? -1 : 0);
}

// Serves both the double click and Enter, so it asks the grid for its current row instead of
// taking one.
void TfrmTrocaTarnelo::grdHistoricoDblClick()
{
    const int linha = grdHistorico->currentRow();
    if (linha < 0 || linha >= FHistorico.size()) return;
    FVenda = FHistorico[linha].venda;
    // Set before accept(), so whoever opened the window can read it once the dialog has closed.
    setProperty("codigo", FVenda);
    if (FFormulario) {
        // The return form says itself why a sale cannot be imported; the window closes all the same.
        try {
            // The number goes in first because btnImportaClick works from the field. An exception
            // in one step skips the later ones.
            FFormulario->DefinirNumeroVenda(QString::number(FVenda));
            FFormulario->ImportarVenda(FVenda);
            FFormulario->btnImportaClick();
        } catch (const EFiscException& e) {
            TDialogo::Erro(QStringLiteral("Troca"), e.Message());
        }
    }
    accept();
}

void TfrmTrocaTarnelo::keyPressEvent(QKeyEvent* e)
{
    // Keypad Enter arrives with KeypadModifier, so testing for no modifier alone would let it
    // through to QDialog, which would click a default button.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        switch (e->key()) {
        case Qt::Key_Escape:
            reject();
            return;
        case Qt::Key_F12:
            EdtProdutoP->setFocus();
            // With the old text selected, the next key typed or barcode read replaces it.
            EdtProdutoP->selectAll();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter on the product list does nothing, and never closes the window.
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}

} // namespace devolucao
