/*
 * Filters a grid's events, turning a press of either Enter key into a call of the stored function
 * and passing the rest on.
 */
#include "pos/devolucao/telas/EnterNaGrade.h"

#include <QKeyEvent>
#include <QTableWidget>

namespace devolucao {

TEnterNaGrade::TEnterNaGrade(QTableWidget* grade, std::function<void()> escolher)
    : QObject(grade), m_escolher(std::move(escolher))
{}

void TEnterNaGrade::Instalar(QTableWidget* grade, std::function<void()> escolher)
{
    grade->installEventFilter(new TEnterNaGrade(grade, std::move(escolher)));
}

bool TEnterNaGrade::eventFilter(QObject* alvo, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (m_escolher) m_escolher();
            // Consumes the key, so neither the grid nor its dialog handles this Enter as well.
            return true;
        }
    }
    return QObject::eventFilter(alvo, e);
}

} // namespace devolucao
