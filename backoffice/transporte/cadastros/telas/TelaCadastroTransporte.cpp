/*
 * Ties keys to actions for the list and registration pages and builds their buttons; it keeps no
 * state, and saving or cancelling is left to the callbacks passed in.
 */
#include "backoffice/transporte/cadastros/telas/TelaCadastroTransporte.h"

#include "backoffice/comum/telas/ListaPadrao.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace transporte {

void TeclasDaLista(TListaPadrao& lista)
{
    // The handlers run after this function has returned, so the list must outlive them.
    TListaPadrao* l = &lista;
    l->AoTecla(Qt::Key_F6, [l] { l->edtLocalizar->setFocus(); });
    // F5 and the other function keys do nothing on the list.
    for (int k : {Qt::Key_F5, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12}) l->AoTecla(k, [] {});
    l->AoTecla(Qt::Key_Down, [l] {
        // With no current row this is -1, so Down goes to row 0 if the list has one.
        const int r = l->DBGrid1->currentRow();
        if (r + 1 < l->DBGrid1->rowCount()) l->DBGrid1->selectRow(r + 1);
    });
    l->AoTecla(Qt::Key_Up, [l] {
        const int r = l->DBGrid1->currentRow();
        if (r > 0) l->DBGrid1->selectRow(r - 1);
    });
}

QPushButton* BotaoCadastro(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

bool TeclaDoCadastro(QKeyEvent* e, bool emCadastro, const std::function<void()>& gravar, const std::function<void()>& cancelar)
{
    // Tested before emCadastro, so Ctrl+Delete is swallowed on the list page too.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return true; // rows are not deleted here
    // Shift+F5, for example, stays with the caller.
    if (!emCadastro || e->modifiers() != Qt::NoModifier) return false;
    if (e->key() == Qt::Key_F5) {
        gravar();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        cancelar();
        return true;
    }
    return false;
}

} // namespace transporte
