#pragma once
// "Transferência entre contas": origin, destination, emission date and value over TTransferencia.
#include "backoffice/finance/caixa/Transferencia.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmTransferencia : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTransferencia(TDados& dados, QWidget* parent = nullptr);
    // Registers the screen under "TfrmTransferencia" for the menu entry "MnTransfConta".
    static void Registrar();

    void btnTransferirClick();
    // The destinations follow the origin.
    void CarregarDestino();
    TTransferencia& Transferencia() { return m_t; }

    QComboBox* cbOrigem = nullptr;
    QComboBox* cbDestino = nullptr;
    QLineEdit* edtData = nullptr;
    QLineEdit* edtValor = nullptr;
    QPushButton* btnTransferir = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int Escolhida(const QComboBox* c) const;
    TTransferencia m_t;
};
