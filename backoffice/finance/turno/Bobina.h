#pragma once
// Receipts printed on the terminal's roll printer by the finance screens (the supply and withdrawal
// slip "Suprimento.txt", the receipt "Recibo.txt"): a text in the printer's tag language
// (devices/impressora/PosTags.h), every data text escaped, kept in a file beside the program
// (overwritten each time) and printed through the receipt printer module.
#include <QString>
#include <QStringList>

class TDados;

// The company's lines at the top of a slip, from the working company (TDados::Empresa): the trade
// name in bold (its first `limiteFantasia` characters when above 0; `negrito` is the opening tag as
// the slip writes it), "ENDERECO,NUMERO", "BAIRRO - CIDADE-UF", "Fone: FONE" and a single rule.
QStringList CabecalhoEmpresaBobina(TDados& dados, const QString& negrito, int limiteFantasia = 0);

// Writes `texto` to `arquivo` in the program's folder (TDados::PastaExe), then configures this
// terminal's printer, prints the logo and the text (the program's module, else one over `dados`).
// Failures (file, port, status) are raised.
void ImprimirBobina(TDados& dados, const QString& arquivo, const QString& texto);
