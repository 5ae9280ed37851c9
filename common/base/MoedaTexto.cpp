#include "common/base/MoedaTexto.h"

QString MoedaBr(Currency valor)
{
    const Currency v = valor.roundCents();
    const bool negativo = v < Currency();
    QString t = v.abs().toString(2);
    const int ponto = t.indexOf(QLatin1Char('.'));
    QString inteiro = t.left(ponto);
    const QString centavos = t.mid(ponto + 1);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + centavos;
}
