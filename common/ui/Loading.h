#pragma once
// Small "loading" window with an activity indicator, and its global routines.
#include <QWidget>

class QLabel;
class QTimer;

// Rotating-sector activity indicator.
class TIndicadorAtividade : public QWidget
{
    Q_OBJECT
public:
    explicit TIndicadorAtividade(QWidget* parent = nullptr);
    void SetAnimando(bool animar);
    bool Animando() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTimer* FTimer;
    int FQuadro = 0;
};

class TFrmLoading : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmLoading(QWidget* parent = nullptr);
    void AtualizarMensagem(const QString& texto);
    QString Mensagem() const;

    TIndicadorAtividade* FIndicator = nullptr;
    QLabel* FLabel = nullptr;
};

// Shows the window (created on first use) with the text, modeless, painted at once.
void MostrarLoading(const QString& texto);
// Sets the text when the window exists and processes pending events.
void AtualizarLoading(const QString& texto);
// Closes and frees the window when it exists.
void FecharLoading();
// The current window, or null.
TFrmLoading* LoadingAtual();
