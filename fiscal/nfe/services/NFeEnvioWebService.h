#pragma once
#include "fiscal/nfe/services/NFeWebServices.h"

#include <QString>

// Sends a message the caller built (and signed, where the service needs it) to the address
// and SOAP action the caller gives, and hands back the SOAP answer's body unread (RetWS). For
// the services the engine has no object of its own for; nothing is saved to files.
class TNFeEnvioWebService : public TNFeWebService
{
public:
    explicit TNFeEnvioWebService(TFiscNFe* AOwner);
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TNFeEnvioWebService"); }

    QString XMLEnvio() const { return FXMLEnvio; }
    void SetXMLEnvio(const QString& v) { FXMLEnvio = v; }
    QString URLEnvio() const { return FURLEnvio; }
    void SetURLEnvio(const QString& v) { FURLEnvio = v; }
    // The version taken from the message's first versao attribute.
    QString Versao() const { return FVersao; }
    QString SoapActionEnvio() const { return FSoapActionEnvio; }
    void SetSoapActionEnvio(const QString& v) { FSoapActionEnvio = v; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgErro(const std::exception& E) override;
    QString GerarVersaoDadosSoap() override;

private:
    QString FXMLEnvio;
    QString FURLEnvio;
    QString FVersao;
    QString FSoapActionEnvio;
};
