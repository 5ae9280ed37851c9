#include "backoffice/pessoas/telas/RegistroPessoas.h"

#include "backoffice/pessoas/CadastroPessoa.h"
#include "backoffice/pessoas/telas/ConsCliente.h"
#include "backoffice/pessoas/telas/FrmCadPessoa.h"
#include "backoffice/pessoas/telas/FrmPessoas.h"
#include "common/base/Servico.h"
#include "pos/nfce/dados/DmNFe.h"

#include <memory>

namespace pessoas {

namespace {

// The taxpayer register through the program's NF-e data module (made at start).
class TConsultaSefazDmNFe : public IConsultaCadastroSefaz
{
public:
    void ConsultaIE(const QString& documento, const QString& uf, TConjuntoDados& pessoa) override
    {
        if (dmNFe) dmNFe->ConsultaIE(documento, uf, &pessoa);
    }
};

} // namespace

void RegistrarTelas(bool listaDePessoas)
{
    TfrmCadPessoa::Registrar();
    CriaConsultaCliente();
    if (listaDePessoas) TfrmPessoas::Registrar();
    TServico<IConsultaCadastroSefaz>::Instalar(std::make_unique<TConsultaSefazDmNFe>());
}

} // namespace pessoas
