#pragma once
#include "fiscal/engine/FiscConversao.h"

#include <QDateTime>
#include <QString>

// The authorisation protocol of one fiscal document (NF-e, CT-e, MDF-e...) and the
// processed document that joins the signed document and its protocol inside a wrapper
// element ("nfeProc", "cteProc"...). Generic over the document's tag ("NFe") and namespace.
//
// GerarXML with XML_DFe and XML_prot given only wraps them. With both empty it reads the
// signed document from PathDFe and the protocol from a batch-result answer
// (PathRetConsReciDFe: the protocol whose key is the document's), from a protocol-query
// answer (PathRetConsSitDFe), or builds it from the fields. A missing file raises
// EFiscDFeException ("Arquivo não encontrado").
class TProcDFe
{
public:
    TProcDFe(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupo, const QString& AtagDFe);

    // Everything but the four values given at creation.
    void Assign(const TProcDFe& Source);
    QString GerarXML();

    QString pVersao() const { return FpVersao; }
    QString pNameSpace() const { return FpNameSpace; }
    QString ptagGrupo() const { return FptagGrupo; }
    QString ptagDFe() const { return FptagDFe; }

    QString PathDFe;
    QString PathRetConsReciDFe;
    QString PathRetConsSitDFe;
    QString Id;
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
    QString XML_DFe;
    QString XML_prot;

private:
    QString protocoloDoRecibo(const QString& resposta);
    QString protocoloDaSituacao(const QString& resposta) const;
    QString protocoloDosCampos() const;

    QString FpVersao;
    QString FpNameSpace;
    QString FptagGrupo;
    QString FptagDFe;
};
