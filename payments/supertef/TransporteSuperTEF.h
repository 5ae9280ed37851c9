#pragma once
// How SuperTEF requests travel: the address policy (https, or http to this computer only), the
// engine's one HTTP client (fisc::HttpCurl, server certificate always verified), one worker
// thread for every SuperTEF request, one at a time, while the caller's thread waits in an event
// loop that keeps windows painting but takes no user input; and the pauses between steps.
#include "common/base/Servico.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct TPedidoHttpSuperTEF
{
    QString metodo = QStringLiteral("GET");
    QString url;
    QByteArray corpo; // sent when `comCorpo` (as "application/json")
    bool comCorpo = false;
    QByteArray token;      // "Authorization: Bearer <token>"
    int conexaoMs = 30000; // connection
    int totalMs = 60000;   // the whole request
};

struct TRespostaHttpSuperTEF
{
    int status = 0;
    QString razao;
    QByteArray corpo;
};

// Refuses, before any request, an address that is not https (http only to 127.0.0.1, ::1 or
// localhost), naming the setting: raises ESuperTEF.
void ConferirEnderecoSuperTEF(const QString& url);
// One request: the policy, then the exchange on the worker thread. A transport failure (no
// connection, time-out, a cut answer) raises ESuperTEF; any HTTP status is returned. The log
// gets the method, the resource and the status, the token as "Bearer ***".
TRespostaHttpSuperTEF EnviarSuperTEF(const TPedidoHttpSuperTEF& pedido);
// The base address without its trailing "/".
QString BaseSemBarra(const QString& base);

// The pauses of the SuperTEF steps (between the client and its terminals, between status
// readings, before a final panel closes). By default a wait in an event loop that keeps windows
// painting; tests install one that moves their clock instead.
class TEsperaSuperTEF
{
public:
    virtual ~TEsperaSuperTEF() = default;
    virtual void Pausar(int ms);
    static TEsperaSuperTEF& Atual() { return TServico<TEsperaSuperTEF>::Atual(); }
    static std::unique_ptr<TEsperaSuperTEF> Padrao() { return std::make_unique<TEsperaSuperTEF>(); }
};
