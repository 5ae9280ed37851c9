#pragma once
// "Ficha de Clientes" and its two dialogs, thin over TFichaCliente.
#include "backoffice/finance/ficha/FichaCliente.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDados;
class TRelatorioPintado;

// "Cadastro de Ficha de Clientes" (a debit, `pagamento` false) and "Receber Ficha de Clientes"
// (a payment with its cash-book row).
class TfrmCadFichaCliente : public QDialog
{
    Q_OBJECT
public:
    TfrmCadFichaCliente(TDados& dados, const TLancamentoFicha& l, bool pagamento, QWidget* parent = nullptr);
    void cxGravarClick(); // F5
    void SairTecla();     // Esc: "Tem Certeza de que deseja sair da ficha de clientes?"
    const TLancamentoFicha& Lancamento() const { return m_l; }

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtEmissao = nullptr;
    QComboBox* cbCliente = nullptr;
    QComboBox* cbPlano = nullptr;
    QComboBox* cbConta = nullptr;
    QComboBox* cbForma = nullptr;
    QLineEdit* edtHistorico = nullptr;
    QLineEdit* edtValor = nullptr;
    QLineEdit* edtCheque = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    TFichaCliente m_ficha;
    TLancamentoFicha m_l;
    bool m_pagamento;
};

class TfrmFichaCliente : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmFichaCliente(TDados& dados, QWidget* parent = nullptr);
    // Registers "TfrmFichaCliente" (the tab of MnFichadeCliente).
    static void Registrar();

    void Filtrar();
    void TituloClick(int coluna);
    void btnNovoClick();     // F2
    void btnReceberClick();  // F6
    void btnAlterarClick();  // F3
    void btnExcluirClick();  // Delete
    void btnAtualizarClick(); // F5
    void btnImprimirClick();  // F4: RelFicha, previewed
    // RelFicha of the listed rows: "frxDBCaixa" (the rows), "frxDBSaldo" (the balance before the
    // period), "frxDBEmpresa", the variables "PARAMETRO" and "SALDO" (the balance label's text).
    std::unique_ptr<TRelatorioPintado> Relatorio() const;
    int CodigoAtual() const;
    const TListaFicha& Lista() const { return m_lista; }

    QComboBox* cbCliente = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QPushButton* btnFiltrarPeriodo = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblSaldoAnterior = nullptr;
    QLabel* lblEntrada = nullptr;
    QLabel* lblSaida = nullptr;
    QLabel* lblSaldo = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnReceber = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool Autorizado();
    TDados& FDados;
    TFichaCliente m_ficha;
    TFiltroFicha m_filtro;
    TListaFicha m_lista;
};
