/*
 * Shows the operator a message that closes on OK or, with a waiting time set, by itself. The
 * waiting time must be set before the dialog is shown, because showEvent fixes the deadline and
 * starts the timer. Each tick then works out the time left from the clock, so a late tick does not
 * lengthen the wait.
 */
#include "pos/tef/telas/FormExibeMensagem.h"

#include "common/base/Ambiente.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

QDateTime TFormExibeMensagem::Agora()
{
    return TAmbiente::Atual().Agora();
}

TFormExibeMensagem::TFormExibeMensagem(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormExibeMensagem"));
    setWindowTitle(QStringLiteral("TEF"));
    auto* layout = new QVBoxLayout(this);
    pMensagem = new QFrame(this);
    pMensagem->setObjectName(QStringLiteral("pMensagem"));
    auto* lp = new QVBoxLayout(pMensagem);
    lMensagem = new QLabel(QStringLiteral("Mensagem ao Operador"), pMensagem);
    lMensagem->setObjectName(QStringLiteral("lMensagem"));
    lMensagem->setAlignment(Qt::AlignCenter);
    lMensagem->setWordWrap(true);
    lMensagem->installEventFilter(this);
    lp->addWidget(lMensagem);
    layout->addWidget(pMensagem, 1);
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btOk->installEventFilter(this);
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(btOk);
    lb->addStretch();
    layout->addLayout(lb);
    // The countdown closes with the same Accepted code, so the result does not tell a click from a
    // timeout.
    connect(btOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    tEspera = new QTimer(this);
    tEspera->setObjectName(QStringLiteral("tEspera"));
    tEspera->setInterval(1000);
    connect(tEspera, &QTimer::timeout, this, &TFormExibeMensagem::tEsperaTimer);
    resize(420, 140);
}

QString TFormExibeMensagem::Mensagem() const
{
    return lMensagem->text();
}

void TFormExibeMensagem::SetMensagem(const QString& texto)
{
    lMensagem->setText(texto);
    // Extra height is counted by '\r' alone: "a\rb\rc" adds two text lines to the current height,
    // and a text broken only by '\n' adds none.
    const int linhas = int(texto.count(QLatin1Char('\r')));
    if (linhas > 0) resize(width(), height() + linhas * QFontMetrics(lMensagem->font()).height());
}

void TFormExibeMensagem::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    if (fTempoEspera < 1) {
        tEspera->stop();
        return;
    }
    fFinalEspera = Agora().addMSecs(fTempoEspera);
    tEspera->start();
}

void TFormExibeMensagem::tEsperaTimer()
{
    // Whole seconds, rounded down: 3998 ms left shows "OK (3)", and 998 ms left gives 0 and closes
    // the dialog.
    const qint64 restante = Agora().msecsTo(fFinalEspera) / 1000;
    if (restante > 0) {
        btOk->setText(QStringLiteral("OK (%1)").arg(restante));
        return;
    }
    tEspera->stop();
    done(QDialog::Accepted);
}

void TFormExibeMensagem::AbortarTempoEspera()
{
    tEspera->stop();
    // Takes the seconds off the button, which would otherwise keep the last number shown.
    btOk->setText(QStringLiteral("OK"));
}

void TFormExibeMensagem::mousePressEvent(QMouseEvent* e)
{
    AbortarTempoEspera();
    QDialog::mousePressEvent(e);
}

bool TFormExibeMensagem::eventFilter(QObject* obj, QEvent* e)
{
    // A key on the button or a click on the message stops the countdown. The event is then passed
    // on, so Space on the button still presses OK.
    if ((obj == btOk && e->type() == QEvent::KeyPress) || (obj == lMensagem && e->type() == QEvent::MouseButtonPress))
        AbortarTempoEspera();
    return QDialog::eventFilter(obj, e);
}
