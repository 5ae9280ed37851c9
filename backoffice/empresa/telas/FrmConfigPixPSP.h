#pragma once
// "Credenciais PIX (Fisc)": the credentials of one PIX provider (the opener sets CodigoPSP), over
// TCredenciaisPix. Esc closes without saving.
#include "backoffice/empresa/CredenciaisPix.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class TDados;

class TfrmConfigPixPSP : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfigPixPSP(TDados& dados, QWidget* parent = nullptr);

    int CodigoPSP = 0;

    void FormShow();
    void btnSalvarClick();
    void btnTestarClick();
    // What the fields hold now.
    empresa::TCredenciaisPsp Campos() const;

    QLabel* lblTitulo = nullptr;
    QLabel* lblDica = nullptr;
    QLabel* lblClientId = nullptr;
    QLabel* lblClientSecret = nullptr;
    QLabel* lblAccessToken = nullptr;
    QLineEdit* edtChavePix = nullptr;
    QLineEdit* edtClientId = nullptr;
    QLineEdit* edtClientSecret = nullptr;
    QLineEdit* edtAccessToken = nullptr;
    QLineEdit* edtDeveloperKey = nullptr;
    QLineEdit* edtArqPfx = nullptr;
    QLineEdit* edtSenhaPfx = nullptr;
    QLineEdit* edtArqCertificado = nullptr;
    QLineEdit* edtArqChavePrivada = nullptr;
    QLineEdit* edtExpiracao = nullptr;
    QPushButton* btnTestar = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Escolher(QLineEdit* edit, const QString& filtro);

    TDados& FDados;
    empresa::TCredenciaisPix FCredenciais;
    bool FMostrado = false;
    QHash<QLineEdit*, QList<QWidget*>> FCompanheiros; // label and "..." button of each field
};
