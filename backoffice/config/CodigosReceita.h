#pragma once
// ICMS revenue codes (balance due) of each state for the SPED profile: only GO has a list.
#include <QString>
#include <vector>

struct TCodigoReceita
{
    QString codigo;
    QString descricao;
};

// The codes of a state (abbreviation, any case, blanks ignored), in the table's order; empty for
// a state without a list.
std::vector<TCodigoReceita> CodigosReceitaDaUF(const QString& uf);
