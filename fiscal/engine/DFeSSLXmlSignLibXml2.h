#pragma once
#include "fiscal/engine/DFeSSL.h"

#include <QString>

struct _xmlDoc;

// Enveloped XML signatures (XML-DSig 1.0 with RSA) and schema validation over libxml2; digests
// and RSA signatures come from the facade's crypto strategy.
//
// Canonicalisation works on the original tree as a document subset (the signed element and its
// descendants, without the Signature element), so namespaces and xml:* attributes inherited from
// ancestors are rendered as the C14N recommendations require.
class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass
{
public:
    explicit TDFeSSLXmlSignLibXml2(TDFeSSL* ADFeSSL);
    ~TDFeSSLXmlSignLibXml2() override;
    QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignLibXml2"); }

    // An old signature is removed first. Then text content or attribute values holding CR or LF
    // are refused; line breaks between tags (formatting) are dropped before the digest, as the
    // result never carries them.
    QString Assinar(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
                    const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature,
                    const QString& IdAttr, const QString& IdSignatureValue) override;
    // Signs a copy of the document's tree when the document is written without declaration and
    // without indentation (a writer's); otherwise its text (the indentation, which Assinar keeps,
    // is not in the tree).
    QString AssinarDocumento(const TFiscXmlDocument& Documento, const QString& docElement, const QString& infElement,
                             const QString& SignatureNode, const QString& SelectionNamespaces,
                             const QString& IdSignature, const QString& IdAttr,
                             const QString& IdSignatureValue) override;
    // The same, the writer's tree taken over: no copy is made, and the tree signed is kept for
    // Validar and VerificarAssinatura as after Assinar. The document is left without root.
    QString AssinarDocumentoCedido(TFiscXmlDocument& Documento, const QString& docElement, const QString& infElement,
                                   const QString& SignatureNode, const QString& SelectionNamespaces,
                                   const QString& IdSignature, const QString& IdAttr,
                                   const QString& IdSignatureValue) override;
    // Compiled schemas are cached by file (path, size and modification time). MsgErro gets every
    // error of the run, one per line ("\r\n" between them): "Linha <n>, elemento <path>: <code> -
    // <message>".
    [[nodiscard]] bool Validar(const QString& ConteudoXML, const QString& ArqSchema, QString& MsgErro) override;
    // The same run on the given tree (left as it is).
    [[nodiscard]] bool ValidarArvore(const TFiscXmlDocument& Documento, const QString& ArqSchema,
                                     QString& MsgErro) override;
    // Without infElement the signature is looked for as when signing, then as the first one of
    // the document (an nfeProc's NFe). Every failure gives false with its text. The certificate
    // and key loaded for signing are left alone.
    [[nodiscard]] bool VerificarAssinatura(const QString& ConteudoXML, QString& MsgErro, const QString& infElement,
                                           const QString& SignatureNode, const QString& SelectionNamespaces,
                                           const QString& IdSignature, const QString& IdAttr,
                                           TDadosCertificado* Signatario) override;

    // The signature element searched for is always "Signature" of the XML-DSig namespace.
    virtual void VerificarValoresPadrao(QString& SignatureNode, QString& SelectionNamespaces);

    // Drops every cached compiled schema.
    static void LimparCacheSchemas();

private:
    void InitLibXML2();
    // The tree of the last signed document while the text given equals the one Assinar returned
    // (declaration aside), else null: validating or checking what was just signed needs no new
    // parse. Nothing changes the tree after Assinar built it.
    _xmlDoc* DocumentoAssinado(const QString& ConteudoXML) const;
    void DescartarAssinado();
    // What signing a document's tree needs first: the library ready, the last signed tree let
    // go, a root; gives the Id of the element to sign and the name of its Id attribute.
    QString PrepararArvore(const TFiscXmlDocument& Documento, const QString& docElement, const QString& IdAttr,
                           QString& idAttr);
    // Signs the parsed (or copied, or handed over) tree, which it takes over; uri is the Id of the
    // signed element. herdarNs: a tree built in memory, whose elements without namespace take
    // the default one in scope (as read from its text).
    QString AssinarArvore(_xmlDoc* arvore, const QString& uri, bool comDeclaracao, bool herdarNs,
                          const QString& docElement, const QString& infElement, const QString& IdSignature,
                          const QString& idAttr, const QString& IdSignatureValue);

    bool FLibXml2Inicializada = false;
    _xmlDoc* FUltimoDoc = nullptr;
    QString FUltimoTexto;
};

// The signature template: one line, no white space between tags.
QString SignatureElement(const QString& URI, bool AddX509Data, const QString& IdSignature, TSSLDgst Digest,
                         const QString& IdSignatureValue, TSSLC14NMode C14NMode);

// The Id value of the document element: from the first "<" + docElement, the value of the first
// IdAttr + "=" (default "Id"), double-quoted. Empty when there is none.
QString EncontrarURI(const QString& ConteudoXML, const QString& docElement = QString(),
                     const QString& IdAttr = QString());
