#pragma once
// The DACTE of a road CT-e (model 57): the issuer, the document's identification with the key in
// Code 128C and in groups of four, the authorisation protocol, the QR code of qrCodCTe, the route,
// the parties, the values of the service, the ICMS, the cargo, the documents carried and the
// remarks; "SEM VALOR FISCAL" in homologation. Printed through the program's destination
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
