/*
 * Hands the screen registry one factory per label screen, keyed by class name; each builds its
 * screen on the global data module, under the parent it is given.
 */
#include "backoffice/etiquetas/telas/RegistroEtiquetas.h"

#include "backoffice/etiquetas/telas/FrmEtiquetas.h"
#include "backoffice/etiquetas/telas/FrmEtiquetasFast.h"
#include "backoffice/etiquetas/telas/FrmEtiquetasForts.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

namespace etiquetas {

void RegistrarTelas()
{
    // Dados is read when the factory runs, not at registration, so the order of the two does not
    // matter; while it is null the factory yields nullptr.
    TRegistroTelas::Registrar(QStringLiteral("TfrmEtiquetasFast"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmEtiquetasFast(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmEtiquetasForts"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmEtiquetasForts(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmEtiquetas"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmEtiquetas(*Dados, parent) : nullptr;
    });
}

} // namespace etiquetas
