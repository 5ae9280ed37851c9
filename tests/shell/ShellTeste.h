#pragma once
#include "common/base/Ambiente.h"
#include "shell/Demonstracao.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "tests/support/db/BancoTeste.h"

#include <functional>
#include <optional>

namespace shellteste {

// A database with the demonstration data (company 1, SUPERVISOR with password SENHA1, the
// menu and rights, this computer's terminal as "CAIXA01").
class BancoShell : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // Files the shell keeps beside the program ("Acesso.ini") go to the test's folder.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        dados->idEmpresa = 0;
        dados->vFechaPrograma = false;
    }
    void TearDown() override
    {
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
    // A user; `senhaClara` stored as the older, not yet converted form when `legado`.
    void NovoUsuario(int codigo, const QString& login, const QString& senha, bool supervisor = false, bool ativo = true,
                     bool legado = false)
    {
        dados->Executa(
            QStringLiteral(
                "INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (?, ?, ?, ?, ?, ?)"),
            {codigo, login, legado ? senha : TDados::ProtegeSenha(senha),
             legado ? QVariant() : QVariant(QStringLiteral("C")), ativo ? QStringLiteral("S") : QStringLiteral("N"),
             supervisor ? QStringLiteral("S") : QStringLiteral("N")});
        dados->Commit();
    }
    QString Direito(int usuario, const QString& tela)
    {
        return dados
            ->Valor(QStringLiteral("SELECT P.VISUALIZAR FROM PEMISSOES P JOIN TELAS T ON T.CODIGO = P.FKTELA "
                                   "WHERE P.FKUSUARIO = ? AND T.TELA = ?"),
                    {usuario, tela})
            .toString();
    }
    void DefineDireito(int usuario, const QString& tela, const QString& valor)
    {
        dados->Executa(QStringLiteral("UPDATE PEMISSOES SET VISUALIZAR = ? WHERE FKUSUARIO = ? AND FKTELA = "
                                      "(SELECT CODIGO FROM TELAS WHERE TELA = ?)"),
                       {valor, usuario, tela});
        dados->Commit();
    }
    QStringList Mensagens() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
};

} // namespace shellteste
