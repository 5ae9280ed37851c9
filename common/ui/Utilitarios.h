#pragma once
#include <QString>
#include <QVariant>

// Only digits and the letters A-Z stay, lower case turned to upper case (tax numbers, keys).
QString LimparDocumento(const QString& texto);
inline QVariant IIf(bool condicao, const QVariant& primeiro, const QVariant& segundo)
{
    return condicao ? primeiro : segundo;
}
inline QString SeTexto(bool condicao, const QString& primeiro, const QString& segundo)
{
    return condicao ? primeiro : segundo;
}
// Yes/No confirmation through the dialog service; the default answer is "&Não".
bool Confirmar(const QString& titulo, const QString& mensagem);

class QWidget;
// Gives a window or panel rounded corners of the given radius (its mask becomes the rounded
// rectangle from (0,0) to (width+1, height+1)).
void ArredondarForm(QWidget* form, int Raio);
void ArredondarPainel(QWidget* painel, int Raio);
