#pragma once
#include <QString>

// Embedded Firebird: the engine library runs inside the program. Its root folder (firebird.conf
// with ServerMode SuperClassic, plugins, messages) lies in "firebird" beside the executable; the
// FIREBIRD variable must point there before the first connection so that several programs can
// open one database file at once. A FIREBIRD already in the environment is replaced; the variable
// FISC_FIREBIRD_RAIZ names another root when one is wanted. Without either root the environment
// is left as it is.
namespace firebird {
void PrepararAmbiente(const QString& pastaExe);
// Creates a new, empty database file (the SQL driver cannot). Throws FbErro.
void CriarArquivo(const QString& arquivo, const QString& usuario, const QString& senha,
                  const QString& servidor = QString(), const QString& porta = QString());
// "host/port:path" for a server, the path alone for the embedded engine.
QString NomeConexao(const QString& servidor, const QString& porta, const QString& caminho);
}
