/*
 * Shows one shared "please wait" window and the spinning indicator inside it. The free functions
 * work on a single global pointer: the first MostrarLoading makes the window, later calls reuse
 * it, and FecharLoading destroys it so that the next show starts anew. Texts are painted at once,
 * because the caller is usually busy and not running the event loop.
 */
#include "common/ui/Loading.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {
// QPointer becomes null by itself if the parent window destroys this one, so the functions below
// never meet a dangling pointer.
QPointer<TFrmLoading> gLoading;
}

TIndicadorAtividade::TIndicadorAtividade(QWidget* parent) : QWidget(parent), FTimer(new QTimer(this))
{
    setFixedSize(32, 32);
    FTimer->setInterval(50);
    // Twelve frames of 50 ms make one turn in 600 ms.
    connect(FTimer, &QTimer::timeout, this, [this] {
        FQuadro = (FQuadro + 1) % 12;
        update();
    });
}

void TIndicadorAtividade::SetAnimando(bool animar)
{
    if (animar)
        FTimer->start();
    else
        FTimer->stop();
}

bool TIndicadorAtividade::Animando() const
{
    return FTimer->isActive();
}

void TIndicadorAtividade::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double raio = qMin(width(), height()) / 2.0 - 2;
    for (int i = 0; i < 12; ++i) {
        // Steps since the sector was the leading one. With FQuadro 2, sector 2 has age 0 and is
        // opaque, sector 1 has age 1 (11/12) and sector 3 has age 11 (1/12). Adding 12 keeps the
        // remainder from going negative.
        const int idade = (FQuadro - i + 12) % 12;
        QColor c(44, 90, 160);
        c.setAlphaF(1.0 - idade / 12.0);
        p.save();
        p.rotate(i * 30.0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // In the fixed 32 by 32 size `raio` is 14, so each bar runs from 6.3 to 14 pixels from the
        // centre.
        p.drawRoundedRect(QRectF(raio * 0.45, -2, raio * 0.55, 4), 2, 2);
        p.restore();
    }
}

TFrmLoading::TFrmLoading(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmLoading"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    setFixedSize(250, 80);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* painel = new QWidget(this);
    painel->setAutoFillBackground(true);
    QPalette pp = painel->palette();
    pp.setColor(QPalette::Window, QColor(245, 245, 245));
    painel->setPalette(pp);
    auto* sombra = new QGraphicsDropShadowEffect(painel);
    sombra->setBlurRadius(12);
    sombra->setOffset(0, 2);
    painel->setGraphicsEffect(sombra);
    raiz->addWidget(painel);

    auto* lay = new QHBoxLayout(painel);
    lay->setContentsMargins(10, 10, 10, 10);
    FIndicator = new TIndicadorAtividade(painel);
    lay->addWidget(FIndicator);
    FLabel = new QLabel(QStringLiteral("Aguarde..."), painel);
    QFont f(QStringLiteral("Segoe UI"), 10);
    f.setBold(true);
    FLabel->setFont(f);
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    lay->addWidget(FLabel, 1);
    FIndicator->SetAnimando(true);
}

void TFrmLoading::AtualizarMensagem(const QString& texto)
{
    FLabel->setText(texto);
    FLabel->repaint();
}

QString TFrmLoading::Mensagem() const
{
    return FLabel->text();
}

void MostrarLoading(const QString& texto)
{
    if (!gLoading) {
        QWidget* principal = QApplication::activeWindow();
        gLoading = new TFrmLoading(principal);
        // Both are top-level windows, so their positions are in screen coordinates. Centring
        // happens at creation; a later call leaves the window where it is.
        if (principal) gLoading->move(principal->geometry().center() - gLoading->rect().center());
    }
    gLoading->AtualizarMensagem(texto);
    gLoading->show();
    gLoading->repaint();
}

void AtualizarLoading(const QString& texto)
{
    if (!gLoading) return;
    gLoading->AtualizarMensagem(texto);
    // Events handled here can run other slots, even one that closes the window, so gLoading is not
    // touched afterwards.
    QCoreApplication::processEvents();
}

void FecharLoading()
{
    if (!gLoading) return;
    TFrmLoading* w = gLoading;
    // Cleared before the window goes, so a nested call made while it closes finds nothing to free.
    gLoading = nullptr;
    w->close();
    delete w;
}

TFrmLoading* LoadingAtual()
{
    return gLoading;
}
