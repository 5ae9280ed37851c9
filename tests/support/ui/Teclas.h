#pragma once
// Keys as a user types them, sent to the widget that has them (press and release).
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testsupport {

inline void Tecla(QWidget* w, int tecla, const QString& texto = {})
{
    QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &p);
    QKeyEvent s(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &s);
}

// Each character of `texto` as its key.
inline void Digitar(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) Tecla(w, c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), QString(c));
}

} // namespace testsupport
