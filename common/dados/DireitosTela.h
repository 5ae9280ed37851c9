#pragma once
// The rights of the signed-in user on one screen (PEMISSOES of the screen bound to its menu entry).
#include <QString>

class TDados;

struct TDireitosTela
{
    bool visualizar = false;
    bool incluir = false;
    bool alterar = false;
    bool excluir = false;

    // Sets TDados::aMenu to the screen's menu entry, binds the form to it and reads the user's
    // VISUALIZAR, INCLUIR, EDITAR and EXCLUIR flags ("S" grants). A failure to read leaves every
    // right off.
    static TDireitosTela Ler(TDados& dados, const QString& aMenu, const QString& form);
};
