#pragma once
// The rights of the signed-in user on one finance screen, and the values of lookup lists.
#include "common/dados/DireitosTela.h"

#include <QString>

// A value of a lookup list: code and name.
struct TItemLookup
{
    int codigo = 0;
    QString descricao;
};
