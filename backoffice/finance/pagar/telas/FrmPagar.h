#pragma once
// "Contas Pagar" (a tab of the back office, menu entry MnContasPagar) and its dialogs, thin over
// backoffice/finance/pagar: the entry "Cadastro de Contas à Pagar", the single payment "Baixar - Contas
// à Pagar", the batch "Baixar - Contas à Pagar em Lote" and the report RelPagar.
#include "backoffice/finance/pagar/BaixaPagar.h"
#include "backoffice/finance/pagar/BaixaPagarLote.h"
#include "backoffice/finance/pagar/CadastroPagar.h"
#include "backoffice/finance/pagar/ConsultaPagar.h"
#include "common/ui/RelatorioListagem.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPrintPreviewDialog;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QTableWidget;

class TfrmCadPagar : public QDialog
{
    Q_OBJECT
public:
    TfrmCadPagar(TDados& dados, const TContaPagar& c, bool inserindo, QWidget* parent = nullptr);
    ~TfrmCadPagar() override;

    void btnSalvarClick(); // F5
    void btnSairClick();   // Esc: "Tem Certeza de que deseja sair do cadastro de contas a pagar?"
    const TContaPagar& Conta() const { return m_c; }

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtEmissao = nullptr;
    QLineEdit* edtDocumento = nullptr;
    QLineEdit* edtEmpresa = nullptr;
    QComboBox* cbFornecedor = nullptr;
    QLineEdit* edtVencimento = nullptr;
    QLineEdit* edtHistorico = nullptr;
    QLineEdit* edtValor = nullptr;
    QSpinBox* edtParcelas = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    TDados& FDados;
    TCadastroPagar m_cad;
    TContaPagar m_c;
    bool m_inserindo;
};

class TfrmBaixaPagar : public QDialog
{
    Q_OBJECT
public:
    // `baixa` already opened on the payable.
    TfrmBaixaPagar(TDados& dados, TBaixaPagar& baixa, QWidget* parent = nullptr);
    ~TfrmBaixaPagar() override;

    void btnSalvarClick(); // F5
    void btnSairClick();   // Esc: "Tem Certeza de que deseja sair da baixa de contas a pagar?"
    void Recalcular();     // the read-only totals from the fields

    QComboBox* cbPlano = nullptr;
    QComboBox* cbConta = nullptr;
    QLineEdit* edtSaldo = nullptr;
    QLineEdit* edtPercJuros = nullptr;
    QLineEdit* edtJuros = nullptr;
    QLineEdit* edtSaldoJuros = nullptr;
    QLineEdit* edtPercDesconto = nullptr;
    QLineEdit* edtDesconto = nullptr;
    QLineEdit* edtValorAPagar = nullptr;
    QLineEdit* edtValorPago = nullptr;
    QLineEdit* edtPagoEm = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    void Ler();
    TDados& FDados;
    TBaixaPagar& m_baixa;
};

class TfrmBaixaPagarLote : public QDialog
{
    Q_OBJECT
public:
    // `lote` already opened on the supplier's ticked payables.
    TfrmBaixaPagarLote(TDados& dados, TBaixaPagarLote& lote, QWidget* parent = nullptr);
    ~TfrmBaixaPagarLote() override;

    void btnSalvarClick(); // F5
    void Mostrar();

    QLineEdit* edtLote = nullptr;
    QComboBox* cbPlano = nullptr;
    QComboBox* cbConta = nullptr;
    QComboBox* cbForma = nullptr;
    QLineEdit* edtSaldo = nullptr;
    QLineEdit* edtJurosPerc = nullptr;
    QLineEdit* edtJurosValor = nullptr;
    QLineEdit* edtTotalJuros = nullptr;
    QLineEdit* edtDescontoPerc = nullptr;
    QLineEdit* edtDescontoValor = nullptr;
    QLineEdit* edtTotalFinal = nullptr;
    QLineEdit* edtTotalPago = nullptr;
    QLineEdit* edtData = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    void Ler();
    TDados& FDados;
    TBaixaPagarLote& m_lote;
};

class TfrmConsPagar : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmConsPagar(TDados& dados, QWidget* parent = nullptr);
    ~TfrmConsPagar() override;
    // Registers "TfrmConsPagar" (the list, for the menu entry MnContasPagar).
    static void Registrar();

    void Filtrar();
    void TituloClick(int coluna);
    void GradeClick(int linha, int coluna);
    void btnNovoClick();      // F2
    void btnAlterarClick();   // F3
    void btnImprimirClick();  // F4
    void btnBaixarClick();    // F7 on "Títulos"
    void btnBaixaLoteClick(); // batch
    void btnEstornarClick();  // F8 on "Desdobramentos de Parcelas"
    void btnFecharClick();
    void Excluir();           // Delete on the grid
    void FornecedorEscolhido(int indice);
    void AbaMudou(int aba);
    void MarcarTodosClick(bool marcar);

    int CodigoAtual() const;
    int PagamentoAtual() const;
    // The report as drawn (title, "PARAMETRO", rows, totals).
    TRelatorioListagem Relatorio() const;
    bool GerarPdf(const QString& arquivo);
    TConsultaPagar& Consulta() { return m_consulta; }
    const TListaPagar& Lista() const { return m_lista; }

    QComboBox* cbFornecedor = nullptr;
    QLabel* lblPesquisa = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QCheckBox* chkPeriodo = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QTabWidget* pgcPagar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* DBGridPagamentos = nullptr;
    QLabel* lblDetalhe = nullptr;
    QTabBar* tbStatus = nullptr;
    QCheckBox* chkTodos = nullptr;
    QLabel* lblAPagar = nullptr;
    QLabel* lblPago = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnBaixar = nullptr;
    QPushButton* btnBaixaLote = nullptr;
    QPushButton* btnEstornar = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Mostrar(int manter);
    void MostrarPagamentos();
    void AjustarColunas();
    void Botoes();
    void Localizar(int codigo);
    bool Autorizado();
    TDados& FDados;
    TConsultaPagar m_consulta;
    TListaPagar m_lista;
    std::vector<TLinhaPagamentoPagar> m_pagamentos;
    bool m_mostrado = false;
    std::unique_ptr<QPrinter> m_impressora;
};

// The report RelPagar on A4 landscape into a PDF file; false when nothing could be written.
bool GerarPdfRelPagar(const QString& arquivo, const TRelatorioListagem& r, TDados& dados);
