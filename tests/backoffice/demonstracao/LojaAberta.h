#pragma once
// The demonstration shop as `dbtool demo` leaves it, for the tests that run a program on it by keys.
#include <QString>
#include <QStringList>

namespace testsupport {

struct TLojaAberta
{
    QString banco; // the database file
    QString cofre; // the folder of its secrets (FISC_COFRE)
};

// The shop in a copy of the model database under `pasta` (users SUPERVISOR "senha1" and CAIXA
// "caixa1"), its receipt printer on 127.0.0.1:`portaImpressora`, register 1 open for SUPERVISOR
// today. Raises on failure.
TLojaAberta CriarLojaAberta(const QString& pasta, int portaImpressora);

// The key replay file (FISC_TECLAS) of `linhas` under `pasta`; empty when it cannot be written.
QString GravarTeclas(const QString& pasta, const QStringList& linhas);

} // namespace testsupport
