#pragma once
#include "fiscal/engine/FiscConversao.h"
#include "common/xml/FiscXmlDocument.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// XML-signature record: what a signed document carries in its Signature element.
// An empty URI means that no signature is held.
class TSignature
{
public:
    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;
    // Markup inserted verbatim by GerarXML (for example ` Id="Assinatura1"`).
    QString IdSignature;
    QString IdSignatureValue;

    void Clear();
    void Assign(const TSignature& source) { *this = source; }
    // The Signature element as text, without white space between elements.
    QString GerarXML() const;
};

// Typed reading of node contents, the writers' text filter and small text helpers.
namespace FiscXmlBase {

// Identifiers of the W3C XML signature and canonicalisation algorithms.
inline constexpr const char* kXmlDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr const char* kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr const char* kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr const char* kEnvelopedSignature = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
inline constexpr const char* kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";

// Removes the characters up to the blank (codes 0 to 32) at both ends.
QString Trim(const QString& text);

// The node's content, trimmed, converted by the field type:
//   tcStr, tcEsp, tcStrOrig, tcNumStr -> QString
//   tcInt -> int, tcInt64 -> qint64 (the digits of the text; 0 when empty or unreadable)
//   tcDe1..tcDe8, tcDe10 -> double (0 when unreadable; "." and "," both accepted, the last one is
//       the decimal mark; with the node's FloatIsIntString the text carries implied decimals)
//   tcDat, tcDatHor, tcDatCFe, tcDatHorCFe -> QDateTime (ISO 8601 and the compact forms; the
//       wall-clock time as written; the zero date 30/12/1899 for an empty text or the year 0000)
//   tcDatVcto (DD/MM/YYYY), tcDatUSA (MM/DD/YYYY), tcDatBol (DDMMYYYY) -> QDateTime
//   tcHor (hh:mm:ss), tcHorCFe (hhmmss) -> QTime (00:00:00 when empty)
//   tcBool, tcBoolStr -> bool (true only for "true" in any case)
// An absent node gives the empty value of the type. Malformed dates and hours raise EConvertError.
QVariant ObterConteudoTag(const TFiscXmlNode* node, TFiscTipoCampo tipo);
// The attribute's value trimmed; empty when the attribute is absent.
QString ObterConteudoTag(const TFiscXmlAttribute* attribute);
// The text of the child "CNPJ", or of the child "CPF" when the first is empty or absent.
QString ObterConteudoTagCNPJCPF(const TFiscXmlNode* node);

// Fills the record from a Signature element (any prefix); missing parts stay empty;
// nothing happens for an absent node. IdSignature and IdSignatureValue are not read.
void LerSignature(const TFiscXmlNode* node, TSignature& signature);

// "True" when the text is "true" in any case, otherwise "False".
QString NormatizarBoolean(const QString& text);

// The writers' text filter: accents removed (with retirarAcentos), runs of blanks reduced to one
// (with retirarEspacos), CR LF and lone CR turned into LF and every LF replaced by quebraLinha
// (with substituirQuebras, unless quebraLinha is LF itself); the result trimmed.
QString FiltrarTextoXML(bool retirarEspacos, const QString& text, bool retirarAcentos = true,
                        bool substituirQuebras = true, const QString& quebraLinha = QStringLiteral(";"));

// Helpers of the service-invoice providers.
QString RemoverIdentacao(const QString& text);
QString EscaparTags(const QString& text);
QString RestaurarTags(const QString& text);
QString IncluirCDATA(const QString& text);
QString RemoverCDATA(const QString& text);
QString RemoverPrefixos(const QString& text, const QStringList& prefixes);
QString RemoverPrefixosDesnecessarios(const QString& text);
QString LimparQuebrasLinha(const QString& text);

} // namespace FiscXmlBase
