#pragma once
#include <QString>

// Connection settings read from "Banco.ini" (section BD) beside the executable.
struct ConfigBanco
{
    QString usuario;  // USER, default "SYSDBA"
    QString senha;    // PASS, default: the shipped default password
    QString porta;    // PORT, default "3050"
    QString servidor; // IP, empty = embedded engine opens the file itself
    QString caminho;  // Path, database file or alias

    // Reads `arquivo` (a missing file behaves as a file with no keys). The default
    // password comes from `senhaPadrao` (see SenhaPadraoBanco()).
    static ConfigBanco Ler(const QString& arquivo);
    // The deployment's default database password: the file "BancoPadrao.ini" beside the
    // executable (section BD, key PASS) or the environment FISC_DB_PASSWORD.
    static QString SenhaPadraoBanco();
};
