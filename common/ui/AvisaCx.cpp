/*
 * Shows a one-button notice, either in its own frameless window or through the dialog service.
 * Mostrar decides which: only when the current service is ServicoDialogoQt does it build the
 * window, replace the two default texts and run it modally. The window lives on the heap and frees
 * itself, and frmavisa_cx points to it from constructor to destructor.
 */
#include "common/ui/AvisaCx.h"

#include "common/ui/Dialogo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmavisa_cx* frmavisa_cx = nullptr;

Tfrmavisa_cx::Tfrmavisa_cx(QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmavisa_cx"));
    // Needs a window made with new: exec deletes it on return, so one on the stack would be freed
    // twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(802, 227);
    frmavisa_cx = this;

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* faixa = new QWidget(this);
    faixa->setStyleSheet(QStringLiteral("background: #E87C1A;"));
    faixa->setFixedHeight(52);
    auto* lf = new QHBoxLayout(faixa);
    auto* figura = new QLabel(QStringLiteral("!"), faixa);
    figura->setStyleSheet(QStringLiteral("color: white; font-size: 22pt; font-weight: bold;"));
    lblTitulo = new QLabel(QStringLiteral("Mensagem do Sistema !"), faixa);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    lblTitulo->setStyleSheet(QStringLiteral("color: white; font-size: 14pt; font-weight: bold;"));
    lf->addWidget(figura);
    lf->addWidget(lblTitulo, 1);
    raiz->addWidget(faixa);

    auto* corpo = new QWidget(this);
    corpo->setStyleSheet(QStringLiteral("background: #00807F;"));
    auto* lc = new QVBoxLayout(corpo);
    lblMensagem = new QLabel(
        QStringLiteral(
            "ATENÇÃO !  O Caixa Foi Aberto em Outra data                        os novos lançamentos serão                                 adicionados ao caixa aberto."),
        corpo);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    lblMensagem->setStyleSheet(QStringLiteral("color: white; font-size: 13pt; font-weight: bold;"));
    lc->addWidget(lblMensagem, 1);
    btnSim = new QPushButton(QStringLiteral("Entendi"), corpo);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    // The bare background rule on corpo also reaches its children, so the button must set its own
    // colours to stand out.
    btnSim->setStyleSheet(QStringLiteral("background: white; color: #00807F; padding: 6px 24px; font-weight: bold;"));
    lc->addWidget(btnSim, 0, Qt::AlignHCenter);
    raiz->addWidget(corpo, 1);

    connect(btnSim, &QPushButton::clicked, this, &QDialog::accept);
}

Tfrmavisa_cx::~Tfrmavisa_cx()
{
    // With two notices alive the pointer names the newer; without this test, destroying the older
    // one would null it.
    if (frmavisa_cx == this) frmavisa_cx = nullptr;
}

void Tfrmavisa_cx::Mostrar(const QString& titulo, const QString& mensagem, QWidget* parent)
{
    // Any other service answers here and no window appears; with a single button the result has
    // nothing to tell and is dropped.
    if (!dynamic_cast<ServicoDialogoQt*>(&ServicoDialogo::Atual())) {
        ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdAviso, titulo, mensagem, {QStringLiteral("Entendi")}, {}, {},
                                          0);
        return;
    }
    auto* dlg = new Tfrmavisa_cx(parent);
    dlg->lblTitulo->setText(titulo);
    dlg->lblMensagem->setText(mensagem);
    dlg->exec(); // deletes itself on close
}
