#include "backoffice/fiscalfiles/taxtables/telas/RegistroTabelasFiscais.h"

#include "backoffice/fiscalfiles/taxtables/telas/FrmBuscaTribNCM.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmCFOP.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmICMS.h"

void RegistrarTabelasFiscais()
{
    TfrmCFOP::Registrar();
    TFrmICMS::Registrar();
    TfrmBuscaTribNCM::Registrar();
}
