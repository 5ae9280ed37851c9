#pragma once
// The back office's main menu as one declarative table, the screen registry in TELAS and the
// rights applied to the menu. The entries and the registry of the screens the menu opens are in
// common/ui/RegistroTelas.h.
#include "common/ui/RegistroTelas.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <functional>
#include <vector>

class QAction;
class QMenuBar;
class QWidget;
class TDados;

const std::vector<TItemMenu>& ItensMenuPrincipal();
const TItemMenu* ItemMenu(const QString& nome);

// Builds the menu bar from the table; every item calls `clique` with its entry. Actions and
// menus carry the component name as objectName.
void MontarMenuPrincipal(QMenuBar* barra, const std::function<void(const TItemMenu&)>& clique);
QAction* AcaoDoMenu(QMenuBar* barra, const QString& nome);

// --- Screen registry (TELAS) ------------------------------------------------------------------
struct TItemTela
{
    QString tela;      // component name
    QString caption;
    int nivel = 0;     // 0 menu of the bar, 1 its items, 2 items of a sub-menu
    int pai = 0;       // position of the menu of the bar it belongs to
    bool separador = false;
};
// Walks the menu as the registry does: the menus of the bar, then their items, then the items
// of their sub-menus.
QVector<TItemTela> ItensDoMenu(const QMenuBar* barra);
// The same walk over the table (no widgets).
QVector<TItemTela> ItensDoModelo();

// Each character of "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ" by its plain letter.
QString RemoverAcentos(const QString& texto);

// Writes every item into TELAS (existing rows keep their CODIGO; new ones take the next
// number, again on a clash with another terminal). Each write commits. Raises
// std::runtime_error with the database's message.
void InsereTela(TDados& dados, const QVector<TItemTela>& itens);
// "Ajusta Menu": drops the rows of items that no longer exist; every row ends with FLAG "S".
void AjustaMenu(TDados& dados, const QVector<TItemTela>& itens);

// VISUALIZAR by TELA for a user (qryPermissoes).
QMap<QString, QString> PermissoesDoUsuario(TDados& dados, int usuario);
void DesabilitaMenus(TDados& dados, QMenuBar* barra);
void HabilitaMenus(TDados& dados, QMenuBar* barra);
// The item's state by the user's rights alone (a hidden Qt action reads as disabled, so the
// shortcut buttons and cards of a hidden item read this).
bool TemDireito(const QAction* acao);
// The items that follow the settings, after the rights: "Tarnelo" hidden unless the company's
// USA_TARNELO is "S" (its enabled state keeps following the right); "NFC-e" reads "SAT" when
// the company's TIPO_APLICATIVO is "S".
void AplicarMenusDeConfiguracao(TDados& dados, QMenuBar* barra);
