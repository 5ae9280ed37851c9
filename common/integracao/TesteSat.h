#pragma once
// The check of this terminal's SAT device asked by the back office's terminals form: configure the
// SAT module for this terminal and initialise the device. The SAT subsystem installs it
// (TServico<TTesteSat>); a program without it installs none.
#include "common/base/Servico.h"

#include <QString>

class TTesteSat
{
public:
    virtual ~TTesteSat() = default;
    struct TResultado
    {
        bool inicializado = false;
        QString resposta; // the device's last answer when not initialised
    };
    // Raises EFiscException (with its text) when the attempt itself fails.
    virtual TResultado Inicializar() = 0;

    static TTesteSat* Buscar() { return TServico<TTesteSat>::Buscar(); }
};
