#pragma once
// The creation tables of the program entries: the data modules and forms each program makes
// at start, in order. A row is made by the maker its subsystem registers; a row nobody has
// registered yet is logged as not built and skipped.
#include "common/ui/RegistroModulos.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Creates each row of `classes` in order (owner: `dono`), logging one line per row (module
// "Inicio": "criado" or "nao construido"). Answers the classes created.
QStringList CriarModulos(const QString& programa, const QStringList& classes, QObject* dono);

// The rows of the back office after the schema step, up to the main window (excluded), and
// after it; the rows of the point of sale after the schema gate, without the sale screen, and
// after it.
const QStringList& ModulosRetaguarda();
const QStringList& ModulosRetaguardaDepois();
const QStringList& ModulosPontoDeVenda();
const QStringList& ModulosPontoDeVendaDepois();
