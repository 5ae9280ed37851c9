/*
 * Shows a small wait window whose text either grows dots on a one-second timer or stays still
 * above a progress bar. ShowStatus picks the mode from the maximum, and UpdateMessage stores the
 * text without its dots, sets the animation and redraws. CloseStatus undoes either way of showing,
 * using the modal flag that ShowStatus recorded.
 */
#include "common/ui/Status.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmStatus* frmStatus = nullptr;

TfrmStatus::TfrmStatus(QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Status"));
    setWindowTitle(QStringLiteral("Status"));
    setFixedSize(619, 49);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont f(QStringLiteral("Courier New"));
    f.setBold(true);
    lblStatus->setFont(f);
    lblStatus->setAlignment(Qt::AlignCenter);
    lay->addWidget(lblStatus, 1);
    ProgressBarStatus = new QProgressBar(this);
    ProgressBarStatus->setObjectName(QStringLiteral("ProgressBarStatus"));
    ProgressBarStatus->setFixedHeight(7);
    ProgressBarStatus->setTextVisible(false);
    ProgressBarStatus->hide();
    lay->addWidget(ProgressBarStatus);

    tmrLoading = new QTimer(this);
    tmrLoading->setObjectName(QStringLiteral("tmrLoading"));
    tmrLoading->setInterval(1000);
    connect(tmrLoading, &QTimer::timeout, this, &TfrmStatus::tmrLoadingTimer);
}

// Clears the shared pointer only when it refers to this window; destroying a caller's own instance
// leaves it alone.
TfrmStatus::~TfrmStatus()
{
    if (frmStatus == this) frmStatus = nullptr;
}

// Drops trailing dots so that the animation starts from a bare text: "Aguarde..." becomes
// "Aguarde".
QString TfrmStatus::CleanDots(const QString& s)
{
    QString r = s;
    while (r.endsWith(QLatin1Char('.'))) r.chop(1);
    return r;
}

void TfrmStatus::UpdateLabel()
{
    lblStatus->setText(FAnimate ? FBaseMessage + QString(FLoadingDots, QLatin1Char('.')) : FBaseMessage);
}

void TfrmStatus::SetLoadingAnimation(bool ativa)
{
    FAnimate = ativa;
    if (ativa) {
        // A running timer is not restarted, so frequent message updates cannot keep postponing the
        // next tick.
        if (!tmrLoading->isActive()) tmrLoading->start();
    } else {
        tmrLoading->stop();
        FLoadingDots = 0;
    }
}

void TfrmStatus::UpdateMessage(const QString& AMessage, bool Animate)
{
    QString m = AMessage.trimmed();
    if (m.isEmpty()) m = QStringLiteral("Aguarde");
    FBaseMessage = CleanDots(m);
    SetLoadingAnimation(Animate);
    UpdateLabel();
}

void TfrmStatus::tmrLoadingTimer()
{
    if (!FAnimate) return;
    // The count runs 0, 1, 2, 3 and back to 0, so the full cycle takes four ticks.
    FLoadingDots = FLoadingDots >= 3 ? 0 : FLoadingDots + 1;
    UpdateLabel();
}

void TfrmStatus::ShowStatus(const QString& AMessage, int AMaxProgress, bool IsModal)
{
    FLoadingDots = 0;
    if (AMaxProgress > 0) {
        ProgressBarStatus->setRange(0, AMaxProgress);
        ProgressBarStatus->setValue(0);
        ProgressBarStatus->show();
        UpdateMessage(AMessage, false);
    } else {
        ProgressBarStatus->hide();
        UpdateMessage(AMessage, true);
    }
    // Must be set before exec(), which returns only after the window closes: CloseStatus reads it
    // meanwhile.
    FIsModal = IsModal;
    // Centres over the parent's top-level window: for one of 1000x700 at (0, 0), (499, 349) minus
    // (309, 24) gives (190, 325).
    if (QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr)
        move(principal->geometry().center() - rect().center());
    if (IsModal) {
        setModal(true);
        exec();
    } else {
        setModal(false);
        show();
        QCoreApplication::processEvents();
    }
}

void TfrmStatus::UpdateProgress(int AProgress)
{
    // isHidden() tests the bar's own hidden flag, so the value is kept even while the whole window
    // is not on screen.
    if (!ProgressBarStatus->isHidden()) ProgressBarStatus->setValue(AProgress);
    repaint();
}

void TfrmStatus::CloseStatus()
{
    SetLoadingAnimation(false);
    // done() ends the exec() loop that ShowStatus is blocked in; a modeless window has no loop to
    // end.
    if (FIsModal && isVisible())
        done(QDialog::Accepted);
    else
        hide();
}

void TfrmStatus::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QCoreApplication::processEvents();
}

QString TfrmStatus::Texto() const
{
    return lblStatus->text();
}
