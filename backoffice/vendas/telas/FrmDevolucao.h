#pragma once
// "Devolução de Venda": the list of the working company's sale returns (a tab of
// "MnDevolucaodeVenda", one for the run) over TListaDevolucoes, on the registries' list screen
// (TListaPadrao): the period, the tabs "Todas" / "Aberta" / "Fechada", the column search, the
// footer "TOTAL DE DEVOLUÇÕES", new / alter / view in TfrmCadDevolucao, the printed return form
// (A4 or 80 mm) and, on the grid's pop-up menu, the reversal under the supervisor, the return NF-e
// opened in the NF-e form and the NF-e of a return finished without one.
#include "backoffice/vendas/ListaDevolucoes.h"
#include "backoffice/vendas/telas/FrmCadDevolucao.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class TListaPadrao;
class TRelatorioPintado;

// Registers "TfrmDevolucao", "TfrmCadDevolucao", "TfrmRelDevolucao" and "TfrmCreditoCliente".
void RegistrarTelasDevolucao();

class TfrmDevolucao : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDevolucao(TDados& dados, QWidget* parent = nullptr);
    ~TfrmDevolucao() override;

    TListaDevolucoes& Lista() { return m_lista; }
    TListaPadrao& Tela() { return *m_tela; }
    // The selected return's code (0: none).
    int Atual() const;
    void Posicionar(int codigo);

    // --- Handlers -------------------------------------------------------------------------------
    void Filtrar();
    void btnFiltrarClick();  // F8
    void bbNovoClick();      // F2
    void bbAlterarClick();   // F3, double click
    void bbViewClick();      // F4
    void btnAtualizarClick(); // F5
    void btnImpClick();      // F7
    void btnVisualizarClick(); // the print panel's "Visualizar" (A4)
    void btnBobinaClick();     // the print panel's "Bobina" (80 mm)
    void miEstornarDevClick();
    void miAbrirNFeClick();
    void miGerarNFeClick();
    void TabSet1Change(int aba);
    // The printed return form "RelDevolucao" (A4) or "RelDevolucao80mm" of the selected return.
    std::unique_ptr<TRelatorioPintado> Relatorio(bool bobina);

    // The entry form as the list shows it (tests answer it).
    std::function<void(TfrmCadDevolucao&)> AoAbrirCadastro;
    // The supervisor of the reversal (TFrmSupervisor); tests answer it.
    std::function<bool()> AutorizarEstorno;

    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QTabBar* TabSet1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* bbView = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnImp = nullptr;
    QPushButton* btnFechar = nullptr;
    QGroupBox* pnlImpressao = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QPushButton* btnBobina = nullptr;
    QPushButton* btnSairImpressao = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* miEstornarDev = nullptr;
    QAction* miAbrirNFe = nullptr;
    QAction* miGerarNFe = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void abrirCadastro(int codigo, TModoCadDevolucao modo);
    void abrirNFe(int codigoNFe);
    bool lerPeriodo();
    void imprimir(bool bobina);

    TDados& FDados;
    TListaDevolucoes m_lista;
    TListaPadrao* m_tela = nullptr;
    bool m_mostrado = false;
};
