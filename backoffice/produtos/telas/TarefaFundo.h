#pragma once
// A piece of work of a window run on the program's thread pool, whose result comes back to the
// screen thread only while the window still lives (a QPointer guard, checked on the screen thread,
// where the window is deleted): the window never waits for the worker and the worker never
// touches the window. Exceptions of the work become the result's error through `falha`.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>

namespace produtos_telas {

template <class R>
void EmFundo(QObject* dono, std::function<R()> trabalho, std::function<void(const R&)> entrega,
             std::function<R(const QString&)> falha)
{
    QPointer<QObject> guarda(dono);
    QThreadPool::globalInstance()->start([guarda, trabalho = std::move(trabalho), entrega = std::move(entrega),
                                          falha = std::move(falha)]() {
        auto r = std::make_shared<R>();
        try {
            *r = trabalho();
        } catch (const std::exception& e) {
            *r = falha(QString::fromUtf8(e.what()));
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guarda, r, entrega]() {
                if (guarda) entrega(*r);
            },
            Qt::QueuedConnection);
    });
}

} // namespace produtos_telas
