/*
 * Shows a notice, a progress bar and one button, and hands the run to m_zera.Executar with two
 * callbacks: one asks for a supervisor's authorization, the other moves the bar. An exception is
 * logged and shown, and the dialog stays open for another try.
 */
#include "backoffice/estoque/telas/FrmZeraNegativo.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoAcesso.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmZeraNegativo::TfrmZeraNegativo(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : QDialog(parent), FDados(dados), m_zera(dados, estoque)
{
    setObjectName(QStringLiteral("frmZeraNegativo"));
    setWindowTitle(QStringLiteral("Zera Estoque Negativo"));
    resize(460, 160);
    auto* v = new QVBoxLayout(this);
    lblAviso = new QLabel(QString::fromUtf8("Lança uma entrada para cada produto cuja movimentação de estoque soma "
                                            "menos que zero, e deixa o seu estoque em 0."),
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
    // Keeps Enter from starting the run, as it would with Qt's auto-default buttons.
    btnExecutar->setAutoDefault(false);
    v->addWidget(btnExecutar);
    connect(btnExecutar, &QPushButton::clicked, this, &TfrmZeraNegativo::btnExecutarClick);
}

void TfrmZeraNegativo::showEvent(QShowEvent* e)
{
    // GetComponentes takes no form as an argument, so vForm is set before the call.
    FDados.vForm = this;
    FDados.GetComponentes();
    QDialog::showEvent(e);
}

void TfrmZeraNegativo::btnExecutarClick()
{
    btnExecutar->setEnabled(false);
    ProgressBar1->setValue(0);
    try {
        // Passed as a function, so the prompt appears when Executar asks for it, with this dialog
        // as its parent.
        m_zera.Executar([this] { return ServicoAcesso::Atual().AutorizarSupervisor(FDados, this); },
                        [this](int feito, int total) {
                            // Set before the value, because QProgressBar ignores values outside
                            // its range.
                            ProgressBar1->setRange(0, total);
                            ProgressBar1->setValue(feito);
                        });
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), windowTitle(), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Also reached after an exception, so the button does not stay disabled.
    btnExecutar->setEnabled(true);
}

void TfrmZeraNegativo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
