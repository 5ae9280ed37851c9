/*
 * Shows the company's SAT receipts in a grid and passes the user's commands to TGestaoSAT, which
 * does the searching, sending and exporting. A search copies the status tab, the period and the
 * typed text into the shared Filtro, runs the query there and refills the grid from Cupons(). Grid
 * row i stands for Cupons()[i], so the selected receipt is found by index and the two must be
 * refilled together. Function keys reach the same handlers as the buttons through an event filter.
 * The constructor fills the service callbacks and builds the widgets; the first query waits for
 * the first show.
 */
#include "backoffice/sat/telas/FrmSat.h"

#include "backoffice/comum/telas/RelatorioPintado.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TelaRegistrada.h"
#include "pos/sat/DmSat.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Index-parallel with kCampos and with the width weights in FormShow. The loops and the range
// check on title clicks use the literals 10 and 9, so a new column has to be added in all of these
// places.
const char* const kTitulos[] = {"Série", "Número", "Dt.Emissão", "Chave", "Protocolo",
                                "CPF", "Caixa", "Usuário", "Vendedor", "Total"};
// The column index is also what OrdenarPor and Filtro.Coluna receive, so reordering the fields
// here changes which column the search sees for a clicked title.
const char* const kCampos[] = {"SERIE", "SAT_NUMERO_CFE", "DATA_EMISSAO", "CHAVE", "PROTOCOLO",
                               "CPF_NOTA", "CAIXA", "LOGIN", "VENDEDOR", "TOTAL"};
// Same order as the tabs of TabSet1: index 0 "Transmitidos" is T, 1 "Gravados" is G, 2
// "Contigência" is O and 3 "Cancelados" is C.
const char* const kSituacoes[] = {"T", "G", "O", "C"};

// Rounds to cents before formatting and swaps the point for a comma, with no thousands separator:
// 1234.5 becomes "1234,50".
QString moeda(const Currency& v)
{
    QString t = v.roundCents().toString(2);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A null value gives an empty cell, and so does a field the record lacks, since QSqlRecord::value
// returns an invalid QVariant for it. A null price is therefore blank, not "0,00".
QString textoCampo(const QSqlRecord& r, const QString& campo)
{
    const QVariant v = r.value(campo);
    if (v.isNull()) return {};
    if (campo == QLatin1String("DATA_EMISSAO")) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Money columns are recognised by name. A new one has to be listed here, or it falls through
    // to the plain text below, as QTD does.
    if (campo == QLatin1String("TOTAL") || campo == QLatin1String("PRECO") || campo == QLatin1String("VALOR_ITEM") ||
        campo == QLatin1String("VDESCONTO"))
        return moeda(Currency::fromVariant(v));
    return v.toString().trimmed();
}

// Builds a read-only grid where one whole row is selected at a time, which fits the commands, as
// they act on a single current row. The parent given owns the table.
QTableWidget* grade(const QString& nome, const QStringList& titulos, QWidget* pai)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->setStyleSheet(QStringLiteral("QTableWidget{background:#F5F8FA;alternate-background-color:#E7ECF1;}"
                                    "QTableWidget::item:selected{background:silver;color:black;font-weight:bold;}"));
    g->verticalHeader()->hide();
    return g;
}

// The period report ("Lista SAT"): the CF-e of the period with their status, key and total.
void montarRelatorio(TRelatorioPintado& r, const QVector<TCFeDoPeriodo>& linhas, const QDate& ini, const QDate& fim)
{
    // The values of each row are matched to these names by position, so both lists must keep the
    // same order.
    TConjuntoRelatorio c;
    c.campos = {QStringLiteral("NUMERO"), QStringLiteral("SAT_NUMERO_CFE"), QStringLiteral("DATA_EMISSAO"),
                QStringLiteral("CHAVE"), QStringLiteral("VIRTUAL_SITUACAO"), QStringLiteral("TOTAL")};
    Currency total;
    for (const TCFeDoPeriodo& l : linhas) {
        c.linhas.push_back({QString::number(l.Numero), QString::number(l.NumeroCFe),
                            l.DataEmissao.toString(QStringLiteral("dd/MM/yyyy")), l.Chave, l.VirtualSituacao(),
                            moeda(l.Total)});
        // Every row is listed, but just those with status T count. A T receipt of 10,00 and a C
        // receipt of 5,00 print two rows and "Total transmitido: 10,00".
        if (l.Situacao == QLatin1String("T")) total += l.Total;
    }
    // The dataset name is repeated in conjuntoPrincipal, and the variable names in
    // variaveisNoCabecalho; each pair must stay equal for the report to find its data.
    r.DefinirConjunto(QStringLiteral("frxDBDataset1"), c);
    r.DefinirVariavel(QStringLiteral("PARAMETRO"), QStringLiteral("Período de ") + ini.toString(QStringLiteral("dd/MM/yyyy")) +
                                                       QStringLiteral(" até ") + fim.toString(QStringLiteral("dd/MM/yyyy")));
    r.DefinirVariavel(QStringLiteral("TOTAL"), QStringLiteral("Total transmitido: ") + moeda(total));
    r.titulo = QStringLiteral("Relação de CF-e SAT");
    r.conjuntoPrincipal = QStringLiteral("frxDBDataset1");
    r.variaveisNoCabecalho = {QStringLiteral("PARAMETRO"), QStringLiteral("TOTAL")};
    r.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 0},
                 {QStringLiteral("SAT_NUMERO_CFE"), QStringLiteral("Nº CF-e"), 60},
                 {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 120},
                 {QStringLiteral("CHAVE"), QStringLiteral("Chave"), 200},
                 {QStringLiteral("VIRTUAL_SITUACAO"), QStringLiteral("Situação"), 520},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 640, true}};
}

} // namespace

// Registers the factory under the screen name. It keeps a single window: a second opening returns
// the living one and ignores the new parent.
void TfrmSat::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmSat"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // A QPointer turns null by itself when the window is deleted, so the next opening builds a
        // new window instead of returning a dangling pointer.
        static QPointer<TfrmSat> unica;
        if (unica) return unica.data();
        if (!Dados) return nullptr;
        unica = new TfrmSat(*Dados, dmSat, parent);
        return unica.data();
    });
}

TfrmSat::TfrmSat(TDados& dados, TDMSat* sat, QWidget* parent)
    : QWidget(parent), FDados(dados), FGestao(std::make_unique<TGestaoSAT>(dados, sat))
{
    setObjectName(QStringLiteral("frmSat"));
    setWindowTitle(QStringLiteral("SAT -  Cupom Fiscal Eletrônico"));
    // The callbacks capture this. They live inside FGestao, which the window owns.
    TServicosGestaoSAT& s = FGestao->Servicos();
    s.AutorizarSupervisor = [this] { return TFrmSupervisor::Autorizar(FDados, this); };
    s.AbrirProduto = [this](int produto) {
        AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produto"), produto, this);
    };
    // PDF and preview each build a fresh report through montarRelatorio, so a change to the
    // columns or the total reaches both.
    s.GravarRelatorioPdf = [this](const QVector<TCFeDoPeriodo>& l, const QDate& i, const QDate& f, const QString& arq) {
        TRelatorioPintado r(FDados, QStringLiteral("RelSat"));
        montarRelatorio(r, l, i, f);
        return r.GerarPdf(arq);
    };
    s.VisualizarRelatorio = [this](const QVector<TCFeDoPeriodo>& l, const QDate& i, const QDate& f) {
        TRelatorioPintado r(FDados, QStringLiteral("RelSat"));
        montarRelatorio(r, l, i, f);
        r.Visualizar(this);
    };
    // Repaints and timers run during long steps, but clicks and keys stay queued, so a second
    // command cannot start in the middle of a send through this call.
    s.Processar = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };

    auto* v = new QVBoxLayout(this);
    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // The tabs are added before currentChanged is connected further down, so selecting the first
    // tab here does not start a search.
    for (const char* t : {"Transmitidos", "Gravados", "Contigência", "Cancelados"}) TabSet1->addTab(QString::fromUtf8(t));
    v->addWidget(TabSet1);

    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Período de"), this));
    maskInicio = new QLineEdit(this);
    maskInicio->setObjectName(QStringLiteral("maskInicio"));
    // The mask fixes the slashes and shows "_" for missing digits. A half-typed date is still
    // possible; lerPeriodo deals with it.
    maskInicio->setInputMask(QStringLiteral("99/99/9999;_"));
    maskInicio->setMaximumWidth(110);
    filtro->addWidget(maskInicio);
    filtro->addWidget(new QLabel(QStringLiteral("até"), this));
    maskFim = new QLineEdit(this);
    maskFim->setObjectName(QStringLiteral("maskFim"));
    maskFim->setInputMask(QStringLiteral("99/99/9999;_"));
    maskFim->setMaximumWidth(110);
    filtro->addWidget(maskFim);
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Período"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    filtro->addWidget(btnFiltrar);
    lblLocalizar = new QLabel(QStringLiteral("F9 | Localizar "), this);
    filtro->addWidget(lblLocalizar);
    edtLoc = new QLineEdit(this);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setMaxLength(35);
    filtro->addWidget(edtLoc, 1);
    v->addLayout(filtro);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    QStringList titulos;
    for (const char* t : kTitulos) titulos << QString::fromUtf8(t);
    DBGrid1 = grade(QStringLiteral("DBGrid1"), titulos, PageControl1);
    DBGrid2 = grade(QStringLiteral("DBGrid2"),
                    {QStringLiteral("Item"), QStringLiteral("Cód.Barra"), QStringLiteral("Cód."), QStringLiteral("Descrição"),
                     QStringLiteral("Quantidade"), QStringLiteral("Und."), QStringLiteral("Preço"), QStringLiteral("Total"),
                     QStringLiteral("Desconto"), QStringLiteral("Total")},
                    PageControl1);
    // The item grid shares its page with the two totals, so the page, not the grid, becomes the
    // tab. Adding DBGrid2 to this layout moves it from PageControl1 to the page.
    auto* paginaItens = new QWidget(PageControl1);
    auto* vi = new QVBoxLayout(paginaItens);
    vi->addWidget(DBGrid2, 1);
    auto* ti = new QHBoxLayout;
    lblTotalItens = new QLabel(QStringLiteral("Total Items (Sem Desconto)>> 0,00"), paginaItens);
    lblTotalItens->setObjectName(QStringLiteral("lblTotalItens"));
    lblTotalCupom = new QLabel(QStringLiteral("Total (Sem Desconto)>> 0,00"), paginaItens);
    lblTotalCupom->setObjectName(QStringLiteral("lblTotalCupom"));
    ti->addWidget(lblTotalItens);
    ti->addStretch();
    ti->addWidget(lblTotalCupom);
    vi->addLayout(ti);
    // DBGrid1DblClick and btnSairClick address these tabs by number, 0 for the receipts and 1 for
    // the items, so the order matters.
    PageControl1->addTab(DBGrid1, QStringLiteral("Cupons"));
    PageControl1->addTab(paginaItens, QStringLiteral("Itens"));

    // The month export page, hidden until F10.
    pnlUtilitario = new QWidget(PageControl1);
    pnlUtilitario->setObjectName(QStringLiteral("pnlUtilitario"));
    auto* vu = new QVBoxLayout(pnlUtilitario);
    ProgressBar1 = new QProgressBar(pnlUtilitario);
    lblStatus = new QLabel(pnlUtilitario);
    vu->addWidget(ProgressBar1);
    vu->addWidget(lblStatus);
    auto* bu = new QHBoxLayout;
    btnGerar = new QPushButton(QStringLiteral("Gerar"), pnlUtilitario);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), pnlUtilitario);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    bu->addWidget(btnGerar);
    bu->addWidget(btnSair);
    bu->addStretch();
    vu->addLayout(bu);
    vu->addWidget(new QLabel(QStringLiteral("Enviar Email"), pnlUtilitario));
    vu->addWidget(new QLabel(QStringLiteral("E-Mail Contador"), pnlUtilitario));
    cbEmailContador = new QComboBox(pnlUtilitario);
    cbEmailContador->setObjectName(QStringLiteral("cbEmailContador"));
    cbEmailContador->setEditable(true);
    vu->addWidget(cbEmailContador);
    vu->addWidget(new QLabel(QStringLiteral("Arquivo"), pnlUtilitario));
    edtArquivo = new QLineEdit(pnlUtilitario);
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    vu->addWidget(edtArquivo);
    vu->addWidget(new QLabel(QStringLiteral("Caminho Relatório"), pnlUtilitario));
    edtRelatorio = new QLineEdit(pnlUtilitario);
    edtRelatorio->setObjectName(QStringLiteral("edtRelatorio"));
    vu->addWidget(edtRelatorio);
    btnEnviarEmail = new QPushButton(QStringLiteral("Enviar E-mail"), pnlUtilitario);
    btnEnviarEmail->setObjectName(QStringLiteral("btnEnviarEmail"));
    vu->addWidget(btnEnviarEmail);
    vu->addStretch();
    // The page is a child of PageControl1 but not yet a tab. Without hide() it would be drawn over
    // the tab widget when the window is shown.
    pnlUtilitario->hide();
    v->addWidget(PageControl1, 1);

    auto* info = new QHBoxLayout;
    lblChave = new QLabel(QStringLiteral("CHAVE NFC-e:"), this);
    lblChave->setObjectName(QStringLiteral("lblChave"));
    lblTotal = new QLabel(QStringLiteral("TOTAL DE NFC-E  | 0,00"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    info->addWidget(lblChave, 1);
    info->addWidget(lblTotal);
    v->addLayout(info);

    auto* barra = new QHBoxLayout;
    // Creates one command button, names it and appends it to the bar, so the order of the calls
    // below is the order on screen.
    auto botao = [&](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        barra->addWidget(b);
        return b;
    };
    btnCancelar = botao("btnCancelar", "F2 | Cancelar");
    btnEnviaTodos = botao("btnEnviaTodos", "F3 | Envia Todos");
    btnEnviar = botao("btnEnviar", "F4 | Enviar");
    btnImprimir = botao("btnImprimir", "F5 | Imprimir");
    btnRelatorio = botao("btnRelatorio", "F6 | Relatório");
    btnGerarPDF = botao("btnGerarPDF", "F10 | Gerar PDF");
    barra->addStretch();
    v->addLayout(barra);

    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnEnviaTodos, &QPushButton::clicked, this, [this] { btnEnviaTodosClick(); });
    connect(btnEnviar, &QPushButton::clicked, this, [this] { btnEnviarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnRelatorio, &QPushButton::clicked, this, [this] { btnRelatorioClick(); });
    connect(btnGerarPDF, &QPushButton::clicked, this, [this] { btnGerarPDFClick(); });
    connect(btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    connect(btnEnviarEmail, &QPushButton::clicked, this, [this] { btnEnviarEmailClick(); });
    // The date fields do not search by themselves. Edited dates count from this button or from the
    // next search or command that calls lerPeriodo.
    connect(btnFiltrar, &QPushButton::clicked, this, [this] {
        localiza();
        edtLoc->setFocus();
    });
    // Each change of the text runs the query again, including clearing the field.
    connect(edtLoc, &QLineEdit::textChanged, this, [this] { localiza(); });
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int) { localiza(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGrid1DblClick(); });
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGrid2DblClick(); });
    // Also fires while the grid is being refilled. Selecionado() checks the row against the new
    // list and gives an empty record when there is none, which leaves the label without a key.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        lblChave->setText(QStringLiteral("CHAVE NFC-e: ") + Selecionado().value(QStringLiteral("CHAVE")).toString().trimmed());
    });
    // Key events go to the widget with the focus, so the filter sits on the window and on its
    // children. The loop reaches just the widgets that exist by now, so it must stay after the
    // last one is created.
    installEventFilter(this);
    for (QWidget* filho : findChildren<QWidget*>()) filho->installEventFilter(this);

    // Creation: the period, the rights.
    maskInicio->setText(FGestao->Filtro.Inicio.toString(QStringLiteral("dd/MM/yyyy")));
    maskFim->setText(FGestao->Filtro.Fim.toString(QStringLiteral("dd/MM/yyyy")));
    FGestao->CarregarPermissoes();
}

// Destroying the unique_ptr in FGestao needs the complete TGestaoSAT type, which is known here.
TfrmSat::~TfrmSat() = default;

// Each show makes this window the data module's current form again. FormShow runs just the first
// time, so a hidden and reshown window keeps its period, order and selection.
void TfrmSat::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FDados.vForm = this;
    FDados.GetComponentes();
    if (!FMostrado) {
        FMostrado = true;
        FormShow();
    }
}

void TfrmSat::FormShow()
{
    FGestao->VerificarTerminal();
    cbEmailContador->clear();
    cbEmailContador->addItems(FGestao->EmailsContador());
    // Shares of the window width, in the order of kTitulos. At width 1000 the series gets 40 and
    // is raised to the minimum of 70, while the key gets about 210.
    const double pesos[] = {0.04, 0.07, 0.06, 0.21, 0.09, 0.09, 0.09, 0.09, 0.09, 0.08};
    const int largura = std::max(width(), 1000);
    for (int i = 0; i < 10; ++i) DBGrid1->setColumnWidth(i, std::max(int(largura * pesos[i]), 70));
    // One click on the series title: the list by series, then by CF-e number descending.
    FGestao->Filtro.Coluna = 0;
    // Column 0 with ASC is set beforehand so that the simulated click finds the same column and
    // flips the order to DESC. That click also runs the first search.
    FGestao->Filtro.Ordem = QStringLiteral(" ASC");
    DBGrid1TitleClick(0);
    edtLoc->setFocus();
}

// A date that does not parse, such as 31/02/2024 or one with digits missing, leaves the previous
// bound in the filter, though the field still shows what was typed.
void TfrmSat::lerPeriodo()
{
    const QDate i = QDate::fromString(maskInicio->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate f = QDate::fromString(maskFim->text(), QStringLiteral("dd/MM/yyyy"));
    if (i.isValid()) FGestao->Filtro.Inicio = i;
    if (f.isValid()) FGestao->Filtro.Fim = f;
}

// -1 stands for no title clicked, so column and direction stay as they are.
void TfrmSat::localiza()
{
    buscar(-1);
}

// Widgets are read into Filtro first, because OrdenarPor and Localizar both search with what it
// holds. A column of 0 or more goes through OrdenarPor, which may turn the direction.
void TfrmSat::buscar(int coluna)
{
    lerPeriodo();
    TFiltroSAT& f = FGestao->Filtro;
    f.Texto = edtLoc->text();
    // currentIndex() is -1 when no tab is current; the clamp turns that into 0, status T, and
    // keeps the array access in range.
    f.Situacao = QString::fromLatin1(kSituacoes[std::clamp(TabSet1->currentIndex(), 0, 3)]);
    try {
        if (coluna >= 0)
            FGestao->OrdenarPor(coluna);
        else
            FGestao->Localizar();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        // On a failed query the grid is not refilled; the user sees the message and the rows from
        // before.
        return;
    }
    preencherLista();
}

// Going through zero rows deletes the old items and drops the current cell, so choosing the last
// row afterwards counts as a change and refreshes the key label.
void TfrmSat::preencherLista()
{
    const QVector<QSqlRecord>& l = FGestao->Cupons();
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(l.size());
    for (int i = 0; i < l.size(); ++i)
        for (int c = 0; c < 10; ++c) {
            auto* it = new QTableWidgetItem(textoCampo(l[i], QString::fromLatin1(kCampos[c])));
            if (c == 9) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, it);
        }
    // The last row becomes current.
    if (!l.isEmpty()) DBGrid1->setCurrentCell(int(l.size()) - 1, 0);
    lblTotal->setText(QStringLiteral("TOTAL DE NFC-E  | ") + moeda(FGestao->TotalCupons()));
}

// Returns a copy, so a record handed to a command survives a later reload of the list. With no
// current row, or a row beyond the list, the record is empty.
QSqlRecord TfrmSat::Selecionado() const
{
    const int r = DBGrid1->currentRow();
    const QVector<QSqlRecord>& l = FGestao->Cupons();
    return r >= 0 && r < l.size() ? l[r] : QSqlRecord();
}

// Reads the items of the selected receipt from the database when called; with none selected the
// grid is emptied and no query runs.
void TfrmSat::preencherItens()
{
    const QSqlRecord c = Selecionado();
    const QVector<QSqlRecord> itens = c.isEmpty() ? QVector<QSqlRecord>() : FGestao->Itens(c.value("CODIGO").toInt());
    // Must follow the order of the titles given to DBGrid2. VALOR_ITEM fills the first "Total"
    // column and TOTAL the last one, after the discount.
    static const char* const campos[] = {"ITEM", "COD_BARRA", "ID_PRODUTO", "DESCRICAO_PRODUTO", "QTD",
                                         "UNIDADE", "PRECO", "VALOR_ITEM", "VDESCONTO", "TOTAL"};
    DBGrid2->setRowCount(0);
    DBGrid2->setRowCount(itens.size());
    for (int i = 0; i < itens.size(); ++i) {
        for (int k = 0; k < 10; ++k)
            DBGrid2->setItem(i, k, new QTableWidgetItem(textoCampo(itens[i], QString::fromLatin1(campos[k]))));
        DBGrid2->item(i, 0)->setData(Qt::UserRole, itens[i].value(QStringLiteral("ID_PRODUTO")));
    }
    lblTotalItens->setText(QStringLiteral("Total Items (Sem Desconto)>> ") + moeda(TGestaoSAT::TotalItens(itens)));
    lblTotalCupom->setText(QStringLiteral("Total (Sem Desconto)>> ") +
                           moeda(Currency::fromVariant(c.value(QStringLiteral("TOTAL")))));
}

// Marks the clicked title with ">>" and bold type, names it in the search label and searches.
// Clicking the same title again reverses the order through OrdenarPor.
void TfrmSat::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna > 9) return;
    for (int i = 0; i < 10; ++i) {
        // The header takes ownership of the new item and deletes the one it replaces, so nothing
        // has to be freed here.
        auto* h = new QTableWidgetItem((i == coluna ? QStringLiteral(">>") : QString()) + QString::fromUtf8(kTitulos[i]));
        QFont fonte = h->font();
        fonte.setBold(i == coluna);
        h->setFont(fonte);
        DBGrid1->setHorizontalHeaderItem(i, h);
    }
    lblLocalizar->setText(QStringLiteral("Localizar <<") + QString::fromUtf8(kTitulos[coluna]) + QStringLiteral(">>"));
    buscar(coluna);
    // Column 2 is the issue date, which is searched through the period, so the focus goes to the
    // start date and not to the text field.
    if (coluna == 2)
        maskInicio->setFocus();
    else
        edtLoc->setFocus();
}

void TfrmSat::DBGrid1DblClick()
{
    preencherItens();
    PageControl1->setCurrentIndex(1);
}

// Reads the items again and picks the one at the clicked position. The bounds check covers a list
// that has become shorter meanwhile; without a row, an empty record is passed on.
void TfrmSat::DBGrid2DblClick()
{
    const int r = DBGrid2->currentRow();
    if (r < 0 || DBGrid2->rowCount() == 0) {
        FGestao->AbrirProdutoDoItem(QSqlRecord());
        return;
    }
    const QSqlRecord c = Selecionado();
    const QVector<QSqlRecord> itens = FGestao->Itens(c.value("CODIGO").toInt());
    FGestao->AbrirProdutoDoItem(r < itens.size() ? itens[r] : QSqlRecord());
    // The product may have been edited in its form, so the grid is filled again afterwards.
    preencherItens();
}

void TfrmSat::btnCancelarClick()
{
    // Reloads just after a successful cancellation, since the receipt's status has changed and the
    // list is filtered by status.
    if (FGestao->Cancelar(Selecionado())) localiza();
}

void TfrmSat::btnEnviaTodosClick()
{
    btnEnviaTodos->setEnabled(false);
    FGestao->EnviarTodos(Selecionado());
    btnEnviaTodos->setEnabled(true);
}

void TfrmSat::btnEnviarClick()
{
    btnEnviar->setEnabled(false);
    FGestao->Enviar(Selecionado());
    btnEnviar->setEnabled(true);
}

void TfrmSat::btnImprimirClick()
{
    const QSqlRecord c = Selecionado();
    if (!c.isEmpty()) FGestao->Reimprimir(c);
}

void TfrmSat::btnRelatorioClick()
{
    // Picks up dates typed since the last search, so the report need not cover the same period as
    // the grid.
    lerPeriodo();
    try {
        FGestao->Relatorio();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmSat::btnGerarPDFClick()
{
    lerPeriodo();
    // No value means the list is empty, and the page then stays closed.
    const auto p = FGestao->AbrirExportacao();
    if (!p) return;
    // indexOf is negative while the page is not a tab, so pressing F10 twice does not add it
    // again.
    if (PageControl1->indexOf(pnlUtilitario) < 0) PageControl1->addTab(pnlUtilitario, QStringLiteral("Gerar PDF / XML"));
    PageControl1->setCurrentWidget(pnlUtilitario);
    // Without an address for the accountant, the combo keeps the text it has.
    if (!p->EmailContador.isEmpty()) cbEmailContador->setCurrentText(p->EmailContador);
    edtArquivo->setText(p->Arquivo);
    edtRelatorio->setText(p->CaminhoRelatorio);
}

void TfrmSat::btnGerarClick()
{
    lerPeriodo();
    btnGerar->setEnabled(false);
    // The maximum is set before the value because QProgressBar ignores a value outside its range:
    // on a bar still at 0 to 10, 12 of 20 would not show.
    FGestao->Gerar([this](int feitos, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(feitos);
    });
    btnGerar->setEnabled(true);
}

void TfrmSat::btnSairClick()
{
    const int i = PageControl1->indexOf(pnlUtilitario);
    // removeTab takes the page out without deleting it, so its fields keep their contents and F10
    // can add it again.
    if (i >= 0) PageControl1->removeTab(i);
    pnlUtilitario->hide();
    PageControl1->setCurrentIndex(0);
}

void TfrmSat::btnEnviarEmailClick()
{
    btnEnviarEmail->setEnabled(false);
    lblStatus->setText(QStringLiteral("   XML SAT REF."));
    FGestao->EnviarEmail(cbEmailContador->currentText(), Selecionado());
    ProgressBar1->setMaximum(1);
    ProgressBar1->setValue(1);
    btnEnviarEmail->setEnabled(true);
}

// Returns true for a key it has handled, which tells the filter to stop the event there.
bool TfrmSat::FormKeyDown(int tecla)
{
    switch (tecla) {
    case Qt::Key_F2: btnCancelarClick(); return true;
    case Qt::Key_F3: btnEnviaTodosClick(); return true;
    case Qt::Key_F4: btnEnviarClick(); return true;
    case Qt::Key_F5: btnImprimirClick(); return true;
    case Qt::Key_F6: btnRelatorioClick(); return true;
    case Qt::Key_F9: edtLoc->setFocus(); return true;
    case Qt::Key_F10: btnGerarPDFClick(); return true;
    default: return false;
    }
}

bool TfrmSat::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Combinations such as Alt+F4 carry a modifier and pass on untouched. Returning true keeps a
    // handled key from reaching the parent and running the command twice.
    if (k->modifiers() == Qt::NoModifier && FormKeyDown(k->key())) return true;
    if (o == edtLoc && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        const int n = DBGrid1->rowCount();
        if (n > 0) {
            // Up and Down move the grid row while the focus stays in the search field. With 5
            // rows, Down on row 4 gives 5, clamped back to 4; with no current row, -1, Down gives
            // row 0.
            const int r = std::clamp(DBGrid1->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1), 0, n - 1);
            DBGrid1->setCurrentCell(r, 0);
        }
        return true;
    }
    // Escape typed in a child widget closes the window and goes no further; one delivered to the
    // window itself takes the default path.
    if (k->key() == Qt::Key_Escape && o != this) {
        close();
        return true;
    }
    return QWidget::eventFilter(o, e);
}
