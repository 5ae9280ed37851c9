#pragma once
// Card brand (tBand), acquirer CNPJ and SAT acquirer code (cAdmC) deduced from the free names
// of payment methods and TEF networks. Every table is matched on the first word of the name
// (trimmed, lower case, cut before its first blank); the first row that matches wins.
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QString>

namespace uCredenciadorasNFCe {

// The first word of a name as the tables read it.
QString PrimeiraPalavra(const QString& nome);

TpcnBandeiraCartao DeduzirBandeiraNFCe(const QString& sBandeira);
// The brand of a payment method: its default code (FORMA_PAGAMENTO.BANDEIRA_PADRAO) when that
// is a valid tBand code ("01".."27", "99"), otherwise the brand deduced from its name.
TpcnBandeiraCartao BandeiraNFCeResolvida(const QString& bandeiraPadrao, const QString& nome);
// The 14 digits of the acquirer's CNPJ, or an empty text.
QString DeduzirCNPJPorBandeiraNFCe(const QString& sBandeira);
// The acquirer CNPJ of an NFC-e card payment: the TEF response's CNPJ, else the one deduced
// from its network name; letters and digits only. Empty: the payment is not integrated.
QString CNPJCredenciadoraNFCe(const QString& cnpjTef, const QString& rede);
// The SAT acquirer code: the TEF response's code as an integer, else (999) from the network.
int CodigoCredenciadoraSAT(const QString& codigoTef, const QString& rede);

} // namespace uCredenciadorasNFCe
