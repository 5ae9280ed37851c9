#pragma once
#include "common/base/Servico.h"

#include <memory>

class QWidget;
class TDados;

// Who is at the keyboard: the login window of a program and the supervisor's approval of a
// guarded step. Screens ask `ServicoAcesso::Atual()`; a program installs its login window in its
// composition file, a test a scripted answer (tests/support/ui/AcessoRoteiro.h).
class ServicoAcesso
{
public:
    // The login a program asks for (the access window's Tag).
    enum class TModoLogin { PontoDeVenda = 0, PreVenda = 2 };
    enum class TResultadoLogin {
        Entrou,    // an operator signed in: the program goes on
        NaoEntrou, // cancelled or refused: the program ends
        SemLogin,  // this process has no login window (the default)
    };

    virtual ~ServicoAcesso() = default;

    // The login window of `modo`; SemLogin unless the program installed one.
    virtual TResultadoLogin MostrarLogin(QWidget* pai, TModoLogin modo);
    // The supervisor's approval of a guarded step: true only on the dialog's own answer (the
    // approver in TDados::idSupervisorAutorizou). Default: TFrmSupervisor.
    virtual bool AutorizarSupervisor(TDados& dados, QWidget* pai);

    static ServicoAcesso& Atual() { return TServico<ServicoAcesso>::Atual(); }
    static std::unique_ptr<ServicoAcesso> Padrao() { return std::make_unique<ServicoAcesso>(); }
};
