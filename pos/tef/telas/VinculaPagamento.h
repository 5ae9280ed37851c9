#pragma once
// The binding of a card payment taken on a stand-alone card machine (Ceará): machine, brand
// and the authorisation code printed on the machine's receipt.
#include "pos/tef/VinculoCartao.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDados;

class TfrmVinculaPagamento : public QDialog
{
    Q_OBJECT
public:
    TfrmVinculaPagamento(TDados& dados, QWidget* parent = nullptr);

    // Shows the dialog for one payment (through ServicoJanelas); true (outputs filled) when closed with OK.
    static bool Capturar(TDados& dados, const QString& descricao, QString& cnpj, QString& idTerminal, QString& bandeira,
                         QString& autorizacao, QWidget* parent = nullptr);
    // The same, with the brand's code too.
    static bool Capturar(TDados& dados, const QString& descricao, TVinculoPagamento& vinculo,
                         QWidget* parent = nullptr);

    void cbMaquinaChange();
    void btnOkClick();
    const TVinculoPagamento& Resultado() const { return FRes; }

    QLabel* lblInfo = nullptr;
    QComboBox* cbMaquina = nullptr;
    QComboBox* cbBandeira = nullptr;
    QLineEdit* edtAutorizacao = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TMaquinasCartao FMaquinas;
    TVinculoPagamento FRes;
};
