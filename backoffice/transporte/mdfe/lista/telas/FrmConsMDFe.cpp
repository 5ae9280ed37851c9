/*
 * Shows the MDF-e list and turns clicks and keys into calls on m_lista, which holds the rows, the
 * search state and the rights. The tab, the two dates and the search text are the source of each
 * reload: Recarregar copies them into m_lista, filters, refills the grid and looks for the
 * previously selected manifest again. Grid row r stands for m_lista.Linhas()[r], so the selection
 * is turned into a manifest code before an action starts. Most row actions run through Acao, which
 * reports errors and then reloads. The first show event does the first load.
 */
#include "backoffice/transporte/mdfe/lista/telas/FrmConsMDFe.h"

#include "backoffice/transporte/dados/DmMDFe.h"
#include "backoffice/transporte/mdfe/lista/telas/FrmEncerrar.h"
#include "backoffice/transporte/mdfe/telas/FrmCadMDFe.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "common/ui/RegistroTelas.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using transporte::TListaMDFe;

namespace {

// Literals with accents are stored as UTF-8 and need this conversion; the plain ASCII ones can use
// QStringLiteral directly.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The parent given here owns the widget, so nothing in this class deletes it. The object name
// makes it reachable through findChild.
template <typename T>
T* criar(QWidget* pai, const char* nome)
{
    auto* w = new T(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = criar<QPushButton>(pai, nome);
    b->setText(texto);
    // Without a focus policy, clicking an action button leaves the focus in the grid or the search
    // field, so the arrows and function keys go on working there. btnFiltrar is made with criar
    // instead, because Enter in the final date moves the focus to it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

namespace transporte {
void RegistrarTelasListaMDFe()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsMDFe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Both globals are tested when the screen is opened, not when it is registered, so
        // registration may come before they exist. A null return means that no screen was made.
        if (!Dados || !dmMDFe) return nullptr;
        return new TfrmConsMDFe(*Dados, *dmMDFe, parent);
    });
}
} // namespace transporte

// montar has to come before Habilitar, which writes to the buttons created there, and the rights
// have to be loaded before it, since the button states depend on them. No rows are read yet; that
// waits for FormShow. Both dados and modulo are kept as references and must outlive the widget.
TfrmConsMDFe::TfrmConsMDFe(TDados& dados, TdmMDFe& modulo, QWidget* parent, const TFiscRelogio* relogio)
    : QWidget(parent), m_dados(dados), m_modulo(modulo), m_lista(dados, relogio)
{
    setObjectName(QStringLiteral("frmConsMDFe"));
    setWindowTitle(u("Manifesto de Transporte Eletrônico - MDFe"));
    montar();
    m_lista.CarregarDireitos(QStringLiteral("MnMDFe"), QStringLiteral("frmConsMDFe"));
    m_lista.Pesquisa().DefinirDirecao(false);
    Habilitar();
}

// Builds the widgets first and connects the signals last. The order matters: the first addTab
// already changes the current tab, and a connected TabChange would then reload into a grid that
// does not exist yet.
void TfrmConsMDFe::montar()
{
    auto* raiz = new QVBoxLayout(this);
    tabStatus = criar<QTabBar>(this, "tabStatus");
    for (const QString& a : TListaMDFe::Abas()) tabStatus->addTab(a);
    raiz->addWidget(tabStatus);

    auto* filtro = new QHBoxLayout;
    dtInicial = criar<QDateEdit>(this, "dtInicial");
    dtFinal = criar<QDateEdit>(this, "dtFinal");
    for (QDateEdit* d : {dtInicial, dtFinal}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // The filter lets Enter walk through the period and lets the function keys work while a
        // date has the focus.
        d->installEventFilter(this);
    }
    // The list supplies the starting period only here. From then on the editors rule, and
    // Recarregar overwrites de and ate with their dates.
    dtInicial->setDate(m_lista.de);
    dtFinal->setDate(m_lista.ate);
    btnFiltrar = criar<QPushButton>(this, "btnFiltrar");
    btnFiltrar->setText(u("Filtrar Período"));
    lblPesquisa = criar<QLabel>(this, "lblPesquisa");
    edtPesquisa = criar<QLineEdit>(this, "edtPesquisa");
    edtPesquisa->installEventFilter(this);
    filtro->addWidget(new QLabel(QStringLiteral("Período"), this));
    filtro->addWidget(dtInicial);
    filtro->addWidget(new QLabel(QStringLiteral("a"), this));
    filtro->addWidget(dtFinal);
    filtro->addWidget(btnFiltrar);
    filtro->addWidget(lblPesquisa);
    filtro->addWidget(edtPesquisa, 1);
    raiz->addLayout(filtro);

    DBGrid1 = criar<QTableWidget>(this, "DBGrid1");
    // The five columns follow the order of TListaMDFe::Titulos and TLinhaMDFe::Colunas. The same 5
    // is repeated in AjustarColunas, DBGrid1TitleClick and Preencher, so a new column has to be
    // added in all of them.
    DBGrid1->setColumnCount(5);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place, which leaves the double click free to open the manifest.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);

    auto* barra = new QHBoxLayout;
    btnNovo = botao(this, "btnNovo", QStringLiteral("F2 Novo"));
    btnAlterar = botao(this, "btnAlterar", QStringLiteral("F3 | Alterar"));
    btnCancelar = botao(this, "btnCancelar", QStringLiteral("F4 | Cancelar"));
    btnRecuperar = botao(this, "btnRecuperar", QStringLiteral("F6 | Recuperar"));
    btnEncerrar = botao(this, "btnEncerrar", QStringLiteral("F7 | Encerrar"));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("F8 | Imprimir"));
    btnEventos = botao(this, "btnEventos", QStringLiteral("F9 | Eventos"));
    btnRelatorio = botao(this, "btnRelatorio", u("F10 | Relatório"));
    btnEnviar = botao(this, "btnEnviar", QStringLiteral("F11 Enviar"));
    for (QPushButton* b : {btnNovo, btnAlterar, btnCancelar, btnRecuperar, btnEncerrar, btnImprimir, btnEventos, btnRelatorio,
                           btnEnviar})
        barra->addWidget(b);
    raiz->addLayout(barra);

    pmEventos = new QMenu(this);
    pmEventos->setObjectName(QStringLiteral("pmEventos"));
    // The key names are plain text in the captions, not QAction shortcuts. Tecla does the
    // matching, so a changed key must be changed in both places.
    miCondutor = pmEventos->addAction(QStringLiteral("Incluir Condutor (110114)        Shift+F2"));
    miDFe = pmEventos->addAction(QStringLiteral("Incluir DF-e em MDF-e (110115)   Shift+F3"));
    miCancelarEncerramento = pmEventos->addAction(QStringLiteral("Cancelar Encerramento (110113)   Shift+F4"));
    miPagto = pmEventos->addAction(u("Pagamento da Operação (110116)   Shift+F5"));
    miAlteracaoPagto = pmEventos->addAction(u("Alteração do Pagamento (110118)   Shift+F6"));
    connect(miCondutor, &QAction::triggered, this, [this] { ExecIncluirCondutor(); });
    connect(miDFe, &QAction::triggered, this, [this] { ExecIncluirDFe(); });
    connect(miCancelarEncerramento, &QAction::triggered, this, [this] { ExecCancelarEncerramento(); });
    connect(miPagto, &QAction::triggered, this, [this] { ExecPagtoOperacao(); });
    connect(miAlteracaoPagto, &QAction::triggered, this, [this] { ExecAlteracaoPagto(); });

    connect(tabStatus, &QTabBar::currentChanged, this, [this](int a) { TabChange(a); });
    // Changing a date does not reload by itself; the button or Enter in the final date does.
    // Typing in the search field reloads at each change and also picks up the dates as they stand.
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { Recarregar(); });
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this] { Recarregar(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double click reaches the grid whatever the state of the button, so the right to alter
        // is checked here.
        if (btnAlterar->isEnabled()) btnAlterarClick();
    });
    connect(DBGrid1, &QTableWidget::itemSelectionChanged, this, [this] { AtualizarMenuEventos(); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnRecuperar, &QPushButton::clicked, this, [this] { btnRecuperarClick(); });
    connect(btnEncerrar, &QPushButton::clicked, this, [this] { btnEncerrarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnEventos, &QPushButton::clicked, this, [this] {
        // The items are refreshed just before the menu opens, so they match the row selected at
        // that moment.
        AtualizarMenuEventos();
        pmEventos->popup(btnEventos->mapToGlobal(QPoint(0, btnEventos->height())));
    });
    connect(btnRelatorio, &QPushButton::clicked, this, [this] { btnRelatorioClick(); });
    connect(btnEnviar, &QPushButton::clicked, this, [this] { btnEnviarClick(); });
}

// Does the first load once, however often the widget is shown again. The flag is set before the
// work, so a show event arriving while the warning is open does not start it again.
void TfrmConsMDFe::FormShow()
{
    if (m_mostrada) return;
    m_mostrada = true;
    m_lista.Pesquisa().Clicar(0);
    m_lista.Pesquisa().Clicar(0);
    // With -1 no column is clicked: the headers and the search label are brought in line with the
    // current order, the rows are loaded and the focus stays where it is.
    DBGrid1TitleClick(-1);
    // The list opens on its last row. Later reloads try to keep the selected manifest instead.
    if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(DBGrid1->rowCount() - 1);
    m_lista.AvisarSemEncerrar();
}

// Shares the widget's width among the columns in percent, rounded to the nearest pixel. The shares
// add up to 96, which leaves some room at the right: a width of 1000 gives 65, 55, 650, 90 and
// 100, or 960 in all.
void TfrmConsMDFe::AjustarColunas()
{
    const int w = width();
    const double partes[] = {6.5, 5.5, 65, 9, 10};
    for (int i = 0; i < 5; ++i) DBGrid1->setColumnWidth(i, int(w * partes[i] / 100.0 + 0.5));
}

void TfrmConsMDFe::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TfrmConsMDFe::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    AjustarColunas();
}

// Handles a click on a header, or only a refresh when coluna is negative. The search object
// decides the resulting column and direction; idx and vOrdem are copies of its answer, so setting
// them from outside does not reorder the list.
void TfrmConsMDFe::DBGrid1TitleClick(int coluna)
{
    if (coluna >= 0) m_lista.Pesquisa().Clicar(coluna);
    idx = m_lista.Pesquisa().Coluna();
    vOrdem = m_lista.Pesquisa().Direcao();
    QStringList titulos;
    for (int i = 0; i < 5; ++i) titulos << m_lista.Pesquisa().TituloMostrado(i);
    // This call also creates the header items. It must come before the loop below, where
    // horizontalHeaderItem would otherwise return null.
    DBGrid1->setHorizontalHeaderLabels(titulos);
    for (int i = 0; i < 5; ++i) {
        QFont f = DBGrid1->horizontalHeaderItem(i)->font();
        f.setBold(i == idx);
        DBGrid1->horizontalHeaderItem(i)->setFont(f);
    }
    lblPesquisa->setText(QStringLiteral("Localizar <<") + TListaMDFe::Titulos().value(idx) + QStringLiteral(">>"));
    Recarregar();
    if (coluna < 0) return;
    if (idx == 1 || idx == 2)
        dtInicial->setFocus();
    else
        edtPesquisa->setFocus();
}

void TfrmConsMDFe::TabChange(int aba)
{
    m_lista.aba = aba;
    Habilitar();
    Recarregar();
}

// Runs the query for what the screen shows now and tries to keep the selection. All the triggers
// end here: tab, period, search text, header and finished actions.
void TfrmConsMDFe::Recarregar()
{
    // The code must be read before Filtrar replaces the rows, because CodigoAtual finds it by
    // position in them.
    const int atual = CodigoAtual();
    m_lista.aba = tabStatus->currentIndex();
    m_lista.de = dtInicial->date();
    m_lista.ate = dtFinal->date();
    try {
        m_lista.Filtrar(edtPesquisa->text());
    } catch (const EConvertError&) {
        // A text that is not a value of the column lists nothing more until it is.
        return;
    }
    Preencher();
    // The manifest may have left the tab, for example after a cancellation. Localizar then returns
    // false and selects nothing, and the current row, if any, may stand for another manifest.
    if (atual > 0) Localizar(atual);
    // Called explicitly because the rows can change under an unchanged selection, and then the
    // grid sends no selection signal.
    AtualizarMenuEventos();
}

// Writes the rows in the order of Linhas, without sorting, since CodigoAtual and Localizar rely on
// equal positions in both.
void TfrmConsMDFe::Preencher()
{
    const auto& linhas = m_lista.Linhas();
    DBGrid1->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r) {
        const QStringList c = linhas[size_t(r)].Colunas();
        const QColor fundo((r % 2) == 0 ? QColor(0xE7, 0xEC, 0xF1) : QColor(0xF5, 0xF8, 0xFA));
        for (int i = 0; i < 5; ++i) {
            // setItem hands the item to the grid, which deletes the one it replaces, so refilling
            // needs no cleaning up.
            auto* it = new QTableWidgetItem(c.value(i));
            it->setBackground(fundo);
            // The number and the cargo value are aligned to the right so that their digits line
            // up.
            if (i == 0 || i == 4) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, i, it);
        }
    }
}

// Gives 0 when no row is current, and callers treat that as nothing to do.
int TfrmConsMDFe::CodigoAtual() const
{
    const int r = DBGrid1->currentRow();
    const auto& linhas = m_lista.Linhas();
    // The upper bound matters during a reload: Linhas may already be shorter than the grid, and a
    // selection signal sent while rows are removed can arrive here.
    if (r < 0 || r >= int(linhas.size())) return 0;
    return linhas[size_t(r)].codigo;
}

bool TfrmConsMDFe::Localizar(int codigo)
{
    const int p = m_lista.Posicao(codigo);
    if (p < 0) return false;
    DBGrid1->selectRow(p);
    // CodigoAtual reads the current cell rather than the selection, so the row is made current as
    // well as selected.
    DBGrid1->setCurrentCell(p, 0);
    return true;
}

// The tab is copied into the list first because Botoes answers for the rights together with the
// tab. Call it again after anything that changes a button by hand.
void TfrmConsMDFe::Habilitar()
{
    m_lista.aba = tabStatus->currentIndex();
    const transporte::TBotoesMDFe b = m_lista.Botoes();
    btnNovo->setEnabled(b.novo);
    btnAlterar->setEnabled(b.alterar);
    btnCancelar->setEnabled(b.cancelar);
    btnRecuperar->setEnabled(b.recuperar);
    btnEncerrar->setEnabled(b.encerrar);
    btnImprimir->setEnabled(b.imprimir);
    btnEventos->setEnabled(b.eventos);
    btnRelatorio->setEnabled(b.relatorio);
    btnEnviar->setEnabled(b.enviar);
}

void TfrmConsMDFe::AtualizarMenuEventos()
{
    const int c = CodigoAtual();
    const auto l = c > 0 ? m_lista.Linha(c) : std::nullopt;
    // With no row the status is empty, and ItensEvento still decides the items, so the menu does
    // not keep the states of the row selected before.
    const transporte::TItensEventoMDFe i = TListaMDFe::ItensEvento(l ? l->situacao : QString());
    miCondutor->setEnabled(i.condutor);
    miDFe->setEnabled(i.dfe);
    miCancelarEncerramento->setEnabled(i.cancelarEncerramento);
    miPagto->setEnabled(i.pagto);
    miAlteracaoPagto->setEnabled(i.alteracaoPagto);
}

// An exception is logged and shown instead of escaping into Qt's event loop, which does not
// support that.
void TfrmConsMDFe::Acao(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("MDFe"), QStringLiteral("acao da lista"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("MDFe"), QString::fromUtf8(e.what()));
    }
    // Reloading stands outside the try block because an action can fail after it has already
    // changed the row; the grid then shows the stored state in both cases.
    Recarregar();
}

void TfrmConsMDFe::btnNovoClick()
{
    // Code 0 stands for no existing manifest, the same value CodigoAtual gives for no row.
    transporte::TfrmCadMDFe::Editar(0, this);
    Recarregar();
    Habilitar();
}

void TfrmConsMDFe::btnAlterarClick()
{
    const int c = CodigoAtual();
    if (c <= 0) return;
    if (!m_lista.PodeAlterar(c)) return;
    transporte::TfrmCadMDFe::Editar(c, this);
    Recarregar();
    Habilitar();
}

void TfrmConsMDFe::btnCancelarClick()
{
    const int c = CodigoAtual();
    if (c <= 0) return;
    // Capturing by reference is fine because Acao runs the step before it returns. The result is
    // not needed, since the reload shows what changed.
    Acao([&] { (void)m_lista.Cancelar(c, m_modulo); });
}

void TfrmConsMDFe::btnRecuperarClick()
{
    const int c = CodigoAtual();
    if (c <= 0) return;
    Acao([&] { (void)m_lista.Recuperar(c, m_modulo); });
}

// Needs no selected row, as the dialog works on its own list. The module is configured before the
// dialog is built, and an error there keeps the dialog from opening.
void TfrmConsMDFe::btnEncerrarClick()
{
    Acao([&] {
        m_modulo.ConfiguraMDFe();
        TfrmEncerrar f(m_dados, m_modulo, this);
        f.exec();
    });
}

void TfrmConsMDFe::btnImprimirClick()
{
    const int c = CodigoAtual();
    if (c <= 0) return;
    Acao([&] {
        // The path is stored even when it is empty, so after a row that was not printed
        // UltimoArquivo does not return an older file.
        m_ultimoArquivo = m_lista.Imprimir(c, m_modulo);
        if (!m_ultimoArquivo.isEmpty() && AbrirVisualizador && !TProgramas::AbrirArquivo(m_ultimoArquivo))
            TLog::Erro(QStringLiteral("MDFe"), QStringLiteral("DAMDFE nao aberto"), m_ultimoArquivo);
    });
}

void TfrmConsMDFe::btnRelatorioClick()
{
    // F10 gets here without a check of the button, so the empty list is handled here.
    if (m_lista.Linhas().empty()) return;
    btnRelatorio->setEnabled(false);
    Acao([&] {
        const QString pasta = PastaRelatorio.isEmpty() ? QDir::tempPath() : PastaRelatorio;
        // The time down to the second is part of the name, so reports made in different seconds do
        // not overwrite each other.
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("ListadeMDFe-") +
                                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                                                     QStringLiteral(".pdf"));
        if (m_lista.Relatorio(arquivo)) {
            m_ultimoArquivo = arquivo;
            // AbrirVisualizador is tested first, so turning it off keeps the viewer from being
            // started at all. A viewer that fails is only logged, because the report is already
            // written.
            if (AbrirVisualizador && !TProgramas::AbrirArquivo(arquivo))
                TLog::Erro(QStringLiteral("MDFe"), QStringLiteral("relatorio nao aberto"), arquivo);
        }
    });
    // Habilitar restores the button from the rights and the tab, where a plain setEnabled(true)
    // would ignore them.
    Habilitar();
}

void TfrmConsMDFe::btnEnviarClick()
{
    const int c = CodigoAtual();
    if (c <= 0) return;
    Acao([&] { (void)m_lista.EnviarWhatsApp(c, m_modulo); });
}

void TfrmConsMDFe::ExecIncluirCondutor()
{
    const int c = CodigoAtual();
    if (c > 0) Acao([&] { (void)m_lista.IncluirCondutor(c, m_modulo); });
}

void TfrmConsMDFe::ExecIncluirDFe()
{
    const int c = CodigoAtual();
    if (c > 0) Acao([&] { (void)m_lista.IncluirDFe(c, m_modulo); });
}

void TfrmConsMDFe::ExecCancelarEncerramento()
{
    const int c = CodigoAtual();
    if (c > 0) Acao([&] { (void)m_lista.CancelarEncerramento(c, m_modulo); });
}

void TfrmConsMDFe::ExecPagtoOperacao()
{
    const int c = CodigoAtual();
    if (c > 0) Acao([&] { (void)m_lista.PagtoOperacao(c, m_modulo, false); });
}

void TfrmConsMDFe::ExecAlteracaoPagto()
{
    const int c = CodigoAtual();
    // Differs from ExecPagtoOperacao only in the last argument, which selects the alteration of a
    // payment instead of the payment.
    if (c > 0) Acao([&] { (void)m_lista.PagtoOperacao(c, m_modulo, true); });
}

// Returns true for a key that belongs to the screen even when its button is disabled, so the key
// is consumed and does not reach the focused widget.
bool TfrmConsMDFe::Tecla(int key, Qt::KeyboardModifiers mods)
{
    // Shift has to be tested first, otherwise Shift+F2 would open a new manifest instead of
    // including a driver. Other keys with Shift return false and go on as normal typing.
    if (mods & Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_F2: ExecIncluirCondutor(); return true;
        case Qt::Key_F3: ExecIncluirDFe(); return true;
        case Qt::Key_F4: ExecCancelarEncerramento(); return true;
        case Qt::Key_F5: ExecPagtoOperacao(); return true;
        case Qt::Key_F6: ExecAlteracaoPagto(); return true;
        default: return false;
        }
    }
    switch (key) {
    case Qt::Key_F2: if (btnNovo->isEnabled()) btnNovoClick(); return true;
    case Qt::Key_F3: if (btnAlterar->isEnabled()) btnAlterarClick(); return true;
    case Qt::Key_F4: if (btnCancelar->isEnabled()) btnCancelarClick(); return true;
    case Qt::Key_F6: if (btnRecuperar->isEnabled()) btnRecuperarClick(); return true;
    case Qt::Key_F7: if (btnEncerrar->isEnabled()) btnEncerrarClick(); return true;
    case Qt::Key_F8: {
        // Only a transmitted row prints, whatever the button shows.
        const int c = CodigoAtual();
        const auto l = c > 0 ? m_lista.Linha(c) : std::nullopt;
        if (l && l->situacao == QLatin1String("T")) btnImprimirClick();
        return true;
    }
    case Qt::Key_F9:
        // click() runs the connected handler, which refreshes the menu and opens it below the
        // button.
        if (btnEventos->isEnabled()) btnEventos->click();
        return true;
    case Qt::Key_F10: btnRelatorioClick(); return true;
    case Qt::Key_F11: btnEnviarClick(); return true;
    case Qt::Key_F12: dtInicial->setFocus(); return true;
    default: return false;
    }
}

void TfrmConsMDFe::keyPressEvent(QKeyEvent* e)
{
    if (Tecla(e->key(), e->modifiers())) return;
    QWidget::keyPressEvent(e);
}

// Sees the keys of the search field, the dates and the grid before those widgets do, so they
// cannot consume a function key first. A key refused here may still reach keyPressEvent, where
// Tecla refuses it again.
bool TfrmConsMDFe::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The arrows move the grid's selection while the focus stays in the search field, so the
        // user can type and choose without leaving it.
        if (o == edtPesquisa && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            const int n = DBGrid1->rowCount();
            // std::clamp needs a lower bound no greater than the upper one, and with no rows the
            // range would be 0 to -1.
            if (n > 0) {
                int r = DBGrid1->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1);
                // Stops at both ends. With no current row (-1), Down gives 0 and Up gives -2,
                // which becomes 0.
                r = std::clamp(r, 0, n - 1);
                DBGrid1->selectRow(r);
            }
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (o == dtInicial || o == dtFinal)) {
            if (o == dtInicial)
                dtFinal->setFocus();
            else {
                btnFiltrar->setFocus();
                Recarregar();
            }
            return true;
        }
        if (Tecla(k->key(), k->modifiers())) return true;
    }
    return QWidget::eventFilter(o, e);
}
