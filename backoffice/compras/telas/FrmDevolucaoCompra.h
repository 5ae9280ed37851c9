#pragma once
// "Devolução de Compra": the back office's list of the returns of goods to suppliers, one tab for the
// run (registered under "TfrmDevolucaoCompra", opened by "Compras" > "Devolução de Compra"). Tabs
// "Todas", "Aberta", "Fechada", the period "Período de  até" with "Filtrar Período", the search box
// over the grid whose titles choose the column, the footer "TOTAL DE DEVOLUÇÕES |", "F2 | Novo" and
// "F3 | Alterar" by the user's rights, "F4 | Visualizar", "F5 | Atualizar", "F7 | Imprimir" (the A4
// listing), "Fechar", and the grid's menu "Estornar / Cancelar Devolução" and "Abrir NF-e de
// Devolução". The rows and actions come from TListaDevolucaoCompra.
#include "backoffice/compras/DevolucaoCompraEdicao.h"
#include "backoffice/compras/ListaDevolucaoCompra.h"

#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class TDados;
class TListaPadrao;
class TRelatorioPintado;

class TfrmDevolucaoCompra : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDevolucaoCompra(TDados& dados, QWidget* parent = nullptr);
    ~TfrmDevolucaoCompra() override;
    static void Registrar();

    TListaDevolucaoCompra& Lista() { return m_lista; }
    TListaPadrao& Tela() { return *m_tela; }
    int Atual() const; // the selected return's code, 0 when none

    // The printed listing of the selected finished return (tests look at it instead of a preview).
    using TVisualizador = std::function<void(TRelatorioPintado& relatorio)>;
    static TVisualizador& Visualizador();

    // --- Handlers -------------------------------------------------------------------------------
    void Filtrar();
    void bbNovoClick();
    void bbAlterarClick();
    void bbViewClick();
    void btnAtualizarClick();
    void btnImpClick();
    void SpeedButton1Click();
    void miEstornarDevClick();
    void miAbrirNFeClick();
    void TabSet1Change(int aba);

    // --- Components -----------------------------------------------------------------------------
    QTabBar* TabSet1 = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* bbView = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnImp = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* miEstornarDev = nullptr;
    QAction* miAbrirNFe = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void AbrirEntrada(int codigo, TModoDevolucaoCompra modo);
    void AjustaColunas();

    TDados& FDados;
    TListaDevolucaoCompra m_lista;
    TListaPadrao* m_tela = nullptr;
    bool m_mostrada = false;
};
