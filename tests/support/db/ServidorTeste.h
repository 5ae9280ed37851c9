#pragma once
#include "common/db/ConfigBanco.h"
#include "common/db/FbCliente.h"

#include <QString>

namespace testsupport {

// The server leg of the tests: scripts/servidor-firebird.sh runs the suite beside a throwaway
// Firebird server and sets FISC_SERVIDOR_TESTE ("host/port") and FISC_DB_PASSWORD (its SYSDBA
// password). There the throwaway databases are opened through that server; without the variable
// they are opened by the embedded engine.
struct ServidorTeste
{
    QString host;  // empty: no server (embedded leg)
    QString porta; // the server's port
    QString senha; // SYSDBA's password on it

    bool Ativo() const { return !host.isEmpty(); }
    // The server of this run, read once from the environment.
    static const ServidorTeste& Atual();
};

// Connection settings of a test database file for this leg: the server's address and password in
// the server leg, the file alone (embedded) otherwise.
ConfigBanco ConfigDoTeste(const QString& arquivo);
// The same for the client layer.
FbParametros ParametrosDoTeste(const QString& arquivo);
// The [BD] section of a Banco.ini naming `arquivo` for this leg (the password is not written:
// the programs take it from FISC_DB_PASSWORD).
QByteArray BancoIniDoTeste(const QString& arquivo);

} // namespace testsupport
