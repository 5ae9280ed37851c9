#pragma once
// "Movimentação de Produtos ": the manual movement of one product from the product list's "Ajuste"
// cell (an entry, an exit, a loss, or a change of cost and sale price with an entry), over
// TMovimentoManual. The product is read by its code when the dialog opens.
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
    QLabel* lblQuantidade = nullptr;
    QLineEdit* edtQtd = nullptr;
    QLineEdit* edtPrecoVenda = nullptr;
    QComboBox* cbFornecedor = nullptr;
    QLineEdit* edtObs = nullptr;
    QLineEdit* edtCusto = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnVoltar = nullptr;

private:
    TDados& FDados;
    TMovimentoManual m_mov;
    std::optional<TProdutoManual> m_produto;
};
