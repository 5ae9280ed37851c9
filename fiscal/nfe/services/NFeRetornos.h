#pragma once
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/ProcDFe.h"
#include "fiscal/engine/RetornoComum.h"
#include "fiscal/nfe/events/RetEventoNFe.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Request writers and answer readers of the NF-e authorisation road: service status
// (consStatServ / retConsStatServ), batch reception (retEnviNFe), batch result
// (consReciNFe / retConsReciNFe) and protocol query (consSitNFe / retConsSitNFe). The
// status, reception and result classes are generic over the group suffix ("NFe", "CTe")
// and the namespace attribute.

// Request of the service status.
class TConsStatServ
{
public:
    TConsStatServ(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg, bool AGerarcUF);
    QString GerarXML() const;
    QString ObterNomeArquivo() const;

    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    int cUF = 0;

private:
    QString Versao;
    QString NameSpace;
    QString tagGrupoMsg;
    bool GerarcUF;
};

// Answer of the service status (tpAmb required).
class TRetConsStatServ : public TRetornoComum
{
public:
    explicit TRetConsStatServ(const QString& AtagGrupoMsg = QString()) : tagGrupoMsg(AtagGrupoMsg) {}
    [[nodiscard]] bool LerXml();

    int tMed = 0;
    QDateTime dhRetorno;
    QString xObs;
    QString tagGrupoMsg;
    QString XmlRetorno;
};

// Receipt of an asynchronous batch.
class TInfRec
{
public:
    QString nRec;
    QDateTime dhRecbto;
    int tMed = 0;
};

// Answer of the batch reception (retEnviNFe; tpAmb required).
class TretEnvDFe : public TRetornoComum
{
public:
    [[nodiscard]] bool LerXml();

    TInfRec infRec;
    QString XmlRetorno;
};

// Request of the batch result by receipt number.
class TConsReciDFe
{
public:
    TConsReciDFe(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg);
    // True when the receipt number is 15 digits; the text is written all the same.
    bool GerarXML();
    QString ObterNomeArquivo() const;
    QString Xml() const { return FXml; }

    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    QString nRec;
    QStringList Alertas;

private:
    QString Versao;
    QString NameSpace;
    QString tagGrupoMsg;
    QString FXml;
};

// One protocol of a batch-result answer.
class TProtDFeCollectionItem
{
public:
    QString Id;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString XMLprotDFe;
    int cMsg = 0;
    QString xMsg;
};
using TProtDFeCollection = std::vector<TProtDFeCollectionItem>;

// Answer of the batch result (retConsReciNFe; another root is refused).
class TRetConsReciDFe : public TRetornoComum
{
public:
    explicit TRetConsReciDFe(const QString& AtagGrupoMsg) : tagGrupoMsg(AtagGrupoMsg) {}
    [[nodiscard]] bool LerXML();

    QString nRec;
    int cMsg = 0;
    QString xMsg;
    TProtDFeCollection ProtDFe;
    QString tagGrupoMsg;
    QString XmlRetorno;
};

// Request of the protocol query.
class TConsSitNFe
{
public:
    QString GerarXML() const;
    QString ObterNomeArquivo() const;

    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    QString chNFe;
    QString Versao;
};

// Cancellation record of the old cancellation service.
class TRetCancNFe
{
public:
    QString versao;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QDateTime dhRecbto;
    int cStat = 0;
    int cUF = 0;
    QString chNFE;
    QString verAplic;
    QString nProt;
    QString xMotivo;
};

// One event registered for the document (procEventoNFe), read by the event answer reader:
// the event itself in RetEventoNFe.InfEvento, its result in RetEventoNFe.retEvento, the
// element's whole text in RetEventoNFe.XML.
class TRetEventoNFeCollectionItem
{
public:
    TRetEventoNFe RetEventoNFe;
};
using TRetEventoNFeCollection = TFiscObjectList<TRetEventoNFeCollectionItem>;

// Answer of the protocol query (retConsSitNFe); also the synchronous answer of the batch
// authorisation once its root is renamed.
class TRetConsSitNFe : public TRetornoComum
{
public:
    explicit TRetConsSitNFe(const QString& AVersao);
    [[nodiscard]] bool LerXml();

    QString chNfe;
    std::unique_ptr<TProcDFe> protNFe;
    TRetCancNFe retCancNFe;
    QString nRec;
    QString XMLprotNFe;
    TRetEventoNFeCollection procEventoNFe;
    QString XmlRetorno;
};

namespace NFeRetornos {
// Statuses of the NF-e that carry a protocol in a query or synchronous answer.
bool CStatComProtocolo(int cStat);
} // namespace NFeRetornos
