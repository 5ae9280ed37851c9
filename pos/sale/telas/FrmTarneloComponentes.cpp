/*
 * Builds the widgets of the sale screen and moves data between them and the controller's panel and
 * entry objects. montarTela creates the components and connects their signals, so it has to run
 * before the other methods here, which use the component pointers without checking that they were
 * made. MostrarPainel and MostrarItens copy the controller's panel into the widgets, while
 * lerCampos and escreverCampos carry the entry fields to and from the shared entry object. The tab
 * in front decides which set of fields and grids is used: Aba names it and campos maps it to its
 * widgets.
 */
#include "pos/sale/telas/FrmTarnelo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// The components of the sale screen: tabs, fields, grids, totals, button bars, the hidden
// function switches, the options menu, the status bar and the timers, with their signals.

namespace {
// A maximo of 0 leaves QLineEdit's own default length limit in place. The object name lets the
// widget be found by name through findChild, besides the public pointer.
QLineEdit* novoCampo(QWidget* pai, const char* nome, int maximo = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

QLabel* novoRotulo(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

// The seven columns are addressed by number elsewhere: MostrarItens fills 0 to 6 in this order,
// and produtoAtual reads the description from column 2. Moving a title means changing those places
// and the stretched column too.
QTableWidget* novaGrade(QWidget* pai, const char* nome)
{
    auto* g = new QTableWidget(0, 7, pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                                  QStringLiteral("Qtd"), QStringLiteral("Preço"), QStringLiteral("Desconto"),
                                  QStringLiteral("Total")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    return g;
}
// The two extra columns of the complete list are appended at the end, so columns 0 to 4 mean the
// same in both forms: 5 columns without them, 7 with them. The description stays at column 1, the
// one that stretches.
QTableWidget* novaBusca(QWidget* pai, const char* nome, bool completa)
{
    QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Preço"),
                           QStringLiteral("Estoque"), QStringLiteral("Und")};
    if (completa) titulos << QStringLiteral("Local") << QStringLiteral("Est.Fiscal");
    auto* g = new QTableWidget(0, titulos.size(), pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // An explicit hide sets the flag that BuscaVisivel reads through isHidden, and it keeps the
    // list closed when its parent panel is shown.
    g->hide();
    return g;
}
} // namespace

// Widgets come first and most connections last, so that signals raised while the tabs are being
// filled do not reach handlers that would find other components still null. Parents own what is
// created here, so nothing is deleted by hand.
void TFrmTarnelo::montarTela()
{
    auto* central = new QWidget(this);
    auto* raiz = new QVBoxLayout(central);
    setCentralWidget(central);

    pcPrincipal = new QTabWidget(central);
    pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
    raiz->addWidget(pcPrincipal, 1);

    // Counter tab.
    TabTarnelo = new QWidget;
    TabTarnelo->setObjectName(QStringLiteral("TabTarnelo"));
    PanelTarnelo = new QWidget(TabTarnelo);
    PanelTarnelo->setObjectName(QStringLiteral("PanelTarnelo"));
    {
        auto* l = new QVBoxLayout(TabTarnelo);
        l->addWidget(PanelTarnelo);
        auto* g = new QGridLayout(PanelTarnelo);
        EdtProdutoP = novoCampo(PanelTarnelo, "EdtProdutoP", 40);
        edtQtdP = novoCampo(PanelTarnelo, "edtQtdP");
        edtPrecoP = novoCampo(PanelTarnelo, "edtPrecoP");
        lblTotalP = novoRotulo(PanelTarnelo, "lblTotalP", QStringLiteral("0,00"));
        g->addWidget(new QLabel(QStringLiteral("Produto"), PanelTarnelo), 0, 0);
        g->addWidget(EdtProdutoP, 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Quantidade"), PanelTarnelo), 0, 1);
        g->addWidget(edtQtdP, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Preço Unitário"), PanelTarnelo), 0, 2);
        g->addWidget(edtPrecoP, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Total Item"), PanelTarnelo), 0, 3);
        g->addWidget(lblTotalP, 1, 3);
        DBGridBuscaP = novaBusca(PanelTarnelo, "DBGridBuscaP", true);
        g->addWidget(DBGridBuscaP, 2, 0, 1, 4);
        DBGridP = novaGrade(PanelTarnelo, "DBGridP");
        g->addWidget(DBGridP, 3, 0, 1, 4);
    }
    // The page was created without a parent; addTab puts it inside the tab widget, which owns it
    // from then on. The same holds for the other two pages.
    pcPrincipal->addTab(TabTarnelo, QStringLiteral("Tarnelo"));

    // Tables tab.
    tabRestaurante = new QWidget;
    tabRestaurante->setObjectName(QStringLiteral("tabRestaurante"));
    // This tab has two nested panels: MostrarPainel enables or disables the outer pnRestaurante,
    // while campos hands out the inner PanelRestaurante as the tab's panel. Disabling the outer
    // one disables the inner one with it, so both views agree.
    pnRestaurante = new QWidget(tabRestaurante);
    pnRestaurante->setObjectName(QStringLiteral("pnRestaurante"));
    PanelRestaurante = new QWidget(pnRestaurante);
    PanelRestaurante->setObjectName(QStringLiteral("PanelRestaurante"));
    {
        auto* l = new QVBoxLayout(tabRestaurante);
        l->addWidget(pnRestaurante);
        auto* lp = new QVBoxLayout(pnRestaurante);
        lp->addWidget(PanelRestaurante);
        auto* g = new QGridLayout(PanelRestaurante);
        edtProdutoR = novoCampo(PanelRestaurante, "edtProdutoR", 40);
        edtOBSR = novoCampo(PanelRestaurante, "edtOBSR", 150);
        edtQtdR = novoCampo(PanelRestaurante, "edtQtdR");
        edtPrecoR = novoCampo(PanelRestaurante, "edtPrecoR");
        lblTotalR = novoRotulo(PanelRestaurante, "lblTotalR", QStringLiteral("0,00"));
        g->addWidget(edtProdutoR, 0, 0);
        g->addWidget(edtOBSR, 0, 1);
        g->addWidget(edtQtdR, 0, 2);
        g->addWidget(edtPrecoR, 0, 3);
        g->addWidget(lblTotalR, 0, 4);
        // The tables tab gets the short list, without the local and fiscal stock columns; code
        // that reads columns 5 and 6 of a search list cannot count on them here.
        DBGridBuscaR = novaBusca(PanelRestaurante, "DBGridBuscaR", false);
        g->addWidget(DBGridBuscaR, 1, 0, 1, 5);
        DBGridR = novaGrade(PanelRestaurante, "DBGridR");
        g->addWidget(DBGridR, 2, 0, 1, 5);
    }
    pcPrincipal->addTab(tabRestaurante, QStringLiteral("Mesas"));

    // Delivery tab.
    tabDelivery = new QWidget;
    tabDelivery->setObjectName(QStringLiteral("tabDelivery"));
    pnDelivery = new QWidget(tabDelivery);
    pnDelivery->setObjectName(QStringLiteral("pnDelivery"));
    {
        auto* l = new QVBoxLayout(tabDelivery);
        l->addWidget(pnDelivery);
        auto* g = new QGridLayout(pnDelivery);
        edtFone = novoCampo(pnDelivery, "edtFone");
        edtProdutoD = novoCampo(pnDelivery, "edtProdutoD", 40);
        edtObsD = novoCampo(pnDelivery, "edtObsD", 200);
        EdtQtdD = novoCampo(pnDelivery, "EdtQtdD");
        EdtPrecoD = novoCampo(pnDelivery, "EdtPrecoD");
        lblTotalD = novoRotulo(pnDelivery, "lblTotalD", QStringLiteral("0,00"));
        g->addWidget(edtFone, 0, 0);
        g->addWidget(edtProdutoD, 1, 0);
        g->addWidget(edtObsD, 1, 1);
        g->addWidget(EdtQtdD, 1, 2);
        g->addWidget(EdtPrecoD, 1, 3);
        g->addWidget(lblTotalD, 1, 4);
        DBGridBuscaD = novaBusca(pnDelivery, "DBGridBuscaD", true);
        g->addWidget(DBGridBuscaD, 2, 0, 1, 5);
        DBGridD = novaGrade(pnDelivery, "DBGridD");
        g->addWidget(DBGridD, 3, 0, 1, 5);
    }
    pcPrincipal->addTab(tabDelivery, QStringLiteral("Delivery"));
    // With the tab bar hidden the user cannot click from one mode to another; the page in front
    // changes through pcPrincipal in code, and Aba reads it back from there.
    pcPrincipal->tabBar()->hide();

    // Quantity and price start closed to typing, though setText still works on them. The price's
    // read-only flag also travels through the entry object: lerCampos stores it and escreverCampos
    // puts it back. The quantity's flag is not part of that exchange.
    for (QLineEdit* e : {edtQtdP, edtPrecoP, edtQtdR, edtPrecoR, EdtQtdD, EdtPrecoD}) e->setReadOnly(true);

    // Totals and picture.
    auto* totais = new QHBoxLayout;
    lb_subtt = novoRotulo(central, "lb_subtt", QStringLiteral("0,00"));
    lb_dec = novoRotulo(central, "lb_dec", QStringLiteral("0,00"));
    lb_adc = novoRotulo(central, "lb_adc", QStringLiteral("0,00"));
    lb_total = novoRotulo(central, "lb_total", QStringLiteral("0,00"));
    QFont grande = lb_total->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    lb_total->setFont(grande);
    totais->addWidget(new QLabel(QStringLiteral("Subtotal"), central));
    totais->addWidget(lb_subtt);
    totais->addWidget(new QLabel(QStringLiteral("Desconto"), central));
    totais->addWidget(lb_dec);
    totais->addWidget(new QLabel(QStringLiteral("Acréscimo"), central));
    totais->addWidget(lb_adc);
    totais->addWidget(new QLabel(QStringLiteral("Total"), central));
    totais->addWidget(lb_total);
    raiz->addLayout(totais);
    auto* info = new QHBoxLayout;
    lb_cliente = novoRotulo(central, "lb_cliente");
    lb_CodVenda = novoRotulo(central, "lb_CodVenda", QStringLiteral("Código Venda: 000 "));
    lb_dth = novoRotulo(central, "lb_dth");
    lblTempoOcioso = novoRotulo(central, "lblTempoOcioso");
    lbl_StatusCaixa = novoRotulo(central, "lbl_StatusCaixa");
    Image2 = novoRotulo(central, "Image2");
    // The order of this list is the order on screen, left to right. Image2 is left out: it is a
    // child of the central widget but is placed in no layout.
    for (QLabel* l : {lb_cliente, lb_CodVenda, lbl_StatusCaixa, lb_dth, lblTempoOcioso}) info->addWidget(l);
    raiz->addLayout(info);
    Image2->hide();
    MostrarFundo();

    // Button bars.
    auto* barra1 = new QHBoxLayout;
    auto* barra2 = new QHBoxLayout;
    auto botao = [&](QHBoxLayout* b, const char* nome, const QString& texto) {
        auto* p = new QPushButton(texto, central);
        p->setObjectName(QLatin1String(nome));
        // A click on a bar button leaves the keyboard focus where it was, so the operator can go
        // on typing in the entry field without selecting it again.
        p->setFocusPolicy(Qt::NoFocus);
        b->addWidget(p);
        return p;
    };
    btnImportarBarra = botao(barra1, "btnImportarBarra", QStringLiteral("F5 - Importar"));
    btnCadProduto = botao(barra1, "btnCadProduto", QStringLiteral("Cad. Produto"));
    btnSangriaBarra = botao(barra1, "btnSangriaBarra", QStringLiteral("F9 - Sangria"));
    btnCancelaBarra = botao(barra1, "btnCancelaBarra", QStringLiteral("F6 - Cancela"));
    btnEspera = botao(barra1, "btnEspera", QStringLiteral("F12 - Espera"));
    btnSuprimentoBarra = botao(barra2, "btnSuprimentoBarra", QStringLiteral("F10 - Suprimento"));
    btnCadClientes = botao(barra2, "btnCadClientes", QStringLiteral("Cad. Clientes"));
    btnResumoBarra = botao(barra2, "btnResumoBarra", QStringLiteral("F8 - Res. Caixa"));
    btnFinalizarBarra = botao(barra2, "btnFinalizarBarra", QStringLiteral("F7 - Finalizar"));
    cxButton3 = botao(barra2, "cxButton3", QStringLiteral("F1 - Opções"));
    raiz->addLayout(barra1);
    raiz->addLayout(barra2);

    // Function switches (hidden panel).
    pnFuncoes = new QWidget(central);
    pnFuncoes->setObjectName(QStringLiteral("pnFuncoes"));
    // The labels inside this panel are never seen; they hold state. Because the parent is hidden,
    // isVisible would be false for each of them, which is why Mostrado tests isHidden, the label's
    // own flag, instead.
    pnFuncoes->hide();
    // The label's text is the shortcut of its function. Only the text of btnCaixa is rewritten
    // later, when the panel brings a caption for it.
    auto chave = [&](const char* nome, const char* tecla) {
        auto* l = novoRotulo(pnFuncoes, nome, QLatin1String(tecla));
        return l;
    };
    btnCaixa = chave("btnCaixa", "F2");
    btnVendedor = chave("btnVendedor", "F3");
    btnAvancada = chave("btnAvancada", "F4");
    btnImportar = chave("btnImportar", "F5");
    btnCancVenda = chave("btnCancVenda", "F6");
    btnFinaliza = chave("btnFinaliza", "F7");
    btnResumo = chave("btnResumo", "F8");
    btnSangria = chave("btnSangria", "F9");
    BtnSuprimento = chave("BtnSuprimento", "F10");
    btnRemoveProduto = chave("btnRemoveProduto", "F11");
    btnDelItem = chave("btnDelItem", "Del");
    btnReceber = chave("btnReceber", "Ctrl+R");
    btnBuscaPreco = chave("btnBuscaPreco", "Ctrl+L");
    btnGaveta = chave("btnGaveta", "Ctrl+A");
    btnClientes = chave("btnClientes", "Ctrl+C");
    btnReimprimir = chave("btnReimprimir", "Ctrl+I");
    btnTef = chave("btnTef", "Ctrl+T");
    btnDesconto = chave("btnDesconto", "Ctrl+D");
    btnAtualizaMesa = chave("btnAtualizaMesa", "Ctrl+M");
    btnTransferirMesa = chave("btnTransferirMesa", "Ctrl+B");
    btnImprimirPedidos = chave("btnImprimirPedidos", "Ctrl+S");
    btnImprimeItem = chave("btnImprimeItem", "Ctrl+E");
    btnAbrirMesa = chave("btnAbrirMesa", "Ctrl+N");

    // Options menu.
    PopupMenu_opcoes = new QMenu(this);
    PopupMenu_opcoes->setObjectName(QStringLiteral("PopupMenu_opcoes"));
    // The small lambda keeps its own copy of f, so the action stays usable after montarTela
    // returns, and it drops the checked argument of triggered. With this as the context object,
    // the connection ends when the window is destroyed.
    auto item = [&](const QString& texto, std::function<void()> f) {
        QAction* a = PopupMenu_opcoes->addAction(texto);
        QObject::connect(a, &QAction::triggered, this, [f] { f(); });
        return a;
    };
    item(QStringLiteral("F2 - Abrir/Fechar Caixa"), [this] { btnCaixaClick(); });
    mnVendedor = item(QStringLiteral("F3 - Vendedor"), [this] { btnVendedorClick(); });
    // The switch is tested at the moment of the click, not when the menu is built. This entry
    // needs the switch both shown and enabled, whereas the TEF entry further down needs it only
    // shown.
    mnAvancada = item(QStringLiteral("F4 - Busca Avançada"), [this] {
        if (Ligado(btnAvancada)) btnAvancadaClick();
    });
    mnRemoverItens = item(QStringLiteral("F11 - Remover Itens"), [this] { btnRemoveProdutoClick(); });
    mnDeletaItem = item(QStringLiteral("DEL - Deleta Item"), [this] { btnDelItemClick(); });
    mnDesconto = item(QStringLiteral("Ctrl+D - Desconto Item"), [this] { btnDescontoClick(); });
    item(QStringLiteral("Ctrl+A - Abrir Gaveta"), [this] { FControle->Indisponivel(QStringLiteral("Abrir Gaveta")); });
    item(QStringLiteral("Ctrl + R | Receber"), [this] {
        btnReceberClick();
    });
    item(QStringLiteral("Ctrl+L - Busca Preço"), [this] { btnBuscaPrecoClick(); });
    item(QStringLiteral("Ctrl+T - Administrativo TEF"), [this] {
        if (Mostrado(btnTef)) btnTefClick();
    });
    item(QStringLiteral("Ctrl+I - Reimprimir NFCe"), [this] { btnReimprimirClick(); });
    // The name is set on the returned action because no member keeps a pointer to it; findChild
    // with that name is the way to reach it.
    item(QStringLiteral("Ctrl+C - Selecionar Cliente "), [this] {
        SelecionarClienteClick();
    })->setObjectName(QStringLiteral("mnSelecionarCliente"));
    item(QStringLiteral("Ctrl+P - Reimprimir Pedido"), [this] { btnReimprimirPedidoClick(); });
    item(QStringLiteral("Ctrl+Shift+D - Devolução Rápida"), [this] { DevolucaoRapidaClick(); });
    PopupMenu_opcoes->addSeparator();
    // A caption for the group below, made as a disabled action so it cannot be chosen. No pointer
    // to it is kept, and MostrarPainel does not touch it when it enables the table entries.
    PopupMenu_opcoes->addAction(QStringLiteral("Atalhos p/ Módulo Mesas"))->setEnabled(false);
    mnImprimirPedido = item(QStringLiteral("Ctrl+S - Imprimir Pedido"), [this] { btnImprimirPedidosClick(); });
    mnAbrirMesa = item(QStringLiteral("Ctrl+N - Abrir Mesa"), [this] { btnAbrirMesaClick(); });
    mnImprimirItem = item(QStringLiteral("Ctrl+E - Imprimir Item"), [this] { btnImprimeItemClick(); });
    mnTransferirMesa = item(QStringLiteral("Ctrl+B - Transferir Mesa"), [this] { btnTransferirMesaClick(); });
    mnAtualizaMesas = item(QStringLiteral("Ctrl+M - Atualiza Mesas"), [this] { btnAtualizaMesaClick(); });
    // aboutToShow comes before the menu is drawn, so what the handler changes in the entries is
    // already in effect when the user sees them.
    connect(PopupMenu_opcoes, &QMenu::aboutToShow, this, &TFrmTarnelo::PopupMenu_opcoesPopup);
    // The menu opens at the button's top left corner, converted to screen coordinates as popup
    // requires. popup returns at once, unlike exec, so the window's event handling carries on as
    // usual.
    connect(cxButton3, &QPushButton::clicked, this,
            [this] { PopupMenu_opcoes->popup(cxButton3->mapToGlobal(QPoint(0, 0))); });

    connect(btnImportarBarra, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnCadProduto, &QPushButton::clicked, this, &TFrmTarnelo::SpeedButton8Click);
    // One handler serves both grids, so each connection captures its own g and passes it on. The
    // grid of the tables tab is not connected here.
    for (QTableWidget* g : {DBGridP, DBGridD})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g] { DBGridPDblClick(g); });
    connect(btnSangriaBarra, &QPushButton::clicked, this, &TFrmTarnelo::btnSangriaClick);
    connect(btnCancelaBarra, &QPushButton::clicked, this, &TFrmTarnelo::btnCancVendaClick);
    connect(btnEspera, &QPushButton::clicked, this, &TFrmTarnelo::btnEsperaClick);
    connect(btnSuprimentoBarra, &QPushButton::clicked, this, &TFrmTarnelo::BtnSuprimentoClick);
    connect(btnCadClientes, &QPushButton::clicked, this, &TFrmTarnelo::CadClientesClick);
    connect(btnResumoBarra, &QPushButton::clicked, this, &TFrmTarnelo::btnResumoClick);
    connect(btnFinalizarBarra, &QPushButton::clicked, this, &TFrmTarnelo::btnFinalizaClick);
    // Connected only after the three addTab calls: adding the first page already emits
    // currentChanged, which would otherwise run pcPrincipalChange in the middle of the
    // construction.
    connect(pcPrincipal, &QTabWidget::currentChanged, this, [this] { pcPrincipalChange(); });
    // textChanged fires for changes made by code as well as for typing, so the clear in
    // limparEntrada also reaches these handlers whenever the field was not already empty.
    // textEdited would report typing alone.
    connect(EdtProdutoP, &QLineEdit::textChanged, this, [this] { EdtProdutoPChange(); });
    connect(edtProdutoR, &QLineEdit::textChanged, this, [this] { edtProdutoRChange(); });
    connect(edtProdutoD, &QLineEdit::textChanged, this, [this] { edtProdutoDChange(); });
    // The handler is not told which list was clicked; GradeBusca gives the list of the tab in
    // front, the one the user can click.
    for (QTableWidget* g : {DBGridBuscaP, DBGridBuscaR, DBGridBuscaD})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this] { DBGridBuscaPDblClick(); });

    // Status bar: register, operator, salesperson, clock.
    for (int i = 0; i < 4; ++i) {
        // The index is the contract: MostrarPainel writes status[i] into label i, while the object
        // names count from 1, so label 0 is StatusBar1_1. Equal stretch factors share the width
        // between the four.
        StatusBar1[i] = new QLabel(this);
        StatusBar1[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        statusBar()->addWidget(StatusBar1[i], 1);
    }

    FTimerBusca = new QTimer(this);
    FTimerBusca->setObjectName(QStringLiteral("FTimerBusca"));
    // Single shot gives one search per pause. Calling start on a running timer begins the 300 ms
    // again: with starts at 0, 100 and 250 ms the timeout comes once, at about 550 ms.
    FTimerBusca->setSingleShot(true);
    FTimerBusca->setInterval(300);
    connect(FTimerBusca, &QTimer::timeout, this, &TFrmTarnelo::ExecutarBuscaPendente);
    // The clock and idle timers are only configured here, to tick once a second; creating them
    // does not start them.
    TimerRelogio = new QTimer(this);
    TimerRelogio->setInterval(1000);
    connect(TimerRelogio, &QTimer::timeout, this, &TFrmTarnelo::Timer1Timer);
    TimerOcioso = new QTimer(this);
    TimerOcioso->setInterval(1000);
    connect(TimerOcioso, &QTimer::timeout, this, &TFrmTarnelo::TimerOciosoTimer);
}

// The panel of the windowless screen into the components (the items grid apart, when the
// items were read again).

void TFrmTarnelo::MostrarPainel()
{
    // Everything is taken from the panel as it stands, so the controller has to bring it up to
    // date before this runs. Totals, customer and items are not written here but in MostrarItens.
    const TPainelTarnelo& p = FControle->Painel();
    // The position in this array is the function's number in TFuncaoTarnelo, because chaves[i]
    // takes its state from p.chaves[i]. A new function must be added at the same position in both.
    QLabel* const chaves[] = {btnCaixa,           btnVendedor,    btnAvancada,   btnImportar,     btnCancVenda,
                              btnFinaliza,        btnResumo,      btnSangria,    BtnSuprimento,   btnRemoveProduto,
                              btnDelItem,         btnReceber,     btnBuscaPreco, btnGaveta,       btnClientes,
                              btnReimprimir,      btnTef,         btnDesconto,   btnAtualizaMesa, btnTransferirMesa,
                              btnImprimirPedidos, btnImprimeItem, btnAbrirMesa};
    // Stops the build when the enum grows or shrinks without this list. It compares only the
    // count: two labels swapped would still compile and would then receive each other's state.
    static_assert(std::size(chaves) == size_t(TFuncaoTarnelo::Quantidade));
    for (size_t i = 0; i < std::size(chaves); ++i) {
        // Inside the hidden panel, setVisible(true) shows nothing on screen; it only clears the
        // label's own hidden flag, which is what Mostrado and Ligado look at.
        chaves[i]->setVisible(p.chaves[i].mostrada);
        chaves[i]->setEnabled(p.chaves[i].habilitada);
    }
    // Zero and an empty caption mean "no change": the label keeps the last Tag and text it was
    // given, so the panel cannot clear either of them this way.
    if (p.tagCaixa) btnCaixa->setProperty("Tag", p.tagCaixa);
    if (!p.legendaCaixa.isEmpty()) btnCaixa->setText(p.legendaCaixa);
    // All three tabs follow the same flag, not just the one in front, so switching tabs does not
    // open an entry that should be closed. On the delivery tab this covers the phone field as
    // well, since it sits in pnDelivery.
    for (QWidget* w : {PanelTarnelo, pnRestaurante, pnDelivery}) w->setEnabled(p.entradaHabilitada);
    btnEspera->setVisible(p.esperaVisivel);
    lblTempoOcioso->setVisible(p.tempoOciosoVisivel);
    lblTempoOcioso->setText(p.tempoOcioso);
    // A title that is not set leaves the present window title alone.
    if (p.titulo) setWindowTitle(*p.titulo);
    for (int i = 0; i < 4; ++i) StatusBar1[i]->setText(p.status[i]);
    lbl_StatusCaixa->setText(p.statusCaixa);
    lb_CodVenda->setText(p.codigoVenda);
    lb_dth->setText(p.dataHora);
    // The table entries and the register entries follow separate flags, so one group can be on
    // while the other is off. Entries whose actions are not kept in members stay as they were
    // created.
    for (QAction* a : {mnImprimirPedido, mnAbrirMesa, mnImprimirItem, mnTransferirMesa, mnAtualizaMesas})
        a->setEnabled(p.menuMesas);
    for (QAction* a : {mnVendedor, mnAvancada, mnRemoverItens, mnDeletaItem, mnDesconto}) a->setEnabled(p.menuCaixa);
}

// Rebuilds the grid of the tab in front from the panel's items; the grids of the other tabs keep
// their rows until this runs with them in front. The totals and the customer below the tabs are
// shared by the three modes and are rewritten every time.
void TFrmTarnelo::MostrarItens()
{
    const TPainelTarnelo& p = FControle->Painel();
    QTableWidget* g = GradeItens();
    // Dropping the rows also deletes their cells and loses the current row, so any item code
    // needed afterwards must be read with ItemAtual before this call.
    g->setRowCount(0);
    for (const TLinhaItemTela& l : p.itens) {
        const int r = g->rowCount();
        g->insertRow(r);
        // setItem hands the cell over to the grid, which deletes it along with its row; the
        // returned pointer is good only until then.
        auto cel = [&](int col, const QString& t, bool direita = false) {
            auto* it = new QTableWidgetItem(t);
            if (direita) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, col, it);
            return it;
        };
        QTableWidgetItem* primeira = cel(0, l.item);
        // The codes travel hidden in the first cell, apart from the text shown. For a line
        // displayed as item 3 whose codigo is 812, ItemAtual returns 812, not 3.
        primeira->setData(Qt::UserRole, l.codigo);
        primeira->setData(Qt::UserRole + 1, l.produto);
        cel(1, l.codBarra);
        cel(2, l.descricao);
        cel(3, l.qtd, true);
        cel(4, l.preco, true);
        cel(5, l.desconto, true);
        cel(6, l.total, true);
    }
    // The last line becomes the current one, so after a reload ItemAtual and produtoAtual refer to
    // it. With no items there is no current row, and they return 0 and an empty string.
    if (g->rowCount() > 0) g->setCurrentCell(g->rowCount() - 1, 0);
    lb_adc->setText(p.acrescimo);
    lb_subtt->setText(p.subtotal);
    lb_dec->setText(p.desconto);
    lb_total->setText(p.total);
    lb_cliente->setText(p.cliente);
}

// Reading and writing the components: the tab in front and its fields, the switches, the
// grids' current rows.

int TFrmTarnelo::ItemAtual() const
{
    // Works on the tab in front. The row can be -1 when nothing is current, and the first cell is
    // checked before its data is read; both cases give 0, so callers must treat 0 as no item
    // rather than as a code.
    QTableWidget* g = GradeItens();
    const int r = g->currentRow();
    if (r < 0 || !g->item(r, 0)) return 0;
    return g->item(r, 0)->data(Qt::UserRole).toInt();
}

// Reads the text shown in column 2, the description, so it reflects the last MostrarItens and not
// any later change in the sale.
QString TFrmTarnelo::produtoAtual() const
{
    QTableWidget* g = GradeItens();
    const int r = g->currentRow();
    return r >= 0 && g->item(r, 2) ? g->item(r, 2)->text() : QString();
}

QTableWidget* TFrmTarnelo::GradeBusca() const
{
    switch (Aba()) {
    case TAbaVenda::Mesas:
        return DBGridBuscaR;
    case TAbaVenda::Delivery:
        return DBGridBuscaD;
    default:
        return DBGridBuscaP;
    }
}

// Looks at all three lists, so one left open on another tab counts too. isHidden is used because
// isVisible is also false for a list whose tab is not in front.
bool TFrmTarnelo::BuscaVisivel() const
{
    return !DBGridBuscaP->isHidden() || !DBGridBuscaR->isHidden() || !DBGridBuscaD->isHidden();
}

// Accepts null and answers false for it, which Ligado inherits by testing this first.
bool TFrmTarnelo::Mostrado(const QLabel* l)
{
    return l && !l->isHidden();
}

bool TFrmTarnelo::Ligado(const QLabel* l)
{
    // isEnabled also turns false while any parent of the label is disabled, so disabling the
    // central widget would switch off every function at once.
    return Mostrado(l) && l->isEnabled();
}

// The counter is the fallback: any page other than the tables and delivery ones, or no page at
// all, counts as Balcao.
TAbaVenda TFrmTarnelo::Aba() const
{
    QWidget* w = pcPrincipal->currentWidget();
    if (w == tabRestaurante) return TAbaVenda::Mesas;
    if (w == tabDelivery) return TAbaVenda::Delivery;
    return TAbaVenda::Balcao;
}

// The values are matched to TCamposAba by position. The fields produto, qtd, preco and obs share
// one type, so swapping two of them would compile and send text to the wrong field.
TFrmTarnelo::TCamposAba TFrmTarnelo::campos(TAbaVenda aba) const
{
    switch (aba) {
    case TAbaVenda::Mesas:
        return {PanelRestaurante, edtProdutoR, edtQtdR, edtPrecoR, edtOBSR, lblTotalR, DBGridR};
    case TAbaVenda::Delivery:
        return {pnDelivery, edtProdutoD, EdtQtdD, EdtPrecoD, edtObsD, lblTotalD, DBGridD};
    default:
        // The counter has no observation field, hence the null; code that uses obs has to test it
        // first, as lerCampos, escreverCampos and limparEntrada do.
        return {PanelTarnelo, EdtProdutoP, edtQtdP, edtPrecoP, nullptr, lblTotalP, DBGridP};
    }
}

QLineEdit* TFrmTarnelo::CampoProduto() const
{
    return campos().produto;
}

QTableWidget* TFrmTarnelo::GradeItens() const
{
    return campos().grade;
}

// Copies the fields as raw text, without parsing numbers. The tab comes from Aba and not from c,
// so c must be the set of the tab in front, or the entry would carry one tab's values under
// another's name. The product text is not copied.
void TFrmTarnelo::lerCampos(const TCamposAba& c)
{
    TEntradaProduto& en = Entrada();
    en.aba = Aba();
    en.quantidade = c.qtd->text();
    en.preco = c.preco->text();
    en.total = c.total->text();
    // On the counter tab this empties the observation, so text from another tab does not remain in
    // the shared entry object.
    en.observacao = c.obs ? c.obs->text() : QString();
    en.precoSomenteLeitura = c.preco->isReadOnly();
}

// The reverse of lerCampos, except that it neither changes the tab nor writes the product field.
// Setting the price before its read-only flag is fine in either state, since that flag blocks only
// the user's typing.
void TFrmTarnelo::escreverCampos(const TCamposAba& c)
{
    const TEntradaProduto& en = Entrada();
    c.qtd->setText(en.quantidade);
    c.preco->setText(en.preco);
    c.total->setText(en.total);
    c.preco->setReadOnly(en.precoSomenteLeitura);
    if (c.obs) c.obs->setText(en.observacao);
}

// The entry object is emptied first and then written to the widgets; clearing only the widgets
// would let the next escreverCampos bring the old values back. The product field comes after that
// because its clear runs the text handler, which then finds the entry already empty.
void TFrmTarnelo::limparEntrada(const TCamposAba& c)
{
    Entrada().LimparCampos();
    Entrada().observacao.clear();
    escreverCampos(c);
    c.produto->clear();
    if (c.obs) c.obs->clear();
    // With the fields empty no item can be waiting to be inserted, so the flag is dropped together
    // with them.
    FItemPendente = false;
}
