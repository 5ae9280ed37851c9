#pragma once
// The order list of the pre-sale terminal ("Lista de Pré-Vendas"): status tabs, a search
// column chosen by a click on its title, the period for the date column, the items of the
// selected order, "Alterar" (F3), "Imprimir" (F4) and Ctrl+Delete.
#include "pos/prevenda/PreVenda.h"

#include <QDialog>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class TDados;

class TFrmListaQuarvel : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmListaQuarvel(TDados& dados, QWidget* parent = nullptr);

    // Modal show, through ServicoJanelas.
    int Executar();

    // Handlers.
    void FormShow();
    void TituloClick(int coluna); // idx = coluna
    void Localiza();
    void btnAlterarClick();    // F3
    void btnImprimirClick();   // F4
    void ExcluirSelecionado(); // Ctrl+Delete
    bool FormKeyDown(QKeyEvent* k, QObject* alvo);

    int idx = 0;
    const std::vector<TPedidoPreVenda>& Pedidos() const { return FPedidos; }
    int PedidoSelecionado() const;

    QTabWidget* PageControl1 = nullptr;
    QTabBar* TabSet1 = nullptr;
    QTableWidget* DBGrid1 = nullptr; // orders
    QTableWidget* DBGrid2 = nullptr; // items
    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QGroupBox* grpPeriodo = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void tamanho();
    void LerItens();
    void MostrarPedidos();
    TDados& FDados;
    std::vector<TPedidoPreVenda> FPedidos;
    bool FMostrado = false;
    bool FCarregando = false;
};
