#pragma once
#include "fiscal/engine/RetornoComum.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class TFiscXmlDocument;
class TFiscXmlNode;

// The authorisation protocol an answer carries (protNFe, protCTe, protMDFe...): the fields of its
// infProt and infFisco, and the protocol element's own text with the namespace it takes from the
// answer, ready to join the signed document in its processed form.
struct TProtocoloDFe
{
    bool Presente = false;
    QString Id;
    QString versao;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XML;
};

// One answer of a tax-authority document service read once: the parsed text, its header
// (TRetornoComum: versao, tpAmb, verAplic, cStat, xMotivo, cUF, dhRecbto) and the protocol it
// carries, whatever the document kind. Elements are found by local name in any namespace, so the
// same reading serves NF-e, CT-e and MDF-e answers; what a service needs beyond that it takes with
// Elemento / Texto / Elementos.
class TRespostaDFe : public TRetornoComum
{
public:
    TRespostaDFe();
    ~TRespostaDFe();
    TRespostaDFe(const TRespostaDFe&) = delete;
    TRespostaDFe& operator=(const TRespostaDFe&) = delete;

    // Parses the text and reads the header (from the root, or from its child `grupo`) and the
    // protocol. False with Erro set when the text does not parse, the root is not the one the
    // reading asks for or a header value is refused; the header then stays as it was.
    [[nodiscard]] bool Ler(const QString& AXml, const TLeituraRetorno& ALeitura = TLeituraRetorno(),
                           const QString& AGrupo = QString());

    TFiscXmlNode* Raiz() const;
    // The first element of that local name under the root (the root itself included), or null.
    TFiscXmlNode* Elemento(const QString& ANome) const;
    // Its trimmed text ("" when absent).
    QString Texto(const QString& ANome) const;
    // The text of every element of that local name, each as a text of its own (namespaces declared).
    QStringList Elementos(const QString& ANome) const;

    QString XmlRetorno;
    TProtocoloDFe Protocolo;
    QString Erro;

    // The protocol under `no` (its first infProt); Presente false when there is none.
    static TProtocoloDFe LerProtocolo(const TFiscXmlNode* no);

private:
    std::unique_ptr<TFiscXmlDocument> FDoc;
};
