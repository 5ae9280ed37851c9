#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TDados;
struct FbParametros;

namespace criacao {
// Splits a script of the base schema into statements (terminators, SET TERM, comments and
// quoted texts respected).
QStringList DividirScript(const QString& script);
// The base schema carried by the program, in file order.
QStringList ScriptsBase();
// Steps of a creation, named as they are passed ("arquivo": the empty file exists, "base-meio",
// "base": the base schema is in and recorded, "migracoes-meio", "migracoes", "final": the
// database is complete under its temporary name, "publicado": it has its name).
using TEtapaCriacao = std::function<void(const QString& etapa)>;
// Creates `arquivo` as a new database with the base schema (recorded in the migration ledger)
// and, unless `migrar` is false, applies the whole migration script. The database is built
// under a hidden temporary name beside `arquivo` and takes its name only when complete: after a
// failure, or when the process is killed, nothing named `arquivo` exists (an abandoned temporary
// file is removed by the next creation in that folder). Never replaces an existing file.
// Throws EFiscException saying why (disk full, no permission, the engine's text, the
// runner's log when a migration block failed).
// `descartavel`: a throwaway database (tests): forced writes are turned off.
// `etapa` is called after each step (tests stop the creation there).
void CriarBanco(const QString& arquivo, const QString& usuario = QStringLiteral("SYSDBA"),
                const QString& senha = QString(), bool migrar = true, bool descartavel = false,
                const TEtapaCriacao& etapa = {});
// The same on a Firebird server (`alvo.host` set; without a host, the file creation above): the
// server creates the database at its path (refusing an existing file, "arquivo já existe") and it
// is built in place, since the server's files cannot be renamed from here; a creation that fails
// drops the database again. A creation killed half-way leaves a database that the programs and
// `dbtool migrate` refuse as incomplete. Forced writes end on.
void CriarBanco(const FbParametros& alvo, bool migrar = true, const TEtapaCriacao& etapa = {});
// Drops a database (a server's one included: its file cannot be removed from here); a failure to
// open or drop it is ignored.
void DescartarBanco(const FbParametros& banco) noexcept;
// Applies the pending migration blocks to an existing database (no window). Returns the number
// of blocks applied; throws EFiscException with the log when a block failed.
int MigrarBanco(const QString& arquivo, const QString& usuario = QStringLiteral("SYSDBA"),
                const QString& senha = QString());
// The same for any target (a server's database included); an empty password is the default one.
int MigrarBanco(const FbParametros& banco);
} // namespace criacao
