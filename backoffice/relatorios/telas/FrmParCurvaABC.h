#pragma once
// The ABC curve of the products sold on the report frame: period and company.
#include "backoffice/relatorios/CurvaABC.h"
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

class TfrmParCurvaABC : public TfrmParRelatorio
{
    Q_OBJECT
public:
    explicit TfrmParCurvaABC(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();

    QComboBox* cbEmpresa = nullptr;

    QString frxReportGetValue(const QString& variavel) const override;

protected:
    std::unique_ptr<TRelatorioPintado> MontarRelatorio() override;
};
