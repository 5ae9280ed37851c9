#pragma once
// "Créditos de Clientes": the balance of each customer with credit rows, the statement of the
// selected one, the credit receipt (HTML) and the manual reversal of a generated entry under the
// supervisor, over TCreditoCliente. The person list opens it for one customer (property
// "cliente" or DefinirCliente).
#include "backoffice/vendas/CreditoCliente.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TTeclasTela;

class TfrmCreditoCliente : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCreditoCliente(TDados& dados, QWidget* parent = nullptr);

    // The screen restricted to one customer (0: all); the filter box is emptied and disabled.
    void DefinirCliente(int cliente);
    TCreditoCliente& Credito() { return m_credito; }
    const QVector<TSaldoCredito>& Saldos() const { return m_saldos; }
    const QVector<TLancamentoCredito>& Extrato() const { return m_extrato; }

    void CarregarSaldos();
    void CarregarExtrato();
    void btnAtualizarClick(); // F5
    void btnImprimirClick();  // F4
    void btnEstornarClick();
    int ClienteAtual() const;

    // The supervisor of the reversal (TFrmSupervisor); tests answer it.
    std::function<bool()> Autorizar;

    QLineEdit* edtFiltro = nullptr;
    QTableWidget* grdSaldos = nullptr;
    QLabel* pnlExtrato = nullptr;
    QTableWidget* grdExtrato = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnEstornar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDados& FDados;
    TCreditoCliente m_credito;
    int FClienteFiltro = 0;
    QVector<TSaldoCredito> m_saldos;
    QVector<TLancamentoCredito> m_extrato;
    TTeclasTela* FTeclas = nullptr;
    bool m_preenchendo = false;
};
