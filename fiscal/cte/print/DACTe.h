#pragma once
// The DACTE of a road CT-e (model 57) and the DACTE OS of a CT-e OS (model 67): the issuer, the
// document's identification with the key in Code 128C and in groups of four, the authorisation
// protocol, the QR code of qrCodCTe and the route; then, for the road CT-e, the remitter and the
// recipient, the cargo, the values of the service, the ICMS, the documents carried and the remarks;
// for the CT-e OS the taker, the service, the vehicle with its charter authorisation (TAF) or state
// registration, the values, the ICMS, the tax information and the remarks. "SEM VALOR FISCAL" in
// homologation. Printed through the program's destination
// (TRLDestino) or written as PDF; a job is prepared from the document each time.
#include "fiscal/cte/model/CTeClasses.h"
#include "fiscal/print/relatorio/RLDocumento.h"

#include <QString>

namespace TDACTe {

// The pages of the document.
TRLDocumento Preparar(const TCTe& cte, const QString& sistema = QString());
// The PDF in `arquivo` (its folder made when missing); raises EFiscException when it cannot be
// written.
void GerarPDF(const TCTe& cte, const QString& arquivo, const QString& sistema = QString());
// The file name of the PDF in `pasta`: key + "-cte.PDF".
QString ArquivoPDF(const QString& pasta, const TCTe& cte);
// Through the program's destination (its printer dialog first).
void Imprimir(const TCTe& cte, const QString& sistema = QString());

} // namespace TDACTe
