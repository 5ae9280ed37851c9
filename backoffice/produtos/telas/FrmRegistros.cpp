/*
 * Runs one search, edit and print window that serves four small registries, plus a read-only
 * window of tax-code text. m_reg holds the rows, the rights and the row in edit, and the form
 * copies between it and the widgets. Data goes from Pesquisar into the grid, from the chosen row
 * into the boxes, and back through escreverLinha and Gravar before the list is searched again. The
 * page of pcPrincipal (0 list, 1 edit) decides which commands act, because buttons and function
 * keys share the same handlers. m_repovoando tells grid changes made by code from moves made by
 * the user.
 */
#include "backoffice/produtos/telas/FrmRegistros.h"

#include "backoffice/produtos/telas/ComponentesTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/PesquisaListaUi.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using produtos_telas::botao;
using produtos_telas::u;

// ------------------------------------------------------------------------------------------------
// Registration

void TfrmRegistroSimples::Registrar()
{
    // Both lambdas only store a factory; the window is built later, when the registry calls it.
    // tipo is captured by value, so each factory keeps its own kind after this function has
    // returned.
    const auto registrar = [](const char* classe, TTipoRegistro tipo) {
        TRegistroTelas::Registrar(QString::fromLatin1(classe), [tipo](QWidget* parent, const TItemMenu&) -> QWidget* {
            // Dados is tested at opening time and not at registration, so registering may run
            // before the data module exists. Without it the factory gives back no window.
            if (!Dados) return nullptr;
            switch (tipo) {
            case TTipoRegistro::Grupo:
                return new TfrmGrupo(*Dados, parent);
            case TTipoRegistro::Unidade:
                return new TfrmUnidade(*Dados, parent);
            case TTipoRegistro::Principio:
                return new TfrmPrincipio(*Dados, parent);
            // Marca leaves the switch and reaches the return below it, so the lambda has a result
            // on every path. A new value in TTipoRegistro without its own case would also open the
            // brands window.
            case TTipoRegistro::Marca:
                break;
            }
            return new TfrmMarca(*Dados, parent);
        });
    };
    registrar("TfrmGrupo", TTipoRegistro::Grupo);
    registrar("TfrmUnidade", TTipoRegistro::Unidade);
    registrar("TfrmPrincipio", TTipoRegistro::Principio);
    registrar("TfrmMarca", TTipoRegistro::Marca);
    // This window shows fixed text and takes no data module, so its factory has no test of Dados.
    TRegistroTelas::Registrar(QStringLiteral("TFrmTabela"),
                              [](QWidget* parent, const TItemMenu&) -> QWidget* { return new TFrmTabela(parent); });
}

// ------------------------------------------------------------------------------------------------
// Construction

TfrmRegistroSimples::TfrmRegistroSimples(TDados& dados, TTipoRegistro tipo, QWidget* parent)
    : QDialog(parent), FDados(dados), m_reg(dados, tipo)
{
    // The unit registry is the odd one out: its code is an abbreviation typed by the user, while
    // the other three show a code that can't be typed. The flag picks headings, lengths, colours
    // and the extra button below.
    const bool unidade = tipo == TTipoRegistro::Unidade;
    setObjectName(m_reg.NomeForm());
    setWindowTitle(m_reg.Caption());
    resize(560, 480);
    auto* raiz = new QVBoxLayout(this);
    pcPrincipal = new QStackedWidget(this);
    pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
    raiz->addWidget(pcPrincipal);

    // "Lista"
    auto* lista = new QWidget(pcPrincipal);
    lista->setObjectName(QStringLiteral("tsLista"));
    auto* ll = new QVBoxLayout(lista);
    grpLocalizar = new QGroupBox(QStringLiteral("F6 | Localizar"), lista);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* lb = new QHBoxLayout(grpLocalizar);
    edtLocalizar = new QLineEdit(grpLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setMaxLength(35);
    lb->addWidget(edtLocalizar);
    ll->addWidget(grpLocalizar);
    DBGrid1 = new QTableWidget(0, 2, lista);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({unidade ? QStringLiteral("Sigla") : u("Código"), u("Descrição")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(
        unidade
            ? QStringLiteral("QTableWidget { background: #E7ECF1; color: black; alternate-background-color: #F5F8FA; }"
                             "QTableWidget::item:selected { background: #C0C0C0; color: black; font-weight: bold; }")
            : QStringLiteral("QTableWidget { background: #E7ECF1; color: black; alternate-background-color: #F5F8FA; }"
                             "QTableWidget::item:selected { background: #808080; color: white; }"));
    ll->addWidget(DBGrid1, 1);
    auto* bl = new QHBoxLayout;
    btnNovo = botao(lista, "btnNovo", QStringLiteral("F2 | Novo"));
    btnAlterar = botao(lista, "btnAlterar", QStringLiteral("F3 | Alterar"));
    btnImprimir = botao(lista, "btnImprimir", QStringLiteral("F4 | Imprimir"));
    for (QPushButton* b : {btnNovo, btnAlterar, btnImprimir}) bl->addWidget(b);
    bl->addStretch(1);
    // btnSair exists for units and principles only and stays null in the groups and brands
    // windows, so code that uses it must test the pointer first.
    if (unidade || tipo == TTipoRegistro::Principio) {
        btnSair = botao(lista, "btnSair", unidade ? QStringLiteral("ESC | Sair") : QStringLiteral("Esc | Sair"));
        bl->addWidget(btnSair);
        connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    }
    ll->addLayout(bl);
    pcPrincipal->addWidget(lista);

    // "Cadastro"
    auto* cad = new QWidget(pcPrincipal);
    cad->setObjectName(QStringLiteral("tsCadastro"));
    auto* lc = new QVBoxLayout(cad);
    auto* f = new QFormLayout;
    edtCodigo = new QLineEdit(cad);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    // A unit's abbreviation is typed, up to 10 characters. For the other registries the box only
    // displays the code and is left out of the Tab and click order.
    if (unidade) {
        edtCodigo->setMaxLength(10);
    } else {
        edtCodigo->setReadOnly(true);
        edtCodigo->setFocusPolicy(Qt::NoFocus);
    }
    f->addRow(unidade ? QStringLiteral("Sigla") : u("Código"), edtCodigo);
    edtNome = new QLineEdit(cad);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    // The length allowed for the name depends on the registry: 30 for units, 50 for principles, 35
    // for groups and brands.
    edtNome->setMaxLength(unidade ? 30 : tipo == TTipoRegistro::Principio ? 50 : 35);
    f->addRow(QStringLiteral("Nome"), edtNome);
    // chkAtivo stays null in a registry without the active mark, which is why mostrarCadastro and
    // escreverLinha test it before use.
    if (m_reg.TemAtivo()) {
        chkAtivo = new QCheckBox(QStringLiteral("Ativo"), cad);
        chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
        f->addRow(chkAtivo);
    }
    lc->addLayout(f);
    lc->addStretch(1);
    auto* bc = new QHBoxLayout;
    btnGravar = botao(cad, "btnGravar", QStringLiteral("F5 | Gravar"));
    btnCancelar = botao(cad, "btnCancelar", QStringLiteral("Esc | Cancelar"));
    bc->addWidget(btnGravar);
    bc->addWidget(btnCancelar);
    bc->addStretch(1);
    lc->addLayout(bc);
    pcPrincipal->addWidget(cad);

    m_ui = new TPesquisaListaUi(m_reg.Pesquisa(), DBGrid1, grpLocalizar, edtLocalizar, this);
    // Runs when the search column is chosen. The validator is set before the search because what
    // may be typed depends on the column: "12A" can't be typed while SoDigitos holds, and any text
    // is accepted once the validator is null.
    m_ui->AoPesquisar = [this] {
        // The code column of a numbered table takes digits only.
        edtLocalizar->setValidator(m_reg.SoDigitos() ? new QRegularExpressionValidator(
                                                           QRegularExpression(QStringLiteral("[0-9]*")), edtLocalizar)
                                                     : nullptr);
        Pesquisar();
    };
    m_ui->SoMaiusculas();
    // The list is searched again at each change of the text, also when code changes it; showEvent
    // blocks the signal for that reason.
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { Pesquisar(); });
    connect(btnNovo, &QPushButton::clicked, this, &TfrmRegistroSimples::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmRegistroSimples::btnAlterarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmRegistroSimples::btnImprimirClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmRegistroSimples::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmRegistroSimples::btnCancelarClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnAlterarClick(); });
    // A row the user moves to is the one handed back, instead of the one saved before.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_repovoando) m_salvouPorUltimo = false;
    });
    // The grid receives its own key presses before the dialog does, so Ctrl+Delete is caught by a
    // filter on it and not in keyPressEvent.
    DBGrid1->installEventFilter(this);

    // The rights must be loaded before aplicarDireitos reads them to show or hide the buttons.
    m_reg.CarregarDireitos();
    aplicarDireitos();
}

TfrmRegistroSimples::~TfrmRegistroSimples() = default;

void TfrmRegistroSimples::aplicarDireitos()
{
    // Hiding a button doesn't stop its function key, so btnNovoClick and btnAlterarClick test the
    // same rights again.
    btnNovo->setVisible(m_reg.Direitos().incluir);
    btnAlterar->setVisible(m_reg.Direitos().alterar);
}

void TfrmRegistroSimples::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the window appears again. The flag keeps the first-time
    // setup from running twice, which would clear the search text and restart the list.
    if (m_aberto) return;
    m_aberto = true;
    m_reg.Abrir();
    pcPrincipal->setCurrentIndex(0);
    {
        // Clearing the box would fire textChanged and search once too early. The signal is
        // blocked, and TituloClick(-1) below does the single opening search, after the column is
        // marked.
        const QSignalBlocker b(edtLocalizar);
        edtLocalizar->clear();
    }
    m_ui->Marcar();
    TituloClick(-1);
    m_ui->FocarCaixa();
}

void TfrmRegistroSimples::changeEvent(QEvent* e)
{
    // FDados.vForm follows the window the user is working in. It is set when this one gains
    // activation and left alone when it loses it, so the next window to become active can set
    // itself.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FDados.vForm = this;
    QDialog::changeEvent(e);
}

// ------------------------------------------------------------------------------------------------
// List

void TfrmRegistroSimples::TituloClick(int coluna)
{
    // -1: the opening, the code column already chosen ascending.
    if (coluna >= 0) {
        m_ui->Clicar(coluna);
        return;
    }
    // AoPesquisar is called here instead of Pesquisar so that the validator for the marked column
    // is set as well.
    m_ui->Marcar();
    m_ui->AoPesquisar();
}

void TfrmRegistroSimples::Pesquisar()
{
    // The code under the cursor is read before the grid is emptied; afterwards there would be no
    // current row to read it from.
    const QString atual = CodigoAtual();
    const auto& linhas = m_reg.Pesquisar(edtLocalizar->text());
    // While this is set, the changes of current cell caused by the refill don't clear
    // m_salvouPorUltimo. It must be reset after setCurrentCell, which fires the same signal.
    m_repovoando = true;
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(int(linhas.size()));
    // Row to select after the refill. With codes 1, 2, 3 and 2 current before, row 1 is chosen; if
    // the search no longer finds 2, row 0 is; with no rows the value stays -1 and nothing is
    // selected.
    int manter = linhas.empty() ? -1 : 0;
    for (int i = 0; i < int(linhas.size()); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(linhas[size_t(i)].codigo));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(linhas[size_t(i)].descricao));
        if (linhas[size_t(i)].codigo == atual) manter = i;
    }
    if (manter >= 0) DBGrid1->setCurrentCell(manter, 0);
    m_repovoando = false;
    btnImprimir->setEnabled(true);
}

QString TfrmRegistroSimples::CodigoAtual() const
{
    const int r = DBGrid1->currentRow();
    // Covers an empty grid, where the current row is -1, and a row whose first cell has not been
    // set yet.
    if (r < 0 || r >= DBGrid1->rowCount() || !DBGrid1->item(r, 0)) return {};
    return DBGrid1->item(r, 0)->text();
}

// ------------------------------------------------------------------------------------------------
// Row

void TfrmRegistroSimples::mostrarCadastro(bool foco)
{
    const TEditorRegistro& r = m_reg.Linha();
    edtCodigo->setText(r.Texto(QStringLiteral("CODIGO")));
    // An existing unit keeps its abbreviation: products refer to it.
    if (m_reg.CodigoDigitado()) edtCodigo->setReadOnly(!r.Inserindo());
    edtNome->setText(r.Texto(QStringLiteral("DESCRICAO")));
    // Only "N" unticks the box; an empty value shows as active.
    if (chkAtivo) chkAtivo->setChecked(r.Texto(QStringLiteral("ATIVO")) != QLatin1String("N"));
    pcPrincipal->setCurrentIndex(1);
    // A new unit starts in the abbreviation. For an existing unit, or a registry with numbered
    // codes, the name is the first box that can be typed in.
    if (foco) (m_reg.CodigoDigitado() && r.Inserindo() ? edtCodigo : edtNome)->setFocus();
}

void TfrmRegistroSimples::mostrarLista()
{
    pcPrincipal->setCurrentIndex(0);
    m_ui->FocarCaixa();
}

void TfrmRegistroSimples::escreverLinha()
{
    TEditorRegistro& r = m_reg.Linha();
    // Without a row in edit there is nothing to write to. The abbreviation goes in only while
    // inserting, which matches the read-only box of an existing unit.
    if (!r.EmEdicao()) return;
    if (m_reg.CodigoDigitado() && r.Inserindo())
        r.Define(QStringLiteral("CODIGO"), edtCodigo->text().trimmed().toUpper());
    r.Define(QStringLiteral("DESCRICAO"), edtNome->text().toUpper());
    if (chkAtivo) r.DefineMarca(QStringLiteral("ATIVO"), chkAtivo->isChecked());
}

void TfrmRegistroSimples::btnNovoClick()
{
    // F2 arrives here from both pages. The page test keeps it from starting a new row over one
    // already being edited.
    if (pcPrincipal->currentIndex() != 0 || !m_reg.Direitos().incluir) return;
    if (!m_reg.Novo()) return;
    mostrarCadastro(true);
}

void TfrmRegistroSimples::btnAlterarClick()
{
    if (pcPrincipal->currentIndex() != 0 || !m_reg.Direitos().alterar) return;
    const QString codigo = CodigoAtual();
    // An empty list gives an empty code. Editar may also refuse the row, and then the list page
    // stays in front.
    if (codigo.isEmpty() || !m_reg.Editar(codigo)) return;
    mostrarCadastro(true);
}

void TfrmRegistroSimples::btnGravarClick()
{
    if (pcPrincipal->currentIndex() != 1) return;
    edtCodigo->setFocus();
    escreverLinha();
    // Gravar reports a field to correct through g.foco. The edit page then stays open with the
    // cursor in that field, and the typed texts are kept.
    const TRegistroSimples::TGravacao g = m_reg.Gravar();
    if (g.foco == TRegistroSimples::TCampo::Sigla) {
        edtCodigo->setFocus();
        return;
    }
    if (g.foco == TRegistroSimples::TCampo::Nome) {
        edtNome->setFocus();
        return;
    }
    if (m_reg.Linha().EmEdicao()) return; // refused by the database: the row stays in edit
    Pesquisar();
    // The row just saved becomes the current one, the one handed back.
    m_repovoando = true;
    // Pesquisar keeps the search text, so the saved row may not be in the list. Example: with "AB"
    // searched and a row saved as "XY", no cell matches and the cursor stays where Pesquisar left
    // it; done still hands back the saved code because of the flag set below.
    for (int i = 0; i < DBGrid1->rowCount(); ++i)
        if (DBGrid1->item(i, 0) && DBGrid1->item(i, 0)->text() == m_reg.CodigoGravado()) DBGrid1->setCurrentCell(i, 0);
    m_repovoando = false;
    m_salvouPorUltimo = true;
    mostrarLista();
}

void TfrmRegistroSimples::btnCancelarClick()
{
    if (pcPrincipal->currentIndex() != 1) return;
    // The question is asked for principles only; the other registries drop the edit straight away.
    if (m_reg.Tipo() == TTipoRegistro::Principio &&
        !TDialogo::Confirmar(u("Confirmação"), u("Tem Certeza de que deseja sair do cadastro de Princípio?")))
        return;
    m_reg.Cancelar();
    mostrarLista();
}

void TfrmRegistroSimples::done(int r)
{
    // Closing with a row still in edit cancels it.
    if (m_reg.Linha().EmEdicao()) m_reg.Cancelar();
    // Example: save code 12 and close, and "codigo" is 12; save 12, move to row 7 and close, and
    // it is 7. With an empty list the code saved last is used.
    setProperty("codigo", m_salvouPorUltimo || CodigoAtual().isEmpty() ? m_reg.CodigoGravado() : CodigoAtual());
    QDialog::done(r);
}

// ------------------------------------------------------------------------------------------------
// Listing

TRelatorioListagem TfrmRegistroSimples::Listagem() const
{
    TRelatorioListagem r;
    r.titulo = m_reg.TituloListagem();
    r.cabecalho = {m_reg.CodigoDigitado() ? QStringLiteral("SIGLA") : u("CÓDIGO"), u("DESCRIÇÃO")};
    r.colunas = {0, 100};
    // The rows come from the last search, so the printed list and its total cover what the grid
    // shows and not the whole table.
    for (const TLinhaRegistro& l : m_reg.Linhas()) r.linhas.append({l.codigo, l.descricao});
    r.fechamento = {QStringLiteral("Total de registros: ") + QString::number(m_reg.Linhas().size())};
    return r;
}

bool TfrmRegistroSimples::GerarListagem(const QString& arquivo)
{
    // Without rows no file is written and the caller gets false.
    if (m_reg.Linhas().empty()) return false;
    return GerarPdfRelatorio(arquivo, Listagem(), FDados);
}

std::unique_ptr<QPrintPreviewDialog> TfrmRegistroSimples::CriarVisualizacao()
{
    // The listing is passed as a function, so its rows are gathered when the preview asks for
    // them. The printer is kept in m_impressora, a member of this form and not of the dialog.
    return CriarVisualizacaoRelatorio(
        this, m_impressora, m_reg.TituloListagem(), [this] { return Listagem(); }, FDados);
}

void TfrmRegistroSimples::btnImprimirClick()
{
    if (pcPrincipal->currentIndex() != 0 || !btnImprimir->isEnabled()) return;
    if (m_reg.Linhas().empty()) {
        TDialogo::Avisar(m_reg.Caption(), u("Informações não encontradas!"));
        return;
    }
    // Disabled while the preview is shown, so that a second F4 is turned away by the test at the
    // top.
    btnImprimir->setEnabled(false);
    // The temporary preview lives until the end of this statement, that is, for the whole call to
    // Exibir, and is destroyed right after it.
    ServicoJanelas::Atual().Exibir(*CriarVisualizacao());
    btnImprimir->setEnabled(true);
}

// ------------------------------------------------------------------------------------------------
// Keys

bool TfrmRegistroSimples::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            // Only the units list deletes, with the right and when no product uses the unit.
            if (m_reg.Tipo() == TTipoRegistro::Unidade && m_reg.ExcluirUnidade(CodigoAtual())) Pesquisar();
            // The key is consumed in all four registries, whether or not something was deleted,
            // and never reaches the grid.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmRegistroSimples::keyPressEvent(QKeyEvent* e)
{
    const bool lista = pcPrincipal->currentIndex() == 0;
    switch (e->key()) {
    case Qt::Key_F2:
        btnNovoClick();
        return;
    case Qt::Key_F3:
        btnAlterarClick();
        return;
    case Qt::Key_F4:
        btnImprimirClick();
        return;
    case Qt::Key_F5:
        btnGravarClick();
        return;
    case Qt::Key_F6:
        if (lista) m_ui->FocarCaixa();
        return;
    case Qt::Key_Escape:
        // On the edit page Esc goes back to the list. Passing the key on to QDialog would close
        // the window instead.
        if (!lista) {
            btnCancelarClick();
            return;
        }
        // Esc leaves the screen from its list page.
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves to the next control.
        if (!lista || focusWidget() != edtLocalizar) focusNextChild();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------------------------------------------
// Tax code tables

TFrmTabela::TFrmTabela(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTabela"));
    setWindowTitle(u("Informações ICMS"));
    // The flags replace the default set, so the window gets a close button but no minimise or
    // maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(760, 520);
    auto* v = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(Texto());
    v->addWidget(Memo1);
}

QString TFrmTabela::Texto()
{
    struct TSecao
    {
        const char* titulo;
        std::vector<std::pair<const char*, const char*>> codigos;
    };
    // Built once, at the first call. The order here is the order on screen. Descriptions hold
    // accented text in UTF-8 and codes are plain digits, which is why the two are converted
    // differently below.
    static const TSecao secoes[] = {
        {"TABELA A - ORIGEM DA MERCADORIA",
         {{"0", "Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8"},
          {"1", "Estrangeira - Importação direta, exceto a indicada no código 6"},
          {"2", "Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7"},
          {"3", "Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior ou igual a 70%"},
          {"4", "Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos"},
          {"5", "Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%"},
          {"6", "Estrangeira - Importação direta, sem similar nacional, constante em lista da CAMEX e gás natural"},
          {"7", "Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista da CAMEX e gás "
                "natural"},
          {"8", "Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%"}}},
        {"TABELA B - CST ICMS (REGIME NORMAL)",
         {{"00", "Tributada integralmente"},
          {"10", "Tributada e com cobrança do ICMS por substituição tributária"},
          {"20", "Com redução de base de cálculo"},
          {"30", "Isenta ou não tributada e com cobrança do ICMS por substituição tributária"},
          {"40", "Isenta"},
          {"41", "Não tributada"},
          {"50", "Suspensão"},
          {"51", "Diferimento"},
          {"60", "ICMS cobrado anteriormente por substituição tributária"},
          {"70", "Com redução de base de cálculo e cobrança do ICMS por substituição tributária"},
          {"90", "Outras"},
          {"02", "Tributação monofásica própria sobre combustíveis"},
          {"15", "Tributação monofásica própria e com responsabilidade pela retenção sobre combustíveis"},
          {"53", "Tributação monofásica sobre combustíveis com recolhimento diferido"},
          {"61", "Tributação monofásica sobre combustíveis cobrada anteriormente"}}},
        {"TABELA C - CSOSN (SIMPLES NACIONAL)",
         {{"101", "Tributada pelo Simples Nacional com permissão de crédito"},
          {"102", "Tributada pelo Simples Nacional sem permissão de crédito"},
          {"103", "Isenção do ICMS no Simples Nacional para faixa de receita bruta"},
          {"201", "Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por substituição "
                  "tributária"},
          {"202", "Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por substituição "
                  "tributária"},
          {"203", "Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS por "
                  "substituição tributária"},
          {"300", "Imune"},
          {"400", "Não tributada pelo Simples Nacional"},
          {"500", "ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação"},
          {"900", "Outros"}}},
        {"TABELA D - CST PIS E COFINS (SAÍDAS)",
         {{"01", "Operação Tributável com Alíquota Básica"},
          {"04", "Operação Tributável Monofásica - Revenda a Alíquota Zero"},
          {"06", "Operação Tributável a Alíquota Zero"},
          {"07", "Operação Isenta da Contribuição"},
          {"08", "Operação sem Incidência da Contribuição"},
          {"09", "Operação com Suspensão da Contribuição"},
          {"49", "Outras Operações de Saída"}}},
        {"TABELA E - CST IBS E CBS (REFORMA TRIBUTÁRIA)",
         {{"000", "Tributação integral"},
          {"010", "Tributação com alíquotas uniformes"},
          {"011", "Tributação com alíquotas uniformes reduzidas"},
          {"200", "Alíquota reduzida"},
          {"220", "Alíquota fixa"},
          {"300", "Imunidade e não incidência"},
          {"400", "Isenção"},
          {"500", "Diferimento"},
          {"800", "Transferência de crédito"},
          {"830", "Exclusão de base de cálculo"},
          {"900", "Outros"}}},
    };
    QStringList linhas;
    for (const TSecao& s : secoes) {
        // The separating blank line comes before each section except the first, so the text
        // neither starts nor ends with one. The first lines are the title of table A, a blank
        // line, then "0 - Nacional, ...".
        if (!linhas.isEmpty()) linhas << QString();
        linhas << QString::fromUtf8(s.titulo) << QString();
        for (const auto& [codigo, descricao] : s.codigos)
            linhas << QString::fromLatin1(codigo) + QStringLiteral(" - ") + QString::fromUtf8(descricao);
    }
    return linhas.join(QLatin1Char('\n'));
}
