#pragma once
// A message to the operator during a TEF operation, with an optional countdown that closes it.
#include <QDateTime>
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class QFrame;

class TFormExibeMensagem : public QDialog
{
    Q_OBJECT
public:
    explicit TFormExibeMensagem(QWidget* owner = nullptr);

    QString Mensagem() const;
    void SetMensagem(const QString& texto);
    // Waiting time in milliseconds; below 1 no countdown.
    int fTempoEspera = 0;
    QDateTime fFinalEspera;

    int ShowModal() { return exec(); }
    // One tick of the countdown (the timer's handler).
    void tEsperaTimer();
    // Stops the countdown; the dialog then waits for OK.
    void AbortarTempoEspera();

    // The clock of the countdown (the machine's, TAmbiente).
    static QDateTime Agora();

    QFrame* pMensagem = nullptr;
    QLabel* lMensagem = nullptr;
    QPushButton* btOk = nullptr;
    QTimer* tEspera = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
};
