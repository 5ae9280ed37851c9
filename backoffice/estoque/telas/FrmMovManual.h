#pragma once
// "Movimentação de Produtos ": the manual movement of one product from the product list's "Ajuste"
// cell (an entry, an exit, a loss, or a change of cost and sale price with an entry), over
// TMovimentoManual. The product is read by its code when the dialog opens, with its last movements
// from the stock card (TFichaEstoque): "Compras", "Venda", "Ultima Venda", "Outras Informações".
#include "backoffice/estoque/MovimentoManual.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmMovManual : public QDialog
{
    Q_OBJECT
public:
    TFrmMovManual(TDados& dados, TDMEstoque& estoque, int produto, QWidget* parent = nullptr);

    TMovimentoManual& Movimento() { return m_mov; }
    bool ProdutoLido() const { return m_produto.has_value(); }
    TOperacaoManual Operacao() const;

    void rgOperacaoClick();
    void btnGravarClick();

    QButtonGroup* rgOperacao = nullptr;
    QLabel* lblDescricao = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblFoto = nullptr;
    // "Compras": "Data Compra", "Numero Nota", "Qtd.", "Valor Pago".
    QLineEdit* edtDataCompra = nullptr;
    QLineEdit* edtNotaCompra = nullptr;
    QLineEdit* edtQtdCompra = nullptr;
    QLineEdit* edtValorPago = nullptr;
    // "Venda": "Data Venda", "No.Venda", "Qtd.".
    QLineEdit* edtDataVenda = nullptr;
    QLineEdit* edtNumeroVenda = nullptr;
    QLineEdit* edtQtdVenda = nullptr;
    QLabel* lblUltimaVenda = nullptr;
    QLabel* memoOutras = nullptr;
    QLabel* lblQuantidade = nullptr;
    QLineEdit* edtQtd = nullptr;
    QLineEdit* edtPrecoVenda = nullptr;
    QComboBox* cbFornecedor = nullptr;
    QLineEdit* edtObs = nullptr;
    QLineEdit* edtCusto = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnVoltar = nullptr;

private:
    void mostrarMovimentos(int produto);
    TDados& FDados;
    TMovimentoManual m_mov;
    std::optional<TProdutoManual> m_produto;
};
