#pragma once
#include <span>

// The field tables of the two EFD layouts, generated at build time from the official layout
// tables (gerar_leiaute.py) with this folder's hierarchy tables.

// One field: its name, kind ('C' text, 'N' digits, 'V' decimal with `decimais` places, 'D' date
// ddmmyyyy), its longest length (digits of a decimal, 0 when the layout sets no plain limit)
// and whether the layout requires it.
struct TCampoLeiaute
{
    const char* nome;
    char tipo;
    int tamanho;
    int decimais;
    bool obrigatorio;
};

// One register: its code, its parent's code (empty for the block openers, the closing registers
// and 0000), its level, whether its parent holds at most one of it, and its fields in layout
// order (REG first).
struct TRegistroLeiaute
{
    const char* reg;
    const char* pai;
    int nivel;
    bool unico;
    const TCampoLeiaute* campos;
    int quantidadeCampos;
};

std::span<const TRegistroLeiaute> RegistrosLeiauteIcmsIpi();
std::span<const TRegistroLeiaute> RegistrosLeiauteContribuicoes();
