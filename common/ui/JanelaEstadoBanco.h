#pragma once
#include "common/db/EstadoBanco.h"

#include <QString>

class QWidget;

// Shows the report for the program's database (global Dados) in a window; with no state line
// (the script is not in the program) a warning message instead. Returns the HTML shown (empty
// when nothing was shown).
QString MostrarEstadoBanco(QWidget* parent = nullptr);
// The same for a given database and script (tests, tools); `exibir` false only builds the page.
QString MostrarEstadoBanco(const FbParametros& banco, QWidget* parent, bool exibir, const QString& script = QString(),
                           bool scriptDefinido = false);
