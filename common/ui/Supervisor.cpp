/*
 * Asks a supervisor to pick a login and type a password, and leaves the decision both in the
 * dialog and in the shared TDados. The constructor first withdraws any earlier decision and fills
 * the list; BitBtn1Click then checks the choice against the database and, on success alone,
 * records the approver and closes the dialog. Autorizar wraps this sequence for callers, and
 * AutorizarSeNecessario skips it when a supervisor is already signed in.
 */
#include "common/ui/Supervisor.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/ui/Dialogo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

TFrmSupervisor::TFrmSupervisor(TDados& dados, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), FDados(dados)
{
    setObjectName(QStringLiteral("FrmSupervisor"));
    setWindowTitle(QStringLiteral("Supervisor"));
    setFixedSize(493, 247);
    setModal(true);

    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(32, 28, 32, 20);
    grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    cbUsuario = new QComboBox(this);
    cbUsuario->setObjectName(QStringLiteral("cbUsuario"));
    grade->addWidget(cbUsuario, 1, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Senha"), this), 2, 0);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(10);
    Edit2->setEchoMode(QLineEdit::Password);
    // Upper-case entry, as every password field of the system.
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText() does not emit textEdited, so this handler does not call itself. It does move
        // the cursor to the end, hence the saved position, which keeps typing in the middle of the
        // text possible.
        const QString u = t.toUpper();
        if (u != t) {
            const int pos = Edit2->cursorPosition();
            Edit2->setText(u);
            Edit2->setCursorPosition(pos);
        }
    });
    grade->addWidget(Edit2, 3, 0, 1, 2);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("Liberar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Fechar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Without auto-default buttons QDialog does not press one on Enter, which leaves that key to
    // keyPressEvent.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    grade->addLayout(botoes, 4, 0, 1, 2);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSupervisor::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmSupervisor::BitBtn2Click);

    // A stale approval must never authorise the action being asked for now.
    FDados.vAutorizar = false;
    FDados.idSupervisorAutorizou = 0;
    AbrirSupervisores();
}

TFrmSupervisor::~TFrmSupervisor()
{
    // The record of the active form must not outlive the window.
    if (FDados.vForm == this) FDados.vForm = nullptr;
}

void TFrmSupervisor::changeEvent(QEvent* e)
{
    // ActivationChange arrives on losing activation too, so isActiveWindow() picks out the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FDados.vForm = this;
    QDialog::changeEvent(e);
}

// Each entry shows the login and carries the user code as its data, which BitBtn1Click reads back.
// No entry is selected at first, so the supervisor has to choose one.
void TFrmSupervisor::AbrirSupervisores()
{
    cbUsuario->clear();
    QSqlQuery q = FDados.Executa(
        QStringLiteral("SELECT CODIGO, LOGIN FROM USUARIOS WHERE SUPERVISOR = 'S' AND ATIVO = 'S' ORDER BY LOGIN"));
    while (q.next()) cbUsuario->addItem(q.value(1).toString(), q.value(0));
    cbUsuario->setCurrentIndex(-1);
}

// Asks the database again at approval time, because the list was read when the dialog opened and
// the user's rights may have changed since.
bool TFrmSupervisor::EhSupervisorAtivo(int codigo)
{
    const QVariant v = FDados.Valor(
        QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = ? AND SUPERVISOR = 'S' AND ATIVO = 'S'"),
        {codigo});
    return v.toInt() > 0;
}

void TFrmSupervisor::BitBtn1Click()
{
    if (cbUsuario->currentIndex() < 0 || !cbUsuario->currentData().isValid()) {
        TDialogo::Mensagem(QStringLiteral("Selecione Usuário"));
        cbUsuario->setFocus();
        return;
    }
    const int codigo = cbUsuario->currentData().toInt();
    const QString senha = Edit2->text().toUpper();
    bool ok = false;
    try {
        // The password is checked only for a user who still is an active supervisor. A
        // std::exception from either check is logged and counts as a refusal, with the same
        // message as a wrong password.
        ok = EhSupervisorAtivo(codigo) && FDados.VerificaSenhaUsuario(codigo, senha);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Supervisor"), QStringLiteral("verificacao de senha"), QString::fromUtf8(e.what()));
        ok = false;
    }
    if (!ok) {
        TDialogo::Mensagem(QStringLiteral("Senha inválida!"));
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    // All three are set before accept() ends the modal loop, since Autorizar reads the result
    // right after it.
    FAprovado = true;
    FDados.vAutorizar = true;
    FDados.idSupervisorAutorizou = codigo;
    accept();
}

void TFrmSupervisor::BitBtn2Click()
{
    reject();
}

void TFrmSupervisor::keyPressEvent(QKeyEvent* e)
{
    // Enter walks through the fields and presses a button only when one has the focus: from the
    // user list to the password, then to "Liberar", and the next Enter clicks it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmSupervisor::Autorizar(TDados& dados, QWidget* parent)
{
    TFrmSupervisor dlg(dados, parent);
    dlg.exec();
    // Closing the window by "Fechar" or Esc leaves FAprovado false, so the answer is no.
    return dlg.FAprovado && dados.vAutorizar;
}

bool TFrmSupervisor::AutorizarSeNecessario(TDados& dados, QWidget* parent)
{
    // This path leaves vAutorizar and idSupervisorAutorizou as they were; the return value is the
    // answer.
    if (dados.eSupervisor) return true;
    return Autorizar(dados, parent);
}
