#pragma once
// The quote shop of OrcamentoTeste with the services a screen test answers itself: the supervisor
// (AcessoRoteiro), the windows (JanelasRoteiro) and the message boxes (ServicoDialogoRoteiro).
#include "common/base/ServicoDialogo.h"
#include "tests/backoffice/vendas/orcamento/OrcamentoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

class TelaOrcamentoTeste : public OrcamentoTeste
{
protected:
    void SetUp() override
    {
        OrcamentoTeste::SetUp();
        Dados = dados.get();
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        auto r = std::make_unique<ServicoDialogoRoteiro>();
        dialogos = r.get();
        anterior = ServicoDialogo::Instalar(std::move(r));
    }
    void TearDown() override
    {
        ServicoDialogo::Instalar(std::move(anterior));
        trocaJanelas.reset();
        trocaAcesso.reset();
        Dados = nullptr;
        OrcamentoTeste::TearDown();
    }
    // The texts of the message boxes shown, in order.
    QStringList textos() const
    {
        QStringList r;
        for (const auto& x : dialogos->registros) r << x.texto;
        return r;
    }

    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> anterior;
};
