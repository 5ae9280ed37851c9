#pragma once
// The rows of the demonstration data of a new database: a company with its settings, the
// supervisor user, this computer's terminal as a cash register, a free register account, a
// customer, a salesperson and one product in stock.
#include <QString>

class TDados;

// Writes the rows (one transaction: nothing is left on failure), opens company 1 and its
// settings and registers this computer's terminal as a cash register of it. `senha` is the
// supervisor's password as typed (stored protected). Raises on a database failure.
void GravarDadosDemonstracao(TDados& dados, const QString& senha);
