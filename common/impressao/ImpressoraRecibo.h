#pragma once
// The receipt printer as callers print through it: a text in the printer's tag language
// (devices/impressora/PosTags.h; data texts escaped with PosTags::EscaparTexto) printed on this
// terminal's receipt printer. A named interface: the default prints through the program's receipt
// printer module (DMImpressao), or, in a program that made none, through a module of its own over
// the given data module; tests install one that keeps or redirects what is printed.
#include "common/base/Servico.h"

#include <QString>
#include <memory>

class TDados;

class TImpressoraRecibo
{
public:
    virtual ~TImpressoraRecibo() = default;
    // Prints `texto`; failures (port, status) are raised.
    virtual void Imprimir(TDados& dados, const QString& texto);

    static TImpressoraRecibo& Atual() { return TServico<TImpressoraRecibo>::Atual(); }
    static std::unique_ptr<TImpressoraRecibo> Padrao() { return std::make_unique<TImpressoraRecibo>(); }
};
