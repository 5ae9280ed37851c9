#pragma once
// "Fabricar Produto": the production runs of a period with their search, the entry of a new run
// (product picked by code or by the letters typed, quantity, optional NF-e number and series),
// the deletion of a run (its moves reversed) and "F4 | Imprimir" (the runs of the period), over
// TFabricacao. A saved run cannot be edited. F2 saves, F6 focuses the search, Esc closes.
#include "backoffice/estoque/Fabricacao.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TRelatorioPintado;

class TfrmFabricar : public QDialog
{
    Q_OBJECT
public:
    // `podeEditar`: PEMISSOES.EDITAR "S" of the menu entry (new runs and deletions).
    TfrmFabricar(TDados& dados, TDMEstoque& estoque, bool podeEditar, QWidget* parent = nullptr);

    TFabricacao& Fabricacao() { return m_fabricacao; }
    void Localizar();
    // The letters typed in the product box pick the first match ("vLetras").
    void FiltrarProdutos(const QString& letras);
    void btnGravarClick();
    void btnExcluirClick();
    void btnImprimirClick();
    // The printed listing of the runs shown.
    std::unique_ptr<TRelatorioPintado> Relatorio() const;

    QDateEdit* edtDe = nullptr;
    QDateEdit* edtAte = nullptr;
    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QComboBox* cbProduto = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QLineEdit* edtNfe = nullptr;
    QLineEdit* edtSerie = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnImprimir = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void falha(const std::exception& e);
    void tituloClicado(int coluna);
    TDados& FDados;
    TFabricacao m_fabricacao;
    bool m_podeEditar;
    std::vector<TProdutoFabricavel> m_produtos;
};
