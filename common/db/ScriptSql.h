#pragma once
#include <QString>
#include <QStringList>

// Splits an SQL script in the isql dialect into statements the database can execute one by one.
// Understands the terminator change "SET TERM <new> <old>", string literals ('it''s'),
// quoted identifiers ("Name"), line comments (--) and block comments (/* */): a terminator
// inside any of them does not end a statement. "COMMIT" / "COMMIT WORK" / "ROLLBACK"
// statements and client-side settings (SET NAMES, SET SQL DIALECT, SET AUTODDL, SET ECHO,
// SET BAIL, SET LIST, SET STATS, SET WARNINGS, SET HEADING) are dropped: the caller commits
// after each statement. A statement made only of comments and blanks is dropped as well.
class TScriptSql
{
public:
    struct Statement
    {
        QString texto; // without the terminator, trimmed
        int linha = 0; // 1-based line where the statement starts
    };

    static QList<Statement> Dividir(const QString& script);
    static QStringList DividirTextos(const QString& script);

    // True when the text holds nothing but blanks and comments.
    static bool SoComentarios(const QString& texto);
};
