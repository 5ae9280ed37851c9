/*
 * Default answers: no login window, and supervisor approval through the modal dialog of
 * TFrmSupervisor.
 */
#include "common/ui/ServicoAcesso.h"

#include "common/ui/Supervisor.h"

ServicoAcesso::TResultadoLogin ServicoAcesso::MostrarLogin(QWidget*, TModoLogin)
{
    return TResultadoLogin::SemLogin;
}

bool ServicoAcesso::AutorizarSupervisor(TDados& dados, QWidget* pai)
{
    return TFrmSupervisor::Autorizar(dados, pai);
}
