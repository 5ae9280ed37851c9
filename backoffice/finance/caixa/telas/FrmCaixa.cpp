/*
 * Shows the cash book for a period, an account and a search text, and opens a dialog to add or
 * change one entry. Recarregar is the centre: it copies the filter widgets into m_livro, fetches
 * m_lista from it and has Mostrar fill the grid and the totals. The button and key handlers check
 * the rights and, where needed, a supervisor's approval before they act. Grid row i stands for
 * m_lista.linhas[i], and the report is built from that same list and the total labels. The dialog
 * saves through its own register object and hands nothing back, so the book reloads after it
 * closes.
 */
#include "backoffice/finance/caixa/telas/FrmCaixa.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/caixa/telas/RelatorioFinanceiro.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // In the entry dialog a button with auto default would take Enter as a click, while there
    // Enter is meant to move the focus.
    b->setAutoDefault(false);
    return b;
}
QLineEdit* campoData(const char* nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // The slashes are part of the text, so an empty field reads "//" and not an empty string. Code
    // that reads the field has to expect that.
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    return e;
}
void erro(const std::exception& e)
{
    TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
}
// Refills a lookup and selects the item whose code is `escolhido`. The code is stored as item
// data, and a code that isn't in the list leaves index -1, meaning no selection, which the callers
// test before reading currentData.
void preencher(QComboBox* c, const std::vector<TItemLookup>& itens, int escolhido)
{
    // Keeps the clearing and refilling from reaching slots as if the choice had changed.
    const QSignalBlocker b(c);
    c->clear();
    for (const TItemLookup& i : itens) c->addItem(i.descricao, i.codigo);
    c->setCurrentIndex(c->findData(escolhido));
}
QString valor(Currency c)
{
    return MoedaBr(c);
}
} // namespace

// --- Entry dialog -------------------------------------------------------------------------------------

TfrmCadCaixa::TfrmCadCaixa(TDados& dados, int codigo, QWidget* parent) : QDialog(parent), m_cad(dados)
{
    setObjectName(QStringLiteral("frmCadCaixa"));
    setWindowTitle(QStringLiteral("Lançamento Financeiro"));
    if (codigo > 0) {
        if (const auto e = m_cad.Ler(codigo)) {
            m_e = *e;
            m_inserindo = false;
        }
    }
    if (m_inserindo) m_e = m_cad.Novo();

    auto* f = new QFormLayout(this);
    edtCodigo = new QLineEdit(this);
    edtCodigo->setReadOnly(true);
    // A new entry has no code to show yet, so the field stays blank.
    edtCodigo->setText(m_inserindo ? QString() : QString::number(m_e.codigo));
    f->addRow(QStringLiteral("Código"), edtCodigo);
    edtEmissao = campoData("edtEmissao", this);
    edtEmissao->setText(m_e.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    f->addRow(QStringLiteral("Emissão"), edtEmissao);
    edtDoc = new QLineEdit(m_e.doc, this);
    edtDoc->setObjectName(QStringLiteral("edtDoc"));
    edtDoc->setMaxLength(20);
    f->addRow(QStringLiteral("Documento"), edtDoc);
    cbPlano = new QComboBox(this);
    cbPlano->setObjectName(QStringLiteral("cbPlano"));
    preencher(cbPlano, m_cad.Planos(), m_e.plano);
    f->addRow(QStringLiteral("Plano de Contas"), cbPlano);
    cbConta = new QComboBox(this);
    cbConta->setObjectName(QStringLiteral("cbConta"));
    preencher(cbConta, m_cad.Contas(), m_e.conta);
    f->addRow(QStringLiteral("Conta"), cbConta);
    edtHistorico = new QLineEdit(m_e.historico, this);
    edtHistorico->setObjectName(QStringLiteral("edtHistorico"));
    edtHistorico->setMaxLength(50);
    f->addRow(QStringLiteral("Histórico"), edtHistorico);
    // Takes digits and dots, then at most one comma with up to two decimals: "1.234,56" passes,
    // while "12,345" and a minus sign are refused. One validator serves both amounts, and the
    // dialog owns it.
    auto* validador =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]{0,2})?")), this);
    edtEntrada = new QLineEdit(valor(m_e.entrada), this);
    edtEntrada->setObjectName(QStringLiteral("edtEntrada"));
    edtEntrada->setValidator(validador);
    f->addRow(QStringLiteral("Entrada"), edtEntrada);
    edtSaida = new QLineEdit(valor(m_e.saida), this);
    edtSaida->setObjectName(QStringLiteral("edtSaida"));
    edtSaida->setValidator(validador);
    f->addRow(QStringLiteral("Saida"), edtSaida);
    lblEmpresa = new QLabel(m_cad.NomeEmpresa(), this);
    f->addRow(QStringLiteral("Empresa"), lblEmpresa);
    cbForma = new QComboBox(this);
    cbForma->setObjectName(QStringLiteral("cbForma"));
    preencher(cbForma, m_cad.Formas(), m_e.fpg);
    f->addRow(QStringLiteral("Forma de Pgto"), cbForma);
    auto* bl = new QHBoxLayout;
    btnSalvar = botao("btnSalvar", QStringLiteral("F5 | Salvar"), this);
    btnSair = botao("btnSair", QStringLiteral("ESC | Sair"), this);
    bl->addWidget(btnSalvar);
    bl->addWidget(btnSair);
    f->addRow(bl);
    // The lookups are watched so that Enter moves on from them and so that leaving the plan sets
    // the side.
    for (QWidget* w : std::initializer_list<QWidget*>{cbPlano, cbConta, cbForma}) w->installEventFilter(this);
    connect(cbPlano, QOverload<int>::of(&QComboBox::activated), this, &TfrmCadCaixa::cbPlanoExit);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmCadCaixa::btnSalvarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmCadCaixa::btnSairClick);
    // Puts the amounts in the state the first plan calls for, as if the user had just chosen it.
    // This needs both amount fields to exist already.
    cbPlanoExit();
}

// Defined in this file, where the types used by the members are complete.
TfrmCadCaixa::~TfrmCadCaixa() = default;

// The plan's side decides which amount can be typed: "C" opens the entry amount, "D" the exit
// amount. The other becomes read-only and is set to zero, so an amount typed before the plan was
// changed can't be saved on the wrong side. With no plan, or another side, both fields stay as
// they were. Running it twice gives the same result, which matters because several events call it.
void TfrmCadCaixa::cbPlanoExit()
{
    const QString dc = cbPlano->currentIndex() >= 0 ? m_cad.LadoDoPlano(cbPlano->currentData().toInt()) : QString();
    if (dc == QLatin1String("C")) {
        edtEntrada->setReadOnly(false);
        edtSaida->setReadOnly(true);
        edtSaida->setText(valor(Currency()));
    } else if (dc == QLatin1String("D")) {
        edtEntrada->setReadOnly(true);
        edtEntrada->setText(valor(Currency()));
        edtSaida->setReadOnly(false);
    }
}

void TfrmCadCaixa::btnSalvarClick()
{
    // Moving the focus away makes a plan lookup that still has it lose it, and the FocusOut runs
    // cbPlanoExit before the amounts are read below. This matters for F5, which doesn't move the
    // focus as a mouse click can. It also leaves the cursor in the date if the date is refused.
    edtEmissao->setFocus(Qt::TabFocusReason);
    // Works on a copy, so a refused or failed save leaves m_e untouched, and fields that have no
    // widget here keep their values.
    TEntradaCaixa e = m_e;
    // A date that is incomplete or doesn't exist, such as 31/02, comes out invalid and is refused
    // before anything is saved.
    const QDate emissao = QDate::fromString(edtEmissao->text(), QStringLiteral("dd/MM/yyyy"));
    if (!emissao.isValid()) {
        TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("'%1' não é uma data válida").arg(edtEmissao->text()));
        return;
    }
    e.emissao = emissao;
    e.doc = edtDoc->text().trimmed();
    // A lookup with nothing selected is passed on as code 0, here and for the account and the
    // payment form.
    e.plano = cbPlano->currentIndex() >= 0 ? cbPlano->currentData().toInt() : 0;
    e.conta = cbConta->currentIndex() >= 0 ? cbConta->currentData().toInt() : 0;
    e.historico = edtHistorico->text().trimmed();
    // Text that LerMoedaBr can't turn into an amount counts as zero.
    e.entrada = LerMoedaBr(edtEntrada->text()).value_or(Currency());
    e.saida = LerMoedaBr(edtSaida->text()).value_or(Currency());
    e.fpg = cbForma->currentIndex() >= 0 ? cbForma->currentData().toInt() : 0;
    try {
        // An empty answer means the entry was saved; otherwise it is the refusal to show, and the
        // dialog stays open with what was typed.
        const QString msg = m_cad.Gravar(e, m_inserindo);
        if (!msg.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), msg);
            // The field to focus is found from words in the message, so rewording a refusal can
            // break this. "Conta!" has its exclamation mark so that "Plano de Contas" doesn't
            // match it; the tests are independent, and the last one that matches wins.
            if (msg.contains(QStringLiteral("Plano"))) cbPlano->setFocus();
            if (msg.contains(QStringLiteral("Conta!"))) cbConta->setFocus();
            if (msg.contains(QStringLiteral("Forma"))) cbForma->setFocus();
            return;
        }
    } catch (const std::exception& ex) {
        erro(ex);
        return;
    }
    m_e = e;
    accept();
}

// Used by the button and by Escape; answering No leaves the dialog open with its values.
void TfrmCadCaixa::btnSairClick()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                            QStringLiteral("Tem Certeza de que deseja sair do cadastro de caixa?")))
        reject();
}

bool TfrmCadCaixa::eventFilter(QObject* o, QEvent* e)
{
    // Enter moves on also from inside a lookup.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // The side is settled before the focus moves, so the next field is already writable or
            // read-only as the plan demands.
            if (o == cbPlano) cbPlanoExit();
            focusNextChild();
            // Consumed here, otherwise keyPressEvent of the dialog could get the same Enter and
            // move the focus a second time.
            return true;
        }
    }
    // Covers leaving the plan by Tab or by mouse. The event is still passed on, so the lookup
    // handles its own loss of focus.
    if (o == cbPlano && e->type() == QEvent::FocusOut) cbPlanoExit();
    return QDialog::eventFilter(o, e);
}

void TfrmCadCaixa::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        btnSalvarClick();
        return;
    // Caught before QDialog, whose own handling of Escape would close the dialog without the
    // question.
    case Qt::Key_Escape:
        btnSairClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// --- The cash book --------------------------------------------------------------------------------

void TfrmCaixa::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCaixa"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Gives null, and so no screen, while the global Dados isn't set.
        return Dados ? new TfrmCaixa(*Dados, parent) : nullptr;
    });
}

// Builds the widgets, connects them and applies the rights, but loads no entries: the first load
// waits for showEvent. The period starts from the dates m_livro already holds, and from then on
// the fields are the source, since Recarregar copies them back.
TfrmCaixa::TfrmCaixa(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_livro(dados)
{
    setObjectName(QStringLiteral("frmCaixa"));
    setWindowTitle(QStringLiteral("Livro Caixa"));
    auto* raiz = new QVBoxLayout(this);

    auto* filtros = new QHBoxLayout;
    // "Período de [início] até [fim]": the caption's two words on either side of the first date.
    edtInicio = campoData("edtInicio", this);
    edtInicio->setText(m_livro.dataInicio);
    edtFim = campoData("edtFim", this);
    edtFim->setText(m_livro.dataFim);
    filtros->addWidget(new QLabel(QStringLiteral("Período de"), this));
    filtros->addWidget(edtInicio);
    filtros->addWidget(new QLabel(QStringLiteral("até"), this));
    filtros->addWidget(edtFim);
    btnFiltrar = botao("btnFiltrar", QStringLiteral("Filtrar Período"), this);
    filtros->addWidget(btnFiltrar);
    filtros->addWidget(new QLabel(QStringLiteral("Selecione Conta:"), this));
    cbConta = new QComboBox(this);
    cbConta->setObjectName(QStringLiteral("cbConta"));
    cbConta->setMinimumWidth(200);
    filtros->addWidget(cbConta);
    filtros->addStretch();
    raiz->addLayout(filtros);

    auto* busca = new QHBoxLayout;
    lblPesquisa = new QLabel(this);
    lblPesquisa->setObjectName(QStringLiteral("lblPesquisa"));
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    edtPesquisa->setToolTip(QStringLiteral("Digite aqui sua pesquisa"));
    edtPesquisa->setMaxLength(35);
    // Lets eventFilter decide whether Del means the text or the current entry.
    edtPesquisa->installEventFilter(this);
    busca->addWidget(lblPesquisa);
    busca->addWidget(edtPesquisa, 1);
    raiz->addLayout(busca);

    // The eight columns are matched by position in Mostrar, resizeEvent and Relatorio; a change
    // here has to be made in all of them.
    DBGrid1 = new QTableWidget(0, 8, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    raiz->addWidget(DBGrid1, 1);

    auto* totais = new QHBoxLayout;
    lblSaldoAnterior = new QLabel(this);
    lblSaldoAnterior->setObjectName(QStringLiteral("lblSaldoAnterior"));
    lblEntrada = new QLabel(this);
    lblEntrada->setObjectName(QStringLiteral("lblEntrada"));
    lblSaida = new QLabel(this);
    lblSaida->setObjectName(QStringLiteral("lblSaida"));
    lblSaldo = new QLabel(this);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    for (QLabel* l : {lblSaldoAnterior, lblEntrada, lblSaida, lblSaldo}) totais->addWidget(l);
    totais->addStretch();
    raiz->addLayout(totais);

    auto* botoes = new QHBoxLayout;
    btnNovo = botao("btnNovo", QStringLiteral("F2 | Novo"), this);
    btnAlterar = botao("btnAlterar", QStringLiteral("F3 | Alterar"), this);
    btnExcluir = botao("btnExcluir", QStringLiteral("Del | Excluir"), this);
    btnImprimir = botao("btnImprimir", QStringLiteral("F6 | Imprimir"), this);
    btnAtualizar = botao("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnNovo, btnAlterar, btnExcluir, btnImprimir, btnAtualizar}) botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    // Typing b after "A" gives "Ab": setText puts "AB" in the box and fires this slot again, that
    // inner call finds nothing to convert and reloads, and the outer call only restores the
    // cursor. So one key means one reload. The position is read first because setText moves the
    // cursor to the end.
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The search box holds upper case: the text turned so is reloaded by its own change.
        if (t != t.toUpper()) {
            const int pos = edtPesquisa->cursorPosition();
            edtPesquisa->setText(t.toUpper());
            edtPesquisa->setCursorPosition(pos);
            return;
        }
        m_livro.pesquisa = t;
        Recarregar();
    });
    // activated fires for a choice made by the user, not for an index set by code, so
    // CarregarContas can refill the lookup without a reload.
    connect(cbConta, QOverload<int>::of(&QComboBox::activated), this, [this] { Recarregar(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmCaixa::TituloClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmCaixa::btnAlterarClick);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmCaixa::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmCaixa::btnAlterarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmCaixa::btnExcluirClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmCaixa::btnImprimirClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmCaixa::btnAtualizarClick);
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmCaixa::btnFiltrarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);

    // The rights are loaded first, then decide which buttons show. The click methods test
    // isHidden, so a missing right also blocks the key and the double click.
    m_livro.AplicarPermissoes();
    btnNovo->setVisible(m_livro.direitos.incluir);
    btnAlterar->setVisible(m_livro.direitos.alterar);
    btnExcluir->setVisible(m_livro.direitos.excluir);
    DBGrid1->setHorizontalHeaderLabels(m_livro.Titulos());
    lblPesquisa->setText(m_livro.RotuloPesquisa());
    CarregarContas();
}

TfrmCaixa::~TfrmCaixa() = default;

// Runs on construction and again on every show, which picks up accounts added meanwhile. The
// selection comes from m_livro.conta, the account used by the last reload.
void TfrmCaixa::CarregarContas()
{
    try {
        preencher(cbConta, m_livro.Contas(), m_livro.conta);
        // If that account is no longer listed the first one is taken. With an empty list the index
        // stays -1, which Recarregar reads as code 0.
        if (cbConta->currentIndex() < 0) cbConta->setCurrentIndex(0);
    } catch (const std::exception& e) {
        erro(e);
    }
}

void TfrmCaixa::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    CarregarContas();
    if (!m_mostrado) {
        m_mostrado = true;
        // Shown with the code title clicked: newest rows first.
        TituloClick(TLivroCaixa::Codigo);
        edtPesquisa->setFocus();
        return;
    }
    // Later shows fetch the list again with the filters as they are, so changes made while the
    // screen was hidden appear.
    Recarregar();
}

void TfrmCaixa::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Percentages per column, 82 in total. At a width of 1000 the fourth column gets 1000 * 25 /
    // 100 = 250.
    static const int partes[] = {5, 5, 7, 25, 15, 15, 5, 5};
    // Shares of the screen's width, never narrower than the column's title or a date and an
    // amount ("00/00/0000", "000.000,00") on a small screen.
    const QFontMetrics fm = DBGrid1->fontMetrics();
    const int minimo[] = {fm.horizontalAdvance(QStringLiteral("000000")),
                          fm.horizontalAdvance(QStringLiteral("00/00/0000")),
                          0,
                          0,
                          0,
                          0,
                          fm.horizontalAdvance(QStringLiteral("000.000,00")),
                          fm.horizontalAdvance(QStringLiteral("000.000,00"))};
    // The largest of the share, the header's own hint and the sample text plus 12 pixels wins.
    // Columns with a 0 sample have only the header's hint as a real lower limit.
    for (int i = 0; i < 8; ++i)
        DBGrid1->setColumnWidth(
            i, std::max({width() * partes[i] / 100, DBGrid1->horizontalHeader()->sectionSizeHint(i), minimo[i] + 12}));
}

// The book takes the click first, since the titles and the search caption read below depend on the
// column it now holds. The list is fetched last, once the search box is empty.
void TfrmCaixa::TituloClick(int coluna)
{
    m_livro.ClicarTitulo(coluna);
    {
        // Blocked so that clearing the box doesn't cause a reload of its own before the one at the
        // end. The braces end the block at once, and later typing is heard again.
        const QSignalBlocker b(edtPesquisa);
        edtPesquisa->clear();
    }
    const QStringList titulos = m_livro.Titulos();
    DBGrid1->setHorizontalHeaderLabels(titulos);
    for (int i = 0; i < titulos.size(); ++i) {
        // The item exists because setHorizontalHeaderLabels has just created or updated it.
        QTableWidgetItem* item = DBGrid1->horizontalHeaderItem(i);
        QFont f = item->font();
        f.setBold(i == coluna);
        item->setFont(f);
    }
    lblPesquisa->setText(m_livro.RotuloPesquisa());
    // As by Tab: a new date typed over the masked one goes in from its first digit.
    (coluna == TLivroCaixa::Emissao ? edtInicio : edtPesquisa)->setFocus(Qt::TabFocusReason);
    Recarregar();
}

// Code of the entry in the current row, or 0 when there is none. It reads m_lista by row number,
// so it is right only while the grid and m_lista were filled together and the grid doesn't sort
// itself.
int TfrmCaixa::CodigoAtual() const
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(m_lista.linhas.size())) return 0;
    return m_lista.linhas[size_t(r)].codigo;
}

void TfrmCaixa::Recarregar()
{
    // Has to be read before m_lista is replaced below, because afterwards the same row number
    // could stand for another entry.
    const int manter = CodigoAtual();
    // The dates are passed on as text, without a check at this point.
    m_livro.dataInicio = edtInicio->text();
    m_livro.dataFim = edtFim->text();
    m_livro.conta = cbConta->currentIndex() >= 0 ? cbConta->currentData().toInt() : 0;
    m_livro.pesquisa = edtPesquisa->text();
    try {
        // The assignment happens only if the call returns, so after an exception m_lista and the
        // grid still agree with each other.
        m_lista = m_livro.Recarregar();
    } catch (const std::exception& e) {
        // The previous list stays.
        erro(e);
        return;
    }
    Mostrar(manter);
}

// Fills the grid from m_lista and selects the entry with code `manter` again. With 20 selected in
// 30, 20, 10 and a new 40 on top, the selection moves from row 1 to row 2. If the code is gone, as
// after a deletion, the first row is selected.
void TfrmCaixa::Mostrar(int manter)
{
    const auto& linhas = m_lista.linhas;
    DBGrid1->setRowCount(int(linhas.size()));
    int atual = linhas.empty() ? -1 : 0;
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TLinhaCaixa& l = linhas[size_t(i)];
        const QStringList v{QString::number(l.codigo),
                            l.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                            l.doc,
                            l.historico,
                            l.plano,
                            l.conta,
                            valor(l.entrada),
                            valor(l.saida)};
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(v[c]);
            if (c >= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The grid takes ownership of the item and deletes the one it replaces, so reloading
            // doesn't pile up items.
            DBGrid1->setItem(i, c, item);
        }
        if (l.codigo == manter) atual = i;
    }
    if (atual >= 0) DBGrid1->setCurrentCell(atual, 0);
    // The label gets its text even while hidden; Relatorio applies the same condition before it
    // prints that text.
    lblSaldoAnterior->setVisible(m_livro.MostrarSaldoAnterior());
    lblSaldoAnterior->setText(QStringLiteral("SALDO ANTERIOR | ") + valor(m_lista.saldoAnterior));
    lblEntrada->setText(QStringLiteral("ENTRADA |") + valor(m_lista.entradas));
    lblSaida->setText(QStringLiteral("SAÍDA |") + valor(m_lista.saidas));
    lblSaldo->setText(QStringLiteral("SALDO |") + valor(m_lista.saldo));
}

// Returns true if the action may go on, at once when the book needs no supervisor. Otherwise both
// the dialog's approval and vAutorizar have to be true at the end.
bool TfrmCaixa::Autorizar(QPushButton* botao)
{
    // Set anew each time, so a refusal left over from an earlier action can't turn down this one.
    FDados.vAutorizar = true;
    if (!m_livro.PrecisaSupervisor()) return true;
    // The click methods ignore a disabled button, so pressing the key again while the supervisor
    // dialog is open starts nothing.
    botao->setEnabled(false);
    TFrmSupervisor dlg(FDados, this);
    ServicoJanelas::Atual().Exibir(dlg);
    botao->setEnabled(true);
    return dlg.Aprovado() && FDados.vAutorizar;
}

void TfrmCaixa::btnNovoClick()
{
    if (btnNovo->isHidden() || !btnNovo->isEnabled()) return;
    btnNovo->setEnabled(false);
    try {
        // Code 0 opens the dialog for a new entry. It stands inside the try because its
        // constructor already reads the lookups and can throw.
        TfrmCadCaixa dlg(FDados, 0, this);
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    btnNovo->setEnabled(true);
    // Reloads whether the dialog was saved or cancelled. The row that was selected stays selected,
    // not the new entry.
    Recarregar();
}

void TfrmCaixa::btnAlterarClick()
{
    if (btnAlterar->isHidden() || !btnAlterar->isEnabled()) return;
    // Taken once, before any dialog opens, so the check and the edit concern the same entry
    // whatever happens to the grid meanwhile.
    const int codigo = CodigoAtual();
    try {
        // The order matters: the supervisor is asked only for an entry that may be changed at all.
        // Either refusal leaves without a reload.
        if (!m_livro.PodeAlterar(codigo) || !Autorizar(btnAlterar)) return;
        TfrmCadCaixa dlg(FDados, codigo, this);
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    Recarregar();
}

void TfrmCaixa::btnExcluirClick()
{
    if (btnExcluir->isHidden() || !btnExcluir->isEnabled()) return;
    const int codigo = CodigoAtual();
    try {
        // Checked in the same order as a change: first the entry, then the supervisor.
        if (!m_livro.PodeExcluir(codigo) || !Autorizar(btnExcluir)) return;
        // Reloads only if something was deleted. The deleted code is then no longer found, and
        // Mostrar falls back to the first row.
        if (m_livro.Excluir(codigo)) Recarregar();
    } catch (const std::exception& e) {
        erro(e);
    }
}

void TfrmCaixa::btnAtualizarClick()
{
    Recarregar();
}

void TfrmCaixa::btnFiltrarClick()
{
    Recarregar();
    edtPesquisa->setFocus();
}

// Builds the report from the rows and labels on the screen, so it matches the last reload and not
// filters typed since. Only the summary by payment form is asked of the book again.
TRelatorioFinanceiro TfrmCaixa::Relatorio() const
{
    TRelatorioFinanceiro r;
    r.titulo = cbConta->currentText();   // "TITULO"
    r.parametros << m_livro.Parametro(); // "PARAMETRO"
    r.cabecalho = TLivroCaixa::TitulosSimples();
    // One position for each of the eight values appended below; `direita` names the two amount
    // columns by index, as in the grid.
    r.colunas = {0, 50, 120, 190, 400, 510, 600, 680};
    r.direita = {6, 7};
    for (const TLinhaCaixa& l : m_lista.linhas)
        r.linhas.append({QString::number(l.codigo), l.emissao.toString(QStringLiteral("dd/MM/yyyy")), l.doc,
                         l.historico, l.plano, l.conta, valor(l.entrada), valor(l.saida)});
    if (m_livro.MostrarSaldoAnterior()) r.fechamento << lblSaldoAnterior->text();
    r.fechamento << lblEntrada->text() << lblSaida->text() << lblSaldo->text(); // "SALDO"
    // If the summary can't be obtained the error is shown and the report still comes out, with the
    // rows and totals but without the summary.
    try {
        const TResumoCaixa resumo = m_livro.Resumo();
        r.fechamento << QString() << QStringLiteral("RESUMO POR FORMA DE PAGAMENTO");
        // A group without a label is printed as "-", so its amounts still have a name beside them.
        for (const TResumoForma& g : resumo.grupos)
            r.fechamento << (g.rotulo.isEmpty() ? QStringLiteral("-") : g.rotulo) + QStringLiteral("   ENTRADA ") +
                                valor(g.entrada) + QStringLiteral("   SAÍDA ") + valor(g.saida);
        r.fechamento << QStringLiteral("TOTAL   ENTRADA ") + valor(resumo.entradas) + QStringLiteral("   SAÍDA ") +
                            valor(resumo.saidas) + QStringLiteral("   DIFERENÇA ") + valor(resumo.diferenca);
    } catch (const std::exception& e) {
        erro(e);
    }
    return r;
}

bool TfrmCaixa::GerarRelatorio(const QString& arquivo)
{
    return GerarPdfRelatorio(arquivo, Relatorio(), FDados);
}

std::unique_ptr<QPrintPreviewDialog> TfrmCaixa::CriarVisualizacao()
{
    // The report is made by the lambda and not passed ready. It holds this, so the preview must
    // not live longer than the screen.
    return CriarVisualizacaoRelatorio(
        this, m_impressora, QStringLiteral("RelCaixa"), [this] { return Relatorio(); }, FDados);
}

void TfrmCaixa::btnImprimirClick()
{
    if (!btnImprimir->isEnabled()) return;
    // Turns away a second print request while the preview is open; the catch lets the line that
    // enables the button run after an error too.
    btnImprimir->setEnabled(false);
    try {
        ServicoJanelas::Atual().Exibir(*CriarVisualizacao());
    } catch (const std::exception& e) {
        erro(e);
    }
    btnImprimir->setEnabled(true);
}

bool TfrmCaixa::eventFilter(QObject* o, QEvent* e)
{
    // The focus rests in the search box: Del there deletes the current row as anywhere on the
    // screen, unless it has text to delete (selected, or after the cursor).
    if (o == edtPesquisa && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // With "ABC" and the cursor at 3, nothing follows it and Del goes to the entry; with the
        // cursor at 1 it deletes the B. An empty box counts as the first case. Ctrl+Del isn't
        // taken here and goes to the edit.
        if (k->key() == Qt::Key_Delete && !(k->modifiers() & Qt::ControlModifier) && !edtPesquisa->hasSelectedText() &&
            edtPesquisa->cursorPosition() >= edtPesquisa->text().size()) {
            btnExcluirClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Handles keys that the focused widget didn't use. The click methods repeat the checks on their
// buttons, so a key can do no more than its button.
void TfrmCaixa::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        return btnNovoClick();
    case Qt::Key_F3:
        return btnAlterarClick();
    case Qt::Key_Delete:
        // Ctrl+Del does nothing.
        if (!(e->modifiers() & Qt::ControlModifier)) btnExcluirClick();
        return;
    case Qt::Key_F4:
        return btnImprimirClick();
    case Qt::Key_F5:
        return btnAtualizarClick();
    case Qt::Key_F9:
        return btnFiltrarClick();
    case Qt::Key_F6:
        // Focused as by Tab, so typing replaces the date from its first digit.
        edtInicio->setFocus(Qt::TabFocusReason);
        return;
    case Qt::Key_F12:
        cbConta->setFocus();
        // Opens the list at once, so an account can be picked with the arrows and Enter.
        cbConta->showPopup();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}
