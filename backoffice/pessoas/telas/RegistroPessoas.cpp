/*
 * Fills the screen registry with the people screens and installs the taxpayer look-up service. The
 * registration form and the customer look-up go in for any caller, while the list screens depend
 * on the flag. Menu screens are stored as factories that run only when a screen is opened.
 */
#include "backoffice/pessoas/telas/RegistroPessoas.h"

#include "backoffice/pessoas/CadastroPessoa.h"
#include "backoffice/pessoas/telas/ConsCliente.h"
#include "backoffice/pessoas/telas/FrmAniversariante.h"
#include "backoffice/pessoas/telas/FrmCadastrosSimples.h"
#include "backoffice/pessoas/telas/FrmMesas.h"
#include "backoffice/pessoas/telas/FrmCadPessoa.h"
#include "backoffice/pessoas/telas/FrmPessoas.h"
#include "common/base/Servico.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "pos/nfce/dados/DmNFe.h"

#include <memory>

namespace pessoas {

namespace {

// The taxpayer register through the program's NF-e data module (made at start).
class TConsultaSefazDmNFe : public IConsultaCadastroSefaz
{
public:
    // Hands the caller's record set on by address, so whatever the look-up fills lands in the
    // caller's own object.
    void ConsultaIE(const QString& documento, const QString& uf, TConjuntoDados& pessoa) override
    {
        // Without the data module the call returns quietly and leaves pessoa as it was.
        if (dmNFe) dmNFe->ConsultaIE(documento, uf, &pessoa);
    }
};

} // namespace

void RegistrarTelas(bool listaDePessoas)
{
    TfrmCadPessoa::Registrar();
    CriaConsultaCliente();
    if (listaDePessoas) {
        TfrmPessoas::Registrar();
        // Dados is tested when the factory runs, not at registration; with no data module the
        // factory yields nullptr, so whoever opens the screen must accept a null widget.
        TRegistroTelas::Registrar(QStringLiteral("TfrmVendedor"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
            return Dados ? new TfrmVendedor(*Dados, parent) : nullptr;
        });
        TRegistroTelas::Registrar(QStringLiteral("TfrmEntregador"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
            return Dados ? new TfrmEntregador(*Dados, parent) : nullptr;
        });
        TRegistroTelas::Registrar(QStringLiteral("TfrmMesas"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
            return Dados ? new TfrmMesas(*Dados, parent) : nullptr;
        });
        TRegistroTelas::Registrar(QStringLiteral("TFrmAniversariante"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
            return Dados ? new TFrmAniversariante(*Dados, parent) : nullptr;
        });
    }
    TServico<IConsultaCadastroSefaz>::Instalar(std::make_unique<TConsultaSefazDmNFe>());
}

} // namespace pessoas
