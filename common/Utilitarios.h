#pragma once
#include <QString>
#include <QVariant>

// Only digits and the letters A-Z stay, lower case turned to upper case (tax numbers, keys).
QString LimparDocumento(const QString& texto);
inline QVariant IIf(bool condicao, const QVariant& primeiro, const QVariant& segundo) { return condicao ? primeiro : segundo; }
inline QString SeTexto(bool condicao, const QString& primeiro, const QString& segundo) { return condicao ? primeiro : segundo; }
// Yes/No confirmation through the dialog service; the default answer is "&Não".
bool Confirmar(const QString& titulo, const QString& mensagem);
