#pragma once
#include "fiscal/engine/DFeWebService.h"
#include "fiscal/engine/RespostaDFe.h"
#include "fiscal/mdfe/services/FiscMDFe.h"

#include <QString>
#include <QStringList>

// One call to an MDF-e 3.00 web service: the directory key names the address and the WSDL's
// namespace and SOAP action; the message goes in mdfeDadosMsg (compressed with gzip and written in
// Base64 for the reception), the services that have it carry mdfeCabecMsg with cUF and
// versaoDados; the answer is read once by the engine's shared answer step.
class TMDFeWebService : public TDFeWebService
{
public:
    struct TDefinicao
    {
        QString Chave;          // directory key ("MDFeRecepcaoSinc")
        QStringList Resultados; // result elements of the SOAP answer
        QString RaizResposta;   // answer root ("retMDFe")
        QString GrupoCabecalho; // group holding the header ("infEvento"), empty: the root
        TStatusFiscMDFe Status = TStatusFiscMDFe::stMDFeIdle;
        bool Compactar = false;
        bool Cabecalho = true;  // mdfeCabecMsg
        int cUF = 0;            // header's cUF (0: the configured state's)
        QString ArqEnv, ArqResp;
        QString Prefixo;
    };

    TMDFeWebService(TFiscMDFe& AOwner, TDefinicao ADef, QString AMensagem);
    QString ClassName() const override { return QStringLiteral("TMDFeWebService(") + FDef.Chave + QLatin1Char(')'); }

    const TRespostaDFe& Resposta() const { return FResposta; }

protected:
    void InicializarServico() override;
    void FinalizarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirEnvelopeSoap() override;
    QString GerarUFSoap() override;
    QString GerarVersaoDadosSoap() override;
    QString GerarPrefixoArquivo() override;
    QStringList NomesResultado() const override { return FDef.Resultados; }
    const TRetornoComum* LerResposta() override;

private:
    TFiscMDFe& FMDFe;
    TDefinicao FDef;
    QString FMensagem;
    TRespostaDFe FResposta;
};
