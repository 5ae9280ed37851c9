#pragma once
#include "devices/impressora/PosPrinter.h"

#include <QByteArray>
#include <QStringList>

// One row per printer protocol. Every row starts as plain ESC/POS (the public command
// reference): condensed columns = normal / 0.75, expanded = normal / 2 (truncated), every tag
// supported, GS V cuts, ESC p drawer pulses, ESC L / FF page mode. A row differs only where the
// public reference of that protocol says so.
struct TPosPerfil
{
    TPosPrinterModelo Modelo = ppTexto;
    bool Texto = false;            // plain text: tags vanish
    double RazaoCondensado = 0.75; // condensed columns = trunc(normal / ratio)
    double RazaoExpandido = 2.0;   // expanded columns = trunc(normal / ratio)
    QStringList TagsNaoSuportadas; // tags the printer cannot do: they vanish
    QByteArray CorteTotal;
    QByteArray CorteParcial;
    QByteArray Gaveta1;
    QByteArray Gaveta2;
    QByteArray ItalicoLiga;
    QByteArray ItalicoDesliga;
    QByteArray Beep;
    QByteArray EntraModoPagina;
    QByteArray SaiModoPagina;     // prints the page and returns to standard mode
    QByteArray ImprimeModoPagina; // prints the page and stays in page mode
};

const TPosPerfil& PerfilPosPrinter(TPosPrinterModelo modelo);
