/*
 * Searches products into a grid and changes their tax data through m_repasse: ICMS and PIS/COFINS
 * fields, blank NCMs and the IBS/CBS class. preencherGrade draws Produtos(), and grid row r is
 * Produtos()[r], which the click and class handlers rely on. The adjusting handlers end in
 * resultado, which redraws the grid and reports the count. The invalid NCM search runs on m_tarefa
 * and gives its list back through a queued call to invalidosProntos; until then m_ocupado turns
 * away the handlers that use the list and keeps the screen from closing.
 */
#include "backoffice/fiscalfiles/taxtables/telas/FrmRepasseNCM.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/PredicaoNCM.h"
#include "common/integracao/Programas.h"
#include "common/ui/RegistroTelas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using tabelasfiscais::TProdutoRepasse;
using tabelasfiscais::TRepasseNCM;

namespace {

// The order fixes the column numbers. preencherGrade builds its cells in the same order, and the
// code uses 0, 4, 5, 16, 17 and 18 to 20 as plain indexes, so a title put in the middle means
// changing those too.
const QStringList kTitulos = {QStringLiteral("ok"),
                              QStringLiteral("Código"),
                              QStringLiteral("Cód. Barra"),
                              QStringLiteral("Descrição"),
                              QStringLiteral("Estoque"),
                              QStringLiteral("Pcr. Venda"),
                              QStringLiteral("Unid."),
                              QStringLiteral("NCM"),
                              QStringLiteral("CFOP"),
                              QStringLiteral("CEST"),
                              QStringLiteral("ICMS"),
                              QStringLiteral("Cst E"),
                              QStringLiteral("Cst S"),
                              QStringLiteral("Sit. T"),
                              QStringLiteral("CSON"),
                              QStringLiteral("Origem"),
                              QStringLiteral("% Pis"),
                              QStringLiteral("% Cof."),
                              QStringLiteral("Cod. Class. Trib."),
                              QStringLiteral("Nome Classificação Tributária"),
                              QStringLiteral("Desc. Classificação Tributária")};

// Each text sits at the position of its own digit, because btnAjustarPisClick sends the combo
// index as the origin.
const QStringList kOrigens = {QStringLiteral("0 - Nacional, exceto códigos 3 a 5"),
                              QStringLiteral("1 - Estrangeira - Importação direta, exceto código 6"),
                              QStringLiteral("2 - Estrangeira - Adquirida no mercado interno, exceto código 7"),
                              QStringLiteral("3 - Nacional, conteúdo de importação superior a 40% e inferior ou igual a 70%"),
                              QStringLiteral("4 - Nacional, produção conforme processos produtivos básicos"),
                              QStringLiteral("5 - Nacional, conteúdo de importação inferior ou igual a 40%"),
                              QStringLiteral("6 - Estrangeira - Importação direta, sem similar nacional (CAMEX)"),
                              QStringLiteral("7 - Estrangeira - Adquirida no mercado interno, sem similar nacional (CAMEX)")};

// The pattern also accepts empty text, so a field can be cleared. The validator belongs to the
// field and goes with it.
QLineEdit* digitos(const char* nome, QWidget* pai, int tamanho)
{
    QLineEdit* e = CampoTela(nome, pai, tamanho);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// Holds the wait cursor for one scope. Qt stacks override cursors, so each one set needs its own
// restore, and the destructor gives it even when the work throws.
class CursorEspera
{
public:
    CursorEspera() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TFrmRepasseNCM::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmRepasseNCM"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TFrmRepasseNCM(*Dados, parent) : nullptr;
    });
}

TFrmRepasseNCM::TFrmRepasseNCM(TDados& dados, QWidget* parent) : QWidget(parent), m_dados(dados), m_repasse(dados)
{
    setObjectName(QStringLiteral("FrmRepasseNCM"));
    setWindowTitle(QString::fromUtf8(TRepasseNCM::kTitulo));
    // The menu entry stays off while this screen exists. closeEvent, btnSairClick and the
    // destructor turn it on again.
    TRepasseNCM::HabilitarMenu(false);
    // Needs the object name set above, and must come before the rights are read for the buttons.
    m_repasse.CarregarDireitos(objectName());

    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    raiz->addLayout(filtros);
    auto rotulo = [&](const QString& t, int l, int c) { filtros->addWidget(new QLabel(t, this), l, c); };
    rotulo(QStringLiteral(" Selecione o Marca"), 0, 0);
    cbMarca = new QComboBox(this);
    cbMarca->setObjectName(QStringLiteral("cbMarca"));
    filtros->addWidget(cbMarca, 1, 0);
    rotulo(QStringLiteral(" Selecione o Grupo"), 0, 1);
    cbGrupo = new QComboBox(this);
    cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
    filtros->addWidget(cbGrupo, 1, 1);
    rotulo(QStringLiteral("Com (Estoque)"), 0, 2);
    cbEstoque = new QComboBox(this);
    cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
    // btnPesquisarClick casts the index to TEstoqueRepasse, so the order here must follow that
    // enumeration.
    cbEstoque->addItems({QStringLiteral("ATUAL"), QStringLiteral("NEGATIVO"), QStringLiteral("ZERADO"), QStringLiteral("TODOS")});
    filtros->addWidget(cbEstoque, 1, 2);
    rotulo(QStringLiteral("Status"), 0, 3);
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // Index 1 is read as inactive and any other index as active.
    cbStatus->addItems({QStringLiteral("ATIVO"), QStringLiteral("INATIVO")});
    filtros->addWidget(cbStatus, 1, 3);
    rotulo(QStringLiteral("Pesquisa por Descrição"), 2, 0);
    edtDescricao = CampoTela("edtDescricao", this, 100);
    filtros->addWidget(edtDescricao, 3, 0, 1, 2);
    rotulo(QStringLiteral("Pesquisa por NCM"), 2, 2);
    edtNCM = digitos("edtNCM", this, 10);
    filtros->addWidget(edtNCM, 3, 2);
    rotulo(QStringLiteral("Pesquisa por CFOP"), 2, 3);
    edtCFOP = digitos("edtCFOP", this, 4);
    filtros->addWidget(edtCFOP, 3, 3);
    btnPesquisar = BotaoTela("btnPesquisar", QStringLiteral("F5 | Pesquisar"), this);
    filtros->addWidget(btnPesquisar, 3, 4);

    chkTodos = new QCheckBox(QStringLiteral("Marcar / desmarcar todos"), this);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    raiz->addWidget(chkTodos);
    DBGrid1 = new QTableWidget(0, kTitulos.size(), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(kTitulos);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: silver; color: black; }"));
    DBGrid1->setColumnWidth(0, 30);
    DBGrid1->setColumnWidth(3, 280);
    raiz->addWidget(DBGrid1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    raiz->addWidget(ProgressBar1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The grid takes the height; the tabs keep what their fields need.
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    raiz->addWidget(PageControl1);
    // Builds an exit button for a tab. The buttons share btnSairClick but have their own object
    // names, so each can be found.
    auto sair = [this](QWidget* pai, const char* nome, const QString& texto) {
        QPushButton* b = BotaoTela(nome, texto, pai);
        connect(b, &QPushButton::clicked, this, [this] { btnSairClick(); });
        return b;
    };

    // "ICMS | Ajustes"
    auto* tsIcms = new QWidget(PageControl1);
    tsIcms->setObjectName(QStringLiteral("tsIcms"));
    auto* icms = new QHBoxLayout(tsIcms);
    auto* gTrib = new QGroupBox(QStringLiteral("Tributação"), tsIcms);
    auto* vTrib = new QVBoxLayout(gTrib);
    rgTributacao = new QButtonGroup(this);
    // The position becomes the button id, and btnAjustarClick uses it to pick a letter from
    // "TFIN": id 1 gives "F". The first letter also ends the object name, as in rbTributacaoF.
    const QStringList situacoes = {QStringLiteral("T - Tributado"), QStringLiteral("F - Substituição Tributária"),
                                   QStringLiteral("I - Isento"), QStringLiteral("N - Não Tributado")};
    for (int i = 0; i < situacoes.size(); ++i) {
        auto* r = new QRadioButton(situacoes[i], gTrib);
        r->setObjectName(QStringLiteral("rbTributacao") + situacoes[i].left(1));
        rgTributacao->addButton(r, i);
        vTrib->addWidget(r);
    }
    rgTributacao->button(0)->setChecked(true);
    icms->addWidget(gTrib);
    auto* gOpcoes = new QGroupBox(QStringLiteral("+ Opções"), tsIcms);
    auto* gl = new QGridLayout(gOpcoes);
    chkNCM = new QCheckBox(QStringLiteral("NCM"), gOpcoes);
    edtNCMNovo = digitos("edtNCMNovo", gOpcoes, 8);
    chkCST = new QCheckBox(QStringLiteral("CST"), gOpcoes);
    edtCST = digitos("edtCST", gOpcoes, 3);
    chkCSON = new QCheckBox(QStringLiteral("CSON "), gOpcoes);
    edtCSOSN = digitos("edtCSOSN", gOpcoes, 3);
    chkCFOP = new QCheckBox(QStringLiteral("CFOP"), gOpcoes);
    edtCFOPNovo = digitos("edtCFOPNovo", gOpcoes, 4);
    edtCest = digitos("edtCest", gOpcoes, 10);
    edtCest->setToolTip(QStringLiteral("Obrigatorio"));
    // atualizarCest opens the field when the typed codes call for a CEST.
    edtCest->setEnabled(false);
    chkNCM->setObjectName(QStringLiteral("chkNCM"));
    chkCST->setObjectName(QStringLiteral("chkCST"));
    chkCSON->setObjectName(QStringLiteral("chkCSON"));
    chkCFOP->setObjectName(QStringLiteral("chkCFOP"));
    gl->addWidget(chkNCM, 0, 0);
    gl->addWidget(edtNCMNovo, 0, 1);
    gl->addWidget(chkCST, 1, 0);
    gl->addWidget(edtCST, 1, 1);
    gl->addWidget(chkCSON, 2, 0);
    gl->addWidget(edtCSOSN, 2, 1);
    gl->addWidget(chkCFOP, 3, 0);
    gl->addWidget(edtCFOPNovo, 3, 1);
    gl->addWidget(new QLabel(QStringLiteral("Cest"), gOpcoes), 4, 0);
    gl->addWidget(edtCest, 4, 1);
    icms->addWidget(gOpcoes);
    auto* bIcms = new QVBoxLayout;
    btnAjustar = BotaoTela("btnAjustar", QStringLiteral("F8 |  Ajustar Opçoes"), tsIcms);
    btnAutoNCM = BotaoTela("btnAutoNCM", QStringLiteral("Auto NCM Grupo"), tsIcms);
    btnIA = BotaoTela("btnIA", QStringLiteral("Atualizar Usando I.A."), tsIcms);
    for (QPushButton* b : {btnAjustar, btnAutoNCM, btnIA}) bIcms->addWidget(b);
    bIcms->addWidget(sair(tsIcms, "btnSair", QStringLiteral("ESC | Sair")));
    bIcms->addStretch(1);
    icms->addLayout(bIcms);
    icms->addStretch(1);
    PageControl1->addTab(tsIcms, QStringLiteral("ICMS | Ajustes"));

    // "Pis|Cofins"
    auto* tsPis = new QWidget(PageControl1);
    tsPis->setObjectName(QStringLiteral("tsPisCofins"));
    auto* pis = new QGridLayout(tsPis);
    pis->addWidget(new QLabel(QStringLiteral("Natureza | Origem"), tsPis), 0, 0);
    cbOrigem = new QComboBox(tsPis);
    cbOrigem->setObjectName(QStringLiteral("cbOrigem"));
    cbOrigem->addItems(kOrigens);
    pis->addWidget(cbOrigem, 0, 1, 1, 3);
    pis->addWidget(new QLabel(QStringLiteral("% Pis"), tsPis), 1, 0);
    edtPis = CampoTela("edtPis", tsPis, 9);
    pis->addWidget(edtPis, 1, 1);
    pis->addWidget(new QLabel(QStringLiteral("% Cofins"), tsPis), 1, 2);
    edtCofins = CampoTela("edtCofins", tsPis, 9);
    pis->addWidget(edtCofins, 1, 3);
    chkCstEntrada = new QCheckBox(QStringLiteral("Cst Entrada"), tsPis);
    chkCstEntrada->setObjectName(QStringLiteral("chkCstEntrada"));
    edtCstEntrada = digitos("edtCstEntrada", tsPis, 2);
    // Opened by its check box. While the field is disabled, btnAjustarPisClick sends an empty code
    // whatever text it holds.
    edtCstEntrada->setEnabled(false);
    chkCstSaida = new QCheckBox(QStringLiteral("Cst Saída"), tsPis);
    chkCstSaida->setObjectName(QStringLiteral("chkCstSaida"));
    edtCstSaida = digitos("edtCstSaida", tsPis, 2);
    edtCstSaida->setEnabled(false);
    pis->addWidget(chkCstEntrada, 2, 0);
    pis->addWidget(edtCstEntrada, 2, 1);
    pis->addWidget(chkCstSaida, 2, 2);
    pis->addWidget(edtCstSaida, 2, 3);
    btnAjustarPis = BotaoTela("btnAjustarPis", QStringLiteral("F9 |  Ajustar"), tsPis);
    pis->addWidget(btnAjustarPis, 3, 0);
    pis->addWidget(sair(tsPis, "btnSairPis", QStringLiteral("ESC | Sair")), 3, 1);
    PageControl1->addTab(tsPis, QStringLiteral("Pis|Cofins"));

    // "NCMs Invalidos"
    auto* tsInv = new QWidget(PageControl1);
    tsInv->setObjectName(QStringLiteral("tsInvalidos"));
    auto* inv = new QVBoxLayout(tsInv);
    auto* texto = new QLabel(QStringLiteral("Esta rotina pesquisa os NCMs na tabela IBPT local. Mantenha a tabela atualizada, "
                                            "baixando-a do site público do IBPT (Fiscal > IBPT)."),
                             tsInv);
    texto->setWordWrap(true);
    inv->addWidget(texto);
    lblTotal = new QLabel(QStringLiteral("Total Itens Encontrados: 000"), tsInv);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    inv->addWidget(lblTotal);
    auto* bInv = new QHBoxLayout;
    btnSelecionarInvalidos = BotaoTela("btnSelecionarInvalidos", QStringLiteral("Selecionar Invalidos "), tsInv);
    btnGerarRelatorio = BotaoTela("btnGerarRelatorio", QStringLiteral("Gerar Relatorio"), tsInv);
    bInv->addWidget(btnSelecionarInvalidos);
    bInv->addWidget(btnGerarRelatorio);
    bInv->addWidget(sair(tsInv, "btnSairInvalidos", QStringLiteral("Sair")));
    bInv->addStretch(1);
    inv->addLayout(bInv);
    PageControl1->addTab(tsInv, QStringLiteral("NCMs Invalidos"));

    // "IBS / CBS"
    auto* tsIbs = new QWidget(PageControl1);
    tsIbs->setObjectName(QStringLiteral("tsIbs"));
    auto* ibs = new QVBoxLayout(tsIbs);
    auto* gIbs = new QGroupBox(QStringLiteral("I B S  /   C B S"), tsIbs);
    auto* gi = new QGridLayout(gIbs);
    cbClasse = new QComboBox(gIbs);
    cbClasse->setObjectName(QStringLiteral("cbClasse"));
    cbNomeClasse = new QComboBox(gIbs);
    cbNomeClasse->setObjectName(QStringLiteral("cbNomeClasse"));
    cbDescClasse = new QComboBox(gIbs);
    cbDescClasse->setObjectName(QStringLiteral("cbDescClasse"));
    gi->addWidget(new QLabel(QStringLiteral("Cod. Class. Trib."), gIbs), 0, 0);
    gi->addWidget(cbClasse, 0, 1);
    gi->addWidget(new QLabel(QStringLiteral("Nome Classificação Tributaria"), gIbs), 1, 0);
    gi->addWidget(cbNomeClasse, 1, 1);
    gi->addWidget(new QLabel(QStringLiteral("Desc. Classificação Tributaria"), gIbs), 2, 0);
    gi->addWidget(cbDescClasse, 2, 1);
    ibs->addWidget(gIbs);
    ibs->addStretch(1);
    PageControl1->addTab(tsIbs, QStringLiteral("IBS / CBS"));

    // The lists.
    try {
        // The codes go in as item data, which the search reads back. The three lists load in
        // order, so a failure leaves that one and those after it incomplete or empty; it is logged
        // and the screen still opens.
        for (const auto& m : m_repasse.Marcas()) cbMarca->addItem(m.descricao, m.codigo);
        for (const auto& g : m_repasse.Grupos()) cbGrupo->addItem(g.descricao, g.codigo);
        m_classes = m_repasse.Classes();
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("RepasseNCM"), QStringLiteral("listas da tela"), QString::fromUtf8(e.what()));
    }
    // The blank entry comes first, so class i of m_classes sits at index i + 1 in the three combos
    // and index 0 stands for no class.
    cbClasse->addItem(QString());
    cbNomeClasse->addItem(QString());
    cbDescClasse->addItem(QString());
    for (const auto& c : m_classes) {
        cbClasse->addItem(c.codigo);
        cbNomeClasse->addItem(c.nome);
        // The cut to 200 characters is for the combo; the grid shows the description from the
        // product in full.
        cbDescClasse->addItem(c.descricao.left(200));
    }

    // Edits need the edit right.
    const bool alterar = m_repasse.Direitos().alterar;
    // Searching, marking, finding invalid NCMs and the report stay open without the edit right.
    for (QPushButton* b : {btnAjustar, btnAutoNCM, btnIA, btnAjustarPis}) b->setEnabled(alterar);
    gIbs->setEnabled(alterar);

    connect(btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int l, int) { DBGrid1CellClick(l); });
    // Moving through the grid by mouse or keyboard brings the class combos to the new row.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { mostrarClasse(); });
    // clicked answers the user alone, so a tick set by code would not mark the whole list.
    connect(chkTodos, &QCheckBox::clicked, this, [this](bool b) { chkTodosClick(b); });
    connect(edtCFOPNovo, &QLineEdit::editingFinished, this, [this] { edtCFOPNovoExit(); });
    connect(chkCFOP, &QCheckBox::clicked, this, [this](bool b) { chkCFOPClick(b); });
    connect(edtCST, &QLineEdit::textChanged, this, [this] { atualizarCest(); });
    connect(edtCSOSN, &QLineEdit::textChanged, this, [this] { atualizarCest(); });
    // toggled, unlike clicked, also follows a tick set by code, so the field and its box stay in
    // step.
    connect(chkCstEntrada, &QCheckBox::toggled, edtCstEntrada, &QWidget::setEnabled);
    connect(chkCstSaida, &QCheckBox::toggled, edtCstSaida, &QWidget::setEnabled);
    connect(btnAjustar, &QPushButton::clicked, this, [this] { btnAjustarClick(); });
    connect(btnAjustarPis, &QPushButton::clicked, this, [this] { btnAjustarPisClick(); });
    connect(btnAutoNCM, &QPushButton::clicked, this, [this] { btnAutoNCMClick(); });
    connect(btnIA, &QPushButton::clicked, this, [this] { btnIAClick(); });
    connect(btnSelecionarInvalidos, &QPushButton::clicked, this, [this] { btnSelecionarInvalidosClick(); });
    connect(btnGerarRelatorio, &QPushButton::clicked, this, [this] { btnGerarRelatorioClick(); });
    // activated is raised by a choice of the user and not by setCurrentIndex, so showing a
    // product's class does not write it back.
    for (QComboBox* c : {cbClasse, cbNomeClasse, cbDescClasse})
        connect(c, &QComboBox::activated, this, [this](int i) { cbClasseChange(i); });
    for (QLineEdit* e : {edtNCMNovo, edtCST, edtCSOSN, edtCFOPNovo}) e->installEventFilter(this);
}

TFrmRepasseNCM::~TFrmRepasseNCM()
{
    // Destroying a std::thread that is still joinable ends the program, and the task uses this
    // object and m_dados, so it has to finish first.
    if (m_tarefa.joinable()) m_tarefa.join();
    // Covers a screen destroyed without having been closed.
    TRepasseNCM::HabilitarMenu(true);
}

void TFrmRepasseNCM::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Done on each show, so vForm points here again after another screen has taken it; the filters
    // below are reset on the first show alone.
    m_dados.vForm = this;
    m_dados.GetComponentes();
    if (m_mostrada) return;
    m_mostrada = true;
    cbMarca->setCurrentIndex(0);
    cbGrupo->setCurrentIndex(0);
    cbStatus->setCurrentIndex(0);
    cbEstoque->setCurrentIndex(0);
}

void TFrmRepasseNCM::closeEvent(QCloseEvent* e)
{
    if (m_ocupado) {
        // The search hands the list back before the screen goes.
        e->ignore();
        return;
    }
    // A window closed by its frame does not pass through btnSairClick, so the menu is turned on
    // here as well.
    TRepasseNCM::HabilitarMenu(true);
    QWidget::closeEvent(e);
}

bool TFrmRepasseNCM::eventFilter(QObject* o, QEvent* e)
{
    // setFocus() without a reason counts as OtherFocusReason, so the message comes when the user
    // enters a field, not when code does. It only informs: the event goes on and the field takes
    // the focus.
    if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::OtherFocusReason) {
        // The last choice stands for edtCFOPNovo without testing it. A fifth field given this
        // filter would be checked against chkCFOP unless it is added to the chain.
        const QCheckBox* caixa = o == edtNCMNovo ? chkNCM : o == edtCST ? chkCST : o == edtCSOSN ? chkCSON : chkCFOP;
        if (!caixa->isChecked()) TDialogo::Mensagem(QStringLiteral("Opção não habilitada"));
    }
    return QWidget::eventFilter(o, e);
}

void TFrmRepasseNCM::preencherGrade()
{
    // DBGrid1CellClick ignores clicks while this is set.
    m_preenchendo = true;
    const auto& produtos = m_repasse.Produtos();
    // Painting stops during the fill, so a long list is drawn once instead of cell by cell.
    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->setRowCount(int(produtos.size()));
    for (int r = 0; r < int(produtos.size()); ++r) {
        const TProdutoRepasse& p = produtos[size_t(r)];
        const QStringList c = {QString(),     QString::number(p.codigo), p.codbarra,  p.descricao, p.qtd,
                               p.prVenda,     p.unidade,                 p.ncm,       p.cfop,      p.cest,
                               p.csticms,     p.cste,                    p.csts,      p.situacao,  p.csosn,
                               QString::number(p.origem), p.aliqPis,     p.aliqCof,   p.cclasstrib, p.nomeClasse,
                               p.descricaoClasse};
        // Even rows are white and odd rows grey-blue, counted from row 0.
        const QColor fundo = r % 2 ? QColor(231, 236, 241) : QColor(Qt::white);
        for (int k = 0; k < c.size(); ++k) {
            auto* item = new QTableWidgetItem(c[k]);
            item->setBackground(fundo);
            item->setForeground(QColor(Qt::black));
            if (k == 0) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                // The tick comes from the product's own mark, where "S" means marked, so a redraw
                // keeps the marks.
                item->setCheckState(p.etq == QLatin1String("S") ? Qt::Checked : Qt::Unchecked);
            }
            // Stock, price and the two rates read as numbers and line up on the right.
            if (k == 4 || k == 5 || k == 16 || k == 17) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, k, item);
        }
    }
    DBGrid1->setUpdatesEnabled(true);
    if (!produtos.empty()) DBGrid1->setCurrentCell(0, 1);
    m_preenchendo = false;
    // Called even after setCurrentCell: an empty list, or a current cell that did not move, raises
    // no signal, and the combos would keep showing the class of the former product.
    mostrarClasse();
}

void TFrmRepasseNCM::btnPesquisarClick()
{
    if (m_ocupado) return;
    tabelasfiscais::TFiltroRepasse f;
    // An empty combo has no current data, and toInt then gives 0.
    f.marca = cbMarca->currentData().toInt();
    f.grupo = cbGrupo->currentData().toInt();
    // With nothing selected the index is -1, which is raised to 0, the first stock option.
    f.estoque = tabelasfiscais::TEstoqueRepasse(std::max(0, cbEstoque->currentIndex()));
    f.ativos = cbStatus->currentIndex() != 1;
    f.descricao = edtDescricao->text();
    f.ncm = edtNCM->text();
    f.cfop = edtCFOP->text();
    try {
        m_repasse.Pesquisar(f);
    } catch (const std::exception& e) {
        // A failed search leaves the grid as it was.
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    preencherGrade();
}

void TFrmRepasseNCM::DBGrid1CellClick(int linha)
{
    if (m_ocupado || m_preenchendo) return;
    try {
        // A click in any column toggles the row's mark, not just one on the tick. A refused toggle
        // changes nothing on screen.
        if (!m_repasse.AlternarMarca(linha)) return;
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The click may already have flipped the box by itself, so the box is set again from the list.
    // One cell is enough here; a full redraw would move the current row back to the top.
    m_preenchendo = true;
    if (QTableWidgetItem* i = DBGrid1->item(linha, 0))
        i->setCheckState(m_repasse.Produtos()[size_t(linha)].etq == QLatin1String("S") ? Qt::Checked : Qt::Unchecked);
    m_preenchendo = false;
}

void TFrmRepasseNCM::chkTodosClick(bool marcar)
{
    if (m_ocupado) return;
    try {
        m_repasse.MarcarTodos(marcar);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Runs after a failure too, so the boxes show the marks that the list really holds.
    preencherGrade();
}

// Uses the same test as btnAjustarClick, so the CEST field opens under the rule that later demands
// it.
void TFrmRepasseNCM::atualizarCest()
{
    tabelasfiscais::TOpcoesIcms o;
    o.cfop = edtCFOPNovo->text();
    o.cst = edtCST->text();
    o.csosn = edtCSOSN->text();
    edtCest->setEnabled(TRepasseNCM::SubstituicaoTributaria(o));
}

// Two CFOPs bring their usual CST: 5102 ticks the box and fills 041, and 5405 fills 060. Another
// CFOP leaves the CST as typed. The last call is needed because a CFOP that leaves the CST alone
// raises no textChanged there.
void TFrmRepasseNCM::edtCFOPNovoExit()
{
    const QString cfop = edtCFOPNovo->text().trimmed();
    if (cfop == QLatin1String("5102")) {
        chkCST->setChecked(true);
        edtCST->setReadOnly(false);
        edtCST->setText(QStringLiteral("041"));
    } else if (cfop == QLatin1String("5405")) {
        chkCST->setChecked(true);
        edtCST->setReadOnly(false);
        edtCST->setText(QStringLiteral("060"));
    }
    atualizarCest();
}

void TFrmRepasseNCM::chkCFOPClick(bool marcado)
{
    // Ticking the box changes nothing here. Unticking clears the CST along with the CFOP, since
    // the CFOP may have filled it; a CST typed by hand goes as well.
    if (marcado) return;
    chkCST->setChecked(false);
    edtCFOPNovo->clear();
    edtCST->clear();
    atualizarCest();
}

// Common end of the adjusting handlers: below zero means failure with the reason in erro, zero
// means that nothing changed, and above zero is the number of items updated. The redraw comes
// first, so the message appears over the current data.
void TFrmRepasseNCM::resultado(int n, const QString& erro)
{
    preencherGrade();
    if (n < 0) {
        TDialogo::Mensagem(erro);
        return;
    }
    if (n > 0)
        TDialogo::Mensagem(QStringLiteral("Foram atualizado .... %1 itens.").arg(n));
    else
        TDialogo::Mensagem(QStringLiteral("Nenhum Produto foi atualizado ! "));
}

void TFrmRepasseNCM::btnAjustarClick()
{
    if (m_ocupado || m_repasse.Produtos().empty()) return;
    tabelasfiscais::TOpcoesIcms o;
    static const QString letras = QStringLiteral("TFIN");
    // With no button checked the id is -1, which is raised to 0 and gives "T"; id 3 gives "N".
    o.situacao = letras.mid(std::max(0, rgTributacao->checkedId()), 1);
    o.ncm = edtNCMNovo->text();
    o.cfop = edtCFOPNovo->text();
    // A disabled field can still hold text from an earlier choice, and that must not be sent.
    o.cest = edtCest->isEnabled() ? edtCest->text() : QString();
    o.cst = edtCST->text();
    o.csosn = edtCSOSN->text();
    // The missing CEST is caught before AplicarIcms is called, so the products are still untouched
    // when the focus goes back to the field.
    if (TRepasseNCM::SubstituicaoTributaria(o) && o.cest.trimmed().isEmpty()) {
        TDialogo::Mensagem(QString::fromUtf8(TRepasseNCM::kInformeCest));
        edtCest->setFocus();
        return;
    }
    QString erro;
    int n = 0;
    {
        // The inner block ends the wait cursor before resultado opens its message.
        CursorEspera c;
        n = m_repasse.AplicarIcms(o, &erro);
    }
    resultado(n, erro);
}

void TFrmRepasseNCM::btnAjustarPisClick()
{
    if (m_ocupado || m_repasse.Produtos().empty()) return;
    tabelasfiscais::TOpcoesPisCofins o;
    // An empty code stands for a box left unticked.
    o.cste = edtCstEntrada->isEnabled() ? edtCstEntrada->text() : QString();
    o.csts = edtCstSaida->isEnabled() ? edtCstSaida->text() : QString();
    // The origin has no check box, so the selected one goes along with the rates each time.
    o.origem = std::max(0, cbOrigem->currentIndex());
    o.aliqPis = edtPis->text();
    o.aliqCof = edtCofins->text();
    QString erro;
    int n = 0;
    {
        CursorEspera c;
        n = m_repasse.AplicarPisCofins(o, &erro);
    }
    resultado(n, erro);
}

void TFrmRepasseNCM::btnAutoNCMClick()
{
    if (m_ocupado) return;
    // Asked before the work starts, as this touches every product with a blank NCM. Unlike the two
    // adjusting handlers it does not need a filled grid.
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             QStringLiteral("Esta rotina altera todos os NCMs em branco, buscando pela nomenclaturado grupo "
                                            "de produtos, Confirma a execução ?")))
        return;
    QString erro;
    int n = 0;
    {
        CursorEspera c;
        n = m_repasse.AutoNcmGrupo(&erro);
    }
    resultado(n, erro);
}

void TFrmRepasseNCM::btnIAClick()
{
    if (m_ocupado) return;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             QStringLiteral("Esta rotina altera todos os NCMs em branco, buscando pela nomenclatura.Este "
                                            "processo leva vários minutos, Confirma a execução ?")))
        return;
    // A configuration placed in m_cfgPredicao wins over the stored one, which is then not read.
    const integracao::TConfigPredicaoNCM cfg = m_cfgPredicao ? *m_cfgPredicao : LerConfigPredicaoNCM(m_dados);
    // With no address there is nothing to ask, so the user gets the message for that case and no
    // query object is made.
    if (cfg.base.trimmed().isEmpty()) {
        TDialogo::Mensagem(integracao::TConsultaPredicaoNCM::Mensagem(integracao::TFalhaPredicaoNCM::SemEndereco,
                                                                      integracao::TChamadorPredicaoNCM::Produto));
        return;
    }
    integracao::TConsultaPredicaoNCM consulta(cfg, integracao::TChamadorPredicaoNCM::Produto);
    QString erro;
    int n = 0;
    {
        CursorEspera c;
        n = m_repasse.AtualizarPorPredicao(consulta, &erro);
    }
    resultado(n, erro);
}

void TFrmRepasseNCM::btnSelecionarInvalidosClick()
{
    if (m_ocupado) return;
    // Assigning to a std::thread that is still joinable ends the program, so an earlier task is
    // joined before m_tarefa takes the new one.
    if (m_tarefa.joinable()) m_tarefa.join();
    // Set before the thread starts, so there is no moment when the task runs and the other
    // handlers are still open.
    m_ocupado = true;
    m_espera = TDialogo::Espera(QStringLiteral("Pesquisando NCMs inválidos.... Aguarde!"));
    // The grid lets go of the list while the task owns it.
    DBGrid1->setRowCount(0);
    DBGrid1->setEnabled(false);
    // The task works on a local list and leaves the widgets and m_repasse alone; those belong to
    // the GUI thread.
    m_tarefa = std::thread([this] {
        std::vector<TProdutoRepasse> produtos;
        QString erro;
        try {
            produtos = TRepasseNCM::ListarInvalidos(m_dados);
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the program, so it travels as
            // text to invalidosProntos.
            erro = QString::fromUtf8(e.what());
        }
        // The queued call runs invalidosProntos on the thread of this object, where widgets may be
        // touched. The list is moved along rather than copied, which is why the lambda is mutable.
        QMetaObject::invokeMethod(
            this, [this, produtos = std::move(produtos), erro]() mutable { invalidosProntos(std::move(produtos), erro); },
            Qt::QueuedConnection);
    });
}

void TFrmRepasseNCM::invalidosProntos(std::vector<TProdutoRepasse> produtos, QString erro)
{
    // The task has nothing left to do after posting this call, so the wait is short and the next
    // search finds m_tarefa free.
    if (m_tarefa.joinable()) m_tarefa.join();
    m_espera.reset();
    // Cleared before preencherGrade and the dialogs, so the screen answers again even when the
    // search failed.
    m_ocupado = false;
    DBGrid1->setEnabled(true);
    if (!erro.isEmpty()) {
        TLog::Aviso(QStringLiteral("RepasseNCM"), QStringLiteral("NCM inválidos"), erro);
        // The list in m_repasse is still the former one, as the task did not touch it, so this
        // brings back the rows taken off the grid at the start.
        preencherGrade();
        TDialogo::Erro(windowTitle(), erro);
        return;
    }
    // The size must be read before the list is moved away in the next step.
    lblTotal->setText(QStringLiteral("Total Itens Encontrados: %1").arg(produtos.size()));
    m_repasse.DefinirProdutos(std::move(produtos));
    preencherGrade();
}

void TFrmRepasseNCM::btnGerarRelatorioClick()
{
    if (m_ocupado) return;
    QString erro;
    // Reports the current list, whichever search filled it; an empty path means that the file was
    // not written.
    const QString caminho = m_repasse.GravarRelatorio(m_repasse.Produtos(), lblTotal->text(), &erro);
    if (caminho.isEmpty()) {
        TDialogo::Erro(windowTitle(), erro);
        return;
    }
    // The report already exists at this point, so a failure to open it is logged with its path and
    // not shown as an error.
    if (!TProgramas::AbrirArquivo(caminho)) TLog::Aviso(QStringLiteral("RepasseNCM"), QStringLiteral("abrir o relatório"), caminho);
}

// Brings the three combos to the class of the current product. The code is looked up in m_classes
// and shifted by one for the blank entry: a match at position 2 selects index 3. No current row or
// an unknown code selects the blank.
void TFrmRepasseNCM::mostrarClasse()
{
    const int r = DBGrid1->currentRow();
    const auto& produtos = m_repasse.Produtos();
    int indice = 0;
    if (r >= 0 && r < int(produtos.size()))
        for (size_t i = 0; i < m_classes.size(); ++i)
            if (m_classes[i].codigo == produtos[size_t(r)].cclasstrib) indice = int(i) + 1;
    for (QComboBox* c : {cbClasse, cbNomeClasse, cbDescClasse}) {
        // Keeps the change silent, so that a listener on the index does not take it for a choice
        // of the user.
        const QSignalBlocker b(c);
        c->setCurrentIndex(indice);
    }
}

// Gives the current product the class chosen in one of the combos and brings the row and the other
// two combos into line.
void TFrmRepasseNCM::cbClasseChange(int indice)
{
    const int r = DBGrid1->currentRow();
    if (m_ocupado || r < 0 || r >= int(m_repasse.Produtos().size())) return;
    // Index 3 gives m_classes[2]; the blank entry gives an empty code, which goes to DefinirClasse
    // like the others.
    const QString codigo = indice > 0 && indice <= int(m_classes.size()) ? m_classes[size_t(indice - 1)].codigo : QString();
    QString erro;
    // On refusal the combos return to the class that the product still has. An empty erro means a
    // refusal without a message.
    if (!m_repasse.DefinirClasse(r, codigo, &erro)) {
        if (!erro.isEmpty()) TDialogo::Mensagem(erro);
        mostrarClasse();
        return;
    }
    const TProdutoRepasse& p = m_repasse.Produtos()[size_t(r)];
    // Reads back what the list now holds and rewrites just the three class columns, so the current
    // row stays in place.
    if (auto* i = DBGrid1->item(r, 18)) i->setText(p.cclasstrib);
    if (auto* i = DBGrid1->item(r, 19)) i->setText(p.nomeClasse);
    if (auto* i = DBGrid1->item(r, 20)) i->setText(p.descricaoClasse);
    // The user moved one combo, and this moves the other two to the same class.
    mostrarClasse();
}

void TFrmRepasseNCM::btnSairClick()
{
    // Leaves the menu entry off while a search runs, as closeEvent would refuse to close anyway.
    if (m_ocupado) return;
    TRepasseNCM::HabilitarMenu(true);
    close();
}
