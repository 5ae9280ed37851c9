#pragma once
// Supervisor authorisation: the one owner of supervisor approval. The caller of a guarded
// action performs it only when the dialog approved (its answer, also left in
// TDados::vAutorizar, with the approver in TDados::idSupervisorAutorizou).
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDados;

class TFrmSupervisor : public QDialog
{
    Q_OBJECT
public:
    // Resets the decision (vAutorizar false, idSupervisorAutorizou 0) and lists the
    // active supervisors.
    explicit TFrmSupervisor(TDados& dados, QWidget* parent = nullptr);
    ~TFrmSupervisor() override;

    // Asks for approval: creates the dialog, shows it modally, frees it and answers
    // whether a supervisor approved.
    static bool Autorizar(TDados& dados, QWidget* parent = nullptr);
    // The whole caller contract: a signed-in supervisor needs no dialog.
    static bool AutorizarSeNecessario(TDados& dados, QWidget* parent = nullptr);

    void BitBtn1Click(); // "Liberar"
    void BitBtn2Click(); // "Fechar"

    bool Aprovado() const { return FAprovado; }

    QComboBox* cbUsuario = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // On activation the data module records this window as the active form (vForm).
    void changeEvent(QEvent* e) override;

private:
    void AbrirSupervisores();
    bool EhSupervisorAtivo(int codigo);

    TDados& FDados;
    bool FAprovado = false;
};
