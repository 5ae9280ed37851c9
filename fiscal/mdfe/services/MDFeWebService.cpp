/*
 * Fills in the steps of the engine's web service call from one definition given at construction:
 * address, SOAP action, message, envelope, header fields and answer reading. The manifest
 * component's status follows the call, set at its start and put back to idle at its end. The
 * message stays plain XML in the object, and the envelope step packs it only when the definition
 * asks for that.
 */
#include "fiscal/mdfe/services/MDFeWebService.h"

#include "common/xml/FiscCodificacao.h"
#include "fiscal/engine/FiscServicosSoap.h"

TMDFeWebService::TMDFeWebService(TFiscMDFe& AOwner, TDefinicao ADef, QString AMensagem)
    : TDFeWebService(&AOwner), FMDFe(AOwner), FDef(std::move(ADef)), FMensagem(std::move(AMensagem))
{
    FPHeaderElement = FDef.Cabecalho ? QStringLiteral("mdfeCabecMsg") : QString();
    FPBodyElement = QStringLiteral("mdfeDadosMsg");
    FPVersaoServico = QString::fromLatin1(MDFe::kVersao);
}

void TMDFeWebService::InicializarServico()
{
    FMDFe.SetStatus(FDef.Status);
    try {
        TDFeWebService::InicializarServico();
    } catch (...) {
        // A start that fails would leave the component showing a call in progress, so idle is
        // restored before the exception goes on.
        FMDFe.SetStatus(TStatusFiscMDFe::stMDFeIdle);
        throw;
    }
}

void TMDFeWebService::FinalizarServico()
{
    FMDFe.SetStatus(TStatusFiscMDFe::stMDFeIdle);
}

void TMDFeWebService::DefinirURL()
{
    FMDFe.LerServico(FDef.Chave, FPURL);
}

void TMDFeWebService::DefinirServicoEAction()
{
    if (!FiscServicosSoap::Procurar(QString::fromLatin1(MDFe::kNamespace), FDef.Chave, FPServico, FPSoapAction)) {
        // A failed lookup empties both values, so nothing half filled stays behind.
        FPServico.clear();
        FPSoapAction.clear();
    }
}

void TMDFeWebService::DefinirDadosMsg()
{
    FPDadosMsg = FMensagem;
    FPArqEnv = FDef.ArqEnv;
    FPArqResp = FDef.ArqResp;
}

void TMDFeWebService::DefinirEnvelopeSoap()
{
    if (!FDef.Compactar) {
        TDFeWebService::DefinirEnvelopeSoap();
        return;
    }
    const QString xml = FPDadosMsg;
    FPDadosMsg = QString::fromLatin1(FiscCodificacao::CompactarGZip(xml.toUtf8()).toBase64());
    TDFeWebService::DefinirEnvelopeSoap();
    // The base step builds the envelope from FPDadosMsg, so the packed text takes its place only
    // for that call and the readable XML then returns.
    FPDadosMsg = xml;
}

QString TMDFeWebService::GerarUFSoap()
{
    if (FDef.cUF > 0) return QStringLiteral("<cUF>") + QString::number(FDef.cUF) + QStringLiteral("</cUF>");
    return TDFeWebService::GerarUFSoap();
}

QString TMDFeWebService::GerarVersaoDadosSoap()
{
    return QStringLiteral("<versaoDados>") + FPVersaoServico + QStringLiteral("</versaoDados>");
}

QString TMDFeWebService::GerarPrefixoArquivo()
{
    return FDef.Prefixo.isEmpty() ? TDFeWebService::GerarPrefixoArquivo() : FDef.Prefixo;
}

const TRetornoComum* TMDFeWebService::LerResposta()
{
    // An answer that can't be read resets the common return to its defaults; the pointer handed
    // back is still FResposta, non-null and owned by this object.
    if (!FResposta.Ler(FPRetWS, TLeituraRetorno(TLeituraRetorno::TValores::Estritos,
                                                TLeituraRetorno::TAmbiente::Tolerante, FDef.RaizResposta),
                       FDef.GrupoCabecalho))
        FPRetornoComum = TRetornoComum();
    return &FResposta;
}
