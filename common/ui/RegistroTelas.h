#pragma once
// The menu entries and the registry of the screens they open: the subsystems that build a screen
// register its maker under its class name, and the main menu and other screens open it by that name.
#include <QString>
#include <functional>

class QWidget;

enum class TModoItem {
    Menu,   // a menu of the bar or a sub-menu
    Aba,    // opens its screen in a tab of the document area
    Modal,  // opens its screen modally
    Comando // runs an action of the main window
};

// One entry of the menu, in menu order. `pai` is the component name of the menu it belongs to
// (nullptr for the menus of the bar); `aMenu` the value given to TDados::aMenu (nullptr: left
// as it was); `classe` the screen it opens (its registered name).
struct TItemMenu
{
    const char16_t* nome;
    const char16_t* caption;
    const char16_t* pai;
    const char16_t* aMenu;
    const char16_t* classe;
    TModoItem modo;
    const char16_t* handler;

    QString Nome() const { return QString::fromUtf16(nome); }
    QString Caption() const { return QString::fromUtf16(caption); }
    QString Pai() const { return pai ? QString::fromUtf16(pai) : QString(); }
    QString AMenu() const { return aMenu ? QString::fromUtf16(aMenu) : QString(); }
    QString Classe() const { return classe ? QString::fromUtf16(classe) : QString(); }
};

// --- Screens the menu opens -------------------------------------------------------------------
// Makes the screen registered under a class name; `item` is the menu entry that asked for it.
using TFabricaTela = std::function<QWidget*(QWidget* parent, const TItemMenu& item)>;
class TRegistroTelas
{
public:
    static void Registrar(const QString& classe, TFabricaTela fabrica);
    static void Remover(const QString& classe);
    static TFabricaTela Fabrica(const QString& classe);
    static bool Registrada(const QString& classe);
};
