#pragma once
// Wait and progress window: an animated message ("Aguarde", "Aguarde.", ...) or a static
// message with a progress bar.
#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

class TfrmStatus : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStatus(QWidget* parent = nullptr);
    ~TfrmStatus() override;

    // With AMaxProgress > 0 the bar is shown (position 0) and the message is static;
    // with 0 the bar is hidden and the message animated. Modal when IsModal (blocks until
    // CloseStatus), else modeless; then processes pending events so that it paints.
    void ShowStatus(const QString& AMessage, int AMaxProgress, bool IsModal);
    void UpdateProgress(int AProgress);
    void UpdateMessage(const QString& AMessage, bool Animate);
    void CloseStatus();

    // One tick of the animation timer (runs every second while animating).
    void tmrLoadingTimer();

    QString Texto() const;
    QLabel* lblStatus = nullptr;
    QProgressBar* ProgressBarStatus = nullptr;
    QTimer* tmrLoading = nullptr;

    bool Animando() const { return FAnimate; }
    int Pontos() const { return FLoadingDots; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SetLoadingAnimation(bool ativa);
    void UpdateLabel();
    static QString CleanDots(const QString& s);

    QString FBaseMessage;
    int FLoadingDots = 0;
    bool FAnimate = false;
    bool FIsModal = false;
};

// The program's shared instance (may be null; callers may also create their own).
extern TfrmStatus* frmStatus;
