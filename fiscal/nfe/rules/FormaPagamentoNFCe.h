#pragma once
// Payment method letter (FORMA_PAGAMENTO.TIPO) to the NFC-e/NF-e payment code tPag.
#include <QString>

namespace uFormaPagamentoNFCe {

struct TPagNFCe
{
    QString tPag; // two digits, e.g. "01"
    QString xPag; // description, filled only for tPag "99"
};

// The text xPag of a store-credit line.
inline const char* const XPagValeCredito = "Vale (Crédito da Loja)";

// letra: the method's letter (any case); descricao: the method's DESCRICAO; tipoTef: the TEF
// line's TIPO_TEF ("1" debit, "2" credit), deciding only for the letter A; pixVinculado: a PIX
// line carries its payment code and the binding of payments is required (17, else 20).
// Every letter gives an entry: unknown letters are 99 with the method's description.
TPagNFCe TPagPorLetra(const QString& letra, const QString& descricao, const QString& tipoTef = {},
                      bool pixVinculado = false);

} // namespace uFormaPagamentoNFCe
