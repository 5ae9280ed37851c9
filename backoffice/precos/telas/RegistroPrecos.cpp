/*
 * Makes the pricing screens known to the screen registry by calling the static Registrar of each
 * form.
 */
#include "backoffice/precos/telas/RegistroPrecos.h"

#include "backoffice/precos/telas/FrmAjustaPreco.h"
#include "backoffice/precos/telas/FrmPromocoes.h"
#include "backoffice/precos/telas/FrmTabelaPreco.h"

namespace precos {

void RegistrarTelas()
{
    TFrmPromocoes::Registrar();
    TFrmAjustaPreco::Registrar();
    TfrmTabelaPreco::Registrar();
}

} // namespace precos
