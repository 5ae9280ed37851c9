/*
 * Carries one CT-e message through the steps of TDFeWebService, which decides when each step runs.
 * The overrides fill the base class's fields (address, SOAP names, message, file suffixes) from
 * the definition and message given at construction. The component's status is set when the call
 * starts and returns to idle when it finishes.
 */
#include "fiscal/cte/services/CTeWebService.h"

#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscServicosSoap.h"

// The component is held by reference and must outlive this object; the definition and the message
// are owned here.
TCTeWebService::TCTeWebService(TFiscCTe& AOwner, TDefinicao ADef, QString AMensagem)
    : TDFeWebService(&AOwner), FCTe(AOwner), FDef(std::move(ADef)), FMensagem(std::move(AMensagem))
{
    FPHeaderElement.clear(); // the CT-e 4.00 services carry no SOAP header
    FPBodyElement = QStringLiteral("cteDadosMsg");
    FPVersaoServico = QString::fromLatin1(CTe::kVersao);
}

void TCTeWebService::InicializarServico()
{
    FCTe.SetStatus(FDef.Status);
    try {
        TDFeWebService::InicializarServico();
    } catch (...) {
        // A start that fails must not leave the component showing a call in progress, so the
        // status goes back before the error travels on.
        FCTe.SetStatus(TStatusFiscCTe::stCTeIdle);
        throw;
    }
}

void TCTeWebService::FinalizarServico()
{
    FCTe.SetStatus(TStatusFiscCTe::stCTeIdle);
}

void TCTeWebService::DefinirURL()
{
    const TWebServicesConf& ws = FPConfiguracoes->WebServices();
    double versao = FPVersaoServico.toDouble();
    QString servico, acao;
    // Just the address is kept from this lookup. The service and action it returns are dropped,
    // because DefinirServicoEAction takes them from the directory.
    FCTe.LerServicoDeParams(QStringLiteral("CTe"), ws.UF(), ws.Ambiente(), FDef.Chave, versao, FPURL, servico, acao);
}

void TCTeWebService::DefinirServicoEAction()
{
    if (!FiscServicosSoap::Procurar(QString::fromLatin1(CTe::kNamespace), FDef.Chave, FPServico, FPSoapAction)) {
        FPServico.clear();
        FPSoapAction.clear();
    }
}

void TCTeWebService::DefinirDadosMsg()
{
    FPDadosMsg = FMensagem;
    FPArqEnv = FDef.ArqEnv;
    FPArqResp = FDef.ArqResp;
}

void TCTeWebService::DefinirEnvelopeSoap()
{
    if (!FDef.Compactar) {
        TDFeWebService::DefinirEnvelopeSoap();
        return;
    }
    // The WSDL's string: the message compressed and written in Base64; the files keep the XML.
    const QString xml = FPDadosMsg;
    FPDadosMsg = QString::fromLatin1(FiscCodificacao::CompactarGZip(xml.toUtf8()).toBase64());
    TDFeWebService::DefinirEnvelopeSoap();
    FPDadosMsg = xml;
}

QString TCTeWebService::GerarPrefixoArquivo()
{
    return FDef.Prefixo.isEmpty() ? TDFeWebService::GerarPrefixoArquivo() : FDef.Prefixo;
}

// The pointer returned is to a member, so it is valid only while this object lives.
const TRetornoComum* TCTeWebService::LerResposta()
{
    // An answer that cannot be read leaves the header empty (status 0), which the component refuses
    // with the reader's reason.
    if (!FResposta.Ler(FPRetWS, TLeituraRetorno(TLeituraRetorno::TValores::Estritos,
                                                TLeituraRetorno::TAmbiente::Tolerante, FDef.RaizResposta),
                       FDef.GrupoCabecalho))
        FPRetornoComum = TRetornoComum();
    return &FResposta;
}
