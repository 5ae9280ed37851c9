/*
 * Declares a dialog that owns its data object and two field bindings over it; the accessors return
 * references to these members, valid only while the dialog exists.
 */
#pragma once
// "Configuração da DovuVurod": the software house's identity and the technical responsible of the
// fiscal documents, over TRespTecnico.
#include "backoffice/comum/VinculoCampos.h"
#include "backoffice/empresa/RespTecnico.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TDados;

class TfrmRespTecnico : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRespTecnico(TDados& dados, QWidget* parent = nullptr);
    ~TfrmRespTecnico() override;

    void FormShow();
    void btnGravarClick();
    void btnCancelarClick();
    empresa::TRespTecnico& RespTecnico() { return FResp; }
    TVinculoCampos& VinculoConfig() { return *FVinculoConfig; }
    TVinculoCampos& VinculoResponsavel() { return *FVinculoResp; }

    QLineEdit* edtLinkTreinamento = nullptr;
    QLineEdit* edtCNPJ = nullptr;
    QLineEdit* edtCnpjResponsavel = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    TDados& FDados;
    // Must stay declared above the two bindings: members are constructed in declaration order and
    // destroyed in reverse, and both bindings are built from records of FResp.
    empresa::TRespTecnico FResp;
    std::unique_ptr<TVinculoCampos> FVinculoConfig;
    std::unique_ptr<TVinculoCampos> FVinculoResp;
    // Set at the first show, so the data is loaded once.
    bool FMostrado = false;
    // True once saving or cancelling has settled the outcome; reject() then closes without asking.
    bool FFechando = false;
};
