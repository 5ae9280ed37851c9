#include "backoffice/finance/boleto/base/telas/FrmDefault.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/ExcecoesDados.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmDefault::TfrmDefault(QWidget* parent) : QDialog(parent) {}

void TfrmDefault::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ControlModifier)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmDefault::showEvent(QShowEvent* e)
{
    if (!m_maiusculas) {
        m_maiusculas = true;
        for (QLineEdit* ed : findChildren<QLineEdit*>()) {
            if (ed->echoMode() != QLineEdit::Normal || ed->property("semMaiusculas").toBool()) continue;
            connect(ed, &QLineEdit::textEdited, ed, [ed](const QString& t) {
                const QString u = t.toUpper();
                if (u != t) {
                    const int pos = ed->cursorPosition();
                    ed->setText(u);
                    ed->setCursorPosition(pos);
                }
            });
        }
    }
    QDialog::showEvent(e);
}

TfrmDefaultClean::TfrmDefaultClean(QWidget* parent) : TfrmDefault(parent)
{
    pnlComandos = new QWidget(this);
    pnlComandos->setObjectName(QStringLiteral("pnlComandos"));
    auto* l = new QHBoxLayout(pnlComandos);
    l->addStretch(1);
    btnConfirmar = new QPushButton(QStringLiteral("F5 | Gravar"), pnlComandos);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("F11 | Cancelar"), pnlComandos);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    l->addWidget(btnConfirmar);
    l->addWidget(btnCancelar);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfrmDefaultClean::btnConfirmarClick()
{
    FAlterado = true;
    accept();
}

void TfrmDefaultClean::btnCancelarClick()
{
    reject();
    FAlterado = false;
}

void TfrmDefaultClean::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        btnConfirmarClick();
        return;
    }
    if (e->key() == Qt::Key_F11) {
        btnCancelarClick();
        return;
    }
    TfrmDefault::keyPressEvent(e);
}

TfrmDefaultCadastro::TfrmDefaultCadastro(QWidget* parent) : TfrmDefaultClean(parent)
{
    pageDefault = new QTabWidget(this);
    pageDefault->setObjectName(QStringLiteral("pageDefault"));
    tabDefault = new QWidget(pageDefault);
    tabDefault->setObjectName(QStringLiteral("tabDefault"));
    pageDefault->addTab(tabDefault, QStringLiteral("Principal"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(pageDefault, 1);
    raiz->addWidget(pnlComandos);
}

void TfrmDefaultCadastro::exigirDataSet() const
{
    if (!dtsDefault) throw EDados(QStringLiteral("DataSet não foi assinalado no formulário de cadastro, favor corrigir."));
}

void TfrmDefaultCadastro::PosOnShow()
{
    setWindowTitle(windowTitle() + TCadastroDefault::SufixoCaption(FOperacao()));
    if (QWidget* principal = QApplication::activeWindow(); principal && principal != this)
        move(principal->geometry().center() - rect().center());
}

void TfrmDefaultCadastro::showEvent(QShowEvent* e)
{
    if (!dtsDefault) {
        TDialogo::Erro(windowTitle(), QStringLiteral("DataSet não foi setado na tela de cadastro, favor corrigir."));
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    if (!m_posOnShow) {
        m_posOnShow = true;
        PosOnShow();
    }
    TfrmDefaultClean::showEvent(e);
}

void TfrmDefaultCadastro::btnConfirmarClick()
{
    exigirDataSet();
    try {
        dtsDefault->Confirmar();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    m_fechado = true;
    TfrmDefaultClean::btnConfirmarClick();
}

void TfrmDefaultCadastro::btnCancelarClick()
{
    exigirDataSet();
    dtsDefault->Cancelar();
    m_fechado = true;
    TfrmDefaultClean::btnCancelarClick();
}

void TfrmDefaultCadastro::reject()
{
    // Esc or closing the window drops the change like the cancel button.
    if (!m_fechado && dtsDefault) {
        m_fechado = true;
        dtsDefault->Cancelar();
    }
    TfrmDefaultClean::reject();
}
