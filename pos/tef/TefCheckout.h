#pragma once
// TEF at the checkout: the sale's card, wallet and voucher lines charged one by one through the
// TEF form, confirmed once the sale is finished, undone when the sale is left.
#include "common/base/Currency.h"
#include "pos/checkout/FechamentoVenda.h"

#include <QString>
#include <functional>

class TDados;
class QWidget;
class TFrmTef;

// " 1 - A VISTA", " 2 - Parcelado Emissor", " 3 - Parcelado Estabelecimento": 1 to 3; 0 when
// cancelled or back.
int PerguntarTipoFinanciamento(QWidget* parent = nullptr);
// "1 - (1x) Parcela" .. "n - (nx) Parcelas": the count; 0 when cancelled or back.
int PerguntarParcelas(int maximo, QWidget* parent = nullptr);

// The cloud payment terminal's charge of one line (its module is not in this installation):
// true when paid and saved on the line.
using TPagarNaNuvem = std::function<bool(int venda, int linha, const QString& letra, Currency valor, int financiamento,
                                         int parcelas, QString& erro)>;

struct TTefCheckout
{
    TDados* dados = nullptr;
    QWidget* parent = nullptr;
    TPagarNaNuvem pagarNaNuvem;   // empty: "not available" stand-in
    // The TEF form (default: the program's, started through TDados::InicializaTef when needed).
    std::function<TFrmTef*()> frmTef;

    // Charges the electronic lines not yet paid; true only when every electronic line of the
    // sale is paid (the two totals equal). `erro` holds the message of a stop.
    bool ProcessarTEF(int venda, QString& erro);
    // The sale is finished: its TEF payments confirmed and printed.
    void ConfirmarTEF(int venda);
    // The sale is left: its own TEF payments undone (and their lines cleared).
    bool CancelarTEF(int venda, QString& erro);

    static QString IndiceDaLetra(const QString& letra);
};

// Puts the TEF steps into the checkout's services.
void InstalarTefNoCheckout(TServicosCheckout& s, TDados& dados, QWidget* parent = nullptr);
