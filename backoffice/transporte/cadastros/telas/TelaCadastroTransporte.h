#pragma once
// What the transport registry windows share: the list page's keys (F6 to the search box, Up and
// Down moving the list, the other function keys kept in it), the buttons that take no default,
// and the keys of the registration page (F5 saves, Esc leaves after its question, Ctrl+Delete
// deletes nothing).
#include <functional>

class QKeyEvent;
class QPushButton;
class QString;
class QWidget;
class TListaPadrao;

namespace transporte {

void TeclasDaLista(TListaPadrao& lista);
QPushButton* BotaoCadastro(QWidget* pai, const char* nome, const QString& texto);
// True when the key was the registration page's (or Ctrl+Delete) and was handled.
bool TeclaDoCadastro(QKeyEvent* e, bool emCadastro, const std::function<void()>& gravar, const std::function<void()>& cancelar);

} // namespace transporte
