#pragma once
// "Pedido de Vendas": the back office's list of the company's sales and orders of every origin
// (one tab for the run, registered under "TfrmPedidoVenda", the menu's "Lista de Vendas"), over
// TListaVendas: period, status and document tabs, a search column, the items and payments of the
// selected sale, a new back-office sale (F2) or the alteration of an open or saved one in
// TfrmCadvenda, the cancellation (F4) with the supervisor for a finished sale, and the output of
// the selected sale (TSaidaLista): the print panel "Impressão | Pedido de Venda" (F6), the PDF by
// e-mail (F9) and by WhatsApp.
#include "backoffice/vendas/ListaVendas.h"
#include "backoffice/vendas/telas/FrmImpressaoDocumento.h"
#include "backoffice/vendas/telas/ListaTela.h"
#include "common/dados/DireitosTela.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class TDados;
class TTeclasTela;

class TfrmPedidoVenda : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPedidoVenda(TDados& dados, QWidget* parent = nullptr);
    ~TfrmPedidoVenda() override;
    // Registers "TfrmPedidoVenda" (one shared tab) and the entry screen "TfrmCadvenda".
    static void Registrar();

    TListaVendas& Lista() { return m_lista; }
    const TDireitosTela& Direitos() const { return m_direitos; }
    int Atual() const; // the selected sale's CODIGO, 0 when none

    // --- Handlers -------------------------------------------------------------------------------
    void CarregaPedidos();
    void btnNovoClick();      // F2
    void btnCancelarClick();  // F4
    void btnAtualizarClick(); // F5
    void btnAlterarClick();   // "F5 - Alterar" (also F3)
    void btnFiltrarClick();
    void btnImprimirClick(); // F6
    void btnEmailClick();    // F9
    void btnWhatsAppClick(); // "F9 - WhatsApp" (no key)
    void DBGrid1TitleClick(int coluna);
    void MostrarSelecionada();

    // --- Components -----------------------------------------------------------------------------
    QTabWidget* pcPaginas = nullptr; // "Vendas", "Itens", "Forma de Pagamento"
    QTabBar* TabSituacao = nullptr;
    QTabBar* TabDocumento = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* grdItens = nullptr;
    QTableWidget* grdFPG = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnEmail = nullptr;
    QPushButton* btnWhatsApp = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();
    void preencher(int atual);
    TDados& FDados;
    TListaVendas m_lista;
    TDireitosTela m_direitos;
    TSaidaLista m_saida;
    TBarraFiltro m_barra;
    TTeclasTela* FTeclas = nullptr;
    bool m_mostrada = false;
    bool m_preenchendo = false;
};
