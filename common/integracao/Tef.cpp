/*
 * Holds the process's single TEF form: CriarSeFaltar makes it through the installed TTefPrograma,
 * FrmTef answers null until then, and after Liberar the next CriarSeFaltar makes a new one.
 */
#include "common/integracao/Tef.h"

int TTefPrograma::DesfazerPendentesPorQuedaDeEnergia(const QString&)
{
    return 0;
}

namespace {
std::unique_ptr<TFrmTefBase>& Instancia()
{
    static std::unique_ptr<TFrmTefBase> f;
    return f;
}
} // namespace

TFrmTefBase* TTefInicio::FrmTef()
{
    return Instancia().get();
}

TFrmTefBase* TTefInicio::CriarSeFaltar()
{
    if (!Instancia()) {
        TTefPrograma* programa = TTefPrograma::Buscar();
        if (!programa) throw ETefIndisponivel("TEF não disponível neste programa");
        Instancia() = programa->CriarFrmTef();
        // A null form is not kept as a result, so a later call tries again.
        if (!Instancia()) throw ETefIndisponivel("TEF não disponível neste programa");
    }
    return Instancia().get();
}

void TTefInicio::Liberar()
{
    Instancia().reset();
}
