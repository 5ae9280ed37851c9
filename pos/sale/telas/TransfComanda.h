#pragma once
// "Transferir Mesa / Comanda" (Ctrl+B on the tables tab): moves one table's order onto another.
// The rows are written by TTransfereMesa in one unit of work; the screen then shows the
// destination's order.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class TTransfereMesa;

class TfrmTransfComanda : public QDialog
{
    Q_OBJECT
public:
    TfrmTransfComanda(TTransfereMesa& transfere, QWidget* parent = nullptr);
    QLineEdit* edtOrigem = nullptr;
    QLineEdit* edtDestino = nullptr;
    QPushButton* btnTransferir = nullptr; // "F5 | Transferir"
    QPushButton* btnCancelar = nullptr;   // "Esc | Cancelar"
    // After a transfer that moved lines: the destination table and its sale.
    std::function<void(int mesaDestino, int vendaDestino)> Transferido;
    // F5: checks and transfers; errors leave the window open.
    void btnTransferirClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TTransfereMesa& FTransfere;
};
