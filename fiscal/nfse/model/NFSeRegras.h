#pragma once
#include "fiscal/nfse/model/NFSeDPS.h"

#include <QString>

#include <optional>

// The rules that fill a DPS from the shop's data: the national service code, the company's
// Simples standing, and the fields the national environment asks by regime (the municipal rate
// and the approximate taxes).
namespace fisc::nfse {

// The national taxation code (6 digits) of an LC 116 item: its digits, a leading "0" when their
// count is odd and "01" appended when that gives 4 ("14.01" -> "140101", "7.02" -> "070201");
// empty when the result is not 6 digits.
QString CodigoTribNacional(const QString& lc116);

// The company's tax regime (EMPRESA.CRT) as the Simples standing: "1" and "2" ME/EPP, "4" MEI,
// anything else not an optant.
TOpSimpNac OpSimpNacDoCRT(const QString& crt);

// Approximate tax percentages of a service, when known.
struct TTributosAproximados
{
    Currency federal, estadual, municipal;
    bool Algum() const { return federal > Currency() || estadual > Currency() || municipal > Currency(); }
};

// Sets the provider's standing and the regime-dependent values of the DPS:
// - MEI: no municipal rate (the ISS is in the fixed monthly payment), no approximate taxes
//   (indTotTrib 0);
// - ME/EPP: federal and municipal taxes calculated by the Simples (regApTribSN 1); the municipal
//   rate is the service's own rate when above 0; the approximate taxes are the company's
//   effective Simples rate when above 0, else the service's percentages when known;
// - not an optant: the rate is the one the municipality keeps in the national environment (not
//   written); the approximate taxes are the service's percentages when known.
// A rate that the schema cannot carry (10 % or more, 100 % or more for the Simples rate) is left
// out rather than written wrong.
void AplicarRegime(TDPS& dps, TOpSimpNac regime, Currency aliquotaIss, Currency aliquotaSimples,
                   const std::optional<TTributosAproximados>& aproximados);

// True for exactly 50 digits.
bool ChaveNacionalValida(const QString& chave);

// The national access key an XML names: the digits after Id="NFS (the note's infNFSe), else the
// contents of a chNFSe element, taken only when they are exactly 50 digits. Empty otherwise; no
// other run of digits of the text is ever taken for a key.
QString ExtrairChaveNacional(const QString& xml);

} // namespace fisc::nfse
