/*
 * Shows the receipt management screen and passes the user's commands to TGestaoNFCe, which holds
 * the filter, the rows and the current receipt. A reload copies the screen's criteria into the
 * filter and asks for the list; the ListaPronta signal then fills the grid, and selecting a row
 * moves the controller's position before the detail fields and items are read. Buttons, the second
 * button row and the keyboard lead to the same handlers. Widgets are built first, then defaults
 * and permissions are applied, and the first query waits until the screen is shown.
 */
#include "backoffice/nfce/telas/FrmNFCe.h"

#include "backoffice/email/EnvioEmail.h"
#include "backoffice/email/telas/FrmEmail.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/retransmissao/RetransmissaoNFCe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both to fill the masked date fields and to parse them back, so it must stay in step with
// their input mask 99/99/9999.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Buttons take no focus from a click or Tab, so the cursor stays in the search box or field where
// the user was typing. With autoDefault off, Enter does not trigger them inside a dialog.
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// With soDigitos the validator refuses anything but 0-9 while typing; an empty field still passes,
// so callers can receive an empty string. The validator belongs to the field and goes away with
// it.
QLineEdit* campo(const char* nome, QWidget* pai, bool soDigitos = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (soDigitos) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// A read-only grid where whole rows are selected, one at a time, so the current row identifies the
// record. It starts with no rows and the last column takes the spare width.
QTableWidget* grade(const char* nome, const QStringList& titulos, QWidget* pai)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    // The selected row on silver with black bold text.
    g->setStyleSheet(
        QStringLiteral("QTableWidget::item:selected { background: #C0C0C0; color: black; font-weight: bold; }"));
    return g;
}

// Plain decimal comma without thousands separators: 1234.50 shows as "1234,50", where the report's
// Moeda would give "1.234,50".
QString moeda(Currency v)
{
    QString t = v.toString(2);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// The row index counts from 0 and the colours follow the record number, so row 0 is record 1 and
// gets the odd colour. The caller passes the item to setItem, which takes ownership.
QTableWidgetItem* celula(const QString& texto, int linha)
{
    auto* i = new QTableWidgetItem(texto);
    // Alternate rows: #E7ECF1 for odd record numbers, #F5F8FA for even ones.
    i->setBackground(QColor((linha + 1) % 2 ? 0xE7ECF1 : 0xF5F8FA));
    // Dark text on the light rows, whatever the style's text colour.
    i->setForeground(QColor(Qt::black));
    return i;
}

} // namespace

// Sets only the name and size. The contents are built by TfrmNFCe::ExibirPopupDetalhesTecnicos,
// which also connects the controls to that screen.
TfrmDetalhesTecnicosNFCe::TfrmDetalhesTecnicosNFCe(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetalhesTecnicosNFCe"));
    resize(850, 620);
}

void TfrmNFCe::Registrar()
{
    // The QPointer turns null by itself when the screen is destroyed, so the next opening builds a
    // new one instead of returning a dead pointer. While it lives, the same widget is returned and
    // the new parent is ignored. Without the data module nothing is created.
    TRegistroTelas::Registrar(QStringLiteral("TfrmNFCe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // One screen per run, kept while its tab lives.
        static QPointer<TfrmNFCe> unica;
        if (unica) return unica.data();
        if (!Dados) return nullptr;
        unica = new TfrmNFCe(*Dados, dmNFe, parent);
        return unica.data();
    });
}

// The order matters: the widgets must exist before FormCreate writes to them, the list signal is
// connected before any query can run, and the key filter goes last because it reaches only the
// children that exist at that moment.
TfrmNFCe::TfrmNFCe(TDados& dados, TdmNFe* dm, QWidget* parent)
    : QWidget(parent), FDados(dados), FDm(dm), FGestao(std::make_unique<TGestaoNFCe>(dados, dm))
{
    setObjectName(QStringLiteral("frmNFCe"));
    setWindowTitle(QStringLiteral("NFC-e"));
    TServicosGestaoNFCe& s = FGestao->Servicos();
    // The forced pass runs on the queue's worker while a wait that takes no input is shown.
    s.ForcarVarreduraFila = [] {
        IVarreduraFilaNFCe* v = TServico<IVarreduraFilaNFCe>::Buscar();
        // Returns false without showing the wait when there is no queue service or the service has
        // no queue, so the caller can tell that no pass ran.
        if (!v || !v->TemFila()) return false;
        auto espera = TDialogo::Espera(QStringLiteral("Varrendo a fila de retransmissão..."));
        v->ForcarVarreduraFila();
        if (v->VarreduraEmAndamento()) {
            // A local event loop waits for the worker while the window keeps painting. The timer
            // checks every 50 ms and leaves the loop once the pass is over; user input is held
            // back so no command can start meanwhile. If the pass has already ended, the loop is
            // skipped.
            QEventLoop laco;
            QTimer vigia;
            vigia.setInterval(50);
            QObject::connect(&vigia, &QTimer::timeout, &laco, [&] {
                if (!v->VarreduraEmAndamento()) laco.quit();
            });
            vigia.start();
            laco.exec(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    };
    s.CarregaPainel = [] {
        if (IVarreduraFilaNFCe* v = TServico<IVarreduraFilaNFCe>::Buscar()) v->CarregaPainel();
    };
    // The timer is a child of the object passed in, the popup dialog, and stops existing with it.
    // It ticks every 15 seconds; the factory only creates it, and the popup connects and starts
    // it.
    CriarTimerPopup = [](QObject* dono) {
        auto* t = new QTimer(dono);
        t->setInterval(15000);
        return t;
    };
    MontarComponentes();
    connect(FGestao.get(), &TGestaoNFCe::ListaPronta, this, &TfrmNFCe::PreencherLista);
    FormCreate();
    VigiarTeclas(this);
}

TfrmNFCe::~TfrmNFCe() = default;

// Creates the widgets first and connects the handlers near the end. That keeps the set-up silent:
// adding the first tab already emits currentChanged, which would otherwise start a query before
// the screen is complete.
void TfrmNFCe::MontarComponentes()
{
    auto* raiz = new QVBoxLayout(this);

    // Command bar, and the second row with two-line captions.
    auto* barra = new QHBoxLayout;
    btnCancelar = botao("btnCancelar", QStringLiteral("F2 | Cancelar"), this);
    bbInutilizar = botao("bbInutilizar", QStringLiteral("F3 | Inutilizar"), this);
    btnRecuperar = botao("btnRecuperar", QStringLiteral("F4 | Recuperar"), this);
    btnTransmitir = botao("btnTransmitir", QStringLiteral("F5 | Transmitir"), this);
    btnImprimir = botao("btnImprimir", QStringLiteral("F6 | Imprimir"), this);
    btnRelatorio = botao("btnRelatorio", QStringLiteral("F7 | Relatório"), this);
    btnEmail = botao("btnEmail", QStringLiteral("F8 | Email"), this);
    btnLote = botao("btnLote", QStringLiteral("F9 | Agrupar"), this);
    btnGerarPDF = botao("btnGerarPDF", QStringLiteral("F11 | Gerar PDF"), this);
    btnEnviar = botao("btnEnviar", QStringLiteral("CTRL+E"), this);
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnCancelar, bbInutilizar, btnRecuperar, btnTransmitir, btnImprimir, btnRelatorio, btnEmail,
                           btnLote, btnGerarPDF, btnEnviar, btnFechar})
        barra->addWidget(b);
    raiz->addLayout(barra);
    pnlSegundaLinha = new QWidget(this);
    pnlSegundaLinha->setObjectName(QStringLiteral("pnlSegundaLinha"));
    auto* segunda = new QHBoxLayout(pnlSegundaLinha);
    segunda->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(pnlSegundaLinha);

    // Filter group, search box and status tabs.
    auto* filtro = new QGroupBox(QStringLiteral("F12  | Filtrar "), this);
    auto* fl = new QHBoxLayout(filtro);
    maskInicio = campo("maskInicio", filtro);
    maskInicio->setInputMask(QStringLiteral("99/99/9999;_"));
    maskFim = campo("maskFim", filtro);
    maskFim->setInputMask(QStringLiteral("99/99/9999;_"));
    btnFiltrar = botao("btnFiltrar", QStringLiteral("Filtrar Período"), filtro);
    chkSomenteMeuTerminal = new QCheckBox(QStringLiteral("Somente desse terminal"), filtro);
    chkSomenteMeuTerminal->setObjectName(QStringLiteral("chkSomenteMeuTerminal"));
    lblTerminalLocal = new QLabel(QStringLiteral("Terminal local: -"), filtro);
    lblTerminalLocal->setObjectName(QStringLiteral("lblTerminalLocal"));
    fl->addWidget(maskInicio);
    fl->addWidget(maskFim);
    fl->addWidget(btnFiltrar);
    fl->addWidget(chkSomenteMeuTerminal);
    fl->addWidget(lblTerminalLocal);
    auto* busca = new QVBoxLayout;
    lblLocalizar = new QLabel(filtro);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    edtLoc = campo("edtLoc", filtro);
    // Room for a full 44-digit access key.
    edtLoc->setMaxLength(44);
    busca->addWidget(lblLocalizar);
    busca->addWidget(edtLoc);
    fl->addLayout(busca, 1);
    raiz->addWidget(filtro);

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // The tab's index is later stored as the filter's aba, so the tabs must be added in the order
    // of uFiltroNFCe::Abas().
    for (const uFiltroNFCe::TAbaNFCe& a : uFiltroNFCe::Abas()) TabSet1->addTab(QString::fromUtf16(a.titulo));
    raiz->addWidget(TabSet1);

    // The list page and the items page.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* pgLista = new QWidget(PageControl1);
    auto* ll = new QVBoxLayout(pgLista);
    QStringList titulos;
    // PreencherLista fills the cells by position, so its values must keep the order of Colunas(),
    // followed by the status text added after the loop.
    for (const uFiltroNFCe::TColunaNFCe& c : uFiltroNFCe::Colunas()) titulos << QString::fromUtf16(c.titulo);
    titulos << QStringLiteral("Situação");
    DBGrid1 = grade("DBGrid1", titulos, pgLista);
    // The last message is still filled in for each row but shown in the label under the grid
    // instead of a column.
    DBGrid1->setColumnHidden(uFiltroNFCe::kColunaUltimaMensagem, true);
    ll->addWidget(DBGrid1, 1);
    auto* detalhe = new QHBoxLayout;
    lblStatusSefaz = new QLabel(QStringLiteral("Status SEFAZ:"), pgLista);
    lblTentativas = new QLabel(QStringLiteral("Tentativas:"), pgLista);
    lblUltimaTentativa = new QLabel(QStringLiteral("Última tentativa:"), pgLista);
    lblUltimaMsg = new QLabel(QStringLiteral(" "), pgLista);
    lblUltimaMsg->setObjectName(QStringLiteral("lblUltimaMsg"));
    lblUltimaMsg->setWordWrap(true);
    btnDetalhesTec = botao("btnDetalhesTec", QStringLiteral("Detalhes técnicos"), pgLista);
    detalhe->addWidget(lblStatusSefaz);
    detalhe->addWidget(lblTentativas);
    detalhe->addWidget(lblUltimaTentativa);
    detalhe->addWidget(new QLabel(QStringLiteral("Última msg SEFAZ:"), pgLista));
    detalhe->addWidget(lblUltimaMsg, 1);
    detalhe->addWidget(btnDetalhesTec);
    ll->addLayout(detalhe);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("CHAVE NFC-e:"), pgLista));
    edtChave = campo("edtChave", pgLista);
    edtChave->setReadOnly(true);
    rodape->addWidget(edtChave, 1);
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL DE NFC-E  |"), pgLista));
    lblTotal = new QLabel(QStringLiteral("0,00"), pgLista);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    rodape->addWidget(lblTotal);
    ll->addLayout(rodape);
    PageControl1->addTab(pgLista, QStringLiteral("NFC-e"));

    auto* pgItens = new QWidget(PageControl1);
    auto* il = new QVBoxLayout(pgItens);
    DBGrid2 =
        grade("DBGrid2",
              {QStringLiteral("Item"), QStringLiteral("Cód.Barra"), QStringLiteral("Cód."), QStringLiteral("Descrição"),
               QStringLiteral("Quantidade"), QStringLiteral("Und."), QStringLiteral("Preço"), QStringLiteral("Total"),
               QStringLiteral("Desconto"), QStringLiteral("Total")},
              pgItens);
    il->addWidget(DBGrid2, 1);
    auto* ir = new QHBoxLayout;
    ir->addWidget(new QLabel(QStringLiteral("Total (Sem Desconto)>>"), pgItens));
    lblTotalCupom = new QLabel(pgItens);
    ir->addWidget(lblTotalCupom);
    ir->addWidget(new QLabel(QStringLiteral("Total Items (Sem Desconto)>>"), pgItens));
    lblTotalItens = new QLabel(pgItens);
    ir->addWidget(lblTotalItens);
    Button2 = botao("Button2", QStringLiteral("Recuperar NFCe"), pgItens);
    ir->addWidget(Button2);
    il->addLayout(ir);
    PageControl1->addTab(pgItens, QStringLiteral("Itens"));
    raiz->addWidget(PageControl1, 1);

    // The utility area: three pages with hidden tab headers, shown by their commands.
    PagUtilidade = new QTabWidget(this);
    PagUtilidade->setObjectName(QStringLiteral("PagUtilidade"));
    PagUtilidade->tabBar()->hide();
    tsInutilizar = new QWidget(PagUtilidade);
    auto* inl = new QGridLayout(tsInutilizar);
    edtAno = campo("edtAno", tsInutilizar);
    edtAno->setReadOnly(true);
    edtModelo = campo("edtModelo", tsInutilizar, true);
    edtSerie = campo("edtSerie", tsInutilizar, true);
    edtInicial = campo("edtInicial", tsInutilizar, true);
    edtFinal = campo("edtFinal", tsInutilizar, true);
    edtJustificativa = campo("edtJustificativa", tsInutilizar);
    const std::pair<const char16_t*, QLineEdit*> camposInu[] = {{u"Ano:", edtAno},
                                                                {u"Modelo:", edtModelo},
                                                                {u"Série:", edtSerie},
                                                                {u"Numeração Inicial:", edtInicial},
                                                                {u"Numeração Final:", edtFinal},
                                                                {u"Justificativa:", edtJustificativa}};
    int lin = 0;
    // Each pass uses lin for the label and advances it after placing the field, so the six fields
    // take rows 0 to 5 and the buttons below land on row 6.
    for (const auto& [rotulo, e] : camposInu) {
        inl->addWidget(new QLabel(QString::fromUtf16(rotulo), tsInutilizar), lin, 0);
        inl->addWidget(e, lin++, 1);
    }
    btnInutilizar = botao("btnInutilizar", QStringLiteral("Enviar"), tsInutilizar);
    auto* fecharInu = botao("btnFecharInutilizar", QStringLiteral("Fechar"), tsInutilizar);
    inl->addWidget(btnInutilizar, lin, 0);
    inl->addWidget(fecharInu, lin, 1);
    PagUtilidade->addTab(tsInutilizar, QStringLiteral("Inutilizar NFC-e"));
    tsPDF = new QWidget(PagUtilidade);
    auto* pl = new QGridLayout(tsPDF);
    edtEmail = new QComboBox(tsPDF);
    edtEmail->setObjectName(QStringLiteral("edtEmail"));
    edtEmail->setEditable(true);
    edtArquivo = campo("edtArquivo", tsPDF);
    edtArquivo->setReadOnly(true);
    edtRelatorio = campo("edtRelatorio", tsPDF);
    edtRelatorio->setReadOnly(true);
    pl->addWidget(new QLabel(QStringLiteral("E-mail do contador:"), tsPDF), 0, 0);
    pl->addWidget(edtEmail, 0, 1, 1, 3);
    pl->addWidget(new QLabel(QStringLiteral("Arquivo XML (ZIP):"), tsPDF), 1, 0);
    pl->addWidget(edtArquivo, 1, 1, 1, 3);
    pl->addWidget(new QLabel(QStringLiteral("Pasta do relatório:"), tsPDF), 2, 0);
    pl->addWidget(edtRelatorio, 2, 1, 1, 3);
    ProgressBar1 = new QProgressBar(tsPDF);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 1 at value 0 draws an empty bar; Qt shows a moving busy bar when both ends
    // are 0.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    pl->addWidget(ProgressBar1, 3, 0, 1, 4);
    BitBtn1 = botao("BitBtn1", QStringLiteral("Gerar"), tsPDF);
    Button1 = botao("Button1", QStringLiteral("Enviar E-mail"), tsPDF);
    BitBtn2 = botao("BitBtn2", QStringLiteral("Sair"), tsPDF);
    pl->addWidget(BitBtn1, 4, 1);
    pl->addWidget(Button1, 4, 2);
    pl->addWidget(BitBtn2, 4, 3);
    PagUtilidade->addTab(tsPDF, QStringLiteral("Gerar PDF / XML"));
    tsDocumentos = new QWidget(PagUtilidade);
    auto* dl = new QVBoxLayout(tsDocumentos);
    auto* dt = new QHBoxLayout;
    cbTipo = new QComboBox(tsDocumentos);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The order is part of the logic: btnAdicionarClick treats index 0 as a quotation and anything
    // else as an order.
    cbTipo->addItems({QStringLiteral("ORÇAMENTO"), QStringLiteral("PEDIDO")});
    edtNumero = campo("edtNumero", tsDocumentos);
    btnAdicionar = botao("btnAdicionar", QStringLiteral("Adicionar"), tsDocumentos);
    dt->addWidget(cbTipo);
    dt->addWidget(edtNumero, 1);
    dt->addWidget(btnAdicionar);
    dl->addLayout(dt);
    DBGrid3 =
        grade("DBGrid3", {QStringLiteral("Tipo"), QStringLiteral("Número"), QStringLiteral("Total")}, tsDocumentos);
    dl->addWidget(DBGrid3, 1);
    auto* db = new QHBoxLayout;
    lblTotalDocumentos = new QLabel(QStringLiteral("0,00"), tsDocumentos);
    lblTotalDocumentos->setObjectName(QStringLiteral("lblTotalDocumentos"));
    btnTransmitirLote = botao("btnTransmitirLote", QStringLiteral("Transmitir"), tsDocumentos);
    auto* sair = botao("btnSair", QStringLiteral("Sair"), tsDocumentos);
    db->addWidget(lblTotalDocumentos, 1);
    db->addWidget(btnTransmitirLote);
    db->addWidget(sair);
    dl->addLayout(db);
    PagUtilidade->addTab(tsDocumentos, QStringLiteral("Importar Documentos"));
    PagUtilidade->hide();
    raiz->addWidget(PagUtilidade);

    // Handlers.
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmNFCe::btnCancelarClick);
    connect(bbInutilizar, &QPushButton::clicked, this, &TfrmNFCe::bbInutilizarClick);
    connect(btnRecuperar, &QPushButton::clicked, this, &TfrmNFCe::btnRecuperarClick);
    connect(btnTransmitir, &QPushButton::clicked, this, &TfrmNFCe::btnTransmitirClick);
    connect(btnLote, &QPushButton::clicked, this, &TfrmNFCe::btnLoteClick);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* visualizar = PopupMenu1->addAction(QStringLiteral("Visualizar"));
    visualizar->setObjectName(QStringLiteral("Visualizar1"));
    QAction* imprimir = PopupMenu1->addAction(QStringLiteral("Imprimir"));
    imprimir->setObjectName(QStringLiteral("Imprimir1"));
    connect(visualizar, &QAction::triggered, this, &TfrmNFCe::Visualizar1Click);
    connect(imprimir, &QAction::triggered, this, &TfrmNFCe::Imprimir1Click);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmNFCe::cxImprimirClick);
    connect(btnRelatorio, &QPushButton::clicked, this, &TfrmNFCe::btnRelatorioClick);
    connect(btnEmail, &QPushButton::clicked, this, &TfrmNFCe::btnEmailClick);
    connect(btnGerarPDF, &QPushButton::clicked, this, &TfrmNFCe::btnPDFClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmNFCe::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmNFCe::Button1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmNFCe::BitBtn2Click);
    connect(btnEnviar, &QPushButton::clicked, this, &TfrmNFCe::actEnviarExecute);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmNFCe::btnFecharClick);
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmNFCe::btnFiltrarClick);
    // Uses clicked, which reacts to the user and not to setChecked, so AtualizarRotuloTerminal can
    // clear the box without starting another query.
    connect(chkSomenteMeuTerminal, &QCheckBox::clicked, this, &TfrmNFCe::chkSomenteMeuTerminalClick);
    // textEdited fires for the user's typing only, so text set by code would not start a search.
    connect(edtLoc, &QLineEdit::textEdited, this, &TfrmNFCe::edtLocChange);
    connect(TabSet1, &QTabBar::currentChanged, this, &TfrmNFCe::TabSet1Change);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmNFCe::DBGrid1TitleClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1, &QTableWidget::itemSelectionChanged, this, &TfrmNFCe::dsVendaDataChange);
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid2DblClick(); });
    connect(btnDetalhesTec, &QPushButton::clicked, this, &TfrmNFCe::btnDetalhesTecClick);
    connect(Button2, &QPushButton::clicked, this, &TfrmNFCe::Button2Click);
    connect(btnInutilizar, &QPushButton::clicked, this, &TfrmNFCe::btnInutilizarClick);
    connect(fecharInu, &QPushButton::clicked, this, &TfrmNFCe::btnSairClick);
    connect(btnAdicionar, &QPushButton::clicked, this, &TfrmNFCe::btnAdicionarClick);
    connect(btnTransmitirLote, &QPushButton::clicked, this, &TfrmNFCe::btnTransmitirLoteClick);
    connect(sair, &QPushButton::clicked, this, &TfrmNFCe::btnSairClick);

    // The second row: the same commands, captions on two lines.
    const std::pair<QPushButton*, QString> linha2[] = {
        {btnCancelar, QStringLiteral("F2\nCancelar")},    {bbInutilizar, QStringLiteral("F3\nInutilizar")},
        {btnRecuperar, QStringLiteral("F4\nRecuperar")},  {btnTransmitir, QStringLiteral("F5\nTransmitir")},
        {btnImprimir, QStringLiteral("F6\nImprimir")},    {btnRelatorio, QStringLiteral("F7\nRelatório")},
        {btnEmail, QStringLiteral("F8\nEmail")},          {btnLote, QStringLiteral("F9\nImportar Lote")},
        {btnGerarPDF, QStringLiteral("F11\nFechar Mês")}, {btnEnviar, QStringLiteral("Ctrl+E\nEnviar")}};
    for (const auto& [origem, texto] : linha2) {
        auto* b = new QToolButton(pnlSegundaLinha);
        // AplicarPermissoes looks these buttons up by the name "cx" plus the original's name, so
        // renaming a command button means changing the names there too.
        b->setObjectName(QStringLiteral("cx") + origem->objectName());
        b->setText(texto);
        b->setFocusPolicy(Qt::NoFocus);
        segunda->addWidget(b);
        // Forwards to the original button's click(), which does nothing while that button is
        // disabled. A command that is running is therefore blocked in both rows without disabling
        // the copy.
        connect(b, &QToolButton::clicked, origem, &QPushButton::click);
    }
    segunda->addStretch(1);
}

// Installs the filter on the widget and all its descendants, because a key press goes first to
// whichever child has the focus. Widgets created later, such as those of the details popup, are
// not watched.
void TfrmNFCe::VigiarTeclas(QWidget* w)
{
    w->installEventFilter(this);
    for (QWidget* filho : w->findChildren<QWidget*>()) filho->installEventFilter(this);
}

// Screen shortcuts are tried before the keys that depend on the focused widget. Returning true
// consumes the key, so it neither reaches the widget nor travels up to a watched parent, where the
// same command would run a second time.
bool TfrmNFCe::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (FormKeyDown(k->key(), k->modifiers())) return true;
    if (k->key() == Qt::Key_Delete && o == DBGrid3) {
        DBGrid3Excluir();
        return true;
    }
    // Receipts are never deleted from the list.
    if (k->key() == Qt::Key_Delete && o == DBGrid1) return true;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Enter walks through the period: from the start date to the end date, then to the filter
    // button.
    if (enter && o == maskInicio) {
        maskFim->setFocus();
        return true;
    }
    if (enter && o == maskFim) {
        btnFiltrar->setFocus();
        return true;
    }
    // Up and Down in the search box move the grid's selection while the cursor stays in the text.
    // The row is clamped: with three rows, Down on row 2 stays on 2 and Up on row 0 stays on 0.
    // With an empty grid the key goes on to the box.
    if (o == edtLoc && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && DBGrid1->rowCount() > 0) {
        const int atual = std::max(0, DBGrid1->currentRow());
        const int novo = std::clamp(atual + (k->key() == Qt::Key_Up ? -1 : 1), 0, DBGrid1->rowCount() - 1);
        DBGrid1->selectRow(novo);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Returns true when the key was a screen command, which makes eventFilter consume it. Combinations
// with Ctrl are tested first, since the plain function keys further down are reached only without
// Ctrl and Alt.
bool TfrmNFCe::FormKeyDown(int tecla, Qt::KeyboardModifiers mods)
{
    if ((mods & Qt::ControlModifier) && tecla == Qt::Key_E) {
        actEnviarExecute();
        return true;
    }
    // The status tabs from the keyboard: Ctrl+PgDown the next, Ctrl+PgUp the previous.
    if ((mods & Qt::ControlModifier) && (tecla == Qt::Key_PageDown || tecla == Qt::Key_PageUp)) {
        const int n = TabSet1->count();
        // Wraps around in both directions; going back adds n - 1 to avoid a negative remainder.
        // With five tabs, PgUp on tab 0 gives (0 + 4) % 5 = 4 and PgDown on tab 4 gives 5 % 5 = 0.
        // The index change reloads the list through TabSet1Change.
        TabSet1->setCurrentIndex((TabSet1->currentIndex() + (tecla == Qt::Key_PageDown ? 1 : n - 1)) % n);
        return true;
    }
    // Lets system combinations through. Without this test Alt+F4 would start the recovery command
    // of F4 instead of closing the window.
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (tecla) {
    case Qt::Key_F2:
        // F2, F4, F5 and F9 call their handlers directly, so hiding the buttons does not disable
        // the keys. Those handlers check PodeEditar themselves.
        btnCancelarClick();
        return true;
    case Qt::Key_F3:
        bbInutilizarClick();
        return true;
    case Qt::Key_F4:
        btnRecuperarClick();
        return true;
    case Qt::Key_F5:
        btnTransmitirClick();
        return true;
    case Qt::Key_F6:
        // click() respects the button's enabled state, so pressing F6 again while a print is
        // running has no effect.
        btnImprimir->click();
        return true;
    case Qt::Key_F7:
        btnRelatorio->click();
        return true;
    case Qt::Key_F8:
        btnEmail->click();
        return true;
    case Qt::Key_F9:
        btnLoteClick();
        return true;
    case Qt::Key_F10:
        edtLoc->setFocus();
        return true;
    case Qt::Key_F11:
        btnGerarPDF->click();
        return true;
    case Qt::Key_F12:
        maskInicio->setFocus();
        return true;
    default:
        return false;
    }
}

// ---- set-up ----------------------------------------------------------------------------------

void TfrmNFCe::FormCreate()
{
    // The leading space is part of the value: DBGrid1TitleClick compares with exactly " ASC", and
    // the text goes into the filter as it is.
    vOrdem = QStringLiteral(" ASC");
    // The default period runs from the first day of the current month to today: opened on the
    // 17th, it covers days 1 to 17. The date comes from the controller's clock service, so
    // replacing that service changes the period too.
    const QDate hoje = FGestao->Servicos().Agora().date();
    maskInicio->setText(QDate(hoje.year(), hoje.month(), 1).toString(kFormatoData));
    maskFim->setText(hoje.toString(kFormatoData));
    AplicarPermissoes();
}

// Asks the controller to evaluate the user's rights first, then shows or hides the commands that
// change receipts in both button rows. The other commands stay visible to users who may only look.
void TfrmNFCe::AplicarPermissoes()
{
    FGestao->AplicarPermissoes();
    const bool editar = FGestao->PodeEditar();
    for (QPushButton* b : {btnCancelar, bbInutilizar, btnTransmitir, btnRecuperar, btnLote}) b->setVisible(editar);
    for (QToolButton* b : pnlSegundaLinha->findChildren<QToolButton*>()) {
        const QString nome = b->objectName();
        if (nome == QLatin1String("cxbtnCancelar") || nome == QLatin1String("cxbbInutilizar") ||
            nome == QLatin1String("cxbtnTransmitir") || nome == QLatin1String("cxbtnRecuperar") ||
            nome == QLatin1String("cxbtnLote"))
            b->setVisible(editar);
    }
}

void TfrmNFCe::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the tab becomes visible again; the flag keeps later ones
    // from resetting the sort order and reloading. It is set before FormShow, which can open a
    // dialog and so process further events.
    if (FMostrada) return;
    FMostrada = true;
    FormShow();
}

// Does the work that needs a visible screen. An unregistered terminal gives a warning but does not
// stop the list from loading; only the terminal filter is then unavailable. The series has to be
// read before the label that shows it.
void TfrmNFCe::FormShow()
{
    if (!FGestao->CarregarSerieLocal())
        TDialogo::Avisar(QStringLiteral("NFC-e"), QStringLiteral("Terminal não cadastrado!"));
    CarregarSerieLocal();
    AtualizarRotuloTerminal();
    idx = 0;
    // Runs the first query by simulating a click on the first title. Since idx is 0 and the order
    // is " ASC", the click counts as a repeat and flips it, so the first list comes in descending
    // order of column 0.
    DBGrid1TitleClick(0);
    edtLoc->setFocus();
}

void TfrmNFCe::FormActivate()
{
    FDados.vForm = this;
    FDados.GetComponentes();
}

void TfrmNFCe::CarregarSerieLocal()
{
    vSerieLocal = FGestao->SerieLocal();
}

// Shows the local series, in red while the list is restricted to it. Without a series the checkbox
// is cleared and disabled, so the filter can't ask for a terminal that isn't known.
void TfrmNFCe::AtualizarRotuloTerminal()
{
    if (!vSerieLocal.isEmpty()) {
        lblTerminalLocal->setText(QStringLiteral("Terminal local: SERIE ") + vSerieLocal);
        chkSomenteMeuTerminal->setEnabled(true);
        lblTerminalLocal->setStyleSheet(chkSomenteMeuTerminal->isChecked() ? QStringLiteral("color: red;") : QString());
    } else {
        lblTerminalLocal->setText(QStringLiteral("Terminal local: -"));
        lblTerminalLocal->setStyleSheet(QStringLiteral("color: grey;"));
        chkSomenteMeuTerminal->setChecked(false);
        chkSomenteMeuTerminal->setEnabled(false);
    }
}

// ---- list ------------------------------------------------------------------------------------

void TfrmNFCe::localiza()
{
    // The filter must be refreshed before the query, which reads the controller's copy and not the
    // widgets. The rows come back through ListaPronta, which calls PreencherLista.
    AplicarFiltro();
    FGestao->localiza();
}

// Copies the screen's criteria into the controller without querying. The report and the month page
// call it as well, so they use the dates and text now on screen even if the list was not reloaded
// after the last edit.
void TfrmNFCe::AplicarFiltro()
{
    uFiltroNFCe::TFiltroNFCe& f = FGestao->Filtro;
    f.somenteTerminal = chkSomenteMeuTerminal->isChecked();
    // An incomplete or impossible date, such as 31/02, gives an invalid QDate here and raises no
    // error.
    f.inicio = QDate::fromString(maskInicio->text(), kFormatoData);
    f.fim = QDate::fromString(maskFim->text(), kFormatoData);
    f.texto = uFiltroNFCe::TextoDeBusca(edtLoc->text());
    f.idx = idx;
    f.ordem = vOrdem;
    f.aba = TabSet1->currentIndex();
}

void TfrmNFCe::PreencherLista()
{
    const QVector<TLinhaNFCe>& linhas = FGestao->Linhas();
    // Refilling changes the selection several times. With signals blocked, those changes don't
    // move the controller's position to a row that is half filled; the call at the end updates the
    // details once.
    const QSignalBlocker b(DBGrid1);
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r) {
        const TLinhaNFCe& l = linhas[r];
        const QStringList valores{l.Serie,
                                  QString::number(l.Numero),
                                  l.DataEmissao.toString(kFormatoData),
                                  l.Chave,
                                  l.Protocolo,
                                  l.CpfNota,
                                  l.Caixa,
                                  l.Login,
                                  l.Vendedor,
                                  moeda(l.Total),
                                  l.FkVenda > 0 ? QString::number(l.FkVenda) : QString(),
                                  l.UltimoXMotivo,
                                  l.TextoSituacao()};
        for (int c = 0; c < valores.size(); ++c) DBGrid1->setItem(r, c, celula(valores[c], r));
        DBGrid1->item(r, 0)->setData(Qt::UserRole, l.Codigo);
    }
    lblTotal->setText(QStringLiteral("R$ ") + moeda(FGestao->TotalLista()));
    // Goes back to the controller's current row after a reload. A negative position means none,
    // and the first row is selected instead.
    if (!linhas.isEmpty()) DBGrid1->selectRow(std::max(0, FGestao->Atual()));
    dsVendaDataChange();
}

// Returns 0 when there is no current receipt; Button2Click takes zero or less as nothing to do.
int TfrmNFCe::CodigoAtual() const
{
    const TLinhaNFCe* l = FGestao->LinhaAtual();
    return l ? l->Codigo : 0;
}

void TfrmNFCe::dsVendaDataChange()
{
    // The controller is moved to the grid's row before anything is read, because LinhaAtual and
    // the commands work on the controller's position and not on the grid.
    if (DBGrid1->currentRow() >= 0) FGestao->Posicionar(DBGrid1->currentRow());
    const TLinhaNFCe* l = FGestao->LinhaAtual();
    // With no receipt, the captions go back to their bare form and the items are emptied, so
    // nothing of the previous receipt stays on screen.
    if (!l) {
        lblStatusSefaz->setText(QStringLiteral("Status SEFAZ:"));
        lblTentativas->setText(QStringLiteral("Tentativas:"));
        lblUltimaTentativa->setText(QStringLiteral("Última tentativa:"));
        lblUltimaMsg->setText(QStringLiteral(" "));
        edtChave->clear();
        DBGrid2->setRowCount(0);
        return;
    }
    // A receipt without a stored status code shows only the caption; converting the null value to
    // int would show a misleading 0.
    lblStatusSefaz->setText(QStringLiteral("Status SEFAZ: ") +
                            (l->UltimoCStat.isNull() ? QString() : QString::number(l->UltimoCStat.toInt())));
    lblTentativas->setText(QStringLiteral("Tentativas: ") + QString::number(l->Tentativas));
    lblUltimaTentativa->setText(QStringLiteral("Última tentativa: ") +
                                (l->UltimaTentativa.isValid()
                                     ? l->UltimaTentativa.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                     : QString()));
    lblUltimaMsg->setText(l->UltimoXMotivo.trimmed().isEmpty() ? QStringLiteral(" ") : l->UltimoXMotivo);
    edtChave->setText(l->Chave);
    PreencherItens();
}

// Loads the items of the current receipt; it runs again on each selection change and after
// operations that can alter items. A read failure is written to the log instead of opening a
// dialog, and leaves an empty grid with the receipt's own total still shown.
void TfrmNFCe::PreencherItens()
{
    const TLinhaNFCe* l = FGestao->LinhaAtual();
    DBGrid2->setRowCount(0);
    if (!l) return;
    QVector<TItemNFCe> itens;
    try {
        itens = FGestao->Itens(l->Codigo);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("NFCe"), QStringLiteral("itens da NFC-e"), QString::fromUtf8(e.what()));
    }
    DBGrid2->setRowCount(int(itens.size()));
    Currency total;
    for (int r = 0; r < itens.size(); ++r) {
        const TItemNFCe& i = itens[r];
        total += i.Total;
        // The order follows the titles of DBGrid2, where two columns are called Total: the first
        // one takes ValorItem and the one after the discount takes Total.
        const QStringList valores{QString::number(i.Item),
                                  i.CodBarra,
                                  QString::number(i.Produto),
                                  i.Descricao,
                                  i.Qtd.toString(3),
                                  i.Unidade,
                                  moeda(i.Preco),
                                  moeda(i.ValorItem),
                                  moeda(i.Desconto),
                                  moeda(i.Total)};
        for (int c = 0; c < valores.size(); ++c) DBGrid2->setItem(r, c, celula(valores[c], r));
        // The product code travels in the first cell's user data, where DBGrid2DblClick picks it
        // up to open the product.
        DBGrid2->item(r, 0)->setData(Qt::UserRole, i.Produto);
    }
    // The two labels let the user compare the receipt's stored total with the sum of its item
    // rows.
    lblTotalCupom->setText(moeda(l->Total));
    lblTotalItens->setText(moeda(total));
}

// Sorts by the clicked column: a new column starts ascending, and a repeated click on an ascending
// one turns it descending. Clicking column 3 twice gives " ASC" and then " DESC", and a third
// click gives " ASC" again. Columns above 10, the last message and the status, are ignored.
void TfrmNFCe::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna > 10) return;
    vOrdem = coluna == idx && vOrdem == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    idx = coluna;
    const auto colunas = uFiltroNFCe::Colunas();
    for (int c = 0; c <= 10; ++c) {
        const QString titulo = QString::fromUtf16(colunas[size_t(c)].titulo);
        // The titles are rebuilt from the column table each time, so the ">>" mark leaves the old
        // column. The grid takes ownership of the new header item and deletes the one it replaces.
        auto* h = new QTableWidgetItem(c == idx ? QStringLiteral(">>") + titulo : titulo);
        QFont f = DBGrid1->horizontalHeader()->font();
        f.setBold(c == idx);
        h->setFont(f);
        DBGrid1->setHorizontalHeaderItem(c, h);
    }
    lblLocalizar->setText(QStringLiteral("Localizar <<") + QString::fromUtf16(colunas[size_t(idx)].titulo) +
                          QStringLiteral(">>"));
    localiza();
    // When sorting by issue date the cursor goes to the start of the period; for the other columns
    // it goes to the search box.
    if (idx == uFiltroNFCe::kColunaDataEmissao)
        maskInicio->setFocus();
    else
        edtLoc->setFocus();
}

// Runs a complete query for each edit of the text, as the search has no delay of its own.
void TfrmNFCe::edtLocChange()
{
    localiza();
}

void TfrmNFCe::TabSet1Change(int)
{
    localiza();
    DBGrid1->setColumnHidden(uFiltroNFCe::kColunaUltimaMensagem, true);
}

void TfrmNFCe::btnFiltrarClick()
{
    localiza();
    edtLoc->setFocus();
}

void TfrmNFCe::chkSomenteMeuTerminalClick()
{
    AtualizarRotuloTerminal();
    localiza();
}

void TfrmNFCe::DBGrid1DblClick()
{
    PageControl1->setCurrentIndex(1);
}

// Opens the product of the clicked item if the user may edit products. The items are read again
// afterwards, so changes made in that screen can show up.
void TfrmNFCe::DBGrid2DblClick()
{
    if (!FDados.vLiberaProduto) {
        TDialogo::Mensagem(QStringLiteral("Usuário não tem permissão para alterar os dados cadastrais do produto!"));
        return;
    }
    const int r = DBGrid2->currentRow();
    if (r < 0 || !DBGrid2->item(r, 0)) return;
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produto"),
                        DBGrid2->item(r, 0)->data(Qt::UserRole).toInt(), this);
    PreencherItens();
}

void TfrmNFCe::btnFecharClick()
{
    FGestao->Fechar();
    close();
}

void TfrmNFCe::ErroDaTela(const std::exception& e)
{
    TDialogo::Erro(QStringLiteral("NFC-e"), QString::fromUtf8(e.what()));
}

// Selects the page before making the area visible, so the page used before does not appear for a
// moment.
void TfrmNFCe::MostrarPagina(QWidget* pagina)
{
    PagUtilidade->setCurrentWidget(pagina);
    PagUtilidade->show();
}

void TfrmNFCe::btnSairClick()
{
    PagUtilidade->hide();
}

// ---- commands --------------------------------------------------------------------------------

void TfrmNFCe::btnCancelarClick()
{
    // The button is hidden from users without edit rights, but F2 still arrives here, so the right
    // is tested again. The button stays disabled during the call to keep a second click from
    // starting another cancellation.
    if (!FGestao->PodeEditar()) return;
    btnCancelar->setEnabled(false);
    FGestao->btnCancelarClick();
    btnCancelar->setEnabled(true);
}

void TfrmNFCe::bbInutilizarClick()
{
    const std::optional<TInutilizacaoNFCe> p = FGestao->bbInutilizarClick();
    // No value means the controller did not prepare a voiding request, and the page stays closed.
    if (!p) return;
    edtAno->setText(p->Ano);
    edtModelo->setText(p->Modelo);
    edtSerie->setText(p->Serie);
    edtInicial->setText(p->Inicial);
    edtFinal->setText(p->Final);
    edtJustificativa->setText(p->Justificativa);
    MostrarPagina(tsInutilizar);
    // The first number is selected so that typing replaces the suggested value.
    edtInicial->setFocus();
    edtInicial->selectAll();
}

// Hides the form while the request is sent and shows it again afterwards with the typed values
// still in it, so the user can correct them or enter another range.
void TfrmNFCe::btnInutilizarClick()
{
    btnInutilizar->setEnabled(false);
    PagUtilidade->hide();
    // Lets the window repaint without the form before the call below occupies the thread. User
    // input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TInutilizacaoNFCe p;
    p.Ano = edtAno->text();
    p.Modelo = edtModelo->text();
    p.Serie = edtSerie->text();
    p.Inicial = edtInicial->text();
    p.Final = edtFinal->text();
    p.Justificativa = edtJustificativa->text();
    FGestao->btnInutilizarClick(p);
    btnInutilizar->setEnabled(true);
    MostrarPagina(tsInutilizar);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmNFCe::btnRecuperarClick()
{
    if (!FGestao->PodeEditar()) return;
    btnRecuperar->setEnabled(false);
    FGestao->btnRecuperarClick();
    btnRecuperar->setEnabled(true);
}

void TfrmNFCe::btnTransmitirClick()
{
    if (!FGestao->PodeEditar()) return;
    btnTransmitir->setEnabled(false);
    FGestao->btnTransmitirClick();
    btnTransmitir->setEnabled(true);
    // On the contingency tab the NCM codes of the items are checked after the attempt. CodigoAtual
    // is read at this point, so it refers to the receipt that is current once the transmission
    // call has returned.
    if (TabSet1->currentIndex() == uFiltroNFCe::kAbaContingencia) FGestao->VerificarNCMItens(CodigoAtual());
}

void TfrmNFCe::btnLoteClick()
{
    if (!FGestao->PodeEditar()) return;
    try {
        // If the controller fails to prepare the batch, the error is shown and the page is not
        // opened. Otherwise the grid is filled before the page appears.
        FGestao->btnLoteClick();
    } catch (const std::exception& e) {
        ErroDaTela(e);
        return;
    }
    PreencherDocumentos();
    MostrarPagina(tsDocumentos);
    cbTipo->setFocus();
}

// Reloads the batch grid and its total. If the documents can't be read, the error is shown and the
// grid is emptied rather than left with old rows.
void TfrmNFCe::PreencherDocumentos()
{
    QVector<TDocumentoNFCe> docs;
    try {
        docs = FGestao->Documentos();
    } catch (const std::exception& e) {
        ErroDaTela(e);
    }
    DBGrid3->setRowCount(int(docs.size()));
    Currency total;
    for (int r = 0; r < docs.size(); ++r) {
        const TDocumentoNFCe& d = docs[r];
        total += d.Total;
        DBGrid3->setItem(r, 0, celula(d.Tipo, r));
        DBGrid3->setItem(r, 1, celula(QString::number(d.Numero), r));
        DBGrid3->setItem(r, 2, celula(moeda(d.Total), r));
        // Keeps the document's code with the row, since DBGrid3Excluir deletes by code and not by
        // the number on screen.
        DBGrid3->item(r, 0)->setData(Qt::UserRole, d.Codigo);
    }
    lblTotalDocumentos->setText(moeda(total));
}

void TfrmNFCe::btnAdicionarClick()
{
    try {
        if (cbTipo->currentIndex() == 0)
            FGestao->AdicionarOrcamento(edtNumero->text());
        else
            FGestao->AdicionarPedido(edtNumero->text());
    } catch (const std::exception& e) {
        ErroDaTela(e);
    }
    // Reloads after a failure as well, so the grid shows what is really in the batch.
    PreencherDocumentos();
}

void TfrmNFCe::btnTransmitirLoteClick()
{
    try {
        // The receipt list is queried again only when the batch reports a result above zero;
        // otherwise the current list and selection stay as they are.
        if (FGestao->btnTransmitirLoteClick() > 0) localiza();
    } catch (const std::exception& e) {
        ErroDaTela(e);
    }
}

// Reached with the Delete key on the batch grid. It does nothing without a selected row, asks for
// confirmation, and reloads the grid whether or not the deletion worked.
void TfrmNFCe::DBGrid3Excluir()
{
    const int r = DBGrid3->currentRow();
    if (r < 0 || !DBGrid3->item(r, 0)) return;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja excluir DOCUMENTO?"))) return;
    try {
        FGestao->ExcluirDocumento(DBGrid3->item(r, 0)->data(Qt::UserRole).toInt());
    } catch (const std::exception& e) {
        ErroDaTela(e);
    }
    PreencherDocumentos();
}

// Rebuilds the current receipt's item rows from its XML and then shows them. Both the edit right
// and an existing receipt are required. The code is read once at the start, so the XML and the
// rebuilt items belong to the same receipt.
void TfrmNFCe::Button2Click()
{
    if (!FGestao->PodeEditar()) return;
    const int codigo = CodigoAtual();
    if (codigo <= 0) return;
    try {
        FGestao->RecriarItensDoXML(codigo, FGestao->Xml(codigo));
    } catch (const std::exception& e) {
        ErroDaTela(e);
    }
    PreencherItens();
}

void TfrmNFCe::actEnviarExecute()
{
    btnEnviar->setEnabled(false);
    FGestao->btnWhatsClick();
    btnEnviar->setEnabled(true);
}

// ---- printing, report, e-mail and the month page ---------------------------------------------

void TfrmNFCe::cxImprimirClick()
{
    // Without a current receipt the menu does not open. popup() returns at once; the work happens
    // in the handler of the chosen action.
    if (!FGestao->LinhaAtual()) return;
    PopupMenu1->popup(QCursor::pos());
}

void TfrmNFCe::Visualizar1Click()
{
    // Closes the menu first, so it does not stay on screen while the preview is open.
    PopupMenu1->hide();
    FGestao->Visualizar1Click();
}

void TfrmNFCe::Imprimir1Click()
{
    PopupMenu1->hide();
    btnImprimir->setEnabled(false);
    FGestao->Imprimir1Click();
    btnImprimir->setEnabled(true);
}

void TfrmNFCe::btnRelatorioClick()
{
    btnRelatorio->setEnabled(false);
    // Refreshes the filter without reloading the list, so the report covers the criteria on screen
    // even when they were edited after the last query.
    AplicarFiltro();
    try {
        FGestao->btnRelatorioClick();
    } catch (const std::exception& e) {
        ErroDaTela(e);
    }
    btnRelatorio->setEnabled(true);
    PreencherItens();
}

// Asks the controller for the message of the current receipt and opens the e-mail dialog with its
// fields filled in. The dialog is a local object, destroyed when this block ends. If no message
// comes back, nothing opens.
void TfrmNFCe::btnEmailClick()
{
    btnEmail->setEnabled(false);
    const std::optional<TGestaoNFCe::TEmailNFCe> m = FGestao->btnEmailClick();
    if (m) {
        TFrmEmail frm(FDados, this);
        try {
            frm.vNumero = m->Numero;
            frm.vNome = m->Nome;
            frm.vTipo = m->Tipo;
            frm.vTituloAnexo.clear();
            frm.eNotaFiscal = true;
            frm.AnexaArquivo = false;
            for (const QString& a : m->Anexos) frm.LstAnexo->addItem(a);
            frm.edtEmail->setText(m->Destinatario);
            frm.EdtAssunto->setText(m->Assunto);
            frm.edtMensagem->setPlainText(m->Mensagem);
            TEnvioEmail& envio = frm.Envio();
            // The PDF is generated only when the XML could be loaded, and the first document is
            // read inside this test because only then is there one to index. The tax amounts and
            // the folder are set before ImprimirPDF, which has to find them in place.
            if (envio.CarregarDocumento(m->Xml)) {
                envio.DANFCe.vTribFed = m->TribFed;
                envio.DANFCe.vTribEst = m->TribEst;
                envio.DANFCe.vTribMun = m->TribMun;
                envio.DANFCe.SetPathPDF(m->PastaPDF);
                // A document with an invalid access key gets no PDF, but the dialog still opens.
                if (TGestaoNFCe::ChaveAcessoValida(envio.FiscNFe1.NotasFiscais()[0].NumID()))
                    envio.FiscNFe1.NotasFiscais().ImprimirPDF();
            }
            ServicoJanelas::Atual().Exibir(frm);
        } catch (const std::exception& e) {
            ErroDaTela(e);
        }
    }
    btnEmail->setEnabled(true);
}

// Prepares the page for the month's files with the period on screen. Nothing is generated yet;
// that starts with BitBtn1Click.
void TfrmNFCe::btnPDFClick()
{
    AplicarFiltro();
    const std::optional<TGestaoNFCe::TPaginaMesNFCe> p = FGestao->btnPDFClick();
    if (!p) return;
    edtEmail->clear();
    edtEmail->addItems(p->Contadores);
    // Set after the list is filled, because adding the first entry to an empty combo box also puts
    // that entry in the edit field.
    edtEmail->setEditText(p->Email);
    edtArquivo->setText(p->Arquivo);
    edtRelatorio->setText(p->PastaRelatorio);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    MostrarPagina(tsPDF);
}

// Generates the month's files for the period on screen, taking the filter again in case the dates
// changed after the page was opened. Both action buttons are disabled meanwhile, so the e-mail
// can't be sent while the files are still being written.
void TfrmNFCe::BitBtn1Click()
{
    AplicarFiltro();
    BitBtn1->setEnabled(false);
    Button1->setEnabled(false);
    FGestao->BitBtn1Click([this](int feitas, int total) {
        // The upper end is kept at 1 or more: a total of 0 gives the range 1 to 1, and a maximum
        // below the minimum is never passed. With 20 receipts the bar starts empty at 1 and is
        // full at 20.
        ProgressBar1->setRange(1, std::max(1, total));
        ProgressBar1->setValue(feitas);
        // The window keeps painting between receipts; no click reaches it meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    BitBtn1->setEnabled(true);
    Button1->setEnabled(true);
}

void TfrmNFCe::Button1Click()
{
    Button1->setEnabled(false);
    BitBtn1->setEnabled(false);
    // The controller reports its stages through the callback and the bar shows them on a scale of
    // 0 to 3. The address is the text in the box, whether chosen from the list or typed.
    ProgressBar1->setRange(0, 3);
    FGestao->Button1Click(edtEmail->currentText(), [this](int etapa) { ProgressBar1->setValue(etapa); });
    Button1->setEnabled(true);
    BitBtn1->setEnabled(true);
}

void TfrmNFCe::BitBtn2Click()
{
    PagUtilidade->hide();
}

// ---- technical details -----------------------------------------------------------------------

void TfrmNFCe::btnDetalhesTecClick()
{
    const QString texto = FGestao->TextoDetalhesTecnicos();
    const TLinhaNFCe* l = FGestao->LinhaAtual();
    if (texto.isEmpty() || !l) return;
    // The text and key are copied before the popup opens, so it goes on showing this receipt even
    // if the current row changes while it is open.
    FPopupTextoMemo = texto;
    FPopupChave = l->Chave;
    ExibirPopupDetalhesTecnicos();
}

// Builds the dialog on each opening, shows it and waits for it to close. The FPopup members point
// to its widgets so the handlers of this screen can reach them, and they are valid only during
// that time. Users without edit rights see the same panel with its controls disabled.
void TfrmNFCe::ExibirPopupDetalhesTecnicos()
{
    const bool ligada = FGestao->RetransmissaoLigada();
    const bool editar = FGestao->PodeEditar();
    TfrmDetalhesTecnicosNFCe dlg(this);
    dlg.setWindowTitle(QStringLiteral("Detalhes tecnicos - Chave ") + FPopupChave.left(20) + QStringLiteral("..."));
    auto* raiz = new QVBoxLayout(&dlg);
    auto* topo = new QWidget(&dlg);
    topo->setFixedHeight(115);
    auto* tl = new QHBoxLayout(topo);
    tl->setContentsMargins(0, 0, 0, 0);
    auto* fila = new QGroupBox(QStringLiteral("Fila de retransmissao automatica"), topo);
    fila->setFixedSize(540, 108);
    auto* flay = new QGridLayout(fila);
    FPopupChk = new QCheckBox(QStringLiteral("Habilitar retransmissao em background"), fila);
    FPopupChk->setObjectName(QStringLiteral("PopupChkAutoRetry"));
    FPopupChk->setChecked(ligada); // before the handler is attached: opening never writes
    FPopupChk->setEnabled(editar);
    auto* nota = new QLabel(QStringLiteral("(verifica a cada 5 min)"), fila);
    nota->setStyleSheet(QStringLiteral("color: grey; font-size: 8pt;"));
    FPopupLblUlt = new QLabel(QStringLiteral("Ultima varredura: --"), fila);
    FPopupLblProx = new QLabel(QStringLiteral("Proxima em: --"), fila);
    FPopupBtnForcar = new QPushButton(QStringLiteral("Forcar varredura agora"), fila);
    FPopupBtnForcar->setObjectName(QStringLiteral("PopupBtnForcar"));
    FPopupBtnForcar->setEnabled(editar);
    auto* trab = new QWidget(fila);
    auto* trabLay = new QHBoxLayout(trab);
    trabLay->setContentsMargins(0, 0, 0, 0);
    trabLay->addWidget(new QLabel(QStringLiteral("Transmissoes simultaneas:"), trab));
    FPopupSpinTrab = new QSpinBox(trab);
    FPopupSpinTrab->setObjectName(QStringLiteral("PopupSpinTrabalhadores"));
    // The range must come before the value: a spin box clamps to its current range, which by
    // default ends at 99.
    FPopupSpinTrab->setRange(1, FGestao->MaximoTrabalhadoresFila());
    FPopupSpinTrab->setValue(FGestao->TrabalhadoresFila()); // before the handler: opening never writes
    FPopupSpinTrab->setMinimumWidth(56);
    FPopupSpinTrab->setEnabled(editar);
    FPopupSpinTrab->setToolTip(QStringLiteral("NFC-e enviadas ao mesmo tempo pela fila (1 se a SEFAZ nao aceitar mais)"));
    trabLay->addWidget(FPopupSpinTrab);
    trabLay->addStretch(1);
    flay->setVerticalSpacing(2);
    flay->addWidget(FPopupChk, 0, 0);
    flay->addWidget(nota, 0, 1);
    flay->addWidget(FPopupLblUlt, 1, 0);
    flay->addWidget(trab, 1, 1);
    flay->addWidget(FPopupLblProx, 2, 0);
    flay->addWidget(FPopupBtnForcar, 2, 1);
    auto* hoje = new QGroupBox(QStringLiteral("Dashboard de hoje"), topo);
    hoje->setFixedSize(280, 108);
    auto* hl = new QVBoxLayout(hoje);
    FPopupLblAut = new QLabel(QStringLiteral("Autorizadas: 0"), hoje);
    FPopupLblCont = new QLabel(QStringLiteral("Em contingencia: 0"), hoje);
    FPopupLblRej = new QLabel(QStringLiteral("Rejeitadas: 0"), hoje);
    for (QLabel* l :
         {FPopupLblUlt.data(), FPopupLblProx.data(), FPopupLblAut.data(), FPopupLblCont.data(), FPopupLblRej.data()}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    hl->addWidget(FPopupLblAut);
    hl->addWidget(FPopupLblCont);
    hl->addWidget(FPopupLblRej);
    tl->addWidget(fila);
    tl->addWidget(hoje);
    tl->addStretch(1);
    raiz->addWidget(topo);
    FPopupMemo = new QPlainTextEdit(&dlg);
    FPopupMemo->setObjectName(QStringLiteral("PopupMemo"));
    FPopupMemo->setReadOnly(true);
    FPopupMemo->setFont(QFont(QStringLiteral("Consolas"), 9));
    // Long lines stay whole and scroll sideways, so the layout of the technical text is preserved.
    FPopupMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FPopupMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FPopupMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FPopupMemo->setPlainText(FPopupTextoMemo);
    raiz->addWidget(FPopupMemo, 1);
    connect(FPopupChk, &QCheckBox::clicked, this, &TfrmNFCe::PopupChkAutoRetryClick);
    // editingFinished comes on Enter or when the field loses focus, not for each step of the
    // arrows, so passing from 1 to 4 does not store 2 and 3.
    connect(FPopupSpinTrab, &QSpinBox::editingFinished, this, &TfrmNFCe::PopupSpinTrabalhadoresChange);
    connect(FPopupBtnForcar, &QPushButton::clicked, this, &TfrmNFCe::PopupBtnForcarClick);
    FPopupTimer = CriarTimerPopup(&dlg);
    connect(FPopupTimer, &QTimer::timeout, this, &TfrmNFCe::PopupAtualizarStatus);
    FPopupTimer->start();
    // Fills the panel at once; otherwise it would show the placeholder texts until the timer's
    // first tick.
    PopupAtualizarStatus();
    ServicoJanelas::Atual().Exibir(dlg);
    // The dialog is destroyed when this method returns. Clearing the pointers lets the handlers
    // recognise that no popup is open.
    FPopupChk = nullptr;
    FPopupSpinTrab = nullptr;
    FPopupBtnForcar = nullptr;
    FPopupLblUlt = FPopupLblProx = FPopupLblAut = FPopupLblCont = FPopupLblRej = nullptr;
    FPopupMemo = nullptr;
    FPopupTimer = nullptr;
}

void TfrmNFCe::PopupAtualizarStatus()
{
    // One label stands for all of them, as they are created and cleared together.
    if (!FPopupLblUlt) return;
    const TPainelFilaNFCe p = FGestao->PainelFila();
    FPopupLblAut->setText(QStringLiteral("Autorizadas: %1").arg(p.Autorizadas));
    FPopupLblCont->setText(QStringLiteral("Em contingencia: %1").arg(p.Contingencia));
    // One waiting receipt is enough to turn the count red; the empty style brings back the normal
    // colour when the count falls to zero.
    FPopupLblCont->setStyleSheet(p.Contingencia >= 1 ? QStringLiteral("color: red;") : QString());
    FPopupLblRej->setText(QStringLiteral("Rejeitadas: %1").arg(p.Rejeitadas));
    // These two texts come from the controller with their captions included, unlike the counts
    // above.
    FPopupLblUlt->setText(p.UltimaVarredura);
    FPopupLblProx->setText(p.Proxima);
}

// Passes the new state of the box on to the controller. The connection uses clicked, so only a
// user's change gets here.
void TfrmNFCe::PopupChkAutoRetryClick()
{
    if (!FPopupChk) return;
    FGestao->DefinirRetransmissao(FPopupChk->isChecked());
}

void TfrmNFCe::PopupSpinTrabalhadoresChange()
{
    if (!FPopupSpinTrab) return;
    const int valor = FPopupSpinTrab->value();
    // Leaving the field without a change also ends the editing, and Enter followed by a loss of
    // focus ends it twice. Comparing with the stored number avoids writing the same value again.
    if (valor == FGestao->TrabalhadoresFila()) return;
    // A refused write shows what is stored.
    if (!FGestao->DefinirTrabalhadoresFila(valor)) FPopupSpinTrab->setValue(FGestao->TrabalhadoresFila());
}

// Runs a queue pass at the user's request and refreshes the panel when it ends. A failure goes to
// the log; the closing message appears only if the controller reports that the pass ran.
void TfrmNFCe::PopupBtnForcarClick()
{
    if (!FPopupBtnForcar) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FPopupBtnForcar->setEnabled(false);
    // Paints the disabled button and the wait cursor before the pass begins, without accepting
    // clicks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool rodou = false;
    try {
        rodou = FGestao->ForcarVarredura();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("NFCe"), QStringLiteral("varredura forcada"), QString::fromUtf8(e.what()));
    }
    PopupAtualizarStatus();
    // The pass can run an event loop, so the button is tested again before use. It is enabled
    // according to the edit right, not unconditionally.
    if (FPopupBtnForcar) FPopupBtnForcar->setEnabled(FGestao->PodeEditar());
    // The normal cursor comes back before the message opens, so the user doesn't get a wait cursor
    // over a dialog that expects an answer.
    QApplication::restoreOverrideCursor();
    if (rodou)
        TDialogo::Informar(QStringLiteral("Detalhes técnicos"),
                           QStringLiteral("Varredura concluida. Veja o resultado nas abas."));
}
