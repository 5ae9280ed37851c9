#pragma once
// The demonstration data of a new database: a company with its settings, the supervisor user,
// the menu registered with its rights, this computer's terminal as a cash register, a free
// register account, a customer, a salesperson and one product in stock.
#include <QString>

class TDados;

struct TDemonstracao
{
    QString senha; // the supervisor's password (clear, as chosen or generated)
    bool senhaGerada = false;
};

// Fills the database of `dados` (committed at the end; nothing is left on failure). The
// password is `senha` when not empty, else a random one. Raises the database's failure (ErroBanco).
TDemonstracao PreencherDemonstracao(TDados& dados, const QString& senha);
// A random password of 10 letters and digits (no look-alike characters).
QString SenhaAleatoria();
