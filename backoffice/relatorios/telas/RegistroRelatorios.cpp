/*
 * Calls the registration routine of the report screens one after another, so a single call to
 * RegistrarTelasRelatorios makes them known to the screen registry; a new screen in this folder
 * needs its own registration call added to that function.
 */
#include "backoffice/relatorios/telas/RegistroRelatorios.h"

#include "backoffice/relatorios/telas/FrmHistoricoVendaProduto.h"
#include "backoffice/relatorios/telas/FrmParCurvaABC.h"
#include "backoffice/relatorios/telas/FrmParFinanceiro.h"
#include "backoffice/relatorios/telas/FrmParFiscal.h"
#include "backoffice/relatorios/telas/FrmParProduto.h"
#include "backoffice/relatorios/telas/FrmParVendas.h"
#include "backoffice/relatorios/telas/FrmParametros.h"
#include "backoffice/relatorios/telas/FrmRelProdutosVendidos.h"

void RegistrarTelasRelatorios()
{
    TFrmParametros::Registrar();
    TfrmParProduto::Registrar();
    RegistrarHistoricosVendaProduto();
    TfrmRelProdutosVendidos::Registrar();
    TfrmParCurvaABC::Registrar();
    RegistrarRelatoriosVendas();
    RegistrarRelatoriosFinanceiros();
    RegistrarRelatoriosFiscais();
}
