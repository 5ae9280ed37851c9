#pragma once
// "Conta do Depósito": which bank account received a deposit line. The checkout writes the
// cash-book row itself, in its conclusion's transaction; this dialog only answers the account.
#include "common/base/Currency.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QPushButton;
class TDados;

class TFrmContaDeposito : public QDialog
{
    Q_OBJECT
public:
    TFrmContaDeposito(TDados& dados, QWidget* parent = nullptr);

    int idCodigo = 0;
    int idForma = 0;
    Currency vValor;

    // Shows the dialog; the chosen account, or nullopt when cancelled.
    static std::optional<int> Perguntar(TDados& dados, int venda, int forma, Currency valor, QWidget* parent = nullptr);

    void btnAvancarClick(); // "F4|Concluir"
    void btnVoltarClick();  // "F5|Cancelar"
    std::optional<int> Conta() const { return FConta; }

    QComboBox* DBLookupComboboxEh1 = nullptr;
    QPushButton* btnAvancar = nullptr;
    QPushButton* btnVoltar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override {}

private:
    bool PodeFechar = false;
    std::optional<int> FConta;
};
