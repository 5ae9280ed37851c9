#pragma once
// "Completar Cadastro do Cliente": the columns of the sale's customer that an NF-e needs
// (taxpayer type and state registration, address, postcode, town with its IBGE code, state,
// e-mail), opened by the checkout when the registration is incomplete. The checkout writes
// what the form changed.
#include "pos/checkout/FechamentoVenda.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmCompletarCliente : public QDialog
{
    Q_OBJECT
public:
    TFrmCompletarCliente(TDados& dados, const TFechamentoVenda::TCadastroClienteNFe& cadastro,
                         QWidget* parent = nullptr);

    // The registration as the form holds it now.
    TFechamentoVenda::TCadastroClienteNFe Cadastro() const;
    // Fills the IBGE code from the town table when it is empty and the town and state are known.
    void BuscarCodigoMunicipio();
    // Leaving the registration box sets the taxpayer type as the person form does.
    void edtIEExit();
    void btnGravarClick();

    QComboBox* cbIsento = nullptr; // "Tipo de Cont.": 0 CONTRIBUINTE, 1 ISENTO, 2 NÃO CONTRIBUINTE
    QLineEdit* edtIE = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLineEdit* edtCEP = nullptr;
    QLineEdit* edtMunicipio = nullptr;
    QLineEdit* edtUF = nullptr;
    QLineEdit* edtCodMun = nullptr;
    QLineEdit* edtEmail = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TDados& FDados;
    TFechamentoVenda::TCadastroClienteNFe m_cadastro;
};
