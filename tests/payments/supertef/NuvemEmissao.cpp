/*
 * Lets checkout tests issue consumer receipts without the real tax authority. The constructor
 * starts a local authority, builds an engine and a log over it, and puts an issuer in the
 * program's service slot; the destructor undoes this in reverse. Each request goes to the real
 * issuer or fails at once, depending on a flag the test may change at any time.
 */
#include "NuvemEmissao.h"

#include "common/base/FiscTimeZone.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/motor/MotorDeTeste.h"

#include <QTemporaryDir>

#include <optional>

namespace {

// The programs' issuer, or a request that leaves the sale open (the authority out of reach).
class EmissorDeTeste : public TEmissorDocumento
{
public:
    EmissorDeTeste(std::unique_ptr<TEmissorNFCe> real, const bool& falhar) : m_real(std::move(real)), m_falhar(falhar)
    {}
    bool Emitir(TDados& dados, int venda, QWidget* janela) override
    {
        // A simulated failure never reaches the real issuer, so no authorisation is counted for
        // it.
        return m_falhar ? false : m_real->Emitir(dados, venda, janela);
    }

private:
    std::unique_ptr<TEmissorNFCe> m_real;
    const bool& m_falhar;
};

} // namespace

struct EmissaoDeTeste::Impl
{
    // Read while Impl is being built, before the constructor body replaces the global zone.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    testsupport::SefazLocal sefaz;
    QTemporaryDir pasta;
    std::unique_ptr<TFiscNFeServicos> motor;
    std::unique_ptr<TLogNFCe> log;
    std::optional<TServico<TEmissorDocumento>::Troca> emissor;
};

EmissaoDeTeste::EmissaoDeTeste(TDados& dados) : d(std::make_unique<Impl>())
{
    TTimeZoneConf tz;
    tz.SetModoDeteccao(tzPCN);
    DefinirTimeZoneGlobal(tz);
    d->sefaz.setEstrito(true);
    d->sefaz.iniciar();
    d->sefaz.gravarDiretorio(d->pasta.filePath("FiscServicos.ini"));
    d->motor = std::make_unique<TFiscNFeServicos>();
    testsupport::ConfigurarMotorDeTeste(d->motor->Configuracoes(), d->pasta.path());
    d->log = std::make_unique<TLogNFCe>(dados);
    TAmbienteEmissaoNFCe a;
    // The callbacks hand out plain pointers; the engine and log stay owned here and must outlive
    // the installed issuer.
    a.motor = [this](TDados&) { return d->motor.get(); };
    a.log = [this](TDados&) { return d->log.get(); };
    a.completar = [this](TServicosEmissaoNFCe& s, TDados&, QWidget*) {
        // Runs the task at once in the calling thread, with no waiting window.
        s.Aguardar = [](const QString&, const std::function<void()>& t) { t(); };
        s.VincularPagamentosCartao = [](int) {};
    };
    // The flag is passed by reference, so later changes to it take effect.
    d->emissor.emplace(std::make_unique<EmissorDeTeste>(std::make_unique<TEmissorNFCe>(std::move(a)), falhar));
}

EmissaoDeTeste::~EmissaoDeTeste()
{
    // The issuer goes first because its callbacks use the log and engine released below.
    d->emissor.reset();
    d->sefaz.liberar();
    d->log.reset();
    d->motor.reset();
    DefinirTimeZoneGlobal(d->fusoAntes);
}

int EmissaoDeTeste::Autorizacoes() const
{
    return d->sefaz.contar(testsupport::SefazLocal::Servico::Autorizacao);
}
