/*
 * Runs two register screens, accounts and chart of accounts, through one dialog with a list page
 * and an edit page. The base class owns the list, the search, the keys and the printing, and calls
 * the subclass hooks to build, fill, save and focus the form. Rows flow from m_cadBase into
 * m_lista, and grid row i stands for m_lista[i]. m_inserindo and m_editando tell what the edit
 * page holds: one is set once its hook has succeeded, and both are cleared on the way back to the
 * list. Montar has to run before any method that touches the widgets.
 */
#include "backoffice/finance/caixa/telas/FrmCadastros.h"

#include "backoffice/finance/caixa/telas/RelatorioFinanceiro.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Auto default is on for buttons inside a QDialog, and a focused button would then take Enter
    // as a click. With it off, Enter is left to move the focus.
    b->setAutoDefault(false);
    return b;
}
void erro(const std::exception& e)
{
    // what() is read as UTF-8, so a message with accents has to be thrown in that encoding to show
    // correctly.
    TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
}
} // namespace

// --- The shared list ---------------------------------------------------------------------------------

TfrmListaCadastro::TfrmListaCadastro(TDados& dados, TCadastroLista& cad, const QString& nome, const QString& titulo,
                                     const QString& tituloListagem, Qt::Key teclaImprimir, QWidget* parent)
    : QDialog(parent), FDados(dados), m_cadBase(cad), m_tituloListagem(tituloListagem), m_teclaImprimir(teclaImprimir)
{
    // The object name is also handed to the print preview by CriarVisualizacao, so changing it
    // changes that argument too.
    setObjectName(nome);
    setWindowTitle(titulo);
    // Room for every column of the list (the accounts' situation and last user too).
    resize(760, 480);
}

// Defaulted here and not in the header because m_impressora is a unique_ptr to QPrinter, which the
// header only forward-declares; deleting it needs the complete type.
TfrmListaCadastro::~TfrmListaCadastro() = default;

// Has to be called from the subclass constructor's body, not from this class's: MontarEdicao is
// pure virtual here, and m_cadBase refers to a subclass member that is constructed only after the
// base.
void TfrmListaCadastro::Montar()
{
    auto* raiz = new QVBoxLayout(this);
    pcPrincipal = new QStackedWidget(this);
    pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
    raiz->addWidget(pcPrincipal);

    auto* lista = new QWidget(pcPrincipal);
    lista->setObjectName(QStringLiteral("tsLista"));
    auto* ll = new QVBoxLayout(lista);
    gbPesquisa = new QGroupBox(lista);
    auto* gl = new QHBoxLayout(gbPesquisa);
    edtPesquisa = new QLineEdit(gbPesquisa);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    // Lets eventFilter see the keys before the edit does, for moving the grid's row and for
    // refusing characters.
    edtPesquisa->installEventFilter(this);
    gl->addWidget(edtPesquisa);
    ll->addWidget(gbPesquisa);
    DBGrid1 = new QTableWidget(0, m_cadBase.Colunas().size(), lista);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: silver; color: black; "
                                          "font-weight: bold; }"));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    ll->addWidget(DBGrid1);
    auto* bl = new QHBoxLayout;
    btnNovo = botao("btnNovo", QStringLiteral("F2 | Novo"), lista);
    btnAlterar = botao("btnAlterar", QStringLiteral("F3 | Alterar"), lista);
    // The caption follows the key that keyPressEvent compares with m_teclaImprimir: F5 for the
    // accounts, F4 for the chart of accounts.
    btnImprimir =
        botao("btnImprimir", m_teclaImprimir == Qt::Key_F5 ? QStringLiteral("F5 | Imprimir") : "F4 | Imprimir", lista);
    for (auto* b : {btnNovo, btnAlterar, btnImprimir}) bl->addWidget(b);
    bl->addStretch();
    ll->addLayout(bl);
    pcPrincipal->addWidget(lista);

    auto* cad = new QWidget(pcPrincipal);
    cad->setObjectName(QStringLiteral("tsCadastro"));
    auto* f = new QFormLayout(cad);
    edtCodigo = new QLineEdit(cad);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setReadOnly(true);
    f->addRow(QStringLiteral("Código"), edtCodigo);
    // The subclass rows go in at this point, so they stand between the code above and the buttons
    // below.
    MontarEdicao(f);
    auto* bc = new QHBoxLayout;
    btnGravar = botao("btnGravar", QStringLiteral("F5 | Salvar"), cad);
    btnSair = botao("btnSair", QStringLiteral("ESC | Sair"), cad);
    bc->addWidget(btnGravar);
    bc->addWidget(btnSair);
    f->addRow(bc);
    pcPrincipal->addWidget(cad);

    // Every change of the text runs the search again, so there is no separate search button.
    connect(edtPesquisa, &QLineEdit::textChanged, this, &TfrmListaCadastro::Pesquisar);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmListaCadastro::TituloClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmListaCadastro::btnAlterarClick);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmListaCadastro::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmListaCadastro::btnAlterarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListaCadastro::btnImprimirClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmListaCadastro::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmListaCadastro::btnSairClick);

    // The rights have to be loaded before they are read for the two buttons. A button hidden here
    // also switches off its key and, for the change button, the double click, since the click
    // methods test isHidden.
    m_cadBase.AplicarPermissoes();
    btnNovo->setVisible(m_cadBase.direitos.incluir);
    btnAlterar->setVisible(m_cadBase.direitos.alterar);
    // The list by code, ascending, as when the code title is clicked.
    TituloClick(0);
}

// The reset to the list page and the focus happen on the first show only; a later show keeps the
// page and any edit in progress.
void TfrmListaCadastro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_mostrado) return;
    m_mostrado = true;
    pcPrincipal->setCurrentIndex(0);
    edtPesquisa->setFocus();
}

// The register decides what a click on the title means for the order and the search column; this
// method then brings the header, the search caption and the list into line with it.
void TfrmListaCadastro::TituloClick(int coluna)
{
    m_cadBase.ClicarTitulo(coluna);
    const QStringList titulos = m_cadBase.Titulos();
    // Setting the labels creates the header items that don't exist yet, which is why the loop
    // below can use horizontalHeaderItem without a test.
    DBGrid1->setHorizontalHeaderLabels(titulos);
    for (int i = 0; i < titulos.size(); ++i) {
        QTableWidgetItem* item = DBGrid1->horizontalHeaderItem(i);
        QFont f = item->font();
        f.setBold(i == m_cadBase.Coluna());
        item->setFont(f);
    }
    gbPesquisa->setTitle(m_cadBase.RotuloPesquisa());
    // Clearing the box would fire textChanged and load the list once more. Blocked, the list is
    // loaded exactly once by the call at the end, which is needed anyway when the box was already
    // empty.
    const QSignalBlocker b(edtPesquisa);
    edtPesquisa->clear();
    edtPesquisa->setFocus();
    Pesquisar();
}

void TfrmListaCadastro::Pesquisar()
{
    try {
        m_lista = m_cadBase.Pesquisar(edtPesquisa->text());
    } catch (const std::exception& e) {
        // After a failed search the list is emptied too, so the grid shows no rows that don't
        // answer the text in the box.
        m_lista.clear();
        erro(e);
    }
    DBGrid1->setRowCount(int(m_lista.size()));
    for (int i = 0; i < int(m_lista.size()); ++i)
        for (int c = 0; c < m_lista[size_t(i)].valores.size() && c < DBGrid1->columnCount(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(m_lista[size_t(i)].valores[c]));
    // The first row becomes current after each search, so the change key has a row to work on
    // unless the list is empty.
    if (!m_lista.empty()) DBGrid1->setCurrentCell(0, 0);
}

void TfrmListaCadastro::btnNovoClick()
{
    // The F2 key calls this as well, so the right and the page are tested here and not left to the
    // button.
    if (btnNovo->isHidden() || pcPrincipal->currentIndex() != 0) return;
    try {
        // The flags and the page change only after the hook returns; an exception leaves the user
        // on the list with nothing half opened.
        Novo();
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    m_inserindo = true;
    m_editando = false;
    pcPrincipal->setCurrentIndex(1);
    // Focused as by Tab: typing in the masked account number starts at its first digit (a plain
    // focus leaves the cursor past the mask, where no digit goes in).
    PrimeiroCampo()->setFocus(Qt::TabFocusReason);
}

void TfrmListaCadastro::btnAlterarClick()
{
    // The row indexes m_lista directly, which holds only while the grid doesn't sort itself. With
    // no current row r is -1 and nothing opens.
    const int r = DBGrid1->currentRow();
    if (btnAlterar->isHidden() || pcPrincipal->currentIndex() != 0 || r < 0 || r >= int(m_lista.size())) return;
    try {
        if (!Alterar(m_lista[size_t(r)].codigo)) return;
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    m_inserindo = false;
    m_editando = true;
    pcPrincipal->setCurrentIndex(1);
    PrimeiroCampo()->setFocus(Qt::TabFocusReason);
}

// Works only while one of the flags is set. An empty text from Gravar means saved; any other text
// is the refusal, and then the page, the typed values and the flags stay for another try.
void TfrmListaCadastro::btnGravarClick()
{
    if (!m_inserindo && !m_editando) return;
    try {
        const QString msg = Gravar();
        if (!msg.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), msg);
            PrimeiroCampo()->setFocus(Qt::TabFocusReason);
            return;
        }
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    // Cleared after Gravar and not before, because the subclasses read m_inserindo to tell a new
    // record from a changed one.
    m_inserindo = m_editando = false;
    pcPrincipal->setCurrentIndex(0);
    // Reloads with the search text still in the box, so the saved record shows up only if it
    // matches.
    Pesquisar();
    edtPesquisa->setFocus();
}

// Leaves the edit page without saving or asking. Nothing was written, so the list isn't reloaded.
void TfrmListaCadastro::btnSairClick()
{
    m_inserindo = m_editando = false;
    pcPrincipal->setCurrentIndex(0);
    edtPesquisa->setFocus();
}

TRelatorioFinanceiro TfrmListaCadastro::Listagem() const
{
    TRelatorioFinanceiro r;
    r.titulo = m_tituloListagem;
    const QStringList titulos{QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("TIPO")};
    r.cabecalho = titulos;
    r.colunas = {0, 80, 560};
    // Takes the first three values of each row to match the three headings and positions above;
    // further grid columns aren't printed.
    for (const TLinhaLista& l : m_lista) r.linhas.append(l.valores.mid(0, 3));
    return r;
}

bool TfrmListaCadastro::GerarListagem(const QString& arquivo)
{
    return GerarPdfRelatorio(arquivo, Listagem(), FDados);
}

std::unique_ptr<QPrintPreviewDialog> TfrmListaCadastro::CriarVisualizacao()
{
    // The lambda holds this and the printer belongs to the form, so the preview must not outlive
    // the form.
    return CriarVisualizacaoRelatorio(
        this, m_impressora, objectName(), [this] { return Listagem(); }, FDados);
}

void TfrmListaCadastro::btnImprimirClick()
{
    if (!btnImprimir->isEnabled()) return;
    // While disabled, the test above turns away a second press of the print key. The catch makes
    // sure the line that enables it again is reached after an error.
    btnImprimir->setEnabled(false);
    try {
        // The temporary preview lives until the end of this statement, so it is destroyed as soon
        // as Exibir returns.
        ServicoJanelas::Atual().Exibir(*CriarVisualizacao());
    } catch (const std::exception& e) {
        erro(e);
    }
    btnImprimir->setEnabled(true);
}

bool TfrmListaCadastro::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtPesquisa && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            // Moves the grid's row while the focus stays in the search box. At either end the key
            // is swallowed without a move: Up on row 0 gives -1, which fails the range test.
            const int r = DBGrid1->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1);
            if (r >= 0 && r < DBGrid1->rowCount()) DBGrid1->setCurrentCell(r, 0);
            return true;
        }
        const QString t = k->text();
        // Only single printable characters are put to the register. Backspace and the like carry
        // no printable text and pass through.
        if (t.size() == 1 && t[0].isPrint() && !m_cadBase.AceitaCaractere(t[0])) return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmListaCadastro::keyPressEvent(QKeyEvent* e)
{
    const bool lista = pcPrincipal->currentIndex() == 0;
    // Swallows Ctrl+Del before the base class sees it.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // The same key can mean different things on each page: in the accounts, F5 prints from the
    // list and saves from the edit page. Escape on the list falls through to QDialog, which closes
    // the window.
    if (lista) {
        if (e->key() == Qt::Key_F2) return btnNovoClick();
        if (e->key() == Qt::Key_F3) return btnAlterarClick();
        if (e->key() == m_teclaImprimir) return btnImprimirClick();
        if (e->key() == Qt::Key_F6) return edtPesquisa->setFocus();
    } else {
        if (e->key() == Qt::Key_F5) return btnGravarClick();
        if (e->key() == Qt::Key_Escape) return btnSairClick();
    }
    QDialog::keyPressEvent(e);
}

// --- Accounts --------------------------------------------------------------------------------------

void TfrmContas::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmContas"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without the global Dados no screen is created and the caller gets a null pointer.
        return Dados ? new TfrmContas(*Dados, parent) : nullptr;
    });
}

TfrmContas::TfrmContas(TDados& dados, QWidget* parent)
    : TfrmListaCadastro(dados, m_cad, QStringLiteral("frmContas"), QStringLiteral("Contas"),
                        QStringLiteral("LISTAGEM DE CONTAS"), Qt::Key_F5, parent),
      m_cad(dados)
{
    // By now m_cad is constructed and the overrides are in force; the base was given only a
    // reference to m_cad, which it must not use earlier.
    Montar();
}

void TfrmContas::MontarEdicao(QFormLayout* f)
{
    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(40);
    f->addRow(QStringLiteral("Descrição"), edtDescricao);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The blank first entry is where Mostrar lands when the account's type isn't in the list:
    // findData gives -1 and max turns it into 0.
    cbTipo->addItem(QString(), QString());
    for (const auto& [rotulo, letra] : TCadastroContas::Tipos()) cbTipo->addItem(rotulo, letra);
    f->addRow(QStringLiteral("Tipo"), cbTipo);
    chkAtivo = new QCheckBox(QStringLiteral("Ativo"), this);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    f->addRow(chkAtivo);
}

void TfrmContas::Mostrar()
{
    edtCodigo->setText(QString::number(m_conta.codigo));
    edtDescricao->setText(m_conta.descricao);
    cbTipo->setCurrentIndex(std::max(0, cbTipo->findData(m_conta.tipo)));
    chkAtivo->setChecked(m_conta.ativo == QLatin1String("S"));
}

void TfrmContas::Novo()
{
    m_conta = m_cad.Novo();
    Mostrar();
}

bool TfrmContas::Alterar(int codigo)
{
    // The refusal depends on the code alone, so it comes before the account is read.
    if (const QString r = TCadastroContas::RecusaAlterar(codigo); !r.isEmpty()) {
        TDialogo::Erro(QStringLiteral("Erro"), r);
        return false;
    }
    const auto c = m_cad.Ler(codigo);
    if (!c) return false;
    m_conta = *c;
    Mostrar();
    return true;
}

QString TfrmContas::Gravar()
{
    // m_conta takes the typed values even if the save is then refused. Example for a new account:
    // left unticked, "Ativo" stays empty; ticked, it becomes "S"; unticked after a refusal, it
    // becomes "N", because the field is no longer empty.
    m_conta.descricao = edtDescricao->text();
    m_conta.tipo = cbTipo->currentData().toString();
    // An untouched "Ativo" of a new account stays unset.
    if (!m_inserindo || chkAtivo->isChecked() || !m_conta.ativo.isEmpty())
        m_conta.ativo = chkAtivo->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    return m_cad.Gravar(m_conta, m_inserindo);
}

QWidget* TfrmContas::PrimeiroCampo()
{
    return edtDescricao;
}

// --- Chart of accounts -----------------------------------------------------------------------------

void TfrmPlano::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmPlano"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmPlano(*Dados, parent) : nullptr;
    });
}

TfrmPlano::TfrmPlano(TDados& dados, QWidget* parent)
    : TfrmListaCadastro(dados, m_cad, QStringLiteral("frmPlano"), QStringLiteral("Plano de Contas"),
                        QStringLiteral("LISTAGEM DE PLANO DE CONTAS"), Qt::Key_F4, parent),
      m_cad(dados)
{
    Montar();
}

void TfrmPlano::MontarEdicao(QFormLayout* f)
{
    edtContaCompleta = new QLineEdit(this);
    edtContaCompleta->setObjectName(QStringLiteral("edtContaCompleta"));
    // Each 9 takes one digit, 14 in all, and text() drops the blanks but keeps the separators.
    edtContaCompleta->setInputMask(QStringLiteral("9.99.99.99.99.9999-9;_"));
    f->addRow(QStringLiteral("Conta"), edtContaCompleta);
    cbDC = new QComboBox(this);
    cbDC->setObjectName(QStringLiteral("cbDC"));
    cbDC->addItem(QString(), QString());
    for (const auto& [rotulo, letra] : TCadastroPlano::Tipos()) cbDC->addItem(rotulo, letra);
    f->addRow(QStringLiteral("Tipo"), cbDC);
    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(100);
    f->addRow(QStringLiteral("Descrição"), edtDescricao);
}

void TfrmPlano::Mostrar()
{
    edtCodigo->setText(QString::number(m_plano.codigo));
    edtContaCompleta->setText(m_plano.contaCompleta);
    cbDC->setCurrentIndex(std::max(0, cbDC->findData(m_plano.dc)));
    edtDescricao->setText(m_plano.descricao);
}

void TfrmPlano::Novo()
{
    m_plano = m_cad.Novo();
    Mostrar();
}

bool TfrmPlano::Alterar(int codigo)
{
    const auto p = m_cad.Ler(codigo);
    if (!p) return false;
    m_plano = *p;
    Mostrar();
    return true;
}

QString TfrmPlano::Gravar()
{
    // The literal dots and dash are stored; an untouched mask stores nothing.
    const QString conta = edtContaCompleta->text();
    // An untouched mask reads ".....-", and removing dots and dash leaves nothing, so an empty
    // text is kept. With 1 and 01 typed it reads "1.01....-", which still has digits and is kept
    // with its separators.
    m_plano.contaCompleta =
        conta.trimmed().remove(QLatin1Char('.')).remove(QLatin1Char('-')).isEmpty() ? QString() : conta.trimmed();
    m_plano.dc = cbDC->currentData().toString();
    m_plano.descricao = edtDescricao->text();
    return m_cad.Gravar(m_plano, m_inserindo);
}

QWidget* TfrmPlano::PrimeiroCampo()
{
    return edtContaCompleta;
}
