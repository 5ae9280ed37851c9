#pragma once
// "Nota Fiscal Eletrônica": the back office's list of issued NF-e over TConsultaNFe (one tab of the
// document area, registered under "TfrmConsNFe"). The window only shows the list and hands every
// command to the controller, which checks the row's status and the user's rights.
#include "backoffice/nfe/ConsultaNFe.h"
#include "backoffice/nfe/EventosNFe.h"

#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QPushButton;
class QTabBar;
class QTableWidget;
class TDMEstoque;
class TGroupPeriodo;
class TTeclasTela;

class TfrmConsNFe : public QWidget
{
    Q_OBJECT
public:
    TfrmConsNFe(TDados& dados, TDMEstoque& estoque, QWidget* parent = nullptr);
    ~TfrmConsNFe() override;
    static void Registrar();

    TConsultaNFe& Consulta() { return *FConsulta; }
    TEventosNFe& Eventos() { return *FEventos; }

    // --- Handlers -------------------------------------------------------------------------------
    void localiza();
    void cxNovoClick();
    void cxAlterarClick();
    void cxDuplicarClick();
    void cxImprimirClick();
    void btnimpnormalClick();
    void btnimpsimplClick();
    void miSalvarXMLClick();
    void cxEmailClick();
    void cxWhatsAppClick();
    void cxRelatorioClick();
    // "F12 | Fechar Mês": the month-end closing for the list's period.
    void cxGerarClick();
    void cxSairClick();
    // The NF-e events (TEventosNFe): F4, F5 with its tab, F6, F8 with its tab.
    void cxCancelarClick();
    void cxInutilizaClick();
    void btnInutilizarClick();
    void btnFecharClick();
    void cxRecuperarClick();
    void cxCCeClick();
    void btnCorrecaoClick();
    void btnSairCorrecaoClick();
    void TabSet1Change(int aba);
    void DBGrid1TitleClick(int coluna);
    // Enabling by status tab.
    void HabilitarPorAba();

    // --- Components -----------------------------------------------------------------------------
    QTabBar* TabSet1 = nullptr;
    TGroupPeriodo* GrpPeriodo = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLineEdit* edtLoc = nullptr;
    QLabel* lblordenar = nullptr;
    QComboBox* cbCliente = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    QLabel* lblTotal = nullptr;
    QLineEdit* edtChave = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* miSalvarXML = nullptr;

    QPushButton* cxNovo = nullptr;
    QPushButton* cxAlterar = nullptr;
    QPushButton* cxCancelar = nullptr;
    QPushButton* cxInutiliza = nullptr;
    QPushButton* cxRecuperar = nullptr;
    QPushButton* cxImprimir = nullptr;
    QPushButton* cxDuplicar = nullptr;
    QPushButton* cxCCe = nullptr;
    QPushButton* cxEmail = nullptr;
    QPushButton* cxRelatorio = nullptr;
    QPushButton* cxWhatsApp = nullptr;
    QPushButton* cxGerar = nullptr;
    QPushButton* cxSair = nullptr;

    // The utility area: one tab at a time ("Inutilizar NF-e", "Carta de Correção").
    QTabWidget* PagUtilidade = nullptr;
    QWidget* tsInutilizar = nullptr;
    QLineEdit* edtAno = nullptr;
    QLineEdit* edtModelo = nullptr;
    QLineEdit* edtSerie = nullptr;
    QLineEdit* edtInicial = nullptr;
    QLineEdit* edtFinal = nullptr;
    QLineEdit* edtJustificativa = nullptr;
    QPushButton* btnInutilizar = nullptr;
    QPushButton* btnFechar = nullptr;
    QWidget* tsCorrecao = nullptr;
    QLabel* lblSequencia = nullptr;
    QPlainTextEdit* mmCorrecao = nullptr;
    QPushButton* btnCorrecao = nullptr;
    QPushButton* btnSairCorrecao = nullptr;

    QFrame* pnlImpressao = nullptr; // "Impressão | NF-e"
    QPushButton* btnimpnormal = nullptr;
    QPushButton* btnimpsimpl = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montar();
    void preencher();
    void preencherItens();
    void abrirCadastro(const TAberturaNFe& a);
    void montarUtilidade(class QVBoxLayout* raiz);
    void mostrarUtilidade(QWidget* aba);
    // Runs a command with its button off; failures are told.
    void rodar(QPushButton* botao, const std::function<void()>& acao);

    TDados& FDados;
    TDMEstoque& FEstoque;
    std::unique_ptr<TConsultaNFe> FConsulta;
    std::unique_ptr<TEventosNFe> FEventos;
    int m_notaCarta = 0; // the NF-e of the letter being written
    TTeclasTela* FTeclas = nullptr;
    bool m_mostrado = false;
    bool m_preenchendo = false;
};
