#pragma once
// The product rankings on the report frame, in the mode of the menu entry that opened it: the most
// or least sold (by quantity or value), the most or least profitable, and the profitability of
// every product against a margin.
#include "backoffice/relatorios/RelProdutos.h"
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

class QLabel;

class TfrmParProduto : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParProduto(TDados& dados, TModoProduto modo = TModoProduto::MaisVendidos, QWidget* parent = nullptr);
    static void Registrar();

    TModoProduto Modo() const { return m_modo; }
    void DefinirModo(TModoProduto modo);

    QLineEdit* edtQtd = nullptr;
    QComboBox* cbOrdem = nullptr;
    QLineEdit* edtMargem = nullptr;
    QFrame* pnlQtd = nullptr;
    QFrame* pnlMargem = nullptr;
    QFrame* pnlOrdem = nullptr;
    QLabel* lblObs = nullptr;

    TParametrosRanking Parametros() const;
    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;

private:
    TModoProduto m_modo;
};
