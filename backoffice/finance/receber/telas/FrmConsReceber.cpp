/*
 * Shows the receivables list with its filters, receipts and sale products, and starts every action
 * on the selected or ticked rows. Filtrar copies the widgets into m_filtro and asks m_consulta for
 * the list in the background; Entregar stores the answer in m_lista and Preencher paints it, after
 * which the detail grids follow the current row. Grid row i is m_lista.linhas[i], and CodigoAtual
 * rests on that to tell the handlers which receivable to act on. Handlers that change data do not
 * edit m_lista but call Filtrar again, and those that need the fresh list call AguardarFiltro
 * right after it. At the cash register (m_pdv) adding, altering, deleting and the list report are
 * shut off.
 */
#include "backoffice/finance/receber/telas/FrmConsReceber.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/finance/boleto/DtmCBR.h"
#include "backoffice/finance/receber/DocumentosReceber.h"
#include "backoffice/vendas/saida/SaidaDocumento.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/finance/receber/telas/FrmReceber.h"
#include "backoffice/painel/telas/PainelInicio.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/DireitosTela.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"
#include "common/base/Ambiente.h"
#include "common/dados/ExcecoesDados.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "pos/documentos/LayoutsVenda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kData = QStringLiteral("dd/MM/yyyy");

// Exception text is read as UTF-8, so accented Portuguese messages reach the dialog intact.
void erro(const std::exception& e)
{
    TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
}

// A receivable not yet received has no receipt date, and an invalid date gives an empty cell
// instead of a bogus one.
QString textoData(const QDate& d)
{
    return d.isValid() ? d.toString(kData) : QString();
}
} // namespace

void RegistrarConsultaReceber()
{
    // The factory runs when the screen is opened, not here, so it tests the global Dados at that
    // moment and gives no widget when there is no data module.
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsReceber"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmConsReceber(*Dados, parent) : nullptr;
    });
    TfrmCadReceber::Registrar();
}

// Widgets are built and filled first, signals connected next, and the first filter runs last.
// Filling the customer combo and the tab bars changes their current index, so connecting earlier
// would start filters on a half-built screen. m_pdv is read once here, and a later change of
// vLancamentoCaixa does not affect an open screen.
TfrmConsReceber::TfrmConsReceber(TDados& dados, QWidget* parent)
    : QWidget(parent), FDados(dados), m_consulta(dados), m_pdv(dados.vLancamentoCaixa)
{
    setObjectName(QStringLiteral("frmConsReceber"));
    setWindowTitle(QStringLiteral("Contas à Receber"));
    setMinimumSize(1100, 560);
    // The user's rights matter only in the back office; the code that uses these three flags also
    // tests m_pdv, so at the cash register they are not consulted.
    if (!m_pdv) {
        const TDireitosTela d = TDireitosTela::Ler(FDados, QStringLiteral("MnContasReceber"), QStringLiteral("frmConsReceber"));
        m_incluir = d.incluir;
        m_alterar = d.alterar;
        m_excluir = d.excluir;
    }
    m_filtro = m_consulta.FiltroInicial();
    auto* raiz = new QVBoxLayout(this);

    auto* gbFiltro = new QGroupBox(QStringLiteral("F12 | Filtro"), this);
    gbFiltro->setObjectName(QStringLiteral("gbFiltro"));
    auto* fl = new QHBoxLayout(gbFiltro);
    fl->addWidget(new QLabel(QStringLiteral("Selecione Cliente:"), gbFiltro));
    cbCliente = new QComboBox(gbFiltro);
    cbCliente->setObjectName(QStringLiteral("cbCliente"));
    cbCliente->setMinimumWidth(320);
    // The customer code travels as the item's data, and handlers read it with
    // currentData().toInt(). With no current item that gives 0, which the lot and the boleto
    // refuse and the reminders take as every customer.
    for (const TItemLookup& c : m_consulta.Clientes()) cbCliente->addItem(c.descricao, c.codigo);
    fl->addWidget(cbCliente);
    lblLocalizar = new QLabel(QStringLiteral("Localizar"), gbFiltro);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    fl->addWidget(lblLocalizar);
    edtPesquisa = CampoTela("edtPesquisa", gbFiltro, 35);
    edtPesquisa->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    Maiusculas(edtPesquisa);
    fl->addWidget(edtPesquisa, 1);
    edtDataIni = CampoDataTela("edtDataIni", gbFiltro);
    edtDataFim = CampoDataTela("edtDataFim", gbFiltro);
    for (QLineEdit* d : {edtDataIni, edtDataFim}) {
        d->setMinimumWidth(95);
        fl->addWidget(d);
    }
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Período"), gbFiltro);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    chkPeriodo->setChecked(true);
    fl->addWidget(chkPeriodo);
    btnFiltrarPeriodo = BotaoTela("btnFiltrarPeriodo", QStringLiteral("Filtrar Período"), gbFiltro);
    fl->addWidget(btnFiltrarPeriodo);
    raiz->addWidget(gbFiltro);

    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    auto* pgConta = new QWidget(pcPaginas);
    auto* cl = new QVBoxLayout(pgConta);
    auto* abas = new QHBoxLayout;
    tbStatus = new QTabBar(pgConta);
    tbStatus->setObjectName(QStringLiteral("tbStatus"));
    // The tab index itself is the status: LerFiltro stores it and LayoutDaAba compares it with the
    // TFiltroReceber values, so the order of Status() must match them. The same goes for the
    // types, whose index becomes m_filtro.tipo.
    for (const QString& s : TConsultaReceber::Status()) tbStatus->addTab(s);
    tbTipo = new QTabBar(pgConta);
    tbTipo->setObjectName(QStringLiteral("tbTipo"));
    for (const QString& s : TConsultaReceber::Tipos()) tbTipo->addTab(s);
    abas->addWidget(tbStatus);
    abas->addStretch();
    abas->addWidget(tbTipo);
    cl->addLayout(abas);
    chkTodos = new QCheckBox(QStringLiteral("Marcar todos"), pgConta);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    cl->addWidget(chkTodos);
    auto* meio = new QHBoxLayout;
    DBGrid1 = GradeLista("DBGrid1", TConsultaReceber::QuantasColunas, pgConta);
    // Every column in view, the customer's name the widest.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid1->horizontalHeader()->setSectionResizeMode(TConsultaReceber::Flag, QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setSectionResizeMode(TConsultaReceber::Cliente, QHeaderView::Interactive);
    DBGrid1->setColumnWidth(TConsultaReceber::Cliente, 200);
    meio->addWidget(DBGrid1, 1);
    auto* lado = new QVBoxLayout;
    btnBaixar = BotaoTela("btnBaixar", QStringLiteral("F8\r\nBaixar"), pgConta);
    btnLote = BotaoTela("btnLote", QStringLiteral(" F9 Baixa\r\nLote"), pgConta);
    btnCobranca = BotaoTela("btnCobranca", QStringLiteral("F10\r\nCobrança"), pgConta);
    lado->addWidget(btnBaixar);
    lado->addWidget(btnLote);
    lado->addWidget(btnCobranca);
    lado->addStretch();
    meio->addLayout(lado);
    cl->addLayout(meio);
    if (!m_pdv && m_excluir)
        cl->addWidget(new QLabel(QStringLiteral("     Clique na tecla [DELETE] para excluir Conta"), pgConta));
    auto* rodape = new QHBoxLayout;
    lblTotalReceber = new QLabel(pgConta);
    lblTotalReceber->setObjectName(QStringLiteral("lblTotalReceber"));
    lblTotalRecebido = new QLabel(pgConta);
    lblTotalRecebido->setObjectName(QStringLiteral("lblTotalRecebido"));
    rodape->addWidget(lblTotalReceber);
    rodape->addStretch();
    rodape->addWidget(lblTotalRecebido);
    cl->addLayout(rodape);
    pcPaginas->addTab(pgConta, QStringLiteral("Dados da Conta"));

    auto* pgDesd = new QWidget(pcPaginas);
    auto* dl = new QVBoxLayout(pgDesd);
    lblDesdobramento = new QLabel(pgDesd);
    lblDesdobramento->setObjectName(QStringLiteral("lblDesdobramento"));
    lblDesdobramento->setWordWrap(true);
    dl->addWidget(lblDesdobramento);
    gridRecebimentos = GradeLista("gridRecebimentos", 6, pgDesd);
    TitulosGrade(gridRecebimentos,
                 {QStringLiteral("Data do Pagamento"), QStringLiteral("Valor Parcela"), QStringLiteral("Juros"),
                  QStringLiteral("Desconto"), QStringLiteral("Valor Recebido"), QStringLiteral("Cheque")},
                 -1);
    dl->addWidget(gridRecebimentos, 1);
    btnEstornar = BotaoTela("btnEstornar", QStringLiteral("F11\r\nEstornar"), pgDesd);
    dl->addWidget(btnEstornar, 0, Qt::AlignRight);
    pcPaginas->addTab(pgDesd, QStringLiteral("Desdobramentos de Parcelas"));

    pgProdutos = new QWidget(pcPaginas);
    pgProdutos->setObjectName(QStringLiteral("pgProdutos"));
    auto* pl = new QVBoxLayout(pgProdutos);
    gridProdutos = GradeLista("gridProdutos", 5, pgProdutos);
    TitulosGrade(gridProdutos,
                 {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtd."), QStringLiteral("Preço"),
                  QStringLiteral("Total")},
                 -1);
    gridProdutos->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gridProdutos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    pl->addWidget(gridProdutos, 1);
    btnImprimirProdutos = BotaoTela("btnImprimirProdutos", QStringLiteral("Imprimir"), pgProdutos);
    pl->addWidget(btnImprimirProdutos, 0, Qt::AlignRight);
    pcPaginas->addTab(pgProdutos, QStringLiteral("Produtos da Venda"));
    raiz->addWidget(pcPaginas, 1);

    auto* bl = new QHBoxLayout;
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 | Novo"), this);
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F3 | Alterar"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnBoleto = BotaoTela("btnBoleto", QStringLiteral("F7 | Boleto"), this);
    btnCarne = BotaoTela("btnCarne", QStringLiteral("F6 | Carnê"), this);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnNovo, btnAlterar, btnAtualizar, btnImprimir, btnBoleto, btnCarne, btnFechar})
        bl->addWidget(b);
    bl->addStretch();
    raiz->addLayout(bl);
    // The list report is the back office's; the booklet and the boletos follow the status tab.
    btnImprimir->setVisible(!m_pdv);

    // The print panels live at the bottom of the screen, created hidden. A handler shows one after
    // its checks pass, and its Sair button hides it again.
    const auto painel = [this, raiz](const char* nome, const QString& titulo) {
        auto* g = new QGroupBox(titulo, this);
        g->setObjectName(QLatin1String(nome));
        g->hide();
        raiz->addWidget(g);
        return g;
    };
    pnlCarne = painel("pnlCarne", QStringLiteral("Impressão | Carnê"));
    {
        auto* l = new QHBoxLayout(pnlCarne);
        auto* v = BotaoTela("btnCarneVisualizar", QStringLiteral("Visualizar"), pnlCarne);
        auto* b = BotaoTela("btnCarneBobina", QStringLiteral("Bobina"), pnlCarne);
        auto* x = BotaoTela("btnCarneSair", QStringLiteral("Sair"), pnlCarne);
        for (QPushButton* w : {v, b, x}) l->addWidget(w);
        l->addStretch();
        // The lambdas are needed because clicked carries a bool of its own, the checked state.
        // Connected directly, it would arrive as the bobina argument, and both buttons would ask
        // for the same format.
        connect(v, &QPushButton::clicked, this, [this] { btnCarneVisualizarClick(false); });
        connect(b, &QPushButton::clicked, this, [this] { btnCarneVisualizarClick(true); });
        connect(x, &QPushButton::clicked, pnlCarne, &QWidget::hide);
    }
    pnlPedido = painel("pnlPedido", QStringLiteral("Impressão | Pedido de Venda"));
    {
        auto* l = new QHBoxLayout(pnlPedido);
        chkEndereco = new QCheckBox(QStringLiteral("Imprime Endereço do Cliente"), pnlPedido);
        chkEndereco->setObjectName(QStringLiteral("chkEndereco"));
        auto* v = BotaoTela("btnPedidoVisualizar", QStringLiteral("Visualizar"), pnlPedido);
        auto* b = BotaoTela("btnPedidoBobina", QStringLiteral("Bobina"), pnlPedido);
        auto* x = BotaoTela("btnPedidoSair", QStringLiteral("Sair"), pnlPedido);
        l->addWidget(chkEndereco);
        for (QPushButton* w : {v, b, x}) l->addWidget(w);
        l->addStretch();
        connect(v, &QPushButton::clicked, this, [this] { btnPedidoClick(false); });
        connect(b, &QPushButton::clicked, this, [this] { btnPedidoClick(true); });
        connect(x, &QPushButton::clicked, pnlPedido, &QWidget::hide);
    }
    // Handlers later test isHidden on these buttons, which is true only for a widget hidden
    // itself. Unlike isVisible, it does not turn them off just because the window or a parent is
    // not on screen.
    btnNovo->setVisible(!m_pdv && m_incluir);
    btnAlterar->setVisible(!m_pdv && m_alterar);

    auto* teclas = new TTeclasTela(this);
    teclas->enterAvanca = false;
    // The keys call the same methods as the buttons but do not pass through them, so a hidden or
    // disabled button does not stop its key. That is why many handlers begin by testing isHidden,
    // isEnabled or the rights again; a new shortcut needs the same test.
    teclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    teclas->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    teclas->Ao(Qt::Key_F4, [this] { btnImpClick(); });
    teclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
    teclas->Ao(Qt::Key_F6, [this] { btnCarneClick(); });
    teclas->Ao(Qt::Key_F7, [this] { btnBoletoClick(); });
    teclas->Ao(Qt::Key_F10, [this] { btnWhatsClick(); });
    teclas->Ao(Qt::Key_F8, [this] { btnBaixarClick(); });
    teclas->Ao(Qt::Key_F9, [this] { btnLoteClick(); });
    teclas->Ao(Qt::Key_F11, [this] { btnEstornarClick(); });
    teclas->Ao(Qt::Key_F12, [this] { cbCliente->setFocus(); });
    // The keys handled in eventFilter go first to the widget that has the focus, so the filter
    // must sit on these widgets and not on the window.
    DBGrid1->installEventFilter(this);
    edtPesquisa->installEventFilter(this);
    gridRecebimentos->installEventFilter(this);
    gridProdutos->installEventFilter(this);
    // The products are read from the database only while their page is in front: here when it is
    // opened, and from MostrarRecebimentos when the current row changes.
    connect(pcPaginas, &QTabWidget::currentChanged, this, [this](int) {
        if (pcPaginas->currentWidget() == pgProdutos) MostrarProdutos();
    });

    connect(btnNovo, &QPushButton::clicked, this, &TfrmConsReceber::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmConsReceber::btnAlterarClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmConsReceber::btnAtualizarClick);
    connect(btnBaixar, &QPushButton::clicked, this, &TfrmConsReceber::btnBaixarClick);
    connect(btnLote, &QPushButton::clicked, this, &TfrmConsReceber::btnLoteClick);
    connect(btnEstornar, &QPushButton::clicked, this, &TfrmConsReceber::btnEstornarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmConsReceber::btnImpClick);
    connect(btnCarne, &QPushButton::clicked, this, &TfrmConsReceber::btnCarneClick);
    connect(btnBoleto, &QPushButton::clicked, this, &TfrmConsReceber::btnBoletoClick);
    connect(btnCobranca, &QPushButton::clicked, this, &TfrmConsReceber::btnWhatsClick);
    connect(btnImprimirProdutos, &QPushButton::clicked, this, &TfrmConsReceber::btnImprimirProdutosClick);
    connect(btnFiltrarPeriodo, &QPushButton::clicked, this, [this] {
        Filtrar();
        edtPesquisa->setFocus();
    });
    // textEdited fires for the user's typing only, so the clear() in TituloClick does not start a
    // second filter. The pause lets a run of keystrokes end in one query instead of one per
    // letter.
    connect(edtPesquisa, &QLineEdit::textEdited, this, [this] { Filtrar(kPausaDigitacao); });
    connect(cbCliente, &QComboBox::currentIndexChanged, this, [this] { ClienteMudou(); });
    connect(tbStatus, &QTabBar::currentChanged, this, &TfrmConsReceber::StatusMudou);
    connect(tbTipo, &QTabBar::currentChanged, this, &TfrmConsReceber::TipoMudou);
    // clicked, and not toggled, limits this to the user's own action: setting the box from code
    // would not tick or untick receivables in the database.
    connect(chkTodos, &QCheckBox::clicked, this, &TfrmConsReceber::TodosClick);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmConsReceber::TituloClick);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int linha, int) { GradeClick(linha); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (m_filtro.coluna != TConsultaReceber::Flag) btnAlterarClick();
    });
    // Filling the grid moves the current cell too; m_preenchendo holds back those signals, and
    // Preencher calls MostrarRecebimentos once at its end. Without it the receipts would be
    // queried while rows and list are still changing.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        if (!m_preenchendo) MostrarRecebimentos();
    });

    // The initial period must be in the fields before the first Filtrar, because LerFiltro copies
    // the fields back over m_filtro and would replace these dates with empty text.
    edtDataIni->setText(m_filtro.inicio);
    edtDataFim->setText(m_filtro.fim);
    LayoutDaAba();
    // The screen starts as if "Número" had been clicked: ascending.
    m_filtro.coluna = TConsultaReceber::Flag;
    // This call also writes the column titles and the search label, sets the focus and starts the
    // first query, so it stays the last step.
    TituloClick(TConsultaReceber::Numero);
}

// The delivery lambda given to m_consulta holds this and writes to the grid, so filtering is ended
// here, while the members it touches still exist.
TfrmConsReceber::~TfrmConsReceber()
{
    m_consulta.EncerrarFiltros();
}

// The home card is refreshed on closing as well, whether or not anything was changed here.
void TfrmConsReceber::closeEvent(QCloseEvent* e)
{
    AtualizarPainel();
    QWidget::closeEvent(e);
}

// The panel is looked up through the main window that holds this screen. When window() is not a
// QMainWindow the cast gives null, and when no panel comes back nothing is done.
void TfrmConsReceber::AtualizarPainel()
{
    // The home card reads the same totals; after a change here it shows them again.
    if (auto* p = painel::TPainelInicio::Do(qobject_cast<QMainWindow*>(window()))) p->carrega_painel();
}

// Returning true swallows the key, so the widget does not see it; whatever is not handled goes on
// to QWidget. Keys reach this only from the two detail grids, the main grid and the search field.
bool TfrmConsReceber::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only Delete without modifiers deletes a receivable; the key is consumed even when
        // Excluir refuses.
        if (o == DBGrid1 && k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            Excluir();
            return true;
        }
        if ((o == gridRecebimentos || o == gridProdutos) && k->key() == Qt::Key_Delete &&
            (k->modifiers() & Qt::ControlModifier))
            return true; // no row of a detail grid is deleted here
        if (o == edtPesquisa) {
            // The arrows move the grid's row while the focus stays in the search field, so the
            // user can type and browse together. With 3 rows and row 2 current, Down gives 3,
            // which is outside, and nothing moves; with no current row (-1), Down gives 0, the
            // first. Column 1 is used because the mark column may be hidden.
            if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
                const int l = DBGrid1->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1);
                if (l >= 0 && l < DBGrid1->rowCount()) DBGrid1->setCurrentCell(l, 1);
                return true;
            }
            const QString t = k->text();
            // A typed character is dropped when the sorted column does not accept it. Control keys
            // such as Backspace have no printable text and pass, and Ctrl and Alt combinations
            // pass too, so copy and paste keep working.
            if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                !TConsultaReceber::AceitaCaractere(m_filtro.coluna, t.at(0)))
                return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Only what the widgets hold is copied. The sort column is not among it: it changes in TituloClick
// alone and survives each call, as does m_filtro.hoje, which the overdue colour uses.
void TfrmConsReceber::LerFiltro()
{
    m_filtro.cliente = cbCliente->currentData().toInt();
    m_filtro.pesquisa = edtPesquisa->text();
    m_filtro.inicio = edtDataIni->text();
    m_filtro.fim = edtDataFim->text();
    m_filtro.informarPeriodo = chkPeriodo->isChecked();
    m_filtro.status = tbStatus->currentIndex();
    m_filtro.tipo = tbTipo->currentIndex();
}

// Returns before the new list is there: until Entregar runs, m_lista and the grid still show the
// previous result. Code that goes on to use m_lista must call AguardarFiltro first. The filter is
// read at the call, so with a wait the query uses the values of that moment.
void TfrmConsReceber::Filtrar(int esperaMs)
{
    LerFiltro();
    m_consulta.FiltrarEmSegundoPlano(
        m_filtro, [this](TListaReceber lista, const QString& e) { Entregar(std::move(lista), e); }, esperaMs);
}

bool TfrmConsReceber::AguardarFiltro(int ms)
{
    return m_consulta.AguardarFiltro(ms);
}

// Runs once per delivered list, on success or failure. The selected code must be taken before
// m_lista is replaced, because CodigoAtual looks up the grid's row in m_lista, and the old row
// number in the new list could be another receivable. m_manter, when set, wins and is used for one
// delivery only.
void TfrmConsReceber::Entregar(TListaReceber lista, const QString& e)
{
    const int atual = m_manter > 0 ? m_manter : CodigoAtual();
    m_manter = 0;
    m_lista = std::move(lista);
    Preencher(atual);
    if (!e.isEmpty()) TDialogo::Erro(QStringLiteral("Erro"), e);
}

// Rebuilds the grid and keeps the selection on codigoAtual. If that receivable is no longer
// listed, the first row is selected; an empty list selects none (-1).
void TfrmConsReceber::Preencher(int codigoAtual)
{
    m_preenchendo = true;
    QVector<QStringList> linhas;
    int atual = m_lista.linhas.empty() ? -1 : 0;
    for (int i = 0; i < int(m_lista.linhas.size()); ++i) {
        const TLinhaReceber& l = m_lista.linhas[size_t(i)];
        if (l.codigo == codigoAtual) atual = i;
        // The order of these texts is the column order, and must match the indexes in
        // TConsultaReceber that set titles, widths and the hidden mark column. A new column here
        // also shifts the positions listed below.
        linhas << QStringList{l.marcada ? QStringLiteral("[X]") : QStringLiteral("[ ]"),
                              QString::number(l.codigo),
                              textoData(l.data),
                              l.historico,
                              l.doc,
                              l.razao,
                              textoData(l.vencimento),
                              MoedaBr(l.valor),
                              MoedaBr(l.desconto),
                              MoedaBr(l.juros),
                              MoedaBr(l.recebido),
                              textoData(l.dataRecebimento),
                              MoedaBr(l.restante)};
    }
    // The numbers are the money columns counted from 0: 7 value, 8 discount, 9 interest, 10
    // received and 12 balance. Column 11 is left out because it is the receipt date.
    PreencherGrade(DBGrid1, linhas, {7, 8, 9, 10, 12}, atual);
    const QDate hoje = m_filtro.hoje;
    for (int i = 0; i < int(m_lista.linhas.size()); ++i) {
        const TLinhaReceber& l = m_lista.linhas[size_t(i)];
        // Settled rows (situation T) are green even if they were due long ago, because that test
        // comes first. Otherwise a due date before today is red: with today 10/03, one due on
        // 09/03 is red and one due on 10/03 is still black.
        const QColor cor = l.situacao == QLatin1String("T")                       ? QColor(0, 128, 0)
                           : l.vencimento.isValid() && l.vencimento < hoje ? QColor(Qt::red)
                                                                               : QColor(Qt::black);
        for (int c = 0; c < DBGrid1->columnCount(); ++c)
            if (QTableWidgetItem* it = DBGrid1->item(i, c)) it->setForeground(cor);
    }
    lblTotalReceber->setText(QStringLiteral("TOTAL À RECEBER | ") + MoedaBr(m_lista.totalReceber));
    lblTotalRecebido->setText(QStringLiteral("TOTAL RECEBIDO | ") + MoedaBr(m_lista.totalRecebido));
    m_preenchendo = false;
    MostrarRecebimentos();
}

// Gives the code of the selected receivable, or 0 when there is no row, which callers treat as
// nothing selected. It holds only while the grid keeps the order of m_lista; sorting inside the
// grid would make it return another row's code, so sorting is done by the query.
int TfrmConsReceber::CodigoAtual() const
{
    const int l = DBGrid1 ? DBGrid1->currentRow() : -1;
    return l >= 0 && l < int(m_lista.linhas.size()) ? m_lista.linhas[size_t(l)].codigo : 0;
}

// Fills the details of the current receivable: summary, receipts and the state of btnBaixar.
// m_recebimentos keeps the receipt codes in the same order as the rows of gridRecebimentos, and
// btnEstornarClick finds the receipt by that index, so both must grow together.
void TfrmConsReceber::MostrarRecebimentos()
{
    m_recebimentos.clear();
    QVector<QStringList> linhas;
    const int codigo = CodigoAtual();
    const TLinhaReceber* atual = nullptr;
    for (const TLinhaReceber& l : m_lista.linhas)
        if (l.codigo == codigo) atual = &l;
    if (atual) {
        // A settled receivable cannot be received again; btnBaixarClick reads this enabled state,
        // so F8 obeys it as well.
        btnBaixar->setEnabled(atual->situacao != QLatin1String("T"));
        lblDesdobramento->setText(QStringLiteral("Emissão: %1   Documento: %2   Histórico: %3   Cliente: %4\n"
                                                 "Vencimento: %5   Valor: %6   Desconto: %7   Juros: %8   "
                                                 "Valor Recebido: %9   Saldo: %10")
                                      .arg(textoData(atual->data), atual->doc, atual->historico, atual->razao,
                                           textoData(atual->vencimento), MoedaBr(atual->valor), MoedaBr(atual->desconto),
                                           MoedaBr(atual->juros), MoedaBr(atual->recebido))
                                      .arg(MoedaBr(atual->restante)));
        try {
            for (const TRecebimento& r : TBaixaReceber(FDados).Recebimentos(codigo)) {
                m_recebimentos.push_back(r.codigo);
                linhas << QStringList{textoData(r.data),         MoedaBr(r.valorParcela), MoedaBr(r.juros),
                                      MoedaBr(r.desconto), MoedaBr(r.valorRecebido),
                                      r.cheque > 0 ? QString::number(r.cheque) : QString()};
            }
        } catch (const std::exception& e) {
            erro(e);
        }
    } else {
        lblDesdobramento->clear();
    }
    PreencherGrade(gridRecebimentos, linhas, {1, 2, 3, 4}, linhas.isEmpty() ? -1 : 0);
    // With the products page in front, a change of row must reload it here, since its own signal
    // fires only on a change of page.
    if (pcPaginas->currentWidget() == pgProdutos) MostrarProdutos();
}

// With no receivable selected, or when the query fails, the grid is still refilled, so products of
// the previous row do not stay on screen.
void TfrmConsReceber::MostrarProdutos()
{
    QVector<QStringList> linhas;
    const int codigo = CodigoAtual();
    if (codigo > 0) {
        try {
            for (const TItemVendaReceber& i : m_consulta.ProdutosDaVenda(codigo))
                linhas << QStringList{QString::number(i.produto), i.descricao, i.quantidade, MoedaBr(i.preco),
                                      MoedaBr(i.total)};
        } catch (const std::exception& e) {
            erro(e);
        }
    }
    PreencherGrade(gridProdutos, linhas, {2, 3, 4}, linhas.isEmpty() ? -1 : 0);
}

void TfrmConsReceber::LayoutDaAba()
{
    const int s = tbStatus->currentIndex();
    const bool marcas = s == TFiltroReceber::AReceber || s == TFiltroReceber::Atrasadas;
    DBGrid1->setColumnHidden(TConsultaReceber::Flag, !marcas);
    chkTodos->setVisible(marcas);
    btnLote->setVisible(marcas);
    btnCarne->setVisible(s == TFiltroReceber::AReceber);
    btnBoleto->setVisible(s == TFiltroReceber::AReceber);
    btnCobranca->setVisible(s == TFiltroReceber::Atrasadas);
    if (s != TFiltroReceber::AReceber) pnlCarne->hide();
}

// The focus goes where the search for the sorted column is typed: the period for a date column,
// the text field for the others.
void TfrmConsReceber::Focar()
{
    if (TConsultaReceber::ColunaDeData(m_filtro.coluna))
        edtDataIni->setFocus();
    else
        edtPesquisa->setFocus();
}

// The column in m_filtro has to change first, since the titles, the label and the focus all derive
// from it. The search text was typed for the former column, so it is cleared before Filtrar reads
// it.
void TfrmConsReceber::TituloClick(int coluna)
{
    TConsultaReceber::ClicarTitulo(m_filtro, coluna);
    edtPesquisa->clear();
    TitulosGrade(DBGrid1, TConsultaReceber::Titulos(m_filtro), m_filtro.coluna);
    lblLocalizar->setText(TConsultaReceber::RotuloPesquisa(m_filtro));
    Focar();
    Filtrar();
}

// An error in ClienteEscolhido is shown but does not stop the filter, so the list still follows
// the customer in the combo.
void TfrmConsReceber::ClienteMudou()
{
    try {
        m_consulta.ClienteEscolhido(cbCliente->currentData().toInt());
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

void TfrmConsReceber::StatusMudou(int)
{
    Filtrar();
    LayoutDaAba();
}

void TfrmConsReceber::TipoMudou(int)
{
    Filtrar();
    LayoutDaAba();
}

// A click on any cell of the row ticks or unticks it, not just on the mark column. The mark is
// changed through m_consulta and the grid shows it only after the new filter.
void TfrmConsReceber::GradeClick(int linha)
{
    if (DBGrid1->isColumnHidden(TConsultaReceber::Flag)) return;
    if (linha < 0 || linha >= int(m_lista.linhas.size())) return;
    const TLinhaReceber& l = m_lista.linhas[size_t(linha)];
    // A balance below one cent does not count as owed: 0,004 rounds to 0,00 and the row cannot be
    // ticked, while 0,01 can.
    if (l.restante.roundCents() <= Currency()) return;
    try {
        const QString recusa = m_consulta.AlternarMarca(l.codigo);
        if (!recusa.isEmpty()) TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

// The loaded list is what is passed on, so the box acts on the listed rows and not on receivables
// the filter leaves out.
void TfrmConsReceber::TodosClick(bool marcado)
{
    try {
        m_consulta.MarcarTodos(m_lista, marcado);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

// Code 0 opens the form for a new receivable. The button stays disabled while the form is open and
// is enabled again after an error too, because the exception is caught before that line.
void TfrmConsReceber::btnNovoClick()
{
    if (m_pdv || !m_incluir || btnNovo->isHidden()) return;
    btnNovo->setEnabled(false);
    try {
        TfrmCadReceber dlg(FDados, 0, this);
        ServicoJanelas::Atual().Exibir(dlg);
        AtualizarPainel();
        Filtrar();
    } catch (const std::exception& e) {
        erro(e);
    }
    btnNovo->setEnabled(true);
    Focar();
}

// Checks run from cheap to costly: rights, a selected row, the refusal of the record itself, and
// only then the supervisor's authorization. Nobody is asked to authorize a change that would be
// refused anyway.
void TfrmConsReceber::btnAlterarClick()
{
    if (m_pdv || !m_alterar || btnAlterar->isHidden()) return;
    const int codigo = CodigoAtual();
    if (codigo <= 0) return;
    try {
        const QString recusa = TCadastroReceber(FDados).RecusaAlterar(codigo);
        if (!recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
            return;
        }
        // vAutorizar is shared through FDados, so it is set afresh here and an earlier
        // authorization does not count. A supervisor keeps true and is not asked; for others it
        // starts false, and the form opens only if the flag is true after the request.
        FDados.vAutorizar = true;
        if (!FDados.eSupervisor) {
            FDados.vAutorizar = false;
            if (!ServicoAcesso::Atual().AutorizarSupervisor(FDados, this)) FDados.vAutorizar = false;
        }
        if (!FDados.vAutorizar) return;
        TfrmCadReceber dlg(FDados, codigo, this);
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    AtualizarPainel();
    Filtrar();
    edtPesquisa->setFocus();
}

// Unlike altering, deleting asks for authorization even when the user is a supervisor. The order
// is refusal, authorization, confirmation, deletion, and each step may end it with nothing
// changed.
void TfrmConsReceber::Excluir()
{
    if (m_pdv || !m_excluir) return;
    const int codigo = CodigoAtual();
    if (codigo <= 0) return;
    try {
        TCadastroReceber cad(FDados);
        QString recusa = cad.RecusaExcluir(codigo);
        if (!recusa.isEmpty()) {
            TDialogo::Erro(QStringLiteral("Erro"), recusa);
            return;
        }
        FDados.vAutorizar = false;
        if (!ServicoAcesso::Atual().AutorizarSupervisor(FDados, this)) FDados.vAutorizar = false;
        edtPesquisa->setFocus();
        if (!FDados.vAutorizar) return;
        if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que deseja excluir Lançamento?")))
            return;
        // The deletion can itself refuse; an empty text means it was done. The card and the list
        // are refreshed in both cases.
        recusa = cad.Excluir(codigo);
        if (!recusa.isEmpty()) TDialogo::Erro(QStringLiteral("Erro"), recusa);
    } catch (const std::exception& e) {
        erro(e);
    }
    AtualizarPainel();
    Filtrar();
}

// The selected code is stored in m_manter because the list arrives later: even if the user moves
// to another row meanwhile, the selection returns to the one that was current when F5 was pressed.
void TfrmConsReceber::btnAtualizarClick()
{
    btnAtualizar->setEnabled(false);
    m_manter = CodigoAtual();
    Filtrar();
    btnAtualizar->setEnabled(true);
    Focar();
}

// Shows its own message when it answers false, so callers simply return. The situation is the one
// in the loaded list, not a new read of the database.
bool TfrmConsReceber::contaAtualEmAberto()
{
    const int codigo = CodigoAtual();
    if (codigo <= 0) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Não existem contas a serem baixadas"));
        return false;
    }
    for (const TLinhaReceber& l : m_lista.linhas)
        if (l.codigo == codigo && l.situacao == QLatin1String("T")) {
            TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Conta já baixada!"));
            return false;
        }
    return true;
}

// The code is taken once before the form opens and passed by value, so a list delivered in the
// meantime cannot change which receivable is being settled.
void TfrmConsReceber::btnBaixarClick()
{
    if (!btnBaixar->isEnabled()) return;
    const int codigo = CodigoAtual();
    if (!contaAtualEmAberto()) return;
    try {
        TfrmBaixaReceber dlg(FDados, codigo, this);
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    AtualizarPainel();
    Filtrar();
    Focar();
}

// A lot belongs to one customer, so one must be chosen in the combo; the customer of the current
// row is not enough.
void TfrmConsReceber::btnLoteClick()
{
    if (btnLote->isHidden()) return;
    const int cliente = cbCliente->currentData().toInt();
    if (cliente <= 0) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Selecione o Cliente!"));
        cbCliente->setFocus();
        return;
    }
    TfrmBaixaReceberLote::Executar(FDados, cliente, CodigoAtual(), this);
    AtualizarPainel();
    Filtrar();
    Focar();
}

// Reverses the receipt selected in the receipts grid, not the receivable. An empty grid has
// current row -1 and the method ends without a message. F11 works from any page, since the grid
// keeps its current row while its page is behind.
void TfrmConsReceber::btnEstornarClick()
{
    const int l = gridRecebimentos->currentRow();
    if (l < 0 || l >= int(m_recebimentos.size())) return;
    const int recebimento = m_recebimentos[size_t(l)];
    try {
        TBaixaReceber b(FDados);
        QString recusa = b.RecusaEstorno(recebimento);
        if (!recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
            return;
        }
        if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                 QStringLiteral("Tem certeza que deseja ESTORNAR parcela recebida?")))
            return;
        // RecusaEstorno is asked before the confirmation, but Estornar may still refuse; success
        // is reported only when its text is empty.
        recusa = b.Estornar(recebimento);
        if (!recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        } else {
            TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Estorno de título efetuado com sucesso!"));
        }
    } catch (const std::exception& e) {
        erro(e);
    }
    AtualizarPainel();
    Filtrar();
}

// --- Documents and collection ------------------------------------------------------------------

std::unique_ptr<TRelatorioPintado> TfrmConsReceber::Relatorio() const
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelReceber"));
    TConjuntoRelatorio linhas;
    linhas.campos = {QStringLiteral("CODIGO"),   QStringLiteral("DATA"),  QStringLiteral("DOC"),
                     QStringLiteral("RAZAO"),    QStringLiteral("DTVENCIMENTO"), QStringLiteral("VALOR"),
                     QStringLiteral("VRECEBIDO"), QStringLiteral("VL_RESTANTE")};
    // Values go in the order of campos above, eight in each row. The names used in colunas must
    // also be among those fields.
    for (const TLinhaReceber& l : m_lista.linhas)
        linhas.linhas << QStringList{QString::number(l.codigo), textoData(l.data),  l.doc,
                                     l.razao,                   textoData(l.vencimento), MoedaBr(l.valor),
                                     MoedaBr(l.recebido),       MoedaBr(l.restante)};
    r->DefinirConjunto(QStringLiteral("frxDBReceber"), linhas);
    r->DefinirEmpresa();
    QString ordem = TConsultaReceber::Titulos(m_filtro).value(m_filtro.coluna);
    // The situation is the text of the current tab and the order is the title of the sorted
    // column. mid(2) leaves out that title's first two characters, so a change in how Titulos
    // marks the sorted column must be followed here.
    r->DefinirVariavel(QStringLiteral("PARAMETRO"), QStringLiteral(" SITUAÇÃO:") + tbStatus->tabText(tbStatus->currentIndex()) +
                                                        QStringLiteral(" | ORDENADO: ") + ordem.mid(2));
    r->titulo = QStringLiteral("CONTAS À RECEBER");
    r->conjuntoPrincipal = QStringLiteral("frxDBReceber");
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETRO")};
    r->linhasFinais = {lblTotalReceber->text(), lblTotalRecebido->text()};
    r->colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Número"), 10, true},
                  {QStringLiteral("DATA"), QStringLiteral("Emissão"), 60},
                  {QStringLiteral("DOC"), QStringLiteral("Doc."), 125},
                  {QStringLiteral("RAZAO"), QStringLiteral("Cliente"), 205},
                  {QStringLiteral("DTVENCIMENTO"), QStringLiteral("Vencimento"), 430},
                  {QStringLiteral("VALOR"), QStringLiteral("Valor"), 560, true},
                  {QStringLiteral("VRECEBIDO"), QStringLiteral("Recebido"), 640, true},
                  {QStringLiteral("VL_RESTANTE"), QStringLiteral("Saldo"), 720, true}};
    return r;
}

void TfrmConsReceber::btnImpClick()
{
    if (m_pdv || btnImprimir->isHidden()) return;
    // Typed text may still be waiting for its pause, so the filter is run at once and awaited;
    // otherwise the report could print the list from before the last keystrokes.
    Filtrar();
    AguardarFiltro();
    btnImprimir->setEnabled(false);
    try {
        Relatorio()->Visualizar(this);
    } catch (const std::exception& e) {
        erro(e);
    }
    btnImprimir->setEnabled(true);
}

// Opens the panel only when the current receivable is open (situation A), and ends silently if
// not. The list is refreshed before the panel shows, because the booklet takes its rows from the
// marks in m_lista.
void TfrmConsReceber::btnCarneClick()
{
    if (btnCarne->isHidden()) return;
    const int codigo = CodigoAtual();
    bool aberta = false;
    for (const TLinhaReceber& l : m_lista.linhas)
        if (l.codigo == codigo) aberta = l.situacao == QLatin1String("A");
    if (!aberta) return;
    Filtrar();
    AguardarFiltro();
    if (!m_lista.linhas.empty()) pnlCarne->show();
}

// The ticked rows are collected when the button is pressed, so marks changed while the panel was
// open count. Only listed rows enter, of whatever customer, unlike the boletos, which ask for the
// marks of one customer.
void TfrmConsReceber::btnCarneVisualizarClick(bool bobina)
{
    QList<int> marcadas;
    for (const TLinhaReceber& l : m_lista.linhas)
        if (l.marcada) marcadas << l.codigo;
    try {
        TRelatorioCarne r(TDocumentosReceber(FDados).DadosCarne(marcadas), bobina);
        TRLOpcoesImpressao opcoes;
        opcoes.TituloVisualizacao = QStringLiteral("Carnê");
        TRLFiltroPDF pdf;
        pdf.Info.Titulo = QStringLiteral("Carnê");
        TRLDestino::Atual().Visualizar(r.Preparar(), opcoes, &pdf);
    } catch (const std::exception& e) {
        erro(e);
    }
}

void TfrmConsReceber::btnBoletoClick()
{
    if (btnBoleto->isHidden()) return;
    DBGrid1->viewport()->update();
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que deseja gerar boleto?"))) return;
    const int cliente = cbCliente->currentData().toInt();
    if (cliente <= 0) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Selecione o Cliente!"));
        cbCliente->setFocus();
        return;
    }
    if (!contaAtualEmAberto()) return;
    try {
        // The marks come from the database and not from m_lista, so ticked receivables of this
        // customer are included even when the search text or the period keeps them off the list.
        const QList<int> marcadas = TDocumentosReceber(FDados).MarcadasDoCliente(cliente);
        if (marcadas.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Clique na aba Receber e selecione as Parcelas!"));
            return;
        }
        TdtmCBR::Atual(FDados).EmitirBoletos(marcadas);
        Filtrar();
        AguardarFiltro();
        m_consulta.MarcarTodos(m_lista, chkTodos->isChecked());
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

// The button is disabled during the sending, and F10 tests that too, so a second press while the
// message dialog is open does not queue the reminders twice. EnviarCobranca catches its
// exceptions, so the button is enabled again afterwards.
void TfrmConsReceber::btnWhatsClick()
{
    if (btnCobranca->isHidden() || !btnCobranca->isEnabled()) return;
    btnCobranca->setEnabled(false);
    EnviarCobranca();
    btnCobranca->setEnabled(true);
}

void TfrmConsReceber::EnviarCobranca()
{
    try {
        // The customer of the combo is passed as it is: 0 sends the reminders of every customer
        // with ticked overdue receivables. The current date comes from TAmbiente, and what counts
        // as overdue is measured against it.
        TDocumentosReceber(FDados).EnviarCobranca(cbCliente->currentData().toInt(), TAmbiente::Atual().Agora().date());
        TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Contas enviadas para lista de cobrança!"));
    } catch (const EDados& e) {
        // This text is compared letter by letter with the one raised by TDocumentosReceber when
        // nobody is to be reminded, so the two must change together. It is a user's slip and is
        // shown plain; any other error gets the advice to call support.
        if (e.Message() == QLatin1String("Selecione as parcelas!"))
            TDialogo::Erro(QStringLiteral("Erro"), e.Message());
        else
            TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("Erro:\r\n") + e.Message() +
                                                       QStringLiteral("\r\nEntre em contato com o suporte e peça "
                                                                      "atualização para o whatsapp!"));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("Erro:\r\n") + QString::fromUtf8(e.what()) +
                                                   QStringLiteral("\r\nEntre em contato com o suporte e peça "
                                                                  "atualização para o whatsapp!"));
    }
}

// Only opens the panel; the sale number is not kept. A receivable entered by hand has no sale
// behind it, gives 0 and gets the message instead.
void TfrmConsReceber::btnImprimirProdutosClick()
{
    if (TDocumentosReceber(FDados).VendaDoReceber(CodigoAtual()) <= 0) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Esta conta não foi gerada por uma venda."));
        return;
    }
    pnlPedido->show();
}

// The sale is looked up again from the current row, because the selection can change while the
// panel is open; the print follows the row selected when the button is pressed.
void TfrmConsReceber::btnPedidoClick(bool bobina)
{
    const int venda = TDocumentosReceber(FDados).VendaDoReceber(CodigoAtual());
    if (venda <= 0) return;
    try {
        TSaidaDocumento s(FDados, TDocumentoSaida::Pedido, venda);
        // The receivable may carry the number of a sale that is not found, so this is tested
        // before anything is printed.
        if (!s.Existe()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Venda não encontrada!"));
            return;
        }
        if (bobina)
            s.ImprimeBobina(chkEndereco->isChecked());
        else
            s.Visualizar(chkEndereco->isChecked());
    } catch (const std::exception& e) {
        erro(e);
    }
}
