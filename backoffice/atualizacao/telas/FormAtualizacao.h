#pragma once
// "Atualização do sistema": the window through which the user looks for a new version, downloads it
// and installs it (F5, F2, F8), built in code over the updater. At most one is open; while an
// installation runs every key is ignored and the window cannot be closed.
#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class TAtualizador;

class TFormAtualizacao : public QDialog
{
    Q_OBJECT
public:
    TFormAtualizacao(TAtualizador& atualizador, QWidget* parent = nullptr);

    void Atualizar(); // the refresh of the window from the updater's state
    void FBtnVerificarClick();
    void FBtnBaixarClick();
    void FBtnInstalarClick();

    // Asks the program to end after a successful installation (default: the program's end request).
    std::function<void()> Terminar;

    QWidget* FSituacao = nullptr;
    QLabel* FEstado = nullptr;
    QProgressBar* FProgresso = nullptr;
    QPlainTextEdit* FNotas = nullptr;
    QPushButton* FBtnVerificar = nullptr;
    QPushButton* FBtnBaixar = nullptr;
    QPushButton* FBtnInstalar = nullptr;
    QPushButton* FBtnSair = nullptr;
    std::function<void()> FAnterior;
    bool FInstalando = false;

    // The situation rows now shown: caption and value.
    QList<QPair<QString, QString>> Situacao() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    TAtualizador& FAtualizador;
};

// Size text of a byte count: "-", "500 KB", "1,5 MB".
QString TextoTamanho(qint64 bytes);

// "Atualizar Sistema": opens the window modally over `atualizador` (the process-wide one when not
// given); a window already open is brought to the front.
void AbrirAtualizacao(QWidget* pai = nullptr);
void AbrirAtualizacao(TAtualizador& atualizador, QWidget* pai,
                      const std::function<void(TFormAtualizacao&)>& preparar = {});
