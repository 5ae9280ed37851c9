/*
 * Rounds, checks and formats numbers and short texts for the rest of TDados. The methods hold no
 * state and touch no database; they work on their arguments alone, and Alinha builds its padding
 * with Spaces. Unsuitable input mostly yields a plain result, such as an empty text or zero,
 * rather than an error.
 */
#include "common/dados/Dados.h"

#include "common/base/Validadores.h"

#include <QTime>
#include <cmath>
#include <limits>

double TDados::Truncar(double Valor, int casas)
{
    // Any other count, 0 included, is treated as 2 decimals.
    if (casas != 1 && casas != 3 && casas != 4) casas = 2;
    const double fator = std::pow(10.0, casas);
    // The scaled value goes through its 15-digit decimal text so that 2.99 * 100 is 299, not 298.999...
    const double escalado = QString::number(Valor * fator, 'g', 15).toDouble();
    // The bound lies just under the largest long long, beyond which the cast below would be
    // undefined. Such values, infinities and NaN give 0.
    if (!std::isfinite(escalado) || std::fabs(escalado) >= 9.2e18) return 0;
    // The cast cuts toward zero: -2.999 with 2 decimals gives -2.99.
    return double(static_cast<long long>(escalado)) / fator;
}

double TDados::TBRound(double Value, int Decimals)
{
    const double fator = std::pow(10.0, Decimals);
    // 1.005 * 100 is 100.49999999999999 in binary; its 15-digit text is 100.5, so the result is
    // 1.01 and not 1.00.
    const double v = QString::number(Value * fator, 'g', 15).toDouble();
    double inteiro = std::trunc(v);
    const double frac = v - inteiro;
    // Halves go away from zero on both sides, so -1.005 gives -1.01.
    if (frac >= 0.5)
        inteiro += 1;
    else if (frac <= -0.5)
        inteiro -= 1;
    return inteiro / fator;
}

bool TDados::EhNumero(const QString& S)
{
    // An empty text passes, unlike in EhLetra; only the digits 0 to 9 count, so a sign or a
    // separator fails.
    for (QChar c : S)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString TDados::SoNumero(const QString& fField)
{
    QString r;
    for (QChar c : fField)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

bool TDados::EhLetra(const QString& S)
{
    if (S.isEmpty()) return false;
    // Accented letters fail, since only A to Z is accepted after the upper-casing.
    for (QChar c : S.toUpper())
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return false;
    return true;
}

QString TDados::LimpaString(const QString& str)
{
    QString r;
    for (QChar c : str)
        if (c != QLatin1Char(',') && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('/')) r += c;
    return r;
}

bool TDados::ValidaGTIN(const QString& AGTIN)
{
    return Validadores::ValidarGTIN(AGTIN);
}

QString TDados::FormataCPFCNPJ(const QString& Valor)
{
    // The length alone picks the layout, so the text must come without punctuation: 14 characters
    // become 00.000.000/0000-00 and 11 become 000.000.000-00. Any other length gives an empty
    // text.
    if (Valor.size() == 14)
        return Valor.mid(0, 2) + QLatin1Char('.') + Valor.mid(2, 3) + QLatin1Char('.') + Valor.mid(5, 3) +
               QLatin1Char('/') + Valor.mid(8, 4) + QLatin1Char('-') + Valor.mid(12, 2);
    if (Valor.size() == 11)
        return Valor.mid(0, 3) + QLatin1Char('.') + Valor.mid(3, 3) + QLatin1Char('.') + Valor.mid(6, 3) +
               QLatin1Char('-') + Valor.mid(9, 2);
    return {};
}

QString TDados::Spaces(int C)
{
    return C > 0 ? QString(C, QLatin1Char(' ')) : QString();
}

QString TDados::Alinha(const QString& Texto, int Total, bool Lado)
{
    if (Texto.size() >= Total) return Texto;
    // Lado true pads on the left: "12" in 5 becomes "   12". A text already as long as Total is
    // returned whole, never cut.
    return Lado ? Spaces(Total - int(Texto.size())) + Texto : Texto + Spaces(Total - int(Texto.size()));
}

bool TDados::VerificarDiferencaTempo(const QTime& Inicio, const QTime& Fim, int tempo)
{
    // Whole minutes count, with a tolerance of two: for tempo 10, a gap of 8:00 passes and 7:59
    // does not. The order of the two times does not matter.
    const int minutos = std::abs(Inicio.secsTo(Fim)) / 60;
    return minutos >= tempo - 2;
}
