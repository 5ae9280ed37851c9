/*
 * Reads and writes the XML signature block, converts node contents to typed values and cleans text
 * on its way into or out of XML. The typed reader hands the conversion to FiscCampo and turns a
 * failed one into an exception that names the node; the signature and CNPJ/CPF readers are built
 * on it. The text helpers work on plain strings without parsing, so they act on matching
 * characters wherever they stand. They keep no state and return new text.
 */
#include "fiscal/engine/FiscXmlBase.h"
#include "fiscal/engine/FiscCampo.h"
#include "common/base/FiscTexto.h"

#include <QRegularExpression>

namespace {

// Escapes the two angle brackets, the ampersand and the double quote, which serves both element
// text and the quoted URI attribute.
QString escapeXml(const QString& text)
{
    return text.toHtmlEscaped();
}

// Every occurrence replaced until none is left (the replacement may create new ones).
QString replaceUntilStable(QString text, const QString& from, const QString& to)
{
    while (text.contains(from)) text.replace(from, to);
    return text;
}

} // namespace

void TSignature::Clear()
{
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
    IdSignature.clear();
    IdSignatureValue.clear();
}

QString TSignature::GerarXML() const
{
    using namespace FiscXmlBase;
    // IdSignature and IdSignatureValue land inside the opening tags without escaping, so a value
    // that is not empty must bring its own leading blank. The other record fields are escaped.
    return QStringLiteral("<Signature xmlns=\"") + QLatin1String(kXmlDsigNamespace) + QLatin1Char('"') + IdSignature +
           QStringLiteral("><SignedInfo><CanonicalizationMethod Algorithm=\"") + QLatin1String(kC14N) +
           QStringLiteral("\"/><SignatureMethod Algorithm=\"") + QLatin1String(kRsaSha1) +
           QStringLiteral("\"/><Reference URI=\"") + escapeXml(URI) +
           QStringLiteral("\"><Transforms><Transform Algorithm=\"") + QLatin1String(kEnvelopedSignature) +
           QStringLiteral("\"/><Transform Algorithm=\"") + QLatin1String(kC14N) +
           QStringLiteral("\"/></Transforms><DigestMethod Algorithm=\"") + QLatin1String(kSha1) +
           QStringLiteral("\"/><DigestValue>") + escapeXml(DigestValue) +
           QStringLiteral("</DigestValue></Reference></SignedInfo><SignatureValue") + IdSignatureValue +
           QLatin1Char('>') + escapeXml(SignatureValue) +
           QStringLiteral("</SignatureValue><KeyInfo><X509Data><X509Certificate>") + escapeXml(X509Certificate) +
           QStringLiteral("</X509Certificate></X509Data></KeyInfo></Signature>");
}

namespace FiscXmlBase {

// Differs from QString::trimmed: control characters below the blank go too, but a no-break space
// (code 160) stays.
QString Trim(const QString& text)
{
    int start = 0, end = text.size();
    while (start < end && text.at(start).unicode() <= 32) ++start;
    while (end > start && text.at(end - 1).unicode() <= 32) --end;
    return text.mid(start, end - start);
}

QVariant ObterConteudoTag(const TFiscXmlNode* node, TFiscTipoCampo tipo)
{
    // An absent node is read as empty text, so the field type decides the empty value. Callers can
    // therefore pass the result of a child search without testing it.
    const QString text = node ? node->Content() : QString();
    const bool floatIsInt = node && node->FloatIsIntString();
    // No value from Ler means the text does not fit the type; the exception then carries the node
    // name and the trimmed text.
    if (std::optional<QVariant> v = FiscCampo::Ler(tipo, text, FiscCampo::LeitorDom(floatIsInt))) return *v;
    throw EFiscXmlException(
        QStringLiteral("Node <%1> com conteúdo inválido. %2").arg(node ? node->Name() : QString(), Trim(text)));
}

QString ObterConteudoTag(const TFiscXmlAttribute* attribute)
{
    return attribute ? Trim(attribute->Content()) : QString();
}

QString ObterConteudoTagCNPJCPF(const TFiscXmlNode* node)
{
    if (!node) return QString();
    QString r = ObterConteudoTag(node->Childrens().Find(QStringLiteral("CNPJ")), TFiscTipoCampo::tcStr).toString();
    // The test is on content and not on presence, so an empty CNPJ element still lets the CPF be
    // read.
    if (Trim(r).isEmpty())
        r = ObterConteudoTag(node->Childrens().Find(QStringLiteral("CPF")), TFiscTipoCampo::tcStr).toString();
    return r;
}

void LerSignature(const TFiscXmlNode* node, TSignature& signature)
{
    if (!node) return;
    const auto text = [](const TFiscXmlNode* n) { return ObterConteudoTag(n, TFiscTipoCampo::tcStr).toString(); };
    // The search ignores the namespace prefix, as signed documents may or may not put one on these
    // elements. If SignedInfo or Reference is absent, URI and DigestValue keep what the record
    // held, so clear a record before using it again.
    if (const TFiscXmlNode* signedInfo = node->Childrens().FindAnyNs(QStringLiteral("SignedInfo"))) {
        if (const TFiscXmlNode* reference = signedInfo->Childrens().FindAnyNs(QStringLiteral("Reference"))) {
            signature.URI = ObterConteudoTag(reference->Attributes().Items(QStringLiteral("URI")));
            signature.DigestValue = text(reference->Childrens().FindAnyNs(QStringLiteral("DigestValue")));
        }
    }
    // Assigned in any case: without the element the field becomes empty, unlike those inside the
    // conditional blocks.
    signature.SignatureValue = text(node->Childrens().FindAnyNs(QStringLiteral("SignatureValue")));
    if (const TFiscXmlNode* keyInfo = node->Childrens().FindAnyNs(QStringLiteral("KeyInfo"))) {
        if (const TFiscXmlNode* x509 = keyInfo->Childrens().FindAnyNs(QStringLiteral("X509Data")))
            signature.X509Certificate = text(x509->Childrens().FindAnyNs(QStringLiteral("X509Certificate")));
    }
}

QString NormatizarBoolean(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? QStringLiteral("True")
                                                                         : QStringLiteral("False");
}

namespace {

// Printable ASCII without blanks at either end and without two blanks in a row: nothing of
// FiltrarTextoXML changes such a text, whatever its options.
bool semNadaAFiltrar(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    if (n == 0) return true;
    if (p[0] == u' ' || p[n - 1] == u' ') return false;
    char16_t anterior = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        // Line breaks and tabs fall below 0x20 and accented letters above 0x7E, so either sends
        // the text to the full filter.
        if (c < 0x20 || c > 0x7E || (c == u' ' && anterior == u' ')) return false;
        anterior = c;
    }
    return true;
}

} // namespace

QString FiltrarTextoXML(bool retirarEspacos, const QString& text, bool retirarAcentos, bool substituirQuebras,
                        const QString& quebraLinha)
{
    // Spares ordinary text the copies and replacements below.
    if (semNadaAFiltrar(text)) return text;
    QString r = text;
    if (retirarAcentos) r = FiscTexto::RetirarAcentos(r);
    // One pass only halves a run, so it repeats: four blanks become two, then one. Each pass
    // shortens the text, which is why it ends.
    if (retirarEspacos) r = replaceUntilStable(r, QStringLiteral("  "), QStringLiteral(" "));
    if (substituirQuebras) {
        // The pair must go before the lone CR. In the other order, CR LF would become two LFs and
        // give two separators; this way "a", CR LF, "b" becomes "a;b" with the default.
        r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (quebraLinha != QLatin1String("\n")) r.replace(QLatin1Char('\n'), quebraLinha);
    }
    return Trim(r);
}

QString RemoverIdentacao(const QString& text)
{
    QString r = text;
    r.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QString before;
    // Each round takes one blank from either side of a tag, so an indent of four needs several
    // rounds. Blanks at the edges of an element's text go as well; tabs stay.
    do {
        before = r;
        r.replace(QStringLiteral(" <"), QStringLiteral("<"));
        r.replace(QStringLiteral("> "), QStringLiteral(">"));
    } while (r != before);
    return r;
}

QString EscaparTags(const QString& text)
{
    // The ampersand is left alone, so entities already in the text are not escaped twice.
    QString r = text;
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return r;
}

QString RestaurarTags(const QString& text)
{
    QString r = text;
    // Ampersand entities are not restored, so a doubly escaped bracket stays as it is.
    r.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    r.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    r.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    return r;
}

QString IncluirCDATA(const QString& text)
{
    return QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>");
}

QString RemoverCDATA(const QString& text)
{
    // Drops just the markers, for any number of sections, and leaves their content as written.
    QString r = text;
    r.remove(QStringLiteral("<![CDATA["));
    r.remove(QStringLiteral("]]>"));
    return r;
}

QString RemoverPrefixos(const QString& text, const QStringList& prefixes)
{
    QString r = text;
    for (const QString& p : prefixes) {
        // A prefix must include its colon: with "ns1:", the tag name ns1:Nota becomes Nota.
        // Attribute names and xmlns declarations stay, since only text right after an opening
        // bracket or its slash matches.
        r.replace(QStringLiteral("<") + p, QStringLiteral("<"));
        r.replace(QStringLiteral("</") + p, QStringLiteral("</"));
    }
    return r;
}

QString RemoverPrefixosDesnecessarios(const QString& text)
{
    static const QStringList prefixes = {
        "ns1:", "ns2:", "ns3:", "ns4:", "ns5:", "tc:", "ii:", "p1:", "nfse:", "m:", "s01:"};
    return RemoverPrefixos(text, prefixes);
}

QString LimparQuebrasLinha(const QString& text)
{
    QString r = text;
    r.remove(QStringLiteral("\r\n"));
    r.remove(QStringLiteral("\n\n"));
    // Break tags become ";" while real line breaks are removed without a substitute, so words on
    // two lines are joined.
    r.replace(QStringLiteral("<br >"), QStringLiteral(";"));
    r.replace(QStringLiteral("<br>"), QStringLiteral(";"));
    r.replace(QStringLiteral("</br>"), QStringLiteral(";"));
    // Doubly escaped brackets are deleted, not decoded, together with the character references for
    // CR.
    for (const char* gone : {"&#xD;", "&#xd;", "&amp;lt;", "&amp;gt;", "&#13;", "\t", "\n", "\r"})
        r.remove(QLatin1String(gone));
    return r;
}

} // namespace FiscXmlBase
