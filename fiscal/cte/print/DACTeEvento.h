#pragma once
// The printed page of a CT-e event (correction letter 110110 or cancellation 110111) from its
// processed form (procEventoCTe): the event's identification, the key in groups of four and in
// Code 128C, the issuer and the document's parties when the CT-e is given, the corrections (group,
// field, new value, item) or the justification, the condition of use and the authority's
// registration. One A4 portrait page, printed through the program's destination or written as PDF.
#include "fiscal/cte/model/CTeClasses.h"
#include "fiscal/print/relatorio/RLDocumento.h"

#include <QDateTime>
#include <QString>

#include <vector>

struct TCorrecaoImpressaCTe
{
    QString grupo, campo, valor;
    int item = 0;
};

// What the page shows of an event.
struct TEventoCTeImpresso
{
    QString chave;
    QString tpEvento;
    int nSeqEvento = 0;
    QDateTime dhEvento;
    QString CNPJ;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    QString descEvento;
    std::vector<TCorrecaoImpressaCTe> correcoes;
    QString xCondUso;
    QString nProtCTe; // cancellation: the protocol of the cancelled CT-e
    QString xJust;
    // The authority's answer.
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    QDateTime dhRegEvento;
};

namespace TDACTeEvento {

// Reads a procEventoCTe (or a bare eventoCTe); raises EFiscException when it holds no event.
TEventoCTeImpresso Ler(const QString& xml);
TRLDocumento Preparar(const TEventoCTeImpresso& evento, const TCTe* cte, const QString& sistema = QString());
// The PDF in `arquivo` (its folder made when missing); raises EFiscException when it cannot be
// written.
void GerarPDF(const TEventoCTeImpresso& evento, const TCTe* cte, const QString& arquivo, const QString& sistema = QString());
// Through the program's destination (its printer dialog first).
void Imprimir(const TEventoCTeImpresso& evento, const TCTe* cte, const QString& sistema = QString());

} // namespace TDACTeEvento
