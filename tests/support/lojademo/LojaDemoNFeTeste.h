#pragma once
// The demonstration shop as a new user has it on the first day, on a test's throwaway database: made
// with its vault under the test's folder and the official NF-e schemas, company 1 opened by user 1,
// the stock module in place and an NF-e engine set for the tests (test certificate, schemas,
// homologation); the clock stopped at the test's start.
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "shell/Demonstracao.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/motor/MotorDeTeste.h"

#include <QDateTime>
#include <QDir>
#include <memory>
#include <optional>

namespace testsupport {

// The demonstration shop made on `dados` with its vault under `pasta`/cofre (left set: the caller
// clears it when its test needs no vault) and the official NF-e schemas; the cashier's password
// "caixa1", the supervisor's "senha1".
inline void MontarLojaDemonstracao(TDados& dados, const QString& pasta)
{
    TCofre::DefinirPasta(QDir(pasta).filePath(QStringLiteral("cofre")));
    PreencherDemonstracao(dados, QStringLiteral("senha1"));
    TOpcoesLojaDemonstracao o;
    o.pasta = QDir(pasta).filePath(QStringLiteral("demo"));
    o.pastaSchemas = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe");
    o.senhaCaixa = QStringLiteral("caixa1");
    CompletarLojaDemonstracao(dados, o);
}

class LojaDemoNFeTeste : public BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TFiscNFe> motor;

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime()));
        MontarLojaDemonstracao(*dados, pasta.path());
        TCofre::DefinirPasta(QString());
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        motor = std::make_unique<TFiscNFe>();
        OpcoesMotorDeTeste om;
        om.modelo = TpcnModeloDF::moNFe;
        om.comCSC = false;
        ConfigurarMotorDeTeste(motor->Configuracoes(), pasta.path(), om);
    }

    void TearDown() override
    {
        motor.reset();
        DMEstoque = nullptr;
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
};

} // namespace testsupport
