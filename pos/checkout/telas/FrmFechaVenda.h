#pragma once
// The checkout window: a thin screen over TFechamentoVenda. The payment page (customer, discount,
// surcharge, payment lines, consumer document) and the finishing page after a conclusion.
#include "pos/checkout/FechamentoVenda.h"
#include "pos/sale/telas/FechaVenda.h"

#include <memory>

class QAction;
class QMenu;
class QSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QCheckBox;
class QComboBox;

class TfrmFechaVenda : public TFechaVendaTela
{
    Q_OBJECT
public:
    TfrmFechaVenda(TDados& dados, QWidget* parent = nullptr, TServicosCheckout servicos = TServicosCheckout::Padrao());
    ~TfrmFechaVenda() override;

    // Makes this window the sale screen's checkout (installs its maker, TFabricaFechaVenda).
    static void Registrar();

    void AbrirVenda() override;
    TFechamentoVenda* Controle() { return m_fech.get(); }

    // "S" when the back office's sale form opened the checkout (the conclusion prints the order).
    QString vTelaPEDIDO;

    void btnConcluirClick();
    void cxFinalizarClick();
    void cxTransmitirClick();
    void cxPedidoClick();
    void DBEdit27Exit();
    void DBEdit5Exit();
    void edtPercenutalExit();
    void edtDescontoExit();
    void edtPercentualAcrescimoExit();
    void edtAcrescimoExit();
    void DBLookupComboBox4Exit();
    bool PaginaFinalizacao() const;
    // "F7 | NFe Online": the customer checks of an NF-e, then the NF-e route.
    void cxNFeClick();
    // Opens the sale's customer in the completion form and writes what it changed.
    void CompletarCadastroCliente();
    // The NF-e screen ("TfrmCadNFe" of TRegistroTelas) on the sale's NF-e row; false when this
    // program has none.
    bool AbrirNFe(int codigo);
    // The customer caption: the customer's store credit, highlighted, or "F2 | Selecione o Cliente".
    void ExibirCreditoCliente();
    // Context menu: "Imprimir Pedido" (the order, then "Deseja Finalizar Pedido?") and
    // "Finalizar Pedido"; both act only once the sale was concluded (finishing page).
    void ImprimirPedido1Click();
    void FinalizarPedido1Click();
    void AtualizarRateio();

    QStackedWidget* pcPrincipal = nullptr;
    QLabel* lblCliente = nullptr;     // the customer field's caption
    QLineEdit* DBEdit27 = nullptr;    // customer name
    QListWidget* DBGridPes = nullptr; // customer search result
    QLineEdit* edtPercenutal = nullptr;
    QLineEdit* edtDesconto = nullptr;
    QLineEdit* edtPercentualAcrescimo = nullptr;
    QLineEdit* edtAcrescimo = nullptr;
    QComboBox* DBLookupComboBox4 = nullptr; // price table
    QLabel* lblSubTotal = nullptr;
    QLabel* lblTotal = nullptr;
    QTableWidget* DBGrid1 = nullptr; // payment lines
    QLabel* lblRestante = nullptr;
    QLabel* lblTroco = nullptr;
    QLineEdit* DBEdit5 = nullptr; // "F6 - CPF na Nota:"
    QPlainTextEdit* mmObservacoes = nullptr;
    QPushButton* btnConcluir = nullptr;
    QPushButton* btnCancelar = nullptr;
    QLabel* lblTrocoFinal = nullptr;
    QLabel* lblVenda = nullptr;
    QCheckBox* chkEndereco = nullptr;
    QPushButton* cxFinalizar = nullptr;
    QPushButton* cxPedido = nullptr;
    QPushButton* cxTransmitir = nullptr;
    QPushButton* cxNFe = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QWidget* pnRateio = nullptr; // "Dividir a conta por: " / "Valor por Pessoa:"
    QSpinBox* edtDividir = nullptr;
    QLabel* lblValorPessoa = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ImprimirPedido1 = nullptr;
    QAction* FinalizarPedido1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void AtualizarMenu();
    void Finalizar();
    void GravarObservacoes();
    void Atualizar();
    void AtualizarLinhas();
    void VoltarPagamento();
    void Finalizou();
    template <class F>
    bool Rodar(F&& f);

    TDados& FDados;
    TServicosCheckout m_servicos;
    std::unique_ptr<TFechamentoVenda> m_fech;
    bool m_carregando = false;
    bool m_fechar = false;
    QString m_observacoes; // as read or last written
};
