#pragma once
// The boletos of an NF-e's instalments as a named interface: the default hands the instalment's
// receivable to the boleto data module (TdtmCBR::EmitirBoletos: its boleto number, the company's
// settings, the online registration when the company registers online, the PDF and the register
// row naming the instalment). Tests install their own (TServico<TFabricaBoletosNFe>).
#include "common/base/Servico.h"

#include <QString>
#include <memory>

class TDados;

class TBoletosNFe
{
public:
    virtual ~TBoletosNFe() = default;
    // The boleto of the receivable of NF-e instalment `fatura`, not printed and no e-mail offered;
    // the PDF's path, empty when none was issued (the user was told why).
    virtual QString Emitir(int receber, int fatura) = 0;
    // Prints the receivable's boleto again (no new registration); false when it could not.
    virtual bool Imprimir(int receber) = 0;
};

class TFabricaBoletosNFe
{
public:
    virtual ~TFabricaBoletosNFe() = default;
    virtual std::unique_ptr<TBoletosNFe> Criar(TDados& dados);
    static std::unique_ptr<TFabricaBoletosNFe> Padrao() { return std::make_unique<TFabricaBoletosNFe>(); }
};
