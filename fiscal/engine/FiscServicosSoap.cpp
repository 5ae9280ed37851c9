/*
 * Maps a document namespace and a service key to the service namespace and SOAP action a
 * web-service call needs. The data sits in one constant table, which Procurar scans from the top,
 * building both strings from the first row that matches.
 */
#include "fiscal/engine/FiscServicosSoap.h"

namespace FiscServicosSoap {

namespace {
// These serve both as lookup keys and as the start of the resulting strings, so a changed
// character breaks the match and the SOAP action alike.
constexpr const char* kNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kCTe = "http://www.portalfiscal.inf.br/cte";
constexpr const char* kMDFe = "http://www.portalfiscal.inf.br/mdfe";
} // namespace

const std::vector<TServicoSoap>& Tabela()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A null fifth field marks a service with no compressed operation.
    static const std::vector<TServicoSoap> t = {
        {kNFe, "NfeStatusServico", "NFeStatusServico4", "nfeStatusServicoNF", nullptr,
         "nfe_v4.00/nfestatusservico4.wsdl"},
        {kNFe, "NfeAutorizacao", "NFeAutorizacao4", "nfeAutorizacaoLote", "nfeAutorizacaoLoteZip",
         "nfe_v4.00/nfeautorizacao4.wsdl"},
        {kNFe, "NfeRetAutorizacao", "NFeRetAutorizacao4", "nfeRetAutorizacaoLote", nullptr,
         "nfe_v4.00/nferetautorizacao4.wsdl"},
        {kNFe, "NfeConsultaProtocolo", "NFeConsultaProtocolo4", "nfeConsultaNF", nullptr,
         "nfe_v4.00/nfeconsulta4.wsdl"},
        {kNFe, "NfeInutilizacao", "NFeInutilizacao4", "nfeInutilizacaoNF", nullptr, "nfe_v4.00/nfeinutilizacao4.wsdl"},
        {kNFe, "RecepcaoEvento", "NFeRecepcaoEvento4", "nfeRecepcaoEvento", nullptr, "nfe_v4.00/recepcaoevento4.wsdl"},
        {kNFe, "NFeDistribuicaoDFe", "NFeDistribuicaoDFe", "nfeDistDFeInteresse", nullptr,
         "nfe_v4.00/nfedistribuicaodfe.wsdl"},
        // The official package carries this service's help page instead of its WSDL.
        {kNFe, "NfeConsultaCadastro", "CadConsultaCadastro4", "consultaCadastro", nullptr, nullptr},
        // CT-e and CT-e OS 4.00: synchronous reception of one signed document (compressed, in
        // Base64), query, events and status.
        {kCTe, "CTeStatusServico", "CTeStatusServicoV4", "cteStatusServicoCT", nullptr,
         "cte_v4.00/ctestatusservicov4.wsdl"},
        {kCTe, "CTeRecepcaoSinc", "CTeRecepcaoSincV4", "cteRecepcao", nullptr, "cte_v4.00/cterecepcaosincv4.wsdl"},
        {kCTe, "CTeRecepcaoOS", "CTeRecepcaoOSV4", "cteRecepcaoOS", nullptr, "cte_v4.00/cterecepcaoosv4.wsdl"},
        {kCTe, "CTeConsultaProtocolo", "CTeConsultaV4", "cteConsultaCT", nullptr, "cte_v4.00/cteconsultav4.wsdl"},
        {kCTe, "RecepcaoEvento", "CTeRecepcaoEventoV4", "cteRecepcaoEvento", nullptr,
         "cte_v4.00/cterecepcaoeventov4.wsdl"},
        // MDF-e 3.00: synchronous reception (compressed, in Base64, no header), query, events,
        // manifests not closed and status.
        {kMDFe, "MDFeRecepcaoSinc", "MDFeRecepcaoSinc", "mdfeRecepcao", nullptr, "mdfe_v3.00/mdferecepcaosinc.wsdl"},
        {kMDFe, "MDFeConsulta", "MDFeConsulta", "mdfeConsultaMDF", nullptr, "mdfe_v3.00/mdfeconsulta.wsdl"},
        {kMDFe, "MDFeRecepcaoEvento", "MDFeRecepcaoEvento", "mdfeRecepcaoEvento", nullptr,
         "mdfe_v3.00/mdferecepcaoevento.wsdl"},
        {kMDFe, "MDFeConsNaoEnc", "MDFeConsNaoEnc", "mdfeConsNaoEnc", nullptr, "mdfe_v3.00/mdfeconsnaoenc.wsdl"},
        {kMDFe, "MDFeStatusServico", "MDFeStatusServico", "mdfeStatusServicoMDF", nullptr,
         "mdfe_v3.00/mdfestatusservico.wsdl"},
    };
    return t;
}

// For the NF-e namespace, key "nfeautorizacao" and AZip true, AServico becomes the namespace plus
// "/wsdl/NFeAutorizacao4", and ASoapAction adds "/nfeAutorizacaoLoteZip" to that. On false neither
// output is touched.
bool Procurar(const QString& ADocumento, const QString& AChave, QString& AServico, QString& ASoapAction, bool AZip)
{
    for (const TServicoSoap& s : Tabela()) {
        // The namespace must match exactly, the key in any case. Both are needed: "RecepcaoEvento"
        // is a key of NF-e and of CT-e, with different services.
        if (ADocumento != QLatin1String(s.Documento) ||
            AChave.compare(QLatin1String(s.Chave), Qt::CaseInsensitive) != 0)
            continue;
        // Refuses instead of falling back to the plain operation, and leaves before the outputs
        // are written.
        if (AZip && !s.OperacaoZip) return false;
        AServico = ADocumento + QStringLiteral("/wsdl/") + QLatin1String(s.Servico);
        ASoapAction = AServico + QLatin1Char('/') + QLatin1String(AZip ? s.OperacaoZip : s.Operacao);
        return true;
    }
    return false;
}

} // namespace FiscServicosSoap
