/*
 * Registers the four access screens and implements three of them: the rights grid, the password
 * change and the user history. The dialogs hold no SQL; they call TPermissoesUsuario, TTrocaSenha
 * and THistoricoUsuario, and show errors through TDialogo. In the rights and history dialogs a
 * vector of loaded rows runs parallel to the table, and the row number is the index into it, so
 * vector and table must be refilled together. Rights are stored at each click, while Aplicar only
 * ends the program so that they take effect. All three dialogs record themselves in FDados.vForm
 * when they become the active window.
 */
#include "backoffice/acesso/telas/FrmAcesso.h"

#include "backoffice/acesso/telas/FrmUsuarios.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/Confirmacao.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace acesso {

// The names are the keys under which the screens are registered, so they must match what the
// registry is asked for. Dados is tested when a screen is opened, not here, so registration may
// run before the data layer exists; opening a screen without it gives nullptr.
void RegistrarTelas()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmUsuarios"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TFrmUsuarios(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmPermissoes"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmPermissoes(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TFrmTrocaSenha"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TFrmTrocaSenha(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmHistorico_usuario"),
                              [](QWidget* parent, const TItemMenu&) -> QWidget* {
                                  return Dados ? new TfrmHistorico_usuario(*Dados, parent) : nullptr;
                              });
}

} // namespace acesso

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // In a QDialog push buttons are auto-default, and Enter in a text field would click one. The
    // password dialog uses Enter to move to the next field, so this must stay off.
    b->setAutoDefault(false);
    return b;
}
QLineEdit* senha(const char* nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setEchoMode(QLineEdit::Password);
    // Shows capitals as the user types, in line with the upper-casing done when the password is
    // checked and stored. textEdited fires for user input only, so the setText inside does not
    // call this again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) e->setText(t.toUpper());
    });
    return e;
}
// Indexed by the value of TDireito, like the checkboxes and the grid columns; a change of order
// must be made in all of them.
const char* const kTitulos[4] = {"Ver", "Incluir", "Editar", "Excluir"};
} // namespace

// ------------------------------------------------------------------------------------------
// Rights

TfrmPermissoes::TfrmPermissoes(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), FPermissoes(dados)
{
    setObjectName(QStringLiteral("frmPermissoes"));
    setWindowTitle(QStringLiteral("Permissões"));
    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Usuários"), this));
    grdUsuarios = new QTableWidget(0, 1, this);
    grdUsuarios->setObjectName(QStringLiteral("grdUsuarios"));
    grdUsuarios->setHorizontalHeaderLabels({QStringLiteral("Usuário")});
    grdUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsuarios->horizontalHeader()->setStretchLastSection(true);
    esquerda->addWidget(grdUsuarios);
    raiz->addLayout(esquerda, 1);

    auto* direita = new QVBoxLayout;
    tabMenus = new QTabBar(this);
    tabMenus->setObjectName(QStringLiteral("tabMenus"));
    direita->addWidget(tabMenus);
    auto* titulos = new QHBoxLayout;
    titulos->addWidget(new QLabel(QStringLiteral("Tela"), this), 1);
    for (int i = 0; i < 4; ++i) {
        chkTitulo[i] = new QCheckBox(QString::fromUtf8(kTitulos[i]), this);
        chkTitulo[i]->setObjectName(QStringLiteral("chkTitulo%1").arg(i));
        titulos->addWidget(chkTitulo[i]);
        // clicked reports user action only, so a setChecked from code would not rewrite rights in
        // the database. The index is captured by value because i is gone when the click comes.
        connect(chkTitulo[i], &QCheckBox::clicked, this,
                [this, i](bool v) { TituloClick(static_cast<acesso::TDireito>(i), v); });
    }
    direita->addLayout(titulos);
    // Column 0 is the screen name and columns 1 to 4 are the rights, so a right sits one column
    // after its TDireito value.
    grdDireitos = new QTableWidget(0, 5, this);
    grdDireitos->setObjectName(QStringLiteral("grdDireitos"));
    grdDireitos->setHorizontalHeaderLabels({QStringLiteral("Tela"), QStringLiteral("Ver"), QStringLiteral("Incluir"),
                                            QStringLiteral("Editar"), QStringLiteral("Excluir")});
    grdDireitos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDireitos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDireitos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    direita->addWidget(grdDireitos);
    auto* rodape = new QHBoxLayout;
    btnAplicar = botao("btnAplicar", QStringLiteral("Aplicar e Reiniciar"), this);
    rodape->addStretch();
    rodape->addWidget(btnAplicar);
    direita->addLayout(rodape);
    raiz->addLayout(direita, 3);
    resize(900, 600);

    // A temporary object is enough, since the list is returned by value. Row i of the grid is
    // FUsuarios[i]; the grid must not be sorted on its own, or UsuarioAtual would return the wrong
    // user.
    FUsuarios = acesso::TCadastroUsuarios(FDados).Usuarios();
    grdUsuarios->setRowCount(int(FUsuarios.size()));
    for (int i = 0; i < int(FUsuarios.size()); ++i)
        grdUsuarios->setItem(i, 0, new QTableWidgetItem(FUsuarios[size_t(i)].login));
    // This tab must be the first one, as FiltroPai takes index 0 to mean every menu.
    tabMenus->addTab(QStringLiteral("Todos"));
    FAbas = FPermissoes.Abas();
    for (const auto& a : FAbas) tabMenus->addTab(a.caption);
    tabMenus->setCurrentIndex(0);

    // Connected after the lists are filled, because adding the first tab already changes the
    // current index and would load rights too early. Selecting the first user at the end then
    // triggers the one initial load.
    connect(grdUsuarios, &QTableWidget::currentCellChanged, this, [this](int linha) { SelecionarUsuario(linha); });
    connect(tabMenus, &QTabBar::currentChanged, this, &TfrmPermissoes::SelecionarAba);
    connect(grdDireitos, &QTableWidget::cellClicked, this, &TfrmPermissoes::CelulaClick);
    connect(btnAplicar, &QPushButton::clicked, this, &TfrmPermissoes::btnAplicarClick);
    if (!FUsuarios.empty()) grdUsuarios->setCurrentCell(0, 0);
}

int TfrmPermissoes::UsuarioAtual() const
{
    // currentRow is -1 when nothing is selected, for instance with an empty user list; the result
    // is then 0.
    const int l = grdUsuarios->currentRow();
    return l >= 0 && l < int(FUsuarios.size()) ? FUsuarios[size_t(l)].codigo : 0;
}

std::optional<int> TfrmPermissoes::FiltroPai() const
{
    const int aba = tabMenus->currentIndex();
    if (aba <= 0) return std::nullopt;
    return aba - 1;
}

void TfrmPermissoes::CarregarDireitos()
{
    // FDireitos is replaced together with the grid rows, because CelulaClick finds the screen by
    // row number.
    FDireitos = FPermissoes.Direitos(UsuarioAtual(), FiltroPai());
    grdDireitos->setRowCount(int(FDireitos.size()));
    for (int i = 0; i < int(FDireitos.size()); ++i) {
        const auto& d = FDireitos[size_t(i)];
        grdDireitos->setItem(i, 0, new QTableWidgetItem(d.nome));
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem;
            // The items are not selectable, but enabled and checkable, so that they show a box and
            // react to clicks. The table takes ownership of each item and deletes the one it
            // replaces.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(d.direitos[c] ? Qt::Checked : Qt::Unchecked);
            grdDireitos->setItem(i, c + 1, item);
        }
    }
}

void TfrmPermissoes::SelecionarUsuario(int)
{
    CarregarDireitos();
}

void TfrmPermissoes::SelecionarAba(int)
{
    CarregarDireitos();
}

void TfrmPermissoes::CelulaClick(int linha, int coluna)
{
    // Ignores clicks on the screen name and on rows without an entry in FDireitos. The right is
    // the column less one: column 3 gives 2, Editar.
    if (coluna < 1 || coluna > 4 || linha < 0 || linha >= int(FDireitos.size())) return;
    auto& d = FDireitos[size_t(linha)];
    try {
        // If Alternar throws, the assignment does not happen and d keeps the old value for the
        // line that redraws the box.
        d.direitos[coluna - 1] =
            FPermissoes.Alternar(UsuarioAtual(), d.tela, static_cast<acesso::TDireito>(coluna - 1));
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // A click right on the box makes Qt flip it before this slot runs, while a click elsewhere in
    // the cell does not. Setting the state from d gives the same result in both cases, and undoes
    // the flip after an error.
    if (auto* item = grdDireitos->item(linha, coluna))
        item->setCheckState(d.direitos[coluna - 1] ? Qt::Checked : Qt::Unchecked);
}

void TfrmPermissoes::TituloClick(acesso::TDireito direito, bool valor)
{
    try {
        // The filter is the one the grid was loaded with, so on a menu tab only the screens of
        // that menu change.
        FPermissoes.DefinirTodos(UsuarioAtual(), FiltroPai(), direito, valor);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Reloaded after an error as well, so the grid shows what is stored and not what was asked
    // for.
    CarregarDireitos();
}

// The rights are already committed by the clicks, so nothing is saved here and answering no loses
// nothing.
void TfrmPermissoes::btnAplicarClick()
{
    if (!Tform_msg_confirmacao::Confirmar(QStringLiteral("Deseja reiniciar o sistema?"),
                                          QStringLiteral("Reinciar o sistema é necessário para aplicar as novas "
                                                         "permissões."),
                                          this))
        return;
    try {
        // A failure here is passed to IgnorarFalha and does not stop the restart the user has
        // confirmed.
        FDados.AtualizaTerminal();
    } catch (...) {
        IgnorarFalha(QStringLiteral("Permissoes"), QStringLiteral("empresa ativa do terminal"));
    }
    // Set before the dialog closes and the end is requested, so code that runs during either
    // already sees it.
    FDados.vFechaPrograma = true;
    accept();
    SolicitarTermino();
}

void TfrmPermissoes::changeEvent(QEvent* e)
{
    // ActivationChange comes both when the window gains and when it loses activation;
    // isActiveWindow lets only the first through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FDados.vForm = this;
    QDialog::changeEvent(e);
}

// ------------------------------------------------------------------------------------------
// Password change

TFrmTrocaSenha::TFrmTrocaSenha(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("FrmTrocaSenha"));
    setWindowTitle(QStringLiteral("Alterar Senha"));
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtSenhaAtual = senha("edtSenhaAtual", this);
    edtNovaSenha = senha("edtNovaSenha", this);
    edtConfirmar = senha("edtConfirmar", this);
    form->addRow(QStringLiteral("Senha Atual"), edtSenhaAtual);
    form->addRow(QStringLiteral("Nova Senha"), edtNovaSenha);
    form->addRow(QStringLiteral("Confirmar"), edtConfirmar);
    raiz->addLayout(form);
    auto* bl = new QHBoxLayout;
    btnAlterar = botao("btnAlterar", QStringLiteral("F10 | Alterar"), this);
    btnSair = botao("btnSair", QStringLiteral("Esc | Sair"), this);
    bl->addStretch();
    bl->addWidget(btnAlterar);
    bl->addWidget(btnSair);
    raiz->addLayout(bl);
    connect(btnAlterar, &QPushButton::clicked, this, &TFrmTrocaSenha::btnAlterarClick);
    connect(btnSair, &QPushButton::clicked, this, &TFrmTrocaSenha::btnSairClick);
    // Enter moves to the next field instead of submitting; the change is made with the button or
    // F10.
    for (QLineEdit* e : {edtSenhaAtual, edtNovaSenha, edtConfirmar})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

void TFrmTrocaSenha::btnAlterarClick()
{
    using R = acesso::TTrocaSenha::TResultado;
    // Left unset on purpose: the handler returns, so r is read only after Trocar has given it a
    // value.
    R r;
    try {
        r = acesso::TTrocaSenha(FDados).Trocar(FDados.idUsuario, edtSenhaAtual->text(), edtNovaSenha->text(),
                                               edtConfirmar->text());
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    if (r != R::Trocada) {
        TDialogo::Mensagem(acesso::TTrocaSenha::Mensagem(r));
        (r == R::SenhaAtualIncorreta ? edtSenhaAtual : edtNovaSenha)->setFocus();
        return;
    }
    accept();
}

void TFrmTrocaSenha::btnSairClick()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem Certeza de que deseja sair da tela?")))
        reject();
}

void TFrmTrocaSenha::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10) {
        btnAlterarClick();
        return;
    }
    // QDialog closes on Escape by itself, without a question. Handling the key here and returning
    // sends it through the same confirmation as the Sair button.
    if (e->key() == Qt::Key_Escape) {
        btnSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmTrocaSenha::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FDados.vForm = this;
    QDialog::changeEvent(e);
}

// ------------------------------------------------------------------------------------------
// User history

TfrmHistorico_usuario::TfrmHistorico_usuario(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), FHistorico(dados)
{
    setObjectName(QStringLiteral("frmHistorico_usuario"));
    setWindowTitle(QStringLiteral("Histórico de Usuários"));
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    edtDe = new QLineEdit(this);
    edtDe->setObjectName(QStringLiteral("edtDe"));
    edtDe->setInputMask(QStringLiteral("99/99/9999"));
    edtAte = new QLineEdit(this);
    edtAte->setObjectName(QStringLiteral("edtAte"));
    edtAte->setInputMask(QStringLiteral("99/99/9999"));
    cbUsuario = new QComboBox(this);
    cbUsuario->setObjectName(QStringLiteral("cbUsuario"));
    cbEmpresa = new QComboBox(this);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    cbTela = new QComboBox(this);
    cbTela->setObjectName(QStringLiteral("cbTela"));
    cbOperacao = new QComboBox(this);
    cbOperacao->setObjectName(QStringLiteral("cbOperacao"));
    edtRegistro = new QLineEdit(this);
    edtRegistro->setObjectName(QStringLiteral("edtRegistro"));
    btnFiltrar = botao("btnFiltrar", QStringLiteral("Filtrar"), this);
    btnLimpar = botao("btnLimpar", QStringLiteral("Limpar"), this);
    int c = 0;
    // Puts a label in row 0 and its field below it in row 1, then moves c on by one. The order of
    // the calls is therefore the order on screen, and after the seven fields the buttons take
    // columns 7 and 8.
    const auto rotulo = [&](const QString& t, QWidget* w) {
        filtros->addWidget(new QLabel(t, this), 0, c);
        filtros->addWidget(w, 1, c++);
    };
    rotulo(QStringLiteral("De"), edtDe);
    rotulo(QStringLiteral("Até"), edtAte);
    rotulo(QStringLiteral("Usuário"), cbUsuario);
    rotulo(QStringLiteral("Empresa"), cbEmpresa);
    rotulo(QStringLiteral("Tela"), cbTela);
    rotulo(QStringLiteral("Operação"), cbOperacao);
    rotulo(QStringLiteral("Registro"), edtRegistro);
    filtros->addWidget(btnFiltrar, 1, c++);
    filtros->addWidget(btnLimpar, 1, c++);
    raiz->addLayout(filtros);
    auto* paginas = new QTabWidget(this);
    // The seven columns match the order of textos in Filtrar, which fills them by position.
    DBGrid1 = new QTableWidget(0, 7, paginas);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Usuário"),
                                        QStringLiteral("Tela"), QStringLiteral("Operação"), QStringLiteral("Registro"),
                                        QStringLiteral("Descrição")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    mmoDetalhes = new QPlainTextEdit(paginas);
    mmoDetalhes->setObjectName(QStringLiteral("mmoDetalhes"));
    mmoDetalhes->setReadOnly(true);
    paginas->addTab(DBGrid1, QStringLiteral("Histórico"));
    paginas->addTab(mmoDetalhes, QStringLiteral("Detalhes"));
    raiz->addWidget(paginas);
    resize(1000, 600);

    // The period starts as the whole current month, with the date taken from TAmbiente rather than
    // straight from the system clock.
    const auto [inicio, fim] = acesso::THistoricoUsuario::MesDe(TAmbiente::Atual().Agora().date());
    edtDe->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    edtAte->setText(fim.toString(QStringLiteral("dd/MM/yyyy")));
    // The blank first entry stands for no filter, because THistoricoUsuario::Filtrar skips an
    // empty screen or operation. The user and company lists bring their own entry with code 0, so
    // they get no blank one.
    for (QComboBox* cb : {cbTela, cbOperacao}) cb->addItem(QString());
    cbTela->addItems(FHistorico.Telas());
    cbOperacao->addItems(FHistorico.Operacoes());
    for (const auto& u : FHistorico.Usuarios()) cbUsuario->addItem(u.nome, u.codigo);
    for (const auto& e : FHistorico.Empresas()) cbEmpresa->addItem(e.nome, e.codigo);

    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmHistorico_usuario::Filtrar);
    connect(btnLimpar, &QPushButton::clicked, this, &TfrmHistorico_usuario::Limpar);
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha) { LinhaAtual(linha); });
    // Runs after the connections, so that selecting the first row of the first result also loads
    // its detail.
    Filtrar();
}

acesso::TFiltroHistorico TfrmHistorico_usuario::Filtro() const
{
    acesso::TFiltroHistorico f;
    // The mask checks digits, not dates: an unfinished entry or 31/02/2024 gives an invalid QDate,
    // which Filtrar tests for.
    f.de = QDate::fromString(edtDe->text(), QStringLiteral("dd/MM/yyyy"));
    f.ate = QDate::fromString(edtAte->text(), QStringLiteral("dd/MM/yyyy"));
    // The code is stored as item data and the name is only shown, so two users or companies with
    // equal names stay distinct.
    f.usuario = cbUsuario->currentData().toInt();
    f.empresa = cbEmpresa->currentData().toInt();
    f.tela = cbTela->currentText();
    f.operacao = cbOperacao->currentText();
    f.registro = edtRegistro->text();
    return f;
}

void TfrmHistorico_usuario::Filtrar()
{
    const acesso::TFiltroHistorico f = Filtro();
    // Emptied before the query, so an invalid date or a database error leaves an empty grid
    // instead of rows that do not fit the filter. It must also be up to date before the grid is,
    // as changing the rows can fire LinhaAtual.
    FLinhas.clear();
    if (f.de.isValid() && f.ate.isValid()) {
        try {
            FLinhas = FHistorico.Filtrar(f);
        } catch (const std::exception& e) {
            TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        }
    }
    DBGrid1->setRowCount(int(FLinhas.size()));
    for (int i = 0; i < int(FLinhas.size()); ++i) {
        const auto& l = FLinhas[size_t(i)];
        const QStringList textos{l.data.toString(QStringLiteral("dd/MM/yyyy")),
                                 l.hora.toString(QStringLiteral("HH:mm:ss")),
                                 l.usuario,
                                 l.tela,
                                 l.operacao,
                                 l.registro,
                                 l.descricao};
        for (int c = 0; c < textos.size(); ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(textos[c]));
    }
    mmoDetalhes->clear();
    if (!FLinhas.empty()) DBGrid1->setCurrentCell(0, 0);
}

void TfrmHistorico_usuario::Limpar()
{
    // Entry 0 is the one without a filter in all four lists. No slot is connected to them, so the
    // four changes lead to a single query, the Filtrar below.
    cbUsuario->setCurrentIndex(0);
    cbEmpresa->setCurrentIndex(0);
    cbTela->setCurrentIndex(0);
    cbOperacao->setCurrentIndex(0);
    Filtrar();
}

void TfrmHistorico_usuario::LinhaAtual(int linha)
{
    // The row is -1 when the grid has no current cell. The check also covers a signal that arrives
    // while the grid and FLinhas differ in size.
    if (linha < 0 || linha >= int(FLinhas.size())) {
        mmoDetalhes->clear();
        return;
    }
    // The detail text is read one row at a time, on selection. The grid does not show the row's
    // code, so it is taken from FLinhas.
    mmoDetalhes->setPlainText(FHistorico.Detalhe(FLinhas[size_t(linha)].codigo));
}

void TfrmHistorico_usuario::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FDados.vForm = this;
    QDialog::changeEvent(e);
}
