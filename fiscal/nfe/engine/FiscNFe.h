#pragma once
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/nfe/engine/ConfiguracoesNFe.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/nfe/model/FiscNFeImpressao.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The NF-e/NFC-e engine: the component TFiscNFe through which the programs reach the NF-e
// services, its document collection TNotasFiscais of NotaFiscal items (generate, sign,
// validate, verify, save, print, mail), the NFC-e QR code, consultation address and
// contingency key.

// Failures of the NF-e engine (collection, web-service set).
class EFiscNFeException : public EFiscDFeException
{
public:
    using EFiscDFeException::EFiscDFeException;
};

class TFiscNFe;
class TNotasFiscais;

// One document of the collection: its tree, its writer, and the texts the steps of issuing
// produce. XML texts are UTF-8 text behind the UTF-8 declaration.
class NotaFiscal
{
public:
    explicit NotaFiscal(TNotasFiscais& colecao);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;
    // Copies the document tree, the texts and the file name of another item.
    void Assign(const NotaFiscal& src);

    // The tree for changing it: from then on the signed text the note holds is no longer taken
    // for the tree's own without writing the tree again (AssinaturaAtual). Readers use the const
    // form (std::as_const(nota).NFe()), which leaves that standing.
    TNFe& NFe()
    {
        FIntacta = false;
        FAlcancada = true;
        return *FNFe;
    }
    const TNFe& NFe() const { return *FNFe; }
    TNFeXmlWriter& NFeW()
    {
        FIntacta = false;
        FAlcancada = true;
        return *FNFeW;
    }
    TNotasFiscais& Colecao() const { return *FColecao; }
    // Position in the collection.
    int Index() const;

    QString XML() const { return FXMLOriginal; }
    // Loads the text (LerXML).
    void SetXML(const QString& AXML) { LerXML(AXML); }
    // Keeps the text as XMLOriginal (signed text: XMLAssinado too) and reads it into a fresh
    // tree; raises the reader's errors (text that does not parse, no infNFe, ...).
    bool LerXML(const QString& AXML);
    QString XMLOriginal() const { return FXMLOriginal; }
    // Stores the text in UTF-8 form with the UTF-8 declaration; XMLAssinado becomes the same
    // text when it holds a signature, else empty.
    void SetXMLOriginal(const QString& Value);
    // The signed XML, signing the document first when it is not signed yet.
    QString GetXMLAssinado();
    QString XMLAssinado() { return GetXMLAssinado(); }
    void SetXMLAssinado(const QString& Value)
    {
        FXMLAssinado = Value;
        FIntacta = false;
    }

    bool Confirmada() const;
    bool Processada() const;
    bool Cancelada() const;
    int cStat() const;
    QString Msg() const;
    // infNFe.ID from its first pair of consecutive digits on (the literal "NFe" dropped).
    QString NumID() const;

    // The reader's alerts of a document loaded from XML (a key that disagrees with its fields),
    // then the writer's alerts of the last generation and of the QR code, one per line.
    QString Alertas() const { return FAlertas; }
    QString ErroValidacao() const { return FErroValidacao; }
    QString ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
    QString ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }
    void SetErroRegrasdeNegocios(const QString& v) { FErroRegrasdeNegocios = v; }
    QString NomeArq() const { return FNomeArq; }
    void SetNomeArq(const QString& v) { FNomeArq = v; }

    // Writes the tree as XML (writer options from the configuration); returns XMLOriginal.
    QString GerarXML();
    // Generates again and signs; an NFC-e (or a simplified type-2 DANFE) then gets its QR code
    // and consultation address. Saves the signed text when saving is on.
    void Assinar();
    // The signed text the note holds (read from a signed document or signed here) is still the
    // signature of the tree as it stands: the signed element the tree writes now is the one in
    // that text, and the certificate in it is the one the engine signs with. Signing again would
    // give the same text (the signature is deterministic), so a send may keep it. False on any
    // doubt (no signed text, another certificate, a failure writing the tree).
    // A tree read from the signed text into a note whose tree was never handed out for change
    // (LoadFromString's new notes) and not reached for change since (NFe(), NFeW(), Assign, a new
    // text, signing) is that text's own without writing it again; any other tree (one signed here
    // included: a reference to it may be kept and written through after signing) is written and
    // its signed element compared with the text's.
    [[nodiscard]] bool AssinaturaAtual();
    // Whether the tree is still the one the signed text was read into, untouched.
    bool ArvoreIntacta() const { return FIntacta; }
    // Schema validation; raises EFiscNFeException on failure.
    void Validar();
    // Whether Validar checks the tree the reader made of the signed text (read from it, untouched
    // since, and that text is the NFe checked) instead of parsing the text again.
    bool ValidaNaArvoreLida() const;
    // Signature check; false with ErroValidacao set on failure, raises nothing itself.
    [[nodiscard]] bool VerificarAssinatura();
    // The tax authority's business rules on the document, against the engine's clock in its
    // configured time zone; the failures go to ErroRegrasdeNegocios. Raises nothing itself.
    [[nodiscard]] bool ValidarRegrasdeNegocios();

    bool GravarXML(const QString& NomeArquivo = QString(), const QString& PathArquivo = QString());
    bool GravarStream(QIODevice& AStream);
    [[nodiscard]] bool GravarTXT(const QString& NomeArquivo = QString(), const QString& PathArquivo = QString());
    QString GerarTXT() const { return QString(); }
    // An empty name is the key's file name; a name with a folder is used as it is; otherwise
    // the given folder (or the configured document folder) + the name.
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = QString(), QString PathArquivo = QString());
    // The 44-digit access key + "-nfe.xml"; raises "ID Inválido. Impossível Salvar XML" when the
    // document's identifier does not give a 44-digit key.
    QString CalcularNomeArquivo() const;
    // The configured document folder of this document (issue date or today, issuer, model).
    QString CalcularPathArquivo();

    void Imprimir();
    void ImprimirPDF();
    bool ImprimirPDF(QIODevice& AStream);

    // Mails the XML (named after the access key) and, with EnviaPDF and a linked DANFE, its PDF.
    void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem = {},
                     bool EnviaPDF = true, const QStringList& sCC = {}, const QStringList& Anexos = {},
                     const QStringList& sReplyTo = {}, bool ManterPDFSalvo = true, const QStringList& sBCC = {});

private:
    friend class TNotasFiscais;
    TFiscNFe& motor() const;
    TConfiguracoesNFe& configuracoes() const;
    QString textoParaVerificar(QString& erro) const;
    // The reader's last parse is of exactly the text `nfe` (an NFe).
    bool arvoreLidaE(const QString& nfe) const;
    void montarInfNFeSupl();
    // GerarXML without writing the text out: the writer's tree, alerts and file name.
    void gerarArvore();

    TNotasFiscais* FColecao;
    std::unique_ptr<TNFe> FNFe;
    std::unique_ptr<TNFeXmlWriter> FNFeW;
    std::unique_ptr<TNFeXmlReader> FNFeR;
    QString FXMLAssinado;
    QString FXMLOriginal;
    QString FAlertas;
    QString FAlertasLeitura;
    QString FErroValidacao;
    QString FErroValidacaoCompleto;
    QString FErroRegrasdeNegocios;
    QString FNomeArq;
    // The tree is the one FXMLAssinado was read into, and nothing reached it for change since
    // (see NFe()).
    bool FIntacta = false;
    // The tree or its writer was ever handed out for change: a reference to it may still be held.
    bool FAlcancada = false;
};

// The documents the component works on, in order. Items live as long as the collection or
// until Clear/Delete; references to them stay valid while they live.
class TNotasFiscais
{
public:
    // The owner must be a TFiscNFe: "AOwner deve ser do tipo TFiscNFe" otherwise.
    explicit TNotasFiscais(TFiscDFe* AOwner);
    ~TNotasFiscais();
    TNotasFiscais(const TNotasFiscais&) = delete;
    TNotasFiscais& operator=(const TNotasFiscais&) = delete;

    TFiscNFe& FiscNFe() const { return *FFiscNFe; }
    TConfiguracoesNFe& Configuracoes() const;

    // A new document with the defaults of the configuration, appended / at Index.
    NotaFiscal& Add();
    NotaFiscal& New() { return Add(); }
    NotaFiscal& Insert(int Index);
    NotaFiscal& GetItem(int Index) const;
    NotaFiscal& Items(int Index) const { return GetItem(Index); }
    NotaFiscal& operator[](int Index) const { return GetItem(Index); }
    // Copies Value into the item at Index.
    void SetItem(int Index, const NotaFiscal& Value);
    int Count() const { return int(FItens.size()); }
    void Clear();
    void Delete(int Index);
    int IndexOf(const NotaFiscal* item) const;

    void GerarNFe();
    void Assinar();
    void Validar();
    [[nodiscard]] bool VerificarAssinatura(QString& Erros);
    // Business rules on every document; Erros gathers each failing document's text once
    // (a text already listed is not repeated).
    [[nodiscard]] bool ValidarRegrasdeNegocios(QString& Erros);
    // Each document to its file: with no name, its key's name in the given (or configured)
    // folder; with a name and one document, that name; with a name and several documents, the
    // name with each one's access key before the extension ("lote-<key>.xml"), so that no
    // document overwrites another.
    bool GravarXML(const QString& APathNomeArquivo = QString());
    [[nodiscard]] bool GravarTXT(const QString& APathNomeArquivo = QString());

    // Loading: every NFe / nfeProc / procNFe of the text, in order, each into a new item
    // (AGerarNFe: its XML generated again). True when the collection holds a document
    // afterwards. Files and streams are read through the XML reader's checks (size limit,
    // bytes valid in the declared encoding); an unreadable file raises.
    [[nodiscard]] bool LoadFromString(const QString& AXMLString, bool AGerarNFe = false);
    [[nodiscard]] bool LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe = false);
    [[nodiscard]] bool LoadFromStream(QIODevice& AStream, bool AGerarNFe = false);

    void Imprimir();
    void ImprimirCancelado();
    void ImprimirResumido();
    void ImprimirPDF();
    void ImprimirPDF(QIODevice& AStream);
    void ImprimirResumidoPDF();
    void ImprimirResumidoPDF(QIODevice& AStream);

private:
    TFiscNFeDANFe& VerificarDANFE() const;
    std::unique_ptr<NotaFiscal> novoItem();

    TFiscNFe* FFiscNFe;
    std::vector<std::unique_ptr<NotaFiscal>> FItens;
};

// The NF-e/NFC-e engine component.
class TFiscNFe : public TFiscDFe, public TFiscNFeServicoImpressao
{
public:
    TFiscNFe();
    ~TFiscNFe() override;

    TNotasFiscais& NotasFiscais() { return *FNotasFiscais; }
    const TNotasFiscais& NotasFiscais() const { return *FNotasFiscais; }
    TStatusFiscNFe Status() const { return FStatus; }
    // Stores a new value and calls OnStatusChange (only on a change).
    void SetStatus(TStatusFiscNFe stNewStatus);

    TConfiguracoesNFe& Configuracoes() { return static_cast<TConfiguracoesNFe&>(TFiscDFe::Configuracoes()); }
    const TConfiguracoesNFe& Configuracoes() const
    {
        return static_cast<const TConfiguracoesNFe&>(TFiscDFe::Configuracoes());
    }
    // Whether a query or event that finds the document cancelled rewrites its kept XML.
    bool AtualizarXMLCancelado() const { return Configuracoes().Geral().AtualizarXMLCancelado(); }
    void SetAtualizarXMLCancelado(bool v) { Configuracoes().Geral().SetAtualizarXMLCancelado(v); }

    // "NFCe" when the configured model is moNFCe, else "NFe".
    QString GetNomeModeloDFe() const override;
    QString GetNameSpaceURI() const override;
    // The schema name of a known service ("NFeAutorizacao" gives "Nfe"); empty otherwise.
    QString NomeServicoToNomeSchema(const QString& NomeServico) const override;

    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);
    // Whether the layout is the authorisation one (LayNfeAutorizacao) rather than the old reception.
    static bool EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo);
    static TSchemaNFe IdentificaSchema(const QString& AXML);
    // Path of the schema file of the layout's service at that version; empty when none.
    QString GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
    QString GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);

    using TFiscDFe::LerServicoDeParams;
    using TFiscDFe::LerVersaoDeParams;
    // Address, WSDL service and SOAP action of a layout's service for the configured state
    // (or contingency environment), environment and layout version; Versao comes back as the
    // version found.
    void LerServicoDeParams(TLayOut LayOutServico, double& Versao, QString& URL, QString& Servico, QString& SoapAction);
    // The version of the layout's service found for the configured state, as "4.00".
    QString LerVersaoDeParams(TLayOut LayOutServico);

    // Runs the engine core's mail with the status stNFeEmail, back to stIdle also on failure.
    void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList* sMensagem = nullptr,
                     const QStringList* sCC = nullptr, const QStringList* Anexos = nullptr,
                     const QByteArray* StreamNFe = nullptr, const QString& NomeArq = QString(),
                     const QStringList* sReplyTo = nullptr, const QStringList* sBCC = nullptr) override;

    // ---- NFC-e QR code, consultation address, contingency key
    // veqr000 for layouts up to 3.10; otherwise at least veqr100.
    static TpcnVersaoQrCode AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML);
    QString GetURLConsultaNFCe(int CUF, TFiscTipoAmbiente TipoAmbiente, double Versao) const override;
    // The QR-code text of the document; empty when versions 1 and 2 have no CSC configured
    // (UltimoAlertaQRCode then says why).
    QString GetURLQRCode(const TNFe& FNFe) const override;
    QString GetURLQRCode(int CUF, TFiscTipoAmbiente TipoAmbiente, const QString& AChaveNFe, const QString& Destinatario,
                         const QDateTime& DataHoraEmissao, Currency ValorTotalNF, Currency ValorTotalICMS,
                         const QString& DigestValue, double Versao) const;
    // The 36-digit contingency key printed on a DANFE issued in contingency.
    QString GerarChaveContingencia(const TNFe& FNFe) const override;
    // Why the last GetURLQRCode gave no text (empty when it gave one).
    QString UltimoAlertaQRCode() const { return FUltimoAlertaQRCode; }

    // ---- what the printers use (TFiscNFeServicoImpressao)
    int NotasFiscaisCount() const override;
    const TNFe* NotaFiscalImpressao(int indice) const override;
    QString QuebradeLinha() const override;
    QString PastaPDFDocumento(const QString& pasta, const TNFe& nfe) const override;

    static const QString kAlertaSemCSC;

protected:
    std::unique_ptr<TConfiguracoes> CreateConfiguracoes() override;

private:
    QString GetURLQRCodeV1(const TNFe& FNFe) const;
    QString GetURLQRCodeV2(const TNFe& FNFe) const;
    QString GetURLQRCodeV3(const TNFe& FNFe) const;
    QString urlQRCodeBase(int CUF, TFiscTipoAmbiente tpAmb, double versaoQR) const;
    QString hashSHA1(const QString& texto) const;
    bool semCSC() const;

    std::unique_ptr<TNotasFiscais> FNotasFiscais;
    TStatusFiscNFe FStatus = TStatusFiscNFe::stIdle;
    mutable QString FUltimoAlertaQRCode;
};
