#pragma once
#include <QByteArray>
#include <QString>

#include <mutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlstring.h>

#include "common/xml/FiscXmlDocument.h"

// Set-up of libxml2 and text crossing between Qt and libxml2, for the engine's libxml2 code.
namespace FiscLibXml2 {

// The bytes as libxml2 text (owned by the QByteArray while in use).
inline const xmlChar* X(const QByteArray& b)
{
    return reinterpret_cast<const xmlChar*>(b.constData());
}

// libxml2 text as a QString; null gives the null QString.
inline QString fromX(const xmlChar* s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

// Takes (and frees) a string allocated by libxml2.
inline QString takeX(xmlChar* s)
{
    QString r = fromX(s);
    if (s) xmlFree(s);
    return r;
}

// Sets libxml2 up once for the process, before its first use.
inline void initLibXml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LIBXML_TEST_VERSION
        xmlInitParser();
    });
}

// The libxml2 objects behind the XML document model (owned by their wrappers).
struct Acesso
{
    static xmlDocPtr Doc(const TFiscXmlDocument& d) { return d.xmlDoc(); }
    // The document's tree, handed over: the caller frees it (xmlFreeDoc); the document goes on empty.
    static xmlDocPtr Ceder(TFiscXmlDocument& d) { return d.cederXmlDoc(); }
    static xmlNodePtr No(const TFiscXmlNode& n) { return n.xmlNode(); }
    static xmlAttrPtr Atributo(const TFiscXmlAttribute& a) { return a.xmlAttr(); }
    static xmlNsPtr Namespace(const TFiscXmlNamespace& n) { return n.xmlNs(); }
};

// Parses outside XML with the safe options (no DTD loading, entity substitution or network);
// raises EFiscXmlException on any failure or on a DOCTYPE. The caller owns (xmlFreeDoc) the result.
xmlDocPtr ParseSafe(const QByteArray& xml, const char* forcedEncoding = nullptr);

} // namespace FiscLibXml2
