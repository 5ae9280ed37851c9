/*
 * Shows the entries, totals and cash balance of one batch, and in Tag 1 takes the counted cash and
 * closes the batch. The first showEvent runs Mostrar, which creates m_resumo and then calls
 * Atualizar to fill the grid and choose the visible controls. That visibility is also state: the
 * print, receipt and finish handlers return at once when their button is hidden, whether called by
 * click or by key. Writes follow one path: contado() reads the typed amount, m_resumo stores it,
 * Atualizar reads the lines again, and Relatorio builds the report from them.
 */
#include "pos/caixa/telas/FrmResumoCaixa.h"

#include "backoffice/comum/telas/RelatorioPintado.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "pos/caixa/telas/FrmAuditoriaCancelamentos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace caixa {

namespace {

// Decodes literals that hold accented letters as UTF-8; QLatin1String would garble them.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The button belongs to its parent, which deletes it. Auto-default is turned off because QDialog
// would otherwise let Enter, typed in the amount field for example, press one of these buttons.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Only builds and connects widgets; no batch data is read here. The opener can therefore still set
// FLote, FUsuario, Tag and VwResumo after construction, as long as it does so before the first
// show.
TfrmResumoCaixa::TfrmResumoCaixa(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("frmResumoCaixa"));
    setWindowTitle(QStringLiteral("Resumo do Caixa"));
    resize(640, 520);
    auto* v = new QVBoxLayout(this);
    grdResumo = new QTableWidget(0, 3, this);
    grdResumo->setObjectName(QStringLiteral("grdResumo"));
    grdResumo->setHorizontalHeaderLabels({u("Histórico"), QStringLiteral("Entrada"), u("Saída")});
    grdResumo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResumo->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResumo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdResumo->verticalHeader()->hide();
    v->addWidget(grdResumo, 1);

    pnlTotais = new QWidget(this);
    auto* t = new QGridLayout(pnlTotais);
    t->setContentsMargins(0, 0, 0, 0);
    lblTotalEntrada = new QLabel(pnlTotais);
    lblTotalSaida = new QLabel(pnlTotais);
    lblSaldoTotal = new QLabel(pnlTotais);
    lblDinheiro = new QLabel(pnlTotais);
    lblTotalEntrada->setObjectName(QStringLiteral("lblTotalEntrada"));
    lblTotalSaida->setObjectName(QStringLiteral("lblTotalSaida"));
    lblSaldoTotal->setObjectName(QStringLiteral("lblSaldoTotal"));
    lblDinheiro->setObjectName(QStringLiteral("lblDinheiro"));
    t->addWidget(new QLabel(QStringLiteral("Total de Entrada:"), pnlTotais), 0, 0);
    t->addWidget(lblTotalEntrada, 0, 1);
    t->addWidget(new QLabel(u("Total de Saída:"), pnlTotais), 0, 2);
    t->addWidget(lblTotalSaida, 0, 3);
    t->addWidget(new QLabel(QStringLiteral("Saldo Total:"), pnlTotais), 1, 0);
    t->addWidget(lblSaldoTotal, 1, 1);
    t->addWidget(new QLabel(QStringLiteral("Saldo em Dinheiro:"), pnlTotais), 1, 2);
    t->addWidget(lblDinheiro, 1, 3);
    v->addWidget(pnlTotais);

    pnlContagem = new QWidget(this);
    auto* c = new QHBoxLayout(pnlContagem);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(new QLabel(QStringLiteral("Informe o dinheiro em Caixa:"), pnlContagem));
    edtValor = new QLineEdit(pnlContagem);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    c->addWidget(edtValor);
    v->addWidget(pnlContagem);

    auto* b = new QHBoxLayout;
    // Two buttons share the F2 label because Atualizar leaves at most one of them visible.
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("F2 | Imprimir"));
    btnRecibo = botao(this, "btnRecibo", QStringLiteral("F2 | Recibo"));
    btnAuditoria = botao(this, "btnAuditoria", QStringLiteral("F6 | Auditoria"));
    btnAuditoria->setToolTip(u("Cancelamentos e estornos deste caixa (exige supervisor)"));
    btnFinalizar = botao(this, "btnFinalizar", QStringLiteral("F10 | Finalizar"));
    for (QPushButton* x : {btnImprimir, btnRecibo, btnAuditoria, btnFinalizar}) b->addWidget(x);
    v->addLayout(b);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmResumoCaixa::btnImprimirClick);
    connect(btnRecibo, &QPushButton::clicked, this, &TfrmResumoCaixa::btnReciboClick);
    connect(btnAuditoria, &QPushButton::clicked, this, &TfrmResumoCaixa::btnAuditoriaClick);
    connect(btnFinalizar, &QPushButton::clicked, this, &TfrmResumoCaixa::btnFinalizarClick);
}

TfrmResumoCaixa::~TfrmResumoCaixa() = default;

// Loads on the first show only. Hiding and showing the dialog again neither rebuilds the lines nor
// discards a typed count.
void TfrmResumoCaixa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_mostrado) return;
    // Set before the load, so a failed Mostrar is reported once and not repeated at the next show.
    // m_resumo can then still be null, which is why the handlers test it.
    m_mostrado = true;
    try {
        Mostrar();
    } catch (const std::exception& ex) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(ex.what()));
    }
}

void TfrmResumoCaixa::Mostrar()
{
    // Zero or less means the opener chose nothing, so the session's current batch and user apply.
    if (FLote <= 0) FLote = FDados.Lote;
    if (FUsuario <= 0) FUsuario = FDados.idUsuario;
    setWindowTitle((Tag == 2 ? u("Fechamento de Caixa - Usuário:") : u("Resumo Caixa - Usuário:")) + FDados.vUsuario);
    m_resumo = std::make_unique<TResumoCaixa>(FDados, FLote, FUsuario);
    // Must come before Atualizar, which only reads the lines as they are stored. Other Tag values
    // leave the stored lines untouched.
    if (Tag == 1) m_resumo->Reconstruir();
    Atualizar();
}

// Needs the m_resumo that Mostrar creates. The totals are summed from the same lines the grid
// shows: entries of 100,00 and 50,00 with an exit of 30,00 give 150,00, 30,00 and a balance of
// 120,00. The cash figure is not derived from these sums but asked of m_resumo.
void TfrmResumoCaixa::Atualizar()
{
    const QVector<TLinhaGravada> linhas = m_resumo->Linhas();
    grdResumo->setRowCount(int(linhas.size()));
    Currency entrada, saida;
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaGravada& l = linhas[i];
        entrada += l.entrada;
        saida += l.saida;
        grdResumo->setItem(i, 0, new QTableWidgetItem(l.historico));
        for (int col : {1, 2}) {
            auto* it = new QTableWidgetItem(MoedaBr(col == 1 ? l.entrada : l.saida));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns its items and deletes the one it replaces, so repeated refreshes do
            // not pile up cells.
            grdResumo->setItem(i, col, it);
        }
    }
    lblTotalEntrada->setText(MoedaBr(entrada));
    lblTotalSaida->setText(MoedaBr(saida));
    lblSaldoTotal->setText(MoedaBr(entrada - saida));
    lblDinheiro->setText(MoedaBr(m_resumo->Dinheiro()));

    // Only "S" after trimming shows the amounts; an empty or null setting hides them. It has an
    // effect only in Tag 1.
    const bool exibe = FDados.Empresa(QStringLiteral("EXIBE_RESUMO_CAIXA")).toString().trimmed() == QLatin1String("S");
    const bool fechamento = Tag == 1;
    const bool cego = fechamento && !exibe; // blind closing: the operator never sees amounts
    // With Tag 1 and a setting of "N", the operator sees descriptions, the count field, the
    // receipt and the finish button. With Tag 1 and "S", amounts and print replace the receipt.
    // With Tag 2, amounts and print show whatever the setting says, and nothing can be counted or
    // finished.
    pnlContagem->setVisible(fechamento);
    btnFinalizar->setVisible(fechamento);
    grdResumo->setColumnHidden(1, cego);
    grdResumo->setColumnHidden(2, cego);
    pnlTotais->setVisible(!cego);
    btnImprimir->setVisible(!cego);
    btnRecibo->setVisible(cego);
    // Must stay last, because it overrides the choices above. It removes every control that stores
    // a count, but leaves hidden amounts hidden and the audit button in place.
    if (VwResumo) {
        pnlContagem->hide();
        btnFinalizar->hide();
        btnImprimir->hide();
        btnRecibo->hide();
    }
}

// An empty field counts as zero, so leaving it blank records 0,00. A null result means the error
// was already shown and the caller must stop without writing; it is not the same as zero.
std::optional<Currency> TfrmResumoCaixa::contado()
{
    const QString t = edtValor->text().trimmed();
    if (t.isEmpty()) return Currency();
    const auto v = LerMoedaDigitada(t);
    // Zero itself is accepted; only unreadable text and amounts below zero are turned down.
    if (!v || *v < Currency()) {
        TDialogo::Erro(windowTitle(), u("Valor inválido: ") + t);
        edtValor->setFocus();
        return std::nullopt;
    }
    return v->roundCents();
}

// Builds the report from the stored lines, not from the edit field, so a count appears in it only
// after it has been written.
std::unique_ptr<TRelatorioPintado> TfrmResumoCaixa::Relatorio(bool recibo)
{
    const TLayoutFechamento layout = m_resumo->LayoutDoTerminal();
    // The conditional operator binds more loosely than +, so the terminal's suffix is added to the
    // summary name only; the receipt has one fixed name.
    auto r = std::make_unique<TRelatorioPintado>(
        FDados, recibo ? QStringLiteral("RelReciboCaixaBobina") : QStringLiteral("RelResumoCaixa") + layout.sufixo);
    TConjuntoRelatorio resumo;
    resumo.campos = {QStringLiteral("HISTORICO"), QStringLiteral("ENTRADA"), QStringLiteral("SAIDA")};
    // Hides the method of the same name inside this function. It takes the exit amount of the line
    // flagged "B" and stays zero when there is none; with several, the last one counts.
    Currency contado;
    for (const TLinhaGravada& l : m_resumo->Linhas()) {
        if (l.flag == QLatin1String("B")) contado = l.saida;
        // The values must keep the order of resumo.campos above, since a row carries no field
        // names.
        resumo.linhas.push_back({l.historico, MoedaBr(l.entrada), MoedaBr(l.saida)});
    }
    r->DefinirConjunto(QStringLiteral("frxDBResumo"), resumo);
    // The receipt skips both data sets, and with them the reading of sales and products.
    if (!recibo && layout.comVendas) {
        TConjuntoRelatorio vendas;
        vendas.campos = {QStringLiteral("CODIGO"), QStringLiteral("DATA"),  QStringLiteral("DESCONTO"),
                         QStringLiteral("ACRESCIMO"), QStringLiteral("RAZAO"), QStringLiteral("TOTAL"),
                         QStringLiteral("ITENS"), QStringLiteral("TOTAL_GERAL")};
        vendas.linhas = m_resumo->Vendas();
        r->DefinirConjunto(QStringLiteral("frxDBqrVenda"), vendas);
        TConjuntoRelatorio produtos;
        produtos.campos = {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"),
                           QStringLiteral("QTD"), QStringLiteral("TOTAL")};
        produtos.linhas = m_resumo->Produtos();
        r->DefinirConjunto(QStringLiteral("frxDBDProdutos"), produtos);
    }
    r->DefinirEmpresa();
    for (const auto& [nome, valor] : m_resumo->VariaveisRelatorio(contado)) r->DefinirVariavel(nome, valor);
    r->titulo = recibo ? QStringLiteral("Recibo de Fechamento de Caixa") : QStringLiteral("Fechamento de Caixa");
    r->conjuntoPrincipal = QStringLiteral("frxDBResumo");
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETROS")};
    // The receipt lists descriptions without an amount column, so that it does not show in print
    // what a blind closing hides on screen.
    if (!recibo)
        r->colunas = {{QStringLiteral("HISTORICO"), u("Histórico"), 0},
                      {QStringLiteral("ENTRADA"), QStringLiteral("Entrada"), 420, true},
                      {QStringLiteral("SAIDA"), u("Saída"), 560, true}};
    else
        r->colunas = {{QStringLiteral("HISTORICO"), u("Histórico"), 0}};
    return r;
}

void TfrmResumoCaixa::mostrarRelatorio(bool recibo)
{
    auto r = Relatorio(recibo);
    r->Visualizar(this);
}

// In Tag 1 printing also stores the count, and an invalid count cancels both. Other Tag values
// print without writing.
void TfrmResumoCaixa::btnImprimirClick()
{
    // isHidden is tested rather than isVisible because it reflects the button's own setting;
    // isVisible is also false while the dialog itself is not on screen.
    if (btnImprimir->isHidden() || !m_resumo) return;
    try {
        if (Tag == 1) {
            const auto v = contado();
            if (!v) return;
            m_resumo->GravarFechamento(*v);
            // Brings the closing line just written into the grid before the row count below is
            // tested.
            Atualizar();
        }
        if (grdResumo->rowCount() > 0) mostrarRelatorio(false);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

// The blind-closing counterpart of printing: it stores the count first and then shows the receipt,
// even when the grid has no rows.
void TfrmResumoCaixa::btnReciboClick()
{
    if (btnRecibo->isHidden() || !m_resumo) return;
    try {
        const auto v = contado();
        if (!v) return;
        m_resumo->GravarFechamento(*v);
        Atualizar();
        mostrarRelatorio(true);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

// Works in two stages with separate error handling. If Finalizar fails, the dialog stays open and
// vPodeFecharCaixa is not set here; once it succeeds, the dialog is accepted even if the report
// fails.
void TfrmResumoCaixa::btnFinalizarClick()
{
    if (btnFinalizar->isHidden() || !m_resumo) return;
    const auto v = contado();
    if (!v) return;
    try {
        m_resumo->Finalizar(*v, FDados.idCaixa);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    FDados.vPodeFecharCaixa = true;
    // The closing stands whatever the report does; a second finish would post nothing.
    try {
        Atualizar();
        // Evaluated after Atualizar, which may have changed the buttons. A visible print button
        // selects the full summary; if only the receipt button is visible, the argument is true
        // and the receipt is shown.
        if (!btnImprimir->isHidden() || !btnRecibo->isHidden()) mostrarRelatorio(btnImprimir->isHidden());
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Caixa"), QStringLiteral("relatorio de fechamento"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    accept();
}

void TfrmResumoCaixa::btnAuditoriaClick()
{
    // Cleared first, so that an authorisation given earlier does not carry over to this opening. A
    // user who is already a supervisor is not asked, and the value stays 0.
    FDados.idSupervisorAutorizou = 0;
    if (!FDados.eSupervisor && !ServicoAcesso::Atual().AutorizarSupervisor(FDados, this)) return;
    TfrmAuditoriaCancelamentos a(FDados, this);
    a.SetLoteFiltro(FLote);
    a.exec();
}

// F2 runs whichever of its two buttons is not hidden, and is consumed even when both are. F10
// needs no test here because its handler makes it.
void TfrmResumoCaixa::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F2:
        if (!btnImprimir->isHidden())
            btnImprimirClick();
        else if (!btnRecibo->isHidden())
            btnReciboClick();
        return;
    case Qt::Key_F6:
        btnAuditoriaClick();
        return;
    case Qt::Key_F10:
        btnFinalizarClick();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

void TfrmResumoCaixa::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmResumoCaixa"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Dados is tested each time the window is opened, not at registration, so this may be
        // registered before Dados is set; while it is null no window is created.
        return Dados ? new TfrmResumoCaixa(*Dados, parent) : nullptr;
    });
    TfrmAuditoriaCancelamentos::Registrar();
}

} // namespace caixa
