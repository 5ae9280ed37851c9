#include "common/integracao/Tef.h"

#include <stdexcept>

std::function<std::unique_ptr<TFrmTefBase>()> TTefInicio::CriarFrmTef;
std::function<int(const QString&)> TTefInicio::DesfazerPendentesPorQuedaDeEnergia;

namespace {
std::unique_ptr<TFrmTefBase>& Instancia()
{
    static std::unique_ptr<TFrmTefBase> f;
    return f;
}
} // namespace

TFrmTefBase* TTefInicio::FrmTef() { return Instancia().get(); }

TFrmTefBase* TTefInicio::CriarSeFaltar()
{
    if (!Instancia()) {
        if (!CriarFrmTef)
            throw std::runtime_error("TEF não disponível neste programa");
        Instancia() = CriarFrmTef();
        if (!Instancia())
            throw std::runtime_error("TEF não disponível neste programa");
    }
    return Instancia().get();
}

void TTefInicio::Liberar() { Instancia().reset(); }
