/*
 * Keeps one process-wide list of payment methods behind a mutex and passes checkout events to each
 * of them. Registrar, Remover and Buscar work on the list under the lock, while the event calls
 * walk the copy that Meios returns, so no lock is held while a method runs. The three events treat
 * a throwing method differently: installation stops there, refunds finish the round and then
 * raise, and the start-up settlement logs and goes on.
 */
#include "pos/checkout/MeioPagamento.h"

#include "common/base/Falhas.h"

#include <exception>
#include <mutex>

namespace {

std::mutex& Trava()
{
    // Built on the first call, so a registration made during another file's static initialisation
    // already finds it.
    static std::mutex m;
    return m;
}

std::vector<std::shared_ptr<TMeioPagamento>>& Registro()
{
    static std::vector<std::shared_ptr<TMeioPagamento>> r;
    return r;
}

} // namespace

void TMeioPagamento::InstalarNoCheckout(TServicosCheckout&, TDados&, QWidget*) {}
void TMeioPagamento::OferecerDevolucao(TDados&, int, QWidget*) {}
void TMeioPagamento::AcertarPendentesNoInicio(TDados&) {}

void TRegistroMeiosPagamento::Registrar(std::shared_ptr<TMeioPagamento> meio)
{
    if (!meio) return;
    std::lock_guard<std::mutex> t(Trava());
    // Nome() runs with the lock held, and std::mutex is not recursive: an implementation of it
    // must not call this registry.
    for (auto& m : Registro())
        if (m->Nome() == meio->Nome()) {
            m = std::move(meio);
            return;
        }
    Registro().push_back(std::move(meio));
}

void TRegistroMeiosPagamento::Remover(const QString& nome)
{
    std::lock_guard<std::mutex> t(Trava());
    auto& r = Registro();
    for (auto i = r.begin(); i != r.end(); ++i)
        if ((*i)->Nome() == nome) {
            r.erase(i);
            return;
        }
}

std::shared_ptr<TMeioPagamento> TRegistroMeiosPagamento::Buscar(const QString& nome)
{
    std::lock_guard<std::mutex> t(Trava());
    for (const auto& m : Registro())
        if (m->Nome() == nome) return m;
    return nullptr;
}

std::vector<std::shared_ptr<TMeioPagamento>> TRegistroMeiosPagamento::Meios()
{
    std::lock_guard<std::mutex> t(Trava());
    return Registro();
}

void TRegistroMeiosPagamento::InstalarNoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela)
{
    for (const auto& m : Meios()) m->InstalarNoCheckout(servicos, dados, janela);
}

void TRegistroMeiosPagamento::OferecerDevolucao(TDados& dados, int venda, QWidget* janela)
{
    std::exception_ptr primeira;
    for (const auto& m : Meios()) {
        try {
            m->OferecerDevolucao(dados, venda, janela);
        } catch (...) {
            // Only the first exception is kept; later ones are dropped.
            if (!primeira) primeira = std::current_exception();
        }
    }
    if (primeira) std::rethrow_exception(primeira);
}

void TRegistroMeiosPagamento::AcertarPendentesNoInicio(TDados& dados)
{
    for (const auto& m : Meios()) {
        try {
            m->AcertarPendentesNoInicio(dados);
        } catch (...) {
            IgnorarFalha(QStringLiteral("Pagamentos"), QStringLiteral("pendentes no inicio: ") + m->Nome());
        }
    }
}

// The copy is taken in the initialiser, before Registrar runs, so it lacks `meio`.
TRegistroMeiosPagamento::Troca::Troca(std::shared_ptr<TMeioPagamento> meio) : m_anteriores(Meios())
{
    Registrar(std::move(meio));
}

TRegistroMeiosPagamento::Troca::~Troca()
{
    // The whole list is put back, so other registrations made meanwhile vanish too; nested objects
    // must end in reverse order.
    std::lock_guard<std::mutex> t(Trava());
    Registro() = std::move(m_anteriores);
}
