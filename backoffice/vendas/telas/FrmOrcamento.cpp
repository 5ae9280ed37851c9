/*
 * Shows the quotes of a period in a grid and lets the user search, create, alter, cancel, view and
 * send them. The filter lives in m_lista: the handlers write the period, search text, tab and
 * column into it, Filtrar() runs the query and preencher() copies the result to the grid. Grid
 * rows and list rows share the same index, and that is how the selected code is found. Buttons and
 * function keys lead to the same handlers, so the checks on access rights and on running actions
 * sit in the handlers. The first query waits until the screen is first shown.
 */
#include "backoffice/vendas/telas/FrmOrcamento.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/vendas/Orcamento.h"
#include "backoffice/vendas/telas/FrmCadOrcamento.h"
#include "backoffice/vendas/telas/ListaTela.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace uFiltroOrcamentos;

namespace {

const TCoresLista kCores{QColor(231, 236, 241), QColor(245, 248, 250)};

QString textoErro(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

void TfrmOrcamento::Registrar()
{
    RegistrarListaUnica<TfrmOrcamento>(QStringLiteral("TfrmOrcamento"));
}

// m_saida receives a callback, not a code, so each output action reads the selection at the moment
// it runs. The callback uses DBGrid1 and must not be called before montar() has created it.
TfrmOrcamento::TfrmOrcamento(TDados& dados, QWidget* parent)
    : QWidget(parent), FDados(dados), m_lista(dados), m_saida(dados, TDocumentoSaida::Orcamento, this, [this] { return Atual(); })
{
    setObjectName(QStringLiteral("frmOrcamento"));
    setWindowTitle(QStringLiteral("Orçamentos"));
    // Closing the tab destroys the screen, so a pointer to it kept elsewhere has to be cleared in
    // the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    // Read before montar(), which uses the rights to decide which buttons are visible.
    m_direitos = TDireitosTela::Ler(FDados, QStringLiteral("MnOrcamento"), QStringLiteral("TfrmOrcamento"));
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The period starts as the current month up to today: opened on 17 March, it runs from 01/03
    // to 17/03. On the first of a month both ends are the same day.
    m_lista.Filtro().inicio = QDate(hoje.year(), hoje.month(), 1);
    m_lista.Filtro().fim = hoje;
    montar();
    edtDataIni->setText(m_lista.Filtro().inicio.toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(m_lista.Filtro().fim.toString(QStringLiteral("dd/MM/yyyy")));
}

TfrmOrcamento::~TfrmOrcamento()
{
    // The child widgets are destroyed later, by the QWidget base, when the members of this class
    // are already gone. Cutting the connection keeps a late signal of the search box from running
    // Filtrar() on them.
    if (edtLocalizar) edtLocalizar->disconnect(this);
    // Cleared only while it still points here, since another screen may have put itself there in
    // the meantime.
    if (FDados.vForm == this) FDados.vForm = nullptr;
}

void TfrmOrcamento::montar()
{
    resize(1100, 640);
    auto* raiz = new QVBoxLayout(this);
    m_barra = MontarBarraFiltro(this, raiz, m_lista.TextoBusca(), this);
    edtDataIni = m_barra.edtDataIni;
    edtDataFim = m_barra.edtDataFim;
    btnFiltrar = m_barra.btnFiltrar;
    lblLocalizar = m_barra.lblLocalizar;
    edtLocalizar = m_barra.edtLocalizar;

    TabSituacao = new QTabBar(this);
    TabSituacao->setObjectName(QStringLiteral("TabSituacao"));
    for (const QString& t : Abas()) TabSituacao->addTab(t);
    raiz->addWidget(TabSituacao);
    DBGrid1 = GradeLista("DBGrid1", kColunas, this);
    TitulosGrade(DBGrid1, m_lista.Titulos(), m_lista.Filtro().idx);
    DBGrid1->horizontalHeader()->setSectionResizeMode(kCliente, QHeaderView::Stretch);
    raiz->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    lblTotal = new QLabel(m_lista.Rodape(), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rodape->addWidget(lblTotal);
    raiz->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 | Novo"), this);
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F3 | Alterar"), this);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("F4 | Cancelar"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F6 | Imprimir"), this);
    btnVisualizar = BotaoTela("btnVisualizar", QStringLiteral("F7 | Visualizar"), this);
    btnEmail = BotaoTela("btnEmail", QStringLiteral("F9 | Email"), this);
    btnWhats = BotaoTela("btnWhats", QStringLiteral("F10 | Whats"), this);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnNovo, btnAlterar, btnCancelar, btnAtualizar, btnImprimir, btnVisualizar, btnEmail, btnWhats})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    // Hiding a button also switches off its function key, because the handlers test isVisible()
    // before doing anything. Cancelling has no right of its own and follows the right to alter.
    btnNovo->setVisible(m_direitos.incluir);
    btnAlterar->setVisible(m_direitos.alterar);
    btnCancelar->setVisible(m_direitos.alterar);
    // Has to come after the three buttons are created; with null pointers m_saida would run its
    // actions without any lock between them.
    m_saida.Botoes(btnImprimir, btnEmail, btnWhats);

    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
    connect(btnWhats, &QPushButton::clicked, this, [this] { btnWhatsClick(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { btnAlterarClick(); });
    // Moving sideways within a row changes nothing. Otherwise just two rows are repainted, the one
    // entered and the one left: going from row 3 to row 5 paints 5 as selected and 3 as normal.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int antes, int) {
        if (r == antes) return;
        for (int l : {r, antes}) PintarLinha(DBGrid1, l, l == r, kCores);
    });
    // Connected after the tabs were added, because QTabBar already emits currentChanged for its
    // first tab and that would start a query while the screen is still being built.
    connect(TabSituacao, &QTabBar::currentChanged, this, [this](int) { Filtrar(); });
    // textEdited fires for the user's typing only, not for clear() or setText(), so
    // DBGrid1TitleClick() can empty the box without causing a second query.
    connect(edtLocalizar, &QLineEdit::textEdited, this, [this](const QString&) { Filtrar(); });

    FTeclas = new TTeclasTela(this);
    FTeclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    FTeclas->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    FTeclas->Ao(Qt::Key_F4, [this] { btnCancelarClick(); });
    FTeclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
    FTeclas->Ao(Qt::Key_F6, [this] { btnImprimirClick(); });
    FTeclas->Ao(Qt::Key_F7, [this] { btnVisualizarClick(); });
    FTeclas->Ao(Qt::Key_F9, [this] { btnEmailClick(); });
    FTeclas->Ao(Qt::Key_F10, [this] { btnWhatsClick(); });
    FTeclas->Ao(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
}

void TfrmOrcamento::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Set on every show, while the first load below happens once; showing the tab again keeps its
    // filter and rows.
    FDados.vForm = this;
    if (m_mostrada) return;
    m_mostrada = true;
    // Acts as a click on the number column, which sets the search column and runs the first query.
    DBGrid1TitleClick(kNumero);
    edtLocalizar->setFocus();
}

// Looks up the grid's current row directly in m_lista, so the grid must keep the list's order:
// sorting the widget by itself would make the handlers act on another quote. No row gives 0.
int TfrmOrcamento::Atual() const
{
    const TLinhaOrcamento* l = m_lista.Linha(DBGrid1->currentRow());
    return l ? l->CODIGO : 0;
}

void TfrmOrcamento::Filtrar()
{
    // A period that cannot be read stops here, before the query, and the rows on screen stay as
    // they are.
    if (!LerPeriodo(m_barra, m_lista.Filtro().inicio, m_lista.Filtro().fim)) return;
    m_lista.Filtro().texto = edtLocalizar->text();
    // QTabBar answers -1 when it has no current tab; that counts as tab 0.
    m_lista.Filtro().situacao = qMax(0, TabSituacao->currentIndex());
    // The code must be taken before the query, because Atual() reads m_lista and the same row
    // number may belong to another quote afterwards.
    const int atual = Atual();
    try {
        m_lista.Filtrar();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
        return;
    }
    preencher(atual);
}

void TfrmOrcamento::preencher(int atual)
{
    TitulosGrade(DBGrid1, m_lista.Titulos(), m_lista.Filtro().idx);
    lblLocalizar->setText(m_lista.TextoBusca());
    QVector<QStringList> linhas;
    for (int r = 0; r < m_lista.Linhas().size(); ++r) {
        QStringList l;
        for (int c = 0; c < kColunas; ++c) l << m_lista.Texto(r, c);
        linhas << l;
    }
    // The selection follows the quote, not the row. If quote 120 was on row 4 and is now on row 2,
    // row 2 is selected; if it has left the result, row 0 is; an empty result selects nothing
    // (-1).
    const int pos = m_lista.Posicao(atual);
    PreencherGrade(DBGrid1, linhas, {kNumero, kTotal}, pos >= 0 ? pos : (linhas.isEmpty() ? -1 : 0));
    // Every row is painted here, since the currentCellChanged handler covers only the two rows of
    // a move.
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        for (int c = 0; c < kColunas; ++c)
            if (auto* it = DBGrid1->item(r, c)) it->setForeground(QColor(0, 0, 0)); // black on the light rows, whatever the theme
        PintarLinha(DBGrid1, r, r == DBGrid1->currentRow(), kCores);
    }
    lblTotal->setText(m_lista.Rodape());
}

void TfrmOrcamento::DBGrid1TitleClick(int coluna)
{
    // The old text was meant for the previous column. Filtrar() reads the text from the box again,
    // so it is the box that has to be emptied.
    edtLocalizar->clear();
    m_lista.Filtro().texto.clear();
    // A column outside 0 to kColunas - 1 falls back to the number: -1 gives kNumero. The index
    // must be set before Filtrar(), as preencher() takes the titles and the search label from it.
    m_lista.Filtro().idx = coluna >= 0 && coluna < kColunas ? coluna : kNumero;
    // For the date column the focus goes to the start of the period instead of the search box.
    if (coluna == kData) {
        edtDataIni->setFocus();
    } else {
        edtLocalizar->setFocus();
    }
    Filtrar();
}

void TfrmOrcamento::btnAtualizarClick()
{
    const int atual = Atual();
    Filtrar();
    // A quote that is no longer in the result gives a negative position, and the row chosen by
    // preencher() stays selected.
    const int pos = m_lista.Posicao(atual);
    if (pos >= 0) DBGrid1->setCurrentCell(pos, 0);
}

// Answers whether the change may go on, leaving the answer in FDados.vAutorizar as well. The
// supervisor is asked only if PedeSupervisor() demands it for this status and the user is not one
// already; otherwise the result is true without a dialog.
bool TfrmOrcamento::autorizaFinalizado(const QString& situacao)
{
    FDados.vAutorizar = true;
    if (TListaOrcamentos::PedeSupervisor(situacao) && !FDados.eSupervisor) {
        // Set to false before asking, so an exception from the dialog leaves the shared flag
        // refused and not at the true set above.
        FDados.vAutorizar = false;
        FDados.vAutorizar = ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
    }
    return FDados.vAutorizar;
}

void TfrmOrcamento::btnNovoClick()
{
    // F2 arrives here without passing through the button, so this test is what applies the right
    // to include, and it also drops a second call while the form is open.
    if (!btnNovo->isVisible() || !btnNovo->isEnabled()) return;
    btnNovo->setEnabled(false);
    try {
        TfrmCadOrcamento f(FDados, this);
        f.vpessoa.clear();
        // The new quote is started before Preparar(), which sets the form up for the mode.
        f.Orcamento().Novo();
        f.Preparar(TfrmCadOrcamento::TModo::Novo);
        ServicoJanelas::Atual().Exibir(f);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    // Reached after an exception too, since the catch does not return; the list is then read again
    // in either case.
    btnNovo->setEnabled(true);
    Filtrar();
    edtLocalizar->setFocus();
}

void TfrmOrcamento::btnAlterarClick()
{
    if (!btnAlterar->isVisible() || !btnAlterar->isEnabled()) return;
    const int codigo = Atual();
    if (codigo == 0) return;
    btnAlterar->setEnabled(false);
    try {
        const QString situacao = m_lista.Situacao(codigo);
        // The refusal is tested first, so a quote that may not be altered is never offered for
        // reopening. Any status other than "F" opens at once; "F" needs the user's confirmation
        // and then autorizaFinalizado(), which does not run if the user says no.
        if (const QString recusa = m_lista.RecusaAlteracao(codigo); !recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        } else if (situacao != QLatin1String("F") ||
                   (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                        QStringLiteral("Tem certeza que deseja REABRIR ORÇAMENTO")) &&
                    autorizaFinalizado(situacao))) {
            TfrmCadOrcamento f(FDados, this);
            // CLIENTE comes from the row whose code was read above, so the list must not be
            // refilled between the two.
            f.vpessoa = m_lista.Linha(DBGrid1->currentRow())->CLIENTE;
            // If the quote cannot be opened no form appears, but the list is still refreshed
            // below.
            if (f.Orcamento().Abrir(codigo)) {
                // Stored with the first change the entry saves.
                f.Orcamento().Editar().SITUACAO = QStringLiteral("A");
                f.Preparar(TfrmCadOrcamento::TModo::Edicao);
                ServicoJanelas::Atual().Exibir(f);
            }
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    btnAlterar->setEnabled(true);
    // Runs after a refusal or a failure as well, and keeps the same quote selected if it is still
    // in the result.
    btnAtualizarClick();
}

void TfrmOrcamento::btnCancelarClick()
{
    if (!btnCancelar->isVisible() || !btnCancelar->isEnabled()) return;
    const int codigo = Atual();
    if (codigo == 0) return;
    btnCancelar->setEnabled(false);
    try {
        // The status is read before cancelling, because autorizaFinalizado() decides by the status
        // the quote has now.
        const QString situacao = m_lista.Situacao(codigo);
        // Three gates in order: the list's refusal, the user's confirmation, the supervisor.
        // Cancelar() runs only after all three, and the success message only if it did not throw.
        if (const QString recusa = m_lista.RecusaCancelamento(codigo); !recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        } else if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                       QStringLiteral("Tem certeza que CANCELAR ORÇAMENTO?")) &&
                   autorizaFinalizado(situacao)) {
            m_lista.Cancelar(codigo);
            TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Orçamento Cancelado Com Sucesso!"));
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    btnCancelar->setEnabled(true);
    btnAtualizarClick();
}

// Viewing needs no right and no supervisor, and the list is not read again afterwards. Unlike
// altering, the quote's SITUACAO is left untouched.
void TfrmOrcamento::btnVisualizarClick()
{
    const int codigo = Atual();
    if (codigo == 0) return;
    try {
        TfrmCadOrcamento f(FDados, this);
        f.vpessoa = m_lista.Linha(DBGrid1->currentRow())->CLIENTE;
        if (!f.Orcamento().Abrir(codigo)) return;
        f.Preparar(TfrmCadOrcamento::TModo::Visualizacao);
        ServicoJanelas::Atual().Exibir(f);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
}

bool TfrmOrcamento::eventFilter(QObject* o, QEvent* e)
{
    // Events of the search box are offered to SetaNaGrade() together with the grid; one it accepts
    // stops here and does not reach the box. Until montar() has assigned edtLocalizar the
    // comparison is false.
    if (o == edtLocalizar && SetaNaGrade(DBGrid1, e)) return true;
    return QWidget::eventFilter(o, e);
}

// This and the two handlers below make no checks: m_saida tests the selection and the button it
// was given through Botoes(), which covers the function keys as well.
void TfrmOrcamento::btnImprimirClick()
{
    m_saida.Imprimir();
}

void TfrmOrcamento::btnEmailClick()
{
    m_saida.Email();
}

void TfrmOrcamento::btnWhatsClick()
{
    m_saida.WhatsApp();
}
