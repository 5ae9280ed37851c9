#pragma once
#include "common/base/Servico.h"

#include <QString>
#include <memory>

class TDados;

// The customer search screen as the data module sees it: shown modally; when it closes on a
// chosen row its fields hold that customer, otherwise iCodCliente stays 0.
class TfrmConsCliente
{
public:
    virtual ~TfrmConsCliente() = default;
    virtual void ShowModal() = 0;

    int iCodCliente = 0;
    QString sRazao;
    QString sFantasia;
};

// Maker of the customer search screen (TDados::ConsultaCliente). A named interface: a program that
// offers the search installs the people screens' maker in its composition file; without one the
// search opens nothing.
class TFabricaConsultaCliente
{
public:
    virtual ~TFabricaConsultaCliente() = default;
    // The screen over `dados` (null: none is shown).
    virtual std::unique_ptr<TfrmConsCliente> Criar(TDados& dados) = 0;
};
