#pragma once
// The rights of the signed-in user on one finance screen.
#include <QString>

class TDados;

struct TDireitosTela
{
    bool incluir = false;
    bool alterar = false;
    bool excluir = false;

    // Sets TDados::aMenu to the screen's menu entry, binds the form to it and reads the user's
    // INCLUIR, EDITAR and EXCLUIR flags ("S" grants). A failure to read leaves every right off.
    static TDireitosTela Ler(TDados& dados, const QString& aMenu, const QString& form);
};

// A value of a lookup list: code and name.
struct TItemLookup
{
    int codigo = 0;
    QString descricao;
};
