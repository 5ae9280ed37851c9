#pragma once
// The back office's main menu as one declarative table, the screen registry in TELAS and the
// rights applied to the menu. The entries and the registry of the screens the menu opens are in
// common/ui/RegistroTelas.h.
#include "common/dados/TelasDireitos.h"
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
// menus carry the component name as objectName. With `entradasDepois` the bar's own menus are made
// now (their titles are what a window shows of the menu) and the rest of the table, their entries
// and sub-menus, when CompletarMenuPrincipal is called, when one of the bar's menus is about to
// open, or when any function below first looks at the bar: the same menu, in the same order.
void MontarMenuPrincipal(QMenuBar* barra, const std::function<void(const TItemMenu&)>& clique,
                         bool entradasDepois = false);
// The entries MontarMenuPrincipal left for later, made now (once); false when there were none.
bool CompletarMenuPrincipal(const QMenuBar* barra);
QAction* AcaoDoMenu(QMenuBar* barra, const QString& nome);

// --- Screen registry (TELAS: common/dados/TelasDireitos.h) -----------------------------------
// Walks the menu as the registry does: the menus of the bar, then their items, then the items
// of their sub-menus.
QVector<TItemTela> ItensDoMenu(const QMenuBar* barra);
// The same walk over the table (no widgets).
QVector<TItemTela> ItensDoModelo();

// The rights of the logged-in user applied to the menu.
void DesabilitaMenus(TDados& dados, QMenuBar* barra);
void HabilitaMenus(TDados& dados, QMenuBar* barra);
// The item's state by the user's rights alone (a hidden Qt action reads as disabled, so the
// shortcut buttons and cards of a hidden item read this).
bool TemDireito(const QAction* acao);
// The items that follow the settings, after the rights: "Tarnelo" hidden unless the company's
// USA_TARNELO is "S" (its enabled state keeps following the right); "NFC-e" reads "SAT" when
// the company's TIPO_APLICATIVO is "S".
void AplicarMenusDeConfiguracao(TDados& dados, QMenuBar* barra);
