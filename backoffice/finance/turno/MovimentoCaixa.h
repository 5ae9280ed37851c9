#pragma once
// One row of a register's ledger (CONTAS_MOVIMENTO, described in backoffice/finance/caixa/ServicoCaixa.h)
// written by the shift's own movements (the opening, supplies and withdrawals) and by the money of a
// service order (FK_OS). FKVENDA is 0.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QTime>

class TDados;

struct TMovimentoCaixa
{
    int conta = 0; // ID_CONTA_CAIXA: the register (a sub-cash account)
    int usuario = 0;
    int lote = 0;
    QDate data;
    QTime hora;
    QString historico; // cut to 50 characters
    Currency entrada;
    Currency saida;
    int fkOs = 0;           // FK_OS: the service order whose money this is (NULL when 0)
    bool trocoZero = false; // TROCA and TROCO written as 0 (a receipt), else left NULL
};

// Writes the row inside the caller's transaction (commits nothing) and answers its key, drawn from
// the table's sequence.
int LancarMovimentoCaixa(TDados& dados, const TMovimentoCaixa& m);
