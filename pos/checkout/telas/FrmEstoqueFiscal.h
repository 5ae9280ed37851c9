#pragma once
// "Lista de Produtos com Estoque Fiscal Insuficiente": the sale's items whose product lacks
// fiscal balance, over TEstoqueFiscalInsuficiente; "F5  Corrigir Produtos" documents each under
// a similar product, Esc closes without changes.
#include "pos/checkout/EstoqueFiscal.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class TDados;

class TfrmEstoque_FI_Insuficiente : public QDialog
{
    Q_OBJECT
public:
    TfrmEstoque_FI_Insuficiente(TDados& dados, int venda, QWidget* parent = nullptr);

    // The window as the fiscal stock step (TDialogoEstoqueFiscal).
    static void Instalar();

    void btnCorrigirClick();
    bool Corrigiu() const { return FCorrigiu; }
    int Itens() const { return FItens; }

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnCorrigir = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TEstoqueFiscalInsuficiente FEstoque;
    bool FCorrigiu = false;
    int FItens = 0;
};
