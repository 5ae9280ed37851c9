/*
 * Shows the product list and starts the work done on it: search, edit, duplicate, clone, delete,
 * labels, export and print. m_lista holds the rows, the search mode, the status and the user's
 * rights; TModeloProdutos only reads it, so code that changes the list calls Recarregar afterwards
 * and then selects a row again. Searches by button, Enter or tab meet in Localizar, which serves
 * products or serials by the open tab. m_carregando silences the tab signals while code moves the
 * tabs. The product window reports what it saved through FDados.vCodProduto, which is read once it
 * closes.
 */
#include "backoffice/produtos/telas/FrmProdutos.h"

#include "backoffice/produtos/AtalhosProduto.h"
#include "backoffice/produtos/SatelitesProduto.h"
#include "backoffice/produtos/telas/FrmBuscaWeb.h"
#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "backoffice/produtos/telas/ComponentesTela.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/PesquisaListaUi.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/TelaRegistrada.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using produtos_telas::botao;
using produtos_telas::u;

namespace {

// Swaps only the separator: a text of 12.50 becomes 12,50. The number of places is the caller's, 2
// for money and 3 for quantities here.
QString decimal(Currency v, int casas)
{
    return v.toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The form's image list: 0 close, 1 rotate, 2 barcode, 3 check mark, 4 flag, 5 history, 6 publish.
QIcon Icone(int i)
{
    static const QStyle::StandardPixmap p[] = {QStyle::SP_DialogCloseButton,
                                               QStyle::SP_BrowserReload,
                                               QStyle::SP_FileDialogListView,
                                               QStyle::SP_DialogApplyButton,
                                               QStyle::SP_MessageBoxWarning,
                                               QStyle::SP_FileDialogContentsView,
                                               QStyle::SP_ArrowUp};
    // The index is pulled into the table's range, so 9 gives the last icon and -1 the first
    // instead of reading outside the array.
    return QApplication::style()->standardIcon(p[std::clamp(i, 0, 6)]);
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Grid model

TModeloProdutos::TModeloProdutos(TListaProdutos& lista, QObject* parent) : QAbstractTableModel(parent), m_lista(lista)
{
    // The date is kept in the model so that all cells judge promotions against the same day;
    // Recarregar renews it.
    hoje = TAmbiente::Atual().Agora().date();
}

// The position in this list is the column number used throughout the window: data(), the hidden
// fiscal column 18, the touch order in 15, the description in 9 and the action cells 0 to 5.
// Inserting a title in the middle means renumbering all of them.
const QStringList& TModeloProdutos::Titulos()
{
    static const QStringList t{QStringLiteral("Excluir"),
                               QStringLiteral("Ajuste"),
                               QStringLiteral("Etiqueta"),
                               u("Promoção"),
                               u("Histórico"),
                               QStringLiteral("Cons. Web"),
                               u("Código"),
                               u("Cód. Barras"),
                               u("Referência"),
                               u("Descrição"),
                               QStringLiteral("Cor"),
                               QStringLiteral("Tamanho"),
                               QStringLiteral("Data Cad."),
                               u("Preço"),
                               QStringLiteral("Estoque"),
                               QStringLiteral("Touch"),
                               QStringLiteral("Marca"),
                               QStringLiteral("Grupo"),
                               QStringLiteral("Qtd.Fiscal")};
    return t;
}

// The row count is read live from the list, with no copy kept here. A valid parent gives 0 because
// a table has no child rows.
int TModeloProdutos::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(m_lista.Linhas().size());
}

int TModeloProdutos::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(Titulos().size());
}

// Answers from the list row at the same index, so view rows and list rows must stay in the same
// order. The bound check covers a view that still asks for rows after the list has shrunk, which
// gives an empty value.
QVariant TModeloProdutos::data(const QModelIndex& i, int role) const
{
    if (!i.isValid() || i.row() >= int(m_lista.Linhas().size())) return {};
    const TLinhaProduto& l = m_lista.Linhas()[size_t(i.row())];
    const int c = i.column();
    if (role == Qt::DecorationRole) {
        // One icon number for each of the columns 0 to 5. The -1 only holds the place of column 3,
        // whose icon depends on the row's promotion and is returned by the switch below.
        static const int icones[] = {0, 1, 2, -1, 5, 6};
        if (c == 3) {
            switch (TListaProdutos::IconePromocao(l, hoje)) {
            case TIconePromocao::Marca:
                return Icone(3);
            case TIconePromocao::Bandeira:
                return Icone(4);
            case TIconePromocao::Nenhum:
                return {};
            }
        }
        if (c < 6) return Icone(icones[c]);
        return {};
    }
    // Gives the promotion state as a number, so that code can read it without comparing icons.
    if (role == Qt::UserRole && c == 3) return int(TListaProdutos::IconePromocao(l, hoje));
    // Price, stock and fiscal quantity are aligned right so that their decimal places line up.
    if (role == Qt::TextAlignmentRole && (c == 13 || c == 14 || c == 18)) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (c) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return l.acoes.value(c);
    case 6:
        return l.codigo;
    case 7:
        return l.codbarra;
    case 8:
        return l.referencia;
    case 9:
        return l.descricao;
    case 10:
        return l.cor;
    case 11:
        return l.medidas;
    case 12:
        return l.dtCadastro.toString(QStringLiteral("dd/MM/yyyy"));
    case 13:
        return decimal(l.prVenda, 2);
    case 14:
        return decimal(l.qtdAtual, 3);
    case 15:
        return l.ordemTouch;
    case 16:
        return l.marca;
    case 17:
        return l.grupo;
    case 18:
        return decimal(l.qtdFiscal, 3);
    default:
        return {};
    }
}

QVariant TModeloProdutos::headerData(int secao, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal) return QAbstractTableModel::headerData(secao, o, role);
    // A title stored through setHeaderData wins over the fixed one; a section that was never
    // changed falls back to Titulos().
    if (role == Qt::DisplayRole) return m_titulos.value(secao, Titulos().value(secao));
    if (role == Qt::FontRole && m_fontes.contains(secao)) return m_fontes.value(secao);
    return {};
}

// The base model refuses header changes, so titles and fonts set from outside are kept here per
// section. Other roles, vertical headers and sections out of range return false and store nothing.
bool TModeloProdutos::setHeaderData(int secao, Qt::Orientation o, const QVariant& v, int role)
{
    if (o != Qt::Horizontal || secao < 0 || secao >= columnCount()) return false;
    if (role == Qt::DisplayRole)
        m_titulos.insert(secao, v.toString());
    else if (role == Qt::FontRole)
        m_fontes.insert(secao, v.value<QFont>());
    else
        return false;
    emit headerDataChanged(o, secao, secao);
    return true;
}

// The view asks this when it nears the last loaded row; a true answer makes it call fetchMore,
// which is how a long list loads in parts.
bool TModeloProdutos::canFetchMore(const QModelIndex& pai) const
{
    return !pai.isValid() && m_lista.TemMais();
}

// Compares the row count before and after the fetch and announces only the difference: growing
// from 100 to 150 inserts rows 100 to 149. A fetch that adds nothing announces nothing.
void TModeloProdutos::fetchMore(const QModelIndex& pai)
{
    if (pai.isValid()) return;
    const int antes = rowCount();
    try {
        m_lista.BuscarMais();
    } catch (const std::exception& e) {
        // The view calls this while scrolling, so a failure goes to the log without a dialog, and
        // the exception is kept from travelling through Qt's event code.
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("proximas linhas"), QString::fromUtf8(e.what()));
        return;
    }
    const int depois = rowCount();
    if (depois <= antes) return;
    beginInsertRows({}, antes, depois - 1);
    endInsertRows();
}

// Makes the view read everything again after m_lista has changed. A reset also clears the current
// row, so callers that need one select it afterwards, by position or through localizarCodigo.
void TModeloProdutos::Recarregar()
{
    beginResetModel();
    hoje = TAmbiente::Atual().Agora().date();
    endResetModel();
}

// ------------------------------------------------------------------------------------------------
// Window

void TfrmProdutos::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmProdutos"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without the global Dados there is no window and the result is nullptr. The object comes
        // from new because the window deletes itself when closed.
        return Dados ? new TfrmProdutos(*Dados, DMEstoque, parent) : nullptr;
    });
}

TfrmProdutos::TfrmProdutos(TDados& dados, TDMEstoque* estoque, QWidget* parent)
    : QWidget(parent), FDados(dados), m_estoque(estoque), m_lista(dados)
{
    // A caller may pass no stock module; the window then creates one and owns it through
    // m_estoqueProprio. A module that was passed in is only borrowed and has to outlive the
    // window.
    if (!m_estoque) {
        m_estoqueProprio = std::make_unique<TDMEstoque>(&dados);
        m_estoque = m_estoqueProprio.get();
    }
    setObjectName(QStringLiteral("frmProdutos"));
    setWindowTitle(QStringLiteral("Produtos"));
    // Closing destroys the window, so it must not live on the stack, and nobody may keep using a
    // pointer to it after close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);

    // Search bar
    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // The tab index is handed unchanged to DefinirModo, so the tabs must keep the order of
    // Modos(); the reset code relies on 3 being the description.
    for (const QString& m : TListaProdutos::Modos()) TabSet1->addTab(m);
    raiz->addWidget(TabSet1);
    auto* barra = new QHBoxLayout;
    grpLocalizar = new QGroupBox(QStringLiteral("F6 | Localizar"), this);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* lb = new QHBoxLayout(grpLocalizar);
    edtLoc = new QLineEdit(grpLocalizar);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setMaxLength(35);
    edtLoc->setToolTip(u("Selecione o parâmetro de busca"));
    lb->addWidget(edtLoc);
    barra->addWidget(grpLocalizar, 1);
    btnPesquisar = botao(this, "btnPesquisar", QStringLiteral("Pesquisar"));
    btnLimpar = botao(this, "btnLimpar", QStringLiteral("Limpar"));
    btnGeral = botao(this, "btnGeral", QStringLiteral("Geral"));
    btnComparar = botao(this, "btnComparar", QStringLiteral("Comparar"));
    btnComparar->hide();
    for (QPushButton* b : {btnPesquisar, btnLimpar, btnGeral, btnComparar}) barra->addWidget(b);
    raiz->addLayout(barra);
    TabSet2 = new QTabBar(this);
    TabSet2->setObjectName(QStringLiteral("TabSet2"));
    // Here too the index is the value itself: TabSet2Change passes it to DefinirStatus, and 0 is
    // the state the window returns to.
    for (const QString& s : TListaProdutos::Status()) TabSet2->addTab(s);
    raiz->addWidget(TabSet2);

    // Tabs
    pgPrincipal = new QTabWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    tsProdutos = new QWidget(pgPrincipal);
    auto* lp = new QVBoxLayout(tsProdutos);
    DBGrid1 = new QTableView(tsProdutos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modelo = new TModeloProdutos(m_lista, this);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    // Without tracking, Qt sends mouse moves only while a button is held, and the hover code in
    // eventFilter would see almost nothing.
    DBGrid1->setMouseTracking(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    DBGrid1->setStyleSheet(
        QStringLiteral("QTableView { font-family: 'Segoe UI'; font-size: 9pt; background: white; color: black; "
                       "alternate-background-color: #F7F7F7; }"
                       "QTableView::item:hover { background: #CCF2FF; }"
                       "QTableView::item:selected { background: #FFE5CC; color: black; "
                       "font-weight: bold; }"));
    for (int c = 0; c < 6; ++c) DBGrid1->setColumnWidth(c, 74);
    DBGrid1->setColumnWidth(9, 320);
    DBGrid1->viewport()->installEventFilter(this);
    lp->addWidget(DBGrid1);
    // A child of the viewport, not of the grid, so that the rectangle from visualRect can be used
    // as its geometry without converting coordinates.
    cbTouch = new QComboBox(DBGrid1->viewport());
    cbTouch->setObjectName(QStringLiteral("cbTouch"));
    cbTouch->addItems(TListaProdutos::OrdensTouch());
    cbTouch->hide();
    pgPrincipal->addTab(tsProdutos, QStringLiteral("Produtos"));

    tsSeriais = new QWidget(pgPrincipal);
    auto* ls = new QVBoxLayout(tsSeriais);
    gridSeriais = new QTableWidget(0, 4, tsSeriais);
    gridSeriais->setObjectName(QStringLiteral("gridSeriais"));
    gridSeriais->setHorizontalHeaderLabels({QStringLiteral("Produto>>"), u("Número de Série"),
                                            QStringLiteral("Baixado Em"), QStringLiteral("Documento Baixa")});
    gridSeriais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSeriais->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSeriais->setAlternatingRowColors(true);
    gridSeriais->setStyleSheet(
        QStringLiteral("QTableWidget { background: white; color: black; alternate-background-color: #E7ECF1; }"
                       "QTableWidget::item:selected { background: #C0C0C0; color: black; "
                       "font-weight: bold; }"));
    gridSeriais->horizontalHeader()->setStretchLastSection(true);
    ls->addWidget(gridSeriais);
    pgPrincipal->addTab(tsSeriais, QStringLiteral("Seriais"));

    tsEmpresa = new QWidget(pgPrincipal);
    auto* le = new QVBoxLayout(tsEmpresa);
    gridEmpresas = new QTableWidget(0, 3, tsEmpresa);
    gridEmpresas->setObjectName(QStringLiteral("gridEmpresas"));
    gridEmpresas->setHorizontalHeaderLabels({QStringLiteral("CNPJ"), u("Razão"), QStringLiteral("Fantasia")});
    gridEmpresas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridEmpresas->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridEmpresas->setToolTip(QStringLiteral("Duplo Click para Selecionar"));
    gridEmpresas->horizontalHeader()->setStretchLastSection(true);
    le->addWidget(gridEmpresas);
    pgPrincipal->addTab(tsEmpresa, QStringLiteral("Empresa"));
    // The company tab stays hidden until ClonarProdutos needs it. Its index 2 is written out in
    // several places, so this tab must remain the third one.
    pgPrincipal->setTabVisible(2, false);
    raiz->addWidget(pgPrincipal, 1);

    // Bottom bar
    auto* rodape = new QHBoxLayout;
    btnNovo = botao(this, "btnNovo", QStringLiteral("F2 | Novo"));
    btnAlterar = botao(this, "btnAlterar", QStringLiteral("F3 | Alterar"));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("F4 | Imprimir"));
    btnEtiquetas = botao(this, "btnEtiquetas", QStringLiteral("F5 | Etiquetas"));
    btnEcommerce = botao(this, "btnEcommerce", QStringLiteral("F7 | Integrar e-commerce"));
    // Starts hidden, yet F7 opens the panel all the same, as the key does not look at the button.
    btnEcommerce->hide();
    btnDuplicar = botao(this, "btnDuplicar", QStringLiteral("F8 | Duplicar"));
    btnClonar = botao(this, "btnClonar", QStringLiteral("Clonar Geral"));
    btnFechar = botao(this, "btnFechar", QStringLiteral("Fechar"));
    for (QPushButton* b : {btnNovo, btnAlterar, btnImprimir, btnEtiquetas, btnEcommerce, btnDuplicar, btnClonar})
        rodape->addWidget(b);
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);
    raiz->addLayout(rodape);

    // The e-commerce panel over the list (F7).
    pnlEcommerce = new QGroupBox(QStringLiteral("Atualizar Site (Exportar e-commerce)"), this);
    pnlEcommerce->setObjectName(QStringLiteral("pnlEcommerce"));
    pnlEcommerce->setAutoFillBackground(true);
    pnlEcommerce->setStyleSheet(QStringLiteral("QGroupBox#pnlEcommerce { border: 1px solid #6b9ad1; margin-top: 16px; "
                                               "padding: 6px; font-weight: bold; }"
                                               "QGroupBox#pnlEcommerce::title { subcontrol-origin: margin; left: 8px; }"));
    auto* pe = new QVBoxLayout(pnlEcommerce);
    rbSaldo = new QRadioButton(QStringLiteral("Saldo"), pnlEcommerce);
    rbSaldo->setObjectName(QStringLiteral("rbSaldo"));
    rbPrecos = new QRadioButton(u("Preços"), pnlEcommerce);
    rbPrecos->setObjectName(QStringLiteral("rbPrecos"));
    rbProdutos = new QRadioButton(QStringLiteral("Produtos"), pnlEcommerce);
    rbProdutos->setObjectName(QStringLiteral("rbProdutos"));
    rbSaldo->setChecked(true);
    for (QRadioButton* r : {rbSaldo, rbPrecos, rbProdutos}) pe->addWidget(r);
    auto* pb = new QHBoxLayout;
    btnConfirmar = botao(pnlEcommerce, "btnConfirmar", QStringLiteral("Confirmar"));
    btnEncerrar = botao(pnlEcommerce, "btnEncerrar", QStringLiteral("Encerrar"));
    pb->addWidget(btnConfirmar);
    pb->addWidget(btnEncerrar);
    pe->addLayout(pb);
    lblStatus = new QLabel(QStringLiteral("Aguardando..."), pnlEcommerce);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    pe->addWidget(lblStatus);
    // Fixed coordinates outside any layout: the panel floats over the list and does not push it
    // aside.
    pnlEcommerce->setGeometry(344, 38, 300, 241);
    pnlEcommerce->hide();

    // The shared list search: the titles of the grid choose the mode.
    m_ui = new TPesquisaListaUi(m_lista.Pesquisa(), DBGrid1, grpLocalizar, edtLoc, this);
    m_ui->OutrosItalicos = true;
    m_ui->LimparAoClicar = false;
    // Grid sections and search modes are numbered differently, so the helper needs this
    // translation to know which mode a clicked title stands for.
    m_ui->ColunaDaSecao = [](int s) { return TListaProdutos::ModoDaColuna(s); };
    // Supplies the plain title of a section, independent of any text that setHeaderData has put
    // over it.
    m_ui->TituloDaSecao = [](int s) { return TModeloProdutos::Titulos().value(s); };
    // The mode was already changed by the title click, and the tab only has to follow. With its
    // signals live, TabSet1Change would run, clear the typed text and search once more.
    m_ui->AoPesquisar = [this] {
        const QSignalBlocker b(TabSet1);
        TabSet1->setCurrentIndex(m_lista.Modo());
        Localizar();
    };
    m_ui->SoMaiusculas();
    connect(edtLoc, &QLineEdit::returnPressed, this, &TfrmProdutos::Localizar);
    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmProdutos::Localizar);
    connect(btnLimpar, &QPushButton::clicked, this, &TfrmProdutos::btnLimparClick);
    connect(btnGeral, &QPushButton::clicked, this, &TfrmProdutos::btnGeralClick);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmProdutos::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmProdutos::btnAlterarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmProdutos::btnImprimirClick);
    connect(btnDuplicar, &QPushButton::clicked, this, [this] { DuplicarProduto(); });
    connect(btnClonar, &QPushButton::clicked, this, &TfrmProdutos::ClonarProdutos);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmProdutos::btnFecharClick);
    connect(btnEtiquetas, &QPushButton::clicked, this, &TfrmProdutos::btnEtiquetasClick);
    connect(btnComparar, &QPushButton::clicked, this, &TfrmProdutos::BuscaWeb);
    connect(btnEcommerce, &QPushButton::clicked, this, &TfrmProdutos::btnEcommerceClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmProdutos::btnConfirmarClick);
    connect(btnEncerrar, &QPushButton::clicked, this, &TfrmProdutos::btnEncerrarClick);
    edtLoc->installEventFilter(this);
    connect(TabSet1, &QTabBar::currentChanged, this, &TfrmProdutos::TabSet1Change);
    connect(TabSet2, &QTabBar::currentChanged, this, &TfrmProdutos::TabSet2Change);
    connect(DBGrid1, &QTableView::clicked, this, &TfrmProdutos::DBGrid1CellClick);
    // Columns 0 to 5 hold actions that the single click has already served, so a double click
    // opens the product only from column 6 on.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.column() >= 6) btnAlterarClick();
    });
    connect(gridEmpresas, &QTableWidget::cellDoubleClicked, this, [this] { DuplicarProduto(); });
    connect(gridSeriais->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // The serial grid orders by the product's description or by the serial number.
        Seriais().ascendente = c == Seriais().idx ? !Seriais().ascendente : true;
        // The direction is settled above, before idx changes, because it compares the click with
        // the old column. With idx 0 ascending, a click on 1 orders by serial ascending, and a
        // second click on 1 turns it descending. Any other column counts as the description.
        Seriais().idx = c == 1 ? 1 : 0;
        LocalizaSerial();
    });
    // Returning to the product tab hides the company tab again, so the next clone begins by
    // choosing the company anew.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0) pgPrincipal->setTabVisible(2, false);
    });
    // activated fires only when the user picks an entry, so presetting the list in
    // DBGrid1CellClick does not save anything.
    connect(cbTouch, &QComboBox::activated, this, [this](int i) {
        const int codigo = ProdutoAtual();
        cbTouch->hide();
        if (codigo <= 0) return;
        try {
            m_lista.GravarOrdemTouch(codigo, cbTouch->itemText(i));
            // The reset clears the current row, which is why the code was read first and is looked
            // up again after it.
            m_modelo->Recarregar();
            localizarCodigo(codigo);
        } catch (const std::exception& e) {
            TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        }
    });
    // The search object is a child of the window and goes away with it, so its callback, which
    // captures this, does not outlive the grid it fills.
    m_seriais = new TBuscaSeriais(dados, this);
    m_seriais->AoConcluir = [this](const std::vector<TLinhaSerial>& l) { mostrarSeriais(l); };

    FDados.aMenu = QStringLiteral("MnProdutos");
    // The rights must be loaded before aplicarDireitos reads them; until then the buttons do not
    // reflect the user.
    m_lista.CarregarDireitos();
    aplicarDireitos();
}

TfrmProdutos::~TfrmProdutos() = default;

// Some buttons vanish without their right and others are only greyed out. Keys reach the handlers
// without passing through a button, so hiding one does not block its action: new, edit, duplicate
// and print test the right again themselves.
void TfrmProdutos::aplicarDireitos()
{
    const TDireitosTela& d = m_lista.Direitos();
    btnNovo->setVisible(d.incluir);
    btnAlterar->setVisible(d.alterar);
    btnImprimir->setEnabled(d.visualizar);
    btnDuplicar->setEnabled(d.visualizar);
    btnPesquisar->setEnabled(d.visualizar);
    btnLimpar->setEnabled(d.visualizar);
    btnGeral->setVisible(d.visualizar);
    btnClonar->setEnabled(d.incluir);
}

void TfrmProdutos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown: the list starts empty in mode "Descrição", status "Ativos", ascending.
    m_carregando = true;
    // Runs at each show event, so a window that was hidden and is shown again starts from nothing.
    // The tab changes below would each start a search if m_carregando were not set.
    m_lista.Limpar();
    m_lista.DefinirModo(3);
    m_lista.Pesquisa().DefinirDirecao(true);
    m_lista.DefinirStatus(0);
    TabSet1->setCurrentIndex(3);
    TabSet2->setCurrentIndex(0);
    m_modelo->Recarregar();
    m_ui->Marcar();
    // The fiscal quantity is shown only when the list says so; btnGeralClick asks again, as the
    // answer may differ after a full load.
    DBGrid1->setColumnHidden(18, !m_lista.ExibeEstoqueFiscal());
    m_carregando = false;
    edtLoc->setFocus();
}

// Returns 0 when no row is current or the view's row no longer exists in the list; callers take 0
// as "nothing to do".
int TfrmProdutos::ProdutoAtual() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid() || i.row() >= int(m_lista.Linhas().size())) return 0;
    return m_lista.Linhas()[size_t(i.row())].codigo;
}

// Looks only among the rows already loaded. A code that is not there selects the first row, and an
// empty list leaves the selection alone. Callers that need a row further down must load it first,
// as btnNovoClick does.
void TfrmProdutos::localizarCodigo(int codigo)
{
    const auto& l = m_lista.Linhas();
    int linha = l.empty() ? -1 : 0;
    for (int i = 0; i < int(l.size()); ++i)
        if (l[size_t(i)].codigo == codigo) linha = i;
    if (linha >= 0) DBGrid1->setCurrentIndex(m_modelo->index(linha, 9));
}

// A supervisor passes at once. For anyone else the flag is lowered before the question, and a
// refusal lowers it again, so an approval left from an earlier action cannot count. What is
// returned is the shared flag, which the access service must have raised, not the service's own
// answer.
bool TfrmProdutos::autorizar()
{
    FDados.vAutorizar = true;
    if (FDados.eSupervisor) return true;
    FDados.vAutorizar = false;
    if (!ServicoAcesso::Atual().AutorizarSupervisor(FDados, this)) FDados.vAutorizar = false;
    return FDados.vAutorizar;
}

// ------------------------------------------------------------------------------------------------
// Searches

void TfrmProdutos::Localizar()
{
    // Does nothing while code is moving the tabs or when the user may not view. The comparison
    // button refers to a clicked row, so it goes away before the rows change.
    if (m_carregando || !m_lista.Direitos().visualizar) return;
    btnComparar->hide();
    if (pgPrincipal->currentWidget() == tsSeriais)
        LocalizaSerial();
    else
        LocalizaProduto();
}

void TfrmProdutos::LocalizaProduto()
{
    try {
        m_lista.Localizar(edtLoc->text());
    } catch (const EConvertError& e) {
        // A text that cannot be converted is the operator's typing and is only shown; other
        // failures are also written to the log. Either way the grid keeps its old view, since
        // Recarregar is not reached.
        TDialogo::Erro(windowTitle(), e.Message());
        return;
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("pesquisa de produtos"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // Painting is held back so that the reset and the new selection appear as one change.
    DBGrid1->setUpdatesEnabled(false);
    m_modelo->Recarregar();
    // Selecting the first hit lets F3 or F8 act on it directly; with no hits there is no current
    // row and ProdutoAtual gives 0.
    if (!m_lista.Linhas().empty()) DBGrid1->setCurrentIndex(m_modelo->index(0, 9));
    DBGrid1->setUpdatesEnabled(true);
}

// Only starts the search. The rows arrive later through AoConcluir and are drawn by
// mostrarSeriais.
void TfrmProdutos::LocalizaSerial()
{
    m_seriais->Pesquisar(edtLoc->text());
}

void TfrmProdutos::mostrarSeriais(const std::vector<TLinhaSerial>& linhas)
{
    // Going through zero rows discards the cells of the previous search. A serial without a valid
    // date shows an empty cell, because Qt formats an invalid date as empty text.
    gridSeriais->setRowCount(0);
    gridSeriais->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TLinhaSerial& l = linhas[size_t(i)];
        const QStringList v{l.descricao, l.numeroSerie, l.baixa.toString(QStringLiteral("dd/MM/yyyy")), l.documento};
        for (int c = 0; c < v.size(); ++c) gridSeriais->setItem(i, c, new QTableWidgetItem(v[c]));
    }
}

// A new mode means the old text no longer fits, so the box is emptied, with its signals blocked so
// that clearing it does not count as typing. The order matters: mode first, then the marks in the
// header, then the search that uses both.
void TfrmProdutos::TabSet1Change(int modo)
{
    if (m_carregando) return;
    m_lista.DefinirModo(modo);
    {
        const QSignalBlocker b(edtLoc);
        edtLoc->clear();
    }
    m_ui->Marcar();
    Localizar();
}

// Unlike a change of mode, a change of status keeps the typed text and repeats the same search
// under the new status.
void TfrmProdutos::TabSet2Change(int status)
{
    if (m_carregando) return;
    m_lista.DefinirStatus(status);
    Localizar();
}

void TfrmProdutos::DBGrid1TitleClick(int coluna)
{
    m_ui->Clicar(coluna);
}

void TfrmProdutos::btnGeralClick()
{
    // Shows the whole list whatever was typed. If loading fails, painting is switched on again
    // before the message, as the grid would otherwise stay frozen.
    if (!m_lista.Direitos().visualizar) return;
    btnComparar->hide();
    try {
        DBGrid1->setUpdatesEnabled(false);
        m_lista.Geral();
    } catch (const std::exception& e) {
        DBGrid1->setUpdatesEnabled(true);
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The tabs are moved to match the full list already loaded; without the flag each move would
    // search again and replace it.
    m_carregando = true;
    TabSet1->setCurrentIndex(3);
    TabSet2->setCurrentIndex(0);
    {
        const QSignalBlocker b(edtLoc);
        edtLoc->clear();
    }
    m_carregando = false;
    m_modelo->Recarregar();
    DBGrid1->setUpdatesEnabled(true);
    m_ui->Marcar();
    DBGrid1->setColumnHidden(18, !m_lista.ExibeEstoqueFiscal());
    pgPrincipal->setCurrentWidget(tsProdutos);
}

// Empties the list and returns to the description mode but leaves the status tab alone, so the
// next search still respects the chosen status.
void TfrmProdutos::btnLimparClick()
{
    if (!m_lista.Direitos().visualizar) return;
    {
        const QSignalBlocker b(edtLoc);
        edtLoc->clear();
    }
    btnComparar->hide();
    m_carregando = true;
    m_lista.DefinirModo(3);
    TabSet1->setCurrentIndex(3);
    m_carregando = false;
    m_lista.Limpar();
    m_modelo->Recarregar();
    m_ui->Marcar();
}

// ------------------------------------------------------------------------------------------------
// Cells

void TfrmProdutos::DBGrid1CellClick(const QModelIndex& i)
{
    if (!i.isValid() || i.row() >= int(m_lista.Linhas().size())) return;
    const TLinhaProduto& l = m_lista.Linhas()[size_t(i.row())];
    // The registration date of the clicked row becomes the grid's tooltip.
    DBGrid1->setToolTip(l.dtCadastro.toString(QStringLiteral("dd/MM/yyyy")));
    const int c = i.column();
    if (c == 0 || c == 1 || c == 2 || c == 4 || c == 5) colunaSeleciona = true;
    if (c != 15) btnComparar->show();
    if (c == 15) {
        // The touch order: a list over the cell, preset to the row's value.
        const QRect r = DBGrid1->visualRect(i);
        // The list is made larger than the cell so its text and arrow fit: 50 pixels wider and 5
        // higher. A cell of 60 by 24 gives a list of 110 by 29, starting 10 pixels further left.
        cbTouch->setGeometry(r.adjusted(-10, -1, 40, 4));
        // findText gives -1 for a value that is not among the entries; the first entry is then
        // shown.
        cbTouch->setCurrentIndex(std::max(0, cbTouch->findText(l.ordemTouch)));
        cbTouch->show();
        cbTouch->raise();
        cbTouch->setFocus();
        return;
    }
    if (!colunaSeleciona) return;
    if (c == 0) {
        // Leaves right after the deletion: l refers to a row of the list, and that row may be
        // gone.
        ExcluirProduto();
        return;
    }
    // Copied while l is certainly valid, because the actions below open windows or call outside
    // code that may reload the list.
    const int codigo = l.codigo;
    // "Ajuste", "Etiqueta" and "Cons. Web" leave the selection one column to their left.
    if (c == 1 || c == 2 || c == 5) DBGrid1->setCurrentIndex(m_modelo->index(i.row(), c - 1));
    // Moving the selection kept the row, so the actions that read the current row still get the
    // clicked product. "Ajuste" and "Histórico" are left to AoAcao and do nothing while no handler
    // is set.
    if (c == 2)
        incluir_etiquetas();
    else if (c == 5)
        BuscaWeb();
    else if ((c == 1 || c == 4) && AoAcao)
        AoAcao(*this, c, codigo);
}

// Passes on the result of the label queue for the current product, and gives 0 when it fails,
// after showing the error.
int TfrmProdutos::incluir_etiquetas()
{
    try {
        return IncluirEtiquetasLista(FDados, ProdutoAtual(), TFilaEtiquetas::DoPrograma());
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    return 0;
}

void TfrmProdutos::btnEtiquetasClick()
{
    const bool padrao = TDialogo::Confirmar(u("Confirmação"), u("Usar Etiqueta Padrão Sistema  ?"));
    // The label screens run under their own menu name, so aMenu is swapped while one is opened and
    // put back afterwards. The catch keeps a failed opening from skipping that last step, which
    // would leave this window working under the wrong menu.
    const QString menu = FDados.aMenu;
    FDados.aMenu = padrao ? QStringLiteral("MnEtiquetaFortes") : QStringLiteral("MnEtiquetaFast");
    try {
        AbrirTelaRegistrada(padrao ? QStringLiteral("TfrmEtiquetasForts") : QStringLiteral("TfrmEtiquetasFast"),
                            QStringLiteral("Etiquetas"), {}, this);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    FDados.aMenu = menu;
}

void TfrmProdutos::BuscaWeb()
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid() || i.row() >= int(m_lista.Linhas().size())) return;
    // The window lives on the stack, so Exibir must be done with it before this method returns.
    // The search starts from the product's description.
    TFrmBuscaWeb f(this);
    f.edtbusca->setText(m_lista.Linhas()[size_t(i.row())].descricao);
    ServicoJanelas::Atual().Exibir(f);
}

void TfrmProdutos::btnEcommerceClick()
{
    // The text of an earlier export is replaced, so the panel opens as if nothing had run.
    lblStatus->setText(QStringLiteral("Aguardando..."));
    pnlEcommerce->show();
    pnlEcommerce->raise();
}

void TfrmProdutos::btnEncerrarClick()
{
    pnlEcommerce->hide();
}

void TfrmProdutos::btnConfirmarClick()
{
    // Balance is the fallback when neither of the other two is marked, which is also how the panel
    // starts.
    const TOpcaoEcommerce opcao = rbPrecos->isChecked()     ? TOpcaoEcommerce::Precos
                                  : rbProdutos->isChecked() ? TOpcaoEcommerce::Produtos
                                                            : TOpcaoEcommerce::Saldo;
    // Disabled during the export so that it cannot be started a second time from inside itself.
    btnConfirmar->setEnabled(false);
    TResultadoEcommerce r;
    try {
        r = TExportaEcommerce(FDados).Exportar(opcao, [this](const QString& t) {
            lblStatus->setText(t);
            // The export runs in this thread and the event loop does not turn meanwhile, so the
            // label is painted at once; a normal update would only appear at the end.
            lblStatus->repaint();
        });
    } catch (const std::exception& e) {
        // After an exception the assignment to r never took place, so r keeps its initial values
        // and gains only the message for the test below.
        r.erro = QString::fromUtf8(e.what());
    }
    btnConfirmar->setEnabled(true);
    if (!r.gravado) {
        TDialogo::Mensagem(r.erro);
        return;
    }
    TDialogo::Mensagem(u("Exportação Encerrada !"));
}

void TfrmProdutos::ExcluirProduto()
{
    const int codigo = ProdutoAtual();
    if (codigo <= 0) return;
    // The position is noted before deleting, and the selection returns to the same place or to the
    // new last row. Deleting row 4 of rows 0 to 4 leaves 0 to 3, so min(4, 3) selects row 3.
    const int linha = DBGrid1->currentIndex().row();
    // The permission question is passed as a function, so the list decides when to ask it. A false
    // result means nothing was removed and the grid stays as it is.
    if (!m_lista.Excluir(codigo, [this] { return autorizar(); })) return;
    m_modelo->Recarregar();
    if (!m_lista.Linhas().empty())
        DBGrid1->setCurrentIndex(m_modelo->index(std::min(linha, int(m_lista.Linhas().size()) - 1), 9));
}

// ------------------------------------------------------------------------------------------------
// New, Edit, Duplicate, Clone

void TfrmProdutos::abrirCadastro(int codigo, bool duplicar)
{
    // One path for three uses. A duplicate opens as a new product and is then filled from codigo,
    // so saving it does not touch the original; an existing code is opened for editing; 0 opens a
    // new product with the list's initial values. If a product cannot be opened or prepared, the
    // window is not shown.
    TFrmCadProduto f(FDados, m_estoque, this);
    f.Tag = 0;
    if (duplicar) {
        f.Abrir(0);
        if (!m_lista.PrepararDuplicata(codigo, f.Cadastro())) return;
    } else {
        if (!f.Abrir(codigo)) return;
        if (codigo <= 0) m_lista.PrepararNovo(f.Cadastro());
    }
    // The preparation above changes the row behind the form, so the fields have to be drawn again
    // before the window appears.
    f.Mostrar();
    // The initial stock can be typed only for a product that is new from scratch, not for an
    // edited or duplicated one.
    f.edtEstoqueInicial->setReadOnly(codigo > 0 || duplicar);
    // Cleared just before showing, so a code found here after the window closes comes from this
    // visit and not from an earlier one.
    FDados.vCodProduto = 0;
    ServicoJanelas::Atual().Exibir(f);
}

void TfrmProdutos::btnNovoClick()
{
    // F2 arrives here without the button, so its state is tested too; while the product window is
    // open the button is disabled and a second one cannot start.
    if (!m_lista.Direitos().incluir || !btnNovo->isEnabled()) return;
    btnNovo->setEnabled(false);
    abrirCadastro(0, false);
    btnNovo->setEnabled(true);
    const int salvo = FDados.vCodProduto;
    // After a save the list shows every active product, on the one saved.
    if (salvo > 0) {
        btnGeralClick();
        // The saved product may lie beyond the rows loaded so far, so further parts are fetched
        // until its code appears. Going through the model and not through m_lista lets the view
        // learn of the new rows.
        while (m_lista.TemMais() && std::none_of(m_lista.Linhas().begin(), m_lista.Linhas().end(),
                                                 [salvo](const TLinhaProduto& l) { return l.codigo == salvo; }))
            m_modelo->fetchMore({});
        localizarCodigo(salvo);
    }
    {
        const QSignalBlocker b(edtLoc);
        edtLoc->clear();
    }
    edtLoc->setFocus();
}

void TfrmProdutos::btnAlterarClick()
{
    const int codigo = ProdutoAtual();
    // Needs the right, a current product and a free button, in that order, and only then asks for
    // the supervisor, so nobody is asked for a permission that would lead nowhere.
    if (!m_lista.Direitos().alterar || codigo <= 0 || !btnAlterar->isEnabled()) return;
    if (!autorizar()) return;
    btnAlterar->setEnabled(false);
    ultsel = TabSet2->currentIndex();
    abrirCadastro(codigo, false);
    btnAlterar->setEnabled(true);
    const int salvo = FDados.vCodProduto;
    try {
        // The same search is repeated so that the edited values show, and the reset makes it
        // necessary to find the row again: the saved code if there is one, otherwise the one that
        // was opened. By then any saving is over, so a failed refresh is only logged.
        if (!m_lista.Linhas().empty()) {
            m_lista.Localizar(edtLoc->text());
            m_modelo->Recarregar();
            localizarCodigo(salvo > 0 ? salvo : codigo);
        }
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("atualizar a lista"), QString::fromUtf8(e.what()));
    }
    m_carregando = true;
    // The status tab returns to where it was before editing, with the flag set so that this does
    // not start another search.
    TabSet2->setCurrentIndex(ultsel);
    m_carregando = false;
    pgPrincipal->setCurrentWidget(tsProdutos);
    edtLoc->setFocus();
}

// Returns true only when the copy was saved, that is, when the product window left a code behind.
// Closing it without saving gives false, and the original is selected again.
bool TfrmProdutos::DuplicarProduto()
{
    if (!m_lista.Direitos().visualizar) return false;
    const int codigo = ProdutoAtual();
    if (codigo <= 0 || !autorizar()) return false;
    try {
        // While the copy is open F3 must not open a second product window. Both the normal and the
        // failing path enable the button again, since a missed one would block editing for good.
        btnAlterar->setEnabled(false);
        abrirCadastro(codigo, true);
        btnAlterar->setEnabled(true);
    } catch (const std::exception& e) {
        btnAlterar->setEnabled(true);
        TDialogo::Erro(windowTitle(),
                       QStringLiteral("Erro técnico ao clonar registro: ") + QString::fromUtf8(e.what()));
        return false;
    }
    const int novo = FDados.vCodProduto;
    try {
        if (!m_lista.Linhas().empty() || novo > 0) {
            m_lista.Localizar(edtLoc->text());
            m_modelo->Recarregar();
            localizarCodigo(novo > 0 ? novo : codigo);
        }
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("atualizar a lista"), QString::fromUtf8(e.what()));
    }
    if (edtLoc->isVisible()) edtLoc->setFocus();
    return novo > 0;
}

// The grid rows follow the order of m_empresas, so the row number is the index. 0 means that no
// company is chosen.
int TfrmProdutos::empresaEscolhida() const
{
    const int r = gridEmpresas->currentRow();
    if (r < 0 || r >= int(m_empresas.size())) return 0;
    return m_empresas[size_t(r)].codigo;
}

void TfrmProdutos::ClonarProdutos()
{
    // Works in two steps. Outside the company tab it loads the companies, shows the tab and stops;
    // called again from that tab, it clones to the selected one.
    if (pgPrincipal->currentWidget() != tsEmpresa) {
        TDialogo::Mensagem(QStringLiteral("Selecione a Empresa que vai receber o(s) Produto(s)"));
        try {
            m_empresas = m_lista.Empresas();
        } catch (const std::exception& e) {
            TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
            return;
        }
        gridEmpresas->setRowCount(int(m_empresas.size()));
        for (int i = 0; i < int(m_empresas.size()); ++i) {
            const TEmpresaClone& e = m_empresas[size_t(i)];
            gridEmpresas->setItem(i, 0, new QTableWidgetItem(e.cnpj));
            gridEmpresas->setItem(i, 1, new QTableWidgetItem(e.razao));
            gridEmpresas->setItem(i, 2, new QTableWidgetItem(e.fantasia));
        }
        // The first company is preselected, so the second step has a target even if the operator
        // does not click a row.
        if (!m_empresas.empty()) gridEmpresas->setCurrentCell(0, 0);
        pgPrincipal->setTabVisible(2, true);
        pgPrincipal->setCurrentWidget(tsEmpresa);
        return;
    }
    // A negative result means the cloning did not happen, and the list is left alone. From 0 up it
    // is searched again, but only if it was showing something.
    if (m_lista.Clonar(empresaEscolhida(), [this] { return autorizar(); }) >= 0 && !m_lista.Linhas().empty()) {
        try {
            m_lista.Localizar(edtLoc->text());
            m_modelo->Recarregar();
        } catch (const std::exception& e) {
            TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("atualizar a lista"), QString::fromUtf8(e.what()));
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Print

TRelatorioListagem TfrmProdutos::Relatorio()
{
    TRelatorioListagem r;
    r.titulo = QStringLiteral("RELATÓRIO DE ESTOQUE");
    // The heading states the search in force, built from the text in the box, so the paper says
    // which products it covers.
    r.parametros = {m_lista.ParametroRelatorio(edtLoc->text()).trimmed()};
    r.cabecalho = {u("CÓDIGO"),
                   QStringLiteral("CÓD. BARRAS"),
                   u("DESCRIÇÃO"),
                   QStringLiteral("UN"),
                   QStringLiteral("GRUPO"),
                   QStringLiteral("ESTOQUE"),
                   QStringLiteral("CUSTO"),
                   QStringLiteral("VENDA"),
                   QStringLiteral("TOTAL CUSTO"),
                   QStringLiteral("TOTAL VENDA")};
    // One start position for each of the ten headings above and the ten values of a row below; the
    // three must change together.
    r.colunas = {0, 50, 140, 360, 390, 470, 530, 590, 650, 720};
    // Indexes of the numeric columns, from stock (5) to total sale (9), to be aligned right.
    r.direita = {5, 6, 7, 8, 9};
    Currency compra, venda;
    for (const TLinhaRelEstoque& l : m_lista.RelatorioEstoque()) {
        r.linhas.append({QString::number(l.codigo), l.codbarra, l.descricao, l.unidade, l.grupo, decimal(l.qtdAtual, 3),
                         decimal(l.prCusto, 2), decimal(l.prVenda, 2), decimal(l.totalCompra, 2),
                         decimal(l.totalVenda, 2)});
        // The totals add the Currency values themselves, not the formatted texts, so shortening to
        // two places for display does not build up in the sum.
        compra += l.totalCompra;
        venda += l.totalVenda;
    }
    // The first arg fills %1 with the number of rows; the two texts then go together into %2 and
    // %3.
    r.fechamento = {QStringLiteral("Produtos: %1   Total custo: %2   Total venda: %3")
                        .arg(r.linhas.size())
                        .arg(decimal(compra, 2), decimal(venda, 2))};
    return r;
}

bool TfrmProdutos::GerarRelatorio(const QString& arquivo)
{
    const TRelatorioListagem r = Relatorio();
    // With no products no file is written and the result is false, so a caller can tell an empty
    // report from a finished one.
    if (r.linhas.isEmpty()) return false;
    return GerarPdfRelatorio(arquivo, r, FDados);
}

std::unique_ptr<QPrintPreviewDialog> TfrmProdutos::CriarVisualizacao()
{
    // The preview gets a function, not a finished report, so the data is read when the preview
    // asks for it.
    return CriarVisualizacaoRelatorio(
        this, m_impressora, QStringLiteral("RelEstoque"), [this] { return Relatorio(); }, FDados);
}

void TfrmProdutos::btnImprimirClick()
{
    if (!m_lista.Direitos().visualizar || !btnImprimir->isEnabled()) return;
    try {
        // Checked before the preview is built, so an empty report ends in a notice and not in a
        // blank page. This return comes before the button is disabled, so there is nothing to
        // restore.
        if (m_lista.RelatorioEstoque().empty()) {
            TDialogo::Avisar(windowTitle(), u("Informações não encontradas!"));
            edtLoc->setFocus();
            return;
        }
        btnImprimir->setEnabled(false);
        // The dialog belongs to a temporary pointer that lives until the end of this statement, so
        // it exists for the whole time it is shown and is released right after.
        ServicoJanelas::Atual().Exibir(*CriarVisualizacao());
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Reached after success and after an error alike. The first test let only users with the right
    // come this far, so enabling the button here does not go round aplicarDireitos.
    btnImprimir->setEnabled(true);
    edtLoc->setFocus();
}

void TfrmProdutos::btnFecharClick()
{
    // Committed before closing, because close() is the end of this object.
    FDados.Commit();
    // A serial search still running is dropped with the window (its answer never arrives).
    close();
}

// ------------------------------------------------------------------------------------------------
// Keys and mouse

bool TfrmProdutos::eventFilter(QObject* o, QEvent* e)
{
    // Coming back to the search box ends the work on the clicked row, and the button that compares
    // it disappears.
    if (o == edtLoc && e->type() == QEvent::FocusIn) btnComparar->hide();
    if (o == DBGrid1->viewport() && e->type() == QEvent::MouseMove) {
        // The row under the mouse, remembered at most once every 66 ms.
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        // Moves that come too soon are ignored: after one taken at 1000 ms, one at 1050 is dropped
        // and one at 1066 counts. The grid is repainted only when the row really changes.
        if (agora - FLastHoverTick >= 66) {
            FLastHoverTick = agora;
            const int linha = DBGrid1->rowAt(static_cast<QMouseEvent*>(e)->position().toPoint().y());
            if (linha != FHoverRow) {
                FHoverRow = linha;
                DBGrid1->viewport()->update();
            }
        }
    }
    // The events are only watched, never consumed here, so the box and the grid still handle them
    // as usual.
    return QWidget::eventFilter(o, e);
}

// The keys handled here end in this method even when the right is missing, so they do not travel
// on to a parent window. Escape only puts away the touch list and does not close the window.
void TfrmProdutos::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        if (m_lista.Direitos().incluir) btnNovoClick();
        return;
    case Qt::Key_F3:
        if (m_lista.Direitos().alterar) btnAlterarClick();
        return;
    case Qt::Key_F4:
        btnImprimirClick();
        return;
    case Qt::Key_F5:
        btnEtiquetasClick();
        return;
    case Qt::Key_F6:
        m_ui->FocarCaixa();
        return;
    case Qt::Key_F7:
        btnEcommerceClick();
        return;
    case Qt::Key_F8:
        DuplicarProduto();
        return;
    case Qt::Key_Escape:
        if (cbTouch->isVisible()) cbTouch->hide();
        return;
    case Qt::Key_Delete:
        // The grid never deletes by key.
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}
