#pragma once
// The sales histories by product on the report frame: general (product, customer, salesperson,
// group), per customer (product, customer, group) and per salesperson (product, customer,
// salesperson, group), each "Resumido" or "Detalhado".
#include "backoffice/relatorios/RelProdutos.h"
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

class TfrmHistoricoVendaProdutoBase : public TfrmParRelatorio
{
    Q_OBJECT
public:
    TfrmHistoricoVendaProdutoBase(TDados& dados, TTipoHistoricoProduto tipo, QWidget* parent);

    QComboBox* cbCliente = nullptr;
    QComboBox* cbVendedor = nullptr;
    QComboBox* cbGrupo = nullptr;
    QComboBox* cbTipo = nullptr;

    TParametrosHistoricoProduto Parametros() const;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;

private:
    TTipoHistoricoProduto m_tipo;
};

class TfrmHistoricoVendaProduto : public TfrmHistoricoVendaProdutoBase
{
    Q_OBJECT
public:
    explicit TfrmHistoricoVendaProduto(TDados& dados, QWidget* parent = nullptr);
};

class TfrmHistoricoVendaProduto_Cliente : public TfrmHistoricoVendaProdutoBase
{
    Q_OBJECT
public:
    explicit TfrmHistoricoVendaProduto_Cliente(TDados& dados, QWidget* parent = nullptr);
};

class TfrmHistoricoVendaProduto_VDD : public TfrmHistoricoVendaProdutoBase
{
    Q_OBJECT
public:
    explicit TfrmHistoricoVendaProduto_VDD(TDados& dados, QWidget* parent = nullptr);
};

// Registers the three histories under their class names.
void RegistrarHistoricosVendaProduto();
