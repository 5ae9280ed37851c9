#pragma once
#include "fiscal/nfe/events/EventoNFe.h"
#include "fiscal/nfe/events/RetEventoNFe.h"
#include "fiscal/nfe/services/NFeWebServices.h"

#include <QStringList>

#include <memory>

// The event reception service: sends one batch of NF-e/NFC-e events in one envEvento
// message (each event signed on its own and checked against the envelope and its detail
// schema), reads the answer and, for every event the authority registered (135, 136, 155),
// builds the processed record procEventoNFe, saves it when configured and writes the
// result back into the caller's event. Each event gets the answer item of its own key,
// type and sequence, so two events of one batch on the same key never share an answer.
class TNFeEnvEvento : public TNFeWebService
{
public:
    TNFeEnvEvento(TFiscNFe* AOwner, TEventoNFe& AEvento);
    ~TNFeEnvEvento() override;
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TNFeEnvEvento"); }

    qint64 idLote() const { return FidLote; }
    void SetidLote(qint64 v) { FidLote = v; }
    TEventoNFe& Evento() const { return *FEvento; }
    TFiscTipoAmbiente TpAmb() const { return tpAmb(); }
    const TRetEventoNFe& EventoRetorno() const { return *FEventoRetorno; }

    // Folder of the processed records: the events folder of the batch's first event type.
    QString GerarPathEvento(const QString& ACNPJ = QString(), const QString& AIE = QString());

    // The validation schema of an event type's detail; schErro for a type without one.
    static TSchemaNFe SchemaDoEvento(TFiscTipoEvento t);
    // The processed record of one event: its signed piece of the request and its answer.
    static QString MontarProcEvento(const QString& AVersao, const QString& AEventoAssinado,
                                    const QString& ARetInfEvento);

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    qint64 FidLote = 0;
    TEventoNFe* FEvento;
    QString FCNPJ;
    QString FIE;
    std::unique_ptr<TRetEventoNFe> FEventoRetorno;
    // The signed "evento" of each event of the last message, in batch order.
    QStringList FEventosAssinados;
};
