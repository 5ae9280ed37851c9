/*
 * Runs the rebuild of product balances from their movements, for real or fiscal stock, behind two
 * checks. The click handler first tests the right given to the constructor, then hands autorizar
 * to TAcertaSaldo::Executar as a callback, so the supervisor question belongs to the run itself.
 * The progress bar has two states, 0 for not done and 1 for done.
 */
#include "backoffice/estoque/telas/FrmAcertaSaldo.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoAcesso.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Tag 2 selects the fiscal balance and any other value the real one. The caption and the notice
// are both taken from m_acerta, so they follow the same choice.
TfrmAcertaSaldo::TfrmAcertaSaldo(TDados& dados, int tag, bool direito, QWidget* parent)
    : QDialog(parent), FDados(dados), m_acerta(dados, tag == 2 ? TSaldoEstoque::Fiscal : TSaldoEstoque::Real),
      m_direito(direito)
{
    setObjectName(QStringLiteral("frmAcertaSaldo"));
    setWindowTitle(m_acerta.Caption());
    resize(460, 160);
    auto* v = new QVBoxLayout(this);
    lblAviso = new QLabel(
        m_acerta.Modo() == TSaldoEstoque::Real
            ? QString::fromUtf8("Reescreve o saldo de cada produto pela soma das suas movimentações.")
            : QString::fromUtf8("Reescreve o saldo fiscal de cada produto pela soma das suas movimentações fiscais."),
        this);
    lblAviso->setWordWrap(true);
    v->addWidget(lblAviso);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    v->addWidget(ProgressBar1);
    btnExecutar = new QPushButton(QStringLiteral("Executar"), this);
    btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
    btnExecutar->setAutoDefault(false);
    v->addWidget(btnExecutar);
    connect(btnExecutar, &QPushButton::clicked, this, &TfrmAcertaSaldo::btnExecutarClick);
}

void TfrmAcertaSaldo::showEvent(QShowEvent* e)
{
    FDados.GetComponentes();
    QDialog::showEvent(e);
}

// Leaves the answer in FDados.vAutorizar as well as returning it. A supervisor is approved at
// once, which is why the flag is set to true beforehand; for other users it is overwritten with
// the reply of AutorizarSupervisor.
bool TfrmAcertaSaldo::autorizar()
{
    FDados.vAutorizar = true;
    if (FDados.eSupervisor) return true;
    FDados.vAutorizar = ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
    return FDados.vAutorizar;
}

void TfrmAcertaSaldo::btnExecutarClick()
{
    if (!m_direito) {
        TDialogo::Avisar(windowTitle(), QString::fromUtf8("Usuário sem permissão para reconstruir o saldo."));
        return;
    }
    // Disabled during the run so that a second click cannot start another one.
    btnExecutar->setEnabled(false);
    ProgressBar1->setValue(0);
    try {
        // When Executar returns false the bar stays at 0 and no message is shown here.
        if (m_acerta.Executar([this] { return autorizar(); })) ProgressBar1->setValue(1);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), windowTitle(), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Reached after success, refusal or a caught exception, so the user can try again.
    btnExecutar->setEnabled(true);
}

void TfrmAcertaSaldo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
