#pragma once
// The registry of the data modules and forms the programs make at start, by class name: each
// subsystem registers the maker of its rows.
#include <QObject>
#include <QString>
#include <functional>

class TRegistroModulos
{
public:
    using TFabrica = std::function<QObject*(QObject* dono)>;
    static void Registrar(const QString& classe, TFabrica fabrica);
    static void Remover(const QString& classe);
    static TFabrica Fabrica(const QString& classe);
};
