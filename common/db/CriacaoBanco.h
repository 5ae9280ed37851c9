#pragma once
#include <QString>
#include <QStringList>

class TDados;

namespace criacao {
// Splits a script of the base schema into statements (terminators, SET TERM, comments and
// quoted texts respected).
QStringList DividirScript(const QString& script);
// The base schema carried by the program, in file order.
QStringList ScriptsBase();
// Creates `arquivo` as a new database with the base schema and, unless `migrar` is false,
// applies the whole migration script. Throws std::runtime_error (with the runner's log when a
// migration block failed).
// `descartavel`: a throwaway database (tests): forced writes are turned off.
void CriarBanco(const QString& arquivo, const QString& usuario = QStringLiteral("SYSDBA"),
                const QString& senha = QString(), bool migrar = true, bool descartavel = false);
// Applies the pending migration blocks to an existing database (no window). Returns the number
// of blocks applied; throws std::runtime_error with the log when a block failed.
int MigrarBanco(const QString& arquivo, const QString& usuario = QStringLiteral("SYSDBA"),
                const QString& senha = QString());
}
