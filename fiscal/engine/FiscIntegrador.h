#pragma once
#include "fiscal/engine/FiscComponenteLigavel.h"

#include <QString>
#include <QStringList>

// The fiscal integrator (MF-e) through which a program may route the engine's
// web-service calls. The SAT engine supplies the implementation; the engine core only
// uses this interface.
class TFiscIntegrador : public TFiscComponenteLigavel
{
public:
    virtual ~TFiscIntegrador() = default;

    // Clears the pending command: session number, method and component names, parameters.
    virtual void Clear() = 0;
    // "name=value" lines sent with the pending command.
    virtual QStringList& Parametros() = 0;
    // Sends the pending command and waits for the answer (split at "|" into Respostas).
    virtual void Enviar(bool AdicionarNumeroSessao) = 0;
    virtual const QStringList& Respostas() const = 0;

    // Component the pending command is for ("NFE", "NFCE").
    virtual void SetNomeComponente(const QString& ANome) { FNomeComponente = ANome; }
    QString NomeComponente() const { return FNomeComponente; }
    // Method of the pending command: the name, with "H" in front in homologation.
    virtual void SetNomeMetodo(const QString& ANomeMetodo, bool AHomologacao)
    {
        FNomeMetodo = (AHomologacao ? QStringLiteral("H") : QString()) + ANomeMetodo;
    }
    QString NomeMetodo() const { return FNomeMetodo; }

    // Sets one parameter line (replacing one of the same name).
    void SetParametro(const QString& nome, const QString& valor)
    {
        QStringList& p = Parametros();
        const QString prefixo = nome + QLatin1Char('=');
        for (QString& l : p)
            if (l.startsWith(prefixo)) {
                l = prefixo + valor;
                return;
            }
        p << prefixo + valor;
    }

protected:
    QString FNomeComponente;
    QString FNomeMetodo;
};
