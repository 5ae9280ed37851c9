#pragma once
// "Troca": the sale of a product the customer brings back without a receipt, found from the
// product (F12 box: code, barcode, description or reference), its finished sales in a period, and
// handed to the sales-return form that opened the window ("Pesq. Produto"), over TTrocaProduto.
// Registered as "TfrmTrocaTarnelo": the return form is the parent when it implements
// TFormularioDevolucao; the chosen sale is also the window's property "codigo".
#include "pos/devolucao/TrocaProduto.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace devolucao {

class TfrmTrocaTarnelo : public QDialog
{
    Q_OBJECT
public:
    TfrmTrocaTarnelo(TDados& dados, TFormularioDevolucao* formulario, QWidget* parent = nullptr);

    static void Registrar();

    // Every change of the product box.
    void EdtProdutoPChange();
    // The current product row changed: its history for the period shown.
    void grdProdutosRowChange();
    // Enter or a double click on the history: the sale goes to the return form; the window closes.
    void grdHistoricoDblClick();

    int VendaEscolhida() const { return FVenda; }
    const QVector<TProdutoTroca>& Produtos() const { return FProdutos; }
    const QVector<THistoricoTroca>& Historico() const { return FHistorico; }

    QGroupBox* gbProduto = nullptr;
    QLineEdit* EdtProdutoP = nullptr;
    QTableWidget* grdProdutos = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    QGroupBox* gbHistorico = nullptr;
    QTableWidget* grdHistorico = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TDados& FDados;
    TTrocaProduto FTroca;
    TFormularioDevolucao* FFormulario;
    QVector<TProdutoTroca> FProdutos;
    QVector<THistoricoTroca> FHistorico;
    int FProdutoHistorico = 0;
    int FVenda = 0;
};

} // namespace devolucao
