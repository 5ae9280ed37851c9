#pragma once
#include "fiscal/cte/services/FiscCTe.h"
#include "fiscal/engine/DFeWebService.h"
#include "fiscal/engine/RespostaDFe.h"

#include <QString>
#include <QStringList>

// One call to a CT-e 4.00 web service: the directory key names the address (section
// CTe_<UF>_<P|H> of the services INI) and the WSDL's namespace and SOAP action; the message goes
// in cteDadosMsg, compressed with gzip and written in Base64 for the receptions; the answer is read
// once by the shared answer reader (header and protocol) in the engine's answer step. What the
// answer means is for the component to judge.
class TCTeWebService : public TDFeWebService
{
public:
    struct TDefinicao
    {
        QString Chave;             // directory key ("CTeRecepcaoSinc")
        QStringList Resultados;    // result elements of the SOAP answer ("cteRecepcaoResult")
        QString RaizResposta;      // answer root ("retCTe")
        QString GrupoCabecalho;    // group holding the header ("infEvento"), empty: the root
        TStatusFiscCTe Status = TStatusFiscCTe::stCTeIdle;
        bool Compactar = false;
        QString ArqEnv, ArqResp;   // file suffixes of request and answer
        QString Prefixo;           // file prefix (the key), empty: the moment
    };

    TCTeWebService(TFiscCTe& AOwner, TDefinicao ADef, QString AMensagem);
    QString ClassName() const override { return QStringLiteral("TCTeWebService(") + FDef.Chave + QLatin1Char(')'); }

    const TRespostaDFe& Resposta() const { return FResposta; }

protected:
    void InicializarServico() override;
    void FinalizarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirEnvelopeSoap() override;
    QString GerarVersaoDadosSoap() override { return {}; }
    QString GerarPrefixoArquivo() override;
    QStringList NomesResultado() const override { return FDef.Resultados; }
    const TRetornoComum* LerResposta() override;

private:
    TFiscCTe& FCTe;
    TDefinicao FDef;
    QString FMensagem;
    TRespostaDFe FResposta;
};
