#pragma once
// "Orçamentos": the back office's list of the company's quotes (one tab for the run, registered
// under "TfrmOrcamento", the menu's "Orçamento"), over TListaOrcamentos: period, search column,
// status tabs; new (F2), alter or reopen (F3, the supervisor for a finalised quote, never an
// imported one), cancel (F4), refresh (F5), view (F7) in TfrmCadOrcamento; print (F6, the panel
// "Impressão | Orçamento"), e-mail (F9) and WhatsApp (F10) of the quote's PDF (TSaidaLista).
#include "backoffice/vendas/ListaOrcamentos.h"
#include "backoffice/vendas/telas/FrmImpressaoDocumento.h"
#include "backoffice/vendas/telas/ListaTela.h"
#include "common/dados/DireitosTela.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class TDados;
class TTeclasTela;

class TfrmOrcamento : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmOrcamento(TDados& dados, QWidget* parent = nullptr);
    ~TfrmOrcamento() override;
    // Registers "TfrmOrcamento" (one shared tab).
    static void Registrar();

    TListaOrcamentos& Lista() { return m_lista; }
    int Atual() const; // the selected quote's CODIGO, 0 when none

    void Filtrar();
    void btnNovoClick();        // F2
    void btnAlterarClick();     // F3
    void btnCancelarClick();    // F4
    void btnAtualizarClick();   // F5
    void btnVisualizarClick();  // F7
    void btnImprimirClick();    // F6: "Impressão | Orçamento" (preview, receipt roll)
    void btnEmailClick();       // F9
    void btnWhatsClick();       // F10
    void DBGrid1TitleClick(int coluna);

    QTabBar* TabSituacao = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnEmail = nullptr;
    QPushButton* btnWhats = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();
    void preencher(int atual);
    bool autorizaFinalizado(const QString& situacao);
    TDados& FDados;
    TListaOrcamentos m_lista;
    TDireitosTela m_direitos;
    TSaidaLista m_saida;
    TBarraFiltro m_barra;
    TTeclasTela* FTeclas = nullptr;
    bool m_mostrada = false;
};
