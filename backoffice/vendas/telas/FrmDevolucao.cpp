/*
 * Lists the returns of a period and tab, opens the entry screen for them, prints them, reverses
 * them and handles their NF-e; it also registers four screens by name. The rules and the query
 * belong to m_lista, which holds the period, the tab and the rows shown. Filtrar is the hub: it
 * copies the dates into m_lista, runs the query and refills the grid. Actions turn the current row
 * into a return code with Atual, and those that may change a return call Filtrar and then
 * Posicionar, in that order, to find the return again among the new rows.
 */
#include "backoffice/vendas/telas/FrmDevolucao.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/vendas/telas/FrmCreditoCliente.h"
#include "backoffice/vendas/telas/FrmRelDevolucao.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Devolução de Venda");

// Uses the report formatter, so the list total and the printed amounts share one format.
QString moeda(Currency v)
{
    return TRelatorioHtml::Formatar(v.toVariant(), QStringLiteral("moeda"));
}

} // namespace

// Must run before a screen is opened by name. The factories return null while the global Dados is
// not set, so callers have to accept a null widget.
void RegistrarTelasDevolucao()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmDevolucao"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados) return nullptr;
        // Keeps a single list window: a second opening gets the existing one, and its parent
        // argument is ignored. The window deletes itself on close, which resets the QPointer, so
        // the next opening builds a new one. The other three factories create a new screen on each
        // call.
        static QPointer<TfrmDevolucao> unica;
        if (unica) return unica.data();
        unica = new TfrmDevolucao(*Dados, parent);
        return unica.data();
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadDevolucao"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmCadDevolucao(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmRelDevolucao"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmRelDevolucao(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmCreditoCliente"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmCreditoCliente(*Dados, parent) : nullptr;
    });
}

TfrmDevolucao::TfrmDevolucao(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("frmDevolucao"));
    setWindowTitle(kTitulo);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 600);
    AutorizarEstorno = [this] { return TFrmSupervisor::Autorizar(FDados, this); };
    // The rights have to be loaded before AplicarDireitos, further down, hands them to the list's
    // buttons.
    m_lista.CarregarDireitos();

    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    filtro->setObjectName(QStringLiteral("grpFiltro"));
    auto* lf = new QHBoxLayout(filtro);
    lf->addWidget(new QLabel(QStringLiteral("Período de"), filtro));
    edtDataIni = CampoDataTela("edtDataIni", filtro);
    lf->addWidget(edtDataIni);
    lf->addWidget(new QLabel(QStringLiteral("até"), filtro));
    edtDataFim = CampoDataTela("edtDataFim", filtro);
    lf->addWidget(edtDataFim);
    btnFiltrar = BotaoTela("btnFiltrar", QStringLiteral("Filtrar Período"), filtro);
    lf->addWidget(btnFiltrar);
    lf->addStretch(1);
    raiz->addWidget(filtro);
    // The boxes start with the period m_lista already has; from then on lerPeriodo copies the
    // other way, from the boxes to m_lista.
    edtDataIni->setText(m_lista.de.toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(m_lista.ate.toString(QStringLiteral("dd/MM/yyyy")));

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // The tab's position is what TabSet1Change stores in m_lista.aba, so the order given by Abas
    // must be kept.
    for (const QString& a : TListaDevolucoes::Abas()) TabSet1->addTab(a);
    raiz->addWidget(TabSet1);

    m_tela = new TListaPadrao(m_lista.Pesquisa(), this);
    m_tela->edtLocalizar->setToolTip(QStringLiteral("Digite aqui sua pesquisa"));
    raiz->addWidget(m_tela, 1);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight);
    lblTotal->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px"));
    raiz->addWidget(lblTotal);

    pnlImpressao = new QGroupBox(QStringLiteral("Impressão | Devolução"), this);
    pnlImpressao->setObjectName(QStringLiteral("pnlImpressao"));
    auto* li = new QHBoxLayout(pnlImpressao);
    btnVisualizar = BotaoTela("btnVisualizar", QStringLiteral("Visualizar"), pnlImpressao);
    btnBobina = BotaoTela("btnBobina", QStringLiteral("Bobina"), pnlImpressao);
    btnSairImpressao = BotaoTela("btnSairImpressao", QStringLiteral("Sair"), pnlImpressao);
    li->addWidget(btnVisualizar);
    li->addWidget(btnBobina);
    li->addWidget(btnSairImpressao);
    pnlImpressao->hide();
    raiz->addWidget(pnlImpressao);

    m_tela->AdicionarNovoAlterar([this] { bbNovoClick(); }, [this] { bbAlterarClick(); });
    bbView = m_tela->AdicionarBotao(Qt::Key_F4, "bbView", QStringLiteral("F4 | Visualizar"), [this] { bbViewClick(); });
    btnAtualizar =
        m_tela->AdicionarBotao(Qt::Key_F5, "btnAtualizar", QStringLiteral("F5 | Atualizar"), [this] { btnAtualizarClick(); });
    btnImp = m_tela->AdicionarBotao(Qt::Key_F7, "btnImp", QStringLiteral("F7 | Imprimir"), [this] { btnImpClick(); });
    m_tela->Barra()->addStretch(1);
    btnFechar = m_tela->AdicionarBotao(0, "btnFechar", QStringLiteral("Fechar"), [this] { close(); });
    m_tela->AoTecla(Qt::Key_F8, [this] { btnFiltrarClick(); });
    m_tela->AoTecla(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
    // Moves the selection one row and stops at the last. With no current row, currentRow is -1, so
    // Down selects row 0 if there is one, while Up does nothing.
    m_tela->AoTecla(Qt::Key_Down, [this] {
        const int l = m_tela->DBGrid1->currentRow();
        if (l + 1 < m_tela->DBGrid1->rowCount()) m_tela->DBGrid1->selectRow(l + 1);
    });
    m_tela->AoTecla(Qt::Key_Up, [this] {
        const int l = m_tela->DBGrid1->currentRow();
        if (l > 0) m_tela->DBGrid1->selectRow(l - 1);
    });
    m_tela->AplicarDireitos(m_lista.Direitos());
    // A search from the list component takes the same path as the filter button, so the period
    // boxes are read and checked then too.
    m_tela->AoPesquisar = [this] { Filtrar(); };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    miEstornarDev = PopupMenu1->addAction(QStringLiteral("Estornar / Cancelar Devolução"));
    miEstornarDev->setObjectName(QStringLiteral("miEstornarDev"));
    miAbrirNFe = PopupMenu1->addAction(QStringLiteral("Abrir NF-e de Devolução"));
    miAbrirNFe->setObjectName(QStringLiteral("miAbrirNFe"));
    miGerarNFe = PopupMenu1->addAction(QStringLiteral("Gerar NF-e de Devolução (finalizada sem nota)"));
    miGerarNFe->setObjectName(QStringLiteral("miGerarNFe"));
    connect(miEstornarDev, &QAction::triggered, this, &TfrmDevolucao::miEstornarDevClick);
    connect(miAbrirNFe, &QAction::triggered, this, &TfrmDevolucao::miAbrirNFeClick);
    connect(miGerarNFe, &QAction::triggered, this, &TfrmDevolucao::miGerarNFeClick);
    m_tela->DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area, the signal gives the point in viewport coordinates. Mapping it through
    // the grid itself would shift the menu by the size of the headers. The menu's actions work on
    // the current row, not on this point.
    connect(m_tela->DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(m_tela->DBGrid1->viewport()->mapToGlobal(p)); });

    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmDevolucao::btnFiltrarClick);
    // Connected after the tabs were added: the first addTab makes that tab current and emits
    // currentChanged, which would run Filtrar before m_tela exists.
    connect(TabSet1, &QTabBar::currentChanged, this, &TfrmDevolucao::TabSet1Change);
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmDevolucao::btnVisualizarClick);
    connect(btnBobina, &QPushButton::clicked, this, &TfrmDevolucao::btnBobinaClick);
    connect(btnSairImpressao, &QPushButton::clicked, pnlImpressao, &QWidget::hide);
    // Interactive mode lets the widths set in showEvent take effect and lets the user drag the
    // columns; a stretched section would ignore them.
    m_tela->DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

TfrmDevolucao::~TfrmDevolucao() = default;

void TfrmDevolucao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The first seven columns get a share of the window width, with floors that keep them readable
    // in a small window. At width 400 the base is 600: the 25% column gets 150 pixels, and the
    // 6.3% one would get 37 and is raised to 40.
    const int largura = qMax(width(), 600);
    const double pct[] = {6.3, 8.2, 8.2, 25, 15, 13, 8};
    for (int c = 0; c < 7; ++c) m_tela->DBGrid1->setColumnWidth(c, qMax(int(largura * pct[c] / 100), 40));
    FDados.vForm = this;
    // Later shows only renew the widths and vForm; the first-show steps and the focus change are
    // not repeated.
    if (m_mostrado) return;
    m_mostrado = true;
    m_tela->Clicar(0);
    m_tela->edtLocalizar->setFocus();
}

// Gives the code behind the current row, or 0 when there is none. It is valid only while the grid
// shows the rows m_lista holds, hence Filtrar refills the grid after each successful query.
int TfrmDevolucao::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    return r >= 0 && r < l.size() ? l[r].codigo : 0;
}

// A code that is not among the rows, for instance because the return now falls under another tab,
// leaves the selection as Filtrar set it.
void TfrmDevolucao::Posicionar(int codigo)
{
    const auto& l = m_lista.Linhas();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].codigo == codigo) m_tela->DBGrid1->selectRow(i);
}

bool TfrmDevolucao::lerPeriodo()
{
    const QDate de = QDate::fromString(edtDataIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(edtDataFim->text(), QStringLiteral("dd/MM/yyyy"));
    // Both dates are checked before either is stored, so m_lista never receives half a period.
    // With 31/02/2024 in the first box, the message quotes that text and the previous period stays
    // in force. If both are invalid, only the first is reported.
    if (!de.isValid() || !ate.isValid()) {
        TDialogo::Avisar(kTitulo, QStringLiteral("'%1' não é uma data válida.")
                                      .arg(!de.isValid() ? edtDataIni->text() : edtDataFim->text()));
        return false;
    }
    m_lista.de = de;
    m_lista.ate = ate;
    return true;
}

void TfrmDevolucao::Filtrar()
{
    // Taken before the query, because Atual looks the row up in the list that is about to be
    // replaced.
    const int manter = Atual();
    if (!lerPeriodo()) return;
    try {
        m_lista.Filtrar(m_tela->Texto());
    } catch (const std::exception& e) {
        // A failed search goes to the log without a dialog, and the grid and total keep their last
        // content.
        TLog::Aviso(QStringLiteral("Devolucao"), QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        return;
    }
    QVector<QStringList> linhas;
    // Stays -1 when the previously selected return is not in the new result.
    int atual = -1;
    for (int i = 0; i < m_lista.Linhas().size(); ++i) {
        linhas << m_lista.Linhas()[i].Colunas();
        if (m_lista.Linhas()[i].codigo == manter) atual = i;
    }
    m_tela->Preencher(linhas, atual);
    lblTotal->setText(QStringLiteral("TOTAL DE DEVOLUÇÕES | ") + moeda(m_lista.Total()));
}

void TfrmDevolucao::btnFiltrarClick()
{
    Filtrar();
}

void TfrmDevolucao::btnAtualizarClick()
{
    Filtrar();
}

void TfrmDevolucao::TabSet1Change(int aba)
{
    // Stored before Filtrar, which queries with the tab held in m_lista.
    m_lista.aba = aba;
    Filtrar();
}

// Shared by new, change and view. If Preparar refuses, the screen is not shown and the list is not
// queried again. Otherwise the list is refreshed after the screen closes, whatever was done there.
void TfrmDevolucao::abrirCadastro(int codigo, TModoCadDevolucao modo)
{
    TfrmCadDevolucao f(FDados, this);
    if (!f.Preparar(codigo, modo)) return;
    // The hook, when set, takes the place of the window service and receives the prepared screen.
    // The screen lives on the stack, so neither path may keep a reference to it after returning.
    if (AoAbrirCadastro) AoAbrirCadastro(f);
    else ServicoJanelas::Atual().Exibir(f);
    // Asked of the screen, not taken from the parameter: a new return enters with codigo 0 and has
    // its code only afterwards. If it was recorded as 57, row 57's entry is what Posicionar looks
    // for.
    const int aberto = f.Entrada().Codigo();
    Filtrar();
    Posicionar(aberto);
}

void TfrmDevolucao::bbNovoClick()
{
    // Stops calls that do not come from a click on the button, such as a key, when the button is
    // hidden. isVisible is also false while the window itself is not shown.
    if (!m_tela->btnNovo->isVisible()) return;
    // Disabled while the entry screen is open, so a second click cannot start another new return.
    m_tela->btnNovo->setEnabled(false);
    abrirCadastro(0, TModoCadDevolucao::Novo);
    m_tela->btnNovo->setEnabled(true);
}

void TfrmDevolucao::bbAlterarClick()
{
    const int codigo = Atual();
    if (!m_tela->btnAlterar->isVisible() || codigo <= 0) return;
    // An empty text means the change is allowed; otherwise the text is the reason shown to the
    // user, and the entry screen is not opened.
    const QString recusa = m_lista.RecusaAlterar(codigo);
    if (!recusa.isEmpty()) {
        TDialogo::Mensagem(recusa);
        return;
    }
    abrirCadastro(codigo, TModoCadDevolucao::Alterar);
}

// Needs only a selected row: viewing asks neither for the change button nor for RecusaAlterar.
void TfrmDevolucao::bbViewClick()
{
    const int codigo = Atual();
    if (codigo <= 0) return;
    abrirCadastro(codigo, TModoCadDevolucao::Visualizar);
}

// Prints nothing yet; it reveals the panel where the user picks the page or the "Bobina" layout.
void TfrmDevolucao::btnImpClick()
{
    pnlImpressao->show();
    btnVisualizar->setFocus();
}

// Builds the report without showing it and hands ownership to the caller. The result is null when
// no return is selected, so it has to be tested before use.
std::unique_ptr<TRelatorioPintado> TfrmDevolucao::Relatorio(bool bobina)
{
    const TLinhaDevolucao* l = m_lista.Linha(Atual());
    if (!l) return nullptr;
    auto r = std::make_unique<TRelatorioPintado>(FDados, bobina ? QStringLiteral("RelDevolucao80mm")
                                                                : QStringLiteral("RelDevolucao"));
    TConjuntoRelatorio pv;
    pv.campos = {QStringLiteral("CODIGO"),      QStringLiteral("FK_VENDA"),   QStringLiteral("FK_CLIENTE"),
                 QStringLiteral("DATA"),        QStringLiteral("TOTAL"),      QStringLiteral("OBS"),
                 QStringLiteral("VENDEDOR"),    QStringLiteral("RAZAO"),      QStringLiteral("SITUACAO"),
                 QStringLiteral("TIPO_DEVOLUCAO"), QStringLiteral("TTOTAL")};
    // The values must follow the order of pv.campos, one per name; a field added to one list needs
    // its place in the other. FK_CLIENTE is left blank. TOTAL is this return's amount, while
    // TTOTAL is that of the whole filtered list: a return of 50.00 in a list adding up to 320.00
    // gives 50.00 and 320.00.
    pv.linhas << QStringList{QString::number(l->codigo), QString::number(l->venda), QString(),
                             l->data.toString(QStringLiteral("dd/MM/yyyy")), moeda(l->total), l->obs, l->vendedor,
                             l->razao, l->situacao, l->tipo, moeda(m_lista.Total())};
    r->DefinirConjunto(QStringLiteral("frxDBPV"), pv);
    TConjuntoRelatorio itens;
    itens.campos = TListaDevolucoes::CamposItens();
    itens.linhas = m_lista.ItensParaImprimir(l->codigo);
    r->DefinirConjunto(QStringLiteral("frxDBItens"), itens);
    r->DefinirEmpresa();
    r->DefinirVariavel(QStringLiteral("DEVOLUCAO"), QStringLiteral("Devolução de Mercadoria nº ") +
                                                        QString::number(l->codigo) + QStringLiteral("  -  ") +
                                                        l->data.toString(QStringLiteral("dd/MM/yyyy")));
    r->DefinirVariavel(QStringLiteral("CLIENTE"), QStringLiteral("Cliente: ") + l->razao +
                                                      QStringLiteral("   Vendedor: ") + l->vendedor);
    r->DefinirVariavel(QStringLiteral("VENDA"), QStringLiteral("VENDA nº ") + QString::number(l->venda) +
                                                    QStringLiteral("   TIPO: ") + l->tipo +
                                                    QStringLiteral("   Total>>> ") + moeda(l->total));
    r->DefinirVariavel(QStringLiteral("OBS"), QStringLiteral("Observações: ") + l->obs);
    r->DefinirVariavel(QStringLiteral("DECLARACAO"),
                       QStringLiteral("Estamos através desta devolvendo as mercadorias acima mencionadas. ") +
                           FDados.Empresa(QStringLiteral("CIDADE")).toString().trimmed() + QStringLiteral("/") +
                           FDados.Empresa(QStringLiteral("UF")).toString().trimmed() + QStringLiteral(", ") +
                           TAmbiente::Atual().Agora().date().toString(QStringLiteral("dd/MM/yyyy")) +
                           QStringLiteral("   ASSINATURA: ____________________________"));
    // The items drive the report's rows; the return's own data appears above them through the
    // header variables.
    r->conjuntoPrincipal = QStringLiteral("frxDBItens");
    r->titulo = QStringLiteral("DEVOLUÇÃO DE MERCADORIA");
    r->variaveisNoCabecalho = {QStringLiteral("DEVOLUCAO"), QStringLiteral("CLIENTE"), QStringLiteral("VENDA"),
                               QStringLiteral("OBS"), QStringLiteral("DECLARACAO")};
    // Both layouts read the same item set. The "Bobina" one leaves out UNIDADE and PRECO and uses
    // smaller positions.
    if (bobina)
        r->colunas = {{QStringLiteral("FK_PRODUTO"), QStringLiteral("Cód."), 10, true},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 60},
                      {QStringLiteral("QTD"), QStringLiteral("Qtd."), 230, true},
                      {QStringLiteral("TOTAL"), QStringLiteral("Total"), 300, true}};
    else
        r->colunas = {{QStringLiteral("FK_PRODUTO"), QStringLiteral("Código"), 20, true},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 90},
                      {QStringLiteral("UNIDADE"), QStringLiteral("Un."), 420},
                      {QStringLiteral("QTD"), QStringLiteral("Qtd."), 520, true},
                      {QStringLiteral("PRECO"), QStringLiteral("Preço"), 620, true},
                      {QStringLiteral("TOTAL"), QStringLiteral("Total"), 720, true}};
    return r;
}

void TfrmDevolucao::imprimir(bool bobina)
{
    const int codigo = Atual();
    if (codigo <= 0) return;
    // Asked before the report is built; an empty text means printing is allowed.
    const QString recusa = m_lista.RecusaImprimir(codigo);
    if (!recusa.isEmpty()) {
        TDialogo::Mensagem(recusa);
        return;
    }
    btnImp->setEnabled(false);
    // The report is owned by this statement and destroyed as soon as Visualizar returns. The
    // button stays disabled meanwhile, so printing cannot be started from it twice.
    if (auto r = Relatorio(bobina)) r->Visualizar(this);
    btnImp->setEnabled(true);
}

void TfrmDevolucao::btnVisualizarClick()
{
    imprimir(false);
}

void TfrmDevolucao::btnBobinaClick()
{
    imprimir(true);
}

void TfrmDevolucao::miEstornarDevClick()
{
    const int codigo = Atual();
    if (codigo <= 0) return;
    // The authorisation goes along as a callback for m_lista to use. The list is refreshed only
    // when the reversal reports success.
    if (m_lista.Estornar(codigo, AutorizarEstorno)) {
        Filtrar();
        Posicionar(codigo);
    }
}

void TfrmDevolucao::abrirNFe(int codigoNFe)
{
    AbrirNFeDevolucao(this, codigoNFe);
}

void TfrmDevolucao::miAbrirNFeClick()
{
    const TLinhaDevolucao* l = m_lista.Linha(Atual());
    if (!l) return;
    if (l->nfe <= 0) {
        TDialogo::Mensagem(QString::fromUtf8(TListaDevolucoes::TextoSemNFe));
        return;
    }
    // Copied because l may point into the rows that Filtrar replaces below. The refresh comes
    // after the NF-e was opened, so that changes made there reach the list.
    const int codigo = l->codigo;
    abrirNFe(l->nfe);
    Filtrar();
    Posicionar(codigo);
}

void TfrmDevolucao::miGerarNFeClick()
{
    const int codigo = Atual();
    if (codigo <= 0) return;
    const TResultadoDevolucao r = m_lista.GerarNFe(codigo);
    // No NF-e was created, so there is nothing to refresh or to offer.
    if (r.CodigoNFe <= 0) return;
    // Refreshed before the question, so the list already reflects the new NF-e whatever the user
    // answers.
    Filtrar();
    Posicionar(codigo);
    if (TDialogo::Confirmar(QStringLiteral("NF-e de Devolução"), QStringLiteral("Abrir a NF-e Nº ") +
                                                                     QString::number(r.NumeroNFe) +
                                                                     QStringLiteral(" agora para conferir e TRANSMITIR?")))
        abrirNFe(r.CodigoNFe);
}
