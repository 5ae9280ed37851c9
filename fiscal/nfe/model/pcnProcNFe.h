#pragma once
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/pcnGerador.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

// The authorisation protocol of one NF-e or NFC-e and the processed document (nfeProc)
// that joins the signed document with its protocol.
//
// Two ways of use:
// - string mode: XML_NFe holds the signed NF-e and XML_prot its protNFe; GerarXML joins them;
// - file mode (both texts empty): the NF-e is read from PathNFe and the protocol from the
//   answer of the receipt query (PathRetConsReciNFe), of the protocol query
//   (PathRetConsSitNFe) or, when neither is given, from the protocol properties.
// The nfeProc text is left in Gerador.ArquivoFormatoXML; every problem is an alert of the
// generator's list and a false result, never an exception.
class TProcNFe
{
public:
    TProcNFe() = default;
    // Copies every property except the generator (the copy gets an empty one).
    TProcNFe(const TProcNFe& other) { *this = other; }
    TProcNFe& operator=(const TProcNFe& other);
    void Assign(const TProcNFe& source) { *this = source; }

    TGerador& Gerador() { return m_gerador; }
    const TGerador& Gerador() const { return m_gerador; }

    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto; // null: not set
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_prot;

    // Builds the nfeProc text into Gerador().ArquivoFormatoXML; true when no alert was raised.
    bool GerarXML();

    // The authorisation protocol as the schema has it, shared by the nfeProc built here and by
    // the NF-e writer so that both write the same protNFe: its Id ("ID" + nProt; empty without
    // a number) and the children of infProt in order, dhRecbto given already formatted. cMsg
    // and xMsg come only with a message (the schema wants both or neither, xMsg not empty).
    QString IdProtocolo() const;
    std::vector<std::pair<QString, QString>> CamposProtocolo(const QString& recebimento) const;

    // The opening element of `tag`, the text of `texto` between the first opening element
    // of that tag and the following closing element (empty when absent), and the closing
    // element: "<cStat>100</cStat>", or "<cStat></cStat>" when the text has none.
    static QString PreencherTAG(const QString& tag, const QString& texto);

private:
    void carregarArquivos();
    QString protocoloDasPropriedades() const;
    QString protocoloDoRecibo();
    QString protocoloDaSituacao(const QString& resposta) const;
    [[nodiscard]] bool protocoloDaChave(QString& protocolo) const;

    TGerador m_gerador;
};
