/*
 * Fills two linked grids through m_credito: customer balances above, and the selected customer's
 * credit entries below. CarregarSaldos replaces m_saldos and the upper grid, then calls
 * CarregarExtrato, which does the same for m_extrato and the lower grid. Row i of a grid stands
 * for element i of its vector, so the two must be replaced together. Printing and reversal take
 * their target from the current rows. The constructor loads neither list; showEvent does, which
 * leaves time to set a customer restriction in between.
 */
#include "backoffice/vendas/telas/FrmCreditoCliente.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/Supervisor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Goes through the report formatter, so amounts on the screen look the same as "moeda" values in
// the HTML reports.
QString moeda(Currency v)
{
    return TRelatorioHtml::Formatar(v.toVariant(), QStringLiteral("moeda"));
}

} // namespace

TfrmCreditoCliente::TfrmCreditoCliente(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), m_credito(dados)
{
    setObjectName(QStringLiteral("frmCreditoCliente"));
    setWindowTitle(QStringLiteral("Créditos de Clientes"));
    resize(900, 600);
    // Kept in a replaceable member and handed to Estornar as a callback, so this screen never asks
    // for the supervisor itself.
    Autorizar = [this] { return TFrmSupervisor::Autorizar(FDados, this); };
    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Filtrar cliente:"), this));
    edtFiltro = CampoTela("edtFiltro", this, 60);
    filtro->addWidget(edtFiltro, 1);
    raiz->addLayout(filtro);
    grdSaldos = GradeLista("grdSaldos", 3, this);
    grdSaldos->setHorizontalHeaderLabels({QStringLiteral("Cód."), QStringLiteral("Cliente"), QStringLiteral("Saldo Crédito R$")});
    grdSaldos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(grdSaldos, 1);
    pnlExtrato = new QLabel(QStringLiteral("  Extrato do cliente selecionado (GERADO / UTILIZADO / ESTORNADO)"), this);
    pnlExtrato->setObjectName(QStringLiteral("pnlExtrato"));
    pnlExtrato->setStyleSheet(QStringLiteral("background:#e7ecf1;font-weight:bold;padding:4px"));
    raiz->addWidget(pnlExtrato);
    grdExtrato = GradeLista("grdExtrato", 8, this);
    grdExtrato->setHorizontalHeaderLabels({QStringLiteral("Lanç."), QStringLiteral("Data"), QStringLiteral("Hora"),
                                           QStringLiteral("Movimento"), QStringLiteral("Valor R$"),
                                           QStringLiteral("Devolução Nº"), QStringLiteral("Venda Nº"),
                                           QStringLiteral("Histórico")});
    grdExtrato->horizontalHeader()->setSectionResizeMode(7, QHeaderView::Stretch);
    raiz->addWidget(grdExtrato, 1);
    auto* barra = new QHBoxLayout;
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnEstornar = BotaoTela("btnEstornar", QStringLiteral("Estornar Crédito"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    barra->addWidget(btnAtualizar);
    barra->addWidget(btnImprimir);
    barra->addWidget(btnEstornar);
    barra->addStretch(1);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmCreditoCliente::btnAtualizarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmCreditoCliente::btnImprimirClick);
    connect(btnEstornar, &QPushButton::clicked, this, &TfrmCreditoCliente::btnEstornarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The filter text is read only when a load runs: typing changes nothing until Enter, F5 or the
    // refresh button.
    connect(edtFiltro, &QLineEdit::returnPressed, this, &TfrmCreditoCliente::CarregarSaldos);
    // The signal also fires while CarregarSaldos refills the grid, when rows and m_saldos are in
    // transition; m_preenchendo keeps those events from querying statements.
    connect(grdSaldos, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_preenchendo) CarregarExtrato();
    });
    FTeclas = new TTeclasTela(this);
    FTeclas->enterAvanca = false;
    FTeclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
    FTeclas->Ao(Qt::Key_F4, [this] { btnImprimirClick(); });
    const QVariant cliente = property("cliente");
    if (cliente.isValid()) DefinirCliente(cliente.toInt());
}

// Only records the restriction and sets the filter box; it does not query. On a screen already
// visible, the grids keep their old content until CarregarSaldos runs. Zero or a negative value
// enables the box again.
void TfrmCreditoCliente::DefinirCliente(int cliente)
{
    FClienteFiltro = cliente;
    if (cliente > 0) {
        edtFiltro->clear();
        edtFiltro->setEnabled(false);
    } else {
        edtFiltro->setEnabled(true);
    }
}

void TfrmCreditoCliente::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    const QVariant cliente = property("cliente");
    // A "cliente" property set after construction is picked up here, before the load. It wins over
    // an earlier DefinirCliente: with the property at 7 and a call for 12, the screen shows 7.
    if (cliente.isValid() && cliente.toInt() != FClienteFiltro) DefinirCliente(cliente.toInt());
    CarregarSaldos();
}

// Returns 0 when no row is current, which callers treat as "no customer".
int TfrmCreditoCliente::ClienteAtual() const
{
    const int r = grdSaldos->currentRow();
    return r >= 0 && r < m_saldos.size() ? m_saldos[r].cliente : 0;
}

void TfrmCreditoCliente::CarregarSaldos()
{
    // Must be read before m_saldos is replaced, because the current row indexes the old list.
    const int manter = ClienteAtual();
    try {
        m_saldos = m_credito.Saldos(FClienteFiltro, edtFiltro->text());
    } catch (const std::exception& e) {
        // When the query throws, m_saldos has not been assigned, so the grid and the list still
        // match and the previous balances stay on screen.
        TDialogo::Avisar(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    QVector<QStringList> linhas;
    // Row 0 is the fallback and -1 means an empty list. If customer 12 was selected and is now at
    // index 3, atual becomes 3; if 12 has left the list, it stays 0.
    int atual = m_saldos.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_saldos.size(); ++i) {
        const TSaldoCredito& s = m_saldos[i];
        linhas << QStringList{QString::number(s.cliente), s.razao, moeda(s.saldo)};
        if (s.cliente == manter) atual = i;
    }
    m_preenchendo = true;
    PreencherGrade(grdSaldos, linhas, {0, 2}, atual);
    m_preenchendo = false;
    // Called by hand because the signal was muted during the fill. It also clears the statement
    // when no balance is left.
    CarregarExtrato();
}

void TfrmCreditoCliente::CarregarExtrato()
{
    const int cliente = ClienteAtual();
    // Emptied before the query, so a failure or a missing customer leaves a blank statement
    // instead of the previous customer's entries, which could otherwise be picked for reversal.
    m_extrato.clear();
    if (cliente > 0) {
        try {
            m_extrato = m_credito.Extrato(cliente);
        } catch (const std::exception& e) {
            TDialogo::Avisar(windowTitle(), QString::fromUtf8(e.what()));
        }
    }
    QVector<QStringList> linhas;
    // An entry without a return or a sale has 0 there and gets a blank cell, not a "0".
    for (const TLancamentoCredito& l : m_extrato)
        linhas << QStringList{QString::number(l.codigo),
                              l.data.toString(QStringLiteral("dd/MM/yyyy")),
                              l.hora.toString(QStringLiteral("HH:mm:ss")),
                              TCreditoCliente::Movimento(l.tipo),
                              moeda(l.valor),
                              l.devolucao > 0 ? QString::number(l.devolucao) : QString(),
                              l.venda > 0 ? QString::number(l.venda) : QString(),
                              l.historico};
    PreencherGrade(grdExtrato, linhas, {0, 4, 5, 6}, linhas.isEmpty() ? -1 : 0);
}

void TfrmCreditoCliente::btnAtualizarClick()
{
    CarregarSaldos();
}

void TfrmCreditoCliente::btnImprimirClick()
{
    const int cliente = ClienteAtual();
    if (cliente <= 0) return;
    TRelatorioHtml r(FDados, {});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_credito.MontarComprovante(r, cliente);
    } catch (const std::exception& e) {
        // The wait cursor is restored on both paths, and before the warning, so it does not remain
        // over the dialog. A receipt that failed to build is not opened.
        QApplication::restoreOverrideCursor();
        TDialogo::Avisar(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    r.Abrir();
}

void TfrmCreditoCliente::btnEstornarClick()
{
    if (m_extrato.isEmpty()) return;
    const int linha = grdExtrato->currentRow();
    // The row is checked against m_extrato because it indexes that vector to find the entry's
    // code.
    if (linha < 0 || linha >= m_extrato.size()) return;
    const int cliente = ClienteAtual();
    try {
        // A false result leaves everything as it was. After a reversal the balances are reloaded,
        // and with them the statement, since both change.
        if (m_credito.Estornar(cliente, m_extrato[linha].codigo, Autorizar)) CarregarSaldos();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}
