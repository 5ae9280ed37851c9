/*
 * Runs a two-page dialog, with the user list on page 0 and the editor on page 1. The list actions
 * put FCadastro on a new or existing record, MostrarDados loads it into the bound widgets, and
 * btnGravarClick sends the widgets back through FVinculo before FCadastro saves. Passwords and the
 * user to copy from are not bound fields; they go to the save as arguments. FUsuarios backs both
 * grids, so a row number in either one is an index into that vector. When FModo is "Novo", leaving
 * the dialog also raises the flag that closes the program.
 */
#include "backoffice/acesso/telas/FrmUsuarios.h"

#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Push buttons in a QDialog are auto-default, so Enter in a field would press one of them.
    // Here Enter has to move to the next field instead.
    b->setAutoDefault(false);
    return b;
}
// Builds a masked field of at most 10 characters whose text is turned to upper case while typing,
// so "abc1" ends up as "ABC1".
QLineEdit* senha(const char* nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(10);
    // textEdited fires for typing but not for setText, so the correction inside the handler does
    // not call it again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) e->setText(t.toUpper());
    });
    return e;
}
QString simNao(bool v)
{
    return v ? QStringLiteral("SIM") : QStringLiteral("NÃO");
}
} // namespace

// FModo is a copy taken at construction, so the mode stays the same for the life of the dialog
// even if aUsuario changes later.
TFrmUsuarios::TFrmUsuarios(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), FModo(dados.aUsuario), FCadastro(dados)
{
    setObjectName(QStringLiteral("frmUsuarios"));
    setWindowTitle(QStringLiteral("Usuários"));
    auto* raiz = new QVBoxLayout(this);
    pcPrincipal = new QStackedWidget(this);
    raiz->addWidget(pcPrincipal);

    auto* lista = new QWidget(pcPrincipal);
    auto* ll = new QVBoxLayout(lista);
    DBGrid1 = new QTableWidget(0, 4, lista);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Ativo"), QStringLiteral("Nome"), QStringLiteral("Supervisor")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ll->addWidget(DBGrid1);
    auto* bl = new QHBoxLayout;
    btnNovo = botao("btnNovo", QStringLiteral("F2 | Novo"), lista);
    btnAlterar = botao("btnAlterar", QStringLiteral("F3 | Alterar"), lista);
    bl->addWidget(btnNovo);
    bl->addWidget(btnAlterar);
    bl->addStretch();
    ll->addLayout(bl);
    pcPrincipal->addWidget(lista);

    auto* pagina = new QWidget(pcPrincipal);
    auto* dl = new QVBoxLayout(pagina);
    auto* form = new QFormLayout;
    edtLogin = new QLineEdit(pagina);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtLogin->setMaxLength(50);
    edtSenha = senha("edtSenha", pagina);
    edtConfirma = senha("edtConfirma", pagina);
    btnExibir = botao("btnExibir", QStringLiteral("Exibir"), pagina);
    auto* linhaSenha = new QHBoxLayout;
    linhaSenha->addWidget(edtSenha);
    linhaSenha->addWidget(btnExibir);
    chkAtivo = new QCheckBox(QStringLiteral("ATIVO"), pagina);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    chkSupervisor = new QCheckBox(QStringLiteral("SUPERVISOR"), pagina);
    chkSupervisor->setObjectName(QStringLiteral("chkSupervisor"));
    cbVendedor = new QComboBox(pagina);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    edtSenhaApp = senha("edtSenhaApp", pagina);
    // Raises the limit of 10 set by the helper; the masking and the upper case stay.
    edtSenhaApp->setMaxLength(30);
    form->addRow(QStringLiteral("Usuário"), edtLogin);
    form->addRow(QStringLiteral("Senha"), linhaSenha);
    form->addRow(QStringLiteral("Confirmar Senha"), edtConfirma);
    auto* marcas = new QHBoxLayout;
    marcas->addWidget(chkAtivo);
    marcas->addWidget(chkSupervisor);
    form->addRow(marcas);
    form->addRow(QStringLiteral("Vendedor Padrão"), cbVendedor);
    form->addRow(QStringLiteral("Senha App Força de Vendas"), edtSenhaApp);
    dl->addLayout(form);
    chkCopiar = new QCheckBox(QStringLiteral("Copiar Permissões do Usuário"), pagina);
    chkCopiar->setObjectName(QStringLiteral("chkCopiar"));
    dl->addWidget(chkCopiar);
    dl->addWidget(new QLabel(QStringLiteral("Selecione um dos usuários."), pagina));
    grdCopia = new QTableWidget(0, 1, pagina);
    grdCopia->setObjectName(QStringLiteral("grdCopia"));
    grdCopia->setHorizontalHeaderLabels({QStringLiteral("Usuário")});
    grdCopia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCopia->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCopia->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCopia->horizontalHeader()->setStretchLastSection(true);
    dl->addWidget(grdCopia);
    auto* bd = new QHBoxLayout;
    btnGravar = botao("btnGravar", QStringLiteral("F10 | Salvar"), pagina);
    btnSair = botao("btnSair", QStringLiteral("ESC | Sair"), pagina);
    bd->addStretch();
    bd->addWidget(btnGravar);
    bd->addWidget(btnSair);
    dl->addLayout(bd);
    pcPrincipal->addWidget(pagina);

    // The bindings need both the widgets and the record, so they are made after the pages.
    // FCadastro is declared before FVinculo and is therefore destroyed after it.
    FVinculo = std::make_unique<TVinculoCampos>(FCadastro.Linha());
    FVinculo->Texto(edtLogin, QStringLiteral("LOGIN"), true);
    FVinculo->Marca(chkAtivo, QStringLiteral("ATIVO"));
    FVinculo->Marca(chkSupervisor, QStringLiteral("SUPERVISOR"));
    TVinculoCampos::TItens vendedores;
    // The sellers are read once, while the form is built, and keyed by their code as text.
    for (const auto& v : FCadastro.Vendedores(FCadastro.Empresa()))
        vendedores.append({QString::number(v.codigo), v.nome});
    FVinculo->Lista(cbVendedor, QStringLiteral("FK_VENDEDOR"), vendedores);

    connect(btnNovo, &QPushButton::clicked, this, &TFrmUsuarios::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TFrmUsuarios::btnAlterarClick);
    connect(btnGravar, &QPushButton::clicked, this, &TFrmUsuarios::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TFrmUsuarios::btnSairClick);
    connect(btnExibir, &QPushButton::clicked, this, &TFrmUsuarios::btnExibirClick);
    // The signal comes only when the box changes state, so MostrarDados also sets the grid's state
    // by itself.
    connect(chkCopiar, &QCheckBox::toggled, grdCopia, &QWidget::setEnabled);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnAlterarClick(); });
    for (QLineEdit* e : {edtLogin, edtSenha, edtConfirma, edtSenhaApp})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    // The screen's rights (none before the first user exists).
    try {
        // If this call fails, both flags keep their initial false and both buttons are hidden. If
        // only the EDITAR lookup fails, the INCLUIR answer already stored still counts.
        FDados.Habilitacoes(FDados.aMenu, QStringLiteral("frmUsuarios"));
        FPodeIncluir = FDados.PermissaoBotao(QStringLiteral("INCLUIR")) == QLatin1String("S");
        FPodeAlterar = FDados.PermissaoBotao(QStringLiteral("EDITAR")) == QLatin1String("S");
    } catch (...) {
        IgnorarFalha(QStringLiteral("Usuarios"), QStringLiteral("direitos da tela de usuários"));
    }
    btnNovo->setVisible(FPodeIncluir);
    btnAlterar->setVisible(FPodeAlterar);
    btnExibir->setVisible(FDados.eSupervisor);
    CarregarLista();
    pcPrincipal->setCurrentIndex(0);
    // Has to come last: btnNovoClick switches to the editor, and the page change above would undo
    // that.
    if (FModo == QLatin1String("Novo")) btnNovoClick();
}

TFrmUsuarios::~TFrmUsuarios() = default;

void TFrmUsuarios::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // In mode "Novo" the editor is already the current page before the window appears, so the
    // focus is given again on show.
    if (pcPrincipal->currentIndex() == 1) edtLogin->setFocus();
}

// Refills both grids from one query, in the same order, which keeps row i equal to FUsuarios[i].
// The grids own their items, and setItem deletes the one it replaces. The selection returns to the
// first row after each load.
void TFrmUsuarios::CarregarLista()
{
    FUsuarios = FCadastro.Usuarios();
    DBGrid1->setRowCount(int(FUsuarios.size()));
    grdCopia->setRowCount(int(FUsuarios.size()));
    for (int i = 0; i < int(FUsuarios.size()); ++i) {
        const auto& u = FUsuarios[size_t(i)];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(u.codigo)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(simNao(u.ativo)));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(u.login));
        DBGrid1->setItem(i, 3, new QTableWidgetItem(simNao(u.supervisor)));
        grdCopia->setItem(i, 0, new QTableWidgetItem(u.login));
    }
    if (!FUsuarios.empty()) DBGrid1->selectRow(0);
}

// Call it only after FCadastro has been put on a record, because Carregar shows whatever that
// record holds. The password boxes start empty, so text typed for one user does not carry over to
// the next.
void TFrmUsuarios::MostrarDados()
{
    edtSenha->clear();
    edtConfirma->clear();
    edtSenhaApp->clear();
    chkCopiar->setChecked(false);
    // setChecked emits nothing when the box was already clear, as on the first opening, so the
    // grid is disabled directly.
    grdCopia->setEnabled(false);
    FVinculo->Carregar();
    pcPrincipal->setCurrentIndex(1);
    edtLogin->setFocus();
}

void TFrmUsuarios::btnNovoClick()
{
    // Before the first user exists there are no rights to read, so mode "Novo" passes without the
    // INCLUIR right. The test is needed besides the hidden button because F2 calls this method
    // directly.
    if (!FPodeIncluir && FModo != QLatin1String("Novo")) return;
    FCadastro.Novo(FCadastro.Empresa());
    const bool primeiro = FCadastro.Primeiro();
    MostrarDados();
    // For the first user both marks are locked at the values the new record came with.
    chkAtivo->setEnabled(!primeiro);
    chkSupervisor->setEnabled(!primeiro);
}

void TFrmUsuarios::btnAlterarClick()
{
    if (!FPodeAlterar) return;
    const int linha = DBGrid1->currentRow();
    // currentRow is -1 when no row is current. With three users, rows 0 to 2 pass and anything
    // else is ignored.
    if (linha < 0 || linha >= int(FUsuarios.size())) return;
    // On a false result the dialog stays on the list and the editor is not loaded.
    if (!FCadastro.Alterar(FUsuarios[size_t(linha)].codigo)) return;
    MostrarDados();
    // Undoes the lock that btnNovoClick may have left on these two boxes.
    chkAtivo->setEnabled(true);
    chkSupervisor->setEnabled(true);
}

void TFrmUsuarios::btnGravarClick()
{
    if (pcPrincipal->currentIndex() != 1) return;
    // Read before the save, since saving can take the record out of the insert state; the message
    // at the end depends on it.
    const bool novo = FCadastro.Linha().Estado() == TEstadoConjunto::dsInsert;
    // Stays empty when the box is clear or no row is current; otherwise it carries the code of the
    // chosen user.
    std::optional<int> origem;
    if (chkCopiar->isChecked()) {
        const int l = grdCopia->currentRow();
        if (l >= 0 && l < int(FUsuarios.size())) origem = FUsuarios[size_t(l)].codigo;
    }
    acesso::TCadastroUsuarios::TResultado r;
    try {
        // The bound fields must reach the record first, because FCadastro.Gravar receives only the
        // passwords and the copy source.
        FVinculo->Gravar();
        r = FCadastro.Gravar(edtSenha->text(), edtConfirma->text(), edtSenhaApp->text(), origem);
    } catch (const std::exception& e) {
        // An exception leaves the editor open with the typed values, so the user can correct them
        // and save again.
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    using R = acesso::TCadastroUsuarios::TResultado;
    if (r != R::Gravado) {
        TDialogo::Mensagem(acesso::TCadastroUsuarios::Mensagem(r));
        // A missing login sends the focus to the login; the other refusals send it to the
        // password.
        if (r == R::SemLogin)
            edtLogin->setFocus();
        else
            edtSenha->setFocus();
        return;
    }
    edtSenha->clear();
    edtConfirma->clear();
    edtSenhaApp->clear();
    // Reloaded before the page changes, so a new or renamed user is in the list when it appears.
    CarregarLista();
    pcPrincipal->setCurrentIndex(0);
    if (novo) TDialogo::Mensagem(QStringLiteral("Feche o sistema, abra novamente e faça login com o novo usuário!"));
}

// Runs its work once, however many exits reach it. A failure to update the terminal is only noted,
// and the closing flag is set after the try so that it is raised in either case.
void TFrmUsuarios::EncerrarPrimeiroUso()
{
    if (FEncerrando) return;
    FEncerrando = true;
    try {
        FDados.AtualizaTerminal();
    } catch (...) {
        IgnorarFalha(QStringLiteral("Usuarios"), QStringLiteral("empresa ativa do terminal"));
    }
    FDados.vFechaPrograma = true;
}

// Drops the pending edit, then goes back to the list or, in mode "Novo", ends the dialog. It calls
// QDialog::reject directly so that the override below does not cancel a second time.
void TFrmUsuarios::btnSairClick()
{
    FCadastro.Cancelar();
    if (FModo == QLatin1String("Novo")) {
        EncerrarPrimeiroUso();
        QDialog::reject();
        return;
    }
    edtSenha->clear();
    edtConfirma->clear();
    pcPrincipal->setCurrentIndex(0);
}

// Reached by Escape on the list and by the window's close button, since QDialog turns a close into
// reject. A user saved in mode "Novo" does not change FModo, so closing from the list still ends
// the program.
void TFrmUsuarios::reject()
{
    FCadastro.Cancelar();
    if (FModo == QLatin1String("Novo")) EncerrarPrimeiroUso();
    QDialog::reject();
}

void TFrmUsuarios::btnExibirClick()
{
    if (!FDados.eSupervisor) return;
    // The state of edtSenha decides for both fields, which keeps them alike; the app password
    // stays masked.
    const bool mostrar = edtSenha->echoMode() == QLineEdit::Password;
    for (QLineEdit* e : {edtSenha, edtConfirma}) e->setEchoMode(mostrar ? QLineEdit::Normal : QLineEdit::Password);
    btnExibir->setText(mostrar ? QStringLiteral("Ocultar") : QStringLiteral("Exibir"));
}

// F2 and F3 act only on the list and F10 only in the editor; on the other page they are swallowed.
// Escape is handled here because QDialog would close the whole window, while in the editor it
// should only go back to the list.
void TFrmUsuarios::keyPressEvent(QKeyEvent* e)
{
    const bool lista = pcPrincipal->currentIndex() == 0;
    switch (e->key()) {
    case Qt::Key_F2:
        if (lista) btnNovoClick();
        return;
    case Qt::Key_F3:
        if (lista) btnAlterarClick();
        return;
    case Qt::Key_F10:
        if (!lista) btnGravarClick();
        return;
    case Qt::Key_Escape:
        if (!lista) {
            btnSairClick();
            return;
        }
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
