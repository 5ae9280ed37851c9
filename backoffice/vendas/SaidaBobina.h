#pragma once
// The files the sale and quote documents leave on this machine and their print on the receipt
// roll: the program's own folder when it may be written (else the user's data folder), and one
// text in the printer's tag language printed on this terminal's receipt printer and kept as a file.
#include <QString>

class TDados;

namespace uSaidaBobina {

// `subpasta` ("" for the folder itself, "Temp", "PDF") of the program's folder when that one may
// be written, else of the user's data folder; made when missing. Empty when it cannot be made.
QString Pasta(TDados& dados, const QString& subpasta = {});

// Configures this terminal's receipt printer, keeps `texto` as `arquivo` in Pasta() (replacing the
// last one), prints the logo and the text; a printer that cannot be opened is raised by the
// printer module after the file is written.
void Imprimir(TDados& dados, const QString& texto, const QString& arquivo);

} // namespace uSaidaBobina
