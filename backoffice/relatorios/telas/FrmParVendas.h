/*
 * Each class adds only what is particular to its report: the constructor fills the input pointers,
 * MontarRelatorio reads them to query and lay out the report, and frxReportGetValue words them for
 * the printed page. Everything else comes from TfrmParRelatorio.
 */
#pragma once
// The selling reports on the report frame: sales by payment method (TfrmParFPG), the day's
// register movements (TfrmParDiario), salespeople's commissions (TfrmParComissao) and the quote
// history (TfrmParOrcamento).
#include "backoffice/relatorios/RelVendas.h"
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

class TfrmParFPG : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParFPG(TDados& dados, QWidget* parent = nullptr);
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbTipo = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParDiario : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParDiario(TDados& dados, QWidget* parent = nullptr);
    // The day as typed text; it is parsed and checked only when the report is built.
    QLineEdit* edtData = nullptr;
    QComboBox* cbCaixa = nullptr;
    QComboBox* cbUsuario = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParComissao : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParComissao(TDados& dados, QWidget* parent = nullptr);
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbVendedor = nullptr;
    // Index 0 is the summary, index 1 the detailed listing; the choice also switches dataset,
    // columns and page orientation.
    QComboBox* cbTipo = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParOrcamento : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParOrcamento(TDados& dados, QWidget* parent = nullptr);
    // The three lists narrow the query; one showing no text is left out of the printed PARAMETRO
    // text.
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbCliente = nullptr;
    QComboBox* cbVendedor = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

// Registers the four screens under their class names.
void RegistrarRelatoriosVendas();
