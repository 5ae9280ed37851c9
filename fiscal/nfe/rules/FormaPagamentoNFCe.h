#pragma once
// Payment method letter (FORMA_PAGAMENTO.TIPO) to the NFC-e/NF-e payment code tPag.
#include <QString>

namespace uFormaPagamentoNFCe {

struct TPagNFCe
{
    QString tPag; // two digits, e.g. "01"
    QString xPag; // description, filled only for tPag "99"
};

// letra: the method's letter (any case); descricao: the method's DESCRICAO; tipoTef: the TEF
// line's TIPO_TEF ("1" debit, "2" credit), deciding only for the letter A; pixVinculado: a PIX
// line carries its payment code and the binding of payments is required (17, else 20).
// Every letter gives an entry: unknown letters are 99 with the method's description.
// One table for NFC-e and NF-e: store credit (F) is 05 and a bank deposit (X) 16, as the codes
// mean; the exchange (T) and every other letter 99.
TPagNFCe TPagPorLetra(const QString& letra, const QString& descricao, const QString& tipoTef = {},
                      bool pixVinculado = false);

// The NF-e payment kind of a letter as the NF-e form lists it (NFE_MASTER.TPPAG): the position of
// its tPag in the model's enumeration, from 0 cash to 17 other (PIX is 17, instant payment).
int OrdinalFormaPagamentoNFe(const QString& letra);

} // namespace uFormaPagamentoNFCe
