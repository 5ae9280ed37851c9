#pragma once
#include "fiscal/cte/model/CTeClasses.h"
#include "fiscal/engine/FiscXmlWriter.h"

#include <QString>
#include <QStringList>

class TDFeSSL;

// Writes one CT-e (model 57, road) or CT-e OS (model 67, road OS) of layout 4.00. The key and Id
// come from the tree (CTeUtil::GerarChave first); the technical responsible's hashCSRT from the
// CSRT given; infCTeSupl when the tree carries its QR text. The tree in Document() is what gets
// signed (TDFeSSL::Assinar with "CTe"/"CTeOS" and "infCte").
class TCTeXmlWriter : public TFiscXmlWriter
{
public:
    explicit TCTeXmlWriter(TCTe& ACTe);

    bool GerarXml() override;
    QString ObterNomeArquivo() const override { return CTeUtil::NomeArquivo(FCTe); }
    // The written text (no declaration).
    QString Xml() const;

    // Technical responsible's security code (written as idCSRT + hashCSRT when both are given).
    int IdCSRT = 0;
    QString CSRT;

    // The root element's name of the model: "CTe" or "CTeOS".
    static QString TagDocumento(const TCTe& ACTe);
    // The processed form: the signed document (with or without declaration) and its protocol
    // inside cteProc / cteOSProc.
    static QString GerarProcessado(const TCTe& ACTe, const QString& AXmlAssinado, const QString& AXmlProtocolo);

protected:
    std::unique_ptr<TFiscXmlWriterOptions> CreateOptions() override;

private:
    using No = std::unique_ptr<TFiscXmlNode>;
    No gerarIde();
    No gerarEmit();
    void gerarParte(TFiscXmlNode* pai, const QString& tag, const QString& tagEnder, const TParteCTe& p, bool fant,
                    bool isuf);
    void gerarEndereco(TFiscXmlNode* pai, const QString& tag, const TEnderecoCTe& e, bool emitente);
    No gerarVPrest();
    No gerarImp();
    No gerarInfCTeNorm();
    No gerarRespTec();
    void add(TFiscXmlNode* pai, TFiscTipoCampo tipo, const char* tag, int min, int max, int ocorr,
             const QVariant& valor);
    No elemento(const char* nome);

    TCTe& FCTe;
};

// Schema checks of CT-e messages against the official 4.00 package in a folder. The main schema
// skips the modal (infModal) and the event detail (detEvento): their contents are checked against
// their own schemas. A failure raises EFiscDFeException with the schema's text.
namespace TCTeValidador {

// The document (CTe or CTeOS, signed) and its modal.
void ValidarDocumento(TDFeSSL& ASSL, const QString& APastaSchemas, const QString& AXml);
// An event request (eventoCTe) and its detail (evCancCTe, evCCeCTe...: the detail's own schema).
void ValidarEvento(TDFeSSL& ASSL, const QString& APastaSchemas, const QString& AXml);
// Any message against one schema file of the folder ("consStatServCTe_v4.00.xsd"...).
void ValidarMensagem(TDFeSSL& ASSL, const QString& APastaSchemas, const QString& AXml, const QString& ASchema);
// Schema file of a modal or event detail element ("rodo" -> cteModalRodoviario_v4.00.xsd).
QString SchemaDoElemento(const QString& ANomeElemento);

} // namespace TCTeValidador
