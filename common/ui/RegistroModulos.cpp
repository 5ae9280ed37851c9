/*
 * Keeps one map from class name to maker behind a mutex, so calls may come from several threads;
 * registering a name again replaces its maker.
 */
#include "common/ui/RegistroModulos.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& Trava()
{
    static QMutex m;
    return m;
}
QHash<QString, TRegistroModulos::TFabrica>& Fabricas()
{
    static QHash<QString, TRegistroModulos::TFabrica> f;
    return f;
}
} // namespace

void TRegistroModulos::Registrar(const QString& classe, TFabrica fabrica)
{
    QMutexLocker l(&Trava());
    Fabricas().insert(classe, std::move(fabrica));
}

void TRegistroModulos::Remover(const QString& classe)
{
    QMutexLocker l(&Trava());
    Fabricas().remove(classe);
}

TRegistroModulos::TFabrica TRegistroModulos::Fabrica(const QString& classe)
{
    QMutexLocker l(&Trava());
    // An unknown name gives an empty function, to be tested before it is called.
    return Fabricas().value(classe);
}
