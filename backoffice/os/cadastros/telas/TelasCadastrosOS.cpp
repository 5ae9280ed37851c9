/*
 * Connects the three screens to the screen registry by name and holds the question they share
 * about unsaved edits. Each registered function builds its screen on request with the given
 * parent.
 */
#include "backoffice/os/cadastros/telas/FrmCadTipoOS.h"
#include "backoffice/os/cadastros/telas/FrmRecorrenciaOS.h"
#include "backoffice/os/cadastros/telas/FrmRelOS.h"
#include "backoffice/os/cadastros/telas/TelasCadastrosOS.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

namespace oscadastros {

void RegistrarTelas()
{
    // Dados is tested when the screen is requested, not at registration, so registering may come
    // first; while it is null no screen is created.
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadTipoOS"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmCadTipoOS(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmRecorrenciaOS"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmRecorrenciaOS(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmRelOS"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmRelOS(*Dados, parent) : nullptr;
    });
}

} // namespace oscadastros

int PerguntarAlteracoesPendentes()
{
    // Callers depend on the order of the captions, since the answer is a position: Sim 0, Não 1,
    // Cancelar 2.
    return TDialogo::Perguntar(QStringLiteral("Confirmação"),
                               QStringLiteral("Existem alterações não gravadas. Deseja gravá-las antes de sair?"),
                               {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")}, {}, {}, 0);
}
