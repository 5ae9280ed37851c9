/*
 * Ties three class names to functions that create the matching screens. The global Dados is tested
 * when a screen is opened, not at registration, so RegistrarTelas may run before it is set. A null
 * result means there is no screen to show.
 */
#include "backoffice/empresa/telas/RegistroEmpresa.h"

#include "backoffice/empresa/telas/FrmConsEmpresa.h"
#include "backoffice/empresa/telas/FrmEmpresa.h"
#include "backoffice/empresa/telas/FrmRespTecnico.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

namespace empresa {

namespace {

// The company form on a new row when the database has no company, else on the working company.
TfrmEmpresa* CriarFormEmpresa(QWidget* parent)
{
    if (!Dados) return nullptr;
    auto* f = new TfrmEmpresa(*Dados, parent);
    try {
        if (!TCadastroEmpresa::ExisteEmpresa(*Dados)) {
            f->AbrirNova();
            return f;
        }
        QVariant codigo = Dados->Empresa(QStringLiteral("CODIGO"));
        // The id held by Dados stands in when the CODIGO column is missing or null.
        if (!codigo.isValid() || codigo.isNull()) codigo = Dados->idEmpresa;
        // On success the caller receives the form, already loaded; a false result falls through to
        // the message and the delete.
        if (f->AbrirEdicao(codigo.toInt())) return f;
        TDialogo::Mensagem(QString::fromUtf8("Empresa não encontrada."));
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Empresa"), QStringLiteral("abrir cadastro"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Dados da Empresa"), QString::fromUtf8(e.what()));
    }
    // Reached when the company was not found or an exception was caught. The form is deleted so
    // that it does not linger as a hidden child of parent.
    delete f;
    return nullptr;
}

} // namespace

void RegistrarTelas()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmEmpresa"),
                              [](QWidget* parent, const TItemMenu&) -> QWidget* { return CriarFormEmpresa(parent); });
    // The menu's "Empresa": the company list, as a tab.
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsEmpresa"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmConsEmpresa(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmRespTecnico"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmRespTecnico(*Dados, parent) : nullptr;
    });
}

} // namespace empresa
