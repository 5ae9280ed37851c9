#include "common/ui/EsmaecerFundo.h"

#include <QKeyEvent>

Tform_esmaecer_fundo* form_esmaecer_fundo = nullptr;

Tform_esmaecer_fundo::Tform_esmaecer_fundo(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("form_esmaecer_fundo"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setWindowOpacity(Alfa / 255.0);
    setWindowState(Qt::WindowMaximized);
    setFocusPolicy(Qt::StrongFocus);
}

void Tform_esmaecer_fundo::keyPressEvent(QKeyEvent* e)
{
    // Keys are previewed and ignored: the dimmed background takes no action of its own.
    e->ignore();
}
