#pragma once
// Discount on the whole order ("Desconto Pré Venda"), over TDescontoPreVenda.
#include "common/base/Currency.h"
#include "pos/prevenda/DescontoPreVenda.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmDescontoQuarvel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDescontoQuarvel(Currency valorQuarvel, QWidget* parent = nullptr);

    Currency rValorQuarvel;      // in: the order's subtotal
    Currency rValorDesconto;     // out: the amount confirmed (0: none, also after Esc)
    Currency rResultadoDesconto; // out: the amount after the discount

    // Shows the dialog modally, through ServicoJanelas.
    int Executar();

    void edtPercentualExit();
    void edtValorExit();
    void btnConfirmarClick();

    QLabel* lblValorQuarvel = nullptr;
    QLabel* lblValorComDesconto = nullptr;
    QLineEdit* edtPercentual = nullptr;
    QLineEdit* edtValor = nullptr;
    QPushButton* btnConfirmar = nullptr;
    const TDescontoPreVenda& Logica() const { return FLogica; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void Mostrar();
    TDescontoPreVenda FLogica;
};
