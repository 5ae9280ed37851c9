/*
 * Gathers the registration of the tax table screens in one call, running each class's static
 * Registrar in turn. Tfrmibs only hands over a name and a factory here, so its dialog is not built
 * by this call.
 */
#include "backoffice/fiscalfiles/taxtables/telas/RegistroTabelasFiscais.h"

#include "backoffice/fiscalfiles/taxtables/telas/FrmBuscaTribNCM.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmCFOP.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmIBPT.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmICMS.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmLCP.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmRepasseNCM.h"
#include "backoffice/fiscalfiles/taxtables/telas/Frmibs.h"

void RegistrarTabelasFiscais()
{
    TfrmCFOP::Registrar();
    TFrmICMS::Registrar();
    TfrmBuscaTribNCM::Registrar();
    TfrmIBPT::Registrar();
    TfrmLCP::Registrar();
    Tfrmibs::Registrar();
    TFrmRepasseNCM::Registrar();
}
