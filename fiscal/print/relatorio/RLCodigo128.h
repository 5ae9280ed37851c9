#pragma once
#include <QString>

#include <vector>

// Code 128 from the public symbology: each symbol is three bars and three spaces over eleven
// modules (the stop thirteen), with the modulo-103 check symbol. The encoder takes subset C for
// runs of digit pairs and subset B for everything else (so an access key of digits is all C and
// a key with letters, as alphanumeric CNPJs give, switches between the two).
namespace RLCodigo128 {

enum class Subconjunto { Automatico, B, C };

// The symbol values: start, data (with the code switches), check, stop. A character outside
// printable ASCII (32 to 126), or an odd or non-digit text forced to subset C, raises
// ERLRelatorio.
std::vector<int> Simbolos(const QString& dados, Subconjunto subconjunto = Subconjunto::Automatico);
// Widths in modules of the bars and spaces of the symbols, bar first; no quiet zones.
std::vector<int> Larguras(const std::vector<int>& simbolos);
int TotalModulos(const std::vector<int>& larguras);

} // namespace RLCodigo128
