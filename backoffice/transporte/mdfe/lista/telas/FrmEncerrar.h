#pragma once
// "MDF-e  não encerrados": the manifests the authority still has open for the company's CNPJ,
// F2 asks again, F3 closes the selected one at the company's municipality, Esc leaves.
#include "backoffice/transporte/mdfe/lista/EncerrarMDFe.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TDados;
class TdmMDFe;

class TfrmEncerrar : public QDialog
{
    Q_OBJECT
public:
    TfrmEncerrar(TDados& dados, TdmMDFe& modulo, QWidget* parent = nullptr);

    void btnPesquisarClick();
    void btnEncerrarClick();
    void Recarregar();
    transporte::TEncerrarMDFe& Encerramento() { return m_enc; }

    QLineEdit* edtEmpresa = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QPushButton* btnEncerrar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TDados& m_dados;
    TdmMDFe& m_modulo;
    transporte::TEncerrarMDFe m_enc;
};
