/*
 * Sets up NFC-e emission and retransmission for a bench, with an engine configured by the test
 * support code. TEmissorDoBalcao puts its own emitter behind TServico<TEmissorDocumento> for as
 * long as it lives, while RetransmissaoDoBalcao returns a function that sends one document again
 * inside a queue round.
 */
#include "bench/BalcaoFiscal.h"

#include "common/base/Servico.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/checkout/EmissorDocumento.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/servico/FilaTransmissaoNFCe.h"
#include "pos/nfce/servico/ServiceNFCe.h"
#include "tests/support/motor/MotorDeTeste.h"

#include <optional>

// The order of the members matters: they are destroyed from last to first, so the swapped service
// goes before the log and the engine that its lambdas point to.
struct TEmissorDoBalcao::Estado
{
    TFiscNFeServicos motor;
    std::unique_ptr<TLogNFCe> log;
    std::optional<TServico<TEmissorDocumento>::Troca> troca;
};

TEmissorDoBalcao::TEmissorDoBalcao(TDados& dados, const QString& pasta) : m(std::make_unique<Estado>())
{
    testsupport::ConfigurarMotorDeTeste(m->motor.Configuracoes(), pasta);
    m->log = std::make_unique<TLogNFCe>(dados);
    TAmbienteEmissaoNFCe ambiente;
    // The lambdas keep this raw pointer; it stays valid because Estado lives on the heap, owned by
    // m.
    Estado* e = m.get();
    ambiente.motor = [e](TDados&) { return &e->motor; };
    ambiente.log = [e](TDados&) { return e->log.get(); };
    // The side tasks of an emission are replaced by empty functions, so nothing is printed and no
    // drawer is opened.
    ambiente.completar = [](TServicosEmissaoNFCe& s, TDados&, QWidget*) {
        s.ConfigurarNFCe = [](int) {};
        s.ImprimirDANFCe = [](int, TImpressaoNFCe) {};
        s.AbrirGaveta = [] {};
        s.EnviarECONF = [](int) {};
        s.VincularPagamentosCartao = [](int) {};
    };
    m->troca.emplace(TServico<TEmissorDocumento>::Troca::De<TEmissorNFCe>(std::move(ambiente)));
}

// Defined here because unique_ptr needs the complete Estado to delete it.
TEmissorDoBalcao::~TEmissorDoBalcao() = default;

namespace {
// The service holds a pointer to the engine, so it is declared last and destroyed first.
struct ContextoRodada
{
    std::unique_ptr<TFiscNFeServicos> motor;
    std::unique_ptr<TServiceNFCe> servico;
};
} // namespace

// The returned function keeps the `dados` pointer, which must outlive it.
std::function<bool(int, int)> RetransmissaoDoBalcao(TDados* dados, const QString& pasta)
{
    return [dados, pasta](int, int nfce) -> bool {
        TRodadaFila* r = TFilaTransmissaoNFCe::RodadaAtual();
        // Outside a queue round there is no connection to work with; the call fails and no attempt
        // is recorded.
        if (!r) return false;
        ContextoRodada& c = r->Objeto<ContextoRodada>("contexto", [&] {
            auto novo = std::make_unique<ContextoRodada>();
            novo->motor = std::make_unique<TFiscNFeServicos>();
            testsupport::ConfigurarMotorDeTeste(novo->motor->Configuracoes(), pasta);
            novo->servico = std::make_unique<TServiceNFCe>(r->Conexao(), novo->motor.get(), dados);
            return novo;
        });
        const TResultadoTransmissaoNFCe res = c.servico->RetransmitirContingencia(nfce);
        // The attempt is recorded on success and on failure alike, except when the result says
        // that another instance has the document.
        if (!res.EmOutraInstancia) c.servico->RegistrarTentativa(nfce, res.cStat, res.xMotivo);
        return res.Sucesso;
    };
}
