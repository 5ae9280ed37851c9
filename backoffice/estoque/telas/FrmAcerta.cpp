/*
 * Shows the stock adjustments of a period and takes new ones, on two pages of one stack: the list
 * (index 0) and the entry (index 1). m_acerta searches, looks up products, saves and deletes; the
 * window turns its rows into cells and the typed boxes into a TEntradaAcerta. Row i of DBGrid1 is
 * entry i of m_acerta.Linhas(), which selection and deletion rely on. A product found by any of
 * the four boxes passes through mostrarProduto before btnGravarClick saves. With cOutraTela set,
 * the dialog opens on the entry page and closes after saving or cancelling.
 */
#include "backoffice/estoque/telas/FrmAcerta.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "common/ui/PesquisaListaUi.h"
#include "common/ui/RelatorioListagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString texto(Currency v)
{
    return TAcertaEstoque::Numero(v);
}

// Qt makes push buttons in a dialog auto-default, so Enter could press one; that is switched off
// because Enter looks up products and moves between boxes here.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// A tag of 2 opens the window for the fiscal balance, any other value for the real one. The mode
// is fixed in m_acerta here and then decides the title, the menu entry whose rights are read and
// the name of the report's file.
TfrmAcerta::TfrmAcerta(TDados& dados, TDMEstoque& estoque, int tag, QWidget* parent)
    : QDialog(parent), FDados(dados), m_estoque(estoque),
      m_acerta(dados, estoque, tag == 2 ? TSaldoEstoque::Fiscal : TSaldoEstoque::Real)
{
    const bool fiscal = m_acerta.Modo() == TSaldoEstoque::Fiscal;
    setObjectName(QStringLiteral("frmAcerta"));
    setWindowTitle(fiscal ? u("Lançar Ajuste de Estoque Fiscal") : u("Lançar Ajuste de Estoque"));
    m_direitos =
        TDireitosTela::Ler(dados, fiscal ? QStringLiteral("MnAjustaEstoqueFiscal") : QStringLiteral("MnAcerta"),
                           QStringLiteral("TfrmAcerta"));
    resize(820, 520);
    auto* raiz = new QVBoxLayout(this);
    pcPrincipal = new QStackedWidget(this);
    pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
    raiz->addWidget(pcPrincipal);

    // --- "Lista"
    auto* lista = new QWidget(pcPrincipal);
    lista->setObjectName(QStringLiteral("tsLista"));
    auto* vl = new QVBoxLayout(lista);
    auto* barra = new QHBoxLayout;
    grpLocalizar = new QGroupBox(QStringLiteral("F6 | Localizar"), lista);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* lg = new QHBoxLayout(grpLocalizar);
    edtLocalizar = new QLineEdit(grpLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    lg->addWidget(edtLocalizar);
    barra->addWidget(grpLocalizar, 1);
    auto* periodo = new QGroupBox(u("Período"), lista);
    auto* lp = new QHBoxLayout(periodo);
    const QDate hoje = QDate::currentDate();
    dtInicio = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), periodo);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new QDateEdit(hoje, periodo);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        lp->addWidget(d);
    }
    btnFiltrar = botao(periodo, "btnFiltrar", u("Filtrar Período"));
    lp->addWidget(btnFiltrar);
    barra->addWidget(periodo);
    vl->addLayout(barra);
    DBGrid1 = new QTableWidget(0, 4, lista);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Data>>"), u("Código"), QStringLiteral("Produto"), QStringLiteral("Qtd. Ajust.")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Ctrl+Del is caught on the grid through eventFilter, so it deletes an adjustment only while
    // the grid has the focus, not while text is edited in the search box.
    DBGrid1->installEventFilter(this);
    vl->addWidget(DBGrid1, 1);
    auto* rodape = new QHBoxLayout;
    btnNovo = botao(lista, "btnNovo", QStringLiteral("F2 | Novo"));
    btnImprimir = botao(lista, "btnImprimir", QStringLiteral("F4 | Imprimir"));
    btnAtualizar = botao(lista, "btnAtualizar", QStringLiteral("F5 | Atualizar"));
    btnSair = botao(lista, "btnSair", QStringLiteral("Esc | Sair"));
    for (QPushButton* b : {btnNovo, btnImprimir, btnAtualizar}) rodape->addWidget(b);
    rodape->addStretch();
    rodape->addWidget(new QLabel(u("Ctrl+Del | Excluir ajuste"), lista));
    rodape->addWidget(btnSair);
    vl->addLayout(rodape);
    pcPrincipal->addWidget(lista);

    // --- "Cadastro"
    auto* cad = new QWidget(pcPrincipal);
    cad->setObjectName(QStringLiteral("tsCadastro"));
    auto* vc = new QVBoxLayout(cad);
    auto* form = new QFormLayout;
    edtBarra = new QLineEdit(cad);
    edtBarra->setObjectName(QStringLiteral("edtBarra"));
    edtReferencia = new QLineEdit(cad);
    edtReferencia->setObjectName(QStringLiteral("edtReferencia"));
    edtDescricao = new QLineEdit(cad);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtCodigo = new QLineEdit(cad);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    // At most nine digits, so the largest code, 999999999, still fits an int and toInt below
    // cannot overflow; an empty box gives 0.
    edtCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edtCodigo));
    cbTipo = new QComboBox(cad);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // entrada() reads the direction from the position: 0 is nothing chosen, 1 an entry, 2 an exit.
    // Changing the order here would change what is saved.
    cbTipo->addItems({QString(), QStringLiteral("ENTRADA"), u("SAÍDA")});
    edtEstoqueAtual = new QLineEdit(cad);
    edtEstoqueAtual->setObjectName(QStringLiteral("edtEstoqueAtual"));
    edtEstoqueAtual->setReadOnly(true);
    chkContado = new QCheckBox(u("Informar SALDO CONTADO (inventário)"), cad);
    chkContado->setObjectName(QStringLiteral("chkContado"));
    lblQuantidade = new QLabel(QStringLiteral("Quantidade"), cad);
    lblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    edtQuantidade = new QLineEdit(cad);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    form->addRow(u("Código de barras"), edtBarra);
    form->addRow(u("Referência"), edtReferencia);
    form->addRow(u("Descrição"), edtDescricao);
    form->addRow(u("Código"), edtCodigo);
    form->addRow(u("Movimentação"), cbTipo);
    form->addRow(QStringLiteral("Estoque Atual"), edtEstoqueAtual);
    form->addRow(QString(), chkContado);
    form->addRow(lblQuantidade, edtQuantidade);
    vc->addLayout(form);
    gridGrade = new QTableWidget(0, 2, cad);
    gridGrade->setObjectName(QStringLiteral("gridGrade"));
    gridGrade->setHorizontalHeaderLabels({u("Variação"), QStringLiteral("Quantidade")});
    gridGrade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lblTotalGrade = new QLabel(cad);
    lblTotalGrade->setObjectName(QStringLiteral("lblTotalGrade"));
    vc->addWidget(gridGrade, 1);
    vc->addWidget(lblTotalGrade);
    // Hidden until mostrarProduto meets a product whose variations are to be shown; entrada() uses
    // this state to decide whether to read the grid.
    gridGrade->hide();
    lblTotalGrade->hide();
    auto* rc = new QHBoxLayout;
    btnGravar = botao(cad, "btnGravar", QStringLiteral("F5 | Gravar"));
    btnCancelar = botao(cad, "btnCancelar", QStringLiteral("| Cancelar"));
    rc->addStretch();
    rc->addWidget(btnGravar);
    rc->addWidget(btnCancelar);
    vc->addLayout(rc);
    pcPrincipal->addWidget(cad);

    // The shared list search: the titles choose the column; the period filters always.
    m_ui = new TPesquisaListaUi(m_acerta.Pesquisa(), DBGrid1, grpLocalizar, edtLocalizar, this);
    // Typing, the filter button and m_ui's own searches all end in Localizar, so text and period
    // apply together whichever one starts the search.
    m_ui->AoPesquisar = [this] { Localizar(); };
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { Localizar(); });
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmAcerta::Localizar);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmAcerta::bbNovoClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmAcerta::btnImprimirClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmAcerta::btnAtualizarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmAcerta::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmAcerta::btnCancelarClick);
    connect(chkContado, &QCheckBox::toggled, this, &TfrmAcerta::chkContadoClick);
    connect(edtBarra, &QLineEdit::returnPressed, this,
            [this] { mostrarProduto(m_acerta.ProdutoPorBarra(edtBarra->text())); });
    connect(edtReferencia, &QLineEdit::returnPressed, this,
            [this] { mostrarProduto(m_acerta.ProdutoPorReferencia(edtReferencia->text())); });
    connect(edtDescricao, &QLineEdit::returnPressed, this,
            [this] { mostrarProduto(m_acerta.ProdutoPorDescricao(edtDescricao->text())); });
    connect(edtCodigo, &QLineEdit::returnPressed, this, [this] { Localiza_prodC(edtCodigo->text().toInt()); });
    // itemChanged also fires for cells that the program fills, so m_carregandoGrade holds the sum
    // back until the grid is complete.
    connect(gridGrade, &QTableWidget::itemChanged, this, [this] {
        if (!m_carregandoGrade) somarGrade();
    });
    // keyPressEvent tests this visibility for F2; bbNovoClick checks the right again, because
    // showEvent calls it without the button.
    btnNovo->setVisible(m_direitos.incluir);
    // Comes last because it runs the first search, which reads the date and search boxes and fills
    // the grid.
    mostrarLista();
}

TfrmAcerta::~TfrmAcerta() = default;

void TfrmAcerta::showEvent(QShowEvent* e)
{
    FDados.GetComponentes();
    // A window can be shown again while an entry is being typed; the page test keeps bbNovoClick
    // from clearing it. Without the right to add, bbNovoClick returns at once and the list stays.
    if (cOutraTela && pcPrincipal->currentIndex() != 1) bbNovoClick();
    QDialog::showEvent(e);
}

// Each return to the list searches again, so an adjustment just saved appears if it matches the
// period and the search text.
void TfrmAcerta::mostrarLista()
{
    pcPrincipal->setCurrentIndex(0);
    Localizar();
}

void TfrmAcerta::Localizar()
{
    // An EFiscException becomes a warning and the grid keeps its former cells; other exceptions
    // pass on to the caller.
    try {
        m_acerta.Listar(dtInicio->date(), dtFim->date(), edtLocalizar->text());
    } catch (const EFiscException& e) {
        TDialogo::Avisar(windowTitle(), e.Message());
        return;
    }
    const auto& l = m_acerta.Linhas();
    DBGrid1->setRowCount(int(l.size()));
    for (int i = 0; i < int(l.size()); ++i) {
        const TLinhaAcerta& a = l[size_t(i)];
        // The direction is a separate field, so an exit gets its "-" put in front of the formatted
        // quantity.
        const QStringList celulas = {
            a.data.toString(QStringLiteral("dd/MM/yyyy")), QString::number(a.produto), a.descricao,
            (a.direcao == QLatin1String("S") ? QStringLiteral("-") : QString()) + texto(a.quantidade)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto* it = new QTableWidgetItem(celulas[c]);
            if (c == 3) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!a.transacao.isEmpty()) it->setToolTip(a.transacao);
            DBGrid1->setItem(i, c, it);
        }
    }
    // Selects the first row only when none is current, so a new search does not throw the user
    // back to the top.
    if (!l.empty() && DBGrid1->currentRow() < 0) DBGrid1->setCurrentCell(0, 0);
}

void TfrmAcerta::btnAtualizarClick()
{
    // Only the position is kept, not the adjustment: after the second of five rows is deleted, the
    // cursor stands on the one that moved up into its place. A position past the new end is not
    // restored.
    const int linha = DBGrid1->currentRow();
    Localizar();
    if (linha >= 0 && linha < DBGrid1->rowCount()) DBGrid1->setCurrentCell(linha, 0);
}

// Selects the row of the adjustment with the given code. Only the search text is cleared; the
// period still applies, and with no matching row the selection stays as Localizar left it.
void TfrmAcerta::localiza_acerto(int codigo)
{
    // clear() would fire textChanged and search once more; with the signal blocked, only the
    // explicit call below runs.
    const QSignalBlocker b(edtLocalizar);
    edtLocalizar->clear();
    Localizar();
    const auto& l = m_acerta.Linhas();
    for (int i = 0; i < int(l.size()); ++i)
        if (l[size_t(i)].codigo == codigo) DBGrid1->setCurrentCell(i, 0);
}

void TfrmAcerta::bbNovoClick()
{
    if (!m_direitos.incluir) return;
    // entrada() takes the code from m_produto, not from edtCodigo, so a product left over here
    // would receive the next adjustment.
    m_produto.reset();
    for (QLineEdit* e : {edtBarra, edtReferencia, edtDescricao, edtCodigo, edtEstoqueAtual}) e->clear();
    cbTipo->setCurrentIndex(0);
    chkContado->setChecked(false);
    // Set here as well, because chkContadoClick runs only when the check really changes; a box
    // already unticked sends no signal.
    edtQuantidade->setText(QStringLiteral("0"));
    gridGrade->hide();
    lblTotalGrade->hide();
    pcPrincipal->setCurrentIndex(1);
    edtBarra->setFocus();
}

void TfrmAcerta::Localiza_prodC(int codigo)
{
    mostrarProduto(m_acerta.Produto(codigo));
}

// The common end of the four lookups. m_produto is replaced even by an empty result, so after a
// failed search a save carries product 0 and not the previous product.
void TfrmAcerta::mostrarProduto(const std::optional<TProdutoAcerta>& p)
{
    m_produto = p;
    if (!p) {
        // The typed text stays in its box to be corrected, but the balance and the grid of the
        // previous product must go.
        edtEstoqueAtual->clear();
        gridGrade->hide();
        lblTotalGrade->hide();
        return;
    }
    edtCodigo->setText(QString::number(p->codigo));
    edtDescricao->setText(p->descricao);
    edtEstoqueAtual->setText(texto(m_acerta.SaldoAtual(*p)));
    const bool grade = m_acerta.MostraGrade(*p);
    gridGrade->setVisible(grade);
    lblTotalGrade->setVisible(grade);
    // setItem emits itemChanged for each cell, and the sum would run over a half-filled grid. The
    // flag stops that, and one call to somarGrade follows the fill.
    m_carregandoGrade = true;
    gridGrade->setRowCount(0);
    if (grade) {
        const auto v = m_acerta.Variacoes(p->codigo);
        gridGrade->setRowCount(int(v.size()));
        for (int i = 0; i < int(v.size()); ++i) {
            auto* d = new QTableWidgetItem(v[size_t(i)].descricao);
            // Only the quantity column can be edited. The variation's code travels in the UserRole
            // data of column 0, where entrada() reads it back.
            d->setFlags(d->flags() & ~Qt::ItemIsEditable);
            d->setData(Qt::UserRole, v[size_t(i)].codigo);
            gridGrade->setItem(i, 0, d);
            gridGrade->setItem(i, 1, new QTableWidgetItem(texto(v[size_t(i)].qtd)));
        }
    }
    m_carregandoGrade = false;
    somarGrade();
    edtQuantidade->setFocus();
    // With the old text selected, the typed number replaces it instead of being added to its
    // digits.
    edtQuantidade->selectAll();
}

// A cell that is missing or does not parse is left out, which equals the 0 that entrada() gives
// it, so the total shown agrees with what is handed over to be saved.
void TfrmAcerta::somarGrade()
{
    Currency total;
    for (int i = 0; i < gridGrade->rowCount(); ++i)
        if (auto* it = gridGrade->item(i, 1))
            if (auto q = TAcertaEstoque::LerDigitado(it->text())) total += *q;
    lblTotalGrade->setText(QStringLiteral("Total: ") + texto(total));
}

// A counted balance needs no direction, so the combo is disabled. The quantity goes back to 0 at
// each switch because the same number changes meaning: 5 is an amount to move in one case and the
// final balance in the other.
void TfrmAcerta::chkContadoClick()
{
    const bool contado = chkContado->isChecked();
    lblQuantidade->setText(contado ? QStringLiteral("Saldo contado") : QStringLiteral("Quantidade"));
    cbTipo->setEnabled(!contado);
    edtQuantidade->setText(QStringLiteral("0"));
}

// Gathers everything but the quantity, which btnGravarClick parses first so that it can refuse bad
// text. Without a product the code is 0.
TEntradaAcerta TfrmAcerta::entrada() const
{
    TEntradaAcerta e;
    e.produto = m_produto ? m_produto->codigo : 0;
    e.direcao = cbTipo->currentIndex() == 1   ? QStringLiteral("E")
                : cbTipo->currentIndex() == 2 ? QStringLiteral("S")
                                              : QString();
    e.contado = chkContado->isChecked();
    // isHidden tells whether the grid itself was hidden; isVisible would also be false while the
    // page or the dialog is off screen, and the variations would then be dropped.
    if (!gridGrade->isHidden())
        for (int i = 0; i < gridGrade->rowCount(); ++i) {
            TVariacaoAcerta v;
            v.codigo = gridGrade->item(i, 0)->data(Qt::UserRole).toInt();
            v.descricao = gridGrade->item(i, 0)->text();
            v.qtd = gridGrade->item(i, 1)
                        ? TAcertaEstoque::LerDigitado(gridGrade->item(i, 1)->text()).value_or(Currency())
                        : Currency();
            e.variacoes.push_back(v);
        }
    return e;
}

void TfrmAcerta::btnGravarClick()
{
    // Text that cannot be read stops the save with a message; unlike the cells of the grid, it is
    // not taken as 0.
    const auto q = TAcertaEstoque::LerDigitado(edtQuantidade->text());
    if (!q) {
        TDialogo::Avisar(windowTitle(), u("'") + edtQuantidade->text() + u("' não é uma quantidade válida."));
        return;
    }
    TEntradaAcerta e = entrada();
    e.quantidade = *q;
    try {
        // On false the entry page stays open with what was typed, as it does after an exception,
        // so the user can correct it and save again.
        if (!m_acerta.Gravar(e)) return;
    } catch (const std::exception& ex) {
        TLog::Erro(QStringLiteral("Estoque"), QStringLiteral("gravar ajuste"), QString::fromUtf8(ex.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(ex.what()));
        return;
    }
    // The opener learns the outcome from the dialog's result: accepted after a save, rejected when
    // btnCancelarClick ends it.
    if (cOutraTela) {
        accept();
        return;
    }
    mostrarLista();
}

void TfrmAcerta::btnCancelarClick()
{
    m_produto.reset();
    if (cOutraTela) {
        reject();
        return;
    }
    mostrarLista();
}

void TfrmAcerta::ExcluirAjuste()
{
    const int linha = DBGrid1->currentRow();
    // The current row is -1 when nothing is selected, as in an empty list; the upper bound guards
    // the index into Linhas().
    if (linha < 0 || linha >= int(m_acerta.Linhas().size())) return;
    try {
        // The right to delete is passed along for Excluir to judge, and the list is reloaded only
        // when it answers true.
        if (m_acerta.Excluir(m_acerta.Linhas()[size_t(linha)].codigo, m_direitos.excluir)) btnAtualizarClick();
    } catch (const std::exception& ex) {
        TLog::Erro(QStringLiteral("Estoque"), QStringLiteral("excluir ajuste"), QString::fromUtf8(ex.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(ex.what()));
    }
}

// Builds the listing from the rows of the last search without querying again. Unlike the grid, it
// carries both quantities, real and fiscal, under the same sign.
TRelatorioListagem TfrmAcerta::Relatorio()
{
    TRelatorioListagem r;
    r.titulo = QStringLiteral("ACERTA ESTOQUE");
    r.parametros << TAcertaEstoque::ParametroRelatorio(dtInicio->date(), dtFim->date(), edtLocalizar->text());
    r.cabecalho = {QStringLiteral("DATA"), QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE REAL"),
                   QStringLiteral("QUANTIDADE FISCAL")};
    r.colunas = {0, 90, 520, 620};
    r.direita = {2, 3};
    for (const TLinhaAcerta& a : m_acerta.Linhas()) {
        const QString sinal = a.direcao == QLatin1String("S") ? QStringLiteral("-") : QString();
        r.linhas.append({a.data.toString(QStringLiteral("dd/MM/yyyy")),
                         QString::number(a.produto) + QStringLiteral(" - ") + a.descricao, sinal + texto(a.qtdReal),
                         sinal + texto(a.qtdFiscal)});
    }
    r.fechamento << QStringLiteral("%1 ajuste(s)").arg(m_acerta.Linhas().size());
    return r;
}

// Answers the path of the PDF, or an empty string when the folder cannot be made or the file is
// not generated. mkpath also succeeds when the folder already exists. The modes have separate file
// names, so a fiscal listing does not replace a real one.
QString TfrmAcerta::GerarRelatorio()
{
    const QString pasta = QDir(FDados.PastaExe()).filePath(QStringLiteral("Relatorio"));
    if (!QDir().mkpath(pasta)) return {};
    const QString arquivo =
        QDir(pasta).filePath(m_acerta.Modo() == TSaldoEstoque::Real ? QStringLiteral("AcertaEstoque.pdf")
                                                                    : QStringLiteral("AcertaEstoqueFiscal.pdf"));
    return GerarPdfRelatorio(arquivo, Relatorio(), FDados) ? arquivo : QString();
}

void TfrmAcerta::btnImprimirClick()
{
    btnImprimir->setEnabled(false);
    const QString arquivo = GerarRelatorio();
    btnImprimir->setEnabled(true);
    if (arquivo.isEmpty()) {
        TDialogo::Erro(windowTitle(), u("Não foi possível gravar a listagem na pasta Relatorio."));
        return;
    }
    // The PDF already exists at this point, so failing to open it is no error: the user is told
    // where it is.
    if (!TProgramas::AbrirArquivo(arquivo))
        TDialogo::Informar(windowTitle(), u("Listagem gravada em ") + QDir::toNativeSeparators(arquivo));
}

bool TfrmAcerta::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            ExcluirAjuste();
            // Returning true ends the event here, so the table does not handle the key as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Keys depend on the page: F5 reloads the list but saves the entry. The function keys and Esc
// return in each case, so one that does nothing on the current page is not passed to QDialog.
void TfrmAcerta::keyPressEvent(QKeyEvent* e)
{
    const bool lista = pcPrincipal->currentIndex() == 0;
    switch (e->key()) {
    case Qt::Key_F2:
        if (lista && btnNovo->isVisible()) bbNovoClick();
        return;
    case Qt::Key_F4:
        if (lista) btnImprimirClick();
        return;
    case Qt::Key_F5:
        if (lista)
            btnAtualizarClick();
        else
            btnGravarClick();
        return;
    case Qt::Key_F6:
        if (lista) m_ui->FocarCaixa();
        return;
    // QDialog would close on Esc by itself. Handled here, the entry page asks first and then goes
    // through btnCancelarClick, which returns to the list or closes the dialog.
    case Qt::Key_Escape:
        if (lista) {
            reject();
        } else if (TDialogo::Confirmar(u("Confirmação"), u("Tem Certeza de que deseja sair da tela?"))) {
            btnCancelarClick();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!lista) {
            // The product boxes look the product up on Enter and move on to the quantity themselves.
            QWidget* f = focusWidget();
            // QLineEdit passes Enter on after emitting returnPressed, so a successful lookup has
            // already put the focus in edtQuantidade by now; without that box in the test, the
            // focus would jump past the quantity.
            if (f != edtBarra && f != edtReferencia && f != edtDescricao && f != edtCodigo && f != edtQuantidade)
                focusNextChild();
            return;
        }
        // On the list page Enter has no meaning of its own and goes on to QDialog.
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}
