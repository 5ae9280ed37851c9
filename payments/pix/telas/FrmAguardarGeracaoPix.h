#pragma once
// The static PIX window: the BR Code of the shop's static key for the value of the sale's PIX
// lines, as QR image and copy-and-paste text; the operator confirms by hand that the money
// arrived. No provider is called.
#include "common/base/Currency.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDados;
class TDmPix;

class TfrmAguardarGeracaoPix : public QDialog
{
    Q_OBJECT
public:
    TfrmAguardarGeracaoPix(TDados& dados, TDmPix& dm, QWidget* parent = nullptr);
    ~TfrmAguardarGeracaoPix() override;

    Currency rValorTotalPix;
    QString iCodVenda;
    QString nVenda;
    bool bAprovado = false;
    QString sDirQrCodePNG;

    // Builds the code, the image and its PNG; raises the PIX component's refusal.
    void FormShow();
    void ConfigurarPix();
    void btnSaprovadoClick();
    void btnNaprovadoClick();
    void btnFluxoCopiaEColaClick();
    void btnImprimeQRClick();
    // The data lines of the QR printout.
    QStringList LinhasQr() const;

    QLabel* lblVenda = nullptr;
    QLabel* lblValor = nullptr;
    QLabel* imgQr = nullptr;
    QPlainTextEdit* edtFluxoCopiaECola = nullptr;
    QPushButton* btnFluxoCopiaECola = nullptr;
    QPushButton* btnNaprovado = nullptr;
    QPushButton* btnImprimeQR = nullptr;
    QPushButton* btnSaprovado = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TDados& FDados;
    TDmPix& FDm;
    QString vEMPRESA, vRAZAO, vCNPJ, vCOD_PIX, vCHAVECC, vVALOR;
    bool m_configurado = false;
    bool m_mostrado = false;
};
