#pragma once
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/FiscXmlBase.h"
#include "common/xml/FiscXmlDocument.h"

#include <QString>
#include <QVariant>
#include <memory>

class QIODevice;

// Base of the DOM-based fiscal XML readers: keeps the loaded text and the document and offers
// the typed content getter.
class TFiscXmlReader
{
public:
    TFiscXmlReader();
    virtual ~TFiscXmlReader();
    TFiscXmlReader(const TFiscXmlReader&) = delete;
    TFiscXmlReader& operator=(const TFiscXmlReader&) = delete;

    // The document text last loaded.
    QString Arquivo;
    TFiscXmlDocument& Document() { return *m_document; }
    const TFiscXmlDocument& Document() const { return *m_document; }

    // Reads an XML file in the encoding it declares (byte-order mark, else the XML declaration,
    // else UTF-8); every line is kept followed by CR LF. A missing or unreadable file raises
    // EFiscException; a file above the size limit or with bytes not valid in its encoding raises
    // EFiscXmlException with the document model's message (FiscXmlEntrada.h).
    bool CarregarArquivo(const QString& caminhoArquivo);
    // Reads the stream from its current position to its end, checked and decoded as above.
    bool CarregarArquivo(QIODevice& stream);

    virtual bool LerXml() = 0;
    // ObterConteudoTag of the node (the type's empty value for an absent node).
    virtual QVariant ObterConteudo(const TFiscXmlNode* node, TFiscTipoCampo tipo) const;
    // The child CNPJ's text, or the child CPF's when the first is empty.
    QString ObterCNPJCPF(const TFiscXmlNode* node) const;

protected:
    // Parses Arquivo into Document (the text is already decoded, so any encoding named in
    // its declaration is overridden).
    void CarregarDocumento();

private:
    std::unique_ptr<TFiscXmlDocument> m_document;
};
