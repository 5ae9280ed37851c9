#pragma once
#include <QString>

#include <vector>

// The SOAP side of the tax authorities' web services: for each key of the services
// directory, the service (WSDL) name and the operation, as the official WSDLs of the
// national portal publish them. The directory gives only addresses; the namespace of the
// SOAP body and the SOAP action come from here.
namespace FiscServicosSoap {

struct TServicoSoap
{
    const char* Documento;   // namespace of the document kind ("http://www.portalfiscal.inf.br/nfe")
    const char* Chave;       // key of the services directory ("NfeAutorizacao"), any case
    const char* Servico;     // WSDL service name ("NFeAutorizacao4")
    const char* Operacao;    // operation ("nfeAutorizacaoLote")
    const char* OperacaoZip; // operation of the compressed message, or nullptr
    const char* ArquivoWsdl; // WSDL file of the official package, under the wsdl folder
};

const std::vector<TServicoSoap>& Tabela();

// The service namespace (document namespace + "/wsdl/" + service) and the SOAP action
// (namespace + "/" + operation) of a directory key; false when the table lacks it.
[[nodiscard]] bool Procurar(const QString& ADocumento, const QString& AChave, QString& AServico, QString& ASoapAction,
                            bool AZip = false);

} // namespace FiscServicosSoap
