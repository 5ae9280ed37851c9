#pragma once
// "Reimprimir NFCe" (Ctrl+I of the sale screen) and "Reimprimir Pedido (DAV)" (Ctrl+P): the
// period boxes (today when shown, searched at once), the list and the reprint, over TReimpressao.
#include "pos/mesas/Reimpressao.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace mesas {

class TfrmReimprimir : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReimprimir(TDados& dados, QWidget* parent = nullptr);

    void FormShow();
    void btnPesquisarClick(); // F2
    void btnImprimirClick();  // F3
    TReimpressao& Reimpressao() { return m_r; }

    QLineEdit *maskInicio = nullptr, *maskFim = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton *btnPesquisar = nullptr, *btnImprimir = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TReimpressao m_r;
};

class TfrmReimprimirPedido : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReimprimirPedido(TDados& dados, QWidget* parent = nullptr);

    void FormShow();
    void btnPesquisarClick(); // F2
    void btnImprimirClick();  // F3 or a double click
    TReimpressao& Reimpressao() { return m_r; }

    QLineEdit *maskInicio = nullptr, *maskFim = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton *btnPesquisar = nullptr, *btnImprimir = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TReimpressao m_r;
};

} // namespace mesas
