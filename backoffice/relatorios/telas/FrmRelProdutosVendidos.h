#pragma once
// The NCM summary of the products sold in a period, as an HTML report shown in the HTML viewer:
// one row per product with its NCM (dotted, "(SEM NCM)" when blank), unit, quantity and value,
// and a warning line with the number of products sold without a valid NCM.
#include "backoffice/relatorios/RelProdutos.h"
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

class TfrmRelProdutosVendidos : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmRelProdutosVendidos(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();

    QComboBox* cbOrdem = nullptr;
    QCheckBox* chkSemNcm = nullptr;

    TParametrosProdutosVendidos Parametros() const;
    // "Gerar Relatório": the page written and opened (or the reason shown).
    void Imprimir() override;
    // The page of the last run (empty when none was written).
    const QString& UltimoArquivo() const { return m_arquivo; }

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override { return nullptr; }

private:
    QString m_arquivo;
};
