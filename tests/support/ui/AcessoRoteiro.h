#pragma once
#include "common/dados/Dados.h"
#include "common/ui/ServicoAcesso.h"

#include <QList>
#include <memory>

namespace testsupport {

// Login and supervisor answered by the test: every login gets `login` (recorded by mode), every
// approval asked gets `autorizar`, with `supervisor` as the approver.
//
//     testsupport::AcessoRoteiro* acesso = nullptr;
//     auto troca = testsupport::InstalarAcesso(acesso);
//     acesso->autorizar = false;
class AcessoRoteiro : public ServicoAcesso
{
public:
    TResultadoLogin login = TResultadoLogin::SemLogin;
    QList<TModoLogin> logins; // logins asked, in order
    bool autorizar = true;    // the supervisor's answer
    int supervisor = 2;       // who approves (TDados::idSupervisorAutorizou)
    int autorizacoes = 0;     // approvals asked

    TResultadoLogin MostrarLogin(QWidget*, TModoLogin modo) override
    {
        logins << modo;
        return login;
    }
    bool AutorizarSupervisor(TDados& dados, QWidget*) override
    {
        ++autorizacoes;
        if (!autorizar) return false;
        dados.vAutorizar = true;
        dados.idSupervisorAutorizou = supervisor;
        return true;
    }
};

// Installs a scripted access for the life of the returned guard; `acesso` points at it.
inline TServico<ServicoAcesso>::Troca InstalarAcesso(AcessoRoteiro*& acesso)
{
    auto novo = std::make_unique<AcessoRoteiro>();
    acesso = novo.get();
    return TServico<ServicoAcesso>::Troca(std::move(novo));
}

} // namespace testsupport
