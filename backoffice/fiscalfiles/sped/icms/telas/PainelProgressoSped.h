#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

// The progress page of a SPED generation window: its title, the step being done, the bar and the
// run's log. The windows show it in place of their options while a run lasts.
class TPainelProgressoSped : public QWidget
{
public:
    TPainelProgressoSped(const QString& titulo, QWidget* pai);

    void Iniciar(int total);
    void Passo(const QString& texto, int passo, const QString& linha);
    void Finalizar();

    QLabel* lblPasso = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QPlainTextEdit* memoLog = nullptr;
};
