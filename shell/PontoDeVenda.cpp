/*
 * Supplies the point-of-sale main window, either from the screen registry or as a placeholder that
 * runs the login itself.
 */
#include "shell/PontoDeVenda.h"

#include "shell/Acesso.h"
#include "shell/Menu.h"
#include "common/dados/Dados.h"
#include "common/base/LogOperacao.h"

#include <QCoreApplication>
#include <QLabel>

TfrmTarneloProvisorio::TfrmTarneloProvisorio(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmTarnelo"));
    setWindowTitle(QCoreApplication::applicationFilePath());
    auto* l = new QLabel(QStringLiteral("Tarnelo\n\nA tela de venda ainda não está disponível nesta versão."), this);
    l->setAlignment(Qt::AlignCenter);
    setCentralWidget(l);
    resize(1024, 700);
    // Without the data module no login is shown and Logado() stays false.
    if (!Dados) return;
    Dados->vZorovezida = false;
    TfrmAcesso login(nullptr);
    login.Tag = 0;
    TLog::Info(QStringLiteral("Acesso"), QStringLiteral("login"), QStringLiteral("tag 0"));
    // Modal, so the constructor returns only after the login closes and Logado() is final by then.
    login.exec();
    FLogado = login.UltimoResultado() == TLoginAcesso::TResultado::Entrou && !Dados->vFechaPrograma;
}

QWidget* CriarTelaDeVenda()
{
    if (auto fabrica = TRegistroTelas::Fabrica(QStringLiteral("TFrmTarnelo"))) {
        // A registered maker also needs its menu entry; lacking either, the placeholder is used.
        // It has no parent, so the caller must delete it.
        if (const TItemMenu* item = ItemMenu(QStringLiteral("MnTarnelo"))) return fabrica(nullptr, *item);
    }
    TLog::Passo(QStringLiteral("Inicio"), QStringLiteral("nao construido"), QStringLiteral("tarnelo | TFrmTarnelo"));
    return new TfrmTarneloProvisorio(nullptr);
}
