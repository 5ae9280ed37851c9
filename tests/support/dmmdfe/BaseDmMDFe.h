#pragma once
// The back office's MDF-e module (TdmMDFe) over the throwaway company of BaseSefaz: homologation,
// São Paulo, series 3, the official MDF-e schemas, files under the test folder, its engine pointed
// at the local authority (strict, mutual TLS).
#include "backoffice/transporte/dados/DmMDFe.h"
#include "tests/support/dmnfe/BaseSefaz.h"
#include "tests/support/mdfe/FixturesMDFe.h"

#include <memory>

namespace mdfefixtures {

class BaseDmMDFe : public testenfce::BaseSefaz
{
protected:
    void SetUp() override
    {
        BaseSefaz::SetUp();
        definir(QStringLiteral("MDFE_PATH_SCHEMA"), kSchemas);
        definir(QStringLiteral("MDFE_PATH_SALVAR"), pasta.filePath(QStringLiteral("mdfe")));
        definir(QStringLiteral("AMBIENTE"), 1);
        definir(QStringLiteral("UF"), QStringLiteral("SP"));
        definir(QStringLiteral("MDFE_SERIE"), QStringLiteral("3"));
        mdfe = std::make_unique<TdmMDFe>(nullptr, *dados);
        mdfe->FiscMDFe.Configuracoes().Arquivos().SetIniServicos(diretorio);
        mdfe->FiscMDFe.Configuracoes().WebServices().SetTimeOut(20000);
    }
    void TearDown() override
    {
        mdfe.reset();
        BaseSefaz::TearDown();
    }

    std::unique_ptr<TdmMDFe> mdfe;
};

} // namespace mdfefixtures
