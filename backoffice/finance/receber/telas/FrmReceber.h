#pragma once
// The receivables' dialogs, thin over TCadastroReceber, TBaixaReceber and TBaixaReceberLote. The
// browser opens them modally and refreshes its list afterwards; every message goes through TDialogo.
#include "backoffice/finance/receber/BaixaReceber.h"
#include "backoffice/finance/receber/BaixaReceberLote.h"
#include "backoffice/finance/receber/CadastroReceber.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDados;

// "Lançamento de Contas à Receber": a new receivable (`codigo` 0), repeated monthly by "Repetir
// por", or the edit of an open one.
class TfrmCadReceber : public QDialog
{
    Q_OBJECT
public:
    TfrmCadReceber(TDados& dados, int codigo, QWidget* parent = nullptr);
    // Registers "TfrmCadReceber" (a new receivable over the program's data module).
    static void Registrar();

    void btnSalvarClick(); // F5
    void btnSairClick();   // the button: closes, nothing saved
    void SairTecla();      // Esc: "Tem Certeza de que deseja sair do cadastro de contas a receber?"
    const TReceber& Receber() const { return m_r; }

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtEmissao = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* edtDocumento = nullptr;
    QLineEdit* edtEmpresa = nullptr;
    QComboBox* cbCliente = nullptr;
    QLineEdit* edtVencimento = nullptr;
    QLineEdit* edtHistorico = nullptr;
    QLineEdit* edtValor = nullptr;
    QSpinBox* edtRepetir = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    TCadastroReceber m_cad;
    TReceber m_r;
    bool m_inserindo;
};

// "Baixar - Contas à Receber": one receipt on receivable `receber`.
class TfrmBaixaReceber : public QDialog
{
    Q_OBJECT
public:
    TfrmBaixaReceber(TDados& dados, int receber, QWidget* parent = nullptr);

    void cxGravarClick(); // F5
    void btnSairClick();  // the button: closes, nothing written
    void SairTecla();     // Esc: "Tem Certeza de que deseja sair do contas a receber?"
    // Field conversions as the field is left.
    void PercJurosExit();
    void JurosExit();
    void PercDescontoExit();
    void DescontoExit();
    // The receipt of the last save on an A4 page, into a PDF file.
    bool GerarPdf(const QString& arquivo) const;
    const TRecebimento& Recebimento() const { return m_r; }
    bool Gravado() const { return m_gravado; }

    QLabel* lblCliente = nullptr;
    QLabel* lblDocumento = nullptr;
    QLabel* lblEmissao = nullptr;
    QLabel* lblVencimento = nullptr;
    QLabel* lblValor = nullptr;
    QLabel* lblJurosRecebido = nullptr;
    QLabel* lblDescontoConcedido = nullptr;
    QLabel* lblValorRecebidoConta = nullptr;
    QLabel* lblRestante = nullptr;
    QLabel* lblAtraso = nullptr;
    QComboBox* cbPlano = nullptr;
    QComboBox* cbForma = nullptr;
    QComboBox* cbConta = nullptr;
    QLineEdit* edtValorParcela = nullptr;
    QLineEdit* edtPercJuros = nullptr;
    QLineEdit* edtJuros = nullptr;
    QLineEdit* edtPercDesconto = nullptr;
    QLineEdit* edtDesconto = nullptr;
    QLineEdit* edtSaldo = nullptr;
    QLineEdit* edtValorRecebido = nullptr;
    QLineEdit* edtData = nullptr;
    QLineEdit* edtCheque = nullptr;
    QLineEdit* edtSaldoComJuros = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    void LerCampos();
    void Mostrar();
    TDados& FDados;
    TBaixaReceber m_baixa;
    TRecebimento m_r;
    bool m_gravado = false;
};

// "Baixar - Contas à Receber em Lote": one amount over the customer's ticked receivables.
class TfrmBaixaReceberLote : public QDialog
{
    Q_OBJECT
public:
    TfrmBaixaReceberLote(TDados& dados, const TLote& lote, QWidget* parent = nullptr);
    // The browser's "F9 | Baixar": the opening checks (each refusal shown), then the dialog, modal.
    // True when a batch was saved.
    static bool Executar(TDados& dados, int cliente, int atual, QWidget* parent = nullptr);

    void btnSalvarClick(); // F5; a failure is shown and the dialog stays, nothing kept
    void btnSairClick();   // Esc or the button: closes, nothing written
    void JurosPercExit();
    void JurosValorExit();
    void DescontoPercExit();
    void DescontoValorExit();
    void TotalRecebidoExit();
    const TLote& Lote() const { return m_l; }

    QLineEdit* edtCodigo = nullptr;
    QComboBox* cbPlano = nullptr;
    QComboBox* cbConta = nullptr;
    QComboBox* cbForma = nullptr;
    QLineEdit* edtSaldo = nullptr;
    QLineEdit* edtJurosPerc = nullptr;
    QLineEdit* edtJurosValor = nullptr;
    QLineEdit* edtTotalComJuros = nullptr;
    QLineEdit* edtDescontoPerc = nullptr;
    QLineEdit* edtDescontoValor = nullptr;
    QLineEdit* edtTotalFinal = nullptr;
    QLineEdit* edtTotalRecebido = nullptr;
    QLineEdit* edtData = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    void LerCampos();
    void Mostrar();
    TDados& FDados;
    TBaixaReceberLote m_lote;
    TLote m_l;
};
