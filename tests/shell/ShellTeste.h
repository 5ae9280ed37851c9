#pragma once
#include "common/base/Ambiente.h"
#include "shell/Demonstracao.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "tests/support/db/BancoTeste.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <functional>
#include <optional>

namespace shellteste {

// Every action of a menu bar, its menus' entries after it, one line each: the menu it is in, its
// name, text, whether a separator, enabled, visible, and its sub-menu's name.
inline QStringList DescreverMenu(const QMenuBar& barra)
{
    QStringList r;
    std::function<void(const QList<QAction*>&, const QString&)> andar = [&](const QList<QAction*>& acoes,
                                                                           const QString& pai) {
        for (QAction* a : acoes) {
            r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(pai, a->objectName(), a->text())
                     .arg(a->isSeparator())
                     .arg(a->isEnabled())
                     .arg(a->isVisible())
                     .arg(a->menu() ? a->menu()->objectName() : QString());
            if (a->menu()) andar(a->menu()->actions(), a->objectName());
        }
    };
    andar(barra.actions(), QString());
    return r;
}

// The names of the actions under a bar, sorted (a name twice is an entry made twice).
inline QStringList NomesDasAcoes(const QMenuBar& barra)
{
    QStringList r;
    for (QAction* a : barra.findChildren<QAction*>())
        if (!a->objectName().isEmpty()) r << a->objectName();
    r.sort();
    return r;
}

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
