/*
 * Runs the work on a second thread while a local event loop keeps the calling one alive, then
 * joins and passes on its exception.
 */
#include "common/base/AguardarTrabalho.h"

#include "common/base/ServicoDialogo.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

void AguardarTrabalho(const QString& texto, const std::function<void()>& trabalho)
{
    auto espera = TDialogo::Espera(texto);
    std::exception_ptr erro;
    QEventLoop laco;
    std::thread t([&] {
        try {
            trabalho();
        } catch (...) {
            erro = std::current_exception();
        }
        // Queued, so a quit posted before exec starts still ends the loop.
        QMetaObject::invokeMethod(&laco, "quit", Qt::QueuedConnection);
    });
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    t.join();
    if (erro) std::rethrow_exception(erro);
}
