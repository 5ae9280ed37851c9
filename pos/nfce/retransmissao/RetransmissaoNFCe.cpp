/*
 * Gives the retransmission interfaces their destructors and a default PrepararRetransmissao that
 * does the whole retransmission at once and wraps its result, so a service without separate steps
 * still fits the queue's worker.
 */
#include "pos/nfce/retransmissao/RetransmissaoNFCe.h"

IServicoNFCe::~IServicoNFCe() = default;
IFilaNFCe::~IFilaNFCe() = default;
IRetransmissaoNFCe::~IRetransmissaoNFCe() = default;
IVarreduraFilaNFCe::~IVarreduraFilaNFCe() = default;

namespace {

// A retransmission done whole when prepared.
class RetransmissaoFeita : public IRetransmissaoEmEtapas
{
public:
    explicit RetransmissaoFeita(TResultadoRetransmissao r) : m_r(std::move(r)) {}
    // No request is left to send, so the worker goes straight to Concluir.
    bool TemEnvio() const override { return false; }
    void IniciarEnvio() override {}
    void Enviar() override {}
    TResultadoRetransmissao Concluir() override { return m_r; }
    void Liberar() override {}

private:
    TResultadoRetransmissao m_r;
};

} // namespace

std::unique_ptr<IRetransmissaoEmEtapas> IServicoNFCe::PrepararRetransmissao(int codigoNFCe)
{
    return std::make_unique<RetransmissaoFeita>(RetransmitirContingencia(codigoNFCe));
}
