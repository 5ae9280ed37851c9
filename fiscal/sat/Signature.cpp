/*
 * Holds the signature values of a SAT document and writes them as an XML-Signature block into the
 * object's own generator. GerarXML computes no digest or signature: it places the stored values
 * inside a fixed set of algorithm tags, so they must be filled in first.
 */
#include "fiscal/sat/Signature.h"

using namespace CFeSAT;

void TSignature::Clear()
{
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

void TSignature::Assign(const TSignature& outra)
{
    if (&outra == this) return;
    // Just the four values are copied; the generator, with its text, alerts and options, stays
    // that of this object.
    URI = outra.URI;
    DigestValue = outra.DigestValue;
    SignatureValue = outra.SignatureValue;
    X509Certificate = outra.X509Certificate;
}

bool TSignature::GerarXML()
{
    using T = TFiscTipoCampo;
    // Text and alerts are cleared so that a repeated call writes one block and the result speaks
    // for this run alone.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    // The caller's option is kept here and put back before the end; a return added in between must
    // restore it too.
    const bool resumido = Gerador.Opcoes.TagVaziaNoFormatoResumido;
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false; // empty values as <tag></tag>
    Gerador.wGrupo(QStringLiteral("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\""), QStringLiteral("XS01"));
    Gerador.wGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    Gerador.wGrupo(QStringLiteral(
                       "CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/"),
                   QStringLiteral("XS03"));
    Gerador.wGrupo(QStringLiteral("SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/"),
                   QStringLiteral("XS05"));
    // The reference needs exactly one leading hash: "CFe123" becomes "#CFe123", "#CFe123" stays as
    // it is, and an empty URI stays empty.
    Gerador.wGrupo(QStringLiteral("Reference URI=\"") + (URI.isEmpty() || URI.startsWith(QLatin1Char('#')) ? URI : QStringLiteral("#") + URI) +
                       QStringLiteral("\""),
                   QStringLiteral("XS07"));
    Gerador.wGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    Gerador.wGrupo(QStringLiteral("Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/"),
                   QStringLiteral("XS12"));
    Gerador.wGrupo(QStringLiteral("Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/"),
                   QStringLiteral("XS13"));
    Gerador.wGrupo(QStringLiteral("/Transforms"));
    Gerador.wGrupo(QStringLiteral("DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/"),
                   QStringLiteral("XS15"));
    Gerador.wCampo(T::tcStr, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 0, 999, 1, DigestValue);
    Gerador.wGrupo(QStringLiteral("/Reference"));
    Gerador.wGrupo(QStringLiteral("/SignedInfo"));
    Gerador.wCampo(T::tcStr, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 0, 999, 1, SignatureValue);
    Gerador.wGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    Gerador.wGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    Gerador.wCampo(T::tcStr, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 0, 999, 1, X509Certificate);
    Gerador.wGrupo(QStringLiteral("/X509Data"));
    Gerador.wGrupo(QStringLiteral("/KeyInfo"));
    Gerador.wGrupo(QStringLiteral("/Signature"));
    Gerador.Opcoes.TagVaziaNoFormatoResumido = resumido;
    return Gerador.ListaDeAlertas.isEmpty();
}
