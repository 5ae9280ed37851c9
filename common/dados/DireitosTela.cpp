/*
 * Turns the user's permissions on one screen into four flags, after binding the form to its menu
 * entry through Habilitacoes.
 */
#include "common/dados/DireitosTela.h"

#include "common/base/Falhas.h"
#include "common/dados/Dados.h"

TDireitosTela TDireitosTela::Ler(TDados& dados, const QString& aMenu, const QString& form)
{
    TDireitosTela d;
    try {
        dados.aMenu = aMenu;
        dados.Habilitacoes(aMenu, form);
        d.visualizar = dados.PermissaoBotao(QStringLiteral("VISUALIZAR")) == QLatin1String("S");
        d.incluir = dados.PermissaoBotao(QStringLiteral("INCLUIR")) == QLatin1String("S");
        d.alterar = dados.PermissaoBotao(QStringLiteral("EDITAR")) == QLatin1String("S");
        d.excluir = dados.PermissaoBotao(QStringLiteral("EXCLUIR")) == QLatin1String("S");
    } catch (...) {
        // Without the rights read the screen opens with no view, new, edit nor delete.
        IgnorarFalha(form, QStringLiteral("direitos da tela"));
        // A failure on a later flag must also withdraw those already granted, so the whole set is
        // reset and not left half read.
        d = {};
    }
    return d;
}
