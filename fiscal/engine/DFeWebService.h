#pragma once
#include "fiscal/engine/RetornoComum.h"

#include <QString>
#include <QStringList>

#include <exception>

class TFiscDFe;
class TConfiguracoes;
class TGeradorOpcoes;
class TFiscXmlWriterOptions;

// One call to a tax-authority web service. A descendant says which address and SOAP
// action to use, what goes in the body and how to read the answer; this base fixes the
// order of the steps, the SOAP 1.2 envelope, the transport (the engine's security
// facade, the program's OnTransmit handler or the fiscal integrator), the retries the
// OnTransmitError handler asks for, the extraction of the answer message from the SOAP
// answer, the header every answer carries (TRetornoComum), the request and answer files,
// the certificate expiry check, the log lines and the engine's exceptions.
class TDFeWebService
{
public:
    explicit TDFeWebService(TFiscDFe* AOwner);
    virtual ~TDFeWebService();
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;

    // Runs the call; the only entry point callers use.
    [[nodiscard]] virtual bool Executar();
    virtual void Clear();
    // Name used in the engine's messages ("URL não definida para: <ClassName>").
    virtual QString ClassName() const { return QStringLiteral("TDFeWebService"); }

    bool TemIntegrador() const;
    // Copy the writer settings of the configuration (alert template, accents, blanks,
    // indentation, line-break marker) into a writer's options, and the time-zone setting
    // into the process-wide one.
    void AjustarOpcoes(TGeradorOpcoes& AOpcoes) const;
    void AjustarOpcoes(TFiscXmlWriterOptions& AOpcoes) const;

    // Most transmissions an OnTransmitError handler can ask for in one call; a handler
    // that keeps asking gets the failure once the cap is reached.
    static constexpr int kMaxTentativasEnvio = 10;

    QString SoapVersion() const { return FPSoapVersion; }
    QString SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
    QString HeaderElement() const { return FPHeaderElement; }
    QString BodyElement() const { return FPBodyElement; }
    QString CabMsg() const { return FPCabMsg; }
    QString DadosMsg() const { return FPDadosMsg; }
    QString EnvelopeSoap() const { return FPEnvelopeSoap; }
    QString RetornoWS() const { return FPRetornoWS; }
    QString RetWS() const { return FPRetWS; }
    QString Msg() const { return FPMsg; }
    QString URL() const { return FPURL; }
    QString VersaoServico() const { return FPVersaoServico; }
    QString ArqEnv() const { return FPArqEnv; }
    QString ArqResp() const { return FPArqResp; }
    QString Servico() const { return FPServico; }
    QString SoapAction() const { return FPSoapAction; }
    QString MimeType() const { return FPMimeType; }
    QString AuthorizationHeader() const { return FPAuthorizationHeader; }
    bool ValidateReturnCode() const { return FPValidateReturnCode; }

    // The header of the last answer, as the service reports it (a service may complete it from
    // the rest of its answer, e.g. the status of a protocol).
    const TRetornoComum& RetornoComum() const { return FPRetornoComum; }
    QString versao() const { return FPRetornoComum.versao; }
    TFiscTipoAmbiente tpAmb() const { return FPRetornoComum.tpAmb; }
    QString verAplic() const { return FPRetornoComum.verAplic; }
    int cStat() const { return FPRetornoComum.cStat; }
    QString xMotivo() const { return FPRetornoComum.xMotivo; }
    int cUF() const { return FPRetornoComum.cUF; }
    QDateTime dhRecbto() const { return FPRetornoComum.dhRecbto; }

    static const QString kSoapEnvelopeAtributtesPadrao;

protected:
    // A log line to the owner's handler; one the handler did not take, asked to be shown, is
    // shown to the user in a message box (TDialogo) when WebServices.Visualizar is on.
    virtual void FazerLog(const QString& Msg, bool Exibir);
    virtual void GerarException(const QString& Msg, const std::exception* E = nullptr);
    virtual void InicializarServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void DefinirDadosIntegrador();
    virtual void DefinirEnvelopeSoap();
    virtual void SalvarEnvio();
    virtual void EnviarDados();
    // The answer handling every service shares: the result element out of the SOAP answer
    // (ExtrairResposta with NomesResultado), the service's own reading of the message
    // (LerResposta, giving the header it read, or null), that header kept as the service's
    // (RetornoComum) with xMotivo as its message, and then the service's own part
    // (ConcluirResposta), whose result is the call's. A service that names no result element
    // and does not replace this step is refused ("TratarResposta não implementado para: ...").
    [[nodiscard]] virtual bool TratarResposta();
    virtual QStringList NomesResultado() const { return {}; }
    virtual const TRetornoComum* LerResposta() { return nullptr; }
    [[nodiscard]] virtual bool ConcluirResposta() { return true; }
    virtual void SalvarResposta();
    virtual void FinalizarServico() {}
    virtual void VerificarSemResposta();
    // The answer message out of the SOAP answer into RetWS: the first of the result elements
    // named (in that order) that is present with content, found in any letter case and with any
    // namespace prefix (the unprefixed one first); a message escaped whole as text is decoded,
    // one merely holding an escaped value is kept as it is. Ends with VerificarSemResposta.
    void ExtrairResposta(const QStringList& ANomes);
    virtual QString GetUrlWsd();
    virtual void AssinarXML(const QString& ConteudoXML, const QString& docElement, const QString& infElement,
                            const QString& MsgErro, const QString& SignatureNode = QString(),
                            const QString& SelectionNamespaces = QString(), const QString& IdSignature = QString());
    virtual QString GerarMsgLog() { return {}; }
    virtual QString GerarMsgErro(const std::exception& E) { return {}; }
    virtual QString GerarCabecalhoSoap();
    virtual QString GerarVersaoDadosSoap();
    virtual QString GerarUFSoap();
    virtual QString GerarPrefixoArquivo();

    QString FPSoapVersion;
    QString FPSoapEnvelopeAtributtes;
    QString FPHeaderElement;
    QString FPBodyElement;
    QString FPCabMsg;
    QString FPDadosMsg;
    QString FPEnvelopeSoap;
    QString FPRetornoWS;
    QString FPRetWS;
    QString FPMsg;
    QString FPURL;
    QString FPVersaoServico;
    TConfiguracoes* FPConfiguracoes = nullptr;
    TFiscDFe* FPDFeOwner = nullptr;
    QString FPArqEnv;
    QString FPArqResp;
    QString FPServico;
    QString FPSoapAction;
    QString FPMimeType;
    QString FPAuthorizationHeader;
    bool FPValidateReturnCode = true;
    TRetornoComum FPRetornoComum;

private:
    bool executarPassos();
    void transmitir(int& httpResultCode, int& internalErrorCode);
    void salvar(const QString& sufixo, const QString& conteudoXml, const QString& conteudoSoap, bool envio);
};
