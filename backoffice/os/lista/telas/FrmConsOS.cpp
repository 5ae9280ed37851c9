/*
 * Lists the service orders of a period, as a table or as a Kanban board, and starts what can be
 * done with them. Recarregar turns period, search text, sort column and tab into a query, runs it
 * directly or in the background, and Aplicar takes only the newest result into m_linhas. Preencher
 * then shows the rows, the counters and, while it is visible, the board. The action handlers work
 * on the grid's current row through OSAtual and LetraAtual, so the board moves that row before
 * calling them. Status changes go through TOSController, and the list is reloaded afterwards.
 */
#include "backoffice/os/lista/telas/FrmConsOS.h"
#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/os/OSController.h"
#include "backoffice/os/lista/PaginaOS.h"
#include "backoffice/os/lista/telas/KanbanOS.h"
#include "backoffice/os/telas/FrmCadOS.h"
#include "backoffice/os/telas/FrmMsgOS.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/VisualizadorHtml.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QThread>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Ordem de Serviço");
// Shares of the grid width per column, in the order of the cells built in Preencher; they add up
// to 100.
const int kPercentuais[TListaOS::kColunas] = {5, 9, 9, 8, 8, 24, 30, 7};

// The situation cell: a rounded badge in the status colour with its text in white.
class TDelegateSituacao : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the cell in two layers. The base class gets an empty index, so it paints the
    // background and the selection but no text; the badge then goes on top.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::paint(p, o, QModelIndex());
        // The letter comes from the user role that Preencher fills, because the display role holds
        // the readable text and not the key for the colour.
        const QString letra = i.data(Qt::UserRole).toString();
        // The margins keep the badge clear of the cell's edges: a cell of 100 x 30 pixels gets a
        // badge of 92 x 24.
        const QRect r = o.rect.adjusted(4, 3, -4, -3);
        // The view uses the same painter for the next cells, so pen, brush, font and antialiasing
        // must be put back by the restore below.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QColor cor(TListaOS::Cor(letra));
        p->setPen(cor);
        p->setBrush(cor);
        p->drawRoundedRect(r, 6, 6);
        QFont f = o.font;
        f.setBold(true);
        f.setPixelSize(10);
        p->setFont(f);
        p->setPen(Qt::white);
        p->drawText(r, Qt::AlignCenter, TListaOS::TextoSituacao(letra));
        p->restore();
    }
};


} // namespace

TfrmConsOS::~TfrmConsOS()
{
    // A search still reading leaves its connection before the window (and the data module) go.
    m_pesquisa.Encerrar();
}

// Builds the widgets, connects them, reads the user's rights and sets the period. No search runs
// here: the tabs are added before their signal is connected, and the date fields have no
// connection of their own. The first search comes from FormShow.
TfrmConsOS::TfrmConsOS(TDados& dados, QWidget* parent) : QWidget(parent), m_dados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("frmConsOS"));
    setWindowTitle(kTitulo);
    auto* raiz = new QVBoxLayout(this);

    auto* cab = new QHBoxLayout;
    raiz->addLayout(cab);
    lblTitulo = new QLabel(QStringLiteral("Ordens de Serviço"), this);
    QFont ft = lblTitulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 4);
    lblTitulo->setFont(ft);
    cab->addWidget(lblTitulo);
    cab->addStretch();
    // One entry per counter panel: the letter gives the panel's colour, contador is the member
    // that receives the number label, and aba is the tab a click selects. The panels stand in
    // another order than the tabs, so FATURADAS carries 4 and CANCELADAS 3.
    const struct
    {
        const char* nome;
        const char* legenda;
        const char* letra;
        QLabel** contador;
        int aba;
    } contadores[] = {{"pnlOrcamentos", "ORÇAMENTOS", "O", &lblCntOrcamentos, 5},
                      {"pnlAbertas", "EM ABERTO", "A", &lblCntAbertas, 1},
                      {"pnlConcluidas", "CONCLUÍDAS", "F", &lblCntConcluidas, 2},
                      {"pnlFaturadas", "FATURADAS", "I", &lblCntFaturadas, 4},
                      {"pnlCanceladas", "CANCELADAS", "C", &lblCntCanceladas, 3}};
    for (const auto& c : contadores) {
        auto* pnl = new QFrame(this);
        pnl->setObjectName(QLatin1String(c.nome));
        // The object name in the selector limits the background to this frame; the labels inside
        // are made transparent so that it shows through.
        pnl->setStyleSheet(QStringLiteral("QFrame#%1{background:%2;border-radius:4px} QLabel{color:white;background:transparent}")
                               .arg(QLatin1String(c.nome), TListaOS::Cor(QLatin1String(c.letra))));
        pnl->setMinimumWidth(96);
        pnl->setCursor(Qt::PointingHandCursor);
        auto* l = new QVBoxLayout(pnl);
        l->setContentsMargins(6, 2, 6, 2);
        auto* n = new QLabel(QStringLiteral("0"), pnl);
        QFont fn = n->font();
        fn.setBold(true);
        fn.setPointSize(fn.pointSize() + 6);
        n->setFont(fn);
        n->setAlignment(Qt::AlignCenter);
        auto* leg = new QLabel(QString::fromUtf8(c.legenda), pnl);
        leg->setAlignment(Qt::AlignCenter);
        l->addWidget(n);
        l->addWidget(leg);
        *c.contador = n;
        // The frame and both labels carry the tab number and the event filter, so a click counts
        // wherever it lands on the panel.
        pnl->setProperty("aba", c.aba);
        pnl->installEventFilter(this);
        n->setProperty("aba", c.aba);
        n->installEventFilter(this);
        leg->setProperty("aba", c.aba);
        leg->installEventFilter(this);
        // Only this panel is kept as a member, because Preencher shows or hides it.
        if (c.letra[0] == 'O') pnlOrcamentos = pnl;
        cab->addWidget(pnl);
    }

    auto* filtro = new QHBoxLayout;
    raiz->addLayout(filtro);
    filtro->addWidget(new QLabel(QStringLiteral("Período:"), this));
    dtIni = new QDateEdit(this);
    dtIni->setObjectName(QStringLiteral("dtIni"));
    dtFim = new QDateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtIni, dtFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        filtro->addWidget(d);
    }
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Período"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnFiltrar->setAutoDefault(false);
    filtro->addWidget(btnFiltrar);
    filtro->addSpacing(16);
    lblPesquisa = new QLabel(this);
    lblPesquisa->setObjectName(QStringLiteral("lblPesquisa"));
    filtro->addWidget(lblPesquisa);
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->installEventFilter(this);
    filtro->addWidget(edtPesquisa, 1);

    tabStatus = new QTabBar(this);
    tabStatus->setObjectName(QStringLiteral("tabStatus"));
    // The position of a tab is its meaning: Recarregar passes the index as the filter, and the
    // counter panels refer to it by number. Moving a tab means changing both.
    for (const char* t : {"Todas", "Aberta", "Finalizada", "Cancelada", "Faturada", "Orçamentos"})
        tabStatus->addTab(QString::fromUtf8(t));
    raiz->addWidget(tabStatus);

    m_pilha = new QStackedWidget(this);
    raiz->addWidget(m_pilha, 1);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(TListaOS::kColunas);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget{color:#202A33;background:white;alternate-background-color:#F4F6F9;"
                                          "selection-background-color:#DBEAFE;selection-color:#202A33}"));
    DBGrid1->setItemDelegateForColumn(1, new TDelegateSituacao(DBGrid1));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is the first page of the stack; cxKanbanClick adds the board as another one when it
    // is first asked for.
    m_pilha->addWidget(DBGrid1);
    lblRodape = new QLabel(this);
    lblRodape->setObjectName(QStringLiteral("lblRodape"));
    raiz->addWidget(lblRodape);

    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    cxNovo = BotaoTela("cxNovo", QStringLiteral("F2 · Nova O.S"), this);
    cxAlterar = BotaoTela("cxAlterar", QStringLiteral("F3 · Alterar"), this);
    cxCancelar = BotaoTela("cxCancelar", QStringLiteral("F4 · Cancelar"), this);
    cxVisualizar = BotaoTela("cxVisualizar", QStringLiteral("F6 · Visualizar"), this);
    cxExcluir = BotaoTela("cxExcluir", QStringLiteral("Excluir O.S"), this);
    cxFaturarOS = BotaoTela("cxFaturarOS", QStringLiteral("F9 · Faturar"), this);
    cxImprimir = BotaoTela("cxImprimir", QStringLiteral("F7 · Imprimir"), this);
    cxAtualizar = BotaoTela("cxAtualizar", QStringLiteral("F5 · Atualizar"), this);
    cxKanban = BotaoTela("cxKanban", QStringLiteral("F8 · Kanban"), this);
    cxButton1 = BotaoTela("cxButton1", QStringLiteral("ESC · Fechar"), this);
    // The configuration of service orders, as the main menu offers it (the same entries, so the
    // same rights): types, recurring contracts, agenda and reports.
    btnConfigOS = BotaoTela("btnConfigOS", QStringLiteral("Configurações ▾"), this);
    btnConfigOS->setMenu(new QMenu(btnConfigOS));
    btnConfigOS->menu()->setObjectName(QStringLiteral("PopupMenuConfigOS"));
    // Filled again at each opening, so that it follows the main window's entries as they are then;
    // absent or hidden ones are left out. The actions still belong to the main window, and clear()
    // only takes them off this menu.
    connect(btnConfigOS->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu* m = btnConfigOS->menu();
        m->clear();
        for (const char* nome : {"MnTiposOS", "MnRecorrenciaOS", "MnAgendaOS", "MnRelOS"})
            if (QAction* a = window()->findChild<QAction*>(QLatin1String(nome)); a && a->isVisible()) m->addAction(a);
    });
    for (QPushButton* b : {cxNovo, cxAlterar, cxCancelar, cxVisualizar, cxExcluir, cxFaturarOS, cxImprimir, cxAtualizar, cxKanban})
        barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnConfigOS);
    barra->addWidget(cxButton1);

    connect(cxNovo, &QPushButton::clicked, this, &TfrmConsOS::cxNovoClick);
    connect(cxAlterar, &QPushButton::clicked, this, &TfrmConsOS::cxAlterarClick);
    connect(cxCancelar, &QPushButton::clicked, this, &TfrmConsOS::cxCancelarClick);
    connect(cxVisualizar, &QPushButton::clicked, this, &TfrmConsOS::cxVisualizarClick);
    connect(cxExcluir, &QPushButton::clicked, this, &TfrmConsOS::cxExcluirClick);
    connect(cxFaturarOS, &QPushButton::clicked, this, &TfrmConsOS::cxFaturarOSClick);
    connect(cxImprimir, &QPushButton::clicked, this, &TfrmConsOS::cxImprimirClick);
    connect(cxAtualizar, &QPushButton::clicked, this, &TfrmConsOS::cxAtualizarClick);
    connect(cxKanban, &QPushButton::clicked, this, &TfrmConsOS::cxKanbanClick);
    // The tab of the main window goes with the screen.
    connect(cxButton1, &QPushButton::clicked, this, [this] { close(); });
    // Changing a date does not search by itself. The new period counts from this button or from
    // the next reload of another kind.
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmConsOS::Recarregar);
    // Each typed character starts a search. DBGrid1TitleClick empties the field with m_carregando
    // set, so that this does not search a second time.
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this] {
        if (!m_carregando) Recarregar();
    });
    connect(tabStatus, &QTabBar::currentChanged, this, [this] {
        if (!m_carregando) Recarregar();
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmConsOS::DBGrid1TitleClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { cxAlterarClick(); });
    // Writes the footer: number of orders, description of the current row and total. The total
    // adds up the loaded rows whatever their situation, not just the current one.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r) {
        const QString total = QStringLiteral("R$ ") + [this] {
            Currency s;
            for (const TLinhaListaOS& l : m_linhas) s += l.Total;
            return MoedaBr(s);
        }();
        // Row -1 or one beyond the list gives an empty description. Description and total go in
        // through one arg call, so a "%3" typed in a description is not taken for a placeholder.
        lblRodape->setText(QStringLiteral("%1 OS no período   |   %2   |   TOTAL  |  %3")
                               .arg(m_linhas.size())
                               .arg(r >= 0 && r < m_linhas.size() ? m_linhas[r].Descricao : QString(), total));
    });
    // The grid reports the position in viewport coordinates, hence the mapping through the
    // viewport and not through the table.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Enviar WhatsApp ao cliente..."), this, &TfrmConsOS::miWhatsClick);
        menu.exec(DBGrid1->viewport()->mapToGlobal(p));
    });

    // A key acts as a click on its button, and does nothing while the button is hidden.
    auto* teclas = new TTeclasTela(this);
    // The isEnabled test matters as well: ComBotao disables a button while its action runs, so the
    // key cannot start the same action again meanwhile.
    const auto tecla = [teclas](int k, QPushButton* b) {
        teclas->Ao(k, [b] {
            if (b->isVisible() && b->isEnabled()) b->click();
        });
    };
    tecla(Qt::Key_F2, cxNovo);
    tecla(Qt::Key_F3, cxAlterar);
    tecla(Qt::Key_F4, cxCancelar);
    tecla(Qt::Key_F5, cxAtualizar);
    tecla(Qt::Key_F6, cxVisualizar);
    tecla(Qt::Key_F7, cxImprimir);
    tecla(Qt::Key_F8, cxKanban);
    tecla(Qt::Key_F9, cxFaturarOS);
    teclas->Ao(Qt::Key_F12, [this] { dtIni->setFocus(); });

    // Rights: the menu entry's row for this screen.
    m_dados.aMenu = QStringLiteral("MnServicos");
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmConsOS"));
    cxNovo->setVisible(m_dados.PermissaoBotao(QStringLiteral("INCLUIR")) == QLatin1String("S"));
    cxAlterar->setVisible(m_dados.PermissaoBotao(QStringLiteral("EDITAR")) == QLatin1String("S"));
    // Cancelling follows the "EXCLUIR" right.
    cxCancelar->setVisible(m_dados.PermissaoBotao(QStringLiteral("EXCLUIR")) == QLatin1String("S"));
    // isVisible() of a button of a window not shown yet is false: the rights are kept apart.
    for (QPushButton* b : {cxNovo, cxAlterar, cxCancelar}) b->setProperty("direito", !b->isHidden());

    // Ascending at first, so that the title click made by FormShow turns the list to descending.
    vOrdem = QStringLiteral(" ASC");
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // Opened on the 15th, the list covers the 1st to the 15th of the current month.
    dtIni->setDate(QDate(hoje.year(), hoje.month(), 1));
    dtFim->setDate(hoje);
}

// The first search runs on the first show only; coming back to the screen keeps the search, the
// order and the current row.
void TfrmConsOS::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmConsOS::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    AjustarColunas();
}

// Serves two kinds of widget: the counter panels, recognised by their "aba" property, and the
// search field. Answering true consumes the event.
bool TfrmConsOS::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && o->property("aba").isValid()) {
        SelecionarAba(o->property("aba").toInt());
        return true;
    }
    if (o == edtPesquisa && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            // The arrows move the grid's row while the focus stays in the search field. At the
            // first or last row nothing moves; with no current row (-1), Down goes to row 0.
            const int r = DBGrid1->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1);
            if (r >= 0 && r < DBGrid1->rowCount()) DBGrid1->setCurrentCell(r, 0);
            return true;
        }
        // The number column takes only digits.
        if (idx == 0 && !k->text().isEmpty() && k->text().at(0).isPrint() && !k->text().at(0).isDigit()) return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfrmConsOS::FormShow()
{
    edtPesquisa->setFocus();
    AjustarColunas();
    // The list opens on the number column turned descending: the newest order first.
    DBGrid1TitleClick(0);
}

// Adding 50 before the division rounds to the nearest pixel: with w = 966, 9% is 86.94 and gives
// 87. Below 640 the width no longer shrinks and the grid scrolls sideways.
void TfrmConsOS::AjustarColunas()
{
    const int w = std::max(640, DBGrid1->viewport()->width() - 34);
    for (int c = 0; c < TListaOS::kColunas; ++c) DBGrid1->setColumnWidth(c, (w * kPercentuais[c] + 50) / 100);
}

// The chosen column is both the sort key and the field searched. Another column starts ascending
// and the same one turns round: two clicks on the customer column, coming from another, give
// ascending and then descending.
void TfrmConsOS::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= TListaOS::kColunas) return;
    // The text belonged to the previous column, so it goes. The flag holds back the search that
    // clear() would start, since one follows at the end with the new column.
    m_carregando = true;
    edtPesquisa->clear();
    m_carregando = false;
    if (coluna != idx)
        vOrdem = QStringLiteral(" ASC");
    else
        vOrdem = vOrdem == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    idx = coluna;
    QStringList titulos;
    for (int c = 0; c < TListaOS::kColunas; ++c)
        titulos << (c == idx ? QStringLiteral(">>") + TListaOS::Titulo(c) : TListaOS::Titulo(c));
    // Has to come before the loop below: it creates the header items that horizontalHeaderItem
    // answers there.
    DBGrid1->setHorizontalHeaderLabels(titulos);
    for (int c = 0; c < TListaOS::kColunas; ++c) {
        QFont f = DBGrid1->horizontalHeaderItem(c)->font();
        f.setBold(c == idx);
        DBGrid1->horizontalHeaderItem(c)->setFont(f);
    }
    lblPesquisa->setText(TListaOS::RotuloPesquisa(idx));
    Recarregar();
}

// Takes a snapshot of the filter widgets and runs the search for it. Everything the search needs
// is read here, so later changes on the screen do not affect one already running.
void TfrmConsOS::Recarregar()
{
    TFiltroListaOS f;
    f.Empresa = m_dados.idEmpresa;
    f.Inicio = dtIni->date();
    f.Fim = dtFim->date();
    f.Coluna = idx;
    f.Descendente = vOrdem == QLatin1String(" DESC");
    f.Texto = edtPesquisa->text();
    f.Aba = tabStatus->currentIndex();
    f.PesquisaPorParte = m_lista.PesquisaPorParte();
    const TConsultaOS c = TListaOS::MontarConsulta(f);
    const bool orcamento = m_lista.OrcamentoPeloTipo();
    m_aviso = c.Aviso;
    // Numbers this search. If "1" starts search 7 and "12" starts search 8, a result of 7 that
    // comes in afterwards no longer matches and is ignored.
    const int geracao = ++m_geracao;
    m_pendente = true;
    // The direct way reads on the main connection and has the list filled before it returns.
    if (!PesquisaEmTarefa) {
        Aplicar(TListaOS::Consultar(m_dados.Conexao(), c, f.Empresa, f.Inicio, f.Fim, orcamento), geracao);
        return;
    }
    // The reading function captures copies only and uses the connection it is handed: a
    // QSqlDatabase may be used only in the thread that created it, and widgets only in the main
    // thread.
    m_pesquisa.Executar<TResultadoListaOS>(
        m_dados.Conexao().connectionName(),
        [c, f, orcamento](QSqlDatabase& db, const TPesquisaSegundoPlano::TSuperada&) {
            return TListaOS::Consultar(db, c, f.Empresa, f.Inicio, f.Fim, orcamento);
        },
        [this, geracao](TResultadoListaOS r, const QString& erro) {
            // A failure of the task itself is put into the result, so Aplicar has one place to
            // look for errors.
            if (!erro.isEmpty()) r.Erro = erro;
            Aplicar(r, geracao);
        });
}

void TfrmConsOS::Aplicar(const TResultadoListaOS& r, int geracao)
{
    // An older search that arrives late is dropped.
    if (geracao != m_geracao) return;
    // Cleared only for the newest search, and on an error too; AguardarPesquisa waits for this.
    m_pendente = false;
    // After a failed search the former rows stay in m_linhas and in the grid, and the footer tells
    // the reason.
    if (!r.Erro.isEmpty()) {
        TLog::Erro(QStringLiteral("ListaOS"), QStringLiteral("pesquisa da lista de OS"), r.Erro);
        lblRodape->setText(QStringLiteral("Falha na pesquisa: ") + r.Erro);
        return;
    }
    m_linhas = r.Linhas;
    m_contadores = r.Contadores;
    Preencher();
    // Chooses the order noted by cxAtualizarClick, once. If it is no longer in the list, the row
    // chosen by Preencher stays.
    if (m_localizar > 0) {
        Localizar(m_localizar);
        m_localizar = 0;
    }
    // Must come last, because filling the grid and moving the row both rewrite the footer.
    if (!m_aviso.isEmpty()) lblRodape->setText(m_aviso);
}

// Waits up to ms milliseconds for the running search while events go on being handled, so keys and
// clicks act during the wait too. Answers false when the time ran out first.
bool TfrmConsOS::AguardarPesquisa(int ms)
{
    QElapsedTimer t;
    t.start();
    while (m_pendente && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return !m_pendente;
}

void TfrmConsOS::Preencher()
{
    const int atual = OSAtual();
    lblCntOrcamentos->setText(QString::number(m_contadores.Orcamentos));
    lblCntAbertas->setText(QString::number(m_contadores.Abertas));
    lblCntConcluidas->setText(QString::number(m_contadores.Concluidas));
    lblCntFaturadas->setText(QString::number(m_contadores.Faturadas));
    lblCntCanceladas->setText(QString::number(m_contadores.Canceladas));
    pnlOrcamentos->setVisible(m_contadores.OrcamentosVisivel);

    // Going through zero deletes the old items before the new ones are made.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(m_linhas.size());
    const auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    for (int r = 0; r < m_linhas.size(); ++r) {
        const TLinhaListaOS& l = m_linhas[r];
        // One value per column, in the order of the titles; the loops here and the widths of
        // AjustarColunas go by position.
        const QStringList v{QString::number(l.Codigo), TListaOS::TextoSituacao(l.Situacao), l.NumeroSerie, data(l.Inicio),
                            data(l.Termino),           l.Nome,                              l.Descricao,
                            QStringLiteral("R$ ") + MoedaBr(l.Total)};
        for (int c = 0; c < v.size(); ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            // TDelegateSituacao draws the badge from this letter.
            if (c == 1) it->setData(Qt::UserRole, l.Situacao);
            if (c == 7) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, it);
        }
    }
    if (!Localizar(atual) && !m_linhas.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    // Emitted by hand to refresh the footer: Qt stays silent when the current cell does not
    // change, as with an empty list, yet the count and the total may be new.
    emit DBGrid1->currentCellChanged(DBGrid1->currentRow(), 0, -1, -1);
    // A hidden board is not rebuilt; cxKanbanClick does that before showing it.
    if (FKanban && m_pilha->currentWidget() == FKanban) MontarKanban();
}

// Rebuilds the board from m_linhas, so it shows the same orders as the table, under the same
// filter.
void TfrmConsOS::MontarKanban()
{
    FKanban->Limpar();
    for (const TGrupoKanbanOS& g : m_lista.GruposKanban()) FKanban->AdicionarGrupo(g.Titulo, g.Letra, TListaOS::Tinta(g.Letra));
    for (const TLinhaListaOS& l : m_linhas) {
        // A situation without a configured group gets a column of its own, titled with its letter,
        // so that no order is left off the board.
        int g = FKanban->GrupoDaLetra(l.Situacao);
        if (g < 0) g = FKanban->AdicionarGrupo(l.Situacao, l.Situacao, TListaOS::Tinta(l.Situacao));
        FKanban->AdicionarCartao(g, l.Codigo, l.Nome, QStringLiteral("R$ ") + MoedaBr(l.Total), TListaOS::Cor(l.Situacao));
    }
}

void TfrmConsOS::SelecionarAba(int aba)
{
    // setCurrentIndex emits nothing for the tab already chosen, so a click on that panel has to
    // reload directly.
    if (tabStatus->currentIndex() == aba)
        Recarregar();
    else
        tabStatus->setCurrentIndex(aba);
}

// Answers 0 when there is no current row, which the action handlers take as nothing to do.
int TfrmConsOS::OSAtual() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < m_linhas.size() ? m_linhas[r].Codigo : 0;
}

QString TfrmConsOS::LetraAtual() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < m_linhas.size() ? m_linhas[r].Situacao : QString();
}

// Moves the grid's current row to the order. Answers false, leaving the row as it was, when the
// number is not positive or the order is not in the loaded list.
bool TfrmConsOS::Localizar(int aOS)
{
    if (aOS <= 0) return false;
    for (int r = 0; r < m_linhas.size(); ++r)
        if (m_linhas[r].Codigo == aOS) {
            DBGrid1->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

bool TfrmConsOS::Supervisor()
{
    return TFrmSupervisor::AutorizarSeNecessario(m_dados, this);
}

// Runs one action with its button disabled and shows an exception as a message, so the button is
// enabled again either way. A return inside the step leaves only the step: what the caller wrote
// after ComBotao still runs.
void TfrmConsOS::ComBotao(QPushButton* b, const std::function<void()>& passo)
{
    b->setEnabled(false);
    try {
        passo();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
    b->setEnabled(true);
}

// Opens the editor and comes back when it is closed; number 0 asks for a new order. Answers false
// when the editor is not registered or is not a dialog.
bool TfrmConsOS::AbrirEditor(int aOS, bool somenteLeitura)
{
    const TFabricaTela fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmCadOS"));
    if (!fabrica) {
        TDialogo::Avisar(kTitulo, QStringLiteral("O lançamento de OS não está disponível nesta instalação."));
        return false;
    }
    // The unique_ptr deletes the editor on return, though it also has this window as parent.
    std::unique_ptr<QWidget> w(fabrica(this, TItemMenu{u"MnServicos", u"Ordem de Serviço", nullptr, nullptr, u"TfrmCadOS",
                                                       TModoItem::Modal, nullptr}));
    auto* d = qobject_cast<QDialog*>(w.get());
    if (!d) return false;
    d->setProperty("codigo", aOS);
    d->setProperty("somenteLeitura", somenteLeitura);
    ServicoJanelas::Atual().Exibir(*d);
    return true;
}

void TfrmConsOS::cxNovoClick()
{
    // Tested here too, because a handler can be reached without its button: the double click calls
    // cxAlterarClick and a card dropped on "C" calls cxCancelarClick.
    if (!cxNovo->property("direito").toBool()) return;
    ComBotao(cxNovo, [this] { AbrirEditor(0, false); });
    edtPesquisa->setFocus();
    cxAtualizarClick();
}

void TfrmConsOS::cxAlterarClick()
{
    if (!cxAlterar->property("direito").toBool()) return;
    // Number and letter are taken once, before any message: a dialog lets events through, and a
    // search ending meanwhile could put another order on the current row.
    const int os = OSAtual();
    if (os <= 0) return;
    const QString letra = LetraAtual();
    if (letra == QLatin1String("C")) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Não é possível alterar OS Cancelada!"));
        return;
    }
    ComBotao(cxAlterar, [&] {
        bool autorizado = true;
        // A concluded order is reopened first, in this order: the user's yes, the supervisor, the
        // change to "A", and only then the editor. Any refusal ends the step with the order still
        // concluded.
        if (letra == QLatin1String("F")) {
            if (!TDialogo::Confirmar(QStringLiteral("Reabrir O.S"),
                                     QStringLiteral("Esta O.S está CONCLUÍDA. Alterá-la vai REABRIR a O.S: o estoque das peças "
                                                    "é estornado agora e volta a ser baixado quando você concluir de novo.\r\n\r\n"
                                                    "Deseja reabrir?")))
                return;
            autorizado = Supervisor();
            if (!autorizado) return;
            // Only informs, and stops nothing. With 0 pending, 300 received and 200 in instalments
            // it appears; with all three at 0 there was no payment and it does not.
            if (TOSController::SaldoPendenteOS(m_dados, os) <= Currency() &&
                TOSController::TotalRecebidoOS(m_dados, os) + TOSController::TotalParceladoOS(m_dados, os) > Currency())
                TDialogo::Informar(QStringLiteral("Reabertura"),
                                   QStringLiteral("Esta OS já foi recebida por completo. Reabrir NÃO altera o financeiro.\r\n\r\n"
                                                  "Dica: se você só quer encerrá-la sem emitir nota, não precisa reabrir. Use o "
                                                  "botão F9 · Faturar e escolha \"Encerrar sem emissão\"."));
            // The order is already open when the editor appears. Closing the editor without a
            // change does not conclude it again here.
            const TResultadoTransicaoOS r = TOSController::MudarStatusPorEspelho(m_dados, os, QStringLiteral("A"), autorizado);
            if (!r.Sucesso) {
                if (!r.Mensagem.isEmpty()) TDialogo::Avisar(kTitulo, r.Mensagem);
                return;
            }
        }
        AbrirEditor(os, false);
    });
    // Runs after a refusal as well, since the returns above leave only the step.
    cxAtualizarClick();
}

void TfrmConsOS::cxVisualizarClick()
{
    const int os = OSAtual();
    if (os <= 0) return;
    ComBotao(cxVisualizar, [&] { AbrirEditor(os, true); });
}

// Cancels an order or, for letter "O", rejects a quote. The checks that can refuse come before the
// first change, so stopping at one of them leaves both the money and the status untouched.
void TfrmConsOS::cxCancelarClick()
{
    if (!cxCancelar->property("direito").toBool()) return;
    const int os = OSAtual();
    if (os <= 0) return;
    const QString letra = LetraAtual();
    if (letra == QLatin1String("C")) {
        TDialogo::Avisar(kTitulo, QStringLiteral("OS já está CANCELADO!"));
        return;
    }
    ComBotao(cxCancelar, [&] {
        bool autorizado = true;
        // Only a concluded order asks for the supervisor; for another letter the second half of
        // the condition is not evaluated.
        if (letra == QLatin1String("F") && !(autorizado = Supervisor())) return;
        const bool orcamento = letra == QLatin1String("O");
        if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), orcamento ? QStringLiteral("REPROVAR este orçamento?")
                                                                          : QStringLiteral("Tem certeza que CANCELAR OS?")))
            return;
        // Placed before the refund: a paid commission blocks the cancellation, and the receipts
        // must not have been reversed by then.
        if (TOSController::ComissaoPagaDaOS(m_dados, os)) {
            TDialogo::Avisar(kTitulo, QStringLiteral("Esta OS tem comissão de técnico já paga no Contas a Pagar. Estorne a baixa "
                                                     "da comissão antes de cancelar."));
            return;
        }
        // Either amount is enough: 0 received and 200 in instalments still asks. Saying no gives
        // up the whole cancellation, not just the refund.
        if (TOSController::TotalRecebidoOS(m_dados, os) + TOSController::TotalParceladoOS(m_dados, os) > Currency()) {
            if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                     QStringLiteral("Esta OS possui valores recebidos ou parcelados no contas a receber.\r\n"
                                                    "ESTORNAR o financeiro (saída no caixa + exclusão das parcelas em aberto) e "
                                                    "prosseguir com o cancelamento?")))
                return;
            QString msg;
            // The refund precedes the status change, so when it fails the order is not marked as
            // cancelled.
            if (!TOSController::EstornarRecebimentosOS(m_dados, os, msg)) {
                TDialogo::Avisar(kTitulo, msg);
                return;
            }
        }
        const TResultadoTransicaoOS r = TOSController::MudarStatusPorEspelho(m_dados, os, QStringLiteral("C"), autorizado);
        if (!r.Sucesso) {
            TDialogo::Avisar(kTitulo, r.Mensagem);
            return;
        }
        if (!orcamento) {
            cxAtualizarClick();
            TDialogo::Informar(kTitulo, QStringLiteral("OS Cancelado Com Sucesso!"));
            return;
        }
        // The quote is already rejected here. Closing this prompt does not undo that; it only
        // leaves the reason empty, and the event then reads "Orçamento reprovado." with the final
        // space trimmed.
        const std::optional<QString> motivo = ServicoDialogo::Atual().PedirTexto(
            QStringLiteral("Reprovação do orçamento"), QStringLiteral("Motivo (opcional):"), QString(), QString(), QString());
        TOSController::GravarEvento(m_dados, os, QStringLiteral("REPROVACAO"),
                                    (QStringLiteral("Orçamento reprovado. ") + motivo.value_or(QString()).trimmed()).trimmed());
        // The event was recorded after the status change, so it gets a commit of its own.
        m_dados.Commit();
        cxAtualizarClick();
        TDialogo::Informar(kTitulo, QStringLiteral("Orçamento reprovado."));
    });
    cxAtualizarClick();
}

// Two barriers stand before the deletion: the user's confirmation and then the supervisor. The
// list is reloaded only when the order is gone; a failure shows the message and leaves the list
// alone.
void TfrmConsOS::cxExcluirClick()
{
    const int os = OSAtual();
    if (os <= 0) return;
    if (!TDialogo::Confirmar(QStringLiteral("Excluir O.S"),
                             QStringLiteral("Excluir DEFINITIVAMENTE a OS %1?\r\nItens, checklist, anexos e linha do tempo serão "
                                            "apagados. Não há desfazer.")
                                 .arg(os)))
        return;
    ComBotao(cxExcluir, [&] {
        if (!Supervisor()) return;
        QString msg;
        if (TOSController::ExcluirOS(m_dados, os, msg)) {
            TDialogo::Informar(QStringLiteral("Excluir O.S"), QStringLiteral("OS excluída."));
            cxAtualizarClick();
        } else {
            TDialogo::Avisar(QStringLiteral("Excluir O.S"), msg);
        }
    });
}

// Writes the page of the order and shows it in the viewer, with the customer's phone and name at
// hand. For a quote it then offers to send the message by WhatsApp.
void TfrmConsOS::cxImprimirClick()
{
    const int os = OSAtual();
    if (os <= 0) return;
    const QString letra = LetraAtual();
    // A positive number above already proved that the current row lies inside m_linhas.
    const QString nome = DBGrid1->currentRow() >= 0 ? m_linhas[DBGrid1->currentRow()].Nome : QString();
    ComBotao(cxImprimir, [&] {
        QString msg;
        const QString arquivo = TPaginaOS(m_dados).Gerar(os, msg);
        if (arquivo.isEmpty())
            TDialogo::Avisar(kTitulo, msg);
        else
            TfrmVisualizadorHtml::Exibir(m_dados, arquivo, QStringLiteral("OS %1").arg(os), {},
                                         TOSController::TelefoneClienteOS(m_dados, os), nome);
        if (letra == QLatin1String("O")) {
            const QString texto = TOSController::MontarMensagemOS(m_dados, os, QStringLiteral("ORCAMENTO"));
            // The question comes last in the condition, so the user is asked only when there is
            // both a text to send and a phone to send it to.
            if (!texto.isEmpty() && !TOSController::TelefoneClienteOS(m_dados, os).isEmpty() &&
                TDialogo::Confirmar(QStringLiteral("WhatsApp"),
                                    QStringLiteral("Enviar o orçamento ao cliente por WhatsApp para aprovação?")))
                AbrirWhatsOS(m_dados, os, QStringLiteral("ORCAMENTO"), QString(), this);
        }
    });
}

// Does not look at the order's letter; what may be invoiced is left to the function called. The
// reload follows whatever the outcome.
void TfrmConsOS::cxFaturarOSClick()
{
    const int os = OSAtual();
    if (os <= 0) return;
    ComBotao(cxFaturarOS, [&] {
        ::FaturarOS(m_dados, os, this);
    });
    cxAtualizarClick();
}

void TfrmConsOS::cxAtualizarClick()
{
    // Noted before the reload because rows may move: Aplicar looks for the order by number and not
    // by position. After a deletion the number is simply not found.
    m_localizar = OSAtual();
    cxAtualizar->setEnabled(false);
    Recarregar();
    edtPesquisa->setFocus();
    cxAtualizar->setEnabled(true);
}

// Switches between table and board. The board is created on first use and kept, and the button
// names the view that the next press brings.
void TfrmConsOS::cxKanbanClick()
{
    if (!FKanban) {
        FKanban = new TKanbanOS(this);
        FKanban->AoSoltar = [this](int os, const QString& letra) { KanbanItemDragEnd(os, letra); };
        // The viewing action works on the grid's current row, so the card's order is made current
        // first; if it is not in the list, nothing opens.
        FKanban->AoClicar = [this](int os) {
            if (Localizar(os)) cxVisualizarClick();
        };
        m_pilha->addWidget(FKanban);
    }
    if (m_pilha->currentWidget() != FKanban) {
        // Built before it is shown, since Preencher skips the board while the table is in front.
        MontarKanban();
        m_pilha->setCurrentWidget(FKanban);
        cxKanban->setText(QStringLiteral("F8 · Lista"));
    } else {
        m_pilha->setCurrentWidget(DBGrid1);
        cxKanban->setText(QStringLiteral("F8 · Kanban"));
    }
}

void TfrmConsOS::KanbanItemDragEnd(int aOS, const QString& aLetra)
{
    // What follows a drop runs after the drop event has returned: the board is rebuilt then.
    if (aLetra == QLatin1String("C")) {
        // A drop on the cancelled column takes the same way as the cancel button, with its
        // confirmations, commission check and refund, instead of changing the status directly.
        QTimer::singleShot(0, this, [this, aOS] {
            if (Localizar(aOS)) cxCancelarClick();
        });
        return;
    }
    // Tried without authorisation first. The supervisor is called only if the answer says that
    // this was what was missing, and the change is then repeated with it.
    TResultadoTransicaoOS r = TOSController::MudarStatusPorEspelho(m_dados, aOS, aLetra, false);
    if (!r.Sucesso && r.FaltouSupervisor && Supervisor())
        r = TOSController::MudarStatusPorEspelho(m_dados, aOS, aLetra, true);
    if (!r.Sucesso && !r.Mensagem.isEmpty()) TDialogo::Avisar(kTitulo, r.Mensagem);
    // Runs after a refused change too: the board is rebuilt from the loaded data, so the card goes
    // back to the column of its real situation.
    QTimer::singleShot(0, this, [this] { cxAtualizarClick(); });
}

// Works on the current row and does nothing when the list is empty.
void TfrmConsOS::miWhatsClick()
{
    const int os = OSAtual();
    if (os > 0) AbrirWhatsOS(m_dados, os, QString(), QString(), this);
}
