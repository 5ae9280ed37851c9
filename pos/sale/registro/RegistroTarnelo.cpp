/*
 * The maker dereferences the global data module when it runs, so Dados must exist by then, not at
 * registration.
 */
#include "pos/sale/registro/RegistroTarnelo.h"

#include "common/ui/RegistroTelas.h"
#include "common/dados/Dados.h"
#include "pos/sale/telas/FrmTarnelo.h"

#include <QWidget>

void RegistrarTelaDeVenda()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmTarnelo"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return new TFrmTarnelo(*Dados, parent);
    });
}
