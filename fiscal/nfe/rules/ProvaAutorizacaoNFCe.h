#pragma once
// What an answer of the tax authority proves about one document, read from the message itself
// (the send's retEnviNFe, the batch result's retConsReciNFe, the consultation's retConsSitNFe).
//
// An authorisation is proven only by a protocol (protNFe) of the authority's namespace, for the
// document's own key, with the digest of the document as it was signed and sent, an authorised
// status (100, 150) and a protocol number. A bare status 100, a protocol of another key or of
// another digest, an answer in another namespace, a cut answer or one that is not XML prove
// nothing: the outcome of the send stays unknown.
#include <QString>

#include <vector>

namespace uProvaAutorizacaoNFCe {

// The authority's namespace.
extern const QString kNamespaceNFe;

struct TProtocoloLido
{
    QString Chave;
    QString Digest;
    int cStat = 0;
    QString xMotivo;
    QString Protocolo;
    // The protNFe written again without prefixes under the default namespace of the caller, as a
    // processed document carries it.
    QString Texto;
};

struct TRespostaLida
{
    bool Legivel = false;      // whole, well-formed XML
    bool DaAutoridade = false; // its root element is of the authority's namespace
    QString Raiz;              // local name of the root element
    int cStat = 0;             // the root's status
    QString xMotivo;
    std::vector<TProtocoloLido> Protocolos; // protNFe of the authority's namespace, in order
};

// Reads a message (an empty or blank text is not readable).
TRespostaLida LerResposta(const QString& mensagem);

// The protocol that proves the authorisation of `chave` signed with `digest`; null when none.
const TProtocoloLido* ProtocoloComprovado(const TRespostaLida& resposta, const QString& chave, const QString& digest);
bool AutorizacaoComprovada(const QString& mensagem, const QString& chave, const QString& digest);

// The processed document (nfeProc, version 4.00) of a signed document and the protocol in
// `resposta` that proves its authorisation (ProtocoloComprovado); empty when the answer proves
// nothing for it. The document goes in byte for byte as signed; the protocol is written again in
// the authority's namespace.
QString MontarNfeProc(const QString& xmlAssinado, const QString& resposta);
// The same from an answer read once (LerResposta).
QString MontarNfeProc(const QString& xmlAssinado, const TRespostaLida& resposta);

// The DigestValue of a signed document (first one found); empty when none.
QString DigestDoDocumento(const QString& xmlAssinado);
// The key of a signed document (Id of infNFe without "NFe"); empty when none.
QString ChaveDoDocumento(const QString& xml);

} // namespace uProvaAutorizacaoNFCe
