/*
 * Installs one event filter on a window and its widgets, so a key press is seen here before the
 * focused widget handles it. Registered actions are tried first, then Enter as Tab, then the
 * character check of amount fields; returning true ends the event there. Ao and CampoValor fill
 * the maps that eventFilter reads.
 */
#include "backoffice/comum/telas/TeclasTela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

TTeclasTela::TTeclasTela(QWidget* janela) : QObject(janela), m_janela(janela)
{
    janela->installEventFilter(this);
    for (QWidget* w : janela->findChildren<QWidget*>()) w->installEventFilter(this);
}

void TTeclasTela::Ao(int tecla, std::function<void()> acao)
{
    m_acoes[tecla] = std::move(acao);
}

void TTeclasTela::CampoValor(QLineEdit* campo, const QString& outros)
{
    m_valores[campo] = outros;
    Vigiar(campo);
}

void TTeclasTela::Vigiar(QWidget* w)
{
    w->removeEventFilter(this);
    w->installEventFilter(this);
}

bool TTeclasTela::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // The mask drops the keypad flag, so Enter on the numeric keypad still counts as unmodified.
    const Qt::KeyboardModifiers m = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // A key the first receiver took does not travel on to its parents: one action per key.
    if (m == Qt::NoModifier) {
        if (auto a = m_acoes.find(k->key()); a != m_acoes.end()) {
            // A copy, so an action that registers a new one for its own key does not destroy
            // itself while running.
            const std::function<void()> acao = a->second;
            acao();
            return true;
        }
        if (enterAvanca && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !qobject_cast<QAbstractButton*>(o)) {
            QWidget* foco = QApplication::focusWidget();
            QWidget* alvo = foco && foco->window() == m_janela->window() ? foco : m_janela;
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(alvo, &tab);
            return true;
        }
    }
    if (auto* campo = qobject_cast<QLineEdit*>(o)) {
        const auto v = m_valores.find(campo);
        // With the default "," typing 12,5 goes in while a point or a letter is refused; Backspace
        // passes because its text is not printable.
        if (v != m_valores.end() && !(m & (Qt::ControlModifier | Qt::AltModifier)))
            for (const QChar c : k->text())
                if (c.isPrint() && !c.isDigit() && !v->second.contains(c)) return true;
    }
    return QObject::eventFilter(o, e);
}
