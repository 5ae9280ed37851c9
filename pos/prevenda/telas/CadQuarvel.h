#pragma once
// Entry of a pre-sale order ("Lançamento Pré-Venda") over the windowless TEdicaoPreVenda.
// Tag 0: a new order is created when the form shows; Tag 1: the order given (from the list).
#include "pos/prevenda/EdicaoPreVenda.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDados;

class TFrmCadQuarvel : public QDialog
{
    Q_OBJECT
public:
    TFrmCadQuarvel(TDados& dados, int tag, int codigo = 0, QWidget* parent = nullptr);
    ~TFrmCadQuarvel() override;

    int Tag = 0;
    TEdicaoPreVenda& Edicao() { return FEdicao; }

    // Modal show, through ServicoJanelas.
    int Executar();

    // Handlers, as the keys and buttons call them.
    void FormShow();
    void inserequarvel();
    void LocalizarProd();
    void AdicionarProduto(int linhaResultado);
    // The variant picker (the sale screen's TFrmGrade): the chosen PRODUTO_GRADE code, 0 when closed.
    int ChamaGrade(int produto);
    void SalvarItem();             // F12
    void ExcluirItemSelecionado(); // Ctrl+Del in the item grid
    void BuscaCliente();           // F8
    void DescontoQuarvel();        // Ctrl+D
    void cxFinalizarClick();       // F2
    void cxImpClick();             // F3
    void cxCancelarClick();        // F4
    // Returns true when the key was used.
    bool FormKeyDown(QKeyEvent* k, QObject* alvo);
    // Leaving one of the boxes "Preço", "Qtd", "Desc. %", "Desc. R$".
    void SairCaixa(QLineEdit* caixa);

    QLabel* lblEmpresa = nullptr;
    QLabel* lblCliente = nullptr;
    QComboBox* cbVendedor = nullptr;
    QLineEdit* edtObs = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QTableWidget* DBGridBusca = nullptr;
    QLineEdit* edtPreco = nullptr;
    QLineEdit* edtQtd = nullptr;
    QLineEdit* edtDescPerc = nullptr;
    QLineEdit* edtDescValor = nullptr;
    QLineEdit* edtValorLinha = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblTotalDesc = nullptr;
    QLabel* lblSubtotal = nullptr;
    QPushButton* cxFinalizar = nullptr;
    QPushButton* cxImp = nullptr;
    QPushButton* cxCancelar = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Mostrar();
    void MostrarItemEmEdicao();
    void LimparCaixas();
    void AplicarCaixaComFoco();
    void CarregarVendedores();
    void tamanho();
    void Encerrar(bool finalizar);
    void ImprimirQuarvel();
    void FecharResultado();

    TDados& FDados;
    TEdicaoPreVenda FEdicao;
    int FCodigoInicial = 0;
    bool FMostrado = false;
    bool FAtualizando = false;
};
