#pragma once
#include "fiscal/engine/FiscXmlBase.h"
#include "fiscal/engine/RetornoComum.h"
#include "fiscal/nfe/events/EventoNFe.h"

#include <QString>

class TFiscXmlNode;

// One result of the authority's event answer.
class TRetInfEventoCollectionItem
{
public:
    TRetInfEvento RetInfEvento;
};
using TRetInfEventoCollection = TFiscObjectList<TRetInfEventoCollectionItem>;

// Reader of what the authority returns for events: a batch answer (retEnvEvento), a processed
// event (procEventoNFe: the signed event and its result), a request (envEvento) or a bare
// event (evento). Elements are found by local name in any namespace; a missing element reads
// as the empty value. Any failure while reading (text that does not parse, a code a strict
// converter refuses) gives false and keeps what was read before. The header (versao, tpAmb
// when given, verAplic, cStat, xMotivo) is the batch's or the processed event's root.
class TRetEventoNFe : public TRetornoComum
{
public:
    TRetEventoNFe();
    ~TRetEventoNFe();

    qint64 idLote = 0;
    int cOrgao = 0;
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento;
    TSignature signature;
    // The answer's text as the caller keeps it; the reader does not touch it.
    QString XML;
    // The text to read.
    QString XmlRetorno;

    // Reads XmlRetorno; a second call appends further results.
    [[nodiscard]] bool LerXml();

private:
    void Ler_RetEvento(TFiscXmlNode* ANode);
    void Ler_InfEventos(TFiscXmlNode* ANode);
    void Ler_chNFePend(TFiscXmlNode* ANode, TRetInfEvento& ARet);
    void Ler_InfEvento(TFiscXmlNode* ANode);
    void Ler_DetEvento(TFiscXmlNode* ANode);
    void Ler_Dest(TFiscXmlNode* ANode);
    void Ler_autXML(TFiscXmlNode* ANode);
    void Ler_itemPedido(TFiscXmlNode* ANode);
    void Ler_detPag(TFiscXmlNode* ANode);
    void Ler_gCredPres(TFiscXmlNode* ANode, int APosicao);
    void Ler_gConsumo(TFiscXmlNode* ANode, int APosicao);
    void Ler_gConsumoComb(TFiscXmlNode* ANode, int APosicao);
    void Ler_gConsumoZFM(TFiscXmlNode* ANode, int APosicao);
    void Ler_gCredito(TFiscXmlNode* ANode, int APosicao);
    void Ler_gImobilizacao(TFiscXmlNode* ANode, int APosicao);
    void Ler_gPerecimento(TFiscXmlNode* ANode, int APosicao);
    void Ler_gPerecimentoForn(TFiscXmlNode* ANode, int APosicao);
    void Ler_gItemNaoFornecido(TFiscXmlNode* ANode, int APosicao);
};
