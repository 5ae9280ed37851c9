/*
 * Runs the modal window in which a purchase's instalments are imported, generated, edited and
 * removed before they are confirmed. The data lives in m_parcelas, which Preparar creates; Mostrar
 * redraws the grid and totals from it, and a cell edit goes the other way through CelulaAlterada.
 * Both fire the grid's cellChanged signal, so m_mostrando marks the changes made by the code
 * itself. Parcelar is the way in: it prepares the window, queues the import of the note's
 * duplicates and hands back the plan only when the window was accepted.
 */
#include "backoffice/compras/telas/FrmCPParcela.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/compras/TextosCompras.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Parcelas da compra");

// Empty text or text that is no whole number gives 0, and btnGerarClick passes that on to Gerar as
// it is.
int Inteiro(const QLineEdit* e)
{
    return e->text().trimmed().toInt();
}

} // namespace

TfrmCPParcela::TfrmCPParcela(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCPParcela"));
    setWindowTitle(QStringLiteral("Contas à Pagar - Parcelas"));
    auto* raiz = new QVBoxLayout(this);
    grdParcelas = GradeLista("grdParcelas", 3, this);
    grdParcelas->setHorizontalHeaderLabels({QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    grdParcelas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    // Cells are selected one by one, because the due date and the value of a row are edited
    // separately.
    grdParcelas->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdParcelas->horizontalHeader()->setStretchLastSection(true);
    grdParcelas->setMinimumSize(420, 200);
    raiz->addWidget(grdParcelas);
    lblTotalParcelas = new QLabel(this);
    lblTotalParcelas->setObjectName(QStringLiteral("lblTotalParcelas"));
    lblTotalParcelas->setAlignment(Qt::AlignRight);
    raiz->addWidget(lblTotalParcelas);

    auto* campos = new QFormLayout;
    edtSubTotal = CampoTela("edtSubTotal", this);
    // SubTotal and Total are shown from m_parcelas and never read back, so they take neither
    // typing nor focus.
    edtSubTotal->setReadOnly(true);
    edtSubTotal->setFocusPolicy(Qt::NoFocus);
    edtParcelas = CampoTela("edtParcelas", this, 3);
    edtParcelas->setText(QStringLiteral("1"));
    edtIntervalo = CampoTela("edtIntervalo", this, 4);
    edtIntervalo->setText(QStringLiteral("1"));
    edtEntrada = CampoTela("edtEntrada", this);
    edtEntrada->setText(QStringLiteral("0,00"));
    edtTotal = CampoTela("edtTotal", this);
    edtTotal->setReadOnly(true);
    edtTotal->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* e : {edtSubTotal, edtEntrada, edtTotal}) e->setAlignment(Qt::AlignRight);
    campos->addRow(QStringLiteral("SubTotal"), edtSubTotal);
    campos->addRow(QStringLiteral("Parcelas"), edtParcelas);
    campos->addRow(QStringLiteral("Intervalo"), edtIntervalo);
    campos->addRow(QStringLiteral("Entrada (dinheiro)"), edtEntrada);
    campos->addRow(QStringLiteral("Total"), edtTotal);
    raiz->addLayout(campos);

    auto* barra = new QHBoxLayout;
    btnGerar = BotaoTela("btnGerar", QStringLiteral("F2 · Gerar"), this);
    btnGerar->setToolTip(QStringLiteral("Divide o total no número de parcelas informado"));
    btnExcluir = BotaoTela("btnExcluir", QStringLiteral("F3 · Excluir"), this);
    btnExcluir->setToolTip(QStringLiteral("Apaga a parcela selecionada da lista"));
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("F4 · Cancelar"), this);
    btnCancelar->setToolTip(QStringLiteral("Fecha sem gravar as parcelas"));
    btnConcluir = BotaoTela("btnConcluir", QStringLiteral("F5 · Concluir"), this);
    btnConcluir->setToolTip(QStringLiteral("Grava as parcelas no contas a pagar"));
    for (QPushButton* b : {btnGerar, btnExcluir, btnCancelar, btnConcluir}) barra->addWidget(b);
    raiz->addLayout(barra);

    auto* teclas = new TTeclasTela(this);
    // The function keys call the same handlers as the buttons, without moving the focus to a
    // button.
    teclas->Ao(Qt::Key_F2, [this] { btnGerarClick(); });
    teclas->Ao(Qt::Key_F3, [this] { btnExcluirClick(); });
    teclas->Ao(Qt::Key_F4, [this] { btnCancelarClick(); });
    teclas->Ao(Qt::Key_F5, [this] { btnConcluirClick(); });
    teclas->CampoValor(edtParcelas, QString());
    teclas->CampoValor(edtIntervalo, QString());
    teclas->CampoValor(edtEntrada, QStringLiteral(","));
    connect(btnGerar, &QPushButton::clicked, this, &TfrmCPParcela::btnGerarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmCPParcela::btnExcluirClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmCPParcela::btnCancelarClick);
    connect(btnConcluir, &QPushButton::clicked, this, &TfrmCPParcela::btnConcluirClick);
    connect(edtEntrada, &QLineEdit::editingFinished, this, &TfrmCPParcela::edtEntradaExit);
    // The signal also comes when the code fills a cell, not just after typing; CelulaAlterada
    // depends on m_mostrando to tell them apart.
    connect(grdParcelas, &QTableWidget::cellChanged, this, &TfrmCPParcela::CelulaAlterada);
}

TfrmCPParcela::~TfrmCPParcela() = default;

std::optional<TPlanoParcelas> TfrmCPParcela::Parcelar(const TPedidoParcelas& pedido)
{
    Preparar(pedido);
    // The duplicates are offered once the window is on the screen.
    QTimer::singleShot(0, this, &TfrmCPParcela::WMPrepararParcelas);
    TLog::Passo(QStringLiteral("Compras"), QStringLiteral("Parcelas: preparo agendado para depois da exibicao"));
    // Cancelling, Esc and closing the window all end as a rejection and give no plan.
    if (exec() != QDialog::Accepted || !m_parcelas) return std::nullopt;
    return m_parcelas->Plano();
}

void TfrmCPParcela::Preparar(const TPedidoParcelas& pedido)
{
    // Each call starts a new set of instalments; whatever an earlier use of the window held is
    // dropped.
    m_parcelas = std::make_unique<TParcelasCompra>(pedido);
    edtSubTotal->setText(MoedaBr(pedido.Total));
    edtEntrada->setText(QStringLiteral("0,00"));
    Mostrar();
}

void TfrmCPParcela::WMPrepararParcelas()
{
    if (!m_parcelas) return;
    TLog::Passo(QStringLiteral("Compras"), QStringLiteral("Parcelas: janela montada, preparando"));
    try {
        // Instalments that came with the request are kept; the note's duplicates are sought only
        // when there are none.
        if (m_parcelas->Linhas().isEmpty()) {
            TLog::Passo(QStringLiteral("Compras"), QStringLiteral("Parcelas: buscando duplicatas da nota"));
            m_parcelas->ImportarDuplicatasDaNota();
            TLog::Passo(QStringLiteral("Compras"), QStringLiteral("Parcelas: preparo concluido"));
        }
    } catch (const std::exception& e) {
        // A failed import does not close the window: the user is told and can still generate the
        // instalments by hand.
        TDialogo::Erro(kTitulo, uTextosCompras::TextoFalhaParcelasAutomaticas(), TDialogo::Linhas(QString::fromUtf8(e.what())));
    }
    Mostrar();
    // With nothing imported the next step is to type the number of instalments, so the cursor
    // waits there.
    if (m_parcelas->Linhas().isEmpty()) edtParcelas->setFocus();
}

void TfrmCPParcela::Mostrar()
{
    if (!m_parcelas) return;
    // Must be set before the first setItem and cleared after the last: otherwise filling the cells
    // would run CelulaAlterada and write half-drawn rows back into m_parcelas.
    m_mostrando = true;
    const auto& linhas = m_parcelas->Linhas();
    grdParcelas->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const TParcelaCompra& p = linhas.at(i).Parcela;
        const QStringList textos{p.Doc, p.Vencimento.toString(QStringLiteral("dd/MM/yyyy")), MoedaBr(p.Valor)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(textos.at(c));
            Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // The document column is never editable, and a paid instalment locks its date and
            // value too.
            if (c > 0 && !linhas.at(i).Paga) f |= Qt::ItemIsEditable;
            item->setFlags(f);
            if (c == 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns its items and deletes the one that stood in this cell, so no pointer
            // to an item may be kept across a redraw.
            grdParcelas->setItem(i, c, item);
        }
    }
    lblTotalParcelas->setText(QStringLiteral("TOTAL DAS PARCELAS: ") + uTextosCompras::FormatarDinheiro(m_parcelas->SomaParcelas()));
    edtTotal->setText(MoedaBr(m_parcelas->Total()));
    m_mostrando = false;
}

void TfrmCPParcela::CelulaAlterada(int linha, int coluna)
{
    // Leaves out the code's own changes and the document column, which has no value to take back.
    if (m_mostrando || !m_parcelas || coluna == 0) return;
    const TParcelaCompra& atual = m_parcelas->Linhas().at(linha).Parcela;
    // Text that is no real date, such as "31/02/2025", becomes an invalid QDate and goes to
    // Alterar like that. An unreadable value is treated differently: the current one is kept.
    const QDate vencimento = coluna == 1 ? QDate::fromString(grdParcelas->item(linha, 1)->text().trimmed(), QStringLiteral("dd/MM/yyyy"))
                                         : atual.Vencimento;
    const Currency valor = coluna == 2 ? LerMoedaDigitada(grdParcelas->item(linha, 2)->text()).value_or(atual.Valor) : atual.Valor;
    m_parcelas->Alterar(linha, vencimento, valor);
    // The edited items stay (the grid is still inside their change): only their texts and the total.
    m_mostrando = true;
    // Read again after Alterar, so that the cells show what m_parcelas now holds and not simply
    // what was typed.
    const TParcelaCompra& nova = m_parcelas->Linhas().at(linha).Parcela;
    grdParcelas->item(linha, 1)->setText(nova.Vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    grdParcelas->item(linha, 2)->setText(MoedaBr(nova.Valor));
    lblTotalParcelas->setText(QStringLiteral("TOTAL DAS PARCELAS: ") + uTextosCompras::FormatarDinheiro(m_parcelas->SomaParcelas()));
    m_mostrando = false;
}

void TfrmCPParcela::edtEntradaExit()
{
    if (!m_parcelas) return;
    // An empty or unreadable down payment counts as zero. The field is then rewritten from
    // m_parcelas, so it shows the amount in force.
    m_parcelas->DefinirEntrada(LerMoedaDigitada(edtEntrada->text()).value_or(Currency()));
    edtEntrada->setText(MoedaBr(m_parcelas->Entrada()));
    Mostrar();
}

void TfrmCPParcela::btnGerarClick()
{
    if (!m_parcelas) return;
    btnGerar->setEnabled(false);
    // F2 leaves the focus in the field, so editingFinished may not have fired yet. Without this
    // call a down payment just typed would be missing from the division.
    edtEntradaExit();
    m_parcelas->Gerar(Inteiro(edtParcelas), Inteiro(edtIntervalo));
    Mostrar();
    btnGerar->setEnabled(true);
}

void TfrmCPParcela::btnExcluirClick()
{
    if (!m_parcelas) return;
    btnExcluir->setEnabled(false);
    // currentRow() is -1 when no cell is current, and Excluir receives that value too.
    m_parcelas->Excluir(grdParcelas->currentRow());
    Mostrar();
    btnExcluir->setEnabled(true);
}

void TfrmCPParcela::btnCancelarClick()
{
    reject();
}

void TfrmCPParcela::btnConcluirClick()
{
    if (!m_parcelas) return;
    // Same reason as in btnGerarClick: F5 can be pressed with the cursor still in the down payment
    // field.
    edtEntradaExit();
    // When Concluir returns false the window stays open with its instalments, so the user can
    // correct them and try again.
    if (m_parcelas->Concluir()) accept();
}
