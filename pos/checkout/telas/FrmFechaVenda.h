#pragma once
// The checkout window: a thin screen over TFechamentoVenda. The payment page (customer, discount,
// surcharge, payment lines, consumer document) and the finishing page after a conclusion.
#include "pos/checkout/FechamentoVenda.h"
#include "pos/sale/telas/FechaVenda.h"

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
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

    // Makes this window the sale screen's checkout.
    static void Registrar();

    void AbrirVenda() override;
    TFechamentoVenda* Controle() { return m_fech.get(); }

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

    QStackedWidget* pcPrincipal = nullptr;
    QLineEdit* DBEdit27 = nullptr;        // customer name
    QListWidget* DBGridPes = nullptr;     // customer search result
    QLineEdit* edtPercenutal = nullptr;
    QLineEdit* edtDesconto = nullptr;
    QLineEdit* edtPercentualAcrescimo = nullptr;
    QLineEdit* edtAcrescimo = nullptr;
    QComboBox* DBLookupComboBox4 = nullptr;   // price table
    QLabel* lblSubTotal = nullptr;
    QLabel* lblTotal = nullptr;
    QTableWidget* DBGrid1 = nullptr;      // payment lines
    QLabel* lblRestante = nullptr;
    QLabel* lblTroco = nullptr;
    QLineEdit* DBEdit5 = nullptr;         // "F6 - CPF na Nota:"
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

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Atualizar();
    void AtualizarLinhas();
    void VoltarPagamento();
    void Finalizou();
    template <class F> bool Rodar(F&& f);

    TDados& FDados;
    TServicosCheckout m_servicos;
    std::unique_ptr<TFechamentoVenda> m_fech;
    bool m_carregando = false;
    bool m_fechar = false;
};
