/*
 * Declares the dialog that edits terminal rows. It owns both the TTerminais that works on the rows
 * and the TVinculoCampos that serves as its field binding, while the TDados comes by reference and
 * has to outlive the dialog. The button handlers and widget pointers are public, so other code can
 * drive the dialog without real clicks.
 */
#pragma once
// "Terminais": the terminal rows of the computers that run the system (printers, cash drawer,
// sale-screen tabs and buttons, checkout scale, SAT, fiscal printer layout, TEF), over TTerminais.
#include "backoffice/comum/VinculoCampos.h"
#include "backoffice/config/Terminais.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

class TfrmTerminais : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTerminais(TDados& dados, QWidget* parent = nullptr);
    ~TfrmTerminais() override;

    void btnGravarClick();
    void btnExcluirClick();
    void btnSairClick();
    void ListarImpressoras();
    void btnImpressoraGraficaClick();
    void btnDllSatClick();
    void btnLogTefClick();
    void btnTestarImpressoraClick();
    void btnTestarTefClick();
    void btnTestarSatClick();
    config::TTerminais& Terminais() { return FTerminais; }
    // Dereferences the pointer directly, so it is usable once FVinculo has been assigned.
    TVinculoCampos& Vinculo() { return *FVinculo; }

    QListWidget* lstTerminais = nullptr;
    QTabWidget* pcTerminal = nullptr;
    QComboBox* cbPorta = nullptr;
    QComboBox* cbCozinha = nullptr;
    QComboBox* cbBar = nullptr;
    QLineEdit* edtImpressoraGrafica = nullptr;
    QComboBox* cbTipoFechamento = nullptr;
    QCheckBox* chkMeiaFolha = nullptr;
    QComboBox* cbVelocidade = nullptr;
    QComboBox* cbVersaoSat = nullptr;
    QLineEdit* edtDllSat = nullptr;
    QLineEdit* edtLogTef = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnSair = nullptr;
    QPushButton* btnTestarImpressora = nullptr;
    QPushButton* btnTestarTef = nullptr;
    QPushButton* btnTestarSat = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // QDialog's own close handling ends in reject(), so the window's close button also arrives at
    // this override.
    void reject() override;

private:
    void MostrarLinha();
    void AjustarMeiaFolha();

    TDados& FDados;
    config::TTerminais FTerminais;
    // Declared after FTerminais, so it is destroyed first and may refer to it until then.
    std::unique_ptr<TVinculoCampos> FVinculo;
    bool FCarregando = false;
};
