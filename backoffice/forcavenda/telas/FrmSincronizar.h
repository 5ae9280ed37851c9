#pragma once
// "Sincronizar": the boxes "Clientes", "Cidades", "Produtos", "Vendedores" choose what
// "Executar" sends to the sales-force app (TSincronizacao); the bar follows the steps and the
// running step's box is shown in bold.
#include "backoffice/forcavenda/DadosWeb.h"
#include "backoffice/forcavenda/Sincronizacao.h"

#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;
class TDados;

class TFrmSincronizar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSincronizar(TDados& dados, QWidget* parent = nullptr);
    ~TFrmSincronizar() override;

    static void Registrar();

    void btnExecutarClick();
    void Sincroniza();

    QCheckBox* chkClientes = nullptr;
    QCheckBox* chkCidades = nullptr;
    QCheckBox* chkProdutos = nullptr;
    QCheckBox* chkVendedores = nullptr;
    QPushButton* btnExecutar = nullptr;
    QProgressBar* ProgressBar = nullptr;

    TDadosWeb& Web() { return FWeb; }
    TSincronizacao& Sincronizacao() { return FSincronizacao; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDados& FDados;
    TDadosWeb FWeb;
    TSincronizacao FSincronizacao;
};
