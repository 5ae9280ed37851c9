/*
 * Registers the factory that builds a Tfrmdashboard over the global Dados and gives null, not a
 * window, while Dados is unset.
 */
#include "backoffice/painel/telas/RegistroPainel.h"

#include "backoffice/painel/telas/FrmDashboard.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

namespace painel {

void RegistrarTelas()
{
    TRegistroTelas::Registrar(QStringLiteral("Tfrmdashboard"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new Tfrmdashboard(*Dados, parent) : nullptr;
    });
}

} // namespace painel
