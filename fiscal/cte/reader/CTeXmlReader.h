#pragma once
#include "fiscal/cte/model/CTeClasses.h"

#include <QString>

// Reads one CT-e or CT-e OS of layout 4.00 (bare, or inside cteProc / cteOSProc with its protocol)
// into a fresh tree. Text that does not parse, or holds no infCte, raises EFiscDFeException.
namespace TCTeXmlReader {

TCTe Ler(const QString& AXml);

} // namespace TCTeXmlReader
