#include "common/ui/Utilitarios.h"

#include "common/ui/Dialogo.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

QString LimparDocumento(const QString& texto)
{
    QString r;
    for (QChar c : texto) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            r += c;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            r += c.toUpper();
    }
    return r;
}

bool Confirmar(const QString& titulo, const QString& mensagem)
{
    const QString t = titulo.trimmed().isEmpty() ? QStringLiteral("Confirmar") : titulo;
    return ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdPergunta, t, mensagem,
                                             {QStringLiteral("&Sim"), QStringLiteral("&Não")}, {}, {}, 1) == 0;
}

void ArredondarForm(QWidget* form, int Raio)
{
    if (!form) return;
    QPainterPath caminho;
    caminho.addRoundedRect(QRectF(0, 0, form->width() + 1, form->height() + 1), Raio / 2.0, Raio / 2.0);
    form->setMask(QRegion(caminho.toFillPolygon().toPolygon()));
    form->update();
}

void ArredondarPainel(QWidget* painel, int Raio)
{
    ArredondarForm(painel, Raio);
}
