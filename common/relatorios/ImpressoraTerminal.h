#pragma once
// The thermal printer this computer names in its terminal row (VENDAS_TERMINAIS.PORTA of the row
// whose name is the computer's, without regard to case): a printer name, or "RAW:" (any case) and
// a printer name. Answers the printer name, trimmed; empty when the row, the column or the
// database cannot be read.
#include <QString>

class TDados;

QString ImpressoraDoTerminal(TDados& dados);
