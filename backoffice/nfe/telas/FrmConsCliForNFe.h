#pragma once
// "Consulta Cliente/Fornecedor NFe": the modal recipient picker of the fiscal screens over
// TConsultaCliForNFe. Callers create it, show it modally, read iCodigo (a PESSOA.CODIGO above 0
// when one was chosen) and release it. Registered as "TfrmConsCliForNFe": a screen opened through
// the registry hands the choice back in its property "codigo".
#include "backoffice/nfe/ConsultaCliForNFe.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TfrmConsCliForNFe : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConsCliForNFe(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();

    int iCodigo = 0;
    TConsultaCliForNFe& Consulta() { return m_consulta; }
    TTipoBuscaCliFor Tipo() const;

    void edtLocalizarChange();
    void rgTipoClick();
    void btnConfirmarClick();
    void btnSairClick();

    QGroupBox* rgTipoBusca = nullptr;
    QButtonGroup* grupoTipo = nullptr;
    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrar();
    TConsultaCliForNFe m_consulta;
};
