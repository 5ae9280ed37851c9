#pragma once
#include "fiscal/mdfe/model/MDFeClasses.h"

#include <QString>

// Reads one MDF-e of layout 3.00 (bare, or inside mdfeProc with its protocol) into a fresh tree.
// Text that does not parse, or holds no infMDFe, raises EFiscDFeException.
namespace TMDFeXmlReader {

TMDFe Ler(const QString& AXml);

} // namespace TMDFeXmlReader
