#pragma once
#include <QString>
#include <QStringList>

class TDados;

namespace criacao {
// Splits a script of the base schema into statements (';' terminated; comments and quoted
// texts respected).
QStringList DividirScript(const QString& script);
// The base schema carried by the program, in file order.
QStringList ScriptsBase();
// Creates `arquivo` as a new database with the base schema. Throws std::runtime_error.
void CriarBanco(const QString& arquivo, const QString& usuario = QStringLiteral("SYSDBA"),
                const QString& senha = QString());
}
