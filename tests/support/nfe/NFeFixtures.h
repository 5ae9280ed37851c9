#pragma once
// Sample NF-e and NFC-e documents built through the document model, for the tests of the
// writer, the engine, the printing and the checkout. Every document is layout 4.00, in the
// homologation environment, issued by the same shop in São Paulo, with registrations,
// codes and totals that a tax authority's schema and rules accept.
#include "fiscal/nfe/model/FiscNFeClasses.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace nfefixtures {

// The shop: CNPJ, state registration and address used by every fixture.
inline const QString kCNPJEmitente = QStringLiteral("11222333000181");
inline const QString kIEEmitente = QStringLiteral("110042490114");
inline constexpr int kCodigoSaoPaulo = 3550308;
inline constexpr int kCodigoCampinas = 3509502;

// Issue date and time of every fixture (wall clock of São Paulo).
QDateTime DataEmissao();

// The shop as issuer, under the given tax regime.
void PreencherEmitente(TNFe& nfe, TpcnCRT crt);
// Identification of a new document of the model (55 or 65) and number.
void PreencherIdentificacao(TNFe& nfe, int modelo, int numero);
// The technical contact of the software house.
void PreencherResponsavelTecnico(TNFe& nfe);

// Sums the items into the ICMS, ISSQN, IS and IBS/CBS totals and computes vNF and vNFTot as the
// builders of the programs do: a service item (ISSQN) goes into ISSQNtot only, and its value
// into vNF through vServ.
void Totalizar(TNFe& nfe);

// NFC-e of a shop under the Simples Nacional: two items (CSOSN 102), paid in cash and by
// PIX with change given.
void NFCeSimplesDinheiroPix(TNFe& nfe);
// NFC-e of a shop under the regular regime: ICMS 00, PIS/COFINS 01 and IBS/CBS, paid by
// credit card, with the consumer's CPF.
void NFCeRegimeNormalIBSCBS(TNFe& nfe);
// NF-e from a manufacturer to a retailer: ICMS with tax substitution (CST 10), IPI,
// carrier with vehicle and volumes, an invoice with three instalments paid by bank slip.
void NFeICMSSTTransporteDuplicatasIPI(TNFe& nfe);
// NF-e to a municipality: government purchase with the reduced IBS/CBS, the selective tax
// IS, and the commitment note in the purchase group.
void NFeCompraGovernamentalISIBSCBS(TNFe& nfe);
// Credit note (finNFe 5) referring to an earlier NF-e: IBS/CBS only, no payment.
void NFeNotaCredito(TNFe& nfe);

// NF-e of goods and a service (ISSQN) together: the service item carries the municipal tax
// in place of ICMS, and the totals its ISSQNtot.
void NFeServicoISSQN(TNFe& nfe);
// Entry NF-e of an import: a foreign supplier, the import declaration (DI) with one addition,
// import tax (II), IPI and ICMS.
void NFeImportacaoDI(TNFe& nfe);
// Interstate sale through a marketplace to a consumer in Rio de Janeiro: the destination
// state's share of ICMS (ICMSUFDest), the intermediary, item notes, a presumed credit and
// coded notes with a legal process in the additional information.
void NFeInterestadualConsumidor(TNFe& nfe);
// Export to a foreign buyer: place of shipment (exporta), ICMS not taxed, IPI not taxed.
void NFeExportacao(TNFe& nfe);

// Tax-reform situations, one NF-e each (the government purchase and the credit note above
// are two more):
// regular IS (by rate and per unit) and IBS/CBS on two items, with an advance payment;
void NFeISIBSCBSRegular(TNFe& nfe);
// IBS/CBS with half of each part deferred (CST 510);
void NFeIBSCBSDiferimento(TNFe& nfe);
// reduced rates (CST 200) beside the regular taxation they replace;
void NFeIBSCBSReducao(TNFe& nfe);
// monophasic IBS/CBS on fuel (CST 620);
void NFeIBSCBSMonofasico(TNFe& nfe);
// transfer of credits (CST 800);
void NFeIBSCBSTransferenciaCredito(TNFe& nfe);
// adjustment of an earlier period (CST 811);
void NFeIBSCBSAjusteCompetencia(TNFe& nfe);
// debit note for goods lost in stock, reversing the credits taken on them;
void NFeNotaDebitoEstornoCredito(TNFe& nfe);
// presumed credits of the operation and of the Manaus free-trade zone.
void NFeIBSCBSCreditoPresumido(TNFe& nfe);

// Every fixture with its name, for table-driven tests.
struct Fixture
{
    const char* nome;
    void (*preencher)(TNFe&);
};
const std::vector<Fixture>& Todas();

// A new document filled by `preencher`.
std::unique_ptr<TNFe> Criar(void (*preencher)(TNFe&));

} // namespace nfefixtures
