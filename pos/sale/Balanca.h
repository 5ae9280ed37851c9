#pragma once
// The scale of a point-of-sale terminal as the sale screen drives it. No scale driver is part of
// this installation: a program or a test installs one (TFabricaBalanca); without it a terminal set
// to weigh says so when the scale is configured.
#include "common/base/Servico.h"

#include <QString>
#include <memory>

struct TConfigBalanca
{
    QString porta;
    int modelo = 0, handshake = 0, paridade = 0, stopBits = 0, dataBits = 5, velocidade = 9600;
};

class TDispositivoBalanca
{
public:
    virtual ~TDispositivoBalanca() = default;
    virtual void Configurar(const TConfigBalanca& c) = 0;
    virtual void Ativar() = 0;
    virtual void Desativar() = 0;
    virtual bool Ativo() const = 0;
    // Waits up to `esperaMs` for a weight: above 0 a weight in kg, else nothing read; then
    // UltimaLeitura() holds the driver's status code (-10, -2, -1, 0 ...).
    virtual double LerPeso(int esperaMs) = 0;
    virtual double UltimaLeitura() const = 0;
};

// The scale driver of this installation, installed through TServico<TFabricaBalanca>.
class TFabricaBalanca
{
public:
    virtual ~TFabricaBalanca() = default;
    virtual std::unique_ptr<TDispositivoBalanca> Criar() = 0;
};

// A device of the installed driver; null when no driver is installed.
std::unique_ptr<TDispositivoBalanca> CriarBalanca();
