#pragma once
// What the sale screen reads of its terminal and company when it starts (FormCreate) and each
// time it shows (FormShow): the tabs the terminal may switch to, TEF, the idle lock, whether this
// computer is a registered terminal and a register, and the scale's settings. Settings the
// screen reads at each use (the search, the idle limit, the picture) are read where they are used.
#include "pos/sale/Balanca.h"

#include <QString>
#include <QVariant>

class TDados;

struct TParametrosTarnelo
{
    // VENDAS_TERMINAIS of this computer (the terminal row of TDados).
    bool TARNELO = false, RESTAURANTE = false, DELIVERY = false; // tabs besides the terminal's mode
    bool USA_TEF = false;
    bool LER_PESO = false;
    QString BALANCA_PORTA;
    QVariant BALANCA_MARCA; // null: the model is not set
    TConfigBalanca Balanca; // port, model and line settings (blank columns keep the defaults)
    // A VENDAS_TERMINAIS row has this computer's name, and it is a register (EH_CAIXA).
    bool TerminalCadastrado = false;
    bool EH_CAIXA = false;
    // EMPRESA
    bool SUPER_TEF_ATIVO = false; // 1: the SuperTEF functions instead of TEF's
    bool BLOQUEIO_INATIVIDADE = false;

    // TEF's administrative function is offered (Ctrl+T).
    bool UsaTef() const { return USA_TEF || SUPER_TEF_ATIVO; }

    // Reads the rows TDados holds and looks this computer up in VENDAS_TERMINAIS (a failed
    // look-up counts as not registered).
    static TParametrosTarnelo Ler(TDados& dados);
};
