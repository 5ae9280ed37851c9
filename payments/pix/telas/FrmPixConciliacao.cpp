/*
 * Lists the PIX charges stored for a period and lets the operator act on them against the payment
 * provider. CarregarLista fills the local grid and is run again after the actions that can change
 * a row, so the grid follows the database. The grid also feeds the refund action, which reads the
 * values kept in its cells instead of querying the row again. All provider calls go through the
 * one TDmPix object, whose configured provider is shared state: each action selects the provider
 * it needs before asking for a refund, a refund status or the received payments.
 */
#include "payments/pix/telas/FrmPixConciliacao.h"

#include "common/base/Ambiente.h"
#include "common/ui/RegistroTelas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "payments/pix/dados/DmPix.h"
#include "payments/pix/telas/FrmPixDinamico.h"
#include "payments/pix/telas/PixCaixa.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace {

// Takes the day from the TAmbiente clock and not from QDate::currentDate(), so the default period
// follows the program's own time.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// Turns a cell value into display text. Null and invalid values give an empty string, which
// callers also use as the test for a missing field. The trim matters for comparisons:
// btnDevolverClick checks the status for equality, and padding around "CONCLUIDA" would make it
// fail.
QString textoCampo(const QVariant& v, bool dataHora = false)
{
    if (v.isNull() || !v.isValid()) return QString();
    if (dataHora) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString().trimmed();
}

// Wait cursor for a scope.
struct CursorEspera
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // guarantees it on early returns and exceptions too.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The factory runs when the screen is opened, not at registration, so Dados is tested at that
// moment. Without it no window is created. PrepararSupervisorPix has to come before the
// constructor call, so the PIX object is ready when the first button is pressed.
void TfrmPixConciliacao::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmPixConciliacao"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados) return nullptr;
        TDmPix& dm = DmPix();
        PrepararSupervisorPix(dm, *Dados);
        return new TfrmPixConciliacao(*Dados, dm, parent);
    });
}

// Builds the widgets and connects the buttons but reads nothing from the database; the first load
// waits for showEvent.
TfrmPixConciliacao::TfrmPixConciliacao(TDados& dados, TDmPix& dm, QWidget* parent)
    : QWidget(parent), FDados(dados), FDm(dm)
{
    // FormCreate
    setObjectName(QStringLiteral("frmPixConciliacao"));
    setWindowTitle(QStringLiteral("PIX - Conciliacao e Devolucao"));
    // The factory creates the window with new, and this attribute makes closing it also free it.
    // No pointer to the window may be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    resize(980, 560);
    setStyleSheet(QStringLiteral("TfrmPixConciliacao { background: white; }"));
    QFont fonte(QStringLiteral("Segoe UI"));
    setFont(fonte);
    auto* raiz = new QVBoxLayout(this);

    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("De:"), this));
    dtpDe = new QDateEdit(this);
    dtpDe->setObjectName(QStringLiteral("dtpDe"));
    dtpDe->setCalendarPopup(true);
    dtpDe->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    filtro->addWidget(dtpDe);
    filtro->addWidget(new QLabel(QStringLiteral("Ate:"), this));
    dtpAte = new QDateEdit(this);
    dtpAte->setObjectName(QStringLiteral("dtpAte"));
    dtpAte->setCalendarPopup(true);
    dtpAte->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    filtro->addWidget(dtpAte);
    filtro->addWidget(new QLabel(QStringLiteral("Status:"), this));
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({QStringLiteral("TODOS"), QStringLiteral("ATIVA"), QStringLiteral("CONCLUIDA"),
                        QStringLiteral("DEVOLVIDA"), QStringLiteral("EXPIRADA"), QStringLiteral("REMOVIDA"),
                        QStringLiteral("DEVOLUCAO_SOLICITADA")});
    filtro->addWidget(cbStatus);
    btnFiltrar = new QPushButton(QStringLiteral("Atualizar lista"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    filtro->addWidget(btnFiltrar);
    filtro->addStretch();
    raiz->addLayout(filtro);

    auto* acoes = new QHBoxLayout;
    btnConsultarPSP = new QPushButton(QStringLiteral("Consultar ATIVAs no PSP"), this);
    btnConsultarPSP->setObjectName(QStringLiteral("btnConsultarPSP"));
    btnDevolver = new QPushButton(QStringLiteral("Devolver PIX selecionado"), this);
    btnDevolver->setObjectName(QStringLiteral("btnDevolver"));
    btnRecebidos = new QPushButton(QStringLiteral("PIX recebidos no PSP"), this);
    btnRecebidos->setObjectName(QStringLiteral("btnRecebidos"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton* b : {btnConsultarPSP, btnDevolver, btnRecebidos}) acoes->addWidget(b);
    acoes->addStretch();
    acoes->addWidget(btnFechar);
    raiz->addLayout(acoes);

    pgcGrids = new QTabWidget(this);
    pgcGrids->setObjectName(QStringLiteral("pgcGrids"));
    tabLocal = new QWidget(pgcGrids);
    tabLocal->setObjectName(QStringLiteral("tabLocal"));
    auto* ll = new QVBoxLayout(tabLocal);
    // The column order is a contract: CarregarLista fills by position and btnDevolverClick reads
    // by position (0 code, 2 sale, 3 amount, 4 status, 5 provider, 7 e2eid). Moving a column means
    // changing both methods.
    dbgPix = new QTableWidget(0, 9, tabLocal);
    dbgPix->setObjectName(QStringLiteral("dbgPix"));
    dbgPix->setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("DATAHORA"), QStringLiteral("VENDA"),
                                       QStringLiteral("VALOR"), QStringLiteral("STATUS"), QStringLiteral("PSP"),
                                       QStringLiteral("TXID"), QStringLiteral("E2EID"),
                                       QStringLiteral("DATAHORA_PAGO")});
    dbgPix->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole-row, single selection keeps the highlighted line and currentRow() in step, which is
    // what the refund acts on.
    dbgPix->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPix->setSelectionMode(QAbstractItemView::SingleSelection);
    ll->addWidget(dbgPix);
    pgcGrids->addTab(tabLocal, QStringLiteral("Cobrancas geradas (sistema)"));
    tabPSP = new QWidget(pgcGrids);
    tabPSP->setObjectName(QStringLiteral("tabPSP"));
    auto* lp = new QVBoxLayout(tabPSP);
    lblAvisoPSP = new QLabel(QStringLiteral("  Use o botao \"PIX recebidos no PSP\" para carregar."), tabPSP);
    lblAvisoPSP->setObjectName(QStringLiteral("lblAvisoPSP"));
    lp->addWidget(lblAvisoPSP);
    dbgPSP = new QTableWidget(0, 5, tabPSP);
    dbgPSP->setObjectName(QStringLiteral("dbgPSP"));
    dbgPSP->setHorizontalHeaderLabels({QStringLiteral("E2EID"), QStringLiteral("TXID"), QStringLiteral("VALOR"),
                                       QStringLiteral("HORARIO"), QStringLiteral("PAGADOR")});
    dbgPSP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lp->addWidget(dbgPSP);
    pgcGrids->addTab(tabPSP, QStringLiteral("PIX recebidos no PSP"));
    raiz->addWidget(pgcGrids, 1);

    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setFixedHeight(26);
    raiz->addWidget(lblResumo);

    // Both ends count, so the default covers eight days: opened on the 10th, it lists from the 3rd
    // to the 10th.
    dtpDe->setDate(hoje().addDays(-7));
    dtpAte->setDate(hoje());
    cbStatus->setCurrentIndex(0);

    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(btnConsultarPSP, &QPushButton::clicked, this, [this] { btnConsultarPSPClick(); });
    connect(btnDevolver, &QPushButton::clicked, this, [this] { btnDevolverClick(); });
    connect(btnRecebidos, &QPushButton::clicked, this, [this] { btnRecebidosClick(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
}

TfrmPixConciliacao::~TfrmPixConciliacao() = default;

// Show events also arrive when a window is restored or shown again. The flag limits the automatic
// load to the first one, so a later show does not reset the grid or its selection.
void TfrmPixConciliacao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmPixConciliacao::FormShow()
{
    CarregarLista();
}
void TfrmPixConciliacao::btnFiltrarClick()
{
    CarregarLista();
}
void TfrmPixConciliacao::btnFecharClick()
{
    close();
}

// First instant of the period, midnight at the start of the day in dtpDe.
QDateTime TfrmPixConciliacao::InicioPeriodo() const
{
    return QDateTime(dtpDe->date(), QTime(0, 0));
}
// Exclusive end: with the 10th in dtpAte it gives the 11th at 00:00, so charges from the last
// second of the 10th are still inside a "less than" comparison. A caller that needs an inclusive
// end must subtract, as btnRecebidosClick does.
QDateTime TfrmPixConciliacao::FimPeriodo() const
{
    return QDateTime(dtpAte->date().addDays(1), QTime(0, 0));
}

// Rebuilds the grid from scratch with the current filter. Repainting is off while rows are added,
// so it must be switched on again at the end.
void TfrmPixConciliacao::CarregarLista()
{
    dbgPix->setUpdatesEnabled(false);
    dbgPix->setRowCount(0);
    int n = 0;
    Currency total;
    for (const TCobrancaListadaPix& c :
         FDm.CobrancasDoPeriodo(InicioPeriodo(), FimPeriodo(), cbStatus->currentText())) {
        dbgPix->insertRow(n);
        // An invalid date is stored as a null QVariant, so textoCampo shows an empty cell, for
        // instance in DATAHORA_PAGO of an unpaid charge.
        const QVariant colunas[9] = {c.codigo,
                                     c.datahora.isValid() ? QVariant(c.datahora) : QVariant(),
                                     c.venda,
                                     c.valor.toVariant(),
                                     c.status,
                                     c.psp,
                                     c.txid,
                                     c.e2eid,
                                     c.pago.isValid() ? QVariant(c.pago) : QVariant()};
        // Each cell holds two things: formatted text for the eye and the raw value under
        // Qt::UserRole. Code that acts on a row must read the raw value, since the amount's text
        // uses a decimal comma.
        for (int k = 0; k < 9; ++k) {
            // Columns 1 and 8 are the two timestamps; column 3 gets the money format on the next
            // line.
            QString t = textoCampo(colunas[k], k == 1 || k == 8);
            if (k == 3) t = FormatarValorPix(c.valor);
            auto* it = new QTableWidgetItem(t);
            it->setData(Qt::UserRole, colunas[k]);
            dbgPix->setItem(n, k, it);
        }
        total += c.valor;
        ++n;
    }
    dbgPix->setUpdatesEnabled(true);
    if (n > 0) dbgPix->selectRow(0);
    lblResumo->setText(QStringLiteral("%1 cobranca(s) no periodo - total %2").arg(n).arg(FormatarReais(total)));
}

void TfrmPixConciliacao::GravarReferenciaPagamento(int venda, const QString& referencia)
{
    FDm.GravarReferenciaPagamento(venda, referencia);
}

// Works in two passes: open charges are updated first, then refunds that have an id are asked for
// again. An error in one row is logged and counted, and the loop goes on with the next. Results
// are shown together at the end, and the grid is reloaded last.
void TfrmPixConciliacao::btnConsultarPSPClick()
{
    btnConsultarPSP->setEnabled(false);
    CursorEspera cursor;
    int confirmados = 0, ativos = 0, removidos = 0, falhas = 0, devolvidos = 0, naoRealizados = 0;
    // A set, so a sale with two charges paid after its cancellation is offered for refund once.
    std::set<int> vendasCanceladas;
    std::vector<TRegistroPix> linhas, devolucoes;
    for (const TRegistroPix& r : FDm.CobrancasAConferir(InicioPeriodo(), FimPeriodo())) {
        // An ATIVA row without txid cannot be looked up at the provider and is left out. Rows in
        // another status only matter here when they carry a refund id.
        if (r.status == QLatin1String("ATIVA")) {
            if (!r.txid.isEmpty()) linhas.push_back(r);
        } else if (!r.idDevolucao.isEmpty()) {
            devolucoes.push_back(r);
        }
    }
    if (linhas.empty() && devolucoes.empty()) {
        TDialogo::Informar(QStringLiteral("PIX"), QStringLiteral("Nenhuma cobranca ATIVA no periodo para consultar."));
        btnConsultarPSP->setEnabled(true);
        return;
    }
    for (const TRegistroPix& r : linhas) {
        try {
            const QString s = FDm.AtualizarCobrancaAtiva(r, false);
            if (s == QLatin1String("CONCLUIDA")) {
                ++confirmados;
                // Money arrived for a sale already cancelled. The sale is only remembered here;
                // the refund offer waits until the loops are done, so its questions do not
                // interrupt the queries.
                if (r.venda > 0 && FDm.SituacaoVenda(r.venda) == QLatin1String("C")) vendasCanceladas.insert(r.venda);
            } else if (s.startsWith(QLatin1String("REMOVIDA"))) {
                ++removidos;
            } else {
                ++ativos;
            }
        } catch (const std::exception& e) {
            ++falhas;
            FDm.GravarLogPix(
                QStringLiteral("Consultar ATIVAs: pix codigo=%1: %2").arg(r.codigo).arg(QString::fromUtf8(e.what())));
        }
    }
    // Refunds the provider was still processing.
    for (const TRegistroPix& r : devolucoes) {
        try {
            // Rows may come from different providers, so the one named in the row is configured
            // before each query.
            FDm.ConfigurarPSP(FDm.CodigoPSPPorNome(r.psp));
            QString status, erro;
            if (!FDm.ConsultarDevolucao(r.e2eid, r.idDevolucao, status, erro)) throw EDmPix(erro);
            if (status == QLatin1String("DEVOLVIDO")) ++devolvidos;
            if (status == QLatin1String("NAO_REALIZADO")) ++naoRealizados;
            // Only the two final answers are written. With any other status the row stays as it is
            // and can be asked for again in a later run.
            if (status == QLatin1String("DEVOLVIDO") || status == QLatin1String("NAO_REALIZADO"))
                FDm.MarcarPixDevolvido(r.codigo, status, r.idDevolucao);
        } catch (const std::exception& e) {
            ++falhas;
            FDm.GravarLogPix(QStringLiteral("Consultar devolucao: pix codigo=%1: %2")
                                 .arg(r.codigo)
                                 .arg(QString::fromUtf8(e.what())));
        }
    }
    QString msg =
        QStringLiteral(
            "Consulta concluida:\n%1 pagamento(s) confirmado(s) (CONCLUIDA)\n%2 ainda ATIVA(s)\n%3 removida(s)\n%4 falha(s) de consulta")
            .arg(confirmados)
            .arg(ativos)
            .arg(removidos)
            .arg(falhas);
    if (!devolucoes.empty())
        msg +=
            QStringLiteral("\n%1 devolucao(oes) concluida(s), %2 nao realizada(s)").arg(devolvidos).arg(naoRealizados);
    if (!vendasCanceladas.empty())
        msg += QStringLiteral("\n%1 venda(s) cancelada(s) com PIX pago - devolucao oferecida a seguir")
                   .arg(vendasCanceladas.size());
    TDialogo::Informar(QStringLiteral("PIX"), msg);
    for (int venda : vendasCanceladas) FDm.OferecerDevolucaoVenda(venda);
    btnConsultarPSP->setEnabled(true);
    CarregarLista();
}

// Checks run from cheap to binding: selection, status, e2eid, the operator's confirmation, then
// the authorization. Nothing is sent to the provider until all have passed.
void TfrmPixConciliacao::btnDevolverClick()
{
    const int linha = dbgPix->currentRow();
    if (dbgPix->rowCount() == 0 || linha < 0) return;
    // Reads the raw values stored by CarregarLista. They date from the last load, not from this
    // moment.
    auto campo = [this, linha](int c) { return dbgPix->item(linha, c)->data(Qt::UserRole); };
    const int codigo = campo(0).toInt();
    const QString status = textoCampo(campo(4));
    if (status != QLatin1String("CONCLUIDA")) {
        TDialogo::Avisar(QStringLiteral("PIX"), QStringLiteral("Somente PIX com status CONCLUIDA pode ser devolvido."));
        return;
    }
    const QString e2e = textoCampo(campo(7));
    if (e2e.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("PIX"),
                         QStringLiteral("Este registro nao possui endToEndId (e2eid). Use \"Consultar ATIVAs no PSP\" "
                                        "para atualiza-lo antes."));
        return;
    }
    const Currency valor = Currency::fromVariant(campo(3));
    if (!TDialogo::Confirmar(QStringLiteral("PIX"),
                             QStringLiteral("Devolver o PIX de ") + FormatarReais(valor) +
                                 QStringLiteral(" da venda ") + textoCampo(campo(2)) +
                                 QStringLiteral("?\nA devolucao e enviada ao PSP e nao pode ser desfeita.")))
        return;
    // AutorizarDevolucao is a callable that may be unset. Unset or answering false, the refund
    // ends here without a message.
    if (!FDm.AutorizarDevolucao || !FDm.AutorizarDevolucao()) return;
    {
        CursorEspera cursor;
        try {
            FDm.ConfigurarPSP(FDm.CodigoPSPPorNome(textoCampo(campo(5))));
            // The new id is derived from the charge code and the refund id already stored for that
            // charge, so an earlier attempt is taken into account.
            const QString id = TDmPix::ProximoIdDevolucao(codigo, FDm.IdDevolucao(codigo));
            QString erro, st;
            if (FDm.EstornarPix(e2e, valor, id, erro, &st)) {
                // Stores the status the provider returned together with the id.
                // btnConsultarPSPClick needs that id to ask about the refund later.
                FDm.MarcarPixDevolvido(codigo, st, id);
                TDialogo::Informar(QStringLiteral("PIX"), QStringLiteral("Devolucao solicitada ao PSP com sucesso."));
            } else {
                TDialogo::Erro(QStringLiteral("PIX"), QStringLiteral("Falha na devolucao: \n") + erro);
            }
        } catch (const std::exception& e) {
            TDialogo::Erro(QStringLiteral("PIX"), QString::fromUtf8(e.what()));
            return;
        }
    }
    CarregarLista();
}

// Asks the provider set for the company, not the one of a selected row, and fills the second grid.
// The answer is only displayed; no charge is changed by it.
void TfrmPixConciliacao::btnRecebidosClick()
{
    btnRecebidos->setEnabled(false);
    CursorEspera cursor;
    try {
        bool ok = false;
        int banco = FDm.LerCampoEmpresa(QStringLiteral("API_PIX_BANCO")).toInt(&ok);
        // An empty or non-numeric setting falls back to provider code 0.
        if (!ok) banco = 0;
        FDm.ConfigurarPSP(banco);
        std::vector<TPixRecebido> lista;
        QString erro;
        // Turns the exclusive end into an inclusive one: for the 10th, FimPeriodo() is the 11th at
        // 00:00 and the query ends on the 10th at 23:59:59.
        if (FDm.ConsultarPixRecebidos(InicioPeriodo(), FimPeriodo().addSecs(-1), lista, erro)) {
            // The old rows are cleared only after a successful answer, so a failed query leaves
            // the previous list visible.
            dbgPSP->setRowCount(0);
            int n = 0;
            for (const TPixRecebido& px : lista) {
                dbgPSP->insertRow(n);
                dbgPSP->setItem(n, 0, new QTableWidgetItem(px.e2eid));
                dbgPSP->setItem(n, 1, new QTableWidgetItem(px.txid));
                dbgPSP->setItem(n, 2, new QTableWidgetItem(FormatarValorPix(px.valor)));
                // The time is converted to the machine's local zone before it is shown.
                dbgPSP->setItem(
                    n, 3,
                    new QTableWidgetItem(px.horario.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
                dbgPSP->setItem(n, 4, new QTableWidgetItem(px.pagador.left(140)));
                ++n;
            }
            if (n > 0) dbgPSP->selectRow(0);
            // From 100 rows on, the text warns that this may be just the first page: 99 rows give
            // the plain count, 100 give the warning.
            lblAvisoPSP->setText(
                n < 100 ? QStringLiteral("%1 PIX recebidos no PSP %2.").arg(n).arg(TDmPix::NomePSP(banco))
                        : QStringLiteral("%1 PIX recebidos (pagina 1 - podem existir mais registros no PSP).").arg(n));
            pgcGrids->setCurrentWidget(tabPSP);
        } else {
            TDialogo::Erro(QStringLiteral("PIX"), QStringLiteral("Falha ao consultar PIX recebidos: \n") + erro);
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("PIX"),
                       QStringLiteral("Falha ao consultar PIX recebidos: \n") + QString::fromUtf8(e.what()));
    }
    btnRecebidos->setEnabled(true);
}
