#pragma once
// The money reports on the report frame: receivables and payables (TfrmParReceber, TfrmParPagar),
// the cash book (TfrmParCaixa), the cash summary's filters (TfrmParResumoCaixa, which opens the
// register summary), the financial summary by account (TfrmParFinanceiro), the balance sheet
// (TfrmParBalanco), the movements by chart-of-accounts item (TfrmParPlanoConta) and the card
// receipts (TfrmParFinanceiroCartao).
#include "backoffice/relatorios/RelFinanceiro.h"
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

class TfrmParContas : public TfrmParRelatorio
{
    Q_OBJECT
public:
    TfrmParContas(TDados& dados, bool pagar, QWidget* parent);
    QComboBox* cbPessoa = nullptr;
    QComboBox* cbSituacao = nullptr;
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbTipoPeriodo = nullptr;
    TParametrosContas Parametros() const;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;

private:
    bool m_pagar;
};

class TfrmParReceber : public TfrmParContas
{
    Q_OBJECT
public:
    explicit TfrmParReceber(TDados& dados, QWidget* parent = nullptr) : TfrmParContas(dados, false, parent) {}
};

class TfrmParPagar : public TfrmParContas
{
    Q_OBJECT
public:
    explicit TfrmParPagar(TDados& dados, QWidget* parent = nullptr) : TfrmParContas(dados, true, parent) {}
};

class TfrmParCaixa : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParCaixa(TDados& dados, QWidget* parent = nullptr);
    QComboBox* cbConta = nullptr;
    QComboBox* cbPlano = nullptr;
    QComboBox* cbEmpresa = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;

private:
    QString m_saldo;
};

class TfrmParResumoCaixa : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParResumoCaixa(TDados& dados, QWidget* parent = nullptr);
    QLineEdit* edtData = nullptr;
    QComboBox* cbUsuario = nullptr;
    QComboBox* cbCaixa = nullptr;
    // The shifts of the chosen user on the date (leaving the user box).
    void CarregarTurnos();
    // "F4 | Imprimir": the checks, then the register summary of the chosen shift.
    void Imprimir() override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override { return nullptr; }
    void CarregarListas() override;
};

class TfrmParFinanceiro : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParFinanceiro(TDados& dados, QWidget* parent = nullptr);
    QLineEdit* edtData = nullptr;
    QComboBox* cbEmpresa = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParBalanco : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParBalanco(TDados& dados, QWidget* parent = nullptr);
    QComboBox* cbEmpresa = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParPlanoConta : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParPlanoConta(TDados& dados, QWidget* parent = nullptr);
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbPlano = nullptr;
    QComboBox* cbTipo = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParFinanceiroCartao : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParFinanceiroCartao(TDados& dados, QWidget* parent = nullptr);
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbLocal = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

// Registers the eight screens under their class names.
void RegistrarRelatoriosFinanceiros();
