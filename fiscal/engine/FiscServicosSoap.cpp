#include "fiscal/engine/FiscServicosSoap.h"

namespace FiscServicosSoap {

namespace {
constexpr const char* kNFe = "http://www.portalfiscal.inf.br/nfe";
} // namespace

const std::vector<TServicoSoap>& Tabela()
{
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
    };
    return t;
}

bool Procurar(const QString& ADocumento, const QString& AChave, QString& AServico, QString& ASoapAction, bool AZip)
{
    for (const TServicoSoap& s : Tabela()) {
        if (ADocumento != QLatin1String(s.Documento) ||
            AChave.compare(QLatin1String(s.Chave), Qt::CaseInsensitive) != 0)
            continue;
        if (AZip && !s.OperacaoZip) return false;
        AServico = ADocumento + QStringLiteral("/wsdl/") + QLatin1String(s.Servico);
        ASoapAction = AServico + QLatin1Char('/') + QLatin1String(AZip ? s.OperacaoZip : s.Operacao);
        return true;
    }
    return false;
}

} // namespace FiscServicosSoap
