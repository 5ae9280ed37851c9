/*
 * Keeps the makers of screens by class name in one map behind a mutex; a repeated name replaces
 * the earlier maker and an unknown one gives an empty function.
 */
#include "common/ui/RegistroTelas.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& TravaRegistro()
{
    static QMutex m;
    return m;
}
QHash<QString, TFabricaTela>& Fabricas()
{
    static QHash<QString, TFabricaTela> f;
    return f;
}
} // namespace

void TRegistroTelas::Registrar(const QString& classe, TFabricaTela fabrica)
{
    QMutexLocker l(&TravaRegistro());
    Fabricas().insert(classe, std::move(fabrica));
}

void TRegistroTelas::Remover(const QString& classe)
{
    QMutexLocker l(&TravaRegistro());
    Fabricas().remove(classe);
}

TFabricaTela TRegistroTelas::Fabrica(const QString& classe)
{
    QMutexLocker l(&TravaRegistro());
    return Fabricas().value(classe);
}

bool TRegistroTelas::Registrada(const QString& classe)
{
    // Fabrica takes the lock itself; locking here too would deadlock, as QMutex is not recursive.
    return static_cast<bool>(Fabrica(classe));
}
