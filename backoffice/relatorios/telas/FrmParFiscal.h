#pragma once
// The fiscal and stock reports on the report frame: fiscal stock (TfrmParEstoqueFI), inventory by
// CSOSN/CST (TfrmParCSOSNCST), sales by CFOP/CSOSN/CST (TfrmParCSOSN_CFOP), sales of single-stage
// taxed products (TfrmParProdutoMono) and products whose price changed (TfrmPrecoAlterado).
#include "backoffice/relatorios/RelFiscal.h"
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

class TfrmParEstoqueFI : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParEstoqueFI(TDados& dados, QWidget* parent = nullptr);
    QComboBox* cbTipo = nullptr;
    QComboBox* cbSaldo = nullptr;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParCSOSNCST : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParCSOSNCST(TDados& dados, QWidget* parent = nullptr);
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParCSOSN_CFOP : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParCSOSN_CFOP(TDados& dados, QWidget* parent = nullptr);
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmParProdutoMono : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParProdutoMono(TDados& dados, QWidget* parent = nullptr);
    QComboBox* cbTipo = nullptr;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

class TfrmPrecoAlterado : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmPrecoAlterado(TDados& dados, QWidget* parent = nullptr);
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};

// Registers the five screens under their class names.
void RegistrarRelatoriosFiscais();
